// MultiMVConfigRange: one MVConfigRange per position of a field that
// repeats within a header stack (VLAN ids, priorities, MPLS labels), each
// with its own start, step, repeat, wrap and increment mode, kept in stack
// order. The operations on all ranges at once work on decimal multi-ranges
// only and refuse (answer false, change nothing) for any other format.
#pragma once

#include <list>
#include <string>

#include "eMVConfigRange.h"

class EmProto_EArchive;

class MultiMVConfigRange {
public:
    static constexpr int kVersion = 1;

    explicit MultiMVConfigRange(int format) : m_Format(format) {}
    // A decimal list, the value a field table reads an archived or edited
    // list into before it stores it.
    MultiMVConfigRange() : MultiMVConfigRange(MVValueConstants::kDecimal) {}
    MultiMVConfigRange(const MultiMVConfigRange& other) = default;
    MultiMVConfigRange& operator=(const MultiMVConfigRange& other) = default;
    ~MultiMVConfigRange() = default;

    int GetFormat() const { return m_Format; }
    unsigned GetRangeCount() const { return static_cast<unsigned>(m_MVConfigRangeList.size()); }
    // Drops ranges from the end, or appends decimal ranges of length 32 with
    // start 1, step 0, wrap 1, repeat 1, total 1, increment.
    void SetRangeCount(unsigned n);

    // Version 1, the number of ranges, then per range its format and its
    // archive form; the multi-range's own format is not archived.
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // One range by index, any format. An index that is negative or not below
    // the number of ranges throws std::out_of_range.
    MVConfigRange& GetMVConfigRange(int index);
    const MVConfigRange& GetMVConfigRange(int index) const;
    void SetMVConfigRange(int index, const MVConfigRange& range) { GetMVConfigRange(index) = range; }
    MVValue GetRangeStart(int index) const { return GetMVConfigRange(index).GetRangeStart(); }
    void SetRangeStart(int index, const MVValue& start) { GetMVConfigRange(index).SetRangeStart(start); }

    // Parameters of the first range.
    MVValue GetRangeStep() const { return GetMVConfigRange(0).GetRangeStep(); }
    MVINDEX GetRangeRepeat() const { return GetMVConfigRange(0).GetRangeRepeat(); }
    MVINDEX GetRangeWrap() const { return GetMVConfigRange(0).GetRangeWrap(); }
    bool GetRangeIncrementType() const { return GetMVConfigRange(0).GetRangeIncrementType(); }
    MVINDEX GetTotalCount() const { return GetMVConfigRange(0).GetTotalCount(); }

    // All ranges at once (decimal only). Lists are comma-separated without
    // blanks, one entry per range in stack order.
    bool SetRangeStep(const MVValue& step);
    bool SetRangeRepeat(MVINDEX repeat);
    bool SetRangeWrap(MVINDEX wrap);
    bool SetRangeIncrementType(bool increment);
    bool SetTotalCount(MVINDEX total);
    bool GetAllRangeStarts(std::string& out) const;
    bool GetAllRangeSteps(std::string& out) const;
    bool GetAllRangeWraps(std::string& out) const;
    bool GetAllRangeRepeats(std::string& out) const;
    bool GetAllRangeIncrementTypes(std::string& out) const;
    bool GetAllRangeValues(MVINDEX index, std::string& out) const;
    // Token k sets range k; ranges past the last token keep their values,
    // tokens past the last range are ignored. Starts skip empty tokens;
    // the others merge runs of commas (a leading comma gives an empty first
    // token: step 0, and a wrap or repeat token that does not read as a
    // number leaves that range as it is).
    bool SetAllRangeStarts(const std::string& text);
    bool SetAllRangeSteps(const std::string& text);
    bool SetAllRangeWraps(const std::string& text);
    bool SetAllRangeRepeats(const std::string& text);
    bool SetAllRangeIncrementTypes(const std::string& text);
    // False when some range leaves [min, max] within its first wrap cycle
    // (and when the multi-range is not decimal).
    bool ValidateMinMax(EDWORD min, EDWORD max) const;
    // "startValue = (..),stepValue = (..),repeatCount = (..),wrapCount = (..),
    // incrementMode = (..)".
    bool ToString(std::string& out) const;

private:
    bool IsDecimal() const { return m_Format == MVValueConstants::kDecimal; }
    template <typename Fn>
    bool Join(std::string& out, Fn text) const;
    static std::vector<std::string> MergedTokens(const std::string& text);

    std::list<MVConfigRange> m_MVConfigRangeList;  // stack order, index 0 first
    int m_Format;                                  // MultiValueFormat number, fixed
};
