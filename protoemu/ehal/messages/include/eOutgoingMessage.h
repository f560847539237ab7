// EmProto_eHal::EmProto_EOutgoingMessage: the envelope of what a port sends
// back to the host (kind 1 a global answer, kind 2 a protocol answer),
// addressed to the client that is to receive it.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eMessageBody.h"
#include "eClientID.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EOutgoingMessage : public EmProto_EMessageBody {
public:
    enum Kind : uint32_t { kGlobal = 1, kProtocol = 2 };

    static constexpr uint32_t kVersion = 2;
    static constexpr uint32_t kVersion1 = 1;
    static constexpr uint32_t kVersionClient = 0x33224456;
    static constexpr uint32_t kVersionKindOnly = 0x33224455;

    EmProto_EOutgoingMessage() = default;
    EmProto_EOutgoingMessage(const EmProto_EOutgoingMessage& other) = default;
    EmProto_EOutgoingMessage& operator=(const EmProto_EOutgoingMessage& other) = default;
    ~EmProto_EOutgoingMessage() = default;
    void Reset() { *this = EmProto_EOutgoingMessage(); }

    EmProto_EClientID& GetClientId() { return m_client; }
    const EmProto_EClientID& GetClientId() const { return m_client; }
    void SetClientId(const EmProto_EClientID& client) { m_client = client; }
    uint32_t GetPort() const { return m_port; }
    void SetPort(uint32_t port) { m_port = port; }
    uint32_t GetCard() const { return m_card; }
    void SetCard(uint32_t card) { m_card = card; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EmProto_EClientID m_client;  // who receives the answer
    uint32_t m_port = 0;
    uint32_t m_card = 0;
};

}  // namespace EmProto_eHal
