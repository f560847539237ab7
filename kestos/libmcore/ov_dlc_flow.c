/* The port's label tracker: flow tables by kind, keyed look-ups, ready
 * callbacks and the shared messages between the main thread and the
 * workers (see ov_dlc_flow.h). */
#include "ov_dlc_flow.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lib_frame.h"
#include "ov_nsm_msg.h"
#include "ov_thread_msg.h"
#include "pal_memory.h"

#define KEY_WORDS_MAX 4
#define CHANGE_WORDS (4 + KEY_WORDS_MAX) /* op, kind, bits, label, key */

static struct ov_dlc_port_tracker *tracker_of(void *t) { return t; }

static struct ov_dlc_port_tracker *current_tracker(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    return pc ? pc->label_tracker : NULL;
}

static int thread_index(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    return ctx ? ctx->index : 0;
}

/* Without workers the main thread holds the protocol state itself. */
static int on_worker(void) { return ov_msg_runtime_get()->thread_count > 0 && thread_index() > 0; }

/* ---- the chassis' side ----------------------------------------------------- */

/* The label change as the chassis reads it on a CPF port. */
static int chassis_sink(void *arg, uint8_t kind, uint32_t label, uint32_t first, uint32_t count,
                        const struct mplsmap_record *flows, const uint32_t *words)
{
    (void)arg, (void)flows, (void)words;
    const uint64_t bits = (uint64_t)first + count;
    if (bits > UINT32_MAX || ov_dlc_chassis_change(label, kind, (uint32_t)bits, NULL, first) < 0)
        return OV_DLC_FLOW_QUEUE_FAILED;
    return 0;
}

/* ---- life ------------------------------------------------------------------ */

void *ov_dlc_tracker_create(uintptr_t setting)
{
    struct ov_dlc_port_tracker *t = pal_mem_zalloc(MTYPE_OV_DLC, sizeof *t);
    if (!t)
        return NULL;
    t->setting = setting;
    t->rows = (uint32_t)ov_msg_runtime_get()->thread_count + 1;
    t->copies = pal_mem_zalloc(MTYPE_OV_DLC, (size_t)t->rows * OV_DLC_FLOW_KINDS);
    if (!t->copies) {
        pal_mem_free(MTYPE_OV_DLC, t);
        return NULL;
    }
    t->sink = chassis_sink;
    return t;
}

static void drop_table(struct ov_dlc_flow_kind *k)
{
    mplsmap_free(k->flows);
    k->flows = NULL;
    free(k->fragments);
    k->fragments = NULL;
    k->fragment_len = 0;
}

void ov_dlc_tracker_destroy(void *tracker)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t)
        return;
    for (uint32_t i = 0; i < OV_DLC_FLOW_KINDS; i++)
        drop_table(&t->kinds[i]);
    pal_mem_free(MTYPE_OV_DLC, t->copies);
    pal_mem_free(MTYPE_OV_DLC, t);
}

void ov_dlc_tracker_reset(void *tracker)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t)
        return;
    for (uint32_t i = 0; i < OV_DLC_FLOW_KINDS; i++)
        drop_table(&t->kinds[i]);
    memset(t->kinds, 0, sizeof t->kinds);
    memset(t->copies, 0, (size_t)t->rows * OV_DLC_FLOW_KINDS);
}

void ov_dlc_tracker_set_sink(void *tracker, ov_dlc_flow_sink sink, void *arg)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t)
        return;
    t->sink = sink ? sink : chassis_sink;
    t->sink_arg = sink ? arg : NULL;
}

int ov_dlc_register_handler(void *tracker, uint32_t kind, ov_dlc_ready_fn handler, uint32_t key_words,
                            uint32_t prefix_words)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t || kind >= OV_DLC_FLOW_KINDS || key_words == 0 || key_words > KEY_WORDS_MAX || prefix_words > key_words)
        return -1;
    struct ov_dlc_flow_kind *k = &t->kinds[kind];
    if (k->flows && (k->key_words != key_words || k->prefix_words != prefix_words))
        drop_table(k);
    k->handler = handler;
    k->key_words = key_words;
    k->prefix_words = prefix_words;
    return 0;
}

/* ---- ready ------------------------------------------------------------------ */

int ov_dlc_tracker_ready(void *tracker, uint32_t kind)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t || kind >= OV_DLC_FLOW_KINDS)
        return 0;
    const int index = thread_index();
    if (on_worker())
        return (uint32_t)index < t->rows ? t->copies[(size_t)index * OV_DLC_FLOW_KINDS + kind] : 0;
    return t->kinds[kind].ready;
}

/* In the thread that holds the port's protocol state, the port current. */
void ov_dlc_tracker_op(void *tracker, int operation, uint32_t kind)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!t || kind >= OV_DLC_FLOW_KINDS || (operation != OV_DLC_FLOW_OP_READY && operation != OV_DLC_FLOW_OP_NOT_READY))
        return;
    const int index = thread_index();
    const uint8_t ready = operation == OV_DLC_FLOW_OP_READY;
    if ((uint32_t)index < t->rows)
        t->copies[(size_t)index * OV_DLC_FLOW_KINDS + kind] = ready;
    if (ready && t->kinds[kind].handler)
        t->kinds[kind].handler(NULL, kind);
}

void ov_dlc_tracker_ready_report(void *tracker, uint32_t kind, uint8_t value)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    /* The kind comes from the chassis: one the tracker cannot hold is
     * refused, not trusted. */
    if (!t || kind >= OV_DLC_FLOW_KINDS) {
        printf("label tracker ready report for kind %u refused\n", kind);
        return;
    }
    t->kinds[kind].ready = value != 0;
    const int operation = value ? OV_DLC_FLOW_OP_READY : OV_DLC_FLOW_OP_NOT_READY;
    if (ov_msg_runtime_get()->thread_count == 0) {
        ov_dlc_tracker_op(t, operation, kind);
        return;
    }
    struct ov_thread_msg *msg = ov_thread_msg_new(0, 8);
    uint32_t words[2] = {(uint32_t)operation, kind};
    memcpy(msg->payload, words, sizeof words);
    ov_thread_msg_send_others(msg);
}

/* ---- flow changes ------------------------------------------------------------- */

/* The flows whose key starts with the request's bits: a run of the
 * sorted keys. 0 and the run, or a negative result. */
static int flow_run(const struct ov_dlc_flow_kind *k, const uint32_t *key, uint32_t key_bits, uint64_t *first,
                    uint64_t *found)
{
    const struct mplsmap *m = k->flows;
    uint32_t width = 0;
    uint64_t total = 0;
    if (!m || !m->trackers || !m->entries || mvlist_width(m->trackers, &width) != MVLIST_OK ||
        (width + 31) / 32 != k->key_words || mvlist_count(m->trackers, &total) != MVLIST_OK)
        return OV_DLC_FLOW_NO_TABLE;
    if (key_bits < k->prefix_words * 32 || key_bits > k->key_words * 32)
        return OV_DLC_FLOW_NO_MATCH;
    uint32_t low_words[KEY_WORDS_MAX], high_words[KEY_WORDS_MAX];
    for (uint32_t i = 0; i < k->key_words; i++) {
        const uint32_t keep = key_bits > 32 * i ? key_bits - 32 * i : 0;
        const uint32_t mask = keep >= 32 ? 0xFFFFFFFFu : keep == 0 ? 0 : ~(0xFFFFFFFFu >> keep);
        low_words[i] = key[i] & mask;
        high_words[i] = key[i] | ~mask;
    }
    uint32_t low[MVLIST_MAX_WORDS], high[MVLIST_MAX_WORDS], scratch[MVLIST_MAX_WORDS];
    if (mvlist_from_words(m->trackers, low, sizeof low, low_words, k->key_words) != MVLIST_OK ||
        mvlist_from_words(m->trackers, high, sizeof high, high_words, k->key_words) != MVLIST_OK ||
        mvlist_find_range(m->trackers, 0, total, low, high, first, found, scratch, sizeof scratch) != MVLIST_OK)
        return OV_DLC_FLOW_NO_MATCH;
    if (*found == 0)
        return OV_DLC_FLOW_NO_MATCH;
    if (*found > MPLSMAP_MAX_RECORDS || *first + *found > UINT32_MAX)
        return OV_DLC_FLOW_QUEUE_FAILED;
    return 0;
}

static int change_now(struct ov_dlc_port_tracker *t, uint32_t kind, const uint32_t *key, uint32_t key_bits,
                      uint32_t label)
{
    if (!t || kind >= OV_DLC_FLOW_KINDS || !t->kinds[kind].handler)
        return OV_DLC_FLOW_NOT_REGISTERED;
    struct ov_dlc_flow_kind *k = &t->kinds[kind];
    if (!k->ready)
        return OV_DLC_FLOW_NOT_READY;
    uint64_t first = 0, found = 0;
    int rc = flow_run(k, key, key_bits, &first, &found);
    if (rc < 0)
        return rc;
    if (label == OV_DLC_LABEL_IMPLICIT_NULL) {
        t->sink(t->sink_arg, (uint8_t)kind, label, (uint32_t)first, (uint32_t)found, NULL, NULL);
        return OV_DLC_FLOW_IMPLICIT_NULL;
    }
    struct mplsmap_record *flows = calloc((size_t)found, sizeof *flows);
    uint32_t *words = calloc((size_t)found, sizeof *words);
    if (!flows || !words) {
        free(flows);
        free(words);
        return OV_DLC_FLOW_QUEUE_FAILED;
    }
    for (uint64_t i = 0; i < found; i++) {
        if (mplsmap_record_at(k->flows, first + i, &flows[i]) != 0) {
            rc = OV_DLC_FLOW_NO_TABLE;
            break;
        }
        /* The label field of the stack entry; TC, S and TTL stay. */
        words[i] = label << 12 | (flows[i].d & 0xFFFu);
    }
    if (rc == 0)
        rc = t->sink(t->sink_arg, (uint8_t)kind, label, (uint32_t)first, (uint32_t)found, flows, words);
    free(flows);
    free(words);
    return rc < 0 ? rc : 0;
}

int ov_dlc_change_flow_label(void *tracker, uint32_t kind, const uint32_t *key, uint32_t key_bits, uint32_t label)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    if (!on_worker())
        return change_now(t, kind, key, key_bits, label);
    if (key_bits > KEY_WORDS_MAX * 32)
        return OV_DLC_FLOW_QUEUE_FAILED;
    uint32_t words[CHANGE_WORDS] = {OV_DLC_FLOW_OP_CHANGE, kind, key_bits, label};
    memcpy(words + 4, key, sizeof(uint32_t) * ((key_bits + 31) / 32));
    struct ov_thread_msg *msg = ov_thread_msg_new(0, sizeof words);
    memcpy(msg->payload, words, sizeof words);
    const int main_thread = 0;
    return ov_thread_msg_send_to(msg, 1, &main_thread) < 0 ? OV_DLC_FLOW_QUEUE_FAILED : 0;
}

/* ---- flow tables ------------------------------------------------------------- */

static int load(void *arg, uint8_t command, const uint8_t *bytes, uint32_t length)
{
    struct ov_dlc_flow_kind *k = arg;
    if (command == OV_DLC_CMD_STOP) {
        drop_table(k);
        return 0;
    }
    if (command < OV_DLC_CMD_KEYS || command > OV_DLC_CMD_LABELS)
        return OV_DLC_RC_UNKNOWN_KIND;
    if (!k->flows)
        k->flows = mplsmap_new(k->key_words, k->prefix_words, NULL, NULL, NULL);
    struct mvlist *list = k->flows ? mvlist_new(bytes, length) : NULL;
    if (!list)
        return OV_DLC_FLOW_QUEUE_FAILED;
    /* A list the engine cannot read is refused whole. */
    if (mvlist_check_header(list) != MVLIST_OK) {
        mvlist_free(list);
        return -1;
    }
    struct mvlist **slot = command == OV_DLC_CMD_KEYS      ? &k->flows->trackers
                           : command == OV_DLC_CMD_ENTRIES ? &k->flows->entries
                                                           : &k->flows->initial_labels;
    mvlist_free(*slot);
    *slot = list;
    return 0;
}

int ov_dlc_tracker_command(void *tracker, const uint8_t *record, uint32_t length)
{
    struct ov_dlc_port_tracker *t = tracker_of(tracker);
    struct ov_dlc_cmd cmd;
    if (!t || ov_dlc_cmd_read(record, length, &cmd) < 0)
        return -1;
    if (cmd.tracker >= OV_DLC_FLOW_KINDS || !t->kinds[cmd.tracker].handler)
        return OV_DLC_FLOW_NOT_REGISTERED;
    struct ov_dlc_flow_kind *k = &t->kinds[cmd.tracker];
    if (cmd.command == OV_DLC_CMD_STOP)
        return load(k, cmd.command, cmd.payload, 0);
    const int rc = ov_dlc_fragments_load(&k->fragments, &k->fragment_len, &cmd, load, k);
    return rc == OV_DLC_FRAGMENT_KEPT ? 0 : rc;
}

/* The main thread holds the tables: a command that reaches a worker's
 * session goes there. */
int ov_dlc_tracker_nsm_cb(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type, (void)conn;
    const struct ov_nsm_raw *raw = body;
    if (!raw || !raw->data)
        return -1;
    if (!on_worker())
        return ov_dlc_tracker_command(current_tracker(), raw->data, raw->length);
    struct ov_thread_msg *msg = ov_thread_msg_new(0, 4 + (uint32_t)raw->length);
    const uint32_t op = OV_DLC_FLOW_OP_COMMAND;
    memcpy(msg->payload, &op, sizeof op);
    memcpy(msg->payload + 4, raw->data, raw->length);
    const int main_thread = 0;
    return ov_thread_msg_send_to(msg, 1, &main_thread);
}

void ov_dlc_tracker_shared_msg(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra, (void)size;
    const struct ov_thread_msg *msg = payload;
    if (type != OV_MSG_FRAME || !msg || msg->length < 8)
        return;
    struct ov_dlc_port_tracker *t = current_tracker();
    uint32_t head[2];
    memcpy(head, msg->payload, sizeof head);
    switch (head[0]) {
    case OV_DLC_FLOW_OP_READY:
    case OV_DLC_FLOW_OP_NOT_READY:
        ov_dlc_tracker_op(t, (int)head[0], head[1]);
        break;
    case OV_DLC_FLOW_OP_CHANGE: {
        uint32_t words[CHANGE_WORDS] = {0};
        if (msg->length < sizeof words)
            break;
        memcpy(words, msg->payload, sizeof words);
        if (words[2] <= KEY_WORDS_MAX * 32)
            change_now(t, words[1], words + 4, words[2], words[3]);
        break;
    }
    case OV_DLC_FLOW_OP_COMMAND:
        ov_dlc_tracker_command(t, msg->payload + 4, msg->length - 4);
        break;
    default:
        break;
    }
}

void ov_dlc_tracker_use_services(void)
{
    struct ov_lib_services services = *ov_lib_services_get();
    services.label_tracker_create = ov_dlc_tracker_create;
    services.label_tracker_ready = ov_dlc_tracker_ready_report;
    services.label_tracker_op = ov_dlc_tracker_op;
    services.label_tracker_free = ov_dlc_tracker_destroy;
    ov_lib_set_services(&services);
}
