// A port for the link OAM handler tests: its trace lines and the messages
// it hands the host are recorded.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "eConfigOAMServer.h"
#include "eOAMProtocol.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolServer.h"
#include "eTrace.h"

namespace oamtest {

class PortHarness {
public:
    explicit PortHarness(uint32_t number)
    {
        port.SetPortNumber(number);
        EPortCallbacks callbacks;
        callbacks.traceText = &PortHarness::OnTrace;
        callbacks.sendEvent = &PortHarness::OnEvent;
        callbacks.userData = this;
        port.SetCallbackTable(callbacks);
    }
    PortHarness(const PortHarness&) = delete;
    PortHarness& operator=(const PortHarness&) = delete;
    ~PortHarness() { port.SetCallbackTable(EPortCallbacks()); }

    OAM::ConfigOAMServer& Root() { return *GetOAMServer(port.GetProtocolServer()); }
    // The link OAM channel of the port, at `level`.
    EmProto_ETrace* Channel(int level)
    {
        EmProto_ETrace* trace = CreateTrace("OAM", port.GetTracer());
        trace->SetLevel(level, false);
        return trace;
    }

    bool Traced(const std::string& part) { return CountTraced(part) > 0; }
    int CountTraced(const std::string& part)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        int n = 0;
        for (const std::string& line : m_traces) {
            if (line.find(part) != std::string::npos) ++n;
        }
        return n;
    }
    std::vector<std::string> Traces()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_traces;
    }
    void ClearTraces()
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_traces.clear();
    }
    // Messages to the host of one kind (1 global, 2 protocol).
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> Events(uint32_t kind)
    {
        std::lock_guard<std::mutex> guard(m_lock);
        std::vector<EmProto_eHal::EmProto_EOutgoingMessage> out;
        for (const auto& m : m_events) {
            if (m.GetType() == kind) out.push_back(m);
        }
        return out;
    }

    EPort port;

private:
    static bool OnTrace(const char* text, void* user)
    {
        auto* self = static_cast<PortHarness*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_traces.emplace_back(text != nullptr ? text : "");
        return true;
    }
    static bool OnEvent(EmProto_eHal::EmProto_EOutgoingMessage& message, void* user, uint32_t)
    {
        auto* self = static_cast<PortHarness*>(user);
        std::lock_guard<std::mutex> guard(self->m_lock);
        self->m_events.push_back(message);
        return true;
    }

    std::mutex m_lock;  // guards both records
    std::vector<std::string> m_traces;
    std::vector<EmProto_eHal::EmProto_EOutgoingMessage> m_events;
};

}  // namespace oamtest
