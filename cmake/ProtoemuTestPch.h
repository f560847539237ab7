// The headers every test binary precompiles. They are system headers, and
// are marked so here again: GCC 12 loses that mark for code it inlines from
// a precompiled header and then reports its known false -Warray-bounds
// inside <string>, which it never reports for the same headers included
// directly.
#pragma once
#pragma GCC system_header

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>
