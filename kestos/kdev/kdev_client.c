/* User side of the device framing (see kdev_client.h). */
#define _GNU_SOURCE
#include "kdev_client.h"
#include "kapi_path.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

/* Asked anew on each call, since a descriptor carries no mark of how it was opened. If fstat fails
   the answer is no, and the plain system call then reports the bad descriptor. */
static int is_socket(int fd)
{
    struct stat st;

    return fstat(fd, &st) == 0 && S_ISSOCK(st.st_mode);
}

static int send_all(int fd, const void *p, size_t n)
{
    const char *c = p;

    while (n) {
        /* A stream socket may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
           closed peer into EPIPE instead of a SIGPIPE that would end the process. */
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
        if (r <= 0) {
            /* An orderly close returns 0 and sets no errno, so one is supplied here. */
            errno = r == 0 ? EPIPE : errno;
            return -1;
        }
        c += r;
        n -= (size_t)r;
    }
    return 0;
}

/* Reads a reply; its payload goes to out (at most out_len bytes, the rest
 * is skipped). Returns the result, or -1 with errno on a broken link. */
static int read_reply(int fd, void *out, size_t out_len, uint32_t *got)
{
    struct kdev_reply rep;
    char sink[256];

    /* A broken link is reported as INT32_MIN with errno set, which keeps it apart from a device's
       own -errno: -1 would be -EPERM. */
    if (recv_all(fd, &rep, sizeof rep))
        return INT32_MIN;
    if (rep.len > KDEV_MAX_PAYLOAD) {
        errno = EPROTO;
        return INT32_MIN;
    }
    size_t keep = rep.len < out_len ? rep.len : out_len;
    if (keep && recv_all(fd, out, keep))
        return INT32_MIN;
    /* The rest must be drained or the next reply would be read from the middle of this one. With
       1000 bytes sent and room for 300, the remaining 700 go in steps of 256, 256 and 188. */
    for (size_t left = rep.len - keep; left;) {
        size_t n = left < sizeof sink ? left : sizeof sink;
        if (recv_all(fd, sink, n))
            return INT32_MIN;
        left -= n;
    }
    if (got)
        *got = (uint32_t)keep;
    return rep.result;
}

/* One request, then its one reply. Nothing in the framing ties a reply to its request, so
   exchanges on a descriptor must not overlap. */
static int transact(int fd, uint32_t op, uint32_t arg, uint32_t flags, const void *payload, size_t len, void *out,
                    size_t out_len, uint32_t *got)
{
    struct kdev_request req = {op, arg, flags, (uint32_t)len};

    /* Checked before a byte is sent, so a refused request leaves the stream in step. */
    if (len > KDEV_MAX_PAYLOAD) {
        errno = EINVAL;
        return INT32_MIN;
    }
    if (send_all(fd, &req, sizeof req) || (len && send_all(fd, payload, len)))
        return INT32_MIN;
    return read_reply(fd, out, out_len, got);
}

/* Gives the system call convention: a broken link already has errno set, while a device result of
   -19 becomes -1 with errno 19. */
static int result_to_errno(int r)
{
    if (r == INT32_MIN)
        return -1;
    if (r < 0) {
        errno = -r;
        return -1;
    }
    return r;
}

int kdev_open(const char *abs_path, int flags)
{
    /* Sized for a socket address, so this limit holds for real device nodes too. It also ensures
       that the copy into sun_path fits with its terminating zero. */
    char path[sizeof(((struct sockaddr_un *)0)->sun_path)];
    struct stat st;

    if (!kapi_path(abs_path, path, sizeof path)) {
        errno = ENAMETOOLONG;
        return -1;
    }
    if (stat(path, &st) != 0)
        return -1;
    if (!S_ISSOCK(st.st_mode))
        return open(path, flags);

    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    struct sockaddr_un sa;
    memset(&sa, 0, sizeof sa);
    sa.sun_family = AF_UNIX;
    memcpy(sa.sun_path, path, strlen(path));
    if (connect(fd, (struct sockaddr *)&sa, sizeof sa) != 0) {
        /* Saved because close may overwrite errno. */
        int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    /* The server speaks first. This reply must be consumed here, or the first request would take
       the open result for its own. */
    int r = read_reply(fd, NULL, 0, NULL);
    if (r != 0) {
        int e = r == INT32_MIN ? errno : -r;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

int kdev_ioctl(int fd, unsigned int cmd, void *arg, size_t arg_len)
{
    if (!is_socket(fd))
        return ioctl(fd, cmd, arg);
    /* The block is both sent and overwritten by the reply. A null argument sends no payload, only
       the flag. */
    return result_to_errno(transact(fd, KDEV_OP_IOCTL, cmd, arg ? 0 : KDEV_FLAG_NULL_ARG, arg, arg ? arg_len : 0,
                                    arg, arg ? arg_len : 0, NULL));
}

ssize_t kdev_read(int fd, void *buf, size_t len)
{
    uint32_t got = 0;

    if (!is_socket(fd))
        return read(fd, buf, len);
    /* Asking for more than one frame can carry gives a short read, as read itself may. */
    if (len > KDEV_MAX_PAYLOAD)
        len = KDEV_MAX_PAYLOAD;
    int r = transact(fd, KDEV_OP_READ, (uint32_t)len, 0, NULL, 0, buf, len, &got);
    if (r == INT32_MIN)
        return -1;
    if (r < 0) {
        errno = -r;
        return -1;
    }
    return (ssize_t)got;
}

ssize_t kdev_write(int fd, const void *buf, size_t len)
{
    if (!is_socket(fd))
        return write(fd, buf, len);
    return result_to_errno(transact(fd, KDEV_OP_WRITE, 0, 0, buf, len, NULL, 0, NULL));
}

int kdev_poll(int fd, short events, int timeout_ms)
{
    if (!is_socket(fd)) {
        struct pollfd p = {fd, events, 0};
        int r = poll(&p, 1, timeout_ms);
        return r <= 0 ? r : p.revents;
    }
    /* A timeout of -1 travels as 0xFFFFFFFF in the unsigned field. */
    return result_to_errno(transact(fd, KDEV_OP_POLL, (uint32_t)timeout_ms, (uint32_t)events, NULL, 0, NULL, 0, NULL));
}

int kdev_close(int fd)
{
    return close(fd);
}
