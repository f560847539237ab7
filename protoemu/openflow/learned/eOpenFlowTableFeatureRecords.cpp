#include "eOpenFlowTableFeatureRecords.h"

namespace OpenFlow {

namespace {

namespace TablePrefix {
inline constexpr size_t kStart = 0;
inline constexpr size_t kPropertyCount = 1;
}  // namespace TablePrefix

namespace TableProperty {
inline constexpr size_t kType = 0;
inline constexpr size_t kLength = 2;
inline constexpr size_t kHeader = 4;
// An experimenter property, and an experimenter element of an id list.
inline constexpr size_t kExperimenterId = 4;
inline constexpr size_t kExperimenterType = 8;
inline constexpr size_t kExperimenterData = 12;
}  // namespace TableProperty

constexpr uint16_t kExperimenterElement = 0xFFFF;
constexpr uint16_t kOxmExperimenterClass = 0xFFFF;

}  // namespace

const TableFeaturePropertyRow* FindTableFeatureProperty(uint16_t type)
{
    for (const auto& row : kTableFeaturePropertyRows) {
        if (row.type == type) return &row;
    }
    return nullptr;
}

int TableFeatureStatPropertyLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    namespace P = TableProperty;
    if (length < P::kHeader) return 0;
    const TableFeaturePropertyRow* row = FindTableFeatureProperty(BigWord16(data + P::kType));
    const size_t end = BigWord16(data + P::kLength);
    // A length below the header would make the property take no room and
    // the next one be read from the same place.
    if (row == nullptr || end < P::kHeader || end > length) return 0;
    ConvertWord16(data + P::kType);
    ConvertWord16(data + P::kLength);
    kind = row->kind;
    const size_t padded = (end + 7) & ~size_t{7};

    // The walks over a list's elements end at the first element that runs
    // past the property's length.
    size_t at = P::kHeader;
    switch (row->content) {
    case TableFeatureContent::kNone:
        break;
    case TableFeatureContent::kInstructionIds:
    case TableFeatureContent::kActionIds:
        while (at + 4 <= end) {
            const uint16_t type = BigWord16(data + at);
            const size_t size = BigWord16(data + at + 2);
            ids.push_back(type);
            if (type != kExperimenterElement) {
                at += 4;
                continue;
            }
            if (size < P::kExperimenterType || size > end - at) break;
            experimenterId = BigWord32(data + at + P::kExperimenterId);
            if (size >= P::kExperimenterData) experimenterType = BigWord32(data + at + P::kExperimenterType);
            const size_t n = size > P::kExperimenterData ? size - P::kExperimenterData : 0;
            experimenterData = EmProto_EBlob(data + at + P::kExperimenterData, static_cast<unsigned>(n));
            experimenterDataLength = static_cast<uint16_t>(n);
            at += size;
        }
        break;
    case TableFeatureContent::kTableIds:
        for (; at < end; ++at) tableIds.push_back(data[at]);
        break;
    case TableFeatureContent::kOxmIds:
        while (at + 4 <= end) {
            const uint16_t oxmClass = BigWord16(data + at);
            const uint8_t field = static_cast<uint8_t>(data[at + 2] >> 1);
            const size_t payload = data[at + 3];
            if (oxmClass != kOxmExperimenterClass) {
                ids.push_back(field);
                at += 4;
                continue;
            }
            ids.push_back(0xFFFF);
            if (payload < 4 || payload > end - at - 4) break;
            experimenterId = BigWord32(data + at + 4);
            experimenterType = field;
            experimenterDataLength = static_cast<uint16_t>(payload - 4);
            experimenterData = EmProto_EBlob(data + at + 8, static_cast<unsigned>(payload - 4));
            at += 4 + payload;
        }
        break;
    case TableFeatureContent::kExperimenter:
        if (end < P::kExperimenterData) break;
        empty = false;
        experimenterId = ConvertWord32(data + P::kExperimenterId);
        experimenterType = ConvertWord32(data + P::kExperimenterType);
        experimenterDataLength = static_cast<uint16_t>(end - P::kExperimenterData);
        experimenterData = EmProto_EBlob(data + P::kExperimenterData, experimenterDataLength);
        break;
    }
    if (row->content != TableFeatureContent::kExperimenter && end > P::kHeader) empty = false;
    // The padding of the last property may be cut short.
    return static_cast<int>(padded < length ? padded : length);
}

int TableFeatureStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kPrefixSize) return 0;
    const bool start = StartsTable(data + TablePrefix::kStart);
    const uint8_t count = data[TablePrefix::kPropertyCount];
    const size_t fixed = start ? kFixedSize : 0;
    if (length < kPrefixSize + fixed) return 0;
    size_t used = kPrefixSize + fixed;
    OwnedList<Sub> got;
    uint32_t kinds = 0;
    for (unsigned i = 0; i < count; ++i) {
        auto property = std::make_unique<Sub>();
        const int n = property->Decode(data + used, length - used);
        if (n <= 0) return 0;
        used += static_cast<size_t>(n);
        kinds |= property->kind;
        got.push_back(std::move(property));
    }
    if (start) DecodeTableFeaturesHead(*this, data + kPrefixSize);
    properties.splice(properties.end(), got);
    kindsPresent |= kinds;
    return static_cast<int>(used);
}

int AsyncConfStatLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    uint32_t* masks[] = {&packetInMask[0],    &packetInMask[1],    &portStatusMask[0],
                         &portStatusMask[1], &flowRemovedMask[0], &flowRemovedMask[1]};
    for (size_t i = 0; i < 6; ++i) *masks[i] = ConvertWord32(data + 4 * i);
    return static_cast<int>(kSize);
}

int SwitchConfigLearnedInfoRecord::Decode(uint8_t* data, size_t length)
{
    if (length < kSize) return 0;
    flags = ConvertWord16(data);
    missSendLen = ConvertWord16(data + 2);
    return static_cast<int>(kSize);
}

int TableFeatureStatSessionLearnedInfoRecord::Decode(uint8_t* data, size_t length, const EmProto_EComponentId& path,
                                                     const uint8_t* descriptor)
{
    using Entry = TableFeatureStatLearnedInfoRecord;
    const int start = StartPart(data, length, path, descriptor, kStatLayoutA);
    if (start < 0) return 0;
    size_t used = static_cast<size_t>(start);
    const uint32_t count = EntryCount(descriptor, kStatLayoutA);
    for (uint32_t i = 0; i < count && length - used >= Entry::kPrefixSize; ++i) {
        Entry* last = entries.empty() ? nullptr : dynamic_cast<Entry*>(entries.back().get());
        const bool starts = Entry::StartsTable(data + used);
        // A continuation with no table to add to has nothing to extend.
        if (!starts && last == nullptr) break;
        auto entry = std::make_unique<Entry>();
        const int n = entry->Decode(data + used, length - used);
        if (n <= 0) break;
        used += static_cast<size_t>(n);
        if (starts) {
            AddEntry(std::move(entry));
        } else {
            last->properties.splice(last->properties.end(), entry->properties);
            last->kindsPresent |= entry->kindsPresent;
        }
    }
    return static_cast<int>(used);
}

}  // namespace OpenFlow
