/* lspoamd's side of the daemons' one BFD session state machine
 * (ov_bfd_machine.h, RFC 5880 6.2 and 6.8.6): the actions of its rows on a
 * session, the handling of a session that goes down (which ends or restarts
 * a session over an LSP) and a received control packet as the machine's
 * input. The table sets the state; an action returns the resulting state,
 * or BFD_SESSION_DELETED when the session no longer exists. */
#include <arpa/inet.h>
#include <string.h>
#include <time.h>

#include "ov_bfd.h"

/* Runs BFD sessions through the shared state machine. ov_bfd_session_rx turns a received packet
   into an event and ov_bfd_detect_timeout does the same for silence. Both go to ov_bfd_fsm_event,
   which lets the table change the state and then calls the matching entry of actions. The actions
   for a lost neighbor, a detection timeout or an Echo failure set a diagnostic and meet in
   ov_bfd_process_link_down, which either restarts the session in place or ends it. After
   BFD_SESSION_DELETED a caller must not touch the session again. */
static const char *state_name(uint32_t s) { return ov_bfd_state_names[s <= MAX_STATE ? s : UNKNOWN_STATE]; }
/* Values above MAX_EVENT share the UNKNOWN_EVENT name, so a bad event number can be logged without
   reading past the table. */
static const char *event_name(uint32_t e) { return ov_bfd_event_names[e <= MAX_EVENT ? e : UNKNOWN_EVENT]; }

/* Returns the caller's own buffer, so the text lives as long as that buffer does. A family other
   than IPv4 or IPv6 gives an empty string, which means size must be at least 1. */
static const char *addr_text(const struct prefix *p, char *buf, size_t size)
{
    buf[0] = 0;
    if (p->family == PREFIX_AF_INET)
        inet_ntop(AF_INET, &p->u.prefix4, buf, (socklen_t)size);
    else if (p->family == PREFIX_AF_INET6)
        inet_ntop(AF_INET6, &p->u.prefix6, buf, (socklen_t)size);
    return buf;
}

static int sbfd(const struct ov_bfd_session *s) { return ov_lspoam_bfd_is_sbfd(s); }

static struct ov_sbfd_static_initiator *initiator_of(const struct ov_bfd_session *s)
{
    return s->mpls ? s->mpls->initiator : NULL;
}

/* Transmit interval an S-BFD session takes when it comes up. Without an initiator or its
   configuration it stays at BFD_SLOW_MS. */
static uint32_t initiator_interval(const struct ov_bfd_session *s)
{
    struct ov_sbfd_static_initiator *init = initiator_of(s);
    return init && init->cfg ? init->cfg->tx_interval : BFD_SLOW_MS;
}

/* ---- actions -------------------------------------------------------------------------- */

static int no_transition(struct ov_bfd_session *s)
{
    /* ov_bfd_fsm_event stores last_event before it calls an action, so this names the event being
       handled now, not the one before it. */
    ov_lspoam_logf(8, LSPOAM_TRC_ANY,
                   "Session[Disc: %u] FSM: No State-Transition: Session discriminator %d Current-state %s "
                   "Current-event %s\n",
                   s->my_disc, s->my_disc, state_name(ov_bfd_state(s)), event_name(s->last_event));
    return (int)ov_bfd_state(s);
}

static int to_init(struct ov_bfd_session *s)
{
    (void)s;
    return BFD_INIT;
}

static int to_up(struct ov_bfd_session *s)
{
    struct ov_bfd_iface *i = s->iface;
    /* An S-BFD session takes its rate from its static initiator and starts with a flap count of 0.
       Other sessions take both values from the interface configuration. */
    if (sbfd(s)) {
        s->desired_min_tx = initiator_interval(s);
        s->flap_count = 0;
    } else {
        s->flap_count = i->flap;
        s->desired_min_tx = i->tx_ms;
    }
    s->up_time = (uint32_t)time(NULL);
    /* RFC 5880 6.8.3: a faster Desired Min TX goes out in a poll sequence. */
    s->flags |= BFD_SESS_POLL;
    char peer[INET6_ADDRSTRLEN];
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Session[Disc: %u] FSM: Peer[%s] Discovered, Session is UP\n\n", s->my_disc,
                   addr_text(&s->peer, peer, sizeof peer));
    /* These counters are taken back in ov_bfd_process_link_down when a session leaves Up, so a
       change to what is counted here needs the same change there. */
    if (s->flags & BFD_SESS_MPLS) {
        ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, 1);
        UpdateCpfLspoamSessionStat(i, BFD_PSS_UP, 1);
    } else if (sbfd(s)) {
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATORS_UP, 1);
        if (initiator_of(s))
            UpdateInitiatorSessionInfo(initiator_of(s), 2);
    }
    return BFD_UP;
}

/* Turns the yes or no of ov_bfd_process_link_down into an action result: nonzero means the session
   was ended, 0 means it lives on in Down. */
static int link_down_result(struct ov_bfd_session *s, int hard)
{
    return ov_bfd_process_link_down(s, hard) ? BFD_SESSION_DELETED : BFD_DOWN;
}

static int peer_admin_down(struct ov_bfd_session *s)
{
    /* The diagnostic is set first because the link-down handling rebuilds the control packet of a
       session that stays. */
    s->local_diag = BFD_DIAG_NEIGHBOR_DOWN;
    /* Passing 0 for hard spares an LSP session that has clients besides lspoamd: it goes to Down
       and keeps running. With BFD_CLIENT_LSPOAM as its only client it is still torn down. */
    return link_down_result(s, 0);
}

static int peer_down(struct ov_bfd_session *s)
{
    s->local_diag = BFD_DIAG_NEIGHBOR_DOWN;
    /* Passing 1 for hard ends an LSP session whoever its clients are; sessions not over an LSP
       restart in place either way. */
    return link_down_result(s, 1);
}

static int detect_expired(struct ov_bfd_session *s)
{
    s->local_diag = BFD_DIAG_DETECT_EXPIRED;
    return link_down_result(s, 1);
}

/* RFC 5880 6.8.5: the Echo function's detection time passed, the session
 * goes down with the diagnostic that says so. */
static int echo_expired(struct ov_bfd_session *s)
{
    s->local_diag = BFD_DIAG_ECHO_FAILED;
    return link_down_result(s, 1);
}

static int stop(struct ov_bfd_session *s)
{
    s->local_diag = BFD_DIAG_ADMIN_DOWN;
    /* The order matters: periodic sending stops, the packet is rebuilt with the new state and
       diagnostic, and one last packet is sent to tell the peer. The delete comes last because the
       calls before it still need the session. */
    ov_lspoam_bfd_stop_periodic(s);
    ov_lspoam_bfd_refresh_ctrl(s);
    ov_lspoam_send_triggered_bfd(s);
    ov_bfd_session_delete(s->iface, s->my_disc);
    return BFD_SESSION_DELETED;
}

static int to_awaiting_ip(struct ov_bfd_session *s)
{
    /* While the local address is missing nothing is sent periodically. The reception counters
       start from zero so that old misses do not count once address_back resumes the session. */
    ov_lspoam_bfd_stop_periodic(s);
    s->rx_count = 0;
    s->missed = 0;
    return BFD_AWAITING_IP;
}

/* The local address is back: the session starts over in Down with the
 * slow interval and sends again. */
static int address_back(struct ov_bfd_session *s)
{
    char local[INET6_ADDRSTRLEN];
    ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Session[Disc: %u] FSM: Local-IP set to [%s]\n", s->my_disc,
                   addr_text(&s->local, local, sizeof local));
    s->up_time = 0;
    s->rx_count = 0;
    s->missed = 0;
    if (s->last_rx)
        memset(s->last_rx, 0, sizeof *s->last_rx);
    if (s->flags & BFD_SESS_FORGET)
        s->your_disc = 0;
    /* The slow intervals are set before the packet is built and before periodic sending begins, so
       both start from the new values. */
    ov_bfd_session_slow_intervals(s);
    ov_lspoam_make_mpls_bfd_pkt(s);
    ov_lspoam_initiate_periodic_bfd(s);
    return BFD_DOWN;
}

/* ---- the actions of the machine's rows ----------------------------------------------------- */

typedef int (*fsm_fn)(struct ov_bfd_session *s);

/* The MPLS-TP faults and a peer's restart while Up are tpoamd's to act on;
 * lspoamd's dispatch takes RFC 5880's events alone, and a restarted peer
 * changes nothing here. */
static const fsm_fn actions[BFD_A_COUNT] = {
    [BFD_A_NONE] = no_transition,
    [BFD_A_INIT] = to_init,
    [BFD_A_UP] = to_up,
    [BFD_A_PEER_ADMIN_DOWN] = peer_admin_down,
    [BFD_A_PEER_DOWN] = peer_down,
    [BFD_A_DETECT] = detect_expired,
    [BFD_A_ECHO] = echo_expired,
    [BFD_A_STOP] = stop,
    [BFD_A_AWAIT_IP] = to_awaiting_ip,
    [BFD_A_ADDRESS_BACK] = address_back,
    [BFD_A_REPOLL] = no_transition,
    [BFD_A_PATH_DOWN] = no_transition,
    [BFD_A_MISCONNECTED] = no_transition,
};

#define F_SBFD BFD_FACT_SBFD
#define F_ADMIN BFD_FACT_ADMIN

static ov_st_facts facts_of(const struct ov_bfd_session *s, uint32_t event)
{
    /* The machine says which facts its rows for this state and event look at, and only those are
       worked out. A new fact needs its own test here, otherwise it reads as unset. */
    const ov_st_facts wanted = ov_st_wanted(ov_bfd_machine(), (int)ov_bfd_state(s), (int)event);
    ov_st_facts facts = 0;
    if ((wanted & F_SBFD) && sbfd(s))
        facts |= F_SBFD;
    if ((wanted & F_ADMIN) && (s->flags & BFD_SESS_ADMIN))
        facts |= F_ADMIN;
    return facts;
}

/* Moves the state through the table without running an action, and leaves prev_state and
   last_event alone. Callers that need the side effects of a transition use ov_bfd_fsm_event. */
uint32_t ov_bfd_apply(struct ov_bfd_session *s, uint32_t event)
{
    ov_st_apply(ov_bfd_machine(), &s->state, (int)event, facts_of(s, event));
    return ov_bfd_state(s);
}

int ov_bfd_fsm_event(struct ov_bfd_session *s, uint32_t event)
{
    /* Repeated events, such as a peer reporting Up again and again, are logged only the first
       time. */
    if (event != s->last_event)
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Session[Disc: %u] FSM: Received Event: %s\n", s->my_disc, event_name(event));
    /* Taken before the action runs: the session may be gone after it. */
    uint32_t disc = s->my_disc, prev = ov_bfd_state(s);
    /* ov_bfd_process_link_down needs this: by the time it runs the table has already changed the
       state, and only prev_state still tells whether the session was Up. */
    s->prev_state = prev;
    s->last_event = event;
    int result;
    if (prev <= BFD_AWAITING_IP && event < UNKNOWN_EVENT) {
        const struct ov_st_step step = ov_st_apply(ov_bfd_machine(), &s->state, (int)event, facts_of(s, event));
        /* A state and event pair without a row falls back to no_transition, which logs it and
           returns the current state. */
        result = actions[step.row ? step.row->action : BFD_A_NONE](s);
    } else {
        ov_lspoam_logf(4, LSPOAM_TRC_ANY, "Session[Disc: %u] FSM: unexpected event %s in state %s\n", disc,
                       event_name(event), state_name(prev));
        result = UNKNOWN_STATE;
    }
    if (result == UNKNOWN_STATE)
        ov_lspoam_logf(4, LSPOAM_TRC_ANY,
                       "Session[Disc: %u] FSM: Transition to Unknown State: Current-state %s Current-event %s\n", disc,
                       state_name(prev), event_name(event));
    /* Only disc and prev are used from here on, since s may be gone. A result above MAX_STATE is
       printed with the UNKNOWN_STATE name. */
    if ((uint32_t)result != prev)
        ov_lspoam_logf(6, LSPOAM_TRC_ANY, "Session[Disc: %u] FSM: State changed from %s to %s for event %s\n", disc,
                       state_name(prev), state_name((uint32_t)result), event_name(event));
    return result;
}

/* ---- going down ------------------------------------------------------------------------ */

int ov_bfd_process_link_down(struct ov_bfd_session *s, int hard)
{
    struct ov_bfd_iface *i = s->iface;
    int is_sbfd = sbfd(s);
    if (is_sbfd)
        ov_lspoam_logf(6, LSPOAM_TRC_SBFD, "ov_bfd_process_link_down() : Handling link down for static initiator tunnel %p\n",
                       (void *)(s->mpls ? s->mpls->svc : NULL));
    s->rx_count = 0;
    s->missed = 0;
    if (s->flags & BFD_SESS_MPLS) {
        /* Only a session that really was Up is taken off the count and counted as a flap. One that
           fails in Init changes neither number. */
        if (s->prev_state == BFD_UP) {
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_UP, -1);
            ov_lspoam_stat_add(LSPOAM_STAT_BFD_FLAPS, 1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_UP, -1);
            UpdateCpfLspoamSessionStat(i, BFD_PSS_FLAPS, 1);
        }
        struct ov_lspoam_svc *svc = s->mpls ? s->mpls->svc : NULL;
        /* A session without a service gets kind 0, which matches none of the four kinds below, so
           it restarts in place and svc is not dereferenced. */
        uint32_t kind = svc ? svc->kind : 0;
        int lsp = kind == 2048 || kind == 2049 || kind == 4096 || kind == 4097;
        if ((hard || s->clients == BFD_CLIENT_LSPOAM) && lsp) {
            char text[OV_MPLS_OAM_FEC_TEXT_SIZE] = "";
            if (svc->tunnel)
                ov_lspoam_fec_text(svc->tunnel, text, sizeof text);
            if (kind & OV_LSPOAM_TUNNEL_EGRESS_BIT) {
                ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]BFD-MPLS Session went DOWN. Stopping BFD for Egress tunnel.\n",
                               i->router_id, text);
                ov_lspoam_stop_mpls_bfd_for_tunnel(svc, 1);
            } else {
                ov_lspoam_logf(7, LSPOAM_TRC_TUNNEL,
                               "[Rtr%u:LSP %s]BFD-MPLS Session went DOWN. Stopping BFD for Ingress tunnel.\n",
                               i->router_id, text);
                /* The service outlives its session here: svc is used again at once to start the
                   replacement, and the new holder is recorded in ct. The return value is still 1,
                   because the session passed in is finished even though a new one exists. */
                ov_lspoam_stop_mpls_bfd_for_tunnel(svc, 0);
                /* A new session and a new bootstrap (RFC 5884 6). */
                void *holder = ov_lspoam_start_mpls_bfd_for_ingress_tunnel(svc);
                if (svc->ct)
                    svc->ct->service_data[OV_LSPOAM_SERVICE_LSP_BFD] = holder;
            }
            return 1;
        }
    }
    /* The row that took the session down has set Down. */
    s->up_time = 0;
    /* A cleared last_rx keeps the peer's next packet from being taken for a repeat in
       ov_bfd_session_rx, so it reaches the machine even if the peer sends just what it sent
       before. */
    if (s->last_rx)
        memset(s->last_rx, 0, sizeof *s->last_rx);
    if (s->flags & BFD_SESS_FORGET)
        s->your_disc = 0;
    ov_bfd_session_slow_intervals(s);
    ov_lspoam_logf(7, LSPOAM_TRC_BFD_FSM, "[Rtr%u:Intf%u:Session My Disc %d]Transitioned to DOWN state. Tx Timer changed to %d ms\n",
                   i->router_id, i->iface_id, s->my_disc, s->tx_interval);
    /* The packet says Down at once and goes out at the slow rate
     * (RFC 5880 6.8.3). */
    ov_lspoam_bfd_refresh_ctrl(s);
    ov_lspoam_initiate_periodic_bfd(s);
    if (is_sbfd && s->prev_state == BFD_UP) {
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATORS_UP, -1);
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_INITIATOR_FLAPS, 1);
        if (initiator_of(s))
            UpdateInitiatorSessionInfo(initiator_of(s), 1);
    }
    return 0;
}

/* The event may delete the session, so a caller must not use s afterwards. */
void ov_bfd_detect_timeout(struct ov_bfd_session *s)
{
    s->rx_count = 0;
    s->missed = 0;
    ov_bfd_fsm_event(s, DETECT_CTRL_TIMEOUT);
}

/* ---- a received control packet ------------------------------------------------------------ */

static int same_as_last(const struct ov_bfd_ctrl *a, const struct ov_bfd_ctrl *b)
{
    /* Leaves out the discriminators; the caller checks the peer's discriminator itself. State,
       poll and final bits share state_flags, so a change in one of them makes the packets differ. */
    return a->state_flags == b->state_flags && a->vers_diag == b->vers_diag && a->mult == b->mult &&
           a->desired_min_tx == b->desired_min_tx && a->required_min_rx == b->required_min_rx &&
           a->required_min_echo_rx == b->required_min_echo_rx;
}

void ov_bfd_session_rx(struct ov_bfd_session *s, const struct ov_bfd_ctrl *rx)
{
    struct ov_bfd_iface *i = s->iface;
    /* A paused session drops the packet before anything is counted and before missed is reset. */
    if (s->flags & BFD_SESS_RX_PAUSE) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "BFD LSPOAM Session[Disc: %u] has Rx Paused. Discarding received packet.\n",
                       s->my_disc);
        return;
    }
    int is_sbfd = sbfd(s);
    if (is_sbfd) {
        UpdateCpfLspoamSessionStat(i, SBFD_PSS_RX, 1);
    } else {
        ov_lspoam_stat_add(LSPOAM_STAT_BFD_RX, 1);
        UpdateCpfLspoamSessionStat(i, BFD_PSS_RX, 1);
    }
    s->missed = 0;
    int changed = 0;
    if (rx->my_disc != s->your_disc) {
        ov_lspoam_logf(7, LSPOAM_TRC_ANY, "Router %u BFD MPLS Session[Disc: %u] Peer Discriminator Changed to %u\n",
                       i->router_id, s->my_disc, rx->my_disc);
        s->your_disc = rx->my_disc;
        changed = 1;
    }
    /* A poll must be answered with Final, so a packet carrying it is handled in full even when it
       repeats the last one. Other exact repeats stop here, having only reset missed and been
       counted. */
    if (rx->state_flags & OV_BFD_FLAG_P)
        s->flags |= BFD_SESS_FINAL;
    else if (!changed && s->last_rx && same_as_last(rx, s->last_rx))
        return;
    if (rx->state_flags & OV_BFD_FLAG_F)
        s->flags &= (uint16_t)~BFD_SESS_POLL;
    /* Indexed by the state field on the wire, where RFC 5880 has 0 for AdminDown, 1 for Down, 2
       for Init and 3 for Up. A packet with state 3 thus becomes PEER_UP. */
    static const uint32_t events[4] = {PEER_ADMIN_DOWN, PEER_DOWN, PEER_INIT, PEER_UP};
    /* Stored before the event runs, because going down clears last_rx. Storing it afterwards would
       undo that, or write through a deleted session. */
    if (s->last_rx)
        *s->last_rx = *rx;
    int result = ov_bfd_fsm_event(s, events[ov_bfd_ctrl_state(rx)]);
    if (result == BFD_SESSION_DELETED)
        return;
    /* Rebuilt after the event so that the next packet carries the resulting state and a pending
       Final. */
    ov_lspoam_bfd_refresh_ctrl(s);
    if (result == BFD_DOWN)
        ov_lspoam_initiate_periodic_bfd(s);
    ov_bfd_process_timer_changes(s, rx);
    if (is_sbfd)
        return;
    /* The next packet goes soon after a reception (it may carry the Final
     * or a new state), but never later than it would have. */
    if (s->tx_entry) {
        ov_tarray_event_resume(s->tx_entry);
    } else if (s->tx_timer) {
        /* With a tx_interval of 1000 ms the quarter is 250: a timer with 600 ms left is cut to
           250, one with 100 ms left is kept. */
        int32_t quarter = (int32_t)(s->tx_interval / 4);
        if (thread_timer_remain_msec(s->tx_timer) > quarter)
            ov_timer_restart_in(s->tx_timer, quarter);
    }
}
