// The standard headers the libraries' units parse, precompiled once for
// every library of the tree (protoemu_lib_pch in cmake/Protoemu.cmake).
// Most library units are small: a second of CPU of their two went to
// parsing these headers again in each. They are system headers, marked so
// again for code GCC inlines from a precompiled header (see
// ProtoemuTestPch.h).
#pragma once
#pragma GCC system_header

// The libraries' C sources get the header's C form, which is empty.
#ifdef __cplusplus

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <numeric>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#endif  // __cplusplus
