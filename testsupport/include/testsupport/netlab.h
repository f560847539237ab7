// The one network lab of the tests and benchmarks that need a live peer:
// network namespaces joined by veth pairs, with their addresses; FRR's
// daemons (zebra, ospfd, isisd, ripd, bfdd, ...) and BIRD started in a
// namespace with their own configuration, pid and vty-socket files in the
// lab's temporary folder, and read back through vtysh; programs and forked
// children of the test in a namespace. Everything a lab starts or makes it
// stops or removes when it goes, after a failed assertion too, and when the
// test process is stopped by a signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT,
// SIGABRT, SIGSEGV, SIGBUS). Namespaces left behind by a test process that
// was killed outright are removed by the next lab.
//
// Names given to a lab are short local names ("F", "E0"); the lab makes
// them unique on the machine (Namespace()). Interface names are the test's
// own: they live inside the lab's namespaces.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// How long a shell command, or a child of a lab waited for, may run before
// it is killed. The limit only turns a hang into a failure, well inside
// CTest's time-out, so that the lab still cleans up after itself.
inline constexpr std::chrono::seconds kCommandLimit{120};

// Shell commands, run by `sh -c` with nothing on their standard input and
// killed, with what they started, once they have run for `limit`. The exit
// status of `command` (-1 when it could not be run, died of a signal or was
// killed), its output thrown away.
int Shell(const std::string& command, std::chrono::milliseconds limit = kCommandLimit);
// The standard output of `command` (its standard error thrown away);
// `status`, when given, gets its exit status as Shell gives it.
std::string Output(const std::string& command, int* status = nullptr,
                   std::chrono::milliseconds limit = kCommandLimit);

// Why no lab can be made here, or "" when one can: namespaces need root.
std::string NetLabUnavailable();
// The program of FRR's daemon `daemon` ("zebra", "ospfd", "isisd", ...).
std::string FrrDaemon(const std::string& daemon);
// Why FRR's `daemons` cannot run here, or "" when they can.
std::string FrrMissing(std::initializer_list<const char*> daemons);

class NetLab {
public:
    // `tag` names the test in the names of its namespaces and folder.
    explicit NetLab(const std::string& tag = "lab");
    ~NetLab();
    NetLab(const NetLab&) = delete;
    NetLab& operator=(const NetLab&) = delete;

    // The lab's temporary folder (writable by FRR's own user).
    const std::string& Dir() const { return m_dir; }

    // --- the network -----------------------------------------------------
    // The machine-wide name of the lab's namespace `name`.
    std::string Namespace(const std::string& name) const;
    // Makes the namespace `name` with its loopback up.
    bool AddNamespace(const std::string& name);
    // "ip netns exec <namespace> ", to put in front of a command.
    std::string In(const std::string& name) const;
    // `ip -n <namespace> ARGS`; its exit status.
    int Ip(const std::string& name, const std::string& args) const;
    // A veth pair, `ifA` in namespace `a` and `ifB` in `b` (the same
    // namespace or two), both up.
    bool Veth(const std::string& a, const std::string& ifA, const std::string& b, const std::string& ifB);
    // Adds the address `cidr` ("10.1.0.1/24") to `ifname` in `name`.
    bool Address(const std::string& name, const std::string& ifname, const std::string& cidr);
    // A bridge `bridge` in `name`, up, and `ports` of that namespace in it.
    bool Bridge(const std::string& name, const std::string& bridge, const std::vector<std::string>& ports = {});

    // --- programs ----------------------------------------------------------
    // Starts `argv` in namespace `name` ("" for the test's own), its output
    // into the file `output`; stopped by the lab (SIGTERM) unless the test
    // stops it first. The process id, or -1.
    pid_t Spawn(const std::string& name, const std::vector<std::string>& argv,
                const std::string& output = "/dev/null");
    // Runs `body` in a child process that has entered namespace `name`; the
    // child ends with body's result. Killed when the test process ends, and
    // by the lab. The process id, or -1.
    pid_t Fork(const std::string& name, const std::function<int()>& body);
    // Fork, then Wait: body's result (100: the namespace could not be
    // entered; 101: the child died of a signal or ran past kCommandLimit).
    int RunInChild(const std::string& name, const std::function<int()>& body);
    // Waits for a child the lab started to end by itself: its exit status
    // (101 when it died of a signal, or still ran after `limit` and was
    // killed). A child of the lab is waited for through the lab only, so
    // that the lab never signals a process id that has been reused.
    int Wait(pid_t pid, std::chrono::milliseconds limit = kCommandLimit);
    // Wait without blocking: false while the child runs; once it has ended,
    // true with its exit status in `status` (as Wait gives it).
    bool Ended(pid_t pid, int* status = nullptr);
    // Stops a process the lab started (or any child): `signal`, then
    // SIGKILL after `grace`; waits for it.
    void Stop(pid_t pid, int signal = SIGTERM, std::chrono::milliseconds grace = std::chrono::seconds(5));

    // --- FRR ---------------------------------------------------------------
    // The folder of the files (configuration, pid, vty and control
    // sockets) of the FRR and BIRD daemons of namespace `name`.
    std::string DaemonDir(const std::string& name) const;
    // Starts FRR's `daemon` in `name` with the configuration `config` and
    // the further command-line `arguments`; true once its vty socket (for
    // zebra: its API socket) is there. Daemons other than zebra find the
    // zebra of their namespace when it runs.
    bool StartFrr(const std::string& name, const std::string& daemon, const std::string& config,
                  const std::string& arguments = "");
    // The process id of FRR's `daemon` in `name` (0 when it does not run).
    pid_t FrrPid(const std::string& name, const std::string& daemon) const;
    // Stops FRR's `daemon` in `name` with `signal` (SIGKILL: as in a crash;
    // its vty socket is removed then) and waits until it is gone.
    bool StopFrr(const std::string& name, const std::string& daemon, int signal = SIGTERM);
    // vtysh's answer to `command` from the FRR of `name` (for a command
    // ending in "json", FRR's JSON text).
    std::string Vtysh(const std::string& name, const std::string& command) const;

    // --- BIRD --------------------------------------------------------------
    // BIRD 2 in `name`, in the foreground (the lab owns the process), with
    // the configuration `config`; true once its control socket is there.
    bool StartBird(const std::string& name, const std::string& config);
    // birdc's answer to `command` from the BIRD of `name`.
    std::string Birdc(const std::string& name, const std::string& command) const;

    // --- captures ----------------------------------------------------------
    // tshark on `ifname` in `name` with the capture filter `filter` (""
    // for every frame), into the file `pcap`; true once tshark has seen its
    // first packet: the lab sends probe frames out of `ifname` (EtherType
    // 0x88b5, the IEEE's local experimental one, which no protocol reads,
    // let through the filter) until tshark reports one. While the capture
    // runs the file holds them too (a protocol's display filter never
    // matches them); StopCapture takes them out.
    bool StartCapture(const std::string& name, const std::string& ifname, const std::string& filter,
                      const std::string& pcap);
    // The frames tshark has seen so far that are not the lab's probes: each
    // is in the pcap file once it is counted here.
    std::size_t CapturedFrames() const;
    // True as soon as tshark has seen `frames` frames of the test (probes
    // not counted); false when it had not by `limit`.
    bool WaitForCapturedFrames(std::size_t frames, std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    // True as soon as the capture file holds `frames` frames that match
    // tshark's display filter `displayFilter` (read from the file as it
    // grows, a quarter second apart); false when it did not by `limit`.
    bool WaitForCapture(const std::string& displayFilter, std::size_t frames = 1,
                        std::chrono::milliseconds limit = std::chrono::seconds(30)) const;
    // Ends the capture (SIGINT, so that tshark writes all it has) and takes
    // the lab's probes out of the file.
    void StopCapture();

private:
    pid_t Started(pid_t pid, int stopSignal);
    void Forget(pid_t pid);
    void Cleanup();

    int m_slot = -1;     // in the registry the signal handlers clean up from
    std::string m_name;  // "pl<process id>-<tag><number>"
    std::string m_dir;
    std::vector<std::string> m_namespaces;         // short names, in the order made
    std::vector<std::pair<pid_t, int>> m_children;  // with the signal that stops each
    std::vector<pid_t> m_daemons;                   // FRR's (not our children)
    pid_t m_capture = -1;
    std::string m_captureLog;  // tshark's line a packet (and its notices)
    std::string m_capturePcap;
};

// The lab of one emulated router and one live peer: two namespaces joined
// by a veth pair, the emulated router's "E" (its end "vE", SUBNET.2/24) and
// the peer's "F" (its end "vF", SUBNET.1/24), where FRR or BIRD runs.
class PeerLab {
public:
    // `tag` names the lab's namespaces and folder; `subnet` is the first
    // three bytes of the link's /24 ("10.50.0").
    PeerLab(const std::string& tag, std::string subnet) : m_lab(tag), m_subnet(std::move(subnet)) {}

    NetLab& Net() { return m_lab; }
    // The machine-wide names of the two namespaces.
    std::string Peer() const { return m_lab.Namespace("F"); }
    std::string Emulated() const { return m_lab.Namespace("E"); }
    std::string PeerAddress() const { return m_subnet + ".1"; }
    std::string EmulatedAddress() const { return m_subnet + ".2"; }

    // The namespaces and the veth pair; the peer's loopback gets
    // `peerLoopback` when it is not empty.
    bool Build(const std::string& peerLoopback = "");

    std::string Vtysh(const std::string& command) const { return m_lab.Vtysh("F", command); }
    std::string Birdc(const std::string& command) const { return m_lab.Birdc("F", command); }

private:
    NetLab m_lab;
    std::string m_subnet;
};

// Runs the calling thread in the namespace `fullName` (NetLab::Namespace)
// until destroyed; threads it starts meanwhile stay in it.
class InNamespace {
public:
    explicit InNamespace(const std::string& fullName);
    ~InNamespace();
    InNamespace(const InNamespace&) = delete;
    InNamespace& operator=(const InNamespace&) = delete;
    bool Entered() const { return m_entered; }

private:
    int m_home = -1;
    bool m_entered = false;
};

// Runs `body` on a thread of its own in the namespace `fullName`, the
// test's other threads staying where they are; false when the namespace
// could not be entered.
bool RunOnThreadIn(const std::string& fullName, const std::function<void()>& body);

// Moves the calling thread (and the threads it starts from now on) into a
// new namespace of its own, not named and not left again, with its loopback
// up; "" on success, else why not.
std::string EnterOwnNamespace();

}  // namespace testsupport
