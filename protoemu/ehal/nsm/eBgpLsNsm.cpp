#include "eBgpLsNsm.h"

#include <arpa/inet.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "eHostToNet64.h"
#include "eNSMCodec.h"
#include "eNSMSendRecvThread.h"
#include "eWireBytes.h"

namespace {

// BGP-LS attribute TLV codes (RFC 7752 section 3.3 and the registry entries
// that extend it).
enum BgpLsAttributeCode : int {
    kLsAttrMultiTopologyId = 263,
    kLsAttrNodeMsd = 266,
    kLsAttrLinkMsd = 267,
    kLsAttrNodeFlagBits = 1024,
    kLsAttrOpaqueNode = 1025,
    kLsAttrNodeName = 1026,
    kLsAttrIsisAreaId = 1027,
    kLsAttrIPv4LocalRouterId = 1028,
    kLsAttrIPv6LocalRouterId = 1029,
    kLsAttrIPv4RemoteRouterId = 1030,
    kLsAttrIPv6RemoteRouterId = 1031,
    kLsAttrUnregistered1033 = 1033,
    kLsAttrSrCapabilities = 1034,
    kLsAttrSrAlgorithm = 1035,
    kLsAttrSrLocalBlock = 1036,
    kLsAttrSrmsPreference = 1037,
    kLsAttrSrv6Capabilities = 1038,
    kLsAttrAdministrativeGroup = 1088,
    kLsAttrMaxLinkBandwidth = 1089,
    kLsAttrMaxReservableBandwidth = 1090,
    kLsAttrUnreservedBandwidth = 1091,
    kLsAttrTeDefaultMetric = 1092,
    kLsAttrLinkProtectionType = 1093,
    kLsAttrMplsProtocolMask = 1094,
    kLsAttrIgpMetric = 1095,
    kLsAttrSharedRiskLinkGroup = 1096,
    kLsAttrOpaqueLink = 1097,
    kLsAttrLinkName = 1098,
    kLsAttrAdjacencySid = 1099,
    kLsAttrLanAdjacencySid = 1100,
    kLsAttrSrv6EndXSid = 1106,
    kLsAttrIsisSrv6LanEndXSid = 1107,
    kLsAttrIgpFlags = 1152,
    kLsAttrIgpRouteTag = 1153,
    kLsAttrIgpExtendedRouteTag = 1154,
    kLsAttrPrefixMetric = 1155,
    kLsAttrOspfForwardingAddress = 1156,
    kLsAttrOpaquePrefix = 1157,
    kLsAttrPrefixSid = 1158,
    kLsAttrRange = 1159,
    kLsAttrSidLabel = 1161,
    kLsAttrSrv6Locator = 1162,
    kLsAttrPrefixAttributeFlags = 1170,
    kLsAttrSourceRouterId = 1171,
    kLsAttrSrv6EndpointBehavior = 1250,
};

// NLRI types, node descriptor containers and descriptor sub-TLV codes
// (RFC 7752 section 3.2, RFC 9514 for SRv6).
enum BgpLsNlriCode : int {
    kLsNlriSrv6Sid = 6,
    kLsLocalNodeDescriptors = 256,
    kLsRemoteNodeDescriptors = 257,
    kLsDescLinkIdentifiers = 258,
    kLsDescIPv4Interface = 259,
    kLsDescIPv4Neighbor = 260,
    kLsDescIPv6Interface = 261,
    kLsDescIPv6Neighbor = 262,
    // 263 Multi-Topology ID is shared with the attributes.
    kLsDescOspfRouteType = 264,
    kLsDescIpReachability = 265,
    kLsDescAutonomousSystem = 512,
    kLsDescBgpLsIdentifier = 513,
    kLsDescOspfAreaId = 514,
    kLsDescIgpRouterId = 515,
    kLsDescSrv6SidInformation = 518,
};

// Section markers of the NSM LS body.
enum BgpLsSection : uint8_t {
    kLsSectionNlris = 1,
    kLsSectionAttributes = 2,
};


// Reads builder arguments in order; a missing or mistyped one fails.
class ArgReader {
public:
    explicit ArgReader(ov_bgp_ls_args args) : m_args(args) {}

    bool Number(uint64_t& out)
    {
        if (m_next == m_args.size() || m_args[m_next].GetKind() != ov_bgp_ls_arg::kNumber) return false;
        out = m_args[m_next++].Number();
        return true;
    }
    template <class T>
    bool Number(T& out)
    {
        uint64_t v = 0;
        if (!Number(v)) return false;
        out = static_cast<T>(v);
        return true;
    }
    bool Real(double& out)
    {
        if (m_next == m_args.size() || m_args[m_next].GetKind() != ov_bgp_ls_arg::kReal) return false;
        out = m_args[m_next++].Real();
        return true;
    }
    // A pointer that is not null.
    bool Pointer(const uint8_t*& out)
    {
        if (m_next == m_args.size() || m_args[m_next].GetKind() != ov_bgp_ls_arg::kPointer ||
            m_args[m_next].Pointer() == nullptr) {
            return false;
        }
        out = static_cast<const uint8_t*>(m_args[m_next++].Pointer());
        return true;
    }

private:
    std::vector<ov_bgp_ls_arg> m_args;
    std::size_t m_next = 0;
};

// Appends network-order fields to a TLV value. Each field takes the low
// bytes of its argument (the arguments arrive as 64-bit numbers).
class Value {
public:
    void U8(uint64_t v) { m_out.U8(static_cast<uint8_t>(v)); }
    void U16(uint64_t v) { m_out.U16(static_cast<uint16_t>(v)); }
    void U24(uint64_t v) { m_out.U24(static_cast<uint32_t>(v & 0xFFFFFF)); }
    void U32(uint64_t v) { m_out.U32(static_cast<uint32_t>(v)); }
    void U64(uint64_t v) { m_out.U64(v); }
    void Float(double v)
    {
        const float f = static_cast<float>(v);
        uint32_t bits = 0;
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Bytes(const uint8_t* p, std::size_t n) { m_out.Bytes(p, n); }
    // The last n bytes of the 32-bit SID in network order (3 for a label,
    // 4 for an index).
    bool SidTail(uint32_t sid, uint64_t n)
    {
        if (n > 4) return false;
        uint8_t bytes[4];
        EmProto_Wire::Store32(bytes, sid);
        m_out.Bytes(bytes + (4 - n), n);
        return true;
    }
    // A sub-TLV head inside the value.
    void SubTlv(uint16_t type, uint64_t length)
    {
        U16(type);
        U16(length);
    }
    std::vector<uint8_t>& Get() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
    EmProto_Wire::EWireWriter m_out{m_bytes};
};

uint32_t Load32Host(const uint8_t* p)
{
    uint32_t v = 0;
    std::memcpy(&v, p, 4);
    return v;
}

uint64_t Load64Host(const uint8_t* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

uint16_t Load16Host(const uint8_t* p)
{
    uint16_t v = 0;
    std::memcpy(&v, p, 2);
    return v;
}

ov_bgp_ls_tlv* NewTlv(uint16_t type, std::vector<uint8_t>&& value, int& count)
{
    auto* tlv = new ov_bgp_ls_tlv;
    tlv->type = type;
    tlv->value = std::move(value);
    count += 4 + static_cast<int>(tlv->value.size());
    return tlv;
}

ov_bgp_ls_tlv* AddChild(ov_bgp_ls_tlv* parent, uint16_t type, Value& v, int& count)
{
    parent->children.emplace_back(NewTlv(type, std::move(v.Get()), count));
    return parent->children.back().get();
}

// 263 Multi-Topology Identifier: one 16-bit value.
bool MultiTopology(ArgReader& a, Value& v)
{
    uint64_t mtid = 0;
    if (!a.Number(mtid)) return false;
    v.U16(mtid);
    return true;
}

// --- value encoders, one per value shape -----------------------------------------

bool Number8(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    v.U8(n);
    return true;
}

bool Number16(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    v.U16(n);
    return true;
}

bool Number32(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    v.U32(n);
    return true;
}

// Two 32-bit numbers (the local and remote link identifiers).
bool NumberPair32(ArgReader& a, Value& v)
{
    uint64_t first = 0, second = 0;
    if (!a.Number(first) || !a.Number(second)) return false;
    v.U32(first);
    v.U32(second);
    return true;
}

// The area id's 4 bytes as the caller holds them.
bool AreaIdAsHeld(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    const uint32_t area = static_cast<uint32_t>(n);
    v.Bytes(reinterpret_cast<const uint8_t*>(&area), 4);
    return true;
}

// (pointer, length): a 4-byte router id in host order, else the bytes as they
// are (an IS-IS system id, for example).
bool IgpRouterId(ArgReader& a, Value& v)
{
    const uint8_t* p = nullptr;
    uint64_t n = 0;
    if (!a.Pointer(p) || !a.Number(n)) return false;
    if (n == 4) {
        v.U32(Load32Host(p));
    } else {
        v.Bytes(p, n);
    }
    return true;
}

bool IPv4Address(ArgReader& a, Value& v)
{
    const uint8_t* p = nullptr;
    if (!a.Pointer(p)) return false;
    v.Bytes(p, 4);
    return true;
}

bool IPv6Address(ArgReader& a, Value& v)
{
    const uint8_t* p = nullptr;
    if (!a.Pointer(p)) return false;
    v.Bytes(p, 16);
    return true;
}

// Prefix length (at most 128) and the bytes it covers.
bool IpReachability(ArgReader& a, Value& v)
{
    uint64_t bits = 0;
    const uint8_t* p = nullptr;
    if (!a.Number(bits) || bits > 128 || !a.Pointer(p)) return false;
    v.U8(bits);
    v.Bytes(p, (bits + 7) / 8);
    return true;
}

// A count and that many 16-bit topology ids.
bool MultiTopologyList(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    for (uint64_t i = 0; i < n; ++i) {
        if (!MultiTopology(a, v)) return false;
    }
    return true;
}

// (length, pointer): the bytes as they are.
bool LengthThenBytes(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    const uint8_t* p = nullptr;
    if (!a.Number(n) || !a.Pointer(p)) return false;
    v.Bytes(p, n);
    return true;
}

// (pointer, length): the bytes as they are.
bool BytesThenLength(ArgReader& a, Value& v)
{
    const uint8_t* p = nullptr;
    uint64_t n = 0;
    if (!a.Pointer(p) || !a.Number(n)) return false;
    v.Bytes(p, n);
    return true;
}

bool UnregisteredSrCapability(ArgReader& a, Value& v)
{
    uint64_t first = 0, secondByte = 0, range = 0, pLength = 0, qLength = 0, rLength = 0;
    const uint8_t* p = nullptr;
    const uint8_t* sid = nullptr;
    const uint8_t* rBytes = nullptr;
    if (!(a.Number(first) && a.Number(secondByte) && a.Number(range) && a.Number(pLength) &&
          (pLength == 0 || a.Pointer(p)) && a.Number(qLength) && qLength <= 4 && a.Pointer(sid) &&
          a.Number(rLength) && (rLength == 0 || a.Pointer(rBytes)))) {
        return false;
    }
    v.U8(first);
    v.U8(secondByte);
    v.U16(range);
    v.U8(pLength);
    if (pLength != 0) v.Bytes(p, pLength);
    v.U8(1);
    v.U8(qLength);
    v.SidTail(Load32Host(sid), qLength);
    if (rLength != 0) v.Bytes(rBytes, rLength);
    return true;
}

// Flags, a reserved byte, one 3-byte range size and the SID/Label sub-TLV.
bool SrCapabilities(ArgReader& a, Value& v)
{
    uint64_t flags = 0, size = 0, sidLength = 0;
    const uint8_t* sid = nullptr;
    if (!a.Number(flags) || !a.Number(size) || !a.Number(sidLength) || sidLength > 4 || !a.Pointer(sid)) {
        return false;
    }
    v.U8(flags);
    v.U8(0);
    v.U24(size);
    v.SubTlv(kLsAttrSidLabel, sidLength);
    v.SidTail(Load32Host(sid), sidLength);
    return true;
}

// SR ranges: n times a 3-byte range size, sub-TLV 1161 (SID/Label) of
// length L and the last L bytes of that SID. L is one number for every
// range, or a pointer to one 32-bit length per range: each SID/Label keeps
// its own length, 3 for a label and 4 for an index (RFC 9085 2.1.1).
bool Ranges(ArgReader& a, Value& v)
{
    uint64_t flags = 0, sidLength = 0, n = 0;
    const uint8_t* sizes = nullptr;
    const uint8_t* lengths = nullptr;
    const uint8_t* sids = nullptr;
    if (!a.Number(flags) || !a.Pointer(sizes) || !(a.Number(sidLength) || a.Pointer(lengths)) || !a.Pointer(sids) ||
        !a.Number(n) || sidLength > 4) {
        return false;
    }
    v.U8(flags);
    v.U8(0);
    for (uint64_t i = 0; i < n; ++i) {
        const uint64_t length = lengths != nullptr ? Load32Host(lengths + 4 * i) : sidLength;
        if (length > 4) return false;
        v.U24(Load32Host(sizes + 4 * i));
        v.SubTlv(kLsAttrSidLabel, length);
        v.SidTail(Load32Host(sids + 4 * i), length);
    }
    return true;
}

// Flags and a reserved 16 bits.
bool Srv6Capabilities(ArgReader& a, Value& v)
{
    uint64_t flags = 0;
    if (!a.Number(flags)) return false;
    v.U16(flags);
    v.U16(0);
    return true;
}

// A bandwidth in bytes per second as an IEEE float.
bool Bandwidth(ArgReader& a, Value& v)
{
    double bandwidth = 0;
    if (!a.Real(bandwidth)) return false;
    v.Float(bandwidth);
    return true;
}

// Eight host-order floats, one per priority.
bool UnreservedBandwidth(ArgReader& a, Value& v)
{
    const uint8_t* p = nullptr;
    if (!a.Pointer(p)) return false;
    for (int i = 0; i < 8; ++i) {
        float f = 0;
        std::memcpy(&f, p + 4 * i, 4);
        v.Float(f);
    }
    return true;
}

// (length, pointer): a 2- or 4-byte metric in host order, else the bytes.
bool IgpMetric(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    const uint8_t* p = nullptr;
    if (!a.Number(n) || !a.Pointer(p)) return false;
    if (n == 2) {
        v.U16(Load16Host(p));
    } else if (n == 4) {
        v.U32(Load32Host(p));
    } else {
        v.Bytes(p, n);
    }
    return true;
}

// A count and that many host-order 32-bit values.
bool List32(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    const uint8_t* p = nullptr;
    if (!a.Number(n) || (n != 0 && !a.Pointer(p))) return false;
    for (uint64_t i = 0; i < n; ++i) v.U32(Load32Host(p + 4 * i));
    return true;
}

// A count and that many host-order 64-bit values.
bool List64(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    const uint8_t* p = nullptr;
    if (!a.Number(n) || (n != 0 && !a.Pointer(p))) return false;
    for (uint64_t i = 0; i < n; ++i) v.U64(Load64Host(p + 8 * i));
    return true;
}

bool AdjacencySid(ArgReader& a, Value& v)
{
    uint64_t flags = 0, weight = 0, sidLength = 0;
    const uint8_t* sid = nullptr;
    if (!a.Number(flags) || !a.Number(weight) || !a.Number(sidLength) || sidLength > 4 || !a.Pointer(sid)) {
        return false;
    }
    v.U8(flags);
    v.U8(weight);
    v.U16(0);
    v.SidTail(Load32Host(sid), sidLength);
    return true;
}

bool LanAdjacencySid(ArgReader& a, Value& v)
{
    uint64_t flags = 0, weight = 0, neighbourLength = 0, sidLength = 0;
    const uint8_t* neighbour = nullptr;
    const uint8_t* sid = nullptr;
    if (!a.Number(flags) || !a.Number(weight) || !a.Pointer(neighbour) || !a.Number(neighbourLength) ||
        !a.Number(sidLength) || sidLength > 4 || !a.Pointer(sid)) {
        return false;
    }
    v.U8(flags);
    v.U8(weight);
    v.U16(0);
    if (neighbourLength == 6) {
        v.Bytes(neighbour, 6);  // an IS-IS system id
    } else {
        v.U32(Load32Host(neighbour));  // an OSPF router id
    }
    v.SidTail(Load32Host(sid), sidLength);
    return true;
}

// The End.X SID value: behaviour, flags, algorithm, weight, reserved, the
// neighbour's system id on a LAN, then the 16-byte SID.
bool Srv6EndXSidCommon(ArgReader& a, Value& v, bool lan)
{
    uint64_t flags = 0, algorithm = 0, weight = 0, behaviour = 0, reserved = 0;
    const uint8_t* sid = nullptr;
    const uint8_t* neighbour = nullptr;
    if (!a.Number(flags) || !a.Number(algorithm) || !a.Number(weight) || !a.Number(behaviour) ||
        !a.Number(reserved) || !a.Pointer(sid) || (lan && !a.Pointer(neighbour))) {
        return false;
    }
    v.U16(behaviour);
    v.U8(flags);
    v.U8(algorithm);
    v.U8(weight);
    v.U8(reserved);
    if (lan) v.Bytes(neighbour, 6);
    v.Bytes(sid, 16);
    return true;
}

bool Srv6EndXSid(ArgReader& a, Value& v) { return Srv6EndXSidCommon(a, v, false); }
bool IsisSrv6LanEndXSid(ArgReader& a, Value& v) { return Srv6EndXSidCommon(a, v, true); }

// The Prefix SID value: flags, algorithm, 16-bit 0, the SID in 3 bytes
// when the V flag (0x08) says it is a label, else in 4.
void PrefixSidValue(Value& v, uint64_t flags, uint64_t algorithm, uint32_t sid)
{
    v.U8(flags);
    v.U8(algorithm);
    v.U16(0);
    v.SidTail(sid, (flags & 0x08) ? 3 : 4);
}

bool PrefixSid(ArgReader& a, Value& v)
{
    uint64_t flags = 0, algorithm = 0, sid = 0;
    if (!a.Number(flags) || !a.Number(algorithm) || !a.Number(sid)) return false;
    PrefixSidValue(v, flags, algorithm, static_cast<uint32_t>(sid));
    return true;
}

// Flags, reserved, range size and a Prefix SID sub-TLV.
bool Range(ArgReader& a, Value& v)
{
    uint64_t flags = 0, size = 0, sidFlags = 0, algorithm = 0, sid = 0;
    if (!a.Number(flags) || !a.Number(size) || !a.Number(sidFlags) || !a.Number(algorithm) || !a.Number(sid)) {
        return false;
    }
    v.U8(flags);
    v.U8(0);
    v.U16(size);
    v.SubTlv(kLsAttrPrefixSid, (sidFlags & 0x08) ? 7 : 8);
    PrefixSidValue(v, sidFlags, algorithm, static_cast<uint32_t>(sid));
    return true;
}

// Flags, algorithm, reserved 16 bits, metric.
bool Srv6Locator(ArgReader& a, Value& v)
{
    uint64_t flags = 0, algorithm = 0, reserved = 0, metric = 0;
    if (!a.Number(flags) || !a.Number(algorithm) || !a.Number(reserved) || !a.Number(metric)) return false;
    v.U8(flags);
    v.U8(algorithm);
    v.U16(reserved);
    v.U32(metric);
    return true;
}

// (16, pointer) an IPv6 router id, (other, number) an IPv4 one.
bool SourceRouterId(ArgReader& a, Value& v)
{
    uint64_t n = 0;
    if (!a.Number(n)) return false;
    if (n == 16) return IPv6Address(a, v);
    return Number32(a, v);
}

// (flags, algorithm, behaviour): behaviour first on the wire.
bool Srv6EndpointBehavior(ArgReader& a, Value& v)
{
    uint64_t flags = 0, algorithm = 0, behaviour = 0;
    if (!a.Number(flags) || !a.Number(algorithm) || !a.Number(behaviour)) return false;
    v.U16(behaviour);
    v.U8(flags);
    v.U8(algorithm);
    return true;
}

// --- the code table -------------------------------------------------------------

enum class ValueShape {
    kFixed1,
    kFixed2,
    kFixed4,
    kFixed8,
    kFixed32,
    kIPv4Address,
    kIPv6Address,
    kVariable,  // a length or count the caller gives
    kNested,    // carries sub-TLVs
};

using ValueEncoder = bool (*)(ArgReader&, Value&);

// Attributes are not built under a descriptor kind.
constexpr int kAttributeRow = 0;

struct TlvRow {
    int owner;  // the descriptor kind the code is built under, or kAttributeRow
    int code;
    const char* name;
    ValueShape shape;
    ValueEncoder encode;
};

constexpr TlvRow kTlvRows[] = {
    // Node descriptor sub-TLVs.
    {kBgpLsNodeDescriptor, kLsDescAutonomousSystem, "Autonomous System", ValueShape::kFixed4, Number32},
    {kBgpLsNodeDescriptor, kLsDescBgpLsIdentifier, "BGP-LS Identifier", ValueShape::kFixed4, Number32},
    {kBgpLsNodeDescriptor, kLsDescOspfAreaId, "OSPF Area-ID", ValueShape::kFixed4, AreaIdAsHeld},
    {kBgpLsNodeDescriptor, kLsDescIgpRouterId, "IGP Router-ID", ValueShape::kVariable, IgpRouterId},
    // Link descriptors.
    {kBgpLsLinkDescriptor, kLsDescLinkIdentifiers, "Link Local/Remote Identifiers", ValueShape::kFixed8,
     NumberPair32},
    {kBgpLsLinkDescriptor, kLsDescIPv4Interface, "IPv4 interface address", ValueShape::kIPv4Address, IPv4Address},
    {kBgpLsLinkDescriptor, kLsDescIPv4Neighbor, "IPv4 neighbor address", ValueShape::kIPv4Address, IPv4Address},
    {kBgpLsLinkDescriptor, kLsDescIPv6Interface, "IPv6 interface address", ValueShape::kIPv6Address, IPv6Address},
    {kBgpLsLinkDescriptor, kLsDescIPv6Neighbor, "IPv6 neighbor address", ValueShape::kIPv6Address, IPv6Address},
    {kBgpLsLinkDescriptor, kLsAttrMultiTopologyId, "Multi-Topology ID", ValueShape::kFixed2, MultiTopology},
    // Prefix descriptors.
    {kBgpLsPrefixDescriptor, kLsDescOspfRouteType, "OSPF Route Type", ValueShape::kFixed1, Number8},
    {kBgpLsPrefixDescriptor, kLsDescIpReachability, "IP Reachability Information", ValueShape::kVariable,
     IpReachability},
    {kBgpLsPrefixDescriptor, kLsAttrMultiTopologyId, "Multi-Topology ID", ValueShape::kFixed2, MultiTopology},
    // SRv6 SID descriptors.
    {kBgpLsSRv6Descriptor, kLsAttrMultiTopologyId, "Multi-Topology ID", ValueShape::kFixed2, MultiTopology},
    {kBgpLsSRv6Descriptor, kLsDescSrv6SidInformation, "SRv6 SID Information", ValueShape::kIPv6Address,
     IPv6Address},
    // Attributes.
    {kAttributeRow, kLsAttrMultiTopologyId, "Multi-Topology ID", ValueShape::kVariable, MultiTopologyList},
    {kAttributeRow, kLsAttrNodeMsd, "Node MSD", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrLinkMsd, "Link MSD", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrNodeFlagBits, "Node Flag Bits", ValueShape::kFixed1, Number8},
    {kAttributeRow, kLsAttrOpaqueNode, "Opaque Node Attribute", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrNodeName, "Node Name", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrIsisAreaId, "IS-IS Area Identifier", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrIPv4LocalRouterId, "IPv4 Router-ID of Local Node", ValueShape::kIPv4Address, Number32},
    {kAttributeRow, kLsAttrIPv6LocalRouterId, "IPv6 Router-ID of Local Node", ValueShape::kIPv6Address,
     IPv6Address},
    {kAttributeRow, kLsAttrIPv4RemoteRouterId, "IPv4 Router-ID of Remote Node", ValueShape::kIPv4Address, Number32},
    {kAttributeRow, kLsAttrIPv6RemoteRouterId, "IPv6 Router-ID of Remote Node", ValueShape::kIPv6Address,
     IPv6Address},
    {kAttributeRow, kLsAttrUnregistered1033, "Unregistered 1033", ValueShape::kNested, UnregisteredSrCapability},
    {kAttributeRow, kLsAttrSrCapabilities, "SR Capabilities", ValueShape::kNested, SrCapabilities},
    {kAttributeRow, kBgpLsSRCapabilitiesRanges, "SR Capabilities (several ranges)", ValueShape::kNested, Ranges},
    {kAttributeRow, kLsAttrSrAlgorithm, "SR Algorithm", ValueShape::kVariable, BytesThenLength},
    {kAttributeRow, kLsAttrSrLocalBlock, "SR Local Block", ValueShape::kNested, Ranges},
    {kAttributeRow, kLsAttrSrmsPreference, "SRMS Preference", ValueShape::kFixed1, Number8},
    {kAttributeRow, kLsAttrSrv6Capabilities, "SRv6 Capabilities", ValueShape::kFixed4, Srv6Capabilities},
    {kAttributeRow, kLsAttrAdministrativeGroup, "Administrative group", ValueShape::kFixed4, Number32},
    {kAttributeRow, kLsAttrMaxLinkBandwidth, "Maximum link bandwidth", ValueShape::kFixed4, Bandwidth},
    {kAttributeRow, kLsAttrMaxReservableBandwidth, "Max. reservable link bandwidth", ValueShape::kFixed4,
     Bandwidth},
    {kAttributeRow, kLsAttrUnreservedBandwidth, "Unreserved bandwidth", ValueShape::kFixed32, UnreservedBandwidth},
    {kAttributeRow, kLsAttrTeDefaultMetric, "TE Default Metric", ValueShape::kFixed4, Number32},
    {kAttributeRow, kLsAttrLinkProtectionType, "Link Protection Type", ValueShape::kFixed2, Number16},
    {kAttributeRow, kLsAttrMplsProtocolMask, "MPLS Protocol Mask", ValueShape::kFixed1, Number8},
    {kAttributeRow, kLsAttrIgpMetric, "IGP Metric", ValueShape::kVariable, IgpMetric},
    {kAttributeRow, kLsAttrSharedRiskLinkGroup, "Shared Risk Link Group", ValueShape::kVariable, List32},
    {kAttributeRow, kLsAttrOpaqueLink, "Opaque Link Attribute", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrLinkName, "Link Name", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrAdjacencySid, "Adjacency SID", ValueShape::kVariable, AdjacencySid},
    {kAttributeRow, kLsAttrLanAdjacencySid, "LAN Adjacency SID", ValueShape::kVariable, LanAdjacencySid},
    {kAttributeRow, kLsAttrSrv6EndXSid, "SRv6 End.X SID", ValueShape::kVariable, Srv6EndXSid},
    {kAttributeRow, kLsAttrIsisSrv6LanEndXSid, "IS-IS SRv6 LAN End.X SID", ValueShape::kVariable,
     IsisSrv6LanEndXSid},
    {kAttributeRow, kLsAttrIgpFlags, "IGP Flags", ValueShape::kFixed1, Number8},
    {kAttributeRow, kLsAttrIgpRouteTag, "IGP Route Tag", ValueShape::kVariable, List32},
    {kAttributeRow, kLsAttrIgpExtendedRouteTag, "IGP Extended Route Tag", ValueShape::kVariable, List64},
    {kAttributeRow, kLsAttrPrefixMetric, "Prefix Metric", ValueShape::kFixed4, Number32},
    {kAttributeRow, kLsAttrOspfForwardingAddress, "OSPF Forwarding Address", ValueShape::kIPv4Address, Number32},
    {kAttributeRow, kLsAttrOpaquePrefix, "Opaque Prefix Attribute", ValueShape::kVariable, LengthThenBytes},
    {kAttributeRow, kLsAttrPrefixSid, "Prefix SID", ValueShape::kVariable, PrefixSid},
    {kAttributeRow, kLsAttrRange, "Range", ValueShape::kNested, Range},
    {kAttributeRow, kLsAttrSrv6Locator, "SRv6 Locator", ValueShape::kFixed8, Srv6Locator},
    {kAttributeRow, kLsAttrPrefixAttributeFlags, "Prefix Attribute Flags", ValueShape::kFixed1, Number8},
    {kAttributeRow, kLsAttrSourceRouterId, "Source Router Identifier", ValueShape::kVariable, SourceRouterId},
    {kAttributeRow, kLsAttrSrv6EndpointBehavior, "SRv6 Endpoint Behavior", ValueShape::kFixed4,
     Srv6EndpointBehavior},
};

const TlvRow* FindRow(int owner, uint64_t code)
{
    for (const TlvRow& row : kTlvRows) {
        if (row.owner == owner && static_cast<uint64_t>(row.code) == code) return &row;
    }
    return nullptr;
}

[[noreturn]] void UnknownAttribute(int code)
{
    std::fprintf(stderr, "Assertion failed: ov_nsm_bgp_ls_attrib_prepare: unknown attribute code %d\n", code);
    std::abort();
}

}  // namespace

ov_bgp_ls_tlv* ov_nsm_bgp_ls_descriptor_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv* parent,
                                                int& count, int kind, ov_bgp_ls_args args)
{
    ArgReader a(args);
    Value v;
    switch (kind) {
    case kBgpLsNodeNlri:
    case kBgpLsLinkNlri:
    case kBgpLsIPv4PrefixNlri:
    case kBgpLsIPv6PrefixNlri: {
        uint64_t protocol = 0, identifier = 0;
        if (context == nullptr || !a.Number(protocol) || !a.Number(identifier)) return nullptr;
        v.U8(protocol);
        v.U64(identifier);
        context->nlris.emplace_back(NewTlv(static_cast<uint16_t>(kind), std::move(v.Get()), count));
        return context->nlris.back().get();
    }
    case kBgpLsLocalNode:
    case kBgpLsRemoteNode:
        if (parent == nullptr) return nullptr;
        return AddChild(parent, kind == kBgpLsLocalNode ? kLsLocalNodeDescriptors : kLsRemoteNodeDescriptors, v,
                        count);
    default:
        break;
    }
    if (parent == nullptr) return nullptr;
    uint64_t sub = 0;
    if (!a.Number(sub)) return nullptr;
    const TlvRow* row = kind != kAttributeRow ? FindRow(kind, sub) : nullptr;
    if (row == nullptr || !row->encode(a, v)) return nullptr;
    AddChild(parent, static_cast<uint16_t>(sub), v, count);
    return parent;
}

ov_bgp_ls_tlv* ov_nsm_bgp_ls_srv6_nlri_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv*, int& count, int,
                                               uint8_t protocolId, uint64_t identifier)
{
    if (context == nullptr) return nullptr;
    Value v;
    v.U8(protocolId);
    v.U64(identifier);
    context->nlris.emplace_back(NewTlv(kLsNlriSrv6Sid, std::move(v.Get()), count));
    return context->nlris.back().get();
}

ov_bgp_ls_tlv* ov_nsm_bgp_ls_container_prepare(ov_bgp_ls_info_context*, ov_bgp_ls_tlv* parent, int& count,
                                               uint16_t type)
{
    if (parent == nullptr) return nullptr;
    Value v;
    return AddChild(parent, type, v, count);
}

ov_bgp_ls_tlv* ov_nsm_bgp_ls_attrib_prepare(ov_bgp_ls_info_context* context, ov_bgp_ls_tlv*, uint32_t, int& count,
                                            int code, ov_bgp_ls_args args)
{
    const TlvRow* row = FindRow(kAttributeRow, static_cast<uint64_t>(code));
    if (row == nullptr) UnknownAttribute(code);
    ArgReader a(args);
    Value v;
    // The several-range form goes on the wire as SR Capabilities.
    const int type = code == kBgpLsSRCapabilitiesRanges ? kLsAttrSrCapabilities : code;
    if (!row->encode(a, v) || context == nullptr || v.Get().size() > 0xFFFF - 4) {
        return nullptr;
    }
    context->attributes.emplace_back(NewTlv(static_cast<uint16_t>(type), std::move(v.Get()), count));
    return context->attributes.back().get();
}

// --- encoding -------------------------------------------------------------------

namespace {

int64_t TlvSize(const ov_bgp_ls_tlv& tlv)
{
    int64_t size = 4 + static_cast<int64_t>(tlv.value.size());
    for (const auto& child : tlv.children) size += TlvSize(*child);
    return size;
}

int64_t SectionSize(const std::list<std::unique_ptr<ov_bgp_ls_tlv>>& tlvs)
{
    int64_t size = 4;
    for (const auto& tlv : tlvs) size += TlvSize(*tlv);
    return size;
}

void StoreHost16(uint8_t* p, uint16_t v) { std::memcpy(p, &v, 2); }
void StoreHost32(uint8_t* p, uint32_t v) { std::memcpy(p, &v, 4); }

}  // namespace

int ov_nsm_bgp_ls_data_size(const ov_bgp_ls_info_context* context)
{
    if (context == nullptr) return -1;
    const int64_t size = SectionSize(context->attributes) + SectionSize(context->nlris);
    return size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(size);
}

int ov_nsm_bgp_ls_tlv_encode(uint8_t*& cursor, int room, ov_bgp_ls_tlv* tlv, const ov_bgp_ls_tlv* parent,
                             uint16_t* offsets, const uint8_t* base)
{
    if (tlv == nullptr || cursor == nullptr) return -1;
    const int64_t size = TlvSize(*tlv);
    // The length field holds 16 bits of value and children.
    if (size > room || size - 4 > 0xFFFF) return -1;
    uint8_t* start = cursor;
    EmProto_Wire::Store16(start, tlv->type);
    uint8_t* value = start + 4;
    if (parent != nullptr && offsets != nullptr && base != nullptr && (parent->type == kLsLocalNodeDescriptors || parent->type == kLsRemoteNodeDescriptors) &&
        (tlv->type == kLsDescAutonomousSystem || tlv->type == kLsDescBgpLsIdentifier)) {
        offsets[(tlv->type - kLsDescAutonomousSystem) + 2 * (parent->type - kLsLocalNodeDescriptors)] =
            static_cast<uint16_t>(value - base);
    }
    if (!tlv->value.empty()) std::memcpy(value, tlv->value.data(), tlv->value.size());
    uint8_t* next = value + tlv->value.size();
    int childBytes = 0;
    for (auto& child : tlv->children) {
        const int n = ov_nsm_bgp_ls_tlv_encode(next, room - static_cast<int>(next - start), child.get(), tlv,
                                               offsets, base);
        childBytes += n;
        child.reset();
    }
    tlv->children.clear();
    const uint16_t length = static_cast<uint16_t>(tlv->value.size() + childBytes);
    EmProto_Wire::Store16(start + 2, length);
    cursor = start + 4 + length;
    return 4 + length;
}

int ov_nsm_bgp_ls_data_encode(uint8_t* buffer, int room, ov_bgp_ls_info_context* context)
{
    if (context == nullptr || buffer == nullptr) return -1;
    const int64_t attributeSize = SectionSize(context->attributes);
    const int64_t nlriSize = SectionSize(context->nlris);
    // A section's length field holds 16 bits.
    if (attributeSize + nlriSize > room || attributeSize - 4 > 0xFFFF || nlriSize - 4 > 0xFFFF) return -1;

    uint8_t* cursor = buffer;
    cursor[0] = kLsSectionAttributes;
    cursor[3] = 0;
    cursor += 4;
    int sum = 0;
    for (auto& tlv : context->attributes) {
        sum += ov_nsm_bgp_ls_tlv_encode(cursor, room - static_cast<int>(cursor - buffer), tlv.get(), nullptr,
                                        nullptr, nullptr);
        tlv.reset();
    }
    StoreHost16(buffer + 1, static_cast<uint16_t>(sum));
    const int attributes = 4 + sum;
    context->attributes.clear();
    std::memset(context->offsets, 0, sizeof context->offsets);

    uint8_t* section = cursor;
    section[0] = kLsSectionNlris;
    section[3] = 0;
    cursor += 4;
    sum = 0;
    for (auto& tlv : context->nlris) {
        uint8_t* start = cursor;
        sum += ov_nsm_bgp_ls_tlv_encode(cursor, room - static_cast<int>(cursor - buffer), tlv.get(), nullptr,
                                        context->offsets, start);
        tlv.reset();
    }
    StoreHost16(section + 1, static_cast<uint16_t>(sum));
    context->nlris.clear();
    return attributes + 4 + sum;
}

int ov_nsm_encode_bgp_ls_header(uint8_t* head, int room, uint8_t operation, uint8_t protocolId, uint32_t value,
                                const uint8_t* tlvBytes, int tlvLength, const ov_bgp_ls_info_context* context)
{
    if (head == nullptr || room < 16) return -1;
    std::memset(head, 0, 16);
    head[0] = operation;
    head[1] = protocolId;
    StoreHost32(head + 4, value);
    for (int i = 0; i < 4; ++i) StoreHost16(head + 8 + 2 * i, context ? context->offsets[i] : 0);
    // A TLV run that does not fit (or whose length the 16-bit field cannot
    // carry) is refused whole rather than reported as written.
    if (tlvLength < 0 || tlvLength > room - 16 || tlvLength + 4 > 0xFFFF) return -1;
    StoreHost16(head + 2, static_cast<uint16_t>(tlvLength + 4));
    if (tlvBytes != nullptr && tlvLength > 0) std::memmove(head + 16, tlvBytes, tlvLength);
    return 16 + tlvLength;
}

// --- the type-58 message ----------------------------------------------------------

int ov_bgp_ls_data_mesg_build(uint8_t (&message)[4096], uint8_t port, ov_bgp_ls_info_context* context, uint32_t id,
                              const char* name, const uint8_t* data, uint16_t dataLength, uint8_t kind,
                              uint8_t protocolId, uint8_t operation)
{
    if (context == nullptr) return -1;
    std::memset(message, 0, sizeof message);
    const std::size_t nameLength = name != nullptr ? std::strlen(name) : 0;
    if (nameLength > 0xFFFF) return -1;
    uint8_t* body = message + kNsmHeaderSize;
    const int i = ov_nsm_encode_info_block(body, 4096 - kNsmHeaderSize, name, static_cast<uint16_t>(nameLength), id,
                                           kind, dataLength, 0, data, nullptr);
    if (i < 0 || i + 16 > 4096 - kNsmHeaderSize) return -1;
    const int s = ov_nsm_bgp_ls_data_encode(body + i + 16, 4096 - kNsmHeaderSize - 16 - i, context);
    if (s < 0) return -1;
    // The LS head in the 16 bytes between the info block and the sections.
    ov_nsm_encode_bgp_ls_header(body + i, 16 + s, operation, protocolId, 1, nullptr, s, context);
    StoreHost16(body + 2, static_cast<uint16_t>(i + 16 + s - 4));
    const int total = i + 16 + s + kNsmHeaderSize;
    nsm_msg_hdr header{port, kNsmInfo, static_cast<uint16_t>(total), 0};
    uint8_t* cursor = message;
    uint16_t room = kNsmHeaderSize;
    ov_nsm_encode_header(cursor, room, header);
    return total;
}

namespace {
bool SendBgpLs(const ENSMMessageSender* handler, ov_bgp_ls_info_context* context, uint32_t id, const char* name,
               const uint8_t* data, uint16_t dataLength, uint8_t kind, uint8_t protocolId, uint8_t operation)
{
    EmProto_eHal::NSMSendRecvThread* thread = handler != nullptr ? handler->GetNSMThread() : nullptr;
    if (thread == nullptr || context == nullptr) return false;
    uint8_t message[4096];
    const int total = ov_bgp_ls_data_mesg_build(message, handler->GetNSMPort(), context, id, name, data, dataLength,
                                                kind, protocolId, operation);
    if (total < 0) return false;
    return thread->Send(message, total);
}
}  // namespace

bool ov_bgp_ls_data_mesg_send_for_ospf(const ENSMMessageSender* handler, ov_bgp_ls_info_context* context,
                                       uint32_t id, const char* name, const uint8_t* data, uint16_t dataLength,
                                       uint8_t kind, uint8_t protocolId, uint8_t operation)
{
    return SendBgpLs(handler, context, id, name, data, dataLength, kind, protocolId, operation);
}

bool ov_bgp_ls_data_mesg_send(const ENSMMessageSender* handler, ov_bgp_ls_info_context* context, uint32_t id,
                              const char* name, const uint8_t* data, uint16_t dataLength, uint8_t kind,
                              uint8_t protocolId, uint8_t operation)
{
    return SendBgpLs(handler, context, id, name, data, dataLength, kind, protocolId, operation);
}

uint64_t ov_htonll(uint64_t value)
{
    return EHostToNet64(value);
}

float ov_htonf(float value)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    bits = htonl(bits);
    float out = 0;
    std::memcpy(&out, &bits, 4);
    return out;
}
