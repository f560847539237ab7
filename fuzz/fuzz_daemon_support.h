// Stand-ins of the fuzz targets of daemon frames: a link that is never
// started and takes every frame (what a handler sends goes nowhere); the
// tracer that drops every line is the fuzz support's own.
#pragma once

#include <cstdint>
#include <string>

#include "eOvOSSendRecvThread.h"
#include "eTrace.h"
#include "fuzz_support.h"

namespace fuzz_support {

class DiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

}  // namespace fuzz_support
