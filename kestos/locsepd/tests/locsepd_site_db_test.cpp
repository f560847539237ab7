// The map cache, db5 and the site databases: what the engines store and
// look up, the 30-second aging with its TTL-expiry query, the map server's
// ETR timeout, and local ranges entering and leaving an MS/MR's db3. Time
// is the loop's manual clock.
#include "locsepd_test_support.h"

#include "locsepd_range_stand_in.h"

namespace {

using namespace locsepd_test;

// The loop's time in milliseconds. It moves only when a test assigns it, so timers fall due at
// exact, repeatable moments; a Pump afterwards lets the due ones run.
int32_t g_clock_ms;
int32_t ManualClock() { return g_clock_ms; }

// A context's TTL queries under way; its list comes with the first.
size_t Pending(const ov_lisp_db_prefix_ctx* c) { return c->pending_queries ? c->pending_queries->count : 0; }

// All other fields stay zero. The TTL is in minutes: Rec(1) gives a mapping 60 seconds to live.
ov_lisp_record_data Rec(uint32_t ttl)
{
    ov_lisp_record_data r{};
    r.ttl = ttl;
    return r;
}

std::vector<std::pair<prefix, uint32_t>> g_expired;
// Copies the first prefix and the number of prefixes reported as expired, so tests can check them
// after the call has returned.
void Expired(ov_lisp_table*, const prefix* first, uint32_t span) { g_expired.emplace_back(*first, span); }

class LocsepdSiteDb : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_clock_ms = 1000000;
        // Clock, hooks and range operations are all in place before Start, so the daemon never
        // arms a timer on the real clock.
        ov_time_set_source(ManualClock);
        g_expired.clear();
        g_ranges.clear();
        ov_lisp_site_hooks h{};
        h.eids_expired = Expired;
        ov_lisp_set_site_hooks(&h);
        ov_lisp_set_local_range_ops(&g_range_ops);
        Start(0);
    }
    void TearDown() override
    {
        // The daemon goes down first, while the clock and hooks it may still call are set. They
        // are process-wide, so they are then reset to keep them out of the next test.
        Daemon::TearDown();
        ov_lisp_set_site_hooks(nullptr);
        ov_lisp_set_local_range_ops(nullptr);
        ov_time_set_source(nullptr);
    }
    // Builds a router with table 2 over instance 10 and leaves the table in the fixture. The
    // timeout is the one for registering ETRs, zero meaning none; tx adds the transmit interface
    // that TTL queries need.
    void WithRouter(uint32_t index, uint8_t mode, uint32_t timeout = 0, bool tx = false)
    {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(index, 7, 1, mode))));
        if (tx) {
            // A transmit interface whose link is down: no socket opens.
            ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(index, 3, 11, "lo"))));
            NsmLink(11, "lo", 11, false);
            // Takes the answer that has come in by now, so that the Ask for the table below reads
            // its own.
            Answers(1);
            ASSERT_NE(ov_lisp_router_tx_iface(Router(index)), nullptr);
        }
        Bytes p = TableAdd(index, 2, 10, 10);
        // Overwrites a single field of the ready-made payload and leaves the rest as TableAdd
        // filled it.
        Put32(p, OV_LISP_TBL_CACHE_TIMEOUT, timeout);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, p)), OV_LISP_RC_DONE);
        table = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(index), 10));
        ASSERT_NE(table, nullptr);
        // The aging period counts from the table's creation, so this is the zero point for Tick.
        created_ms = g_clock_ms;
    }
    // The aging timers' k-th tick after the table's creation.
    void Tick(int k)
    {
        // Set from the creation time and not added to the present clock, so a test that has moved
        // the clock within a period still lands on the tick: with the 30-second period, k = 2 is
        // 60000 ms after creation.
        g_clock_ms = created_ms + k * OV_LISP_DB_AGING_SEC * 1000;
        Pump(2);
    }
    ov_lisp_table* table = nullptr;
    int32_t created_ms = 0;
};

TEST_F(LocsepdSiteDb, LookupsTakeTheRecordOfTheLookedUpPrefix)
{
    WithRouter(1, OV_LISP_MODE_XTR);
    Locators a{0xc0000201}, b{0xc0000202};
    prefix from = HostV4(0xc0000209, 32);
    ov_lisp_db_prefix_ctx* ctx = nullptr;
    ASSERT_EQ(ov_lisp_map_cache_add(Router(1), table, 10, Ptr(HostV4(0x0a010000, 16)), 4, a.held, &from, Ptr(Rec(5)), &ctx),
              0);
    ASSERT_NE(ctx, nullptr);
    EXPECT_NE(table->remote->map_cache->flags & OV_LISP_DB_F_REPLACE, 0);
    ASSERT_EQ(ov_lisp_map_cache_add(Router(1), table, 10, Ptr(HostV4(0x0a020000, 16)), 1, b.held, &from, Ptr(Rec(9)), nullptr),
              0);
    const struct {
        uint32_t eid;
        bool hit;
        uint32_t ttl;
    } cases[] = {{0x0a010507, true, 5}, {0x0a020007, true, 9}, {0x0a030001, true, 5}, {0x0a050001, false, 0}};
    // A lookup returns every list node it took on the way.
    const uint32_t nodes = pal_mem_count(pal_mem_ctx_get(), MTYPE_LINK_NODE);
    for (const auto& c : cases) {
        ov_lisp_map_cache_lookup(Router(1), table, Ptr(HostV4(c.eid, 32)));
        EXPECT_EQ(pal_mem_count(pal_mem_ctx_get(), MTYPE_LINK_NODE), nodes) << std::hex << c.eid;
    }
    for (const auto& c : cases) {
        ov_lisp_db_range* run = ov_lisp_map_cache_lookup(Router(1), table, Ptr(HostV4(c.eid, 32)));
        EXPECT_EQ(run != nullptr, c.hit) << std::hex << c.eid;
        if (run) {
            EXPECT_EQ(run->rec.ttl, c.ttl) << std::hex << c.eid;
        }
    }
    // db5 keeps the registering ETR and the interface number it came in on.
    prefix etr = HostV4(0xc0000263, 32);
    ASSERT_EQ(ov_lisp_ms_register_add(Router(1), table, nullptr, 10, Ptr(HostV4(0x0b000000, 8)), 1, a.held, &etr,
                                      Ptr(Rec(3)), nullptr),
              0);
    ov_lisp_db_range* reg = ov_lisp_ms_db_match(Router(1), table, Ptr(HostV4(0x0b010203, 32)));
    ASSERT_NE(reg, nullptr);
    EXPECT_TRUE(prefix_same(&reg->source, &etr));
    EXPECT_EQ(reg->rec.ttl, 3u);
    EXPECT_EQ(ov_lisp_ms_db_match(Router(1), table, Ptr(HostV4(0x0a010001, 32))), nullptr);
    EXPECT_EQ(table->etr_timeouts->count, 0u) << "a table without timeout arms none";
}

TEST_F(LocsepdSiteDb, AOneMinuteMappingQueriesByTheSecondTickAndExpiresOneTickLater)
{
    // Made at the given second of the aging period.
    const struct {
        int phase;
        int query_tick;
    } cases[] = {{0, 1}, {10, 2}, {29, 2}};
    // The phase is how many seconds into the aging period the mapping is made. At 0 the query goes
    // out after 30 seconds and the mapping ends after 60; at 10 these are 50 and 80, at 29 they
    // are 31 and 61. A one-minute mapping thus never ends early, but may last most of a period
    // longer.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.phase);
        // SetUp has already started a daemon and each row needs a new one. The old one is ended,
        // and the answers collected, the count of those taken and the peer socket are cleared
        // before the next Start.
        End();
        g_expired.clear();
        g_logs.clear();
        m_taken = 0;
        m_all.clear();
        close(peer);
        Start(0);
        WithRouter(1, OV_LISP_MODE_ITR, 0, true);
        // Moves the clock into the period without pumping, so the mapping is made between two
        // ticks.
        g_clock_ms = created_ms + c.phase * 1000;
        Locators l{0xc0000201};
        prefix from = HostV4(0xc0000209, 32);
        ov_lisp_db_prefix_ctx* ctx = nullptr;
        ASSERT_EQ(ov_lisp_map_cache_add(Router(1), table, 10, Ptr(HostV4(0x0a010000, 24)), 3, l.held, &from, Ptr(Rec(1)),
                                        &ctx),
                  0);
        ASSERT_NE(ctx, nullptr);
        EXPECT_EQ(ctx->ttl_left, 60);
        // No query may be under way before the expected tick; for phase 0 there is no earlier tick
        // and the loop does not run.
        for (int k = 1; k < c.query_tick; k++) {
            Tick(k);
            EXPECT_EQ(Pending(ctx), 0u) << "tick " << k;
        }
        Tick(c.query_tick);
        EXPECT_EQ(LoggedTimes("Sending Map Request on TTL expiry"), 1);
        // Has to be a fatal check, because the next line reads the head of a list that exists only
        // once there is a query.
        ASSERT_EQ(Pending(ctx), 1u);
        auto* q = static_cast<ov_lisp_ttl_query*>(ctx->pending_queries->head->data);
        // One query stands for the whole run of three prefixes rather than one query for each.
        EXPECT_EQ(q->total, 3u);
        EXPECT_EQ(q->sent, 0u) << "the transmit socket is not up: the burst waits";
        EXPECT_TRUE(g_expired.empty());
        // The mapping still answers lookups while its query is under way.
        ASSERT_NE(ov_lisp_map_cache_lookup(Router(1), table, Ptr(HostV4(0x0a010101, 32))), nullptr);
        Tick(c.query_tick + 1);
        // The run is reported in one call, its first prefix and a span of 3.
        ASSERT_EQ(g_expired.size(), 1u);
        EXPECT_TRUE(prefix_same(&g_expired[0].first, Ptr(HostV4(0x0a010000, 24))));
        EXPECT_EQ(g_expired[0].second, 3u);
        EXPECT_EQ(ov_lisp_map_cache_lookup(Router(1), table, Ptr(HostV4(0x0a010101, 32))), nullptr)
            << "the only registrant's locators are gone";
        // Still one: the tick that removes the mapping does not send another request.
        EXPECT_EQ(LoggedTimes("Sending Map Request on TTL expiry"), 1);
    }
}

TEST_F(LocsepdSiteDb, AQueryNeedsTheRoutersTransmitInterface)
{
    WithRouter(1, OV_LISP_MODE_ITR);
    Locators l{0xc0000201};
    prefix from = HostV4(0xc0000209, 32);
    ov_lisp_db_prefix_ctx* ctx = nullptr;
    ASSERT_EQ(ov_lisp_map_cache_add(Router(1), table, 10, Ptr(HostV4(0x0a010000, 24)), 1, l.held, &from, Ptr(Rec(1)), &ctx),
              0);
    // The mapping was made at the moment the table was, so its query falls on the first tick, as
    // for phase 0 above. Without an interface the attempt is logged and no query is left pending.
    Tick(1);
    EXPECT_TRUE(Logged("No iface is available to send Map Request upon TTL expiry\n"));
    EXPECT_EQ(Pending(ctx), 0u);
}

TEST_F(LocsepdSiteDb, db5AgesWithoutQueries)
{
    // The transmit interface is there on purpose, so that the missing query cannot be put down to
    // a missing interface.
    WithRouter(1, OV_LISP_MODE_MS_MR, 0, true);
    Locators l{0xc0000201};
    prefix etr = HostV4(0xc0000263, 32);
    ov_lisp_db_prefix_ctx* ctx = nullptr;
    ASSERT_EQ(ov_lisp_ms_register_add(Router(1), table, nullptr, 10, Ptr(HostV4(0x0a010000, 24)), 1, l.held, &etr,
                                      Ptr(Rec(1)), &ctx),
              0);
    Tick(1);
    // Two ticks are 60 seconds, the whole TTL of one minute, after which the registration is gone.
    Tick(2);
    EXPECT_FALSE(Logged("Sending Map Request on TTL expiry"));
    EXPECT_EQ(ov_lisp_ms_db_match(Router(1), table, Ptr(HostV4(0x0a010001, 32))), nullptr);
}

TEST_F(LocsepdSiteDb, AnEtrRegisteringOnceLeavesDb5BetweenOneAndTwoTimeouts)
{
    // The timeout is 10 seconds. The TTL of 60 minutes used below keeps the aging out of the way,
    // as the whole test spans 33 seconds.
    WithRouter(1, OV_LISP_MODE_MS_MR, 10);
    Locators la{0xc0000201}, lb{0xc0000202};
    prefix a = HostV4(0xc0000263, 32), b = HostV4(0xc0000264, 32);
    // Returns nothing because a fatal ASSERT leaves by a plain return, which a function with a
    // result could not have.
    auto reg = [&](const prefix& etr, uint32_t eid, Locators& l) {
        ASSERT_EQ(ov_lisp_ms_register_add(Router(1), table, nullptr, 10, Ptr(HostV4(eid, 24)), 1, l.held, &etr,
                                          Ptr(Rec(60)), nullptr),
                  0);
    };
    auto present = [&](uint32_t eid) { return ov_lisp_ms_db_match(Router(1), table, Ptr(HostV4(eid + 1, 32))) != nullptr; };
    int32_t t0 = created_ms + 3000;
    g_clock_ms = t0;
    reg(a, 0x0a010000, la);
    reg(b, 0x0a020000, lb);
    // One timeout per ETR, each armed by its first registration.
    EXPECT_EQ(table->etr_timeouts->count, 2u);
    // One millisecond short of the first expiry, to pin down the moment.
    g_clock_ms = t0 + 9999;
    Pump(2);
    EXPECT_TRUE(present(0x0a010000));
    g_clock_ms = t0 + 10000; // first expiry: both registered within it
    Pump(2);
    EXPECT_TRUE(present(0x0a010000));
    EXPECT_TRUE(present(0x0a020000));
    g_clock_ms = t0 + 15000; // b registers again
    reg(b, 0x0a020000, lb);
    g_clock_ms = t0 + 20000; // second expiry: a is dropped, b waits one more
    Pump(2);
    EXPECT_FALSE(present(0x0a010000));
    EXPECT_TRUE(present(0x0a020000));
    // The expiry that spares b also clears its mark, so the registration at 15 seconds counts for
    // this one period only.
    EXPECT_EQ(ov_lisp_etr_timeout_info_get(table, &b)->refreshed, 0);
    EXPECT_EQ(table->etr_timeouts->count, 1u) << "a's timeout went with it";
    // Nothing came from b since 15 seconds, so it goes at 30, 15 seconds after its last word; a
    // went 20 seconds after its own. Both lie within one to two timeouts.
    g_clock_ms = t0 + 30000;
    Pump(2);
    EXPECT_FALSE(present(0x0a020000));
    EXPECT_EQ(table->etr_timeouts->count, 0u);
}

TEST_F(LocsepdSiteDb, ALocalRangeEntersTheSiteDatabaseOfItsMsMrAndLeavesIt)
{
    WithRouter(1, OV_LISP_MODE_ETR);
    ov_lisp_ms_mr_cfg cfg{};
    cfg.flags = OV_LISP_MSMR_F_EXTERNAL;
    cfg.addr.family = AF_INET;
    cfg.addr.prefixlen = 32;
    const uint8_t ms_addr[] = {192, 0, 2, 9};
    // Written octet by octet, so u.val[3] is the last one; the unknown address further down is
    // made by changing just that.
    memcpy(cfg.addr.u.val, ms_addr, 4);
    ov_lisp_ms_mr* m = ov_lisp_ms_mr_create(Router(1), table, 5, &cfg);
    ASSERT_NE(m, nullptr);
    FakeRange wide{table, 1, HostV4(0x0a010000, 16), 2, 7, 1};
    FakeRange narrow{table, 2, HostV4(0x0a010000, 24), 1, 3, 0};
    g_ranges = {&wide, &narrow};
    Locators l{0xc0000201};
    ov_lisp_site_db_local_range_add(Router(1), table, m, wide.Handle(), l.held);
    ov_lisp_site_db_local_range_add(Router(1), table, m, narrow.Handle(), l.held);
    // A site database is found by MS/MR address and instance together: the same address with
    // instance 11 has none.
    ASSERT_NE(ov_lisp_site_db_get(&cfg.addr, 10), nullptr);
    EXPECT_EQ(ov_lisp_site_db_get(&cfg.addr, 11), nullptr);
    // Covering and covered ranges of an EID prefix.
    list* out = list_create();
    EXPECT_EQ(ov_lisp_site_db_lookup(&cfg.addr, 10, Ptr(HostV4(0x0a010000, 16)), out), 1);
    // The /16 asked for matches the wide range and also covers the narrow one, so both are
    // returned, the shorter prefix first.
    ASSERT_EQ(out->count, 2u);
    auto* first = static_cast<ov_lisp_db_range*>(out->head->data);
    EXPECT_EQ(first->start.prefixlen, 16);
    EXPECT_EQ(first->rec.ttl, 7u);
    EXPECT_EQ(first->rec.flags, OV_LISP_REC_F_PROXY_REPLY);
    // The source of a local registration is the router's index put in the place of an address.
    EXPECT_EQ(first->source.u.prefix4.s_addr, 1u) << "registered by router 1";
    EXPECT_EQ(static_cast<ov_lisp_db_range*>(out->tail->data)->start.prefixlen, 24);
    list_destroy(out);
    ov_lisp_db_range* found = ov_lisp_site_db_find_range(&cfg.addr, 10, Ptr(HostV4(0x0a020000, 16)));
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->count, 2u);
    // An MS/MR address no table uses.
    prefix other = cfg.addr;
    other.u.val[3] = 10;
    out = list_create();
    EXPECT_EQ(ov_lisp_site_db_lookup(&other, 10, Ptr(HostV4(0x0a010000, 16)), out), 0);
    EXPECT_EQ(out->count, 0u);
    list_free(out);
    // An internal MS/MR that is not up withdraws nothing; the external one does.
    ov_lisp_ms_mr down = *m;
    down.flags = 0;
    ov_lisp_site_db_local_range_remove(Router(1), table, &down, wide.Handle(), l.held);
    EXPECT_NE(ov_lisp_site_db_find_range(&cfg.addr, 10, Ptr(HostV4(0x0a010000, 16))), nullptr);
    ov_lisp_site_db_local_range_remove(Router(1), table, m, wide.Handle(), l.held);
    EXPECT_EQ(ov_lisp_site_db_find_range(&cfg.addr, 10, Ptr(HostV4(0x0a010000, 16))), nullptr);
    // Removal goes by the range and not by the addresses covered: the narrow range stays although
    // the wide one covered it.
    EXPECT_NE(ov_lisp_site_db_find_range(&cfg.addr, 10, Ptr(HostV4(0x0a010000, 24))), nullptr);
}

} // namespace
