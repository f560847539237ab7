#include "eISISL2Grid.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISRouter.h"
#include "eISISConfigFields.h"

namespace {

using EISISConfigFields::kMax16;

constexpr uint32_t kMaxSpareWord11 = 10;
constexpr uint32_t kMaxSpareWord14 = 255;

EmProto_EIPAddress AsIPv4WhenUnset(const EmProto_EIPAddress& address)
{
    EmProto_EIPAddress a(address);
    if (a.GetFamily() == 0) a.SetFamily(EmProto_EIPAddress::kFamilyIPv4);
    return a;
}

uint16_t Word(uint32_t value, uint32_t max)
{
    return static_cast<uint16_t>(std::min(value, max));
}

}  // namespace

EISISL2Grid::EISISL2Grid()
{
    m_capabilityRouterId.FromString("0.0.0.0");
    AdoptLists();
}

EISISL2Grid::EISISL2Grid(const EISISL2Grid& o)
    : EmProto_eHal::ConfigComponent2(o),
      m_connectedRow(o.m_connectedRow),
      m_connectedColumn(o.m_connectedColumn),
      m_startSystemId(o.m_startSystemId),
      m_systemIdStep(o.m_systemIdStep),
      m_metric(o.m_metric),
      m_rows(o.m_rows),
      m_columns(o.m_columns),
      m_capabilityRouterId(o.m_capabilityRouterId),
      m_spareWord9(o.m_spareWord9),
      m_spareWord10(o.m_spareWord10),
      m_spareWord11(o.m_spareWord11),
      m_spareWord12(o.m_spareWord12),
      m_spareWord13(o.m_spareWord13),
      m_spareWord14(o.m_spareWord14),
      m_hostNamePrefix(o.m_hostNamePrefix),
      m_hostNameEnabled(o.m_hostNameEnabled),
      m_enabled(o.m_enabled),
      m_unicastMacRanges(o.m_unicastMacRanges, this),
      m_multicastMacRanges(o.m_multicastMacRanges, this),
      m_ipv4GroupRanges(o.m_ipv4GroupRanges, this),
      m_ipv6GroupRanges(o.m_ipv6GroupRanges, this),
      m_outsideLinks(o.m_outsideLinks, this),
      m_interestedVlanRanges(o.m_interestedVlanRanges, nullptr),
      m_topologyRanges(o.m_topologyRanges, this),
      m_localId(o.m_localId),
      m_spareFlag23(o.m_spareFlag23)
{
    AdoptLists();
}

EISISL2Grid::~EISISL2Grid() = default;

void EISISL2Grid::AdoptLists()
{
    m_unicastMacRanges.SetParent(this);
    m_multicastMacRanges.SetParent(this);
    m_ipv4GroupRanges.SetParent(this);
    m_ipv6GroupRanges.SetParent(this);
    m_outsideLinks.SetParent(this);
    m_topologyRanges.SetParent(this);
}

EISISL2Grid& EISISL2Grid::Assign(const EISISL2Grid& o)
{
    if (&o == this) return *this;
    m_connectedRow = o.m_connectedRow;
    m_connectedColumn = o.m_connectedColumn;
    m_startSystemId = o.m_startSystemId;
    m_systemIdStep = o.m_systemIdStep;
    m_metric = o.m_metric;
    m_rows = o.m_rows;
    m_columns = o.m_columns;
    m_capabilityRouterId = AsIPv4WhenUnset(o.m_capabilityRouterId);
    m_spareWord9 = o.m_spareWord9;
    m_spareWord10 = o.m_spareWord10;
    m_spareWord11 = o.m_spareWord11;
    m_spareWord12 = o.m_spareWord12;
    m_spareWord13 = o.m_spareWord13;
    m_spareWord14 = o.m_spareWord14;
    m_hostNamePrefix = o.m_hostNamePrefix;
    m_hostNameEnabled = o.m_hostNameEnabled;
    m_enabled = o.m_enabled;
    m_unicastMacRanges = o.m_unicastMacRanges;
    m_multicastMacRanges = o.m_multicastMacRanges;
    m_ipv4GroupRanges = o.m_ipv4GroupRanges;
    m_ipv6GroupRanges = o.m_ipv6GroupRanges;
    m_outsideLinks = o.m_outsideLinks;
    m_interestedVlanRanges = o.m_interestedVlanRanges;
    m_topologyRanges = o.m_topologyRanges;
    m_localId = o.m_localId;
    m_spareFlag23 = o.m_spareFlag23;
    AdoptLists();
    return *this;
}

void EISISL2Grid::Swap(EISISL2Grid& o)
{
    std::swap(m_connectedRow, o.m_connectedRow);
    std::swap(m_connectedColumn, o.m_connectedColumn);
    std::swap(m_startSystemId, o.m_startSystemId);
    std::swap(m_systemIdStep, o.m_systemIdStep);
    std::swap(m_metric, o.m_metric);
    std::swap(m_rows, o.m_rows);
    std::swap(m_columns, o.m_columns);
    m_capabilityRouterId.Swap(o.m_capabilityRouterId);
    std::swap(m_spareWord9, o.m_spareWord9);
    std::swap(m_spareWord10, o.m_spareWord10);
    std::swap(m_spareWord11, o.m_spareWord11);
    std::swap(m_spareWord12, o.m_spareWord12);
    std::swap(m_spareWord13, o.m_spareWord13);
    std::swap(m_spareWord14, o.m_spareWord14);
    m_hostNamePrefix.swap(o.m_hostNamePrefix);
    std::swap(m_hostNameEnabled, o.m_hostNameEnabled);
    std::swap(m_enabled, o.m_enabled);
    m_unicastMacRanges.Swap(o.m_unicastMacRanges);
    m_multicastMacRanges.Swap(o.m_multicastMacRanges);
    m_ipv4GroupRanges.Swap(o.m_ipv4GroupRanges);
    m_ipv6GroupRanges.Swap(o.m_ipv6GroupRanges);
    m_outsideLinks.Swap(o.m_outsideLinks);
    m_interestedVlanRanges.Swap(o.m_interestedVlanRanges);
    m_topologyRanges.Swap(o.m_topologyRanges);
    std::swap(m_localId, o.m_localId);
    std::swap(m_spareFlag23, o.m_spareFlag23);
    AdoptLists();
    o.AdoptLists();
}

void EISISL2Grid::Reset()
{
    EISISL2Grid fresh;
    Swap(fresh);
}

uint32_t EISISL2Grid::GetRows() const
{
    return std::clamp<uint32_t>(m_rows, 1, kMaxNodes);
}

uint32_t EISISL2Grid::GetColumns() const
{
    if (m_rows >= kMaxNodes) return 1;
    const uint32_t room = kMaxNodes / std::max<uint32_t>(m_rows, 1);
    return std::min(std::max<uint32_t>(m_columns, 1), room);
}

uint32_t EISISL2Grid::GetConnectedRow() const
{
    return m_connectedRow > GetRows() ? GetRows() : std::max<uint32_t>(m_connectedRow, 1);
}

uint32_t EISISL2Grid::GetConnectedColumn() const
{
    return m_connectedColumn > GetColumns() ? GetColumns() : std::max<uint32_t>(m_connectedColumn, 1);
}

EIsisRouterId EISISL2Grid::GetSystemIdStep() const
{
    return m_systemIdStep.ToNumber() == 0 ? EIsisRouterId(0, 1) : m_systemIdStep;
}

uint32_t EISISL2Grid::GetNodeIndex(uint32_t row, uint32_t column) const
{
    return (std::max<uint32_t>(row, 1) - 1) * GetColumns() + (std::max<uint32_t>(column, 1) - 1);
}

EIsisRouterId EISISL2Grid::GetNodeSystemId(uint32_t row, uint32_t column) const
{
    EIsisRouterId offset = GetSystemIdStep();
    offset.Multiply(GetNodeIndex(row, column));
    EIsisRouterId id = m_startSystemId;
    id.Add(offset);
    return id;
}

void EISISL2Grid::SetCapabilityRouterId(const EmProto_EIPAddress& address)
{
    m_capabilityRouterId = AsIPv4WhenUnset(address);
}

void EISISL2Grid::SetHostNamePrefix(const std::string& prefix)
{
    m_hostNamePrefix = prefix.substr(0, kMaxHostNamePrefix);
}

uint32_t EISISL2Grid::SetSpareWord9(uint32_t value)
{
    return m_spareWord9 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord10(uint32_t value)
{
    return m_spareWord10 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord11(uint32_t value)
{
    return m_spareWord11 = static_cast<uint16_t>(std::clamp<uint32_t>(value, 1, kMaxSpareWord11));
}

uint32_t EISISL2Grid::SetSpareWord12(uint32_t value)
{
    return m_spareWord12 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord13(uint32_t value)
{
    return m_spareWord13 = Word(value, kMax16);
}

uint32_t EISISL2Grid::SetSpareWord14(uint32_t value)
{
    return m_spareWord14 = Word(value, kMaxSpareWord14);
}

void EISISL2Grid::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_router = dynamic_cast<const EISISRouter*>(parent);
}

void EISISL2Grid::GetIDPath(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_router == nullptr) return;
    m_router->GetComponentId(path);
    path.Append(kListIndex);
    path.Append(m_localId);
}

// server, router list, router, 43, local ID
bool EISISL2Grid::IsGridPath(const EmProto_EComponentId& path)
{
    return path.GetLength() == 5 && path.GetId(3) == kListIndex;
}

uint32_t EISISL2Grid::GetGridIdFromPath(const EmProto_EComponentId& path)
{
    return IsGridPath(path) ? path.GetId(4) : 0;
}

bool EISISL2Grid::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                              EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRows: m_rows = ar.GetUnsigned(); return true;
    case kFieldColumns: m_columns = ar.GetUnsigned(); return true;
    case kFieldStartSystemId: ar >> m_startSystemId; return true;
    case kFieldSystemIdStep: ar >> m_systemIdStep; return true;
    case kFieldConnectedRow: m_connectedRow = ar.GetUnsigned(); return true;
    case kFieldConnectedColumn: m_connectedColumn = ar.GetUnsigned(); return true;
    case kFieldMetric: m_metric = ar.GetUnsigned(); return true;
    case kFieldCapabilityRouterId: {
        EmProto_EIPAddress address;
        ar >> address;
        SetCapabilityRouterId(address);
        return true;
    }
    case kFieldSpareWord9: SetSpareWord9(ar.GetUnsigned()); return true;
    case kFieldSpareWord10: SetSpareWord10(ar.GetUnsigned()); return true;
    case kFieldSpareWord11: SetSpareWord11(ar.GetUnsigned()); return true;
    case kFieldSpareWord12: SetSpareWord12(ar.GetUnsigned()); return true;
    case kFieldSpareWord13: SetSpareWord13(ar.GetUnsigned()); return true;
    case kFieldSpareWord14: SetSpareWord14(ar.GetUnsigned()); return true;
    case kFieldHostNameEnabled: ar >> m_hostNameEnabled; return true;
    case kFieldHostNamePrefix: {
        std::string prefix;
        ar >> prefix;
        SetHostNamePrefix(prefix);
        return true;
    }
    case kFieldSpareFlag23: ar >> m_spareFlag23; return true;
    default: return false;
    }
}

void EISISL2Grid::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    m_unicastMacRanges.SerializeOut(ar);
    ar << m_spareFlag23;
    m_topologyRanges.SerializeOut(ar);
    ar << m_hostNamePrefix << m_hostNameEnabled;
    m_interestedVlanRanges.SerializeOut(ar);
    ar << m_capabilityRouterId;
    m_multicastMacRanges.SerializeOut(ar);
    m_ipv4GroupRanges.SerializeOut(ar);
    m_ipv6GroupRanges.SerializeOut(ar);
    m_outsideLinks.SerializeOut(ar);
    // Two retired settings keep their places in the form.
    ar << m_spareWord9 << m_spareWord10 << m_spareWord11 << m_spareWord12 << m_spareWord13 << m_spareWord14 << false
       << static_cast<uint16_t>(0) << m_connectedRow << m_connectedColumn << m_startSystemId << m_systemIdStep
       << m_metric << m_rows << m_columns << m_localId << m_enabled;
}

void EISISL2Grid::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // Each version adds its group in front of the older ones.
    switch (ar.GetSigned()) {
    case 7: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 6: m_unicastMacRanges.SerializeIn(ar); [[fallthrough]];
    case 5:
        ar >> m_spareFlag23;
        m_topologyRanges.SerializeIn(ar);
        [[fallthrough]];
    case 4: {
        std::string prefix;
        ar >> prefix >> m_hostNameEnabled;
        m_hostNamePrefix = prefix;
        [[fallthrough]];
    }
    case 3: m_interestedVlanRanges.SerializeIn(ar); [[fallthrough]];
    case 2: {
        EmProto_EIPAddress address;
        ar >> address;
        SetCapabilityRouterId(address);
        [[fallthrough]];
    }
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("EISISL2Grid::SerializeIn");
    }
    m_multicastMacRanges.SerializeIn(ar);
    m_ipv4GroupRanges.SerializeIn(ar);
    m_ipv6GroupRanges.SerializeIn(ar);
    m_outsideLinks.SerializeIn(ar);
    ar >> m_spareWord9 >> m_spareWord10;
    SetSpareWord11(ar.GetUnsigned());
    ar >> m_spareWord12 >> m_spareWord13 >> m_spareWord14;
    bool retiredFlag = false;
    uint16_t retiredWord = 0;
    ar >> retiredFlag >> retiredWord >> m_connectedRow >> m_connectedColumn >> m_startSystemId >> m_systemIdStep >>
        m_metric >> m_rows >> m_columns >> m_localId >> m_enabled;
    AdoptLists();
}
