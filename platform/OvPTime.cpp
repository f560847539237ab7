#include "OvPTime.h"

#include "eClock.h"

uint32_t GetTickCount()
{
    return static_cast<uint32_t>(EmProto_Clock::NowMs());
}

std::ostream& GetTimestamp(std::ostream& out)
{
    out << GetTickCount();
    return out;
}

void PickMinTime(uint32_t now, uint32_t deadline, struct timeval& timeout)
{
    if (deadline == 0) {
        return;
    }
    // A deadline at or before now, by the wrap-safe difference.
    const int32_t left = static_cast<int32_t>(deadline - now);
    if (left <= 0) {
        timeout.tv_usec = 1;
        return;
    }
    // Beyond 2^21 ms the shifted value would turn negative; such a deadline
    // is further away than any time-out the select loop builds.
    if (left >= (1 << 21)) {
        return;
    }
    // Milliseconds to microseconds by a shift (x 1024): up to 2.4 % late,
    // never early.
    const int32_t usec = static_cast<int32_t>(static_cast<uint32_t>(left) << 10);
    if (usec < static_cast<int32_t>(timeout.tv_usec)) {
        timeout.tv_usec = usec;
    }
}
