#include "eGreTunnel.h"

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"

EmProto_EObsoleteGreTunnel::EmProto_EObsoleteGreTunnel(const EmProto_EObsoleteGreTunnel& other)
{
    Fields().Assign(*this, other);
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
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EObsoleteGreTunnel::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_name>("name").Setter<&R::SetName>().Archived(3).Edit(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        // A reset is an assignment, which keeps the tunnel's own id.
        F::Member<&R::m_localId>("localId").NotReset().Archived(1),
        // Version 1 carried an address where the path now stands.
        F::Hook("droppedAddress",
                [](R&, EmProto_EArchive& ar) {
                    EmProto_EIPAddress dropped;
                    ar >> dropped;
                })
            .Archived(1, 1),
        F::Member<&R::m_path>("path").Setter<&R::SetPath>().Archived(2).Edit(2),
        F::Member<&R::m_address>("address").Setter<&R::SetAddress>().Archived(1).Edit(3),
        F::Member<&R::m_firstFlag>("firstFlag").Setter<&R::SetFirstFlag>().Archived(1).Edit(4),
        F::Member<&R::m_secondFlag>("secondFlag").Setter<&R::SetSecondFlag>().Archived(1).Edit(5),
        F::Member<&R::m_thirdFlag>("thirdFlag").Setter<&R::SetThirdFlag>().Archived(1).Edit(6),
        F::Member<&R::m_value>("value").Setter<&R::SetValue>().Archived(1).Edit(7),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
