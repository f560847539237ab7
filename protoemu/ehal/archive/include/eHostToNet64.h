// 64-bit host-to-network byte order.
#pragma once

#include <cstdint>

uint64_t EHostToNet64(uint64_t value);
