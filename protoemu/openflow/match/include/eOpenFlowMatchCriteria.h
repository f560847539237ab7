// OpenFlow::EOpenFlowMatchCriteria: one OpenFlow 1.0 flow match, the twelve
// fields of ofp_match and its wildcard word (OpenFlow 1.0 section 5.2.3,
// the OFPFW_* flags). Learned-information records fill one from each 1.0
// match the daemon reports and turn it into the 1.3.1 form at once; the
// flow-statistics and switch-flow requests carry one beside a 1.3.1 match.
//
// A plain value: numbers in host order, addresses as the address classes
// hold them. Only the two clamps below check anything; setters of values
// never touch the wildcard word.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace OpenFlow {

class EOpenFlowMatchCriteria {
public:
    // The OFPFW word: a set bit leaves its field out of the comparison.
    // Bits 8-13 and 14-19 hold how many low-order bits of nw_src and nw_dst
    // are ignored (32 or more: the whole address).
    enum Wildcard : uint32_t {
        kWildcardInPort = 1u << 0,
        kWildcardDlVlan = 1u << 1,
        kWildcardDlSrc = 1u << 2,
        kWildcardDlDst = 1u << 3,
        kWildcardDlType = 1u << 4,
        kWildcardNwProto = 1u << 5,
        kWildcardTpSrc = 1u << 6,
        kWildcardTpDst = 1u << 7,
        kWildcardNwSrcMask = 0x3Fu << 8,
        kWildcardNwDstMask = 0x3Fu << 14,
        kWildcardDlVlanPcp = 1u << 20,
        kWildcardNwTos = 1u << 21,
        kWildcardAll = (1u << 22) - 1,
    };
    static constexpr unsigned kNwSrcShift = 8;
    static constexpr unsigned kNwDstShift = 14;
    // A wildcarded-bit count of this or more ignores the whole address.
    static constexpr uint32_t kWholeAddress = 32;
    static constexpr uint32_t kMaxNwTos = 63;
    static constexpr uint32_t kMaxDlVlanPcp = 255;

    EOpenFlowMatchCriteria() = default;
    EOpenFlowMatchCriteria(const EOpenFlowMatchCriteria& other) = default;
    EOpenFlowMatchCriteria& operator=(const EOpenFlowMatchCriteria& other) = default;
    virtual ~EOpenFlowMatchCriteria() = default;
    void CopyFrom(const EOpenFlowMatchCriteria& other) { *this = other; }

    bool operator==(const EOpenFlowMatchCriteria& other) const;
    bool operator!=(const EOpenFlowMatchCriteria& other) const { return !(*this == other); }

    // Every number 0 (the wildcard word too: every field compared, against
    // zero), both IP addresses 0.0.0.0, both MAC addresses zero: a new
    // match.
    void Reset() { Fields().Reset(*this); }

    bool IsWildcarded(uint32_t mask) const { return (wildcards & mask) != 0; }
    void SetWildcard(uint32_t mask, bool on) { wildcards = on ? (wildcards | mask) : (wildcards & ~mask); }
    void SetWildcards(uint32_t word) { wildcards = word; }
    uint32_t GetWildcards() const { return wildcards; }

    void SetInPort(uint16_t v) { in_port = v; }
    void SetDlVlan(uint16_t v) { dl_vlan = v; }
    void SetDlType(uint16_t v) { dl_type = v; }
    void SetTpSrc(uint16_t v) { tp_src = v; }
    void SetTpDst(uint16_t v) { tp_dst = v; }
    void SetNwProto(uint8_t v) { nw_proto = v; }
    void SetNwTos(uint8_t v) { nw_tos = v > kMaxNwTos ? kMaxNwTos : v; }
    void SetDlVlanPcp(uint32_t v) { dl_vlan_pcp = v > kMaxDlVlanPcp ? kMaxDlVlanPcp : v; }
    // Family and address bytes, whatever the family.
    void SetNwSrc(const EmProto_EIPAddress& address) { nw_src = address; }
    void SetNwDst(const EmProto_EIPAddress& address) { nw_dst = address; }
    void SetDlSrc(const EmProto_EMACAddress& address) { dl_src = address; }
    void SetDlDst(const EmProto_EMACAddress& address) { dl_dst = address; }

    uint16_t GetInPort() const { return in_port; }
    uint16_t GetDlVlan() const { return dl_vlan; }
    uint16_t GetDlType() const { return dl_type; }
    uint16_t GetTpSrc() const { return tp_src; }
    uint16_t GetTpDst() const { return tp_dst; }
    uint8_t GetNwProto() const { return nw_proto; }
    uint8_t GetNwTos() const { return nw_tos; }
    uint32_t GetDlVlanPcp() const { return dl_vlan_pcp; }
    const EmProto_EIPAddress& GetNwSrc() const { return nw_src; }
    const EmProto_EIPAddress& GetNwDst() const { return nw_dst; }
    const EmProto_EMACAddress& GetDlSrc() const { return dl_src; }
    const EmProto_EMACAddress& GetDlDst() const { return dl_dst; }

    // The wildcarded low-order bit count of nw_src (bits 8-13) or nw_dst
    // (14-19), and the prefix length it leaves: 32 - count below 32, else 0.
    uint32_t GetNwSrcWildcardCount() const { return (wildcards & kWildcardNwSrcMask) >> kNwSrcShift; }
    uint32_t GetNwDstWildcardCount() const { return (wildcards & kWildcardNwDstMask) >> kNwDstShift; }
    static uint32_t PrefixLengthOfCount(uint32_t count) { return count < kWholeAddress ? kWholeAddress - count : 0; }

    // Thirteen items without a version word: wildcards, dl_vlan_pcp,
    // nw_tos, nw_proto, nw_src, nw_dst, dl_src, dl_dst, in_port, dl_vlan,
    // dl_type, tp_src, tp_dst. The reader stores what it reads, unclamped.
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOpenFlowMatchCriteria>& Fields();

    // A netmask in host order: 0 for 0, the n top bits set for 1 to 32;
    // every length above 32 is taken as 32.
    static uint32_t PrefixLengthToMask(unsigned prefixLength);
    // 32 minus the trailing zero bits (0 for 0): a contiguous mask's length.
    static unsigned MaskToPrefixLength(uint32_t mask);

    // Text forms: a wildcarded field reads "*"; the setters wildcard a field
    // for an empty, blank or "*" text and otherwise clear its bit and store
    // the value read from the text.
    std::string GetInPortText() const;
    std::string GetDlVlanText() const;
    std::string GetDlSrcText() const;
    std::string GetDlDstText() const;
    std::string GetDlTypeText() const;
    std::string GetNwProtoText() const;
    std::string GetTpSrcText() const;
    std::string GetTpDstText() const;
    std::string GetNwSrcText() const;
    std::string GetNwDstText() const;
    std::string GetDlVlanPcpText() const;
    std::string GetNwTosText() const;
    void SetInPortText(const std::string& text);
    void SetDlVlanText(const std::string& text);
    void SetDlSrcText(const std::string& text);
    void SetDlDstText(const std::string& text);
    void SetDlTypeText(const std::string& text);
    void SetNwProtoText(const std::string& text);
    void SetTpSrcText(const std::string& text);
    void SetTpDstText(const std::string& text);
    // An address, optionally "/" and a prefix length; the prefix length
    // goes into bits 8-13 (14-19) as 32 minus it. A text with "*" inside
    // changes nothing but a count above 32, which becomes 32.
    void SetNwSrcText(const std::string& text);
    void SetNwDstText(const std::string& text);
    void SetDlVlanPcpText(const std::string& text);
    void SetNwTosText(const std::string& text);

private:
    std::string AddressText(const EmProto_EIPAddress& address, uint32_t count) const;
    void SetAddressText(EmProto_EIPAddress& address, unsigned shift, const std::string& text);

    static EmProto_EIPAddress ZeroIPv4();

    // The ofp_match field names.
    EmProto_EIPAddress nw_src = ZeroIPv4();
    EmProto_EIPAddress nw_dst = ZeroIPv4();
    EmProto_EMACAddress dl_src;
    EmProto_EMACAddress dl_dst;
    uint32_t wildcards = 0;
    uint32_t dl_vlan_pcp = 0;  // at most 255 through its setter
    uint16_t in_port = 0;
    uint16_t dl_vlan = 0;
    uint16_t dl_type = 0;
    uint16_t tp_src = 0;
    uint16_t tp_dst = 0;
    uint8_t nw_tos = 0;  // the 6-bit DSCP; at most 63 through its setter
    uint8_t nw_proto = 0;
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOpenFlowMatchCriteria& criteria);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOpenFlowMatchCriteria& criteria);

// True when the text, without white space, is empty or exactly "*".
bool IsWildcardText(const std::string& text);
// Reads "address" or "address/length" (white space anywhere is dropped)
// into the address and the prefix length: "*" alone gives length 0 and
// leaves the address; another text holding "*" is refused (false, nothing
// changed); otherwise the address is reset to IPv4 0.0.0.0 and set from
// its text, and the length (0 without a "/") is held at most 32.
bool ParseAddressPrefixText(const std::string& text, EmProto_EIPAddress& address, unsigned& prefixLength);

}  // namespace OpenFlow
