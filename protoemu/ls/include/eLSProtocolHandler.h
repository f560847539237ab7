// ELSProtocolHandler and ELSStateMachine: what the OSPF and IS-IS protocol
// handlers share. The handler owns the event generator and a registry of
// engines by ID path; everything that happens to an engine (start, stop,
// received packets, timers) reaches it as an event on that generator, one
// event at a time per engine.
//
// Locks: the state-machine lock of EProtocolHandler guards the registry
// only; posts are made after it is released, except the remove events of
// Stop. Never call Stop while holding the protocol server's lock: an
// engine's stop takes it to read the configuration.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>

#include "eComponentId.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eProtocolHandler.h"
#include "eProtocolSocketStack.h"
#include "eRequestCounterMap.h"

class EPort;
class EmProto_ETrace;

class ELSProtocolHandler : public EProtocolHandler {
public:
    static constexpr int32_t kMaxQueuedPerPriority = 40000;
    // Life-cycle events go first; everything else the handler posts waits
    // behind them.
    static constexpr int32_t kLifeCyclePriority = 0;
    static constexpr int32_t kPostPriority = 2;

    ELSProtocolHandler();
    ELSProtocolHandler(const ELSProtocolHandler& other);
    ELSProtocolHandler& operator=(const ELSProtocolHandler& other);
    ~ELSProtocolHandler() override;

    void SetSocketStack(EmProto_eHal::Protocol::Stack* stack) { m_socketStack = stack; }
    EmProto_eHal::Protocol::Stack* GetSocketStack() const { return m_socketStack; }
    EEventGenerator& GetEventGenerator() { return m_generator; }
    void SetDeletionFlag(uint8_t value) { m_deletionFlag = value; }
    uint8_t GetDeletionFlag() const { return m_deletionFlag; }

    // Nothing without a socket stack.
    void Start() override;
    // Posts a remove event to every registered engine, empties the registry
    // and stops the generator (which waits for the engines to finish).
    void Stop() override;

    virtual EEventListener* FindStateMachine(const EmProto_EComponentId& path);
    virtual void ResetHandler();
    virtual void PostEvent(uint16_t kind, const EmProto_EComponentId& path);
    virtual void PostCommandEvent(uint16_t kind, const EmProto_EComponentId& path, const EmProto_EComponentId* ids);
    // The event owns `data`; without a listener for the path it is deleted.
    virtual void PostEventWithData(uint16_t kind, const EmProto_EComponentId& path, EEventData* data);
    virtual bool HasStateMachine(const EmProto_EComponentId& path);
    virtual bool RemoveStateMachine(const EmProto_EComponentId& path);
    virtual bool PostRemoveCommand(const EmProto_EComponentId& path, const EmProto_EComponentId* ids);
    // Replaces a listener registered under the same path (which gets no
    // event); then posts add and start.
    virtual bool AddStateMachine(const EmProto_EComponentId& path, EEventListener* listener);
    virtual void StartProtocol(EEventGenerator& generator, EmProto_eHal::Protocol::Stack& stack) = 0;

    // Cores of the port the dispatcher pool may use.
    virtual int GetCoreCount() const;

    // The requests that more than one engine completes (both level
    // databases of an IS-IS router): one count per outstanding completion,
    // shared by every handler of the process.
    static ERequestCounterMap& RequestCounters();
    // One engine's completion of an event-service request: the reply goes
    // out once the path's count reaches zero (or the path or the request
    // was never counted); a failure ends a counted request at once, when
    // it is still waiting. Returns what SendESReply returned, 0 when
    // nothing was sent.
    int CompleteESRequest(const EmProto_EComponentId& path, uint32_t sequence, int status, const char* text);
    // A learned-information reply to the host client that asked: the
    // router's path and the records already archived in `records`, in a
    // protocol message of the type and subtype named.
    void SendLearnedReply(uint32_t type, uint32_t subType, const char* protocolName, const EmProto_EBlob& records,
                          const EmProto_eHal::EmProto_EClientID& client);

protected:
    void Post(uint16_t kind, EEventListener* listener, EEventData* data, int32_t priority);

private:
    EmProto_eHal::Protocol::Stack* m_socketStack = nullptr;  // not owned
    EEventGenerator m_generator;
    uint8_t m_deletionFlag = 0;
};

class ELSStateMachine : public EEventListener {
public:
    ELSStateMachine(EProtocolHandler* handler, EPort* port, EmProto_ETrace* trace, EEventGenerator* generator,
                    EmProto_eHal::Protocol::Stack* stack, const EmProto_EComponentId& path);
    ~ELSStateMachine() override;

    bool ProcessEvent(EStateMachineEvent& event) override;
    void* GetEventKey(uint32_t level) override { return GetTargetKey(level); }
    virtual void* GetTargetKey(uint32_t level) = 0;
    virtual void Start();
    virtual void Stop();

    bool IsStarted() const { return m_started; }
    bool IsTraceEnabled(int level) const;
    void Trace(int level, const std::string& text) const;
    void TraceStream(int level, const std::ostringstream& text) const { Trace(level, text.str()); }
    ETimerEventsGenerator* GetTimerEventsGenerator() const
    {
        return m_generator != nullptr ? &m_generator->GetTimerEventsGenerator() : nullptr;
    }
    EEventGenerator* GetEventGenerator() const { return m_generator; }
    EProtocolHandler* GetProtocolHandler() const { return m_handler; }
    EPort* GetPort() const { return m_port; }
    const EmProto_EComponentId& GetIdPath() const { return m_path; }
    // Key under which the engine is bound in the socket stack (0: none).
    void SetStackKey(uint32_t key) { m_stackKey = key; }

private:
    EPort* m_port;
    EEventGenerator* m_generator;
    EmProto_eHal::Protocol::Stack* m_stack;
    EProtocolHandler* m_handler;
    EmProto_ETrace* m_trace;
    EmProto_EComponentId m_path;
    bool m_started = false;
    uint32_t m_stackKey = 0;
};
