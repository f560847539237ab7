/* Loss measurement of an LSP/PW with emulated counters: the querier sends
 * a series of queries whose transmit counter grows by a step per query and
 * keeps the counters of the latest response (the RFC 6374 LM message on
 * channel 0x000B, or Y.1731 LMM/LMR); the responder answers with an
 * emulated data stream's counters. The loss itself is the chassis's to
 * compute. Channel 0x000B is RFC 6374's inferred LM: no data traffic is
 * counted here, the counters belong to an emulated stream. */
#include <string.h>

#include "ov_tpoam_oam.h"
#include "pal_memory.h"

#define LM OV_TPOAM_LOG_LM
#define SM OV_TPOAM_SM_FMT
#define SMA(r, s) OV_TPOAM_SM_ARGS(r, s)

#define HDR 12
#define FIRST_TTL 64
#define GAL_TTL 1
#define IETF_LM_PACKET (HDR + OV_TPOAM_IETF_LM_LEN)
#define Y1731_LM_PACKET 32
#define Y1731_LM_HEADER 4

/* The LM message of RFC 6374 section 3.1: version and flags, control
 * code, message length, DFlags and OTF, the session identifier (26 bits)
 * with the DS field (6 bits), the origin timestamp, four counters. The
 * query's sequence number travels as the origin timestamp in the
 * sequence-number format, and comes back in the response. */
enum { LMF_FLAGS = 0, LMF_CODE = 1, LMF_LENGTH = 2, LMF_DFLAGS_OTF = 4, LMF_SESSION = 8, LMF_SEQ = 12, LMF_C1 = 20,
       LMF_C2 = 28, LMF_C3 = 36, LMF_C4 = 44 };
#define LM_FLAG_R 0x08
#define LM_DFLAG_X 0x80 /* 64-bit counters */
#define OTF_SEQUENCE 1
#define SESSION_SHIFT 6
enum { LM_CC_RESPONSE_REQUESTED = 0, LM_CC_NO_RESPONSE = 2, LM_CC_SUCCESS = 1 };
#define Y1731_TXFCF 4
#define Y1731_RXFCF 8
#define Y1731_TXFCB 12

/* ---- 64-bit values ------------------------------------------------------------------ */

static int host_order; /* 0 unknown, 1 big-endian, 2 little-endian */

uint64_t ov_tpoam_ntohll(uint64_t v)
{
    int order = __atomic_load_n(&host_order, __ATOMIC_RELAXED);
    if (!order) {
        const uint16_t probe = 1;
        uint8_t first;
        memcpy(&first, &probe, 1);
        order = first ? 2 : 1;
        __atomic_store_n(&host_order, order, __ATOMIC_RELAXED);
        ov_tpoam_log(LM, 6, "Endianness Initialized to %s\n", order == 1 ? "BIG-E" : "LITTLE-E");
    }
    return order == 1 ? v : __builtin_bswap64(v);
}

/* The 64-bit fields go through the host order the first use settles. */
static uint64_t get64(struct ov_rd *m, size_t at) { return ov_tpoam_ntohll(ov_rd_ne64_at(m, at)); }

static void put64(struct ov_wr *m, size_t at, uint64_t v)
{
    v = ov_tpoam_ntohll(v);
    ov_wr_bytes_at(m, at, &v, sizeof v);
}

static uint32_t session_of(struct ov_rd *m) { return ov_rd_u32_at(m, LMF_SESSION) >> SESSION_SHIFT; }

/* The message of one of our own packets, past its head. */
static struct ov_rd own_message(const struct ov_wr *m)
{
    struct ov_rd r;
    ov_rd_init(&r, m->data, m->size);
    return r;
}

static uint64_t low_word(uint64_t v) { return v & 0xFFFFFFFFu; }

/* 64-bit counters add with the carry; 32-bit ones keep the low words. */
static uint64_t advance(uint64_t count, uint64_t step, int wide)
{
    return wide ? count + step : low_word(low_word(count) + low_word(step));
}

/* ---- parameters ----------------------------------------------------------------------- */

void ov_tpoam_lm_param_defaults(struct ov_tpoam_lm_param *p)
{
    memset(p, 0, sizeof *p);
    p->start_tx_count = 1000;
    p->tx_step = 1000;
    p->start_rx_count = 900;
    p->rx_step = 1000;
    p->lm_type = OV_TPOAM_LM_IETF;
    p->reply_mode = OV_TPOAM_REPLY_EXPECTED;
    p->iterations = 10;
    p->interval_ms = OV_TPOAM_QUERY_INTERVAL_MS;
    p->response_timeout_ms = 1000;
    p->priority = 7;
    p->counters_64bit = 1;
}

void ov_tpoam_lm_param_read(const uint8_t *b, struct ov_tpoam_lm_param *p)
{
    struct ov_rd m;
    ov_rd_init(&m, b, OV_TPOAM_LM_PARAM_LEN);
    p->start_tx_count = ov_rd_ne64_at(&m, OV_TPOAM_LMP_TX_START);
    p->tx_step = ov_rd_ne64_at(&m, OV_TPOAM_LMP_TX_STEP);
    p->start_rx_count = ov_rd_ne64_at(&m, OV_TPOAM_LMP_RX_START);
    p->rx_step = ov_rd_ne64_at(&m, OV_TPOAM_LMP_RX_STEP);
    p->lm_type = ov_rd_ne32_at(&m, OV_TPOAM_LMP_TYPE);
    p->reply_mode = ov_rd_ne32_at(&m, OV_TPOAM_LMP_REPLY_MODE);
    p->iterations = ov_rd_ne32_at(&m, OV_TPOAM_LMP_ITERATIONS);
    p->interval_ms = ov_rd_ne32_at(&m, OV_TPOAM_LMP_INTERVAL);
    p->response_timeout_ms = ov_rd_ne32_at(&m, OV_TPOAM_LMP_TIMEOUT);
    p->priority = ov_rd_u8_at(&m, OV_TPOAM_LMP_TC);
    p->counters_64bit = ov_rd_u8_at(&m, OV_TPOAM_LMP_64BIT);
}

struct ov_tpoam_lm *ov_tpoam_lm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    if (!sm->lm) {
        struct ov_tpoam_lm *l = pal_mem_zalloc(MTYPE_OV_TPOAM_LM, sizeof *l);
        if (l) {
            l->lm_data_rx = r->lm_rx_count_start;
            l->lm_data_tx = r->lm_tx_count_start;
        }
        sm->lm = l;
    }
    return sm->lm;
}

/* The emulated counters start from the range's values; the block that
 * holds them is made when the LSP/PW first needs it (ov_tpoam_lm_of), so a
 * range of many LSP/PWs costs nothing until loss is measured on them. */
void ov_tpoam_lm_counters_init(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    if (l) {
        l->lm_data_rx = r->lm_rx_count_start;
        l->lm_data_tx = r->lm_tx_count_start;
    }
    ov_tpoam_log(LM, 7, SM "Data Rx Counter Initialized to %lld , Tx Counter Initialized to %lld.\n", SMA(r, sm_id),
                 (long long)r->lm_rx_count_start, (long long)r->lm_tx_count_start);
}

/* ---- packets --------------------------------------------------------------------------- */

static struct stream *with_labels(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t size, uint8_t tc,
                                  uint16_t channel)
{
    struct stream *s = stream_create(size);
    if (!s)
        return NULL;
    uint32_t first = 0, second = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second);
    ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, tc, 0, FIRST_TTL), ov_tpoam_label_entry(second, tc, 1, GAL_TTL),
                          channel);
    return s;
}

static uint16_t channel_of(const struct stream *s) { return ov_tpoam_packet_channel(s); }

static int send_stream(struct ov_tpoam_lsp_pw_range *r, struct stream *s)
{
    return s && r->iface && ov_tpoam_transmit(r->iface, s->data, stream_get_size(s)) == 1;
}

static struct stream *create_ietf_lm_req(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_lm *l)
{
    struct stream *s = with_labels(r, sm_id, IETF_LM_PACKET, l->lm_param.priority, OV_TPOAM_CH_LM);
    if (!s)
        return NULL;
    l->lm_session_id++;
    struct ov_wr m = ov_tpoam_packet_writer(s, HDR);
    ov_wr_bytes_at(&m, 0, NULL, OV_TPOAM_IETF_LM_LEN);
    ov_wr_u8_at(&m, LMF_FLAGS, 0);
    ov_wr_u8_at(&m, LMF_CODE,
                l->lm_param.reply_mode == OV_TPOAM_REPLY_EXPECTED ? LM_CC_RESPONSE_REQUESTED : LM_CC_NO_RESPONSE);
    ov_wr_u16_at(&m, LMF_LENGTH, OV_TPOAM_IETF_LM_LEN);
    ov_wr_u8_at(&m, LMF_DFLAGS_OTF, (uint8_t)((l->lm_param.counters_64bit ? LM_DFLAG_X : 0) | OTF_SEQUENCE));
    ov_wr_u32_at(&m, LMF_SESSION, (uint32_t)l->lm_session_id << SESSION_SHIFT);
    put64(&m, LMF_SEQ, 0);
    put64(&m, LMF_C1, l->lm_tx_count);
    return s;
}

static struct stream *create_y1731_lmm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_lm *l)
{
    struct stream *s = with_labels(r, sm_id, Y1731_LM_PACKET, l->lm_param.priority, OV_TPOAM_CH_Y1731);
    if (s)
        ov_tpoam_y1731_encode_lm(r->meg_level, Y1731_OP_LMM, s->data + HDR, Y1731_LM_PACKET - HDR, 0,
                                 (uint32_t)low_word(l->lm_tx_count), 0, 0);
    return s;
}

/* ---- the querier ----------------------------------------------------------------------- */

static void abort_measurement(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_lm *l)
{
    ov_tpoam_sm_timer_stop(&l->lm_tx_timer, 0);
    ov_tpoam_sm_timer_stop(&l->lm_wait_timer, 0);
    if (l->lm_request) {
        stream_destroy(l->lm_request);
        l->lm_request = NULL;
    }
    l->lm_active = 0;
    if (l->owed) {
        l->owed = 0;
        ov_tpoam_learned_info_count_off(r, sm_id, OV_TPOAM_LI_LM, LM);
    }
}

int ov_tpoam_lm_start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_lm_param *p)
{
    ov_tpoam_log(LM, 6, SM "LM trigger recieved.\n", SMA(r, sm_id));
    struct ov_tpoam_lm *l = ov_tpoam_lm_of(r, sm_id);
    if (!l)
        return 2;
    if (l->lm_active) {
        ov_tpoam_log(LM, 4, SM "LM in progress for %d , aborting on new command.\n", SMA(r, sm_id), (int)sm_id);
        abort_measurement(r, sm_id, l);
    }
    l->lm_param = *p;
    ov_tpoam_query_series(&l->lm_param.iterations, &l->lm_param.interval_ms);
    ov_tpoam_log(LM, 6, SM "LM Trigger: Draft:%d,Reply Mode:%d,64bit:%d,iterations:%d,interval:%d\n", SMA(r, sm_id),
                 (int)p->lm_type, (int)p->reply_mode, p->counters_64bit, (int)l->lm_param.iterations,
                 (int)p->interval_ms);
    ov_tpoam_log(LM, 6,
                 SM "            Start Tx Cnt:%llX,Tx Step:%llX,Start Rx Cnt:%llX,Rx Step:%llX,TC:%d,Resp Timeout:%d\n",
                 SMA(r, sm_id), (unsigned long long)p->start_tx_count, (unsigned long long)p->tx_step,
                 (unsigned long long)p->start_rx_count, (unsigned long long)p->rx_step, p->priority,
                 (int)p->response_timeout_ms);
    l->lm_queries_sent = l->lm_responses = l->lm_last_remote_64bit = 0;
    l->lm_last_my_tx = l->lm_last_dut_rx = l->lm_last_dut_tx = 0;
    l->lm_tx_count = p->start_tx_count;
    if (l->lm_request) {
        stream_destroy(l->lm_request);
        l->lm_request = NULL;
    }
    if (p->lm_type == OV_TPOAM_LM_IETF) {
        ov_tpoam_log(LM, 6, SM "Starting IETF based LM.\n", SMA(r, sm_id));
        l->lm_request = create_ietf_lm_req(r, sm_id, l);
    } else if (p->lm_type == OV_TPOAM_LM_Y1731) {
        ov_tpoam_log(LM, 6, SM "Starting Y1731 based LM.\n", SMA(r, sm_id));
        l->lm_request = create_y1731_lmm(r, sm_id, l);
    } else {
        return 2;
    }
    if (!l->lm_request)
        return 2;
    if (send_stream(r, l->lm_request)) {
        ov_tpoam_count(OV_TPOAM_CNT_LM_REQ_TX, 1);
        ov_tpoam_log(LM, 8, SM " Sent LM packet for lsp/pw.\n", SMA(r, sm_id));
    }
    l->lm_queries_sent++;
    const uint32_t before = l->lm_param.iterations--;
    const int expected = p->reply_mode == OV_TPOAM_REPLY_EXPECTED;
    if (before == 1) {
        if (!expected) {
            ov_tpoam_log(LM, 6, SM "No response required LM trigger completed.\n", SMA(r, sm_id));
            stream_destroy(l->lm_request);
            l->lm_request = NULL;
            return 2;
        }
        struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
        ov_tpoam_log(LM, 6, SM "Started timeout of %d ms for LM trigger.\n", SMA(r, sm_id), (int)p->response_timeout_ms);
        if (a)
            l->lm_wait_timer = ov_timer_add_msec(ov_tpoam_lm_response_timeout, a, (int32_t)p->response_timeout_ms);
    } else {
        struct ov_tpoam_sm_thread_arg *a = ov_tpoam_sm_arg_new(r, sm_id);
        if (a)
            l->lm_tx_timer = ov_timer_add_msec(ov_tpoam_ietf_lm_tx_tmr, a, (int32_t)l->lm_param.interval_ms);
        ov_tpoam_log(LM, 6, SM "Started LM trigger timer of %d ms .\n", SMA(r, sm_id), (int)l->lm_param.interval_ms);
    }
    l->lm_active = 1;
    return expected ? 1 : 2;
}

int handle_lm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    struct ov_tpoam_lm_param p;
    ov_tpoam_lm_param_read(params, &p);
    return ov_tpoam_lm_start(r, sm_id, &p);
}

int ov_tpoam_ietf_lm_tx_tmr(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    l->lm_tx_count = advance(l->lm_tx_count, l->lm_param.tx_step, l->lm_param.counters_64bit);
    if (l->lm_request) {
        struct ov_wr m = ov_tpoam_packet_writer(l->lm_request, HDR);
        if (channel_of(l->lm_request) == OV_TPOAM_CH_LM) {
            struct ov_rd own = own_message(&m);
            const uint64_t seq = get64(&own, LMF_SEQ) + 1;
            put64(&m, LMF_SEQ, seq);
            put64(&m, LMF_C1, l->lm_tx_count);
            ov_tpoam_log(LM, 7, SM "IETF LM Request :Updated Sequence Number to %llX and Tx counter to %llX\n",
                         SMA(r, sm_id), (unsigned long long)seq, (unsigned long long)l->lm_tx_count);
        } else {
            ov_wr_u32_at(&m, Y1731_TXFCF, (uint32_t)low_word(l->lm_tx_count));
            ov_tpoam_log(LM, 7, SM "Y1731 LM Request :Updated Tx counter to %d\n", SMA(r, sm_id),
                         (int)low_word(l->lm_tx_count));
        }
        if (send_stream(r, l->lm_request)) {
            ov_tpoam_count(OV_TPOAM_CNT_LM_REQ_TX, 1);
            ov_tpoam_log(LM, 8, SM "Sent LM Req iteration %d \n", SMA(r, sm_id), (int)l->lm_param.iterations);
        }
    }
    l->lm_queries_sent++;
    const uint32_t before = l->lm_param.iterations--;
    if (before == 1) {
        struct ov_tpoam_sm_thread_arg *kept = ov_tpoam_sm_timer_stop(&l->lm_tx_timer, 1);
        if (l->lm_param.reply_mode == OV_TPOAM_REPLY_EXPECTED) {
            ov_tpoam_log(LM, 6, SM "Started timeout of %d ms for LM trigger \n", SMA(r, sm_id),
                         (int)l->lm_param.response_timeout_ms);
            l->lm_wait_timer = ov_timer_add_msec(ov_tpoam_lm_response_timeout, kept, (int32_t)l->lm_param.response_timeout_ms);
        } else {
            ov_tpoam_log(LM, 6, SM "No response LM trigger completed.\n", SMA(r, sm_id));
            ov_tpoam_sm_arg_free(kept);
            l->lm_active = 0;
            if (l->lm_request) {
                stream_destroy(l->lm_request);
                l->lm_request = NULL;
            }
        }
    }
    return 1;
}

static void lm_complete(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_lm *l)
{
    uint32_t out1 = 0, out2 = 0, in1 = 0, in2 = 0;
    ov_tpoam_get_labels_from_smid(r, sm_id, &out1, &out2);
    ov_tpoam_get_in_labels_from_smid(r, sm_id, &in1, &in2);
    const int lsp = r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE;
    ov_tpoam_log(LM, 6, SM "LM Trigger Complete:Type:%s In-labels %d-%d Out-labels %d-%d \n", SMA(r, sm_id),
                 lsp ? "LSP" : "PW", (int)in1, (int)in2, (int)out1, (int)out2);
    ov_tpoam_log(LM, 6, SM "Queries %d Responses %d\n", SMA(r, sm_id), (int)l->lm_queries_sent, (int)l->lm_responses);
    ov_tpoam_log(LM, 6,
                 SM "Last Resp: My Tx:%lld(0x%llx) , DUT Rx:%lld(0x%llx) DUT Tx:%lld(0x%llx) ,Remote using 64 bits:%c\n",
                 SMA(r, sm_id), (long long)l->lm_last_my_tx, (unsigned long long)l->lm_last_my_tx,
                 (long long)l->lm_last_dut_rx, (unsigned long long)l->lm_last_dut_rx, (long long)l->lm_last_dut_tx,
                 (unsigned long long)l->lm_last_dut_tx, l->lm_last_remote_64bit ? 'y' : 'n');
    /* Only a measurement that an open answer waits for has a place in it. */
    uint8_t *rec = l->owed ? get_next_append_position(r, sm_id, LM, OV_TPOAM_LI_LM, OV_TPOAM_LM_RESULT_LEN) : NULL;
    l->owed = 0;
    if (!rec) {
        ov_tpoam_log(LM, 2, SM "LM complete but failed when attempting to send back learned info to client\n",
                     SMA(r, sm_id));
        return;
    }
    struct ov_wr w = ov_tpoam_record_writer(rec, OV_TPOAM_LM_RESULT_LEN);
    ov_tpoam_result_labels(&w, out1, out2, in1, in2, lsp);
    ov_wr_u32_at(&w, OV_TPOAM_LMR_QUERIES, l->lm_queries_sent);
    ov_wr_u32_at(&w, OV_TPOAM_LMR_RESPONSES, l->lm_responses);
    ov_wr_u8_at(&w, OV_TPOAM_LMR_REMOTE_64BIT, (uint8_t)l->lm_last_remote_64bit);
    ov_wr_u64_at(&w, OV_TPOAM_LMR_MY_TX, l->lm_last_my_tx);
    ov_wr_u64_at(&w, OV_TPOAM_LMR_DUT_RX, l->lm_last_dut_rx);
    ov_wr_u64_at(&w, OV_TPOAM_LMR_DUT_TX, l->lm_last_dut_tx);
    reply_learned_info_record_appended(r, sm_id, OV_TPOAM_LI_LM, LM);
}

int ov_tpoam_lm_response_timeout(struct thread *t)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    lm_complete(r, sm_id, l);
    ov_tpoam_log(LM, 4, SM "LM trigger timed out when waiting for last response.\n", SMA(r, sm_id));
    l->lm_active = 0;
    ov_tpoam_sm_timer_stop(&l->lm_wait_timer, 0);
    return 1;
}

static void handle_lm_response(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint64_t dut_tx, uint64_t dut_rx,
                               uint64_t my_tx, int wide)
{
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    if (!l || !l->lm_active) {
        ov_tpoam_log(LM, 4, SM " Received a response without any trigger!\n", SMA(r, sm_id));
        return;
    }
    l->lm_responses++;
    l->lm_last_dut_tx = dut_tx;
    l->lm_last_dut_rx = dut_rx;
    l->lm_last_my_tx = my_tx;
    l->lm_last_remote_64bit = wide ? 1 : 0;
    if (l->lm_wait_timer) {
        lm_complete(r, sm_id, l);
        ov_tpoam_log(LM, 6, SM "Recieved last response. Triggered LM completed.\n", SMA(r, sm_id));
        ov_tpoam_sm_timer_stop(&l->lm_wait_timer, 0);
        l->lm_active = 0;
    }
}

/* ---- the responder ---------------------------------------------------------------------- */

/* The counters of an IETF LM message of at least its fixed length. */
static void log_counters(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_rd *m)
{
    ov_tpoam_log(LM, 8, SM "Counters: C1=%llX C2=%llX C3=%llX C4=%llX \n", SMA(r, sm_id),
                 (unsigned long long)ov_rd_u64_at(m, LMF_C1), (unsigned long long)ov_rd_u64_at(m, LMF_C2),
                 (unsigned long long)ov_rd_u64_at(m, LMF_C3), (unsigned long long)ov_rd_u64_at(m, LMF_C4));
}

/* `q` is the query as received: an IETF one of at least its fixed length
 * or a Y.1731 LMM, of which nothing more is read. */
static void handle_lm_query(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint64_t query_tx, int response_required,
                            uint16_t channel_type, struct ov_rd *q)
{
    if (r->lm_config_type == OV_TPOAM_LM_IETF && channel_type == OV_TPOAM_CH_Y1731) {
        ov_tpoam_log(LM, 4, SM "Configured LM is of type IETF and recieved LM Req of type Y1731.Discarding.\n",
                     SMA(r, sm_id));
        return;
    }
    if (r->lm_config_type == OV_TPOAM_LM_Y1731 && channel_type == OV_TPOAM_CH_LM) {
        ov_tpoam_log(LM, 4, SM "Configured LM is of type Y1731 and recieved LM Req is of type IETF.Discarding.\n",
                     SMA(r, sm_id));
        return;
    }
    if (!response_required)
        return;
    struct ov_tpoam_lm *l = ov_tpoam_lm_of(r, sm_id);
    if (!l)
        return;
    const int ietf = channel_type == OV_TPOAM_CH_LM;
    if (l->lm_response && channel_of(l->lm_response) == channel_type) {
        struct ov_wr m = ov_tpoam_packet_writer(l->lm_response, HDR);
        struct ov_rd own = own_message(&m);
        if (ietf) {
            ov_wr_u32_at(&m, LMF_SESSION, ov_rd_u32_at(q, LMF_SESSION));
            ov_wr_u64_at(&m, LMF_SEQ, ov_rd_u64_at(q, LMF_SEQ));
            ov_wr_u8_at(&m, LMF_DFLAGS_OTF,
                        (uint8_t)((ov_rd_u8_at(&own, LMF_DFLAGS_OTF) & LM_DFLAG_X) |
                                  (ov_rd_u8_at(q, LMF_DFLAGS_OTF) & 0x0F)));
            put64(&m, LMF_C1, l->lm_data_tx);
            put64(&m, LMF_C3, query_tx);
            put64(&m, LMF_C4, l->lm_data_rx);
            ov_tpoam_log(LM, 8, SM "Updated LM Response. Session Id = %d Sequence Number = %llX\n", SMA(r, sm_id),
                         (int)session_of(&own), (unsigned long long)get64(&own, LMF_SEQ));
            struct ov_rd fixed;
            ov_rd_init(&fixed, own.data, OV_TPOAM_IETF_LM_LEN);
            log_counters(r, sm_id, &fixed);
        } else {
            ov_wr_u32_at(&m, Y1731_TXFCF, (uint32_t)query_tx);
            ov_wr_u32_at(&m, Y1731_RXFCF, (uint32_t)low_word(l->lm_data_rx));
            ov_wr_u32_at(&m, Y1731_TXFCB, (uint32_t)low_word(l->lm_data_tx));
            ov_tpoam_log(LM, 8, SM "Updated LM Response. tx_fcf = %d; rx_fcf = %d; tx_fcb = %d\n", SMA(r, sm_id),
                         (int)query_tx, (int)low_word(l->lm_data_rx), (int)low_word(l->lm_data_tx));
        }
    } else {
        if (l->lm_response)
            stream_destroy(l->lm_response);
        ov_tpoam_log(LM, 6, SM "Creating new LM Response packet.\n", SMA(r, sm_id));
        l->lm_response = with_labels(r, sm_id, ietf ? IETF_LM_PACKET : Y1731_LM_PACKET, r->lm_priority, channel_type);
        if (!l->lm_response)
            return;
        struct ov_wr m = ov_tpoam_packet_writer(l->lm_response, HDR);
        if (ietf) {
            /* RFC 6374 section 3.1: the session identifier, DS field and
             * origin timestamp (with its format) come back as they came. */
            ov_wr_bytes_at(&m, 0, NULL, OV_TPOAM_IETF_LM_LEN);
            ov_wr_u8_at(&m, LMF_FLAGS, LM_FLAG_R);
            ov_wr_u8_at(&m, LMF_CODE, LM_CC_SUCCESS);
            ov_wr_u16_at(&m, LMF_LENGTH, OV_TPOAM_IETF_LM_LEN);
            ov_wr_u8_at(&m, LMF_DFLAGS_OTF,
                        (uint8_t)((r->lm_counters_64bit ? LM_DFLAG_X : 0) | (ov_rd_u8_at(q, LMF_DFLAGS_OTF) & 0x0F)));
            ov_wr_u32_at(&m, LMF_SESSION, ov_rd_u32_at(q, LMF_SESSION));
            ov_wr_u64_at(&m, LMF_SEQ, ov_rd_u64_at(q, LMF_SEQ));
            put64(&m, LMF_C1, l->lm_data_tx);
            put64(&m, LMF_C3, query_tx);
            put64(&m, LMF_C4, l->lm_data_rx);
        } else {
            ov_tpoam_y1731_encode_lm(r->meg_level, Y1731_OP_LMR, ov_wr_ptr_at(&m, 0, Y1731_LM_PACKET - HDR),
                                     Y1731_LM_PACKET - HDR, 0, (uint32_t)query_tx,
                                     (uint32_t)low_word(l->lm_data_rx), (uint32_t)low_word(l->lm_data_tx));
        }
    }
    if (send_stream(r, l->lm_response)) {
        ov_tpoam_count(OV_TPOAM_CNT_LM_REPLY_TX, 1);
        ov_tpoam_log(LM, 8, SM " Sent LM Response packet.\n", SMA(r, sm_id));
    }
    /* The emulated data stream moves on whether or not the answer left. */
    const int wide = ietf && r->lm_counters_64bit;
    l->lm_data_rx = advance(l->lm_data_rx, r->lm_rx_step, wide);
    l->lm_data_tx = advance(l->lm_data_tx, r->lm_tx_step, wide);
}

/* ---- receiving ----------------------------------------------------------------------------- */

void ov_tpoam_ietf_lm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *m, uint32_t length,
                          uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, m, length);
    if (length < OV_TPOAM_IETF_LM_LEN)
        return;
    const uint64_t seq = ov_rd_u64_at(&pk, LMF_SEQ), c1 = ov_rd_u64_at(&pk, LMF_C1), c3 = ov_rd_u64_at(&pk, LMF_C3),
                   c4 = ov_rd_u64_at(&pk, LMF_C4);
    const int response = (ov_rd_u8_at(&pk, LMF_FLAGS) & LM_FLAG_R) != 0;
    ov_tpoam_log(LM, 8, SM "Recieved IETF LM packet(len%d)\n", SMA(r, sm_id), (int)length);
    ov_tpoam_log(LM, 8, SM "Ver = %d ,Query = %s Control Code = %d Session Id = %d Sequence = %llX\n", SMA(r, sm_id),
                 ov_rd_u8_at(&pk, LMF_FLAGS) >> 4, response ? "LM-RESPONSE" : "LM-QUERY", ov_rd_u8_at(&pk, LMF_CODE),
                 (int)(ov_rd_u32_at(&pk, LMF_SESSION) >> SESSION_SHIFT), (unsigned long long)seq);
    log_counters(r, sm_id, &pk);
    if (!response) {
        ov_tpoam_count(OV_TPOAM_CNT_LM_REQ_RX, 1);
        handle_lm_query(r, sm_id, c1, ov_rd_u8_at(&pk, LMF_CODE) == LM_CC_RESPONSE_REQUESTED, channel_type, &pk);
        return;
    }
    ov_tpoam_count(OV_TPOAM_CNT_LM_REPLY_RX, 1);
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    if (!l || !l->lm_request) {
        ov_tpoam_log(LM, 4, SM "No existing LM request packet. Discarding LM response.\n", SMA(r, sm_id));
        return;
    }
    if (channel_of(l->lm_request) != channel_type) {
        ov_tpoam_log(LM, 4, SM "My LM Request type is not IETF LM Type.Discarding IETF LM Response.\n", SMA(r, sm_id));
        return;
    }
    const struct ov_wr request = ov_tpoam_packet_writer(l->lm_request, HDR);
    struct ov_rd mine = own_message(&request);
    if (session_of(&mine) != (ov_rd_u32_at(&pk, LMF_SESSION) >> SESSION_SHIFT) || get64(&mine, LMF_SEQ) != seq) {
        ov_tpoam_log(LM, 4,
                     SM "LM Response not matching with Request session id/sequence no.Dropping. My session id = %d , "
                        "My Sequence no = %llX\n",
                     SMA(r, sm_id), (int)session_of(&mine), (unsigned long long)get64(&mine, LMF_SEQ));
        return;
    }
    if (ov_rd_u8_at(&pk, LMF_CODE) != LM_CC_SUCCESS) {
        ov_tpoam_log(LM, 4, SM "LM Response had error code %d. Not processed.\n", SMA(r, sm_id), ov_rd_u8_at(&pk, LMF_CODE));
        return;
    }
    handle_lm_response(r, sm_id, c1, c4, c3, (ov_rd_u8_at(&pk, LMF_DFLAGS_OTF) & LM_DFLAG_X) != 0);
}

void ov_tpoam_y1731_lm_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *pdu, uint32_t length,
                           uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, pdu, length);
    uint8_t header[Y1731_LM_HEADER];
    uint32_t txf, rxf, txb;
    if (ov_tpoam_y1731_decode_lm(pdu, length, header, &txf, &rxf, &txb) < 0)
        return;
    ov_tpoam_log(LM, 8, SM "Recieved Y1731 LM packet(len%d)\n", SMA(r, sm_id), (int)length);
    switch (header[1]) {
    case Y1731_OP_LMM:
        handle_lm_query(r, sm_id, txf, 1, channel_type, &pk);
        break;
    case Y1731_OP_LMR: {
        struct ov_tpoam_lm *l = r->sm[sm_id].lm;
        if (!l || !l->lm_request) {
            ov_tpoam_log(LM, 4, SM "No existing LM request packet. Discarding LM response.\n", SMA(r, sm_id));
            return;
        }
        handle_lm_response(r, sm_id, txb, rxf, txf, 0);
        break;
    }
    default:
        ov_tpoam_log(LM, 8, SM "Recieved Y1731 packet WITH INCORRECT OPCODE %d\n", SMA(r, sm_id), header[1]);
        break;
    }
}

/* ---- teardown ------------------------------------------------------------------------------- */

void ov_tpoam_deinitialize_lm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lm *l = r->sm[sm_id].lm;
    if (!l)
        return;
    abort_measurement(r, sm_id, l);
    if (l->lm_response)
        stream_destroy(l->lm_response);
    pal_mem_free(MTYPE_OV_TPOAM_LM, l);
    r->sm[sm_id].lm = NULL;
}

static void pdu_lm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lm_param p;
    ov_tpoam_lm_param_defaults(&p);
    ov_tpoam_lm_start(r, sm_id, &p);
}

void ov_tpoam_lm_register(void)
{
    ov_tpoam_fn.lm_init_sm = ov_tpoam_lm_counters_init;
    ov_tpoam_fn.lm_deinit_sm = ov_tpoam_deinitialize_lm_per_sm;
    ov_tpoam_fn.lm_trigger = pdu_lm;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_LM, ov_tpoam_ietf_lm_rcv);
}
