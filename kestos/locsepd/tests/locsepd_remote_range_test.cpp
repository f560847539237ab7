// Remote EID ranges: the message of code 5, the count clamp, the chunks a
// large range is cut into over the child threads, the release of those
// chunks by their workers, and the bitmaps and counters 39 and 40 that
// Map-Replies move.
#include "locsepd_test_support.h"

#include <atomic>
#include <mutex>

#include "locsepd_range_msgs.h"
#include "locsepd_range_stand_in.h"
#include "ov_lisp_ms_mr.h"
#include "ov_lisp_remote_range.h"

namespace {

using namespace locsepd_test;

// What the workers were handed in plug-in message 4.
struct Started {
    uint32_t count;
    // Where the chunk begins within its range, counted in prefixes: the second chunk of 100000
    // over three workers starts at 33334.
    uint32_t offset;
    uint32_t worker;
    // The thread the start really ran on, to be held against the worker the chunk names.
    int thread;
    bool queued;
};
// Guards g_started, which the child threads append to while the test's thread polls and copies it.
std::mutex g_lock;
std::vector<Started> g_started;
// Atomic since the workers raise it while the test's thread reads it without taking g_lock.
std::atomic<int> g_released{0};

// Stands in for the real start hook: it notes the chunk's values and the current thread, then
// passes the call on, so the daemon behaves as usual. The values are copied because the chunk may
// be released before the test looks at them.
void RecordStart(void* ctx, int queued)
{
    auto* c = static_cast<ov_lisp_remote_ctx*>(ctx);
    {
        // The inner scope drops the lock before the real start runs, so workers do not wait for
        // one another's starts.
        std::lock_guard<std::mutex> hold(g_lock);
        g_started.push_back({c->chunk->count, c->chunk->offset, c->chunk->worker, ov_lisp_thread_index(), queued != 0});
    }
    ov_lisp_remote_range_on_start(ctx, queued);
}

// The real stop runs first and the count follows, so once a test sees the number it waits for,
// that many releases have returned. Stops without the destroy flag are passed on but not counted.
void RecordStop(void* ctx, void* range, uint8_t flags)
{
    ov_lisp_remote_range_on_stop(ctx, range, flags);
    if (flags & OV_LISP_PI_F_DESTROY)
        g_released++;
}

class LocsepdRemoteRange : public Daemon {
protected:
    void TearDown() override
    {
        // Has to come before the base TearDown, because it reaches into the tables' lists and
        // these must still exist. The vector is emptied only afterwards.
        UnlistFakes();
        Daemon::TearDown();
        g_ranges.clear();
        ov_lisp_set_local_range_ops(nullptr);
    }
    // Router 1 with a Tx interface, table 2 over instance 10, an external
    // MS/MR and (with `local`) a local range: what a query start needs.
    void Configure(int children, bool local = true)
    {
        // No lock is needed here: the child threads that append to it are only started further
        // down.
        g_started.clear();
        g_released = 0;
        ov_lisp_plugin_hooks hooks{};
        hooks.remote_start = RecordStart;
        hooks.remote_stop = RecordStop;
        Start(children);
        ov_lisp_set_plugin_hooks(&hooks);
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, OV_LISP_MODE_ITR))));
        ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 11, "lo"))));
        // The link event follows the interface frame it refers to. The one answer expected by then
        // is taken here, so that it is not read as the answer to the table frame.
        NsmLink(11, "lo", 11, false);
        ASSERT_EQ(Answers(1).size(), 1u);
        ASSERT_EQ(Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 10, 10))), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(ExternalMsMr(2)), OV_LISP_RC_DONE);
        // A real local range: the ITR takes the queries' source from it.
        if (local) {
            ASSERT_EQ(Ask(LocalRangeAdd(OV_LISP_LCL_F_ALL_IF_ADDRS, 24, 0x0a000000, 1, 0, 10, 0)), OV_LISP_RC_DONE);
        }
    }
    // Looks up by the instance, 10, and not by the table index, 2, that the frames carry.
    ov_lisp_table* Table() { return static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), 10)); }
    // Walks the table's list for the index and gives nullptr when there is none, which is how the
    // tests see that a delete has taken the range out.
    ov_lisp_remote_range* Range(uint32_t index)
    {
        for (listnode* n = Table()->remote_ranges->head; n; n = n->next)
            if (static_cast<ov_lisp_remote_range*>(n->data)->index == index)
                return static_cast<ov_lisp_remote_range*>(n->data);
        return nullptr;
    }
    // Pumps until at least n starts are recorded and returns a copy taken under the lock. The list
    // grows over the whole test, so after a restart the caller asks for the sum of old and new
    // starts. Callers still check the size, as the wait alone does not prove that the starts came.
    std::vector<Started> WaitStarts(size_t n)
    {
        PumpUntil([&] {
            std::lock_guard<std::mutex> hold(g_lock);
            return g_started.size() >= n;
        });
        std::lock_guard<std::mutex> hold(g_lock);
        return g_started;
    }
    void WaitReleased(int n)
    {
        PumpUntil([&] { return g_released >= n; });
    }
};

struct ChunkRow {
    uint32_t total;
    int children;
    // The expected chunk sizes in order of offset; they add up to total.
    std::vector<uint32_t> counts;
};

TEST_F(LocsepdRemoteRange, ALargeRangeIsCutIntoOneChunkPerChildThread)
{
    // 120000 over three threads is 40000 each. 100000 leaves a remainder of one, which the first
    // chunk takes: 33334, 33333, 33333. 50000 stays in one piece despite three threads, while the
    // 60000 of the restart test below are cut in three, so the size from which a range is cut lies
    // between these two.
    const ChunkRow rows[] = {
        {120000, 3, {40000, 40000, 40000}},
        {100000, 3, {33334, 33333, 33333}},
        {50000, 3, {50000}},
    };
    for (const ChunkRow& row : rows) {
        SCOPED_TRACE(row.total);
        // Each row runs a daemon of its own, ended at the bottom of the loop, so chunk workers and
        // counters start afresh.
        Configure(row.children);
        ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a000000, 32, row.total)), OV_LISP_RC_DONE);
        auto got = WaitStarts(row.counts.size());
        ASSERT_EQ(got.size(), row.counts.size());
        // The workers start in parallel and record in whatever order they get there, so the list
        // is sorted by offset before it is compared with the row.
        std::sort(got.begin(), got.end(), [](const Started& a, const Started& b) { return a.offset < b.offset; });
        uint32_t offset = 0;
        for (size_t i = 0; i < got.size(); i++) {
            EXPECT_EQ(got[i].count, row.counts[i]);
            // The chunks must join without gap or overlap: for 100000 the offsets are 0, 33334 and
            // 66667.
            EXPECT_EQ(got[i].offset, offset);
            // Each chunk runs on the worker it names, the workers in turn.
            EXPECT_EQ(got[i].thread, int(got[i].worker));
            EXPECT_EQ(got[i].worker, uint32_t(i + 1));
            EXPECT_FALSE(got[i].queued);
            offset += got[i].count;
        }
        // The counter holds the range's EIDs once, however many chunks they were cut into, and
        // falls back to zero with the delete.
        EXPECT_EQ(Counter(OV_LISP_ST_EIDS_REQUESTED), row.total);
        // The delete releases every chunk on its worker.
        ASSERT_EQ(Ask(RemoteDelete(2, 4)), OV_LISP_RC_DONE);
        // Releases are counted on the child threads, so the answer to the delete alone does not
        // show that they are done.
        WaitReleased(int(row.counts.size()));
        EXPECT_EQ(g_released, int(row.counts.size()));
        EXPECT_EQ(Counter(OV_LISP_ST_EIDS_REQUESTED), 0u);
        EXPECT_EQ(Range(4), nullptr);
        UnlistFakes();
        End();
        g_ranges.clear();
    }
}

TEST_F(LocsepdRemoteRange, ARangeRestartedGoesBackToItsOwnWorkers)
{
    Configure(3);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a000000, 32, 60000)), OV_LISP_RC_DONE);
    ASSERT_EQ(WaitStarts(3).size(), 3u);
    // Starts the range again without a stop in between, so its chunks already have their queries.
    // The first three starts were waited for above, which makes entries 3 to 5 the ones of this
    // restart.
    ov_lisp_remote_range_query_start(Table(), ov_lisp_router_tx_iface(Router(1)), Range(4));
    auto got = WaitStarts(6);
    ASSERT_EQ(got.size(), 6u);
    for (size_t i = 3; i < 6; i++) {
        // The first start of a chunk reports queued as false, as the test above checks; a repeated
        // one reports it as true.
        EXPECT_TRUE(got[i].queued);
        EXPECT_EQ(got[i].thread, int(got[i].worker));
    }
}

// A range whose queries were stopped (its local range or MS/MR went) keeps
// its chunks' queries on their workers: its delete still releases each
// chunk there, not on thread 0 under the worker.
TEST_F(LocsepdRemoteRange, AStoppedRangeIsStillReleasedOnItsWorkers)
{
    Configure(3);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a000000, 32, 120000)), OV_LISP_RC_DONE);
    ASSERT_EQ(WaitStarts(3).size(), 3u);
    ov_lisp_remote_range_query_stop(Table(), nullptr, Range(4), 0, 0);
    ASSERT_EQ(Ask(RemoteDelete(2, 4)), OV_LISP_RC_DONE);
    WaitReleased(3);
    // Stop and delete together give one release per chunk, as only calls with the destroy flag are
    // counted.
    EXPECT_EQ(g_released, 3);
    EXPECT_EQ(Range(4), nullptr);
}

struct ClampRow {
    uint32_t addr;
    uint8_t len;
    uint32_t count;
    // The count the range should hold afterwards; where it equals count, nothing was clamped.
    uint32_t kept;
};

TEST_F(LocsepdRemoteRange, ACountPastTheAddressSpaceIsClamped)
{
    const ClampRow rows[] = {{0xfffffe00, 24, 5, 2}, {0x0a000000, 24, 300, 300}};
    // Without child threads the work is done on the test's own thread, so the results can be
    // checked as soon as the answer is in.
    Configure(0);
    uint32_t index = 1;
    for (const ClampRow& row : rows) {
        g_logs.clear();
        ASSERT_EQ(Ask(RemoteAdd(2, index, row.addr, row.len, row.count)), OV_LISP_RC_DONE);
        ASSERT_NE(Range(index), nullptr);
        EXPECT_EQ(Range(index)->total, row.kept);
        // Compares two truths: the message must be there for the clamped row and absent for the
        // other. This needs the logs cleared for each row.
        EXPECT_EQ(Logged("Remote range count exceeds max count value 2, resetting range count to 2\n"),
                  row.kept != row.count);
        index++;
    }
    // The counter adds up what was kept, 2 + 300, and not the 305 asked for.
    EXPECT_EQ(Counter(OV_LISP_ST_EIDS_REQUESTED), 302u);
}

// Past the address-space clamp (a /32 or an IPv6 prefix) one range is cut
// to a million EIDs: its two bitmaps would otherwise take up to 512 MB each.
TEST_F(LocsepdRemoteRange, AHugeCountIsCutToTheRangeLimit)
{
    // The limit is 1 << 20, or 1048576, and is itself allowed: the last row asks for exactly that
    // many and must pass uncut and without the message.
    const struct {
        uint8_t flags, len;
        uint32_t count, kept;
    } rows[] = {
        {0, 32, 0xffffffffu, 1u << 20},
        {OV_LISP_RMT_F_IPV6, 64, 0x80000000u, 1u << 20},
        {OV_LISP_RMT_F_IPV6, 64, 1u << 20, 1u << 20},
    };
    Configure(0);
    uint32_t index = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(index);
        g_logs.clear();
        ASSERT_EQ(Ask(RemoteAdd(2, index, 0x20010db8, row.len, row.count, row.flags)), OV_LISP_RC_DONE);
        ASSERT_NE(Range(index), nullptr);
        EXPECT_EQ(Range(index)->total, row.kept);
        bool cut = row.kept != row.count;
        bool at_two = false;
        // Looks through all the lines, since others are logged beside this one, and wants the
        // number 2 and the text on the same entry. The text names the count asked for, not the one
        // kept.
        for (auto& l : g_logs)
            at_two |= l.first == 2 && l.second.find("Remote range count " + std::to_string(row.count) +
                                                    " exceeds the limit of 1048576 EIDs") != std::string::npos;
        EXPECT_EQ(at_two, cut);
        index++;
    }
}

TEST_F(LocsepdRemoteRange, TheAddLogsItsSettingsAndKeepSendingWithIntervalZeroRunsWithFive)
{
    Configure(0);
    // The last argument is the query interval of zero that the range must replace, since it is
    // told to keep sending until resolved.
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a010000, 24, 16, OV_LISP_RMT_F_MAP_REPLY | OV_LISP_RMT_F_UNTIL_RESOLVED, 0)),
              OV_LISP_RC_DONE);
    // The settings are logged as received, hence interval 0 here, while the stored range below
    // already holds 5.
    EXPECT_TRUE(Logged("Adding Remote Range: Router Index 1, Table Index 2, Range Index 4, Family IPv4, Map Reply "
                       "Enabled,\n                     Keep Sending Until Resolved Enabled, Prefix Len 24, address "
                       "10.1.0.0\n                     Count 16, Map Resolve Interval 10, Query Unless Resolved "
                       "Interval 0\n"));
    EXPECT_TRUE(Logged("Keep querying unless resolved interval is set to zero, reinitializing to 5\n"));
    ASSERT_NE(Range(4), nullptr);
    EXPECT_EQ(Range(4)->query_interval, 5u);
    // Compared for equality, so that a flag too many, such as the resolved one, would fail as
    // well.
    EXPECT_EQ(Range(4)->flags, OV_LISP_RR_F_MAP_REPLY | OV_LISP_RR_F_UNTIL_RESOLVED);
    // Started on this thread: the ITR holds its query record.
    EXPECT_NE(Range(4)->query, nullptr);
}

TEST_F(LocsepdRemoteRange, WithoutALocalRangeTheRangeWaits)
{
    Configure(0, false);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a010000, 24, 16)), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("No Local Range is available on Router Index 1, Table Index 2\n"));
    // The add is still answered as done and the range is kept; only its query is not started.
    EXPECT_EQ(Range(4)->query, nullptr);
}

TEST_F(LocsepdRemoteRange, UnknownRoutersTablesAndRangesAnswerAsListed)
{
    Configure(0);
    Bytes bad = RemoteAdd(2, 4, 0x0a010000, 24, 16);
    // The payload begins 12 bytes into the frame, so a payload offset needs that much added to
    // reach its field.
    Put32(bad, 12 + OV_LISP_RMT_ROUTER, 9);
    EXPECT_EQ(Ask(bad), OV_LISP_RC_UNKNOWN_ROUTER);
    // An unknown table is answered with the code for an existing entry, so the log line is what
    // tells the two cases apart.
    EXPECT_EQ(Ask(RemoteAdd(8, 4, 0x0a010000, 24, 16)), OV_LISP_RC_EXISTS);
    EXPECT_TRUE(Logged("Adding Remote Range event for unknown Table Index 8\n"));
    // Over the message a delete of an unknown range counts as done; the direct call on the next
    // line shows the 25 that the answer does not pass on.
    EXPECT_EQ(Ask(RemoteDelete(2, 77)), OV_LISP_RC_DONE);
    EXPECT_EQ(ov_lisp_remote_range_delete(Router(1), Table(), 77), 25);
    // Drops the last byte and lowers both stated lengths to match, so the frame agrees with itself
    // and the refusal comes from the payload being too short. Byte 3 counts the frame without its
    // first four bytes.
    Bytes shorter = RemoteAdd(2, 4, 0x0a010000, 24, 16);
    shorter.resize(shorter.size() - 1);
    shorter[11] = uint8_t(OV_LISP_RMT_ENABLE_STATED - 1);
    shorter[3] = uint8_t(shorter.size() - 4);
    EXPECT_EQ(Ask(shorter), OV_LISP_RC_SHORT);
}

TEST_F(LocsepdRemoteRange, AShorterReplyResolvesAndCachesTheWholeRangeAtOnce)
{
    Configure(0);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a000500, 24, 10)), OV_LISP_RC_DONE);
    Locators locs{0xc6336401};
    prefix from = HostV4(0xc0000209, 32);
    ov_lisp_record_data rec{};
    rec.ttl = 10;
    EXPECT_EQ(ov_lisp_remote_range_mark_resolved(Router(1), 10, Ptr(HostV4(0x0a000000, 16)), nullptr, locs.held, &from,
                                                 &rec),
              10u);
    ov_lisp_remote_range* rr = Range(4);
    EXPECT_EQ(rr->resolved_count, 10u);
    EXPECT_TRUE(rr->flags & OV_LISP_RR_F_RESOLVED);
    for (uint32_t i = 0; i < 10; i++) {
        EXPECT_TRUE(ov_lisp_bitmap_test(rr->resolved, i));
        // Shifting by 8 steps through /24 prefixes: i = 3 gives 10.0.8.0.
        EXPECT_NE(ov_lisp_map_cache_lookup(Router(1), Table(), Ptr(HostV4(0x0a000500 + (i << 8), 24))), nullptr) << i;
    }
    // Resolved already: nothing new.
    EXPECT_EQ(ov_lisp_remote_range_mark_resolved(Router(1), 10, Ptr(HostV4(0x0a000000, 16)), nullptr, locs.held, &from,
                                                 &rec),
              0u);
    // A negative answer over it takes every prefix's resolution back.
    Locators none{};
    EXPECT_EQ(ov_lisp_remote_range_mark_unresolved(Router(1), 10, Ptr(HostV4(0x0a000000, 16)), nullptr, none.held,
                                                   &from, &rec),
              10u);
    EXPECT_EQ(rr->resolved_count, 0u);
    EXPECT_FALSE(ov_lisp_bitmap_test(rr->resolved, 3));
    // Taking back the resolution clears the resolved bits but not the answered ones, since a
    // negative reply is an answer too.
    EXPECT_TRUE(ov_lisp_bitmap_test(rr->answered, 3));
}

TEST_F(LocsepdRemoteRange, PrefixRepliesSetTheirBitsUntilTheRangeIsResolved)
{
    Configure(0);
    ASSERT_EQ(Ask(RemoteAdd(2, 4, 0x0a010000, 24, 3)), OV_LISP_RC_DONE);
    Locators locs{0xc6336401};
    prefix from = HostV4(0xc0000209, 32);
    ov_lisp_record_data rec{};
    ov_lisp_remote_range* rr = Range(4);
    struct Step {
        uint32_t eid;
        uint32_t fresh;
        bool resolved;
    } steps[] = {{0x0a010100, 1, false}, {0x0a010100, 0, false}, {0x0a020000, 0, false},
                 {0x0a010000, 1, false}, {0x0a010200, 1, true}};
    for (const Step& s : steps) {
        EXPECT_EQ(ov_lisp_remote_range_mark_resolved(Router(1), 10, Ptr(HostV4(s.eid, 24)), Table(), locs.held, &from,
                                                     &rec),
                  s.fresh)
            << std::hex << s.eid;
        EXPECT_EQ((rr->flags & OV_LISP_RR_F_RESOLVED) != 0, s.resolved) << std::hex << s.eid;
    }
    EXPECT_EQ(rr->resolved_count, 3u);
    // Takes back the middle prefix alone: bit 1 is cleared while its neighbour, bit 2, stays set.
    EXPECT_EQ(ov_lisp_remote_range_mark_unresolved(Router(1), 10, Ptr(HostV4(0x0a010100, 24)), Table(), locs.held,
                                                   &from, &rec),
              1u);
    EXPECT_FALSE(ov_lisp_bitmap_test(rr->resolved, 1));
    EXPECT_TRUE(ov_lisp_bitmap_test(rr->resolved, 2));
    // An unknown instance has no table.
    EXPECT_EQ(ov_lisp_remote_range_mark_resolved(Router(1), 99, Ptr(HostV4(0x0a010100, 24)), nullptr, locs.held,
                                                 &from, &rec),
              0u);
}

} // namespace
