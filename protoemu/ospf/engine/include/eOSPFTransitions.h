// The one representation of the OSPF state machines (RFC 2328 sections 9.3
// and 10.3): a state is a small number in the RFC's order, so that "Init or
// greater" is a comparison; a set of states is a bit mask of those numbers;
// a machine is one table of rows {states, event, condition, action, next
// state} searched in order, the first row that fits winning.
//
// Where the RFC says that the new state "depends upon action routine"
// (2-WayReceived, AdjOK?, ExchangeDone, the DR election), the table has one
// row per outcome, each with the condition that decides it: the facts it
// needs (when) and the facts that rule it out (unless). A machine computes
// only the facts that the rows of its (state, event) look at.
#pragma once

#include <cstddef>
#include <cstdint>

namespace EOSPFTransitions {

using StateSet = uint32_t;
using Facts = uint32_t;

// The row keeps the state (RFC 2328: "No state change").
constexpr int32_t kUnchanged = -1;

constexpr StateSet In(int32_t state)
{
    return 1u << state;
}

// Every state from `first` to `last`, both included.
constexpr StateSet Between(int32_t first, int32_t last)
{
    StateSet set = 0;
    for (int32_t s = first; s <= last; ++s) set |= In(s);
    return set;
}

template <typename Event, typename Action>
struct Row {
    StateSet states;
    Event event;
    Facts when;    // facts that must hold
    Facts unless;  // facts that must not hold
    Action action;
    int32_t next;    // a state, or kUnchanged
};

// The facts the rows of (state, event) look at.
template <typename R, std::size_t N, typename Event>
constexpr Facts WantedFacts(const R (&table)[N], int32_t state, Event event)
{
    Facts wanted = 0;
    for (const R& row : table) {
        if ((row.states & In(state)) != 0 && row.event == event) wanted |= row.when | row.unless;
    }
    return wanted;
}

// The first row of (state, event) whose condition the facts meet; null when
// the table has none: the event is unexpected in that state.
template <typename R, std::size_t N, typename Event>
constexpr const R* Find(const R (&table)[N], int32_t state, Event event, Facts facts)
{
    if (state < 0 || state >= 32) return nullptr;
    for (const R& row : table) {
        if ((row.states & In(state)) != 0 && row.event == event && (facts & row.when) == row.when &&
            (facts & row.unless) == 0) {
            return &row;
        }
    }
    return nullptr;
}

}  // namespace EOSPFTransitions
