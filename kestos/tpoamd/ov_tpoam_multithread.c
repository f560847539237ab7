/* Start-up of tpoamd on the daemon core: the descriptor, the per-port and
 * per-worker records, the spreading of frames and events over the workers,
 * the port parameter message, port clear and worker reset, the worker's
 * message runner, log lines and assert records. */
#define _GNU_SOURCE
#include <errno.h>
#include <stddef.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "ov_assert.h"
#include "ov_dlc_flow.h"
#include "ov_es_request.h"
#include "ov_port_info.h"
#include "ov_stat_service.h"
#include "ov_tpoam.h"
#include "ov_tpoam_cccv.h"
#include "ov_tpoam_oam.h"
#include "ov_tpoam_psc.h"
#include "pal_memory.h"
#include "pal_port.h"

/* Fills the daemon core's descriptor with this module's callbacks and implements most of them.
   Frames and events that carry a router index are mapped to a worker from that index plus the
   current port, so one router's state stays with one worker; the rest go to thread 0. The chosen
   worker's ov_tpoam_incoming converts the headers and runs the handler of the message code.
   Threads share the port's master record, whose receive handlers are guarded by rx_lock, while a
   child record belongs to one port and worker. Hooks in ov_tpoam_fn may be unset, so they are
   tested before use. */
struct ov_tpoam_functions ov_tpoam_fn;

/* ---- statistics ------------------------------------------------------------ */

struct ov_tpoam_stat_node {
    uint32_t id;
    const char *path;
};

/* Rows are read through the stride, offset and length given in ov_stat_rows, so the name is an
   inline array and not a pointer: it starts at byte 4 of a 44-byte row and holds at most 39
   characters and the terminator. */
struct ov_tpoam_counter_name {
    uint8_t kind;
    uint8_t one;
    uint16_t zero;
    char name[40];
};

static const struct ov_tpoam_stat_node stat_node = {1000, "OvRouter/MPLS-TP/"};

#define CN(text) {2, 1, 0, text}
/* The row order has to follow enum ov_tpoam_counter, because ov_tpoam_count adds the enum value to
   the group's first index. A counter added to the enum without a row here would get an empty name. */
static const struct ov_tpoam_counter_name counter_names[OV_TPOAM_CNT_COUNT] = {
    CN("TPOAM CCCV Configured"), CN("TPOAM CCCV Up"),        CN("TPOAM CCCV Down"),
    CN("TPOAM CCCV Flap Count"), CN("TPOAM CCCV Tx"),        CN("TPOAM CCCV Rx"),
    CN("TPOAM APS Tx"),          CN("TPOAM APS Rx"),         CN("TPOAM MPLS Echo Tx"),
    CN("TPOAM MPLS Echo Rx"),    CN("TPOAM LM Request Tx"),  CN("TPOAM LM Request Rx"),
    CN("TPOAM LM Reply Tx"),     CN("TPOAM LM Reply Rx"),    CN("TPOAM DM Request Tx"),
    CN("TPOAM DM Request Rx"),   CN("TPOAM DM Reply Tx"),    CN("TPOAM DM Reply Rx"),
    CN("TPOAM Alarm Tx"),        CN("TPOAM Alarm Rx"),       CN("TPOAM AIS Tx"),
    CN("TPOAM AIS Rx"),          CN("TPOAM LCK Tx"),         CN("TPOAM LCK Rx"),
    CN("TPOAM PW Status Tx"),    CN("TPOAM PW Status Rx"),   CN("TPOAM CV mis-connectivity"),
    CN("TPOAM Poll/Final")};
#undef CN

static struct ov_extra_counter session_counters[] = {{0, 93, 0}, {1, 94, 0}, {2, 95, 0}};
/* ov_tpoam_nsm_client_create adds each of these to the NSM session it makes. */
static const int nsm_services[] = {0, 1, 15, 17};

/* Changes a counter of the current port and does nothing while there are no counters or no port
   context. With group_first[0] at 40, counter 3 is slot 43. A negative delta lowers a gauge such
   as the sessions that are up. */
void ov_tpoam_count(enum ov_tpoam_counter counter, int32_t delta)
{
    uint32_t *counters = ov_counters_current();
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!counters || !pc || !pc->group_first)
        return;
    ov_counter_add(counters, pc->group_first[0] + (uint32_t)counter, delta);
}

/* ---- descriptor -------------------------------------------------------------- */

/* Once every port's record exists: the commands join the core's command
 * tree, and each port's label tracker learns the ready callbacks. */
static void post_start(void)
{
    ov_tpoam_cli_init();
    const struct ov_msg_runtime *rt = ov_msg_runtime_get();
    const uint16_t saved = ov_port_get();
    /* The port init takes no argument and works on the current port, so each port of the inclusive
       range is made current in turn and the caller's port is put back afterwards. The 32-bit loop
       variable lets the loop end even if last_port is 65535. */
    for (uint32_t port = rt->first_port; port <= rt->last_port; port++) {
        ov_port_set((uint16_t)port);
        ov_tpoam_dlc_port_init();
    }
    ov_port_set(saved);
}

/* Stores addresses and copies no table, so what it hands over has static storage and must stay
   valid for as long as the core uses the descriptor. */
void ov_tpoam_daemon_desc_init(struct ov_daemon_desc *desc)
{
    desc->name = "tpoamd";
    desc->vty_port = OV_TPOAM_VTY_PORT;
    desc->vty_path = OV_TPOAM_VTY_PATH;
    desc->module_id = OV_TPOAM_MODULE;
    desc->nice = 1;
    desc->nice_increment = OV_TPOAM_NICE;
    desc->cpu_count = 1;
    desc->worker_count = ov_tpoam_multithread_callback;
    desc->port_ctx = ov_tpoam_master_create;
    desc->thread_port_init = ov_tpoam_child_create;
    desc->port_ctx_free = ov_tpoam_master_free;
    desc->thread_port_free = ov_tpoam_child_free;
    desc->thread_end = ov_tpoam_thread_end;
    desc->port_clear = ov_tpoam_port_clear;
    desc->worker_clear = ov_tpoam_worker_port_reset;
    desc->frame_to_worker = ov_tpoam_msg_thread_select;
    desc->es_select = ov_tpoam_es_thread_select;
    desc->incoming[OV_PRIO_FRAME] = ov_tpoam_incoming;
    desc->send_prio = ov_tpoam_send_prio_msg;
    /* The port's label tracker: its ready reports reach the workers and a
     * worker's flow changes the main thread as shared messages. */
    desc->label_tracker = 1;
    desc->label_tracker_arg = 0;
    desc->incoming[OV_PRIO_SHARED] = ov_dlc_tracker_shared_msg;
    desc->flags = IF_DB_INDEX_TABLE;
    desc->read_rounds = 1;
    desc->read_quota = 2000;
    desc->nsm_client = 1;
    desc->worker_nsm_service_count = (int)(sizeof nsm_services / sizeof nsm_services[0]);
    desc->worker_nsm_services = nsm_services;
    desc->extra_counter_count = (int)(sizeof session_counters / sizeof session_counters[0]);
    desc->extra_counters = session_counters;
    /* Filled here, not through the core's allocating setter: the core's
     * memory is not up before the options are read. */
    static struct ov_stat_group group;
    group.node_template = (uintptr_t)&stat_node;
    group.node_type = (uintptr_t)counter_names;
    group.path = "OvRouter/TPOAM/";
    group.counters = OV_TPOAM_CNT_COUNT;
    desc->stat_group_count = 1;
    desc->stat_groups = &group;
    static const struct ov_stat_rows rows = {1000, counter_names, sizeof counter_names[0],
                                             offsetof(struct ov_tpoam_counter_name, name), sizeof counter_names[0].name,
                                             0};
    ov_stat_service_rows(&group, &rows);
    /* Added to the core's services, which the start-up has set already. */
    struct ov_lib_services services = *ov_lib_services_get();
    /* The whole set is copied, changed in this one field and put back, so the other services stay
       as the core set them. */
    services.nsm_client_create = ov_tpoam_nsm_client_create;
    ov_lib_set_services(&services);
    ov_dlc_tracker_use_services();
    ov_tpoam_handlers_register();
    desc->post_start = post_start;
}

/* The fuzz targets register through this too: a module left out of one
 * list would have its frames and packets dropped there unread. */
void ov_tpoam_handlers_register(void)
{
    /* run_frame calls the same lookup directly, so a frame finds the same handler whether the core
       or a worker runs it. */
    ov_gen_set_frame_lookup(ov_tpoam_msg_handler);
    ov_gen_set_if_hooks(ov_tpoam_if_hooks());
    ov_tpoam_msg_register_all();
    ov_tpoam_protection_register();
    ov_tpoam_pw_status_register();
    ov_tpoam_oam_register();
    ov_tpoam_cccv_register();
    ov_tpoam_dlc_register();
}

/* Gives one worker fewer than there are processors, one fewer again on the card type tested below,
   and never less than 0: 8 processors give 7 or 6, and 1 gives 0. A count of 0 is recorded and
   start-up goes on without workers. */
int ov_tpoam_multithread_callback(int processors)
{
    if (processors == 0)
        OV_TPOAM_ASSERT_RECORD("No of cores was 0 !\n");
    int workers = processors - 1;
    if (ov_card_type() == OV_TPOAM_CARD_TYPE_ONE_LESS)
        workers--;
    return workers < 0 ? 0 : workers;
}

/* ---- worker selection ------------------------------------------------------ */

static int worker_of(uint32_t router)
{
    /* Without workers everything runs on thread 0, and the modulo below must not see a zero. */
    int workers = ov_msg_runtime_get()->thread_count;
    if (workers <= 0)
        return 0;
    /* Workers are numbered from 1 because 0 is the main thread. With 4 workers, router 10 on port
       3 gives 13 % 4 + 1 = 2. Adding the port keeps equal router indexes of different ports from
       all landing on one worker, and the 64-bit sum cannot wrap. */
    return (int)(((uint64_t)router + ov_port_get()) % (uint64_t)workers) + 1;
}

/* Where the writer puts the router index of a code-2 message, and in which
 * byte order: the router messages, the protection and PDU triggers and the
 * ping requests carry it big-endian, the others in the processor's order. */
struct router_word {
    /* Counted in bytes from the start of the payload, after the message header. */
    uint16_t offset;
    uint8_t host_order;
    /* Tells a listed subcode from a gap in the table, whose entry is all zero and would otherwise
       read as a big-endian word at offset 0. */
    uint8_t used;
};

/* Indexed by subcode. A new subcode that concerns one router needs an entry here, or its message
   goes to thread 0 instead of the worker that holds the router. */
static const struct router_word router_words[OV_TPOAM_ROUTER_SUB_MAX + 1] = {
    [OV_TPOAM_SUB_ENABLE] = {OV_TPOAM_RTR_ROUTER, 0, 1},
    [OV_TPOAM_SUB_DISABLE] = {OV_TPOAM_RTR_ROUTER, 0, 1},
    [OV_TPOAM_RTR_APS_TRIGGER] = {OV_TPOAM_TRG_ROUTER, 0, 1},
    [OV_TPOAM_RTR_PDU_TRIGGER] = {OV_TPOAM_TRG_ROUTER, 0, 1},
    [OV_TPOAM_RTR_CCCV_LEARNED] = {OV_TPOAM_REQ_ROUTER, 0, 1},
    [OV_TPOAM_RTR_PING_TRIGGER] = {OV_TPOAM_REQ_ROUTER, 0, 1},
    [OV_TPOAM_RTR_PWS_SEND] = {OV_TPOAM_TRG_ROUTER, 1, 1},
    [OV_TPOAM_RTR_PWS_CLEAR] = {OV_TPOAM_TRG_ROUTER, 1, 1},
    [OV_TPOAM_RTR_LM_TRIGGER] = {OV_TPOAM_REQ_ROUTER, 1, 1},
    [OV_TPOAM_RTR_DM_TRIGGER] = {OV_TPOAM_REQ_ROUTER, 1, 1},
    [OV_TPOAM_RTR_ALARM_TRIGGER] = {OV_TPOAM_TRG_ROUTER, 1, 1},
    [OV_TPOAM_RTR_CC_RECONFIG] = {OV_TPOAM_TRG_ROUTER, 1, 1},
    [OV_TPOAM_RTR_CV_DEFECT] = {OV_TPOAM_TRG_ROUTER, 1, 1},
    [OV_TPOAM_RTR_CV_DEFECT_CLEAR] = {OV_TPOAM_TRG_ROUTER, 1, 1}};

/* Returns 1 with *router set, 0 when the subcode carries no router index, and -1 when it should
   carry one but the payload is too short. In the last two cases *router is left untouched. */
int ov_tpoam_router_word(uint8_t subcode, const uint8_t *payload, uint32_t length, uint32_t *router)
{
    if (subcode > OV_TPOAM_ROUTER_SUB_MAX || !router_words[subcode].used)
        return 0;
    const struct router_word *w = &router_words[subcode];
    struct ov_rd m;
    ov_rd_init(&m, payload, length);
    uint32_t value = w->host_order ? ov_rd_ne32_at(&m, w->offset) : ov_rd_u32_at(&m, w->offset);
    /* The reader notes a read past the end, so the check can follow the read as long as the value
       is not used before it. */
    if (!ov_rd_ok(&m))
        return -1;
    *router = value;
    return 1;
}

/* Returns a thread number, or -1 for a frame too short to tell. Only single bytes are read from
   the header, so it does not matter whether the header has been converted to the processor's byte
   order yet. */
int ov_tpoam_msg_thread_select(void *frame, int size)
{
    struct ov_rd f;
    /* A negative size becomes 0, since as a size_t it would turn into a huge length. */
    ov_rd_init(&f, frame, size > 0 ? (size_t)size : 0);
    uint8_t code = ov_rd_u8_at(&f, OV_MSG_OFF_CODE);
    uint8_t subcode = ov_rd_u8_at(&f, OV_MSG_OFF_SUBCODE);
    struct ov_rd m;
    ov_rd_seek(&f, OV_MSG_OFF_PAYLOAD);
    if (!ov_rd_ok(&f))
        return -1;
    /* Offsets from here on count from the payload, as those in router_words do. */
    m = ov_rd_sub(&f, ov_rd_left(&f));
    uint32_t router;
    switch (code) {
    case OV_TPOAM_CODE_IFACE:
    case OV_TPOAM_CODE_RANGE:
        router = ov_rd_u32_at(&m, OV_TPOAM_RF_ROUTER);
        return ov_rd_ok(&m) ? worker_of(router) : -1;
    case OV_TPOAM_CODE_ROUTER: {
        int r = ov_tpoam_router_word(subcode, m.data, (uint32_t)m.size, &router);
        if (r < 0)
            return -1;
        /* A code-2 message without a router index is work for the main thread. */
        return r == 0 ? 0 : worker_of(router);
    }
    /* Among these are the port parameters, which ov_tpoam_port_params handles on the main thread. */
    default:
        return 0;
    }
}

/* The second id is the router index. Using worker_of as the frames do brings an event to the
   thread that owns the router's state; events with fewer than two ids go to the main thread. */
int ov_tpoam_es_thread_select(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                              struct ov_es_data *data)
{
    (void)event, (void)ack, (void)instance, (void)data;
    return id_count >= 2 ? worker_of(ids[1]) : 0;
}

/* ---- per-port and per-worker records -------------------------------------- */

static uint32_t channel_hash(void *key) { return *(uint32_t *)key; }
/* Non-zero means equal, unlike strcmp. The key is read as 32 bits, so callers must pass the
   address of a uint32_t and not of a 16-bit channel number. */
static int channel_cmp(void *data, void *key)
{
    return ((struct ov_tpoam_channel_callback *)data)->channel_type == *(uint32_t *)key;
}

#define OV_TPOAM_RX_BUCKETS 31

/* Does not return NULL: a failed allocation of the record, its table or its index pool ends the
   process. */
void *ov_tpoam_master_create(int port)
{
    (void)port;
    struct ov_tpoam_master *m = pal_mem_zalloc(MTYPE_OV_TPOAM_MASTER, sizeof *m);
    if (!m)
        exit(254);
    pthread_rwlock_init(&m->rx_lock, NULL);
    pthread_mutex_init(&m->index_lock, NULL);
    m->rx_handlers = hash_create(OV_TPOAM_RX_BUCKETS, channel_hash, channel_cmp);
    if (!m->rx_handlers || ov_tpoam_index_pool_init(&m->kernel_index) < 0)
        exit(254);
    /* The zeroed record would hold 0, which is a valid descriptor number, so "none open" has to be
       set explicitly. */
    m->kernel_fd = -1;
    m->log_modules = OV_TPOAM_LOG_ALL;
    return m;
}

void *ov_tpoam_child_create(int zero)
{
    (void)zero;
    struct ov_tpoam_child *c = pal_mem_zalloc(MTYPE_OV_TPOAM_CHILD, sizeof *c);
    if (!c)
        exit(254);
    /* The destructor of the list's elements is set later, by ov_tpoam_child_free and
       ov_tpoam_worker_port_reset just before they empty the list. */
    c->kernel_pending_list = list_create();
    if (!c->kernel_pending_list)
        exit(254);
    return c;
}

static void pending_session_free(void *data) { pal_mem_free(MTYPE_OV_TPOAM_CCCV_PEND_SESSION, data); }

static void channel_callback_free(void *data);

void ov_tpoam_master_free(void *ctx)
{
    struct ov_tpoam_master *m = ctx;
    /* The kernel side is stopped while the record, its locks and its index pool still exist. */
    if (m->kernel_mode && ov_tpoam_fn.kernel_stop)
        ov_tpoam_fn.kernel_stop();
    m->kernel_mode = 0;
    if (m->rx_handlers) {
        /* Cleaning frees the callback entries and hash_free the table itself; freeing the table
           alone would leak the entries. */
        hash_clean(m->rx_handlers, channel_callback_free);
        hash_free(m->rx_handlers);
    }
    ov_tpoam_index_pool_free(&m->kernel_index);
    /* By now no thread may hold these locks or look up a handler of this port. */
    pthread_rwlock_destroy(&m->rx_lock);
    pthread_mutex_destroy(&m->index_lock);
    pal_mem_free(MTYPE_OV_TPOAM_MASTER, m);
}

void ov_tpoam_child_free(void *ctx)
{
    struct ov_tpoam_child *c = ctx;
    /* The port's routers of this thread go first: their sessions may still
     * be in the kernel list. */
    ov_tpoam_routers_reset();
    /* With the destructor set, destroying the list also frees the sessions still pending in it. */
    c->kernel_pending_list->del = pending_session_free;
    list_destroy(c->kernel_pending_list);
    pal_mem_free(MTYPE_OV_TPOAM_CHILD, c);
}

void ov_tpoam_thread_end(void) { ov_gen_port_state_free_all(); }

/* Can be NULL when no port record exists, which the callers here test for. */
struct ov_tpoam_master *ov_tpoam_master_current(void) { return ov_port_daemon_ctx(); }

/* The result depends on the calling thread as well as the current port, so it must not be handed
   to another worker. */
struct ov_tpoam_child *ov_tpoam_child_current(void)
{
    struct ov_port_thread_ctx *ptc = ov_port_thread_ctx_current();
    return ptc ? ptc->daemon_ctx : NULL;
}

/* ---- receive handlers of the port ------------------------------------------- */

int ov_tpoam_register_channel_handler(struct ov_tpoam_master *m, ov_tpoam_rx_fn handler, uint32_t channel_type)
{
    /* One write lock covers both the lookup and the insertion, so two registrations of the same
       type cannot both find it free. The first handler stays and a later one gets -1. */
    pthread_rwlock_wrlock(&m->rx_lock);
    if (hash_lookup(m->rx_handlers, &channel_type)) {
        /* Released before logging so that sending the line does not hold up receivers. */
        pthread_rwlock_unlock(&m->rx_lock);
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 1,
                     "Handler for %d already assigned. Cannot use same channel type for two functions.\n",
                     (int)channel_type);
        return -1;
    }
    struct ov_tpoam_channel_callback *cb = pal_mem_zalloc(MTYPE_OV_TPOAM_CHANNEL_CALLBACK, sizeof *cb);
    int ok = cb != NULL;
    if (cb) {
        cb->channel_type = channel_type;
        cb->handler = handler;
        /* The key lies inside the entry and so lives exactly as long as it does; the address of
           the parameter would dangle after the return. An entry that was not inserted is still
           ours to free. */
        if (!hash_push(m->rx_handlers, &cb->channel_type, cb)) {
            pal_mem_free(MTYPE_OV_TPOAM_CHANNEL_CALLBACK, cb);
            ok = 0;
        }
    }
    pthread_rwlock_unlock(&m->rx_lock);
    return ok ? 0 : -1;
}

static void channel_callback_free(void *data) { pal_mem_free(MTYPE_OV_TPOAM_CHANNEL_CALLBACK, data); }

/* Leaves the port with an empty table, so lookups give NULL until the next port parameter message
   registers the handlers again. Under the write lock a receiver sees the old table or the new one,
   not a freed one. */
void ov_tpoam_reset_channel_handlers(struct ov_tpoam_master *m)
{
    pthread_rwlock_wrlock(&m->rx_lock);
    int existed = m->rx_handlers != NULL;
    if (m->rx_handlers) {
        hash_clean(m->rx_handlers, channel_callback_free);
        hash_free(m->rx_handlers);
    }
    m->rx_handlers = hash_create(OV_TPOAM_RX_BUCKETS, channel_hash, channel_cmp);
    pthread_rwlock_unlock(&m->rx_lock);
    if (existed)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, " Destroying pre-existing rcv handler hash table for mpls-tp gach.\n");
    if (!m->rx_handlers)
        exit(254);
}

/* Copies the function pointer out under the lock instead of returning the entry, which a reset may
   free as soon as the lock is released. NULL means that no handler is registered. */
ov_tpoam_rx_fn ov_tpoam_channel_handler(struct ov_tpoam_master *m, uint32_t channel_type)
{
    if (!m)
        return NULL;
    pthread_rwlock_rdlock(&m->rx_lock);
    struct ov_tpoam_channel_callback *cb = m->rx_handlers ? hash_lookup(m->rx_handlers, &channel_type) : NULL;
    ov_tpoam_rx_fn fn = cb ? cb->handler : NULL;
    pthread_rwlock_unlock(&m->rx_lock);
    return fn;
}

/* ---- port parameters (code 1, main thread) ------------------------------------ */

static const uint16_t registration_order[] = {
    OV_TPOAM_CH_BFD_PW, OV_TPOAM_CH_BFD_CC, OV_TPOAM_CH_BFD_CV,       OV_TPOAM_CH_PSC,
    OV_TPOAM_CH_Y1731,  OV_TPOAM_CH_LM,     OV_TPOAM_CH_DM,           OV_TPOAM_CH_ON_DEMAND_CV,
    OV_TPOAM_CH_PW_STATUS, OV_TPOAM_CH_FAULT, OV_TPOAM_CH_IPV4};

/* The contents do not matter. A file that cannot be opened for reading, or whose path does not fit
   the buffer, counts as absent. */
static int marker_present(const char *absolute)
{
    char path[512];
    if (!pal_path(path, sizeof path, absolute))
        return 0;
    FILE *f = fopen(path, "r");
    if (!f)
        return 0;
    fclose(f);
    return 1;
}

int ov_tpoam_port_params(struct ov_lib_frame *frame, uint8_t subcode)
{
    (void)subcode;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (!m)
        return 0;
    /* Repeating the message without a port clear is harmless to the table: each type is refused
       with a log line and keeps its first handler. */
    for (size_t i = 0; i < sizeof registration_order / sizeof registration_order[0]; i++)
        ov_tpoam_register_channel_handler(m, ov_tpoam_default_rx_handler(registration_order[i]),
                                          registration_order[i]);
    struct ov_rd params = ov_tpoam_payload(frame);
    /* The flags word is in the processor's byte order and decides only whether the next line is
       logged. */
    uint16_t flags = ov_rd_ne16_at(&params, OV_TPOAM_PORT_FLAGS);
    if (flags & OV_TPOAM_PORT_HIGH_PERFORMANCE)
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "High performance mode is supported only on Corvane LM. Not being enabled.\n");
    /* The marker file alone decides: the configured request does not. */
    if (marker_present(OV_TPOAM_MARKER_ARCH) || marker_present(OV_TPOAM_MARKER_PORT)) {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 4,
                     "Enabled high performance mode since use_kernel_module.txt was present even though not set in "
                     "configuration.\n");
        m->kernel_mode = 1;
    } else {
        /* kernel_mode is left as it was; ov_tpoam_master_create and ov_tpoam_port_clear are what
           bring it to 0. */
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 6, "High performance mode not enabled.\n");
    }
    if (m->kernel_mode) {
        /* The devices are tuned before the kernel side starts. If the kernel_start hook is unset,
           kernel_mode still stays 1. */
        if (ov_card_variant_is_255())
            ov_multinic_tune_devices(1, 26, 1, 0x7);
        if (ov_tpoam_fn.kernel_start)
            ov_tpoam_fn.kernel_start();
    } else if (ov_card_variant_is_255()) {
        ov_multinic_tune_devices(1, 26, 1, 0x1F);
    }
    return 0;
}

/* ---- port clear and worker reset ---------------------------------------------- */

void ov_tpoam_port_clear(ov_done_fn done)
{
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    if (m) {
        ov_tpoam_reset_channel_handlers(m);
        struct ov_port_ctx *pc = ov_port_ctx_current();
        if (pc && pc->label_tracker) {
            /* In place: a worker may still read its copy of the flags. */
            ov_dlc_tracker_reset(pc->label_tracker);
            /* Gives the tracker its ready callbacks again, as post_start did the first time. */
            ov_tpoam_dlc_port_init();
        }
        /* Stopped only if it was in use; clearing the mode afterwards lets the next port parameter
           message decide afresh. */
        if (m->kernel_mode && ov_tpoam_fn.kernel_stop)
            ov_tpoam_fn.kernel_stop();
        m->kernel_mode = 0;
    }
    /* Reached on every path, so the caller is told of completion even when the port has no record. */
    done();
}

void ov_tpoam_worker_port_reset(ov_done_fn done)
{
    /* Routers go before the pending list for the same reason as in ov_tpoam_child_free. */
    ov_tpoam_routers_reset();
    struct ov_tpoam_child *c = ov_tpoam_child_current();
    if (c) {
        c->kernel_pending_list->del = pending_session_free;
        /* Empties the list but keeps it, because the child record stays in use after a reset. */
        list_remove_all(c->kernel_pending_list);
        c->app_pkt_count = 0;
        c->app_session_count = 0;
    }
    done();
}

/* ---- the worker's message runner ---------------------------------------------- */

static void run_frame(uint8_t *copy, uint16_t size)
{
    /* This function owns the copy. A block without room for both headers is dropped before
       anything in it is read. */
    if (size < OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE) {
        free(copy);
        return;
    }
    /* The copy is a heap block, as a frame holder's buffer is. */
    struct ov_lib_frame *frame = ov_lib_frame_adopt(copy, size);
    /* A failed adoption leaves the block with us; after a successful one it must be released
       through the frame instead. */
    if (!frame) {
        free(copy);
        return;
    }
    /* Only the two headers are converted, and this must come before the code is looked up.
       Handlers read the payload in whatever byte order its fields have. */
    ov_frame_hdr_ntoh((struct ov_frame_hdr *)frame->buf);
    ov_msg_hdr_ntoh(frame->msg_hdr);
    ov_gen_frame_handler handler = ov_tpoam_msg_handler(frame->msg_hdr->code);
    if (!handler) {
        ov_lib_frame_free(frame);
        return;
    }
    /* The handler takes over the frame, so it must not be touched or freed after this call. */
    handler(frame, frame->msg_hdr->subcode);
}

/* Takes ownership of the payload, a heap block. Each known type passes it to a function that takes
   it over, and an unknown type is freed here, so a new type must settle who frees its block. */
void ov_tpoam_incoming(void *payload, uint8_t type, uint8_t extra, uint16_t size)
{
    (void)extra;
    switch (type) {
    case OV_MSG_FRAME:
        run_frame(payload, size);
        break;
    case OV_MSG_ES_EVENT:
        ov_es_event_run_and_free(payload, ov_tpoam_es_event, NULL);
        break;
    case OV_TPOAM_MSG_NSM_REPORT:
        ov_tpoam_nsm_forwarded(payload, size);
        break;
    case OV_TPOAM_MSG_KERNEL_TRIGGER:
        ov_tpoam_kernel_trigger_msg(payload, size);
        break;
    default:
        free(payload);
        break;
    }
}

/* ---- log lines ------------------------------------------------------------------- */

static int fallback_level = -1;
/* One sequence per thread needs no lock, but numbers from different threads can coincide. It wraps
   from 65535 to 0. */
static __thread uint16_t log_sequence;

/* Applies only where there is no current port. The initial -1 keeps lines of level 0 and above
   silent there. */
void ov_tpoam_log_set_fallback_level(int level) { fallback_level = level; }

/* One shared module bit is enough, and the port's level must reach the line's: at trace level 6,
   lines of level 4 and 6 pass and 7 is dropped. Without a master record all modules count as
   enabled. */
int ov_tpoam_log_on(uint32_t modules, int level)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    struct ov_tpoam_master *m = pc ? pc->daemon_ctx : NULL;
    int port_level = pc ? (int)pc->trace_level : fallback_level;
    uint32_t mask = m ? m->log_modules : OV_TPOAM_LOG_ALL;
    return (mask & modules) != 0 && port_level >= level;
}

void ov_tpoam_log(uint32_t modules, int level, const char *fmt, ...)
{
    /* Tested before formatting, so a disabled line costs no vsnprintf. */
    if (!ov_tpoam_log_on(modules, level))
        return;
    char text[OV_TPOAM_LOG_TEXT_MAX];
    va_list ap;
    va_start(ap, fmt);
    int n = vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    if (n < 0)
        return;
    /* On truncation vsnprintf returns the length the full text would have had, so the stored text
       is measured instead of trusting n. */
    size_t len = strnlen(text, sizeof text);
    ov_lib_send_hdr_msg(log_sequence++, OV_TPOAM_APP_ID, OV_TPOAM_CODE_LOG, 1, 0, (uint8_t)level, text,
                        (uint16_t)len);
}

/* The last argument tells the core whether the frame is one of this module's own log messages. */
int ov_tpoam_send_prio_msg(uint8_t *frame, int send_class)
{
    return ov_send_class_message(frame, send_class, ov_frame_is_msg(frame, OV_TPOAM_APP_ID, OV_TPOAM_CODE_LOG));
}

/* ---- assert records --------------------------------------------------------------- */

static pthread_mutex_t assert_lock = PTHREAD_MUTEX_INITIALIZER;
static char assert_path[512]; /* guarded by assert_lock; made at the first record */

/* Hands out the buffer itself, not a copy, so the text changes with a reset or the next first
   record. It is empty while no file name has been made. */
const char *ov_tpoam_assert_file(void) { return assert_path; }

void ov_tpoam_assert_file_reset(void)
{
    pthread_mutex_lock(&assert_lock);
    assert_path[0] = 0;
    pthread_mutex_unlock(&assert_lock);
}

void ov_tpoam_assert_record(const char *file, int line, const char *fmt, ...)
{
    /* Saved before any other call can change it, then printed in the record and restored, so that
       recording does not disturb the caller's error handling. */
    int saved = errno;
    struct ov_tpoam_master *m = ov_tpoam_master_current();
    char message[OV_TPOAM_LOG_TEXT_MAX];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(message, sizeof message, fmt, ap);
    va_end(ap);
    /* Held over both making the name and writing, so that records of different threads do not mix. */
    pthread_mutex_lock(&assert_lock);
    /* The time goes into the name only once, so later records append to the same file until
       ov_tpoam_assert_file_reset. */
    if (!assert_path[0]) {
        char name[256];
        time_t now = time(NULL);
        struct tm tm;
        localtime_r(&now, &tm);
        /* strftime returns 0 when the name does not fit. An emptied path skips the write and lets
           the next record try again. */
        if (strftime(name, sizeof name, OV_TPOAM_ASSERT_FILE, &tm) == 0 ||
            !pal_path(assert_path, sizeof assert_path, name))
            assert_path[0] = 0;
    }
    FILE *f = assert_path[0] ? fopen(assert_path, "a") : NULL;
    if (f) {
        fprintf(f, "Assert called from %s:%d ,kernel_fd =%d, errno=%d [%s]\n", file, line, m ? m->kernel_fd : -1,
                saved, strerror(saved));
        /* Written with fputs because the text is already formatted and may contain percent signs. */
        fputs(message, f);
        fclose(f);
    }
    pthread_mutex_unlock(&assert_lock);
    errno = saved;
}
