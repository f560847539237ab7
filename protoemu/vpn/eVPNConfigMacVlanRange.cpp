#include "eVPNConfigMacVlanRange.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

ConfigL2MacVlanRange::ConfigL2MacVlanRange()
{
    // One default tag, VLAN ID 0 stored as 1.
    m_vlan.Reset();
}

ConfigL2MacVlanRange::ConfigL2MacVlanRange(const ConfigL2MacVlanRange& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_macAddress(other.m_macAddress),
      m_count(other.m_count),
      m_perVcFlag(other.m_perVcFlag),
      m_vlan(other.m_vlan),
      m_extraFlag(other.m_extraFlag)
{
}

void ConfigL2MacVlanRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2MacVlanRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

bool ConfigL2MacVlanRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldMacAddress: ar >> m_macAddress; return true;
    case kFieldCount: m_count = ar.GetUnsigned(); return true;
    case kFieldPerVcFlag: ar >> m_perVcFlag; return true;
    case kFieldVlanEnabled: m_vlan.SetEnabled(EmProto_ReadFromArchive<bool>(ar)); return true;
    case kFieldVlanId: m_vlan.SetVlanId(static_cast<uint16_t>(ar.GetUnsigned()), 0); return true;
    // The host's "fixed" switch: on means the VLAN ID does not step.
    case kFieldVlanFixed: m_vlan.SetIncrement(EmProto_ReadFromArchive<bool>(ar) ? 0 : 1); return true;
    case kFieldTagCount: m_vlan.SetTagCount(ar.GetUnsigned()); return true;
    case kFieldVlanIds: m_vlan.SetVlanIdsFromString(EmProto_ReadFromArchive<std::string>(ar)); return true;
    case kFieldPriorities: m_vlan.SetPrioritiesFromString(EmProto_ReadFromArchive<std::string>(ar)); return true;
    case kFieldTpids: m_vlan.SetTPIDsFromString(EmProto_ReadFromArchive<std::string>(ar)); return true;
    case kFieldVlanIncrement: m_vlan.SetIncrement(EmProto_ReadFromArchive<uint16_t>(ar)); return true;
    case kFieldExtraFlag: ar >> m_extraFlag; return true;
    case kFieldNoZeroVlan: m_vlan.SetNoZeroVlan(EmProto_ReadFromArchive<bool>(ar)); return true;
    default: return false;
    }
}

void ConfigL2MacVlanRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_vlan << m_extraFlag << m_localId << m_macAddress << m_count << m_perVcFlag;
}

void ConfigL2MacVlanRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigMacVlanRange::SerializeIn");
    }
    if (version >= 4) ConfigComponent2::SerializeIn(ar);
    if (version >= 3) {
        ar >> m_vlan >> m_extraFlag >> m_localId >> m_macAddress >> m_count >> m_perVcFlag;
        return;
    }
    if (version == 2) ar >> m_extraFlag;
    ar >> m_localId >> m_macAddress >> m_count >> m_perVcFlag;
    // Versions 1 and 2 carried a single tag as three loose values.
    const bool enabled = EmProto_ReadFromArchive<bool>(ar);
    const uint32_t vlanId = ar.GetUnsigned();
    const bool fixed = EmProto_ReadFromArchive<bool>(ar);
    m_vlan.Reset();
    m_vlan.SetEnabled(enabled);
    m_vlan.SetVlanId(static_cast<uint16_t>(vlanId), 0);
    m_vlan.SetIncrement(fixed ? 0 : 1);
}

}  // namespace EVPN
