#include "eIPv4AddressItem.h"

#include <algorithm>

#include "eArchive.h"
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

bool EmProto_EIPv4AddressItem::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 1: {
        EmProto_EIPAddress address;
        ar >> address;
        SetGateway(address);
        return true;
    }
    case 2: {
        unsigned value = 0;
        ar >> value;
        SetPrefixLength(value);
        return true;
    }
    case 3: {
        EmProto_EIPAddress address;
        ar >> address;
        SetAddress(address);
        return true;
    }
    case 4: {
        unsigned value = 0;
        ar >> value;
        SetMSS(value);
        return true;
    }
    default:
        return false;
    }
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
