// The switch side's meter and table-feature replies and the messages that
// carry them. The session data has no session header: every block names
// the session in its descriptor, and a session is new exactly when the
// message does not hold its key.
//
// A meter's bands may come in several chunks: a chunk of a meter id the
// session holds continues that meter. A table's properties may come in
// several chunks: a chunk without the table header continues the last
// table. A property is a one-byte type and a compact bit map of the codes
// it lists.
//
// Counts are checked against the bytes given: a chunk that does not fit,
// or with a property of a type no layout is known for, ends the block.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eOpenFlowStatMessages.h"
#include "eOpenFlowTableFeatureRecords.h"

namespace OpenFlow {

class SwitchMeterBandLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 32;
    void Clear() override { *this = SwitchMeterBandLearnedInfoRecord(); }
    int Decode(uint8_t* entry, size_t length);
    // "Drop packet", "Remark DSCP", else "<Unknown>".
    std::string GetTypeText() const;

    uint8_t precLevel = 0;
    uint32_t rate = 0;
    uint32_t burstSize = 0;
    uint16_t type = 0;  // 1 drop, 2 DSCP remark
    uint64_t packetBandCount = 0;
    uint64_t byteBandCount = 0;
};

namespace SwitchMeterChunk {
inline constexpr size_t kMeterId = 0;
inline constexpr size_t kBandCount = 4;
inline constexpr size_t kHeaderFlag = 6;
inline constexpr size_t kSize = 8;
}  // namespace SwitchMeterChunk

class SwitchMeterLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeaderSize = 32;

    SwitchMeterLearnedInfoRecord() = default;
    SwitchMeterLearnedInfoRecord(const SwitchMeterLearnedInfoRecord& other) = default;
    SwitchMeterLearnedInfoRecord& operator=(const SwitchMeterLearnedInfoRecord& other) = default;
    void Clear() override { *this = SwitchMeterLearnedInfoRecord(); }
    // The chunk after its (converted) 8-byte header: the meter header when
    // the chunk's flag is 1, then its bands. The bytes taken, or -1 when
    // they do not all fit (nothing taken).
    int Decode(uint8_t* entry, size_t length, const uint8_t* chunkHeader);

    OwnedList<SwitchMeterBandLearnedInfoRecord> bands;
    uint32_t meterId = 0;
    uint32_t flowCount = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
    uint16_t flags = 0;
    uint64_t packetInCount = 0;
    uint64_t byteInCount = 0;
};

class SwitchTableFeatureStatPropertyLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    void Clear() override { *this = SwitchTableFeatureStatPropertyLearnedInfoRecord(); }
    // The compact property: its size by its kind, or 0 for a type no
    // layout is known for or a map that does not fit.
    int Decode(const uint8_t* data, size_t length);
    // An OpenFlow 1.3 experimenter property: its length (rounded up to 8
    // when padded), or 0 when it does not fit or is shorter than its
    // 12-byte head.
    int DecodeExperimenter(uint8_t* data, size_t length, bool padded);

    static std::string GetKindName(uint32_t kind);
    std::string GetKindText() const { return GetKindName(kind); }
    static std::string GetElementName(uint32_t kind, uint16_t code);
    static std::string GetInstructionName(uint16_t code);
    static std::string GetActionName(uint16_t code);
    static std::string GetFieldName(uint16_t code);
    bool IsExperimenter(uint16_t code) const { return kind == 0x4000 || kind == 0x8000 || code == 0xFFFF; }
    std::string GetTableIdsText() const;

    uint32_t kind = 0;
    bool empty = true;
    EmProto_EBlob data;
    uint32_t experimenterId = 0;
    uint32_t experimenterType = 0;
    uint32_t dataLength = 0;
    std::vector<uint8_t> tableIds;
    std::vector<uint16_t> elements;
};

class SwitchTableFeatureStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    using Sub = SwitchTableFeatureStatPropertyLearnedInfoRecord;
    static constexpr size_t kPrefixSize = 4;
    static constexpr size_t kHeaderSize = 64;

    SwitchTableFeatureStatLearnedInfoRecord() = default;
    SwitchTableFeatureStatLearnedInfoRecord(const SwitchTableFeatureStatLearnedInfoRecord& other) = default;
    SwitchTableFeatureStatLearnedInfoRecord& operator=(const SwitchTableFeatureStatLearnedInfoRecord& other) = default;
    void Clear() override { *this = SwitchTableFeatureStatLearnedInfoRecord(); }
    // A chunk: the table header when its flag is 1, then its properties,
    // all of which must decode. The bytes taken, or 0 (nothing taken).
    int Decode(uint8_t* data, size_t length);
    static bool StartsTable(const uint8_t* chunk) { return chunk[0] == 1; }

    const Sub* FindProperty(uint32_t kind) const { return FindLastOfKind(properties, kind); }
    int GetAvailability(uint32_t kind) const { return PropertyAvailability(kindsPresent, kind, FindProperty(kind)); }
    std::string GetAvailabilityText(uint32_t kind) const { return AvailabilityText(GetAvailability(kind)); }

    OwnedList<Sub> properties;
    uint8_t tableId = 0;
    uint32_t config = 0;
    uint32_t maxEntries = 0;
    std::string name;
    uint64_t metadataMatch = 0;
    uint64_t metadataWrite = 0;
    uint32_t kindsPresent = 0;
};

// Where a switch kind's descriptor (from reply offset 12) keeps its
// fields; 0xFF: not carried.
struct SwitchSessionLayout {
    uint8_t versionAt;
    uint8_t countAt;
    uint8_t headerValue2At;
};
inline constexpr SwitchSessionLayout kSwitchMeterLayout{14, 12, 0xFF};
inline constexpr SwitchSessionLayout kSwitchTableFeatureLayout{18, 16, 12};

// The session of a switch kind: its key, version and path from every
// block's descriptor, its entries of one class (deep copies).
template <class Entry, const SwitchSessionLayout& Layout>
class SwitchSessionRecord : public SessionLearnedInfoRecordBase {
public:
    SwitchSessionRecord() = default;
    SwitchSessionRecord(const SwitchSessionRecord& o) : SessionLearnedInfoRecordBase(o) { CopyEntries(o); }
    SwitchSessionRecord& operator=(const SwitchSessionRecord& o)
    {
        if (this != &o) {
            SessionLearnedInfoRecordBase::operator=(o);
            CopyEntries(o);
        }
        return *this;
    }

protected:
    // The descriptor's fields; the block's count of chunks.
    uint16_t TakeDescriptor(const EmProto_EComponentId& path, const uint8_t* descriptor)
    {
        TakeSessionKey(path, descriptor);
        version = descriptor[Layout.versionAt];
        if (Layout.headerValue2At != 0xFF) headerValue2 = HostWord32(descriptor + Layout.headerValue2At);
        return Layout.countAt == 0xFF ? 0 : HostWord16(descriptor + Layout.countAt);
    }
    Entry* LastEntry() { return entries.empty() ? nullptr : dynamic_cast<Entry*>(entries.back().get()); }

private:
    void CopyEntries(const SwitchSessionRecord& o)
    {
        for (const auto& e : o.entries) {
            if (const auto* entry = dynamic_cast<const Entry*>(e.get())) AddEntry(std::make_unique<Entry>(*entry));
        }
    }
};

class SwitchMeterSessionLearnedInfoRecord : public SwitchSessionRecord<SwitchMeterLearnedInfoRecord, kSwitchMeterLayout> {
public:
    // Chunks of a meter id the session holds continue that meter; a new
    // meter is indexed at once, so its next chunk in the same block
    // continues it too.
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);
};

class SwitchTableFeatureStatSessionLearnedInfoRecord
    : public SwitchSessionRecord<SwitchTableFeatureStatLearnedInfoRecord, kSwitchTableFeatureLayout> {
public:
    // A chunk with the header flag adds a table; one without it continues
    // the last table, and without one ends the block.
    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor);
};

namespace StatMessageRows {
inline constexpr Field kSwitchMeterFields[] = {{24, 2}};
inline constexpr Field kSwitchTableFeatureFields[] = {{24, 4}, {28, 2}};
inline constexpr LearnedInfoMessageBase::SessionLayout kSwitchMeterBlock{28, kSwitchMeterFields, 1, nullptr};
inline constexpr LearnedInfoMessageBase::SessionLayout kSwitchTableFeatureBlock{36, kSwitchTableFeatureFields, 2,
                                                                                nullptr};
inline constexpr StatMessageRow kSwitchMeter{kSwitchMeterLearnedInfo, kSwitchMeterBlock, kPass};
inline constexpr StatMessageRow kSwitchTableFeature{kSwitchTableFeatureStatLearnedInfo, kSwitchTableFeatureBlock,
                                                    kPass};
}  // namespace StatMessageRows

// The switch side's device path is 0, 118, device index.
template <class Session, const StatMessageRow& Row>
class SwitchLearnedInfoMessage : public StatLearnedInfoMessage<Session, Row> {
public:
    EmProto_EComponentId GetDevicePath() const { return LearnedInfoMessageBase::GetDevicePath(true); }
};

using SwitchMeterLearnedInfoMessage =
    SwitchLearnedInfoMessage<SwitchMeterSessionLearnedInfoRecord, StatMessageRows::kSwitchMeter>;
using SwitchTableFeatureStatLearnedInfoMessage =
    SwitchLearnedInfoMessage<SwitchTableFeatureStatSessionLearnedInfoRecord, StatMessageRows::kSwitchTableFeature>;

}  // namespace OpenFlow
