// Layer-2 ranges in the own LSPs and in simulated nodes' LSPs: MAC
// reachability CLVs of 41 MACs with their 48-bit carry, group address CLVs
// with groups split over CLVs keeping their address, interested-VLAN
// sub-CLVs packed into the capability CLVs and taken out again.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eISISGroupRange.h"
#include "eISISL2TopologyRanges.h"
#include "eISISMacRange.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;
using IsisTest::EncodeHex;

namespace isislayer2ranges {

const std::vector<unsigned char> kOwnId = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
const EIsisRouterId kOwn(0x11223344, 0x5566);
const EIsisPseudonodeId kOwnLsp(kOwn, 0);

EmProto_EIPAddress Ip(const char* text)
{
    EmProto_EIPAddress a;
    a.FromString(text);
    return a;
}

EISISUnicastMacRange MacRange(uint32_t count, const char* start, const char* step, uint32_t vlan)
{
    EISISUnicastMacRange range;
    range.SetEnabled(true);
    range.SetCount(count);
    range.SetStart(EmProto_EMACAddress(start));
    range.SetStep(EmProto_EMACAddress(step));
    range.SetVlanId(vlan);
    return range;
}

// --- MAC reachability ------------------------------------------------------------------------------

TEST(Layer2Ranges, MacReachabilityClvsHold41Macs)
{
    struct Case {
        uint32_t count;
        std::vector<uint32_t> lengths;
    };
    for (const Case& c : {Case{41, {251}}, Case{42, {251, 11}}, Case{83, {251, 251, 11}}}) {
        Layer2Lab lab(EISISServer::kModeTrill);
        lab.router->AddUnicastMacRange(MacRange(c.count, "00:10:00:00:00:01", "00:00:00:00:00:01", 7));
        Harness& db = lab.Make();
        EXPECT_EQ(c.lengths, lab.OwnLengths(147)) << c.count;
        ASSERT_EQ(1u, db.unicastMacRanges.size());
        const L2RangeRecord& record = *db.unicastMacRanges.front();
        EXPECT_EQ(c.count, record.count);
        ASSERT_EQ(c.lengths.size(), record.items.size());
        EXPECT_EQ(41u, record.items.front()->endIndex);
        EXPECT_EQ(c.count, record.items.back()->endIndex);
        // Each item is the one unicast reference of its CLV's handle.
        for (const L2RangeItem* item : record.items) {
            EXPECT_EQ(std::vector<L2RangeItem*>{const_cast<L2RangeItem*>(item)}, item->placement->Refs().unicastMacRefs);
        }
    }
}

TEST(Layer2Ranges, MacStepsCarryOver48Bits)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddUnicastMacRange(MacRange(2, "00:00:00:00:00:FF", "00:00:00:00:00:01", 5));
    Harness& db = lab.Make();
    // First field 0, confidence 255, VLAN 5, the MACs.
    EXPECT_EQ(std::vector<std::string>{"93 11 00 00 FF 00 05 00 00 00 00 00 FF 00 00 00 00 01 00"}, lab.Own(147));
    EXPECT_EQ(1, lab.trace.Count("Adding Unicast MAC Range "));
    // Added again: nothing changes.
    const auto& ranges = lab.router->GetUnicastMacRanges();
    db.AddUnicastMacRange(kOwnLsp, *ranges.GetItem(ranges.Begin()));
    EXPECT_EQ(1u, lab.Own(147).size());
    EXPECT_EQ(1u, db.unicastMacRanges.size());
    // A simulated node's CLVs are not recorded.
    const EIsisPseudonodeId node(EIsisRouterId(0x70000000, 0), 0);
    db.AddMacReachabilityClvs(node, MacRange(1, "00:00:00:00:00:10", "00:00:00:00:00:01", 6));
    ASSERT_EQ(2u, lab.Own(147).size());
    EXPECT_EQ("93 0B 00 00 FF 00 06 00 00 00 00 00 10", lab.Own(147)[1]);
    EXPECT_EQ(1u, db.unicastMacRanges.size());
}

TEST(Layer2Ranges, ADisabledMacRangeAddsNothing)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    EISISUnicastMacRange off = MacRange(3, "00:00:00:00:00:01", "00:00:00:00:00:01", 1);
    off.SetEnabled(false);
    lab.router->AddUnicastMacRange(off);
    Harness& db = lab.Make();
    EXPECT_TRUE(lab.Own(147).empty());
    EXPECT_TRUE(db.unicastMacRanges.empty());
    EXPECT_EQ(0, lab.trace.Count("Adding Unicast MAC Range "));
}

// --- group addresses -----------------------------------------------------------------------------

EISISMulticastMacRange MacGroups(uint32_t groups, uint32_t sources)
{
    EISISMulticastMacRange range;
    range.SetEnabled(true);
    range.SetVlanId(10);
    range.SetGroupCount(groups);
    range.SetSourceCount(sources);
    range.SetSourceMode(EISISMulticastMacRange::kSteppedSources);
    range.SetGroupStart(EmProto_EMACAddress("01:00:5E:00:00:01"));
    range.SetGroupStep(EmProto_EMACAddress("00:00:00:00:00:02"));
    range.SetSourceStart(EmProto_EMACAddress("00:AA:00:00:00:01"));
    range.SetSourceStep(EmProto_EMACAddress("00:00:00:00:00:01"));
    range.SetGroupSourceStep(EmProto_EMACAddress("00:00:00:00:01:00"));
    return range;
}

TEST(Layer2Ranges, OneMacGroupWithoutSources)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddMulticastMacRange(MacGroups(1, 0));
    lab.Make();
    // Sub-CLV 1: topology 0, VLAN 10, one record of no source.
    EXPECT_EQ(std::vector<std::string>{"8E 0E 01 0C 00 00 00 0A 01 00 01 00 5E 00 00 01"}, lab.Own(142));
    EXPECT_EQ(1, lab.trace.Count("Adding MAC Group Range "));
}

TEST(Layer2Ranges, FortySourcesSplitTheGroupKeepingItsAddress)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddMulticastMacRange(MacGroups(2, 40));
    Harness& db = lab.Make();
    const std::vector<std::string> clvs = lab.Own(142);
    // 39 sources fit beside the fixed bytes and the margin (7 + 7 + 234 +
    // 2); the 40th goes on in the next CLV with the same group address;
    // the second group's first source is the start + the per-group step,
    // 37 of its sources beside them.
    ASSERT_EQ(3u, clvs.size());
    EXPECT_EQ(
        "8E F8 01 F6 00 00 00 0A 01 27 01 00 5E 00 00 01 00 AA 00 00 00 01",
        clvs[0].substr(0, std::string("8E F8 01 F6 00 00 00 0A 01 27 01 00 5E 00 00 01 00 AA 00 00 00 01").size()));
    EXPECT_EQ("00 AA 00 00 00 27", clvs[0].substr(clvs[0].size() - 17));
    const std::string second =
        "8E F9 01 F7 00 00 00 0A 02 01 01 00 5E 00 00 01 00 AA 00 00 00 28 25 01 00 5E 00 00 03 "
        "00 AA 00 00 01 01";
    EXPECT_EQ(second, clvs[1].substr(0, second.size()));
    EXPECT_EQ("8E 20 01 1E 00 00 00 0A 01 03 01 00 5E 00 00 03 00 AA 00 00 01 26 00 AA 00 00 01 27 00 AA 00 00 01 28",
              clvs[2]);
    ASSERT_EQ(1u, db.multicastMacRanges.size());
    const L2RangeRecord& record = *db.multicastMacRanges.front();
    ASSERT_EQ(3u, record.items.size());
    EXPECT_EQ(0u, record.items[0]->endIndex);
    EXPECT_EQ(39u, record.items[0]->endSource);
    EXPECT_EQ(39u, record.items[1]->firstSource);
    EXPECT_EQ(37u, record.items[1]->endSource);
    EXPECT_EQ(2u, record.items.back()->endIndex);
}

TEST(Layer2Ranges, IpGroupsWithTheirSources)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    EISISGroupRange v4(false);
    v4.SetEnabled(true);
    v4.SetVlanId(3);
    v4.SetGroupCount(2);
    v4.SetSourceCount(1);
    v4.SetSourceMode(EISISGroupRange::kSteppedSources);
    v4.SetGroupStart(Ip("225.0.0.1"));
    v4.SetGroupStep(Ip("0.0.0.2"));
    v4.SetSourceStart(Ip("10.0.0.1"));
    v4.SetSourceGroupStep(Ip("0.0.1.0"));
    lab.router->AddFirstGroupRange(v4);
    EISISGroupRange v6(true);
    v6.SetEnabled(true);
    v6.SetGroupCount(1);
    v6.SetSourceCount(2);
    v6.SetGroupStart(Ip("ff0e::1"));
    v6.SetSourceStart(Ip("2001:db8::1"));
    v6.SetSourceStep(Ip("::1"));
    lab.router->AddSecondGroupRange(v6);
    lab.Make();
    const std::vector<std::string> clvs = lab.Own(142);
    ASSERT_EQ(2u, clvs.size());
    EXPECT_EQ("8E 19 02 17 00 00 00 03 02 01 E1 00 00 01 0A 00 00 01 01 E1 00 00 03 0A 00 01 01", clvs[0]);
    // IPv6: a record of 17 + 16 a source.
    EXPECT_EQ(
        "8E 38 03 36 00 00 00 01 01 02 FF 0E 00 00 00 00 00 00 00 00 00 00 00 00 00 01 "
        "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01 20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 02",
        clvs[1]);
    EXPECT_EQ(1, lab.trace.Count("Adding IPv4 Group Range "));
    EXPECT_EQ(1, lab.trace.Count("Adding IPv6 Group Range "));
}

TEST(Layer2Ranges, SimulatedNodesGroupsGoToMgroupPdusOutsideTrill)
{
    for (uint8_t mode : {EISISServer::kModeDce, EISISServer::kModeTrill}) {
        Layer2Lab lab(mode);
        Harness& db = lab.Make();
        const EIsisPseudonodeId node(EIsisRouterId(0x70000000, 0), 0);
        db.AddMacGroupAddressClvs(node, MacGroups(1, 1));
        const bool mgroup = mode != EISISServer::kModeTrill;
        EXPECT_EQ(1u, lab.Own(142, mgroup).size()) << int(mode);
        EXPECT_EQ(0u, lab.Own(142, !mgroup).size()) << int(mode);
    }
}

// --- interested VLANs ------------------------------------------------------------------------------

EISISL2InterestedVLANRanges Vlans(uint32_t start, uint32_t count, uint32_t step, uint32_t bridges = 0)
{
    EISISL2InterestedVLANRanges range;
    range.SetEnabled(true);
    range.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM4, true);
    range.GetVlanRange().SetStartVlan(start);
    range.GetVlanRange().SetVlanCount(count);
    range.GetVlanRange().SetVlanStep(step);
    range.GetVlanRange().SetRootBridgeCount(bridges);
    range.GetVlanRange().SetRootBridgeStart(EmProto_EMACAddress("00:00:00:00:00:FF"));
    return range;
}

EISISL2TopologyRanges TrillTopology(std::initializer_list<EISISL2InterestedVLANRanges> vlans)
{
    EISISL2TopologyRanges range(0);
    range.SetNicknamesFromList({EISISNicknameList(0x0A0B, 200, 300)});
    range.SetTreeCount(2);
    for (const EISISL2InterestedVLANRanges& v : vlans) range.AddInterestedVlanRange(v);
    return range;
}

// The capability CLV of the nicknames: version, nickname, trees.
constexpr const char* kNicknameClv = "F2 17 0A 01 02 03 00 0D 01 00 06 05 C8 01 2C 0A 0B 07 06 00 02 00 02 00 02";

TEST(Layer2Ranges, ContiguousVlansStopAt4095InTheNicknameClv)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddL2TopologyRange(TrillTopology({Vlans(4000, 200, 1)}));
    Harness& db = lab.Make();
    // One sub-CLV for 4000 to 4095 with M4, in the nickname CLV.
    EXPECT_EQ(std::string("F2 23") + std::string(kNicknameClv).substr(5) + " 0A 0A 00 01 8F A0 0F FF 00 00 00 00",
              db.l2TopologyRanges->capabilityPlacements.front()->Clv().GetType() == 242
                  ? EncodeHex(db.l2TopologyRanges->capabilityPlacements.front()->Clv())
                  : "");
    EXPECT_EQ(1, lab.trace.Count("Adding Interested VLAN Range "));
}

TEST(Layer2Ranges, SteppedVlansStopAtTheFirstBeyond4095)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    lab.router->AddL2TopologyRange(TrillTopology({Vlans(4080, 5, 10)}));
    Harness& db = lab.Make();
    const auto& clv =
        dynamic_cast<const EISISClvRouterCapability&>(db.l2TopologyRanges->capabilityPlacements.front()->Clv());
    ASSERT_EQ(2u, clv.interestedVlans.size());
    EXPECT_EQ(4080, clv.interestedVlans[0].GetVlanStart());
    EXPECT_EQ(4090, clv.interestedVlans[1].GetVlanEnd());
    EXPECT_EQ(1, lab.trace.Count("Can not add more interested vlans as the vlan would be greater than 4095\n"));
    const InterestedVlanRangeRecord& record = *db.l2TopologyRanges->interestedVlanRecords.front();
    ASSERT_EQ(2u, record.lspPieces.size());
    EXPECT_EQ(0u, record.lspPieces[0]->vlanIndex);
    EXPECT_EQ(1u, record.lspPieces[1]->vlanIndex);
}

TEST(Layer2Ranges, LargeVlanRangesTakeACapabilityClvEachAndLeaveWithIt)
{
    Layer2Lab lab(EISISServer::kModeTrill);
    // Five ranges of 39 root bridges (a sub-CLV of 244 + 2): one CLV each;
    // a small one joins the nickname CLV; 40 bridges fit no CLV.
    EISISL2TopologyRanges topology =
        TrillTopology({Vlans(1, 1, 1, 39), Vlans(2, 1, 1, 39), Vlans(3, 1, 1, 39), Vlans(4, 1, 1, 39),
                       Vlans(5, 1, 1, 39), Vlans(6, 1, 1, 0), Vlans(7, 1, 1, 40)});
    lab.router->AddL2TopologyRange(topology);
    Harness& db = lab.Make();
    TRILLState& state = *db.l2TopologyRanges;
    ASSERT_EQ(6u, state.capabilityPlacements.size());
    std::vector<uint32_t> lengths;
    for (EIsisClvHandle* h : state.capabilityPlacements) lengths.push_back(h->Clv().GetLength());
    EXPECT_EQ((std::vector<uint32_t>{23 + 12, 251, 251, 251, 251, 251}), lengths);
    EXPECT_EQ(1, lab.trace.Count("because it will not fit in any CLV\n"));
    EXPECT_EQ(6u, state.interestedVlanRecords.size());
    // The bridges count up from the first: 00:00:00:00:00:FF, then 01:00.
    const auto& big =
        dynamic_cast<const EISISClvRouterCapability&>((*std::next(state.capabilityPlacements.begin()))->Clv());
    EXPECT_EQ(EmProto_EMACAddress("00:00:00:00:01:00"), big.interestedVlans[0].GetRootBridges()[1]);

    // Removing a large one withdraws its CLV; the small one rewrites the
    // nickname CLV without it.
    const size_t before = lab.Own(242).size();
    const auto& configured = lab.router->GetL2TopologyRanges();
    const EISISL2TopologyRanges& own = *configured.GetItem(configured.Begin());
    const auto& vlanRanges = own.GetInterestedVlanRanges();
    std::vector<EmProto_EComponentId> ids;
    for (auto it = vlanRanges.Begin(); it != vlanRanges.End(); ++it) {
        EmProto_EComponentId id;
        vlanRanges.GetItem(it)->GetIDPath(id);
        ids.push_back(id);
    }
    db.RemoveInterestedVlanRange(ids[0], own);
    EXPECT_EQ(before - 1, lab.Own(242).size());
    EXPECT_EQ(1, lab.trace.Count("Removing Interested VLAN Range " + ids[0].ToString() + "\n"));
    db.RemoveInterestedVlanRange(ids[5], own);
    EXPECT_EQ(before - 1, lab.Own(242).size());
    EXPECT_EQ(kNicknameClv, EncodeHex(state.capabilityPlacements.front()->Clv()));
    EXPECT_TRUE(state.capabilityPlacements.front()->Refs().interestedVlanRefs.empty());
    EXPECT_EQ(4u, state.interestedVlanRecords.size());
    db.RemoveInterestedVlanRange(ids[5], own);
    EXPECT_EQ(1, lab.trace.Count("Attempted to remove an Interested VLAN Range that wasn't there" + ids[5].ToString()));
}

// DCE topology 4 (nickname 9) with VLANs 100, 102, 104 for the LSP and the
// MGROUP PDU.
EISISL2TopologyRanges DceTopologyWithVlans()
{
    EISISL2TopologyRanges topology(4);
    topology.SetEnabled(true);
    topology.SetNicknamesFromList({EISISNicknameList(9, 200, 10)});
    EISISL2InterestedVLANRanges both = Vlans(100, 3, 2);
    both.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitFirstSet, true);
    both.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitSecondSet, true);
    topology.AddInterestedVlanRange(both);
    return topology;
}

TEST(Layer2Ranges, DceVlansGoToTheLspAndTheMgroupPduAsAsked)
{
    Layer2Lab lab(EISISServer::kModeDce);
    lab.router->AddL2TopologyRange(DceTopologyWithVlans());
    Harness& db = lab.Make();
    DCETopologyState& r = *db.perVlanRecords[4];
    const InterestedVlanRangeRecord& record = *r.interestedVlanRecords.front();
    EXPECT_EQ(3u, record.lspPieces.size());
    EXPECT_EQ(3u, record.mgroupPieces.size());
    ASSERT_EQ(1u, r.mgroupMtCapabilityPlacements.size());
    // VLANs 100, 102, 104 each alone, in an MT-capability CLV of topology 4
    // in the MGROUP PDU.
    EXPECT_EQ(
        "90 26 00 04 0A 0A 00 01 80 64 00 64 00 00 00 00 0A 0A 00 01 80 66 00 66 00 00 00 00 0A 0A 00 01 80 68 "
        "00 68 00 00 00 00",
        EncodeHex(r.mgroupMtCapabilityPlacements.front()->Clv()));
    EXPECT_EQ(1u, lab.Own(144, true).size());
    // Removed: the MGROUP CLV goes, the LSP's nickname CLV stays.
    EmProto_EComponentId id;
    const auto& configured = lab.router->GetL2TopologyRanges();
    const EISISL2TopologyRanges& own = *configured.GetItem(configured.Begin());
    own.GetInterestedVlanRanges().GetItem(own.GetInterestedVlanRanges().Begin())->GetIDPath(id);
    db.RemoveInterestedVlanRange(id, own);
    EXPECT_TRUE(lab.Own(144, true).empty());
    EXPECT_EQ(1u, r.lspMtCapabilityPlacements.size());
    EXPECT_TRUE(r.interestedVlanRecords.empty());
}

// --- the own MGROUP PDU of DCE across rebuilds ---------------------------------------------------

// Whichever path rebuilds the own LSPs (a configuration event, an SRv6 or
// flexible-algorithm item dropped), the MGROUP PDU holds its configured
// CLVs once and the records of its group ranges and interested VLANs still
// name them, so that removing a range takes its CLVs out.
TEST(Layer2Ranges, EveryRebuildKeepsTheDceMgroupPduAndItsRecordsTogether)
{
    struct Case {
        const char* name;
        std::function<void(Harness&, EISISRouter&)> rebuild;
    };
    const std::vector<Case> cases = {
        {"none", [](Harness&, EISISRouter&) {}},
        {"own LSPs", [](Harness& db, EISISRouter& router) { db.RebuildOwnLsps(&router); }},
        {"SRv6 item dropped",
         [](Harness& db, EISISRouter&) { db.DropSrv6OrFlexAlgoItem(EmProto_EComponentId("0.1.1.40.1")); }},
        {"twice", [](Harness& db, EISISRouter& router) {
             db.RebuildOwnLsps(&router);
             db.DropSrv6OrFlexAlgoItem(EmProto_EComponentId("0.1.1.40.1"));
         }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Layer2Lab lab(EISISServer::kModeDce);
        lab.router->AddL2TopologyRange(DceTopologyWithVlans());
        lab.router->AddMulticastMacRange(MacGroups(2, 1));
        Harness& db = lab.Make();
        const std::vector<std::string> groups = lab.Own(142, true);
        const std::vector<std::string> capabilities = lab.Own(144, true);
        ASSERT_EQ(1u, groups.size());
        ASSERT_EQ(1u, capabilities.size());
        ASSERT_EQ(1u, lab.Own(129, true).size());
        ASSERT_EQ(1u, db.multicastMacRanges.size());
        const EmProto_EComponentId macId = db.multicastMacRanges.front()->componentId;

        c.rebuild(db, *lab.router);
        EXPECT_EQ(groups, lab.Own(142, true));
        EXPECT_EQ(capabilities, lab.Own(144, true));
        EXPECT_EQ(1u, lab.Own(129, true).size()) << "the protocols CLV once";
        EXPECT_EQ(1, db.mgroupPduCount);

        // Removed, the ranges take their CLVs with them.
        db.RemoveMulticastMacRange(macId.AsVector());
        EXPECT_TRUE(lab.Own(142, true).empty());
        EXPECT_TRUE(db.multicastMacRanges.empty());
        const auto& topologies = lab.router->GetL2TopologyRanges();
        const EISISL2TopologyRanges& own = *topologies.GetItem(topologies.Begin());
        EmProto_EComponentId vlanId;
        own.GetInterestedVlanRanges().GetItem(own.GetInterestedVlanRanges().Begin())->GetIDPath(vlanId);
        db.RemoveInterestedVlanRange(vlanId, own);
        EXPECT_TRUE(lab.Own(144, true).empty());
        EXPECT_EQ(1u, lab.Own(129, true).size());
    }
}

}  // namespace isislayer2ranges
