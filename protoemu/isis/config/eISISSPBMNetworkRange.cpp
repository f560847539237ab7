#include "eISISSPBMNetworkRange.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMax16;
using EISISConfigFields::kMaxSpSourceId;
using EISISConfigFields::kMaxLinkMetric;
using EISISConfigFields::kMaxPorts;
using EISISConfigFields::ReadBool;

std::string ReadText(EmProto_EArchive& ar)
{
    std::string text;
    ar >> text;
    return text;
}

template <class List>
auto* ItemAt(List& list, unsigned position)
{
    return position < list.Size() ? list.GetItem(std::next(list.Begin(), position)) : nullptr;
}

}  // namespace

// ---- node base VID ranges ----

EISISSPBMNodeBaseVIDRange::EISISSPBMNodeBaseVIDRange() : m_nodeIsidRanges(this)
{
    m_localId = 1;
}

EISISSPBMNodeBaseVIDRange::EISISSPBMNodeBaseVIDRange(const EISISSPBMNodeBaseVIDRange& o)
    : EISISSPBRange(o), m_nodeIsidRanges(o.m_nodeIsidRanges, this), m_values(o.m_values)
{
    m_nodeIsidRanges.SetParent(this);
}

EISISSPBMNodeBaseVIDRange& EISISSPBMNodeBaseVIDRange::operator=(const EISISSPBMNodeBaseVIDRange& o)
{
    if (this != &o) {
        m_localId = o.m_localId;
        m_nodeIsidRanges = o.m_nodeIsidRanges;
        m_nodeIsidRanges.SetParent(this);
        m_values = o.m_values;
    }
    return *this;
}

EISISSPBMNodeBaseVIDRange::~EISISSPBMNodeBaseVIDRange() = default;

void EISISSPBMNodeBaseVIDRange::Swap(EISISSPBMNodeBaseVIDRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_nodeIsidRanges.Swap(o.m_nodeIsidRanges);
    std::swap(m_values, o.m_values);
    m_nodeIsidRanges.SetParent(this);
    o.m_nodeIsidRanges.SetParent(&o);
}

void EISISSPBMNodeBaseVIDRange::Reset()
{
    EISISSPBMNodeBaseVIDRange fresh;
    Swap(fresh);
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

bool EISISSPBMNodeBaseVIDRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                            EmProto_EArchive& ar)
{
    if (first == last) return false;
    if (*first == kFieldEnabled) {
        ar >> m_values.enabled;
        return true;
    }
    if (!m_values.Edit(*first, ar)) {
        EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBMNodeBaseVIDRange::ProcessEdit", "Unknown ID");
    }
    return true;
}

void EISISSPBMNodeBaseVIDRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    m_values.Write(ar, m_localId);
    m_nodeIsidRanges.SerializeOut(ar);
}

void EISISSPBMNodeBaseVIDRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    int version = ar.GetSigned();
    if (version == kVersion) {
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        version = EISISSPBNodeBaseVidValues::kVersion;
    }
    if (!m_values.Read(ar, version, m_localId)) EMPROTO_SERIALIZE_ERROR("EISISSPBMNodeBaseVIDRange::SerializeIn");
    m_nodeIsidRanges.SerializeIn(ar);
    m_nodeIsidRanges.SetParent(this);
}

// ---- node topology ranges ----

EISISSPBMNodeTopologyRange::EISISSPBMNodeTopologyRange()
    : m_cistRootId(EISISSPBBytes::DefaultCistRootId()), m_nodeBaseVidRanges(this)
{
}

EISISSPBMNodeTopologyRange::EISISSPBMNodeTopologyRange(const EISISSPBMNodeTopologyRange& o)
    : EISISSPBRange(o),
      m_enabled(o.m_enabled),
      m_vFlag(o.m_vFlag),
      m_cistExternalRootPathCost(o.m_cistExternalRootPathCost),
      m_spSourceIdStart(o.m_spSourceIdStart),
      m_linkMetricStart(o.m_linkMetricStart),
      m_spSourceIdStep(o.m_spSourceIdStep),
      m_linkMetricStep(o.m_linkMetricStep),
      m_macAddress(o.m_macAddress),
      m_topologyId(o.m_topologyId),
      m_bridgePriority(o.m_bridgePriority),
      m_numberOfPorts(o.m_numberOfPorts),
      m_portIdentifier(o.m_portIdentifier),
      m_mcid(o.m_mcid),
      m_cistRootId(o.m_cistRootId),
      m_nodeBaseVidRanges(o.m_nodeBaseVidRanges, this)
{
    m_nodeBaseVidRanges.SetParent(this);
}

EISISSPBMNodeTopologyRange& EISISSPBMNodeTopologyRange::operator=(const EISISSPBMNodeTopologyRange& o)
{
    if (this != &o) {
        EISISSPBMNodeTopologyRange copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBMNodeTopologyRange::~EISISSPBMNodeTopologyRange() = default;

void EISISSPBMNodeTopologyRange::Swap(EISISSPBMNodeTopologyRange& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_vFlag, o.m_vFlag);
    std::swap(m_cistExternalRootPathCost, o.m_cistExternalRootPathCost);
    std::swap(m_spSourceIdStart, o.m_spSourceIdStart);
    std::swap(m_linkMetricStart, o.m_linkMetricStart);
    std::swap(m_spSourceIdStep, o.m_spSourceIdStep);
    std::swap(m_linkMetricStep, o.m_linkMetricStep);
    m_macAddress.Swap(o.m_macAddress);
    std::swap(m_topologyId, o.m_topologyId);
    std::swap(m_bridgePriority, o.m_bridgePriority);
    std::swap(m_numberOfPorts, o.m_numberOfPorts);
    std::swap(m_portIdentifier, o.m_portIdentifier);
    std::swap(m_mcid, o.m_mcid);
    std::swap(m_cistRootId, o.m_cistRootId);
    m_nodeBaseVidRanges.Swap(o.m_nodeBaseVidRanges);
    m_nodeBaseVidRanges.SetParent(this);
    o.m_nodeBaseVidRanges.SetParent(&o);
}

void EISISSPBMNodeTopologyRange::Reset()
{
    EISISSPBMNodeTopologyRange fresh;
    Swap(fresh);
}

void EISISSPBMNodeTopologyRange::SetSpSourceIdStart(uint32_t id)
{
    m_spSourceIdStart = std::min(id, kMaxSpSourceId);
}

void EISISSPBMNodeTopologyRange::SetLinkMetricStart(uint32_t metric)
{
    m_linkMetricStart = std::min(metric, kMaxLinkMetric);
}

void EISISSPBMNodeTopologyRange::SetSpSourceIdStep(uint32_t step)
{
    m_spSourceIdStep = std::min(step, kMaxSpSourceId);
}

void EISISSPBMNodeTopologyRange::SetLinkMetricStep(uint32_t step)
{
    m_linkMetricStep = std::min(step, kMaxLinkMetric);
}

void EISISSPBMNodeTopologyRange::SetBridgePriority(uint32_t priority)
{
    m_bridgePriority = static_cast<uint16_t>(std::min(priority, kMax16));
}

void EISISSPBMNodeTopologyRange::SetNumberOfPorts(uint32_t ports)
{
    m_numberOfPorts = static_cast<uint16_t>(std::min(ports, kMaxPorts));
}

void EISISSPBMNodeTopologyRange::SetPortIdentifier(uint32_t id)
{
    m_portIdentifier = static_cast<uint16_t>(std::min(id, kMax16));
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
    return ItemAt(m_nodeBaseVidRanges, position);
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

bool EISISSPBMNodeTopologyRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldVFlag: m_vFlag = ReadBool(ar); return true;
    case kFieldCistExternalRootPathCost: m_cistExternalRootPathCost = ar.GetUnsigned(); return true;
    case kFieldSpSourceIdStart: SetSpSourceIdStart(ar.GetUnsigned()); return true;
    case kFieldLinkMetricStart: SetLinkMetricStart(ar.GetUnsigned()); return true;
    case kFieldSpSourceIdStep: SetSpSourceIdStep(ar.GetUnsigned()); return true;
    case kFieldLinkMetricStep: SetLinkMetricStep(ar.GetUnsigned()); return true;
    case kFieldMacAddress: ar >> m_macAddress; return true;
    case kFieldTopologyId:
        // The nodes' topology is always the base one.
        ar.GetUnsigned();
        ClearTopologyId();
        return true;
    case kFieldBridgePriority: SetBridgePriority(ar.GetUnsigned()); return true;
    case kFieldNumberOfPorts: SetNumberOfPorts(ar.GetUnsigned()); return true;
    case kFieldPortIdentifier: SetPortIdentifier(ar.GetUnsigned()); return true;
    case kFieldMcidName:
    case kFieldMcidDigest:
    case kFieldAuxMcidName:
    case kFieldAuxMcidDigest: m_mcid.Edit(*first - kFieldMcidName, ar); return true;
    case kFieldCistRootId: {
        EmProto_EBlob bytes;
        ar >> bytes;
        SetCistRootId(bytes);
        return true;
    }
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBMNodeTopologyRange::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBMNodeTopologyRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_enabled << m_vFlag << m_cistExternalRootPathCost << m_spSourceIdStart << m_linkMetricStart
       << m_spSourceIdStep << m_linkMetricStep << m_macAddress << m_topologyId << m_bridgePriority << m_numberOfPorts
       << m_portIdentifier;
    m_mcid.Write(ar);
    ar << m_cistRootId;
    m_nodeBaseVidRanges.SerializeOut(ar);
}

void EISISSPBMNodeTopologyRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 3: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBMNodeTopologyRange::SerializeIn");
    }
    ar >> m_enabled >> m_vFlag >> m_cistExternalRootPathCost >> m_spSourceIdStart >> m_linkMetricStart >>
        m_spSourceIdStep >> m_linkMetricStep >> m_macAddress >> m_topologyId >> m_bridgePriority >> m_numberOfPorts >>
        m_portIdentifier;
    // The sub-TLV encoders take the MCID strings and the root at their
    // field sizes, so archived values are cut to them as edits are.
    m_mcid.Read(ar, true);
    EmProto_EBlob root;
    ar >> root;
    SetCistRootId(root);
    m_nodeBaseVidRanges.SerializeIn(ar);
    m_nodeBaseVidRanges.SetParent(this);
}

// ---- outside links ----

EISISSPBGridOutsideLinks& EISISSPBGridOutsideLinks::operator=(const EISISSPBGridOutsideLinks& o)
{
    if (this != &o) {
        EISISSPBGridOutsideLinks copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBGridOutsideLinks::~EISISSPBGridOutsideLinks() = default;

void EISISSPBGridOutsideLinks::Swap(EISISSPBGridOutsideLinks& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_row, o.m_row);
    std::swap(m_column, o.m_column);
    std::swap(m_linkedSystemId, o.m_linkedSystemId);
}

void EISISSPBGridOutsideLinks::Reset()
{
    m_localId = 0;
    m_enabled = false;
    m_row = m_column = 1;
    m_linkedSystemId = EIsisRouterId();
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

bool EISISSPBGridOutsideLinks::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                           EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRow: m_row = ar.GetUnsigned(); return true;
    case kFieldColumn: m_column = ar.GetUnsigned(); return true;
    case kFieldLinkedSystemId: ar >> m_linkedSystemId; return true;
    default: return false;
    }
}

void EISISSPBGridOutsideLinks::ReadOlderComponent(EmProto_EArchive& ar)
{
    switch (ar.GetSigned()) {
    case 3: EmProto_eHal::eObjectBase::SerializeBaseIn(ar); [[fallthrough]];
    case 2: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBGridOutsideLinks::SerializeConfigComponentIn");
    }
    std::string name;
    ar >> m_enabled >> name;
    ar.GetUnsigned();
}

void EISISSPBGridOutsideLinks::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_enabled;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_row << m_column << m_linkedSystemId;
}

void EISISSPBGridOutsideLinks::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 4:
        ar >> m_enabled;
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        ar >> m_localId;
        break;
    case 3:
        ReadOlderComponent(ar);
        ar >> m_localId;
        break;
    case 2: ar >> m_localId; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBGridOutsideLinks::SerializeIn");
    }
    ar >> m_row >> m_column >> m_linkedSystemId;
}

// ---- network ranges ----

EISISSPBMNetworkRange::EISISSPBMNetworkRange() : m_nodeTopologyRanges(this), m_outsideLinks(this) {}

EISISSPBMNetworkRange::EISISSPBMNetworkRange(const EISISSPBMNetworkRange& o)
    : EISISSPBRange(o),
      m_nodeTopologyRanges(o.m_nodeTopologyRanges, this),
      m_outsideLinks(o.m_outsideLinks, this),
      m_enabled(o.m_enabled),
      m_hostNameEnabled(o.m_hostNameEnabled),
      m_startSystemId(o.m_startSystemId),
      m_systemIdStep(o.m_systemIdStep),
      m_metric(o.m_metric),
      m_rows(o.m_rows),
      m_columns(o.m_columns),
      m_connectedRow(o.m_connectedRow),
      m_connectedColumn(o.m_connectedColumn),
      m_hostNamePrefix(o.m_hostNamePrefix)
{
    AdoptLists();
}

EISISSPBMNetworkRange& EISISSPBMNetworkRange::operator=(const EISISSPBMNetworkRange& o)
{
    if (this != &o) {
        EISISSPBMNetworkRange copy(o);
        Swap(copy);
    }
    return *this;
}

EISISSPBMNetworkRange::~EISISSPBMNetworkRange() = default;

void EISISSPBMNetworkRange::AdoptLists()
{
    m_nodeTopologyRanges.SetParent(this);
    m_outsideLinks.SetParent(this);
}

void EISISSPBMNetworkRange::Swap(EISISSPBMNetworkRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_nodeTopologyRanges.Swap(o.m_nodeTopologyRanges);
    m_outsideLinks.Swap(o.m_outsideLinks);
    std::swap(m_enabled, o.m_enabled);
    std::swap(m_hostNameEnabled, o.m_hostNameEnabled);
    std::swap(m_startSystemId, o.m_startSystemId);
    std::swap(m_systemIdStep, o.m_systemIdStep);
    std::swap(m_metric, o.m_metric);
    std::swap(m_rows, o.m_rows);
    std::swap(m_columns, o.m_columns);
    std::swap(m_connectedRow, o.m_connectedRow);
    std::swap(m_connectedColumn, o.m_connectedColumn);
    m_hostNamePrefix.swap(o.m_hostNamePrefix);
    AdoptLists();
    o.AdoptLists();
}

void EISISSPBMNetworkRange::Reset()
{
    EISISSPBMNetworkRange fresh;
    Swap(fresh);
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
    m_metric = std::min(metric, kMaxLinkMetric);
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
    return ItemAt(m_nodeTopologyRanges, position);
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

bool EISISSPBMNetworkRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                        EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldHostNameEnabled: m_hostNameEnabled = ReadBool(ar); return true;
    case kFieldStartSystemId: ar >> m_startSystemId; return true;
    case kFieldSystemIdStep: ar >> m_systemIdStep; return true;
    case kFieldRows: SetRows(ar.GetUnsigned()); return true;
    case kFieldColumns: SetColumns(ar.GetUnsigned()); return true;
    case kFieldConnectedRow: SetConnectedRow(ar.GetUnsigned()); return true;
    case kFieldConnectedColumn: SetConnectedColumn(ar.GetUnsigned()); return true;
    case kFieldHostNamePrefix: m_hostNamePrefix = ReadText(ar); return true;
    case kFieldMetric: SetMetric(ar.GetUnsigned()); return true;
    default: EMPROTO_SERIALIZE_ERROR_TEXT("EISISSPBMNetworkRange::ProcessEdit", "Unknown ID");
    }
}

void EISISSPBMNetworkRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    m_outsideLinks.SerializeOut(ar);
    ar << m_metric << m_localId << m_enabled << m_hostNameEnabled << m_startSystemId << m_systemIdStep << m_rows
       << m_columns << m_connectedRow << m_connectedColumn << m_hostNamePrefix;
    m_nodeTopologyRanges.SerializeOut(ar);
}

void EISISSPBMNetworkRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetSigned()) {
    case 5: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 4: m_outsideLinks.SerializeIn(ar); [[fallthrough]];
    case 3: ar >> m_metric; [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISSPBMNetworkRange::SerializeIn");
    }
    ar >> m_enabled >> m_hostNameEnabled >> m_startSystemId >> m_systemIdStep >> m_rows >> m_columns >>
        m_connectedRow >> m_connectedColumn >> m_hostNamePrefix;
    m_nodeTopologyRanges.SerializeIn(ar);
    AdoptLists();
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
