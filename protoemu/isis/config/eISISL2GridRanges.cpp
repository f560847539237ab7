#include "eISISL2GridRanges.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISL2Grid.h"

namespace {

constexpr const char* kNodeMacStep = "00:00:00:00:01:00";

// step × n as a 48-bit number, carries beyond 48 bits dropped: the sum of
// n copies of the step.
EmProto_EMACAddress MacTimes(const EmProto_EMACAddress& step, uint32_t n)
{
    const EmProto_EBlob& bytes = step.GetBlob();
    uint64_t value = 0;
    for (unsigned i = 0; i < 6; ++i) value = value << 8 | (i < bytes.GetSize() ? bytes.GetData()[i] : 0);
    value *= n;
    unsigned char out[6];
    for (int i = 5; i >= 0; --i, value >>= 8) out[i] = static_cast<unsigned char>(value);
    EmProto_EMACAddress product;
    product = EmProto_EBlob(out, sizeof out);
    return product;
}


EmProto_EIPAddress ReadAddress(EmProto_EArchive& ar)
{
    EmProto_EIPAddress a;
    ar >> a;
    return a;
}

bool ReadBool(EmProto_EArchive& ar)
{
    bool on = false;
    ar >> on;
    return on;
}

EmProto_EIPAddress NodeStep(bool ipv6)
{
    EmProto_EIPAddress a;
    a.FromString(ipv6 ? "00::10" : "0.0.1.0");
    return a;
}

}  // namespace

// ---- what every item shares ----

void EISISL2GridItem::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_grid = dynamic_cast<const EISISL2Grid*>(parent);
}

void EISISL2GridItem::ItemPath(uint32_t list, EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_grid == nullptr) return;
    m_grid->GetIDPath(path);
    path.Append(list);
    path.Append(m_localId);
}

bool EISISL2GridItem::IsItemPath(const EmProto_EComponentId& path, uint32_t list)
{
    return path.GetLength() == 7 && path.GetId(3) == EISISL2Grid::kListIndex && path.GetId(5) == list;
}

void EISISL2GridItem::ReadHead(EmProto_EArchive& ar, const char* function)
{
    switch (ar.GetSigned()) {
    case 3: EmProto_eHal::ConfigComponent2::SerializeIn(ar); [[fallthrough]];
    case 2: ar >> m_localId; [[fallthrough]];
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR(function);
    }
}

void EISISL2GridItem::WriteHead(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_localId;
}

// ---- outside links ----

EISISL2GridOutsideLinks::~EISISL2GridOutsideLinks() = default;

void EISISL2GridOutsideLinks::Swap(EISISL2GridOutsideLinks& o)
{
    std::swap(m_localId, o.m_localId);
    std::swap(m_row, o.m_row);
    std::swap(m_column, o.m_column);
    std::swap(m_neighborSystemId, o.m_neighborSystemId);
}

void EISISL2GridOutsideLinks::Reset()
{
    EISISL2GridOutsideLinks fresh;
    Swap(fresh);
}

uint32_t EISISL2GridOutsideLinks::GetRow() const
{
    const uint32_t row = std::max<uint32_t>(m_row, 1);
    return m_grid != nullptr ? std::min(row, m_grid->GetRows()) : row;
}

uint32_t EISISL2GridOutsideLinks::GetColumn() const
{
    const uint32_t column = std::max<uint32_t>(m_column, 1);
    return m_grid != nullptr ? std::min(column, m_grid->GetColumns()) : column;
}

uint32_t EISISL2GridOutsideLinks::GetOutsideLinkIdFromPath(const EmProto_EComponentId& path)
{
    return IsOutsideLinkPath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridOutsideLinks::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                          EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldRow: m_row = ar.GetUnsigned(); return true;
    case kFieldColumn: m_column = ar.GetUnsigned(); return true;
    case kFieldNeighborSystemId: ar >> m_neighborSystemId; return true;
    default: return false;
    }
}

void EISISL2GridOutsideLinks::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    ar << m_row << m_column << m_neighborSystemId;
}

void EISISL2GridOutsideLinks::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridOutsideLinks::SerializeIn");
    ar >> m_row >> m_column >> m_neighborSystemId;
}

// ---- unicast MAC ranges ----

EISISL2GridUnicastMACRange::EISISL2GridUnicastMACRange() : m_nodeMacStep(kNodeMacStep) {}

EISISL2GridUnicastMACRange::~EISISL2GridUnicastMACRange() = default;

void EISISL2GridUnicastMACRange::Swap(EISISL2GridUnicastMACRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_range.Swap(o.m_range);
    m_nodeMacStep.Swap(o.m_nodeMacStep);
}

void EISISL2GridUnicastMACRange::Reset()
{
    EISISL2GridUnicastMACRange fresh;
    Swap(fresh);
}

void EISISL2GridUnicastMACRange::GetNodeRange(uint32_t nodeIndex, EISISUnicastMacRange& out) const
{
    out = m_range;
    if (nodeIndex == 0) return;
    out.SetStart(out.GetStart() + MacTimes(m_nodeMacStep, nodeIndex));
}

uint32_t EISISL2GridUnicastMACRange::GetUnicastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsUnicastMACRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridUnicastMACRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: m_range.SetEnabled(ReadBool(ar)); return true;
    case kFieldVlanId: m_range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldCount: m_range.SetCount(ar.GetUnsigned()); return true;
    case kFieldStep: m_range.SetStep(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldStart: m_range.SetStart(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldNodeMacStep: m_nodeMacStep = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    default: return false;
    }
}

void EISISL2GridUnicastMACRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    ar << m_range << m_nodeMacStep;
}

void EISISL2GridUnicastMACRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridUnicastMACRange::SerializeIn");
    ar >> m_range >> m_nodeMacStep;
}

// ---- multicast MAC ranges ----

EISISL2GridMulticastMACRange::EISISL2GridMulticastMACRange()
    : m_nodeGroupMacStep(kNodeMacStep), m_nodeSourceMacStep(kNodeMacStep)
{
}

EISISL2GridMulticastMACRange::~EISISL2GridMulticastMACRange() = default;

void EISISL2GridMulticastMACRange::Swap(EISISL2GridMulticastMACRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_range.Swap(o.m_range);
    m_nodeGroupMacStep.Swap(o.m_nodeGroupMacStep);
    m_nodeSourceMacStep.Swap(o.m_nodeSourceMacStep);
}

void EISISL2GridMulticastMACRange::Reset()
{
    EISISL2GridMulticastMACRange fresh;
    Swap(fresh);
}

void EISISL2GridMulticastMACRange::GetNodeRange(uint32_t nodeIndex, EISISMulticastMacRange& out) const
{
    out = m_range;
    if (nodeIndex == 0) return;
    out.SetGroupStart(out.GetGroupStart() + MacTimes(m_nodeGroupMacStep, nodeIndex));
    out.SetSourceStart(out.GetSourceStart() + MacTimes(m_nodeSourceMacStep, nodeIndex));
}

uint32_t EISISL2GridMulticastMACRange::GetMulticastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsMulticastMACRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridMulticastMACRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: m_range.SetEnabled(ReadBool(ar)); return true;
    case kFieldVlanId: m_range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldGroupCount: m_range.SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldGroupStep: m_range.SetGroupStep(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldSourceCount: m_range.SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldSourceStep: m_range.SetSourceStep(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldGroupSourceStep: m_range.SetGroupSourceStep(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldGroupStart: m_range.SetGroupStart(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldSourceStart: m_range.SetSourceStart(EmProto_ReadFromArchive<EmProto_EMACAddress>(ar)); return true;
    case kFieldSourceMode: m_range.SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldNodeGroupMacStep: m_nodeGroupMacStep = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    case kFieldNodeSourceMacStep: m_nodeSourceMacStep = EmProto_ReadFromArchive<EmProto_EMACAddress>(ar); return true;
    default: return false;
    }
}

void EISISL2GridMulticastMACRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    ar << m_range << m_nodeGroupMacStep << m_nodeSourceMacStep;
}

void EISISL2GridMulticastMACRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridMulticastMACRange::SerializeIn");
    ar >> m_range >> m_nodeGroupMacStep >> m_nodeSourceMacStep;
}

// ---- IP multicast group ranges ----

EISISL2GridMulticastIPGroupRange::EISISL2GridMulticastIPGroupRange(bool ipv6)
    : m_range(ipv6), m_nodeGroupStep(NodeStep(ipv6)), m_nodeSourceStep(NodeStep(ipv6)), m_ipv6(ipv6)
{
}

EISISL2GridMulticastIPGroupRange::~EISISL2GridMulticastIPGroupRange() = default;

void EISISL2GridMulticastIPGroupRange::Swap(EISISL2GridMulticastIPGroupRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_range.Swap(o.m_range);
    m_nodeGroupStep.Swap(o.m_nodeGroupStep);
    m_nodeSourceStep.Swap(o.m_nodeSourceStep);
    std::swap(m_ipv6, o.m_ipv6);
}

void EISISL2GridMulticastIPGroupRange::Reset()
{
    EISISL2GridMulticastIPGroupRange fresh;
    Swap(fresh);
}

void EISISL2GridMulticastIPGroupRange::GetNodeRange(uint32_t nodeIndex, EISISGroupRange& out) const
{
    out.Assign(m_range);
    if (nodeIndex == 0) return;
    EmProto_EIPAddress group = out.GetGroupStart();
    group.Add(m_nodeGroupStep * nodeIndex);
    EmProto_EIPAddress source = out.GetSourceStart();
    source.Add(m_nodeSourceStep * nodeIndex);
    out.SetGroupStart(group);
    out.SetSourceStart(source);
}

uint32_t EISISL2GridMulticastIPGroupRange::GetGroupRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsIPv4GroupRangePath(path) || IsIPv6GroupRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridMulticastIPGroupRange::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                   EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldEnabled: m_range.SetEnabled(ReadBool(ar)); return true;
    case kFieldVlanId: m_range.SetVlanId(ar.GetUnsigned()); return true;
    case kFieldGroupCount: m_range.SetGroupCount(ar.GetUnsigned()); return true;
    case kFieldGroupStep: m_range.SetGroupStep(ReadAddress(ar)); return true;
    case kFieldSourceCount: m_range.SetSourceCount(ar.GetUnsigned()); return true;
    case kFieldSourceStep: m_range.SetSourceStep(ReadAddress(ar)); return true;
    case kFieldSourceGroupStep: m_range.SetSourceGroupStep(ReadAddress(ar)); return true;
    case kFieldGroupStart: m_range.SetGroupStart(ReadAddress(ar)); return true;
    case kFieldSourceStart: m_range.SetSourceStart(ReadAddress(ar)); return true;
    case kFieldSourceMode: m_range.SetSourceMode(ar.GetUnsigned()); return true;
    case kFieldNodeGroupStep: m_nodeGroupStep = ReadAddress(ar); return true;
    case kFieldNodeSourceStep: m_nodeSourceStep = ReadAddress(ar); return true;
    default: return false;
    }
}

void EISISL2GridMulticastIPGroupRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    ar << m_ipv6 << m_range << m_nodeGroupStep << m_nodeSourceStep;
}

void EISISL2GridMulticastIPGroupRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridMulticastIPGroupRange::SerializeIn");
    ar >> m_ipv6 >> m_range >> m_nodeGroupStep >> m_nodeSourceStep;
}
