#include "ePort.h"

#include <unistd.h>

#include "eArchive.h"
#include "eESData.h"
#include "eMessage.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePacket.h"
#include "eProtocolDescriptor.h"
#include "eProtocolMessage.h"
#include "eProtocolServer.h"
#include "eStatDefinitions.h"
#include "eTableMessage.h"

namespace {

int32_t OnlineProcessors()
{
    const long n = sysconf(_SC_NPROCESSORS_ONLN);
    return n > 0 ? static_cast<int32_t>(n) : 1;
}

}  // namespace

EPort::EPort()
    : m_protocolServer(std::make_unique<EProtocolServer>()),
      m_statsSnapshot(std::make_unique<EmProto_EStatList>()),
      m_coreCount(OnlineProcessors())
{
    Reset();
    m_protocolServer->SetPort(this);
    CreateGlobalStats();
    CreateServerStats();
    StartReporter(kDefaultReportPeriodMs, false);
}

EPort::~EPort()
{
    ShutdownProtocolServer();
    for (EngineStatNode& node : m_engineStatNodes) {
        node.registration.Unregister();
    }
    StopReporter();
    // The server's handlers and roots may still reach the port while they go.
    m_protocolServer.reset();
    m_stackFilter.Clear();
    m_trace = nullptr;
}

void EPort::Reset()
{
    m_protocolServer->Reset();
    m_portType = kPortTypeNone;
    {
        EmProto_EAutoLock guard(m_callbackLock);
        m_callbacks.Clear();
    }
    m_serverStarted = false;
    m_trace = CreateTrace(EmProto_FrameworkNames::kTraceChannel, &m_tracer);
    m_trace->SetOwningPort(this);
    m_portNumber = 0;
    m_cardNumber = 0;
}

void EPort::Trace(int level, const std::string& text) const
{
    if (m_trace != nullptr) {
        m_trace->TraceString(level, text);
    }
}

void EPort::EnableEngineStatNodes()
{
    const uint32_t port = GetPortNumber();
    const std::string prefix = port != 0 ? "Port" + std::to_string(port) + "/" : std::string();
    // The nodes of the in-process engines, each at its descriptor's place.
    for (const EProtocolDescriptor* d : EProtocolRegistry::InOrder(&EProtocolDescriptor::engineStatNode)) {
        if (d->engineStatNode > kEngineStatNodeCount) continue;
        EngineStatNode& node = m_engineStatNodes[d->engineStatNode - 1];
        node.enabled = true;
        node.registration.Register(prefix + "OvRouter/ProtocolServer/" + d->name);
    }
}

void EPort::SetPortNumber(uint32_t port)
{
    m_portNumber.store(port, std::memory_order_relaxed);
    m_filterManager.SetPortNumber(static_cast<int>(port));
    m_secondFilterManager.SetPortNumber(static_cast<int>(port));
}

// --- host-facing operations --------------------------------------------------

int EPort::SetCallbackTable(const EPortCallbacks& callbacks)
{
    m_callbackLock.Lock();
    m_callbacks = callbacks;
    m_callbackLock.Unlock();
    m_tracer.SetCallbacks(callbacks);
    return 1;
}

EPortCallbacks EPort::GetCallbackTable()
{
    EmProto_EAutoLock guard(m_callbackLock);
    return m_callbacks;
}

bool EPort::PostEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    message.SetPort(GetPortNumber());
    message.SetCard(m_cardNumber);
    const EPortCallbacks cb = GetCallbackTable();
    return cb.sendEvent != nullptr && cb.sendEvent(message, cb.userData, cb.portHandle);
}

bool EPort::SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message)
{
    if (IsCPFMode()) {
        return true;
    }
    return PostEventToHost(message);
}

bool EPort::SendPacketToStack(const EmProto_EBlob& packet)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.sendPacket != nullptr && cb.sendPacket(packet, cb.userData, cb.portHandle);
}

bool EPort::SendDataToHost(const EmProto_EBlob& data)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.hostData != nullptr && cb.hostData(data, cb.userData, cb.portHandle);
}

bool EPort::SendPdu(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.sendPdu != nullptr && cb.sendPdu(a, b, c, d, e, f, g, h);
}

bool EPort::SendPduFlagged(void* a, void* b, void* c, void* d, void* e, void* f, void* g, void* h,
                           unsigned char flag)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.sendPduFlagged != nullptr && cb.sendPduFlagged(a, b, c, d, e, f, g, h, flag);
}

bool EPort::SendLayer2Frame(int32_t socket, int32_t hardwareType, int32_t interfaceIndex, int32_t mtu,
                            const EmProto_EBlob& frame, const EmProto_EMACAddress& destination, void* routerContext,
                            void* interfaceContext)
{
    return SendPduFlagged(&socket, &hardwareType, &interfaceIndex, &mtu, const_cast<EmProto_EBlob*>(&frame),
                          const_cast<EmProto_EMACAddress*>(&destination), routerContext, interfaceContext, 0);
}

bool EPort::SendIsisFrame(int32_t socket, int32_t hardwareType, int32_t interfaceIndex, int32_t mtu,
                          const EmProto_EBlob& frame, const EmProto_EMACAddress& destination, void* auxiliary,
                          void* handler)
{
    return SendPdu(&socket, &hardwareType, &interfaceIndex, &mtu, const_cast<EmProto_EBlob*>(&frame),
                   const_cast<EmProto_EMACAddress*>(&destination), auxiliary, handler);
}

bool EPort::RegisterPacketListener(void* listener, EPortCallbacks::PacketReceiveFn receive, int32_t kind,
                                   const std::string& name, int32_t interfaceIndex, int32_t mtu, int32_t hardwareType,
                                   int32_t* socket, void* handler)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.registerListener != nullptr &&
           cb.registerListener(listener, &receive, &kind, const_cast<std::string*>(&name), &interfaceIndex, &mtu,
                               &hardwareType, socket, handler);
}

bool EPort::UnregisterPacketListener(int32_t interfaceIndex, void* listener, int32_t kind)
{
    const EPortCallbacks cb = GetCallbackTable();
    return cb.unregisterListener != nullptr && cb.unregisterListener(&interfaceIndex, listener, &kind);
}

int EPort::SendESReply(const EmProto_eHal::EmProto_EClientID& client, uint32_t instance, int result,
                       const std::string& text)
{
    if (IsCPFMode()) {
        GetCPFMessaging()->ESReply(instance, result == -1, text);
        return 1;
    }
    EmProto_EESReply reply(result, instance, result == -1 ? text : std::string());
    EmProto_EBlob replyBlob;
    reply.ToBlob(replyBlob);
    EmProto_eHal::EmProto_EOutgoingProtocolMessage protocolMessage;
    protocolMessage.Set(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kTypeESReply, replyBlob);
    protocolMessage.SetSubType(EmProto_eHal::EmProto_EOutgoingProtocolMessage::kSubTypeESReply);
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << protocolMessage;
    EmProto_eHal::EmProto_EOutgoingMessage message;
    EmProto_EBlob body;
    ar.GetBlob(body);
    message.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    message.SetClientId(client);
    SendEventToHost(message);
    Trace(kTraceLowDebug, " PH Sent Blocking Event Reply\n");
    return 1;
}

// --- messages and packets ----------------------------------------------------

void EPort::ProcessMessage(const EmProto_eHal::EmProto_EMessage& message)
{
    if (IsCPFMode()) {
        return;
    }
    ProcessIncoming(message);
}

void EPort::ProcessCPFMessage(const EmProto_eHal::EmProto_EMessage& message)
{
    if (!IsCPFMode()) {
        return;
    }
    ProcessIncoming(message);
}

void EPort::ProcessIncoming(const EmProto_eHal::EmProto_EMessage& message)
{
    using EmProto_eHal::EmProto_EMessage;
    Trace(kTraceDebug, "Processing Incoming Message\n");
    if (m_serverShutDown.load()) {
        return;
    }
    const uint32_t kind = message.GetType();
    if (kind > EmProto_EMessage::kTable) {
        Trace(kTraceError, "Invalid Message\tReceived Of Type " + std::to_string(kind) + "\n");
        return;
    }
    // The host's thread calls in here: an archive it sent that cannot be read
    // is refused with a trace line, never thrown back into the host.
    try {
        ProcessMessageOfKind(message, kind);
    } catch (const std::exception& error) {
        Trace(kTraceError, "Refused Message Of Type " + std::to_string(kind) + ": " + error.what() + "\n");
    }
}

void EPort::ProcessMessageOfKind(const EmProto_eHal::EmProto_EMessage& message, uint32_t kind)
{
    using EmProto_eHal::EmProto_EMessage;
    switch (kind) {
    case EmProto_EMessage::kNull:
        Trace(kTraceDebug, "kNull Message Received\n");
        break;
    case EmProto_EMessage::kGlobal:
        Trace(kTraceDebug, "kGlobal Message Received\n");
        ProcessGlobalMessage(message);
        break;
    case EmProto_EMessage::kProtocol: {
        Trace(kTraceDebug, "kProtocol Message Received\n");
        EmProto_eHal::EmProto_EProtocolMessage protocolMessage;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        protocolMessage.SerializeIn(ar);
        m_protocolServer->DispatchProtocolMessage(protocolMessage, message.GetClientId());
        break;
    }
    case EmProto_EMessage::kTable: {
        Trace(kTraceDebug, "kTable\tMessage Received\n");
        EmProto_eHal::EmProto_ETableMessage tableMessage;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(message.GetData(), false);
        tableMessage.SerializeIn(ar);
        m_protocolServer->ProcessTableMessage(tableMessage);
        break;
    }
    default:
        Trace(kTraceWarning, "Unimplemented Message Type Received\n");
        break;
    }
}

bool EPort::DispatchPacket(const EmProto_EBlob& packet)
{
    EmProto_EAutoLock guard(m_serverLock);
    if (!m_serverStarted.load()) {
        return false;
    }
    EmProto_EBlob copy(packet);
    EmProto_EPacket decoded(&copy);
    decoded.Decode(0, static_cast<int>(m_portType));
    return m_protocolServer->DispatchPacket(decoded);
}

bool EPort::DispatchPacket(const EmProto_EPacket& packet)
{
    EmProto_EAutoLock guard(m_serverLock);
    if (!m_serverStarted.load()) {
        return false;
    }
    return m_protocolServer->DispatchPacket(packet);
}

// --- server control ------------------------------------------------------------

bool EPort::StartProtocolServer()
{
    m_serverShutDown = false;
    EmProto_EAutoLock guard(m_serverLock);
    if (!m_serverStarted.load()) {
        m_tracer.MarkStartTime();
        PrintPortType();
        Trace(kTraceAnnounce, "Starting ProtocolServer\n");
        m_protocolServer->StartNSMProtocolHandler();
        Trace(kTraceAnnounce, "ProtocolServer Started\n");
        m_serverStarted = true;
    }
    return m_serverStarted.load();
}

int EPort::ShutdownProtocolServer()
{
    m_serverShutDown = true;
    EmProto_EAutoLock guard(m_serverLock);
    Trace(kTraceAnnounce, "Shutting Down Protocol Server\n");
    m_protocolServer->Shutdown();
    Trace(kTraceAnnounce, "ProtocolServer Shut Down\n");
    m_serverStarted = false;
    return 1;
}

int EPort::PrintPortType()
{
    const char* name = "";
    switch (m_portType) {
    case kPortTypeEthernet: name = "Ethernet"; break;
    case kPortTypePOS: name = "POS"; break;
    case kPortTypeNone: name = "None"; break;
    default: break;
    }
    Trace(kTraceAnnounce, "PortType is " + std::to_string(m_portType) + " (" + name + ")\n");
    return 1;
}
