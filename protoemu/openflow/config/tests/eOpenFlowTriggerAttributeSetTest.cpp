// The set of one trigger attribute per kind: a new set, its selection
// mask, the summary of the session items' flags, reset and copies.
#include <gtest/gtest.h>

#include "eOpenFlowTriggerAttributeSet.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;

TEST(OpenFlowTriggerAttributeSet, ANewSetHoldsTheDefaults)
{
    const TriggerAttributeSet set;
    EXPECT_EQ(set.selectionMask, 0u);
    EXPECT_FALSE(set.HasSelection());
    EXPECT_TRUE(set.sessionLists.empty());
    EXPECT_EQ(ArchiveText(set.flowStat), ArchiveText(EFlowStatTriggerAttribute()));
    EXPECT_EQ(ArchiveText(set.tableFeatures), ArchiveText(ETableFeatureStatsTriggerAttribute()));
    EXPECT_EQ(ArchiveText(set.topology), ArchiveText(EOpenFlowTopologyLearnedParam()));
    EXPECT_EQ(ArchiveText(set.asyncConfig), ArchiveText(EAsyncConfStatsTriggerAttribute()));
}

TEST(OpenFlowTriggerAttributeSet, SelectionMaskLeavesBitTenAndTheTopBitsOut)
{
    TriggerAttributeSet set;
    for (const auto& [mask, selected] :
         {std::pair<uint32_t, bool>{0x400, false}, {0x401, true}, {0x400000, true}, {0x800000, false},
          {0xFF800400, false}, {0x200, true}, {0x800, true}}) {
        set.selectionMask = mask;
        EXPECT_EQ(set.HasSelection(), selected) << std::hex << mask;
    }
}

TEST(OpenFlowTriggerAttributeSet, ItemFlagSummary)
{
    TriggerAttributeSet::SessionLists lists;
    lists[EmProto_EComponentId("101.1.102.1")] = {SessionTriggerItem(1, 0, 0, 0, 0), SessionTriggerItem(2, 0, 0, 3, 0)};
    lists[EmProto_EComponentId("101.1.102.2")] = {SessionTriggerItem(3, 0, 0, 4, 0)};
    EXPECT_EQ(TriggerAttributeSet::ItemFlagSummary(lists), 6u);
    lists[EmProto_EComponentId("101.2.102.1")] = {SessionTriggerItem(4, 0, 0, 2, 0), SessionTriggerItem(5, 0, 0, 1, 0)};
    EXPECT_EQ(TriggerAttributeSet::ItemFlagSummary(lists), 7u);
    EXPECT_EQ(TriggerAttributeSet::ItemFlagSummary({}), 0u);
}

TEST(OpenFlowTriggerAttributeSet, CopiesAndReset)
{
    TriggerAttributeSet set;
    set.selectionMask = 3;
    set.vendorStat.SetTimeout(900);
    set.vendorStat.SetVendorId(5);
    set.portStat.SetPortKind10(5);
    set.tableFeatures.SetTableName("t");
    set.asyncConfig.SetPacketInReason(0, 0, false);
    set.topology.timeout = 44;
    set.packetOut.AddAction();
    TriggerAttributeSet::SessionLists lists;
    lists[EmProto_EComponentId("101.1")] = {SessionTriggerItem(1, 2, 3, 4, 5)};
    set.SetSessionLists(lists);

    set = set;
    EXPECT_EQ(set.vendorStat.timeout, 900u);
    EXPECT_EQ(set.sessionLists.size(), 1u);

    const TriggerAttributeSet copy(set);
    EXPECT_EQ(copy.selectionMask, 3u);
    EXPECT_EQ(copy.vendorStat.timeout, 900u);
    EXPECT_EQ(copy.vendorStat.vendorId, 5u);
    EXPECT_EQ(copy.portStat.portNo10, 0xFFFC);
    EXPECT_EQ(ArchiveText(copy.tableFeatures), ArchiveText(set.tableFeatures));
    EXPECT_EQ(copy.asyncConfig.packetInMask[0], 6u);
    EXPECT_EQ(copy.topology.timeout, 44u);
    EXPECT_EQ(copy.packetOut.actions.GetCount(), 1u);
    EXPECT_EQ(copy.sessionLists.begin()->second.front().portNo, 5u);

    set.Reset();
    EXPECT_EQ(set.selectionMask, 0u);
    EXPECT_EQ(set.vendorStat.timeout, 5000u);
    EXPECT_EQ(set.packetOut.actions.GetCount(), 0u);
    EXPECT_TRUE(set.sessionLists.empty());
    EXPECT_EQ(ArchiveText(set.asyncConfig), ArchiveText(EAsyncConfStatsTriggerAttribute()));
    EXPECT_EQ(copy.vendorStat.timeout, 900u);
}
