#include "ov_dynamic_label_change.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kdev_client.h"
#include "ov_cursor.h"
#include "ov_lib_frame.h"
#include "pal_memory.h"

static __thread struct ov_dlc_ctx *dlc_current;
static ov_dlc_send_fn daemon_send;
static void *daemon_send_arg;
static int device_per_port;
static int (*cpf_query)(void);

void ov_dlc_set_daemon_send(ov_dlc_send_fn send, void *arg)
{
    daemon_send = send;
    daemon_send_arg = arg;
}
void ov_dlc_set_device_per_port(int per_port) { device_per_port = per_port; }
void ov_dlc_set_cpf_query(int (*is_cpf)(void)) { cpf_query = is_cpf; }
struct ov_dlc_ctx *ov_dlc_context_current(void) { return dlc_current; }

static int is_cpf(void) { return cpf_query && cpf_query(); }

static void recursive_mutex(pthread_mutex_t *m)
{
    pthread_mutexattr_t a;
    pthread_mutexattr_init(&a);
    pthread_mutexattr_settype(&a, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(m, &a);
    pthread_mutexattr_destroy(&a);
}

/* Records to the peer */

static int nsm_send(void *arg, const uint8_t *record, uint32_t length)
{
    (void)arg;
    if (length > NSM_MSG_MAX_BODY)
        return -1;
    return nsm_client_send_bytes(ov_nsm_client_current(), NSM_MSG_LABEL_REPORT, record, (uint16_t)length);
}

static void record_head(struct ov_dlc_ctx *ctx, struct ov_wr *w, uint32_t length, uint8_t type, uint8_t kind,
                        uint8_t sub)
{
    ov_wr_u32_at(w, OV_DLC_REC_LENGTH, length);
    ov_wr_u8_at(w, OV_DLC_REC_CONTEXT, ctx->id);
    ov_wr_u8_at(w, OV_DLC_REC_TRACKER, type);
    ov_wr_u8_at(w, OV_DLC_REC_KIND, kind);
    ov_wr_u8_at(w, OV_DLC_REC_SUB, sub);
}

static int send_record(struct ov_dlc_ctx *ctx, uint8_t type, uint8_t kind, uint8_t sub, const uint8_t *payload,
                       uint32_t length)
{
    const size_t size = OV_DLC_REC_HEAD_LEN + (size_t)length;
    uint8_t *rec = malloc(size);
    if (!rec)
        return -4;
    struct ov_wr w;
    ov_wr_init(&w, rec, size);
    record_head(ctx, &w, (uint32_t)size, type, kind, sub);
    ov_wr_bytes_at(&w, OV_DLC_REC_PAYLOAD, payload, length);
    int rc = ctx->send && ov_wr_ok(&w) ? ctx->send(ctx->send_arg, rec, (uint32_t)size) : -1;
    free(rec);
    return rc;
}

static void send_status(struct ov_dlc_ctx *ctx, uint8_t type, uint32_t code)
{
    uint8_t v[OV_DLC_STATUS_LEN];
    struct ov_wr w;
    ov_wr_init(&w, v, sizeof v);
    ov_wr_u32_at(&w, OV_DLC_STATUS_CODE, code);
    send_record(ctx, type, OV_DLC_KIND_STATUS, OV_DLC_SUB_STATUS, v, sizeof v);
}

/* Context */

struct ov_dlc_ctx *ov_dlc_context_create(int32_t batch_interval)
{
    struct ov_dlc_ctx *ctx = pal_mem_zalloc(MTYPE_OV_DLC, sizeof *ctx);
    if (!ctx)
        return NULL;
    ctx->trackers = list_create();
    if (!ctx->trackers) {
        pal_mem_free(MTYPE_OV_DLC, ctx);
        return NULL;
    }
    struct nsm_client *nc = ov_nsm_client_current();
    ctx->id = nc ? (uint8_t)nc->protocol_id : 0;
    ctx->device_suffix = device_per_port ? (int)ov_port_get() : -1;
    ctx->send = daemon_send ? daemon_send : nsm_send;
    ctx->send_arg = daemon_send ? daemon_send_arg : NULL;
    ctx->batch_interval = batch_interval;
    ctx->batch_capacity = batch_interval > 0 ? OV_DLC_BATCH_MAX : 1;
    ctx->device_fd = -1;
    recursive_mutex(&ctx->mutex);
    dlc_current = ctx;
    return ctx;
}

struct ov_dlc_tracker *ov_dlc_tracker_find(uint8_t type)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return NULL;
    struct listnode *n;
    struct ov_dlc_tracker *t;
    LIST_LOOP(ctx->trackers, t, n)
    {
        if (t->type == type)
            return t;
    }
    return NULL;
}

struct ov_dlc_tracker *ov_dlc_tracker_register(uint8_t type, uint32_t param1, uint32_t param2,
                                               ov_dlc_toggle_fn enable, ov_dlc_toggle_fn disable,
                                               ov_dlc_toggle_fn enable2, ov_dlc_toggle_fn disable2, void *arg)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return NULL;
    struct ov_dlc_tracker *t = ov_dlc_tracker_find(type);
    if (!t) {
        t = pal_mem_zalloc(MTYPE_OV_DLC, sizeof *t);
        if (!t)
            return NULL;
        t->type = type;
        recursive_mutex(&t->mutex);
        if (!listnode_append(ctx->trackers, t)) {
            pthread_mutex_destroy(&t->mutex);
            pal_mem_free(MTYPE_OV_DLC, t);
            return NULL;
        }
    }
    t->param1 = param1;
    t->param2 = param2;
    t->enable = enable;
    t->disable = disable;
    t->enable2 = enable2;
    t->disable2 = disable2;
    t->arg = arg;
    return t;
}

/* Reply buffers */

static void reply_reset(struct ov_dlc_ctx *ctx, struct ov_dlc_tracker *t)
{
    struct ov_wr w;
    ov_wr_init(&w, t->reply, sizeof t->reply);
    record_head(ctx, &w, OV_DLC_REPLY_HEAD, t->type, OV_DLC_KIND_REPLIES, 0);
    t->reply_len = OV_DLC_REPLY_HEAD;
    t->run = 0;
}

static void reply_flush(struct ov_dlc_ctx *ctx, struct ov_dlc_tracker *t)
{
    pthread_mutex_lock(&t->mutex);
    if (t->t_reply) {
        thread_cancel(t->t_reply);
        t->t_reply = NULL;
    }
    if (t->reply_len > OV_DLC_REPLY_HEAD) {
        struct ov_wr w;
        ov_wr_init(&w, t->reply, sizeof t->reply);
        ov_wr_u32_at(&w, OV_DLC_REC_LENGTH, t->reply_len);
        ctx->send(ctx->send_arg, t->reply, t->reply_len);
    }
    reply_reset(ctx, t);
    pthread_mutex_unlock(&t->mutex);
}

static int reply_timer(struct thread *th)
{
    struct ov_dlc_tracker *t = th->arg;
    /* One flush per arming: the timer is periodic, so it is cancelled. */
    if (dlc_current)
        reply_flush(dlc_current, t);
    return 0;
}

static void reply_add(struct ov_dlc_ctx *ctx, struct ov_dlc_tracker *t, uint16_t a, uint16_t b, uint32_t index,
                      uint32_t word)
{
    pthread_mutex_lock(&t->mutex);
    for (;;) {
        /* The buffer's own size is the bound: a word or a run that does
         * not fit sends what is there and starts afresh. */
        struct ov_wr w;
        ov_wr_init(&w, t->reply, sizeof t->reply);
        if (t->run) {
            struct ov_rd run;
            ov_rd_init(&run, t->reply + t->run, t->reply_len - t->run);
            const uint32_t count = ov_rd_u32_at(&run, OV_DLC_RUN_COUNT);
            if (ov_rd_u16_at(&run, OV_DLC_RUN_A) == a && ov_rd_u16_at(&run, OV_DLC_RUN_B) == b &&
                index == ov_rd_u32_at(&run, OV_DLC_RUN_START) + count && ov_rd_ok(&run) &&
                ov_wr_u32_at(&w, t->reply_len, word)) {
                ov_wr_u32_at(&w, t->run + OV_DLC_RUN_COUNT, count + 1);
                t->reply_len += 4;
                break;
            }
        }
        if (ov_wr_has(&w, t->reply_len, OV_DLC_RUN_WORDS + 4)) {
            t->run = t->reply_len;
            ov_wr_u16_at(&w, t->run + OV_DLC_RUN_A, a);
            ov_wr_u16_at(&w, t->run + OV_DLC_RUN_B, b);
            ov_wr_u32_at(&w, t->run + OV_DLC_RUN_START, index);
            ov_wr_u32_at(&w, t->run + OV_DLC_RUN_COUNT, 1);
            ov_wr_u32_at(&w, t->run + OV_DLC_RUN_WORDS, word);
            t->reply_len += OV_DLC_RUN_WORDS + 4;
            break;
        }
        reply_flush(ctx, t);
    }
    if (!t->t_reply)
        t->t_reply = ov_timer_add_msec(reply_timer, t, OV_DLC_REPLY_FLUSH_MSEC);
    pthread_mutex_unlock(&t->mutex);
}

/* Device */

static int device_write(struct ov_dlc_ctx *ctx, const uint8_t *bytes, uint32_t length)
{
    if (ctx->device_fd < 0)
        return -1;
    ssize_t n = kdev_write(ctx->device_fd, bytes, length);
    return n == (ssize_t)length ? 0 : -1;
}

/* The header at the start of a record of at least OV_DLC_DEV_HDR_SIZE
 * bytes. */
static void device_header(struct ov_dlc_ctx *ctx, uint8_t *record, uint16_t command, uint32_t length)
{
    struct ov_wr w;
    ov_wr_init(&w, record, OV_DLC_DEV_HDR_SIZE);
    ov_wr_u8_at(&w, OV_DLC_DEV_ID2, ctx->device_id2);
    ov_wr_u8_at(&w, OV_DLC_DEV_ID1, ctx->device_id1);
    ov_wr_u16_at(&w, OV_DLC_DEV_COMMAND, command);
    ov_wr_bytes_at(&w, OV_DLC_DEV_ZERO, NULL, OV_DLC_DEV_LENGTH - OV_DLC_DEV_ZERO);
    ov_wr_u32_at(&w, OV_DLC_DEV_LENGTH, length);
}

static int device_command(struct ov_dlc_ctx *ctx, uint16_t command)
{
    uint8_t h[OV_DLC_DEV_HDR_SIZE];
    device_header(ctx, h, command, 0);
    return device_write(ctx, h, sizeof h);
}

static void device_close(struct ov_dlc_ctx *ctx)
{
    if (ctx->t_poll) {
        thread_cancel(ctx->t_poll);
        ctx->t_poll = NULL;
    }
    if (ctx->t_flush) {
        thread_cancel(ctx->t_flush);
        ctx->t_flush = NULL;
    }
    if (ctx->device_fd >= 0) {
        if (!ctx->device_is_socket)
            ov_unregister_fd(ctx->device_fd);
        kdev_close(ctx->device_fd);
    }
    ctx->device_fd = -1;
    ctx->device_ready = 0;
}

static int device_read_cb(struct ov_io_ctx *io)
{
    struct ov_dlc_ctx *ctx = io->arg;
    if (ov_dlc_device_read(ctx) == 1)
        io->drained = 1;
    return 0;
}

static int device_poll_timer(struct thread *th)
{
    struct ov_dlc_ctx *ctx = th->arg;
    while (ctx->device_fd >= 0 && kdev_poll(ctx->device_fd, POLLIN, 0) > 0)
        if (ov_dlc_device_read(ctx) != 0)
            break;
    return 0;
}

static int device_open(struct ov_dlc_ctx *ctx, uint8_t type)
{
    if (ctx->device_fd >= 0)
        return 0;
    char name[64];
    if (ctx->device_suffix > 0)
        snprintf(name, sizeof name, "%s%d", OV_DLC_DEVICE, ctx->device_suffix);
    else
        snprintf(name, sizeof name, "%s", OV_DLC_DEVICE);
    int fd = kdev_open(name, O_RDWR);
    if (fd < 0) {
        send_status(ctx, type, OV_DLC_ST_OPEN_FAILED);
        return -1;
    }
    uint8_t arg[OV_DLC_IOCTL_LEN] = {0};
    struct ov_wr w;
    ov_wr_init(&w, arg, sizeof arg);
    ov_wr_u16_at(&w, OV_DLC_IOCTL_REQUEST, OV_DLC_IOCTL_REQUEST_IDS);
    if (kdev_ioctl(fd, OV_DLC_IOCTL_REGISTER, arg, sizeof arg) < 0) {
        send_status(ctx, type, OV_DLC_ST_IOCTL_FAILED);
        kdev_close(fd);
        return -2;
    }
    struct stat st;
    ctx->device_is_socket = fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
    ctx->device_fd = fd;
    struct ov_rd ids;
    ov_rd_init(&ids, arg, sizeof arg);
    ctx->device_id1 = ov_rd_u8_at(&ids, OV_DLC_IOCTL_ID1);
    ctx->device_id2 = ov_rd_u8_at(&ids, OV_DLC_IOCTL_ID2);
    if (ctx->device_is_socket) {
        ctx->t_poll = ov_timer_add_msec(device_poll_timer, ctx, OV_DLC_DEVICE_POLL_MSEC);
    } else if (ov_register_readfd(fd) == 0) {
        ov_register_read(fd, device_read_cb, ctx);
    }
    device_header(ctx, ctx->batch, OV_DLC_DEV_UPDATES, 0);
    ctx->batch_count = 0;
    if (device_command(ctx, OV_DLC_DEV_REGISTER) < 0) {
        send_status(ctx, type, OV_DLC_ST_REGISTER_FAILED);
        return -3;
    }
    return 0;
}

static int batch_write(struct ov_dlc_ctx *ctx)
{
    int rc = 0;
    pthread_mutex_lock(&ctx->mutex);
    if (ctx->batch_count) {
        device_header(ctx, ctx->batch, OV_DLC_DEV_UPDATES, (uint32_t)ctx->batch_count * OV_DLC_ENTRY_SIZE);
        if (device_write(ctx, ctx->batch, OV_DLC_DEV_HDR_SIZE + (uint32_t)ctx->batch_count * OV_DLC_ENTRY_SIZE) <
            0) {
            send_status(ctx, 0, OV_DLC_ST_WRITE_FAILED);
            rc = -4;
        }
        ctx->batches++;
        ctx->batch_count = 0;
    }
    pthread_mutex_unlock(&ctx->mutex);
    return rc;
}

static int batch_flush_timer(struct thread *th)
{
    struct ov_dlc_ctx *ctx = th->arg;
    thread_cancel(ctx->t_flush);
    ctx->t_flush = NULL;
    batch_write(ctx);
    return 0;
}

static int batch_add(struct ov_dlc_ctx *ctx, uint8_t type, uint16_t a, uint16_t b, uint32_t index, uint32_t word)
{
    pthread_mutex_lock(&ctx->mutex);
    if (ctx->device_fd < 0) {
        pthread_mutex_unlock(&ctx->mutex);
        send_status(ctx, type, OV_DLC_ST_DEVICE_LOST);
        return -6;
    }
    struct ov_wr w;
    ov_wr_init(&w, ctx->batch, sizeof ctx->batch);
    const size_t e = OV_DLC_DEV_HDR_SIZE + (size_t)ctx->batch_count * OV_DLC_ENTRY_SIZE;
    ov_wr_u16_at(&w, e + OV_DLC_ENTRY_A, a);
    ov_wr_u16_at(&w, e + OV_DLC_ENTRY_B, b);
    ov_wr_u32_at(&w, e + OV_DLC_ENTRY_INDEX, index);
    ov_wr_u32_at(&w, e + OV_DLC_ENTRY_ONE, 1);
    ov_wr_u32_at(&w, e + OV_DLC_ENTRY_WORD, word);
    if (ov_wr_ok(&w))
        ctx->batch_count++;
    int rc = 0;
    if (ctx->batch_count >= ctx->batch_capacity)
        rc = batch_write(ctx);
    else if (!ctx->t_flush)
        ctx->t_flush = ov_timer_add_msec(batch_flush_timer, ctx, ctx->batch_interval);
    pthread_mutex_unlock(&ctx->mutex);
    return rc;
}

/* Trackers */

static int started_event(struct thread *th)
{
    struct ov_dlc_tracker *t = th->arg;
    if (dlc_current && t->started)
        send_record(dlc_current, t->type, OV_DLC_KIND_STARTED, 0, NULL, 0);
    return 0;
}

static int data_complete(const struct ov_dlc_tracker *t) { return (t->data_bits & 0x7) == 0x7; }

static void tracker_start(struct ov_dlc_ctx *ctx, struct ov_dlc_tracker *t)
{
    if (t->started || !data_complete(t) || !ctx->device_ready)
        return;
    pthread_mutex_lock(&t->mutex);
    reply_reset(ctx, t);
    pthread_mutex_unlock(&t->mutex);
    t->started = 1;
    thread_add_event(started_event, t, 0);
}

static void tracker_clear(struct ov_dlc_ctx *ctx, struct ov_dlc_tracker *t)
{
    reply_flush(ctx, t);
    mplsmap_free(t->mapper);
    t->mapper = NULL;
    t->data_bits = 0;
    free(t->fragments);
    t->fragments = NULL;
    t->fragment_len = 0;
}

static int stop_event(struct thread *th)
{
    struct ov_dlc_tracker *t = th->arg;
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return 0;
    t->stopping = 0;
    if (t->started)
        return 0; /* data came again and it restarted meanwhile */
    tracker_clear(ctx, t);
    struct listnode *n;
    struct ov_dlc_tracker *x;
    LIST_LOOP(ctx->trackers, x, n)
    {
        if (x->started && x->data_bits)
            return 0;
    }
    device_close(ctx);
    return 0;
}

static int load_data(void *arg, uint8_t kind, const uint8_t *payload, uint32_t length)
{
    struct ov_dlc_tracker *t = arg;
    if (kind >= OV_DLC_CMD_KEYS && kind <= OV_DLC_CMD_LABELS) {
        struct mvlist *list = mvlist_new(payload, length);
        if (!list)
            return -4;
        struct mvlist **slot = kind == OV_DLC_CMD_KEYS      ? &t->mapper->trackers
                               : kind == OV_DLC_CMD_ENTRIES ? &t->mapper->entries
                                                            : &t->mapper->initial_labels;
        mvlist_free(*slot);
        *slot = list;
    } else if (kind != OV_DLC_CMD_DATA4 && kind != OV_DLC_CMD_DATA5) {
        return OV_DLC_RC_UNKNOWN_KIND;
    }
    t->data_bits |= (uint8_t)(1u << (kind - 1));
    return 0;
}

int ov_dlc_cmd_read(const uint8_t *record, uint32_t length, struct ov_dlc_cmd *cmd)
{
    struct ov_rd r;
    ov_rd_init(&r, record, length);
    const uint32_t l = ov_rd_u32_at(&r, OV_DLC_REC_LENGTH);
    cmd->tracker = ov_rd_u8_at(&r, OV_DLC_REC_TRACKER);
    cmd->command = ov_rd_u8_at(&r, OV_DLC_REC_KIND);
    cmd->flags = ov_rd_u8_at(&r, OV_DLC_REC_SUB);
    /* The stated length holds the head and lies within what arrived. */
    if (!ov_rd_ok(&r) || l < OV_DLC_REC_HEAD_LEN)
        return -1;
    cmd->payload_len = l - OV_DLC_REC_HEAD_LEN;
    cmd->payload = ov_rd_ptr_at(&r, OV_DLC_REC_PAYLOAD, cmd->payload_len);
    return cmd->payload ? 0 : -1;
}

int ov_dlc_fragments_load(uint8_t **fragments, uint32_t *fragment_len, const struct ov_dlc_cmd *cmd,
                          ov_dlc_load_fn load, void *arg)
{
    if (!(cmd->flags & OV_DLC_CMD_MORE_FRAGMENTS) && !*fragment_len)
        return load(arg, cmd->command, cmd->payload, cmd->payload_len);
    /* Joined up to a bound: the peer's lengths are not trusted to stay
     * small. */
    if ((uint64_t)*fragment_len + cmd->payload_len > OV_DLC_FRAGMENTS_MAX) {
        free(*fragments);
        *fragments = NULL;
        *fragment_len = 0;
        return -13;
    }
    uint8_t *grown = realloc(*fragments, (size_t)*fragment_len + cmd->payload_len + 1);
    if (!grown)
        return -4;
    memcpy(grown + *fragment_len, cmd->payload, cmd->payload_len);
    *fragments = grown;
    *fragment_len += cmd->payload_len;
    if (cmd->flags & OV_DLC_CMD_MORE_FRAGMENTS)
        return OV_DLC_FRAGMENT_KEPT;
    uint8_t *joined = *fragments;
    const uint32_t joined_len = *fragment_len;
    *fragments = NULL;
    *fragment_len = 0;
    const int rc = load(arg, cmd->command, joined, joined_len);
    free(joined);
    return rc;
}

int ov_dlc_command(const uint8_t *record, uint32_t length)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    struct ov_dlc_cmd cmd;
    if (!ctx || ov_dlc_cmd_read(record, length, &cmd) < 0)
        return -1;
    const uint8_t type = cmd.tracker;
    struct ov_dlc_tracker *t = ov_dlc_tracker_find(type);

    if (cmd.command == OV_DLC_CMD_STOP) {
        if (t && t->mapper) {
            t->started = 0;
            if (!t->stopping) {
                t->stopping = 1;
                thread_add_event(stop_event, t, 0);
            }
        }
        return 0;
    }
    if (cmd.command < OV_DLC_CMD_KEYS || cmd.command > OV_DLC_CMD_DATA5)
        return -14;
    if (!t) {
        send_status(ctx, type, OV_DLC_ST_UNKNOWN_TRACKER);
        return -11;
    }
    if (t->started) {
        send_status(ctx, type, OV_DLC_ST_STARTED);
        return -12;
    }
    if (!t->mapper) {
        t->mapper = mplsmap_new(t->param1, t->param2, NULL, NULL, NULL);
        if (!t->mapper)
            return -4;
        int rc = device_open(ctx, type);
        if (rc < 0)
            return rc;
    }
    const int rc = ov_dlc_fragments_load(&t->fragments, &t->fragment_len, &cmd, load_data, t);
    if (rc != 0)
        return rc == OV_DLC_FRAGMENT_KEPT ? 0 : rc;
    tracker_start(ctx, t);
    return 0;
}

int ov_dlc_nsm_command(int type, struct nsm_client_handler *conn, void *body)
{
    (void)type;
    (void)conn;
    const struct ov_nsm_raw *raw = body;
    return ov_dlc_command(raw->data, raw->length);
}

/* Device messages */

static int read_exact(int fd, uint8_t *p, uint32_t n)
{
    while (n) {
        ssize_t r = kdev_read(fd, p, n);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            return r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 1 : -1;
        p += r;
        n -= (uint32_t)r;
    }
    return 0;
}

/* 0 a message was handled, 1 nothing to read, -1 the device was lost. */
int ov_dlc_device_read(struct ov_dlc_ctx *ctx)
{
    if (ctx->device_fd < 0)
        return -1;
    uint8_t h[OV_DLC_DEV_HDR_SIZE];
    int rc = read_exact(ctx->device_fd, h, sizeof h);
    struct ov_rd head;
    ov_rd_init(&head, h, sizeof h);
    const uint16_t command = ov_rd_u16_at(&head, OV_DLC_DEV_COMMAND);
    if (rc == 0) {
        /* The payload is read whole and dropped: a length beyond the
         * longest record leaves nothing to frame the next one by, and is
         * never allocated. */
        const uint32_t len = ov_rd_u32_at(&head, OV_DLC_DEV_LENGTH);
        uint8_t payload[OV_DLC_DEV_PAYLOAD_MAX];
        rc = len <= sizeof payload ? read_exact(ctx->device_fd, payload, len) : -1;
    }
    if (rc == 1)
        return 1;
    if (rc < 0) {
        device_close(ctx);
        send_status(ctx, 0, OV_DLC_ST_DEVICE_LOST);
        return -1;
    }
    struct listnode *n;
    struct ov_dlc_tracker *t;
    if (command == OV_DLC_DEV_READY) {
        device_command(ctx, OV_DLC_DEV_READY_ACK);
        ctx->device_ready = 1;
        LIST_LOOP(ctx->trackers, t, n)
        {
            tracker_start(ctx, t);
        }
    } else if (command == OV_DLC_DEV_RESET) {
        device_command(ctx, OV_DLC_DEV_RESET_ACK);
        ctx->device_ready = 0;
        LIST_LOOP(ctx->trackers, t, n)
        {
            t->started = 0;
        }
        device_command(ctx, OV_DLC_DEV_REGISTER);
    }
    return 0;
}

/* Label changes */

int ov_dynamic_label_change_set_tracker_ready(uint32_t tracker_type, uint8_t ready)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (tracker_type >= MAX_TRACKER || !ctx) {
        fprintf(stderr, "tracker_type < MAX_TRACKER: ready report for tracker %u ignored\n", tracker_type);
        return -1;
    }
    ctx->cpf_ready[tracker_type] = ready;
    return 0;
}

int ov_dlc_tracker_is_ready(uint8_t tracker_type)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return 0;
    if (is_cpf())
        return tracker_type < MAX_TRACKER ? ctx->cpf_ready[tracker_type] : 0;
    struct ov_dlc_tracker *t = ov_dlc_tracker_find(tracker_type);
    return t ? t->started : 0;
}

int ov_dlc_chassis_change(uint32_t label, uint32_t tracker, uint32_t bits, const uint32_t *bitmap, uint32_t first)
{
    const uint64_t words = ((uint64_t)bits + 31) / 32;
    if (words > (UINT16_MAX - OV_DLC_CHANGE_HEAD_LEN - OV_LIB_FRAME_HDR_SIZE) / 4)
        return -4;
    const uint16_t length = (uint16_t)(OV_DLC_CHANGE_HEAD_LEN + 4 * words);
    struct ov_lib_frame *f = ov_lib_new_frame(OV_APP_TRACKER, length);
    if (!f)
        return -4;
    struct ov_wr w;
    ov_wr_init(&w, f->buf + OV_LIB_FRAME_HDR_SIZE, length);
    ov_wr_u32_at(&w, OV_DLC_CHANGE_LABEL, label);
    ov_wr_u32_at(&w, OV_DLC_CHANGE_TRACKER, tracker);
    ov_wr_u32_at(&w, OV_DLC_CHANGE_BITS, bits);
    for (uint64_t i = 0; i < words; i++) {
        uint32_t word = 0;
        if (bitmap) {
            word = bitmap[i];
        } else {
            for (uint32_t b = 0; b < 32; b++) {
                const uint64_t index = 32 * i + b;
                if (index >= first && index < bits)
                    word |= 1u << b;
            }
        }
        ov_wr_u32_at(&w, OV_DLC_CHANGE_BITMAP + 4 * i, word);
    }
    ov_frame_hdr_hton((struct ov_frame_hdr *)f->buf);
    /* An application-4 frame has no message header: it goes as built. */
    uint8_t *buf = f->buf;
    f->buf = NULL;
    ov_lib_frame_free(f);
    return ov_lib_frame_post_raw(buf, (uint16_t)(length + OV_LIB_FRAME_HDR_SIZE), OV_DLC_CHANGE_PRIORITY) < 0 ? -4
                                                                                                             : 0;
}

int ov_dlc_label_change(uint8_t tracker_type, const uint32_t *bitmap, uint32_t bits, uint32_t new_label)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return -7;
    if (is_cpf())
        return ov_dlc_chassis_change(new_label, tracker_type, bits, bitmap, 0);
    struct ov_dlc_tracker *t = ov_dlc_tracker_find(tracker_type);
    if (!t || !t->mapper)
        return -7;
    if (!t->started)
        return -8;
    if (!ctx->device_ready) {
        send_status(ctx, tracker_type, OV_DLC_ST_NOT_READY);
        return -9;
    }
    uint32_t words = (bits + 31) / 32;
    uint32_t affected = 0;
    for (uint32_t i = 0; i < bits; i++) {
        if (!(bitmap[i / 32] >> (i % 32) & 1u))
            continue;
        struct mplsmap_record r;
        if (mplsmap_record_at(t->mapper, i, &r) == 0)
            affected++;
    }
    if (affected == 0)
        return -10;
    if (new_label == OV_DLC_LABEL_IMPLICIT_NULL) {
        if (words > (NSM_MSG_MAX_BODY - 16) / 4)
            return -4;
        uint8_t payload[OV_DLC_BITMAP_WORDS + 4 * ((NSM_MSG_MAX_BODY - 16) / 4)];
        struct ov_wr w;
        ov_wr_init(&w, payload, sizeof payload);
        ov_wr_u32_at(&w, OV_DLC_BITMAP_ONE, 1);
        ov_wr_u32_at(&w, OV_DLC_BITMAP_COUNT, words);
        for (uint32_t i = 0; i < words; i++)
            ov_wr_u32_at(&w, OV_DLC_BITMAP_WORDS + 4 * i, bitmap[i]);
        send_record(ctx, tracker_type, OV_DLC_KIND_STATUS, OV_DLC_SUB_BITMAP, payload, OV_DLC_BITMAP_WORDS + 4 * words);
        return OV_DLC_RC_BITMAP_SENT;
    }
    int rc = 0;
    for (uint32_t i = 0; i < bits; i++) {
        if (!(bitmap[i / 32] >> (i % 32) & 1u))
            continue;
        struct mplsmap_record r;
        if (mplsmap_record_at(t->mapper, i, &r) != 0)
            continue;
        uint32_t word = (new_label << 12) | (r.d & 0xfffu);
        int brc = batch_add(ctx, tracker_type, r.a, r.b, r.c, word);
        if (brc < 0)
            rc = brc;
        reply_add(ctx, t, r.a, r.b, r.c, word);
    }
    return rc;
}

void ov_dlc_tracker_toggle(int kind, uint8_t tracker_type)
{
    struct ov_dlc_tracker *t = ov_dlc_tracker_find(tracker_type);
    if (!t)
        return;
    ov_dlc_toggle_fn first = kind == 0 ? t->enable : t->disable;
    ov_dlc_toggle_fn second = kind == 0 ? t->enable2 : t->disable2;
    if (first)
        first(t->arg);
    if (second)
        second(t->arg);
}

void ov_dlc_context_destroy(void)
{
    struct ov_dlc_ctx *ctx = dlc_current;
    if (!ctx)
        return;
    struct listnode *n;
    struct ov_dlc_tracker *t;
    LIST_LOOP(ctx->trackers, t, n)
    {
        if (t->started) {
            reply_flush(ctx, t);
            send_status(ctx, t->type, OV_DLC_ST_CLOSED);
        }
    }
    while ((n = ctx->trackers->head) != NULL) {
        t = n->data;
        listnode_free(ctx->trackers, n);
        thread_cancel_event_by_arg(t);
        if (t->t_reply)
            thread_cancel(t->t_reply);
        mplsmap_free(t->mapper);
        free(t->fragments);
        pthread_mutex_destroy(&t->mutex);
        pal_mem_free(MTYPE_OV_DLC, t);
    }
    list_free(ctx->trackers);
    device_close(ctx);
    pthread_mutex_destroy(&ctx->mutex);
    pal_mem_free(MTYPE_OV_DLC, ctx);
    dlc_current = NULL;
}
