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

// A member and its setter from a row X(type, member, Name[, initial]).
#define OPENFLOW_RECORD_FIELD(T, member, Name, ...) T member{__VA_ARGS__};
#define OPENFLOW_RECORD_SETTER(T, member, Name, ...) \
    void Set##Name(const T& value) { member = value; }

namespace OpenFlow {

// The value fields of an action record, in declaration order: type,
// member, the name its setter takes after "Set", and the initial value
// when it is not zero (the addresses' families are set by the
// constructor). `data` and `word3` are filled only by their setters. Who
// reads a value reads the member.
#define OPENFLOW_SWITCH_ACTION_FIELDS(X)                      \
    X(EmProto_EBlob, data, Data)                              \
    X(uint8_t, vlanPcp, VlanPcp)                              \
    X(uint8_t, ipDscp, IpDscp)                                \
    X(uint8_t, ipProto, IpProto)                              \
    X(uint8_t, icmpv4Type, Icmpv4Type)                        \
    X(uint8_t, icmpv4Code, Icmpv4Code)                        \
    X(uint8_t, icmpv6Type, Icmpv6Type)                        \
    X(uint8_t, icmpv6Code, Icmpv6Code)                        \
    X(uint8_t, mplsTc, MplsTc)                                \
    X(uint8_t, mplsBos, MplsBos)                              \
    X(uint8_t, mplsTtl, MplsTtl)                              \
    X(uint8_t, nwTtl, NwTtl)                                  \
    X(uint32_t, outputPort, OutputPort)                       \
    X(uint32_t, maxLen, MaxLen)                               \
    X(uint32_t, arpSpa, ArpSpa)                               \
    X(uint32_t, arpTpa, ArpTpa)                               \
    X(uint32_t, ipv6FlowLabel, Ipv6FlowLabel)                 \
    X(uint32_t, mplsLabel, MplsLabel)                         \
    X(uint32_t, pbbIsid, PbbIsid)                             \
    X(uint32_t, queueId, QueueId)                             \
    X(uint32_t, groupId, GroupId)                             \
    X(uint32_t, experimenterId, ExperimenterId)               \
    X(uint32_t, word3, Word3)                                 \
    X(EmProto_EIPAddress, ipv4Src, Ipv4Src)                   \
    X(EmProto_EIPAddress, ipv4Dst, Ipv4Dst)                   \
    X(EmProto_EIPAddress, ipv6Src, Ipv6Src)                   \
    X(EmProto_EIPAddress, ipv6Dst, Ipv6Dst)                   \
    X(EmProto_EIPAddress, ipv6NdTarget, Ipv6NdTarget)         \
    X(EmProto_EMACAddress, ethSrc, EthSrc)                    \
    X(EmProto_EMACAddress, ethDst, EthDst)                    \
    X(EmProto_EMACAddress, arpSha, ArpSha)                    \
    X(EmProto_EMACAddress, arpTha, ArpTha)                    \
    X(EmProto_EMACAddress, ipv6NdSll, Ipv6NdSll)              \
    X(EmProto_EMACAddress, ipv6NdTll, Ipv6NdTll)              \
    X(uint16_t, kind, Kind)                                   \
    X(uint8_t, outputPortKind, OutputPortKind, kOutputCustom) \
    X(uint16_t, ethType, EthType)                             \
    X(uint16_t, vlanId, VlanId)                               \
    X(uint16_t, ipEcn, IpEcn)                                 \
    X(uint16_t, tcpSrc, TcpSrc)                               \
    X(uint16_t, tcpDst, TcpDst)                               \
    X(uint16_t, udpSrc, UdpSrc)                               \
    X(uint16_t, udpDst, UdpDst)                               \
    X(uint16_t, sctpSrc, SctpSrc)                             \
    X(uint16_t, sctpDst, SctpDst)                             \
    X(uint16_t, arpOp, ArpOp)                                 \
    X(uint16_t, ipv6ExtHeader, Ipv6ExtHeader)                 \
    X(uint64_t, tunnelId, TunnelId)

// The value fields of an instruction record, the same way; `type` is the
// low byte of the wire type (1 go to table ... 6 meter), `data`, `word1`
// and `word2` change only by their setters.
#define OPENFLOW_SWITCH_INSTRUCTION_FIELDS(X)                                                                          \
    X(EmProto_EBlob, data, Data)                                                                                       \
    X(uint8_t, gotoTableId, GotoTableId)                                                                               \
    X(uint32_t, word1, Word1, 1)                                                                                       \
    X(uint8_t, type, Type, 5)                                                                                          \
    X(uint32_t, meterId, MeterId, 1)                                                                                   \
    X(uint32_t, word2, Word2)                                                                                          \
    X(uint64_t, metadata, Metadata)                                                                                    \
    X(uint64_t, metadataMask, MetadataMask)

class SwitchFlowActionLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kOpenFlow10Size = 16;
    static constexpr size_t kOpenFlow13MinSize = 8;
    // outputPortKind: the reserved port `outputPort` names.
    enum OutputPortKind : uint8_t {
        kOutputInPort,
        kOutputNormal,
        kOutputFlood,
        kOutputAll,
        kOutputController,
        kOutputLocal,
        kOutputCustom
    };

    SwitchFlowActionLearnedInfoRecord();
    // The new-record values, but every address of the IPv4 family, the
    // three IPv6 ones too.
    void Clear() override;
    // One OpenFlow 1.0 action: 16, or 0 for fewer bytes.
    int Decode(uint8_t* action, size_t length);
    // One OpenFlow 1.3 action: its length, or 0 for a length below 8 or
    // past the bytes given.
    int DecodeOF13(uint8_t* action, size_t length);
    // The OXM field of a set-field action: its length plus 4 (modulo 256,
    // as the one-byte length gives it), or 0 when the header or value does
    // not fit.
    int DecodeSetField(const uint8_t* oxm, size_t length);

    std::string GetKindText() const;
    std::string GetOutputPortKindText() const;

    OPENFLOW_SWITCH_ACTION_FIELDS(OPENFLOW_RECORD_FIELD)
    OPENFLOW_SWITCH_ACTION_FIELDS(OPENFLOW_RECORD_SETTER)
    // An ARP protocol address given as an address: its four bytes, first
    // most significant.
    void SetArpSpa(const EmProto_EIPAddress& address) { arpSpa = AddressNumber(address); }
    void SetArpTpa(const EmProto_EIPAddress& address) { arpTpa = AddressNumber(address); }

private:
    static uint32_t AddressNumber(const EmProto_EIPAddress& address);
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
    SwitchFlowInstructionLearnedInfoRecord(const SwitchFlowInstructionLearnedInfoRecord& other) = default;
    SwitchFlowInstructionLearnedInfoRecord& operator=(const SwitchFlowInstructionLearnedInfoRecord& other) = default;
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
    OPENFLOW_SWITCH_INSTRUCTION_FIELDS(OPENFLOW_RECORD_FIELD)
    OPENFLOW_SWITCH_INSTRUCTION_FIELDS(OPENFLOW_RECORD_SETTER)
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
    SwitchFlowLearnedInfoRecord(const SwitchFlowLearnedInfoRecord& other) = default;
    SwitchFlowLearnedInfoRecord& operator=(const SwitchFlowLearnedInfoRecord& other) = default;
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
    SwitchGroupBucketLearnedInfoRecord(const SwitchGroupBucketLearnedInfoRecord& other) = default;
    SwitchGroupBucketLearnedInfoRecord& operator=(const SwitchGroupBucketLearnedInfoRecord& other) = default;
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
    SwitchGroupLearnedInfoRecord(const SwitchGroupLearnedInfoRecord& other) = default;
    SwitchGroupLearnedInfoRecord& operator=(const SwitchGroupLearnedInfoRecord& other) = default;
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
