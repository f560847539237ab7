/* AIS and LCK of an LSP/PW acting as a maintenance end point: the alarm
 * sent on command in the IETF form (RFC 6427 fault management, AIS and
 * Lock Report on channel 0x0058) or the Y.1731 form (OpCodes 33 and 35),
 * its fast clear, and the receive defects with a timeout of three and a
 * half periods (RFC 6427 section 4.2). */
#include "ov_assert.h"
#include "ov_tpoam_oam.h"
#include "pal_memory.h"

/* Sends and receives the AIS and LCK alarms of an LSP/PW through shared helpers, in which the
   argument lck selects the fields of one alarm. A trigger stores the settings, builds the packet
   once and arms a timer that sends that same packet again; a clear stops this at once or after a
   short run of packets with the R flag. A received message raises a defect and arms a timer that
   ends it when the messages stop. Commands, receivers and timers share one alarm block per LSP/PW,
   made on first use; teardown stops its timers before freeing it. */
#define FM_VERSION 0x10 /* version 1, reserved 0 */
#define FM_TYPE_AIS 1
#define FM_TYPE_LKR 2
#define FM_FLAG_R 0x01
#define FM_FLAG_L 0x02
/* Two labels of 4 octets, 4 of G-ACh header, then version and type: 4 + 4 + 4 + 1 + 1 = 14.
   fast_clear changes the finished packet at this offset, so it must follow any change of the
   layout in build_ietf. */
#define FM_FLAGS_OFFSET 14 /* in the packet: two labels, the G-ACh header, version, type */
/* Counted from the version octet, as the receive functions see the message, without the labels and
   the G-ACh header. */
#define FM_MIN_LEN 4       /* version, type, flags, refresh timer */
#define FM_REFRESH_MAX 255
#define FIRST_TTL 64
#define GAL_TTL 1
#define BURST_MS 1000
#define FAST_CLEAR_MS 1000
/* Compared with the burst count before a send: 1 and 2 still send, 3 ends the run. */
#define FAST_CLEAR_SENDS 2 /* further R-flag messages after the first */
#define ALARM_PRIORITY 7
#define TRIGGER_MODULE OV_TPOAM_LOG_LM
#define BOTH (OV_TPOAM_LOG_AIS | OV_TPOAM_LOG_LCK)
#define PDU_AIS 5

/* The fields of one of the two alarms. */
struct side {
    /* 0 selects AIS, any other value LCK. */
    int lck;
    const char *name;
    uint32_t module;
    /* The pointers here reach into the alarm block, so a side is built anew in each function and
       must not be used once the block is freed. */
    uint8_t *active;
    uint8_t *rx;
    /* burst counts the sends of the current start or fast clear and begins again with each;
       tx_count runs on through them. */
    uint32_t *tx_count, *rx_count, *burst;
    /* The timeout is also a mark: 0 means that no defect is being timed, so the next message
       begins a new one. */
    uint32_t *rx_timeout_ms, *rx_start_us, *rx_duration_us;
    struct thread **tx_timer, **rx_timer;
    struct stream **packet;
    enum ov_tpoam_counter tx_counter;
};

/* Picks the fields once so that the functions below need no second copy for the other alarm. a
   must not be null. s starts uninitialized, so a field added to struct side needs its assignment
   here. */
static struct side side_of(struct ov_tpoam_alarm *a, int lck)
{
    struct side s;
    s.lck = lck;
    s.name = lck ? "LCK" : "AIS";
    s.module = lck ? OV_TPOAM_LOG_LCK : OV_TPOAM_LOG_AIS;
    s.active = lck ? &a->lck_active : &a->ais_active;
    s.rx = lck ? &a->lck_rx : &a->ais_rx;
    s.tx_count = lck ? &a->lck_tx_count : &a->ais_tx_count;
    s.rx_count = lck ? &a->lck_rx_count : &a->ais_rx_count;
    s.burst = lck ? &a->lck_burst_count : &a->ais_burst_count;
    s.rx_timeout_ms = lck ? &a->lck_rx_timeout_ms : &a->ais_rx_timeout_ms;
    s.rx_start_us = lck ? &a->lck_rx_start_us : &a->ais_rx_start_us;
    s.rx_duration_us = lck ? &a->lck_rx_duration_us : &a->ais_rx_duration_us;
    s.tx_timer = lck ? &a->lck_tx_timer : &a->ais_tx_timer;
    s.rx_timer = lck ? &a->lck_rx_timer : &a->ais_rx_timer;
    s.packet = lck ? &a->lck_packet : &a->ais_packet;
    s.tx_counter = lck ? OV_TPOAM_CNT_LCK_TX : OV_TPOAM_CNT_AIS_TX;
    return s;
}

/* The mode stored by the last accepted start. clear compares its request with it, and the transmit
   timer decides by it whether there is a burst. */
static uint32_t mode_of(const struct ov_tpoam_alarm *a, int lck)
{
    return lck ? a->alarm_settings.lck_mode : a->alarm_settings.ais_mode;
}
/* The period as it was commanded, possibly 0; code that arms a timer with it goes through
   timer_ms. */
static uint32_t period_of(const struct ov_tpoam_alarm *a, int lck)
{
    return lck ? a->alarm_settings.lck_period_ms : a->alarm_settings.ais_period_ms;
}

/* A period of 0 would make a periodic timer of no length: it runs at a
 * second instead. */
static int32_t timer_ms(uint32_t period_ms)
{
    if (period_ms == 0)
        return BURST_MS;
    /* A period above INT32_MAX, say 3000000000 ms, would turn negative in the signed timer
       argument, so it is cut to the largest value. */
    return period_ms > INT32_MAX ? INT32_MAX : (int32_t)period_ms;
}

/* Makes the block on the first call for an LSP/PW and returns the same one afterwards. Being
   zeroed, a new block has no alarm active, no defect and no timer. The result is null when the
   allocation fails, which callers must test. sm_id is not checked here and must be below the
   range's sm_count. */
struct ov_tpoam_alarm *ov_tpoam_alarm_of(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_lsp_pw *sm = &r->sm[sm_id];
    if (!sm->alarm)
        sm->alarm = pal_mem_zalloc(MTYPE_OV_TPOAM_ALARM, sizeof(struct ov_tpoam_alarm));
    return sm->alarm;
}

/* Parts of a second are dropped: 20000 ms gives 20, 1500 ms gives 1, and 300000 ms would be 300
   and is sent as 255. */
uint8_t ov_tpoam_fault_refresh_byte(uint32_t period_ms)
{
    /* The refresh timer is one octet of seconds (RFC 6427 section 3):
     * longer periods say the longest it can. */
    uint32_t sec = period_ms / 1000;
    return (uint8_t)(sec > FM_REFRESH_MAX ? FM_REFRESH_MAX : sec);
}

/* The largest octet, 255, gives 255000 ms, so the multiplication by 7 in rcv still fits in 32
   bits. */
uint32_t ov_tpoam_fault_refresh_ms(uint8_t refresh) { return (uint32_t)refresh * 1000u; }

/* ---- packets ------------------------------------------------------------------------ */

static struct stream *labels(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second, uint8_t priority,
                             uint16_t channel)
{
    /* Both alarm forms begin with these 12 octets; only the channel differs. The second entry
       closes the label stack and has a TTL of 1. A null result is passed on by both builders. */
    struct stream *s = stream_create(OV_TPOAM_ALARM_PACKET_LEN);
    if (s)
        ov_tpoam_put_gach_hdr(s, ov_tpoam_label_entry(first, priority, 0, FIRST_TTL),
                              ov_tpoam_label_entry(second, priority, 1, GAL_TTL), channel);
    (void)r;
    return s;
}

/* The stream belongs to the caller, which keeps it as long as the alarm runs and sends it
   unchanged each time. The period and the L flag are therefore fixed when the alarm starts. */
static struct stream *build_ietf(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second, uint8_t priority,
                                 uint32_t period_ms, uint8_t type, uint8_t link_down)
{
    struct stream *s = labels(r, first, second, priority, OV_TPOAM_CH_FAULT);
    if (!s)
        return NULL;
    stream_putc(s, FM_VERSION);
    stream_putc(s, type);
    /* Only an AIS can say link down; the LKR builder passes 0. */
    stream_putc(s, link_down ? FM_FLAG_L : 0);
    stream_putc(s, ov_tpoam_fault_refresh_byte(period_ms));
    stream_putc(s, 0); /* total TLV length */
    return s;
}

/* Has the Y.1731 encoder fill a local buffer and appends the result to the common headers if its
   length is positive. The MEG level comes from the range, and the period is encoded so that the
   receiver can work out its timeout. */
static struct stream *build_y1731(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second,
                                  uint8_t priority, uint32_t period_ms, int lck)
{
    struct stream *s = labels(r, first, second, priority, OV_TPOAM_CH_Y1731);
    if (!s)
        return NULL;
    /* The labels and the G-ACh header take 12 octets of the stream, so this buffer is as large as
       the room left in it. */
    uint8_t pdu[OV_TPOAM_ALARM_PACKET_LEN - 12];
    const int n = lck ? ov_tpoam_y1731_encode_lck(r->meg_level, Y1731_OP_LCK, pdu, sizeof pdu, period_ms)
                      : ov_tpoam_y1731_encode_ais(r->meg_level, Y1731_OP_AIS, pdu, sizeof pdu, period_ms);
    if (n > 0)
        stream_put(s, pdu, (size_t)n);
    return s;
}

struct stream *ov_tpoam_build_ietf_ais(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second,
                                       uint8_t priority, uint32_t period_ms, uint8_t link_down)
{
    return build_ietf(r, first, second, priority, period_ms, FM_TYPE_AIS, link_down);
}

struct stream *ov_tpoam_build_ietf_lkr(struct ov_tpoam_lsp_pw_range *r, uint32_t first, uint32_t second,
                                       uint8_t priority, uint32_t period_ms)
{
    return build_ietf(r, first, second, priority, period_ms, FM_TYPE_LKR, 0);
}

/* Sends the stored packet once and returns 1 only if the transmit call reports 1. Without a packet
   or an interface it returns 0 and no counter moves. The alarm's own tx_count and burst are left
   to the callers, which set burst in different ways. */
static int send_packet(struct ov_tpoam_lsp_pw_range *r, const struct side *s)
{
    struct stream *p = *s->packet;
    if (!p || !r->iface || ov_tpoam_transmit(r->iface, p->data, stream_get_size(p)) != 1)
        return 0;
    ov_tpoam_count(OV_TPOAM_CNT_ALARM_TX, 1);
    ov_tpoam_count(s->tx_counter, 1);
    return 1;
}

/* ---- transmission -------------------------------------------------------------------- */

static void stop_now(const struct side *s)
{
    /* Ends the sending side only; a defect received for the same alarm goes on. With active back
       at 0 the alarm can be started again. */
    if (*s->packet) {
        stream_destroy(*s->packet);
        *s->packet = NULL;
    }
    *s->active = 0;
    /* With 0 the timer's argument is not asked for; code that arms a new timer passes 1 and uses
       the returned argument again. */
    ov_tpoam_sm_timer_stop(s->tx_timer, 0);
}

/* Sends the packet of a running alarm once more. The timer is periodic, so it is armed anew only
   where the interval changes. */
static int tx_tmr(struct thread *t, int lck)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct ov_tpoam_alarm *a = r->sm[sm_id].alarm;
    struct side s = side_of(a, lck);
    const uint32_t mode = mode_of(a, lck), period = period_of(a, lck);
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, mode == OV_TPOAM_ALARM_IETF || mode == OV_TPOAM_ALARM_Y1731,
                 lck ? "handle_lck_tx_tmr: alarm mode" : "handle_ais_tx_tmr: alarm mode");
    /* RFC 6427 section 4: three messages a second apart, then one per
     * refresh period. */
    if (mode == OV_TPOAM_ALARM_IETF && *s.burst == 2 && period != BURST_MS) {
        /* start sent the first message and left burst at 1. The call after one second sends the
           second and makes it 2; the call after two seconds finds 2, changes to the refresh period
           and sends the third. With a period of 20000 ms the fourth follows 20 seconds later.
           Failed sends do not raise burst, so the burst lasts until enough messages have gone out. */
        struct ov_tpoam_sm_thread_arg *kept = ov_tpoam_sm_timer_stop(s.tx_timer, 1);
        *s.tx_timer = ov_timer_add_msec(lck ? handle_lck_tx_tmr : handle_ais_tx_tmr, kept, timer_ms(period));
    }
    if (*s.packet && send_packet(r, &s)) {
        ov_tpoam_log(s.module, 8, OV_TPOAM_SM_FMT "Sent %s, period = %d\n", OV_TPOAM_SM_ARGS(r, sm_id), s.name,
                     (int)period);
        (*s.tx_count)++;
        (*s.burst)++;
    }
    ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "Started timeout of %d ms for %s tx \n", OV_TPOAM_SM_ARGS(r, sm_id),
                 (int)period, s.name);
    return 1;
}

int handle_ais_tx_tmr(struct thread *t) { return tx_tmr(t, 0); }
int handle_lck_tx_tmr(struct thread *t) { return tx_tmr(t, 1); }

/* Starts one alarm on command. If it is already active the command is dropped before any setting
   is touched, so a new period or mode needs a clear first. That holds during a fast clear too,
   because active stays 1 until the last of its timer calls. */
static void start(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st, int lck)
{
    const char *name = lck ? "LCK" : "AIS";
    const uint32_t module = lck ? OV_TPOAM_LOG_LCK : OV_TPOAM_LOG_AIS;
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, st != NULL, lck ? "handle_lck_trigger: record" : "handle_ais_trigger: record");
    ov_tpoam_log(TRIGGER_MODULE, 7, OV_TPOAM_SM_FMT "%s trigger recieved.\n", OV_TPOAM_SM_ARGS(r, sm_id), name);
    struct ov_tpoam_alarm *a = ov_tpoam_alarm_of(r, sm_id);
    if (!a)
        return;
    struct side s = side_of(a, lck);
    if (*s.active) {
        ov_tpoam_log(module, 4, OV_TPOAM_SM_FMT "%s in progress for %d , ignoring new command.\n",
                     OV_TPOAM_SM_ARGS(r, sm_id), name, (int)sm_id);
        return;
    }
    /* A start takes only its own alarm's settings: the other alarm, maybe
     * running, keeps the mode, period and priority it was started with. */
    struct ov_tpoam_alarm_start *kept = &a->alarm_settings;
    if (lck) {
        kept->lck_mode = st->lck_mode;
        kept->lck_period_ms = st->lck_period_ms;
        kept->lck_priority = st->lck_priority;
    } else {
        kept->ais_mode = st->ais_mode;
        kept->ais_period_ms = st->ais_period_ms;
        kept->ais_priority = st->ais_priority;
        kept->link_down = st->link_down;
    }
    kept->fast_clear = st->fast_clear;
    const uint32_t mode = mode_of(a, lck), period = period_of(a, lck);
    const uint8_t priority = lck ? kept->lck_priority : kept->ais_priority;
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, mode == OV_TPOAM_ALARM_IETF || mode == OV_TPOAM_ALARM_Y1731,
                 lck ? "handle_lck_trigger: alarm mode" : "handle_ais_trigger: alarm mode");
    uint32_t first, second;
    /* No packet can be built without the labels. The settings are stored by now, but active is
       still 0, so a later start is not refused. */
    if (ov_tpoam_get_labels_from_smid(r, sm_id, &first, &second) < 0)
        return;
    int32_t interval;
    /* The pointer is about to take the new packet; one still held here would be lost. */
    if (*s.packet) {
        stream_destroy(*s.packet);
        *s.packet = NULL;
    }
    if (mode == OV_TPOAM_ALARM_IETF) {
        ov_tpoam_log(module, 7, OV_TPOAM_SM_FMT "Starting IETF based %s.\n", OV_TPOAM_SM_ARGS(r, sm_id), name);
        *s.packet = lck ? ov_tpoam_build_ietf_lkr(r, first, second, priority, period)
                        : ov_tpoam_build_ietf_ais(r, first, second, priority, period, kept->link_down);
        /* The IETF form starts with its one-second burst whatever the period, and tx_tmr changes
           the interval later. The Y.1731 form runs at its period from the first timer on. */
        interval = BURST_MS;
    } else {
        ov_tpoam_log(module, 7, OV_TPOAM_SM_FMT "Starting Y1731 based %s.\n", OV_TPOAM_SM_ARGS(r, sm_id), name);
        *s.packet = build_y1731(r, first, second, priority, period, lck);
        interval = timer_ms(period);
    }
    /* A failed first send leaves burst at 0, so the timer still brings the IETF burst to three
       sent messages. */
    if (send_packet(r, &s)) {
        ov_tpoam_log(module, 8, OV_TPOAM_SM_FMT " Sent %s packet for lsp/pw.\n", OV_TPOAM_SM_ARGS(r, sm_id), name);
        *s.burst = 1;
        (*s.tx_count)++;
    } else {
        *s.burst = 0;
    }
    /* The timer is armed and the alarm becomes active even if the first send failed; the next
       timer call tries the same packet again. */
    struct ov_tpoam_sm_thread_arg *arg = ov_tpoam_sm_arg_new(r, sm_id);
    ov_tpoam_log(module, 7, OV_TPOAM_SM_FMT "Started timeout of %d ms for %s trigger.\n", OV_TPOAM_SM_ARGS(r, sm_id),
                 (int)period, name);
    if (arg)
        *s.tx_timer = ov_timer_add_msec(lck ? handle_lck_tx_tmr : handle_ais_tx_tmr, arg, interval);
    *s.active = 1;
}

void handle_ais_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st)
{
    start(r, sm_id, st, 0);
}

void handle_lck_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st)
{
    start(r, sm_id, st, 1);
}

/* ---- clearing ------------------------------------------------------------------------- */

static int fast_clear_tmr(struct thread *t, int lck)
{
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    struct ov_tpoam_lsp_pw_range *r = arg->range;
    const uint32_t sm_id = arg->sm_id;
    struct side s = side_of(r->sm[sm_id].alarm, lck);
    /* fast_clear left burst at 1. The first two calls find 1 and 2 and send; the third finds 3 and
       gives up the packet and the timer, about three seconds after the clear. A failed send ends
       the run early in the same way. */
    const uint32_t before = *s.burst;
    if (before <= FAST_CLEAR_SENDS && send_packet(r, &s)) {
        ov_tpoam_log(s.module, 8, OV_TPOAM_SM_FMT "Sent %s fastclear, count = %d\n", OV_TPOAM_SM_ARGS(r, sm_id),
                     s.name, (int)before);
        (*s.tx_count)++;
        (*s.burst)++;
        return 1;
    }
    ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "clearing %s resources after %d fastclear messages.\n",
                 OV_TPOAM_SM_ARGS(r, sm_id), s.name, (int)before);
    stop_now(&s);
    return 1;
}

int ov_tpoam_ais_fast_clear_tmr(struct thread *t) { return fast_clear_tmr(t, 0); }
int ov_tpoam_lck_fast_clear_tmr(struct thread *t) { return fast_clear_tmr(t, 1); }

/* RFC 6427 section 5.3: the clear is signalled by messages with the R flag,
 * three of them a second apart. */
static void fast_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct side *s)
{
    /* The flag goes into the packet already in use, which keeps its type, L flag and refresh
       timer. From here on the packet only announces the removal, so the run must end in stop_now. */
    if (*s->packet)
        (*s->packet)->data[FM_FLAGS_OFFSET] |= FM_FLAG_R;
    *s->burst = 0;
    /* The running timer calls the normal transmit handler at its own interval, so it has to be
       replaced. Its argument moves to the new timer; if there was none, a new argument is made. */
    struct ov_tpoam_sm_thread_arg *arg = ov_tpoam_sm_timer_stop(s->tx_timer, 1);
    if (!arg)
        arg = ov_tpoam_sm_arg_new(r, sm_id);
    /* If the removal cannot be sent or timed, the alarm simply stops, and the receiver ends its
       defect by its own timeout. */
    if (!arg || !send_packet(r, s)) {
        ov_tpoam_sm_arg_free(arg);
        stop_now(s);
        return;
    }
    ov_tpoam_log(s->module, 8, OV_TPOAM_SM_FMT " Sent %s fast-clear for lsp/pw.\n", OV_TPOAM_SM_ARGS(r, sm_id),
                 s->name);
    *s->tx_timer = ov_timer_add_msec(s->lck ? ov_tpoam_lck_fast_clear_tmr : ov_tpoam_ais_fast_clear_tmr, arg,
                                     FAST_CLEAR_MS);
    (*s->tx_count)++;
    (*s->burst)++;
}

/* Ends an active alarm if the request names the form it was started in: a Y.1731 clear leaves an
   IETF alarm running, and the other way round. The alarm must be active, so a second clear only
   logs. */
static void clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st, int lck)
{
    const char *name = lck ? "LCK" : "AIS";
    ov_tpoam_log(TRIGGER_MODULE, 7, OV_TPOAM_SM_FMT "%s clear recieved.\n", OV_TPOAM_SM_ARGS(r, sm_id), name);
    struct ov_tpoam_alarm *a = r->sm[sm_id].alarm;
    if (!a || !(lck ? a->lck_active : a->ais_active)) {
        if (lck)
            ov_tpoam_log(OV_TPOAM_LOG_LCK, 7, OV_TPOAM_SM_FMT "Received clear for non-existing LCK for %d\n",
                         OV_TPOAM_SM_ARGS(r, sm_id), (int)sm_id);
        else
            ov_tpoam_log(OV_TPOAM_LOG_AIS, 2, OV_TPOAM_SM_FMT "Received clear for non-existing AIS for %d\n",
                         OV_TPOAM_SM_ARGS(r, sm_id), (int)sm_id);
        return;
    }
    struct side s = side_of(a, lck);
    const uint32_t mode = mode_of(a, lck);
    if ((lck ? st->lck_mode : st->ais_mode) != mode) {
        ov_tpoam_log(TRIGGER_MODULE, 7, OV_TPOAM_SM_FMT "%s clear ignored due to protocol mismatch.\n",
                     OV_TPOAM_SM_ARGS(r, sm_id), name);
        return;
    }
    /* The R flag exists only in the IETF form, so a fast clear asked of a Y.1731 alarm becomes a
       plain stop. */
    if (st->fast_clear && mode == OV_TPOAM_ALARM_IETF) {
        ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "Initiating fast-clear %s for %d\n", OV_TPOAM_SM_ARGS(r, sm_id),
                     name, (int)sm_id);
        fast_clear(r, sm_id, &s);
        return;
    }
    ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "Clearing %s for %d\n", OV_TPOAM_SM_ARGS(r, sm_id), name, (int)sm_id);
    stop_now(&s);
}

void ov_tpoam_handle_ais_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st)
{
    clear(r, sm_id, st, 0);
}

void ov_tpoam_handle_lck_clear(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const struct ov_tpoam_alarm_start *st)
{
    clear(r, sm_id, st, 1);
}

/* ---- the trigger -------------------------------------------------------------------------- */

int handle_alarm_trigger(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *params)
{
    /* Reads the command's parameters into one record and passes it to each alarm whose bit is set,
       so one command can start or clear both. params must hold OV_TPOAM_ALARM_PARAM_LEN octets.
       The result is 1 even if the command was ignored. */
    OV_ASSERT_TO(OV_TPOAM_ASSERT_FILE, params != NULL, "handle_alarm_trigger: parameters");
    struct ov_rd b;
    ov_rd_init(&b, params, OV_TPOAM_ALARM_PARAM_LEN);
    const uint8_t bits = ov_rd_u8_at(&b, OV_TPOAM_ALP_BITS), style = ov_rd_u8_at(&b, OV_TPOAM_ALP_STYLE),
                  action = ov_rd_u8_at(&b, OV_TPOAM_ALP_ACTION);
    struct ov_tpoam_alarm_start st;
    memset(&st, 0, sizeof st);
    /* Any style but Y.1731 is taken as IETF, so the mode assertion in start holds for every
       command. */
    st.ais_mode = st.lck_mode = style == OV_TPOAM_ALARM_Y1731 ? OV_TPOAM_ALARM_Y1731 : OV_TPOAM_ALARM_IETF;
    st.ais_period_ms = st.lck_period_ms = ov_rd_ne32_at(&b, OV_TPOAM_ALP_PERIOD);
    st.ais_priority = st.lck_priority = ALARM_PRIORITY;
    st.link_down = bits & OV_TPOAM_ALARM_BIT_LINK_DOWN;
    st.fast_clear = ov_rd_u8_at(&b, OV_TPOAM_ALP_FAST_CLEAR);
    if (bits & OV_TPOAM_ALARM_BIT_AIS) {
        /* Only the lowest bit counts: 1 starts, 0 clears. */
        if (action & 1)
            handle_ais_trigger(r, sm_id, &st);
        else
            ov_tpoam_handle_ais_clear(r, sm_id, &st);
    }
    if (bits & OV_TPOAM_ALARM_BIT_LCK) {
        if (action & 1)
            handle_lck_trigger(r, sm_id, &st);
        else
            ov_tpoam_handle_lck_clear(r, sm_id, &st);
    }
    return 1;
}

/* The PDU trigger of one LSP/PW: kind 5 AIS, 6 LCK. */
static void pdu_alarm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, int kind, int start_it, int lck_mode)
{
    /* Uses a fixed period of one second and always the Y.1731 form for AIS. The zeroed record
       leaves fast_clear at 0, so a clear from here stops the alarm without R-flag messages. An AIS
       started in the IETF form is not cleared this way, as the modes differ. */
    struct ov_tpoam_alarm_start st;
    memset(&st, 0, sizeof st);
    st.ais_mode = OV_TPOAM_ALARM_Y1731;
    st.lck_mode = (uint32_t)lck_mode;
    /* Every kind other than 5 is handled as LCK. */
    if (kind == PDU_AIS) {
        st.ais_period_ms = BURST_MS;
        st.ais_priority = ALARM_PRIORITY;
        if (start_it)
            handle_ais_trigger(r, sm_id, &st);
        else
            ov_tpoam_handle_ais_clear(r, sm_id, &st);
    } else {
        st.lck_period_ms = BURST_MS;
        st.lck_priority = ALARM_PRIORITY;
        if (start_it)
            handle_lck_trigger(r, sm_id, &st);
        else
            ov_tpoam_handle_lck_clear(r, sm_id, &st);
    }
}

/* ---- receiving ------------------------------------------------------------------------------ */

static void rx_end(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, struct ov_tpoam_alarm *a, int lck)
{
    /* Ends a received defect, both on timeout and on an R flag. The duration is taken before the
       timeout goes to 0, which makes the next message a new defect. The link-down flag goes with
       AIS, since only AIS messages set it. */
    struct side s = side_of(a, lck);
    if (lck)
        ov_tpoam_log(OV_TPOAM_LOG_LCK, 7, OV_TPOAM_SM_FMT "clearing LCK because of timeout\n",
                     OV_TPOAM_SM_ARGS(r, sm_id));
    else
        ov_tpoam_log(OV_TPOAM_LOG_AIS, 2, OV_TPOAM_SM_FMT "clearing AIS because of timeout\n",
                     OV_TPOAM_SM_ARGS(r, sm_id));
    if (!lck)
        a->fault_flags &= (uint8_t)~OV_TPOAM_FAULT_LINK_DOWN;
    *s.rx_duration_us = ov_tpoam_time_usec() - *s.rx_start_us;
    *s.rx = 0;
    *s.rx_timeout_ms = 0;
    ov_tpoam_sm_timer_stop(s.rx_timer, 0);
}

static int rx_timeout(struct thread *t, int lck)
{
    /* The values are read from the argument before rx_end stops the timer it belongs to, and it is
       not used afterwards. */
    struct ov_tpoam_sm_thread_arg *arg = t->arg;
    rx_end(arg->range, arg->sm_id, arg->range->sm[arg->sm_id].alarm, lck);
    return 0;
}

int ov_tpoam_ais_rx_timeout(struct thread *t) { return rx_timeout(t, 0); }
int ov_tpoam_lck_rx_timeout(struct thread *t) { return rx_timeout(t, 1); }

static void force_bfd_down(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* Ranges with another kind of continuity check have no BFD session to take down. */
    if (r->cc_type == OV_TPOAM_CC_BFD || r->cc_type == OV_TPOAM_CC_BFD_CCCV)
        ov_tpoam_bfd_force_down(r, sm_id);
}

const char *ov_tpoam_cc_rx_fault(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    /* Link down comes first, so LDI hides an LKR that stands at the same time. An AIS without link
       down gives null, as do an sm_id out of range and an LSP/PW without a block; no block is made
       here. */
    const struct ov_tpoam_alarm *a = r && r->sm && sm_id < r->sm_count ? r->sm[sm_id].alarm : NULL;
    if (!a)
        return NULL;
    if (a->fault_flags & OV_TPOAM_FAULT_LINK_DOWN)
        return "LDI";
    return a->lck_rx ? "LKR" : NULL;
}

static void rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length, int lck)
{
    struct ov_rd pk;
    ov_rd_init(&pk, msg, length);
    struct ov_tpoam_alarm *a = ov_tpoam_alarm_of(r, sm_id);
    /* Three octets are enough for the Y.1731 form, whose period is in the flags at offset 2. The
       IETF form also needs the refresh timer at offset 3 and is checked again below. */
    if (!a || length < FM_MIN_LEN - 1)
        return;
    struct side s = side_of(a, lck);
    const uint32_t previous = *s.rx_timeout_ms;
    uint32_t period;
    if (r->alarm_style == OV_TPOAM_ALARM_Y1731) {
        ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "Y1731 %s received.\n", OV_TPOAM_SM_ARGS(r, sm_id), s.name);
        period = ov_tpoam_y1731_period_ms(ov_rd_u8_at(&pk, 2));
    } else if (r->alarm_style == OV_TPOAM_ALARM_IETF) {
        if (length < FM_MIN_LEN)
            return;
        ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "IETF %s received.\n", OV_TPOAM_SM_ARGS(r, sm_id), s.name);
        period = ov_tpoam_fault_refresh_ms(ov_rd_u8_at(&pk, 3));
    } else {
        return;
    }
    /* Multiplying first keeps the half: 1000 ms gives 7000 / 2 = 3500, while 7 / 2 alone would be
       cut to 3. */
    const uint32_t timeout = period * 7u / 2u;
    if (timeout == 0) {
        ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "unable to compute valid timeout from packet.\n",
                     OV_TPOAM_SM_ARGS(r, sm_id));
        return;
    }
    *s.rx_timeout_ms = timeout;
    (*s.rx_count)++;
    /* LCK takes BFD down only when the defect begins; the repeated messages leave the session
       alone. AIS has no such effect here, as that depends on its L flag in ietf_rcv. */
    if (!lck) {
        a->ais_rx = 1;
    } else if (!a->lck_rx) {
        a->lck_rx = 1;
        force_bfd_down(r, sm_id);
    }
    struct ov_tpoam_sm_thread_arg *arg;
    /* A new defect gets a new timer and start time, and so does one whose timer could not be armed
       before. An unchanged timeout only restarts the timer. A changed one, say from 3500 to 70000
       ms, replaces the timer but keeps the start time, so the duration still covers the whole
       defect. */
    if (previous == 0 || !*s.rx_timer) {
        if (*s.rx_timer)
            ov_tpoam_sm_timer_stop(s.rx_timer, 0);
        arg = ov_tpoam_sm_arg_new(r, sm_id);
        *s.rx_start_us = ov_tpoam_time_usec();
    } else if (timeout == previous) {
        ov_timer_restart(*s.rx_timer);
        ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "rescheduled timer of %d ms for %s Rx.\n",
                     OV_TPOAM_SM_ARGS(r, sm_id), (int)timeout, s.name);
        return;
    } else {
        arg = ov_tpoam_sm_timer_stop(s.rx_timer, 1);
    }
    ov_tpoam_log(s.module, 7, OV_TPOAM_SM_FMT "Started timeout of %d ms for %s Rx.\n", OV_TPOAM_SM_ARGS(r, sm_id),
                 (int)timeout, s.name);
    if (arg)
        *s.rx_timer = ov_timer_add_msec(lck ? ov_tpoam_lck_rx_timeout : ov_tpoam_ais_rx_timeout, arg,
                                        timer_ms(timeout));
}

void ov_tpoam_ais_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length)
{
    rcv(r, sm_id, msg, length, 0);
}

void ov_tpoam_lck_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length)
{
    rcv(r, sm_id, msg, length, 1);
}

/* Deals with the R and L flags, which only the IETF form has, before rcv does the timing. */
static void ietf_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length, int lck)
{
    struct ov_rd pk;
    ov_rd_init(&pk, msg, length);
    struct ov_tpoam_alarm *a = ov_tpoam_alarm_of(r, sm_id);
    if (!a)
        return;
    const uint8_t flags = ov_rd_u8_at(&pk, 2);
    if (flags & FM_FLAG_R) {
        /* RFC 6427 section 5.3: the removal ends the defect at once. */
        if ((lck ? a->lck_rx_timeout_ms : a->ais_rx_timeout_ms) != 0)
            rx_end(r, sm_id, a, lck);
        /* The removal is counted but must not reach rcv, which would raise the defect again. */
        if (lck)
            a->lck_rx_count++;
        else
            a->ais_rx_count++;
        return;
    }
    if (!lck) {
        /* BFD is taken down only when the flag first appears. An AIS without it withdraws link
           down while the AIS defect itself goes on. */
        if (flags & FM_FLAG_L) {
            if (!(a->fault_flags & OV_TPOAM_FAULT_LINK_DOWN)) {
                a->fault_flags |= OV_TPOAM_FAULT_LINK_DOWN;
                force_bfd_down(r, sm_id);
            }
        } else {
            a->fault_flags &= (uint8_t)~OV_TPOAM_FAULT_LINK_DOWN;
        }
    }
    rcv(r, sm_id, msg, length, lck);
}

void ov_tpoam_fault_oam_rcv(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id, const uint8_t *msg, uint32_t length,
                            uint16_t channel_type)
{
    struct ov_rd pk;
    ov_rd_init(&pk, msg, length);
    (void)channel_type;
    /* A message too short for its fixed fields is dropped before any counter moves. The total
       below counts in every alarm style, the counters per type only when the range uses the IETF
       form. */
    if (length < FM_MIN_LEN)
        return;
    ov_tpoam_count(OV_TPOAM_CNT_ALARM_RX, 1);
    ov_tpoam_log(BOTH, 7, OV_TPOAM_SM_FMT "Received IETF Alarm Packet.\n", OV_TPOAM_SM_ARGS(r, sm_id));
    if (r->alarm_style != OV_TPOAM_ALARM_IETF) {
        ov_tpoam_log(BOTH, 4, OV_TPOAM_SM_FMT "We are configured not to support IETF Alarm\n",
                     OV_TPOAM_SM_ARGS(r, sm_id));
        return;
    }
    switch (ov_rd_u8_at(&pk, 1)) {
    case FM_TYPE_AIS:
        ov_tpoam_count(OV_TPOAM_CNT_AIS_RX, 1);
        ietf_rcv(r, sm_id, msg, length, 0);
        break;
    case FM_TYPE_LKR:
        ov_tpoam_count(OV_TPOAM_CNT_LCK_RX, 1);
        ietf_rcv(r, sm_id, msg, length, 1);
        break;
    default:
        ov_tpoam_log(BOTH, 6, OV_TPOAM_SM_FMT "Unsupported Operation type %d in Alarm packet.\n",
                     OV_TPOAM_SM_ARGS(r, sm_id), ov_rd_u8_at(&pk, 1));
        break;
    }
}

/* ---- teardown ---------------------------------------------------------------------------------- */

void ov_tpoam_deinitialize_alarm_per_sm(struct ov_tpoam_lsp_pw_range *r, uint32_t sm_id)
{
    struct ov_tpoam_alarm *a = r->sm[sm_id].alarm;
    if (!a)
        return;
    /* The timers go first, because their handlers reach the block through the LSP/PW record. */
    ov_tpoam_sm_timer_stop(&a->lck_rx_timer, 0);
    ov_tpoam_sm_timer_stop(&a->ais_rx_timer, 0);
    ov_tpoam_sm_timer_stop(&a->lck_tx_timer, 0);
    ov_tpoam_sm_timer_stop(&a->ais_tx_timer, 0);
    if (a->ais_packet)
        stream_destroy(a->ais_packet);
    if (a->lck_packet)
        stream_destroy(a->lck_packet);
    a->ais_packet = a->lck_packet = NULL;
    a->lck_rx = a->ais_active = a->lck_active = a->ais_rx = 0;
    /* The LSP/PW record goes right after its teardown; so does the block. */
    pal_mem_free(MTYPE_OV_TPOAM_ALARM, a);
    /* ov_tpoam_alarm_of tests this pointer; left as it was, it would hand out the freed block. */
    r->sm[sm_id].alarm = NULL;
}

void ov_tpoam_alarm_register(void)
{
    /* The teardown, the PDU trigger and the fault channel are reached through these registrations.
       Y.1731 messages do not use this channel handler; they come in through ov_tpoam_ais_rcv and
       ov_tpoam_lck_rcv. */
    ov_tpoam_fn.alarm_deinit_sm = ov_tpoam_deinitialize_alarm_per_sm;
    ov_tpoam_fn.alarm_trigger = pdu_alarm;
    ov_tpoam_set_rx_handler(OV_TPOAM_CH_FAULT, ov_tpoam_fault_oam_rcv);
}
