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
        m_empty = false;
        m_rows.push_back(std::make_shared<ECPFEmLearnedInfoRow>());
        if (m_parentRows) {
            m_parentRows->at(parentIndex)->RecordChild(m_name, static_cast<int32_t>(m_rows.size()));
        }
    }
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
