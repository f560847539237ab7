// What the benches of daemon-backed handlers share: a daemon link that is
// never started and counts what it is handed, and the registration of the
// library's protocols that must come before their port is made.
#pragma once

#include <benchmark/benchmark.h>

#include <cstddef>

#include "eOvOSSendRecvThread.h"
#include "eProtocols.h"

namespace protoemu_bench {

class CountingLink : public EmProto_eHal::OvOSSendRecvThread {
public:
    bool Send(const void* bytes, int length) override
    {
        benchmark::DoNotOptimize(bytes);
        ++frames;
        this->bytes += static_cast<std::size_t>(length);
        return true;
    }
    std::size_t frames = 0;
    std::size_t bytes = 0;
};

// A member before the port: the port makes the roots of the protocols it
// finds registered.
struct Registered {
    Registered() { EmProto_RegisterProtocols(); }
};

}  // namespace protoemu_bench
