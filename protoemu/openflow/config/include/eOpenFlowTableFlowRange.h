// OpenFlow::ConfigOpenFlowControllerTableFlowRange: a range of flow entries
// an emulated controller installs in one table of the switch under test.
// Each of the 39 rangeable match fields has a multivalue range giving its
// value per flow; a bit per match field says which of them the flows leave
// unmatched. Beside the match: masks of the maskable fields, a VLAN
// matching mode, the flow's priority and further parameters, flags, a text
// and the instructions of the flows. The OpenFlow daemon receives the
// archive whole and expands it into flows.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eMVConfigRangeCollection.h"
#include "eOpenFlowInstruction.h"
#include "eOpenFlowLists.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowControllerTableFlowRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowControllerTableFlowRange::SerializeIn";
    static constexpr const char* kInstructionListName = "InstructionList";
    static constexpr uint32_t kInstructionListId = 101;
    static constexpr uint32_t kMaxFlowCount = 1000000;
    // Match fields 0 to 41; 0 to 38 have a range.
    static constexpr unsigned kMatchFieldCount = 42;
    static constexpr unsigned kRangeCount = 39;
    // Beyond this many instructions a flow range takes any kind.
    static constexpr unsigned kKindCheckedInstructions = 10;
    static constexpr uint32_t kMaxWordParam4 = 251;
    static constexpr uint16_t kMaxShortParam5 = 127;
    static constexpr EmProto_eHal::FieldClamp kWordParam4Rule{.max = kMaxWordParam4};
    static constexpr EmProto_eHal::FieldClamp kShortParam5Rule{.max = kMaxShortParam5};
    static constexpr unsigned kIpv4MaskCount = 4;
    static constexpr unsigned kIpv6MaskCount = 2;
    static constexpr unsigned kMacMaskCount = 4;
    enum MatchField : uint32_t {
        kMatchInPort = 0,
        kMatchEthernetSource = 3,
        kMatchEthernetDestination = 4,
        kMatchVlanId = 5,
        kMatchEthernetType = 7,
        kMatchCookie = 38,
    };
    enum FlowFlag : uint16_t {
        kFlowFlagDefault = 0x20,
        kFlowFlagTableMiss = 0x100,
    };
    // What the VLAN ID match asks of the flows.
    enum VlanMatchMode : uint8_t {
        kVlanNotMatched = 0,
        kVlanMatched = 1,
        kVlanTagPresent = 2,
        kVlanMatchedFromArchive = 3,
    };
    static constexpr uint32_t kVlanPresentBit = 4096;
    enum Field : uint32_t {
        kFieldInstructions = kInstructionListId,
        kFieldRanges = 102,
        kFieldRangeStart = 103,
        kFieldRangeStep = 104,
        kFieldRangeIncrement = 105,
        kFieldRangeRepeat = 106,
        kFieldRangeWrap = 107,
        kFieldFirstFlag = 108,  // flowFlags bits 0 to 5
        kFieldBlobParam = 114,
        kFieldByteParam1 = 115,
        kFieldWordParam1 = 116,  // to wordParam4 at 119
        kFieldShortParam5 = 120,
        kFieldFirstIpv4Mask = 121,
        kFieldFirstIpv6Mask = 125,
        kFieldFirstMacMask = 127,
        kFieldByteParam2 = 131,
        kFieldVlanIdMask = 132,
        kFieldShortParam1 = 133,
        kFieldShortParam2 = 134,
        kFieldShortParam3 = 135,
        kFieldPriority = 136,
        kFieldMetadataMask = 137,
        kFieldTunnelIdMask = 138,
        kFieldCookieMask = 139,
        kFieldFlag6 = 140,
        kFieldShortParam4 = 141,
        kFieldFlowCount = 142,
        kFieldUnmatch = 143,
        kFieldMatch = 144,
        kFieldFlag7 = 145,
        kFieldRangeText = 146,
        kFieldTableMiss = 147,
        kFieldVlanMatchMode = 148,
    };
    using InstructionList = BoundList<ConfigOpenFlowInstruction>;
    using FieldSet = std::bitset<kMatchFieldCount>;

    ConfigOpenFlowControllerTableFlowRange();
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOpenFlowControllerTableFlowRange)

    // 101 to 148; any other id is the base's (1: the name). Capped or
    // refused values still succeed.
    // Only the ranges of the matched fields are written.
    // Versions 1 to 4, after a reset; values are stored as read.
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowControllerTableFlowRange>& Fields();

    // The display name of a match field; "" past 41.
    static const std::string& MatchFieldName(uint32_t id);
    static const std::map<uint32_t, std::string>& MatchFieldNames();

    // The 39 default ranges, and every field unmatched but the in port,
    // both Ethernet addresses and the cookie.
    void ResetMatchRanges();
    const MVConfigRangeCollection& GetMatchRanges() const { return matchRanges; }
    // At most 1000000 flows (0 is 1; a larger count changes nothing). The
    // decimal and hex ranges go back to the old count when one of them
    // would leave its field's values; the address ranges keep theirs.
    void SetFlowCount(uint32_t count);
    MVINDEX GetFlowCount() const { return matchRanges.GetTotalCount(); }

    bool IsUnmatched(uint32_t id) const { return id < kMatchFieldCount && unmatchedFields.test(id); }
    // The cookie is always matched; ids past 41 change nothing.
    void SetUnmatched(uint32_t id, bool on);
    const FieldSet& GetUnmatchedFields() const { return unmatchedFields; }
    uint8_t GetVlanMatchMode() const { return vlanMatchMode; }
    void SetVlanMatchMode(uint8_t mode);
    bool GetTableMiss() const { return (flowFlags & kFlowFlagTableMiss) != 0; }
    // On: every field unmatched but the cookie, priority 0, one flow, the
    // VLAN ID not matched. Off clears the flag only.
    void SetTableMiss(bool on);
    uint16_t GetFlowFlags() const { return flowFlags; }
    bool GetFlowFlag(uint16_t bit) const { return (flowFlags & bit) != 0; }
    void SetFlowFlag(uint16_t bit, bool on) { flowFlags = on ? flowFlags | bit : flowFlags & ~bit; }
    const std::string& GetText() const { return rangeText; }
    void SetText(const std::string& text) { rangeText = text; }

    uint16_t GetPriority() const { return priority; }
    void SetPriority(uint16_t v) { priority = v; }
    uint32_t GetWordParam4() const { return wordParam4; }
    void SetWordParam4(uint32_t v) { wordParam4 = kWordParam4Rule(v); }
    uint16_t GetShortParam5() const { return shortParam5; }
    void SetShortParam5(uint16_t v) { shortParam5 = kShortParam5Rule(v); }
    uint16_t GetVlanIdMask() const { return vlanIdMask; }
    void SetVlanIdMask(uint16_t v) { vlanIdMask = v; }
    unsigned long long GetMetadataMask() const { return metadataMask; }
    unsigned long long GetTunnelIdMask() const { return tunnelIdMask; }
    unsigned long long GetCookieMask() const { return cookieMask; }
    const EmProto_EIPAddress& GetIpv4Mask(unsigned i) const { return ipv4Masks[i % kIpv4MaskCount]; }
    void SetIpv4Mask(unsigned i, const EmProto_EIPAddress& mask);
    const EmProto_EIPAddress& GetIpv6Mask(unsigned i) const { return ipv6Masks[i % kIpv6MaskCount]; }
    void SetIpv6Mask(unsigned i, const EmProto_EIPAddress& mask);
    const EmProto_EMACAddress& GetMacMask(unsigned i) const { return macMasks[i % kMacMaskCount]; }
    void SetMacMask(unsigned i, const EmProto_EMACAddress& mask);

    unsigned CountInstructionsOfKind(uint8_t kind) const;
    // A second instruction of kind 0 or 1 is refused while the list holds
    // fewer than ten.
    bool MayAddInstruction(const ConfigOpenFlowInstruction& instruction) const;
    // The copy's new ID; 0, and nothing added, when refused.
    uint32_t AddInstruction(const ConfigOpenFlowInstruction& instruction);
    const InstructionList& GetInstructions() const { return instructionList; }
    InstructionList& GetInstructions() { return instructionList; }

private:
    friend struct TableFlowRangeRows;
    static void AfterRead(ConfigOpenFlowControllerTableFlowRange& range, unsigned version);
    void EditRanges(const MVConfigRangeCollection& ranges);
    void EditFlowCount(uint32_t count) { SetFlowCount(count); }
    void EditUnmatch(uint16_t id) { SetUnmatched(id, true); }
    void EditMatch(uint16_t id) { SetUnmatched(id, false); }
    void ApplyStart(const EmProto_EBlob& record) { matchRanges.ApplyStartValue(record); }
    void ApplyStep(const EmProto_EBlob& record) { matchRanges.ApplyStepValue(record); }
    void ApplyIncrement(const EmProto_EBlob& record) { matchRanges.ApplyIncrementType(record); }
    void ApplyRepeat(const EmProto_EBlob& record) { matchRanges.ApplyRepeatCount(record); }
    void ApplyWrap(const EmProto_EBlob& record) { matchRanges.ApplyWrapCount(record); }
    static EmProto_EIPAddress Address(const char* text);
    static FieldSet DefaultUnmatched();

    MVConfigRangeCollection matchRanges;
    EmProto_EBlob blobParam;
    uint8_t byteParam1 = 0;
    uint32_t wordParam1 = 0xFFFFFFFF;
    uint32_t wordParam2 = 0xFFFFFFFF;
    uint32_t wordParam3 = 0;
    uint32_t wordParam4 = 1;
    std::array<EmProto_EIPAddress, kIpv4MaskCount> ipv4Masks;
    std::array<EmProto_EIPAddress, kIpv6MaskCount> ipv6Masks;
    std::array<EmProto_EMACAddress, kMacMaskCount> macMasks;
    uint8_t vlanMatchMode = kVlanNotMatched;
    uint8_t byteParam2 = 0;
    uint16_t vlanIdMask = 0xFFFF;
    uint16_t shortParam1 = 0;
    uint16_t shortParam2 = 0;
    uint16_t shortParam3 = 0;
    uint16_t priority = 0;
    uint16_t shortParam4 = 0xFFFF;
    uint16_t shortParam5 = 0;
    // A wire value: the low 32 bits set, not all 64.
    unsigned long long metadataMask = 0xFFFFFFFF;
    unsigned long long tunnelIdMask = 0xFFFFFFFF;
    unsigned long long cookieMask = 0xFFFFFFFF;
    FieldSet unmatchedFields = DefaultUnmatched();
    uint16_t flowFlags = kFlowFlagDefault;
    std::string rangeText;
    InstructionList instructionList{this, kInstructionListName, kInstructionListId};
};

}  // namespace OpenFlow

// The code of these child lists is compiled once (eOpenFlowLists.h).
OPENFLOW_LIST_TEMPLATES(extern, OpenFlow::ConfigOpenFlowInstruction);
