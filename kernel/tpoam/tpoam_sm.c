/*
 * Session state machine of the fast path, one table of the state-table
 * library (ov_state_table.h):
 *
 *   SLEEPING --start receive / own packet (token)--> START_RX
 *   SLEEPING, START_RX --up--> UP (frame sent every tx_interval, receive
 *                                  timeout watched)
 *   UP --receive timeout / changed packet--> SLEEPING (user record 0 / 1)
 *   START_RX, UP --down--> SLEEPING
 *
 * It is driven by the per-core ioctl operations, the receive path, two
 * interval timers and the session's scheduler event, which never run at the
 * same time on one core. The table's applier alone writes the state; every
 * move leaves the gauge of the old state for that of the new one.
 */
#include <linux/module.h>
#include <linux/kernel.h>
#include <linux/slab.h>
#include <linux/string.h>
#include <linux/jiffies.h>
#include <linux/interrupt.h>

#include "ov_tpoam.h"

/* 1 while no sleeping session has started itself; a session that takes it
 * (decrements it to 0) enters START_RX on its own packet */
atomic_t tpoam_remaining_self_initiated_session_cnt;

static void token_give_back(void)
{
    atomic_inc(&tpoam_remaining_self_initiated_session_cnt);
}

/* ---- debug-event ring ------------------------------------------------------ */

struct tpoam_debug_event *tpoam_session_debug_entry_get(struct ov_tpoam_session *session)
{
    struct tpoam_debug_event *e = &session->debug_event[session->debug_event_put_index];

    session->debug_event_put_index = (session->debug_event_put_index + 1) % OV_TPOAM_DEBUG_EVENTS;
    /* the ring keeps the last three entries */
    if (session->debug_event_put_index == session->debug_event_start_index)
        session->debug_event_start_index = (session->debug_event_start_index + 1) % OV_TPOAM_DEBUG_EVENTS;
    return e;
}

void tpoam_session_debug_record(struct ov_tpoam_session *session, u8 type, u16 event, u8 curr, u8 next, u8 flags)
{
    struct tpoam_debug_event *e = tpoam_session_debug_entry_get(session);

    e->time = jiffies;
    e->curr_state = curr;
    e->next_state = next;
    e->type_of_event = type;
    e->flags = flags;
    e->event = event;
    e->reserved = 0;
}

static void sm_record(struct ov_tpoam_session *session, u16 event, int from, int to)
{
    tpoam_session_debug_record(session, OV_TPOAM_DEBUG_TYPE_SM, event, (u8)from, (u8)to, 0);
}

/* ---- transmission ------------------------------------------------------------ */

static void ov_tpoam_do_tx(struct ov_tpoam_session_tx_info *tx)
{
    /* the frame stays with the session and is sent again next time; a
     * failed send is counted as sent */
    if (tx->tx_buf)
        ov_tx_buf_driver_send_raw(tx->tx_buf->tx_buf_driver);
    ov_tpoam_stat(OV_TPOAM_PKT_TX, 1);
    tx->session_tx++;
}

int ov_tpoam_start_tx(struct ov_tpoam_session *session, unsigned int initial_interval_in_HZ)
{
    struct ov_tpoam_session_tx_info *tx = session->tx_info;

    if (!tx->tx_timer.is_scheduled) {
        init_proto_timer(&tx->tx_timer);
        tx->tx_timer.function = ov_tpoam_tx_timer_expiry_initial;
        tx->tx_timer.data = (unsigned long)tx;
        add_proto_timer(&tx->tx_timer, initial_interval_in_HZ);
    }
    session->flags &= (u8)~OV_TPOAM_FLAG_TX_PAUSED;
    return 0;
}

int ov_tpoam_stop_tx(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_tx_info *tx = session->tx_info;

    if (tx->tx_timer.is_scheduled)
        cancel_proto_timer(&tx->tx_timer);
    return 0;
}

void ov_tpoam_tx_timer_expiry_initial(unsigned long data)
{
    struct ov_tpoam_session_tx_info *tx = (struct ov_tpoam_session_tx_info *)data;

    /* armed before the send, so that the period does not stretch */
    tx->tx_timer.function = ov_tpoam_tx_timer_expiry_regular_interval;
    add_proto_timer(&tx->tx_timer, tx->tx_interval);
    ov_tpoam_do_tx(tx);
}

void ov_tpoam_tx_timer_expiry_regular_interval(unsigned long data)
{
    struct ov_tpoam_session_tx_info *tx = (struct ov_tpoam_session_tx_info *)data;

    reschedule_proto_timer(&tx->tx_timer);
    ov_tpoam_do_tx(tx);
}

/* ---- receive timeout ----------------------------------------------------------- */

int ov_tpoam_start_rx_timeout_timer(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_timeout_info *rto = session->rx_timeout_info;

    if (!rto->rx_timeout_timer.is_scheduled) {
        init_proto_timer(&rto->rx_timeout_timer);
        rto->rx_timeout_timer.function = ov_tpoam_rx_timeout_expiry;
        rto->rx_timeout_timer.data = (unsigned long)rto;
        add_proto_timer(&rto->rx_timeout_timer, rto->rx_timeout_interval);
    }
    return 0;
}

int ov_tpoam_stop_rx_timeout_timer(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_timeout_info *rto = session->rx_timeout_info;

    if (rto->rx_timeout_timer.is_scheduled)
        cancel_proto_timer(&rto->rx_timeout_timer);
    return 0;
}

/* Queues a user record of the session: config index, opaque, then `extra`
 * bytes. Without memory the record is lost; what the caller does after it
 * (counter, ring entry, down) happens in any case. */
static void ov_tpoam_user_record(struct ov_tpoam_session *session, u16 type, const u8 *extra, u16 extra_len)
{
    struct ov_tpoam_user_comm_info *user = session->user_info;
    u16 len = (u16)(sizeof(struct ov_tpoam_user_msg) + extra_len);
    struct protocol_msg_to_user *m = get_protocol_msg_to_user(len);
    struct ov_tpoam_user_msg head;

    if (!m) {
        printk(KERN_ERR "tpoam: no memory for user record %u of session %u\n", type, user->config_index);
        return;
    }
    head.config_index = user->config_index;
    memcpy(head.opaque, user->opaque, OV_TPOAM_OPAQUE_LEN);
    m->type = type;
    m->data_len = len;
    memcpy(m->data, &head, sizeof(head));
    if (extra_len)
        memcpy(m->data + sizeof(head), extra, extra_len);
    enqueue_message_for_user(OV_TPOAM_PROTOCOL_ID, m);
}

/* A session in UP times out between one and two receive intervals after
 * the last packet it accepted: one flag per packet, one timer per session. */
void ov_tpoam_rx_timeout_expiry(unsigned long data)
{
    struct ov_tpoam_session_rx_timeout_info *rto = (struct ov_tpoam_session_rx_timeout_info *)data;
    struct ov_tpoam_session *session = rto->session;

    if (atomic_read(&session->pkt_rx_since_last_check)) {
        atomic_set(&session->pkt_rx_since_last_check, 0);
        reschedule_proto_timer(&rto->rx_timeout_timer);
        return;
    }
    ov_tpoam_stat(OV_TPOAM_RX_TIMEOUT_EVENT_COUNT, 1);
    sm_record(session, OV_TPOAM_SM_EV_RX_FAULT, ov_tpoam_session_state(session), ov_tpoam_session_state(session));
    ov_tpoam_user_record(session, OV_TPOAM_USER_MSG_RX_TIMEOUT, NULL, 0);
    ov_tpoam_down(session);
}

/* ---- the table ------------------------------------------------------------------ */

enum sm_action {
    A_NONE,
    A_START_RX,      /* the daemon starts reception */
    A_TAKE_OVER,     /* the daemon starts a self-started session: the token goes back */
    A_REFUSE_START,  /* an UP session takes no start of reception */
    A_SELF_START,    /* a sleeping session started by its own packet */
    A_UP,            /* transmission and the receive timeout start */
    A_DOWN,          /* timers stop, the frame goes back */
};

/* What decides a row: START_RX was entered by the daemon, not by the
 * session's own packet. */
#define F_BY_USER 0x1u

#define IN(s) OV_ST_IN(s)
#define SLEEPING OV_TPOAM_STATE_SLEEPING
#define START_RX OV_TPOAM_STATE_START_RX
#define UP OV_TPOAM_STATE_UP

static const struct ov_st_row sm_rows[] = {
    /* state(s)              event                       when       unless     action          next */
    {IN(SLEEPING),           OV_TPOAM_SM_EV_START_RX,   0,         0,         A_START_RX,     START_RX},
    {IN(START_RX),           OV_TPOAM_SM_EV_START_RX,   0,         F_BY_USER, A_TAKE_OVER,    OV_ST_UNCHANGED},
    {IN(START_RX),           OV_TPOAM_SM_EV_START_RX,   F_BY_USER, 0,         A_START_RX,     OV_ST_UNCHANGED},
    {IN(UP),                 OV_TPOAM_SM_EV_START_RX,   0,         0,         A_REFUSE_START, OV_ST_UNCHANGED},
    {IN(SLEEPING),           OV_TPOAM_SM_EV_SELF_START, 0,         0,         A_SELF_START,   START_RX},
    {IN(SLEEPING) | IN(START_RX), OV_TPOAM_SM_EV_UP,    0,         0,         A_UP,           UP},
    {IN(SLEEPING),           OV_TPOAM_SM_EV_DOWN,       0,         0,         A_NONE,         OV_ST_UNCHANGED},
    {IN(START_RX) | IN(UP),  OV_TPOAM_SM_EV_DOWN,       0,         0,         A_DOWN,         SLEEPING},
};

static const char *const sm_state_names[OV_TPOAM_STATE_MAX] = {"SLEEPING", "START_RX", "UP"};
static const char *const sm_event_names[OV_TPOAM_SM_EV_COUNT] = {"UP", "DOWN", "RX_FAULT", "START_RX", "SELF_START"};

static const struct ov_st_table sm_table = {
    sm_rows,        sizeof(sm_rows) / sizeof(sm_rows[0]), sm_state_names, OV_TPOAM_STATE_MAX,
    sm_event_names, OV_TPOAM_SM_EV_COUNT,                 0,              "state",
};

const struct ov_st_table *ov_tpoam_sm_table(void)
{
    return &sm_table;
}

/* The applier: the one place the state changes. An event no row takes in
 * the state is logged and changes nothing (the action is A_NONE). */
static struct ov_st_step sm_apply(struct ov_tpoam_session *session, int event)
{
    ov_st_facts facts = (session->flags & OV_TPOAM_FLAG_START_RX_BY_USER) ? F_BY_USER : 0;
    struct ov_st_step step = ov_st_apply(&sm_table, &session->state, event, facts);

    if (!step.row) {
        char who[32];
        char text[96];

        snprintf(who, sizeof(who), "tpoam session %u", session->user_info->config_index);
        ov_st_step_text(text, sizeof(text), &sm_table, who, &step);
        printk(KERN_INFO "%s\n", text);
    }
    return step;
}

static int sm_action(const struct ov_st_step *step)
{
    return step->row ? step->row->action : A_NONE;
}

/* ---- transitions ---------------------------------------------------------------- */

/* Leaves the gauge of the state left (and start kind). */
static void leave_start_rx(struct ov_tpoam_session *session)
{
    if (session->flags & OV_TPOAM_FLAG_START_RX_BY_USER) {
        ov_tpoam_stat(OV_TPOAM_STATE_START_RX_USER_COUNT, -1);
        session->flags &= (u8)~OV_TPOAM_FLAG_START_RX_BY_USER;
    } else {
        ov_tpoam_stat(OV_TPOAM_STATE_START_RX_SELF_COUNT, -1);
        token_give_back();
    }
}

int ov_tpoam_start_rx(struct ov_tpoam_session *session)
{
    const struct ov_st_step step = sm_apply(session, OV_TPOAM_SM_EV_START_RX);

    switch (sm_action(&step)) {
    case A_REFUSE_START:
        printk(KERN_INFO "[time %lu]session %u start rx Op not supported in state %d \n", jiffies,
               session->user_info->config_index, step.from);
        return 0;
    case A_START_RX:
        if (step.from == SLEEPING) {
            ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
            ov_tpoam_stat(OV_TPOAM_STATE_START_RX_USER_COUNT, 1);
        }
        break;
    case A_TAKE_OVER:
        token_give_back();
        ov_tpoam_stat(OV_TPOAM_STATE_START_RX_SELF_COUNT, -1);
        ov_tpoam_stat(OV_TPOAM_STATE_START_RX_USER_COUNT, 1);
        break;
    default:
        return 0;
    }
    sm_record(session, OV_TPOAM_SM_EV_START_RX, step.from, step.to);
    session->flags |= OV_TPOAM_FLAG_START_RX_BY_USER;
    session->flags &= (u8)~OV_TPOAM_FLAG_RX_PAUSED;
    return 0;
}

void ov_tpoam_self_start(struct ov_tpoam_session *session)
{
    const struct ov_st_step step = sm_apply(session, OV_TPOAM_SM_EV_SELF_START);

    if (sm_action(&step) != A_SELF_START)
        return;
    ov_tpoam_stat(OV_TPOAM_STATE_START_RX_SELF_COUNT, 1);
    ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
}

int ov_tpoam_up(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_info *rx = session->rx_info;
    const struct ov_st_step step = sm_apply(session, OV_TPOAM_SM_EV_UP);

    if (sm_action(&step) != A_UP)
        return 0;
    if (!session->tx_info->tx_timer.is_scheduled)
        ov_tpoam_start_tx(session, 1);
    session->flags &= (u8)~OV_TPOAM_FLAG_TX_PAUSED;
    ov_tpoam_start_rx_timeout_timer(session);

    if (step.from == SLEEPING)
        ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
    else
        leave_start_rx(session);

    /* 24 bytes: a BFD control packet without authentication; 75: a Y.1731
     * CCM PDU */
    if (rx->in_pkt_len == 24)
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_length_20;
    else if (rx->in_pkt_len == 75)
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_length_28;
    else
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_default;

    sm_record(session, OV_TPOAM_SM_EV_UP, step.from, step.to);
    ov_tpoam_stat(OV_TPOAM_STATE_UP_COUNT, 1);
    return 0;
}

/* Called from ioctl operations, the dispatcher and the timer tasklet. Flags
 * 1 and 2 (pauses) stay as they are. */
int ov_tpoam_down(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_tx_info *tx = session->tx_info;
    struct ov_st_step step;

    local_bh_disable();
    step = sm_apply(session, OV_TPOAM_SM_EV_DOWN);
    if (sm_action(&step) != A_DOWN) {
        local_bh_enable();
        return 0;
    }
    ov_tpoam_stop_tx(session);
    ov_tpoam_stop_rx_timeout_timer(session);
    /* a pending delete stays */
    proto_cancel_event(&session->user_info->event, ~OV_TPOAM_EVENT_DELETE);
    local_bh_enable();

    if (tx->tx_buf) {
        ov_single_zero_copy_tx_buf_return(tx->tx_buf);
        tx->tx_buf = NULL;
    }
    if (step.from == START_RX)
        leave_start_rx(session);
    else
        ov_tpoam_stat(OV_TPOAM_STATE_UP_COUNT, -1);

    sm_record(session, OV_TPOAM_SM_EV_DOWN, step.from, step.to);
    tx->session_tx = 0;
    atomic_set(&session->rx_info->session_rx, 0);
    atomic_set(&session->pkt_rx_since_last_check, 0);
    ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, 1);
    return 0;
}

#undef IN
#undef SLEEPING
#undef START_RX
#undef UP

/* ---- scheduler events ------------------------------------------------------------- */

static int ov_tpoam_del_event_cb(struct ov_tpoam_session *session)
{
    ov_tpoam_session_delete_destroy(session);
    return -1; /* the session is gone */
}

static int ov_tpoam_rx_mismatch_event_cb(struct ov_tpoam_session *session)
{
    struct ov_tpoam_user_comm_info *user = session->user_info;
    struct ov_tpoam_session_rx_info *rx = session->rx_info;
    u8 pkt[OV_TPOAM_MAX_PKT_LEN];
    u16 n;

    /* A packet arriving meanwhile may overwrite the stored one: copy it
     * whole under the receive lock; the last one is reported. The record
     * carries the ACH header and the PDU with what followed it, so the
     * daemon gets the whole PDU (the length counts from the PDU on). */
    spin_lock(&rx->lock);
    n = (u16)(user->mismatch_pkt_len + OV_TPOAM_ACH_LEN);
    if (n > OV_TPOAM_MAX_PKT_LEN)
        n = OV_TPOAM_MAX_PKT_LEN;
    memcpy(pkt, user->mismatch_pkt, n);
    spin_unlock(&rx->lock);

    ov_tpoam_stat(OV_TPOAM_RX_MISMATCH_EVENT_COUNT, 1);
    ov_tpoam_user_record(session, OV_TPOAM_USER_MSG_PKT_CHANGE, pkt, n);
    sm_record(session, OV_TPOAM_SM_EV_RX_FAULT, ov_tpoam_session_state(session), ov_tpoam_session_state(session));
    ov_tpoam_down(session);
    return 0;
}

typedef int (*ov_tpoam_event_cb)(struct ov_tpoam_session *session);
static const ov_tpoam_event_cb ov_tpoam_event_cbs[OV_TPOAM_EVENT_BITS] = {
    ov_tpoam_del_event_cb,         /* bit 0: delete (module unload) */
    ov_tpoam_rx_mismatch_event_cb, /* bit 1: changed packet */
};

int ov_tpoam_dispatcher(struct proto_event *ev)
{
    struct ov_tpoam_user_comm_info *user = container_of(ev, struct ov_tpoam_user_comm_info, event);
    struct ov_tpoam_session *session = user->session;
    int reading, bit;

    local_bh_disable();
    reading = READ_ONCE(ev->events);
    local_bh_enable();
    for (bit = 0; bit < OV_TPOAM_EVENT_BITS && reading; bit++) {
        int mask = 1 << bit;

        if (!(reading & mask))
            continue;
        reading &= ~mask;
        if (!(READ_ONCE(ev->events) & mask))
            continue;
        proto_cancel_event(ev, mask);
        if (ov_tpoam_event_cbs[bit](session) == -1)
            return 0;
        /* a callback may have cancelled bits of the reading */
        reading &= READ_ONCE(ev->events);
    }
    return 0;
}

/* An event still queued when its scheduler stops. */
int ov_tpoam_abort(struct proto_event *ev)
{
    struct ov_tpoam_user_comm_info *user = container_of(ev, struct ov_tpoam_user_comm_info, event);

    ov_tpoam_session_delete_destroy(user->session);
    return 0;
}
