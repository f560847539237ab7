// A named learned-information table: columns by name (each collecting its
// values in a sequence builder) and, when the table is the child of another,
// the parent's row list on which it records its rows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoCol.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTableMetadata.h"

namespace EmProto_eHal {

using ECPFEmLearnedInfoRowList = std::vector<std::shared_ptr<ECPFEmLearnedInfoRow>>;

class ECPFEmLearnedInfoTable {
public:
    ECPFEmLearnedInfoTable(const std::string& name, const std::shared_ptr<ECPFEmLearnedInfoRowList>& parentRows)
        : m_name(name), m_parentRows(parentRows)
    {
    }
    ECPFEmLearnedInfoTable(const ECPFEmLearnedInfoTable&) = delete;
    ECPFEmLearnedInfoTable& operator=(const ECPFEmLearnedInfoTable&) = delete;

    // One column per definition that is not excluded, a later definition of
    // the same name replacing an earlier one.
    void CreateColumns(const ECPFEmLearnedInfoTableMetadata& metadata);
    // Stores each value of the row in its column, in column-name order;
    // values of columns the table does not have are dropped. With a parent
    // row list, each stored value is recorded on the parent row at
    // parentIndex (std::out_of_range when there is none).
    void AddRow(const ECPFEmLearnedInfoRow& row, size_t parentIndex);

    bool HasColumn(const std::string& name) const { return m_columns.count(name) != 0; }
    std::shared_ptr<ECPFEmLearnedInfoCol> GetColumn(const std::string& name) const;
    size_t GetColumnCount() const { return m_columns.size(); }
    // The i-th column in name order; null past the end.
    std::shared_ptr<ECPFEmLearnedInfoCol> GetColumnAt(size_t index) const;
    std::string GetName() const { return m_name; }
    const std::shared_ptr<ECPFEmLearnedInfoRowList>& GetParentRows() const { return m_parentRows; }
    bool IsEmpty() const { return m_empty; }
    const ECPFEmLearnedInfoRowList& GetRows() const { return m_rows; }
    // Status kept with the table for its receiver; nothing here reads them.
    bool GetStatusFlag() const { return m_flag; }
    void SetStatusFlag(bool flag) { m_flag = flag; }
    int32_t GetStatusCounter() const { return m_counter; }
    void SetStatusCounter(int32_t counter) { m_counter = counter; }

private:
    std::string m_name;
    bool m_empty = true;  // until a value is stored
    std::shared_ptr<ECPFEmLearnedInfoRowList> m_parentRows;               // null for a top-level table
    std::map<std::string, std::shared_ptr<ECPFEmLearnedInfoCol>> m_columns;  // byte-wise name order
    ECPFEmLearnedInfoRowList m_rows;  // one bookkeeping row per stored value
    bool m_flag = true;
    int32_t m_counter = 0;
};

}  // namespace EmProto_eHal
