// The registry as the host stand-in's chunk tests need it: the library's
// protocols and the host's handler family, filed once per program.
#pragma once

#include <mutex>

#include "eHostInterface.h"
#include "eProtocols.h"

namespace hosttest {

inline void FileProtocols()
{
    static std::once_flag once;
    std::call_once(once, [] {
        EmProto_RegisterProtocols();
        HostBoundary::RegisterHandlerFamily();
    });
}

}  // namespace hosttest
