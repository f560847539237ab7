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

}  // namespace EmProto_eHal
