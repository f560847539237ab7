// A row of a learned-information table as a handler fills it (one value per
// column name), and the bookkeeping row a table keeps per stored value, which
// counts the rows of child tables for a parent row.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "MVValue.h"

namespace EmProto_eHal {

class ECPFEmLearnedInfoRow {
public:
    // Inserts or replaces the value of the column.
    void SetValue(const std::string& column, const MVValue& value) { m_values[column] = value; }
    const std::map<std::string, MVValue>& GetValues() const { return m_values; }

    // Notes one more row of a child table: the first call for a table
    // remembers where its rows start (rowCount - 1), every call counts one.
    void RecordChild(const std::string& childTable, int32_t rowCount);
    const std::map<std::string, int32_t>& GetFirstChildIndexes() const { return m_firstChildIndex; }
    const std::map<std::string, int32_t>& GetChildCounts() const { return m_childCount; }

private:
    std::map<std::string, int32_t> m_firstChildIndex;  // child table -> index of its first row
    std::map<std::string, int32_t> m_childCount;       // child table -> rows recorded
    std::map<std::string, MVValue> m_values;           // column name -> value
};

}  // namespace EmProto_eHal
