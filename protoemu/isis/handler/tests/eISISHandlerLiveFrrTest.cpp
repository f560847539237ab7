// The IS-IS protocol handler against FRR's isisd over a veth pair: our
// router is configured on a port, the handler starts it and learns its
// interface from the NSM stand-in, its adjacency comes Up at both levels,
// FRR's database holds every LSP we originate with our sequence number,
// length and checksum, and an event-service stop (event 13) takes the
// router down. With segment routing on both sides, what our router learned
// of FRR's LSP (tables and archive records) is what FRR advertises.
#include <gtest/gtest.h>

#include <regex>

#include "eFakeNSMServer.h"
#include "eISISProtocolHandler.h"
#include "eSettings.h"
#include "isisLearnedInfoTestSupport.h"
#include "isisLiveFrrLab.h"
#include "testsupport/temporaryRoot.h"

namespace isishandlerlive_test {

using namespace isislivefrr_test;

// The handler whose databases also run the test's readers.
class LiveHandler : public EISISProtocolHandler {
public:
    using EISISProtocolHandler::EISISProtocolHandler;
    // The base handler asks for its databases through this override, so the ones it runs are
    // LiveDatabase objects. RunHandler depends on that: its dynamic_cast finds nothing to describe
    // in a database of another type.
    EISISLinkStateDB* CreateDatabase(const std::vector<unsigned>& path, int level) override
    {
        return new LiveDatabase(this, GetPort(), nullptr, GetPortStatList(), GetTrace(), nullptr, path, level);
    }
};

// What a run adds: settings of the router before the handler starts, and
// text of its own for the status (on this thread, the databases running).
struct RunHooks {
    // Called once the router, its interface and the NSM binding are set up but before the handler
    // exists, so the settings are in place when the handler starts the router.
    std::function<void(EISISRouter&)> configure;
    // Called in each round of the status loop, after the databases have been described. The text
    // it returns is appended as it stands, so it should end its lines with a newline.
    std::function<std::string(LiveHandler&, const EmProto_EComponentId& router, const EmProto_EComponentId& iface,
                              EmProto_SimHost::PortRecord& host)>
        report;
};

// Our router on "vE", run by the handler, until `stop` appears; `trigger`
// makes it ask for event 13 on the router. What the databases hold goes to
// `status` five times a second.
int RunHandler(const std::string& status, const std::string& stop, const std::string& trigger,
               const RunHooks& hooks = RunHooks())
{
    SimNSM::FakeNSMServer nsm(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
    if (!nsm.Start()) return 3;
    EmProto_SimHost::PortRecord host;
    isisengine_test::IsisPort port;
    port.port.SetPortNumber(9);
    port.port.SetCallbackTable(EmProto_SimHost::RecordingCallbacks(host));
    EmProto_SimHost::PacketLayer::Reset();
    EmProto_EStatList stats(true);
    EmProto_FillStatList(stats, EmProto_EStatTables::kIsisGlobalStats, EmProto_EStatTables::kIsisGlobalStatCount);
    port.Server().SetEnabled(true);
    EISISRouter& router = port.AddRouter(kOurSystemId, "10.95.0.1");
    const unsigned char area[] = {0x49, 0x00, 0x01};
    router.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
    router.SetMaxAreaAddresses(3);
    port.ConnectItem(1, kOurMac, "10.95.0.1", "vE-item");
    EISISInterface& iface = port.Interface(1);
    iface.SetLevel(EISISInterface::kLevel12);
    iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
    iface.SetThreeWayHandshake(true);
    for (EISISLevelXInfo* info : {&iface.GetLevel1Info(), &iface.GetLevel2Info()}) {
        // A hello each second with a holding time of 3 seconds keeps the run short: once our
        // router falls silent, FRR lets the adjacency lapse after about 3 seconds, well inside the
        // 40 seconds the test waits for it.
        info->SetHelloInterval(1);
        info->SetHoldingTime(3);
    }
    SimNSM::SystemInterface system;
    if (!SimNSM::FakeNSMServer::ReadSystemInterface("vE", system)) return 4;
    // Ties the configured item name to the real veth end, so that what NSM reports for the item is
    // the kernel's interface. It has to come before the handler's start, which asks for the
    // interface by that name.
    nsm.BindInterface(iface.GetInterfaceItemName(), system);
    EmProto_EComponentId routerPath;
    router.GetComponentId(routerPath);
    EmProto_EComponentId ifacePath;
    iface.GetComponentId(ifacePath);
    if (hooks.configure) hooks.configure(router);

    LiveHandler handler(&port.port, &stats);
    handler.Start();
    // The limit ends the process even if no stop file ever appears, for instance because the test
    // that forked it died.
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    bool triggered = false;
    while (access(stop.c_str(), F_OK) != 0 && std::chrono::steady_clock::now() < limit) {
        // The trigger file stays where it is, so the flag is what keeps event 13 from being asked
        // for again in each later round.
        if (!triggered && access(trigger.c_str(), F_OK) == 0) {
            triggered = true;
            EmProto_EESData request;
            request.event = EISISProtocolHandler::kESStopRouter;
            EmProto_EMultiComponentId objects;
            objects.AddComponentId(routerPath);
            request.components.push_back(objects);
            handler.ProcessESEvent(request);
        }
        std::string text = "flags " + std::to_string(handler.GetStartFlags(routerPath)) + "\n";
        for (uint32_t suffix : {EISISProtocolHandler::kLevel1Suffix, EISISProtocolHandler::kLevel2Suffix}) {
            // The interface's path with a level suffix names that level's database. Once event 13
            // has stopped the router there is nothing to describe: the pointer is null, the level
            // is skipped and the status still gets its "flags 0" line.
            auto* db = dynamic_cast<LiveDatabase*>(handler.FindStateMachine(ifacePath + suffix));
            if (db == nullptr) continue;
            // The engines and LSPs belong to the database's dispatcher, so they are read there and
            // not on this thread. The function writes to text by reference, and the lines after it
            // count on the call returning only when it has run.
            db->RunOnDispatcher([&text, db] {
                for (const auto& engine : db->stateMachines) text += isislivefrr_test::Describe(*engine);
                text += DescribeLsps(*db);
            });
        }
        if (hooks.report) text += hooks.report(handler, routerPath, ifacePath, host);
        // The temporary stream is closed at the end of this statement, so the file is complete
        // before the rename below puts it in place. A reader therefore sees the whole old status
        // or the whole new one, not a half-written file.
        std::ofstream(status + ".tmp") << text;
        ::rename((status + ".tmp").c_str(), status.c_str());
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // The handler stops first, while the server it talks to is still there.
    handler.Stop();
    nsm.Stop();
    return 0;
}

// RunHandler in namespace "E" of the lab, stopped when the run ends; Read
// gives its last status.
struct HandlerRun {
    // Only a reference: the lab must outlive the run. Both tests declare the run after the lab, so
    // the run is destroyed first and its process ends while the namespaces still exist.
    testsupport::NetLab& net;
    std::string status;
    std::string stop;
    std::string trigger;
    // Stays at -1 until Start has forked. Any value that is not positive tells the destructor that
    // there is no process to stop.
    pid_t pid = -1;

    explicit HandlerRun(testsupport::NetLab& lab)
        : net(lab), status(lab.Dir() + "/handler.status"), stop(lab.Dir() + "/handler.stop"),
          trigger(lab.Dir() + "/handler.trigger")
    {
    }
    // Asks the process to end through the stop file, which its loop looks for about five times a
    // second, and then waits up to 30 seconds for it to stop the handler and exit.
    ~HandlerRun()
    {
        if (pid <= 0) return;
        std::ofstream(stop) << "stop\n";
        net.Wait(pid, std::chrono::seconds(30));
    }
    bool Start(const RunHooks& hooks = RunHooks())
    {
        // The forked function gets copies of the paths and hooks, so it does not depend on this
        // object.
        const std::string s = status, e = stop, t = trigger;
        pid = net.Fork("E", [s, e, t, hooks] { return RunHandler(s, e, t, hooks); });
        return pid > 0;
    }
    // Before the first status is written the file cannot be opened and the result is empty. The
    // searches made on it then fail, and the waiting loops simply try again.
    std::string Read() const
    {
        std::ifstream f(status);
        std::stringstream text;
        text << f.rdbuf();
        return text.str();
    }
};

// Every LSP of our system in our status is in FRR's `show isis database`
// of its level, with our PDU length, sequence number and checksum; and
// there is at least one at each level.
bool FrrHoldsOurLsps(const std::string& status, const std::string& frr, std::string& missing)
{
    missing.clear();
    // Indexed by the level itself, so slot 0 stays unused.
    int found[3] = {0, 0, 0};
    // The eight bytes are six of system id, one of pseudonode and one of fragment. "19 21 68 00 95
    // 02 00 00 " loses its spaces below and is cut at 4, 8, 12 and 14 digits into
    // "1921.6800.9502.00-00", the form FRR prints.
    const std::regex ours("lsp L([12]) ((?:[0-9A-F]{2} ){8})seq ([0-9]+) len ([0-9]+) cks ([0-9]+)");
    for (std::sregex_iterator it(status.begin(), status.end(), ours), end; it != end; ++it) {
        std::string hex = (*it)[2];
        hex.erase(std::remove(hex.begin(), hex.end(), ' '), hex.end());
        // The status has upper-case hex digits and FRR prints lower-case ones; the search below
        // distinguishes the two.
        std::transform(hex.begin(), hex.end(), hex.begin(), [](unsigned char c) { return std::tolower(c); });
        const std::string id = hex.substr(0, 4) + "." + hex.substr(4, 4) + "." + hex.substr(8, 4) + "." +
                               hex.substr(12, 2) + "-" + hex.substr(14, 2);
        // Keeps only ids that begin with our system id. Our databases also hold the LSPs learned
        // from FRR, which are not ours to check.
        if (id.rfind(kOurSystem, 0) != 0) continue;
        const int level = std::stoi((*it)[1]);
        char sequence[16];
        char checksum[8];
        // The status has decimal numbers and FRR fixed-width hex: sequence 26 becomes 0x0000001a
        // and checksum 4660 becomes 0x1234.
        std::snprintf(sequence, sizeof sequence, "0x%08lx", std::stoul((*it)[3]));
        std::snprintf(checksum, sizeof checksum, "0x%04lx", std::stoul((*it)[5]));
        const std::string tag = "Level-" + std::to_string(level) + " link-state database";
        const auto at = frr.find(tag);
        // The search starts behind the heading just found, which itself begins with "Level-". The
        // part ends at the next level's heading, or at the end of the text for the last level.
        // Without the cut, a row of level 2 could satisfy an LSP of level 1. If the heading is
        // absent the part is empty and the LSP counts as missing.
        const auto next = at == std::string::npos ? at : frr.find("Level-", at + tag.size());
        const std::string part = at == std::string::npos ? "" : frr.substr(at, next == std::string::npos ? next : next - at);
        // The dots of the id are escaped so that they match only dots. Between id and length,
        // spaces or the asterisk FRR uses as a mark are accepted.
        const std::regex row(std::regex_replace(id, std::regex("\\."), "\\.") + "[ *]+" + std::string((*it)[4]) +
                             " +" + sequence + " +" + checksum);
        if (!std::regex_search(part, row)) {
            missing += id + " L" + std::to_string(level) + " ";
            continue;
        }
        ++found[level];
    }
    // The counts matter as much as the list: an empty status has nothing missing, yet it must not
    // pass.
    return missing.empty() && found[1] > 0 && found[2] > 0;
}

TEST(LiveISISHandlerFrr, OurRouterComesUpAtBothLevelsAndEvent13TakesItDown)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    testsupport::TemporaryRoot root;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    FrrSettings frr;
    frr.isType = "level-1-2";
    frr.pointToPoint = true;
    // Without this line FRR may print a learned host name where the searches expect a system id.
    frr.routerLines = " no hostname dynamic\n";
    ASSERT_TRUE(lab.StartFrr(frr));
    HandlerRun run(lab.Net());
    ASSERT_TRUE(run.Start());
    const std::string trigger = run.trigger;
    auto read = [&run] { return run.Read(); };

    std::string neighbours;
    std::string ourStatus;
    // Both ends must agree at both levels. One side alone can be Up for a moment while the other
    // has not yet finished the handshake.
    const bool up = WaitFor(
        [&] {
            neighbours = lab.Vtysh("show isis neighbor detail json");
            ourStatus = read();
            return FrrSeesUsUp(neighbours, 1) && FrrSeesUsUp(neighbours, 2) &&
                   ourStatus.find("L1 neighbours 1 state Up") != std::string::npos &&
                   ourStatus.find("L2 neighbours 1 state Up") != std::string::npos;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(up) << "FRR: " << neighbours << "\nours: " << ourStatus;
    // The start flags hold one bit per level, 1 for level 1 and 2 for level 2, so 3 means that
    // both are running.
    EXPECT_NE(ourStatus.find("flags 3"), std::string::npos) << ourStatus;

    std::string database;
    std::string missing;
    // The two databases are read one after the other, so an LSP reissued in between differs for
    // one round. The wait compares again with fresh copies until they agree.
    const bool held = WaitFor(
        [&] {
            database = lab.Vtysh("show isis database");
            ourStatus = read();
            return FrrHoldsOurLsps(ourStatus, database, missing);
        },
        std::chrono::seconds(60));
    EXPECT_TRUE(held) << "missing " << missing << "\nFRR: " << database << "\nours: " << ourStatus;

    // Only the file's existence counts; its text is not read.
    std::ofstream(trigger) << "go\n";
    const bool down = WaitFor(
        [&] {
            neighbours = lab.Vtysh("show isis neighbor detail json");
            ourStatus = read();
            // "flags 0" comes from a status written after the stop, so it also shows that the
            // handler's process is still alive with its router down, and that FRR did not lose us
            // merely because the process ended.
            return !FrrSeesUsUp(neighbours, 1) && !FrrSeesUsUp(neighbours, 2) &&
                   ourStatus.find("flags 0") != std::string::npos;
        },
        std::chrono::seconds(40));
    EXPECT_TRUE(down) << "FRR: " << neighbours << "\nours: " << ourStatus;
}

// Our learned information of FRR's system, as status lines: the tables'
// IPv4 prefix and SR adjacency rows and request 54's IPv4 routes.
std::string LearnedOfFrr(LiveHandler& handler, const EmProto_EComponentId& router, const EmProto_EComponentId& iface,
                         EmProto_SimHost::PortRecord& host)
{
    // Registered by address with the port class and so made static: it has to outlive this call,
    // which returns while the handler keeps running.
    static isislearnedtest::TableRecorder recorder;
    EPort::SetCPFMessaging(&recorder);
    const EmProto_eHal::EmProto_EClientID client;
    std::string text;
    handler.ProcessClientMessage(isislearnedtest::TablesRequest(iface), client);
    isislearnedtest::Tables tables;
    {
        std::lock_guard<std::mutex> guard(recorder.lock);
        // Without an answer the report stays empty for this round, and the next round asks again.
        if (recorder.answers.empty()) return text;
        // The newest answer is used and the rest dropped, so that old tables do not pile up from
        // round to round.
        tables = recorder.answers.back();
        recorder.answers.clear();
    }
    const std::string v4 = "learnedIPv4Prefixes";
    // The columns run in parallel: index i in each of them belongs to the same row.
    for (std::size_t i = 0; i < tables.Rows(v4); ++i) {
        text += "v4 " + tables.Column(v4, "ipPrefix")[i] + "/" + tables.Column(v4, "mask")[i] + " metric " +
                tables.Column(v4, "metric")[i] + " label " + tables.Column(v4, "sid_label")[i] + " from " +
                tables.Column(v4, "systemId")[i] + " L" + tables.Column(v4, "learnedVia")[i] + "\n";
    }
    const std::string adj = "learnedSRAdjacencies";
    for (std::size_t i = 0; i < tables.Rows(adj); ++i) {
        text += "adj " + tables.Column(adj, "nodeSystemId")[i] + " to " + tables.Column(adj, "ngbrNodeSystemId")[i] +
                " sid " + tables.Column(adj, "mplsSid")[i] + " " + tables.Column(adj, "linkType")[i] + "\n";
    }
    // Empties what the host recorded earlier, so that the replies read below belong to this
    // request and not to one of a former round.
    host.Clear();
    handler.ProcessClientMessage(isislearnedtest::RecordsRequest(router, EISISLearnedInfo::kIPv4Routes), client);
    for (const auto& [path, set] : isislearnedtest::ReadLearnedReplies(host)) {
        for (const EISISLearnedRouteLsp& lsp : set.GetIPv4Routes()) {
            for (const EISISLearnedRoute& route : lsp.routes) {
                text += "r54 " + route.prefix.EmProto_EIPAddress::ToString() + "/" +
                        std::to_string(route.prefix.GetPrefixLength()) + " metric " + std::to_string(route.metric) +
                        " from " + lsp.lspId.GetSystemId().ToHexString() + "L" + std::to_string(lsp.level) + "\n";
            }
        }
    }
    return text;
}

// "1921.6800.9502" as the tables write a system id: "19 21 68 00 95 02".
std::string SpacedSystem(const std::string& dotted)
{
    std::string hex;
    for (char c : dotted) {
        // The cast matters: toupper is undefined for a negative char.
        if (c != '.') hex += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    std::string out;
    for (std::size_t i = 0; i < hex.size(); i += 2) out += (out.empty() ? "" : " ") + hex.substr(i, 2);
    return out;
}

TEST(LiveISISHandlerFrr, LearnedPrefixesAndAdjacencySidsAreFrrsAsItsDatabaseShowsThem)
{
    if (const std::string why = Prerequisites(); !why.empty()) GTEST_SKIP() << why;
    testsupport::TemporaryRoot root;
    Lab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    lab.zebraConfig = "hostname frr\ninterface lo\n ip address 10.95.9.9/32\n";
    FrrSettings frr;
    frr.isType = "level-1-2";
    // A passive interface has its address advertised without sending hellos, which is all the
    // loopback is needed for.
    frr.pointToPoint = true;
    frr.interfaceLines = "interface lo\n ip router isis LIVE\n isis passive\n";
    frr.routerLines = " no hostname dynamic\n metric-style wide\n segment-routing on\n"
                      " segment-routing global-block 16000 23999\n"
                      " segment-routing prefix 10.95.9.9/32 index 10\n";
    ASSERT_TRUE(lab.StartFrr(frr));
    RunHooks hooks;
    hooks.configure = [](EISISRouter& router) {
        router.SetReceivedLspOption(false);  // keep what received LSPs carry
        // FRR is configured for wide metrics above, and our router has to use the same style.
        router.SetWideMetric(true);
        router.SetSrEnabled(true);
    };
    hooks.report = LearnedOfFrr;
    HandlerRun run(lab.Net());
    ASSERT_TRUE(run.Start(hooks));
    auto read = [&run] { return run.Read(); };

    // FRR's own LSP first shows its prefix SID (and its adjacency SID
    // toward us once we are its neighbour).
    std::string detail;
    // These matches hold iterators into detail, not copies. The text must stay unchanged from the
    // successful search until prefix.str(1) and adjacency.str(1) have been read below.
    std::smatch prefix;
    std::smatch adjacency;
    const std::regex prefixLine("IP Reachability: 10\\.95\\.9\\.9/32 \\(Metric: ([0-9]+)\\)");
    // The first group is the SID. The ".00" after our system id selects the router itself rather
    // than a pseudonode, and the optional letters accept both "Adj-SID" and "Adjacency-SID".
    const std::regex adjacencyLine("Reachability: " + std::regex_replace(std::string(kOurSystem), std::regex("\\."),
                                                                            "\\.") +
                                   "\\.00 \\(Metric: [0-9]+\\)\\s*\\n\\s*Adj(?:acency)?-SID: ([0-9]+)");
    ASSERT_TRUE(WaitFor(
        [&] {
            detail = lab.Vtysh("show isis database detail " + std::string(kFrrSystem) + ".00-00");
            return detail.find("Prefix-SID Index: 10,") != std::string::npos &&
                   std::regex_search(detail, prefix, prefixLine) && std::regex_search(detail, adjacency, adjacencyLine);
        },
        std::chrono::seconds(90)))
        << detail;
    const std::string frrId = SpacedSystem(kFrrSystem);
    const std::string ourId = SpacedSystem(kOurSystem);
    // The label is FRR's SRGB base plus the index; the adjacency SID is
    // carried as a label.
    const std::string row = "v4 10.95.9.9/32 metric " + prefix.str(1) + " label 16010 from " + frrId + " L1";
    const std::string adj = "adj " + frrId + " to " + ourId + " sid " + adjacency.str(1) + " Point-To-Point";
    // The same prefix by the second way, as an archive record, which is written without a label.
    const std::string route = "r54 10.95.9.9/32 metric " + prefix.str(1) + " from " + frrId + " L1";
    std::string ourStatus;
    EXPECT_TRUE(WaitFor(
        [&] {
            // Each line is searched together with its newline, so that it must end where expected:
            // "L1" does not match the start of a longer level text.
            ourStatus = read();
            return ourStatus.find(row + "\n") != std::string::npos && ourStatus.find(adj + "\n") != std::string::npos &&
                   ourStatus.find(route + "\n") != std::string::npos;
        },
        std::chrono::seconds(60)))
        << "want: " << row << "\n" << adj << "\n" << route << "\nFRR: " << detail << "\nours: " << ourStatus;
}

}  // namespace isishandlerlive_test
