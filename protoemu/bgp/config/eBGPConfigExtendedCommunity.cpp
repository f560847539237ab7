#include "eBGPConfigExtendedCommunity.h"

#include <cstdio>
#include <iterator>

#include "eArchive.h"
#include "eBGPBlobBytes.h"
#include "eBlob.h"

namespace EBGP {

namespace {

void WriteValue(const ConfigExtendedCommunity& c, EmProto_EArchive& ar)
{
    for (uint8_t b : c.GetCommunityValue()) ar << b;
}

void ReadValue(ConfigExtendedCommunity& c, EmProto_EArchive& ar)
{
    ConfigExtendedCommunity::Value value{};
    for (uint8_t& b : value) ar >> b;
    c.SetCommunityValue(value);
}

uint32_t Number(const ConfigExtendedCommunity::Value& v, unsigned from, unsigned length)
{
    uint32_t n = 0;
    for (unsigned i = from; i < from + length; ++i) n = (n << 8) | v[i];
    return n;
}

std::string Text(uint32_t n, bool hex)
{
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, hex ? "0x%X" : "%u", n);
    return buffer;
}

}  // namespace

const EmProto_eHal::ConfigFields<ConfigExtendedCommunity>& ConfigExtendedCommunity::Fields()
{
    using R = ConfigExtendedCommunity;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EBGP::ConfigExtendedCommunity::SerializeIn",
        .version = kVersion,
        .file = "eBGPConfigExtendedCommunity",
        .line = 112,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_communityOption>("communityOption").ArchiveAs<int>().Archived(3),
        F::Member<&R::m_valueFormat>("valueFormat").ArchiveAs<int>().Archived(3),
        F::Member<&R::m_ianaAuthorityBit>("ianaAuthorityBit").Archived(2),
        F::Member<&R::m_transitiveBit>("transitiveBit").Archived(2),
        F::Member<&R::m_communityType>("communityType").Archived(1),
        F::Member<&R::m_communitySubType>("communitySubType").Archived(1),
        F::Member<&R::m_communityValue>("communityValue").Through(WriteValue, ReadValue).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

unsigned ConfigExtendedCommunity::Encode(EmProto_EBlob& blob, unsigned offset) const
{
    uint8_t bytes[kEncodedSize];
    bytes[0] = static_cast<uint8_t>(m_communityType | (m_ianaAuthorityBit ? kIanaAuthorityBit : 0) |
                                    (m_transitiveBit ? kTransitiveBit : 0));
    bytes[1] = m_communitySubType;
    for (unsigned i = 0; i < m_communityValue.size(); ++i) bytes[2 + i] = m_communityValue[i];
    // The type and sub-type octets each where they fit; the six value
    // octets only with the whole community (RFC 4360 section 2), never as
    // a part of a value.
    const unsigned capacity = blob.GetCapacity();
    if (offset <= capacity && capacity - offset >= kEncodedSize) {
        PutBytes(blob, offset, bytes, kEncodedSize);
    } else {
        PutBytes(blob, offset, bytes, 1);
        if (offset < capacity) PutBytes(blob, offset + 1, bytes + 1, 1);
    }
    return kEncodedSize;
}

std::string ConfigExtendedCommunity::ToString() const
{
    std::string out;
    switch (m_communitySubType) {
    case kRouteTarget: out = "target:"; break;
    case kRouteOrigin: out = "origin:"; break;
    case kLinkBandwidth: out = "bandwidth:"; break;
    default: out = "subtype: " + std::to_string(m_communitySubType); break;
    }
    out += ", ";
    const bool hex = m_valueFormat == kFormatHex;
    const Value& v = m_communityValue;
    // RFC 4360 section 3 and RFC 5668: the administrator takes two octets
    // of a two-octet-AS community and four of the others; the assigned
    // number the rest.
    const unsigned adminLength = m_communityType == kIPv4Address || m_communityType == kFourOctetAS ? 4 : 2;
    if (m_communityType == kIPv4Address && !hex) {
        out += std::to_string(v[0]) + "." + std::to_string(v[1]) + "." + std::to_string(v[2]) + "." +
               std::to_string(v[3]);
    } else {
        out += Text(Number(v, 0, adminLength), hex);
    }
    out += "::";
    out += Text(Number(v, adminLength, 6 - adminLength), hex);
    if (m_ianaAuthorityBit) out += ", IANA authority bit";
    if (m_transitiveBit) out += ", transitive bit";
    return out;
}

const ConfigExtendedCommunity* ConfigExtendedCommunityList::GetExtendedCommunity(unsigned index) const
{
    if (index >= m_extendedCommunities.size()) return nullptr;
    return &*std::next(m_extendedCommunities.begin(), index);
}

void ConfigExtendedCommunity::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigExtendedCommunity::SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }

}  // namespace EBGP
