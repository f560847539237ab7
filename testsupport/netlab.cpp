#include "testsupport/netlab.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <poll.h>
#include <sched.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "testsupport/eventually.h"
#include "testsupport/labels.h"

namespace testsupport {

namespace {

// --- what the signal handlers clean up ------------------------------------
//
// Each lab keeps, in plain memory a signal handler may read, the process
// that made it, its folder, its namespaces and the processes it started.
// An entry is written before the count that publishes it.

constexpr int kLabs = 16;
constexpr int kNamespaces = 32;
constexpr int kProcesses = 64;
constexpr int kPath = 256;

struct Record {
    std::atomic<bool> used{false};
    pid_t owner = 0;
    char dir[kPath] = {};
    char namespaces[kNamespaces][kPath] = {};  // "/run/netns/<name>"
    std::atomic<int> namespaceCount{0};
    std::atomic<pid_t> processes[kProcesses] = {};
    std::atomic<int> processCount{0};
};

Record g_records[kLabs];
std::mutex g_lock;  // guards the two below and the records' allocation
int g_labs = 0;
struct sigaction g_previous[NSIG];
const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT, SIGSEGV, SIGBUS};

void Copy(char* to, const std::string& from)
{
    std::strncpy(to, from.c_str(), kPath - 1);
    to[kPath - 1] = '\0';
}

// Only async-signal-safe calls from here to OnSignal.
void CleanUpRecord(Record& r)
{
    const int processes = r.processCount.load();
    for (int i = 0; i < processes && i < kProcesses; ++i) {
        const pid_t pid = r.processes[i].load();
        if (pid > 0) ::kill(pid, SIGKILL);
    }
    const int namespaces = r.namespaceCount.load();
    for (int i = 0; i < namespaces && i < kNamespaces; ++i) {
        // What `ip netns del` does.
        ::umount2(r.namespaces[i], MNT_DETACH);
        ::unlink(r.namespaces[i]);
    }
    if (r.dir[0] == '/') {
        const pid_t rm = ::fork();
        if (rm == 0) {
            ::execl("/bin/rm", "rm", "-rf", r.dir, static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // A bounded wait, with nanosleep: nothing else here is safe in a
        // signal handler.
        for (int tick = 0; rm > 0 && ::waitpid(rm, nullptr, WNOHANG) == 0; ++tick) {
            if (tick == 1000) {
                ::kill(rm, SIGKILL);
                ::waitpid(rm, nullptr, 0);
                break;
            }
            const timespec tenMs{0, 10 * 1000 * 1000};
            ::nanosleep(&tenMs, nullptr);
        }
    }
    r.used = false;
}

void OnSignal(int signal, siginfo_t* info, void*)
{
    const pid_t self = ::getpid();
    for (Record& r : g_records) {
        if (r.used.load() && r.owner == self) CleanUpRecord(r);
    }
    // The signal's earlier disposition takes it from here: a fault repeats
    // once the handler returns, anything else (a fault's signal sent by a
    // process too) is raised again.
    ::sigaction(signal, &g_previous[signal], nullptr);
    const bool fault = (signal == SIGSEGV || signal == SIGBUS) && info != nullptr && info->si_code > 0;
    if (!fault) ::raise(signal);
}

int TakeRecord(const std::string& dir)
{
    std::lock_guard<std::mutex> guard(g_lock);
    for (int i = 0; i < kLabs; ++i) {
        Record& r = g_records[i];
        if (r.used.load()) continue;
        r.owner = ::getpid();
        Copy(r.dir, dir);
        r.namespaceCount = 0;
        r.processCount = 0;
        r.used = true;
        if (g_labs++ == 0) {
            struct sigaction action {};
            action.sa_sigaction = OnSignal;
            action.sa_flags = SA_SIGINFO;
            sigemptyset(&action.sa_mask);
            for (int s : kSignals) ::sigaction(s, &action, &g_previous[s]);
        }
        return i;
    }
    return -1;
}

void ReleaseRecord(int slot)
{
    if (slot < 0) return;
    std::lock_guard<std::mutex> guard(g_lock);
    g_records[slot].used = false;
    if (--g_labs == 0) {
        for (int s : kSignals) ::sigaction(s, &g_previous[s], nullptr);
    }
}

void RecordNamespace(int slot, const std::string& fullName)
{
    if (slot < 0) return;
    Record& r = g_records[slot];
    const int n = r.namespaceCount.load();
    if (n >= kNamespaces) return;
    Copy(r.namespaces[n], "/run/netns/" + fullName);
    r.namespaceCount = n + 1;
}

void RecordProcess(int slot, pid_t pid)
{
    if (slot < 0 || pid <= 0) return;
    Record& r = g_records[slot];
    const int n = r.processCount.load();
    if (n >= kProcesses) return;
    r.processes[n] = pid;
    r.processCount = n + 1;
}

void ForgetProcess(int slot, pid_t pid)
{
    if (slot < 0) return;
    Record& r = g_records[slot];
    for (int i = 0; i < r.processCount.load() && i < kProcesses; ++i) {
        if (r.processes[i].load() == pid) r.processes[i] = 0;
    }
}

// --- processes --------------------------------------------------------------

// Gone, or a zombie no one has reaped yet.
bool Gone(pid_t pid)
{
    if (::kill(pid, 0) != 0) return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

bool Exists(const std::string& path)
{
    return ::access(path.c_str(), F_OK) == 0;
}

// A namespace of a lab whose process has ended without removing it (killed
// outright): "pl<process id>-...".
pid_t OwnerOf(const std::string& name)
{
    if (name.size() < 4 || name.compare(0, 2, "pl") != 0) return 0;
    std::size_t end = 2;
    while (end < name.size() && name[end] >= '0' && name[end] <= '9') ++end;
    if (end == 2 || end >= name.size() || name[end] != '-') return 0;
    return static_cast<pid_t>(std::strtol(name.substr(2, end - 2).c_str(), nullptr, 10));
}

bool Orphaned(const std::string& name)
{
    const pid_t owner = OwnerOf(name);
    return owner > 0 && ::kill(owner, 0) != 0 && errno == ESRCH;
}

// The daemons of a dead lab still running from its folder (their command
// lines name it), its namespaces and its folder.
void SweepOrphans()
{
    if (DIR* tmp = ::opendir("/tmp")) {
        while (const dirent* e = ::readdir(tmp)) {
            const std::string name = e->d_name;
            if (!Orphaned(name)) continue;
            const std::string dir = "/tmp/" + name;
            const std::string pids = Output("cat " + dir + "/*/*.pid 2>/dev/null");
            std::istringstream in(pids);
            pid_t pid = 0;
            while (in >> pid) {
                std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline");
                std::string text((std::istreambuf_iterator<char>(cmdline)), std::istreambuf_iterator<char>());
                if (pid > 0 && text.find(dir) != std::string::npos) ::kill(pid, SIGKILL);
            }
            Shell("rm -rf " + dir);
        }
        ::closedir(tmp);
    }
    if (DIR* netns = ::opendir("/run/netns")) {
        std::vector<std::string> names;
        while (const dirent* e = ::readdir(netns)) {
            if (Orphaned(e->d_name)) names.emplace_back(e->d_name);
        }
        ::closedir(netns);
        for (const std::string& name : names) Shell("ip netns del " + name);
    }
}

std::atomic<int> g_labNumber{0};

}  // namespace

// --- shell ----------------------------------------------------------------

namespace {

// `sh -c command` in a process group of its own, its standard input and
// error /dev/null and its standard output into `out` (nullptr: /dev/null),
// for at most `limit`: a command still running then is killed with all it
// started in its group (a daemon that detached itself has left the group),
// so that a stuck command fails the test instead of hanging it. Its exit
// status, or -1.
int Run(const std::string& command, std::string* out, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    int pipeFds[2] = {-1, -1};
    if (out != nullptr && ::pipe2(pipeFds, O_CLOEXEC) != 0) return -1;
    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    if (out != nullptr) {
        ::posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 1);
    } else {
        ::posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t none;
    sigemptyset(&none);
    ::posix_spawnattr_setsigmask(&attributes, &none);
    std::string shell = "sh", dashC = "-c", text = command;
    char* argv[] = {shell.data(), dashC.data(), text.data(), nullptr};
    pid_t pid = -1;
    const int spawned = ::posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
    if (out != nullptr) ::close(pipeFds[1]);
    if (spawned != 0) {
        if (out != nullptr) ::close(pipeFds[0]);
        return -1;
    }
    const auto left = [&end] {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        return std::max<long long>(ms.count(), 0);
    };
    bool overran = false;
    if (out != nullptr) {
        // Up to the end of its output: what the command (and anything it
        // started without redirecting) writes.
        char buffer[4096];
        for (;;) {
            pollfd readable{pipeFds[0], POLLIN, 0};
            const int ready = ::poll(&readable, 1, static_cast<int>(std::min<long long>(left(), INT_MAX)));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) {
                overran = ready == 0;
                break;
            }
            const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            out->append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFds[0]);
    }
    int status = 0;
    pid_t reaped = 0;
    const auto ended = [&] {
        reaped = ::waitpid(pid, &status, WNOHANG);
        return reaped == pid || (reaped < 0 && errno != EINTR);
    };
    if (overran || !Eventually(ended, std::chrono::milliseconds(left()), std::chrono::milliseconds(1))) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        std::fprintf(stderr, "testsupport: \"%s\" still ran after %lld ms; killed\n", command.c_str(),
                     static_cast<long long>(limit.count()));
        return -1;
    }
    return reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

int Shell(const std::string& command, std::chrono::milliseconds limit)
{
    RequireLiveLabelForCommand(command);
    return Run(command, nullptr, limit);
}

std::string Output(const std::string& command, int* status, std::chrono::milliseconds limit)
{
    RequireLiveLabelForCommand(command);
    std::string out;
    const int result = Run(command, &out, limit);
    if (status != nullptr) *status = result;
    return out;
}

std::string NetLabUnavailable()
{
    return ::geteuid() == 0 ? std::string() : std::string("needs root to create network namespaces");
}

std::string FrrDaemon(const std::string& daemon)
{
    return "/usr/lib/frr/" + daemon;
}

std::string FrrMissing(std::initializer_list<const char*> daemons)
{
    for (const char* daemon : daemons) {
        if (::access(FrrDaemon(daemon).c_str(), X_OK) != 0) {
            return std::string("FRR's ") + daemon + " is not installed (scripts/bootstrap installs FRR)";
        }
    }
    if (Shell("command -v vtysh") != 0) return "FRR's vtysh is not installed (scripts/bootstrap installs FRR)";
    return std::string();
}

// --- the lab --------------------------------------------------------------

NetLab::NetLab(const std::string& tag)
    : m_name("pl" + std::to_string(::getpid()) + "-" + tag + std::to_string(g_labNumber++))
{
    RequireLiveLabel("the network lab");
    SweepOrphans();
    std::string pattern = "/tmp/" + m_name + "-XXXXXX";
    if (::mkdtemp(pattern.data()) != nullptr) {
        m_dir = pattern;
        // FRR drops to its own user and writes its pid and sockets here.
        ::chmod(m_dir.c_str(), 0777);
    }
    m_slot = TakeRecord(m_dir);
}

NetLab::~NetLab()
{
    Cleanup();
    ReleaseRecord(m_slot);
}

void NetLab::Cleanup()
{
    StopCapture();
    for (auto it = m_children.rbegin(); it != m_children.rend(); ++it) {
        Stop(it->first, it->second);
    }
    m_children.clear();
    for (pid_t pid : m_daemons) {
        if (!Gone(pid)) ::kill(pid, SIGTERM);
    }
    for (pid_t pid : m_daemons) {
        if (!Eventually([pid] { return Gone(pid); }, std::chrono::seconds(5), std::chrono::milliseconds(20))) {
            ::kill(pid, SIGKILL);
        }
    }
    m_daemons.clear();
    for (const std::string& name : m_namespaces) Shell("ip netns del " + Namespace(name));
    m_namespaces.clear();
    if (!m_dir.empty()) Shell("rm -rf " + m_dir);
}

std::string NetLab::Namespace(const std::string& name) const
{
    return m_name + "-" + name;
}

bool NetLab::AddNamespace(const std::string& name)
{
    const std::string full = Namespace(name);
    if (Shell("ip netns add " + full) != 0) return false;
    m_namespaces.push_back(name);
    RecordNamespace(m_slot, full);
    ::mkdir(DaemonDir(name).c_str(), 0777);
    ::chmod(DaemonDir(name).c_str(), 0777);
    return Ip(name, "link set lo up") == 0;
}

std::string NetLab::In(const std::string& name) const
{
    return name.empty() ? std::string() : "ip netns exec " + Namespace(name) + " ";
}

int NetLab::Ip(const std::string& name, const std::string& args) const
{
    return Shell(name.empty() ? "ip " + args : "ip -n " + Namespace(name) + " " + args);
}

bool NetLab::Veth(const std::string& a, const std::string& ifA, const std::string& b, const std::string& ifB)
{
    // Made in one namespace, its peer end made straight in the other.
    const bool made = a == b       ? Ip(a, "link add " + ifA + " type veth peer name " + ifB) == 0
                      : !b.empty() ? Ip(a, "link add " + ifA + " type veth peer name " + ifB + " netns " +
                                               Namespace(b)) == 0
                                   : Ip(b, "link add " + ifB + " type veth peer name " + ifA + " netns " +
                                               Namespace(a)) == 0;
    return made && Ip(a, "link set " + ifA + " up") == 0 && Ip(b, "link set " + ifB + " up") == 0;
}

bool NetLab::Address(const std::string& name, const std::string& ifname, const std::string& cidr)
{
    return Ip(name, "addr add " + cidr + " dev " + ifname) == 0;
}

bool NetLab::Bridge(const std::string& name, const std::string& bridge, const std::vector<std::string>& ports)
{
    if (Ip(name, "link add " + bridge + " type bridge") != 0 || Ip(name, "link set " + bridge + " up") != 0) {
        return false;
    }
    for (const std::string& port : ports) {
        if (Ip(name, "link set " + port + " master " + bridge) != 0) return false;
    }
    return true;
}

pid_t NetLab::Started(pid_t pid, int stopSignal)
{
    if (pid > 0) {
        m_children.emplace_back(pid, stopSignal);
        RecordProcess(m_slot, pid);
    }
    return pid;
}

pid_t NetLab::Spawn(const std::string& name, const std::vector<std::string>& argv, const std::string& output)
{
    std::vector<std::string> all;
    if (!name.empty()) all = {"ip", "netns", "exec", Namespace(name)};
    all.insert(all.end(), argv.begin(), argv.end());
    std::vector<char*> args;
    for (std::string& a : all) args.push_back(a.data());
    args.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        // Ends with the test process, however that ends.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent) ::_exit(126);
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return Started(pid, SIGTERM);
}

pid_t NetLab::Fork(const std::string& name, const std::function<int()>& body)
{
    const std::string path = "/run/netns/" + Namespace(name);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (::getppid() != parent) ::_exit(126);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) ::_exit(100);
        ::close(fd);
        ::_exit(body());
    }
    return Started(pid, SIGKILL);
}

int NetLab::RunInChild(const std::string& name, const std::function<int()>& body)
{
    return Wait(Fork(name, body));
}

int NetLab::Wait(pid_t pid, std::chrono::milliseconds limit)
{
    if (pid <= 0) return 101;
    int status = 0;
    pid_t reaped = 0;
    const bool ended = Eventually(
        [&] {
            reaped = ::waitpid(pid, &status, WNOHANG);
            return reaped != 0;
        },
        limit, std::chrono::milliseconds(1));
    if (!ended) {
        std::fprintf(stderr, "testsupport: child %d still ran after %lld ms; killed\n", static_cast<int>(pid),
                     static_cast<long long>(limit.count()));
        Stop(pid, SIGKILL);
        return 101;
    }
    Forget(pid);
    // Not ours to wait for (or already waited for): nothing says it ended well.
    return reaped == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 101;
}

bool NetLab::Ended(pid_t pid, int* status)
{
    int raw = 0;
    const pid_t got = pid > 0 ? ::waitpid(pid, &raw, WNOHANG) : -1;
    if (got == 0) return false;
    Forget(pid);
    if (status != nullptr) *status = got == pid && WIFEXITED(raw) ? WEXITSTATUS(raw) : 101;
    return true;
}

void NetLab::Forget(pid_t pid)
{
    for (auto it = m_children.begin(); it != m_children.end(); ++it) {
        if (it->first == pid) {
            m_children.erase(it);
            break;
        }
    }
    ForgetProcess(m_slot, pid);
}

void NetLab::Stop(pid_t pid, int signal, std::chrono::milliseconds grace)
{
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    const bool ended = Eventually([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, grace,
                                  std::chrono::milliseconds(10));
    if (!ended) {
        ::kill(pid, SIGKILL);
        // Only a process stuck in the kernel outlives SIGKILL for long.
        Eventually([&] { return ::waitpid(pid, &status, WNOHANG) != 0; }, std::chrono::seconds(10),
                   std::chrono::milliseconds(1));
    }
    Forget(pid);
}

// --- FRR --------------------------------------------------------------------

std::string NetLab::DaemonDir(const std::string& name) const
{
    return m_dir + "/" + name;
}

bool NetLab::StartFrr(const std::string& name, const std::string& daemon, const std::string& config,
                      const std::string& arguments)
{
    RequireLiveLabel("FRR");
    const std::string dir = DaemonDir(name);
    const std::string conf = dir + "/" + daemon + ".conf";
    std::ofstream(conf) << config;
    ::chmod(conf.c_str(), 0666);
    // FRR keeps what outlives a daemon in /var/run/frr whatever the network
    // namespace: ospfd's record of a graceful restart it prepared, ospf6d's
    // authentication sequence numbers. Shared by every lab on the machine,
    // one lab's prepared restart put the next ospfd started anywhere into a
    // restart of its own, its own LSAs held back for the grace period. The
    // daemons of a node see a folder of the node's own there (in a mount
    // namespace of their own), the same over their restarts.
    const std::string run = dir + "/run";
    ::mkdir(run.c_str(), 0777);
    ::chmod(run.c_str(), 0777);
    const std::string command = In(name) + "unshare -m --propagation private sh -c " +
                                "'mkdir -p /var/run/frr && mount --bind \"$1\" /var/run/frr && shift && exec \"$@\"' " +
                                "frr-run " + run + " " + FrrDaemon(daemon) + " -d -u frr -g frr -z " + dir +
                                "/zserv.api --vty_socket " + dir + " -P 0 -i " + dir + "/" + daemon +
                                ".pid -f " + conf + " " + arguments;
    if (Shell(command) != 0) return false;
    const std::string ready = dir + (daemon == "zebra" ? "/zserv.api" : "/" + daemon + ".vty");
    if (!Eventually([&] { return Exists(ready) && FrrPid(name, daemon) > 0; }, std::chrono::seconds(20),
                    std::chrono::milliseconds(20))) {
        return false;
    }
    const pid_t pid = FrrPid(name, daemon);
    m_daemons.push_back(pid);
    RecordProcess(m_slot, pid);
    return true;
}

pid_t NetLab::FrrPid(const std::string& name, const std::string& daemon) const
{
    std::ifstream file(DaemonDir(name) + "/" + daemon + ".pid");
    pid_t pid = 0;
    return file >> pid && pid > 0 && !Gone(pid) ? pid : 0;
}

bool NetLab::StopFrr(const std::string& name, const std::string& daemon, int signal)
{
    const pid_t pid = FrrPid(name, daemon);
    if (pid <= 0 || ::kill(pid, signal) != 0) return false;
    // Killed, a daemon leaves its socket behind for the next one to trip on.
    if (signal == SIGKILL) ::unlink((DaemonDir(name) + "/" + daemon + ".vty").c_str());
    const bool gone = Eventually([pid] { return Gone(pid); }, std::chrono::seconds(10), std::chrono::milliseconds(20));
    if (gone) ForgetProcess(m_slot, pid);
    return gone;
}

std::string NetLab::Vtysh(const std::string& name, const std::string& command) const
{
    return Output(In(name) + "vtysh --vty_socket " + DaemonDir(name) + " -c '" + command + "'");
}

// --- BIRD -------------------------------------------------------------------

bool NetLab::StartBird(const std::string& name, const std::string& config)
{
    RequireLiveLabel("BIRD");
    const std::string dir = DaemonDir(name);
    std::ofstream(dir + "/bird.conf") << config;
    const pid_t pid = Spawn(name,
                            {"bird", "-f", "-c", dir + "/bird.conf", "-s", dir + "/bird.ctl", "-P", dir + "/bird.pid"},
                            dir + "/bird.out");
    return pid > 0 && Eventually([&] { return Exists(dir + "/bird.ctl"); }, std::chrono::seconds(20),
                                 std::chrono::milliseconds(20));
}

std::string NetLab::Birdc(const std::string& name, const std::string& command) const
{
    return Output(In(name) + "birdc -s " + DaemonDir(name) + "/bird.ctl " + command);
}

bool PeerLab::Build(const std::string& peerLoopback)
{
    return m_lab.AddNamespace("F") && m_lab.AddNamespace("E") &&
           (peerLoopback.empty() || m_lab.Address("F", "lo", peerLoopback)) && m_lab.Veth("E", "vE", "F", "vF") &&
           m_lab.Address("E", "vE", EmulatedAddress() + "/24") && m_lab.Address("F", "vF", PeerAddress() + "/24");
}

// --- captures -----------------------------------------------------------------

namespace {

// The probes of a capture's start: to a locally administered address of no
// one, with the EtherType that IEEE Std 802 sets aside for local
// experiments, so that no protocol stack or engine on the link reads them.
constexpr uint16_t kProbeType = 0x88B5;
const unsigned char kProbeDestination[6] = {0x02, 0x00, 0x00, 0x00, 0x88, 0xB5};

// A line tshark prints for a packet it has seen ("    7 0.001 a → b ..."),
// not one of its notices.
bool IsPacketLine(const std::string& line)
{
    std::size_t at = line.find_first_not_of(' ');
    if (at == std::string::npos || line[at] < '0' || line[at] > '9') return false;
    at = line.find_first_not_of("0123456789", at);
    return at != std::string::npos && line[at] == ' ' && line.find('.', at) != std::string::npos;
}

bool IsProbeLine(const std::string& line)
{
    return line.find(" 0x88b5 ") != std::string::npos;
}

// Packets and probes in tshark's lines so far.
std::pair<std::size_t, std::size_t> CountCaptured(const std::string& log)
{
    std::ifstream in(log);
    std::size_t packets = 0, probes = 0;
    for (std::string line; std::getline(in, line);) {
        if (!IsPacketLine(line)) continue;
        ++(IsProbeLine(line) ? probes : packets);
    }
    return {packets, probes};
}

// A raw socket on `ifname` of the calling thread's namespace, and the
// probe frame it sends (from the interface's own address); -1 when none.
int ProbeSocket(const std::string& ifname, std::vector<unsigned char>& frame)
{
    const int fd = ::socket(AF_PACKET, SOCK_RAW | SOCK_CLOEXEC, htons(kProbeType));
    const unsigned index = ::if_nametoindex(ifname.c_str());
    sockaddr_ll address{};
    address.sll_family = AF_PACKET;
    address.sll_protocol = htons(kProbeType);
    address.sll_ifindex = static_cast<int>(index);
    ifreq request{};
    std::strncpy(request.ifr_name, ifname.c_str(), IFNAMSIZ - 1);
    if (fd >= 0 && (index == 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
                    ::ioctl(fd, SIOCGIFHWADDR, &request) != 0)) {
        ::close(fd);
        return -1;
    }
    static const char kText[] = "testsupport capture probe";
    frame.assign(60, 0);
    std::memcpy(frame.data(), kProbeDestination, 6);
    std::memcpy(frame.data() + 6, request.ifr_hwaddr.sa_data, 6);
    frame[12] = kProbeType >> 8;
    frame[13] = kProbeType & 0xFF;
    std::memcpy(frame.data() + 14, kText, sizeof kText - 1);
    return fd;
}

}  // namespace

bool NetLab::StartCapture(const std::string& name, const std::string& ifname, const std::string& filter,
                          const std::string& pcap)
{
    RequireLiveLabel("tshark");
    StopCapture();
    static std::atomic<int> captures{0};
    m_captureLog = m_dir + "/capture" + std::to_string(captures++) + ".txt";
    m_capturePcap = pcap;
    std::vector<std::string> argv = {"tshark", "-i", ifname, "-w", pcap, "-P", "-l"};
    if (!filter.empty()) {
        // The probes' clause first: `vlan` and `mpls` move the offsets of
        // whatever follows them in a filter.
        argv.insert(argv.end(), {"-f", "ether proto " + std::to_string(kProbeType) + " or (" + filter + ")"});
    }
    m_capture = Spawn(name, argv, m_captureLog);
    if (m_capture <= 0) return false;
    int fd = -1;
    std::vector<unsigned char> probe;
    const auto open = [&] { fd = ProbeSocket(ifname, probe); };
    if (name.empty()) {
        open();
    } else if (!RunOnThreadIn(Namespace(name), open)) {
        return false;
    }
    if (fd < 0) return false;
    // A probe now and then until tshark has one: it only sees what arrives
    // once its capture runs.
    const bool seen = Eventually(
        [&] {
            if (CountCaptured(m_captureLog).second != 0) return true;
            ::send(fd, probe.data(), probe.size(), 0);
            return false;
        },
        std::chrono::seconds(30), std::chrono::milliseconds(20));
    ::close(fd);
    return seen;
}

std::size_t NetLab::CapturedFrames() const
{
    return m_captureLog.empty() ? 0 : CountCaptured(m_captureLog).first;
}

bool NetLab::WaitForCapturedFrames(std::size_t frames, std::chrono::milliseconds limit) const
{
    return Eventually([&] { return CapturedFrames() >= frames; }, limit, std::chrono::milliseconds(10));
}

bool NetLab::WaitForCapture(const std::string& displayFilter, std::size_t frames,
                            std::chrono::milliseconds limit) const
{
    if (m_capturePcap.empty()) return false;
    // A file tshark is still writing may end in part of a block: what comes
    // before it is read all the same.
    const std::string count = "tshark -n -r " + m_capturePcap + " -Y '" + displayFilter + "' -T fields -e frame.number";
    return Eventually(
        [&] {
            const std::string lines = Output(count);
            return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), '\n')) >= frames;
        },
        limit, std::chrono::milliseconds(250));
}

void NetLab::StopCapture()
{
    if (m_capture <= 0) return;
    Stop(m_capture, SIGINT);
    m_capture = -1;
    // The file keeps the test's frames only, in the format tshark wrote.
    const std::string kept = m_capturePcap + ".kept";
    if (Shell("tshark -r " + m_capturePcap + " -Y '!(eth.type == " + std::to_string(kProbeType) + ")' -w " + kept) ==
        0) {
        ::rename(kept.c_str(), m_capturePcap.c_str());
    }
    ::unlink(kept.c_str());
}

// --- the calling thread -------------------------------------------------------

InNamespace::InNamespace(const std::string& fullName)
{
    m_home = ::open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    const int fd = ::open(("/run/netns/" + fullName).c_str(), O_RDONLY | O_CLOEXEC);
    m_entered = m_home >= 0 && fd >= 0 && ::setns(fd, CLONE_NEWNET) == 0;
    if (fd >= 0) ::close(fd);
}

InNamespace::~InNamespace()
{
    if (m_home >= 0) {
        ::setns(m_home, CLONE_NEWNET);
        ::close(m_home);
    }
}

bool RunOnThreadIn(const std::string& fullName, const std::function<void()>& body)
{
    bool entered = false;
    std::thread worker([&] {
        InNamespace inside(fullName);
        entered = inside.Entered();
        if (entered) body();
    });
    worker.join();
    return entered;
}

std::string EnterOwnNamespace()
{
    if (::unshare(CLONE_NEWNET) != 0) return std::string("unshare: ") + std::strerror(errno);
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return std::string("socket: ") + std::strerror(errno);
    ifreq request{};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    std::string error;
    if (::ioctl(fd, SIOCGIFFLAGS, &request) != 0) {
        error = std::string("SIOCGIFFLAGS: ") + std::strerror(errno);
    } else {
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        if (::ioctl(fd, SIOCSIFFLAGS, &request) != 0) error = std::string("SIOCSIFFLAGS: ") + std::strerror(errno);
    }
    ::close(fd);
    return error;
}

}  // namespace testsupport
