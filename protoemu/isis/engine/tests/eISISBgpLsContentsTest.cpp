// BGP-LS export of received LSPs: what each LSP yields on receipt and in
// the walk of a database on request, one NLRI per message.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eISISClv.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISSubClvCodePoints.h"
#include "isisBgpLsTestSupport.h"
#include "isisTestSupport.h"

namespace isis_bgpls_contents_test {

using namespace isisbgpls_test;
using isisengine_test::Harness;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

// System IDs as the six octets expected in descriptors. The peer and the third system have their
// object forms in kPeerId and kThirdId below, and the two forms must stay in step.
const Bytes kOwn = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kPeer = {0x0A, 0x0B, 0x0C, 0x0D, 0, 0};
const Bytes kThird = {0x0E, 0x0E, 0x0E, 0x0E, 0, 0};

// Hides the three-argument helper of the support namespace and fixes its middle argument at 1. The
// call inside has to be qualified, because the unqualified name finds this function.
Bytes Nlri(uint16_t type, const Bytes& descriptors)
{
    return isisbgpls_test::Nlri(type, 1, descriptors);
}

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

// An LSP of a system (high 32 bits, low 16 zero).
EIsisLSP Lsp(uint32_t system, uint8_t pseudonode, uint8_t fragment)
{
    // Sequence number 3 suits tests that hand the LSP straight to the export. Those that go
    // through ReceiveLSP need rising numbers and call the support function themselves.
    return isisengine_test::Lsp(system, pseudonode, fragment, 3, 1000);
}

// Takes over the CLV and leaves the caller's pointer empty, so a CLV has to be complete before it
// is added.
template <class Clv>
void Add(EIsisLSP& lsp, std::unique_ptr<Clv> clv)
{
    lsp.GetPdu()->AddClv(ShareClv(std::move(clv)));
}

// Puts the whole list into one CLV, with the same metric for each entry, so that a test can check
// that several neighbours of a single CLV are told apart.
std::unique_ptr<EISISClvExISReachability> Neighbours(const std::vector<EIsisPseudonodeId>& ids, uint32_t metric)
{
    auto clv = std::make_unique<EISISClvExISReachability>();
    for (const EIsisPseudonodeId& id : ids) {
        EISISClvExISReachability::NeighborData entry;
        entry.neighborId = id;
        entry.metric = metric;
        clv->AddNeighbor(entry);
    }
    return clv;
}

std::unique_ptr<EISISClvIpInterfaceAddress> Addresses(const char* address)
{
    auto clv = std::make_unique<EISISClvIpInterfaceAddress>();
    clv->AddAddress(Ip(address));
    return clv;
}

// Every prefix is a /24 with metric 10. A sid of 0 or more gives each of them the same prefix SID;
// the default -1 leaves the sub-CLV out, so SID 0 remains usable.
std::unique_ptr<EISISClvExIPERI> Prefixes(const std::vector<const char*>& prefixes, int sid = -1)
{
    auto clv = std::make_unique<EISISClvExIPERI>();
    for (const char* p : prefixes) {
        EISISClvExIPERI::RouteData route;
        route.SetPrefix(Ip(p), 24);
        route.metric = 10;
        if (sid >= 0) {
            auto s = std::make_unique<EISISSubClvPrefixIPv4Sid>();
            s->value.sid = static_cast<uint32_t>(sid);
            s->value.flags = 0x40;
            s->value.valueLength = 4;
            route.AddSubClv(std::move(s));
        }
        clv->AddRoute(route);
    }
    return clv;
}

std::unique_ptr<EISISClvAreaAddresses> Areas(const std::vector<Bytes>& areas)
{
    auto clv = std::make_unique<EISISClvAreaAddresses>();
    for (const Bytes& a : areas) {
        EmProto_EBlob blob;
        blob.Assign(a.data(), static_cast<int>(a.size()));
        clv->AddAreaAddress(blob);
    }
    return clv;
}

const EIsisRouterId kPeerId(0x0A0B0C0D, 0);
const EIsisRouterId kThirdId(0x0E0E0E0E, 0);

// Drives the export in three ways: OnReceipt calls it directly for one LSP, ReceiveLSP on a
// PointToPointCircuit takes the full receive path, and SendLSDBToBGPLS walks what Index has
// stored. The resulting messages are collected from handler.nsm by Sent. The database is declared
// last and so destroyed first, while the handler, port and tracer it was built with still exist.
struct BgpLsContents : testing::Test {
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    std::unique_ptr<Harness> db;

    BgpLsContents()
    {
        // The handler gets its port and the port its router before the database is built from
        // both.
        handler.SetPort(port.port);
        port.AddRouter(std::vector<unsigned char>(kOwn.begin(), kOwn.end()));
        db = std::make_unique<Harness>(handler, port, &trace, 1, 1);
        // Without this switch a received LSP yields no message, as the last test shows.
        db->bgpLsExport.bgpLsExportEnabled = true;
        db->bgpLsExport.bgpLsUpdateKind = 0x80;
    }
    // Takes the messages away as it reads them; the tests count on a second call returning just
    // what was sent since the first.
    std::vector<LsMessage> Sent() { return TakeBgpLs(handler.nsm); }
    // Reduces messages to their NLRI types, in the order sent: 1 for a node, 2 for a link, 3 for
    // an IPv4 prefix and 4 for an IPv6 prefix.
    static std::vector<int> Types(const std::vector<LsMessage>& m)
    {
        std::vector<int> out;
        for (const LsMessage& one : m) out.push_back(one.NlriType());
        return out;
    }
    // Stores the contents as those of a processed LSP without exporting anything. The export looks
    // here for a neighbour's address and for the other fragments of a node, and the walk starts
    // from here.
    void Index(EIsisLSP& lsp)
    {
        db->processedLspContents[lsp.GetLspId()].pdu = lsp.pdu;
    }
    // Skips ReceiveLSP, so neither the circuit nor the sequence number plays a part, and the LSP
    // itself is not put into processedLspContents. A test that needs it there calls Index.
    void OnReceipt(EIsisLSP& lsp)
    {
        db->ExportLspContents(*lsp.GetPdu(), EISISLinkStateDB::kBgpLsUnsolicited, nullptr, true);
    }
    // A point-to-point engine of the database on a circuit, for copies
    // received whole (ReceiveLSP); the test releases its records.
    struct Circuit {
        boost::shared_ptr<EISISStateMachine> engine;
        std::vector<CircuitNeighborRecord*> records;
    };
    Circuit PointToPointCircuit()
    {
        const EmProto_EComponentId path(IsisPort::LsdbPath(1, 1));
        Circuit circuit;
        circuit.engine.reset(new EISISStateMachine(&port.port, db.get(), path, 1));
        circuit.engine->networkType = EISISStateMachine::kNetworkPointToPoint;
        // The database's list and the returned Circuit hold the same raw pointer. A test using
        // this must end with ReleaseCircuits on circuit.records.
        auto* record = new CircuitNeighborRecord;
        EIsisCircuits::NameCircuit(*record, *circuit.engine);
        circuit.records.push_back(record);
        db->circuits.push_back(record);
        db->stateMachines.push_back(circuit.engine);
        return circuit;
    }
};

TEST_F(BgpLsContents, AFragmentOtherThanZeroGivesItsSrlgsAndPrefixesOnly)
{
    EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 1);
    Add(lsp, Areas({{0x49, 0x01}}));
    Add(lsp, Neighbours({EIsisPseudonodeId(kThirdId, 0)}, 10));
    Add(lsp, Addresses("10.1.0.1"));
    auto srlg = std::make_unique<EISISClvSRLGInformation>();
    srlg->neighborSystemId = kThirdId;
    srlg->interfaceAddress = Ip("10.1.0.1");
    srlg->neighborAddress = Ip("10.1.0.2");
    // The values are kept in network byte order, so on a little-endian host 7 is swapped here to
    // come out as 0, 0, 0, 7.
    srlg->values.push_back(__builtin_bswap32(7));
    Add(lsp, std::move(srlg));
    Add(lsp, Prefixes({"10.9.0.0"}));
    OnReceipt(lsp);
    const std::vector<LsMessage> m = Sent();
    // No node, although the fragment has an area address, and just one link. That link comes from
    // the SRLG CLV and not from the neighbour: its only attribute is the SRLG list, with no
    // metric.
    ASSERT_EQ(Types(m), std::vector<int>({2, 3}));
    EXPECT_EQ(m[0].nlris, Nlri(2, Cat({Node(256, kPeer), Node(257, kThird), Tlv(259, V4("10.1.0.1")),
                                      Tlv(260, V4("10.1.0.2"))})));
    EXPECT_EQ(m[0].attributes, Tlv(1096, {0, 0, 0, 7}));
    EXPECT_EQ(m[1].nlris, Nlri(3, Cat({Node(256, kPeer), Tlv(265, {24, 10, 9, 0})})));
    EXPECT_EQ(m[1].attributes, Cat({Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 10})}));
}

TEST_F(BgpLsContents, APseudonodeIsItsSevenByteIdWithoutAttributes)
{
    for (uint8_t pseudonode : {1, 5}) {
        SCOPED_TRACE(pseudonode);
        EIsisLSP lsp = Lsp(0x0A0B0C0D, pseudonode, 0);
        // The area address is there to be ignored: on a node that is no pseudonode it would come
        // out as attribute 1027.
        Add(lsp, Areas({{0x49, 0x01}}));
        OnReceipt(lsp);
        const std::vector<LsMessage> m = Sent();
        ASSERT_EQ(m.size(), 1u);
        EXPECT_EQ(m[0].nlris, Nlri(1, Node(256, Cat({kPeer, {pseudonode}}))));
        EXPECT_TRUE(m[0].attributes.empty());
    }
}

TEST_F(BgpLsContents, TheNodesAttributes)
{
    // The name attribute is taken from the database's table and not from the LSP, which carries no
    // host name CLV here.
    db->hostNames[kPeerId].hostName = "dut";
    db->srEnabled = true;
    db->srv6Enabled = true;
    EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 0);
    auto mt = std::make_unique<EISISClvMultiTopology>();
    mt->AddTopologyId(2);
    Add(lsp, std::move(mt));
    // Two areas, because attribute 1027 has four octets whatever the area's length: 49 01 is
    // filled with zeros in front to 0, 0, 0x49, 0x01, and of the six octets of the other only the
    // last four, 1, 0, 2, 3, remain.
    Add(lsp, Areas({{0x49, 0x01}, {0x49, 0, 1, 0, 2, 3}}));
    Add(lsp, std::make_unique<EISISClvTERouterId>(0x01020304u));
    auto capability = std::make_unique<EISISClvRouterCapability>();
    EISISSubClvSRCap range;
    range.flags = 0x80;
    range.sid.valueLength = 3;
    // With a length of 3 the label 16000 goes out as 0x00 0x3e 0x80, inside the SID/Label TLV 1161
    // nested in 1034.
    range.sid.value = 16000;
    range.range.Set(100);
    capability->srCaps.push_back(range);
    // Present and enabled, yet expected to leave no trace in the attributes, since SR-MPLS is
    // enabled as well.
    capability->srv6Cap.present = true;
    EISISSubClvSRAlgo algorithms;
    algorithms.algorithms = {0, 1};
    capability->srAlgos.push_back(algorithms);
    Add(lsp, std::move(capability));
    OnReceipt(lsp);
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].nlris, Nlri(1, Node(256, kPeer)));
    EXPECT_EQ(m[0].attributes,
              Cat({Tlv(263, {0, 2, 0, 0}), Tlv(1026, {'d', 'u', 't'}), Tlv(1027, {0, 0, 0x49, 0x01}),
                   Tlv(1027, {1, 0, 2, 3}), Tlv(1028, {1, 2, 3, 4}),
                   Tlv(1034, Cat({{0x80, 0, 0, 0, 100}, Tlv(1161, {0x00, 0x3e, 0x80})})), Tlv(1035, {0, 1})}))
        << "with SR-MPLS and SRv6 both on, only the SR-MPLS capabilities";
}

namespace {

EISISSubClvSRCap SrRange(uint32_t first, uint32_t size)
{
    return IsisTest::SrRange(first, size, 0x80);
}

// Pieces of one capability: SR ranges 16000/100 and 20000/50, SR
// algorithms 0 and 1, SR local block 15000/1000.
std::unique_ptr<EISISClvRouterCapability> CapabilityPart(bool first, bool second)
{
    auto capability = std::make_unique<EISISClvRouterCapability>();
    // Each half holds an SR range and one thing the other half lacks, so a loss of either half, or
    // an export that stops at the first CLV, shows in the attributes.
    if (first) {
        capability->srCaps.push_back(SrRange(16000, 100));
        EISISSubClvSRAlgo algorithms;
        algorithms.algorithms = {0, 1};
        capability->srAlgos.push_back(algorithms);
    }
    if (second) {
        capability->srCaps.push_back(SrRange(20000, 50));
        EISISSubClvSRLB srlb;
        srlb.AddRange(15000, 1000);
        capability->srlbs.push_back(srlb);
    }
    return capability;
}

// The order goes by kind and not by CLV: both ranges, then the local block of the second half,
// then the algorithms of the first. The labels are 16000 (0x3e80), 20000 (0x4e20) and 15000
// (0x3a98); the block size 1000 is 0x03e8.
const Bytes kWholeCapability = Cat({Tlv(1034, Cat({{0x80, 0, 0, 0, 100}, Tlv(1161, {0x00, 0x3e, 0x80})})),
                                    Tlv(1034, Cat({{0x80, 0, 0, 0, 50}, Tlv(1161, {0x00, 0x4e, 0x20})})),
                                    Tlv(1036, Cat({{0, 0, 0, 0x03, 0xe8}, Tlv(1161, {0x00, 0x3a, 0x98})})),
                                    Tlv(1035, {0, 1})});

// A router capability CLV as received.
EISISClvPtr Received(const Bytes& bytes)
{
    EmProto_EBlob blob;
    blob.Assign(bytes.data(), static_cast<int>(bytes.size()));
    // The first octet is the CLV type and picks the class. Decode has to consume exactly the
    // octets given, so a wrong length in a test's table shows up here and not as a puzzling
    // attribute later.
    std::unique_ptr<EISISClvField> clv = EISISClvField::Create(bytes[0], nullptr);
    EXPECT_EQ(bytes.size(), clv->Decode(blob, 0, nullptr));
    return ShareClv(std::move(clv));
}

}  // namespace

// A router may send its capabilities in several router capability CLVs,
// in one LSP or over its fragments (RFC 7981 section 2): its node carries
// the SR attributes (RFC 9085 2.1) of all of them, on receipt of fragment
// 0 and in the walk of the database.
TEST_F(BgpLsContents, TheNodesSrAttributesAreThoseOfAllItsCapabilityClvs)
{
    db->srEnabled = true;
    const struct {
        const char* name;
        std::vector<std::pair<bool, bool>> zeroth;  // the parts of each CLV
        std::vector<std::pair<bool, bool>> first;
    } cases[] = {
        {"one CLV", {{true, true}}, {}},
        {"two CLVs", {{true, false}, {false, true}}, {}},
        {"over fragments 0 and 1", {{true, false}}, {{false, true}}},
        {"in fragment 1 only", {}, {{true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one system ID, so what an earlier case stored would otherwise count
        // towards this one's node.
        db->processedLspContents.clear();
        EIsisLSP zeroth = Lsp(0x0A0B0C0D, 0, 0);
        for (auto [a, b] : c.zeroth) Add(zeroth, CapabilityPart(a, b));
        EIsisLSP first = Lsp(0x0A0B0C0D, 0, 1);
        for (auto [a, b] : c.first) Add(first, CapabilityPart(a, b));
        // Fragment 1 has to be stored before fragment 0 is exported, because the node gathers the
        // capabilities of the other fragments from there. Fragment 0 is stored only afterwards,
        // for the walk; on receipt its own part comes from the PDU handed over.
        Index(first);
        OnReceipt(zeroth);
        std::vector<LsMessage> m = Sent();
        // One node message even when the capabilities lie in fragment 1 alone and fragment 0 is
        // empty.
        ASSERT_EQ(Types(m), std::vector<int>({1}));
        EXPECT_EQ(m[0].attributes, kWholeCapability);
        Index(zeroth);
        const uint8_t data[] = {4, 2};
        const EEventDataSendResponseToNSM request(0x40, 9, "asker", 2, data, {});
        db->SendLSDBToBGPLS(*db, request,
                            *port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2));
        m = Sent();
        // The walk meets both fragments but still sends the node once.
        ASSERT_EQ(Types(m), std::vector<int>({1}));
        EXPECT_EQ(m[0].attributes, kWholeCapability);
    }
}

// A SID/Label of 4 octets (RFC 8667 2.3) goes out as it came: in an SRGB,
// in the SR Capabilities TLV (RFC 9085 2.1.2) of both forms of the SR
// capability; in an SR local block (RFC 8667 3.3), in the SR Local Block
// TLV (RFC 9085 2.1.4), each range's SID/Label at its own length.
TEST_F(BgpLsContents, AFourOctetSidLabelGoesOutAsItCame)
{
    db->srEnabled = true;
    // The code points are shared beyond this test, so they are saved here and published again at
    // the end.
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    // A range of 8000 (0x001F40) starting at 16000. The label keeps its four octets 00 00 3e 80
    // and is not shortened to the three octets of the other tests.
    const Bytes srgb = Tlv(1034, Cat({{0x80, 0, 0, 0x1F, 0x40}, Tlv(1161, {0x00, 0x00, 0x3e, 0x80})}));
    const struct {
        const char* name;
        uint32_t form;
        Bytes clv;
        Bytes attributes;
    } cases[] = {
        {"SRGB, one range", 0,
         {0xF2, 0x11, 0x0A, 0, 0, 1, 0, 0x02, 0x0A, 0x80, 0x00, 0x1F, 0x40, 0x01, 0x04, 0x00, 0x00, 0x3E, 0x80}, srgb},
        {"SRGB, several ranges", 1,
         {0xF2, 0x19, 0x0A, 0, 0, 1, 0, 0x02, 0x12, 0x80, 0x00, 0x1F, 0x40, 0x01, 0x04, 0x00, 0x00, 0x3E, 0x80,
          0x00, 0x03, 0xE8, 0x01, 0x03, 0x00, 0x9C, 0x40},
         srgb},
        {"SR local block, 4 and 3 octets", 0,
         {0xF2, 0x19, 0x0A, 0, 0, 1, 0, 0x16, 0x12, 0x00, 0x00, 0x03, 0xE8, 0x01, 0x04, 0x00, 0x00, 0x3A, 0x98,
          0x00, 0x00, 0x64, 0x01, 0x03, 0x00, 0x3E, 0x80},
         Tlv(1036, Cat({{0, 0, 0, 0x03, 0xE8}, Tlv(1161, {0x00, 0x00, 0x3A, 0x98}), {0, 0, 0x64},
                        Tlv(1161, {0x00, 0x3E, 0x80})}))},
        {"SR local block, 3 octets", 0,
         {0xF2, 0x10, 0x0A, 0, 0, 1, 0, 0x16, 0x09, 0x00, 0x00, 0x03, 0xE8, 0x01, 0x03, 0x00, 0x3A, 0x98},
         Tlv(1036, Cat({{0, 0, 0, 0x03, 0xE8}, Tlv(1161, {0x00, 0x3A, 0x98})}))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EISISSubClvCodePoints codes = saved;
        codes.srCapabilityForm = c.form;
        // 22 is 0x16, the sub-CLV type used in the local block cases of the table; with another
        // value they would not be read as local blocks.
        codes.srlbType = 22;
        EISISSubClvCodePoints::Publish(codes);
        EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 0);
        lsp.GetPdu()->AddClv(Received(c.clv));
        OnReceipt(lsp);
        const std::vector<LsMessage> m = Sent();
        // EXPECT and not ASSERT: an early return would skip the restoring of the code points
        // below. That is also why the next line allows for an empty list.
        EXPECT_EQ(Types(m), std::vector<int>({1}));
        EXPECT_EQ(m.empty() ? Bytes() : m[0].attributes, c.attributes);
    }
    EISISSubClvCodePoints::Publish(saved);
}

// On receipt a node goes with its fragment 0 (RFC 7752 3.2.1); another
// fragment that changes what its router capability CLVs carry sends it
// again, with what they carry now.
TEST_F(BgpLsContents, AFragmentThatChangesTheCapabilitySendsItsNodeAgain)
{
    db->srEnabled = true;
    Circuit circuit = PointToPointCircuit();
    db->storeHeadersOnly = false;
    // Each new copy of a fragment needs a higher sequence number to count as newer: fragment 1
    // comes as 3, 4 and 5, while fragment 0 stays at 3. With both flags false the copy has no
    // capability CLV.
    auto receive = [&](uint8_t fragment, uint32_t sequence, bool first, bool second) {
        EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, fragment, sequence, 1000);
        if (first || second) Add(lsp, CapabilityPart(first, second));
        lsp.encoded = true;
        db->ReceiveLSP(*circuit.engine, lsp, false);
        return Sent();
    };
    std::vector<LsMessage> m = receive(0, 3, true, false);
    ASSERT_EQ(Types(m), std::vector<int>({1}));
    const Bytes firstPart = Cat({Tlv(1034, Cat({{0x80, 0, 0, 0, 100}, Tlv(1161, {0x00, 0x3e, 0x80})})),
                                 Tlv(1035, {0, 1})});
    EXPECT_EQ(m[0].attributes, firstPart);
    // The message names the node although fragment 1 arrived, and it carries the stored part of
    // fragment 0 together with the new one.
    m = receive(1, 3, false, true);
    ASSERT_EQ(Types(m), std::vector<int>({1}));
    EXPECT_EQ(m[0].nlris, Nlri(1, Node(256, kPeer)));
    EXPECT_EQ(m[0].attributes, kWholeCapability);
    // The sequence number rose but the capabilities did not change, so nothing is sent; a refresh
    // must not repeat the node.
    EXPECT_TRUE(receive(1, 4, false, true).empty()) << "the same capability again";
    // Fragment 1 now comes without its capability. Its part disappears from the node, and what
    // fragment 0 carries remains.
    m = receive(1, 5, false, false);
    ASSERT_EQ(Types(m), std::vector<int>({1}));
    EXPECT_EQ(m[0].attributes, firstPart);
    isisengine_test::ReleaseCircuits(db.get(), circuit.records);
}

TEST_F(BgpLsContents, EveryNeighbourOfAnExtendedReachabilityClvIsALink)
{
    // The peer's LSP lists three neighbours; the first names its address
    // pair through the third system's LSP, which names the peer back.
    EIsisLSP third = Lsp(0x0E0E0E0E, 0, 0);
    Add(third, Neighbours({EIsisPseudonodeId(kPeerId, 0)}, 10));
    Add(third, Addresses("10.1.0.2"));
    // Must precede the export: the far address of the first link is read from this stored LSP.
    Index(third);
    EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 0);
    // One neighbour for each source of the far address: another system's stored LSP, the peer's
    // own pseudonode, and this router, whose ID is set below.
    Add(lsp, Neighbours({EIsisPseudonodeId(kThirdId, 0), EIsisPseudonodeId(kPeerId, 1),
                         EIsisPseudonodeId(EIsisRouterId(0x11223344, 0x5566), 0)},
                        300));
    Add(lsp, Addresses("10.1.0.1"));
    db->linkIpv4AddressB = Ip("10.1.0.9");
    db->ownSystemId = EIsisRouterId(0x11223344, 0x5566);
    OnReceipt(lsp);
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(Types(m), std::vector<int>({1, 2, 2, 2}));
    const Bytes local = Cat({Tlv(259, V4("10.1.0.1"))});
    EXPECT_EQ(m[1].nlris, Nlri(2, Cat({Node(256, kPeer), Node(257, kThird), local, Tlv(260, V4("10.1.0.2"))})))
        << "the neighbour's LSP names its end";
    // The metric has three octets: 300 is 1 * 256 + 44, hence 0, 1, 44.
    EXPECT_EQ(m[1].attributes, Tlv(1095, {0, 1, 44}));
    EXPECT_EQ(m[2].nlris, Nlri(2, Cat({Node(256, kPeer), Node(257, Cat({kPeer, {1}})), local,
                                      Tlv(260, V4("10.1.0.1"))})))
        << "the LSP's own pseudonode: its own address";
    EXPECT_EQ(m[3].nlris, Nlri(2, Cat({Node(256, kPeer), Node(257, kOwn), local, Tlv(260, V4("10.1.0.9"))})))
        << "this router: the link address it recorded";
}

TEST_F(BgpLsContents, PrefixesByClvAndTheirGates)
{
    // One LSP serves each case, because the gates are settings of the database read at export. It
    // has three narrow prefixes, one wide prefix with SID 300, and the same IPv6 prefix in a plain
    // and in a multi-topology CLV.
    EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 0);
    auto narrow = std::make_unique<EISISClvIpIRI>();
    for (const char* p : {"10.0.1.0", "10.0.2.0", "10.0.3.0"}) narrow->AddAddress(Ip(p), 24, 5, 0, 0);
    Add(lsp, std::move(narrow));
    Add(lsp, Prefixes({"10.0.4.0"}, 300));
    auto v6 = std::make_unique<EISISClvIPv6Reachability>();
    EISISClvIPv6Reachability::RouteData route;
    route.SetPrefix(Ip("2001:db8::"), 32);
    v6->AddRoute(route);
    Add(lsp, std::move(v6));
    auto mt = std::make_unique<EISISClvMTIPv6Reachability>();
    mt->SetTopologyId(2);
    mt->AddRoute(route);
    Add(lsp, std::move(mt));
    struct Case {
        const char* what;
        bool multiTopology;
        int32_t dutMt;
        bool onReceipt;
        std::vector<int> types;
    };
    // The first two cases expect a single IPv6 prefix, so the plain and the multi-topology CLV
    // replace each other: which of them is sent follows the two settings.
    const Case cases[] = {
        {"IPv6 plain, no MT", false, 1, true, {1, 3, 3, 3, 3, 4}},
        {"MT only", true, 2, true, {1, 3, 3, 3, 3, 4}},
        {"both", false, 2, false, {1, 3, 3, 3, 3, 4, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        db->multiTopologyEnabled = c.multiTopology;
        db->dutIpv6MtState = c.dutMt;
        db->ExportLspContents(*lsp.GetPdu(),
                              c.onReceipt ? EISISLinkStateDB::kBgpLsUnsolicited : EISISLinkStateDB::kBgpLsAnswer,
                              nullptr, c.onReceipt);
        const std::vector<LsMessage> m = c.onReceipt ? Sent() : std::vector<LsMessage>();
        if (!c.onReceipt) {
            // An answer without a request goes nowhere.
            EXPECT_TRUE(Sent().empty());
            continue;
        }
        ASSERT_EQ(Types(m), c.types);
        // Index 0 is the node, 1 to 3 are the narrow prefixes, 4 is the wide one and 5 the IPv6
        // prefix.
        EXPECT_EQ(m[1].nlris, Nlri(3, Cat({Node(256, kPeer), Tlv(265, {24, 10, 0, 1})})));
        EXPECT_EQ(m[1].attributes, Cat({Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 5})}));
        // The SID attribute holds the flags 0x40, three zero octets and the SID in four octets:
        // 300 is 0x0000012c. It comes before the metric.
        EXPECT_EQ(m[4].attributes,
                  Cat({Tlv(1158, {0x40, 0, 0, 0, 0, 0, 0x01, 0x2c}), Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 10})}));
        const Bytes reach = Tlv(265, {32, 0x20, 0x01, 0x0d, 0xb8});
        // Both cases send the same reachability. Only the prefix from the multi-topology CLV has
        // the topology descriptor, with ID 2, in front of it.
        EXPECT_EQ(m[5].nlris, c.multiTopology ? Nlri(4, Cat({Node(256, kPeer), Tlv(263, {0, 2}), reach}))
                                              : Nlri(4, Cat({Node(256, kPeer), reach})));
    }
}

TEST_F(BgpLsContents, TheDatabaseWalkAnswersForEveryProcessedLsp)
{
    EIsisLSP first = Lsp(0x0A0B0C0D, 0, 0);
    Add(first, Prefixes({"10.0.1.0"}));
    EIsisLSP second = Lsp(0x0E0E0E0E, 0, 0);
    auto mt = std::make_unique<EISISClvMTIPv6Reachability>();
    EISISClvIPv6Reachability::RouteData route;
    route.SetPrefix(Ip("2001:db8::"), 32);
    mt->AddRoute(route);
    Add(second, std::move(mt));
    // Stored in the opposite order to the one expected below: the walk answers for 0A0B0C0D before
    // 0E0E0E0E, whichever was stored first.
    Index(second);
    Index(first);
    db->dutIpv6MtState = EISISLinkStateDB::kIpv6MtSupported;
    const uint8_t data[] = {4, 2};
    EEventDataSendResponseToNSM request(0x40, 9, "asker", 2, data, {});
    db->SendLSDBToBGPLS(*db, request,
                        *port.Server().FindRouter(EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1}), 2));
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(Types(m), std::vector<int>({1, 3, 1, 4}));
    // The answer can be matched to its request: each message repeats the request's interface 9 and
    // its two data octets.
    for (const LsMessage& one : m) {
        EXPECT_EQ(one.interfaceId, 9u);
        EXPECT_EQ(one.data, Bytes({4, 2}));
    }
    EXPECT_EQ(m[3].nlris, Nlri(4, Cat({Node(256, kThird), Tlv(265, {32, 0x20, 0x01, 0x0d, 0xb8})})))
        << "the walk leaves the topology out";
    db->lsdbLock.Lock();  // released after the walk
    db->lsdbLock.Unlock();
}

// tshark as the referee: a live test.
using LiveBgpLsContents = BgpLsContents;

// The alias gives the test a suite name of its own with the same fixture, so the tests that need
// tshark can be filtered by their Live prefix.
TEST_F(LiveBgpLsContents, TsharkReadsALearnedLsp)
{
    db->hostNames[kPeerId].hostName = "dut";
    EIsisLSP third = Lsp(0x0E0E0E0E, 0, 0);
    Add(third, Neighbours({EIsisPseudonodeId(kPeerId, 0)}, 10));
    Add(third, Addresses("10.1.0.2"));
    // The third system lists the peer as its neighbour and has an address, so the link goes out
    // with both ends for tshark to read.
    Index(third);
    EIsisLSP lsp = Lsp(0x0A0B0C0D, 0, 0);
    Add(lsp, Areas({{0x49, 0x01}}));
    Add(lsp, Neighbours({EIsisPseudonodeId(kThirdId, 0)}, 300));
    Add(lsp, Addresses("10.1.0.1"));
    Add(lsp, Prefixes({"10.0.4.0", "10.0.5.0"}, 7));
    OnReceipt(lsp);
    const std::vector<LsMessage> m = Sent();
    // A node, a link and two prefixes. The count is checked first, as an empty list would give
    // tshark nothing to object to.
    ASSERT_EQ(m.size(), 4u);
    // The helper returns what tshark complained about as text, so an empty string means no
    // complaint.
    EXPECT_EQ(TsharkProblems(m), "");
}

TEST_F(BgpLsContents, AReceivedLspIsExportedBeforeItsHostNameIsLearned)
{
    Circuit circuit = PointToPointCircuit();
    db->storeHeadersOnly = false;
    // Each copy carries the same name and prefix; only the sequence number differs, so a
    // difference in the output comes from what the database learned in between.
    auto receive = [&](uint32_t sequence) {
        EIsisLSP lsp = isisengine_test::Lsp(0x0A0B0C0D, 0, 0, sequence, 1000);
        auto name = std::make_unique<EISISClvDynamicHostName>();
        name->SetHostName("dut");
        Add(lsp, std::move(name));
        Add(lsp, Prefixes({"10.0.4.0"}));
        lsp.encoded = true;
        db->ReceiveLSP(*circuit.engine, lsp, false);
    };
    receive(3);
    std::vector<LsMessage> m = Sent();
    ASSERT_EQ(Types(m), std::vector<int>({1, 3}));
    EXPECT_TRUE(m[0].attributes.empty()) << "the name arrives with this copy";
    // The second copy finds the name that the first one left in the database, and the node now
    // carries it.
    receive(4);
    m = Sent();
    ASSERT_EQ(Types(m), std::vector<int>({1, 3}));
    EXPECT_EQ(m[0].attributes, Tlv(1026, {'d', 'u', 't'}));
    db->bgpLsExport.bgpLsExportEnabled = false;
    // A newer copy again, so the silence is due to the switch and not to a stale sequence number.
    receive(5);
    EXPECT_TRUE(Sent().empty());
    isisengine_test::ReleaseCircuits(db.get(), circuit.records);
}

}  // namespace isis_bgpls_contents_test
