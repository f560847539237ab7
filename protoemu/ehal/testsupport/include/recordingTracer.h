// A tracer that keeps the text of every line written to it, so that tests
// can compare trace lines with their documented texts.
#pragma once

#include <string>

#include "eTrace.h"

namespace testsupport {

class RecordingTracer : public EmProto_ETracer {
public:
    void Text(const char* text) override { lines += text; }
    void CpfText(const std::string&, int, const char* text) override { Text(text); }
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}

    // What was written since the last call.
    std::string Take()
    {
        std::string out;
        out.swap(lines);
        return out;
    }

    std::string lines;
};

}  // namespace testsupport
