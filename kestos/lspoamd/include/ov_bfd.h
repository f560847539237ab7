/* BFD and S-BFD in lspoamd: sessions over LSPs (RFC 5884), over pseudowire
 * VCCV channels (RFC 5885) and as S-BFD initiators (RFC 7880, 7881), their
 * state machine, transmission and reception, the event-service requests on
 * them, the S-BFD reflector and static initiators, and the BFD side of an
 * OAM interface (its session table, waiting and pending lists).
 *
 * Everything here belongs to the worker that owns the OAM interface; the
 * interface's recursive lock guards its session table (walks, insertions,
 * removals), which is the only structure another path may reach while a
 * walk runs. */
#ifndef LSPOAMD_OV_BFD_H
#define LSPOAMD_OV_BFD_H

#include <linux/if_packet.h>
#include <netinet/in.h>
#include <stdint.h>
#include <sys/socket.h>
#include <sys/types.h>

#include "bintree.h"
#include "linklist.h"
#include "ov_assert.h"
#include "ov_es_value.h"
#include "ov_lspoam.h"
#include "ov_per_session_stats.h"
#include "ov_timer_array.h"
#include "ov_bfd_machine.h"
#include "ov_bfd_packet.h"
#include "ov_state_table.h"
#include "prefix.h"
#include "stream.h"
#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

#define BFD_ASSERT_FILE "/shared/port/bfd_assert_%d_%b_%G_%I_%M_%S_%P.txt"
#define BFD_ASSERT(cond) OV_ASSERT_TO(BFD_ASSERT_FILE, cond, #cond)

/* ---- the control packet (RFC 5880 4.1, without authentication): the
 * core's codec (ov_bfd_packet.h) ---------------------------------------------------------- */
#define OV_BFD_CTRL_LEN BFD_CTRL_LEN
#define OV_BFD_VERSION BFD_VERSION
#define OV_BFD_FLAG_P BFD_FLAG_P
#define OV_BFD_FLAG_F BFD_FLAG_F
#define OV_BFD_FLAG_C BFD_FLAG_C
#define OV_BFD_FLAG_A BFD_FLAG_A
#define OV_BFD_FLAG_D BFD_FLAG_D
#define OV_BFD_FLAG_M BFD_FLAG_M
/* Results of ov_bfd_ctrl_pkt_check: 1, or the first failed check. */
enum {
    OV_BFD_CHECK_OK = BFD_CHECK_OK,
    OV_BFD_CHECK_VERSION = BFD_CHECK_BAD_VERSION,
    OV_BFD_CHECK_AUTH = BFD_CHECK_AUTH,
    OV_BFD_CHECK_LENGTH = BFD_CHECK_BAD_LENGTH,
    OV_BFD_CHECK_MY_DISC = BFD_CHECK_NO_DISCRIMINATOR,
    OV_BFD_CHECK_MULT = BFD_CHECK_NO_MULTIPLIER
};

/* Ports and constants. */
#define BFD_MPLS_UDP_PORT 3784   /* inside an LSP or pseudowire, to 127.0.0.1 */
#define BFD_IP_UDP_PORT 4784     /* over plain IP/UDP */
#define SBFD_UDP_PORT 7784       /* S-BFD reflector */
#define BFD_SRC_PORT_FIRST 49152 /* RFC 5881 4 */
#define BFD_SLOW_MS 1000         /* RFC 5880 6.8.3: no faster than 1 s while not Up */
#define BFD_START_RETRY_SEC 5
#define BFD_MPLS_BUF 68
#define BFD_IP_UDP_HDR 28
#define BFD_LOOPBACK 0x7F000001u
#define BFD_SERVICE_SBFD 8192 /* service kind of an S-BFD static initiator */

/* States, events and their names, the facts of the rows and the actions:
 * the daemons' one BFD machine (ov_bfd_machine.h). */

/* Diagnostics (RFC 5880 4.1). */
enum {
    BFD_DIAG_NONE = 0,
    BFD_DIAG_DETECT_EXPIRED = 1,
    BFD_DIAG_ECHO_FAILED = 2,
    BFD_DIAG_NEIGHBOR_DOWN = 3,
    BFD_DIAG_ADMIN_DOWN = 7
};

/* Session flags. */
#define BFD_SESS_DEMAND 0x0002
#define BFD_SESS_POLL 0x0004     /* poll sequence running: P in the packets */
#define BFD_SESS_FINAL 0x0008    /* F owed in the next packet */
#define BFD_SESS_MPLS 0x0010     /* counted in the port's MPLS BFD statistics */
#define BFD_SESS_FORGET 0x0040   /* forget the remote discriminator when down */
#define BFD_SESS_ADMIN 0x0200    /* administratively down */
#define BFD_SESS_TX_PAUSE 0x0400 /* transmission paused */
#define BFD_SESS_HAS_MPLS 0x1000 /* has MPLS info */
#define BFD_SESS_RX_PAUSE 0x2000 /* received packets dropped */
/* Client protocols of a session. */
#define BFD_CLIENT_LSPOAM 0x0200
#define BFD_CLIENT_OTHER 0x0100

/* Where a session is kept. */
enum { BFD_IN_NONE = 0, BFD_IN_TABLE = 1, BFD_IN_WAITING = 2, BFD_IN_PENDING = 3 };

/* Per-session statistics ids (counter i of the interface's row). */
enum {
    BFD_PSS_TX = 2,
    BFD_PSS_RX = 3,
    BFD_PSS_SESSIONS = 4,
    BFD_PSS_UP = 5,
    BFD_PSS_FLAPS = 6,
    SBFD_PSS_INITIATORS = 11,
    SBFD_PSS_INITIATORS_UP = 12,
    SBFD_PSS_INITIATOR_FLAPS = 13,
    SBFD_PSS_TX = 14,
    SBFD_PSS_RX = 15,
    SBFD_PSS_REPLY_DROPPED = 16,
    SBFD_PSS_REQ_ACCEPTED = 17,
    SBFD_PSS_RESP_TX = 18,
    SBFD_PSS_REQ_DROPPED = 19
};

struct ov_sbfd_static_initiator;

/* The MPLS side of a session. */
struct ov_bfd_session_mpls_info {
    uint32_t label_info[3];
    uint32_t fec_kind;
    uint16_t lsp_key1, lsp_key2;
    uint16_t fec_format; /* 0: two numbers, 1: IPv4 address and number */
    uint32_t fec_addr;
    uint16_t fec_num1, fec_num2;
    struct ov_lspoam_svc *svc; /* the tunnel service the session belongs to */
    uint8_t udp_mode;          /* IPv4/UDP to port 4784 (kernel adds the IP header) */
    uint8_t raw_ip_mode;       /* raw IPv4 (S-BFD initiator without labels) */
    uint8_t bootstrap;         /* LSP-ping bootstrap running */
    struct ov_sbfd_static_initiator *initiator; /* S-BFD initiator sessions */
};

/* A BFD session. The discriminator comes first: the session table's
 * compare reads the key of a lookup and of a stored session alike. */
struct ov_bfd_session {
    uint32_t my_disc;
    struct ov_bfd_router *router;
    struct ov_bfd_iface *iface;
    struct ov_bfd_iface *parent_iface;
    uint32_t your_disc;
    struct prefix peer;
    struct prefix local;
    struct ov_st_state state; /* the machine's table alone writes it (ov_bfd_fsm.c) */
    uint32_t prev_state;
    uint32_t last_event;
    uint32_t session_id;
    int32_t send_fd;
    struct sockaddr_in ip_dst;
    struct sockaddr_ll ll_dst;
    uint32_t tx_count;
    uint32_t rx_count;
    uint16_t missed;
    uint16_t missed_limit;
    struct ov_bfd_ctrl *last_rx;
    uint32_t udp_src_port;
    struct thread *tx_timer;          /* own periodic timer */
    struct thread *retry_timer;       /* 5 s start retry */
    struct ov_tarray_event *tx_entry; /* entry in one of the interface's arrays */
    struct ov_tarray *tx_array;
    struct thread *start_event;
    uint32_t tx_interval;     /* ms */
    uint32_t detect_interval; /* ms */
    uint32_t detect_mult;
    uint32_t flap_count;
    uint32_t desired_min_tx; /* ms */
    uint32_t up_time;
    uint16_t flags;
    uint16_t clients;
    uint8_t local_diag;
    uint16_t pending_requests;
    uint8_t requested_diag;
    uint8_t has_request;
    uint32_t request; /* event-service instance answered by this session */
    struct ov_bfd_session_mpls_info *mpls;
    struct stream *tx_buf;
    struct ov_per_session_stats *stats_row;
    uint8_t where; /* BFD_IN_... */
};

/* What a tunnel service holds of its BFD: the session and, for an LSP
 * ingress, the bootstrap ping. */
struct ov_bfd_holder {
    struct ov_bfd_session *session;
    void *ping;
    struct ov_lspoam_ping_config *ping_cfg;
};

/* Record of a session deleted while paused or administratively down. */
struct ov_bfd_paused_del {
    uint8_t local_family;
    uint8_t local[16];
    uint8_t peer_family;
    uint8_t peer[16];
    uint8_t flag;
    uint16_t bits; /* BFD_SESS_TX_PAUSE, BFD_SESS_ADMIN */
};

struct ov_bfd_sock_pair {
    int fd[2];
    uint32_t addr; /* host order */
};

/* The S-BFD reflector of an OAM interface. */
struct ov_sbfd_responder {
    uint32_t local_index;
    uint32_t local_disc;
    uint32_t required_min_rx; /* ms */
    uint32_t pause_check;
    uint32_t state; /* 0 AdminDown, 2 Up */
    struct stream *resp;
    struct listnode *label_req;
    int write_fd;
    struct bintree *learned;
};

/* S-BFD static initiator configuration (host order). */
struct sbfd_label_entry {
    uint32_t label;
    uint8_t exp;
    uint8_t ttl;
};
struct sbfd_initiator_config {
    uint32_t local_index;
    uint32_t local_disc;
    uint32_t remote_disc;
    uint32_t tx_interval;
    uint32_t dest;
    uint32_t mult;
    uint32_t label_count;
    struct sbfd_label_entry labels[];
};

struct ov_sbfd_static_initiator {
    uint32_t index; /* first: the initiator tree's key */
    struct sbfd_initiator_config *cfg;
    struct ov_bfd_session *session;
    struct ov_bfd_iface *iface;
    int rx_fd; /* 0 or less: not open */
    uint32_t reported; /* 0 stopped, 1 down, 2 up */
    struct ov_per_session_stats *stats_row;
    struct ov_lspoam_svc *svc;
    struct ov_bfd_holder *holder;
};

/* The BFD side of an OAM interface. */
struct ov_bfd_iface_sessions {
    struct bintree *sessions; /* by my discriminator; guarded by the interface's lock */
    struct list *waiting;     /* local address gone */
    struct list *pending;     /* connected interface not up */
    struct list *sock_pairs;
    struct bintree *paused;
    /* Event service. */
    struct list *es_pending;
    struct ov_bfd_session *replying;
    struct thread *es_work;
    struct list *superseded; /* instances answered with the next answer */
    /* S-BFD. */
    struct ov_sbfd_responder *responder;
    struct bintree *initiators;
    uint32_t initiators_up;
    uint8_t ipv4_ready;
    uint8_t pending_in_use;
    struct prefix ipv4_src;
};

/* Per thread and port. */
struct ov_bfd_thread_port {
    struct hash_table *sbfd_learned;
};

/* ---- daemon wiring ------------------------------------------------------------ */
/* Installs the BFD functions of tunnel services, the S-BFD message handlers
 * and the event-service handler. */
void ov_lspoam_bfd_init(void);
struct ov_bfd_thread_port *ov_bfd_thread_port_get(int create);
void ov_bfd_thread_port_reset(void);

/* The LSP-ping bootstrap of BFD over an LSP: the ping engine starts
 * periodic echo requests with a BFD Discriminator TLV on an ingress LSP
 * service and stops them when the session is up. */
struct ov_lspoam_bfd_ping_hooks {
    /* Starts the bootstrap's echo requests; cfg is the bootstrap's own copy
     * (kept until destroy), disc the value of the BFD Discriminator TLV.
     * Returns the ping's data, or NULL. */
    void *(*start)(struct ov_lspoam_svc *svc, struct ov_lspoam_ping_config *cfg, uint32_t disc);
    /* The session is up: the echo requests and their timeouts stop. */
    void (*stop)(void *ping);
    /* Frees the ping's data. */
    void (*destroy)(void *ping);
};
void ov_lspoam_bfd_set_ping_hooks(const struct ov_lspoam_bfd_ping_hooks *hooks);

/* ---- reception (the demultiplexer's entry) -------------------------------------- */
/* One received BFD or S-BFD control packet and what the receive path knows
 * of it. */
struct ov_bfd_rx_info {
    const uint8_t *ctrl; /* the control packet as received */
    uint32_t ctrl_len;   /* bytes present from ctrl on */
    uint32_t src;        /* IPv4 source, host order; 0 without an IP header */
    uint32_t dst;        /* IPv4 destination, host order; 0 without one */
    uint16_t src_port;   /* UDP ports; 0 without UDP (PW-ACH) */
    uint16_t dst_port;
    uint32_t depth;         /* label-stack depth; 0: no labels */
    uint32_t routing_label; /* as classified by ov_lspoam_classify_label_stack */
    uint32_t bottom_label;
    uint16_t info; /* packet-information word of a captured frame */
};
/* Result codes of the check of a received packet. */
enum { BFD_RX_BY_DISC = 1, BFD_RX_BY_LABEL = 3, BFD_RX_SBFD = 5, BFD_RX_REJECT = -1 };
/* The checks of a received packet: fills out (intervals in ms) and returns
 * BFD_RX_BY_DISC, BFD_RX_BY_LABEL, BFD_RX_SBFD or BFD_RX_REJECT (logged);
 * *basic gets the basic check's result. */
int ov_lspoam_bfd_check_received(const struct ov_bfd_rx_info *rx, struct ov_bfd_ctrl *out, int *basic);
/* A received packet on an OAM interface: checked, matched to its session
 * (by Your Discriminator, else by the incoming label) and run through the
 * session, or handed to the S-BFD reflector. 0 handled or dropped after
 * matching, -1 rejected. */
int ov_lspoam_bfd_rx(struct ov_bfd_iface *iface, const struct ov_bfd_rx_info *rx);
/* A datagram of the BFD UDP socket (port 4784), as ov_lspoam_bfd_rx. */
int ov_lspoam_bfd_udp_rx(struct ov_bfd_iface *iface, const uint8_t *data, uint32_t length, uint32_t src);
void ov_bfd_process_timer_changes(struct ov_bfd_session *s, const struct ov_bfd_ctrl *rx);
void ov_bfd_session_set_multiplier(struct ov_bfd_session *s, uint32_t mult);

/* ---- transmission --------------------------------------------------------------- */
void ov_lspoam_make_mpls_bfd_pkt(struct ov_bfd_session *s);
void ov_lspoam_bfd_refresh_ctrl(struct ov_bfd_session *s);
int ov_lspoam_send_triggered_bfd(struct ov_bfd_session *s);
void ov_lspoam_initiate_periodic_bfd(struct ov_bfd_session *s);
void ov_lspoam_bfd_stop_periodic(struct ov_bfd_session *s);
int ov_lspoam_bfd_send_params(struct ov_bfd_session *s);
int ov_lspoam_bfd_periodic_send(struct ov_bfd_session *s);
uint32_t ov_lspoam_bfd_periodic_period(uint32_t tx_interval);
/* The session's state-and-flags byte as it goes out. */
uint8_t ov_lspoam_bfd_state_flags(const struct ov_bfd_session *s);
int ov_lspoam_bfd_is_sbfd(const struct ov_bfd_session *s);
/* Send seam for tests: NULL sends on the socket. */
typedef ssize_t (*ov_bfd_sendto_fn)(int fd, const void *buf, size_t len, int flags, const struct sockaddr *to,
                                    socklen_t tolen);
void ov_lspoam_bfd_set_sendto(ov_bfd_sendto_fn fn);
ssize_t ov_lspoam_bfd_sendto(int fd, const void *buf, size_t len, int flags, const struct sockaddr *to,
                             socklen_t tolen);

/* ---- state machine -------------------------------------------------------------- */
/* The session's state (enum ov_bfd_state). */
static inline uint32_t ov_bfd_state(const struct ov_bfd_session *s) { return (uint32_t)ov_st_get(&s->state); }
/* One of the session's own events (BFD_EV_*) through the table: the new
 * state, which an event the table does not take in the state leaves. */
uint32_t ov_bfd_apply(struct ov_bfd_session *s, uint32_t event);
int ov_bfd_fsm_event(struct ov_bfd_session *s, uint32_t event);
int ov_bfd_process_link_down(struct ov_bfd_session *s, int hard);
void ov_bfd_session_rx(struct ov_bfd_session *s, const struct ov_bfd_ctrl *rx);
void ov_bfd_detect_timeout(struct ov_bfd_session *s);

/* ---- sessions ------------------------------------------------------------------- */
struct ov_bfd_session *ov_bfd_session_new(void);
struct ov_bfd_session *ov_bfd_mpls_session_new(void);
struct ov_bfd_session *ov_bfd_sbfd_session_new(uint32_t label_count);
void ov_bfd_session_free(struct ov_bfd_session *s);
void ov_bfd_session_stop(struct ov_bfd_session *s);
/* Takes the session out of wherever its interface keeps it. */
void ov_bfd_session_unlink(struct ov_bfd_session *s);
void ov_bfd_session_delete(struct ov_bfd_iface *iface, uint32_t my_disc);
struct ov_bfd_session *ov_bfd_session_find_by_disc(struct ov_bfd_iface *iface, uint32_t session_id);
struct ov_bfd_session *ov_bfd_session_find_by_peer(struct ov_bfd_iface *iface, uint8_t family, const void *addr);
int ov_bfd_session_table_add(struct ov_bfd_iface *iface, struct ov_bfd_session *s, struct ov_bfd_session **existing);
uint32_t ov_bfd_disc_alloc(struct ov_bfd_iface *iface);
uint32_t ov_bfd_udp_src_port_next(struct ov_bfd_router *router);
void ov_bfd_mpls_session_init(struct ov_bfd_session *s);
void ov_bfd_paused_session_remember(struct ov_bfd_iface *iface, struct ov_bfd_session *s);
void ov_bfd_paused_session_restore(struct ov_bfd_session *s);
/* The MPLS-session steps shared by the LSP ingress, the egress and VCCV;
 * NULL when no discriminator is free. */
struct ov_bfd_session *ov_bfd_mpls_session_create(struct ov_lspoam_svc *svc, uint32_t your_disc, uint32_t peer);
void ov_bfd_session_slow_intervals(struct ov_bfd_session *s);
uint32_t ov_bfd_session_slow_ms(const struct ov_bfd_session *s);

/* LSP and VCCV services. */
void *ov_lspoam_start_mpls_bfd_for_ingress_tunnel(struct ov_lspoam_svc *svc);
int ov_lspoam_bootstrap_bfd_mpls_session(struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface, uint32_t disc,
                                         uint32_t src);
void ov_lspoam_stop_mpls_bfd_for_tunnel(struct ov_lspoam_svc *svc, int egress);
void *ov_lspoam_start_vccv_bfd_for_tunnel(struct ov_lspoam_svc *svc);
void ov_lspoam_stop_vccv_bfd_for_tunnel(struct ov_lspoam_svc *svc, int egress);
struct ov_bfd_holder *ov_lspoam_bfd_holder_of(struct ov_lspoam_svc *svc);
/* The host's BFD pause and resume trigger on one session: reception
 * (received packets dropped) or transmission. */
int ov_bfd_session_trigger_rx(struct ov_bfd_session *s, int pause);
int ov_bfd_session_trigger_tx(struct ov_bfd_session *s, int pause);
struct ov_lspoam_li_session;
/* The session fields of a learned-information record: 1 and the fields, or
 * 0 when the service has no session. vccv: the VCCV session, else the LSP
 * BFD one. */
int ov_lspoam_bfd_session_info(struct ov_lspoam_svc *svc, int vccv, struct ov_lspoam_li_session *out);
void ov_lspoam_bfd_bootstrap_complete(struct ov_bfd_session *s);
int ov_mpls_oam_bfd_vccv_add_mpls_label_stack(struct stream *s, struct ov_lspoam_svc *svc, uint8_t ttl1,
                                              uint8_t ttl2);
int ov_mpls_oam_bfd_vccv_get_label_stack_len(struct ov_lspoam_svc *svc);
uint32_t ov_bfd_vccv_ip_udp_hdr_len(struct ov_lspoam_svc *svc);

/* ---- the BFD side of OAM interfaces ------------------------------------------------- */
void ov_bfd_iface_sessions_new(struct ov_bfd_iface *iface);
void ov_bfd_iface_sessions_free(struct ov_bfd_iface *iface);
void ov_bfd_iface_sessions_addr_add(struct ov_bfd_iface *iface, struct connected *c);
void ov_bfd_iface_sessions_addr_del(struct ov_bfd_iface *iface, struct prefix *p);
void ov_bfd_iface_sbfd_stop(struct ov_bfd_iface *iface);
void ov_bfd_iface_sessions_stop(struct ov_bfd_iface *iface);
void ov_lspoam_park_auto_bfd_sessions(struct ov_bfd_iface *iface);
void ov_lspoam_resume_auto_bfd_sessions(struct ov_bfd_iface *iface);
void ov_bfd_iface_pending_add(struct ov_bfd_iface *iface, struct ov_bfd_session *s);
/* 1 when MPLS is enabled and the connected interface is up. */
int ov_bfd_iface_mpls_ready(const struct ov_bfd_iface *iface);
struct ov_bfd_iface *ov_bfd_es_find_iface(uint32_t router_id, uint32_t iface_id, uint32_t *code);

/* ---- event service --------------------------------------------------------------- */
enum {
    BFD_ES_PAUSE = 3,
    BFD_ES_RESUME = 4,
    BFD_ES_SET_DIAG = 5,
    BFD_ES_ADMIN_DOWN = 6,
    BFD_ES_ADMIN_UP = 7,
    BFD_ES_POLL = 10,
    BFD_ES_ENABLE_ROUTER = 11,
    BFD_ES_DISABLE_ROUTER = 12,
    BFD_ES_ENABLE_IFACE = 13,
    BFD_ES_DISABLE_IFACE = 14,
    BFD_ES_DELETE_SESSION = 16,
    BFD_ES_DELETE_RESPONDER = 18,
    BFD_ES_DELETE_INITIATOR = 20
};
/* Request and reply bits of a session's pending requests. */
#define BFD_REQ_PAUSE 0x0001
#define BFD_REQ_RESUME 0x0002
#define BFD_REQ_DIAG 0x0004
#define BFD_REQ_POLL 0x0020
#define BFD_REQ_ADMIN_DOWN 0x0040
#define BFD_REQ_ADMIN_UP 0x0080
#define BFD_REQ_REPLY_SHIFT 8
void ov_bfd_es_event(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                     struct ov_es_data *data, void *arg);
void ov_bfd_es_send_status(int code, int has_request, uint32_t instance, uint32_t router_id, uint32_t iface_id,
                           uint32_t session_id);
/* A session leaves the pending work before its action: its reply is handed
 * to a session queued before it, else dropped (keep) or failed. */
void ov_bfd_es_session_dropped(struct ov_bfd_session *s, struct ov_bfd_iface *iface, int keep);
void ov_bfd_es_iface_gone(struct ov_bfd_iface *iface);
/* Answers an interface-enable request (kind 13) of the router and interface. */
void ov_bfd_es_iface_set_answer(uint32_t router_id, uint32_t iface_id, int32_t status, const char *text);
/* Answers a router-enable request (kind 11) of the router. */
void ov_bfd_es_router_enable_answer(uint32_t router_id);
/* Reply seam for tests: NULL answers through the core's event service. */
typedef void (*ov_bfd_es_reply_fn)(uint32_t instance, int32_t status, const char *text);
void ov_bfd_es_set_reply_hook(ov_bfd_es_reply_fn fn);
int ov_lspoam_es_type_to_session_class(int32_t type);

/* ---- S-BFD reflector ------------------------------------------------------------- */
int ov_lspoam_init_sbfd_responder(struct ov_bfd_iface *iface, uint32_t local_index, uint32_t local_disc,
                                  uint32_t required_min_rx, uint32_t pause_check, uint32_t state);
int ov_lspoam_sbfd_responder_delete(struct ov_bfd_iface *iface, uint32_t local_index);
void lspoam_sbfd_responder_start_if_needed(struct ov_bfd_iface *iface);
int ov_lspoam_sbfd_responder_open_socket(struct ov_bfd_iface *iface);
/* A request: basic is the basic check's result (1 or -1..-5). */
void ov_lspoam_sbfd_responder_rx(struct ov_bfd_iface *iface, const struct ov_bfd_rx_info *rx,
                                 const struct ov_bfd_ctrl *ctrl, int basic);
void create_sbfd_response_pkt(struct ov_bfd_iface *iface, const struct ov_bfd_rx_info *rx,
                              const struct ov_bfd_ctrl *ctrl);
int ov_lspoam_sbfd_responder_send(struct ov_bfd_iface *iface, uint32_t dest);

/* ---- S-BFD static initiators -------------------------------------------------------- */
/* 0 added (or started), -1 refused (duplicate index or no memory). */
int add_sbfd_static_initiator(struct ov_bfd_iface *iface, uint32_t index, struct sbfd_initiator_config *cfg);
int remove_sbfd_static_initiator(struct ov_bfd_iface *iface, uint32_t index);
int start_sbfd_initiator(struct ov_sbfd_static_initiator *init);
void stop_sbfd_initiator(struct ov_sbfd_static_initiator *init);
void ov_lspoam_sbfd_start_initiators_on_ipv4(struct ov_bfd_iface *iface);
int lspoam_sbfd_initiator_open_rx_socket(struct ov_sbfd_static_initiator *init);
int lspoam_sbfd_pkt_rx(struct ov_io_ctx *io);
/* One reply datagram of the initiator's socket. 0 accepted, -1 dropped. */
int ov_lspoam_sbfd_initiator_reply(struct ov_sbfd_static_initiator *init, const uint8_t *data, uint32_t length,
                                   uint16_t src_port);
void UpdateInitiatorSessionInfo(struct ov_sbfd_static_initiator *init, uint32_t state);
int ov_lspoam_sbfd_insert_labels(struct stream *s, struct ov_bfd_session *session, uint32_t wanted);
uint32_t ov_lspoam_sbfd_label_count(const struct ov_bfd_session *session);
void ov_lspoam_sbfd_initiator_tree_create(struct ov_bfd_iface *iface);
void ov_lspoam_sbfd_initiator_tree_free(struct ov_bfd_iface *iface);
struct ov_sbfd_static_initiator *ov_lspoam_sbfd_initiator_find(struct ov_bfd_iface *iface, uint32_t index);
/* CPF learned-information record 102 of the interface's initiators in
 * ascending index (*at NULL on the first call): 1 and the record while one
 * was produced. */
#define SBFD_INITIATOR_RECORD_SIZE OV_LSPOAM_SI_LEN
int ov_lspoam_sbfd_initiator_li_next(struct ov_bfd_iface *iface, struct bintree_node **at,
                                     uint8_t record[SBFD_INITIATOR_RECORD_SIZE]);

/* ---- S-BFD messages and responder learned information ------------------------------------ */
int ov_lspoam_settings_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode);
int ov_sbfd_responder_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode);
int ov_sbfd_initiator_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode);
int ov_lspoam_responder_set(struct ov_lib_frame *ctx);
int ov_lspoam_es_sbfd_initiator_responder_del(uint32_t router_id, uint32_t iface_id, uint32_t index,
                                              uint32_t type);

#define SBFD_LI_RECORD_SIZE OV_LSPOAM_SR_LEN
#define SBFD_LI_FLAGS_TEXT OV_LSPOAM_REC_TEXT_LEN
struct sbfd_responder_learned_info {
    uint32_t initiator;   /* key word 0 */
    uint32_t remote_disc; /* key word 1 */
    uint32_t responder;   /* key word 2 */
    uint32_t last[6];
    uint32_t first_seen;
    uint32_t last_seen;
    uint32_t router_id;
    uint32_t iface_id;
    uint32_t paused;
};
uint32_t add_locate_responder_learned_info_return_pause_state(struct ov_bfd_iface *iface, uint32_t src,
                                                              const uint8_t *request);
/* type 2 pause, 3 resume; 0 found, -1 not. */
int locate_responder_learned_info_and_set_pause_state(uint32_t responder, uint32_t initiator, uint32_t remote_disc,
                                                      int type);
/* A CPF learned-information request of type 2 or 3 (the whole payload). */
int ov_lspoam_cpf_sbfd_pause_resume(const uint8_t *request, uint32_t length);
void ov_lspoam_responder_learned_free(struct ov_sbfd_responder *r);
struct ov_lspoam_sbfd_li_iter {
    int started;
    struct ov_bfd_iface *iface;
    struct bintree_node *node;
};
/* Walks one interface's responder requests in ascending order; 1 and the
 * 180-byte record while one was produced. */
int ov_lspoam_sbfd_li_next(struct ov_lspoam_sbfd_li_iter *it, const uint32_t *ids, uint32_t id_count,
                           uint8_t record[SBFD_LI_RECORD_SIZE]);
void ov_lspoam_format_bfd_flags(uint8_t state_flags, char *out, size_t size);
struct ov_lspoam_cpf_request;
/* CPF learned-information request type 1: one reply sequence of type-103
 * records of the interface the request's id path names. */
void ov_lspoam_cpf_send_sbfd_responder_li(const struct ov_lspoam_cpf_request *req);

#ifdef __cplusplus
}
#endif

#endif
