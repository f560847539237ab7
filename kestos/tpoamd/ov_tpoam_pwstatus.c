/* PW status signalling for static pseudowires (RFC 6478): on command an
 * LSP/PW sends a PW OAM message with a PW Status TLV, again after one
 * second and then every refresh interval, until the peer's acknowledgement
 * stops or slows it; every status message received is remembered, watched
 * with a timeout of 3.5 refresh intervals and acknowledged at once. */
#include <stdlib.h>

#include "ov_tpoam_psc.h"
#include "pal_memory.h"

#define SM_FMT "[Rtr%u:Intf%u:Range%u:LSP/PW:%u] "
#define SM_ARGS(r, s) (r)->router_index, (r)->iface_index, (r)->range_index, (s)
#define PWS OV_TPOAM_LOG_PWS

/* Two label entries and the channel header take 12 octets, then come the ACH TLV header, the
   common header, the TLV header and the status with 4 each: 12 + 4 * 4 = 28. */
#define PWS_PACKET_LEN 28
#define PWS_COMMON_LEN 4    /* Refresh Timer, Total TLV Length, Flags */
#define PWS_REFRESH 0
#define PWS_FLAGS 3
#define PWS_TLV_TYPE 0x096A /* PW Status TLV */
/* Drops the two top bits of the type field, which are flags in this TLV format, before the
   comparison: 0x896A and 0x096A both match. */
#define PWS_TLV_TYPE_MASK 0x3FFF
#define PWS_TLV_HDR 4
#define PWS_STATUS_LEN 4
#define PWS_ACK_BIT 0x80
#define PWS_TTL 64
#define PWS_GAL_TTL 1
#define PWS_FAST_SEC 1
enum { PWS_MODE_SEND = 1, PWS_MODE_CLEAR = 2 };

/* A refresh of 0 would make a periodic timer of no length: such timers run
 * at one second instead. */
static int32_t period_sec(uint32_t refresh) { return refresh ? (int32_t)refresh : 1; }

/* The argument belongs to the timer it is given to and is released by timer_stop, or handed on to
   the next timer. NULL means out of memory, and callers then start no timer. */
static struct ov_tpoam_sm_thread_arg *arg_new(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_sm_thread_arg *a = pal_mem_zalloc(MTYPE_OV_TPOAM_SM_THREAD_ARG, sizeof *a);
    if (a) {
        a->range = r;
        a->sm_id = sm_id;
    }
    return a;
}

/* Stops a timer; its argument is returned for reuse, or freed. */
static struct ov_tpoam_sm_thread_arg *timer_stop(struct thread **timer, int keep_arg)
{
    if (!*timer)
        return NULL;
    /* Read before thread_cancel, since the thread may not be used after it. A caller that keeps
       the argument becomes its owner; without a running timer the result is NULL even then, and
       trigger_common falls back on arg_new. */
    struct ov_tpoam_sm_thread_arg *a = (*timer)->arg;
    thread_cancel(*timer);
    *timer = NULL;
    if (keep_arg)
        return a;
    pal_mem_free(MTYPE_OV_TPOAM_SM_THREAD_ARG, a);
    return NULL;
}

static struct thread *timer_start(int (*fn)(struct thread *), struct ov_tpoam_sm_thread_arg *a, int32_t sec,
                                  uint32_t refresh)
{
    struct thread *t = ov_timer_add_sec(fn, a, sec);
    /* val records the refresh interval of the message, not the length of this timer. retx_fast
       runs after 1 second yet finds the later interval there, and the receive side compares val
       with a new message to see whether the interval has changed. */
    if (t)
        t->val = (int32_t)refresh;
    return t;
}

/* ---- sending ------------------------------------------------------------------------------ */

static int send_once(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_pws *p = &r->sm[sm_id].pws;
    /* A missing packet, a missing interface and a failed transmit all count as not sent, and
       neither counter moves. The mode of the last trigger decides which counter a success raises. */
    if (!p->tx_buf || !r->iface || ov_tpoam_transmit(r->iface, p->tx_buf->data, stream_get_size(p->tx_buf)) != 1)
        return 0;
    ov_tpoam_count(OV_TPOAM_CNT_PWS_TX, 1);
    if (p->tx_mode == PWS_MODE_SEND)
        p->fault_tx_count++;
    else
        p->clear_tx_count++;
    return 1;
}

static int retransmit(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *a = t->arg;
    struct ov_tpoam_lsp_pw_range *r = a->range;
    const uint32_t s = a->sm_id;
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    if (send_once(r, s)) {
        ov_tpoam_log(PWS, 8, SM_FMT " Sent PW packet for lsp/pw.\n", SM_ARGS(r, s));
        if (p->tx_mode == PWS_MODE_SEND)
            ov_tpoam_log(PWS, 8, SM_FMT "Fault Tx count is now %d\n", SM_ARGS(r, s), (int)p->fault_tx_count);
        else
            ov_tpoam_log(PWS, 8, SM_FMT "Clear Tx count is now %d\n", SM_ARGS(r, s), (int)p->clear_tx_count);
    } else {
        ov_tpoam_log(PWS, 8, SM_FMT " Problem in transmit of PW Status.\n", SM_ARGS(r, s));
    }
    return 0;
}

static int retx_fast(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *a = t->arg;
    struct ov_tpoam_lsp_pw_range *r = a->range;
    const uint32_t s = a->sm_id;
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    const uint32_t refresh = (uint32_t)t->val;
    if (send_once(r, s))
        ov_tpoam_log(PWS, 8, SM_FMT " Fast retransmit: Sent PW Status packet for lsp/pw.\n", SM_ARGS(r, s));
    else
        ov_tpoam_log(PWS, 8, SM_FMT " Fast restransmit: Problem in transmit of PW Status.\n", SM_ARGS(r, s));
    /* This timer runs once and replaces itself, passing its argument on. With a refresh of 30 the
       packets go out at 0, 1, 31 and 61 seconds; with 0, period_sec makes it one a second. */
    a = timer_stop(&p->tx_timer, 1);
    p->tx_timer = timer_start(retransmit, a, period_sec(refresh), refresh);
    return 0;
}

static int build(struct ov_tpoam_lsp_pw_range *r, uint32_t s, uint8_t pw_ttl)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    /* The old packet goes first, so a failure below leaves tx_buf NULL and send_once refuses
       rather than sending an outdated status. */
    if (p->tx_buf) {
        stream_destroy(p->tx_buf);
        p->tx_buf = NULL;
    }
    uint32_t first, second;
    if (ov_tpoam_get_labels_from_smid(r, s, &first, &second) < 0)
        return -1;
    struct stream *b = stream_create(PWS_PACKET_LEN);
    if (!b)
        return -1;
    const uint8_t tc = r->pw_status_tc;
    /* An LSP range carries the GAL as bottom label and the requested TTL in the entry above it;
       otherwise the second label is at the bottom and takes the requested TTL, under an outer
       entry with 64. */
    if (r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE)
        ov_tpoam_put_gach_hdr(b, ov_tpoam_label_entry(first, tc, 0, pw_ttl),
                              ov_tpoam_label_entry(OV_TPOAM_GAL, tc, 1, PWS_GAL_TTL), OV_TPOAM_CH_PW_STATUS);
    else
        ov_tpoam_put_gach_hdr(b, ov_tpoam_label_entry(first, tc, 0, PWS_TTL), ov_tpoam_label_entry(second, tc, 1, pw_ttl),
                              OV_TPOAM_CH_PW_STATUS);
    /* No ACH TLVs follow, so their length is 0 and the common header starts at octet 16 of the
       packet. rx_ack depends on that position when it rewrites the refresh. */
    ov_tpoam_put_ach_tlv_hdr(b, 0);
    stream_putw(b, p->refresh);
    stream_putc(b, PWS_TLV_HDR + PWS_STATUS_LEN);
    stream_putc(b, 0);
    stream_putw(b, PWS_TLV_TYPE);
    stream_putw(b, PWS_STATUS_LEN);
    stream_putl(b, p->local_status);
    p->tx_buf = b;
    return 0;
}

static int trigger_common(struct ov_tpoam_lsp_pw_range *r, uint32_t s, uint8_t pw_ttl)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    if (build(r, s, pw_ttl) < 0)
        return 1;
    if (send_once(r, s))
        ov_tpoam_log(PWS, 8, SM_FMT " Sent PW Status packet for lsp/pw.\n", SM_ARGS(r, s));
    else
        ov_tpoam_log(PWS, 8, SM_FMT " Problem in transmit of PW Status.\n", SM_ARGS(r, s));
    /* A new trigger restarts the series: a running timer is stopped, its argument reused, and one
       repeat after a second comes before the refresh interval, which travels in val to retx_fast. */
    struct ov_tpoam_sm_thread_arg *a = timer_stop(&p->tx_timer, 1);
    if (!a)
        a = arg_new(r, s);
    if (a)
        p->tx_timer = timer_start(retx_fast, a, PWS_FAST_SEC, p->refresh);
    return 1;
}

/* Send parameters: 32-bit status, 16-bit refresh, 8-bit PW TTL. */
static int send_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t s, const uint8_t *params)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    p->tx_mode = PWS_MODE_SEND;
    struct ov_rd b;
    ov_rd_init(&b, params, OV_TPOAM_PWS_SEND_PARAM_LEN);
    p->local_status = ov_rd_ne32_at(&b, OV_TPOAM_PWS_STATUS);
    p->refresh = ov_rd_ne16_at(&b, OV_TPOAM_PWS_REFRESH);
    const uint8_t ttl = ov_rd_u8_at(&b, OV_TPOAM_PWS_TTL);
    ov_tpoam_log(PWS, 6, SM_FMT "PW Status send trigger recieved : Status Code %X, Intv %d, PW TTL %d\n", SM_ARGS(r, s),
                 p->local_status, p->refresh, ttl);
    return trigger_common(r, s, ttl);
}

/* Clear parameters: 16-bit refresh, 8-bit PW TTL. */
static int clear_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t s, const uint8_t *params)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    p->tx_mode = PWS_MODE_CLEAR;
    /* A clear is sent as a status of 0 along the same path as a fault; the mode decides which
       counter and log text are used. */
    p->local_status = 0;
    struct ov_rd b;
    ov_rd_init(&b, params, OV_TPOAM_PWS_CLEAR_PARAM_LEN);
    p->refresh = ov_rd_ne16_at(&b, OV_TPOAM_PWC_REFRESH);
    const uint8_t ttl = ov_rd_u8_at(&b, OV_TPOAM_PWC_TTL);
    ov_tpoam_log(PWS, 6, SM_FMT "PW Status clear trigger recieved : Intv %d, PW TTL %d\n", SM_ARGS(r, s), p->refresh,
                 ttl);
    return trigger_common(r, s, ttl);
}

/* ---- receiving ------------------------------------------------------------------------------- */

struct pws_parse {
    /* Offsets count from the start of the message after the channel header. For a message with no
       ACH TLVs and one status TLV, common is 4, status 8 and end 16. */
    uint32_t common; /* Refresh Timer, Total TLV Length, Flags */
    uint32_t status; /* the PW Status TLV */
    uint32_t end;    /* end of the message */
};

static int parse(struct ov_tpoam_lsp_pw_range *r, uint32_t s, const uint8_t *m, uint32_t length, struct pws_parse *out)
{
    struct ov_rd pk;
    ov_rd_init(&pk, m, length);
    if (length < 4) {
        ov_tpoam_log(PWS, 2, SM_FMT "Packet length is too small.Cant contain ACh Header also.!\n", SM_ARGS(r, s));
        return 0;
    }
    const uint32_t l = ov_rd_u16_at(&pk, 0);
    /* length is at least 4 here, so the unsigned subtraction cannot wrap. The later checks build
       on this one in the same way: each proves the room that the next subtraction needs. */
    if (l > length - 4) {
        ov_tpoam_log(PWS, 2, SM_FMT "GAch TLV Header contains TLVs of length %d. Not enough bytes in packet. Exiting!\n",
                     SM_ARGS(r, s), (int)l);
        return 0;
    }
    out->common = 4 + l;
    if (length - out->common < PWS_COMMON_LEN) {
        ov_tpoam_log(PWS, 2, SM_FMT "No space even for PW Status common header part. Packet too small. Dropping.\n",
                     SM_ARGS(r, s));
        return 0;
    }
    const uint32_t t = ov_rd_u8_at(&pk, out->common + 2);
    /* t counts the octets after the common header, which ends at l + 8. With l 0 and length 16, t
       may be at most 8. */
    if (t > length - (l + 8)) {
        ov_tpoam_log(PWS, 2,
                     SM_FMT "PW Common header specifies TLV length of %d bytes.Not enough bytes in packet (%d) . Dropping.\n",
                     SM_ARGS(r, s), (int)t, (int)length);
        return 0;
    }
    out->end = l + 8 + t;
    ov_tpoam_log(PWS, 7, SM_FMT "Post ACH len set to %d \n", SM_ARGS(r, s), (int)out->end);
    uint32_t at = l + 8;
    /* at cannot pass length: it begins no further than that, and a step is refused unless next is
       below it. Unknown TLVs are skipped, the first PW Status TLV ends the search, and a step
       moves by at least 4, so the loop ends. */
    for (;;) {
        /* A TLV needs its 4-octet header within the packet before it is read. */
        if (length - at < PWS_TLV_HDR) {
            ov_tpoam_log(PWS, 2, SM_FMT "Ran out of buffer while parsing Type %d , Len %d TLV\n", SM_ARGS(r, s), 0, 0);
            return 0;
        }
        const uint16_t type = ov_rd_u16_at(&pk, at) & PWS_TLV_TYPE_MASK;
        const uint32_t tlen = ov_rd_u16_at(&pk, at + 2);
        if (!ov_rd_ok(&pk))
            return 0;
        if (type == PWS_TLV_TYPE) {
            if (tlen != PWS_STATUS_LEN) {
                ov_tpoam_log(PWS, 2, SM_FMT "Got PW Status TLV but length was unexpected (%d)- Exp-%d\n", SM_ARGS(r, s),
                             (int)tlen, PWS_STATUS_LEN);
                return 0;
            }
            if (length - at - PWS_TLV_HDR < PWS_STATUS_LEN) {
                ov_tpoam_log(PWS, 2, SM_FMT "Ran out of buffer while parsing Type %d , Len %d TLV\n", SM_ARGS(r, s),
                             type, (int)tlen);
                return 0;
            }
            out->status = at;
            return 1;
        }
        const uint32_t next = at + PWS_TLV_HDR + tlen;
        if (next >= length) {
            ov_tpoam_log(PWS, 2, SM_FMT "Ran out of buffer while parsing Type %d , Len %d TLV\n", SM_ARGS(r, s), type,
                         (int)tlen);
            return 0;
        }
        ov_tpoam_log(PWS, 4, SM_FMT " Unknown TLV in PW Status message Type %d Len %d\n", SM_ARGS(r, s), type,
                     (int)tlen);
        at = next;
    }
}

static int rx_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *a = t->arg;
    struct ov_tpoam_lsp_pw_range *r = a->range;
    const uint32_t s = a->sm_id;
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    p->remote_status = 0;
    ov_tpoam_log(PWS, 6, SM_FMT "Stopped receiving PW Status. Clear status.\n", SM_ARGS(r, s));
    /* Frees the argument, so nothing may read it after this. The timer thus fires once; a later
       fault message starts a new one. */
    timer_stop(&p->rx_timer, 0);
    return 0;
}

static void acknowledge(struct ov_tpoam_lsp_pw_range *r, uint32_t s, struct ov_rd *pk, const struct pws_parse *pp,
                        uint16_t refresh)
{
    uint32_t first, second;
    if (ov_tpoam_get_labels_from_smid(r, s, &first, &second) < 0)
        return;
    /* 12 octets of labels and channel header go in front of the received message up to its
       declared end, so padding behind it is not sent back: 12 + 16 = 28 for a single status TLV. */
    const uint32_t length = 12 + pp->end;
    uint8_t *ack = malloc(length);
    if (!ack)
        return;
    const uint8_t tc = r->pw_status_tc;
    ov_tpoam_write_gach_hdr(ack, ov_tpoam_label_entry(first, tc, 0, PWS_TTL), ov_tpoam_label_entry(second, tc, 1, PWS_TTL),
                            OV_TPOAM_CH_PW_STATUS);
    /* The message is echoed as it came, so the peer gets back its own status code to match; just
       the refresh and the acknowledge bit are changed afterwards. */
    if (!ov_rd_bytes_at(pk, 0, ack + 12, pp->end)) {
        free(ack);
        return;
    }
    ov_tpoam_log(PWS, 7, SM_FMT "Modifying refresh timer to %d from %d and setting ack in flags which are currently %d\n",
                 SM_ARGS(r, s), refresh, ov_rd_u16_at(pk, pp->common + PWS_REFRESH),
                 ov_rd_u8_at(pk, pp->common + PWS_FLAGS));
    struct ov_wr w = ov_tpoam_record_writer(ack, length);
    const size_t common = OV_TPOAM_PKT_HDR_LEN + pp->common;
    ov_wr_u16_at(&w, common + PWS_REFRESH, refresh);
    ov_wr_u8_at(&w, common + PWS_FLAGS, (uint8_t)(ov_rd_u8_at(pk, pp->common + PWS_FLAGS) | PWS_ACK_BIT));
    if (r->iface && ov_tpoam_transmit(r->iface, ack, length) == 1)
        ov_tpoam_log(PWS, 7, SM_FMT "Sent PW ACK of length %d\n", SM_ARGS(r, s), (int)length);
    else
        ov_tpoam_log(PWS, 2, SM_FMT "Error when sending PW ACK of length %d\n", SM_ARGS(r, s), (int)length);
    free(ack);
}

static void rx_status(struct ov_tpoam_lsp_pw_range *r, uint32_t s, struct ov_rd *pk, const struct pws_parse *pp)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    const uint32_t status = ov_rd_u32_at(pk, pp->status + PWS_TLV_HDR);
    const uint16_t refresh = ov_rd_u16_at(pk, pp->common);
    uint16_t ack_refresh = 0;
    if (status != 0) {
        if (status != p->remote_status) {
            p->remote_status = status;
            ov_tpoam_log(PWS, 6, SM_FMT "PW Status changed to fault code %X\n", SM_ARGS(r, s), status);
        }
        p->fault_rx_count++;
        ov_tpoam_log(PWS, 7, SM_FMT " PW Status Fault Rx = %d \n", SM_ARGS(r, s), (int)p->fault_rx_count);
        /* 3.5 intervals in whole seconds: 30 gives 105, 1 gives 3, and 0 gives 0, which period_sec
           lifts to 1. */
        const int32_t timeout = period_sec(refresh * 7u / 2u);
        /* With the same refresh the running timer is just started over. A different one needs a
           new timer, as both the timeout and val change. */
        if (p->rx_timer && (uint32_t)p->rx_timer->val == refresh) {
            ov_timer_restart(p->rx_timer);
        } else if (p->rx_timer) {
            ov_tpoam_log(PWS, 6, SM_FMT "PW Status: Slow timer : Changing timeout from %d to %d s \n", SM_ARGS(r, s),
                         (int)(period_sec((uint32_t)p->rx_timer->val * 7u / 2u)), (int)timeout);
            struct ov_tpoam_sm_thread_arg *a = timer_stop(&p->rx_timer, 1);
            p->rx_timer = timer_start(rx_timeout, a, timeout, refresh);
        } else {
            struct ov_tpoam_sm_thread_arg *a = arg_new(r, s);
            ov_tpoam_log(PWS, 6, SM_FMT "Fault timeout:Started Rx timeout of %d s.\n", SM_ARGS(r, s), (int)timeout);
            if (a)
                p->rx_timer = timer_start(rx_timeout, a, timeout, refresh);
        }
        /* Tells the peer at which interval to repeat the fault. A clear message is answered with 0
           instead, which rx_ack takes as the order to stop sending. */
        ack_refresh = r->pw_status_ack_refresh;
    } else {
        p->clear_rx_count++;
        ov_tpoam_log(PWS, 7, SM_FMT " PW Status Clear Rx = %d \n", SM_ARGS(r, s), (int)p->clear_rx_count);
        p->remote_status = 0;
        timer_stop(&p->rx_timer, 0);
    }
    acknowledge(r, s, pk, pp, ack_refresh);
}

static void rx_ack(struct ov_tpoam_lsp_pw_range *r, uint32_t s, struct ov_rd *pk, const struct pws_parse *pp)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    const uint16_t refresh = ov_rd_u16_at(pk, pp->common);
    if (refresh == 0) {
        ov_tpoam_log(PWS, 6, SM_FMT "Got 0 intv ACK. Stop sending PW Status.\n", SM_ARGS(r, s));
        timer_stop(&p->tx_timer, 0);
    } else if (p->tx_timer && (uint32_t)p->tx_timer->val != refresh) {
        ov_tpoam_log(PWS, 6, SM_FMT "PW Status: Changing PW Status intv  from %d to %d s\n", SM_ARGS(r, s),
                     p->tx_timer->val, refresh);
        if (p->tx_buf)
            stream_putw_at(p->tx_buf, 16, refresh);
        struct ov_tpoam_sm_thread_arg *a = timer_stop(&p->tx_timer, 1);
        p->tx_timer = timer_start(retx_fast, a, PWS_FAST_SEC, refresh);
    }
    p->refresh = refresh;
}

int ov_tpoam_pw_status_rx(struct ov_tpoam_lsp_pw_range *r, uint32_t s, const uint8_t *m, uint32_t length)
{
    struct pws_parse pp;
    if (!parse(r, s, m, length, &pp))
        return 0;
    struct ov_rd pk;
    ov_rd_init(&pk, m, length);
    ov_tpoam_log(PWS, 8, SM_FMT " Recieved PW Status packet (len%d)\n", SM_ARGS(r, s), (int)length);
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    if (ov_rd_u8_at(&pk, pp.common + 3) & PWS_ACK_BIT) {
        const uint32_t code = ov_rd_u32_at(&pk, pp.status + PWS_TLV_HDR);
        /* An acknowledgement counts only while a timer is sending, and for the code now being
           sent. If fault 1 has been replaced by a clear, a late answer to fault 1 is dropped and
           cannot stop the clear messages. */
        if (p->tx_timer && code == p->local_status)
            rx_ack(r, s, &pk, &pp);
        else if (p->tx_timer)
            ov_tpoam_log(PWS, 4, SM_FMT " Recieved PW Ack with code %X , am sending %X , dropped.\n", SM_ARGS(r, s), code,
                         p->local_status);
        else
            ov_tpoam_log(PWS, 4, SM_FMT " Recieved PW Ack when not sending anything!!\n", SM_ARGS(r, s));
        /* Acknowledgements are neither counted as received status nor answered, so two ends do not
           acknowledge each other without end. */
        return 1;
    }
    ov_tpoam_count(OV_TPOAM_CNT_PWS_RX, 1);
    rx_status(r, s, &pk, &pp);
    return 1;
}

static void pws_receive(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                        uint16_t channel_type)
{
    (void)channel_type;
    ov_tpoam_pw_status_rx(r, sm_id, msg, length);
}

static void pws_deinit(struct ov_tpoam_lsp_pw_range *r, uint32_t s)
{
    struct ov_tpoam_pws *p = &r->sm[s].pws;
    /* Timers go first, since their handlers reach this state through their argument, which is
       freed with them. A second call finds nothing left to release. */
    timer_stop(&p->tx_timer, 0);
    timer_stop(&p->rx_timer, 0);
    if (p->tx_buf) {
        stream_destroy(p->tx_buf);
        p->tx_buf = NULL;
    }
    p->local_status = 0;
    p->remote_status = 0;
}

/* ---- router triggers (sub-codes 8 and 9) ------------------------------------------------------- */

static int router_trigger(struct ov_lib_frame *frame, uint8_t subcode)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t *p = frame->payload;
    const uint32_t length = (uint32_t)ov_rd_left(&m);
    const uint32_t modules = OV_TPOAM_LOG_PWS | OV_TPOAM_LOG_CONFIG;
    const int send = subcode == OV_TPOAM_RTR_PWS_SEND;
    const uint32_t list = send ? OV_TPOAM_PWS_SEND_LIST : OV_TPOAM_PWS_CLEAR_LIST;
    /* The parameters lie between the fixed part and the list of targets. Checking that span also
       shows that length is at least list, so length - list cannot wrap further down. */
    const uint8_t *params = ov_rd_ptr_at(&m, OV_TPOAM_TRG_PARAMS, list - OV_TPOAM_TRG_PARAMS);
    uint32_t rindex = 0;
    if (!ov_rd_ok(&m) || ov_tpoam_router_word(subcode, p, length, &rindex) != 1)
        return 16;
    if (send)
        ov_tpoam_log(modules, 6, "Received Send PW Status Trigger for Router %u\n", rindex);
    else
        ov_tpoam_log(modules, 7, "Received Clear PW Status Trigger for Router %u\n", rindex);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(modules, 2, " No such router !\n");
        return 16;
    }
    uint32_t posted = 0;
    /* params points into the frame, so send_trigger and clear_trigger copy the values out and keep
       no pointer to it. */
    int r = ov_tpoam_post_trigger_to_sms(router, p + list, length - list, send ? send_trigger : clear_trigger, params,
                                         OV_TPOAM_LOG_PWS, &posted);
    if (r < 0)
        ov_tpoam_log(modules, 2, "PW Send Trigger : Error %d when posting trigger\n", r);
    return r;
}

int ov_tpoam_pw_status_router_trigger(struct ov_lib_frame *frame, uint8_t subcode)
{
    return router_trigger(frame, subcode);
}

void ov_tpoam_pw_status_register(void)
{
    /* Until this has run, messages of the channel do not reach this code, and the teardown of an
       LSP/PW has no way through the hook to end its timers. */
    ov_tpoam_fn.pws_deinit_sm = pws_deinit;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_PW_STATUS, pws_receive);
}
