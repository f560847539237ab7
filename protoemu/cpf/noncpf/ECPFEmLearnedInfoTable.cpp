#include "ECPFEmLearnedInfoTable.h"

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

void ECPFEmLearnedInfoTable::AddRow(const ECPFEmLearnedInfoRow& row, size_t parentIndex)
{
    for (const auto& [name, value] : row.GetValues()) {
        const auto column = m_columns.find(name);
        if (column == m_columns.end()) continue;
        column->second->AddValue(value);
        m_flag = false;  // the first status flag tells its receiver no row came yet
        Stored(1);
        if (m_parentRows) {
            m_parentRows->at(parentIndex)->RecordChild(m_name, static_cast<int32_t>(m_stored));
        }
    }
}

void ECPFEmLearnedInfoTable::AddCells(std::span<const ECPFEmLearnedInfoCell> cells, size_t parentIndex)
{
    for (const ECPFEmLearnedInfoCell& cell : cells) {
        if (cell.column == nullptr || cell.count == 0) continue;
        if (cell.value != nullptr) {
            cell.column->AddValue(*cell.value, cell.count);
        } else if (cell.wide) {
            cell.column->AddWideNumber(cell.high, cell.number, cell.count);
        } else {
            cell.column->AddNumber(cell.number, cell.count);
        }
        CountAddedValues(cell.count, parentIndex);
    }
}

void ECPFEmLearnedInfoTable::CountAddedValues(std::size_t values, size_t parentIndex)
{
    if (values == 0) return;
    if (!m_parentRows) {
        Stored(values);
        return;
    }
    for (std::size_t i = 0; i < values; ++i) {
        Stored(1);
        m_parentRows->at(parentIndex)->RecordChild(m_name, static_cast<int32_t>(m_stored));
    }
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
