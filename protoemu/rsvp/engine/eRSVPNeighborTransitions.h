// The shapes the neighbour's two transition tables share: a row applies in
// the states of its bit mask and names the next state, or kStay.
#pragma once

#include <cstdint>

namespace ERSVP::transitions {

constexpr uint8_t kStay = 0xFF;

constexpr uint8_t Bit(uint8_t state)
{
    return static_cast<uint8_t>(1u << state);
}

}  // namespace ERSVP::transitions
