// Two locsepd programs in two network namespaces joined by a veth, as the
// site live test and the LISP benchmark run them: each side with its own
// path root, its NSM stand-in bound to its end of the veth, the program
// with its child threads, its framed channel (the vty port plus 1000) and
// its vty. Every step answers "" when done, else what went wrong.
#pragma once

#include "locsepd_frames.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sched.h>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "ov_lisp.h"
#include "ov_stat_client.h"
#include "stat_engine_process.h"

#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace locsepd_lab {

inline std::string FileText(const std::string& path)
{
    FILE* f = fopen(path.c_str(), "r");
    if (!f)
        return "";
    std::string text;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0)
        text.append(buf, n);
    fclose(f);
    return text;
}

// kWaitLimit, for the lab's steps that count in seconds.
inline constexpr int kWaitSeconds = int(kWaitLimit.count());

inline bool WaitFor(const std::function<bool()>& done, int seconds = kWaitSeconds)
{
    return testsupport::Eventually(done, std::chrono::seconds(seconds), std::chrono::milliseconds(50));
}

// The learned-information request of router 1 for one instance.
inline Bytes LearnedRequest(uint8_t sub, uint32_t instance)
{
    Bytes p(OV_LISP_GREQ_LEN, 0);
    memcpy(p.data(), "cl", 2);
    Put32(p, OV_LISP_LI_ROUTER, 1);
    Put32(p, OV_LISP_GREQ_IID, instance);
    return Msg(OV_LISP_MSG_ROUTER, sub, p);
}

// One program of the lab: its root, NSM stand-in and framed channel.
// The next frame of a channel that is not a log text (code-11 texts are
// appended to `logs`), reading `fd` into `stream` for up to `seconds`; an
// empty frame when none came or the channel closed.
inline Bytes NextAnswer(int fd, Bytes& stream, std::string& logs, int seconds = kWaitSeconds)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    for (bool first = true; first || std::chrono::steady_clock::now() < end; first = false) {
        while (std::optional<Bytes> f = TakeFrame(stream)) {
            if (f->size() >= 12 && (*f)[0] == OV_APP_LISP && (*f)[OV_MSG_OFF_CODE] == OV_LISP_MSG_TRACE)
                logs.append(f->begin() + 12, f->end());
            else if (f->size() >= 12 && (*f)[0] == OV_APP_LISP)
                return *f;
        }
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            uint8_t buf[8192];
            ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0)
                return {};
            stream.insert(stream.end(), buf, buf + n);
        }
    }
    return {};
}

struct Side {
    std::string ns, dev, root, logs;
    int fd = -1;
    int vty = -1;
    pid_t pid = -1; // the program's
    Bytes stream;
    Side() = default;
    Side(const Side&) = delete;
    Side& operator=(const Side&) = delete;
    ~Side()
    {
        if (fd >= 0)
            close(fd);
        if (vty >= 0)
            close(vty);
    }
    // The next frame that is not a log text, or an empty one.
    Bytes Answer(int seconds = kWaitSeconds) { return NextAnswer(fd, stream, logs, seconds); }
    bool Send(const Bytes& f) { return write(fd, f.data(), f.size()) == ssize_t(f.size()); }
    // The return code of the frame's answer, told by its code from any
    // other answer the channel brings first; -1 when none came within
    // kWaitLimit.
    int Ask(const Bytes& f)
    {
        int rc = -1;
        if (!Send(f))
            return rc;
        testsupport::Eventually(
            [&] {
                const Bytes a = Answer(0);
                if (!a.empty() && a[OV_MSG_OFF_CODE] == f[OV_MSG_OFF_CODE])
                    rc = a[OV_MSG_OFF_RC];
                return rc >= 0;
            },
            kWaitLimit, std::chrono::milliseconds(10));
        return rc;
    }
    // The learned-information frames of one request, decoded into `msg`.
    template <typename Msg_>
    bool Learned(uint8_t sub, uint32_t instance, Msg_& msg)
    {
        if (!Send(LearnedRequest(sub, instance)))
            return false;
        for (int frames = 0; frames < 8; frames++) {
            Bytes f = Answer();
            if (f.size() != size_t(OV_LISP_LI_FRAME_LEN))
                return false;
            size_t stated = size_t(f[OV_MSG_OFF_LENGTH] << 8 | f[OV_MSG_OFF_LENGTH + 1]);
            Bytes body(f.begin() + OV_FRAME_HEAD_LEN + OV_LISP_LI_CLIENT_LEN, f.begin() + OV_FRAME_HEAD_LEN + long(stated));
            if (msg.Decode(body.data(), body.size()) != body.size())
                return false;
            if (!(f[OV_FRAME_HEAD_LEN + OV_LISP_LIR_MORE] & OV_LISP_LIR_MORE_FRAMES))
                return true;
        }
        return false;
    }
    // What a vty command printed up to the next prompt ("" when the vty
    // did not answer within `seconds`).
    std::string Show(const std::string& command, int seconds = kWaitSeconds)
    {
        const std::string line = command + "\r";
        if (vty < 0 || write(vty, line.data(), line.size()) != ssize_t(line.size()))
            return "";
        std::string out = VtyUntil("# ", seconds);
        size_t from = out.find(command + "\r\n");
        return from == std::string::npos ? out : out.substr(from + command.size() + 2);
    }
    std::string VtyUntil(const std::string& end, int seconds)
    {
        std::string all;
        auto stop = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < stop &&
               (all.size() < end.size() || all.compare(all.size() - end.size(), end.size(), end) != 0)) {
            pollfd p{vty, POLLIN, 0};
            if (poll(&p, 1, 100) <= 0)
                continue;
            char buf[8192];
            ssize_t n = read(vty, buf, sizeof buf);
            if (n <= 0)
                break;
            all.append(buf, size_t(n));
        }
        return all;
    }
};

// A TCP connection to `port` of the loopback of the namespace the caller
// is in, or -1 once `seconds` passed.
inline int ConnectLoopback(uint16_t port, int seconds)
{
    int fd = -1;
    WaitFor(
        [&] {
            fd = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_port = htons(port);
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0)
                return true;
            close(fd);
            fd = -1;
            return false;
        },
        seconds);
    return fd;
}

// The attach of the chassis (control code 6): from it on the daemon core
// publishes the port's counters into the statistics engine's node.
inline Bytes Attach() { return {OV_APP_CONTROL, 0, 0, 8, 0, 0, OV_MSG_ATTACH, 0, 0, 0, 0, 0}; }

// The column of a port statistic of locsepd by its name, as the host reads
// them; -1 for a name not among the 41.
inline int StatColumn(const std::string& name)
{
    for (int i = 0; i < OV_LISP_STAT_COUNT; i++)
        if (name == ov_lisp_stats[i].name)
            return i;
    return -1;
}

// The lab: namespaces A and B joined by vA-vB, A at `a_addr`, B at
// `b_addr` (both /24).
class SiteLab {
public:
    explicit SiteLab(const std::string& tag) : lab(tag) {}
    // The port card's statistics engine (its stand-in), in an IPC
    // namespace of the lab's own that the programs brought after it join:
    // its control block sits on the card's one fixed key, which another
    // lab's engine must not share.
    std::string StatEngine() { return engine.Start(lab.Dir()); }
    // The keys of the nodes the engine was asked to create under `name`,
    // in the order of the requests.
    std::vector<int> NodeKeys(const std::string& name) const { return engine.NodeKeys(name); }
    // The values of the node of `key` (an empty vector when it cannot be
    // attached).
    std::vector<uint64_t> NodeValues(int key, int count) { return engine.NodeValues(key, count); }
    std::string Make(const char* a_addr, const char* b_addr)
    {
        a.ns = "A", a.dev = "vA", b.ns = "B", b.dev = "vB";
        if (!(lab.AddNamespace("A") && lab.AddNamespace("B") && lab.Veth("A", "vA", "B", "vB") &&
              lab.Address("A", "vA", std::string(a_addr) + "/24") && lab.Address("B", "vB", std::string(b_addr) + "/24")))
            return "cannot create the network namespaces";
        return "";
    }
    // The side's root, its NSM stand-in bound to its end of the veth, the
    // program with `children` child threads, its channel with log texts up
    // to `trace`, and its vty.
    std::string Bring(Side& s, int children, int trace = 7)
    {
        s.root = lab.Dir() + "/root" + s.ns;
        for (const char* d : {"", "/tmp", "/shared", "/shared/port"})
            if (mkdir((s.root + d).c_str(), 0755) != 0 && errno != EEXIST)
                return "cannot make " + s.root + d;
        const std::string nsm_out = lab.Dir() + "/nsm" + s.ns + ".out", out = lab.Dir() + "/locsepd" + s.ns + ".out";
        const std::string nsm = testsupport::BuildPath(NSM_FAKE_SERVER), prog = testsupport::BuildPath(LOCSEPD_BINARY);
        const std::string root = s.root, dev = s.dev, threads = std::to_string(children);
        // The stand-in serves while its input stays open: a pipe it holds
        // both ends of.
        if (lab.Fork(s.ns,
                     [&] {
                         int in[2];
                         const int o = open(nsm_out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                         if (pipe(in) != 0 || o < 0)
                             return 1;
                         dup2(in[0], 0), dup2(o, 1), dup2(o, 2);
                         setenv("PROTOEMU_ROOT", root.c_str(), 1);
                         execl(nsm.c_str(), nsm.c_str(), "--bind", dev.c_str(), static_cast<char*>(nullptr));
                         return 127;
                     }) <= 0)
            return "cannot start the NSM stand-in";
        if (!WaitFor([&] { return FileText(nsm_out).find("listening") != std::string::npos; }))
            return "the NSM stand-in did not listen: " + FileText(nsm_out);
        const std::string ipc = engine.Running() ? engine.IpcNamespace() : "";
        if ((s.pid = lab.Fork(s.ns,
                              [&] {
                         const int o = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                         if (o < 0)
                             return 1;
                         if (!ipc.empty()) {
                             const int fd = open(ipc.c_str(), O_RDONLY);
                             if (fd < 0 || setns(fd, CLONE_NEWIPC) != 0)
                                 return 1;
                             close(fd);
                         }
                         dup2(o, 1), dup2(o, 2);
                         setenv("PROTOEMU_ROOT", root.c_str(), 1);
                         execl(prog.c_str(), prog.c_str(), "-t", threads.c_str(), static_cast<char*>(nullptr));
                         return 127;
                     })) <= 0)
            return "cannot start locsepd";
        testsupport::InNamespace inside(lab.Namespace(s.ns));
        if (!inside.Entered())
            return "cannot enter namespace " + s.ns;
        if ((s.fd = ConnectLoopback(OV_LISP_VTY_PORT + 1000, kWaitSeconds)) < 0)
            return "no channel: " + FileText(out);
        if ((s.vty = ConnectLoopback(OV_LISP_VTY_PORT, kWaitSeconds)) < 0)
            return "no vty: " + FileText(out);
        int one = 1;
        setsockopt(s.vty, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        if (s.VtyUntil("# ", kWaitSeconds).empty())
            return "the vty gave no prompt";
        const Bytes level = {OV_APP_CONTROL, 0, 0, 8, 0, 0, kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 0, 0, uint8_t(trace), 0, 0};
        return s.Send(level) ? "" : "cannot set the trace level";
    }
    // Router 1 of `mode` with its interface on the side's end of the veth,
    // answered once NSM reported it.
    std::string Router(Side& s, uint8_t mode)
    {
        if (!s.Send(Msg(OV_LISP_MSG_ROUTER, OV_LISP_SUB_ENABLE, RouterAdd(1, 7, 1, mode))))
            return "cannot send the router";
        if (s.Ask(Msg(OV_LISP_MSG_INTERFACE, OV_LISP_SUB_ENABLE, IfaceAdd(1, 3, 0x01000001, s.dev))) != OV_LISP_RC_DONE)
            return "the interface was not answered: " + s.logs;
        return "";
    }
    testsupport::NetLab lab;
    Side a, b;

private:
    stat_engine::Process engine;
};

}  // namespace locsepd_lab
