#include "eRSVPProtocolHandler.h"

#include "ePort.h"
#include "eRSVPProtocol.h"
#include "eTrace.h"

namespace ERSVP {

bool ProtocolHandler::Layer2Link::SendFrame(const EmProto_EBlob& frame)
{
    return port != nullptr && port->SendPacketToStack(frame);
}

ProtocolHandler::ProtocolHandler(EPort* port, EmProto_EStatList* statistics) : m_nsmHandler(nullptr, this)
{
    // Bound here rather than by the base: the trace channel is named after
    // GetProtocolName, which only this class answers.
    SetPort(port);
    m_layer2.port = port;
    m_statList = statistics;
}

ProtocolHandler::~ProtocolHandler()
{
    StopNSMClient();
}

bool ProtocolHandler::AcceptsPacket(const EmProto_EPacket&)
{
    return false;
}

void ProtocolHandler::Dispatch(const EmProto_EPacket&) {}

bool ProtocolHandler::ProcessClientMessage(const EmProto_eHal::EmProto_EProtocolMessage&,
                                           const EmProto_eHal::EmProto_EClientID&)
{
    return false;
}

EProtocolHandler* ProtocolHandler::Clone() const
{
    auto* copy = new ProtocolHandler(GetPort(), m_statList);
    copy->CopyFrom(*this);
    copy->m_optionB = m_optionB;
    copy->m_optionD = m_optionD;
    copy->m_rateControl = m_rateControl;
    copy->m_clientInstalledCount = m_clientInstalledCount;
    return copy;
}

ERSVPServer* ProtocolHandler::GetRSVPServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? ::GetRSVPServer(port->GetProtocolServer()) : nullptr;
}

int ProtocolHandler::GetNsmPortNumber() const
{
    EPort* port = GetPort();
    return port != nullptr ? static_cast<int>(port->GetPortNumber()) : 0;
}

void ProtocolHandler::TraceText(int level, const std::string& text)
{
    Trace(level, text.c_str());
}

}  // namespace ERSVP
