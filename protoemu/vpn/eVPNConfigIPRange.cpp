#include "eVPNConfigIPRange.h"

#include "eArchive.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigTree.h"

namespace EVPN {

ConfigL2IPRange::ConfigL2IPRange(const ConfigL2IPRange& other)
    : ConfigComponent2(other),
      m_localId(other.m_localId),
      m_ipFlag(other.m_ipFlag),
      m_ipAddress(other.m_ipAddress),
      m_prefixLength(other.m_prefixLength),
      m_count(other.m_count),
      m_ipValue5(other.m_ipValue5)
{
}

void ConfigL2IPRange::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    Tree::StoreParent(m_parent, parent);
}

void ConfigL2IPRange::GetIDPath(std::vector<uint32_t>& path) const
{
    Tree::BuildIDPath(m_parent, kListId, m_localId, path);
}

bool ConfigL2IPRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                  EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case kFieldIpFlag: ar >> m_ipFlag; return true;
    case kFieldIpAddress: ar >> m_ipAddress; return true;
    case kFieldPrefixLength: m_prefixLength = ar.GetUnsigned(); return true;
    case kFieldCount: m_count = ar.GetUnsigned(); return true;
    case kFieldIpValue5: m_ipValue5 = ar.GetUnsigned(); return true;
    default: return false;
    }
}

void ConfigL2IPRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ConfigComponent2::SerializeOut(ar);
    ar << m_localId << m_ipFlag << m_ipAddress << m_prefixLength << m_count << m_ipValue5;
}

void ConfigL2IPRange::SerializeIn(EmProto_EArchive& ar)
{
    const unsigned version = ar.GetUnsigned();
    if (version < kOldestVersion || !Tree::IsReadableVersion(version, kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EVPN::ConfigL2IPRange::SerializeIn");
    }
    if (version >= 3) ConfigComponent2::SerializeIn(ar);
    ar >> m_localId >> m_ipFlag >> m_ipAddress >> m_prefixLength >> m_count >> m_ipValue5;
}

}  // namespace EVPN
