/* The framed-message channel from libprotoemu: listener, connections, the
 * cutting of the byte stream into frames, the framework kinds and control
 * codes, the hand-over of application frames to workers, event-service
 * reassembly and port clear. Everything here runs on the main thread. */
#define _GNU_SOURCE
#include <arpa/inet.h>
#include <errno.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

#include "ov_lib.h"
#include "ov_bytes.h"
#include "pal_memory.h"
#include "pal_sock.h"
#include "ov_cursor.h"
#include "pktutil.h"

#define OV_BDOOR_BACKLOG 3
#define OV_BDOOR_RCVBUF_MIN 8192
#define OV_CLEAR_POLL_SEC 1

/* The caller has the frame header's 4 bytes. */
uint32_t ov_frame_total(const uint8_t *frame)
{
    struct ov_rd f;
    ov_rd_init(&f, frame, OV_FRAME_HDR_LEN);
    return (uint32_t)ov_rd_u16_at(&f, OV_FRAME_OFF_LENGTH) + OV_FRAME_HDR_LEN;
}

int ov_lib_set_frame_handler(ov_frame_handler handler)
{
    if (ov_lib)
        ov_lib->frame_handler = handler;
    return 0;
}

/* ---- listener and connections -------------------------------------------- */

int ov_bdoor_listen(int port, int family, struct ov_lib *lib)
{
    int fd = ov_sock(family, SOCK_STREAM, 0);
    if (fd < 0)
        return -1;
    if (pal_sock_set_reuseaddr(fd, 1) < 0)
        printf(" pal_sock_set_reuseaddr failed on bdoor sock %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
    if (pal_sock_set_reuseport(fd, 1) < 0)
        printf(" pal_sock_set_reuseport failed on bdoor sock %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
    /* The channel is for the library on this card only. */
    struct sockaddr_in sin;
    memset(&sin, 0, sizeof sin);
    sin.sin_family = AF_INET;
    sin.sin_port = htons((uint16_t)port);
    sin.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, (struct sockaddr *)&sin, sizeof sin) < 0) {
        printf(" bind failed on bdoor sock %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
        close(fd);
        return -1;
    }
    if (listen(fd, OV_BDOOR_BACKLOG) < 0) {
        printf(" listen failed on bdoor sock %d erron %d [Reason %s]\n", fd, errno, strerror(errno));
        close(fd);
        return -1;
    }
    return ov_bdoor_register(0, fd, NULL, lib);
}

int ov_bdoor_register(int mode, int fd, struct ov_bdoor_conn *conn, struct ov_lib *lib)
{
    if (mode == 0) {
        if (ov_register_fd(fd) < 0)
            return -1;
        lib->listen_fd = fd;
        ov_register_read(fd, ov_bdoor_accept, lib);
        return 0;
    }
    ov_register_read(fd, ov_bdoor_read, conn);
    return 0;
}

struct ov_bdoor_conn *ov_bdoor_conn_new(struct ov_lib *lib)
{
    struct ov_bdoor_conn *c = pal_mem_zalloc(MTYPE_OV, sizeof *c);
    if (!c)
        exit(254);
    c->fd = -1;
    c->lib = lib;
    return c;
}

struct ov_bdoor_conn *ov_bdoor_conn_create(int fd, union sockunion *peer, struct ov_lib *lib)
{
    struct ov_bdoor_conn *c = ov_bdoor_conn_new(lib);
    c->fd = fd;
    c->peer = peer;
    c->id = lib->next_conn_id++;
    if (vector_set_slot(lib->conns, c->id, c) < 0)
        exit(254);
    if (ov_register_fd(fd) < 0) {
        vector_set_slot(lib->conns, c->id, NULL);
        pal_mem_free(MTYPE_OV, c);
        return NULL;
    }
    ov_bdoor_register(1, fd, c, lib);
    return c;
}

static int channel_serial(const struct ov_lib *lib)
{
    return lib->desc && (lib->desc->flags & OV_DESC_FLAG_CHANNEL_SERIAL);
}

int ov_bdoor_accept(struct ov_io_ctx *io)
{
    struct ov_lib *lib = io->arg;
    struct sockaddr_storage ss;
    socklen_t len = sizeof ss;
    int fd = pal_sock_accept(io->fd, (struct sockaddr *)&ss, &len);
    if (fd < 0) {
        if (errno == EAGAIN || errno == EWOULDBLOCK)
            io->drained = 1;
        else
            ov_accept_pause(&lib->accept_pause, io, errno, "bdoor listen");
        return 0;
    }
    ov_accept_resumed(&lib->accept_pause, "bdoor listen");
    int one = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    socket_rcvbuf_min(fd);
    union sockunion *peer = pal_mem_zalloc(MTYPE_TMP, sizeof *peer);
    if (peer)
        memcpy(peer, &ss, len < sizeof *peer ? len : sizeof *peer);
    if (!ov_bdoor_conn_create(fd, peer, lib)) {
        pal_mem_free(MTYPE_TMP, peer);
        close(fd);
        return 0;
    }
    /* One library at a time: the next connection waits in the backlog
     * until this one ends. */
    if (channel_serial(lib)) {
        io->drained = 1;
        ov_unregister_read(io->fd);
    }
    return 0;
}

/* A serial channel's connection ended: it goes, and the listener takes
 * the next one (one already waiting at once: its readiness was reported
 * while nobody listened). */
static void channel_next(struct ov_bdoor_conn *c)
{
    struct ov_lib *lib = c->lib;
    ov_bdoor_conn_close(c);
    if (lib->listen_fd < 0)
        return;
    ov_register_read(lib->listen_fd, ov_bdoor_accept, lib);
    ov_read_now(lib->listen_fd, 0, NULL);
}

/* A hard error on the channel ends the daemon through its SIGTERM path;
 * the signal's handler hands it to the main loop, which ends the process
 * after this handler returns, with `status`. */
static void channel_lost(int status)
{
    if (status && ov_lib)
        ov_lib->end_status = status;
    raise(SIGTERM);
}

static void queue_drop_all(struct ov_lib *lib, int which)
{
    struct list *q = &lib->outq[which];
    lib->outq_size[which] = 0;
    if (which == OV_OUTQ_LOWER) {
        list_remove_all(&lib->lower_answers);
        lib->lower_answer_size = 0;
    }
    struct listnode *n = q->head;
    while (n) {
        struct listnode *next = n->next;
        free(n->data);
        listnode_release(n);
        n = next;
    }
    memset(q, 0, sizeof *q);
}

void ov_bdoor_channel_overrun(struct ov_bdoor_conn *c, uint32_t held)
{
    printf("bdoor sock %d: frames holding %u bytes not taken by the library, channel ended\n", c->fd, held);
    c->lost = 1;
    ov_answer_drop(OV_PORT_NONE);
    static const int queues[] = {OV_OUTQ_HIGH, OV_OUTQ_STAT, OV_OUTQ_LOW, OV_OUTQ_LOWER};
    for (size_t i = 0; i < sizeof queues / sizeof queues[0]; i++) {
        if (c->lib->flush[queues[i]]) {
            thread_cancel(c->lib->flush[queues[i]]);
            c->lib->flush[queues[i]] = NULL;
        }
        queue_drop_all(c->lib, queues[i]);
    }
    /* The core ends this channel, not the library: the daemon's status
     * says so. */
    channel_lost(OV_LIB_CHANNEL_LOST_EXIT);
}

/* Passes over what is left in the buffer of a frame being skipped; 1 when
 * the whole frame has gone. */
static int skip_frame(struct ov_bdoor_conn *c)
{
    uint32_t here = c->fill - c->pos;
    uint32_t n = c->skip < here ? c->skip : here;
    c->pos += n;
    c->skip -= n;
    return c->skip == 0;
}

int ov_bdoor_read(struct ov_io_ctx *io)
{
    struct ov_bdoor_conn *c = io->arg;
    ssize_t n;
    for (;;) {
        n = read(c->fd, c->buf + c->fill, OV_BDOOR_READ_MAX - c->fill);
        if (n < 0 && errno == EINTR)
            continue;
        break;
    }
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        io->drained = 1;
        return 0;
    }
    if (n <= 0) {
        io->drained = 1;
        if (channel_serial(c->lib)) {
            printf("bdoor sock %d: %s, waiting for the next connection\n", c->fd,
                   n == 0 ? "closed by the peer" : strerror(errno));
            channel_next(c);
            return 0;
        }
        ov_unregister_read(c->fd);
        channel_lost(0);
        return 0;
    }
    c->fill += (uint32_t)n;
    while (c->fill - c->pos >= 4 || c->skip) {
        if (c->skip) {
            if (!skip_frame(c))
                break;
            continue;
        }
        uint8_t *frame = c->buf + c->pos;
        uint32_t total = ov_frame_total(frame);
        /* A frame longer than the read window (length above 65531) could
         * never be held whole; its stated length still says where the
         * next frame begins. */
        if (total > OV_BDOOR_READ_MAX) {
            c->skipped++;
            printf("bdoor sock %d: frame of %u bytes longer than the read window skipped (%u so far)\n", c->fd,
                   total, c->skipped);
            c->skip = total;
            continue;
        }
        if (c->fill - c->pos < total)
            break;
        ov_port_set(frame[OV_FRAME_OFF_PORT]);
        c->lib->frame_handler(c, frame, total);
        c->pos += total;
    }
    if (c->pos) {
        memmove(c->buf, c->buf + c->pos, c->fill - c->pos);
        c->fill -= c->pos;
        c->pos = 0;
    }
    return 0;
}

int ov_bdoor_write(struct ov_bdoor_conn *conn, const uint8_t *frame, uint32_t length, uint32_t *written)
{
    if (!frame)
        return 0;
    uint32_t done = 0;
    while (done < length) {
        ssize_t w = write(conn->fd, frame + done, length - done);
        if (w < 0 && errno == EINTR)
            continue;
        if (w < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (written)
                *written = done;
            return -2;
        }
        if (w <= 0) {
            if (written)
                *written = done;
            /* A serial channel's peer that went is seen by the read side,
             * which ends that connection; the frame is lost with it. */
            if (!channel_serial(conn->lib))
                channel_lost(0);
            return -1;
        }
        done += (uint32_t)w;
    }
    if (written)
        *written = done;
    return 1;
}

static void es_reset(struct ov_lib *lib)
{
    free(lib->es_buf);
    lib->es_buf = NULL;
    lib->es_total = lib->es_fill = 0;
    lib->es_conn = NULL;
}

void ov_bdoor_send(struct ov_bdoor_conn *conn, uint8_t *frame, uint32_t length)
{
    uint32_t w;
    ov_bdoor_write(conn, frame, length, &w);
}


void ov_bdoor_conn_close(struct ov_bdoor_conn *c)
{
    struct ov_lib *lib = c->lib;
    printf("closed backdoor sock %d\n", c->fd);
    if (c->fd > 0) {
        ov_unregister_fd(c->fd);
        close(c->fd);
    }
    if (lib->pending_conn == c) {
        free(lib->pending_frame);
        lib->pending_frame = NULL;
        lib->pending_conn = NULL;
        lib->pending_queue = -1;
    }
    vector_set_slot(lib->conns, c->id, NULL);
    lib->next_conn_id = vector_active(lib->conns);
    if (c->peer)
        pal_mem_free(MTYPE_TMP, c->peer);
    if (lib->es_conn == c)
        es_reset(lib);
    pal_mem_free(MTYPE_OV, c);
    int open = 0;
    for (uint32_t i = 0; i < vector_active(lib->conns); i++)
        if (vector_slot(lib->conns, i))
            open = 1;
    if (!open) {
        /* What the answers still had to say was for that library. */
        ov_answer_drop(OV_PORT_NONE);
        static const int queues[] = {OV_OUTQ_LOWER, OV_OUTQ_HIGH, OV_OUTQ_LOW};
        for (size_t i = 0; i < sizeof queues / sizeof queues[0]; i++) {
            if (lib->flush[queues[i]]) {
                thread_cancel(lib->flush[queues[i]]);
                lib->flush[queues[i]] = NULL;
            }
            queue_drop_all(lib, queues[i]);
        }
    }
}

void ov_bdoor_close_all(void)
{
    struct ov_lib *lib = ov_lib;
    if (!lib)
        return;
    ov_lib_cli_close_all();
    if (lib->conns) {
        for (uint32_t i = 0; i < vector_active(lib->conns); i++) {
            struct ov_bdoor_conn *c = vector_slot(lib->conns, i);
            if (c)
                ov_bdoor_conn_close(c);
        }
        vector_free(lib->conns);
        lib->conns = NULL;
    }
    lib->next_conn_id = 0;
    es_reset(lib);
    ov_answer_drop(OV_PORT_NONE);
    for (int q = 0; q < OV_OUTQ_COUNT; q++) {
        if (lib->flush[q]) {
            thread_cancel(lib->flush[q]);
            lib->flush[q] = NULL;
        }
        queue_drop_all(lib, q);
    }
    if (lib->listen_fd >= 0) {
        ov_accept_pause_cancel(&lib->accept_pause);
        ov_unregister_fd(lib->listen_fd);
        close(lib->listen_fd);
        printf("closed backdoor listensock %d\n", lib->listen_fd);
        lib->listen_fd = -1;
    }
}

/* ---- frame handling -------------------------------------------------------- */

static void es_dispatch(const uint8_t *bytes, uint32_t size)
{
    const struct ov_lib_es_hooks *h = ov_lib_es_hooks_get();
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (pc && pc->es && h->handle)
        h->handle(pc->es, bytes, size, ov_lib->desc);
    ov_port_set(OV_PORT_NONE);
}

/* Kind 2: the whole message's size, then a fragment of it. There is one
 * reassembly for the process, bounded by a sane total: fragments of
 * another connection wait for nothing and are dropped while it runs. */
static void handle_es_fragment(struct ov_bdoor_conn *c, struct ov_rd *f)
{
    struct ov_lib *lib = ov_lib;
    const uint32_t length = (uint32_t)f->size;
    uint32_t total = ov_rd_u32_at(f, OV_FRAME_HDR_LEN);
    if (!ov_rd_ok(f)) {
        printf("event-service frame of %u bytes without its size, dropped\n", length);
        return;
    }
    const size_t head = OV_FRAME_HDR_LEN + OV_ES_TOTAL_LEN;
    uint32_t fragment = (uint32_t)(length - head);
    const uint8_t *bytes = ov_rd_ptr_at(f, head, fragment);
    /* A whole message needs no reassembly. */
    if (fragment == total && (!lib->es_buf || lib->es_conn != c)) {
        es_dispatch(bytes, total);
        return;
    }
    if (lib->es_buf && lib->es_conn != c) {
        printf("event-service fragment on sock %d while sock %d's message is reassembled, dropped\n",
               c ? c->fd : -1, lib->es_conn ? lib->es_conn->fd : -1);
        return;
    }
    if (!lib->es_buf) {
        if (total == 0 || total > OV_ES_TOTAL_MAX || fragment > total) {
            printf("event-service message of %u bytes refused\n", total);
            return;
        }
        lib->es_buf = malloc(total);
        if (!lib->es_buf)
            exit(254);
        lib->es_total = total;
        lib->es_fill = 0;
        lib->es_conn = c;
    }
    if (total != lib->es_total || fragment > lib->es_total - lib->es_fill) {
        printf("event-service fragment does not fit its message, message dropped\n");
        es_reset(lib);
        return;
    }
    memcpy(lib->es_buf + lib->es_fill, bytes, fragment);
    lib->es_fill += fragment;
    if (lib->es_fill == lib->es_total) {
        uint8_t *buf = lib->es_buf;
        uint32_t size = lib->es_total;
        lib->es_buf = NULL;
        es_reset(lib);
        es_dispatch(buf, size);
        free(buf);
    }
}

static int clear_message_to_all(void)
{
    for (int t = 0; t <= ov_lib->thread_count; t++)
        ov_thread_msg_send(NULL, t, 1, 1, NULL, 0, OV_PRIO_CONTROL, OV_MSG_CLEAR, 0);
    return 0;
}

static void handle_control(uint8_t *frame, uint32_t length)
{
    struct ov_rd f;
    ov_rd_init(&f, frame, length);
    uint8_t code = ov_rd_u8_at(&f, OV_MSG_OFF_CODE);
    uint8_t option = ov_rd_u8_at(&f, OV_MSG_OFF_OPTION);
    if (!ov_rd_has(&f, 0, OV_FRAME_HEAD_LEN)) {
        printf("control frame of %u bytes without its header, dropped\n", length);
        return;
    }
    struct ov_port_ctx *pc = ov_port_ctx_current();
    switch (code) {
    case kOV_MSG_GLOBAL_CLEAR_FINAL: {
        if (!pc) {
            printf("clear for port %u which this daemon does not run, dropped\n", frame[OV_FRAME_OFF_PORT]);
            return;
        }
        uint8_t *keep = malloc(length);
        if (!keep)
            exit(254);
        memcpy(keep, frame, length);
        /* The port's answers are of what the clear removes. */
        ov_answer_drop(pc->port);
        ov_clear_outstanding_add(ov_lib->thread_count + 2);
        pthread_mutex_lock(&pc->mutex);
        free(pc->clear_frame);
        pc->clear_frame = keep;
        pc->clear_callback_called = 0;
        pthread_mutex_unlock(&pc->mutex);
        clear_message_to_all();
        if (!pc->clear_timer)
            pc->clear_timer = ov_timer_add_sec(ov_clear_port_poll, pc, OV_CLEAR_POLL_SEC);
        break;
    }
    case kOV_MSG_GLOBAL_SET_TRACE_LEVEL:
        if (pc)
            /* Every thread's log call reads it. */
            __atomic_store_n(&pc->trace_level, option, __ATOMIC_RELAXED);
        break;
    case OV_MSG_ATTACH:
        if (option == 1)
            for (int p = ov_lib->first_port; p <= ov_lib->last_port; p++)
                ov_lib->ports[p]->flags |= OV_PORT_FLAG_CPF;
        ov_initialize_stat();
        break;
    case OV_MSG_GLOBAL_BROADCAST:
        if (ov_lib->desc->broadcast)
            for (int t = 0; t <= ov_lib->thread_count; t++)
                ov_thread_msg_send(NULL, t, 1, 1, NULL, 0, OV_PRIO_CONTROL, OV_MSG_BROADCAST, 0);
        break;
    default:
        /* The library sends no other code to a daemon. */
        printf("control code %u on port %u not handled\n", code, frame[OV_FRAME_OFF_PORT]);
        break;
    }
}

static void handle_application(uint8_t *frame, uint32_t length)
{
    /* A port this daemon does not run has no context to hold what the frame
     * would make, nor a clear that would remove it: with workers it has no
     * queue either, and without them it is refused the same way. */
    if (!ov_port_ctx_current()) {
        printf("frame for port %u which this daemon does not run, dropped\n", frame[OV_FRAME_OFF_PORT]);
        return;
    }
    uint8_t *copy = malloc(length);
    if (!copy)
        exit(254);
    memcpy(copy, frame, length);
    struct ov_daemon_desc *desc = ov_lib->desc;
    if (ov_lib->thread_count == 0) {
        if (desc->incoming[OV_PRIO_FRAME])
            desc->incoming[OV_PRIO_FRAME](copy, OV_MSG_FRAME, 0, (uint16_t)length);
        else
            free(copy);
        return;
    }
    int worker = desc->frame_to_worker ? desc->frame_to_worker(copy, (int)length) : 1;
    if (worker == -1 || worker > ov_lib->thread_count) {
        free(copy);
        return;
    }
    if (worker < 0)
        return; /* the daemon took the copy over */
    if (ov_thread_msg_send(NULL, worker, 1, 1, copy, (uint16_t)length, OV_PRIO_FRAME, OV_MSG_FRAME, 0) < 0)
        free(copy);
}

void ov_lib_msg_handler(struct ov_bdoor_conn *conn, uint8_t *frame, uint32_t length)
{
    const struct ov_lib_services *s = ov_lib_services_get();
    struct ov_rd f;
    ov_rd_init(&f, frame, length);
    switch (ov_rd_u8_at(&f, OV_FRAME_OFF_KIND)) {
    case OV_APP_ES:
        handle_es_fragment(conn, &f);
        break;
    case OV_APP_OBJECT_NOTIFY: {
        struct ov_port_ctx *pc = ov_port_ctx_current();
        if (length < OV_OBJECT_NOTIFY_LEN) {
            printf("CPDP update of %u bytes too short, dropped\n", length);
        } else if (pc && pc->cpdp && s->cpdp_operation) {
            /* The body: the operation (1 add), then the data. */
            struct ov_rd body = f;
            ov_rd_seek(&body, OV_FRAME_HDR_LEN);
            body = ov_rd_sub(&body, ov_rd_left(&body));
            const size_t data_len = body.size - OV_OBJECT_NOTIFY_DATA;
            s->cpdp_operation(pc->cpdp, ov_rd_u8_at(&body, 0) == 1 ? 27 : 28,
                              ov_rd_ptr_at(&body, OV_OBJECT_NOTIFY_DATA, data_len), (int)data_len);
        }
        ov_port_set(OV_PORT_NONE);
        break;
    }
    case OV_APP_CONTROL:
        handle_control(frame, length);
        break;
    case OV_APP_TRACKER: {
        struct ov_port_ctx *pc = ov_port_ctx_current();
        const uint32_t type = ov_rd_u32_at(&f, OV_TRACKER_OFF_TYPE);
        const uint8_t value = ov_rd_u8_at(&f, OV_TRACKER_OFF_VALUE);
        if (!ov_rd_ok(&f))
            printf("label tracker frame of %u bytes too short, dropped\n", length);
        else if (pc && pc->label_tracker && s->label_tracker_ready)
            s->label_tracker_ready(pc->label_tracker, type, value);
        break;
    }
    default:
        handle_application(frame, length);
        break;
    }
}

/* ---- port clear ---------------------------------------------------------- */

int32_t ov_clear_outstanding(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc)
        return 0;
    pthread_mutex_lock(&pc->mutex);
    int32_t n = pc->clear_outstanding;
    pthread_mutex_unlock(&pc->mutex);
    return n;
}

void ov_clear_outstanding_add(int32_t n)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc)
        return;
    pthread_mutex_lock(&pc->mutex);
    pc->clear_outstanding += n;
    pthread_mutex_unlock(&pc->mutex);
}

void ov_clear_done(void) { ov_clear_outstanding_add(-1); }

int ov_clear_port_poll(struct thread *task)
{
    struct ov_port_ctx *pc = task->arg;
    int32_t left = ov_clear_outstanding();
    if (left >= 2)
        return 0;
    if (left == 1) {
        /* The port's own part runs once per clear, however long it takes to
         * call done. */
        pthread_mutex_lock(&pc->mutex);
        int first = !pc->clear_callback_called;
        pc->clear_callback_called = 1;
        pthread_mutex_unlock(&pc->mutex);
        if (first) {
            if (ov_lib->desc->port_clear)
                ov_lib->desc->port_clear(ov_clear_done);
            else
                ov_clear_done();
        }
        left = ov_clear_outstanding();
        if (left != 0)
            return 0;
    }
    if (pc->clear_timer) {
        thread_cancel(pc->clear_timer);
        pc->clear_timer = NULL;
    }
    /* The workers are done clearing but their cells are theirs: each is
     * zeroed atomically, as they add to them. */
    for (int t = 0; t <= ov_lib->thread_count; t++) {
        uint32_t *cells = ov_lib->threads[t].ports[pc->port]->counters;
        for (int i = 0; i < ov_lib->counter_total; i++)
            __atomic_store_n(&cells[i], 0u, __ATOMIC_RELAXED);
    }
    if (pc->stat_timer)
        ov_stat_callback(pc->stat_timer);
    memset(pc->last_values, 0, (size_t)ov_lib->counter_total * sizeof(uint32_t));
    pthread_mutex_lock(&pc->mutex);
    uint8_t *frame = pc->clear_frame;
    pc->clear_frame = NULL;
    pthread_mutex_unlock(&pc->mutex);
    if (frame) {
        frame[OV_MSG_OFF_RC] = 0; /* return code */
        ov_send_highpriority_message(frame);
    }
    return 0;
}

/* ---- event-service events ---------------------------------------------- */

struct ov_es_event *ov_es_event_new(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack,
                                    uint32_t instance, struct ov_es_data *data)
{
    struct ov_es_event *e = calloc(1, sizeof *e);
    if (!e)
        exit(254);
    e->id_count = id_count;
    if (id_count > 0) {
        e->ids = malloc((size_t)id_count * sizeof(uint32_t));
        if (!e->ids)
            exit(254);
        memcpy(e->ids, ids, (size_t)id_count * sizeof(uint32_t));
    }
    e->event = event;
    e->ack = ack;
    e->instance = instance;
    const struct ov_lib_es_hooks *h = ov_lib_es_hooks_get();
    e->data = data && h->dup ? h->dup(data) : NULL;
    return e;
}

void ov_es_event_run_and_free(struct ov_es_event *e, ov_es_event_fn func, void *arg)
{
    if (!e)
        return;
    if (func)
        func(e->id_count, e->ids, e->event, e->ack, e->instance, e->data, arg);
    const struct ov_lib_es_hooks *h = ov_lib_es_hooks_get();
    if (e->data && h->free)
        h->free(e->data);
    free(e->ids);
    free(e);
}

int ov_es_select_and_queue(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                           struct ov_es_data *data)
{
    struct ov_daemon_desc *desc = ov_lib->desc;
    int worker = 0;
    if (ov_lib->thread_count) {
        worker = desc->es_select ? desc->es_select(id_count, ids, event, ack, instance, data) : 1;
        if (worker < 0 || worker > ov_lib->thread_count)
            return -1;
    }
    struct ov_es_event *e = ov_es_event_new(id_count, ids, event, ack, instance, data);
    if (ov_thread_msg_send(NULL, worker, 1, 1, e, sizeof *e, OV_PRIO_FRAME, OV_MSG_ES_EVENT, 0) < 0) {
        ov_es_event_run_and_free(e, NULL, NULL);
        return -1;
    }
    return 0;
}

void ov_es_send(uint32_t instance, int32_t status, const char *text)
{
    const struct ov_lib_es_hooks *h = ov_lib_es_hooks_get();
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (pc && pc->es && h->acknowledge)
        h->acknowledge(pc->es, ov_thread_ctx_get(), instance, status, text ? text : "");
}
