// The headers every test binary precompiles. They are system headers, and
// are marked so here again: GCC 12 loses that mark for code it inlines from
// a precompiled header and then reports its known false -Warray-bounds
// inside <string>, which it never reports for the same headers included
// directly.
#pragma once
#pragma GCC system_header

// The test programs' C sources get the header's C form, which is empty.
#ifdef __cplusplus

// The standard headers come before the test framework: the kernel-module
// tests' include path (the user-space kernel API) reaches the framework's
// system headers and defines words such as __init, which the standard
// headers use as names.
#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#endif  // __cplusplus
