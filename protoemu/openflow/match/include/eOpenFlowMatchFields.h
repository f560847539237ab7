// The match fields of an OpenFlow 1.3.1 match as this system numbers them:
// the forty basic OXM fields (class 0x8000, OpenFlow 1.3.1 section 7.2.3.7)
// grouped by value type, with the experimenter field at 15. One row per
// field gives its OXM field number (by which reply decoders choose the
// index), the type its value is archived in, whether it carries a mask
// (stored under index + 41), the text kind its formatter shows, and a
// sample value with the text the formatter gives for it. The typed
// setters, the getters' defaults and the formatters of
// EOpenFlowMatchCriteria131 walk these rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace OpenFlow {

enum EOpenFlowMatchField : uint8_t {
    kVlanPcp = 0,
    kIpDscp = 1,
    kIpEcn = 2,
    kIpProto = 3,
    kIcmpv4Type = 4,
    kIcmpv4Code = 5,
    kIcmpv6Type = 6,
    kIcmpv6Code = 7,
    kMplsTc = 8,
    kMplsBos = 9,
    kInPort = 10,
    kInPhyPort = 11,
    kIpv6Flabel = 12,
    kMplsLabel = 13,
    kPbbIsid = 14,
    kExperimenter = 15,
    kIpv4Src = 16,
    kIpv4Dst = 17,
    kArpSpa = 18,
    kArpTpa = 19,
    kIpv6Src = 20,
    kIpv6Dst = 21,
    kIpv6NdTarget = 22,
    kEthSrc = 23,
    kEthDst = 24,
    kArpSha = 25,
    kArpTha = 26,
    kIpv6NdSll = 27,
    kIpv6NdTll = 28,
    kVlanVid = 29,
    kEthType = 30,
    kTcpSrc = 31,
    kTcpDst = 32,
    kUdpSrc = 33,
    kUdpDst = 34,
    kSctpSrc = 35,
    kSctpDst = 36,
    kArpOp = 37,
    kIpv6Exthdr = 38,
    kMetadata = 39,
    kTunnelId = 40,
};

inline constexpr unsigned kMatchFieldCount = 41;
// The key of a field's mask in the value map.
inline constexpr unsigned kMatchMaskKeyOffset = kMatchFieldCount;
// The experimenter field is no basic OXM field (class 0xFFFF).
inline constexpr uint8_t kNoOxmField = 0xFF;

enum class MatchValueType : uint8_t { kU8, kU16, kU32, kU64, kIPAddress, kMACAddress, kExperimenter };

// How a formatter shows a field that is not wildcarded.
enum class MatchTextKind : uint8_t {
    kDecimal,  // unsigned decimal, an 8-bit value as a number
    kTypeHex,  // "0x" and uppercase hex digits without leading zeros
    kVlanId,   // the low 12 bits in decimal (OFPVID_PRESENT left out)
    kAddress,  // dotted IPv4, or eight uncompressed uppercase IPv6 groups
    kMac,      // six lowercase hex bytes joined by ":"
};

struct MatchFieldRow {
    EOpenFlowMatchField field;
    const char* name;  // OXM_OF_<name> in OpenFlow 1.3.1
    uint8_t oxm;       // the OXM field number, class 0x8000
    MatchValueType type;
    bool maskable;  // OXM_OF_<name>_W exists and the match keeps its mask
    MatchTextKind text;
    bool ipv6;  // an IPv6 address: an absent value reads as all ones of IPv6
    const char* sample;      // a value, as its type reads from text
    const char* sampleText;  // what the formatter shows for it
};

// Rows in index order: kMatchFieldRows[i].field == i.
inline constexpr MatchFieldRow kMatchFieldRows[kMatchFieldCount] = {
    {kVlanPcp, "VLAN_PCP", 7, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "5", "5"},
    {kIpDscp, "IP_DSCP", 8, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "46", "46"},
    {kIpEcn, "IP_ECN", 9, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "3", "3"},
    {kIpProto, "IP_PROTO", 10, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "65", "65"},
    {kIcmpv4Type, "ICMPV4_TYPE", 19, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "8", "8"},
    {kIcmpv4Code, "ICMPV4_CODE", 20, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "3", "3"},
    {kIcmpv6Type, "ICMPV6_TYPE", 29, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "135", "135"},
    {kIcmpv6Code, "ICMPV6_CODE", 30, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "1", "1"},
    {kMplsTc, "MPLS_TC", 35, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "7", "7"},
    {kMplsBos, "MPLS_BOS", 36, MatchValueType::kU8, false, MatchTextKind::kDecimal, false, "1", "1"},
    {kInPort, "IN_PORT", 0, MatchValueType::kU32, false, MatchTextKind::kDecimal, false, "5", "5"},
    {kInPhyPort, "IN_PHY_PORT", 1, MatchValueType::kU32, false, MatchTextKind::kDecimal, false, "17", "17"},
    {kIpv6Flabel, "IPV6_FLABEL", 28, MatchValueType::kU32, true, MatchTextKind::kDecimal, false, "74565", "74565"},
    {kMplsLabel, "MPLS_LABEL", 34, MatchValueType::kU32, false, MatchTextKind::kDecimal, false, "1048575", "1048575"},
    {kPbbIsid, "PBB_ISID", 37, MatchValueType::kU32, true, MatchTextKind::kDecimal, false, "16777215", "16777215"},
    {kExperimenter, "EXPERIMENTER", kNoOxmField, MatchValueType::kExperimenter, false, MatchTextKind::kDecimal,
     false, "8992", "8992"},
    {kIpv4Src, "IPV4_SRC", 11, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, false, "10.1.1.1",
     "10.1.1.1"},
    {kIpv4Dst, "IPV4_DST", 12, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, false, "192.0.2.9",
     "192.0.2.9"},
    {kArpSpa, "ARP_SPA", 22, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, false, "10.0.0.1", "10.0.0.1"},
    {kArpTpa, "ARP_TPA", 23, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, false, "10.0.0.2", "10.0.0.2"},
    {kIpv6Src, "IPV6_SRC", 26, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, true, "2001:db8::1",
     "2001:DB8:0:0:0:0:0:1"},
    {kIpv6Dst, "IPV6_DST", 27, MatchValueType::kIPAddress, true, MatchTextKind::kAddress, true, "fe80::2",
     "FE80:0:0:0:0:0:0:2"},
    {kIpv6NdTarget, "IPV6_ND_TARGET", 31, MatchValueType::kIPAddress, false, MatchTextKind::kAddress, true,
     "2001:db8::99", "2001:DB8:0:0:0:0:0:99"},
    {kEthSrc, "ETH_SRC", 4, MatchValueType::kMACAddress, true, MatchTextKind::kMac, false, "00:1A:2B:3C:4D:5E",
     "00:1a:2b:3c:4d:5e"},
    {kEthDst, "ETH_DST", 3, MatchValueType::kMACAddress, true, MatchTextKind::kMac, false, "02:00:00:00:00:01",
     "02:00:00:00:00:01"},
    {kArpSha, "ARP_SHA", 24, MatchValueType::kMACAddress, true, MatchTextKind::kMac, false, "02:00:00:00:00:02",
     "02:00:00:00:00:02"},
    {kArpTha, "ARP_THA", 25, MatchValueType::kMACAddress, true, MatchTextKind::kMac, false, "02:00:00:00:00:03",
     "02:00:00:00:00:03"},
    {kIpv6NdSll, "IPV6_ND_SLL", 32, MatchValueType::kMACAddress, false, MatchTextKind::kMac, false,
     "02:00:00:00:00:04", "02:00:00:00:00:04"},
    {kIpv6NdTll, "IPV6_ND_TLL", 33, MatchValueType::kMACAddress, false, MatchTextKind::kMac, false,
     "02:00:00:00:00:05", "02:00:00:00:00:05"},
    {kVlanVid, "VLAN_VID", 6, MatchValueType::kU16, true, MatchTextKind::kVlanId, false, "4196", "100"},
    {kEthType, "ETH_TYPE", 5, MatchValueType::kU16, false, MatchTextKind::kTypeHex, false, "34525", "0x86DD"},
    {kTcpSrc, "TCP_SRC", 13, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "179", "179"},
    {kTcpDst, "TCP_DST", 14, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "6653", "6653"},
    {kUdpSrc, "UDP_SRC", 15, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "53", "53"},
    {kUdpDst, "UDP_DST", 16, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "4789", "4789"},
    {kSctpSrc, "SCTP_SRC", 17, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "2905", "2905"},
    {kSctpDst, "SCTP_DST", 18, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "3868", "3868"},
    {kArpOp, "ARP_OP", 21, MatchValueType::kU16, false, MatchTextKind::kDecimal, false, "2", "2"},
    {kIpv6Exthdr, "IPV6_EXTHDR", 39, MatchValueType::kU16, true, MatchTextKind::kDecimal, false, "511", "511"},
    {kMetadata, "METADATA", 2, MatchValueType::kU64, true, MatchTextKind::kDecimal, false, "18446744073709551615",
     "18446744073709551615"},
    {kTunnelId, "TUNNEL_ID", 38, MatchValueType::kU64, true, MatchTextKind::kDecimal, false, "4294967296",
     "4294967296"},
};

constexpr bool MatchFieldRowsAreInIndexOrder()
{
    for (unsigned i = 0; i < kMatchFieldCount; ++i) {
        if (kMatchFieldRows[i].field != i) return false;
    }
    return true;
}
static_assert(MatchFieldRowsAreInIndexOrder(), "a field's row is at its index");

constexpr const MatchFieldRow& MatchFieldRowOf(EOpenFlowMatchField field) { return kMatchFieldRows[field]; }

// The row of the basic OXM field with that number; null for none.
const MatchFieldRow* FindMatchFieldByOxm(uint8_t oxmField);

}  // namespace OpenFlow
