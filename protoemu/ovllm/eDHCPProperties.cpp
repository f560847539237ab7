#include "eDHCPProperties.h"

#include "eArchive.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eReplaceAnnounced.h"

EmProto_EDHCPProperties::EmProto_EDHCPProperties(const EmProto_EDHCPProperties& other)
    : m_clientId(other.m_clientId),
      m_serverId(other.m_serverId),
      m_vendorId(other.m_vendorId),
      m_renewTimer(other.m_renewTimer),
      m_customTlvs(other.m_customTlvs)
{
}

EmProto_EDHCPProperties& EmProto_EDHCPProperties::operator=(const EmProto_EDHCPProperties& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EDHCPProperties::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

void EmProto_EDHCPProperties::SetClientId(const std::string& id)
{
    GetHooks().OnDHCPClientIdChanged(*this, id);
    m_clientId = id;
}

void EmProto_EDHCPProperties::SetServerId(const EmProto_EIPAddress& address)
{
    GetHooks().OnDHCPServerIdChanged(*this, address);
    m_serverId.Set(address.GetAddressBytes(), address.GetFamily());
}

void EmProto_EDHCPProperties::SetVendorId(const std::string& id)
{
    GetHooks().OnDHCPVendorIdChanged(*this, id);
    m_vendorId = id;
}

void EmProto_EDHCPProperties::SetRenewTimer(unsigned int value)
{
    GetHooks().OnDHCPRenewTimerChanged(*this, value);
    m_renewTimer = value;
}

void EmProto_EDHCPProperties::SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs)
{
    GetHooks().OnDHCPCustomTLVsChanged(*this, tlvs);
    if (&tlvs != &m_customTlvs) m_customTlvs = tlvs;
}

void EmProto_EDHCPProperties::Assign(const EmProto_EDHCPProperties& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EInterfaceTableHooks::OnDHCPReplaced);
}

void EmProto_EDHCPProperties::Reset()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EDHCPProperties(), &EmProto_EInterfaceTableHooks::OnDHCPReplaced);
}

void EmProto_EDHCPProperties::Swap(EmProto_EDHCPProperties& other)
{
    m_clientId.swap(other.m_clientId);
    m_serverId.Swap(other.m_serverId);
    m_vendorId.swap(other.m_vendorId);
    std::swap(m_renewTimer, other.m_renewTimer);
    m_customTlvs.swap(other.m_customTlvs);
}

bool EmProto_EDHCPProperties::operator!=(const EmProto_EDHCPProperties& other) const
{
    return m_clientId != other.m_clientId || m_serverId != other.m_serverId ||
           m_vendorId != other.m_vendorId || m_renewTimer != other.m_renewTimer ||
           m_customTlvs != other.m_customTlvs;
}

bool EmProto_EDHCPProperties::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 1: {
        std::string text;
        ar >> text;
        SetClientId(text);
        return true;
    }
    case 2: {
        EmProto_EIPAddress address;
        ar >> address;
        SetServerId(address);
        return true;
    }
    case 3: {
        unsigned value = 0;
        ar >> value;
        SetRenewTimer(value);
        return true;
    }
    case 4: {
        std::string text;
        ar >> text;
        SetVendorId(text);
        return true;
    }
    case 5: {
        EmProto_EDHCPTLVList tlvs;
        AppendDhcpTlvList(ar, tlvs, "EmProto_EDHCPProperties::ProcessEdit");
        SetCustomTLVs(tlvs);
        return true;
    }
    default:
        return false;
    }
}

void EmProto_EDHCPProperties::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << 0u;
    ar << m_clientId;
    ar << m_serverId;
    ar << m_vendorId;
    ar << m_renewTimer;
    WriteDhcpTlvList(ar, m_customTlvs);
}

void EmProto_EDHCPProperties::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EDHCPProperties::SerializeIn";
    unsigned version = 0;
    ar >> version;
    if (version == 2) {
        unsigned ignored = 0;
        ar >> ignored;
    } else if (version != 1) {
        EMPROTO_SERIALIZE_ERROR(kFn);
    }
    ar >> m_clientId;
    ar >> m_serverId;
    ar >> m_vendorId;
    ar >> m_renewTimer;
    AppendDhcpTlvList(ar, m_customTlvs, kFn);
}
