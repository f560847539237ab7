// A state machine kept as data: a table of moves indexed [state][event],
// and the names of its states and events for traces. `Machine` declares the
// enums State (ending in kStateCount), Event (ending in kEventCount) and
// Action (with kUnexpected), and a struct Move {Action action; State next;}.
#pragma once

#include <cstddef>

namespace EStateTable {

// The move of `event` in `state`. An event that the table does not expect
// there, or a number outside the table, yields kUnexpected and keeps the
// state as it is.
template <class Machine>
typename Machine::Move Lookup(const typename Machine::Move (&table)[Machine::kStateCount][Machine::kEventCount],
                             typename Machine::State state, typename Machine::Event event)
{
    if (state < 0 || state >= Machine::kStateCount || event < 0 || event >= Machine::kEventCount) {
        return {Machine::kUnexpected, state};
    }
    typename Machine::Move move = table[state][event];
    if (move.action == Machine::kUnexpected) {
        move.next = state;
    }
    return move;
}

// The name of a state or an event, "?" outside the list.
template <std::size_t N>
const char* Name(const char* const (&names)[N], int index)
{
    return index >= 0 && static_cast<std::size_t>(index) < N ? names[index] : "?";
}

}  // namespace EStateTable
