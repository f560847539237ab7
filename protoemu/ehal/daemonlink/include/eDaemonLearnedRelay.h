// A daemon's learned-information reply relayed to the client it names, as
// every daemon-backed handler relays one: the answer LearnedAnswer makes of
// it, handed to the handler's port for the host. Nothing goes out for a
// payload that names nobody or a handler without a port.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "eDaemonHandlerKit.h"
#include "eOutgoingMessage.h"
#include "ePort.h"
#include "eProtocolHandler.h"
#include "eProtocolName.h"

namespace EmProto_DaemonKit {

inline void RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                         uint32_t subType, const std::string& protocol)
{
    EmProto_eHal::EmProto_EOutgoingMessage answer;
    if (!LearnedAnswer(payload, length, type, subType, EmProto_eHal::EProtocolName(protocol), answer)) return;
    if (EPort* port = handler.GetPort()) port->SendEventToHost(answer);
}

}  // namespace EmProto_DaemonKit
