// Dynamic label change: a protocol that hands out MPLS labels (RSVP-TE,
// LDP, BGP) keeps one PH_DynamicLabelChangeContainer, its session with the
// port's label-change service. The container counts the openings of the
// session, registers the label object kinds the protocol serves, passes
// label-tracker data from the daemon on, and runs a timer thread while the
// service asks for one.
//
// The service of this library is not available: opening gives no session,
// registration and closing have no effect, queries answer -16 and the kind
// check answers false. A service can be installed in its place with the
// same call shapes.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

#include "ePortable.h"

class EProtocolHandler;

class EmProto_ELabelChangeService {
public:
    using Callback = int (*)(void* handler, const void* data, std::size_t length);
    static constexpr int kNotAvailable = -16;

    virtual ~EmProto_ELabelChangeService() = default;
    // A session handle, or null.
    virtual void* Open(EProtocolHandler*, uint8_t /*flag*/, Callback, int /*limit*/, uint32_t /*port*/)
    {
        return nullptr;
    }
    virtual void Close(void* /*session*/) {}
    virtual void RegisterKind(void* /*session*/, int /*kind*/, int /*value*/, Callback, Callback,
                              EProtocolHandler*, const char* /*name*/)
    {
    }
    virtual bool IsKindActive(void* /*session*/, int /*kind*/) { return false; }
    virtual int ProcessTrackerData(void* /*session*/, int /*kind*/, const void*, std::size_t, uint32_t, uint32_t)
    {
        return kNotAvailable;
    }
    virtual int CheckState(void* /*session*/, int /*value*/) { return kNotAvailable; }
    // The timer thread's hooks.
    virtual int EventDescriptor(void* /*session*/) { return -1; }
    virtual uint32_t Generation(void* /*session*/) { return 0; }
    virtual bool HasPendingWork(void* /*session*/) { return false; }
    virtual void PendingWorkStep(void* /*session*/) {}
    virtual void HousekeepingStep(void* /*session*/) {}
    virtual void ReadStep(void* /*session*/) {}
};

// The service in use (the not-available one unless another is installed).
EmProto_ELabelChangeService& EmProto_GetLabelChangeService();
void EmProto_SetLabelChangeService(EmProto_ELabelChangeService* service);

class PH_DynamicLabelChangeContainer {
public:
    PH_DynamicLabelChangeContainer(EProtocolHandler* handler, uint32_t portNumber);
    ~PH_DynamicLabelChangeContainer();
    PH_DynamicLabelChangeContainer(const PH_DynamicLabelChangeContainer&) = delete;
    PH_DynamicLabelChangeContainer& operator=(const PH_DynamicLabelChangeContainer&) = delete;

    void Open(EProtocolHandler* handler, uint8_t flag, EmProto_ELabelChangeService::Callback callback);
    void Close();
    void RegisterKind(int kind, int value);
    void RegisterKindWithCallbacks(int kind, int value, EmProto_ELabelChangeService::Callback callback,
                                   EmProto_ELabelChangeService::Callback second, EProtocolHandler* handler);
    void RegisterNamedKind(int kind, int value, const std::string& name);
    bool IsKindActive(int kind);
    int ProcessTrackerData(int kind, const void* data, std::size_t length, uint32_t word2, uint32_t word0);
    int CheckState(int value);
    void StopTimerThread();
    static std::string KindName(int kind);

    uint32_t GetPortNumber() const { return m_portNumber; }
    EProtocolHandler* GetHandler() const { return m_handler; }
    int GetOpenCount() const { return m_openCount; }
    bool HasSession() const { return m_session != nullptr; }
    bool IsTimerRunning() const { return m_timerRunning.load(); }

private:
    static unsigned TimerThread(void* self);

    uint32_t m_portNumber;
    EProtocolHandler* m_handler;          // not owned
    void* m_session = nullptr;            // changed only on the start and stop paths
    std::atomic<bool> m_timerRunning{false};
    int m_openCount = 0;                  // changed only on the start and stop paths
    EThreadHandle m_timerThread = nullptr;
    EmProto_ELock m_serviceLock;          // held around every service call for the session
    std::atomic<bool> m_stopRequest{false};
    EmProto_ELock m_threadLock;           // held by the timer thread for its whole life
};
