/* lspoamd's OAM packet paths: the map of one received OAM packet, the
 * routing of captured frames to their OAM interface and the demultiplexing
 * to ping, traceroute and the BFD receive path (ov_bfd.h); MPLS echo
 * requests and replies (RFC 8029) with the ping and traceroute state
 * machines, also as the LSP-ping bootstrap of BFD; learned information and
 * triggers in the plain and the CPF form.
 *
 * Everything here runs on the worker that owns the OAM interface, except
 * the routing of captured frames (master thread, under the port's
 * connected-interface lock). */
#ifndef LSPOAMD_OV_LSPOAM_OAM_H
#define LSPOAMD_OV_LSPOAM_OAM_H

#include <stdint.h>

#include "ov_lspoam.h"
#include "ov_per_session_stats.h"
#include <sys/time.h>

#include "thread.h"

#ifdef __cplusplus
extern "C" {
#endif

/* ---- received packets ---------------------------------------------------- */

enum { LSPOAM_ARRIVAL_MPLS = 1, LSPOAM_ARRIVAL_UDP = 2 };
enum { LSPOAM_UDP_NONE = 0, LSPOAM_UDP_ECHO = 1, LSPOAM_UDP_BFD = 2 };
enum { LSPOAM_PKT_UNKNOWN = 0, LSPOAM_PKT_BFD = 1, LSPOAM_PKT_ECHO = 2, LSPOAM_PKT_SBFD = 3 };
/* Result codes of echo packets; those of BFD packets (1, 3, 5) are the BFD
 * receive path's (BFD_RX_... of ov_bfd.h). */
enum { LSPOAM_RES_ECHO_UNKNOWN = 0, LSPOAM_RES_ECHO_REQ = 2, LSPOAM_RES_ECHO_REPLY = 4 };

/* Error flags of the map. */
#define LSPOAM_ERR_NOT_LOOPBACK 0x01
#define LSPOAM_ERR_TTL 0x02
#define LSPOAM_ERR_TLV 0x04
#define LSPOAM_ERR_MALFORMED 0x08
#define LSPOAM_ERR_DSMAP 0x10
#define LSPOAM_ERR_FEC 0x20
/* Presence flags of the map. */
#define LSPOAM_HAS_PAD 0x01
#define LSPOAM_HAS_VENDOR 0x04
#define LSPOAM_HAS_FEC 0x08
#define LSPOAM_HAS_TOS 0x10
#define LSPOAM_HAS_DSMAP 0x20
#define LSPOAM_HAS_BFD_DISC 0x40

/* Echo TLV types and the echo header: the core's echo codec (ov_mpls_echo.h). */

/* The parsed form of one received OAM packet. Pointers point into the
 * received bytes and are valid until the handler returns. Each TLV is a
 * reader over the whole TLV (type, length and value), which lies within
 * the packet; an absent one has no data (ov_lspoam_has_tlv). */
struct ov_lspoam_pkt_map {
    uint32_t in_label; /* outer label, 0 when none */
    uint32_t depth;
    uint32_t bottom_label;
    const uint32_t *stack;
    uint16_t info;
    uint8_t arrival;  /* LSPOAM_ARRIVAL_... */
    uint8_t udp_kind; /* LSPOAM_UDP_... */
    uint8_t cc_type;  /* LSPOAM_CC_... */
    uint8_t kind;     /* LSPOAM_PKT_... */
    uint8_t result;   /* LSPOAM_RES_... */
    uint8_t ip_ttl;
    uint32_t ip_src, ip_dst; /* host order */
    uint16_t udp_sport, udp_dport, udp_len;
    uint16_t ach; /* upper half of the associated channel header */
    const uint8_t *pkt;     /* after the channel header */
    uint32_t pkt_len;
    const uint8_t *payload; /* echo header, or BFD control packet */
    uint32_t payload_len;   /* bytes from payload to the packet's end */
    struct ov_mpls_echo_hdr echo; /* an echo packet's header, read */
    struct ov_rd fec_tlv, dsm_tlv, pad_tlv, vendor_tlv, tos_tlv, bfd_disc_tlv;
    struct ov_rd dsm_multipath; /* the DSMAP's multipath information, or none */
    struct ov_rd dsm_labels;    /* its label entries, or none */
    uint32_t dsm_label_count;
    uint16_t errors;
    uint16_t present;
};

/* Fills the map; 0 (see the result code of an echo packet) or -1 for a
 * rejected packet. */
int ov_lspoam_get_pkt_map(const uint8_t *packet, uint32_t length, uint32_t outer, uint32_t bottom, uint32_t depth,
                          const uint32_t *stack, uint8_t udp_kind, uint32_t sender, uint16_t info,
                          struct ov_lspoam_pkt_map *map);
/* A DSMAP TLV, whole, of a value of at least its 16 fixed bytes. */
int ov_lspoam_parse_dsmap_tlv(struct ov_lspoam_pkt_map *map, struct ov_rd tlv);
static inline int ov_lspoam_has_tlv(const struct ov_rd *tlv) { return tlv->data != NULL; }
/* The length of a map TLV's value. */
static inline uint16_t ov_lspoam_tlv_length(const struct ov_rd *tlv)
{
    return tlv->size >= MPLS_ECHO_TLV_HDR_LEN ? (uint16_t)(tlv->size - MPLS_ECHO_TLV_HDR_LEN) : 0;
}
uint8_t ov_lspoam_pkt_map_echo_type(const struct ov_lspoam_pkt_map *map);

/* Routing of a captured frame (master thread, connected-interface lock
 * held); 0, or -1 for a rejected frame. */
int ov_bfd_route_lspoam_packet_to_pe_router_iface(const uint8_t *frame, uint32_t length,
                                                  struct ov_lspoam_unconf_iface *con);
/* The worker's receive entry: echo packets go to ping and traceroute, BFD
 * and S-BFD control packets to the BFD receive path (ov_lspoam_bfd_rx,
 * ov_lspoam_bfd_udp_rx). A datagram of a UDP socket (udp_kind not 0)
 * comes with its sender's address and port. 0, or -1 for a packet that
 * was rejected. */
int ov_lspoam_worker_packet_rx(struct ov_bfd_iface *iface, const uint8_t *packet, uint32_t length,
                               uint32_t bottom, uint32_t depth, uint32_t routing, const uint32_t *stack,
                               uint8_t router_alert, uint8_t udp_kind, uint32_t sender, uint16_t sender_port,
                               uint16_t info);
/* The service of an echo request (by its target FEC) or reply (by its
 * sender's handle). */
struct ov_lspoam_svc *ov_lspoam_find_tunnel_from_packet_map(const struct ov_lspoam_pkt_map *map,
                                                            struct ov_bfd_iface *iface);
void ov_lspoam_unknown_packet_handler(struct ov_lspoam_pkt_map *map, struct ov_lspoam_svc *svc,
                                      struct ov_bfd_iface *iface);
void ov_lspoam_echo_packet_handler(struct ov_lspoam_pkt_map *map, struct ov_lspoam_svc *svc,
                                   struct ov_bfd_iface *iface);

/* Session fields of a learned-information record. */
struct ov_lspoam_li_session {
    uint8_t clients; /* low byte of the clients set */
    uint8_t state, peer_state, peer_flags, peer_mult;
    uint32_t my_addr, peer_addr; /* IPv4, host order; 0 when not IPv4 */
    uint32_t my_disc, peer_disc;
    uint32_t peer_min_rx, peer_min_tx;
    uint32_t up_seconds;
};

/* The receive seams of the daemon bound to the paths above, the OAM
 * functions of services bound to ping and traceroute, and the bootstrap
 * ping of BFD over an LSP bound to the periodic ping. */
void ov_lspoam_oam_init(void);

/* ---- echo packets -------------------------------------------------------- */

/* NTP time (RFC 5905 short form of seconds and fraction). Tests give the
 * time of day through the seam. */
typedef void (*ov_lspoam_tod_fn)(struct timeval *tv);
void ov_lspoam_set_tod_source(ov_lspoam_tod_fn fn);
void ov_mpls_oam_ntp_time(uint32_t *seconds, uint32_t *fraction);

/* A Downstream Mapping TLV to send (RFC 8029 section 3.3, IPv4, no
 * multipath information): its fixed fields and its label entries, host
 * order; the core's echo codec writes it. */
struct ov_lspoam_dsm {
    uint16_t mtu;
    uint8_t addr_type;
    uint8_t ds_flags;
    uint32_t ds_address, ds_iface;
    uint32_t count;
    uint32_t *labels;
};

/* Where sent packets go; the default writes them to the sockets. kind:
 * 0 MPLS writer, 1 implicit-null writer, 2 echo UDP socket. Returns the
 * bytes sent or a negative value. */
typedef int (*ov_lspoam_echo_tx_fn)(struct ov_bfd_iface *iface, int kind, const uint8_t *bytes, uint32_t length,
                                    uint32_t dest, uint16_t port);
void ov_lspoam_set_echo_tx_hook(ov_lspoam_echo_tx_fn fn);

struct ov_lspoam_ingress_ping_data;
struct ov_lspoam_ingress_tr_data;

int ov_mpls_oam_ping_req_packet_size(struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface, uint32_t *stack_size);
int ov_mpls_oam_create_echo_req(struct stream **out, uint32_t *hdr_off, struct ov_lspoam_svc *svc,
                                const struct ov_lspoam_ping_config *cfg, uint32_t seq, struct ov_bfd_iface *iface,
                                const uint8_t *trigger, const struct ov_lspoam_dsm *dsm, int traceroute,
                                uint8_t ttl, int bfd, uint32_t disc);
int ov_mpls_oam_refresh_echo_req(struct stream *s, uint32_t hdr_off, uint32_t seq);
int ov_mpls_oam_echo_req_pkt_encode_fec_subtlv(struct stream *s, struct ov_lspoam_svc *svc);
void ov_mpls_oam_populate_dsm_tlv_from_tr_config(const struct ov_lspoam_ping_config *cfg, struct ov_lspoam_dsm *dsm,
                                                 uint32_t store[2], struct ov_lspoam_svc *svc);
void ov_mpls_oam_default_dsm_tlv(const struct ov_lspoam_ping_config *cfg, struct ov_lspoam_dsm *dsm);
int ov_mpls_oam_create_echo_reply(struct stream **reply, struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface,
                                  uint32_t dest, uint16_t port, uint8_t rc, uint8_t rsc,
                                  const struct ov_lspoam_pkt_map *map);
uint32_t ov_mpls_oam_get_label_stack_len(struct ov_lspoam_svc *egress);
uint32_t ov_mpls_oam_echo_reply_pkt_get_ip_udp_hdr_len(uint8_t reply_mode);
int ov_mpls_oam_add_mpls_label_stack(struct stream *s, struct ov_lspoam_svc *svc, struct ov_bfd_iface *iface,
                                     uint8_t ttl, uint8_t bottom_ttl, uint16_t channel);
int ov_mpls_oam_send_echo_over_mpls(struct stream *s, struct ov_bfd_iface *iface, int implicit_null_only);
int ov_mpls_oam_send_echo_over_udp(struct stream *s, struct ov_bfd_iface *iface, uint32_t dest, uint16_t port);

/* ---- ping ------------------------------------------------------------------ */

struct ov_lspoam_egress_ping_config {
    uint32_t periodic;
    uint8_t flags; /* 0x01 replies paused, 0x02 forced return code */
    uint8_t rc, rsc;
};
#define LSPOAM_EG_PAUSED 0x01
#define LSPOAM_EG_FORCED 0x02

struct ov_lspoam_ping_instance {
    uint32_t seq;
    uint32_t sent_ms;
};

struct ov_lspoam_ping_timer_arg {
    struct ov_bfd_iface *iface;
    struct ov_lspoam_ingress_ping_data *data;
    int bfd;
};

/* Round trips are kept in microseconds; the average is the total over the
 * replies received. */
struct ov_lspoam_rtt {
    uint32_t sec, usec;
};

struct ov_lspoam_ingress_ping_data {
    uint32_t cfg_borrowed;
    uint32_t outstanding;
    struct ov_lspoam_ping_config *cfg;
    uint32_t last_result;
    uint8_t last_rc, last_rsc;
    struct ov_lspoam_rtt min, max, avg, last;
    uint64_t total_usec;
    uint32_t sent, received, failures;
    uint32_t peer;
    struct ov_lspoam_svc *svc;
    uint32_t seq;     /* triggered mode */
    uint32_t hdr_off; /* periodic mode: echo header in the cached request */
    struct stream *cached;
    struct thread *reply_timer;
    struct thread *send_timer, *timeout_timer;
    struct ov_lspoam_ping_timer_arg *arg;
    struct list *pending; /* struct ov_lspoam_ping_instance, oldest first */
    uint8_t bfd;
    uint32_t bfd_disc; /* a bootstrap's BFD Discriminator TLV (RFC 5884 6) */
};

struct ov_lspoam_egress_ping_data {
    uint32_t cfg_borrowed;
    struct ov_lspoam_egress_ping_config *cfg;
    struct stream *cached;
    struct ov_lspoam_svc *svc;
    uint32_t received, replies_sent;
};

int ov_lspoam_start_ping_for_tunnel(struct ov_lspoam_svc *svc, int egress);
int ov_lspoam_start_periodic_ping_for_tunnel(struct ov_lspoam_svc *svc, struct ov_lspoam_ingress_ping_data *data,
                                             int egress, int bfd);
void ov_lspoam_stop_ping_for_tunnel(struct ov_lspoam_svc *svc, int egress);
struct ov_lspoam_ingress_ping_data *ov_lspoam_ingress_ping_data_new(struct ov_lspoam_svc *svc,
                                                                    struct ov_bfd_iface *iface);
void ov_lspoam_ingress_ping_data_destroy(struct ov_lspoam_ingress_ping_data *data);
/* The periodic requests and their time-outs stop; the data stays. */
void ov_lspoam_ingress_ping_stop_timers(struct ov_lspoam_ingress_ping_data *data);
void ov_lspoam_egress_ping_data_destroy(struct ov_lspoam_egress_ping_data *data);
/* The ping data of a service (LSP ping, else VCCV ping), or NULL. */
void *ov_lspoam_svc_ping_data(const struct ov_lspoam_svc *svc);
int ov_mpls_oam_ping_send_mpls_echo_req(struct ov_lspoam_ingress_ping_data *data, struct ov_bfd_iface *iface,
                                        const uint8_t *trigger, int bfd, uint32_t disc);
void ov_mpls_oam_ping_handle_echo_reply_msg(const struct ov_lspoam_pkt_map *map,
                                            struct ov_lspoam_ingress_ping_data *data, struct ov_bfd_iface *iface);
int ov_mpls_oam_ping_send_mpls_echo_reply(struct stream *reply, const struct ov_lspoam_pkt_map *map,
                                          struct ov_bfd_iface *iface, struct ov_lspoam_egress_ping_data *eg,
                                          uint8_t reply_mode);
void ov_lspoam_handle_mpls_echo_req_packet_for_tunnel(const struct ov_lspoam_pkt_map *map, struct ov_lspoam_svc *svc,
                                                      struct ov_bfd_iface *iface);
void ov_lspoam_echo_req_no_tunnel(const struct ov_lspoam_pkt_map *map, struct ov_bfd_iface *iface);
void ov_lspoam_rtt_update(struct ov_lspoam_ingress_ping_data *data, uint32_t dsec, uint32_t dfrac);
/* The NTP difference (now - sent) as seconds and microseconds, borrowing
 * a second when the fraction wraps. */
struct ov_lspoam_rtt ov_lspoam_rtt_from_ntp(uint32_t now_sec, uint32_t now_frac, uint32_t sent_sec,
                                            uint32_t sent_frac);

/* Trigger bodies are the 20 parameter bytes of the trigger message. */
void ov_lspoam_ping_sm_send_triggered_ping_from_ingress_tunnel(struct ov_lspoam_svc *svc, const uint8_t *body);
void ov_lspoam_ping_sm_pause_resume_echo_reply(struct ov_lspoam_svc *svc, const uint8_t *body);
void ov_lspoam_ping_sm_set_return_code(struct ov_lspoam_svc *svc, const uint8_t *body);
void ov_lspoam_ping_sm_bfd_pause_resume(struct ov_lspoam_svc *svc, const uint8_t *body);
void ov_lspoam_ping_sm_update_peer_ip_in_learned_info_for_ingress_tunnel(struct ov_lspoam_svc *svc,
                                                                        uint32_t address);

/* ---- traceroute ---------------------------------------------------------- */

struct ov_lspoam_tr_hop {
    uint8_t ttl, rc, rsc;
    uint32_t addr;
    uint32_t rtt_sec, rtt_frac;
};

struct ov_lspoam_ingress_tr_data {
    uint32_t cfg_borrowed;
    uint32_t running;
    struct ov_lspoam_ping_config *cfg;
    uint8_t failed;
    struct list *hops; /* struct ov_lspoam_tr_hop in TTL order */
    struct ov_lspoam_svc *svc;
    uint32_t seq;
    uint32_t ttl;
    struct thread *timer;
    struct ov_lspoam_ping_timer_arg *arg;
    uint8_t completed; /* in the interface's completed list */
};

void ov_lspoam_tr_sm_send_triggered_traceroute_from_ingress_tunnel(struct ov_lspoam_svc *svc, const uint8_t *body);
/* Sends the first request of a traceroute; the send result, or -1. */
int ov_lspoam_tr_sm_send_mpls_echo_req(struct ov_lspoam_ingress_tr_data *data, struct ov_bfd_iface *iface);
void ov_lspoam_tr_sm_handle_echo_reply_msg(const struct ov_lspoam_pkt_map *map,
                                           struct ov_lspoam_ingress_tr_data *data, struct ov_bfd_iface *iface);
void *ov_lspoam_start_tr_for_tunnel(struct ov_lspoam_svc *svc);
void ov_lspoam_stop_tr_for_tunnel(struct ov_lspoam_svc *svc);
uint32_t ov_lspoam_tr_completed_learned_info_get_size(const struct ov_lspoam_ingress_tr_data *data);

/* ---- learned information and triggers ------------------------------------- */

/* What an OAM interface keeps for triggers and their reports. */
struct ov_lspoam_stored_request {
    struct ov_msg_hdr hdr; /* host order */
    uint8_t payload[184];
};

struct ov_lspoam_iface_oam {
    uint32_t dispatch;       /* triggers of types 1 and 5 still being dispatched */
    uint32_t pending_pings;  /* triggered pings waiting for a reply */
    uint32_t pending_tr;     /* traceroutes waiting for a reply */
    uint8_t more;            /* more trigger messages follow */
    struct ov_lspoam_stored_request *ping_req, *tr_req;
    struct hash_table *triggered; /* struct ov_lspoam_triggered_ping_record by tunnel id */
    struct list *completed;       /* struct ov_lspoam_ingress_tr_data */
};

struct ov_lspoam_triggered_ping_record {
    uint32_t own_label;
    uint32_t zero;
    uint32_t tunnel_id;
};

/* The interface's record, made on first use; freed with the interface. */
struct ov_lspoam_iface_oam *ov_lspoam_iface_oam_get(struct ov_bfd_iface *iface);
void ov_lspoam_iface_oam_free(struct ov_bfd_iface *iface);

/* What the plain and the CPF tunnel records say of one pseudowire or one
 * side of an LSP. */
struct ov_lspoam_li_tunnel {
    struct ov_lspoam_li_session session;
    int has_session;
    struct ov_lspoam_ingress_ping_data *ping;
    struct ov_lspoam_egress_ping_data *egress;
    uint8_t services;
    uint32_t peer;
    int64_t labels[4]; /* in transport, in service, out transport, out service */
    uint8_t endpoint, signalling, type;
    uint16_t features;
    uint32_t tunnel_id;
    struct ov_lspoam_svc *named;
};
void ov_lspoam_li_describe(struct ov_lspoam_svc *in, struct ov_lspoam_svc *eg, int bidirectional, int ingress_side,
                           struct ov_lspoam_li_tunnel *t);
/* The records of the interface's ready tunnels in pre-order of the FEC
 * tree: one for a pseudowire, one per side of an LSP (ingress first), at
 * most `limit`. Returns how many `emit` took. */
typedef int (*ov_lspoam_li_emit_fn)(void *arg, const struct ov_lspoam_li_tunnel *t);
int ov_lspoam_li_walk(struct ov_bfd_iface *iface, ov_lspoam_li_emit_fn emit, void *arg, uint32_t limit);

/* The learned-information messages' layouts are the MPLS OAM header's
 * (ov_wire_lspoam.h); an answer's payload is its head and its records. */
#define LSPOAM_LI_FRAME_PAYLOAD (OV_LSPOAM_LI_HDR + OV_LSPOAM_LI_AREA)

/* Sub-code 4: 0, or 4 for a message shorter than its tunnel list (the
 * caller answers with sub-code 6 and this return code). */
int ov_lspoam_handle_learned_info_trigger(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr);
/* Sub-code 3 on a port outside CPF mode: 1 when replies were sent, 4 for a
 * short request, 16 no router, 17 no interface. */
int ov_lspoam_send_iface_learned_info(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr);
/* Sub-code 3 on a CPF-mode port: 0 when answered, else the return code
 * for the request (4 short, 2 unknown version or type). */
int ov_lspoam_learned_info_send(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr);
void ov_lspoam_send_triggered_ping_learned_info(struct ov_bfd_iface *iface);
void ov_lspoam_send_learned_info_for_traceroute(struct ov_bfd_iface *iface);
int ov_lspoam_format_trigger_ping_params(const uint8_t *params, char *text, size_t size);
/* The interface of a request: NULL with the router or interface unknown. */
struct ov_bfd_iface *ov_lspoam_li_find_iface(uint32_t router_id, uint32_t iface_id, int *rc);
/* After a trigger message was dispatched (or a ping or traceroute ended):
 * the reports whose work is all done. */
void ov_lspoam_li_check_reports(struct ov_bfd_iface *iface);

/* CPF replies: a zero-filled buffer of the longest answer frame and 4
 * spare; the records follow the frame's head and the object head. */
#define LSPOAM_CPF_HDR (OV_FRAME_HEAD_LEN + OV_LSPOAM_OBJ_HEAD_LEN)
struct ov_lspoam_cpf_request {
    uint32_t word;
    uint16_t version, type, flags;
    uint32_t id_count;
    const uint8_t *ids; /* big-endian words */
};
struct ov_lspoam_cpf_reply {
    uint8_t *buf;
    uint32_t used;
    uint32_t records;
    const struct ov_lspoam_cpf_request *req;
};
int ov_lspoam_cpf_reply_begin(struct ov_lspoam_cpf_reply *r, const struct ov_lspoam_cpf_request *req);
/* Appends a record, first sending the buffer when it is full. */
int ov_lspoam_cpf_reply_add(struct ov_lspoam_cpf_reply *r, uint16_t type, const uint8_t *body, uint32_t size);
void ov_lspoam_cpf_reply_end(struct ov_lspoam_cpf_reply *r);
void ov_lspoam_cpf_send_general_li(const struct ov_lspoam_cpf_request *req, uint32_t router_id, uint32_t iface_id);

#ifdef __cplusplus
}
#endif

#endif
