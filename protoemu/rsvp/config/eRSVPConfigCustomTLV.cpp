/*
 * Describes how a custom TLV is archived: class number, C-type and value, in that order, with
 * kVersion as both the current and the oldest version. The description is static constexpr, so all
 * objects share one table.
 */
#include "eRSVPConfigCustomTLV.h"

namespace ERSVP {

const EmProto_eHal::ConfigFields<ConfigCustomTLV>& ConfigCustomTLV::Fields()
{
    using R = ConfigCustomTLV;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ERSVP::ConfigCustomTLV::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_classNum>("classNum").Archived(1),
        F::Member<&R::m_cType>("cType").Archived(1),
        F::Member<&R::m_value>("value").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

}  // namespace ERSVP
