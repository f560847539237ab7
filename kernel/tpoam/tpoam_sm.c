/*
 * Session state machine of the fast path:
 *
 *   SLEEPING --start receive / own packet (token)--> START_RX
 *   SLEEPING, START_RX --up--> UP (frame sent every tx_interval, receive
 *                                  timeout watched)
 *   UP --receive timeout / changed packet--> SLEEPING (user record 0 / 1)
 *   START_RX, UP --down--> SLEEPING
 *
 * It is driven by the per-core ioctl operations, the receive path, two
 * interval timers and the session's scheduler event, which never run at the
 * same time on one core. Every transition moves the state gauges.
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

static void sm_record(struct ov_tpoam_session *session, u16 event, u8 next)
{
    tpoam_session_debug_record(session, OV_TPOAM_DEBUG_TYPE_SM, event, session->state, next, 0);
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
    sm_record(session, OV_TPOAM_SM_EV_RX_FAULT, session->state);
    ov_tpoam_user_record(session, OV_TPOAM_USER_MSG_RX_TIMEOUT, NULL, 0);
    ov_tpoam_down(session);
}

/* ---- transitions ---------------------------------------------------------------- */

/* Leaves the gauge of the current state (and start kind). */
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
    switch (session->state) {
    case OV_TPOAM_STATE_UP:
        printk(KERN_INFO "[time %lu]session %u start rx Op not supported in state %d \n", jiffies,
               session->user_info->config_index, session->state);
        return 0;
    case OV_TPOAM_STATE_SLEEPING:
        ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
        ov_tpoam_stat(OV_TPOAM_STATE_START_RX_USER_COUNT, 1);
        break;
    default: /* START_RX */
        if (!(session->flags & OV_TPOAM_FLAG_START_RX_BY_USER)) {
            token_give_back();
            ov_tpoam_stat(OV_TPOAM_STATE_START_RX_SELF_COUNT, -1);
            ov_tpoam_stat(OV_TPOAM_STATE_START_RX_USER_COUNT, 1);
        }
        break;
    }
    sm_record(session, OV_TPOAM_SM_EV_START_RX, OV_TPOAM_STATE_START_RX);
    session->state = OV_TPOAM_STATE_START_RX;
    session->flags |= OV_TPOAM_FLAG_START_RX_BY_USER;
    session->flags &= (u8)~OV_TPOAM_FLAG_RX_PAUSED;
    return 0;
}

int ov_tpoam_up(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_rx_info *rx = session->rx_info;

    if (!session->tx_info->tx_timer.is_scheduled)
        ov_tpoam_start_tx(session, 1);
    session->flags &= (u8)~OV_TPOAM_FLAG_TX_PAUSED;
    ov_tpoam_start_rx_timeout_timer(session);

    if (session->state == OV_TPOAM_STATE_SLEEPING)
        ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, -1);
    else if (session->state == OV_TPOAM_STATE_START_RX)
        leave_start_rx(session);

    /* 24 bytes: a BFD control packet without authentication; 75: a Y.1731
     * CCM PDU */
    if (rx->in_pkt_len == 24)
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_length_20;
    else if (rx->in_pkt_len == 75)
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_length_28;
    else
        rx->rx_pkt_validation_cb = tpoam_recv_mode_validation_type_default;

    sm_record(session, OV_TPOAM_SM_EV_UP, OV_TPOAM_STATE_UP);
    session->state = OV_TPOAM_STATE_UP;
    ov_tpoam_stat(OV_TPOAM_STATE_UP_COUNT, 1);
    return 0;
}

/* Called from ioctl operations, the dispatcher and the timer tasklet. Flags
 * 1 and 2 (pauses) stay as they are. */
int ov_tpoam_down(struct ov_tpoam_session *session)
{
    struct ov_tpoam_session_tx_info *tx = session->tx_info;

    local_bh_disable();
    if (session->state == OV_TPOAM_STATE_SLEEPING) {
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
    if (session->state == OV_TPOAM_STATE_START_RX)
        leave_start_rx(session);
    else if (session->state == OV_TPOAM_STATE_UP)
        ov_tpoam_stat(OV_TPOAM_STATE_UP_COUNT, -1);

    sm_record(session, OV_TPOAM_SM_EV_DOWN, OV_TPOAM_STATE_SLEEPING);
    session->state = OV_TPOAM_STATE_SLEEPING;
    tx->session_tx = 0;
    atomic_set(&session->rx_info->session_rx, 0);
    atomic_set(&session->pkt_rx_since_last_check, 0);
    ov_tpoam_stat(OV_TPOAM_STATE_SLEEPING_COUNT, 1);
    return 0;
}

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
    sm_record(session, OV_TPOAM_SM_EV_RX_FAULT, session->state);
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
