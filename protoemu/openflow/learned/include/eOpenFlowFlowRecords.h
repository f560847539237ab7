// The entries of the flow-statistics and aggregate-flow-statistics replies,
// the session that frames the flows, and the decoder of the OpenFlow 1.3
// OXM match block (also used for the emulated switches' flow entries).
//
// The daemon sends an OpenFlow 1.0 flow as the 1.0 flow statistics (88
// bytes) followed by 16-byte actions, and an OpenFlow 1.3 flow as a fixed
// part of its own (64 bytes) and a match block: a 32-bit length L, then the
// standard 1.3 match (type, length, OXM fields). Each session entry carries
// a prefix that starts a flow or continues the last one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <variant>

#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eOpenFlowMatchCriteria131.h"
#include "eOpenFlowMatchFields.h"
#include "eOpenFlowMeterGroupRecords.h"

namespace OpenFlow {

// The kinds of value an OXM field carries.
enum class OxmValueKind : uint8_t { kU8 = 0, kU16 = 1, kU32 = 2, kU64 = 3, kIPv4 = 4, kMAC = 5, kIPv6 = 6 };
using OxmValue =
    std::variant<std::monostate, uint8_t, uint16_t, uint32_t, unsigned long long, EmProto_EIPAddress, EmProto_EMACAddress>;

// The kind of a basic field's value, from its row.
OxmValueKind OxmValueKindOf(const MatchFieldRow& row);
// The bytes a value of the kind takes on the wire; 0 for no such kind.
size_t OxmValueWidth(OxmValueKind kind);
// A big-endian value of the kind from `width` bytes: a number from its
// width or fewer (a 24-bit PBB_ISID as a 32-bit number), an address from
// exactly its width; no value for an unknown kind or a width that does not
// fit it.
OxmValue ReadOxmValue(const uint8_t* at, size_t width, OxmValueKind kind);

namespace MatchBlock {
inline constexpr size_t kLength = 0;  // L: what follows this word
inline constexpr size_t kMatchType = 4;
inline constexpr size_t kMatchLength = 6;  // type, length and OXM fields, no padding
inline constexpr size_t kFields = 8;
inline constexpr uint16_t kOxmMatch = 1;
inline constexpr uint16_t kOxmBasicClass = 0x8000;
inline constexpr uint16_t kOxmExperimenterClass = 0xFFFF;
}  // namespace MatchBlock

// Fills `match` from an OXM match block: L + 4, or 0 for a block whose L
// passes the bytes given or leaves no room for the match's type and
// length. A match of another type, or one whose length is below its own
// 4-byte header, decodes nothing and still takes L + 4. Fields already
// present stay unless a decoded field overwrites them.
int DecodeMatchBlock(const uint8_t* block, size_t length, EOpenFlowMatchCriteria131& match);

// The 40-byte OpenFlow 1.0 match into a 1.3 match (through the 1.0
// criteria and its conversion); the cookie is left to the caller.
void DecodeOpenFlow10Match(uint8_t* data, EOpenFlowMatchCriteria131& match);
inline constexpr size_t kOpenFlow10MatchSize = 40;

// The 6-byte prefix of an OpenFlow 1.0 flow chunk on both sides: the
// count of its 16-byte actions, and whether it starts a flow (1).
namespace OpenFlow10FlowPrefix {
inline constexpr size_t kActionCount = 0;
inline constexpr size_t kStart = 2;
}  // namespace OpenFlow10FlowPrefix

// The OpenFlow 1.0 flow entry (the 1.0 flow statistics, 88 bytes), as
// both sides' flow records read it.
namespace OpenFlow10FlowEntry {
inline constexpr size_t kTableId = 2;
inline constexpr size_t kMatch = 4;
inline constexpr size_t kDurationSec = 44;
inline constexpr size_t kDurationNsec = 48;
inline constexpr size_t kPriority = 52;
inline constexpr size_t kIdleTimeout = 54;
inline constexpr size_t kHardTimeout = 56;
inline constexpr size_t kCookie = 64;
inline constexpr size_t kPacketCount = 72;
inline constexpr size_t kByteCount = 80;
}  // namespace OpenFlow10FlowEntry

// The daemon's OpenFlow 1.3 fixed flow part (64 bytes): the fields both
// sides read.
namespace OpenFlow13FlowFixed {
inline constexpr size_t kTableId = 2;
inline constexpr size_t kDurationSec = 4;
inline constexpr size_t kDurationNsec = 8;
inline constexpr size_t kPriority = 12;
inline constexpr size_t kIdleTimeout = 14;
inline constexpr size_t kHardTimeout = 16;
inline constexpr size_t kFlags = 18;
inline constexpr size_t kCookie = 24;
inline constexpr size_t kPacketCount = 32;
inline constexpr size_t kByteCount = 40;
inline constexpr size_t kOutPort = 48;
inline constexpr size_t kOutGroup = 52;
inline constexpr size_t kCookieMask = 56;
}  // namespace OpenFlow13FlowFixed

// The 1.0 flow entry into a flow record of either side (its match into
// `match` with the cookie), converted in place; the caller has checked
// the 88 bytes.
template <class Flow>
void DecodeOpenFlow10FlowEntry(Flow& flow, uint8_t* entry, EOpenFlowMatchCriteria131& match)
{
    namespace F = OpenFlow10FlowEntry;
    DecodeOpenFlow10Match(entry + F::kMatch, match);
    flow.tableId = entry[F::kTableId];
    flow.durationSec = ConvertWord32(entry + F::kDurationSec);
    flow.durationNsec = ConvertWord32(entry + F::kDurationNsec);
    flow.priority = ConvertWord16(entry + F::kPriority);
    flow.idleTimeout = ConvertWord16(entry + F::kIdleTimeout);
    flow.hardTimeout = ConvertWord16(entry + F::kHardTimeout);
    match.SetCookie(ConvertWord64(entry + F::kCookie));
    flow.packetCount = ConvertWord64(entry + F::kPacketCount);
    flow.byteCount = ConvertWord64(entry + F::kByteCount);
}

// The 1.3 fixed part into a flow record of either side (the cookie and
// its mask into `match`); the caller has checked the 64 bytes.
template <class Flow>
void DecodeOpenFlow13FlowFixed(Flow& flow, uint8_t* data, EOpenFlowMatchCriteria131& match)
{
    namespace F = OpenFlow13FlowFixed;
    flow.tableId = data[F::kTableId];
    flow.durationSec = ConvertWord32(data + F::kDurationSec);
    flow.durationNsec = ConvertWord32(data + F::kDurationNsec);
    flow.priority = ConvertWord16(data + F::kPriority);
    flow.idleTimeout = ConvertWord16(data + F::kIdleTimeout);
    flow.hardTimeout = ConvertWord16(data + F::kHardTimeout);
    flow.flags = ConvertWord16(data + F::kFlags);
    match.SetCookie(ConvertWord64(data + F::kCookie));
    flow.packetCount = ConvertWord64(data + F::kPacketCount);
    flow.byteCount = ConvertWord64(data + F::kByteCount);
    flow.outPort = ConvertWord32(data + F::kOutPort);
    flow.outGroup = ConvertWord32(data + F::kOutGroup);
    match.SetCookieMask(ConvertWord64(data + F::kCookieMask));
}

class FlowActionStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 16;
    enum Type : uint16_t { kOutput = 0, kSetVlanVid = 1, kSetVlanPcp = 2 };

    void Clear() override { *this = FlowActionStatLearnedInfoRecord(); }
    // 16, or 0 for fewer bytes.
    int Decode(uint8_t* data, size_t length);

    uint16_t type = 0;
    uint16_t port = 0;
    uint16_t maxLen = 0;
    uint16_t vlanId = 0;
    uint16_t vlanPcp = 0;
};

// Where an OpenFlow 1.0 action keeps the fields this system reads, by type.
struct FlowActionFieldRow {
    uint16_t type;
    uint16_t FlowActionStatLearnedInfoRecord::* field;
    uint8_t offset;
    uint8_t width;  // 1 or 2
};
inline constexpr FlowActionFieldRow kFlowActionFieldRows[] = {
    {FlowActionStatLearnedInfoRecord::kOutput, &FlowActionStatLearnedInfoRecord::port, 4, 2},
    {FlowActionStatLearnedInfoRecord::kOutput, &FlowActionStatLearnedInfoRecord::maxLen, 6, 2},
    {FlowActionStatLearnedInfoRecord::kSetVlanVid, &FlowActionStatLearnedInfoRecord::vlanId, 4, 2},
    {FlowActionStatLearnedInfoRecord::kSetVlanPcp, &FlowActionStatLearnedInfoRecord::vlanPcp, 4, 1},
};

class FlowStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kOpenFlow10Prefix = 6;
    static constexpr size_t kOpenFlow10FlowSize = 88;
    static constexpr size_t kOpenFlow13Prefix = 4;
    static constexpr size_t kOpenFlow13FixedSize = 64;
    // Prefix bits of an OpenFlow 1.3 entry.
    static constexpr uint8_t kFixedPresent = 0x01;
    static constexpr uint8_t kMatchPresent = 0x02;

    FlowStatLearnedInfoRecord() = default;
    FlowStatLearnedInfoRecord(const FlowStatLearnedInfoRecord& other) = default;
    FlowStatLearnedInfoRecord& operator=(const FlowStatLearnedInfoRecord& other) = default;
    virtual ~FlowStatLearnedInfoRecord() = default;
    // The raw instruction byte stays.
    void Clear() override;
    // OpenFlow 1.0: the flow part when the prefix's start byte is 1, then
    // the prefix's count of actions (the count already in host order).
    // The bytes after the prefix, or 0 when they do not all fit.
    virtual int Decode(uint8_t* data, size_t length, const uint8_t* prefix);
    // OpenFlow 1.3: the fixed part (prefix bit 0), then the match block
    // (bit 1). The bytes after the prefix, or 0 when they do not all fit.
    virtual int DecodeOF13(uint8_t* data, size_t length, const uint8_t* prefix);
    // "Present" or "Absent".
    std::string GetInstructionFlag1Text() const;
    std::string GetInstructionFlag2Text() const;
    std::string GetInstructionFlag3Text() const;
    std::string GetInstructionFlag4Text() const;
    std::string GetInstructionFlag5Text() const;
    std::string GetInstructionFlag6Text() const;
    std::string GetInstructionFlag7Text() const;

    OwnedList<FlowActionStatLearnedInfoRecord> actions;
    EOpenFlowMatchCriteria131 match;  // with the cookie and its mask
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
    uint8_t instructionFlags = 0;
    uint16_t auxValue1 = 0;
    uint16_t auxValue2 = 0;
    bool instructionFlag1 = false, instructionFlag2 = false, instructionFlag3 = false, instructionFlag4 = false;
    bool instructionFlag5 = false, instructionFlag6 = false, instructionFlag7 = false;

private:
    void DecodeOpenFlow13Fixed(uint8_t* data);
};

// The fixed part and the match block, both always: 64 + L + 4, or 0.
int DecodeFixedAndMatch(FlowStatLearnedInfoRecord& flow, uint8_t* data, size_t length);

class FlowAggrStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kOpenFlow10Size = 64;
    static constexpr size_t kOpenFlow13Fixed = 48;

    void Clear() override { *this = FlowAggrStatLearnedInfoRecord(); }
    // 64 (version 1), 48 + L + 4 (version 4), 0 for another version or
    // an entry that does not fit.
    int Decode(uint8_t* data, size_t length, uint8_t version);

    EOpenFlowMatchCriteria131 match;
    uint8_t tableId = 0;
    uint32_t flowCount = 0;
    uint32_t outPort = 0;
    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
    uint32_t outGroup = 0;
};

// Each entry starts a flow or adds to the last one; a continuation with
// no flow to add to is read and dropped, so the entries after it stay in
// place. A version other than 1 and 4 decodes no entries.
class FlowStatSessionLearnedInfoRecord : public StatSessionRecord<FlowStatLearnedInfoRecord, kStatLayoutA> {
public:
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);

private:
    FlowStatLearnedInfoRecord* LastFlow();
    int DecodeOpenFlow10Entry(uint8_t* at, size_t length);
    int DecodeOpenFlow13Entry(uint8_t* at, size_t length);
};

// The part-wise decoding of a flow session: the header and key stored
// when `storeHeader` is set, the entries from payload offset 16 in every
// case, each a 4-byte prefix (not read), a fixed part and a match block.
int DecodeParts(FlowStatSessionLearnedInfoRecord& session, uint8_t* data, size_t length,
                const EmProto_EComponentId& path, const uint8_t* descriptor, bool storeHeader);

using FlowAggrStatSessionLearnedInfoRecord = StatSessionRecord<FlowAggrStatLearnedInfoRecord, kStatLayoutB>;

}  // namespace OpenFlow
