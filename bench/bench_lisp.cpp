// locsepd against locsepd, in the site live test's lab (two programs in
// two namespaces on a veth, each with its NSM stand-in), rate control off:
// - registration: an xTR's local range of 100,000 /32 EIDs registered with
//   the MS/MR of the other program, from the MS/MR's add until the MS/MR's
//   registrations (db5) hold all of them with their locator;
// - resolution: the same EIDs as the xTR's remote range, from its add until
//   the map cache holds all of them with a locator (the ITR's Map-Requests
//   go encapsulated to the MS/MR, which answers them for the registrations,
//   as these asked for proxy replies);
// with no child thread and with three. Each stands beside the floor: the
// same packets (the sizes and counts a capture of the veth saw go each way)
// sent and answered by plain sendto/recvfrom between the same namespaces,
// 32 at most unanswered so that no socket drops. A LISP figure ends with
// the first look at the program's vty listing (every 5 ms, bounded) that
// shows every EID, so it carries up to one interval and one listing's
// round trip more than the work; the floor's sender times itself to its
// last answer. Both run under the capture that learns the packets' sizes.
// Not root: every figure says so and the bench skips.
#include <dirent.h>
#include <linux/filter.h>
#include <linux/if_packet.h>
#include <net/ethernet.h>
#include <net/if.h>
#include <netinet/ip.h>
#include <netinet/udp.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "benchRatio.h"
#include "locsepd_site_lab.h"
#include "locsepd_site_msgs.h"

namespace {

using namespace locsepd_lab;
using Clock = std::chrono::steady_clock;

const char* const kXtr = "10.79.6.1";
const char* const kMsMr = "10.79.6.2";
const uint32_t kInstance = 10;
const char* const kKey = "bench-key";
constexpr uint32_t kEids = 100000;
constexpr uint32_t kFirstEid = 0x0a000000;  // 10.0.0.0/32 and on
constexpr uint16_t kFloorPort = 4400;
constexpr int kPhaseLimitSec = 300;

// The LISP control packets on B's end of the veth: their sizes by type,
// from A and from B. A packet socket with a ring of blocks the kernel
// hands over every few milliseconds, and only the headers copied: a
// sender pays neither a copy of the whole packet nor a wake-up of the
// reader per packet, so the capture weighs little on what it watches.
// Read on a thread of its own in B until stopped.
class Sniffer {
public:
    std::string Start(testsupport::NetLab& lab)
    {
        std::mutex m;
        std::string why = "the capture did not start";
        bool ready = false;
        std::condition_variable cv;
        m_thread = std::thread([&, ns = lab.Namespace("B")] {
            testsupport::InNamespace inside(ns);
            // Every protocol: only such a socket sees what B sends, too.
            int fd = inside.Entered() ? socket(AF_PACKET, SOCK_DGRAM, htons(ETH_P_ALL)) : -1;
            const char* failed = fd < 0 ? "socket" : nullptr;
            // The IP and UDP headers and the LISP type: what is counted.
            sock_filter head{BPF_RET | BPF_K, 0, 0, kSnap};
            const sock_fprog prog{1, &head};
            const int version = TPACKET_V3;
            tpacket_req3 req{};
            req.tp_block_size = kBlockSize;
            req.tp_block_nr = kBlocks;
            req.tp_frame_size = 256;
            req.tp_frame_nr = kBlockSize / 256 * kBlocks;
            req.tp_retire_blk_tov = kRetireMs;
            sockaddr_ll at{};
            at.sll_family = AF_PACKET;
            at.sll_protocol = htons(ETH_P_ALL);
            at.sll_ifindex = int(if_nametoindex("vB"));
            if (!failed && setsockopt(fd, SOL_SOCKET, SO_ATTACH_FILTER, &prog, sizeof prog) != 0)
                failed = "filter";
            if (!failed && setsockopt(fd, SOL_PACKET, PACKET_VERSION, &version, sizeof version) != 0)
                failed = "version";
            if (!failed && setsockopt(fd, SOL_PACKET, PACKET_RX_RING, &req, sizeof req) != 0)
                failed = "ring";
            void* ring = MAP_FAILED;
            if (!failed &&
                (ring = mmap(nullptr, size_t(kBlockSize) * kBlocks, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
                    MAP_FAILED)
                failed = "mmap";
            if (!failed && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0)
                failed = "bind";
            {
                // Notified under the lock: Start's locals end when it returns.
                std::lock_guard<std::mutex> hold(m);
                why = failed ? std::string("cannot capture on vB (") + failed + "): " + strerror(errno) : "";
                ready = true;
                cv.notify_all();
            }
            if (!failed)
                Read(fd, static_cast<uint8_t*>(ring));
            if (ring != MAP_FAILED)
                munmap(ring, size_t(kBlockSize) * kBlocks);
            if (fd >= 0)
                close(fd);
        });
        std::unique_lock<std::mutex> hold(m);
        cv.wait(hold, [&] { return ready; });
        return why;
    }
    void Stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    ~Sniffer() { Stop(); }
    // Returns once every packet seen on the veth before the call is
    // counted: a block is handed over at the latest kRetireMs after its
    // first packet, and the reader looks at the ring once more after that.
    void Settle()
    {
        const auto after = Clock::now() + std::chrono::milliseconds(2 * kRetireMs);
        std::unique_lock<std::mutex> hold(m_lock);
        m_scanned.wait_for(hold, std::chrono::seconds(10), [&] { return m_scan_start > after || m_done; });
    }
    // The UDP payload sizes of LISP `type` sent by `from` (network order).
    std::vector<uint16_t> Sizes(uint32_t from, uint8_t type)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_sizes[{from, type}];
    }
    // When the first and the last of them were seen.
    std::pair<Clock::time_point, Clock::time_point> Seen(uint32_t from, uint8_t type)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_seen[{from, type}];
    }

private:
    static constexpr unsigned kSnap = 64, kBlockSize = 1u << 20, kBlocks = 64, kRetireMs = 4;

    void Read(int fd, uint8_t* ring)
    {
        // The ring's stamps are of the real-time clock.
        timespec real{};
        clock_gettime(CLOCK_REALTIME, &real);
        const auto steady_at = Clock::now();
        const auto stamp = [&](uint32_t sec, uint32_t nsec) {
            const long long ns = (static_cast<long long>(sec) - real.tv_sec) * 1000000000LL + nsec - real.tv_nsec;
            return steady_at + std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(ns));
        };
        unsigned block = 0;
        while (!m_stop) {
            const auto scan = Clock::now();
            for (;;) {
                auto* bd = reinterpret_cast<tpacket_block_desc*>(ring + size_t(block) * kBlockSize);
                if (!(__atomic_load_n(&bd->hdr.bh1.block_status, __ATOMIC_ACQUIRE) & TP_STATUS_USER))
                    break;
                const uint8_t* at = reinterpret_cast<const uint8_t*>(bd) + bd->hdr.bh1.offset_to_first_pkt;
                std::lock_guard<std::mutex> hold(m_lock);
                for (uint32_t i = 0; i < bd->hdr.bh1.num_pkts; i++) {
                    const auto* h = reinterpret_cast<const tpacket3_hdr*>(at);
                    Count(at + h->tp_net, h->tp_snaplen, stamp(h->tp_sec, h->tp_nsec));
                    at += h->tp_next_offset;
                }
                __atomic_store_n(&bd->hdr.bh1.block_status, TP_STATUS_KERNEL, __ATOMIC_RELEASE);
                block = (block + 1) % kBlocks;
            }
            {
                std::lock_guard<std::mutex> hold(m_lock);
                m_scan_start = scan;
            }
            m_scanned.notify_all();
            pollfd p{fd, POLLIN | POLLERR, 0};
            (void)poll(&p, 1, int(kRetireMs));
        }
        std::lock_guard<std::mutex> hold(m_lock);
        m_done = true;
        m_scanned.notify_all();
    }
    // Under m_lock.
    void Count(const uint8_t* buf, size_t n, Clock::time_point when)
    {
        const auto* ip = reinterpret_cast<const iphdr*>(buf);
        if (n < sizeof(iphdr) || ip->version != 4 || ip->protocol != IPPROTO_UDP)
            return;
        const size_t ihl = size_t(ip->ihl) * 4;
        if (n < ihl + sizeof(udphdr) + 1)
            return;
        const auto* udp = reinterpret_cast<const udphdr*>(buf + ihl);
        if (ntohs(udp->source) != OV_LISP_CONTROL_PORT && ntohs(udp->dest) != OV_LISP_CONTROL_PORT)
            return;
        const uint8_t type = buf[ihl + sizeof(udphdr)] >> 4;
        auto& sizes = m_sizes[{ip->saddr, type}];
        auto& seen = m_seen[{ip->saddr, type}];
        seen.second = when;
        if (sizes.empty())
            seen.first = when;
        sizes.push_back(uint16_t(ntohs(udp->len) - sizeof(udphdr)));
    }
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_lock;
    std::condition_variable m_scanned;
    Clock::time_point m_scan_start{};
    bool m_done = false;
    std::map<std::pair<uint32_t, uint8_t>, std::vector<uint16_t>> m_sizes;
    std::map<std::pair<uint32_t, uint8_t>, std::pair<Clock::time_point, Clock::time_point>> m_seen;
};

uint32_t Address(const char* text)
{
    in_addr a{};
    inet_pton(AF_INET, text, &a);
    return a.s_addr;
}

// The floor of one phase: A sends datagrams of `out` sizes to B, B answers
// each with one of `back` sizes (in turn), A receives every answer; at most
// `window` unanswered at once, so that neither socket drops. Seconds, or
// -1 when an answer did not come.
double Floor(testsupport::NetLab& lab, const std::vector<uint16_t>& out, const std::vector<uint16_t>& back)
{
    if (out.empty() || back.empty())
        return -1;
    constexpr size_t window = 32;
    auto bound = [](const char* addr) {
        int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(kFloorPort);
        at.sin_addr.s_addr = Address(addr);
        if (fd >= 0 && bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) != 0) {
            close(fd);
            return -1;
        }
        return fd;
    };
    std::atomic<int> b_fd{-2};
    std::atomic<bool> done{false};
    std::thread echo([&, ns = lab.Namespace("B")] {
        testsupport::InNamespace inside(ns);
        int fd = inside.Entered() ? bound(kMsMr) : -1;
        b_fd = fd;
        uint8_t buf[2048] = {};
        size_t i = 0;
        while (fd >= 0 && !done) {
            pollfd p{fd, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            sockaddr_in from{};
            socklen_t len = sizeof from;
            ssize_t n;
            while ((n = recvfrom(fd, buf, sizeof buf, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &len)) > 0) {
                (void)sendto(fd, buf, back[i++ % back.size()], 0, reinterpret_cast<sockaddr*>(&from), len);
                len = sizeof from;
            }
        }
        if (fd >= 0)
            close(fd);
    });
    double seconds = -1;
    {
        testsupport::InNamespace inside(lab.Namespace("A"));
        int fd = inside.Entered() ? bound(kXtr) : -1;
        WaitFor([&] { return b_fd != -2; }, 10);
        if (fd >= 0 && b_fd >= 0) {
            sockaddr_in to{};
            to.sin_family = AF_INET;
            to.sin_port = htons(kFloorPort);
            to.sin_addr.s_addr = Address(kMsMr);
            uint8_t buf[2048] = {};
            size_t sent = 0, got = 0;
            const auto start = Clock::now();
            auto last = start;
            while (got < out.size() && Clock::now() - last < std::chrono::seconds(5)) {
                while (sent < out.size() && sent - got < window) {
                    if (sendto(fd, buf, out[sent], 0, reinterpret_cast<sockaddr*>(&to), sizeof to) < 0)
                        break;
                    sent++;
                }
                pollfd p{fd, POLLIN, 0};
                if (poll(&p, 1, 100) <= 0)
                    continue;
                while (recv(fd, buf, sizeof buf, MSG_DONTWAIT) > 0) {
                    got++;
                    last = Clock::now();
                }
            }
            if (got >= out.size())
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
        }
        if (fd >= 0)
            close(fd);
    }
    done = true;
    echo.join();
    return seconds;
}

struct Figures {
    bool measured = false;
    std::string why;
    double registration = 0, resolution = 0, floor_registration = 0, floor_resolution = 0;
};

// What a program's threads have used so far: processor time in seconds
// (their scheduler's run times, in nanoseconds) and the times they slept
// (their voluntary context switches); zeros when it cannot be read.
struct Usage {
    double cpu = 0;
    unsigned long long sleeps = 0;
    Usage operator-(const Usage& o) const { return {cpu - o.cpu, sleeps - o.sleeps}; }
};

Usage UsageOf(pid_t pid)
{
    Usage u;
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR* d = opendir(tasks.c_str());
    if (!d)
        return u;
    while (const dirent* e = readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string task = tasks + "/" + e->d_name;
        unsigned long long ns = 0, n = 0;
        if (FILE* f = std::fopen((task + "/schedstat").c_str(), "r")) {
            if (std::fscanf(f, "%llu", &ns) == 1)
                u.cpu += double(ns) / 1e9;
            std::fclose(f);
        }
        if (FILE* f = std::fopen((task + "/status").c_str(), "r")) {
            char line[256];
            while (std::fgets(line, sizeof line, f))
                if (std::sscanf(line, "voluntary_ctxt_switches: %llu", &n) == 1)
                    u.sleeps += n;
            std::fclose(f);
        }
    }
    closedir(d);
    return u;
}

// Polls a vty listing, one command at a time, until it shows `count`
// prefixes with a locator; false once `seconds` passed.
bool Holds(Side& s, const std::string& command, int seconds)
{
    const std::string count = "Count " + std::to_string(kEids);
    return testsupport::Eventually(
        [&] {
            const std::string out = s.Show(command);
            return out.find(count) != std::string::npos && out.find("Locator:") != std::string::npos;
        },
        std::chrono::seconds(seconds), std::chrono::milliseconds(5));
}

Figures RunLab(int children)
{
    Figures f;
    if (std::string why = testsupport::NetLabUnavailable(); !why.empty()) {
        f.why = why;
        return f;
    }
    SiteLab site("lispbench");
    Side &a = site.a, &b = site.b;
    Sniffer sniff;
    auto fail = [&](const std::string& why) {
        f.why = why;
        return f;
    };
    // Level 2: the per-packet texts of level 7 would stand for most of the
    // work measured.
    for (const std::string& why : {site.Make(kXtr, kMsMr), sniff.Start(site.lab), site.Bring(b, children, 2),
                                   site.Bring(a, children, 2), site.Router(b, OV_LISP_MODE_MS_MR)})
        if (!why.empty())
            return fail(why);
    if (b.Ask(KeyedTable(kInstance, kKey)) != OV_LISP_RC_DONE || b.Ask(AcceptPrefix4({10}, 8)) != OV_LISP_RC_DONE ||
        !b.Send(SiteRange4(kInstance, {10}, 8)))
        return fail("the MS/MR's table was refused: " + b.logs);
    if (std::string why = site.Router(a, OV_LISP_MODE_XTR); !why.empty())
        return fail(why);
    // The range and its locator before the MS/MR: registration starts with
    // the MS/MR's add, its first pass with the locator. Quick passes 30 s
    // apart (a datagram lost at a full socket goes again with the next).
    if (a.Ask(KeyedTable(kInstance, "")) != OV_LISP_RC_DONE ||
        a.Ask(LocalRange(kFirstEid, 32, kEids, 3600, 30, 3600, 100, true)) != OV_LISP_RC_DONE ||
        a.Ask(InterfaceLocator(kXtr)) != OV_LISP_RC_DONE)
        return fail("the xTR's range was refused: " + a.logs);

    const Usage use_a = UsageOf(a.pid), use_b = UsageOf(b.pid);
    const auto registration_start = Clock::now();
    auto start = registration_start;
    if (a.Ask(ExternalMsMr(kMsMr, kKey)) != OV_LISP_RC_DONE)
        return fail("the MS/MR was refused: " + a.logs);
    if (!Holds(b, "show registered_learned_info", kPhaseLimitSec))
        return fail("the MS/MR's registrations never held every EID: " + b.Show("show registered_learned_info"));
    f.registration = std::chrono::duration<double>(Clock::now() - start).count();
    const Usage reg_a = UsageOf(a.pid) - use_a, reg_b = UsageOf(b.pid) - use_b;

    start = Clock::now();
    if (a.Ask(RemoteRange(kFirstEid, 32, kEids, 5)) != OV_LISP_RC_DONE)
        return fail("the remote range was refused: " + a.logs);
    if (!Holds(a, "show remote_eid_learned_info", kPhaseLimitSec))
        return fail("the map cache never held every EID: " + a.Show("show remote_eid_learned_info"));
    f.resolution = std::chrono::duration<double>(Clock::now() - start).count();
    sniff.Settle();

    const uint32_t from_a = Address(kXtr), from_b = Address(kMsMr);
    const auto registers = sniff.Sizes(from_a, 3), notifies = sniff.Sizes(from_b, 4);
    // The ITR's Map-Requests go to the map resolver encapsulated.
    const auto requests = sniff.Sizes(from_a, 8), replies = sniff.Sizes(from_b, 2);
    char seen[200];
    std::snprintf(seen, sizeof seen, "-t %d: %zu Map-Registers, %zu Map-Notifies, %zu Map-Requests, %zu Map-Replies",
                  children, registers.size(), notifies.size(), requests.size(), replies.size());
    // The floor runs under the capture as the LISP phases did: the capture
    // costs every packet on the veth a copy for the capture's socket and a
    // wake-up of its reader, paid by the program that sends it. Without the
    // capture it is printed beside, for reference.
    f.floor_registration = Floor(site.lab, registers, notifies);
    f.floor_resolution = Floor(site.lab, requests, replies);
    sniff.Stop();
    const double bare_registration = Floor(site.lab, registers, notifies);
    const double bare_resolution = Floor(site.lab, requests, replies);
    auto since = [&](Clock::time_point t) { return std::chrono::duration<double>(t - registration_start).count(); };
    std::printf("%s on the veth; registration %.3f s (Map-Registers from %.3f to %.3f s, Map-Notifies to %.3f s; "
                "processor time of the xTR %.0f ms in %llu sleeps, of the MS/MR %.0f ms in %llu), resolution %.3f s; "
                "floors without the capture %.3f s and %.3f s\n",
                seen, f.registration, since(sniff.Seen(from_a, 3).first), since(sniff.Seen(from_a, 3).second),
                since(sniff.Seen(from_b, 4).second), reg_a.cpu * 1e3, reg_a.sleeps, reg_b.cpu * 1e3, reg_b.sleeps,
                f.resolution, bare_registration, bare_resolution);
    if (f.floor_registration < 0 || f.floor_resolution < 0)
        return fail(std::string("the floor's datagrams did not all come back (") + seen + ")");
    f.measured = true;
    return f;
}

// One lab run per child-thread count, shared by its four figures.
const Figures& LabFigures(int children)
{
    static std::map<int, Figures> runs;
    auto it = runs.find(children);
    if (it == runs.end())
        it = runs.emplace(children, RunLab(children)).first;
    return it->second;
}

void Report(benchmark::State& state, double Figures::*which)
{
    const Figures& f = LabFigures(int(state.range(0)));
    protoemu_bench::MeasuredElsewhere(state, f.measured, f.*which, kEids, f.why.c_str());
}

void BM_LispRegistration(benchmark::State& state) { Report(state, &Figures::registration); }
void BM_FloorRegistration(benchmark::State& state) { Report(state, &Figures::floor_registration); }
void BM_LispResolution(benchmark::State& state) { Report(state, &Figures::resolution); }
void BM_FloorResolution(benchmark::State& state) { Report(state, &Figures::floor_resolution); }

#define LAB_RUN(fn) BENCHMARK(fn)->Arg(0)->Arg(3)->UseManualTime()->Iterations(1)->Repetitions(1)->Unit(benchmark::kMillisecond)
LAB_RUN(BM_LispRegistration);
LAB_RUN(BM_FloorRegistration);
LAB_RUN(BM_LispResolution);
LAB_RUN(BM_FloorResolution);
#undef LAB_RUN

PROTOEMU_RATIO("LISP registration, 100,000 EIDs, -t 0, over floor", "BM_LispRegistration/0/iterations:1/repeats:1/manual_time",
               "BM_FloorRegistration/0/iterations:1/repeats:1/manual_time", 3.0);
PROTOEMU_RATIO("LISP registration, 100,000 EIDs, -t 3, over floor", "BM_LispRegistration/3/iterations:1/repeats:1/manual_time",
               "BM_FloorRegistration/3/iterations:1/repeats:1/manual_time", 3.0);
PROTOEMU_RATIO("LISP resolution, 100,000 EIDs, -t 0, over floor", "BM_LispResolution/0/iterations:1/repeats:1/manual_time",
               "BM_FloorResolution/0/iterations:1/repeats:1/manual_time", 3.0);
PROTOEMU_RATIO("LISP resolution, 100,000 EIDs, -t 3, over floor", "BM_LispResolution/3/iterations:1/repeats:1/manual_time",
               "BM_FloorResolution/3/iterations:1/repeats:1/manual_time", 3.0);

}  // namespace

PROTOEMU_BENCH_MAIN()
