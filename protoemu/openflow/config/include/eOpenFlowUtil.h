// Value lists of the OpenFlow flow-table configuration: range lists of
// 16-bit numbers (table ids, instruction and action kinds) built from the
// host's text form ("7,1-3,2") or read from archives, and the text helpers
// the table classes share. Bit sets of the tables are archived by the
// std::bitset form of eArchive.h.
#pragma once

#include <cstdint>
#include <limits>
#include <list>
#include <set>
#include <string>
#include <vector>

#include "eArchive.h"
#include "eBlob.h"
#include "eConfigFields.h"

namespace OpenFlow {

// The pieces of the text between separators, empty ones left out; the
// list is cleared first. Returns the number of pieces.
int SplitText(const std::string& text, char separator, std::list<std::string>& pieces);

// A decimal number at the start of the text (leading white space and one
// "+" skipped, the characters after the digits ignored). False without a
// digit or above 65535.
bool StringToUShort(const std::string& text, unsigned short& value);

// The number of every set bit, lowest first, each followed by a line feed;
// "" for 0 (0xA gives "1\n3\n").
void MaskToText(unsigned long long mask, std::string& text);

// A bit set from a text of one bit number per line (the leading decimal
// number; a line without one is 0): numbers outside 0 to `width` - 1 set
// nothing, an empty text gives 0.
unsigned long long BitsFromLines(const std::string& text, unsigned width = 32);

// MaskToText's text as a value.
std::string MaskText(unsigned long long mask);

// Bit `bit` of a set of `width` bits held as a number; a bit past the width
// tests clear.
inline bool TestBitOf(unsigned long long bits, unsigned bit, unsigned width)
{
    return bit < width && bit < 64 && ((bits >> bit) & 1) != 0;
}
inline unsigned long long WithBit(unsigned long long bits, unsigned bit, bool on)
{
    return on ? bits | (1ull << bit) : bits & ~(1ull << bit);
}

// A metadata mask of a flow table: eight bytes of ones, and a blob made
// eight bytes long (a shorter one padded with zeros in front, a longer one
// keeping its last eight).
constexpr unsigned kMetadataMaskBytes = 8;
EmProto_EBlob AllOnesMetadataMask();
EmProto_EBlob MetadataMask(const EmProto_EBlob& blob);

// The first `length` bytes of the blob, zero-filled past its end; a length
// of 0 gives an empty blob.
EmProto_EBlob FittedBlob(const EmProto_EBlob& blob, unsigned length);

// One element of a range list: one value, or the inclusive range from the
// first value to the second.
template <typename T>
class Item {
public:
    static constexpr int kVersion = 1;
    static constexpr const char* kReadFunction = "OpenFlow::Item::SerializeIn";

    Item() = default;
    explicit Item(T value) : values{value} {}
    Item(T low, T high) : values{low, high} {}

    bool IsRange() const { return values.size() == 2; }
    bool operator==(const Item& other) const = default;

    // The version word 1, the count and the values.
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<Item>& Fields()
    {
        using F = EmProto_eHal::ConfigRows<Item>;
        static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = kReadFunction, .version = kVersion};
        static constexpr EmProto_eHal::ConfigField<Item> kRows[] = {
            // A read replaces the values; a count beyond what is left is
            // the item's own error.
            F::template Member<&Item::values>("values")
                .Through([](const Item& item, EmProto_EArchive& ar) { ar << item.values; },
                         [](Item& item, EmProto_EArchive& ar) {
                             item.values.clear();
                             const unsigned count = ar.GetCount(kReadFunction);
                             for (unsigned i = 0; i < count; ++i) {
                                 T value{};
                                 ar >> value;
                                 item.values.push_back(value);
                             }
                         })
                .Archived(1),
        };
        static constexpr EmProto_eHal::ConfigFields<Item> kFields(kClass, kRows);
        return kFields;
    }

    std::vector<T> values;
};

// A list of items with the limits values taken from text are clamped to.
// A list built from text is normalised (ascending, disjoint, every run of
// two or more consecutive values one range); one read from an archive is
// kept as stored.
template <typename T>
class ERangeListValue {
public:
    static constexpr int kVersion = 2;
    static constexpr const char* kReadFunction = "OpenFlow::ERangeListValue::SerializeIn";

    ERangeListValue() = default;
    explicit ERangeListValue(const std::string& text)
    {
        std::set<T> parsed;
        if (ParseValues(text, parsed)) SetValues(parsed);
    }
    ERangeListValue(const ERangeListValue&) = default;
    ERangeListValue& operator=(const ERangeListValue&) = default;
    virtual ~ERangeListValue() = default;

    bool operator==(const ERangeListValue& other) const
    {
        return items == other.items && maxValue == other.maxValue && minValue == other.minValue &&
               clampEnabled == other.clampEnabled;
    }

    // Comma-separated entries, each a number or "low-high" with low below
    // high (the check comes before clamping, so a range wholly above the
    // limits collapses to maxValue). Empty pieces are dropped; a text of
    // commas only is an empty success, an empty text a failure. On failure
    // the set is left empty.
    bool ParseValues(const std::string& text, std::set<T>& values) const
    {
        values.clear();
        if (text.empty()) return false;
        std::list<std::string> entries;
        SplitText(text, ',', entries);
        for (const std::string& entry : entries) {
            std::list<std::string> ends;
            const int n = SplitText(entry, '-', ends);
            unsigned short low = 0;
            unsigned short high = 0;
            bool ok = false;
            if (n == 1) {
                ok = StringToUShort(ends.front(), low);
                high = low;
            } else if (n == 2) {
                ok = StringToUShort(ends.front(), low) && StringToUShort(ends.back(), high) && low < high;
            }
            if (!ok) {
                values.clear();
                return false;
            }
            if (clampEnabled) {
                low = Clamp(low);
                high = Clamp(high);
            }
            // Counted in a wider type: a range may end at 65535.
            for (uint32_t v = low; v <= high; ++v) values.insert(static_cast<T>(v));
        }
        return true;
    }

    void SetValues(const std::set<T>& values)
    {
        items.clear();
        auto it = values.begin();
        while (it != values.end()) {
            const T first = *it;
            T last = first;
            for (++it; it != values.end() && static_cast<uint32_t>(*it) == static_cast<uint32_t>(last) + 1; ++it) {
                last = *it;
            }
            items.push_back(first == last ? Item<T>(first) : Item<T>(first, last));
        }
    }

    // Version 2: the clamp flag, the limits and the items. A read starts
    // from an empty list without limits; version 1 is read too.
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ERangeListValue>& Fields()
    {
        using R = ERangeListValue;
        using F = EmProto_eHal::ConfigRows<R>;
        static constexpr EmProto_eHal::ConfigClass kClass{
            .readFunction = kReadFunction, .version = kVersion, .resetBeforeRead = true};
        static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
            F::template Member<&R::clampEnabled>("clampEnabled").Archived(2),
            F::template Member<&R::minValue>("minValue").Archived(2),
            F::template Member<&R::maxValue>("maxValue").Archived(2),
            F::template Member<&R::items>("items").Archived(2),
            // The earlier form: a range flag and the 32-bit values. A range
            // needs two values; without them the list stays empty.
            F::Hook("version1",
                    [](R& list, EmProto_EArchive& ar) {
                        unsigned char range = 0;
                        std::vector<unsigned> stored;
                        ar >> range >> stored;
                        if (range == 0) {
                            for (unsigned v : stored) list.items.emplace_back(static_cast<T>(v));
                        } else if (range == 1 && stored.size() >= 2) {
                            list.items.emplace_back(static_cast<T>(stored[0]), static_cast<T>(stored[1]));
                        }
                    })
                .Archived(1, 1),
        };
        static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
        return kFields;
    }

    std::vector<Item<T>> items;
    T maxValue = 0;
    T minValue = 0;
    bool clampEnabled = false;

private:
    unsigned short Clamp(unsigned short v) const
    {
        if (v > maxValue) return maxValue;
        if (v < minValue) return minValue;
        return v;
    }
};

}  // namespace OpenFlow
