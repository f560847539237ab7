#include "ECPFEmLearnedInfoCol.h"

#include <algorithm>

#include "MVCompositeUInt.h"

namespace EmProto_eHal {

void ECPFEmLearnedInfoCol::CreateBuilder(MVValueConstants::MultiValueFormat format, int length)
{
    m_builder = std::make_unique<MVSequenceBuilder>(format, length, MVSequenceBuilderConsts::kIdModeKeep);
    m_format = format;
    m_length = length;
    m_chunks.clear();
    m_runCount = 0;
    m_last = nullptr;
    m_wides.clear();
    m_values.clear();
    m_recentCount = m_recentNext = 0;
    m_count = 0;
    m_replayed = 0;
}

unsigned long long ECPFEmLearnedInfoCol::KeepNew(const MVValue& value)
{
    m_values.push_back(value);
    const unsigned long long index = m_values.size() - 1;
    m_recent[m_recentNext] = index;
    m_recentNext = (m_recentNext + 1) % kRecent;
    if (m_recentCount < kRecent) ++m_recentCount;
    return index;
}

void ECPFEmLearnedInfoCol::NewRuns(Kind kind, unsigned long long first, MVINDEX count)
{
    while (count != 0) {
        const uint32_t part = count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
        if (m_chunks.empty() || m_chunks.back().size() == m_chunks.back().capacity()) {
            const std::size_t size = m_chunks.empty() ? kFirstChunk : std::min(2 * m_chunks.back().capacity(), kLastChunk);
            m_chunks.emplace_back().reserve(size);
        }
        m_last = &m_chunks.back().emplace_back(Run{first, part, kind});
        ++m_runCount;
        count -= part;
    }
}

void ECPFEmLearnedInfoCol::AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count)
{
    if (!m_builder || count == 0) return;
    // The same number as the last run's lengthens that run.
    if (m_last != nullptr && m_last->kind == Kind::kWide && m_wides[m_last->first].high == high &&
        m_wides[m_last->first].low == low) {
        Append(Kind::kWide, m_last->first, count);
        return;
    }
    m_wides.push_back({high, low});
    Append(Kind::kWide, m_wides.size() - 1, count);
}

MVValue ECPFEmLearnedInfoCol::ValueOf(const Run& run) const
{
    switch (run.kind) {
    case Kind::kValue: return m_values[run.first];
    case Kind::kWide:
        return MVValue(MVUtils::CompositeUInt<unsigned long long>(m_wides[run.first].high, m_wides[run.first].low));
    case Kind::kNumber: break;
    }
    // What the builder keeps of a plain number (MVSequenceBuilderStorage::
    // AddNativeMultiple and Make).
    unsigned long long x = run.first;
    if (m_length == 32) x &= 0xFFFFFFFFull;
    if (m_length == 48) x &= 0xFFFFFFFFFFFFull;
    if (m_length <= 32) return MVValue::CreateInt32Value(static_cast<unsigned int>(x));
    if (m_length <= 48) return MVValue::CreateInt48Value(x);
    if (m_length <= 64) return MVValue::CreateInt64Value(x);
    return MVValue::CreateInt128Value(MVUtils::CompositeUInt<unsigned long long>(x));
}

void ECPFEmLearnedInfoCol::Replay(MVSequenceBuilder& builder, const Run& run) const
{
    switch (run.kind) {
    case Kind::kValue: builder->AddMultiple(m_values[run.first], std::string(), run.count); return;
    case Kind::kNumber: builder->AddNativeMultiple(run.first, std::string(), run.count); return;
    case Kind::kWide: builder->AddMultiple(ValueOf(run), std::string(), run.count); return;
    }
}

MVSequenceBuilder* ECPFEmLearnedInfoCol::GetBuilder() const
{
    if (!m_builder) return nullptr;
    std::size_t at = 0;
    for (const std::vector<Run>& chunk : m_chunks) {
        for (const Run& run : chunk) {
            if (at++ >= m_replayed) Replay(*m_builder, run);
        }
    }
    m_replayed = m_runCount;
    // What is in the builder stays as it is: a later value starts a run.
    m_last = nullptr;
    return m_builder.get();
}

}  // namespace EmProto_eHal
