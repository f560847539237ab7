#include "eConfigATMRange.h"

#include <array>

#include "eArchive.h"

ConfigATMRange::~ConfigATMRange() = default;

ConfigATMRange& ConfigATMRange::operator=(const ConfigATMRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigATMRange>& ConfigATMRange::Fields()
{
    using R = ConfigATMRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ConfigATMRange::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_trafficGroupId>("trafficGroupId").Archived(4).Edit(kFieldTrafficGroupId),
        F::Member<&R::m_atmName>("atmName").Archived(3).Edit(kFieldAtmName),
        F::Member<&R::m_vpi>("vpi").Archived(2).Edit(kFieldVpi),
        F::Member<&R::m_vci>("vci").Archived(2).Edit(kFieldVci),
        F::Member<&R::m_vpiIncrement>("vpiIncrement").Archived(2).Edit(kFieldVpiIncrement),
        F::Member<&R::m_vciIncrement>("vciIncrement").Archived(2).Edit(kFieldVciIncrement),
        F::Member<&R::m_count>("count").Archived(2).Edit(kFieldCount),
        F::Member<&R::m_aal5Encapsulation>("aal5Encapsulation").Archived(2).Edit(kFieldAal5Encapsulation),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// RFC 2684's encapsulations of routed and bridged PDUs over AAL5, and the
// PPP ones of RFC 2364, in the host's code order.
const char* ConfigATMRange::GetAal5Name(uint32_t code)
{
    static constexpr std::array<const char*, 8> kNames = {
        "LLC routed SNAP",
        "LLC Bridged 802.3 + FCS",
        "LLC Bridged 802.3 no FCS",
        "LLC PPP",
        "VC Multiplexed PPP",
        "VC Multiplexed Routed",
        "VC Multiplexed Bridged 802.3 + FCS",
        "VC Multiplexed Bridged 802.3 no FCS",
    };
    return code < kNames.size() ? kNames[code] : "Unknown";
}

std::string ConfigATMRange::ToString() const
{
    return ConfigComponent::ToString() + "VPI: " + std::to_string(m_vpi) +
           ", VPI Increment: " + std::to_string(m_vpiIncrement) + ", VCI: " + std::to_string(m_vci) +
           ", VCI Increment: " + std::to_string(m_vciIncrement) + ", AAL5 Type: " + GetAal5Name(m_aal5Encapsulation) +
           ", Count: " + std::to_string(m_count) + ", ATM Name" + m_atmName +
           ", Traffic Group Id: " + std::to_string(m_trafficGroupId);
}
