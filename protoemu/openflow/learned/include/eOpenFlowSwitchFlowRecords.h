// The switch side's flows and groups: flows with their instructions and
// actions, in OpenFlow 1.0 chunks (a 6-byte prefix, the 1.0 flow entry,
// 16-byte actions) or 1.3 chunks (a 4-byte prefix, a fixed part, a match
// block, an instruction fragment), and groups with their buckets and
// bucket actions, in blocks of three parts that may continue the groups
// of earlier blocks.
//
// Every length is checked against the bytes given: a walk over actions,
// instructions, buckets or groups ends at a length that is zero, shorter
// than its head or past what is left; an instruction fragment is taken
// only within the announced list and before it is complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowMatchCriteria131.h"
#include "eOpenFlowSwitchRecords.h"

namespace OpenFlow {

class SwitchFlowActionLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kOpenFlow10Size = 16;
    static constexpr size_t kOpenFlow13MinSize = 8;
    // outputPortKind: the reserved port `outputPort` names.
    enum OutputPortKind : uint8_t { kInPort, kNormal, kFlood, kAll, kController, kLocal, kCustom };

    SwitchFlowActionLearnedInfoRecord();
    void Clear() override { *this = SwitchFlowActionLearnedInfoRecord(); }
    // One OpenFlow 1.0 action: 16, or 0 for fewer bytes.
    int Decode(uint8_t* action, size_t length);
    // One OpenFlow 1.3 action: its length, or 0 for a length below 8 or
    // past the bytes given.
    int DecodeOF13(uint8_t* action, size_t length);
    // The OXM field of a set-field action: its length plus 4, or 0 when
    // the header or value does not fit.
    int DecodeSetField(const uint8_t* oxm, size_t length);

    std::string GetKindText() const;
    std::string GetOutputPortKindText() const;

    EmProto_EBlob data;
    uint8_t vlanPcp = 0, ipDscp = 0, ipProto = 0, icmpv4Type = 0, icmpv4Code = 0, icmpv6Type = 0, icmpv6Code = 0;
    uint8_t mplsTc = 0, mplsBos = 0, mplsTtl = 0, nwTtl = 0;
    uint32_t outputPort = 0, maxLen = 0, arpSpa = 0, arpTpa = 0, ipv6FlowLabel = 0, mplsLabel = 0, pbbIsid = 0;
    uint32_t queueId = 0, groupId = 0, experimenterId = 0, word3 = 0;
    EmProto_EIPAddress ipv4Src, ipv4Dst, ipv6Src, ipv6Dst, ipv6NdTarget;
    EmProto_EMACAddress ethSrc, ethDst, arpSha, arpTha, ipv6NdSll, ipv6NdTll;
    uint16_t kind = 0;  // 0 to 53
    uint8_t outputPortKind = kCustom;
    uint16_t ethType = 0, vlanId = 0, ipEcn = 0, tcpSrc = 0, tcpDst = 0, udpSrc = 0, udpDst = 0, sctpSrc = 0;
    uint16_t sctpDst = 0, arpOp = 0, ipv6ExtHeader = 0;
    uint64_t tunnelId = 0;
};

// A field of an action record an argument goes to.
using SwitchActionField = std::variant<uint8_t SwitchFlowActionLearnedInfoRecord::*,
                                       uint16_t SwitchFlowActionLearnedInfoRecord::*,
                                       uint32_t SwitchFlowActionLearnedInfoRecord::*,
                                       uint64_t SwitchFlowActionLearnedInfoRecord::*,
                                       EmProto_EIPAddress SwitchFlowActionLearnedInfoRecord::*,
                                       EmProto_EMACAddress SwitchFlowActionLearnedInfoRecord::*>;

class SwitchFlowInstructionLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeaderSize = 4;
    static constexpr size_t kActionsAt = 8;

    SwitchFlowInstructionLearnedInfoRecord() = default;
    SwitchFlowInstructionLearnedInfoRecord(const SwitchFlowInstructionLearnedInfoRecord& o)
        : LearnedInfoRecordBase(o)
    {
        *this = o;
    }
    SwitchFlowInstructionLearnedInfoRecord& operator=(const SwitchFlowInstructionLearnedInfoRecord& o);
    void Clear() override { *this = SwitchFlowInstructionLearnedInfoRecord(); }
    // One OpenFlow 1.3 instruction: its length, or 0 for a length below
    // its header or past the bytes given.
    int Decode(uint8_t* instruction, size_t length);
    // `count` OpenFlow 1.0 actions of 16 bytes: 16 x count, or 0 when they
    // do not all fit (none taken).
    int DecodeActions(uint8_t* list, size_t length, uint16_t count);
    // The actions of a write- or apply-actions instruction of `length`
    // bytes: the offset the walk stopped at (at least 8).
    int DecodeActionsOF13(uint8_t* instruction, size_t length);
    // "Go To Table" ... "Meter", else "Unknown".
    std::string GetTypeText() const;

    OwnedList<SwitchFlowActionLearnedInfoRecord> actions;
    EmProto_EBlob data;
    uint8_t gotoTableId = 0;
    uint32_t word1 = 1;
    uint8_t type = 5;  // 1 go to table ... 6 meter
    uint32_t meterId = 1;
    uint32_t word2 = 0;
    uint64_t metadata = 0;
    uint64_t metadataMask = 0;
};

class SwitchFlowLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kOpenFlow10Prefix = 6;
    static constexpr size_t kOpenFlow10EntrySize = 88;
    static constexpr size_t kOpenFlow13Prefix = 4;
    static constexpr size_t kOpenFlow13FixedSize = 64;
    // OpenFlow 1.3 prefix bits.
    static constexpr uint8_t kNewFlow = 0x01;
    static constexpr uint8_t kMatchPresent = 0x02;
    static constexpr uint8_t kFragmentPresent = 0x04;

    SwitchFlowLearnedInfoRecord() = default;
    SwitchFlowLearnedInfoRecord(const SwitchFlowLearnedInfoRecord& o) : LearnedInfoRecordBase(o) { *this = o; }
    SwitchFlowLearnedInfoRecord& operator=(const SwitchFlowLearnedInfoRecord& o);
    void Clear() override { *this = SwitchFlowLearnedInfoRecord(); }
    // An OpenFlow 1.0 chunk after its (converted) prefix: the bytes taken,
    // or -1 when they do not all fit (nothing taken).
    int Decode(uint8_t* entry, size_t length, const uint8_t* prefix);
    // An OpenFlow 1.3 chunk after its prefix: the same.
    int DecodeOF13(uint8_t* entry, size_t length, const uint8_t* prefix);

    OwnedList<SwitchFlowInstructionLearnedInfoRecord> instructions;
    EOpenFlowMatchCriteria131 match;
    uint32_t received = 0;
    uint32_t instructionsLength = 0;
    // Where the fragments of the instruction list are collected; none
    // before the first.
    std::vector<uint8_t> instructionBuffer;
    bool hasInstructionBuffer = false;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
    uint16_t idleTimeout = 0;
    uint16_t hardTimeout = 0;
    uint8_t tableId = 0;
    uint16_t priority = 0;
    uint32_t outPort = 0;
    uint32_t outGroup = 0;
    uint16_t flags = 0;

private:
    int TakeFragment(uint8_t* at, size_t length);
};

class SwitchGroupBucketLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 32;
    SwitchGroupBucketLearnedInfoRecord() = default;
    // Deep: copies of the actions.
    SwitchGroupBucketLearnedInfoRecord(const SwitchGroupBucketLearnedInfoRecord& o) : LearnedInfoRecordBase(o)
    {
        *this = o;
    }
    SwitchGroupBucketLearnedInfoRecord& operator=(const SwitchGroupBucketLearnedInfoRecord& o);
    // The values; the actions stay until destruction.
    void Clear() override;
    // The bucket and its actions: its length (the walk over the actions
    // ends at one that does not decode), or 0 for a length below its head
    // or past the bytes given.
    int Decode(uint8_t* bucket, size_t length);

    OwnedList<SwitchFlowActionLearnedInfoRecord> actions;
    uint32_t watchPort = 0;
    uint32_t watchGroup = 0;
    uint16_t weight = 0;
    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
};

class SwitchGroupLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 40;
    SwitchGroupLearnedInfoRecord() = default;
    // Deep: copies of the buckets.
    SwitchGroupLearnedInfoRecord(const SwitchGroupLearnedInfoRecord& o) : LearnedInfoRecordBase(o) { *this = o; }
    SwitchGroupLearnedInfoRecord& operator=(const SwitchGroupLearnedInfoRecord& o);
    // The values; the buckets stay until destruction.
    void Clear() override;
    // The group and its buckets: its length, or 0 as for a bucket.
    int Decode(uint8_t* group, size_t length);

    OwnedList<SwitchGroupBucketLearnedInfoRecord> buckets;
    uint8_t type = 0;
    uint32_t groupId = 0;
    uint32_t refCount = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
};

inline constexpr SwitchSessionLayout kSwitchFlowLayout{18, 16, 12};
inline constexpr SwitchSessionLayout kSwitchGroupLayout{16, 0xFF, 12};

// Chunks start a flow or add to the last one; a chunk with no flow to add
// to is read and dropped. A version other than 1 and 4 decodes nothing.
class SwitchFlowSessionLearnedInfoRecord : public SwitchSessionRecord<SwitchFlowLearnedInfoRecord, kSwitchFlowLayout> {
public:
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);
};

// The actions part continues the last bucket of the last group, the
// buckets part the last group; the groups part adds groups. What finds
// nothing to continue is dropped.
class SwitchGroupSessionLearnedInfoRecord
    : public SwitchSessionRecord<SwitchGroupLearnedInfoRecord, kSwitchGroupLayout> {
public:
    static constexpr size_t kPrefixSize = 8;
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);
};

namespace StatMessageRows {
inline constexpr Field kSwitchFlowFields[] = {{24, 4}, {28, 2}};
inline constexpr Field kSwitchGroupFields[] = {{24, 4}};
inline constexpr LearnedInfoMessageBase::SessionLayout kSwitchFlowBlock{36, kSwitchFlowFields, 2, nullptr};
inline constexpr LearnedInfoMessageBase::SessionLayout kSwitchGroupBlock{36, kSwitchGroupFields, 1, nullptr};
inline constexpr StatMessageRow kSwitchFlow{kSwitchFlowLearnedInfo, kSwitchFlowBlock, kPass};
inline constexpr StatMessageRow kSwitchGroup{kSwitchGroupLearnedInfo, kSwitchGroupBlock, kPass};
}  // namespace StatMessageRows

using SwitchFlowLearnedInfoMessage =
    SwitchLearnedInfoMessage<SwitchFlowSessionLearnedInfoRecord, StatMessageRows::kSwitchFlow>;
using SwitchGroupLearnedInfoMessage =
    SwitchLearnedInfoMessage<SwitchGroupSessionLearnedInfoRecord, StatMessageRows::kSwitchGroup>;

}  // namespace OpenFlow
