// locsepd as it runs: a daemon with child threads made afresh for every
// input, which is a sequence of records, each one of
//   0 a daemon frame (code, sub-code, payload) to the message entry,
//   1 a control packet received on an interface of a router,
//   2 time passing (seconds on the loop clock) with thread 0's loop run, so
//     that the workers' answers, timers and rate-control refills come in,
//   3 a deactivation event (type, answer wanted, the path's ids),
//   4 NSM's report of an interface (its id, one of three names, up or down),
//   5 NSM's report of an address added or deleted (IPv4 on the loopback or
//     IPv6), which opens or closes a control socket,
//   6 bytes typed into a command-line session (the LISP listings among the
//     commands);
// a record is its kind byte, a 16-bit length and that many bytes. The
// first byte of the input picks the child threads (0 to 3). The daemon is
// stopped at the end, with whatever its threads still hold. Sends are
// dropped at the send call.
#include <csignal>
#include <cstddef>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "fuzz_locsepd_support.h"
#include "fuzz_mcore_support.h"
#include "fuzz_support.h"
#include "ov_lib.h"
#include "ov_lisp.h"
#include "ov_lisp_itr.h"
#include "ov_lisp_ms.h"
#include "ov_nsm_msg.h"
#include "ov_vty.h"
#include "thread.h"

namespace {

// Moved on by the input on this thread, read by the daemon's own threads.
std::atomic<int32_t> g_clock_ms{1000000};
int32_t Clock() { return g_clock_ms.load(); }

int DropSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int) { return int(length); }
int DropEngineSend(ov_lisp_interface*, stream*, uint32_t length, uint16_t, const prefix*, int, int)
{
    return int(length);
}

// The log texts are formatted (their code runs) and dropped: with nobody
// on the channel every frame of text would wait for one.
void DropLog(int, const char*) {}

// Thread 0's loop, until what is ready now has run.
void Pump(int rounds)
{
    for (int i = 0; i < rounds; i++) {
        fuzz_support::RunReady(ov_lib->threads[0].master);
        ov_port_set(0);
    }
}

const char* const kNames[] = {"fz0", "fz1", "lo"};

void Packet(const uint8_t* p, size_t n)
{
    if (n < 1)
        return;
    ov_gen_router* g = ov_lisp_router_find(p[0] % 4, nullptr);
    ov_lisp_router* r = g ? static_cast<ov_lisp_router*>(g->user) : nullptr;
    ov_lisp_interface* li = r ? ov_lisp_router_tx_iface(r) : nullptr;
    if (!li)
        return;
    fuzz_support::PoisonedCopy copy(p + 1, n - 1);
    stream* s = stream_wrap(copy.data(), uint32_t(copy.size()));
    fuzz_support::Require(s != nullptr, "a stream over the packet");
    stream_set_put_position(s, uint32_t(copy.size()));
    s->endp = uint32_t(copy.size());
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_port = htons(OV_LISP_CONTROL_PORT);
    from.sin_addr.s_addr = htonl(0xc6336401);
    ov_lisp_packet_receive(li, s, reinterpret_cast<sockaddr*>(&from), sizeof from, uint32_t(copy.size()));
    stream_destroy(s);
}

void Deactivate(const uint8_t* p, size_t n)
{
    if (n < 2)
        return;
    std::vector<uint32_t> ids;
    for (size_t at = 2; at + 4 <= n && ids.size() < 16; at += 4)
        ids.push_back(uint32_t(p[at]) << 24 | uint32_t(p[at + 1]) << 16 | uint32_t(p[at + 2]) << 8 | p[at + 3]);
    ov_lisp_es_event_handler(int(ids.size()), ids.empty() ? nullptr : ids.data(), p[0] % 24, p[1] & 1, 1, nullptr,
                             nullptr);
}

void Link(const uint8_t* p, size_t n)
{
    if (n < 3)
        return;
    ov_nsm_link link{};
    link.id = p[0] % 8;
    link.system_ifindex = p[1] % 8 + 1;
    strncpy(link.name, kNames[p[2] % 3], sizeof link.name - 1);
    link.presence = 1u << NSM_LINK_TLV_FLAGS;
    link.flags = (p[2] & 0x80) ? 0 : IFF_FLAG_UP;
    ov_gen_iface_nsm_link_cb((p[2] & 0x40) ? NSM_MSG_LINK_ATTR_UPDATE : NSM_MSG_LINK_ADD, nullptr, &link);
}

void Address(const uint8_t* p, size_t n)
{
    if (n < 4)
        return;
    ov_nsm_address a{};
    a.id = p[0] % 8;
    strncpy(a.name, kNames[p[1] % 3], sizeof a.name - 1);
    const bool v6 = p[1] & 0x80;
    a.family = v6 ? NSM_AF_IPV6 : NSM_AF_IPV4;
    a.prefix_length = p[2];
    if (v6) {
        const uint8_t six[16] = {0x20, 0x01, 0x0d, 0xb8, 0, 0x79, 0, 0, 0, 0, 0, 0, 0, 0, 0, p[3]};
        memcpy(a.address, six, sizeof six);
    } else {
        // The loopback's own network: a socket may really open.
        const uint8_t four[4] = {127, 79, uint8_t(p[3] >> 4), uint8_t(p[3] & 0x0f)};
        memcpy(a.address, four, sizeof four);
    }
    memcpy(a.destination, a.address, sizeof a.destination);
    ov_gen_iface_nsm_addr_cb((p[1] & 0x40) ? NSM_MSG_ADDR_DELETE : NSM_MSG_ADDR_ADD, nullptr, &a);
}

// A command-line session on a socket pair: what is typed goes in at one
// end, the session's output is read away at the other.
struct Session {
    int fd[2] = {-1, -1};
    vty* v = nullptr;
    void Open()
    {
        fuzz_support::Require(socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, fd) == 0,
                              "a socket pair for the command-line session");
        v = vty_session_new(fd[0], "fuzz");
        fuzz_support::Require(v != nullptr, "a command-line session");
    }
    void Type(const uint8_t* p, size_t n)
    {
        if (!v)
            Open();
        if (n && write(fd[1], p, n) < 0)
            return;
        const char nl = '\n';
        (void)!write(fd[1], &nl, 1);
        Pump(2);
        Drain();
    }
    void Drain()
    {
        uint8_t buf[4096];
        while (fd[1] >= 0 && read(fd[1], buf, sizeof buf) > 0) {
        }
    }
    void Close()
    {
        // The daemon's stop closes its sessions (the descriptor with them).
        if (fd[1] >= 0)
            close(fd[1]);
        fd[0] = fd[1] = -1;
        v = nullptr;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        fuzz_support::QuietStdout();
        // As the daemon's start does: a write to a session whose other end
        // has gone fails with EPIPE instead of ending the process (an
        // `exit` typed into a session, then its close, writes so).
        signal(SIGPIPE, SIG_IGN);
        // The port card's paths (the processor bitmap) under a folder of
        // this run.
        static char root[] = "/tmp/fuzz_locsepd_daemon.XXXXXX";
        fuzz_support::Require(mkdtemp(root) != nullptr, "a folder for the port card's paths");
        setenv("PROTOEMU_ROOT", root, 1);
        fuzz_support::StartMemoryContext();
        ov_time_set_source(Clock);
        ov_lisp_set_send_hook(DropSend);
        ov_lisp_engine_set_sender(DropEngineSend);
        ov_lisp_set_log_hook(DropLog);
        return true;
    }();
    (void)ready;
    if (size < 1 || size > 20000)
        return 0;
    static ov_daemon_desc desc;
    ov_lisp_daemon_defaults(&desc);
    desc.thread_count = data[0] % 4;
    desc.nsm_client = 0;
    ov_lib_use_core_services();
    ov_lib_services services = *ov_lib_services_get();
    services.stat_client_init = nullptr;
    services.stat_node_create = nullptr;
    services.stat_node_publish = nullptr;
    services.stat_node_free = nullptr;
    ov_lib_set_services(&services);
    ov_lib_setup(&desc);
    ov_port_set(0);
    Session session;
    size_t at = 1;
    while (at + 3 <= size) {
        const uint8_t kind = data[at];
        size_t len = size_t(data[at + 1]) << 8 | data[at + 2];
        at += 3;
        if (len > size - at)
            len = size - at;
        const uint8_t* p = data + at;
        at += len;
        ov_port_set(0);
        switch (kind % 7) {
        case 0:
            if (len >= 2)
                fuzz_locsepd::Entry(p + 2, len - 2, uint8_t(p[0] % 13), p[1]);
            break;
        case 1:
            Packet(p, len);
            break;
        case 2:
            g_clock_ms += len ? (p[0] % 61) * 1000 : 1000;
            Pump(len ? 1 + p[0] % 4 : 1);
            break;
        case 3:
            Deactivate(p, len);
            break;
        case 4:
            Link(p, len);
            break;
        case 5:
            Address(p, len);
            break;
        default:
            session.Type(p, len);
            break;
        }
    }
    Pump(2);
    ov_port_set(0);
    vty_close_all();
    session.Close();
    ov_lib_teardown();
    return 0;
}
