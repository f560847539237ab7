#include "ECPFEmLearnedInfoCol.h"

#include "MVCompositeUInt.h"

namespace EmProto_eHal {

void ECPFEmLearnedInfoCol::CreateBuilder(MVValueConstants::MultiValueFormat format, int length)
{
    m_builder = std::make_unique<MVSequenceBuilder>(format, length, MVSequenceBuilderConsts::kIdModeKeep);
    m_format = format;
    m_length = length;
    m_chunks.clear();
    m_runCount = 0;
    m_values.clear();
    m_recentCount = m_recentNext = 0;
    m_count = 0;
    m_replayed = 0;
}

unsigned long long ECPFEmLearnedInfoCol::Keep(const MVValue& value)
{
    // A storage held in m_values cannot be freed and made again elsewhere:
    // the same address is the same value.
    for (std::size_t i = 0; i < m_recentCount; ++i) {
        if (m_values[m_recent[i]].GetStorage() == value.GetStorage()) return m_recent[i];
    }
    m_values.push_back(value);
    const unsigned long long index = m_values.size() - 1;
    m_recent[m_recentNext] = index;
    m_recentNext = (m_recentNext + 1) % kRecent;
    if (m_recentCount < kRecent) ++m_recentCount;
    return index;
}

void ECPFEmLearnedInfoCol::Append(Kind kind, unsigned long long first, unsigned long long second, MVINDEX count)
{
    m_count += count;
    if (m_runCount > m_replayed) {
        Run& last = m_chunks[(m_runCount - 1) / kChunk][(m_runCount - 1) % kChunk];
        // The builder folds a repeated value into one run as it comes, so
        // the sequence is the same either way.
        if (last.kind == kind && last.first == first && last.second == second) {
            last.count += count;
            return;
        }
    }
    if (m_runCount % kChunk == 0) m_chunks.push_back(std::make_unique_for_overwrite<Run[]>(kChunk));
    m_chunks.back()[m_runCount % kChunk] = {first, second, count, kind};
    ++m_runCount;
}

void ECPFEmLearnedInfoCol::AddValue(const MVValue& value) { AddValue(value, 1); }

void ECPFEmLearnedInfoCol::AddValue(const MVValue& value, MVINDEX count)
{
    if (!m_builder || count == 0) return;
    Append(Kind::kValue, Keep(value), 0, count);
}

void ECPFEmLearnedInfoCol::AddNumber(unsigned long long number, MVINDEX count)
{
    if (!m_builder || count == 0) return;
    Append(Kind::kNumber, number, 0, count);
}

void ECPFEmLearnedInfoCol::AddWideNumber(unsigned long long high, unsigned long long low, MVINDEX count)
{
    if (!m_builder || count == 0) return;
    Append(Kind::kWide, high, low, count);
}

MVValue ECPFEmLearnedInfoCol::ValueOf(const Run& run) const
{
    switch (run.kind) {
    case Kind::kValue: return m_values[run.first];
    case Kind::kWide: return MVValue(MVUtils::CompositeUInt<unsigned long long>(run.first, run.second));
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
    case Kind::kWide:
        builder->AddMultiple(MVValue(MVUtils::CompositeUInt<unsigned long long>(run.first, run.second)),
                             std::string(), run.count);
        return;
    }
}

MVSequenceBuilder* ECPFEmLearnedInfoCol::GetBuilder() const
{
    if (!m_builder) return nullptr;
    for (; m_replayed < m_runCount; ++m_replayed) Replay(*m_builder, RunAt(m_replayed));
    return m_builder.get();
}

}  // namespace EmProto_eHal
