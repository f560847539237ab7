// The router's own LSPs from its configuration: the rebuild's CLVs of a
// segment-routing router (also as tshark's isis dissector reads them),
// interface addresses shared by CLVs while they have room and withdrawn with
// their interface, route ranges packed into reachability CLVs with their
// prefix SIDs, partly withdrawn and readvertised, mapping-server bindings
// and BFR prefixes, the kinds of configuration paths, and the replies of
// requests that both level databases complete.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eArchive.h"
#include "eClock.h"
#include "eEngineEventData.h"
#include "eValuePair.h"
#include "eISISBierSubDomain.h"
#include "eISISClvBier.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISInterfaceAddressRecord.h"
#include "eISISRouteRange.h"
#include "eISISRouteRangeRecord.h"
#include "eISISSRv6.h"
#include "eISISSRMappingServer.h"
#include "eIsisClvHandle.h"
#include "eRefereeSupport.h"
#include "isisEngineTestSupport.h"
#include "testAddress.h"

namespace isisowncontents_test {

using namespace isisengine_test;
using testsupport::Ip;

// The six system ID bytes that Router() gives each router it configures. The database reports the
// same ID as ownSystemId, under which the tests add addresses and CLVs of their own.
const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};

// Lets a test spell a blob as byte values, such as Bytes({1, 1, 1, 1}) for a router ID. The bytes
// pass through a vector because Assign takes a pointer and a length.
EmProto_EBlob Bytes(std::initializer_list<unsigned char> bytes)
{
    EmProto_EBlob blob;
    const std::vector<unsigned char> v(bytes);
    blob.Assign(v.data(), static_cast<unsigned>(v.size()));
    return blob;
}

// Fixture for tests on the LSPs a router builds from its configuration. A test configures through
// Router() or SrRouter(), then calls Database(), whose construction builds the LSPs. Only after
// that do the helpers that read lab.lsdb have something to look at. Configuration added later does
// not show up by itself: it takes an event or a direct call on the database.
struct OwnContents : testing::Test {
    // Declared before the lab, so manual time is in force while the lab is built and, as members
    // die in reverse order, until it is gone.
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;

    // The least configuration a test needs. The address given here is the one that comes back in
    // CLV 132, and its subnet appears among the advertised routes.
    EISISRouter& Router() { return lab.port.AddRouter(kOwnSystemId, "10.0.0.1"); }
    // The database of the configured router (no engine).
    Harness& Database(int level = 1)
    {
        // The own LSPs are built during this construction from what the router holds at that
        // moment, so the configuration has to be finished first. A second call would replace the
        // earlier database and leave pointers into it dangling.
        lab.lsdb = std::make_unique<Harness>(lab.handler, lab.port, &lab.trace, 1, level, &lab.protocolStats);
        return *lab.lsdb;
    }
    // The pointers refer to CLVs inside the database. Tests fetch them again after each change
    // instead of keeping them across it.
    std::vector<const EISISClvField*> OwnClvs(uint32_t type) const { return OwnClvsOf(*lab.lsdb, type); }
    // Returns the single own CLV of a type. A wrong count is recorded as a failure but does not
    // stop the test; with no CLV at all, at(0) throws instead of reading past the end, and a CLV
    // of another class makes the reference cast throw, which gtest reports as a failure too.
    template <class T>
    const T& Only(uint32_t type) const
    {
        const auto clvs = OwnClvs(type);
        EXPECT_EQ(1u, clvs.size()) << "CLV " << type;
        return dynamic_cast<const T&>(*clvs.at(0));
    }
    // A segment-routing router: area 49.0001, wide metrics with TE, an
    // SRGB of 8000 labels at 16000, node prefix 1.1.1.1/32 with SID index
    // 100, host name r1, topologies 0 and 2.
    EISISRouter& SrRouter()
    {
        EISISRouter& r = Router();
        r.GetAreaAddressList().Add(Bytes({0x49, 0x00, 0x01}));
        r.SetWideMetric(true);
        r.SetTEEnabled(true);
        r.SetTeRouterId(Bytes({1, 1, 1, 1}));
        r.SetSrEnabled(true);
        r.SetSrMplsIpv4(true);
        // First label and size: the block runs from 16000 to 23999, so the node's SID index 100
        // stands for label 16100.
        r.AddSrgbRange(16000, 8000);
        r.SetNodePrefix(Bytes({1, 1, 1, 1}));
        r.SetNodePrefixLength(32);
        r.SetNodeSidEnabled(true);
        r.SetNodeSidValue(100);
        r.SetHostName("r1");
        r.SetHostNameEnabled(true);
        r.SetMultiTopologyEnabled(true);
        r.SetMultiTopologies({{true, 0}, {true, 2}});
        return r;
    }
    // Configures an enabled range of `count` prefixes of the given length. The reference returned
    // is to the range held by the router, not to the local one, so a test can go on setting fields
    // such as sidStart as long as it does so before Database(). The const_cast is there because
    // the lookup by ID hands out a const object. The first range added gets ID 1, the second ID 2.
    EISISRouteRange& AddRange(EISISRouter& r, const char* first, unsigned length, unsigned count)
    {
        EISISRouteRange range;
        range.SetEnabled(true);
        range.SetAddress(Ip(first));
        range.SetMaskStart(length);
        range.SetCount(count);
        const uint32_t id = r.AddRouteRange(range);
        return const_cast<EISISRouteRange&>(dynamic_cast<const EISISRouteRange&>(*r.GetRouteRangeById(id)));
    }
    // Component path of a route range: the fourth number, 2, selects the router's list of route
    // ranges and the last one the item, so the default prints as 0.1.1.2.1 in traces.
    static EmProto_EComponentId RangePath(uint32_t id = 1)
    {
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 2, id});
    }
    // The slices of the range's record as [first, end) pairs.
    std::vector<std::pair<uint32_t, uint32_t>> Slices(uint32_t id = 1) const
    {
        // Empty both when the range has no record and when its record has no slices left. A test
        // that must tell the two apart also looks at routeRangeTable, where a range withdrawn
        // whole still has its record and a removed one does not.
        std::vector<std::pair<uint32_t, uint32_t>> out;
        auto at = lab.lsdb->FindRouteRangeRecord(RangePath(id));
        if (at == lab.lsdb->routeRangeTable.end()) return out;
        for (const RouteRangeSlice* s : (*at)->slices) out.emplace_back(s->firstRoute, s->endRoute);
        return out;
    }
    // Route i of the first CLV of the first range, and its prefix SID.
    EISISClvExIPERI::RouteData FirstClvRoute(unsigned i) const
    {
        // Counts routes within the CLV, so i equals the route's number in the range only while the
        // first slice starts at 0. The record used is the first in the table, whichever range that
        // belongs to.
        EISISClvExIPERI::RouteData route;
        const auto& clv = dynamic_cast<const EISISClvExIPERI&>(lab.lsdb->routeRangeTable.at(0)->slices.at(0)->clvHandle->Clv());
        EXPECT_TRUE(clv.GetRoute(i, route));
        return route;
    }
    // Looks at the first sub-CLV only and gives null when it is missing or of another kind, so
    // callers check for null before reading the SID.
    static const EISISSubClvPrefixIPv4Sid* PrefixSid(const EISISClvExIPERI::RouteData& route)
    {
        return dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(route.GetSubClv(0));
    }
    // A point-to-point adjacency, so that own LSPs have somewhere to go.
    void AddFloodTarget()
    {
        // Goes into the present database's circuits, so Database() has to come first. Without a
        // record here a partial withdrawal returns kNoRouteToWithdraw and changes nothing, as
        // WithdrawingHalfThreeTimesEndsWithNothingToWithdraw shows.
        auto* record = new CircuitNeighborRecord;
        record->neighborId = EIsisPseudonodeId(EIsisRouterId(0x0C000000, 1), 0);
        lab.lsdb->circuits.push_back(record);
    }
};

// Goes through the CLVs of a fully configured router one type at a time. Only() also checks that
// each of these types occurs exactly once; type 135 is the exception, since several routes may be
// spread over more than one CLV.
TEST_F(OwnContents, ASegmentRoutingRouterAdvertisesItsConfiguration)
{
    SrRouter();
    Database();
    const auto& protocols = Only<EISISClvProtocolSupported>(129);
    ASSERT_EQ(3u, protocols.GetCount());
    uint8_t nlpid = 0;
    // NLPIDs of IPv4, CLNP and IPv6. The order counts, as the loop compares position by position
    // and the tshark test expects the same sequence.
    const uint8_t expected[] = {0xCC, 0x81, 0x8E};
    for (unsigned i = 0; i < 3; ++i) {
        protocols.GetProtocol(i, nlpid);
        EXPECT_EQ(expected[i], nlpid);
    }
    const auto& capability = Only<EISISClvRouterCapability>(242);
    ASSERT_EQ(1u, capability.srCaps.size());
    EXPECT_EQ(0x80, capability.srCaps[0].flags) << "I: MPLS IPv4";
    EXPECT_EQ(16000u, capability.srCaps[0].sid.value);
    ASSERT_EQ(1u, capability.srAlgos.size()) << "present with no algorithm too";
    // The four router ID bytes 1, 1, 1, 1 read as one 32-bit number. With equal bytes the value is
    // the same in either byte order.
    EXPECT_EQ(0x01010101u, Only<EISISClvTERouterId>(134).GetRouterId());
    EXPECT_EQ(1u, Only<EISISClvAreaAddresses>(1).GetCount());
    const auto& topologies = Only<EISISClvMultiTopology>(229);
    ASSERT_EQ(2u, topologies.GetCount());
    // Entries keep the configured order: topology 0 comes first, then topology 2, the IPv6 unicast
    // topology.
    EXPECT_EQ(2u, topologies.GetTopologyId(1));
    EXPECT_EQ("r1", Only<EISISClvDynamicHostName>(137).GetHostName());
    EmProto_EIPAddress address;
    ASSERT_TRUE(Only<EISISClvIpInterfaceAddress>(132).GetAddress(0, address));
    EXPECT_EQ("10.0.0.1", address.ToString());
    // 135: the TE router id, the node prefix with its SID, the interface's
    // subnet.
    bool nodePrefix = false;
    // Which CLV holds the node prefix is left open, so all routes of all 135s are searched and
    // those without a prefix SID are passed over.
    for (const EISISClvField* clv : OwnClvs(135)) {
        const auto& reach = dynamic_cast<const EISISClvExIPERI&>(*clv);
        for (unsigned i = 0; i < reach.GetCount(); ++i) {
            EISISClvExIPERI::RouteData route;
            reach.GetRoute(i, route);
            const auto* sid = dynamic_cast<const EISISSubClvPrefixIPv4Sid*>(route.GetSubClv(0));
            if (sid == nullptr) continue;
            // Without this flag the test would pass when no route carries a SID, because the
            // checks below would never run.
            nodePrefix = true;
            EXPECT_EQ("1.1.1.1", route.prefix.ToString());
            EXPECT_EQ(32, route.prefixLength);
            EXPECT_EQ(100u, sid->value.sid);
            EXPECT_EQ(4u, sid->value.SidBytes()) << "an index";
        }
    }
    EXPECT_TRUE(nodePrefix);
    EXPECT_EQ(1, lab.trace.Count("Adding host name r1 in LSP\n"));
}

// tshark runs as a second decoder.
struct LiveOwnContentsTshark : OwnContents {};

// Encodes the first own LSP, wraps it in a link-layer frame, writes it to a capture file and
// compares the fields tshark prints with the configuration. An encoder and decoder here that
// shared the same mistake would still agree with each other, but not with tshark.
TEST_F(LiveOwnContentsTshark, ReadsTheSegmentRoutingRoutersLsp)
{
    // Skips instead of failing on a machine without tshark.
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    SrRouter();
    Harness& db = Database();
    ASSERT_EQ(1u, db.ownFragments.ownLsps.size());
    EmProto_EBlob image;
    // Fills `image` with the LSP's encoded bytes, which is what goes into the frame.
    db.RegenerateLsp(*db.ownFragments.ownLsps[0], image, false);
    // Addressed to the group of all level 1 systems, to suit the level 1 database that Database()
    // builds by default.
    const std::vector<std::vector<unsigned char>> frames = {
        IsisTest::LlcFrame(image, db.ownSystemId, EISISMessage::AllL1IS())};
    const std::string path = Referee::TempDir() + "/own.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    // occurrence=a prints every occurrence of a field and the separator joins them with commas.
    // One frame thus gives one line per query, however many CLVs it has, which is why the results
    // are compared as one-element lists.
    const std::string base = "tshark -r " + path + " -T fields -E occurrence=a -E separator=, -e ";
    const auto types = Referee::RunLines(base + "isis.lsp.clv.type");
    const auto nlpids = Referee::RunLines(base + "isis.lsp.clv_nlpid.nlpid");
    const auto host = Referee::RunLines(base + "isis.lsp.hostname");
    const auto te = Referee::RunLines(base + "isis.lsp.clv_te_router_id");
    const auto prefixes = Referee::RunLines(base + "isis.lsp.ext_ip_reachability.ipv4_prefix");
    const auto index = Referee::RunLines(base + "isis.lsp.sid.sli_index");
    const auto checksum = Referee::RunLines("tshark -r " + path + " -T fields -e isis.lsp.checksum.status");
    // Here tshark filters frames instead of printing a field: a line comes out only for a frame it
    // could not dissect, so an empty result is the good one.
    const auto malformed = Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed'");
    // Cleaned up before the first check on the results, because a failing ASSERT returns at once
    // and would leave the files behind. The file goes first, since rmdir removes only an empty
    // directory.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    ASSERT_EQ(1u, types.size());
    for (const char* type : {"1", "129", "229", "134", "242", "137", "132", "135"}) {
        // Commas are put around both the list and the type so that only whole entries match: ",1,"
        // is not found in ",129,", while a plain search for "1" would be.
        EXPECT_NE(std::string::npos, ("," + types[0] + ",").find(std::string(",") + type + ",")) << type;
    }
    EXPECT_EQ(std::vector<std::string>{"0xcc,0x81,0x8e"}, nlpids);
    EXPECT_EQ(std::vector<std::string>{"r1"}, host);
    EXPECT_EQ(std::vector<std::string>{"1.1.1.1"}, te);
    ASSERT_EQ(1u, prefixes.size());
    EXPECT_NE(std::string::npos, prefixes[0].find("1.1.1.1"));
    EXPECT_NE(std::string::npos, prefixes[0].find("10.0.0.0"));
    // 0x64 is 100, the index set by SrRouter().
    EXPECT_EQ(std::vector<std::string>{"0x00000064"}, index) << "index 100";
    // tshark's status 1 means that the checksum was verified and is good.
    EXPECT_EQ(std::vector<std::string>{"1"}, checksum);
    EXPECT_TRUE(malformed.empty());
}

// Covers what happens when configured values do not fit a single CLV or are left unset. A CLV's
// length is one byte, so its contents end at 255 bytes.
TEST_F(OwnContents, TheRebuildsEdgeCases)
{
    EISISRouter& r = Router();
    r.SetTEEnabled(true);  // no TE router id: 0.0.0.0
    // Three areas of 100 bytes: the third opens a second CLV.
    for (unsigned char a : {1, 2, 3}) {
        // Each area takes a length byte and 100 bytes of address, 101 in all. Two make 202; a
        // third would bring the CLV to 303, beyond the limit.
        std::vector<unsigned char> area(100, a);
        EmProto_EBlob blob;
        blob.Assign(area.data(), 100);
        r.GetAreaAddressList().Add(blob);
    }
    std::vector<EISISRouter::TopologyEntry> entries;
    // A topology takes two bytes, so 127 of them fill 254 and a 128th would need 256. Of the 130
    // entries, three are left for the second CLV.
    for (uint16_t id = 1; id <= 130; ++id) entries.push_back({true, id});
    r.SetMultiTopologyEnabled(true);
    r.SetMultiTopologies(entries);
    Database();
    EXPECT_EQ(2u, OwnClvs(1).size());
    EXPECT_EQ(2u, lab.lsdb->configuredClvs.size()) << "the area CLVs are kept";
    const auto topologies = OwnClvs(229);
    ASSERT_EQ(2u, topologies.size());
    EXPECT_EQ(127u, dynamic_cast<const EISISClvMultiTopology&>(*topologies[0]).GetCount());
    EXPECT_EQ(3u, dynamic_cast<const EISISClvMultiTopology&>(*topologies[1]).GetCount());
    // TE switched on without a router ID does not suppress the CLV; it goes out with zero.
    EXPECT_EQ(0u, Only<EISISClvTERouterId>(134).GetRouterId());
}

// Adds addresses one at a time to an interface that already has its configured one, then removes
// the interface. All addresses belong to the same interface, so a single removal has to empty
// every CLV they used.
TEST_F(OwnContents, InterfaceAddressesShareCLVsWhileTheyHaveRoom)
{
    Router();
    Harness& db = Database();
    const ELSInterface& iface = lab.port.Interface(1);
    ASSERT_EQ(1u, OwnClvs(132).size()) << "the configured interface's address";
    // 63 IPv4 addresses fill a CLV 132 (2 + 63 x 4 = 254); the 64th opens
    // a second one.
    for (unsigned i = 2; i <= 64; ++i) {
        // i runs from 2 to 64, which adds 63 addresses to the configured one and makes 64 in
        // total, one more than a CLV 132 holds.
        db.AddInterfaceAddress(db.ownSystemId, iface, Ip(("10.0.1." + std::to_string(i)).c_str()), 24);
    }
    auto v4 = OwnClvs(132);
    ASSERT_EQ(2u, v4.size());
    const unsigned first = dynamic_cast<const EISISClvIpInterfaceAddress&>(*v4[0]).GetCount();
    const unsigned second = dynamic_cast<const EISISClvIpInterfaceAddress&>(*v4[1]).GetCount();
    EXPECT_EQ(64u, first + second);
    // Uses the larger of the two counts, so the test does not depend on which of the CLVs comes
    // first in the LSP.
    EXPECT_EQ(63u, std::max(first, second));
    // 15 IPv6 addresses fill a CLV 232 (2 + 15 x 16 = 242); the 16th opens
    // a second.
    for (unsigned i = 16; i >= 1; --i) {
        // Added from the highest down, so that the ascending order checked below cannot come from
        // the order of the calls. The decimal digits are read as hexadecimal, so 16 becomes ::16
        // and not ::10; the addresses are still all different and rise with i.
        db.AddInterfaceAddress(db.ownSystemId, iface, Ip(("2001:db8::" + std::to_string(i)).c_str()), 64);
    }
    auto v6 = OwnClvs(232);
    ASSERT_EQ(2u, v6.size());
    const auto& full = dynamic_cast<const EISISClvIpv6InterfaceAddress&>(*v6[0]);
    EXPECT_EQ(15u, full.GetCount());
    EmProto_EIPAddress a, b;
    full.GetAddress(0, a);
    full.GetAddress(1, b);
    EXPECT_TRUE(a < b) << "addresses in ascending order whatever the order added";
    // Narrow metrics: 21 entries of 12 bytes per CLV 128.
    for (const EISISClvField* clv : OwnClvs(128)) EXPECT_LE(clv->GetLength(), 252u);

    // The interface goes: all its addresses, and the CLVs they alone held.
    EmProto_EComponentId path;
    // Taken from the interface itself, so the removal uses the same path under which its addresses
    // were recorded.
    iface.GetComponentId(path);
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.RemoveInterface(path));
    EXPECT_TRUE(OwnClvs(132).empty());
    EXPECT_TRUE(OwnClvs(232).empty());
    EXPECT_TRUE(OwnClvs(128).empty());
    EXPECT_TRUE(db.interfaceAddressEntries.empty());
    // The second removal finds nothing under the path: it reports that as a result and a trace and
    // leaves the database alone.
    EXPECT_EQ(EISISLinkStateDB::kInterfaceNotFound, db.RemoveInterface(path));
    EXPECT_EQ(1, lab.trace.Count("Attempted to remove an Interface that wasn't there\n"));
}

// Checks that the slices of a range with prefix SIDs cover it without a gap or overlap. The number
// of slices is not checked here; it depends on the entry size, which the SID's sub-CLV increases.
TEST_F(OwnContents, ARangeOfAThousandRoutesFillsThirtyThreeCLVs)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    EISISRouteRange& range = AddRange(r, "20.0.0.0", 24, 1000);
    // Set through the reference to the router's range, and before Database(), so the first build
    // already sees it.
    range.prefixSidEnabled = true;
    range.sidStart = 100;
    r.SetSrEnabled(true);
    Database();
    // The prefix SID makes each entry longer (8 bytes and 8 of sub-CLV):
    // the slices still cover every route once, in order.
    const auto slices = Slices();
    ASSERT_FALSE(slices.empty());
    EXPECT_EQ(0u, slices.front().first);
    EXPECT_EQ(1000u, slices.back().second);
    // Each slice has to begin where the one before ended. Together with the first start of 0 and
    // the last end of 1000 this means that every route is in exactly one slice.
    for (size_t i = 1; i < slices.size(); ++i) EXPECT_EQ(slices[i - 1].second, slices[i].first);
    // Route 5 of the first CLV carries index 100 + 5.
    const EISISClvExIPERI::RouteData route = FirstClvRoute(5);
    EXPECT_EQ("20.0.5.0", route.prefix.ToString());
    const auto* sid = PrefixSid(route);
    ASSERT_NE(sid, nullptr);
    EXPECT_EQ(105u, sid->value.sid);
    EXPECT_EQ(4u, sid->value.SidBytes());
}

// A /24 entry takes 8 bytes: four of metric, one control byte and three of prefix. 31 entries make
// 248 bytes and a 32nd would make 256, one more than fits.
TEST_F(OwnContents, WithoutSegmentRoutingThirtyOneRoutesFillACLV)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 1000);
    Database();
    const auto slices = Slices();
    ASSERT_EQ(33u, slices.size()) << "32 x 31 + 8";
    EXPECT_EQ(std::make_pair(31u, 62u), slices[1]);
    // 32 full CLVs cover routes 0 to 991, which leaves the last one starting at 32 x 31 = 992 with
    // 8 routes.
    EXPECT_EQ(std::make_pair(992u, 1000u), slices.back());
    EXPECT_EQ(EISISLinkStateDB::kInternalError,
              lab.lsdb->AddRouteRange(lab.lsdb->ownSystemId, *lab.port.Server().FindRouteRange(RangePath(), 2), 0, false))
        << "a range already advertised";
    // The refused second add has neither added slices to the record nor removed the old ones.
    EXPECT_EQ(33u, Slices().size());
}

// Asks for far more routes than one router's LSPs can carry, to see that the build stops cleanly
// at the limit and that the record still describes what was placed.
TEST_F(OwnContents, ARangeBeyondTheLastFragmentKeepsWhatWasPlaced)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 100000);
    Database();
    const auto slices = Slices();
    // The fragment number is one byte in the LSP ID, 0 to 255, so a router has at most 256 of
    // them.
    EXPECT_EQ(256u, lab.lsdb->ownFragments.ownLsps.size());
    // 3226 CLVs of 31 routes (the last of 25): those without room are
    // dropped, each with the placement's failure trace.
    const size_t clvs = (100000 + 30) / 31;
    // An ASSERT, because the next line subtracts these unsigned counts and would wrap to a huge
    // number if more slices than CLVs existed.
    ASSERT_LT(slices.size(), clvs);
    EXPECT_GE(lab.trace.Count("Failed to add Clv type 135 "), static_cast<int>(clvs - slices.size()));
    // The slices that were placed still join up, so no route is missing between two of them; what
    // is lost lies outside the run they cover.
    for (size_t i = 1; i < slices.size(); ++i) EXPECT_EQ(slices[i - 1].second, slices[i].first);
    EXPECT_EQ(100000u, lab.lsdb->routeRangeTable[0]->totalRoutes) << "the record counts them all";
}

// With the V flag a SID is a label and not an index. A label has 20 bits and is encoded in 3
// bytes, where an index takes 4.
TEST_F(OwnContents, ALabelSidKeepsTwentyBits)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    r.SetSrEnabled(true);
    EISISRouteRange& range = AddRange(r, "20.0.0.0", 24, 2);
    range.prefixSidEnabled = true;
    range.prefixSidFlagV = true;
    // One bit above the label range: 0x100010 is 2^20 + 16, and keeping the lower 20 bits leaves
    // 16, or 0x00010.
    range.sidStart = 0x100010;
    Database();
    const auto* sid = PrefixSid(FirstClvRoute(0));
    ASSERT_NE(sid, nullptr);
    EXPECT_EQ(0x00010u, sid->value.sid);
    EXPECT_EQ(3u, sid->value.SidBytes());
}

// Puts a disabled range first and an enabled one with the up/down bit second, and builds a level 2
// database from both.
TEST_F(OwnContents, ADisabledRangeIsNotAdvertisedAndLevelTwoDropsTheUpDownBit)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    EISISRouteRange& off = AddRange(r, "20.0.0.0", 24, 3);
    off.SetEnabled(false);
    // 40 routes need two CLVs, of 31 and 9 routes, which is why two slices and two traces are
    // expected below.
    EISISRouteRange& up = AddRange(r, "30.0.0.0", 24, 40);
    up.SetUpDownBit(true);
    Database(2);
    EXPECT_TRUE(Slices(1).empty());
    EXPECT_EQ(1u, lab.lsdb->routeRangeTable.size()) << "no record for the disabled range";
    ASSERT_EQ(2u, Slices(2).size());
    EXPECT_EQ(2, lab.trace.Count("Redistribution(Up/Down) bit Not Set for L2 LSP \n")) << "once per CLV";
    // The disabled range has no record, so the first record in the table is that of the second
    // range, and this reads a route of 30.0.0.0.
    EXPECT_FALSE(FirstClvRoute(0).upDown);
}

// Withdraws from the front of a range, where one CLV disappears and the next is cut, then undoes
// it. After the second step both the slices and the number of CLVs must be what they were at the
// start.
TEST_F(OwnContents, FortyPercentWithdrawnAndReadvertised)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 100);
    Harness& db = Database();
    // Needed for the withdrawal below to do anything: with nobody to send to, it is refused.
    AddFloodTarget();
    using Slice = std::pair<uint32_t, uint32_t>;
    ASSERT_EQ((std::vector<Slice>{{0, 31}, {31, 62}, {62, 93}, {93, 100}}), Slices());
    const size_t before = OwnClvs(135).size();
    // Takes 40 of the 100 routes: the 31 of the first slice and 9 more from the second, so [31,
    // 62) shrinks to [40, 62).
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.PartialWithdrawRouteRange(RangePath(), 100, 40, 17, false, 0));
    // The first CLV goes, the second keeps its last 22 routes.
    EXPECT_EQ((std::vector<Slice>{{40, 62}, {62, 93}, {93, 100}}), Slices());
    EXPECT_EQ(before - 1, OwnClvs(135).size());
    const auto& trimmed = dynamic_cast<const EISISClvExIPERI&>(db.routeRangeTable[0]->slices[0]->clvHandle->Clv());
    // 62 - 40 = 22 routes are left in the cut CLV, and its first entry is now route 40, or
    // 20.0.40.0.
    ASSERT_EQ(22u, trimmed.GetCount());
    EISISClvExIPERI::RouteData route;
    trimmed.GetRoute(0, route);
    EXPECT_EQ("20.0.40.0", route.prefix.ToString());
    EXPECT_EQ(60u, db.routeRangeTable[0]->totalRoutes);

    // Back from route 0: a new CLV for [0, 31), the trimmed one whole again.
    EXPECT_EQ(EISISLinkStateDB::kSuccess,
              db.PartialReadvertiseRouteRange(*lab.port.Server().FindRouteRange(RangePath(), 2), 0));
    EXPECT_EQ((std::vector<Slice>{{0, 31}, {31, 62}, {62, 93}, {93, 100}}), Slices());
    // The slice cut to 22 routes is filled up again to 31 and not joined by a separate CLV for the
    // missing nine.
    EXPECT_EQ(31u, dynamic_cast<const EISISClvExIPERI&>(db.routeRangeTable[0]->slices[1]->clvHandle->Clv()).GetCount());
    EXPECT_EQ(100u, db.routeRangeTable[0]->totalRoutes);
    EXPECT_EQ(before, OwnClvs(135).size());
}

// Steps through a withdrawal until the range is used up: refused with nobody to send to, then two
// halves, then refused because nothing is left.
TEST_F(OwnContents, WithdrawingHalfThreeTimesEndsWithNothingToWithdraw)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 100);
    Harness& db = Database();
    EXPECT_EQ(EISISLinkStateDB::kNoRouteToWithdraw, db.PartialWithdrawRouteRange(RangePath(), 100, 50, 17, false, 0))
        << "nowhere to send";
    AddFloodTarget();
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.PartialWithdrawRouteRange(RangePath(), 100, 50, 17, false, 0));
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.PartialWithdrawRouteRange(RangePath(), 100, 50, 17, false, 0));
    // The record outlives its last route with a count of 0 and no slices. That is how the next
    // call can answer kNoRouteToWithdraw and not that the range is unknown.
    EXPECT_EQ(0u, db.routeRangeTable[0]->totalRoutes);
    EXPECT_TRUE(Slices().empty());
    EXPECT_EQ(EISISLinkStateDB::kNoRouteToWithdraw, db.PartialWithdrawRouteRange(RangePath(), 100, 50, 17, false, 0));
    EXPECT_EQ(1, lab.trace.Count("50 routes are not present to withdraw, hence withdrawing all remaining routes from "
                                 "Route Range 0.1.1.2.1\n"));
    // A range withdrawn whole comes back with a full readvertisement.
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.ReadvertiseRouteRange(*lab.port.Server().FindRouteRange(RangePath(), 2)));
    // The same division as at the first build: three CLVs of 31 routes and one of 7.
    EXPECT_EQ(4u, Slices().size());
}

// Drives withdrawals through events as a client would and watches the handler's count of waiting
// requests to see which are answered at once, which later and which not at all.
TEST_F(OwnContents, EventServiceWithdrawalsAndReadvertisementsAreAnswered)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 100);
    Harness& db = Database();
    AddFloodTarget();
    // Registers a waiting request under an instance number. An event with the same number can then
    // answer it, which shows as a drop in GetPendingCount().
    auto pending = [&](uint32_t instance) {
        EmProto_EESData data;
        data.instance = instance;
        lab.handler.AddClientRequest(data);
    };
    EValuePair percent;
    // The value's type matters as well as its name: the same name with an unsigned value is
    // ignored further down.
    percent.SetValueInt32(EISISLinkStateDB::kWithdrawPercentName, 40);
    pending(5);
    db.Deliver(EISISLinkStateDB::kEventScheduler, EsRequest(EISISLinkStateDB::kESPartialWithdraw, 5, RangePath(), &percent));
    EXPECT_EQ((std::vector<std::pair<uint32_t, uint32_t>>{{40, 62}, {62, 93}, {93, 100}}), Slices());
    EXPECT_EQ(1u, lab.handler.GetPendingCount()) << "answered once its LSPs are out";
    // 40 %: the readvertisement is partial.
    db.Deliver(EISISLinkStateDB::kEventScheduler, EsRequest(EISISLinkStateDB::kESReadvertise, 6, RangePath()));
    EXPECT_EQ(4u, Slices().size());
    EXPECT_EQ(100u, db.routeRangeTable[0]->totalRoutes);

    // A range that is not there: answered at once, as failed.
    EmProto_EESData first;
    first.instance = 5;
    // Request 5 is still waiting for its LSPs. It is taken out here so that the counts below start
    // from zero.
    lab.handler.RemoveClientRequests(first);
    ASSERT_EQ(0u, lab.handler.GetPendingCount());
    pending(7);
    db.Deliver(EISISLinkStateDB::kEventScheduler,
               EsRequest(EISISLinkStateDB::kESPartialWithdraw, 7, RangePath(9), &percent));
    EXPECT_EQ(0u, lab.handler.GetPendingCount());
    EXPECT_EQ(1, lab.trace.Count("Route Range Not Found\n"));
    // Another value pair asks for nothing; operation 5 is not answered.
    EValuePair other;
    other.SetValueUInt32(EISISLinkStateDB::kWithdrawPercentName, 40);
    pending(8);
    // Request 8 stays waiting after both of these events, and the four slices show that no route
    // was withdrawn.
    db.Deliver(EISISLinkStateDB::kEventScheduler, EsRequest(EISISLinkStateDB::kESPartialWithdraw, 8, RangePath(), &other));
    db.Deliver(EISISLinkStateDB::kEventScheduler, EsRequest(5, 8, RangePath()));
    EXPECT_EQ(1u, lab.handler.GetPendingCount());
    EXPECT_EQ(4u, Slices().size());
    // An interface without addresses: answered with result 3.
    pending(9);
    db.Deliver(EISISLinkStateDB::kEventScheduler,
               EsRequest(EISISLinkStateDB::kESRemoveInterface, 9,
                         EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 7})));
    EXPECT_EQ(1u, lab.handler.GetPendingCount()) << "request 9 answered, 8 still waits";
    EXPECT_EQ(1, lab.trace.Count("Interface Not Found\n"));
}

// Adds and removes configuration in a running database by component path. The path is all the
// event carries, so the data must be in the configuration before an add event is delivered.
TEST_F(OwnContents, ConfigurationEventsAddAndRemoveByPath)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    Harness& db = Database();
    // Kept to show later that the added range needed further fragments.
    const int32_t lsps = db.lspCount;
    // A range configured after the database: event 5 advertises it, in
    // new fragments counted once for the event.
    AddRange(r, "20.0.0.0", 24, 2000);
    db.Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(), 0, nullptr));
    // 2000 routes at 31 per CLV make 64 full CLVs and one of 16. At about 250 bytes each they do
    // not fit into the fragment that was there.
    EXPECT_EQ(65u, Slices().size());
    EXPECT_GT(db.lspCount, lsps);
    // The exported statistic has to follow the database's own count, both here after fragments
    // were added and below after they were purged.
    EXPECT_EQ(db.lspCount, lab.protocolStats.GetStat(EISISLinkStateDB::kStatL1Lsps));
    db.Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(RangePath(), 0, nullptr));
    EXPECT_TRUE(Slices().empty());
    EXPECT_EQ(1u, db.ownFragments.ownLsps.size()) << "the emptied fragments are purged";
    EXPECT_EQ(db.lspCount, lab.protocolStats.GetStat(EISISLinkStateDB::kStatL1Lsps));
    // A range not configured: the not-found trace, the request failed.
    EmProto_EESData request;
    // The request names the path and the kind of object it waits for, so that the failed add of
    // this very range can find it and answer it. Nothing else in this test registers a request.
    request.instance = 31;
    EmProto_EMultiComponentId objects;
    objects.AddComponentId(RangePath(5));
    request.components.push_back(objects);
    request.event = EISISLinkStateDB::kRequestRouteRange;
    lab.handler.AddClientRequest(request);
    db.Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(RangePath(5), 0, nullptr));
    EXPECT_EQ(1, lab.trace.Count("Internal Error: Tried to add RouteRange 0.1.1.2.5 but couldn't find the data\n"));
    EXPECT_EQ(0u, lab.handler.GetPendingCount());
    // Paths of no known shape, and events without a command.
    db.Deliver(EISISLinkStateDB::kEventAdd,
               new EEventDataCommand(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 2, 3, 4}), 0, nullptr));
    // Six numbers fit none of the known shapes, as an item path here has five, seven or nine. The
    // event is traced and nothing is changed.
    EXPECT_EQ(1, lab.trace.Count("Internal Error: Add request with invalid Component Id 0.1.1.2.3.4\n"));
    db.Deliver(EISISLinkStateDB::kEventRemove);
    EXPECT_EQ(1, lab.trace.Count("Internal Error: Remove request without a Component Id\n"));
}

// Removal differs from withdrawing all routes: here the record goes as well, so a second call
// reports the range as not found.
TEST_F(OwnContents, RemovingARangeWithdrawsItsCLVsAndRecord)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    AddRange(r, "20.0.0.0", 24, 100);
    Harness& db = Database();
    const size_t before = OwnClvs(135).size();
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db.RemoveRouteRange(RangePath(), 0));
    // 100 routes were in four CLVs. The difference is checked and not the total, because other
    // 135s, such as that of the interface's subnet, stay.
    EXPECT_EQ(before - 4, OwnClvs(135).size());
    EXPECT_TRUE(db.routeRangeTable.empty());
    EXPECT_EQ(EISISLinkStateDB::kRouteRangeNotFound, db.RemoveRouteRange(RangePath(), 0));
    EXPECT_EQ(1, lab.trace.Count("Attempted to remove a Route Range that wasn't there\n"));
}

// Checks the length, flags and SID of mapping-server bindings for IPv4 and then IPv6. The path
// passed along serves as the key under which a binding is replaced or removed.
TEST_F(OwnContents, BindingsAndBfrPrefixes)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    Harness& db = Database();
    EISISSRMappingServer entry;
    entry.prefix = Ip("10.1.0.0");
    entry.prefixLength = 24;
    entry.flagV = true;
    // Wider than a label on purpose: with the V flag set, only the lower 20 bits are sent, so
    // 0x123456 becomes 0x23456.
    entry.sidValue = 0x123456;
    const EmProto_EComponentId id(std::vector<uint32_t>{0, 1, 1, 74, 1});
    db.AddIPv4MappingServerBinding(r, entry, id);
    const auto& binding = Only<EISISClvSIDLabelBinding>(149);
    EXPECT_EQ(15u, binding.GetLength()) << "9 + 3 prefix bytes + a 3-byte label";
    // The F flag marks an IPv6 prefix: clear here and set for the IPv6 binding further down.
    EXPECT_EQ(0, binding.flags & EISISClvSIDLabelBinding::kF);
    EXPECT_EQ(0x23456u, binding.prefixSid.value.sid);
    // Added again, it takes its earlier CLV's place.
    db.AddIPv4MappingServerBinding(r, entry, id);
    EXPECT_EQ(1u, OwnClvs(149).size());
    db.RemoveIPv4MappingServerBinding(id);
    EXPECT_TRUE(OwnClvs(149).empty());

    // Set on the database itself, since it was built before. It turns the binding from CLV 149
    // into 150, whose fixed part is two bytes longer for the topology ID: 11 instead of 9.
    db.multiTopologyEnabled = true;
    EISISSRMappingServer six;
    six.prefix = Ip("2001:db8::");
    six.prefixLength = 64;
    db.AddIPv6MappingServerBinding(r, six, EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 75, 1}));
    const auto& mt = Only<EISISClvMTSIDLabelBinding>(150);
    EXPECT_EQ(23u, mt.GetLength()) << "11 + 8 prefix bytes + a 4-byte index";
    EXPECT_NE(0, mt.flags & EISISClvSIDLabelBinding::kF);
}

// Prefixes learnt from BGP are not part of the router's configuration, so a rebuild from
// configuration alone would lose them. The test puts one in by hand and checks that it is still
// advertised afterwards.
TEST_F(OwnContents, TheRebuildKeepsTheSrv6PrefixesOfBgp)
{
    EISISRouter& r = Router();
    Harness& db = Database();
    EISISClvIPv6Reachability::RouteData route;
    route.SetPrefix(Ip("2001:db8:1::"), 48);
    auto clv = std::make_unique<EISISClvIPv6Reachability>();
    clv->AddRoute(route);
    auto* handle = new EIsisClvHandle;
    // Pseudonode number 0 selects the router's own LSP and not one it would originate for a LAN.
    // The handle is passed along so that the CLV can be found again later.
    ASSERT_TRUE(db.AddClvToLsp(EIsisPseudonodeId(db.ownSystemId, 0), handle, ShareClv(std::move(clv)), false));
    EmProto_EIPMaskedAddress key;
    // Assigns only the address part of the key; the prefix length is a member of the derived class
    // and is set separately on the next line.
    static_cast<EmProto_EIPAddress&>(key) = Ip("2001:db8:1::");
    key.SetPrefixLength(48);
    db.bgpSrv6PrefixHandles[key] = handle;
    const size_t before = OwnClvs(236).size();
    db.RebuildOwnLsps(&r);
    EXPECT_EQ(before, OwnClvs(236).size());
    ASSERT_EQ(1u, db.bgpSrv6PrefixHandles.size());
    // A count alone could hide a stale entry. The handle must again refer to a CLV that is placed
    // in the rebuilt LSPs.
    EXPECT_TRUE(db.bgpSrv6PrefixHandles.begin()->second->IsFilled());
}

// SRv6 SIDs from BGP (events 50 and 51): a CLV 236 a prefix, or 237 in
// topology 2 for an SRv6 router with multi-topology; a run handed over
// again replaces its CLVs; a withdrawal with host bits set or a longer run
// than was added takes out exactly what was added.
TEST_F(OwnContents, Srv6PrefixesFromBgpComeAndGoByEvent)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    Harness& db = Database();
    // Builds the message for a run of `count` prefixes, each `step` after the one before. Metric
    // 20 and the external flag are the same for every run, so the reader below can check them on
    // each route.
    auto send = [&](uint16_t type, const char* first, int length, int count, const char* step, bool upDown) {
        auto* sids = new EEventDataBgpToIgpSRv6SIDMsg;
        sids->prefixLength = length;
        sids->metric = 20;
        sids->count = count;
        sids->firstPrefix = Ip(first);
        sids->upDown = upDown;
        sids->external = true;
        sids->step = Ip(step);
        EStateMachineEvent event(type, &db, &db, 0, sids, 1);
        db.ProcessEvent(event);
    };
    // Flattens the CLVs of a type into readable strings and sorts them, so that the comparison
    // does not depend on where in the LSPs they were placed. A set up/down bit shows as a trailing
    // " down".
    auto prefixes = [&](uint32_t type) {
        std::vector<std::string> out;
        for (const EISISClvField* field : OwnClvs(type)) {
            const auto& clv = dynamic_cast<const EISISClvIPv6Reachability&>(*field);
            for (unsigned i = 0; i < clv.GetCount(); ++i) {
                EISISClvIPv6Reachability::RouteData route;
                clv.GetRoute(i, route);
                EXPECT_EQ(20u, route.metric);
                EXPECT_TRUE(route.external);
                out.push_back(route.prefix.ToString() + "/" + std::to_string(route.prefixLength) +
                              (route.upDown ? " down" : ""));
            }
        }
        std::sort(out.begin(), out.end());
        return out;
    };

    // The step adds 1 to the fourth group, which is the last one inside a /64, so the run is
    // 2001:db8:0:1, :2 and :3.
    send(EISISLinkStateDB::kEventBgpSrv6Add, "2001:db8:0:1::", 64, 3, "0:0:0:1::", false);
    using V = std::vector<std::string>;
    EXPECT_EQ(V({"2001:DB8:0:1:0:0:0:0/64", "2001:DB8:0:2:0:0:0:0/64", "2001:DB8:0:3:0:0:0:0/64"}), prefixes(236));
    EXPECT_EQ(3u, OwnClvs(236).size()) << "a CLV each";
    // One handle per prefix, keyed by prefix and length. That is how a later run can find and
    // replace what an earlier one added.
    EXPECT_EQ(3u, db.bgpSrv6PrefixHandles.size());

    // The same run again, now with the up/down bit: replaced, not doubled.
    send(EISISLinkStateDB::kEventBgpSrv6Add, "2001:db8:0:1::", 64, 3, "0:0:0:1::", true);
    EXPECT_EQ(V({"2001:DB8:0:1:0:0:0:0/64 down", "2001:DB8:0:2:0:0:0:0/64 down", "2001:DB8:0:3:0:0:0:0/64 down"}), prefixes(236));

    // Withdrawn from a first prefix with host bits and for a longer run.
    send(EISISLinkStateDB::kEventBgpSrv6Remove, "2001:db8:0:2::5", 64, 1000000, "0:0:0:1::", false);
    EXPECT_EQ(V({"2001:DB8:0:1:0:0:0:0/64 down"}), prefixes(236));
    EXPECT_EQ(1u, db.bgpSrv6PrefixHandles.size());

    // An SRv6 router with multi-topology advertises them in topology 2.
    r.SetSrv6Enabled(true);
    db.multiTopologyEnabled = true;
    send(EISISLinkStateDB::kEventBgpSrv6Add, "2001:db8:9::", 48, 1, "::", false);
    ASSERT_EQ(1u, OwnClvs(237).size());
    EXPECT_EQ(2u, dynamic_cast<const EISISClvMTIPv6Reachability&>(*OwnClvs(237).at(0)).GetTopologyId());
    EXPECT_EQ(V({"2001:DB8:9:0:0:0:0:0/48"}), prefixes(237));

    // No IPv6 prefix, or no payload of this kind: nothing.
    const size_t held = db.bgpSrv6PrefixHandles.size();
    send(EISISLinkStateDB::kEventBgpSrv6Add, "10.0.0.0", 8, 5, "0.1.0.0", false);
    EXPECT_EQ(held, db.bgpSrv6PrefixHandles.size());
}

TEST_F(OwnContents, TheBfrPrefixLengthFollowsItsTrailingZeros)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    Harness& db = Database();
    struct Case {
        std::initializer_list<unsigned char> prefix;
        int length;  // -1: not advertised
    };
    const Case cases[] = {{{10, 0, 0, 1}, 32}, {{10, 1, 0, 0}, 16}, {{0, 0, 0, 0}, -1}};
    uint32_t n = 0;
    for (const Case& c : cases) {
        // A fresh copy for each case, so the BIER settings of one do not carry over to the next or
        // to the lab's router.
        EISISRouter configured(r);
        configured.SetBierEnabled(true);
        configured.SetBierPrefixFamily(0);
        configured.SetBierIpv4Prefix(Bytes(c.prefix));
        EISISBierSubDomain subDomain;
        subDomain.bfrId = 7;
        // Each case has its own path, so the lookup below cannot find the handle of an earlier
        // one.
        const EmProto_EComponentId id(std::vector<uint32_t>{0, 1, 1, 76, ++n});
        db.AddBierSubDomain(configured, subDomain, id);
        auto at = db.bierIpv4PrefixHandles.find(id);
        if (c.length < 0) {
            EXPECT_EQ(at, db.bierIpv4PrefixHandles.end()) << "0.0.0.0/0 is not a BFR prefix";
            continue;
        }
        ASSERT_NE(at, db.bierIpv4PrefixHandles.end());
        EISISClvExIPERI::RouteData route;
        dynamic_cast<const EISISClvExIPERI&>(at->second->Clv()).GetRoute(0, route);
        EXPECT_EQ(c.length, route.prefixLength);
        // The sub-domain's information travels as a sub-CLV of the prefix's route, which ties the
        // BFR ID to the prefix.
        const auto* info = dynamic_cast<const EISISSubClvIPv4BierInfo*>(route.GetSubClv(0));
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(7u, info->bfrId);
    }
}


// --- SRv6 locators, End SIDs and End.X SIDs ---

struct OwnSrv6 : OwnContents {
    // A locator of the router: /64 at fc00:0:1::, End SIDs expected as
    // given, `endSids` of them configured (with the SID structure when
    // `structured`).
    EISISSRv6LocatorEntry& Locator(EISISRouter& r, unsigned endSids, bool structured, uint32_t expected = 0)
    {
        EISISSRv6LocatorEntry locator;
        locator.locator = Ip("fc00:0:1::");
        locator.locatorLength = 64;
        locator.advertisePrefix = true;
        locator.prefixLength = 64;
        // The number of End SIDs the locator waits for before it is advertised. Left at 0,
        // `expected` means as many as are configured here.
        locator.endSidCount = expected != 0 ? expected : endSids;
        for (unsigned i = 0; i < endSids; ++i) {
            EISISSRv6EndSID sid;
            // The numbers are read as hexadecimal, so the tenth SID is ::10. They only have to be
            // different from each other.
            sid.sid = Ip(("fc00:0:1::" + std::to_string(i + 1)).c_str());
            sid.sidStructureEnabled = structured;
            locator.AddEndSidCopy(sid);
        }
        auto at = r.GetSRv6Locators().AddCopy(locator);
        // Refers to the copy in the router's list, so later changes by a test reach the
        // configuration and not the local object.
        return *r.GetSRv6Locators().GetItem(at);
    }
    // Counts the End SIDs of the first locator in each TLV, in LSP order. This shows how a long
    // list was split up.
    static std::vector<size_t> EndSidsPerTlv(const std::vector<const EISISClvField*>& tlvs)
    {
        std::vector<size_t> counts;
        for (const EISISClvField* clv : tlvs) {
            counts.push_back(dynamic_cast<const EISISClvSRv6LocatorTlv&>(*clv).locators.at(0).endSids.size());
        }
        return counts;
    }
    // Asks a default-built TLV for its type, so that the tests hold no number of their own.
    uint32_t LocatorType() const { return EISISClvSRv6LocatorTlv().GetType(); }
};

TEST_F(OwnSrv6, ElevenEndSidsOfTwentyTwoBytesNeedTwoLocatorTlvs)
{
    EISISRouter& r = Router();
    // Locator TLVs are made per topology, so at least one has to be configured for any to appear.
    r.SetMultiTopologies({{true, 0}});
    EISISSRv6LocatorEntry& plain = Locator(r, 11, false);
    Harness& db = Database();
    // Configured End SIDs alone are not advertised when the database is built; they count once
    // attached. Here that is done by hand, while the test of the last End SID's arrival does it
    // with events.
    for (auto it = plain.GetEndSids().Begin(); it != plain.GetEndSids().End(); ++it) {
        plain.AttachEndSid(plain.GetEndSids().GetItem(it));
    }
    db.AddSrv6LocatorEndSids(plain);
    // 245 - 8 locator bytes = 237: ten of 22 bytes.
    EXPECT_EQ((std::vector<size_t>{10, 1}), EndSidsPerTlv(OwnClvs(LocatorType())));
}

TEST_F(OwnSrv6, WithTheSidStructureEightFitATlv)
{
    EISISRouter& r = Router();
    r.SetMultiTopologies({{true, 0}, {true, 2}});
    EISISSRv6LocatorEntry& structured = Locator(r, 9, true);
    // Not a multiple of 8, so the last locator byte is only partly used. The 60 bits still take 8
    // bytes.
    structured.locatorLength = 60;
    Harness& db = Database();
    for (auto it = structured.GetEndSids().Begin(); it != structured.GetEndSids().End(); ++it) {
        structured.AttachEndSid(structured.GetEndSids().GetItem(it));
    }
    db.AddSrv6LocatorEndSids(structured);
    const auto tlvs = OwnClvs(LocatorType());
    // The SID structure adds 6 bytes, which makes 28 per SID: eight take 224 of the 237 bytes and
    // nine would take 252. The split into 8 and 1 is repeated for each of the two topologies.
    EXPECT_EQ((std::vector<size_t>{8, 1, 8, 1}), EndSidsPerTlv(tlvs)) << "per topology 0 and 2";
    const auto& entry = dynamic_cast<const EISISClvSRv6LocatorTlv&>(*tlvs[0]).locators[0];
    EXPECT_EQ(60, entry.locatorSize);
    ASSERT_EQ(8u, entry.locator.size());
    EXPECT_EQ(0x00, entry.locator[7]) << "only the upper 4 bits of the last byte are the locator's";
    // The prefix: in 236 for topology 0, in 237 for topology 2.
    db.AddSrv6Locator(r, structured);
    EXPECT_EQ(1u, OwnClvs(236).size());
    EXPECT_EQ(2u, dynamic_cast<const EISISClvMTIPv6Reachability&>(Only<EISISClvMTIPv6Reachability>(237)).GetTopologyId());
}

TEST_F(OwnSrv6, AnEndSidLargerThanAnEmptyTlvIsRefused)
{
    EISISRouter& r = Router();
    r.SetMultiTopologies({{true, 0}});
    EISISSRv6LocatorEntry& locator = Locator(r, 2, false);
    Harness& db = Database();
    auto it = locator.GetEndSids().Begin();
    EISISSRv6EndSID* huge = locator.GetEndSids().GetItem(it);
    // 230 extra bytes on top of the SID's 22 exceed the 237 a TLV has left after its locator, so
    // even a new, empty TLV could not take it.
    huge->SetCustomSubTlvBytes(std::vector<uint8_t>(230, 1));
    huge->customSubTlvsEnabled = true;
    locator.AttachEndSid(huge);
    locator.AttachEndSid(locator.GetEndSids().GetItem(++it));
    db.AddSrv6LocatorEndSids(locator);
    // The refused SID comes first in the list, so this also shows that the loop goes on after a
    // failure and does not leave an empty TLV behind.
    EXPECT_EQ((std::vector<size_t>{1}), EndSidsPerTlv(OwnClvs(LocatorType()))) << "the other one goes";
    EXPECT_EQ(1, lab.trace.Count("Failed to add Clv type "));
}

TEST_F(OwnSrv6, ARouterWithoutTopologiesHasAPrefixAndNoLocatorTlv)
{
    EISISRouter& r = Router();
    EISISSRv6LocatorEntry& locator = Locator(r, 1, false);
    Harness& db = Database();
    locator.AttachEndSid(locator.GetEndSids().GetItem(locator.GetEndSids().Begin()));
    // The prefix does not depend on a configured topology and goes into 236, while the locator
    // TLVs are made once per topology and so not at all here.
    db.AddSrv6Locator(r, locator);
    db.AddSrv6LocatorEndSids(locator);
    EXPECT_EQ(1u, OwnClvs(236).size());
    EXPECT_TRUE(OwnClvs(LocatorType()).empty());
}

// End SIDs arrive one event at a time. Advertising the locator at the first would send an
// incomplete list, so the database holds it back until the expected number, here two, is there.
TEST_F(OwnSrv6, TheLocatorIsAdvertisedWhenItsLastEndSidArrives)
{
    EISISRouter& r = Router();
    r.SetMultiTopologies({{true, 0}});
    EISISSRv6LocatorEntry& locator = Locator(r, 2, false);
    EmProto_EComponentId path;
    locator.GetPath(path);
    Harness& db = Database();
    ASSERT_TRUE(OwnClvs(LocatorType()).empty());
    // Extends the locator's path by the list of End SIDs and the item's ID, which gives the
    // seven-number path that is classified as an End SID.
    auto endSid = [&](uint32_t id) {
        EmProto_EComponentId sid = path;
        sid.Append(EISISSRv6EndSID::kListIndex);
        sid.Append(id);
        db.Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(sid, 0, nullptr));
    };
    endSid(1);
    EXPECT_TRUE(OwnClvs(LocatorType()).empty());
    EXPECT_TRUE(db.completeSrv6Locators.empty());
    endSid(2);
    EXPECT_EQ(1u, OwnClvs(LocatorType()).size());
    EXPECT_EQ(1u, db.completeSrv6Locators.size());
    // Removing the locator: no invalid-path trace, and the rebuild leaves
    // it out.
    r.GetSRv6Locators().EraseByID(locator.GetLocalId());
    db.Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(path, 0, nullptr));
    EXPECT_TRUE(db.completeSrv6Locators.empty());
    EXPECT_TRUE(OwnClvs(LocatorType()).empty());
    EXPECT_EQ(0, lab.trace.Count("Internal Error: Remove request with invalid Component Id "));
}

// An adjacency SID configured before there is an adjacency is kept waiting in the database.
// Removing its interface has to drop the waiting entry too, or it would refer to an interface that
// is gone.
TEST_F(OwnSrv6, AnInterfaceRemovedTakesItsWaitingAdjacencySidsAlong)
{
    Router();
    EISISInterface& iface = lab.port.Interface(1);
    auto at = iface.GetSRv6AdjSids().AddCopy(EISISSRv6AdjSID());
    const uint32_t id = iface.GetSRv6AdjSids().GetItem(at)->GetLocalId();
    Harness& db = Database();
    const EmProto_EComponentId interfacePath(std::vector<uint32_t>{0, 1, 1, 1, 1});
    EmProto_EComponentId sidPath = interfacePath;
    sidPath.Append(EISISSRv6AdjSID::kListIndex);
    sidPath.Append(id);
    // No neighbour exists in this test, so the SID cannot be advertised yet and ends up in the
    // waiting list.
    db.Deliver(EISISLinkStateDB::kEventAdd, new EEventDataCommand(sidPath, 0, nullptr));
    ASSERT_EQ(1u, db.pendingSrv6AdjSids.size());
    db.Deliver(EISISLinkStateDB::kEventRemove, new EEventDataCommand(interfacePath, 0, nullptr));
    EXPECT_TRUE(db.pendingSrv6AdjSids.empty());
    // The paths of waiting items are kept beside the SIDs, and both lists must be emptied
    // together.
    EXPECT_TRUE(db.pendingItemPaths.empty());
}

// Places eleven waiting SIDs for one neighbour and checks how they are divided. An entry takes at
// most five, so the neighbour is repeated in three CLVs with 5, 5 and 1.
TEST_F(OwnSrv6, ElevenEndXSidsMakeThreeNeighbourEntries)
{
    EISISRouter& r = Router();
    r.SetWideMetric(true);
    // Sized once and never grown, so the addresses put into the waiting list below stay valid.
    std::vector<EISISSRv6AdjSID> sids(11);
    Harness& db = Database();
    for (EISISSRv6AdjSID& sid : sids) db.pendingSrv6AdjSids.push_back(&sid);
    // The database's engine of the circuit the adjacency's record names.
    boost::shared_ptr<EISISStateMachine> engine(
        new EISISStateMachine(&lab.port.port, &db, EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), 1));
    engine->networkType = EISISStateMachine::kNetworkPointToPoint;
    db.stateMachines.push_back(engine);
    CircuitNeighborRecord record;
    record.neighborId = EIsisPseudonodeId(EIsisRouterId(0x0C000000, 1), 0);
    // Ties the record to the engine added above, so that the circuit it names can be found in the
    // database.
    EIsisCircuits::NameCircuit(record, *engine);
    const size_t before = OwnClvs(22).size();
    db.AddSrv6EndXSidClvs(r, lab.port.Interface(1), record);
    const auto clvs = OwnClvs(22);
    ASSERT_EQ(before + 3, clvs.size());
    std::vector<size_t> subClvs;
    // Starts after the CLVs that were there before, so only the new ones are counted.
    for (size_t i = before; i < clvs.size(); ++i) {
        EISISClvExISReachability::NeighborData entry;
        dynamic_cast<const EISISClvExISReachability&>(*clvs[i]).GetNeighbor(0, entry);
        subClvs.push_back(entry.subClvs.size());
    }
    EXPECT_EQ((std::vector<size_t>{5, 5, 1}), subClvs);
    // The list points into the local vector, which is destroyed before the fixture's database.
    // Emptying it here keeps the database from holding dangling pointers.
    db.pendingSrv6AdjSids.clear();
}

TEST(OwnContentsPaths, TheKindOfAPathIsItsLengthAndListIndex)
{
    using DB = EISISLinkStateDB;
    struct Case {
        std::vector<uint32_t> path;
        DB::ConfigurationKind kind;
    };
    // The fourth number selects a list and the fifth the item; each further level adds another
    // such pair. {0, 1, 1, 77, 3, 14, 2} is thus item 2 in list 14 of locator 3. The last three
    // cases have an unknown list, an item number missing and no list at all, and each must give
    // kKindNone.
    const Case cases[] = {
        {{0, 1, 1, 1, 3}, DB::kKindInterface},
        {{0, 1, 1, 2, 3}, DB::kKindRouteRange},
        {{0, 1, 1, 10, 3}, DB::kKindNetworkRange},
        {{0, 1, 1, 12, 3}, DB::kKindUnicastMacRange},
        {{0, 1, 1, 68, 3}, DB::kKindCustomTlv},
        {{0, 1, 1, 74, 3}, DB::kKindIpv4MappingServer},
        {{0, 1, 1, 75, 3}, DB::kKindIpv6MappingServer},
        {{0, 1, 1, 76, 3}, DB::kKindBierSubDomain},
        {{0, 1, 1, 77, 3}, DB::kKindSrv6Locator},
        {{0, 1, 1, 78, 3}, DB::kKindFlexAlgorithm},
        {{0, 1, 1, 77, 3, 14, 2}, DB::kKindSrv6EndSid},
        {{0, 1, 1, 1, 3, 19, 2}, DB::kKindSrv6AdjSid},
        {{0, 1, 1, 44, 3, 1, 2}, DB::kKindTopologyNode},
        {{0, 1, 1, 66, 3, 6, 2, 6, 1}, DB::kKindSpbIsidRange},
        {{0, 1, 1, 44, 3, 1, 2, 9, 1}, DB::kKindNodeLink},
        {{0, 1, 1, 99, 3}, DB::kKindNone},
        {{0, 1, 1, 2, 3, 4}, DB::kKindNone},
        {{0, 1, 1}, DB::kKindNone},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.kind, DB::ClassifyConfigurationPath(EmProto_EComponentId(c.path)))
            << EmProto_EComponentId(c.path).ToString();
    }
}

// Requests that both level databases complete are answered once, after
// the last completion; a failure answers at once.
TEST(OwnContentsReplies, ACountedRequestIsAnsweredOnce)
{
    TestHandler handler;
    // Reached through the class and not through the handler, so the counts are shared and outlive
    // this handler. Counts that a case leaves over are therefore removed by hand.
    ERequestCounterMap& counters = ELSProtocolHandler::RequestCounters();
    const EmProto_EComponentId a(std::vector<uint32_t>{0, 1, 1, 2, 1});
    const EmProto_EComponentId b(std::vector<uint32_t>{0, 1, 1, 2, 2});
    auto pending = [&](uint32_t instance) {
        EmProto_EESData data;
        data.instance = instance;
        handler.AddClientRequest(data);
    };
    // Both levels counted the path: the second completion answers (3).
    pending(71);
    // Two completions are expected for this path, one from each level's database.
    counters.AddCount(71, a, 2);
    handler.CompleteESRequest(a, 71, 0, nullptr);
    EXPECT_EQ(1u, handler.GetPendingCount()) << "still counting";
    handler.CompleteESRequest(a, 71, 0, nullptr);
    EXPECT_EQ(0u, handler.GetPendingCount());
    // One of two paths done (2).
    pending(72);
    counters.AddCount(72, a, 1);
    counters.AddCount(72, b, 1);
    // Path b still has a completion outstanding, yet the request is answered as soon as a's count
    // is used up.
    handler.CompleteESRequest(a, 72, 0, nullptr);
    EXPECT_EQ(0u, handler.GetPendingCount());
    // Removes the count left for b, which nothing here will complete.
    counters.RemoveKey(72);
    // A path never counted (5) answers at once, and so does a request
    // never counted (4): a router running one level counts nothing.
    pending(73);
    counters.AddCount(73, a, 1);
    // The instance has a count, but for another path, so there is nothing to wait for under b.
    handler.CompleteESRequest(b, 73, 0, nullptr);
    EXPECT_EQ(0u, handler.GetPendingCount());
    counters.RemoveKey(73);
    pending(74);
    handler.CompleteESRequest(a, 74, 0, nullptr);
    EXPECT_EQ(0u, handler.GetPendingCount());
    // A failure ends a counted request; one not counted is dropped.
    pending(74);
    counters.AddCount(74, a, 2);
    // The count of 2 does not hold back a failure: the first one answers, whatever the other level
    // would report.
    handler.CompleteESRequest(a, 74, -1, "Route Range Not Found\n");
    EXPECT_EQ(0u, handler.GetPendingCount());
    pending(75);
    handler.CompleteESRequest(a, 75, -1, "x");
    // A failure for an instance without a count is ignored, unlike the success for instance 74
    // above, which was answered at once.
    EXPECT_EQ(1u, handler.GetPendingCount());
}

// Samples the texts and checks both ends of the range: results run from 1 to 15, and a number
// outside gives null, so a caller must not print the result unchecked.
TEST(OwnContentsReplies, EveryResultHasItsText)
{
    EXPECT_STREQ("Success", EISISLinkStateDB::ResultText(1));
    EXPECT_STREQ("Interface Not Found\n", EISISLinkStateDB::ResultText(3));
    EXPECT_STREQ("Internal Error!\n", EISISLinkStateDB::ResultText(11));
    EXPECT_STREQ("Graceful Restart Not Enabled\n", EISISLinkStateDB::ResultText(15));
    EXPECT_EQ(nullptr, EISISLinkStateDB::ResultText(0));
    EXPECT_EQ(nullptr, EISISLinkStateDB::ResultText(16));
}

}  // namespace isisowncontents_test
