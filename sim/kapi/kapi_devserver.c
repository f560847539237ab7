/*
 * Serves character devices and /proc files as UNIX stream sockets, speaking
 * the framing of kdev_client.h. One thread per path accepts, one thread per
 * connection runs the file's calls as the opening process would.
 */
#define _GNU_SOURCE
#include <kapi/kapi.h>
#include <kapi/kapi_devserver.h>

#include "kdev_client.h"

#include <sys/socket.h>
#include <time.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

/* One listening socket and what it stands for. serve() allocates it and links it into served_list
   once its accept thread runs. Each connection thread keeps a pointer to it, so
   kapi_serve_stop_all() may free it only when open_conns has dropped to zero. */
struct served {
    char path[108];
    char target[64]; /* chrdev name or /proc path */
    unsigned int minor;
    int is_proc;
    int fd;
    pthread_t thread;
    struct served *next;
};

/* Handed from the accept thread to one connection thread, which then owns it and closes fd and
   frees it in conn_main(). */
struct conn {
    struct served *s;
    int fd;
};

/* Guards served_list and open_conns. It is not held while a file's calls run, so a slow device
   does not hold up other connections. */
static pthread_mutex_t served_lock = PTHREAD_MUTEX_INITIALIZER;
static struct served *served_list;
static int open_conns;
static pthread_cond_t conns_cond = PTHREAD_COND_INITIALIZER;

static int send_all(int fd, const void *p, size_t n)
{
    const char *c = p;
    while (n) {
        /* MSG_NOSIGNAL turns a peer that hung up into an EPIPE error here instead of a SIGPIPE
           that would by default kill the whole process. */
        ssize_t w = send(fd, c, n, MSG_NOSIGNAL);
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return -1;
        c += w;
        n -= (size_t)w;
    }
    return 0;
}

static int recv_all(int fd, void *p, size_t n)
{
    char *c = p;
    while (n) {
        ssize_t r = recv(fd, c, n, 0);
        if (r < 0 && errno == EINTR)
            continue;
        /* Zero means the peer closed the stream. It counts as failure even after part of the
           record has arrived, so callers never act on a truncated one. */
        if (r <= 0)
            return -1;
        c += r;
        n -= (size_t)r;
    }
    return 0;
}

static int reply(int fd, int32_t result, const void *payload, uint32_t len)
{
    /* The header goes first and carries the payload length, so the client knows how many bytes
       follow. With len 0 the payload pointer is not touched and may be NULL. */
    struct kdev_reply r = {result, len};
    if (send_all(fd, &r, sizeof r))
        return -1;
    return len ? send_all(fd, payload, len) : 0;
}

/* The peer's network-administration capability, as the kernel would judge
 * the process that opened the file. */
static int peer_capable(int fd)
{
    struct ucred cr;
    socklen_t l = sizeof cr;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cr, &l) != 0)
        return 0;
    char path[64], line[256];
    snprintf(path, sizeof path, "/proc/%d/status", (int)cr.pid);
    FILE *f = fopen(path, "r");
    /* Without a readable status file, only uid 0 counts as capable. */
    if (!f)
        return cr.uid == 0;
    int capable_now = 0;
    while (fgets(line, sizeof line, f))
        if (!strncmp(line, "CapEff:", 7)) {
            /* The value is a hexadecimal bit mask. CAP_NET_ADMIN is bit 12, so 0000000000001000
               shifted right by 12 leaves 1, while 0000000000000fff leaves 0. */
            unsigned long long caps = strtoull(line + 7, NULL, 16);
            capable_now = (caps >> CAP_NET_ADMIN) & 1;
        }
    fclose(f);
    return capable_now;
}

/* Returns the ready bits among events, or 0 on timeout. A timeout of 0 checks once, and a negative
   one waits until a requested event shows up. */
static int do_poll(const struct file_operations *fops, struct file *file, uint32_t events, int timeout_ms)
{
    /* waited lives outside the rounds, so a wake-up that brings none of the requested events does
       not restart the timeout. */
    for (long waited = 0;;) {
        poll_table pt = {{0}, 0};
        unsigned long gen = 0;
        __poll_t mask = fops->poll(file, &pt);
        /* With no queue registered nothing could wake the wait below, so the current mask is
           returned even if it is empty. */
        if ((mask & events) || timeout_ms == 0 || pt.count == 0)
            return (int)(mask & events);
        wait_queue_head_t *q = pt.queues[0];
        kapi_wq_lock(q);
        /* The counter is sampled before the second check. A wake-up after the sample makes gen
           differ and the wait loop falls through instead of sleeping through it. */
        gen = q->gen;
        kapi_wq_unlock(q);
        /* a wake-up between the check and here changed gen */
        mask = fops->poll(file, NULL);
        if (mask & events)
            return (int)(mask & events);
        kapi_wq_lock(q);
        while (q->gen == gen && (timeout_ms < 0 || waited < timeout_ms)) {
            long slice = 20;
            /* Only a nonzero result adds a slice, so time is counted in steps of 20 ms: a timeout
               of 50 ends when waited reaches 60. */
            if (kapi_wq_wait(q, slice) != 0)
                waited += slice;
        }
        kapi_wq_unlock(q);
        if (timeout_ms >= 0 && waited >= timeout_ms) {
            /* One last check catches an event that arrived in the final slice. A wake-up before
               the timeout goes round the outer loop instead. */
            mask = fops->poll(file, NULL);
            return (int)(mask & events);
        }
    }
}

static void serve_chrdev(struct conn *c)
{
    unsigned int major = 0;
    const struct file_operations *fops = kapi_chrdev_find(c->s->target, &major);
    struct inode inode = {MKDEV(major, c->s->minor), NULL};
    struct file file = {&inode, NULL, 3, 0};
    /* An unknown device name gives -ENODEV, and a driver without an open call counts as opened.
       The result is sent as the first reply, before any request is read, and a negative one ends
       the connection. The request loop can therefore rely on fops not being NULL. */
    int r = fops ? (fops->open ? fops->open(&inode, &file) : 0) : -ENODEV;

    kapi_current_set_capable(peer_capable(c->fd));
    if (reply(c->fd, r, NULL, 0) || r < 0)
        return;
    for (;;) {
        struct kdev_request req;
        if (recv_all(c->fd, &req, sizeof req))
            break;
        /* An oversized request ends the connection without a reply. Its payload is still unread in
           the stream and would otherwise be taken for the next request header. */
        if (req.len > KDEV_MAX_PAYLOAD || (req.op == KDEV_OP_READ && req.arg > KDEV_MAX_PAYLOAD))
            break;
        size_t cap = req.op == KDEV_OP_READ ? req.arg : req.len;
        /* malloc(0) may return NULL, which would look like a failed allocation, so at least one
           byte is requested. */
        char *buf = malloc(cap ? cap : 1);
        if (!buf || (req.len && recv_all(c->fd, buf, req.len))) {
            free(buf);
            break;
        }
        /* This result stands when the driver lacks the requested call or the operation is unknown. */
        int res = -EINVAL, sent;
        uint32_t out_len = 0;
        /* the device reaches the caller's bytes only through copy_*_user */
        kapi_user_region_set(buf, cap);
        switch (req.op) {
        case KDEV_OP_IOCTL: {
            unsigned long arg = (req.flags & KDEV_FLAG_NULL_ARG) ? 0 : (unsigned long)buf;
            if (fops->unlocked_ioctl)
                res = (int)fops->unlocked_ioctl(&file, req.arg, arg);
            /* The whole buffer goes back whatever the ioctl returned, since the driver may have
               written its answer into it. A call with a null argument has nothing to return. */
            out_len = (req.flags & KDEV_FLAG_NULL_ARG) ? 0 : req.len;
            break;
        }
        case KDEV_OP_READ:
            if (fops->read) {
                res = (int)fops->read(&file, buf, req.arg, &file.f_pos);
                out_len = res > 0 ? (uint32_t)res : 0;
            }
            break;
        case KDEV_OP_WRITE:
            if (fops->write)
                res = (int)fops->write(&file, buf, req.len, &file.f_pos);
            break;
        case KDEV_OP_POLL:
            /* For a poll, flags carries the event mask and arg the timeout in milliseconds. A
               driver without a poll call is reported as readable and writable at once. */
            res = fops->poll ? do_poll(fops, &file, req.flags, (int)req.arg) : (int)(EPOLLIN | EPOLLOUT);
            break;
        default:
            break;
        }
        /* The region must end before buf is freed, or it would still describe released memory. */
        kapi_user_region_clear();
        sent = reply(c->fd, res, buf, out_len);
        free(buf);
        if (sent)
            break;
    }
    if (fops->release)
        fops->release(&inode, &file);
}

static void serve_proc(struct conn *c)
{
    char *text = NULL;
    size_t off = 0;

    if (reply(c->fd, kapi_proc_mode(c->s->target) < 0 ? -ENOENT : 0, NULL, 0))
        return;
    for (;;) {
        struct kdev_request req;
        if (recv_all(c->fd, &req, sizeof req) || req.len > KDEV_MAX_PAYLOAD)
            break;
        char *buf = malloc(req.len ? req.len : 1);
        if (!buf || (req.len && recv_all(c->fd, buf, req.len))) {
            free(buf);
            break;
        }
        int sent;
        if (req.op == KDEV_OP_READ) {
            /* The text is generated on the first read and kept until the connection ends, so a
               client reading in pieces sees one consistent snapshot. A later write does not
               refresh it. If generation fails, the next read tries again. */
            if (!text) {
                text = kapi_proc_read(c->s->target);
                off = 0;
            }
            size_t len = text ? strlen(text) : 0;
            /* With 10 bytes of text and reads of 4, n is 4, 4, 2 and then 0, which tells the
               client it has reached the end. */
            size_t n = off < len ? len - off : 0;
            if (n > req.arg)
                n = req.arg;
            sent = text ? reply(c->fd, (int32_t)n, text + off, (uint32_t)n) : reply(c->fd, -ENOENT, NULL, 0);
            off += n;
        } else if (req.op == KDEV_OP_WRITE) {
            sent = reply(c->fd, (int32_t)kapi_proc_write(c->s->target, buf, req.len), NULL, 0);
        } else if (req.op == KDEV_OP_POLL) {
            sent = reply(c->fd, EPOLLIN, NULL, 0);
        } else {
            sent = reply(c->fd, -ENOTTY, NULL, 0);
        }
        free(buf);
        if (sent)
            break;
    }
    free(text);
}

static void *conn_main(void *arg)
{
    struct conn *c = arg;
    if (c->s->is_proc)
        serve_proc(c);
    else
        serve_chrdev(c);
    close(c->fd);
    free(c);
    /* From the decrement on, the served record may be freed by kapi_serve_stop_all(), so nothing
       after this point may use it. */
    pthread_mutex_lock(&served_lock);
    open_conns--;
    pthread_cond_broadcast(&conns_cond);
    pthread_mutex_unlock(&served_lock);
    return NULL;
}

static void *accept_main(void *arg)
{
    struct served *s = arg;
    for (;;) {
        int fd = accept4(s->fd, NULL, NULL, SOCK_CLOEXEC);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            break; /* the listening socket was shut down */
        }
        struct conn *c = malloc(sizeof *c);
        pthread_t t;
        c->s = s;
        c->fd = fd;
        pthread_mutex_lock(&served_lock);
        /* Counted before the thread exists, so that a quick connection cannot decrement first, and
           so that joining the accept thread guarantees every accepted connection is in the count. */
        open_conns++;
        pthread_mutex_unlock(&served_lock);
        if (pthread_create(&t, NULL, conn_main, c) != 0) {
            close(fd);
            free(c);
            pthread_mutex_lock(&served_lock);
            open_conns--;
            pthread_mutex_unlock(&served_lock);
            continue;
        }
        /* Nobody joins connection threads; open_conns is the only way to learn that they have
           ended. */
        pthread_detach(t);
    }
    return NULL;
}

/* Creates the parent directories only: the last component has no slash after it and is left alone.
   For /a/b/c it makes /a and /a/b. Results are ignored because a directory may already exist, and
   a real failure shows up in bind(). */
static void mkdirs(const char *path)
{
    char tmp[108];
    snprintf(tmp, sizeof tmp, "%s", path);
    for (char *p = tmp + 1; *p; p++)
        if (*p == '/') {
            *p = 0;
            mkdir(tmp, 0755);
            *p = '/';
        }
}

static int serve(const char *sock_path, const char *target, unsigned int minor, int is_proc, int mode)
{
    struct served *s = calloc(1, sizeof *s);
    struct sockaddr_un sa;
    if (!s)
        return -ENOMEM;
    if (strlen(sock_path) >= sizeof sa.sun_path) {
        free(s);
        return -ENAMETOOLONG;
    }
    snprintf(s->path, sizeof s->path, "%s", sock_path);
    snprintf(s->target, sizeof s->target, "%s", target);
    s->minor = minor;
    s->is_proc = is_proc;
    mkdirs(sock_path);
    /* bind() fails if the name already exists, for example as a socket left by an earlier run. */
    unlink(sock_path);
    s->fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    /* The length was checked to be below the array size and the structure is zeroed, so the name
       stays terminated. */
    memcpy(sa.sun_path, sock_path, strlen(sock_path));
    if (s->fd < 0 || bind(s->fd, (struct sockaddr *)&sa, sizeof sa) != 0 || listen(s->fd, 16) != 0) {
        /* Saved first because close() may overwrite errno. */
        int e = errno;
        if (s->fd >= 0)
            close(s->fd);
        free(s);
        return -e;
    }
    /* The mode given by bind() depends on the umask, so the wanted one is set explicitly. */
    chmod(sock_path, (mode_t)mode);
    if (pthread_create(&s->thread, NULL, accept_main, s) != 0) {
        close(s->fd);
        unlink(sock_path);
        free(s);
        return -EAGAIN;
    }
    /* Linked only after the thread has started, so every record on the list has a thread that can
       be joined. */
    pthread_mutex_lock(&served_lock);
    s->next = served_list;
    served_list = s;
    pthread_mutex_unlock(&served_lock);
    return 0;
}

int kapi_serve_chrdev(const char *sock_path, const char *chrdev_name, unsigned int minor)
{
    return serve(sock_path, chrdev_name, minor, 0, 0660);
}

int kapi_serve_proc(const char *sock_path, const char *proc_path)
{
    int mode = kapi_proc_mode(proc_path);
    return serve(sock_path, proc_path, 0, 1, mode < 0 ? 0444 : mode);
}

void kapi_serve_stop_all(void)
{
    pthread_mutex_lock(&served_lock);
    /* Detaching the whole list under the lock lets the joins below run without holding it. The
       accept threads take the same lock and could otherwise never finish. */
    struct served *list = served_list;
    served_list = NULL;
    pthread_mutex_unlock(&served_lock);
    for (struct served *s = list; s; s = s->next) {
        /* Shutting down makes the blocked accept fail and ends the thread. The descriptor is
           closed only after the join, so its number cannot be reused while the thread might still
           accept on it. */
        shutdown(s->fd, SHUT_RDWR);
        pthread_join(s->thread, NULL);
        close(s->fd);
        unlink(s->path);
    }
    /* No new connection can start now. The open ones read their record:
     * it is freed once they have ended, or left allocated when one is
     * still open after two seconds (its client never hung up). */
    struct timespec until;
    /* The condition variable has default attributes, so its deadline is an absolute time on the
       realtime clock. */
    clock_gettime(CLOCK_REALTIME, &until);
    until.tv_sec += 2;
    pthread_mutex_lock(&served_lock);
    while (open_conns > 0 && pthread_cond_timedwait(&conns_cond, &served_lock, &until) == 0)
        ;
    int idle = open_conns == 0;
    pthread_mutex_unlock(&served_lock);
    while (list && idle) {
        struct served *s = list;
        list = s->next;
        free(s);
    }
}

/* Waits without a time limit and leaves the listening sockets alone, so a new connection may open
   as soon as it returns. */
void kapi_serve_wait_idle(void)
{
    pthread_mutex_lock(&served_lock);
    while (open_conns > 0)
        pthread_cond_wait(&conns_cond, &served_lock);
    pthread_mutex_unlock(&served_lock);
}
