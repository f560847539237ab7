// The state-table library every state machine of the system keeps (the C
// form, ov_state_table.h, with types on it): a machine is one array of rows
// {states, event, when, unless, action, next} searched in order, the first
// row that fits winning; name arrays for its states and events; one trace
// line per move, "<who>: A -> B on E", and one for an event no row takes,
// "<who>: unexpected event E in state S".
//
// A machine's state is an EStateTable::State, which Table::Apply alone
// writes: anything else that assigns it does not compile. Apply commits the
// row's next state and hands the row back; carrying out the action, and
// tracing the step, is the machine's own (under its lock or after it, as the
// machine needs).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>

#include "ov_state_table.h"

namespace EStateTable {

using StateSet = ov_st_set;
using Facts = ov_st_facts;
using Row = ov_st_row;

// The row keeps the state.
constexpr int kUnchanged = OV_ST_UNCHANGED;

constexpr StateSet In(int state)
{
    return state >= 0 && state < OV_ST_MAX_STATES ? StateSet{1} << state : StateSet{0};
}

// Every state from `first` to `last`, both included.
constexpr StateSet Between(int first, int last)
{
    StateSet set = 0;
    for (int s = first; s <= last; ++s) set |= In(s);
    return set;
}

template <typename S, typename E, typename A>
class Table;

// A machine's state: read as its enum anywhere, copied with the record that
// holds it, written by Table::Apply alone. It starts in `kInitial`.
template <typename S, S kInitial = S{}>
class State {
    static_assert(std::is_enum_v<S>, "a state is a value of the machine's state enum");

public:
    using Value = S;
    static constexpr S kInitialValue = kInitial;

    // Explicit, so that "state = {}" is no back door to the initial state.
    explicit constexpr State() = default;
    constexpr operator S() const { return m_value; }
    constexpr S Get() const { return m_value; }

private:
    template <typename, typename, typename>
    friend class Table;
    S m_value = kInitial;
};

// True for a state that Table::Apply alone writes: no value of its enum and
// no number assigns or makes one (braces do not either, which no trait can
// ask). Copies of the whole state, with the record holding it, remain.
template <typename Cell>
concept WrittenByApplyAlone = requires { typename Cell::Value; } && std::is_copy_constructible_v<Cell> &&
                              !std::is_assignable_v<Cell&, typename Cell::Value> &&
                              !std::is_assignable_v<Cell&, int> && !std::is_constructible_v<Cell, typename Cell::Value> &&
                              !std::is_constructible_v<Cell, int>;

// One application of a table: the state before and after, the event, and
// the row that took it (null: the event was unexpected in `from`).
template <typename S, typename E, typename A>
struct Step {
    const Table<S, E, A>* table = nullptr;  // null: no step was taken
    S from{};
    S to{};
    E event{};
    const Row* row = nullptr;

    bool Taken() const { return table != nullptr; }
    bool Unexpected() const { return table != nullptr && row == nullptr; }
    bool Moved() const { return row != nullptr && to != from; }
    A Action() const { return row != nullptr ? static_cast<A>(row->action) : A{}; }
    // "<who>: A -> B on E" after a move, "<who>: unexpected event E in state
    // S" after an unexpected event, empty otherwise; no line end.
    std::string Text(const std::string& who) const
    {
        if (table == nullptr) return {};
        const ov_st_step step{static_cast<int>(from), static_cast<int>(to), static_cast<int>(event), row};
        const int n = ov_st_step_text(nullptr, 0, &table->C(), who.c_str(), &step);
        if (n <= 0) return {};
        std::string out(static_cast<std::size_t>(n), '\0');
        ov_st_step_text(out.data(), out.size() + 1, &table->C(), who.c_str(), &step);
        return out;
    }
    // The text with its line end, or nothing.
    std::string Line(const std::string& who) const
    {
        std::string text = Text(who);
        return text.empty() ? text : text + "\n";
    }
};

template <typename S, typename E = int, typename A = int>
class Table {
public:
    using StepType = Step<S, E, A>;

    // Events are numbered from `firstEvent` in the event names; `stateWord`
    // is the word before the state in the "unexpected event" line.
    template <std::size_t R, std::size_t NS, std::size_t NE>
    constexpr Table(const Row (&rows)[R], const char* const (&states)[NS], const char* const (&events)[NE],
                    int firstEvent = 0, const char* stateWord = "state")
        : m_table{rows, R, states, NS, events, NE, firstEvent, stateWord}
    {
    }

    // The first row of (state, event) whose condition the facts meet; null
    // when the table has none: the event is unexpected in that state.
    const Row* Find(int state, E event, Facts facts) const
    {
        return ov_st_find(&m_table, state, static_cast<int>(event), facts);
    }
    // The facts that the rows of (state, event) look at.
    Facts Wanted(int state, E event) const { return ov_st_wanted(&m_table, state, static_cast<int>(event)); }
    // Null outside the name lists.
    const char* StateName(int state) const { return ov_st_state_name(&m_table, state); }
    const char* EventName(E event) const { return ov_st_event_name(&m_table, static_cast<int>(event)); }
    std::size_t StateCount() const { return m_table.state_count; }
    const Row* begin() const { return m_table.rows; }
    const Row* end() const { return m_table.rows + m_table.row_count; }
    const ov_st_table& C() const { return m_table; }

    // The applier: looks `event` up in the state under the facts and commits
    // the row's next state; an unexpected event keeps it.
    template <S kInitial>
    StepType Apply(State<S, kInitial>& state, E event, Facts facts = 0) const
    {
        ov_st_state cell;
        ov_st_init(&cell, static_cast<int>(state.m_value));
        const ov_st_step applied = ov_st_apply(&m_table, &cell, static_cast<int>(event), facts);
        state.m_value = static_cast<S>(ov_st_get(&cell));
        StepType step;
        step.table = this;
        step.from = static_cast<S>(applied.from);
        step.to = state.m_value;
        step.event = event;
        step.row = applied.row;
        return step;
    }
    // The same, with the facts computed by `factsOf(wanted)` from the facts
    // that the rows of (state, event) look at.
    template <S kInitial, typename FactsOf>
        requires std::is_invocable_r_v<Facts, FactsOf, Facts>
    StepType Apply(State<S, kInitial>& state, E event, FactsOf&& factsOf) const
    {
        return Apply(state, event, static_cast<Facts>(factsOf(Wanted(state, event))));
    }

private:
    ov_st_table m_table;
};

}  // namespace EStateTable
