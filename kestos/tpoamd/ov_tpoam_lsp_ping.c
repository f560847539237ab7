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
#include "ov_codepoint.h"
#include "ov_cursor.h"
#include "ov_ipv4_hdr.h"
#include "ov_mpls_echo.h"

#define PING OV_TPOAM_LOG_PING
#define SM OV_TPOAM_SM_FMT
#define SMA(r, s) OV_TPOAM_SM_ARGS(r, s)

/* Two 4-byte label stack entries and the 4-byte G-ACh header, 4 + 4 + 4 = 12 bytes, come before
   the echo message or its IPv4 header. Size sums and the offsets in traceroute_copy_map both rest
   on this. */
#define HDR 12
#define IPV4_REQ_LEN 24 /* with the router alert option */
#define IPV4_REPLY_LEN 20
#define UDP_LEN 8
/* Used in three places: the IP TTL of a request, the label TTL of a traceroute's first request,
   and the IP TTL expected of a request that is received. A change here moves all three. */
#define REQ_TTL 1
#define REPLY_IP_TTL 255
#define REPLY_LABEL_TTL 64
#define GAL_TTL 1
#define LOCALHOST 0x7F000001u
#define LOOPBACK_NET 0x7F000000u
#define LOOPBACK_MASK 0xFF000000u
/* Announced as the MTU in a request's mapping TLV, and also the largest size traceroute_copy_map
   may grow a request to, counted from the first label entry. */
#define WORKER_MTU 1500
#define MAX_TTL 255
#define PAD_ACTION_NONE 3 /* the trigger's pad action: no Pad TLV */
/* Offset of the first TLV in a request this code built, by encapsulation. traceroute_copy_map
   starts its search here, so both sums must follow the order in which build_echo_request writes
   the headers. */
#define GACH_TLVS (HDR + MPLS_ECHO_HDR_LEN)
#define IP_UDP_TLVS (HDR + IPV4_REQ_LEN + UDP_LEN + MPLS_ECHO_HDR_LEN)
/* A reply's Interface and Label Stack: the fixed part and the two labels. */
#define IF_LABELS_LEN (MPLS_ECHO_IF_LABELS_HEAD_LEN + 8)

/* Indexed by the protocol octet at the low end of a downstream label entry. label_entry_text
   checks the index against the array size and prints larger codes as numbers. */
static const char *const label_protocols[] = {"Unknown", "Static", "BGP", "LDP", "RSVP-TE"};

/* ---- the LSP/PW's identities ----------------------------------------------------------------- */

struct identity {
    /* For an LSP range tunnel_or_ac holds a tunnel number already cut to 16 bits; for a PW range
       it holds the full 32-bit AC ID. The FEC writer and the validation both count on that cut. */
    uint32_t global, node, tunnel_or_ac;
    /* Filled for both kinds of range, but written and compared for LSPs alone; the AGI below is
       likewise written for PWs alone. */
    uint16_t lsp;
    uint8_t agi[8];
};

/* Value of the sm_id-th member of a stepped range, in unsigned arithmetic that wraps. LSP values
   wrap at 16 bits: start 65535, step 1 and sm_id 1 give 65536, which is cut to 0. With pw set the
   same input stays 65536. */
static uint32_t stepped(uint32_t start, uint32_t step, uint32_t sm_id, int pw)
{
    uint32_t v = start + step * sm_id;
    return pw ? v : (v & 0xFFFFu);
}

/* This end's identity for one SM, derived afresh from the range's start and step values on each
   call, so nothing has to be kept in step when the range changes. remote_id does the same from the
   peer_ fields; the two must stay mirror images, since validation swaps them by direction. */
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
    /* The advance works on a local copy, so the range's own starting AGI stays as configured for
       the next SM. */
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
    const uint16_t sub_len = pw ? MPLS_ECHO_STATIC_PW_LEN : MPLS_ECHO_STATIC_LSP_LEN;
    /* The outer length covers the sub-TLV's header as well as its value, while the inner header
       below states the value alone. */
    ov_mpls_echo_put_tlv_header(s, type, (uint16_t)(MPLS_ECHO_TLV_HDR_LEN + sub_len));
    if (type == MPLS_ECHO_TLV_FEC)
        ov_tpoam_log(PING, 2, "Sender Handle = %d.\n", (int)handle);
    ov_mpls_echo_put_tlv_header(s, pw ? MPLS_ECHO_SUB_STATIC_PW : MPLS_ECHO_SUB_STATIC_LSP, sub_len);
    /* The Static LSP form has a single LSP number, taken from the source. In a reverse-path TLV
       the caller passes the peer as source, so the number is then the peer's. */
    if (pw)
        ov_mpls_echo_put_static_pw_fec(s, src->agi, src->global, src->node, src->tunnel_or_ac, dst->global, dst->node,
                                   dst->tunnel_or_ac);
    else
        ov_mpls_echo_put_static_lsp_fec(s, src->global, src->node, (uint16_t)src->tunnel_or_ac, src->lsp, dst->global,
                                    dst->node, (uint16_t)dst->tunnel_or_ac);
}

/* Bytes put_fec writes: the TLV header, the sub-TLV header and the fixed value for the range's
   kind. Packets are allocated at their exact computed size, so this sum and put_fec have to change
   together. */
static uint32_t fec_tlv_len(const struct ov_tpoam_lsp_pw_range *r)
{
    return MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_TLV_HDR_LEN +
           (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE ? MPLS_ECHO_STATIC_PW_LEN : MPLS_ECHO_STATIC_LSP_LEN);
}

/* ---- parameters and state ----------------------------------------------------------------------- */

void ov_tpoam_ping_param_read(const uint8_t *b, struct ov_tpoam_ping_param *p)
{
    memset(p, 0, sizeof *p);
    struct ov_rd m;
    /* The length is not passed in, so the caller must hand over a block of at least
       OV_TPOAM_PING_PARAM_LEN bytes. */
    ov_rd_init(&m, b, OV_TPOAM_PING_PARAM_LEN);
    /* Eight separate octets of the block are folded into one bit set; a nonzero octet counts as
       on, whatever its value. */
    p->flags = (uint8_t)((ov_rd_u8_at(&m, OV_TPOAM_PP_VALIDATE_FEC) ? PING_F_VALIDATE_FEC : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_VALIDATE_REVERSE) ? PING_F_VALIDATE_REVERSE : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_SOURCE_ID) ? PING_F_SOURCE_ID : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_DEST_ID) ? PING_F_DEST_ID : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_DSMAP) ? PING_F_DSMAP : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_DDMAP) ? PING_F_DDMAP : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_DS_I) ? PING_F_DS_I : 0) |
                         (ov_rd_u8_at(&m, OV_TPOAM_PP_DS_N) ? PING_F_DS_N : 0));
    p->trigger_type = ov_rd_u8_at(&m, OV_TPOAM_PP_TRIGGER_TYPE);
    p->encapsulation = ov_rd_u8_at(&m, OV_TPOAM_PP_ENCAPSULATION);
    p->ttl = ov_rd_u32_at(&m, OV_TPOAM_PP_TTL);
    p->response_timeout_ms = ov_rd_u32_at(&m, OV_TPOAM_PP_TIMEOUT);
    p->pad_action = ov_rd_u8_at(&m, OV_TPOAM_PP_PAD_ACTION);
    p->pad_length = ov_rd_u8_at(&m, OV_TPOAM_PP_PAD_LENGTH);
    p->send_reply_tos = ov_rd_u8_at(&m, OV_TPOAM_PP_SEND_REPLY_TOS);
    p->reply_tos = ov_rd_u8_at(&m, OV_TPOAM_PP_REPLY_TOS);
    p->ds_addr_type = ov_rd_u8_at(&m, OV_TPOAM_PP_DS_ADDR_TYPE);
    p->ds_ingress_if = ov_rd_ne32_at(&m, OV_TPOAM_PP_DS_INGRESS_IF);
    p->ds_egress_if = ov_rd_ne32_at(&m, OV_TPOAM_PP_DS_EGRESS_IF);
    p->ds_address = ov_rd_ne32_at(&m, OV_TPOAM_PP_DS_ADDRESS);
    p->ds_if_address = ov_rd_ne32_at(&m, OV_TPOAM_PP_DS_IF_ADDRESS);
}

/* Releases one traceroute hop. It is set as the hop list's del function, so list_destroy frees the
   hops with the list, and it is called directly for a hop that could not be appended. */
static void hop_free(void *data) { pal_mem_free(MTYPE_OV_TPOAM_TRACE_HOP, data); }

/* Returns the SM's ping record, made on first use and kept until teardown, so the sequence number
   runs on from one trigger to the next. A new record is zeroed: its first request carries sequence
   number 1. sm_id must index an existing entry of the range's sm array. */
struct ov_tpoam_ping *ov_tpoam_ping_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    if (!sm->ping)
        sm->ping = pal_mem_zalloc(MTYPE_OV_TPOAM_PING, sizeof(struct ov_tpoam_ping));
    return sm->ping;
}

/* A timestamp of the echo header at `at` of the packet. */
static void put_ntp_now(struct stream *s, size_t at, struct timeval *out)
{
    struct timeval tv;
    ov_tpoam_time_of_day(&tv);
    struct ov_wr w = ov_tpoam_packet_writer(s, at);
    /* NTP seconds count from 1900 and Unix seconds from 1970; the offset bridges the two in 32-bit
       arithmetic, which wraps just as the NTP field does. The caller's copy in `out` stays in Unix
       time, ready for the round-trip subtraction. */
    ov_wr_u32(&w, (uint32_t)tv.tv_sec + OV_TPOAM_NTP_OFFSET);
    ov_wr_u32(&w, ov_tpoam_usec_to_ntp_frac((uint32_t)tv.tv_usec));
    if (out)
        *out = tv;
}

/* ---- requests ------------------------------------------------------------------------------------ */

static struct stream *build_echo_request(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                                         const struct ov_tpoam_ping_param *p, uint8_t ttl)
{
    uint32_t first = 0, second = 0;
    /* Without outgoing labels there is no packet to build. The NULL makes the trigger answer 2,
       and since ping_mode has not been set yet the SM stays free for another trigger. */
    if (ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second) < 0)
        return NULL;
    const int ip = g->ping_encap == OV_TPOAM_ENCAP_IP_UDP;
    uint8_t flags = g->ping_flags;
    /* Behind IP/UDP the Source and Destination Identifier TLVs are left out even when asked for.
       The change is made to the local copy, so g->ping_flags keeps what the trigger said. */
    if (ip)
        flags &= (uint8_t)~(PING_F_SOURCE_ID | PING_F_DEST_ID);
    /* The Reply TOS TLV needs the IP/UDP encapsulation and a value of exactly 1; other nonzero
       values do not switch it on. */
    const int tos = ip && p->send_reply_tos == 1;
    const int pad = p->pad_action != PAD_ACTION_NONE;
    /* The sum must match the writes below term by term, because the stream is created with exactly
       this size and the IPv4 and UDP lengths are taken from it. A TLV added below needs its term
       here under the same condition. */
    uint32_t echo = MPLS_ECHO_HDR_LEN + fec_tlv_len(r);
    echo += (flags & PING_F_SOURCE_ID) ? MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_NODE_ID_LEN : 0;
    echo += (flags & PING_F_DEST_ID) ? MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_NODE_ID_LEN : 0;
    /* One mapping TLV is counted even if both flags are set, as the writing code below sends DDMAP
       in that case and leaves DSMAP out. */
    echo += (flags & (PING_F_DSMAP | PING_F_DDMAP)) ? MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_LEN : 0;
    echo += tos ? MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_REPLY_TOS_LEN : 0;
    echo += pad ? MPLS_ECHO_TLV_HDR_LEN + p->pad_length : 0;
    const uint32_t size = HDR + (ip ? IPV4_REQ_LEN + UDP_LEN : 0) + echo;
    struct stream *s = stream_create(size);
    if (!s)
        return NULL;
    /* The caller's TTL goes into the first entry, whose last octet is byte 3 of the packet;
       next_hop rewrites that byte for later hops. The second entry keeps TTL 1 throughout. */
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, r->tc, 0, ttl), ov_tpoam_label_entry(second, r->tc, 1, GAL_TTL),
                          ip ? OV_TPOAM_CH_IPV4 : OV_TPOAM_CH_ON_DEMAND_CV);
    if (ip) {
        /* The destination is a loopback address, which is not routed onward, and the IP TTL is 1.
           The fifth argument goes with the 24-byte header length: 20 fixed bytes and 4 for the
           router alert option. */
        ov_tpoam_put_ipv4_hdr(s, REQ_TTL, r->node_id, LOCALHOST, 1, (uint16_t)(IPV4_REQ_LEN + UDP_LEN + echo));
        ov_tpoam_put_udp_hdr(s, OV_TPOAM_UDP_LSP_PING, OV_TPOAM_UDP_LSP_PING, (uint16_t)(UDP_LEN + echo));
    }
    const uint32_t handle = ov_tpoam_sender_handle(r, sm_id);
    const uint16_t gflags = (uint16_t)(((flags & PING_F_VALIDATE_FEC) ? MPLS_ECHO_FLAG_V : 0) |
                                       ((flags & PING_F_VALIDATE_REVERSE) ? MPLS_ECHO_FLAG_R : 0));
    /* The sequence number and the sent timestamp stay 0 here. send_echo_request fills them in just
       before each transmission, so one built packet can serve several hops. */
    struct ov_mpls_echo_hdr h;
    memset(&h, 0, sizeof h);
    h.version = MPLS_ECHO_VERSION;
    h.flags = gflags;
    h.type = MPLS_ECHO_REQUEST;
    h.reply_mode = MPLS_ECHO_REPLY_CONTROL_CHANNEL;
    h.handle = handle;
    /* Keeps the packet offset of the sent timestamp, from which send_echo_request also finds the
       sequence number. It stays valid when traceroute_copy_map swaps the request, because the
       bytes ahead of the TLVs are copied to the same place. */
    g->ping_ts_offset = ov_mpls_echo_hdr_write(s, &h);
    /* In a request this end is the source and the peer the destination. The far end checks it the
       other way round, with its peer as the source. */
    const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
    put_fec(s, r, MPLS_ECHO_TLV_FEC, &me, &peer, handle);
    if (flags & PING_F_SOURCE_ID) {
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_SOURCE_ID, MPLS_ECHO_NODE_ID_LEN);
        ov_mpls_echo_put_node_identifier(s, r->global_id, r->node_id);
    }
    if (flags & PING_F_DEST_ID) {
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_DEST_ID, MPLS_ECHO_NODE_ID_LEN);
        ov_mpls_echo_put_node_identifier(s, r->peer_global_id, r->peer_node_id);
    }
    if (flags & (PING_F_DSMAP | PING_F_DDMAP)) {
        const uint8_t ds_flags = (uint8_t)(((flags & PING_F_DS_I) ? MPLS_ECHO_DS_FLAG_I : 0) |
                                           ((flags & PING_F_DS_N) ? MPLS_ECHO_DS_FLAG_N : 0));
        /* The two address words depend on the address type: next-hop and interface address for the
           IPv4 types, ingress and egress interface for non-IP. For other types they stay 0, while
           the type itself is still sent as given. */
        uint32_t a = 0, b = 0;
        if (p->ds_addr_type == MPLS_ECHO_ADDR_IPV4_NUMBERED || p->ds_addr_type == MPLS_ECHO_ADDR_IPV4_UNNUMBERED) {
            a = p->ds_address;
            b = p->ds_if_address;
        } else if (p->ds_addr_type == MPLS_ECHO_ADDR_NON_IP) {
            a = p->ds_ingress_if;
            b = p->ds_egress_if;
        }
        /* DDMAP takes precedence when the trigger sets both mapping flags. */
        if (flags & PING_F_DDMAP) {
            ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_DDMAP, MPLS_ECHO_MAP_LEN);
            ov_mpls_echo_put_ddmap_head(s, WORKER_MTU, p->ds_addr_type, ds_flags, a, b, 0, 0, 0);
        } else {
            ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_DSMAP, MPLS_ECHO_MAP_LEN);
            ov_mpls_echo_put_dsmap_head(s, WORKER_MTU, p->ds_addr_type, ds_flags, a, b, 0, 0, 0);
        }
    }
    if (tos) {
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_REPLY_TOS, MPLS_ECHO_REPLY_TOS_LEN);
        ov_mpls_echo_put_reply_tos(s, p->reply_tos);
    }
    if (pad) {
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_PAD, p->pad_length);
        ov_mpls_echo_put_pad(s, p->pad_action, p->pad_length, MPLS_ECHO_PAD_FILL);
    }
    return s;
}

/* Stamps and transmits the prepared request, answering 1 when it went out and 0 when not. The
   callers use the answer for their trace line only: the state is already SENT, so after a failed
   transmission the running timer ends the attempt like an unanswered one. */
static int send_echo_request(struct ov_tpoam_lsp_pw_range *r, struct ov_tpoam_ping *g)
{
    ov_tpoam_log(PING, 6, "Transmitting MPLS Echo Packet\n");
    struct stream *s = g->ping_request;
    /* The same clock reading goes into the packet and into ping_sent_time; ping_result takes the
       round-trip time from the latter. */
    put_ntp_now(s, g->ping_ts_offset, &g->ping_sent_time);
    /* Each attempt gets a number of its own, traceroute hops included. A late answer to an earlier
       hop therefore fails the sequence check in process_echo_reply. */
    g->ping_seq++;
    /* In the echo header the sequence number lies just before the sent timestamp, so the
       difference of the two offsets, 4 bytes, is stepped back from the kept position. */
    struct ov_wr seq = ov_tpoam_packet_writer(s, g->ping_ts_offset - (MPLS_ECHO_OFF_SENT - MPLS_ECHO_OFF_SEQ));
    ov_wr_u32(&seq, g->ping_seq);
    /* Set before transmitting: the timeout handler asserts this state and the reply handler drops
       whatever arrives outside it. */
    g->ping_state = OV_TPOAM_PING_SENT;
    if (!r->iface || ov_tpoam_transmit(r->iface, s->data, stream_get_size(s)) != 1) {
        ov_tpoam_log(PING, 2, "Packet send error for MPLS Echo.\n");
        return 0;
    }
    ov_tpoam_count(OV_TPOAM_CNT_ECHO_TX, 1);
    ov_tpoam_log(PING, 8, "Packet sent for MPLS Echo.\n");
    return 1;
}

/* Arms the response timer for one request, and does nothing while ping_timer is set. Whoever moves
   a traceroute to its next hop must therefore stop the old timer first, or the new request would
   run on the old one's remaining time. */
static void start_timer(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    if (g->ping_timer)
        return;
    struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
    /* The timer takes a signed 32-bit delay while the trigger gives an unsigned one. A timeout of
       3000000000 ms is cut to 2147483647 instead of turning negative. */
    if (a)
        g->ping_timer = ov_timer_add_msec(ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm, a,
                                          g->ping_timeout_ms > INT32_MAX ? INT32_MAX : (int32_t)g->ping_timeout_ms);
}

/* Settles on one of the two known encapsulations: an unknown value is recorded and replaced by
   plain G-ACh, so the trigger goes ahead. `what` names the kind of trigger in the record. */
static uint8_t encapsulation(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint8_t given, const char *what)
{
    if (given == OV_TPOAM_ENCAP_GACH || given == OV_TPOAM_ENCAP_IP_UDP)
        return given;
    OV_TPOAM_ASSERT_RECORD(SM "Got unexpected encapsulation type %d in %s trigger.\n", SMA(r, sm_id), given, what);
    return OV_TPOAM_ENCAP_GACH;
}

/* Limits a TTL to what the 8-bit label field holds: 64 passes unchanged, 300 is recorded and
   becomes 255. Zero passes too, and trigger_traceroute deals with it on its own. */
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
    /* The mode is the busy mark. It is tested before the encapsulation and flags are stored,
       because a ping or traceroute in progress still reads its own values from this record when
       the reply comes. */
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
    /* The timer is armed before sending, so a request that fails to leave still ends in a timeout
       and the traceroute moves on. */
    start_timer(r, sm_id, g);
    if (send_echo_request(r, g))
        ov_tpoam_log(PING, 6, SM "Triggered LSP Traceroute packet [TTL = %d]sent for LSP \n", SMA(r, sm_id), g->ping_ttl);
}

/* Starts a single ping. Answers 1 once the request is built and the attempt is under way, even if
   transmitting failed, and 2 when the SM is busy or no request could be built. The outcome itself
   comes later, through ping_result, from either a reply or the timeout. */
static int trigger_ping(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p)
{
    struct ov_tpoam_ping *g = begin_trigger(r, sm_id, p, 0);
    if (!g)
        return 2;
    g->ping_request = build_echo_request(r, sm_id, g, p, (uint8_t)capped_ttl(r, sm_id, p->ttl));
    if (!g->ping_request)
        return 2;
    /* Marks the SM busy, and only after the build succeeded: nothing would reset the mode after an
       early return. */
    g->ping_mode = OV_TPOAM_PING_MODE_PING;
    g->ping_timeout_ms = p->response_timeout_ms;
    start_timer(r, sm_id, g);
    if (send_echo_request(r, g))
        ov_tpoam_log(PING, 6, SM "Triggered LSP Ping sent for LSP\n", SMA(r, sm_id));
    /* A ping is never sent twice, so its packet can go at once. The reply handler works from the
       sequence number, state and sent time kept in the record. */
    stream_destroy(g->ping_request);
    g->ping_request = NULL;
    return 1;
}

/* Starts a traceroute with label TTL 1. Unlike a ping, it keeps the request packet, since the
   later hops reuse it with a new TTL, sequence number and timestamp, and it gathers the answers in
   ping_hops until traceroute_done releases both. */
static int trigger_traceroute(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_ping_param *p)
{
    struct ov_tpoam_ping *g = begin_trigger(r, sm_id, p, 1);
    if (!g)
        return 2;
    g->ping_request = build_echo_request(r, sm_id, g, p, REQ_TTL);
    g->ping_hops = list_create();
    /* Both the packet and the list are needed; if either is missing the other is released and the
       pointers are cleared, so that teardown does not free them again. */
    if (!g->ping_request || !g->ping_hops) {
        if (g->ping_request)
            stream_destroy(g->ping_request);
        if (g->ping_hops)
            list_free(g->ping_hops);
        g->ping_request = NULL;
        g->ping_hops = NULL;
        return 2;
    }
    /* From here on list_destroy releases the hop records along with the list. */
    g->ping_hops->del = hop_free;
    g->ping_mode = OV_TPOAM_PING_MODE_TRACE;
    g->ping_timeout_ms = p->response_timeout_ms;
    /* A hop limit of 0 would run until the 16-bit counter wraps: it is 1. */
    g->ping_max_ttl = (uint16_t)(p->ttl == 0 ? 1 : capped_ttl(r, sm_id, p->ttl));
    /* Must equal the TTL the packet was just built with, as next_hop counts on from it and the
       first hop's record takes it as its TTL. */
    g->ping_ttl = REQ_TTL;
    send_trace_request(r, sm_id, g);
    return 1;
}

/* Entry for parameters already decoded. Type 1 is a ping and type 2 a traceroute; another type is
   recorded and refused. The answer is 1 for started and 2 for refused. */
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

/* Entry for a raw parameter block: decodes it to a local structure and passes that on. The
   parameters are not needed after the call, since what later steps use has been copied to the ping
   record or built into the packet. */
int ov_tpoam_lsp_ping_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    struct ov_tpoam_ping_param p;
    ov_tpoam_ping_param_read(params, &p);
    return ov_tpoam_lsp_ping_start(r, sm_id, &p);
}

/* Moves the traceroute one TTL further. ping_request may be the first packet or one rebuilt by
   traceroute_copy_map; the first label entry leads both, so the same byte is patched. The sequence
   number and timestamp are renewed when it is sent. */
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
    /* Holds the answer's values for both kinds of result: ping_result reads it directly, while a
       traceroute keeps a heap copy in ping_hops. */
    struct ov_tpoam_traceroute_hop hop;
    /* Stays 0 unless the reply held a reverse-path FEC and the trigger asked to have it validated. */
    uint32_t reverse_rc;
    /* Tells whether an Interface and Label Stack TLV was read. The hop's address type cannot show
       this, because process_echo_reply presets it to a nonzero kind before the walk. */
    int has_if;
};

static void labels_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t out[2], uint32_t in[2])
{
    /* The lookups' answers are not checked, so the zeros set here stand for labels that were not
       filled in. */
    out[0] = out[1] = in[0] = in[1] = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &out[0], &out[1]);
    ov_tpoam_get_in_labels_from_smid(r, sm_id, &in[0], &in[1]);
}

static void put_labels(struct ov_wr *rec, const uint32_t out[2], const uint32_t in[2], int lsp)
{
    ov_tpoam_result_labels(rec, out[0], out[1], in[0], in[1], lsp);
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

/* A text field of `room` bytes, NUL-padded, its last byte always 0. */
static void put_text(struct ov_wr *rec, size_t at, const char *text, size_t room)
{
    /* Copies at most room - 1 bytes and writes no terminator itself: the rest of the field must
       already be zero, which the result builders ensure by clearing the whole record first. */
    ov_wr_bytes_at(rec, at, text, strnlen(text, room - 1));
}

static void ping_result(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                        const struct reply_info *reply)
{
    uint32_t out[2], in[2];
    const int lsp = result_labels(r, sm_id, "LSP Ping", out, in);
    /* `owed` says that a result is still due for this SM; without it no record is appended. It is
       cleared even when no room was found, so that teardown does not count the same result off a
       second time. */
    uint8_t *rec = g->owed ? get_next_append_position(r, sm_id, PING, OV_TPOAM_LI_PING, OV_TPOAM_PING_RESULT_LEN) : NULL;
    g->owed = 0;
    if (!rec) {
        result_lost(r, sm_id, "LSP Ping");
        return;
    }
    memset(rec, 0, OV_TPOAM_PING_RESULT_LEN);
    struct ov_wr w = ov_tpoam_record_writer(rec, OV_TPOAM_PING_RESULT_LEN);
    put_labels(&w, out, in, lsp);
    ov_wr_u32_at(&w, OV_TPOAM_PING_HANDLE, ov_tpoam_sender_handle(r, sm_id));
    ov_wr_u32_at(&w, OV_TPOAM_PING_SEQ, g->ping_seq);
    /* Reachable means that the egress itself answered with its return code. An answer with another
       code still fills in the time and code fields, but is reported as not reachable. */
    const int reachable = g->ping_state == OV_TPOAM_PING_EGRESS;
    int32_t sec = 0, usec = 0;
    /* On a timeout there is no reply, and the time, code, address and label fields keep the zeros
       set above. */
    if (reply) {
        struct timeval now;
        ov_tpoam_time_of_day(&now);
        sec = (int32_t)(now.tv_sec - g->ping_sent_time.tv_sec);
        usec = (int32_t)(now.tv_usec - g->ping_sent_time.tv_usec);
        ov_wr_u32_at(&w, OV_TPOAM_PING_RTT_SEC, (uint32_t)sec);
        ov_wr_u32_at(&w, OV_TPOAM_PING_RTT_USEC, (uint32_t)usec);
        ov_wr_u32_at(&w, OV_TPOAM_PING_RC, reply->hop.return_code);
        ov_wr_u32_at(&w, OV_TPOAM_PING_RSC, reply->hop.return_subcode);
        ov_wr_u32_at(&w, OV_TPOAM_PING_REVERSE_RC, reply->reverse_rc);
        ov_wr_u32_at(&w, OV_TPOAM_PING_IF_ADDR_TYPE, reply->has_if ? reply->hop.if_addr_type : 0);
        ov_wr_u32_at(&w, OV_TPOAM_PING_IF_ADDRESS, reply->hop.if_address);
        ov_wr_u32_at(&w, OV_TPOAM_PING_IF_INTERFACE, reply->hop.if_interface);
        put_text(&w, OV_TPOAM_PING_INGRESS_LABELS, reply->hop.ingress_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
        ov_wr_u16_at(&w, OV_TPOAM_PING_ERRORED_TLV, reply->hop.errored_tlv_type);
    }
    /* The record uses 1 for reachable and 2 for not reachable. */
    ov_wr_u8_at(&w, OV_TPOAM_PING_REACHABLE, reachable ? 1 : 2);
    ov_tpoam_log(PING, 6, SM "LSP Ping Trigger Complete: Reachability: %s RTT(sec.msec ) :%d.%d Reply Code: %d \n",
                 SMA(r, sm_id), reachable ? "Yes" : "No", (int)sec, (int)usec, reply ? (int)reply->hop.return_code : 0);
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_PING, PING);
}

static void traceroute_result(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g)
{
    uint32_t out[2], in[2];
    const int lsp = result_labels(r, sm_id, "LSP Traceroute", out, in);
    /* Hops that timed out left no record, so this counts answers and not TTLs tried. With answers
       at TTL 1 and 3 it is 2, and the records carry TTLs 1 and 3; a reader must go by the TTL in
       each record, not by its position. */
    const uint32_t hops = g->ping_hops ? g->ping_hops->count : 0;
    /* Computed in 64 bits so that the product cannot wrap before it is compared with the 32-bit
       limit of the append call. */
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
    struct ov_wr w = ov_tpoam_record_writer(rec, (size_t)size);
    put_labels(&w, out, in, lsp);
    const uint32_t handle = ov_tpoam_sender_handle(r, sm_id);
    const int complete = g->ping_state == OV_TPOAM_PING_EGRESS;
    /* Status 3 means that no hop answered, 1 that the last request reached the egress, and 2 that
       some hops answered but the egress did not. With a hop limit of 3, answers from the first two
       hops and a timeout on the third give 2. */
    ov_wr_u8_at(&w, OV_TPOAM_TRACE_STATUS, hops == 0 ? 3 : complete ? 1 : 2);
    ov_wr_u32_at(&w, OV_TPOAM_TRACE_HOPS, hops);
    ov_wr_u32_at(&w, OV_TPOAM_TRACE_HANDLE, handle);
    if (hops == 0) {
        ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Sender Handle:%d Number of Hops:%d Reachability: %s\n",
                     SMA(r, sm_id), (int)handle, 0, "No");
    } else {
        ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Sender Handle:%d Number of Hops:%d Reachability: %s\n",
                     SMA(r, sm_id), (int)handle, (int)hops, complete ? "Complete" : "Partial");
        struct listnode *n;
        struct ov_tpoam_traceroute_hop *h;
        /* Hop entries follow the fixed head at a fixed stride; `e` is the start of the current one
           and the field offsets are relative to it. */
        size_t e = OV_TPOAM_TRACE_RESULT_HEAD;
        int number = 1;
        LIST_LOOP(g->ping_hops, h, n)
        {
            ov_tpoam_log(PING, 6, SM "LSP Traceroute Trigger Complete: Hop%d: TTL:%d Src Id:%d Reply Code: %d\n",
                         SMA(r, sm_id), number++, (int)h->hop_ttl, (int)h->replier, (int)h->return_code);
            ov_wr_u8_at(&w, e + OV_TPOAM_HOP_TTL, (uint8_t)h->hop_ttl);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_REPLIER, h->replier);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_RC, h->return_code);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_RSC, h->return_subcode);
            put_text(&w, e + OV_TPOAM_HOP_DS, h->ds_text, OV_TPOAM_HOP_DS_TEXT);
            put_text(&w, e + OV_TPOAM_HOP_MULTIPATH, h->multipath_text, OV_TPOAM_HOP_DS_TEXT);
            put_text(&w, e + OV_TPOAM_HOP_DS_LABELS, h->ds_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
            ov_wr_u16_at(&w, e + OV_TPOAM_HOP_DDMAP_RC, h->ddmap_return_code);
            ov_wr_u16_at(&w, e + OV_TPOAM_HOP_DDMAP_RSC, h->ddmap_return_subcode);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_IF_ADDR_TYPE, h->if_addr_type);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_IF_ADDRESS, h->if_address);
            ov_wr_u32_at(&w, e + OV_TPOAM_HOP_IF_INTERFACE, h->if_interface);
            put_text(&w, e + OV_TPOAM_HOP_INGRESS_LABELS, h->ingress_labels_text, OV_TPOAM_HOP_LABELS_TEXT);
            ov_wr_u16_at(&w, e + OV_TPOAM_HOP_ERRORED_TLV, h->errored_tlv_type);
            e += OV_TPOAM_TRACE_HOP_LEN;
        }
    }
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_TRACE, PING);
}

/* Releases what a traceroute holds and frees the SM for the next trigger. It must follow
   traceroute_result, which still reads the hop list and the state. The pointers are cleared
   because teardown would otherwise release them again. */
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
    /* `more` is 1 after a timeout, so a silent hop does not end the traceroute, and 0 once the
       egress answered. With a limit of 3 the requests go out with TTL 1, 2 and 3; when the third
       is settled the counter equals the limit and the result is written. */
    if (more && g->ping_ttl != g->ping_max_ttl && g->ping_request) {
        next_hop(r, sm_id, g);
        return;
    }
    traceroute_result(r, sm_id, g);
    traceroute_done(g);
}

int ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm(struct thread *t)
{
    /* The range and index are copied out before the timer is stopped, so nothing further down
       depends on the timer's argument. */
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_ping *g = r->sm[sm_id].ping;
    ov_tpoam_log(PING, 7, "Triggered LSP Ping Timeout fired. \n");
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, g && g->ping_state == OV_TPOAM_PING_SENT,
                 "ov_tpoam_lsp_ping_handle_echo_request_timeout_per_sm: ping_state");
    g->ping_state = OV_TPOAM_PING_TIMED_OUT;
    /* Comes before the mode is looked at, because trace_hop_done may send the next request and
       start_timer arms nothing while ping_timer is still set. */
    ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
    if (g->ping_mode == OV_TPOAM_PING_MODE_PING) {
        ping_result(r, sm_id, g, NULL);
        /* Reset after the result is written, which makes the SM free for a new trigger. */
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
    /* The text so far is measured up to its terminator, so a buffer must be started with a 0 byte
       before its first append. A buffer of 8 bytes that holds 7 characters is full and is left
       alone; otherwise vsnprintf cuts the addition and terminates it. */
    size_t used = strnlen(text, room);
    if (used + 1 >= room)
        return;
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text + used, room - used, fmt, ap);
    va_end(ap);
}

/* Appends an address held as a number, high octet first: 0x7F000001 becomes 127.0.0.1. */
static void ip_text(char *out, size_t room, uint32_t a)
{
    append(out, room, "%d.%d.%d.%d", (int)(a >> 24), (int)((a >> 16) & 0xFF), (int)((a >> 8) & 0xFF), (int)(a & 0xFF));
}

/* The downstream address text of a mapping's fixed part; 0 when the
 * address type is unknown. */
static int address_text(char *out, size_t room, struct ov_rd *map, const char *unknown)
{
    out[0] = 0;
    /* Both words are read at the offsets for 4-byte addresses. Their meaning is settled by the
       type below, and a 0 answer tells the callers that the fields after them cannot be relied on
       to lie at these offsets. */
    const uint32_t address = ov_rd_u32_at(map, MPLS_ECHO_MAP_DS_ADDRESS), iface = ov_rd_u32_at(map, MPLS_ECHO_MAP_DS_IFACE);
    switch (ov_rd_u8_at(map, MPLS_ECHO_MAP_ADDR_TYPE)) {
    case MPLS_ECHO_ADDR_IPV4_NUMBERED:
        append(out, room, "Numbered IP,DS IP:");
        ip_text(out, room, address);
        append(out, room, ",DS If Addr:");
        ip_text(out, room, iface);
        return 1;
    case MPLS_ECHO_ADDR_IPV4_UNNUMBERED:
        append(out, room, "Unnumbered IP,DS IP:");
        ip_text(out, room, address);
        append(out, room, ",DS If :%d", (int)iface);
        return 1;
    case MPLS_ECHO_ADDR_NON_IP:
        append(out, room, "Non IP,Ingress If:%d,Egress If:%d", (int)address, (int)iface);
        return 1;
    default:
        append(out, room, "%s", unknown);
        return 0;
    }
}

/* The multipath information, all of `info`. */
static void multipath_text(char *out, size_t room, uint8_t type, struct ov_rd *info)
{
    /* Starts the text empty, so unknown types and information too short for one entry leave an
       empty string. */
    out[0] = 0;
    switch (type) {
    case 0:
        append(out, room, "None");
        break;
    case 2:
        /* Takes whole 4-byte addresses and ignores a remainder: 10 bytes give two addresses, and
           the last 2 bytes are not read. */
        for (int first = 1; ov_rd_left(info) >= 4; first = 0) {
            if (!first)
                append(out, room, ",");
            ip_text(out, room, ov_rd_u32(info));
        }
        break;
    case 4:
        /* Address ranges come as pairs of low and high address, 8 bytes each; a lone address at
           the end is not shown. */
        for (int first = 1; ov_rd_left(info) >= 8; first = 0) {
            if (!first)
                append(out, room, ",");
            ip_text(out, room, ov_rd_u32(info));
            append(out, room, " -");
            ip_text(out, room, ov_rd_u32(info));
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

/* The label is the upper 20 bits and the protocol the lowest octet: entry 0x00064003 is printed as
   100(LDP). `after` lets the caller choose the separator. */
static void label_entry_text(char *out, size_t room, uint32_t entry, const char *after)
{
    const uint32_t protocol = entry & 0xFF;
    if (protocol < sizeof label_protocols / sizeof label_protocols[0])
        append(out, room, "%d(%s)%s", (int)(entry >> 12), label_protocols[protocol], after);
    else
        append(out, room, "%d(proto:%d)%s", (int)(entry >> 12), (int)protocol, after);
}

/* The n bytes of `r` after its fixed part of `head` bytes, or all that
 * is left when fewer are there: the mappings' own lengths are trusted only
 * as far as the TLV holds them. */
static struct ov_rd clipped_after(struct ov_rd *r, size_t head, size_t n)
{
    /* The reader `r` is left behind the part that was cut out, which is how format_dsmap finds the
       labels after the multipath information. If a mapping claims 40 bytes and 12 are left, the
       part is those 12 and nothing remains. */
    ov_rd_seek(r, head);
    return ov_rd_sub(r, n < ov_rd_left(r) ? n : ov_rd_left(r));
}

/* DSMAP: a value of at least its 16 fixed bytes. */
static void format_dsmap(struct ov_tpoam_traceroute_hop *h, struct ov_rd *v)
{
    /* With an unknown address type the hop keeps just the notice in ds_text; its multipath and
       label texts stay empty. */
    if (!address_text(h->ds_text, sizeof h->ds_text, v, "Addr Type=Unrecognized"))
        return;
    ov_tpoam_log(PING, 8, "%s\n", h->ds_text);
    const uint8_t multipath_type = ov_rd_u8_at(v, MPLS_ECHO_MAP_MULTIPATH_TYPE);
    struct ov_rd multipath = clipped_after(v, MPLS_ECHO_MAP_LEN, ov_rd_u16_at(v, MPLS_ECHO_MAP_MULTIPATH_LEN));
    multipath_text(h->multipath_text, sizeof h->multipath_text, multipath_type, &multipath);
    ov_tpoam_log(PING, 8, "DS Multipath: %s\n", h->multipath_text);
    /* What follows the multipath information is a list of 4-byte label entries with no count of
       its own, so the count comes from the bytes left over. */
    const size_t entries = ov_rd_left(v) / 4;
    h->ds_labels_text[0] = 0;
    if (entries == 0)
        append(h->ds_labels_text, sizeof h->ds_labels_text, "No Downstream Labels in DSMAP");
    /* Shows at most seven entries; with nine, the first seven are listed and followed by three
       dots. */
    for (size_t i = 0; i < entries && i < 7; i++) {
        if (i)
            append(h->ds_labels_text, sizeof h->ds_labels_text, ",");
        label_entry_text(h->ds_labels_text, sizeof h->ds_labels_text, ov_rd_u32(v), "");
    }
    if (entries > 7)
        append(h->ds_labels_text, sizeof h->ds_labels_text, "...");
    ov_tpoam_log(PING, 8, "DS Labels:%s\n", h->ds_labels_text);
}

/* Label entries of a DDMAP sub-TLV, up to seven. Each is followed by a comma, the last one too,
   and further entries are dropped without a mark, unlike in the DSMAP text. */
static void ddmap_labels(struct ov_tpoam_traceroute_hop *h, struct ov_rd *sv)
{
    h->ds_labels_text[0] = 0;
    for (int i = 0; ov_rd_left(sv) >= 4 && i < 7; i++)
        label_entry_text(h->ds_labels_text, sizeof h->ds_labels_text, ov_rd_u32(sv), ",");
    ov_tpoam_log(PING, 8, "DS Labels:%d:%s\n", (int)strlen(h->ds_labels_text), h->ds_labels_text);
}

static void ddmap_fec_change(struct ov_tpoam_traceroute_hop *h, struct ov_rd *sv)
{
    (void)h, (void)sv;
    ov_tpoam_log(PING, 6, "Got FEC Stack Change sub TLV in DDMAP TLV of Tracert response.PROCESSING NOT IMPLEMENTED ! \n");
}

/* RFC 6424 section 3.3.1.1: the type, three reserved octets, then the
 * multipath information up to the sub-TLV's end. */
static void ddmap_multipath(struct ov_tpoam_traceroute_hop *h, struct ov_rd *sv)
{
    /* The type and reserved octets must be there before the information starts; a shorter sub-TLV
       leaves the hop's text as it was. */
    if (ov_rd_left(sv) < 4)
        return;
    const uint8_t multipath_type = ov_rd_u8(sv);
    ov_rd_skip(sv, 3);
    multipath_text(h->multipath_text, sizeof h->multipath_text, multipath_type, sv);
    ov_tpoam_log(PING, 8, "DS Multipath: %s\n", h->multipath_text);
}

/* What the querier reads of each sub-TLV of a reply's DDMAP. */
static const struct ddmap_sub_use {
    /* ov_cp_lookup is given the table, row count, row size and wanted code but no field offset, so
       the code has to stay the first member of the row. */
    uint16_t code;
    void (*read)(struct ov_tpoam_traceroute_hop *h, struct ov_rd *sv);
} ddmap_sub_uses[] = {
    {MPLS_ECHO_DDMAP_MULTIPATH, ddmap_multipath},
    {MPLS_ECHO_DDMAP_LABELS, ddmap_labels},
    {MPLS_ECHO_DDMAP_FEC_CHANGE, ddmap_fec_change},
};

/* DDMAP: a value of at least its 16 fixed bytes, then sub-TLVs, each cut
 * to what the sub-TLV length before them holds. */
static void format_ddmap(struct ov_tpoam_traceroute_hop *h, struct ov_rd *v)
{
    /* The mapping's own return codes are taken before the address type is judged, so they reach
       the hop record even when the rest is not read. */
    h->ddmap_return_code = ov_rd_u8_at(v, MPLS_ECHO_MAP_RC);
    h->ddmap_return_subcode = ov_rd_u8_at(v, MPLS_ECHO_MAP_RSC);
    if (!address_text(h->ds_text, sizeof h->ds_text, v, "Unrecognized addr type"))
        return;
    struct ov_rd subs = clipped_after(v, MPLS_ECHO_MAP_LEN, ov_rd_u16_at(v, MPLS_ECHO_MAP_SUB_LEN));
    /* Every turn consumes at least the 4-byte header, so a sub-TLV of length 0 cannot stall the
       loop. Fewer than 4 bytes at the end are ignored. */
    while (ov_rd_left(&subs) >= MPLS_ECHO_TLV_HDR_LEN) {
        const uint16_t type = ov_rd_u16(&subs);
        const size_t length = ov_rd_u16(&subs);
        struct ov_rd sv = ov_rd_sub(&subs, length < ov_rd_left(&subs) ? length : ov_rd_left(&subs));
        const struct ddmap_sub_use *use =
            ov_cp_lookup(ddmap_sub_uses, sizeof ddmap_sub_uses / sizeof ddmap_sub_uses[0], sizeof ddmap_sub_uses[0], type);
        /* An unknown sub-TLV is passed over: its bytes were already taken from `subs`, so the next
           header is found in the right place. */
        if (use)
            use->read(h, &sv);
    }
}

/* Interface and Label Stack: a value of at least its 12 fixed bytes. */
static void format_if_labels(struct ov_tpoam_traceroute_hop *h, struct ov_rd *v)
{
    /* Replaces the address type preset by process_echo_reply with the one the replier sent. */
    h->if_addr_type = ov_rd_u8_at(v, MPLS_ECHO_IFL_ADDR_TYPE);
    h->if_address = ov_rd_u32_at(v, MPLS_ECHO_IFL_ADDRESS);
    h->if_interface = ov_rd_u32_at(v, MPLS_ECHO_IFL_IFACE);
    h->ingress_labels_text[0] = 0;
    ov_rd_seek(v, MPLS_ECHO_IF_LABELS_HEAD_LEN);
    const size_t entries = ov_rd_left(v) / 4;
    /* Shows the labels alone, without the entry's lower 12 bits, and at most fifteen of them; more
       are marked by the three dots below. */
    for (size_t i = 0; i < entries && i < 15; i++)
        append(h->ingress_labels_text, sizeof h->ingress_labels_text, i ? ",%d" : "%d", (int)(ov_rd_u32(v) >> 12));
    if (entries > 15)
        append(h->ingress_labels_text, sizeof h->ingress_labels_text, "...");
    ov_tpoam_log(PING, 8, "Ingress Labels in Interface/Label Stack TLV- %s \n", h->ingress_labels_text);
}

/* ---- validation ---------------------------------------------------------------------------------- */

uint8_t ov_tpoam_validate_target_fec(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *sub,
                                     uint32_t length, int reverse)
{
    /* Compares the first sub-TLV of a FEC stack with the SM's own identities. A sub-TLV of the
       wrong kind or with other identities gives NO_MAPPING, a missing header or wrong length gives
       MALFORMED, and a full match gives EGRESS. The kind is checked before the length, so a PW FEC
       arriving on an LSP range gives NO_MAPPING whatever length it states. */
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    struct ov_rd f;
    ov_rd_init(&f, sub, length);
    const uint16_t type = ov_rd_u16(&f), sub_len = ov_rd_u16(&f);
    if (!ov_rd_ok(&f))
        return MPLS_ECHO_RC_MALFORMED;
    if (pw) {
        if (type != MPLS_ECHO_SUB_STATIC_PW)
            return MPLS_ECHO_RC_NO_MAPPING;
        ov_tpoam_log(PING, 8, SM "Received Target FEC Type Static PW TLV.\n", SMA(r, sm_id));
    } else {
        if (type != MPLS_ECHO_SUB_STATIC_LSP)
            return MPLS_ECHO_RC_NO_MAPPING;
        ov_tpoam_log(PING, 8, SM "Received Target FEC Type Static LSP TLV.\n", SMA(r, sm_id));
    }
    const uint16_t want = pw ? MPLS_ECHO_STATIC_PW_LEN : MPLS_ECHO_STATIC_LSP_LEN;
    /* The sub-TLV must say its length and hold it within the bytes received. */
    if (sub_len != want)
        return MPLS_ECHO_RC_MALFORMED;
    struct ov_rd v = ov_rd_sub(&f, want);
    if (!ov_rd_ok(&v))
        return MPLS_ECHO_RC_MALFORMED;
    const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
    /* A request was written by the peer, so its source is the peer and its destination this end.
       The reverse-path FEC in a reply describes the path towards the peer's view of us: the
       responder put its own peer, this end, as source, and the pair is swapped. */
    const struct identity *src = reverse ? &me : &peer, *dst = reverse ? &peer : &me;
    int same;
    if (pw)
        same = ov_rd_u32_at(&v, MPLS_ECHO_SPW_SRC_GLOBAL) == src->global &&
               ov_rd_u32_at(&v, MPLS_ECHO_SPW_SRC_NODE) == src->node &&
               ov_rd_u32_at(&v, MPLS_ECHO_SPW_SRC_AC) == src->tunnel_or_ac &&
               ov_rd_u32_at(&v, MPLS_ECHO_SPW_DST_GLOBAL) == dst->global &&
               ov_rd_u32_at(&v, MPLS_ECHO_SPW_DST_NODE) == dst->node &&
               ov_rd_u32_at(&v, MPLS_ECHO_SPW_DST_AC) == dst->tunnel_or_ac;
    else
        same = ov_rd_u32_at(&v, MPLS_ECHO_SLSP_SRC_GLOBAL) == src->global &&
               ov_rd_u32_at(&v, MPLS_ECHO_SLSP_SRC_NODE) == src->node &&
               ov_rd_u16_at(&v, MPLS_ECHO_SLSP_SRC_TUNNEL) == src->tunnel_or_ac &&
               ov_rd_u16_at(&v, MPLS_ECHO_SLSP_LSP_NUM) == src->lsp &&
               ov_rd_u32_at(&v, MPLS_ECHO_SLSP_DST_GLOBAL) == dst->global &&
               ov_rd_u32_at(&v, MPLS_ECHO_SLSP_DST_NODE) == dst->node &&
               ov_rd_u16_at(&v, MPLS_ECHO_SLSP_DST_TUNNEL) == dst->tunnel_or_ac;
    /* The two verdicts double as the return code: request_fec puts the value into the reply, and
       reply_reverse_fec stores it as the reverse code of the ping result. */
    return same ? MPLS_ECHO_RC_EGRESS : MPLS_ECHO_RC_NO_MAPPING;
}

/* ---- the responder --------------------------------------------------------------------------------- */

/* The IPv4 and UDP headers an echo came in, for GACH-IP-UDP. */
struct carrier {
    /* 0 for a message that came directly behind the G-ACh; the remaining fields are then 0 and the
       reply is built without IP and UDP headers. */
    int present;
    /* The header length is in 32-bit words, so 5 is the plain 20-byte header and 6 or more has
       room for the router alert option. */
    uint8_t ihl, ttl;
    uint32_t source, destination;
    uint16_t source_port, destination_port;
};

struct request_scan {
    /* Starts as the request's flags and is changed along the walk: request_fec clears V once it
       has acted on it, and send_echo_reply derives the reply's flags from what is left. */
    uint16_t flags;
    uint8_t rc, subcode;
    uint8_t map_kind; /* 0 none, 1 DSMAP, 2 DDMAP */
    int has_map;      /* its fixed part was there */
    uint8_t map_addr_type, map_ds_flags;
    /* Points into the received message and is not owned, so the reply must be built before that
       buffer goes away; it is NULL when there is nothing to copy. */
    const uint8_t *pad; /* the Pad TLV to copy, header included */
    uint32_t pad_len;   /* its whole length */
};

/* The one writer of a reply's return code and subcode. RFC 8029 section
 * 3.1: the codes "at stack-depth <RSC>" carry in the subcode the depth of
 * the FEC they speak of, every other code carries 0. The responder looks
 * only at the first sub-TLV of the Target FEC Stack, the FEC at depth 1. */
#define FEC_STACK_DEPTH 1
static const uint8_t rc_at_stack_depth[] = {MPLS_ECHO_RC_EGRESS, MPLS_ECHO_RC_NO_MAPPING};

static void set_return_code(struct request_scan *q, uint8_t rc)
{
    q->rc = rc;
    q->subcode = 0;
    for (size_t i = 0; i < sizeof rc_at_stack_depth; i++)
        if (rc_at_stack_depth[i] == rc)
            q->subcode = FEC_STACK_DEPTH;
}

static void send_echo_reply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_mpls_echo_hdr *req,
                            const struct request_scan *q, const struct carrier *c)
{
    /* A request for reverse validation is answered with the reverse-path FEC and the V flag, which
       asks the querier to check it, while R itself is not sent back. A request with V and R thus
       gets a reply with V alone. */
    uint16_t flags = q->flags;
    if (flags & MPLS_ECHO_FLAG_R)
        flags = (uint16_t)((flags | MPLS_ECHO_FLAG_V) & ~MPLS_ECHO_FLAG_R);
    const int want_if = q->has_map && (q->map_ds_flags & MPLS_ECHO_DS_FLAG_I);
    /* Taken from the request's flags and not from the local copy, where R has just been removed. */
    const int reverse = (q->flags & MPLS_ECHO_FLAG_R) != 0;
    const int ip = c->present;
    /* As in the request, this sum must match the writes below. The Source Identifier TLV is sent
       only without IP, where no source address names the replier. */
    uint32_t echo = MPLS_ECHO_HDR_LEN;
    echo += want_if ? MPLS_ECHO_TLV_HDR_LEN + IF_LABELS_LEN : 0;
    echo += reverse ? fec_tlv_len(r) : 0;
    echo += q->pad ? q->pad_len : 0;
    echo += ip ? 0 : MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_NODE_ID_LEN;
    const uint32_t size = HDR + (ip ? IPV4_REPLY_LEN + UDP_LEN : 0) + echo;
    if (ip)
        ov_tpoam_log(PING, 8, " IP hdr. Allocation %d for reply\n", (int)size);
    else
        ov_tpoam_log(PING, 8, "No IP hdr. Allocation %d for reply\n", (int)size);
    uint32_t first = 0, second = 0;
    /* If the SM has no outgoing labels the request goes unanswered. */
    if (ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second) < 0)
        return;
    struct stream *s = stream_create(size);
    if (!s)
        return;
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, r->tc, 0, REPLY_LABEL_TTL),
                          ov_tpoam_label_entry(second, r->tc, 1, GAL_TTL),
                          ip ? OV_TPOAM_CH_IPV4 : OV_TPOAM_CH_ON_DEMAND_CV);
    if (ip) {
        /* The reply goes to the address the request came from, with a plain 20-byte header and IP
           TTL 255. The UDP ports are swapped, so it returns to the port the querier sent from. */
        ov_tpoam_put_ipv4_hdr(s, REPLY_IP_TTL, r->node_id, c->source, 0, (uint16_t)(IPV4_REPLY_LEN + UDP_LEN + echo));
        ov_tpoam_put_udp_hdr(s, c->destination_port, c->source_port, (uint16_t)(UDP_LEN + echo));
    }
    ov_tpoam_log(PING, 8, "Sending sender handle in reply- %x\n", req->handle);
    struct ov_mpls_echo_hdr reply;
    memset(&reply, 0, sizeof reply);
    reply.version = MPLS_ECHO_VERSION;
    reply.flags = flags;
    reply.type = MPLS_ECHO_REPLY;
    reply.reply_mode = MPLS_ECHO_REPLY_CONTROL_CHANNEL;
    reply.rc = q->rc;
    reply.rsc = q->subcode;
    /* Handle, sequence number and sent timestamp go back unchanged; the querier accepts a reply by
       the first two. */
    reply.handle = req->handle;
    reply.seq = req->seq;
    reply.sent_sec = req->sent_sec;
    reply.sent_frac = req->sent_frac;
    const uint32_t sent = ov_mpls_echo_hdr_write(s, &reply);
    /* The received timestamp follows the sent one in the header, so its place is found from the
       returned offset. It is the time at which the reply is being built. */
    put_ntp_now(s, sent + (MPLS_ECHO_OFF_RECEIVED - MPLS_ECHO_OFF_SENT), NULL);
    if (reverse) {
        ov_tpoam_log(PING, 8, "Building Echo Reply. Putting REVERSE PATH FEC TLV\n");
        const struct identity me = local_id(r, sm_id), peer = remote_id(r, sm_id);
        /* The peer is named as source and this end as destination. The querier validates it with
           `reverse` set, which expects itself as source. */
        put_fec(s, r, MPLS_ECHO_TLV_REVERSE_FEC, &peer, &me, req->handle);
    }
    if (!ip) {
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_SOURCE_ID, MPLS_ECHO_NODE_ID_LEN);
        ov_mpls_echo_put_node_identifier(s, r->global_id, r->node_id);
    }
    if (want_if) {
        uint32_t in1 = 0, in2 = 0;
        ov_tpoam_get_in_labels_from_smid(r, sm_id, &in1, &in2);
        ov_mpls_echo_put_tlv_header(s, MPLS_ECHO_TLV_IF_LABELS, IF_LABELS_LEN);
        ov_mpls_echo_put_iface_label_stack_head(s, q->map_addr_type, r->node_id, r->node_id);
        stream_putl(s, ov_tpoam_label_entry(in1, r->tc, 0, 1));
        stream_putl(s, ov_tpoam_label_entry(in2, r->tc, 0, 1));
    }
    /* The pad is copied as it came, header included, and pad_len already counts that header. */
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

/* What the responder and the querier do with each TLV of an echo message,
 * by its code (the rows after the reply's handlers): the trace of its
 * arrival in a request and in a reply (none: the request's responder does
 * not look at it) and what is done then. */
struct request_walk;
struct reply_walk;
struct echo_tlv_use {
    uint16_t code;
    const char *request_text, *reply_text;
    int (*on_request)(struct request_walk *w, uint16_t type, struct ov_rd *v, size_t at);
    int (*on_reply)(struct reply_walk *w, uint16_t type, struct ov_rd *v, size_t at);
};
/* Declared ahead because the table holds pointers to handlers that are defined between here and
   the table, while the request walk needs the lookup before that. */
static const struct echo_tlv_use *echo_tlv_use_of(uint16_t type);

/* A request's TLVs as the responder reads them. Each handler answers 1 to
 * go on with the next TLV, 0 to end the walk there, -1 to drop the request
 * unanswered. */
struct request_walk {
    struct ov_tpoam_lsp_pw_range *r;
    uint32_t sm_id;
    struct request_scan *q;
    struct ov_rd *m; /* the message, for TLVs copied whole */
};

static int request_fec(struct request_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)type, (void)at;
    const uint32_t len = (uint32_t)v->size;
    const uint16_t sub = len >= MPLS_ECHO_TLV_HDR_LEN ? ov_rd_u16_at(v, 0) : 0;
    /* An unknown FEC ends the walk with 0 and not -1: the reply is still sent, with the
       UNKNOWN_TLV code, but mapping and pad TLVs further on are not looked at. */
    if (!ov_cp_find(&ov_mpls_echo_fec_family, sub)) {
        set_return_code(w->q, MPLS_ECHO_RC_UNKNOWN_TLV);
        ov_tpoam_log(PING, 2, SM "Received Unknown Target FEC Sub TLV \n", SMA(w->r, w->sm_id));
        return 0;
    }
    /* The identities are compared when the request sets V. Without it, a known FEC type is enough
       for the egress code. Clearing V keeps it out of the reply unless R brings it back in
       send_echo_reply. */
    if (w->q->flags & MPLS_ECHO_FLAG_V) {
        set_return_code(w->q, ov_tpoam_validate_target_fec(w->r, w->sm_id, v->data, len, 0));
        w->q->flags &= (uint16_t)~MPLS_ECHO_FLAG_V;
    } else {
        set_return_code(w->q, MPLS_ECHO_RC_EGRESS);
    }
    return 1;
}

/* One mapping TLV a request (RFC 8029 section 4.4): a second one, of
 * either kind, drops it. */
static int request_map(struct request_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)at;
    struct request_scan *q = w->q;
    if (q->map_kind) {
        if (type == MPLS_ECHO_TLV_DSMAP && q->map_kind == 1)
            ov_tpoam_log(PING, 2, SM "More than one DSMAP TLV.Dropping.\n", SMA(w->r, w->sm_id));
        else if (type == MPLS_ECHO_TLV_DSMAP)
            ov_tpoam_log(PING, 2, SM "Already found DDMAP TLV.Dropping.\n", SMA(w->r, w->sm_id));
        else if (q->map_kind == 1)
            ov_tpoam_log(PING, 4, SM "Already found DSMAP TLV.Dropping.\n", SMA(w->r, w->sm_id));
        else
            ov_tpoam_log(PING, 4, SM "More than one DDMAP TLV.Dropping.\n", SMA(w->r, w->sm_id));
        return -1;
    }
    /* The kind is noted even when the value is too short to use, so a second mapping TLV drops the
       request in that case too. has_map then stays 0 and the reply gets no interface TLV. */
    q->map_kind = type == MPLS_ECHO_TLV_DSMAP ? 1 : 2;
    q->has_map = v->size >= MPLS_ECHO_MAP_LEN;
    q->map_addr_type = q->has_map ? ov_rd_u8_at(v, MPLS_ECHO_MAP_ADDR_TYPE) : 0;
    q->map_ds_flags = q->has_map ? ov_rd_u8_at(v, MPLS_ECHO_MAP_DS_FLAGS) : 0;
    return 1;
}

static int request_pad(struct request_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)type;
    struct request_scan *q = w->q;
    /* A pad that asks to be dropped also cancels an earlier one. In the other case the whole TLV
       is kept for copying, so an empty pad comes back as its bare 4-byte header, and the last Pad
       TLV decides. */
    if (v->size >= 1 && ov_rd_u8_at(v, MPLS_ECHO_PAD_ACTION) == MPLS_ECHO_PAD_DROP) {
        q->pad = NULL;
        q->pad_len = 0;
    } else {
        q->pad_len = (uint32_t)(MPLS_ECHO_TLV_HDR_LEN + v->size);
        /* `v` covers the value alone, so the TLV with its header is fetched from the message at
           the offset where it began. */
        q->pad = ov_rd_ptr_at(w->m, at, q->pad_len);
    }
    return 1;
}

static int request_unprocessed(struct request_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)v, (void)at;
    ov_tpoam_log(PING, 6, SM "Could not process TLV type = %d.\n", SMA(w->r, w->sm_id), type);
    return 1;
}

/* `m` is past the echo header `h`; every TLV is read only within the bytes
 * received: the walk ends at one whose value does not fit. */
static void process_echo_request(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_mpls_echo_hdr *h,
                                 struct ov_rd *m, const struct carrier *c)
{
    ov_tpoam_log(PING, 7, "Received Echo Request\n");
    /* These checks of the IP header are for tracing; a request that fails them is still processed
       and answered. */
    if (c->present) {
        if (c->ttl != REQ_TTL)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req had IP TTL %d , expected TTL 1.\n", SMA(r, sm_id), c->ttl);
        if ((c->destination & LOOPBACK_MASK) != LOOPBACK_NET)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req had dest IP %d.%d.%d.%d ,expected in 127.0.0.1/8 subnet.\n",
                         SMA(r, sm_id), (int)(c->destination >> 24), (int)((c->destination >> 16) & 0xFF),
                         (int)((c->destination >> 8) & 0xFF), (int)(c->destination & 0xFF));
        if (c->ihl <= 5)
            ov_tpoam_log(PING, 4, SM "IP/UDP Echo Req : Expected but did not get router alert option.\n", SMA(r, sm_id));
    }
    struct request_scan q;
    memset(&q, 0, sizeof q);
    q.flags = h->flags;
    /* Without a Target FEC Stack the request's own code and subcode go
     * back as they came. */
    q.rc = h->rc;
    q.subcode = h->rsc;
    struct request_walk walk = {r, sm_id, &q, m};
    uint16_t type;
    struct ov_rd v;
    size_t at = ov_rd_pos(m);
    /* `at` is moved on in the loop's step, which `continue` runs as well, so each handler gets the
       offset of its own TLV's header. */
    for (int more = 1; more > 0 && ov_mpls_echo_next_tlv(m, &type, &v); at = ov_rd_pos(m)) {
        const struct echo_tlv_use *use = echo_tlv_use_of(type);
        if (!use || !use->request_text) {
            more = request_unprocessed(&walk, type, &v, at);
            continue;
        }
        ov_tpoam_log(PING, 8, SM "%s", SMA(r, sm_id), use->request_text);
        more = use->on_request ? use->on_request(&walk, type, &v, at) : 1;
        if (more < 0)
            return;
    }
    ov_tpoam_log(PING, 7, "SEND DSMAP FLAG = %d\n", q.map_kind);
    /* Tested after the walk, so a request that wants no answer is still read and traced in full. */
    if (h->reply_mode == MPLS_ECHO_REPLY_NONE)
        return;
    send_echo_reply(r, sm_id, h, &q, c);
}

/* ---- the querier's replies ------------------------------------------------------------------------- */

/* A traceroute's next request carries the mapping the reply gave (RFC 8029
 * section 4.4), with the DS flags it asked for itself. `tlv` is the
 * reply's whole mapping TLV. */
static void traceroute_copy_map(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_ping *g,
                                const uint8_t *tlv, uint32_t tlv_len, uint16_t type)
{
    /* Swaps the mapping TLV inside the stored request for the one just received and leaves all
       other bytes in place. If a check below fails the old request stays as it is, and the next
       hop is asked with the old mapping. */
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
    if (!old || !tlv)
        return;
    /* The request's own mapping TLV, found in the bytes it was built of. */
    const uint32_t size = stream_get_size(old);
    const uint8_t *d = old->data;
    struct ov_rd req;
    ov_rd_init(&req, d, size);
    ov_rd_seek(&req, tlvs);
    uint16_t t;
    struct ov_rd v;
    size_t at = ov_rd_pos(&req);
    uint32_t found_len = 0;
    uint8_t own_ds_flags = 0;
    /* Looks for a TLV of the same type as the reply's. `at` moves past the TLVs skipped, so at the
       break it is the offset of the header found, which the copying below needs. */
    while (ov_mpls_echo_next_tlv(&req, &t, &v)) {
        if (t == type) {
            found_len = (uint32_t)(MPLS_ECHO_TLV_HDR_LEN + v.size);
            own_ds_flags = ov_rd_u8_at(&v, MPLS_ECHO_MAP_DS_FLAGS);
            break;
        }
        at = ov_rd_pos(&req);
    }
    /* No swap when the request has no mapping of this type. Both TLVs must have the full fixed
       part, since the DS flags octet is read from one and overwritten in the other. */
    if (!found_len || tlv_len < MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_LEN ||
        found_len < MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_LEN)
        return;
    /* A request of 100 bytes whose 20-byte mapping gives way to one of 36 grows to 100 - 20 + 36 =
       116. A reply that would take it past WORKER_MTU is not copied. */
    const uint64_t grown = (uint64_t)size - found_len + tlv_len;
    if (grown > WORKER_MTU)
        return;
    struct stream *s = stream_create((uint32_t)grown);
    if (!s)
        return;
    stream_put(s, d, at);
    /* Worked out before the TLV is written, while the put position is still the start of its
       header. */
    const uint32_t flags_at = stream_put_position(s) + MPLS_ECHO_TLV_HDR_LEN + MPLS_ECHO_MAP_DS_FLAGS;
    stream_put(s, tlv, tlv_len);
    s->data[flags_at] = own_ds_flags;
    stream_put(s, d + at + found_len, size - at - found_len);
    if (g->ping_encap == OV_TPOAM_ENCAP_IP_UDP) {
        /* The IPv4 and UDP lengths follow the grown packet; the header
         * checksum is taken again. */
        struct ov_wr ip = ov_tpoam_packet_writer(s, HDR);
        /* The IPv4 length leaves out the 12 bytes of labels and G-ACh header; the UDP length
           further down leaves out the 24-byte IPv4 header as well. */
        const uint16_t total = (uint16_t)(grown - HDR);
        ov_wr_u16_at(&ip, OV_IPV4_TOTAL_LEN, total);
        /* The checksum covers its own field, which therefore has to be 0 while the sum is taken. */
        ov_wr_u16_at(&ip, OV_IPV4_CHECKSUM, 0);
        const uint8_t *header = ov_wr_ptr_at(&ip, 0, IPV4_REQ_LEN);
        ov_wr_u16_at(&ip, OV_IPV4_CHECKSUM, header ? in_checksum(header, IPV4_REQ_LEN) : 0);
        ov_wr_u16_at(&ip, IPV4_REQ_LEN + OV_UDP_LENGTH, (uint16_t)(total - IPV4_REQ_LEN));
    }
    /* Released last, because `d` points into it during the copying. */
    stream_destroy(old);
    g->ping_request = s;
}

/* A reply's TLVs as the querier reads them; each handler answers 1 to go
 * on, 0 to end the walk there. */
struct reply_walk {
    /* Shared by the reply handlers: they put what they read into `info`, and reply_map may also
       replace the request held in `g`. */
    struct ov_tpoam_lsp_pw_range *r;
    uint32_t sm_id;
    struct ov_tpoam_ping *g;
    struct reply_info *info;
    int map_kind; /* 0 none yet, 1 DSMAP, 2 DDMAP */
    struct ov_rd *m;
};

/* One mapping TLV a reply: the first is read, a later one only said. */
static int reply_map(struct reply_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    /* A mapping too short to format still counts as the first one, so a later one is skipped as a
       repeat. Formatting moves the reader `v`, which is why the copy for the next request takes
       the whole TLV from the message by offset. */
    const int kind = type == MPLS_ECHO_TLV_DSMAP ? 1 : 2;
    const uint32_t len = (uint32_t)v->size;
    if (w->map_kind == kind)
        ov_tpoam_log(PING, 2, SM "More than one %s TLV.Not supported.Skipping.\n", SMA(w->r, w->sm_id),
                     kind == 1 ? "DSMAP" : "DDMAP");
    else if (w->map_kind)
        ov_tpoam_log(PING, 2, SM "Already found %s TLV.Skipping.\n", SMA(w->r, w->sm_id),
                     w->map_kind == 1 ? "DSMAP" : "DDMAP");
    else if (len >= MPLS_ECHO_MAP_LEN && kind == 1)
        format_dsmap(&w->info->hop, v);
    else if (len >= MPLS_ECHO_MAP_LEN)
        format_ddmap(&w->info->hop, v);
    if (!w->map_kind)
        w->map_kind = kind;
    /* Has to happen during the walk, as trace_hop_done sends the next request once the walk is
       over. */
    if (w->g->ping_mode == OV_TPOAM_PING_MODE_TRACE)
        traceroute_copy_map(w->r, w->sm_id, w->g, ov_rd_ptr_at(w->m, at, MPLS_ECHO_TLV_HDR_LEN + len),
                            MPLS_ECHO_TLV_HDR_LEN + len, type);
    return 1;
}

static int reply_if_labels(struct reply_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)type, (void)at;
    /* A value shorter than the fixed part is ignored: has_if stays 0, and a ping result then
       reports address type 0. */
    if (v->size >= MPLS_ECHO_IF_LABELS_HEAD_LEN) {
        format_if_labels(&w->info->hop, v);
        w->info->has_if = 1;
    }
    return 1;
}

static int reply_errored(struct reply_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)type, (void)at;
    /* The value starts with the header of the TLV the replier objected to, so its first two bytes
       are that TLV's type. The first nonzero type is kept. */
    if (v->size >= 2 && w->info->hop.errored_tlv_type == 0)
        w->info->hop.errored_tlv_type = ov_rd_u16_at(v, 0);
    return 1;
}

static int reply_reverse_fec(struct reply_walk *w, uint16_t type, struct ov_rd *v, size_t at)
{
    (void)type, (void)at;
    const uint32_t len = (uint32_t)v->size;
    const uint16_t sub = len >= MPLS_ECHO_TLV_HDR_LEN ? ov_rd_u16_at(v, 0) : 0;
    /* Ends the walk over the reply, but the reply still counts and its result is written with what
       was read so far. */
    if (!ov_cp_find(&ov_mpls_echo_fec_family, sub)) {
        ov_tpoam_log(PING, 2, SM "Received Unknown Target FEC Sub TLV \n", SMA(w->r, w->sm_id));
        return 0;
    }
    /* Validated only if the trigger asked for it; the reply's own V flag is not consulted. */
    if (w->g->ping_flags & PING_F_VALIDATE_REVERSE)
        w->info->reverse_rc = ov_tpoam_validate_target_fec(w->r, w->sm_id, v->data, len, 1);
    return 1;
}

/* One row per known TLV. A NULL text makes that direction trace the TLV as one it could not
   process, even if a handler were given; a text without a handler means the TLV is traced and
   passed over. The code must stay the first member, since the lookup gets no field offset. */
static const struct echo_tlv_use echo_tlv_uses[] = {
    {MPLS_ECHO_TLV_FEC, "Received Target FEC Stack TLV TLV \n", NULL, request_fec, NULL},
    {MPLS_ECHO_TLV_DSMAP, "Received DSMAP TLV \n", "Received DSMAP TLV in Echo Reply \n", request_map, reply_map},
    {MPLS_ECHO_TLV_DDMAP, "Received DDMAP TLV \n", "Received DDMAP TLV in Echo Reply\n", request_map, reply_map},
    {MPLS_ECHO_TLV_IF_LABELS, NULL, "Received Interface Label Stack TLV.\n", NULL, reply_if_labels},
    {MPLS_ECHO_TLV_ERRORED, NULL, "Received Errored TLV .\n", NULL, reply_errored},
    {MPLS_ECHO_TLV_REVERSE_FEC, NULL, "Received Reverse Path Target FEC Stack  TLV \n", NULL, reply_reverse_fec},
    {MPLS_ECHO_TLV_PAD, "Received PAD TLV.\n", "Received PAD TLV.\n", request_pad, NULL},
    {MPLS_ECHO_TLV_VENDOR, "Received Vendor Enterprise No TLV.\n", "Received Vendor Enterprise No TLV.\n",
     request_unprocessed, NULL},
    {MPLS_ECHO_TLV_REPLY_TOS, "Received REPLY TOS TLV.\n", "Received REPLY TOS TLV.\n", NULL, NULL},
    {MPLS_ECHO_TLV_SOURCE_ID, "Received Source ID TLV\n", "Received Source Id TLV in Echo Reply.\n", NULL, NULL},
    {MPLS_ECHO_TLV_DEST_ID, "Received Dest ID  TLV.\n", "Received Dest Id TLV in Echo Reply.\n", NULL, NULL},
};

static const struct echo_tlv_use *echo_tlv_use_of(uint16_t type)
{
    return ov_cp_lookup(echo_tlv_uses, sizeof echo_tlv_uses / sizeof echo_tlv_uses[0], sizeof echo_tlv_uses[0], type);
}

/* `m` is past the echo header `h`. */
static void process_echo_reply(const struct ov_mpls_echo_hdr *h, struct ov_rd *m, struct ov_tpoam_lsp_pw_range *r,
                               uint32_t sm_id, uint32_t replier)
{
    struct ov_tpoam_ping *g = r->sm[sm_id].ping;
    const uint32_t mine = ov_tpoam_sender_handle(r, sm_id);
    /* Three tests decide whether a reply belongs to the request now waiting, and a reply that
       fails one changes nothing. The first is the handle, which ties it to this SM. */
    if (h->handle != mine) {
        ov_tpoam_log(PING, 2,
                     "Sender Handle mismatch in Received Echo Reply Packet. Received Handle = %d. Sent Handle = %d\n",
                     (int)h->handle, (int)mine);
        return;
    }
    const uint32_t sent = g ? g->ping_seq : 0;
    /* No record means that nothing was ever triggered here. A number other than the last one sent
       is a late answer: if the request with number 5 timed out and 6 is out, a reply with 5 is
       dropped. */
    if (!g || h->seq != sent) {
        ov_tpoam_log(PING, 2,
                     "Sequence Number mismatch in Received Echo Reply Packet. Received Sequence No = %d. Sent Sequence "
                     "No = %d\n",
                     (int)h->seq, (int)sent);
        return;
    }
    /* Drops a repeated reply, as the first one moved the state on, and also one that comes after
       its timeout. */
    if (g->ping_state != OV_TPOAM_PING_SENT) {
        ov_tpoam_log(PING, 2,
                     "Received LSP Ping Reply when not have sent any LSP Ping Request. Current State = %d .Discardng..\n",
                     g->ping_state);
        return;
    }
    const uint8_t rc = h->rc, subcode = h->rsc;
    ov_tpoam_log(PING, 6, "Received Ping Reply with Return Code = %d, Return Subcode = %d\n", rc, subcode);
    /* Set before the results are written, because ping_result and traceroute_result read
       reachability and completeness from this state. */
    g->ping_state = rc == MPLS_ECHO_RC_EGRESS ? OV_TPOAM_PING_EGRESS : OV_TPOAM_PING_OTHER;
    struct reply_info info;
    memset(&info, 0, sizeof info);
    info.hop.replier = replier;
    info.hop.return_code = rc;
    info.hop.return_subcode = subcode;
    info.hop.hop_ttl = g->ping_ttl;
    /* A hop whose reply has no interface TLV is reported with this type; ping_result replaces it
       by 0 through has_if. */
    info.hop.if_addr_type = MPLS_ECHO_ADDR_IPV4_UNNUMBERED;
    struct reply_walk walk = {r, sm_id, g, &info, 0, m};
    uint16_t type;
    struct ov_rd v;
    size_t at = ov_rd_pos(m);
    for (int more = 1; more && ov_mpls_echo_next_tlv(m, &type, &v); at = ov_rd_pos(m)) {
        const struct echo_tlv_use *use = echo_tlv_use_of(type);
        if (!use || !use->reply_text) {
            ov_tpoam_log(PING, 8, SM "Could not process TLV type = %d.\n", SMA(r, sm_id), type);
            continue;
        }
        ov_tpoam_log(PING, 8, SM "%s", SMA(r, sm_id), use->reply_text);
        more = use->on_reply ? use->on_reply(&walk, type, &v, at) : 1;
    }
    if (g->ping_mode == OV_TPOAM_PING_MODE_PING) {
        ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
        ping_result(r, sm_id, g, &info);
        g->ping_mode = OV_TPOAM_PING_MODE_NONE;
    } else if (g->ping_mode == OV_TPOAM_PING_MODE_TRACE) {
        /* The timer is stopped before trace_hop_done, which may arm a new one for the next TTL. */
        ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
        struct ov_tpoam_traceroute_hop *hop = pal_mem_zalloc(MTYPE_OV_TPOAM_TRACE_HOP, sizeof *hop);
        /* The hop record is a heap copy, since `info` ends with this call. If it cannot be stored
           it is left out of the result and the traceroute goes on. */
        if (hop) {
            *hop = info.hop;
            if (!listnode_append(g->ping_hops, hop))
                hop_free(hop);
        }
        /* Any code but EGRESS asks for the next hop, within the limit trace_hop_done applies. */
        trace_hop_done(r, sm_id, g, rc != MPLS_ECHO_RC_EGRESS);
    }
}

/* ---- receiving ------------------------------------------------------------------------------------ */

/* The Node ID of the first Source Identifier TLV among the reply's TLVs
 * that lie within the bytes received; 0 without one. `tlvs` is not moved. */
static uint32_t source_node_id(struct ov_rd tlvs)
{
    uint16_t type;
    struct ov_rd v;
    while (ov_mpls_echo_next_tlv(&tlvs, &type, &v))
        if (type == MPLS_ECHO_TLV_SOURCE_ID && v.size >= MPLS_ECHO_NODE_ID_LEN)
            return ov_rd_u32_at(&v, MPLS_ECHO_NODE_NODE);
    return 0;
}

/* The carrier's fields; the receive path gives at least the fixed IPv4
 * header and the UDP header. */
static struct carrier carrier_of(const uint8_t *ip, const uint8_t *udp)
{
    struct carrier c;
    memset(&c, 0, sizeof c);
    /* Without the two headers the result is all zero with `present` 0, which the responder and the
       querier take as plain G-ACh. */
    if (!ip || !udp)
        return c;
    struct ov_rd i, u;
    ov_rd_init(&i, ip, OV_IPV4_MIN_HDR);
    ov_rd_init(&u, udp, OV_UDP_HDR_LEN);
    c.ihl = ov_rd_u8_at(&i, OV_IPV4_VER_IHL) & OV_IPV4_IHL_MASK;
    c.ttl = ov_rd_u8_at(&i, OV_IPV4_TTL);
    c.source = ov_rd_u32_at(&i, OV_IPV4_SRC);
    c.destination = ov_rd_u32_at(&i, OV_IPV4_DST);
    c.source_port = ov_rd_u16_at(&u, OV_UDP_SRC_PORT);
    c.destination_port = ov_rd_u16_at(&u, OV_UDP_DST_PORT);
    c.present = 1;
    return c;
}

/* Common entry for both encapsulations. The channel type is not used: whether the message came
   behind IP/UDP is told by the `ip` and `udp` pointers, NULL for plain G-ACh. `msg` starts at the
   echo header, and one shorter than that header is dropped after being counted. */
void ov_tpoam_lsp_ping_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                           uint16_t channel_type, const uint8_t *ip, const uint8_t *udp)
{
    (void)channel_type;
    ov_tpoam_count(OV_TPOAM_CNT_ECHO_RX, 1);
    struct ov_rd m;
    ov_rd_init(&m, msg, length);
    struct ov_mpls_echo_hdr h;
    if (!ov_mpls_echo_hdr_read(&m, &h))
        return;
    if (h.version != MPLS_ECHO_VERSION)
        ov_tpoam_log(PING, 2, "Received Echo Packet Version = %d. Not supported!\n", h.version);
    const struct carrier c = carrier_of(ip, udp);
    switch (h.type) {
    case MPLS_ECHO_REQUEST:
        process_echo_request(r, sm_id, &h, &m, &c);
        break;
    case MPLS_ECHO_REPLY: {
        /* The replier is the IP source address, or without IP the Node ID from the reply's Source
           Identifier TLV. The reader is passed by value, so process_echo_reply still starts at the
           first TLV. */
        const uint32_t replier = c.present ? c.source : source_node_id(m);
        ov_tpoam_log(PING, 7, "Received Echo Reply\n");
        if (c.present && c.destination != r->node_id)
            ov_tpoam_log(PING, 4,
                         SM "IP/UDP ECHO REPLY: Dst IP ( decimal %d ) does not match our Node ID(%d)which was the Src "
                            "IP in our ECHO REQ.\n",
                         SMA(r, sm_id), (int)c.destination, (int)r->node_id);
        process_echo_reply(&h, &m, r, sm_id, replier);
        break;
    }
    default:
        ov_tpoam_log(PING, 2, "Received Echo Packet has unsupported message type = %d \n", h.type);
        break;
    }
}

/* Receive handler for the on-demand CV channel, where the echo message follows the G-ACh header
   directly. */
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
    /* The timer goes first: its handler reads the record that is about to be freed. */
    ov_tpoam_sm_timer_stop(&g->ping_timer, 0);
    if (g->ping_request)
        stream_destroy(g->ping_request);
    if (g->ping_hops)
        list_destroy(g->ping_hops);
    /* A result still due will never be written now, so it is counted off the request waiting for
       it. The mode tells which kind of learned information it belonged to. */
    if (g->owed)
        ov_tpoam_learned_info_count_off(r, sm_id,
                                        g->ping_mode == OV_TPOAM_PING_MODE_TRACE ? OV_TPOAM_LI_TRACE : OV_TPOAM_LI_PING,
                                        PING);
    pal_mem_free(MTYPE_OV_TPOAM_PING, g);
    /* Cleared so that a later reply finds no record and a later trigger makes a new one. */
    r->sm[sm_id].ping = NULL;
    return 1;
}

/* Holds no work of its own, since all ping state belongs to single SMs and is released by the
   per-SM teardown. */
int ov_tpoam_lsp_ping_stop(struct ov_tpoam_lsp_pw_range *r)
{
    (void)r;
    return 1;
}

/* Fits the stop function, which returns an int, to a hook that is called with the range and gives
   nothing back. */
static void range_stop(struct ov_tpoam_lsp_pw_range *r) { ov_tpoam_lsp_ping_stop(r); }

/* Connects this code to the rest of the daemon: the teardown and stop hooks, the receiver for echo
   messages inside IP/UDP, and the one for the on-demand CV channel. Nothing here is called through
   those paths until this has run. */
void ov_tpoam_lsp_ping_register(void)
{
    ov_tpoam_fn.ping_deinit_sm = ov_tpoam_deinitialize_lsp_ping_per_sm;
    ov_tpoam_fn.ping_range_stop = range_stop;
    ov_tpoam_udp_ping_rcv = udp_rcv;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_ON_DEMAND_CV, ov_tpoam_lsp_ping_channel_rcv);
}
