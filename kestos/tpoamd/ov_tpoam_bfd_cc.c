/* BFD continuity check and connectivity verification on the G-ACh of each
 * LSP/PW (RFC 6428 with the RFC 5880 state machine, the daemons' one BFD
 * machine of ov_bfd_machine.h): control packets without IP/UDP on channel
 * 0x0007 (CC only) or 0x0022 (CC of CC/CV), CV packets on 0x0023 with a
 * source MEP-ID TLV once a second, Poll/Final timer negotiation, detection
 * timeouts and mis-connectivity.
 *
 * The session's state is the machine's cell, which only the applier here
 * writes; the applier copies it into the CC frame (bytes 12 to 35), which
 * holds the session's diagnostic, flags, discriminators and intervals and
 * is sent as it stands. */
#define _GNU_SOURCE
#include <math.h>
#include <string.h>

#include "ov_tpoam_cccv.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define TXRX OV_TPOAM_LOG_BFD_TXRX
#define FSM OV_TPOAM_LOG_BFD_FSM
#define KERN OV_TPOAM_LOG_KERNEL

/* Control packet fields (RFC 5880 section 4.1): the core's codec. */
#define F_POLL BFD_FLAG_P
#define F_FINAL BFD_FLAG_F
#define F_AUTH BFD_FLAG_A
#define F_DEMAND BFD_FLAG_D
/* The multiplier we announce. SLOW_DETECT_MS is this many slow intervals, 3 x 1000 ms, and SLOW_US
   and SLOW_MS are the same second in two units, so they change together. */
#define DETECT_MULT 3
#define SLOW_US 1000000u
#define SLOW_MS 1000
#define SLOW_DETECT_MS 3000
enum { DIAG_NONE = 0, DIAG_DETECT = 1, DIAG_NEIGHBOR_DOWN = 3, DIAG_PATH_DOWN = 5, DIAG_MISCONN = 9 };

/* Source MEP-ID TLV (RFC 6428 section 3.5). */
enum { MEP_SECTION = 0, MEP_LSP = 1, MEP_PW = 2 };
/* Lengths of the value without the four octets of type and length: 4 + 4 + 2 + 2 = 12 for an LSP,
   4 + 4 + 4 plus the 10 of the AGI = 22 for a PW. */
#define MEP_LSP_LEN 12
#define MEP_PW_LEN 22
/* The check also takes this length field, which counts the value without the AGI; the AGI must be
   there and match all the same. */
#define MEP_PW_LEN_OLD 12
#define TLV_AT (OV_TPOAM_BFD_FRAME_LEN)
#define AGI_LEN OV_TPOAM_AGI_TLV_LEN

/* own and own_cv point at the BFD header inside the stored frames. The caller must know that the
   frame exists; a write through the pointer changes what is sent next. */
static uint8_t *own(struct ov_tpoam_cccv *cc) { return cc->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET; }
static uint8_t *own_cv(struct ov_tpoam_cccv *cc) { return cc->cv_packet->data + OV_TPOAM_CC_PDU_OFFSET; }
/* Our own packets are kept whole and changed in place. */
#define set_state ov_bfd_pkt_set_state
#define set_diag ov_bfd_pkt_set_diag
#define set_flag ov_bfd_pkt_set_flag
static uint8_t flags_of(const uint8_t *pkt) { return pkt[BFD_OFF_STATE_FLAGS]; }

/* The machine's applier and the actions of its rows (below). */
static struct ov_st_step bfd_apply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                                   uint32_t event);
/* Takes the step that bfd_apply returned. The two always go in this order, because actions send
   packets at once and the frame must already hold the new state. */
static void act(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                const struct ov_st_step *step);

uint8_t ov_tpoam_bfd_state(const struct ov_tpoam_cccv *cc)
{
    return cc && cc->cc_packet ? (uint8_t)ov_st_get(&cc->bfd_state) : OV_TPOAM_BFD_DOWN;
}

/* Fields not named here are zero, among them your_disc, as no peer is known yet. Both frames start
   Down and at one second; the configured intervals wait in the session record until a later Poll. */
static void put_control(struct stream *s, uint32_t my_disc)
{
    const struct ov_bfd_ctrl c = {
        .vers_diag = BFD_VERSION_BITS,
        .state_flags = OV_TPOAM_BFD_DOWN << BFD_STATE_SHIFT,
        .mult = DETECT_MULT,
        .length = BFD_CTRL_LEN,
        .my_disc = my_disc,
        .desired_min_tx = SLOW_US,
        .required_min_rx = SLOW_US,
    };
    ov_bfd_ctrl_write(s, &c);
}

/* ---- AGI and the source MEP-ID TLV ------------------------------------------- */

static void agi_bytes(const struct ov_tpoam_agi *a, uint8_t out[AGI_LEN])
{
    /* The octets are laid out exactly as in the TLV, so that ov_tpoam_cv_mep_id_check can compare
       them with memcmp. The length octet is the configured one, not computed. */
    struct ov_wr w;
    ov_wr_init(&w, out, AGI_LEN);
    ov_wr_u8_at(&w, OV_TPOAM_AGI_TYPE, a->type);
    ov_wr_u8_at(&w, OV_TPOAM_AGI_LENGTH, a->length);
    ov_wr_bytes_at(&w, OV_TPOAM_AGI_VALUE, a->value, sizeof a->value);
}

/* Turns a range's start AGI into that of one LSP/PW by adding sm_id times the step to each numeric
   field. With start 100:10, step 0:1 and sm_id 5 the result is 100:15. Returns 1, or -1 with the
   AGI unchanged when the kinds differ or the kind is not known. */
int ov_tpoam_agi_advance(struct ov_tpoam_agi *agi, const struct ov_tpoam_agi *step, uint32_t sm_id)
{
    struct ov_rd a, s;
    ov_rd_init(&a, agi->value, sizeof agi->value);
    ov_rd_init(&s, step->value, sizeof step->value);
    uint8_t next[sizeof agi->value];
    memcpy(next, agi->value, sizeof next);
    struct ov_wr w;
    ov_wr_init(&w, next, sizeof next);
    const uint16_t kind = ov_rd_u16_at(&a, OV_TPOAM_AGI_KIND);
    if (kind != ov_rd_u16_at(&s, OV_TPOAM_AGI_KIND))
        return -1;
    switch (kind) {
    case OV_TPOAM_AGI_KIND_AS2:
        /* Sixteen-bit fields wrap: 65535 plus 1 becomes 0 and carries nothing into the number
           beside it. */
        ov_wr_u16_at(&w, OV_TPOAM_AGI_AS2,
                     (uint16_t)(ov_rd_u16_at(&a, OV_TPOAM_AGI_AS2) + sm_id * ov_rd_u16_at(&s, OV_TPOAM_AGI_AS2)));
        ov_wr_u32_at(&w, OV_TPOAM_AGI_AS2_NUMBER,
                     ov_rd_u32_at(&a, OV_TPOAM_AGI_AS2_NUMBER) + sm_id * ov_rd_u32_at(&s, OV_TPOAM_AGI_AS2_NUMBER));
        break;
    case OV_TPOAM_AGI_KIND_IPV4:
    case OV_TPOAM_AGI_KIND_AS4:
        ov_wr_u32_at(&w, OV_TPOAM_AGI_ADMIN4,
                     ov_rd_u32_at(&a, OV_TPOAM_AGI_ADMIN4) + sm_id * ov_rd_u32_at(&s, OV_TPOAM_AGI_ADMIN4));
        ov_wr_u16_at(&w, OV_TPOAM_AGI_ADMIN4_NUMBER,
                     (uint16_t)(ov_rd_u16_at(&a, OV_TPOAM_AGI_ADMIN4_NUMBER) +
                                sm_id * ov_rd_u16_at(&s, OV_TPOAM_AGI_ADMIN4_NUMBER)));
        break;
    default:
        return -1;
    }
    memcpy(agi->value, next, sizeof next);
    return 1;
}

/* Appends the TLV to the stream and returns the octets written: 16 for an LSP range, 26 for any
   other range. Each number is the range's start plus sm_id times its step, so with start 100, step
   2 and sm_id 3 the tunnel is 106. */
int ov_tpoam_cv_src_mep_id_tlv_encode(struct stream *s, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    if (r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE) {
        stream_putw(s, MEP_LSP);
        stream_putw(s, MEP_LSP_LEN);
        stream_putl(s, r->global_id);
        stream_putl(s, r->node_id);
        stream_putw(s, (uint16_t)(r->tunnel_num_start + sm_id * r->tunnel_num_step));
        stream_putw(s, (uint16_t)(r->lsp_num_start + sm_id * r->lsp_num_step));
        return 4 + MEP_LSP_LEN;
    }
    struct ov_tpoam_agi agi = r->agi_start;
    /* The result is not looked at: if the step's kind differs from the start's, the start AGI goes
       out unchanged for every LSP/PW of the range. */
    ov_tpoam_agi_advance(&agi, &r->agi_step, sm_id);
    uint8_t a[AGI_LEN];
    agi_bytes(&agi, a);
    stream_putw(s, MEP_PW);
    /* The value's true length: Global_ID, Node_ID, AC_ID and the AGI. */
    stream_putw(s, MEP_PW_LEN);
    stream_putl(s, r->global_id);
    stream_putl(s, r->node_id);
    stream_putl(s, r->ac_id_start + sm_id * r->ac_id_step);
    stream_put(s, a, AGI_LEN);
    return 4 + MEP_PW_LEN;
}

/* Returns 1 only if each field equals the value expected from the peer_ settings for this LSP/PW;
   on 0 the caller enters mis-connectivity. The expected numbers are derived as in
   ov_tpoam_cv_src_mep_id_tlv_encode, so both ends must count their LSP/PWs in the same order. */
int ov_tpoam_cv_mep_id_check(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *tlv, uint32_t length)
{
    struct ov_rd pk;
    ov_rd_init(&pk, tlv, length);
    /* Type and length must be present before they are read. A CV with no TLV at all, length 0,
       ends here too. */
    if (length < 4) {
        ov_tpoam_log(TXRX, 8, "CV with unknown MEP-ID type received. Entering mis-connectivity\n");
        return 0;
    }
    const uint16_t type = ov_rd_u16_at(&pk, 0), field = ov_rd_u16_at(&pk, 2);
    /* The value behind the TLV's type and length. */
    ov_rd_seek(&pk, 4);
    struct ov_rd v = ov_rd_sub(&pk, length - 4);
    switch (type) {
    case MEP_LSP: {
        if (length <= 15) {
            ov_tpoam_log(TXRX, 2, "LSP MEP-ID and packet length mismatch .Entering mis-connectivity \n");
            return 0;
        }
        if (r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE || field != MEP_LSP_LEN)
            return 0;
        const uint32_t gl = ov_rd_u32_at(&v, 0), node = ov_rd_u32_at(&v, 4);
        const uint16_t tunnel = ov_rd_u16_at(&v, 8), lsp = ov_rd_u16_at(&v, 10);
        const uint16_t want_tunnel = (uint16_t)(r->peer_tunnel_num_start + sm_id * r->peer_tunnel_num_step);
        const uint16_t want_lsp = (uint16_t)(r->peer_lsp_num_start + sm_id * r->peer_lsp_num_step);
        if (gl == r->peer_global_id && node == r->peer_node_id && tunnel == want_tunnel && lsp == want_lsp)
            return 1;
        ov_tpoam_log(TXRX, 8,
                     "LSP  case . Entering mis-connectivity src gl id %d,dst global id %d,src_node %d,dst node %d,src "
                     "tunnel %d ,dst tunnel %d ( start - %d, step - %d),src lsp %d, dst lsp %d( start - %d, step - "
                     "%d)\n",
                     (int)gl, (int)r->peer_global_id, (int)node, (int)r->peer_node_id, tunnel, want_tunnel,
                     (int)r->peer_tunnel_num_start, (int)r->peer_tunnel_num_step, lsp, want_lsp,
                     (int)r->peer_lsp_num_start, (int)r->peer_lsp_num_step);
        return 0;
    }
    case MEP_SECTION:
        /* A section MEP-ID is a mismatch at either length; the test only decides whether the
           length is logged. */
        if (length <= 15)
            ov_tpoam_log(TXRX, 2, "SECTION MEP-ID and packet length mismatch .Entering mis-connectivity \n");
        return 0;
    case MEP_PW: {
        /* 4 + 22 = 26 octets are needed whatever the length field says, because the AGI is read
           below. */
        if (length <= 25) {
            ov_tpoam_log(TXRX, 2,
                         "PW MEP-ID and packet length mismatch .Entering mis-connectivity. len =%u, expected %u \n",
                         length, 26u);
            return 0;
        }
        if ((r->e_lsp_pw_range != OV_TPOAM_PW_RANGE && r->e_lsp_pw_range != OV_TPOAM_NESTED_PW_RANGE) ||
            (field != MEP_PW_LEN && field != MEP_PW_LEN_OLD)) {
            ov_tpoam_log(TXRX, 8, "PW MEP : Length mismatch\n");
            return 0;
        }
        const uint32_t gl = ov_rd_u32_at(&v, 0), node = ov_rd_u32_at(&v, 4), ac = ov_rd_u32_at(&v, 8);
        const uint32_t want_ac = r->peer_ac_id_start + sm_id * r->peer_ac_id_step;
        if (gl != r->peer_global_id || node != r->peer_node_id || ac != want_ac) {
            ov_tpoam_log(TXRX, 8,
                         "PW  case . Entering mis-connectivity src gl id %d,dst global id %d,src_node %d,dst node "
                         "%d,src ac id %d ,dst ac id  %d\n",
                         (int)gl, (int)r->peer_global_id, (int)node, (int)r->peer_node_id, (int)ac, (int)want_ac);
            return 0;
        }
        struct ov_tpoam_agi agi = r->peer_agi_start;
        ov_tpoam_agi_advance(&agi, &r->peer_agi_step, sm_id);
        uint8_t want[AGI_LEN];
        agi_bytes(&agi, want);
        const uint8_t *got = ov_rd_ptr_at(&v, 12, AGI_LEN);
        if (got && memcmp(got, want, AGI_LEN) == 0)
            return 1;
        ov_tpoam_log(TXRX, 8, "PW MEP : AGI mismatch\n");
        return 0;
    }
    default:
        ov_tpoam_log(TXRX, 8, "CV with unknown MEP-ID type received. Entering mis-connectivity\n");
        return 0;
    }
}

/* ---- set-up and tear-down ----------------------------------------------------- */

static struct stream *frame_new(uint32_t size, uint32_t first, uint32_t second, uint8_t tc, uint16_t channel,
                                uint32_t my_disc)
{
    struct stream *s = stream_create(size);
    if (!s)
        return NULL;
    /* The second label entry has the bottom-of-stack bit and TTL 1, the first TTL 64. The header
       goes in before the control packet, which thereby starts at OV_TPOAM_CC_PDU_OFFSET, where own
       looks for it. */
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, tc, 0, 64), ov_tpoam_label_entry(second, tc, 1, 1), channel);
    put_control(s, my_disc);
    return s;
}

int ov_tpoam_initialize_bfd_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return -1;
    cc->rx_fd = r->iface ? r->iface->read_fd : -1;
    struct ov_tpoam_router *router = ov_tpoam_router_find(r->router_index);
    /* 0 stands for no discriminator: ov_tpoam_deinitialize_bfd_per_sm gives back only a non-zero
       one. */
    cc->my_disc = router && router->ids ? ov_tpoam_id_alloc_get(router->ids) : 0;
    const uint16_t channel = r->cc_type == OV_TPOAM_CC_BFD ? OV_TPOAM_CH_BFD_PW : OV_TPOAM_CH_BFD_CC;
    cc->cc_packet = frame_new(OV_TPOAM_BFD_FRAME_LEN, first, second, r->cc_tc, channel, cc->my_disc);
    if (!cc->cc_packet)
        return -1;
    /* The session starts Down, as its frame says. */
    ov_st_init(&cc->bfd_state, OV_TPOAM_BFD_DOWN);
    /* The configured rates are only stored. The session runs at one second until it is Up and a
       Poll sequence has agreed on them. */
    cc->cfg_min_tx_us = r->cc_tx_interval_us;
    cc->cfg_min_rx_us = r->cc_rx_interval_us;
    cc->rx_interval_ms = SLOW_MS;
    cc->tx_interval_ms = SLOW_MS;
    cc->rx_interval_us = SLOW_US;
    cc->poll_flags = OV_TPOAM_POLL_RESET;
    cc->state_changed = 0;
    /* Integer division: 3300 us gives 3 ms and 333 packets a second. Below 1 ms the divisor would
       be 0, so 1000 is used; above 1000 ms the result is 0. */
    const uint32_t rx_ms = r->cc_rx_interval_us / 1000;
    cc->pkts_per_sec = rx_ms ? (uint16_t)(1000 / rx_ms) : 1000;
    if (r->cc_type == OV_TPOAM_CC_BFD_CCCV) {
        cc->cv_packet = frame_new(OV_TPOAM_CV_FRAME_SIZE, first, second, r->cc_tc, OV_TPOAM_CH_BFD_CV, cc->my_disc);
        if (!cc->cv_packet)
            return -1;
        /* The length in use depends on the MEP-ID: the TLV adds 16 octets for an LSP and 26 for a
           PW, while the buffer has one fixed size. */
        cc->cv_packet_len = (uint16_t)(OV_TPOAM_BFD_FRAME_LEN + ov_tpoam_cv_src_mep_id_tlv_encode(cc->cv_packet, r, sm_id));
    }
    return 1;
}

int ov_tpoam_deinitialize_bfd_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    /* Takes the session out of the counter of its present state. This must run while cc_packet
       still exists, because ov_tpoam_bfd_state answers Down without it and an Up session would
       then lower the wrong counter. */
    if (ov_tpoam_bfd_state(cc) == OV_TPOAM_BFD_UP)
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_UP, -1);
    else
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, -1);
    struct ov_tpoam_router *router = ov_tpoam_router_find(r->router_index);
    if (router && router->ids && cc->my_disc)
        ov_tpoam_id_alloc_put(router->ids, cc->my_disc);
    /* Cleared so that a second call cannot give the same number back twice, when it may already
       belong to another session. */
    cc->my_disc = 0;
    return 1;
}

/* ---- timers ----------------------------------------------------------------------- */

void ov_tpoam_bfd_reset_timers(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int stop_rx)
{
    /* Brings a session that is not Up back to one packet a second. It sends a frame itself, so
       callers set the diagnostic before the call. stop_rx ends the detection timer instead of
       slowing it. */
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return;
    cc->tx_interval_ms = SLOW_MS;
    cc->rx_interval_ms = SLOW_MS;
    cc->rx_interval_us = SLOW_US;
    uint8_t *p = own(cc);
    ov_bfd_pkt_set_word(p, BFD_OFF_MIN_TX, SLOW_US);
    ov_bfd_pkt_set_word(p, BFD_OFF_MIN_RX, SLOW_US);
    set_flag(p, F_POLL | F_FINAL, 0);
    ov_tpoam_cc_timer_reperiod(&cc->tx_timer, ov_tpoam_bfd_transmit_cb, r, sm_id, SLOW_MS);
    if (ov_tpoam_cccv_kernel_mode())
        cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
    /* Sent after the frame holds its new state and intervals, so that the peer hears of the change
       without waiting for the timer. */
    ov_tpoam_cc_send_one(cc, r, sm_id);
    if (r->cc_type == OV_TPOAM_CC_BFD_CCCV && cc->cv_packet)
        set_state(own_cv(cc), OV_TPOAM_BFD_DOWN);
    /* Only a running detection timer is touched; if there is none, ov_tpoam_bfd_negotiate starts
       one with the next accepted packet. */
    if (cc->rx_timer) {
        if (stop_rx)
            cleanup_one_per_sm_thr(&cc->rx_timer);
        else
            ov_tpoam_cc_timer_reperiod(&cc->rx_timer, ov_tpoam_bfd_rx_timeout, r, sm_id, SLOW_MS);
    }
    /* Drops timer changes still waiting for the end of a Poll sequence, which could otherwise
       bring a fast rate back to a session that is down. */
    cc->poll_flags = OV_TPOAM_POLL_RESET;
}

void ov_tpoam_bfd_timeout(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return;
    if (!cc->cc_packet)
        return;
    const struct ov_st_step step = bfd_apply(r, sm_id, cc, DETECT_CTRL_TIMEOUT);
    act(r, sm_id, cc, &step);
}

int ov_tpoam_bfd_rx_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    /* A good packet may still be unread when the timer fires. If the backlog check answers yes,
       the session stays as it is and the timer is kept; with reception paused the question is not
       asked. */
    if (!cc->rx_paused && ov_tpoam_cccv_backlog_had_good(r, cc))
        return 1;
    /* The timeout slows this timer to one second and the next line removes it. Detection starts
       again at SLOW_DETECT_MS with the next packet that reaches ov_tpoam_bfd_negotiate. */
    ov_tpoam_bfd_timeout(r, sm_id);
    cleanup_one_per_sm_thr(&cc->rx_timer);
    return 1;
}

int ov_tpoam_bfd_misconn_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    ov_tpoam_log(FSM, 6, SM_FMT "Mis-Connectivity timed out.\n", SM_ARGS(r, sm_id));
    /* The state is not changed. Removing the timer is what ends mis-connectivity: while it exists
       ov_tpoam_bfd_cc_rcv drops packets, and afterwards the session can come up again through the
       normal exchange. */
    set_diag(own(cc), DIAG_NONE);
    cleanup_one_per_sm_thr(&cc->misconn_timer);
    return 1;
}

/* ---- the state machine (RFC 5880 section 6.8.6, RFC 6428) --------------------------------- */

/* The applier: the one place the session's state changes, through the
 * daemons' BFD machine; the CC frame follows at once, so that whatever the
 * action sends carries the new state. An event no row takes is logged and
 * changes nothing. */
static struct ov_st_step bfd_apply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                                   uint32_t event)
{
    /* step.from is the state before the event and step.to the one after; act needs the first,
       because several actions depend on whether the session was Up. */
    const struct ov_st_step step = ov_st_apply(ov_bfd_machine(), &cc->bfd_state, (int)event, 0);
    if (!step.row) {
        char who[64], line[160];
        snprintf(who, sizeof who, SM_FMT "BFD", SM_ARGS(r, sm_id));
        ov_st_step_text(line, sizeof line, ov_bfd_machine(), who, &step);
        ov_tpoam_log(FSM, 4, "%s\n", line);
    }
    set_state(own(cc), (uint8_t)step.to);
    return step;
}

static void admin_down_counts(void)
{
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_UP, -1);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, 1);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_FLAPS, 1);
}

static void go_misconnected(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc);

/* The actions of the machine's rows on an LSP/PW. */
static void act(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                const struct ov_st_step *step)
{
    uint8_t *p = own(cc);
    const uint8_t was = (uint8_t)step->from;
    switch (step->row ? step->row->action : BFD_A_NONE) {
    case BFD_A_INIT:
        ov_tpoam_log(FSM, 6, SM_FMT "Moved to INIT state.\n", SM_ARGS(r, sm_id));
        set_diag(p, DIAG_NONE);
        set_flag(p, F_POLL | F_FINAL, 0);
        break;
    case BFD_A_UP:
        ov_tpoam_log(FSM, 6, SM_FMT "Moved to UP state.\n", SM_ARGS(r, sm_id));
        set_diag(p, DIAG_NONE);
        /* Leave the slow rate (RFC 5880 section 6.8.3): a Poll carries
         * the configured intervals. */
        if (cc->cfg_min_tx_us == ov_bfd_pkt_word(p, BFD_OFF_MIN_TX)) {
            cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
        } else {
            ov_bfd_pkt_set_word(p, BFD_OFF_MIN_TX, cc->cfg_min_tx_us);
            set_flag(p, F_POLL, 1);
        }
        /* Either interval alone is enough for a Poll. With 1000000 us to send and 10000 us to
           receive, the transmit test marks the session settled, and this branch sets the Poll and
           takes the mark back. */
        if (cc->cfg_min_rx_us != ov_bfd_pkt_word(p, BFD_OFF_MIN_RX)) {
            ov_bfd_pkt_set_word(p, BFD_OFF_MIN_RX, cc->cfg_min_rx_us);
            set_flag(p, F_POLL, 1);
            cc->poll_flags &= (uint8_t)~OV_TPOAM_POLL_SETTLED;
        }
        ov_tpoam_cc_index_up(r, sm_id);
        break;
    case BFD_A_PEER_ADMIN_DOWN:
        ov_tpoam_log(FSM, 6, SM_FMT "Moved to ADMIN_DOWN state.\n", SM_ARGS(r, sm_id));
        /* Only a session that was Up is in the Up counter; from another state there is nothing to
           move. */
        if (was == OV_TPOAM_BFD_UP)
            admin_down_counts();
        /* RFC 5880 6.8.6: the neighbour signalled the session down; 6.8.3:
         * a session that is not Up sends at no more than one a second. The
         * peer's administrative choice is no fault of the path, so no
         * protection trigger follows (RFC 5882 3.2). */
        set_diag(p, DIAG_NEIGHBOR_DOWN);
        ov_tpoam_bfd_reset_timers(r, sm_id, 0);
        break;
    case BFD_A_PEER_DOWN:
        ov_tpoam_log(FSM, 6, SM_FMT "Moved to DOWN state.\n", SM_ARGS(r, sm_id));
        set_diag(p, DIAG_NEIGHBOR_DOWN);
        ov_tpoam_bfd_reset_timers(r, sm_id, 0);
        ov_tpoam_cc_index_down(r, sm_id);
        break;
    case BFD_A_REPOLL:
        if (r->cc_tx_interval_us == ov_bfd_pkt_word(p, BFD_OFF_MIN_TX)) {
            cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
        } else {
            ov_bfd_pkt_set_word(p, BFD_OFF_MIN_TX, r->cc_tx_interval_us);
            set_flag(p, F_POLL, 1);
        }
        break;
    case BFD_A_DETECT:
        /* Only Up is reached through ov_tpoam_cc_index_up, so only a session that leaves Up gets
           the matching call. */
        if (was == OV_TPOAM_BFD_UP)
            ov_tpoam_cc_index_down(r, sm_id);
        ov_tpoam_log(FSM, 6, SM_FMT "Timed out due to not receiving packets.\n", SM_ARGS(r, sm_id));
        /* RFC 5880 6.8.4: the detection time passed. */
        set_diag(p, DIAG_DETECT);
        ov_tpoam_bfd_reset_timers(r, sm_id, 0);
        break;
    case BFD_A_MISCONNECTED:
        go_misconnected(r, sm_id, cc);
        break;
    case BFD_A_PATH_DOWN:
        if (was == OV_TPOAM_BFD_UP)
            ov_tpoam_cc_index_down(r, sm_id);
        /* The peer's last state is no longer valid; left at Up, it could let
           ov_tpoam_bfd_negotiate treat the kernel as carrying the session. */
        cc->remote_state = OV_TPOAM_BFD_DOWN;
        set_diag(p, DIAG_PATH_DOWN);
        ov_tpoam_bfd_reset_timers(r, sm_id, 1);
        break;
    default:
        break;
    }
}

/* Runs for each accepted CC packet: it keeps the detection timer alive, then handles Poll and
   Final. On a Poll, a faster transmit rate or a longer detection time applies at once, while a
   slower rate or a shorter detection time waits until the peer sends a packet with neither flag,
   so that neither end times out during the change. */
void ov_tpoam_bfd_negotiate(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_bfd_ctrl *pkt)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return;
    uint8_t *p = own(cc);
    /* When the kernel has the session, the daemon must not start timers of its own beside it; an
       existing detection timer is still restarted. */
    const int kernel_carries = cc->remote_state == OV_TPOAM_BFD_UP && cc->kernel_state == OV_TPOAM_KERN_UP;
    if (cc->rx_timer) {
        ov_timer_restart(cc->rx_timer);
    } else if (!kernel_carries) {
        cc->rx_timer = ov_tpoam_cc_timer_new(ov_tpoam_bfd_rx_timeout, r, sm_id, SLOW_DETECT_MS);
        ov_tpoam_log(FSM, 6, SM_FMT "Slow timer :Started Rx timeout of %d ms. \n", SM_ARGS(r, sm_id), SLOW_DETECT_MS);
    }
    if (!kernel_carries)
        ov_tpoam_cc_tx_timer_start(cc, r, sm_id, 0);
    const int poll = (pkt->state_flags & F_POLL) != 0, fin = (pkt->state_flags & F_FINAL) != 0;
    /* A packet with neither flag ends the peer's Poll sequence, and the changes kept back during
       it take effect now. */
    if (!poll && !fin) {
        const uint8_t had = cc->poll_flags;
        if ((had & OV_TPOAM_POLL_TX_INCREASE) && cc->remote_state == OV_TPOAM_BFD_UP) {
            ov_tpoam_cc_timer_reperiod(&cc->tx_timer, ov_tpoam_bfd_transmit_cb, r, sm_id,
                                       ov_tpoam_cc_period_ms(cc->pending_tx_interval_ms));
            cc->tx_interval_ms = cc->pending_tx_interval_ms;
            ov_tpoam_log(FSM, 6, SM_FMT "Slow timer : Changing Tx timer to %d on increment after Poll/Final sequence end\n",
                         SM_ARGS(r, sm_id), (int)cc->pending_tx_interval_ms);
        }
        if ((had & OV_TPOAM_POLL_RX_DECREASE) && cc->remote_state == OV_TPOAM_BFD_UP) {
            ov_tpoam_cc_timer_reperiod(&cc->rx_timer, ov_tpoam_bfd_rx_timeout, r, sm_id,
                                       ov_tpoam_cc_period_ms(cc->pending_rx_timeout_ms));
            cc->rx_interval_us = cc->pending_rx_interval_us;
            cc->rx_interval_ms = cc->pending_rx_interval_us / 1000;
            ov_tpoam_log(FSM, 6, SM_FMT "Slow timer : Changing Rx timeout to %d on decrement after Poll/Final sequence end \n",
                         SM_ARGS(r, sm_id), (int)cc->pending_rx_timeout_ms);
        }
        /* Plain assignment drops the waiting marks even if the peer was not Up and nothing was
           applied. */
        if (had & (OV_TPOAM_POLL_RX_DECREASE | OV_TPOAM_POLL_TX_INCREASE))
            cc->poll_flags = OV_TPOAM_POLL_SETTLED;
        return;
    }
    /* A Final answers only our own Poll; without one outstanding it is ignored. */
    if (fin && !(flags_of(p) & F_POLL))
        return;
    set_flag(p, F_POLL, 0);
    /* Transmit interval: the slower of ours and what the peer can take
     * (RFC 5880 6.8.7); ours is the slow rate while the session is not Up
     * (6.8.3), whatever a Poll of the peer asks. */
    const uint32_t peer_rx = pkt->required_min_rx, peer_tx = pkt->desired_min_tx;
    const uint32_t own_tx = ov_tpoam_bfd_state(cc) == OV_TPOAM_BFD_UP ? cc->cfg_min_tx_us : SLOW_US;
    /* With 10000 us configured and a peer that takes 100000 us, an Up session sends every 100 ms;
       while not Up, the slow rate makes it 1000 ms. */
    const uint32_t u = (own_tx > peer_rx ? own_tx : peer_rx) / 1000;
    const uint32_t w = cc->tx_timer ? (uint32_t)ov_timer_interval(cc->tx_timer) : 0;
    /* From 1000 ms, a Poll that leads to 100 ms is applied here, one that leads to 2000 ms goes to
       the waiting branch. A Final closes our own sequence, so any difference is applied. */
    if ((poll && u < w) || (fin && u != w)) {
        ov_tpoam_cc_timer_reperiod(&cc->tx_timer, ov_tpoam_bfd_transmit_cb, r, sm_id, ov_tpoam_cc_period_ms(u));
        cc->tx_interval_ms = u;
        ov_tpoam_log(FSM, 6, SM_FMT "Slow timer : Changing Tx timer from %d to %d \n", SM_ARGS(r, sm_id), (int)w, (int)u);
        cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
    } else if (poll && u > w) {
        cc->pending_tx_interval_ms = u;
        cc->poll_flags |= OV_TPOAM_POLL_TX_INCREASE;
    } else {
        ov_tpoam_log(TXRX, 8, SM_FMT "Poll/ Final : No change in tx timers.\n", SM_ARGS(r, sm_id));
        cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
    }
    /* Detection time: the peer's multiplier times the slower of its
     * transmit interval and what we can take. */
    const uint32_t m = peer_tx > cc->cfg_min_rx_us ? peer_tx : cc->cfg_min_rx_us;
    /* Rounded up so that the timeout is not shorter than the product: 3300 us x 3 is 9.9 ms and
       gives 10. */
    const uint32_t f = (uint32_t)ceil((double)m / 1000.0 * pkt->mult);
    const uint32_t g = cc->rx_timer ? (uint32_t)ov_timer_interval(cc->rx_timer) : 0;
    /* The opposite direction to the transmit side: a longer time can start at once, a shorter one
       must wait until the peer really sends faster. From 3000 ms, a Poll leading to 30 ms is kept
       back. */
    if ((poll && f > g) || (fin && f != g)) {
        ov_tpoam_cc_timer_reperiod(&cc->rx_timer, ov_tpoam_bfd_rx_timeout, r, sm_id, ov_tpoam_cc_period_ms(f));
        cc->rx_interval_us = m;
        cc->rx_interval_ms = m / 1000;
        ov_tpoam_log(FSM, 6, SM_FMT "Slow timer : Changing Rx timeout from %d to %d \n", SM_ARGS(r, sm_id), (int)g, (int)f);
        cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
    } else if (poll && f < g) {
        cc->pending_rx_timeout_ms = f;
        cc->pending_rx_interval_us = m;
        cc->poll_flags |= OV_TPOAM_POLL_RX_DECREASE;
        /* The transmit part may have just marked the session settled; it is not while the
           detection time waits, and kernel_after_accept relies on this mark. */
        cc->poll_flags &= (uint8_t)~OV_TPOAM_POLL_SETTLED;
    } else {
        ov_tpoam_log(TXRX, 8, SM_FMT "Poll/ Final : No change in rx timers.\n", SM_ARGS(r, sm_id));
        cc->poll_flags |= OV_TPOAM_POLL_SETTLED;
    }
    if (poll) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Got Poll. Sending Final\n", SM_ARGS(r, sm_id));
        /* Sets the bit only; the Final leaves with the next CC frame that is sent. */
        set_flag(p, F_FINAL, 1);
    }
}

/* ---- receive ------------------------------------------------------------------------------ */

static void kernel_after_accept(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                                const uint8_t *pkt, const struct ov_bfd_ctrl *c, uint8_t next)
{
    const uint8_t peer = ov_bfd_ctrl_state(c);
    if (cc->kernel_state == OV_TPOAM_KERN_ADDED) {
        /* Still down on both sides: the kernel client re-arms it. */
        if ((next == OV_TPOAM_BFD_DOWN || next == OV_TPOAM_BFD_ADMIN_DOWN) && peer != OV_TPOAM_BFD_UP)
            return;
        /* Reached as soon as either side has moved: the hold on our own transmission is lifted so
           that the daemon itself brings the session up. */
        cc->kernel_state = OV_TPOAM_KERN_INIT;
        cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
        ov_tpoam_log(KERN, 7, SM_FMT "State now TPOAM_SESSION_INIT_KERN.\n", SM_ARGS(r, sm_id));
        if (cc->kernel_pending_node) {
            ov_tpoam_log(KERN, 7, SM_FMT "Removed from pending list.\n", SM_ARGS(r, sm_id));
            ov_tpoam_kernel_unpend(cc);
        }
    }
    const uint8_t *p = own(cc);
    /* The hand-over waits for Up at both ends, settled timers and no Poll or Final in our frame or
       in the packet, because the interval is passed on as it is now and the daemon itself runs the
       Poll sequence. */
    if (next != OV_TPOAM_BFD_UP || peer != OV_TPOAM_BFD_UP || !(cc->poll_flags & OV_TPOAM_POLL_SETTLED) ||
        (flags_of(p) & (F_POLL | F_FINAL)) || (c->state_flags & (F_POLL | F_FINAL)))
        return;
    if (cc->kernel_state == OV_TPOAM_KERN_RECEIVING || cc->kernel_state == OV_TPOAM_KERN_INIT) {
        ov_tpoam_kernel_leave_reception(cc);
        process_next_pending_session();
        struct ov_tpoam_child *child = ov_tpoam_child_current();
        ov_tpoam_log(KERN, 7, SM_FMT " After process_next_pending_session (  )  App Session Count is %d pkt count %d\n",
                     SM_ARGS(r, sm_id), child ? (int)child->app_session_count : 0,
                     child ? (int)child->app_pkt_count : 0);
    } else if (cc->kernel_state == OV_TPOAM_KERN_UP) {
        /* The kernel already runs the session, so only the daemon's timers are stopped and no
           second start follows. */
        ov_tpoam_cc_timers_stop(cc, 1);
        return;
    }
    /* Detection time in ms from the agreed interval, rounded up: 10000 us gives 30, 3300 us gives
       10. */
    ov_tpoam_kernel_up_session(r, sm_id, (uint32_t)ceil((double)cc->rx_interval_us / 1000.0 * 3.0),
                               OV_TPOAM_BFD_LEN, pkt);
}

void ov_tpoam_bfd_cc_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                         uint16_t channel_type)
{
    /* The checks run from configuration over length to content, and only a packet that passes them
       reaches the state machine and ov_tpoam_bfd_negotiate. A dropped packet thus does not restart
       the detection timer and cannot keep a session alive. */
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    /* Each mode has its own channel: 0x0022 for CC/CV, 0x0007 for CC only. A packet on the other
       one is dropped without touching the session. */
    if (r->cc_type == OV_TPOAM_CC_BFD_CCCV && channel_type == OV_TPOAM_CH_BFD_PW) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Discarding CC packet on this channel 0x07. Range configured for CCCV mode\n",
                     SM_ARGS(r, sm_id));
        return;
    }
    if (r->cc_type == OV_TPOAM_CC_BFD && channel_type == OV_TPOAM_CH_BFD_CC) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Discarding CC packet on this channel 0x22. Range configured for VCCV BFD CC mode\n",
                     SM_ARGS(r, sm_id));
        return;
    }
    if ((r->cc_type != OV_TPOAM_CC_BFD && r->cc_type != OV_TPOAM_CC_BFD_CCCV) || !cc || !cc->cc_packet) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Range not configured for CC or CCCV mode\n", SM_ARGS(r, sm_id));
        return;
    }
    if (cc->rx_paused) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Discarding CC packet since Rx is Paused\n", SM_ARGS(r, sm_id));
        return;
    }
    /* Nothing beyond the bytes received is read. */
    if (length < OV_TPOAM_BFD_LEN) {
        ov_tpoam_log(TXRX, 2, SM_FMT "CC Packet dropped. Bad packet length. Len = %d , expected = %d\n",
                     SM_ARGS(r, sm_id), (int)length, OV_TPOAM_BFD_LEN);
        return;
    }
    struct ov_rd pk;
    ov_rd_init(&pk, pkt, length);
    struct ov_bfd_ctrl c;
    ov_bfd_ctrl_read(&pk, &c);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_RX, 1);
    ov_tpoam_log(TXRX, 8, SM_FMT "CC packet : State/Flags= %X ,Mult = %d, my_disc = %X ,your_disc = %X \n",
                 SM_ARGS(r, sm_id), c.state_flags, c.mult, c.my_disc, c.your_disc);
    ov_tpoam_log(TXRX, 8, SM_FMT "CC :Min Tx Intv = %d ,Min Rx Intv = %d, Echo Rx Intv = %d \n", SM_ARGS(r, sm_id),
                 (int)(c.desired_min_tx / 1000), (int)(c.required_min_rx / 1000), (int)c.required_min_echo_rx);
    /* Logged only; ov_tpoam_bfd_cv_rcv by contrast drops a CV packet with this field set. */
    if (c.required_min_echo_rx != 0)
        ov_tpoam_log(TXRX, 2, SM_FMT "Not Dropping CC packet, with non-zero echo intv \n", SM_ARGS(r, sm_id));
    if (c.state_flags & (F_AUTH | F_DEMAND)) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Dropping  CC packet ,demand mode or authentication present. Not supported.\n",
                     SM_ARGS(r, sm_id));
        return;
    }
    uint8_t *p = own(cc);
    const uint8_t mine = ov_tpoam_bfd_state(cc), peer = ov_bfd_ctrl_state(&c);
    const uint32_t your = c.your_disc;
    /* Zero passes, since a peer that has not yet learned our discriminator sends zero. While Down
       the value is not compared, so a peer that still holds an old number can start the session
       again. */
    if ((mine == OV_TPOAM_BFD_INIT || mine == OV_TPOAM_BFD_UP) && your != 0 && your != cc->my_disc) {
        ov_tpoam_log(TXRX, 2, SM_FMT "cC Packet dropped. Your discriminator has incorrect value.Expected %X , recieved %X\n",
                     SM_ARGS(r, sm_id), cc->my_disc, your);
        return;
    }
    if (c.length != OV_TPOAM_BFD_LEN) {
        ov_tpoam_log(TXRX, 2, SM_FMT "CC Packet dropped. Bad packet length. Len = %d , expected = %d\n",
                     SM_ARGS(r, sm_id), c.length, OV_TPOAM_BFD_LEN);
        return;
    }
    const char *fault = ov_tpoam_cc_rx_fault(r, sm_id);
    if (fault) {
        /* The peer's state is noted even from a dropped packet; the fault stops only the state
           machine and the timers. */
        cc->remote_state = peer;
        ov_tpoam_log(TXRX, 6, SM_FMT "CC Packet dropped.Fault %s is on.\n", SM_ARGS(r, sm_id), fault);
        return;
    }
    if (cc->misconn_timer) {
        cc->remote_state = peer;
        ov_tpoam_log(TXRX, 6, SM_FMT "CC Packet dropped.Mis-Connectivity is ON\n", SM_ARGS(r, sm_id));
        return;
    }
    cc->remote_state = peer;
    if (c.state_flags & F_POLL) {
        if (peer == OV_TPOAM_BFD_UP && (c.state_flags & F_FINAL)) {
            ov_tpoam_log(TXRX, 8, SM_FMT "Dropping CC packet , both Poll and Final flags set\n", SM_ARGS(r, sm_id));
            return;
        }
        if (peer != OV_TPOAM_BFD_UP) {
            ov_tpoam_log(TXRX, 8, SM_FMT "Dropping CC packet , Received Poll in non-UP state\n", SM_ARGS(r, sm_id));
            return;
        }
    } else if ((c.state_flags & F_FINAL) && peer != OV_TPOAM_BFD_UP) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Dropping CC packet , Received Final in non-UP state\n", SM_ARGS(r, sm_id));
        return;
    }
    const struct ov_st_step step = bfd_apply(r, sm_id, cc, ov_bfd_peer_event(peer));
    const uint8_t next = (uint8_t)step.to;
    ov_tpoam_log(FSM, 8, SM_FMT "My state = %d , Peer state = %d , New state = %d \n", SM_ARGS(r, sm_id), mine, peer,
                 next);
    /* The peer's discriminator is learned only on leaving Down; the frame then returns it in each
       packet until the next start. */
    if (mine == OV_TPOAM_BFD_DOWN && (next == OV_TPOAM_BFD_INIT || next == OV_TPOAM_BFD_UP))
        ov_bfd_pkt_set_word(p, BFD_OFF_YOUR_DISC, c.my_disc);
    cc->remote_diag = c.vers_diag;
    /* Only moves towards Up need the extra send below, because ov_tpoam_bfd_reset_timers sends by
       itself on the way down. */
    if (next != mine && (next == OV_TPOAM_BFD_INIT || next == OV_TPOAM_BFD_UP))
        cc->state_changed = 1;
    /* act writes our intervals and Poll, ov_tpoam_bfd_negotiate may add the Final, and only then
       is the frame sent, so the peer gets the outcome in one packet. */
    act(r, sm_id, cc, &step);
    ov_tpoam_bfd_negotiate(r, sm_id, &c);
    if (cc->state_changed) {
        ov_tpoam_cc_send_one(cc, r, sm_id);
        cc->state_changed = 0;
    }
    if (r->cc_type == OV_TPOAM_CC_BFD_CCCV && cc->cv_packet) {
        set_state(own_cv(cc), next);
        /* Bit 0 marks an injected wrong discriminator. Without this test the next packet would
           overwrite it and end the injected defect. */
        if (!(cc->cv_defect & 1))
            ov_bfd_pkt_set_word(own_cv(cc), BFD_OFF_YOUR_DISC, ov_bfd_pkt_word(p, BFD_OFF_YOUR_DISC));
    }
    cc->rx_seen = 1;
    if (ov_tpoam_cccv_kernel_mode())
        kernel_after_accept(r, sm_id, cc, pkt, &c, next);
}

/* ---- connectivity verification -------------------------------------------------------------- */

void ov_tpoam_bfd_enter_misconn(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc || !cc->cc_packet)
        return;
    /* A further mismatch prolongs the state. */
    if (cc->misconn_timer) {
        ov_timer_restart(cc->misconn_timer);
        return;
    }
    const struct ov_st_step step = bfd_apply(r, sm_id, cc, BFD_EV_MISCONNECTED);
    act(r, sm_id, cc, &step);
}

/* An Up session's CV showed another source: Down for the mis-connectivity
 * time, CC packets dropped meanwhile. */
static void go_misconnected(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc)
{
    uint8_t *p = own(cc);
    ov_tpoam_cc_index_down(r, sm_id);
    ov_tpoam_count(OV_TPOAM_CNT_CV_MISCONN, 1);
    ov_tpoam_log(FSM, 2, SM_FMT "Moved to MIS_CONNECTIVITY DOWN state.\n", SM_ARGS(r, sm_id));
    cc->remote_state = OV_TPOAM_BFD_DOWN;
    /* The diagnostic must be in the frame before the reset sends it. The detection timer ends with
       the reset, because the packets dropped from now on could not restart it. */
    set_diag(p, DIAG_MISCONN);
    ov_tpoam_bfd_reset_timers(r, sm_id, 1);
    ov_tpoam_log(FSM, 6, SM_FMT "Mis-Connectivity timeout started -  %d ms.\n", SM_ARGS(r, sm_id), OV_TPOAM_MISCONN_MS);
    /* This timer is the mark of mis-connectivity as well as its clock: ov_tpoam_bfd_cc_rcv and
       ov_tpoam_bfd_enter_misconn test the pointer. */
    cc->misconn_timer = ov_tpoam_cc_timer_new(ov_tpoam_bfd_misconn_timeout, r, sm_id, OV_TPOAM_MISCONN_MS);
    if (ov_tpoam_cccv_kernel_mode()) {
        /* The number of sessions counted here is limited; one beyond the limit is put on the
           pending list. */
        struct ov_tpoam_child *c = ov_tpoam_child_current();
        if (c && c->app_session_count < OV_TPOAM_KERNEL_SESSIONS_MAX)
            start_rx_kernel(r, sm_id);
        else
            ov_tpoam_kernel_pend_session(r, sm_id);
    }
}

void ov_tpoam_bfd_cv_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                         uint16_t channel_type)
{
    (void)channel_type;
    /* A CV packet that matches changes nothing in the state machine and does not restart the
       detection timer; its only possible effect on the session is mis-connectivity. */
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (r->cc_type != OV_TPOAM_CC_BFD_CCCV || !cc || !cc->cv_packet) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Dropping CV packet.Range not configured CCCV mode\n", SM_ARGS(r, sm_id));
        return;
    }
    if (cc->rx_paused) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Discarding CV packet since Rx is Paused\n", SM_ARGS(r, sm_id));
        return;
    }
    if (length < OV_TPOAM_BFD_LEN) {
        ov_tpoam_log(TXRX, 2, SM_FMT "CV Packet dropped. Bad packet length. Len = %d , expected = %d\n",
                     SM_ARGS(r, sm_id), (int)length, OV_TPOAM_BFD_LEN);
        return;
    }
    struct ov_rd pk;
    ov_rd_init(&pk, pkt, length);
    struct ov_bfd_ctrl c;
    ov_bfd_ctrl_read(&pk, &c);
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_RX, 1);
    if (c.required_min_echo_rx != 0) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Dropping CV packet ,non-zero echo intv \n", SM_ARGS(r, sm_id));
        return;
    }
    if (c.state_flags & (F_AUTH | F_DEMAND)) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Dropping CV packet ,demand mode or authentication present. Not supported.\n",
                     SM_ARGS(r, sm_id));
        return;
    }
    if (!(cc->cv_defect & 1))
        ov_bfd_pkt_set_word(own_cv(cc), BFD_OFF_YOUR_DISC, ov_bfd_pkt_word(own(cc), BFD_OFF_YOUR_DISC));
    const uint32_t your = c.your_disc;
    /* A wrong discriminator here means another source and leads to mis-connectivity, where
       ov_tpoam_bfd_cc_rcv would only drop the packet. Zero says nothing about the source, so the
       MEP-ID decides. */
    if (your != 0 && your != cc->my_disc) {
        ov_tpoam_log(TXRX, 6, SM_FMT "CV Mis-Connectivity detected.Reason: discriminator mismatch. In %d, expected %d\n",
                     SM_ARGS(r, sm_id), (int)your, (int)cc->my_disc);
        ov_tpoam_bfd_enter_misconn(r, sm_id);
        return;
    }
    /* The TLV begins right behind the control packet. The length test above keeps the subtraction
       from wrapping; with nothing left over the check gets fewer than four octets and answers
       mismatch. */
    if (!ov_tpoam_cv_mep_id_check(r, sm_id, ov_rd_ptr_at(&pk, BFD_CTRL_LEN, length - BFD_CTRL_LEN),
                                  length - BFD_CTRL_LEN)) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Moving to CV Mis-Connectivity .Reason: MEP ID mismatch\n", SM_ARGS(r, sm_id));
        ov_tpoam_bfd_enter_misconn(r, sm_id);
    }
}

void ov_tpoam_bfd_ipudp_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pkt, uint32_t length,
                            uint16_t channel_type)
{
    (void)pkt, (void)length, (void)channel_type;
    /* The packet's content is not read: on a CC/CV range its encapsulation alone is the mismatch,
       and other ranges ignore it. */
    if (r->cc_type != OV_TPOAM_CC_BFD_CCCV)
        return;
    ov_tpoam_log(TXRX | FSM, 6,
                 SM_FMT " Received IP/UDP encapsulated BFD in G-Ach encapsulated BFD CCCV mode. Entering "
                        "Mis_Connectivity state.\n",
                 SM_ARGS(r, sm_id));
    ov_tpoam_bfd_enter_misconn(r, sm_id);
}

void ov_tpoam_bfd_force_down(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc || !cc->cc_packet)
        return;
    const struct ov_st_step step = bfd_apply(r, sm_id, cc, BFD_EV_PATH_DOWN);
    act(r, sm_id, cc, &step);
    if (ov_tpoam_cccv_kernel_mode()) {
        /* The kernel is paused only after the session has gone down, and the hold is lifted so
           that the daemon can go on sending the Down state itself. */
        ov_tpoam_kernel_pause_tx_rx(r, sm_id, 1, 0);
        cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
    }
}

/* ---- chassis triggers ------------------------------------------------------------------------- */

static const uint32_t interval_codes_ms[] = {3, 10, 100, 1000, 10000, 60000, 600000};
/* The received code is the index into the table: code 1 is 10 ms and code 6 is 600000 ms. A new
   interval must go at the end or it shifts the codes. */
#define INTERVAL_CODES (sizeof interval_codes_ms / sizeof interval_codes_ms[0])

/* Returns 2 for a refused trigger and 1 for an accepted one, also when nothing changes or the
   kernel pause fails. codes must hold OV_TPOAM_BYTE_PARAM_LEN octets. */
int ov_tpoam_bfd_reconfig(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *codes)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    const uint32_t m = TXRX | OV_TPOAM_LOG_Y1731_TXRX;
    /* The intervals live in a BFD control packet: a CCM has none. */
    if (!cc || !cc->cc_packet || (r->cc_type != OV_TPOAM_CC_BFD && r->cc_type != OV_TPOAM_CC_BFD_CCCV)) {
        ov_tpoam_log(m, 2, SM_FMT "CC Reconfig refused: the range does not run BFD CC.\n", SM_ARGS(r, sm_id));
        return 2;
    }
    struct ov_rd b;
    ov_rd_init(&b, codes, OV_TPOAM_BYTE_PARAM_LEN);
    const uint8_t rx_code = ov_rd_u8_at(&b, OV_TPOAM_CCR_RX_CODE), tx_code = ov_rd_u8_at(&b, OV_TPOAM_CCR_TX_CODE);
    /* An unknown code names no interval. */
    if (rx_code >= INTERVAL_CODES || tx_code >= INTERVAL_CODES) {
        ov_tpoam_log(m, 2, SM_FMT "CC Reconfig refused: interval codes %d/%d unknown.\n", SM_ARGS(r, sm_id), tx_code,
                     rx_code);
        return 2;
    }
    const uint32_t rx_ms = interval_codes_ms[rx_code], tx_ms = interval_codes_ms[tx_code];
    ov_tpoam_log(m, 6, SM_FMT "CC Reconfig(Current/Trigger ) : Tx Intv %dms/%dms, Rx Intv %dms/%dms poll_state %d\n",
                 SM_ARGS(r, sm_id), (int)cc->tx_interval_ms, (int)tx_ms, (int)cc->rx_interval_ms, (int)rx_ms,
                 cc->poll_flags);
    /* Stored before the comparison, so a session that comes Up later uses the new values even if
       this call sets no Poll. */
    cc->cfg_min_rx_us = rx_ms * 1000;
    cc->cfg_min_tx_us = tx_ms * 1000;
    /* Compared with the rates in use, not with the configuration: a session still at 1000 ms that
       is given 10 ms counts as changed. */
    if (tx_ms == cc->tx_interval_ms && rx_ms == cc->rx_interval_ms) {
        ov_tpoam_log(TXRX, 6, SM_FMT "Session parameters unchanged. Not doing Poll/Final\n", SM_ARGS(r, sm_id));
        return 1;
    }
    uint8_t *p = own(cc);
    /* Only the announcement changes here, in us: code 1 becomes 10000. The timers keep their rate
       until the peer's Final reaches ov_tpoam_bfd_negotiate. */
    ov_bfd_pkt_set_word(p, BFD_OFF_MIN_RX, cc->cfg_min_rx_us);
    ov_bfd_pkt_set_word(p, BFD_OFF_MIN_TX, cc->cfg_min_tx_us);
    ov_tpoam_log(TXRX, 6, SM_FMT "Session parameters changed. Poll sent Min Rx timer= %d, Min Tx Timer = %d \n",
                 SM_ARGS(r, sm_id), (int)rx_ms, (int)tx_ms);
    set_flag(p, F_POLL, 1);
    if (ov_tpoam_cccv_kernel_mode()) {
        /* The daemon carries the Poll sequence itself again. */
        if (ov_tpoam_kernel_pause_tx_rx(r, sm_id, 1, 0) < 0)
            return 1;
        struct ov_tpoam_child *c = ov_tpoam_child_current();
        if (c && c->app_session_count < OV_TPOAM_KERNEL_SESSIONS_MAX) {
            cc->kernel_state = OV_TPOAM_KERN_RECEIVING;
            c->app_session_count++;
            c->app_pkt_count += cc->pkts_per_sec;
            cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
        } else {
            ov_tpoam_kernel_pend_session(r, sm_id);
        }
    }
    return 1;
}

/* Offsets from the start of the CV frame. Node_ID lies behind the TLV's 4 header octets and the 4
   of Global_ID, in LSP and PW MEP-IDs alike. */
#define CV_NODE_AT (TLV_AT + 4 + 4)
#define CV_YOUR_AT (OV_TPOAM_CC_PDU_OFFSET + BFD_OFF_YOUR_DISC)

/* Spoils our own outgoing CV packets so that the peer can detect mis-connectivity. Returns 2 when
   the range has no CV and 1 otherwise, an unknown defect type included. */
int ov_tpoam_cv_defect_inject(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    const uint32_t m = TXRX | OV_TPOAM_LOG_Y1731_TXRX;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (r->cc_type != OV_TPOAM_CC_BFD_CCCV || !cc || !cc->cv_packet) {
        ov_tpoam_log(m, 2, "CV Defect Trigger meant only for BFD CCCV type, not Y.1731 or CC only\n");
        return 2;
    }
    struct ov_rd b;
    ov_rd_init(&b, params, OV_TPOAM_BYTE_PARAM_LEN);
    switch (ov_rd_u8_at(&b, OV_TPOAM_CVD_TYPE)) {
    case 0:
        ov_tpoam_log(m, 8, "CV Defect Trigger MEP ID type\n");
        /* Derived from the configured Node_ID, so a repeated trigger leaves the same wrong value. */
        stream_putl_at(cc->cv_packet, CV_NODE_AT, r->node_id + 1);
        break;
    case 1:
        ov_tpoam_log(m, 8, "CV Defect Trigger Discriminator type\n");
        /* The mark must be set or the receive paths would copy the true discriminator back. The
           value is counted up from what the frame holds, so a second trigger turns 8 into 9. */
        cc->cv_defect |= 1;
        stream_putl_at(cc->cv_packet, CV_YOUR_AT, stream_getl_from(cc->cv_packet, CV_YOUR_AT) + 1);
        break;
    default:
        ov_tpoam_log(m, 8, "CV Defect Trigger type Unknown. Not doing anything.\n");
        break;
    }
    return 1;
}

int ov_tpoam_cv_defect_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    (void)params;
    const uint32_t m = TXRX | OV_TPOAM_LOG_Y1731_TXRX;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (r->cc_type != OV_TPOAM_CC_BFD_CCCV || !cc || !cc->cv_packet) {
        ov_tpoam_log(m, 2, "Clear CV Defect Trigger meant only for BFD CCCV type, not Y.1731 or CC only\n");
        return 2;
    }
    /* Node_ID is put back at once. The discriminator is not: with the mark cleared below, the next
       accepted CC or CV packet copies it from the CC frame. */
    stream_putl_at(cc->cv_packet, CV_NODE_AT, r->node_id);
    cc->cv_defect &= (uint8_t)~1;
    ov_tpoam_log(m, 8, "CV Defect Clear Trigger accepted \n");
    return 1;
}
