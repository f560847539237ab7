#include "eIPv4AddressItem.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"

namespace {

unsigned int ClampMSS(unsigned int mss)
{
    if (mss > EmProto_EIPv4AddressItem::kMaxMSS) return EmProto_EIPv4AddressItem::kMaxMSS;
    if (mss != 0 && mss < EmProto_EIPv4AddressItem::kMinMSS) return EmProto_EIPv4AddressItem::kMinMSS;
    return mss;
}

}  // namespace

EmProto_EIPv4AddressItem::EmProto_EIPv4AddressItem(const EmProto_EIPv4AddressItem& other)
{
    Fields().Assign(*this, other);
}

EmProto_EIPv4AddressItem& EmProto_EIPv4AddressItem::operator=(const EmProto_EIPv4AddressItem& other)
{
    Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EIPv4AddressItem::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

bool EmProto_EIPv4AddressItem::operator!=(const EmProto_EIPv4AddressItem& other) const
{
    return m_enabled != other.m_enabled || m_address != other.m_address || m_gateway != other.m_gateway ||
           m_prefixLength != other.m_prefixLength || m_mss != other.m_mss;
}

void EmProto_EIPv4AddressItem::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) return;
    if (enabled) {
        GetHooks().OnIPv4Enabled(*this);
    } else {
        GetHooks().OnIPv4Disabled(*this);
    }
    m_enabled = enabled;
}

void EmProto_EIPv4AddressItem::SetAddress(const EmProto_EIPAddress& address)
{
    GetHooks().OnIPv4AddressChanged(*this, address);
    m_address = address;
}

void EmProto_EIPv4AddressItem::SetGateway(const EmProto_EIPAddress& address)
{
    GetHooks().OnIPv4GatewayChanged(*this, address);
    m_gateway = address;
}

void EmProto_EIPv4AddressItem::SetPrefixLength(unsigned int length)
{
    const unsigned int limited = std::min(length, kMaxPrefixLength);
    GetHooks().OnIPv4PrefixLengthChanged(*this, limited);
    m_prefixLength = limited;
}

bool EmProto_EIPv4AddressItem::SetMSS(unsigned int mss)
{
    m_mss = ClampMSS(mss);
    return m_mss == mss;
}

const EmProto_eHal::ConfigFields<EmProto_EIPv4AddressItem>& EmProto_EIPv4AddressItem::Fields()
{
    using R = EmProto_EIPv4AddressItem;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EIPv4AddressItem::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_mss>("mss").Setter<&R::SetMSS>().Archived(3).Edit(4),
        F::Member<&R::m_enabled>("enabled").Archived(2),
        F::Member<&R::m_address>("address").Setter<&R::SetAddress>().Archived(1).Edit(3),
        F::Member<&R::m_gateway>("gateway").Setter<&R::SetGateway>().Archived(1).Edit(1),
        F::Member<&R::m_prefixLength>("prefixLength").Setter<&R::SetPrefixLength>().Archived(1).Edit(2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
