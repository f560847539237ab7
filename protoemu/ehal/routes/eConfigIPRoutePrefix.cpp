#include "eConfigIPRoutePrefix.h"

#include "eArchive.h"
#include "eRouteRecordLayout.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

using RouteRecord::kSep;

// Field offsets of the route blob. Every form but the VPLS auto-discovery
// one starts with the 16-bit next-hop length; offsets named "...Base" are
// followed by the next hop, so its length is added to them.
constexpr size_t kNextHopLengthSize = 2;
constexpr size_t kNextHopAt = kNextHopLengthSize;
// Labeled forms: the 3-byte label (RFC 3107) before the next hop; VPN forms
// put the route distinguisher between the two and a counted set of 32-bit
// values after the next hop.
constexpr size_t kLabelAt = kNextHopLengthSize;
constexpr size_t kLabelSize = 3;
constexpr size_t kLabeledNextHopAt = kLabelAt + kLabelSize;
constexpr size_t kRdSize = 8;
constexpr size_t kVpnRdAt = kLabelAt + kLabelSize;
constexpr size_t kVpnNextHopAt = kVpnRdAt + kRdSize;
constexpr size_t kCountSize = 4;
constexpr size_t kValueSize = 4;
// VPLS: route distinguisher, label block, then the next hop and what follows it.
constexpr size_t kVplsRdAt = kNextHopLengthSize;
constexpr size_t kVplsBlockOffsetAt = kVplsRdAt + kRdSize;
constexpr size_t kVplsBlockSizeAt = kVplsBlockOffsetAt + 2;
constexpr size_t kVplsLabelBaseAt = kVplsBlockSizeAt + 2;
constexpr size_t kVplsControlFlagsBase = kVplsLabelBaseAt + 4;
constexpr size_t kVplsLabelMapCountBase = kVplsControlFlagsBase + 4;
constexpr size_t kVplsLabelMapBase = kVplsLabelMapCountBase + kCountSize;
constexpr size_t kVplsLabelMapEntrySize = 8;  // 32-bit key, 32-bit label
// VPLS auto-discovery: no next-hop length in front.
constexpr size_t kAdRdAt = 0;
constexpr size_t kAdRouteTargetAt = kAdRdAt + kRdSize;
constexpr size_t kAdVplsIdTypeAt = kAdRouteTargetAt + 8;
constexpr size_t kAdVplsIdValueAt = kAdVplsIdTypeAt + 2;
constexpr size_t kAdVsiRdAt = kAdVplsIdValueAt + 6;
constexpr size_t kAdVsiNumberAt = kAdVsiRdAt + kRdSize;
constexpr size_t kAdRemotePeAt = kAdVsiNumberAt + 8;
constexpr size_t kAdMatchingFlagsAt = kAdRemotePeAt + 4;

bool IsVpn(uint8_t safi)
{
    return safi == EmProto_ConfigIPRoutePrefix::kSafiLabeledVpn || safi == EmProto_ConfigIPRoutePrefix::kSafiVpnMulticast;
}

bool HasLabel(uint8_t safi)
{
    return safi == EmProto_ConfigIPRoutePrefix::kSafiLabeled || IsVpn(safi);
}

bool IsAutoDiscovery(uint8_t safi, int flag)
{
    return safi == EmProto_ConfigIPRoutePrefix::kSafiVpls && flag == 1;
}

std::string DottedQuad(uint32_t value)
{
    return std::to_string(value >> 24) + "." + std::to_string((value >> 16) & 0xFF) + "." +
           std::to_string((value >> 8) & 0xFF) + "." + std::to_string(value & 0xFF);
}

}  // namespace

bool IsUnknownSafi(uint8_t safi)
{
    return !((safi >= 1 && safi <= 5) || safi == 65 || safi == 66 || safi == 128 || safi == 129);
}

EmProto_ConfigIPRoutePrefix& EmProto_ConfigIPRoutePrefix::operator=(const EmProto_ConfigIPRoutePrefix& other)
{
    if (this != &other) {
        m_route = other.m_route;
        m_prefixLength = other.m_prefixLength;
        m_valueSet = other.m_valueSet;
        m_labelMap = other.m_labelMap;
    }
    return *this;
}

int EmProto_ConfigIPRoutePrefix::Decode(const unsigned char* data, size_t size, uint16_t bits)
{
    const size_t n = (size_t{bits} + 7) / 8;
    if (n > size || (n != 0 && data == nullptr)) return -1;
    m_prefixLength = bits;
    if (n == 0) {
        m_route = EmProto_EBlob();
    } else {
        m_route.Assign(data, static_cast<unsigned>(n));
    }
    return static_cast<int>(n);
}

uint16_t EmProto_ConfigIPRoutePrefix::AppendRoute(const EmProto_ConfigIPRoutePrefix& other)
{
    m_route.Append(other.m_route);
    m_prefixLength = static_cast<uint16_t>(8u * m_route.GetSize());
    return m_prefixLength;
}

uint16_t EmProto_ConfigIPRoutePrefix::NextHopLength() const
{
    uint16_t length = 0;
    EmProto_Wire::EWireReader(m_route).PeekU16(0, length);
    return length;
}

bool EmProto_ConfigIPRoutePrefix::DecodeRouteDistinguisher(size_t offset, EVPN::ConfigRouteDistinguisher& out) const
{
    const unsigned char* p = EmProto_Wire::EWireReader(m_route).At(offset, 8);
    if (!p) return false;
    out = ::DecodeRouteDistinguisher(p);
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetRouteDistinguisher(EVPN::ConfigRouteDistinguisher& out, uint16_t /*afi*/,
                                                        uint8_t safi, int flag) const
{
    if (IsVpn(safi)) return DecodeRouteDistinguisher(kVpnRdAt, out);
    if (safi == kSafiVpls) return DecodeRouteDistinguisher(flag == 1 ? kAdRdAt : kVplsRdAt, out);
    return false;
}

bool EmProto_ConfigIPRoutePrefix::GetPrefix(EmProto_EIPAddress* out, uint16_t& length, uint16_t afi,
                                            uint8_t safi) const
{
    if (safi == kSafiVpls || safi == kSafiMvpn) return false;
    unsigned short family;
    if (afi == kAfiIPv4) {
        family = EmProto_EIPAddress::kFamilyIPv4;
    } else if (afi == kAfiIPv6) {
        family = EmProto_EIPAddress::kFamilyIPv6;
    } else {
        return false;
    }
    const EmProto_Wire::EWireReader in(m_route);
    const uint64_t l = NextHopLength();
    const bool nextHopKnown = l == 4 || l == 16;
    int64_t bits = m_prefixLength;
    uint64_t start = kNextHopLengthSize;
    switch (safi) {
    case kSafiUnicast:
    case kSafiMulticast:
        if (m_route.GetSize() < kNextHopLengthSize || !nextHopKnown) return false;
        start = kNextHopAt + l;
        break;
    case kSafiLabeled:
        if (!nextHopKnown) return false;
        start = kLabeledNextHopAt + l;
        break;
    case kSafiLabeledVpn:
    case kSafiVpnMulticast: {
        if (!nextHopKnown) return false;
        uint32_t count = 0;
        if (!in.PeekU32(kVpnNextHopAt + l, count)) return false;
        start = kVpnNextHopAt + l + kCountSize + kValueSize * uint64_t{count};
        break;
    }
    default:
        break;
    }
    // The prefix length counts every byte in front of the prefix too.
    bits -= 8 * static_cast<int64_t>(start);
    if (bits < 0 || bits > static_cast<int64_t>(8 * EmProto_EIPAddress::LengthOf(family))) return false;
    const size_t bytes = static_cast<size_t>((bits + 7) / 8);
    if (start > m_route.GetSize()) return false;
    const unsigned char* p = in.At(static_cast<size_t>(start), bytes);
    if (!p) return false;
    length = static_cast<uint16_t>(bits);
    if (out) {
        EmProto_EIPAddress address;
        address.Set(p, static_cast<unsigned>(bytes), family);
        *out = address;
    }
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetNextHop(EmProto_EIPAddress& out, uint16_t /*afi*/, uint8_t safi, int flag) const
{
    const EmProto_Wire::EWireReader in(m_route);
    if (IsAutoDiscovery(safi, flag)) {
        const unsigned char* p = in.At(36, 4);
        if (!p) return false;
        out = EmProto_EIPAddress(p, EmProto_EIPAddress::kFamilyIPv4);
        return true;
    }
    const uint16_t l = NextHopLength();
    if (l != 4 && l != 16) return false;
    size_t at = 2;
    if (safi == kSafiLabeled) {
        at = 5;
    } else if (IsVpn(safi)) {
        at = 13;
    } else if (safi == kSafiVpls) {
        at = 18;
    }
    const unsigned char* p = in.At(at, l);
    if (!p) return false;
    out = EmProto_EIPAddress(p, l == 4 ? EmProto_EIPAddress::kFamilyIPv4 : EmProto_EIPAddress::kFamilyIPv6);
    return true;
}

uint32_t EmProto_ConfigIPRoutePrefix::GetLabel(uint16_t /*afi*/, uint8_t safi) const
{
    if (!HasLabel(safi)) return kNoLabel;
    const unsigned char* p = EmProto_Wire::EWireReader(m_route).At(kLabelAt, kLabelSize);
    if (!p) return kNoLabel;
    // The 3-byte label field of RFC 3107: label in the top 20 bits.
    return (uint32_t{p[0]} << 12) | (uint32_t{p[1]} << 4) | (p[2] >> 4);
}

bool EmProto_ConfigIPRoutePrefix::GetL2ControlFlags(uint16_t& out) const
{
    return EmProto_Wire::EWireReader(m_route).PeekU16(kVplsControlFlagsBase + size_t{NextHopLength()}, out);
}

bool EmProto_ConfigIPRoutePrefix::GetControlFlags(uint16_t& out, uint8_t safi) const
{
    return safi == kSafiVpls && GetL2ControlFlags(out);
}

bool EmProto_ConfigIPRoutePrefix::IsControlWordEnabled(uint8_t safi) const
{
    uint16_t flags = 0;
    return GetControlFlags(flags, safi) && (flags & 0x2) != 0;
}

bool EmProto_ConfigIPRoutePrefix::IsSequencedDeliveryEnabled(uint8_t safi) const
{
    uint16_t flags = 0;
    return GetControlFlags(flags, safi) && (flags & 0x1) != 0;
}

bool EmProto_ConfigIPRoutePrefix::GetBlockOffset(uint16_t& out, uint8_t safi) const
{
    return safi == kSafiVpls && EmProto_Wire::EWireReader(m_route).PeekU16(kVplsBlockOffsetAt, out);
}

bool EmProto_ConfigIPRoutePrefix::GetBlockSize(uint16_t& out, uint8_t safi) const
{
    return safi == kSafiVpls && EmProto_Wire::EWireReader(m_route).PeekU16(kVplsBlockSizeAt, out);
}

bool EmProto_ConfigIPRoutePrefix::GetLabelBase(uint32_t& out, uint8_t safi) const
{
    return safi == kSafiVpls && EmProto_Wire::EWireReader(m_route).PeekU32(kVplsLabelBaseAt, out);
}

bool EmProto_ConfigIPRoutePrefix::GetSiteId(uint16_t& out, uint8_t safi) const
{
    if (safi != kSafiVpls) return false;
    const EmProto_Wire::EWireReader in(m_route);
    const size_t l = NextHopLength();
    uint32_t count = 0, word = 0;
    if (!in.PeekU32(kVplsLabelMapCountBase + l, count)) return false;
    const uint64_t at = kVplsLabelMapBase + l + kVplsLabelMapEntrySize * uint64_t{count};
    if (at > m_route.GetSize() || !in.PeekU32(static_cast<size_t>(at), word)) return false;
    out = static_cast<uint16_t>(word);
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetVplsId(EVPLSId& out, uint16_t /*afi*/, uint8_t safi, int flag) const
{
    if (!IsAutoDiscovery(safi, flag)) return false;
    const EmProto_Wire::EWireReader in(m_route);
    uint8_t type = 0;
    if (!in.PeekU8(kAdVplsIdTypeAt, type)) return false;
    EVPLSId id;
    id.SetType(type);
    if (type == 0) {
        uint16_t assigned = 0;
        uint32_t second = 0;
        if (!in.PeekU16(kAdVplsIdValueAt, assigned) || !in.PeekU32(kAdVplsIdValueAt + 2, second)) return false;
        id.SetAssignedNumber(assigned);
        id.SetSecondNumber(second);
    } else if (type == 1) {
        const unsigned char* address = in.At(kAdVplsIdValueAt, 4);
        uint16_t second = 0;
        if (!address || !in.PeekU16(kAdVplsIdValueAt + 4, second)) return false;
        id.SetIpAddress(EmProto_EIPAddress(address, EmProto_EIPAddress::kFamilyIPv4));
        id.SetSecondNumber(second);
    }
    out = id;
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetVsiId(EVPN::ConfigRouteDistinguisher& rd, uint32_t& number, uint16_t /*afi*/,
                                           uint8_t safi, int flag) const
{
    if (!IsAutoDiscovery(safi, flag)) return false;
    EVPN::ConfigRouteDistinguisher value;
    uint32_t n = 0;
    if (!DecodeRouteDistinguisher(kAdVsiRdAt, value) || !EmProto_Wire::EWireReader(m_route).PeekU32(kAdVsiNumberAt, n)) {
        return false;
    }
    rd = value;
    number = n;
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetRemotePE(EmProto_EIPAddress& out, uint16_t /*afi*/, uint8_t safi,
                                              int flag) const
{
    if (!IsAutoDiscovery(safi, flag)) return false;
    const unsigned char* p = EmProto_Wire::EWireReader(m_route).At(kAdRemotePeAt, 4);
    if (!p) return false;
    out = EmProto_EIPAddress(p, EmProto_EIPAddress::kFamilyIPv4);
    return true;
}

bool EmProto_ConfigIPRoutePrefix::IsMatchingVpls(bool& out, uint16_t /*afi*/, uint8_t safi, int flag) const
{
    uint8_t byte = 0;
    if (!IsAutoDiscovery(safi, flag) || !EmProto_Wire::EWireReader(m_route).PeekU8(kAdMatchingFlagsAt, byte)) return false;
    out = (byte & 1) != 0;
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetRouteTarget(EVPN::ConfigRouteDistinguisher& out, uint16_t /*afi*/,
                                                 uint8_t safi, int flag) const
{
    return IsAutoDiscovery(safi, flag) && ::DecodeRouteTarget(m_route, kAdRouteTargetAt, out);
}

bool EmProto_ConfigIPRoutePrefix::GetMVPNRouteType(uint8_t safi, uint8_t& out) const
{
    return safi == kSafiMvpn && EmProto_Wire::EWireReader(m_route).PeekU8(0, out);
}

bool EmProto_ConfigIPRoutePrefix::GetMVPNRoute(uint16_t afi, uint8_t safi, ConfigMVPNRoute& out) const
{
    if (safi != kSafiMvpn) return false;
    return out.Decode(m_route, afi, safi);
}

bool EmProto_ConfigIPRoutePrefix::GetEVPNRoute(EVPNRouteInfo& out) const
{
    if (m_route.IsEmpty()) return false;
    return out.Decode(m_route);
}

bool EmProto_ConfigIPRoutePrefix::GetFamilyCode(uint8_t& out) const
{
    if (m_route.IsEmpty() || m_route[0] == 0) {
        out = 1;
    } else if (m_route[0] == 1) {
        out = 2;
    }
    return true;
}

bool EmProto_ConfigIPRoutePrefix::LoadValueSet(uint16_t /*afi*/, uint8_t safi)
{
    if (!IsVpn(safi)) return false;
    if (!m_valueSet.empty()) return true;
    const uint16_t l = NextHopLength();
    if (m_route.GetSize() < kNextHopLengthSize || (l != 4 && l != 16)) return false;
    const EmProto_Wire::EWireReader in(m_route);
    const size_t countAt = kVpnNextHopAt + size_t{l};
    uint32_t count = 0;
    if (m_route.GetSize() <= countAt + kCountSize || !in.PeekU32(countAt, count)) return true;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t value = 0;
        if (!in.PeekU32(countAt + kCountSize + kValueSize * size_t{i}, value)) break;
        m_valueSet.insert(value);
    }
    return true;
}

bool EmProto_ConfigIPRoutePrefix::LoadLabelMap(uint16_t /*afi*/, uint8_t safi)
{
    if (safi != kSafiVpls) return false;
    if (!m_labelMap.empty()) return true;
    const uint16_t l = NextHopLength();
    if (m_route.GetSize() < kNextHopLengthSize || (l != 4 && l != 16)) return false;
    const EmProto_Wire::EWireReader in(m_route);
    uint32_t count = 0;
    if (!in.PeekU32(kVplsLabelMapCountBase + size_t{l}, count)) return false;
    const size_t first = kVplsLabelMapBase + size_t{l};
    if (!in.HasAt(first, kVplsLabelMapEntrySize * uint64_t{count})) return false;
    for (uint32_t i = 0; i < count; ++i) {
        uint32_t key = 0, label = 0;
        in.PeekU32(first + kVplsLabelMapEntrySize * size_t{i}, key);
        in.PeekU32(first + kVplsLabelMapEntrySize * size_t{i} + 4, label);
        m_labelMap[key] = label;
    }
    return true;
}

bool EmProto_ConfigIPRoutePrefix::GetLabelForKey(uint16_t /*afi*/, uint8_t safi, uint16_t key, uint32_t& label) const
{
    if (safi != kSafiVpls) return false;
    auto it = m_labelMap.find(key);
    if (it == m_labelMap.end()) return false;
    label = it->second;
    return true;
}

uint32_t EmProto_ConfigIPRoutePrefix::GetValueAt(unsigned position) const
{
    if (position >= m_valueSet.size()) return 0;
    auto it = m_valueSet.begin();
    std::advance(it, position);
    return *it;
}

std::string EmProto_ConfigIPRoutePrefix::ToString(uint16_t afi, uint8_t safi, int flag) const
{
    if (safi == kSafiMvpn) {
        ConfigMVPNRoute route;
        route.Decode(m_route, afi, safi);
        return route.ToString();
    }
    std::string t;
    if (IsAutoDiscovery(safi, flag)) {
        EVPLSId id;
        bool matching = false;
        EmProto_EIPAddress remote;
        EVPN::ConfigRouteDistinguisher vsi, rd, rt;
        uint32_t number = 0;
        GetVplsId(id, afi, safi, flag);
        IsMatchingVpls(matching, afi, safi, flag);
        GetRemotePE(remote, afi, safi, flag);
        GetVsiId(vsi, number, afi, safi, flag);
        GetRouteDistinguisher(rd, afi, safi, flag);
        GetRouteTarget(rt, afi, safi, flag);
        t += "VPLS ID: " + id.ToString() + kSep;
        t += std::string(matching ? "Matching VPLS" : "Not maching VPLS") + kSep;
        t += "Remote PE: " + remote.ToString() + kSep;
        t += "VSI ID: " + vsi.ToString() + ":" + DottedQuad(number) + kSep;
        t += "RD: " + rd.ToString() + kSep;
        t += "RT: " + rt.ToString();
    } else {
        const bool label = HasLabel(safi);
        if (label) t += "Label: " + std::to_string(GetLabel(afi, safi)) + kSep;
        EVPN::ConfigRouteDistinguisher rd;
        const bool hasRd = GetRouteDistinguisher(rd, afi, safi, flag);
        if (hasRd) t += "RD: " + rd.ToString() + kSep;
        EmProto_EIPAddress prefix;
        uint16_t length = 0;
        if (GetPrefix(&prefix, length, afi, safi)) {
            t += "IP: " + prefix.ToString() + "/" + std::to_string(length);
        } else if (!hasRd && !label) {
            t += m_route.ToHexString(true);
        }
        if (safi == kSafiVpls) {
            uint16_t site = 0, offset = 0, size = 0;
            uint32_t base = 0;
            GetSiteId(site, safi);
            GetBlockOffset(offset, safi);
            GetBlockSize(size, safi);
            GetLabelBase(base, safi);
            t += "Site ID: " + std::to_string(site) + kSep;
            t += "Block Offset: " + std::to_string(offset) + kSep;
            t += "Block Size: " + std::to_string(size) + kSep;
            t += "Label Base: " + std::to_string(base) + kSep;
            t += std::string(IsControlWordEnabled(safi) ? "CW : Enabled" : "CW : Disabled") + kSep;
            t += std::string(IsSequencedDeliveryEnabled(safi) ? "Seq Del: Enabled" : "Seq Del: Disabled") + kSep;
        }
    }
    EmProto_EIPAddress nextHop;
    if (GetNextHop(nextHop, afi, safi, flag)) t += ", NHop: " + nextHop.ToString();
    return t;
}

std::string EmProto_ConfigIPRoutePrefix::ToStringWithLabel(uint16_t afi, uint8_t safi, int flag, uint16_t key) const
{
    if (safi != kSafiVpls) return std::string();
    std::string t;
    if (flag == 0) {
        for (const auto& [entryKey, label] : m_labelMap) {
            if ((entryKey >> 16) == key) {
                t += "Label : " + std::to_string(label) + kSep;
                break;
            }
        }
    }
    return t + ToString(afi, kSafiVpls, flag);
}

void EmProto_ConfigIPRoutePrefix::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion << m_prefixLength << m_route;
}

void EmProto_ConfigIPRoutePrefix::SerializeIn(EmProto_EArchive& ar)
{
    if (ar.GetUnsigned() != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("EmProto_eHal::EmProto_ConfigIPRoutePrefix::SerializeIn");
    }
    ar >> m_prefixLength >> m_route;
    // The caches describe the old bytes.
    m_valueSet.clear();
    m_labelMap.clear();
}

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::EmProto_ConfigIPRoutePrefix& route)
{
    route.SerializeOut(ar);
    return ar;
}

EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::EmProto_ConfigIPRoutePrefix& route)
{
    route.SerializeIn(ar);
    return ar;
}
