// Learned-information records as the BGP daemon writes them, for tests,
// fuzz seeds and the bgpd stand-in's answers: big-endian fields, and the
// fields the daemon writes in its own processor's order little-endian.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ov_wire_bgp.h"

namespace bgplearned_records {

using Bytes = std::vector<uint8_t>;

// Appends fields in either byte order.
class Record {
public:
    Record& U8(uint32_t v)
    {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    Record& Be16(uint32_t v) { return U8(v >> 8).U8(v); }
    Record& Be24(uint32_t v) { return U8(v >> 16).Be16(v); }
    Record& Be32(uint32_t v) { return Be16(v >> 16).Be16(v); }
    Record& Be64(uint64_t v) { return Be32(static_cast<uint32_t>(v >> 32)).Be32(static_cast<uint32_t>(v)); }
    Record& Le16(uint32_t v) { return U8(v).U8(v >> 8); }
    Record& Le32(uint32_t v) { return Le16(v).Le16(v >> 16); }
    Record& Raw(const Bytes& bytes)
    {
        m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
        return *this;
    }
    Record& Zeros(std::size_t n)
    {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    // A text in a field of `size` bytes, zero-padded (cut to the field).
    Record& Field(const std::string& text, std::size_t size)
    {
        for (std::size_t i = 0; i < size; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
        return *this;
    }
    // A label field: the 20-bit label in the first bits of 3 bytes.
    Record& Label(uint32_t label) { return Be24(label << 4); }
    Bytes Take() { return std::move(m_bytes); }
    const Bytes& Get() const { return m_bytes; }

private:
    Bytes m_bytes;
};

inline Bytes Ipv4(uint8_t a, uint8_t b, uint8_t c, uint8_t d) { return {a, b, c, d}; }
// 2001:db8::n, an IPv6 documentation address.
inline Bytes Doc6(uint8_t n)
{
    Bytes a(16, 0);
    a[0] = 0x20;
    a[1] = 0x01;
    a[2] = 0x0d;
    a[3] = 0xb8;
    a[15] = n;
    return a;
}
inline Bytes Concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// A learned-information answer from the route report's message offset 4:
// two words, the asking client's 132-byte record, the path, the family
// record, the routes.
inline Bytes LearnedAnswerFor(const Bytes& clientRecord, uint16_t afi, uint16_t safi, uint32_t flags,
                              uint32_t count, const Bytes& routes, const std::vector<uint32_t>& ids)
{
    Record r;
    r.Be16(0).Be16(0).Raw(clientRecord).Be32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) r.Be32(id);
    r.Be16(afi).Be16(safi).Be32(flags).Be32(count).Raw(routes);
    return r.Take();
}
inline Bytes LearnedAnswer(uint16_t afi, uint16_t safi, uint32_t flags, uint32_t count, const Bytes& routes,
                           const std::vector<uint32_t>& ids = {7}, uint32_t client = 0x11)
{
    Record c;
    c.Field("client", OV_BGP_CLIENT_NAME_LEN).Be32(client);
    return LearnedAnswerFor(c.Get(), afi, safi, flags, count, routes, ids);
}

// A daemon frame of `type` holding `body` after its type and length words.
inline Bytes DaemonFrame(uint16_t type, const Bytes& body, uint8_t port = 0)
{
    const auto stated = static_cast<uint32_t>(body.size() + 4);
    Record r;
    r.U8(OV_APP_BGP).U8(port).Be16(stated).Be16(type).Be16(stated).Raw(body);
    return r.Take();
}

// An attribute TLV block: LE count, then type, LE length and value.
struct Tlv {
    uint8_t type;
    Bytes value;
};
inline Bytes TlvBlock(const std::vector<Tlv>& tlvs)
{
    Record r;
    r.Le32(static_cast<uint32_t>(tlvs.size()));
    for (const Tlv& t : tlvs) r.U8(t.type).Le16(static_cast<uint32_t>(t.value.size())).Raw(t.value);
    return r.Take();
}
inline Tlv AigpMetric(uint64_t metric)
{
    Record r;
    r.Be64(metric);
    return {OV_BGP_AIGP_TYPE, r.Take()};
}

struct UnicastRoute {
    Bytes prefix;           // its bytes
    uint32_t prefixBits = 0;
    Bytes nextHop;          // 4 or 16 bytes (or any other length)
    uint8_t pathFlag = 0;
    uint32_t pathId = 0;
    uint32_t med = 0;
    uint32_t localPref = 0;
    uint8_t origin = 0;
    std::string asPath;     // written with its NUL
    std::vector<uint32_t> communities;
    std::vector<Tlv> aigp;
    uint8_t colorFlag = 0;
    uint32_t color = 0;
    std::vector<std::array<uint32_t, 3>> large;
};
inline Bytes UnicastRecord(const UnicastRoute& u)
{
    Record r;
    r.Be16(OV_BGP_UC_BITS_BASE + 8 * static_cast<uint32_t>(u.nextHop.size()) + u.prefixBits);
    r.Be16(static_cast<uint32_t>(u.nextHop.size())).Zeros(7).U8(u.pathFlag).Le32(u.pathId);
    r.Raw(u.nextHop).Raw(u.prefix).Be32(u.med).Be32(u.localPref).U8(u.origin).U8(0);
    const std::size_t text = u.asPath.empty() ? 0 : u.asPath.size() + 1;
    r.Be16(static_cast<uint32_t>(text)).Field(u.asPath, text);
    r.Be32(static_cast<uint32_t>(u.communities.size()));
    for (uint32_t c : u.communities) r.Be32(c);
    r.Raw(TlvBlock(u.aigp)).U8(u.colorFlag).Le32(u.color).U8(static_cast<uint32_t>(u.large.size()));
    for (const auto& l : u.large) r.Be32(l[0]).Be32(l[1]).Be32(l[2]);
    return r.Take();
}

struct MplsRoute {
    Bytes prefix;
    uint32_t prefixBits = 0;
    Bytes nextHop;
    uint8_t pathFlag = 0;
    uint32_t pathId = 0;
    uint32_t label = 0;
    std::vector<uint32_t> stack;  // written with a non-zero marker when not empty
    std::vector<Tlv> aigp;
    std::vector<std::pair<uint32_t, uint32_t>> srgb;  // start, size
    bool withSid = false;
    Bytes sid = Bytes(16, 0);
};
inline Bytes MplsRecord(const MplsRoute& m)
{
    Record r;
    r.Be16(OV_BGP_UC_BITS_BASE + 8 * static_cast<uint32_t>(m.nextHop.size()) + m.prefixBits);
    r.Be16(static_cast<uint32_t>(m.nextHop.size())).Zeros(4).U8(m.pathFlag).Le32(m.pathId).Label(m.label);
    r.Raw(m.nextHop).Raw(m.prefix);
    if (m.stack.empty()) {
        r.Be32(0);
    } else {
        r.Be32(1).Le32(static_cast<uint32_t>(m.stack.size()));
        for (uint32_t l : m.stack) r.Label(l);
    }
    r.Raw(TlvBlock(m.aigp)).Le32(static_cast<uint32_t>(m.srgb.size()));
    for (const auto& [start, size] : m.srgb) r.Le32(start).Le32(size);
    r.U8(m.withSid ? 1 : 0);
    if (m.withSid) r.Raw(m.sid);
    return r.Take();
}

struct L3VpnRoute {
    Bytes label = {0x00, 0x01, 0x41};  // the 3 label-field bytes
    Bytes rd = Bytes(8, 0);
    Bytes nextHop;
    std::vector<uint32_t> skipped;
    uint32_t prefixBits = 0;
    Bytes prefix;
    // SAFI 128 only
    bool vpnTail = true;
    Bytes sid;  // empty: no SID
    uint8_t colorFlag = 0;
    uint32_t color = 0;
};
inline Bytes L3VpnRecord(const L3VpnRoute& v)
{
    Record r;
    r.Be16(0).Be16(static_cast<uint32_t>(v.nextHop.size())).Raw(v.label).Raw(v.rd).Raw(v.nextHop);
    r.Be32(static_cast<uint32_t>(v.skipped.size()));
    for (uint32_t w : v.skipped) r.Be32(w);
    r.Le32(v.prefixBits).Raw(v.prefix);
    if (v.vpnTail) {
        r.Be32(v.sid.empty() ? 0 : 1).Raw(v.sid).U8(v.colorFlag).Le32(v.color);
    }
    return r.Take();
}
// A route distinguisher: type, then 6 value bytes.
inline Bytes Rd(uint16_t type, const Bytes& six)
{
    Record r;
    r.Be16(type).Raw(six);
    return r.Take();
}

struct VplsRoute {
    Bytes rd = Bytes(8, 0);
    uint16_t blockOffset = 0;
    uint16_t blockSize = 0;
    uint32_t labelBase = 0;
    Bytes nextHop;  // 4 or 16
    uint16_t flags = 0;
    uint32_t skipped = 0;
    uint32_t siteId = 0;
};
inline Bytes VplsRecord(const VplsRoute& v)
{
    Record r;
    r.Be16(0).Be16(static_cast<uint32_t>(v.nextHop.size())).Raw(v.rd).Be16(v.blockOffset).Be16(v.blockSize);
    r.Be32(v.labelBase).Raw(v.nextHop).Be16(v.flags).Be16(0).Be32(v.skipped).Zeros(8 * std::size_t{v.skipped});
    r.Be32(v.siteId);
    return r.Take();
}

struct AdVplsRoute {
    uint16_t bits = OV_BGP_ADVL_BITS_V4;
    Bytes rd = Bytes(8, 0);      // type (2), value (6)
    Bytes rt = Bytes(8, 0);      // type, sub-type, value (6)
    Bytes vplsId = Bytes(8, 0);  // type, sub-type, value (6)
    Bytes vsiRd = Bytes(8, 0);   // type (2), value (6)
    Bytes vsiAddress = Bytes(4, 0);
    Bytes nextHop;   // 4 or 16 bytes by the layout
    Bytes remotePe;  // 4 or 16 bytes by the layout
    uint8_t matching = 0;
};
inline Bytes AdVplsRecord(const AdVplsRoute& a)
{
    Record r;
    r.Be16(a.bits).Raw(a.rd).Raw(a.rt).Raw(a.vplsId).Raw(a.vsiRd).Raw(a.vsiAddress).Raw(a.nextHop).Raw(a.remotePe);
    r.U8(a.matching);
    return r.Take();
}

// Label-response records (flag 0x200).
struct LabelledUnicastLabelRecord {
    Bytes word = {0xA, 0xB, 0xC, 0xD};
    uint32_t label = 0;
    Bytes nextHop;
    uint32_t prefixBits = 0;
    Bytes prefix;
    std::vector<uint32_t> stack;  // the first is the record's label again
};
inline Bytes LuLabelRecord(const LabelledUnicastLabelRecord& l)
{
    Record r;
    r.Be16(l.prefixBits + 8 * (static_cast<uint32_t>(l.nextHop.size()) + 9));
    r.Be16(static_cast<uint32_t>(l.nextHop.size())).Raw(l.word).Label(l.label).Raw(l.nextHop).Raw(l.prefix);
    if (l.stack.empty()) {
        r.Be32(0);
    } else {
        r.Be32(1).Le32(static_cast<uint32_t>(l.stack.size()));
        for (uint32_t s : l.stack) r.Label(s);
    }
    return r.Take();
}
inline Bytes VplsLabelRecord(const Bytes& nextHop, const std::vector<std::pair<uint32_t, uint32_t>>& pairs,
                             uint32_t trailing)
{
    Record r;
    r.Be16(0).Be16(static_cast<uint32_t>(nextHop.size())).Zeros(16).Raw(nextHop).Be32(0);
    r.Be32(static_cast<uint32_t>(pairs.size()));
    for (const auto& [a, b] : pairs) r.Be32(a).Be32(b);
    r.Be32(trailing);
    return r.Take();
}
struct L3VpnLabelRecord {
    uint32_t label = 0;
    Bytes nextHop;
    std::vector<uint32_t> words;
    uint32_t prefixBits = 0;
    Bytes prefix;
    std::vector<Bytes> values;  // 16 bytes each
    Bytes finalWord = {1, 2, 3, 4};
};
inline Bytes L3VpnLabelRecordBytes(const L3VpnLabelRecord& v)
{
    Record r;
    r.Be16(0).Be16(static_cast<uint32_t>(v.nextHop.size())).Label(v.label).Zeros(8).Raw(v.nextHop);
    r.Be32(static_cast<uint32_t>(v.words.size()));
    for (uint32_t w : v.words) r.Be32(w);
    r.Le32(v.prefixBits).Raw(v.prefix).Be32(static_cast<uint32_t>(v.values.size()));
    for (const Bytes& value : v.values) r.Raw(value);
    r.U8(0).Raw(v.finalWord);
    return r.Take();
}

// MVPN ingress-replication records: route type 1 (flags, RD, and when
// flagged the tunnel type, label word, endpoint family and endpoint) and 4.
inline Bytes MvpnType1Record(uint8_t flags, const Bytes& rd, uint8_t tunnel = 0, uint32_t label = 0,
                             uint8_t endpointFamily = OV_BGP_MVPN_ENDPOINT_IPV4, const Bytes& endpoint = Bytes(16, 0))
{
    Record r;
    r.Zeros(2).U8(1).U8(flags).Zeros(6).Raw(rd).Zeros(4);
    if ((flags & OV_BGP_MVPN_FLAG_TUNNEL) == 0) return r.Take();
    r.U8(tunnel).Zeros(3).Be32(label);
    if (tunnel != OV_BGP_MVPN_TUNNEL_INGRESS_REPLICATION) return r.Take();
    Bytes field = endpoint;
    field.resize(16, 0);
    r.U8(endpointFamily).Raw(field);
    return r.Take();
}
inline Bytes MvpnType4Record(const Bytes& key4, const Bytes& rd, const Bytes& first, const Bytes& second,
                             const Bytes& label = {0, 0, 0x12, 0x34})
{
    Bytes a = first, b = second;
    a.resize(16, 0);
    b.resize(16, 0);
    Record r;
    r.Zeros(2).U8(4).Zeros(7).Raw(key4).Zeros(8).Raw(rd).Raw(a).Raw(b).Zeros(20).Raw(label);
    return r.Take();
}
// A BIER record of the first (532 bytes) or second form (566 bytes).
inline Bytes BierRecord(bool secondForm, const Bytes& rd, uint16_t value, uint8_t fill, const Bytes& first = {},
                        const Bytes& second = {})
{
    Bytes a = first, b = second;
    a.resize(16, 0);
    b.resize(16, 0);
    Record r;
    r.Zeros(10).Raw(rd).Le16(value);
    if (secondForm) r.Zeros(2).Raw(a).Raw(b);
    r.Raw(Bytes(OV_BGP_BIER_BLOCK_LEN, fill));
    return r.Take();
}

// The value list every EVPN label record ends with: LE count, the values,
// a byte, the LE final word.
inline Bytes EvpnValues(const std::vector<Bytes>& values, uint32_t finalWord)
{
    Record r;
    r.Le32(static_cast<uint32_t>(values.size()));
    for (const Bytes& v : values) r.Raw(v);
    r.U8(0).Le32(finalWord);
    return r.Take();
}
// Kind 108: MAC, family byte (1 IPv4), address, label, then the fields
// numbered in their order; A and B present.
inline Bytes Evpn108Record(const Bytes& mac, uint8_t family, const Bytes& address, uint32_t label,
                           const std::vector<Bytes>& values, uint32_t finalWord)
{
    Bytes a = address;
    a.resize(16, 0);
    Record r;
    r.Zeros(4).Raw(mac).Zeros(11).U8(family).Raw(a).Be32(label).U8(2).Zeros(14).Be16(3).U8(1).Be32(4);
    r.U8(1).Be32(5).U8(1).Be32(6).Zeros(5).Raw(EvpnValues(values, finalWord));
    return r.Take();
}
// Kind 109: the route distinguisher, the numbered fields, an address of
// `bits` (32 IPv4).
inline Bytes Evpn109Record(const Bytes& rd, uint8_t bits, const Bytes& address, const std::vector<Bytes>& values,
                           uint32_t finalWord)
{
    Bytes a = address;
    a.resize(16, 0);
    Record r;
    r.Zeros(16).Raw(rd).U8(1).Be32(2).U8(3).Be32(4).U8(bits).Raw(a).Be32(5).Be32(6).U8(7).Be32(8);
    r.Raw(EvpnValues(values, finalWord));
    return r.Take();
}
// Kinds 111, 112: three addresses (the third when `third`), both MACs.
inline Bytes Evpn111Record(bool third, const Bytes& mac1, const Bytes& mac2, const Bytes& rd,
                           const std::vector<Bytes>& values, uint32_t finalWord)
{
    Record r;
    r.Zeros(3).U8(9).U8(1).Raw(Ipv4(10, 0, 0, 1)).Zeros(12).Zeros(10).U8(third ? 1 : 0);
    r.U8(2).Raw(Doc6(2)).Be32(11);
    if (third) r.U8(1).U8(1).Raw(Ipv4(10, 0, 0, 3)).Zeros(12);
    r.U8(1).Raw(mac1).U8(1).Raw(mac2).Raw(rd).Be16(12).U8(1).Be32(13).Be32(14);
    r.Raw(EvpnValues(values, finalWord));
    return r.Take();
}
// Kind 113: an address, the route distinguisher, both optional values.
inline Bytes Evpn113Record(uint8_t family, const Bytes& address, const Bytes& rd, uint8_t flagBits,
                           const std::vector<Bytes>& values, uint32_t finalWord)
{
    Bytes a = address;
    a.resize(16, 0);
    Record r;
    r.Zeros(14).U8(family).Raw(a).Be32(1).Raw(rd).U8(0).Be32(2).Be16(3).U8(1).Be32(0xDEAD).U8(1).Be32(4);
    r.U8(0).U8(flagBits).Zeros(4).Raw(EvpnValues(values, finalWord));
    return r.Take();
}

// A BGP-LS peer-label record (72 bytes).
inline Bytes LinkStateLabelRecord(uint8_t type, uint8_t protocol, uint32_t family, const Bytes& wordA,
                                  const Bytes& first4, const Bytes& wordB, const Bytes& second4,
                                  const Bytes& first6 = Bytes(16, 0), const Bytes& second6 = Bytes(16, 0))
{
    Record r;
    r.U8(type).U8(protocol).Zeros(2).Raw(wordA).Raw(first4).Raw(wordB).Le32(family).Raw(second4).Raw(first6);
    r.Raw(second6).Zeros(16);
    return r.Take();
}

// The flowspec and SR-TE report body (from message offset 4).
inline Bytes CpfLearnedBody(uint16_t type, uint16_t flags, uint8_t last, uint32_t count,
                            const std::vector<uint32_t>& ids, const Bytes& records)
{
    Record r;
    r.Zeros(8).Be32(0).Be16(type).Be16(0).Be16(flags).U8(last).U8(0).Be32(count);
    r.Be32(static_cast<uint32_t>(ids.size()));
    for (uint32_t id : ids) r.Be32(id);
    r.Raw(records);
    return r.Take();
}
inline Bytes FlowSpecRecord(uint16_t marker, uint32_t neighbor, const std::string& components,
                            const std::string& actions)
{
    Record r;
    r.Le16(marker).Zeros(8).Le32(neighbor).Field(components, OV_BGP_CPF_TEXT_LEN).Field(actions, OV_BGP_CPF_TEXT_LEN);
    return r.Take();
}
inline Bytes SrTeRecord(uint16_t marker, uint32_t policy, uint32_t distinguisher, uint32_t color,
                        const std::string& endpoint, const std::string& segments)
{
    Record r;
    r.Le16(marker).Zeros(marker == 102 ? 12 : 24).Le32(policy).Le32(distinguisher).Le32(color);
    r.Field(endpoint, OV_BGP_CPF_TEXT_LEN).Field(segments, OV_BGP_CPF_TEXT_LEN);
    return r.Take();
}

}  // namespace bgplearned_records
