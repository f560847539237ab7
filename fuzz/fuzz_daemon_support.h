// The stand-in link of the fuzz targets of daemon frames: never started,
// it takes every frame (what a handler sends goes nowhere). The tracer that
// drops every line is fuzz_support.h's.
#pragma once

#include <cstdint>

#include "eOvOSSendRecvThread.h"
#include "fuzz_support.h"

namespace fuzz_support {

class DiscardLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void*, int) override { return true; }
};

}  // namespace fuzz_support
