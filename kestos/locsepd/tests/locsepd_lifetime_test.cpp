// Object lifetimes under child threads: a LISP site built from the
// library's golden frames, each kind of object disabled (and the port
// cleared) while its workers still run the site's queries and
// registrations, nothing read after it was freed (ASan) and everything
// freed in the end (LeakSanitizer).
#include "locsepd_site_lab.h"
#include "locsepd_test_support.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <net/if.h>
#include <set>
#include <thread>
#include <tuple>

#include "eFakeDaemon.h"
#include "testsupport/sourceTree.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "ov_lisp_local_range.h"
#include "ov_lisp_remote_range.h"
#include "ov_lisp_table.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_packet.h"
#include "ov_lisp_ms.h"
#include "ov_lisp_port.h"

namespace {

using namespace locsepd_test;

std::atomic<int> g_sends{0};
int DropSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int, int)
{
    g_sends++;
    return int(length);
}

// A golden frame of the library, for the daemon's one port (the library
// wrote it for port 1 of a card).
Bytes Gold(const char* file)
{
    Bytes f = EmProto_Sim::EFakeDaemon::ReadByteFile(testsupport::SourcePath(PROTOEMU_LISP_TEST_DATA "/") + file);
    if (f.size() > 1)
        f[1] = 0;
    return f;
}

// A golden frame with one payload word replaced.
Bytes Gold(const char* file, size_t at, uint32_t value)
{
    Bytes f = Gold(file);
    Put32(f, OV_MSG_OFF_PAYLOAD + at, value);
    return f;
}

// What a site's passes have to do: the remote range's prefixes (/32s
// with `hosts`), the local range's (0: the golden range's 100), the
// port's burst parameters (300 Map-Requests and 100 Map-Registers a
// refill, a refill every second or every `refill_ms`), whether the
// interface has an address and so a socket, and the port's trace level.
struct Load {
    uint32_t remote = 5;
    bool hosts = false;
    uint32_t local = 0;
    bool burst = false;
    uint32_t refill_ms = 0;
    bool socket = false;
    uint32_t trace = 7;
    // A second external map server of the table (198.51.100.10, index
    // 2), enabled right after the golden one.
    bool second_ms_mr = false;
    // The remote range's Map-Requests carry the local range's record.
    bool map_reply = false;
};

// The enable of an external map server of the table like the golden one
// but for its index and address.
Bytes MsMrEnable(uint32_t index, uint32_t address)
{
    Bytes f = Gold("msmr_enable.hex", OV_LISP_MSMR_INDEX, index);
    Put32(f, OV_MSG_OFF_PAYLOAD + OV_LISP_MSMR_ADDR, address);
    return f;
}
// The second map server's enable.
Bytes SecondMsMr() { return MsMrEnable(2, 0xc633640a); }

// A worker held at one point of its registrations until the test, or
// what thread 0 does of a frame it handles, lets it go; or, once the test
// has set one, until a deadline: thread 0 may be waiting for that worker,
// and what should have let it go never comes.
struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool armed = false, held = false, go = false;
    bool expired = false; // went on at the deadline
    std::chrono::steady_clock::time_point until{}; // none while zero
    uint32_t instance = 0; // of what the worker was held in
};
Hold g_hold;
void HoldArm()
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    g_hold.armed = true;
    g_hold.held = g_hold.go = g_hold.expired = false;
    g_hold.until = {};
}
// The held worker goes on `limit` from now at the latest.
void HoldAtMost(std::chrono::seconds limit)
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    g_hold.until = std::chrono::steady_clock::now() + limit;
    g_hold.changed.notify_all();
}
// The first worker to come here while armed waits.
void HoldHere(uint32_t instance)
{
    std::unique_lock<std::mutex> l(g_hold.lock);
    if (!g_hold.armed)
        return;
    g_hold.armed = false;
    g_hold.held = true;
    g_hold.instance = instance;
    while (!g_hold.go) {
        if (g_hold.until == std::chrono::steady_clock::time_point{}) {
            g_hold.changed.wait(l);
        } else if (g_hold.changed.wait_until(l, g_hold.until) == std::cv_status::timeout) {
            g_hold.expired = !g_hold.go;
            break;
        }
    }
}
bool HoldExpired()
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    return g_hold.expired;
}
void LetGo()
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    g_hold.armed = false;
    g_hold.go = true;
    g_hold.changed.notify_all();
}
bool Holding()
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    return g_hold.held;
}
uint32_t HeldInstance()
{
    std::lock_guard<std::mutex> l(g_hold.lock);
    return g_hold.instance;
}

class LocsepdLifetime : public Daemon {
protected:
    void SetUp() override
    {
        Daemon::SetUp();
        g_sends = 0;
        ov_lisp_engine_set_sender(DropSend);
    }
    void TearDown() override
    {
        // A row that failed holding a worker lets it end.
        LetGo();
        Daemon::TearDown();
        ov_lisp_engine_set_sender(nullptr);
        // A row that failed on a manual clock left it in place.
        ov_time_set_source(nullptr);
        // The workers have ended: nothing allocates meanwhile.
        pal_mem_set_system_allocator(nullptr, nullptr);
    }
    void Port() { ov_port_set(0); }
    // Router 1 of `mode` (the golden router's other settings) with its Tx
    // interface "eth1" reported up by NSM (no address: no socket; with
    // one, the interface is "lo" with an address of the loopback net), EID
    // table 1 over instances 100 and 101, the external map resolver, the
    // local range with its locator, an accept prefix, a site EID range and
    // the remote range queried every second.
    void Site(int children, uint8_t mode = OV_LISP_MODE_XTR, const Load& load = {})
    {
        Start(children);
        if (started_hook)
            started_hook();
        if (load.burst)
            Send(load.refill_ms ? Gold("port_params.hex", OV_LISP_PORT_INTERVAL, load.refill_ms)
                                : Gold("port_params.hex"));
        Bytes router = Gold("router_enable.hex");
        router[OV_MSG_OFF_PAYLOAD + OV_LISP_RTR_FLAGS] = uint8_t(OV_LISP_RTR_STANDALONE | mode);
        ASSERT_TRUE(Silent(router));
        Port();
        ASSERT_NE(ov_port_ctx_current(), nullptr);
        __atomic_store_n(&ov_port_ctx_current()->trace_level, load.trace, __ATOMIC_RELAXED);
        // Held until NSM reports the interface, then answered.
        const std::string name = load.socket ? "lo" : "eth1";
        Bytes iface = Gold("interface_enable.hex");
        std::fill_n(iface.begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_IF_NAME, 4, 0);
        std::copy(name.begin(), name.end(), iface.begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_IF_NAME);
        ASSERT_TRUE(Silent(iface));
        NsmLink(1, name, load.socket ? if_nametoindex("lo") : 1, true);
        auto held = Answers(1);
        ASSERT_EQ(held.size(), 1u);
        ASSERT_EQ(held[0][OV_MSG_OFF_RC], OV_LISP_RC_DONE);
        ASSERT_NE(ov_lisp_router_tx_iface(Router(1)), nullptr);
        if (load.socket) {
            NsmAddr(NSM_MSG_ADDR_ADD, 1, name, "127.79.0.2", 32);
            ASSERT_EQ(ov_lisp_router_tx_iface(Router(1))->reads->count, 1u) << "no socket";
        }
        ASSERT_EQ(Ask(Gold("table_enable.hex", OV_LISP_TBL_IID_END, 101)), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(Gold("msmr_enable.hex")), OV_LISP_RC_DONE);
        if (load.second_ms_mr) {
            ASSERT_EQ(Ask(SecondMsMr()), OV_LISP_RC_DONE);
        }
        ASSERT_EQ(Ask(load.local ? Gold("local_enable.hex", OV_LISP_LCL_COUNT, load.local) : Gold("local_enable.hex")),
                  OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(Gold("locator_enable.hex")), OV_LISP_RC_DONE);
        ASSERT_EQ(Ask(Gold("accept_enable.hex")), OV_LISP_RC_DONE);
        Send(Gold("site_enable.hex"));
        Bytes remote = Gold("remote_enable.hex", OV_LISP_RMT_COUNT, load.remote);
        Put32(remote, OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_RESOLVE, 1);
        if (load.hosts)
            remote[OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_PLEN] = 32;
        if (load.map_reply)
            remote[OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_FLAGS] |= OV_LISP_RMT_F_MAP_REPLY;
        ASSERT_EQ(Ask(remote), OV_LISP_RC_DONE);
        Port();
    }
    // Runs once the daemon has started, before the site's frames.
    std::function<void()> started_hook;
    // The control frame that clears the port, echoed when done.
    void ClearPort()
    {
        ASSERT_EQ(Ask({OV_APP_CONTROL, 0, 0, 8, 0, 9, kOV_MSG_GLOBAL_CLEAR_FINAL, 0, 0, 0, 0, 0}), 0);
        Port();
    }
    // Thread 0's records of the site still allocated, by type name (what
    // the workers allocate and free is counted per thread; LeakSanitizer
    // sees the rest when the daemon has ended).
    std::string SiteRecordsLeft()
    {
        std::string left;
        for (int type : {MTYPE_OV_LISP_ROUTER, MTYPE_OV_LISP_TABLE, MTYPE_OV_LISP_MS_MR, MTYPE_OV_LISP_MS_RECORD,
                         MTYPE_OV_LISP_GLOBAL_TABLE, MTYPE_OV_LISP_DB, MTYPE_OV_LISP_SITE_EID_RANGE})
            if (Live(type))
                left += std::to_string(type) + ": " + std::to_string(Live(type)) + "; ";
        return left;
    }
    void Restart()
    {
        End();
        close(peer);
        peer = -1;
        m_all.clear();
        m_stream.clear();
        m_taken = 0;
        g_sends = 0;
    }
    // The frames that came since the last call, forgotten once returned
    // (a replay of thousands of frames is answered thousands of times).
    // What the channel holds now, without waiting for it to stay quiet: a
    // caller either only reads the answers away or pumps until the one it
    // looks for has come.
    std::vector<Bytes> Fresh()
    {
        std::vector<Bytes> got = Answers(0, 0);
        m_all.clear();
        m_taken = 0;
        return got;
    }
    uint32_t Live(int mtype) { return pal_mem_count(pal_mem_ctx_get(), mtype); }
    // The workers holding a pass parked for the port's credit of `row`.
    int WorkersParked(int row)
    {
        int n = 0;
        for (int t = 1; t <= ov_lib->thread_count; t++) {
            ov_rate_parking* park = &ov_lib->threads[t].ports[0]->parks[row];
            pthread_mutex_lock(&park->mutex);
            n += park->tasks.count > 0;
            pthread_mutex_unlock(&park->mutex);
        }
        return n;
    }
    // The port's credit of `row` left until its next refill.
    uint32_t Credit(int row)
    {
        ov_rate_row& r = ov_port_ctx_current()->rate_rows[row];
        pthread_mutex_lock(&r.mutex);
        uint32_t left = r.available[0];
        pthread_mutex_unlock(&r.mutex);
        return left;
    }
    // The registration passes of the site's local range running in
    // either instance of its table (thread 0's, without child threads).
    size_t RegistrationsRunning()
    {
        ov_lisp_router* r = Router(1);
        size_t n = 0;
        for (uint32_t instance : {100u, 101u}) {
            auto* t = r ? static_cast<ov_lisp_table*>(ov_lisp_router_table_find(r, instance)) : nullptr;
            ov_lisp_local_range* lr = t ? ov_lisp_table_local_range(t, 1) : nullptr;
            n += lr && lr->wait_list ? lr->wait_list->count : 0;
        }
        return n;
    }
    // The refills of the port's credit of `row` so far.
    uint32_t Refills(int row)
    {
        ov_rate_row& r = ov_port_ctx_current()->rate_rows[row];
        pthread_mutex_lock(&r.mutex);
        uint32_t g = r.generation;
        pthread_mutex_unlock(&r.mutex);
        return g;
    }
};

// Each kind of object disabled under three child threads while its site
// runs, then the port cleared: nothing is read after it was freed, and
// every record of the site goes.
TEST_F(LocsepdLifetime, EachKindOfObjectDisabledUnderChildThreadsGoesInTheOrderItsPartsDependOn)
{
    const char* const frames[] = {
        "router_disable.hex", "table_disable.hex",   "interface_disable.hex", "local_disable.hex",
        "remote_disable.hex", "locator_disable.hex", "msmr_disable.hex",      "accept_disable.hex",
        "site_disable.hex",   nullptr, // the port clear alone
    };
    for (const char* frame : frames) {
        SCOPED_TRACE(frame ? frame : "port clear");
        Site(3);
        // The site's queries and registrations run on the workers.
        ASSERT_TRUE(PumpUntil([] { return g_sends > 0; }));
        if (frame) {
            ASSERT_EQ(Ask(Gold(frame)), OV_LISP_RC_DONE);
        }
        ClearPort();
        EXPECT_TRUE(PumpUntil([&] { return SiteRecordsLeft().empty(); })) << SiteRecordsLeft();
        Restart();
    }
}

}  // namespace

namespace {

// The daemon stopped right after a router, a table or an interface was
// deleted, before thread 0 served what its workers answered: the release
// records still queued to any thread go with the daemon, and with them
// the records they hold (LeakSanitizer).
TEST_F(LocsepdLifetime, TheDaemonStoppedRightAfterADeleteReleasesWhatWasStillQueued)
{
    const std::function<void()> deletes[] = {
        [] { ov_lisp_router_delete(1); },
        [] { ov_lisp_table_delete(1, 1); },
        [] { ov_lisp_iface_delete(1, 1); },
    };
    for (const auto& remove : deletes) {
        Site(3);
        ASSERT_TRUE(PumpUntil([] { return g_sends > 0; }));
        Port();
        remove();
        Restart();
    }
}

// Requests and registrations pending in every worker (a remote range of
// a million EIDs and a local range of 200,000, three chunks each, their
// passes parked for the port's burst credit: minutes and seconds of work
// at 300 Map-Requests and 100 Map-Registers a refill) when an object they
// name goes, under each router mode: an object's release waits until
// every pass that names it has let go, so nothing reads it after it was
// freed (ASan), no pass sends through an interface after its record went,
// and the site is freed whole in the end. An interface goes with its
// router's queries in every mode: a remote range queries through the
// router's Tx interface whatever the mode.
TEST_F(LocsepdLifetime, PassesPendingInTheWorkersLetGoOfWhatGoesInEveryRouterMode)
{
    struct Row {
        uint8_t mode;
        const char* frame; // null: the port cleared
        bool socket;
    };
    std::vector<Row> rows;
    for (uint8_t mode : {OV_LISP_MODE_MS_MR, OV_LISP_MODE_ETR, OV_LISP_MODE_XTR, OV_LISP_MODE_ITR}) {
        rows.push_back({mode, "interface_disable.hex", false});
        rows.push_back({mode, "interface_disable.hex", true});
        for (const char* frame : {"router_disable.hex", "table_disable.hex", static_cast<const char*>(nullptr)})
            rows.push_back({mode, frame, false});
    }
    // What the views copy for the workers, under both kinds of pass.
    for (const char* frame : {"remote_disable.hex", "local_disable.hex", "locator_disable.hex", "msmr_disable.hex"})
        rows.push_back({OV_LISP_MODE_XTR, frame, false});
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ov_lisp_mode_name(row.mode)) + ": " + (row.frame ? row.frame : "port clear") +
                     (row.socket ? " (with a socket)" : ""));
        Load load;
        load.remote = 1000000;
        load.hosts = true;
        load.local = 200000;
        load.burst = true;
        load.refill_ms = 50;
        load.socket = row.socket;
        // Errors only: each request would log a line.
        load.trace = 2;
        Site(3, row.mode, load);
        const bool registers = row.mode == OV_LISP_MODE_ETR || row.mode == OV_LISP_MODE_XTR;
        ASSERT_TRUE(PumpUntil([&] {
            return WorkersParked(OV_LISP_RATE_V4_REQUEST) == 3 &&
                   (!registers || WorkersParked(OV_LISP_RATE_V4_REGISTER) == 3);
        })) << WorkersParked(OV_LISP_RATE_V4_REQUEST) << " workers with requests parked, "
            << WorkersParked(OV_LISP_RATE_V4_REGISTER) << " with registrations";
        const uint32_t ifaces = Live(MTYPE_OV_LISP_IFACE), records = Live(MTYPE_OV_LISP);
        if (row.frame)
            ASSERT_EQ(Ask(Gold(row.frame)), OV_LISP_RC_DONE);
        else
            ClearPort();
        // Every release the frame posted has come back from the workers.
        ASSERT_TRUE(PumpUntil([&] { return Live(MTYPE_OV_LISP) <= records; }));
        const int sent = g_sends;
        const uint32_t at = Refills(OV_LISP_RATE_V4_REQUEST);
        // Two refills later every pass still parked has run.
        ASSERT_TRUE(PumpUntil([&] { return Refills(OV_LISP_RATE_V4_REQUEST) - at >= 2; }));
        if (row.frame && std::string(row.frame) == "interface_disable.hex") {
            EXPECT_LT(Live(MTYPE_OV_LISP_IFACE), ifaces);
            EXPECT_EQ(g_sends, sent);
        }
        ClearPort();
        EXPECT_TRUE(PumpUntil([&] { return SiteRecordsLeft().empty(); })) << SiteRecordsLeft();
        Restart();
    }
}

// The typed allocator failing thread 0's copies of a table for the
// workers (the views a chunk's start and locator changes carry) and
// nothing else, and thread 0's out-of-memory handler giving such an
// allocation up (the daemon's own ends the daemon).
std::atomic<bool> g_fail_views{false};
pthread_t g_thread0;
void* FailViews(size_t size)
{
    if (g_fail_views && size == sizeof(ov_lisp_engine_view) && pthread_equal(pthread_self(), g_thread0))
        return nullptr;
    return malloc(size);
}
int GiveUp(int, int, void*, int, void*, size_t, size_t) { return 1; }
std::atomic<int> g_view_requests{0}, g_view_registers{0};
int CountSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int, int counter)
{
    g_view_requests += counter == OV_LISP_ST_ENCAP_MAP_REQ_TX || counter == OV_LISP_ST_MAP_REQ_TX;
    g_view_registers += counter == OV_LISP_ST_MAP_REGISTER_TX;
    return int(length);
}

// A worker's passes read their table only through the copy thread 0
// posts with the chunk: the table's lists are thread 0's, which it
// changes and frees under running passes. A chunk whose copy could not be
// made sends nothing and says so; a later start (its MS/MR up again)
// brings a copy, and its queries and registrations run.
TEST_F(LocsepdLifetime, AChunkWhoseCopyOfTheTableCouldNotBeMadeRunsNoPass)
{
    g_thread0 = pthread_self();
    pal_mem_set_system_allocator(FailViews, nullptr);
    ov_lisp_engine_set_sender(CountSend);
    g_view_requests = g_view_registers = 0;
    g_fail_views = true;
    started_hook = [] { ASSERT_EQ(pal_mem_handler_set(PAL_MEM_HANDLER_OOM, GiveUp), 0); };
    Site(3);
    const char* const skipped[] = {"LISP Map Request send failed: no copy of the table",
                                   "LISP Map Register send failed: no copy of the table"};
    EXPECT_TRUE(PumpUntil([&] { return Logged(skipped[0]) && Logged(skipped[1]); }))
        << "a worker without its copy said nothing";
    EXPECT_EQ(g_view_requests, 0) << "a worker's query read thread 0's table";
    EXPECT_EQ(g_view_registers, 0) << "a worker's registration read thread 0's table";
    g_fail_views = false;
    ASSERT_EQ(Ask(Gold("msmr_disable.hex")), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(Gold("msmr_enable.hex")), OV_LISP_RC_DONE);
    EXPECT_TRUE(PumpUntil([] { return g_view_requests > 0 && g_view_registers > 0; }))
        << g_view_requests << " Map-Requests, " << g_view_registers << " Map-Registers";
    ClearPort();
    EXPECT_TRUE(PumpUntil([&] { return SiteRecordsLeft().empty(); })) << SiteRecordsLeft();
    End();
    pal_mem_set_system_allocator(nullptr, nullptr);
}

// The records of every Map-Register sent, read back as a map server
// reads them (RFC 9301 5.6: they follow the Authentication Data, whose
// length stands in the two bytes before it), in the order the daemon
// sent them: those of TTL 0, a withdrawal's, each with its EID and the
// Map-Register's destination; those of a TTL above 0 counted by
// destination, and kept when they register an EID again with a map
// server it was withdrawn from, which then keeps it until its TTL runs
// out (RFC 9301 8.2).
struct SentEid {
    uint8_t family;
    uint32_t instance;
    uint32_t address; // IPv4, host order
    uint8_t length;
    bool operator<(const SentEid& o) const
    {
        return std::tie(family, instance, address, length) < std::tie(o.family, o.instance, o.address, o.length);
    }
};
struct SentRegisters {
    std::vector<SentEid> withdrawn;
    int withdrawals = 0; // Map-Registers of TTL 0
    size_t registered = 0; // records of a TTL above 0
    int mixed = 0; // Map-Registers with records of both
    int unreadable = 0;
    std::set<uint32_t> withdrawn_to; // destinations of the TTL-0 ones
    std::map<uint32_t, size_t> registered_to; // records of a TTL above 0 by destination
    std::set<std::pair<SentEid, uint32_t>> gone; // withdrawn, with the map server
    std::vector<SentEid> back; // registered again with it after that
    std::map<uint32_t, size_t> requested_to; // Map-Requests by destination
    // Map-Requests by what they ask with (RequestText), while
    // g_read_requests is set.
    std::map<std::string, size_t> requested_with;
};
// The workers send while thread 0 withdraws.
std::mutex g_sent_lock;
SentRegisters g_sent;
// The golden local range's first EID (the range's EIDs keep the host
// bits of its start).
constexpr uint32_t kFirstEid = 0x01010101;
// Where the sender holds a worker (HoldArm): at its first Map-Register of
// a TTL above 0 that begins with the range's first EID, a pass's first
// packet (of the table that thread 0 walks first, whose first chunk its
// worker starts first).
std::atomic<bool> g_hold_send{false};
std::string Dotted(const uint8_t* a)
{
    char t[INET_ADDRSTRLEN];
    return inet_ntop(AF_INET, a, t, sizeof t) ? t : "?";
}

// What a Map-Request asks with: its IPv4 ITR-RLOCs and the EID and
// locators of the record it carries, as "ITR-RLOCs a b, record e: l m";
// "unreadable" for one that does not decode.
std::string RequestText(const uint8_t* p, uint32_t length)
{
    ov_lisp_map_request_msg req;
    if (ov_lisp_map_request_msg_init(&req) != 0)
        return "unreadable";
    std::string text = "unreadable";
    if (ov_lisp_map_request_decode(length, p, &req) == 1) {
        text = "ITR-RLOCs";
        for (listnode* n = req.itr_rlocs4->head; n; n = n->next)
            text += " " + Dotted(static_cast<ov_lisp_rloc_prefix*>(n->data)->addr.u.val);
        if (const ov_lisp_record* rec = req.reply_record) {
            // The record's addresses as the decoder keeps them, host order.
            const auto dotted = [](uint32_t host) {
                const uint32_t wire = htonl(host);
                return Dotted(reinterpret_cast<const uint8_t*>(&wire));
            };
            text += ", record " + dotted(rec->eid.u.prefix4.s_addr) + ":";
            for (listnode* n = rec->locators ? rec->locators->head : nullptr; n; n = n->next)
                text += " " + dotted(static_cast<ov_lisp_locator*>(n->data)->addr.u.prefix4.s_addr);
        }
    }
    ov_lisp_map_request_msg_clear(&req);
    return text;
}

// Set while no worker runs, by the tests that read what Map-Requests ask
// with: decoding each costs the thread that sends it, thread 0 without
// child threads, whose answers the other tests wait for.
std::atomic<bool> g_read_requests{false};

int ReadRegisters(ov_lisp_interface*, stream* s, uint32_t length, uint16_t, const prefix* dst, int, int counter)
{
    if (counter == OV_LISP_ST_ENCAP_MAP_REQ_TX || counter == OV_LISP_ST_MAP_REQ_TX) {
        std::string with;
        if (g_read_requests) {
            uint8_t family = 0;
            uint32_t at = 0;
            if (counter == OV_LISP_ST_ENCAP_MAP_REQ_TX &&
                ov_lisp_ecm_check(s->data, length, &family, &at) != OV_LISP_ECM_OK)
                at = length;
            with = RequestText(s->data + at, length - at);
        }
        std::lock_guard<std::mutex> hold(g_sent_lock);
        g_sent.requested_to[ntohl(dst->u.prefix4.s_addr)]++;
        if (g_read_requests)
            g_sent.requested_with[with]++;
        return int(length);
    }
    if (counter != OV_LISP_ST_MAP_REGISTER_TX)
        return int(length);
    const uint8_t* p = s->data;
    std::vector<std::pair<SentEid, uint32_t>> records; // with their TTL
    bool whole = length >= OV_LISP_AUTH_OFFSET && p[0] >> 4 == OV_LISP_PKT_MAP_REGISTER;
    uint32_t at = whole ? OV_LISP_AUTH_OFFSET + (p[OV_LISP_AUTH_OFFSET - 2] << 8 | p[OV_LISP_AUTH_OFFSET - 1]) : 0;
    for (int i = 0; whole && i < p[3]; i++) {
        ov_lisp_record rec;
        list locators;
        ov_lisp_held_locators room;
        ov_lisp_record_init(&rec, &locators);
        const int n = at < length ? ov_lisp_mapping_record_decode_held(p + at, length - at, &rec, &room) : -1;
        if (n > 0)
            records.push_back({{rec.eid.family, rec.instance, rec.eid.u.prefix4.s_addr, rec.mask_len}, rec.ttl});
        ov_lisp_record_clear(&rec);
        whole = n > 0;
        at += whole ? uint32_t(n) : 0;
    }
    // Held before it counts as sent.
    if (g_hold_send && ov_lisp_thread_index() > 0 && !records.empty() && records[0].second != 0 &&
        records[0].first.family == AF_INET && records[0].first.address == kFirstEid && records[0].first.length == 24)
        HoldHere(records[0].first.instance);
    std::lock_guard<std::mutex> hold(g_sent_lock);
    if (!whole || at != length) {
        g_sent.unreadable++;
        return int(length);
    }
    const uint32_t to = ntohl(dst->u.prefix4.s_addr);
    const size_t zero =
        size_t(std::count_if(records.begin(), records.end(), [](const auto& r) { return r.second == 0; }));
    g_sent.mixed += zero && zero < records.size();
    g_sent.registered += records.size() - zero;
    g_sent.registered_to[to] += records.size() - zero;
    for (const auto& r : records)
        if (r.second == 0)
            g_sent.gone.insert({r.first, to});
        else if (!g_sent.gone.empty() && g_sent.gone.count({r.first, to}))
            g_sent.back.push_back(r.first);
    if (!zero)
        return int(length);
    g_sent.withdrawals++;
    g_sent.withdrawn_to.insert(to);
    for (const auto& r : records)
        if (r.second == 0)
            g_sent.withdrawn.push_back(r.first);
    return int(length);
}
// The sender of the rows that hold a worker in its pass: once thread 0
// has sent a Map-Register of TTL 0 the worker goes on (its packet after
// the withdrawal, unless thread 0 waited for the pass; then the wait let
// it go on).
int ReadRegistersLetGo(ov_lisp_interface* i, stream* s, uint32_t length, uint16_t port, const prefix* dst, int v4,
                       int counter)
{
    const int rc = ReadRegisters(i, s, length, port, dst, v4, counter);
    if (!g_hold_send || ov_lisp_thread_index() != 0 || counter != OV_LISP_ST_MAP_REGISTER_TX)
        return rc;
    std::unique_lock<std::mutex> hold(g_sent_lock);
    const bool withdrawing = g_sent.withdrawals > 0;
    hold.unlock();
    if (withdrawing)
        LetGo();
    return rc;
}
SentRegisters Sent()
{
    std::lock_guard<std::mutex> hold(g_sent_lock);
    return g_sent;
}
std::string FirstOf(const std::vector<SentEid>& eids)
{
    if (eids.empty())
        return "none";
    const in_addr a{htonl(eids[0].address)};
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &a, text, sizeof text);
    return "of instance " + std::to_string(eids[0].instance) + ": " + text + "/" + std::to_string(eids[0].length) +
           (eids[0].family == AF_INET ? "" : " (not IPv4)");
}
// The loop clock held at its reading when it was stopped; the real one
// goes on from there, never back.
std::atomic<int32_t> g_stopped_at{0};
int32_t StoppedClock() { return g_stopped_at; }

// Where the local range's start holds its worker (HoldArm): the first
// start of a range's first chunk (of the table thread 0 walks first, which
// thread 0 also posts first), before the worker registers anything.
std::atomic<bool> g_hold_start{false};
void HeldStart(void* arg)
{
    auto* ctx = static_cast<ov_lisp_local_ctx*>(arg);
    if (g_hold_start && ctx && ctx->table && ctx->chunk && ctx->chunk->first == ctx->chunk)
        HoldHere(ctx->table->instance);
    ov_lisp_local_range_on_start(arg);
}
// The log line that lets a held worker go, once thread 0 logs it: that
// thread 0 waits for the worker's pass.
std::atomic<const char*> g_go_on{nullptr};
// How long thread 0 may take from the frame to that line.
constexpr std::chrono::seconds kHeldSendAtMost{30};
void LogAndLetGo(int level, const char* text)
{
    RecordLog(level, text);
    const char* on = g_go_on;
    if (on && std::strstr(text, on))
        LetGo();
}

// What goes of a registering ETR (its router, its EID table, its map
// server) withdraws the registrations of a local range of 200,000 EIDs
// in Map-Registers of TTL 0 as one registration pass sends them: a pass's
// packets for the whole daemon message and no more than the port's
// Map-Register credit, so that the map server gets no more than the
// port's burst and thread 0 is not held. Each row withdraws exactly that
// many EIDs, in full Map-Registers of EIDs the table registers, each EID
// once and only to the map server it was registered with. Under child
// threads no worker registers a withdrawn EID again with that map server,
// whether its pass of the EIDs is under way when thread 0 withdraws them
// (held in its first packet until thread 0 sends its first Map-Register
// of TTL 0 or says it waits for the pass) or begins after (its start held
// until the frame was answered).
TEST_F(LocsepdLifetime, AWithdrawalGoesAsOneRegistrationPassDoes)
{
    enum class Held { kNone, kSend, kStart };
    struct Row {
        const char* frame;
        int children;
        bool burst; // 100 Map-Registers a refill
        Held held = Held::kNone;
    };
    const Row rows[] = {
        {"router_disable.hex", 0, false},
        {"router_disable.hex", 3, false},
        {"table_disable.hex", 0, false},
        {"table_disable.hex", 3, false},
        {"msmr_disable.hex", 0, false},
        {"router_disable.hex", 0, true},
        {"router_disable.hex", 3, false, Held::kSend},
        {"table_disable.hex", 3, false, Held::kSend},
        {"msmr_disable.hex", 3, false, Held::kSend},
        {"table_disable.hex", 3, false, Held::kStart},
        {"msmr_disable.hex", 3, false, Held::kStart},
    };
    // The golden site: its table over instances 100 and 101, in each the
    // local range of /24s from 1.1.1.1 at 8 records a Map-Register,
    // registered with the map server 198.51.100.9.
    const uint32_t local = 200000, records = 8, burst = 100, ms_mr = 0xc6336409;
    // What thread 0 logs when it waits for a worker's pass under way.
    const char* const waits = "registration passes of its workers";
    const auto going = [&](const SentEid& e) {
        return e.family == AF_INET && (e.instance == 100 || e.instance == 101) && e.length == 24 &&
               e.address >= kFirstEid && (e.address - kFirstEid) % 256 == 0 && (e.address - kFirstEid) / 256 < local;
    };
    ov_lisp_engine_set_sender(ReadRegistersLetGo);
    // Set while no worker runs: every thread reads them.
    ov_lisp_set_log_hook(LogAndLetGo);
    ov_lisp_plugin_hooks hooks{};
    hooks.local_start = HeldStart;
    ov_lisp_set_plugin_hooks(&hooks);
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.frame) + " with " + std::to_string(row.children) + " child threads" +
                     (row.burst ? " and the port's burst" : "") +
                     (row.held == Held::kSend    ? ", a worker's pass under way"
                      : row.held == Held::kStart ? ", a worker's start held"
                                                 : ""));
        {
            std::lock_guard<std::mutex> hold(g_sent_lock);
            g_sent = {};
        }
        {
            std::lock_guard<std::mutex> hold(g_logs_lock);
            g_logs.clear();
        }
        g_hold_send = row.held == Held::kSend;
        g_hold_start = row.held == Held::kStart;
        g_go_on = row.held == Held::kSend ? waits : nullptr;
        if (row.held != Held::kNone)
            HoldArm();
        Load load;
        load.local = local;
        load.trace = 2;
        // The burst comes once the site's registrations are all out, on a
        // stopped loop clock: the credit the withdrawal meets is then
        // one refill's whole, where registrations still running would
        // have spent it (and the withdrawal could send nothing). The row
        // has no child threads, which would read the clock as it is set.
        started_hook = nullptr;
        if (row.burst)
            started_hook = [] {
                g_stopped_at = ov_time_msec();
                ov_time_set_source(StoppedClock);
            };
        Site(row.children, OV_LISP_MODE_ETR, load);
        if (row.held != Held::kNone) {
            ASSERT_TRUE(PumpUntil(Holding)) << "no worker was held";
        }
        if (row.burst) {
            ASSERT_TRUE(PumpUntil([&] { return RegistrationsRunning() == 0; }, std::chrono::seconds(300)))
                << RegistrationsRunning() << " registration passes still running";
            ASSERT_GE(Sent().registered, 2 * local) << "EIDs registered";
            ASSERT_TRUE(Silent(Gold("port_params.hex")));
            ASSERT_EQ(Credit(OV_LISP_RATE_V4_REGISTER), burst);
        }
        // Thread 0 waits for the held pass and lets it go by its log line;
        // should that never come, the worker goes on at the deadline (and
        // with it thread 0) rather than holding both until CTest ends the
        // run.
        if (row.held == Held::kSend)
            HoldAtMost(kHeldSendAtMost);
        const int rc = Ask(Gold(row.frame));
        if (row.held == Held::kSend) {
            ASSERT_FALSE(HoldExpired()) << "thread 0 did not log \"" << waits << "\" within "
                                        << kHeldSendAtMost.count()
                                        << " s of the frame: the held worker went on at its deadline";
        }
        ASSERT_EQ(rc, OV_LISP_RC_DONE);
        SentRegisters sent = Sent();
        const uint32_t packets = row.burst ? burst : OV_LISP_PASS_PACKETS_MAX;
        EXPECT_EQ(sent.unreadable, 0);
        EXPECT_EQ(sent.mixed, 0) << "Map-Registers of TTL 0 and others in one";
        EXPECT_EQ(sent.withdrawals, int(packets)) << "Map-Registers of TTL 0";
        EXPECT_EQ(sent.withdrawn.size(), std::min<size_t>(size_t(packets) * records, 2 * local)) << "EIDs withdrawn";
        std::set<SentEid> once;
        std::vector<SentEid> twice, strangers;
        for (const SentEid& e : sent.withdrawn) {
            if (!once.insert(e).second)
                twice.push_back(e);
            if (!going(e))
                strangers.push_back(e);
        }
        EXPECT_EQ(twice.size(), 0u) << "EIDs withdrawn twice, the first " << FirstOf(twice);
        EXPECT_EQ(strangers.size(), 0u) << "EIDs withdrawn that the table does not register, the first "
                                        << FirstOf(strangers);
        std::set<uint32_t> elsewhere = sent.withdrawn_to;
        elsewhere.erase(ms_mr);
        EXPECT_TRUE(elsewhere.empty()) << "Map-Registers of TTL 0 to another address than the map server's";
        if (row.held != Held::kNone && !sent.withdrawn.empty()) {
            EXPECT_EQ(sent.withdrawn[0].instance, HeldInstance()) << "the held worker's EIDs are not those withdrawn";
        }
        if (row.held == Held::kSend) {
            EXPECT_TRUE(Logged(waits)) << "thread 0 did not wait for the pass";
        }
        // The held start goes now (a held send went with thread 0's wait or
        // its first Map-Register of TTL 0); once the workers have served
        // what they were posted before the frame and with it, a start's
        // first pass has run.
        LetGo();
        ASSERT_TRUE(WorkersServed());
        sent = Sent();
        EXPECT_EQ(sent.back.size(), 0u) << "EIDs registered again after their withdrawal, the first "
                                        << FirstOf(sent.back);
        // The clear polls its workers on the loop clock: the real one again
        // (the row has no child threads to read it meanwhile).
        if (row.burst)
            ov_time_set_source(nullptr);
        ClearPort();
        Restart();
    }
}

// The loop clock, moved on by hand from the real one.
std::atomic<int32_t> g_moved_ms{0};
int32_t MovedClock()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return int32_t(uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(now).count()) + uint32_t(g_moved_ms));
}

// A row of a site on that clock, nothing sent before it remembered: the
// load of the golden site with errors only on the channel, and the
// second map server too when `second_ms_mr`.
Load MovedClockRow(bool second_ms_mr)
{
    {
        std::lock_guard<std::mutex> hold(g_sent_lock);
        g_sent = {};
    }
    // Set while no worker runs: every thread reads it.
    ov_time_set_source(MovedClock);
    Load load;
    load.trace = 2;
    load.second_ms_mr = second_ms_mr;
    return load;
}

// Under child threads the workers register from their copies of the
// table, taken when thread 0 posted them: a map server added to or
// withdrawn from the table is in or out of the next registration there
// as it would be on thread 0. A second map server enabled while the range
// registers is registered with at the next quick registration; after the
// withdrawal of the golden one (Map-Registers of TTL 0 of every EID) no
// Map-Register goes to it any more, which would register the EIDs again
// until their TTL runs out (RFC 9301 8.2), while the second one keeps
// being registered with.
TEST_F(LocsepdLifetime, TheWorkersRegisterWithTheMapServersTheTableHasNow)
{
    // Both instances' golden local ranges of 100 EIDs.
    const uint32_t ms_mr = 0xc6336409, other = 0xc633640a, eids = 2 * 100;
    ov_lisp_engine_set_sender(ReadRegisters);
    const auto to = [](uint32_t address) {
        std::lock_guard<std::mutex> hold(g_sent_lock);
        auto at = g_sent.registered_to.find(address);
        return at == g_sent.registered_to.end() ? size_t(0) : at->second;
    };
    // The quick registration interval of the golden range passes: the
    // workers, woken by a message, find their timers due.
    const auto quick_registration = [&] {
        g_moved_ms += 10 * 1000;
        return WorkersServed();
    };
    for (bool before : {true, false}) {
        SCOPED_TRACE(before ? "the second map server enabled before the local range"
                            : "the second map server enabled while the range registers");
        Site(3, OV_LISP_MODE_ETR, MovedClockRow(before));
        ASSERT_TRUE(PumpUntil([&] { return to(ms_mr) >= eids; })) << to(ms_mr) << " EIDs registered";
        if (!before) {
            ASSERT_EQ(Ask(SecondMsMr()), OV_LISP_RC_DONE);
        }
        size_t earlier = to(other);
        ASSERT_TRUE(quick_registration());
        EXPECT_TRUE(PumpUntil([&] { return to(other) >= earlier + eids; }))
            << to(other) - earlier << " EIDs registered with the second map server at the quick registration";
        ASSERT_EQ(Ask(Gold("msmr_disable.hex")), OV_LISP_RC_DONE);
        SentRegisters sent = Sent();
        EXPECT_EQ(sent.withdrawn.size(), eids) << "EIDs withdrawn";
        EXPECT_EQ(sent.withdrawn_to, std::set<uint32_t>{ms_mr});
        const size_t withdrawn_from = to(ms_mr);
        earlier = to(other);
        ASSERT_TRUE(quick_registration());
        EXPECT_TRUE(PumpUntil([&] { return to(other) >= earlier + eids; }))
            << to(other) - earlier << " EIDs registered with the second map server after the withdrawal";
        sent = Sent();
        EXPECT_EQ(sent.back.size(), 0u) << "EIDs registered again after their withdrawal, the first "
                                        << FirstOf(sent.back);
        EXPECT_EQ(to(ms_mr), withdrawn_from) << "EIDs registered with the withdrawn map server after its withdrawal";
        ClearPort();
        Restart();
        ov_time_set_source(nullptr);
    }
}

// Under child threads the workers query from their copies of the table
// too: a remote range's Map-Requests go to the table's first active map
// resolver as the table has it after each change of its MS/MRs, as they
// do without child threads. Two external map resolvers, the first one
// deleted: from the next pass on every Map-Request goes to the second;
// the second deleted too: a pass sends none; one added: the next pass
// sends them all to it. An ETR's remote ranges query as well, and the
// first MS/MR of its table starts none of their queries: the one added
// reaches them only as a change of the table.
TEST_F(LocsepdLifetime, TheWorkersQueryTheMapResolverTheTableHasNow)
{
    struct Row {
        int children;
        uint8_t mode;
    };
    const Row rows[] = {{3, OV_LISP_MODE_ITR}, {3, OV_LISP_MODE_ETR}, {0, OV_LISP_MODE_ITR}};
    const uint32_t first = 0xc6336409, second = 0xc633640a, third = 0xc633640b;
    // Both instances' remote ranges of 5 EIDs.
    const size_t pass = 2 * 5;
    // What a pass logs for each EID it has no map resolver for.
    const char* const none = "No MS/MR configured to send Map Requset";
    ov_lisp_engine_set_sender(ReadRegisters);
    const auto requests = [] { return Sent().requested_to; };
    const auto since = [](const std::map<uint32_t, size_t>& then, uint32_t address) {
        const auto now = Sent().requested_to;
        const auto at = now.find(address), was = then.find(address);
        return (at == now.end() ? 0 : at->second) - (was == then.end() ? 0 : was->second);
    };
    const auto all_since = [&](const std::map<uint32_t, size_t>& then) {
        size_t n = 0;
        for (const auto& to : requests())
            n += since(then, to.first);
        return n;
    };
    // The change made, once every worker has served what thread 0 posted
    // with it (a pass under way then has ended): the Map-Requests so far.
    const auto changed = [&](const Bytes& frame) {
        EXPECT_EQ(Ask(frame), OV_LISP_RC_DONE);
        EXPECT_TRUE(WorkersServed());
        return requests();
    };
    // The remote ranges' resolve interval (a second) passes: the workers,
    // woken by a message, find their timers due.
    const auto next_pass = [&] {
        g_moved_ms += 1000;
        return WorkersServed();
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(ov_lisp_mode_name(row.mode)) + " with " + std::to_string(row.children) +
                     " child threads");
        Site(row.children, row.mode, MovedClockRow(true));
        const std::map<uint32_t, size_t> start;
        ASSERT_TRUE(PumpUntil([&] { return since(start, first) >= pass; }))
            << since(start, first) << " Map-Requests to the first map resolver";
        EXPECT_EQ(since(start, second), 0u) << "Map-Requests to the second map resolver while the first is active";

        auto before = changed(Gold("msmr_disable.hex"));
        ASSERT_TRUE(next_pass());
        EXPECT_TRUE(PumpUntil([&] { return since(before, second) >= pass; }))
            << since(before, second) << " Map-Requests to the second map resolver after the first's delete";
        EXPECT_EQ(since(before, first), 0u) << "Map-Requests to the deleted map resolver";

        before = changed(Gold("msmr_disable.hex", OV_LISP_MSMR_INDEX, 2));
        const int nothing = LoggedTimes(none);
        ASSERT_TRUE(next_pass());
        EXPECT_TRUE(PumpUntil([&] { return LoggedTimes(none) - nothing >= int(pass); }))
            << LoggedTimes(none) - nothing << " EIDs of a pass without a map resolver";
        EXPECT_EQ(all_since(before), 0u) << "Map-Requests sent with no map resolver left";

        before = changed(MsMrEnable(3, third));
        ASSERT_TRUE(next_pass());
        EXPECT_TRUE(PumpUntil([&] { return since(before, third) >= pass; }))
            << since(before, third) << " Map-Requests to the map resolver added";
        EXPECT_EQ(all_since(before), since(before, third)) << "Map-Requests to a deleted map resolver";
        ClearPort();
        Restart();
        ov_time_set_source(nullptr);
    }
}

// A Map-Request asks with the table and router as they are now, under
// child threads too: the workers' copies follow what thread 0 changes
// once their queries run. The record is the table's first local range,
// its locators too; the ITR-RLOCs of a range that answers with every
// interface address are the router's addresses.
TEST_F(LocsepdLifetime, TheWorkersAskWithTheLocalRangeAndAddressesTheRouterHasNow)
{
    const size_t pass = 2 * 5;
    ov_lisp_engine_set_sender(ReadRegisters);
    g_read_requests = true;
    const std::unique_ptr<std::atomic<bool>, void (*)(std::atomic<bool>*)> reading(
        &g_read_requests, [](std::atomic<bool>* on) { *on = false; });
    const auto with = [](const std::string& text) {
        std::lock_guard<std::mutex> hold(g_sent_lock);
        const auto at = g_sent.requested_with.find(text);
        return at == g_sent.requested_with.end() ? size_t(0) : at->second;
    };
    const auto sent = [] {
        std::lock_guard<std::mutex> hold(g_sent_lock);
        std::string all;
        for (const auto& [text, n] : g_sent.requested_with)
            all += "\n  " + std::to_string(n) + " with " + text;
        return all;
    };
    // From the next pass on, a pass's Map-Requests ask with `now` and none
    // with `gone`.
    const auto next_pass_asks = [&](const std::string& now, const std::string& gone) {
        EXPECT_TRUE(WorkersServed());
        const size_t before = with(gone);
        g_moved_ms += 1000;
        ASSERT_TRUE(WorkersServed());
        EXPECT_TRUE(PumpUntil([&] { return with(now) >= pass; })) << "sent:" << sent();
        EXPECT_EQ(with(gone), before) << "Map-Requests with " << gone;
    };
    // The golden local range (1.1.1.1/24, locator 192.0.2.1, every
    // interface address an ITR-RLOC) and a second one like it after it
    // (2.2.2.1/24, no locator).
    Bytes second = Gold("local_enable.hex", OV_LISP_LCL_INDEX, 2);
    Put32(second, OV_MSG_OFF_PAYLOAD + OV_LISP_LCL_ADDR, 0x02020201);
    for (int children : {3, 0}) {
        SCOPED_TRACE(std::to_string(children) + " child threads");
        Load load = MovedClockRow(false);
        load.map_reply = true;
        // The Tx interface's address (127.79.0.2) is the one ITR-RLOC.
        load.socket = true;
        Site(children, OV_LISP_MODE_ITR, load);
        const std::string golden = "ITR-RLOCs 127.79.0.2, record 1.1.1.1: 192.0.2.1";
        ASSERT_TRUE(PumpUntil([&] { return with(golden) >= pass; })) << "sent:" << sent();

        EXPECT_EQ(Ask(Gold("locator_enable.hex", OV_LISP_LOC_ADDR, 0xc0000202)), OV_LISP_RC_DONE);
        const std::string edited = "ITR-RLOCs 127.79.0.2, record 1.1.1.1: 192.0.2.2";
        next_pass_asks(edited, golden);

        EXPECT_EQ(Ask(second), OV_LISP_RC_DONE);
        EXPECT_EQ(Ask(Gold("local_disable.hex")), OV_LISP_RC_DONE);
        const std::string next = "ITR-RLOCs 127.79.0.2, record 2.2.2.1:";
        next_pass_asks(next, edited);

        NsmAddr(NSM_MSG_ADDR_ADD, 1, "lo", "127.79.0.3", 32);
        next_pass_asks("ITR-RLOCs 127.79.0.2 127.79.0.3, record 2.2.2.1:", next);
        ClearPort();
        Restart();
        ov_time_set_source(nullptr);
    }
}

// The fresh copies of the table each chunk's worker took, by chunk,
// counted on their way in.
std::mutex g_copies_lock;
std::map<const void*, int> g_copies;
void CountRemoteCopy(void* ctx)
{
    {
        std::lock_guard<std::mutex> hold(g_copies_lock);
        g_copies[static_cast<ov_lisp_remote_ctx*>(ctx)->chunk]++;
    }
    ov_lisp_remote_range_on_view(ctx);
}
void CountLocalCopy(void* ctx)
{
    {
        std::lock_guard<std::mutex> hold(g_copies_lock);
        g_copies[static_cast<ov_lisp_local_ctx*>(ctx)->chunk]++;
    }
    ov_lisp_local_range_on_view(ctx);
}

// For all that one message or event of thread 0 changes, the worker of a
// chunk whose work runs gets one fresh copy of its table at most, and none
// when what the workers read stayed as it was: an interface of fifty
// addresses joining the router, a link report of it that brings nothing
// new, and a batch of locator and MS/MR frames served in one go.
TEST_F(LocsepdLifetime, AllThatOneTurnOfThreadZeroChangesReachesEachRunningChunkAsOneCopy)
{
    ov_lisp_plugin_hooks counting{};
    counting.remote_view = CountRemoteCopy;
    counting.local_view = CountLocalCopy;
    ov_lisp_set_plugin_hooks(&counting);
    // Ranges of 60,000 EIDs: three chunks a table, in each instance.
    Load load = MovedClockRow(false);
    load.remote = 60000;
    load.hosts = true;
    load.local = 60000;
    Site(3, OV_LISP_MODE_XTR, load);
    // What every chunk running now is due: `remote` copies to each remote
    // range's chunk, `local` to each local range's.
    const auto running = [&](int remote, int local) {
        std::map<const void*, int> due;
        for (uint32_t instance : {100u, 101u}) {
            auto* t = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(Router(1), instance));
            for (listnode* n = t && t->remote_ranges ? t->remote_ranges->head : nullptr; n && remote; n = n->next)
                for (auto* c = static_cast<ov_lisp_remote_range*>(n->data); c; c = c->next)
                    if (c->ctx)
                        due[c] = remote;
            for (listnode* n = t && t->local_ranges ? t->local_ranges->head : nullptr; n && local; n = n->next)
                for (auto* c = static_cast<ov_lisp_local_range*>(n->data); c; c = c->next)
                    if (c->ctx)
                        due[c] = local;
        }
        return due;
    };
    ASSERT_EQ(running(1, 0).size(), 6u) << "remote range chunks running";
    ASSERT_EQ(running(0, 1).size(), 6u) << "local range chunks registering";
    // What the workers took since the last call, once each has served
    // what thread 0 posted it.
    const auto copies = [&] {
        EXPECT_TRUE(WorkersServed());
        std::lock_guard<std::mutex> hold(g_copies_lock);
        std::map<const void*, int> took;
        took.swap(g_copies);
        return took;
    };
    // A second interface of the router, held until NSM reports it; then
    // NSM reports its link and its fifty addresses, which the daemon reads
    // as one batch: one turn of thread 0, which ends when its loop next
    // runs.
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 2, 2, "lisp50", false))));
    copies();
    NsmLink(2, "lisp50", 2, true);
    for (int i = 1; i <= 50; i++)
        NsmAddr(NSM_MSG_ADDR_ADD, 2, "lisp50", "10.50.0." + std::to_string(i), 32);
    Pump(1);
    EXPECT_EQ(copies(), running(1, 0)) << "a link report with fifty addresses";

    // The same link reported again: its fifty addresses are the router's
    // already. Its turn ends when thread 0's loop next runs.
    NsmLink(2, "lisp50", 2, true);
    Pump(1);
    EXPECT_EQ(copies(), running(0, 0)) << "a link report that brings nothing new";

    // One batch: the locator edited (a delete and an add), a second
    // locator, two more map servers and one of them deleted, and the
    // second locator deleted again.
    Bytes locator2 = Gold("locator_enable.hex", OV_LISP_LOC_INDEX, 2);
    Put32(locator2, OV_MSG_OFF_PAYLOAD + OV_LISP_LOC_ADDR, 0xc0000203);
    const std::vector<Bytes> burst = {
        Gold("locator_enable.hex", OV_LISP_LOC_ADDR, 0xc0000202), locator2, SecondMsMr(), MsMrEnable(3, 0xc633640b),
        Gold("msmr_disable.hex", OV_LISP_MSMR_INDEX, 2), Gold("locator_disable.hex", OV_LISP_LOC_INDEX, 2),
    };
    Bytes batch;
    for (const Bytes& f : burst)
        batch.insert(batch.end(), f.begin(), f.end());
    Fresh();
    Send(batch);
    size_t answered = 0;
    EXPECT_TRUE(PumpUntil([&] {
        for (const Bytes& a : Fresh())
            answered += a[OV_MSG_OFF_CODE] == OV_LISP_MSG_LOCATOR || a[OV_MSG_OFF_CODE] == OV_LISP_MSG_MS_MR;
        return answered >= burst.size();
    })) << answered << " of the batch's " << burst.size() << " frames answered";
    EXPECT_EQ(copies(), running(1, 1)) << "a batch of locator and MS/MR frames";
}

// A descriptor that leaves the interface's table (its address deleted)
// stays open while a send that took it before is still under way outside
// the interface's lock, and closes right after.
TEST_F(LocsepdLifetime, AnAddressDeletedMidSendClosesItsSocketAfterTheSend)
{
    Start(3);
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 0, OV_LISP_MODE_ITR))));
    ASSERT_TRUE(Silent(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 9, "lo"))));
    NsmLink(9, "lo", 1, true);
    ASSERT_EQ(Answers(1).size(), 1u);
    NsmAddr(NSM_MSG_ADDR_ADD, 9, "lo", "127.79.0.1", 32);
    ov_lisp_interface* li = Iface(9, "lo");
    ASSERT_NE(li, nullptr);
    ASSERT_EQ(li->reads->count, 1u);
    const int fd = static_cast<ov_lisp_socket_info*>(li->reads->head->data)->fd;
    // A worker took the descriptor and is in its send.
    __atomic_add_fetch(&li->sending, 1, __ATOMIC_ACQ_REL);
    std::atomic<bool> open_while_sending{false};
    std::thread sender([&] {
        auto left = [&] {
            pthread_mutex_lock(&li->lock);
            size_t n = 0;
            for (int i = 0; i < li->threads; i++)
                n += li->per_thread[i].socks->count;
            pthread_mutex_unlock(&li->lock);
            return n == 0;
        };
        testsupport::Eventually(left, std::chrono::seconds(10), std::chrono::milliseconds(1));
        open_while_sending = left() && fcntl(fd, F_GETFD) != -1;
        __atomic_sub_fetch(&li->sending, 1, __ATOMIC_ACQ_REL);
    });
    NsmAddr(NSM_MSG_ADDR_DELETE, 9, "lo", "127.79.0.1", 32);
    sender.join();
    EXPECT_TRUE(open_while_sending);
    EXPECT_EQ(li->reads->count, 0u);
    EXPECT_EQ(fcntl(fd, F_GETFD), -1);
}

// ---- what a frame can make --------------------------------------------------------

// The objects of one kind in table 1 of instance 100 (or of the port).
size_t Held(const char* kind)
{
    ov_gen_router* g = ov_lisp_router_find(1, nullptr);
    ov_lisp_router* r = g ? static_cast<ov_lisp_router*>(g->user) : nullptr;
    ov_lisp_table* t = r ? static_cast<ov_lisp_table*>(ov_lisp_router_table_find(r, 100)) : nullptr;
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    const std::string k = kind;
    if (k == "site")
        return c && c->site_eid_ranges ? c->site_eid_ranges->count : 0;
    if (!t)
        return 0;
    if (k == "remote")
        return t->remote_ranges ? t->remote_ranges->count : 0;
    if (k == "local")
        return t->local_ranges ? t->local_ranges->count : 0;
    if (k == "msmr")
        return t->ms_mrs ? t->ms_mrs->count : 0;
    if (k == "accept")
        return t->accept_prefixes ? t->accept_prefixes->count : 0;
    ov_lisp_local_range* lr = ov_lisp_table_local_range(t, 1);
    return lr && lr->locators ? lr->locators->count : 0;
}

// The library's enable of an object it holds, sent again and again (as
// the library re-sends an object on every enable), keeps one object of
// the index: the same settings change nothing, other settings edit it, and
// a local range edited keeps its locators.
TEST_F(LocsepdLifetime, AnEnableOfAnObjectItHoldsIsAnEditNotASecondObject)
{
    struct Row {
        const char* frame;
        const char* kind;
        size_t word; // a payload word the edit changes
        uint32_t value;
    } const rows[] = {
        {"remote_enable.hex", "remote", OV_LISP_RMT_COUNT, 7},
        {"local_enable.hex", "local", OV_LISP_LCL_COUNT, 50},
        {"locator_enable.hex", "locator", OV_LISP_LOC_ADDR, 0xc0000202},
        {"msmr_enable.hex", "msmr", OV_LISP_MSMR_ADDR, 0xc633640a},
        {"accept_enable.hex", "accept", OV_LISP_MSR_COUNT, 2},
        {"site_enable.hex", "site", OV_LISP_SITE_COUNT, 2},
    };
    for (int children : {0, 3}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.frame) + (children ? " with child threads" : ""));
            Site(children);
            ASSERT_EQ(Held(row.kind), 1u);
            const uint32_t objects = ov_lisp_budget_held(OV_LISP_BUDGET_OBJECTS);
            const uint32_t remote = ov_lisp_budget_held(OV_LISP_BUDGET_REMOTE_EIDS);
            for (int i = 0; i < 100; i++)
                Send(Gold(row.frame));
            ASSERT_TRUE(Settle());
            EXPECT_EQ(Held(row.kind), 1u);
            EXPECT_EQ(ov_lisp_budget_held(OV_LISP_BUDGET_OBJECTS), objects);
            EXPECT_EQ(ov_lisp_budget_held(OV_LISP_BUDGET_REMOTE_EIDS), remote);
            Send(Gold(row.frame, row.word, row.value));
            ASSERT_TRUE(Settle());
            EXPECT_EQ(Held(row.kind), 1u);
            // What the edit replaced goes (with child threads once its
            // workers let go of it).
            EXPECT_TRUE(PumpUntil([&] { return ov_lisp_budget_held(OV_LISP_BUDGET_OBJECTS) == objects; }))
                << ov_lisp_budget_held(OV_LISP_BUDGET_OBJECTS) << " objects, " << objects << " before";
            // The local range edited keeps the locator the library sent it.
            EXPECT_EQ(Held("locator"), 1u);
            Restart();
        }
    }
}

// Past the port's limits an add is refused: answered, logged and counted,
// and what the port holds stays where the limit put it.
TEST_F(LocsepdLifetime, AddsPastThePortsLimitsAreRefusedAndCounted)
{
    Site(3);
    ov_lisp_thread_ctx* c = ov_lisp_thread_ctx_current();
    ASSERT_NE(c, nullptr);
    // Without a local range the remote ranges are held, not queried.
    ASSERT_EQ(Ask(Gold("local_disable.hex")), OV_LISP_RC_DONE);
    // Remote ranges of a million EIDs each (the most one range holds) over
    // both instances, until the port's remote EIDs are spent.
    const uint32_t per = OV_LISP_REMOTE_RANGE_MAX;
    int done = 0, refused = 0;
    for (uint32_t index = 2; index < 2 + OV_LISP_PORT_REMOTE_EIDS_MAX / per; index++) {
        Bytes f = Gold("remote_enable.hex", OV_LISP_RMT_INDEX, index);
        Put32(f, OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_COUNT, per);
        f[OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_PLEN] = 32;
        const int rc = Ask(f);
        done += rc == OV_LISP_RC_DONE;
        refused += rc == OV_LISP_RC_REFUSED;
    }
    EXPECT_GT(done, 0);
    EXPECT_GT(refused, 0);
    EXPECT_LE(ov_lisp_budget_held(OV_LISP_BUDGET_REMOTE_EIDS), OV_LISP_PORT_REMOTE_EIDS_MAX);
    EXPECT_GE(c->refused, uint32_t(refused));
    EXPECT_TRUE(Logged("Remote range refused: the port holds"));
    // A local range of more EIDs than one may hold is cut.
    Bytes local = Gold("local_enable.hex", OV_LISP_LCL_INDEX, 2);
    Put32(local, OV_MSG_OFF_PAYLOAD + OV_LISP_LCL_COUNT, 0xFFFFFFFFu);
    local[OV_MSG_OFF_PAYLOAD + OV_LISP_LCL_PLEN] = 32;
    EXPECT_EQ(Ask(local), OV_LISP_RC_DONE);
    EXPECT_TRUE(Logged("Local range count 4294967295 exceeds the limit of 1048576 EIDs"));
    // Tables: instance ranges of 4096 until the port holds its limit.
    const uint32_t before = c->refused;
    for (uint32_t index = 2; index < 4; index++) {
        Bytes table = Gold("table_enable.hex", OV_LISP_TBL_INDEX, index);
        Put32(table, OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID, index * 10000);
        Put32(table, OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID_END, index * 10000 + OV_LISP_TABLE_RANGE_MAX - 1);
        Ask(table);
    }
    EXPECT_EQ(ov_lisp_budget_held(OV_LISP_BUDGET_TABLES), OV_LISP_PORT_TABLES_MAX);
    EXPECT_GT(c->refused, before);
    // What went gives its share back.
    ASSERT_EQ(Ask(Gold("router_disable.hex")), OV_LISP_RC_DONE);
    EXPECT_TRUE(PumpUntil([] {
        return ov_lisp_budget_held(OV_LISP_BUDGET_TABLES) == 0 && ov_lisp_budget_held(OV_LISP_BUDGET_REMOTE_EIDS) == 0 &&
               ov_lisp_budget_held(OV_LISP_BUDGET_LOCAL_EIDS) == 0;
    })) << ov_lisp_budget_held(OV_LISP_BUDGET_TABLES) << " tables, " << ov_lisp_budget_held(OV_LISP_BUDGET_REMOTE_EIDS)
        << " remote EIDs, " << ov_lisp_budget_held(OV_LISP_BUDGET_LOCAL_EIDS) << " local EIDs";
}

// Every golden frame of the library with each of its bytes changed (a bit
// flipped, the byte set to 0x00 and to 0xFF), replayed into a daemon with
// child threads that holds a site: it still answers a good frame after
// each frame's edits (within its limits), and stops cleanly at the end.
TEST_F(LocsepdLifetime, OneByteEditsOfTheLibrarysFramesLeaveTheDaemonAnswering)
{
    // The table's edits last: what comes after them acts in every one of
    // the instances they make.
    const char* const frames[] = {
        "router_enable.hex",  "interface_enable.hex", "msmr_enable.hex",     "remote_enable.hex",
        "local_enable.hex",   "locator_enable.hex",   "accept_enable.hex",   "site_enable.hex",
        "port_params.hex",    "local_disable.hex",    "remote_disable.hex",  "traffic_request.hex",
        "general_request.hex", "router_disable.hex",  "table_disable.hex",   "table_enable.hex",
    };
    Site(3);
    // Errors only on the channel, and no log texts kept: the site's
    // workers send all the while.
    __atomic_store_n(&ov_port_ctx_current()->trace_level, 2u, __ATOMIC_RELAXED);
    ov_lisp_set_log_hook(nullptr);
    int frame_no = 0;
    for (const char* frame : frames) {
        // The first frame of the file: an edit of a later frame's length
        // would take the frames after it into its body on the channel.
        Bytes good = Gold(frame);
        good.resize(std::min(good.size(), size_t(OV_FRAME_HDR_LEN + ((good[2] << 8) | good[3]))));
        for (size_t at = OV_FRAME_HEAD_LEN; at < good.size(); at++)
            for (int edit = 0; edit < 3; edit++) {
                Bytes f = good;
                f[at] = edit == 0 ? uint8_t(f[at] ^ (1u << (at % 8))) : edit == 1 ? 0x00 : 0xFF;
                Send(f);
                // Served as they come, the answers read: the channel is a
                // socket of bounded buffers both ways.
                Pump(1);
                Fresh();
            }
        // A router of its own index is answered by its table add, found
        // by its sequence number among what the edits were answered.
        const uint32_t router = 100 + uint32_t(frame_no++);
        const uint16_t seq = uint16_t(0xA000 + frame_no);
        Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(router, 7, 0, OV_LISP_MODE_ETR), seq));
        Send(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(router, 1, router, router), seq));
        int rc = -1;
        EXPECT_TRUE(PumpUntil([&] {
            for (const Bytes& a : Fresh())
                if (((a[OV_MSG_OFF_SEQ] << 8) | a[OV_MSG_OFF_SEQ + 1]) == seq && a[OV_MSG_OFF_CODE] == OV_LISP_MSG_TABLE)
                    rc = a[OV_MSG_OFF_RC];
            return rc >= 0;
        }, std::max<std::chrono::seconds>(kWaitLimit, std::chrono::seconds(60)))) << frame;
        // Done; refused once the edits have made as many tables as the
        // port holds; or the router unknown once they made as many
        // objects.
        EXPECT_TRUE(rc == OV_LISP_RC_DONE || rc == OV_LISP_RC_REFUSED || rc == OV_LISP_RC_UNKNOWN_ROUTER)
            << frame << ": " << rc;
    }
}

// The first MS/MR of a table starts that table's queries and
// registrations, not every table's of the router again: an MS/MR added to
// the ten instances of another table sends nothing for the site's table
// (it started each of its queries and registrations over once for each).
TEST_F(LocsepdLifetime, AnMsMrStartsTheQueriesAndRegistrationsOfItsOwnTableOnly)
{
    Site(0);
    // The site's first passes are out. The loop clock stops there: the
    // remote range is queried every second, the two answers below may take
    // longer than that under a sanitizer, and the next pass would send for
    // the site's table whatever the MS/MR started (without child threads
    // nothing reads the clock as it is set).
    ASSERT_TRUE(PumpUntil([] { return g_sends > 0; }));
    Pump(4);
    g_stopped_at = ov_time_msec();
    ov_time_set_source(StoppedClock);
    const int sent = g_sends;
    Bytes table = Gold("table_enable.hex", OV_LISP_TBL_INDEX, 2);
    Put32(table, OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID, 200);
    Put32(table, OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID_END, 209);
    ASSERT_EQ(Ask(table), OV_LISP_RC_DONE);
    ASSERT_EQ(Ask(Gold("msmr_enable.hex", OV_LISP_MSMR_TABLE, 2)), OV_LISP_RC_DONE);
    Pump(4);
    EXPECT_EQ(g_sends, sent);
    ov_time_set_source(nullptr);
}

// ---- TTL-expiry queries ----------------------------------------------------------------

std::atomic<int32_t> g_now_ms{5000000};
int32_t Now() { return g_now_ms; }

// A map-cache entry whose TTL runs out starts a TTL-expiry query, which
// waits for its interface's socket (none here) and tries again each
// second; the router deleted meanwhile takes the query with its map cache,
// and no retry reads the router or the context after.
TEST_F(LocsepdLifetime, ATtlQueryInFlightGoesWithTheMapCacheOfItsRouter)
{
    for (int children : {0, 3}) {
        SCOPED_TRACE(children);
        ov_time_set_source(Now);
        Site(children, OV_LISP_MODE_ITR);
        ov_lisp_router* r = Router(1);
        ASSERT_NE(r, nullptr);
        auto* t = static_cast<ov_lisp_table*>(ov_lisp_router_table_find(r, 100));
        ASSERT_NE(t, nullptr);
        prefix eid{};
        eid.family = AF_INET;
        eid.prefixlen = 24;
        eid.u.prefix4.s_addr = 0x0a630000;
        ov_lisp_locator loc{};
        loc.flags = OV_LISP_LOCATOR_F_REACHABLE;
        loc.addr.family = AF_INET;
        loc.addr.prefixlen = 32;
        loc.addr.u.prefix4.s_addr = 0xc6336405;
        list* locs = list_create();
        listnode_append(locs, &loc);
        prefix from = loc.addr;
        ov_lisp_record_data rec{};
        rec.ttl = 1;
        ASSERT_EQ(ov_lisp_map_cache_add(r, t, 100, &eid, 1, locs, &from, &rec, nullptr), 0);
        list_destroy(locs);
        // An aging tick: 30 seconds left, the query starts and waits.
        g_now_ms += OV_LISP_DB_AGING_SEC * 1000;
        ASSERT_TRUE(PumpUntil([&] {
            ov_lisp_db_range* run = ov_lisp_map_cache_lookup(r, t, &eid);
            ov_lisp_db_prefix_ctx* c = run ? ov_lisp_db_ctx_of(run, &eid) : nullptr;
            return c && c->pending_queries && c->pending_queries->count == 1;
        })) << "no TTL-expiry query waiting";
        ASSERT_EQ(Ask(Gold("router_disable.hex")), OV_LISP_RC_DONE);
        EXPECT_TRUE(PumpUntil([&] { return Live(MTYPE_OV_LISP_ROUTER) == 0; }));
        // Retries would have come by now.
        for (int second = 0; second < 3; second++) {
            g_now_ms += 1000;
            Pump(2);
            Port();
        }
        Restart();
        ov_time_set_source(nullptr);
    }
}

}  // namespace

namespace {

using namespace locsepd_test;

// The program itself with three child threads, fed a LISP site of the
// library's golden frames and then every one-byte edit of them: its
// command line still answers, and SIGTERM ends it.
class LiveLocsepdReplay : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string why = testsupport::NetLabUnavailable(); !why.empty())
            GTEST_SKIP() << why;
        root.emplace(testsupport::TemporaryRoot::kNoFolders, "locsepd");
        ASSERT_TRUE(root->MakeFolder("/tmp"));
        ASSERT_TRUE(lab.AddNamespace("A")) << "cannot create the network namespace";
    }
    testsupport::NetLab lab{"locsepdr"};
    std::optional<testsupport::TemporaryRoot> root;
};

TEST_F(LiveLocsepdReplay, TheProgramFedOneByteEditsOfTheLibrarysFramesAnswersItsCommandLineAndSigterm)
{
    const std::string out = lab.Dir() + "/locsepd.out";
    const pid_t pid = lab.Spawn("A", {testsupport::BuildPath(LOCSEPD_BINARY), "-t", "3"}, out);
    ASSERT_GT(pid, 0);
    testsupport::InNamespace inside(lab.Namespace("A"));
    ASSERT_TRUE(inside.Entered());
    locsepd_lab::Side side;
    side.fd = locsepd_lab::ConnectLoopback(OV_LISP_VTY_PORT + 1000, locsepd_lab::kWaitSeconds);
    ASSERT_GE(side.fd, 0) << locsepd_lab::FileText(out);
    fcntl(side.fd, F_SETFL, fcntl(side.fd, F_GETFL) | O_NONBLOCK);
    auto send = [&](const Bytes& f) {
        // The channel is drained while frames go, for the program answers
        // every one of them.
        size_t at = 0;
        while (at < f.size()) {
            ssize_t n = write(side.fd, f.data() + at, f.size() - at);
            if (n > 0)
                at += size_t(n);
            uint8_t buf[65536];
            while (read(side.fd, buf, sizeof buf) > 0) {
            }
            if (n <= 0 && errno != EAGAIN)
                return false;
        }
        return true;
    };
    const char* const site[] = {"router_enable.hex", "table_enable.hex", "msmr_enable.hex", "local_enable.hex",
                                "locator_enable.hex", "accept_enable.hex", "site_enable.hex", "remote_enable.hex"};
    for (const char* f : site)
        ASSERT_TRUE(send(Gold(f))) << f;
    for (const char* f : site) {
        Bytes good = Gold(f);
        for (size_t at = OV_FRAME_HEAD_LEN; at < good.size(); at++)
            for (int edit = 0; edit < 3; edit++) {
                Bytes e = good;
                e[at] = edit == 0 ? uint8_t(e[at] ^ (1u << (at % 8))) : edit == 1 ? 0x00 : 0xFF;
                ASSERT_TRUE(send(e)) << f << " byte " << at << "\n" << locsepd_lab::FileText(out);
            }
    }
    // The command line may answer while frames still wait in the channel
    // (the two are separate sockets), and an edit on the way may take the
    // router down until a later frame brings it back: the show is asked
    // again until the program has worked through them, which under a
    // sanitizer on a loaded machine takes about a minute; the bounds only
    // end a program that never answers.
    side.vty = locsepd_lab::ConnectLoopback(OV_LISP_VTY_PORT, locsepd_lab::kWaitSeconds);
    ASSERT_GE(side.vty, 0);
    side.VtyUntil("# ", 300);
    std::string shown;
    EXPECT_TRUE(testsupport::Eventually(
        [&] {
            shown = side.Show("show remote_eid_learned_info", 300);
            return shown.find("Router Index 1") != std::string::npos;
        },
        std::chrono::seconds(300), std::chrono::milliseconds(250)))
        << shown << locsepd_lab::FileText(out);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_LT(lab.Wait(pid, std::chrono::seconds(30)), 101) << "no end on SIGTERM\n" << locsepd_lab::FileText(out);
}

}  // namespace
