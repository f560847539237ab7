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
    m_next = m_end = nullptr;
    m_runCount = 0;
    m_last = nullptr;
    m_wides.clear();
    m_values.clear();
    m_recentCount = m_recentNext = 0;
    m_count = 0;
    m_replayed = 0;
}

uint32_t ECPFEmLearnedInfoCol::KeepNew(const MVValue& value)
{
    m_values.push_back(value);
    const auto index = static_cast<uint32_t>(m_values.size() - 1);
    m_recent[m_recentNext] = index;
    m_recentNext = (m_recentNext + 1) % kRecent;
    if (m_recentCount < kRecent) ++m_recentCount;
    return index;
}

void ECPFEmLearnedInfoCol::NewRuns(Kind kind, uint32_t first, MVINDEX count)
{
    while (count != 0) {
        const uint32_t part = count > kMostInRun ? kMostInRun : static_cast<uint32_t>(count);
        if (m_next == m_end) {
            const std::size_t capacity =
                m_chunks.empty() ? kFirstChunk : std::min(2 * m_chunks.back().capacity, kLastChunk);
            if (!m_chunks.empty()) m_chunks.back().size = m_chunks.back().capacity;
            Chunk& chunk = m_chunks.emplace_back();
            // Runs are written before they are read: no zeroing.
            chunk.runs.reset(new Run[capacity]);
            chunk.capacity = capacity;
            m_next = chunk.runs.get();
            m_end = m_next + capacity;
        }
        *m_next = Run{first, static_cast<uint32_t>(kind) << 30 | part};
        m_last = m_next++;
        ++m_runCount;
        count -= part;
    }
}

void ECPFEmLearnedInfoCol::AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count, Kind kind)
{
    // The same number as the last run's lengthens that run.
    if (m_last != nullptr && m_last->GetKind() == kind && m_wides[m_last->first].high == high &&
        m_wides[m_last->first].low == low) {
        Append(kind, m_last->first, count);
        return;
    }
    m_wides.push_back({high, low});
    Append(kind, static_cast<uint32_t>(m_wides.size() - 1), count);
}

MVValue ECPFEmLearnedInfoCol::ValueOf(const Run& run) const
{
    switch (run.GetKind()) {
    case Kind::kValue: return m_values[run.first];
    case Kind::kWide:
        return MVValue(MVUtils::CompositeUInt<unsigned long long>(m_wides[run.first].high, m_wides[run.first].low));
    case Kind::kNumber:
    case Kind::kLong: break;
    }
    // What the builder keeps of a plain number (MVSequenceBuilderStorage::
    // AddNativeMultiple and Make).
    unsigned long long x = Number(run);
    if (m_length == 32) x &= 0xFFFFFFFFull;
    if (m_length == 48) x &= 0xFFFFFFFFFFFFull;
    if (m_length <= 32) return MVValue::CreateInt32Value(static_cast<unsigned int>(x));
    if (m_length <= 48) return MVValue::CreateInt48Value(x);
    if (m_length <= 64) return MVValue::CreateInt64Value(x);
    return MVValue::CreateInt128Value(MVUtils::CompositeUInt<unsigned long long>(x));
}

void ECPFEmLearnedInfoCol::Replay(MVSequenceBuilder& builder, const Run& run) const
{
    switch (run.GetKind()) {
    case Kind::kValue: builder->AddMultiple(m_values[run.first], std::string(), run.Count()); return;
    case Kind::kNumber:
    case Kind::kLong: builder->AddNativeMultiple(Number(run), std::string(), run.Count()); return;
    case Kind::kWide: builder->AddMultiple(ValueOf(run), std::string(), run.Count()); return;
    }
}

MVSequenceBuilder* ECPFEmLearnedInfoCol::GetBuilder() const
{
    if (!m_builder) return nullptr;
    std::size_t at = 0;
    for (std::size_t c = 0; c < m_chunks.size(); ++c) {
        const std::size_t size = ChunkSize(c);
        for (std::size_t i = 0; i < size; ++i) {
            if (at++ >= m_replayed) Replay(*m_builder, m_chunks[c].runs[i]);
        }
    }
    m_replayed = m_runCount;
    // What is in the builder stays as it is: a later value starts a run.
    m_last = nullptr;
    return m_builder.get();
}

}  // namespace EmProto_eHal
