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

std::string EOSPF3IPv6Prefix::ToString() const
{
    auto flag = [](bool on) { return on ? "true" : "false"; };
    std::string out;
    out += "prefixLength = " + std::to_string(m_prefixLength) + "\n";
    out += "prefixOptions = " + std::to_string(m_prefixOptions) + "\n";
    out += "metric = " + std::to_string(m_metric) + "\n";
    out += "count = " + std::to_string(m_count) + "\n";
    out += "address = " + m_address.ToString() + "\n";
    out += "sidValue = " + std::to_string(m_sidValue) + "\n";
    out += std::string("sidEnabled = ") + flag(m_sidEnabled) + "\n";
    out += std::string("npFlag = ") + flag(m_npFlag) + "\n";
    out += std::string("mFlag = ") + flag(m_mFlag) + "\n";
    out += std::string("eFlag = ") + flag(m_eFlag) + "\n";
    out += std::string("vFlag = ") + flag(m_vFlag) + "\n";
    out += std::string("lFlag = ") + flag(m_lFlag) + "\n";
    out += "algorithm = " + std::to_string(m_algorithm) + "\n";
    return out;
}

bool EOSPF3IPv6Prefix::operator==(const EOSPF3IPv6Prefix& other) const
{
    return ToString() == other.ToString() && m_address.GetFamilyWord() == other.m_address.GetFamilyWord();
}
