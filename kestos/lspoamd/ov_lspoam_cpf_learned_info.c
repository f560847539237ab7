/* Learned information in the CPF form: 2500-byte frames, each with a
 * 32-byte header that echoes the request's id path, then typed records
 * (100 tunnel summary, 101 BFD session of a tunnel, 102 S-BFD static
 * initiator) behind 10-byte record headers. Every field is written
 * big-endian, field by field; the frame that leaves is 4 bytes longer than
 * its length says, so each buffer keeps 4 spare zero bytes. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_lspoam_oam.h"
#include "pal_memory.h"

#define CPF_SPARE 4
/* An id path longer than this leaves no room for a tunnel summary. */
#define CPF_MAX_IDS ((OV_LSPOAM_OBJ_FRAME_MAX - LSPOAM_CPF_HDR - OV_LSPOAM_OBJ_REC_HEAD - OV_LSPOAM_TS_LEN) / 4)

int ov_lspoam_cpf_reply_begin(struct ov_lspoam_cpf_reply *r, const struct ov_lspoam_cpf_request *req)
{
    r->req = req;
    r->records = 0;
    /* Sent, it belongs to the framed channel, which frees it as a heap block. */
    r->buf = calloc(1, OV_LSPOAM_OBJ_FRAME_MAX + CPF_SPARE);
    if (!r->buf)
        return -1;
    /* The head is complete when the frame closes: its lengths, the last
     * flag and the record count. */
    struct ov_wr w;
    ov_wr_init(&w, r->buf + OV_MSG_OFF_PAYLOAD, OV_LSPOAM_OBJ_FRAME_MAX - OV_MSG_OFF_PAYLOAD);
    ov_wr_u32_at(&w, OV_LSPOAM_OBJ_WORD, req->word);
    ov_wr_u16_at(&w, OV_LSPOAM_OBJ_VERSION, req->version);
    ov_wr_u16_at(&w, OV_LSPOAM_OBJ_TYPE, req->type);
    ov_wr_u16_at(&w, OV_LSPOAM_OBJ_FLAGS, req->flags);
    ov_wr_u32_at(&w, OV_LSPOAM_OBJ_ID_COUNT, req->id_count);
    if (req->id_count)
        ov_wr_bytes_at(&w, OV_LSPOAM_OBJ_IDS, req->ids, 4 * (size_t)req->id_count);
    r->used = LSPOAM_CPF_HDR + 4 * req->id_count;
    return 0;
}

static void reply_close(struct ov_lspoam_cpf_reply *r, int last)
{
    uint8_t *b = r->buf;
    /* Both lengths count every byte after the frame header, the 4 spare
     * ones included: what the CPF client reads. */
    const ov_frame_hdr frame = {LSPOAM_APP_ID, 0, (uint16_t)r->used};
    const ov_msg_hdr msg = {0, OV_LSPOAM_CODE_IFACE, OV_LSPOAM_SUB_LEARNED, 0, 0, (uint16_t)r->used};
    ov_frame_head_write(b, &frame, &msg);
    struct ov_wr w;
    ov_wr_init(&w, b + OV_MSG_OFF_PAYLOAD, OV_LSPOAM_OBJ_HEAD_LEN);
    ov_wr_u8_at(&w, OV_LSPOAM_OBJ_LAST, (uint8_t)(last != 0));
    ov_wr_u32_at(&w, OV_LSPOAM_OBJ_RECORDS, r->records);
    ov_lib_frame_post_raw(b, (uint16_t)(r->used + CPF_SPARE), 5);
    r->buf = NULL;
}

int ov_lspoam_cpf_reply_add(struct ov_lspoam_cpf_reply *r, uint16_t type, const uint8_t *body, uint32_t size)
{
    if (!r->buf)
        return -1;
    if (OV_LSPOAM_OBJ_FRAME_MAX - r->used < size + OV_LSPOAM_OBJ_REC_HEAD) {
        reply_close(r, 0);
        if (ov_lspoam_cpf_reply_begin(r, r->req) < 0)
            return -1;
        if (OV_LSPOAM_OBJ_FRAME_MAX - r->used < size + OV_LSPOAM_OBJ_REC_HEAD)
            return -1;
    }
    struct ov_wr w;
    ov_wr_init(&w, r->buf + r->used, OV_LSPOAM_OBJ_REC_HEAD + size);
    ov_wr_u16_at(&w, OV_LSPOAM_OBJ_REC_TYPE, type);
    ov_wr_bytes_at(&w, OV_LSPOAM_OBJ_REC_HEAD, body, size);
    r->used += size + OV_LSPOAM_OBJ_REC_HEAD;
    r->records++;
    return 0;
}

void ov_lspoam_cpf_reply_end(struct ov_lspoam_cpf_reply *r)
{
    if (r->buf)
        reply_close(r, 1);
}

/* ---- texts ----------------------------------------------------------------------- */

/* A text field of a record, cut to fit and NUL-terminated. */
static void put_text(struct ov_wr *w, size_t at, const char *text)
{
    size_t n = strlen(text);
    if (n > OV_LSPOAM_REC_TEXT_LEN - 1)
        n = OV_LSPOAM_REC_TEXT_LEN - 1;
    ov_wr_bytes_at(w, at, text, n);
    ov_wr_u8_at(w, at + n, 0);
}

static void label_text(char *buf, size_t size, int64_t label)
{
    if (label < 0)
        snprintf(buf, size, "NULL");
    else
        snprintf(buf, size, "%u", (uint32_t)label);
}

static void put_label_text(struct ov_wr *w, size_t at, int64_t label)
{
    char t[32];
    label_text(t, sizeof t, label);
    put_text(w, at, t);
}

static void put_pair_text(struct ov_wr *w, size_t at, int64_t service, int64_t transport)
{
    char a[32], b[32], t[80];
    label_text(a, sizeof a, service);
    label_text(b, sizeof b, transport);
    snprintf(t, sizeof t, "%s-%s", a, b);
    put_text(w, at, t);
}

static void put_rtt_text(struct ov_wr *w, size_t at, struct ov_lspoam_rtt r)
{
    char t[40];
    snprintf(t, sizeof t, "%d.%06d", (int)r.sec, (int)r.usec);
    put_text(w, at, t);
}

static const char *cc_text(uint16_t f)
{
    if (f & 0x0008)
        return "RA";
    if (f & 0x0010)
        return "PW-ACH";
    if (f & 0x0020)
        return "TTL Exp";
    return "Unknown";
}

static void cv_text(char *buf, size_t size, uint16_t f)
{
    buf[0] = 0;
    static const struct {
        uint16_t bit;
        const char *name;
    } kinds[] = {{0x0100, "LSP Ping"}, {0x0200, "BFD IP/UDP"}, {0x0400, "BFD PW-ACH"}};
    for (size_t k = 0; k < sizeof kinds / sizeof *kinds; k++) {
        if (!(f & kinds[k].bit))
            continue;
        if (buf[0])
            strncat(buf, ",", size - strlen(buf) - 1);
        strncat(buf, kinds[k].name, size - strlen(buf) - 1);
    }
    if (!buf[0])
        snprintf(buf, size, "Unknown");
}

/* ---- records ---------------------------------------------------------------------- */

struct general_walk {
    struct ov_lspoam_cpf_reply *reply;
    uint32_t my_addr;
    uint16_t type;
};

static uint32_t my_address(const struct general_walk *w, const struct ov_lspoam_li_tunnel *t)
{
    return t->has_session && t->session.my_addr ? t->session.my_addr : w->my_addr;
}

static int emit_100(void *arg, const struct ov_lspoam_li_tunnel *t)
{
    struct general_walk *w = arg;
    uint8_t r[OV_LSPOAM_TS_LEN];
    memset(r, 0, sizeof r);
    struct ov_wr o;
    ov_wr_init(&o, r, sizeof r);
    uint16_t features = t->type == 2 ? t->features : 0;
    ov_wr_u32_at(&o, OV_LSPOAM_TS_MY_ADDR, my_address(w, t));
    ov_wr_u32_at(&o, OV_LSPOAM_TS_PEER_ADDR, t->peer);
    put_pair_text(&o, OV_LSPOAM_TS_IN_LABELS, t->labels[1], t->labels[0]);
    put_pair_text(&o, OV_LSPOAM_TS_OUT_LABELS, t->labels[3], t->labels[2]);
    ov_wr_u32_at(&o, OV_LSPOAM_TS_TYPE, t->type);
    ov_wr_u32_at(&o, OV_LSPOAM_TS_ENDPOINT, t->endpoint);
    ov_wr_u32_at(&o, OV_LSPOAM_TS_SIGNALLING, t->signalling);
    char fec[OV_MPLS_OAM_FEC_TEXT_SIZE];
    put_text(&o, OV_LSPOAM_TS_FEC, ov_lspoam_fec_text(t->named->tunnel, fec, sizeof fec));
    ov_wr_u32_at(&o, OV_LSPOAM_TS_MY_STATE, t->session.state);
    ov_wr_u32_at(&o, OV_LSPOAM_TS_PEER_STATE, t->session.peer_state);
    struct ov_lspoam_rtt zero = {0, 0};
    const struct ov_lspoam_ingress_ping_data *p = t->ping;
    ov_wr_u32_at(&o, OV_LSPOAM_TS_REACHABILITY, p ? (p->last_result ? 0u : 1u) : 0u);
    put_rtt_text(&o, OV_LSPOAM_TS_MIN_RTT, p ? p->min : zero);
    put_rtt_text(&o, OV_LSPOAM_TS_MAX_RTT, p ? p->max : zero);
    put_rtt_text(&o, OV_LSPOAM_TS_AVG_RTT, p ? p->avg : zero);
    if (p) {
        ov_wr_u32_at(&o, OV_LSPOAM_TS_PINGS_SENT, p->sent);
        ov_wr_u32_at(&o, OV_LSPOAM_TS_PINGS_ANSWERED, p->received);
        ov_wr_u32_at(&o, OV_LSPOAM_TS_PINGS_FAILED, p->failures);
        ov_wr_u32_at(&o, OV_LSPOAM_TS_RC, p->last_rc);
        ov_wr_u32_at(&o, OV_LSPOAM_TS_RSC, p->last_rsc);
    }
    if (t->egress) {
        ov_wr_u32_at(&o, OV_LSPOAM_TS_REQUESTS_RECEIVED, t->egress->received);
        ov_wr_u32_at(&o, OV_LSPOAM_TS_REPLIES_SENT, t->egress->replies_sent);
    }
    put_text(&o, OV_LSPOAM_TS_CC, cc_text(features));
    char cv[80];
    cv_text(cv, sizeof cv, features);
    put_text(&o, OV_LSPOAM_TS_CV, cv);
    return ov_lspoam_cpf_reply_add(w->reply, OV_LSPOAM_REC_TUNNEL, r, sizeof r) == 0;
}

static int emit_101(void *arg, const struct ov_lspoam_li_tunnel *t)
{
    struct general_walk *w = arg;
    uint8_t r[OV_LSPOAM_BS_LEN];
    memset(r, 0, sizeof r);
    struct ov_wr o;
    ov_wr_init(&o, r, sizeof r);
    const struct ov_lspoam_li_session *s = &t->session;
    ov_wr_u32_at(&o, OV_LSPOAM_BS_MY_ADDR, my_address(w, t));
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_ADDR, t->peer);
    char fec[OV_MPLS_OAM_FEC_TEXT_SIZE];
    put_text(&o, OV_LSPOAM_BS_FEC, ov_lspoam_fec_text(t->named->tunnel, fec, sizeof fec));
    put_label_text(&o, OV_LSPOAM_BS_OUT_PW_LABEL, t->labels[3]);
    put_label_text(&o, OV_LSPOAM_BS_IN_PW_LABEL, t->labels[1]);
    put_label_text(&o, OV_LSPOAM_BS_OUT_LSP_LABEL, t->labels[2]);
    put_label_text(&o, OV_LSPOAM_BS_IN_LSP_LABEL, t->labels[0]);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_MY_DISC, s->my_disc);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_DISC, s->peer_disc);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_MY_STATE, s->state);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_STATE, s->peer_state);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_MIN_RX, s->peer_min_rx);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_MIN_TX, s->peer_min_tx);
    ov_wr_u32_at(&o, OV_LSPOAM_BS_PEER_MULT, s->peer_mult);
    ov_lspoam_format_bfd_flags(s->peer_flags, (char *)r + OV_LSPOAM_BS_PEER_FLAGS, SBFD_LI_FLAGS_TEXT);
    return ov_lspoam_cpf_reply_add(w->reply, OV_LSPOAM_REC_BFD_SESSION, r, sizeof r) == 0;
}

static struct ov_bfd_iface *lookup(uint32_t router_id, uint32_t iface_id)
{
    int rc;
    struct ov_bfd_iface *i = ov_lspoam_li_find_iface(router_id, iface_id, &rc);
    if (!i && rc == OV_LSPOAM_RC_UNKNOWN_ROUTER)
        ov_lspoam_logf(2, LSPOAM_TRC_ANY, "No Router found with id: %u, unable to generate learned info\n", router_id);
    else if (!i)
        ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                       "No interface found with id: %u, against router with id: %u. Unable to generate learned info\n",
                       iface_id, router_id);
    return i;
}

void ov_lspoam_cpf_send_general_li(const struct ov_lspoam_cpf_request *req, uint32_t router_id, uint32_t iface_id)
{
    struct ov_lspoam_cpf_reply reply;
    if (ov_lspoam_cpf_reply_begin(&reply, req) < 0)
        return;
    /* Each record type finds the interface on its own, and says so when
     * it cannot. */
    for (uint16_t type = OV_LSPOAM_REC_TUNNEL; type <= OV_LSPOAM_REC_SBFD_INITIATOR; type++) {
        struct ov_bfd_iface *i = lookup(router_id, iface_id);
        if (!i)
            continue;
        struct general_walk w = {&reply, i->addr.sin_family == AF_INET ? ntohl(i->addr.sin_addr.s_addr) : 0, type};
        if (type == OV_LSPOAM_REC_TUNNEL) {
            ov_lspoam_li_walk(i, emit_100, &w, 0xFFFFFFFFu);
        } else if (type == OV_LSPOAM_REC_BFD_SESSION) {
            ov_lspoam_li_walk(i, emit_101, &w, 0xFFFFFFFFu);
        } else {
            uint8_t body[SBFD_INITIATOR_RECORD_SIZE];
            struct bintree_node *at = NULL;
            while (ov_lspoam_sbfd_initiator_li_next(i, &at, body)) {
                struct ov_wr o;
                ov_wr_init(&o, body, sizeof body);
                ov_wr_u32_at(&o, OV_LSPOAM_SI_MY_ADDR, w.my_addr);
                if (ov_lspoam_cpf_reply_add(&reply, OV_LSPOAM_REC_SBFD_INITIATOR, body, sizeof body) < 0)
                    break;
            }
        }
    }
    ov_lspoam_cpf_reply_end(&reply);
}

int ov_lspoam_learned_info_send(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr)
{
    (void)hdr;
    struct ov_rd m;
    ov_rd_init(&m, payload, length);
    struct ov_lspoam_cpf_request req;
    memset(&req, 0, sizeof req);
    if (length == OV_LSPOAM_LI_REQ_LEN) {
        /* The library asks in the plain form in every mode: the answer is
         * the CPF form of that interface's records, with no id path. */
        ov_lspoam_cpf_send_general_li(&req, ov_rd_u32_at(&m, OV_LSPOAM_REQ_ROUTER),
                                      ov_rd_u32_at(&m, OV_LSPOAM_REQ_IFACE));
        return 0;
    }
    if (length < OV_LSPOAM_OBJ_REQ_MIN)
        return OV_LSPOAM_RC_SHORT;
    req.word = ov_rd_u32_at(&m, OV_LSPOAM_OBJ_WORD);
    req.version = ov_rd_u16_at(&m, OV_LSPOAM_OBJ_VERSION);
    req.type = ov_rd_u16_at(&m, OV_LSPOAM_OBJ_TYPE);
    req.flags = ov_rd_u16_at(&m, OV_LSPOAM_OBJ_FLAGS);
    if (req.version != 0 || req.type > OV_LSPOAM_INFO_SBFD_RESUME)
        return OV_LSPOAM_RC_BAD_SUBCODE;
    req.id_count = ov_rd_u32_at(&m, OV_LSPOAM_OBJ_ID_COUNT);
    if (req.id_count > CPF_MAX_IDS)
        return OV_LSPOAM_RC_SHORT;
    req.ids = ov_rd_ptr_at(&m, OV_LSPOAM_OBJ_IDS, 4 * (size_t)req.id_count);
    if (!req.ids)
        return OV_LSPOAM_RC_SHORT;
    if (req.type == OV_LSPOAM_INFO_GENERAL) {
        struct ov_rd ids;
        ov_rd_init(&ids, req.ids, 4 * (size_t)req.id_count);
        uint32_t router_id = req.id_count > 2 ? ov_rd_u32_at(&ids, OV_LSPOAM_IFC_PATH_ROUTER) : 0;
        uint32_t iface_id = req.id_count > 4 ? ov_rd_u32_at(&ids, OV_LSPOAM_IFC_PATH_IFACE) : 0;
        ov_lspoam_cpf_send_general_li(&req, router_id, iface_id);
        return 0;
    }
    /* The S-BFD reflector's report, and the pause and resume of its
     * initiators, which are not answered. */
    if (req.type == OV_LSPOAM_INFO_SBFD_RESPONDER)
        ov_lspoam_cpf_send_sbfd_responder_li(&req);
    else
        ov_lspoam_cpf_sbfd_pause_resume(payload, length);
    return 0;
}
