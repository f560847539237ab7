#include "eStaticConfigIPRange.h"

#include "eArchive.h"

namespace Static {

ConfigIPRange::~ConfigIPRange() = default;

ConfigIPRange& ConfigIPRange::operator=(const ConfigIPRange& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

const EmProto_eHal::ConfigFields<ConfigIPRange>& ConfigIPRange::Fields()
{
    using R = ConfigIPRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "Static::ConfigIPRange::SerializeIn",
        .version = kVersion,
        .oldest = kOldestVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_trafficGroupId>("trafficGroupId").Archived(3).Edit(kFieldTrafficGroupId),
        F::Member<&R::m_interfaceId>("interfaceId").Archived(2).Edit(kFieldInterfaceId),
        F::Member<&R::m_routeRange>("routeRange").Archived(2).Edit(kFieldRouteRange).NotReset(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string ConfigIPRange::ToString() const
{
    std::string text = ConfigComponent::ToString() + "Interface Id: " + std::to_string(m_interfaceId) +
                       "Traffic Group Id: " + std::to_string(m_trafficGroupId);
    if (const auto* range = m_routeRange.GetConfigRange()) text += range->Print();
    return text;
}

}  // namespace Static
