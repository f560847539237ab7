/* Daemon start-up: options, the process-wide state, the per-port and
 * per-thread records, worker threads and the signals. */
#define _GNU_SOURCE
#include "ov_lib.h"

#include <errno.h>
#include <fcntl.h>
#include <getopt.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "ov_diag.h"
#include "ov_lib_frame.h"
#include "ov_memory.h"
#include "ov_nsm_client.h"
#include "ov_port_info.h"
#include "pal_memory.h"
#include "pal_port.h"
#include "pal_sock.h"

#define OV_LIB_VERSION "5.6"
#define OV_LIB_BUILD_LABEL "build " __DATE__ " " __TIME__
#define OV_LIB_SUPPORT "the port's support contact"
#define OV_LOG_SIZE_DEFAULT 512
#define OV_VTY_TIMEOUT 600
#define OV_LIB_OOM_EXIT 254

struct ov_lib *ov_lib;

static struct ov_lib_cli_hooks cli_hooks;
static struct ov_lib_services services;
static struct ov_lib_es_hooks es_hooks;
static char program_name[128] = "daemon";
static vector module_init_results;

void ov_lib_set_cli_hooks(const struct ov_lib_cli_hooks *hooks)
{
    if (hooks)
        cli_hooks = *hooks;
    else
        memset(&cli_hooks, 0, sizeof cli_hooks);
}

void ov_lib_set_services(const struct ov_lib_services *s)
{
    if (s)
        services = *s;
    else
        memset(&services, 0, sizeof services);
}

const struct ov_lib_services *ov_lib_services_get(void) { return &services; }

void ov_lib_set_es_hooks(const struct ov_lib_es_hooks *hooks)
{
    if (hooks)
        es_hooks = *hooks;
    else
        memset(&es_hooks, 0, sizeof es_hooks);
}

const struct ov_lib_es_hooks *ov_lib_es_hooks_get(void) { return &es_hooks; }

/* Every allocation of start-up is required: running out ends the daemon
 * with the out-of-memory status. */
static void *lib_zalloc(int type, size_t size)
{
    void *p = pal_mem_zalloc(type, size ? size : 1);
    if (!p)
        exit(OV_LIB_OOM_EXIT);
    return p;
}

static int lib_oom_exit(int slot, int reason, void *user, int type, void *block, size_t size, size_t again)
{
    (void)slot, (void)reason, (void)user, (void)type, (void)block, (void)size, (void)again;
    exit(OV_LIB_OOM_EXIT);
}

static void lib_mem_start(struct ov_thread_ctx *ctx)
{
    ctx->mem = pal_mem_ctx_get();
    if (!ctx->mem)
        ctx->mem = pal_mem_start();
    if (!ctx->mem)
        exit(OV_LIB_OOM_EXIT);
    for (int slot = 2; slot <= 7; slot++)
        pal_mem_handler_set(slot, lib_oom_exit);
}

/* ---- options ------------------------------------------------------------ */

void ov_usage(int status, const char *program)
{
    if (status != 0) {
        fprintf(stderr, "Try `%s --help' for more information.\n", program);
    } else {
        printf("Usage : %s [OPTION...]\n\nDaemon which manages kernel routing table management and redistribution "
               "between different routing protocols.\n\n-d, --daemon       Runs in daemon mode\n-f, --config_file  "
               "Set configuration file name\n-P, --vty_port     Set vty's port number\n-v, --version      Print "
               "program version\n-h, --help         Display this help and exit\n\nReport bugs to %s \n",
               program, OV_LIB_SUPPORT);
    }
    fflush(stdout);
    exit(status);
}

/* A number option: the whole text must be a number in range, otherwise it
 * is a malformed option. */
static int option_number(const char *text, long low, long high, long *out)
{
    char *end;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (errno || end == text || *end || v < low || v > high)
        return -1;
    *out = v;
    return 0;
}

int ov_lib_apply_options(struct ov_daemon_desc *desc, int argc, char **argv)
{
    static const struct option longopts[] = {{"daemon", no_argument, NULL, 'd'},
                                              {"config_file", required_argument, NULL, 'f'},
                                              {"vty_port", required_argument, NULL, 'P'},
                                              {"thread_count", required_argument, NULL, 't'},
                                              {"cpu_count", required_argument, NULL, 'c'},
                                              {"version", no_argument, NULL, 'v'},
                                              {"help", no_argument, NULL, 'h'},
                                              {NULL, 0, NULL, 0}};
    const char *slash = argc > 0 && argv[0] ? strrchr(argv[0], '/') : NULL;
    snprintf(program_name, sizeof program_name, "%s", slash ? slash + 1 : (argc > 0 && argv[0] ? argv[0] : "daemon"));

    long processors = sysconf(_SC_NPROCESSORS_ONLN);
    if (processors <= 0) {
        printf("  sysconf(_SC_NPROCESSORS_ONLN) failed ret %d errno %d Reason %s\n", (int)processors, errno,
               strerror(errno));
        processors = 1;
    }
    printf("#Cores in System %d\n", (int)processors);
    desc->cpu_count = (int)processors;
    if (desc->worker_count)
        desc->thread_count = desc->worker_count((int)processors);
    else
        desc->thread_count = processors < 2 ? 0 : (int)processors;

    optind = 0;
    opterr = 1;
    int c;
    long v;
    while ((c = getopt_long(argc, argv, "df:hp:P:rvt:c:", longopts, NULL)) != -1) {
        switch (c) {
        case 'd':
            desc->daemon_mode = 1;
            break;
        case 'f':
            desc->config_file = optarg;
            break;
        case 'P':
            if (option_number(optarg, 0, 65535 - 1000, &v) < 0)
                return 1;
            desc->vty_port = (uint16_t)v;
            break;
        case 't':
            if (option_number(optarg, 0, 254, &v) < 0)
                return 1;
            desc->thread_count = (int)v;
            break;
        case 'c':
            if (option_number(optarg, 1, 4096, &v) < 0)
                return 1;
            desc->cpu_count = (int)v;
            break;
        case 'h':
            return 0;
        case 'v':
            printf("%s version %s (%s)\n", program_name, OV_LIB_VERSION, OV_LIB_BUILD_LABEL);
            printf("Daemon core of the port's protocol emulation\n");
            return 2;
        default:
            return 1;
        }
    }
    return -1;
}

void ov_lib_parse_options(struct ov_daemon_desc *desc, int argc, char **argv)
{
    ov_diag_init(desc->crash);
    ov_dump_process_start_time();
    signal(SIGPIPE, SIG_IGN);
    cleanup_inherited_fds();
    umask(027);
    int r = ov_lib_apply_options(desc, argc, argv);
    if (r == 0 || r == 1)
        ov_usage(r, program_name);
    if (r == 2)
        exit(0);
    ov_lib_start(desc);
    exit(0);
}

void ov_lib_set_stat_groups(struct ov_daemon_desc *desc, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    desc->stat_group_count = count;
    desc->stat_groups = lib_zalloc(MTYPE_TMP, (size_t)count * sizeof *desc->stat_groups);
    for (int i = 0; i < count; i++) {
        desc->stat_groups[i].node_template = va_arg(ap, uintptr_t);
        desc->stat_groups[i].node_type = va_arg(ap, uintptr_t);
        desc->stat_groups[i].path = va_arg(ap, const char *);
        desc->stat_groups[i].counters = va_arg(ap, uintptr_t);
    }
    va_end(ap);
}

void ov_lib_set_rate_rows(struct ov_daemon_desc *desc, int count, ...)
{
    va_list ap;
    va_start(ap, count);
    desc->rate_row_count = count;
    desc->rate_columns = lib_zalloc(MTYPE_TMP, (size_t)count * sizeof(int));
    for (int i = 0; i < count; i++)
        desc->rate_columns[i] = va_arg(ap, int);
    va_end(ap);
}

struct ov_int_list *ov_int_list_new(int count, ...)
{
    struct ov_int_list *l = lib_zalloc(MTYPE_TMP, sizeof *l);
    l->count = count;
    l->values = lib_zalloc(MTYPE_TMP, (size_t)count * sizeof(int));
    va_list ap;
    va_start(ap, count);
    for (int i = 0; i < count; i++)
        l->values[i] = va_arg(ap, int);
    va_end(ap);
    return l;
}

void ov_lib_run_module_inits(int count, struct ov_init_entry *table)
{
    if (!module_init_results)
        module_init_results = vector_create((uint32_t)(count > 0 ? count : 1));
    for (int i = 0; table && i < count; i++)
        if (table[i].func)
            table[i].func();
}

/* ---- records ------------------------------------------------------------ */

struct ov_port_ctx *ov_port_ctx_current(void)
{
    uint16_t port = ov_port_get();
    if (!ov_lib || port < ov_lib->first_port || port > ov_lib->last_port)
        return NULL;
    return ov_lib->ports[port];
}

struct ov_port_thread_ctx *ov_port_thread_ctx_current(void)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    uint16_t port = ov_port_get();
    if (!ctx || !ov_lib || port < ov_lib->first_port || port > ov_lib->last_port)
        return NULL;
    return ctx->ports[port];
}

void *ov_port_daemon_ctx(void)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    return pc ? pc->daemon_ctx : NULL;
}

uint32_t *ov_counters_current(void)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    return ptc ? ptc->counters : NULL;
}

static struct if_db *lib_current_if_db(void)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    return ptc ? ptc->if_db : NULL;
}

static uint32_t lib_current_port(void) { return ov_port_get(); }

struct ov_port_ctx *ov_port_ctx_create(int port)
{
    struct ov_daemon_desc *desc = ov_lib->desc;
    struct ov_port_ctx *pc = lib_zalloc(MTYPE_OV, sizeof *pc);
    pc->port = (uint16_t)port;
    pc->minus_one = -1;
    pthread_mutex_init(&pc->mutex, NULL);
    pc->stat_nodes = lib_zalloc(MTYPE_OV, (size_t)desc->stat_group_count * sizeof(void *));
    pc->group_first = lib_zalloc(MTYPE_OV, (size_t)desc->stat_group_count * sizeof(uint32_t));
    uint32_t first = (uint32_t)desc->extra_counter_count;
    for (int g = 0; g < desc->stat_group_count; g++) {
        pc->group_first[g] = first;
        first += (uint32_t)desc->stat_groups[g].counters;
    }
    pc->last_values = lib_zalloc(MTYPE_OV, (size_t)ov_lib->counter_total * sizeof(uint32_t));
    if (desc->port_ctx)
        pc->daemon_ctx = desc->port_ctx(port);
    if (desc->cpdp && services.cpdp_create)
        pc->cpdp = services.cpdp_create((uint16_t)port, desc);
    if (desc->label_tracker && services.label_tracker_create)
        pc->label_tracker = services.label_tracker_create(desc->label_tracker_arg);
    if (es_hooks.context_new)
        pc->es = es_hooks.context_new();
    if (desc->rate_row_count > 0) {
        pc->rate_rows = lib_zalloc(MTYPE_OV, (size_t)desc->rate_row_count * sizeof *pc->rate_rows);
        for (int r = 0; r < desc->rate_row_count; r++) {
            struct ov_rate_row *row = &pc->rate_rows[r];
            row->columns = desc->rate_columns[r];
            row->configured = lib_zalloc(MTYPE_OV, (size_t)row->columns * sizeof(uint32_t));
            row->available = lib_zalloc(MTYPE_OV, (size_t)row->columns * sizeof(uint32_t));
            pthread_mutex_init(&row->mutex, NULL);
        }
    }
    return pc;
}

static void port_ctx_free(struct ov_port_ctx *pc)
{
    struct ov_daemon_desc *desc = ov_lib->desc;
    for (int r = 0; pc->rate_rows && r < desc->rate_row_count; r++) {
        pal_mem_free(MTYPE_OV, pc->rate_rows[r].configured);
        pal_mem_free(MTYPE_OV, pc->rate_rows[r].available);
        pthread_mutex_destroy(&pc->rate_rows[r].mutex);
    }
    if (pc->rate_rows)
        pal_mem_free(MTYPE_OV, pc->rate_rows);
    if (pc->daemon_ctx && desc->port_ctx_free)
        desc->port_ctx_free(pc->daemon_ctx);
    pc->daemon_ctx = NULL;
    if (pc->label_tracker && services.label_tracker_free)
        services.label_tracker_free(pc->label_tracker);
    pc->label_tracker = NULL;
    if (pc->es && es_hooks.context_delete)
        es_hooks.context_delete(pc->es);
    if (pc->cpdp && services.cpdp_free)
        services.cpdp_free(pc->cpdp);
    free(pc->clear_frame);
    for (int g = 0; pc->stat_nodes && g < desc->stat_group_count; g++)
        if (pc->stat_nodes[g] && services.stat_node_free)
            services.stat_node_free(pc->stat_nodes[g]);
    pal_mem_free(MTYPE_OV, pc->stat_nodes);
    pal_mem_free(MTYPE_OV, pc->group_first);
    pal_mem_free(MTYPE_OV, pc->last_values);
    pthread_mutex_destroy(&pc->mutex);
    pal_mem_free(MTYPE_OV, pc);
}

struct ov_port_thread_ctx *ov_port_thread_ctx_create(int index, struct ov_daemon_desc *desc)
{
    /* The queue sets exist already (ov_msg_runtime_init); this adds the
     * framework's parts for the current port. */
    struct ov_port_thread_ctx *ptc = ov_lib->threads[index].ports[ov_port_get()];
    ptc->counters = lib_zalloc(MTYPE_OV, (size_t)ov_lib->counter_total * sizeof(uint32_t));
    ptc->if_db = if_db_new(desc->flags);
    if (!ptc->if_db)
        exit(OV_LIB_OOM_EXIT);
    if (desc->rate_row_count > 0) {
        ptc->parks = lib_zalloc(MTYPE_OV, (size_t)desc->rate_row_count * sizeof *ptc->parks);
        for (int r = 0; r < desc->rate_row_count; r++)
            pthread_mutex_init(&ptc->parks[r].mutex, NULL);
    }
    return ptc;
}

void ov_thread_ctx_init(struct ov_thread_ctx *ctx, int index, struct ov_daemon_desc *desc)
{
    (void)desc;
    ctx->index = (uint16_t)index;
    pthread_mutex_init(&ov_lib->thread_mutex[index], NULL);
    for (int port = ov_lib->first_port; port <= ov_lib->last_port; port++) {
        ov_port_set((uint16_t)port);
        ov_port_thread_ctx_create(index, desc);
    }
    ov_port_set(OV_PORT_NONE);
    ov_lib->stat_outstanding[index] = lib_zalloc(MTYPE_OV, (size_t)(ov_lib->last_port + 1) * sizeof(int32_t));
    ov_lib->stat_paused[index] = lib_zalloc(MTYPE_OV, (size_t)(ov_lib->last_port + 1));
}

void *ov_lib_nsm_client_create(void **out)
{
    struct ov_thread_ctx *ctx = ov_thread_ctx_get();
    void *client = services.nsm_client_create ? services.nsm_client_create(ctx, ov_lib->desc) : NULL;
    if (out)
        *out = client;
    return client;
}

/* Type-0 shared messages ask the current port's label tracker for
 * operation 0 or 1 on an id (two 32-bit words). */
static void lib_label_tracker_handler(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra, (void)size;
    struct ov_thread_msg *msg = payload;
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (type != 0 || !msg || msg->length < 8 || !pc || !pc->label_tracker || !services.label_tracker_op)
        return;
    uint32_t words[2];
    memcpy(words, msg->payload, sizeof words);
    if (words[0] <= 1)
        services.label_tracker_op(pc->label_tracker, (int)words[0], words[1]);
}

/* The default for outgoing entries the daemon left empty: the payload is a
 * complete frame and the extra byte names its frame queue, or the send
 * class of a daemon frame, which goes to the daemon's priority sender. */
static void lib_outgoing_frame(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)type, (void)size;
    if (extra & OV_OUTQ_SEND_CLASS) {
        const int send_class = extra & (uint8_t)~OV_OUTQ_SEND_CLASS;
        if (ov_lib && ov_lib->desc && ov_lib->desc->send_prio)
            ov_lib->desc->send_prio(payload, send_class);
        else
            ov_send_class_message(payload, send_class, 0);
        return;
    }
    switch (extra) {
    case OV_OUTQ_LOW:
        ov_send_low_priority_message(payload);
        break;
    case OV_OUTQ_LOWER:
        ov_send_lower_priority_message(payload);
        break;
    default:
        ov_send_highpriority_message(payload);
        break;
    }
}

/* ---- threads ------------------------------------------------------------ */

static void for_each_port(void (*fn)(void *), void *arg)
{
    for (int port = ov_lib->first_port; port <= ov_lib->last_port; port++) {
        ov_port_set((uint16_t)port);
        fn(arg);
    }
    ov_port_set(OV_PORT_NONE);
}

static void call_thread_port_init(void *arg)
{
    struct ov_thread_ctx *ctx = arg;
    struct ov_port_thread_ctx *ptc = ctx->ports[ov_port_get()];
    ptc->daemon_ctx = ov_lib->desc->thread_port_init(0);
}

static void call_port_thread(void *arg)
{
    (void)arg;
    ov_lib->desc->port_thread();
}

static void call_thread_port_free(void *arg)
{
    struct ov_thread_ctx *ctx = arg;
    struct ov_port_thread_ctx *ptc = ctx->ports[ov_port_get()];
    if (ptc->daemon_ctx)
        ov_lib->desc->thread_port_free(ptc->daemon_ctx);
    ptc->daemon_ctx = NULL;
}

/* The end of a thread's part in the framework, on that thread: the
 * daemon's per-port and per-thread records go while the thread's own
 * tables and memory context still exist. The thread's NSM session goes
 * last, after the daemon's end, which may still tell NSM what it leaves;
 * its reconnect timer and socket are on this thread's loop. */
static void thread_contexts_free(struct ov_thread_ctx *ctx)
{
    struct ov_daemon_desc *desc = ov_lib->desc;
    if (desc->thread_port_free)
        for_each_port(call_thread_port_free, ctx);
    if (desc->thread_end)
        desc->thread_end();
    ov_nsm_client_free(ctx->nsm_client);
    ctx->nsm_client = NULL;
}

/* Set on a worker when the framework is torn down. */
static __thread int worker_stopping;

void *ov_thread_main(void *arg)
{
    struct ov_thread_ctx *ctx = arg;
    struct ov_daemon_desc *desc = ov_lib->desc;
    ov_thread_ctx_set(ctx);
    ctx->tid = (pid_t)syscall(SYS_gettid);
    if (ctx->index != 0) {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        pthread_sigmask(SIG_BLOCK, &set, NULL);
        lib_mem_start(ctx);
    }
    if (!ctx->master)
        ctx->master = thread_master_create();
    thread_master_set_current(ctx->master);
    if (desc->read_rounds)
        ctx->master->io.read_rounds = desc->read_rounds;
    if (desc->read_quota)
        ctx->master->io.read_quota = desc->read_quota;
    /* The master registered its own wake-up pipe when it was made. */
    if (ov_lib->thread_count)
        ov_queue_register_incoming(ctx);
    if (desc->thread_init)
        ctx->init_result = desc->thread_init(0);
    if (desc->thread_port_init)
        for_each_port(call_thread_port_init, ctx);
    if (desc->nsm_client)
        ov_lib_nsm_client_create(&ctx->nsm_client);
    if (desc->thread_start)
        desc->thread_start();
    if (desc->port_thread)
        for_each_port(call_port_thread, NULL);
    if (ctx->index == 0)
        return NULL;
    /* Tells start-up that this worker's loop exists (the workers count in
     * at once, each under its own lock, so the count itself is atomic). */
    __atomic_add_fetch(&ov_lib->ready, 1, __ATOMIC_RELEASE);
    struct thread run;
    while (!worker_stopping && thread_fetch(ctx->master, &run))
        thread_call(&run);
    thread_contexts_free(ctx);
    /* What the worker still holds is freed by the main thread, which
     * counts it in its own context: this one goes with the thread. */
    pal_mem_stop();
    ctx->mem = NULL;
    return NULL;
}

/* ---- signals -------------------------------------------------------------- */

/* The handlers pass the signal number to the main loop; the loop's reader
 * does the work, which is not async-signal-safe (output, files, exit
 * handlers). */
static void signal_to_loop(int signo)
{
    int saved = errno;
    if (ov_lib && ov_lib->signal_pipe[1] >= 0) {
        unsigned char b = (unsigned char)signo;
        ssize_t w = write(ov_lib->signal_pipe[1], &b, 1);
        (void)w;
    } else if (signo != SIGALRM) {
        _exit(0);
    }
    errno = saved;
}

void ov_sigterm_handler(int signo) { signal_to_loop(signo); }
void ov_sigint_handler(int signo) { signal_to_loop(signo); }
void ov_sigusr2_handler(int signo) { signal_to_loop(signo); }
void ov_sigalrm_handler(int signo) { signal_to_loop(signo); }

void ov_lib_cli_close_all(void)
{
    if (cli_hooks.close_all)
        cli_hooks.close_all();
}

static void close_channel_and_vty(void) { ov_bdoor_close_all(); }

static void oom_log(const char *absolute, const char *line)
{
    char path[512];
    if (!pal_path(path, sizeof path, absolute))
        return;
    FILE *f = fopen(path, "a");
    if (f) {
        fputs(line, f);
        fclose(f);
    }
    ov_mem_dump_file(path, ov_lib->desc->module_id);
}

static int signal_pipe_read(struct ov_io_ctx *io)
{
    unsigned char sigs[64];
    ssize_t n = read(io->fd, sigs, sizeof sigs);
    if (n <= 0) {
        io->drained = 1;
        return 0;
    }
    for (ssize_t i = 0; i < n; i++) {
        int signo = sigs[i];
        switch (signo) {
        case SIGTERM: {
            printf("inside SIGTERM signal handler signal=%d[thread %ld]\n", signo, (long)syscall(SYS_gettid));
            printf("SIGTERM invoked in master thread\n");
            int status = ov_lib->end_status;
            close_channel_and_vty();
            ov_dump_process_stop_time();
            fflush(stdout);
            exit(status);
        }
        case SIGINT:
            printf("inside SIGINT handler signal=%d[thread %ld pid %d]\n", signo, (long)syscall(SYS_gettid),
                   (int)getpid());
            fflush(stdout);
            exit(0);
        case SIGUSR2:
            close_channel_and_vty();
            oom_log("/shared/port/daemon_oom.log", "Daemon received SIGUSR2\n");
            exit(0);
        case SIGALRM:
            oom_log("/shared/port/daemon_oom_alarm.log", "Daemon received SIGALRM\n");
            break;
        default:
            break;
        }
    }
    return 0;
}

static void install_signals(void)
{
    if (pal_pipe(ov_lib->signal_pipe) < 0) {
        perror("pipe");
        exit(1);
    }
    for (int i = 0; i < 2; i++) {
        fcntl(ov_lib->signal_pipe[i], F_SETFL, fcntl(ov_lib->signal_pipe[i], F_GETFL) | O_NONBLOCK);
        fcntl(ov_lib->signal_pipe[i], F_SETFD, FD_CLOEXEC);
    }
    ov_register_readfd(ov_lib->signal_pipe[0]);
    ov_register_read(ov_lib->signal_pipe[0], signal_pipe_read, NULL);
    struct sigaction sa;
    memset(&sa, 0, sizeof sa);
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sa.sa_handler = ov_sigterm_handler;
    sigaction(SIGTERM, &sa, NULL);
    sa.sa_handler = ov_sigint_handler;
    sigaction(SIGINT, &sa, NULL);
    sa.sa_handler = ov_sigusr2_handler;
    sigaction(SIGUSR2, &sa, NULL);
    sa.sa_handler = ov_sigalrm_handler;
    sigaction(SIGALRM, &sa, NULL);
}

/* ---- start ------------------------------------------------------------- */

static void make_port_ctx(void *arg)
{
    (void)arg;
    uint16_t port = ov_port_get();
    ov_lib->ports[port] = ov_port_ctx_create(port);
}

void ov_lib_setup(struct ov_daemon_desc *desc)
{
    ov_time_start();
    /* Everything below allocates through the main thread's context. */
    struct ov_thread_ctx boot;
    memset(&boot, 0, sizeof boot);
    lib_mem_start(&boot);
    ov_lib = calloc(1, sizeof *ov_lib);
    if (!ov_lib)
        exit(OV_LIB_OOM_EXIT);
    ov_lib->desc = desc;
    ov_lib->listen_fd = -1;
    ov_lib->signal_pipe[0] = ov_lib->signal_pipe[1] = -1;
    ov_lib->fatal_pipe[0] = ov_lib->fatal_pipe[1] = -1;
    ov_lib->pending_queue = -1;
    pthread_mutex_init(&ov_lib->limit_mutex, NULL);

    ov_lib->port_base = ov_port_base();
    ov_lib->port_count = ov_port_count();
    if (ov_multinic_mode() == 2) {
        ov_lib->multinic = 1;
        ov_lib->first_port = (uint16_t)ov_lib->port_base;
        ov_lib->port_slots = ov_lib->port_base + ov_lib->port_count + 1;
        printf("#Ports in System %d\n", ov_lib->port_base + ov_lib->port_count);
        ov_lib->last_port = (uint16_t)(ov_lib->port_base + ov_lib->port_count);
    } else {
        ov_lib->first_port = ov_lib->last_port = 0;
        ov_lib->port_slots = 1;
        if (desc->module_id == 1) {
            ov_lib->last_port = 32;
            ov_lib->port_slots = 33;
        }
    }
    /* Only the port card's own kernel gets its niceness changed: it is a
     * host-wide side effect elsewhere. */
    if (desc->nice && pal_port_kernel_detected()) {
        errno = 0;
        if (nice(desc->nice_increment) == -1 && errno)
            perror("nice");
    }
    if (!desc->log_size)
        desc->log_size = OV_LOG_SIZE_DEFAULT;
    if (!desc->session_msg_size)
        desc->session_msg_size = OV_SESSION_MSG_SIZE_DEFAULT;

    desc->incoming[OV_PRIO_CONTROL] = ov_lib_child_msg_parse_internal;
    if (!desc->incoming[OV_PRIO_SHARED])
        desc->incoming[OV_PRIO_SHARED] = lib_label_tracker_handler;
    for (int p = OV_PRIO_CONTROL; p <= OV_PRIO_SHARED; p++)
        if (!desc->outgoing[p])
            desc->outgoing[p] = lib_outgoing_frame;
    desc->outgoing[OV_PRIO_STAT_PREAMBLE] = ov_lib_cpf_stat_preamble_handler;
    desc->outgoing[OV_PRIO_STAT] = ov_lib_cpf_stat_handler;

    int threads = desc->thread_count < 0 ? 0 : desc->thread_count;
    ov_lib->thread_count = threads;
    thread_master_set_workers(threads);
    ov_msg_runtime_init(threads, ov_lib->first_port, ov_lib->last_port);
    struct ov_msg_runtime *rt = ov_msg_runtime_get();
    memcpy(rt->incoming, desc->incoming, sizeof rt->incoming);
    memcpy(rt->outgoing, desc->outgoing, sizeof rt->outgoing);
    rt->worker_clear = desc->worker_clear;
    rt->clear_done = ov_clear_done;
    rt->broadcast = desc->broadcast;
    ov_lib->threads = rt->threads;
    ov_lib->thread_mutex = calloc((size_t)threads + 1, sizeof(pthread_mutex_t));
    ov_lib->stat_outstanding = calloc((size_t)threads + 1, sizeof(int32_t *));
    ov_lib->stat_paused = calloc((size_t)threads + 1, sizeof(uint8_t *));
    if (!ov_lib->thread_mutex || !ov_lib->stat_outstanding || !ov_lib->stat_paused)
        exit(OV_LIB_OOM_EXIT);
    struct ov_thread_ctx *main_ctx = &ov_lib->threads[0];
    ov_thread_ctx_set(main_ctx);
    lib_mem_start(main_ctx);
    main_ctx->master = thread_master_create();
    thread_master_set_current(main_ctx->master);

    if (cli_hooks.init)
        cli_hooks.init();
    if (cli_hooks.mem_cli_init)
        cli_hooks.mem_cli_init(1);
    ov_lib->vty_timeout = OV_VTY_TIMEOUT;
    ov_lib->ports = lib_zalloc(MTYPE_OV, ((size_t)ov_lib->last_port + 1) * sizeof(struct ov_port_ctx *));

    if (desc->daemon_mode) {
        int r = services.daemonize ? services.daemonize(NULL, 0) : daemon(0, 0);
        if (r < 0)
            perror("daemon");
    }
    ov_dump_process_start_time();
    /* After daemon mode: a fork keeps no threads. */
    if (ov_diag_start_reporter() < 0)
        perror("crash reporter");
    if ((desc->flags & OV_DESC_FLAG_PORT_WORKER_MAP) && ov_lib->multinic)
        ov_port_worker_map_create(1);

    if_db_set_context(lib_current_if_db, lib_current_port);
    ov_lib->counter_total = desc->extra_counter_count;
    for (int g = 0; g < desc->stat_group_count; g++)
        ov_lib->counter_total += (int)desc->stat_groups[g].counters;
    ov_lib->totals = lib_zalloc(MTYPE_OV, (size_t)ov_lib->counter_total * sizeof(uint32_t) + 1);
    if (desc->init)
        ov_lib->init_result = desc->init(0, desc->if_create, desc->if_delete);

    for_each_port(make_port_ctx, NULL);
    for (int t = 0; t <= threads; t++)
        ov_thread_ctx_init(&ov_lib->threads[t], t, desc);

    for (int t = 1; t <= threads; t++) {
        struct ov_thread_ctx *ctx = &ov_lib->threads[t];
        if (pthread_create(&ctx->handle, NULL, ov_thread_main, ctx) != 0) {
            perror("pthread_create");
            exit(1);
        }
    }
    main_ctx->handle = pthread_self();
    ov_thread_main(main_ctx);
    if (threads)
        ov_queue_register_outgoing();

    if (desc->post_start)
        desc->post_start();
    ov_lib->conns = vector_create(4);
    ov_lib->frame_handler = (ov_frame_handler)ov_bdoor_send;
    if (cli_hooks.test_commands_init)
        cli_hooks.test_commands_init();
    ov_lib_run_module_inits(desc->init_count, desc->init_table);
    ov_lib->frame_handler = ov_lib_msg_handler;
    install_signals();
}

void ov_lib_open_listeners(void)
{
    if (ov_lib->vty_starts++ > 0)
        return;
    if (cli_hooks.start_listeners)
        cli_hooks.start_listeners(ov_lib->desc->vty_port);
    else
        ov_bdoor_listen(ov_lib->desc->vty_port + 1000, AF_INET, ov_lib);
}

/* NSM message 29: the hardware's timestamps are ready, so the command line
 * and the framed listener open now (registered by the NSM client). */
int ov_cpdp_vty_start_cb(void *message)
{
    (void)message;
    ov_lib_open_listeners();
    return 0;
}

void ov_lib_run(void)
{
    struct thread run;
    struct thread_master *m = ov_lib->threads[0].master;
    while (thread_fetch(m, &run))
        thread_call(&run);
}

static int cpdp_defers_listeners(void)
{
    /* With CPDP on timestamp-capable hardware the listeners open when NSM
     * says the hardware is ready (message 29). */
    if (!ov_lib->desc->cpdp || !services.cpdp_timestamp_supported)
        return 0;
    struct ov_port_ctx *pc = ov_lib->ports[ov_lib->first_port];
    return pc && pc->cpdp && services.cpdp_timestamp_supported(pc->cpdp);
}

void ov_lib_start(struct ov_daemon_desc *desc)
{
    ov_lib_setup(desc);
    if (!cpdp_defers_listeners())
        ov_lib_open_listeners();
    ov_lib_run();
}

static int worker_stop(struct thread *task)
{
    (void)task;
    worker_stopping = 1;
    return 0;
}

void ov_lib_teardown(void)
{
    if (!ov_lib)
        return;
    /* A worker may still be building its loop: wait until every one has
     * counted in. The acquire pairs with each worker's release, so its
     * master (and the rest of its start) is seen here whole. */
    while (__atomic_load_n(&ov_lib->ready, __ATOMIC_ACQUIRE) < ov_lib->thread_count)
        sched_yield();
    for (int t = 1; t <= ov_lib->thread_count; t++) {
        thread_add_event_locked_to(ov_lib->threads[t].master, worker_stop, NULL, 0);
        pthread_join(ov_lib->threads[t].handle, NULL);
    }
    ov_bdoor_close_all();
    thread_contexts_free(&ov_lib->threads[0]);
    for (int port = ov_lib->first_port; port <= ov_lib->last_port; port++) {
        ov_port_set((uint16_t)port);
        struct ov_port_ctx *pc = ov_lib->ports[port];
        if (pc && pc->stat_timer)
            thread_cancel(pc->stat_timer);
        if (pc && pc->clear_timer)
            thread_cancel(pc->clear_timer);
        for (int r = 0; pc && r < ov_lib->desc->rate_row_count; r++)
            if (pc->rate_rows[r].timer)
                thread_cancel(pc->rate_rows[r].timer);
        for (int t = 0; t <= ov_lib->thread_count; t++) {
            struct ov_port_thread_ctx *ptc = ov_lib->threads[t].ports[port];
            pal_mem_free(MTYPE_OV, ptc->counters);
            if_db_free(ptc->if_db);
            for (int r = 0; ptc->parks && r < ov_lib->desc->rate_row_count; r++) {
                struct listnode *n = ptc->parks[r].tasks.head;
                while (n) {
                    struct listnode *next = n->next;
                    listnode_release(n);
                    n = next;
                }
                pthread_mutex_destroy(&ptc->parks[r].mutex);
            }
            if (ptc->parks)
                pal_mem_free(MTYPE_OV, ptc->parks);
        }
        if (pc)
            port_ctx_free(pc);
    }
    ov_port_set(OV_PORT_NONE);
    if (ov_lib->signal_pipe[0] >= 0) {
        ov_unregister_fd(ov_lib->signal_pipe[0]);
        close(ov_lib->signal_pipe[0]);
        close(ov_lib->signal_pipe[1]);
    }
    signal(SIGTERM, SIG_DFL);
    signal(SIGINT, SIG_DFL);
    signal(SIGUSR2, SIG_DFL);
    signal(SIGALRM, SIG_DFL);
    for (int t = 0; t <= ov_lib->thread_count; t++) {
        pal_mem_free(MTYPE_OV, ov_lib->stat_outstanding[t]);
        pal_mem_free(MTYPE_OV, ov_lib->stat_paused[t]);
        pthread_mutex_destroy(&ov_lib->thread_mutex[t]);
    }
    struct thread_master *m = ov_lib->threads[0].master;
    for (int q = 0; q < OV_OUTQ_COUNT; q++) {
        struct listnode *n = ov_lib->outq[q].head;
        while (n) {
            struct listnode *next = n->next;
            free(n->data);
            listnode_release(n);
            n = next;
        }
    }
    list_remove_all(&ov_lib->lower_answers);
    if (ov_lib->thread_count)
        for (int t = 0; t <= ov_lib->thread_count; t++)
            for (int port = ov_lib->first_port; port <= ov_lib->last_port; port++)
                ov_unregister_fd(ov_lib->threads[t].ports[port]->outgoing.pipe[0]);
    for (int t = 1; t <= ov_lib->thread_count; t++)
        thread_master_free(ov_lib->threads[t].master);
    ov_msg_runtime_free();
    ov_port_worker_map_free();
    thread_master_free(m);
    thread_master_set_current(NULL);
    thread_master_set_workers(0);
    ov_thread_ctx_set(NULL);
    if_db_set_context(NULL, NULL);
    pal_mem_free(MTYPE_OV, ov_lib->ports);
    pal_mem_free(MTYPE_OV, ov_lib->totals);
    free(ov_lib->thread_mutex);
    free(ov_lib->stat_outstanding);
    free(ov_lib->stat_paused);
    pthread_mutex_destroy(&ov_lib->limit_mutex);
    free(ov_lib);
    ov_lib = NULL;
}

/* A frame onto the outgoing queue of the thread (thread 0's without one),
 * the extra byte naming its frame queue or its send class; freed when it
 * cannot be queued. */
static int post_outgoing(struct ov_thread_ctx *t, uint8_t *frame, uint16_t length, int priority, uint8_t extra)
{
    if (ov_thread_msg_send(t, t ? t->index : 0, 0, 1, frame, length, priority, OV_MSG_FRAME, extra) < 0) {
        free(frame);
        return -1;
    }
    return 0;
}

int ov_lib_post_frame(uint8_t *frame, uint16_t length, int priority)
{
    struct ov_thread_ctx *t = ov_thread_ctx_get();
    if (!frame)
        return -1;
    if (!t || priority < OV_PRIO_CONTROL || priority > OV_PRIO_SHARED) {
        free(frame);
        return -1;
    }
    return post_outgoing(t, frame, length, priority, OV_OUTQ_HIGH);
}

int ov_lib_post_class_frame(uint8_t *frame, uint16_t length, int priority, int send_class)
{
    if (!frame)
        return -1;
    if (send_class < 0 || send_class >= OV_OUTQ_SEND_CLASS)
        send_class = OV_LIB_REPLY_PRIORITY;
    return post_outgoing(ov_thread_ctx_get(), frame, length, priority, (uint8_t)(OV_OUTQ_SEND_CLASS | send_class));
}

/* ---- error-queue watches -------------------------------------------------- */

struct err_read_watch {
    struct ov_err_read record;
    ov_err_read_cb callback;
};

static void err_read_watch_free(void *arg) { pal_mem_free(MTYPE_OV, arg); }

static int err_read_watch_handler(struct ov_io_ctx *io);

/* The watch of the fd on the calling thread's loop, or none. */
static struct err_read_watch *err_read_watch_of(struct thread_master *m, int fd)
{
    struct ov_io_module *io = &m->io;
    if (fd < 0 || (uint32_t)fd >= io->table_cap || !io->handlers[OV_IO_ERR] ||
        io->handlers[OV_IO_ERR][fd].handler != err_read_watch_handler)
        return NULL;
    return io->handlers[OV_IO_ERR][fd].arg;
}

/* The record belongs to the loop: whoever unregisters the fd (the
 * callback itself included) frees it with the handler. */
static int err_read_watch_handler(struct ov_io_ctx *io)
{
    struct err_read_watch *w = io->arg;
    int fd = io->fd;
    w->record.done = 0;
    w->record.would_block = 0;
    w->callback(&w->record);
    if (err_read_watch_of(thread_master_current(), fd) != w)
        return 0;
    if (w->record.would_block)
        io->drained = 1;
    if (w->record.done) {
        io->drained = 1;
        /* The loop clears the handler after return, and the record with it. */
        io->unregister_after = 1;
    }
    return 0;
}

int ov_register_err_read_record(int fd, ov_err_read_cb callback, void *arg)
{
    struct thread_master *m = thread_master_current();
    if (fd < 0 || !callback || !m)
        return -1;
    /* A socket watched already keeps its one watch: every timestamped send
     * asks again. */
    struct err_read_watch *old = err_read_watch_of(m, fd);
    if (old) {
        old->record.arg = arg;
        old->callback = callback;
        /* A descriptor number reused by a new socket is not in epoll yet;
         * for the same socket this fails harmlessly (it is there). */
        ov_register_fd(fd);
        return 0;
    }
    struct err_read_watch *w = pal_mem_zalloc(MTYPE_OV, sizeof *w);
    if (!w)
        return -1;
    w->record.fd = fd;
    w->record.arg = arg;
    w->callback = callback;
    ov_register_fd(fd);
    ov_register_err_read_owned(fd, err_read_watch_handler, w, err_read_watch_free);
    return 0;
}
