// A timer's expiry against a tick read once for a whole pass over the
// state tables: a pass over every LSP reads the clock once, not once per
// timer, and a timer that comes due while the pass serves the others is
// the next pass's.
#pragma once

#include <cstdint>

#include "ePortable.h"
#include "eTimer.h"

namespace ERSVP {

// EmProto_ETimer::IsExpired at the tick `now` of EGetTickCount.
inline bool ExpiredAt(const EmProto_ETimer& timer, int32_t now)
{
    return timer.GetDuration() != 0 && ETickDiff(timer.GetExpiry(), now) <= 0;
}

}  // namespace ERSVP
