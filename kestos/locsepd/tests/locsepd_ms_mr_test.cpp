// Map servers and resolvers of a table: the message of code 4, the
// advertisement request of an internal "Custom" one, and which MS/MR a
// table's engines take.
#include "locsepd_test_support.h"

#include "locsepd_range_msgs.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_site_db.h"

namespace {

using namespace locsepd_test;

// The last two numbers bound an inclusive run of instance ids: 10 and 11 make one table index
// serve two instances, while 10 and 10 make it serve a single one.
Bytes TableAddMsg(uint32_t router, uint32_t index, uint32_t iid, uint32_t end, uint8_t options = 0)
{
    return Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(router, index, iid, end, options));
}

Bytes MsMrAdd(uint32_t router, uint32_t table, uint32_t index, uint8_t flags, uint32_t local, uint8_t key_len = 4)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, router);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, index);
    p[OV_LISP_MSMR_FLAGS] = flags;
    p[OV_LISP_MSMR_TYPE] = OV_LISP_MSMR_TYPE_MS_MR;
    Put32(p, OV_LISP_MSMR_LOCAL, local);
    const uint8_t v4[] = {192, 0, 2, 9};
    memcpy(&p[OV_LISP_MSMR_ADDR], v4, sizeof v4);
    Put32(p, OV_LISP_MSMR_KEY_LEN, key_len);
    memcpy(&p[OV_LISP_MSMR_KEY], "k3y!", 4);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

Bytes MsMrDelete(uint32_t router, uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_MSMR_DISABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, router);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, index);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_DISABLE, p);
}

// The advertise hook is a plain function without a context argument, so its count has to live
// outside the fixture. A test that reads it must set it to zero first.
int g_asks = 0;
void CountAsk(uint8_t type, uint32_t, uint32_t router_index, uint32_t)
{
    // Requests that carry a router index other than 0 are left out, so the count covers just those
    // addressed to no particular router.
    if (type == OV_LISP_PI_MSMR_ASK && router_index == 0)
        g_asks++;
}

// Each test starts with a running daemon and router 1 in xTR mode, which is not an MS/MR itself.
// The tests add their own tables, because the instance range and the table options are what they
// vary.
class LocsepdMsMr : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        Start(0);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_XTR))));
    }
    // The lookup goes by instance id, not by the table index used in the messages: a table added
    // with index 3 for instance 10 is found with 10. The result is null when router 1 does not
    // serve the instance.
    ov_lisp_table* Table(uint32_t iid)
    {
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), iid));
    }
};

TEST_F(LocsepdMsMr, AnExternalMsMrJoinsEveryInstanceOfTheTableIndex)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 11)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(MsMrAdd(1, 3, 5, OV_LISP_MSMR_F_EXTERNAL | OV_LISP_MSMR_F_SHA256, 0)), OV_LISP_RC_DONE);
    // One add names table index 3, and the entry has to show up in the list of both instances that
    // index covers.
    for (uint32_t iid : {10u, 11u}) {
        ov_lisp_table* t = Table(iid);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->ms_mrs->count, 1u);
        auto* m = static_cast<ov_lisp_ms_mr*>(t->ms_mrs->head->data);
        EXPECT_EQ(m->index, 5u);
        EXPECT_EQ(m->addr.family, AF_INET);
        EXPECT_EQ(m->addr.prefixlen, 32);
        EXPECT_EQ(m->addr.u.val[0], 192);
        EXPECT_EQ(ov_lisp_table_external_ms_mr(t), m);
        EXPECT_EQ(ov_lisp_table_active_ms_mr(t), m);
        // The outputs start at values the call must replace: 9 is not the expected 2, and 0 is not
        // the expected digest length of 32 bytes. The key comes back as counted bytes without a
        // terminator, hence the string built from `key_len`.
        uint8_t algo = 9, data_len = 0, key[OV_LISP_MS_MR_KEY_ROOM], key_len = 0;
        ov_lisp_ms_mr_auth_get(m, &algo, &data_len, key, &key_len);
        EXPECT_EQ(algo, 2);
        EXPECT_EQ(data_len, 32);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(key), key_len), "k3y!");
    }
    EXPECT_TRUE(Logged("Adding MS/MR: Router Index 1, Table Index 3, MS/MR Index 5, Type MS/MR, Location External, "
                       "Family IPv4, Algo SHA-256"));
    EXPECT_TRUE(Logged("External MS/MR is configured"));
}

TEST_F(LocsepdMsMr, ASecondExternalMsMrIsListedAndStartsNothingMore)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 6, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    EXPECT_EQ(Table(10)->ms_mrs->count, 2u);
    // Only the first reaches the start, which waits here for a Tx interface.
    EXPECT_EQ(LoggedTimes("No Tx enabled interface is enabled to send packet"), 1);
    // Both entries are external, so the order of adding settles which one is active: index 5 was
    // added before index 6.
    EXPECT_EQ(static_cast<ov_lisp_ms_mr*>(ov_lisp_table_active_ms_mr(Table(10)))->index, 5u);
}

TEST_F(LocsepdMsMr, AnInternalCustomMsMrAsksForAdvertisementsOncePerAdd)
{
    g_asks = 0;
    ov_lisp_plugin_hooks hooks{};
    hooks.advertise = CountAsk;
    ov_lisp_set_plugin_hooks(&hooks);
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 5, 0, 2)), OV_LISP_RC_DONE);
    // The count goes from 1 to 2 with the next add, so an internal entry already in the table does
    // not suppress the request of another one.
    EXPECT_EQ(g_asks, 1);
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 6, 0, 2)), OV_LISP_RC_DONE);
    EXPECT_EQ(g_asks, 2);
    auto* m = static_cast<ov_lisp_ms_mr*>(Table(10)->ms_mrs->head->data);
    EXPECT_EQ(m->router_index, 2u);
    EXPECT_EQ(m->flags & OV_LISP_MS_MR_F_EXTERNAL, 0);
    // An internal one is not active until advertised up.
    EXPECT_EQ(ov_lisp_table_active_ms_mr(Table(10)), nullptr);
}

// The add is answered as done although nothing is stored. The log text and the empty list are what
// tell a discarded entry from an accepted one.
TEST_F(LocsepdMsMr, AnInternalMsMrWithoutItsRouterIndexIsDiscarded)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(MsMrAdd(1, 3, 5, 0, 0)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Configured MS/MR index 5, Router index 1, Table index 3 has unassigned MS/MR router index 0\n"
                       "discarding config"));
    EXPECT_EQ(Table(10)->ms_mrs->count, 0u);
}

// The active entry is the first in the list that is external or up. The internal one stands first
// but is passed over until its up flag is set, and from then on it wins over the external one
// behind it.
TEST_F(LocsepdMsMr, ListOrderDecidesTheActiveMsMr)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10)), OV_LISP_RC_DONE);
    ov_lisp_table* t = Table(10);
    ov_lisp_ms_mr_cfg internal{};
    internal.router_index = 2;
    // Creating the entries directly leaves out the message handler, so the test decides the list
    // order and the up flag with no advertisement involved.
    ov_lisp_ms_mr* up = ov_lisp_ms_mr_create(Router(1), t, 1, &internal);
    ov_lisp_ms_mr_cfg external{};
    external.flags = OV_LISP_MSMR_F_EXTERNAL;
    ov_lisp_ms_mr* ext = ov_lisp_ms_mr_create(Router(1), t, 2, &external);
    EXPECT_EQ(ov_lisp_table_active_ms_mr(t), ext);
    up->flags |= OV_LISP_MS_MR_F_UP;
    EXPECT_EQ(ov_lisp_table_active_ms_mr(t), up);
    EXPECT_EQ(ov_lisp_table_external_ms_mr(t), ext);
    // With no authentication configured the getter must still write each length: algorithm 0 with
    // the 20 byte digest of SHA-1, and a key length that goes from 7 to 0.
    uint8_t algo = 9, data_len = 0, key[OV_LISP_MS_MR_KEY_ROOM], key_len = 7;
    ov_lisp_ms_mr_auth_get(up, &algo, &data_len, key, &key_len);
    EXPECT_EQ(algo, 0);
    EXPECT_EQ(data_len, 20);
    EXPECT_EQ(key_len, 0);
}

TEST_F(LocsepdMsMr, UnknownRoutersAndTablesAndDeletes)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 11)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(MsMrAdd(9, 3, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_UNKNOWN_ROUTER);
    EXPECT_TRUE(Logged("Adding MS/MR event for unknown Router Index 9"));
    // An unknown table is answered with the code named for an existing object, unlike an unknown
    // router, which has a code of its own. The delete further down gives the same pair of answers.
    EXPECT_EQ(Ask(MsMrAdd(1, 4, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_EXISTS);
    EXPECT_TRUE(Logged("Adding MS/MR event for unknown Table Index 4"));
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(MsMrAdd(1, 3, 6, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    // Index 8 was not added, and its delete is still answered as done. The delete of index 5 then
    // has to leave index 6 in both instances.
    EXPECT_EQ(Ask(MsMrDelete(1, 3, 8)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(MsMrDelete(1, 3, 5)), OV_LISP_RC_DONE);
    for (uint32_t iid : {10u, 11u}) {
        ASSERT_EQ(Table(iid)->ms_mrs->count, 1u);
        EXPECT_EQ(static_cast<ov_lisp_ms_mr*>(Table(iid)->ms_mrs->head->data)->index, 6u);
    }
    EXPECT_EQ(Ask(MsMrDelete(9, 3, 5)), OV_LISP_RC_UNKNOWN_ROUTER);
    EXPECT_EQ(Ask(MsMrDelete(1, 4, 5)), OV_LISP_RC_EXISTS);
    // Both payloads are one byte below the stated minimum, so the length check has to answer
    // before any field is read.
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, Bytes(OV_LISP_MSMR_ENABLE_STATED - 1, 0))),
              OV_LISP_RC_SHORT);
    EXPECT_EQ(Ask(Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_DISABLE, Bytes(OV_LISP_MSMR_DISABLE_STATED - 1, 0))),
              OV_LISP_RC_SHORT);
}

// Two refusals that leave the list empty: router 1 exists but runs as an xTR, and router 42 does
// not exist at all. The table takes all MS/MRs, so its option is not what keeps them out.
TEST_F(LocsepdMsMr, AnAdvertisementFromARouterThatIsNoMsMrMakesNothing)
{
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10, OV_LISP_TBL_F_MS_MR_ALL)), OV_LISP_RC_DONE);
    ov_lisp_table* t = Table(10);
    ov_lisp_ms_mr_advertised_up(1, 10, 1, Router(1), t, nullptr);
    EXPECT_TRUE(Logged("Non MS/MR router 1 advertised itself as MS/MR router"));
    EXPECT_TRUE(Logged("MS/MR index 1, instance id 10 not found"));
    ov_lisp_ms_mr_advertised_up(1, 10, 42, Router(1), t, nullptr);
    EXPECT_TRUE(Logged("Unknown router index 42 in MS/MR advertisement"));
    EXPECT_EQ(t->ms_mrs->count, 0u);
}

TEST_F(LocsepdMsMr, TheSecondAdvertisedMsMrIsListedButNotUp)
{
    // Two MS/MR routers, each with its transmit interface (down: nothing opens).
    const struct {
        uint32_t router, id;
        const char* name;
    } ms[] = {{2, 11, "lo"}, {4, 12, "lo2"}};
    for (const auto& m : ms) {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(m.router, 7, 1, OV_LISP_MODE_MS_MR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(m.router, 3, m.id, m.name))));
        NsmLink(m.id, m.name, m.id, false);
        ASSERT_EQ(Answers(1).size(), 1u);
        ASSERT_NE(ov_lisp_router_tx_iface(Router(m.router)), nullptr);
    }
    // Router 4 serves instance 10 and lists itself as advertising.
    ASSERT_EQ(Ask(TableAddMsg(4, 8, 10, 10)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("MS/MR index 4, instance id 10 is advertising itself as up"));
    // A table of option "ALL" takes the first advertising MS/MR router at once.
    ASSERT_EQ(Ask(TableAddMsg(1, 3, 10, 10, OV_LISP_TBL_F_MS_MR_ALL)), OV_LISP_RC_DONE);
    ov_lisp_table* t = Table(10);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->ms_mrs->count, 1u);
    auto* first = static_cast<ov_lisp_ms_mr*>(t->ms_mrs->head->data);
    EXPECT_EQ(first->router_index, 4u);
    EXPECT_NE(first->flags & OV_LISP_MS_MR_F_UP, 0);
    // Router 2 is an MS/MR but has no table for instance 10. It is therefore listed behind router
    // 4 without the up flag, and the active entry stays the one at the head.
    ov_lisp_ms_mr_advertised_up(1, 10, 2, Router(1), t, nullptr);
    ASSERT_EQ(t->ms_mrs->count, 2u);
    auto* second = static_cast<ov_lisp_ms_mr*>(t->ms_mrs->tail->data);
    EXPECT_EQ(second->router_index, 2u);
    EXPECT_EQ(second->flags & OV_LISP_MS_MR_F_UP, 0);
    EXPECT_EQ(ov_lisp_table_active_ms_mr(t), first);
    EXPECT_TRUE(Logged("MS/MR router index 2 does not have instance id 10"));
    EXPECT_EQ(LoggedTimes("MS/MR index 4, instance id 10 is up"), 1);
    EXPECT_EQ(LoggedTimes("MS/MR index 2, instance id 10 is up"), 0);
}

// The references the site database of `ms` holds to the locators of the
// run at 10.0.0.0 of instance 10.
uint32_t LocatorRefs(const ov_lisp_ms_mr* ms)
{
    prefix first{};
    first.family = AF_INET;
    first.prefixlen = 32;
    first.u.prefix4.s_addr = 0x0a000000;
    ov_lisp_db_range* run = ov_lisp_site_db_find_range(&ms->addr, 10, &first);
    uint32_t refs = 0;
    // A missing run, set or locator list counts as zero references. A caller that compares two
    // counts should therefore check that the first is above zero, or two failed lookups would pass
    // as equal.
    for (listnode* n = run && run->set && run->set->locators ? run->set->locators->head : nullptr; n; n = n->next) {
        auto* l = static_cast<ov_lisp_db_locator*>(n->data);
        for (listnode* k = l->refs ? l->refs->head : nullptr; k; k = k->next)
            refs += static_cast<ov_lisp_rloc_ref*>(k->data)->count;
    }
    return refs;
}

TEST_F(LocsepdMsMr, AnAllTableTakesARepeatedUpOnce)
{
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(4, 7, 1, OV_LISP_MODE_MS_MR))));
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(4, 3, 12, "lo"))));
    NsmLink(12, "lo", 12, false);
    ASSERT_EQ(Answers(1).size(), 1u);
    ASSERT_EQ(Ask(TableAddMsg(4, 8, 10, 10)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(TableAddMsg(1, 2, 10, 10, OV_LISP_TBL_F_MS_MR_ALL)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalRangeAdd(0, 32, 0x0a000000, 4, 0, 10, 60)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(locsepd_test::LocatorAdd()), OV_LISP_RC_DONE);
    ov_lisp_table* t = Table(10);
    ASSERT_EQ(t->ms_mrs->count, 1u);
    // The count is taken before the repeated advertisements as the figure to compare with. Were
    // the entry registered again by each of the three ups, the sum of the reference counts would
    // grow although the list still held one entry.
    uint32_t refs = LocatorRefs(static_cast<ov_lisp_ms_mr*>(t->ms_mrs->head->data));
    ASSERT_GT(refs, 0u);
    for (int i = 0; i < 3; i++)
        ov_lisp_ms_mr_advertisement(OV_LISP_PI_MSMR_UP, 10, 4, 1);
    ASSERT_EQ(t->ms_mrs->count, 1u);
    auto* ms = static_cast<ov_lisp_ms_mr*>(t->ms_mrs->head->data);
    EXPECT_NE(ms->flags & OV_LISP_MS_MR_F_UP, 0);
    EXPECT_EQ(LocatorRefs(ms), refs);
    // Down takes every reference along.
    ov_lisp_ms_mr_advertisement(OV_LISP_PI_MSMR_DOWN, 10, 4, 1);
    EXPECT_EQ(t->ms_mrs->count, 0u);
}

} // namespace
