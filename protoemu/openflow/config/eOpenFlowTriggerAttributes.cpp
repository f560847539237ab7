#include "eOpenFlowTriggerAttributes.h"

#include "eArchive.h"
#include "eOpenFlowTriggerRules.h"

namespace OpenFlow {

namespace {

using EmProto_eHal::ConfigField;
using EmProto_eHal::ConfigFields;
using EmProto_eHal::ConfigRows;
using EmProto_eHal::FieldClamp;

// The reserved OpenFlow ports by kind: OFPP_MAX, IN_PORT, TABLE, NORMAL,
// FLOOD, ALL, CONTROLLER, LOCAL, NONE (1.0) or ANY (1.3).
constexpr ReservedNumber kPorts10[] = {
    {0, 0xFF00}, {1, 0xFFF8}, {2, 0xFFF9}, {3, 0xFFFA}, {4, 0xFFFB},
    {5, 0xFFFC}, {6, 0xFFFD}, {7, 0xFFFE}, {8, 0xFFFF},
};
constexpr ReservedNumber kPorts13[] = {
    {0, 0xFFFFFF00}, {1, 0xFFFFFFF8}, {2, 0xFFFFFFF9}, {3, 0xFFFFFFFA}, {4, 0xFFFFFFFB},
    {5, 0xFFFFFFFC}, {6, 0xFFFFFFFD}, {7, 0xFFFFFFFE}, {8, 0xFFFFFFFF},
};
constexpr KindRule kPortStat10{kPorts10, EPortStatTriggerAttribute::kParticularPort};
constexpr KindRule kPortStat13{kPorts13, EPortStatTriggerAttribute::kParticularPort};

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

// OFPG_ALL, OFPG_ANY, or a group up to OFPG_MAX.
constexpr ReservedNumber kGroups[] = {{0, 0xFFFFFFFC}, {1, 0xFFFFFFFF}};
constexpr KindRule kGroupRule{kGroups, 2, FieldClamp{.max = 0xFFFFFF00}};

template <class C, auto M>
constexpr auto Row(const char* name)
{
    return ConfigRows<C>::template Member<M>(name).Archived(1);
}

#define OPENFLOW_TRIGGER_FIELDS(Class, ...)                                               \
    const ConfigFields<Class>& Class::Fields()                                            \
    {                                                                                     \
        static constexpr ConfigField<Class> kRows[] = {__VA_ARGS__};                      \
        static constexpr ConfigFields<Class> kFields(kTriggerClass, kRows);               \
        return kFields;                                                                   \
    }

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

OPENFLOW_TRIGGER_FIELDS(Description, Row<Description, &Description::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(TableStat, Row<TableStat, &TableStat::requestFlag>("requestFlag"),
                        Row<TableStat, &TableStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(PortStat, Row<PortStat, &PortStat::portKind10>("portKind10"),
                        Row<PortStat, &PortStat::portNo10>("portNo10"),
                        Row<PortStat, &PortStat::portKind13>("portKind13"),
                        Row<PortStat, &PortStat::portNo13>("portNo13"),
                        Row<PortStat, &PortStat::requestFlag>("requestFlag"),
                        Row<PortStat, &PortStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(QueueStat, Row<QueueStat, &QueueStat::queueKind>("queueKind"),
                        Row<QueueStat, &QueueStat::queueId>("queueId"),
                        Row<QueueStat, &QueueStat::portKind10>("portKind10"),
                        Row<QueueStat, &QueueStat::portNo10>("portNo10"),
                        Row<QueueStat, &QueueStat::portKind13>("portKind13"),
                        Row<QueueStat, &QueueStat::portNo13>("portNo13"),
                        Row<QueueStat, &QueueStat::requestFlag>("requestFlag"),
                        Row<QueueStat, &QueueStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(QueueConfig, Row<QueueConfig, &QueueConfig::portNo10>("portNo10"),
                        Row<QueueConfig, &QueueConfig::portNo13>("portNo13"),
                        Row<QueueConfig, &QueueConfig::portKind13>("portKind13"),
                        Row<QueueConfig, &QueueConfig::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(PortFeatures, Row<PortFeatures, &PortFeatures::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(MeterFeatures, Row<MeterFeatures, &MeterFeatures::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(MeterConfig, Row<MeterConfig, &MeterConfig::meterKind>("meterKind"),
                        Row<MeterConfig, &MeterConfig::meterId>("meterId"),
                        Row<MeterConfig, &MeterConfig::requestFlag>("requestFlag"),
                        Row<MeterConfig, &MeterConfig::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(MeterStats, Row<MeterStats, &MeterStats::meterKind>("meterKind"),
                        Row<MeterStats, &MeterStats::meterId>("meterId"),
                        Row<MeterStats, &MeterStats::requestFlag>("requestFlag"),
                        Row<MeterStats, &MeterStats::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(GroupStats, Row<GroupStats, &GroupStats::timeout>("timeout"),
                        Row<GroupStats, &GroupStats::requestFlag>("requestFlag"),
                        Row<GroupStats, &GroupStats::groupId>("groupId"),
                        ConfigRows<GroupStats>::Member<&GroupStats::groupKind>("groupKind")
                            .Through(&WriteGroupKind, &ReadGroupKind)
                            .Archived(1))
OPENFLOW_TRIGGER_FIELDS(GroupDesc, Row<GroupDesc, &GroupDesc::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(GroupFeatures, Row<GroupFeatures, &GroupFeatures::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(Role, Row<Role, &Role::generationId>("generationId"), Row<Role, &Role::role>("role"))
OPENFLOW_TRIGGER_FIELDS(SwitchConfig, Row<SwitchConfig, &SwitchConfig::timeout>("timeout"),
                        Row<SwitchConfig, &SwitchConfig::requestFlag>("requestFlag"),
                        Row<SwitchConfig, &SwitchConfig::fragDrop>("fragDrop"),
                        Row<SwitchConfig, &SwitchConfig::fragReassemble>("fragReassemble"),
                        Row<SwitchConfig, &SwitchConfig::missSendLength>("missSendLength"))
OPENFLOW_TRIGGER_FIELDS(VendorMsg, Row<VendorMsg, &VendorMsg::vendorId>("vendorId"),
                        Row<VendorMsg, &VendorMsg::dataLength>("dataLength"),
                        Row<VendorMsg, &VendorMsg::data>("data"),
                        Row<VendorMsg, &VendorMsg::experimenterType>("experimenterType"))
OPENFLOW_TRIGGER_FIELDS(VendorStat, Row<VendorStat, &VendorMsg::vendorId>("vendorId"),
                        Row<VendorStat, &VendorMsg::dataLength>("dataLength"),
                        Row<VendorStat, &VendorMsg::data>("data"),
                        Row<VendorStat, &VendorMsg::experimenterType>("experimenterType"),
                        Row<VendorStat, &VendorStat::timeout>("timeout"))
OPENFLOW_TRIGGER_FIELDS(SessionTriggerItem, Row<SessionTriggerItem, &SessionTriggerItem::sessionNumber>("sessionNumber"),
                        Row<SessionTriggerItem, &SessionTriggerItem::datapathId>("datapathId"),
                        Row<SessionTriggerItem, &SessionTriggerItem::subKey>("subKey"),
                        Row<SessionTriggerItem, &SessionTriggerItem::itemFlag>("itemFlag"),
                        Row<SessionTriggerItem, &SessionTriggerItem::portNo>("portNo"))
OPENFLOW_TRIGGER_FIELDS(Topology, Row<Topology, &Topology::firstOption>("firstOption"),
                        Row<Topology, &Topology::secondOption>("secondOption"),
                        Row<Topology, &Topology::timeout>("timeout"),
                        Row<Topology, &Topology::macAddress>("macAddress"))
#undef OPENFLOW_TRIGGER_FIELDS

void PortStat::SetPortKind10(unsigned kind)
{
    portKind10 = kind;
    portNo10 = kPortStat10.OnKind(kind, portNo10);
}
void PortStat::SetPortNo10(unsigned short port) { portNo10 = kPortStat10.OnNumber(portKind10, port, portNo10); }
void PortStat::SetPortKind13(unsigned kind)
{
    portKind13 = kind;
    portNo13 = kPortStat13.OnKind(kind, portNo13);
}
void PortStat::SetPortNo13(unsigned port) { portNo13 = kPortStat13.OnNumber(portKind13, port, portNo13); }

void QueueStat::SetQueueKind(unsigned kind)
{
    queueKind = kind & 0xFF;
    queueId = kQueueStatQueue.OnKind(queueKind, queueId);
}
void QueueStat::SetQueueId(unsigned id) { queueId = kQueueStatQueue.OnNumber(queueKind, id, queueId); }
void QueueStat::SetPortKind10(unsigned char kind)
{
    portKind10 = kind;
    portNo10 = kQueueStatPort10.OnKind(kind, portNo10);
}
void QueueStat::SetPortNo10(unsigned short port) { portNo10 = kQueueStatPort10.OnNumber(portKind10, port, portNo10); }
void QueueStat::SetPortKind13(unsigned char kind)
{
    portKind13 = kind;
    portNo13 = kQueueStatPort13.OnKind(kind, portNo13);
}
void QueueStat::SetPortNo13(unsigned port) { portNo13 = kQueueStatPort13.OnNumber(portKind13, port, portNo13); }

void QueueConfig::SetPortNo10(unsigned short port) { portNo10 = kQueueConfigPort10(port); }
void QueueConfig::SetPortKind13(unsigned char kind)
{
    portKind13 = kind;
    portNo13 = kQueueConfigPort.OnKind(kind, portNo13);
}
void QueueConfig::SetPortNo13(unsigned port) { portNo13 = kQueueConfigPort.OnNumber(portKind13, port, portNo13); }

void MeterConfig::SetMeterKind(unsigned kind)
{
    meterKind = kind;
    meterId = kMeterRule.OnKind(kind, meterId);
}
void MeterConfig::SetMeterId(unsigned id) { meterId = kMeterRule.OnNumber(meterKind, id, meterId); }
void MeterStats::SetMeterKind(unsigned kind)
{
    meterKind = kind;
    meterId = kMeterRule.OnKind(kind, meterId);
}
void MeterStats::SetMeterId(unsigned id) { meterId = kMeterRule.OnNumber(meterKind, id, meterId); }

void GroupStats::SetGroupKind(unsigned kind)
{
    groupKind = kind;
    groupId = kGroupRule.OnKind(kind, groupId);
}
void GroupStats::SetGroupId(unsigned id) { groupId = kGroupRule.OnNumber(groupKind, id, groupId); }

}  // namespace OpenFlow
