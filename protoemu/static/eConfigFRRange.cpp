#include "eConfigFRRange.h"

#include "eArchive.h"

ConfigFRRange::~ConfigFRRange() = default;

ConfigFRRange& ConfigFRRange::operator=(const ConfigFRRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigFRRange>& ConfigFRRange::Fields()
{
    using R = ConfigFRRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ConfigFRRange::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_auxValue>("auxValue").Archived(5),
        F::Member<&R::m_trafficGroupId>("trafficGroupId").Archived(4).Edit(kFieldTrafficGroupId),
        F::Member<&R::m_auxFlag>("auxFlag").Archived(3).Edit(kFieldAuxFlag),
        F::Member<&R::m_dlciStart>("dlciStart").Archived(2).Edit(kFieldDlciStart),
        F::Member<&R::m_dlciIncrement>("dlciIncrement").Archived(2).Edit(kFieldDlciIncrement),
        F::Member<&R::m_count>("count").Archived(2).Edit(kFieldCount),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigFRRange::ToString() const
{
    return ConfigComponent::ToString() + "DLCI Start: " + std::to_string(m_dlciStart) +
           ", DLCI Increment: " + std::to_string(m_dlciIncrement) + ", Count: " + std::to_string(m_count) +
           ", Traffic Group Id: " + std::to_string(m_trafficGroupId);
}
