#include "eLISPMapResolverSetting.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPMAPResolverSetting>& ConfigLISPMAPResolverSetting::Fields()
{
    using R = ConfigLISPMAPResolverSetting;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPMAPResolverSetting::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_resolverSetting>("resolverSetting").Archived(1).Edit(kFieldResolverSetting),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace LISP
