/* Timing wheels. A wheel of N slots advances one slot every period / N ms,
 * so an event sitting in a slot fires once a period; events of one period
 * are spread over the period (spread mode) or all fire one period after
 * they were added or restarted (aligned mode). */
#include "ov_timer_array.h"

#include <stddef.h>
#include <stdlib.h>

#include "hash.h"
#include "ov_assert.h"
#include "pal_memory.h"
#include "thread.h"

_Static_assert(offsetof(struct ov_tarray_event, where) + 1 <= 6 * sizeof(void *),
               "timer array: what an add writes fits in six words");

struct wheel_key {
    uint8_t mode;
    uint32_t period_ms;
    uint16_t slots;
};

static _Thread_local struct hash_table *registry;

static uint32_t key_hash(void *key)
{
    const struct wheel_key *k = key;
    return (uint32_t)k->slots | ((uint32_t)k->mode << 28) | (k->period_ms << 16);
}

static int key_equal(void *data, void *key)
{
    const struct ov_tarray *w = data;
    const struct wheel_key *k = key;
    return w->mode == k->mode && w->period_ms == k->period_ms && w->slots == k->slots;
}

/* The list an event's code names: a slot's is that of its home slot, the
 * one slot list an event of the wheel is ever on. */
static inline struct ov_tarray_list *list_of(struct ov_tarray *w, const struct ov_tarray_event *e)
{
    switch (e->where) {
    case OV_TARRAY_IN_SLOT:
        return &w->slot_lists[e->slot];
    case OV_TARRAY_IN_DUE:
        return &w->due;
    case OV_TARRAY_IN_PENDING:
        return &w->pending;
    default:
        return NULL;
    }
}

static void list_append(struct ov_tarray_list *list, struct ov_tarray_event *e, uint8_t where)
{
    e->next = NULL;
    e->prev = list->tail;
    if (list->tail)
        list->tail->next = e;
    else
        list->head = e;
    list->tail = e;
    e->where = where;
}

/* Onto the head of the list of its home slot. */
static void list_push_slot(struct ov_tarray *w, struct ov_tarray_event *e)
{
    struct ov_tarray_list *list = &w->slot_lists[e->slot];
    e->prev = NULL;
    e->next = list->head;
    if (list->head)
        list->head->prev = e;
    else
        list->tail = e;
    list->head = e;
    e->where = OV_TARRAY_IN_SLOT;
}

/* Out of its list, if on one; its own links are left as they are. */
static inline void list_take_out(struct ov_tarray *w, struct ov_tarray_event *e)
{
    struct ov_tarray_list *list = list_of(w, e);
    if (list)
        ov_tarray_list_take_out(list, e);
}

static void list_unlink(struct ov_tarray *w, struct ov_tarray_event *e)
{
    list_take_out(w, e);
    e->next = e->prev = NULL;
    e->where = OV_TARRAY_IN_NONE;
}

static uint16_t slot_before(const struct ov_tarray *w, uint16_t slot)
{
    return slot == 0 ? (uint16_t)(w->slots - 1) : (uint16_t)(slot - 1);
}

static int on_timer(struct thread *task)
{
    ov_tarray_on_tick(task->arg);
    return 0;
}

int ov_tarray_thread_start(void)
{
    if (registry)
        return 0;
    registry = hash_create(64, key_hash, key_equal);
    return registry ? 0 : -1;
}

static void wheel_free(struct ov_tarray *w)
{
    if (w->tick)
        thread_cancel(w->tick);
    for (uint32_t i = 0; i <= w->slots; ++i) {
        struct ov_tarray_list *list = i < w->slots ? &w->slot_lists[i] : &w->due;
        while (list->head) {
            struct ov_tarray_event *e = list->head;
            list_unlink(w, e);
            pal_mem_free(MTYPE_OV_TARRAY_EVENT, e);
        }
    }
    pal_mem_free(MTYPE_OV_TARRAY_EVENT, w->recent);
    while (w->spare) {
        struct ov_tarray_event *e = w->spare;
        w->spare = e->next;
        pal_mem_free(MTYPE_OV_TARRAY_EVENT, e);
    }
    pal_mem_free(MTYPE_OV_TARRAY_SLOTS, w->slot_lists);
    pal_mem_free(MTYPE_OV_TARRAY, w);
}

static void free_registered(void *data) { wheel_free(data); }

void ov_tarray_thread_exit(void)
{
    if (!registry)
        return;
    hash_clean(registry, free_registered);
    hash_free(registry);
    registry = NULL;
}

struct ov_tarray *ov_tarray_get(uint32_t period_ms, uint16_t slots, uint8_t mode)
{
    if (!registry || slots == 0)
        return NULL;
    struct wheel_key key = {.mode = mode, .period_ms = period_ms, .slots = slots};
    struct ov_tarray *w = hash_lookup(registry, &key);
    if (w) {
        w->refcount++;
        return w;
    }
    w = pal_mem_zalloc(MTYPE_OV_TARRAY, sizeof *w);
    if (!w)
        return NULL;
    w->slot_lists = pal_mem_zalloc(MTYPE_OV_TARRAY_SLOTS, sizeof *w->slot_lists * slots);
    if (!w->slot_lists) {
        pal_mem_free(MTYPE_OV_TARRAY, w);
        return NULL;
    }
    w->mode = mode;
    w->period_ms = period_ms;
    w->slots = slots;
    w->refcount = 1;
    if (!hash_push(registry, &key, w)) {
        wheel_free(w);
        return NULL;
    }
    /* A period shorter than the slot count would make a 0 ms timer that
     * never lets the loop rest: such a wheel ticks every millisecond. */
    uint32_t tick = period_ms / slots;
    if (tick == 0)
        tick = 1;
    w->tick = ov_timer_add_msec(on_timer, w, (int32_t)(tick > INT32_MAX ? INT32_MAX : tick));
    return w;
}

void ov_tarray_release(struct ov_tarray *w)
{
    if (!w || w->refcount == 0)
        return;
    if (--w->refcount > 0)
        return;
    if (registry) {
        struct wheel_key key = {.mode = w->mode, .period_ms = w->period_ms, .slots = w->slots};
        hash_release(registry, &key);
    }
    if (w->ticking) {
        /* Freed when the tick that is running now returns. */
        w->released = 1;
        return;
    }
    wheel_free(w);
}

/* An event placed in the slot its wheel's mode gives. */
static inline struct ov_tarray_event *place(struct ov_tarray *w, struct ov_tarray_event *e, ov_tarray_cb callback,
                                            void *arg)
{
    uint16_t slot = w->mode == OV_TARRAY_MODE_SPREAD ? ov_tarray_spread_slot(w) : slot_before(w, w->current);
    return ov_tarray_place(w, e, slot, callback, arg);
}

/* What the add inlined in the header leaves to this file: a wheel of the
 * aligned mode, or no recent block. */
struct ov_tarray_event *ov_tarray_event_add_rest(struct ov_tarray *w, ov_tarray_cb callback, void *arg)
{
    struct ov_tarray_event *e = w->recent;
    if (e) {
        w->recent = NULL;
        return place(w, e, callback, arg);
    }
    e = w->spare;
    if (e) {
        w->spare = e->next;
        w->spare_count--;
        return place(w, e, callback, arg);
    }
    e = pal_mem_zalloc(MTYPE_OV_TARRAY_EVENT, sizeof *e);
    if (!e)
        return NULL;
    e->wheel = w;
    return place(w, e, callback, arg);
}

void ov_tarray_event_run_soon(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    if (e->state != OV_TARRAY_EVENT_ACTIVE || e->where == OV_TARRAY_IN_NONE)
        return;
    uint16_t next = (uint16_t)((w->current + 1) % w->slots);
    if (e->slot == w->current || e->slot == next)
        return;
    list_unlink(w, e);
    e->state = OV_TARRAY_EVENT_DUE;
    list_append(&w->due, e, OV_TARRAY_IN_DUE);
}

void ov_tarray_event_restart(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    uint16_t slot = slot_before(w, w->current);
    if (e->state == OV_TARRAY_EVENT_DUE) {
        e->slot = slot;
        return;
    }
    /* Out of the list of the slot it had, if on one, before it takes the
     * new one. */
    if (e->where != OV_TARRAY_IN_NONE) {
        list_unlink(w, e);
        e->slot = slot;
        list_push_slot(w, e);
    } else {
        e->slot = slot;
    }
}

void ov_tarray_event_pause(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    if (e->state == OV_TARRAY_EVENT_DUE) {
        list_unlink(w, e);
        list_push_slot(w, e);
    }
    e->state = OV_TARRAY_EVENT_PAUSED;
}

void ov_tarray_event_resume(struct ov_tarray_event *e)
{
    if (e->state == OV_TARRAY_EVENT_PAUSED)
        e->state = OV_TARRAY_EVENT_ACTIVE;
}

/* What the remove inlined in the header leaves to this file: an event that
 * fires, or lies on another list than its slot's or on none, or a recent
 * block to be displaced. */
void ov_tarray_event_remove_rest(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    if (w->firing == e)
        w->firing = NULL;
    list_take_out(w, e);
    /* The block becomes the recent one; the one it displaces goes on the
     * spare list while that has room. A wheel whose last reference went
     * mid-tick keeps them too: it is freed, with its spares, when the tick
     * returns. */
    struct ov_tarray_event *older = w->recent;
    w->recent = e;
    if (!older)
        return;
    if (w->spare_count < OV_TARRAY_SPARE_LIMIT - 1) {
        older->next = w->spare;
        w->spare = older;
        w->spare_count++;
        return;
    }
    pal_mem_free(MTYPE_OV_TARRAY_EVENT, older);
}

/* Calls the event's callback with the event out of every list, so that the
 * callback may remove it; returns the delay, or -1 when it was removed. */
static int64_t fire(struct ov_tarray *w, struct ov_tarray_event *e)
{
    w->firing = e;
    uint32_t delay = e->callback(e->arg);
    if (w->firing != e)
        return -1;
    w->firing = NULL;
    return delay;
}

void ov_tarray_on_tick(struct ov_tarray *w)
{
    w->ticking = 1;
    uint16_t cur = w->current;
    /* The current slot is taken apart into the pending list and rebuilt, so
     * an event moved by a full turn lands behind the ones not yet served. */
    w->pending = w->slot_lists[cur];
    for (struct ov_tarray_event *e = w->pending.head; e; e = e->next)
        e->where = OV_TARRAY_IN_PENDING;
    w->slot_lists[cur] = (struct ov_tarray_list){0};

    while (w->pending.head) {
        struct ov_tarray_event *e = w->pending.head;
        list_unlink(w, e);
        if (e->state == OV_TARRAY_EVENT_PAUSED) {
            list_append(&w->slot_lists[cur], e, OV_TARRAY_IN_SLOT);
            continue;
        }
        OV_ASSERT(e->state == OV_TARRAY_EVENT_ACTIVE, "(int)event == 0xBADBAD");
        int64_t delay = fire(w, e);
        if (delay < 0)
            continue;
        if (e->where != OV_TARRAY_IN_NONE)  /* the callback restarted or paused it into a slot */
            continue;
        if (delay >= 1 && delay <= w->slots) {
            e->slot = (uint16_t)((cur + delay) % w->slots);
            list_append(&w->slot_lists[e->slot], e, OV_TARRAY_IN_SLOT);
        } else {
            e->slot = cur;
            list_append(&w->slot_lists[cur], e, OV_TARRAY_IN_SLOT);
        }
    }

    while (w->due.head) {
        struct ov_tarray_event *e = w->due.head;
        list_unlink(w, e);
        if (fire(w, e) < 0 || e->where != OV_TARRAY_IN_NONE)
            continue;
        if (e->state == OV_TARRAY_EVENT_DUE)
            e->state = OV_TARRAY_EVENT_ACTIVE;
        list_append(&w->slot_lists[e->slot], e, OV_TARRAY_IN_SLOT);
    }

    w->current = (uint16_t)((cur + 1) % w->slots);
    w->ticking = 0;
    if (w->released)
        wheel_free(w);
}
