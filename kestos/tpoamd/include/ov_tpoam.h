/* tpoamd: the MPLS-TP OAM daemon on the daemon core.
 *
 * Threads: the main thread serves the vty, the framed channel, event-service
 * reassembly, port parameters and port clear; W workers own the routers.
 * Every frame, event-service event and NSM report about router r of port p
 * runs on worker (r + p) % W + 1, and all state of that router (interfaces,
 * ranges, LSP/PWs, sockets, timers) lives and changes on that worker alone,
 * without locks. The per-port master is written by the main thread and read
 * by the workers; what they share in it is locked (see the fields).
 *
 * Frames from libprotoemu (application id 20) are those of ov_wire_tpoam.h:
 * frame and message headers and the identifiers are big-endian; every other
 * multi-byte payload field is in the byte order of the port processor, on
 * which the library and the daemon both run (the library's writers hold). */
#ifndef TPOAMD_OV_TPOAM_H
#define TPOAMD_OV_TPOAM_H

#include <linux/if_packet.h>
#include <pthread.h>
#include <stdint.h>
#include <string.h>

#include "hash.h"
#include "linklist.h"
#include "ov_cursor.h"
#include "ov_gen_router.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_ring.h"
#include "ov_wire_tpoam.h"
#include "stream.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define OV_TPOAM_APP_ID OV_APP_TPOAM
#define OV_TPOAM_VTY_PORT 2619
#define OV_TPOAM_VTY_PATH "/tmp/.tpoamd"
#define OV_TPOAM_MODULE 23
#define OV_TPOAM_NICE (-5)
#define OV_TPOAM_CARD_TYPE_ONE_LESS 170
#define OV_TPOAM_ASSERT_FILE "/shared/port/assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define OV_TPOAM_MARKER_ARCH "/shared/chassis/arch/use_kernel_module.txt"
#define OV_TPOAM_MARKER_PORT "/shared/port/use_kernel_module.txt"

/* Memory types of the daemon's records. */
enum ov_tpoam_mtype {
    MTYPE_OV_TPOAM_MASTER = 1000,
    MTYPE_OV_TPOAM_CHANNEL_CALLBACK = 1001,
    MTYPE_OV_TPOAM_CHILD = 1002,
    MTYPE_OV_TPOAM_ROUTER = 1003,
    MTYPE_OV_TPOAM_IFACE = 1004,
    MTYPE_OV_TPOAM_LSP_PW_RANGE = 1005,
    MTYPE_OV_TPOAM_LSP_PW = 1006,
    MTYPE_OV_UNIQUE_ID_GENERATOR = 1007,
    MTYPE_OV_ID_RANGE = 1008,
    MTYPE_OV_TPOAM_WAITING_RANGE = 1009,
    MTYPE_OV_TPOAM_INDEX_BLOCK = 1010,
    MTYPE_OV_TPOAM_CCCV_PEND_SESSION = 1011
};

/* The payload of a received frame as a bounded reader: its bytes as
 * received, never the holder's spare room. */
static inline struct ov_rd ov_tpoam_payload(const struct ov_lib_frame *frame)
{
    struct ov_rd r;
    uint32_t head = OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE;
    ov_rd_init(&r, frame->payload, frame->size > head ? frame->size - head : 0);
    return r;
}

/* The payload of a frame being built as a bounded writer: the frame's own
 * size past its headers. */
static inline struct ov_wr ov_tpoam_payload_writer(struct ov_lib_frame *frame)
{
    struct ov_wr w;
    uint32_t head = OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE;
    ov_wr_init(&w, frame->payload, frame->size > head ? frame->size - head : 0);
    return w;
}

/* A fixed record of `length` bytes being written in place. */
static inline struct ov_wr ov_tpoam_record_writer(uint8_t *record, size_t length)
{
    struct ov_wr w;
    ov_wr_init(&w, record, length);
    return w;
}


/* Log modules and levels. */
enum {
    OV_TPOAM_LOG_CONFIG = 1,
    OV_TPOAM_LOG_NSM = 2,
    OV_TPOAM_LOG_BFD_TXRX = 4,
    OV_TPOAM_LOG_BFD_FSM = 8,
    OV_TPOAM_LOG_PSC_TXRX = 16,
    OV_TPOAM_LOG_PSC_FSM = 32,
    OV_TPOAM_LOG_GACH = 64,
    OV_TPOAM_LOG_Y1731_TXRX = 128,
    OV_TPOAM_LOG_Y1731_FSM = 256,
    OV_TPOAM_LOG_LM = 512,
    OV_TPOAM_LOG_DM = 1024,
    OV_TPOAM_LOG_APS = 2048,
    OV_TPOAM_LOG_PING = 4096,
    OV_TPOAM_LOG_PWS = 8192,
    OV_TPOAM_LOG_AIS = 16384,
    OV_TPOAM_LOG_LCK = 32768,
    OV_TPOAM_LOG_KERNEL = 65536
};
#define OV_TPOAM_LOG_ALL 0x1FFFFu
#define OV_TPOAM_LOG_TEXT_MAX 512

/* Statistics counters of the port group, by index. */
enum ov_tpoam_counter {
    OV_TPOAM_CNT_CCCV_CONFIGURED = 0,
    OV_TPOAM_CNT_CCCV_UP = 1,
    OV_TPOAM_CNT_CCCV_DOWN = 2,
    OV_TPOAM_CNT_CCCV_FLAPS = 3,
    OV_TPOAM_CNT_CCCV_TX = 4,
    OV_TPOAM_CNT_CCCV_RX = 5,
    OV_TPOAM_CNT_APS_TX = 6,
    OV_TPOAM_CNT_APS_RX = 7,
    OV_TPOAM_CNT_ECHO_TX = 8,
    OV_TPOAM_CNT_ECHO_RX = 9,
    OV_TPOAM_CNT_LM_REQ_TX = 10,
    OV_TPOAM_CNT_LM_REQ_RX = 11,
    OV_TPOAM_CNT_LM_REPLY_TX = 12,
    OV_TPOAM_CNT_LM_REPLY_RX = 13,
    OV_TPOAM_CNT_DM_REQ_TX = 14,
    OV_TPOAM_CNT_DM_REQ_RX = 15,
    OV_TPOAM_CNT_DM_REPLY_TX = 16,
    OV_TPOAM_CNT_DM_REPLY_RX = 17,
    OV_TPOAM_CNT_ALARM_TX = 18,
    OV_TPOAM_CNT_ALARM_RX = 19,
    OV_TPOAM_CNT_AIS_TX = 20,
    OV_TPOAM_CNT_AIS_RX = 21,
    OV_TPOAM_CNT_LCK_TX = 22,
    OV_TPOAM_CNT_LCK_RX = 23,
    OV_TPOAM_CNT_PWS_TX = 24,
    OV_TPOAM_CNT_PWS_RX = 25,
    OV_TPOAM_CNT_CV_MISCONN = 26,
    OV_TPOAM_CNT_POLL_FINAL = 27,
    OV_TPOAM_CNT_COUNT = 28
};

/* Channel types of the G-ACh. */
enum {
    OV_TPOAM_CH_BFD_PW = 0x0007,
    OV_TPOAM_CH_LM = 0x000B,
    OV_TPOAM_CH_DM = 0x000C,
    OV_TPOAM_CH_IPV4 = 0x0021,
    OV_TPOAM_CH_BFD_CC = 0x0022,
    OV_TPOAM_CH_BFD_CV = 0x0023,
    OV_TPOAM_CH_PSC = 0x0024,
    OV_TPOAM_CH_ON_DEMAND_CV = 0x0025,
    OV_TPOAM_CH_PW_STATUS = 0x0027,
    OV_TPOAM_CH_FAULT = 0x0058,
    OV_TPOAM_CH_Y1731 = 0x8902
};
#define OV_TPOAM_GAL 13
#define OV_TPOAM_ETH_P_MPLS 0x8847
#define OV_TPOAM_RING_FRAME_SIZE 1024
#define OV_TPOAM_RING_FRAMES 4096
#define OV_TPOAM_UDP_LSP_PING 3503
#define OV_TPOAM_UDP_BFD 3784

/* Range kinds and roles. */
enum { OV_TPOAM_LSP_RANGE = 0, OV_TPOAM_PW_RANGE = 1, OV_TPOAM_NESTED_PW_RANGE = 2 };
enum { OV_TPOAM_ROLE_WORKING = 1, OV_TPOAM_ROLE_PROTECTING = 2, OV_TPOAM_ROLE_NONE = 3 };
enum { OV_TPOAM_PROT_G8031 = 0, OV_TPOAM_PROT_PSC = 1 };
#define OV_TPOAM_OAM_CCCV 0x1
#define OV_TPOAM_PSC_1PLUS1_BIDIR 0x1
#define OV_TPOAM_PSC_1TO1 0x2
#define OV_TPOAM_PSC_1PLUS1_UNIDIR 0x4
#define OV_TPOAM_PSC_REVERTIVE 0x10
/* Most LSP/PWs one range may hold: the kernel configuration index space. */
#define OV_TPOAM_RANGE_MAX_SM 65536u

/* Results of the range enable. */
enum { OV_TPOAM_RANGE_DONE = 0, OV_TPOAM_RANGE_PARKED = -1, OV_TPOAM_RANGE_NO_IFACE = 1,
       OV_TPOAM_RANGE_REJECTED = 5, OV_TPOAM_RANGE_NO_ROUTER = 16, OV_TPOAM_RANGE_REFUSED = 18 };

/* ---- records --------------------------------------------------------- */

struct ov_tpoam_lsp_pw_range;
typedef void (*ov_tpoam_rx_fn)(struct ov_tpoam_lsp_pw_range *range, uint32_t sm_id, const uint8_t *msg,
                               uint32_t length, uint16_t channel_type);

struct ov_tpoam_channel_callback {
    uint32_t channel_type;
    ov_tpoam_rx_fn handler;
};

/* Free 16-bit kernel configuration indexes of a port, as sorted disjoint
 * blocks; a range takes one run of N indexes and returns it when it goes. */
struct ov_tpoam_index_block {
    uint32_t start;
    uint32_t end; /* inclusive */
};
struct ov_tpoam_index_pool {
    struct ov_tpoam_index_block *blocks; /* ascending, disjoint */
    uint32_t count;
    uint32_t room;
    uint32_t next; /* where the next search starts */
};

struct ov_tpoam_master {
    pthread_rwlock_t rx_lock;       /* guards rx_handlers */
    struct hash_table *rx_handlers; /* channel type -> struct ov_tpoam_channel_callback */
    pthread_mutex_t index_lock;     /* guards kernel_index and kernel_next_config_index */
    struct ov_tpoam_index_pool kernel_index;
    uint16_t kernel_next_config_index;
    uint8_t kernel_mode;            /* written by the port parameters before any range */
    int kernel_fd;
    struct thread *kernel_stats_timer;
    uint32_t kernel_last_tx_count;
    uint32_t kernel_last_rx_count;
    uint32_t log_modules;           /* modules whose lines go out */
    int64_t dm_hw_offset;           /* 20 ns ticks; every worker's DM trigger writes it, atomically */
};

/* One per worker and port. Routers and NSM interfaces are the core's
 * per-thread tables of the port. */
struct ov_tpoam_child {
    uint32_t app_pkt_count;
    uint32_t app_session_count;
    struct list *kernel_pending_list;
};

struct ov_tpoam_id_alloc;

/* An open learned-information answer of one kind (ping, traceroute, LM,
 * DM) of a router: the reply frame being filled and the LSP/PWs that still
 * owe their record. */
#define OV_TPOAM_HOLDERS 4
struct ov_tpoam_learned_info_holder {
    struct ov_lib_frame *reply_buff; /* none: no answer of this kind is open */
    uint32_t refcount;
    uint32_t append_pos;
    uint8_t more_fragments;
    uint8_t posting;      /* a request's list is being posted: its count is not in yet */
    uint32_t pending_off; /* LSP/PWs counted off while the count was not in */
};
struct ov_tpoam_router {
    struct ov_gen_router *gen;
    struct ov_tpoam_id_alloc *ids;
    struct ov_tpoam_learned_info_holder holders[OV_TPOAM_HOLDERS];
};

#define OV_TPOAM_IFACE_SOCKETS_OPEN 0x4
struct ov_tpoam_iface {
    struct ov_gen_iface *gen;
    uint32_t index; /* the MPLS-TP interface number within the router */
    uint8_t dut_mac[6];
    struct list *ranges;                 /* struct ov_tpoam_lsp_pw_range, order of enabling */
    struct hash_table *working_waiting;  /* protecting range index -> parked frame */
    struct hash_table *nested_waiting;   /* server range index -> parked frame */
    uint16_t flags;
    int write_fd;
    int read_fd;
    struct sockaddr_ll dst;
    struct ov_ring *ring;
};

/* PW status of one LSP/PW (RFC 6478): what it sends and what it hears. */
struct ov_tpoam_pws {
    struct thread *tx_timer; /* carries the refresh it runs for as its value */
    struct thread *rx_timer; /* carries the refresh of the message that started it */
    struct stream *tx_buf;
    int32_t tx_mode; /* 1 after a send command, 2 after a clear command */
    uint32_t fault_tx_count;
    uint32_t fault_rx_count;
    uint32_t clear_tx_count;
    uint32_t clear_rx_count;
    uint32_t local_status;
    uint32_t remote_status;
    uint16_t refresh;
};

/* The state of one LSP or PW: one block per OAM function, each owned by
 * that function. */
struct ov_tpoam_lsp_pw {
    /* 0x1 server working path down, 0x2 its protecting path down (nested
     * ranges); 0x4/0x8 signal fail on working reported here/by the server,
     * 0x10/0x20 the same on protecting (protection layer) */
    uint8_t usability;
    struct thread *pending_admin_event; /* a queued admin trigger, not yet delivered */
    void *cccv;
    void *aps;
    struct ov_tpoam_pws pws;
    void *lm;
    void *dm;
    void *alarm;
    void *ping;
};

struct ov_tpoam_agi {
    uint8_t type;
    uint8_t length;
    uint8_t value[8];
};
/* An AGI as it goes in a packet: type, length, the value. */
#define OV_TPOAM_AGI_TYPE 0
#define OV_TPOAM_AGI_LENGTH 1
#define OV_TPOAM_AGI_VALUE 2
#define OV_TPOAM_AGI_TLV_LEN 10
/* The value: a BGP extended community (RFC 4360 section 3), its type and
 * sub-type first; then a 2-octet AS and a 4-octet number (kind 0x000A) or
 * a 4-octet administrator and a 2-octet number (0x010A, 0x020A). */
#define OV_TPOAM_AGI_KIND 0
#define OV_TPOAM_AGI_AS2 2
#define OV_TPOAM_AGI_AS2_NUMBER 4
#define OV_TPOAM_AGI_ADMIN4 2
#define OV_TPOAM_AGI_ADMIN4_NUMBER 6
enum { OV_TPOAM_AGI_KIND_AS2 = 0x000A, OV_TPOAM_AGI_KIND_IPV4 = 0x010A, OV_TPOAM_AGI_KIND_AS4 = 0x020A };

/* The AGI of an LSP/PW: the range's start advanced by sm_id steps, field
 * by field of its kind; 1 done, -1 left unchanged (kinds differ or are
 * unknown). */
int ov_tpoam_agi_advance(struct ov_tpoam_agi *agi, const struct ov_tpoam_agi *step, uint32_t sm_id);

struct ov_tpoam_lsp_pw_range {
    struct ov_tpoam_iface *iface;
    uint32_t router_index;
    uint32_t iface_index;
    uint32_t range_index;
    uint32_t oam_flags;
    int32_t e_lsp_pw_range;
    struct ov_tpoam_lsp_pw_range *client_range;
    struct ov_tpoam_lsp_pw_range *server_range;
    int32_t lsp_label_count;
    int32_t no_pw_labels_per_lsp;
    uint32_t lsp_out_label_start, lsp_out_label_step;
    uint32_t pw_out_label_start, pw_out_label_step, pw_out_label_lsp_step;
    uint32_t lsp_in_label_start, lsp_in_label_step;
    uint32_t pw_in_label_start, pw_in_label_step, pw_in_label_lsp_step;
    uint32_t global_id, node_id, peer_global_id, peer_node_id;
    uint32_t tunnel_num_start, tunnel_num_step, peer_tunnel_num_start, peer_tunnel_num_step;
    uint32_t lsp_num_start, lsp_num_step, peer_lsp_num_start, peer_lsp_num_step;
    uint32_t ac_id_start, ac_id_step, peer_ac_id_start, peer_ac_id_step;
    struct ov_tpoam_agi agi_start, agi_step, peer_agi_start, peer_agi_step;
    int32_t cc_type;
    int32_t cc_mode;
    int32_t cc_tx_interval_ms, cc_rx_interval_ms;
    uint32_t cc_tx_interval_us, cc_rx_interval_us;
    uint8_t cc_tc;
    int32_t protection_protocol;
    struct ov_tpoam_lsp_pw_range *p_protect_lsppw_range;
    struct ov_tpoam_lsp_pw_range *p_working_lsppw_range;
    uint32_t psc_flags;
    int32_t range_role;
    int32_t protect_range_index;
    uint32_t aps_tx_fast_interval_ms, aps_tx_interval_ms;
    uint32_t wtr_time_ms;
    uint8_t tc;
    char meg_id_prefix[15];
    uint32_t meg_id_step;
    int32_t lm_config_type;
    uint8_t lm_counters_64bit;
    uint8_t lm_priority;
    uint32_t lm_rx_count_start, lm_rx_step, lm_tx_count_start, lm_tx_step;
    int32_t dm_config_type;
    uint8_t dm_priority;
    uint8_t dm_resp_query_format;
    int32_t dm_resp_ts_format;
    uint8_t pw_status_tc;
    uint16_t pw_status_ack_refresh;
    uint8_t alarm_style;
    uint16_t kernel_config_base;
    uint8_t kernel_index_held; /* the base and its N indexes belong to this range */
    uint32_t sm_count;         /* N */
    struct ov_tpoam_lsp_pw *sm;
    uint16_t local_mep_id_base, local_mep_id_step, peer_mep_id_base, peer_mep_id_step;
    uint8_t meg_level;
    void *cccv; /* the transmit threads of continuity check */
};

static inline uint32_t ov_tpoam_pw_per_lsp(const struct ov_tpoam_lsp_pw_range *r)
{
    return r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE && r->no_pw_labels_per_lsp > 0
               ? (uint32_t)r->no_pw_labels_per_lsp
               : 1u;
}

/* ---- the OAM functions' entry points ------------------------------------ */

/* What the range layer and the dispatch call of the OAM functions. A
 * function that is not part of this build leaves its entries empty; its
 * work is then skipped. */
struct ov_tpoam_functions {
    int (*cccv_init_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    int (*cccv_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*cccv_range_start)(struct ov_tpoam_lsp_pw_range *r);
    void (*cccv_range_stop)(struct ov_tpoam_lsp_pw_range *r);
    void (*cccv_trigger)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t action, int flag);
    int (*aps_init_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer, uint32_t inner);
    int (*aps_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    /* A protecting range and its working partner met (or the range got its
     * protection defaults). */
    void (*aps_range_defaults)(struct ov_tpoam_lsp_pw_range *r);
    void (*aps_admin_trigger)(struct ov_tpoam_lsp_pw_range *r, uint32_t trigger, uint32_t sm_id);
    int (*psc_fault)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int fault, int nested);
    int (*protecting_active)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    /* 1:1 protection moved an LSP/PW's traffic (to the protecting path or
     * back); nested tells whether client PWs were told of it. */
    void (*traffic_switch)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int to_protecting, int nested);
    void (*lm_init_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*lm_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*lm_trigger)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*dm_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*dm_trigger)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    int (*ping_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*ping_range_stop)(struct ov_tpoam_lsp_pw_range *r);
    void (*pws_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    void (*alarm_deinit_sm)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
    /* kind 5 AIS or 6 LCK; start 1, clear 0; lck_mode as the alarm record's. */
    void (*alarm_trigger)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int kind, int start, int lck_mode);
    /* Router-wide requests of code 2 other than router enable and disable;
     * the handler owns the frame (-1 when it keeps it). */
    int (*router_request)(struct ov_lib_frame *frame, uint8_t subcode);
    /* Kernel client of high performance mode. */
    void (*kernel_start)(void);
    void (*kernel_stop)(void);
    /* Write socket's error queue (transmit timestamps). */
    int (*tx_timestamp_read)(struct ov_err_read *record);
};
extern struct ov_tpoam_functions ov_tpoam_fn;

/* ---- start-up and threads (ov_tpoam_multithread.c) ---------------------- */

void ov_tpoam_daemon_desc_init(struct ov_daemon_desc *desc);
/* What the start-up registers: the frame codes' dispatch (through which
 * the core replays parked frames), the interface hooks and every OAM
 * module's functions and receivers. */
void ov_tpoam_handlers_register(void);
int ov_tpoam_multithread_callback(int processors);
int ov_tpoam_msg_thread_select(void *frame, int size);
/* The router index of a code-2 payload: 1 and the index, 0 for a sub-code
 * that names none, -1 when the payload is too short to hold it. */
int ov_tpoam_router_word(uint8_t subcode, const uint8_t *payload, uint32_t length, uint32_t *router);
int ov_tpoam_es_thread_select(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                              struct ov_es_data *data);
void *ov_tpoam_master_create(int port);
void *ov_tpoam_child_create(int zero);
/* The teardown of the framework: the port's master on the main thread, a
 * worker's child of a port on that worker, then the worker's own tables. */
void ov_tpoam_master_free(void *ctx);
void ov_tpoam_child_free(void *ctx);
void ov_tpoam_thread_end(void);
struct ov_tpoam_master *ov_tpoam_master_current(void);
struct ov_tpoam_child *ov_tpoam_child_current(void);
int ov_tpoam_register_channel_handler(struct ov_tpoam_master *m, ov_tpoam_rx_fn handler, uint32_t channel_type);
void ov_tpoam_reset_channel_handlers(struct ov_tpoam_master *m);
ov_tpoam_rx_fn ov_tpoam_channel_handler(struct ov_tpoam_master *m, uint32_t channel_type);
int ov_tpoam_port_params(struct ov_lib_frame *frame, uint8_t subcode);
void ov_tpoam_port_clear(ov_done_fn done);
void ov_tpoam_worker_port_reset(ov_done_fn done);
void ov_tpoam_incoming(void *payload, uint8_t type, uint8_t extra, uint16_t size);
/* Thread-message types at the frame priority besides the core's. */
#define OV_TPOAM_MSG_KERNEL_TRIGGER 1
#define OV_TPOAM_MSG_NSM_REPORT 6

/* Logging: a line goes out as a log frame when the port's module mask has
 * one of the line's module bits and the port's level is at least the
 * line's. */
void ov_tpoam_log(uint32_t modules, int level, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
int ov_tpoam_log_on(uint32_t modules, int level);
/* The priority sender (main thread): a frame of send class 2 to the
 * high-priority queue, 5 the low, 6 the lower, where the log lines may be
 * dropped once it is full and the other frames are not. */
int ov_tpoam_send_prio_msg(uint8_t *frame, int send_class);
/* Tests: a level used when no port record exists (-1: none). */
void ov_tpoam_log_set_fallback_level(int level);
/* An impossible value of our own data: a record in the assert file, then on. */
void ov_tpoam_assert_record(const char *file, int line, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
#define OV_TPOAM_ASSERT_RECORD(...) ov_tpoam_assert_record(__FILE__, __LINE__, __VA_ARGS__)
/* The file name the assert records go to ("" before the first); tests
 * start a new file per port-card root. */
const char *ov_tpoam_assert_file(void);
void ov_tpoam_assert_file_reset(void);
void ov_tpoam_count(enum ov_tpoam_counter counter, int32_t delta);

/* Kernel configuration index pool of a port (ov_tpoam_id_alloc.c). */
int ov_tpoam_index_pool_init(struct ov_tpoam_index_pool *pool);
void ov_tpoam_index_pool_free(struct ov_tpoam_index_pool *pool);
/* 0 and the first index of `count` free consecutive indexes, or -1. */
int ov_tpoam_index_pool_get(struct ov_tpoam_index_pool *pool, uint32_t count, uint16_t *base);
void ov_tpoam_index_pool_put(struct ov_tpoam_index_pool *pool, uint16_t base, uint32_t count);

/* ---- NSM (ov_tpoam_nsm.c) ------------------------------------------------ */

void *ov_tpoam_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc);
/* Which threads wait for or hold an NSM interface of a port: a report that
 * reaches another thread's NSM session is passed on to them. */
void ov_tpoam_nsm_claim(uint16_t port, uint32_t id, const char *name);
void ov_tpoam_nsm_release(uint16_t port, uint32_t id, const char *name);
void ov_tpoam_nsm_release_port(uint16_t port);
uint64_t ov_tpoam_nsm_interested(uint16_t port, uint32_t id, const char *name);
void ov_tpoam_nsm_forwarded(void *payload, uint16_t size);
int ov_tpoam_nsm_link_cb(int type, struct nsm_client_handler *conn, void *body);
int ov_tpoam_nsm_update_cb(int type, struct nsm_client_handler *conn, void *body);
int ov_tpoam_nsm_addr_cb(int type, struct nsm_client_handler *conn, void *body);
int ov_tpoam_nsm_service_cb(int type, struct nsm_client_handler *conn, void *body);
void ov_tpoam_nsm_registry_free(void);

/* ---- chassis messages (ov_tpoam_msg.c) ----------------------------------- */

typedef int (*ov_tpoam_msg_fn)(struct ov_lib_frame *frame, uint8_t subcode);
/* The handler of a message code (the handler owns the frame it is given). */
ov_gen_frame_handler ov_tpoam_msg_handler(uint8_t code);
void ov_tpoam_msg_register_all(void);
/* The payload length a frame needs for its code and sub-code (0: none). */
uint32_t ov_tpoam_msg_min_length(uint8_t code, uint8_t subcode);
void ov_tpoam_es_ack_router(uint32_t router, int32_t status, const char *text);
void ov_tpoam_es_ack_iface(uint32_t router, uint32_t iface, int32_t status, const char *text);
void ov_tpoam_es_ack_range(uint32_t router, uint32_t iface, uint32_t range, int32_t status, const char *text);
int ov_tpoam_psc_trigger(struct ov_lib_frame *frame);
int ov_tpoam_pdu_trigger(struct ov_lib_frame *frame);
uint32_t ov_tpoam_frame_payload_len(const struct ov_lib_frame *frame);

/* ---- routers and interfaces (ov_tpoam_router.c) -------------------------- */

int ov_tpoam_router_enable(struct ov_lib_frame *frame);
int ov_tpoam_router_disable(struct ov_lib_frame *frame);
int ov_tpoam_iface_enable(struct ov_lib_frame *frame);
int ov_tpoam_iface_disable(struct ov_lib_frame *frame);
void ov_tpoam_es_event(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                       struct ov_es_data *data, void *arg);
struct ov_tpoam_router *ov_tpoam_router_find(uint32_t router);
struct ov_tpoam_iface *ov_tpoam_iface_find(struct ov_tpoam_router *router, uint32_t iface);
struct if_hooks *ov_tpoam_if_hooks(void);
int ov_tpoam_iface_create_hook(struct interface *ifp);
/* Removes an NSM interface from the thread's tables with its generic
 * interface (deregistered with NSM when it was asked for). */
void ov_tpoam_nsm_iface_destroy(struct interface *ifp);
void ov_tpoam_iface_update(struct interface *ifp);
void ov_tpoam_iface_down(struct interface *ifp);
int ov_tpoam_parse_mac(const uint8_t *text, size_t length, uint8_t out[6]);
void ov_tpoam_routers_reset(void);

/* ---- ranges (ov_tpoam_lsp_pw_range.c, ov_tpoam_nested_ranges.c) ---------- */

int ov_tpoam_mpls_range_set(struct ov_lib_frame *frame, int first_run);
int ov_tpoam_range_disable(struct ov_lib_frame *frame);
void ov_tpoam_es_range_deactivate(uint32_t router, uint32_t iface, uint32_t range, uint32_t ack,
                                  uint32_t instance);
int ov_tpoam_get_labels_from_smid(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t *first,
                                  uint32_t *second);
int ov_tpoam_get_in_labels_from_smid(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t *first,
                                     uint32_t *second);
struct ov_tpoam_lsp_pw_range *ov_tpoam_find_lsp_pw_by_labels(struct ov_tpoam_iface *iface, uint32_t first,
                                                             uint32_t second, uint32_t *sm_id);
struct ov_tpoam_lsp_pw_range *ov_tpoam_range_find(struct list *ranges, uint32_t range_index);
int ov_tpoam_init_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second);
int ov_tpoam_deinit_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_range_destroy(struct ov_tpoam_lsp_pw_range *r);
int ov_tpoam_nested_notify(struct ov_tpoam_lsp_pw_range *server, uint32_t lsp, int event);
void ov_tpoam_cc_index_down(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
void ov_tpoam_cc_index_up(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
int ov_tpoam_protecting_active(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);
/* ---- dynamic label change (ov_tpoam_dynamic_label_change.c) -------------- */

/* The first label of every packet the LSP/PW has prepared (in kernel mode
 * its session is given the new frame). */
void ov_tpoam_replace_packet_labels(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t label);
/* The PWs of LSP `lsp` of a nested client range follow a new outer label;
 * tracker_flag: their own protection moved their traffic already. */
void ov_tpoam_nested_label_change(struct ov_tpoam_lsp_pw_range *client, uint32_t lsp, uint32_t label,
                                  uint32_t in_label, int tracker_flag);
/* Ready callbacks of the port's label tracker, kinds 13 (outer) and 14
 * (inner): 0, or 1 when the thread holds no router table for the port. */
int ov_tpoam_dlc_sync_outer(void *unused, uint32_t kind);
int ov_tpoam_dlc_sync_inner(void *unused, uint32_t kind);
void ov_tpoam_dlc_sync_range_outer(struct ov_tpoam_lsp_pw_range *r);
void ov_tpoam_dlc_sync_range_inner(struct ov_tpoam_lsp_pw_range *r);
void ov_tpoam_dlc_sync_nested_outer(struct ov_tpoam_lsp_pw_range *r);
/* A protecting range's LSP/PW changed path: its working flow takes this
 * range's labels (protecting_labels) or the working range's. */
void ov_tpoam_dlc_switch_traffic(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int protecting_labels,
                                 int tracker_flag);
/* The two ready callbacks on the current port's tracker. */
void ov_tpoam_dlc_port_init(void);
void ov_tpoam_dlc_register(void);
void ov_tpoam_iface_free_waiting(struct ov_tpoam_iface *iface);

/* ---- packet path (ov_tpoam_packet.c) ------------------------------------- */

int ov_tpoam_iface_sockets_open(struct ov_tpoam_iface *iface);
void ov_tpoam_iface_sockets_close(struct ov_tpoam_iface *iface);
int ov_tpoam_iface_send(struct ov_tpoam_iface *iface, const void *data, uint32_t length);
int ov_tpoam_hw_tx_timestamps_on(int fd);
/* Where the OAM functions' packets go: the interface's send, unless a test
 * captures them. */
extern int (*ov_tpoam_transmit)(struct ov_tpoam_iface *iface, const void *data, uint32_t length);
int ov_tpoam_ring_read(struct ov_io_ctx *io);
int ov_tpoam_rcv_check(const uint8_t *frame, uint32_t length, struct ov_tpoam_iface *iface);
void ov_tpoam_ip_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *packet, uint32_t length,
                     uint16_t channel_type);
void ov_tpoam_udp_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *datagram, uint32_t length,
                      const uint8_t *ip_header);
/* Receivers of what arrives inside channel 0x0021 (LSP ping, BFD). */
extern void (*ov_tpoam_udp_ping_rcv)(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *payload,
                                     uint32_t length, const uint8_t *ip_header, const uint8_t *udp_header);
extern ov_tpoam_rx_fn ov_tpoam_udp_bfd_rcv;
/* The receive handler that the port parameters register for a channel
 * type: the one its function set, else one that drops what arrives. */
ov_tpoam_rx_fn ov_tpoam_default_rx_handler(uint16_t channel_type);
void ov_tpoam_set_rx_handler(uint16_t channel_type, ov_tpoam_rx_fn handler);
/* The head of every packet of an LSP/PW: the LSP/PW label, the GAL or PW
 * label, the G-ACh word (RFC 5586: 0001, version, reserved, then the
 * channel type in its low half). */
#define OV_TPOAM_PKT_OUTER_LABEL 0
#define OV_TPOAM_PKT_INNER_LABEL 4
#define OV_TPOAM_PKT_GACH 8
#define OV_TPOAM_PKT_GACH_CHANNEL 10
#define OV_TPOAM_PKT_HDR_LEN 12
#define OV_TPOAM_GACH_WORD 0x10000000u
int ov_tpoam_put_gach_hdr(struct stream *s, uint32_t first, uint32_t second, uint16_t channel_type);
/* The head into the first OV_TPOAM_PKT_HDR_LEN bytes of buf. */
int ov_tpoam_write_gach_hdr(uint8_t *buf, uint32_t first, uint32_t second, uint16_t channel_type);
/* The channel type of a packet built with the head above; 0 when it is
 * shorter than the head. */
uint16_t ov_tpoam_packet_channel(const struct stream *s);
/* The bytes of a packet being built from `at` on, as a bounded writer
 * over the packet's own size. */
static inline struct ov_wr ov_tpoam_packet_writer(struct stream *s, size_t at)
{
    struct ov_wr w;
    const int in = s && s->data && at <= s->size;
    ov_wr_init(&w, in ? s->data + at : NULL, in ? s->size - at : 0);
    return w;
}
int ov_tpoam_put_ach_tlv_hdr(struct stream *s, uint16_t length);
int ov_tpoam_put_udp_hdr(struct stream *s, uint16_t source, uint16_t destination, uint16_t length);
int ov_tpoam_put_ipv4_hdr(struct stream *s, uint8_t ttl, uint32_t source, uint32_t destination, int router_alert,
                          uint16_t total_length);
/* The label of the label stack entry in the first four bytes of packet. */
void ov_tpoam_replace_label(uint8_t *packet, uint32_t label);
/* A label stack entry. */
static inline uint32_t ov_tpoam_label_entry(uint32_t label, uint8_t tc, int bottom, uint8_t ttl)
{
    return (label << 12) | ((uint32_t)(tc & 7) << 9) | (bottom ? 0x100u : 0u) | ttl;
}

/* ---- PW status (ov_tpoam_pwstatus.c) ------------------------------------ */

void ov_tpoam_pw_status_register(void);
int ov_tpoam_pw_status_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length);
/* Router triggers of sub-codes 8 (send) and 9 (clear); the frame stays the
 * caller's. */
int ov_tpoam_pw_status_router_trigger(struct ov_lib_frame *frame, uint8_t subcode);

/* ---- identifiers and echo fields (ov_tpoam_id_alloc.c, ov_tpoam_echo.c) -- */

struct ov_tpoam_id_range {
    uint32_t start;
    uint32_t end;
};
struct ov_tpoam_id_alloc {
    uint32_t min;
    uint32_t max;
    struct list *free_ranges;
    uint32_t last;
};
struct ov_tpoam_id_alloc *ov_tpoam_id_alloc_create(uint32_t min, uint32_t max);
void ov_tpoam_id_alloc_reset(struct ov_tpoam_id_alloc *a);
/* 0 when no value is free. */
uint32_t ov_tpoam_id_alloc_get(struct ov_tpoam_id_alloc *a);
void ov_tpoam_id_alloc_put(struct ov_tpoam_id_alloc *a, uint32_t id);
void ov_tpoam_id_alloc_destroy(struct ov_tpoam_id_alloc *a);

/* The echo fields are the core codec's (ov_mpls_echo.h). */
uint32_t ov_tpoam_sender_handle(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id);

#ifdef __cplusplus
}
#endif

#endif
