// BGP-LS export of the link-state database (RFC 7752, RFC 9085, RFC 9514):
// the type-58 messages the database hands the NSM message handler, taken
// apart and compared TLV by TLV, and wrapped in BGP UPDATEs for tshark.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eBgpLsNsm.h"
#include "eEngineEventData.h"
#include "eISISClvSRv6.h"
#include "eISISClvTE.h"
#include "eISISL3NetworkTopology.h"
#include "eISISSubClvCodePoints.h"
#include "isisBgpLsTestSupport.h"

namespace isis_bgpls_test {

using namespace isisbgpls_test;
using isisengine_test::Harness;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

// The same six bytes in two forms: kPeerSystem must stay equal to EIsisRouterId(0xA1A2A3A4,
// 0xA5A6), which Link() and SimulatedNode() use, and kSystem to the originator in Link(). The
// expected node descriptors are built from these arrays, so a change to one form alone breaks the
// comparisons.
const Bytes kSystem = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const Bytes kPeerSystem = {0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6};

// The process-wide SR capability format of one test.
struct ScopedCapabilityForm {
    // Copies the whole published set before the constructor changes it, so that the destructor can
    // put it back and no later test in the process inherits this form. Two of these may be alive
    // at once: they unwind in reverse order, each restoring what it found.
    explicit ScopedCapabilityForm(uint32_t form) : saved(EISISSubClvCodePoints::Current())
    {
        // Starting from the saved set keeps the other code points as they were; only the
        // capability form differs.
        EISISSubClvCodePoints codes = saved;
        codes.srCapabilityForm = form;
        EISISSubClvCodePoints::Publish(codes);
    }
    ~ScopedCapabilityForm() { EISISSubClvCodePoints::Publish(saved); }
    EISISSubClvCodePoints saved;
};

// A test adds its router, builds the database with Make(), calls one export method and compares
// what Sent() returns. Sent() also empties the record, so each call shows only the messages since
// the one before.
struct BgpLsExport : testing::Test {
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    std::unique_ptr<Harness> db;

    BgpLsExport() { handler.SetPort(port.port); }
    ~BgpLsExport() override
    {
        // The database was built over handler, port and trace, so it goes first, while all three
        // still exist.
        db.reset();
    }

    EISISRouter& Router()
    {
        // Each call adds another router to the port, hence one call per test, with the reference
        // kept if the test needs it.
        EISISRouter& r = port.AddRouter(std::vector<unsigned char>(kSystem.begin(), kSystem.end()));
        return r;
    }
    // The level-`level` database of router 1, exporting.
    Harness& Make(int level = 2)
    {
        db = std::make_unique<Harness>(handler, port, &trace, 1, level);
        // Export has to be switched on by hand here. The other three values are recognisable marks
        // that unsolicited messages must carry: 77 as interface id, "bgp-1" as name and 0x80 as
        // flags.
        db->bgpLsExport.bgpLsExportEnabled = true;
        db->bgpLsExport.bgpLsRequestId = 77;
        db->bgpLsExport.bgpLsRequestName = "bgp-1";
        db->bgpLsExport.bgpLsUpdateKind = 0x80;
        return *db;
    }
    // The type-58 messages sent so far, taken apart.
    std::vector<LsMessage> Sent() { return TakeBgpLs(handler.nsm); }
    // Adds a range of `count` IPv4 prefixes and returns the router's stored object, not the local
    // one, so that a test can go on changing it after the call.
    EISISRouteRange& AddRange(EISISRouter& r, const char* first, unsigned length, unsigned count)
    {
        EISISRouteRange range;
        range.SetEnabled(true);
        EmProto_EIPAddress a;
        a.FromString(first);
        range.SetAddress(a);
        range.SetMaskStart(length);
        range.SetCount(count);
        range.ipv4Step = 1;
        const uint32_t id = r.AddRouteRange(range);
        // The lookup by id hands out a const base, so the cast back is needed before tests can set
        // SID and metric fields.
        return const_cast<EISISRouteRange&>(dynamic_cast<const EISISRouteRange&>(*r.GetRouteRangeById(id)));
    }
};

// Two separate gates are tried, each with an advertisement and a withdrawal: the database's own
// export flag, then the hold on the NSM handler while the flag is on.
TEST_F(BgpLsExport, NothingGoesOutWhileExportIsOffOrHeld)
{
    EISISRouter& r = Router();
    r.SetSrEnabled(true);
    EISISRouteRange& range = AddRange(r, "10.0.0.0", 24, 3);
    Make();
    db->bgpLsExport.bgpLsExportEnabled = false;
    db->ExportRangePrefixes(range, 3, EISISLinkStateDB::kBgpLsAdvertise);
    db->WithdrawRouterBgpLs(&r);
    db->bgpLsExport.bgpLsExportEnabled = true;
    handler.nsm.SetBgpLsHold(true);
    db->ExportRangePrefixes(range, 3, EISISLinkStateDB::kBgpLsAdvertise);
    db->WithdrawRouterBgpLs(&r);
    // Covers both gates at once, since nothing has been taken from the handler up to here.
    EXPECT_TRUE(Sent().empty());
    handler.nsm.SetBgpLsHold(false);
    db->WithdrawRouterBgpLs(&r);
    // Exactly one message: the withdrawal just made. What was tried during the hold is dropped,
    // not queued for the release.
    EXPECT_EQ(Sent().size(), 1u);
    // The stop of a started database withdraws the node, once.
    db->lsdbStarted = true;
    // The second stop must add nothing, otherwise two node withdrawals would be counted below.
    db->Stop();
    db->Stop();
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].operation, 2);
    EXPECT_EQ(m[0].NlriType(), 1);
}

// One range goes through three rounds: advertised with indexes, partly withdrawn, then advertised
// again with labels. The database is level 1, which shows as protocol 1 in the message and in the
// NLRI.
TEST_F(BgpLsExport, ARangeIsAdvertisedWithItsIndexesAndWithdrawnWithoutThem)
{
    EISISRouter& r = Router();
    r.SetSrEnabled(true);
    EISISRouteRange& range = AddRange(r, "10.0.0.0", 24, 3);
    range.prefixSidEnabled = true;
    range.prefixSidFlagN = true;
    range.sidStart = 100;
    // The up/down bit comes back as 0x80 in TLV 1152, and the metric of 10 as the four bytes of
    // TLV 1155.
    range.SetUpDownBit(true);
    range.SetMetric(10);
    Make(1);
    db->ExportRangePrefixes(range, 3, EISISLinkStateDB::kBgpLsAdvertise);
    std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 3u);
    for (unsigned i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(m[i].operation, 1);
        EXPECT_EQ(m[i].protocol, 1);
        EXPECT_EQ(m[i].interfaceId, 77u);
        EXPECT_EQ(m[i].flags, 0x80);
        EXPECT_EQ(m[i].name, "bgp-1");
        // A /24 needs three address bytes after its length byte, so the third prefix reads 24, 10,
        // 0, 2.
        EXPECT_EQ(m[i].nlris, Nlri(3, 1, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, static_cast<uint8_t>(i)})})));
        // An index Prefix-SID has eight bytes: flags, algorithm, two reserved bytes and a
        // four-byte index. Flag N gives 0x40, and the index is sidStart plus the prefix's
        // position: 100, 101, 102.
        EXPECT_EQ(m[i].attributes, Cat({Tlv(1158, {0x40, 0, 0, 0, 0, 0, 0, static_cast<uint8_t>(100 + i)}),
                                        Tlv(1152, {0x80}), Tlv(1155, {0, 0, 0, 10})}));
    }
        // The count passed in decides how many prefixes go, not the range's own count: two of the
        // three are withdrawn here.
        db->ExportRangePrefixes(range, 2, EISISLinkStateDB::kBgpLsWithdraw);
    m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[1].operation, 2);
    EXPECT_EQ(m[1].nlris, Nlri(3, 1, Cat({Node(256, kSystem), Tlv(265, {24, 10, 0, 1})})));
    // A withdrawal names the prefix and carries no attributes, even though the range still has its
    // SID and metric.
    EXPECT_TRUE(m[1].attributes.empty());
    // A label (V) goes in 3 bytes, cut to 20 bits.
    range.prefixSidFlagV = true;
    // Chosen so that the increment crosses the 20-bit limit: the second prefix gets 0x200000,
    // whose low 20 bits are all zero.
    range.sidStart = 0x1FFFFF;
    db->ExportRangePrefixes(range, 3, EISISLinkStateDB::kBgpLsAdvertise);
    m = Sent();
    ASSERT_EQ(m.size(), 3u);
    // Only the first TLV is compared: four header bytes and seven of value. The flags are N and V
    // together, 0x40 + 0x08 = 0x48, and the label bytes are 0, 0, 0.
    EXPECT_EQ(Bytes(m[1].attributes.begin(), m[1].attributes.begin() + 11), Tlv(1158, {0x48, 0, 0, 0, 0, 0, 0}));
}

TEST_F(BgpLsExport, AnIpv6PrefixGoesOutOncePerEnabledTopology)
{
    EISISRouter& r = Router();
    // Each entry is an enabled flag and a topology id. Topology 5 is disabled, so two messages are
    // due, for 0 and 2, in list order.
    r.SetMultiTopologies({{true, 0}, {false, 5}, {true, 2}});
    Make();
    const Bytes prefix = V6("2001:db8::");
    // The second argument is the address family: 2 gives an IPv6 prefix NLRI (type 4), and 1 gives
    // an IPv4 one (type 3), as in the next test.
    db->ExportPrefix(64, 2, prefix.data(), kSystem.data(), EISISLinkStateDB::kBgpLsAdvertise,
                     EISISLinkStateDB::kBgpLsUnsolicited, nullptr, &r);
    std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    // The prefix is cut to the bytes its length needs: 64 bits leave eight of the sixteen.
    const Bytes reach = Tlv(265, Cat({{64}, Bytes(prefix.begin(), prefix.begin() + 8)}));
    EXPECT_EQ(m[0].nlris, Nlri(4, 2, Cat({Node(256, kSystem), Tlv(263, {0, 0}), reach})));
    EXPECT_EQ(m[1].nlris, Nlri(4, 2, Cat({Node(256, kSystem), Tlv(263, {0, 2}), reach})));
        // With no router there is no topology list to go through, so the prefix goes out once and
        // without TLV 263.
        db->ExportPrefix(64, 2, prefix.data(), kSystem.data(), EISISLinkStateDB::kBgpLsAdvertise,
                     EISISLinkStateDB::kBgpLsUnsolicited, nullptr, nullptr);
    db->ExportPrefix(64, 3, prefix.data(), kSystem.data(), EISISLinkStateDB::kBgpLsAdvertise,
                     EISISLinkStateDB::kBgpLsUnsolicited, nullptr, nullptr);
    m = Sent();
    ASSERT_EQ(m.size(), 1u) << "no topology without a router; another family sends nothing";
    EXPECT_EQ(m[0].nlris, Nlri(4, 2, Cat({Node(256, kSystem), reach})));
}

TEST_F(BgpLsExport, AnAnswerEchoesTheRequest)
{
    EISISRouter& r = Router();
    Make();
    const uint8_t data[] = {9, 8, 7};
    // These values differ from the 77, "bgp-1" and 0x80 that Make() sets, so the checks below can
    // tell an answer built from the request from one built from the database's export settings.
    EEventDataSendResponseToNSM request(0x40, 5, "asker", 3, data, {});
    const Bytes prefix = V4("10.9.0.0");
    db->ExportPrefix(16, 1, prefix.data(), kSystem.data(), EISISLinkStateDB::kBgpLsAdvertise,
                     EISISLinkStateDB::kBgpLsAnswer, &request, &r);
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].flags, 0x40);
    EXPECT_EQ(m[0].interfaceId, 5u);
    EXPECT_EQ(m[0].name, "asker");
    // The request's opaque bytes come back unchanged, so the asker can match the answer to its
    // question.
    EXPECT_EQ(m[0].data, Bytes({9, 8, 7}));
    EXPECT_EQ(m[0].nlris, Nlri(3, 2, Cat({Node(256, kSystem), Tlv(265, {16, 10, 9})})));
}

// The base link that the cases modify: a numbered IPv4 link from kSystem to kPeerSystem with both
// circuit bytes 0, so neither end is a pseudonode.
EISISLinkStateDB::BgpLsLink Link()
{
    EISISLinkStateDB::BgpLsLink link;
    link.originator = EIsisPseudonodeId(EIsisRouterId(0x11223344, 0x5566), 0);
    link.neighbor = EIsisPseudonodeId(EIsisRouterId(0xA1A2A3A4, 0xA5A6), 0);
    std::memcpy(link.ipv4Interface, V4("10.1.0.1").data(), 4);
    std::memcpy(link.ipv4Neighbor, V4("10.1.0.2").data(), 4);
    // 300 is 0x012C and does not fit in one byte, which makes the metric widths distinguishable: a
    // narrow metric shows 44, a wide one 0, 1, 44.
    link.metric = 300;
    return link;
}

TEST_F(BgpLsExport, LinkMetricsDirectionsAndPseudonodes)
{
    Router();
    Make();
    // nlris[i] and attributes[i] describe the i-th message of a case. The size of nlris is the
    // number of messages expected, so an empty list means that the link sends nothing.
    struct Case {
        const char* what;
        EISISLinkStateDB::BgpLsLink link;
        std::vector<Bytes> nlris;
        std::vector<Bytes> attributes;
    };
    std::vector<Case> cases;
    {
        Case c{"narrow metric 300 sends its low byte", Link(), {}, {}};
        // The addresses follow the direction of the link: TLV 259 is the originator's interface,
        // TLV 260 the neighbour's.
        c.nlris = {Nlri(2, 2, Cat({Node(256, kSystem), Node(257, kPeerSystem), Tlv(259, V4("10.1.0.1")),
                                    Tlv(260, V4("10.1.0.2"))}))};
        c.attributes = {Tlv(1095, {44})};
        cases.push_back(c);
    }
    {
        Case c{"wide metric, SRLG, protection, an index Adj-SID", Link(), {}, {}};
        // Width 1 gives the three-byte metric; left at its default it gives one byte, and width 2,
        // used in the next case, sends no metric TLV.
        c.link.metricWidth = 1;
        c.link.protectionType = 0x08;
        c.link.srlgs = {7, 0x01020304};
        c.link.adjSidPresent = true;
        c.link.adjSidFlags = 0x10;
        c.link.adjSidWeight = 3;
        c.link.adjSidValue = 70000;
        c.nlris = {Nlri(2, 2, Cat({Node(256, kSystem), Node(257, kPeerSystem), Tlv(259, V4("10.1.0.1")),
                                    Tlv(260, V4("10.1.0.2"))}))};
        // TLVs come in ascending type order. Each SRLG takes four bytes. The Adj-SID is flags
        // 0x10, weight 3, two reserved bytes and, without the V flag, a four-byte index: 70000 is
        // 0x00011170.
        c.attributes = {Cat({Tlv(1093, {0x08, 0}), Tlv(1095, {0, 1, 44}), Tlv(1096, {0, 0, 0, 7, 1, 2, 3, 4}),
                             Tlv(1099, {0x10, 3, 0, 0, 0, 0x01, 0x11, 0x70})})};
        cases.push_back(c);
    }
    {
        Case c{"a pseudonode's link: 7-byte ids; the reverse keeps no SRLG", Link(), {}, {}};
        // A non-zero circuit byte makes this end a pseudonode, whose id is the six system bytes
        // followed by that byte.
        c.link.originator.SetCircuit(3);
        c.link.neighborKind = 1;
        c.link.neighbor.SetCircuit(1);
        c.link.reverse = true;
        c.link.metricWidth = 2;
        c.link.srlgs = {7};
        Bytes pseudo = Cat({kSystem, {3}});
        Bytes peer = Cat({kPeerSystem, {1}});
        // With reverse set, one call sends two messages. The second swaps the node descriptors and
        // the two interface addresses alike.
        c.nlris = {Nlri(2, 2, Cat({Node(256, pseudo), Node(257, peer), Tlv(259, V4("10.1.0.1")),
                                    Tlv(260, V4("10.1.0.2"))})),
                   Nlri(2, 2, Cat({Node(256, peer), Node(257, pseudo), Tlv(259, V4("10.1.0.2")),
                                    Tlv(260, V4("10.1.0.1"))}))};
        // The SRLG belongs to the forward direction only; the reverse message has an empty
        // attribute list.
        c.attributes = {Tlv(1096, {0, 0, 0, 7}), {}};
        cases.push_back(c);
    }
    {
        Case c{"a label Adj-SID suppressed; an End.X record with its topologies", Link(), {}, {}};
        c.link.adjSidPresent = true;
        // Suppression wins over adjSidPresent: no TLV 1099 appears among the expected attributes.
        c.link.suppressAdjSid = true;
        // Both ids come out as 2: the 0x8000 bit is not part of the topology id sent. The two
        // equal results are not merged, so TLV 263 appears twice.
        c.link.topologies = {2, 0x8002};
        c.link.endX.present = true;
        c.link.endX.behavior = 0x0005;
        // This byte is split on output: its high bits go into the flags byte as 0xA0, its low bits
        // into the byte after the weight as 0x03.
        c.link.endX.flags = 0xA3;
        c.link.endX.algorithm = 1;
        c.link.endX.weight = 9;
        const Bytes sid = V6("fc00::5");
        std::memcpy(c.link.endX.sid, sid.data(), 16);
        c.link.hasLinkMsd = true;
        // One type and value pair, which becomes the two bytes of TLV 267 at the end of the
        // attributes.
        c.link.linkMsd = {1, 8};
        c.nlris = {Nlri(2, 2, Cat({Node(256, kSystem), Node(257, kPeerSystem), Tlv(259, V4("10.1.0.1")),
                                    Tlv(260, V4("10.1.0.2")), Tlv(263, {0, 2}), Tlv(263, {0, 2})}))};
        // RFC 9514 4.1: behaviour, flags, algorithm, weight, reserved, SID.
        c.attributes = {Cat({Tlv(1095, {44}), Tlv(1106, Cat({{0, 5, 0xA0, 1, 9, 0x03}, sid})), Tlv(267, {1, 8})})};
        cases.push_back(c);
    }
    {
        Case c{"no address pair: nothing", Link(), {}, {}};
        // Neither family has both ends now: IPv4 lacks the neighbour and IPv6 has only the
        // interface. A link needs a complete pair from one family to be exported.
        std::memset(c.link.ipv4Neighbor, 0, 4);
        std::memcpy(c.link.ipv6Interface, V6("2001:db8::1").data(), 16);
        cases.push_back(c);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
                // The cases share one database; this works because Sent() below takes away each
                // case's messages before the next one runs.
                db->ExportLink(c.link);
        const std::vector<LsMessage> m = Sent();
        // Must stop the test on a mismatch, since the loop indexes the expected lists by message
        // number.
        ASSERT_EQ(m.size(), c.nlris.size());
        for (std::size_t i = 0; i < m.size(); ++i) {
            EXPECT_EQ(m[i].nlris, c.nlris[i]) << i;
            EXPECT_EQ(m[i].attributes, c.attributes[i]) << i;
            EXPECT_EQ(m[i].operation, 1);
        }
    }
}

TEST_F(BgpLsExport, TheNodeWithdrawalNamesTheRouterOnly)
{
    EISISRouter& r = Router();
    Make(1);
    db->WithdrawRouterBgpLs(&r);
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].operation, 2);
    // Spelled out by hand to pin the content: the local node descriptor holds the system id,
    // sub-TLV 515, and nothing else.
    EXPECT_EQ(m[0].nlris, Nlri(1, 1, Tlv(256, Tlv(515, kSystem))));
}

// Sets one value for each attribute the node can carry, then exports the same router under both
// capability forms. Each export gives two messages: the node itself and the prefix of its node
// SID.
TEST_F(BgpLsExport, TheRouterNodeUnderSrMpls)
{
    ScopedCapabilityForm form(0);
    EISISRouter& r = Router();
    EISISAreaAddressList areas;
    EmProto_EBlob area;
    // Two area bytes. TLV 1027 carries them after two zero bytes, so the expected value is four
    // bytes long.
    const uint8_t a[] = {0x49, 0x01};
    area.Assign(a, 2);
    areas.Add(area);
    r.SetAreaAddressList(areas);
    r.SetHostName("r1");
    r.SetHostNameEnabled(true);
    // Shows up as a single TLV 263 listing two ids, 0 and 2; in the node message it is an
    // attribute and not part of the NLRI.
    r.SetMultiTopologyEnabled(true);
    r.SetTEEnabled(true);
    EmProto_EBlob te;
    const uint8_t t[] = {1, 2, 3, 4};
    te.Assign(t, 4);
    r.SetTeRouterId(te);
    r.SetSrEnabled(true);
    r.SetSrMplsIpv4(true);
    // Three ranges make the two forms differ: form 0 writes one capability TLV for each range,
    // form 1 writes the first range only.
    r.AddSrgbRange(16000, 100);
    r.AddSrgbRange(20000, 100);
    r.AddSrgbRange(30000, 8);
    r.AddSrAlgorithm(0);
    EmProto_EBlob node;
    // A separate address from the TE router id, so that TLV 1028 and the prefix in the second
    // message cannot be confused.
    const uint8_t n[] = {9, 9, 9, 9};
    node.Assign(n, 4);
    r.SetNodePrefix(node);
    r.SetNodePrefixLength(32);
    r.SetNodeSidEnabled(true);
    r.SetNodeSidValue(5);
    Make();
    db->ExportRouterNode(r);
    std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].nlris, Nlri(1, 2, Node(256, kSystem)));
    // Builds one expected capability: flags 0x80, a zero byte, the range size in three bytes, then
    // the first label in a nested TLV 1161. A label of 16000 is 0x003E80, so its bytes are 0,
    // 0x3E, 0x80.
    auto capability = [](uint32_t size, uint32_t label) {
        return Tlv(1034, Cat({{0x80, 0, static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 8),
                               static_cast<uint8_t>(size)},
                              Tlv(1161, {static_cast<uint8_t>(label >> 16), static_cast<uint8_t>(label >> 8),
                                         static_cast<uint8_t>(label)})}));
    };
    EXPECT_EQ(m[0].attributes, Cat({Tlv(263, {0, 0, 0, 2}), Tlv(1026, {'r', '1'}), Tlv(1027, {0, 0, 0x49, 0x01}),
                                    Tlv(1028, {1, 2, 3, 4}), capability(100, 16000), capability(100, 20000),
                                    capability(8, 30000), Tlv(1035, {0})}));
    EXPECT_EQ(m[1].nlris, Nlri(3, 2, Cat({Node(256, kSystem), Tlv(265, {32, 9, 9, 9, 9})})));
    // The node SID is an index of 5 with no flags set. Unlike the prefixes of a route range, this
    // one has no metric TLV.
    EXPECT_EQ(m[1].attributes, Cat({Tlv(1158, {0, 0, 0, 0, 0, 0, 0, 5}), Tlv(1152, {0})}));

    // Published while the first guard is still alive and with the database already built: the form
    // is read at export time, so a second export is enough to see it change.
    ScopedCapabilityForm single(1);
        db->ExportRouterNode(r);
    m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].attributes, Cat({Tlv(263, {0, 0, 0, 2}), Tlv(1026, {'r', '1'}), Tlv(1027, {0, 0, 0x49, 0x01}),
                                    Tlv(1028, {1, 2, 3, 4}), capability(100, 16000), Tlv(1035, {0})}));
}

// Nothing but SRv6 is configured, which fixes what unset values look like: four zero bytes for the
// area and for the SRv6 capability, and an algorithm TLV with no content.
TEST_F(BgpLsExport, TheRouterNodeUnderSrv6WithoutTopologies)
{
    EISISRouter& r = Router();
    r.SetSrv6Enabled(true);
    Make();
    db->ExportRouterNode(r);
    const std::vector<LsMessage> m = Sent();
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].attributes, Cat({Tlv(1027, {0, 0, 0, 0}), Tlv(1038, {0, 0, 0, 0}), Tlv(1035, {})}));
    EXPECT_EQ(m[1].NlriType(), 4);
    // A prefix of length 0 needs no address bytes, so its TLV holds just the length byte.
    EXPECT_EQ(m[1].nlris, Nlri(4, 2, Cat({Node(256, kSystem), Tlv(265, {0})}))) << "one prefix, no 263";
}

EISISNetworkTopologyNode SimulatedNode(uint32_t sidStart)
{
    EISISNetworkTopologyNode node;
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(EIsisRouterId(0xA1A2A3A4, 0xA5A6));
    auto& v4 = data->GetIpv4Routes();
    v4.routesEnabled = true;
    v4.prefix.FromString("20.0.0.0");
    v4.prefix.SetPrefixLength(32);
    v4.routeCount = 2;
    v4.prefixSidEnabled = true;
    v4.sidIndexStart = sidStart;
    v4.metric = 7;
    auto& v6 = data->GetIpv6Routes();
    v6.routesEnabled = true;
    v6.prefix.FromString("2001:db8::");
    v6.prefix.SetPrefixLength(64);
    v6.routeCount = 1;
    node.SetData(data);
    node.SetSrEnabled(true);
    return node;
}

// The answer has to speak for the simulated node: descriptors carry kPeerSystem, although the
// port's router is kSystem.
TEST_F(BgpLsExport, ASimulatedNodeAnswersWithItsRouteBlocks)
{
    Router();
    Make();
    EEventDataSendResponseToNSM request(0x40, 5, "asker", 0, nullptr, {});
    struct Case {
        const char* what;
        uint32_t sidStart;
        bool vFlag;
        bool srv6;
        // One entry for each IPv4 prefix, in order; an empty entry means that the TLV is absent.
        std::vector<Bytes> sids;  // the IPv4 prefixes' Prefix-SID attributes
    };
    // The second SID is always the start plus one. From 0x1FFFFF that is 0x200000: kept whole in a
    // four-byte index, but reduced to 0 in a three-byte label, whose first value is cut to
    // 0x0FFFFF.
    const Case cases[] = {
        {"indexes from 2000", 2000, false, false,
         {Tlv(1158, {0, 0, 0, 0, 0, 0, 0x07, 0xD0}), Tlv(1158, {0, 0, 0, 0, 0, 0, 0x07, 0xD1})}},
        {"an index above 20 bits stays whole", 0x1FFFFF, false, false,
         {Tlv(1158, {0, 0, 0, 0, 0, 0x1F, 0xFF, 0xFF}), Tlv(1158, {0, 0, 0, 0, 0, 0x20, 0, 0})}},
        {"a label is cut to 20 bits", 0x1FFFFF, true, false,
         {Tlv(1158, {0x08, 0, 0, 0, 0x0F, 0xFF, 0xFF}), Tlv(1158, {0x08, 0, 0, 0, 0, 0, 0})}},
        {"SRv6 sends no Prefix-SID", 2000, false, true, {{}, {}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        handler.nsm.messages.clear();
        EISISNetworkTopologyNode node = SimulatedNode(c.sidStart);
        // The node shares its data object, so a change made through this pointer is what the
        // export sees.
        std::static_pointer_cast<EISISL3NetworkTopologyNodeData>(node.GetData())->GetIpv4Routes().vFlag = c.vFlag;
        // SR stays enabled from SimulatedNode(), so the last case has both on, and SRv6 is what
        // removes the Prefix-SIDs.
        node.SetSrv6Enabled(c.srv6);
        db->AnswerNodePrefixRequest(node, request);
        const std::vector<LsMessage> m = Sent();
        ASSERT_EQ(m.size(), 3u);
        EXPECT_EQ(m[0].nlris, Nlri(3, 2, Cat({Node(256, kPeerSystem), Tlv(265, {32, 20, 0, 0, 0})})));
        EXPECT_EQ(m[1].nlris, Nlri(3, 2, Cat({Node(256, kPeerSystem), Tlv(265, {32, 20, 0, 0, 1})})));
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(m[i].attributes, Cat({c.sids[i], Tlv(1152, {0}), Tlv(1155, {0, 0, 0, 7})}));
            // The interface id is the request's 5, not the 77 of the database's own updates.
            EXPECT_EQ(m[i].interfaceId, 5u) << "an answer";
        }
        EXPECT_EQ(m[2].NlriType(), 4);
    }
}

// The same locator is offered twice, first without the sender's multi-topology data and then with
// it, and is exported only the second time.
TEST_F(BgpLsExport, LearnedLocatorsNeedTheLspsTopologies)
{
    Router();
    Make();
    EISISClvSRv6LocatorTlv locators;
    EISISSRv6LocatorData locator;
    // Metric and endpoint behaviour are held in network byte order in these structures, so a test
    // must convert them when it fills them in.
    locator.metric = htonl(20);
    locator.flags = 0x80;
    locator.algorithm = 128;
    locator.locatorSize = 48;
    locator.locator = {0xfc, 0x00, 0, 0, 0, 1};
    EISISSRv6EndSidData end;
    end.flags = 0x40;
    end.endpointBehavior = htons(0x0030);
    const Bytes sid = V6("fc00:0:1::1");
    std::memcpy(end.sid, sid.data(), 16);
    locator.endSids.push_back(end);
    locators.locators.push_back(locator);
    db->ExportLearnedSrv6Locators(locators, kPeerSystem.data(), nullptr);
    EXPECT_TRUE(Sent().empty());
    EISISClvMultiTopology mt;
    mt.AddTopologyId(2);
    db->ExportLearnedSrv6Locators(locators, kPeerSystem.data(), &mt);
    const std::vector<LsMessage> m = Sent();
    // One locator with one End SID gives two messages: the prefix first, then the SID as its own
    // NLRI of type 6.
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0].nlris,
              Nlri(4, 2, Cat({Node(256, kPeerSystem), Tlv(263, {0, 2}), Tlv(265, {48, 0xfc, 0, 0, 0, 0, 1})})));
    // RFC 9514 5.1: flags, algorithm, reserved 0, metric.
    EXPECT_EQ(m[0].attributes, Cat({Tlv(1152, {0x80}), Tlv(1162, {0x80, 128, 0, 0, 0, 0, 0, 20})}));
    // RFC 9514 6: local node, MT-ID, SRv6 SID Information; 7.1: behaviour,
    // flags, algorithm.
    EXPECT_EQ(m[1].nlris, Nlri(6, 2, Cat({Node(256, kPeerSystem), Tlv(263, {0, 2}), Tlv(518, sid)})));
    // Behaviour 0x0030 and flags 0x40 come from the End SID, but the algorithm, 128, comes from
    // the locator that contains it.
    EXPECT_EQ(m[1].attributes, Tlv(1250, {0, 0x30, 0x40, 128}));
}

// tshark as the referee: a live test.
using LiveBgpLsExport = BgpLsExport;

// The alias gives the same fixture a second suite name, so the tests that need tshark can be
// selected or left out by a filter.
TEST_F(LiveBgpLsExport, TsharkReadsEveryExportWithoutComplaint)
{
    EISISRouter& r = Router();
    r.SetSrEnabled(true);
    r.SetSrMplsIpv4(true);
    r.AddSrgbRange(16000, 100);
    r.AddSrAlgorithm(0);
    r.SetHostName("r1");
    r.SetHostNameEnabled(true);
    EISISRouteRange& range = AddRange(r, "10.0.0.0", 24, 2);
    range.prefixSidEnabled = true;
    Make();
    db->ExportRouterNode(r);
    db->ExportRangePrefixes(range, 2, EISISLinkStateDB::kBgpLsAdvertise);
    db->ExportRangePrefixes(range, 2, EISISLinkStateDB::kBgpLsWithdraw);
    EISISLinkStateDB::BgpLsLink link = Link();
    link.metricWidth = 1;
    link.adjSidPresent = true;
    link.adjSidFlags = 0x30;
    link.adjSidValue = 24001;
    link.srlgs = {5};
    link.reverse = true;
    db->ExportLink(link);
    db->WithdrawRouterBgpLs(&r);
    const std::vector<LsMessage> m = Sent();
    // Two from the node, two advertised prefixes, two withdrawn ones, the link in both directions
    // and the node withdrawal: 2 + 2 + 2 + 2 + 1.
    ASSERT_EQ(m.size(), 9u);
    EXPECT_EQ(TsharkProblems(m), "");
}

}  // namespace isis_bgpls_test

namespace isis_bgpls_test {

// The attributes a context holds, encoded in order.
Bytes Encoded(ov_bgp_ls_info_context& context)
{
    Bytes out;
    for (auto& tlv : context.attributes) {
        uint8_t buffer[512];
        uint8_t* cursor = buffer;
        const int n = ov_nsm_bgp_ls_tlv_encode(cursor, sizeof buffer, tlv.get(), nullptr, nullptr, nullptr);
        // A TLV whose encoder returns zero or less adds nothing, so a failed encoding shows up as
        // missing bytes in the comparison.
        if (n > 0) out.insert(out.end(), buffer, buffer + n);
    }
    // Emptied so that a test can pass the same context to its next export and see only what that
    // one adds.
    context.attributes.clear();
    return out;
}

// Three exports of one SID: point-to-point, LAN, and point-to-point without the MSD.
TEST_F(BgpLsExport, EndXSidsByCircuitKindThenTheLinkMsd)
{
    EISISRouter& r = Router();
    Make();
    EISISSRv6AdjSID first;
    // Flags B and P make 0xA0, and extraFlags lands in the byte after the weight.
    first.flagB = true;
    first.flagP = true;
    first.algorithm = 0;
    first.weight = 4;
    first.endpointBehavior = 0x0039;
    first.extraFlags = 1;
    first.sid.FromString("fc00::39");
    // The database keeps a pointer to a local object. It outlives the test body, hence the clear
    // at the end; the checks in between are EXPECTs, so a failure cannot skip it.
    db->pendingSrv6AdjSids.push_back(&first);
    EISISInterface& circuit = port.Interface(1);
    circuit.srv6Enabled = true;
    circuit.linkMsdEnabled = true;
    circuit.msd[1].enabled = true;
    circuit.msd[1].value = 10;
    const Bytes sid = V6("fc00::39");
    ov_bgp_ls_info_context context;
    db->ExportSrv6EndXSids(r, circuit, false, kPeerSystem.data(), context);
    // The type byte is looked up from the published code points by the same index, 1, that the
    // circuit's MSD was set at.
    const Bytes msd = Tlv(267, {EISISSubClvCodePoints::Current().MsdType(1), 10});
    EXPECT_EQ(Encoded(context), Cat({Tlv(1106, Cat({{0, 0x39, 0xA0, 0, 4, 1}, sid})), msd}));
    // On a LAN the TLV is 1107 and the neighbour's system id stands before the SID. The
    // point-to-point form ignores the neighbour argument.
    db->ExportSrv6EndXSids(r, circuit, true, kPeerSystem.data(), context);
    EXPECT_EQ(Encoded(context), Cat({Tlv(1107, Cat({{0, 0x39, 0xA0, 0, 4, 1}, kPeerSystem, sid})), msd}));
    circuit.linkMsdEnabled = false;
    db->ExportSrv6EndXSids(r, circuit, false, kPeerSystem.data(), context);
    EXPECT_EQ(Encoded(context), Tlv(1106, Cat({{0, 0x39, 0xA0, 0, 4, 1}, sid})));
    db->pendingSrv6AdjSids.clear();
}

// Only the admin group and the metric are set. The three bandwidth TLVs between them are still
// sent, as zeros: four bytes each for 1089 and 1090, and eight four-byte values for 1091.
TEST_F(BgpLsExport, TeAttributesInTheirOrder)
{
    EmProto_ETrafficEngineeringData te;
    te.SetAdminGroup(0x0F);
    te.SetTEMetric(20);
    ov_bgp_ls_info_context context;
    EISISLinkStateDB::ExportTeAttributes(te, context);
    EXPECT_EQ(Encoded(context), Cat({Tlv(1088, {0, 0, 0, 0x0F}), Tlv(1089, {0, 0, 0, 0}), Tlv(1090, {0, 0, 0, 0}),
                                     Tlv(1091, Bytes(32, 0)), Tlv(1092, {0, 0, 0, 20})}));
}

}  // namespace isis_bgpls_test
