// Time keeping of the socket layer: an unsigned 32-bit millisecond tick
// (the library's one tick source, so a test's manual clock drives it),
// compared only by unsigned difference, and the select time-out helper.
#pragma once

#include <cstdint>
#include <ostream>
#include <sys/time.h>

// The current tick, wrapping modulo 2^32.
uint32_t GetTickCount();
// Writes the current tick as an unsigned decimal number.
std::ostream& GetTimestamp(std::ostream& out);
// Lowers the microsecond part of a select time-out towards `deadline`:
// deadline 0 is none; a deadline at or before now gives 1 us; otherwise
// (deadline - now) x 1024 replaces the microsecond part when smaller. The
// seconds part is left alone. Callers keep deadlines under about 35 minutes
// ahead and time-outs at most one second.
void PickMinTime(uint32_t now, uint32_t deadline, struct timeval& timeout);
