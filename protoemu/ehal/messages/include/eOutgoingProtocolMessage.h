// EmProto_eHal::EmProto_EOutgoingProtocolMessage: an answer of one protocol
// to the host. Type 28 with subtype 8 carries an event-scheduler reply.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eMessageBody.h"
#include "eProtocolName.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EOutgoingProtocolMessage : public EmProto_EMessageBody {
public:
    static constexpr uint32_t kVersion = 0x11122003;
    static constexpr uint32_t kVersionNoSubType = 0x11122002;
    static constexpr uint32_t kTypeESReply = 28;
    static constexpr uint32_t kSubTypeESReply = 8;

    EmProto_EOutgoingProtocolMessage() = default;
    EmProto_EOutgoingProtocolMessage(const EmProto_EOutgoingProtocolMessage& other) = default;
    EmProto_EOutgoingProtocolMessage& operator=(const EmProto_EOutgoingProtocolMessage& other) = default;
    ~EmProto_EOutgoingProtocolMessage() = default;
    void Reset() { *this = EmProto_EOutgoingProtocolMessage(); }

    uint32_t GetSubType() const { return m_subType; }
    void SetSubType(uint32_t subType) { m_subType = subType; }
    std::string GetProtocolName() const { return m_protocol.GetName(); }
    void SetProtocolName(const EProtocolName& protocol) { m_protocol = protocol; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_subType = 2;
    EProtocolName m_protocol;
};

}  // namespace EmProto_eHal
