#include "eGreTunnel.h"

#include "eArchive.h"
#include "eIgnoreInterfaceTableHooks.h"

EmProto_EObsoleteGreTunnel::EmProto_EObsoleteGreTunnel(const EmProto_EObsoleteGreTunnel& other)
    : m_enabled(other.m_enabled),
      m_localId(other.m_localId),
      m_name(other.m_name),
      m_path(other.m_path),
      m_address(other.m_address),
      m_firstFlag(other.m_firstFlag),
      m_secondFlag(other.m_secondFlag),
      m_thirdFlag(other.m_thirdFlag),
      m_value(other.m_value)
{
}

EmProto_EObsoleteGreTunnel& EmProto_EObsoleteGreTunnel::operator=(const EmProto_EObsoleteGreTunnel& other)
{
    if (this == &other) return *this;
    m_enabled = other.m_enabled;
    m_name = other.m_name;
    m_path = other.m_path;
    SetAddress(other.m_address);
    m_firstFlag = other.m_firstFlag;
    m_secondFlag = other.m_secondFlag;
    m_thirdFlag = other.m_thirdFlag;
    m_value = other.m_value;
    return *this;
}

void EmProto_EObsoleteGreTunnel::Swap(EmProto_EObsoleteGreTunnel& other)
{
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_localId, other.m_localId);
    m_name.swap(other.m_name);
    std::swap(m_path, other.m_path);
    m_address.Swap(other.m_address);
    std::swap(m_firstFlag, other.m_firstFlag);
    std::swap(m_secondFlag, other.m_secondFlag);
    std::swap(m_thirdFlag, other.m_thirdFlag);
    std::swap(m_value, other.m_value);
}

bool EmProto_EObsoleteGreTunnel::operator!=(const EmProto_EObsoleteGreTunnel& other) const
{
    return m_enabled != other.m_enabled || m_localId != other.m_localId || m_path != other.m_path ||
           m_address != other.m_address || m_firstFlag != other.m_firstFlag ||
           m_secondFlag != other.m_secondFlag || m_thirdFlag != other.m_thirdFlag || m_value != other.m_value ||
           m_name != other.m_name;
}

EmProto_EInterfaceTableHooks& EmProto_EObsoleteGreTunnel::GetHooks() const
{
    return EmProto_HooksOf(m_parent);
}

bool EmProto_EObsoleteGreTunnel::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 1:
        ar >> m_name;
        return true;
    case 2:
        ar >> m_path;
        return true;
    case 3: {
        EmProto_EIPAddress address;
        ar >> address;
        SetAddress(address);
        return true;
    }
    case 4:
        ar >> m_firstFlag;
        return true;
    case 5:
        ar >> m_secondFlag;
        return true;
    case 6:
        ar >> m_thirdFlag;
        return true;
    case 7:
        ar >> m_value;
        return true;
    default:
        return false;
    }
}

void EmProto_EObsoleteGreTunnel::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << m_name;
    ar << m_enabled;
    ar << m_localId;
    ar << m_path;
    ar << m_address;
    ar << m_firstFlag;
    ar << m_secondFlag;
    ar << m_thirdFlag;
    ar << m_value;
}

void EmProto_EObsoleteGreTunnel::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    unsigned version = 0;
    ar >> version;
    if (version < 1 || version > 3) EMPROTO_SERIALIZE_ERROR("EmProto_EObsoleteGreTunnel::SerializeIn");
    if (version == 3) ar >> m_name;
    ar >> m_enabled;
    ar >> m_localId;
    if (version == 1) {
        EmProto_EIPAddress dropped;
        ar >> dropped;
    } else {
        ar >> m_path;
    }
    ar >> m_address;
    ar >> m_firstFlag;
    ar >> m_secondFlag;
    ar >> m_thirdFlag;
    ar >> m_value;
}
