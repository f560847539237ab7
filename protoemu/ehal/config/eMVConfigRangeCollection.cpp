#include "eMVConfigRangeCollection.h"

#include <sstream>
#include <stdexcept>

#include "eArchive.h"

typedef MVValueConstants C;

namespace {

constexpr const char* kMissingId = "Range Id doesn't exist in MVConfigRangeCollection.";
constexpr const char* kSerializeIn = "MVConfigRangeCollection::SerializeIn";

C::MultiValueFormat FormatOf(unsigned number)
{
    return number < static_cast<unsigned>(C::kFormatCount) ? static_cast<C::MultiValueFormat>(number) : C::kUnknown;
}

EmProto_EArchive Storing()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

void Finish(EmProto_EArchive& ar, EmProto_EBlob& out)
{
    ar.GetBlob(out);
}

}  // namespace

bool MVConfigRangeCollection::operator==(const MVConfigRangeCollection& other) const
{
    if (m_ranges.size() != other.m_ranges.size()) return false;
    for (const auto& [id, entry] : m_ranges) {
        const Entry* theirs = other.Find(id);
        if (theirs == nullptr || !entry.range.GetSequence().Equals(theirs->range.GetSequence())) return false;
    }
    return true;
}

const MVConfigRangeCollection::Entry* MVConfigRangeCollection::Find(EDWORD id) const
{
    const auto it = m_ranges.find(id);
    return it != m_ranges.end() ? &it->second : nullptr;
}

MVConfigRangeCollection::Entry* MVConfigRangeCollection::Find(EDWORD id)
{
    const auto it = m_ranges.find(id);
    return it != m_ranges.end() ? &it->second : nullptr;
}

bool MVConfigRangeCollection::IsDecimalOrHex(const MVConfigRange& range)
{
    const C::MultiValueFormat f = range.GetValueFormat();
    return f == C::kDecimal || f == C::kHex;
}

// ---- adding -----------------------------------------------------------------

bool MVConfigRangeCollection::AddRange(EDWORD id, C::MultiValueFormat format, int length, MVINDEX max, MVINDEX min,
                                       MVINDEX count)
{
    if (Find(id) != nullptr) return false;
    m_ranges.emplace(id, Entry{MVConfigRange(format, length, count), max, min});
    return true;
}

bool MVConfigRangeCollection::AddDecimalRange(EDWORD id, int length, MVINDEX count, MVINDEX max, MVINDEX min)
{
    return AddRange(id, C::kDecimal, length, max, min, count);
}

bool MVConfigRangeCollection::AddHexRange(EDWORD id, int length, MVINDEX count, MVINDEX max, MVINDEX min)
{
    return AddRange(id, C::kHex, length, max, min, count);
}

bool MVConfigRangeCollection::AddMacRange(EDWORD id, MVINDEX count)
{
    return AddRange(id, C::kMac, 48, 0, 0, count);
}

bool MVConfigRangeCollection::AddIpv4Range(EDWORD id, MVINDEX count)
{
    return AddRange(id, C::kIpv4, 32, 0, 0, count);
}

bool MVConfigRangeCollection::AddIpv6Range(EDWORD id, MVINDEX count)
{
    return AddRange(id, C::kIpv6, 128, 0, 0, count);
}

bool MVConfigRangeCollection::AddRange(EDWORD id, const MVConfigRange& range, MVINDEX max, MVINDEX min)
{
    if (Find(id) != nullptr || !IsSupportedFormat(static_cast<unsigned>(range.GetValueFormat()))) return false;
    m_ranges.emplace(id, Entry{range, max, min});
    return true;
}

// ---- access -----------------------------------------------------------------

MVConfigRange& MVConfigRangeCollection::GetMVConfigRange(EDWORD id)
{
    Entry* entry = Find(id);
    if (entry == nullptr) throw std::out_of_range(kMissingId);
    return entry->range;
}

const MVConfigRange& MVConfigRangeCollection::GetMVConfigRange(EDWORD id) const
{
    const Entry* entry = Find(id);
    if (entry == nullptr) throw std::out_of_range(kMissingId);
    return entry->range;
}

MVConfigRange* MVConfigRangeCollection::FindMVConfigRange(EDWORD id)
{
    Entry* entry = Find(id);
    return entry ? &entry->range : nullptr;
}

const MVConfigRange* MVConfigRangeCollection::FindMVConfigRange(EDWORD id) const
{
    const Entry* entry = Find(id);
    return entry ? &entry->range : nullptr;
}

void MVConfigRangeCollection::UpdateRange(EDWORD id, const MVConfigRange& range)
{
    Entry* entry = Find(id);
    if (entry != nullptr && entry->range.GetValueFormat() == range.GetValueFormat()) entry->range = range;
}

void MVConfigRangeCollection::UpdateFrom(const MVConfigRangeCollection& other)
{
    if (&other == this) return;
    for (const auto& [id, entry] : other.m_ranges) UpdateRange(id, entry.range);
}

void MVConfigRangeCollection::GetRangeIds(std::list<EDWORD>& ids) const
{
    ids.clear();
    for (const auto& entry : m_ranges) ids.push_back(entry.first);
}

unsigned MVConfigRangeCollection::GetRangeValueFormat(EDWORD id) const
{
    const Entry* entry = Find(id);
    return entry ? static_cast<unsigned>(entry->range.GetValueFormat()) : static_cast<unsigned>(C::kUnknown);
}

MVINDEX MVConfigRangeCollection::GetMaxValue(EDWORD id) const
{
    const Entry* entry = Find(id);
    return entry ? entry->max : 0;
}

MVINDEX MVConfigRangeCollection::GetMinValue(EDWORD id) const
{
    const Entry* entry = Find(id);
    return entry ? entry->min : 0;
}

bool MVConfigRangeCollection::SetMaxValue(EDWORD id, MVINDEX max)
{
    Entry* entry = Find(id);
    if (entry == nullptr) return false;
    entry->max = max;
    return true;
}

bool MVConfigRangeCollection::SetMinValue(EDWORD id, MVINDEX min)
{
    Entry* entry = Find(id);
    if (entry == nullptr) return false;
    entry->min = min;
    return true;
}

bool MVConfigRangeCollection::SetMaxMinValues(EDWORD id, MVINDEX max, MVINDEX min)
{
    Entry* entry = Find(id);
    if (entry == nullptr) return false;
    entry->max = max;
    entry->min = min;
    return true;
}

EDWORD MVConfigRangeCollection::GetTotalCount() const
{
    if (m_ranges.empty()) return 0;
    return static_cast<EDWORD>(m_ranges.begin()->second.range.GetTotalCount());
}

// ---- texts ------------------------------------------------------------------

const MVConfigRange& MVConfigRangeCollection::RequireSupported(EDWORD id) const
{
    if (!IsSupportedFormat(GetRangeValueFormat(id))) {
        throw std::logic_error("IsSupportedFormat(GetRangeValueFormat(RangeId))");
    }
    return Find(id)->range;
}

void MVConfigRangeCollection::GetStartValue(EDWORD RangeId, std::string& out) const
{
    const MVConfigRange& range = RequireSupported(RangeId);
    std::stringstream text;
    range.WriteRangeStart(text);
    out = text.str();
}

void MVConfigRangeCollection::GetStepValue(EDWORD RangeId, std::string& out) const
{
    const MVConfigRange& range = RequireSupported(RangeId);
    std::stringstream text;
    range.WriteRangeStep(text);
    out = text.str();
}

void MVConfigRangeCollection::GetRangeValue(EDWORD RangeId, MVINDEX index, std::string& out) const
{
    const MVConfigRange& range = RequireSupported(RangeId);
    std::stringstream text;
    range.WriteValue(index, text);
    out = text.str();
}

// ---- records ----------------------------------------------------------------

void MVConfigRangeCollection::EncodeValue(EDWORD id, const EmProto_EMACAddress& value, EmProto_EBlob& out)
{
    EmProto_EArchive ar = Storing();
    ar << id << static_cast<unsigned>(C::kMac) << value;
    Finish(ar, out);
}

void MVConfigRangeCollection::EncodeValue(EDWORD id, const EmProto_EIPAddress& value, EmProto_EBlob& out)
{
    EmProto_EArchive ar = Storing();
    ar << id << static_cast<unsigned>(value.GetFamily() == EmProto_EIPAddress::kFamilyIPv6 ? C::kIpv6 : C::kIpv4)
       << value;
    Finish(ar, out);
}

void MVConfigRangeCollection::EncodeValue(EDWORD id, const EmProto_EBlob& value, EmProto_EBlob& out)
{
    EmProto_EArchive ar = Storing();
    ar << id << static_cast<unsigned>(C::kHex) << value;
    Finish(ar, out);
}

void MVConfigRangeCollection::EncodeValue(EDWORD id, MVINDEX value, EmProto_EBlob& out)
{
    EmProto_EArchive ar = Storing();
    ar << id << static_cast<unsigned>(C::kDecimal) << value;
    Finish(ar, out);
}

void MVConfigRangeCollection::EncodeValue(EDWORD id, bool value, EmProto_EBlob& out)
{
    EmProto_EArchive ar = Storing();
    ar << id << kRecordFormatBool << value;
    Finish(ar, out);
}

template <typename Change>
void MVConfigRangeCollection::ChangeChecked(EDWORD id, Change change)
{
    Entry* entry = Find(id);
    if (entry == nullptr) return;
    // The whole range is kept: restoring it undoes the change exactly, even
    // where a getter answers less than the range stores (the low 32 bits of
    // a wrap count).
    const MVConfigRange before = entry->range;
    change(entry->range);
    if (!ValidateMinMax(id)) entry->range = before;
}

void MVConfigRangeCollection::ApplyStartOrStep(const EmProto_EBlob& record, bool start)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(record, false);
    const EDWORD id = ar.GetUnsigned();
    const unsigned format = ar.GetUnsigned();
    Entry* entry = Find(id);
    if (entry == nullptr || format != static_cast<unsigned>(entry->range.GetValueFormat())) return;

    auto set = [start](MVConfigRange& range, const MVValue& value) {
        if (start) {
            range.SetRangeStart(value);
        } else {
            range.SetRangeStep(value);
        }
    };
    // Decimal and hex values change only within set bounds, and are taken
    // back when the range would leave them.
    auto setBounded = [&](MVINDEX number) {
        if (entry->max <= entry->min) return;
        const MVValue value = MVConfigRange::MakeValue(number, entry->range.GetValueLength());
        const MVConfigRange before = entry->range;
        set(entry->range, value);
        if (!entry->range.ValidateMinMax(entry->min, entry->max)) entry->range = before;
    };

    switch (format) {
    case C::kIpv4: {
        EmProto_EIPAddress address;
        ar >> address;
        const unsigned char* b = address.GetAddressBytes();
        set(entry->range, MVValue(static_cast<unsigned int>((unsigned(b[0]) << 24) | (unsigned(b[1]) << 16) |
                                                            (unsigned(b[2]) << 8) | unsigned(b[3]))));
        break;
    }
    case C::kIpv6: {
        EmProto_EIPAddress address;
        ar >> address;
        EmProto_eHal::EmProto_Integer16Byte words;
        EmProto_eHal::EmProto_Integer16Byte::FromIPAddress(address, words);
        set(entry->range, MVValue(ToCompositeUInt(words)));
        break;
    }
    case C::kDecimal: setBounded(ar.GetUnsigned64()); break;
    case C::kHex: {
        EmProto_EBlob bytes;
        ar >> bytes;
        std::string digits;
        for (char c : bytes.ToHexString(false)) {
            if (c != ' ') digits += c;
        }
        // A value of more than eight bytes (or of none) is not a 64-bit
        // number, whatever its leading bytes hold.
        if (digits.empty() || digits.size() > 16) return;
        std::istringstream in(digits);
        unsigned long long number = 0;
        if (!(in >> std::hex >> number)) return;
        setBounded(number);
        break;
    }
    case C::kMac: {
        EmProto_EMACAddress mac;
        ar >> mac;
        EmProto_EMACAddress six;
        six = mac.GetBlob();
        set(entry->range, MVValue(static_cast<const unsigned char*>(six.GetBlob().GetData())));
        break;
    }
    default: break;
    }
}

void MVConfigRangeCollection::ApplyStartValue(const EmProto_EBlob& record)
{
    ApplyStartOrStep(record, true);
}

void MVConfigRangeCollection::ApplyStepValue(const EmProto_EBlob& record)
{
    ApplyStartOrStep(record, false);
}

namespace {

struct RecordHead {
    EmProto_EArchive ar;
    EDWORD id = 0;
    unsigned format = 0;

    explicit RecordHead(const EmProto_EBlob& record)
    {
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(record, false);
        id = ar.GetUnsigned();
        format = ar.GetUnsigned();
    }
};

}  // namespace

void MVConfigRangeCollection::ApplyIncrementType(const EmProto_EBlob& record)
{
    RecordHead head(record);
    if (Find(head.id) == nullptr || head.format != kRecordFormatBool) return;
    bool increment = false;
    head.ar >> increment;
    ChangeChecked(head.id, [increment](MVConfigRange& r) { r.SetRangeIncrementType(increment); });
}

void MVConfigRangeCollection::ApplyRepeatCount(const EmProto_EBlob& record)
{
    RecordHead head(record);
    if (Find(head.id) == nullptr || head.format != static_cast<unsigned>(C::kDecimal)) return;
    const MVINDEX repeat = head.ar.GetUnsigned64();
    ChangeChecked(head.id, [repeat](MVConfigRange& r) { r.SetRangeRepeat(repeat); });
}

void MVConfigRangeCollection::ApplyWrapCount(const EmProto_EBlob& record)
{
    RecordHead head(record);
    if (Find(head.id) == nullptr || head.format != static_cast<unsigned>(C::kDecimal)) return;
    const MVINDEX wrap = head.ar.GetUnsigned64();
    ChangeChecked(head.id, [wrap](MVConfigRange& r) { r.SetRangeWrap(wrap); });
}

// ---- checks -----------------------------------------------------------------

bool MVConfigRangeCollection::ValidateMinMax(EDWORD id) const
{
    const Entry* entry = Find(id);
    if (entry == nullptr || !IsDecimalOrHex(entry->range)) return true;
    return entry->range.ValidateMinMax(entry->min, entry->max);
}

bool MVConfigRangeCollection::SetTotalCount(EDWORD n, const std::set<EDWORD>& excluded)
{
    MVINDEX total = n;
    if (total > kMaxTotalCount) total = kMaxTotalCount;
    if (total == 0) total = 1;
    if (m_ranges.empty()) return true;

    // Each decimal and hex range's own count, to go back to on failure.
    std::map<EDWORD, MVINDEX> previous;
    for (auto& [id, entry] : m_ranges) {
        if (!IsDecimalOrHex(entry.range)) continue;
        previous[id] = entry.range.GetTotalCount();
        entry.range.SetTotalCount(total);
    }
    for (auto& [id, entry] : m_ranges) {
        if (!IsDecimalOrHex(entry.range) || excluded.count(id) != 0) continue;
        MVINDEX min = entry.min;
        MVINDEX max = entry.max;
        if (max <= min) {
            min = 0;
            max = entry.range.GetValueLength() == 64 ? ~0ull : 0xFFFFFFFFull;
        }
        if (!entry.range.ValidateMinMax(min, max)) {
            for (const auto& [backId, count] : previous) m_ranges.at(backId).range.SetTotalCount(count);
            return false;
        }
    }
    for (auto& entry : m_ranges) {
        if (!IsDecimalOrHex(entry.second.range)) entry.second.range.SetTotalCount(total);
    }
    return true;
}

// ---- archive ----------------------------------------------------------------

void MVConfigRangeCollection::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << static_cast<unsigned>(m_ranges.size());
    for (const auto& [id, entry] : m_ranges) {
        ar << id;
        ar << static_cast<unsigned>(entry.range.GetValueFormat());
        ar << entry.range;
    }
}

void MVConfigRangeCollection::SerializeIn(EmProto_EArchive& ar)
{
    m_ranges.clear();
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR(kSerializeIn);
    const unsigned count = ar.GetCount(kSerializeIn);
    for (unsigned i = 0; i < count; ++i) {
        const EDWORD id = ar.GetUnsigned();
        MVConfigRange range(FormatOf(ar.GetUnsigned()), 32, 1);
        ar >> range;
        AddRange(id, range, 0, 0);
    }
}
