/* Timing wheels. A wheel of N slots advances one slot every period / N ms,
 * so an event sitting in a slot fires once a period; events of one period
 * are spread over the period (spread mode) or all fire one period after
 * they were added or restarted (aligned mode). */
#include "ov_timer_array.h"

#include <stdlib.h>

#include "hash.h"
#include "ov_assert.h"
#include "pal_memory.h"
#include "thread.h"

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

static void list_append(struct ov_tarray_list *list, struct ov_tarray_event *e)
{
    e->next = NULL;
    e->prev = list->tail;
    if (list->tail)
        list->tail->next = e;
    else
        list->head = e;
    list->tail = e;
    list->count++;
    e->list = list;
}

static void list_push_head(struct ov_tarray_list *list, struct ov_tarray_event *e)
{
    e->prev = NULL;
    e->next = list->head;
    if (list->head)
        list->head->prev = e;
    else
        list->tail = e;
    list->head = e;
    list->count++;
    e->list = list;
}

/* Out of its list, if on one; its own links are left as they are. */
static inline void list_take_out(struct ov_tarray_event *e)
{
    struct ov_tarray_list *list = e->list;
    if (!list)
        return;
    struct ov_tarray_event *prev = e->prev, *next = e->next;
    if (prev)
        prev->next = next;
    else
        list->head = next;
    if (next)
        next->prev = prev;
    else
        list->tail = prev;
    list->count--;
}

static void list_unlink(struct ov_tarray_event *e)
{
    list_take_out(e);
    e->next = e->prev = NULL;
    e->list = NULL;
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
            list_unlink(e);
            pal_mem_free(MTYPE_OV_TARRAY_EVENT, e);
        }
    }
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

/* Every field of the event is written here, once, and it goes on the head
 * of its slot's list: a block from the spares carries nothing of the event
 * it was. */
static inline struct ov_tarray_event *place(struct ov_tarray *w, struct ov_tarray_event *e, ov_tarray_cb callback,
                                            void *arg)
{
    uint16_t slot;
    if (w->mode == OV_TARRAY_MODE_SPREAD) {
        slot = w->insert_cursor;
        /* No division on the add path: the cursor wraps by a compare. */
        w->insert_cursor = (uint16_t)(slot + 1 == w->slots ? 0 : slot + 1);
    } else {
        slot = slot_before(w, w->current);
    }
    struct ov_tarray_list *list = &w->slot_lists[slot];
    struct ov_tarray_event *head = list->head;
    *e = (struct ov_tarray_event){.next = head,
                                  .prev = NULL,
                                  .callback = callback,
                                  .arg = arg,
                                  .wheel = w,
                                  .list = list,
                                  .slot = slot,
                                  .state = OV_TARRAY_EVENT_ACTIVE};
    if (head)
        head->prev = e;
    else
        list->tail = e;
    list->head = e;
    list->count++;
    return e;
}

/* An add with no spare block: kept out of line so that the add from the
 * spares calls nothing and saves no registers. */
__attribute__((noinline)) static struct ov_tarray_event *add_fresh(struct ov_tarray *w, ov_tarray_cb callback,
                                                                  void *arg)
{
    struct ov_tarray_event *e = pal_mem_zalloc(MTYPE_OV_TARRAY_EVENT, sizeof *e);
    return e ? place(w, e, callback, arg) : NULL;
}

struct ov_tarray_event *ov_tarray_event_add(struct ov_tarray *w, ov_tarray_cb callback, void *arg)
{
    struct ov_tarray_event *e = w->spare;
    if (__builtin_expect(e == NULL, 0))
        return add_fresh(w, callback, arg);
    w->spare = e->next;
    w->spare_count--;
    return place(w, e, callback, arg);
}

void ov_tarray_event_run_soon(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    if (e->state != OV_TARRAY_EVENT_ACTIVE || e->list == NULL)
        return;
    uint16_t next = (uint16_t)((w->current + 1) % w->slots);
    if (e->slot == w->current || e->slot == next)
        return;
    list_unlink(e);
    e->state = OV_TARRAY_EVENT_DUE;
    list_append(&w->due, e);
}

void ov_tarray_event_restart(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    uint16_t slot = slot_before(w, w->current);
    if (e->state == OV_TARRAY_EVENT_DUE) {
        e->slot = slot;
        return;
    }
    e->slot = slot;
    if (e->list) {
        list_unlink(e);
        list_push_head(&w->slot_lists[slot], e);
    }
}

void ov_tarray_event_pause(struct ov_tarray_event *e)
{
    struct ov_tarray *w = e->wheel;
    if (e->state == OV_TARRAY_EVENT_DUE) {
        list_unlink(e);
        list_push_head(&w->slot_lists[e->slot], e);
    }
    e->state = OV_TARRAY_EVENT_PAUSED;
}

void ov_tarray_event_resume(struct ov_tarray_event *e)
{
    if (e->state == OV_TARRAY_EVENT_PAUSED)
        e->state = OV_TARRAY_EVENT_ACTIVE;
}

void ov_tarray_event_remove(struct ov_tarray_event *e)
{
    if (!e)
        return;
    struct ov_tarray *w = e->wheel;
    if (w && w->firing == e)
        w->firing = NULL;
    /* Out of its list; its own links are left as they are, since the block
     * goes to the spares (linked through next) or back to the allocator,
     * and an add writes every field anew. */
    list_take_out(e);
    /* A wheel whose last reference went mid-tick is freed when the tick
     * returns: its events go straight back to the allocator. */
    if (w && !w->released && w->spare_count < OV_TARRAY_SPARE_LIMIT) {
        e->next = w->spare;
        w->spare = e;
        w->spare_count++;
        return;
    }
    pal_mem_free(MTYPE_OV_TARRAY_EVENT, e);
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
    /* The current slot is taken apart into a local list and rebuilt, so an
     * event moved by a full turn lands behind the ones not yet served. */
    struct ov_tarray_list pending = w->slot_lists[cur];
    for (struct ov_tarray_event *e = pending.head; e; e = e->next)
        e->list = &pending;
    w->slot_lists[cur] = (struct ov_tarray_list){0};

    while (pending.head) {
        struct ov_tarray_event *e = pending.head;
        list_unlink(e);
        if (e->state == OV_TARRAY_EVENT_PAUSED) {
            list_append(&w->slot_lists[cur], e);
            continue;
        }
        OV_ASSERT(e->state == OV_TARRAY_EVENT_ACTIVE, "(int)event == 0xBADBAD");
        int64_t delay = fire(w, e);
        if (delay < 0)
            continue;
        if (e->list)  /* the callback restarted or paused it into a slot */
            continue;
        if (delay >= 1 && delay <= w->slots) {
            e->slot = (uint16_t)((cur + delay) % w->slots);
            list_append(&w->slot_lists[e->slot], e);
        } else {
            e->slot = cur;
            list_append(&w->slot_lists[cur], e);
        }
    }

    while (w->due.head) {
        struct ov_tarray_event *e = w->due.head;
        list_unlink(e);
        if (fire(w, e) < 0 || e->list)
            continue;
        if (e->state == OV_TARRAY_EVENT_DUE)
            e->state = OV_TARRAY_EVENT_ACTIVE;
        list_append(&w->slot_lists[e->slot], e);
    }

    w->current = (uint16_t)((cur + 1) % w->slots);
    w->ticking = 0;
    if (w->released)
        wheel_free(w);
}
