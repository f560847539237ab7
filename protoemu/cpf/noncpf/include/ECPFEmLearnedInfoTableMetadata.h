// The description of a learned-information table that a protocol handler
// fills before it creates the table: the table's name and its columns in the
// order the handler adds them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "MVValue.h"

namespace EmProto_eHal {

struct ECPFEmLearnedInfoColumnDefinition {
    std::string name;
    MVValueConstants::MultiValueFormat format = MVValueConstants::kDecimal;
    int32_t length = 32;    // value width handed to the column's sequence builder, in bits
    bool excluded = false;  // an excluded column is not created
};

class ECPFEmLearnedInfoTableMetadata {
public:
    ECPFEmLearnedInfoTableMetadata() = default;
    // The metadata of the named table, without columns yet.
    explicit ECPFEmLearnedInfoTableMetadata(const std::string& tableName) : m_tableName(tableName) {}

    void AddColumn(const ECPFEmLearnedInfoColumnDefinition& column) { m_columns.push_back(column); }
    // std::out_of_range for an index past the end.
    void SetColumnExcluded(size_t index, bool excluded) { m_columns.at(index).excluded = excluded; }
    void Clear()
    {
        m_tableName.clear();
        m_columns.clear();
    }

    const std::string& GetTableName() const { return m_tableName; }
    void SetTableName(const std::string& name) { m_tableName = name; }
    const std::vector<ECPFEmLearnedInfoColumnDefinition>& GetColumns() const { return m_columns; }

private:
    std::string m_tableName;
    std::vector<ECPFEmLearnedInfoColumnDefinition> m_columns;  // in the order added
};

}  // namespace EmProto_eHal
