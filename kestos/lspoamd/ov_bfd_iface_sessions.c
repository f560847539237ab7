/* The BFD side of OAM interfaces: the session table and the lists that
 * hold sessions out of it (waiting for their local address, or parked
 * while the connected interface is not up), the listen socket pairs, what
 * sessions do when an address goes or comes and when the interface stops,
 * and the per-session statistics row of the interface. */
#include <arpa/inet.h>
#include <string.h>
#include <unistd.h>

#include "ov_bfd.h"
#include "pal_memory.h"

/* ---- per thread and port --------------------------------------------------------------- */

struct ov_bfd_thread_port *ov_bfd_thread_port_get(int create)
{
    /* With create 0 this is a plain lookup. The result is NULL when the thread has no current
       port, when no record exists and none is asked for, or when the allocation fails, so callers
       have to test it. */
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t)
        return NULL;
    if (!t->bfd && create)
        t->bfd = pal_mem_zalloc(MTYPE_OV_BFD_THREAD_PORT, sizeof *t->bfd);
    return t->bfd;
}

/* A port clear empties the learned-information table (its entries belong
 * to their reflectors' trees). The statistics owner stays: rows of
 * interfaces and initiators that outlive the clear still point into it,
 * and each is deleted with its interface or initiator. */
void ov_bfd_thread_port_reset(void)
{
    struct ov_lspoam_thread_port *t = ov_lspoam_thread_port_current();
    if (!t || !t->bfd || !t->bfd->sbfd_learned)
        return;
    /* The NULL callback drops the entries without freeing them, since their reflectors' trees
       still own them. */
    hash_clean(t->bfd->sbfd_learned, NULL);
    hash_free(t->bfd->sbfd_learned);
    t->bfd->sbfd_learned = NULL;
}

/* ---- creation and destruction ------------------------------------------------------------ */

static int disc_cmp(void *key, void *data)
{
    /* The tree hands over the stored session itself as data, so my_disc has to be the first member
       of struct ov_bfd_session. The values are compared rather than subtracted because an unsigned
       difference such as 1 - 4000000000 wraps to a positive number. */
    uint32_t a = *(const uint32_t *)key, b = *(const uint32_t *)data;
    return a < b ? -1 : a > b ? 1 : 0;
}

void ov_bfd_iface_sessions_new(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = pal_mem_zalloc(MTYPE_OV_BFD_IFACE_SESSIONS, sizeof *b);
    if (!b)
        return;
    /* A failed create leaves a NULL member here, and the code below tests the table and the lists
       before walking them. The pending list is not made here: it appears when the first session is
       parked. */
    b->sessions = bintree_create();
    if (b->sessions)
        b->sessions->cmp = disc_cmp;
    b->waiting = list_create();
    b->sock_pairs = list_create();
    i->bfd = b;
}

static void sock_pair_close(struct ov_bfd_sock_pair *p)
{
    /* The -1 left behind marks a descriptor as closed, so closing the same pair again does nothing
       and cannot hit a number that has since been reused. */
    for (int k = 0; k < 2; k++)
        if (p->fd[k] >= 0) {
            close(p->fd[k]);
            p->fd[k] = -1;
        }
}

static void sock_pairs_clear(struct ov_bfd_iface_sessions *b)
{
    if (!b->sock_pairs)
        return;
    struct listnode *n;
    struct ov_bfd_sock_pair *p;
    LIST_LOOP(b->sock_pairs, p, n)
    {
        sock_pair_close(p);
        pal_mem_free(MTYPE_OV_BFD_SOCK_PAIR, p);
    }
    list_remove_all(b->sock_pairs);
}

/* Frees every session of a list; the list itself stays. */
static void list_sessions_free(struct list *l)
{
    /* ov_bfd_session_free normally takes the session off this list itself, through s->where. If
       where does not name this list, the head still points to s afterwards and is removed here;
       otherwise the loop would free the same session again. That last test compares pointers and
       does not read the freed session. */
    while (l && l->head) {
        struct ov_bfd_session *s = l->head->data;
        ov_bfd_session_free(s);
        if (l->head && l->head->data == s)
            listnode_free(l, l->head);
    }
}

/* Teardown goes from the users of the sessions to the sessions and then to their containers.
   i->bfd has to stay set until the end, because ov_bfd_session_free finds the lists through
   s->iface->bfd. ov_bfd_es_iface_gone runs after the sessions are freed, as freeing one can still
   call ov_bfd_es_session_dropped. */
void ov_bfd_iface_sessions_free(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    ov_lspoam_sbfd_initiator_tree_free(i);
    if (b->responder)
        ov_lspoam_sbfd_responder_delete(i, b->responder->local_index);
    ov_lspoam_lock(&i->lock);
    while (b->sessions && b->sessions->root) {
        struct ov_bfd_session *s = b->sessions->root->data;
        void *gone = NULL;
        bintree_delete(b->sessions, &s->my_disc, &gone);
        /* The session has already left the tree, so ov_bfd_session_unlink must not look there for
           it again. */
        s->where = BFD_IN_NONE;
        ov_bfd_session_free(s);
    }
    ov_lspoam_unlock(&i->lock);
    list_sessions_free(b->pending);
    list_sessions_free(b->waiting);
    ov_bfd_es_iface_gone(i);
    if (b->paused) {
        while (b->paused->root) {
            void *rec = NULL;
            /* The record in the tree serves as its own key, so it may be freed only after
               bintree_delete has returned it through rec. */
            bintree_delete(b->paused, b->paused->root->data, &rec);
            pal_mem_free(MTYPE_OV_BFD_ES_PAUSED_DEL_SESS, rec);
        }
        bintree_free(b->paused);
    }
    sock_pairs_clear(b);
    list_destroy(b->sock_pairs);
    list_destroy(b->pending);
    list_destroy(b->waiting);
    list_destroy(b->es_pending);
    list_destroy(b->superseded);
    bintree_free(b->sessions);
    pal_mem_free(MTYPE_OV_BFD_IFACE_SESSIONS, b);
    i->bfd = NULL;
}

/* ---- parked sessions -------------------------------------------------------------------------- */

int ov_bfd_iface_mpls_ready(const struct ov_bfd_iface *i) { return i->mpls_enabled && !i->pending; }

void ov_bfd_iface_pending_add(struct ov_bfd_iface *i, struct ov_bfd_session *s)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    if (!b->pending)
        b->pending = list_create();
    /* where changes only once the list really holds the session, since ov_bfd_session_unlink
       relies on it to pick the container to search. */
    if (b->pending && listnode_append(b->pending, s)) {
        b->pending_in_use = 1;
        s->where = BFD_IN_PENDING;
    }
}

/* The connected interface went away: the auto-created sessions leave the
 * table until it is back. */
void ov_lspoam_park_auto_bfd_sessions(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !b->sessions)
        return;
    /* The sessions are gathered first and removed in a second loop, because deleting from the tree
       during the in-order walk would pull the current node from under it. If this list cannot be
       made, nothing is parked. */
    struct list *parked = list_create();
    if (!parked)
        return;
    ov_lspoam_lock(&i->lock);
    for (struct bintree_node *n = bintree_first(b->sessions); n; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        if (s->flags & BFD_SESS_MPLS)
            listnode_append(parked, s);
    }
    struct listnode *n;
    struct ov_bfd_session *s;
    LIST_LOOP(parked, s, n)
    {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Sending Auto-Created BFD MPLS Session[Disc: %u] to pending list.\n",
                       s->my_disc);
        void *gone = NULL;
        bintree_delete(b->sessions, &s->my_disc, &gone);
        s->where = BFD_IN_NONE;
        /* Stopping cancels the session's timers, so nothing is sent for it while it is parked. */
        ov_bfd_session_stop(s);
        ov_bfd_iface_pending_add(i, s);
    }
    ov_lspoam_unlock(&i->lock);
    list_destroy(parked);
}

void ov_lspoam_resume_auto_bfd_sessions(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !b->pending)
        return;
    struct list *l = b->pending;
    /* The list is detached before the loop, so a session parked while it runs would land in a new
       list and not in the one being emptied. where is reset for each session for the same reason:
       b->pending no longer leads to this list. */
    b->pending = NULL;
    b->pending_in_use = 0;
    while (l->head) {
        struct ov_bfd_session *s = l->head->data;
        listnode_free(l, l->head);
        s->where = BFD_IN_NONE;
        struct ov_bfd_session *other = NULL;
        if (!ov_bfd_session_table_add(i, s, &other)) {
            ov_lspoam_logf(2, LSPOAM_TRC_ANY, "Session[My Disc: %u] is already in the session table; parked one dropped.\n",
                           s->my_disc);
            ov_bfd_session_free(s);
            continue;
        }
        /* The session starts over from BFD_EV_START with slow intervals; nothing negotiated before
           parking is carried on. */
        ov_bfd_mpls_session_init(s);
    }
    list_destroy(l);
}

/* ---- addresses -------------------------------------------------------------------------------- */

static const char *prefix_text(const struct prefix *p, char *buf, size_t size)
{
    /* A family other than IPv4 or IPv6 gives an empty string. The text lives in the caller's
       buffer, so a log call that prints two addresses needs two buffers. */
    buf[0] = 0;
    if (p->family == PREFIX_AF_INET)
        inet_ntop(AF_INET, &p->u.prefix4, buf, (socklen_t)size);
    else if (p->family == PREFIX_AF_INET6)
        inet_ntop(AF_INET6, &p->u.prefix6, buf, (socklen_t)size);
    return buf;
}

static int same_addr(const struct prefix *a, const struct prefix *b)
{
    if (a->family != b->family)
        return 0;
    return memcmp(a->u.val, b->u.val, a->family == PREFIX_AF_INET ? 4 : 16) == 0;
}

void ov_bfd_iface_sessions_addr_add(struct ov_bfd_iface *i, struct connected *c)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !c || !c->address)
        return;
    /* These two come before the test of the waiting list because initiators and the responder
       depend on the address too, whether or not a session waits for it. */
    ov_lspoam_sbfd_start_initiators_on_ipv4(i);
    lspoam_sbfd_responder_start_if_needed(i);
    if (!b->waiting)
        return;
    /* Matches are collected first, since taking a session off the waiting list inside its own
       LIST_LOOP would break the walk. */
    struct list *back = list_create();
    if (!back)
        return;
    struct listnode *n;
    struct ov_bfd_session *s;
    LIST_LOOP(b->waiting, s, n)
    {
        if (same_addr(&s->local, c->address))
            listnode_append(back, s);
    }
    LIST_LOOP(back, s, n)
    {
        char local[INET6_ADDRSTRLEN], peer[INET6_ADDRSTRLEN];
        listnode_remove_data(b->waiting, s);
        s->where = BFD_IN_NONE;
        /* The session already in the table wins. This also settles two waiting sessions with the
           same peer: the first one enters the table, and the second then finds it here and is
           freed. The local address plays no part in this search. */
        struct ov_bfd_session *dup = ov_bfd_session_find_by_peer(i, s->peer.family, s->peer.u.val);
        if (dup) {
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Duplicate Session[Disc: %u] Found from Waiting session list for My-IP:[%s], Peer-IP:[%s] "
                           "and My Disc[%u] with My Disc[%u] - Session Deleted\n",
                           dup->my_disc, prefix_text(&s->local, local, sizeof local),
                           prefix_text(&s->peer, peer, sizeof peer), s->my_disc, dup->my_disc);
            ov_bfd_session_free(s);
            continue;
        }
        /* This stays NULL when the add fails for lack of a table, hence the fallback to s in the
           log arguments. */
        struct ov_bfd_session *other = NULL;
        if (!ov_bfd_session_table_add(i, s, &other)) {
            ov_lspoam_logf(2, LSPOAM_TRC_ANY,
                           "Session[My Disc: %u] is already added to Active-Sessions-Tree for Local-IP [%s], Trying to "
                           "add a duplicate session with same disc value will be discarded\n",
                           other ? other->my_disc : s->my_disc,
                           prefix_text(other ? &other->local : &s->local, local, sizeof local));
            ov_bfd_session_free(s);
            break;
        }
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Session[My Disc: %u] added successfully in session database\n", s->my_disc);
        ov_bfd_fsm_event(s, IP_ADDR_RECIEVED);
    }
    list_destroy(back);
}

void ov_bfd_iface_sessions_addr_del(struct ov_bfd_iface *i, struct prefix *p)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b || !p)
        return;
    struct list *gone = list_create();
    if (!gone)
        return;
    ov_lspoam_lock(&i->lock);
    for (struct bintree_node *n = b->sessions ? bintree_first(b->sessions) : NULL; n; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        if (same_addr(&s->local, p))
            listnode_append(gone, s);
    }
    ov_lspoam_unlock(&i->lock);
    /* Waiting MPLS sessions of that address end here. */
    struct list *drop = list_create();
    struct listnode *n;
    struct ov_bfd_session *s;
    if (drop && b->waiting) {
        LIST_LOOP(b->waiting, s, n)
        {
            if ((s->flags & BFD_SESS_MPLS) && same_addr(&s->local, p))
                listnode_append(drop, s);
        }
        /* Freeing takes the session off b->waiting, while the nodes of drop stay as they are, so
           this walk is not disturbed. */
        LIST_LOOP(drop, s, n) { ov_bfd_session_free(s); }
    }
    list_destroy(drop);
    LIST_LOOP(gone, s, n)
    {
        /* MPLS sessions end with their address. Going through ov_bfd_session_delete keeps a paused
           or administratively down condition for a successor, which a plain free would lose. */
        if (s->flags & BFD_SESS_MPLS) {
            ov_bfd_session_delete(i, s->my_disc);
            continue;
        }
        /* Other sessions survive in the waiting list with their discriminator, and
           ov_bfd_iface_sessions_addr_add brings them back when the address returns. */
        ov_bfd_fsm_event(s, IP_ADDR_REMOVED);
        ov_bfd_session_unlink(s);
        if (!b->waiting)
            b->waiting = list_create();
        if (b->waiting && listnode_append(b->waiting, s))
            s->where = BFD_IN_WAITING;
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Session[Disc: %u] added to Waiting-Sessions-List\n", s->my_disc);
    }
    list_destroy(gone);
    if (p->family == PREFIX_AF_INET && b->sock_pairs) {
        struct ov_bfd_sock_pair *sp;
        LIST_LOOP(b->sock_pairs, sp, n)
        {
            if (sp->addr == ntohl(p->u.prefix4.s_addr)) {
                sock_pair_close(sp);
                listnode_remove_data(b->sock_pairs, sp);
                pal_mem_free(MTYPE_OV_BFD_SOCK_PAIR, sp);
                /* The walk has to end here, because its current node has just been removed. */
                break;
            }
        }
    }
}

/* ---- stop ---------------------------------------------------------------------------------- */

void ov_bfd_iface_sbfd_stop(struct ov_bfd_iface *i) { ov_lspoam_sbfd_initiator_tree_free(i); }

void ov_bfd_iface_sessions_stop(struct ov_bfd_iface *i)
{
    struct ov_bfd_iface_sessions *b = i->bfd;
    if (!b)
        return;
    struct list *mpls = list_create();
    ov_lspoam_lock(&i->lock);
    for (struct bintree_node *n = b->sessions ? bintree_first(b->sessions) : NULL; n; n = bintree_next_inorder(n)) {
        struct ov_bfd_session *s = n->data;
        /* The counters are corrected before the state is forced down; ov_bfd_session_free later
           takes an MPLS session off the up count only if it still finds it in BFD_UP. */
        if (ov_bfd_state(s) == BFD_UP) {
            if (s->flags & BFD_SESS_MPLS) {
                ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, -1);
                UpdateCpfLspoamSessionStat(i, BFD_PSS_UP, -1);
            }
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_FLAPS, 1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_FLAPS, 1);
        }
        s->local_diag = BFD_DIAG_NONE;
        ov_bfd_apply(s, BFD_EV_FORCE_DOWN);
        ov_bfd_session_slow_intervals(s);
        ov_bfd_session_stop(s);
        if ((s->flags & BFD_SESS_MPLS) && mpls)
            listnode_append(mpls, s);
    }
    ov_lspoam_unlock(&i->lock);
    struct listnode *n;
    struct ov_bfd_session *s;
    if (mpls) {
        /* Deletion waits until the tree walk is over. Sessions without BFD_SESS_MPLS stay in the
           table, stopped and on slow intervals. */
        LIST_LOOP(mpls, s, n) { ov_bfd_session_delete(i, s->my_disc); }
        list_destroy(mpls);
    }
    if (b->waiting) {
        struct list *drop = list_create();
        if (drop) {
            LIST_LOOP(b->waiting, s, n)
            {
                if (s->flags & BFD_SESS_MPLS)
                    listnode_append(drop, s);
            }
            LIST_LOOP(drop, s, n) { ov_bfd_session_free(s); }
            list_destroy(drop);
        }
    }
    sock_pairs_clear(b);
}
