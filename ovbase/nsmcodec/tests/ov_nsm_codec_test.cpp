// The NSM codec over its rows: every kind's sample read and written back
// byte for byte, every cut of a sample read within its bytes, and lying
// lengths refused.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "ov_nsm_codec.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Builder {
    Bytes b;
    Builder& u8(uint8_t v)
    {
        b.push_back(v);
        return *this;
    }
    Builder& u16(uint16_t v) { return u8(uint8_t(v >> 8)).u8(uint8_t(v)); }
    Builder& u32(uint32_t v) { return u16(uint16_t(v >> 16)).u16(uint16_t(v)); }
    Builder& zeros(size_t n)
    {
        b.insert(b.end(), n, 0);
        return *this;
    }
    // A NUL-padded text field of n bytes.
    Builder& text(const char* s, size_t n)
    {
        const size_t l = std::strlen(s);
        b.insert(b.end(), s, s + l);
        return zeros(n - l);
    }
    Builder& raw(const Bytes& more)
    {
        b.insert(b.end(), more.begin(), more.end());
        return *this;
    }
    Builder& host(const void* p, size_t n)
    {
        const auto* q = static_cast<const uint8_t*>(p);
        b.insert(b.end(), q, q + n);
        return *this;
    }
};

// n bytes that differ from each other and from zero.
Bytes Pattern(size_t n, uint8_t seed)
{
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = uint8_t(seed + 7 * i + 1);
    return b;
}

Bytes Service() { return Builder().u16(1).u16(0).u32(4).u32(7).u32(0x88083).b; }

Bytes FullLink()
{
    return Builder()
        .u32(9)
        .u32(4)
        .text("eth4", NSM_IFNAME_SIZE)
        .u32(0x11)
        .u32(0x22)
        .u16(NSM_LINK_TLV_FLAGS).u16(8).u32(0x1003)
        .u16(NSM_LINK_TLV_VALUE2).u16(8).u32(2)
        .u16(NSM_LINK_TLV_VALUE3).u16(8).u32(1500)
        .u16(NSM_LINK_TLV_HW_ADDR).u16(4 + 6 + 6).u16(1).u32(6).raw({0, 0x11, 0x22, 0x33, 0x44, 0x55})
        .u16(NSM_LINK_TLV_OPAQUE).u16(4 + 20).text("port-4", 20)
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 8).u8(2).u16(100).u16(200).u16(300).u16(400)
        .b;
}

Bytes BareLink() { return Builder().u32(1).u32(1).text("lo", NSM_IFNAME_SIZE).u32(0).u32(0).b; }

// A bare link with a list of three pairs, then a list of one.
Bytes LongThenShortPairLists()
{
    return Builder()
        .raw(BareLink())
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 12).u8(3).u16(1).u16(2).u16(3).u16(4).u16(5).u16(6)
        .u16(NSM_LINK_TLV_PAIRS).u16(4 + 1 + 4).u8(1).u16(7).u16(8)
        .b;
}

Bytes Address(uint16_t family, size_t length)
{
    return Builder()
        .u32(4)
        .text("eth4", NSM_IFNAME_SIZE)
        .u32(0x55)
        .u8(1).u8(2).u8(3)
        .u8(24)
        .u16(family)
        .raw(Pattern(length, 0x40))
        .raw(Pattern(length, 0x80))
        .b;
}

Bytes IfReg() { return Builder().u32(4).text("eth4", NSM_IFNAME_SIZE).b; }
Bytes IfDeregFlag() { return Builder().u32(0x01000000).u32(4).text("eth4", NSM_IFNAME_SIZE).b; }

// A flagged event: both parts, the second 4 bytes short of the flagged
// head's end.
Bytes CpdpEvent()
{
    Builder b;
    b.u8(3).u8(1).zeros(2).text("track-1", NSM_CPDP_NAME_SIZE).u16(2).u16(2).raw(Pattern(4, 1));
    b.zeros(NSM_CPDP_C_OFFSET - b.b.size()).u16(1).u16(2).raw(Pattern(3, 9)).zeros(4);
    return b.b;
}

Bytes LengthPair() { return Builder().u16(2).u16(1).raw(Pattern(3, 5)).b; }

Bytes Counted()
{
    return Builder().raw(Pattern(NSM_COUNTED_COUNT, 2)).u32(2).raw(Pattern(2 * NSM_COUNTED_RECORD_SIZE, 3)).b;
}

Bytes LspAdd()
{
    Builder b;
    b.u32(NSM_LSP_FLAG_IPV6).u32(0x0102).u8(3).zeros(3).u32(17).u32(18).raw(Pattern(16, 20));
    b.u32(4).text("eth4", NSM_IFNAME_SIZE).u32(0x172).raw(Pattern(16, 30)).raw(Pattern(16, 40));
    b.u32(1).u32(2).u32(8).raw(Pattern(8, 50));
    return b.b;
}

Bytes LspDel() { return Builder().u32(NSM_LSP_FLAG_PROVIDER).u32(4).text("eth4", NSM_IFNAME_SIZE).u32(5).raw(Pattern(5, 60)).b; }

Bytes Info()
{
    nsm_msg_info_head head{};
    head.marker = 1;
    head.kind = 128;
    head.id = 0x0a000001;
    head.nameLength = 3;
    head.dataLength = 2;
    head.listLength = 5;
    return Builder().host(&head, sizeof head).raw({'a', 'b', 'c', 0xde, 0xad, 1, 'x', 2, 'y', 'z'}).b;
}

// One sample per row, by type.
const std::map<uint8_t, Bytes>& Samples()
{
    static const std::map<uint8_t, Bytes> samples = [] {
        std::map<uint8_t, Bytes> s;
        s[NSM_MSG_SERVICE_REQUEST] = Service();
        s[NSM_MSG_SERVICE_REPLY] = Service();
        s[NSM_MSG_LINK_ADD] = FullLink();
        s[NSM_MSG_LINK_ATTR_UPDATE] = BareLink();
        s[NSM_MSG_ADDR_ADD] = Address(NSM_AF_IPV4, 4);
        s[NSM_MSG_ADDR_DELETE] = Address(NSM_AF_IPV6, 16);
        s[NSM_MSG_IF_REGISTER] = IfReg();
        s[NSM_MSG_IF_DEREGISTER] = IfReg();
        s[NSM_MSG_IF_DEREGISTER_FLAG] = IfDeregFlag();
        s[NSM_MSG_CPDP_EVENT] = CpdpEvent();
        s[NSM_MSG_CPDP_TRACK_ADD] = LengthPair();
        s[NSM_MSG_CPDP_TRACK_REMOVE] = LengthPair();
        s[NSM_MSG_COUNTED_RECORDS] = Counted();
        s[42] = LspAdd();
        s[NSM_MSG_TUNNEL_ADD] = LspAdd();
        s[43] = LspDel();
        s[NSM_MSG_TUNNEL_DELETE] = LspDel();
        s[54] = Info();
        s[55] = Info();
        s[NSM_MSG_INFO] = Info();
        size_t count = 0;
        const nsm_kind* kinds = nsm_kinds(&count);
        for (size_t i = 0; i < count; ++i) {
            const nsm_kind& k = kinds[i];
            if (k.form == NSM_FORM_FIXED) s[k.type] = Pattern(k.size, k.type);
            if (k.form == NSM_FORM_OPEN || k.form == NSM_FORM_RAW) s[k.type] = Pattern(k.type % 9 + 3, k.type);
        }
        return s;
    }();
    return samples;
}

int Parse(uint8_t type, const Bytes& bytes, ov_nsm_body& body)
{
    const uint8_t* cursor = bytes.data();
    uint16_t left = uint16_t(bytes.size());
    const int n = nsm_parse_body(&cursor, &left, type, &body);
    if (n >= 0) {
        EXPECT_EQ(cursor, bytes.data() + n);
        EXPECT_EQ(left, bytes.size() - size_t(n));
    } else {
        EXPECT_EQ(cursor, bytes.data());
        EXPECT_EQ(left, bytes.size());
    }
    return n;
}

Bytes Encode(const ov_nsm_body& body)
{
    Bytes out(NSM_MSG_MAX_BODY);
    uint8_t* cursor = out.data();
    uint16_t room = uint16_t(out.size());
    const int n = nsm_encode_body(&cursor, &room, &body);
    if (n < 0) return {};
    EXPECT_EQ(cursor, out.data() + n);
    out.resize(size_t(n));
    return out;
}

}  // namespace

TEST(NSMCodecRows, EveryKindReadsItsSampleAndWritesItBack)
{
    size_t count = 0;
    const nsm_kind* kinds = nsm_kinds(&count);
    ASSERT_GT(count, 0u);
    std::set<std::string> names;
    for (size_t i = 0; i < count; ++i) {
        const nsm_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        if (i > 0) {
            EXPECT_LT(kinds[i - 1].type, k.type) << "rows in ascending type order";
        }
        EXPECT_EQ(nsm_kind_of(k.type), &k);
        ASSERT_NE(k.name, nullptr);
        EXPECT_TRUE(names.insert(k.name).second) << "one name per row";
        auto it = Samples().find(k.type);
        ASSERT_NE(it, Samples().end()) << "no sample for type " << int(k.type);
        const Bytes& sample = it->second;
        ov_nsm_body body{};
        ASSERT_EQ(Parse(k.type, sample, body), int(sample.size()));
        EXPECT_EQ(body.type, k.type);
        EXPECT_EQ(Encode(body), sample);
        // Written into exactly the room it needs, and refused one byte short.
        Bytes exact(sample.size());
        uint8_t* cursor = exact.data();
        uint16_t room = uint16_t(exact.size());
        EXPECT_EQ(nsm_encode_body(&cursor, &room, &body), int(sample.size()));
        if (!sample.empty()) {
            Bytes shortRoom(sample.size() - 1, 0xEE);
            cursor = shortRoom.data();
            room = uint16_t(shortRoom.size());
            EXPECT_EQ(nsm_encode_body(&cursor, &room, &body), -1);
            EXPECT_EQ(cursor, shortRoom.data());
            EXPECT_EQ(shortRoom, Bytes(sample.size() - 1, 0xEE)) << "a refused encode writes nothing";
        }
    }
}

TEST(NSMCodecRows, ACutSampleIsReadWithinItsBytes)
{
    size_t count = 0;
    const nsm_kind* kinds = nsm_kinds(&count);
    for (size_t i = 0; i < count; ++i) {
        const nsm_kind& k = kinds[i];
        SCOPED_TRACE(k.name);
        const Bytes& sample = Samples().at(k.type);
        for (size_t cut = 0; cut < sample.size(); ++cut) {
            // The cut bytes alone on the heap: a read past them is a read
            // out of bounds under the sanitizers.
            Bytes part(sample.begin(), sample.begin() + cut);
            ov_nsm_body body{};
            const int n = Parse(k.type, part, body);
            if (k.form == NSM_FORM_OPEN || k.form == NSM_FORM_RAW) {
                EXPECT_EQ(n, int(cut));
            } else if (n >= 0) {
                // Only a message whose tail is optional reads a cut one.
                EXPECT_TRUE(k.form == NSM_FORM_SERVICE || k.form == NSM_FORM_LINK ||
                            k.form == NSM_FORM_CPDP_EVENT || k.form == NSM_FORM_ADDRESS)
                    << "cut at " << cut;
                EXPECT_GE(cut, k.size);
            }
        }
    }
}

TEST(NSMCodecRows, LyingLengthsAreRefused)
{
    struct Case {
        const char* what;
        uint8_t type;
        Bytes bytes;
    };
    auto patched = [](Bytes b, size_t at, std::initializer_list<uint8_t> v) {
        std::copy(v.begin(), v.end(), b.begin() + long(at));
        return b;
    };
    auto cut = [](Bytes b) {
        b.pop_back();
        return b;
    };
    const size_t tlv = NSM_LINK_FIXED_SIZE;
    const size_t hw = tlv + 3 * 8;
    const size_t pairs = hw + 16 + 24;
    const Case cases[] = {
        {"link TLV past the body", NSM_MSG_LINK_ADD, patched(FullLink(), tlv + 2, {0x7f, 0xff})},
        {"link TLV shorter than its head", NSM_MSG_LINK_ADD, patched(FullLink(), tlv + 2, {0, 3})},
        {"32-bit TLV of 2 bytes", NSM_MSG_LINK_ADD,
         Builder().raw(BareLink()).u16(NSM_LINK_TLV_VALUE3).u16(6).u16(1).b},
        {"hardware length past the TLV", NSM_MSG_LINK_ADD, patched(FullLink(), hw + 6, {0xff, 0xff, 0xff, 0xff})},
        {"pair count past the TLV", NSM_MSG_LINK_ADD, patched(FullLink(), pairs + 4, {3})},
        {"service TLV past the body", NSM_MSG_SERVICE_REPLY, Builder().raw(Service()).u16(1).u16(9).u32(0).b},
        {"IPv6 address cut", NSM_MSG_ADDR_ADD, cut(Address(NSM_AF_IPV6, 16))},
        {"record count past the body", NSM_MSG_COUNTED_RECORDS,
         patched(Counted(), NSM_COUNTED_COUNT, {0xff, 0xff, 0xff, 0xff})},
        {"pair lengths past the body", NSM_MSG_CPDP_TRACK_ADD, patched(LengthPair(), 0, {0, 9})},
        {"pair lengths above the cap", NSM_MSG_CPDP_TRACK_ADD,
         Builder().u16(1000).u16(41).zeros(1041).b},
        {"first part past the body", NSM_MSG_CPDP_EVENT, patched(CpdpEvent(), NSM_CPDP_A_OFFSET, {0xff, 0xff})},
        {"second part past the body", NSM_MSG_CPDP_EVENT, patched(CpdpEvent(), NSM_CPDP_C_OFFSET, {0, 9})},
        {"LSP TLVs past the body", NSM_MSG_TUNNEL_ADD,
         patched(LspAdd(), NSM_LSPA_TLV_LENGTH, {0xff, 0xff, 0xff, 0xff})},
        {"LSP delete TLVs past the body", NSM_MSG_TUNNEL_DELETE, patched(LspDel(), NSM_LSPD_TLV_LENGTH, {0, 0, 0, 6})},
        {"info list entry past the list", NSM_MSG_INFO, patched(Info(), 16 + 5 + 2, {3})},
        {"info strings past the body", NSM_MSG_INFO, cut(Info())},
        {"type without a row", 200, Service()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_body body{};
        std::memset(&body, 0x5a, sizeof body);
        const ov_nsm_body before = body;
        EXPECT_EQ(Parse(c.type, c.bytes, body), -1);
        EXPECT_EQ(std::memcmp(&body.u, &before.u, sizeof body.u), 0) << "a refused body leaves the record";
    }
}

TEST(NSMCodecRows, TheLinkRecordHoldsEveryTlv)
{
    ov_nsm_body body{};
    const Bytes sample = FullLink();
    ASSERT_GT(Parse(NSM_MSG_LINK_ADD, sample, body), 0);
    const ov_nsm_link& l = body.u.link;
    EXPECT_EQ(l.system_ifindex, 9u);
    EXPECT_EQ(l.id, 4u);
    EXPECT_STREQ(l.name, "eth4");
    EXPECT_EQ(l.presence, (1u << 1) | (1u << 2) | (1u << 3) | (1u << 8) | (1u << 12) | (1u << 13));
    EXPECT_EQ(l.flags, 0x1003u);
    EXPECT_EQ(l.value3, 1500u);
    EXPECT_EQ(l.hw_type, 1);
    ASSERT_EQ(l.hw_len, 6u);
    EXPECT_EQ(l.hw_addr[5], 0x55);
    ASSERT_EQ(l.opaque_len, 20);
    EXPECT_STREQ(reinterpret_cast<const char*>(l.opaque), "port-4");
    ASSERT_EQ(l.pair_count, 2);
    EXPECT_EQ(l.pairs[1].first, 300);
    EXPECT_EQ(l.pairs[1].second, 400);
}

TEST(NSMCodecRows, ALinkReadOverAnOldRecordReadsAsAFreshOne)
{
    // The decoder writes only the pairs a TLV 13 reached and zeros behind
    // them: every byte of the record must still be what a zeroed record
    // gets, whatever the record held before.
    const Bytes twoPairLists = LongThenShortPairLists();
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {{"every TLV", FullLink()}, {"no TLV", BareLink()}, {"two pair lists", twoPairLists}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link fresh;
        std::memset(&fresh, 0, sizeof fresh);
        ov_nsm_link reused;
        std::memset(&reused, 0x5a, sizeof reused);
        for (ov_nsm_link* record : {&fresh, &reused}) {
            const uint8_t* cursor = c.bytes.data();
            uint16_t left = uint16_t(c.bytes.size());
            ASSERT_EQ(nsm_parse_link(&cursor, &left, record), int(c.bytes.size()));
        }
        EXPECT_EQ(std::memcmp(&fresh, &reused, sizeof fresh), 0);
        for (size_t i = 3; i < NSM_LINK_PAIRS_MAX; ++i) {
            EXPECT_EQ(reused.pairs[i].first | reused.pairs[i].second, 0) << i;
        }
    }
    // A later, shorter list overwrites only its own pairs.
    ov_nsm_link l{};
    const uint8_t* cursor = twoPairLists.data();
    uint16_t left = uint16_t(twoPairLists.size());
    ASSERT_GT(nsm_parse_link(&cursor, &left, &l), 0);
    EXPECT_EQ(l.pair_count, 1);
    EXPECT_EQ(l.pairs[0].first, 7);
    EXPECT_EQ(l.pairs[2].second, 6);
}

TEST(NSMCodecRows, ALinkOverTheCallersBoundsLeavesTheRecord)
{
    // The last hardware address and the last pair list are what count.
    const Bytes shortAfterLong = LongThenShortPairLists();
    struct Case {
        const char* what;
        Bytes bytes;
        uint32_t hwMax;
        unsigned pairsMax;
        bool taken;
    };
    const Case cases[] = {
        {"within", FullLink(), 6, 2, true},
        {"address too long", FullLink(), 5, 2, false},
        {"too many pairs", FullLink(), 6, 1, false},
        {"the last list counts", shortAfterLong, 0, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ov_nsm_link record;
        std::memset(&record, 0x5a, sizeof record);
        ov_nsm_link before;
        std::memcpy(&before, &record, sizeof record);
        const uint8_t* cursor = c.bytes.data();
        uint16_t left = uint16_t(c.bytes.size());
        const int n = nsm_parse_link_within(&cursor, &left, &record, c.hwMax, c.pairsMax);
        if (c.taken) {
            EXPECT_EQ(n, int(c.bytes.size()));
        } else {
            EXPECT_EQ(n, -1);
            EXPECT_EQ(cursor, c.bytes.data());
            EXPECT_EQ(std::memcmp(&record, &before, sizeof record), 0);
        }
    }
}

TEST(NSMCodecRows, AnAddressOfAnotherFamilyKeepsSixteenBytes)
{
    // Another family: the fixed part, and the 16 address bytes when the
    // body holds them.
    const Bytes full = Builder().raw(Address(7, 8)).b;
    ov_nsm_body body{};
    EXPECT_EQ(Parse(NSM_MSG_ADDR_ADD, full, body), NSM_ADDR_ANY_SIZE);
    EXPECT_EQ(body.u.address.address[15], full[NSM_ADDR_ADDRESS + 15]);
    const Bytes fixedOnly(full.begin(), full.begin() + NSM_ADDR_FIXED_SIZE);
    EXPECT_EQ(Parse(NSM_MSG_ADDR_ADD, fixedOnly, body), NSM_ADDR_FIXED_SIZE);
}

TEST(NSMCodecRows, InfoEntriesAreWalkedInOrder)
{
    ov_nsm_body body{};
    const Bytes sample = Info();
    ASSERT_GT(Parse(NSM_MSG_INFO, sample, body), 0);
    std::vector<std::string> entries;
    uint16_t offset = 0;
    ov_nsm_raw entry{};
    while (nsm_info_next_entry(&body.u.info, &offset, &entry))
        entries.emplace_back(reinterpret_cast<const char*>(entry.data), entry.length);
    EXPECT_EQ(entries, (std::vector<std::string>{"x", "yz"}));
}

namespace {

// A daemon's interface registration carries its id as the library's
// registration block does, in the processor's own order: the NSM server
// reads every client's registration into nsm_msg_interface_request and
// names the interface by that id in its link answer. Ids whose bytes read
// the same either way round (0x01000001) cannot tell the orders apart.
TEST(NSMCodecRows, ARegistrationCarriesItsIdAsTheLibrarysBlockDoes)
{
    for (const uint32_t id : {1u, 7u, 0x00000102u, 0x01000001u}) {
        for (const bool flagged : {false, true}) {
            ov_nsm_if_reg reg{};
            reg.id = id;
            std::strcpy(reg.name, "vA");
            uint8_t body[NSM_IF_DEREG_FLAG_SIZE] = {};
            uint8_t* cursor = body;
            uint16_t room = sizeof body;
            ASSERT_GT(flagged ? nsm_encode_if_dereg_flag(&cursor, &room, &reg) : nsm_encode_if_reg(&cursor, &room, &reg),
                      0);
            nsm_msg_interface_request block{};
            std::memcpy(&block, body + (flagged ? NSM_IFDEREG_ID : NSM_IFREG_ID), sizeof block);
            EXPECT_EQ(block.ifindex, id) << (flagged ? "deregistration with flag" : "registration");
            EXPECT_STREQ(block.ifname, "vA");
            if (flagged) {
                EXPECT_EQ(body[NSM_IFDEREG_FLAG], 1);
            }
            ov_nsm_if_reg back{};
            const uint8_t* in = body;
            uint16_t left = sizeof body;
            ASSERT_GT(flagged ? nsm_parse_if_dereg_flag(&in, &left, &back) : nsm_parse_if_reg(&in, &left, &back), 0);
            EXPECT_EQ(back.id, id);
        }
    }
}

}  // namespace
