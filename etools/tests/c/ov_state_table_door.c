/* A small machine kept in the C form of the state-table library, compiled
 * as C: the C++ test drives it beside the same machine kept through
 * eStateTable.h and compares what both say. */
#include "ov_state_table_door.h"

#include "ov_state_table.h"

enum { closed, open, locked };
enum { push, pull, lock_it, unlock, knock = 0x20 };
enum { nothing, swing, turn };
enum { key = 0x1 };

static const struct ov_st_row door_rows[] = {
    {OV_ST_IN(closed), push, 0, 0, swing, open},
    {OV_ST_IN(open), pull, 0, 0, swing, closed},
    {OV_ST_IN(closed), lock_it, key, 0, turn, locked},
    {OV_ST_IN(closed), lock_it, 0, key, nothing, OV_ST_UNCHANGED},
    {OV_ST_IN(locked), unlock, key, 0, turn, closed},
};

static const char *const door_states[] = {"Closed", "Open", "Locked"};
static const char *const door_events[] = {"Push", "Pull", "Lock", "Unlock"};

static const struct ov_st_table door = {door_rows, sizeof door_rows / sizeof door_rows[0], door_states, 3,
                                        door_events, 4, 0, "state"};

int ov_st_door_walk(const int *events, const unsigned *facts, int count, char *text, size_t size)
{
    struct ov_st_state state;
    size_t used = 0;
    int i;
    ov_st_init(&state, closed);
    text[0] = '\0';
    for (i = 0; i < count; ++i) {
        const struct ov_st_step step = ov_st_apply(&door, &state, events[i], facts[i]);
        const int n = ov_st_step_text(text + used, size - used, &door, "door", &step);
        if (n < 0 || (size_t)n + 1 >= size - used) return -1;
        used += (size_t)n;
        if (n > 0) {
            text[used++] = '\n';
            text[used] = '\0';
        }
    }
    return ov_st_get(&state);
}
