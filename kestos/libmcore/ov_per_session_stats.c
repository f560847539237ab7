/* Per-session statistics records, their session-data messages and the
 * rate-limited port events. */
#define _GNU_SOURCE
#include "ov_per_session_stats.h"

#include <stdlib.h>
#include <string.h>

#include "ov_assert.h"
#include "ov_cursor.h"
#include "ov_lib.h"
#include "pal_memory.h"

#define PSS_ASSERT(cond, text) OV_ASSERT(cond, text)

static int cpf_mode(uint16_t port)
{
    if (!ov_lib || port < ov_lib->first_port || port > ov_lib->last_port || !ov_lib->ports[port])
        return 0;
    return (ov_lib->ports[port]->flags & OV_PORT_FLAG_CPF) != 0;
}

static struct ov_port_thread_ctx *owner_port_state(const struct ov_per_session_owner *owner)
{
    if (!ov_lib || !owner->thread || owner->port < ov_lib->first_port || owner->port > ov_lib->last_port)
        return NULL;
    return owner->thread->ports[owner->port];
}

static int owner_paused(const struct ov_per_session_owner *owner)
{
    struct ov_port_thread_ctx *ptc = owner_port_state(owner);
    if (!ptc)
        return 0;
    pthread_mutex_lock(&ptc->stat_mutex);
    int paused = ptc->stat_publish_flags & 0x01;
    pthread_mutex_unlock(&ptc->stat_mutex);
    return paused;
}

static uint8_t owner_thread_index(const struct ov_per_session_owner *owner)
{
    return owner->thread ? (uint8_t)owner->thread->index : 0;
}

/* ---- owners ---------------------------------------------------------------- */

static int publish_tick(struct thread *task)
{
    ov_per_session_stats_publish(task->arg);
    return 0;
}

struct ov_per_session_owner *ov_per_session_owner_create(void)
{
    struct ov_per_session_owner *owner = pal_mem_zalloc(MTYPE_OV_PER_SESSION_OWNER, sizeof *owner);
    if (!owner)
        return NULL;
    owner->thread = ov_thread_ctx_get();
    owner->port = ov_port_get();
    uint32_t size = ov_lib && ov_lib->desc ? ov_lib->desc->session_msg_size : 0;
    if (size == 0)
        size = OV_SESSION_MSG_SIZE_DEFAULT;
    /* A smaller frame would be ignored by the chassis. */
    if (size < OV_PSS_MSG_SIZE_MIN)
        size = OV_PSS_MSG_SIZE_MIN;
    owner->msg_size = (uint16_t)size;
    if (thread_master_current())
        owner->timer = ov_timer_add_sec(publish_tick, owner, OV_PSS_PUBLISH_SEC);
    return owner;
}

static void record_free(struct ov_per_session_stats *stats)
{
    for (int i = 0; stats->containers && i < stats->item_count; i++)
        if (stats->containers[i].buffer && (stats->containers[i].type == OV_PSS_BYTES6 ||
                                             stats->containers[i].type == OV_PSS_BYTES16 ||
                                             stats->containers[i].type == OV_PSS_STRING))
            pal_mem_free(MTYPE_OV_PER_SESSION_BUFFER, stats->containers[i].buffer);
    pal_mem_free(MTYPE_OV_PER_SESSION_ITEMS, stats->containers);
    pal_mem_free(MTYPE_OV_PER_SESSION_BUFFER, stats->keys);
    pal_mem_free(MTYPE_OV_PER_SESSION_STATS, stats);
}

static void records_free(struct list *l)
{
    struct listnode *n = l->head;
    while (n) {
        struct listnode *next = n->next;
        record_free(n->data);
        listnode_release(n);
        n = next;
    }
    memset(l, 0, sizeof *l);
}

static void waiting_free(struct list *l)
{
    struct listnode *n = l->head;
    while (n) {
        struct listnode *next = n->next;
        free(n->data);
        listnode_release(n);
        n = next;
    }
    memset(l, 0, sizeof *l);
}

void ov_per_session_owner_free(struct ov_per_session_owner *owner)
{
    if (!owner)
        return;
    if (owner->timer)
        thread_cancel(owner->timer);
    records_free(&owner->clean);
    records_free(&owner->changed);
    waiting_free(&owner->waiting);
    pal_mem_free(MTYPE_OV_PER_SESSION_OWNER, owner);
}

void ov_per_session_owner_set_debug(struct ov_per_session_owner *owner, FILE *debug)
{
    if (owner)
        owner->debug = debug;
}

/* ---- records --------------------------------------------------------------- */

static size_t head_size(const struct ov_per_session_stats *stats)
{
    return OV_PSS_HEAD_SIZE + 4u * stats->key_count + (stats->session_event_index >= 0 ? OV_PSS_EVENT_HEAD_SIZE : 0);
}

/* The largest item that is not a string: a tag and two words. */
#define PSS_ITEM_MAX 12

static int item_type_fits(int type) { return type >= OV_PSS_NUMBER && type <= OV_PSS_NUMBER_EXTRA; }

static int item_init(struct ov_per_session_item *item, int type)
{
    item->type = (uint8_t)type;
    size_t size = type == OV_PSS_BYTES6 ? 6 : type == OV_PSS_BYTES16 ? 16 : type == OV_PSS_STRING ? OV_PSS_STRING_MAX + 1 : 0;
    if (size) {
        item->buffer = pal_mem_zalloc(MTYPE_OV_PER_SESSION_BUFFER, size);
        if (!item->buffer)
            return -1;
    }
    return 0;
}

struct ov_per_session_stats *ov_per_session_stat_table_vcreate(struct ov_per_session_owner *owner,
                                                               uint16_t key_count, const uint32_t *keys,
                                                               const struct ov_per_session_def *def, va_list ap)
{
    if (!owner || !def || !cpf_mode(ov_port_get()))
        return NULL;
    uint32_t f = def->flags;
    uint16_t customs = (f & OV_PSS_DEF_CUSTOM) ? def->custom_count : 0;
    uint16_t statistics = (f & OV_PSS_DEF_STATS) ? def->stat_count : 0;
    /* Ids are 8 bits of the item tags. */
    PSS_ASSERT((uint32_t)def->custom_base + customs <= 256, "custom data ids fit 8 bits");
    PSS_ASSERT(statistics <= 256, "statistic ids fit 8 bits");

    struct ov_per_session_stats *stats = pal_mem_zalloc(MTYPE_OV_PER_SESSION_STATS, sizeof *stats);
    if (!stats)
        return NULL;
    int count = customs + statistics + !!(f & OV_PSS_DEF_STATE) + !!(f & OV_PSS_DEF_SESSION_INFO) +
                !!(f & OV_PSS_DEF_EVENT);
    /* Layout: state, session-information index, custom data, statistics,
     * event. */
    int at = 0;
    stats->session_state_index = (f & OV_PSS_DEF_STATE) ? (int16_t)at++ : -1;
    stats->session_info_index = (f & OV_PSS_DEF_SESSION_INFO) ? (int16_t)at++ : -1;
    stats->session_data_index_start = customs ? (int16_t)at : -1;
    at += customs;
    stats->session_data_index_end = customs ? (int16_t)(at - 1) : -1;
    stats->session_stat_index_start = statistics ? (int16_t)at : -1;
    at += statistics;
    stats->session_stat_index_end = statistics ? (int16_t)(at - 1) : -1;
    stats->session_event_index = (f & OV_PSS_DEF_EVENT) ? (int16_t)at++ : -1;
    PSS_ASSERT(at == count, "item count matches the layout");

    stats->item_count = (uint16_t)count;
    stats->port = ov_port_get();
    stats->owner = owner;
    stats->custom_base = def->custom_base;
    stats->key_count = key_count;
    if (f & OV_PSS_DEF_PUBLISH_ON_DELETE)
        stats->flags |= OV_PSS_FLAG_PUBLISH_ON_DELETE;
    /* Every message of the record repeats its head: it must leave room for
     * an item. */
    if (head_size(stats) + PSS_ITEM_MAX > owner->msg_size) {
        pal_mem_free(MTYPE_OV_PER_SESSION_STATS, stats);
        return NULL;
    }
    stats->containers = count ? pal_mem_zalloc(MTYPE_OV_PER_SESSION_ITEMS, (size_t)count * sizeof *stats->containers)
                              : NULL;
    stats->keys = key_count ? pal_mem_zalloc(MTYPE_OV_PER_SESSION_BUFFER, (size_t)key_count * sizeof(uint32_t)) : NULL;
    if ((count && !stats->containers) || (key_count && !stats->keys)) {
        record_free(stats);
        return NULL;
    }
    if (key_count)
        memcpy(stats->keys, keys, (size_t)key_count * sizeof(uint32_t));

    int fail = 0, extra = 0;
    for (int i = 0; i < count; i++)
        stats->containers[i].type = OV_PSS_NUMBER;
    for (int i = 0; i < customs; i++) {
        int type = va_arg(ap, int);
        PSS_ASSERT(item_type_fits(type), "custom data type 0 to 5");
        fail |= item_init(&stats->containers[stats->session_data_index_start + i], type);
        extra |= type == OV_PSS_NUMBER_EXTRA;
    }
    for (int i = 0; i < statistics; i++) {
        int type = va_arg(ap, int);
        PSS_ASSERT(type >= OV_PSS_NUMBER && type <= OV_PSS_COUNTER, "statistic type 0 to 4");
        fail |= item_init(&stats->containers[stats->session_stat_index_start + i], type);
    }
    if (extra)
        stats->extra = va_arg(ap, unsigned int);
    if (f & OV_PSS_DEF_EVENT) {
        stats->event_id = va_arg(ap, unsigned int);
        stats->event_value = va_arg(ap, uint64_t);
    }
    if (fail) {
        record_free(stats);
        return NULL;
    }
    stats->node = listnode_append(&owner->clean, stats);
    if (!stats->node) {
        record_free(stats);
        return NULL;
    }
    return stats;
}

struct ov_per_session_stats *ov_per_session_stat_table_create(struct ov_per_session_owner *owner,
                                                              uint16_t key_count, const uint32_t *keys,
                                                              const struct ov_per_session_def *def, ...)
{
    va_list ap;
    va_start(ap, def);
    struct ov_per_session_stats *stats = ov_per_session_stat_table_vcreate(owner, key_count, keys, def, ap);
    va_end(ap);
    return stats;
}

void ov_per_session_stat_update(struct ov_per_session_stats *stats, int kind, uint32_t index, int mode,
                                uint32_t number, const void *data)
{
    if (!stats || !cpf_mode(stats->port))
        return;
    PSS_ASSERT(stats->containers, "stats->containers");
    int at = -1;
    switch (kind) {
    case OV_PSS_KIND_STATE:
        at = stats->session_state_index;
        break;
    case OV_PSS_KIND_SESSION_INFO:
        at = stats->session_info_index;
        break;
    case OV_PSS_KIND_CUSTOM:
        PSS_ASSERT(stats->session_data_index_start >= 0 &&
                       index <= (uint32_t)(stats->session_data_index_end - stats->session_data_index_start),
                   "stat_index <= (stats->session_data_index_end - stats->session_data_index_start)");
        at = stats->session_data_index_start + (int)index;
        break;
    case OV_PSS_KIND_STAT:
        PSS_ASSERT(stats->session_stat_index_start >= 0 &&
                       index <= (uint32_t)(stats->session_stat_index_end - stats->session_stat_index_start),
                   "stat_index <= (stats->session_stat_index_end - stats->session_stat_index_start)");
        at = stats->session_stat_index_start + (int)index;
        break;
    case OV_PSS_KIND_EVENT:
        at = stats->session_event_index;
        break;
    default:
        PSS_ASSERT(0, "item kind 0, 1, 2, 3 or 5");
    }
    PSS_ASSERT(at >= 0 && at < stats->item_count, "the record has an item of that kind");
    struct ov_per_session_item *item = &stats->containers[at];
    switch (item->type) {
    case OV_PSS_NUMBER:
    case OV_PSS_COUNTER:
    case OV_PSS_NUMBER_EXTRA:
        if (mode == OV_PSS_SET)
            item->value = kind == OV_PSS_KIND_EVENT ? item->value | number : number;
        else if (mode == OV_PSS_ADD)
            item->value += number;
        else if (mode == OV_PSS_SUB)
            item->value -= number;
        else
            PSS_ASSERT(0, "update mode 0, 1 or 2");
        break;
    case OV_PSS_BYTES6:
    case OV_PSS_BYTES16: {
        size_t n = item->type == OV_PSS_BYTES6 ? 6 : 16;
        if (data)
            memcpy(item->buffer, data, n);
        else
            memset(item->buffer, 0, n);
        break;
    }
    case OV_PSS_STRING: {
        /* A text from a peer may be longer than the item holds: it is cut,
         * not allowed to end the daemon. */
        size_t n = data ? strnlen(data, OV_PSS_STRING_MAX + 1) : 0;
        if (n > OV_PSS_STRING_MAX) {
            printf("session statistic text of more than %d characters cut\n", OV_PSS_STRING_MAX);
            n = OV_PSS_STRING_MAX;
        }
        if (n)
            memcpy(item->buffer, data, n);
        item->buffer[n] = '\0';
        break;
    }
    default:
        break;
    }
    item->mode = (uint8_t)mode;
    item->changed = 1;
    if (!(stats->flags & OV_PSS_FLAG_CHANGED)) {
        stats->flags |= OV_PSS_FLAG_CHANGED;
        listnode_move_tail(&stats->owner->clean, stats->node, &stats->owner->changed);
    }
}

uint32_t ov_per_session_state(const struct ov_per_session_stats *stats)
{
    if (!stats || !cpf_mode(stats->port) || stats->session_state_index < 0)
        return OV_PSS_NOT_STARTED;
    return stats->containers[stats->session_state_index].value;
}

/* ---- encoding --------------------------------------------------------------- */

struct pss_encoder {
    struct ov_per_session_owner *owner;
    struct ov_per_session_stats *stats;
    uint8_t *msg; /* msg_size + 1 bytes */
    struct ov_wr w; /* over the msg_size bytes of the message */
    uint16_t count;
};

static void enc_begin(struct pss_encoder *e)
{
    const struct ov_per_session_stats *s = e->stats;
    size_t size = e->owner->msg_size;
    e->msg = calloc(1, size + 1);
    if (!e->msg)
        exit(254);
    struct ov_wr *w = &e->w;
    ov_wr_init(w, e->msg, size);
    ov_wr_u8(w, OV_APP_SESSION_DATA);
    ov_wr_u8(w, (uint8_t)s->port);
    ov_wr_u16(w, (uint16_t)(size - OV_FRAME_HDR_LEN));
    ov_wr_u16(w, s->key_count);
    ov_wr_u16(w, 0); /* the item count, once known */
    for (int i = 0; i < s->key_count; i++)
        ov_wr_u32(w, s->keys[i]);
    if (s->session_event_index >= 0) {
        ov_wr_u32(w, OV_PSS_TAG_EVENT_HEAD);
        ov_wr_u32(w, s->event_id);
        ov_wr_u64(w, s->event_value);
    }
    e->count = 0;
}

static void enc_end(struct pss_encoder *e)
{
    ov_wr_u16_at(&e->w, OV_FRAME_HDR_LEN + OV_PSS_ITEM_COUNT, e->count);
    /* The byte behind the message names the thread that produced it. */
    e->msg[e->owner->msg_size] = owner_thread_index(e->owner);
    if (!listnode_append(&e->owner->waiting, e->msg))
        exit(254);
    e->msg = NULL;
}

/* Room for `need` more bytes: a full message goes out and the record goes
 * on in the next under the same head. */
static void enc_room(struct pss_encoder *e, size_t need)
{
    if (ov_wr_left(&e->w) < need && e->count > 0) {
        enc_end(e);
        enc_begin(e);
    }
}

static void enc_words(struct pss_encoder *e, uint32_t tag, const uint32_t *words, int n)
{
    enc_room(e, 4 + 4u * (size_t)n);
    ov_wr_u32(&e->w, tag);
    for (int i = 0; i < n; i++)
        ov_wr_u32(&e->w, words[i]);
    e->count++;
}

static void enc_string(struct pss_encoder *e, uint32_t tag, const char *text)
{
    size_t n = strlen(text);
    /* A text longer than a whole message is cut to fit one, with its NUL. */
    size_t room = e->owner->msg_size - head_size(e->stats) - 4 - 1;
    if (n > room)
        n = room;
    enc_room(e, 4 + n + 1);
    ov_wr_u32(&e->w, tag);
    ov_wr_bytes(&e->w, text, n);
    ov_wr_u8(&e->w, 0);
    e->count++;
}

static void enc_number(struct pss_encoder *e, uint32_t tag, uint32_t value) { enc_words(e, tag, &value, 1); }

static void debug_head(FILE *f, const struct ov_per_session_stats *s)
{
    fputs("Session-", f);
    for (int i = 0; i < s->key_count; i++)
        fprintf(f, i ? ".%u" : "%u", s->keys[i]);
    fputs("\n---------------------------------------\n", f);
}

static void encode_record(struct ov_per_session_owner *owner, struct ov_per_session_stats *s)
{
    PSS_ASSERT(s->flags & OV_PSS_FLAG_CHANGED, "stats->flags & (1 << 0)");
    FILE *dbg = owner->debug;
    struct pss_encoder e = {.owner = owner, .stats = s};
    enc_begin(&e);
    if (dbg)
        debug_head(dbg, s);
    struct ov_per_session_item *items = s->containers;
    struct ov_per_session_item *ev = s->session_event_index >= 0 ? &items[s->session_event_index] : NULL;

    /* Bit 0 of the event goes first and once; the item stays changed while
     * other bits remain. */
    if (ev && ev->changed && (ev->value & 1)) {
        enc_number(&e, OV_PSS_TAG_EVENT, 1);
        ev->value &= ~1u;
        if (!ev->value)
            ev->changed = 0;
    }
    if (s->session_info_index >= 0 && items[s->session_info_index].changed) {
        struct ov_per_session_item *it = &items[s->session_info_index];
        enc_number(&e, OV_PSS_TAG_SESSION_INFO, it->value);
        if (dbg)
            fprintf(dbg, "Session Information Index = %lu\n", (unsigned long)it->value);
        it->changed = 0;
    }
    for (int i = s->session_data_index_start; i >= 0 && i <= s->session_data_index_end; i++) {
        struct ov_per_session_item *it = &items[i];
        if (!it->changed)
            continue;
        uint32_t id = (uint32_t)(s->custom_base + (i - s->session_data_index_start)) & 0xFF;
        uint32_t tag = OV_PSS_TAG_CUSTOM | ((uint32_t)it->type << 16) | (id << 8);
        switch (it->type) {
        case OV_PSS_NUMBER:
            enc_number(&e, tag, it->value);
            if (dbg)
                fprintf(dbg, "Custom Session Data-%u = %lu\n", id, (unsigned long)it->value);
            break;
        case OV_PSS_NUMBER_EXTRA: {
            uint32_t words[2] = {it->value, s->extra};
            enc_words(&e, tag, words, 2);
            if (dbg)
                fprintf(dbg, "Custom Session Data-%u = %lu\n", id, (unsigned long)it->value);
            break;
        }
        case OV_PSS_STRING:
            enc_string(&e, tag, (const char *)it->buffer);
            if (dbg)
                fprintf(dbg, "Statistic = %s\n", (const char *)it->buffer);
            break;
        case OV_PSS_BYTES6:
        case OV_PSS_BYTES16:
        case OV_PSS_COUNTER:
            /* The chassis knows no length for these custom records. */
            break;
        default:
            PSS_ASSERT(0, "custom data type 0 to 5");
        }
        it->changed = 0;
    }
    for (int i = s->session_stat_index_start; i >= 0 && i <= s->session_stat_index_end; i++) {
        struct ov_per_session_item *it = &items[i];
        if (!it->changed)
            continue;
        uint32_t id = (uint32_t)(i - s->session_stat_index_start) & 0xFF;
        switch (it->type) {
        case OV_PSS_NUMBER:
        case OV_PSS_COUNTER:
            enc_number(&e, OV_PSS_TAG_STAT | ((uint32_t)it->type << 16) | (id << 8) | it->mode, it->value);
            if (dbg)
                fprintf(dbg, "Session Statistic-%u = %lu\n", id, (unsigned long)it->value);
            /* An added-to statistic carries the increase since the
             * previous message. */
            if (it->mode == OV_PSS_ADD)
                it->value = 0;
            break;
        case OV_PSS_STRING:
            enc_string(&e, OV_PSS_TAG_STAT | ((uint32_t)OV_PSS_STRING << 16) | (id << 8), (const char *)it->buffer);
            if (dbg)
                fprintf(dbg, "Statistic = %s\n", (const char *)it->buffer);
            break;
        case OV_PSS_BYTES6:
        case OV_PSS_BYTES16:
            break;
        default:
            PSS_ASSERT(0, "statistic type 0 to 4");
        }
        it->changed = 0;
    }
    if (s->session_state_index >= 0 && items[s->session_state_index].changed) {
        struct ov_per_session_item *it = &items[s->session_state_index];
        enc_number(&e, OV_PSS_TAG_STATE, it->value);
        if (dbg)
            fprintf(dbg, "State = %lu (NOT-STARTED=1, DOWN=2, UP=3)\n", (unsigned long)it->value);
        it->changed = 0;
    }
    if (ev && ev->changed) {
        if (ev->value == 2)
            enc_number(&e, OV_PSS_TAG_EVENT, ev->value);
        ev->changed = 0;
    }
    enc_end(&e);
    s->flags &= (uint8_t)~OV_PSS_FLAG_CHANGED;
}

/* The count record, then the messages, toward the main thread. */
static void send_waiting(struct ov_per_session_owner *owner)
{
    if (owner->waiting.count == 0)
        return;
    uint16_t saved = ov_port_get();
    ov_port_set(owner->port);
    uint8_t index = owner_thread_index(owner);
    struct ov_stat_preamble *count = calloc(1, sizeof *count);
    if (!count)
        exit(254);
    count->thread = index;
    count->port = (uint8_t)owner->port;
    count->count = owner->waiting.count;
    if (ov_thread_msg_send(owner->thread, index, 0, 1, count, sizeof *count, OV_PRIO_STAT_PREAMBLE, 0, 0) < 0)
        free(count);
    struct listnode *n = owner->waiting.head;
    while (n) {
        struct listnode *next = n->next;
        if (ov_thread_msg_send(owner->thread, index, 0, 1, n->data, owner->msg_size, OV_PRIO_STAT, 0, 0) < 0)
            free(n->data);
        listnode_release(n);
        n = next;
    }
    memset(&owner->waiting, 0, sizeof owner->waiting);
    ov_port_set(saved);
}

void ov_per_session_stats_publish(struct ov_per_session_owner *owner)
{
    if (!owner || !cpf_mode(owner->port) || owner_paused(owner))
        return;
    for (struct listnode *n = owner->changed.head; n; n = n->next)
        encode_record(owner, n->data);
    while (owner->changed.head)
        listnode_move_tail(&owner->changed, owner->changed.head, &owner->clean);
    send_waiting(owner);
}

void ov_per_session_stat_delete(struct ov_per_session_owner *owner, struct ov_per_session_stats *stats)
{
    if (!stats)
        return;
    /* The record knows its owner and the list it is on. */
    owner = stats->owner;
    int changed = (stats->flags & OV_PSS_FLAG_CHANGED) != 0;
    if (changed && (stats->flags & OV_PSS_FLAG_PUBLISH_ON_DELETE)) {
        encode_record(owner, stats);
        send_waiting(owner);
    }
    listnode_free(changed ? &owner->changed : &owner->clean, stats->node);
    record_free(stats);
}

void ov_pause_resume_cpf_stat_publish(int action, int thread_index, uint16_t port)
{
    struct ov_thread_ctx *self = ov_thread_ctx_get();
    OV_ASSERT(!self || self->index == 0, "called on the main thread");
    if (!ov_lib || thread_index < 0 || thread_index > ov_lib->thread_count || port < ov_lib->first_port ||
        port > ov_lib->last_port)
        return;
    uint16_t saved = ov_port_get();
    ov_port_set(port);
    struct ov_port_thread_ctx *ptc = ov_lib->threads[thread_index].ports[port];
    pthread_mutex_lock(&ptc->stat_mutex);
    if (action == 0)
        ptc->stat_publish_flags |= 0x01;
    else if (action == 1)
        ptc->stat_publish_flags &= (uint8_t)~0x01;
    pthread_mutex_unlock(&ptc->stat_mutex);
    ov_port_set(saved);
}

/* ---- port events ------------------------------------------------------------ */

static pthread_mutex_t event_mutex = PTHREAD_MUTEX_INITIALIZER;
static int32_t event_times[OV_PORT_EVENT_SLOTS]; /* guarded by event_mutex */
static uint8_t event_used[OV_PORT_EVENT_SLOTS];  /* guarded by event_mutex */

void ov_send_port_event_reset(void)
{
    pthread_mutex_lock(&event_mutex);
    memset(event_used, 0, sizeof event_used);
    pthread_mutex_unlock(&event_mutex);
}

/* A slot for an event now: an empty one, else the first whose event is more
 * than 5 seconds old. 0 when none is free. */
static int event_slot_take(void)
{
    int32_t now = ov_time_msec();
    int taken = 0;
    pthread_mutex_lock(&event_mutex);
    for (int i = 0; i < OV_PORT_EVENT_SLOTS && !taken; i++)
        if (!event_used[i]) {
            event_used[i] = 1;
            event_times[i] = now;
            taken = 1;
        }
    for (int i = 0; i < OV_PORT_EVENT_SLOTS && !taken; i++)
        if (now - event_times[i] > OV_PORT_EVENT_WINDOW_MSEC) {
            event_times[i] = now;
            taken = 1;
        }
    pthread_mutex_unlock(&event_mutex);
    return taken;
}

static void put_text(uint8_t *field, size_t size, const char *text)
{
    if (!text)
        return;
    size_t n = strnlen(text, size - 1);
    memcpy(field, text, n);
    field[n] = '\0';
}

#define PORT_EVENT_TEXT1 24
#define PORT_EVENT_TEXT2 174
#define PORT_EVENT_TEXT3 574
#define PORT_EVENT_TEXT4 724

int ov_send_port_event(uint32_t value1, uint32_t value2, uint32_t value3, uint32_t value4, const char *text1,
                       const char *text2, const char *text3, const char *text4)
{
    uint16_t port = ov_port_get();
    int cpf = cpf_mode(port);
    if (cpf && !event_slot_take())
        return -1;
    uint8_t *frame = ov_lib_new_msg_frame(1, OV_PORT_EVENT_CODE, 0, OV_PORT_EVENT_PAYLOAD);
    uint8_t *p = frame + 4 + sizeof(struct ov_msg_hdr);
    /* The payload words are in the port processor's byte order. */
    uint32_t words[6] = {cpf ? 1u : 0u, port, value1, value2, value3, value4};
    memcpy(p, words, sizeof words);
    put_text(p + PORT_EVENT_TEXT1, PORT_EVENT_TEXT2 - PORT_EVENT_TEXT1, text1);
    put_text(p + PORT_EVENT_TEXT2, PORT_EVENT_TEXT3 - PORT_EVENT_TEXT2, text2);
    put_text(p + PORT_EVENT_TEXT3, PORT_EVENT_TEXT4 - PORT_EVENT_TEXT3, text3);
    put_text(p + PORT_EVENT_TEXT4, 150, text4);
    return ov_lib_post_frame(frame, OV_PORT_EVENT_SIZE, OV_PRIO_SHARED);
}
