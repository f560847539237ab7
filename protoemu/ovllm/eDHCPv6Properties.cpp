#include "eDHCPv6Properties.h"

#include "eArchive.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eReplaceAnnounced.h"

EmProto_EDHCPv6Properties::EmProto_EDHCPv6Properties(const EmProto_EDHCPv6Properties& other)
    : m_iaId(other.m_iaId),
      m_iaType(other.m_iaType),
      m_renewTimer(other.m_renewTimer),
      m_customTlvs(other.m_customTlvs)
{
}

EmProto_EDHCPv6Properties& EmProto_EDHCPv6Properties::operator=(const EmProto_EDHCPv6Properties& other)
{
    if (this != &other) Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EDHCPv6Properties::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

void EmProto_EDHCPv6Properties::SetIaId(unsigned int value)
{
    GetHooks().OnDHCPv6IAIdChanged(*this, value);
    m_iaId = value;
}

void EmProto_EDHCPv6Properties::SetIaType(int value)
{
    GetHooks().OnDHCPv6IATypeChanged(*this, static_cast<unsigned int>(value));
    m_iaType = value;
}

void EmProto_EDHCPv6Properties::SetRenewTimer(unsigned int value)
{
    GetHooks().OnDHCPv6RenewTimerChanged(*this, value);
    m_renewTimer = value;
}

void EmProto_EDHCPv6Properties::SetCustomTLVs(const EmProto_EDHCPTLVList& tlvs)
{
    GetHooks().OnDHCPv6CustomTLVsChanged(*this, tlvs);
    if (&tlvs != &m_customTlvs) m_customTlvs = tlvs;
}

void EmProto_EDHCPv6Properties::Assign(const EmProto_EDHCPv6Properties& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EInterfaceTableHooks::OnDHCPv6Replaced);
}

void EmProto_EDHCPv6Properties::Reset()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EDHCPv6Properties(), &EmProto_EInterfaceTableHooks::OnDHCPv6Replaced);
}

void EmProto_EDHCPv6Properties::Swap(EmProto_EDHCPv6Properties& other)
{
    std::swap(m_iaId, other.m_iaId);
    std::swap(m_iaType, other.m_iaType);
    std::swap(m_renewTimer, other.m_renewTimer);
    m_customTlvs.swap(other.m_customTlvs);
}

bool EmProto_EDHCPv6Properties::operator!=(const EmProto_EDHCPv6Properties& other) const
{
    return m_iaId != other.m_iaId || m_iaType != other.m_iaType || m_renewTimer != other.m_renewTimer ||
           m_customTlvs != other.m_customTlvs;
}

bool EmProto_EDHCPv6Properties::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    if (first == last) return false;
    switch (*first) {
    case 1: {
        unsigned value = 0;
        ar >> value;
        SetIaId(value);
        return true;
    }
    case 2: {
        int value = 0;
        ar >> value;
        SetIaType(value);
        return true;
    }
    case 3: {
        unsigned value = 0;
        ar >> value;
        SetRenewTimer(value);
        return true;
    }
    case 4: {
        EmProto_EDHCPTLVList tlvs;
        AppendDhcpTlvList(ar, tlvs, "EmProto_EDHCPv6Properties::ProcessEdit");
        SetCustomTLVs(tlvs);
        return true;
    }
    default:
        return false;
    }
}

void EmProto_EDHCPv6Properties::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << 0u;
    ar << m_iaId;
    ar << m_iaType;
    ar << m_renewTimer;
    WriteDhcpTlvList(ar, m_customTlvs);
}

void EmProto_EDHCPv6Properties::SerializeIn(EmProto_EArchive& ar)
{
    static constexpr const char* kFn = "EmProto_EDHCPv6Properties::SerializeIn";
    unsigned version = 0;
    ar >> version;
    if (version != 1) EMPROTO_SERIALIZE_ERROR(kFn);
    unsigned ignored = 0;
    ar >> ignored;
    ar >> m_iaId;
    ar >> m_iaType;
    ar >> m_renewTimer;
    AppendDhcpTlvList(ar, m_customTlvs, kFn);
}
