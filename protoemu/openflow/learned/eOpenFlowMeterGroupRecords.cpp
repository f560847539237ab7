/*
 * Decodes meter and group statistics, descriptions and features from big-endian data into records,
 * rewriting the words in the buffer to host order on the way. Entries with a variable part have a
 * fixed head with a count, followed by that many bands or buckets, which DecodeSubEntries reads
 * one after the other into an owned list. Each decoder gives the number of bytes it took, so that
 * a caller can step to the next entry, or 0 when the data is short or of an unknown kind. Since
 * converting changes the bytes, a given entry can be decoded only once.
 */
#include "eOpenFlowMeterGroupRecords.h"

namespace OpenFlow {

namespace {

// The daemon's meter-statistics and group-statistics heads share their
// counters' places: two 64-bit counters, an id, a 32-bit count, the
// duration, the number of bands or buckets that follow.
namespace CounterHead {
inline constexpr size_t kPackets = 0;
inline constexpr size_t kBytes = 8;
inline constexpr size_t kId = 16;
inline constexpr size_t kCount = 20;
inline constexpr size_t kDurationSec = 24;
inline constexpr size_t kDurationNsec = 28;
inline constexpr size_t kSubCount = 32;
}  // namespace CounterHead

namespace MeterConfigHead {
inline constexpr size_t kMeterId = 0;
inline constexpr size_t kFlags = 4;
inline constexpr size_t kBandCount = 6;
}  // namespace MeterConfigHead

namespace GroupDescHead {
inline constexpr size_t kGroupId = 0;
inline constexpr size_t kBucketCount = 4;
inline constexpr size_t kGroupType = 6;
}  // namespace GroupDescHead

// A meter-configuration band by its type: where the rate, burst size,
// precedence level and experimenter id are (0: not carried) and its size.
struct MeterBandRow {
    uint16_t type;
    // 0 is free to mean "not carried" because a band starts with its type, so no other field can
    // be at offset 0.
    uint8_t precLevelAt;
    uint8_t experimenterAt;
    uint8_t size;
};
constexpr MeterBandRow kMeterBandRows[] = {
    {MeterConfigStatsBandLearnedInfoRecord::kBandDrop, 0, 0, 12},
    {MeterConfigStatsBandLearnedInfoRecord::kBandDscpRemark, 2, 0, 12},
    {MeterConfigStatsBandLearnedInfoRecord::kBandExperimenter, 0, 12, 20},
};
constexpr size_t kBandRateAt = 4;
constexpr size_t kBandBurstAt = 8;

// Null for a type without a row. The caller then cannot know the band's size, nor where the next
// one starts.
const MeterBandRow* FindMeterBand(uint16_t type)
{
    for (const auto& row : kMeterBandRows) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

// `count` sub-entries of a fixed or self-sized layout after the head, all
// of which must decode: the bytes they take, or 0.
template <class Sub>
size_t DecodeSubEntries(OwnedList<Sub>& into, uint8_t* data, size_t length, uint32_t count)
{
    // Collected apart from `into`, so a failure halfway adds nothing to the caller's list,
    // although the bytes of the sub-entries read before it stay converted.
    OwnedList<Sub> got;
    size_t used = 0;
    for (uint32_t i = 0; i < count; ++i) {
        auto sub = std::make_unique<Sub>();
        const int n = sub->Decode(data + used, length - used);
        // An entry that takes no bytes would make the loop read the same place again, so it counts
        // as a failure.
        if (n <= 0) return 0;
        used += static_cast<size_t>(n);
        got.push_back(std::move(sub));
    }
    // Moves the list nodes over behind those already there, without copying an entry. A count of 0
    // also ends in a result of 0, so callers that must tell it from a failure have to look at the
    // count.
    into.splice(into.end(), got);
    return used;
}

// Whether `count` sub-entries of `size` bytes fit after a head.
bool Fits(size_t length, size_t head, uint32_t count, size_t size)
{
    // The first test keeps the subtraction from wrapping around, and dividing avoids a product
    // that could overflow. With 70 bytes, a head of 40 and sub-entries of 16, 30 / 16 is 1: a
    // count of 1 fits, 2 does not.
    return length >= head && (length - head) / size >= count;
}

}  // namespace

int MeterStatsBandLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    packetBandCount = ConvertWord64(data);
    byteBandCount = ConvertWord64(data + 8);
    return static_cast<int>(kSize);
}

int MeterStatsLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace H = CounterHead;
    if (length < kHeadSize) return 0;
    // Read without converting, so that a refusal on the next line leaves both record and buffer
    // unchanged.
    const uint16_t n = BigWord16(data + H::kSubCount);
    if (!Fits(length, kHeadSize, n, MeterStatsBandLearnedInfoRecord::kSize)) return 0;
    packetInCount = ConvertWord64(data + H::kPackets);
    byteInCount = ConvertWord64(data + H::kBytes);
    meterId = ConvertWord32(data + H::kId);
    flowCount = ConvertWord32(data + H::kCount);
    durationSec = ConvertWord32(data + H::kDurationSec);
    durationNsec = ConvertWord32(data + H::kDurationNsec);
    bandCount = ConvertWord16(data + H::kSubCount);
    // The bands have one fixed size and were checked to fit, so a 0 from DecodeSubEntries means
    // there were none, and the head alone is taken.
    return static_cast<int>(kHeadSize + DecodeSubEntries(bands, data + kHeadSize, length - kHeadSize, n));
}

int MeterConfigStatsBandLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    // The type comes first and decides how long the band is, so two bytes are enough to begin
    // with: a drop or remark band then needs 12 bytes, an experimenter band 20.
    if (length < 2) return 0;
    const MeterBandRow* row = FindMeterBand(BigWord16(data));
    if (row == nullptr || length < row->size) return 0;
    type = ConvertWord16(data);
    rate = ConvertWord32(data + kBandRateAt);
    burstSize = ConvertWord32(data + kBandBurstAt);
    // Only the fields that this type carries are set; the others keep the values they had.
    if (row->precLevelAt != 0) precLevel = data[row->precLevelAt];
    if (row->experimenterAt != 0) experimenterId = ConvertWord32(data + row->experimenterAt);
    return row->size;
}

// An emptied record starts with meter 1 and a band count of 1, even though its list holds no
// bands.
void MeterConfigStatsLearnedInfoRecord::Clear()
{
    bands.clear();
    meterId = 1;
    bandCount = 1;
}

int MeterConfigStatsLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace H = MeterConfigHead;
    if (length < kHeadSize) return 0;
    const uint16_t n = BigWord16(data + H::kBandCount);
    // The bands first, so that an entry with a band of an unknown type or
    // one cut short is left as it was: a band of unknown size cannot be
    // stepped over, and reading the next one from the same place would
    // count up to 65,535 bands out of nothing.
    OwnedList<MeterConfigStatsBandLearnedInfoRecord> got;
    const size_t used = DecodeSubEntries(got, data + kHeadSize, length - kHeadSize, n);
    // Zero bytes are a failure only if bands were announced; a meter without bands is valid and
    // takes just its head. A drop band and an experimenter band together give 12 + 20 = 32. Fits
    // is of no use here, as the bands differ in size.
    if (used == 0 && n != 0) return 0;
    meterId = ConvertWord32(data + H::kMeterId);
    flags = ConvertWord16(data + H::kFlags);
    bandCount = ConvertWord16(data + H::kBandCount);
    bands.splice(bands.end(), got);
    return static_cast<int>(kHeadSize + used);
}

int MeterFeatureStatsLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    maxMeter = ConvertWord32(data);
    bandTypes = ConvertWord32(data + 4);
    capabilities = ConvertWord32(data + 8);
    maxBands = data[12];
    maxColor = data[13];
    return static_cast<int>(kSize);
}

int GroupBucketStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    packetCount = ConvertWord64(data);
    byteCount = ConvertWord64(data + 8);
    return static_cast<int>(kSize);
}

int DecodeGroupStat(GroupStatLearnedInfoRecord& r, uint8_t* data, size_t length, uint8_t version)
{
    namespace H = CounterHead;
    using R = GroupStatLearnedInfoRecord;
    // Any other version is refused before the data is touched, so record and buffer stay as they
    // were.
    if (version != kOpenFlowVersion13 || length < R::kHeadSize) return 0;
    const uint16_t n = BigWord16(data + H::kSubCount);
    if (!Fits(length, R::kHeadSize, n, GroupBucketStatLearnedInfoRecord::kSize)) return 0;
    r.packetCount = ConvertWord64(data + H::kPackets);
    r.byteCount = ConvertWord64(data + H::kBytes);
    r.groupId = ConvertWord32(data + H::kId);
    r.refCount = ConvertWord32(data + H::kCount);
    r.durationSec = ConvertWord32(data + H::kDurationSec);
    r.durationNsec = ConvertWord32(data + H::kDurationNsec);
    r.bucketCount = ConvertWord16(data + H::kSubCount);
    return static_cast<int>(R::kHeadSize + DecodeSubEntries(r.buckets, data + R::kHeadSize, length - R::kHeadSize, n));
}

// Two 32-bit words and two 16-bit ones, which end at byte 12.
int GroupBucketDescLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    bucketValue1 = ConvertWord32(data);
    bucketValue2 = ConvertWord32(data + 4);
    bucketValue3 = ConvertWord16(data + 8);
    bucketValue4 = ConvertWord16(data + 10);
    return static_cast<int>(kSize);
}

int DecodeGroupDesc(GroupDescLearnedInfoRecord& r, uint8_t* data, size_t length, uint8_t version)
{
    namespace H = GroupDescHead;
    using R = GroupDescLearnedInfoRecord;
    if (version != kOpenFlowVersion13 || length < R::kHeadSize) return 0;
    const uint16_t n = BigWord16(data + H::kBucketCount);
    if (!Fits(length, R::kHeadSize, n, GroupBucketDescLearnedInfoRecord::kSize)) return 0;
    r.groupId = ConvertWord32(data + H::kGroupId);
    // Rewrites the count in the buffer only. The record has it as the length of its bucket list,
    // and `n` was read before this conversion.
    ConvertWord16(data + H::kBucketCount);
    r.groupType = data[H::kGroupType];
    return static_cast<int>(R::kHeadSize + DecodeSubEntries(r.buckets, data + R::kHeadSize, length - R::kHeadSize, n));
}

int GroupFeatureStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    types = ConvertWord32(data);
    capabilities = ConvertWord32(data + 4);
    // Two runs of four words each: the first covers bytes 8 to 23, the second 24 to 39.
    for (size_t i = 0; i < 4; ++i) maxGroups[i] = ConvertWord32(data + 8 + 4 * i);
    for (size_t i = 0; i < 4; ++i) actionsPerType[i] = ConvertWord32(data + 24 + 4 * i);
    return static_cast<int>(kSize);
}

}  // namespace OpenFlow
