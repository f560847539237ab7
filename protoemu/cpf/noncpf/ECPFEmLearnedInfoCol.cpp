#include "ECPFEmLearnedInfoCol.h"

namespace EmProto_eHal {

void ECPFEmLearnedInfoCol::CreateBuilder(MVValueConstants::MultiValueFormat format, int length)
{
    m_builder = std::make_unique<MVSequenceBuilder>(format, length, MVSequenceBuilderConsts::kIdModeKeep);
}

void ECPFEmLearnedInfoCol::AddValue(const MVValue& value)
{
    if (m_builder) (*m_builder)->Add(value, std::string());
}

void ECPFEmLearnedInfoCol::AddValue(const MVValue& value, MVINDEX count)
{
    if (m_builder) (*m_builder)->AddMultiple(value, std::string(), count);
}

void ECPFEmLearnedInfoCol::AddNumber(unsigned long long number, MVINDEX count)
{
    if (m_builder) (*m_builder)->AddNativeMultiple(number, std::string(), count);
}

}  // namespace EmProto_eHal
