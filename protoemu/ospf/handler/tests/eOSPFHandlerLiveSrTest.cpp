// The OSPF handler's learned information against a live FRR ospfd with
// segment routing: FRR (router 9.9.9.9, global block 20000-27999, prefix
// SID index 42 on its loopback 9.9.9.9/32) in one network namespace, the
// port's emulated router 1.1.1.1 with segment routing in another, joined by
// a veth pair. Once the two are Full and FRR has flooded its opaque LSAs,
// the learned-LSA tables of the emulated interface must list FRR's
// database as FRR shows it (type, LS id, advertising router, sequence) with
// FRR's block and its prefix's SID as FRR advertises them, and the label
// record of FRR's prefix must hold the label FRR gives it (its block's first
// label plus the index).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <thread>

#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eNSMSendRecvThread.h"
#include "ospfHandlerLiveSupport.h"
#include "ospfHandlerTestSupport.h"

using namespace ospfhandlertest;
using SimNSM::FakeNSMServer;

namespace {

const char* const kPython = "/usr/bin/python3";

// FRR's segment routing: its global block and its loopback's prefix SID.
constexpr uint32_t kFrrBlockFirst = 20000;
constexpr uint32_t kFrrBlockLast = 27999;
constexpr uint32_t kFrrPrefixIndex = 42;

std::set<std::string> SetOfLines(const std::string& text)
{
    std::set<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) out.insert(line);
    }
    return out;
}

// The advertising router of an LSA written "TYPE LSID ADV SEQUENCE".
std::string Advertising(const std::string& lsa)
{
    std::istringstream in(lsa);
    std::string type, id, advertising;
    in >> type >> id >> advertising;
    return advertising;
}

// Readers of FRR's JSON: each prints one line per item it finds.
// The state of FRR's neighbour 1.1.1.1 ("Full", ...; nothing when absent).
const char* const kNeighborReader = R"(import json, sys
d = json.load(sys.stdin)
d = d.get("neighbors", d)
for n in d.get("1.1.1.1", []):
    print(str(n.get("nbrState", n.get("state", "?"))).split("/")[0])
)";
// "TYPE LSID ADVERTISING SEQUENCE" of every LSA of a database listing,
// the LS type from the section the LSA is listed in (or 10 for the
// area-scope opaque listing).
const char* const kDatabaseReader = R"(import json, sys
sections = [("linkLocalOpaque", 9), ("areaLocalOpaque", 10), ("asExternalOpaque", 11), ("router", 1),
            ("network", 2), ("asbrSummary", 4), ("summary", 3), ("nssa", 7), ("asExternal", 5)]
def kind(key):
    for head, t in sections:
        if key.startswith(head): return t
    return None
def walk(node, t):
    if isinstance(node, dict):
        lsid = node.get("lsId", node.get("linkStateId"))
        adv = node.get("advertisedRouter", node.get("advertisingRouter"))
        seq = node.get("sequenceNumber", node.get("lsaSeqNumber"))
        if lsid and adv and seq and t:
            print(t, lsid, adv, "%08x" % int(str(seq), 16))
            return
        for key, value in node.items():
            walk(value, kind(key) or t)
    elif isinstance(node, list):
        for value in node: walk(value, t)
walk(json.load(sys.stdin), None)
)";
// "ROUTER PREFIX/LENGTH INDEX LABEL BLOCK" of every prefix SID FRR knows:
// the index, the label its advertising router's block gives it, and that
// block as "FIRST-SIZE".
const char* const kLabelReader = R"(import json, sys
for node in json.load(sys.stdin).get("srNodes", []):
    for p in node.get("extendedPrefix", []):
        print(node["routerID"], p["prefix"], p["sid"], node["srgbLabel"] + p["sid"],
              "%d-%d" % (node["srgbLabel"], node["srgbSize"]))
)";

// FRR with segment routing on the subnet 10.51.0.0/24, its loopback
// 9.9.9.9/32 carrying the prefix SID, and the readers of its JSON.
class SrLab : public FrrLab {
public:
    SrLab() : FrrLab("ospfsr", "10.51.0")
    {
        std::ofstream(Net().Dir() + "/neighbor.py") << kNeighborReader;
        std::ofstream(Net().Dir() + "/database.py") << kDatabaseReader;
        std::ofstream(Net().Dir() + "/labels.py") << kLabelReader;
    }

    bool Build() { return FrrLab::Build("9.9.9.9/32"); }

    bool StartFrr()
    {
        std::ostringstream conf;
        conf << "hostname frr\n"
             << "interface vF\n ip ospf hello-interval 1\n ip ospf dead-interval 4\n ip ospf priority 10\n"
             << "router ospf\n ospf router-id 9.9.9.9\n network 10.51.0.0/24 area 0\n network 9.9.9.9/32 area 0\n"
             // FRR's SPF and LSA throttles off: the test waits for a
             // database that converged, not for FRR's holds.
             << " timers throttle spf 0 50 1000\n timers throttle lsa all 0\n timers lsa min-arrival 0\n"
             << " capability opaque\n router-info area\n segment-routing on\n"
             << " segment-routing global-block " << kFrrBlockFirst << " " << kFrrBlockLast << "\n"
             << " segment-routing prefix 9.9.9.9/32 index " << kFrrPrefixIndex << "\n";
        return FrrLab::StartFrr(conf.str());
    }

    // What the reader script makes of the command's JSON.
    std::string Read(const std::string& command, const char* reader)
    {
        return testsupport::Output(Net().In("F") + "vtysh --vty_socket " + Net().DaemonDir("F") + " -c '" + command +
                                   "' | " + kPython + " " + Net().Dir() + "/" + reader);
    }
    std::string NeighborState()
    {
        const std::string state = Read("show ip ospf neighbor json", "neighbor.py");
        return state.substr(0, state.find('\n'));
    }
    // FRR's database, opaque LSAs included, as "TYPE LSID ADV SEQUENCE".
    std::set<std::string> Database()
    {
        std::set<std::string> out = SetOfLines(Read("show ip ospf database json", "database.py"));
        for (const std::string& lsa : SetOfLines(Read("show ip ospf database opaque-area json", "database.py"))) {
            out.insert(lsa);
        }
        return out;
    }
    // FRR's prefix SIDs as "ROUTER PREFIX INDEX LABEL BLOCK".
    std::set<std::string> Labels()
    {
        return SetOfLines(Read("show ip ospf database segment-routing json", "labels.py"));
    }
};

// The handler as it runs, keeping its last answer to a learned-information
// request: the tables' XML form, or the label records.
class LearnedHandler : public EOSPFProtocolHandler {
public:
    using EOSPFProtocolHandler::EOSPFProtocolHandler;

    // Asks for the learned information of the interface 0.1.1.1.1 as the
    // client does (message 101/1); true once the answer has ended.
    bool Ask()
    {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            m_xml.clear();
            m_records.clear();
            m_ended = false;
        }
        const EmProto_eHal::EmProto_EProtocolMessage m = LearnedInfoRequest("0.1.1.1.1");
        EmProto_eHal::EmProto_EClientID client;
        client.SetId(7);
        ProcessCPFGetLearnedInfo(m, client);
        std::lock_guard<std::mutex> guard(m_lock);
        return m_ended;
    }

    // The LSAs of every table as "TYPE LSID ADV SEQUENCE", the type from the
    // table (opaque rows name it by their scope).
    std::set<std::string> LSAs()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        static const std::map<std::string, int> kTypes = {
            {"routerLsaTable", 1},     {"networkLsaTable", 2},    {"summaryLsaTable", 3},
            {"externalSummaryLsaTable", 4}, {"externalAsLsaTable", 5}, {"nssaLsaTable", 7}};
        std::set<std::string> out;
        for (const std::string& xml : m_xml) {
            for (std::size_t at = xml.find("<table name=\""); at != std::string::npos;
                 at = xml.find("<table name=\"", at + 1)) {
                const std::size_t nameEnd = xml.find('"', at + 13);
                const std::string table = xml.substr(at + 13, nameEnd - at - 13);
                const std::size_t end = xml.find("</table>", at);
                for (std::size_t r = xml.find("<row", at); r != std::string::npos && r < end;
                     r = xml.find("<row", r + 1)) {
                    const std::string row = xml.substr(r, xml.find("</row>", r) - r);
                    const std::string id = Cell(row, "linkStateId");
                    if (id.empty() || id == " ") continue;  // a continuation row
                    int type = 0;
                    if (table == "opaqueLsaTable") {
                        type = 8 + std::atoi(Cell(row, "opaqueTableType").c_str());
                    } else if (kTypes.count(table) != 0) {
                        type = kTypes.at(table);
                    }
                    std::string sequence = Cell(row, "seqNum");
                    for (char& c : sequence) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                    out.insert(std::to_string(type) + " " + id + " " + Cell(row, "advRouterID") + " " + sequence);
                }
            }
        }
        return out;
    }
    // A cell of the router-table row of a link (by link id).
    std::string RouterLinkCell(const std::string& linkId, const std::string& column)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const std::string& xml : m_xml) {
            const std::size_t at = xml.find("<table name=\"routerLsaTable\"");
            if (at == std::string::npos) continue;
            const std::size_t end = xml.find("</table>", at);
            for (std::size_t r = xml.find("<row", at); r != std::string::npos && r < end;
                 r = xml.find("<row", r + 1)) {
                const std::string row = xml.substr(r, xml.find("</row>", r) - r);
                if (Cell(row, "linkId") == linkId) return Cell(row, column);
            }
        }
        return std::string();
    }
    std::string Xml()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::string out;
        for (const std::string& xml : m_xml) out += xml;
        return out;
    }
    // The label records as "PREFIX/LENGTH LABEL".
    std::set<std::string> Records()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::set<std::string> out;
        for (const EOSPFLabelRecord& r : m_records) {
            char text[64];
            std::snprintf(text, sizeof text, "%u.%u.%u.%u/%u %u", r.prefix >> 24, (r.prefix >> 16) & 255,
                          (r.prefix >> 8) & 255, r.prefix & 255, r.prefixLength, r.label);
            out.insert(text);
        }
        return out;
    }

protected:
    void SendLearnedInfo(const Path&, const EmProto_eHal::ECPFEmLearnedInfoDB& db, bool last) override
    {
        std::ostringstream xml;
        db.WriteXml(xml);
        std::lock_guard<std::mutex> guard(m_lock);
        m_xml.push_back(xml.str());
        m_ended = m_ended || last;
    }
    void SendLearnedRecords(int, const std::vector<EOSPFLabelRecord>& records, bool last) override
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_records.insert(m_records.end(), records.begin(), records.end());
        m_ended = m_ended || last;
    }

private:
    // The text of a column of one row's XML form.
    static std::string Cell(const std::string& row, const std::string& column)
    {
        const std::size_t at = row.find("<col name=\"" + column + "\"");
        if (at == std::string::npos) return std::string();
        const std::size_t start = row.find('>', at) + 1;
        std::string value = row.substr(start, row.find("</col>", start) - start);
        // Placeholder values print as their kind around the text.
        const std::string marker = "removePacket[";
        if (value.rfind(marker, 0) == 0 && !value.empty() && value.back() == ']') {
            value = value.substr(marker.size(), value.size() - marker.size() - 1);
        }
        return value;
    }

    std::mutex m_lock;  // guards the fields below
    std::vector<std::string> m_xml;
    std::vector<EOSPFLabelRecord> m_records;
    bool m_ended = false;
};

}  // namespace

TEST(LiveOSPFHandlerSr, LearnedTablesAndLabelsMatchFrr)
{
    if (const std::string missing = LiveFrrMissing(); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    if (::access(kPython, X_OK) != 0) {
        GTEST_SKIP() << "python3 reads FRR's JSON and is not installed";
    }
    SrLab lab;
    ASSERT_TRUE(lab.Build()) << "cannot create the network namespaces";
    ASSERT_TRUE(lab.StartFrr()) << "FRR did not start";

    TemporaryRoot root;
    FakeNSMServer nsm(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
    ASSERT_TRUE(nsm.Start());

    // The port: router 1.1.1.1 with segment routing (block 16000-23999, node
    // SID index 11) and one broadcast interface on the port interface
    // "eth0" (10.51.0.2/24), hello 1, dead 4, area 0.
    OspfPort port(3);
    EmProto_EInterfaceItem item;
    item.SetDescription("eth0");
    item.GetIPv4Item().SetEnabled(true);
    EmProto_EIPAddress address;
    address.FromString("10.51.0.2");
    item.GetIPv4Item().SetAddress(address);
    item.GetIPv4Item().SetPrefixLength(24);
    const uint32_t eth0 = port.port.GetProtocolServer().GetInterfaceTable()->AddInterface(item);
    EmProto_ELock& lock = GetOSPFLock(port.port.GetProtocolServer());
    {
        EmProto_EAutoLock guard(lock);
        port.AddRouter(true);
        EOSPFRouter& router = port.Router(1);
        EmProto_EBlob id;
        const uint32_t word = htonl(0x01010101);
        id.Assign(&word, 4);
        router.SetRouterId(id);
        // The router keeps what it learns, and its tables show labels.
        router.SetDiscardLearnedLSAs(false);
        router.SetLearnedInfoFlag(true);
        router.SegmentRoutingEnabled = true;
        router.AdvertiseNodeSid = true;
        router.NodeSidValue = 11;
        router.SrAlgorithms = {0};
        router.SrgbRanges = {{16000, 8000}};
        port.AddInterface(1, true, eth0);
        EOSPFInterface& iface = port.Interface(1, 1);
        iface.SetNetworkType(ELSInterface::kNetworkBroadcast);
        iface.SetHelloInterval(1);
        iface.SetDeadInterval(4);
        iface.SetAreaID(0);
        iface.SetPriority(1);
        port.Server().SetEnabled(true);
    }

    InNamespace inside(lab.Emulated());
    ASSERT_TRUE(inside.Entered()) << "cannot enter the emulated router's namespace";
    LearnedHandler handler(&port.port, &port.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    NSMBinder binder(nsm, "10.51.0.2");
    ASSERT_TRUE(nsm.WaitForMessagesOfType(kNsmInterfaceRegister, 1, std::chrono::seconds(20)));
    ASSERT_TRUE(testsupport::Eventually([&] { return lab.NeighborState() == "Full"; },
            std::chrono::seconds(60), kFrrStep))
        << lab.Vtysh("show ip ospf neighbor");

    // FRR's prefix SID as FRR resolves it: its block's first label plus the
    // index.
    const std::string index = std::to_string(kFrrPrefixIndex);
    const std::string expected = std::to_string(kFrrBlockFirst + kFrrPrefixIndex);
    const std::string block = std::to_string(kFrrBlockFirst) + "-" + std::to_string(kFrrBlockLast - kFrrBlockFirst + 1);
    std::set<std::string> frrLabels;
    ASSERT_TRUE(testsupport::Eventually(
        [&] {
            frrLabels = lab.Labels();
            return frrLabels.count("9.9.9.9 9.9.9.9/32 " + index + " " + expected + " " + block) != 0;
        },
        std::chrono::seconds(30), kFrrStep))
        << Join(frrLabels, "\n") << lab.Vtysh("show ip ospf database segment-routing");

    // The tables list what FRR lists of its own LSAs, its router, network
    // and opaque LSAs at the sequence numbers FRR has; what they list of
    // ours FRR has too. Both sides settle after Full (FRR originates its
    // opaque LSAs once it has an opaque-capable neighbour), hence the wait.
    std::set<std::string> frr, ours, frrOwn, oursOfFrr, oursOnly;
    const bool same = testsupport::Eventually(
        [&] {
            if (!handler.Ask()) return false;
            frr = lab.Database();
            ours = handler.LSAs();
            frrOwn.clear();
            oursOfFrr.clear();
            oursOnly.clear();
            for (const std::string& lsa : frr) {
                if (Advertising(lsa) == "9.9.9.9") frrOwn.insert(lsa);
            }
            for (const std::string& lsa : ours) {
                if (Advertising(lsa) == "9.9.9.9") oursOfFrr.insert(lsa);
                if (frr.count(lsa) == 0) oursOnly.insert(lsa);
            }
            // Router, network, router-information and extended-prefix.
            return frrOwn.size() >= 4 && oursOfFrr == frrOwn && oursOnly.empty();
        },
        std::chrono::seconds(60), kFrrStep);
    EXPECT_TRUE(same) << "FRR:\n" << Join(frr, "\n") << "ours:\n" << Join(ours, "\n") << handler.Xml();
    for (const char* lsa : {"1 9.9.9.9 9.9.9.9 ", "2 10.51.0.1 9.9.9.9 ", "10 4.0.0.0 9.9.9.9 "}) {
        bool found = false;
        for (const std::string& one : oursOfFrr) found = found || one.rfind(lsa, 0) == 0;
        EXPECT_TRUE(found) << lsa << " not in\n" << Join(oursOfFrr, "\n");
    }

    // FRR's stub link to its loopback shows the SID as FRR advertises it,
    // the router's first row FRR's block.
    EXPECT_EQ(handler.RouterLinkCell("9.9.9.9", "label"), index) << handler.Xml();
    EXPECT_EQ(handler.RouterLinkCell("9.9.9.9", "segmentRoutingGlobalBlock"), block + " ") << handler.Xml();

    // In label-record mode the handler answers with records: FRR's prefix
    // with the label FRR resolves its index to.
    {
        EmProto_EAutoLock guard(lock);
        port.Router(1).SetReceivedLSAFlag(true);
    }
    ASSERT_TRUE(handler.Ask());
    const std::set<std::string> records = handler.Records();
    EXPECT_EQ(records.count("9.9.9.9/32 " + expected), 1u) << Join(records, "\n");
    // Every prefix SID FRR knows that our records hold has FRR's label.
    for (const std::string& line : frrLabels) {
        std::istringstream in(line);
        std::string router, prefix, sid, label;
        in >> router >> prefix >> sid >> label;
        for (const std::string& record : records) {
            if (record.rfind(prefix + " ", 0) == 0) {
                EXPECT_EQ(record, prefix + " " + label) << Join(frrLabels, "\n");
            }
        }
    }
    handler.Stop();
}
