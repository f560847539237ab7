#include "ePIMSMDaemonCodec.h"

#include <algorithm>

#include "eArchive.h"
#include "ePIMSMBitMatrix.h"

namespace ePIMSM {

uint32_t EPIMSMLearnedSGJoinState::SetPage(uint64_t start, uint32_t count, const EPIMSMBitMatrix* matrix)
{
    if (matrix != nullptr) {
        m_source = matrix;
        m_total = matrix->GetWordCount();
    }
    if (m_total == 0) {
        m_start = 0;
        m_count = 0;
        return 0;
    }
    if (start >= m_total) {
        m_start = m_total;
        m_count = 0;
        return 0;
    }
    m_start = start;
    m_count = static_cast<uint32_t>(std::min<uint64_t>(count, m_total - start));
    return m_count;
}

int EPIMSMLearnedSGJoinState::GetPageStatus() const
{
    if (m_total == 0) return kStatusEmpty;
    if (m_source == nullptr) return kStatusNoMatrix;
    if (m_start + m_count == m_total) return kStatusLast;
    if (m_start + m_count < m_total) return kStatusMore;
    return kStatusMiddle;
}

void EPIMSMLearnedSGJoinState::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    if (m_source == nullptr) {
        for (int i = 0; i < 5; ++i) ar << 0u;
        return;
    }
    ar << static_cast<unsigned long long>(m_total) << static_cast<unsigned long long>(m_start) << m_count;
    ar << (m_total != 0 ? m_source->GetRows() : 0u) << (m_total != 0 ? m_source->GetColumns() : 0u);
    for (uint64_t k = m_start; k < m_start + m_count; ++k) ar << m_source->GetWord(k);
}

void EPIMSMLearnedSGJoinState::SerializeIn(EmProto_EArchive& ar)
{
    m_start = 0;
    m_count = 0;
    m_total = 0;
    if (m_target == nullptr) return;
    if (ar.GetUnsigned() != kVersion) EMPROTO_SERIALIZE_ERROR("EPIMSMLearnedSGJoinState::SerializeIn");
    m_total = ar.GetUnsigned64();
    m_start = ar.GetUnsigned64();
    m_count = ar.GetUnsigned();
    const uint32_t rows = ar.GetUnsigned();
    const uint32_t columns = ar.GetUnsigned();
    if (m_start == 0) {
        // The first page sizes the matrix; one that does not hold the
        // words it claims, or more than a matrix holds, is not ours.
        if (uint64_t{rows} * ((uint64_t{columns} + 31) / 32) != m_total || m_total > EPIMSMBitMatrix::kMaxWords) {
            EMPROTO_SERIALIZE_ERROR("EPIMSMLearnedSGJoinState::SerializeIn");
        }
        m_target->SetSize(rows, columns);
    }
    if (m_total == 0 || m_start >= m_total) return;
    const uint64_t end = std::min<uint64_t>(m_start + m_count, m_total);
    for (uint64_t k = m_start; k < end; ++k) {
        // Every word takes at least a byte of the archive.
        if (ar.AtEnd()) EMPROTO_SERIALIZE_ERROR("EPIMSMLearnedSGJoinState::SerializeIn");
        m_target->SetWord(k, ar.GetUnsigned());
    }
}

}  // namespace ePIMSM
