// LISP::ERangeListValue: a set of 32-bit numbers (instance ids, EID table
// ids) configured either as a list or as one inclusive range, with the text
// form the host edits ("1,5,9" or "3 - 7") and its archive form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;

namespace LISP {

class ERangeListValue {
public:
    static constexpr int kVersion = 1;

    ERangeListValue() = default;
    explicit ERangeListValue(uint32_t value) : m_values{value} {}
    ERangeListValue(const ERangeListValue& other) = default;
    ERangeListValue& operator=(const ERangeListValue& other) = default;
    virtual ~ERangeListValue() = default;

    // Reached through the archive operators of eArchive.h.
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    virtual void SerializeIn(EmProto_EArchive& ar);

    void Clear();
    const std::vector<uint32_t>& GetValues() const { return m_values; }
    bool IsRange() const { return m_isRange != 0; }

    bool Contains(uint32_t value) const;
    // Every number of the value, in rising order for a range.
    void Expand(std::vector<uint32_t>& out) const;

    bool operator==(const ERangeListValue& other) const
    {
        return m_isRange == other.m_isRange && m_values == other.m_values;
    }
    bool operator!=(const ERangeListValue& other) const { return !(*this == other); }

    // "0" when empty, "first - last" for a range, else "a,b,c".
    std::string ToString() const;
    // Reads either form; false, and nothing changed, when the text is neither.
    bool FromString(const std::string& text);

private:
    std::vector<uint32_t> m_values;  // the list, or exactly {first, last} for a range
    uint8_t m_isRange = 0;           // 1 when m_values holds one inclusive range
};

}  // namespace LISP
