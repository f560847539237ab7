#include "eRIPProtocolHandler.h"

#include <algorithm>

#include "eConfigEvent.h"
#include "eEngineEventData.h"
#include "eFilterManager.h"
#include "ePort.h"
#include "eProtocolName.h"
#include "eProtocolServer.h"
#include "eRIPEventHandler.h"
#include "eRIPProtocol.h"
#include "eRIPServer.h"
#include "eRIPStatistics.h"
#include "eTrace.h"

namespace EmProto_eHal::RIP {

bool ProtocolHandler::Layer2Link::SendFrame(const EmProto_EBlob& frame)
{
    return m_port != nullptr && m_port->SendPacketToStack(frame);
}

ProtocolHandler::ProtocolHandler(EPortServices* port) : m_link(EmProto_PortOf(port))
{
    ResetDynamicLabelChange();
    // Bound here, not by the base: the channel is named by the protocol
    // name, which only this class knows.
    SetPort(port);
}

ProtocolHandler::ProtocolHandler(const ProtocolHandler& other)
    : EProtocolHandler(other), m_statistics(other.m_statistics), m_link(other.GetPort())
{
}

ProtocolHandler::~ProtocolHandler()
{
    if (m_started) {
        Stop();
    }
    ResetDynamicLabelChange();
    m_stack.reset();
    m_link.Bind(nullptr);
}

std::string ProtocolHandler::GetProtocolName() const
{
    return EProtocolName::RIP().GetName();
}

bool ProtocolHandler::MatchesProtocolName(const std::string& name) const
{
    return name == EProtocolName::RIP().GetName();
}

void ProtocolHandler::Dispatch(const EmProto_EPacket& packet)
{
    if (m_stack) {
        m_stack->ProcessPacket(packet);
    }
}

void ProtocolHandler::TraceText(int level, const char* text)
{
    EmProto_ETrace* trace = GetTrace();
    if (trace != nullptr && trace->IsLevelEnabled(level)) {
        trace->Trace(level, text);
    }
}

ERIPServer* ProtocolHandler::GetServer() const
{
    EPort* port = GetPort();
    return port != nullptr ? GetRIPServer(port->GetProtocolServer()) : nullptr;
}

int ProtocolHandler::GetDispatcherLimit() const
{
    EPort* port = GetPort();
    const int cores = port != nullptr ? port->GetCoreCount() : 1;
    return cores < 2 ? 2 : cores;
}

// --- start and stop -------------------------------------------------------------

void ProtocolHandler::Start()
{
    // One start per handler: its stack, thread and generator are made once.
    if (m_started) {
        return;
    }
    // The port's protocols share one event loop.
    if (EPort* port = GetPort()) {
        m_generator.SetLoopKey(port);
    }
    m_generator.SetTracer(GetTrace());
    m_stack = std::make_unique<Stack>();
    m_stack->SetEventGenerator(&m_generator);
    m_stack->SetLayer2Provider(&m_link);
    m_stack->SetTrace(GetTrace());
    SetFiltersStart();
    if (EPort* port = GetPort()) {
        // The port node exists from the port's first RIP start on.
        RIPStatistics& node = RIPStatistics::ForPort(port->GetPortNumber());
        if (!node.HasNode()) {
            node.SetEnabled(true);
            node.CreatePortNode(port->GetPortNumber());
        }
        node.ClearPortCounters();
    }
    m_stack->StartSocketThread();
    m_generator.Start(1, 2, GetDispatcherLimit(), kMaxQueuedPerPriority);
    m_started = true;
}

void ProtocolHandler::Stop()
{
    if (!m_started) {
        return;
    }
    if (m_stack) {
        m_stack->StopSocketThread();
    }
    RemoveAllEngines();
    if (m_generator.IsRunning()) {
        m_generator.Stop();
    }
    SetFiltersStop();
    if (EPort* port = GetPort()) {
        RIPStatistics::ForPort(port->GetPortNumber()).ClearPortCounters();
    }
    m_started = false;
}

void ProtocolHandler::SetFiltersStart()
{
    if (EPort* port = GetPort()) {
        AddPortFilter(port->GetFilterManager());
    }
}

void ProtocolHandler::SetFiltersStop()
{
    if (EPort* port = GetPort()) {
        RemovePortFilter(port->GetFilterManager());
    }
}

int ProtocolHandler::AddPortFilter(EFilterManagerBase* filters)
{
    if (filters == nullptr) {
        return 0;
    }
    const uint16_t port = kFilterPort;
    filters->AddUDPPorts(1, &port);
    return 1;
}

int ProtocolHandler::RemovePortFilter(EFilterManagerBase* filters)
{
    if (filters == nullptr) {
        return 0;
    }
    const uint16_t port = kFilterPort;
    filters->RemoveUDPPorts(1, &port);
    return 1;
}

// --- engines ---------------------------------------------------------------------------

EEventListener* ProtocolHandler::CreateEngine(const EmProto_EComponentId& routerPath)
{
    return new EventHandler(this, GetPort(), GetTrace(), &m_generator, m_stack.get(), routerPath);
}

void ProtocolHandler::Post(uint16_t type, EEventListener* engine, EEventData* payload)
{
    auto* event = new EStateMachineEvent(type, engine->GetEventKey(2), engine, 0, payload, EventHandler::kPriority);
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    m_generator.PostEvent(event);
}

bool ProtocolHandler::AddEngine(const EmProto_EComponentId& routerPath)
{
    if (GetTrace() == nullptr || !m_stack) {
        return false;
    }
    // One engine per router: a second one would run beside the first,
    // unreachable.
    if (HasEngine(routerPath)) {
        return PostToEngine(EStateMachineEvent::kStart, routerPath, nullptr);
    }
    EEventListener* engine = CreateEngine(routerPath);
    EmProto_EAutoLock guard(m_stateMachineLock);
    Post(EStateMachineEvent::kAddListener, engine, nullptr);
    m_stateMachines[routerPath] = engine;
    Post(EStateMachineEvent::kStart, engine, nullptr);
    return true;
}

bool ProtocolHandler::RemoveEngine(const EmProto_EComponentId& routerPath)
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    auto it = m_stateMachines.find(routerPath);
    if (it != m_stateMachines.end()) {
        Post(EStateMachineEvent::kDestroy, it->second, new EEventDataCommand(routerPath, 0, nullptr));
        m_stateMachines.erase(it);
    }
    return true;
}

void ProtocolHandler::RemoveAllEngines()
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    for (auto& [path, engine] : m_stateMachines) {
        if (engine != nullptr) {
            Post(EStateMachineEvent::kDestroy, engine, nullptr);
        }
    }
    m_stateMachines.clear();
}

bool ProtocolHandler::PostToEngine(int type, const EmProto_EComponentId& routerPath, EEventData* payload)
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    auto it = m_stateMachines.find(routerPath);
    if (it == m_stateMachines.end() || it->second == nullptr) {
        delete payload;
        return false;
    }
    Post(static_cast<uint16_t>(type), it->second, payload);
    return true;
}

bool ProtocolHandler::HasEngine(const EmProto_EComponentId& routerPath)
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    return m_stateMachines.count(routerPath) != 0;
}

int ProtocolHandler::DropEngine(EEventListener* engine)
{
    if (engine == nullptr) {
        return 0;
    }
    EmProto_EAutoLock guard(m_stateMachineLock);
    Post(EStateMachineEvent::kDestroy, engine, nullptr);
    for (auto it = m_stateMachines.begin(); it != m_stateMachines.end();) {
        it = it->second == engine ? m_stateMachines.erase(it) : std::next(it);
    }
    return 0;
}

std::vector<EmProto_EComponentId> ProtocolHandler::GetEnginePaths()
{
    std::vector<EmProto_EComponentId> out;
    EmProto_EAutoLock guard(m_stateMachineLock);
    for (const auto& entry : m_stateMachines) out.push_back(entry.first);
    return out;
}

void ProtocolHandler::CollectEnabledRouters(std::vector<EmProto_EComponentId>& out)
{
    ERIPServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    const ERIPRouterList& routers = server->GetRouterList();
    for (auto it = routers.Begin(); it != routers.End(); ++it) {
        const ERIPRouter* router = routers.GetItem(it);
        if (router != nullptr && router->IsEnabled()) {
            EmProto_EComponentId path;
            router->GetComponentId(path);
            out.push_back(path);
        }
    }
}

bool ProtocolHandler::SyncRouters()
{
    if (GetPort() == nullptr || GetServer() == nullptr) {
        return false;
    }
    std::vector<EmProto_EComponentId> enabled;
    CollectEnabledRouters(enabled);
    for (const EmProto_EComponentId& path : enabled) {
        if (HasEngine(path)) {
            PostToEngine(EStateMachineEvent::kStart, path, nullptr);
        } else {
            AddEngine(path);
        }
    }
    // A router that is gone or disabled keeps no engine sending for it.
    for (const EmProto_EComponentId& path : GetEnginePaths()) {
        if (std::find(enabled.begin(), enabled.end(), path) == enabled.end()) {
            RemoveEngine(path);
        }
    }
    return true;
}

// --- configuration events -----------------------------------------------------------------

int ProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    auto* rip = dynamic_cast<EmProto_eHal::ConfigEventRIP*>(&event);
    if (rip == nullptr) {
        return 0;
    }
    const int command = event.GetCommandType();
    const EmProto_EMultiComponentId& objects = event.GetMultiComponentId();
    if (objects.GetCount() == 0) {
        // The server as a whole.
        if (command == kModify || command == kEnable) {
            if (m_stack) {
                SyncRouters();
            }
        } else if (command == kDisable) {
            // The engines go; the handler stays able to start them again.
            RemoveAllEngines();
        }
        return 1;
    }
    ERIPServer* server = rip->GetServer();
    for (unsigned i = 0; i < objects.GetCount(); ++i) {
        EmProto_EComponentId path;
        if (!objects.GetComponentId(i, path) || server == nullptr || !server->IsEnabled()) {
            continue;
        }
        if (const ERIPRouter* router = server->FindRouter(path, ERIPServer::kMatchExact)) {
            ApplyToRouter(command, path, router->IsEnabled(), event.GetComponentId());
            continue;
        }
        const ERIPRouter* owner = server->FindRouter(path, ERIPServer::kMatchPrefix);
        if (owner == nullptr) {
            continue;
        }
        EmProto_EComponentId routerPath;
        owner->GetComponentId(routerPath);
        const ERIPRouteRange* range = server->FindRouteRange(path, ERIPServer::kMatchExact);
        ApplyToRange(command, path, routerPath, range != nullptr && range->IsEnabled());
    }
    return 1;
}

void ProtocolHandler::ApplyToRouter(int command, const EmProto_EComponentId& path, bool enabled,
                                    const EmProto_EComponentId& fields)
{
    switch (command) {
    case kDisable:
    case kDelete:
        RemoveEngine(path);
        break;
    case kEnable:
    case kAdd:
        if (enabled) AddEngine(path);
        break;
    case kModify:
    case kFieldEdit: {
        if (fields.GetLength() == 0) {
            // The whole router was replaced: a start of its engine reads it
            // again.
            if (command == kModify) PostToEngine(EStateMachineEvent::kStart, path, nullptr);
            break;
        }
        const uint32_t field = fields.GetId(0);
        // The address and the interface decide the socket: the engine is
        // made anew.
        if (field == kFieldNewEngineA || field == kFieldNewEngineB || field == kFieldInterface) {
            RemoveEngine(path);
            if (enabled) AddEngine(path);
        } else if (field == kFieldInterval) {
            PostToEngine(EventHandler::kUpdateIntervalChanged, path, nullptr);
        }
        break;
    }
    default: {
        // Nothing changed (the router was in the wanted state already): a
        // client waiting for the router's start need not wait.
        uint32_t instance = 0;
        if (FindClientByObject(path, EventHandler::kESActivateRouter, instance, 2)) {
            SendESReply(instance, 0, std::string());
        }
        break;
    }
    }
}

void ProtocolHandler::ApplyToRange(int command, const EmProto_EComponentId& path,
                                   const EmProto_EComponentId& routerPath, bool rangeEnabled)
{
    switch (command) {
    case kModify:
    case kAdd:
    case kFieldEdit:
        if (rangeEnabled) PostToEngine(EventHandler::kTriggeredUpdate, routerPath, new EEventDataCommand(path, 0, nullptr));
        break;
    case kDisable:
    case kDelete:
        PostToEngine(EventHandler::kWithdrawRange, routerPath, new EEventDataCommand(path, 0, nullptr));
        break;
    case kEnable:
        PostToEngine(EventHandler::kActivateRange, routerPath, new EEventDataCommand(path, 0, nullptr));
        break;
    default:
        break;
    }
}

// --- event-service requests ----------------------------------------------------------------

int ProtocolHandler::ProcessESEvent(const EmProto_EESData& data)
{
    TraceText(kTraceDebug, "PH Processing ES Event\n");
    ERIPServer* server = GetServer();
    if (server == nullptr || !server->IsEnabled()) {
        return 1;
    }
    if (data.type == kESTypeCancel) {
        RemoveClientRequests(data);
        TraceText(kTraceLowDebug, "Handling Cancel Event\n");
        return 1;
    }
    const bool reply = (data.flag & kESFlagReply) != 0;
    if (reply) {
        AddClientRequest(data);
    }
    if ((data.flag & kESClassMask) == kESClassRegisterOnly) {
        return 1;
    }
    for (const EmProto_EMultiComponentId& objects : data.components) {
        for (unsigned i = 0; i < objects.GetCount(); ++i) {
            EmProto_EComponentId path;
            if (!objects.GetComponentId(i, path)) continue;
            if (data.event == kESDisableRouter) {
                const ERIPRouter* router = server->FindRouter(path, ERIPServer::kMatchExact);
                if (router != nullptr && router->IsEnabled()) {
                    RemoveEngine(path);
                } else if (reply) {
                    SendESReply(data.instance, 0, std::string());
                }
                continue;
            }
            const ERIPRouter* router = server->FindRouter(path, ERIPServer::kMatchPrefix);
            bool posted = false;
            if (router != nullptr && router->IsEnabled()) {
                TraceText(kTraceDebug, "ProtocolHandler::ProcessESEvent() :: Posting event to Router\n");
                EmProto_EComponentId routerPath;
                router->GetComponentId(routerPath);
                // A router that runs no engine cannot answer either.
                posted = PostToEngine(EventHandler::kEventScheduler, routerPath, new EEventDataEventScheduler(path, data));
            } else {
                TraceText(kTraceDebug, "ProtocolHandler::ProcessESEvent() :: Error!! router not found!!\n");
            }
            if (!posted && reply) {
                SendESReply(data.instance, -1, "Router not found");
            }
        }
    }
    return 1;
}

}  // namespace EmProto_eHal::RIP
