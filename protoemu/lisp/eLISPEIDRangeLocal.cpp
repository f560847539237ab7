#include "eLISPEIDRangeLocal.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPEIDRangeLocal>& ConfigLISPEIDRangeLocal::Fields()
{
    using R = ConfigLISPEIDRangeLocal;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass =
        LISPClassRow("LISP::ConfigLISPEIDRangeLocal::SerializeIn", kVersion);
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_localRangeOptions>("localRangeOptions").Archived(1),
        F::Member<&R::m_locators>("LocatorList").Archived(1).Edit(kFieldLocators),
        F::Member<&R::m_count>("count").Archived(1).Edit(kFieldCount).Clamp(kCountRule),
        F::Member<&R::m_ttl>("ttl").Archived(1).Edit(kFieldTtl).Clamp(kTtlRule),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_prefixLength>("prefixLength")
            .Setter<&R::SetPrefixLength>()
            .Archived(1)
            .Edit(kFieldPrefixLength),
        F::Member<&R::m_wantMapNotify>("wantMapNotify").Archived(1).Edit(kFieldWantMapNotify),
        F::Member<&R::m_quickRegistrationPeriod>("quickRegistrationPeriod")
            .Archived(1)
            .Edit(kFieldQuickRegistrationPeriod)
            .Clamp(kQuickPeriodRule),
        F::Member<&R::m_quickRegistrationInterval>("quickRegistrationInterval")
            .Archived(1)
            .Edit(kFieldQuickRegistrationInterval)
            .Clamp(kQuickIntervalRule),
        F::Member<&R::m_periodicRefreshInterval>("periodicRefreshInterval")
            .Archived(1)
            .Edit(kFieldPeriodicRefreshInterval)
            .Clamp(kRefreshRule),
        F::Member<&R::m_maxRecordsPerMapRegister>("maxRecordsPerMapRegister")
            .Archived(1)
            .Edit(kFieldMaxRecordsPerMapRegister)
            .Clamp(kRecordsRule),
        F::View<&R::HasLocalRangeOption, &R::SetLocalRangeOption, kOptionAllInterfaceAddresses>(
            "useAllInterfaceAddresses")
            .Edit(kFieldAllInterfaceAddresses),
        F::View<&R::HasLocalRangeOption, &R::SetLocalRangeOption, kOptionGenerateSmr>("generateSmr")
            .Edit(kFieldGenerateSmr),
        F::View<&R::HasLocalRangeOption, &R::SetLocalRangeOption, kOptionProxyMapReply>("proxyMapReply")
            .Edit(kFieldProxyMapReply),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPEIDRangeLocal::ConfigLISPEIDRangeLocal() { BindList(m_locators, "LocatorList", kLocatorListId, this); }

void ConfigLISPEIDRangeLocal::SetFamily(uint8_t family)
{
    if (family == m_family) return;
    m_family = family;
    if (family == kFamilyIPv4) {
        m_address = AddressOf("1.1.1.1");
        m_prefixLength = kDefaultPrefixIPv4;
    } else if (family == kFamilyIPv6) {
        m_address = AddressOf("1:1:1:1:1:1:1:1");
        m_prefixLength = kDefaultPrefixIPv6;
    } else {
        m_prefixLength = kDefaultPrefixIPv6;
    }
}

uint32_t ConfigLISPEIDRangeLocal::AddLocator(const ConfigLISPLocator& locator)
{
    return AddCopyTo(m_locators, locator);
}

void ConfigLISPEIDRangeLocal::RemoveDuplicateLocator(const ConfigLISPLocator& locator)
{
    for (auto it = m_locators.Begin(); it != m_locators.End(); ++it) {
        const ConfigLISPLocator* other = m_locators.GetItem(it);
        if (other != &locator && other->GetInterfaceRef() == locator.GetInterfaceRef() &&
            other->GetIpv6AddressItemId() == locator.GetIpv6AddressItemId()) {
            m_locators.Erase(it);
            return;
        }
    }
}

unsigned ConfigLISPEIDRangeLocal::CountAddressLocators() const
{
    unsigned n = 0;
    for (auto it = m_locators.Begin(); it != m_locators.End(); ++it) {
        if (!m_locators.GetItem(it)->UsesInterfaceAddress()) ++n;
    }
    return n;
}

}  // namespace LISP
