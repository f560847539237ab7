#include "eLISPAddressRange.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPAddressRange>& ConfigLISPAddressRange::Fields()
{
    using R = ConfigLISPAddressRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPAddressRange::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_siteRangeOptions>("siteRangeOptions").Archived(1),
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_prefixLength>("prefixLength")
            .Setter<&R::SetPrefixLength>()
            .Archived(1)
            .Edit(kFieldPrefixLength),
        F::Member<&R::m_instanceId>("instanceId").Setter<&R::SetInstanceId>().Archived(1).Edit(kFieldInstanceId),
        F::View<&R::IsRefuseInside, &R::SetRefuseInside>("refuseInside").Edit(kFieldRefuseInside),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigLISPAddressRange::SetFamily(uint8_t family) { TakeFamily(family, m_family, m_address, &m_prefixLength); }

void ConfigLISPAddressRange::SetRefuseInside(uint8_t refuse)
{
    SetAcceptInside(refuse == 0);
    auto* list = ListOf(*this);
    if (list == nullptr) return;
    for (auto it = list->Begin(); it != list->End(); ++it) {
        ConfigLISPAddressRange* other = list->GetItem(it);
        if (other != this && other->m_instanceId == m_instanceId && other->IsAcceptInside() != IsAcceptInside()) {
            other->SetAcceptInside(IsAcceptInside());
        }
    }
}

void ConfigLISPAddressRange::SetInstanceId(uint32_t id)
{
    m_instanceId = id;
    auto* list = ListOf(*this);
    if (list == nullptr) return;
    for (auto it = list->Begin(); it != list->End(); ++it) {
        const ConfigLISPAddressRange* other = list->GetItem(it);
        if (other != this && other->m_instanceId == id && other->IsAcceptInside() != IsAcceptInside()) {
            SetAcceptInside(other->IsAcceptInside());
            return;
        }
    }
}

}  // namespace LISP
