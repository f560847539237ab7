/* On-demand connectivity verification of static LSPs and PWs (RFC 6426):
 * MPLS echo requests and replies (RFC 8029) under the LSP/PW's labels,
 * behind the G-ACh (channel 0x0025) or inside IPv4/UDP to port 3503
 * (channel 0x0021), with reply mode 4 (application level control channel).
 * The responder answers every request; a triggered ping sends one request
 * and a triggered traceroute one per TTL until the egress answers or the
 * hop limit is reached; both report through the learned information. */
#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#include "ov_assert.h"
#include "ov_tpoam_oam.h"
#include "pal_memory.h"
#include "ov_checksum.h"

#define PING OV_TPOAM_LOG_PING
#define SM OV_TPOAM_SM_FMT
#define SMA(r, s) OV_TPOAM_SM_ARGS(r, s)

#define HDR 12
#define IPV4_REQ_LEN 24 /* with the router alert option */
#define IPV4_REPLY_LEN 20
#define UDP_LEN 8
#define ECHO_LEN 32
#define TLV_HDR 4
#define REQ_TTL 1
#define REPLY_IP_TTL 255
#define REPLY_LABEL_TTL 64
#define GAL_TTL 1
#define LOCALHOST 0x7F000001u
#define LOOPBACK_NET 0x7F000000u
#define LOOPBACK_MASK 0xFF000000u
#define WORKER_MTU 1500
#define ECHO_VERSION 1
#define REPLY_MODE_NONE 1
#define REPLY_MODE_CONTROL_CHANNEL 4
#define MAX_TTL 255
#define PAD_NO_REPLY 1
#define PAD_ACTION_NONE 3
#define GACH_TLVS (HDR + ECHO_LEN)
#define IP_UDP_TLVS (HDR + IPV4_REQ_LEN + UDP_LEN + ECHO_LEN)

/* Echo header fields. */
enum { EH_VERSION = 0, EH_FLAGS = 2, EH_TYPE = 4, EH_MODE = 5, EH_RC = 6, EH_SUBCODE = 7, EH_HANDLE = 8, EH_SEQ = 12,
       EH_SENT = 16, EH_RCVD = 24 };
#define FLAG_V 0x0001
#define FLAG_R 0x0004
enum { ECHO_REQUEST = 1, ECHO_REPLY = 2 };
/* TLVs and sub-TLVs. */
enum { TLV_FEC = 1, TLV_DSMAP = 2, TLV_PAD = 3, TLV_VENDOR = 5, TLV_IF_LABELS = 7, TLV_ERRORED = 9, TLV_REPLY_TOS = 10,
       TLV_SOURCE_ID = 13, TLV_DEST_ID = 14, TLV_REVERSE_FEC = 16, TLV_DDMAP = 20 };
enum { SUB_STATIC_LSP = 22, SUB_STATIC_PW = 23 };
#define STATIC_LSP_LEN 24
#define STATIC_PW_LEN 32
#define ID_TLV_LEN 8
#define MAP_LEN 16
#define TOS_LEN 4
#define IF_LABELS_LEN 20
#define DS_FLAG_N 0x01
#define DS_FLAG_I 0x02
enum { ADDR_NUMBERED = 1, ADDR_UNNUMBERED = 2, ADDR_NON_IP = 5 };
enum { RC_MALFORMED = 1, RC_UNKNOWN_SUB = 2, RC_EGRESS = 3, RC_NO_MAPPING = 4 };
enum { DDMAP_SUB_MULTIPATH = 1, DDMAP_SUB_LABELS = 2, DDMAP_SUB_FEC_CHANGE = 3 };

static const char *const label_protocols[] = {"Unknown", "Static", "BGP", "LDP", "RSVP-TE"};

/* ---- the LSP/PW's identities ----------------------------------------------------------------- */

struct identity {
    uint32_t global, node, tunnel_or_ac;
    uint16_t lsp;
    uint8_t agi[8];
};

static uint32_t stepped(uint32_t start, uint32_t step, uint32_t sm_id, int pw)
{
    uint32_t v = start + step * sm_id;
    return pw ? v : (v & 0xFFFFu);
}

static struct identity local_id(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    struct identity i;
    memset(&i, 0, sizeof i);
    i.global = r->global_id;
    i.node = r->node_id;
    i.tunnel_or_ac = pw ? stepped(r->ac_id_start, r->ac_id_step, sm_id, 1)
                        : stepped(r->tunnel_num_start, r->tunnel_num_step, sm_id, 0);
    i.lsp = (uint16_t)stepped(r->lsp_num_start, r->lsp_num_step, sm_id, 0);
    struct ov_tpoam_agi agi = r->agi_start;
    ov_tpoam_agi_advance(&agi, &r->agi_step, sm_id);
    memcpy(i.agi, agi.value, sizeof i.agi);
    return i;
}

static struct identity remote_id(const struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    struct identity i;
    memset(&i, 0, sizeof i);
    i.global = r->peer_global_id;
    i.node = r->peer_node_id;
    i.tunnel_or_ac = pw ? stepped(r->peer_ac_id_start, r->peer_ac_id_step, sm_id, 1)
                        : stepped(r->peer_tunnel_num_start, r->peer_tunnel_num_step, sm_id, 0);
    i.lsp = (uint16_t)stepped(r->peer_lsp_num_start, r->peer_lsp_num_step, sm_id, 0);
    struct ov_tpoam_agi agi = r->peer_agi_start;
    ov_tpoam_agi_advance(&agi, &r->peer_agi_step, sm_id);
    memcpy(i.agi, agi.value, sizeof i.agi);
    return i;
}

/* A Target FEC Stack (or its reverse-path twin) of one Static LSP or
 * Static PW sub-TLV naming `src` as the source. */
static void put_fec(struct stream *s, const struct ov_tpoam_lsp_pw_range *r, uint16_t type, const struct identity *src,
                    const struct identity *dst, uint32_t handle)
{
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    const uint16_t sub_len = pw ? STATIC_PW_LEN : STATIC_LSP_LEN;
    ov_tpoam_put_tlv_header(s, type, (uint16_t)(TLV_HDR + sub_len));
    if (type == TLV_FEC)
        ov_tpoam_log(PING, 2, "Sender Handle = %d.\n", (int)handle);
    ov_tpoam_put_tlv_header(s, pw ? SUB_STATIC_PW : SUB_STATIC_LSP, sub_len);
    if (pw)
        ov_tpoam_put_static_pw_fec(s, src->agi, src->global, src->node, src->tunnel_or_ac, dst->global, dst->node,
                                   dst->tunnel_or_ac);
    else
        ov_tpoam_put_static_lsp_fec(s, src->global, src->node, (uint16_t)src->tunnel_or_ac, src->lsp, dst->global,
                                    dst->node, (uint16_t)dst->tunnel_or_ac);
}

static uint32_t fec_tlv_len(const struct ov_tpoam_lsp_pw_range *r)
{
    return TLV_HDR + TLV_HDR + (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE ? STATIC_PW_LEN : STATIC_LSP_LEN);
}

/* ---- parameters and state ----------------------------------------------------------------------- */

void ov_tpoam_ping_param_read(const uint8_t *b, struct ov_tpoam_ping_param *p)
{
    memset(p, 0, sizeof *p);
    p->flags = (uint8_t)((b[0] ? PING_F_VALIDATE_FEC : 0) | (b[1] ? PING_F_VALIDATE_REVERSE : 0) |
                         (b[2] ? PING_F_SOURCE_ID : 0) | (b[3] ? PING_F_DEST_ID : 0) | (b[4] ? PING_F_DSMAP : 0) |
                         (b[5] ? PING_F_DDMAP : 0) | (b[20] ? PING_F_DS_I : 0) | (b[21] ? PING_F_DS_N : 0));
    p->trigger_type = b[6];
    p->encapsulation = b[7];
    /* The library writes these two big-endian, the rest in processor order. */
    p->ttl = ov_get32(b + 8);
    p->response_timeout_ms = ov_get32(b + 12);
    p->pad_action = b[16];
    p->pad_length = b[17];
    p->send_reply_tos = b[18];
    p->reply_tos = b[19];
    p->ds_addr_type = b[22];
    p->ds_ingress_if = ov_tpoam_host32(b + 24);
    p->ds_egress_if = ov_tpoam_host32(b + 28);
    p->ds_address = ov_tpoam_host32(b + 32);
    p->ds_if_address = ov_tpoam_host32(b + 36);
}

static void hop_free(void *data) { pal_mem_free(MTYPE_OV_TPOAM_TRACE_HOP, data); }

struct ov_tpoam_ping *ov_tpoam_ping_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    if (!sm->ping)
        sm->ping = pal_mem_zalloc(MTYPE_OV_TPOAM_PING, sizeof(struct ov_tpoam_ping));
    return sm->ping;
}

static void put_ntp_now(uint8_t *at, struct timeval *out)
{
    struct timeval tv;
    ov_tpoam_time_of_day(&tv);
    ov_put32(at, (uint32_t)tv.tv_sec + OV_TPOAM_NTP_OFFSET);
    ov_put32(at + 4, ov_tpoam_usec_to_ntp_frac((uint32_t)tv.tv_usec));
    if (out)
        *out = tv;
}

/* ---- requests ------------------------------------------------------------------------------------ */

static struct stream *build_echo_request(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                                         const struct ov_tpoam_ping_param *p, uint8_t ttl)
{
    uint32_t first = 0, second = 0;
    if (ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second) < 0)
        return NULL;
    const int ip = g->ping_encap == OV_TPOAM_ENCAP_IP_UDP;
    uint8_t flags = g->ping_flags;
    if (ip)
        flags &= (uint8_t)~(PING_F_SOURCE_ID | PING_F_DEST_ID);
    const int tos = ip && p->send_reply_tos == 1;
    const int pad = p->pad_action != PAD_ACTION_NONE;
    uint32_t echo = ECHO_LEN + fec_tlv_len(r);
    echo += (flags & PING_F_SOURCE_ID) ? TLV_HDR + ID_TLV_LEN : 0;
    echo += (flags & PING_F_DEST_ID) ? TLV_HDR + ID_TLV_LEN : 0;
    echo += (flags & (PING_F_DSMAP | PING_F_DDMAP)) ? TLV_HDR + MAP_LEN : 0;
    echo += tos ? TLV_HDR + TOS_LEN : 0;
    echo += pad ? TLV_HDR + p->pad_length : 0;
    const uint32_t size = HDR + (ip ? IPV4_REQ_LEN + UDP_LEN : 0) + echo;
    struct stream *s = stream_create(size);
    if (!s)
        return NULL;
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, r->tc, 0, ttl), ov_tpoam_label_entry(second, r->tc, 1, GAL_TTL),
                          ip ? OV_TPOAM_CH_IPV4 : OV_TPOAM_CH_ON_DEMAND_CV);
    if (ip) {
        ov_tpoam_put_ipv4_hdr(s, REQ_TTL, r->node_id, LOCALHOST, 1, (uint16_t)(IPV4_REQ_LEN + UDP_LEN + echo));
        ov_tpoam_put_udp_hdr(s, OV_TPOAM_UDP_LSP_PING, OV_TPOAM_UDP_LSP_PING, (uint16_t)(UDP_LEN + echo));
    }
    const uint32_t handle = ov_tpoam_sender_handle(r, sm_id);
    const uint16_t gflags = (uint16_t)(((flags & PING_F_VALIDATE_FEC) ? FLAG_V : 0) |
                                       ((flags & PING_F_VALIDATE_REVERSE) ? FLAG_R : 0));
    g->ping_ts_offset = ov_tpoam_put_echo_header(s, ECHO_VERSION, gflags, ECHO_REQUEST, REPLY_MODE_CONTROL_CHANNEL, 0, 0,
                                                 handle, 0, 0, 0, 0, 0);
    const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
    put_fec(s, r, TLV_FEC, &me, &peer, handle);
    if (flags & PING_F_SOURCE_ID) {
        ov_tpoam_put_tlv_header(s, TLV_SOURCE_ID, ID_TLV_LEN);
        ov_tpoam_put_node_identifier(s, r->global_id, r->node_id);
    }
    if (flags & PING_F_DEST_ID) {
        ov_tpoam_put_tlv_header(s, TLV_DEST_ID, ID_TLV_LEN);
        ov_tpoam_put_node_identifier(s, r->peer_global_id, r->peer_node_id);
    }
    if (flags & (PING_F_DSMAP | PING_F_DDMAP)) {
        const uint8_t ds_flags = (uint8_t)(((flags & PING_F_DS_I) ? DS_FLAG_I : 0) | ((flags & PING_F_DS_N) ? DS_FLAG_N : 0));
        uint32_t a = 0, b = 0;
        if (p->ds_addr_type == ADDR_NUMBERED || p->ds_addr_type == ADDR_UNNUMBERED) {
            a = p->ds_address;
            b = p->ds_if_address;
        } else if (p->ds_addr_type == ADDR_NON_IP) {
            a = p->ds_ingress_if;
            b = p->ds_egress_if;
        }
        if (flags & PING_F_DDMAP) {
            ov_tpoam_put_tlv_header(s, TLV_DDMAP, MAP_LEN);
            ov_tpoam_put_ddmap_head(s, WORKER_MTU, p->ds_addr_type, ds_flags, a, b, 0, 0, 0);
        } else {
            ov_tpoam_put_tlv_header(s, TLV_DSMAP, MAP_LEN);
            ov_tpoam_put_dsmap_head(s, WORKER_MTU, p->ds_addr_type, ds_flags, a, b, 0, 0, 0);
        }
    }
    if (tos) {
        ov_tpoam_put_tlv_header(s, TLV_REPLY_TOS, TOS_LEN);
        ov_tpoam_put_reply_tos(s, p->reply_tos);
    }
    if (pad) {
        ov_tpoam_put_tlv_header(s, TLV_PAD, p->pad_length);
        ov_tpoam_put_pad(s, p->pad_action, p->pad_length);
    }
    return s;
}

static int send_echo_request(struct ov_tpoam_lsp_pw_range *r, struct ov_tpoam_ping *g)
{
    ov_tpoam_log(PING, 6, "Transmitting MPLS Echo Packet\n");
    struct stream *s = g->ping_request;
    put_ntp_now(s->data + g->ping_ts_offset, &g->ping_sent_time);
    g->ping_seq++;
    ov_put32(s->data + g->ping_ts_offset - 4, g->ping_seq);
    g->ping_state = OV_TPOAM_PING_SENT;
    if (!r->iface || ov_tpoam_transmit(r->iface, s->data, stream_get_size(s)) != 1) {
        ov_tpoam_log(PING, 2, "Packet send error for MPLS Echo.\n");
        return 0;
    }
    ov_tpoam_count(OV_TPOAM_CNT_ECHO_TX, 1);
    ov_tpoam_log(PING, 8, "Packet sent for MPLS Echo.\n");
    return 1;
}

static void start_timer(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    if (g->ping_timer)
        return;
    struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
    if (a)
        g->ping_timer = ov_timer_add_msec(ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm, a,
                                          g->ping_timeout_ms > INT32_MAX ? INT32_MAX : (int32_t)g->ping_timeout_ms);
}

static uint8_t encapsulation(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t given, const char *what)
{
    if (given == OV_TPOAM_ENCAP_GACH || given == OV_TPOAM_ENCAP_IP_UDP)
        return given;
    OV_TPOAM_ASSERT_RECORD(SM "Got unexpected encapsulation type %d in %s trigger.\n", SMA(r, sm_id), given, what);
    return OV_TPOAM_ENCAP_GACH;
}

static uint32_t capped_ttl(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t ttl)
{
    if (ttl <= MAX_TTL)
        return ttl;
    OV_TPOAM_ASSERT_RECORD(SM "MPLS TTL %u out of range (0-255).\n", SMA(r, sm_id), ttl);
    return MAX_TTL;
}

/* The opening both triggers share: the SM's ping record, free of any
 * ping or traceroute in progress, set to the trigger's encapsulation and
 * flags; NULL when there is none or it is busy. */
static struct ov_tpoam_ping *begin_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id,
                                           const struct ov_tpoam_ping_param *p, int trace)
{
    const char *what = trace ? "LSP Traceroute" : "LSP Ping";
    const uint8_t encap = encapsulation(r, sm_id, p->encapsulation, what);
    ov_tpoam_log(PING, 6, SM "Do %s : %s %d , Resp Timeout %d ms, %s%sEncapsulation:%s.\n", SMA(r, sm_id),
                 trace ? "Traceroute" : "PING", trace ? "Max Hops" : "MPLS TTL", (int)p->ttl,
                 (int)p->response_timeout_ms, (p->flags & PING_F_VALIDATE_FEC) ? "Validate FEC," : "", trace ? " " : "",
                 encap == OV_TPOAM_ENCAP_GACH ? "GACH" : "GACH-IP-UDP");
    struct ov_tpoam_ping *g = ov_tpoam_ping_of(r, sm_id);
    if (!g)
        return NULL;
    if (g->ping_mode != OV_TPOAM_PING_MODE_NONE) {
        ov_tpoam_log(PING, 2, "Cant do %s now. Currently another ping/traceroute in progress.\n", what);
        return NULL;
    }
    g->ping_encap = encap;
    g->ping_flags = p->flags;
    return g;
}

/* Sends the traceroute's request for its current TTL. */
static void send_trace_request(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    start_timer(r, sm_id, g);
    if (send_echo_request(r, g))
        ov_tpoam_log(PING, 6, SM "Triggered LSP Traceroute packet [TTL = %d]sent for LSP \n", SMA(r, sm_id), g->ping_ttl);
}

static int trigger_ping(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p)
{
    struct ov_tpoam_ping *g = begin_trigger(r, sm_id, p, 0);
    if (!g)
        return 2;
    g->ping_request = build_echo_request(r, sm_id, g, p, (uint8_t)capped_ttl(r, sm_id, p->ttl));
    if (!g->ping_request)
        return 2;
    g->ping_mode = OV_TPOAM_PING_MODE_PING;
    g->ping_timeout_ms = p->response_timeout_ms;
    start_timer(r, sm_id, g);
    if (send_echo_request(r, g))
        ov_tpoam_log(PING, 6, SM "Triggered LSP Ping sent for LSP\n", SMA(r, sm_id));
    stream_destroy(g->ping_request);
    g->ping_request = NULL;
    return 1;
}

static int trigger_traceroute(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p)
{
    struct ov_tpoam_ping *g = begin_trigger(r, sm_id, p, 1);
    if (!g)
        return 2;
    g->ping_request = build_echo_request(r, sm_id, g, p, REQ_TTL);
    g->ping_hops = list_create();
    if (!g->ping_request || !g->ping_hops) {
        if (g->ping_request)
            stream_destroy(g->ping_request);
        if (g->ping_hops)
            list_free(g->ping_hops);
        g->ping_request = NULL;
        g->ping_hops = NULL;
        return 2;
    }
    g->ping_hops->del = hop_free;
    g->ping_mode = OV_TPOAM_PING_MODE_TRACE;
    g->ping_timeout_ms = p->response_timeout_ms;
    /* A hop limit of 0 would run until the 16-bit counter wraps: it is 1. */
    g->ping_max_ttl = (uint16_t)(p->ttl == 0 ? 1 : capped_ttl(r, sm_id, p->ttl));
    g->ping_ttl = REQ_TTL;
    send_trace_request(r, sm_id, g);
    return 1;
}

int ov_tpoam_lsp_ping_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p)
{
    switch (p->trigger_type) {
    case 1:
        return trigger_ping(r, sm_id, p);
    case 2:
        ov_tpoam_log(PING, 8, SM "Traceroute trigger 0 \n", SMA(r, sm_id));
        return trigger_traceroute(r, sm_id, p);
    default:
        OV_TPOAM_ASSERT_RECORD(SM "Bad Ping Traceroute trigger type %d.\n", SMA(r, sm_id), p->trigger_type);
        return 2;
    }
}

int ov_tpoam_lsp_ping_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    struct ov_tpoam_ping_param p;
    ov_tpoam_ping_param_read(params, &p);
    return ov_tpoam_lsp_ping_start(r, sm_id, &p);
}

static void next_hop(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    g->ping_ttl++;
    /* The label entry carries the low octet of the counter. */
    g->ping_request->data[3] = (uint8_t)g->ping_ttl;
    send_trace_request(r, sm_id, g);
}

/* ---- results ------------------------------------------------------------------------------------- */

/* What a reply said, for the result records. */
struct reply_info {
    struct ov_tpoam_traceroute_hop hop;
    uint32_t reverse_rc;
    int has_if;
};

static void labels_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t out[2], uint32_t in[2])
{
    out[0] = out[1] = in[0] = in[1] = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &out[0], &out[1]);
    ov_tpoam_get_in_labels_from_smid(r, sm_id, &in[0], &in[1]);
}

static void put_labels(uint8_t *rec, const uint32_t out[2], const uint32_t in[2], int lsp)
{
    ov_put32(rec, out[0]);
    ov_put32(rec + 4, out[1]);
    ov_put32(rec + 8, in[0]);
    ov_put32(rec + 12, in[1]);
    rec[16] = lsp ? 1 : 2;
}

/* The labels a result record carries, said in its first line; whether
 * the range is of LSPs. */
static int result_labels(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const char *what, uint32_t out[2],
                         uint32_t in[2])
{
    labels_of(r, sm_id, out, in);
    const int lsp = r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE;
    ov_tpoam_log(PING, 6, SM "%s Trigger Complete:Type:%s In-labels %d-%d Out-labels %d-%d \n", SMA(r, sm_id), what,
                 lsp ? "LSP" : "PW", (int)in[0], (int)in[1], (int)out[0], (int)out[1]);
    return lsp;
}

static void result_lost(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const char *what)
{
    ov_tpoam_log(PING, 2, SM "%s complete but failed when attempting to send back learned info to client\n",
                 SMA(r, sm_id), what);
}

static void put_text(uint8_t *at, const char *text, size_t room)
{
    size_t n = strnlen(text, room - 1);
    memcpy(at, text, n);
}

static void ping_result(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                        const struct reply_info *reply)
{
    uint32_t out[2], in[2];
    const int lsp = result_labels(r, sm_id, "LSP Ping", out, in);
    uint8_t *rec = g->owed ? get_next_append_position(r, sm_id, PING, OV_TPOAM_LI_PING, OV_TPOAM_PING_RESULT_LEN) : NULL;
    g->owed = 0;
    if (!rec) {
        result_lost(r, sm_id, "LSP Ping");
        return;
    }
    memset(rec, 0, OV_TPOAM_PING_RESULT_LEN);
    put_labels(rec, out, in, lsp);
    ov_put32(rec + 20, ov_tpoam_sender_handle(r, sm_id));
    ov_put32(rec + 24, g->ping_seq);
    const int reachable = g->ping_state == OV_TPOAM_PING_EGRESS;
    int32_t sec = 0, usec = 0;
    if (reply) {
        struct timeval now;
        ov_tpoam_time_of_day(&now);
        sec = (int32_t)(now.tv_sec - g->ping_sent_time.tv_sec);
        usec = (int32_t)(now.tv_usec - g->ping_sent_time.tv_usec);
        ov_put32(rec + 44, (uint32_t)sec);
        ov_put32(rec + 48, (uint32_t)usec);
        ov_put32(rec + 52, reply->hop.return_code);
        ov_put32(rec + 56, reply->hop.return_subcode);
        ov_put32(rec + 60, reply->reverse_rc);
        ov_put32(rec + 68, reply->has_if ? reply->hop.if_addr_type : 0);
        ov_put32(rec + 72, reply->hop.if_address);
        ov_put32(rec + 76, reply->hop.if_interface);
        put_text(rec + 80, reply->hop.ingress_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
        ov_put16(rec + 208, reply->hop.errored_tlv_type);
    }
    rec[64] = reachable ? 1 : 2;
    ov_tpoam_log(PING, 6, SM "LSP Ping Trigger Complete: Reachability: %s RTT(sec.msec ) :%d.%d Reply Code: %d \n",
                 SMA(r, sm_id), reachable ? "Yes" : "No", (int)sec, (int)usec, reply ? (int)reply->hop.return_code : 0);
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_PING, PING);
}

static void traceroute_result(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    uint32_t out[2], in[2];
    const int lsp = result_labels(r, sm_id, "LSP Traceroute", out, in);
    const uint32_t hops = g->ping_hops ? g->ping_hops->count : 0;
    const uint64_t size = OV_TPOAM_TRACE_RESULT_HEAD + (uint64_t)OV_TPOAM_TRACE_HOP_LEN * hops;
    uint8_t *rec = g->owed && size <= UINT32_MAX
                       ? get_next_append_position(r, sm_id, PING, OV_TPOAM_LI_TRACE, (uint32_t)size)
                       : NULL;
    g->owed = 0;
    if (!rec) {
        result_lost(r, sm_id, "LSP Traceroute");
        return;
    }
    memset(rec, 0, (size_t)size);
    put_labels(rec, out, in, lsp);
    const uint32_t handle = ov_tpoam_sender_handle(r, sm_id);
    const int complete = g->ping_state == OV_TPOAM_PING_EGRESS;
    rec[20] = hops == 0 ? 3 : complete ? 1 : 2;
    ov_put32(rec + 24, hops);
    ov_put32(rec + 28, handle);
    if (hops == 0) {
        ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Sender Handle:%d Number of Hops:%d Reachability: %s\n",
                     SMA(r, sm_id), (int)handle, 0, "No");
    } else {
        ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Sender Handle:%d Number of Hops:%d Reachability: %s\n",
                     SMA(r, sm_id), (int)handle, (int)hops, complete ? "Complete" : "Partial");
        struct listnode *n;
        struct ov_tpoam_traceroute_hop *h;
        uint8_t *e = rec + OV_TPOAM_TRACE_RESULT_HEAD;
        int number = 1;
        LIST_LOOP(g->ping_hops, h, n)
        {
            ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Hop%d: TTL:%d Src Id:%d Reply Code: %d\n",
                         SMA(r, sm_id), number++, (int)h->hop_ttl, (int)h->replier, (int)h->return_code);
            e[0] = (uint8_t)h->hop_ttl;
            ov_put32(e + 4, h->replier);
            ov_put32(e + 24, h->return_code);
            ov_put32(e + 28, h->return_subcode);
            put_text(e + 32, h->ds_text, OV_TPOAM_HOP_DS_TEXT);
            put_text(e + 96, h->multipath_text, OV_TPOAM_HOP_DS_TEXT);
            put_text(e + 160, h->ds_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
            ov_put16(e + 288, h->ddmap_return_code);
            ov_put16(e + 290, h->ddmap_return_subcode);
            ov_put32(e + 292, h->if_addr_type);
            ov_put32(e + 296, h->if_address);
            ov_put32(e + 300, h->if_interface);
            put_text(e + 304, h->ingress_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
            ov_put16(e + 432, h->errored_tlv_type);
            e += OV_TPOAM_TRACE_HOP_LEN;
        }
    }
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_TRACE, PING);
}

static void traceroute_done(struct ov_tpoam_ping *g)
{
    ov_tpoam_log(PING, 6, "Triggered LSP Traceroute Done!!\n");
    if (g->ping_hops)
        list_destroy(g->ping_hops);
    g->ping_hops = NULL;
    g->ping_max_ttl = g->ping_ttl = 0;
    if (g->ping_request)
        stream_destroy(g->ping_request);
    g->ping_request = NULL;
    g->ping_mode = OV_TPOAM_PING_MODE_NONE;
}

/* After a hop's reply or timeout: the next hop while `more` and the hop
 * limit is not reached, else the traceroute's result. */
static void trace_hop_done(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g, int more)
{
    if (more && g->ping_ttl != g->ping_max_ttl && g->ping_request) {
        next_hop(r, sm_id, g);
        return;
    }
    traceroute_result(r, sm_id, g);
    traceroute_done(g);
}

int ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_ping *g = r->sm[sm_id].ping;
    ov_tpoam_log(PING, 7, "Triggered LSP Ping Timeout fired. \n");
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, g && g->ping_state == OV_TPOAM_PING_SENT,
                 "ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm: ping_state");
    g->ping_state = OV_TPOAM_PING_TIMED_OUT;
    ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
    if (g->ping_mode == OV_TPOAM_PING_MODE_PING) {
        ping_result(r, sm_id, g, NULL);
        g->ping_mode = OV_TPOAM_PING_MODE_NONE;
    } else if (g->ping_mode == OV_TPOAM_PING_MODE_TRACE) {
        trace_hop_done(r, sm_id, g, 1);
    }
    return 1;
}

/* ---- formatting the mapping TLVs of replies ---------------------------------------------------------- */

/* Appends to a text of `room` bytes, cut to fit. */
static void append(char *text, size_t room, const char *fmt, ...) __attribute__((format(printf, 3, 4)));
static void append(char *text, size_t room, const char *fmt, ...)
{
    size_t used = strnlen(text, room);
    if (used + 1 >= room)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text + used, room - used, fmt, ap);
    va_end(ap);
}

static void ip_text(char *out, size_t room, const uint8_t *a) { append(out, room, "%d.%d.%d.%d", a[0], a[1], a[2], a[3]); }

/* The downstream address text; 0 when the address type is unknown. */
static int address_text(char *out, size_t room, const uint8_t *v, const char *unknown)
{
    out[0] = 0;
    switch (v[2]) {
    case ADDR_NUMBERED:
        append(out, room, "Numbered IP,DS IP:");
        ip_text(out, room, v + 4);
        append(out, room, ",DS If Addr:");
        ip_text(out, room, v + 8);
        return 1;
    case ADDR_UNNUMBERED:
        append(out, room, "Unnumbered IP,DS IP:");
        ip_text(out, room, v + 4);
        append(out, room, ",DS If :%d", (int)ov_get32(v + 8));
        return 1;
    case ADDR_NON_IP:
        append(out, room, "Non IP,Ingress If:%d,Egress If:%d", (int)ov_get32(v + 4), (int)ov_get32(v + 8));
        return 1;
    default:
        append(out, room, "%s", unknown);
        return 0;
    }
}

static void multipath_text(char *out, size_t room, uint8_t type, const uint8_t *info, uint32_t length)
{
    out[0] = 0;
    switch (type) {
    case 0:
        append(out, room, "None");
        break;
    case 2:
        for (uint32_t at = 0; length - at >= 4 && at < length; at += 4) {
            if (at)
                append(out, room, ",");
            ip_text(out, room, info + at);
        }
        break;
    case 4:
        for (uint32_t at = 0; length - at >= 8 && at < length; at += 8) {
            if (at)
                append(out, room, ",");
            ip_text(out, room, info + at);
            append(out, room, " -");
            ip_text(out, room, info + at + 4);
        }
        break;
    case 8:
        append(out, room, "Got Multipath Type- IP bitmask.NOT IMPLEMENTED !!!");
        break;
    case 9:
        append(out, room, "Got Multipath Type- label set bitmask.NOT IMPLEMENTED !!!");
        break;
    default:
        break;
    }
}

static void label_entry_text(char *out, size_t room, uint32_t entry, const char *after)
{
    const uint32_t protocol = entry & 0xFF;
    if (protocol < sizeof label_protocols / sizeof label_protocols[0])
        append(out, room, "%d(%s)%s", (int)(entry >> 12), label_protocols[protocol], after);
    else
        append(out, room, "%d(proto:%d)%s", (int)(entry >> 12), (int)protocol, after);
}

/* DSMAP: value of `length` bytes, at least its 16 fixed ones. */
static void format_dsmap(struct ov_tpoam_traceroute_hop *h, const uint8_t *v, uint32_t length)
{
    if (!address_text(h->ds_text, sizeof h->ds_text, v, "Addr Type=Unrecognized"))
        return;
    ov_tpoam_log(PING, 8, "%s\n", h->ds_text);
    uint32_t mlen = ov_get16(v + 14);
    if (mlen > length - MAP_LEN)
        mlen = length - MAP_LEN;
    multipath_text(h->multipath_text, sizeof h->multipath_text, v[12], v + MAP_LEN, mlen);
    ov_tpoam_log(PING, 8, "DS Multipath: %s\n", h->multipath_text);
    const uint32_t labels = MAP_LEN + mlen;
    const uint32_t entries = (length - labels) / 4;
    h->ds_labels_text[0] = 0;
    if (entries == 0)
        append(h->ds_labels_text, sizeof h->ds_labels_text, "No Downstream Labels in DSMAP");
    for (uint32_t i = 0; i < entries && i < 7; i++) {
        if (i)
            append(h->ds_labels_text, sizeof h->ds_labels_text, ",");
        label_entry_text(h->ds_labels_text, sizeof h->ds_labels_text, ov_get32(v + labels + 4 * i), "");
    }
    if (entries > 7)
        append(h->ds_labels_text, sizeof h->ds_labels_text, "...");
    ov_tpoam_log(PING, 8, "DS Labels:%s\n", h->ds_labels_text);
}

static void format_ddmap(struct ov_tpoam_traceroute_hop *h, const uint8_t *v, uint32_t length)
{
    h->ddmap_return_code = v[12];
    h->ddmap_return_subcode = v[13];
    if (!address_text(h->ds_text, sizeof h->ds_text, v, "Unrecognized addr type"))
        return;
    uint32_t end = MAP_LEN + ov_get16(v + 14);
    if (end > length)
        end = length;
    for (uint32_t at = MAP_LEN; end - at >= TLV_HDR && at < end;) {
        const uint16_t type = ov_get16(v + at);
        uint32_t sub = ov_get16(v + at + 2);
        if (sub > end - at - TLV_HDR)
            sub = end - at - TLV_HDR;
        const uint8_t *sv = v + at + TLV_HDR;
        if (type == DDMAP_SUB_LABELS) {
            h->ds_labels_text[0] = 0;
            for (uint32_t i = 0; i < sub / 4 && i < 7; i++)
                label_entry_text(h->ds_labels_text, sizeof h->ds_labels_text, ov_get32(sv + 4 * i), ",");
            ov_tpoam_log(PING, 8, "DS Labels:%d:%s\n", (int)strlen(h->ds_labels_text), h->ds_labels_text);
        } else if (type == DDMAP_SUB_FEC_CHANGE) {
            ov_tpoam_log(PING, 6,
                         "Got FEC Stack Change sub TLV in DDMAP TLV of Tracert response.PROCESSING NOT IMPLEMENTED ! \n");
        } else if (type == DDMAP_SUB_MULTIPATH && sub >= 4) {
            /* RFC 6424 section 3.3.1.1: the type, three reserved octets,
             * then the multipath information up to the sub-TLV's end. */
            multipath_text(h->multipath_text, sizeof h->multipath_text, sv[0], sv + 4, sub - 4);
            ov_tpoam_log(PING, 8, "DS Multipath: %s\n", h->multipath_text);
        }
        at += TLV_HDR + sub;
    }
}

static void format_if_labels(struct ov_tpoam_traceroute_hop *h, const uint8_t *v, uint32_t length)
{
    h->if_addr_type = v[0];
    h->if_address = ov_get32(v + 4);
    h->if_interface = ov_get32(v + 8);
    h->ingress_labels_text[0] = 0;
    const uint32_t entries = (length - 12) / 4;
    for (uint32_t i = 0; i < entries && i < 15; i++)
        append(h->ingress_labels_text, sizeof h->ingress_labels_text, i ? ",%d" : "%d",
               (int)(ov_get32(v + 12 + 4 * i) >> 12));
    if (entries > 15)
        append(h->ingress_labels_text, sizeof h->ingress_labels_text, "...");
    ov_tpoam_log(PING, 8, "Ingress Labels in Interface/Label Stack TLV- %s \n", h->ingress_labels_text);
}

/* ---- validation ---------------------------------------------------------------------------------- */

uint8_t ov_tpoam_validate_target_fec(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *sub,
                                     uint32_t length, int reverse)
{
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    if (length < TLV_HDR)
        return RC_MALFORMED;
    const uint16_t type = ov_get16(sub), sub_len = ov_get16(sub + 2);
    if (pw) {
        if (type != SUB_STATIC_PW)
            return RC_NO_MAPPING;
        ov_tpoam_log(PING, 8, SM "Received Target FEC Type Static PW TLV.\n", SMA(r, sm_id));
    } else {
        if (type != SUB_STATIC_LSP)
            return RC_NO_MAPPING;
        ov_tpoam_log(PING, 8, SM "Received Target FEC Type Static LSP TLV.\n", SMA(r, sm_id));
    }
    const uint16_t want = pw ? STATIC_PW_LEN : STATIC_LSP_LEN;
    /* The sub-TLV must say its length and hold it within the bytes received. */
    if (sub_len != want || length - TLV_HDR < want)
        return RC_MALFORMED;
    const uint8_t *v = sub + TLV_HDR;
    const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
    const struct identity *src = reverse ? &me : &peer, *dst = reverse ? &peer : &me;
    int same;
    if (pw)
        same = ov_get32(v + 8) == src->global && ov_get32(v + 12) == src->node && ov_get32(v + 16) == src->tunnel_or_ac &&
               ov_get32(v + 20) == dst->global && ov_get32(v + 24) == dst->node && ov_get32(v + 28) == dst->tunnel_or_ac;
    else
        same = ov_get32(v) == src->global && ov_get32(v + 4) == src->node && ov_get16(v + 8) == src->tunnel_or_ac &&
               ov_get16(v + 10) == src->lsp && ov_get32(v + 12) == dst->global && ov_get32(v + 16) == dst->node &&
               ov_get16(v + 20) == dst->tunnel_or_ac;
    return same ? RC_EGRESS : RC_NO_MAPPING;
}

/* ---- the responder --------------------------------------------------------------------------------- */

struct request_scan {
    uint16_t flags;
    uint8_t rc, subcode;
    uint8_t map_kind; /* 0 none, 1 DSMAP, 2 DDMAP */
    const uint8_t *map;    /* its value */
    const uint8_t *pad;    /* the Pad TLV to copy, header included */
    uint32_t pad_len;      /* its whole length */
};

static void send_echo_reply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg,
                            const struct request_scan *q, const uint8_t *ip, const uint8_t *udp)
{
    uint16_t flags = q->flags;
    if (flags & FLAG_R)
        flags = (uint16_t)((flags | FLAG_V) & ~FLAG_R);
    const int want_if = q->map && (q->map[3] & DS_FLAG_I);
    const int reverse = (q->flags & FLAG_R) != 0;
    uint32_t echo = ECHO_LEN;
    echo += want_if ? TLV_HDR + IF_LABELS_LEN : 0;
    echo += reverse ? fec_tlv_len(r) : 0;
    echo += q->pad ? q->pad_len : 0;
    echo += ip ? 0 : TLV_HDR + ID_TLV_LEN;
    const uint32_t size = HDR + (ip ? IPV4_REPLY_LEN + UDP_LEN : 0) + echo;
    ov_tpoam_log(PING, 8, " IP hdr. %p \n", (const void *)ip);
    if (ip)
        ov_tpoam_log(PING, 8, " IP hdr. Allocation %d for reply\n", (int)size);
    else
        ov_tpoam_log(PING, 8, "No IP hdr. Allocation %d for reply\n", (int)size);
    uint32_t first = 0, second = 0;
    if (ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second) < 0)
        return;
    struct stream *s = stream_create(size);
    if (!s)
        return;
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, r->tc, 0, REPLY_LABEL_TTL),
                          ov_tpoam_label_entry(second, r->tc, 1, GAL_TTL),
                          ip ? OV_TPOAM_CH_IPV4 : OV_TPOAM_CH_ON_DEMAND_CV);
    if (ip) {
        ov_tpoam_put_ipv4_hdr(s, REPLY_IP_TTL, r->node_id, ov_get32(ip + 12), 0,
                              (uint16_t)(IPV4_REPLY_LEN + UDP_LEN + echo));
        ov_tpoam_put_udp_hdr(s, ov_get16(udp + 2), ov_get16(udp), (uint16_t)(UDP_LEN + echo));
    }
    const uint32_t handle = ov_get32(msg + EH_HANDLE);
    ov_tpoam_log(PING, 8, "Sending sender handle in reply- %x\n", handle);
    const uint32_t sent = ov_tpoam_put_echo_header(s, ECHO_VERSION, flags, ECHO_REPLY, REPLY_MODE_CONTROL_CHANNEL, q->rc,
                                                   q->subcode, handle, ov_get32(msg + EH_SEQ), ov_get32(msg + EH_SENT),
                                                   ov_get32(msg + EH_SENT + 4), 0, 0);
    put_ntp_now(s->data + sent + 8, NULL);
    if (reverse) {
        ov_tpoam_log(PING, 8, "Building Echo Reply. Putting REVERSE PATH FEC TLV\n");
        const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
        put_fec(s, r, TLV_REVERSE_FEC, &peer, &me, handle);
    }
    if (!ip) {
        ov_tpoam_put_tlv_header(s, TLV_SOURCE_ID, ID_TLV_LEN);
        ov_tpoam_put_node_identifier(s, r->global_id, r->node_id);
    }
    if (want_if) {
        uint32_t in1 = 0, in2 = 0;
        ov_tpoam_get_in_labels_from_smid(r, sm_id, &in1, &in2);
        ov_tpoam_put_tlv_header(s, TLV_IF_LABELS, IF_LABELS_LEN);
        ov_tpoam_put_iface_label_stack_head(s, q->map[2], r->node_id, r->node_id);
        stream_putl(s, ov_tpoam_label_entry(in1, r->tc, 0, 1));
        stream_putl(s, ov_tpoam_label_entry(in2, r->tc, 0, 1));
    }
    if (q->pad)
        stream_put(s, q->pad, q->pad_len);
    if (!r->iface || ov_tpoam_transmit(r->iface, s->data, stream_get_size(s)) != 1) {
        ov_tpoam_log(PING, 2, "Packet send error for MPLS Echo Reply.\n");
    } else {
        ov_tpoam_count(OV_TPOAM_CNT_ECHO_TX, 1);
        ov_tpoam_log(PING, 7, "Packet sent for MPLS Echo Reply. %d bytes\n", (int)stream_get_size(s));
    }
    stream_destroy(s);
}

static void process_echo_request(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                                 const uint8_t *ip, const uint8_t *udp)
{
    ov_tpoam_log(PING, 7, "Received Echo Request\n");
    if (ip) {
        if (ip[8] != REQ_TTL)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req had IP TTL %d , expected TTL 1.\n", SMA(r, sm_id), ip[8]);
        if ((ov_get32(ip + 16) & LOOPBACK_MASK) != LOOPBACK_NET)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req had dest IP %d.%d.%d.%d ,expected in 127.0.0.1/8 subnet.\n",
                         SMA(r, sm_id), ip[16], ip[17], ip[18], ip[19]);
        if ((ip[0] & 0x0F) <= 5)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req : Expected but did not get router alert option.\n", SMA(r, sm_id));
    }
    struct request_scan q;
    memset(&q, 0, sizeof q);
    q.flags = ov_get16(msg + EH_FLAGS);
    q.rc = msg[EH_RC];
    q.subcode = msg[EH_SUBCODE];
    /* Every TLV is read only within the bytes received: the walk ends at
     * one whose value does not fit. */
    for (uint32_t at = ECHO_LEN; length - at >= TLV_HDR && at < length;) {
        const uint16_t type = ov_get16(msg + at);
        const uint32_t len = ov_get16(msg + at + 2);
        if (len > length - at - TLV_HDR)
            break;
        const uint8_t *v = msg + at + TLV_HDR;
        switch (type) {
        case TLV_FEC: {
            ov_tpoam_log(PING, 8, SM "Received Target FEC Stack TLV TLV \n", SMA(r, sm_id));
            const uint16_t sub = len >= TLV_HDR ? ov_get16(v) : 0;
            if (sub != SUB_STATIC_LSP && sub != SUB_STATIC_PW) {
                q.rc = RC_UNKNOWN_SUB;
                ov_tpoam_log(PING, 2, SM "Received Unknown Target FEC Sub TLV \n", SMA(r, sm_id));
                at = length;
                continue;
            }
            if (q.flags & FLAG_V) {
                q.subcode = 0;
                q.rc = ov_tpoam_validate_target_fec(r, sm_id, v, len, 0);
                q.flags &= (uint16_t)~FLAG_V;
            } else {
                q.rc = RC_EGRESS;
            }
            break;
        }
        case TLV_DSMAP:
        case TLV_DDMAP:
            if (type == TLV_DSMAP)
                ov_tpoam_log(PING, 8, SM "Received DSMAP TLV \n", SMA(r, sm_id));
            else
                ov_tpoam_log(PING, 8, SM "Received DDMAP TLV \n", SMA(r, sm_id));
            if (q.map_kind) {
                if (type == TLV_DSMAP && q.map_kind == 1)
                    ov_tpoam_log(PING, 2, SM "More than one DSMAP TLV.Dropping.\n", SMA(r, sm_id));
                else if (type == TLV_DSMAP)
                    ov_tpoam_log(PING, 2, SM "Already found DDMAP TLV.Dropping.\n", SMA(r, sm_id));
                else if (q.map_kind == 1)
                    ov_tpoam_log(PING, 4, SM "Already found DSMAP TLV.Dropping.\n", SMA(r, sm_id));
                else
                    ov_tpoam_log(PING, 4, SM "More than one DDMAP TLV.Dropping.\n", SMA(r, sm_id));
                return;
            }
            q.map_kind = type == TLV_DSMAP ? 1 : 2;
            q.map = len >= MAP_LEN ? v : NULL;
            break;
        case TLV_PAD:
            ov_tpoam_log(PING, 8, SM "Received PAD TLV.\n", SMA(r, sm_id));
            if (len >= 1 && v[0] == PAD_NO_REPLY) {
                q.pad = NULL;
                q.pad_len = 0;
            } else {
                q.pad = msg + at;
                q.pad_len = TLV_HDR + len;
            }
            break;
        case TLV_VENDOR:
            ov_tpoam_log(PING, 8, SM "Received Vendor Enterprise No TLV.\n", SMA(r, sm_id));
            ov_tpoam_log(PING, 6, SM "Could not process TLV type = %d.\n", SMA(r, sm_id), type);
            break;
        case TLV_REPLY_TOS:
            ov_tpoam_log(PING, 8, SM "Received REPLY TOS TLV.\n", SMA(r, sm_id));
            break;
        case TLV_SOURCE_ID:
            ov_tpoam_log(PING, 8, SM "Received Source ID TLV\n", SMA(r, sm_id));
            break;
        case TLV_DEST_ID:
            ov_tpoam_log(PING, 8, SM "Received Dest ID  TLV.\n", SMA(r, sm_id));
            break;
        default:
            ov_tpoam_log(PING, 6, SM "Could not process TLV type = %d.\n", SMA(r, sm_id), type);
            break;
        }
        at += TLV_HDR + len;
    }
    ov_tpoam_log(PING, 7, "SEND DSMAP FLAG = %d\n", q.map_kind);
    if (msg[EH_MODE] == REPLY_MODE_NONE)
        return;
    send_echo_reply(r, sm_id, msg, &q, ip, udp);
}

/* ---- the querier's replies ------------------------------------------------------------------------- */

/* A traceroute's next request carries the mapping the reply gave (RFC 8029
 * section 4.4), with the DS flags it asked for itself. */
static void traceroute_copy_map(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                                const uint8_t *tlv, uint32_t tlv_len, uint16_t type)
{
    uint32_t tlvs;
    if (g->ping_encap == OV_TPOAM_ENCAP_GACH) {
        tlvs = GACH_TLVS;
    } else if (g->ping_encap == OV_TPOAM_ENCAP_IP_UDP) {
        tlvs = IP_UDP_TLVS;
    } else {
        ov_tpoam_log(PING, 6, SM "Encapsulation Type Unknown. Cannot copy DSMAP/DDMAP for next hop\n", SMA(r, sm_id));
        return;
    }
    struct stream *old = g->ping_request;
    if (!old)
        return;
    const uint32_t size = stream_get_size(old);
    const uint8_t *d = old->data;
    uint32_t at = tlvs, found_len = 0;
    int found = 0;
    while (size - at >= TLV_HDR && at < size) {
        const uint32_t len = ov_get16(d + at + 2);
        if (len > size - at - TLV_HDR)
            break;
        if (ov_get16(d + at) == type) {
            found = 1;
            found_len = TLV_HDR + len;
            break;
        }
        at += TLV_HDR + len;
    }
    if (!found || tlv_len < TLV_HDR + MAP_LEN || found_len < TLV_HDR + MAP_LEN)
        return;
    const uint64_t grown = (uint64_t)size - found_len + tlv_len;
    if (grown > WORKER_MTU)
        return;
    struct stream *s = stream_create((uint32_t)grown);
    if (!s)
        return;
    stream_put(s, d, at);
    const uint32_t flags_at = stream_put_position(s) + TLV_HDR + 3;
    stream_put(s, tlv, tlv_len);
    s->data[flags_at] = d[at + TLV_HDR + 3];
    stream_put(s, d + at + found_len, size - at - found_len);
    if (g->ping_encap == OV_TPOAM_ENCAP_IP_UDP) {
        uint8_t *ip = s->data + HDR;
        const uint16_t total = (uint16_t)(grown - HDR);
        ov_put16(ip + 2, total);
        ov_put16(ip + 10, 0);
        ov_put16(ip + 10, in_checksum(ip, IPV4_REQ_LEN));
        ov_put16(ip + IPV4_REQ_LEN + 4, (uint16_t)(total - IPV4_REQ_LEN));
    }
    stream_destroy(old);
    g->ping_request = s;
}

static void process_echo_reply(const uint8_t *msg, uint32_t length, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id,
                               uint32_t replier)
{
    struct ov_tpoam_ping *g = r->sm[sm_id].ping;
    const uint32_t handle = ov_get32(msg + EH_HANDLE), mine = ov_tpoam_sender_handle(r, sm_id);
    if (handle != mine) {
        ov_tpoam_log(PING, 2,
                     "Sender Handle mismatch in Received Echo Reply Packet. Received Handle = %d. Sent Handle = %d\n",
                     (int)handle, (int)mine);
        return;
    }
    const uint32_t seq = ov_get32(msg + EH_SEQ), sent = g ? g->ping_seq : 0;
    if (!g || seq != sent) {
        ov_tpoam_log(PING, 2,
                     "Sequence Number mismatch in Received Echo Reply Packet. Received Sequence No = %d. Sent Sequence "
                     "No = %d\n",
                     (int)seq, (int)sent);
        return;
    }
    if (g->ping_state != OV_TPOAM_PING_SENT) {
        ov_tpoam_log(PING, 2,
                     "Received LSP Ping Reply when not have sent any LSP Ping Request. Current State = %d .Discardng..\n",
                     g->ping_state);
        return;
    }
    const uint8_t rc = msg[EH_RC], subcode = msg[EH_SUBCODE];
    ov_tpoam_log(PING, 6, "Received Ping Reply with Return Code = %d, Return Subcode = %d\n", rc, subcode);
    g->ping_state = rc == RC_EGRESS ? OV_TPOAM_PING_EGRESS : OV_TPOAM_PING_OTHER;
    struct reply_info info;
    memset(&info, 0, sizeof info);
    info.hop.replier = replier;
    info.hop.return_code = rc;
    info.hop.return_subcode = subcode;
    info.hop.hop_ttl = g->ping_ttl;
    info.hop.if_addr_type = ADDR_UNNUMBERED;
    int map_kind = 0;
    for (uint32_t at = ECHO_LEN; length - at >= TLV_HDR && at < length;) {
        const uint16_t type = ov_get16(msg + at);
        const uint32_t len = ov_get16(msg + at + 2);
        if (len > length - at - TLV_HDR)
            break;
        const uint8_t *v = msg + at + TLV_HDR;
        const int trace = g->ping_mode == OV_TPOAM_PING_MODE_TRACE;
        switch (type) {
        case TLV_DSMAP:
        case TLV_DDMAP: {
            /* One mapping TLV a reply: the first is read, a later one only
             * said. */
            const int kind = type == TLV_DSMAP ? 1 : 2;
            if (kind == 1)
                ov_tpoam_log(PING, 8, SM "Received DSMAP TLV in Echo Reply \n", SMA(r, sm_id));
            else
                ov_tpoam_log(PING, 8, SM "Received DDMAP TLV in Echo Reply\n", SMA(r, sm_id));
            if (map_kind == kind)
                ov_tpoam_log(PING, 2, SM "More than one %s TLV.Not supported.Skipping.\n", SMA(r, sm_id),
                             kind == 1 ? "DSMAP" : "DDMAP");
            else if (map_kind)
                ov_tpoam_log(PING, 2, SM "Already found %s TLV.Skipping.\n", SMA(r, sm_id),
                             map_kind == 1 ? "DSMAP" : "DDMAP");
            else if (len >= MAP_LEN && kind == 1)
                format_dsmap(&info.hop, v, len);
            else if (len >= MAP_LEN)
                format_ddmap(&info.hop, v, len);
            if (!map_kind)
                map_kind = kind;
            if (trace)
                traceroute_copy_map(r, sm_id, g, msg + at, TLV_HDR + len, type);
            break;
        }
        case TLV_IF_LABELS:
            ov_tpoam_log(PING, 8, SM "Received Interface Label Stack TLV.\n", SMA(r, sm_id));
            if (len >= 12) {
                format_if_labels(&info.hop, v, len);
                info.has_if = 1;
            }
            break;
        case TLV_ERRORED:
            ov_tpoam_log(PING, 8, SM "Received Errored TLV .\n", SMA(r, sm_id));
            if (len >= 2 && info.hop.errored_tlv_type == 0)
                info.hop.errored_tlv_type = ov_get16(v);
            break;
        case TLV_REVERSE_FEC: {
            ov_tpoam_log(PING, 8, SM "Received Reverse Path Target FEC Stack  TLV \n", SMA(r, sm_id));
            const uint16_t sub = len >= TLV_HDR ? ov_get16(v) : 0;
            if (sub != SUB_STATIC_LSP && sub != SUB_STATIC_PW) {
                ov_tpoam_log(PING, 2, SM "Received Unknown Target FEC Sub TLV \n", SMA(r, sm_id));
                at = length;
                continue;
            }
            if (g->ping_flags & PING_F_VALIDATE_REVERSE)
                info.reverse_rc = ov_tpoam_validate_target_fec(r, sm_id, v, len, 1);
            break;
        }
        case TLV_PAD:
            ov_tpoam_log(PING, 8, SM "Received PAD TLV.\n", SMA(r, sm_id));
            break;
        case TLV_VENDOR:
            ov_tpoam_log(PING, 8, SM "Received Vendor Enterprise No TLV.\n", SMA(r, sm_id));
            break;
        case TLV_REPLY_TOS:
            ov_tpoam_log(PING, 8, SM "Received REPLY TOS TLV.\n", SMA(r, sm_id));
            break;
        case TLV_SOURCE_ID:
            ov_tpoam_log(PING, 8, SM "Received Source Id TLV in Echo Reply.\n", SMA(r, sm_id));
            break;
        case TLV_DEST_ID:
            ov_tpoam_log(PING, 8, SM "Received Dest Id TLV in Echo Reply.\n", SMA(r, sm_id));
            break;
        default:
            ov_tpoam_log(PING, 8, SM "Could not process TLV type = %d.\n", SMA(r, sm_id), type);
            break;
        }
        at += TLV_HDR + len;
    }
    if (g->ping_mode == OV_TPOAM_PING_MODE_PING) {
        ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
        ping_result(r, sm_id, g, &info);
        g->ping_mode = OV_TPOAM_PING_MODE_NONE;
    } else if (g->ping_mode == OV_TPOAM_PING_MODE_TRACE) {
        ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
        struct ov_tpoam_traceroute_hop *hop = pal_mem_zalloc(MTYPE_OV_TPOAM_TRACE_HOP, sizeof *hop);
        if (hop) {
            *hop = info.hop;
            if (!listnode_append(g->ping_hops, hop))
                hop_free(hop);
        }
        trace_hop_done(r, sm_id, g, rc != RC_EGRESS);
    }
}

/* ---- receiving ------------------------------------------------------------------------------------ */

/* The Node ID of the first Source Identifier TLV among the reply's TLVs
 * that lie within the bytes received; 0 without one. */
static uint32_t source_node_id(const uint8_t *msg, uint32_t length)
{
    for (uint32_t at = ECHO_LEN; length - at >= TLV_HDR && at < length;) {
        const uint32_t len = ov_get16(msg + at + 2);
        if (len > length - at - TLV_HDR)
            break;
        if (ov_get16(msg + at) == TLV_SOURCE_ID && len >= ID_TLV_LEN)
            return ov_get32(msg + at + TLV_HDR + 4);
        at += TLV_HDR + len;
    }
    return 0;
}

void ov_tpoam_lsp_ping_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                           uint16_t channel_type, const uint8_t *ip, const uint8_t *udp)
{
    (void)channel_type;
    ov_tpoam_count(OV_TPOAM_CNT_ECHO_RX, 1);
    if (length < ECHO_LEN)
        return;
    const uint16_t version = ov_get16(msg + EH_VERSION);
    if (version != ECHO_VERSION)
        ov_tpoam_log(PING, 2, "Received Echo Packet Version = %d. Not supported!\n", version);
    switch (msg[EH_TYPE]) {
    case ECHO_REQUEST:
        process_echo_request(r, sm_id, msg, length, ip, udp);
        break;
    case ECHO_REPLY: {
        const uint32_t replier = ip ? ov_get32(ip + 12) : source_node_id(msg, length);
        ov_tpoam_log(PING, 7, "Received Echo Reply\n");
        if (ip && ov_get32(ip + 16) != r->node_id)
            ov_tpoam_log(PING, 4,
                         SM "IP/UDP ECHO REPLY: Dst IP ( decimal %d ) does not match our Node ID(%d)which was the Src "
                            "IP in our ECHO REQ.\n",
                         SMA(r, sm_id), (int)ov_get32(ip + 16), (int)r->node_id);
        process_echo_reply(msg, length, r, sm_id, replier);
        break;
    }
    default:
        ov_tpoam_log(PING, 2, "Received Echo Packet has unsupported message type = %d \n", msg[EH_TYPE]);
        break;
    }
}

void ov_tpoam_lsp_ping_channel_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg,
                                   uint32_t length, uint16_t channel_type)
{
    ov_tpoam_lsp_ping_rcv(r, sm_id, msg, length, channel_type, NULL, NULL);
}

static void udp_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *payload, uint32_t length,
                    const uint8_t *ip, const uint8_t *udp)
{
    ov_tpoam_lsp_ping_rcv(r, sm_id, payload, length, OV_TPOAM_CH_IPV4, ip, udp);
}

/* ---- teardown ------------------------------------------------------------------------------------- */

int ov_tpoam_deinitialize_lsp_ping_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_ping *g = r->sm[sm_id].ping;
    if (!g)
        return 1;
    ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
    if (g->ping_request)
        stream_destroy(g->ping_request);
    if (g->ping_hops)
        list_destroy(g->ping_hops);
    if (g->owed)
        ov_tpoam_learned_info_count_off(r, sm_id,
                                        g->ping_mode == OV_TPOAM_PING_MODE_TRACE ? OV_TPOAM_LI_TRACE : OV_TPOAM_LI_PING,
                                        PING);
    pal_mem_free(MTYPE_OV_TPOAM_PING, g);
    r->sm[sm_id].ping = NULL;
    return 1;
}

int ov_tpoam_lsp_ping_stop(struct ov_tpoam_lsp_pw_range *r)
{
    (void)r;
    return 1;
}

static void range_stop(struct ov_tpoam_lsp_pw_range *r) { ov_tpoam_lsp_ping_stop(r); }

void ov_tpoam_lsp_ping_register(void)
{
    ov_tpoam_fn.ping_deinit_sm = ov_tpoam_deinitialize_lsp_ping_per_sm;
    ov_tpoam_fn.ping_range_stop = range_stop;
    ov_tpoam_udp_ping_rcv = udp_rcv;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_ON_DEMAND_CV, ov_tpoam_lsp_ping_channel_rcv);
}
