#include "eISISL2GridRanges.h"

#include <algorithm>
#include <utility>

#include "eArchive.h"
#include "eISISL2Grid.h"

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

EISISL2GridUnicastMACRange::~EISISL2GridUnicastMACRange() = default;

void EISISL2GridUnicastMACRange::Swap(EISISL2GridUnicastMACRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_steps.Swap(o.m_steps);
}

void EISISL2GridUnicastMACRange::Reset()
{
    EISISL2GridUnicastMACRange fresh;
    Swap(fresh);
}

uint32_t EISISL2GridUnicastMACRange::GetUnicastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsUnicastMACRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridUnicastMACRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                             EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2GridUnicastMACRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    m_steps.Write(ar);
}

void EISISL2GridUnicastMACRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridUnicastMACRange::SerializeIn");
    m_steps.Read(ar);
}

// ---- multicast MAC ranges ----

EISISL2GridMulticastMACRange::~EISISL2GridMulticastMACRange() = default;

void EISISL2GridMulticastMACRange::Swap(EISISL2GridMulticastMACRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_steps.Swap(o.m_steps);
}

void EISISL2GridMulticastMACRange::Reset()
{
    EISISL2GridMulticastMACRange fresh;
    Swap(fresh);
}

uint32_t EISISL2GridMulticastMACRange::GetMulticastMACRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsMulticastMACRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridMulticastMACRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2GridMulticastMACRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    m_steps.Write(ar);
}

void EISISL2GridMulticastMACRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridMulticastMACRange::SerializeIn");
    m_steps.Read(ar);
}

// ---- IP multicast group ranges ----

EISISL2GridMulticastIPGroupRange::EISISL2GridMulticastIPGroupRange(bool ipv6) : m_steps(ipv6), m_ipv6(ipv6) {}

EISISL2GridMulticastIPGroupRange::~EISISL2GridMulticastIPGroupRange() = default;

void EISISL2GridMulticastIPGroupRange::Swap(EISISL2GridMulticastIPGroupRange& o)
{
    std::swap(m_localId, o.m_localId);
    m_steps.Swap(o.m_steps);
    std::swap(m_ipv6, o.m_ipv6);
}

void EISISL2GridMulticastIPGroupRange::Reset()
{
    EISISL2GridMulticastIPGroupRange fresh;
    Swap(fresh);
}

uint32_t EISISL2GridMulticastIPGroupRange::GetGroupRangeIdFromPath(const EmProto_EComponentId& path)
{
    return IsIPv4GroupRangePath(path) || IsIPv6GroupRangePath(path) ? path.GetId(6) : 0;
}

bool EISISL2GridMulticastIPGroupRange::ProcessEdit(EmProto_eHal::FieldIterator first,
                                                   EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return first != last && m_steps.Edit(*first, ar);
}

void EISISL2GridMulticastIPGroupRange::SerializeOut(EmProto_EArchive& ar) const
{
    WriteHead(ar);
    ar << m_ipv6;
    m_steps.Write(ar);
}

void EISISL2GridMulticastIPGroupRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    ReadHead(ar, "EISISL2GridMulticastIPGroupRange::SerializeIn");
    ar >> m_ipv6;
    m_steps.Read(ar);
}
