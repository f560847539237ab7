// ConfigL2VCRange: a range of pseudowires of one L2 interface range towards
// one remote PE: the PWid FEC's VC ids (RFC 4447 section 5.2) or the
// generalized PWid FEC's VPLS ids and attachment individual identifiers
// (section 5.3), the interface parameters of the label mapping (section
// 5.5), the TDM options of circuit emulation (RFC 5287) and four child
// lists: VPLS MAC ranges, the MAC/VLAN range, IP ranges and the segments of
// a multi-segment pseudowire.
//
// Setters clamp or replace out-of-range values, and the enable bits of the
// interface parameters follow the interface range's PW type wherever that
// type fixes them; IsValid tells whether the range can be signalled.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eConfigLabelSpace.h"
#include "eIPAddress.h"
#include "eUniqueIDMapComponent.h"
#include "eVPLSId.h"
#include "eVPNChildListSlot.h"
#include "eVPNConfigIPRange.h"
#include "eVPNConfigL2VCMultiSegment.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "eVPNConfigMacVlanRange.h"
#include "eVPNPwTypes.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigL2InterfaceRange;

class ConfigL2VCRange : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 16;
    static constexpr uint32_t kListId = 3;  // the list's ID in its interface range
    static constexpr size_t kMaxDescription = 80;

    using VplsMacRangeList = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2VplsMacRange>;
    using MacVlanRangeList = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2MacVlanRange>;
    using IpRangeList = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2IPRange>;
    using MultiSegmentList = EmProto_eHal::EUniqueIDMapComponent2<ConfigL2VCMultiSegment>;

    // Bits of GetFlags (bit 0 least significant).
    enum Flag : uint32_t {
        kFlagOptionBitsEnabled = 1u << 0,  // the option bits are sent as 0 while clear
        kFlagOptionBits = 0x1FFu << 1,     // nine options, bit n by field 58 + n
        kFlagReserved = 1u << 10,          // cleared on every load
        kFlagControlWord = 1u << 11,
        kFlagMtuEnabled = 1u << 12,
        kFlagMaxATMCellsEnabled = 1u << 13,
        kFlagDescriptionEnabled = 1u << 14,
        kFlagCemPayloadEnabled = 1u << 15,
        kFlagEnabled = 1u << 16,
        kFlagAux = 1u << 17,
        kFlagCemOptionsEnabled = 1u << 18,
        kFlagPerVcValuesOff = 1u << 19,
    };
    static constexpr uint32_t kDefaultFlags = 0x3F6;  // options 1, 2 and 4 to 9

    // Bits of GetTdmFlags.
    enum TdmFlag : uint8_t {
        kTdmOptionFlag25 = 0x01,
        kTdmOptionFlag26 = 0x02,
        kTdmPayloadSizeEnabled = 0x04,
        kTdmBitRateEnabled = 0x08,
        kTdmIncludeRTPHeader = 0x10,
        kTdmOptionsEnabled = 0x20,
        kTdmTimestampMode = 0x40,
        kTdmOptionFlag56 = 0x80,
    };

    enum Field : uint32_t {
        kFieldPeerAddress = 1,
        kFieldVcId = 2,
        kFieldControlWord = 3,
        kFieldMtuEnabled = 4,
        kFieldMtu = 5,
        kFieldMaxATMCellsEnabled = 6,
        kFieldMaxATMCells = 7,
        kFieldDescriptionEnabled = 8,
        kFieldDescription = 9,
        kFieldCemPayloadEnabled = 10,
        kFieldCemPayloadBytes = 11,
        kFieldCemOptionsEnabled = 12,
        kFieldCemOptions = 13,
        kFieldLabelSpace = 14,
        kFieldVcCount = 15,
        kFieldPerVcValuesOff = 16,
        kFieldVplsMacRanges = ConfigL2VplsMacRange::kListId,
        kFieldVcIdStep = 18,
        kFieldAuxFlag = 19,
        kFieldMacVlanRanges = ConfigL2MacVlanRange::kListId,
        kFieldIpAddressFamily = 21,
        kFieldIpAddress = 22,
        kFieldIpAddressParameter = 23,
        kFieldIpRanges = ConfigL2IPRange::kListId,
        kFieldOptionFlag25 = 25,
        kFieldOptionFlag26 = 26,
        kFieldExtraValue27 = 27,
        kFieldExtraValue28 = 28,
        kFieldExtraValue29 = 29,
        kFieldExtraValue30 = 30,
        kFieldExtraValue31 = 31,
        kFieldFecType = 32,
        kFieldAutoDiscovery = 33,
        kFieldVplsIdCount = 34,
        kFieldVplsIdStart = 35,
        kFieldVplsIdStep = 36,
        kFieldSourceAiiForm = 37,
        kFieldSourceAiiNumber = 38,
        kFieldSourceAiiAddress = 39,
        kFieldTargetAiiForm = 40,
        kFieldTargetAiiNumber = 41,
        kFieldTargetAiiAddress = 42,
        kFieldPayloadSizeEnabled = 43,
        kFieldPayloadSize = 44,
        kFieldTdmBitRateEnabled = 45,
        kFieldTdmBitRate = 46,
        kFieldIncludeRTPHeader = 47,
        kFieldTdmOptionsEnabled = 48,
        kFieldTdmOptionByte = 49,
        kFieldPayloadType = 50,
        kFieldFreq = 51,
        kFieldTimestampMode = 52,
        kFieldSsrc = 53,
        kFieldTdmOptionCas = 54,
        kFieldTdmOptionSignalling = 55,
        kFieldTdmOptionFlag56 = 56,
        kFieldMultiSegments = ConfigL2VCMultiSegment::kListId,
        kFieldOptionBitsEnabled = 58,
        kFieldLastOptionBit = 67,
    };

    // The rules of the setters and edits of the plain values.
    static constexpr EmProto_eHal::FieldClamp kVcIdRule{.zero = 10};
    static constexpr EmProto_eHal::FieldClamp kClampTo16{.max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kCountIn16{.min = 1, .max = 0xFFFF};
    static constexpr EmProto_eHal::FieldClamp kCemPayloadRule{.min = 48, .max = 1023};
    static constexpr EmProto_eHal::FieldClamp kNotZero{.min = 1};
    // A 7-bit RTP payload type (RFC 3550 section 5.1).
    static constexpr EmProto_eHal::FieldClamp kPayloadTypeRule{.max = 127};

    ConfigL2VCRange();
    // Every field but the parent, the children deep-copied.
    ConfigL2VCRange(const ConfigL2VCRange& other) : ConfigL2VCRange() { Fields().Assign(*this, other); }
    ConfigL2VCRange& operator=(const ConfigL2VCRange& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~ConfigL2VCRange() override;
    // Every field but the parent; the children change lists with their
    // fields and point at their new holder.
    void Swap(ConfigL2VCRange& other) { Fields().Swap(*this, other); }
    // The defaults, children and local ID included; the parent stays.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ConfigL2InterfaceRange* GetParent() const { return m_parent; }
    // The maps' hook: null keeps the parent, a component other than an
    // interface range clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRange(const ConfigL2InterfaceRange* parent) { m_parent = parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    // The PWid FEC counts VCs, the generalized one VPLS ids.
    uint32_t GetCount() const;
    // Inline: a push asks it of each of thousands of ranges.
    bool IsValid() const
    {
        if (m_fecType != kFecPwId && m_fecType != kFecGeneralizedPwId) return false;
        if (m_fecType == kFecPwId && m_vcId == 0) return false;
        if (m_vcCount == 0) return false;
        // Auto-discovered generalized PWid ranges learn their peer (RFC 6074).
        const bool peerLearned = m_fecType == kFecGeneralizedPwId && m_autoDiscovery == 1;
        const unsigned char* peer = m_peerAddress.GetAddressBytes();
        if (!peerLearned && peer[0] == 0 && peer[1] == 0 && peer[2] == 0 && peer[3] == 0) return false;
        // Labels 0 to 15 are reserved (RFC 3032 section 2.1); labels are 20 bits.
        const uint32_t start = m_labelSpace.GetStart();
        return start >= 16 && start <= 0xFFFFF;
    }
    // Re-derives the enable bits that the interface range's PW type fixes;
    // nothing without a parent.
    void ApplyPwTypeRules();

    // Addresses and label space.
    const EmProto_EIPAddress& GetPeerAddress() const { return m_peerAddress; }
    void SetPeerAddress(const EmProto_EIPAddress& address) { m_peerAddress = address; }
    const EmProto_EIPAddress& GetIpAddress() const { return m_ipAddress; }
    void SetIpAddress(const EmProto_EIPAddress& address) { m_ipAddress = address; }
    uint32_t GetIpAddressFamily() const { return m_ipAddressFamily; }
    void SetIpAddressFamily(uint32_t family) { m_ipAddressFamily = family; }
    uint32_t GetIpAddressParameter() const { return m_ipAddressParameter; }
    void SetIpAddressParameter(uint32_t value) { m_ipAddressParameter = value; }
    const EmProto_EIPAddress& GetReservedAddress() const { return m_reservedAddress; }
    void SetReservedAddress(const EmProto_EIPAddress& address) { m_reservedAddress = address; }
    uint8_t GetReservedByte() const { return m_reservedByte; }
    EmProto_eHal::ConfigLabelSpace& GetLabelSpace() { return m_labelSpace; }
    const EmProto_eHal::ConfigLabelSpace& GetLabelSpace() const { return m_labelSpace; }
    void SetLabelSpace(const EmProto_eHal::ConfigLabelSpace& space) { m_labelSpace = space; }

    // PWid FEC.
    uint32_t GetVcId() const { return m_vcId; }
    void SetVcId(uint32_t id) { m_vcId = kVcIdRule(id); }
    uint32_t GetVcIdStep() const { return m_vcIdStep; }
    void SetVcIdStep(uint32_t step);
    uint32_t GetVcCount() const { return m_vcCount; }
    // Resizes the per-VC values too.
    void SetVcCount(uint32_t count);
    // The VPLS id text for the generalized PWid FEC, the VC id otherwise.
    std::string GetVcIdText() const;

    // Generalized PWid FEC.
    uint8_t GetFecType() const { return m_fecType; }
    void SetFecType(uint8_t type) { m_fecType = type; }
    uint8_t GetAutoDiscovery() const { return m_autoDiscovery; }
    void SetAutoDiscovery(uint8_t value) { m_autoDiscovery = value; }
    uint32_t GetVplsIdCount() const { return m_vplsIdCount; }
    void SetVplsIdCount(uint32_t count);
    const EmProto_eHal::EVPLSId& GetVplsIdStart() const { return m_vplsIdStart; }
    // The step takes the start's type.
    void SetVplsIdStart(const EmProto_eHal::EVPLSId& start);
    const EmProto_eHal::EVPLSId& GetVplsIdStep() const { return m_vplsIdStep; }
    // Stored with the start's type.
    void SetVplsIdStep(const EmProto_eHal::EVPLSId& step);
    // The index-th VPLS id (from 0) of the range, as text.
    void GetVplsIdText(uint32_t index, std::string& out) const;
    // The texts of all VPLS ids of the range in order; returns their number.
    uint32_t GetVplsIdTexts(std::vector<std::string>& out) const;
    uint8_t GetSourceAiiForm() const { return m_sourceAiiForm; }
    void SetSourceAiiForm(uint8_t form) { m_sourceAiiForm = form; }
    uint32_t GetSourceAiiNumber() const { return m_sourceAiiNumber; }
    void SetSourceAiiNumber(uint32_t number) { m_sourceAiiNumber = number; }
    const EmProto_EIPAddress& GetSourceAiiAddress() const { return m_sourceAiiAddress; }
    void SetSourceAiiAddress(const EmProto_EIPAddress& address) { m_sourceAiiAddress = address; }
    uint8_t GetTargetAiiForm() const { return m_targetAiiForm; }
    void SetTargetAiiForm(uint8_t form) { m_targetAiiForm = form; }
    uint32_t GetTargetAiiNumber() const { return m_targetAiiNumber; }
    void SetTargetAiiNumber(uint32_t number) { m_targetAiiNumber = number; }
    const EmProto_EIPAddress& GetTargetAiiAddress() const { return m_targetAiiAddress; }
    void SetTargetAiiAddress(const EmProto_EIPAddress& address) { m_targetAiiAddress = address; }

    // Interface parameters.
    uint32_t GetFlags() const { return m_flags; }
    bool GetOptionBitsEnabled() const { return Has(kFlagOptionBitsEnabled); }
    void SetOptionBitsEnabled(bool on) { Put(kFlagOptionBitsEnabled, on); }
    // Options 1 to 9; other numbers read false and change nothing.
    bool GetOptionBit(unsigned n) const;
    void SetOptionBit(unsigned n, bool on);
    bool GetControlWord() const { return Has(kFlagControlWord); }
    void SetControlWord(bool on);
    bool GetMtuEnabled() const { return Has(kFlagMtuEnabled); }
    void SetMtuEnabled(bool on);
    bool GetMaxATMCellsEnabled() const { return Has(kFlagMaxATMCellsEnabled); }
    void SetMaxATMCellsEnabled(bool on);
    bool GetDescriptionEnabled() const { return Has(kFlagDescriptionEnabled); }
    void SetDescriptionEnabled(bool on) { Put(kFlagDescriptionEnabled, on); }
    bool GetCemPayloadEnabled() const { return Has(kFlagCemPayloadEnabled); }
    void SetCemPayloadEnabled(bool on);
    bool IsEnabled() const { return Has(kFlagEnabled); }
    void SetEnabled(bool on) { Put(kFlagEnabled, on); }
    bool GetAuxFlag() const { return Has(kFlagAux); }
    void SetAuxFlag(bool on) { Put(kFlagAux, on); }
    bool GetCemOptionsEnabled() const { return Has(kFlagCemOptionsEnabled); }
    void SetCemOptionsEnabled(bool on);
    uint32_t GetMtu() const { return m_mtu; }
    void SetMtu(uint32_t mtu);
    uint32_t GetMaxATMCells() const { return m_maxATMCells; }
    void SetMaxATMCells(uint32_t cells);
    const std::string& GetDescription() const { return m_description; }
    // The first 80 characters are kept.
    void SetDescription(const std::string& text);
    uint32_t GetCemPayloadBytes() const { return m_cemPayloadBytes; }
    void SetCemPayloadBytes(uint32_t bytes);
    uint32_t GetCemOptions() const { return m_cemOptions; }
    void SetCemOptions(uint32_t options);
    uint32_t GetExtraValue31() const { return m_extraValue31; }
    void SetExtraValue31(uint32_t value) { m_extraValue31 = kNotZero(value); }
    uint16_t GetExtraValue27() const { return m_extraValue27; }
    void SetExtraValue27(uint16_t value) { m_extraValue27 = value; }
    uint16_t GetExtraValue28() const { return m_extraValue28; }
    void SetExtraValue28(uint16_t value) { m_extraValue28 = kNotZero(value); }
    uint16_t GetExtraValue29() const { return m_extraValue29; }
    void SetExtraValue29(uint16_t value) { m_extraValue29 = kNotZero(value); }
    uint16_t GetExtraValue30() const { return m_extraValue30; }
    void SetExtraValue30(uint16_t value) { m_extraValue30 = value; }

    // TDM options (RFC 5287): the RTP header fields are kept only while the
    // RTP header is included, and all of them only while TDM options are
    // enabled.
    uint8_t GetTdmFlags() const { return m_tdmFlags; }
    bool GetOptionFlag25() const { return HasTdm(kTdmOptionFlag25); }
    void SetOptionFlag25(bool on) { PutTdm(kTdmOptionFlag25, on); }
    bool GetOptionFlag26() const { return HasTdm(kTdmOptionFlag26); }
    void SetOptionFlag26(bool on) { PutTdm(kTdmOptionFlag26, on); }
    bool GetPayloadSizeEnabled() const { return HasTdm(kTdmPayloadSizeEnabled); }
    void SetPayloadSizeEnabled(bool on) { PutTdm(kTdmPayloadSizeEnabled, on); }
    bool GetTdmBitRateEnabled() const { return HasTdm(kTdmBitRateEnabled); }
    void SetTdmBitRateEnabled(bool on) { PutTdm(kTdmBitRateEnabled, on); }
    bool GetIncludeRTPHeader() const { return HasTdm(kTdmIncludeRTPHeader); }
    // Including the header enables the TDM options; leaving it out does not
    // disable them.
    void SetIncludeRTPHeader(bool on);
    bool GetTdmOptionsEnabled() const { return HasTdm(kTdmOptionsEnabled); }
    // Stays on while the RTP header is included.
    void SetTdmOptionsEnabled(bool on);
    bool GetTimestampMode() const { return HasTdm(kTdmTimestampMode); }
    void SetTimestampMode(bool on);
    bool GetTdmOptionFlag56() const { return HasTdm(kTdmOptionFlag56); }
    void SetTdmOptionFlag56(bool on);
    uint16_t GetPayloadSize() const { return m_payloadSize; }
    void SetPayloadSize(uint16_t size) { m_payloadSize = size; }
    uint32_t GetTdmBitRate() const { return m_tdmBitRate; }
    void SetTdmBitRate(uint32_t rate);
    uint32_t GetFreq() const { return m_freq; }
    void SetFreq(uint32_t freq);
    uint32_t GetPayloadType() const { return m_payloadType; }
    void SetPayloadType(uint32_t type);
    uint32_t GetSsrc() const { return m_ssrc; }
    void SetSsrc(uint32_t ssrc);
    uint8_t GetTdmOptionCas() const { return m_tdmOptionCas; }
    void SetTdmOptionCas(uint8_t value);
    uint8_t GetTdmOptionSignalling() const { return m_tdmOptionSignalling; }
    void SetTdmOptionSignalling(uint8_t value);
    uint8_t GetTdmOptionByte() const { return m_tdmOptionByte; }
    void SetTdmOptionByte(uint8_t value);

    // Per-VC values: one per VC of the range while they are on.
    bool GetPerVcValuesOff() const { return Has(kFlagPerVcValuesOff); }
    // Turning them off also clears the per-VC flag of the MAC/VLAN ranges.
    void SetPerVcValuesOff(bool off);
    const std::vector<uint32_t>& GetPerVcValues() const { return m_perVcValues; }
    // n counts from 1; 0 past the end, the first value for n = 0.
    uint32_t GetPerVcValue(uint32_t n) const;
    // n in 1..size; other positions change nothing.
    void SetPerVcValue(uint32_t value, uint32_t n);
    void AppendPerVcValue(uint32_t value) { m_perVcValues.push_back(value); }
    // Nothing on an empty list.
    void RemoveLastPerVcValue();

    // Child lists.
    // A list is made when first reached through a non-const accessor.
    VplsMacRangeList& GetVplsMacRanges() { return m_vplsMacRanges.Get(); }
    const VplsMacRangeList& GetVplsMacRanges() const { return m_vplsMacRanges.Get(); }
    MacVlanRangeList& GetMacVlanRanges() { return m_macVlanRanges.Get(); }
    const MacVlanRangeList& GetMacVlanRanges() const { return m_macVlanRanges.Get(); }
    IpRangeList& GetIpRanges() { return m_ipRanges.Get(); }
    const IpRangeList& GetIpRanges() const { return m_ipRanges.Get(); }
    MultiSegmentList& GetMultiSegments() { return m_multiSegments.Get(); }
    const MultiSegmentList& GetMultiSegments() const { return m_multiSegments.Get(); }
    // The adders answer the new child's ID, 0 when nothing was added; the
    // MAC/VLAN and IP adders add only to an empty list.
    uint32_t AddVplsMacRange(const ConfigL2VplsMacRange& item);
    uint32_t AddMacVlanRange(const ConfigL2MacVlanRange& item);
    uint32_t AddIpRange(const ConfigL2IPRange& item);
    uint32_t AddMultiSegment(const ConfigL2VCMultiSegment& item);
    const ConfigL2VplsMacRange* GetVplsMacRange(uint32_t id) const { return m_vplsMacRanges->GetByID(id); }
    const ConfigL2MacVlanRange* GetMacVlanRange(uint32_t id) const { return m_macVlanRanges->GetByID(id); }
    const ConfigL2IPRange* GetIpRange(uint32_t id) const { return m_ipRanges->GetByID(id); }
    const ConfigL2VCMultiSegment* GetMultiSegment(uint32_t id) const { return m_multiSegments->GetByID(id); }
    bool RemoveVplsMacRange(uint32_t id) { return m_vplsMacRanges->EraseByID(id); }
    bool RemoveMacVlanRange(uint32_t id) { return m_macVlanRanges->EraseByID(id); }
    bool RemoveIpRange(uint32_t id) { return m_ipRanges->EraseByID(id); }
    bool RemoveMultiSegment(uint32_t id) { return m_multiSegments->EraseByID(id); }
    bool ModifyVplsMacRange(uint32_t id, const ConfigL2VplsMacRange& item)
    {
        return m_vplsMacRanges->ModifyByID(id, item);
    }
    bool ModifyMacVlanRange(uint32_t id, const ConfigL2MacVlanRange& item)
    {
        return m_macVlanRanges->ModifyByID(id, item);
    }
    bool ModifyIpRange(uint32_t id, const ConfigL2IPRange& item) { return m_ipRanges->ModifyByID(id, item); }
    bool ModifyMultiSegment(uint32_t id, const ConfigL2VCMultiSegment& item)
    {
        return m_multiSegments->ModifyByID(id, item);
    }
    // In ascending ID order from 0; null when the index is not below the
    // count.
    const ConfigL2VplsMacRange* GetVplsMacRangeAt(unsigned index) const;
    const ConfigL2VCMultiSegment* GetMultiSegmentAt(unsigned index) const;
    // The child with the lowest ID; null when the list is empty.
    const ConfigL2MacVlanRange* GetFirstMacVlanRange() const;
    const ConfigL2IPRange* GetFirstIpRange() const;
    const ConfigL2VCMultiSegment* GetFirstMultiSegment() const;
    // The slot holds a list of exactly this type, so the count is read
    // without the list's virtual call; a VC range push asks it twice a range.
    unsigned GetMultiSegmentCount() const
    {
        return m_multiSegments.IsHeld() ? m_multiSegments->MultiSegmentList::Size() : 0;
    }

    // One edited field; false, with nothing read, for an empty path or a
    // field this range does not edit (the child lists but 57 among them).
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets the range, then reads any version from 1 to 16.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigL2VCRange>& Fields();

private:
    bool Has(uint32_t flag) const { return (m_flags & flag) != 0; }
    void Put(uint32_t flag, bool on) { m_flags = on ? (m_flags | flag) : (m_flags & ~flag); }
    bool HasTdm(uint8_t flag) const { return (m_tdmFlags & flag) != 0; }
    void PutTdm(uint8_t flag, bool on)
    {
        m_tdmFlags = static_cast<uint8_t>(on ? (m_tdmFlags | flag) : (m_tdmFlags & ~flag));
    }
    // A requested enable bit, unless the parent's PW type fixes it.
    void PutForced(uint32_t flag, bool requested);
    // The interface range's PW type; false without a parent.
    bool GetPwType(uint32_t& type) const;
    // True without a parent or when the parent's PW type is one of these.
    bool PwTypeAllows(uint32_t a, uint32_t b) const;
    // Resizes the per-VC values to the VC count, or empties them while off.
    void ResizePerVcValues();
    // One MAC/VLAN range and at least one IP range after a load.
    void NormaliseChildren();

    // What the label mapping of the range reads comes first, close together:
    // a push walks thousands of ranges and reads each once. The text, the
    // per-VC values and the child lists, empty in the common case, follow.
    uint32_t m_localId = 0;
    uint32_t m_flags = kDefaultFlags;
    const ConfigL2InterfaceRange* m_parent = nullptr;  // not owned
    uint32_t m_vcId = 10;
    uint32_t m_mtu = 0;
    uint32_t m_cemPayloadBytes = 48;
    uint32_t m_maxATMCells = 1;
    uint32_t m_cemOptions = 0;
    uint32_t m_ipAddressFamily = EmProto_EIPAddress::kFamilyIPv4;
    uint32_t m_ipAddressParameter = 1;
    uint32_t m_vcCount = 1;
    uint32_t m_vcIdStep = 1;
    uint32_t m_extraValue31 = 1;
    uint32_t m_tdmBitRate = 0;
    uint32_t m_freq = 8;
    uint32_t m_payloadType = 0;
    uint32_t m_ssrc = 0;
    uint32_t m_vplsIdCount = 1;
    uint32_t m_sourceAiiNumber = 0;
    uint32_t m_targetAiiNumber = 0;
    uint16_t m_payloadSize = 0;
    uint16_t m_extraValue27 = 30;
    uint16_t m_extraValue28 = 60;
    uint16_t m_extraValue29 = 30;
    uint16_t m_extraValue30 = 1;
    uint8_t m_tdmFlags = 0;
    uint8_t m_reservedByte = 0;  // sent as 0
    uint8_t m_fecType = 128;
    uint8_t m_autoDiscovery = 1;
    uint8_t m_sourceAiiForm = 0;
    uint8_t m_targetAiiForm = 0;
    uint8_t m_tdmOptionCas = 1;
    uint8_t m_tdmOptionSignalling = 0;
    uint8_t m_tdmOptionByte = 0;
    EmProto_eHal::ConfigLabelSpace m_labelSpace;
    EmProto_EIPAddress m_peerAddress;
    EmProto_EIPAddress m_ipAddress;
    EmProto_EIPAddress m_reservedAddress;  // never archived or edited; sent as zero bytes
    EmProto_eHal::EVPLSId m_vplsIdStart;
    EmProto_eHal::EVPLSId m_vplsIdStep;
    EmProto_EIPAddress m_sourceAiiAddress;
    EmProto_EIPAddress m_targetAiiAddress;
    std::string m_description;
    std::vector<uint32_t> m_perVcValues;
    ChildListSlot<VplsMacRangeList> m_vplsMacRanges{this};
    ChildListSlot<MacVlanRangeList> m_macVlanRanges{this};
    ChildListSlot<IpRangeList> m_ipRanges{this};
    ChildListSlot<MultiSegmentList> m_multiSegments{this};
};

}  // namespace EVPN
