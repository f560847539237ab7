/*
 * Decodes the meter and table-feature statistics of a switch into records. The session Decode
 * methods at the end split a block into chunks and let the entries read them; a chunk either
 * starts an entry or adds bands or properties to one already held. Meters are matched by their id,
 * table features by being the last entry. Table-feature properties come as compact bit maps, which
 * a small table describes and one loop unpacks. Words are converted to host order in the buffer
 * itself, so a chunk is to be decoded once.
 */
#include "eOpenFlowSwitchRecords.h"

#include <map>

#include "eOpenFlowLearnedTexts.h"

namespace OpenFlow {

namespace {

namespace SwitchBand {
inline constexpr size_t kPacketCount = 0;
inline constexpr size_t kByteCount = 8;
inline constexpr size_t kRate = 16;
inline constexpr size_t kBurstSize = 20;
inline constexpr size_t kType = 24;
inline constexpr size_t kPrecLevel = 26;
}  // namespace SwitchBand

namespace SwitchMeterHeader {
inline constexpr size_t kPacketInCount = 0;
inline constexpr size_t kByteInCount = 8;
inline constexpr size_t kFlowCount = 16;
inline constexpr size_t kDurationSec = 20;
inline constexpr size_t kDurationNsec = 24;
inline constexpr size_t kFlags = 30;
}  // namespace SwitchMeterHeader

namespace SwitchTableChunk {
inline constexpr size_t kHeaderFlag = 0;
inline constexpr size_t kPropertyCount = 1;
}  // namespace SwitchTableChunk

// A compact property's bit map by what its kind lists: its size, where
// its words are, how many codes they hold and the first code's bit.
struct CompactMapRow {
    TableFeatureContent content;
    // The bytes the whole property takes, its leading type byte included; Decode returns it as the
    // step to the next property.
    uint8_t size;
    uint8_t wordsAt;
    uint8_t wordWidth;  // bytes
    uint8_t words;
    uint16_t firstCode;
    uint16_t codes;  // codes the map can give, from firstCode
};
// Decode does not check the bits against the words, so a row must keep firstCode + codes within
// them, and the words within the size. For table ids, 255 codes fit in 4 * 64 = 256 bits, and 8 +
// 4 * 8 gives the 40 bytes.
constexpr CompactMapRow kCompactMapRows[] = {
    // Byte 1, bits 1 to 6: instruction types 1 to 6.
    {TableFeatureContent::kInstructionIds, 2, 1, 1, 1, 1, 6},
    // Four 64-bit words from 8: table ids 0 to 254.
    {TableFeatureContent::kTableIds, 40, 8, 8, 4, 0, 255},
    // A 32-bit word at 4: action types 0 to 27.
    {TableFeatureContent::kActionIds, 8, 4, 4, 1, 0, 28},
    // A 64-bit word at 8: OXM fields 0 to 39.
    {TableFeatureContent::kOxmIds, 16, 8, 8, 1, 0, 40},
};

// Null for a content that has no bit map, which makes the property's Decode return 0.
const CompactMapRow* FindCompactMap(TableFeatureContent content)
{
    for (const auto& row : kCompactMapRows) {
        if (row.content == content) return &row;
    }
    return nullptr;
}

// The first byte is the most significant, so bit 0 of a map lies in the last byte of its word: 00
// 00 00 05 has bits 0 and 2 set.
uint64_t BigWord(const uint8_t* at, size_t width)
{
    uint64_t v = 0;
    for (size_t i = 0; i < width; ++i) v = (v << 8) | at[i];
    return v;
}

}  // namespace

// A band has a fixed size, so the result is either that size or 0 when too few bytes are left.
int SwitchMeterBandLearnedInfoRecord::Decode(uint8_t* entry, size_t length)
{
    namespace B = SwitchBand;
    if (length < kSize) return 0;
    packetBandCount = ConvertWord64(entry + B::kPacketCount);
    byteBandCount = ConvertWord64(entry + B::kByteCount);
    rate = ConvertWord32(entry + B::kRate);
    burstSize = ConvertWord32(entry + B::kBurstSize);
    type = ConvertWord16(entry + B::kType);
    precLevel = entry[B::kPrecLevel];
    return static_cast<int>(kSize);
}

std::string SwitchMeterBandLearnedInfoRecord::GetTypeText() const
{
    switch (type) {
    case 1: return "Drop packet";
    case 2: return "Remark DSCP";
    }
    return "<Unknown>";
}

// The chunk header must already be in host order, which the session's Decode sees to. Returns -1
// before any change if the meter header, when flagged, and all bands do not fit. A chunk without a
// meter header leaves the counters alone and appends its bands.
int SwitchMeterLearnedInfoRecord::Decode(uint8_t* entry, size_t length, const uint8_t* chunkHeader)
{
    namespace C = SwitchMeterChunk;
    namespace H = SwitchMeterHeader;
    const bool header = chunkHeader[C::kHeaderFlag] == 1;
    const size_t count = HostWord16(chunkHeader + C::kBandCount);
    const size_t head = header ? kHeaderSize : 0;
    if (length < head || (length - head) / SwitchMeterBandLearnedInfoRecord::kSize < count) return -1;
    meterId = HostWord32(chunkHeader + C::kMeterId);
    if (header) {
        packetInCount = ConvertWord64(entry + H::kPacketInCount);
        byteInCount = ConvertWord64(entry + H::kByteInCount);
        flowCount = ConvertWord32(entry + H::kFlowCount);
        durationSec = ConvertWord32(entry + H::kDurationSec);
        durationNsec = ConvertWord32(entry + H::kDurationNsec);
        flags = ConvertWord16(entry + H::kFlags);
    }
    size_t at = head;
    for (size_t i = 0; i < count; ++i) {
        auto band = std::make_unique<SwitchMeterBandLearnedInfoRecord>();
        // The division above has shown that `count` bands fit, so Decode cannot return 0 here.
        at += static_cast<size_t>(band->Decode(entry + at, length - at));
        bands.push_back(std::move(band));
    }
    return static_cast<int>(at);
}

// Returns 0 for an unknown type, for one without a bit map or for too few bytes. A map with no bit
// set still takes its size and leaves `empty` as it was.
int SwitchTableFeatureStatPropertyLearnedInfoRecord::Decode(const uint8_t* at, size_t length)
{
    if (length < 1) return 0;
    const TableFeaturePropertyRow* row = FindTableFeatureProperty(at[0]);
    const CompactMapRow* map = row == nullptr ? nullptr : FindCompactMap(row->content);
    if (map == nullptr || length < map->size) return 0;
    kind = row->kind;
    const unsigned perWord = map->wordWidth * 8u;
    for (unsigned n = 0; n < map->codes; ++n) {
        const unsigned bit = n + map->firstCode;
        // Table id 70 is in word 70 / 64 = 1, which starts at byte 8 + 8 = 16, and is bit 70 % 64
        // = 6 of it.
        const uint64_t word = BigWord(at + map->wordsAt + (bit / perWord) * map->wordWidth, map->wordWidth);
        if (((word >> (bit % perWord)) & 1) == 0) continue;
        empty = false;
        const uint16_t code = static_cast<uint16_t>(bit);
        if (map->content == TableFeatureContent::kTableIds) {
            tableIds.push_back(static_cast<uint8_t>(code));
        } else {
            elements.push_back(code);
        }
    }
    return map->size;
}

// The property's length counts the 12-byte head and the data but not the padding. A total of 21
// gives 9 data bytes and, when padded, a step of 24.
int SwitchTableFeatureStatPropertyLearnedInfoRecord::DecodeExperimenter(uint8_t* at, size_t length, bool padded)
{
    constexpr size_t kHead = 12;
    if (length < kHead) return 0;
    const size_t total = BigWord16(at + 2);
    if (total < kHead || total > length) return 0;
    ConvertWord16(at);
    ConvertWord16(at + 2);
    experimenterId = ConvertWord32(at + 4);
    experimenterType = ConvertWord32(at + 8);
    dataLength = static_cast<uint32_t>(total - kHead);
    data = EmProto_EBlob(at + kHead, dataLength);
    empty = false;
    const size_t size = padded ? (total + 7) & ~size_t{7} : total;
    // Padding missing at the end of the buffer is not counted, so the caller does not step past
    // `length`.
    return static_cast<int>(size < length ? size : length);
}

std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetKindName(uint32_t kind)
{
    return TableFeatureKindName(kind);
}
std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetElementName(uint32_t kind, uint16_t code)
{
    return TableFeatureElementName(kind, code);
}
std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetInstructionName(uint16_t code)
{
    return InstructionName(code);
}
std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetActionName(uint16_t code) { return ActionName(code); }
std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetFieldName(uint16_t code) { return FieldName(code); }
std::string SwitchTableFeatureStatPropertyLearnedInfoRecord::GetTableIdsText() const
{ return TableIdsText(tableIds); }

// Takes the chunk whole or not at all. Properties gather in `got`, and the record changes after
// the last one has decoded, so a result of 0 leaves it as it was. Properties and kindsPresent add
// up over the chunks of a table.
int SwitchTableFeatureStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kPrefixSize) return 0;
    const bool header = data[SwitchTableChunk::kHeaderFlag] == 1;
    const unsigned count = data[SwitchTableChunk::kPropertyCount];
    size_t used = kPrefixSize + (header ? kHeaderSize : 0);
    if (length < used) return 0;
    OwnedList<Sub> got;
    uint32_t kinds = 0;
    for (unsigned i = 0; i < count; ++i) {
        auto property = std::make_unique<Sub>();
        const int n = property->Decode(data + used, length - used);
        // A property of a type no layout is known for takes no room: the
        // ones after it cannot be found.
        if (n <= 0) return 0;
        used += static_cast<size_t>(n);
        kinds |= property->kind;
        got.push_back(std::move(property));
    }
    if (header) DecodeTableFeaturesHead(*this, data + kPrefixSize);
    properties.splice(properties.end(), got);
    kindsPresent |= kinds;
    return static_cast<int>(used);
}

// Chunks of different meters may alternate: with ids 5, 7 and 5, the third adds its bands to the
// first record. The index is rebuilt from the entries on each call, so a meter begun in an earlier
// block is found too.
int SwitchMeterSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                const uint8_t* descriptor)
{
    namespace C = SwitchMeterChunk;
    const uint16_t count = TakeDescriptor(path, descriptor);
    // The meters held, by id (the last of an id wins).
    std::map<uint32_t, SwitchMeterLearnedInfoRecord*> index;
    for (const auto& e : entries) {
        if (auto* meter = dynamic_cast<SwitchMeterLearnedInfoRecord*>(e.get())) index[meter->meterId] = meter;
    }
    size_t used = 0;
    for (uint16_t i = 0; i < count && length - used >= C::kSize; ++i) {
        uint8_t* chunk = data + used;
        // Converts the id and the band count in place, because the meter's Decode reads both from
        // this chunk in host order.
        const uint32_t id = ConvertWord32(chunk + C::kMeterId);
        ConvertWord16(chunk + C::kBandCount);
        const auto found = index.find(id);
        auto fresh = std::make_unique<SwitchMeterLearnedInfoRecord>();
        SwitchMeterLearnedInfoRecord* meter = found != index.end() ? found->second : fresh.get();
        const int n = meter->Decode(chunk + C::kSize, length - used - C::kSize, chunk);
        if (n < 0) break;
        used += C::kSize + static_cast<size_t>(n);
        // The comparison must precede the move, which empties `fresh`. The raw pointer put in the
        // index still fits afterwards, as moving a unique_ptr does not move the record.
        if (meter == fresh.get()) {
            index[id] = meter;
            AddEntry(std::move(fresh));
        }
    }
    return static_cast<int>(used);
}

// A chunk goes to a new entry if it starts a table and otherwise to the last one held, possibly
// from an earlier call. The result covers the chunks read whole.
int SwitchTableFeatureStatSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length,
                                                           const EmProto_EComponentId& path, const uint8_t* descriptor)
{
    using Entry = SwitchTableFeatureStatLearnedInfoRecord;
    const uint16_t count = TakeDescriptor(path, descriptor);
    size_t used = 0;
    for (uint16_t i = 0; i < count && length - used >= Entry::kPrefixSize; ++i) {
        const bool starts = Entry::StartsTable(data + used);
        Entry* last = LastEntry();
        // A continuation with no table before it ends the loop, and its bytes are not counted as
        // used.
        if (!starts && last == nullptr) break;
        auto fresh = std::make_unique<Entry>();
        const int n = (starts ? fresh.get() : last)->Decode(data + used, length - used);
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (starts) AddEntry(std::move(fresh));
    }
    return static_cast<int>(used);
}

}  // namespace OpenFlow
