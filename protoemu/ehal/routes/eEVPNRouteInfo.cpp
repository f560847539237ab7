#include "eEVPNRouteInfo.h"

#include "ePmsiTunnelLayout.h"
#include "eRouteRecordLayout.h"
#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

constexpr unsigned short kV4 = EmProto_EIPAddress::kFamilyIPv4;
constexpr unsigned short kV6 = EmProto_EIPAddress::kFamilyIPv6;

using RouteRecord::kAddressSlot;
// An originator: a family code (or prefix length), its address slot, one
// spare byte, then the count of the routes that follow.
constexpr size_t kOriginatorFamily = 0;
constexpr size_t kOriginatorAddress = 1;
constexpr size_t kOriginatorRouteCount = 18;
constexpr size_t kOriginatorSize = 20;
// A MAC route entry: its route distinguisher, then the count of its tags.
constexpr size_t kRouteEntryTagCount = 8;
constexpr size_t kRouteEntrySize = 10;
// An address of a tag: a family code, then its slot.
constexpr size_t kTagAddressSize = 1 + kAddressSlot;
// An inclusive multicast route: flags, route distinguisher, a spare byte,
// the count of its Ethernet tags.
constexpr size_t kImetFlags = 0;
constexpr size_t kImetRd = 1;
constexpr size_t kImetTagCount = 10;
constexpr size_t kImetSize = 12;
// The multicast record: the prefix length, the prefix slot, the count of
// originators; the originators follow.
constexpr size_t kMulticastPrefixLength = 1;
constexpr size_t kMulticastPrefix = 2;
constexpr size_t kMulticastOriginatorCount = 18;
constexpr size_t kMulticastOriginators = 20;
// The segment records: the segment identifier (from byte 1, or 2 in the
// label record), the count of originators at 12; the originators from 14.
constexpr size_t kSegmentIdSize = 10;
constexpr size_t kMacLength = 6;
constexpr size_t kSegmentRouteId = 1;
constexpr size_t kSegmentLabelId = 2;
constexpr size_t kSegmentOriginatorCount = 12;
constexpr size_t kSegmentOriginators = 14;
// A segment route originator keeps a value byte before its pair count; a
// pair is a route distinguisher and a value byte, in 10 bytes.
constexpr size_t kOriginatorValue = 17;
constexpr size_t kPairValue = 8;
constexpr size_t kPairSize = 10;
// A segment label item: the Ethernet tag word, flags at 7, the value, the
// count of its labels; the labels follow.
constexpr size_t kItemTag = 0;
constexpr size_t kItemFlags = 7;
constexpr size_t kItemValue = 8;
constexpr size_t kItemLabelCount = 12;
constexpr size_t kItemSize = 14;

// A 16-byte address field of which 4 or 16 bytes are taken.
bool AddressField(const EmProto_Wire::EWireReader& in, size_t at, unsigned short family, EmProto_EIPAddress& out)
{
    const uint8_t* p = in.At(at, kAddressSlot);
    if (!p) return false;
    out = EmProto_EIPAddress();
    out.Set(p, EmProto_EIPAddress::LengthOf(family), family);
    return true;
}

bool RdField(const EmProto_Wire::EWireReader& in, size_t at, EVPN::ConfigRouteDistinguisher& out)
{
    const uint8_t* p = in.At(at, 8);
    if (!p) return false;
    out = DecodeRouteDistinguisher(p);
    return true;
}

bool Blob(EmProto_Wire::EWireReader& in, size_t n, EmProto_EBlob& out)
{
    const uint8_t* p = in.At(in.Position(), n);
    if (!p || !in.Skip(n)) return false;
    out.Assign(p, static_cast<unsigned>(n));
    return true;
}

// `count` labels of 3 bytes each.
bool Labels(EmProto_Wire::EWireReader& in, uint16_t count, std::vector<uint32_t>& out)
{
    out.clear();
    for (uint16_t i = 0; i < count; ++i) {
        uint32_t label = 0;
        if (!in.U24(label)) return false;
        out.push_back(label);
    }
    return true;
}

}  // namespace

void EVPNMacRouteInfo::TagEntry::Clear()
{
    ethernetTag = ConfigVlan();
    labels.clear();
    addresses.clear();
}

void EVPNMacRouteInfo::RouteEntry::Clear()
{
    rd = EVPN::ConfigRouteDistinguisher();
    tags.clear();
}

void EVPNMacRouteInfo::Originator::Clear()
{
    address = EmProto_EIPAddress();
    routes.clear();
}

void EVPNMacRouteInfo::Clear()
{
    decoded = 0;
    macPrefixLength = 0;
    mac = EmProto_EMACAddress();
    originators.clear();
    segmentId = EmProto_EBlob();
}

bool EVPNMacRouteInfo::Decode(EmProto_Wire::EWireReader& in)
{
    Clear();
    // Byte 0 is the record type; the MAC prefix length, the MAC, the segment
    // identifier and the count of originators follow it in turn.
    in.Seek(1);
    EmProto_EBlob macBytes;
    uint16_t count = 0;
    if (!in.U8(macPrefixLength) || !Blob(in, kMacLength, macBytes) || !Blob(in, kSegmentIdSize, segmentId) ||
        !in.U16(count)) {
        return false;
    }
    mac = macBytes;
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t familyCode = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at + kOriginatorFamily, familyCode) ||
            !AddressField(in, at + kOriginatorAddress, familyCode == 1 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + kOriginatorRouteCount, routes) || !in.Skip(kOriginatorSize)) {
            return false;
        }
        for (uint16_t r = 0; r < routes; ++r) {
            RouteEntry entry;
            uint16_t tags = 0;
            if (!RdField(in, in.Position(), entry.rd) || !in.PeekU16(in.Position() + kRouteEntryTagCount, tags) ||
                !in.Skip(kRouteEntrySize)) {
                return false;
            }
            for (uint16_t t = 0; t < tags; ++t) {
                TagEntry tag;
                uint32_t word = 0;
                uint16_t labels = 0, addresses = 0;
                if (!in.U32(word) || !in.U16(labels) || !Labels(in, labels, tag.labels) ||
                    !in.U16(addresses)) {
                    return false;
                }
                tag.ethernetTag.SetFirstTag(word);
                for (uint16_t a = 0; a < addresses; ++a) {
                    const size_t p = in.Position();
                    uint8_t code = 0;
                    EmProto_EIPAddress address;
                    if (!in.PeekU8(p, code) || !AddressField(in, p + 1, code == 1 ? kV4 : kV6, address) ||
                        !in.Skip(kTagAddressSize)) {
                        return false;
                    }
                    tag.addresses.push_back(address);
                }
                entry.tags.push_back(std::move(tag));
            }
            originator.routes.push_back(std::move(entry));
        }
        originators.push_back(std::move(originator));
    }
    decoded = 1;
    return true;
}

void EVPNMulticastRouteInfo::Originator::Clear()
{
    address = EmProto_EIPAddress();
    routes.clear();
}

void EVPNMulticastRouteInfo::Clear()
{
    decoded = 0;
    prefix = EmProto_EIPMaskedAddress();
    originators.clear();
}

namespace {

// One inclusive multicast route and its PMSI tunnel attribute.
bool ImetRoute(EmProto_Wire::EWireReader& in, EVPNImetRoute& route)
{
    const size_t s = in.Position();
    uint8_t flags = 0;
    uint16_t tags = 0;
    if (!in.PeekU8(s + kImetFlags, flags) || !RdField(in, s + kImetRd, route.rd) ||
        !in.PeekU16(s + kImetTagCount, tags) || !in.Skip(kImetSize)) {
        return false;
    }
    route.SetFlags(flags);
    for (uint16_t i = 0; i < tags; ++i) {
        uint32_t word = 0;
        if (!in.U32(word)) return false;
        ConfigVlan tag;
        tag.SetFirstTag(word);
        route.ethernetTags.push_back(tag);
    }
    if (!(flags & EVPNImetRoute::kFlagPmsi)) return true;

    const size_t t = in.Position();
    uint8_t type = 0;
    uint32_t label = 0;
    if (!in.PeekU8(t + PmsiTunnel::kType, type) || !in.PeekU32(t + PmsiTunnel::kLabel, label)) return false;
    route.SetTunnelType(type);
    route.SetLabel(label);
    size_t size = PmsiTunnel::kHeaderSize;
    switch (type) {
    case EVPNImetRoute::kRsvpTeP2mp: {
        uint16_t tunnelId = 0;
        uint32_t p2mp = 0;
        const uint8_t* ext = in.At(t + PmsiTunnel::kRsvpExtTunnelId, 4);
        if (!in.PeekU16(t + PmsiTunnel::kRsvpTunnelId, tunnelId) || !in.PeekU32(t + PmsiTunnel::kRsvpP2mpId, p2mp) ||
            !ext) {
            return false;
        }
        route.SetTunnelId(tunnelId);
        route.SetP2MPId(p2mp);
        EmProto_EIPAddress address;
        address.Set(ext, kV4);
        route.SetExtTunnelId(address);
        size = PmsiTunnel::kRsvpSize;
        break;
    }
    case EVPNImetRoute::kMldpP2mp: {
        MLDPP2MPTunnelAttr tunnel;
        const uint8_t* root = in.At(t + PmsiTunnel::kMldpRootNode, 4);
        if (!in.PeekU8(t + PmsiTunnel::kMldpFecType, tunnel.fecType) ||
            !in.PeekU16(t + PmsiTunnel::kMldpAddressFamily, tunnel.addressFamily) ||
            !in.PeekU8(t + PmsiTunnel::kMldpAddressLength, tunnel.addressLength) || !root ||
            !in.PeekU16(t + PmsiTunnel::kMldpOpaqueLength, tunnel.opaqueLength)) {
            return false;
        }
        tunnel.rootNode.Set(root, kV4);
        const uint8_t* opaque = in.At(t + PmsiTunnel::kMldpOpaque, tunnel.opaqueLength);
        if (!opaque) return false;
        tunnel.opaque.Assign(opaque, tunnel.opaqueLength);
        route.SetMLDPTunnel(&tunnel);
        size = PmsiTunnel::kMldpOpaque + size_t{tunnel.opaqueLength};
        break;
    }
    case EVPNImetRoute::kIngressReplication: {
        uint8_t code = 0;
        EmProto_EIPAddress address;
        if (!in.PeekU8(t + PmsiTunnel::kIngressFamily, code) ||
            !AddressField(in, t + PmsiTunnel::kIngressAddress, code == 1 ? kV4 : kV6, address)) {
            return false;
        }
        route.SetIngressAddress(address);
        size = PmsiTunnel::kIngressSize;
        break;
    }
    default:
        break;
    }
    return in.Skip(size);
}

}  // namespace

bool EVPNMulticastRouteInfo::Decode(EmProto_Wire::EWireReader& in)
{
    Clear();
    uint8_t length = 0;
    uint16_t count = 0;
    EmProto_EIPAddress address;
    if (!in.PeekU8(kMulticastPrefixLength, length) ||
        !AddressField(in, kMulticastPrefix, length == 32 ? kV4 : kV6, address) ||
        !in.PeekU16(kMulticastOriginatorCount, count)) {
        return false;
    }
    prefix.EmProto_EIPAddress::operator=(address);
    prefix.SetPrefixLength(length);
    in.Seek(kMulticastOriginators);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t originatorLength = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at + kOriginatorFamily, originatorLength) ||
            !AddressField(in, at + kOriginatorAddress, originatorLength == 32 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + kOriginatorRouteCount, routes) || !in.Skip(kOriginatorSize)) {
            return false;
        }
        for (uint16_t r = 0; r < routes; ++r) {
            EVPNImetRoute route;
            if (!ImetRoute(in, route)) return false;
            originator.routes.push_back(std::move(route));
        }
        originators.push_back(std::move(originator));
    }
    decoded = 1;
    return true;
}

void EVPNSegmentRouteInfo::Pair::Clear()
{
    value = 0;
    rd = EVPN::ConfigRouteDistinguisher();
}

void EVPNSegmentRouteInfo::Originator::Clear()
{
    value = 0;
    address = EmProto_EIPAddress();
    pairs.clear();
}

void EVPNSegmentRouteInfo::Clear()
{
    segmentId = EmProto_EBlob();
    originators.clear();
}

bool EVPNSegmentRouteInfo::Decode(EmProto_Wire::EWireReader& in)
{
    Clear();
    uint16_t count = 0;
    in.Seek(kSegmentRouteId);
    if (!Blob(in, kSegmentIdSize, segmentId) || !in.PeekU16(kSegmentOriginatorCount, count)) return false;
    in.Seek(kSegmentOriginators);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t length = 0;
        uint16_t pairs = 0;
        if (!in.PeekU8(at + kOriginatorFamily, length) ||
            !AddressField(in, at + kOriginatorAddress, length == 32 ? kV4 : kV6, originator.address) ||
            !in.PeekU8(at + kOriginatorValue, originator.value) || !in.PeekU16(at + kOriginatorRouteCount, pairs) ||
            !in.Skip(kOriginatorSize)) {
            return false;
        }
        for (uint16_t p = 0; p < pairs; ++p) {
            Pair pair;
            if (!RdField(in, in.Position(), pair.rd) || !in.PeekU8(in.Position() + kPairValue, pair.value) ||
                !in.Skip(kPairSize)) {
                return false;
            }
            originator.pairs.push_back(pair);
        }
        originators.push_back(std::move(originator));
    }
    return true;
}

void EVPNSegmentLabelInfo::Item::Clear()
{
    ethernetTag = ConfigVlan();
    flags = 0;
    value = 0;
    labels.clear();
}

void EVPNSegmentLabelInfo::RouteEntry::Clear()
{
    rd = EVPN::ConfigRouteDistinguisher();
    items.clear();
}

void EVPNSegmentLabelInfo::Originator::Clear()
{
    address = EmProto_EIPAddress();
    routes.clear();
}

void EVPNSegmentLabelInfo::Clear()
{
    segmentId = EmProto_EBlob();
    originators.clear();
}

bool EVPNSegmentLabelInfo::Decode(EmProto_Wire::EWireReader& in)
{
    Clear();
    uint16_t count = 0;
    in.Seek(kSegmentLabelId);
    if (!Blob(in, kSegmentIdSize, segmentId) || !in.PeekU16(kSegmentOriginatorCount, count)) return false;
    in.Seek(kSegmentOriginators);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t familyCode = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at + kOriginatorFamily, familyCode) ||
            !AddressField(in, at + kOriginatorAddress, familyCode == 1 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + kOriginatorRouteCount, routes) || !in.Skip(kOriginatorSize)) {
            return false;
        }
        for (uint16_t r = 0; r < routes; ++r) {
            RouteEntry entry;
            uint16_t items = 0;
            if (!RdField(in, in.Position(), entry.rd) || !in.PeekU16(in.Position() + kRouteEntryTagCount, items) ||
                !in.Skip(kRouteEntrySize)) {
                return false;
            }
            for (uint16_t i = 0; i < items; ++i) {
                Item item;
                const size_t p = in.Position();
                uint32_t word = 0;
                uint16_t labels = 0;
                if (!in.PeekU32(p + kItemTag, word) || !in.PeekU8(p + kItemFlags, item.flags) ||
                    !in.PeekU32(p + kItemValue, item.value) || !in.PeekU16(p + kItemLabelCount, labels) ||
                    !in.Skip(kItemSize) || !Labels(in, labels, item.labels)) {
                    return false;
                }
                item.ethernetTag.SetFirstTag(word);
                entry.items.push_back(std::move(item));
            }
            originator.routes.push_back(std::move(entry));
        }
        originators.push_back(std::move(originator));
    }
    return true;
}

void EVPNRouteInfo::Clear()
{
    kind = 0;
    mac.Clear();
    multicast.Clear();
    segmentLabel.Clear();
    segment.Clear();
}

bool EVPNRouteInfo::Decode(const EmProto_EBlob& bytes)
{
    Clear();
    EmProto_Wire::EWireReader in(bytes);
    if (!in.PeekU8(0, kind)) return false;
    bool ok = true;
    switch (kind) {
    case kMacRoute: ok = mac.Decode(in); if (!ok) mac.Clear(); break;
    case kMulticastRoute: ok = multicast.Decode(in); if (!ok) multicast.Clear(); break;
    case kSegmentRoute: ok = segment.Decode(in); if (!ok) segment.Clear(); break;
    case kSegmentLabelRoute: ok = segmentLabel.Decode(in); if (!ok) segmentLabel.Clear(); break;
    default: break;
    }
    return ok;
}

}  // namespace EmProto_eHal
