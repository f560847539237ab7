// The bookkeeping of one event-scheduler request that waits on RSVP-TE
// signalling: it hangs on an LSP or a sender, or travels with one queued
// packet, until the request can be answered.
#pragma once

#include <cstdint>

#include "eComponentId.h"

namespace ERSVP {

struct PendingReplyRecord {
    // Answer once the packet that carries the record has been transmitted.
    static constexpr uint32_t kReplyOwed = 0x1;
    // The carrying Path was started under the port's LSP set-up rate limiter.
    static constexpr uint32_t kRateControlled = 0x2;

    EmProto_EComponentId componentId;  // ID path the request named
    uint32_t instance = 0;             // request instance
    uint32_t flags = 0;
};

}  // namespace ERSVP
