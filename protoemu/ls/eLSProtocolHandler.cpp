#include "eLSProtocolHandler.h"

#include <cstdio>
#include <thread>
#include <vector>

#include "eArchive.h"
#include "eEngineEventData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "ePort.h"
#include "eTrace.h"

ELSProtocolHandler::ELSProtocolHandler()
{
    ResetHandler();
}

// A copy takes the source's port, trace channel and statistics lists; its
// registry and generator are its own. A new handler has no label-change
// container yet, so there is nothing of its own to reset first.
ELSProtocolHandler::ELSProtocolHandler(const ELSProtocolHandler& other)
    : EProtocolHandler(other), m_deletionFlag(other.m_deletionFlag)
{
}

ELSProtocolHandler& ELSProtocolHandler::operator=(const ELSProtocolHandler& other)
{
    if (this != &other) {
        // The receiver's own state goes first; what it takes from the
        // source (port and trace channel among it) must survive the reset.
        ResetHandler();
        EProtocolHandler::operator=(other);
        m_deletionFlag = other.m_deletionFlag;
    }
    return *this;
}

ELSProtocolHandler::~ELSProtocolHandler()
{
    // A derived handler has stopped already; this catches one that did not
    // (its engines then get their remove events before the generator goes).
    ELSProtocolHandler::Stop();
    ResetHandler();
}

void ELSProtocolHandler::ResetHandler()
{
    ResetDynamicLabelChange();
}

int ELSProtocolHandler::GetCoreCount() const
{
    const unsigned n = std::thread::hardware_concurrency();
    return n == 0 ? 1 : static_cast<int>(n);
}

ERequestCounterMap& ELSProtocolHandler::RequestCounters()
{
    static ERequestCounterMap counters;
    return counters;
}

int ELSProtocolHandler::CompleteESRequest(const EmProto_EComponentId& path, uint32_t sequence, int status,
                                          const char* text)
{
    const std::string message = text != nullptr ? text : "";
    if (status == -1) {
        // A failure answers at once, unless the request is gone already.
        return RequestCounters().RemoveKey(sequence) ? SendESReply(sequence, status, message) : 0;
    }
    switch (RequestCounters().ReleaseCount(sequence, path)) {
    case ERequestCounterMap::kPathRemoved:
    case ERequestCounterMap::kKeyRemoved:
    case ERequestCounterMap::kNoPath:
    // A request nobody counted (a router running one level) is this
    // completion's alone.
    case ERequestCounterMap::kNoKey:
        return SendESReply(sequence, status, message);
    default:
        return 0;
    }
}

void ELSProtocolHandler::Start()
{
    if (m_socketStack == nullptr) {
        return;
    }
    // The port's protocols share one event loop.
    if (EPort* port = GetPort()) {
        m_generator.SetLoopKey(port);
    }
    m_socketStack->SetEventGenerator(&m_generator);
    StartProtocol(m_generator, *m_socketStack);
    const int cores = GetCoreCount();
    std::printf("# core %d\n", cores);
    std::fflush(stdout);
    m_generator.Start(1, 2, cores < 2 ? 2 : cores, kMaxQueuedPerPriority);
}

void ELSProtocolHandler::Stop()
{
    {
        EmProto_EAutoLock guard(m_stateMachineLock);
        for (auto& entry : m_stateMachines) {
            if (entry.second != nullptr) {
                Post(EStateMachineEvent::kDestroy, entry.second, nullptr, kLifeCyclePriority);
            }
        }
        m_stateMachines.clear();
    }
    if (m_generator.IsRunning()) {
        m_generator.Stop();
    }
}

void ELSProtocolHandler::Post(uint16_t kind, EEventListener* listener, EEventData* data, int32_t priority)
{
    auto* event = new EStateMachineEvent(kind, listener->GetEventKey(2), listener, 0, data, priority);
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    m_generator.PostEvent(event);
}

bool ELSProtocolHandler::AddStateMachine(const EmProto_EComponentId& path, EEventListener* listener)
{
    {
        EmProto_EAutoLock guard(m_stateMachineLock);
        m_stateMachines[path] = listener;
    }
    if (listener != nullptr) {
        Post(EStateMachineEvent::kAddListener, listener, nullptr, kLifeCyclePriority);
        Post(EStateMachineEvent::kStart, listener, nullptr, kLifeCyclePriority);
    }
    return true;
}

bool ELSProtocolHandler::RemoveStateMachine(const EmProto_EComponentId& path)
{
    EEventListener* listener = nullptr;
    {
        EmProto_EAutoLock guard(m_stateMachineLock);
        auto it = m_stateMachines.find(path);
        if (it == m_stateMachines.end()) {
            return true;
        }
        listener = it->second;
        m_stateMachines.erase(it);
    }
    if (listener != nullptr) {
        Post(EStateMachineEvent::kDestroy, listener, nullptr, kLifeCyclePriority);
    }
    return true;
}

EEventListener* ELSProtocolHandler::FindStateMachine(const EmProto_EComponentId& path)
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    auto it = m_stateMachines.find(path);
    return it == m_stateMachines.end() ? nullptr : it->second;
}

bool ELSProtocolHandler::HasStateMachine(const EmProto_EComponentId& path)
{
    EmProto_EAutoLock guard(m_stateMachineLock);
    return m_stateMachines.count(path) != 0;
}

void ELSProtocolHandler::PostEvent(uint16_t kind, const EmProto_EComponentId& path)
{
    PostEventWithData(kind, path, nullptr);
}

void ELSProtocolHandler::PostCommandEvent(uint16_t kind, const EmProto_EComponentId& path,
                                          const EmProto_EComponentId* ids)
{
    EEventListener* listener = FindStateMachine(path);
    if (listener == nullptr) {
        return;
    }
    EEventData* data = ids != nullptr ? new EEventDataCommand(*ids, m_deletionFlag, nullptr) : nullptr;
    Post(kind, listener, data, kPostPriority);
}

void ELSProtocolHandler::PostEventWithData(uint16_t kind, const EmProto_EComponentId& path, EEventData* data)
{
    EEventListener* listener = FindStateMachine(path);
    if (listener == nullptr) {
        delete data;
        return;
    }
    Post(kind, listener, data, kPostPriority);
}

bool ELSProtocolHandler::PostRemoveCommand(const EmProto_EComponentId& path, const EmProto_EComponentId* ids)
{
    PostCommandEvent(EStateMachineEvent::kDestroy, path, ids);
    return true;
}

ELSStateMachine::ELSStateMachine(EProtocolHandler* handler, EPort* port, EmProto_ETrace* trace,
                                 EEventGenerator* generator, EmProto_eHal::Protocol::Stack* stack,
                                 const EmProto_EComponentId& path)
    : m_port(port), m_generator(generator), m_stack(stack), m_handler(handler), m_trace(trace), m_path(path)
{
    if (IsTraceEnabled(5)) {
        Trace(5, "Create StateMachine Id " + m_path.ToString() + "\n");
    }
}

ELSStateMachine::~ELSStateMachine()
{
    if (IsTraceEnabled(5)) {
        Trace(5, "Destroy StateMachine Id " + m_path.ToString() + "\n");
    }
    m_started = false;
}

bool ELSStateMachine::IsTraceEnabled(int level) const
{
    return m_trace != nullptr && m_handler != nullptr && m_trace->IsLevelEnabled(level);
}

void ELSStateMachine::Trace(int level, const std::string& text) const
{
    if (m_trace != nullptr) {
        m_trace->TraceString(level, text);
    }
}

bool ELSStateMachine::ProcessEvent(EStateMachineEvent& event)
{
    switch (event.GetType()) {
    case EStateMachineEvent::kStart:
        Start();
        return true;
    case EStateMachineEvent::kStop:
        Stop();
        return true;
    case EStateMachineEvent::kDestroy:
        if (m_started) {
            Stop();
        }
        if (m_stack != nullptr && m_stackKey != 0) {
            m_stack->UnregisterSocket(m_stackKey);
        }
        if (GetToken() != nullptr) {
            GetToken()->Invalidate();
        }
        return false;
    case EStateMachineEvent::kTimerExpired:
        // Every engine consumes the timers it arms; one reaching the base
        // is our own fault, reported and dropped.
        std::fprintf(stderr, "ls/eLSStateMachine: unexpected timer %u in %s\n", event.GetValue(),
                     "virtual bool ELSStateMachine::ProcessEvent(EStateMachineEvent&)");
        return true;
    default:
        return true;
    }
}

void ELSStateMachine::Start()
{
    m_started = true;
    if (IsTraceEnabled(5)) {
        Trace(5, "StateMachine Id " + m_path.ToString() + " Start\n");
    }
}

void ELSStateMachine::Stop()
{
    if (!m_started) {
        return;
    }
    if (IsTraceEnabled(5)) {
        Trace(5, "StateMachine Id " + m_path.ToString() + " Stop\n");
    }
    m_started = false;
    if (m_stack != nullptr && m_stackKey != 0) {
        m_stack->UnregisterSocket(m_stackKey);
    }
}

void ELSProtocolHandler::SendLearnedReply(uint32_t type, uint32_t subType, const char* protocolName,
                                          const EmProto_EBlob& records, const EmProto_eHal::EmProto_EClientID& client)
{
    EPort* port = GetPort();
    if (port == nullptr) return;
    EmProto_eHal::EmProto_EOutgoingProtocolMessage reply;
    reply.Set(type, records);
    reply.SetSubType(subType);
    reply.SetProtocolName(EmProto_eHal::EProtocolName(protocolName));
    EmProto_EArchive envelope;
    envelope.SetMode(EmProto_EArchive::kModeStoring);
    reply.SerializeOut(envelope);
    EmProto_EBlob body;
    envelope.GetBlob(body);
    EmProto_eHal::EmProto_EOutgoingMessage outgoing;
    outgoing.Set(EmProto_eHal::EmProto_EOutgoingMessage::kProtocol, body);
    outgoing.SetClientId(client);
    port->SendEventToHost(outgoing);
}
