#include "eLDPAtmLabelRangeComponent.h"

#include "eArchive.h"
#include "eLDPInterface.h"

ELDPAtmLabelRangeComponent::~ELDPAtmLabelRangeComponent() = default;

const EmProto_eHal::ConfigFields<ELDPAtmLabelRangeComponent>& ELDPAtmLabelRangeComponent::Fields()
{
    using R = ELDPAtmLabelRangeComponent;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPAtmLabelRangeComponent::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_minVpi>("minVpi").Archived(1).Edit(kFieldMinVpi).Clamp(kVpiRule),
        F::Member<&R::m_minVci>("minVci").Archived(1).Edit(kFieldMinVci).Clamp(kVciRule),
        F::Member<&R::m_maxVpi>("maxVpi").Archived(1).Edit(kFieldMaxVpi).Clamp(kVpiRule),
        F::Member<&R::m_maxVci>("maxVci").Archived(1).Edit(kFieldMaxVci).Clamp(kVciRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ELDPAtmLabelRangeComponent& ELDPAtmLabelRangeComponent::ResetRange()
{
    m_minVpi = kDefaultMinVpi;
    m_minVci = kDefaultMinVci;
    m_maxVpi = kDefaultMaxVpi;
    m_maxVci = kDefaultMaxVci;
    return *this;
}

void ELDPAtmLabelRangeComponent::AssignRange(const ELDPAtmLabelRangeComponent& other)
{
    m_minVpi = other.m_minVpi;
    m_minVci = other.m_minVci;
    m_maxVpi = other.m_maxVpi;
    m_maxVci = other.m_maxVci;
}

bool ELDPAtmLabelRangeComponent::operator!=(const ELDPAtmLabelRangeComponent& other) const
{
    return m_localId != other.m_localId || m_minVpi != other.m_minVpi || m_minVci != other.m_minVci ||
           m_maxVpi != other.m_maxVpi || m_maxVci != other.m_maxVci;
}

bool ELDPAtmLabelRangeComponent::SetMinVpi(uint16_t vpi)
{
    m_minVpi = kVpiRule(vpi);
    return true;
}

bool ELDPAtmLabelRangeComponent::SetMinVci(uint16_t vci)
{
    m_minVci = kVciRule(vci);
    return true;
}

bool ELDPAtmLabelRangeComponent::SetMaxVpi(uint16_t vpi)
{
    m_maxVpi = kVpiRule(vpi);
    return true;
}

bool ELDPAtmLabelRangeComponent::SetMaxVci(uint16_t vci)
{
    m_maxVci = kVciRule(vci);
    return true;
}
