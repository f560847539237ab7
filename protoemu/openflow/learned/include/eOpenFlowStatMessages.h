// The eighteen controller-side statistics messages: the decoders of the
// daemon's replies of each statistics kind. Each kind is a row: its
// subtype, the session block's size, the block fields converted besides
// the session identifier and number, and the byte that tells a new session
// from a continued one (or none: every payload starts a session). The
// classes bind a row to its session record.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eOpenFlowFlowRecords.h"
#include "eOpenFlowLearnedInfo.h"
#include "eOpenFlowMeterGroupRecords.h"
#include "eOpenFlowStatRecords.h"
#include "eOpenFlowTableFeatureRecords.h"

namespace OpenFlow {

// How a kind's decode treats an exception (memory exhaustion): passed to
// the caller with what was decoded kept, or caught, the message cleared
// and 0 returned.
enum class StatFailure : uint8_t { kPass, kClearAndReturnZero };

struct StatMessageRow {
    uint32_t subtype;
    LearnedInfoMessageBase::SessionLayout layout;
    StatFailure failure;
};

namespace StatMessageRows {
// The new-session rules: the byte at a block offset equals 1, or always.
template <size_t Offset>
bool NewWhenOne(const uint8_t* payload)
{
    return payload[Offset] == 1;
}
inline bool AlwaysNew(const uint8_t*) { return true; }

using Field = LearnedInfoMessageBase::BlockField;
inline constexpr Field kCount16[] = {{24, 2}};
inline constexpr Field kCount32[] = {{24, 4}};
inline constexpr Field kVendorFields[] = {{24, 4}, {28, 2}, {32, 4}};
inline constexpr Field kQueueConfigFields[] = {{24, 4}, {28, 2}};
inline constexpr Field kPortFeatureFields[] = {{24, 2}, {28, 2}};

inline constexpr LearnedInfoMessageBase::SessionLayout kA{28, kCount16, 1, NewWhenOne<26>};
inline constexpr LearnedInfoMessageBase::SessionLayout kB{28, nullptr, 0, AlwaysNew};
inline constexpr LearnedInfoMessageBase::SessionLayout kC{28, nullptr, 0, NewWhenOne<24>};
inline constexpr LearnedInfoMessageBase::SessionLayout kD{28, nullptr, 0, NewWhenOne<25>};
inline constexpr LearnedInfoMessageBase::SessionLayout kE{36, kQueueConfigFields, 2, NewWhenOne<30>};
inline constexpr LearnedInfoMessageBase::SessionLayout kF{36, kPortFeatureFields, 2, NewWhenOne<26>};
inline constexpr LearnedInfoMessageBase::SessionLayout kG{36, kVendorFields, 3, NewWhenOne<30>};
inline constexpr LearnedInfoMessageBase::SessionLayout kH{36, kCount32, 1, NewWhenOne<28>};

constexpr StatFailure kPass = StatFailure::kPass;
constexpr StatFailure kCatch = StatFailure::kClearAndReturnZero;

inline constexpr StatMessageRow kFlow{kFlowStatLearnedInfo, kA, kPass};
inline constexpr StatMessageRow kFlowAggr{kFlowAggrStatLearnedInfo, kB, kPass};
inline constexpr StatMessageRow kPort{kPortStatLearnedInfo, kA, kPass};
inline constexpr StatMessageRow kVendor{kVendorStatLearnedInfo, kG, kPass};
inline constexpr StatMessageRow kDescription{kDescriptionStatLearnedInfo, kB, kPass};
inline constexpr StatMessageRow kTable{kTableStatLearnedInfo, kA, kPass};
inline constexpr StatMessageRow kQueue{kQueueStatLearnedInfo, kA, kPass};
inline constexpr StatMessageRow kQueueConfig{kQueueConfigLearnedInfo, kE, kPass};
inline constexpr StatMessageRow kPortFeatures{kPortFeaturesLearnedInfo, kF, kPass};
inline constexpr StatMessageRow kMeterStats{kMeterStatsLearnedInfo, kA, kCatch};
inline constexpr StatMessageRow kMeterConfig{kMeterConfigStatsLearnedInfo, kA, kCatch};
inline constexpr StatMessageRow kMeterFeature{kMeterFeatureStatsLearnedInfo, kB, kCatch};
inline constexpr StatMessageRow kTableFeature{kTableFeatureStatLearnedInfo, kA, kPass};
inline constexpr StatMessageRow kAsyncConf{kAsyncConfStatLearnedInfo, kC, kPass};
inline constexpr StatMessageRow kGroupStats{kGroupStatsLearnedInfo, kH, kPass};
inline constexpr StatMessageRow kGroupDesc{kGroupDescLearnedInfo, kH, kPass};
inline constexpr StatMessageRow kGroupFeature{kGroupFeatureStatLearnedInfo, kB, kPass};
inline constexpr StatMessageRow kSwitchConfig{kSwitchConfigStatLearnedInfo, kD, kPass};
}  // namespace StatMessageRows

// A kind with the common header: the row's sessions of the given record.
template <class Session, const StatMessageRow& Row>
class StatLearnedInfoMessage : public LearnedInfoMessageBase {
public:
    using SessionRecord = Session;
    static constexpr const StatMessageRow& kRow = Row;

    int Decode(uint8_t* payload, size_t length) override
    {
        if constexpr (Row.failure == StatFailure::kPass) {
            return DecodeSessions<Session>(payload, length, Row.layout);
        } else {
            try {
                return DecodeSessions<Session>(payload, length, Row.layout);
            } catch (...) {
                Clear();
                return 0;
            }
        }
    }
};

// The two meter kinds keep a header of their own beside the base fields
// (which they leave as they are): the flag is set by byte 8 equal to 1,
// not by its bit 0, and the session path is built from it.
template <class Session, const StatMessageRow& Row>
class MeterLearnedInfoMessage : public StatLearnedInfoMessage<Session, Row> {
public:
    // The three meter fields and the records; the base header stays.
    void Clear() override
    {
        meterHeaderFlag = false;
        meterInterfaceIndex = 0;
        meterDeviceIndex = 0;
        this->records.clear();
    }
    void CopyMeterHeader(const MeterLearnedInfoMessage& other)
    {
        meterHeaderFlag = other.meterHeaderFlag;
        meterInterfaceIndex = other.meterInterfaceIndex;
        meterDeviceIndex = other.meterDeviceIndex;
    }
    // 0, 101, the meter device index.
    EmProto_EComponentId GetDevicePath() const
    {
        return EmProto_EComponentId(std::vector<uint32_t>{0, kLearnedDeviceList, meterDeviceIndex});
    }

    bool meterHeaderFlag = false;
    uint32_t meterInterfaceIndex = 0;
    uint32_t meterDeviceIndex = 0;

protected:
    void TakeHeader(uint8_t* payload, size_t length) override
    {
        if (length < LearnedHeader::kSize) return;
        meterDeviceIndex = ConvertWord32(payload + LearnedHeader::kDeviceIndex);
        meterInterfaceIndex = ConvertWord32(payload + LearnedHeader::kInterfaceIndex);
        meterHeaderFlag = payload[LearnedHeader::kFlags] == 1;
    }
    void SessionPath(EmProto_EComponentId& path) const override
    {
        path.Assign({kLearnedDeviceList, meterDeviceIndex, kLearnedInterfaceList, meterInterfaceIndex});
    }
};

// Flow statistics also come in parts without a new-session byte: the
// session is new exactly when the message does not hold its key.
class FlowStatLearnedInfoMessage
    : public StatLearnedInfoMessage<FlowStatSessionLearnedInfoRecord, StatMessageRows::kFlow> {
public:
    // The header words are converted and taken only from a first part;
    // every part sets the header flag. The bytes consumed: 28 plus what
    // the session's parts took, or 0 for a payload shorter than 28.
    int DecodePart(uint8_t* payload, size_t length, bool firstPart);

    EmProto_EComponentId partPath;
};

using FlowAggrStatLearnedInfoMessage =
    StatLearnedInfoMessage<FlowAggrStatSessionLearnedInfoRecord, StatMessageRows::kFlowAggr>;
using PortStatLearnedInfoMessage = StatLearnedInfoMessage<PortStatSessionLearnedInfoRecord, StatMessageRows::kPort>;
using VendorStatLearnedInfoMessage =
    StatLearnedInfoMessage<VendorStatSessionLearnedInfoRecord, StatMessageRows::kVendor>;
using DescriptionStatLearnedInfoMessage =
    StatLearnedInfoMessage<DescriptionStatSessionLearnedInfoRecord, StatMessageRows::kDescription>;
using TableStatLearnedInfoMessage = StatLearnedInfoMessage<TableStatSessionLearnedInfoRecord, StatMessageRows::kTable>;
using QueueStatLearnedInfoMessage = StatLearnedInfoMessage<QueueStatSessionLearnedInfoRecord, StatMessageRows::kQueue>;
using QueueConfigLearnedInfoMessage =
    StatLearnedInfoMessage<QueueConfigSessionLearnedInfoRecord, StatMessageRows::kQueueConfig>;
using PortFeaturesLearnedInfoMessage =
    StatLearnedInfoMessage<PortFeaturesSessionLearnedInfoRecord, StatMessageRows::kPortFeatures>;
using MeterStatsLearnedInfoMessage =
    MeterLearnedInfoMessage<MeterStatsSessionLearnedInfoRecord, StatMessageRows::kMeterStats>;
using MeterConfigStatsLearnedInfoMessage =
    MeterLearnedInfoMessage<MeterConfigStatsSessionLearnedInfoRecord, StatMessageRows::kMeterConfig>;
using MeterFeatureStatsLearnedInfoMessage =
    StatLearnedInfoMessage<MeterFeatureStatsSessionLearnedInfoRecord, StatMessageRows::kMeterFeature>;
using TableFeatureStatLearnedInfoMessage =
    StatLearnedInfoMessage<TableFeatureStatSessionLearnedInfoRecord, StatMessageRows::kTableFeature>;
using AsyncConfStatLearnedInfoMessage =
    StatLearnedInfoMessage<AsyncConfStatSessionLearnedInfoRecord, StatMessageRows::kAsyncConf>;
using GroupStatsLearnedInfoMessage =
    StatLearnedInfoMessage<GroupStatSessionLearnedInfoRecord, StatMessageRows::kGroupStats>;
using GroupDescLearnedInfoMessage =
    StatLearnedInfoMessage<GroupDescSessionLearnedInfoRecord, StatMessageRows::kGroupDesc>;
using GroupFeatureStatLearnedInfoMessage =
    StatLearnedInfoMessage<GroupFeatureStatSessionLearnedInfoRecord, StatMessageRows::kGroupFeature>;
using SwitchConfigStatLearnedInfoMessage =
    StatLearnedInfoMessage<SwitchConfigSessionLearnedInfoRecord, StatMessageRows::kSwitchConfig>;

}  // namespace OpenFlow
