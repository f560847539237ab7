#include "eMultiMVConfigRange.h"

#include <boost/algorithm/string/classification.hpp>
#include <boost/algorithm/string/split.hpp>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <stdexcept>

#include "eArchive.h"

typedef MVValueConstants C;

namespace {

// A format number as the enumeration; numbers outside it read as "unknown".
C::MultiValueFormat FormatOf(unsigned number)
{
    return number < static_cast<unsigned>(C::kFormatCount) ? static_cast<C::MultiValueFormat>(number) : C::kUnknown;
}

// strtol in base 10, taken as an unsigned 32-bit value.
unsigned int Number32(const std::string& token)
{
    return static_cast<unsigned int>(std::strtol(token.c_str(), nullptr, 10));
}

}  // namespace

void MultiMVConfigRange::SetRangeCount(unsigned n)
{
    while (m_MVConfigRangeList.size() > n) m_MVConfigRangeList.pop_back();
    while (m_MVConfigRangeList.size() < n) {
        MVConfigRange range(C::kDecimal, 32, 1);
        range.SetRangeStart(MVValue(1u));
        m_MVConfigRangeList.push_back(range);
    }
}

MVConfigRange& MultiMVConfigRange::GetMVConfigRange(int index)
{
    return const_cast<MVConfigRange&>(static_cast<const MultiMVConfigRange&>(*this).GetMVConfigRange(index));
}

const MVConfigRange& MultiMVConfigRange::GetMVConfigRange(int index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_MVConfigRangeList.size()) {
        throw std::out_of_range("MultiMVConfigRange: range index outside the list");
    }
    return *std::next(m_MVConfigRangeList.begin(), index);
}

// ---- archive ----------------------------------------------------------------

void MultiMVConfigRange::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << static_cast<unsigned>(m_MVConfigRangeList.size());
    for (const MVConfigRange& range : m_MVConfigRangeList) {
        ar << static_cast<unsigned>(range.GetValueFormat());
        ar << range;
    }
}

void MultiMVConfigRange::SerializeIn(EmProto_EArchive& ar)
{
    // The reader's error names the range's reader, as stored archives expect.
    static constexpr const char* kFunction = "MVConfigRange::SerializeIn";
    m_MVConfigRangeList.clear();
    unsigned version = 0;
    ar >> version;
    if (version != static_cast<unsigned>(kVersion)) EMPROTO_SERIALIZE_ERROR(kFunction);
    const unsigned count = ar.GetCount(kFunction);
    for (unsigned i = 0; i < count; ++i) {
        MVConfigRange range(FormatOf(ar.GetUnsigned()), 32, 1);
        ar >> range;
        m_MVConfigRangeList.push_back(range);
    }
}

// ---- all ranges -------------------------------------------------------------

bool MultiMVConfigRange::SetRangeStep(const MVValue& step)
{
    if (!IsDecimal()) return false;
    for (MVConfigRange& range : m_MVConfigRangeList) range.SetRangeStep(step);
    return true;
}

bool MultiMVConfigRange::SetRangeRepeat(MVINDEX repeat)
{
    if (!IsDecimal()) return false;
    for (MVConfigRange& range : m_MVConfigRangeList) range.SetRangeRepeat(repeat);
    return true;
}

bool MultiMVConfigRange::SetRangeWrap(MVINDEX wrap)
{
    if (!IsDecimal()) return false;
    for (MVConfigRange& range : m_MVConfigRangeList) range.SetRangeWrap(wrap);
    return true;
}

bool MultiMVConfigRange::SetRangeIncrementType(bool increment)
{
    if (!IsDecimal()) return false;
    for (MVConfigRange& range : m_MVConfigRangeList) range.SetRangeIncrementType(increment);
    return true;
}

bool MultiMVConfigRange::SetTotalCount(MVINDEX total)
{
    if (!IsDecimal()) return false;
    for (MVConfigRange& range : m_MVConfigRangeList) range.SetTotalCount(total);
    return true;
}

template <typename Fn>
bool MultiMVConfigRange::Join(std::string& out, Fn text) const
{
    if (!IsDecimal()) return false;
    std::string joined;
    bool first = true;
    for (const MVConfigRange& range : m_MVConfigRangeList) {
        if (!first) joined += ",";
        joined += text(range);
        first = false;
    }
    out = joined;
    return true;
}

bool MultiMVConfigRange::GetAllRangeStarts(std::string& out) const
{
    return Join(out, [](const MVConfigRange& r) { return std::to_string(r.GetRangeStartAsUint32()); });
}

bool MultiMVConfigRange::GetAllRangeSteps(std::string& out) const
{
    return Join(out, [](const MVConfigRange& r) { return std::to_string(r.GetRangeStepAsUint32()); });
}

bool MultiMVConfigRange::GetAllRangeWraps(std::string& out) const
{
    return Join(out, [](const MVConfigRange& r) { return std::to_string(r.GetRangeWrap()); });
}

bool MultiMVConfigRange::GetAllRangeRepeats(std::string& out) const
{
    return Join(out, [](const MVConfigRange& r) { return std::to_string(r.GetRangeRepeat()); });
}

bool MultiMVConfigRange::GetAllRangeIncrementTypes(std::string& out) const
{
    return Join(out, [](const MVConfigRange& r) -> std::string {
        return r.GetRangeIncrementType() ? "increment" : "decrement";
    });
}

bool MultiMVConfigRange::GetAllRangeValues(MVINDEX index, std::string& out) const
{
    return Join(out, [index](const MVConfigRange& r) { return std::to_string(r.GetValueAsUint32(index)); });
}

std::vector<std::string> MultiMVConfigRange::MergedTokens(const std::string& text)
{
    std::vector<std::string> tokens;
    boost::algorithm::split(tokens, text, boost::algorithm::is_any_of(","), boost::algorithm::token_compress_on);
    return tokens;
}

bool MultiMVConfigRange::SetAllRangeStarts(const std::string& text)
{
    if (!IsDecimal()) return false;
    auto range = m_MVConfigRangeList.begin();
    size_t at = 0;
    while (range != m_MVConfigRangeList.end()) {
        const size_t begin = text.find_first_not_of(',', at);
        if (begin == std::string::npos) break;
        size_t end = text.find(',', begin);
        if (end == std::string::npos) end = text.size();
        (range++)->SetRangeStart(MVValue(Number32(text.substr(begin, end - begin))));
        at = end;
    }
    return true;
}

bool MultiMVConfigRange::SetAllRangeSteps(const std::string& text)
{
    if (!IsDecimal()) return false;
    const std::vector<std::string> tokens = MergedTokens(text);
    auto range = m_MVConfigRangeList.begin();
    for (size_t k = 0; k < tokens.size() && range != m_MVConfigRangeList.end(); ++k, ++range) {
        range->SetRangeStep(MVValue(Number32(tokens[k])));
    }
    return true;
}

bool MultiMVConfigRange::SetAllRangeWraps(const std::string& text)
{
    if (!IsDecimal()) return false;
    const std::vector<std::string> tokens = MergedTokens(text);
    auto range = m_MVConfigRangeList.begin();
    for (size_t k = 0; k < tokens.size() && range != m_MVConfigRangeList.end(); ++k, ++range) {
        unsigned long long wrap = 0;
        if (std::sscanf(tokens[k].c_str(), "%llu", &wrap) == 1) range->SetRangeWrap(wrap);
    }
    return true;
}

bool MultiMVConfigRange::SetAllRangeRepeats(const std::string& text)
{
    if (!IsDecimal()) return false;
    const std::vector<std::string> tokens = MergedTokens(text);
    auto range = m_MVConfigRangeList.begin();
    for (size_t k = 0; k < tokens.size() && range != m_MVConfigRangeList.end(); ++k, ++range) {
        unsigned long long repeat = 0;
        if (std::sscanf(tokens[k].c_str(), "%llu", &repeat) == 1) range->SetRangeRepeat(repeat);
    }
    return true;
}

bool MultiMVConfigRange::SetAllRangeIncrementTypes(const std::string& text)
{
    if (!IsDecimal()) return false;
    const std::vector<std::string> tokens = MergedTokens(text);
    auto range = m_MVConfigRangeList.begin();
    for (size_t k = 0; k < tokens.size() && range != m_MVConfigRangeList.end(); ++k, ++range) {
        range->SetRangeIncrementType(tokens[k] == "increment");
    }
    return true;
}

bool MultiMVConfigRange::ValidateMinMax(EDWORD min, EDWORD max) const
{
    if (!IsDecimal()) return false;
    for (const MVConfigRange& range : m_MVConfigRangeList) {
        // Bounds of each range's own width: a 32-bit range compares 32-bit
        // values, and a wider one read from an archive is still comparable.
        if (!range.ValidateMinMax(MVINDEX(min), MVINDEX(max))) return false;
    }
    return true;
}

bool MultiMVConfigRange::ToString(std::string& out) const
{
    std::string starts, steps, repeats, wraps, modes;
    if (!GetAllRangeStarts(starts)) return false;
    GetAllRangeSteps(steps);
    GetAllRangeRepeats(repeats);
    GetAllRangeWraps(wraps);
    GetAllRangeIncrementTypes(modes);
    out = "startValue = (" + starts + ")," + "stepValue = (" + steps + ")," + "repeatCount = (" + repeats + ")," +
          "wrapCount = (" + wraps + ")," + "incrementMode = (" + modes + ")";
    return true;
}
