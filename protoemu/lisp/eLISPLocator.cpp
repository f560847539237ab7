#include "eLISPLocator.h"

#include "eArchive.h"

namespace LISP {

const EmProto_eHal::ConfigFields<ConfigLISPLocator>& ConfigLISPLocator::Fields()
{
    using R = ConfigLISPLocator;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass = LISPClassRow("LISP::ConfigLISPLocator::SerializeIn", kVersion);
    // The four 8-bit values are edited as 16-bit tokens of which the low
    // byte is kept.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_interfaceRef>("interfaceRef").Archived(2).Edit(kFieldInterfaceRef),
        F::Member<&R::m_ipv6AddressItemId>("ipv6AddressItemId").Archived(2).Edit(kFieldIpv6AddressItemId),
        F::Member<&R::m_locatorOptions>("locatorOptions").Archived(1),
        F::Member<&R::m_address>("address").Archived(1).Edit(kFieldAddress),
        F::Member<&R::m_family>("family").Setter<&R::SetFamily>().Archived(1).Edit(kFieldFamily),
        F::Member<&R::m_priority>("priority").EditAs<uint16_t>().Archived(1).Edit(kFieldPriority),
        F::Member<&R::m_weight>("weight").EditAs<uint16_t>().Archived(1).Edit(kFieldWeight),
        F::Member<&R::m_multicastPriority>("multicastPriority")
            .EditAs<uint16_t>()
            .Archived(1)
            .Edit(kFieldMulticastPriority),
        F::Member<&R::m_multicastWeight>("multicastWeight").EditAs<uint16_t>().Archived(1).Edit(kFieldMulticastWeight),
        F::View<&R::HasLocatorOption, &R::SetLocatorOption, kOptionLocal>("localLocator").Edit(kFieldLocal),
        F::View<&R::HasLocatorOption, &R::SetLocatorOption, kOptionReachable>("reachability").Edit(kFieldReachable),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

ConfigLISPLocator::ConfigLISPLocator(const EmProto_EIPAddress& address, uint8_t priority, uint8_t multicastPriority,
                                     uint8_t weight, uint8_t multicastWeight, bool local, bool reachable,
                                     uint8_t family)
    : m_address(address),
      m_priority(priority),
      m_weight(weight),
      m_multicastPriority(multicastPriority),
      m_multicastWeight(multicastWeight),
      m_family(family),
      m_locatorOptions(static_cast<uint8_t>((local ? kOptionLocal : 0) | (reachable ? kOptionReachable : 0)))
{
}

void ConfigLISPLocator::SetInterfaceAddress(uint32_t interfaceRef, uint32_t ipv6AddressItemId)
{
    m_interfaceRef = interfaceRef;
    m_ipv6AddressItemId = ipv6AddressItemId;
}

void ConfigLISPLocator::SetFamily(uint8_t family) { TakeFamily(family, m_family, m_address); }

}  // namespace LISP
