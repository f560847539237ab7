#include "eISISSPBMNetworkRange.h"

#include <algorithm>
#include <iterator>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMax16;
using EISISConfigFields::ReadOwnedList;
using EISISConfigFields::WriteOwnedList;

using EISISConfigFields::kLinkMetricRule;
using EISISConfigFields::kMax16Rule;
using EISISConfigFields::kPortsRule;
using EISISConfigFields::kSpSourceIdRule;
using EISISConfigFields::StoreAs;

}  // namespace

// ---- node base VID ranges ----

EISISSPBMNodeBaseVIDRange::EISISSPBMNodeBaseVIDRange() : m_nodeIsidRanges(this)
{
    m_localId = 1;
}

EISISSPBMNodeBaseVIDRange::EISISSPBMNodeBaseVIDRange(const EISISSPBMNodeBaseVIDRange& o)
    : EISISEditedFieldRows(o), m_nodeIsidRanges(this)
{
    Fields().Assign(*this, o);
}

EISISSPBMNodeBaseVIDRange::~EISISSPBMNodeBaseVIDRange() = default;

void EISISSPBMNodeBaseVIDRange::Swap(EISISSPBMNodeBaseVIDRange& o)
{
    Fields().Swap(*this, o);
    m_nodeIsidRanges.SetParent(this);
    o.m_nodeIsidRanges.SetParent(&o);
}

// The base VID and priority edits take the low 16 bits of their words.
void EISISSPBMNodeBaseVIDRange::SetBaseVidWord(EISISSPBMNodeBaseVIDRange& r, uint16_t vid)
{
    r.SetBaseVid(vid);
}

void EISISSPBMNodeBaseVIDRange::SetVlanPriorityWord(EISISSPBMNodeBaseVIDRange& r, uint16_t priority)
{
    r.SetVlanPriority(priority);
}

// Version 5 puts the component part in front of the values of version 4;
// each older version adds its value in front of the ones before it.
const EmProto_eHal::ConfigFields<EISISSPBMNodeBaseVIDRange>& EISISSPBMNodeBaseVIDRange::Fields()
{
    using R = EISISSPBMNodeBaseVIDRange;
    using F = EmProto_eHal::ConfigRows<R>;
    using V = EISISSPBNodeBaseVidValues;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBMNodeBaseVIDRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 5,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBMNodeBaseVIDRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_values>("values").Unlisted(),
        F::Inner<&R::m_values, &V::vlanTag, StoreAs<&V::vlanTag>::Set>("vlanTag").Archived(4),
        F::Inner<&R::m_values, &V::nextIsid, StoreAs<&V::nextIsid>::Set>("nextIsid").Archived(3),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Inner<&R::m_values, &V::enabled, StoreAs<&V::enabled>::Set>("enabled").Archived(1).EditZero(),
        F::Inner<&R::m_values, &V::uFlag, StoreAs<&V::uFlag>::Set>("uFlag").Archived(1).Edit(kFieldUFlag),
        F::Inner<&R::m_values, &V::mac, StoreAs<&V::mac>::Set>("macAddress").Archived(1).Edit(kFieldMacAddress),
        F::Inner<&R::m_values, &V::ectAlgorithmIndex, StoreAs<&V::ectAlgorithmIndex>::Set>("ectAlgorithmIndex")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldEctAlgorithmIndex),
        F::Inner<&R::m_values, &V::baseVid, StoreAs<&V::baseVid>::Set>("baseVid").Archived(1),
        F::Member<&R::m_nodeIsidRanges>("nodeIsidRanges")
            .Through(WriteOwnedList<R, &R::m_nodeIsidRanges>, ReadOwnedList<R, &R::m_nodeIsidRanges>)
            .Archived(1),
        F::Edited<SetBaseVidWord>("baseVidEdit").EditAs<uint32_t>().Edit(kFieldBaseVid),
        F::Edited<SetVlanPriorityWord>("vlanPriority").EditAs<uint32_t>().Edit(kFieldVlanPriority),
        F::Edited<&R::SetVlanTpid>("vlanTpid").Edit(kFieldVlanTpid),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint32_t EISISSPBMNodeBaseVIDRange::AddNodeIsidRange(const EISISSPBNodeISIDRange& range)
{
    EISISSPBNodeISIDRange copy(range);
    copy.SetIsid(m_values.NumberIsid(copy.GetIsid()));
    return m_nodeIsidRanges.GetIDAt(m_nodeIsidRanges.AddCopy(copy));
}

// server, router list, router, 66, network range, 1, node topology, 1, ID
bool EISISSPBMNodeBaseVIDRange::IsSPBMNodeBaseVidRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 9 && path.GetId(3) == EISISSPBMNetworkRange::kListIndex &&
           path.GetId(5) == EISISSPBMNodeTopologyRange::kListIndex && path.GetId(7) == kListIndex;
}

uint32_t EISISSPBMNodeBaseVIDRange::GetSPBMNodeBaseVidRangeId(const EmProto_EComponentId& path)
{
    return IsSPBMNodeBaseVidRangePath(path) ? path.GetId(8) : 0;
}

// ---- node topology ranges ----

EISISSPBMNodeTopologyRange::EISISSPBMNodeTopologyRange()
    : m_cistRootId(EISISSPBBytes::DefaultCistRootId()), m_nodeBaseVidRanges(this)
{
}

EISISSPBMNodeTopologyRange::EISISSPBMNodeTopologyRange(const EISISSPBMNodeTopologyRange& o)
    : EISISEditedFieldRows(o), m_nodeBaseVidRanges(this)
{
    Fields().Assign(*this, o);
}

EISISSPBMNodeTopologyRange::~EISISSPBMNodeTopologyRange() = default;

void EISISSPBMNodeTopologyRange::Swap(EISISSPBMNodeTopologyRange& o)
{
    Fields().Swap(*this, o);
    m_nodeBaseVidRanges.SetParent(this);
    o.m_nodeBaseVidRanges.SetParent(&o);
}

// The nodes' topology is always the base one: the edit's value is read
// and dropped.
void EISISSPBMNodeTopologyRange::ClearTopologyIdEdit(EISISSPBMNodeTopologyRange& r, uint32_t)
{
    r.ClearTopologyId();
}

// Version 3 puts the component part in front, version 2 the local ID. The
// sub-TLV encoders take the MCID strings and the root at their field
// sizes, so archived values are cut to them as edits are.
const EmProto_eHal::ConfigFields<EISISSPBMNodeTopologyRange>& EISISSPBMNodeTopologyRange::Fields()
{
    using R = EISISSPBMNodeTopologyRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBMNodeTopologyRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBMNodeTopologyRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_mcid>("mcid").Unlisted(),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_vFlag>("vFlag").Archived(1).Edit(kFieldVFlag),
        F::Member<&R::m_cistExternalRootPathCost>("cistExternalRootPathCost")
            .Archived(1)
            .Edit(kFieldCistExternalRootPathCost),
        F::Member<&R::m_spSourceIdStart>("spSourceIdStart")
            .Archived(1)
            .Edit(kFieldSpSourceIdStart)
            .Clamp(kSpSourceIdRule),
        F::Member<&R::m_linkMetricStart>("linkMetricStart")
            .Archived(1)
            .Edit(kFieldLinkMetricStart)
            .Clamp(kLinkMetricRule),
        F::Member<&R::m_spSourceIdStep>("spSourceIdStep").Archived(1).Edit(kFieldSpSourceIdStep).Clamp(kSpSourceIdRule),
        F::Member<&R::m_linkMetricStep>("linkMetricStep").Archived(1).Edit(kFieldLinkMetricStep).Clamp(kLinkMetricRule),
        F::Member<&R::m_macAddress>("macAddress").Archived(1).Edit(kFieldMacAddress),
        F::Member<&R::m_topologyId>("topologyId").Archived(1),
        F::Member<&R::m_bridgePriority>("bridgePriority")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldBridgePriority)
            .Clamp(kMax16Rule),
        F::Member<&R::m_numberOfPorts>("numberOfPorts")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldNumberOfPorts)
            .Clamp(kPortsRule),
        F::Member<&R::m_portIdentifier>("portIdentifier")
            .EditAs<uint32_t>()
            .Archived(1)
            .Edit(kFieldPortIdentifier)
            .Clamp(kMax16Rule),
        F::View<&R::GetMcidName, &R::SetMcidName>("mcidName").Archived(1).Edit(kFieldMcidName),
        F::View<&R::GetMcidDigest, &R::SetMcidDigest>("mcidDigest").Archived(1).Edit(kFieldMcidDigest),
        F::View<&R::GetAuxMcidName, &R::SetAuxMcidName>("auxMcidName").Archived(1).Edit(kFieldAuxMcidName),
        F::View<&R::GetAuxMcidDigest, &R::SetAuxMcidDigest>("auxMcidDigest").Archived(1).Edit(kFieldAuxMcidDigest),
        F::Member<&R::m_cistRootId>("cistRootId")
            .Setter<&R::SetCistRootId>()
            .Archived(1)
            .ReadThroughSetter()
            .Edit(kFieldCistRootId),
        F::Member<&R::m_nodeBaseVidRanges>("nodeBaseVidRanges")
            .Through(WriteOwnedList<R, &R::m_nodeBaseVidRanges>, ReadOwnedList<R, &R::m_nodeBaseVidRanges>)
            .Archived(1),
        F::Edited<ClearTopologyIdEdit>("topologyIdEdit").Edit(kFieldTopologyId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EISISSPBMNodeTopologyRange::SetSpSourceIdStart(uint32_t id)
{
    m_spSourceIdStart = kSpSourceIdRule(id);
}

void EISISSPBMNodeTopologyRange::SetLinkMetricStart(uint32_t metric)
{
    m_linkMetricStart = kLinkMetricRule(metric);
}

void EISISSPBMNodeTopologyRange::SetSpSourceIdStep(uint32_t step)
{
    m_spSourceIdStep = kSpSourceIdRule(step);
}

void EISISSPBMNodeTopologyRange::SetLinkMetricStep(uint32_t step)
{
    m_linkMetricStep = kLinkMetricRule(step);
}

void EISISSPBMNodeTopologyRange::SetBridgePriority(uint32_t priority)
{
    m_bridgePriority = static_cast<uint16_t>(kMax16Rule(priority));
}

void EISISSPBMNodeTopologyRange::SetNumberOfPorts(uint32_t ports)
{
    m_numberOfPorts = static_cast<uint16_t>(kPortsRule(ports));
}

void EISISSPBMNodeTopologyRange::SetPortIdentifier(uint32_t id)
{
    m_portIdentifier = static_cast<uint16_t>(kMax16Rule(id));
}

void EISISSPBMNodeTopologyRange::SetCistRootId(const EmProto_EBlob& bytes)
{
    m_cistRootId = EISISSPBBytes::Sized(bytes, EISISSPBTopologyRanges::kBridgeIdSize);
}

void EISISSPBMNodeTopologyRange::ResetCistRootId()
{
    m_cistRootId = EISISSPBBytes::DefaultCistRootId();
}

uint32_t EISISSPBMNodeTopologyRange::AddNodeBaseVidRange(const EISISSPBMNodeBaseVIDRange& range)
{
    return m_nodeBaseVidRanges.GetIDAt(m_nodeBaseVidRanges.AddCopy(range));
}

const EISISSPBMNodeBaseVIDRange* EISISSPBMNodeTopologyRange::GetNodeBaseVidRangeAt(unsigned position) const
{
    return EISISConfigFields::ItemAt(m_nodeBaseVidRanges, position);
}

// server, router list, router, 66, network range, 1, local ID
bool EISISSPBMNodeTopologyRange::IsSPBMNodeTopologyRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(3) == EISISSPBMNetworkRange::kListIndex &&
           path.GetId(5) == kListIndex;
}

uint32_t EISISSPBMNodeTopologyRange::GetSPBMNodeTopologyRangeId(const EmProto_EComponentId& path)
{
    return IsSPBMNodeTopologyRangePath(path) ? path.GetId(6) : 0;
}

// ---- outside links ----

EISISSPBGridOutsideLinks::~EISISSPBGridOutsideLinks() = default;

// Version 3's component part: its own version word, the object base, the
// enabled flag, a name and an ID the link does not keep.
void EISISSPBGridOutsideLinks::ReadOlderComponent(EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar)
{
    switch (ar.GetSigned()) {
    case 3: EmProto_eHal::eObjectBase::SerializeBaseIn(ar); [[fallthrough]];
    case 2: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBGridOutsideLinks::SerializeConfigComponentIn");
    }
    std::string name;
    ar >> link.m_enabled >> name;
    ar.GetUnsigned();
}

void EISISSPBGridOutsideLinks::ReadComponent(EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar)
{
    link.EmProto_eHal::ConfigComponent2::SerializeIn(ar);
}

void EISISSPBGridOutsideLinks::WriteComponent(const EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar)
{
    link.EmProto_eHal::ConfigComponent2::SerializeOut(ar);
}

// Version 4 writes the enabled flag in front of the component part.
const EmProto_eHal::ConfigFields<EISISSPBGridOutsideLinks>& EISISSPBGridOutsideLinks::Fields()
{
    using R = EISISSPBGridOutsideLinks;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBGridOutsideLinks::SerializeIn",
        .version = kVersion,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_enabled>("enabled").Archived(4),
        F::Hook("component", ReadComponent, WriteComponent).Archived(4),
        F::Hook("olderComponent", ReadOlderComponent).Archived(3, 3),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_row>("row").Archived(1).Edit(kFieldRow),
        F::Member<&R::m_column>("column").Archived(1).Edit(kFieldColumn),
        F::Member<&R::m_linkedSystemId>("linkedSystemId").Archived(1).Edit(kFieldLinkedSystemId),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

uint32_t EISISSPBGridOutsideLinks::GetRow() const
{
    if (m_row == 0) return 1;
    return m_parent != nullptr ? std::min(m_row, m_parent->GetRows()) : m_row;
}

uint32_t EISISSPBGridOutsideLinks::GetColumn() const
{
    if (m_column == 0) return 1;
    return m_parent != nullptr ? std::min(m_column, m_parent->GetColumns()) : m_column;
}

// server, router list, router, 66, network range, 2, local ID
bool EISISSPBGridOutsideLinks::IsSPBGridOutsideLinkPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 7 && path.GetId(3) == EISISSPBMNetworkRange::kListIndex &&
           path.GetId(5) == kListIndex;
}

uint32_t EISISSPBGridOutsideLinks::GetSPBGridOutsideLinkId(const EmProto_EComponentId& path)
{
    return IsSPBGridOutsideLinkPath(path) ? path.GetId(6) : 0;
}

// ---- network ranges ----

EISISSPBMNetworkRange::EISISSPBMNetworkRange() : m_nodeTopologyRanges(this), m_outsideLinks(this) {}

EISISSPBMNetworkRange::EISISSPBMNetworkRange(const EISISSPBMNetworkRange& o)
    : EISISEditedFieldRows(o), m_nodeTopologyRanges(this), m_outsideLinks(this)
{
    Fields().Assign(*this, o);
}

EISISSPBMNetworkRange::~EISISSPBMNetworkRange() = default;

void EISISSPBMNetworkRange::AdoptLists()
{
    m_nodeTopologyRanges.SetParent(this);
    m_outsideLinks.SetParent(this);
}

void EISISSPBMNetworkRange::Swap(EISISSPBMNetworkRange& o)
{
    Fields().Swap(*this, o);
    AdoptLists();
    o.AdoptLists();
}

// Each version adds its group in front of the older ones; the component
// part, the newest, comes right after the version word.
const EmProto_eHal::ConfigFields<EISISSPBMNetworkRange>& EISISSPBMNetworkRange::Fields()
{
    using R = EISISSPBMNetworkRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EISISSPBMNetworkRange::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 5,
        .resetBeforeRead = true,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EISISSPBMNetworkRange::ProcessEdit",
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_outsideLinks>("outsideLinks")
            .Through(WriteOwnedList<R, &R::m_outsideLinks>, ReadOwnedList<R, &R::m_outsideLinks>)
            .Archived(4),
        F::Member<&R::m_metric>("metric").Archived(3).Edit(kFieldMetric).Clamp(kLinkMetricRule),
        F::Member<&R::m_localId>("localId").Archived(2),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_hostNameEnabled>("hostNameEnabled").Archived(1).Edit(kFieldHostNameEnabled),
        F::Member<&R::m_startSystemId>("startSystemId").Archived(1).Edit(kFieldStartSystemId),
        F::Member<&R::m_systemIdStep>("systemIdStep").Archived(1).Edit(kFieldSystemIdStep),
        F::Member<&R::m_rows>("rows").Setter<&R::SetRows>().Archived(1).Edit(kFieldRows),
        F::Member<&R::m_columns>("columns").Setter<&R::SetColumns>().Archived(1).Edit(kFieldColumns),
        F::Member<&R::m_connectedRow>("connectedRow")
            .Setter<&R::SetConnectedRow>()
            .Archived(1)
            .Edit(kFieldConnectedRow),
        F::Member<&R::m_connectedColumn>("connectedColumn")
            .Setter<&R::SetConnectedColumn>()
            .Archived(1)
            .Edit(kFieldConnectedColumn),
        F::Member<&R::m_hostNamePrefix>("hostNamePrefix").Archived(1).Edit(kFieldHostNamePrefix),
        F::Member<&R::m_nodeTopologyRanges>("nodeTopologyRanges")
            .Through(WriteOwnedList<R, &R::m_nodeTopologyRanges>, ReadOwnedList<R, &R::m_nodeTopologyRanges>)
            .Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

EIsisRouterId EISISSPBMNetworkRange::GetSystemIdStep() const
{
    return m_systemIdStep.ToNumber() == 0 ? EIsisRouterId(0, 1) : m_systemIdStep;
}

// The connected node stays inside the grid when the grid shrinks.
void EISISSPBMNetworkRange::SetRows(uint32_t rows)
{
    if (m_connectedRow == 0) m_connectedRow = 1;
    if (rows > kMax16) {
        m_rows = kMax16;
        return;
    }
    m_rows = static_cast<uint16_t>(std::max<uint32_t>(rows, 1));
    m_connectedRow = std::min(m_connectedRow, m_rows);
}

void EISISSPBMNetworkRange::SetColumns(uint32_t columns)
{
    if (m_connectedColumn == 0) m_connectedColumn = 1;
    if (columns > kMax16) {
        m_columns = kMax16;
        return;
    }
    m_columns = static_cast<uint16_t>(std::max<uint32_t>(columns, 1));
    m_connectedColumn = std::min(m_connectedColumn, m_columns);
}

void EISISSPBMNetworkRange::SetConnectedRow(uint32_t row)
{
    m_connectedRow = static_cast<uint16_t>(row > m_rows ? m_rows : std::max<uint32_t>(row, 1));
}

void EISISSPBMNetworkRange::SetConnectedColumn(uint32_t column)
{
    m_connectedColumn = static_cast<uint16_t>(column > m_columns ? m_columns : std::max<uint32_t>(column, 1));
}

void EISISSPBMNetworkRange::SetMetric(uint32_t metric)
{
    m_metric = kLinkMetricRule(metric);
}

uint32_t EISISSPBMNetworkRange::GetNodeIndex(uint32_t row, uint32_t column) const
{
    return (std::max<uint32_t>(row, 1) - 1) * m_columns + (std::max<uint32_t>(column, 1) - 1);
}

EIsisRouterId EISISSPBMNetworkRange::GetNodeSystemId(uint32_t row, uint32_t column) const
{
    EIsisRouterId offset = GetSystemIdStep();
    offset.Multiply(GetNodeIndex(row, column));
    EIsisRouterId id = m_startSystemId;
    id.Add(offset);
    return id;
}

const EISISSPBMNodeTopologyRange* EISISSPBMNetworkRange::GetNodeTopologyAt(unsigned position) const
{
    return EISISConfigFields::ItemAt(m_nodeTopologyRanges, position);
}

uint32_t EISISSPBMNetworkRange::AddNodeTopologyRange(const EISISSPBMNodeTopologyRange& range)
{
    return m_nodeTopologyRanges.GetIDAt(m_nodeTopologyRanges.AddCopy(range));
}

uint32_t EISISSPBMNetworkRange::AddOutsideLink(const EISISSPBGridOutsideLinks& link)
{
    return m_outsideLinks.GetIDAt(m_outsideLinks.AddCopy(link));
}

// server, router list, router, 66, local ID
bool EISISSPBMNetworkRange::IsSPBMNetworkRangePath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISSPBMNetworkRange::GetSPBMNetworkRangeId(const EmProto_EComponentId& path)
{
    return IsSPBMNetworkRangePath(path) ? path.GetId(4) : 0;
}

void EISISSPBMNodeBaseVIDRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBMNodeTopologyRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBGridOutsideLinks::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}

void EISISSPBMNetworkRange::GetIDPath(EmProto_EComponentId& path) const
{
    ItemPath(kListIndex, path);
}
