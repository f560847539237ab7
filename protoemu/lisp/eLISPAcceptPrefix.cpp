#include "eLISPAcceptPrefix.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPAcceptPrefix>& ConfigLISPAcceptPrefix::Fields()
{
    using R = ConfigLISPAcceptPrefix;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPAcceptPrefix::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_prefixLength>("prefixLength")
            .Setter<&R::SetPrefixLength>()
            .Archived(1)
            .Edit(kFieldPrefixLength),
        // A secret: archived for the daemon, never listed.
        F::Member<&R::m_authKey>("authKey").Archived(1).Edit(kFieldAuthKey).Unlisted(),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigLISPAcceptPrefix::SetFamily(uint8_t family) { TakeFamily(family, m_family, m_address, &m_prefixLength); }

}  // namespace LISP
