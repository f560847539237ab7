/* Y.1731 PDUs on G-ACh channel 0x8902 (ITU-T G.8113.1): the receive
 * handler that hands each OpCode to its function, and the encoders of the
 * AIS, LCK, 1DM, DMM/DMR and LMM/LMR PDUs the daemon sends. Every PDU
 * starts with MEL (bits 7-5) and version, OpCode, Flags and TLV Offset. */
#include <string.h>

#include "ov_tpoam_oam.h"

#define Y1731 OV_TPOAM_LOG_Y1731_TXRX
#define Y1731_END_TLV 0
#define Y1731_1DM_TLV_OFFSET 16
#define Y1731_DM_TLV_OFFSET 32
#define Y1731_LM_TLV_OFFSET 12
#define Y1731_AIS_LEN 5
#define Y1731_1DM_LEN 21
#define Y1731_DM_LEN 37
#define Y1731_LM_LEN 17
#define PERIOD_1MIN_MS 60000u
#define PERIOD_1S_MS 1000u

static void header(uint8_t *out, uint8_t level, uint8_t opcode, uint8_t flags, uint8_t tlv_offset)
{
    out[0] = (uint8_t)((level & 7) << 5);
    out[1] = opcode;
    out[2] = flags;
    out[3] = tlv_offset;
}

static void put_stamp(uint8_t *at, const uint32_t t[2])
{
    if (t) {
        ov_put32(at, t[0]);
        ov_put32(at + 4, t[1]);
    }
}

uint8_t ov_tpoam_y1731_alarm_period_code(uint32_t period_ms)
{
    return period_ms == PERIOD_1MIN_MS ? Y1731_PERIOD_1MIN : Y1731_PERIOD_1S;
}

uint32_t ov_tpoam_y1731_period_ms(uint8_t code)
{
    switch (code) {
    case Y1731_PERIOD_1S:
        return PERIOD_1S_MS;
    case Y1731_PERIOD_1MIN:
        return PERIOD_1MIN_MS;
    default:
        return 0;
    }
}

static uint32_t alarm(uint8_t *out, uint32_t room, uint8_t level, uint8_t opcode, uint32_t period_ms)
{
    if (room < Y1731_AIS_LEN)
        return 0;
    memset(out, 0, room);
    header(out, level, opcode, ov_tpoam_y1731_alarm_period_code(period_ms), 0);
    out[4] = Y1731_END_TLV;
    return Y1731_AIS_LEN;
}

uint32_t ov_tpoam_y1731_encode_ais(uint8_t *out, uint32_t room, uint8_t level, uint32_t period_ms)
{
    return alarm(out, room, level, Y1731_OP_AIS, period_ms);
}

uint32_t ov_tpoam_y1731_encode_lck(uint8_t *out, uint32_t room, uint8_t level, uint32_t period_ms)
{
    return alarm(out, room, level, Y1731_OP_LCK, period_ms);
}

uint32_t ov_tpoam_y1731_encode_1dm(uint8_t *out, uint32_t room, uint8_t level, uint8_t tlv_offset,
                                   const uint32_t tx[2])
{
    if (room < Y1731_1DM_LEN)
        return 0;
    memset(out, 0, room);
    header(out, level, Y1731_OP_1DM, 0, tlv_offset ? tlv_offset : Y1731_1DM_TLV_OFFSET);
    put_stamp(out + 4, tx);
    return Y1731_1DM_LEN;
}

uint32_t ov_tpoam_y1731_encode_dm(uint8_t *out, uint32_t room, uint8_t level, uint8_t opcode, uint8_t tlv_offset,
                                  const uint32_t txf[2], const uint32_t rxf[2], const uint32_t txb[2])
{
    if (room < Y1731_DM_LEN)
        return 0;
    memset(out, 0, room);
    header(out, level, opcode, 0, tlv_offset ? tlv_offset : Y1731_DM_TLV_OFFSET);
    put_stamp(out + 4, txf);
    put_stamp(out + 12, rxf);
    put_stamp(out + 20, txb);
    return Y1731_DM_LEN;
}

uint32_t ov_tpoam_y1731_encode_lm(uint8_t *out, uint32_t room, uint8_t level, uint8_t opcode, uint8_t tlv_offset,
                                  uint32_t tx_fcf, uint32_t rx_fcf, uint32_t tx_fcb)
{
    if (room < Y1731_LM_LEN)
        return 0;
    memset(out, 0, room);
    header(out, level, opcode, 0, tlv_offset ? tlv_offset : Y1731_LM_TLV_OFFSET);
    ov_put32(out + 4, tx_fcf);
    ov_put32(out + 8, rx_fcf);
    ov_put32(out + 12, tx_fcb);
    return Y1731_LM_LEN;
}

/* ---- receiving --------------------------------------------------------------------- */

static void alarm_pdu(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length, int lck)
{
    ov_tpoam_count(OV_TPOAM_CNT_ALARM_RX, 1);
    ov_tpoam_count(lck ? OV_TPOAM_CNT_LCK_RX : OV_TPOAM_CNT_AIS_RX, 1);
    if (r->alarm_style != OV_TPOAM_ALARM_Y1731) {
        ov_tpoam_log(Y1731, 4, "We are configured not to support Y.1731 Alarm\n");
        return;
    }
    if (lck) {
        ov_tpoam_log(Y1731, 7, "handling Y1731 LCK\n");
        ov_tpoam_lck_rcv(r, sm_id, pdu, length);
    } else {
        ov_tpoam_log(Y1731, 7, "handling Y1731 AIS\n");
        ov_tpoam_ais_rcv(r, sm_id, pdu, length);
    }
}

static void aps_pdu(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length)
{
    ov_tpoam_count(OV_TPOAM_CNT_APS_RX, 1);
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING) {
        ov_tpoam_log(Y1731, 7, "Rejecting Y1731 APS since the range role is not protecting\n");
        return;
    }
    ov_tpoam_log(Y1731, 7, "handling Y1731 APS\n");
    if (r->protection_protocol != OV_TPOAM_PROT_G8031) {
        ov_tpoam_log(Y1731, 2, "Received APS G8031 Packet when running IETF MPLS-TP PSC!! Discarding.\n");
        return;
    }
    ov_tpoam_aps_g8031_rx(r, sm_id, pdu, length);
}

void ov_tpoam_y1731_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                        uint16_t channel_type)
{
    /* The common header holds the OpCode; anything shorter is no PDU. */
    if (length < Y1731_HDR_LEN)
        return;
    const uint8_t opcode = pdu[1];
    switch (opcode) {
    case Y1731_OP_CCM:
        if (r->cc_type == 3 && ov_tpoam_fn.y1731_ccm_rcv)
            ov_tpoam_fn.y1731_ccm_rcv(r, sm_id, pdu, length, channel_type);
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
        ov_tpoam_log(Y1731, 7, "handling Y1731 LM\n");
        ov_tpoam_y1731_lm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    case Y1731_OP_1DM:
        ov_tpoam_count(OV_TPOAM_CNT_DM_REQ_RX, 1);
        ov_tpoam_log(Y1731, 7, "handling Y1731 DM\n");
        ov_tpoam_y1731_1dm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    case Y1731_OP_DMR:
    case Y1731_OP_DMM:
        ov_tpoam_count(opcode == Y1731_OP_DMR ? OV_TPOAM_CNT_DM_REPLY_RX : OV_TPOAM_CNT_DM_REQ_RX, 1);
        ov_tpoam_log(Y1731, 7, "handling Y1731 DM\n");
        ov_tpoam_y1731_dm_rcv(r, sm_id, pdu, length, channel_type);
        break;
    default:
        ov_tpoam_log(Y1731, 7, "unhandled Y1731 opcode %d\n", opcode);
        break;
    }
}

void ov_tpoam_y1731_register(void) { ov_tpoam_set_rx_handler(OV_TPOAM_CH_Y1731, ov_tpoam_y1731_rcv); }
