// The engine against live peers, FRR ospfd and BIRD 2: the peer runs in a
// network namespace the test creates, our engine in another one, joined by
// a veth pair (or by a bridge on the peer's side when there are several
// emulated routers). The adjacency must reach Full on both sides, the
// peer's database must hold every LSA we originate with our sequence number
// and checksum, ours the peer's, with nothing left unacknowledged; tshark
// checks what we sent.
#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "ospfBgpLsRecorder.h"
#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;

namespace {

const char* const kOspfd = "/usr/lib/frr/ospfd";
const char* const kZebra = "/usr/lib/frr/zebra";

int Shell(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str());
}

std::string Capture(const std::string& command)
{
    std::string out;
    FILE* p = ::popen((command + " 2>/dev/null").c_str(), "r");
    if (p == nullptr) return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
    ::pclose(p);
    return out;
}

pid_t Spawn(const std::vector<std::string>& argv, const std::string& output = "/dev/null")
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            ::dup2(fd, 1);
            ::dup2(fd, 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        ::execvp(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

void StopProcess(pid_t pid, int signal = SIGTERM)
{
    if (pid <= 0) return;
    ::kill(pid, signal);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

// Polls until the condition holds or the limit passes (a live peer's own
// timers decide when; nothing of ours is timed here).
template <typename Fn>
bool WaitFor(Fn condition, std::chrono::seconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    return condition();
}

using NSM = EOSPFNeighborStateMachine;

// The engine's trace lines, into a file of the scenario.
class FileTracer : public EmProto_ETracer {
public:
    explicit FileTracer(const std::string& path) : m_out(path) {}
    void Text(const char* text) override
    {
        m_out << text;
        m_out.flush();
    }
    void CpfText(const std::string&, int, const char* text) override { Text(text); }
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}

private:
    std::ofstream m_out;
};

std::string HexWord(uint32_t v, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, v);
    return text;
}

std::string LsaText(const char* what, const EOSPFLSABase& lsa)
{
    std::unique_ptr<EOSPFLSABase> copy(lsa.Clone());
    EmProto_EBlob bytes;
    const unsigned n = copy->Encode(bytes, 0);
    const uint16_t checksum = EOSPFLSABase::ComputeChecksum(bytes, 0, n);
    const EOSPFLSAHeader& h = lsa.GetHeader();
    return std::string(what) + " " + std::to_string(lsa.GetLSType()) + " " + Dotted(h.linkStateId) + " " +
           Dotted(h.advertisingRouter) + " " + HexWord(h.lsSequenceNumber, 8) + " " + HexWord(checksum, 4) + " " +
           std::to_string(n) + "\n";
}

// One line per neighbour, own LSA and learned LSA; read on the engine's
// dispatcher.
std::string Describe(EOSPFStateMachine& e)
{
    std::string out;
    for (const auto& n : e.GetNeighborList().GetNeighbors()) {
        const char* state = NSM::GetStatisticsText(n.second->GetState());
        out += "nbr " + Dotted(n.second->GetRouterId()) + " " + (state != nullptr ? state : "?") + " retrans " +
               std::to_string(n.second->GetRetransmissionList().size()) + "\n";
        out += "helping " + Dotted(n.second->GetRouterId()) + " " + (n.second->IsHelperMode() ? "1" : "0") + "\n";
    }
    EOSPFLSDBInterface& db = e.GetDatabase();
    // Everything the database describes as its own: what a Database
    // Description of ours lists.
    std::vector<EOSPFLSAHeader> summary;
    db.BuildDatabaseSummary(summary);
    for (const EOSPFLSAHeader& h : summary) {
        if (db.FindLearned(EOSPFLSAKey::Of(h)) != nullptr) continue;
        if (const EOSPFLSABase* lsa = db.FindLocalLSACopy(h)) out += LsaText("own", *lsa);
    }
    for (const auto& entry : db.learnedLSAs) {
        if (entry.second->copy) out += LsaText("learned", entry.second->copy->GetLSA());
    }
    if (e.GetInterfaceStateMachine() != nullptr) {
        out += "ism " + EOSPFInterfaceStateMachine::GetStateName(e.GetInterfaceStateMachine()->GetState()) + "\n";
    }
    out += "helper attempted " + std::to_string(e.GetCounter(EOSPFStateMachine::kHelperModeAttempted)) +
           " failed " + std::to_string(e.GetCounter(EOSPFStateMachine::kHelperModeFailed)) + "\n";
    return out;
}

struct Emulated {
    InterfaceSettings settings;
    std::string address;  // with prefix, on the engine's veth
    // Further configuration of the router before its engine starts.
    std::function<void(EOSPFRouter&)> configure;
};

struct FrrSettings {
    uint32_t priority = 1;
    bool pointToPoint = false;
    std::string md5Key;  // empty: no authentication
    bool gracefulRestart = false;  // FRR restarts gracefully (RFC 3623)
    bool opaque = false;           // stores opaque LSAs
    std::string area = "0";
    bool nssa = false;
};

// Namespaces, links, FRR and our engines of one scenario; everything it
// starts it stops, by process id.
class Lab {
public:
    Lab()
    {
        m_tag = std::to_string(::getpid());
        char dir[] = "/tmp/ospfliveXXXXXX";
        m_dir = ::mkdtemp(dir) != nullptr ? dir : "";
        ::chmod(m_dir.c_str(), 0777);
    }
    ~Lab()
    {
        for (pid_t p : m_engines) StopProcess(p, SIGKILL);
        StopProcess(m_bird);
        // Kept for a look after the run when asked to trace.
        if (std::getenv("OSPF_LIVE_TRACE") != nullptr) Shell("cp " + m_dir + "/*.trace /tmp/ 2>/dev/null");
        StopProcess(m_tshark, SIGINT);
        for (const char* d : {"ospfd", "zebra"}) {
            std::ifstream f(m_dir + "/" + d + ".pid");
            pid_t p = 0;
            if (f >> p && p > 0) ::kill(p, SIGTERM);
        }
        for (const auto& ns : m_namespaces) Shell("ip netns del " + ns);
        if (!m_dir.empty()) Shell("rm -rf " + m_dir);
    }

    std::string Ns(const std::string& name) { return "ol" + name + m_tag; }
    const std::string& Dir() const { return m_dir; }

    bool AddNamespace(const std::string& ns)
    {
        if (Shell("ip netns add " + ns) != 0) return false;
        m_namespaces.push_back(ns);
        return Shell("ip -n " + ns + " link set lo up") == 0;
    }

    // FRR's namespace with the bridge (several engines) or the veth end
    // (one engine), and one namespace per emulated router.
    bool Build(std::size_t engines)
    {
        const std::string frr = Ns("F");
        if (!AddNamespace(frr)) return false;
        const bool bridged = engines > 1;
        if (bridged) {
            if (Shell("ip -n " + frr + " link add br0 type bridge") != 0 ||
                Shell("ip -n " + frr + " addr add 10.90.0.2/24 dev br0") != 0 ||
                Shell("ip -n " + frr + " link set br0 up") != 0) {
                return false;
            }
        }
        for (std::size_t i = 0; i < engines; ++i) {
            const std::string ns = Ns("E" + std::to_string(i));
            const std::string peer = "vF" + std::to_string(i);
            if (!AddNamespace(ns) ||
                Shell("ip -n " + ns + " link add vE type veth peer name " + peer + " netns " + frr) != 0 ||
                Shell("ip -n " + ns + " link set vE up") != 0 || Shell("ip -n " + frr + " link set " + peer + " up") != 0) {
                return false;
            }
            if (bridged ? Shell("ip -n " + frr + " link set " + peer + " master br0") != 0
                        : Shell("ip -n " + frr + " addr add 10.90.0.2/24 dev " + peer) != 0) {
                return false;
            }
        }
        m_frrInterface = bridged ? "br0" : "vF0";
        return true;
    }

    bool StartFrr(const FrrSettings& s)
    {
        std::ofstream conf(m_dir + "/ospfd.conf");
        conf << "hostname frr\n"
             << "interface " << m_frrInterface << "\n"
             << " ip ospf hello-interval 2\n"
             << " ip ospf dead-interval 8\n"
             << " ip ospf priority " << s.priority << "\n";
        if (s.pointToPoint) conf << " ip ospf network point-to-point\n";
        if (!s.md5Key.empty()) {
            conf << " ip ospf authentication message-digest\n"
                 << " ip ospf message-digest-key 1 md5 " << s.md5Key << "\n";
        }
        conf << "router ospf\n ospf router-id 2.2.2.2\n network 10.90.0.0/24 area " << s.area << "\n";
        if (s.nssa) conf << " area " << s.area << " nssa\n";
        if (s.gracefulRestart || s.opaque) conf << " capability opaque\n";
        if (s.gracefulRestart) conf << " graceful-restart grace-period 120\n";
        conf.close();
        std::ofstream(m_dir + "/zebra.conf") << "hostname frr\n";
        Shell("chmod 666 " + m_dir + "/*.conf");
        const std::string in = "ip netns exec " + Ns("F") + " ";
        const std::string common =
            " -d -u frr -g frr -z " + m_dir + "/zserv.api --vty_socket " + m_dir + " -P 0";
        if (Shell(in + kZebra + common + " -i " + m_dir + "/zebra.pid -f " + m_dir + "/zebra.conf") != 0) {
            return false;
        }
        if (!WaitFor([&] { return ::access((m_dir + "/zserv.api").c_str(), F_OK) == 0; }, std::chrono::seconds(10))) {
            return false;
        }
        return StartOspfd();
    }

    bool StartOspfd()
    {
        const std::string common =
            " -d -u frr -g frr -z " + m_dir + "/zserv.api --vty_socket " + m_dir + " -P 0";
        return Shell("ip netns exec " + Ns("F") + " " + kOspfd + common + " -i " + m_dir + "/ospfd.pid -f " + m_dir +
                     "/ospfd.conf") == 0 &&
               WaitFor([&] { return ::access((m_dir + "/ospfd.vty").c_str(), F_OK) == 0; },
                       std::chrono::seconds(10));
    }

    // ospfd dies as in a crash; zebra (and the forwarding state) stays.
    bool KillOspfd()
    {
        std::ifstream f(m_dir + "/ospfd.pid");
        pid_t p = 0;
        if (!(f >> p) || p <= 0 || ::kill(p, SIGKILL) != 0) return false;
        Shell("rm -f " + m_dir + "/ospfd.vty");
        return WaitFor([&] { return ::kill(p, 0) != 0; }, std::chrono::seconds(10));
    }

    // BIRD 2 in FRR's place, in the foreground so that the test owns it.
    bool StartBird()
    {
        std::ofstream conf(m_dir + "/bird.conf");
        conf << "router id 4.4.4.4;\n"
             << "protocol device { scan time 1; }\n"
             << "protocol ospf v2 o1 {\n"
             << "  area 0 {\n"
             << "    interface \"" << m_frrInterface << "\" { type broadcast; hello 2; dead 8; priority 1; };\n"
             << "  };\n"
             << "}\n";
        conf.close();
        m_bird = Spawn({"ip", "netns", "exec", Ns("F"), "bird", "-f", "-c", m_dir + "/bird.conf", "-s",
                        m_dir + "/bird.ctl", "-P", m_dir + "/bird.pid"},
                       m_dir + "/bird.out");
        return WaitFor([&] { return ::access((m_dir + "/bird.ctl").c_str(), F_OK) == 0; }, std::chrono::seconds(10));
    }
    std::string Birdc(const std::string& command)
    {
        return Capture("ip netns exec " + Ns("F") + " birdc -s " + m_dir + "/bird.ctl " + command);
    }

    std::string Vtysh(const std::string& command)
    {
        return Capture("ip netns exec " + Ns("F") + " vtysh --vty_socket " + m_dir + " -c '" + command + "'");
    }

    // True once the capture runs (its file has its header).
    bool StartCapture()
    {
        m_pcap = m_dir + "/ospf.pcap";
        m_tshark = Spawn({"ip", "netns", "exec", Ns("F"), "tshark", "-i", m_frrInterface == "br0" ? "br0" : "vF0",
                          "-f", "ip proto 89", "-w", m_pcap});
        return WaitFor(
            [&] {
                struct stat st {};
                return ::stat(m_pcap.c_str(), &st) == 0 && st.st_size > 0;
            },
            std::chrono::seconds(30));
    }
    const std::string& Pcap() const { return m_pcap; }
    std::string StopCapture()
    {
        StopProcess(m_tshark, SIGINT);
        m_tshark = -1;
        return m_pcap;
    }

    // Our engine for one emulated router, in its own namespace, in a child
    // process (a network namespace belongs to the whole process).
    void StartEngine(std::size_t index, const Emulated& e)
    {
        const std::string ns = "/var/run/netns/" + Ns("E" + std::to_string(index));
        Shell("ip -n " + Ns("E" + std::to_string(index)) + " addr add " + e.address + " dev vE");
        const pid_t pid = ::fork();
        if (pid != 0) {
            m_engines.push_back(pid);
            return;
        }
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        const int fd = ::open(ns.c_str(), O_RDONLY);
        if (fd < 0 || ::setns(fd, CLONE_NEWNET) != 0) ::_exit(3);
        RunEngine(e, StatusFile(index));
        ::_exit(0);
    }

    // A command for the engine of `index`, run on its dispatcher; true once
    // the engine has carried it out.
    bool Command(std::size_t index, const std::string& command)
    {
        const std::string file = StatusFile(index) + ".cmd";
        Shell("rm -f " + file + ".done");
        std::ofstream(file + ".tmp") << command << "\n";
        ::rename((file + ".tmp").c_str(), file.c_str());
        return WaitFor([&] { return ::access((file + ".done").c_str(), F_OK) == 0; }, std::chrono::seconds(30));
    }

    std::string StatusFile(std::size_t index) const { return m_dir + "/engine" + std::to_string(index) + ".status"; }
    std::string Status(std::size_t index) const
    {
        std::ifstream f(StatusFile(index));
        std::stringstream s;
        s << f.rdbuf();
        return s.str();
    }

private:
    [[noreturn]] static void RunEngine(const Emulated& emulated, const std::string& statusFile)
    {
        const InterfaceSettings& settings = emulated.settings;
        auto* handler = new TestHandler();
        const EmProto_EComponentId path = handler->AddRouter(settings);
        if (emulated.configure) {
            auto* router = dynamic_cast<EOSPFRouter*>(handler->server.GetRouterList().GetByID(path.AsVector()[2]));
            emulated.configure(*router);
        }
        auto* recorder = new BgpLsRecorder();
        handler->bgpLsExporter = recorder;
        EOSPFNsmInterfaceInfo info;
        info.systemName = "vE";
        info.mtu = 1500;
        info.address = Masked(settings.address, settings.prefix);
        handler->systemInterfaces["vE"] = info;
        auto* protocol = new EmProto_eHal::Protocol::OSPF();
        handler->SetSocketStack(protocol);
        handler->Start();
        protocol->StartReceiveThread();
        EmProto_ETrace* trace = nullptr;
        if (const char* level = std::getenv("OSPF_LIVE_TRACE")) {
            trace = new EmProto_ETrace("OSPF", new FileTracer(statusFile + ".trace"));
            trace->SetLevel(std::atoi(level), false);
        }
        auto* engine = new EOSPFStateMachine(handler, nullptr, trace, &handler->GetEventGenerator(), protocol, path,
                                             nullptr, "vE");
        handler->AddStateMachine(path, engine);
        // What the engine knows, read on its dispatcher, for the test to
        // compare with the peer.
        for (;;) {
            std::ifstream commands(statusFile + ".cmd");
            std::string line;
            if (commands && std::getline(commands, line)) {
                commands.close();
                ::unlink((statusFile + ".cmd").c_str());
                RunCommand(*engine, *recorder, path, line);
                std::ofstream(statusFile + ".cmd.done") << "done\n";
            }
            std::string text;
            if (engine->RunOnDispatcher([&text](EOSPFStateMachine& e) { text = Describe(e); })) {
                std::ofstream(statusFile + ".tmp") << text;
                ::rename((statusFile + ".tmp").c_str(), statusFile.c_str());
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    }

    // "ageout RANGE COUNT PERCENT", "readvertise RANGE COUNT FIRST" or
    // "bgpls PCAP".
    static void RunCommand(EOSPFStateMachine& engine, BgpLsRecorder& recorder, const EmProto_EComponentId& path,
                           const std::string& line)
    {
        std::istringstream in(line);
        std::string verb;
        in >> verb;
        if (verb == "bgpls") {
            std::string pcap, made;
            in >> pcap;
            engine.RunOnDispatcher([](EOSPFStateMachine& e) { e.GetDatabase().ExportDatabaseToBGPLS(nullptr); });
            recorder.WritePcap(pcap, made);
            return;
        }
        uint32_t range = 0, count = 0;
        in >> range >> count;
        const EmProto_EComponentId rangePath(std::vector<uint32_t>{0, 1, path.AsVector()[2], 2, range});
        if (verb == "ageout") {
            uint32_t percent = 0;
            in >> percent;
            engine.RunOnDispatcher([&](EOSPFStateMachine& e) {
                e.GetDatabase().AgeOutRouteRange(count, range, rangePath, percent, 0);
            });
        } else if (verb == "readvertise") {
            std::string first;
            in >> first;
            engine.RunOnDispatcher([&](EOSPFStateMachine& e) {
                e.GetDatabase().ReadvertiseRouteRangeById(count, range, rangePath, Ip(first.c_str()), 0);
            });
        }
    }

    std::string m_tag;
    std::string m_dir;
    std::string m_frrInterface;
    std::vector<std::string> m_namespaces;
    std::vector<pid_t> m_engines;
    pid_t m_tshark = -1;
    pid_t m_bird = -1;
    std::string m_pcap;
};

// The entry of one neighbour in FRR's neighbour list, or empty.
std::string NeighborEntry(const std::string& json, const std::string& routerId)
{
    const std::size_t at = json.find("\"" + routerId + "\":[");
    if (at == std::string::npos) return std::string();
    const std::size_t end = json.find(']', at);
    return json.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

std::string Field(const std::string& json, const std::string& name)
{
    const std::size_t at = json.find("\"" + name + "\":");
    if (at == std::string::npos) return std::string();
    std::size_t start = json.find_first_not_of(' ', at + name.size() + 3);
    if (start == std::string::npos) return std::string();
    if (json[start] == '"') {
        ++start;
        return json.substr(start, json.find('"', start) - start);
    }
    const std::size_t end = json.find_first_of(",}", start);
    return json.substr(start, end - start);
}

bool IsFull(const std::string& entry)
{
    return entry.find("\"Full") != std::string::npos;
}

// FRR's LSDB entry of one LSA (an object of its database listing), or
// empty.
std::string FrrLsa(const std::string& json, const std::string& lsId, const std::string& advertising)
{
    std::size_t at = 0;
    while ((at = json.find("\"lsId\":", at)) != std::string::npos) {
        const std::size_t open = json.rfind('{', at);
        const std::size_t close = json.find('}', at);
        const std::string object = json.substr(open, close - open + 1);
        if (Field(object, "lsId") == lsId && Field(object, "advertisedRouter") == advertising) return object;
        at = close;
    }
    return std::string();
}

// The line of our status about an LSA: "own|learned TYPE LSID ADV SEQ CKSUM".
std::string StatusLine(const std::string& status, const std::string& what, int type, const std::string& lsId,
                       const std::string& advertising)
{
    std::istringstream in(status);
    std::string line;
    const std::string head = what + " " + std::to_string(type) + " " + lsId + " " + advertising + " ";
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) == 0) return line;
    }
    return std::string();
}

// Sequence number and checksum of FRR's entry equal those of our line.
bool SameInstance(const std::string& frrEntry, const std::string& ourLine)
{
    if (frrEntry.empty() || ourLine.empty()) return false;
    std::istringstream in(ourLine);
    std::string what, type, id, adv, seq, checksum;
    in >> what >> type >> id >> adv >> seq >> checksum;
    // FRR prints the checksum without leading zeros.
    return Field(frrEntry, "sequenceNumber") == seq &&
           std::strtoul(Field(frrEntry, "checksum").c_str(), nullptr, 16) == std::strtoul(checksum.c_str(), nullptr, 16);
}

// FRR's detailed entry of one opaque LSA, or empty.
std::string FrrOpaque(const std::string& json, const std::string& lsId, const std::string& advertising)
{
    std::size_t at = 0;
    while ((at = json.find("\"linkStateId\":", at)) != std::string::npos) {
        const std::size_t open = json.rfind('{', at);
        const std::size_t close = json.find('}', at);
        const std::string object = json.substr(open, close - open + 1);
        if (Field(object, "linkStateId") == lsId && Field(object, "advertisingRouter") == advertising) return object;
        at = close;
    }
    return std::string();
}

// Sequence number, checksum and length of FRR's opaque entry equal ours.
bool SameOpaque(const std::string& frrEntry, const std::string& ourLine)
{
    if (frrEntry.empty() || ourLine.empty()) return false;
    std::istringstream in(ourLine);
    std::string what, type, id, adv, seq, checksum, length;
    in >> what >> type >> id >> adv >> seq >> checksum >> length;
    return Field(frrEntry, "lsaSeqNumber") == seq &&
           std::strtoul(Field(frrEntry, "checksum").c_str(), nullptr, 16) == std::strtoul(checksum.c_str(), nullptr, 16) &&
           Field(frrEntry, "length") == length;
}

bool Prerequisites(std::string& why)
{
    if (::geteuid() != 0) {
        why = "needs root to create network namespaces";
        return false;
    }
    if (::access(kOspfd, X_OK) != 0 || ::access(kZebra, X_OK) != 0) {
        why = "FRR ospfd and zebra are not installed";
        return false;
    }
    return true;
}

Emulated Router(const char* routerId, const char* address, uint32_t priority)
{
    Emulated e;
    e.settings.routerId = routerId;
    e.settings.address = address;
    e.settings.prefix = 24;
    e.settings.priority = priority;
    e.settings.helloInterval = 2;
    e.settings.deadInterval = 8;
    e.settings.discardLearned = false;
    e.address = std::string(address) + "/24";
    return e;
}

// One emulated router against FRR until both hold each other's LSAs.
struct Sync {
    std::string neighbors, database, status;
    bool full = false, oursAtFrr = false, frrsAtUs = false, networkAtFrr = false;
};

Sync WaitForSync(Lab& lab, bool weAreDR, std::chrono::seconds limit)
{
    Sync r;
    WaitFor(
        [&] {
            r.neighbors = lab.Vtysh("show ip ospf neighbor json");
            r.database = lab.Vtysh("show ip ospf database json");
            r.status = lab.Status(0);
            r.full = IsFull(NeighborEntry(r.neighbors, "1.1.1.1")) &&
                     r.status.find("nbr 2.2.2.2 Full") != std::string::npos;
            r.oursAtFrr = SameInstance(FrrLsa(r.database, "1.1.1.1", "1.1.1.1"),
                                       StatusLine(r.status, "own", 1, "1.1.1.1", "1.1.1.1"));
            r.frrsAtUs = SameInstance(FrrLsa(r.database, "2.2.2.2", "2.2.2.2"),
                                      StatusLine(r.status, "learned", 1, "2.2.2.2", "2.2.2.2"));
            r.networkAtFrr = !weAreDR || SameInstance(FrrLsa(r.database, "10.90.0.1", "1.1.1.1"),
                                                      StatusLine(r.status, "own", 2, "10.90.0.1", "1.1.1.1"));
            // Everything we flooded was acknowledged.
            return r.full && r.oursAtFrr && r.frrsAtUs && r.networkAtFrr &&
                   r.status.find("nbr 2.2.2.2 Full retrans 0") != std::string::npos;
        },
        limit);
    return r;
}

std::string Describe(const Sync& r)
{
    return "neighbors: " + r.neighbors + "\ndatabase: " + r.database + "\nours: " + r.status;
}

}  // namespace

TEST(OSPFLiveFrr, BroadcastWithUsAsDRReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    // Ours first: a DR is never pre-empted (RFC 2328 9.4).
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    FrrSettings frr;
    frr.priority = 1;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.networkAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    EXPECT_EQ(Field(NeighborEntry(r.neighbors, "1.1.1.1"), "role"), "DR") << r.neighbors;

    // Our Hellos and updates as an independent decoder reads them.
    std::string ours;
    EXPECT_TRUE(WaitFor(
        [&] {
            ours = Capture("tshark -r " + lab.Pcap() +
                           " -Y 'ospf.msg.hello && ip.src == 10.90.0.1' -T fields -e ospf.srcrouter "
                           "-e ip.dsfield -e ospf.hello.router_priority -e ip.dst");
            return ours.find("1.1.1.1\t0xc0\t10\t224.0.0.5") != std::string::npos;
        },
        std::chrono::seconds(30)))
        << ours;
    const std::string pcap = lab.StopCapture();
    EXPECT_NE(Capture("tshark -r " + pcap + " -Y 'ospf.msg.lsupdate && ip.src == 10.90.0.1'"), "");
    EXPECT_EQ(Capture("tshark -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(OSPFLiveFrr, BroadcastWithFrrAsDRReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.priority = 10;
    ASSERT_TRUE(lab.StartFrr(frr));
    // FRR has elected itself before we speak.
    std::string interfaces;
    ASSERT_TRUE(WaitFor(
        [&] {
            interfaces = lab.Vtysh("show ip ospf interface json");
            return Field(interfaces, "drId") == "2.2.2.2";
        },
        std::chrono::seconds(40)))
        << interfaces;
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 1));
    const Sync r = WaitForSync(lab, false, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    EXPECT_EQ(Field(NeighborEntry(r.neighbors, "1.1.1.1"), "role"), "Backup") << r.neighbors;
    // FRR's network LSA reached us.
    EXPECT_NE(StatusLine(r.status, "learned", 2, "10.90.0.2", "2.2.2.2"), "") << r.status;
}

TEST(OSPFLiveFrr, PointToPointReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartCapture()) << "tshark did not start capturing";
    FrrSettings frr;
    frr.pointToPoint = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    Emulated e = Router("1.1.1.1", "10.90.0.1", 1);
    e.settings.networkType = ELSInterface::kNetworkPointToPoint;
    lab.StartEngine(0, e);
    const Sync r = WaitForSync(lab, false, std::chrono::seconds(90));
    EXPECT_TRUE(r.full) << Describe(r);
    EXPECT_TRUE(r.oursAtFrr) << Describe(r);
    EXPECT_TRUE(r.frrsAtUs) << Describe(r);
    const std::string pcap = lab.StopCapture();
    EXPECT_EQ(Capture("tshark -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(OSPFLiveFrr, Md5KeysDecideTheAdjacency)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    for (const bool good : {true, false}) {
        SCOPED_TRACE(good ? "same key" : "other key");
        Lab lab;
        ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
        FrrSettings frr;
        frr.md5Key = "s3cret";
        ASSERT_TRUE(lab.StartFrr(frr));
        Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
        e.settings.auth = EOSPFInterface::kAuthMD5;
        e.settings.md5Key = good ? "s3cret" : "wrong";
        e.settings.keyId = 1;
        lab.StartEngine(0, e);
        if (good) {
            const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
            EXPECT_TRUE(r.full) << Describe(r);
            EXPECT_TRUE(r.oursAtFrr) << Describe(r);
            EXPECT_TRUE(r.frrsAtUs) << Describe(r);
        } else {
            std::string neighbors;
            const bool listed = WaitFor(
                [&] {
                    neighbors = lab.Vtysh("show ip ospf neighbor json");
                    return !NeighborEntry(neighbors, "1.1.1.1").empty();
                },
                std::chrono::seconds(10));
            EXPECT_FALSE(listed) << neighbors;
        }
    }
}

TEST(OSPFLiveFrr, TwoEmulatedRoutersOnOneLan)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(2)) << "cannot create the network namespaces";
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    lab.StartEngine(1, Router("3.3.3.3", "10.90.0.3", 0));
    FrrSettings frr;
    frr.priority = 1;
    ASSERT_TRUE(lab.StartFrr(frr));
    std::string neighbors, interfaces;
    const bool elected = WaitFor(
        [&] {
            neighbors = lab.Vtysh("show ip ospf neighbor json");
            interfaces = lab.Vtysh("show ip ospf interface json");
            return Field(NeighborEntry(neighbors, "1.1.1.1"), "role") == "DR" &&
                   Field(NeighborEntry(neighbors, "3.3.3.3"), "role") == "DROther" &&
                   Field(interfaces, "drId") == "1.1.1.1" && Field(interfaces, "bdrId") == "2.2.2.2" &&
                   IsFull(NeighborEntry(neighbors, "1.1.1.1")) && IsFull(NeighborEntry(neighbors, "3.3.3.3"));
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(elected) << neighbors << interfaces;
}

TEST(OSPFLiveFrr, GracefulRestartOfFrrKeepsUsFullAsHelper)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.settings.helper = true;
    e.settings.options = EOSPFInterface::kOptionE | 0x40;  // opaque capable: grace LSAs reach us
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.gracefulRestart = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync before = WaitForSync(lab, true, std::chrono::seconds(90));
    ASSERT_TRUE(before.full && before.oursAtFrr && before.frrsAtUs) << Describe(before);

    lab.Vtysh("graceful-restart prepare ip ospf");
    std::string status;
    ASSERT_TRUE(WaitFor(
        [&] {
            status = lab.Status(0);
            return status.find("helper attempted 1") != std::string::npos;
        },
        std::chrono::seconds(20)))
        << status;
    ASSERT_TRUE(lab.KillOspfd());
    // Down for longer than its dead interval: we keep it Full.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(12);
    bool alwaysFull = true;
    while (std::chrono::steady_clock::now() < end) {
        status = lab.Status(0);
        alwaysFull = alwaysFull && status.find("nbr 2.2.2.2 Full") != std::string::npos;
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    EXPECT_TRUE(alwaysFull) << status;
    ASSERT_TRUE(lab.StartOspfd());
    // FRR comes back, resynchronises and ends its restart (its grace LSA
    // flushed): helping ends without a failure, and the databases agree.
    const Sync after = WaitForSync(lab, true, std::chrono::seconds(90));
    EXPECT_TRUE(after.full && after.oursAtFrr && after.frrsAtUs && after.networkAtFrr) << Describe(after);
    EXPECT_TRUE(WaitFor(
        [&] {
            status = lab.Status(0);
            return status.find("helping 2.2.2.2 0") != std::string::npos;
        },
        std::chrono::seconds(60)))
        << status;
    EXPECT_NE(status.find("helper attempted 1 failed 0"), std::string::npos) << status;
}

// BIRD's LSDB line of one LSA ("TYPE LSID ROUTER SEQUENCE AGE CHECKSUM"),
// or empty.
std::string BirdLsa(const std::string& lsadb, const std::string& type, const std::string& lsId,
                    const std::string& advertising)
{
    std::istringstream in(lsadb);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string t, id, adv;
        fields >> t >> id >> adv;
        if (t == type && id == lsId && adv == advertising) return line;
    }
    return std::string();
}

bool SameAsBird(const std::string& birdLine, const std::string& ourLine)
{
    if (birdLine.empty() || ourLine.empty()) return false;
    std::istringstream b(birdLine), o(ourLine);
    std::string t, id, adv, seq, age, checksum;
    b >> t >> id >> adv >> seq >> age >> checksum;
    std::string what, type, oid, oadv, oseq, ochecksum;
    o >> what >> type >> oid >> oadv >> oseq >> ochecksum;
    return seq == oseq && checksum == ochecksum;
}

TEST(OSPFLiveBird, BroadcastReachesFullAndSyncs)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    if (::access("/usr/sbin/bird", X_OK) != 0) GTEST_SKIP() << "BIRD 2 is not installed";
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    lab.StartEngine(0, Router("1.1.1.1", "10.90.0.1", 10));
    ASSERT_TRUE(lab.StartBird());
    std::string neighbors, lsadb, status;
    const bool synced = WaitFor(
        [&] {
            neighbors = lab.Birdc("show ospf neighbors o1");
            lsadb = lab.Birdc("show ospf lsadb");
            status = lab.Status(0);
            return neighbors.find("Full") != std::string::npos &&
                   status.find("nbr 4.4.4.4 Full retrans 0") != std::string::npos &&
                   SameAsBird(BirdLsa(lsadb, "0001", "1.1.1.1", "1.1.1.1"),
                              StatusLine(status, "own", 1, "1.1.1.1", "1.1.1.1")) &&
                   SameAsBird(BirdLsa(lsadb, "0002", "10.90.0.1", "1.1.1.1"),
                              StatusLine(status, "own", 2, "10.90.0.1", "1.1.1.1")) &&
                   SameAsBird(BirdLsa(lsadb, "0001", "4.4.4.4", "4.4.4.4"),
                              StatusLine(status, "learned", 1, "4.4.4.4", "4.4.4.4"));
        },
        std::chrono::seconds(90));
    EXPECT_TRUE(synced) << neighbors << lsadb << status;
}

namespace {

EOSPFRouteRange LiveRange(const char* first, uint32_t count, uint32_t origin)
{
    EOSPFRouteRange r;
    r.SetAddress(Ip(first));
    r.SetMaskStart(24);
    r.SetMaskEnd(24);
    r.SetCount(count);
    r.SetStep(1);
    r.SetOrigin(origin);
    r.SetMetric(20);
    r.SetEnabled(true);
    return r;
}

EOSPFInterface& FirstInterface(EOSPFRouter& router)
{
    ELSInterfaceList& list = router.GetInterfaceList();
    return dynamic_cast<EOSPFInterface&>(*list.GetItem(list.Begin()));
}

// Router 1.1.1.1 with a summary and an external range, a summary user LSA
// of three LSAs, a 3 x 3 grid behind an unconnected interface and segment
// routing (Router Information, Extended Prefix and Extended Link LSAs).
void ConfigureEverything(EOSPFRouter& router)
{
    router.SegmentRoutingEnabled = true;
    router.AdvertiseNodeSid = true;
    router.NodeSidValue = 11;
    router.SrAlgorithms = {0};
    router.SrgbRanges = {{16000, 8000}};
    EOSPFInterface& own = FirstInterface(router);
    own.AdjSIDEnabled = true;
    own.AdjSIDVFlag = own.AdjSIDLFlag = true;
    own.AdjSID = 24000;
    router.AddRouteRange(LiveRange("10.60.0.0", 3, EOSPFRouteRange::kOriginSummary));
    router.AddRouteRange(LiveRange("10.70.0.0", 10, EOSPFRouteRange::kOriginExternalType2));

    EOSPFUserLSAGroup group;
    group.SetEnabled(true);
    group.SetAreaId(0);
    const uint32_t g = router.AddUserLSAGroup(group);
    EOSPFUserLSA user;
    user.SetLSType(kOSPFLSSummaryIP);
    EmProto_EBlob id, adv;
    const uint32_t first = Id("10.80.0.0"), self = Id("1.1.1.1");
    id.Assign(&first, 4);
    adv.Assign(&self, 4);
    user.SetLinkStateId(id);
    user.SetAdvertisingRouterId(adv);
    user.SetNetworkMask(Ip("255.255.255.0"));
    user.SetMetric(5);
    user.SetNumberOfLSAs(3);
    user.SetIncrementLinkStateIdBy(256);
    user.SetEnabled(true);
    router.GetUserLSAGroup(g)->AddUserLSA(user);

    EOSPFInterface simulated;
    simulated.SetEnabled(true);
    simulated.SetIPAddressOnly(Masked("20.1.0.1", 24));
    simulated.SetMetric(1);
    simulated.SetAdvertiseNetworkRange(true);
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(3, 0);
    grid.SetNumberOfCols(3, 0);
    grid.SetFirstRouterID(Id("9.0.0.1"), 1);
    grid.SetFirstSubnet(Masked("21.0.0.0", 24), 256);
    simulated.AddNetworkRange(grid);
    router.AddInterface(simulated);
}

std::vector<std::string> OwnLines(const std::string& status, int type)
{
    std::vector<std::string> out;
    std::istringstream in(status);
    std::string line;
    const std::string head = "own " + std::to_string(type) + " ";
    while (std::getline(in, line)) {
        if (line.compare(0, head.size(), head) == 0) out.push_back(line);
    }
    return out;
}

// Every own LSA of the type is in FRR's database with our sequence number
// and checksum; `missing` names the first that is not.
bool AllAtFrr(const std::string& database, const std::string& status, int type, std::size_t atLeast,
              std::string& missing)
{
    const auto lines = OwnLines(status, type);
    if (lines.size() < atLeast) {
        missing = "only " + std::to_string(lines.size()) + " own LSAs of type " + std::to_string(type);
        return false;
    }
    for (const std::string& line : lines) {
        std::istringstream in(line);
        std::string what, t, id, adv;
        in >> what >> t >> id >> adv;
        const bool same = type == kOSPFLSOpaqueArea ? SameOpaque(FrrOpaque(database, id, adv), line)
                                                    : SameInstance(FrrLsa(database, id, adv), line);
        if (!same) {
            missing = line;
            return false;
        }
    }
    return true;
}

// FRR's OSPF routes of the prefixes "10.70.N.0/24", by N.
std::set<int> ExternalRoutes(const std::string& routes)
{
    std::set<int> out;
    for (int n = 0; n < 10; ++n) {
        if (routes.find("\"10.70." + std::to_string(n) + ".0/24\"") != std::string::npos) out.insert(n);
    }
    return out;
}

}  // namespace

TEST(OSPFLiveFrr, RangesUserLSAsGridAndSegmentRoutingReachFrr)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.configure = ConfigureEverything;
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.opaque = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    const Sync r = WaitForSync(lab, true, std::chrono::seconds(90));
    ASSERT_TRUE(r.full && r.oursAtFrr) << Describe(r);

    std::string database, status, missing;
    const bool all = WaitFor(
        [&] {
            database = lab.Vtysh("show ip ospf database json") + lab.Vtysh("show ip ospf database opaque-area json");
            status = lab.Status(0);
            // Summary ranges and the user LSA (3 + 3), external routes (10),
            // the grid's 9 routers and 12 subnets, and our RI, EP and EL.
            return AllAtFrr(database, status, 3, 6, missing) && AllAtFrr(database, status, 5, 10, missing) &&
                   AllAtFrr(database, status, 1, 10, missing) && AllAtFrr(database, status, 2, 13, missing) &&
                   AllAtFrr(database, status, 10, 3, missing);
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(all) << missing << "\n" << database << "\n" << status;
    for (const char* id : {"4.0.0.0", "7.0.0.0", "8.0.0.0"}) {
        EXPECT_NE(StatusLine(status, "own", 10, id, "1.1.1.1"), "") << id;
    }
    // 30 % of the external range ages out: exactly its first three routes
    // leave FRR's routing table; the readvertisement brings them back.
    std::string routes;
    ASSERT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes).size() == 10;
        },
        std::chrono::seconds(60)))
        << routes;
    ASSERT_TRUE(lab.Command(0, "ageout 2 10 30"));
    EXPECT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes) == std::set<int>{3, 4, 5, 6, 7, 8, 9};
        },
        std::chrono::seconds(60)))
        << routes;
    ASSERT_TRUE(lab.Command(0, "readvertise 2 10 10.70.0.0"));
    EXPECT_TRUE(WaitFor(
        [&] {
            routes = lab.Vtysh("show ip ospf route json");
            return ExternalRoutes(routes).size() == 10;
        },
        std::chrono::seconds(60)))
        << routes;

    // The database as BGP-LS entries in BGP UPDATEs, read by tshark.
    const std::string pcap = lab.Dir() + "/bgpls.pcap";
    ASSERT_TRUE(lab.Command(0, "bgpls " + pcap));
    EXPECT_NE(Capture("tshark -n -r " + pcap + " -Y bgp.ls.nlri_type"), "");
    EXPECT_EQ(Capture("tshark -n -r " + pcap + " -Y _ws.malformed"), "");
}

TEST(OSPFLiveFrr, NssaRangeReachesFrr)
{
    std::string why;
    if (!Prerequisites(why)) GTEST_SKIP() << why;
    Lab lab;
    ASSERT_TRUE(lab.Build(1)) << "cannot create the network namespaces";
    Emulated e = Router("1.1.1.1", "10.90.0.1", 10);
    e.settings.options = EOSPFInterface::kOptionNP;
    e.configure = [](EOSPFRouter& router) {
        FirstInterface(router).SetAreaID(Id("0.0.0.1"));
        FirstInterface(router).SetOptions(EOSPFInterface::kOptionNP);
        EOSPFRouteRange nssa = LiveRange("10.75.0.0", 4, EOSPFRouteRange::kOriginNSSA);
        nssa.SetPropagateEnabled(true);
        router.AddRouteRange(nssa);
    };
    lab.StartEngine(0, e);
    FrrSettings frr;
    frr.area = "0.0.0.1";
    frr.nssa = true;
    ASSERT_TRUE(lab.StartFrr(frr));
    std::string database, status, missing;
    const bool all = WaitFor(
        [&] {
            database = lab.Vtysh("show ip ospf database json");
            status = lab.Status(0);
            return status.find("nbr 2.2.2.2 Full") != std::string::npos && AllAtFrr(database, status, 7, 4, missing);
        },
        std::chrono::seconds(90));
    EXPECT_TRUE(all) << missing << "\n" << database << "\n" << status;
}
