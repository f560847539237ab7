/*
 * Reports a fatal event on standard error and then hands the process over to the watchdog. A
 * signal handler or faultlog_abort2 prints what it knows first and calls faultlog_notify_watchdog
 * last, because that call comes back only for FAULTLOG_ACTION_CUSTOM. When the watchdog cannot be
 * told, ActAlone ends the process itself. A separate path copies log directories and prints files
 * through Report, whose destination depends on is_ovvm_port. Absolute paths go through
 * ov_port_path before they are opened, and the globals must be set before the event they are to
 * affect.
 */
#define _GNU_SOURCE
#include "faultlog.h"

#include "faultlog_internal.h"
#include "ov_port_path.h"

#include <arpa/inet.h>
#include <dirent.h>
#include <errno.h>
#include <execinfo.h>
#include <fcntl.h>
#include <libgen.h>
#include <limits.h>
#include <netinet/in.h>
#include <sched.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/reboot.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <syslog.h>
#include <time.h>
#include <unistd.h>

int pwatchdog_port = 666;
int is_info_printing_enabled = 1;
int is_ovvm_port = 0;

static const char kPidFile[] = "/var/run/pwatchdogd.pid";
static const char kActionFile[] = "/var/tmp/pwatchdogd.action";
static const char kCardTypeFile[] = "/proc/sys/net/cardtype";
static const char kNoCopyVariable[] = "BACKTRACER_NO_COPY_LOGS";

enum { kMaxFrames = 512, kActionBytes = 64, kCopyChunk = 1024, kPrintPiece = 256 };

/* Formats one line into the message area, appends the newline it lacks and
 * writes it to standard error in one write (or to the system log). */
static void WriteLine(int toSyslog, const char* format, va_list args)
{
    /* One byte more than the area, so that a message cut to 254 characters still has room for the
       newline at index 254 and the NUL at index 255. */
    char line[FAULTLOG_LINE_AREA + 1];
    int length = vsnprintf(line, FAULTLOG_LINE_AREA, format, args);

    if (length < 0) {
        return;
    }
    /* vsnprintf returns the length the full text would have had, not what it stored. A message of
       300 characters returns 300 but leaves 254 in the buffer, so the length is brought back to
       that before it is used as an index. */
    if (length > FAULTLOG_LINE_AREA - 1) {
        length = FAULTLOG_LINE_AREA - 1;
    }
    /* The test for zero comes first so that an empty message does not read the byte before the
       buffer; it is written as a bare newline. */
    if (length == 0 || line[length - 1] != '\n') {
        line[length++] = '\n';
        line[length] = '\0';
    }
    if (toSyslog) {
        /* The text is already formatted, so it goes in as an argument; a percent sign in it must
           not be read as a conversion again. */
        syslog(LOG_EMERG, "%s", line);
    } else {
        ssize_t ignored = write(STDERR_FILENO, line, (size_t)length);
        (void)ignored;
    }
}

void faultlog_write(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(0, format, args);
    va_end(args);
}

/* Log-copy and file-printer lines: to the system log on a virtual port. */
static void Report(const char* format, ...) __attribute__((format(printf, 1, 2)));
static void Report(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(is_ovvm_port, format, args);
    va_end(args);
}

int faultlog_set_watchdog_port(int port)
{
    pwatchdog_port = port;
    return port;
}

/* Silences only the signal information and the back trace. Messages sent through faultlog_write
   directly, such as those about the watchdog, still appear. */
void faultlog_disable_info_printing(void) { is_info_printing_enabled = 0; }

/* Prints the stack of the calling thread as it is at this point, so the frames of the handler and
   of this function are part of the output. The context argument has no influence on the result. */
void faultlog_printStack(void* context)
{
    void* frames[kMaxFrames];
    char** symbols;
    int n;
    int i;

    (void)context;
    if (!is_info_printing_enabled) {
        return;
    }
    faultlog_write("Stack backtrace:");
    n = backtrace(frames, kMaxFrames);
    /* One allocated block holds the whole array with its strings, so the single free below
       releases it. If the allocation fails the raw addresses are printed instead, and free accepts
       the null pointer. */
    symbols = backtrace_symbols(frames, n);
    for (i = 0; i < n; ++i) {
        if (symbols != NULL) {
            faultlog_write("stack: %s", symbols[i]);
        } else {
            faultlog_write("stack: [%p]", frames[i]);
        }
    }
    free(symbols);
}

/* Prints the same fields for every signal. Several of them share storage in siginfo_t, so which
   values mean something depends on si_signo and si_code. */
void faultlog_print_siginfo(const siginfo_t* info)
{
    if (!is_info_printing_enabled || info == NULL) {
        return;
    }
    faultlog_write("si_signo:  %d", info->si_signo);
    faultlog_write("si_errno:  %d", info->si_errno);
    faultlog_write("si_code:   %d", info->si_code);
    faultlog_write("si_pid:    %d", (int)info->si_pid);
    faultlog_write("si_uid:    %d", (int)info->si_uid);
    faultlog_write("si_status: %d", info->si_status);
    faultlog_write("si_ptr:    %p", info->si_ptr);
    faultlog_write("si_addr:   %p", info->si_addr);
    faultlog_write("si_band:   %ld", (long)info->si_band);
    faultlog_write("si_fd:     %d", info->si_fd);
}

/* The action file changes what the watchdog is asked to do, so it is only
 * taken from a directory that no one but root can write, and only when it
 * is a regular file that no one but root can write. */
static int OpenTrustedActionFile(const char* path)
{
    char directory[PATH_MAX];
    struct stat s;
    int fd;

    /* dirname may change the string it is given, so it works on a copy and path stays whole for
       the messages and the open. */
    snprintf(directory, sizeof directory, "%s", path);
    if (stat(dirname(directory), &s) != 0) {
        return -1;
    }
    /* Whoever can write the directory could replace the file in it, whatever the mode of the file
       itself. Mode 0755 owned by root passes, while 01777 is refused in spite of its sticky bit. */
    if (s.st_uid != 0 || (s.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        faultlog_write("Ignoring %s: its directory may be written by others than root.", path);
        return -1;
    }
    /* With O_NOFOLLOW the open fails when the last component is a symbolic link. */
    fd = open(path, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        return -1;
    }
    /* Checks the open descriptor rather than the path, so the file that was examined is the very
       one the caller reads, even if the name is changed in between. On success the caller owns the
       descriptor and must close it. */
    if (fstat(fd, &s) != 0 || !S_ISREG(s.st_mode) || s.st_uid != 0 ||
        (s.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        faultlog_write("Ignoring %s: it may be written by others than root.", path);
        close(fd);
        return -1;
    }
    return fd;
}

/* A leading decimal number of at most the bytes read; -1 when there is none. */
static int ParseAction(const char* bytes, ssize_t length, int* action)
{
    ssize_t i = 0;
    long value = 0;
    int digits = 0;

    while (i < length && (bytes[i] == ' ' || bytes[i] == '\t' || bytes[i] == '\n')) {
        ++i;
    }
    /* Nine digits give at most 999999999, which fits a 32-bit int, so the conversion after the
       loop cannot overflow. A tenth digit is simply not read. */
    for (; i < length && bytes[i] >= '0' && bytes[i] <= '9' && digits < 9; ++i, ++digits) {
        value = value * 10 + (bytes[i] - '0');
    }
    if (digits == 0) {
        return -1;
    }
    *action = (int)value;
    return 0;
}

/* Does not return: both branches end in _exit, which runs no exit handlers and flushes no stdio
   buffers. Only FAULTLOG_ACTION_HALT takes the first branch; the other actions, the dump ones
   included, go to the plain exit. */
static void ActAlone(int action)
{
    faultlog_write("gdb cannot be invoked for a detailed stack trace.");
    if (action == FAULTLOG_ACTION_HALT) {
        faultlog_write("Halting system.");
        /* Halting the machine is a host-wide effect: only on a port card.
         * Elsewhere, and when the halt is refused, the process ends. */
        if (ov_port_host_side_effects()) {
            /* The reboot call does not flush file systems by itself, so data not yet on disk would
               be lost without this. */
            sync();
            reboot(RB_HALT_SYSTEM);
        }
        _exit(1);
    }
    faultlog_write("Exiting.");
    _exit(1);
}

/* Sends the process id and the action to the watchdog by UDP on loopback. The order matters: the
   pid file decides whether there is a watchdog, then the action file may replace the action, then
   the datagram goes out. It returns only after FAULTLOG_ACTION_CUSTOM has been answered; otherwise
   the process waits to be ended or ends in ActAlone. */
void faultlog_notify_watchdog(int action)
{
    char path[PATH_MAX];
    char text[32];
    struct sockaddr_in watchdog;
    int fd;
    int length;

    /* Only whether the pid file can be opened counts; its content is not read. The path is built
       by the left operand, so the open must stay on the right. */
    if (ov_port_path(path, sizeof path, kPidFile) != 0 || (fd = open(path, O_RDONLY | O_CLOEXEC)) < 0) {
        faultlog_write("pwatchdogd is not running (/var/run/pwatchdogd.pid does not exist).");
        ActAlone(action);
        return;
    }
    close(fd);
    if (ov_port_path(path, sizeof path, kActionFile) == 0 &&
        (fd = OpenTrustedActionFile(path)) >= 0) {
        char bytes[kActionBytes];
        int replaced;
        const ssize_t got = read(fd, bytes, sizeof bytes);
        if (got > 0 && ParseAction(bytes, got, &replaced) == 0) {
            faultlog_write("Overwriting pwatchdogd action %d with %d.", action, replaced);
            /* The new value governs everything that follows, not just the datagram. With 6 in
               place of 1, a failed send ends in the plain exit instead of the halt, and 16 would
               make the call wait for an answer. */
            action = replaced;
        }
        close(fd);
    }
    fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        faultlog_write("Cannot open socket to pwatchdogd: %s.", strerror(errno));
        ActAlone(action);
        return;
    }
    memset(&watchdog, 0, sizeof watchdog);
    watchdog.sin_family = AF_INET;
    watchdog.sin_port = htons((uint16_t)pwatchdog_port);
    watchdog.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    /* The datagram is the text alone, without a NUL or newline. */
    length = snprintf(text, sizeof text, "%i %i", (int)getpid(), action);
    if (sendto(fd, text, (size_t)length, 0, (struct sockaddr*)&watchdog, sizeof watchdog) < 0) {
        faultlog_write("Cannot notify pwatchdogd: %s.", strerror(errno));
        close(fd);
        ActAlone(action);
        return;
    }
    /* For the other actions there is nothing to go back to: the interrupted code must not resume
       after a fatal signal, so the process stays here until it is ended from outside. */
    if (action != FAULTLOG_ACTION_CUSTOM) {
        close(fd);
        /* The watchdog does the rest with this process. */
        for (;;) {
            sched_yield();
        }
    }
    /* The arrival of an answer is the signal to go on; its bytes are not looked at and may
       overwrite text. The wait has no time limit. */
    if (recv(fd, text, (size_t)length, 0) < 0) {
        faultlog_write("Didn't get an answer from the watchdog: %s.", strerror(errno));
        close(fd);
        ActAlone(action);
        return;
    }
    close(fd);
}

/* Returns only if the action file turned the halt into FAULTLOG_ACTION_CUSTOM and the watchdog
   answered. A null message is printed as an empty line. */
void faultlog_abort2(const char* message, void* context)
{
    faultlog_write("%s", message != NULL ? message : "");
    faultlog_printStack(context);
    faultlog_notify_watchdog(FAULTLOG_ACTION_HALT);
}

void faultlog_abort(const char* message)
{
    faultlog_write("Use faultlog_abort2 to get better output.");
    faultlog_abort2(message, 0);
}

void faultlog_print_file(const char* path)
{
    char piece[kPrintPiece + 1];
    FILE* file = fopen(path, "r");

    if (file == NULL) {
        Report("Cannot open %s: %s\n", path, strerror(errno));
        return;
    }
    Report("%s:", path);
    while (fgets(piece, sizeof piece, file) != NULL) {
        /* A piece that ends with the newline of the file gets no second one, since the writer adds
           it only where it is missing. */
        Report("%s", piece);
    }
    fclose(file);
}

/* The two files are independent: a path that cannot be built is passed over, and one that cannot
   be opened is reported, without stopping the other. */
void faultlog_print_files(int pid)
{
    char absolute[64];
    char path[PATH_MAX];

    snprintf(absolute, sizeof absolute, "/proc/%d/cmdline", pid);
    if (ov_port_path(path, sizeof path, absolute) == 0) {
        faultlog_print_file(path);
    }
    snprintf(absolute, sizeof absolute, "/proc/%d/maps", pid);
    if (ov_port_path(path, sizeof path, absolute) == 0) {
        faultlog_print_file(path);
    }
}

int faultlog_gen_dest_dir_name(char* buffer, size_t size)
{
    char absolute[64];
    struct tm now;
    const time_t t = time(NULL);

    localtime_r(&t, &now);
    /* tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as 2000 and 01. The closing
       slash is needed because faultlog_copy_dirs appends entry names directly. Two calls within
       the same second give the same name. */
    snprintf(absolute, sizeof absolute, "/shared/port/%02d.%02d.%02d - %02d%02d%02d/",
             now.tm_year + 1900, now.tm_mon + 1, now.tm_mday, now.tm_hour, now.tm_min, now.tm_sec);
    return ov_port_path(buffer, size, absolute);
}

/* Copies in chunks of 1024 bytes: a file of 3000 takes reads of 1024, 1024 and 952, then a read of
   0 ends the loop. After a failure the part already written stays in the destination. */
int faultlog_copy_file(const char* source, const char* destination)
{
    char chunk[kCopyChunk];
    int in;
    int out;
    int result = 0;

    in = open(source, O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        Report("read error.");
        return -1;
    }
    /* An existing destination is emptied first, so a file of the same name from a later source
       replaces the earlier one. A symbolic link at the destination makes the open fail. */
    out = open(destination, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (out < 0) {
        Report("write error.");
        close(in);
        return -1;
    }
    for (;;) {
        const ssize_t got = read(in, chunk, sizeof chunk);
        if (got == 0) {
            break;
        }
        if (got < 0) {
            Report("read error.");
            result = -1;
            break;
        }
        /* A short write counts as a failure and is not continued. */
        if (write(out, chunk, (size_t)got) != got) {
            Report("write error.");
            result = -1;
            break;
        }
    }
    close(in);
    close(out);
    return result;
}

/* Copies a tree depth first and stops at the first failure, which passes up through the recursion.
   Both arguments must end in a slash, because names are joined to them without one. */
int faultlog_copy_dirs(const char* source, const char* destination)
{
    DIR* dir = opendir(source);
    struct dirent* entry;
    int result = 0;

    if (dir == NULL) {
        return -1;
    }
    while (result == 0 && (entry = readdir(dir)) != NULL) {
        char from[FAULTLOG_PATH_AREA + 1];
        char to[FAULTLOG_PATH_AREA + 1];
        struct stat s;
        int n;
        int m;

        if (strcmp(entry->d_name, ".") == 0 || strcmp(entry->d_name, "..") == 0) {
            continue;
        }
        n = snprintf(from, sizeof from, "%s%s", source, entry->d_name);
        m = snprintf(to, sizeof to, "%s%s", destination, entry->d_name);
        /* Paths that do not fit their areas are refused, not cut. */
        if (n < 0 || m < 0 || n >= FAULTLOG_PATH_AREA || m >= FAULTLOG_PATH_AREA) {
            result = -1;
            break;
        }
        /* Links are not followed: only what is really in the directory. */
        if (lstat(from, &s) != 0) {
            result = -1;
        } else if (S_ISDIR(s.st_mode)) {
            /* The check above leaves n and m at 254 at most, so the slash lands at index 254 and
               the NUL at 255, the last byte of each area. The recursive call relies on this slash. */
            from[n] = '/';
            from[n + 1] = '\0';
            to[m] = '/';
            to[m + 1] = '\0';
            /* An existing directory is accepted because several sources may be merged into one
               destination. */
            if (mkdir(to, 0755) != 0 && errno != EEXIST) {
                result = -1;
            } else {
                result = faultlog_copy_dirs(from, to);
            }
        } else if (S_ISREG(s.st_mode)) {
            result = faultlog_copy_file(from, to);
        }
    }
    closedir(dir);
    return result;
}

void faultlog_copy_logs(void)
{
    static const char* const kSources[] = {"/var/log/", "/tmp/"};
    static const char* const kNames[] = {"/var/log", "/tmp"};
    char destination[PATH_MAX];
    size_t i;

    /* The presence of the variable is what counts; an empty value also turns copying off. */
    if (getenv(kNoCopyVariable) != NULL) {
        return;
    }
    if (faultlog_gen_dest_dir_name(destination, sizeof destination) != 0) {
        return;
    }
    /* Makes only the last level, so the parent directory has to exist already. */
    mkdir(destination, 0755);
    for (i = 0; i < 2; ++i) {
        char source[PATH_MAX];
        /* A source that fails is reported and the loop goes on, so the second is tried whatever
           happened to the first. */
        if (ov_port_path(source, sizeof source, kSources[i]) != 0 ||
            faultlog_copy_dirs(source, destination) != 0) {
            Report("Copying temporary logs from %s has failed.", kNames[i]);
        } else {
            Report("Logs copied from %s into %s\n", kNames[i], destination);
        }
    }
}

/* Only ever sets the flag. A file that is absent, unreadable or holds another number leaves
   is_ovvm_port as it was, so a caller that wants a fresh answer must clear it first. */
void faultlog_is_ovvm_port(void)
{
    char path[PATH_MAX];
    FILE* file;
    int type;

    if (ov_port_path(path, sizeof path, kCardTypeFile) != 0 || (file = fopen(path, "r")) == NULL) {
        return;
    }
    if (fscanf(file, "%d", &type) == 1 && type == FAULTLOG_CARD_TYPE_OVVM) {
        is_ovvm_port = 1;
    }
    fclose(file);
}

static void faultlog_halt_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
    faultlog_notify_watchdog(FAULTLOG_ACTION_HALT);
}

static void faultlog_kill_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
    faultlog_notify_watchdog(FAULTLOG_ACTION_KILL);
}

/* Gives SIGABRT back its default action, so that an abort arriving later ends the process instead
   of entering this library again. It has to run before faultlog_notify_watchdog, which normally
   does not return. */
static void ResetAbort(void)
{
    struct sigaction fallback;
    memset(&fallback, 0, sizeof fallback);
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGABRT, &fallback, NULL);
}

static void faultlog_dump_halt_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
    ResetAbort();
    faultlog_notify_watchdog(FAULTLOG_ACTION_DUMP_HALT);
}

static void faultlog_dump_kill_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
    ResetAbort();
    faultlog_notify_watchdog(FAULTLOG_ACTION_DUMP_KILL);
}

/* Returns without telling the watchdog, so the process carries on after printing its state. */
static void faultlog_debug_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
}

static void faultlog_custom_handler(int signal, siginfo_t* info, void* context)
{
    (void)signal;
    faultlog_print_siginfo(info);
    faultlog_printStack(context);
    faultlog_notify_watchdog(FAULTLOG_ACTION_CUSTOM);
}

typedef void (*InfoHandler)(int, siginfo_t*, void*);

static void Install(int signal, InfoHandler handler)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = handler;
    /* SA_SIGINFO selects the three-argument handler; without it info and context would not be
       passed. SA_NODEFER is not set, so the same signal stays blocked while its handler runs,
       whereas others may interrupt it. */
    action.sa_flags = SA_SIGINFO;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, NULL);
}

/* Both parameters together choose the handler: action 1 with dump set sends 5, and action 2 with
   dump set sends 6. An action other than FAULTLOG_ACTION_HALT is treated as a kill. SIGUSR1 gets
   the printing handler in each case. */
void faultlog_install_dump_handlers(int action, int dump)
{
    static const int kFatal[] = {SIGHUP, SIGILL, SIGABRT, SIGFPE, SIGSEGV,
                                 SIGPIPE, SIGALRM, SIGBUS, 30};
    InfoHandler handler;
    size_t i;

    if (dump) {
        handler = action == FAULTLOG_ACTION_HALT ? faultlog_dump_halt_handler
                                                 : faultlog_dump_kill_handler;
    } else {
        handler = action == FAULTLOG_ACTION_HALT ? faultlog_halt_handler : faultlog_kill_handler;
    }
    for (i = 0; i < sizeof kFatal / sizeof kFatal[0]; ++i) {
        Install(kFatal[i], handler);
    }
    Install(SIGUSR1, faultlog_debug_handler);
}

void faultlog_install_handlers(int action) { faultlog_install_dump_handlers(action, 0); }

void faultlog_install_custom_handler(int signal) { Install(signal, faultlog_custom_handler); }

/* At load: the system log and the virtual-port test. The fatal-signal
 * handlers are not installed here: a library must not take over SIGPIPE and
 * the other signals of every process that links it; a process asks for them
 * with faultlog_install_handlers. */
__attribute__((constructor)) void faultlog_initialize(void)
{
    openlog(NULL, LOG_CONS, LOG_DAEMON);
    faultlog_is_ovvm_port();
}
