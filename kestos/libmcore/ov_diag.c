#define _GNU_SOURCE
#include "ov_diag.h"

#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

#include "faultlog.h"
#include "pal_port.h"

#define OV_DIAG_PATH 512
#define OV_BACKTRACE_FRAMES 14

/* Set once by ov_diag_init before any other thread runs; read-only after. */
static char diag_dir[OV_DIAG_PATH];
static char diag_log[OV_DIAG_PATH + 192];
static char diag_start_stop[OV_DIAG_PATH + 192];
static char diag_program[128];
static ov_crash_cb diag_crash;

static const char build_date[] = __DATE__;
static const char build_time[] = __TIME__;

const char *ov_diag_dir(void) { return diag_dir; }
const char *ov_diag_log_name(void) { return diag_log; }
const char *ov_diag_start_stop_name(void) { return diag_start_stop; }

static void diag_timestamp(char *out, size_t size)
{
    time_t now = time(NULL);
    struct tm tm;
    if (!localtime_r(&now, &tm) || strftime(out, size, "%d_%b_%G_%I_%M_%S_%P", &tm) == 0)
        out[0] = '\0';
}

/* Appends one line "func: line : Time stamp :text" to a log. The file is
 * opened per line so that nothing stays open across a crash or a fork. */
static void diag_append(const char *file, const char *func, int line, const char *fmt, ...)
{
    if (!file[0])
        return;
    int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    char stamp[101];
    diag_timestamp(stamp, sizeof stamp);
    char buf[1024];
    int n = snprintf(buf, sizeof buf, "%s: %d : Time %s :", func, line, stamp);
    if (n < 0)
        n = 0;
    if ((size_t)n < sizeof buf) {
        va_list ap;
        va_start(ap, fmt);
        int m = vsnprintf(buf + n, sizeof buf - (size_t)n, fmt, ap);
        va_end(ap);
        if (m > 0)
            n += m;
    }
    if ((size_t)n > sizeof buf - 1)
        n = (int)sizeof buf - 1;
    ssize_t w = write(fd, buf, (size_t)n);
    (void)w;
    close(fd);
}

#define DIAG_LOG(fmt, ...) diag_append(diag_log, __func__, __LINE__, fmt, __VA_ARGS__)

void ov_diag_init(ov_crash_cb crash)
{
    char shared[OV_DIAG_PATH];
    struct stat st;
    if (pal_path(shared, sizeof shared, "/shared/port") && stat(shared, &st) == 0)
        pal_path(diag_dir, sizeof diag_dir, "/shared/port/coredumps/");
    else
        pal_path(diag_dir, sizeof diag_dir, "/var/log/");
    snprintf(diag_program, sizeof diag_program, "%s", program_invocation_short_name);
    snprintf(diag_log, sizeof diag_log, "%sem_diagnostic_%s.log", diag_dir, diag_program);
    snprintf(diag_start_stop, sizeof diag_start_stop, "%sem_last_start_stop_%s.log", diag_dir, diag_program);
    int fd = open(diag_start_stop, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd >= 0)
        close(fd);
    diag_crash = crash;
    /* Load what the fatal handler needs now: the first back trace loads the
     * unwinder, and the time zone is read once. */
    void *frames[1];
    backtrace(frames, 1);
    tzset();
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sa.sa_sigaction = ov_fatal_signal_handler;
    sa.sa_flags = SA_SIGINFO;
    sigemptyset(&sa.sa_mask);
    static const int fatal[] = {SIGHUP, SIGILL, SIGABRT, SIGFPE, SIGSEGV, SIGALRM, SIGBUS, SIGPIPE};
    for (size_t i = 0; i < sizeof fatal / sizeof fatal[0]; i++)
        sigaction(fatal[i], &sa, NULL);
}

void ov_dump_process_start_time(void)
{
    diag_append(diag_start_stop, __func__, __LINE__, "Start %s: pid %d compiled on %s at %s\n", diag_program,
                (int)getpid(), build_date, build_time);
}

void ov_dump_process_stop_time(void)
{
    diag_append(diag_start_stop, __func__, __LINE__, "Stop %s: pid %d compiled on %s at %s\n", diag_program,
                (int)getpid(), build_date, build_time);
}

/* The command file must be ours: created afresh (never following a link
 * somebody placed at the name), readable by us only. */
static int open_command_file(const char *path)
{
    unlink(path);
    return open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
}

int ov_generate_core(int signo)
{
    char cmd_file[OV_DIAG_PATH], absolute[64], stamp[101], core[OV_DIAG_PATH + 256], gdb[OV_DIAG_PATH];
    pid_t self = getpid();
    snprintf(absolute, sizeof absolute, "/shared/port/.gdb_cmd_%d", (int)self);
    if (!pal_path(cmd_file, sizeof cmd_file, absolute))
        return -1;
    diag_timestamp(stamp, sizeof stamp);
    if (signo)
        snprintf(core, sizeof core, "%s%s_core_pid_%d_time_%s.core.sig_%d", diag_dir, diag_program, (int)self,
                 stamp, signo);
    else
        snprintf(core, sizeof core, "%s%s_core_pid_%d_time_%s.core", diag_dir, diag_program, (int)self, stamp);

    int fd = open_command_file(cmd_file);
    if (fd < 0) {
        int e = errno;
        DIAG_LOG("Failed to open file %s to execute gdb command error %d[%s], core not generated\n", cmd_file, e,
                 strerror(e));
        fprintf(stderr, "Failed to open file %s to execute gdb command error %d[%s], core not generated\n",
                cmd_file, e, strerror(e));
        return -1;
    }
    char script[OV_DIAG_PATH + 300];
    int len = snprintf(script, sizeof script, "set interactive-mode off\ngcore %s\n", core);
    if (len < 0 || (size_t)len >= sizeof script || write(fd, script, (size_t)len) != len) {
        int e = errno;
        close(fd);
        DIAG_LOG("Failed to write in file %s to execute gdb command error %d[%s], core not generated\n", cmd_file,
                 e, strerror(e));
        fprintf(stderr, "Failed to write in file %s to execute gdb command error %d[%s], core not generated\n",
                cmd_file, e, strerror(e));
        unlink(cmd_file);
        return -1;
    }
    close(fd);
    DIAG_LOG("Going to Run gdb for pid %i.\n", (int)self);

    pal_path(gdb, sizeof gdb, "/shared/chassis/arch/usr/bin/gdb");
    pid_t child = fork();
    if (child < 0) {
        DIAG_LOG("Error forking for gdb: %s.\n", strerror(errno));
    } else if (child == 0) {
        DIAG_LOG("Core file %s generated for program compiled on Date %s\n", core, build_date);
        DIAG_LOG("%s", "going to start gdb\n");
        char pid_text[16];
        snprintf(pid_text, sizeof pid_text, "%d", (int)self);
        char *const argv[] = {gdb, "-q", "-n", "-nw", "-batch", "-x", cmd_file, "-p", pid_text, NULL};
        execv(gdb, argv);
        DIAG_LOG("Could not exec gdb: err %s.\n", strerror(errno));
        _exit(1);
    } else {
        int status = 0;
        pid_t r;
        while ((r = waitpid(child, &status, 0)) < 0 && errno == EINTR)
            ;
        if (r < 0)
            DIAG_LOG("Error waiting for gdb analysis: %s.\n", strerror(errno));
        else if (WIFSIGNALED(status))
            DIAG_LOG("%s", "gdb exited abnormally.\n");
        else if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            DIAG_LOG("gdb exited with exit code %i\n", WEXITSTATUS(status));
    }
    if (unlink(cmd_file) != 0 && errno != ENOENT)
        DIAG_LOG("unlink %s failed\n", cmd_file);
    sync();
    return 0;
}

/* What the fatal handler hands to the reporter thread. The back trace is
 * taken on the crashing thread (the unwinder was loaded at init, so no
 * allocation happens); everything else runs on the reporter. */
struct fatal_report {
    int signo;
    int has_info;
    siginfo_t info;
    void *context;
    int frames;
    void *frame[OV_BACKTRACE_FRAMES];
};

static int fatal_pipe[2] = {-1, -1};
static int fatal_done[2] = {-1, -1};
/* Read by the fatal handler on any thread: lock-free atomics, which a
 * signal handler may use. */
static pid_t reporter_tid;
/* A child forked without exec inherits the pipes but not the thread. */
static pid_t reporter_pid;
static int fatal_busy;

/* The diagnostics proper: system log, crash callback, core file, back
 * trace, then the fault library, which ends the process. */
static void fatal_report_write(const struct fatal_report *r)
{
    syslog(LOG_EMERG, "err: EM DUMP Program %s compiled on %s Time %s", diag_program, build_date, build_time);
    syslog(LOG_EMERG, "err: signo: %d", r->signo);
    if (r->has_info) {
        const siginfo_t *info = &r->info;
        syslog(LOG_EMERG, "err:  si_signo:  %d", info->si_signo);
        syslog(LOG_EMERG, "err:  si_errno:  %d", info->si_errno);
        syslog(LOG_EMERG, "err:  si_code:   %x", (unsigned)info->si_code);
        syslog(LOG_EMERG, "err:  si_pid:    %d", (int)info->si_pid);
        syslog(LOG_EMERG, "err:  si_uid:    %u", (unsigned)info->si_uid);
        syslog(LOG_EMERG, "err:  si_status: %x", (unsigned)info->si_status);
        syslog(LOG_EMERG, "err:  si_ptr:    %p", info->si_ptr);
        syslog(LOG_EMERG, "err:  si_addr:   %p", info->si_addr);
        syslog(LOG_EMERG, "err:  si_band:   %lx", (unsigned long)info->si_band);
        syslog(LOG_EMERG, "err:  si_fd:     %d", info->si_fd);
    }
    if (diag_crash)
        diag_crash(r->signo);
    ov_generate_core(r->signo);
    char **symbols = backtrace_symbols((void *const *)r->frame, r->frames);
    for (int i = 0; symbols && i < r->frames; i++)
        syslog(LOG_EMERG, "err: stack: %s\n", symbols[i]);
    const char *desc = strsignal(r->signo);
    faultlog_abort2(desc ? desc : "unknown signal", r->context);
}

static void *fatal_reporter(void *arg)
{
    (void)arg;
    __atomic_store_n(&reporter_tid, (pid_t)syscall(SYS_gettid), __ATOMIC_RELEASE);
    struct fatal_report r;
    for (;;) {
        size_t got = 0;
        while (got < sizeof r) {
            ssize_t n = read(fatal_pipe[0], (char *)&r + got, sizeof r - got);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                return NULL;
            got += (size_t)n;
        }
        fatal_report_write(&r);
        /* The fault library handed back (a watchdog took over): let the
         * crashing thread end the process. */
        char one = 1;
        ssize_t w = write(fatal_done[1], &one, 1);
        (void)w;
    }
    return NULL;
}

int ov_diag_start_reporter(void)
{
    if (fatal_pipe[0] >= 0)
        return 0;
    if (pipe2(fatal_pipe, O_CLOEXEC) < 0)
        return -1;
    if (pipe2(fatal_done, O_CLOEXEC) < 0) {
        close(fatal_pipe[0]);
        close(fatal_pipe[1]);
        fatal_pipe[0] = fatal_pipe[1] = -1;
        return -1;
    }
    /* The reporter takes no signals of its own: they belong to the daemon's
     * threads. */
    sigset_t all, old;
    sigfillset(&all);
    pthread_sigmask(SIG_SETMASK, &all, &old);
    pthread_t t;
    int r = pthread_create(&t, NULL, fatal_reporter, NULL);
    pthread_sigmask(SIG_SETMASK, &old, NULL);
    if (r != 0)
        return -1;
    pthread_detach(t);
    while (!__atomic_load_n(&reporter_tid, __ATOMIC_ACQUIRE))
        sched_yield();
    __atomic_store_n(&reporter_pid, getpid(), __ATOMIC_RELEASE);
    return 0;
}

static void fatal_end(int signo)
{
    signal(signo, SIG_DFL);
    raise(signo);
    _exit(128 + signo);
}

void ov_fatal_signal_handler(int signo, siginfo_t *info, void *context)
{
    pid_t self = (pid_t)syscall(SYS_gettid);
    if (fatal_pipe[1] >= 0 && self != __atomic_load_n(&reporter_tid, __ATOMIC_ACQUIRE) &&
        getpid() == __atomic_load_n(&reporter_pid, __ATOMIC_ACQUIRE)) {
        /* Two threads failing at once: one writes the report. */
        if (__atomic_exchange_n(&fatal_busy, 1, __ATOMIC_ACQ_REL)) {
            /* Another thread's report is being written; it ends the
             * process. */
            for (;;)
                pause();
        }
        struct fatal_report r;
        memset(&r, 0, sizeof r);
        r.signo = signo;
        if ((uintptr_t)info > 100) {
            r.has_info = 1;
            memcpy(&r.info, info, sizeof r.info);
        }
        r.context = context;
        r.frames = backtrace(r.frame, OV_BACKTRACE_FRAMES);
        /* One write below PIPE_BUF is atomic. */
        ssize_t w = write(fatal_pipe[1], &r, sizeof r);
        if (w == (ssize_t)sizeof r) {
            char done;
            while (read(fatal_done[0], &done, 1) < 0 && errno == EINTR)
                ;
        }
        fatal_end(signo);
    }
    /* No reporter (before start-up, or the reporter itself crashed): write
     * the report here. */
    struct fatal_report r;
    memset(&r, 0, sizeof r);
    r.signo = signo;
    if ((uintptr_t)info > 100) {
        r.has_info = 1;
        memcpy(&r.info, info, sizeof r.info);
    }
    r.context = context;
    r.frames = backtrace(r.frame, OV_BACKTRACE_FRAMES);
    fatal_report_write(&r);
    /* When a watchdog took over, the fault library hands back; returning
     * from a fatal signal would only repeat it, so end the process with the
     * signal's own default action. */
    fatal_end(signo);
}
