// Locators of local ranges: the message of code 7, publication into the
// site databases of the table's usable MS/MRs (at the add, and when an
// MS/MR becomes usable later), withdrawal at the delete, and which router
// put a database locator there.
#include "locsepd_test_support.h"

#include "locsepd_range_stand_in.h"
#include "ov_lisp_locator.h"

namespace {

using namespace locsepd_test;

// Builds an add with priority 1, weight 50, multicast priority 255 and multicast weight 0, values
// the expected log line repeats. A smaller `size` gives a payload cut short.
Bytes LocatorAdd(uint32_t router, uint32_t table, uint32_t range, uint32_t index, uint32_t addr,
                 uint8_t flags = OV_LISP_LOC_F_REACHABLE, size_t size = OV_LISP_LOC_ENABLE_LEN)
{
    Bytes p(OV_LISP_LOC_ENABLE_LEN, 0);
    Put32(p, OV_LISP_LOC_ROUTER, router);
    Put32(p, OV_LISP_LOC_TABLE, table);
    Put32(p, OV_LISP_LOC_RANGE, range);
    Put32(p, OV_LISP_LOC_INDEX, index);
    p[OV_LISP_LOC_FLAGS] = flags;
    Put32(p, OV_LISP_LOC_ADDR, addr);
    p[OV_LISP_LOC_PRIORITY] = 1;
    p[OV_LISP_LOC_WEIGHT] = 50;
    p[OV_LISP_LOC_MC_PRIORITY] = 255;
    p[OV_LISP_LOC_MC_WEIGHT] = 0;
    // Cut only after all fields are written at their full offsets, so a short size drops the tail
    // and no write runs past the buffer.
    p.resize(size);
    return Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_ENABLE, p);
}

Bytes LocatorDelete(uint32_t router, uint32_t table, uint32_t range, uint32_t index)
{
    Bytes p(OV_LISP_LOC_DISABLE_LEN, 0);
    Put32(p, OV_LISP_LOC_ROUTER, router);
    Put32(p, OV_LISP_LOC_TABLE, table);
    Put32(p, OV_LISP_LOC_RANGE, range);
    Put32(p, OV_LISP_LOC_INDEX, index);
    return Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_DISABLE, p);
}

Bytes LocMsMrAdd(uint32_t router, uint32_t table, uint32_t index, uint8_t flags, uint32_t local)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, router);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, index);
    p[OV_LISP_MSMR_FLAGS] = flags;
    Put32(p, OV_LISP_MSMR_LOCAL, local);
    Put32(p, OV_LISP_MSMR_ADDR, 0xc0000209);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

class LocsepdLocator : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_ranges.clear();
        ov_lisp_set_local_range_ops(&g_range_ops);
        Start(0);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_ETR))));
    }
    void TearDown() override
    {
        // The tables list handles of ranges that m_ranges owns, so these come off the lists before
        // the daemon tears its tables down.
        UnlistFakes();
        // The ranges' locator lists go before the stand-in's ranges do.
        for (auto* r : g_ranges)
            if (r->locators)
                list_destroy(r->locators);
        g_ranges.clear();
        Daemon::TearDown();
        ov_lisp_set_local_range_ops(nullptr);
    }
    ov_lisp_table* Table(uint32_t router, uint32_t iid)
    {
        return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(router), iid));
    }
    // Table index 2 over instances first..last, range 1 (10.1.0.0/16, 4)
    // in each instance listed in `with`.
    void Tables(uint32_t first, uint32_t last, std::initializer_list<uint32_t> with)
    {
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, first, last))), OV_LISP_RC_DONE);
        for (uint32_t iid : with) {
            ASSERT_NE(Table(1, iid), nullptr);
            m_ranges.push_back({Table(1, iid), 1, HostV4(0x0a010000, 16), 4, 3, 0});
        }
        // Listed in their tables as the range's activation lists them.
        for (auto& r : m_ranges) {
            // Addresses are taken only after every push_back, since a growing vector moves its
            // elements and would leave g_ranges pointing at the old ones.
            g_ranges.push_back(&r);
            listnode_append(r.table->local_ranges, r.Handle());
        }
    }
    // The site database's run of the range's first prefix, for the MS/MR
    // of 192.0.2.9 (the address the MS/MR adds here carry).
    ov_lisp_db_range* Published(uint32_t iid)
    {
        prefix ms{};
        ms.family = AF_INET;
        ms.prefixlen = 32;
        // The key holds the address as bytes in written order, unlike the locators, which are
        // compared as host-order numbers.
        const uint8_t a[] = {192, 0, 2, 9};
        memcpy(ms.u.val, a, 4);
        return ov_lisp_site_db_find_range(&ms, iid, Ptr(HostV4(0x0a010000, 16)));
    }
    // Owns the ranges. g_ranges and the tables' lists refer to its elements, so it must not grow
    // or be emptied while they are listed.
    std::vector<FakeRange> m_ranges;
};

TEST_F(LocsepdLocator, ALocatorReachesTheExternalMsMrsSiteDatabaseAndLeavesItAtItsDelete)
{
    m_ranges.reserve(1);
    Tables(10, 10, {10});
    ASSERT_EQ(Ask(LocMsMrAdd(1, 2, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    // The bit 0x04 has no part in the log line below but must arrive in the locator as
    // OV_LISP_LOCATOR_F_FLAG04.
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 3, 0xc6336401, OV_LISP_LOC_F_REACHABLE | OV_LISP_LOC_F_LOCAL | 0x04)),
              OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Adding Locator: Router Index 1, Table Index 2, Range Index 1, Locator Index 3, Family IPv4, "
                       "address 198.51.100.1\n                     Priority 1, Weight 50, M Priority 255, M Weight 0, "
                       "Local Locator Yes, Reachability Yes\n"));
    ASSERT_NE(m_ranges[0].locators, nullptr);
    ASSERT_EQ(m_ranges[0].locators->count, 1u);
    auto* l = static_cast<ov_lisp_cfg_locator*>(m_ranges[0].locators->head->data);
    EXPECT_EQ(l->index, 3u);
    EXPECT_EQ(l->loc.addr.u.prefix4.s_addr, 0xc6336401u) << "IPv4 as a host-order number";
    EXPECT_EQ(l->loc.flags, OV_LISP_LOCATOR_F_REACHABLE | OV_LISP_LOCATOR_F_LOCAL | OV_LISP_LOCATOR_F_FLAG04);
    EXPECT_EQ(l->loc.weight, 50);
    ov_lisp_db_range* run = Published(10);
    ASSERT_NE(run, nullptr);
    // One run covers all 4 prefixes of the range, so they share one locator set.
    EXPECT_EQ(run->count, 4u);
    ASSERT_EQ(run->set->locators->count, 1u);
    auto* dbl = static_cast<ov_lisp_db_locator*>(run->set->locators->head->data);
    EXPECT_EQ(dbl->loc.addr.u.prefix4.s_addr, 0xc6336401u);
    // Preset to 9 so that the 0 checked below can only have been written by the call.
    uint32_t iface = 9;
    const prefix* who = ov_lisp_locator_first_registrant(dbl->refs, &iface);
    ASSERT_NE(who, nullptr);
    // A registrant is kept as a prefix whose address is the router's index, here 1.
    EXPECT_EQ(who->u.prefix4.s_addr, 1u) << "registered by router 1";
    EXPECT_EQ(iface, 0u);
    // Null without the "does not exist" line: the router is found and merely has no interface to
    // offer.
    EXPECT_EQ(ov_lisp_locator_advertising_iface(dbl), nullptr) << "router 1 has no Tx interface";
    EXPECT_FALSE(Logged("The ETR who advertised locator does not exist"));
    // A second locator joins the set; deleting the first leaves the second.
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 4, 0xc6336402)), OV_LISP_RC_DONE);
    // Published is asked afresh after each change, since the run or its set may no longer be the
    // one found before.
    EXPECT_EQ(Published(10)->set->locators->count, 2u);
    EXPECT_EQ(Ask(LocatorDelete(1, 2, 1, 3)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Delete Locator: Router Index 1, Table Index 2, Range Index 1, Locator Index 3\n"));
    ASSERT_NE(Published(10), nullptr);
    ASSERT_EQ(Published(10)->set->locators->count, 1u);
    EXPECT_EQ(static_cast<ov_lisp_db_locator*>(Published(10)->set->locators->head->data)->loc.addr.u.prefix4.s_addr,
              0xc6336402u);
    EXPECT_EQ(m_ranges[0].locators->count, 1u);
    EXPECT_EQ(Ask(LocatorDelete(1, 2, 1, 3)), OV_LISP_RC_DONE) << "an absent locator changes nothing";
    EXPECT_EQ(Ask(LocatorDelete(1, 2, 1, 4)), OV_LISP_RC_DONE);
    // With its last locator the whole run leaves the database, not just the set's entry.
    EXPECT_EQ(Published(10), nullptr);
}

TEST_F(LocsepdLocator, AnAddWhereOneInstanceLacksTheRangeAnswers21WhicheverComesLast)
{
    // With 10 instance 11 lacks the range, with 11 instance 10 does. So the error has to survive a
    // success in the other instance, whichever of the two is handled first.
    for (uint32_t with : {10u, 11u}) {
        SCOPED_TRACE(with);
        // Unlisted before m_ranges is cleared, while the handles in the last round's tables still
        // refer to live ranges.
        UnlistFakes();
        m_ranges.clear();
        m_ranges.reserve(1);
        g_ranges.clear();
        // Drops the table of the round before. In the first round there is none yet, and the
        // delete is expected to answer done all the same.
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, [] {
                      Bytes p(OV_LISP_TBL_DISABLE_LEN, 0);
                      Put32(p, OV_LISP_TBL_ROUTER, 1);
                      Put32(p, OV_LISP_TBL_INDEX, 2);
                      return p;
                  }())),
                  OV_LISP_RC_DONE);
        // LoggedTimes counts over the whole log, so each round starts it empty to find exactly one
        // line.
        g_logs.clear();
        Tables(10, 11, {with});
        EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 3, 0xc6336401)), OV_LISP_RC_UNKNOWN_LOCAL_RANGE_2);
        EXPECT_EQ(LoggedTimes("Adding Locator event for unknown Local Range Index 1\n"), 1);
        ASSERT_NE(m_ranges[0].locators, nullptr);
        EXPECT_EQ(m_ranges[0].locators->count, 1u) << "the instance that has the range takes the locator";
        EXPECT_EQ(Ask(LocatorDelete(1, 2, 1, 3)), OV_LISP_RC_UNKNOWN_LOCAL_RANGE_2);
        EXPECT_EQ(LoggedTimes("Delete Locator event for unknown Local Range Index 1\n"), 1);
        EXPECT_EQ(m_ranges[0].locators->count, 0u);
        // The next round clears m_ranges, after which nobody could reach this list. The null keeps
        // TearDown from destroying it a second time after the last round.
        list_destroy(m_ranges[0].locators);
        m_ranges[0].locators = nullptr;
    }
}

TEST_F(LocsepdLocator, ALocatorOfATableWhoseOnlyMsMrIsInternalAndDownWaitsForItToComeUp)
{
    m_ranges.reserve(1);
    Tables(10, 10, {10});
    // Not external, and its router 4 does not exist yet, so this MS/MR cannot be up when the
    // locator arrives.
    ASSERT_EQ(Ask(LocMsMrAdd(1, 2, 5, 0, 4)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 3, 0xc6336401)), OV_LISP_RC_DONE);
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->sites->count, 0u) << "no site database took it";
    // MS/MR router 4 comes up with its Tx interface and serves instance 10.
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(4, 7, 1, OV_LISP_MODE_MS_MR))));
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(4, 3, 11, "lo"))));
    NsmLink(11, "lo", 11, false);
    Answers(1);
    ov_lisp_interface* tx = ov_lisp_router_tx_iface(Router(4));
    ASSERT_NE(tx, nullptr);
    // The test announces router 4's service of instance 10 itself, since router 4 is given no
    // table here. The call must mark the MS/MR up and publish the locators that waited.
    ov_lisp_ms_mr_advertised_up(1, 10, 4, Router(1), Table(1, 10), nullptr);
    ASSERT_EQ(c->sites->count, 1u);
    auto* up = static_cast<ov_lisp_ms_mr*>(Table(1, 10)->ms_mrs->tail->data);
    ASSERT_NE(up->flags & OV_LISP_MS_MR_F_UP, 0);
    ov_lisp_db_range* run = ov_lisp_site_db_find_range(&up->addr, 10, Ptr(HostV4(0x0a010002, 16)));
    ASSERT_NE(run, nullptr);
    ASSERT_EQ(run->set->locators->count, 1u);
    // Router 4 put nothing there: the registrant is router 1, without a Tx interface.
    auto* dbl = static_cast<ov_lisp_db_locator*>(run->set->locators->head->data);
    EXPECT_EQ(ov_lisp_locator_advertising_iface(dbl), nullptr);
    // The registrant is rewritten in place to drive the lookup: 4 is a router with a Tx interface,
    // 99 no router at all. Both 1 and 99 give null, and only the log line tells them apart.
    static_cast<ov_lisp_rloc_ref*>(dbl->refs->head->data)->registrant.u.prefix4.s_addr = 4;
    EXPECT_EQ(ov_lisp_locator_advertising_iface(dbl), tx);
    static_cast<ov_lisp_rloc_ref*>(dbl->refs->head->data)->registrant.u.prefix4.s_addr = 99;
    EXPECT_EQ(ov_lisp_locator_advertising_iface(dbl), nullptr);
    EXPECT_TRUE(Logged("The ETR who advertised locator does not exist\n"));
    // Puts back the registrant the daemon stored before the teardown runs.
    static_cast<ov_lisp_rloc_ref*>(dbl->refs->head->data)->registrant.u.prefix4.s_addr = 1;
}

TEST_F(LocsepdLocator, AnExternalMsMrAddedLaterGetsEveryLocatorOfEveryRange)
{
    m_ranges.reserve(1);
    Tables(10, 10, {10});
    // Without an MS/MR the add still answers done; the locator is kept on the range and published
    // nowhere.
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 3, 0xc6336401)), OV_LISP_RC_DONE);
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 4, 0xc6336402)), OV_LISP_RC_DONE);
    EXPECT_EQ(Published(10), nullptr);
    // No locator message follows, so both locators found below were published by the MS/MR's own
    // add.
    ASSERT_EQ(Ask(LocMsMrAdd(1, 2, 5, OV_LISP_MSMR_F_EXTERNAL, 0)), OV_LISP_RC_DONE);
    ASSERT_NE(Published(10), nullptr);
    EXPECT_EQ(Published(10)->set->locators->count, 2u);
}

TEST_F(LocsepdLocator, UnknownObjectsZeroAddressesAndShortPayloadsAreAnswered)
{
    m_ranges.reserve(1);
    Tables(10, 10, {10});
    // Each frame strays in one point from a message that router 1 and table 2 would accept. A null
    // line marks a case that checks the answer alone.
    const struct {
        Bytes frame;
        int rc;
        const char* line;
    } cases[] = {
        {LocatorAdd(9, 2, 1, 3, 0xc6336401), OV_LISP_RC_UNKNOWN_ROUTER, "Adding Locator event for unknown Router Index 9\n"},
        {LocatorAdd(1, 8, 1, 3, 0xc6336401), OV_LISP_RC_EXISTS, "Adding Locator event for unknown Table Index 8\n"},
        {LocatorAdd(1, 2, 1, 3, 0), OV_LISP_RC_DONE,
         "Ignoring Locator: Router Index 1, Table Index 2, Range Index 1, Locator Index 3, Family IPv4, address 0.0.0.0\n"},
        {LocatorAdd(1, 2, 1, 3, 0xc6336401, 0, OV_LISP_LOC_ENABLE_LEN - 1), OV_LISP_RC_SHORT, nullptr},
        {LocatorDelete(9, 2, 1, 3), OV_LISP_RC_UNKNOWN_ROUTER, "Delete Locator event for unknown Router Index 9\n"},
        {LocatorDelete(1, 8, 1, 3), OV_LISP_RC_EXISTS, "Delete Locator event for unknown Table Index 8\n"},
    };
    for (const auto& c : cases) {
        g_logs.clear();
        EXPECT_EQ(Ask(c.frame), c.rc) << (c.line ? c.line : "short");
        if (c.line) {
            EXPECT_TRUE(Logged(c.line)) << c.line;
        }
    }
    EXPECT_EQ(m_ranges[0].locators, nullptr) << "none of them made a locator";
    // A router without tables.
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(3, 7, 1, OV_LISP_MODE_ETR))));
    // Table index 2 exists under router 1 only, so for router 3 it is as unknown as index 8 was
    // above.
    EXPECT_EQ(Ask(LocatorAdd(3, 2, 1, 3, 0xc6336401)), OV_LISP_RC_EXISTS);
}

TEST_F(LocsepdLocator, DestroyingALocatorOfATableWithoutMsMrsSaysSo)
{
    m_ranges.reserve(1);
    Tables(10, 10, {10});
    EXPECT_EQ(Ask(LocatorAdd(1, 2, 1, 3, 0xc6336401)), OV_LISP_RC_DONE);
    // The delete still answers done: having no MS/MR to withdraw from is only logged.
    EXPECT_EQ(Ask(LocatorDelete(1, 2, 1, 3)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Locator delete event could not remove locator information from database (db3)\n"
                       "because of unknown MS/MR\n"));
}

} // namespace
