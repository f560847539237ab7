// One event-scheduler request that a queued RSVP message was sent for: the
// configuration object it named, its instance and what the transmit thread
// does for it.
#pragma once

#include <cstdint>

#include "eComponentId.h"

namespace EmProto_eHal {
namespace Protocol {

struct RSVPSendRequest {
    static constexpr uint8_t kReport = 0x01;       // answer the request with the send's outcome
    static constexpr uint8_t kRateLimited = 0x02;  // wait for the port's RSVP rate limiter

    EmProto_EMultiComponentId path;
    uint32_t instance = 0;
    uint8_t flags = 0;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
