// The lab of the live tests and benchmarks against FRR: network
// namespaces joined by veth pairs, FRR ospfd and zebra (or BIRD) started in
// one of them, our engine in a child process in another, and readers of
// FRR's JSON output and of the engine's status lines.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "eOSPFRouterOrigin.h"
#include "ospfBgpLsRecorder.h"
#include "ospfEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

namespace ospfengine_test {

using testsupport::Shell;

inline std::string Capture(const std::string& command)
{
    return testsupport::Output(command);
}

// The shared bounded wait, at the pace of a live peer that is asked
// through a process (a live peer's own timers decide when; nothing of ours
// is timed here).
template <typename Fn>
inline bool WaitFor(Fn condition, std::chrono::seconds limit)
{
    return testsupport::Eventually(condition, limit, std::chrono::milliseconds(250));
}

using NSM = EOSPFNeighborStateMachine;

// Every router of the lab, FRR's, BIRD's and ours, says hello every second
// and gives a neighbour up after four silent ones: the lowest intervals the
// peers take, so that what a test waits for (an election after the wait
// timer, which is the dead interval (RFC 2328 9.4), an adjacency formed
// again) comes as soon as the protocol lets it.
constexpr uint32_t kHelloSeconds = 1;
constexpr uint32_t kDeadSeconds = 4;
// A Database Description or an LSA not acknowledged goes again after a
// second (RxmtInterval, RFC 2328 10.8 and 13.6), not after FRR's default
// five: an exchange that lost a packet recovers as soon as the protocol
// lets it.
constexpr uint32_t kRetransmitSeconds = 1;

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

inline std::string HexWord(uint32_t v, int width)
{
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, v);
    return text;
}

inline std::string LsaText(const char* what, const EOSPFLSABase& lsa)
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
inline std::string Describe(EOSPFStateMachine& e)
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
    out += "hellos rx " + std::to_string(e.GetCounter(EOSPFStateMachine::kHellosRx)) + " tx " +
           std::to_string(e.GetCounter(EOSPFStateMachine::kHellosTx)) + "\n";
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
    std::string extra;       // further lines of the "router ospf" section
    std::string interfaces;  // further interface sections
};

// Namespaces, links, FRR and our engines of one scenario, in a lab of the
// shared test support: FRR's and BIRD's files in the lab's folder of "F",
// the engines' status files in the lab's own.
class Lab {
public:
    Lab() : m_lab("ospf") {}
    ~Lab()
    {
        for (pid_t p : m_engines) m_lab.Stop(p, SIGKILL);
        // Kept for a look after the run when asked to trace.
        if (std::getenv("OSPF_LIVE_TRACE") != nullptr) Shell("cp " + Dir() + "/*.trace /tmp/");
    }

    testsupport::NetLab& Net() { return m_lab; }
    std::string Ns(const std::string& name) const { return m_lab.Namespace(name); }
    const std::string& Dir() const { return m_lab.Dir(); }

    // FRR's namespace with the bridge (several engines) or the veth end
    // (one engine), and one namespace per emulated router.
    bool Build(std::size_t engines)
    {
        if (!m_lab.AddNamespace("F")) return false;
        const bool bridged = engines > 1;
        if (bridged && (!m_lab.Bridge("F", "br0") || !m_lab.Address("F", "br0", "10.90.0.2/24"))) return false;
        for (std::size_t i = 0; i < engines; ++i) {
            const std::string ns = "E" + std::to_string(i);
            const std::string peer = "vF" + std::to_string(i);
            if (!m_lab.AddNamespace(ns) || !m_lab.Veth(ns, "vE", "F", peer)) return false;
            if (bridged ? m_lab.Ip("F", "link set " + peer + " master br0") != 0
                        : !m_lab.Address("F", peer, "10.90.0.2/24")) {
                return false;
            }
        }
        m_frrInterface = bridged ? "br0" : "vF0";
        return true;
    }

    // FRR's namespace and one emulated router's, joined by two veth pairs:
    // "vE0" (ADDRESS0) - "vF0" (10.90.0.2/24) and "vE1" - "vF1"
    // (10.91.0.2/24).
    bool BuildTwoLinks()
    {
        if (!m_lab.AddNamespace("F") || !m_lab.AddNamespace("E0")) return false;
        for (const char* n : {"0", "1"}) {
            const std::string theirs = std::string("vF") + n;
            if (!m_lab.Veth("E0", std::string("vE") + n, "F", theirs) ||
                !m_lab.Address("F", theirs, std::string("10.9") + n + ".0.2/24")) {
                return false;
            }
        }
        m_frrInterface = "vF0";
        return true;
    }

    bool StartFrr(const FrrSettings& s)
    {
        std::ostringstream conf;
        conf << "hostname frr\n"
             << "interface " << m_frrInterface << "\n"
             << " ip ospf hello-interval " << kHelloSeconds << "\n"
             << " ip ospf dead-interval " << kDeadSeconds << "\n"
             << " ip ospf retransmit-interval " << kRetransmitSeconds << "\n"
             << " ip ospf priority " << s.priority << "\n";
        if (s.pointToPoint) conf << " ip ospf network point-to-point\n";
        if (!s.md5Key.empty()) {
            conf << " ip ospf authentication message-digest\n"
                 << " ip ospf message-digest-key 1 md5 " << s.md5Key << "\n";
        }
        conf << s.interfaces;
        conf << "router ospf\n ospf router-id 2.2.2.2\n network 10.90.0.0/24 area " << s.area << "\n";
        // FRR runs its SPF and originates and accepts LSAs without its
        // default holds (MinLSInterval 5 s and MinLSArrival 1 s, RFC 2328
        // 12.4 and 13, and SPF hold times of seconds): a test waits for a
        // database that has converged, not for FRR's throttles.
        conf << " timers throttle spf 0 50 500\n timers throttle lsa all 0\n timers lsa min-arrival 0\n";
        if (s.nssa) conf << " area " << s.area << " nssa\n";
        if (s.gracefulRestart || s.opaque) conf << " capability opaque\n";
        if (s.gracefulRestart) conf << " graceful-restart grace-period 120\n";
        conf << s.extra;
        m_ospfdConfig = conf.str();
        // zebra's router id is ospfd's from the start: a router id that
        // changes under a running ospfd (zebra's pick, then the configured
        // one) can leave FRR without its own router LSA.
        return m_lab.StartFrr("F", "zebra", "hostname frr\nip router-id 2.2.2.2\n") && StartOspfd();
    }

    bool StartOspfd() { return m_lab.StartFrr("F", "ospfd", m_ospfdConfig); }

    // ospfd dies as in a crash; zebra (and the forwarding state) stays.
    bool KillOspfd() { return m_lab.StopFrr("F", "ospfd", SIGKILL); }

    // BIRD 2 in FRR's place, in the foreground so that the test owns it.
    bool StartBird()
    {
        std::ostringstream conf;
        conf << "router id 4.4.4.4;\n"
             << "protocol device { scan time 1; }\n"
             << "protocol ospf v2 o1 {\n"
             << "  area 0 {\n"
             << "    interface \"" << m_frrInterface << "\" { type broadcast; hello " << kHelloSeconds << "; dead " << kDeadSeconds
             << "; priority 1; };\n"
             << "  };\n"
             << "}\n";
        return m_lab.StartBird("F", conf.str());
    }
    std::string Birdc(const std::string& command) { return m_lab.Birdc("F", command); }

    std::string Vtysh(const std::string& command) { return m_lab.Vtysh("F", command); }

    // True once the capture runs (its file has its header).
    bool StartCapture()
    {
        m_pcap = Dir() + "/ospf.pcap";
        return m_lab.StartCapture("F", m_frrInterface == "br0" ? "br0" : "vF0", "ip proto 89", m_pcap);
    }
    const std::string& Pcap() const { return m_pcap; }
    std::string StopCapture()
    {
        m_lab.StopCapture();
        return m_pcap;
    }

    // Our engine for one emulated router, in its own namespace, in a child
    // process (a network namespace belongs to the whole process).
    void StartEngine(std::size_t index, const Emulated& e)
    {
        const std::string ns = "E" + std::to_string(index);
        m_lab.Address(ns, "vE", e.address);
        const std::string status = StatusFile(index);
        m_engines.push_back(m_lab.Fork(ns, [&e, status]() -> int { RunEngine(e, status); }));
    }

    // One emulated router with two interfaces, "vE0" (the router's own,
    // e.address) and "vE1" (`second`, /24), each run by an engine of its
    // own, both in one process as the protocol handler runs them; the
    // status of engine i goes to StatusFile(i).
    void StartTwoInterfaceRouter(const Emulated& e, const std::string& second)
    {
        m_lab.Address("E0", "vE0", e.address);
        m_lab.Address("E0", "vE1", second + "/24");
        const std::string status0 = StatusFile(0), status1 = StatusFile(1);
        m_engines.push_back(
            m_lab.Fork("E0", [&e, &second, status0, status1]() -> int { RunTwoInterfaces(e, second, status0, status1); }));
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

    std::string StatusFile(std::size_t index) const { return Dir() + "/engine" + std::to_string(index) + ".status"; }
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

    [[noreturn]] static void RunTwoInterfaces(const Emulated& emulated, const std::string& second,
                                              const std::string& status0, const std::string& status1)
    {
        // The handler's part: the engines of one router share its
        // originator.
        struct Handler : TestHandler {
            std::shared_ptr<EOSPFRouterOrigin> GetRouterOrigin(const EmProto_EComponentId&) override
            {
                if (!origin) origin = std::make_shared<EOSPFRouterOrigin>();
                return origin;
            }
            std::shared_ptr<EOSPFRouterOrigin> origin;
        };
        const InterfaceSettings& settings = emulated.settings;
        auto* handler = new Handler();
        const EmProto_EComponentId first = handler->AddRouter(settings);
        auto* router = dynamic_cast<EOSPFRouter*>(handler->server.GetRouterList().GetByID(first.AsVector()[2]));
        auto* one = dynamic_cast<EOSPFInterface*>(router->GetInterfaceList().GetByID(first.AsVector()[4]));
        EOSPFInterface copy(*one);
        copy.SetIPAddressOnly(Masked(second.c_str(), 24));
        const uint32_t id = router->AddInterface(copy);
        auto* two = dynamic_cast<EOSPFInterface*>(router->GetInterfaceList().GetByID(id));
        one->SetConnected(true);
        two->SetConnected(true);
        const EmProto_EComponentId path1(std::vector<uint32_t>{0, 1, first.AsVector()[2], 1, id});
        for (const auto& [name, address] :
             {std::pair<std::string, std::string>{"vE0", settings.address}, {"vE1", second}}) {
            EOSPFNsmInterfaceInfo info;
            info.systemName = name;
            info.mtu = 1500;
            info.address = Masked(address.c_str(), settings.prefix);
            handler->systemInterfaces[name] = info;
        }
        auto* protocol = new EmProto_eHal::Protocol::OSPF();
        handler->SetSocketStack(protocol);
        handler->Start();
        protocol->StartReceiveThread();
        auto* a = new EOSPFStateMachine(handler, nullptr, nullptr, &handler->GetEventGenerator(), protocol, first,
                                        nullptr, "vE0");
        handler->AddStateMachine(first, a);
        auto* b = new EOSPFStateMachine(handler, nullptr, nullptr, &handler->GetEventGenerator(), protocol, path1,
                                        nullptr, "vE1");
        handler->AddStateMachine(path1, b);
        for (;;) {
            for (const auto& [engine, file] : {std::pair<EOSPFStateMachine*, std::string>{a, status0}, {b, status1}}) {
                std::string text;
                if (engine->RunOnDispatcher([&text](EOSPFStateMachine& e) { text = Describe(e); })) {
                    std::ofstream(file + ".tmp") << text;
                    ::rename((file + ".tmp").c_str(), file.c_str());
                }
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

    testsupport::NetLab m_lab;
    std::string m_frrInterface;
    std::string m_ospfdConfig;
    std::vector<pid_t> m_engines;  // children of the lab
    std::string m_pcap;
};

// The entry of one neighbour in FRR's neighbour list, or empty.
inline std::string NeighborEntry(const std::string& json, const std::string& routerId)
{
    const std::size_t at = json.find("\"" + routerId + "\":[");
    if (at == std::string::npos) return std::string();
    const std::size_t end = json.find(']', at);
    return json.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

inline std::string Field(const std::string& json, const std::string& name)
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

inline bool IsFull(const std::string& entry)
{
    return entry.find("\"Full") != std::string::npos;
}

// FRR's LSDB entry of one LSA (an object of its database listing), or
// empty.
inline std::string FrrLsa(const std::string& json, const std::string& lsId, const std::string& advertising)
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
inline std::string StatusLine(const std::string& status, const std::string& what, int type, const std::string& lsId,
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
inline bool SameInstance(const std::string& frrEntry, const std::string& ourLine)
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
inline std::string FrrOpaque(const std::string& json, const std::string& lsId, const std::string& advertising)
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
inline bool SameOpaque(const std::string& frrEntry, const std::string& ourLine)
{
    if (frrEntry.empty() || ourLine.empty()) return false;
    std::istringstream in(ourLine);
    std::string what, type, id, adv, seq, checksum, length;
    in >> what >> type >> id >> adv >> seq >> checksum >> length;
    return Field(frrEntry, "lsaSeqNumber") == seq &&
           std::strtoul(Field(frrEntry, "checksum").c_str(), nullptr, 16) == std::strtoul(checksum.c_str(), nullptr, 16) &&
           Field(frrEntry, "length") == length;
}

inline bool Prerequisites(std::string& why)
{
    why = testsupport::NetLabUnavailable();
    if (why.empty()) why = testsupport::FrrMissing({"ospfd", "zebra"});
    return why.empty();
}

inline Emulated Router(const char* routerId, const char* address, uint32_t priority)
{
    Emulated e;
    e.settings.routerId = routerId;
    e.settings.address = address;
    e.settings.prefix = 24;
    e.settings.priority = priority;
    e.settings.helloInterval = kHelloSeconds;
    e.settings.deadInterval = kDeadSeconds;
    e.settings.retransmitSeconds = kRetransmitSeconds;
    e.settings.discardLearned = false;
    e.address = std::string(address) + "/24";
    return e;
}

}  // namespace ospfengine_test
