// A named learned-information table: columns by name (each collecting its
// values in a sequence builder) and, when the table is the child of another,
// the parent's row list on which it records its rows.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "ECPFEmLearnedInfoCol.h"
#include "ECPFEmLearnedInfoRow.h"
#include "ECPFEmLearnedInfoTableMetadata.h"

namespace EmProto_eHal {

using ECPFEmLearnedInfoRowList = std::vector<std::shared_ptr<ECPFEmLearnedInfoRow>>;

// One cell of a row given column by column (ECPFEmLearnedInfoTable::
// AddCells): its column (null: dropped) and its value, or without one a
// number (ECPFEmLearnedInfoCol::AddNumber), or with `wide` set the 128-bit
// number of `high` and `number` (ECPFEmLearnedInfoCol::AddWideNumber);
// with a count above 1 it stands for the cells of that many rows in a row,
// all alike.
struct ECPFEmLearnedInfoCell {
    ECPFEmLearnedInfoCol* column = nullptr;
    const MVValue* value = nullptr;
    unsigned long long number = 0;
    MVINDEX count = 1;
    bool wide = false;
    unsigned long long high = 0;
};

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
    // values of columns the table does not have are dropped. A row that
    // stored a value is one row of the table; with a parent row list it is
    // recorded on the parent row at parentIndex (std::out_of_range when
    // there is none).
    void AddRow(const ECPFEmLearnedInfoRow& row, size_t parentIndex);
    // The same for a row given as its cells, each column at most once, in
    // any order (each column keeps its own sequence): what a handler that
    // fills many rows of fixed columns uses instead of a row of names. A
    // handler may also hand over a column's cells of several rows at once
    // (ECPFEmLearnedInfoCell::count), each column's in its rows' order.
    void AddCells(std::span<const ECPFEmLearnedInfoCell> cells, size_t parentIndex = 0);
    // A handler that fills many rows may give the columns (GetColumn) their
    // values itself, each column's in its rows' order, and then have the
    // rows counted here: together the same as AddCells of those values.
    // The table holds as many rows as its longest column has values.
    void CountStoredRows(size_t parentIndex = 0);

    bool HasColumn(const std::string& name) const { return m_columns.count(name) != 0; }
    std::shared_ptr<ECPFEmLearnedInfoCol> GetColumn(const std::string& name) const;
    size_t GetColumnCount() const { return m_columns.size(); }
    // The i-th column in name order; null past the end.
    std::shared_ptr<ECPFEmLearnedInfoCol> GetColumnAt(size_t index) const;
    std::string GetName() const { return m_name; }
    const std::shared_ptr<ECPFEmLearnedInfoRowList>& GetParentRows() const { return m_parentRows; }
    bool IsEmpty() const { return m_empty; }
    // Not to be called while another thread adds or reads rows: the
    // bookkeeping rows are made when first asked for.
    const ECPFEmLearnedInfoRowList& GetRows() const;
    // Status kept with the table for its receiver; nothing here reads them.
    // Two flags, both set when the table is made: the first (GetStatusFlag),
    // which AddRow clears when it stores a value, and the second, which a
    // decoder clears for a table its answer gave no rows.
    bool GetStatusFlag() const { return m_flag; }
    void SetStatusFlag(bool flag) { m_flag = flag; }
    bool GetSecondStatusFlag() const { return m_secondFlag; }
    void SetSecondStatusFlag(bool flag) { m_secondFlag = flag; }
    int32_t GetStatusCounter() const { return m_counter; }
    void SetStatusCounter(int32_t counter) { m_counter = counter; }

private:
    std::string m_name;
    bool m_empty = true;  // until a value is stored
    std::shared_ptr<ECPFEmLearnedInfoRowList> m_parentRows;               // null for a top-level table
    std::map<std::string, std::shared_ptr<ECPFEmLearnedInfoCol>> m_columns;  // byte-wise name order
    // std::out_of_range when the table has a parent row list without an
    // entry at parentIndex.
    void CheckParentIndex(size_t parentIndex) const;
    // One more row: counted, and recorded on the parent row.
    void RecordRow(size_t parentIndex);

    // One bookkeeping row per row: counted as values are stored, made (all
    // alike, empty) when GetRows asks.
    std::size_t m_stored = 0;
    mutable ECPFEmLearnedInfoRowList m_rows;
    bool m_flag = true;
    bool m_secondFlag = true;
    int32_t m_counter = 0;
};

}  // namespace EmProto_eHal
