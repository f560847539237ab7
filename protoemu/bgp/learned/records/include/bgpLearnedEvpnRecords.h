// EVPN learned-information records as the BGP daemon writes them: a
// 3-byte head with the daemon's route-type code, then the body; the SRv6
// SID count and colour, the Layer-2 flags and MTU in the daemon's order.
#pragma once

#include <cstdint>
#include <vector>

#include "bgpLearnedRecords.h"

namespace bgplearned_records {

// Builds the byte strings of EVPN routes and of the answer that carries them. Each route builder
// appends its fields in wire order to a Record and hands the bytes to EvpnRecord, which puts the
// head with the route-type code in front; EvpnAnswer then wraps the joined records. Address
// families follow from the size of the bytes given: 4 means IPv4, anything else is marked IPv6.
// Apart from addresses put through Slot, byte fields go out at the length given, so a wrong size
// shifts all that follows.
constexpr uint16_t kAfiEvpn = 25;
constexpr uint16_t kSafiEvpn = 70;

// A 4-byte address gets 12 zero bytes after it; one longer than 16 bytes is cut.
inline Bytes Slot(const Bytes& address)
{
    Bytes s = address;
    s.resize(16, 0);
    return s;
}

// The SRv6 SID block: count, SIDs, colour presence byte and colour.
inline Bytes EvpnSids(const std::vector<Bytes>& sids = {}, uint8_t colorPresent = 0, uint32_t color = 0)
{
    Record r;
    r.Le32(static_cast<uint32_t>(sids.size()));
    for (const Bytes& s : sids) r.Raw(s);
    // The colour word is written even when its presence byte is 0, so an empty block is still 4 +
    // 1 + 4 = 9 bytes.
    r.U8(colorPresent).Le32(color);
    return r.Take();
}

inline Bytes EvpnRecord(uint8_t code, const Bytes& body)
{
    Record r;
    r.Zeros(2).U8(code).Raw(body);
    return r.Take();
}

// Rd0(65000, 1) gives 00 00 FD E8 00 00 00 01.
inline Bytes Rd0(uint16_t as, uint32_t number)
{
    Record r;
    r.Be16(0).Be16(as).Be32(number);
    return r.Take();
}

struct MacIpBody {
    Bytes mac = {0x00, 0x11, 0x22, 0x33, 0x44, 0x55};
    uint8_t flags = 0;
    Bytes esi = Bytes(10, 0);
    Bytes nextHop = {192, 0, 2, 1};
    uint8_t peerPresent = 0;
    Bytes peerMac = Bytes(6, 0);
    Bytes rd = Rd0(65000, 1);
    uint8_t encap = 0;
    uint32_t tag = 0;
    // Signed, so that label 0 can still be written as present.
    int label1 = -1;  // -1: absent
    int label2 = -1;
    uint32_t sequence = 0;
    uint8_t ipPresent = 0;
    Bytes ip = {10, 0, 0, 1};
    Bytes sids = EvpnSids();
};

inline Bytes MacIp(const MacIpBody& m)
{
    Record r;
    // The MAC length is in bits, and the next hop's family is a code, 1 or 2, where Imet and
    // Segment write 32 or 128.
    r.U8(48).Raw(m.mac).U8(m.flags).Raw(m.esi).U8(m.nextHop.size() == 4 ? 1 : 2).Raw(Slot(m.nextHop)).Zeros(4);
    r.U8(m.peerPresent).Raw(m.peerMac).Raw(m.rd).Zeros(2).U8(m.encap).Be32(m.tag);
    r.U8(m.label1 >= 0 ? 1 : 0);
    if (m.label1 >= 0) r.Be32(static_cast<uint32_t>(m.label1));
    r.U8(m.label2 >= 0 ? 1 : 0);
    if (m.label2 >= 0) r.Be32(static_cast<uint32_t>(m.label2));
    r.Be32(m.sequence).U8(m.ipPresent);
    // Only the value 1 brings an address; another non-zero flag is written with none after it.
    if (m.ipPresent == 1) r.U8(m.ip.size() == 4 ? 1 : 2).Raw(Slot(m.ip));
    r.Raw(m.sids);
    return EvpnRecord(0, r.Take());
}

// An inclusive multicast body up to its PMSI flags byte; the tunnel and
// the SID block follow.
inline Bytes Imet(const Bytes& originator, const Bytes& nextHop, uint8_t encap, uint32_t tag, uint8_t pmsiFlags,
                  const Bytes& tunnel, const Bytes& sids = EvpnSids())
{
    Record r;
    r.U8(originator.size() == 4 ? 32 : 128).Raw(Slot(originator));
    r.U8(nextHop.size() == 4 ? 32 : 128).Raw(Slot(nextHop));
    // The flags byte does not decide whether a tunnel follows; the caller passes a tunnel that
    // matches it.
    r.Raw(Rd0(65000, 2)).U8(encap).Be32(tag).U8(pmsiFlags).Raw(tunnel).Raw(sids);
    return EvpnRecord(1, r.Take());
}

// A PMSI tunnel attribute head and identifier.
inline Bytes Pmsi(uint8_t type, uint32_t label, const Bytes& identifier)
{
    Record r;
    // The label fills a whole 32-bit word, without the shift of Record::Label.
    r.U8(type).Zeros(3).Be32(label).Raw(identifier);
    return r.Take();
}

// Ends without a SID block. With a 10-byte ESI and an 8-byte distinguisher the record is 3 + 40 =
// 43 bytes.
inline Bytes Segment(const Bytes& esi, const Bytes& origin, uint8_t encap, uint8_t dfFlags, const Bytes& rd,
                     uint8_t df)
{
    Record r;
    r.Raw(esi).Zeros(1).U8(origin.size() == 4 ? 32 : 128).Raw(Slot(origin)).U8(encap).U8(dfFlags).Raw(rd);
    r.U8(df).Zeros(1);
    return EvpnRecord(2, r.Take());
}

struct EadBody {
    uint8_t borderGateway = 0;
    Bytes esi = Bytes(10, 0);
    Bytes nextHop = {192, 0, 2, 3};
    uint8_t encap = 0;
    uint32_t tag = 0;
    int esiLabel = -1;
    int label = -1;
    uint8_t vpws = 0;
    uint8_t status = 0;
    uint16_t control = 0;
    uint16_t mtu = 0;
    Bytes sids = EvpnSids();
};

inline Bytes Ead(const EadBody& e)
{
    Record r;
    r.U8(e.borderGateway).Raw(e.esi).U8(e.nextHop.size() == 4 ? 1 : 2).Raw(Slot(e.nextHop)).Zeros(4);
    r.Raw(Rd0(65000, 3)).U8(e.encap).Be32(e.tag).Zeros(2);
    r.U8(e.esiLabel >= 0 ? 1 : 0);
    if (e.esiLabel >= 0) r.Be32(static_cast<uint32_t>(e.esiLabel));
    r.U8(e.label >= 0 ? 1 : 0);
    if (e.label >= 0) r.Be32(static_cast<uint32_t>(e.label));
    // Control and MTU are little-endian, unlike the tag and labels before them.
    r.U8(e.vpws).U8(e.status).Le16(e.control).Le16(e.mtu).Raw(e.sids);
    return EvpnRecord(3, r.Take());
}

struct IpPrefixBody {
    uint8_t length = 24;
    Bytes prefix = {10, 1, 2, 0};
    Bytes esi = Bytes(10, 0);
    uint8_t underlay = 0;
    Bytes gateway = {192, 0, 2, 9};
    int underlyingPresent = -1;  // -1: no byte (underlay 0)
    Bytes underlying = {192, 0, 2, 10};
    uint8_t macPresent = 0;
    Bytes mac = {0x02, 0, 0, 0, 0, 1};
    uint8_t encap = 0;
    uint32_t tag = 0;
    uint32_t label = 0;
    Bytes sids = EvpnSids();
};

inline Bytes IpPrefix(const IpPrefixBody& p)
{
    Record r;
    r.U8(p.length).U8(p.prefix.size() == 4 ? 1 : 2).Raw(Slot(p.prefix)).Raw(p.esi).U8(p.underlay);
    r.U8(p.gateway.size() == 4 ? 1 : 2).Raw(Slot(p.gateway)).Zeros(4);
    // Three cases: -1 writes nothing, 0 the byte alone, any other value the byte, a family code
    // and a 16-byte slot.
    if (p.underlyingPresent >= 0) {
        r.U8(static_cast<uint32_t>(p.underlyingPresent));
        if (p.underlyingPresent != 0) r.U8(p.underlying.size() == 4 ? 1 : 2).Raw(Slot(p.underlying));
    }
    r.U8(p.macPresent);
    if (p.macPresent == 1) r.Raw(p.mac);
    r.U8(0).Raw(Rd0(65000, 5)).Zeros(2).U8(p.encap).Be32(p.tag).Be32(p.label).Zeros(4).Raw(p.sids);
    return EvpnRecord(5, r.Take());
}

// The count is stated as given, not taken from the records, so it can differ from what they hold.
inline Bytes EvpnAnswer(uint32_t count, const Bytes& records, const std::vector<uint32_t>& ids = {7})
{
    return LearnedAnswer(kAfiEvpn, kSafiEvpn, 0, count, records, ids);
}

}  // namespace bgplearned_records
