// Stand-ins of the fuzz targets of daemon frames: a link that is never
// started and takes every frame (what a handler sends goes nowhere), and a
// tracer that drops every line (channels at every level still build every
// text).
#pragma once

#include <cstdint>
#include <string>

#include "eOvOSSendRecvThread.h"
#include "eTrace.h"

namespace fuzz_support {

class DiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

struct DiscardTracer : EmProto_ETracer {
    void Text(const char*) override {}
    void CpfText(const std::string&, int, const char*) override {}
    void EventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*) override {}
    void CpfEventLog(uint32_t, int, int, int, int, const char*, const char*, const char*, const char*,
                     const char*) override
    {
    }
    void NamedOutput(const std::string&) override {}
};

}  // namespace fuzz_support
