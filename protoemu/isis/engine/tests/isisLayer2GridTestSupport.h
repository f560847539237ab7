// The SPBM network range the layer-2 grid tests build their nodes from.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "eArchive.h"
#include "eIsisLspId.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "testArchiveUtil.h"

namespace isislayer2grid_test {

const EIsisRouterId kFirstNode(0x30000000, 0);

// Field `id` of a configuration item edited with an archive text.
template <class T>
void EditField(T& item, uint32_t id, const std::string& value)
{
    const EmProto_eHal::FieldPath path{id};
    EmProto_EArchive ar = TestReader(value);
    ASSERT_TRUE(item.ProcessEdit(path.begin(), path.end(), ar)) << id;
}

// An SPBM range of the router: rows x columns entered at (er, ec), one node
// topology range (topology 5, link metric 100 + 5 per node, SPSourceID
// 0x100 + 2 per node, ECT index 1) with one advertised base VID 10 whose
// I-SID range (T set) steps from 5000 by 1000 per node.
inline EISISSPBMNetworkRange& AddSpbmRange(EISISRouter& router, uint32_t rows, uint32_t columns, uint32_t er,
                                           uint32_t ec, bool withTopology = true)
{
    EISISSPBMNetworkRange range;
    range.SetEnabled(true);
    range.SetRows(rows);
    range.SetColumns(columns);
    range.SetConnectedRow(er);
    range.SetConnectedColumn(ec);
    range.SetStartSystemId(kFirstNode);
    range.SetMetric(10);
    const uint32_t id = router.AddSPBMNetworkRange(range);
    auto* added = router.GetSPBMNetworkRanges().GetByID(id);
    if (!withTopology) return *added;
    EISISSPBMNodeTopologyRange topology;
    topology.SetEnabled(true);
    topology.SetLinkMetricStart(100);
    topology.SetLinkMetricStep(5);
    topology.SetSpSourceIdStart(0x100);
    topology.SetSpSourceIdStep(2);
    topology.SetPortIdentifier(7);
    topology.SetBridgePriority(4321);
    topology.SetNumberOfPorts(3);
    auto* t = added->GetNodeTopologyRanges().GetByID(added->AddNodeTopologyRange(topology));
    // Edits keep a node topology at 0; an archived one may name another.
    EmProto_EArchive out = TestWriter();
    t->SerializeOut(out);
    std::string text = out.ToText();
    // The topology id stands just before the bridge priority.
    const size_t at = text.find("0 4321 3 7 ");
    EXPECT_NE(std::string::npos, at) << text;
    if (at != std::string::npos) text[at] = '5';
    EmProto_EArchive in = TestReader(text);
    t->SerializeIn(in);
    EISISSPBMNodeBaseVIDRange base;
    base.SetEnabled(true);
    base.SetBaseVid(10);
    base.SetEctAlgorithmIndex(1);
    auto* b = t->GetNodeBaseVidRanges().GetByID(t->AddNodeBaseVidRange(base));
    EISISSPBNodeISIDRange isid;
    isid.SetEnabled(true);
    isid.SetIsid(5000);
    isid.SetIsidStep(1000);
    isid.SetTBit(true);
    b->AddNodeIsidRange(isid);
    return *added;
}

// An interested-VLAN range of grid nodes: `count` VLANs from `first`,
// `step` apart, moved `perNode` a node, with `rootBridges` root bridges a
// node from 00:00:5e:00:01:00; into the LSP, and the MGROUP PDU when asked.
inline EISISL2InterestedVLANRangesPerNetworkRange GridVlans(uint32_t first, uint32_t count, uint32_t step,
                                                             uint32_t perNode, uint32_t rootBridges, bool mgroup,
                                                             bool m4 = false)
{
    using Vlans = EISISL2InterestedVLANRangesPerNetworkRange;
    Vlans vlans;
    vlans.SetBooleanParamsBit(Vlans::kBitEnabled, true)
        .SetBooleanParamsBit(Vlans::kBitFirstSet, true)
        .SetBooleanParamsBit(Vlans::kBitSecondSet, mgroup)
        .SetBooleanParamsBit(Vlans::kBitM4, m4);
    vlans.SetNodeVlanStep(perNode);
    vlans.GetVlanRange().SetStartVlan(first);
    vlans.GetVlanRange().SetVlanCount(count);
    vlans.GetVlanRange().SetVlanStep(step);
    vlans.GetVlanRange().SetRootBridgeCount(rootBridges);
    vlans.GetVlanRange().SetRootBridgeStart(EmProto_EMACAddress("00:00:5e:00:01:00"));
    return vlans;
}

}  // namespace isislayer2grid_test
