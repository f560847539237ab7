#include "eIPv4AddressItem.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eReplaceAnnounced.h"

namespace {

unsigned int ClampMSS(unsigned int mss)
{
    if (mss > EmProto_EIPv4AddressItem::kMaxMSS) return EmProto_EIPv4AddressItem::kMaxMSS;
    if (mss != 0 && mss < EmProto_EIPv4AddressItem::kMinMSS) return EmProto_EIPv4AddressItem::kMinMSS;
    return mss;
}

}  // namespace

EmProto_EIPv4AddressItem::EmProto_EIPv4AddressItem(const EmProto_EIPv4AddressItem& other)
    : m_enabled(other.m_enabled),
      m_address(other.m_address),
      m_gateway(other.m_gateway),
      m_prefixLength(other.m_prefixLength),
      m_mss(other.m_mss)
{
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

void EmProto_EIPv4AddressItem::Assign(const EmProto_EIPv4AddressItem& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EInterfaceTableHooks::OnIPv4Replaced);
}

void EmProto_EIPv4AddressItem::Reset()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EIPv4AddressItem(), &EmProto_EInterfaceTableHooks::OnIPv4Replaced);
}

void EmProto_EIPv4AddressItem::Swap(EmProto_EIPv4AddressItem& other)
{
    std::swap(m_enabled, other.m_enabled);
    m_address.Swap(other.m_address);
    m_gateway.Swap(other.m_gateway);
    std::swap(m_prefixLength, other.m_prefixLength);
    std::swap(m_mss, other.m_mss);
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
    static constexpr EmProto_eHal::ConfigClass kClass{.version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Edited<&R::SetGateway>("gateway").Edit(1),
        F::Edited<&R::SetPrefixLength>("prefixLength").Edit(2),
        F::Edited<&R::SetAddress>("address").Edit(3),
        F::Edited<&R::SetMSS>("mss").Edit(4),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EmProto_EIPv4AddressItem::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void EmProto_EIPv4AddressItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << m_mss;
    ar << m_enabled;
    ar << m_address;
    ar << m_gateway;
    ar << m_prefixLength;
}

void EmProto_EIPv4AddressItem::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    unsigned version = 0;
    ar >> version;
    switch (version) {
    case 1:
        break;
    case 2:
        ar >> m_enabled;
        break;
    case 3:
        ar >> m_mss;
        ar >> m_enabled;
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("EmProto_EIPv4AddressItem::SerializeIn");
    }
    ar >> m_address;
    ar >> m_gateway;
    ar >> m_prefixLength;
}
