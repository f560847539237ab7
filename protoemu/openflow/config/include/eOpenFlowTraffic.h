// OpenFlow::ConfigOpenFlowTraffic: a packet template of older OpenFlow
// configurations (header values per packet as multivalue ranges, payload
// buffers, extra ranges by range ID). The configuration server reads the
// traffic lists of old archives in full and drops them, so this class reads
// every archive version exactly; its rules keep what it holds consistent.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMultiMVConfigRange.h"
#include "eMVConfigRange.h"
#include "eMVConfigRangeCollection.h"
#include "eOpenFlowConfigRows.h"

class EmProto_EArchive;

namespace OpenFlow {

class ConfigOpenFlowTraffic : public RowsComponent<ConfigOpenFlowTraffic> {
public:
    // The address as one big-endian 128-bit number: an IPv4 address in the
    // low half, an IPv6 address's first eight bytes in the high half, 0 for
    // any other family. Uses nothing of the object.
    void IPAddressToCompositeUInt(const EmProto_EIPAddress& address,
                                  MVUtils::CompositeUInt<unsigned long long>& value) const;
    static constexpr int kVersion = 4;
    static constexpr const char* kReadFunction = "OpenFlow::ConfigOpenFlowTraffic::SerializeIn";
    static constexpr uint32_t kMaxCount = 100000000;
    static constexpr uint32_t kMaxPayload = 13312;
    static constexpr uint32_t kMaxSecondPayload = 8191;
    static constexpr uint32_t kMaxVlans = 6;
    static constexpr uint32_t kMaxStackDepth = 3;
    enum Field : uint32_t {
        kFieldFirstValue = 101,
        kFieldCount = 102,
        kFieldFlagA = 103,
        kFieldValueB = 104,
        kFieldMacRangeA = 105,
        kFieldMacRangeB = 106,
        kFieldModeB = 107,
        kFieldWordRange = 108,
        kFieldPayloadLength = 109,
        kFieldPayload = 110,
        kFieldFlagC = 111,
        kFieldVlanCount = 112,
        kFieldVlanIdRanges = 113,
        kFieldVlanPriorityRanges = 114,
        kFieldIpv4Range = 115,
        kFieldIpv4PrefixLength = 116,
        kFieldSixBitRange = 117,
        kFieldValueC = 118,
        kFieldByteRange = 119,
        kFieldSecondPayloadLength = 120,
        kFieldSecondPayload = 121,
        kFieldWordRangeB = 122,
        kFieldWordRangeC = 123,
        kFieldTrafficName = 124,
        kFieldExclusiveFlag = 125,
        kFieldValueD = 126,
        kFieldValueE = 127,
        kFieldLimitedValue = 128,
        kFieldStackDepth = 129,
        kFieldStackRanges = 130,
        kFieldRanges = 131,
        kFieldRangeStart = 132,
        kFieldRangeStep = 133,
        kFieldRangeRepeat = 134,
        kFieldRangeWrap = 135,
        kFieldRangeIncrement = 136,
        kFieldThirdPayloadLength = 137,
        kFieldThirdPayload = 138,
        kFieldVlanTpid = 139,
    };
    static constexpr EmProto_eHal::FieldClamp kPayloadRule{.max = kMaxPayload};
    static constexpr EmProto_eHal::FieldClamp kSecondPayloadRule{.max = kMaxSecondPayload};
    static constexpr EmProto_eHal::FieldClamp kPrefixRule{.max = 32};
    static constexpr EmProto_eHal::FieldClamp kLimitedRule{.max = 128};
    static constexpr EmProto_eHal::FieldClamp kStackDepthRule{.min = 1, .max = kMaxStackDepth};

    ConfigOpenFlowTraffic();
    ConfigOpenFlowTraffic(const ConfigOpenFlowTraffic& other) : RowsComponent(other)
    {
        Fields().Assign(*this, other);
    }
    OPENFLOW_CONFIG_ROWS_ASSIGN(ConfigOpenFlowTraffic)
    ~ConfigOpenFlowTraffic() override = default;

    // 101 to 139; any other id is the base's (1: the name). Values that
    // break a rule are refused and the edit still succeeds; the range
    // edits 132 to 136 answer false after applying.
    OPENFLOW_CONFIG_ROWS_EDIT
    // Versions 1 to 4 over what the object holds; versions 1 and 2 are
    // named " Traffic - <local ID>".
    static const EmProto_eHal::ConfigFields<ConfigOpenFlowTraffic>& Fields();

    // The scalar defaults (an empty name), the three payloads emptied and the
    // default start, step, repeat, wrap and increment of the collection's
    // default ranges; the other ranges stay as they are.
    void Reset();
    // Start, step, repeat, wrap and increment of the collection's range of
    // that ID, when it has one; start and step are read in the range's format.
    void SetRangeDefaults(uint32_t id, const MVValue& start, const MVValue& step, MVINDEX repeat, MVINDEX wrap,
                          bool increment);

    // 1 to 100000000 (0 is 1); refused, every range keeping the old count,
    // when a range would leave its bounds.
    bool SetCount(uint32_t count);
    uint32_t GetCount() const { return count; }
    const std::string& GetTrafficName() const { return trafficName; }
    bool GetFlagA() const { return flagA; }
    void SetFlagA(bool on);
    bool GetExclusiveFlag() const { return exclusiveFlag; }
    void SetExclusiveFlag(bool on);
    uint32_t GetModeB() const { return modeB; }
    void SetModeB(uint32_t mode);
    uint32_t GetVlanCount() const { return vlanCount; }
    void SetVlanCount(uint32_t n);
    uint32_t GetStackDepth() const { return stackDepth; }
    void SetStackDepth(uint32_t depth);
    uint32_t GetPayloadLength() const { return payloadLength; }
    void SetPayloadLength(uint32_t length);
    const EmProto_EBlob& GetPayload() const { return payload; }
    void SetPayload(const EmProto_EBlob& blob);
    uint32_t GetSecondPayloadLength() const { return secondPayloadLength; }
    void SetSecondPayloadLength(uint32_t length);
    const EmProto_EBlob& GetSecondPayload() const { return secondPayload; }
    void SetSecondPayload(const EmProto_EBlob& blob);
    uint32_t GetThirdPayloadLength() const { return thirdPayloadLength; }
    void SetThirdPayloadLength(uint32_t length);
    const EmProto_EBlob& GetThirdPayload() const { return thirdPayload; }
    void SetThirdPayload(const EmProto_EBlob& blob);
    uint32_t GetLimitedValue() const { return limitedValue; }
    const MultiMVConfigRange& GetVlanIdRanges() const { return vlanIdRanges; }
    void SetVlanIdRanges(const MultiMVConfigRange& ranges);
    void SetVlanPriorityRanges(const MultiMVConfigRange& ranges);
    void SetStackRanges(const MultiMVConfigRange& ranges);
    const MVConfigRange& GetWordRange() const { return wordRange; }
    void SetWordRange(const MVConfigRange& range);
    void SetWordRangeB(const MVConfigRange& range);
    void SetWordRangeC(const MVConfigRange& range);
    void SetSixBitRange(const MVConfigRange& range);
    void SetByteRange(const MVConfigRange& range);
    // Taken when its start address is unicast.
    void SetMacRangeA(const MVConfigRange& range);
    void SetMacRangeB(const MVConfigRange& range);
    const MVConfigRange& GetMacRangeA() const { return macRangeA; }
    // Taken when the address of the packet at the index of the count is at
    // most 223.255.255.255.
    void SetIpv4Range(const MVConfigRange& range);
    const MVConfigRange& GetIpv4Range() const { return ipv4Range; }
    const MVConfigRangeCollection& GetRanges() const { return rangeCollection; }
    void UpdateRanges(const MVConfigRangeCollection& other) { rangeCollection.UpdateFrom(other); }

private:
    friend struct TrafficRows;
    void EditCount(uint32_t n) { SetCount(n); }
    static void AfterRead(ConfigOpenFlowTraffic& t, unsigned version);
    void ApplyRangeDefaults();
    static bool FitsRule(const MVConfigRange& range, MVINDEX min, MVINDEX max);
    static bool IsUnicastMacRange(const MVConfigRange& range);

    uint32_t firstValue = 1;
    uint32_t count = 1;
    bool flagA = false;
    uint32_t valueB = 0;
    MVConfigRange macRangeA;
    MVConfigRange macRangeB;
    uint32_t modeB = 0;
    MVConfigRange wordRange;
    uint32_t payloadLength = 46;
    EmProto_EBlob payload;
    bool flagC = false;
    uint32_t vlanCount = 1;
    MultiMVConfigRange vlanIdRanges;
    MultiMVConfigRange vlanPriorityRanges;
    MultiMVConfigRange stackRanges;
    MVConfigRange ipv4Range;
    uint32_t ipv4PrefixLength = 24;
    MVConfigRange sixBitRange;
    uint32_t valueC = 0;
    MVConfigRange byteRange;
    uint32_t secondPayloadLength = 26;
    EmProto_EBlob secondPayload;
    uint32_t thirdPayloadLength = 1;
    EmProto_EBlob thirdPayload;
    MVConfigRange wordRangeB;
    MVConfigRange wordRangeC;
    std::string trafficName;
    bool exclusiveFlag = false;
    uint32_t valueD = 0;
    uint32_t valueE = 1;
    uint32_t limitedValue = 64;
    uint32_t stackDepth = 1;
    MVConfigRangeCollection rangeCollection;
    uint32_t vlanTpid = 0x88A8;
};

}  // namespace OpenFlow
