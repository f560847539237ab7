/* BFD session records: creation and freeing, local discriminators and UDP
 * source ports, the interface's session table, the records that keep a
 * deleted session's pause, the start of a session's transmission (with the
 * 5-second retry while the next hop is unresolved) and the VCCV label
 * stack in front of BFD packets on a pseudowire (RFC 5885). */
#include <arpa/inet.h>
#include <stddef.h>
#include <string.h>

#include "ov_bfd.h"
#include "pal_memory.h"

/* ---- records ------------------------------------------------------------------------- */

struct ov_bfd_session *ov_bfd_session_new(void)
{
    struct ov_bfd_session *s = pal_mem_zalloc(MTYPE_OV_BFD_SESSION, sizeof *s);
    if (!s)
        return NULL;
    /* A session is not handed out without its packet record, so a failure here takes the session
       back as well. */
    s->last_rx = pal_mem_zalloc(MTYPE_OV_BFD_PACKET, sizeof *s->last_rx);
    if (!s->last_rx) {
        pal_mem_free(MTYPE_OV_BFD_SESSION, s);
        return NULL;
    }
    /* 0 is a valid descriptor, so a zeroed record has to be marked as having no socket. */
    s->send_fd = -1;
    s->last_event = UNKNOWN_EVENT;
    return s;
}

static struct ov_bfd_session *with_mpls(struct ov_bfd_session *s, uint32_t buffer)
{
    if (!s)
        return NULL;
    s->tx_buf = stream_create(buffer);
    s->mpls = pal_mem_zalloc(MTYPE_OV_BFD_SESSION_MPLS_INFO, sizeof *s->mpls);
    /* The flag is set ahead of the check because ov_bfd_session_free releases the buffer and the
       MPLS record only when it sees it. If one of the two allocations failed, the other would
       otherwise leak. On failure the session passed in is gone too. */
    s->flags |= BFD_SESS_HAS_MPLS;
    if (!s->tx_buf || !s->mpls) {
        ov_bfd_session_free(s);
        return NULL;
    }
    return s;
}

struct ov_bfd_session *ov_bfd_mpls_session_new(void) { return with_mpls(ov_bfd_session_new(), BFD_MPLS_BUF); }

struct ov_bfd_session *ov_bfd_sbfd_session_new(uint32_t label_count)
{
    /* Each label takes four bytes of the buffer: 3 labels give 64 bytes, and the cap of 255 gives
       1072. */
    if (label_count > 255)
        label_count = 255;
    return with_mpls(ov_bfd_session_new(), 52 + 4 * label_count);
}

void ov_bfd_session_stop(struct ov_bfd_session *s)
{
    /* Ends sending and pending starts but leaves the session where it is stored, so
       ov_bfd_mpls_session_init can start it again. The pointers are cleared along with the
       cancelled threads so that a second stop does not cancel them twice. */
    ov_lspoam_bfd_stop_periodic(s);
    if (s->retry_timer) {
        thread_cancel(s->retry_timer);
        s->retry_timer = NULL;
    }
    if (s->start_event) {
        thread_cancel(s->start_event);
        s->start_event = NULL;
    }
    /* With the count back at 0, a restarted session gets the wider margin for missed packets
       again. */
    s->rx_count = 0;
    s->missed = 0;
}

void ov_bfd_session_unlink(struct ov_bfd_session *s)
{
    struct ov_bfd_iface *i = s->iface;
    struct ov_bfd_iface_sessions *b = i ? i->bfd : NULL;
    /* Without an interface, or after its session record is gone, there is no container to leave. */
    if (!b) {
        s->where = BFD_IN_NONE;
        return;
    }
    switch (s->where) {
    case BFD_IN_TABLE:
        ov_lspoam_lock(&i->lock);
        /* The entry is removed only if it is this very session. Another session stored under the
           same discriminator stays in the table. */
        if (b->sessions && bintree_lookup(b->sessions, &s->my_disc) == s) {
            void *gone = NULL;
            bintree_delete(b->sessions, &s->my_disc, &gone);
        }
        ov_lspoam_unlock(&i->lock);
        break;
    case BFD_IN_WAITING:
        if (b->waiting)
            listnode_remove_data(b->waiting, s);
        break;
    case BFD_IN_PENDING:
        if (b->pending)
            listnode_remove_data(b->pending, s);
        break;
    default:
        break;
    }
    s->where = BFD_IN_NONE;
    /* This comes after the session has left its container, and covers a session with requests
       outstanding, one being answered, or one still listed in es_pending. */
    if (s->pending_requests || b->replying == s || (b->es_pending && listnode_lookup(b->es_pending, s)))
        ov_bfd_es_session_dropped(s, i, 0);
}

/* Whatever holds the session (its service's holder, an initiator) lets
 * go of it. */
static void detach_from_owner(struct ov_bfd_session *s)
{
    /* The back pointers are cleared only while they still name this session, so a replacement
       already installed by the owner is left in place. The holder and the initiator themselves are
       not freed. */
    if (!s->mpls)
        return;
    struct ov_bfd_holder *h = s->mpls->svc ? ov_lspoam_bfd_holder_of(s->mpls->svc) : NULL;
    if (h && h->session == s)
        h->session = NULL;
    struct ov_sbfd_static_initiator *init = s->mpls->initiator;
    if (init && init->session == s)
        init->session = NULL;
}

void ov_bfd_session_free(struct ov_bfd_session *s)
{
    if (!s)
        return;
    /* Unlinking and detaching come first because they read s->iface, s->where and s->mpls, which
       have to be intact; the MPLS record is released further down. */
    ov_bfd_session_unlink(s);
    detach_from_owner(s);
    struct ov_bfd_iface *i = s->iface;
    /* These decrements balance the increments in ov_bfd_mpls_session_create, which sets
       BFD_SESS_MPLS along with them. A session that is still up also leaves the up count and
       counts as one flap. */
    if (s->flags & BFD_SESS_MPLS) {
        if (ov_bfd_state(s) == BFD_UP) {
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, -1);
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_FLAPS, 1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_UP, -1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_FLAPS, 1);
        }
        ov_lspoam_stat_add(LSPOAM_STAT_BFD_SESSIONS, -1);
        UpdateCpfLspoamSessionStat(i, BFD_PSS_SESSIONS, -1);
    } else if (ov_bfd_state(s) == BFD_UP) {
        if (ov_lspoam_bfd_is_sbfd(s)) {
            UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATORS_UP, -1);
        } else {
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_FLAPS, 1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_FLAPS, 1);
        }
    }
    /* The timers carry the session as their argument, so they have to be cancelled before its
       memory goes. */
    ov_bfd_session_stop(s);
    pal_mem_free(MTYPE_OV_BFD_PACKET, s->last_rx);
    if (s->flags & BFD_SESS_HAS_MPLS) {
        pal_mem_free(MTYPE_OV_BFD_SESSION_MPLS_INFO, s->mpls);
        stream_destroy(s->tx_buf);
    }
    if (s->stats_row)
        ov_per_session_stat_delete(ov_lspoam_stat_owner(), s->stats_row);
    pal_mem_free(MTYPE_OV_BFD_SESSION, s);
}

/* ---- the session table ---------------------------------------------------------------- */

struct ov_bfd_session *ov_bfd_session_find_by_disc(struct ov_bfd_iface *i, uint32_t session_id)
{
    if (!i->bfd || !i->bfd->sessions)
        return NULL;
    ov_lspoam_lock(&i->lock);
    struct ov_bfd_session *found = NULL;
    /* The tree is ordered by my_disc but the search is for session_id, so every node may have to
       be visited. For sessions from ov_bfd_mpls_session_create the two numbers are equal. */
    for (struct bintree_node *n = bintree_first(i->bfd->sessions); n && !found; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        if (s->session_id == session_id)
            found = s;
    }
    ov_lspoam_unlock(&i->lock);
    return found;
}

struct ov_bfd_session *ov_bfd_session_find_by_peer(struct ov_bfd_iface *i, uint8_t family, const void *addr)
{
    if (!i->bfd || !i->bfd->sessions)
        return NULL;
    /* addr has to hold 4 bytes for IPv4 and 16 for another family, in the byte order of a prefix.
       If several sessions share the peer, the one with the lowest discriminator is returned. */
    size_t len = family == PREFIX_AF_INET ? 4 : 16;
    ov_lspoam_lock(&i->lock);
    struct ov_bfd_session *found = NULL;
    for (struct bintree_node *n = bintree_first(i->bfd->sessions); n && !found; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        if (s->peer.family == family && memcmp(s->peer.u.val, addr, len) == 0)
            found = s;
    }
    ov_lspoam_unlock(&i->lock);
    return found;
}

int ov_bfd_session_table_add(struct ov_bfd_iface *i, struct ov_bfd_session *s, struct ov_bfd_session **existing)
{
    if (existing)
        *existing = NULL;
    if (!i->bfd || !i->bfd->sessions)
        return 0;
    ov_lspoam_lock(&i->lock);
    struct bintree_node *node = NULL;
    int found = 0;
    /* my_disc has to be set before this call and must not change while the session is in the
       table, since it is the sort key. */
    int r = bintree_insert(i->bfd->sessions, s, &node, &found);
    ov_lspoam_unlock(&i->lock);
    if (r == 1) {
        s->where = BFD_IN_TABLE;
        return 1;
    }
    /* A result of 0 with existing set means that the discriminator is taken; 0 with existing NULL
       means that there is no table or that the insert failed otherwise. In both cases the caller
       still owns s. */
    if (found && node && existing)
        *existing = node->data;
    return 0;
}

/* Deleting through the interface keeps a paused or administratively down
 * session's condition for the session that later takes its place. */
void ov_bfd_session_delete(struct ov_bfd_iface *i, uint32_t my_disc)
{
    if (!i->bfd || !i->bfd->sessions)
        return;
    ov_lspoam_lock(&i->lock);
    struct ov_bfd_session *s = bintree_lookup(i->bfd->sessions, &my_disc);
    if (!s) {
        ov_lspoam_unlock(&i->lock);
        return;
    }
    /* The condition is saved before the session is freed, because the record is built from its
       addresses and flags. */
    if (s->flags & (BFD_SESS_TX_PAUSE | BFD_SESS_ADMIN))
        ov_bfd_paused_session_remember(i, s);
    /* ov_bfd_session_unlink takes i->lock again while it is held here, so the lock has to be one
       that its holder can take a second time. It also leaves where at BFD_IN_NONE, so the free
       below does not search the table again. */
    ov_bfd_session_unlink(s);
    ov_bfd_session_stop(s);
    ov_lspoam_unlock(&i->lock);
    ov_bfd_session_free(s);
}

/* ---- discriminators and source ports ------------------------------------------------------ */

static int disc_in_use(struct ov_bfd_iface *i, uint32_t disc)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    /* The tunnel index is asked first because it can hold a discriminator even when the interface
       has no session record. */
    if (ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_find(&i->tunnels, disc))
        return 1;
    if (!b)
        return 0;
    if (b->sessions && bintree_lookup(b->sessions, &disc))
        return 1;
    /* Waiting and parked sessions count as users too, since they return to the table with the
       discriminator they already have. */
    struct list *lists[2] = {b->waiting, b->pending};
    for (int k = 0; k < 2; k++) {
        struct listnode *n;
        struct ov_bfd_session *s;
        if (lists[k])
            LIST_LOOP(lists[k], s, n)
            {
                if (s->my_disc == disc)
                    return 1;
            }
    }
    return 0;
}

static uint32_t discs_held(struct ov_bfd_iface *i)
{
    /* A session found both in the table and in the tunnel index is counted twice. That does no
       harm, as the sum serves only as an upper bound on the candidates ov_bfd_disc_alloc may find
       taken. */
    struct ov_bfd_iface_sessions *b = i->bfd;
    struct bintree *idx = i->tunnels.access_point_bfd.ov_lspoam_bfd_disc_tree;
    uint32_t n = idx ? idx->count : 0;
    if (b) {
        n += b->sessions ? b->sessions->count : 0;
        n += LISTCOUNT(b->waiting) + LISTCOUNT(b->pending);
    }
    return n;
}

static void pool_exhausted(void)
{
    static const char text[] = "Error!!! LSPOAM BFD Discriminator pool got exhausted!!\n";
    ov_send_port_event(18, 1, 0, 2, "LSPOAM-Critical Error", text, "", "");
    ov_lspoam_logf(1, LSPOAM_TRC_BFD, "%s", text);
}

/* The counter walks the interface's range and wraps to its minimum; a
 * discriminator that a session or the tunnel index still holds is skipped
 * (handing it out again would send the other session's packets here), and
 * 0, which no peer accepts (RFC 5880 6.8.1), is never given. 0 when the
 * range has none free. */
uint32_t ov_bfd_disc_alloc(struct ov_bfd_iface *i)
{
    /* The arithmetic is in 64 bits because a range from 0 to UINT32_MAX has 4294967296 values, one
       more than 32 bits can hold. */
    uint64_t range = i->disc_max >= i->disc_min ? (uint64_t)i->disc_max - i->disc_min + 1 : 1;
    /* With n discriminators held, one of n + 1 different candidates has to be free, so more tries
       are pointless. The size of the range caps the number. */
    uint64_t tries = (uint64_t)discs_held(i) + 1;
    if (tries > range)
        tries = range;
    int wrapped = 0;
    /* A range that starts at 0 gets one more try, because the candidate 0 is passed over below.
       With range 1 to 4, disc_next 3 and 4 in use there are two tries: 4 is taken, then the
       counter wraps and 1 is returned. */
    for (uint64_t t = 0; t < tries + (i->disc_min == 0 ? 1 : 0); t++) {
        uint64_t next = (uint64_t)i->disc_next + 1;
        uint32_t cand;
        if (next > i->disc_max || next < i->disc_min) {
            /* The event goes out once per call, at the first wrap, or after the loop if the search
               ends empty without one. */
            if (!wrapped)
                pool_exhausted();
            wrapped = 1;
            i->disc_next = i->disc_min;
            cand = i->disc_min;
        } else {
            i->disc_next = (uint32_t)next;
            cand = (uint32_t)next;
        }
        if (cand != 0 && !disc_in_use(i, cand))
            return cand;
    }
    if (!wrapped)
        pool_exhausted();
    return 0;
}

uint32_t ov_bfd_udp_src_port_next(struct ov_bfd_router *r)
{
    /* The sum is kept in 32 bits so that 65535 + 1 shows up as 65536 and wraps to the first port.
       A router whose src_port is still 0 starts there as well. */
    uint32_t next = (uint32_t)r->src_port + 1;
    /* RFC 5881 4: source ports 49152 to 65535. */
    if (next > 65535 || next < BFD_SRC_PORT_FIRST)
        next = BFD_SRC_PORT_FIRST;
    r->src_port = (uint16_t)next;
    return next;
}

/* ---- paused-deleted records --------------------------------------------------------------- */

#define PAUSED_KEY_LEN offsetof(struct ov_bfd_paused_del, flag)

/* Everything in front of flag is the key: the two families and the two addresses. A field added
   before flag would become part of the comparison. */
static int paused_cmp(void *key, void *data) { return memcmp(key, data, PAUSED_KEY_LEN); }

static void paused_key(const struct ov_bfd_session *s, struct ov_bfd_paused_del *k)
{
    /* The whole record is cleared because the comparison covers padding and the unused tail of an
       IPv4 address as well; stray bytes there would make equal addresses differ. */
    memset(k, 0, sizeof *k);
    k->local_family = s->local.family;
    memcpy(k->local, s->local.u.val, s->local.family == PREFIX_AF_INET ? 4 : 16);
    k->peer_family = s->peer.family;
    memcpy(k->peer, s->peer.u.val, s->peer.family == PREFIX_AF_INET ? 4 : 16);
}

void ov_bfd_paused_session_remember(struct ov_bfd_iface *i, struct ov_bfd_session *s)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    if (!b->paused) {
        b->paused = bintree_create();
        if (!b->paused)
            return;
        b->paused->cmp = paused_cmp;
    }
    struct ov_bfd_paused_del key;
    paused_key(s, &key);
    /* A record already kept for this address pair stays as it is, with the bits it was given
       first. */
    if (bintree_lookup(b->paused, &key))
        return;
    struct ov_bfd_paused_del *rec = pal_mem_zalloc(MTYPE_OV_BFD_ES_PAUSED_DEL_SESS, sizeof *rec);
    if (!rec)
        return;
    *rec = key;
    /* The record is found by addresses and not by discriminator, because the session that takes
       the place of this one gets a new discriminator. */
    rec->bits = s->flags & (BFD_SESS_TX_PAUSE | BFD_SESS_ADMIN);
    struct bintree_node *node;
    int found;
    if (bintree_insert(b->paused, rec, &node, &found) != 1)
        pal_mem_free(MTYPE_OV_BFD_ES_PAUSED_DEL_SESS, rec);
}

void ov_bfd_paused_session_restore(struct ov_bfd_session *s)
{
    struct ov_bfd_iface_sessions *b = s->iface ? s->iface->bfd : NULL;
    if (!b || !b->paused)
        return;
    struct ov_bfd_paused_del key;
    paused_key(s, &key);
    void *found = NULL;
    /* Finding and removing are one step, so a saved condition applies to a single successor and
       not to those created after it. */
    if (!bintree_delete(b->paused, &key, &found) || !found)
        return;
    struct ov_bfd_paused_del *rec = found;
    if (rec->bits & BFD_SESS_TX_PAUSE) {
        /* The pause flag alone makes later starts return before sending; stopping here ends what
           may already be running. */
        ov_bfd_session_stop(s);
        s->flags |= BFD_SESS_TX_PAUSE;
    }
    if (rec->bits & BFD_SESS_ADMIN)
        s->flags |= BFD_SESS_ADMIN;
    pal_mem_free(MTYPE_OV_BFD_ES_PAUSED_DEL_SESS, rec);
}

/* ---- creation and start --------------------------------------------------------------------- */

static void host_prefix(struct prefix *p, uint32_t addr_net)
{
    /* addr_net is in network byte order, so a caller with a host-order address converts it first,
       as is done below for the peer but not for the interface address. */
    memset(p, 0, sizeof *p);
    p->family = PREFIX_AF_INET;
    p->prefixlen = 32;
    p->u.prefix4.s_addr = addr_net;
}

struct ov_bfd_session *ov_bfd_mpls_session_create(struct ov_lspoam_svc *svc, uint32_t your_disc, uint32_t peer)
{
    struct ov_bfd_iface *i = svc && svc->tunnel ? svc->tunnel->iface : NULL;
    if (!i || !svc->ct)
        return NULL;
    char text[OV_MPLS_OAM_FEC_TEXT_SIZE];
    ov_lspoam_fec_text(svc->tunnel, text, sizeof text);
    /* The discriminator is only picked here, not reserved. It counts as in use once it is added to
       the tunnel index near the end of this function. */
    uint32_t disc = ov_bfd_disc_alloc(i);
    if (!disc) {
        ov_lspoam_logf(2, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]No free BFD discriminator; session not created.\n",
                       i->router_id, text);
        return NULL;
    }
    struct ov_bfd_session *s = ov_bfd_mpls_session_new();
    if (!s)
        return NULL;
    s->clients |= BFD_CLIENT_LSPOAM;
    s->flags |= BFD_SESS_MPLS;
    s->mpls->svc = svc;
    /* From here on the session is part of the counts, and ov_bfd_session_free takes it out again. */
    ov_lspoam_stat_add(LSPOAM_STAT_BFD_SESSIONS, 1);
    UpdateCpfLspoamSessionStat(i, BFD_PSS_SESSIONS, 1);
    s->iface = i;
    s->router = i->router;
    s->my_disc = s->session_id = disc;
    s->your_disc = your_disc;
    host_prefix(&s->peer, htonl(peer));
    host_prefix(&s->local, i->addr.sin_family == AF_INET ? i->addr.sin_addr.s_addr : 0);
    s->flags |= BFD_SESS_FORGET;
    /* This has to follow the two addresses, which form the key of the saved record. */
    ov_bfd_paused_session_restore(s);
    s->last_event = UNKNOWN_EVENT;
    s->prev_state = BFD_DOWN;
    ov_lspoam_logf(7, LSPOAM_TRC_BFD, "[Rtr%u:LSP %s]BFD MPLS Session[Disc: %u] Auto-Created Sucessfully.\n",
                   i->router_id, text, disc);
    /* An entry already there for the key stays and counts as done. */
    BFD_ASSERT(ov_mpls_oam_tunnel_accessor_via_local_bfd_disc_add(&i->tunnels, disc, svc->ct) != NULL);
    /* The session is neither in the table nor started yet, and the service's holder has not been
       pointed at it here. Those steps are left to the caller. */
    return s;
}

uint32_t ov_bfd_session_slow_ms(const struct ov_bfd_session *s)
{
    if (ov_lspoam_bfd_is_sbfd(s)) {
        const struct ov_sbfd_static_initiator *init = s->mpls->initiator;
        uint32_t v = init && init->cfg ? init->cfg->tx_interval : BFD_SLOW_MS;
        /* The configured interval can slow an S-BFD session down but not speed it up: it counts
           only above BFD_SLOW_MS, which also serves when there is no configuration. */
        return v > BFD_SLOW_MS ? v : BFD_SLOW_MS;
    }
    return s->iface->slow_ms;
}

void ov_bfd_session_slow_intervals(struct ov_bfd_session *s)
{
    uint32_t slow = ov_bfd_session_slow_ms(s);
    /* The detection interval is set along with the others so that it does not keep a value
       negotiated in an earlier run. ov_bfd_process_timer_changes replaces it and the transmit
       interval in INIT or UP. */
    s->desired_min_tx = s->tx_interval = s->detect_interval = slow;
}

static void start_transmission(struct ov_bfd_session *s)
{
    ov_lspoam_make_mpls_bfd_pkt(s);
    ov_lspoam_initiate_periodic_bfd(s);
    if (ov_lspoam_bfd_is_sbfd(s) && s->mpls->initiator)
        lspoam_sbfd_initiator_open_rx_socket(s->mpls->initiator);
}

static int start_event_cb(struct thread *t)
{
    struct ov_bfd_session *s = t->arg;
    /* The event is already running, so its pointer is dropped at once; a stop during the start
       below must not cancel it. */
    s->start_event = NULL;
    if (s->retry_timer) {
        thread_cancel(s->retry_timer);
        s->retry_timer = NULL;
    }
    start_transmission(s);
    return 0;
}

static int retry_cb(struct thread *t)
{
    struct ov_bfd_session *s = t->arg;
    if (ov_bfd_iface_resolve_next_hop(s->iface) == 0 && !s->start_event)
        s->start_event = thread_add_event(start_event_cb, s, 0);
    return 0;
}

void ov_bfd_mpls_session_init(struct ov_bfd_session *s)
{
    /* Callers have to pass a session with its MPLS record and an IPv4 local address. It may be
       called again for a session that has run before, as happens during bootstrap and after
       parking. */
    BFD_ASSERT((s->flags & BFD_SESS_HAS_MPLS) && s->mpls && s->local.family == PREFIX_AF_INET);
    struct ov_bfd_iface *i = s->iface;
    ov_bfd_apply(s, BFD_EV_START);
    s->local_diag = (s->flags & BFD_SESS_ADMIN) ? BFD_DIAG_ADMIN_DOWN : BFD_DIAG_NONE;
    if (ov_lspoam_bfd_is_sbfd(s)) {
        struct sbfd_initiator_config *cfg = s->mpls->initiator ? s->mpls->initiator->cfg : NULL;
        ov_lspoam_logf(6, LSPOAM_TRC_SBFD,
                       "ov_bfd_mpls_session_init(): Using initiator params instead of iface params. Slow Intv %d , "
                       "Multiplier %d \n",
                       cfg ? cfg->tx_interval : 0, cfg ? cfg->mult : 0);
        /* A missing configuration counts as multiplier 1, so that the limit of missed packets
           derived from it does not become 0. */
        s->detect_mult = cfg ? cfg->mult : 1;
    } else {
        /* This is a starting value; the multiplier in the peer's packets replaces it during
           negotiation. */
        s->detect_mult = i->mult;
    }
    ov_bfd_session_slow_intervals(s);
    s->up_time = 0;
    /* State, multiplier and intervals are already reset at this point, but nothing is sent. A
       parked session comes through here again from ov_lspoam_resume_auto_bfd_sessions. */
    if (!i->mpls_enabled || i->pending) {
        ov_lspoam_logf(2, LSPOAM_TRC_BFD, "Session[Disc: %u] not started: MPLS is not ready on its interface.\n",
                       s->my_disc);
        return;
    }
    s->send_fd = -1;
    /* RFC 5881 4: one source port for the session's whole life. */
    if (!s->udp_src_port && i->router)
        s->udp_src_port = ov_bfd_udp_src_port_next(i->router);
    if (i->mpls_wfd < 0) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY,
                       "MPLS Socket is not ready. Cannot send packet for MPLS session. Dropping session.\n");
        return;
    }
    /* A paused session gets this far, so its state and source port are set, but no packet is built
       or sent for it. */
    if (s->flags & BFD_SESS_TX_PAUSE)
        return;
    /* A next hop already known is used as it is; otherwise one attempt is made right away, and
       nh_valid is read again to see whether it worked. */
    if (!i->nh_valid)
        ov_bfd_iface_resolve_next_hop(i);
    if (!i->nh_valid) {
        if (!s->retry_timer)
            s->retry_timer = ov_timer_add_sec(retry_cb, s, BFD_START_RETRY_SEC);
        return;
    }
    start_transmission(s);
}

/* ---- the VCCV label stack ------------------------------------------------------------------- */

int ov_mpls_oam_bfd_vccv_add_mpls_label_stack(struct stream *s, struct ov_lspoam_svc *svc, uint8_t ttl1,
                                              uint8_t ttl2)
{
    struct ov_lspoam_tunnel *t = svc->tunnel;
    uint32_t transport = t->out_transport;
    /* At most one of ra and ach is set: with LSPOAM_CV_PWACH the channel header takes over and no
       router alert label is added, whatever cc says. The transport label is left out when it is
       implicit null, as that label does not appear on the wire. */
    int ra = t->cc == LSPOAM_CC_RA && t->cv != LSPOAM_CV_PWACH;
    int ach = t->cv == LSPOAM_CV_PWACH;
    return ov_mpls_oam_encode_mpls_label_stack(s, transport, svc->own_label, transport != LSPOAM_LABEL_IMPLICIT_NULL,
                                               1, ra, ach, ttl1, ttl2, LSPOAM_ACH_BFD);
}

int ov_mpls_oam_bfd_vccv_get_label_stack_len(struct ov_lspoam_svc *svc)
{
    const struct ov_lspoam_tunnel *t = svc->tunnel;
    /* The conditions have to match those of ov_mpls_oam_bfd_vccv_add_mpls_label_stack, or the
       length will not fit the bytes written. The first 4 bytes are the service's own label. A
       transport label and router alert make 12; implicit null with LSPOAM_CV_PWACH makes 8, the
       last 4 being the channel header. */
    int len = 4;
    if (t->out_transport != LSPOAM_LABEL_IMPLICIT_NULL)
        len += 4;
    if (t->cc == LSPOAM_CC_RA && t->cv != LSPOAM_CV_PWACH)
        len += 4;
    if (t->cv == LSPOAM_CV_PWACH)
        len += 4;
    return len;
}

uint32_t ov_bfd_vccv_ip_udp_hdr_len(struct ov_lspoam_svc *svc)
{
    /* Only LSPOAM_CV_IPUDP puts IP and UDP headers in front of the BFD packet; a service without a
       tunnel also gives 0. */
    return svc->tunnel && svc->tunnel->cv == LSPOAM_CV_IPUDP ? BFD_IP_UDP_HDR : 0;
}
