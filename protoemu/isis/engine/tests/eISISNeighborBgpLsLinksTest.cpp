// The router's own adjacencies as BGP-LS links (RFC 7752 3.2.2): each
// neighbour record of a rebuilt neighbour CLV goes to NSM as one Link NLRI
// with our node, the neighbour's, the circuit's addresses, its TE
// attributes and its metric; nothing while the export is off or held.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "eClock.h"
#include "isisBgpLsTestSupport.h"

namespace isisneighborbgplslinks_test {

using namespace isisbgpls_test;
using namespace isisengine_test;

// The router under test has this system ID; the same bytes open the local node descriptor that
// LinkNlri() expects.
const std::vector<unsigned char> kSystem = {0x19, 0x21, 0x68, 0x00, 0x80, 0x01};
const Bytes kPeerBytes = {0x0C, 0x00, 0x00, 0x00, 0x00, 0x01};
// kPeer must stay equal to kPeerBytes: the high part 0x0C000000 gives the first four bytes and the
// low part 1 the last two.
const EIsisPseudonodeId kPeer(EIsisRouterId(0x0C000000, 1), 0);

struct NeighborLinks : testing::Test {
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISStateMachine* engine = nullptr;
    CircuitNeighborRecord record;

    // A point-to-point level-2 circuit with 10.1.0.1, its neighbour behind
    // ...:01 at 10.1.0.2.
    void Make(bool wide, bool te)
    {
        EISISRouter& r = lab.port.AddRouter(kSystem);
        r.SetWideMetric(wide);
        r.SetTEEnabled(te);
        lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        engine = &lab.Make(2);
        EmProto_EIPv4AddressItem v4;
        EmProto_EIPAddress mine;
        mine.FromString("10.1.0.1");
        v4.SetAddress(mine);
        v4.SetEnabled(true);
        engine->interfaceItem.SetIPv4Item(v4);
        auto* n = new EISISNeighbor(engine);
        n->SetNeighbor(kPeer.GetSystemId(), EIsisRouterId(0x02000000, 1), 30, 0);
        // The neighbour joins the engine before its address is set, because
        // SetNeighbourIPv4Address finds it by the ID 0x02000000:1.
        engine->AddNeighbour(n);
        EmProto_EIPAddress theirs;
        theirs.FromString("10.1.0.2");
        engine->SetNeighbourIPv4Address(EIsisRouterId(0x02000000, 1), theirs);
        engine->interfaceConfig.GetTEData().SetAdminGroup(0x0F);
        engine->interfaceConfig.GetTEData().SetTEMetric(20);
        record.neighborId = kPeer;
        EIsisCircuits::NameCircuit(record, *engine);
        lab.lsdb->bgpLsExport.bgpLsExportEnabled = true;
        lab.lsdb->bgpLsExport.bgpLsRequestId = 77;
        lab.lsdb->bgpLsExport.bgpLsRequestName = "bgp-1";
        lab.lsdb->bgpLsExport.bgpLsUpdateKind = 0x80;
        // Discards whatever the setup sent to NSM, so that Announce() returns only the messages of
        // its own call.
        TakeBgpLs(lab.handler.nsm);
    }
    std::vector<LsMessage> Announce()
    {
        lab.lsdb->AnnounceNeighborLinks({&record});
        return TakeBgpLs(lab.handler.nsm);
    }
    static Bytes LinkNlri()
    {
        const Bytes own(kSystem.begin(), kSystem.end());
        // The descriptors stand in ascending TLV order: local node 256, remote node 257, interface
        // address 259, neighbour address 260.
        return Nlri(2, 2, Cat({Node(256, own), Node(257, kPeerBytes), Tlv(259, V4("10.1.0.1")),
                               Tlv(260, V4("10.1.0.2"))}));
    }
};

TEST_F(NeighborLinks, APointToPointAdjacencyWithTeIsOneLinkWithWideMetric)
{
    Make(true, true);
    ASSERT_TRUE(engine->teEnabled);
    const uint32_t metric = engine->GetCircuitMetric();
    const std::vector<LsMessage> m = Announce();
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].operation, 1);
    EXPECT_EQ(m[0].nlris, LinkNlri());
    // Five TE attributes come before the metric: group 0x0F, two zero bandwidths, eight zero
    // unreserved bandwidths of four bytes (32), and TE metric 20. The wide metric takes three
    // bytes, so 10 would read 00 00 0A.
    EXPECT_EQ(m[0].attributes,
              Cat({Tlv(1088, {0, 0, 0, 0x0F}), Tlv(1089, {0, 0, 0, 0}), Tlv(1090, {0, 0, 0, 0}),
                   Tlv(1091, Bytes(32, 0)), Tlv(1092, {0, 0, 0, 20}),
                   Tlv(1095, {static_cast<uint8_t>(metric >> 16), static_cast<uint8_t>(metric >> 8),
                              static_cast<uint8_t>(metric)})}));
}

TEST_F(NeighborLinks, WithoutTeOnlyTheNarrowMetric)
{
    Make(false, false);
    const uint32_t metric = engine->GetCircuitMetric();
    const std::vector<LsMessage> m = Announce();
    ASSERT_EQ(m.size(), 1u);
    // The link keeps its addresses without TE, since they describe the link itself; just the
    // attributes shrink, and the narrow metric is a single byte.
    EXPECT_EQ(m[0].nlris, LinkNlri());
    EXPECT_EQ(m[0].attributes, Tlv(1095, {static_cast<uint8_t>(metric)}));
}

TEST_F(NeighborLinks, NothingWhileTheExportIsHeldOrOff)
{
    Make(true, true);
    lab.handler.nsm.SetBgpLsHold(true);
    EXPECT_TRUE(Announce().empty());
    // The hold is lifted before the export is switched off, so the second empty result can come
    // from the flag alone. The final announcement shows that the same record does go out once
    // neither applies.
    lab.handler.nsm.SetBgpLsHold(false);
    lab.lsdb->bgpLsExport.bgpLsExportEnabled = false;
    EXPECT_TRUE(Announce().empty());
    lab.lsdb->bgpLsExport.bgpLsExportEnabled = true;
    EXPECT_EQ(Announce().size(), 1u);
}

}  // namespace isisneighborbgplslinks_test
