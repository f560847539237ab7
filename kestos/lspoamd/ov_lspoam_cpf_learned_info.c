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
#define REC_100 1084
#define REC_101 804
/* An id path longer than this leaves no room for a tunnel summary. */
#define CPF_MAX_IDS ((LSPOAM_CPF_BUF - LSPOAM_CPF_HDR - LSPOAM_CPF_REC_HDR - REC_100) / 4)

int ov_lspoam_cpf_reply_begin(struct ov_lspoam_cpf_reply *r, const struct ov_lspoam_cpf_request *req)
{
    r->req = req;
    r->records = 0;
    /* Sent, it belongs to the framed channel, which frees it as a heap block. */
    r->buf = calloc(1, LSPOAM_CPF_BUF + CPF_SPARE);
    if (!r->buf)
        return -1;
    uint8_t *b = r->buf;
    b[0] = LSPOAM_APP_ID;
    b[6] = LSPOAM_CODE_IFACE;
    b[7] = LSPOAM_SUB_LEARNED;
    ov_put32(b + 12, req->word);
    ov_put16(b + 16, req->version);
    ov_put16(b + 18, req->type);
    ov_put16(b + 20, req->flags);
    ov_put32(b + 28, req->id_count);
    if (req->id_count)
        memcpy(b + LSPOAM_CPF_HDR, req->ids, 4 * req->id_count);
    r->used = LSPOAM_CPF_HDR + 4 * req->id_count;
    return 0;
}

static void reply_close(struct ov_lspoam_cpf_reply *r, int last)
{
    uint8_t *b = r->buf;
    ov_put16(b + 2, (uint16_t)r->used);
    ov_put16(b + 10, (uint16_t)r->used);
    b[22] = (uint8_t)(last != 0);
    ov_put32(b + 24, r->records);
    ov_lib_frame_post_raw(b, (uint16_t)(r->used + CPF_SPARE), 5);
    r->buf = NULL;
}

int ov_lspoam_cpf_reply_add(struct ov_lspoam_cpf_reply *r, uint16_t type, const uint8_t *body, uint32_t size)
{
    if (!r->buf)
        return -1;
    if (LSPOAM_CPF_BUF - r->used < size + LSPOAM_CPF_REC_HDR) {
        reply_close(r, 0);
        if (ov_lspoam_cpf_reply_begin(r, r->req) < 0)
            return -1;
        if (LSPOAM_CPF_BUF - r->used < size + LSPOAM_CPF_REC_HDR)
            return -1;
    }
    uint8_t *at = r->buf + r->used;
    ov_put16(at, type);
    memcpy(at + LSPOAM_CPF_REC_HDR, body, size);
    r->used += size + LSPOAM_CPF_REC_HDR;
    r->records++;
    return 0;
}

void ov_lspoam_cpf_reply_end(struct ov_lspoam_cpf_reply *r)
{
    if (r->buf)
        reply_close(r, 1);
}

/* ---- texts ----------------------------------------------------------------------- */

static void put_text(uint8_t *at, const char *text)
{
    size_t n = strlen(text);
    if (n > 127)
        n = 127;
    memcpy(at, text, n);
    at[n] = 0;
}

static void label_text(char *buf, size_t size, int64_t label)
{
    if (label < 0)
        snprintf(buf, size, "NULL");
    else
        snprintf(buf, size, "%u", (uint32_t)label);
}

static void put_label_text(uint8_t *at, int64_t label)
{
    char t[32];
    label_text(t, sizeof t, label);
    put_text(at, t);
}

static void put_pair_text(uint8_t *at, int64_t service, int64_t transport)
{
    char a[32], b[32], t[80];
    label_text(a, sizeof a, service);
    label_text(b, sizeof b, transport);
    snprintf(t, sizeof t, "%s-%s", a, b);
    put_text(at, t);
}

static void put_rtt_text(uint8_t *at, struct ov_lspoam_rtt r)
{
    char t[40];
    snprintf(t, sizeof t, "%d.%06d", (int)r.sec, (int)r.usec);
    put_text(at, t);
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
    uint8_t r[REC_100];
    memset(r, 0, sizeof r);
    uint16_t features = t->type == 2 ? t->features : 0;
    ov_put32(r, my_address(w, t));
    ov_put32(r + 4, t->peer);
    put_pair_text(r + 8, t->labels[1], t->labels[0]);
    put_pair_text(r + 136, t->labels[3], t->labels[2]);
    ov_put32(r + 264, t->type);
    ov_put32(r + 268, t->endpoint);
    ov_put32(r + 272, t->signalling);
    char fec[OV_MPLS_OAM_FEC_TEXT_SIZE];
    put_text(r + 276, ov_lspoam_fec_text(t->named->tunnel, fec, sizeof fec));
    ov_put32(r + 404, t->session.state);
    ov_put32(r + 408, t->session.peer_state);
    struct ov_lspoam_rtt zero = {0, 0};
    const struct ov_lspoam_ingress_ping_data *p = t->ping;
    ov_put32(r + 412, p ? (p->last_result ? 0u : 1u) : 0u);
    put_rtt_text(r + 416, p ? p->min : zero);
    put_rtt_text(r + 544, p ? p->max : zero);
    put_rtt_text(r + 672, p ? p->avg : zero);
    if (p) {
        ov_put32(r + 800, p->sent);
        ov_put32(r + 804, p->received);
        ov_put32(r + 808, p->failures);
        ov_put32(r + 820, p->last_rc);
        ov_put32(r + 824, p->last_rsc);
    }
    if (t->egress) {
        ov_put32(r + 812, t->egress->received);
        ov_put32(r + 816, t->egress->replies_sent);
    }
    put_text(r + 828, cc_text(features));
    char cv[80];
    cv_text(cv, sizeof cv, features);
    put_text(r + 956, cv);
    return ov_lspoam_cpf_reply_add(w->reply, 100, r, sizeof r) == 0;
}

static int emit_101(void *arg, const struct ov_lspoam_li_tunnel *t)
{
    struct general_walk *w = arg;
    uint8_t r[REC_101];
    memset(r, 0, sizeof r);
    const struct ov_lspoam_li_session *s = &t->session;
    ov_put32(r, my_address(w, t));
    ov_put32(r + 4, t->peer);
    char fec[OV_MPLS_OAM_FEC_TEXT_SIZE];
    put_text(r + 8, ov_lspoam_fec_text(t->named->tunnel, fec, sizeof fec));
    put_label_text(r + 136, t->labels[3]);
    put_label_text(r + 264, t->labels[1]);
    put_label_text(r + 392, t->labels[2]);
    put_label_text(r + 520, t->labels[0]);
    ov_put32(r + 648, s->my_disc);
    ov_put32(r + 652, s->peer_disc);
    ov_put32(r + 656, s->state);
    ov_put32(r + 660, s->peer_state);
    ov_put32(r + 664, s->peer_min_rx);
    ov_put32(r + 668, s->peer_min_tx);
    ov_put32(r + 672, s->peer_mult);
    ov_lspoam_format_bfd_flags(s->peer_flags, (char *)r + 676, SBFD_LI_FLAGS_TEXT);
    return ov_lspoam_cpf_reply_add(w->reply, 101, r, sizeof r) == 0;
}

static struct ov_bfd_iface *lookup(uint32_t router_id, uint32_t iface_id)
{
    int rc;
    struct ov_bfd_iface *i = ov_lspoam_li_find_iface(router_id, iface_id, &rc);
    if (!i && rc == LSPOAM_RC_UNKNOWN_ROUTER)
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
    for (uint16_t type = 100; type <= 102; type++) {
        struct ov_bfd_iface *i = lookup(router_id, iface_id);
        if (!i)
            continue;
        struct general_walk w = {&reply, i->addr.sin_family == AF_INET ? ntohl(i->addr.sin_addr.s_addr) : 0, type};
        if (type == 100) {
            ov_lspoam_li_walk(i, emit_100, &w, 0xFFFFFFFFu);
        } else if (type == 101) {
            ov_lspoam_li_walk(i, emit_101, &w, 0xFFFFFFFFu);
        } else {
            uint8_t body[SBFD_INITIATOR_RECORD_SIZE];
            struct bintree_node *at = NULL;
            while (ov_lspoam_sbfd_initiator_li_next(i, &at, body)) {
                ov_put32(body, w.my_addr);
                if (ov_lspoam_cpf_reply_add(&reply, 102, body, sizeof body) < 0)
                    break;
            }
        }
    }
    ov_lspoam_cpf_reply_end(&reply);
}

/* Request: word, version, type, flags, 6 bytes, id count, ids. */
enum { CREQ_WORD = 0, CREQ_VERSION = 4, CREQ_TYPE = 6, CREQ_FLAGS = 8, CREQ_IDS = 16, CREQ_MIN = 28 };

int ov_lspoam_learned_info_send(const uint8_t *payload, uint32_t length, const struct ov_msg_hdr *hdr)
{
    (void)hdr;
    struct ov_lspoam_cpf_request req;
    memset(&req, 0, sizeof req);
    if (length == LSPOAM_LI_REQ_MIN) {
        /* The library asks in the plain form in every mode: the answer is
         * the CPF form of that interface's records, with no id path. */
        ov_lspoam_cpf_send_general_li(&req, ov_get32(payload + 132), ov_get32(payload + 136));
        return 0;
    }
    if (length < CREQ_MIN)
        return LSPOAM_RC_SHORT;
    req.word = ov_get32(payload + CREQ_WORD);
    req.version = ov_get16(payload + CREQ_VERSION);
    req.type = ov_get16(payload + CREQ_TYPE);
    req.flags = ov_get16(payload + CREQ_FLAGS);
    if (req.version != 0 || req.type > 3)
        return LSPOAM_RC_BAD_SUBCODE;
    req.id_count = ov_get32(payload + CREQ_IDS);
    if (req.id_count > CPF_MAX_IDS || CREQ_IDS + 4 + 4 * req.id_count > length)
        return LSPOAM_RC_SHORT;
    req.ids = payload + CREQ_IDS + 4;
    if (req.type == 0) {
        uint32_t router_id = req.id_count > 2 ? ov_get32(req.ids + 8) : 0;
        uint32_t iface_id = req.id_count > 4 ? ov_get32(req.ids + 16) : 0;
        ov_lspoam_cpf_send_general_li(&req, router_id, iface_id);
        return 0;
    }
    /* The S-BFD reflector's report, and the pause and resume of its
     * initiators, which are not answered. */
    if (req.type == 1)
        ov_lspoam_cpf_send_sbfd_responder_li(&req);
    else
        ov_lspoam_cpf_sbfd_pause_resume(payload, length);
    return 0;
}
