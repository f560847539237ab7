#include "eEVPNRouteInfo.h"

#include "eWireBytes.h"

namespace EmProto_eHal {

namespace {

constexpr unsigned short kV4 = EmProto_EIPAddress::kFamilyIPv4;
constexpr unsigned short kV6 = EmProto_EIPAddress::kFamilyIPv6;

// A 16-byte address field of which 4 or 16 bytes are taken.
bool AddressField(const EmProto_Wire::EWireReader& in, size_t at, unsigned short family, EmProto_EIPAddress& out)
{
    const uint8_t* p = in.At(at, 16);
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
    in.Seek(1);
    EmProto_EBlob macBytes;
    uint16_t count = 0;
    if (!in.U8(macPrefixLength) || !Blob(in, 6, macBytes) || !Blob(in, 10, segmentId) || !in.U16(count)) {
        return false;
    }
    mac = macBytes;
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t familyCode = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at, familyCode) || !AddressField(in, at + 1, familyCode == 1 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + 18, routes) || !in.Skip(20)) {
            return false;
        }
        for (uint16_t r = 0; r < routes; ++r) {
            RouteEntry entry;
            uint16_t tags = 0;
            if (!RdField(in, in.Position(), entry.rd) || !in.PeekU16(in.Position() + 8, tags) || !in.Skip(10)) {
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
                        !in.Skip(17)) {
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
    if (!in.PeekU8(s, flags) || !RdField(in, s + 1, route.rd) || !in.PeekU16(s + 10, tags) || !in.Skip(12)) return false;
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
    if (!in.PeekU8(t, type) || !in.PeekU32(t + 4, label)) return false;
    route.SetTunnelType(type);
    route.SetLabel(label);
    size_t size = 8;
    switch (type) {
    case EVPNImetRoute::kRsvpTeP2mp: {
        uint16_t tunnelId = 0;
        uint32_t p2mp = 0;
        const uint8_t* ext = in.At(t + 16, 4);
        if (!in.PeekU16(t + 8, tunnelId) || !in.PeekU32(t + 12, p2mp) || !ext) return false;
        route.SetTunnelId(tunnelId);
        route.SetP2MPId(p2mp);
        EmProto_EIPAddress address;
        address.Set(ext, kV4);
        route.SetExtTunnelId(address);
        size = 20;
        break;
    }
    case EVPNImetRoute::kMldpP2mp: {
        MLDPP2MPTunnelAttr tunnel;
        const uint8_t* root = in.At(t + 16, 4);
        if (!in.PeekU8(t + 8, tunnel.fecType) || !in.PeekU16(t + 10, tunnel.addressFamily) ||
            !in.PeekU8(t + 12, tunnel.addressLength) || !root || !in.PeekU16(t + 20, tunnel.opaqueLength)) {
            return false;
        }
        tunnel.rootNode.Set(root, kV4);
        const uint8_t* opaque = in.At(t + 24, tunnel.opaqueLength);
        if (!opaque) return false;
        tunnel.opaque.Assign(opaque, tunnel.opaqueLength);
        route.SetMLDPTunnel(&tunnel);
        size = 24 + size_t{tunnel.opaqueLength};
        break;
    }
    case EVPNImetRoute::kIngressReplication: {
        uint8_t code = 0;
        EmProto_EIPAddress address;
        if (!in.PeekU8(t + 8, code) || !AddressField(in, t + 9, code == 1 ? kV4 : kV6, address)) return false;
        route.SetIngressAddress(address);
        size = 25;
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
    if (!in.PeekU8(1, length) || !AddressField(in, 2, length == 32 ? kV4 : kV6, address) || !in.PeekU16(18, count)) {
        return false;
    }
    prefix.EmProto_EIPAddress::operator=(address);
    prefix.SetPrefixLength(length);
    in.Seek(20);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t originatorLength = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at, originatorLength) ||
            !AddressField(in, at + 1, originatorLength == 32 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + 18, routes) || !in.Skip(20)) {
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
    in.Seek(1);
    if (!Blob(in, 10, segmentId) || !in.PeekU16(12, count)) return false;
    in.Seek(14);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t length = 0;
        uint16_t pairs = 0;
        if (!in.PeekU8(at, length) || !AddressField(in, at + 1, length == 32 ? kV4 : kV6, originator.address) ||
            !in.PeekU8(at + 17, originator.value) || !in.PeekU16(at + 18, pairs) || !in.Skip(20)) {
            return false;
        }
        for (uint16_t p = 0; p < pairs; ++p) {
            Pair pair;
            if (!RdField(in, in.Position(), pair.rd) || !in.PeekU8(in.Position() + 8, pair.value) || !in.Skip(10)) {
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
    in.Seek(2);
    if (!Blob(in, 10, segmentId) || !in.PeekU16(12, count)) return false;
    in.Seek(14);
    for (uint16_t o = 0; o < count; ++o) {
        Originator originator;
        const size_t at = in.Position();
        uint8_t familyCode = 0;
        uint16_t routes = 0;
        if (!in.PeekU8(at, familyCode) || !AddressField(in, at + 1, familyCode == 1 ? kV4 : kV6, originator.address) ||
            !in.PeekU16(at + 18, routes) || !in.Skip(20)) {
            return false;
        }
        for (uint16_t r = 0; r < routes; ++r) {
            RouteEntry entry;
            uint16_t items = 0;
            if (!RdField(in, in.Position(), entry.rd) || !in.PeekU16(in.Position() + 8, items) || !in.Skip(10)) {
                return false;
            }
            for (uint16_t i = 0; i < items; ++i) {
                Item item;
                const size_t p = in.Position();
                uint32_t word = 0;
                uint16_t labels = 0;
                if (!in.PeekU32(p, word) || !in.PeekU8(p + 7, item.flags) || !in.PeekU32(p + 8, item.value) ||
                    !in.PeekU16(p + 12, labels) || !in.Skip(14) || !Labels(in, labels, item.labels)) {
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
