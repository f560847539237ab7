// A daemon's learned-information answer taken to the client that asked:
// the answer starts with the client's record, and the rest goes to that
// client as the handler's protocol message of `type` and `subType`
// (LearnedAnswer), handed to the handler's host.
#pragma once

#include <cstddef>
#include <cstdint>

#include "eProtocolName.h"

class EProtocolHandler;

namespace EmProto_DaemonKit {

// False, nothing sent, when the answer is shorter than the client's record
// (it names nobody): the caller traces that its own way.
bool RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                  uint32_t subType);
// The same under another protocol's name than the handler's own.
bool RelayLearned(EProtocolHandler& handler, const uint8_t* payload, std::size_t length, uint32_t type,
                  uint32_t subType, const EmProto_eHal::EProtocolName& protocol);

}  // namespace EmProto_DaemonKit
