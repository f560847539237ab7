/* The descriptor limits raised when a creator runs out: the process's by
 * 500, the system's file table by 500 on the port card only. */
#include "pal_limits.h"

#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <sys/resource.h>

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
    int raised = -1;
    pthread_mutex_lock(&pal_limit_mutex);
    if (error == EMFILE)
        raised = pal_raise_nofile();
    else if (error == ENFILE)
        raised = pal_raise_file_max();
    pthread_mutex_unlock(&pal_limit_mutex);
    return raised;
}

FILE *ov_fopen(const char *path, const char *mode)
{
    FILE *f;
    for (;;) {
        f = fopen(path, mode);
        if (f || (errno != EMFILE && errno != ENFILE))
            break;
        int saved = errno;
        if (pal_raise_fd_limit(saved) != 0) {
            errno = saved;
            break;
        }
    }
    return f;
}
