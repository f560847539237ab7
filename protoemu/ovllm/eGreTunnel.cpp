#include "eGreTunnel.h"

#include "eArchive.h"
#include "eConfigFields.h"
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

const EmProto_eHal::ConfigFields<EmProto_EObsoleteGreTunnel>& EmProto_EObsoleteGreTunnel::Fields()
{
    using R = EmProto_EObsoleteGreTunnel;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Edited<&R::SetName>("name").Edit(1),
        F::Edited<&R::SetPath>("path").Edit(2),
        F::Edited<&R::SetAddress>("address").Edit(3),
        F::Edited<&R::SetFirstFlag>("firstFlag").Edit(4),
        F::Edited<&R::SetSecondFlag>("secondFlag").Edit(5),
        F::Edited<&R::SetThirdFlag>("thirdFlag").Edit(6),
        F::Edited<&R::SetValue>("value").Edit(7),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EmProto_EObsoleteGreTunnel::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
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
