// The ITR and ETR engines on the loop's manual clock: registration passes
// of the quick phase and the periodic refresh, the want-Map-Notify bit,
// Map-Registers to MS/MRs of both families, Map-Notifies from strangers,
// query passes on the unresolved timer, Map-Replies with a wrong nonce or
// an unknown instance, and queries answered by an MS/MR of the same port.
// What the engines send is caught at their sink, never on a socket.
#include "locsepd_test_support.h"

#include "locsepd_range_msgs.h"
#include "ov_lisp_etr.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_locator.h"
#include "stream.h"

#include <atomic>

namespace {

using namespace locsepd_test;

// Workers read it from their own threads.
std::atomic<int32_t> g_clock_ms{0};
int32_t ManualClock() { return g_clock_ms; }

struct Sent {
    Bytes bytes;
    prefix dst;
    int ipv4;
    int counter;
    int32_t at_ms;
};
std::vector<Sent> g_sent;

int Catch(ov_lisp_interface*, stream* s, uint32_t length, uint16_t port, const prefix* dst, int ipv4, int counter)
{
    EXPECT_EQ(port, OV_LISP_CONTROL_PORT);
    g_sent.push_back({Bytes(s->data, s->data + length), *dst, ipv4, counter, g_clock_ms});
    return int(length);
}

// The LISP type of a sent message (an ECM's inner one).
uint8_t TypeOf(const Bytes& b) { return uint8_t(b[0] >> 4); }

constexpr uint32_t kMsAddr = 0xc0000209;  // 192.0.2.9

Bytes LocalAdd(uint8_t flags, uint32_t count, uint32_t period, uint32_t interval, uint32_t refresh)
{
    return LocalRangeAdd(flags, 32, 0x0a000000, count, period, interval, refresh);
}

Bytes MsMr6(uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_MSMR_ENABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, index);
    p[OV_LISP_MSMR_FLAGS] = OV_LISP_MSMR_F_EXTERNAL | OV_LISP_MSMR_F_IPV6;
    const uint8_t a[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 9};
    p.resize(std::max(p.size(), size_t(OV_LISP_MSMR_ADDR + 16)));
    memcpy(&p[OV_LISP_MSMR_ADDR], a, 16);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_ENABLE, p);
}

sockaddr_in From4(uint32_t host)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(OV_LISP_CONTROL_PORT);
    a.sin_addr.s_addr = htonl(host);
    return a;
}

prefix HostEid(uint32_t addr, uint8_t len)
{
    prefix p{};
    p.family = AF_INET;
    p.prefixlen = len;
    p.u.prefix4.s_addr = addr;
    return p;
}

std::atomic<int> g_withdraws{0}, g_with_locators{0};
void WithdrawSeen(void* ctx);

class LocsepdEngine : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_clock_ms = 1000000;
        ov_time_set_source(ManualClock);
        g_sent.clear();
        ov_lisp_engine_set_sender(Catch);
        Start(0);
    }
    void TearDown() override
    {
        Daemon::TearDown();
        ov_lisp_engine_set_sender(nullptr);
        ov_time_set_source(nullptr);
    }
    // Router 1 of `mode` with an up Tx interface (no address: no socket
    // opens) and table 2 of instance 10.
    void WithRouter(uint8_t mode)
    {
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, mode))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 11, "lo"))));
        NsmLink(11, "lo", 11, true);
        Answers(1);
        tx = ov_lisp_router_tx_iface(Router(1));
        ASSERT_NE(tx, nullptr);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
        table = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), 10));
        ASSERT_NE(table, nullptr);
        start_ms = g_clock_ms;
    }
    // Seconds since the router was made, one at a time.
    void RunTo(int second)
    {
        while (g_clock_ms < start_ms + second * 1000) {
            g_clock_ms += 1000;
            Pump(1);
        }
    }
    std::vector<Sent> OfType(uint8_t type) const
    {
        std::vector<Sent> out;
        for (auto& s : g_sent)
            if (TypeOf(s.bytes) == type)
                out.push_back(s);
        return out;
    }
    // The seconds at which messages of `type` went.
    std::vector<int> Seconds(uint8_t type) const
    {
        std::vector<int> out;
        for (auto& s : OfType(type)) {
            int sec = (s.at_ms - start_ms) / 1000;
            if (out.empty() || out.back() != sec)
                out.push_back(sec);
        }
        return out;
    }
    // A Map-Reply from the codec: the nonce, then records of instance,
    // EID and locator flag.
    struct ReplyRecord {
        uint32_t instance;
        prefix eid;
        bool locator;
    };
    Bytes Reply(uint64_t nonce, const std::vector<ReplyRecord>& records)
    {
        stream* s = stream_create(1500);
        stream_putl(s, 0x20000000u | uint32_t(records.size()));
        for (int i = 7; i >= 0; i--)
            stream_putc(s, uint8_t(nonce >> (8 * i)));
        ov_lisp_locator loc{};
        loc.priority = 1;
        loc.weight = 50;
        loc.flags = OV_LISP_LOCATOR_F_REACHABLE;
        loc.addr.family = AF_INET;
        loc.addr.prefixlen = 32;
        loc.addr.u.prefix4.s_addr = 0xc6336401; // the databases' host order, as the codec takes it
        list* locs = list_create();
        listnode_append(locs, &loc);
        for (auto& r : records)
            EXPECT_GT(ov_lisp_mapping_record_encode(s, r.instance, 10, 0, &r.eid, r.locator ? locs : nullptr,
                                                    OV_LISP_ACT_A_WORD, 0, 0, 0),
                      0);
        list_destroy(locs);
        Bytes b(s->data, s->data + s->putp);
        stream_destroy(s);
        return b;
    }
    int Receive(int (*fn)(ov_lisp_interface*, stream*, const sockaddr*, uint32_t), const Bytes& b, uint32_t from)
    {
        stream* s = stream_create(uint32_t(b.size() + 1));
        stream_put(s, b.data(), uint32_t(b.size()));
        sockaddr_in a = From4(from);
        int rc = fn(tx, s, reinterpret_cast<sockaddr*>(&a), uint32_t(b.size()));
        stream_destroy(s);
        return rc;
    }
    uint32_t Slot(int type) { return Counter(ov_lisp_stat_slot[type]); }
    ov_lisp_remote_range* Remote()
    {
        return table->remote_ranges && table->remote_ranges->head
                   ? static_cast<ov_lisp_remote_range*>(table->remote_ranges->head->data)
                   : nullptr;
    }
    // The daemon again with `children` child threads.
    void Restart(int children)
    {
        End();
        close(peer);
        m_taken = 0;
        m_all.clear();
        g_sent.clear();
        Start(children);
    }
    // Three child threads whose withdrawals are seen.
    void RestartSeeingWithdrawals()
    {
        g_withdraws = 0;
        g_with_locators = 0;
        Restart(3);
        ov_lisp_plugin_hooks hooks{};
        hooks.local_withdraw = WithdrawSeen;
        ov_lisp_set_plugin_hooks(&hooks);
    }
    ov_lisp_interface* tx = nullptr;
    ov_lisp_table* table = nullptr;
    int32_t start_ms = 0;
};

// ---- ETR -----------------------------------------------------------------------------

TEST_F(LocsepdEngine, QuickRegistrationsEveryIntervalThenThePeriodicRefresh)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 16, 30, 10, 60)), OV_LISP_RC_DONE);
    RunTo(160);
    EXPECT_EQ(Seconds(OV_LISP_PKT_MAP_REGISTER), (std::vector<int>{0, 10, 20, 30, 90, 150}));
    // 16 EIDs at 10 records a packet: two Map-Registers a pass.
    EXPECT_EQ(OfType(OV_LISP_PKT_MAP_REGISTER).size(), 12u);
    for (auto& s : g_sent)
        EXPECT_EQ(s.counter, OV_LISP_ST_MAP_REGISTER_TX);
}

TEST_F(LocsepdEngine, AQuickIntervalOfZeroRegistersEveryFiveSeconds)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 10, 0, 0)), OV_LISP_RC_DONE);
    RunTo(30);
    // 10 / 5: two quick registrations after the first; no refresh of 0.
    EXPECT_EQ(Seconds(OV_LISP_PKT_MAP_REGISTER), (std::vector<int>{0, 5, 10}));
}

// A quick period of 0, or one shorter than its interval, gives no quick
// registrations after the first pass: the refresh interval follows it.
TEST_F(LocsepdEngine, AQuickPeriodBelowItsIntervalGoesStraightToThePeriodicRefresh)
{
    for (uint32_t period : {0u, 5u}) {
        SCOPED_TRACE(period);
        Restart(0);
        WithRouter(OV_LISP_MODE_ETR);
        ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, period, 10, 60)), OV_LISP_RC_DONE);
        RunTo(130);
        EXPECT_EQ(Seconds(OV_LISP_PKT_MAP_REGISTER), (std::vector<int>{0, 60, 120}));
    }
}

TEST_F(LocsepdEngine, WantMapNotifyNeverWinsOverTheQuickPeriodChoice)
{
    const struct {
        uint8_t flags;
        bool m_first;  // during the quick phase
        bool m_after;
    } cases[] = {
        {OV_LISP_LCL_F_NOTIFY_NEVER | OV_LISP_LCL_F_NOTIFY_QUICK, false, false},
        {OV_LISP_LCL_F_NOTIFY_QUICK, true, false},
        {OV_LISP_LCL_F_NOTIFY_ALWAYS, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.flags));
        Restart(0);
        WithRouter(OV_LISP_MODE_ETR);
        ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(LocalAdd(c.flags, 1, 10, 10, 60)), OV_LISP_RC_DONE);
        RunTo(70);
        auto regs = OfType(OV_LISP_PKT_MAP_REGISTER);
        ASSERT_EQ(regs.size(), 3u);  // at 0, 10 (the last quick one) and 70
        EXPECT_EQ((regs[0].bytes[2] & OV_LISP_MREG_M) != 0, c.m_first);
        EXPECT_EQ((regs[2].bytes[2] & OV_LISP_MREG_M) != 0, c.m_after);
    }
}

TEST_F(LocsepdEngine, MsMrsOfBothFamiliesGetTheSameRecordsOverTheirOwnSockets)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(MsMr6(2, 6)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 3, 0, 10, 60)), OV_LISP_RC_DONE);
    auto regs = OfType(OV_LISP_PKT_MAP_REGISTER);
    ASSERT_EQ(regs.size(), 2u);
    EXPECT_EQ(regs[0].ipv4, 1);
    EXPECT_EQ(regs[0].dst.family, AF_INET);
    EXPECT_EQ(regs[1].ipv4, 0);
    EXPECT_EQ(regs[1].dst.family, AF_INET6);
    EXPECT_EQ(regs[0].bytes[3], 3);
    size_t a = 16 + regs[0].bytes[15], b = 16 + regs[1].bytes[15];
    EXPECT_EQ(Bytes(regs[0].bytes.begin() + long(a), regs[0].bytes.end()),
              Bytes(regs[1].bytes.begin() + long(b), regs[1].bytes.end()));
}

TEST_F(LocsepdEngine, AMapNotifyCountsOnlyFromAnExternalMsMrWithItsKey)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 2, 0, 10, 60)), OV_LISP_RC_DONE);
    auto regs = OfType(OV_LISP_PKT_MAP_REGISTER);
    ASSERT_EQ(regs.size(), 1u);
    auto* ms = static_cast<ov_lisp_ms_mr*>(table->ms_mrs->head->data);
    uint8_t which = 0, dlen = 0, klen = 0, key[OV_LISP_MS_MR_KEY_ROOM];
    ov_lisp_ms_mr_auth_get(ms, &which, &dlen, key, &klen);
    stream* s = stream_create(1500);
    int n = ov_lisp_map_notify_encode(s, regs[0].bytes.data(), uint32_t(regs[0].bytes.size()), which, key, klen);
    ASSERT_GT(n, 0);
    Bytes notify(s->data, s->data + n);
    stream_destroy(s);

    uint32_t ok = Slot(OV_LISP_ST_MAP_NOTIFY_RX), bad = Slot(OV_LISP_ST_MAP_NOTIFY_FMT_ERR);
    EXPECT_EQ(Receive(ov_lisp_etr_map_notify_receive, notify, 0xc0000263), 0);
    EXPECT_TRUE(Logged("Map Notify received from unknown source"));
    EXPECT_EQ(Slot(OV_LISP_ST_MAP_NOTIFY_RX), ok);
    EXPECT_EQ(Slot(OV_LISP_ST_MAP_NOTIFY_FMT_ERR), bad);

    EXPECT_EQ(Receive(ov_lisp_etr_map_notify_receive, notify, kMsAddr), 0);
    EXPECT_EQ(Slot(OV_LISP_ST_MAP_NOTIFY_RX), ok + 1);

    notify[20] ^= 1;  // inside the authentication data
    EXPECT_EQ(Receive(ov_lisp_etr_map_notify_receive, notify, kMsAddr), -1);
    EXPECT_EQ(Slot(OV_LISP_ST_MAP_NOTIFY_FMT_ERR), bad + 1);
    EXPECT_TRUE(Logged("Auth data in the received map register message does not\nmatch"));
}

// A worker's withdrawal of its chunk: the range's locator list must still
// be whole, since the chunk's Map-Registers were built from it until now.
void WithdrawSeen(void* ctx)
{
    auto* c = static_cast<ov_lisp_local_ctx*>(ctx);
    if (c && c->chunk) {
        ov_lisp_local_range* first = c->chunk->first ? c->chunk->first : c->chunk;
        g_with_locators += first->locators && first->locators->count == 1;
        g_withdraws++;
    }
    ov_lisp_local_range_on_withdraw(ctx);
}

TEST_F(LocsepdEngine, ADeletedRangeKeepsItsLocatorsUntilItsWorkerLetGo)
{
    RestartSeeingWithdrawals();
    ov_lisp_engine_set_sender(nullptr);  // the workers' sends find no socket
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 30, 10, 60)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocatorAdd()), OV_LISP_RC_DONE);
    auto* ms = static_cast<ov_lisp_ms_mr*>(table->ms_mrs->head->data);
    prefix first = HostEid(0x0a000000, 32);
    ASSERT_NE(ov_lisp_site_db_find_range(&ms->addr, 10, &first), nullptr);

    Bytes del(OV_LISP_LCL_DISABLE_LEN, 0);
    Put32(del, OV_LISP_LCL_ROUTER, 1);
    Put32(del, OV_LISP_LCL_TABLE, 2);
    Put32(del, OV_LISP_LCL_INDEX, 1);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_DISABLE, del)), OV_LISP_RC_DONE);
    PumpUntil([&] { return g_withdraws >= 1 && !ov_lisp_site_db_find_range(&ms->addr, 10, &first); });
    EXPECT_EQ(g_withdraws, 1);
    EXPECT_EQ(g_with_locators, 1);
    EXPECT_EQ(ov_lisp_site_db_find_range(&ms->addr, 10, &first), nullptr) << "thread 0 withdrew it at last";
    EXPECT_EQ(table->local_ranges ? table->local_ranges->count : 0u, 0u);
}

Bytes LocalDelete(uint32_t table, uint32_t index)
{
    Bytes del(OV_LISP_LCL_DISABLE_LEN, 0);
    Put32(del, OV_LISP_LCL_ROUTER, 1);
    Put32(del, OV_LISP_LCL_TABLE, table);
    Put32(del, OV_LISP_LCL_INDEX, index);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_DISABLE, del);
}


std::atomic<int> g_worker_registers{0};

// The workers' sink: they send from their own threads.
int CountRegisters(ov_lisp_interface*, stream* s, uint32_t length, uint16_t, const prefix*, int, int)
{
    if (length && TypeOf(Bytes(s->data, s->data + 1)) == OV_LISP_PKT_MAP_REGISTER)
        g_worker_registers++;
    return int(length);
}

TEST_F(LocsepdEngine, WithChildThreadsADeletedRangeRegistersOnceMore)
{
    RestartSeeingWithdrawals();
    g_worker_registers = 0;
    ov_lisp_engine_set_sender(CountRegisters);
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 30, 10, 60)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocatorAdd()), OV_LISP_RC_DONE);
    PumpUntil([] { return g_worker_registers >= 2; });
    // 4 EIDs, one Map-Register a pass: the first one, and the one the
    // range's first locator starts.
    ASSERT_EQ(g_worker_registers, 2) << "the first two passes";
    ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
    PumpUntil([] { return g_withdraws >= 1 && g_worker_registers >= 3; });
    EXPECT_EQ(g_withdraws, 1);
    EXPECT_EQ(g_worker_registers, 3) << "the last registration pass";
    ov_lisp_set_plugin_hooks(nullptr);
}

std::atomic<int> g_register_locators{-1};

// The workers' sink, noting the locator count of each Map-Register's
// first record (after the 16-byte header and the authentication data).
int NoteRegisterLocators(ov_lisp_interface*, stream* s, uint32_t length, uint16_t, const prefix*, int, int)
{
    if (length < 16 || TypeOf(Bytes(s->data, s->data + 1)) != OV_LISP_PKT_MAP_REGISTER)
        return int(length);
    const uint32_t auth = uint32_t(s->data[14]) << 8 | s->data[15];
    if (16 + auth + 4 < length)
        g_register_locators = s->data[16 + auth + 4];
    g_worker_registers++;
    return int(length);
}

TEST_F(LocsepdEngine, WithChildThreadsMapRegistersFollowTheLocatorsAddedAndDeletedUnderThem)
{
    Restart(3);
    g_worker_registers = 0;
    g_register_locators = -1;
    ov_lisp_engine_set_sender(NoteRegisterLocators);
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    // A Map-Register every second of the quick period.
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 3600, 1, 3600)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocatorAdd()), OV_LISP_RC_DONE);
    // Each second on the clock the worker registers once more.
    auto carries = [this](int want) {
        for (int second = 0; second < 10 && g_register_locators != want; second++) {
            int before = g_worker_registers;
            g_clock_ms += 1000;
            PumpUntil([&] { return g_worker_registers != before; });
        }
        return g_register_locators == want;
    };
    ASSERT_TRUE(carries(1));
    Bytes del(OV_LISP_LOC_DISABLE_LEN, 0);
    Put32(del, OV_LISP_LOC_ROUTER, 1);
    Put32(del, OV_LISP_LOC_TABLE, 2);
    Put32(del, OV_LISP_LOC_RANGE, 1);
    Put32(del, OV_LISP_LOC_INDEX, 2);
    for (int round = 0; round < 3; round++) {
        SCOPED_TRACE(round);
        ASSERT_EQ(Ask(LocatorAdd(0xc6336402, OV_LISP_LOC_F_REACHABLE, 0, 0, 0, 2)), OV_LISP_RC_DONE);
        EXPECT_TRUE(carries(2));
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_LOCATOR, OV_LISP_SUB_DISABLE, del)), OV_LISP_RC_DONE);
        EXPECT_TRUE(carries(1));
    }
    ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
    Pump(2);
}

// The library sends a local range before its locators, so the first pass
// registers the EIDs without one, which the map server answers no
// Map-Request with. The first locator registers them again at once, not at
// the next quick registration ten minutes on (the clock stands still); with
// child threads on the chunk's worker. A second locator waits for the timer.
TEST_F(LocsepdEngine, TheRangesFirstLocatorRegistersItsEidsAgainAtOnce)
{
    for (int children : {0, 3}) {
        SCOPED_TRACE(children);
        Restart(children);
        g_worker_registers = 0;
        g_register_locators = -1;
        ov_lisp_engine_set_sender(NoteRegisterLocators);
        WithRouter(OV_LISP_MODE_ETR);
        ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 3600, 600, 3600)), OV_LISP_RC_DONE);
        auto registers = [this](int want) { return PumpUntil([&] { return g_worker_registers >= want; }); };
        ASSERT_TRUE(registers(1));
        EXPECT_EQ(g_register_locators, 0) << "the first pass, before the locator";
        ASSERT_EQ(Ask(LocatorAdd()), OV_LISP_RC_DONE);
        ASSERT_TRUE(registers(2)) << "no pass when the locator came";
        EXPECT_EQ(g_register_locators, 1);
        ASSERT_EQ(Ask(LocatorAdd(0xc6336402, OV_LISP_LOC_F_REACHABLE, 0, 0, 0, 2)), OV_LISP_RC_DONE);
        Pump(4);
        ASSERT_TRUE(WorkersServed());
        EXPECT_EQ(g_worker_registers, 2);
        // The deleted range's last registration runs on its worker after
        // the answer: the sender stays until the daemon has ended (the
        // next round's restart or the teardown).
        ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
        Pump(2);
    }
}

// One IPv4 Map-Register a second: a pass of more records waits for credit.
Bytes OneRegisterASecond()
{
    Bytes p(OV_LISP_PORT_LEN, 0);
    const uint32_t words[] = {1, 1, 100, 100, 100, 100, 1000};
    for (size_t i = 0; i < 7; i++)
        Put32(p, i * 4, words[i]);
    return Msg(OV_LISP_MSG_PORT_PARAMS, OV_LISP_SUB_PORT_BURST, p);
}

TEST_F(LocsepdEngine, ATableDeletedDuringARangesLastPassTakesTheRangeAlong)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_TRUE(Silent(OneRegisterASecond()));
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    // Cells of this thread's memory context (earlier tests' workers freed
    // theirs in their own).
    pal_mem_ctx* mem = pal_mem_ctx_get();
    uint32_t passes = pal_mem_count(mem, MTYPE_OV_LISP_MAP_REGISTER_CONTEXT);
    uint32_t ranges = pal_mem_count(mem, MTYPE_OV_LISP_LOCAL_EID_RANGE);
    // 30 EIDs at 10 records a packet: three Map-Registers a pass.
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 30, 0, 10, 60)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
    ASSERT_EQ(pal_mem_count(mem, MTYPE_OV_LISP_MAP_REGISTER_CONTEXT), passes + 1) << "the last pass waits for credit";
    Bytes tdel(OV_LISP_TBL_DISABLE_LEN, 0);
    Put32(tdel, OV_LISP_TBL_ROUTER, 1);
    Put32(tdel, OV_LISP_TBL_INDEX, 2);
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_DISABLE, tdel)), OV_LISP_RC_DONE);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV_LISP_MAP_REGISTER_CONTEXT), passes);
    EXPECT_EQ(pal_mem_count(mem, MTYPE_OV_LISP_LOCAL_EID_RANGE), ranges);
    size_t sent = g_sent.size();
    RunTo(5);
    EXPECT_EQ(g_sent.size(), sent) << "nothing of the gone table is sent";
}

// A Map-Request of one ITR-RLOC (192.0.2.1) for `eid` of instance 10.
Bytes Request(uint32_t eid)
{
    Bytes b{0x10, 0, 0, 1, 1, 2, 3, 4, 5, 6, 7, 8, 0, 0, 0, 1, 192, 0, 2, 1, 0, 32};
    const uint8_t lcaf[] = {0x40, 0x03, 0, 0, 2, 0, 0, 10, 0, 0, 0, 10, 0, 1};
    b.insert(b.end(), lcaf, lcaf + sizeof lcaf);
    Put32(b, b.size(), eid);
    return b;
}

TEST_F(LocsepdEngine, AMapRequestIsAnsweredFromTheSiteDatabaseOrNegatively)
{
    WithRouter(OV_LISP_MODE_ETR);
    ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS, 4, 0, 10, 60)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocatorAdd()), OV_LISP_RC_DONE);
    g_sent.clear();

    EXPECT_EQ(Receive(ov_lisp_etr_map_request_receive, Request(0x0a000001), 0xc0000201), 0);
    EXPECT_EQ(Receive(ov_lisp_etr_map_request_receive, Request(0x0a090000), 0xc0000201), 0);
    ASSERT_EQ(g_sent.size(), 2u);
    const struct {
        int counter;
        uint16_t act_word;
        uint8_t locators;
        uint32_t eid;
    } want[] = {{OV_LISP_ST_MAP_REPLY_TX, OV_LISP_ACT_A_WORD, 1, 0x0a000001},
                {OV_LISP_ST_NEG_MAP_REPLY_TX, 0x7000, 0, 0x0a090000}};
    for (size_t i = 0; i < 2; i++) {
        SCOPED_TRACE(i);
        const Sent& r = g_sent[i];
        EXPECT_EQ(r.counter, want[i].counter);
        EXPECT_EQ(ntohl(r.dst.u.prefix4.s_addr), 0xc0000201u);
        ASSERT_GT(r.bytes.size(), 12u);
        EXPECT_EQ(r.bytes[0], 0x20);
        EXPECT_EQ(r.bytes[3], 1);
        EXPECT_EQ(Bytes(r.bytes.begin() + 4, r.bytes.begin() + 12), (Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
        ov_lisp_record* rec = ov_lisp_record_new();
        ASSERT_EQ(ov_lisp_mapping_record_decode(r.bytes.data() + 12, uint32_t(r.bytes.size() - 12), rec),
                  int(r.bytes.size() - 12));
        EXPECT_EQ(rec->instance, 10u);
        EXPECT_EQ(rec->eid.u.prefix4.s_addr, want[i].eid);
        EXPECT_EQ(rec->act_word, want[i].act_word);
        EXPECT_EQ(rec->locator_count, want[i].locators);
        ov_lisp_record_free(rec);
    }
}

TEST_F(LocsepdEngine, AnAnswerOverAnInterfaceWithoutSocketRecordsIsOnlyLogged)
{
    WithRouter(OV_LISP_MODE_ETR);
    ov_lisp_engine_set_sender(nullptr);
    ov_lisp_interface bare{};
    bare.router = Router(1);
    Bytes req = Request(0x0a090000);
    stream* s = stream_create(uint32_t(req.size()));
    stream_put(s, req.data(), uint32_t(req.size()));
    sockaddr_in from = From4(0xc0000201);
    EXPECT_EQ(ov_lisp_etr_map_request_receive(&bare, s, reinterpret_cast<sockaddr*>(&from), uint32_t(req.size())), 0);
    stream_destroy(s);
    EXPECT_TRUE(Logged("Socket not yet available for writing"));
}

TEST_F(LocsepdEngine, ATtlExpiryQueryGoesToTheLocatorTheMapReplyNamed)
{
    WithRouter(OV_LISP_MODE_ITR);
    // A write record with a descriptor: the query's burst waits for one.
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ASSERT_GE(fd, 0);
    ov_lisp_thread_socks* ts = ov_lisp_iface_thread_socks(tx);
    ASSERT_NE(ts, nullptr);
    ov_lisp_socket_info* si = ov_lisp_socket_info_new();
    si->fd = fd;
    si->iface = tx;
    listnode_append(ts->socks, si);
    ts->v4 = si;
    Bytes reply = Reply(Router(1)->nonce, {{10, HostEid(0x0a010000, 24), true}});
    ov_lisp_record_data rec{};
    rec.ttl = 1;
    ov_lisp_record* decoded = ov_lisp_record_new();
    ASSERT_GT(ov_lisp_mapping_record_decode(reply.data() + 12, uint32_t(reply.size() - 12), decoded), 0);
    prefix from{};
    sockaddr_in ms = From4(kMsAddr);
    ov_lisp_sockaddr_prefix(reinterpret_cast<const sockaddr*>(&ms), &from);
    ASSERT_EQ(ov_lisp_map_cache_add(Router(1), table, 10, &decoded->eid, 1, decoded->locators, &from, &rec, nullptr), 0);
    ov_lisp_record_free(decoded);
    RunTo(90);
    auto reqs = OfType(OV_LISP_PKT_MAP_REQUEST);
    ASSERT_FALSE(reqs.empty());
    EXPECT_EQ(ntohl(reqs[0].dst.u.prefix4.s_addr), 0xc6336401u) << "198.51.100.1, as the Map-Reply carried it";
    EXPECT_EQ(reqs[0].counter, OV_LISP_ST_MAP_REQ_TX);
    End();
    close(fd);
}

// ---- ITR ------------------------------------------------------------------------------

class LocsepdItr : public LocsepdEngine {
protected:
    // An xTR whose local range gives the queries their source; the
    // external MS/MR answers them.
    void Ready(bool external = true)
    {
        WithRouter(OV_LISP_MODE_XTR);
        if (external) {
            ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
        }
        ASSERT_EQ(Ask(LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS | OV_LISP_LCL_F_ALL_IF_ADDRS, 1, 0, 10, 600)),
                  OV_LISP_RC_DONE);
        g_sent.clear();
    }
};

TEST_F(LocsepdItr, KeepSendingWithIntervalZeroQueriesTheUnresolvedEveryFiveSeconds)
{
    Ready();
    ASSERT_EQ(Ask(RemoteAdd(2, 1, 0x0a010000, 24, 2, OV_LISP_RMT_F_UNTIL_RESOLVED, 0)), OV_LISP_RC_DONE);
    ASSERT_NE(Remote(), nullptr);
    EXPECT_EQ(Remote()->query_interval, 5u);
    RunTo(9);
    // The start, then the unresolved timer at 5 (the resolve timer is 10).
    EXPECT_EQ(Seconds(OV_LISP_PKT_ECM), (std::vector<int>{0, 5}));
    auto reqs = OfType(OV_LISP_PKT_ECM);
    ASSERT_EQ(reqs.size(), 4u);
    for (auto& r : reqs) {
        EXPECT_EQ(r.counter, OV_LISP_ST_ENCAP_MAP_REQ_TX);
        EXPECT_EQ(ntohl(r.dst.u.prefix4.s_addr), kMsAddr);
        EXPECT_EQ(r.bytes[4 + 20 + 8] >> 4, OV_LISP_PKT_MAP_REQUEST);
    }
    // Resolved: the unresolved pass finds nothing to ask.
    Bytes ok = Reply(Router(1)->nonce, {{10, HostEid(0x0a010000, 24), true}, {10, HostEid(0x0a010100, 24), true}});
    EXPECT_EQ(Receive(ov_lisp_itr_map_reply_receive, ok, kMsAddr), 0);
    EXPECT_EQ(Remote()->resolved_count, 2u);
    g_sent.clear();
    RunTo(16);
    for (auto& s : g_sent)
        EXPECT_EQ((s.at_ms - start_ms) / 1000, 10) << "only the resolve timer's full pass";
}

TEST_F(LocsepdItr, AMapReplyWithAWrongNonceCountsAndChangesNothing)
{
    Ready();
    ASSERT_EQ(Ask(RemoteAdd(2, 1, 0x0a010000, 24, 1)), OV_LISP_RC_DONE);
    uint32_t slot31 = Counter(31), resolved = Slot(OV_LISP_ST_EIDS_RESOLVED);
    Bytes bad = Reply(Router(1)->nonce ^ 1, {{10, HostEid(0x0a010000, 24), true}});
    EXPECT_EQ(Receive(ov_lisp_itr_map_reply_receive, bad, kMsAddr), -1);
    EXPECT_EQ(Counter(31), slot31 + 1);
    EXPECT_EQ(Remote()->resolved_count, 0u);
    EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved);
    prefix eid = HostEid(0x0a010000, 24);
    EXPECT_EQ(ov_lisp_map_cache_lookup(Router(1), table, &eid), nullptr);
}

TEST_F(LocsepdItr, ASecondRecordOfAnUnknownInstanceEndsTheReplyAfterTheFirst)
{
    Ready();
    ASSERT_EQ(Ask(RemoteAdd(2, 1, 0x0a010000, 24, 2)), OV_LISP_RC_DONE);
    uint32_t resolved = Slot(OV_LISP_ST_EIDS_RESOLVED);
    Bytes two = Reply(Router(1)->nonce, {{10, HostEid(0x0a010000, 24), true}, {99, HostEid(0x0a010100, 24), true}});
    EXPECT_EQ(Receive(ov_lisp_itr_map_reply_receive, two, kMsAddr), -1);
    EXPECT_TRUE(Logged("Received Map Reply instance id does not match table instance ids"));
    EXPECT_EQ(Remote()->resolved_count, 1u);
    EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved + 1);
    prefix first = HostEid(0x0a010000, 24), second = HostEid(0x0a010100, 24);
    EXPECT_NE(ov_lisp_map_cache_lookup(Router(1), table, &first), nullptr);
    EXPECT_EQ(ov_lisp_map_cache_lookup(Router(1), table, &second), nullptr);
}

TEST_F(LocsepdItr, AnMsMrOfThePortRegisteredWithProxyReplyResolvesWithoutAPacket)
{
    Ready(false);
    // Router 2, the port's MS/MR, holds the registration of 10.1.0.0/24 x4
    // with proxy Map-Reply.
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(2, 8, 1, OV_LISP_MODE_MS_MR))));
    ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(2, 2, 10, 10))), OV_LISP_RC_DONE);
    auto* theirs = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(2), 10));
    ASSERT_NE(theirs, nullptr);
    ov_lisp_locator loc{};
    loc.flags = OV_LISP_LOCATOR_F_REACHABLE;
    loc.addr.family = AF_INET;
    loc.addr.prefixlen = 32;
    loc.addr.u.prefix4.s_addr = 0xc6336401;  // held in host order, as decoded
    list* locs = list_create();
    listnode_append(locs, &loc);
    prefix start = HostEid(0x0a010000, 24), etr{};
    etr.family = AF_INET;
    etr.prefixlen = 32;
    etr.u.prefix4.s_addr = 0xc6336401;  // held in host order, as decoded
    ov_lisp_record_data rec{};
    rec.ttl = 10;
    rec.flags = OV_LISP_REC_F_PROXY_REPLY;
    ASSERT_EQ(ov_lisp_ms_register_add(Router(2), theirs, nullptr, 10, &start, 4, locs, &etr, &rec, nullptr), 0);
    list_destroy(locs);
    // The ITR's table points at it, up.
    ov_lisp_ms_mr_cfg cfg{};
    cfg.router_index = 2;
    cfg.port_id = 1;
    ov_lisp_ms_mr* m = ov_lisp_ms_mr_create(Router(1), table, 7, &cfg);
    ASSERT_NE(m, nullptr);
    m->flags |= OV_LISP_MS_MR_F_UP;

    uint32_t resolved = Slot(OV_LISP_ST_EIDS_RESOLVED);
    ASSERT_EQ(Ask(RemoteAdd(2, 1, 0x0a010000, 24, 4)), OV_LISP_RC_DONE);
    EXPECT_TRUE(g_sent.empty());
    ASSERT_NE(Remote(), nullptr);
    EXPECT_EQ(Remote()->resolved_count, 4u);
    EXPECT_TRUE(Remote()->flags & OV_LISP_RR_F_RESOLVED);
    EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved + 4);
    prefix third = HostEid(0x0a010200, 24);
    EXPECT_NE(ov_lisp_map_cache_lookup(Router(1), table, &third), nullptr);
}

}  // namespace

namespace {

TEST_F(LocsepdItr, ExpiredMappingsLeaveTheResolvedBitmapOfTheirRanges)
{
    Ready();
    ASSERT_EQ(Ask(RemoteAdd(2, 1, 0x0a010000, 24, 2)), OV_LISP_RC_DONE);
    Bytes both = Reply(Router(1)->nonce, {{10, HostEid(0x0a010000, 24), true}, {10, HostEid(0x0a010100, 24), true}});
    Bytes none = Reply(Router(1)->nonce, {{10, HostEid(0x0a010000, 24), false}, {10, HostEid(0x0a010100, 24), false}});
    const uint32_t resolved = Slot(OV_LISP_ST_EIDS_RESOLVED);
    const struct {
        prefix expired;
        uint32_t count;
        uint32_t left;
    } cases[] = {
        {HostEid(0x0a010000, 16), 1, 0},  // a covering prefix takes the whole range
        {HostEid(0x0a010100, 24), 5, 1},  // a run from the second EID, past the range's end
        {HostEid(0x0a00ff00, 24), 2, 1},  // a run from before the range into its first EID
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.left);
        ASSERT_EQ(Receive(ov_lisp_itr_map_reply_receive, both, kMsAddr), 0);
        ASSERT_EQ(Remote()->resolved_count, 2u);
        EXPECT_TRUE(Remote()->flags & OV_LISP_RR_F_RESOLVED);
        EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved + 2);
        ov_lisp_itr_eids_expired(table, &c.expired, c.count);
        EXPECT_EQ(Remote()->resolved_count, c.left);
        EXPECT_FALSE(Remote()->flags & OV_LISP_RR_F_RESOLVED);
        EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved + c.left);
        // Negative replies for both: the next case starts from none.
        ASSERT_EQ(Receive(ov_lisp_itr_map_reply_receive, none, kMsAddr), 0);
        ASSERT_EQ(Remote()->resolved_count, 0u);
        EXPECT_EQ(Slot(OV_LISP_ST_EIDS_RESOLVED), resolved);
    }
}


// ---- child threads: passes against configuration changes ------------------------------

std::atomic<int> g_worker_requests{0};

// The workers' sink for both engines.
int CountBoth(ov_lisp_interface*, stream* s, uint32_t length, uint16_t, const prefix*, int, int)
{
    if (!length)
        return 0;
    uint8_t type = TypeOf(Bytes(s->data, s->data + 1));
    if (type == OV_LISP_PKT_MAP_REGISTER)
        g_worker_registers++;
    else
        g_worker_requests++;
    return int(length);
}

Bytes MsMrDelete(uint32_t table, uint32_t index)
{
    Bytes p(OV_LISP_MSMR_DISABLE_LEN, 0);
    Put32(p, OV_LISP_MSMR_ROUTER, 1);
    Put32(p, OV_LISP_MSMR_TABLE, table);
    Put32(p, OV_LISP_MSMR_INDEX, index);
    return Msg(OV_LISP_MSG_MS_MR, OV_LISP_SUB_DISABLE, p);
}

// The workers' passes read only what their messages brought: thread 0
// adding and deleting MS/MRs and ranges meanwhile races with none of them
// (the thread sanitizer build sees any that does).
TEST_F(LocsepdItr, WithChildThreadsPassesRunWhileMsMrsAndRangesComeAndGo)
{
    Restart(3);
    g_worker_registers = 0;
    g_worker_requests = 0;
    ov_lisp_engine_set_sender(CountBoth);
    Ready();
    const Bytes local = LocalAdd(OV_LISP_LCL_F_NOTIFY_ALWAYS | OV_LISP_LCL_F_ALL_IF_ADDRS, 1, 0, 10, 600);
    const Bytes remote = RemoteAdd(2, 1, 0x0a010000, 24, 64, OV_LISP_RMT_F_UNTIL_RESOLVED, 0);
    ASSERT_EQ(Ask(remote), OV_LISP_RC_DONE);
    auto wait_for = [this](std::atomic<int>& n, int want) { return PumpUntil([&] { return n >= want; }); };
    ASSERT_TRUE(wait_for(g_worker_requests, 1)) << "the first query pass";
    for (int round = 0; round < 6; round++) {
        SCOPED_TRACE(round);
        int requests = g_worker_requests, registers = g_worker_registers;
        ASSERT_EQ(Ask(MsMr6(2, 6)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(local), OV_LISP_RC_DONE);
        // The local range back starts the queries again on their worker.
        ASSERT_TRUE(wait_for(g_worker_requests, requests + 1));
        ASSERT_TRUE(wait_for(g_worker_registers, registers + 1));
        ASSERT_EQ(Ask(MsMrDelete(2, 6)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(RemoteDelete(2, 1)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(remote), OV_LISP_RC_DONE);
        Pump(1);
    }
    ASSERT_EQ(Ask(RemoteDelete(2, 1)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(LocalDelete(2, 1)), OV_LISP_RC_DONE);
    Pump(2);
}

}  // namespace
