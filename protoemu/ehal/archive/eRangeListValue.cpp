#include "eRangeListValue.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include "eArchive.h"

namespace LISP {

namespace {

// The C library's decimal conversion (leading blanks and a sign, digits up
// to the first other character; no digits give 0), taken modulo 2^32 the way
// a conversion to int and then to unsigned does. A number that an int
// conversion cannot hold has no defined value there, so it is refused here.
bool ConvertPiece(const std::string& piece, uint32_t& out)
{
    size_t i = 0;
    while (i < piece.size() && std::isspace(static_cast<unsigned char>(piece[i]))) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == '+' || piece[i] == '-')) {
        negative = piece[i] == '-';
        ++i;
    }
    uint64_t magnitude = 0;
    for (; i < piece.size() && std::isdigit(static_cast<unsigned char>(piece[i])); ++i) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(piece[i] - '0');
        if (magnitude > 0xFFFFFFFFull) return false;
    }
    if (negative && magnitude > 0x80000000ull) return false;
    const uint32_t value = static_cast<uint32_t>(negative ? 0 - magnitude : magnitude);
    if (value == 0) {
        // Anything that reads as 0 must be the digit 0 itself, so that a word
        // is not taken for the number 0. Blanks around it are allowed: the
        // range text "0 - 5" is this class's own output.
        size_t end = piece.find_last_not_of(" \t\n\r\f\v");
        size_t begin = piece.find_first_not_of(" \t\n\r\f\v");
        if (begin == std::string::npos || piece.substr(begin, end - begin + 1) != "0") return false;
    }
    out = value;
    return true;
}

// Pieces between separators, empty ones skipped.
std::vector<std::string> Split(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

}  // namespace

void ERangeListValue::Clear()
{
    m_values.clear();
    m_isRange = 0;
}

void ERangeListValue::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << m_isRange;
    ar << m_values;
}

void ERangeListValue::SerializeIn(EmProto_EArchive& ar)
{
    Clear();
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) {
        EMPROTO_SERIALIZE_ERROR("LISP::ERangeListValue::SerializeIn");
    }
    ar >> m_isRange;
    ar >> m_values;
}

bool ERangeListValue::Contains(uint32_t value) const
{
    if (m_isRange != 0) {
        return m_values.size() >= 2 && m_values[0] <= value && value <= m_values[1];
    }
    return std::find(m_values.begin(), m_values.end(), value) != m_values.end();
}

void ERangeListValue::Expand(std::vector<uint32_t>& out) const
{
    if (m_isRange == 0) {
        out = m_values;
        return;
    }
    out.clear();
    if (m_values.size() < 2 || m_values[0] > m_values[1]) return;
    // 64-bit counter: a range ending at 0xFFFFFFFF must still terminate.
    for (uint64_t v = m_values[0]; v <= m_values[1]; ++v) {
        out.push_back(static_cast<uint32_t>(v));
    }
}

std::string ERangeListValue::ToString() const
{
    if (m_values.empty()) return "0";
    if (m_isRange != 0 && m_values.size() >= 2) {
        return std::to_string(m_values[0]) + " - " + std::to_string(m_values[1]);
    }
    std::string text;
    for (size_t i = 0; i < m_values.size(); ++i) {
        if (i != 0) text += ",";
        text += std::to_string(m_values[i]);
    }
    return text;
}

bool ERangeListValue::FromString(const std::string& text)
{
    const size_t dash = text.find('-');
    const size_t comma = text.find(',');
    bool listForm;
    if (comma != std::string::npos && comma != 0) {
        if (dash != std::string::npos && dash != 0) return false;
        listForm = true;
    } else if (dash == std::string::npos && comma == std::string::npos) {
        listForm = true;
    } else if (dash != std::string::npos && dash != 0) {
        listForm = false;
    } else {
        return false;
    }

    std::vector<uint32_t> values;
    if (listForm) {
        for (const std::string& piece : Split(text, ',')) {
            uint32_t v = 0;
            if (!ConvertPiece(piece, v)) return false;
            if (std::find(values.begin(), values.end(), v) == values.end()) values.push_back(v);
        }
        std::sort(values.begin(), values.end());
        if (values.size() >= 3 && uint64_t(values.back()) - values.front() + 1 == values.size()) {
            m_values = {values.front(), values.back()};
            m_isRange = 1;
        } else {
            m_values = std::move(values);
            m_isRange = 0;
        }
        return true;
    }

    const std::vector<std::string> pieces = Split(text, '-');
    if (pieces.size() != 2) return false;
    uint32_t first = 0;
    uint32_t last = 0;
    if (!ConvertPiece(pieces[0], first) || !ConvertPiece(pieces[1], last)) return false;
    if (first == last) {
        m_values = {first};
        m_isRange = 0;
    } else {
        m_values = {std::min(first, last), std::max(first, last)};
        m_isRange = 1;
    }
    return true;
}

}  // namespace LISP
