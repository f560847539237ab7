#include "eConfigMVPNRoute.h"

#include <algorithm>

#include "ePmsiTunnelLayout.h"
#include "eRouteRecordLayout.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

using RouteRecord::kSep;

// The route record: type and flags, then the fields of its type from byte
// 8. A route distinguisher takes 8 bytes.
constexpr size_t kRecordType = 0;
constexpr size_t kRecordFlags = 1;
constexpr size_t kRecordHeaderSize = 8;
using RouteRecord::kAddressSlot;
// Every type with a route distinguisher carries it first.
constexpr size_t kRd = kRecordHeaderSize;
constexpr size_t kAfterRd = kRd + 8;
// Intra-AS I-PMSI A-D: RD, originating router.
constexpr size_t kIntraAsOriginator = kAfterRd;
constexpr size_t kIntraAsSize = kIntraAsOriginator + 4;
// S-PMSI A-D and Source Active A-D: RD, source, group (and originator).
constexpr size_t kSource = kAfterRd;
constexpr size_t kGroup = kSource + kAddressSlot;
constexpr size_t kSPmsiOriginator = kGroup + kAddressSlot;
constexpr size_t kSPmsiSize = kSPmsiOriginator + kAddressSlot;
constexpr size_t kSourceActiveSize = kGroup + kAddressSlot;
// Leaf A-D: originating router, then the route key as a record of its own.
constexpr size_t kLeafOriginator = kRecordHeaderSize;
constexpr size_t kLeafRouteKey = kLeafOriginator + 4;
// C-multicast joins: RD, source AS, source, group.
constexpr size_t kJoinSourceAS = kAfterRd;
constexpr size_t kJoinSource = kJoinSourceAS + 4;
constexpr size_t kJoinGroup = kJoinSource + kAddressSlot;
constexpr size_t kJoinSize = kJoinGroup + kAddressSlot;

using namespace PmsiTunnel;

bool ReadAddress(const EmProto_Wire::EWireReader& in, size_t at, unsigned short family, EmProto_EIPAddress& out)
{
    const unsigned length = EmProto_EIPAddress::LengthOf(family);
    const uint8_t* p = in.At(at, length);
    if (!p) return false;
    out.Set(p, length, family);
    return true;
}

bool ReadRd(const EmProto_Wire::EWireReader& in, size_t at, EVPN::ConfigRouteDistinguisher& out)
{
    const uint8_t* p = in.At(at, 8);
    if (!p) return false;
    out = DecodeRouteDistinguisher(p);
    return true;
}

}  // namespace

MLDPP2MPTunnelAttr::~MLDPP2MPTunnelAttr()
{
    Reset();
}

void MLDPP2MPTunnelAttr::Reset()
{
    fecType = 0;
    addressFamily = 0;
    addressLength = 0;
    rootNode = EmProto_EIPAddress();
    opaqueLength = 0;
    opaque = EmProto_EBlob();
}

ConfigMVPNRoute::ConfigMVPNRoute(const ConfigMVPNRoute& other)
{
    *this = other;
}

ConfigMVPNRoute& ConfigMVPNRoute::operator=(const ConfigMVPNRoute& other)
{
    if (this == &other) return *this;
    m_routeType = other.m_routeType;
    m_flags = other.m_flags;
    m_valid = other.m_valid;
    m_rd = other.m_rd;
    m_originatingRouter = other.m_originatingRouter;
    m_source = other.m_source;
    m_group = other.m_group;
    m_sourceAS = other.m_sourceAS;
    m_extTunnelId = other.m_extTunnelId;
    m_tunnelType = other.m_tunnelType;
    m_tunnelId = other.m_tunnelId;
    m_p2mpId = other.m_p2mpId;
    m_label = other.m_label;
    m_mldp = other.m_mldp ? std::make_unique<MLDPP2MPTunnelAttr>(*other.m_mldp) : nullptr;
    m_routeKey = other.m_routeKey ? std::make_unique<ConfigMVPNRoute>(*other.m_routeKey) : nullptr;
    return *this;
}

void ConfigMVPNRoute::Reset()
{
    m_routeType = 0;
    m_flags = 0;
    m_valid = 0;
    m_rd = EVPN::ConfigRouteDistinguisher();
    m_originatingRouter = m_source = m_group = m_extTunnelId = EmProto_EIPAddress();
    m_sourceAS = 0;
    m_tunnelType = 0;
    m_tunnelId = 0;
    m_p2mpId = 0;
    m_label = 0;
    m_mldp.reset();
    m_routeKey.reset();
}

bool ConfigMVPNRoute::Decode(const EmProto_EBlob& bytes, uint16_t afi, uint8_t safi)
{
    Reset();
    size_t used = 0;
    m_valid = static_cast<uint8_t>(DecodeAt(bytes, afi, safi, 0, used));
    if (!m_valid) Reset();
    return IsValid();
}

int ConfigMVPNRoute::DecodeAt(const EmProto_EBlob& bytes, uint16_t afi, uint8_t safi, size_t offset, size_t& used,
                              int depth)
{
    used = 0;
    if (safi != 5) return 0;
    const EmProto_Wire::EWireReader in(bytes);
    const size_t s = offset;
    uint8_t type = 0, flags = 0;
    if (!in.PeekU8(s + kRecordType, type) || !in.PeekU8(s + kRecordFlags, flags)) return 0;
    m_routeType = type;
    m_flags = flags;
    const unsigned short family = afi == 2 ? EmProto_EIPAddress::kFamilyIPv6 : EmProto_EIPAddress::kFamilyIPv4;
    const unsigned short v4 = EmProto_EIPAddress::kFamilyIPv4;

    size_t size = kRecordHeaderSize;
    bool ok = true;
    switch (type) {
    case kIntraAsIPmsiAD:
        ok = ReadRd(in, s + kRd, m_rd) && ReadAddress(in, s + kIntraAsOriginator, v4, m_originatingRouter);
        size = kIntraAsSize;
        break;
    case kSPmsiAD:
        ok = ReadRd(in, s + kRd, m_rd) && ReadAddress(in, s + kSource, family, m_source) &&
             ReadAddress(in, s + kGroup, family, m_group) &&
             ReadAddress(in, s + kSPmsiOriginator, v4, m_originatingRouter);
        size = kSPmsiSize;
        break;
    case kLeafAD: {
        ok = ReadAddress(in, s + kLeafOriginator, v4, m_originatingRouter) && depth < kMaxKeyDepth;
        size_t keySize = 0;
        if (ok) {
            m_routeKey = std::make_unique<ConfigMVPNRoute>();
            m_routeKey->m_valid =
                static_cast<uint8_t>(m_routeKey->DecodeAt(bytes, afi, safi, s + kLeafRouteKey, keySize, depth + 1));
            ok = m_routeKey->IsValid();
        }
        // The PMSI tunnel of a Leaf A-D route follows its route key.
        size = kLeafRouteKey + keySize;
        break;
    }
    case kSourceActiveAD:
        ok = ReadRd(in, s + kRd, m_rd) && ReadAddress(in, s + kSource, family, m_source) &&
             ReadAddress(in, s + kGroup, family, m_group);
        size = kSourceActiveSize;
        break;
    case kSharedTreeJoin:
    case kSourceTreeJoin:
        ok = ReadRd(in, s + kRd, m_rd) && in.PeekU32(s + kJoinSourceAS, m_sourceAS) &&
             ReadAddress(in, s + kJoinSource, family, m_source) && ReadAddress(in, s + kJoinGroup, family, m_group);
        size = kJoinSize;
        break;
    default:
        break;
    }
    if (!ok) return 0;
    // Bytes a layout leaves unread may be missing at the very end; a tunnel
    // attribute after the route needs them all.
    used = std::min(size, bytes.GetSize() - s);
    if (flags & kFlagPmsi) {
        used = size;
        size_t tunnel = 0;
        if (!DecodeTunnel(bytes, s + size, tunnel)) return 0;
        used += tunnel;
    }
    return 1;
}

bool ConfigMVPNRoute::DecodeTunnel(const EmProto_EBlob& bytes, size_t a, size_t& used)
{
    const EmProto_Wire::EWireReader in(bytes);
    if (!in.PeekU8(a + kType, m_tunnelType) || !in.PeekU32(a + kLabel, m_label)) return false;
    used = kHeaderSize;
    if (m_tunnelType == kRsvpTeP2mp) {
        used = kRsvpSize;
        return in.PeekU16(a + kRsvpTunnelId, m_tunnelId) && in.PeekU32(a + kRsvpP2mpId, m_p2mpId) &&
               ReadAddress(in, a + kRsvpExtTunnelId, EmProto_EIPAddress::kFamilyIPv4, m_extTunnelId);
    }
    if (m_tunnelType == kMldpP2mp) {
        auto tunnel = std::make_unique<MLDPP2MPTunnelAttr>();
        if (!in.PeekU8(a + kMldpFecType, tunnel->fecType) ||
            !in.PeekU16(a + kMldpAddressFamily, tunnel->addressFamily) ||
            !in.PeekU8(a + kMldpAddressLength, tunnel->addressLength) ||
            !ReadAddress(in, a + kMldpRootNode, EmProto_EIPAddress::kFamilyIPv4, tunnel->rootNode) ||
            !in.PeekU16(a + kMldpOpaqueLength, tunnel->opaqueLength)) {
            return false;
        }
        const uint8_t* opaque = in.At(a + kMldpOpaque, tunnel->opaqueLength);
        if (!opaque) return false;
        tunnel->opaque.Assign(opaque, tunnel->opaqueLength);
        used = kMldpOpaque + size_t{tunnel->opaqueLength};
        m_mldp = std::move(tunnel);
    }
    return true;
}

bool ConfigMVPNRoute::GetRouteDistinguisher(EVPN::ConfigRouteDistinguisher& out) const
{
    if (!IsValid() || m_routeType == kLeafAD) return false;
    out = m_rd;
    return true;
}

bool ConfigMVPNRoute::GetOriginatingRouter(EmProto_EIPAddress& out) const
{
    if (!IsValid() || (m_routeType != kIntraAsIPmsiAD && m_routeType != kSPmsiAD && m_routeType != kLeafAD)) {
        return false;
    }
    out = m_originatingRouter;
    return true;
}

namespace {

bool CarriesSourceGroup(uint16_t type)
{
    return type == ConfigMVPNRoute::kSPmsiAD || type == ConfigMVPNRoute::kSourceActiveAD ||
           type == ConfigMVPNRoute::kSharedTreeJoin || type == ConfigMVPNRoute::kSourceTreeJoin;
}

}  // namespace

bool ConfigMVPNRoute::GetSource(EmProto_EIPAddress& out) const
{
    if (!IsValid() || !CarriesSourceGroup(m_routeType)) return false;
    out = m_source;
    return true;
}

bool ConfigMVPNRoute::GetGroup(EmProto_EIPAddress& out) const
{
    if (!IsValid() || !CarriesSourceGroup(m_routeType)) return false;
    out = m_group;
    return true;
}

bool ConfigMVPNRoute::GetSourceAS(uint32_t& out) const
{
    if (!IsValid() || (m_routeType != kSharedTreeJoin && m_routeType != kSourceTreeJoin)) return false;
    out = m_sourceAS;
    return true;
}

bool ConfigMVPNRoute::TunnelFieldsApply() const
{
    return HasPmsiTunnel() && (m_routeType == kIntraAsIPmsiAD || m_routeType == kSPmsiAD);
}

bool ConfigMVPNRoute::GetExtTunnelId(EmProto_EIPAddress& out) const
{
    if (!TunnelFieldsApply()) return false;
    out = m_extTunnelId;
    return true;
}

bool ConfigMVPNRoute::GetTunnelType(uint16_t& out) const
{
    if (!TunnelFieldsApply()) return false;
    out = m_tunnelType;
    return true;
}

bool ConfigMVPNRoute::GetTunnelId(uint16_t& out) const
{
    if (!TunnelFieldsApply()) return false;
    out = m_tunnelId;
    return true;
}

bool ConfigMVPNRoute::GetP2MPId(uint32_t& out) const
{
    if (!TunnelFieldsApply()) return false;
    out = m_p2mpId;
    return true;
}

bool ConfigMVPNRoute::GetLabel(uint32_t& out) const
{
    if (!TunnelFieldsApply()) return false;
    out = m_label;
    return true;
}

std::string ConfigMVPNRoute::GetRouteTypeName() const
{
    switch (m_routeType) {
    case kIntraAsIPmsiAD: return "I-PMSI A-D";
    case kSPmsiAD: return "S-PMSI A-D";
    case kLeafAD: return "Leaf A-D";
    case kSourceActiveAD: return "Source Active A-D";
    case kSharedTreeJoin:
    case kSourceTreeJoin: return "C-Multicast";
    default: return "Unknown";
    }
}

std::string ConfigMVPNRoute::GetJoinTypeName() const
{
    if (m_routeType == kSharedTreeJoin) return "Shared Tree Join";
    if (m_routeType == kSourceTreeJoin) return "Source Tree Join";
    return std::string();
}

std::string ConfigMVPNRoute::ToString() const
{
    std::string t;
    const std::string rd = "RD : " + m_rd.ToString();
    const std::string source = "Source : " + m_source.ToString();
    const std::string group = "Group : " + m_group.ToString();
    const std::string origin = "Originating Router : " + m_originatingRouter.ToString();
    switch (m_routeType) {
    case kSharedTreeJoin:
    case kSourceTreeJoin:
        t = GetJoinTypeName() + kSep + rd + kSep + "Source AS : " + std::to_string(m_sourceAS) + kSep + source +
            kSep + group;
        break;
    case kIntraAsIPmsiAD:
        t = origin + kSep + rd;
        break;
    case kSPmsiAD:
        t = origin + kSep + rd + kSep + source + kSep + group;
        break;
    case kLeafAD:
        t = origin + kSep + "Route Key <" + (m_routeKey ? m_routeKey->ToString() : std::string()) + ">";
        break;
    case kSourceActiveAD:
        t = rd + kSep + source + kSep + group;
        break;
    default:
        break;
    }
    if ((m_flags & kFlagPmsi) && (m_routeType == kIntraAsIPmsiAD || m_routeType == kSPmsiAD)) {
        t += std::string(kSep) + "Tunnel Type : ";
        if (m_tunnelType == kRsvpTeP2mp) {
            t += std::string("RSVP - TE P2MP LSP") + kSep + "Tunnel Identifier < Ext. Tunnel ID : " +
                 m_extTunnelId.ToString() + ", Tunnel ID : " + std::to_string(m_tunnelId) +
                 ", P2MP ID : " + std::to_string(m_p2mpId) + ">, ";
        } else if (m_tunnelType == kMldpP2mp) {
            t += std::string("mLDP P2MP LSP") + kSep;
            t += m_mldp ? "Tunnel Identifier < Root : " + m_mldp->rootNode.ToString() + ">, "
                        : std::string("Tunnel Identifier < Root : >, ");
        } else {
            t += std::string("No Tunnel Type") + kSep;
        }
        t += "Label : " + std::to_string(m_label);
    }
    return t;
}

void EVPNImetRoute::Reset()
{
    ethernetTags.clear();
    m_flags = 0;
    m_tunnelType = 0;
    m_label = 0;
    m_tunnelId = 0;
    m_p2mpId = 0;
    m_extTunnelId = m_ingress = m_group = m_sender = EmProto_EIPAddress();
    m_mldp.Reset();
}

void EVPNImetRoute::SetMLDPTunnel(const MLDPP2MPTunnelAttr* tunnel)
{
    if (tunnel) m_mldp = *tunnel;
}

int HexToNumber(const std::string& text, int digits)
{
    int value = 0;
    for (int i = 0; i < digits; ++i) {
        int digit = 0;
        if (static_cast<size_t>(i) < text.size()) {
            const char c = text[i];
            digit = c <= '9' ? c - '0' : c - 'A' + 10;
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string EVPNImetRoute::GetPmsiTunnelText() const
{
    if (!(m_flags & kFlagPmsi)) return std::string();
    std::string t = "Tunnel Type : ";
    switch (m_tunnelType) {
    case kRsvpTeP2mp:
        t += std::string("RSVP - TE P2MP LSP") + kSep + "Tunnel Identifier < Ext. Tunnel ID : " +
             m_extTunnelId.ToString() + ", Tunnel ID : " + std::to_string(m_tunnelId) +
             ", P2MP ID : " + std::to_string(m_p2mpId) + ">, ";
        break;
    case kMldpP2mp: {
        t += std::string("mLDP P2MP LSP") + kSep + "Tunnel Identifier < Root : " + m_mldp.rootNode.ToString() +
             ">, ";
        if (m_mldp.opaqueLength != 0) {
            // Opaque TLV of RFC 6388 section 2.3: type, 2-byte length, value.
            const std::string hex = m_mldp.opaque.ToHexString(true);
            const std::string type = hex.size() >= 2 ? hex.substr(0, 2) : std::string();
            const std::string length = hex.size() >= 8 ? hex.substr(6, 2) : std::string();
            const std::string value = hex.size() > 9 ? hex.substr(9, 150) : std::string();
            t += "< Opaque TLVs : Type: " + std::to_string(HexToNumber(type, 2)) +
                 ", Length: " + std::to_string(HexToNumber(length, 2)) + ", Value: " + value + ">, ";
        }
        break;
    }
    case kPimSsm:
        t += std::string("PIM-SSM") + kSep + "P-Root Node Address : " + m_sender.ToString() + kSep + "Group : " +
             m_group.ToString() + kSep;
        break;
    case kPimSm:
        t += std::string("PIM-SM") + kSep + "Sender Address : " + m_sender.ToString() + kSep + "Group : " +
             m_group.ToString() + kSep;
        break;
    case kIngressReplication:
        t += std::string("Ingress Replication") + kSep + "Ingress IP: " + m_ingress.ToString() + kSep;
        break;
    default:
        t += std::string("No Tunnel Type") + kSep;
        break;
    }
    return t + "Label : " + std::to_string(m_label);
}

}  // namespace EmProto_eHal
