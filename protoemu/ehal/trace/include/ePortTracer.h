// The port's tracer: every line of a port's channels leaves the library
// here. Outside CPF mode text goes to the host's TraceText function and
// event-log records to its EventLog function; in CPF mode both go to
// CPFMessaging. Event-log records of all ports together are limited to 25
// in any 5 seconds.
//
// Also the process-wide trace-level registry: the last level set for each
// channel name, which channels created later for that name start with.
#pragma once

#include <string>

#include "ePortCallbacks.h"
#include "eTrace.h"

class EmProto_EPortTracer : public EmProto_ETracer {
public:
    EmProto_EPortTracer() = default;
    // Removes the channels made for this tracer: they die with their port.
    ~EmProto_EPortTracer() override;
    EmProto_EPortTracer(const EmProto_EPortTracer&) = delete;
    EmProto_EPortTracer& operator=(const EmProto_EPortTracer&) = delete;

    void SetCallbacks(const EPortCallbacks& callbacks);
    EPortCallbacks GetCallbacks();

    void Text(const char* text) override;
    void CpfText(const std::string& name, int level, const char* text) override;
    // The port number is not passed on: the host's function takes the other eight.
    void EventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2, const char* t3,
                  const char* t4) override;
    void CpfEventLog(uint32_t port, int zero, int a, int b, int c, const char* t1, const char* t2,
                     const char* t3, const char* t4, const char* t5) override;
    // Applies the level remembered for the name (0 and no CPF when none).
    void NamedOutput(const std::string& name) override;

private:
    EmProto_ELock m_outputLock;  // guards m_callbacks and serialises output
    EPortCallbacks m_callbacks;
};

// Stores {level text, CPF flag} for the name, then applies the level to the
// name's channels of `tracer`.
void RegisterTraceLevel(const std::string& name, const std::string& levelText, bool cpf,
                        EmProto_ETracer* tracer);

namespace EmProto_EventLogLimiter {
inline constexpr int kSlots = 25;
inline constexpr int64_t kSpanSeconds = 5;
// True when one more event-log record may pass at `nowSeconds`.
bool Allow(int64_t nowSeconds);
// All slots free again (tests).
void Reset();
}  // namespace EmProto_EventLogLimiter
