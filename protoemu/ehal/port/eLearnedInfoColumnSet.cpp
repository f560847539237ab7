#include "eLearnedInfoColumnSet.h"

void ELearnedInfoColumnSet::Init(uint32_t n, int a, int b, const ELearnedInfoColumnDefinition* definitions)
{
    m_rowCount = 0;
    if (n > 0 && definitions != nullptr) {
        Rebuild(n, definitions);
    } else {
        m_builders.clear();
        m_columnCount = 0;
    }
    m_first = a;
    m_second = b;
    m_flag = false;
}

void ELearnedInfoColumnSet::Rebuild(uint32_t n, const ELearnedInfoColumnDefinition* definitions)
{
    m_builders.clear();
    m_builders.resize(n);
    m_columnCount = n;
    for (uint32_t i = 0; i < n; ++i) {
        m_builders[i] = std::make_unique<MVSequenceBuilder>(definitions[i].format, definitions[i].lengthBits,
                                                            MVSequenceBuilderConsts::kIdModeKeep);
    }
}

void ELearnedInfoColumnSet::Clear()
{
    m_builders.clear();
    m_builders.shrink_to_fit();
    m_columnCount = 0;
}

int ELearnedInfoColumnSet::Add(uint32_t column, const MVValue& value)
{
    if (column >= m_columnCount) {
        return -1;
    }
    MVSequenceBuilder& builder = *m_builders[column];
    builder->Add(value, std::string());
    const MVINDEX added = builder.GetAddedCount();
    if (added > m_rowCount) {
        m_rowCount = static_cast<uint32_t>(added);
    }
    return 0;
}

void ELearnedInfoColumnSet::AddRow3(uint32_t a, uint32_t b, uint32_t c)
{
    Add(0, MVValue(a));
    Add(1, MVValue(b));
    Add(2, MVValue(c));
}
