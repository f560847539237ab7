// Reading locsepd's learned-information replies as a client gets them
// (the payload behind the client record): groups of remote-EID and
// map-server records with their locator items, the join of a record whose
// locators continue in the next frame, the record order, the texts, and
// replies whose counts claim more than they carry.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eLISPLearnedInfo.h"
#include "ov_wire_lisp.h"

using namespace LISP;

namespace lisp_learned_info_test {

// A reply as locsepd writes it (the reply header, groups,
// 72- and 136-byte records, 24-byte locator items).
struct Reply {
    std::vector<uint8_t> b;
    void U8(uint8_t v) { b.push_back(v); }
    void U32(uint32_t v)
    {
        for (int s = 24; s >= 0; s -= 8)
            b.push_back(uint8_t(v >> s));
    }
    void Zero(size_t n) { b.insert(b.end(), n, 0); }
    void Addr(uint32_t v4)
    {
        U32(v4);
        Zero(12);
    }
    void PutAt(size_t at, uint32_t v)
    {
        for (int i = 0; i < 4; i++)
            b[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }
    Reply& Head(uint32_t router, uint32_t groups, bool more)
    {
        U32(router);
        U32(groups);
        U8(more ? OV_LISP_LIR_MORE_FRAMES : 0);
        Zero(3);
        return *this;
    }
    Reply& Group(uint32_t iid, uint32_t records)
    {
        U32(iid);
        U32(records);
        return *this;
    }
    Reply& Remote(uint8_t flags, uint8_t plen, uint32_t eid, uint32_t lifetime, uint8_t action, uint32_t items,
                  uint32_t counter1 = 0)
    {
        U8(flags);
        U8(plen);
        Zero(2);
        Addr(eid);
        Addr(0xc0000209);
        U32(lifetime);
        U32(0x1234);
        U8(action);
        Zero(3);
        U32(items);
        U32(counter1);
        U32(0);
        U32(0);
        Zero(8);
        return *this;
    }
    Reply& MapServer(uint8_t flags, uint32_t eid, const std::string& text, uint32_t items, uint32_t first_counter)
    {
        U8(flags);
        U8(24);
        Zero(2);
        Addr(eid);
        Addr(0xc0000263);
        U32(flags & OV_LISP_MSREC_F_STATS ? 0 : 600);
        U32(0);
        std::string field = text;
        field.resize(OV_LISP_MSREC_TEXT_LEN, '\0');
        b.insert(b.end(), field.begin(), field.end());
        U8(0);
        Zero(3);
        U32(items);
        for (uint32_t i = 0; i < 8; i++)
            U32(first_counter + i);
        return *this;
    }
    Reply& Item(uint8_t flags, uint32_t addr, uint8_t priority)
    {
        U8(flags);
        Zero(3);
        Addr(addr);
        U8(priority);
        U8(50);
        U8(255);
        U8(7);
        return *this;
    }
};

// A mapping of `n` IPv4 locators split after `first` of them, as two frames.
std::pair<Reply, Reply> SplitMapping(uint32_t n, uint32_t first)
{
    Reply a, b;
    a.Head(5, 1, true).Group(9, 1).Remote(OV_LISP_REID_F_RESOLVED, 24, 0x0a010100, 600, 0, first);
    for (uint32_t i = 0; i < first; i++)
        a.Item(OV_LISP_LITEM_F_REACHABLE, 0xc6336400 + i, uint8_t(i));
    b.Head(5, 1, false).Group(9, 1).Remote(OV_LISP_REID_F_RESOLVED, 24, 0x0a010100, 600, 0, n - first);
    for (uint32_t i = first; i < n; i++)
        b.Item(OV_LISP_LITEM_F_REACHABLE, 0xc6336400 + i, uint8_t(i));
    return {a, b};
}

const LISPLearnedInfoRecordBase& Only(const LISPLearnedInfoMessageBase& m)
{
    EXPECT_EQ(m.GetRecordCount(), 1u);
    return *m.GetRecords().begin()->second.begin()->second;
}

TEST(LISPLearnedInfo, AReplyWithoutGroupsDecodesToTwelveBytesAndItsCompleteFlag)
{
    for (bool more : {false, true}) {
        Reply r;
        r.Head(0x01020304, 0, more);
        LISPEIDToRLOCMapLearnedInfoMsg m;
        EXPECT_EQ(m.Decode(r.b.data(), r.b.size()), 12u);
        EXPECT_EQ(m.GetRecordCount(), 0u);
        EXPECT_EQ(m.IsComplete(), more ? 0 : 1);
        EXPECT_EQ(m.GetRouterIndex(), 0x01020304u);
        uint32_t host = 0;
        std::memcpy(&host, r.b.data(), 4);
        EXPECT_EQ(host, 0x01020304u) << "the header word is left in host order";
        EXPECT_EQ(m.GetBuffer(), r.b.data());
    }
    LISPMapServerLearnedInfoMsg short_one;
    uint8_t eleven[11] = {};
    EXPECT_EQ(short_one.Decode(eleven, sizeof eleven), 0u);
}

TEST(LISPLearnedInfo, ALocatorListSplitOverTwoFramesEndsAsOneRecord)
{
    auto [first, second] = SplitMapping(120, 101);
    Reply a = first, b = second;
    LISPEIDToRLOCMapLearnedInfoMsg one;
    EXPECT_EQ(one.Decode(a.b.data(), a.b.size()), a.b.size());
    EXPECT_EQ(one.IsComplete(), 0);
    EXPECT_EQ(one.Decode(b.b.data(), b.b.size()), b.b.size());
    EXPECT_EQ(one.IsComplete(), 1);
    const auto& rec = Only(one);
    ASSERT_EQ(rec.GetLocators().size(), 120u);
    for (uint32_t i = 0; i < 120; i++)
        ASSERT_EQ(rec.GetLocators()[i].GetPriority(), i) << "wire order";
    EXPECT_EQ(one.GetResolvedCount(), 1u);
    // Each frame into a message of its own, then merged: counted once too.
    auto [c, d] = SplitMapping(120, 101);
    LISPEIDToRLOCMapLearnedInfoMsg x, y, merged;
    x.Decode(c.b.data(), c.b.size());
    y.Decode(d.b.data(), d.b.size());
    merged.Merge(x);
    merged.Merge(y);
    EXPECT_EQ(Only(merged).GetLocators().size(), 120u);
    EXPECT_EQ(merged.GetResolvedCount(), 1u);
    EXPECT_EQ(merged.GetRouterIndex(), 5u);
    EXPECT_EQ(merged.IsComplete(), 1);
    // A copy starts from router index 0 and takes the records and the flag.
    LISPEIDToRLOCMapLearnedInfoMsg copy(merged);
    EXPECT_EQ(copy.GetRouterIndex(), 0u);
    EXPECT_EQ(copy.IsComplete(), 1);
    EXPECT_EQ(Only(copy).GetLocators().size(), 120u);
    EXPECT_EQ(copy.GetResolvedCount(), 1u);
    EXPECT_EQ(Only(merged).GetLocators().size(), 120u) << "the original is left as it was";
}

TEST(LISPLearnedInfo, RecordsAreKeptByPrefixLengthThenInstance)
{
    Reply r;
    r.Head(5, 2, false).Group(20, 2);
    r.Remote(OV_LISP_REID_F_NEGATIVE, 24, 0x0a010100, 60, 1, 0);
    r.Remote(OV_LISP_REID_F_NEGATIVE, 16, 0x0a020000, 60, 1, 0);
    r.Group(10, 1).Remote(OV_LISP_REID_F_UNRESOLVED, 24, 0x0b010100, 0, 0, 0);
    LISPEIDToRLOCMapLearnedInfoMsg m;
    EXPECT_EQ(m.Decode(r.b.data(), r.b.size()), r.b.size());
    std::vector<LISPLearnedInfoMessageBase::Key> keys;
    for (const auto& [key, records] : m.GetRecords())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<LISPLearnedInfoMessageBase::Key>{{16, 20}, {24, 10}, {24, 20}}));
    EXPECT_EQ(m.GetNegativeCount(), 2u);
    EXPECT_EQ(m.GetUnresolvedCount(), 1u);
    EXPECT_EQ(m.GetResolvedCount(), 0u);
    m.Clear();
    EXPECT_EQ(m.GetRecordCount(), 0u);
    EXPECT_EQ(m.GetNegativeCount(), 0u);
}

TEST(LISPLearnedInfo, TextsOfActionsStatesFamiliesAndLifetimes)
{
    const struct {
        uint8_t flags;
        uint8_t action;
        uint32_t lifetime;
        const char *action_text, *state_text, *lifetime_text, *family;
    } cases[] = {
        {OV_LISP_REID_F_RESOLVED, 0, 3725, "No-Action", "Resolved", "1:2:5", "IPv4"},
        {OV_LISP_REID_F_NEGATIVE, 1, 59, "Natively-Forward", "Negative", "0:0:59", "IPv4"},
        {OV_LISP_REID_F_RESOLVED | OV_LISP_REID_F_IPV6, 2, 0, "Send-Map-Request", "Resolved", "0:0:0", "IPv6"},
        {0, 3, 86400, "Drop", "Unknown", "24:0:0", "IPv4"},
        {OV_LISP_REID_F_RESOLVED, 7, 1, "Unknown", "Resolved", "0:0:1", "IPv4"},
        {OV_LISP_REID_F_UNRESOLVED, 2, 0, "", "Unresolved", "0:0:0", "IPv4"},
    };
    for (const auto& c : cases) {
        Reply r;
        r.Remote(c.flags, 24, 0x0a010100, c.lifetime, c.action, 0);
        LISPEIDToRLOCMapLearnedInfoRecord rec;
        ASSERT_EQ(rec.Decode(r.b.data(), r.b.size(), 3), size_t(OV_LISP_REID_LEN));
        EXPECT_EQ(rec.GetActionText(), c.action_text) << int(c.action);
        EXPECT_EQ(rec.GetStateText(), c.state_text);
        EXPECT_EQ(rec.GetLifetimeText(), c.lifetime_text);
        EXPECT_EQ(rec.GetFamilyText(), c.family);
        EXPECT_EQ(rec.GetInstanceId(), 3u);
    }
}

TEST(LISPLearnedInfo, RecordAndItemFieldsComeFromTheirOffsets)
{
    Reply r;
    r.Remote(OV_LISP_REID_F_RESOLVED | OV_LISP_REID_F_SOURCE_IPV6, 24, 0x0a010100, 90, 2, 2, 77);
    r.Item(OV_LISP_LITEM_F_LOCAL | OV_LISP_LITEM_F_FLAG04 | OV_LISP_LITEM_F_REACHABLE, 0xc6336401, 1);
    r.Item(OV_LISP_LITEM_F_IPV6, 0x20010db8, 2);
    LISPEIDToRLOCMapLearnedInfoRecord rec;
    ASSERT_EQ(rec.Decode(r.b.data(), r.b.size(), 4), size_t(OV_LISP_REID_LEN + 2 * OV_LISP_LITEM_LEN));
    EXPECT_EQ(rec.GetEID().ToString(), "10.1.1.0");
    EXPECT_EQ(rec.GetPrefixLength(), 24);
    EXPECT_TRUE(rec.GetSource().IsIPv6());
    EXPECT_EQ(rec.GetLifetime(), 90u);
    EXPECT_EQ(rec.GetRecordWord(), 0x1234u);
    EXPECT_EQ(rec.GetValue(0), 77u);
    ASSERT_EQ(rec.GetLocators().size(), 2u);
    const auto& v4 = rec.GetLocators()[0];
    EXPECT_EQ(v4.GetAddress().ToString(), "198.51.100.1");
    EXPECT_EQ(v4.GetFlags(), LISPEIDRLOCLearnedInfoRecord::kLocal | LISPEIDRLOCLearnedInfoRecord::kFlag04 |
                                 LISPEIDRLOCLearnedInfoRecord::kReachable);
    EXPECT_EQ(v4.GetWeight(), 50u);
    EXPECT_EQ(v4.GetMPriority(), 255u);
    EXPECT_EQ(v4.GetMWeight(), 7u);
    EXPECT_EQ(v4.GetFamilyText(), "IPv4");
    const auto& v6 = rec.GetLocators()[1];
    EXPECT_EQ(v6.GetFamilyText(), "IPv6");
    EXPECT_EQ(v6.GetAddress().ToString(), "2001:DB8:0:0:0:0:0:0");
    EXPECT_EQ(v6.GetFlags(), 0);
}

TEST(LISPLearnedInfo, AMapServerGroupHoldsTheLiveRegistrationAndTheStatistics)
{
    Reply r;
    r.Head(7, 1, false).Group(30, 3);
    r.MapServer(OV_LISP_MSREC_F_REG_FLAGS, 0x0a010100, "site-a", 1, 100).Item(OV_LISP_LITEM_F_REACHABLE, 0xc6336401, 1);
    // A text filling its whole field, without its NUL.
    r.MapServer(OV_LISP_MSREC_F_STATS, 0x0a020100, std::string(OV_LISP_MSREC_TEXT_LEN, 'x'), 0, 200);
    r.MapServer(OV_LISP_MSREC_F_STATS, 0x0a030100, "", 0, 300);
    LISPMapServerLearnedInfoMsg m;
    EXPECT_EQ(m.Decode(r.b.data(), r.b.size()), r.b.size());
    ASSERT_EQ(m.GetRecordCount(), 3u);
    const auto& records = m.GetRecords().begin()->second;
    auto it = records.begin();
    const auto& live = static_cast<const LISPMapServerLearnedInfoRecord&>(*it->second);
    EXPECT_TRUE(live.IsRegistration());
    EXPECT_EQ(live.GetText(), "site-a");
    EXPECT_EQ(live.GetFlags(), 0x03);
    EXPECT_EQ(live.GetLifetime(), 600u);
    EXPECT_EQ(live.GetCounter(0), 100u);
    EXPECT_EQ(live.GetCounter(7), 107u);
    EXPECT_EQ(live.GetLocators().size(), 1u);
    EXPECT_EQ(live.GetSource().ToString(), "192.0.2.99");
    const auto& stats = static_cast<const LISPMapServerLearnedInfoRecord&>(*(++it)->second);
    EXPECT_FALSE(stats.IsRegistration());
    EXPECT_EQ(stats.GetText(), std::string(OV_LISP_MSREC_TEXT_LEN, 'x'));
    EXPECT_EQ(stats.GetLifetime(), 0u);
    EXPECT_EQ(stats.GetCounter(0), 200u);
    LISPMapServerLearnedInfoMsg copy(m);
    EXPECT_EQ(copy.GetRecordCount(), 3u);
}

// locsepd sends db5's registration of an EID and the table's statistics
// entry of the same EID in one frame; neither may swallow the other, in
// either order, and a registration continued in the next frame still joins
// its own head.
TEST(LISPLearnedInfo, ARegistrationAndTheStatisticsOfOneEIDAreKeptApart)
{
    struct Case {
        const char* what;
        bool statisticsFirst;
    };
    for (const Case& c : {Case{"registration first", false}, Case{"statistics first", true}}) {
        Reply r;
        r.Head(7, 1, true).Group(30, 2);
        if (c.statisticsFirst)
            r.MapServer(OV_LISP_MSREC_F_STATS, 0x0a010100, "", 0, 200);
        r.MapServer(OV_LISP_MSREC_F_REG_FLAGS, 0x0a010100, "site-a", 1, 100).Item(OV_LISP_LITEM_F_REACHABLE, 0xc6336401, 1);
        if (!c.statisticsFirst)
            r.MapServer(OV_LISP_MSREC_F_STATS, 0x0a010100, "", 0, 200);
        Reply next;
        next.Head(7, 1, false).Group(30, 1);
        next.MapServer(OV_LISP_MSREC_F_REG_FLAGS, 0x0a010100, "site-a", 1, 100).Item(OV_LISP_LITEM_F_REACHABLE, 0xc6336402, 2);
        LISPMapServerLearnedInfoMsg m;
        ASSERT_EQ(m.Decode(r.b.data(), r.b.size()), r.b.size()) << c.what;
        ASSERT_EQ(m.Decode(next.b.data(), next.b.size()), next.b.size()) << c.what;
        ASSERT_EQ(m.GetRecordCount(), 2u) << c.what;
        const auto& records = m.GetRecords().at({24, 30});
        ASSERT_EQ(records.count(m.GetRecords().at({24, 30}).begin()->first), 2u) << c.what;
        auto it = records.begin();
        const auto& live = static_cast<const LISPMapServerLearnedInfoRecord&>(*it->second);
        const auto& stats = static_cast<const LISPMapServerLearnedInfoRecord&>(*(++it)->second);
        EXPECT_TRUE(live.IsRegistration()) << c.what << ": the registration comes first";
        EXPECT_EQ(live.GetCounter(0), 100u) << c.what;
        ASSERT_EQ(live.GetLocators().size(), 2u) << c.what << ": the continuation joins the registration";
        EXPECT_EQ(live.GetLocators()[1].GetAddress().ToString(), "198.51.100.2") << c.what;
        EXPECT_FALSE(stats.IsRegistration()) << c.what;
        EXPECT_EQ(stats.GetCounter(0), 200u) << c.what;
        EXPECT_TRUE(stats.GetLocators().empty()) << c.what;
        // Merged from a copy, the two stay two.
        LISPMapServerLearnedInfoMsg merged;
        merged.Merge(m);
        EXPECT_EQ(merged.GetRecordCount(), 2u) << c.what;
    }
}

TEST(LISPLearnedInfo, CountsThatClaimMoreThanTheBytesEndTheDecodingThere)
{
    // Two groups claimed, one sent; three records claimed, one sent; a
    // thousand locators claimed, two sent.
    Reply r;
    r.Head(5, 2, false).Group(9, 3).Remote(OV_LISP_REID_F_RESOLVED, 24, 0x0a010100, 60, 0, 1000);
    r.Item(0, 0xc6336401, 1).Item(0, 0xc6336402, 2);
    LISPEIDToRLOCMapLearnedInfoMsg m;
    EXPECT_EQ(m.Decode(r.b.data(), r.b.size()), r.b.size());
    EXPECT_EQ(Only(m).GetLocators().size(), 2u);
    // Cut inside the second record's fixed part.
    Reply cut;
    cut.Head(5, 1, false).Group(9, 2).Remote(OV_LISP_REID_F_NEGATIVE, 24, 0x0a010100, 60, 0, 0);
    size_t whole = cut.b.size();
    cut.Remote(OV_LISP_REID_F_NEGATIVE, 24, 0x0a020100, 60, 0, 0);
    LISPEIDToRLOCMapLearnedInfoMsg n;
    EXPECT_EQ(n.Decode(cut.b.data(), whole + 40), whole);
    EXPECT_EQ(n.GetRecordCount(), 1u);
    // Cut inside a group header.
    Reply grp;
    grp.Head(5, 1, false).Group(9, 1);
    LISPMapServerLearnedInfoMsg o;
    EXPECT_EQ(o.Decode(grp.b.data(), grp.b.size() - 1), 12u);
}

TEST(LISPLearnedInfo, TheTrafficReplyOfThisDaemonIsOneTwelveByteString)
{
    const uint8_t block[] = OV_LISP_TREP_FIXED_BLOCK;
    Reply r;
    r.U32(5);
    r.U32(2);
    r.U32(0xabcd);
    r.U32(sizeof block);
    r.U8(OV_LISP_TREP_LAST_FRAME);
    r.Zero(3);
    r.b.insert(r.b.end(), block, block + sizeof block);
    LISPRemoteEIDRlocLearnedInfoMessage m;
    EXPECT_EQ(m.Decode(r.b.data(), r.b.size()), 20u);
    EXPECT_EQ(m.IsLast(), 1);
    EXPECT_EQ(m.GetRouterIndex(), 5u);
    EXPECT_EQ(m.GetTableIndex(), 2u);
    EXPECT_EQ(m.GetEchoedWord(), 0xabcdu);
    std::vector<EmProto_EBlob> blocks;
    ASSERT_TRUE(m.GetRecordBlocks(blocks));
    ASSERT_EQ(blocks.size(), 1u);
    ASSERT_EQ(blocks[0].GetSize(), sizeof block);
    EXPECT_EQ(std::memcmp(blocks[0].GetData(), block, sizeof block), 0);
    LISPRemoteEIDRlocLearnedInfoMessage copy(m);
    EXPECT_EQ(copy.GetBlocks().size(), 1u);
    EXPECT_EQ(copy.GetBuffer(), nullptr) << "a copy keeps no buffer";
    m.Reset();
    EXPECT_EQ(m.IsLast(), 0);
    EXPECT_TRUE(m.GetBlocks().empty());
    // A block length past the bytes keeps the bytes there are.
    Reply lying = r;
    lying.PutAt(12, 5000);
    LISPRemoteEIDRlocLearnedInfoMessage n;
    EXPECT_EQ(n.Decode(lying.b.data(), lying.b.size()), 20u);
    EXPECT_EQ(n.GetBlocks()[0].GetSize(), sizeof block);
}

TEST(LISPLearnedInfo, RouterAndTablePathsFromBigEndianWords)
{
    const uint8_t words[] = {0, 0, 0, 5, 0, 0, 0, 2, 0, 0, 0, 9};
    EmProto_EComponentId path(std::vector<uint32_t>{1, 2});
    ASSERT_TRUE(LISPLearnedInfoMessageBase::GetRouterPath(words, sizeof words, path));
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{101, 5}));
    EmProto_EComponentId table;
    ASSERT_TRUE(LISPLearnedInfoMessageBase::GetTablePath(words, sizeof words, table));
    EXPECT_EQ(table.AsVector(), (std::vector<uint32_t>{101, 5, 105, 2, 9}));
    EXPECT_FALSE(LISPLearnedInfoMessageBase::GetTablePath(words, 11, table));
}

} // namespace lisp_learned_info_test
