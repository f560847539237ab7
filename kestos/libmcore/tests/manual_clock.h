// The daemon loop's clock in tests: the milliseconds a test sets in g_now.
#pragma once

#include <cstdint>

namespace mcore_test {

inline int32_t g_now;
inline int32_t manual_clock() { return g_now; }

}  // namespace mcore_test
