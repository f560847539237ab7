#include "eVPNConfigRouteRange.h"

#include "eArchive.h"
#include "eConfigIPRouteRange.h"

namespace EVPN {

const EmProto_eHal::ConfigFields<ConfigRouteRange>& ConfigRouteRange::Fields()
{
    using R = ConfigRouteRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EVPN::ConfigRouteRange::SerializeIn",
        .version = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_labelSpace>("labelSpace").Archived(3),
        F::Member<&R::m_routeRange>("routeRange").Archived(2),
        F::Member<&R::m_localId>("localId").Archived(1),
        // The form carries a configured-route-range record after the ID; this
        // class holds none, so it writes the empty record, and reads one only
        // to stay in step (the range it may hold is dropped at once).
        F::Hook("configuredRange",
                [](R&, EmProto_EArchive& ar) { EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataIn(ar); },
                [](const R&, EmProto_EArchive& ar) {
                    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(ar, nullptr);
                })
            .Archived(1),
        F::Member<&R::m_routeDistinguisher>("routeDistinguisher").Archived(1),
        F::Member<&R::m_distinguisherCount>("distinguisherCount").Archived(1),
        F::Member<&R::m_distinguisherStep>("distinguisherStep").Archived(1),
        F::Member<&R::m_distinguisherMode>("distinguisherMode").Archived(1),
        F::Member<&R::m_rangeFlag>("rangeFlag").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace EVPN
