/* The state-table library, C form: the one row shape, search and trace texts
 * that every state machine of the system keeps, the daemons' and the kernel
 * modules' C machines here and the library's C++ machines through
 * eStateTable.h, which is this header with types on it.
 *
 * A machine is one array of rows searched in order, the first row that fits
 * winning: the states it applies in (a bit mask of state numbers), its event,
 * the facts that must hold (when) and those that must not (unless), the
 * action, and the next state (OV_ST_UNCHANGED keeps it). Where a protocol
 * says the new state "depends upon" what the action finds, the table has one
 * row per outcome, each with the facts that decide it. An event that no row
 * takes in the state is unexpected there: it is logged and changes nothing.
 *
 * The state lives in a struct ov_st_state that only ov_st_apply writes; a
 * machine reads it with ov_st_get.
 *
 * Trace texts, the same in every machine:
 *   "<who>: <A> -> <B> on <E>"                   a row changed the state
 *   "<who>: unexpected event <E> in state <S>"   no row took the event
 * An event without a name is written as its number, "0x%04x"; the word
 * "state" may carry the machine's own qualifier ("own restart state"). */
#ifndef OV_STATE_TABLE_H
#define OV_STATE_TABLE_H

#ifdef __KERNEL__
/* A module built against the kernel's headers: its types and snprintf. */
#include <linux/kernel.h>
#include <linux/stddef.h>
#include <linux/types.h>
#else
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t ov_st_set;   /* bit per state number, 0 to 31 */
typedef uint32_t ov_st_facts; /* bit per fact the machine defines */

#define OV_ST_UNCHANGED (-1)
#define OV_ST_MAX_STATES 32
/* The set of one state, for a row written as a constant (0 to 31). */
#define OV_ST_IN(state) ((ov_st_set)1u << (state))

#define OV_ST_MOVE_TEXT "%s: %s -> %s on %s"
#define OV_ST_UNEXPECTED_TEXT "%s: unexpected event %s in %s %s"
#define OV_ST_EVENT_NUMBER_TEXT "0x%04x"

struct ov_st_row {
    ov_st_set states;
    int event;
    ov_st_facts when;
    ov_st_facts unless;
    int action;
    int next; /* a state, or OV_ST_UNCHANGED */
};

struct ov_st_table {
    const struct ov_st_row *rows;
    size_t row_count;
    const char *const *state_names; /* by state number */
    size_t state_count;
    const char *const *event_names; /* by event - first_event; a gap is NULL */
    size_t event_count;
    int first_event;
    const char *state_word; /* "state" */
};

struct ov_st_state {
    int ov_st_value_; /* written by ov_st_apply only */
};

/* One application of the table. */
struct ov_st_step {
    int from;
    int to;
    int event;
    const struct ov_st_row *row; /* NULL: the event was unexpected */
};

static inline ov_st_set ov_st_in(int state)
{
    return state >= 0 && state < OV_ST_MAX_STATES ? (ov_st_set)1u << state : 0u;
}

/* Every state from first to last, both included. */
static inline ov_st_set ov_st_between(int first, int last)
{
    ov_st_set set = 0;
    int s;
    for (s = first; s <= last; ++s) set |= ov_st_in(s);
    return set;
}

/* The first row of (state, event) whose condition the facts meet; NULL when
 * none does. */
static inline const struct ov_st_row *ov_st_find(const struct ov_st_table *table, int state, int event,
                                                 ov_st_facts facts)
{
    size_t i;
    const ov_st_set bit = ov_st_in(state);
    for (i = 0; i < table->row_count; ++i) {
        const struct ov_st_row *row = &table->rows[i];
        if ((row->states & bit) != 0 && row->event == event && (facts & row->when) == row->when &&
            (facts & row->unless) == 0) {
            return row;
        }
    }
    return NULL;
}

/* The facts that the rows of (state, event) look at: a machine computes only
 * these. */
static inline ov_st_facts ov_st_wanted(const struct ov_st_table *table, int state, int event)
{
    size_t i;
    ov_st_facts wanted = 0;
    const ov_st_set bit = ov_st_in(state);
    for (i = 0; i < table->row_count; ++i) {
        const struct ov_st_row *row = &table->rows[i];
        if ((row->states & bit) != 0 && row->event == event) wanted |= row->when | row->unless;
    }
    return wanted;
}

/* NULL outside the list or in a gap of it. */
static inline const char *ov_st_state_name(const struct ov_st_table *table, int state)
{
    return state >= 0 && (size_t)state < table->state_count ? table->state_names[state] : NULL;
}

static inline const char *ov_st_event_name(const struct ov_st_table *table, int event)
{
    const long at = (long)event - (long)table->first_event;
    return at >= 0 && (size_t)at < table->event_count ? table->event_names[at] : NULL;
}

static inline void ov_st_init(struct ov_st_state *state, int initial)
{
    state->ov_st_value_ = initial;
}

static inline int ov_st_get(const struct ov_st_state *state)
{
    return state->ov_st_value_;
}

/* Looks the event up in the state under the facts and commits the row's next
 * state. The action is the caller's to carry out. */
static inline struct ov_st_step ov_st_apply(const struct ov_st_table *table, struct ov_st_state *state, int event,
                                            ov_st_facts facts)
{
    struct ov_st_step step;
    step.from = state->ov_st_value_;
    step.event = event;
    step.row = ov_st_find(table, step.from, event, facts);
    step.to = step.row != NULL && step.row->next != OV_ST_UNCHANGED ? step.row->next : step.from;
    state->ov_st_value_ = step.to;
    return step;
}

/* The step's trace line, without a line end: the move when the state
 * changed, "unexpected event" when no row took the event, empty otherwise.
 * Returns what snprintf returns. */
static inline int ov_st_step_text(char *out, size_t size, const struct ov_st_table *table, const char *who,
                                  const struct ov_st_step *step)
{
    char number[16];
    const char *event = ov_st_event_name(table, step->event);
    const char *from = ov_st_state_name(table, step->from);
    if (event == NULL) {
        snprintf(number, sizeof number, OV_ST_EVENT_NUMBER_TEXT, (unsigned)step->event);
        event = number;
    }
    if (from == NULL) from = "?";
    if (step->row == NULL) {
        return snprintf(out, size, OV_ST_UNEXPECTED_TEXT, who, event,
                        table->state_word != NULL ? table->state_word : "state", from);
    }
    if (step->to != step->from) {
        const char *to = ov_st_state_name(table, step->to);
        return snprintf(out, size, OV_ST_MOVE_TEXT, who, from, to != NULL ? to : "?", event);
    }
    if (size > 0) out[0] = '\0';
    return 0;
}

#ifdef __cplusplus
}
#endif

#endif /* OV_STATE_TABLE_H */
