// Traffic label responses of labelled unicast, VPLS and L3VPN: fixed-size
// entries, handed over in batches of 500.
#include <cstring>
#include <memory>
#include <type_traits>

#include "eBGPLearnedCells.h"
#include "eBGPLabelBatch.h"
#include "eBGPLearnedInfo.h"
#include "eCPFMessaging.h"
#include "ePort.h"
#include "ov_wire_bgp.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::Load32;
using EmProto_Wire::Load64;
using namespace EBGPLearned;

namespace {


ov_bgp_u128 U128(const uint8_t* sixteen) { return {Load64(sixteen), Load64(sixteen + 8)}; }

// A prefix comes with only its significant bytes, so the rest is zero: 20 01 0D B8 00 01 gives a
// high half of 0x20010DB800010000.
ov_bgp_u128 LeftAligned(const uint8_t* bytes, std::size_t n)
{
    uint8_t wide[16] = {};
    std::memcpy(wide, bytes, n < 16 ? n : 16);
    return U128(wide);
}

// A 16- or 32-byte next hop that holds an IPv4 address (RFC 4291 section
// 2.5.5.2).
bool IsV4Mapped(const uint8_t* nextHop)
{
    // Ten zero bytes and FF FF come before the IPv4 address. The caller must already know that at
    // least 16 bytes are there.
    static const uint8_t kMapped[OV_BGP_V4_MAPPED_PREFIX_LEN] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF};
    return std::memcmp(nextHop, kMapped, sizeof kMapped) == 0;
}

// `kind` says which address counts; the other one stays zero.
struct NextHop {
    uint32_t kind = 0;  // 0 IPv4, 1 IPv6
    uint32_t v4 = 0;
    ov_bgp_u128 v6 = {0, 0};
};

// False for a length the records do not have (`upTo32`: 32 is one).
bool ReadNextHop(const uint8_t* at, uint16_t length, bool upTo32, NextHop& out)
{
    // The length chooses the form, and the caller has already checked that this many bytes are
    // there.
    if (length == 4) {
        out.v4 = Load32(at);
    } else if (length == 16 || (upTo32 && length == 32)) {
        if (IsV4Mapped(at)) {
            out.v4 = Load32(at + OV_BGP_V4_MAPPED_PREFIX_LEN);
        } else {
            out.kind = 1;
            out.v6 = U128(at);
        }
    } else {
        return false;
    }
    return true;
}

// Stands in as the wide element of kinds whose entries have no 128-bit part.
struct NoElement {};

constexpr int kFamilyIPv4 = 17;

// A route distinguisher of an MVPN record: type 1 gives its IPv4
// administrator (host order, or `asReceived`), the others their AS number.
void RdWords(const uint8_t* rd, bool asReceived, uint32_t& administrator, uint32_t& assigned)
{
    // The type decides the split: type 0 has a 16-bit administrator and a 32-bit number, the
    // others 32 bits and then 16.
    switch (EmProto_Wire::Load16(rd)) {
        case 0:
            administrator = EmProto_Wire::Load16(rd + 2);
            assigned = Load32(rd + 4);
            break;
        case 1:
            if (asReceived) {
                std::memcpy(&administrator, rd + 2, 4);
            } else {
                administrator = Load32(rd + 2);
            }
            assigned = EmProto_Wire::Load16(rd + 6);
            break;
        default:
            administrator = Load32(rd + 2);
            assigned = EmProto_Wire::Load16(rd + 6);
            break;
    }
}

// An address of the answer's family in a 16-byte field.
struct Address {
    bool v6 = false;
    uint8_t bytes[16] = {};
    // Comparing all 16 bytes works for IPv4 too, because AddressAt leaves the 12 unused ones zero.
    bool operator==(const Address& o) const { return v6 == o.v6 && std::memcmp(bytes, o.bytes, 16) == 0; }
};
Address AddressAt(const uint8_t* at, bool v6)
{
    Address a;
    a.v6 = v6;
    // Only four bytes of an IPv4 field are copied, so leftovers in the rest of the field cannot
    // make equal addresses differ.
    std::memcpy(a.bytes, at, v6 ? 16 : 4);
    return a;
}

// The BGP-LS kind of a family by the answer's flags; 0 for none.
struct LinkStateKind {
    uint32_t flag;
    int kind;
};
// The order is a priority, as the first flag found wins: with 0x4000 and 0x400 both set the kind
// is 130.
constexpr LinkStateKind kLinkStateV4[] = {{0x4000, 130}, {0x1000, 128}, {0x400, 126}};
constexpr LinkStateKind kLinkStateV6[] = {{0x800, 127}, {0x2000, 129}, {0x8000, 131}};

template <std::size_t N>
int LinkStateKindOf(const LinkStateKind (&rows)[N], uint32_t flags)
{
    for (const LinkStateKind& row : rows) {
        if ((flags & row.flag) != 0) return row.kind;
    }
    return 0;
}

}  // namespace

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseIPv4Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    LabelledUnicastLabels(routes, header, false);
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseIPv6Mpls(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    LabelledUnicastLabels(routes, header, true);
}

// Writes one entry for each label of each record. Both batches exist, but only that of the
// answer's family is filled and sent. A record that does not add up ends the walk, and the entries
// before it are still sent.
void EBGPLearnedInfo::LabelledUnicastLabels(Routes& in, const BGPLearnedInfoHeader& header, bool v6)
{
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    LabelBatch<ov_bgp_label_lu4, ov_bgp_u128> batch4(PortNumber(), path, header.clientNumber, 114);
    LabelBatch<ov_bgp_label_lu6, ov_bgp_label_lu6_wide> batch6(PortNumber(), path, header.clientNumber, 115);
    for (uint32_t n = 0; n < header.count; ++n) {
        uint16_t bits = 0, nextHopLength = 0;
        uint8_t word[4] = {};
        in.U16(bits);
        in.U16(nextHopLength);
        in.Bytes(word, sizeof word);
        if (in.Failed() || !in.Has(OV_BGP_LABEL_FIELD_LEN)) break;
        // The record's own label lies before the next hop, and becomes the entry at position 0
        // below.
        const uint32_t ownLabel = LabelValue(in.Here());
        in.Skip(OV_BGP_LABEL_FIELD_LEN);
        NextHop hop;
        if (!in.Has(nextHopLength) || !ReadNextHop(in.Here(), nextHopLength, true, hop)) break;
        in.Skip(nextHopLength);
        // `bits` covers a fixed part and the next hop besides the prefix. With a 4-byte next hop,
        // a value of the base + 32 + 24 leaves a /24. The sum is signed so that too small a value
        // turns negative and is refused.
        const int64_t prefixBits = int64_t{bits} - 8 * int64_t{nextHopLength} - OV_BGP_LLU_BITS_BASE;
        if (prefixBits < 0 || prefixBits > (v6 ? 128 : 32)) break;
        // Rounds up to whole bytes: 24 bits take 3 bytes, 25 take 4, and a default route takes
        // none.
        const std::size_t prefixLength = static_cast<std::size_t>((prefixBits + 7) / 8);
        if (!in.Has(prefixLength)) break;
        const uint8_t* prefix = in.Here();
        in.Skip(prefixLength);
        uint32_t marker = 0, stack = 0;
        if (!in.U32(marker)) break;
        // The stack's count is there only when the marker is not zero. Without it, `stack` stays 0
        // and the next record starts right here.
        if (marker != 0 && (!in.U32Le(stack) || stack > in.Left() / OV_BGP_LABEL_FIELD_LEN)) break;
        const uint8_t* labels = in.Here();
        in.Skip(std::size_t{stack} * OV_BGP_LABEL_FIELD_LEN);
        // Position 0 is the record's own label; the stack's first label is
        // that one again.
        for (uint32_t k = 0; k < (stack == 0 ? 1 : stack); ++k) {
            // A stack of 0 or 1 gives one entry. A stack of 3 gives positions 0, 1 and 2, the last
            // two taken from the stack's second and third labels.
            const uint32_t label = k == 0 ? ownLabel : LabelValue(labels + k * OV_BGP_LABEL_FIELD_LEN);
            auto fill = [&](auto& e) {
                e.prefix_length = static_cast<uint32_t>(prefixBits);
                e.label_position = k;
                // Copied byte for byte, so it keeps the record's byte order, unlike the numbers
                // around it.
                std::memcpy(&e.word, word, sizeof word);
                e.label = label;
                e.next_hop_kind = hop.kind;
                e.next_hop_v4 = hop.v4;
            };
            if (!v6) {
                batch4.Add([&](ov_bgp_label_lu4& e, ov_bgp_u128& w) {
                    fill(e);
                    e.prefix = PrefixWord(prefix, prefixLength);
                    w = hop.v6;
                });
            } else {
                batch6.Add([&](ov_bgp_label_lu6& e, ov_bgp_label_lu6_wide& w) {
                    fill(e);
                    w.prefix = LeftAligned(prefix, prefixLength);
                    w.next_hop = hop.v6;
                });
            }
        }
    }
    if (v6) {
        batch6.Send(header.count == 0 ? 1 : 0);
    } else {
        batch4.Send(header.count == 0 ? 1 : 0);
    }
}

// Writes one entry per pair of words; the record's next hop and trailing word are repeated in
// each, and a record without pairs adds none.
void EBGPLearnedInfo::HandleCPFTrafficLabelResponseBGPVPLS(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    LabelBatch<ov_bgp_label_vpls, ov_bgp_label_wide_next_hop> batch(PortNumber(), path, header.clientNumber, 104);
    for (uint32_t n = 0; n < header.count; ++n) {
        uint16_t nextHopLength = 0;
        uint32_t pairs = 0, trailing = 0;
        in.Skip(2);
        in.U16(nextHopLength);
        in.Skip(16);
        NextHop hop;
        // 32-byte next hops are not accepted here, unlike in labelled unicast.
        if (in.Failed() || !in.Has(nextHopLength) || !ReadNextHop(in.Here(), nextHopLength, false, hop)) break;
        in.Skip(nextHopLength);
        in.Skip(4);
        if (!in.U32(pairs) || pairs > in.Left() / 8) break;
        // The pairs are remembered and stepped over first, because the trailing word behind them
        // belongs in each of their entries.
        const uint8_t* at = in.Here();
        in.Skip(std::size_t{pairs} * 8);
        if (!in.U32(trailing)) break;
        for (uint32_t p = 0; p < pairs; ++p) {
            batch.Add([&](ov_bgp_label_vpls& e, ov_bgp_label_wide_next_hop& w) {
                // The entry has two fields for the pair's first word, and both are set.
                e.a = e.a_again = Load32(at + 8 * p);
                e.b = Load32(at + 8 * p + 4);
                e.trailing = trailing;
                e.component_id = header.FirstId();
                e.next_hop_kind = hop.kind;
                e.next_hop_v4 = hop.v4;
                w.next_hop = hop.v6;
            });
        }
    }
    batch.Send(header.count == 0 ? 1 : 0);
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseIPv4L3VPN(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    L3VpnLabels(routes, header, false);
}

void EBGPLearnedInfo::HandleCPFTrafficLabelResponseIPv6L3VPN(Routes& routes, const BGPLearnedInfoHeader& header, int)
{
    L3VpnLabels(routes, header, true);
}

// Writes one entry per word of a record's list, repeating label, prefix, next hop and values in
// each. The record is read to its end before its first entry is added, so a record cut short adds
// nothing.
void EBGPLearnedInfo::L3VpnLabels(Routes& in, const BGPLearnedInfoHeader& header, bool v6)
{
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    LabelBatch<ov_bgp_label_l3vpn4, ov_bgp_label_l3vpn4_wide> batch4(PortNumber(), path, header.clientNumber, 106);
    LabelBatch<ov_bgp_label_l3vpn6, ov_bgp_label_l3vpn6_wide> batch6(PortNumber(), path, header.clientNumber, 107);
    for (uint32_t n = 0; n < header.count; ++n) {
        uint16_t nextHopLength = 0;
        uint32_t words = 0, prefixBits = 0, values = 0;
        in.Skip(2);
        in.U16(nextHopLength);
        // The label and the distinguisher behind it are checked together. The distinguisher is
        // skipped, as no entry field takes it.
        if (in.Failed() || !in.Has(OV_BGP_LABEL_FIELD_LEN + OV_BGP_RD_LEN)) break;
        const uint32_t label = LabelValue(in.Here());
        in.Skip(OV_BGP_LABEL_FIELD_LEN + OV_BGP_RD_LEN);
        NextHop hop;
        if (!in.Has(nextHopLength) || !ReadNextHop(in.Here(), nextHopLength, false, hop)) break;
        in.Skip(nextHopLength);
        if (!in.U32(words) || words > in.Left() / 4) break;
        const uint8_t* listWords = in.Here();
        in.Skip(std::size_t{words} * 4);
        // This length is little-endian, while the counts on either side of it are not. The limit
        // also keeps the rounding below from overflowing.
        if (!in.U32Le(prefixBits) || prefixBits > (v6 ? 128u : 32u)) break;
        const std::size_t prefixLength = (prefixBits + 7) / 8;
        if (!in.Has(prefixLength)) break;
        const uint8_t* prefix = in.Here();
        in.Skip(prefixLength);
        if (!in.U32(values) || values > in.Left() / 16) break;
        // The list is stepped over in full whatever is kept of it, so that the final word is
        // found.
        const uint8_t* valueBytes = in.Here();
        in.Skip(std::size_t{values} * 16);
        uint8_t finalWord[4] = {};
        in.Skip(1);
        if (!in.Bytes(finalWord, sizeof finalWord)) break;
        // Traced for each record concerned, with its full count: a record with 12 values reports
        // 12 and keeps 10.
        if (values > OV_BGP_LABEL_VALUE_SLOTS) {
            TraceLine(kTraceDropped, "BGP learned information: " + std::to_string(values) +
                                         " values of an L3VPN label record, the first 10 kept\n");
        }
        const uint32_t kept = values < OV_BGP_LABEL_VALUE_SLOTS ? values : OV_BGP_LABEL_VALUE_SLOTS;
        // A record with an empty list is read and stepped over but leaves no entry.
        for (uint32_t v = 0; v < words; ++v) {
            const uint32_t word = Load32(listWords + 4 * v);
            // Fills what both families' entries share; the prefix is set apart, as a number for
            // IPv4 and as a wide value for IPv6.
            auto fill = [&](auto& e, auto& w) {
                e.list_word = e.list_word_again = word;
                e.prefix_length = prefixBits;
                e.component_id = header.FirstId();
                e.label = label;
                e.next_hop_kind = hop.kind;
                e.next_hop_v4 = hop.v4;
                e.value_count = kept;
                // The final word stays in the record's byte order.
                std::memcpy(&e.final_word, finalWord, sizeof finalWord);
                w.next_hop = hop.v6;
                for (uint32_t s = 0; s < kept; ++s) w.values[s] = U128(valueBytes + 16 * s);
            };
            if (!v6) {
                batch4.Add([&](ov_bgp_label_l3vpn4& e, ov_bgp_label_l3vpn4_wide& w) {
                    fill(e, w);
                    e.prefix = PrefixWord(prefix, prefixLength);
                });
            } else {
                batch6.Add([&](ov_bgp_label_l3vpn6& e, ov_bgp_label_l3vpn6_wide& w) {
                    fill(e, w);
                    w.prefix = LeftAligned(prefix, prefixLength);
                });
            }
        }
    }
    if (v6) {
        batch6.Send(header.count == 0 ? 1 : 0);
    } else {
        batch4.Send(header.count == 0 ? 1 : 0);
    }
}

// The records have a fixed size and may mix families; the flags decide which kind, if any, each
// family's entries are sent as.
void EBGPLearnedInfo::HandleCPFTrafficLabelResponseLinkState(Routes& in, const BGPLearnedInfoHeader& header, int)
{
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    const int kind4 = LinkStateKindOf(kLinkStateV4, header.flags);
    const int kind6 = LinkStateKindOf(kLinkStateV6, header.flags);
    LabelBatch<ov_bgp_label_ls4, NoElement> batch4(PortNumber(), path, header.clientNumber, kind4);
    LabelBatch<ov_bgp_label_ls6, ov_bgp_u128_pair> batch6(PortNumber(), path, header.clientNumber, kind6);
    for (uint32_t n = 0; n < header.count && in.Has(OV_BGP_LS_LABEL_RECORD_LEN); ++n) {
        const uint8_t* at = in.Here();
        in.Skip(OV_BGP_LS_LABEL_RECORD_LEN);
        // A record of another type or protocol can be passed over without ending the walk, because
        // its size is the same.
        if (at[0] != OV_BGP_LS_LABEL_NLRI_TYPE || at[1] != OV_BGP_LS_LABEL_PROTOCOL) continue;
        const uint32_t family = EmProto_Wire::Load32Le(at + OV_BGP_LS_LABEL_OFF_FAMILY);
        // Entries of a family the flags name no kind for go nowhere.
        if (family == 0 && kind4 != 0) {
            batch4.Add([&](ov_bgp_label_ls4& e, NoElement&) {
                // `first` and `second` are turned into host numbers, while word_a and word_b are
                // copied in the record's byte order.
                e.first = Load32(at + OV_BGP_LS_LABEL_OFF_V4_FIRST);
                std::memcpy(&e.word_b, at + OV_BGP_LS_LABEL_OFF_WORD_B, 4);
                e.one = 1;
                std::memcpy(&e.word_a, at + OV_BGP_LS_LABEL_OFF_WORD_A, 4);
                e.second = Load32(at + OV_BGP_LS_LABEL_OFF_V4_SECOND);
            });
        } else if (family == 1 && kind6 != 0) {
            batch6.Add([&](ov_bgp_label_ls6& e, ov_bgp_u128_pair& w) {
                std::memcpy(&e.word_b, at + OV_BGP_LS_LABEL_OFF_WORD_B, 4);
                e.one = 1;
                std::memcpy(&e.word_a, at + OV_BGP_LS_LABEL_OFF_WORD_A, 4);
                e.one_too = 1;
                w.first = U128(at + OV_BGP_LS_LABEL_OFF_V6_FIRST);
                w.second = U128(at + OV_BGP_LS_LABEL_OFF_V6_SECOND);
            });
        }
    }
    // One final hand-over: the IPv4 entries when the flags name an IPv4
    // kind, else the IPv6 ones.
    const int last = header.count == 0 ? 1 : 0;
    // When the flags name no kind, nothing is sent, not even for an empty answer.
    if (kind4 != 0) {
        batch4.Send(last);
    } else if (kind6 != 0) {
        batch6.Send(last);
    }
}

// Builds one entry per usable record, numbered within a run of records that share a distinguisher.
// Neighbouring records with the same key give a single entry. The run state lasts across records,
// so the result depends on their order.
void EBGPLearnedInfo::HandleCPFLabelResponseMVPNTrafficForIngressRep(Routes& in, const BGPLearnedInfoHeader& header,
                                                                     int family)
{
    const bool answerV6 = family != kFamilyIPv4;
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    LabelBatch<ov_bgp_label_ir, ov_bgp_label_ir_wide> batch(PortNumber(), path, header.clientNumber,
                                                            answerV6 ? 119 : 118);
    uint8_t previousRd[OV_BGP_RD_LEN] = {};
    uint32_t run = 0;
    Address previousKey;
    for (uint32_t n = 0; n < header.count; ++n) {
        uint8_t type = 0, flags = 0;
        // The type is peeked first because the size depends on it, and for type 1 also on the
        // flags and the tunnel type.
        if (!in.PeekU8(in.Position() + OV_BGP_MVPN_OFF_ROUTE_TYPE, type)) break;
        // A route type whose size is not known ends the answer.
        if (type != 1 && type != 4) break;
        std::size_t size = OV_BGP_MVPN_T4_LEN;
        uint8_t tunnel = 0;
        if (type == 1) {
            if (!in.PeekU8(in.Position() + OV_BGP_MVPN_OFF_FLAGS, flags)) break;
            size = OV_BGP_MVPN_T1_LEN;
            if ((flags & OV_BGP_MVPN_FLAG_TUNNEL) != 0) {
                if (!in.PeekU8(in.Position() + OV_BGP_MVPN_OFF_TUNNEL_TYPE, tunnel)) break;
                // A type 1 record has three sizes: without a tunnel, with an ingress-replication
                // tunnel, and with another tunnel.
                size = tunnel == OV_BGP_MVPN_TUNNEL_INGRESS_REPLICATION ? OV_BGP_MVPN_T1_IR_LEN
                                                                         : OV_BGP_MVPN_T1_TUNNEL_LEN;
            }
        }
        if (!in.Has(size)) break;
        const uint8_t* at = in.Here();
        in.Skip(size);
        // The reader has already moved past the record. Skipping it here, before the run is
        // touched, keeps it from using up an index or breaking a run.
        if (type == 1 && tunnel != OV_BGP_MVPN_TUNNEL_INGRESS_REPLICATION) continue;
        const uint8_t* rd = at + (type == 1 ? OV_BGP_MVPN_OFF_RD : OV_BGP_MVPN_T4_OFF_RD);
        uint32_t runIndex = 0;
        if (std::memcmp(rd, previousRd, OV_BGP_RD_LEN) == 0) {
            // The first record of a distinguisher has index 0 and sets `run` to 1, so the next
            // ones get 1, 2 and so on.
            runIndex = run++;
        } else {
            run = 1;
            // Forgetting the key lets the same endpoint appear again under a new distinguisher.
            previousKey = Address();
        }
        std::memcpy(previousRd, rd, OV_BGP_RD_LEN);
        // The key is the endpoint for type 1, in the family its own byte names. For type 4 it is
        // an IPv4 address, whatever the family of the answer.
        const Address key = type == 1 ? AddressAt(at + OV_BGP_MVPN_OFF_ENDPOINT,
                                                  at[OV_BGP_MVPN_OFF_ENDPOINT_FAMILY] != OV_BGP_MVPN_ENDPOINT_IPV4)
                                      : AddressAt(at + OV_BGP_MVPN_T4_OFF_KEY, false);
        // Only neighbours are compared, so keys A, B, A give three entries. The index was already
        // taken: A, A, B gives entries 0 and 2.
        if (key == previousKey) continue;
        previousKey = key;
        batch.Add([&](ov_bgp_label_ir& e, ov_bgp_label_ir_wide& w) {
            RdWords(rd, false, e.rd_administrator, e.rd_assigned);
            e.run_index = runIndex;
            if (type == 1) {
                // Type 1's label is converted to a host number, while type 4's is copied in the
                // record's byte order.
                e.label = Load32(at + OV_BGP_MVPN_OFF_LABEL);
            } else {
                std::memcpy(&e.label, at + OV_BGP_MVPN_T4_OFF_LABEL, 4);
            }
            e.key_kind = key.v6 ? 1 : 0;
            if (key.v6) {
                w.key = U128(key.bytes);
            } else {
                e.key_v4 = Load32(key.bytes);
            }
            // Only type 4 carries the two further addresses. They follow the family of the answer,
            // which can differ from that of the key.
            if (type == 4) {
                e.record_type = 1;
                e.address_kind = answerV6 ? 1 : 0;
                if (answerV6) {
                    w.first = U128(at + OV_BGP_MVPN_T4_OFF_FIRST);
                    w.second = U128(at + OV_BGP_MVPN_T4_OFF_SECOND);
                } else {
                    e.first_v4 = Load32(at + OV_BGP_MVPN_T4_OFF_FIRST);
                    e.second_v4 = Load32(at + OV_BGP_MVPN_T4_OFF_SECOND);
                }
            }
        });
    }
    batch.Send(header.count == 0 ? 1 : 0);
}

// Builds entries of one of two forms, each with a block of raw bytes beside it. The kind decides
// the form, the record size and the batch for the whole answer.
void EBGPLearnedInfo::HandleCPFLabelResponseMVPNTrafficForIpmsiSpmsiBier(Routes& in, const BGPLearnedInfoHeader& header,
                                                                         int kind)
{
    // Kinds 124 and 125 use the second form, which adds two addresses; 122 and 123 use the first.
    const bool second = kind == 124 || kind == 125;
    const bool answerV6 = header.afi == 2;
    const std::vector<uint32_t> path = {kNeighborRangeList, header.FirstId()};
    // The last argument is true only for the batch that this kind fills, the one whose Block() is
    // used below.
    LabelBatch<ov_bgp_label_bier1, NoElement> first(PortNumber(), path, header.clientNumber, kind, !second);
    LabelBatch<ov_bgp_label_bier2, ov_bgp_u128_pair> other(PortNumber(), path, header.clientNumber, kind,
                                                                      second);
    const std::size_t size = second ? OV_BGP_BIER2_LEN : OV_BGP_BIER1_LEN;
    for (uint32_t n = 0; n < header.count && in.Has(size); ++n) {
        const uint8_t* at = in.Here();
        in.Skip(size);
        const uint32_t value = EmProto_Wire::Load16Le(at + OV_BGP_BIER_OFF_VALUE);
        if (!second) {
            first.Add([&](ov_bgp_label_bier1& e, NoElement&) {
                // A type 1 administrator is kept here in the record's byte order, where the
                // ingress-replication entries hold it as a host number.
                RdWords(at + OV_BGP_BIER_OFF_RD, true, e.rd_administrator, e.rd_assigned);
                e.value = value;
                // The copy belongs inside the fill step, so that the block goes with the entry
                // being added.
                std::memcpy(first.Block(), at + OV_BGP_BIER1_OFF_BLOCK, OV_BGP_BIER_BLOCK_LEN);
            });
            continue;
        }
        other.Add([&](ov_bgp_label_bier2& e, ov_bgp_u128_pair& w) {
            RdWords(at + OV_BGP_BIER_OFF_RD, true, e.rd_administrator, e.rd_assigned);
            e.value = value;
            e.address_kind = answerV6 ? 1 : 0;
            if (answerV6) {
                w.first = U128(at + OV_BGP_BIER2_OFF_FIRST);
                w.second = U128(at + OV_BGP_BIER2_OFF_SECOND);
            } else {
                // The IPv4 addresses keep the record's byte order too, while the IPv6 ones are
                // loaded as two 64-bit numbers.
                std::memcpy(&e.first_v4, at + OV_BGP_BIER2_OFF_FIRST, 4);
                std::memcpy(&e.second_v4, at + OV_BGP_BIER2_OFF_SECOND, 4);
            }
            std::memcpy(other.Block(), at + OV_BGP_BIER2_OFF_BLOCK, OV_BGP_BIER_BLOCK_LEN);
        });
    }
    const int last = header.count == 0 ? 1 : 0;
    // Only the batch of the kind's own form is sent; the other one has no entries.
    if (second) {
        other.Send(last);
    } else {
        first.Send(last);
    }
}
