// The lab of the live IS-IS tests against FRR's isisd: FRR in one network
// namespace, our emulated router in a child process in another, joined by
// a veth pair; our side writes what its engines and databases know to a
// status file five times a second, read on the dispatcher that changes it.
#pragma once

#include <net/if.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <condition_variable>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <regex>
#include <sstream>
#include <thread>
#include <vector>

#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"
#include "testsupport/sourceTree.h"

namespace isislivefrr_test {

using namespace isisengine_test;

constexpr const char* kOurMac = "02:00:00:00:95:01";
constexpr const char* kOurSystem = "1921.6800.9501";
constexpr const char* kFrrSystem = "1921.6800.9502";
// The second FRR of a LAN lab, in namespace "G".
constexpr const char* kFrr2System = "1921.6800.9503";
const std::vector<unsigned char> kOurSystemId = {0x19, 0x21, 0x68, 0x00, 0x95, 0x01};

// A database whose dispatcher also runs the test's readers, so that what
// its engine knows is read on the thread that changes it.
class LiveDatabase : public EISISLinkStateDB {
public:
    static constexpr uint16_t kEventRead = 0x7F01;
    struct Read : EEventData {
        explicit Read(std::function<void()> f) : fn(std::move(f)) {}
        EEventData* Clone() const override { return new Read(*this); }
        std::function<void()> fn;
    };
    using EISISLinkStateDB::EISISLinkStateDB;

    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() != kEventRead) return EISISLinkStateDB::ProcessEvent(event);
        if (auto* read = dynamic_cast<Read*>(event.GetData())) read->fn();
        return true;
    }
    // Runs `fn` on the dispatcher; false when it did not run in time.
    bool RunOnDispatcher(const std::function<void()>& fn)
    {
        auto done = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto ran = std::make_shared<bool>(false);
        auto* event = new EStateMachineEvent(kEventRead, GetEventKey(2), this, 0, new Read([fn, done, ran] {
                                                 fn();
                                                 std::lock_guard<std::mutex> guard(done->first);
                                                 *ran = true;
                                                 done->second.notify_all();
                                             }),
                                             1);
        handler->GetEventGenerator().PostEvent(event);
        std::unique_lock<std::mutex> guard(done->first);
        return done->second.wait_for(guard, std::chrono::seconds(5), [&] { return *ran; });
    }
};

struct OurSettings {
    int32_t levels = EISISInterface::kLevel1;
    bool pointToPoint = false;
    bool threeWay = false;
    int32_t priority = 64;
    std::string md5Key;  // empty: no authentication
    // Further configuration of the router before its databases are made.
    std::function<void(EISISRouter&)> configure;
    // Runs on the level's dispatcher with every status written; what it
    // returns is added to the status.
    std::function<std::string(EISISLinkStateDB&, EISISStateMachine&)> report;
    // Runs once on each level's dispatcher when the test has created the
    // lab's trigger file.
    std::function<void(EISISLinkStateDB&)> onTrigger;
    // The longest our side runs unless stopped first.
    std::chrono::seconds runFor{100};
};

// One line per stored LSP of a database: level, LSP ID, sequence number,
// PDU length, checksum and remaining lifetime.
inline std::string DescribeLsps(EISISLinkStateDB& db)
{
    std::ostringstream out;
    for (const EIsisLSP& lsp : db.lspStore.lspList) {
        const EISISBaseLinkState* pdu = lsp.GetPdu();
        if (pdu == nullptr) continue;
        out << "lsp L" << db.level << " " << pdu->GetLspId().ToHexString() << "seq " << pdu->GetSequenceNumber()
            << " len " << pdu->GetPduLength() << " cks " << pdu->GetChecksum() << " life "
            << pdu->GetRemainingLifetime() << (lsp.headersOnly ? " headers" : "") << "\n";
    }
    return out.str();
}

// One line per engine: level, neighbours, the first one's state and system
// ID, DIS, LAN ID, three-way state, hellos sent and refused.
inline std::string Describe(EISISStateMachine& e)
{
    std::ostringstream out;
    out << "L" << e.GetLevel() << " neighbours " << e.neighbours.size();
    if (!e.neighbours.empty()) {
        const EISISNeighbor& n = *e.neighbours.front();
        out << " state " << (n.GetState() == EISISNeighbor::kStateUp ? "Up" : "Init") << " system "
            << n.GetSystemId().ToHexString();
    }
    out << " dis " << (e.isDis ? 1 : 0) << " lan " << e.lanId.ToHexString() << " threeway "
        << (e.threeWayClv != nullptr ? static_cast<int>(e.threeWayClv->GetState()) : -1) << " sent "
        << (e.GetStatistic(EISISInterfaceStat::kL1HellosTx) + e.GetStatistic(EISISInterfaceStat::kL2HellosTx) +
            e.GetStatistic(EISISInterfaceStat::kL1PointToPointHellosTx) +
            e.GetStatistic(EISISInterfaceStat::kL2PointToPointHellosTx))
        << " rejected " << e.GetLinkStats()->GetStat(EISISStateMachine::kLinkHellosRejected) << "\n";
    return out.str();
}

// Our router on "vE" in the child's namespace until `stopFile` appears;
// what its engines know goes to `statusFile` five times a second.
inline int RunOurs(const OurSettings& s, const std::string& statusFile, const std::string& stopFile,
            const std::string& triggerFile = std::string())
{
    EmProto_SimHost::PortRecord host;
    IsisPort port;
    port.port.SetPortNumber(9);
    port.port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
    EmProto_SimHost::PacketLayer::Reset();
    EmProto_EStatList stats(true);
    EmProto_FillStatList(stats, EmProto_EStatTables::kIsisGlobalStats, EmProto_EStatTables::kIsisGlobalStatCount);
    EISISRouter& router = port.AddRouter(kOurSystemId, "10.95.0.1");
    const unsigned char area[] = {0x49, 0x00, 0x01};
    router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    router.SetMaxAreaAddresses(3);
    const uint32_t item = port.ConnectItem(1, kOurMac, "10.95.0.1", "vE-item");
    EISISInterface& iface = port.Interface(1);
    iface.SetLevel(s.levels);
    if (s.pointToPoint) iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    iface.SetThreeWayHandshake(s.threeWay);
    iface.SetExtendedCircuitId(7);
    for (EISISLevelXInfo* info : {&iface.GetLevel1Info(), &iface.GetLevel2Info()}) {
        info->SetPriority(s.priority);
        info->SetHelloInterval(1);
        info->SetHoldingTime(10);
    }
    if (!s.md5Key.empty()) {
        iface.SetAuthType(EISISInterface::kAuthMD5);
        iface.SetAuthKey(s.md5Key);
    }
    if (s.configure) s.configure(router);
    auto handler = std::make_unique<TestHandler>();
    handler->SetPort(port.port);
    handler->settings = EISISGlobalSettings::FromServer(port.Server());
    handler->systemInterfaces[item] = {"vE", 1500, static_cast<int32_t>(if_nametoindex("vE")),
                                       EISISStateMachine::kHardwareEthernet, EmProto_EIPMaskedAddress(),
                                       EmProto_EIPMaskedAddress()};
    handler->Start();
    std::vector<LiveDatabase*> databases;
    std::vector<boost::shared_ptr<EISISStateMachine>> engines;
    std::vector<EmProto_EComponentId> ids;
    for (int level : {1, 2}) {
        if ((s.levels & level) == 0) continue;
        const std::vector<unsigned> path = {0, 1, port.lastRouter, 1, 1, level == 1 ? 1001u : 1002u};
        const EmProto_EComponentId id(std::vector<uint32_t>(path.begin(), path.end()));
        auto* lsdb = new LiveDatabase(handler.get(), &port.port, nullptr, &stats, handler->stack.GetTrace(), nullptr,
                                      path, level);
        engines.push_back(boost::shared_ptr<EISISStateMachine>(
            new EISISStateMachine(&port.port, lsdb, id, level, s.threeWay, 7, false)));
        databases.push_back(lsdb);
        ids.push_back(id);
    }
    // As the handler does: the twins know each other before their
    // databases run them.
    if (engines.size() == 2) EISISStateMachine::LinkTwin(*engines[0], *engines[1]);
    for (std::size_t i = 0; i < engines.size(); ++i) {
        handler->AddStateMachine(ids[i], databases[i]);
        handler->PostEventWithData(EISISLinkStateDB::kEventEngineAdd, ids[i],
                                   new EISISLinkStateDB::EEventDataISISSMAdd(engines[i]));
    }
    const auto limit = std::chrono::steady_clock::now() + s.runFor;
    bool triggered = false;
    while (access(stopFile.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < limit) {
        if (!triggered && s.onTrigger && !triggerFile.empty() && access(triggerFile.c_str(), F_OK) == 0) {
            triggered = true;
            for (LiveDatabase* db : databases) db->RunOnDispatcher([db, &s] { s.onTrigger(*db); });
        }
        std::string text;
        for (size_t i = 0; i < databases.size(); ++i) {
            EISISStateMachine* e = engines[i].get();
            LiveDatabase* db = databases[i];
            databases[i]->RunOnDispatcher([&text, e, db, &s] {
                text += Describe(*e);
                if (s.report) text += s.report(*db, *e);
            });
        }
        std::ofstream(statusFile + ".tmp") << text;
        ::rename((statusFile + ".tmp").c_str(), statusFile.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    handler->Stop();
    engines.clear();
    handler.reset();
    return 0;
}

struct FrrSettings {
    // The lab's namespace of this FRR ("F", or "G" for the second FRR of a
    // LAN lab); its interface is "v" + name.
    std::string name = "F";
    std::string system = kFrrSystem;
    std::string isType = "level-1";
    bool pointToPoint = false;
    int priority = 64;
    std::string md5Key;
    // Further lines of the interface and of the router section.
    std::string interfaceLines;
    std::string routerLines;
};

class Lab {
public:
    Lab() : m_net("isisadj") {}
    ~Lab() { StopOurs(); }

    bool Build()
    {
        if (!m_net.AddNamespace("F") || !m_net.AddNamespace("E")) return false;
        if (!m_net.Veth("E", "vE", "F", "vF")) return false;
        if (m_net.Ip("E", std::string("link set vE address ") + kOurMac) != 0) return false;
        return m_net.Address("E", "vE", "10.95.0.1/24") && m_net.Address("F", "vF", "10.95.0.2/24");
    }
    // A LAN of three: our router ("E"), FRR in "F" and a second FRR in "G",
    // each on a veth pair into one bridge in namespace "L".
    bool BuildLan()
    {
        for (const char* name : {"E", "F", "G", "L"}) {
            if (!m_net.AddNamespace(name)) return false;
        }
        if (!m_net.Veth("E", "vE", "L", "lE") || !m_net.Veth("F", "vF", "L", "lF") || !m_net.Veth("G", "vG", "L", "lG")) {
            return false;
        }
        if (!m_net.Bridge("L", "br0", {"lE", "lF", "lG"})) return false;
        if (m_net.Ip("E", std::string("link set vE address ") + kOurMac) != 0) return false;
        return m_net.Address("E", "vE", "10.95.0.1/24") && m_net.Address("F", "vF", "10.95.0.2/24") &&
               m_net.Address("G", "vG", "10.95.0.3/24");
    }
    bool StartFrr(const FrrSettings& s)
    {
        return m_net.StartFrr(s.name, "zebra", zebraConfig) && StartIsisd(s);
    }
    // isisd alone, as after a restart of FRR's IS-IS daemon.
    bool StartIsisd(const FrrSettings& s) { return m_net.StartFrr(s.name, "isisd", IsisdConfig(s)); }
    std::string IsisdConfig(const FrrSettings& s) const
    {
        std::ostringstream isisd;
        isisd << "hostname frr\n"
              << "interface v" << s.name << "\n ip router isis LIVE\n isis hello-interval 1\n isis priority "
              << s.priority << "\n"
              << " isis circuit-type " << s.isType << "\n";
        // A DIS describes its database every second and a router asks for
        // what it lacks within one (CSNP and PSNP intervals, ISO 10589
        // 7.3.15 and 7.3.17), not after FRR's default ten and two: a test
        // waits for databases in step, not for FRR's timers.
        isisd << " isis csnp-interval 1\n isis psnp-interval 1\n";
        if (s.pointToPoint) isisd << " isis network point-to-point\n";
        if (!s.md5Key.empty()) isisd << " isis password md5 " << s.md5Key << "\n";
        isisd << s.interfaceLines;
        // FRR applies its configuration line by line: the NET and the level
        // each ask for the LSPs anew, and a request made while the default
        // generation hold (30 s) is in force sets a timer that later
        // requests join. The hold comes first, so that FRR describes its
        // adjacencies and prefixes within a second of their coming up.
        isisd << "router isis LIVE\n lsp-gen-interval 1\n net 49.0001." << s.system << ".00\n is-type " << s.isType
              << "\n"
              // SPF at once on the first change, then after 50 ms (RFC 8405's
              // back-off) instead of FRR's hold of a second.
              << " spf-delay-ietf init-delay 0 short-delay 50 long-delay 500 holddown 1000 time-to-learn 100\n"
              << s.routerLines;
        return isisd.str();
    }
    bool StartCapture()
    {
        m_pcap = m_net.Dir() + "/ours.pcapng";
        return m_net.StartCapture("F", "vF", std::string("ether src ") + kOurMac, m_pcap);
    }
    std::string StopCapture()
    {
        m_net.StopCapture();
        return m_pcap;
    }
    void StartOurs(const OurSettings& s)
    {
        m_status = m_net.Dir() + "/ours.status";
        m_stop = m_net.Dir() + "/ours.stop";
        m_trigger = m_net.Dir() + "/ours.trigger";
        const std::string status = m_status;
        const std::string stop = m_stop;
        const std::string trigger = m_trigger;
        // A router started again after a stop must not find the old stop.
        ::unlink(stop.c_str());
        ::unlink(trigger.c_str());
        m_ours = m_net.Fork("E", [s, status, stop, trigger] { return RunOurs(s, status, stop, trigger); });
    }
    // Our side runs its onTrigger (once).
    void Trigger() { std::ofstream(m_trigger) << "go\n"; }
    int StopOurs()
    {
        if (m_ours <= 0) return 0;
        std::ofstream(m_stop) << "stop\n";
        const int status = m_net.Wait(m_ours, std::chrono::seconds(30));
        m_ours = -1;
        return status;
    }
    std::string Status() const
    {
        std::ifstream f(m_status);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }
    std::string Vtysh(const std::string& command, const std::string& name = "F")
    {
        return m_net.Vtysh(name, command);
    }
    // vtysh's answer to `lines` in FRR's configuration mode, one command
    // each, as given (no shell between).
    std::string Configure(const std::vector<std::string>& lines, const std::string& name = "F")
    {
        std::vector<std::string> argv = {"vtysh", "--vty_socket", m_net.DaemonDir(name), "-c", "configure terminal"};
        for (const std::string& line : lines) {
            argv.push_back("-c");
            argv.push_back(line);
        }
        const std::string out = m_net.Dir() + "/vtysh-configure.out";
        const pid_t pid = m_net.Spawn(name, argv, out);
        if (pid <= 0 || m_net.Wait(pid) != 0) return "vtysh failed";
        std::ifstream f(out);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }
    testsupport::NetLab& Net() { return m_net; }
    std::string zebraConfig = "hostname frr\n";

private:
    testsupport::NetLab m_net;
    pid_t m_ours = -1;
    std::string m_status;
    std::string m_stop;
    std::string m_trigger;
    std::string m_pcap;
};

inline std::string Prerequisites()
{
    if (std::string why = testsupport::NetLabUnavailable(); !why.empty()) return why;
    if (std::string why = testsupport::FrrMissing({"zebra", "isisd"}); !why.empty()) return why;
    return "";
}

inline bool WaitFor(const std::function<bool()>& condition, std::chrono::seconds limit)
{
    return testsupport::Eventually(condition, limit, std::chrono::milliseconds(250));
}

// FRR's adjacency to our system at `level` is Up, as its detailed JSON
// lists it: one object per adjacency, naming us by system ID ("adj"), with
// its state and its level.
inline bool FrrSeesUsUp(const std::string& json, int level)
{
    const std::string name = std::string("\"adj\":\"") + kOurSystem + "\"";
    for (auto at = json.find(name); at != std::string::npos; at = json.find(name, at + 1)) {
        const auto next = json.find("\"adj\":", at + 1);
        const std::string entry = json.substr(at, next == std::string::npos ? std::string::npos : next - at);
        // A point-to-point adjacency of both levels is listed once, as 3.
        const bool ofLevel = entry.find("\"level\":" + std::to_string(level)) != std::string::npos ||
                             entry.find("\"level\":3") != std::string::npos;
        if (entry.find("\"state\":\"Up\"") != std::string::npos && ofLevel) return true;
    }
    return false;
}

struct Seen {
    std::string frr, ours;
    bool frrUp = false, oursUp = false;
};

// Until FRR has our adjacency Up at `level` and our status holds every
// one of `ours`.
inline Seen WaitForUp(Lab& lab, int level, std::chrono::seconds limit, const std::vector<std::string>& ours)
{
    Seen s;
    WaitFor(
        [&] {
            s.frr = lab.Vtysh("show isis neighbor detail json");
            s.ours = lab.Status();
            s.frrUp = FrrSeesUsUp(s.frr, level);
            s.oursUp = true;
            for (const std::string& line : ours) s.oursUp = s.oursUp && s.ours.find(line) != std::string::npos;
            return s.frrUp && s.oursUp;
        },
        limit);
    return s;
}

inline std::string Describe(const Seen& s) { return "FRR: " + s.frr + "\nours: " + s.ours; }

// The hellos our first engine has sent, as its status says.
inline int HellosSent(const std::string& status)
{
    const auto at = status.find(" sent ");
    return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 6);
}

// Until our first engine has sent `more` hellos beyond what it had sent so
// far, so that what its status shows has gone out too.
inline bool WaitForMoreHellos(Lab& lab, int more)
{
    const int sent = HellosSent(lab.Status());
    return WaitFor([&] { return HellosSent(lab.Status()) >= sent + more; }, std::chrono::seconds(20));
}

// FRR and our router peered point to point (three-way) with wide metrics,
// ours configured by `configure`; false when FRR did not start.
inline bool StartWidePointToPoint(Lab& lab, const std::function<void(EISISRouter&)>& configure)
{
    FrrSettings frr;
    frr.pointToPoint = true;
    frr.routerLines = " metric-style wide\n";
    if (!lab.StartFrr(frr)) return false;
    OurSettings ours;
    ours.pointToPoint = true;
    ours.threeWay = true;
    ours.configure = configure;
    lab.StartOurs(ours);
    return true;
}

// FRR's metric to each 100.<n>.0.0/24 route, from `show isis route` (text
// only in 8.4).
inline std::map<std::string, int> FrrRouteMetrics(const std::string& text)
{
    std::map<std::string, int> out;
    const std::regex line(R"((100\.[0-9]\.0\.0/24)\s+([0-9]+))");
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
        out[(*it)[1]] = std::stoi((*it)[2]);
    }
    return out;
}

}  // namespace isislivefrr_test
