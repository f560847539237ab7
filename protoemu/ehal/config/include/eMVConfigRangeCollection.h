// MVConfigRangeCollection: the ranges of one configuration object by range
// id, each an MVConfigRange with the bounds its decimal or hex values must
// keep to. The host edits a range one parameter at a time with a range value
// record (id, format, value in archive tokens); an edit that takes a decimal
// or hex range outside its bounds is undone.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eMVConfigRange.h"

class EmProto_EArchive;

class MVConfigRangeCollection {
public:
    static constexpr int kVersion = 1;
    // Value formats of range value records besides the range formats.
    static constexpr unsigned kRecordFormatBool = MVValueConstants::kBool;
    static constexpr MVINDEX kMaxTotalCount = 1000000;

    MVConfigRangeCollection() = default;
    MVConfigRangeCollection(const MVConfigRangeCollection& other) = default;
    MVConfigRangeCollection& operator=(const MVConfigRangeCollection& other) = default;
    virtual ~MVConfigRangeCollection() = default;

    // Same ids with equal sequences; bounds take no part.
    bool operator==(const MVConfigRangeCollection& other) const;
    bool operator!=(const MVConfigRangeCollection& other) const { return !(*this == other); }

    // Formats 0 (IPv4) to 4 (MAC).
    static bool IsSupportedFormat(unsigned format) { return format <= MVValueConstants::kMac; }

    // False when the id exists; the range constructor's std::invalid_argument
    // passes through and nothing is added.
    bool AddRange(EDWORD id, MVValueConstants::MultiValueFormat format, int length, MVINDEX max, MVINDEX min,
                  MVINDEX count);
    bool AddDecimalRange(EDWORD id, int length, MVINDEX count, MVINDEX max, MVINDEX min);
    bool AddHexRange(EDWORD id, int length, MVINDEX count, MVINDEX max, MVINDEX min);
    bool AddMacRange(EDWORD id, MVINDEX count);
    bool AddIpv4Range(EDWORD id, MVINDEX count);
    bool AddIpv6Range(EDWORD id, MVINDEX count);
    // A copy of the range; false when the id exists or the format is above 4.
    bool AddRange(EDWORD id, const MVConfigRange& range, MVINDEX max, MVINDEX min);

    // std::out_of_range "Range Id doesn't exist in MVConfigRangeCollection."
    // for a missing id.
    MVConfigRange& GetMVConfigRange(EDWORD id);
    const MVConfigRange& GetMVConfigRange(EDWORD id) const;
    MVConfigRange* FindMVConfigRange(EDWORD id);
    const MVConfigRange* FindMVConfigRange(EDWORD id) const;
    // Takes the range's sequence when the id exists with the same format;
    // the bounds stay.
    void UpdateRange(EDWORD id, const MVConfigRange& range);
    void UpdateFrom(const MVConfigRangeCollection& other);
    void GetRangeIds(std::list<EDWORD>& ids) const;
    // 14 ("unknown") for a missing id.
    unsigned GetRangeValueFormat(EDWORD id) const;
    MVINDEX GetMaxValue(EDWORD id) const;
    MVINDEX GetMinValue(EDWORD id) const;
    bool SetMaxValue(EDWORD id, MVINDEX max);
    bool SetMinValue(EDWORD id, MVINDEX min);
    bool SetMaxMinValues(EDWORD id, MVINDEX max, MVINDEX min);
    // std::out_of_range for a missing id.
    bool GetRangeIncrementType(EDWORD id) const { return GetMVConfigRange(id).GetRangeIncrementType(); }
    MVINDEX GetRangeRepeat(EDWORD id) const { return GetMVConfigRange(id).GetRangeRepeat(); }
    MVINDEX GetRangeWrap(EDWORD id) const { return GetMVConfigRange(id).GetRangeWrap(); }
    // The total count of the range with the lowest id, low 32 bits; 0 when empty.
    EDWORD GetTotalCount() const;

    // Texts in the form of the range's format. An id that is missing or whose
    // format is above 4 throws std::logic_error carrying the requirement.
    void GetStartValue(EDWORD RangeId, std::string& out) const;
    void GetStepValue(EDWORD RangeId, std::string& out) const;
    void GetRangeValue(EDWORD RangeId, MVINDEX index, std::string& out) const;

    // Range value records: id, format, value.
    static void EncodeValue(EDWORD id, const EmProto_EMACAddress& value, EmProto_EBlob& out);
    static void EncodeValue(EDWORD id, const EmProto_EIPAddress& value, EmProto_EBlob& out);
    static void EncodeValue(EDWORD id, const EmProto_EBlob& value, EmProto_EBlob& out);
    static void EncodeValue(EDWORD id, MVINDEX value, EmProto_EBlob& out);
    static void EncodeValue(EDWORD id, bool value, EmProto_EBlob& out);
    void ApplyStartValue(const EmProto_EBlob& record);
    void ApplyStepValue(const EmProto_EBlob& record);
    void ApplyIncrementType(const EmProto_EBlob& record);
    void ApplyRepeatCount(const EmProto_EBlob& record);
    void ApplyWrapCount(const EmProto_EBlob& record);

    // True for a missing id and for formats other than decimal and hex;
    // otherwise whether the range keeps to its bounds (unset bounds, 0 and 0,
    // admit only ranges that stay at 0).
    bool ValidateMinMax(EDWORD id) const;
    // Gives every range the total count n (1 to 1000000). Decimal and hex
    // ranges not excluded must keep to their bounds, unset bounds standing
    // for every value of the range's width; when one does not, the decimal
    // and hex ranges get their previous total counts back and the answer is
    // false (other ranges are not touched then).
    bool SetTotalCount(EDWORD n, const std::set<EDWORD>& excluded);
    bool SetTotalCount(EDWORD n) { return SetTotalCount(n, std::set<EDWORD>()); }

    // Version 1, the number of entries, then per entry in ascending id order
    // its id, format and range. Bounds are not archived; reading gives every
    // entry 0 and 0.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    struct Entry {
        MVConfigRange range;
        MVINDEX max;  // bounds count as set when max > min
        MVINDEX min;
    };

    const Entry* Find(EDWORD id) const;
    Entry* Find(EDWORD id);
    const MVConfigRange& RequireSupported(EDWORD id) const;
    void ApplyStartOrStep(const EmProto_EBlob& record, bool start);
    // Applies change to the range of id, undoing it when the collection's
    // check of id then fails.
    template <typename Change>
    void ChangeChecked(EDWORD id, Change change);
    static bool IsDecimalOrHex(const MVConfigRange& range);

    std::map<EDWORD, Entry> m_ranges;  // by ascending range id
};
