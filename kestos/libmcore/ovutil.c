/* The four outgoing frame queues of the framed channel and their flush
 * tasks. Frames always go to the first open connection; each flush run
 * writes one frame so that input and timers interleave with output, and a
 * blocked socket stops all flushing until it drains. Answers too long to
 * be queued whole are made as the queues drain. */
#include <arpa/inet.h>
#include <stdlib.h>
#include <string.h>

#include "ov_lib.h"
#include "ov_lib_frame.h"

uint8_t *ov_lib_new_raw_frame(uint8_t kind, uint16_t body_length)
{
    /* One byte more than the frame: a statistics frame carries the index
     * of the thread that produced it behind its end. */
    uint8_t *f = calloc(1, (size_t)body_length + 4 + 1);
    if (!f)
        exit(254);
    struct ov_frame_hdr h;
    ov_frame_hdr_set_port(&h, kind, body_length, 0);
    ov_frame_hdr_hton(&h);
    memcpy(f, &h, sizeof h);
    return f;
}

uint8_t *ov_lib_new_msg_frame(uint8_t kind, uint8_t code, uint8_t option, uint16_t payload_length)
{
    uint8_t *f = ov_lib_new_raw_frame(kind, (uint16_t)(payload_length + sizeof(struct ov_msg_hdr)));
    struct ov_msg_hdr m;
    memset(&m, 0, sizeof m);
    m.code = code;
    m.option = option;
    m.length = payload_length;
    ov_msg_hdr_hton(&m);
    memcpy(f + 4, &m, sizeof m);
    return f;
}

/* What a queued frame holds of the heap: its block (the frame and the
 * thread byte behind it) and its list node, each as malloc rounds a block
 * (a size word in front, steps of 16 bytes, 32 at least). The cap counts
 * this, not the frame's bytes: a queue of 12-byte frames holds five times
 * their bytes. */
#define OV_HEAP_STEP 16u
#define OV_HEAP_BLOCK_MIN 32u

static uint32_t heap_block(size_t size)
{
    const size_t block = (size + sizeof(size_t) + OV_HEAP_STEP - 1) & ~(size_t)(OV_HEAP_STEP - 1);
    return (uint32_t)(block < OV_HEAP_BLOCK_MIN ? OV_HEAP_BLOCK_MIN : block);
}

static uint32_t frame_cost(uint32_t total)
{
    return heap_block((size_t)total + 1) + heap_block(sizeof(struct listnode));
}

/* An answer on the lower-priority queue holds a node more: its place
 * among that queue's answers. */
static uint32_t answer_mark_cost(void)
{
    return heap_block(sizeof(struct listnode));
}

/* The log text on the lower-priority queue, what its cap counts. */
static uint32_t lower_texts(void)
{
    return ov_lib->outq[OV_OUTQ_LOWER].count - ov_lib->lower_answers.count;
}

static struct ov_bdoor_conn *first_conn(void)
{
    if (!ov_lib || !ov_lib->conns)
        return NULL;
    for (uint32_t i = 0; i < vector_active(ov_lib->conns); i++)
        if (vector_slot(ov_lib->conns, i))
            return vector_slot(ov_lib->conns, i);
    return NULL;
}

static int flush_run(struct thread *task);
static void answer_pull_schedule(void);

static void flush_schedule(int q)
{
    if (ov_lib->flush[q] || ov_lib->outq[q].count == 0)
        return;
    switch (q) {
    case OV_OUTQ_LOW:
        ov_lib->flush[q] = thread_add_event_locked(flush_run, NULL, q);
        break;
    case OV_OUTQ_LOWER:
        ov_lib->flush[q] = thread_add_background(flush_run, NULL, q);
        break;
    default:
        ov_lib->flush[q] = thread_add_event(flush_run, NULL, q);
        break;
    }
}

static void flush_cancel(int q)
{
    if (ov_lib->flush[q]) {
        thread_cancel(ov_lib->flush[q]);
        ov_lib->flush[q] = NULL;
    }
}

static void stat_pause(int thread_index, uint8_t port)
{
    if (thread_index > ov_lib->thread_count || ov_lib->stat_paused[thread_index][port])
        return;
    ov_lib->stat_paused[thread_index][port] = 1;
    const struct ov_lib_services *s = ov_lib_services_get();
    if (s->pause_resume_stat)
        s->pause_resume_stat(0, thread_index, port);
}

/* A statistics frame is out: one fewer outstanding for its thread and
 * port; the last one resumes a paused publication. */
static void stat_settle(const uint8_t *frame)
{
    int t = frame[ov_frame_total(frame)];
    uint8_t port = frame[1];
    if (t > ov_lib->thread_count || port > ov_lib->last_port)
        return;
    if (--ov_lib->stat_outstanding[t][port] <= 0 && ov_lib->stat_paused[t][port]) {
        ov_lib->stat_outstanding[t][port] = 0;
        ov_lib->stat_paused[t][port] = 0;
        const struct ov_lib_services *s = ov_lib_services_get();
        if (s->pause_resume_stat)
            s->pause_resume_stat(1, t, port);
    }
}

static void block_on(struct ov_bdoor_conn *c, uint8_t *frame, uint32_t done, uint32_t left, int q)
{
    ov_lib->pending_frame = frame;
    ov_lib->pending_done = done;
    ov_lib->pending_left = left;
    ov_lib->pending_conn = c;
    ov_lib->pending_queue = q;
    ov_register_write(c->fd, ov_bdoor_write_resume, c);
    c->blocked = 1;
}

static int flush_run(struct thread *task)
{
    int q = task->val;
    ov_lib->flush[q] = NULL;
    struct listnode *head = ov_lib->outq[q].head;
    struct ov_bdoor_conn *c = first_conn();
    if (!head || !c || c->blocked)
        return 0;
    uint8_t *frame = head->data;
    listnode_free(&ov_lib->outq[q], head);
    uint32_t total = ov_frame_total(frame);
    uint32_t cost = frame_cost(total);
    struct listnode *answer = ov_lib->lower_answers.head;
    if (q == OV_OUTQ_LOWER && answer && answer->data == frame) {
        cost += answer_mark_cost();
        listnode_free(&ov_lib->lower_answers, answer);
        ov_lib->lower_answer_size -= cost;
    }
    ov_lib->outq_size[q] -= cost;
    uint32_t written = 0;
    int r = ov_bdoor_write(c, frame, total, &written);
    if (r == 1) {
        if (q == OV_OUTQ_STAT)
            stat_settle(frame);
        free(frame);
        c->blocked = 0;
        flush_schedule(q);
        answer_pull_schedule();
    } else if (r == -2) {
        block_on(c, frame, written, total - written, q);
        for (int i = 0; i < OV_OUTQ_COUNT; i++)
            flush_cancel(i);
        if (q == OV_OUTQ_STAT)
            stat_pause(frame[total], frame[1]);
    } else {
        free(frame);
    }
    return 0;
}

int ov_bdoor_write_resume(struct ov_io_ctx *io)
{
    struct ov_bdoor_conn *c = io->arg;
    if (!ov_lib->pending_frame || ov_lib->pending_conn != c) {
        io->unregister_after = 1;
        c->blocked = 0;
        return 0;
    }
    uint8_t *frame = ov_lib->pending_frame;
    uint32_t written = 0;
    int r = ov_bdoor_write(c, frame + ov_lib->pending_done, ov_lib->pending_left, &written);
    if (r == -2) {
        ov_lib->pending_done += written;
        ov_lib->pending_left -= written;
        io->drained = 1;
        return 0;
    }
    io->unregister_after = 1;
    c->blocked = 0;
    int q = ov_lib->pending_queue;
    ov_lib->pending_frame = NULL;
    ov_lib->pending_conn = NULL;
    ov_lib->pending_queue = -1;
    if (r == 1 && q == OV_OUTQ_STAT)
        stat_settle(frame);
    free(frame);
    for (int i = 0; i < OV_OUTQ_COUNT; i++)
        flush_schedule(i);
    answer_pull_schedule();
    return 0;
}

/* The heap the capped queues hold (the log text on the lower-priority
 * queue has its cap in frames). */
static uint64_t capped_held(void)
{
    return (uint64_t)ov_lib->outq_size[OV_OUTQ_HIGH] + ov_lib->outq_size[OV_OUTQ_STAT] +
           ov_lib->outq_size[OV_OUTQ_LOW] + ov_lib->lower_answer_size;
}

/* Without a connection there is nobody to answer: the frame is dropped
 * rather than the daemon stopped (the peer's close ends it anyway). The
 * log text on the lower-priority queue has its own cap in frames; all else
 * together holds at most OV_OUTQ_BYTES_MAX of memory while the library
 * takes nothing, and a library that leaves more unread has lost the
 * channel. `lower_answer`: the frame is an answer for the lower-priority
 * queue. */
static int enqueue_frame(int q, int lower_answer, uint8_t *frame, struct ov_bdoor_conn **conn)
{
    if (!frame)
        return -1;
    frame[1] = (uint8_t)ov_port_get();
    *conn = first_conn();
    if (!*conn || (*conn)->lost) {
        free(frame);
        return -1;
    }
    uint32_t cost = frame_cost(ov_frame_total(frame));
    if (lower_answer)
        cost += answer_mark_cost();
    if (q != OV_OUTQ_LOWER || lower_answer) {
        uint64_t held = capped_held();
        if (held + cost > OV_OUTQ_BYTES_MAX) {
            free(frame);
            ov_bdoor_channel_overrun(*conn, (uint32_t)held);
            return -1;
        }
    }
    if (!listnode_append(&ov_lib->outq[q], frame))
        exit(254);
    ov_lib->outq_size[q] += cost;
    if (lower_answer) {
        if (!listnode_append(&ov_lib->lower_answers, frame))
            exit(254);
        ov_lib->lower_answer_size += cost;
    }
    return 0;
}

static int enqueue(int q, uint8_t *frame, struct ov_bdoor_conn **conn)
{
    return enqueue_frame(q, 0, frame, conn);
}

int ov_send_highpriority_message(uint8_t *frame)
{
    struct ov_bdoor_conn *c;
    if (enqueue(OV_OUTQ_HIGH, frame, &c) < 0)
        return -1;
    if (!c->blocked)
        flush_schedule(OV_OUTQ_HIGH);
    return 0;
}

int ov_send_low_priority_message(uint8_t *frame)
{
    struct ov_bdoor_conn *c;
    if (enqueue(OV_OUTQ_LOW, frame, &c) < 0)
        return -1;
    if (!c->blocked)
        flush_schedule(OV_OUTQ_LOW);
    return 0;
}

int ov_send_cpf_stat_message(uint8_t *frame)
{
    struct ov_bdoor_conn *c;
    if (!frame)
        return -1;
    int t = frame[ov_frame_total(frame)];
    uint8_t port = (uint8_t)ov_port_get();
    if (enqueue(OV_OUTQ_STAT, frame, &c) < 0)
        return -1;
    if (c->blocked)
        stat_pause(t, port);
    else
        flush_schedule(OV_OUTQ_STAT);
    return 0;
}

/* Tells every open connection once per filling that debug text was
 * dropped. */
static void notify_dropped(void)
{
    for (uint32_t i = 0; i < vector_active(ov_lib->conns); i++) {
        struct ov_bdoor_conn *c = vector_slot(ov_lib->conns, i);
        if (!c || c->blocked)
            continue;
        uint8_t *f = ov_lib_new_msg_frame(1, 1, 0, 0);
        f[1] = (uint8_t)ov_port_get();
        uint32_t total = ov_frame_total(f);
        uint32_t written = 0;
        int r = ov_bdoor_write(c, f, total, &written);
        if (r == -2 && !ov_lib->pending_frame) {
            block_on(c, f, written, total - written, -1);
            flush_cancel(OV_OUTQ_LOWER);
            flush_cancel(OV_OUTQ_LOW);
            flush_cancel(OV_OUTQ_HIGH);
        } else {
            free(f);
        }
    }
}

int ov_send_lower_priority_message(uint8_t *frame)
{
    if (!frame)
        return -1;
    if (!ov_lib) {
        free(frame);
        return -1;
    }
    if (lower_texts() >= OV_LOWER_QUEUE_MAX) {
        free(frame);
        return -1;
    }
    struct ov_bdoor_conn *c;
    if (enqueue(OV_OUTQ_LOWER, frame, &c) < 0)
        return -1;
    if (lower_texts() == OV_LOWER_QUEUE_MAX && !c->blocked)
        notify_dropped();
    if (!c->blocked)
        flush_schedule(OV_OUTQ_LOWER);
    return 0;
}

int ov_send_message(uint8_t *frame) { return ov_send_lower_priority_message(frame); }

/* Only log text may be dropped. An answer stays on the queue of the texts
 * it follows, full or not: the core cannot tell the frames of one answer
 * from the next answer's, and a frame sent to a queue that is flushed
 * first would reach the library ahead of the frames sent before it. */
int ov_send_lower_priority_answer(uint8_t *frame)
{
    struct ov_bdoor_conn *c;
    if (enqueue_frame(OV_OUTQ_LOWER, 1, frame, &c) < 0)
        return -1;
    if (!c->blocked)
        flush_schedule(OV_OUTQ_LOWER);
    return 0;
}

int ov_send_class_message(uint8_t *frame, int send_class, int log_text)
{
    switch (send_class) {
    case OV_LIB_QUEUE_HIGH:
        return ov_send_highpriority_message(frame);
    case OV_LIB_QUEUE_LOW:
        return ov_send_low_priority_message(frame);
    case OV_LIB_REPLY_PRIORITY:
        return log_text ? ov_send_lower_priority_message(frame) : ov_send_lower_priority_answer(frame);
    default:
        return ov_send_message(frame);
    }
}

int ov_frame_is_msg(const uint8_t *frame, uint8_t kind, uint8_t code)
{
    return frame && frame[0] == kind && ov_frame_total(frame) > OV_MSG_OFF_CODE && frame[OV_MSG_OFF_CODE] == code;
}

/* ---- answers made as the channel drains ------------------------------------ */

/* Everything here runs on the main thread, as the queues do. */
struct ov_answer {
    const struct ov_answer_ops *ops;
    void *state;
    uint16_t port;
    /* Dropped while its step ran: freed when the step returns. */
    uint8_t dropped;
};

static void answer_free(struct ov_answer *a)
{
    a->ops->drop(a->state);
    free(a);
}

/* The frames a step posts from the main thread pass its outgoing queue of
 * the port before they reach the channel's queues: until they have, the
 * queues do not show them. */
static int answer_in_transit(uint16_t port)
{
    if (ov_lib->thread_count == 0 || port < ov_lib->first_port || port > ov_lib->last_port)
        return 0;
    return ov_queue_set_count(&ov_lib->threads[0].ports[port]->outgoing) != 0;
}

/* One step of the first answer; the answer goes when it has no more. */
static void answer_step(struct ov_answer *a)
{
    ov_lib->answer_running = a;
    uint16_t was = ov_port_get();
    ov_port_set(a->port);
    int more = a->ops->more(a->state, OV_ANSWER_STEP_BYTES);
    ov_port_set(was);
    ov_lib->answer_running = NULL;
    if (a->dropped) {
        answer_free(a);
        return;
    }
    if (!more) {
        listnode_remove_data(&ov_lib->answers, a);
        answer_free(a);
    }
}

static int answer_pull_run(struct thread *task)
{
    (void)task;
    ov_lib->answer_pull = NULL;
    struct ov_answer *a = listnode_head(&ov_lib->answers);
    if (!a || capped_held() >= OV_ANSWER_LOW_BYTES)
        return 0; /* the flush that takes the queues below the mark pulls */
    if (answer_in_transit(a->port)) {
        /* After the loop's input, which moves them. */
        answer_pull_schedule();
        return 0;
    }
    answer_step(a);
    answer_pull_schedule();
    return 0;
}

/* A background task: it runs after the loop's input, so a pull never
 * delays what the library sends. */
static void answer_pull_schedule(void)
{
    if (!ov_lib || ov_lib->answer_pull || ov_lib->answers.count == 0)
        return;
    if (capped_held() >= OV_ANSWER_LOW_BYTES)
        return;
    ov_lib->answer_pull = thread_add_background(answer_pull_run, NULL, 0);
}

void ov_answer_start(const struct ov_answer_ops *ops, void *state)
{
    if (!ov_lib) {
        ops->drop(state);
        return;
    }
    struct ov_answer *a = calloc(1, sizeof *a);
    if (!a)
        exit(254);
    a->ops = ops;
    a->state = state;
    a->port = ov_port_get();
    if (!listnode_append(&ov_lib->answers, a))
        exit(254);
    if (ov_lib->answers.count == 1)
        answer_step(a);
    /* Without a channel the first step's frames went nowhere, and no
     * flush will ask for more. */
    struct ov_bdoor_conn *c = first_conn();
    if (!c || c->lost)
        ov_answer_drop(OV_PORT_NONE);
    else
        answer_pull_schedule();
}

void ov_answer_drop(uint16_t port)
{
    if (!ov_lib)
        return;
    struct listnode *n = ov_lib->answers.head;
    while (n) {
        struct listnode *next = n->next;
        struct ov_answer *a = n->data;
        if (port == OV_PORT_NONE || a->port == port) {
            listnode_free(&ov_lib->answers, n);
            if (a == ov_lib->answer_running)
                a->dropped = 1;
            else
                answer_free(a);
        }
        n = next;
    }
    if (ov_lib->answers.count == 0 && ov_lib->answer_pull) {
        thread_cancel(ov_lib->answer_pull);
        ov_lib->answer_pull = NULL;
    }
}
