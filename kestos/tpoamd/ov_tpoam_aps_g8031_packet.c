/* G.8031 APS PDUs (Y.1731 OpCode 39) in the G-ACh of the protecting LSP/PW:
 * the packet built once per LSP/PW, the transmission series shared with
 * PSC, the receive checks of the protection type, and the requests mapped
 * to events. */
#include "ov_tpoam_psc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define APS OV_TPOAM_LOG_APS

#define APS_TTL_OUTER 64
#define APS_TTL_INNER 1
/* The TLV offset counts the octets between the common header and the first TLV, here the four APS
   octets; the End TLV follows them. */
#define APS_TLV_OFFSET 4
#define APS_PDU_MIN 8 /* the Y.1731 common header and the four APS octets */
#define FAST_SENDS 3

/* A value outside the list gives "Unknown". ov_tpoam_aps_g8031_rx recognises that answer by its
   first letter alone, so no request may get a name that begins with U. */
const char *ov_tpoam_aps_g8031_request_name(uint8_t request)
{
    switch (request) {
    case G8031_REQ_LO:
        return "LO";
    case G8031_REQ_SFP:
        return "SFP";
    case G8031_REQ_FS:
        return "FS";
    case G8031_REQ_SF:
        return "SF";
    case G8031_REQ_SD:
        return "SD";
    case G8031_REQ_MS:
        return "MS";
    case G8031_REQ_MSW:
        return "MSW";
    case G8031_REQ_WTR:
        return "WTR";
    case G8031_REQ_EXER:
        return "EXER";
    case G8031_REQ_RR:
        return "RR";
    case G8031_REQ_DNR:
        return "DNR";
    case G8031_REQ_NR:
        return "NR";
    default:
        return "Unknown";
    }
}

/* Builds the low nibble of the request octet from the range's configuration. The first matching
   mode wins, and with none the result is 0 even if the revertive flag is set, which makes
   ov_tpoam_initialize_aps_g8031_per_sm refuse. A revertive 1:1 range gives A, B, D and R together. */
uint8_t ov_tpoam_aps_g8031_pt(uint32_t psc_flags)
{
    uint8_t pt;
    if (psc_flags & OV_TPOAM_PSC_1PLUS1_BIDIR)
        pt = G8031_PT_A | G8031_PT_D;
    else if (psc_flags & OV_TPOAM_PSC_1TO1)
        pt = G8031_PT_A | G8031_PT_B | G8031_PT_D;
    else if (psc_flags & OV_TPOAM_PSC_1PLUS1_UNIDIR)
        pt = G8031_PT_A;
    else
        return 0;
    return (uint8_t)(pt | ((psc_flags & OV_TPOAM_PSC_REVERTIVE) ? G8031_PT_R : 0));
}

/* ---- sending ------------------------------------------------------------------------- */

int ov_tpoam_aps_g8031_send(struct ov_tpoam_aps_g8031_sm *a)
{
    ov_tpoam_log(APS, 6, "Transmitting G8031 APS Packet\n");
    /* Only a send confirmed with 1 advances transmission_count; a range without an interface
       counts as a failed send. The fast series therefore lasts until three sends have been
       confirmed. */
    if (a->range->iface && ov_tpoam_transmit(a->range->iface, a->tx_buf->data, stream_get_size(a->tx_buf)) == 1) {
        ov_tpoam_count(OV_TPOAM_CNT_APS_TX, 1);
        a->transmission_count++;
        ov_tpoam_log(APS, 8, "Packet sent for G8031 APS.\n");
        return 1;
    }
    ov_tpoam_log(APS, 2, "Packet send error for G8031 APS.\n");
    return 0;
}

/* The timer keeps running between calls, since nothing re-arms it here except at the change of
   rate. After a fast start the sends fall at 0, f and 2f, with f the fast interval; the third
   makes the count 3 and the slow timer replaces the fast one. */
static int tx_expired(struct thread *t)
{
    struct ov_tpoam_aps_g8031_sm *a = t->arg;
    ov_tpoam_log(APS, 7, "Timer fired : aps_g8031 %p, timer thread %p \n", (void *)a, (void *)a->tx_timer);
    if (!ov_tpoam_aps_g8031_send(a) || a->transmission_count != FAST_SENDS)
        return 0;
    thread_cancel(a->tx_timer);
    a->tx_timer = ov_timer_add_msec(tx_expired, a, (int32_t)a->range->aps_tx_interval_ms);
    ov_tpoam_log(APS, 7, "Timer rescheduled since transmission_count == 3, intv = %u\n", a->range->aps_tx_interval_ms);
    return 0;
}

void ov_tpoam_aps_g8031_start_transmit(struct ov_tpoam_aps_g8031_sm *a, uint8_t request, uint8_t req_signal,
                                       uint8_t bridged_signal, int slow)
{
    ov_tpoam_log(APS, 6, "Starting Transmission of %s(RS=%d,BS=%d) message.\n",
                 ov_tpoam_aps_g8031_request_name(request), req_signal, bridged_signal);
    /* The old series must end first, or its timer would keep sending beside the new one and its
       handle would be lost. */
    if (a->tx_timer) {
        thread_cancel(a->tx_timer);
        a->tx_timer = NULL;
    }
    a->transmission_count = 0;
    /* The octets are changed inside the stored packet, so the send below and each later timer send
       carry the new request. */
    ov_tpoam_aps_g8031_set_request(a->tx_hdr, request);
    a->tx_hdr[5] = req_signal;
    /* 1+1 bridges permanently: the bridged signal is always the normal one. */
    a->tx_hdr[6] = (ov_tpoam_aps_g8031_get_pt(a->tx_hdr) & G8031_PT_B) ? bridged_signal : 1;
    ov_tpoam_aps_g8031_send(a);
    uint32_t interval = slow ? a->range->aps_tx_interval_ms : a->range->aps_tx_fast_interval_ms;
    a->tx_timer = ov_timer_add_msec(tx_expired, a, (int32_t)interval);
}

/* Returns 1 with the machine stored in r->sm, or 0 when the index is out of range, the protection
   type is 0 or memory is short; a partial allocation is released before that return. */
int ov_tpoam_initialize_aps_g8031_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t outer,
                                         uint32_t inner)
{
    uint8_t pt = ov_tpoam_aps_g8031_pt(r->psc_flags);
    if (sm_id >= r->sm_count || pt == 0)
        return 0;
    struct ov_tpoam_aps_g8031_sm *a = pal_mem_zalloc(MTYPE_OV_TPOAM_PSC_SM, sizeof *a);
    struct stream *s = stream_create(G8031_PACKET_LEN);
    if (!a || !s) {
        if (a)
            pal_mem_free(MTYPE_OV_TPOAM_PSC_SM, a);
        if (s)
            stream_destroy(s);
        return 0;
    }
    a->range = r;
    a->sm_id = sm_id;
    a->tx_buf = s;
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(outer, r->tc, 0, APS_TTL_OUTER),
                          ov_tpoam_label_entry(inner, r->tc, 1, APS_TTL_INNER), OV_TPOAM_CH_Y1731);
    /* Taken after the G-ACh header, so index 0 is the first octet of the APS PDU. The pointer
       leads into tx_buf and is valid only as long as that buffer. */
    a->tx_hdr = s->data + stream_put_position(s);
    /* The MEG level fills the top three bits and leaves version 0 below: level 5 gives 0xA0. */
    stream_putc(s, (uint8_t)((r->meg_level & 7) << 5));
    stream_putc(s, G8031_OPCODE_APS);
    stream_putc(s, 0);
    stream_putc(s, APS_TLV_OFFSET);
    stream_putc(s, (uint8_t)(G8031_REQ_NR << 4 | pt));
    stream_putc(s, 0);
    stream_putc(s, (pt & G8031_PT_B) ? 0 : 1);
    stream_putc(s, 0);
    stream_putc(s, 0); /* End TLV */
    ov_st_init(&a->state, G8031_NR_W);
    a->prev_state = G8031_HALTED;
    a->cur_event = G8031_EV_NONE;
    a->last_change_event = G8031_EV_NONE;
    r->sm[sm_id].aps = a;
    ov_tpoam_aps_g8031_send(a);
    ov_tpoam_log(APS, 7, "Init scheduling timer : aps_g8031 %p timer thread %p time %u\n", (void *)a,
                 (void *)a->tx_timer, r->aps_tx_interval_ms);
    if (!a->tx_timer)
        a->tx_timer = ov_timer_add_msec(tx_expired, a, (int32_t)r->aps_tx_interval_ms);
    return 1;
}

/* ---- receiving ------------------------------------------------------------------------------ */

static int event_of(uint8_t request, uint8_t r, uint8_t b)
{
    /* r is the requested and b the bridged signal. A combination without an event number gives
       G8031_EV_NONE: NR with r 1 and b 1 is event 28, with r 1 and b 0 no event. The tests differ
       per request: NR takes any non-zero r as 1, whereas SF insists on exactly 1. */
    switch (request) {
    case G8031_REQ_NR:
        return r == 0 ? (b == 0 ? 27 : 29) : (b == 1 ? 28 : G8031_EV_NONE);
    case G8031_REQ_DNR:
        return r == 1 && b == 1 ? 30 : G8031_EV_NONE;
    case G8031_REQ_RR:
        return r == 0 ? (b == 0 ? 24 : 26) : (b == 1 ? 25 : G8031_EV_NONE);
    case G8031_REQ_EXER:
        return r == 0 ? (b == 0 ? 21 : 23) : (b == 1 ? 22 : G8031_EV_NONE);
    case G8031_REQ_WTR:
        return r == 1 && b == 1 ? 20 : G8031_EV_NONE;
    case G8031_REQ_MS:
        return r != 0 ? 17 : (b == 0 ? 18 : 19);
    case G8031_REQ_SF:
        return r == 1 && b == 1 ? 16 : G8031_EV_NONE;
    case G8031_REQ_FS:
        return r == 1 && b == 1 ? 15 : G8031_EV_NONE;
    case G8031_REQ_SFP:
        return r == 0 ? (b == 0 ? 13 : 14) : G8031_EV_NONE;
    case G8031_REQ_LO:
        return r == 0 ? (b == 0 ? 11 : 12) : G8031_EV_NONE;
    default:
        return G8031_EV_NONE;
    }
}

int ov_tpoam_aps_g8031_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    ov_tpoam_log(APS, 8, "APS PDU recieved : APS PDU length = %d , SM Index = %d \n", (int)length, (int)sm_id);
    struct ov_tpoam_aps_g8031_sm *a = ov_tpoam_aps_g8031_of(r, sm_id);
    /* The length must be checked before ov_tpoam_aps_g8031_get_pt reads the PDU. */
    if (!a || length < APS_PDU_MIN)
        return 0;
    const uint8_t ours = ov_tpoam_aps_g8031_get_pt(a->tx_hdr), theirs = ov_tpoam_aps_g8031_get_pt(pdu);
    /* Each bit set here is one disagreement. Bridge and channel mismatches halt the machine, a
       directionality mismatch only drops the PDU and a revertive mismatch is only logged. If B and
       A both differ, only the B branch runs. */
    const uint8_t differs = ours ^ theirs;
    if (differs & G8031_PT_B) {
        ov_tpoam_log(APS, 1, SM_FMT "APS FSM: Protection Type Bridge/Selector mismatch in received APS PDU.\n",
                     SM_ARGS(r, sm_id));
        ov_tpoam_aps_g8031_halt(r, sm_id);
        return 0;
    }
    if (differs & G8031_PT_A) {
        ov_tpoam_log(APS, 1,
                     SM_FMT "APS FSM: Protection Type Channel mismatch in received APS PDU. Traffic should fall back to "
                            "1+1 unidirectional mode.\n",
                     SM_ARGS(r, sm_id));
        ov_tpoam_aps_g8031_halt(r, sm_id);
        return 0;
    }
    if (differs & G8031_PT_D) {
        ov_tpoam_log(APS, 8, SM_FMT "APS FSM: Protection Type Directionality  mismatch in received APS PDU.\n",
                     SM_ARGS(r, sm_id));
        return 0;
    }
    if (differs & G8031_PT_R)
        ov_tpoam_log(APS, 8, SM_FMT "APS FSM: Protection Type Revertive Mode mismatch in received APS PDU.\n",
                     SM_ARGS(r, sm_id));
    else
        ov_tpoam_log(APS, 8, SM_FMT "APS FSM: Protection Type matched in received APS PDU.\n", SM_ARGS(r, sm_id));
    const uint8_t request = ov_tpoam_aps_g8031_get_request(pdu), rs = ov_rd_u8_at(&pk, 5), bs = ov_rd_u8_at(&pk, 6);
    const char *name = ov_tpoam_aps_g8031_request_name(request);
    if (name[0] == 'U')
        ov_tpoam_log(APS, 2, "Received Unknown Request( RS=%d,BS=%d )\n", rs, bs);
    else
        ov_tpoam_log(APS, 6, "Received %s( RS=%d,BS=%d )\n", name, rs, bs);
    /* An unknown request becomes G8031_EV_NONE and, in the bidirectional modes, still goes to the
       state machine. */
    const int event = event_of(request, rs, bs);
    /* Unidirectional 1+1 does not act on the peer's request: the event is returned without running
       the machine. */
    if (r->psc_flags & OV_TPOAM_PSC_1PLUS1_UNIDIR)
        return event;
    ov_tpoam_log(APS, 7, " Sending event %d to APS statemachine %d \n", event, (int)sm_id);
    return ov_tpoam_aps_g8031_fsm_run(r, sm_id, event);
}
