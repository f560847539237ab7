/* Timing wheels: many periodic events of one period share one wheel, which
 * a single periodic timer of the thread's event loop advances slot by slot.
 * Wheels and events belong to the thread that made them. */
#ifndef MCORE_OV_TIMER_ARRAY_H
#define MCORE_OV_TIMER_ARRAY_H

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
    uint32_t count;
};

struct ov_tarray_event {
    struct ov_tarray_event *next;
    struct ov_tarray_event *prev;
    ov_tarray_cb callback;
    void *arg;
    struct ov_tarray *wheel;
    struct ov_tarray_list *list; /* the list holding it; NULL while it fires */
    uint16_t slot;  /* home slot */
    uint8_t state;  /* enum ov_tarray_event_state */
};

struct thread;

struct ov_tarray {
    uint8_t mode;
    uint32_t period_ms;
    uint16_t slots;
    uint32_t refcount;
    struct ov_tarray_list *slot_lists;
    uint16_t insert_cursor; /* spread mode */
    uint16_t current;
    struct ov_tarray_list due;
    struct thread *tick; /* every period / slots ms */
    struct ov_tarray_event *firing; /* cleared when it is removed while it fires */
    uint8_t ticking;
    uint8_t released; /* the last reference went during a tick */
    /* Removed events kept for the next adds (singly linked through next),
     * at most OV_TARRAY_SPARE_LIMIT: a remove + add reuses a block still in
     * cache instead of a round trip through the allocator. */
    struct ov_tarray_event *spare;
    uint16_t spare_count;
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

struct ov_tarray_event *ov_tarray_event_add(struct ov_tarray *wheel, ov_tarray_cb callback, void *arg);
void ov_tarray_event_run_soon(struct ov_tarray_event *event);
void ov_tarray_event_restart(struct ov_tarray_event *event);
void ov_tarray_event_pause(struct ov_tarray_event *event);
void ov_tarray_event_resume(struct ov_tarray_event *event);
/* Takes the event out of its list and frees it. */
void ov_tarray_event_remove(struct ov_tarray_event *event);

/* One tick of a wheel; run by its timer. */
void ov_tarray_on_tick(struct ov_tarray *wheel);

#ifdef __cplusplus
}
#endif

#endif
