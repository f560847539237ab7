#include "eEngineEventData.h"

#include <algorithm>

EEventDataCommand::EEventDataCommand(const EEventData* payload) : m_payload(payload ? payload->Clone() : nullptr) {}

EEventDataCommand::EEventDataCommand(const EmProto_EComponentId& target, uint8_t command, const EEventData* payload)
    : m_target(target), m_payload(payload ? payload->Clone() : nullptr), m_command(command)
{
}

EEventDataCommand::EEventDataCommand(const EEventDataCommand& other)
    : EEventData(other),
      m_target(other.m_target),
      m_payload(other.m_payload ? other.m_payload->Clone() : nullptr),
      m_command(other.m_command)
{
}

EEventDataCommand& EEventDataCommand::operator=(const EEventDataCommand& other)
{
    if (this != &other) {
        EEventData* copy = other.m_payload ? other.m_payload->Clone() : nullptr;
        delete m_payload;
        m_payload = copy;
        m_target = other.m_target;
        m_command = other.m_command;
    }
    return *this;
}

EEventDataCommand::~EEventDataCommand()
{
    delete m_payload;
}

void EEventDataCommand::SetPayload(const EEventData* payload)
{
    EEventData* copy = payload ? payload->Clone() : nullptr;
    delete m_payload;
    m_payload = copy;
}

std::string EEventDataCommand::ToString() const
{
    return "Command Data id: " + m_target.ToString() + ", data: " + (m_payload ? m_payload->ToString() : "<none>");
}

bool EEventDataCommand::GetTargetOf(const EEventData* data, EmProto_EComponentId& out)
{
    const auto* command = dynamic_cast<const EEventDataCommand*>(data);
    if (!command) {
        return false;
    }
    out = command->m_target;
    return true;
}

EEventDataBFDLinkDown::EEventDataBFDLinkDown(const EmProto_EIPAddress& peer, int kind)
{
    SetPeerAddress(peer);
    SetKind(kind);
}

EEventDataBFDLinkDown::EEventDataBFDLinkDown(const EEventDataBFDLinkDown& other) : EEventData(other)
{
    SetPeerAddress(other.m_peer);
    SetKind(other.m_kind);
}

EEventDataBFDLinkDown& EEventDataBFDLinkDown::operator=(const EEventDataBFDLinkDown& other)
{
    if (this != &other) {
        SetPeerAddress(other.m_peer);
        SetKind(other.m_kind);
    }
    return *this;
}

void EEventDataBFDLinkDown::SetPeerAddress(const EmProto_EIPAddress& peer)
{
    m_peer.SetFamily(peer.GetFamily());
    m_peer.Set(peer.GetAddressBytes(), 16u, peer.GetFamily());
}

std::string EEventDataBFDLinkDown::ToString() const
{
    return std::string("BFDLinkDown ") + (m_kind == kLinkDownNotifyEvent ? "kLinkDownNotifyEvent, " : "kUnknownEvent, ") +
           "PeerIP: " + m_peer.ToString();
}

EEventDataSendResponseToNSM::EEventDataSendResponseToNSM(const uint8_t& flags, const uint32_t& requestId,
                                                         const std::string& name, const uint16_t& dataLength,
                                                         const unsigned char* const& data,
                                                         const std::list<EmProto_EComponentId>& componentIds)
    : m_flags(flags), m_requestId(requestId), m_name(name), m_componentIds(componentIds)
{
    SetData(dataLength, data);
}

void EEventDataSendResponseToNSM::SetData(uint16_t length, const unsigned char* data)
{
    if (!data || length == 0) {
        m_data.reset();
        return;
    }
    m_data = std::make_shared<const std::vector<unsigned char>>(data, data + length);
}

void EEventDataSendResponseToNSM::SetDataLength(uint16_t length)
{
    std::vector<unsigned char> bytes(length, 0);
    if (m_data) {
        std::copy(m_data->begin(), m_data->begin() + std::min<size_t>(length, m_data->size()), bytes.begin());
    }
    m_data = length ? std::make_shared<const std::vector<unsigned char>>(std::move(bytes)) : nullptr;
}
