// Local EID ranges: the message of code 6, registration cut into chunks
// over the child threads, the want-Map-Notify choice, the mended quick
// interval and record maximum, and how the first and the last local range
// of a table start and stop its remote ranges' queries.
#include "locsepd_test_support.h"

#include <atomic>
#include <mutex>

#include "locsepd_range_msgs.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"
#include "stream.h"

namespace {

using namespace locsepd_test;

// The values of an add message that the tests vary. LocalAdd fixes the others, so a default-built
// one gives a complete message: 16 prefixes, want-Map-Notify Always.
struct LocalSettings {
    uint32_t count = 16;
    uint8_t flags = OV_LISP_LCL_F_NOTIFY_ALWAYS;
    uint32_t quick_interval = 10;
    uint32_t max_records = 10;
};

// Every add goes to router 1, table 2, which Configure sets up. The payload starts zeroed, so
// bytes without a Put32 or an assignment here go out as 0.
Bytes LocalAdd(uint32_t index, uint32_t addr, uint8_t len, const LocalSettings& s)
{
    Bytes p(OV_LISP_LCL_ENABLE_LEN, 0);
    Put32(p, OV_LISP_LCL_ROUTER, 1);
    Put32(p, OV_LISP_LCL_TABLE, 2);
    Put32(p, OV_LISP_LCL_INDEX, index);
    p[OV_LISP_LCL_FLAGS] = s.flags;
    p[OV_LISP_LCL_PLEN] = len;
    Put32(p, OV_LISP_LCL_ADDR, addr);
    Put32(p, OV_LISP_LCL_COUNT, s.count);
    // TTL 3, quick period 30 and refresh 60 are spelled out again in the log text the
    // quick-interval test expects, so change both together.
    Put32(p, OV_LISP_LCL_TTL, 3);
    Put32(p, OV_LISP_LCL_QR_PERIOD, 30);
    Put32(p, OV_LISP_LCL_QR_INTERVAL, s.quick_interval);
    Put32(p, OV_LISP_LCL_REFRESH, 60);
    Put32(p, OV_LISP_LCL_MAX_RECORDS, s.max_records);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_ENABLE, p);
}

Bytes LocalDelete(uint32_t index)
{
    Bytes p(OV_LISP_LCL_DISABLE_LEN, 0);
    Put32(p, OV_LISP_LCL_ROUTER, 1);
    Put32(p, OV_LISP_LCL_TABLE, 2);
    Put32(p, OV_LISP_LCL_INDEX, index);
    return Msg(OV_LISP_MSG_LOCAL_EID_RANGE, OV_LISP_SUB_DISABLE, p);
}

// What RecordStart saw of one chunk: how many prefixes it held, the worker it was cut for and the
// thread the start hook really ran on.
struct Registered {
    uint32_t count;
    uint32_t worker;
    int thread;
};
// Guards g_registered, which the start hook fills on child threads while the test's thread polls
// it.
std::mutex g_lock;
std::vector<Registered> g_registered;
std::atomic<int> g_withdrawn{0};

void RecordStart(void* ctx)
{
    auto* c = static_cast<ov_lisp_local_ctx*>(ctx);
    {
        // The inner block lets the lock go before the daemon's own start runs, so no daemon code
        // runs under it. The chunk is read first, so the record does not depend on what that start
        // does with ctx.
        std::lock_guard<std::mutex> hold(g_lock);
        g_registered.push_back({c->chunk->count, c->chunk->worker, ov_lisp_thread_index()});
    }
    ov_lisp_local_range_on_start(ctx);
}

void RecordWithdraw(void* ctx)
{
    ov_lisp_local_range_on_withdraw(ctx);
    // Counted after the daemon's own withdrawal has returned, so a count of 4 means four finished
    // withdrawals and the table can be checked then.
    g_withdrawn++;
}

class LocsepdLocalRange : public Daemon {
protected:
    // Brings up router 1 with interface 3 on "lo", table index 2 over instance 10 alone, and an
    // external MS/MR. The order matters: the table names the router, the MS/MR the table. With 0
    // children a test has no child threads to wait for.
    void Configure(int children, uint8_t mode = OV_LISP_MODE_XTR)
    {
        g_registered.clear();
        g_withdrawn = 0;
        Start(children);
        ov_lisp_plugin_hooks hooks{};
        hooks.local_start = RecordStart;
        hooks.local_withdraw = RecordWithdraw;
        ov_lisp_set_plugin_hooks(&hooks);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, mode))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 11, "lo"))));
        NsmLink(11, "lo", 11, false);
        // The router and interface adds stay silent; one frame comes after the link message. It is
        // taken here, ahead of the first Ask.
        ASSERT_EQ(Answers(1).size(), 1u);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
    }
    // Looked up by instance 10, not by the table index 2 that the messages carry.
    ov_lisp_table* Table() { return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), 10)); }
    // Pumps until at least n chunks have started, then returns a copy that the caller may sort
    // without the lock. It can hold more than n, so callers check the size. The condition takes
    // the lock anew at each poll, which lets the hooks add entries in between.
    std::vector<Registered> WaitRegistered(size_t n)
    {
        PumpUntil([&] {
            std::lock_guard<std::mutex> hold(g_lock);
            return g_registered.size() >= n;
        });
        std::lock_guard<std::mutex> hold(g_lock);
        return g_registered;
    }
};

TEST_F(LocsepdLocalRange, ALargeRangeRegistersInOneChunkPerChildThreadOnSuccessiveWorkers)
{
    Configure(4);
    LocalSettings s;
    // 60000 prefixes over 4 child threads make 15000 a chunk.
    s.count = 60000;
    ASSERT_EQ(Ask(LocalAdd(1, 0x0a000000, 32, s)), OV_LISP_RC_DONE);
    auto got = WaitRegistered(4);
    ASSERT_EQ(got.size(), 4u);
    // Child threads may report in any order; sorted by worker, entry i belongs to worker i + 1.
    std::sort(got.begin(), got.end(), [](const Registered& a, const Registered& b) { return a.worker < b.worker; });
    for (uint32_t i = 0; i < 4; i++) {
        EXPECT_EQ(got[i].count, 15000u);
        EXPECT_EQ(got[i].worker, i + 1);
        EXPECT_EQ(got[i].thread, int(i + 1));
    }
    // Deleted: each worker lets its chunk go, the last one the range.
    ASSERT_EQ(Ask(LocalDelete(1)), OV_LISP_RC_DONE);
    // The delete's answer does not wait for the workers, so their withdrawals are pumped for
    // before the table is checked.
    PumpUntil([] { return g_withdrawn >= 4; });
    EXPECT_EQ(g_withdrawn, 4);
    EXPECT_EQ(Table()->local_ranges->count, 0u);
}

// One case: the flags sent, the single flag the range must keep and the word its log line shows.
struct NotifyRow {
    uint8_t cfg;
    uint16_t flag;
    const char* text;
};

TEST_F(LocsepdLocalRange, WantMapNotifyIsOneExclusiveChoice)
{
    // The rows fix the precedence: Never beats Quick, and Quick beats Always. So Always with Quick
    // ends as Quick, and Never with Quick as Never.
    const NotifyRow rows[] = {
        {OV_LISP_LCL_F_NOTIFY_NEVER | OV_LISP_LCL_F_NOTIFY_QUICK, OV_LISP_LR_F_NOTIFY_NEVER, "Never"},
        {OV_LISP_LCL_F_NOTIFY_QUICK, OV_LISP_LR_F_NOTIFY_QUICK, "Quick Registration Period"},
        {OV_LISP_LCL_F_NOTIFY_ALWAYS, OV_LISP_LR_F_NOTIFY_ALWAYS, "Always"},
        {OV_LISP_LCL_F_NOTIFY_ALWAYS | OV_LISP_LCL_F_NOTIFY_QUICK, OV_LISP_LR_F_NOTIFY_QUICK,
         "Quick Registration Period"},
    };
    Configure(0);
    uint32_t index = 1;
    for (const NotifyRow& row : rows) {
        // Rows two and four expect the same text, so without this the fourth could pass on the
        // second's line.
        g_logs.clear();
        LocalSettings s;
        s.flags = row.cfg;
        ASSERT_EQ(Ask(LocalAdd(index, 0x0a000000 + (index << 16), 24, s)), OV_LISP_RC_DONE);
        auto* lr = ov_lisp_table_local_range(Table(), index);
        ASSERT_NE(lr, nullptr);
        // Masking all three flags and comparing for equality also shows that the other two are
        // clear.
        EXPECT_EQ(lr->flags & (OV_LISP_LR_F_NOTIFY_NEVER | OV_LISP_LR_F_NOTIFY_QUICK | OV_LISP_LR_F_NOTIFY_ALWAYS),
                  row.flag)
            << int(row.cfg);
        EXPECT_TRUE(Logged(std::string("Want Map Notify ") + row.text + ", Proxy Map Reply No")) << int(row.cfg);
        index++;
    }
}

TEST_F(LocsepdLocalRange, AQuickIntervalOfZeroIsFiveAndZeroRecordsPerRegisterIsOne)
{
    Configure(0);
    LocalSettings s;
    s.quick_interval = 0;
    s.max_records = 0;
    ASSERT_EQ(Ask(LocalAdd(1, 0x0a000000, 24, s)), OV_LISP_RC_DONE);
    auto* lr = ov_lisp_table_local_range(Table(), 1);
    ASSERT_NE(lr, nullptr);
    EXPECT_EQ(lr->quick_interval, 5u);
    EXPECT_EQ(lr->max_records, 1u);
    // The log line prints the values as sent, 0 and 0, while the range holds the mended 5 and 1.
    EXPECT_TRUE(Logged("Adding Local Range: Router Index 1, Table Index 2, Range Index 1, Family IPv4, Use All Iface "
                       "Addr As Locator No, Generate SMR No\n                     Want Map Notify Always, Proxy Map "
                       "Reply No, Prefix Len 24, address 10.0.0.0\n                     Count 16, ttl 3, Quick "
                       "Registration Period 30, Quick Registration Interval 0\n                     Periodic Refresh "
                       "Interval 60, Max Record Per Map Register Packet 0\n"));
}

TEST_F(LocsepdLocalRange, TheFirstLocalRangeStartsTheWaitingQueriesAndDeletingTheLastStopsThem)
{
    Configure(0);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a010000, 24, 16)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("No Local Range is available on Router Index 1, Table Index 2\n"));
    auto* rr = static_cast<ov_lisp_remote_range*>(Table()->remote_ranges->head->data);
    // The remote range is accepted without a local range but has no query yet; rr is kept to watch
    // the same object below.
    EXPECT_EQ(rr->query, nullptr);
    LocalSettings s;
    ASSERT_EQ(Ask(LocalAdd(1, 0x0a000000, 24, s)), OV_LISP_RC_DONE);
    EXPECT_NE(rr->query, nullptr);
    // A second local range, so that the first delete leaves one behind and must not stop the
    // queries.
    ASSERT_EQ(Ask(LocalAdd(2, 0x0a100000, 24, s)), OV_LISP_RC_DONE);
    g_logs.clear();
    ASSERT_EQ(Ask(LocalDelete(1)), OV_LISP_RC_DONE);
    EXPECT_FALSE(Logged("Stopping Map Request periodic timer"));
    ASSERT_EQ(Ask(LocalDelete(2)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Stopping Map Request periodic timer as there is no local range configured under Table Index "
                       "2\n"));
    EXPECT_EQ(Table()->local_ranges->count, 0u);
}

TEST_F(LocsepdLocalRange, UnknownRoutersTablesAndRangesAnswerAsListed)
{
    Configure(0, OV_LISP_MODE_ETR);
    LocalSettings s;
    Bytes bad = LocalAdd(1, 0x0a000000, 24, s);
    // In the finished frame the payload starts at byte 12, hence the offset added to the field's
    // own.
    Put32(bad, 12 + OV_LISP_LCL_ROUTER, 9);
    EXPECT_EQ(Ask(bad), OV_LISP_RC_UNKNOWN_ROUTER);
    bad = LocalAdd(1, 0x0a000000, 24, s);
    Put32(bad, 12 + OV_LISP_LCL_TABLE, 8);
    // An unknown table index answers OV_LISP_RC_EXISTS, whatever the name suggests; the locator
    // messages do the same.
    EXPECT_EQ(Ask(bad), OV_LISP_RC_EXISTS);
    EXPECT_EQ(Ask(LocalDelete(7)), OV_LISP_RC_UNKNOWN_LOCAL_RANGE);
    EXPECT_TRUE(Logged("Delete Local Range event for unknown Local Range Index 7\n"));
    s.count = 5;
    ASSERT_EQ(Ask(LocalAdd(1, 0xfffffe00, 24, s)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Local range count exceeds max count value 2, resetting range count to 2\n"));
    EXPECT_EQ(ov_lisp_table_local_range(Table(), 1)->total, 2u);
}

TEST_F(LocsepdLocalRange, ATtlExpiryQueryAsksForItsPrefixWithTheLocalRangeAsSource)
{
    Configure(0);
    LocalSettings s;
    ASSERT_EQ(Ask(LocalAdd(1, 0x0a000000, 24, s)), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a010000, 24, 16)), OV_LISP_RC_DONE);
    // The interface's address is the ITR-RLOC.
    NsmLink(11, "lo", 11, true);
    NsmAddr(NSM_MSG_ADDR_ADD, 11, "lo", "192.0.2.1", 24);
    Pump();
    stream* st = stream_create(1500);
    prefix eid{};
    eid.family = AF_INET;
    eid.prefixlen = 24;
    eid.u.prefix4.s_addr = 0x0a010300;
    uint32_t len = ov_lisp_itr_ttl_map_request_encode(Table(), ov_lisp_router_tx_iface(Router(1)), &eid, st);
    ASSERT_GT(len, 0u);
    ov_lisp_map_request_msg req;
    ASSERT_EQ(ov_lisp_map_request_msg_init(&req), 0);
    ASSERT_EQ(ov_lisp_map_request_decode(len, st->data, &req), 1) << g_logs.back().second;
    ASSERT_NE(req.records, nullptr);
    ASSERT_EQ(req.records->count, 1u);
    auto* rec = static_cast<ov_lisp_map_request_record*>(req.records->head->data);
    EXPECT_EQ(rec->instance, 10u);
    EXPECT_EQ(rec->eid.prefixlen, 24);
    EXPECT_EQ(rec->eid.u.prefix4.s_addr, 0x0a010300u);
    EXPECT_EQ(req.src_eid.u.prefix4.s_addr, 0x0a000000u);
    // rec belongs to req's record list, so every check on it comes before this.
    ov_lisp_map_request_msg_clear(&req);
    stream_destroy(st);
}

} // namespace
