// The own MGROUP PDU of DCE across rebuilds of the own LSPs: whichever path
// rebuilds (a configuration event, an SRv6 or flexible-algorithm item
// dropped), the PDU holds its configured CLVs once and the records of its
// group ranges and interested VLANs still name them, so that removing a
// range takes its CLVs out.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eISISGroupRange.h"
#include "eISISL2TopologyRanges.h"
#include "isisLayer2TestSupport.h"

using namespace isisengine_test;

namespace isislayer2rebuild {

// Two groups in VLAN 10 with one source each. The second group address is the start plus a step of
// 2, so 01:00:5E:00:00:03. The set is small enough for the test to count on exactly one CLV 142.
EISISMulticastMacRange RebuildMacGroups()
{
    EISISMulticastMacRange range;
    range.SetEnabled(true);
    range.SetVlanId(10);
    range.SetGroupCount(2);
    range.SetSourceCount(1);
    range.SetSourceMode(EISISMulticastMacRange::kSteppedSources);
    range.SetGroupStart(EmProto_EMACAddress("01:00:5E:00:00:01"));
    range.SetGroupStep(EmProto_EMACAddress("00:00:00:00:00:02"));
    range.SetSourceStart(EmProto_EMACAddress("00:AA:00:00:00:01"));
    range.SetSourceStep(EmProto_EMACAddress("00:00:00:00:00:01"));
    range.SetGroupSourceStep(EmProto_EMACAddress("00:00:00:00:01:00"));
    return range;
}

// One interested-VLAN range on topology 4: start 100, count 3 and step 2 give VLANs 100, 102 and
// 104. The test expects a single CLV 144 from it.
EISISL2TopologyRanges RebuildTopology()
{
    EISISL2TopologyRanges topology(4);
    topology.SetEnabled(true);
    topology.SetNicknamesFromList({EISISNicknameList(9, 200, 10)});
    EISISL2InterestedVLANRanges vlans;
    vlans.SetEnabled(true);
    vlans.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitM4, true);
    vlans.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitFirstSet, true);
    vlans.SetBooleanParamsBit(EISISL2InterestedVLANRanges::kBitSecondSet, true);
    vlans.GetVlanRange().SetStartVlan(100);
    vlans.GetVlanRange().SetVlanCount(3);
    vlans.GetVlanRange().SetVlanStep(2);
    topology.AddInterestedVlanRange(vlans);
    return topology;
}

TEST(Layer2Rebuild, EveryRebuildKeepsTheDceMgroupPduAndItsRecordsTogether)
{
    struct Case {
        const char* name;
        std::function<void(Harness&, EISISRouter&)> rebuild;
    };
    // "none" is the baseline: removal has to work without a rebuild too. "twice" runs both paths
    // in turn, so the second starts from what the first left behind.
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
        // Each case gets a lab of its own, because the removals at its end change the database.
        Layer2Lab lab(EISISServer::kModeDce);
        lab.router->AddL2TopologyRange(RebuildTopology());
        lab.router->AddMulticastMacRange(RebuildMacGroups());
        Harness& db = lab.Make();
        // The CLVs are kept as text from before the rebuild, so one that is lost, doubled or
        // altered fails the comparison afterwards.
        const std::vector<std::string> groups = lab.Own(142, true);
        const std::vector<std::string> capabilities = lab.Own(144, true);
        // Without these counts, two empty lists would compare equal below and the case would prove
        // nothing.
        ASSERT_EQ(1u, groups.size());
        ASSERT_EQ(1u, capabilities.size());
        ASSERT_EQ(1u, lab.Own(129, true).size());
        ASSERT_EQ(1u, db.multicastMacRanges.size());
        // Taken before the rebuild and used after it: the removal only works if the record still
        // answers to the same id.
        const EmProto_EComponentId macId = db.multicastMacRanges.front()->componentId;

        c.rebuild(db, *lab.router);
        EXPECT_EQ(groups, lab.Own(142, true));
        EXPECT_EQ(capabilities, lab.Own(144, true));
        EXPECT_EQ(1u, lab.Own(129, true).size()) << "the protocols CLV once";
        EXPECT_EQ(1, db.mgroupPduCount);

        // Removed, the ranges take their CLVs with them.
        db.RemoveMulticastMacRange(macId.AsVector());
        // A copy of the CLV that a rebuild had added without its record naming it would still be
        // here after the removal.
        EXPECT_TRUE(lab.Own(142, true).empty());
        EXPECT_TRUE(db.multicastMacRanges.empty());
        const auto& topologies = lab.router->GetL2TopologyRanges();
        const EISISL2TopologyRanges& own = *topologies.GetItem(topologies.Begin());
        EmProto_EComponentId vlanId;
        own.GetInterestedVlanRanges().GetItem(own.GetInterestedVlanRanges().Begin())->GetIDPath(vlanId);
        // The VLAN range is named by its full id path together with the topology range that holds
        // it, so both are read back from the router's own list.
        db.RemoveInterestedVlanRange(vlanId, own);
        EXPECT_TRUE(lab.Own(144, true).empty());
        // The protocols CLV belongs to no range, so it has to outlive both removals.
        EXPECT_EQ(1u, lab.Own(129, true).size());
    }
}

}  // namespace isislayer2rebuild
