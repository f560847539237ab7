/* Transmit-timestamp requests, their reports, the tracked components and
 * the CPDP update frames to the chassis. */
#define _GNU_SOURCE
#include "ov_txtimestamp.h"

#include "ov_cursor.h"
#include "ov_wire_nsm.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "pal_limits.h"
#include "pal_memory.h"
#include "pal_port.h"

/* ---- system seams ---------------------------------------------------------- */

static ssize_t sys_sendmsg(int fd, const struct msghdr *msg, int flags) { return sendmsg(fd, msg, flags); }
static ssize_t sys_recvmsg(int fd, struct msghdr *msg, int flags) { return recvmsg(fd, msg, flags); }
static int sys_setsockopt(int fd, int level, int option, const void *value, socklen_t length)
{
    return setsockopt(fd, level, option, value, length);
}
static int sys_open(const char *path, int flags) { return open(path, flags); }
static int sys_ioctl(int fd, unsigned long request, void *argument) { return ioctl(fd, request, argument); }
static int sys_close(int fd) { return close(fd); }

static const struct ov_txtimestamp_sys system_calls = {sys_sendmsg, sys_recvmsg, sys_setsockopt,
                                                       sys_open,    sys_ioctl,   sys_close};
/* One pointer for the whole process, read without a lock: replace it only while no other thread is
   sending or reading reports. */
static const struct ov_txtimestamp_sys *sys = &system_calls;
static ov_register_err_read_fn registrar;
/* Set to 1 by the first context that finds support and not cleared again. Relaxed access is enough
   because no other data is published through it. */
static int process_supported;

void ov_txtimestamp_set_err_read_registrar(ov_register_err_read_fn fn) { registrar = fn; }

/* The table is kept by pointer, not copied, so it must live for as long as it is installed. */
void ov_txtimestamp_set_sys(const struct ov_txtimestamp_sys *s) { sys = s ? s : &system_calls; }

int ov_txtimestamp_process_supported(void) { return __atomic_load_n(&process_supported, __ATOMIC_RELAXED); }

/* The library's threads are not the daemon core's: a thread that first
 * touches a context gets a memory context of its own, stopped when the
 * thread ends. */
static pthread_key_t mem_key;
static pthread_once_t mem_once = PTHREAD_ONCE_INIT;

/* Thread-exit destructor of mem_key; it runs on the ending thread, whose context it stops. */
static void mem_stop(void *unused)
{
    (void)unused;
    pal_mem_stop();
}

static void mem_make_key(void) { pthread_key_create(&mem_key, mem_stop); }

static void ensure_memory_context(void)
{
    /* A thread that brought its own context keeps it and gets no destructor, so whoever started
       that context also stops it. */
    if (pal_mem_ctx_get())
        return;
    pthread_once(&mem_once, mem_make_key);
    /* The value 1 is only a marker: pthread destructors run only for non-null values, so without
       it the context would not be stopped at thread end. */
    if (pal_mem_start())
        pthread_setspecific(mem_key, (void *)1);
}

/* Nested locking by one thread happens: send_request withdraws a failed request through
   ov_txtimestamp_req_remove while it already holds the mutex. */
static void db_lock(struct ov_cpdp_db *db) { pthread_mutex_lock(&db->mutex); }
static void db_unlock(struct ov_cpdp_db *db) { pthread_mutex_unlock(&db->mutex); }

/* ---- tables ---------------------------------------------------------------- */

static int fd_compare(void *key, void *data)
{
    /* Both arguments are read as whole records, which is why fd_find and fd_drop build a zeroed
       record on the stack as their key. */
    int32_t a = ((struct ov_txtimestamp_fd *)key)->fd;
    int32_t b = ((struct ov_txtimestamp_fd *)data)->fd;
    /* Compares instead of subtracting, since the difference of two 32-bit values can overflow. */
    return a < b ? -1 : a > b;
}

static int req_compare(void *a, void *b)
{
    int32_t x = ((struct ov_txtimestamp_req *)a)->id;
    int32_t y = ((struct ov_txtimestamp_req *)b)->id;
    return x < y ? -1 : x > y;
}

/* Summed as size_t: two lengths of 40000 give 80000, where a 16-bit sum would wrap to 14464 and
   could pass a limit check. */
static size_t key_bytes(const struct ov_comp_id_key *k) { return (size_t)k->first_len + k->second_len; }

/* The lengths decide before the bytes do, so the same three bytes split as 2 + 1 and as 1 + 2 are
   two different ids. The 16-bit lengths are promoted to int, so the subtractions cannot overflow. */
static int key_compare(void *a, void *b)
{
    const struct ov_comp_id_key *x = a, *y = b;
    if (x->first_len != y->first_len)
        return x->first_len - y->first_len;
    if (x->second_len != y->second_len)
        return x->second_len - y->second_len;
    /* Both lengths are equal here, so the byte count taken from x holds for y as well. */
    return memcmp(x->bytes, y->bytes, key_bytes(x));
}

static void comp_info_free(void *data) { pal_mem_free(MTYPE_OV_TXTS_COMP_INFO, data); }

/* A request owns its listener items; freeing it ends them too, so they must have been reported
   before this. */
static void req_free(void *data)
{
    struct ov_txtimestamp_req *req = data;
    list_destroy(req->items);
    pal_mem_free(MTYPE_OV_TXTS_REQ, req);
}

/* Destroying the list runs req_free on each request still waiting, and their listeners get no
   report. */
static void fd_free(void *data)
{
    struct ov_txtimestamp_fd *rec = data;
    list_destroy(rec->reqs);
    pal_mem_free(MTYPE_OV_TXTS_FD, rec);
}

static void key_free(void *data) { pal_mem_free(MTYPE_OV_COMP_ID_KEY, data); }

/* The result belongs to the table and stays valid only until fd_drop; callers hold the context's
   mutex while they use it. */
static struct ov_txtimestamp_fd *fd_find(struct ov_cpdp_db *db, int fd)
{
    struct ov_txtimestamp_fd key;
    memset(&key, 0, sizeof key);
    key.fd = fd;
    return bintree_lookup(db->fd_table, &key);
}

/* The socket's record, made on its first request. */
static struct ov_txtimestamp_fd *fd_get(struct ov_cpdp_db *db, int fd)
{
    struct ov_txtimestamp_fd *rec = fd_find(db, fd);
    if (rec)
        return rec;
    rec = pal_mem_zalloc(MTYPE_OV_TXTS_FD, sizeof *rec);
    if (!rec)
        return NULL;
    rec->fd = fd;
    rec->reqs = list_create();
    /* An insert result other than 1 means the table did not take the record, so it is still ours
       to free. */
    if (!rec->reqs || bintree_insert(db->fd_table, rec, NULL, NULL) != 1) {
        fd_free(rec);
        return NULL;
    }
    /* Set while the list is still empty. The delete callback is what lets fd_free release waiting
       requests along with the socket's record. */
    rec->reqs->cmp = req_compare;
    rec->reqs->del = req_free;
    return rec;
}

static void fd_drop(struct ov_cpdp_db *db, int fd)
{
    struct ov_txtimestamp_fd key;
    memset(&key, 0, sizeof key);
    key.fd = fd;
    void *removed = NULL;
    /* The delete hands the stored record back through removed and leaves freeing it to us. A
       socket without a record is ignored. */
    if (bintree_delete(db->fd_table, &key, &removed) == 1)
        fd_free(removed);
}

/* Files a request; 0 when memory ran out (the list is destroyed then). */
static int file_request(struct ov_cpdp_db *db, int fd, int32_t *id, struct list *items)
{
    ensure_memory_context();
    *id = db->next_req_id++;
    /* The id was drawn before anything could fail, so a failed filing leaves a gap in the
       numbering. The numbers need to rise, not to be contiguous. */
    struct ov_txtimestamp_fd *rec = fd_get(db, fd);
    struct ov_txtimestamp_req *req = pal_mem_zalloc(MTYPE_OV_TXTS_REQ, sizeof *req);
    /* Either allocation may have failed. A socket record made just now stays in the table with an
       empty list and serves the next request. */
    if (!rec || !req) {
        pal_mem_free(MTYPE_OV_TXTS_REQ, req);
        list_destroy(items);
        return 0;
    }
    req->id = *id;
    req->items = items;
    /* Appending at the tail keeps the list in rising id order, because the id was drawn under the
       same lock. consume and ov_txtimestamp_req_remove stop early on the strength of that order. */
    if (!listnode_append(rec->reqs, req)) {
        /* The request already owns the items, so this destroys the list as well, as the other
           failure path does by hand. */
        req_free(req);
        return 0;
    }
    return 1;
}

/* ---- contexts -------------------------------------------------------------- */

bool ov_cpdp_is_timestamp_supported(void)
{
    /* The capability names the port stack's stamps; a stock kernel has none
     * whatever a file says. */
    if (!pal_port_kernel_detected())
        return false;
    char path[512];
    if (!pal_path(path, sizeof path, OV_TXTS_CAPS_FILE))
        return false;
    /* ov_fopen raises the exhausted descriptor limit by 500 and opens
     * again; a file that cannot be read means no stamps. */
    FILE *f = ov_fopen(path, "r");
    if (!f)
        return false;
    unsigned caps = 0;
    /* Text that does not start with a decimal number counts as no capabilities. */
    if (fscanf(f, "%u", &caps) != 1)
        caps = 0;
    fclose(f);
    /* Bit 17 is worth 131072: a file holding 131072 means supported, one holding 131071 has all
       the lower bits set and still means unsupported. */
    return (caps & OV_TXTS_CAPS_BIT) != 0;
}

struct ov_cpdp_db *ov_cpdp_db_create(void *owner, ov_txtimestamp_report_cb report, void *user)
{
    /* Must come before the first allocation, since a thread without a memory context gets null
       from the allocator. */
    ensure_memory_context();
    struct ov_cpdp_db *db = pal_mem_zalloc(MTYPE_OV_CPDP_DB, sizeof *db);
    if (!db)
        return NULL;
    db->fd_table = bintree_create();
    db->comp_table = bintree_create();
    if (!db->fd_table || !db->comp_table) {
        bintree_free(db->fd_table);
        bintree_free(db->comp_table);
        pal_mem_free(MTYPE_OV_CPDP_DB, db);
        return NULL;
    }
    /* The comparison and delete callbacks have to be in place before the first insert: lookups
       depend on the one, and the cleanup of stored entries on the other. */
    db->fd_table->cmp = fd_compare;
    db->fd_table->del = fd_free;
    db->comp_table->cmp = key_compare;
    db->comp_table->del = key_free;
    /* Ids start at 1, which leaves 0 free as the failure result of ov_txtimestamp_request_add. */
    db->next_req_id = 1;
    db->owner = owner;
    db->report = report;
    db->user = user;
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&db->mutex, &attr);
    pthread_mutexattr_destroy(&attr);
    /* The capability is read once, here; a later change of the file does not reach an existing
       context. */
    if (ov_cpdp_is_timestamp_supported())
        db->flags |= OV_CPDP_FLAG_TIMESTAMPS;
    return db;
}

struct ov_cpdp_db *ov_cpdp_db_create_for_handler(void *handler, ov_txtimestamp_report_cb report)
{
    /* With no owner, watch_error_queue registers nothing for this context, so the handler has to
       read its sockets' reports itself through ov_txtimestamp_process. */
    return ov_cpdp_db_create(NULL, report, handler);
}

/* No other thread may still be using the context, nor may an error-queue watch still carry it as
   its argument. Requests that wait are freed without a report. */
void ov_cpdp_db_destroy(struct ov_cpdp_db *db)
{
    if (!db)
        return;
    bintree_free(db->fd_table);
    bintree_free(db->comp_table);
    pthread_mutex_destroy(&db->mutex);
    pal_mem_free(MTYPE_OV_CPDP_DB, db);
}

ov_txtimestamp_ctx *ov_txtimestamp_context_create(struct ov_thread_ctx *thread, ov_txtimestamp_report_cb report)
{
    ov_txtimestamp_ctx *ctx = ov_cpdp_db_create(thread, report, NULL);
    if (ctx && (ctx->flags & OV_CPDP_FLAG_TIMESTAMPS))
        __atomic_store_n(&process_supported, 1, __ATOMIC_RELAXED);
    return ctx;
}

void ov_txtimestamp_context_free(ov_txtimestamp_ctx *ctx) { ov_cpdp_db_destroy(ctx); }

/* ---- sockets and sending -------------------------------------------------- */

static int set_timestamp_option(int fd, int value)
{
    if (!pal_port_kernel_detected()) {
        /* Option 50 is another option on a stock kernel. */
        errno = ENOPROTOOPT;
        return -1;
    }
    return sys->setsockopt(fd, OV_TXTS_SOCKET_LEVEL, OV_TXTS_SO_TIMESTAMP, &value, sizeof value);
}

int ov_txtimestamp_set_socket(int fd) { return set_timestamp_option(fd, 1); }
int ov_txtimestamp_clear_socket(int fd) { return set_timestamp_option(fd, 0); }
int ov_txtimestamp_enable(int fd) { return set_timestamp_option(fd, 1); }
int ov_txtimestamp_disable(int fd) { return set_timestamp_option(fd, 0); }

/* Sends msg with the request control message behind the caller's own
 * control data. On a stock kernel the packet goes without it: that kernel
 * would read the number as another control message. */
static ssize_t send_with_request(int fd, const struct msghdr *msg, int flags, int32_t id)
{
    if (!pal_port_kernel_detected())
        return sys->sendmsg(fd, msg, flags);
    /* A length without a control pointer counts as no control data. */
    size_t own = msg->msg_control ? msg->msg_controllen : 0;
    /* On 64-bit Linux the request takes 24 bytes: 16 of header, 4 of id and 4 of padding. A caller
       with 24 bytes of its own sends 48. */
    size_t total = own + CMSG_SPACE(sizeof(int32_t));
    ensure_memory_context();
    unsigned char *control = pal_mem_zalloc(MTYPE_OV_CMSG, total);
    if (!control) {
        errno = ENOMEM;
        return -1;
    }
    if (own)
        memcpy(control, msg->msg_control, own);
    /* The new header starts exactly where the caller's data ends, so that length must be a sum of
       CMSG_SPACE sizes for the kernel to find the request. */
    struct cmsghdr *c = (struct cmsghdr *)(control + own);
    c->cmsg_len = CMSG_LEN(sizeof(int32_t));
    c->cmsg_level = OV_TXTS_SOCKET_LEVEL;
    c->cmsg_type = OV_TXTS_CMSG_REQUEST;
    memcpy(CMSG_DATA(c), &id, sizeof id);
    /* A shallow copy: address and data vectors are shared with the caller's header, and only the
       two control fields are replaced, so the caller's header stays as it was. */
    struct msghdr copy = *msg;
    copy.msg_control = control;
    copy.msg_controllen = total;
    ssize_t rc = sys->sendmsg(fd, &copy, flags);
    /* The kernel has copied the control data by the time sendmsg returns, so the buffer can go
       whatever the result. */
    pal_mem_free(MTYPE_OV_CMSG, control);
    return rc;
}

/* A context that belongs to a thread has the socket's error queue watched
 * by that thread's loop while requests wait on it. */
static void watch_error_queue(struct ov_cpdp_db *db, int fd)
{
    /* Needs the mutex held for the table lookup. A socket without a record has nothing filed on
       it, so no watch is asked for. */
    if (db && db->owner && registrar && fd_find(db, fd))
        registrar(fd, ov_txtimestamp_err_read_callback, db);
}

static ssize_t send_request(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags, struct list *items)
{
    if (!pal_port_kernel_detected()) {
        /* No report can ever complete a request here: send plainly and keep
         * nothing that would wait for one. */
        list_destroy(items);
        return sys->sendmsg(fd, msg, flags);
    }
    /* Held until the packet is sent: if another thread could slip in between, a higher id might
       reach the stack first, and its report would complete the lower one too early. */
    db_lock(db);
    int32_t id = 0;
    ssize_t rc;
    /* Filing failed and the items are already gone. The packet is still sent, without an id, and
       the return value does not tell the caller that no stamp will follow. */
    if (!file_request(db, fd, &id, items)) {
        rc = sys->sendmsg(fd, msg, flags);
    } else {
        rc = send_with_request(fd, msg, flags, id);
        watch_error_queue(db, fd);
        /* The stack will not report a packet it did not take, so its request is withdrawn; the
           socket's record stays. */
        if (rc < 0)
            ov_txtimestamp_req_remove(db, fd, id);
    }
    db_unlock(db);
    return rc;
}

/* The returned header points at iov, so the caller's iov must outlive it. */
static struct msghdr one_vector(struct iovec *iov, const void *buffer, size_t length,
                                const struct sockaddr *destination, socklen_t address_length)
{
    /* sendmsg takes non-const pointers but only reads through them, so dropping const changes
       nothing. */
    iov->iov_base = (void *)buffer;
    iov->iov_len = length;
    struct msghdr msg;
    memset(&msg, 0, sizeof msg);
    msg.msg_name = (void *)destination;
    msg.msg_namelen = destination ? address_length : 0;
    msg.msg_iov = iov;
    msg.msg_iovlen = 1;
    return msg;
}

static ssize_t send_given(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags, int32_t id)
{
    /* Without a context there is nothing to lock or to watch, yet the id is still attached to the
       packet. */
    if (!db)
        return send_with_request(fd, msg, flags, id);
    db_lock(db);
    /* A failed send does not withdraw the request here: the caller filed it and has to remove it
       with ov_txtimestamp_req_remove. */
    ssize_t rc = send_with_request(fd, msg, flags, id);
    watch_error_queue(db, fd);
    db_unlock(db);
    return rc;
}

ssize_t ov_txtimestamp_send(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags, int32_t id)
{
    struct iovec iov;
    struct msghdr msg = one_vector(&iov, buffer, length, NULL, 0);
    return send_given(db, fd, &msg, flags, id);
}

ssize_t ov_txtimestamp_sendto(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                              const struct sockaddr *destination, socklen_t address_length, int32_t id)
{
    struct iovec iov;
    struct msghdr msg = one_vector(&iov, buffer, length, destination, address_length);
    return send_given(db, fd, &msg, flags, id);
}

ssize_t ov_txtimestamp_sendmsg(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags, int32_t id)
{
    return send_given(db, fd, msg, flags, id);
}

ssize_t ov_txtimestamp_send_req(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                                struct list *items)
{
    struct iovec iov;
    struct msghdr msg = one_vector(&iov, buffer, length, NULL, 0);
    return send_request(db, fd, &msg, flags, items);
}

ssize_t ov_txtimestamp_sendto_req(struct ov_cpdp_db *db, int fd, const void *buffer, size_t length, int flags,
                                  const struct sockaddr *destination, socklen_t address_length, struct list *items)
{
    struct iovec iov;
    struct msghdr msg = one_vector(&iov, buffer, length, destination, address_length);
    return send_request(db, fd, &msg, flags, items);
}

ssize_t ov_txtimestamp_sendmsg_req(struct ov_cpdp_db *db, int fd, const struct msghdr *msg, int flags,
                                   struct list *items)
{
    return send_request(db, fd, msg, flags, items);
}

/* The mutex is free again on return, so callers that file here and send later on a shared socket
   must themselves send in id order. */
int ov_txtimestamp_req_add(struct ov_cpdp_db *db, int fd, int32_t *id, struct list *items)
{
    db_lock(db);
    int ok = file_request(db, fd, id, items);
    db_unlock(db);
    return ok;
}

int32_t ov_txtimestamp_request_add(ov_txtimestamp_ctx *ctx, int fd, struct list *items)
{
    int32_t id = 0;
    return ov_txtimestamp_req_add(ctx, fd, &id, items) ? id : 0;
}

int ov_txtimestamp_req_remove(struct ov_cpdp_db *db, int fd, int32_t id)
{
    db_lock(db);
    int removed = 0;
    struct ov_txtimestamp_fd *rec = fd_find(db, fd);
    /* The list is in id order, so the walk ends at the first id not below the wanted one. With 3,
       5 and 8 waiting, removing 4 skips 3, stops at 5 and returns 0. */
    for (struct listnode *n = rec ? rec->reqs->head : NULL; n; n = n->next) {
        struct ov_txtimestamp_req *req = n->data;
        if (req->id < id)
            continue;
        if (req->id == id) {
            /* listnode_free only unlinks the node; the request is freed separately. The loop must
               leave right after, because n is gone. */
            listnode_free(rec->reqs, n);
            req_free(req);
            removed = 1;
        }
        break;
    }
    db_unlock(db);
    return removed;
}

/* Meant for a socket that goes away: descriptor numbers are reused after a close, and a leftover
   record would mix old requests with those of the new socket. */
void ov_txtimestamp_fd_remove(struct ov_cpdp_db *db, int fd)
{
    db_lock(db);
    fd_drop(db, fd);
    db_unlock(db);
}

/* ---- reports ---------------------------------------------------------------- */

static void report(struct ov_cpdp_db *db, struct list *items, const uint8_t *t)
{
    /* Two characters of prefix, twelve hex digits and the terminator make 15. The bytes 00 01 02
       03 04 0A become "0x00010203040A". */
    char text[2 + 2 * OV_TXTS_TIMESTAMP_BYTES + 1];
    snprintf(text, sizeof text, "0x%02X%02X%02X%02X%02X%02X", t[0], t[1], t[2], t[3], t[4], t[5]);
    if (!items || !db->report)
        return;
    /* The callback runs in the middle of this walk, so it must not change the item list. The text
       lives on this stack frame and is valid only during the call. */
    for (struct listnode *n = items->head; n; n = n->next)
        if (n->data)
            db->report(db->user, db, n->data, text);
}

/* Completes every request up to the reported id with its stamp, older
 * ones whose own reports never came included. 1 when a later request
 * still waits, 0 when the socket has none left (its record is gone). */
static int consume(struct ov_cpdp_db *db, struct ov_txtimestamp_fd *rec, int32_t id, const uint8_t *t)
{
    struct list *reqs = rec->reqs;
    while (reqs->head) {
        struct ov_txtimestamp_req *req = reqs->head->data;
        /* With 3, 5 and 8 waiting, a report for 5 completes 3 and 5 with the same stamp and
           returns 1 at 8; a report for 9 completes all three and returns 0. */
        if (req->id > id)
            return 1;
        memcpy(req->timestamp, t, OV_TXTS_TIMESTAMP_BYTES);
        /* Unlinked before the callback runs, so a callback that looks at this socket's requests no
           longer finds this one. */
        listnode_free(reqs, reqs->head);
        report(db, req->items, req->timestamp);
        req_free(req);
    }
    /* Frees rec, so the caller must not touch it after a result of 0. */
    fd_drop(db, rec->fd);
    return 0;
}

int ov_txtimestamp_process(struct ov_cpdp_db *db, int fd) { return ov_txtimestamp_process_callback(db, fd, NULL); }

int ov_txtimestamp_process_callback(struct ov_cpdp_db *db, int fd, struct ov_err_read *record)
{
    /* Room for the control data as the port stack writes it, aligned for
     * the control-message walk. */
    union {
        struct cmsghdr align;
        unsigned char bytes[OV_TXTS_REPORT_CONTROL];
    } control;
    struct msghdr msg;
    memset(&msg, 0, sizeof msg);
    /* No data vector is given: only the control data is wanted, and the packet returned with it is
       discarded. */
    msg.msg_control = control.bytes;
    msg.msg_controllen = sizeof control.bytes;
    ssize_t rc;
    do {
        /* A read of the error queue does not block, so an empty queue comes back as EAGAIN. */
        rc = sys->recvmsg(fd, &msg, MSG_ERRQUEUE);
    } while (rc < 0 && errno == EINTR);
    if (rc < 0) {
        /* Only an empty queue sets would_block; other failures return -1 too, but without the
           mark. */
        if ((errno == EAGAIN || errno == EWOULDBLOCK) && record)
            record->would_block = 1;
        return -1;
    }
    int have_stamp = 0, have_id = 0;
    uint8_t stamp[OV_TXTS_TIMESTAMP_BYTES] = {0};
    int32_t id = 0;
    if (msg.msg_controllen > sizeof control.bytes)
        msg.msg_controllen = sizeof control.bytes; /* never walk past what we own */
    /* Only the port kernel gives these numbers this meaning. */
    if (pal_port_kernel_detected()) {
        const unsigned char *end = control.bytes + msg.msg_controllen;
        for (struct cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            /* cmsg_len includes the header: on 64-bit Linux a stamp message of length 22 carries
               22 - 16 = 6 bytes. A length shorter than the header counts as no data instead of
               wrapping around. */
            size_t data = c->cmsg_len >= CMSG_LEN(0) ? c->cmsg_len - CMSG_LEN(0) : 0;
            /* Bytes that lie in the buffer behind this header. The message's own length may claim
               more than was delivered, so both numbers must cover the value before it is copied. */
            size_t avail = (size_t)(end - CMSG_DATA(c));
            if (c->cmsg_type == OV_TXTS_CMSG_TIMESTAMP && data >= OV_TXTS_TIMESTAMP_BYTES &&
                avail >= OV_TXTS_TIMESTAMP_BYTES) {
                memcpy(stamp, CMSG_DATA(c), OV_TXTS_TIMESTAMP_BYTES);
                have_stamp = 1;
            } else if (c->cmsg_type == OV_TXTS_CMSG_REQUEST_ID && data >= sizeof id && avail >= sizeof id) {
                /* Copied bytewise, so the id needs no alignment in the control buffer. If a kind
                   occurs twice, the later message wins. */
                memcpy(&id, CMSG_DATA(c), sizeof id);
                have_id = 1;
            }
        }
    }
    /* Taken only after the read, so senders are not held up by the system call. */
    db_lock(db);
    int result;
    if (have_stamp && have_id) {
        struct ov_txtimestamp_fd *rec = fd_find(db, fd);
        /* A complete report for a socket without a record has nothing to finish; it counts as the
           last one, which also ends the watch. */
        result = rec ? consume(db, rec, id, stamp) : 0;
        if (result == 0 && record)
            record->done = 1;
    } else {
        /* Half a report is the kernel's data, not our invariant: it ends
         * nothing, and the requests keep waiting for a whole one. */
        if (have_stamp || have_id)
            printf("transmit timestamp report on socket %d without its %s, dropped\n", fd,
                   have_stamp ? "request id" : "stamp");
        /* Even a dropped report ends the watch when the socket has no record left. */
        if (record && !fd_find(db, fd))
            record->done = 1;
        result = -2;
    }
    db_unlock(db);
    return result;
}

int ov_txtimestamp_err_read_callback(struct ov_err_read *record)
{
    /* The argument is the context that watch_error_queue registered. The loop learns the outcome
       from done and would_block in the record, not from the return value. */
    ov_txtimestamp_process_callback(record->arg, record->fd, record);
    return 0;
}

void ov_txtimestamp_report_hw_state(struct ov_cpdp_db *db, struct list *items)
{
    char path[512];
    if (pal_port_kernel_detected() && pal_path(path, sizeof path, OV_HWSTATE_DEVICE)) {
        int fd = sys->open(path, O_RDONLY);
        if (fd > 0) {
            struct ov_hwstate_record state;
            /* Zeroed first, so bytes the device leaves unwritten read as 0. */
            memset(&state, 0, sizeof state);
            if (sys->ioctl(fd, OV_HWSTATE_IOCTL, &state) == 0) {
                /* The device is read without the mutex; only the callback needs it. */
                db_lock(db);
                report(db, items, state.bytes + 2);
                db_unlock(db);
            }
            sys->close(fd);
        } else if (fd == 0) {
            sys->close(fd);
        }
    }
    list_destroy(items);
}

void ov_txtimestamp_read_hw_time(ov_txtimestamp_ctx *ctx, struct list *items)
{
    ov_txtimestamp_report_hw_state(ctx, items);
}

/* ---- listener items and tracked components -------------------------------- */

struct list *ov_txtimestamp_comp_list_create(void)
{
    ensure_memory_context();
    struct list *l = list_create();
    /* The delete callback makes the list free its own items, which req_free relies on when it
       destroys a request's list. */
    if (l)
        l->del = comp_info_free;
    return l;
}

static int append_comp(struct list *list, uint16_t first, uint16_t second, const uint8_t *bytes, uint8_t kind)
{
    /* Added as size_t, so two large 16-bit lengths cannot wrap to below the limit. An empty id is
       accepted and gives an item without bytes. */
    size_t n = (size_t)first + second;
    if (!list || n > OV_COMP_ID_MAX)
        return 0;
    ensure_memory_context();
    /* The id's bytes lie directly behind the fixed fields, in the same block, so comp_info_free
       releases both at once. */
    struct ov_txtimestamp_comp_info *item = pal_mem_zalloc(MTYPE_OV_TXTS_COMP_INFO, sizeof *item + n);
    if (!item)
        return 0;
    item->kind = kind;
    item->first_len = first;
    item->second_len = second;
    if (n)
        memcpy(item->bytes, bytes, n);
    if (!listnode_append(list, item)) {
        comp_info_free(item);
        return 0;
    }
    return 1;
}

int ov_txtimestamp_comp_list_add(struct list *list, struct ov_comp_id_short id, uint8_t kind)
{
    /* The id arrived by value with room for 42 bytes; a larger length would make the copy read
       past it. */
    if (id.len > OV_COMP_ID_SHORT_MAX)
        return 0;
    return append_comp(list, id.len, 0, id.bytes, kind);
}

int ov_txtimestamp_comp_list_add_key(struct list *list, const struct ov_comp_id_key *key, uint8_t kind)
{
    return append_comp(list, key->first_len, key->second_len, key->bytes, kind);
}

void ov_txtimestamp_comp_list_merge(struct list *a, struct list *b) { list_concat(a, b); }

int ov_cpdp_component_track(struct ov_cpdp_db *db, int type, void *unused, const struct ov_comp_id_key *key)
{
    (void)unused;
    /* Checked before anything is copied, because the copy below has room for exactly this many
       bytes. */
    if (key_bytes(key) > OV_COMP_ID_MAX)
        return 0;
    /* Without a context a well-sized id counts as accepted, though nothing is stored. */
    if (!db)
        return 1;
    struct ov_comp_id_key copy;
    memset(&copy, 0, sizeof copy);
    copy.first_len = key->first_len;
    copy.second_len = key->second_len;
    memcpy(copy.bytes, key->bytes, key_bytes(key));
    int ok = 1;
    db_lock(db);
    if (type == NSM_MSG_CPDP_COMPONENT_TRACK_REGISTER) {
        /* Registrations are not counted: registering an id twice keeps the one stored key, and a
           single deregistration removes it. */
        if (!bintree_lookup(db->comp_table, &copy)) {
            ensure_memory_context();
            /* The table needs its own copy, since the one on the stack ends with this call. Each
               stored id takes the full 1044 bytes, however short it is. */
            struct ov_comp_id_key *stored = pal_mem_zalloc(MTYPE_OV_COMP_ID_KEY, sizeof copy);
            if (!stored) {
                ok = 0;
            } else {
                memcpy(stored, &copy, sizeof copy);
                if (bintree_insert(db->comp_table, stored, NULL, NULL) != 1) {
                    /* The table did not take the key, so it is freed here and the registration is
                       reported as failed. */
                    key_free(stored);
                    ok = 0;
                }
            }
        }
    } else if (type == NSM_MSG_CPDP_COMPONENT_TRACK_DEREGISTER) {
        void *removed = NULL;
        if (bintree_delete(db->comp_table, &copy, &removed) == 1)
            key_free(removed);
    }
    db_unlock(db);
    return ok;
}

static bool tracked(struct ov_cpdp_db *db, const struct ov_comp_id_key *key)
{
    db_lock(db);
    /* The cast only drops const for the lookup's signature; key_compare does not write to the key. */
    bool found = bintree_lookup(db->comp_table, (void *)key) != NULL;
    db_unlock(db);
    return found;
}

bool ov_cpdp_component_is_tracked(struct ov_cpdp_db *db, uint16_t length, const void *bytes)
{
    /* Longer ids can never have been registered; nothing is copied past the
     * key's bytes. */
    if (!db || length > OV_COMP_ID_MAX)
        return false;
    struct ov_comp_id_key key;
    memset(&key, 0, sizeof key);
    /* The second length stays 0, so an id registered in two parts is not found here even when its
       bytes are the same: {3, 0} differs from {2, 1}. */
    key.first_len = length;
    if (length)
        memcpy(key.bytes, bytes, length);
    return tracked(db, &key);
}

struct list *ov_cpdp_component_collect(struct ov_cpdp_db *db,
                                       int (*predicate)(const struct ov_comp_id_key *key, void *arg), void *arg,
                                       uint8_t kind)
{
    struct list *out = ov_txtimestamp_comp_list_create();
    if (!out)
        return NULL;
    db_lock(db);
    /* The tree is walked under the mutex and the predicate runs inside the walk, so it must not
       register or deregister ids. */
    for (struct bintree_node *n = db->comp_table->root; n; n = bintree_next(n)) {
        const struct ov_comp_id_key *key = n->data;
        /* The predicate follows the memcmp convention: 0 means a match. */
        if (predicate(key, arg) == 0)
            ov_txtimestamp_comp_list_add_key(out, key, kind);
    }
    db_unlock(db);
    /* An empty result becomes NULL, so a caller has one case to test and no empty list to destroy. */
    if (out->count == 0) {
        list_destroy(out);
        return NULL;
    }
    return out;
}

int ov_cpdp_tracking_update(ov_txtimestamp_ctx *ctx, const struct ov_comp_id_key *record, int kind)
{
    return ov_cpdp_component_track(ctx, kind, NULL, record);
}

bool ov_cpdp_tracking_find(ov_txtimestamp_ctx *ctx, const struct ov_comp_id_key *record)
{
    /* An oversized record is refused before the lookup, because comparing it would read beyond the
       key's byte array. */
    if (!ctx || key_bytes(record) > OV_COMP_ID_MAX)
        return false;
    return tracked(ctx, record);
}

struct list *ov_cpdp_tracking_collect(ov_txtimestamp_ctx *ctx,
                                      int (*predicate)(const struct ov_comp_id_key *key, void *arg), void *arg,
                                      uint8_t tag)
{
    return ov_cpdp_component_collect(ctx, predicate, arg, tag);
}

/* A length pair (the two lengths at NSM_PAIR_A and NSM_PAIR_B), then
 * their data. */
static int record_fill(struct ov_rd *r, uint16_t a, uint16_t b, struct ov_comp_id_key *out)
{
    size_t n = (size_t)a + b;
    /* The callers read both lengths before this call, so a buffer too short for them shows up here
       as a failed reader. Nothing has been written to out at this point. */
    if (!ov_rd_ok(r) || n > OV_COMP_ID_MAX)
        return -1;
    memset(out, 0, sizeof *out);
    /* The data follows the 4-byte head: lengths 6 and 4 need 14 bytes in all. */
    if (n && !ov_rd_bytes_at(r, NSM_PAIR_DATA, out->bytes, n))
        return -1;
    /* Set only once the bytes have arrived, so a record that lacks its data leaves both lengths 0. */
    out->first_len = a;
    out->second_len = b;
    return 0;
}

/* The library writes the pair's lengths in the processor's order. */
int ov_cpdp_tracking_record_from_frame(const uint8_t *bytes, size_t size, struct ov_comp_id_key *out)
{
    struct ov_rd r;
    ov_rd_init(&r, bytes, size);
    /* Both lengths are read at fixed places, so it does not matter which argument is evaluated
       first. */
    return record_fill(&r, ov_rd_ne16_at(&r, NSM_PAIR_A), ov_rd_ne16_at(&r, NSM_PAIR_B), out);
}

int ov_cpdp_tracking_record_from_nsm(const uint8_t *bytes, size_t size, struct ov_comp_id_key *out)
{
    struct ov_rd r;
    ov_rd_init(&r, bytes, size);
    return record_fill(&r, ov_rd_u16_at(&r, NSM_PAIR_A), ov_rd_u16_at(&r, NSM_PAIR_B), out);
}

/* ---- CPDP updates ------------------------------------------------------------ */

/* The frame's body is the NSM record's layout (NSM_CPDP_*), after the
 * frame header; each length pair's data has this much room before the
 * next field. */
#define CPDP_FRAME_DATA_ROOM (NSM_CPDP_C_OFFSET - NSM_CPDP_DATA_OFFSET)

/* One length pair and its data, from the record at `at` into the frame's
 * body at the same place; -1 when the record lacks them or they exceed the
 * frame's room. */
static int copy_pair(struct ov_rd *record, size_t at, struct ov_wr *body)
{
    size_t n = (size_t)ov_rd_u16_at(record, at + NSM_PAIR_A) + ov_rd_u16_at(record, at + NSM_PAIR_B);
    /* Asks for head and data in one piece, so a record that ends anywhere inside the pair gives no
       pointer. */
    const uint8_t *pair = ov_rd_ptr_at(record, at, NSM_PAIR_DATA + n);
    if (!pair || n > CPDP_FRAME_DATA_ROOM)
        return -1;
    /* Head and data go over unchanged, keeping the record's byte order: lengths 10 and 6 copy 4 +
       16 = 20 bytes. */
    return ov_wr_bytes_at(body, at, pair, NSM_PAIR_DATA + n) ? 0 : -1;
}

int ov_cpdp_update_build(const uint8_t *record, size_t size, uint8_t port, uint8_t out[OV_CPDP_UPDATE_SIZE])
{
    /* The minimum of 24 bytes covers kind, flag, name and the first pair's lengths, so the fixed
       fields can be read before any further size check. */
    if (!record || !out || size < OV_CPDP_RECORD_MIN)
        return -1;
    /* Zeroed first, so the unused room behind short data, and the whole second pair when the flag
       is clear, go out as zeros. */
    memset(out, 0, OV_CPDP_UPDATE_SIZE);
    struct ov_wr head;
    ov_wr_init(&head, out, OV_FRAME_HDR_LEN);
    ov_wr_u8_at(&head, OV_FRAME_OFF_KIND, OV_CPDP_UPDATE_APP_ID);
    ov_wr_u8_at(&head, OV_FRAME_OFF_PORT, port);
    /* The length field counts what follows the 4-byte header: 192 - 4 = 188. */
    ov_wr_u16_at(&head, OV_FRAME_OFF_LENGTH, OV_CPDP_UPDATE_SIZE - OV_FRAME_HDR_LEN);
    struct ov_rd r;
    ov_rd_init(&r, record, size);
    struct ov_wr body;
    /* The body cursor starts behind the header, so record offsets apply to the frame unchanged and
       writes are bounded by the 188 bytes left. */
    ov_wr_init(&body, out + OV_FRAME_HDR_LEN, OV_CPDP_UPDATE_SIZE - OV_FRAME_HDR_LEN);
    const uint8_t flag = ov_rd_u8_at(&r, NSM_CPDP_FLAG);
    ov_wr_u8_at(&body, NSM_CPDP_KIND, ov_rd_u8_at(&r, NSM_CPDP_KIND));
    ov_wr_u8_at(&body, NSM_CPDP_FLAG, flag);
    ov_wr_bytes_at(&body, NSM_CPDP_NAME_OFFSET, ov_rd_ptr_at(&r, NSM_CPDP_NAME_OFFSET, NSM_CPDP_NAME_SIZE),
                   NSM_CPDP_NAME_SIZE);
    /* On failure the fields written so far stay in out, so a caller must not send the frame after
       -1. */
    if (copy_pair(&r, NSM_CPDP_A_OFFSET, &body) < 0)
        return -1;
    /* The second pair exists only with the flag: a record without it ends
     * after the first pair's data. */
    if (flag && copy_pair(&r, NSM_CPDP_C_OFFSET, &body) < 0)
        return -1;
    return 0;
}
