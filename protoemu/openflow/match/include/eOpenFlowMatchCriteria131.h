// OpenFlow::EOpenFlowMatchCriteria131: one OpenFlow 1.3.1 flow match: any
// subset of the forty basic OXM fields with their masks, one experimenter
// field, and the flow cookie with its mask. Learned-information records
// fill one from the OXM list of a daemon reply or from a 1.0 match
// (ConvertFromOpenFlow10); the flow requests carry its archive form to the
// client and to the daemon.
//
// A field's value lives in fieldValues under its index (eOpenFlowMatchFields.h),
// its mask under index + 41, each as the bytes a storing archive writes for
// the typed value. Storing a value clears the field's wildcard bit;
// wildcarding a field removes its value and its mask; a mask is stored
// without touching the bits. Field 15 has no entries: the experimenter
// members carry it.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <string>
#include <type_traits>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowMatchFields.h"

class EmProto_EArchive;

namespace OpenFlow {

class EOpenFlowMatchCriteria;

class EOpenFlowMatchCriteria131 {
public:
    using FieldValues = std::map<uint8_t, EmProto_EBlob>;
    static constexpr uint32_t kMaxExperimenterLength = 251;
    static constexpr uint32_t kMaxExperimenterField = 127;
    static constexpr const char* kReadFunction = "OpenFlow::EOpenFlowMatchCriteria131::SerializeIn";

    EOpenFlowMatchCriteria131() = default;
    EOpenFlowMatchCriteria131(const EOpenFlowMatchCriteria131& other) = default;
    EOpenFlowMatchCriteria131& operator=(const EOpenFlowMatchCriteria131& other) = default;
    virtual ~EOpenFlowMatchCriteria131() = default;
    void CopyFrom(const EOpenFlowMatchCriteria131& other) { *this = other; }

    bool operator==(const EOpenFlowMatchCriteria131& other) const;
    bool operator!=(const EOpenFlowMatchCriteria131& other) const { return !(*this == other); }

    // Every field wildcarded, no values, experimenter members and cookies
    // 0, no payload: a new match.
    void Reset() { Fields().Reset(*this); }
    // An index above 40 is ignored.
    void SetWildcard(int index, bool on);
    void SetAllWildcards(bool on);
    bool IsWildcarded(unsigned index) const { return index < kMatchFieldCount && fieldWildcards.test(index); }
    // Stores a copy under the key (replacing one); a key of 40 or less
    // clears its field's bit.
    void SetFieldBlob(uint8_t key, const EmProto_EBlob& blob);

    // The typed setters: the value archived in its field's type (a mask in
    // the type of its field) and stored under the field's key or its mask
    // key. Each is checked against the field's row when it is compiled.
    void SetVlanPcp(uint8_t v) { SetValue<kVlanPcp>(v); }
    void SetIpDscp(uint8_t v) { SetValue<kIpDscp>(v); }
    void SetIpEcn(uint8_t v) { SetValue<kIpEcn>(v); }
    void SetIpProto(uint8_t v) { SetValue<kIpProto>(v); }
    void SetIcmpv4Type(uint8_t v) { SetValue<kIcmpv4Type>(v); }
    void SetIcmpv4Code(uint8_t v) { SetValue<kIcmpv4Code>(v); }
    void SetIcmpv6Type(uint8_t v) { SetValue<kIcmpv6Type>(v); }
    void SetIcmpv6Code(uint8_t v) { SetValue<kIcmpv6Code>(v); }
    void SetMplsTc(uint8_t v) { SetValue<kMplsTc>(v); }
    void SetMplsBos(uint8_t v) { SetValue<kMplsBos>(v); }
    void SetInPort(uint32_t v) { SetValue<kInPort>(v); }
    void SetInPhyPort(uint32_t v) { SetValue<kInPhyPort>(v); }
    void SetIpv6Flabel(uint32_t v) { SetValue<kIpv6Flabel>(v); }
    void SetIpv6FlabelMask(uint32_t v) { SetMask<kIpv6Flabel>(v); }
    void SetMplsLabel(uint32_t v) { SetValue<kMplsLabel>(v); }
    void SetPbbIsid(uint32_t v) { SetValue<kPbbIsid>(v); }
    void SetPbbIsidMask(uint32_t v) { SetMask<kPbbIsid>(v); }
    void SetIpv4Src(const EmProto_EIPAddress& v) { SetValue<kIpv4Src>(v); }
    void SetIpv4SrcMask(const EmProto_EIPAddress& v) { SetMask<kIpv4Src>(v); }
    void SetIpv4Dst(const EmProto_EIPAddress& v) { SetValue<kIpv4Dst>(v); }
    void SetIpv4DstMask(const EmProto_EIPAddress& v) { SetMask<kIpv4Dst>(v); }
    void SetArpSpa(const EmProto_EIPAddress& v) { SetValue<kArpSpa>(v); }
    void SetArpSpaMask(const EmProto_EIPAddress& v) { SetMask<kArpSpa>(v); }
    void SetArpTpa(const EmProto_EIPAddress& v) { SetValue<kArpTpa>(v); }
    void SetArpTpaMask(const EmProto_EIPAddress& v) { SetMask<kArpTpa>(v); }
    void SetIpv6Src(const EmProto_EIPAddress& v) { SetValue<kIpv6Src>(v); }
    void SetIpv6SrcMask(const EmProto_EIPAddress& v) { SetMask<kIpv6Src>(v); }
    void SetIpv6Dst(const EmProto_EIPAddress& v) { SetValue<kIpv6Dst>(v); }
    void SetIpv6DstMask(const EmProto_EIPAddress& v) { SetMask<kIpv6Dst>(v); }
    void SetIpv6NdTarget(const EmProto_EIPAddress& v) { SetValue<kIpv6NdTarget>(v); }
    void SetEthSrc(const EmProto_EMACAddress& v) { SetValue<kEthSrc>(v); }
    void SetEthSrcMask(const EmProto_EMACAddress& v) { SetMask<kEthSrc>(v); }
    void SetEthDst(const EmProto_EMACAddress& v) { SetValue<kEthDst>(v); }
    void SetEthDstMask(const EmProto_EMACAddress& v) { SetMask<kEthDst>(v); }
    void SetArpSha(const EmProto_EMACAddress& v) { SetValue<kArpSha>(v); }
    void SetArpShaMask(const EmProto_EMACAddress& v) { SetMask<kArpSha>(v); }
    void SetArpTha(const EmProto_EMACAddress& v) { SetValue<kArpTha>(v); }
    void SetArpThaMask(const EmProto_EMACAddress& v) { SetMask<kArpTha>(v); }
    void SetIpv6NdSll(const EmProto_EMACAddress& v) { SetValue<kIpv6NdSll>(v); }
    void SetIpv6NdTll(const EmProto_EMACAddress& v) { SetValue<kIpv6NdTll>(v); }
    void SetVlanVid(uint16_t v) { SetValue<kVlanVid>(v); }
    void SetVlanVidMask(uint16_t v) { SetMask<kVlanVid>(v); }
    void SetEthType(uint16_t v) { SetValue<kEthType>(v); }
    void SetTcpSrc(uint16_t v) { SetValue<kTcpSrc>(v); }
    void SetTcpDst(uint16_t v) { SetValue<kTcpDst>(v); }
    void SetUdpSrc(uint16_t v) { SetValue<kUdpSrc>(v); }
    void SetUdpDst(uint16_t v) { SetValue<kUdpDst>(v); }
    void SetSctpSrc(uint16_t v) { SetValue<kSctpSrc>(v); }
    void SetSctpDst(uint16_t v) { SetValue<kSctpDst>(v); }
    void SetArpOp(uint16_t v) { SetValue<kArpOp>(v); }
    void SetIpv6Exthdr(uint16_t v) { SetValue<kIpv6Exthdr>(v); }
    void SetIpv6ExthdrMask(uint16_t v) { SetMask<kIpv6Exthdr>(v); }
    void SetMetadata(unsigned long long v) { SetValue<kMetadata>(v); }
    void SetMetadataMask(unsigned long long v) { SetMask<kMetadata>(v); }
    void SetTunnelId(unsigned long long v) { SetValue<kTunnelId>(v); }
    void SetTunnelIdMask(unsigned long long v) { SetMask<kTunnelId>(v); }

    // The typed setters for a field picked at run time from its row: the
    // key is the field's index, or index + 41 for its mask; the value's
    // type must be the row's.
    template <class T>
    void StoreFieldValue(uint8_t key, const T& value)
    {
        StoreTyped(key, value);
    }

    void SetExperimenterHasMask(bool on) { experimenterHasMask = on; }
    void SetExperimenterPayload(const EmProto_EBlob& payload) { experimenterPayload = payload; }
    void SetExperimenterId(uint32_t id) { experimenterId = id; }
    void SetExperimenterLength(uint32_t length)
    {
        experimenterLength = length > kMaxExperimenterLength ? kMaxExperimenterLength : length;
    }
    void SetExperimenterField(uint32_t field)
    {
        experimenterField = field > kMaxExperimenterField ? kMaxExperimenterField : field;
    }
    void SetCookie(unsigned long long v) { cookie = v; }
    void SetCookieMask(unsigned long long v) { cookieMask = v; }

    bool GetExperimenterHasMask() const { return experimenterHasMask; }
    const EmProto_EBlob& GetExperimenterPayload() const { return experimenterPayload; }
    uint32_t GetExperimenterId() const { return experimenterId; }
    uint32_t GetExperimenterLength() const { return experimenterLength; }
    uint32_t GetExperimenterField() const { return experimenterField; }
    unsigned long long GetCookie() const { return cookie; }
    unsigned long long GetCookieMask() const { return cookieMask; }
    const std::bitset<kMatchFieldCount>& GetFieldWildcards() const { return fieldWildcards; }
    const FieldValues& GetFieldValues() const { return fieldValues; }

    // Rebuilds this match from a 1.0 match: its values unchanged (reserved
    // port numbers and VLAN values are not translated; TCP and UDP both
    // take the transport ports), the address masks from its bit counts,
    // its wildcard bits field by field.
    EOpenFlowMatchCriteria131& ConvertFromOpenFlow10(const EOpenFlowMatchCriteria& match);

    // Without a version word: 41, the 41 wildcard flags (field 0 first),
    // the entry count and each entry (key, blob) in key order, the
    // experimenter's has-mask flag, payload, id, length and field, the
    // cookie and its mask. The reader sets the bits it is given (a count
    // above 41 has its surplus read and dropped) and adds the entries
    // (a key already present keeps its value); counts are bounded by what
    // is left of the archive.
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOpenFlowMatchCriteria131>& Fields();

    // Typed getters: the entry read back in the getter's type; 0 without
    // one, and for the addresses all ones (IPv6 for the IPv6 fields and
    // their masks, IPv4 otherwise).
    bool GetFieldBlob(uint8_t key, EmProto_EBlob& out) const;
    uint8_t GetFieldUInt8(uint8_t key) const;
    uint16_t GetFieldUInt16(uint8_t key) const;
    uint32_t GetFieldUInt32(uint8_t key) const;
    unsigned long long GetFieldUInt64(uint8_t key) const;
    EmProto_EIPAddress GetFieldIPAddress(uint8_t key) const;
    EmProto_EMACAddress GetFieldMACAddress(uint8_t key) const;

    // A field's text: "*" when wildcarded, else its value in the text kind
    // of its row; never a mask.
    std::string FieldText(EOpenFlowMatchField field) const;
    std::string GetVlanPcpText() const { return FieldText(kVlanPcp); }
    std::string GetIpDscpText() const { return FieldText(kIpDscp); }
    std::string GetIpEcnText() const { return FieldText(kIpEcn); }
    std::string GetIpProtoText() const { return FieldText(kIpProto); }
    std::string GetIcmpv4TypeText() const { return FieldText(kIcmpv4Type); }
    std::string GetIcmpv4CodeText() const { return FieldText(kIcmpv4Code); }
    std::string GetIcmpv6TypeText() const { return FieldText(kIcmpv6Type); }
    std::string GetIcmpv6CodeText() const { return FieldText(kIcmpv6Code); }
    std::string GetMplsTcText() const { return FieldText(kMplsTc); }
    std::string GetMplsBosText() const { return FieldText(kMplsBos); }
    std::string GetInPortText() const { return FieldText(kInPort); }
    std::string GetInPhyPortText() const { return FieldText(kInPhyPort); }
    std::string GetIpv6FlabelText() const { return FieldText(kIpv6Flabel); }
    std::string GetMplsLabelText() const { return FieldText(kMplsLabel); }
    std::string GetPbbIsidText() const { return FieldText(kPbbIsid); }
    std::string GetExperimenterIdText() const { return FieldText(kExperimenter); }
    std::string GetIpv4SrcText() const { return FieldText(kIpv4Src); }
    std::string GetIpv4DstText() const { return FieldText(kIpv4Dst); }
    std::string GetArpSpaText() const { return FieldText(kArpSpa); }
    std::string GetArpTpaText() const { return FieldText(kArpTpa); }
    std::string GetIpv6SrcText() const { return FieldText(kIpv6Src); }
    std::string GetIpv6DstText() const { return FieldText(kIpv6Dst); }
    std::string GetIpv6NdTargetText() const { return FieldText(kIpv6NdTarget); }
    std::string GetEthSrcText() const { return FieldText(kEthSrc); }
    std::string GetEthDstText() const { return FieldText(kEthDst); }
    std::string GetArpShaText() const { return FieldText(kArpSha); }
    std::string GetArpThaText() const { return FieldText(kArpTha); }
    std::string GetIpv6NdSllText() const { return FieldText(kIpv6NdSll); }
    std::string GetIpv6NdTllText() const { return FieldText(kIpv6NdTll); }
    std::string GetVlanVidText() const { return FieldText(kVlanVid); }
    // "Yes" or "No" by the OFPVID_PRESENT bit of the VLAN id; "N/A" when
    // the VLAN id is wildcarded.
    std::string GetVlanPresentText() const;
    std::string GetEthTypeText() const { return FieldText(kEthType); }
    std::string GetTcpSrcText() const { return FieldText(kTcpSrc); }
    std::string GetTcpDstText() const { return FieldText(kTcpDst); }
    std::string GetUdpSrcText() const { return FieldText(kUdpSrc); }
    std::string GetUdpDstText() const { return FieldText(kUdpDst); }
    std::string GetSctpSrcText() const { return FieldText(kSctpSrc); }
    std::string GetSctpDstText() const { return FieldText(kSctpDst); }
    std::string GetArpOpText() const { return FieldText(kArpOp); }
    std::string GetIpv6ExthdrText() const { return FieldText(kIpv6Exthdr); }
    std::string GetMetadataText() const { return FieldText(kMetadata); }
    std::string GetTunnelIdText() const { return FieldText(kTunnelId); }
    // The cookie in decimal; the cookie is never wildcarded.
    std::string GetCookieText() const;

private:
    template <class T>
    static constexpr MatchValueType TypeOf()
    {
        if constexpr (std::is_same_v<T, uint8_t>) return MatchValueType::kU8;
        if constexpr (std::is_same_v<T, uint16_t>) return MatchValueType::kU16;
        if constexpr (std::is_same_v<T, uint32_t>) return MatchValueType::kU32;
        if constexpr (std::is_same_v<T, unsigned long long>) return MatchValueType::kU64;
        if constexpr (std::is_same_v<T, EmProto_EIPAddress>) return MatchValueType::kIPAddress;
        if constexpr (std::is_same_v<T, EmProto_EMACAddress>) return MatchValueType::kMACAddress;
        return MatchValueType::kExperimenter;
    }
    template <EOpenFlowMatchField F, class T>
    void SetValue(const T& value)
    {
        static_assert(TypeOf<T>() == MatchFieldRowOf(F).type, "the setter takes its field's type");
        StoreTyped(F, value);
    }
    template <EOpenFlowMatchField F, class T>
    void SetMask(const T& value)
    {
        static_assert(MatchFieldRowOf(F).maskable, "only maskable fields keep a mask");
        static_assert(TypeOf<T>() == MatchFieldRowOf(F).type, "a mask has its field's type");
        StoreTyped(static_cast<uint8_t>(F + kMatchMaskKeyOffset), value);
    }
    void StoreTyped(uint8_t key, uint8_t value);
    void StoreTyped(uint8_t key, uint16_t value);
    void StoreTyped(uint8_t key, uint32_t value);
    void StoreTyped(uint8_t key, unsigned long long value);
    void StoreTyped(uint8_t key, const EmProto_EIPAddress& value);
    void StoreTyped(uint8_t key, const EmProto_EMACAddress& value);

    bool experimenterHasMask = false;
    EmProto_EBlob experimenterPayload;  // the bytes after the field's 4-byte experimenter id
    uint32_t experimenterId = 0;        // host order
    uint32_t experimenterLength = 0;    // the OXM length minus 4; at most 251 through its setter
    uint32_t experimenterField = 0;     // the 7-bit OXM field; at most 127 through its setter
    unsigned long long cookie = 0;
    unsigned long long cookieMask = 0;
    // Bit i set: field i not matched; a new match matches nothing.
    std::bitset<kMatchFieldCount> fieldWildcards{(1ull << kMatchFieldCount) - 1};
    FieldValues fieldValues;                        // values under 0-40, masks under 41-81
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOpenFlowMatchCriteria131& criteria);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOpenFlowMatchCriteria131& criteria);

}  // namespace OpenFlow
