/* Learned information of a router's LSP/PWs: the continuity-check snapshot
 * (sub-code 5) packed at once into as many frames as it needs, and the
 * answers of LSP ping, traceroute, loss and delay measurement (sub-codes 6,
 * 10, 11), whose LSP/PWs append a record each as they complete while a
 * per-router holder counts those still owing one. Also the alarm trigger
 * (sub-code 12). Every request gets an answer: one that cannot be served
 * is answered with an empty last frame. All answer words are big-endian. */
#include <string.h>

#include "ov_assert.h"
#include "ov_tpoam_oam.h"

#define SM OV_TPOAM_SM_FMT
#define SMA(r, s) OV_TPOAM_SM_ARGS(r, s)
#define RANGE_FMT "[Rtr%u:Intf%u:Range%u] "
#define RANGE_ARGS(r) (r)->router_index, (r)->iface_index, (r)->range_index

#define HEADS (OV_LIB_FRAME_HDR_SIZE + OV_LIB_MSG_HDR_SIZE)
#define REPLY_PRIORITY 2

static const uint8_t reply_subcode[e_MaxLearnedInfoType] = {6, 7, 10, 11};
static const uint32_t type_module[e_MaxLearnedInfoType] = {OV_TPOAM_LOG_PING, OV_TPOAM_LOG_PING, OV_TPOAM_LOG_LM,
                                                           OV_TPOAM_LOG_DM};

static struct ov_tpoam_learned_info_holder *holder_of(struct ov_tpoam_router *router, int type)
{
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, type >= 0 && type < e_MaxLearnedInfoType, "type < e_MaxLearnedInfoType");
    return &router->holders[type];
}

/* ---- reply frames --------------------------------------------------------------------- */

/* A frame of the largest size with the request's message header (host
 * order), the reply sub-code and the request's client part. */
static struct ov_lib_frame *reply_frame(const struct ov_lib_frame *request, uint8_t subcode, uint32_t router)
{
    struct ov_lib_frame *f = ov_lib_new_frame(OV_TPOAM_APP_ID, OV_TPOAM_LI_FRAME_MAX - OV_LIB_FRAME_HDR_SIZE);
    if (!f)
        return NULL;
    *f->msg_hdr = *request->msg_hdr;
    f->msg_hdr->subcode = subcode;
    f->msg_hdr->rc = 0;
    struct ov_rd m = ov_tpoam_payload(request);
    const size_t have = ov_rd_left(&m);
    const size_t n = have < OV_TPOAM_REQUESTER_LEN ? have : OV_TPOAM_REQUESTER_LEN;
    struct ov_wr w = ov_tpoam_payload_writer(f);
    ov_wr_bytes_at(&w, OV_TPOAM_LI_REQUESTER, ov_rd_ptr_at(&m, OV_TPOAM_REQ_REQUESTER, n), n);
    ov_wr_u32_at(&w, OV_TPOAM_LI_ROUTER, router);
    return f;
}

/* Sends the first `used` bytes of the frame (frame header included). */
static void send_used(struct ov_lib_frame *f, uint32_t used)
{
    ((struct ov_frame_hdr *)f->buf)->length = (uint16_t)(used - OV_LIB_FRAME_HDR_SIZE);
    const struct ov_msg_hdr m = *f->msg_hdr;
    ov_lib_send_hdr_frame(m.seq, m.code, m.subcode, 0, m.option, (uint16_t)(used - HEADS), f, REPLY_PRIORITY);
}

static uint16_t record_count(const struct ov_lib_frame *f)
{
    struct ov_rd r = ov_tpoam_payload(f);
    return ov_rd_u16_at(&r, OV_TPOAM_LI_COUNT);
}

static uint32_t reply_router(const struct ov_lib_frame *f)
{
    struct ov_rd r = ov_tpoam_payload(f);
    return ov_rd_u32_at(&r, OV_TPOAM_LI_ROUTER);
}

/* An answer that cannot be served: one empty frame with the last flag. */
static void empty_answer(const struct ov_lib_frame *request, int type, uint32_t router)
{
    struct ov_lib_frame *f = reply_frame(request, reply_subcode[type], router);
    if (!f)
        return;
    f->payload[OV_TPOAM_LI_FLAGS] = OV_TPOAM_LI_LAST;
    send_used(f, HEADS + OV_TPOAM_LI_RECORDS);
}

/* ---- holders ---------------------------------------------------------------------------- */

int initialize_learned_info_holder(struct ov_tpoam_router *router, int type, uint32_t modules,
                                   const struct ov_lib_frame *request, int more_fragments)
{
    struct ov_tpoam_learned_info_holder *h = holder_of(router, type);
    const uint32_t index = router->gen ? router->gen->id : 0;
    if (!h->reply_buff) {
        h->reply_buff = reply_frame(request, reply_subcode[type], index);
        if (!h->reply_buff)
            return 0;
        h->more_fragments = (uint8_t)more_fragments;
        h->refcount = 0;
        h->pending_off = 0;
        h->append_pos = OV_TPOAM_LI_FIRST_RECORD;
        return 1;
    }
    if (!h->more_fragments) {
        ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 2,
                     "Router %d , got learned info request for type %d while previous still not complete.Rejecting.\n",
                     (int)index, type);
        return 0;
    }
    ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 6, "Router %d, got next fragment of learned info request for type %d.\n",
                 (int)index, type);
    h->more_fragments = (uint8_t)more_fragments;
    return 1;
}

static void empty_holder(struct ov_tpoam_learned_info_holder *h)
{
    h->reply_buff = NULL;
    h->append_pos = 0;
    h->refcount = 0;
    h->pending_off = 0;
    h->more_fragments = 0;
    h->posting = 0;
}

/* The frame is full or its part of the answer is done: it goes, and a
 * fresh one with the same headers takes its place. */
static int flush_open(struct ov_tpoam_learned_info_holder *h)
{
    struct ov_lib_frame *next = reply_frame(h->reply_buff, h->reply_buff->msg_hdr->subcode,
                                            reply_router(h->reply_buff));
    if (!next)
        return 0;
    send_used(h->reply_buff, h->append_pos);
    h->reply_buff = next;
    h->append_pos = OV_TPOAM_LI_FIRST_RECORD;
    return 1;
}

static void complete(struct ov_tpoam_learned_info_holder *h)
{
    if (!h->more_fragments) {
        h->reply_buff->payload[OV_TPOAM_LI_FLAGS] |= OV_TPOAM_LI_LAST;
        send_used(h->reply_buff, h->append_pos);
        empty_holder(h);
    } else if (record_count(h->reply_buff) > 0) {
        flush_open(h);
    }
}

void learned_info_reply_set_initial_refcount(struct ov_tpoam_router *router, int type, uint32_t count,
                                             uint32_t modules)
{
    struct ov_tpoam_learned_info_holder *h = holder_of(router, type);
    const uint32_t index = router->gen ? router->gen->id : 0;
    if (!h->reply_buff)
        return;
    ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 6, "Router %d: Will block on trigger reply for trigger %d from %s%d LSPs/PWs\n",
                 (int)index, type, h->more_fragments ? "additional " : "", (int)count);
    h->refcount += count;
    const uint32_t off = h->pending_off < h->refcount ? h->pending_off : h->refcount;
    h->refcount -= off;
    h->pending_off = 0;
    h->posting = 0;
    if (h->refcount == 0 && !h->more_fragments) {
        ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 7,
                     "Rtr %d , Type %d : Learned Info reply completed no_objs = %d , len %d\n", (int)index, type,
                     record_count(h->reply_buff), (int)h->append_pos);
        complete(h);
    }
}

/* The range's router through its interface, not the router table: while a
 * router goes, its interfaces are detached from it first, and the ranges
 * that go with them find no router (its answers go with it). */
static struct ov_tpoam_router *router_of(const struct ov_tpoam_lsp_pw_range *r)
{
    const struct ov_gen_iface *g = r->iface ? r->iface->gen : NULL;
    return g && g->router ? g->router->user : NULL;
}

static struct ov_tpoam_learned_info_holder *open_holder(struct ov_tpoam_lsp_pw_range *r, int type)
{
    struct ov_tpoam_router *router = router_of(r);
    if (!router)
        return NULL;
    struct ov_tpoam_learned_info_holder *h = holder_of(router, type);
    return h->reply_buff ? h : NULL;
}

/* One owing LSP/PW fewer; the answer completes when none owes any more
 * (not while a request's own count is still being posted). */
static void take_one(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_learned_info_holder *h,
                     uint32_t modules)
{
    if (h->refcount > 0)
        h->refcount--;
    else
        h->pending_off++;
    if (h->posting || h->refcount > 0)
        return;
    ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 7, SM "Learned Info reply completed no_objs = %d , len %d\n",
                 SMA(r, sm_id), record_count(h->reply_buff), (int)h->append_pos);
    complete(h);
}

uint8_t *get_next_append_position(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, uint32_t modules, int type,
                                  uint32_t size)
{
    struct ov_tpoam_learned_info_holder *h = open_holder(r, type);
    if (!h || h->refcount == 0)
        return NULL;
    if (h->append_pos + size > OV_TPOAM_LI_FRAME_MAX) {
        ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 6,
                     SM "Learned record not fitting in current message.(cur size =%d , request size = %d , maximum = %d)\n",
                     SMA(r, sm_id), (int)h->append_pos, (int)size, OV_TPOAM_LI_FRAME_MAX);
        if (size > OV_TPOAM_LI_RECORD_MAX || record_count(h->reply_buff) == 0 || !flush_open(h)) {
            ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 2,
                         SM "Request is too big to fit in 1 message. Need to increase max message size.\n",
                         SMA(r, sm_id));
            /* The record never comes: its LSP/PW is counted off. */
            take_one(r, sm_id, h, modules);
            return NULL;
        }
    }
    uint8_t *at = h->reply_buff->buf + h->append_pos;
    h->append_pos += size;
    return at;
}

void ov_tpoam_result_labels(struct ov_wr *record, uint32_t out1, uint32_t out2, uint32_t in1, uint32_t in2, int lsp)
{
    ov_wr_u32_at(record, OV_TPOAM_RES_OUT_LABEL1, out1);
    ov_wr_u32_at(record, OV_TPOAM_RES_OUT_LABEL2, out2);
    ov_wr_u32_at(record, OV_TPOAM_RES_IN_LABEL1, in1);
    ov_wr_u32_at(record, OV_TPOAM_RES_IN_LABEL2, in2);
    ov_wr_u8_at(record, OV_TPOAM_RES_KIND, lsp ? 1 : 2);
}

void reply_learned_info_record_appended(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int type, uint32_t modules)
{
    struct ov_tpoam_learned_info_holder *h = open_holder(r, type);
    if (!h)
        return;
    struct ov_wr w = ov_tpoam_payload_writer(h->reply_buff);
    ov_wr_u16_at(&w, OV_TPOAM_LI_COUNT, (uint16_t)(record_count(h->reply_buff) + 1));
    ov_tpoam_log(modules | OV_TPOAM_LOG_CONFIG, 7, SM "Waiting for reply from %d SMs\n", SMA(r, sm_id),
                 (int)h->refcount - 1);
    take_one(r, sm_id, h, modules);
}

void ov_tpoam_learned_info_count_off(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int type, uint32_t modules)
{
    struct ov_tpoam_learned_info_holder *h = open_holder(r, type);
    if (h)
        take_one(r, sm_id, h, modules);
}

/* ---- triggers with an answer --------------------------------------------------------------- */

struct answered {
    int type;
    ov_tpoam_sm_handler handler;
};

/* The current request's handler; the LSP/PWs that accept owe a record. */
static __thread const struct answered *posting_kind;

static uint8_t *owed_flag(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int type)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    switch (type) {
    case OV_TPOAM_LI_PING:
    case OV_TPOAM_LI_TRACE:
        return sm->ping ? &((struct ov_tpoam_ping *)sm->ping)->owed : NULL;
    case OV_TPOAM_LI_LM:
        return sm->lm ? &((struct ov_tpoam_lm *)sm->lm)->owed : NULL;
    default:
        return sm->dm ? &((struct ov_tpoam_dm *)sm->dm)->owed : NULL;
    }
}

static int post_owing(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    const struct answered *k = posting_kind;
    int result = k->handler(r, sm_id, params);
    uint8_t *owed = result == 1 ? owed_flag(r, sm_id, k->type) : NULL;
    if (owed)
        *owed = 1;
    return owed ? 1 : (result == 1 ? 2 : result);
}

static const struct answered answered_kinds[e_MaxLearnedInfoType] = {
    {OV_TPOAM_LI_PING, ov_tpoam_lsp_ping_trigger},
    {OV_TPOAM_LI_TRACE, ov_tpoam_lsp_ping_trigger},
    {OV_TPOAM_LI_LM, handle_lm_trigger},
    {OV_TPOAM_LI_DM, handle_dm_trigger}};

static const char *const kind_texts[e_MaxLearnedInfoType] = {"LSP Ping Traceroute", "LSP Ping Traceroute", "LM", "DM"};
static const char *const error_texts[e_MaxLearnedInfoType] = {"LSP Ping/Tracert", "LSP Ping/Tracert", "LM", "DM"};
static const char *const zero_texts[e_MaxLearnedInfoType] = {"LSP Ping /Tracert", "LSP Ping /Tracert", "LM", "DM"};

static int answered_trigger(struct ov_lib_frame *frame, int type, uint32_t params, uint32_t list)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t *p = frame->payload;
    const uint32_t length = (uint32_t)ov_rd_left(&m);
    const uint32_t modules = type_module[type], errors = modules | OV_TPOAM_LOG_CONFIG;
    uint32_t rindex = 0;
    if (ov_tpoam_router_word(frame->msg_hdr->subcode, p, length, &rindex) != 1)
        return 16;
    if (type <= OV_TPOAM_LI_TRACE)
        ov_tpoam_log(errors, 6, "Received LSP Ping/ Traceroute Trigger for Router %u\n", rindex);
    else
        ov_tpoam_log(errors, 7, "Received %s Trigger for Router %u\n", type == OV_TPOAM_LI_LM ? "LM" : "DM", rindex);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(errors, 2, " No such router !\n");
        empty_answer(frame, type, rindex);
        return 16;
    }
    const uint8_t *block = ov_rd_ptr_at(&m, params, list - params);
    if (!block) {
        empty_answer(frame, type, rindex);
        return 16;
    }
    const int more = !(frame->msg_hdr->option & OV_TPOAM_REQUEST_LAST_FRAGMENT);
    if (!initialize_learned_info_holder(router, type, modules, frame, more)) {
        ov_tpoam_log(errors, 2, " Learned info trigger for %s rejected.\n", kind_texts[type]);
        empty_answer(frame, type, rindex);
        return 16;
    }
    struct ov_tpoam_learned_info_holder *h = holder_of(router, type);
    h->posting = 1;
    uint32_t posted = 0;
    posting_kind = &answered_kinds[type];
    int r = ov_tpoam_post_trigger_to_sms(router, p + list, length - list, post_owing, block, modules, &posted);
    posting_kind = NULL;
    if (r < 0) {
        ov_tpoam_log(errors, 2, "%s Trigger : Error %d when posting trigger\n", error_texts[type], r);
        posted = 0;
    }
    if (posted == 0)
        ov_tpoam_log(errors, 2, "%s Trigger : No of state machines to which posted is 0 !\n", zero_texts[type]);
    learned_info_reply_set_initial_refcount(router, type, posted, modules);
    return 0;
}

int ov_tpoam_rtr_lsp_ping_trigger(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t trigger_type = ov_rd_u8_at(&m, OV_TPOAM_REQ_PARAMS + OV_TPOAM_PP_TRIGGER_TYPE);
    const int type = ov_rd_ok(&m) && trigger_type != 1 ? OV_TPOAM_LI_TRACE : OV_TPOAM_LI_PING;
    return answered_trigger(frame, type, OV_TPOAM_REQ_PARAMS, OV_TPOAM_PING_LIST);
}

int ov_tpoam_rtr_lm_trigger(struct ov_lib_frame *frame)
{
    return answered_trigger(frame, OV_TPOAM_LI_LM, OV_TPOAM_REQ_PARAMS, OV_TPOAM_LM_LIST);
}

int ov_tpoam_rtr_dm_trigger(struct ov_lib_frame *frame)
{
    return answered_trigger(frame, OV_TPOAM_LI_DM, OV_TPOAM_REQ_PARAMS, OV_TPOAM_DM_LIST);
}

int ov_tpoam_rtr_alarm_trigger(struct ov_lib_frame *frame)
{
    struct ov_rd m = ov_tpoam_payload(frame);
    const uint8_t *p = frame->payload;
    const uint32_t length = (uint32_t)ov_rd_left(&m);
    const uint32_t modules = OV_TPOAM_LOG_AIS | OV_TPOAM_LOG_LCK, errors = modules | OV_TPOAM_LOG_CONFIG;
    const uint8_t *params = ov_rd_ptr_at(&m, OV_TPOAM_TRG_PARAMS, OV_TPOAM_ALARM_PARAM_LEN);
    uint32_t rindex = 0;
    if (!params || ov_tpoam_router_word(frame->msg_hdr->subcode, p, length, &rindex) != 1)
        return 16;
    ov_tpoam_log(errors, 7, "Received Alarm Trigger for Router %u\n", rindex);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    if (!router) {
        ov_tpoam_log(errors, 2, " No such router !\n");
        return 16;
    }
    uint32_t posted = 0;
    int r = ov_tpoam_post_trigger_to_sms(router, p + OV_TPOAM_ALARM_LIST, length - OV_TPOAM_ALARM_LIST,
                                         handle_alarm_trigger, params, modules, &posted);
    if (r < 0)
        ov_tpoam_log(errors, 2, "Alarm Trigger : Error %d when posting trigger\n", r);
    if (posted == 0)
        ov_tpoam_log(errors, 2, "Alarm Trigger : No of state machines to which posted is 0 !\n");
    return r;
}

/* ---- one LSP/PW of the CCCV snapshot ----------------------------------------------------------- */

struct prot_bytes {
    uint8_t a, b, c, d, state, event;
};

static void g8031_state_bytes(uint8_t state, uint8_t *b17, uint8_t *b15, uint8_t *b13)
{
    static const uint8_t table[14][3] = {{2, 3, 2},  {2, 4, 2}, {3, 3, 4}, {17, 4, 2}, {4, 4, 3}, {16, 3, 4}, {5, 4, 2},
                                         {5, 3, 2},  {6, 4, 2}, {7, 4, 2}, {8, 3, 1},  {8, 4, 1}, {9, 3, 1},  {9, 4, 1}};
    const uint8_t *row = state < 14 ? table[state] : (const uint8_t[3]){1, 1, 1};
    *b17 = row[0];
    *b15 = row[1];
    *b13 = row[2];
}

static void g8031_event_bytes(uint8_t event, uint8_t *b18, uint8_t *b16, uint8_t *b14)
{
    uint8_t v[3] = {1, 1, 1};
    switch (event) {
    case 11: case 12: v[0] = 3, v[1] = 3, v[2] = 4; break;
    case 13: case 14: v[0] = 16, v[1] = 3, v[2] = 4; break;
    case 15: v[0] = 17, v[1] = 4, v[2] = 2; break;
    case 16: v[0] = 4, v[1] = 4, v[2] = 3; break;
    case 17: v[0] = 5, v[1] = 4, v[2] = 2; break;
    case 18: case 19: v[0] = 5, v[1] = 3, v[2] = 2; break;
    case 20: v[0] = 6, v[1] = 4, v[2] = 2; break;
    case 21: case 23: v[0] = 8, v[1] = 3, v[2] = 1; break;
    case 22: v[0] = 8, v[1] = 4, v[2] = 1; break;
    case 24: case 26: v[0] = 9, v[1] = 3, v[2] = 1; break;
    case 25: v[0] = 9, v[1] = 4, v[2] = 1; break;
    case 27: case 29: v[0] = 2, v[1] = 3, v[2] = 2; break;
    case 28: v[0] = 2, v[1] = 4, v[2] = 2; break;
    case 30: v[0] = 7, v[1] = 4, v[2] = 2; break;
    default: break;
    }
    *b18 = v[0];
    *b16 = v[1];
    *b14 = v[2];
}

static uint8_t psc_state_byte(uint8_t state)
{
    if (state == 0)
        return 10;
    if (state <= 4)
        return 11;
    if (state <= 6)
        return 13;
    if (state <= 10)
        return 12;
    return state == 11 ? 14 : state == 12 ? 15 : 1;
}

static uint8_t psc_event_byte(uint8_t event)
{
    switch (event) {
    case 9: case 10: return 11;
    case 11: case 13: return 12;
    case 12: return 13;
    case 14: return 14;
    case 15: return 15;
    case 16: return 10;
    default: return 1;
    }
}

static struct prot_bytes protection_bytes(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct prot_bytes p = {1, 1, 1, 1, 1, 1};
    if (r->range_role != OV_TPOAM_ROLE_PROTECTING || !r->sm[sm_id].aps)
        return p;
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE,
                 r->protection_protocol == OV_TPOAM_PROT_G8031 || r->protection_protocol == OV_TPOAM_PROT_PSC,
                 "ov_tpoam_pack_sm_learned_info_entry: protection protocol");
    if (r->protection_protocol == OV_TPOAM_PROT_G8031) {
        const struct ov_tpoam_aps_g8031_sm *a = r->sm[sm_id].aps;
        g8031_state_bytes(ov_tpoam_aps_g8031_state(a), &p.state, &p.c, &p.a);
        g8031_event_bytes(a->cur_event, &p.event, &p.d, &p.b);
        return p;
    }
    const struct ov_tpoam_psc_sm *s = r->sm[sm_id].aps;
    const uint8_t fpath = s->tx_hdr ? s->tx_hdr[2] : 0, path = s->tx_hdr ? s->tx_hdr[3] : 0;
    p.state = psc_state_byte(ov_tpoam_psc_state(s));
    p.event = psc_event_byte(s->cur_event);
    p.c = path == 1 ? 4 : 3;
    p.a = ov_tpoam_psc_state(s) != PSC_NORMAL ? (fpath ? 3 : 4) : (fpath ? 2 : 4);
    p.d = s->remote_path == 1 ? 4 : 3;
    p.b = s->cur_event != PSC_EV_REMOTE_NR ? (s->remote_fpath ? 3 : 4) : (s->remote_fpath ? 2 : 4);
    return p;
}

static void defect_times(struct ov_wr *rec, const struct ov_tpoam_alarm *a)
{
    const uint32_t now = ov_tpoam_time_usec();
    uint32_t first = 0, second = 0;
    if (a->ais_rx || a->lck_rx) {
        uint32_t start;
        if (a->ais_rx && a->lck_rx)
            start = a->ais_rx_start_us > a->lck_rx_start_us ? a->ais_rx_start_us : a->lck_rx_start_us;
        else
            start = a->ais_rx ? a->ais_rx_start_us : a->lck_rx_start_us;
        first = second = now - start;
    } else {
        const int ais_last = a->ais_rx_start_us > a->lck_rx_start_us;
        const uint32_t start = ais_last ? a->ais_rx_start_us : a->lck_rx_start_us;
        if (start == 0)
            return;
        first = ais_last ? a->ais_rx_duration_us : a->lck_rx_duration_us;
        second = now - start;
    }
    ov_wr_u32_at(rec, OV_TPOAM_CVR_DEFECT_SEC, first / 1000000u);
    ov_wr_u32_at(rec, OV_TPOAM_CVR_SINCE_SEC, second / 1000000u);
    ov_wr_u32_at(rec, OV_TPOAM_CVR_DEFECT_USEC, first % 1000000u);
    ov_wr_u32_at(rec, OV_TPOAM_CVR_SINCE_USEC, second % 1000000u);
}

void ov_tpoam_pack_sm_learned_info_entry(uint8_t *rec, struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    memset(rec, 0, OV_TPOAM_CCCV_RECORD_LEN);
    struct ov_wr w = ov_tpoam_record_writer(rec, OV_TPOAM_CCCV_RECORD_LEN);
    if (!(r->oam_flags & OV_TPOAM_OAM_CCCV)) {
        ov_wr_u8_at(&w, OV_TPOAM_CVR_LOCAL_STATE, 1);
        ov_wr_u8_at(&w, OV_TPOAM_CVR_REMOTE_STATE, 1);
    } else if (r->cc_type < 1 || r->cc_type > 3) {
        OV_TPOAM_ASSERT_RECORD("Range %d : Unknown CCCV type %d\n", (int)r->range_index, (int)r->cc_type);
    } else {
        ov_tpoam_cccv_learned_bytes(r, sm_id, rec);
    }
    const struct prot_bytes p = protection_bytes(r, sm_id);
    const uint8_t prot[] = {p.a, p.b, p.c, p.d};
    ov_wr_bytes_at(&w, OV_TPOAM_CVR_PROTECTION, prot, sizeof prot);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_PROTECTION_STATE, p.state);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_PROTECTION_EVENT, p.event);
    const struct ov_tpoam_alarm *a = r->sm[sm_id].alarm;
    const uint8_t in_style = r->alarm_style == OV_TPOAM_ALARM_IETF ? 1 : 2;
    ov_wr_u8_at(&w, OV_TPOAM_CVR_AIS_STYLE, a && a->ais_rx ? in_style : 3);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_LCK_STYLE, a && a->lck_rx ? in_style : 3);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_AIS_RX, a && a->ais_rx ? 1 : 2);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_LCK_RX, a && a->lck_rx ? 1 : 2);
    ov_wr_u8_at(&w, OV_TPOAM_CVR_LINK_DOWN,
                a && a->ais_rx && r->alarm_style == OV_TPOAM_ALARM_IETF
                    ? ((a->fault_flags & OV_TPOAM_FAULT_LINK_DOWN) ? 1 : 2)
                    : 3);
    if (a) {
        ov_wr_u32_at(&w, OV_TPOAM_CVR_AIS_RX_COUNT, a->ais_rx_count);
        ov_wr_u32_at(&w, OV_TPOAM_CVR_LCK_TX_COUNT, a->lck_tx_count);
        ov_wr_u32_at(&w, OV_TPOAM_CVR_LCK_RX_COUNT, a->lck_rx_count);
        ov_wr_u32_at(&w, OV_TPOAM_CVR_AIS_TX_COUNT, a->ais_tx_count);
        defect_times(&w, a);
    }
    ov_wr_u32_at(&w, OV_TPOAM_CVR_LOCAL_PWS, r->sm[sm_id].pws.local_status);
    ov_wr_u32_at(&w, OV_TPOAM_CVR_REMOTE_PWS, r->sm[sm_id].pws.remote_status);
}

/* ---- the CCCV snapshot -------------------------------------------------------------------------- */

static void range_header(struct ov_wr *p, struct ov_tpoam_lsp_pw_range *r)
{
    ov_wr_u8_at(p, OV_TPOAM_CV_KIND, r->e_lsp_pw_range == OV_TPOAM_LSP_RANGE ? 1 : 2);
    ov_wr_u8_at(p, OV_TPOAM_CV_ROLE,
                r->range_role == OV_TPOAM_ROLE_WORKING || r->range_role == OV_TPOAM_ROLE_PROTECTING
                    ? (uint8_t)r->range_role
                    : OV_TPOAM_ROLE_NONE);
    const struct ov_tpoam_lsp_pw_range *lsp = r;
    if (r->e_lsp_pw_range == OV_TPOAM_NESTED_PW_RANGE && r->server_range) {
        lsp = r->server_range;
        if (lsp->range_role != OV_TPOAM_ROLE_NONE && lsp->p_working_lsppw_range)
            lsp = lsp->p_working_lsppw_range;
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Nested PW/LSP\n", RANGE_ARGS(r));
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Start lsp out %d , Start lsp in %d\n", RANGE_ARGS(r),
                     (int)lsp->lsp_out_label_start, (int)lsp->lsp_in_label_start);
    } else {
        ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Normal learned info...\n", RANGE_ARGS(r));
    }
    const int pw = r->e_lsp_pw_range != OV_TPOAM_LSP_RANGE;
    const uint32_t words[] = {(uint32_t)r->lsp_label_count, pw ? (uint32_t)r->no_pw_labels_per_lsp : 0,
                              lsp->lsp_out_label_start, lsp->lsp_out_label_step, lsp->lsp_in_label_start,
                              lsp->lsp_in_label_step, r->pw_out_label_start, r->pw_out_label_step,
                              r->pw_out_label_lsp_step, r->pw_in_label_start, r->pw_in_label_step,
                              r->pw_in_label_lsp_step};
    for (size_t i = 0; i < sizeof words / sizeof words[0]; i++)
        ov_wr_u32_at(p, OV_TPOAM_CV_LABELS + 4 * i, words[i]);
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, RANGE_FMT "Packing Learned Info.\n", RANGE_ARGS(r));
}

static void cccv_send(struct ov_lib_frame *f, uint32_t used_payload)
{
    /* The frame goes whole; the payload length tells the part used. */
    const struct ov_msg_hdr m = *f->msg_hdr;
    ov_lib_send_hdr_frame(m.seq, m.code, m.subcode, 0, m.option, (uint16_t)used_payload, f, REPLY_PRIORITY);
}

/* The last range of the router in walk order, so that the answer's last
 * frame carries the last flag even when later interfaces have no range. */
static struct ov_tpoam_lsp_pw_range *last_range(struct ov_tpoam_router *router)
{
    struct ov_tpoam_lsp_pw_range *last = NULL;
    struct listnode *n, *m;
    struct ov_gen_iface *g;
    LIST_LOOP(router->gen->ifaces, g, n)
    {
        struct ov_tpoam_iface *iface = g->user;
        struct ov_tpoam_lsp_pw_range *r;
        if (iface)
            LIST_LOOP(iface->ranges, r, m)
            {
                last = r;
            }
    }
    return last;
}

static int cccv_range(const struct ov_lib_frame *request, uint32_t rindex, struct ov_tpoam_lsp_pw_range *r, int last)
{
    uint32_t sm_id = 0;
    int first = 1;
    do {
        struct ov_lib_frame *f = reply_frame(request, request->msg_hdr->subcode, rindex);
        if (!f)
            return -1;
        struct ov_wr p = ov_tpoam_payload_writer(f);
        ov_wr_u32_at(&p, OV_TPOAM_CV_IFACE, r->iface_index);
        ov_wr_u32_at(&p, OV_TPOAM_CV_RANGE, r->range_index);
        uint32_t at = OV_TPOAM_CV_NEXT_RECORDS, max = OV_TPOAM_CV_NEXT_MAX;
        if (first) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, "Packing Learned Info Header for Rtr %d, Iface %d, Range %d\n",
                         (int)rindex, (int)r->iface_index, (int)r->range_index);
            range_header(&p, r);
            at = OV_TPOAM_CV_FIRST_RECORDS;
            max = OV_TPOAM_CV_FIRST_MAX;
        }
        uint32_t count = 0;
        for (; sm_id < r->sm_count && count < max; sm_id++, count++) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, SM "Packing Statemachine Information\n", SMA(r, sm_id));
            uint8_t *record = ov_wr_ptr_at(&p, at, OV_TPOAM_CCCV_RECORD_LEN);
            if (record)
                ov_tpoam_pack_sm_learned_info_entry(record, r, sm_id);
            at += OV_TPOAM_CCCV_RECORD_LEN;
        }
        ov_wr_u16_at(&p, OV_TPOAM_CV_COUNT, (uint16_t)count);
        if (sm_id < r->sm_count) {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, "Sending backdoor message with length = %d sm_count = %d\n", (int)at,
                         (int)count);
        } else {
            ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 8, "REMOVE:: All state machines packed for this range\n");
            if (last)
                ov_wr_u16_at(&p, OV_TPOAM_CV_FLAGS, OV_TPOAM_LI_LAST);
        }
        cccv_send(f, at);
        first = 0;
    } while (sm_id < r->sm_count);
    return 0;
}

int ov_tpoam_cccv_learned_info_request(struct ov_lib_frame *frame)
{
    uint32_t rindex = 0;
    struct ov_rd request = ov_tpoam_payload(frame);
    if (ov_tpoam_router_word(frame->msg_hdr->subcode, request.data, (uint32_t)ov_rd_left(&request), &rindex) != 1)
        return 16;
    ov_tpoam_log(OV_TPOAM_LOG_CONFIG, 7, "Received Learned Info Request for Router %d\n", (int)rindex);
    struct ov_tpoam_router *router = ov_tpoam_router_find(rindex);
    struct ov_tpoam_lsp_pw_range *last = router ? last_range(router) : NULL;
    if (!last) {
        /* An unknown router, or one without ranges: one empty last frame. */
        struct ov_lib_frame *f = reply_frame(frame, frame->msg_hdr->subcode, rindex);
        if (f) {
            struct ov_wr w = ov_tpoam_payload_writer(f);
            ov_wr_u16_at(&w, OV_TPOAM_CV_FLAGS, OV_TPOAM_LI_LAST);
            cccv_send(f, OV_TPOAM_CV_NEXT_RECORDS);
        }
        return router ? 0 : 16;
    }
    struct listnode *n, *m;
    struct ov_gen_iface *g;
    LIST_LOOP(router->gen->ifaces, g, n)
    {
        struct ov_tpoam_iface *iface = g->user;
        struct ov_tpoam_lsp_pw_range *r;
        if (!iface)
            continue;
        LIST_LOOP(iface->ranges, r, m)
        {
            if (cccv_range(frame, rindex, r, r == last) < 0)
                return 0;
        }
    }
    return 0;
}
