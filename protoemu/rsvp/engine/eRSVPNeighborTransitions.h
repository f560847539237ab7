// The shapes the neighbour's two transition tables share: a row applies in
// the states of its bit mask and names the next state, or kStay.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ERSVP::transitions {

constexpr uint8_t kStay = 0xFF;

constexpr uint8_t Bit(uint8_t state)
{
    return static_cast<uint8_t>(1u << state);
}

// The first row of the table for the event that applies in the state;
// null when none does.
template <class Row, std::size_t N, class Event>
const Row* FindRow(const Row (&table)[N], Event event, uint8_t state)
{
    for (const Row& row : table) {
        if (row.event == event && (row.states & Bit(state)) != 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace ERSVP::transitions
