/*
 * Notes child rows per table: the first one's zero-based index is kept, the count grows.
 */
#include "ECPFEmLearnedInfoRow.h"

namespace EmProto_eHal {

void ECPFEmLearnedInfoRow::RecordChild(const std::string& childTable, int32_t rowCount)
{
    m_firstChildIndex.try_emplace(childTable, rowCount - 1);
    auto [it, inserted] = m_childCount.try_emplace(childTable, 1);
    if (!inserted) ++it->second;
}

}  // namespace EmProto_eHal
