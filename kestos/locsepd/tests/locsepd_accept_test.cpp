// Map-server accept prefixes of an EID table: the message of code 8, the
// records it leaves in every instance table of the index, their count cap
// and their key bound.
#include "locsepd_test_support.h"

#include "ov_lisp_ms_mr.h"

namespace {

using namespace locsepd_test;

// The defaults form an add that is accepted once Tables() has run, since router 1 and table 3 are
// the ones the fixture creates. A test changes just the field it is about.
struct AcceptCfg {
    uint32_t router = 1, table = 3, index = 4;
    bool v6 = false;
    uint8_t plen = 24;
    std::vector<uint8_t> addr{10, 1, 2, 0};
    uint32_t count = 1;
    uint8_t key_len = 3;
    // Payload length after the final resize in AcceptAdd; a smaller value cuts the frame from its
    // end, where the key bytes are lost first.
    size_t size = OV_LISP_MSR_ENABLE_LEN;
};

Bytes AcceptAdd(const AcceptCfg& c)
{
    Bytes p(OV_LISP_MSR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSR_ROUTER, c.router);
    Put32(p, OV_LISP_MSR_TABLE, c.table);
    Put32(p, OV_LISP_MSR_INDEX, c.index);
    p[OV_LISP_MSR_FLAGS] = c.v6 ? OV_LISP_MSR_F_IPV6 : 0;
    p[OV_LISP_MSR_PLEN] = c.plen;
    p[OV_LISP_MSR_KEY_LEN] = c.key_len;
    // The copy takes its length from the vector, so addr must not be longer than OV_LISP_ADDR_LEN.
    // An IPv4 address fills four bytes and leaves the rest zero.
    memcpy(&p[OV_LISP_MSR_ADDR], c.addr.data(), c.addr.size());
    // Marks the first byte of the second address, which follows the first one directly, so a
    // reader with a wrong offset shows up in addr2[0].
    p[OV_LISP_MSR_ADDR + OV_LISP_ADDR_LEN] = 0xAB;
    Put32(p, OV_LISP_MSR_COUNT, c.count);
    // The whole key field is filled whatever key_len says: byte 0 is 'a', byte 25 is 'z', byte 26
    // is 'a' again. A daemon that takes too many bytes therefore picks up letters, not zeros.
    for (size_t i = 0; i < OV_LISP_KEY_LEN; i++)
        p[OV_LISP_MSR_KEY + i] = uint8_t('a' + i % 26);
    // Must stay after the writes above, which index the full-length buffer and would run past the
    // end of a shortened one.
    p.resize(c.size);
    return Msg(OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_ENABLE, p);
}

Bytes AcceptDelete(uint32_t router, uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_MSR_DISABLE_LEN, 0);
    Put32(p, OV_LISP_MSR_ROUTER, router);
    Put32(p, OV_LISP_MSR_TABLE, table);
    Put32(p, OV_LISP_MSR_INDEX, index);
    return Msg(OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_DISABLE, p);
}

// Starts each test with router 1 and no table, so that a test can send requests before any table
// exists and call Tables() when it wants one.
class LocsepdAccept : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
    }
    // Table index 3 of router 1 gets the two instances 10 and 11. The assertion returns from this
    // helper only, so after a failure the calling test still runs on.
    void Tables() { ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 3, 10, 11))), 0); }
    ov_lisp_table* Table(uint32_t iid)
    {
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), iid));
    }
    // The pointers are borrowed from the daemon's own list and keep its order; do not use them
    // after a delete. An instance without a table and one without a list both give an empty
    // vector.
    std::vector<ov_lisp_ms_record*> Records(uint32_t iid)
    {
        std::vector<ov_lisp_ms_record*> out;
        ov_lisp_table* t = Table(iid);
        for (listnode* n = t && t->accept_prefixes ? t->accept_prefixes->head : nullptr; n; n = n->next)
            out.push_back(static_cast<ov_lisp_ms_record*>(n->data));
        return out;
    }
};

TEST_F(LocsepdAccept, AnAddFillsOneRecordInEveryInstanceOfTheIndex)
{
    Tables();
    AcceptCfg c;
    c.count = 5;
    EXPECT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
    for (uint32_t iid : {10u, 11u}) {
        auto recs = Records(iid);
        ASSERT_EQ(recs.size(), 1u) << iid;
        EXPECT_EQ(recs[0]->index, 4u);
        EXPECT_EQ(recs[0]->family, PREFIX_AF_INET);
        EXPECT_EQ(recs[0]->prefix_len, 24);
        EXPECT_EQ(Bytes(recs[0]->addr, recs[0]->addr + 4), (Bytes{10, 1, 2, 0}));
        EXPECT_EQ(recs[0]->addr2[0], 0xAB);
        EXPECT_EQ(recs[0]->count, 5u);
        // The string is built from key_len bytes, so the check does not depend on a terminator:
        // length 3 of the pattern gives "abc".
        EXPECT_EQ(std::string(reinterpret_cast<char*>(recs[0]->key), recs[0]->key_len), "abc");
    }
    EXPECT_TRUE(Logged("Adding MS Allowed EID Range: Router Index 1, Table Index 3, MS Accept Prefix Index 4, "
                       "Family IPv4, address 10.1.2.0"));
}

TEST_F(LocsepdAccept, AnIpv6AddKeepsSixteenAddressBytes)
{
    Tables();
    AcceptCfg c;
    c.v6 = true;
    c.plen = 48;
    // The nonzero last byte proves that all sixteen bytes are kept, as a copy of only four would
    // lose the 0x77.
    c.addr = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x77};
    ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
    auto recs = Records(10);
    ASSERT_EQ(recs.size(), 1u);
    EXPECT_EQ(recs[0]->family, PREFIX_AF_INET6);
    EXPECT_EQ(Bytes(recs[0]->addr, recs[0]->addr + 16), c.addr);
    EXPECT_TRUE(Logged("Family IPv6, address 2001:db8::77"));
}

TEST_F(LocsepdAccept, CountsPastTheAddressSpaceAreCut)
{
    struct Case {
        uint8_t plen;
        std::vector<uint8_t> addr;
        uint32_t count, want;
        bool line;
    };
    const Case cases[] = {
        {8, {10, 0, 0, 0}, 300, 246, true},
        {8, {10, 0, 0, 0}, 200, 200, false},
        {24, {255, 255, 255, 0}, 2, 1, true},
        {0, {0, 0, 0, 0}, 9, 1, true},
        {32, {255, 255, 255, 255}, 9, 9, false},
    };
    Tables();
    uint32_t index = 1;
    for (const Case& k : cases) {
        // The third and fourth rows expect the same text with the value 1, so a line left over
        // from one would satisfy the other.
        g_logs.clear();
        AcceptCfg c;
        // A fresh, rising index makes each row a new record instead of an edit, and back() below
        // relies on that record being last in the list.
        c.index = index++;
        c.plen = k.plen;
        c.addr = k.addr;
        c.count = k.count;
        ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
        auto recs = Records(10);
        ASSERT_FALSE(recs.empty());
        EXPECT_EQ(recs.back()->count, k.want) << int(k.plen) << " " << k.count;
        // Comparing with k.line also checks that no such line is logged when the count stays as
        // sent.
        EXPECT_EQ(Logged("MS Allowed EID range count exceeds max count value " + std::to_string(k.want) +
                         ", resetting range count to " + std::to_string(k.want)),
                  k.line)
            << int(k.plen);
    }
}

TEST_F(LocsepdAccept, TheKeyIsBoundByItsFieldAndByWhatArrived)
{
    struct Case {
        uint8_t key_len;
        size_t size;
        uint8_t want_len;
        size_t want_read; // key bytes that came from the frame
    };
    // The first row claims 200 bytes and is held to the field size. The second claims a full key
    // in a frame that ends early, so the length stays but only the bytes up to the frame's end are
    // letters. The third fits inside the shortened frame.
    const Case cases[] = {
        {200, OV_LISP_MSR_ENABLE_LEN, OV_LISP_KEY_LEN, OV_LISP_KEY_LEN},
        {OV_LISP_KEY_LEN, OV_LISP_MSR_ENABLE_STATED, OV_LISP_KEY_LEN, OV_LISP_MSR_ENABLE_STATED - OV_LISP_MSR_KEY},
        {10, OV_LISP_MSR_ENABLE_STATED, 10, 10},
    };
    Tables();
    uint32_t index = 1;
    for (const Case& k : cases) {
        AcceptCfg c;
        c.index = index++;
        c.key_len = k.key_len;
        c.size = k.size;
        ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
        ov_lisp_ms_record* r = Records(10).back();
        EXPECT_EQ(r->key_len, k.want_len);
        // Key bytes that the frame did not bring must be zero, not leftovers from other memory.
        for (size_t i = 0; i < r->key_len; i++)
            EXPECT_EQ(r->key[i], i < k.want_read ? uint8_t('a' + i % 26) : 0) << i;
    }
}

TEST_F(LocsepdAccept, AnswersOfTheAddAndTheDelete)
{
    struct Case {
        const char* name;
        bool tables;
        Bytes frame;
        int rc;
        std::vector<std::string> lines;
    };
    AcceptCfg unknown_router;
    unknown_router.router = 9;
    AcceptCfg unknown_table;
    unknown_table.table = 8;
    AcceptCfg short_add;
    // One byte below the shortest add that is accepted; the key test above sends exactly
    // OV_LISP_MSR_ENABLE_STATED and succeeds.
    short_add.size = OV_LISP_MSR_ENABLE_STATED - 1;
    Bytes short_delete = Msg(OV_LISP_MSG_MS_RECORD, OV_LISP_SUB_DISABLE, Bytes(OV_LISP_MSR_DISABLE_STATED - 1, 0));
    // An unknown table answers OV_LISP_RC_EXISTS for both requests, while deleting an absent
    // record from a known table counts as done.
    const Case cases[] = {
        {"add before any table", false, AcceptAdd(AcceptCfg{}), OV_LISP_RC_EXISTS,
         {"Adding MS Accept Prefix event for unknown Table Index 3"}},
        {"delete before any table", false, AcceptDelete(1, 3, 4), OV_LISP_RC_EXISTS,
         {"Delete MS Accept Prefix: Router Index 1, Table Index 3, MS Accept Prefix Index 4",
          "Delete MS Accept Prefix event for unknown Table Index 3"}},
        {"add, unknown router", true, AcceptAdd(unknown_router), OV_LISP_RC_UNKNOWN_ROUTER,
         {"Adding MS Accept Prefix event for unknown Router Index 9"}},
        {"add, unknown table", true, AcceptAdd(unknown_table), OV_LISP_RC_EXISTS,
         {"Adding MS Accept Prefix event for unknown Table Index 8"}},
        {"add, short", true, AcceptAdd(short_add), OV_LISP_RC_SHORT, {}},
        {"delete, unknown router", true, AcceptDelete(9, 3, 4), OV_LISP_RC_UNKNOWN_ROUTER,
         {"Delete MS Accept Prefix event for unknown Router Index 9"}},
        {"delete, unknown table", true, AcceptDelete(1, 8, 4), OV_LISP_RC_EXISTS,
         {"Delete MS Accept Prefix event for unknown Table Index 8"}},
        {"delete, absent record", true, AcceptDelete(1, 3, 44), OV_LISP_RC_DONE, {}},
        {"delete, short", true, short_delete, OV_LISP_RC_SHORT, {}},
    };
    bool have_tables = false;
    for (const Case& k : cases) {
        // Tables are created once, at the first row that needs them, and stay for the rest of the
        // loop.
        if (k.tables && !have_tables) {
            Tables();
            have_tables = true;
        }
        ASSERT_EQ(have_tables, k.tables) << "cases needing no table come first";
        g_logs.clear();
        EXPECT_EQ(Ask(k.frame), k.rc) << k.name;
        // An empty list checks the return code alone; it does not claim that nothing was logged.
        for (const std::string& line : k.lines)
            EXPECT_TRUE(Logged(line)) << k.name << ": " << line;
    }
}

// A second add of an index edits its record (an add of what exists is
// no second record); a delete takes the record of its index from every
// instance.
TEST_F(LocsepdAccept, ASecondAddOfAnIndexEditsItAndADeleteTakesItFromEveryInstance)
{
    Tables();
    AcceptCfg c;
    ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
    // The index stays 4 and the count goes from 1 to 2, so the list must still hold one record for
    // it, now with the new count.
    c.count = 2;
    ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
    c.index = 5;
    ASSERT_EQ(Ask(AcceptAdd(c)), OV_LISP_RC_DONE);
    for (uint32_t iid : {10u, 11u}) {
        auto recs = Records(iid);
        ASSERT_EQ(recs.size(), 2u);
        EXPECT_EQ(recs[0]->index, 4u);
        EXPECT_EQ(recs[0]->count, 2u);
        EXPECT_EQ(recs[1]->index, 5u);
    }
    EXPECT_EQ(Ask(AcceptDelete(1, 3, 4)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Delete MS Accept Prefix: Router Index 1, Table Index 3, MS Accept Prefix Index 4"));
    // Index 5 must survive in both instances, which shows that the delete matches on the index and
    // does not empty the list.
    for (uint32_t iid : {10u, 11u}) {
        auto recs = Records(iid);
        ASSERT_EQ(recs.size(), 1u);
        EXPECT_EQ(recs[0]->index, 5u);
    }
}

}  // namespace
