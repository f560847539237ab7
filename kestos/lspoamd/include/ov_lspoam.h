/* lspoamd: MPLS OAM on the test port's emulated routers. The records that
 * its units share: the port instance (master thread's router table and the
 * connected-interface table), the per-thread per-port instance, the OAM
 * interface (ov_bfd_iface), the unconfigured connected interface with its
 * MPLS forwarding table, the tunnel and service extensions kept beside the
 * core's tunnel database, the echo settings and the worker packet queue.
 *
 * Locks, per port: router_lock guards the router table; con_lock guards the
 * connected-interface table, every record in it and their forwarding
 * tables. Both are recursive and no code holds both at once. Everything
 * else belongs to the thread that owns it (an OAM interface and all it owns
 * to the worker that received its interface message). */
#ifndef LSPOAMD_OV_LSPOAM_H
#define LSPOAMD_OV_LSPOAM_H

#include <netinet/in.h>
#include <pthread.h>
#include <stdint.h>

#include "hash.h"
#include "if.h"
#include "linklist.h"
#include "memory_types.h" /* the daemon's memory types are rows of the core's table */
#include "ov_gen_router.h"
#include "ov_lib.h"
#include "ov_lib_frame.h"
#include "ov_lspoam_tunnel_db.h"
#include "ov_mpls_oam_fec.h"
#include "ov_mpls_transport_label_provider_client.h"
#include "ov_wire_lspoam.h"
#include "ov_mpls_echo.h"
#include "ov_cursor.h"
#include "ov_packet_queue.h"
#include "stream.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- daemon constants -------------------------------------------------- */
#define LSPOAM_APP_ID 21
#define LSPOAM_VTY_PORT 2620
#define LSPOAM_VTY_PATH "/tmp/.lspoamd"
#define LSPOAM_PROTOCOL_ID 24
#define LSPOAM_NAME_SIZE 132
#define LSPOAM_STREAM_SIZE 1500
#define LSPOAM_PQ_SLOTS 65536
#define LSPOAM_PQ_INLINE 128
#define LSPOAM_ROUTER_BUCKETS 1024
#define LSPOAM_CON_BUCKETS 500
#define LSPOAM_FWD_BUCKETS 500
#define LSPOAM_BFD_SRC_PORT_START 0xBFFF


/* Statistics of the port (ids are the table positions). */
enum ov_lspoam_stat {
    LSPOAM_STAT_ROUTERS_CONFIGURED = 0,
    LSPOAM_STAT_ROUTERS_RUNNING = 1,
    LSPOAM_STAT_BFD_TX = 2,
    LSPOAM_STAT_BFD_RX = 3,
    LSPOAM_STAT_BFD_SESSIONS = 4,
    LSPOAM_STAT_BFD_UP = 5,
    LSPOAM_STAT_BFD_FLAPS = 6,
    LSPOAM_STAT_PING_REQ_TX = 7,
    LSPOAM_STAT_PING_REQ_RX = 8,
    LSPOAM_STAT_PING_REPLY_TX = 9,
    LSPOAM_STAT_PING_REPLY_RX = 10,
    LSPOAM_STAT_COUNT = 11
};
extern const char *const ov_lspoam_stat_names[LSPOAM_STAT_COUNT];

/* Trace-module bits of the port's mask. */
#define LSPOAM_TRC_CAPTURE 0x01
#define LSPOAM_TRC_BFD 0x02
#define LSPOAM_TRC_BFD_FSM 0x04
#define LSPOAM_TRC_TUNNEL 0x08
#define LSPOAM_TRC_LEARNED 0x10
#define LSPOAM_TRC_ECHO 0x20
#define LSPOAM_TRC_LABEL 0x40
#define LSPOAM_TRC_SBFD 0x80
#define LSPOAM_TRC_ANY 0

/* ---- messages from the library: ov_wire_lspoam.h -------------------------- */
#define LSPOAM_HANDLER_SLOTS 8 /* codes 0 to 7 */

/* Tunnel CC and CV types. */
enum { LSPOAM_CC_NONE = 0, LSPOAM_CC_RA = 1, LSPOAM_CC_PWACH = 2, LSPOAM_CC_TTL = 3 };
enum { LSPOAM_CV_NONE = 0, LSPOAM_CV_IPUDP = 1, LSPOAM_CV_PWACH = 2 };

/* OAM function bits of a service. */
#define LSPOAM_FN_PING 0x01
#define LSPOAM_FN_TRACEROUTE 0x02
#define LSPOAM_FN_LSP_BFD 0x04
#define LSPOAM_FN_VCCV_PING 0x08
#define LSPOAM_FN_VCCV_BFD 0x10

/* Tunnel flags. */
#define LSPOAM_TUN_IPV6 0x04
#define LSPOAM_TUN_PROVIDER 0x08
#define LSPOAM_TUN_OUT_LABEL 0x10
#define LSPOAM_TUN_IN_LABEL 0x20

/* ---- echo settings ------------------------------------------------------ */
/* Reply modes, RFC 8029 numbering. */
enum { LSPOAM_REPLY_NONE = 1, LSPOAM_REPLY_UDP = 2, LSPOAM_REPLY_UDP_RA = 3, LSPOAM_REPLY_ACH = 4 };
/* The echo switches of an interface: OV_LSPOAM_ECHO_* of ov_wire_lspoam.h. */

struct ov_lspoam_ping_config {
    uint32_t dest;         /* IPv4, host order */
    uint32_t pad_len;
    uint32_t vendor;
    uint32_t timeout_ms;
    uint32_t interval_ms;
    uint8_t reply_mode;
    uint8_t validate_fec;
    uint8_t include_pad;
    uint8_t drop_pad_in_reply;
    uint8_t periodic;
    uint8_t include_vendor;
    uint8_t include_dsmap;
    uint8_t ds_flag_i;
    uint8_t ds_flag_n;
    uint8_t ds_addr_type;
    uint32_t ds_if_addr;
    uint32_t ds_ip;
};

void ov_lspoam_ping_cfg_default(struct ov_lspoam_ping_config *cfg);
void ov_lspoam_ping_cfg_from_iface_msg(struct ov_lspoam_ping_config *cfg, const uint8_t *plain);
void ov_lspoam_ping_cfg_dump(const struct ov_lspoam_ping_config *cfg);

/* ---- records ------------------------------------------------------------ */
struct ov_lspoam_port {
    struct hash_table *routers; /* guarded by router_lock */
    pthread_mutex_t router_lock;
    struct hash_table *con_ifaces; /* guarded by con_lock */
    pthread_mutex_t con_lock;
    struct stream *rx;
    uint8_t sbfd_route_option;
    uint8_t trace_mask; /* the port's trace-module mask */
};

struct ov_per_session_stats;

/* The BFD router record; the protocol data of a generic router. */
struct ov_bfd_router {
    struct ov_gen_router *gen;
    uint32_t value;
    uint16_t src_port;
    uint32_t started_ifaces;
    uint32_t running_ifaces;
    uint8_t running;
    struct ov_per_session_stats *stats; /* the router's row (CPF mode) */
};

/* Master thread's router-table entry. */
struct ov_lspoam_router_entry {
    uint32_t id;
    struct ov_bfd_router *router;
};

struct ov_lspoam_thread_port {
    int fd_a, fd_b; /* -1 closed */
    struct stream *tx;
    uint32_t zero;
    struct ov_transport_out_db *out_labels;
    struct ov_transport_in_db *in_labels;
    uint32_t log_seq;
    uint32_t max_mtu;
    struct stream *rx;
    /* Per-session statistics; it outlives a port clear, since the rows of
     * interfaces and initiators that survive the clear still point into it. */
    struct ov_per_session_owner *stat_owner;
    struct ov_bfd_thread_port *bfd; /* BFD's per-thread state of the port */
};

struct ov_bfd_iface;
struct ov_bfd_iface_sessions;
struct ov_bfd_thread_port;
struct ov_lspoam_iface_oam;
struct ov_per_session_stats;
struct ov_per_session_owner;

/* One connected interface used by OAM interfaces. */
struct ov_lspoam_unconf_iface {
    uint32_t id;
    char proto_id[LSPOAM_NAME_SIZE];
    uint32_t refcount;
    struct interface *ifp; /* the master thread's record once NSM knows it */
    uint32_t ifindex;
    struct hash_table *fwd; /* label -> struct ov_lspoam_fwd_entry */
    struct list *users;     /* struct ov_bfd_iface */
    struct ov_bfd_iface *owner;
    int read_fd; /* -1 closed */
    struct ov_ring *ring;
};

struct ov_lspoam_fwd_entry {
    uint32_t label;
    struct ov_bfd_iface *owner;
};

/* The OAM interface. */
struct ov_bfd_iface {
    struct ov_gen_iface *gen;
    struct ov_bfd_router *router;
    uint32_t router_id;
    uint32_t iface_id;
    uint16_t worker;
    uint8_t configured;
    uint8_t kind;
    uint32_t con_id; /* connected interface index (key id) */
    char con_name[LSPOAM_NAME_SIZE];
    uint32_t gateway; /* host order */
    int32_t send_ifindex;
    uint8_t started, mpls_enabled, pending, nsm_registered;
    /* BFD values of the interface message. */
    uint32_t rx_ms, tx_ms, slow_ms, mult, flap, disc_min, disc_max, disc_next;
    uint8_t cc, cv;
    struct sockaddr_in addr; /* family 0 until an IPv4 address is learned */
    uint8_t nh_valid;
    uint8_t nh_mac[6];
    struct ov_lspoam_ping_config ping;
    /* Triggers and reports (made on first use), per-session statistics. */
    struct ov_lspoam_iface_oam *oam;
    struct ov_per_session_stats *stats;
    /* MPLS. */
    struct list *in_labels; /* uint32_t labels as pointers' integer values */
    uint8_t null_bits;      /* bit 0 implicit null, bit 1 explicit null announced */
    struct interface *con_ifp;
    int32_t con_ifindex;
    struct ov_tarray *tarrays[3];
    /* Sockets, -1 closed. */
    int mpls_wfd, inull_wfd, echo_fd, bfd_rfd, bfd_raw_fd;
    uint8_t echo_ra, echo_registered;
    struct ov_lspoam_tunnel_db tunnels;
    pthread_mutex_t lock;
    struct ov_bfd_iface_sessions *bfd; /* sessions, S-BFD; guarded by lock where it says */
};

/* What lspoamd keeps of a tunnel (one target FEC of an OAM interface)
 * beside the core's tunnel entries; both services share it. */
struct ov_lspoam_tunnel {
    uint32_t flags;
    uint32_t words[4];
    uint8_t first[16], second[16];
    uint8_t cc, cv;
    uint32_t out_transport, in_transport;
    struct ov_mpls_oam_fec_tlv fec;
    struct ov_bfd_iface *iface;
    int refs;
};

/* A service: the core's configured tunnel of one end, with this. */
struct ov_lspoam_svc {
    struct ov_lspoam_configured_tunnel *ct;
    struct ov_lspoam_tunnel *tunnel;
    uint32_t kind;
    uint32_t own_label;
    struct listnode *registration; /* with the label provider */
};

/* ---- worker packet queue ------------------------------------------------ */
struct ov_lspoam_pq_slot {
    uint32_t iface_id;
    char proto_id[LSPOAM_NAME_SIZE];
    uint32_t bottom_label;
    uint32_t depth;
    uint32_t routing_label;
    uint8_t router_alert;
    uint32_t *stack;
    uint16_t info;
    uint8_t *packet;
    uint8_t inline_buf[LSPOAM_PQ_INLINE];
    uint32_t length;
};

/* ---- seams ------------------------------------------------------------- */
/* Received packets leave the routing code here (the packet map and the
 * services behind it). */
typedef void (*ov_lspoam_rx_fn)(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                                uint32_t bottom_label, uint32_t routing_label, uint32_t depth,
                                const uint32_t *stack, uint8_t router_alert, uint16_t info);
void ov_lspoam_set_rx_hook(ov_lspoam_rx_fn fn);
void ov_lspoam_packet_rx(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                         uint32_t bottom_label, uint32_t routing_label, uint32_t depth, const uint32_t *stack,
                         uint8_t router_alert, uint16_t info);
/* Captured MPLS frames of a connected interface (the receive entry). */
typedef int (*ov_lspoam_mpls_rx_fn)(struct ov_lspoam_unconf_iface *con, const uint8_t *frame, uint32_t length);
void ov_lspoam_set_mpls_rx_hook(ov_lspoam_mpls_rx_fn fn);
/* UDP datagrams of the echo (kind 1) and BFD (kind 2) sockets, with the
 * sender's address and port (host order). */
typedef void (*ov_lspoam_udp_rx_fn)(struct ov_bfd_iface *iface, int kind, const uint8_t *data, uint32_t length,
                                    uint32_t src, uint16_t src_port);
void ov_lspoam_set_udp_rx_hook(ov_lspoam_udp_rx_fn fn);

/* The OAM functions of a service; each may be NULL (nothing to start). */
struct ov_lspoam_oam_hooks {
    void *(*start_ping)(struct ov_lspoam_svc *svc, int egress);
    void (*stop_ping)(struct ov_lspoam_svc *svc);
    void *(*start_traceroute)(struct ov_lspoam_svc *svc);
    void (*stop_traceroute)(struct ov_lspoam_svc *svc);
    void *(*start_lsp_bfd)(struct ov_lspoam_svc *svc);
    void (*stop_lsp_bfd)(struct ov_lspoam_svc *svc);
    void *(*start_vccv_bfd)(struct ov_lspoam_svc *svc);
    void (*stop_vccv_bfd)(struct ov_lspoam_svc *svc);
};
void ov_lspoam_set_oam_hooks(const struct ov_lspoam_oam_hooks *hooks);
/* The hooks in force: a unit that installs only its own members reads
 * them, fills those in and sets them again, so no setter undoes another. */
const struct ov_lspoam_oam_hooks *ov_lspoam_get_oam_hooks(void);

/* Log texts also go here (tests). */
typedef void (*ov_lspoam_log_fn)(int level, const char *text);
void ov_lspoam_set_log_hook(ov_lspoam_log_fn fn);

/* ---- per-session statistics of OAM interfaces --------------------------- */
/* In CPF mode each OAM interface has a row keyed {0, 101, router, 102,
 * interface} with a status and 20 counters; outside CPF mode there is no
 * row and updates do nothing. */
#define LSPOAM_PSS_COUNTERS 20
/* Adds `amount` (negative: subtracts) to counter `id` (2 to 19) of the
 * interface's row; ids 0 and 1 have no counter. */
void UpdateCpfLspoamSessionStat(struct ov_bfd_iface *iface, uint32_t id, int32_t amount);
/* The interface's row, made when MPLS is first enabled on it or when it
 * starts, whichever comes first. */
void ov_lspoam_iface_stats_create(struct ov_bfd_iface *iface);
void ov_lspoam_iface_stats_free(struct ov_bfd_iface *iface);
/* Writes the status into the interface's row and into its router's. */
void ov_lspoam_iface_set_stat_status(struct ov_bfd_iface *iface, uint32_t value);
/* The router's row, keyed {0, 101, router}: a status only. */
void ov_lspoam_router_stats_create(struct ov_bfd_router *router, uint32_t router_id);
void ov_lspoam_router_stats_free(struct ov_bfd_router *router);
/* The statistics owner of the calling thread and current port. */
struct ov_per_session_owner *ov_lspoam_stat_owner(void);

/* ---- daemon entry and threads ------------------------------------------ */
void ov_lspoam_daemon_desc_init(struct ov_daemon_desc *desc);
int ov_lspoam_override_no_child_threads(int cores);
int ov_lspoam_start_hook(void);
uint32_t ov_lspoam_select_thread(uint32_t a, uint32_t b);
int ov_lspoam_es_select_thread(int count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                               struct ov_es_data *data);
int ov_lspoam_workers(void);
int ov_lspoam_thread_index(void);
int ov_lspoam_cpf_mode(void);
void ov_lspoam_broadcast_frame(const uint8_t *frame, uint16_t length);
void ov_lspoam_log(int level, const char *text, uint16_t length);
int ov_lspoam_trace_on(int level, uint8_t mask);
void ov_lspoam_logf(int level, uint8_t mask, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
int ov_lspoam_send_prio_msg(uint8_t *frame, int priority);
void ov_lspoam_stat_add(int id, int32_t delta);
struct ov_lspoam_port *ov_lspoam_port_current(void);
struct ov_lspoam_thread_port *ov_lspoam_thread_port_current(void);
void ov_lspoam_fit_packet_buffer(const char *name);
void *ov_lspoam_port_instance_create(int port);
void ov_lspoam_port_instance_reset(ov_done_fn done);
void *ov_lspoam_thread_port_instance_create(int zero);
void ov_lspoam_thread_port_instance_reset(ov_done_fn done);
void *ov_lspoam_thread_init(int zero);
/* The teardown of the framework: the port instance on the main thread, a
 * thread's instance of a port on that thread, then the thread's own state. */
void ov_lspoam_port_instance_free(void *ctx);
void ov_lspoam_thread_port_instance_free(void *ctx);
void ov_lspoam_thread_end(void);
void ov_lspoam_thread_port_label_clients_init(void);
struct ov_pq *ov_lspoam_worker_queue(int worker);
void *ov_lspoam_nsm_client_create(struct ov_thread_ctx *ctx, const struct ov_daemon_desc *desc);
void ov_lspoam_lock(pthread_mutex_t *m);
void ov_lspoam_unlock(pthread_mutex_t *m);
void ov_lspoam_recursive_mutex_init(pthread_mutex_t *m);

/* ---- inter-thread messages ---------------------------------------------- */
enum { LSPOAM_ITC_WAKEUP = 1, LSPOAM_ITC_CON_INFO = 2, LSPOAM_ITC_CLEANUP = 3, LSPOAM_ITC_UPDOWN = 4 };
#define LSPOAM_ITC_KEYED_SIZE 276
#define LSPOAM_ITC_CLEANUP_SIZE 136
void ov_lspoam_ask_master_thread_to_bring_up_connected_interface_and_open_read_socket(
    uint32_t con_id, const char *con_proto, uint32_t dep_id, const char *dep_proto, uint32_t worker);
void ov_lspoam_ask_master_thread_to_cleanup_unconf_iface(uint32_t con_id, const char *con_proto);
void ov_lspoam_send_unconf_iface_updown(uint32_t dep_id, const char *dep_proto, uint32_t con_id,
                                        const char *con_proto, uint32_t worker, uint32_t direction);
int ov_lspoam_queue_packet_to_iface_thread(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                                           uint32_t bottom, uint32_t routing, uint32_t depth, uint32_t *stack,
                                           uint8_t router_alert, uint16_t info);
void ov_lspoam_inter_thread_communication_msg_handler(void *payload, uint8_t type, uint8_t extra,
                                                      uint16_t size);
void ov_lspoam_drain_packet_queue(void);
struct ov_lspoam_unconf_iface *ov_lspoam_unconf_iface_get(uint32_t id, const char *proto, int create,
                                                          int *created);
void ov_lspoam_unconf_iface_destroy(struct ov_lspoam_unconf_iface *con);
void ov_lspoam_get_con_info(const uint8_t *payload, uint32_t length);
void ov_lspoam_unconf_iface_remove(const uint8_t *payload, uint32_t length);
void ov_lspoam_unconf_iface_updown(const uint8_t *payload, uint32_t length);
struct interface *ov_lspoam_iface_get_or_register(uint32_t id, const char *name);

/* ---- router and interface messages ------------------------------------- */
typedef int (*ov_lspoam_msg_handler_fn)(struct ov_lib_frame *ctx, uint8_t subcode);
void ov_lspoam_msg_handlers_register(void);
ov_lspoam_msg_handler_fn ov_lspoam_msg_handler_get(uint8_t code);
void ov_lspoam_msg_handler_set(uint8_t code, ov_lspoam_msg_handler_fn fn);
/* The handler of queued event-service events (NULL: dropped unanswered). */
void ov_lspoam_set_es_handler(ov_es_event_fn fn);
void ov_lspoam_msg_dispatch(void *payload, uint8_t type, uint8_t extra, uint16_t size);
int ov_lspoam_frame_select_thread(void *frame, int length);
int ov_lspoam_router_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode);
int ov_lspoam_iface_msg_handler(struct ov_lib_frame *ctx, uint8_t subcode);
uint16_t ov_lspoam_payload_length(const struct ov_lib_frame *ctx);
/* The CPF interface payload decoded into the plain form; 0, or -1 when the
 * payload is too short for what it announces. */
int ov_lspoam_cpf_to_plain(const uint8_t *cpf, uint32_t length, uint8_t plain[OV_LSPOAM_IF_PLAIN_LEN]);
void *ov_lspoam_bfd_router_new(void *gen_router);
void ov_lspoam_bfd_router_free(void *router);

/* ---- OAM interfaces ------------------------------------------------------ */
int ov_bfd_iface_set(struct ov_lib_frame *ctx, uint8_t *plain);
int ov_bfd_iface_unset(const uint8_t *payload);
void *ov_bfd_iface_new(void *gen);
void ov_bfd_iface_destroy(void *iface);
int ov_bfd_iface_start(struct ov_bfd_iface *iface);
void ov_bfd_iface_stop(struct ov_bfd_iface *iface);
void ov_bfd_iface_update(struct interface *ifp);
void ov_bfd_iface_addr_add(struct interface *ifp, struct connected *c);
void ov_bfd_iface_addr_del(struct interface *ifp, struct prefix *p);
void ov_bfd_iface_down(struct interface *ifp);
void ov_bfd_iface_refresh(struct interface *ifp);
int ov_bfd_iface_resolve_next_hop(struct ov_bfd_iface *iface);
int ov_bfd_iface_if_create(struct interface *ifp);
int ov_bfd_iface_if_destroy(struct interface *ifp);
int ov_bfd_iface_keep(struct interface *ifp);
struct ov_bfd_iface *ov_bfd_iface_of(struct interface *ifp);

/* ---- sockets ------------------------------------------------------------- */
#define LSPOAM_ETH_CAPTURE 0x9999
#define LSPOAM_ETH_MPLS 0x8847
#define LSPOAM_ETH_IP 0x0800
#define LSPOAM_ECHO_PORT 3503
#define LSPOAM_BFD_PORT 4784
#define LSPOAM_RING_FRAME 2048
#define LSPOAM_RING_FRAMES 2048
#define LSPOAM_RING_BURST 50
int ov_lspoam_open_mpls_read_socket(struct ov_lspoam_unconf_iface *con);
void ov_lspoam_close_mpls_read_socket(struct ov_lspoam_unconf_iface *con);
int ov_bfd_open_mpls_write_socket_per_uncon_iface(struct ov_bfd_iface *iface);
int ov_bfd_open_mpls_implicit_null_write_socket_per_uncon_iface(struct ov_bfd_iface *iface);
int ov_lspoam_open_ip_udp_read_write_socket_per_uncon_iface(struct ov_bfd_iface *iface, uint16_t port,
                                                            int router_alert, int reg_read);
int ov_lspoam_open_ip_udp_read_socket_for_bfd_per_uncon_iface(struct ov_bfd_iface *iface, uint16_t port);
int ov_lspoam_open_bfd_raw_udp_write_socket(struct ov_bfd_iface *iface);
int ov_lspoam_set_ra_ipoptions_ip_udp_read_write_socket(int fd, int set);
void ov_lspoam_close_bfd_udp_read_socket(struct ov_bfd_iface *iface);
void ov_lspoam_close_echo_udp_socket(struct ov_bfd_iface *iface);
void ov_lspoam_close_implicit_null_write_socket(struct ov_bfd_iface *iface);
void ov_lspoam_close_mpls_write_socket(struct ov_bfd_iface *iface);
void ov_lspoam_close_bfd_raw_udp_write_socket(struct ov_bfd_iface *iface);
int ov_lspoam_echo_socket_is_read(const struct ov_bfd_iface *iface);
int ov_lspoam_mpls_ring_read(struct ov_io_ctx *io);
int ov_lspoam_bfd_pkt_udp_read(struct ov_io_ctx *io);
int ov_bfd_mpls_udp_read(struct ov_io_ctx *io);

/* Packet-information word of the capture module (last two bytes of a
 * captured frame). */
#define LSPOAM_PI_CC_RA 0x0001
#define LSPOAM_PI_CC_TTL 0x0002
#define LSPOAM_PI_CC_PWACH_A 0x0004
#define LSPOAM_PI_CC_PWACH_B 0x0008
#define LSPOAM_PI_BFD_PWACH 0x0010
#define LSPOAM_PI_ECHO_LSP 0x0020
#define LSPOAM_PI_BFD_LSP 0x0040
#define LSPOAM_PI_IPV4 0x0080
#define LSPOAM_PI_LOOPBACK 0x0100
#define LSPOAM_PI_SBFD 0x0200
#define LSPOAM_PI_VCCV (LSPOAM_PI_CC_PWACH_A | LSPOAM_PI_CC_PWACH_B | LSPOAM_PI_BFD_PWACH)

/* ---- label stacks ---------------------------------------------------------- */
#define LSPOAM_LABEL_RA_ENTRY 0x00001E01u
#define LSPOAM_LABEL_EXPLICIT_NULL 0
#define LSPOAM_LABEL_RA 1
#define LSPOAM_LABEL_IMPLICIT_NULL 3
#define LSPOAM_ACH_BFD 0x0007
int ov_mpls_oam_encode_mpls_label_stack(struct stream *s, uint32_t outer, uint32_t inner, int has_outer,
                                        int has_inner, int router_alert, int ach, uint8_t outer_ttl,
                                        uint8_t inner_ttl, uint16_t channel);
int ov_lspoam_put_ach(struct stream *s, uint16_t channel);
/* Reads at most `count` entries of `bytes`; 0 when fewer than one whole
 * entry is present. */
int ov_lspoam_classify_label_stack(const uint8_t *bytes, uint32_t count, uint32_t *outer, uint32_t *bottom,
                                   uint8_t *ra_present, uint8_t *ra_position);
/* The entries up to the first with S set, within `length` bytes; 0 (and no
 * array) when the bottom is not within them. */
int ov_lspoam_copy_label_stack(const uint8_t *bytes, uint32_t length, uint32_t **out);

/* ---- MPLS interfaces ------------------------------------------------------ */
int ov_bfd_enable_mpls_on_interface(struct ov_bfd_iface *iface, const uint32_t *labels, uint32_t count);
void ov_lspoam_complete_enabling_mpls_on_iface(struct ov_bfd_iface *iface, struct interface *con_ifp,
                                               uint32_t con_ifindex);
int ov_bfd_disable_mpls_on_interface(struct ov_bfd_iface *iface);
void ov_lspoam_send_iface_to_unconf_iface_info_pending_state(struct ov_bfd_iface *iface);
int ov_lspoam_install_incoming_label(struct ov_bfd_iface *iface, uint32_t label);
int ov_lspoam_uninstall_incoming_label(struct ov_bfd_iface *iface, uint32_t label);
void ov_lspoam_install_pending_incoming_mpls_label_for_interface(struct ov_bfd_iface *iface);
void ov_lspoam_claim_label(struct ov_lspoam_unconf_iface *con, struct ov_bfd_iface *iface, uint32_t label);
struct ov_lspoam_fwd_entry *ov_lspoam_get_label_entry(struct ov_lspoam_unconf_iface *con, uint32_t label,
                                                      int *found);
struct ov_bfd_iface *ov_lspoam_find_label_owner(struct ov_lspoam_unconf_iface *con, uint32_t label);
void ov_lspoam_remove_label(struct ov_lspoam_unconf_iface *con, uint32_t label);
int ov_lspoam_delete_all_oam_on_interface(struct ov_bfd_iface *iface);
void ov_lspoam_iface_timer_arrays_create(struct ov_bfd_iface *iface);
void ov_lspoam_iface_timer_arrays_release(struct ov_bfd_iface *iface);
int ov_lspoam_iface_has_label(const struct ov_bfd_iface *iface, uint32_t label);

/* ---- tunnels and transport labels ------------------------------------------- */
int ov_lspoam_recv_lsp_add(int type, struct nsm_client_handler *conn, void *body);
int ov_lspoam_recv_lsp_del(int type, struct nsm_client_handler *conn, void *body);
int ov_lspoam_lsp_add(const uint8_t *body, uint32_t length);
int ov_lspoam_lsp_del(const uint8_t *body, uint32_t length);
int ov_lspoam_fec_tunnels_ready(const struct ov_lspoam_svc *svc);
int ov_lspoam_enable_services_on_fec(struct ov_lspoam_tunnel_fec_entry *fec);
void ov_lspoam_disable_services_on_fec(struct ov_lspoam_tunnel_fec_entry *fec, int which);
struct ov_lspoam_svc *ov_lspoam_service_of(struct ov_lspoam_configured_tunnel *ct);
void ov_lspoam_service_free(struct ov_lspoam_svc *svc);
const char *ov_lspoam_fec_text(const struct ov_lspoam_tunnel *t, char *buf, size_t size);
struct ov_bfd_iface *ov_lspoam_iface_by_key(uint32_t index, const char *name);
/* The calling thread's interface record of the current port, or NULL. */
struct interface *ov_lspoam_if_lookup(uint32_t id, const char *name);

int ov_lspoam_is_lsp_kind(const struct ov_lspoam_svc *svc);
int ov_lspoam_has_transport_label(const struct ov_lspoam_svc *svc);
int64_t ov_lspoam_get_out_transport_label(struct ov_lspoam_svc *svc);
int64_t ov_lspoam_get_in_transport_label(struct ov_lspoam_svc *svc);
void ov_lspoam_find_outgoing_tunnel_transport_label(struct ov_lspoam_svc *svc);
void ov_lspoam_find_incoming_tunnel_transport_label(struct ov_lspoam_svc *svc);
int ov_lspoam_gen_db_tunnel_outgoing_label_is_implicit_null_only(const struct ov_lspoam_svc *svc);
void ov_lspoam_gen_db_get_tunnel_label_stack(struct ov_lspoam_svc *svc, int64_t *in_transport,
                                             int64_t *in_service, int64_t *out_transport, int64_t *out_service);
void ov_lspoam_get_tunnel_outgoing_label_stack(struct ov_lspoam_svc *svc, int64_t *transport,
                                               int64_t *service);
struct ov_lspoam_svc *ov_lspoam_gen_db_find_service(struct ov_bfd_iface *iface, uint32_t tunnel_id,
                                                        int egress);
uint32_t ov_lspoam_gen_db_get_num_tunnel_entries_for_gen_learned_info(struct ov_lspoam_tunnel_db *db);
void ov_lspoam_out_label_available_cb(void *user, uint32_t label);
void ov_lspoam_out_label_modified_cb(void *user, uint32_t label);
void ov_lspoam_out_label_deleted_cb(void *user, uint32_t label);
void ov_lspoam_in_labels_received_cb(void *user, const uint32_t *labels, uint32_t count, int first_added,
                                     int first_in_list);
void ov_lspoam_in_labels_deleted_cb(void *user, const uint32_t *labels, uint32_t count, int last_deleted,
                                    int first_in_list);
void ov_lspoam_tunnel_addr_prefix(const struct ov_lspoam_tunnel *t, const uint8_t *addr,
                                  struct ov_mpls_addr *out);

#ifdef __cplusplus
}
#endif

#endif
