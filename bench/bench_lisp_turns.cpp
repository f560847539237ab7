// What thread 0 of locsepd spends on link reports of an interface the
// router has, with the router's remote ranges queried by child threads:
// every change of what the workers read of a table goes to them as a fresh
// copy of the table, and a link report of fifty-one addresses calls the
// address hook once for each. The daemon runs in-process, its channel on a
// socket pair and NSM's reports handed to its callbacks, as the unit tests
// drive it; thread 0 is the benchmark's thread.
// - a link report's turn: the report and the end of thread 0's turn,
//   beside the same site without its remote range (no query to keep
//   current);
// - the channel behind a burst of ten such reports: from the burst until
//   the answer of a frame sent behind it, beside that answer alone.
// The site, with two child threads: router 1 (ITR), its Tx interface with
// fifty-one addresses, EID table 2 over instances 100 and 101, an external
// map resolver, a local range with its locator and a remote range of
// 60,000 EIDs a table (two chunks a table), queried every second.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include "benchRatio.h"
#include "locsepd_site_msgs.h"
#include "loop_turn.h"
#include "ov_lisp.h"
#include "ov_lisp_itr.h"
#include "ov_nsm_msg.h"
#include "pal_memory.h"
#include "stat_engine_process.h"
#include "thread.h"

namespace {

using namespace locsepd_lab;

constexpr uint32_t kIfaceId = 9;
const char* const kIface = "lisp51";
constexpr int kAddresses = 51;
constexpr int kBurst = 10;

int DropSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int, int) { return int(length); }

class InProcessDaemon {
public:
    explicit InProcessDaemon(bool remote)
    {
        if (!pal_mem_ctx_get())
            pal_mem_start();
        ov_lisp_engine_set_sender(DropSend);
        ov_lisp_daemon_defaults(&m_desc);
        m_desc.thread_count = 2;
        m_desc.nsm_client = 0;
        ov_lib_use_core_services();
        stat_engine::WithoutStatEngine();
        ov_lib_setup(&m_desc);
        int sv[2];
        if (socketpair(AF_UNIX, SOCK_STREAM, 0, sv) != 0)
            return;
        m_peer = sv[0];
        if (!ov_bdoor_conn_create(sv[1], nullptr, ov_lib))
            return;
        ov_port_set(0);
        ov_port_ctx_current()->trace_level = 2;
        m_ok = Site(remote);
    }
    ~InProcessDaemon()
    {
        ov_port_set(0);
        ov_lib_teardown();
        if (m_peer >= 0)
            close(m_peer);
        ov_lisp_engine_set_sender(nullptr);
    }
    bool Ok() const { return m_ok; }

    // NSM's link report of the interface: up, its addresses as they are.
    void LinkReport()
    {
        ov_nsm_link link{};
        link.system_ifindex = 1;
        link.id = kIfaceId;
        strncpy(link.name, kIface, sizeof link.name - 1);
        link.presence = 1u << NSM_LINK_TLV_FLAGS;
        link.flags = IFF_FLAG_UP;
        ov_gen_iface_nsm_link_cb(NSM_MSG_LINK_ADD, nullptr, &link);
    }
    // One turn of thread 0's loop: what is due now runs, then the loop
    // comes back.
    void Turn()
    {
        mcore_test::LoopTurn(ov_lib->threads[0].master);
        ov_port_set(0);
    }
    // The return code of the frame's answer, thread 0's loop run until it
    // comes (at most a minute); -1 when none came.
    int Ask(const Bytes& frame)
    {
        if (write(m_peer, frame.data(), frame.size()) != ssize_t(frame.size()))
            return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (std::chrono::steady_clock::now() < end) {
            Turn();
            uint8_t buf[65536];
            pollfd p{m_peer, POLLIN, 0};
            while (poll(&p, 1, 0) > 0) {
                const ssize_t n = read(m_peer, buf, sizeof buf);
                if (n <= 0)
                    break;
                m_stream.insert(m_stream.end(), buf, buf + n);
            }
            while (const std::optional<Bytes> f = TakeFrame(m_stream))
                if (f->size() > OV_MSG_OFF_RC && (*f)[0] == frame[0] && (*f)[OV_MSG_OFF_CODE] == frame[OV_MSG_OFF_CODE])
                    return (*f)[OV_MSG_OFF_RC];
        }
        return -1;
    }

private:
    bool Site(bool remote)
    {
        // A router's add is answered only when refused.
        const Bytes router = Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 0, OV_LISP_MODE_ITR));
        if (write(m_peer, router.data(), router.size()) <= 0)
            return false;
        Turn();
        // Held until NSM reports the interface, which answers it.
        const Bytes iface = Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, kIfaceId, kIface));
        if (write(m_peer, iface.data(), iface.size()) <= 0)
            return false;
        Turn();
        LinkReport();
        for (int i = 1; i <= kAddresses; i++) {
            ov_nsm_address a{};
            a.id = kIfaceId;
            strncpy(a.name, kIface, sizeof a.name - 1);
            a.family = NSM_AF_IPV4;
            a.prefix_length = 32;
            const uint8_t address[4] = {127, 80, 0, uint8_t(i)};
            memcpy(a.address, address, 4);
            memcpy(a.destination, address, 4);
            ov_gen_iface_nsm_addr_cb(NSM_MSG_ADDR_ADD, nullptr, &a);
        }
        if (Ask(Msg(OV_LISP_MSG_TABLE, OV_LISP_SUB_ENABLE, TableAdd(1, 2, 100, 101))) != OV_LISP_RC_DONE ||
            Ask(ExternalMsMr("198.51.100.9", "")) != OV_LISP_RC_DONE ||
            Ask(LocalRange24x16(0x01010100, 5)) != OV_LISP_RC_DONE ||
            Ask(InterfaceLocator("127.80.0.1")) != OV_LISP_RC_DONE)
            return false;
        return !remote || Ask(RemoteRange(0x0a000000, 32, 60000, 1)) == OV_LISP_RC_DONE;
    }

    ov_daemon_desc m_desc{};
    int m_peer = -1;
    bool m_ok = false;
    Bytes m_stream;
};

void BM_LinkReportTurn(benchmark::State& state)
{
    InProcessDaemon d(state.range(0) != 0);
    if (!d.Ok()) {
        state.SkipWithError("the site was not answered");
        return;
    }
    for (auto _ : state) {
        d.LinkReport();
        d.Turn();
    }
    state.SetItemsProcessed(state.iterations());
}

// A frame answered at once: the add of the locator the local range holds,
// its settings unchanged.
Bytes Answered() { return InterfaceLocator("127.80.0.1"); }

void BM_AnswerBehindReports(benchmark::State& state)
{
    InProcessDaemon d(true);
    if (!d.Ok()) {
        state.SkipWithError("the site was not answered");
        return;
    }
    const int reports = int(state.range(0));
    for (auto _ : state) {
        for (int i = 0; i < reports; i++)
            d.LinkReport();
        if (d.Ask(Answered()) < 0) {
            state.SkipWithError("no answer within a minute");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LinkReportTurn)->Arg(1)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnswerBehindReports)->Arg(kBurst)->Arg(0)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

PROTOEMU_RATIO("a link report's turn of 51 addresses the router has: queries running / none",
               "BM_LinkReportTurn/1/real_time", "BM_LinkReportTurn/0/real_time");
PROTOEMU_RATIO("the channel's answer behind 10 such reports / the answer alone", "BM_AnswerBehindReports/10/real_time",
               "BM_AnswerBehindReports/0/real_time");

PROTOEMU_BENCH_MAIN()
