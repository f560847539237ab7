// Protocol type identifiers: the number that names a protocol's
// configuration wherever it is handled by type rather than by name (the
// command logs of table messages, the protocol owners of a port). Each root
// class carries its own as kProtocolType, which its protocol's descriptor
// also takes; the numbers 6, 7, 9, 10 and 13 belong to no protocol of a
// port, and there is no 0.
#pragma once

#include <cstdint>

#include "eInterfaceTable.h"

namespace ProtocolConfig {

template <typename Server>
constexpr int32_t GetProtocolType()
{
    return Server::kProtocolType;
}

}  // namespace ProtocolConfig
