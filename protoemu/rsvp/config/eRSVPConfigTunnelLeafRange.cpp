#include "eRSVPConfigTunnelLeafRange.h"

#include "eArchive.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigEdits.h"
#include "eRSVPConfigRanges.h"

ERSVPConfigTunnelLeafRange::ERSVPConfigTunnelLeafRange(const ERSVPConfigTunnelLeafRange& other)
    : ConfigComponent2(other),
      m_enabled(other.m_enabled),
      m_localId(other.m_localId),
      m_leafAddresses(other.m_leafAddresses),
      m_leafFlag(other.m_leafFlag)
{
}

ERSVPConfigTunnelLeafRange& ERSVPConfigTunnelLeafRange::operator=(const ERSVPConfigTunnelLeafRange& other)
{
    if (this != &other) {
        ConfigComponent2::operator=(other);
        m_enabled = other.m_enabled;
        m_localId = other.m_localId;
        m_leafAddresses = other.m_leafAddresses;
        m_leafFlag = other.m_leafFlag;
    }
    return *this;
}

void ERSVPConfigTunnelLeafRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent != nullptr) m_parent = dynamic_cast<const ERSVPConfigDestinationRange*>(parent);
}

void ERSVPConfigTunnelLeafRange::GetComponentId(EmProto_EComponentId& path) const
{
    path.Clear();
    if (m_parent != nullptr) m_parent->GetComponentId(path);
    path.Append(kListKind);
    path.Append(m_localId);
}

bool ERSVPConfigTunnelLeafRange::GetLeafAddress(uint32_t index, EmProto_EIPAddress& out) const
{
    if (index >= ERSVPConfigRanges::UsableCount(m_leafAddresses)) return false;
    out = ERSVPConfigRanges::AddressAt(m_leafAddresses, index);
    return true;
}

void ERSVPConfigTunnelLeafRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar.PutSigned(kVersion);
    ConfigComponent2::SerializeOut(ar);
    ar << m_leafFlag << m_enabled << m_localId;
    m_leafAddresses.SerializeOut(ar);
}

void ERSVPConfigTunnelLeafRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    switch (version) {
    case 3:
        ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case 2: ar >> m_leafFlag; break;
    case 1: break;
    default: EMPROTO_SERIALIZE_ERROR("ERSVPConfigTunnelLeafRange::SerializeIn");
    }
    ar >> m_enabled >> m_localId;
    m_leafAddresses.SerializeIn(ar);
}

bool ERSVPConfigTunnelLeafRange::ProcessEdit(const std::vector<ERSVPConfigTunnelLeafRange*>& ranges,
                                             const std::vector<uint32_t>& fields, EmProto_EArchive& ar)
{
    if (fields.empty()) return false;
    switch (fields.front()) {
    case kEditLeafAddresses: {
        EmProto_EIPAddressRange range;
        range.SerializeIn(ar);
        return ERSVPConfigEdits::ForEach(ranges, [&](ERSVPConfigTunnelLeafRange& r) { r.SetLeafAddresses(range); });
    }
    case kEditLeafFlag: {
        bool on = false;
        ar >> on;
        return ERSVPConfigEdits::ForEach(ranges, [&](ERSVPConfigTunnelLeafRange& r) { r.SetLeafFlag(on); });
    }
    default: return false;
    }
}
