#include "eLISPMapResolverSetting.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPMAPResolverSetting>& ConfigLISPMAPResolverSetting::Fields()
{
    using R = ConfigLISPMAPResolverSetting;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "LISP::ConfigLISPMAPResolverSetting::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .resetBeforeRead = true,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_resolverSetting>("resolverSetting").Archived(1).Edit(kFieldResolverSetting),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPMAPResolverSetting::~ConfigLISPMAPResolverSetting() = default;

ConfigLISPMAPResolverSetting& ConfigLISPMAPResolverSetting::operator=(const ConfigLISPMAPResolverSetting& other)
{
    if (this != &other) Fields().Assign(*this, other);
    return *this;
}

bool ConfigLISPMAPResolverSetting::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                               EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar) || ConfigComponent::ProcessEdit(first, last, ar);
}

}  // namespace LISP
