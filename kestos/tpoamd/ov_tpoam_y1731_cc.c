/* Y.1731 continuity check (ITU-T Y.1731 section 7.1) on the G-ACh of each
 * LSP/PW: the CCM frame built once, the checks of a received CCM against
 * it (MEG level, MEG ID, peer MEP ID, period), loss of continuity after
 * 3.5 intervals, the way back Up after three good CCMs within that time,
 * the dispatch of the other Y.1731 opcodes of channel 0x8902, and the
 * encoders of the Y.1731 PDUs the daemon sends. */
#define _GNU_SOURCE
#include <stdio.h>
#include <string.h>

#include "ov_tpoam_oam.h"
#include "ov_tpoam_y1731_cc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define TXRX OV_TPOAM_LOG_Y1731_TXRX
#define FSM OV_TPOAM_LOG_Y1731_FSM
#define KERN OV_TPOAM_LOG_KERNEL

#define CCM_TLV_OFFSET 70
#define CCM_VERSION_AND_LEVEL(level) ((uint8_t)((level) << 5))
#define MEG_ID_FORMAT_ICC 32
#define MEG_ID_LENGTH 13
#define MEG_ID_AT 10  /* reserved byte, format, length, value */
#define MEG_ID_COMPARED 16
#define MEG_TEXT_MAX 12
#define FLAGS_RDI 0x80
#define FLAGS_PERIOD 0x07
#define RDI_BYTE (OV_TPOAM_CC_PDU_OFFSET + 2)
#define CCM_CHECKED_LEN (MEG_ID_AT + MEG_ID_COMPARED)
#define Y1731_HDR_LEN 4
/* The common header (Y.1731 section 9.1) and the fields after it. */
#define Y1731_MEL_VERSION 0
#define Y1731_OPCODE 1
#define Y1731_FLAGS 2
#define Y1731_TLV_OFFSET 3
#define CCM_MEP_ID 8
#define DM_TXF 4 /* TxTimeStampf; the 1DM's only one */
#define DM_RXF 12
#define DM_TXB 20
#define LM_TXFCF 4
#define LM_RXFCF 8
#define LM_TXFCB 12

/* ---- periods and encoders ---------------------------------------------------- */

uint8_t ov_tpoam_y1731_period_code(uint32_t interval_ms)
{
    switch (interval_ms) {
    case 3:
    case 4:
        return 1;
    case 10:
        return 2;
    case 100:
        return 3;
    case 10000:
        return 5;
    case 60000:
        return 6;
    case 600000:
        return 7;
    default:
        return 4;
    }
}

uint32_t ov_tpoam_y1731_period_ms(uint8_t flags)
{
    return flags == 4 ? 1000u : flags == 6 ? 60000u : 0u;
}

uint8_t ov_tpoam_y1731_alarm_period_code(uint32_t period_ms) { return period_ms == 60000 ? 6 : 4; }

/* Zeroes the first `zeroed` bytes of the PDU and writes its common
 * header; -1 when fewer than `need` of them are there. */
static int header(struct ov_wr *w, uint32_t zeroed, uint32_t need, uint8_t level, uint8_t opcode, uint8_t flags,
                  uint8_t tlv_offset)
{
    if (!w->data || zeroed < need || !ov_wr_bytes_at(w, 0, NULL, zeroed))
        return -1;
    ov_wr_u8_at(w, Y1731_MEL_VERSION, CCM_VERSION_AND_LEVEL(level));
    ov_wr_u8_at(w, Y1731_OPCODE, opcode);
    ov_wr_u8_at(w, Y1731_FLAGS, flags);
    ov_wr_u8_at(w, Y1731_TLV_OFFSET, tlv_offset);
    return 0;
}

int ov_tpoam_y1731_encode_ccm(uint8_t *pdu, uint32_t length, uint8_t level, uint32_t interval_ms, int rdi,
                              uint16_t mep_id, const char *meg_id)
{
    uint8_t flags = (uint8_t)((rdi ? FLAGS_RDI : 0) | ov_tpoam_y1731_period_code(interval_ms));
    struct ov_wr w = ov_tpoam_record_writer(pdu, length);
    if (header(&w, length, OV_TPOAM_CCM_PDU_LEN, level, Y1731_OP_CCM, flags, CCM_TLV_OFFSET) < 0)
        return -1;
    ov_wr_u16_at(&w, CCM_MEP_ID, mep_id);
    ov_wr_u8_at(&w, MEG_ID_AT, 1); /* no maintenance domain name */
    ov_wr_u8_at(&w, MEG_ID_AT + 1, MEG_ID_FORMAT_ICC);
    ov_wr_u8_at(&w, MEG_ID_AT + 2, MEG_ID_LENGTH);
    /* Twelve characters at most: the thirteenth value byte stays 0. */
    ov_wr_bytes_at(&w, MEG_ID_AT + 3, meg_id, strnlen(meg_id, MEG_TEXT_MAX));
    return OV_TPOAM_CCM_PDU_LEN;
}

int ov_tpoam_y1731_encode_ais(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint32_t period_ms)
{
    struct ov_wr w = ov_tpoam_record_writer(out, length);
    if (header(&w, length, 5, level, opcode, ov_tpoam_y1731_alarm_period_code(period_ms), 0) < 0)
        return -1;
    return 5;
}

int ov_tpoam_y1731_encode_lck(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint32_t period_ms)
{
    return ov_tpoam_y1731_encode_ais(level, opcode, out, length, period_ms);
}

static void put_stamp(struct ov_wr *w, size_t at, const uint32_t stamp[2])
{
    if (!stamp)
        return;
    ov_wr_u32_at(w, at, stamp[0]);
    ov_wr_u32_at(w, at + 4, stamp[1]);
}

int ov_tpoam_y1731_encode_1dm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                              const uint32_t tx[2])
{
    struct ov_wr w = ov_tpoam_record_writer(out, length);
    if (header(&w, length, 17, level, opcode, 0, tlv_offset ? tlv_offset : 16) < 0)
        return -1;
    put_stamp(&w, DM_TXF, tx);
    return 17;
}

int ov_tpoam_y1731_encode_dm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                             const uint32_t txf[2], const uint32_t rxf[2], const uint32_t txb[2])
{
    struct ov_wr w = ov_tpoam_record_writer(out, length);
    if (header(&w, length, 29, level, opcode, 0, tlv_offset ? tlv_offset : 32) < 0)
        return -1;
    put_stamp(&w, DM_TXF, txf);
    put_stamp(&w, DM_RXF, rxf);
    put_stamp(&w, DM_TXB, txb);
    return 29;
}

int ov_tpoam_y1731_encode_lm(uint8_t level, uint8_t opcode, uint8_t *out, uint32_t length, uint8_t tlv_offset,
                             uint32_t txfcf, uint32_t rxfcf, uint32_t txfcb)
{
    /* The area is zeroed over its length modulo 256, as the LM PDUs go. */
    struct ov_wr w = ov_tpoam_record_writer(out, length);
    if (header(&w, length % 256, 17, level, opcode, 0, tlv_offset ? tlv_offset : 12) < 0)
        return -1;
    ov_wr_u32_at(&w, LM_TXFCF, txfcf);
    ov_wr_u32_at(&w, LM_RXFCF, rxfcf);
    ov_wr_u32_at(&w, LM_TXFCB, txfcb);
    return 17;
}

int ov_tpoam_y1731_decode_lm(const uint8_t *pdu, uint32_t length, uint8_t hdr[4], uint32_t *txfcf, uint32_t *rxfcf,
                             uint32_t *txfcb)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    if (length < 16)
        return -1;
    ov_rd_bytes_at(&pk, 0, hdr, 4);
    *txfcf = ov_rd_u32_at(&pk, LM_TXFCF);
    *rxfcf = ov_rd_u32_at(&pk, LM_RXFCF);
    *txfcb = ov_rd_u32_at(&pk, LM_TXFCB);
    return 0;
}

/* ---- set-up and tear-down ------------------------------------------------------ */

static uint8_t *own_pdu(struct ov_tpoam_cccv *cc) { return cc->cc_packet->data + OV_TPOAM_CC_PDU_OFFSET; }

static void set_rdi(struct ov_tpoam_cccv *cc, int on)
{
    if (!cc->cc_packet)
        return;
    uint8_t *b = cc->cc_packet->data + RDI_BYTE;
    *b = on ? (uint8_t)(*b | FLAGS_RDI) : (uint8_t)(*b & ~FLAGS_RDI);
}

int ov_tpoam_initialize_y1731_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t first, uint32_t second)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return -1;
    /* "%s%d" cut to twelve characters: a long prefix leaves no room for
     * the number. */
    char meg[sizeof r->meg_id_prefix + 12];
    snprintf(meg, sizeof meg, "%s%d", r->meg_id_prefix, (int)(sm_id * r->meg_id_step + 1));
    meg[MEG_TEXT_MAX] = 0;
    if (!cc->cc_packet)
        cc->cc_packet = stream_create(OV_TPOAM_CCM_FRAME_LEN);
    if (!cc->cc_packet)
        return -1;
    stream_reset(cc->cc_packet);
    ov_tpoam_put_gach_hdr(cc->cc_packet, ov_tpoam_label_entry(first, r->cc_tc, 0, 64),
                          ov_tpoam_label_entry(second, r->cc_tc, 1, 1), OV_TPOAM_CH_Y1731);
    uint8_t pdu[OV_TPOAM_CCM_PDU_LEN];
    cc->local_mep_id = (uint16_t)(r->local_mep_id_base + sm_id * r->local_mep_id_step);
    cc->peer_mep_id = (uint16_t)(r->peer_mep_id_base + sm_id * r->peer_mep_id_step);
    ov_tpoam_y1731_encode_ccm(pdu, sizeof pdu, r->meg_level, (uint32_t)r->cc_tx_interval_ms, 0, cc->local_mep_id, meg);
    stream_put(cc->cc_packet, pdu, sizeof pdu);
    ov_tpoam_log(TXRX, 8, "encoded y1731: channel type = %x; meg_id = %s; size = %d\n", OV_TPOAM_CH_Y1731, meg,
                 OV_TPOAM_CCM_PDU_LEN);
    ov_st_init(&cc->y1731_state, OV_TPOAM_Y1731_INIT);
    cc->tx_interval_ms = cc->rx_interval_ms = (uint32_t)r->cc_tx_interval_ms;
    cc->pkts_per_sec = r->cc_tx_interval_ms > 0 ? (uint16_t)(1000 / r->cc_tx_interval_ms) : 0;
    cc->rx_fd = r->iface ? r->iface->read_fd : -1;
    return 1;
}

static void y1731_apply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc, uint8_t event);

int ov_tpoam_deinitialize_y1731_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_TEARDOWN);
    return 1;
}

/* The kernel module reports the loss of continuity of a session it held
 * Up. */
void ov_tpoam_y1731_timeout(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return;
    y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_KERNEL_TIMEOUT);
}

/* ---- timers ------------------------------------------------------------------------- */

static void rx_timer_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc, int32_t t)
{
    ov_tpoam_log(FSM, 7, SM_FMT "Started Rx timeout of %d ms.\n", SM_ARGS(r, sm_id), (int)t);
    if (!cc->rx_timer)
        cc->rx_timer = ov_tpoam_cc_timer_new(ov_tpoam_y1731_rx_timeout, r, sm_id, t);
}

void cleanup_one_per_sm_cccv_restart_thr(struct thread **slot)
{
    if (!*slot)
        return;
    pal_mem_free(MTYPE_OV_TPOAM_CCCV_RESTART_THREAD_ARG, (*slot)->arg);
    thread_cancel(*slot);
    *slot = NULL;
}

void ov_tpoam_cccv_restart_timers_clear(struct ov_tpoam_cccv *cc)
{
    cleanup_one_per_sm_cccv_restart_thr(&cc->t_cccv_restart_timeout_thrs[0]);
    cleanup_one_per_sm_cccv_restart_thr(&cc->t_cccv_restart_timeout_thrs[1]);
    cc->resume_count = 0;
    cc->cur_head_arr_index = 0;
}

int ov_tpoam_y1731_restart_timeout(struct thread *t)
{
    struct ov_tpoam_cccv_restart_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    const uint8_t slot = arg->slot;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc || slot > 1)
        return 1;
    ov_tpoam_log(FSM, 7, SM_FMT "Timeout of restart for index %d Resume count will become %d\n", SM_ARGS(r, sm_id),
                 slot, cc->resume_count - 1);
    cleanup_one_per_sm_cccv_restart_thr(&cc->t_cccv_restart_timeout_thrs[slot]);
    y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_RESTART_TIMEOUT);
    return 1;
}

int ov_tpoam_y1731_rx_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc)
        return 1;
    if (!cc->rx_paused && ov_tpoam_cccv_backlog_had_good(r, cc))
        return 1;
    cc->y1731_defects |= OV_TPOAM_Y1731_LOC;
    ov_tpoam_log(FSM, 7, SM_FMT " Rx timeout detected.\n", SM_ARGS(r, sm_id));
    y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_RX_TIMEOUT);
    cleanup_one_per_sm_thr(&cc->rx_timer);
    return 1;
}

/* ---- the state machine --------------------------------------------------------------- */

#define IN(state) OV_ST_IN(state)
#define INIT OV_TPOAM_Y1731_INIT
#define UP OV_TPOAM_Y1731_UP
#define DOWN OV_TPOAM_Y1731_DOWN
#define SAME OV_ST_UNCHANGED
#define RESUMES OV_TPOAM_Y1731_F_RESUMES

/* The life of y1731_state (0 initial, 1 Up, 2 Down), row by row. */
static const struct ov_st_row y1731_rows[] = {
    /* state(s)         event                              when     unless   action                            next */
    {IN(INIT),          OV_TPOAM_Y1731_EV_GOOD_CCM,        0,       0,       OV_TPOAM_Y1731_A_FIRST_UP,       UP},
    {IN(INIT),          OV_TPOAM_Y1731_EV_DEFECT_CCM,      0,       0,       OV_TPOAM_Y1731_A_RDI,            DOWN},
    {IN(UP),            OV_TPOAM_Y1731_EV_GOOD_CCM,        0,       0,       OV_TPOAM_Y1731_A_KEEP_UP,        SAME},
    {IN(UP),            OV_TPOAM_Y1731_EV_DEFECT_CCM,      0,       0,       OV_TPOAM_Y1731_A_DOWN,           DOWN},
    {IN(UP),            OV_TPOAM_Y1731_EV_RX_TIMEOUT,      0,       0,       OV_TPOAM_Y1731_A_TIMED_OUT,      DOWN},
    {IN(UP),            OV_TPOAM_Y1731_EV_KERNEL_TIMEOUT,  0,       0,       OV_TPOAM_Y1731_A_TIMED_OUT,      DOWN},
    {IN(DOWN),          OV_TPOAM_Y1731_EV_GOOD_CCM,        0,       RESUMES, OV_TPOAM_Y1731_A_COUNT_RESUME,   SAME},
    {IN(DOWN),          OV_TPOAM_Y1731_EV_GOOD_CCM,        RESUMES, 0,       OV_TPOAM_Y1731_A_RESUME_UP,      UP},
    {IN(DOWN),          OV_TPOAM_Y1731_EV_RESTART_TIMEOUT, 0,       0,       OV_TPOAM_Y1731_A_UNCOUNT,        SAME},
    {IN(DOWN),          OV_TPOAM_Y1731_EV_DEFECT_CCM,      0,       0,       OV_TPOAM_Y1731_A_RDI,            SAME},
    /* The loss of continuity is noted in the defect bits only. */
    {IN(INIT) | IN(DOWN), OV_TPOAM_Y1731_EV_RX_TIMEOUT,    0,       0,       OV_TPOAM_Y1731_A_NONE,           SAME},
    /* A report that overtook a Down must not count it Down twice. */
    {IN(INIT) | IN(DOWN), OV_TPOAM_Y1731_EV_KERNEL_TIMEOUT, 0,      0,       OV_TPOAM_Y1731_A_NOTE_TIMEOUT,   SAME},
    {IN(UP),            OV_TPOAM_Y1731_EV_TEARDOWN,        0,       0,       OV_TPOAM_Y1731_A_TEARDOWN_UP,    DOWN},
    {IN(INIT) | IN(DOWN), OV_TPOAM_Y1731_EV_TEARDOWN,      0,       0,       OV_TPOAM_Y1731_A_TEARDOWN_DOWN,  SAME},
};

static const char *const y1731_state_names[] = {"Init", "Up", "Down"};
static const char *const y1731_event_names[OV_TPOAM_Y1731_EV_COUNT] = {
    "GoodCCM", "DefectCCM", "RxTimeout", "KernelTimeout", "RestartTimeout", "Teardown"};

static const struct ov_st_table y1731_table = {
    y1731_rows,        sizeof y1731_rows / sizeof y1731_rows[0], y1731_state_names,
    sizeof y1731_state_names / sizeof y1731_state_names[0],     y1731_event_names,
    OV_TPOAM_Y1731_EV_COUNT,                                      0,
    "state",
};

const struct ov_st_table *ov_tpoam_y1731_table(void) { return &y1731_table; }

const char *ov_tpoam_y1731_state_name(uint8_t state)
{
    const char *name = ov_st_state_name(&y1731_table, state);
    return name ? name : "?";
}

const char *ov_tpoam_y1731_event_name(uint8_t event)
{
    const char *name = ov_st_event_name(&y1731_table, event);
    return name ? name : "?";
}

static void count_resume(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc, int32_t t)
{
    cc->resume_count++;
    ov_tpoam_log(FSM, 7, SM_FMT "Resume count=%d ,Arr Index =%d\n", SM_ARGS(r, sm_id), cc->resume_count,
                 cc->cur_head_arr_index);
    struct thread **slot = &cc->t_cccv_restart_timeout_thrs[cc->cur_head_arr_index];
    /* Restart timers share one period and expire in the order started, and
     * the way Up clears both: the next slot is free. */
    if (*slot)
        ov_tpoam_cccv_fatal("pro_cc_cv->t_cccv_restart_timeout_thrs[pro_cc_cv->cur_head_arr_index] == ((void *)0)",
                            "tpoamd/ov_tpoam_y1731", __LINE__, __func__);
    struct ov_tpoam_cccv_restart_arg *arg = pal_mem_zalloc(MTYPE_OV_TPOAM_CCCV_RESTART_THREAD_ARG, sizeof *arg);
    if (arg) {
        arg->range = r;
        arg->sm_id = sm_id;
        arg->slot = cc->cur_head_arr_index;
        *slot = ov_timer_add_msec(ov_tpoam_y1731_restart_timeout, arg, t);
    }
    cc->cur_head_arr_index = (uint8_t)(1 - cc->cur_head_arr_index);
}

static void carry(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc, uint8_t action)
{
    const int32_t t = ov_tpoam_y1731_detect_ms(r->cc_tx_interval_us);
    switch (action) {
    case OV_TPOAM_Y1731_A_FIRST_UP:
        rx_timer_start(r, sm_id, cc, t);
        ov_tpoam_cc_index_up(r, sm_id);
        set_rdi(cc, 0);
        break;
    case OV_TPOAM_Y1731_A_KEEP_UP:
        if (cc->rx_timer)
            ov_timer_restart(cc->rx_timer);
        break;
    case OV_TPOAM_Y1731_A_RDI:
        set_rdi(cc, 1);
        break;
    case OV_TPOAM_Y1731_A_NOTE_TIMEOUT:
        ov_tpoam_log(TXRX, 7, SM_FMT "Y1731 timeout!\n", SM_ARGS(r, sm_id));
        break;
    case OV_TPOAM_Y1731_A_TIMED_OUT:
        ov_tpoam_log(TXRX, 7, SM_FMT "Y1731 timeout!\n", SM_ARGS(r, sm_id));
        /* fall through */
    case OV_TPOAM_Y1731_A_DOWN:
        ov_tpoam_cc_index_down(r, sm_id);
        /* Every CCM sent while Down carries RDI. */
        set_rdi(cc, 1);
        break;
    case OV_TPOAM_Y1731_A_COUNT_RESUME:
        count_resume(r, sm_id, cc, t);
        break;
    case OV_TPOAM_Y1731_A_RESUME_UP:
        ov_tpoam_cccv_restart_timers_clear(cc);
        ov_tpoam_log(FSM, 6, SM_FMT "Going back to UP since recieved 3 good packets in within last 3.5*%f ms.\n",
                     SM_ARGS(r, sm_id), r->cc_tx_interval_us / 1000.0);
        rx_timer_start(r, sm_id, cc, t);
        cc->y1731_defects &= (uint16_t)~OV_TPOAM_Y1731_LOC;
        ov_tpoam_cc_index_up(r, sm_id);
        set_rdi(cc, 0);
        break;
    case OV_TPOAM_Y1731_A_UNCOUNT:
        cc->resume_count--;
        break;
    case OV_TPOAM_Y1731_A_TEARDOWN_UP:
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_UP, -1);
        break;
    case OV_TPOAM_Y1731_A_TEARDOWN_DOWN:
        ov_tpoam_count(OV_TPOAM_CNT_CCCV_DOWN, -1);
        break;
    default:
        break;
    }
}

/* The table's applier: the only place y1731_state changes (set-up puts it
 * to its initial value). */
static void y1731_apply(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc, uint8_t event)
{
    const ov_st_facts conditions = cc->resume_count == 2 ? RESUMES : 0;
    const struct ov_st_step step = ov_st_apply(&y1731_table, &cc->y1731_state, event, conditions);
    if (!step.row) {
        ov_tpoam_log(FSM, 4, SM_FMT "Y1731 unexpected event %s in state %s\n", SM_ARGS(r, sm_id),
                     ov_tpoam_y1731_event_name(event), ov_tpoam_y1731_state_name((uint8_t)step.from));
        return;
    }
    if (step.to != step.from)
        ov_tpoam_log(FSM, 6, SM_FMT "Y1731 %s -> %s on %s\n", SM_ARGS(r, sm_id),
                     ov_tpoam_y1731_state_name((uint8_t)step.from), ov_tpoam_y1731_state_name((uint8_t)step.to),
                     ov_tpoam_y1731_event_name(event));
    carry(r, sm_id, cc, (uint8_t)step.row->action);
}

#undef IN
#undef INIT
#undef UP
#undef DOWN
#undef SAME
#undef RESUMES

/* ---- one received CCM -------------------------------------------------------------- */

static void kernel_after_good(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_cccv *cc,
                              const uint8_t *pdu, uint32_t length, int32_t t)
{
    if (cc->kernel_state == OV_TPOAM_KERN_ADDED) {
        cc->kernel_state = OV_TPOAM_KERN_INIT;
        cc->tx_suppress &= (uint8_t)~OV_TPOAM_TX_KERNEL_HOLD;
        ov_tpoam_log(KERN, 7, SM_FMT "State now TPOAM_SESSION_INIT_KERN\n", SM_ARGS(r, sm_id));
        if (cc->kernel_pending_node) {
            ov_tpoam_log(KERN, 7, SM_FMT "Removed from pending list.\n", SM_ARGS(r, sm_id));
            ov_tpoam_kernel_unpend(cc);
        }
    }
    if (ov_tpoam_y1731_state(cc) != OV_TPOAM_Y1731_UP)
        return;
    if (cc->kernel_state == OV_TPOAM_KERN_RECEIVING) {
        ov_tpoam_kernel_leave_reception(cc);
        process_next_pending_session();
        struct ov_tpoam_child *c = ov_tpoam_child_current();
        ov_tpoam_log(KERN, 6, SM_FMT " After process_next_pending_session() App Session Count is %d\n",
                     SM_ARGS(r, sm_id), c ? (int)c->app_session_count : 0);
    }
    if (cc->kernel_state == OV_TPOAM_KERN_UP || cc->tx_suppress) {
        cleanup_one_per_sm_thr(&cc->rx_timer);
        return;
    }
    /* The module then sends the own frame and expects CCMs equal to this. */
    ov_tpoam_kernel_up_session(r, sm_id, (uint32_t)t, length < OV_TPOAM_CCM_PDU_LEN ? length : OV_TPOAM_CCM_PDU_LEN,
                               pdu);
}

void ov_tpoam_y1731_cccv_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                             uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    (void)channel_type;
    struct ov_tpoam_cccv *cc = ov_tpoam_cccv_of(r, sm_id);
    if (!cc || !cc->cc_packet)
        return;
    if (cc->rx_paused) {
        ov_tpoam_log(TXRX, 8, SM_FMT "Discarding CCM packet since Rx is Paused\n", SM_ARGS(r, sm_id));
        return;
    }
    /* The checks read the header, the MEP ID and the MEG ID field. */
    if (length < CCM_CHECKED_LEN) {
        ov_tpoam_log(TXRX, 2, SM_FMT "Discarding CCM packet of %u bytes.\n", SM_ARGS(r, sm_id), length);
        return;
    }
    ov_tpoam_count(OV_TPOAM_CNT_CCCV_RX, 1);
    const uint8_t *own = own_pdu(cc);
    uint16_t d = cc->y1731_defects & (uint16_t)~OV_TPOAM_Y1731_MISMATCH;
    if (ov_rd_u8_at(&pk, 0) != own[0])
        d |= OV_TPOAM_Y1731_UNEXPECTED_LEVEL;
    if ((ov_rd_u8_at(&pk, 2) & FLAGS_PERIOD) != (own[2] & FLAGS_PERIOD))
        d |= OV_TPOAM_Y1731_UNEXPECTED_PERIOD;
    if (ov_rd_u16_at(&pk, 8) != cc->peer_mep_id || cc->peer_mep_id == cc->local_mep_id)
        d |= OV_TPOAM_Y1731_UNEXPECTED_MEP;
    const uint8_t *meg = ov_rd_ptr_at(&pk, MEG_ID_AT, MEG_ID_COMPARED);
    if (!meg || memcmp(meg, own + MEG_ID_AT, MEG_ID_COMPARED) != 0)
        d |= OV_TPOAM_Y1731_UNEXPECTED_MEG;
    cc->y1731_defects = d;
    if (d & OV_TPOAM_Y1731_MISMATCH) {
        cleanup_one_per_sm_thr(&cc->rx_timer);
        y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_DEFECT_CCM);
        return;
    }
    const int32_t t = ov_tpoam_y1731_detect_ms(r->cc_tx_interval_us);
    y1731_apply(r, sm_id, cc, OV_TPOAM_Y1731_EV_GOOD_CCM);
    cc->rx_seen = 1;
    if (ov_tpoam_cccv_kernel_mode())
        kernel_after_good(r, sm_id, cc, pdu, length, t);
}

/* ---- channel 0x8902 ----------------------------------------------------------------- */

/* The one receive handler of the channel: every OpCode goes to its
 * function, counted first (Y.1731 section 9.1 common header). */
static void alarm_pdu(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length, int lck)
{
    ov_tpoam_count(OV_TPOAM_CNT_ALARM_RX, 1);
    ov_tpoam_count(lck ? OV_TPOAM_CNT_LCK_RX : OV_TPOAM_CNT_AIS_RX, 1);
    if (r->alarm_style != OV_TPOAM_ALARM_Y1731) {
        ov_tpoam_log(TXRX, 4, "We are configured not to support Y.1731 Alarm\n");
        return;
    }
    if (lck) {
        ov_tpoam_log(TXRX, 7, "handling Y1731 LCK\n");
        ov_tpoam_lck_rcv(r, sm_id, pdu, length);
    } else {
        ov_tpoam_log(TXRX, 7, "handling Y1731 AIS\n");
        ov_tpoam_ais_rcv(r, sm_id, pdu, length);
    }
}

static void aps_pdu(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length)
{
    ov_tpoam_count(OV_TPOAM_CNT_APS_RX, 1);
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING) {
        ov_tpoam_log(TXRX, 7, "Rejecting Y1731 APS since the range role is not protecting\n");
        return;
    }
    ov_tpoam_log(TXRX, 7, "handling Y1731 APS\n");
    if (r->protection_protocol != OV_TPOAM_PROT_G8031) {
        ov_tpoam_log(TXRX, 2, "Received APS G8031 Packet when running IETF MPLS-TP PSC!! Discarding.\n");
        return;
    }
    ov_tpoam_aps_g8031_rx(r, sm_id, pdu, length);
}

void ov_tpoam_y1731_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                        uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    /* Shorter than the common header is no PDU. */
    if (length < Y1731_HDR_LEN)
        return;
    const uint8_t opcode = ov_rd_u8_at(&pk, 1);
    switch (opcode) {
    case Y1731_OP_CCM:
        if (r->cc_type == OV_TPOAM_CC_Y1731)
            ov_tpoam_y1731_cccv_rcv(r, sm_id, pdu, length, channel_type);
        break;
    case Y1731_OP_AIS:
        alarm_pdu(r, sm_id, pdu, length, 0);
        break;
    case Y1731_OP_LCK:
        alarm_pdu(r, sm_id, pdu, length, 1);
        break;
    case Y1731_OP_APS:
        aps_pdu(r, sm_id, pdu, length);
        break;
    case Y1731_OP_LMR:
    case Y1731_OP_LMM:
        ov_tpoam_count(opcode == Y1731_OP_LMR ? OV_TPOAM_CNT_LM_REPLY_RX : OV_TPOAM_CNT_LM_REQ_RX, 1);
        ov_tpoam_log(TXRX, 7, "handling Y1731 LM\n");
        ov_tpoam_y1731_lm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    case Y1731_OP_1DM:
        ov_tpoam_count(OV_TPOAM_CNT_DM_REQ_RX, 1);
        ov_tpoam_log(TXRX, 7, "handling Y1731 DM\n");
        ov_tpoam_y1731_1dm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    case Y1731_OP_DMR:
    case Y1731_OP_DMM:
        ov_tpoam_count(opcode == Y1731_OP_DMR ? OV_TPOAM_CNT_DM_REPLY_RX : OV_TPOAM_CNT_DM_REQ_RX, 1);
        ov_tpoam_log(TXRX, 7, "handling Y1731 DM\n");
        ov_tpoam_y1731_dm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    default:
        ov_tpoam_log(TXRX, 7, "unhandled Y1731 opcode %d\n", opcode);
        break;
    }
}
