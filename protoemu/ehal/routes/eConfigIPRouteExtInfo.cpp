#include "eConfigIPRouteExtInfo.h"

#include <cctype>
#include <cstring>

#include "eArchive.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

// The attribute block after the route: MED, local preference, origin, flags,
// then the AS path text with its 16-bit length in front.
constexpr size_t kMedAt = 0;
constexpr size_t kLocalPrefAt = kMedAt + 4;
constexpr size_t kOriginAt = kLocalPrefAt + 4;
constexpr size_t kFlagsAt = kOriginAt + 1;
constexpr size_t kAsPathLengthAt = kFlagsAt + 1;
constexpr size_t kAsPathAt = kAsPathLengthAt + 2;
// Level 2 adds a counted list of 32-bit communities after the AS path.
constexpr size_t kCommunityCountSize = 4;
constexpr size_t kCommunitySize = 4;

}  // namespace

ConfigIPRouteExtInfo& ConfigIPRouteExtInfo::operator=(const ConfigIPRouteExtInfo& other)
{
    if (this != &other) AssignExtInfo(other);
    return *this;
}

void ConfigIPRouteExtInfo::AssignExtInfo(const ConfigIPRouteExtInfo& other)
{
    EmProto_ConfigIPRoutePrefix::operator=(other);
    m_med = other.m_med;
    m_localPref = other.m_localPref;
    m_origin = other.m_origin;
    m_attributeFlags = other.m_attributeFlags;
    m_asPath = other.m_asPath;
}

void ConfigIPRouteExtInfo::CopyEx(const EmProto_ConfigIPRoutePrefix& other)
{
    const auto* source = dynamic_cast<const ConfigIPRouteExtInfo*>(&other);
    if (source && source != this) AssignExtInfo(*source);
}

void ConfigIPRouteExtInfo::SetAsPath(const unsigned char* bytes, size_t length)
{
    size_t n = 0;
    while (n < length && bytes[n] != 0) ++n;
    m_asPath.assign(reinterpret_cast<const char*>(bytes), n);
}

int ConfigIPRouteExtInfo::AttributesEnd(const unsigned char* data, size_t size, size_t at)
{
    const EmProto_Wire::EWireReader in(data, size);
    uint16_t pathLength = 0;
    if (!in.HasAt(at, kAsPathAt) || !in.PeekU16(at + kAsPathLengthAt, pathLength) ||
        !in.HasAt(at + kAsPathAt, pathLength)) {
        return -1;
    }
    return static_cast<int>(at + kAsPathAt + pathLength);
}

int ConfigIPRouteExtInfo::DecodeAttributes(const unsigned char* data, size_t size, size_t at)
{
    const EmProto_Wire::EWireReader in(data, size);
    uint32_t med = 0, localPref = 0;
    uint8_t origin = 0, flags = 0;
    uint16_t pathLength = 0;
    if (!in.PeekU32(at + kMedAt, med) || !in.PeekU32(at + kLocalPrefAt, localPref) ||
        !in.PeekU8(at + kOriginAt, origin) || !in.PeekU8(at + kFlagsAt, flags) ||
        !in.PeekU16(at + kAsPathLengthAt, pathLength)) {
        return -1;
    }
    const unsigned char* path = in.At(at + kAsPathAt, pathLength);
    if (!path) return -1;
    m_med = med;
    m_localPref = localPref;
    m_origin = origin;
    m_attributeFlags = flags;
    SetAsPath(path, pathLength);
    return static_cast<int>(at + kAsPathAt + pathLength);
}

int ConfigIPRouteExtInfo::Decode(const unsigned char* data, size_t size, uint16_t bits)
{
    const size_t n = (size_t{bits} + 7) / 8;
    // Check the whole layout before anything is stored.
    if (n > size || AttributesEnd(data, size, n) < 0) return -1;
    EmProto_ConfigIPRoutePrefix::Decode(data, size, bits);
    return DecodeAttributes(data, size, n);
}

void ConfigIPRouteExtInfo::SerializeOut(EmProto_EArchive& ar) const
{
    EmProto_ConfigIPRoutePrefix::SerializeOut(ar);
    ar << m_med << m_localPref << m_origin << m_attributeFlags << m_asPath;
}

void ConfigIPRouteExtInfo::SerializeIn(EmProto_EArchive& ar)
{
    EmProto_ConfigIPRoutePrefix::SerializeIn(ar);
    ar >> m_med >> m_localPref >> m_origin >> m_attributeFlags >> m_asPath;
}

std::string ConfigIPRouteExtInfo::GetOriginText() const
{
    switch (m_origin) {
    case 0: return "IGP";
    case 1: return "EGP";
    case 2: return "Incomplete";
    default: return "Unknown";
    }
}

std::string ConfigIPRouteExtInfo::GetOriginCode() const
{
    switch (m_origin) {
    case 0: return "i";
    case 1: return "e";
    case 2: return "?";
    default: return std::string();
    }
}

std::string ConfigIPRouteExtInfo::GetAsPathKey() const
{
    std::string key;
    const size_t n = m_asPath.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = m_asPath[i];
        if (c == ',') {
            key += '_';
        } else if (c == ' ') {
            const bool digitBefore = i > 0 && std::isdigit(static_cast<unsigned char>(m_asPath[i - 1]));
            const bool digitAfter = i + 1 < n && std::isdigit(static_cast<unsigned char>(m_asPath[i + 1]));
            if (digitBefore || digitAfter) key += '_';
        } else {
            key += c;
        }
    }
    return key;
}

std::string ConfigIPRouteExtInfo::ToString(uint16_t afi, uint8_t safi, int flag) const
{
    if (safi == kSafiMvpn) return "TBD-(ConfigIPRouteExtInfo)AddressFamilies::kMCastVP";
    std::string t = EmProto_ConfigIPRoutePrefix::ToString(afi, safi, flag);
    if (m_attributeFlags & kAttributesPresent) {
        t += ", MED: " + std::to_string(m_med) + ", Local-Pref: " + std::to_string(m_localPref) +
             ", Origin-Type: " + GetOriginText() + ", AS-Path: " + m_asPath;
    }
    return t;
}

std::string ConfigIPRouteExtInfo::ToStringWithKeyedLabel(uint16_t afi, uint8_t safi, uint16_t key) const
{
    if (safi != kSafiVpls) return std::string();
    std::string t;
    auto it = GetLabelMap().find(key);
    if (it != GetLabelMap().end()) t += "Label : " + std::to_string(it->second) + ", ";
    return t + ToString(afi, kSafiVpls, 0);
}

ConfigIPRouteExtInfoLevel2& ConfigIPRouteExtInfoLevel2::operator=(const ConfigIPRouteExtInfoLevel2& other)
{
    if (this != &other) {
        AssignExtInfo(other);
        m_communities = other.m_communities;
    }
    return *this;
}

void ConfigIPRouteExtInfoLevel2::CopyEx(const EmProto_ConfigIPRoutePrefix& other)
{
    const auto* source = dynamic_cast<const ConfigIPRouteExtInfoLevel2*>(&other);
    if (source) *this = *source;
}

int ConfigIPRouteExtInfoLevel2::Decode(const unsigned char* data, size_t size, uint16_t bits)
{
    const size_t n = (size_t{bits} + 7) / 8;
    if (n > size) return -1;
    const int end = AttributesEnd(data, size, n);
    if (end < 0) return -1;
    const EmProto_Wire::EWireReader in(data, size);
    uint32_t count = 0;
    if (!in.PeekU32(static_cast<size_t>(end), count) ||
        !in.HasAt(static_cast<size_t>(end) + kCommunityCountSize, kCommunitySize * uint64_t{count})) {
        return -1;
    }
    ConfigIPRouteExtInfo::Decode(data, size, bits);
    m_communities.clear();
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t community = 0;
        in.PeekU32(static_cast<size_t>(end) + kCommunityCountSize + kCommunitySize * size_t{i}, community);
        m_communities.push_back(community);
    }
    return static_cast<int>(static_cast<size_t>(end) + kCommunityCountSize + kCommunitySize * size_t{count});
}

void ConfigIPRouteExtInfoLevel2::SerializeOut(EmProto_EArchive& ar) const
{
    ConfigIPRouteExtInfo::SerializeOut(ar);
    ar << kVersion;
    ::SerializeOut(ar, m_communities);
}

void ConfigIPRouteExtInfoLevel2::SerializeIn(EmProto_EArchive& ar)
{
    ConfigIPRouteExtInfo::SerializeIn(ar);
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::ConfigIPRouteExtInfoLevel2::SerializeIn");
    }
    ::SerializeIn(ar, m_communities);
}

std::string ConfigIPRouteExtInfoLevel2::GetCommunitiesText() const
{
    std::string t;
    for (uint32_t c : m_communities) {
        if (!t.empty()) t += ", ";
        switch (c) {
        // Well-known communities of RFC 1997 and RFC 9494.
        case 0xFFFFFF01: t += "NO_EXPORT"; break;
        case 0xFFFFFF02: t += "NO_ADVERTISE"; break;
        case 0xFFFFFF03: t += "NO_EXPORT_SUBCONFED"; break;
        case 0xFFFF0006: t += "LLGR STALE"; break;
        case 0xFFFF0007: t += "NO_LLGR"; break;
        default: t += std::to_string(c >> 16) + " : " + std::to_string(c & 0xFFFF); break;
        }
    }
    return t;
}

std::string ConfigIPRouteExtInfoLevel2::ToString(uint16_t afi, uint8_t safi, int flag) const
{
    if (safi == kSafiMvpn) return "TBD-(ConfigIPRouteExtInfoLevel2)AddressFamilies::kMCastVP";
    std::string t = ConfigIPRouteExtInfo::ToString(afi, safi, flag);
    if (GetAttributeFlags() & kAttributesPresent) t += ", Community: " + GetCommunitiesText();
    return t;
}

}  // namespace EmProto_eHal
