/* Timing wheels: many periodic events of one period share one wheel, which
 * a single periodic timer of the thread's event loop advances slot by slot.
 * Wheels and events belong to the thread that made them. */
#ifndef MCORE_OV_TIMER_ARRAY_H
#define MCORE_OV_TIMER_ARRAY_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define OV_TARRAY_MODE_SPREAD 0 /* any other mode: aligned */

enum ov_tarray_event_state {
    OV_TARRAY_EVENT_ACTIVE = 0,
    OV_TARRAY_EVENT_PAUSED = 1,
    OV_TARRAY_EVENT_DUE = 2
};

struct ov_tarray;
struct ov_tarray_event;

/* Returns a delay in slots: 1..N moves the event that many slots ahead of
 * the current one; 0 or more than N keeps it where it is. */
typedef uint32_t (*ov_tarray_cb)(void *arg);

struct ov_tarray_list {
    struct ov_tarray_event *head;
    struct ov_tarray_event *tail;
};

/* Which of its wheel's lists holds an event. */
enum ov_tarray_event_where {
    OV_TARRAY_IN_NONE = 0, /* none: it fires, or is freed */
    OV_TARRAY_IN_SLOT = 1, /* the list of its home slot */
    OV_TARRAY_IN_DUE = 2,
    OV_TARRAY_IN_PENDING = 3 /* the slot a tick is serving */
};

/* An event names its list by a code, not a pointer: what a remove + add
 * reads and writes then lies in its first 44 bytes, so that the block of
 * 48 crosses no more cache lines than its links and list alone would. */
struct ov_tarray_event {
    struct ov_tarray_event *next;
    struct ov_tarray_event *prev;
    ov_tarray_cb callback;
    void *arg;
    struct ov_tarray *wheel;
    uint16_t slot;  /* home slot */
    uint8_t state;  /* enum ov_tarray_event_state */
    uint8_t where;  /* enum ov_tarray_event_where */
};

struct thread;

struct ov_tarray {
    /* What a remove and an add read and write, side by side. */
    struct ov_tarray_list *slot_lists;
    struct ov_tarray_event *firing; /* cleared when it is removed while it fires */
    /* Removed events kept for the next adds, at most OV_TARRAY_SPARE_LIMIT:
     * a remove + add reuses a block still in cache instead of a round trip
     * through the allocator. The last one removed is kept apart, so that a
     * remove and the add after it store one word each for it; the others
     * are singly linked through next. */
    struct ov_tarray_event *recent;
    uint16_t slots;
    uint16_t insert_cursor; /* spread mode */
    uint16_t current;
    uint8_t mode;
    uint8_t released; /* the last reference went during a tick */
    uint8_t ticking;
    uint32_t period_ms;
    uint32_t refcount;
    struct ov_tarray_event *spare;
    uint16_t spare_count; /* on the spare list, the recent one not counted */
    struct ov_tarray_list due;
    struct ov_tarray_list pending; /* the current slot's events while it ticks */
    struct thread *tick; /* every period / slots ms */
};

#define OV_TARRAY_SPARE_LIMIT 64

/* The calling thread's registry of wheels: made at thread start, freed with
 * every wheel at thread exit. */
int ov_tarray_thread_start(void);
void ov_tarray_thread_exit(void);

/* The calling thread's wheel of that key, made when absent; one reference
 * per call. NULL without a registry or memory, or with 0 slots. */
struct ov_tarray *ov_tarray_get(uint32_t period_ms, uint16_t slots, uint8_t mode);
/* Drops one reference; the last removes the wheel, its timer and events. */
void ov_tarray_release(struct ov_tarray *wheel);

static inline struct ov_tarray_event *ov_tarray_event_add(struct ov_tarray *wheel, ov_tarray_cb callback,
                                                          void *arg);
void ov_tarray_event_run_soon(struct ov_tarray_event *event);
void ov_tarray_event_restart(struct ov_tarray_event *event);
void ov_tarray_event_pause(struct ov_tarray_event *event);
void ov_tarray_event_resume(struct ov_tarray_event *event);
/* Takes the event out of its list and frees it. */
static inline void ov_tarray_event_remove(struct ov_tarray_event *event);

/* One tick of a wheel; run by its timer. */
void ov_tarray_on_tick(struct ov_tarray *wheel);

/* The cases of an add and a remove that the inline forms below leave to
 * ov_timer_array.c. Cold: a caller's loop keeps its values in the
 * registers a call would take, and saves them only on the way to these. */
#if defined(__GNUC__)
#define OV_TARRAY_COLD __attribute__((cold))
#else
#define OV_TARRAY_COLD
#endif
OV_TARRAY_COLD struct ov_tarray_event *ov_tarray_event_add_rest(struct ov_tarray *wheel, ov_tarray_cb callback,
                                                                void *arg);
OV_TARRAY_COLD void ov_tarray_event_remove_rest(struct ov_tarray_event *event);

/* The common remove and add are inline: a remove of an event on its home
 * slot's list and the add that takes its block straight back (a spread
 * wheel). Called through a library boundary they cost the caller the
 * registers it keeps across the calls, and a wheel's churn of events is
 * bound by the misses on the lists it touches, which the caller's own
 * work overlaps only when it sees the code. */
/* The event out of `list`, which holds it; its own links are left as they
 * are. */
static inline void ov_tarray_list_take_out(struct ov_tarray_list *list, struct ov_tarray_event *e)
{
    struct ov_tarray_event *prev = e->prev, *next = e->next;
    if (prev)
        prev->next = next;
    else
        list->head = next;
    if (next)
        next->prev = prev;
    else
        list->tail = prev;
}

static inline void ov_tarray_event_remove(struct ov_tarray_event *e)
{
    if (!e)
        return;
    struct ov_tarray *w = e->wheel;
    if (__builtin_expect(w->firing == e || e->where != OV_TARRAY_IN_SLOT || w->recent != NULL, 0)) {
        ov_tarray_event_remove_rest(e);
        return;
    }
    /* Out of its slot's list; its own fields are left as they are, since
     * the add that takes the block writes them all but the wheel. */
    ov_tarray_list_take_out(&w->slot_lists[e->slot], e);
    w->recent = e;
}

/* The next slot of a spread wheel's cursor, which wraps by a compare once
 * a turn (no division on an add). */
static inline uint16_t ov_tarray_spread_slot(struct ov_tarray *w)
{
    uint16_t slot = w->insert_cursor;
    uint16_t next = (uint16_t)(slot + 1);
    if (__builtin_expect(next == w->slots, 0))
        next = 0;
    w->insert_cursor = next;
    return slot;
}

/* Every field of the event but its wheel is written, once, and it goes on
 * the head of the slot's list: a block from the wheel's spares carries
 * nothing of the event it was but the wheel, which is this one. */
static inline struct ov_tarray_event *ov_tarray_place(struct ov_tarray *w, struct ov_tarray_event *e, uint16_t slot,
                                                      ov_tarray_cb callback, void *arg)
{
    struct ov_tarray_list *list = &w->slot_lists[slot];
    struct ov_tarray_event *head = list->head;
    e->next = head;
    e->prev = NULL;
    e->callback = callback;
    e->arg = arg;
    e->slot = slot;
    e->state = OV_TARRAY_EVENT_ACTIVE;
    e->where = OV_TARRAY_IN_SLOT;
    if (head)
        head->prev = e;
    else
        list->tail = e;
    list->head = e;
    return e;
}

static inline struct ov_tarray_event *ov_tarray_event_add(struct ov_tarray *w, ov_tarray_cb callback, void *arg)
{
    struct ov_tarray_event *e = w->recent;
    if (__builtin_expect(e == NULL || w->mode != OV_TARRAY_MODE_SPREAD, 0))
        return ov_tarray_event_add_rest(w, callback, arg);
    w->recent = NULL;
    return ov_tarray_place(w, e, ov_tarray_spread_slot(w), callback, arg);
}

#ifdef __cplusplus
}
#endif

#endif
