#include "ECPFEmLearnedInfoTable.h"

#include <algorithm>
#include <iterator>

namespace EmProto_eHal {

void ECPFEmLearnedInfoTable::CreateColumns(const ECPFEmLearnedInfoTableMetadata& metadata)
{
    for (const ECPFEmLearnedInfoColumnDefinition& definition : metadata.GetColumns()) {
        if (definition.excluded) continue;
        auto column = std::make_shared<ECPFEmLearnedInfoCol>(definition.name);
        column->CreateBuilder(definition.format, definition.length);
        m_columns[definition.name] = column;
    }
}

void ECPFEmLearnedInfoTable::CheckParentIndex(size_t parentIndex) const
{
    // Before anything is stored: a row that cannot be recorded is not added.
    if (m_parentRows) static_cast<void>(m_parentRows->at(parentIndex));
}

void ECPFEmLearnedInfoTable::AddRow(const ECPFEmLearnedInfoRow& row, size_t parentIndex)
{
    CheckParentIndex(parentIndex);
    bool stored = false;
    for (const auto& [name, value] : row.GetValues()) {
        const auto column = m_columns.find(name);
        if (column == m_columns.end()) continue;
        column->second->AddValue(value);
        stored = true;
    }
    if (!stored) return;
    m_flag = false;  // the first status flag tells its receiver no row came yet
    RecordRow(parentIndex);
}

void ECPFEmLearnedInfoTable::RecordRow(size_t parentIndex)
{
    m_empty = false;
    ++m_stored;
    if (m_parentRows) m_parentRows->at(parentIndex)->RecordChild(m_name, static_cast<int32_t>(m_stored));
}

void ECPFEmLearnedInfoTable::AddCells(std::span<const ECPFEmLearnedInfoCell> cells, size_t parentIndex)
{
    CheckParentIndex(parentIndex);
    for (const ECPFEmLearnedInfoCell& cell : cells) {
        if (cell.column == nullptr || cell.count == 0) continue;
        if (cell.value != nullptr) {
            cell.column->AddValue(*cell.value, cell.count);
        } else if (cell.wide) {
            cell.column->AddWideNumber(cell.high, cell.number, cell.count);
        } else {
            cell.column->AddNumber(cell.number, cell.count);
        }
    }
    CountStoredRows(parentIndex);
}

void ECPFEmLearnedInfoTable::CountStoredRows(size_t parentIndex)
{
    // A row is one value in each column, so values given cell by cell or
    // column by column make as many rows as the longest column has values.
    CheckParentIndex(parentIndex);
    std::size_t rows = 0;
    for (const auto& [name, column] : m_columns) rows = std::max<std::size_t>(rows, column->GetCount());
    if (m_stored >= rows) return;
    if (!m_parentRows) {
        // Nothing to record the rows on: the many rows of a handler that
        // fills its columns itself are counted at once.
        m_empty = false;
        m_stored = rows;
        return;
    }
    while (m_stored < rows) RecordRow(parentIndex);
}

const ECPFEmLearnedInfoRowList& ECPFEmLearnedInfoTable::GetRows() const
{
    m_rows.reserve(m_stored);
    while (m_rows.size() < m_stored) m_rows.push_back(std::make_shared<ECPFEmLearnedInfoRow>());
    return m_rows;
}

std::shared_ptr<ECPFEmLearnedInfoCol> ECPFEmLearnedInfoTable::GetColumn(const std::string& name) const
{
    const auto it = m_columns.find(name);
    return it != m_columns.end() ? it->second : nullptr;
}

std::shared_ptr<ECPFEmLearnedInfoCol> ECPFEmLearnedInfoTable::GetColumnAt(size_t index) const
{
    if (index >= m_columns.size()) return nullptr;
    return std::next(m_columns.begin(), static_cast<std::ptrdiff_t>(index))->second;
}

}  // namespace EmProto_eHal
