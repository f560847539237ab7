// Multivalue column builders of a learned-information table: one sequence
// builder per column, values added column by column, the row count being
// the largest number of values any column holds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "MVSequenceBuilder.h"

struct ELearnedInfoColumnDefinition {
    MVValueConstants::MultiValueFormat format;
    int lengthBits;
};

class ELearnedInfoColumnSet {
public:
    void Init(uint32_t n, int a, int b, const ELearnedInfoColumnDefinition* definitions);
    void Rebuild(uint32_t n, const ELearnedInfoColumnDefinition* definitions);
    void Clear();
    // -1 when the column is not below the column count.
    int Add(uint32_t column, const MVValue& value);
    void AddRow3(uint32_t a, uint32_t b, uint32_t c);

    uint32_t GetColumnCount() const { return m_columnCount; }
    uint32_t GetRowCount() const { return m_rowCount; }
    int GetFirst() const { return m_first; }
    int GetSecond() const { return m_second; }
    MVSequenceBuilder* GetBuilder(uint32_t column)
    {
        return column < m_builders.size() ? m_builders[column].get() : nullptr;
    }

private:
    uint32_t m_columnCount = 0;
    uint32_t m_rowCount = 0;
    std::vector<std::unique_ptr<MVSequenceBuilder>> m_builders;
    int m_first = 0;   // kept for the table's user
    int m_second = 0;
    bool m_flag = false;
};
