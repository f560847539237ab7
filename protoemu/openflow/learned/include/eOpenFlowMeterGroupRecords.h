// The entries of the OpenFlow 1.3 meter and group replies (statistics,
// configuration or description, features) and the session records that
// frame them. The bands of one meter and the buckets of one group may come
// in several entries and several parts: the session files them under the
// first entry of that meter or group id.
//
// An entry decodes whole or not at all: one whose head, bands or buckets
// do not fit in the bytes given, or whose band is of a type no layout is
// known for, returns 0 and ends the part.
#pragma once

#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "eOpenFlowStatRecords.h"

namespace OpenFlow {

class MeterStatsBandLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 16;
    void Clear() override { *this = MeterStatsBandLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);

    uint64_t packetBandCount = 0;
    uint64_t byteBandCount = 0;
};

class MeterStatsLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 40;
    using Sub = MeterStatsBandLearnedInfoRecord;

    MeterStatsLearnedInfoRecord() = default;
    MeterStatsLearnedInfoRecord(const MeterStatsLearnedInfoRecord& other) = default;
    MeterStatsLearnedInfoRecord& operator=(const MeterStatsLearnedInfoRecord& other) = default;
    void Clear() override { *this = MeterStatsLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);
    uint32_t MergeId() const { return meterId; }
    OwnedList<Sub>& SubEntries() { return bands; }

    OwnedList<Sub> bands;
    uint32_t meterId = 1;
    uint32_t flowCount = 0;
    uint64_t packetInCount = 0;
    uint64_t byteInCount = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
    uint16_t bandCount = 0;
};

class MeterConfigStatsBandLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    enum Type : uint32_t { kBandDrop = 1, kBandDscpRemark = 2, kBandExperimenter = 0xFFFF };
    void Clear() override { *this = MeterConfigStatsBandLearnedInfoRecord(); }
    // The band's size by its type, or 0 for a type no layout is known for
    // or a band that does not fit.
    int Decode(uint8_t* data, size_t length);
    std::string GetTypeText() const;
    // The value for a DSCP-remark band, else "NA".
    std::string GetPrecLevelText() const;
    // The value for an experimenter band, else "NA".
    std::string GetExperimenterIdText() const;

    uint32_t rate = 1;
    uint32_t burstSize = 1;
    uint32_t experimenterId = 1;
    uint8_t precLevel = 0;
    uint32_t type = kBandDrop;
};

class MeterConfigStatsLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 8;
    using Sub = MeterConfigStatsBandLearnedInfoRecord;

    MeterConfigStatsLearnedInfoRecord() = default;
    MeterConfigStatsLearnedInfoRecord(const MeterConfigStatsLearnedInfoRecord& other) = default;
    MeterConfigStatsLearnedInfoRecord& operator=(const MeterConfigStatsLearnedInfoRecord& other) = default;
    // The flags stay.
    void Clear() override;
    int Decode(uint8_t* data, size_t length);
    uint32_t MergeId() const { return meterId; }
    OwnedList<Sub>& SubEntries() { return bands; }

    OwnedList<Sub> bands;
    uint32_t meterId = 1;
    uint16_t bandCount = 1;
    uint16_t flags = 0;
};

class MeterFeatureStatsLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 16;
    void Clear() override { *this = MeterFeatureStatsLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);
    std::string GetBandTypesText() const;
    std::string GetCapabilitiesText() const;

    uint32_t capabilities = 0;
    uint32_t maxMeter = 0;
    uint32_t bandTypes = 0;
    uint8_t maxBands = 1;
    uint8_t maxColor = 0;
};

class GroupBucketStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 16;
    void Clear() override { *this = GroupBucketStatLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);

    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
};

class GroupStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 40;
    using Sub = GroupBucketStatLearnedInfoRecord;

    GroupStatLearnedInfoRecord() = default;
    GroupStatLearnedInfoRecord(const GroupStatLearnedInfoRecord& other) = default;
    GroupStatLearnedInfoRecord& operator=(const GroupStatLearnedInfoRecord& other) = default;
    void Clear() override { *this = GroupStatLearnedInfoRecord(); }
    uint32_t MergeId() const { return groupId; }
    OwnedList<Sub>& SubEntries() { return buckets; }

    uint32_t groupId = 1;
    uint32_t refCount = 0;
    uint32_t durationSec = 0;
    uint32_t durationNsec = 0;
    uint16_t bucketCount = 0;
    uint64_t packetCount = 0;
    uint64_t byteCount = 0;
    OwnedList<Sub> buckets;
};

class GroupBucketDescLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 12;
    void Clear() override { *this = GroupBucketDescLearnedInfoRecord(); }
    int Decode(uint8_t* data, size_t length);

    uint32_t bucketValue1 = 0;
    uint32_t bucketValue2 = 0;
    uint16_t bucketValue3 = 0;
    uint16_t bucketValue4 = 0;
};

class GroupDescLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kHeadSize = 8;
    using Sub = GroupBucketDescLearnedInfoRecord;

    GroupDescLearnedInfoRecord() = default;
    GroupDescLearnedInfoRecord(const GroupDescLearnedInfoRecord& other) = default;
    GroupDescLearnedInfoRecord& operator=(const GroupDescLearnedInfoRecord& other) = default;
    void Clear() override { *this = GroupDescLearnedInfoRecord(); }
    uint32_t MergeId() const { return groupId; }
    OwnedList<Sub>& SubEntries() { return buckets; }
    // The empty text for a type other than 0 to 3.
    std::string GetGroupTypeText() const;

    uint32_t groupId = 1;
    uint8_t groupType = 0;  // 0 all, 1 select, 2 indirect, 3 fast failover
    OwnedList<Sub> buckets;
};

// Group statistics and descriptions exist for OpenFlow 1.3 sessions only:
// 0 for another version.
int DecodeGroupStat(GroupStatLearnedInfoRecord& record, uint8_t* data, size_t length, uint8_t version);
int DecodeGroupDesc(GroupDescLearnedInfoRecord& record, uint8_t* data, size_t length, uint8_t version);
constexpr bool HasGroupLayout(uint8_t version) { return version == kOpenFlowVersion13; }

class GroupFeatureStatLearnedInfoRecord : public LearnedInfoRecordBase {
public:
    static constexpr size_t kSize = 40;
    // The two arrays stay.
    void Clear() override
    {
        types = 0;
        capabilities = 0;
    }
    int Decode(uint8_t* data, size_t length);
    std::string GetCapabilitiesText() const;
    std::string GetTypesText() const;

    uint32_t types = 0;  // bit 1 << group type
    uint32_t capabilities = 0;
    uint32_t maxGroups[4] = {};       // by group type
    uint32_t actionsPerType[4] = {};  // by group type
};

// Meter and group sessions (layouts A and H).
inline constexpr StatSessionLayout kStatLayoutH{24, 4, 28, 29};

// A session whose entries are filed by meter or group id: an entry of an
// id seen before gives its bands or buckets, in order, to the first entry
// of that id and is dropped, its other fields unused. The index does not
// own the entries; it is emptied with them. In a session of a version the
// kind has no layout for (HasLayout false) every entry occupies 0 bytes and
// keeps its constructed id.
template <class Entry, const StatSessionLayout& Layout, int (*DecodeOne)(Entry&, uint8_t*, size_t, uint8_t),
          bool (*HasLayout)(uint8_t)>
class MergedStatSessionRecord : public StatSessionRecord<Entry, Layout> {
public:
    MergedStatSessionRecord() = default;
    // A copy starts with an empty index; an assignment empties it.
    MergedStatSessionRecord(const MergedStatSessionRecord& o) = default;
    MergedStatSessionRecord& operator=(const MergedStatSessionRecord& o) = default;

    int Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path, const uint8_t* descriptor)
    {
        const int start = this->StartPart(data, length, path, descriptor, Layout);
        if (start < 0) return 0;
        size_t used = static_cast<size_t>(start);
        const uint32_t count = this->EntryCount(descriptor, Layout);
        if (count != 0 && !HasLayout(this->version)) {
            // Entries of 0 bytes, all of the constructed id and without
            // bands or buckets: the first files that id, and every other
            // would merge nothing into it, however large the count.
            File(std::make_unique<Entry>());
            return static_cast<int>(used);
        }
        for (uint32_t i = 0; i < count; ++i) {
            auto entry = std::make_unique<Entry>();
            const int n = DecodeOne(*entry, data + used, length - used, this->version);
            if (n <= 0) break;
            used += static_cast<size_t>(n);
            File(std::move(entry));
        }
        return static_cast<int>(used);
    }
    void ClearEntries() override
    {
        entryIndex.clear();
        StatSessionRecord<Entry, Layout>::ClearEntries();
    }

    DroppedOnCopy<std::map<uint32_t, Entry*>> entryIndex;

private:
    void File(std::unique_ptr<Entry> entry)
    {
        const auto [at, added] = entryIndex.try_emplace(entry->MergeId(), entry.get());
        if (added) {
            this->AddEntry(std::move(entry));
            return;
        }
        at->second->SubEntries().splice(at->second->SubEntries().end(), entry->SubEntries());
    }
};

namespace detail {
template <class Entry>
int DecodeAnyVersion(Entry& e, uint8_t* data, size_t length, uint8_t)
{
    return e.Decode(data, length);
}
constexpr bool AnyVersion(uint8_t) { return true; }
}  // namespace detail

using MeterStatsSessionLearnedInfoRecord =
    MergedStatSessionRecord<MeterStatsLearnedInfoRecord, kStatLayoutA,
                            detail::DecodeAnyVersion<MeterStatsLearnedInfoRecord>, detail::AnyVersion>;
using MeterConfigStatsSessionLearnedInfoRecord =
    MergedStatSessionRecord<MeterConfigStatsLearnedInfoRecord, kStatLayoutA,
                            detail::DecodeAnyVersion<MeterConfigStatsLearnedInfoRecord>, detail::AnyVersion>;
using MeterFeatureStatsSessionLearnedInfoRecord = StatSessionRecord<MeterFeatureStatsLearnedInfoRecord, kStatLayoutB>;
using GroupStatSessionLearnedInfoRecord =
    MergedStatSessionRecord<GroupStatLearnedInfoRecord, kStatLayoutH, DecodeGroupStat, HasGroupLayout>;
using GroupDescSessionLearnedInfoRecord =
    MergedStatSessionRecord<GroupDescLearnedInfoRecord, kStatLayoutH, DecodeGroupDesc, HasGroupLayout>;
using GroupFeatureStatSessionLearnedInfoRecord = StatSessionRecord<GroupFeatureStatLearnedInfoRecord, kStatLayoutB>;

}  // namespace OpenFlow
