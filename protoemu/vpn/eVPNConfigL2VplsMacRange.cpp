#include "eVPNConfigL2VplsMacRange.h"

#include <utility>

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

ConfigL2VplsMacRange::ConfigL2VplsMacRange(const ConfigL2VplsMacRange& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_macAddress(other.m_macAddress),
      m_count(other.m_count),
      m_macFlag(other.m_macFlag),
      m_reservedFlag(other.m_reservedFlag)
{
}

ConfigL2VplsMacRange& ConfigL2VplsMacRange::operator=(const ConfigL2VplsMacRange& other)
{
    if (this != &other) {
        ConfigL2VplsMacRange copy(other);
        Swap(copy);
    }
    return *this;
}

void ConfigL2VplsMacRange::Swap(ConfigL2VplsMacRange& other)
{
    std::swap(m_localId, other.m_localId);
    m_macAddress.Swap(other.m_macAddress);
    std::swap(m_count, other.m_count);
    std::swap(m_macFlag, other.m_macFlag);
    std::swap(m_reservedFlag, other.m_reservedFlag);
}

void ConfigL2VplsMacRange::Reset()
{
    ConfigL2VplsMacRange fresh;
    Swap(fresh);
}

void ConfigL2VplsMacRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2VplsMacRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

bool ConfigL2VplsMacRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                       EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldMacAddress: ar >> m_macAddress; return true;
    case kFieldCount: SetCount(ar.GetUnsigned()); return true;
    case kFieldMacFlag: ar >> m_macFlag; return true;
    default: return false;
    }
}

void ConfigL2VplsMacRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_reservedFlag << m_localId << m_macAddress << m_count << m_macFlag;
}

void ConfigL2VplsMacRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    const unsigned version = ar.GetUnsigned();
    if (!Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigL2VplsMacRange::SerializeIn");
    }
    if (version >= 3) ConfigComponent2::SerializeIn(ar);
    if (version >= 2) ar >> m_reservedFlag;
    // The archived count is kept as it is, 0 included.
    ar >> m_localId >> m_macAddress >> m_count >> m_macFlag;
}

}  // namespace EVPN
