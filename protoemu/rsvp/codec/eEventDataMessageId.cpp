#include "eEventDataMessageId.h"

std::string EEventDataMessageId::ToString() const
{
    return "MessageId: " + std::to_string(m_firstWord) + "/" + std::to_string(m_messageId);
}
