// BGP-LS learned-information records as the BGP daemon writes them: the
// fixed heads with the daemon's own words little-endian, and attribute
// TLVs of a little-endian type and length and a network-order value.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bgpLearnedRecords.h"

namespace bgplearned_records {

constexpr uint16_t kAfiLinkState = 16388;
constexpr uint16_t kSafiLinkState = 71;
constexpr uint32_t kAbsent = 0xFFFFFFFF;

struct LsTlv {
    uint16_t type;
    Bytes value;
};

inline Bytes LsTlvs(const std::vector<LsTlv>& tlvs)
{
    Record r;
    for (const LsTlv& t : tlvs) r.Le16(t.type).Le16(static_cast<uint32_t>(t.value.size())).Raw(t.value);
    return r.Take();
}

// The head's descriptors: NLRI instance and node descriptor words.
struct LsDescriptors {
    uint64_t instance = 0;
    uint32_t asNumber = kAbsent;
    uint32_t bgpLsId = kAbsent;
    uint32_t area = kAbsent;
};

// A router id field: its length byte, three bytes, 24 bytes of id.
inline void LsRouterId(Record& r, const Bytes& id, uint8_t length)
{
    r.U8(length).Zeros(3).Raw(id).Zeros(24 - id.size());
}

inline void LsCommonHead(Record& r, uint8_t kind, uint8_t protocol, uint32_t tlvCount, const LsDescriptors& d)
{
    r.U8(kind).U8(protocol).Zeros(2).Le32(tlvCount);
    r.Le32(static_cast<uint32_t>(d.instance)).Le32(static_cast<uint32_t>(d.instance >> 32));
    r.Le32(d.asNumber).Le32(d.bgpLsId).Le32(d.area);
}

// A node record (124-byte head) and its TLVs; `routerIdLength` 255 for none.
inline Bytes LsNode(uint8_t protocol, const Bytes& routerId, const std::vector<LsTlv>& tlvs = {},
                    const LsDescriptors& d = {}, int routerIdLength = -1)
{
    Record r;
    LsCommonHead(r, 1, protocol, static_cast<uint32_t>(tlvs.size()), d);
    r.Zeros(8);
    LsRouterId(r, routerId, routerIdLength < 0 ? static_cast<uint8_t>(routerId.size()) : routerIdLength);
    r.Zeros(60).Raw(LsTlvs(tlvs));
    return r.Take();
}

struct LsLinkHead {
    uint8_t protocol = 3;
    Bytes localId = {10, 0, 0, 1};
    Bytes remoteId = {10, 0, 0, 2};
    int remoteLength = -1;  // 255: no remote id
    Bytes local4 = {0xFF, 0xFF, 0xFF, 0xFF};
    Bytes peer4 = {0xFF, 0xFF, 0xFF, 0xFF};
    Bytes local6, peer6;  // empty: absent
    uint16_t topology = 0xFFFF;
    LsDescriptors d;
};

// A link record of an IGP (124-byte head) and its TLVs.
inline Bytes LsLink(const LsLinkHead& h, const std::vector<LsTlv>& tlvs = {})
{
    Record r;
    LsCommonHead(r, 2, h.protocol, static_cast<uint32_t>(tlvs.size()), h.d);
    r.Raw(h.local4).Raw(h.peer4);
    r.U8(static_cast<uint32_t>(h.localId.size()))
        .U8(h.remoteLength < 0 ? static_cast<uint32_t>(h.remoteId.size()) : h.remoteLength)
        .U8(h.local6.empty() ? 0 : 1)
        .U8(h.peer6.empty() ? 0 : 1);
    r.Raw(h.localId).Zeros(24 - h.localId.size()).Raw(h.remoteId).Zeros(24 - h.remoteId.size());
    r.Raw(h.local6.empty() ? Bytes(16, 0) : h.local6).Raw(h.peer6.empty() ? Bytes(16, 0) : h.peer6);
    r.Le16(h.topology).Zeros(2).Raw(LsTlvs(tlvs));
    return r.Take();
}

// A BGP peer link (88-byte head and its attribute text).
inline Bytes LsPeerLink(uint64_t instance, uint32_t localRid, uint32_t localAs, uint32_t remoteRid,
                        uint32_t remoteAs, bool v6, const Bytes& local, const Bytes& remote, bool linkIds,
                        uint32_t localLink, uint32_t remoteLink, const std::string& text)
{
    Record r;
    r.U8(2).U8(7).Zeros(2).Le32(static_cast<uint32_t>(text.size()));
    r.Le32(static_cast<uint32_t>(instance)).Le32(static_cast<uint32_t>(instance >> 32));
    r.Le32(localRid).Le32(localAs).Le32(remoteRid).Le32(remoteAs);
    r.U8(v6 ? 1 : 0).U8(0).U8(linkIds ? 1 : 0).U8(0);
    r.Raw(v6 ? Bytes(4, 0) : local).Raw(v6 ? local : Bytes(16, 0));
    r.Raw(v6 ? Bytes(4, 0) : remote).Raw(v6 ? remote : Bytes(16, 0));
    r.Le32(localLink).Le32(remoteLink).Zeros(4).Field(text, text.size());
    return r.Take();
}

// An IPv4 (kind 3, 64-byte head) or IPv6 (kind 4, 76) prefix record.
inline Bytes LsPrefix(bool v6, uint8_t protocol, const Bytes& routerId, uint8_t bits, const Bytes& prefix,
                      const std::vector<LsTlv>& tlvs = {}, uint8_t routeType = 255, uint16_t topology = 0xFFFF,
                      const LsDescriptors& d = {})
{
    Record r;
    LsCommonHead(r, v6 ? 4 : 3, protocol, static_cast<uint32_t>(tlvs.size()), d);
    LsRouterId(r, routerId, static_cast<uint8_t>(routerId.size()));
    r.U8(bits).U8(routeType).Le16(topology);
    r.Raw(prefix).Zeros((v6 ? 16 : 4) - prefix.size()).Raw(LsTlvs(tlvs));
    return r.Take();
}

// An SRv6 SID record (kind 6, 76-byte head).
inline Bytes LsSid(uint8_t protocol, const Bytes& routerId, const Bytes& sid, const std::vector<LsTlv>& tlvs = {},
                   uint16_t topology = 0xFFFF, const LsDescriptors& d = {})
{
    Record r;
    LsCommonHead(r, 6, protocol, static_cast<uint32_t>(tlvs.size()), d);
    LsRouterId(r, routerId, static_cast<uint8_t>(routerId.size()));
    r.Raw(sid).Le16(topology).Zeros(2).Raw(LsTlvs(tlvs));
    return r.Take();
}

// An SR range of TLV 1034 or 1036: 24-bit size, SID/label sub-TLV 1161.
inline Bytes LsSrRange(uint32_t size, uint32_t start, uint16_t length = 3)
{
    Record r;
    r.Be24(size).Be16(1161).Be16(length);
    if (length == 4) {
        r.Be32(start);
    } else {
        r.Be24(start);
    }
    return r.Take();
}

// An End.X SID TLV value (1106): behaviour (daemon's order), flags,
// algorithm, weight, reserved, the SID.
inline Bytes LsEndX(uint16_t behavior, uint8_t algorithm, const Bytes& sid)
{
    Record r;
    r.Le16(behavior).U8(0).U8(algorithm).U8(0).U8(0).Raw(sid);
    return r.Take();
}

inline Bytes LsAnswer(uint32_t count, const Bytes& records, const std::vector<uint32_t>& ids = {7})
{
    return LearnedAnswer(kAfiLinkState, kSafiLinkState, 0, count, records, ids);
}

}  // namespace bgplearned_records
