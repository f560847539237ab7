#include "eOSPF3IPv6Prefix.h"

#include <utility>

#include "eArchive.h"

EOSPF3IPv6Prefix::EOSPF3IPv6Prefix()
{
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv6);
}

void EOSPF3IPv6Prefix::Swap(EOSPF3IPv6Prefix& other)
{
    std::swap(*this, other);
}

void EOSPF3IPv6Prefix::SetAddress(const EmProto_EIPAddress& address)
{
    if (address.IsIPv6()) m_address = address;
}

void EOSPF3IPv6Prefix::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_sidEnabled << m_npFlag << m_mFlag << m_eFlag << m_vFlag << m_lFlag << m_algorithm << m_sidValue
       << m_prefixLength << m_prefixOptions << m_metric << m_count;
    m_address.SerializeOut(ar);
}

// The three forms differ only in front: the newest carries the whole SID
// part, the first the SID value alone, 4096 none of it.
void EOSPF3IPv6Prefix::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    switch (ar.GetUnsigned()) {
    case static_cast<unsigned>(kVersion):
        ar >> m_sidEnabled >> m_npFlag >> m_mFlag >> m_eFlag >> m_vFlag >> m_lFlag >> m_algorithm;
        [[fallthrough]];
    case kVersionSidValueOnly: ar >> m_sidValue; break;
    case kVersionNoSid: break;
    default: EMPROTO_SERIALIZE_ERROR("EOSPF3IPv6Prefix::SerializeIn");
    }
    ar >> m_prefixLength >> m_prefixOptions >> m_metric >> m_count;
    m_address.SerializeIn(ar);
}

// One line: the prefix, its values, and the SID with its NP, M, E, V and
// L flags as digits.
std::string EOSPF3IPv6Prefix::ToString() const
{
    auto bit = [](bool on) { return on ? '1' : '0'; };
    std::string out = m_address.ToString() + "/" + std::to_string(m_prefixLength);
    out += " options " + std::to_string(m_prefixOptions) + " metric " + std::to_string(m_metric) + " count " +
           std::to_string(m_count);
    out += std::string(" sid ") + (m_sidEnabled ? "on " : "off ") + std::to_string(m_sidValue) + " flags ";
    out += {bit(m_npFlag), bit(m_mFlag), bit(m_eFlag), bit(m_vFlag), bit(m_lFlag)};
    out += " algorithm " + std::to_string(m_algorithm);
    return out;
}

bool EOSPF3IPv6Prefix::operator==(const EOSPF3IPv6Prefix& other) const
{
    return ToString() == other.ToString() && m_address == other.m_address &&
           m_address.GetFamilyWord() == other.m_address.GetFamilyWord();
}
