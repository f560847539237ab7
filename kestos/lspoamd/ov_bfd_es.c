/* Event-service requests on BFD sessions: pause and resume transmission,
 * set a diagnostic, administratively down and up, poll, and the deletes of
 * routers, interfaces, sessions and S-BFD children. A request selects the
 * sessions of one OAM interface; the interface's pending work then serves
 * one session per run, and the request is answered once, by the last
 * selected session when its turn comes. A request that a later one takes
 * the replying role from is answered with that later one, so that none is
 * left waiting. */
#include <arpa/inet.h>
#include <stdio.h>
#include <string.h>

#include "ov_bfd.h"
#include "ov_bytes.h"
#include "ov_es_request.h"

static ov_bfd_es_reply_fn reply_hook;
void ov_bfd_es_set_reply_hook(ov_bfd_es_reply_fn fn) { reply_hook = fn; }

static void es_reply(uint32_t instance, int32_t status, const char *text)
{
    if (reply_hook)
        reply_hook(instance, status, text);
    else
        ov_es_send(instance, status, text);
}

#define INSTANCE_PTR(v) ((void *)((uintptr_t)(v) + 1u))
#define PTR_INSTANCE(p) ((uint32_t)((uintptr_t)(p)-1u))

static void supersede(struct ov_bfd_iface *i, uint32_t instance)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b->superseded)
        b->superseded = list_create();
    if (b->superseded)
        listnode_append(b->superseded, INSTANCE_PTR(instance));
}

/* Every request that waits on this interface's answers gets this one. */
static void flush_superseded(struct ov_bfd_iface *i, int32_t status, const char *text)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !b->superseded)
        return;
    while (b->superseded->head) {
        uint32_t instance = PTR_INSTANCE(b->superseded->head->data);
        listnode_free(b->superseded, b->superseded->head);
        es_reply(instance, status, text);
    }
}

static void answer(struct ov_bfd_iface *i, int has, uint32_t instance, int32_t status, const char *text)
{
    if (has)
        es_reply(instance, status, status == 0 ? NULL : text);
    flush_superseded(i, status, status == 0 ? NULL : text);
}

/* The failure text of a code; NULL for success and for codes that send
 * nothing now. */
static const char *code_text(int code, uint32_t router_id, uint32_t iface_id, uint32_t session_id, char *text,
                             size_t size)
{
    BFD_ASSERT(code >= 0 && code <= 108);
    switch (code) {
    case 100:
        snprintf(text, size, "Attempted event on unknown interface id %d", (int)iface_id);
        return text;
    case 101:
        snprintf(text, size, "Attempted event on unknown router id %d", (int)router_id);
        return text;
    case 102:
        snprintf(text, size, "Attempted event on unknown session id %d", (int)session_id);
        return text;
    case 103:
        return "Attempted to send a pkt with no diagnostic";
    case 104:
        return "No session matching event request was found";
    case 105:
        snprintf(text, size, "No session found under interface %d", (int)iface_id);
        return text;
    case 106:
        return "No session found with Demand Mode enabled";
    default:
        return NULL;
    }
}

void ov_bfd_es_send_status(int code, int has_request, uint32_t instance, uint32_t router_id, uint32_t iface_id,
                           uint32_t session_id)
{
    char buf[128];
    const char *text = code_text(code, router_id, iface_id, session_id, buf, sizeof buf);
    if (!has_request)
        return;
    if (code == 0)
        es_reply(instance, 0, NULL);
    else if (text)
        es_reply(instance, -1, text);
}

int ov_lspoam_es_type_to_session_class(int32_t type) { return type == 500 ? BFD_CLIENT_LSPOAM : 0; }

struct ov_bfd_iface *ov_bfd_es_find_iface(uint32_t router_id, uint32_t iface_id, uint32_t *code)
{
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    struct ov_gen_iface *gen = r ? ov_gen_router_find_iface(r, iface_id) : NULL;
    struct ov_bfd_iface *i = gen ? gen->user : NULL;
    if (code)
        *code = !r ? 101 : !i ? 100 : 0;
    return i && i->bfd ? i : NULL;
}

/* ---- handing a reply on ---------------------------------------------------------------------- */

static const uint16_t reply_rank[] = {0x0100, 0x0200, 0x0400, 0x4000, 0x8000, 0x0800, 0x1000, 0x2000};

static void es_list_drop(struct ov_bfd_iface_sessions *b, struct ov_bfd_session *s)
{
    if (b->es_pending)
        listnode_remove_data(b->es_pending, s);
}

void ov_bfd_es_session_dropped(struct ov_bfd_session *s, struct ov_bfd_iface *i, int keep)
{
    struct ov_bfd_iface_sessions *b = i ? i->bfd : NULL;
    if (!b)
        return;
    uint16_t rb = 0;
    for (size_t k = 0; k < sizeof reply_rank / sizeof *reply_rank && !rb; k++)
        if (s->pending_requests & reply_rank[k])
            rb = reply_rank[k];
    if (!rb) {
        if (!keep || (s->pending_requests & 0x00FF) == 0)
            es_list_drop(b, s);
        if (b->replying == s)
            b->replying = NULL;
        if (!keep)
            s->pending_requests = 0;
        return;
    }
    uint16_t bit = (uint16_t)(rb >> BFD_REQ_REPLY_SHIFT);
    struct ov_bfd_session *heir = NULL;
    if (b->es_pending) {
        struct listnode *n;
        for (n = b->es_pending->head; n && n->data != s && !heir; n = n->next) {
            struct ov_bfd_session *t = n->data;
            if (t->pending_requests & bit)
                heir = t;
        }
    }
    uint32_t request = s->request;
    int has = s->has_request;
    s->pending_requests &= (uint16_t)~rb;
    s->has_request = 0;
    if (b->replying == s)
        b->replying = NULL;
    if (heir) {
        heir->pending_requests &= (uint16_t)~bit;
        heir->pending_requests &= 0x00FF;
        heir->pending_requests |= rb;
        heir->has_request = (uint8_t)has;
        heir->request = request;
        b->replying = heir;
    } else if (keep) {
        if (has)
            supersede(i, request);
    } else {
        answer(i, has, request, -1, "Session has been deleted");
    }
    if (!keep) {
        s->pending_requests = 0;
        es_list_drop(b, s);
    } else if ((s->pending_requests & 0x00FF) == 0 && (s->pending_requests & 0xFF00) == 0) {
        es_list_drop(b, s);
    }
}

void ov_bfd_es_iface_gone(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    if (b->es_work) {
        thread_cancel(b->es_work);
        b->es_work = NULL;
    }
    flush_superseded(i, -1, "Session has been deleted");
}

/* ---- the pending work ------------------------------------------------------------------------- */

static int pending_work(struct thread *t);

static void schedule(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b->es_work)
        b->es_work = thread_add_event(pending_work, i, 0);
}

static void select_session(struct ov_bfd_iface_sessions *b, struct ov_bfd_session *s, uint16_t bit)
{
    s->pending_requests |= bit;
    if (!b->es_pending)
        b->es_pending = list_create();
    if (b->es_pending && !listnode_lookup(b->es_pending, s))
        listnode_append(b->es_pending, s);
}

/* Takes the reply of a served request off the session and sends it. */
static void served(struct ov_bfd_iface *i, struct ov_bfd_session *s, uint16_t bit, int32_t status, const char *text)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    uint16_t rb = (uint16_t)(bit << BFD_REQ_REPLY_SHIFT);
    int replying = (s->pending_requests & rb) != 0;
    s->pending_requests &= (uint16_t)~(bit | rb);
    if (!replying)
        return;
    int has = s->has_request;
    uint32_t request = s->request;
    s->has_request = 0;
    if (b->replying == s)
        b->replying = NULL;
    answer(i, has, request, status, text);
}

static void went_down_stats(struct ov_bfd_session *s, uint32_t prev)
{
    if (prev != BFD_UP)
        return;
    if (s->flags & BFD_SESS_MPLS) {
        ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, -1);
        UpdateCpfLspoamSessionStat(s->iface, BFD_PSS_UP, -1);
    }
    ov_lspoam_stat_add(LSPOAM_STAT_BFD_FLAPS, 1);
    UpdateCpfLspoamSessionStat(s->iface, BFD_PSS_FLAPS, 1);
}

static int wants(const struct ov_bfd_session *s, uint16_t bit)
{
    return (s->pending_requests & (bit | (bit << BFD_REQ_REPLY_SHIFT))) != 0;
}

static void clear_last_rx(struct ov_bfd_session *s)
{
    if (s->last_rx)
        memset(s->last_rx, 0, sizeof *s->last_rx);
}

static int pending_work(struct thread *t)
{
    struct ov_bfd_iface *i = t->arg;
    struct ov_bfd_iface_sessions *b = i->bfd;
    b->es_work = NULL;
    if (!b->es_pending || !b->es_pending->head)
        return 0;
    struct ov_bfd_session *s = b->es_pending->head->data;
    if (wants(s, BFD_REQ_RESUME)) {
        s->flags &= (uint16_t)~BFD_SESS_TX_PAUSE;
        ov_lspoam_make_mpls_bfd_pkt(s);
        ov_lspoam_initiate_periodic_bfd(s);
        served(i, s, BFD_REQ_RESUME, 0, NULL);
    }
    if (wants(s, BFD_REQ_DIAG)) {
        uint32_t prev = ov_bfd_state(s);
        s->prev_state = prev;
        s->local_diag = s->requested_diag;
        ov_bfd_apply(s, BFD_EV_FORCE_DOWN);
        clear_last_rx(s);
        went_down_stats(s, prev);
        ov_lspoam_make_mpls_bfd_pkt(s);
        ov_lspoam_send_triggered_bfd(s);
        served(i, s, BFD_REQ_DIAG, 0, NULL);
    }
    if (wants(s, BFD_REQ_ADMIN_DOWN)) {
        if (ov_bfd_state(s) == BFD_UP) {
            s->prev_state = BFD_UP;
            s->local_diag = BFD_DIAG_ADMIN_DOWN;
            ov_bfd_apply(s, BFD_EV_ADMIN_DOWN);
            s->flags |= BFD_SESS_ADMIN;
            went_down_stats(s, BFD_UP);
            ov_lspoam_make_mpls_bfd_pkt(s);
            ov_lspoam_send_triggered_bfd(s);
            s->rx_count = 0;
            s->missed = 0;
            served(i, s, BFD_REQ_ADMIN_DOWN, 0, NULL);
        } else {
            static const char text[] = "Session not up.Could not attempt event - Set admin down\n";
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "%s", text);
            served(i, s, BFD_REQ_ADMIN_DOWN, -1, text);
        }
    }
    if (wants(s, BFD_REQ_ADMIN_UP)) {
        if (ov_bfd_state(s) == BFD_ADMIN_DOWN) {
            ov_bfd_apply(s, BFD_EV_ADMIN_UP);
            s->local_diag = BFD_DIAG_NONE;
            s->flags &= (uint16_t)~BFD_SESS_ADMIN;
            s->flags |= BFD_SESS_POLL;
            ov_lspoam_make_mpls_bfd_pkt(s);
            ov_lspoam_send_triggered_bfd(s);
            served(i, s, BFD_REQ_ADMIN_UP, 0, NULL);
        } else {
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Session not in admin-down state.Could not attempt event - Set admin up\n");
            served(i, s, BFD_REQ_ADMIN_UP, -1, "Session not up.Could not attempt event - Set admin up\n");
        }
    }
    if (wants(s, BFD_REQ_PAUSE)) {
        uint32_t prev = ov_bfd_state(s);
        ov_lspoam_bfd_stop_periodic(s);
        s->prev_state = prev;
        ov_bfd_apply(s, BFD_EV_FORCE_DOWN);
        clear_last_rx(s);
        went_down_stats(s, prev);
        s->flags |= BFD_SESS_TX_PAUSE;
        served(i, s, BFD_REQ_PAUSE, 0, NULL);
    }
    /* Demand mode is never on here, so no poll is ever selected; a bit
     * left over would keep the session queued for ever. */
    if (wants(s, BFD_REQ_POLL))
        served(i, s, BFD_REQ_POLL, 0, NULL);
    if (s->pending_requests == 0)
        es_list_drop(b, s);
    if (b->es_pending && b->es_pending->head)
        schedule(i);
    return 0;
}

/* ---- requests ------------------------------------------------------------------------------- */

struct bfd_request {
    uint32_t kind;
    int32_t proto;
    int all;
    int32_t key;
    const char *fec;
    uint8_t diag;
    int has;
    uint32_t instance;
};

static int passes_filter(const struct bfd_request *r, const struct ov_bfd_session *s)
{
    if (r->proto == 18)
        return 1;
    int cls = ov_lspoam_es_type_to_session_class(r->proto);
    return cls && (s->clients & cls);
}

static int lsp_matches(const struct bfd_request *r, const struct ov_bfd_session *s)
{
    if (r->proto != 500 || r->all)
        return 1;
    const struct ov_bfd_session_mpls_info *m = s->mpls;
    if (!m || m->lsp_key1 != (uint16_t)r->key || m->lsp_key2 != (uint16_t)r->key)
        return 0;
    char text[64];
    if (m->fec_format == 0) {
        snprintf(text, sizeof text, "%u:%u", m->fec_num1, m->fec_num2);
    } else {
        struct in_addr a = {.s_addr = m->fec_addr};
        char addr[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &a, addr, sizeof addr);
        snprintf(text, sizeof text, "%s:%u", addr, m->fec_num1);
    }
    return r->fec && strcmp(text, r->fec) == 0;
}

#define BITS_4141 0x4141

/* Cancels a pending request of a session (its reply goes on with keep). */
static void cancel(struct ov_bfd_iface *i, struct ov_bfd_session *s, uint16_t bit)
{
    uint16_t rb = (uint16_t)(bit << BFD_REQ_REPLY_SHIFT);
    s->pending_requests &= (uint16_t)~bit;
    if (s->pending_requests & rb)
        ov_bfd_es_session_dropped(s, i, 1);
    else if (s->pending_requests == 0)
        es_list_drop(i->bfd, s);
}

static int handle_request(struct ov_bfd_iface *i, const struct bfd_request *r)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (r->kind == BFD_ES_SET_DIAG && r->diag == 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Attempted to send a pkt with no diagnostic\n");
        return 103;
    }
    ov_lspoam_lock(&i->lock);
    if (!b->sessions || b->sessions->count == 0) {
        ov_lspoam_unlock(&i->lock);
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "No session(s) found under this iface \n");
        return 105;
    }
    uint16_t bit = 0;
    switch (r->kind) {
    case BFD_ES_PAUSE:
        bit = BFD_REQ_PAUSE;
        break;
    case BFD_ES_RESUME:
        bit = BFD_REQ_RESUME;
        break;
    case BFD_ES_SET_DIAG:
        bit = BFD_REQ_DIAG;
        break;
    case BFD_ES_ADMIN_DOWN:
        bit = BFD_REQ_ADMIN_DOWN;
        break;
    case BFD_ES_ADMIN_UP:
        bit = BFD_REQ_ADMIN_UP;
        break;
    default:
        bit = BFD_REQ_POLL;
        break;
    }
    int cancelled = 0, already = 0;
    struct ov_bfd_session *last = NULL;
    for (struct bintree_node *n = bintree_first(b->sessions); n; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        if (!passes_filter(r, s))
            continue;
        int take = 0;
        switch (r->kind) {
        case BFD_ES_PAUSE:
        case BFD_ES_RESUME: {
            if (!lsp_matches(r, s))
                break;
            int pause = r->kind == BFD_ES_PAUSE;
            uint16_t opposite = pause ? BFD_REQ_RESUME : BFD_REQ_PAUSE;
            if (wants(s, opposite)) {
                cancel(i, s, opposite);
                cancelled = 1;
                break;
            }
            int paused = (s->flags & BFD_SESS_TX_PAUSE) != 0;
            if (pause ? paused : !paused) {
                already = 1;
                break;
            }
            take = !wants(s, bit);
            break;
        }
        case BFD_ES_SET_DIAG:
            if (!(s->pending_requests & BITS_4141)) {
                s->requested_diag = r->diag;
                take = 1;
            }
            break;
        case BFD_ES_ADMIN_DOWN:
            if (wants(s, BFD_REQ_ADMIN_UP)) {
                cancel(i, s, BFD_REQ_ADMIN_UP);
                cancelled = 1;
            }
            if (ov_bfd_state(s) == BFD_ADMIN_DOWN)
                already = 1;
            take = ov_bfd_state(s) == BFD_UP && !(s->pending_requests & BITS_4141);
            break;
        case BFD_ES_ADMIN_UP:
            take = ov_bfd_state(s) == BFD_ADMIN_DOWN && !wants(s, BFD_REQ_PAUSE) && !wants(s, BFD_REQ_ADMIN_UP);
            break;
        default:
            take = ov_bfd_state(s) == BFD_UP && (s->flags & BFD_SESS_DEMAND) && !(s->pending_requests & BITS_4141);
            break;
        }
        if (take) {
            select_session(b, s, bit);
            last = s;
        }
    }
    if (last) {
        if (r->has) {
            struct ov_bfd_session *prev = b->replying;
            if (prev) {
                if (prev->has_request)
                    supersede(i, prev->request);
                prev->pending_requests &= 0x00FF;
                prev->has_request = 0;
            }
            last->pending_requests &= (uint16_t)~bit;
            last->pending_requests &= 0x00FF;
            last->pending_requests |= (uint16_t)(bit << BFD_REQ_REPLY_SHIFT);
            last->has_request = 1;
            last->request = r->instance;
            b->replying = last;
        }
        schedule(i);
        ov_lspoam_unlock(&i->lock);
        return 107;
    }
    ov_lspoam_unlock(&i->lock);
    switch (r->kind) {
    case BFD_ES_PAUSE:
    case BFD_ES_RESUME:
        if (cancelled || already)
            return 0;
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "No session(s) found for this event request\n");
        return 104;
    case BFD_ES_ADMIN_DOWN:
        if (!cancelled && !already)
            ov_lspoam_logf(7, LSPOAM_TRC_ANY, "No session(s) found for this event request\n");
        return 0;
    case BFD_ES_POLL:
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Demand Mode not enabled for this event request\n");
        return 106;
    default:
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "No session(s) found for this event request\n");
        return 0;
    }
}

/* ---- deletes -------------------------------------------------------------------------------- */

static int disable_router(uint32_t router_id)
{
    if (ov_gen_router_delete(router_id))
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Disabled\n", router_id);
    else
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Router %u Couldn't Disabled, Gen Router Not Found\n", router_id);
    return 0;
}

static int disable_iface(uint32_t router_id, uint32_t iface_id)
{
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    if (!r) {
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Interface %u Router %u Couldn't Disabled, Gen Router Not Found\n", iface_id,
                       router_id);
        return 101;
    }
    /* The interface unset as the library writes it. */
    uint8_t payload[OV_LSPOAM_IF_UNSET_LEN];
    struct ov_wr w;
    ov_wr_init(&w, payload, sizeof payload);
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_ROUTER, router_id);
    ov_wr_u32_at(&w, OV_LSPOAM_IFP_IFACE, iface_id);
    ov_bfd_iface_unset(payload);
    return 0;
}

static int delete_session(uint32_t router_id, uint32_t iface_id, uint32_t session_id)
{
    struct ov_gen_router *r = ov_gen_router_get(router_id, NULL, NULL, NULL);
    if (!r)
        return 101;
    struct ov_gen_iface *gen = ov_gen_router_find_iface(r, iface_id);
    if (!gen)
        return ov_gen_router_find_pending_iface(r, iface_id) ? 0 : 100;
    struct ov_bfd_iface *i = gen->user;
    struct ov_bfd_session *s = i ? ov_bfd_session_find_by_disc(i, session_id) : NULL;
    if (!s)
        return 0;
    if (s->clients == 0 || s->clients == BFD_CLIENT_OTHER) {
        ov_bfd_session_delete(i, s->my_disc);
        return 0;
    }
    /* A session that other clients still use stays; it counts as an MPLS
     * session from now on (once: an MPLS session is counted already). */
    if (!(s->flags & BFD_SESS_MPLS)) {
        s->flags |= BFD_SESS_MPLS;
        if (ov_bfd_state(s) == BFD_UP) {
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, 1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_UP, 1);
        }
    }
    return 0;
}

/* ---- the handler ---------------------------------------------------------------------------- */

static uint32_t path_id(int count, const uint32_t *ids, int at) { return ids && at < count ? ids[at] : 0; }

void ov_bfd_es_event(int id_count, const uint32_t *ids, uint32_t event, uint32_t ack, uint32_t instance,
                     struct ov_es_data *data, void *arg)
{
    (void)arg;
    int cpf = ov_lspoam_cpf_mode();
    uint32_t rid = path_id(id_count, ids, cpf ? 2 : 1);
    uint32_t iid = path_id(id_count, ids, cpf ? 4 : 3);
    uint32_t sid = path_id(id_count, ids, cpf ? 6 : 5);
    int has = ack != 0;
    int code;
    switch (event) {
    case BFD_ES_PAUSE:
    case BFD_ES_RESUME:
    case BFD_ES_SET_DIAG:
    case BFD_ES_ADMIN_DOWN:
    case BFD_ES_ADMIN_UP:
    case BFD_ES_POLL: {
        struct bfd_request r = {.kind = event, .all = 1, .has = has, .instance = instance};
        int32_t v = 0;
        int all = 1;
        if (data) {
            ov_get_es_data_int(data, 1001, &r.proto);
            if (ov_get_es_data_int(data, 1002, &v) == 0)
                r.diag = (uint8_t)v;
            if (ov_get_es_data_bool(data, 1003, &all) == 0)
                r.all = all;
            ov_get_es_data_int(data, 1004, &r.key);
            ov_get_es_data_string(data, 1006, &r.fec);
        }
        uint32_t missing = 0;
        struct ov_bfd_iface *i = ov_bfd_es_find_iface(rid, iid, &missing);
        if (!i) {
            ov_bfd_es_send_status((int)missing, has, instance, rid, iid, sid);
            return;
        }
        code = handle_request(i, &r);
        if (code != 107) {
            ov_bfd_es_send_status(code, has, instance, rid, iid, sid);
            /* Requests that this one superseded are answered with it. */
            char buf[128];
            const char *text = code_text(code, rid, iid, sid, buf, sizeof buf);
            if (code == 0 || text)
                flush_superseded(i, code == 0 ? 0 : -1, text);
        }
        return;
    }
    case BFD_ES_DISABLE_ROUTER:
        code = disable_router(rid);
        break;
    case BFD_ES_DISABLE_IFACE:
        code = disable_iface(rid, iid);
        break;
    case BFD_ES_DELETE_SESSION:
        code = delete_session(rid, iid, sid);
        break;
    case BFD_ES_DELETE_RESPONDER:
    case BFD_ES_DELETE_INITIATOR:
        if (!cpf)
            return;
        code = ov_lspoam_es_sbfd_initiator_responder_del(rid, iid, sid, event);
        break;
    default:
        return;
    }
    if (has)
        ov_bfd_es_send_status(code, has, instance, rid, iid, sid);
}

/* An enable request that waits for the object to be configured. */
static void enable_answer(uint32_t kind, int count, const uint32_t *ids, int32_t status, const char *text)
{
    struct ov_port_ctx *pc = ov_port_ctx_current();
    if (!pc || !pc->es || ov_es_pending_empty(pc->es))
        return;
    uint32_t instance = 0;
    if (ov_es_find_pending_instance(pc->es, count, ids, kind, &instance))
        es_reply(instance, status, status == 0 ? NULL : text);
}

void ov_bfd_es_iface_set_answer(uint32_t router_id, uint32_t iface_id, int32_t status, const char *text)
{
    const uint32_t ids[4] = {101, router_id, 102, iface_id};
    enable_answer(BFD_ES_ENABLE_IFACE, 4, ids, status, text);
}

void ov_bfd_es_router_enable_answer(uint32_t router_id)
{
    const uint32_t ids[2] = {101, router_id};
    enable_answer(BFD_ES_ENABLE_ROUTER, 2, ids, 0, NULL);
}
