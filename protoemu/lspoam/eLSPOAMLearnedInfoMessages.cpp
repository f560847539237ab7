#include "eLSPOAMLearnedInfoMessages.h"

#include "eArchive.h"
#include "eClientID.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolName.h"
#include "eWireBytes.h"

namespace LSPOAM {

void LSPOAMLearnedInfoMessageBase::Clear()
{
    m_lastFragment = false;
    m_interfaceId = 0;
    m_routerId = 0;
    DeleteRecords();
}

LSPOAMLearnedInfoMessageBase& LSPOAMLearnedInfoMessageBase::operator=(const LSPOAMLearnedInfoMessageBase& other)
{
    if (this != &other) {
        m_lastFragment = other.m_lastFragment;
        m_interfaceId = other.m_interfaceId;
        m_routerId = other.m_routerId;
    }
    return *this;
}

int LSPOAMLearnedInfoMessageBase::DecodeHeader(const uint8_t* bytes, std::size_t length)
{
    EmProto_Wire::EWireReader in(bytes, length);
    LSPOAMLearnedInfoMessageHeader header;
    if (!in.U32(header.routerId) || !in.U32(header.interfaceId) || !in.U16(header.recordCount) ||
        !in.U16(header.lastFlag)) {
        return -1;
    }
    m_header = header;
    return static_cast<int>(LSPOAMLearnedInfoMessageHeader::kWireSize);
}

namespace {

void Build(EmProto_eHal::EmProto_EOutgoingMessage& message, const std::string& protocolName,
           const EmProto_eHal::EmProto_EClientID& client, const EmProto_EBlob& payload, uint32_t subType)
{
    EmProto_eHal::EmProto_EOutgoingProtocolMessage protocolMessage;
    protocolMessage.Set(kLearnedInfoType, payload);
    protocolMessage.SetSubType(subType);
    protocolMessage.SetProtocolName(EmProto_eHal::EProtocolName(protocolName));
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << protocolMessage;
    EmProto_EBlob body;
    ar.GetBlob(body);
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    message.SetClientId(client);
}

}  // namespace

void BuildGeneralLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                            const std::string& protocolName,
                                            const EmProto_eHal::EmProto_EClientID& client,
                                            const EmProto_EBlob& payload)
{
    Build(message, protocolName, client, payload, kSubTypeGeneral);
}

void BuildTriggeredPingLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                                  const std::string& protocolName,
                                                  const EmProto_eHal::EmProto_EClientID& client,
                                                  const EmProto_EBlob& payload)
{
    Build(message, protocolName, client, payload, kSubTypeTriggeredPing);
}

void BuildTraceRouteLearnedInfoOutgoingMessage(EmProto_eHal::EmProto_EOutgoingMessage& message,
                                               const std::string& protocolName,
                                               const EmProto_eHal::EmProto_EClientID& client,
                                               const EmProto_EBlob& payload)
{
    Build(message, protocolName, client, payload, kSubTypeTraceRoute);
}

}  // namespace LSPOAM
