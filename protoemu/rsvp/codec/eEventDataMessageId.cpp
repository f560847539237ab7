#include "eEventDataMessageId.h"

// Traces of the acknowledging state machine name the words themselves.
std::string EEventDataMessageId::ToString() const
{
    return std::string();
}
