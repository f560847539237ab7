// The trace channel an event generator and its dispatchers write to. The
// protocol handler's tracer implements it; null means no tracing.
#pragma once

#include <string>

class EEventTracer {
public:
    virtual ~EEventTracer() = default;
    virtual bool IsLevelEnabled(int level) = 0;
    // Writes the prefix, one blank and the text (the text left out when
    // null), when the level is enabled.
    virtual void TraceWithPrefix(int level, const std::string& prefix, const char* text) = 0;
};

// The level of every line of the event machinery.
inline constexpr int kEventTraceLevel = 8;
