#include "eOpenFlowFlowStatTrigger.h"

#include "eArchive.h"
#include "eOpenFlowTriggerRules.h"

namespace OpenFlow {

namespace {

constexpr ReservedNumber kTables[] = {{0, 255}, {1, 254}};
constexpr KindRule kTableRule{kTables, OpenFlowFlowSelection::kGivenTable};
constexpr KindRule kOutPort10{kReservedPorts10, OpenFlowFlowSelection::kGivenPort};
constexpr KindRule kOutPort13{kReservedPorts13, OpenFlowFlowSelection::kGivenPort};
constexpr KindRule kOutGroup{kReservedGroups, OpenFlowFlowSelection::kGivenGroup};

}  // namespace

EOpenFlowMatchCriteria WildcardedMatch10()
{
    EOpenFlowMatchCriteria match;
    match.Reset();
    using M = EOpenFlowMatchCriteria;
    match.SetWildcard(M::kWildcardInPort | M::kWildcardDlVlan | M::kWildcardDlSrc | M::kWildcardDlDst |
                          M::kWildcardDlType | M::kWildcardNwProto | M::kWildcardTpSrc | M::kWildcardTpDst |
                          M::kWildcardDlVlanPcp | M::kWildcardNwTos,
                      true);
    match.SetNwSrcText("*");
    match.SetNwDstText("*");
    return match;
}

EOpenFlowMatchCriteria131 WildcardedMatch13()
{
    EOpenFlowMatchCriteria131 match;
    match.Reset();
    match.SetAllWildcards(true);
    return match;
}

void OpenFlowFlowSelection::SetTableKind10(unsigned char kind) { ApplyKind(kTableRule, tableKind10, tableId10, kind); }
void OpenFlowFlowSelection::SetTableId10(unsigned char id)
{
    tableId10 = kTableRule.OnNumber(tableKind10, id, tableId10);
}
void OpenFlowFlowSelection::SetTableKind13(unsigned char kind)
{
    if (kind == kEmergencyTableKind) return;
    tableKind13 = kind;
    tableId13 = kTableRule.OnKind(kind, tableId13);
}
void OpenFlowFlowSelection::SetTableId13(unsigned char id)
{
    tableId13 = kTableRule.OnNumber(tableKind13, id, tableId13);
}
void OpenFlowFlowSelection::SetOutPortKind10(unsigned char kind)
{
    ApplyKind(kOutPort10, outPortKind10, outPort10, kind);
}
void OpenFlowFlowSelection::SetOutPort10(unsigned short port)
{
    outPort10 = kOutPort10.OnNumber(outPortKind10, port, outPort10);
}
void OpenFlowFlowSelection::SetOutPortKind13(unsigned char kind)
{
    ApplyKind(kOutPort13, outPortKind13, outPort13, kind);
}
void OpenFlowFlowSelection::SetOutPort13(unsigned port)
{
    outPort13 = kOutPort13.OnNumber(outPortKind13, port, outPort13);
}
void OpenFlowFlowSelection::SetOutGroupKind(unsigned char kind) { ApplyKind(kOutGroup, outGroupKind, outGroup, kind); }
void OpenFlowFlowSelection::SetOutGroup(unsigned group)
{
    outGroup = kOutGroup.OnNumber(outGroupKind, group, outGroup);
}

using FlowStat = EFlowStatTriggerAttribute;
using S = OpenFlowFlowSelection;

OPENFLOW_TRIGGER_FIELDS(FlowStat, TriggerRow<FlowStat, &S::tableKind10>("tableKind10"),
                        TriggerRow<FlowStat, &S::outPortKind10>("outPortKind10"),
                        TriggerRow<FlowStat, &FlowStat::timeout>("timeout"),
                        TriggerRow<FlowStat, &S::tableId10>("tableId10"),
                        TriggerRow<FlowStat, &S::outPort10>("outPort10"),
                        TriggerRow<FlowStat, &FlowStat::requestFlag>("requestFlag"),
                        TriggerRow<FlowStat, &S::tableKind13>("tableKind13"),
                        TriggerRow<FlowStat, &S::tableId13>("tableId13"),
                        TriggerRow<FlowStat, &S::outGroupKind>("outGroupKind"),
                        TriggerRow<FlowStat, &S::outGroup>("outGroup"),
                        TriggerRow<FlowStat, &S::outPortKind13>("outPortKind13"),
                        TriggerRow<FlowStat, &S::outPort13>("outPort13"),
                        TriggerRow<FlowStat, &S::match10>("match10"),
                        TriggerRow<FlowStat, &S::match13>("match13"))

}  // namespace OpenFlow
