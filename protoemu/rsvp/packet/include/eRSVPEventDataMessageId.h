// EEventDataMessageId: a received MESSAGE_ID whose ACK_Desired flag asks
// for an acknowledgement (RFC 2961 section 4.2): its flags-and-epoch word
// and its message identifier, for the state machine that acknowledges it.
#pragma once

#include <cstdint>
#include <string>

#include "eEventData.h"

class EEventDataMessageId : public EEventData {
public:
    EEventDataMessageId(uint32_t firstWord, uint32_t messageId) : m_firstWord(firstWord), m_messageId(messageId) {}
    EEventData* Clone() const override { return new EEventDataMessageId(*this); }
    std::string ToString() const override
    {
        return "MessageId: " + std::to_string(m_firstWord) + "/" + std::to_string(m_messageId);
    }

    uint32_t GetFirstWord() const { return m_firstWord; }
    uint32_t GetMessageId() const { return m_messageId; }

private:
    uint32_t m_firstWord;  // flags (high byte) and epoch
    uint32_t m_messageId;
};
