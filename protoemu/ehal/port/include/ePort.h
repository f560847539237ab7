// EPort: the per-port object through which every protocol handler reaches
// its port. This holds the part the handler base, the daemon links and the
// tracing need: the port and card numbers, the CPF-mode flag, the port's
// tracer and its "EHAL" channel, the host callback table, the stack filter
// set and the paths back to the host. The protocol server, statistics,
// filter managers and message handling join it later.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "eCPFMessaging.h"
#include "ePortCallbacks.h"
#include "ePortTracer.h"
#include "eStackFilter.h"
#include "eStatList.h"
#include "eTrace.h"

namespace EmProto_eHal {
class EmProto_EOutgoingMessage;
class EmProto_EClientID;
}  // namespace EmProto_eHal

class EPort : public EmProto_ETraceOwner {
public:
    EPort();
    ~EPort() override;
    EPort(const EPort&) = delete;
    EPort& operator=(const EPort&) = delete;

    uint32_t GetPortNumber() const override { return m_portNumber.load(std::memory_order_relaxed); }
    void SetPortNumber(uint32_t port) { m_portNumber.store(port, std::memory_order_relaxed); }
    uint32_t GetCardNumber() const { return m_cardNumber; }
    void SetCardNumber(uint32_t card) { m_cardNumber = card; }

    bool IsCPFMode() const { return m_cpfMode.load(std::memory_order_relaxed); }
    void SetCPFMode() { m_cpfMode.store(true, std::memory_order_relaxed); }
    void ClearCPFMode() { m_cpfMode.store(false, std::memory_order_relaxed); }
    static CPFMessaging* GetCPFMessaging() { return EmProto_GetCPFMessaging(); }
    static void SetCPFMessaging(CPFMessaging* messaging) { EmProto_SetCPFMessaging(messaging); }

    // The port's tracer: the origin of its channels' time stamps.
    EmProto_EPortTracer* GetTracer() { return &m_tracer; }
    EmProto_EPortTracer* GetStartTime() { return &m_tracer; }
    EmProto_ETrace* GetTrace() { return m_trace; }

    // Copies the table into the port and into its tracer; 1.
    int SetCallbackTable(const EPortCallbacks& callbacks);
    EPortCallbacks GetCallbackTable();

    // Stamps port and card numbers into the message and calls the host's
    // SendEvent; 1 when the host took it.
    bool PostEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message);
    // In CPF mode true at once, nothing sent; else as PostEventToHost.
    bool SendEventToHost(EmProto_eHal::EmProto_EOutgoingMessage& message);
    // Answers an event-service request: in CPF mode through CPFMessaging,
    // else as an event-service reply to the client. Always 1.
    int SendESReply(const EmProto_eHal::EmProto_EClientID& client, uint32_t instance, int result,
                    const std::string& text);

    EmProto_EStackFilter& GetStackFilter() { return m_stackFilter; }

    // The port's statistics lists (the port's own and each protocol's
    // global list); changed only while the host sets up statistics groups.
    EmProto_EStatLists& GetStatLists() { return m_statLists; }

private:
    std::atomic<uint32_t> m_portNumber{0};
    uint32_t m_cardNumber = 0;
    std::atomic<bool> m_cpfMode{false};
    EmProto_EPortTracer m_tracer;
    EmProto_ELock m_callbackLock;  // guards m_callbacks
    EPortCallbacks m_callbacks;
    EmProto_ETrace* m_trace = nullptr;  // "EHAL", owned by the channel registry
    EmProto_EStackFilter m_stackFilter;
    EmProto_EStatLists m_statLists;
};
