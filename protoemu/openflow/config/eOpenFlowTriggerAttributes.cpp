#include "eOpenFlowTriggerAttributes.h"

#include "eArchive.h"
#include "eOpenFlowTriggerRules.h"

namespace OpenFlow {

namespace {

using EmProto_eHal::ConfigRows;
using EmProto_eHal::FieldClamp;

// Port statistics name no OFPP_ANY of their own: kind 9 is a given port.
constexpr KindRule kPortStat10{std::span(kReservedPorts10).first(kPortKindsWithoutAny),
                               EPortStatTriggerAttribute::kParticularPort};
constexpr KindRule kPortStat13{std::span(kReservedPorts13).first(kPortKindsWithoutAny),
                               EPortStatTriggerAttribute::kParticularPort};

// Queue statistics: the 1.0 port OFPP_ALL or given, the 1.3 port OFPP_ANY
// or given, the queue OFPQ_ALL or given.
constexpr ReservedNumber kAllPorts10[] = {{0, 0xFFFC}};
constexpr ReservedNumber kAnyPort13[] = {{1, 0xFFFFFFFF}};
constexpr ReservedNumber kAllQueues[] = {{0, 0xFFFFFFFF}};
constexpr KindRule kQueueStatPort10{kAllPorts10, 2};
constexpr KindRule kQueueStatPort13{kAnyPort13, 2};
constexpr KindRule kQueueStatQueue{kAllQueues, 1};

// Queue configuration: OFPP_ANY or a port within 1 to OFPP_MAX.
constexpr FieldClamp kQueueConfigPort10{.min = 1, .max = 0xFF00};
constexpr FieldClamp kQueueConfigPort13{.min = 1, .max = 0xFFFFFF00};
constexpr ReservedNumber kAnyPortFirst13[] = {{0, 0xFFFFFFFF}};
constexpr KindRule kQueueConfigPort{kAnyPortFirst13, 1, kQueueConfigPort13};

// OFPM_CONTROLLER, OFPM_SLOWPATH, OFPM_ALL.
constexpr ReservedNumber kMeters[] = {{0, 0xFFFFFFFE}, {1, 0xFFFFFFFD}, {2, 0xFFFFFFFF}};
constexpr KindRule kMeterRule{kMeters, 3};

// A given group is at most OFPG_MAX.
constexpr KindRule kGroupRule{kReservedGroups, 2, FieldClamp{.max = 0xFFFFFF00}};

// The kind travels as a signed word but is read back as its low 8 bits;
// the id read before it then takes the kind's number.
void WriteGroupKind(const EGroupStatsTriggerAttribute& a, EmProto_EArchive& ar) { ar << static_cast<int>(a.groupKind); }
void ReadGroupKind(EGroupStatsTriggerAttribute& a, EmProto_EArchive& ar)
{
    unsigned char kind = 0;
    ar >> kind;
    a.groupKind = kind;
    a.groupId = kGroupRule.OnNumber(a.groupKind, a.groupId, a.groupId);
}

}  // namespace

using Description = EDescriptionStatTriggerAttribute;
using TableStat = ETableStatTriggerAttribute;
using PortStat = EPortStatTriggerAttribute;
using QueueStat = EQueueStatTriggerAttribute;
using QueueConfig = EQueueConfigTriggerAttribute;
using PortFeatures = EPortFeaturesTriggerAttribute;
using MeterFeatures = EMeterFeatureStatsTriggerAttribute;
using MeterConfig = EMeterConfigStatsTriggerAttribute;
using MeterStats = EMeterStatsTriggerAttribute;
using GroupStats = EGroupStatsTriggerAttribute;
using GroupDesc = EGroupDescTriggerAttribute;
using GroupFeatures = EGroupFeatureStatTriggerAttribute;
using Role = ERoleRequestTriggerAttribute;
using SwitchConfig = ESwitchConfigTriggerAttribute;
using VendorMsg = EVendorMsgTriggerAttribute;
using VendorStat = EVendorStatTriggerAttribute;
using Topology = EOpenFlowTopologyLearnedParam;

OPENFLOW_TRIGGER_FIELDS(Description, TriggerRow<Description, &Description::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(TableStat, TriggerRow<TableStat, &TableStat::requestFlag>("requestFlag"),
                        TriggerRow<TableStat, &TableStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(PortStat, TriggerRow<PortStat, &PortStat::portKind10>("portKind10"),
                        TriggerRow<PortStat, &PortStat::portNo10>("portNo10"),
                        TriggerRow<PortStat, &PortStat::portKind13>("portKind13"),
                        TriggerRow<PortStat, &PortStat::portNo13>("portNo13"),
                        TriggerRow<PortStat, &PortStat::requestFlag>("requestFlag"),
                        TriggerRow<PortStat, &PortStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(QueueStat, TriggerRow<QueueStat, &QueueStat::queueKind>("queueKind"),
                        TriggerRow<QueueStat, &QueueStat::queueId>("queueId"),
                        TriggerRow<QueueStat, &QueueStat::portKind10>("portKind10"),
                        TriggerRow<QueueStat, &QueueStat::portNo10>("portNo10"),
                        TriggerRow<QueueStat, &QueueStat::portKind13>("portKind13"),
                        TriggerRow<QueueStat, &QueueStat::portNo13>("portNo13"),
                        TriggerRow<QueueStat, &QueueStat::requestFlag>("requestFlag"),
                        TriggerRow<QueueStat, &QueueStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(QueueConfig, TriggerRow<QueueConfig, &QueueConfig::portNo10>("portNo10"),
                        TriggerRow<QueueConfig, &QueueConfig::portNo13>("portNo13"),
                        TriggerRow<QueueConfig, &QueueConfig::portKind13>("portKind13"),
                        TriggerRow<QueueConfig, &QueueConfig::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(PortFeatures, TriggerRow<PortFeatures, &PortFeatures::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(MeterFeatures, TriggerRow<MeterFeatures, &MeterFeatures::timeout>("timeout"))
// Both meter requests archive the same four values.
#define OPENFLOW_METER_ROWS(C)                                                                          \
    TriggerRow<C, &OpenFlowMeterSelection::meterKind>("meterKind"),                                     \
        TriggerRow<C, &OpenFlowMeterSelection::meterId>("meterId"), TriggerRow<C, &C::requestFlag>("requestFlag"), \
        TriggerRow<C, &C::timeout>("timeout")
OPENFLOW_TRIGGER_FIELDS(MeterConfig, OPENFLOW_METER_ROWS(MeterConfig))
OPENFLOW_TRIGGER_FIELDS(MeterStats, OPENFLOW_METER_ROWS(MeterStats))
#undef OPENFLOW_METER_ROWS
OPENFLOW_TRIGGER_FIELDS(GroupStats, TriggerRow<GroupStats, &GroupStats::timeout>("timeout"),
                        TriggerRow<GroupStats, &GroupStats::requestFlag>("requestFlag"),
                        TriggerRow<GroupStats, &GroupStats::groupId>("groupId"),
                        ConfigRows<GroupStats>::Member<&GroupStats::groupKind>("groupKind")
                            .Through(&WriteGroupKind, &ReadGroupKind)
                            .Archived(1))
OPENFLOW_TRIGGER_FIELDS(GroupDesc, TriggerRow<GroupDesc, &GroupDesc::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(GroupFeatures, TriggerRow<GroupFeatures, &GroupFeatures::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(Role, TriggerRow<Role, &Role::generationId>("generationId"),
                        TriggerRow<Role, &Role::role>("role"))
OPENFLOW_TRIGGER_FIELDS(SwitchConfig, TriggerRow<SwitchConfig, &SwitchConfig::timeout>("timeout"),
                        TriggerRow<SwitchConfig, &SwitchConfig::requestFlag>("requestFlag"),
                        TriggerRow<SwitchConfig, &SwitchConfig::fragDrop>("fragDrop"),
                        TriggerRow<SwitchConfig, &SwitchConfig::fragReassemble>("fragReassemble"),
                        TriggerRow<SwitchConfig, &SwitchConfig::missSendLength>("missSendLength"))
OPENFLOW_TRIGGER_FIELDS(VendorMsg, TriggerRow<VendorMsg, &VendorMsg::vendorId>("vendorId"),
                        TriggerRow<VendorMsg, &VendorMsg::dataLength>("dataLength"),
                        TriggerRow<VendorMsg, &VendorMsg::data>("data"),
                        TriggerRow<VendorMsg, &VendorMsg::experimenterType>("experimenterType"))
OPENFLOW_TRIGGER_FIELDS(VendorStat, TriggerRow<VendorStat, &VendorMsg::vendorId>("vendorId"),
                        TriggerRow<VendorStat, &VendorMsg::dataLength>("dataLength"),
                        TriggerRow<VendorStat, &VendorMsg::data>("data"),
                        TriggerRow<VendorStat, &VendorMsg::experimenterType>("experimenterType"),
                        TriggerRow<VendorStat, &VendorStat::timeout>("timeout"))
using SessionItem = SessionTriggerItem;
OPENFLOW_TRIGGER_FIELDS(SessionItem, TriggerRow<SessionItem, &SessionItem::sessionNumber>("sessionNumber"),
                        TriggerRow<SessionItem, &SessionItem::datapathId>("datapathId"),
                        TriggerRow<SessionItem, &SessionItem::subKey>("subKey"),
                        TriggerRow<SessionItem, &SessionItem::itemFlag>("itemFlag"),
                        TriggerRow<SessionItem, &SessionItem::portNo>("portNo"))
OPENFLOW_TRIGGER_FIELDS(Topology, TriggerRow<Topology, &Topology::firstOption>("firstOption"),
                        TriggerRow<Topology, &Topology::secondOption>("secondOption"),
                        TriggerRow<Topology, &Topology::timeout>("timeout"),
                        TriggerRow<Topology, &Topology::macAddress>("macAddress"))

void PortStat::SetPortKind10(unsigned kind) { ApplyKind(kPortStat10, portKind10, portNo10, kind); }
void PortStat::SetPortNo10(unsigned short port) { portNo10 = kPortStat10.OnNumber(portKind10, port, portNo10); }
void PortStat::SetPortKind13(unsigned kind) { ApplyKind(kPortStat13, portKind13, portNo13, kind); }
void PortStat::SetPortNo13(unsigned port) { portNo13 = kPortStat13.OnNumber(portKind13, port, portNo13); }

void QueueStat::SetQueueKind(unsigned kind) { ApplyKind(kQueueStatQueue, queueKind, queueId, kind & 0xFF); }
void QueueStat::SetQueueId(unsigned id) { queueId = kQueueStatQueue.OnNumber(queueKind, id, queueId); }
void QueueStat::SetPortKind10(unsigned char kind) { ApplyKind(kQueueStatPort10, portKind10, portNo10, kind); }
void QueueStat::SetPortNo10(unsigned short port) { portNo10 = kQueueStatPort10.OnNumber(portKind10, port, portNo10); }
void QueueStat::SetPortKind13(unsigned char kind) { ApplyKind(kQueueStatPort13, portKind13, portNo13, kind); }
void QueueStat::SetPortNo13(unsigned port) { portNo13 = kQueueStatPort13.OnNumber(portKind13, port, portNo13); }

void QueueConfig::SetPortNo10(unsigned short port) { portNo10 = kQueueConfigPort10(port); }
void QueueConfig::SetPortKind13(unsigned char kind) { ApplyKind(kQueueConfigPort, portKind13, portNo13, kind); }
void QueueConfig::SetPortNo13(unsigned port) { portNo13 = kQueueConfigPort.OnNumber(portKind13, port, portNo13); }

void OpenFlowMeterSelection::SetMeterKind(unsigned kind) { ApplyKind(kMeterRule, meterKind, meterId, kind); }
void OpenFlowMeterSelection::SetMeterId(unsigned id) { meterId = kMeterRule.OnNumber(meterKind, id, meterId); }

void GroupStats::SetGroupKind(unsigned kind) { ApplyKind(kGroupRule, groupKind, groupId, kind); }
void GroupStats::SetGroupId(unsigned id) { groupId = kGroupRule.OnNumber(groupKind, id, groupId); }

}  // namespace OpenFlow
