// MVPN learned-information records as the BGP daemon writes them: a
// 10-byte head (route type, flags, local neighbour), the route's fields
// big-endian, and PMSI tunnel attributes whose mLDP opaque length and
// BIER BFR-ID are in the daemon's order.
#pragma once

#include <cstdint>
#include <vector>

#include "bgpLearnedEvpnRecords.h"

namespace bgplearned_records {

constexpr uint8_t kMvpnFlagPmsi = 0x02;

inline Bytes MvpnHead(uint8_t routeType, uint8_t flags, const Bytes& neighbor = {192, 0, 2, 100})
{
    Record r;
    r.Zeros(2).U8(routeType).U8(flags).Zeros(2).Raw(neighbor);
    return r.Take();
}

// Type 1: RD and originating router.
inline Bytes MvpnIPmsi(const Bytes& rd, const Bytes& origin, const Bytes& tunnel = {})
{
    return Concat({MvpnHead(1, tunnel.empty() ? 0 : kMvpnFlagPmsi), rd, origin, tunnel});
}

// Type 3: RD, source and group slots, originating router slot.
inline Bytes MvpnSPmsi(const Bytes& rd, const Bytes& source, const Bytes& group, const Bytes& origin,
                       const Bytes& tunnel = {})
{
    return Concat({MvpnHead(3, tunnel.empty() ? 0 : kMvpnFlagPmsi), rd, Slot(source), Slot(group), Slot(origin), tunnel});
}

// Type 4 with an I-PMSI (1) or S-PMSI (3) key, or another key type.
inline Bytes MvpnLeaf(const Bytes& leafOrigin, uint8_t keyType, uint8_t keyFlags, const Bytes& key, const Bytes& tunnel = {})
{
    Record r;
    r.Raw(MvpnHead(4, 0)).Raw(leafOrigin).U8(keyType).U8(keyFlags).Zeros(6).Raw(key).Raw(tunnel);
    return r.Take();
}

inline Bytes MvpnSourceActive(const Bytes& rd, const Bytes& source, const Bytes& group)
{
    return Concat({MvpnHead(5, 0), rd, Slot(source), Slot(group)});
}

inline Bytes MvpnJoin(uint8_t routeType, const Bytes& rd, uint32_t sourceAs, const Bytes& source, const Bytes& group)
{
    Record r;
    r.Raw(MvpnHead(routeType, 0)).Raw(rd).Be32(sourceAs).Raw(Slot(source)).Raw(Slot(group));
    return r.Take();
}

// PMSI tunnel attributes in the daemon's MVPN form.
inline Bytes MvpnRsvp(uint32_t label, uint16_t tunnelId, uint32_t p2mpId, const Bytes& extTunnelId)
{
    Record r;
    r.U8(1).Zeros(3).Be32(label).Be16(tunnelId).Zeros(2).Be32(p2mpId).Raw(extTunnelId);
    return r.Take();
}
inline Bytes MvpnMldp(uint32_t label, const Bytes& root, const Bytes& opaque)
{
    Record r;
    r.U8(2).Zeros(3).Be32(label).Zeros(8).Raw(root).Le16(static_cast<uint32_t>(opaque.size())).Zeros(2).Raw(opaque);
    return r.Take();
}
inline Bytes MvpnPim(uint8_t type, uint32_t label, const Bytes& group, const Bytes& other)
{
    Record r;
    r.U8(type).Zeros(3).Be32(label).Raw(Slot(group)).Raw(Slot(other));
    return r.Take();
}
inline Bytes MvpnIngress(uint32_t label, uint8_t family, const Bytes& endpoint)
{
    Record r;
    r.U8(6).Zeros(3).Be32(label).U8(family).Raw(Slot(endpoint));
    return r.Take();
}
inline Bytes MvpnBier(uint8_t type, uint32_t label, uint8_t subDomain, uint16_t bfrId, uint8_t family,
                      const Bytes& prefix)
{
    Record r;
    r.U8(type).Zeros(3).Be32(label).U8(subDomain).U8(0).Le16(bfrId).U8(family).Raw(Slot(prefix)).U8(0);
    return r.Take();
}
inline Bytes MvpnNoTunnel(uint8_t type, uint32_t label)
{
    Record r;
    r.U8(type).Zeros(3).Be32(label);
    return r.Take();
}

// An mLDP opaque TLV: type, 16-bit length, value.
inline Bytes MldpTlv(uint8_t type, const Bytes& value)
{
    Record r;
    r.U8(type).Be16(static_cast<uint32_t>(value.size())).Raw(value);
    return r.Take();
}

inline Bytes MvpnAnswer(uint16_t afi, uint32_t count, const Bytes& records, const std::vector<uint32_t>& ids = {7})
{
    return LearnedAnswer(afi, 5, 0, count, records, ids);
}

}  // namespace bgplearned_records
