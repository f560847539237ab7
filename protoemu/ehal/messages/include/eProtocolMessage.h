// EmProto_eHal::EmProto_EProtocolMessage: a host message for one protocol of
// the port, addressed by protocol name. Type 56 carries an archived
// event-scheduler record in its data.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eMessageBody.h"
#include "eProtocolName.h"

class EmProto_EArchive;

namespace EmProto_eHal {

class EmProto_EProtocolMessage : public EmProto_EMessageBody {
public:
    static constexpr uint32_t kVersion = 1;
    static constexpr uint32_t kVersionSubType = 0x11122003;
    static constexpr uint32_t kVersionNoSubType = 0x11122002;
    static constexpr uint32_t kTypeESData = 56;

    EmProto_EProtocolMessage() = default;
    EmProto_EProtocolMessage(const EmProto_EProtocolMessage& other) = default;
    EmProto_EProtocolMessage& operator=(const EmProto_EProtocolMessage& other) = default;
    ~EmProto_EProtocolMessage() = default;
    void Reset() { *this = EmProto_EProtocolMessage(); }

    uint32_t GetSubType() const { return m_subType; }
    void SetSubType(uint32_t subType) { m_subType = subType; }
    EProtocolName& GetProtocolName() { return m_protocol; }
    const EProtocolName& GetProtocolName() const { return m_protocol; }
    void SetProtocolName(const EProtocolName& protocol) { m_protocol = protocol; }

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    uint32_t m_subType = 2;
    EProtocolName m_protocol;
};

}  // namespace EmProto_eHal
