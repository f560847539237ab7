// EEventDataMessageId: a received MESSAGE_ID whose ACK_Desired flag asks
// for an acknowledgement (RFC 2961, 4.2): its flags-and-epoch word and its
// message identifier, for the state machine that acknowledges it.
#pragma once

#include <cstdint>
#include <string>

#include "eEventData.h"

class EEventDataMessageId : public EEventData {
public:
    EEventDataMessageId() = default;
    EEventDataMessageId(uint32_t firstWord, uint32_t messageId) : m_firstWord(firstWord), m_messageId(messageId) {}
    EEventDataMessageId(const EEventDataMessageId& other) = default;
    EEventDataMessageId& operator=(const EEventDataMessageId& other) = default;
    ~EEventDataMessageId() override = default;

    EEventData* Clone() const override { return new EEventDataMessageId(*this); }
    std::string ToString() const override;

    // Flags in the high byte, the epoch in the low 24 bits.
    uint32_t GetFirstWord() const { return m_firstWord; }
    void SetFirstWord(uint32_t word) { m_firstWord = word; }
    uint32_t GetMessageId() const { return m_messageId; }
    void SetMessageId(uint32_t id) { m_messageId = id; }

private:
    uint32_t m_firstWord = 0;
    uint32_t m_messageId = 0;
};
