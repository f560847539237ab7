#include "pal_sock.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include "pal_port.h"

#define PAL_FD_LIMIT_STEP 500

/* Serialises the read-modify-write of the limits between threads. */
static pthread_mutex_t pal_limit_mutex = PTHREAD_MUTEX_INITIALIZER;

static int pal_raise_file_max(void)
{
    /* The system-wide file table is a host setting: only the port card's
     * own kernel gets it raised, never the machine we are tested on. */
    if (!pal_port_kernel_detected())
        return -1;
    char path[256];
    if (!pal_path(path, sizeof path, "/proc/sys/fs/file-max"))
        return -1;
    FILE *f = fopen(path, "r+");
    if (!f)
        return -1;
    unsigned long max = 0;
    int ok = fscanf(f, "%lu", &max) == 1;
    if (ok) {
        rewind(f);
        ok = fprintf(f, "%lu\n", max + PAL_FD_LIMIT_STEP) > 0;
    }
    if (fclose(f) != 0)
        ok = 0;
    return ok ? 0 : -1;
}

static int pal_raise_nofile(void)
{
    struct rlimit rl;
    if (getrlimit(RLIMIT_NOFILE, &rl) != 0)
        return -1;
    struct rlimit want = rl;
    if (want.rlim_max != RLIM_INFINITY)
        want.rlim_max += PAL_FD_LIMIT_STEP;
    if (want.rlim_cur != RLIM_INFINITY)
        want.rlim_cur += PAL_FD_LIMIT_STEP;
    if (setrlimit(RLIMIT_NOFILE, &want) == 0)
        return 0;
    /* Without the right to raise the hard limit, the soft one may still
     * have room below it. */
    if (rl.rlim_cur < rl.rlim_max) {
        want = rl;
        want.rlim_cur = rl.rlim_cur + PAL_FD_LIMIT_STEP > rl.rlim_max ? rl.rlim_max
                                                                      : rl.rlim_cur + PAL_FD_LIMIT_STEP;
        return setrlimit(RLIMIT_NOFILE, &want);
    }
    return -1;
}

int pal_raise_fd_limit(int error)
{
    if (error == EMFILE)
        return pal_raise_nofile();
    if (error == ENFILE)
        return pal_raise_file_max();
    return -1;
}

/* Retries while the limits can be raised; a limit that cannot be raised
 * ends the retries with the call's own failure instead of stopping the
 * daemon. */
#define PAL_RETRY_ON_LIMITS(call, result)                                   \
    do {                                                                     \
        for (;;) {                                                           \
            (result) = (call);                                               \
            if ((result) >= 0 || (errno != EMFILE && errno != ENFILE))       \
                break;                                                       \
            int saved_ = errno;                                              \
            pthread_mutex_lock(&pal_limit_mutex);                            \
            int raised_ = pal_raise_fd_limit(saved_);                        \
            pthread_mutex_unlock(&pal_limit_mutex);                          \
            if (raised_ != 0) {                                              \
                errno = saved_;                                              \
                break;                                                       \
            }                                                                \
        }                                                                    \
    } while (0)

int pal_pipe(int fds[2])
{
    int rc;
    PAL_RETRY_ON_LIMITS(pipe(fds), rc);
    if (rc < 0 && errno != EMFILE && errno != ENFILE)
        rc = pipe(fds); /* one more try for a transient failure */
    return rc < 0 ? -1 : 0;
}

int ov_sock(int family, int type, int protocol)
{
    int fd;
    PAL_RETRY_ON_LIMITS(socket(family, type, protocol), fd);
    if (fd < 0 && errno != EMFILE && errno != ENFILE)
        fd = socket(family, type, protocol);
    return fd < 0 ? -1 : fd;
}
