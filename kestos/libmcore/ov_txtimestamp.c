/* Transmit timestamps and CPDP tracking. Every operation holds the
 * context's recursive mutex; the send forms hold it from filing the request
 * to the send, so ids are filed in the order their packets leave. */
#include "ov_txtimestamp.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <syslog.h>
#include <unistd.h>

#include "bintree.h"
#include "linklist.h"
#include "ov_assert.h"
#include "ov_thread_msg.h"
#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"
#include "thread.h"

/* Sends packets with a timestamp request attached and later matches the stamps the kernel reports
   back to the items the caller named for those packets. A send files a request under its socket in
   the thread's current context, and the id travels in a control message; the process call reads
   the socket's error queue, reports the stamp for the requests it covers and drops them. A context
   must be created on a thread before its calls do anything beyond a plain send. The same context
   holds a tree of CPDP records that can be added, removed, looked up and copied out, and the last
   two functions frame such a record and post it as a thread message. */
int ov_txtimestamp_supported;

/* Thread-local, so a context is found by the thread that created it; on other threads the calls
   here see NULL unless those threads create their own. */
static _Thread_local struct ov_txtimestamp_ctx *current;

static ssize_t sys_send(int fd, const struct msghdr *msg, int flags) { return sendmsg(fd, msg, flags); }
static ssize_t sys_recv(int fd, struct msghdr *msg, int flags) { return recvmsg(fd, msg, flags); }
static ssize_t (*do_send)(int, const struct msghdr *, int) = sys_send;
static ssize_t (*do_recv)(int, struct msghdr *, int) = sys_recv;

/* The hooks are shared by the whole process, unlike the context, and are swapped without a lock.
   NULL puts the real system call back. */
void ov_txtimestamp_set_syscalls(ssize_t (*send_fn)(int, const struct msghdr *, int),
                                 ssize_t (*recv_fn)(int, struct msghdr *, int))
{
    do_send = send_fn ? send_fn : sys_send;
    do_recv = recv_fn ? recv_fn : sys_recv;
}

/* One stamped send that still waits for its report. The items list is the request's own, its
   entries are the caller's, so they have to stay valid until the report or until the request is
   dropped. */
struct ts_request {
    uint32_t id;
    uint8_t stamp[6];
    struct list *items;
};

struct ts_socket {
    int fd;
    struct list *requests; /* ascending ids */
};

/* Descriptors are small non-negative numbers, so the difference cannot overflow and its sign gives
   the tree order. */
static int fd_cmp(void *key, void *data) { return *(int *)key - ((struct ts_socket *)data)->fd; }

static void request_free(void *data)
{
    struct ts_request *r = data;
    list_destroy(r->items); /* the items belong to the caller */
    pal_mem_free(MTYPE_OV_TXTS_REQ, r);
}

static void socket_free(void *data)
{
    struct ts_socket *s = data;
    list_destroy(s->requests);
    pal_mem_free(MTYPE_OV_TXTS_FD, s);
}

/* ---- CPDP records ---- */

struct cpdp_record {
    uint16_t len_a;
    uint16_t len_b;
    uint8_t data[];
};

/* Both lengths are compared before the data, so memcmp runs over two blocks of equal size. Lengths
   2 and 3 differ from 3 and 2 even when the five data bytes match, which keeps the split between
   the two parts significant. */
static int cpdp_cmp(void *key, void *data)
{
    const struct cpdp_record *a = key, *b = data;
    if (a->len_a != b->len_a)
        return a->len_a < b->len_a ? -1 : 1;
    if (a->len_b != b->len_b)
        return a->len_b < b->len_b ? -1 : 1;
    return memcmp(a->data, b->data, (size_t)a->len_a + a->len_b);
}

static void cpdp_free(void *data) { pal_mem_free(MTYPE_OV_CPDP_DB, data); }

/* ---- context ---- */

int ov_cpdp_is_timestamp_supported(void)
{
    char path[256];
    if (!pal_path(path, sizeof path, "/proc/sys/net/ovnam_llm/caps"))
        return 0;
    /* ov_fopen raises the descriptor limits and retries when they are
     * reached; a port without the capability file has no hardware stamps. */
    FILE *f = ov_fopen(path, "r");
    if (!f)
        return 0;
    unsigned long caps = 0;
    /* A file that does not start with a number leaves ok at 0 and counts as no support. */
    int ok = fscanf(f, "%lu", &caps) == 1;
    fclose(f);
    return ok && (caps & OV_TXTS_CAPS_BIT) ? 1 : 0;
}

struct ov_txtimestamp_ctx *ov_txtimestamp_context_create(void *thread, ov_txtimestamp_report_fn report, void *data)
{
    struct ov_txtimestamp_ctx *ctx = calloc(1, sizeof *ctx);
    if (!ctx)
        return NULL;
    ctx->sockets = bintree_create();
    ctx->cpdp = bintree_create();
    if (!ctx->sockets || !ctx->cpdp) {
        bintree_free(ctx->sockets);
        bintree_free(ctx->cpdp);
        free(ctx);
        return NULL;
    }
    ctx->sockets->cmp = fd_cmp;
    ctx->sockets->del = socket_free;
    ctx->cpdp->cmp = cpdp_cmp;
    ctx->cpdp->del = cpdp_free;
    /* Ids start at 1 because 0 is what a failed request add returns. */
    ctx->next_id = 1;
    ctx->thread = thread;
    ctx->report = report;
    ctx->report_data = data;
    if (ov_cpdp_is_timestamp_supported()) {
        ctx->flags |= OV_TXTS_FLAG_SUPPORTED;
        /* Process-wide and not cleared again here; the flag in the context is the per-context
           answer. */
        ov_txtimestamp_supported = 1;
    }
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    /* Recursive, because a stamped send holds the mutex while it calls the request add, which
       locks it again. A plain mutex would deadlock there. Report callbacks also run with it held. */
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&ctx->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    current = ctx;
    return ctx;
}

void ov_txtimestamp_context_free(struct ov_txtimestamp_ctx *ctx)
{
    if (!ctx)
        return;
    bintree_free(ctx->sockets);
    bintree_free(ctx->cpdp);
    pthread_mutex_destroy(&ctx->mutex);
    /* The pointer belongs to the calling thread, so it is cleared just when this thread's own
       context is the one that goes. */
    if (current == ctx)
        current = NULL;
    free(ctx);
}

struct ov_txtimestamp_ctx *ov_txtimestamp_context_get(void) { return current; }

/* Without the kernel support the socket is left untouched and the caller sees ENOPROTOOPT, as for
   an option the system does not know. */
static int set_option(int fd, int on)
{
    if (!pal_port_kernel_detected()) {
        errno = ENOPROTOOPT;
        return -1;
    }
    return setsockopt(fd, SOL_SOCKET, OV_TXTS_SO_ENABLE, &on, sizeof on);
}

int ov_txtimestamp_enable(int fd) { return set_option(fd, 1); }
int ov_txtimestamp_disable(int fd) { return set_option(fd, 0); }

/* ---- requests ---- */

static struct ts_socket *socket_entry(struct ov_txtimestamp_ctx *ctx, int fd, int create)
{
    struct ts_socket *s = bintree_lookup(ctx->sockets, &fd);
    if (s || !create)
        return s;
    s = pal_mem_zalloc(MTYPE_OV_TXTS_FD, sizeof *s);
    if (!s)
        return NULL;
    s->fd = fd;
    s->requests = list_create();
    struct bintree_node *node;
    int found;
    if (!s->requests || bintree_insert(ctx->sockets, s, &node, &found) != 1) {
        list_destroy(s->requests);
        pal_mem_free(MTYPE_OV_TXTS_FD, s);
        return NULL;
    }
    /* From here the list has a destructor for its requests. The items lists inside the requests
       get none, since their entries are not owned here. */
    s->requests->del = request_free;
    return s;
}

/* Takes the entry out of the tree before freeing it, so the tree is not left with a pointer to
   freed memory. The caller must not use s afterwards. */
static void socket_remove(struct ov_txtimestamp_ctx *ctx, struct ts_socket *s)
{
    void *gone;
    int fd = s->fd;
    bintree_delete(ctx->sockets, &fd, &gone);
    socket_free(s);
}

/* Files a request and returns its id, or 0 without a context or when something could not be
   allocated. NULL items are allowed: the request then waits like others but has nothing to report. */
uint32_t ov_txtimestamp_request_add(int fd, struct list *items)
{
    struct ov_txtimestamp_ctx *ctx = current;
    if (!ctx)
        return 0;
    pthread_mutex_lock(&ctx->mutex);
    uint32_t id = 0;
    struct ts_socket *s = socket_entry(ctx, fd, 1);
    struct ts_request *r = s ? pal_mem_zalloc(MTYPE_OV_TXTS_REQ, sizeof *r) : NULL;
    if (r) {
        r->items = list_create();
        if (r->items && (!items || list_append_all(r->items, items) == 0) && listnode_append(s->requests, r)) {
            /* The id is taken once the request is on the list, so a failed add uses up no number.
               After 4294967295 the counter would be 0, the failure value, so it goes on at 1. */
            r->id = ctx->next_id++;
            if (ctx->next_id == 0)
                ctx->next_id = 1;
            id = r->id;
        } else {
            request_free(r);
        }
    }
    pthread_mutex_unlock(&ctx->mutex);
    return id;
}

uint32_t ov_txtimestamp_waiting(int fd)
{
    struct ov_txtimestamp_ctx *ctx = current;
    if (!ctx)
        return 0;
    pthread_mutex_lock(&ctx->mutex);
    /* Looked up without create, so asking about a socket does not leave an empty entry behind. */
    struct ts_socket *s = socket_entry(ctx, fd, 0);
    uint32_t n = s ? LISTCOUNT(s->requests) : 0;
    pthread_mutex_unlock(&ctx->mutex);
    return n;
}

/* Undoes a request whose packet did not leave; otherwise it would wait for a stamp of its own that
   cannot come. The search goes by id, and the socket's entry goes too when this was its last
   request. */
static void request_withdraw(struct ov_txtimestamp_ctx *ctx, int fd, uint32_t id)
{
    struct ts_socket *s = socket_entry(ctx, fd, 0);
    if (!s)
        return;
    for (struct listnode *n = s->requests->head; n; n = n->next) {
        struct ts_request *r = n->data;
        if (r->id == id) {
            listnode_free(s->requests, n);
            request_free(r);
            /* The loop has to end here: n was just freed, and the step would read its next
               pointer. */
            break;
        }
    }
    if (LISTCOUNT(s->requests) == 0)
        socket_remove(ctx, s);
}

static int err_queue_cb(struct ov_io_ctx *io)
{
    /* A result of 0 means no request waits on this socket, so the read is unregistered. Both 1 and
       -1 leave it registered. */
    int more = ov_txtimestamp_process(io->fd);
    if (more == 0)
        io->unregister_after = 1;
    io->drained = 1;
    return 0;
}

/* Sends msg with the stamp request appended to a copy of its control data. */
static ssize_t send_stamped(int fd, const struct msghdr *msg, int flags, struct list *items)
{
    struct ov_txtimestamp_ctx *ctx = current;
    /* Without a context or kernel support the packet goes out unchanged, and no report follows for
       its items. */
    if (!ctx || !pal_port_kernel_detected())
        return do_send(fd, msg, flags);
    pthread_mutex_lock(&ctx->mutex);
    uint32_t id = ov_txtimestamp_request_add(fd, items);
    if (id == 0) {
        pthread_mutex_unlock(&ctx->mutex);
        errno = ENOMEM;
        return -1;
    }
    /* The caller's control data stays first and the request follows it. With 24 bytes of the
       caller's and a 64-bit Linux layout, CMSG_SPACE(4) is 24: total is 48 and the new header
       starts at offset 24. */
    size_t own = msg->msg_control ? msg->msg_controllen : 0;
    size_t total = own + CMSG_SPACE(sizeof(uint32_t));
    uint8_t *control = calloc(1, total);
    if (!control) {
        request_withdraw(ctx, fd, id);
        pthread_mutex_unlock(&ctx->mutex);
        errno = ENOMEM;
        return -1;
    }
    if (own)
        memcpy(control, msg->msg_control, own);
    struct cmsghdr *c = (struct cmsghdr *)(void *)(control + own);
    c->cmsg_level = SOL_SOCKET;
    c->cmsg_type = OV_TXTS_CMSG_REQUEST;
    c->cmsg_len = CMSG_LEN(sizeof(uint32_t));
    memcpy(CMSG_DATA(c), &id, sizeof id);
    /* A shallow copy: name and buffers are still the caller's, and just the two control fields
       differ, so the caller's const message is not touched. */
    struct msghdr out = *msg;
    out.msg_control = control;
    out.msg_controllen = total;
    ssize_t sent = do_send(fd, &out, flags);
    /* The clean-up and registration below may change errno, so the value from the send is kept and
       put back before returning. */
    int saved = errno;
    free(control);
    if (sent < 0) {
        request_withdraw(ctx, fd, id);
    } else if (ctx->thread) {
        /* The request was filed under the mutex that is still held, so the entry must be there. */
        OV_ASSERT(socket_entry(ctx, fd, 0) != NULL, "tstamp_fd != ((void *)0)");
        /* Done just when the context was given a thread. With a NULL thread nobody reads the error
           queue on its own, and the caller has to call the process function. */
        ov_register_err_read(fd, err_queue_cb, NULL);
    }
    pthread_mutex_unlock(&ctx->mutex);
    errno = saved;
    return sent;
}

ssize_t ov_txtimestamp_sendmsg(int fd, const struct msghdr *msg, int flags, struct list *items)
{
    return send_stamped(fd, msg, flags, items);
}

ssize_t ov_txtimestamp_sendto(int fd, const void *buf, size_t len, int flags, const struct sockaddr *to,
                              socklen_t to_len, struct list *items)
{
    struct iovec iov = {.iov_base = (void *)buf, .iov_len = len};
    struct msghdr msg = {.msg_name = (void *)to, .msg_namelen = to_len, .msg_iov = &iov, .msg_iovlen = 1};
    return send_stamped(fd, &msg, flags, items);
}

ssize_t ov_txtimestamp_send(int fd, const void *buf, size_t len, int flags, struct list *items)
{
    return ov_txtimestamp_sendto(fd, buf, len, flags, NULL, 0, items);
}

static void report_items(struct ov_txtimestamp_ctx *ctx, struct list *items, const uint8_t stamp[6])
{
    /* "0x", twelve hex digits and the terminator take 15 bytes. */
    char text[16];
    snprintf(text, sizeof text, "0x%02X%02X%02X%02X%02X%02X", stamp[0], stamp[1], stamp[2], stamp[3], stamp[4],
             stamp[5]);
    for (struct listnode *n = items ? items->head : NULL; n; n = n->next)
        if (ctx->report)
            ctx->report(ctx, n->data, text, ctx->report_data);
}

/* Reads one message from the error queue. Returns 1 to keep listening, 0 when no request is left
   for the socket, and -1 without a context or on a receive error other than an empty queue. */
int ov_txtimestamp_process(int fd)
{
    struct ov_txtimestamp_ctx *ctx = current;
    if (!ctx)
        return -1;
    uint8_t control[100];
    uint8_t data[64];
    struct iovec iov = {.iov_base = data, .iov_len = sizeof data};
    struct msghdr msg;
    ssize_t got;
    do {
        /* Reset on each try, because recvmsg writes its results into the same header, the control
           length among them. */
        memset(&msg, 0, sizeof msg);
        msg.msg_iov = &iov;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        got = do_recv(fd, &msg, OV_TXTS_ERRQUEUE);
    } while (got < 0 && errno == EINTR);
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK ? 1 : -1;

    int have_stamp = 0, have_id = 0;
    uint8_t stamp[6] = {0};
    uint32_t id = 0;
    /* Walk the control messages by hand: only the bytes the kernel said it
     * filled, each header whole. */
    size_t filled = msg.msg_controllen < sizeof control ? msg.msg_controllen : sizeof control;
    size_t off = 0;
    while (off + sizeof(struct cmsghdr) <= filled) {
        struct cmsghdr c;
        memcpy(&c, control + off, sizeof c);
        /* A length below the header size would make plen wrap around, and a length of 0 would keep
           the loop on the same spot; one beyond the filled bytes would read past them. */
        if (c.cmsg_len < sizeof(struct cmsghdr) || off + c.cmsg_len > filled)
            break;
        const uint8_t *payload = control + off + CMSG_LEN(0);
        size_t plen = c.cmsg_len - CMSG_LEN(0);
        if (c.cmsg_level == SOL_SOCKET && c.cmsg_type == OV_TXTS_SO_ENABLE && plen >= 6) {
            /* A 32-bit value then a 16-bit value, most significant first. */
            uint32_t hi;
            uint16_t lo;
            memcpy(&hi, payload, 4);
            memcpy(&lo, payload + 4, 2);
            /* Shifting the values gives the same bytes on either byte order: hi 0x00112233 and lo
               0x4455 become 00 11 22 33 44 55. */
            stamp[0] = (uint8_t)(hi >> 24), stamp[1] = (uint8_t)(hi >> 16), stamp[2] = (uint8_t)(hi >> 8);
            stamp[3] = (uint8_t)hi, stamp[4] = (uint8_t)(lo >> 8), stamp[5] = (uint8_t)lo;
            have_stamp = 1;
        } else if (c.cmsg_level == SOL_SOCKET && c.cmsg_type == OV_TXTS_CMSG_ID && plen >= 4) {
            memcpy(&id, payload, 4);
            have_id = 1;
        }
        /* Messages start on aligned offsets. With 8-byte alignment a stamp message of length 22
           moves the offset by 24. */
        off += CMSG_ALIGN(c.cmsg_len);
    }
    if (have_stamp != have_id) {
        /* Kernel data ends nothing: a half report is noted and dropped. */
        syslog(LOG_WARNING, "txtimestamp: %s without %s on socket %d dropped", have_stamp ? "stamp" : "id",
               have_stamp ? "id" : "stamp", fd);
        return 1;
    }
    if (!have_stamp)
        return 1;

    pthread_mutex_lock(&ctx->mutex);
    struct ts_socket *s = socket_entry(ctx, fd, 0);
    if (!s) {
        pthread_mutex_unlock(&ctx->mutex);
        syslog(LOG_WARNING, "txtimestamp: stamp for socket %d without requests dropped", fd);
        return 0;
    }
    /* A report covers its own id and the lower ones still waiting. With 5, 6 and 7 filed, a report
       for 6 gives the same stamp to 5 and 6, then stops at 7 and returns 1. The stop relies on the
       list being in ascending order. */
    while (s->requests->head) {
        struct ts_request *r = s->requests->head->data;
        if (r->id > id)
            break;
        memcpy(r->stamp, stamp, sizeof stamp);
        report_items(ctx, r->items, stamp);
        listnode_free(s->requests, s->requests->head);
        request_free(r);
    }
    int more = 1;
    if (LISTCOUNT(s->requests) == 0) {
        socket_remove(ctx, s);
        more = 0;
    }
    pthread_mutex_unlock(&ctx->mutex);
    return more;
}

/* Reports the current hardware time for the items at once, with no request filed and no packet
   sent. Returns -1 without a context or when the device cannot be opened or read. */
int ov_txtimestamp_read_hw_time(struct list *items)
{
    struct ov_txtimestamp_ctx *ctx = current;
    char path[256];
    if (!ctx || !pal_path(path, sizeof path, "/dev/ovhwstate"))
        return -1;
    int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    uint8_t state[24] = {0};
    int rc = ioctl(fd, OV_TXTS_HWSTATE_IOCTL, state);
    close(fd);
    if (rc < 0)
        return -1;
    pthread_mutex_lock(&ctx->mutex);
    /* The six stamp bytes are state[2] to state[7], printed in the order they lie there. */
    report_items(ctx, items, state + 2);
    pthread_mutex_unlock(&ctx->mutex);
    return 0;
}

/* ---- CPDP tracking ---- */

static struct cpdp_record *cpdp_key(const uint8_t *record, size_t size)
{
    if (!record || size < 4)
        return NULL;
    uint16_t a, b;
    memcpy(&a, record, 2);
    memcpy(&b, record + 2, 2);
    if ((size_t)a + b > OV_CPDP_MAX_DATA || 4u + (size_t)a + b > size)
        return NULL;
    struct cpdp_record *r = pal_mem_alloc(MTYPE_OV_CPDP_DB, sizeof *r + a + b);
    if (!r)
        return NULL;
    r->len_a = a;
    r->len_b = b;
    memcpy(r->data, record + 4, (size_t)a + b);
    return r;
}

/* Returns 1 when the record was well formed and a context exists, not when the tree changed:
   adding a duplicate or removing an unknown record also gives 1. */
int ov_cpdp_tracking_update(const uint8_t *record, size_t size, int kind)
{
    struct ov_txtimestamp_ctx *ctx = current;
    struct cpdp_record *r = ctx ? cpdp_key(record, size) : NULL;
    if (!r)
        return 0;
    pthread_mutex_lock(&ctx->mutex);
    if (kind == OV_CPDP_ADD) {
        struct bintree_node *node;
        int found = 0;
        /* On success the tree owns r. A record already present, or a failed insert, leaves r with
           this function, which frees it. */
        if (bintree_insert(ctx->cpdp, r, &node, &found) != 1)
            cpdp_free(r);
    } else {
        void *gone;
        /* For a removal r is just the search key; the stored record comes back in gone, so there
           are two blocks to free. */
        if (kind == OV_CPDP_REMOVE && bintree_delete(ctx->cpdp, r, &gone) == 1)
            cpdp_free(gone);
        cpdp_free(r);
    }
    pthread_mutex_unlock(&ctx->mutex);
    return 1;
}

int ov_cpdp_tracking_find(const uint8_t *record, size_t size)
{
    struct ov_txtimestamp_ctx *ctx = current;
    struct cpdp_record *r = ctx ? cpdp_key(record, size) : NULL;
    if (!r)
        return 0;
    pthread_mutex_lock(&ctx->mutex);
    int found = bintree_lookup(ctx->cpdp, r) != NULL;
    pthread_mutex_unlock(&ctx->mutex);
    cpdp_free(r);
    return found;
}

void ov_cpdp_copy_free(void *copy) { pal_mem_free(MTYPE_OV_COMP_ID_KEY, copy); }

/* Copies the records for which match returns 0 into a new list, in the tree's order. The caller
   owns the list and its copies. NULL comes back when nothing matched; when memory runs out the
   walk stops and what was gathered so far is returned. The match function runs with the mutex
   held. */
struct list *ov_cpdp_tracking_collect(int (*match)(const struct ov_cpdp_copy *record, void *arg), void *arg,
                                      uint32_t tag)
{
    struct ov_txtimestamp_ctx *ctx = current;
    if (!ctx || !match)
        return NULL;
    struct list *out = NULL;
    pthread_mutex_lock(&ctx->mutex);
    for (struct bintree_node *n = bintree_first(ctx->cpdp); n; n = bintree_next_inorder(n)) {
        const struct cpdp_record *r = n->data;
        size_t bytes = (size_t)r->len_a + r->len_b;
        struct ov_cpdp_copy *c = pal_mem_alloc(MTYPE_OV_COMP_ID_KEY, sizeof *c + bytes);
        if (!c)
            break;
        c->tag = tag;
        c->len_a = r->len_a;
        c->len_b = r->len_b;
        memcpy(c->data, r->data, bytes);
        if (match(c, arg) != 0) {
            ov_cpdp_copy_free(c);
            continue;
        }
        /* The list is made at the first match, so a walk without matches has nothing to free. */
        if (!out && !(out = list_create())) {
            ov_cpdp_copy_free(c);
            break;
        }
        listnode_append(out, c);
    }
    pthread_mutex_unlock(&ctx->mutex);
    return out;
}

void ov_cpdp_update_frame(const uint8_t record[OV_CPDP_RECORD_SIZE], uint8_t port, uint8_t frame[OV_CPDP_FRAME_SIZE])
{
    frame[0] = OV_APP_CPDP_UPDATE;
    frame[1] = port;
    /* The length counts what follows the four header bytes, high byte first; a body of 296 bytes
       would be written as 1 and 40. */
    frame[2] = (uint8_t)((OV_CPDP_FRAME_SIZE - 4) >> 8);
    frame[3] = (uint8_t)(OV_CPDP_FRAME_SIZE - 4);
    /* Kind, flag, name, the two length pairs and their data sit in the
     * frame where they sit in the record, four bytes on. */
    memcpy(frame + 4, record, OV_CPDP_RECORD_SIZE);
}

int ov_cpdp_update_send(const uint8_t record[OV_CPDP_RECORD_SIZE])
{
    uint8_t *frame = pal_mem_alloc(MTYPE_TMP, OV_CPDP_FRAME_SIZE);
    if (!frame)
        return -1;
    ov_cpdp_update_frame(record, (uint8_t)ov_port_get(), frame);
    struct ov_thread_ctx *t = ov_thread_ctx_get();
    int rc = ov_thread_msg_send(t, t ? t->index : 0, 0, 1, frame, OV_CPDP_FRAME_SIZE, OV_PRIO_SHARED, OV_MSG_FRAME, 0);
    /* A message that was accepted takes the frame with it; after a failed send the frame is still
       owned here and must be freed. */
    if (rc != 0)
        pal_mem_free(MTYPE_TMP, frame);
    return rc;
}
