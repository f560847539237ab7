// Session state machine of the fast path on the manual clock: a model of
// the documented transitions driven side by side with the module, the
// transmit and receive-timeout timing, self-initiation, changed packets and
// the drained user records.
#include "tpoam_test_support.h"

#include <functional>
#include <map>

#include "testsupport/eventually.h"
#include "testsupport/sourceScan.h"


namespace tpoam_test {
namespace {

// Drives the module through its device ioctls, received frames and a hand-stepped clock, and
// checks the session states, counters, gauges and queued records that result. One test walks three
// sessions at random and applies each action to the module and to a small model, then compares the
// two after every step; this needs both clocks moved by the same ticks. The other tests fix single
// rules: exact send and timeout ticks, the one token that sessions share for starting themselves,
// merged reports, the drain layout. Draining empties the module's queue, so each check sees only
// what was queued since the drain before it.
constexpr int kSleeping = OV_TPOAM_STATE_SLEEPING;
constexpr int kStartRx = OV_TPOAM_STATE_START_RX;
constexpr int kUp = OV_TPOAM_STATE_UP;

// ---- the model -------------------------------------------------------------------

struct ModelSession {
    uint32_t idx = 0;
    uint32_t outer = 0;
    uint32_t tx_interval = 0;
    uint32_t timeout = 0;
    int state = kSleeping;
    // The two pause flags outlive a trip through SLEEPING, as GoDown leaves them alone. by_user
    // only carries meaning in START_RX, where it tells a start by the daemon from a self-start.
    bool rx_paused = false, tx_paused = false, by_user = false;
    bool tx_on = false, rto_on = false;
    // Absolute ticks, to be read only while the matching tx_on or rto_on is set; a stopped timer
    // keeps its stale value.
    unsigned long tx_next = 0, rto_next = 0;
    // Set by each accepted packet and cleared at each timeout check. A check that finds it clear
    // takes the session down.
    bool pkt_flag = false;
    uint32_t rx = 0;
    // The module's flag byte rebuilt from the model: a daemon-started session with reception
    // paused gives 1 | 4 = 5.
    int Flags() const { return (rx_paused ? 1 : 0) | (tx_paused ? 2 : 0) | (by_user ? 4 : 0); }
};

// A record the module should have queued. The packet stays empty for a receive timeout.
struct ExpectedRecord {
    uint16_t type;
    uint32_t idx;
    Bytes packet;
    // Gives both lists one order to be sorted into before they are compared; it says nothing about
    // the order of queueing.
    bool operator<(const ExpectedRecord& o) const
    {
        return std::tie(type, idx, packet) < std::tie(o.type, o.idx, o.packet);
    }
    bool operator==(const ExpectedRecord& o) const { return type == o.type && idx == o.idx && packet == o.packet; }
};

// The transitions, timers, gauges and counters as documented, step by step.
class Model {
public:
    std::vector<ModelSession> s;
    // 1 while a sleeping session may start itself, 0 while a self-started one is in START_RX. All
    // sessions share it.
    int token = 1;
    // Event counters and state gauges together, by statistic index. They are signed because gauges
    // also go down.
    std::array<int64_t, OV_TPOAM_STAT_MAX> c{};
    // Both bounds are running totals. Each tie of a frame with a timeout widens the gap by one for
    // good.
    uint64_t tx_lo = 0, tx_hi = 0;  // a frame due at the tick of a timeout may or may not leave
    std::vector<ExpectedRecord> records;
    unsigned long now = 0;

    // The intervals are stored here although the module only learns them with the UP record, so
    // the walk can pass the same values on every raise.
    void Add(uint32_t idx, uint32_t outer, uint32_t tx, uint32_t timeout)
    {
        ModelSession m;
        m.idx = idx;
        m.outer = outer;
        m.tx_interval = tx;
        m.timeout = timeout;
        s.push_back(m);
        c[OV_TPOAM_ADD_COUNT]++;
        c[OV_TPOAM_STATE_SLEEPING_COUNT]++;
    }

    // Call it only for a session in START_RX and before by_user is overwritten, since that flag
    // picks the gauge and decides whether a token comes back. The caller sets the new state.
    void LeaveStartRx(ModelSession& m)
    {
        if (m.by_user) {
            c[OV_TPOAM_STATE_START_RX_USER_COUNT]--;
            m.by_user = false;
        } else {
            c[OV_TPOAM_STATE_START_RX_SELF_COUNT]--;
            token++;
        }
    }

    void GoDown(ModelSession& m)
    {
        // Without this return a second down would count the session as sleeping twice.
        if (m.state == kSleeping) return;
        // Both timers stop with the state, so a session that is not UP neither sends nor times
        // out.
        m.tx_on = m.rto_on = false;
        if (m.state == kStartRx) LeaveStartRx(m);
        if (m.state == kUp) c[OV_TPOAM_STATE_UP_COUNT]--;
        m.state = kSleeping;
        // Cleared so that a packet from the previous UP period cannot satisfy the first check of
        // the next one.
        m.pkt_flag = false;
        m.rx = 0;
        c[OV_TPOAM_STATE_SLEEPING_COUNT]++;
    }

    // The call is counted before the state is looked at, so a refused start raises both the start
    // and the wrong-ioctl counter.
    long StartRx(ModelSession& m)
    {
        c[OV_TPOAM_START_RX_COUNT]++;
        if (m.state == kUp) {
            c[OV_TPOAM_WRONG_IOCTL_COUNT]++;
            return -EINVAL;
        }
        if (m.state == kSleeping) {
            c[OV_TPOAM_STATE_SLEEPING_COUNT]--;
            c[OV_TPOAM_STATE_START_RX_USER_COUNT]++;
        } else if (!m.by_user) {
            // The daemon takes over a self-started session: the token goes back and the session
            // moves from the self gauge to the user gauge. A session the daemon had already
            // started skips both branches, so repeating the call moves no gauge.
            token++;
            c[OV_TPOAM_STATE_START_RX_SELF_COUNT]--;
            c[OV_TPOAM_STATE_START_RX_USER_COUNT]++;
        }
        m.state = kStartRx;
        m.by_user = true;
        // Starting reception lifts an earlier receive pause; a transmit pause stays.
        m.rx_paused = false;
        return 0;
    }

    // Raises a session from SLEEPING or from either kind of START_RX; one already UP is refused
    // and keeps its timers.
    long Up(ModelSession& m)
    {
        c[OV_TPOAM_UP_COUNT]++;
        if (m.state == kUp) {
            c[OV_TPOAM_WRONG_IOCTL_COUNT]++;
            return -EINVAL;
        }
        if (!m.tx_on) {
            m.tx_on = true;
            // The first frame is due on the next tick, not after a whole interval.
            m.tx_next = now + 1;
        }
        // Only the transmit pause is lifted. A session raised with reception still paused accepts
        // no packets and goes down at its first check.
        m.tx_paused = false;
        if (!m.rto_on) {
            m.rto_on = true;
            // pkt_flag is clear at this point, so a peer that sends nothing is reported at the
            // first check: raised at tick 100 with a timeout of 7, the session goes down at 107.
            m.rto_next = now + m.timeout;
        }
        if (m.state == kSleeping)
            c[OV_TPOAM_STATE_SLEEPING_COUNT]--;
        else
            LeaveStartRx(m);
        m.state = kUp;
        c[OV_TPOAM_STATE_UP_COUNT]++;
        return 0;
    }

    // Succeeds in every state; for a sleeping session only the call counter moves.
    long Down(ModelSession& m)
    {
        c[OV_TPOAM_DOWN_COUNT]++;
        GoDown(m);
        return 0;
    }

    long Pause(ModelSession& m, bool tx, bool rx)
    {
        c[OV_TPOAM_PAUSE_TX_RX_COUNT]++;
        if (tx && !m.tx_paused) {
            m.tx_paused = true;
            // Stops the frames but leaves the receive check running, so the session can stay UP
            // without sending.
            m.tx_on = false;
        }
        // The timeout check keeps running under a receive pause, and as packets no longer set
        // pkt_flag the session goes down in the end.
        if (rx && !m.rx_paused) m.rx_paused = true;
        return 0;
    }

    long Resume(ModelSession& m, bool tx, bool rx)
    {
        c[OV_TPOAM_RESUME_TX_RX_COUNT]++;
        if (rx && m.rx_paused) m.rx_paused = false;
        if (tx && m.tx_paused) {
            m.tx_paused = false;
            // Outside UP there is no timer to restart, so resuming only clears the flag.
            if (m.state == kUp && !m.tx_on) {
                m.tx_on = true;
                // The send schedule starts afresh from the resume; the deadline from before the
                // pause is dropped.
                m.tx_next = now + 1;
            }
        }
        return 0;
    }

    // A packet for the session; `packet` is what a changed packet reports.
    int Packet(ModelSession& m, bool matches, const Bytes& packet)
    {
        // Counted for every packet that finds its session, including those dropped below for a
        // pause or for want of the token.
        c[OV_TPOAM_PKT_RX_SESSION]++;
        switch (m.state) {
        case kStartRx:
            // In START_RX the packet is passed on whatever it holds; neither the match nor the
            // pause flag is looked at.
            return PROTO_RX_CONTINUE;
        case kSleeping:
            // Either a receive pause or a token held elsewhere keeps the session asleep, and the
            // packet is swallowed without a trace beyond the session counter.
            if (m.rx_paused || token != 1) return PROTO_RX_CONSUMED;
            token = 0;
            m.state = kStartRx;
            m.by_user = false;
            c[OV_TPOAM_STATE_START_RX_SELF_COUNT]++;
            c[OV_TPOAM_STATE_SLEEPING_COUNT]--;
            return PROTO_RX_CONTINUE;
        default:
            // Tested before the comparison, so under a pause even a changed packet causes no
            // report and no state change.
            if (m.rx_paused) return PROTO_RX_CONSUMED;
            if (matches) {
                c[OV_TPOAM_PKT_RX_PROCESSED]++;
                m.rx++;
                m.pkt_flag = true;
            } else {
                c[OV_TPOAM_RX_MISMATCH_EVENT_COUNT]++;
                records.push_back({OV_TPOAM_USER_MSG_PKT_CHANGE, m.idx, packet});
                // A single differing packet ends the UP state; there is no tolerance count.
                GoDown(m);
            }
            return PROTO_RX_CONSUMED;
        }
    }

    // Moves the model by one tick. Deadlines are compared for equality, so ticks must be taken one
    // at a time: a jump past a deadline would lose it.
    void TickOnce()
    {
        now++;
        for (ModelSession& m : s) {
            const bool tx_due = m.tx_on && m.tx_next == now;
            const bool rto_due = m.rto_on && m.rto_next == now;
            // The timeout is handled before the frame. With a send interval of 2 and a timeout of
            // 7, raised at 100, frames fall on 101, 103, 105 and 107, and the check also falls on
            // 107; for a silent peer that last frame raises only the upper bound.
            if (rto_due && !m.pkt_flag) {
                if (tx_due) tx_hi++;
                c[OV_TPOAM_RX_TIMEOUT_EVENT_COUNT]++;
                records.push_back({OV_TPOAM_USER_MSG_RX_TIMEOUT, m.idx, {}});
                GoDown(m);
                continue;
            }
            if (tx_due) {
                tx_lo++;
                tx_hi++;
                m.tx_next = now + m.tx_interval;
            }
            if (rto_due) {
                // Each interval has to bring its own packet. One that arrives just after a check
                // still satisfies the next check, so silence can last nearly two intervals before
                // it is reported.
                m.pkt_flag = false;
                m.rto_next = now + m.timeout;
            }
        }
    }
};

// What a changed BFD frame reports: the ACH header and what follows it.
Bytes ReportedPacket(const Bytes& frame, size_t labels)
{
    // 14 bytes of untagged Ethernet header and 4 per label: with two labels the ACH starts at byte
    // 22. A tagged frame would shift it.
    const size_t ach = 14 + 4 * labels;
    // Everything after the 4-byte ACH, padding included. A 24-byte BFD PDU under two labels makes
    // 50 bytes, padded to 60, so l is 34 and 38 bytes are reported; longer reports are cut at 128.
    const size_t l = frame.size() - ach - 4;
    return Bytes(frame.begin() + static_cast<long>(ach),
                 frame.begin() + static_cast<long>(ach + std::min<size_t>(l + 4, 128)));
}

class TpoamSmTest : public TpoamTest {
protected:
    void SetUp() override
    {
        TpoamTest::SetUp();
        // Needs the device that the base set-up opens, so it has to come second.
        EnableChannels();
    }

    // Carries the default PDU, the same one the tests give as the expected packet when they raise
    // a session, so an UP session accepts it.
    Bytes MatchingFrame(uint32_t outer) { return Frame(kSelfMac, {outer, kGal}, kBfdCc, BfdPdu()); }

    // Compares everything visible after one step. It drains the module's queue and empties the
    // model's list, so each record must turn up in the very step that caused it.
    void CheckAgainst(Model& m, const std::string& step)
    {
        SCOPED_TRACE(step);
        const auto stats = Stats();
        for (int i = 0; i < OV_TPOAM_STAT_MAX; i++) {
            // Left to the range check below, because a frame that ties with a timeout has no exact
            // count.
            if (i == OV_TPOAM_PKT_TX) continue;
            // The module hands out unsigned words; the cast lets a gauge that fell below zero show
            // as negative.
            EXPECT_EQ(static_cast<int32_t>(stats[static_cast<size_t>(i)]), m.c[static_cast<size_t>(i)])
                << ov_tpoam_stat_index_to_name(i);
        }
        EXPECT_GE(stats[OV_TPOAM_PKT_TX], m.tx_lo);
        EXPECT_LE(stats[OV_TPOAM_PKT_TX], m.tx_hi);
        for (const ModelSession& ms : m.s) {
            const SessionView v = Session(ms.idx);
            EXPECT_EQ(v.state, ms.state) << ms.idx;
            EXPECT_EQ(v.flags, ms.Flags()) << ms.idx;
            EXPECT_EQ(v.rx, ms.rx) << ms.idx;
            // A session holds a transmit buffer exactly while it is UP.
            EXPECT_EQ(v.has_frame, ms.state == kUp) << ms.idx;
        }
        std::vector<ExpectedRecord> got;
        for (const UserRecord& u : Drain()) {
            EXPECT_EQ(u.opaque, Opaque(u.config_index));
            got.push_back({u.type, u.config_index, u.packet});
        }
        // Several sessions can time out within one step of up to four ticks, and their order is
        // not part of this comparison.
        std::sort(got.begin(), got.end());
        std::sort(m.records.begin(), m.records.end());
        EXPECT_EQ(got, m.records);
        m.records.clear();
    }
};

TEST_F(TpoamSmTest, SessionsFollowTheModelOfTheirStateMachine)
{
    Model model;
    model.now = kapi_jiffies_read();
    // Unequal intervals make the deadlines drift against each other, so some ticks bring a frame
    // and a check together and others only one.
    const uint32_t tx[] = {2, 3, 5}, timeout[] = {7, 9, 11};
    for (uint32_t i = 0; i < 3; i++) {
        const uint32_t idx = 11 + i, outer = 2011 + i;
        ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(idx, 1, outer, kGal)), 0);
        model.Add(idx, outer, tx[i], timeout[i]);
    }
    CheckAgainst(model, "added");

    // The fixed seed repeats the same walk on every run, so a failing step number can be
    // reproduced. The loop ends at the first failure, since later steps would only repeat it.
    std::mt19937 rng(31);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    for (int step = 0; step < 3000 && !HasFailure(); step++) {
        // The reference stays valid because no session is added once the walk has begun.
        ModelSession& ms = model.s[static_cast<size_t>(pick(3))];
        const int what = pick(100);
        std::string name;
        if (what < 25) {
            const int n = 1 + pick(4);
            name = "tick " + std::to_string(n);
            for (int t = 0; t < n; t++) {
                Tick();
                model.TickOnce();
            }
        } else if (what < 50) {
            // a matching packet; every other one differs only in its echo interval
            name = "matching packet";
            Bytes f = Frame(kSelfMac, {ms.outer, kGal}, kBfdCc, BfdPdu(3, 1, 2, pick(2) ? 0 : 50000));
            EXPECT_EQ(Receive(f), model.Packet(ms, true, {}));
        } else if (what < 55) {
            name = "differing packet";
            Bytes f = Frame(kSelfMac, {ms.outer, kGal}, kBfdCc, BfdPdu(1, 1, 2));
            // Worked out before the packet is delivered: the model takes the session down on a
            // mismatch, and ms.state would no longer be UP.
            const bool reports = ms.state == kUp && !ms.rx_paused;
            EXPECT_EQ(Receive(f), model.Packet(ms, false, ReportedPacket(f, 2)));
            if (reports) {
                // The record is queued by the scheduler thread. Without the wait the drain in
                // CheckAgainst could run too early and find nothing.
                EXPECT_TRUE(WaitReadable());
            }
        } else if (what < 58) {
            name = "unknown labels";
            EXPECT_EQ(Receive(Frame(kSelfMac, {4000, kGal}, kBfdCc, BfdPdu())), PROTO_RX_CONSUMED);
            // The model has no session to hand this packet to, so its counter is raised by hand;
            // the per-session receive counter must stay put.
            model.c[OV_TPOAM_PKT_RX_NO_SESSION]++;
        } else if (what < 68) {
            name = "up";
            const long expect = model.Up(ms);
            EXPECT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(ms.idx, ms.tx_interval, ms.timeout,
                                                  OutPacket({ms.outer + 1000, kGal}, kBfdCc, BfdPdu()), BfdPdu())),
                      expect);
        } else if (what < 76) {
            name = "start receive";
            const long expect = model.StartRx(ms);
            EXPECT_EQ(Ioctl(OV_TPOAM_START_RX, Index(ms.idx)), expect);
        } else if (what < 84) {
            name = "down";
            const long expect = model.Down(ms);
            EXPECT_EQ(Ioctl(OV_TPOAM_DOWN, Index(ms.idx)), expect);
        } else if (what < 92) {
            // Both may come out false. The call is then still counted and returns 0 but changes no
            // flag.
            const bool t = pick(2), r = pick(2);
            name = "pause " + std::to_string(t) + std::to_string(r);
            const long expect = model.Pause(ms, t, r);
            EXPECT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(ms.idx, t, r)), expect);
        } else {
            const bool t = pick(2), r = pick(2);
            name = "resume " + std::to_string(t) + std::to_string(r);
            const long expect = model.Resume(ms, t, r);
            EXPECT_EQ(Ioctl(OV_TPOAM_RESUME_TX_RX, PauseRecord(ms.idx, t, r)), expect);
        }
        CheckAgainst(model, "step " + std::to_string(step) + ": " + name + " on " + std::to_string(ms.idx));
    }
    // the walk went through every state and both kinds of report
    EXPECT_GT(model.c[OV_TPOAM_RX_TIMEOUT_EVENT_COUNT], 10);
    // These floors keep the walk honest: with other odds or intervals it could agree with the
    // model while hardly ever reaching a report.
    EXPECT_GT(model.c[OV_TPOAM_RX_MISMATCH_EVENT_COUNT], 10);
    EXPECT_GT(model.tx_lo, 100u);
}

TEST_F(TpoamSmTest, FirstFrameLeavesOneTickAfterUpThenEveryInterval)
{
    const unsigned long u = kapi_jiffies_read();
    // The timeout lies far beyond the ticks run here, so the session stays UP without receiving
    // anything.
    BfdSessionUp(5, 2000, 3, 100000);
    std::vector<unsigned long> sent;
    auto run = [&](unsigned ticks) {
        for (unsigned i = 0; i < ticks; i++) {
            const unsigned before = ovnam_sim_tx_count();
            Tick();
            // Notes the tick, counted from the raise, at which the driver's frame count moved.
            if (ovnam_sim_tx_count() != before) sent.push_back(kapi_jiffies_read() - u);
        }
    };
    run(10);
    EXPECT_EQ(sent, (std::vector<unsigned long>{1, 4, 7, 10}));
    EXPECT_EQ(Session(5).tx, 4u);
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(5, true, false)), 0);
    run(5);
    ASSERT_EQ(Ioctl(OV_TPOAM_RESUME_TX_RX, PauseRecord(5, true, false)), 0);  // at +15
    run(5);
    // The frame due at +13 falls into the pause and is not made up for. Resuming at +15 starts a
    // new schedule at +16, then +19; the next would be +22, after the run ends at +20.
    EXPECT_EQ(sent, (std::vector<unsigned long>{1, 4, 7, 10, 16, 19}));
    EXPECT_EQ(Session(5).state, kUp);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_TX), 6u);
}

// Detection times the daemon passes for CCM intervals of 3.33 ms, 10 ms and
// 1 s: 11, 35 and 3500 ticks. A silent peer is reported once, one to two
// receive intervals after the last packet the session accepted.
TEST_F(TpoamSmTest, SilentPeerIsReportedOnceOneToTwoIntervalsAfterItsLastPacket)
{
    uint32_t idx = 1;
    for (uint32_t timeout : {11u, 35u, 3500u}) {
        SCOPED_TRACE(timeout);
        const uint32_t outer = 2000 + idx;
        const unsigned long u = kapi_jiffies_read();
        // The huge send interval leaves one frame right after the raise and none later, so the
        // frame count can show that the session has fallen silent.
        BfdSessionUp(idx, outer, 1000000, timeout);
        const Bytes frame = MatchingFrame(outer);
        // Halfway between two checks, rounded down: for a timeout of 11 the last packet comes at
        // +27, between the checks at +22 and +33.
        const unsigned long last = u + timeout * 5 / 2;
        while (kapi_jiffies_read() < last) {
            Tick();
            ASSERT_EQ(Receive(frame), PROTO_RX_CONSUMED);
            ASSERT_EQ(atomic_read(&protocols[0]->poll_ready), 0) << kapi_jiffies_read() - u;
        }
        unsigned long reported = 0;
        // The bound ends the loop when no report comes; reported then stays 0 and the comparison
        // below fails.
        while (reported == 0 && kapi_jiffies_read() < last + 3 * timeout) {
            Tick();
            if (atomic_read(&protocols[0]->poll_ready)) reported = kapi_jiffies_read();
        }
        // the first check after the last packet finds it, the next one does not
        const unsigned long first_check_after = u + ((last - u) / timeout + 1) * timeout;
        // With 11 ticks: the check at +33 still finds the packet from +27 and clears the flag, the
        // one at +44 finds nothing. That is 17 ticks after the last packet, between 11 and 22.
        EXPECT_EQ(reported, first_check_after + timeout);
        EXPECT_GT(reported, last + timeout);
        EXPECT_LE(reported, last + 2 * timeout);
        const auto records = Drain();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, OV_TPOAM_USER_MSG_RX_TIMEOUT);
        EXPECT_EQ(records[0].config_index, idx);
        EXPECT_EQ(records[0].opaque, Opaque(idx));
        EXPECT_TRUE(records[0].packet.empty());
        // then it sleeps and stays silent until the daemon raises it again
        EXPECT_EQ(Session(idx).state, kSleeping);
        const unsigned sent = ovnam_sim_tx_count();
        Tick(3 * timeout);
        EXPECT_TRUE(Drain().empty());
        EXPECT_EQ(ovnam_sim_tx_count(), sent);
        // Earlier sessions stay configured but asleep, so each pass needs an index and label of
        // its own.
        idx++;
    }
    EXPECT_EQ(Stat(OV_TPOAM_RX_TIMEOUT_EVENT_COUNT), 3u);
}

TEST_F(TpoamSmTest, PausedReceptionTimesOutAndPausedTransmissionOnlyStopsFrames)
{
    BfdSessionUp(1, 2001, 2, 10);
    BfdSessionUp(2, 2002, 2, 10);
    // One call carries both records: session 1 stops receiving, session 2 stops sending.
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, Concat({PauseRecord(1, false, true), PauseRecord(2, true, false)})), 0);
    for (int i = 0; i < 40; i++) {
        Tick();
        Receive(MatchingFrame(2001));
        Receive(MatchingFrame(2002));
    }
    // Its packets were dropped, so the first check at +10 took it down; the pause also kept later
    // packets from starting it again.
    EXPECT_EQ(Session(1).state, kSleeping);
    EXPECT_EQ(Session(1).rx, 0u);
    EXPECT_EQ(Session(2).state, kUp);
    EXPECT_EQ(Session(2).rx, 40u);
    // The pause came before the first tick, so not even the frame due at +1 left.
    EXPECT_EQ(Session(2).tx, 0u);
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].config_index, 1u);
    EXPECT_EQ(records[0].type, OV_TPOAM_USER_MSG_RX_TIMEOUT);
}

TEST_F(TpoamSmTest, OnlyOneSleepingSessionAtATimeStartsItself)
{
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, Concat({AddRecord(1, 1, 2001, kGal), AddRecord(2, 1, 2002, kGal)})), 0);
    EXPECT_EQ(Receive(MatchingFrame(2001)), PROTO_RX_CONTINUE);
    // Session 1 holds the only token, so this packet is swallowed and session 2 sleeps on.
    EXPECT_EQ(Receive(MatchingFrame(2002)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(1).state, kStartRx);
    EXPECT_EQ(Session(1).flags, 0);
    EXPECT_EQ(Session(2).state, kSleeping);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_START_RX_SELF_COUNT), 1);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 1);

    // started by the daemon: the token is free again, and a second start
    // leaves the gauges as they are
    ASSERT_EQ(Ioctl(OV_TPOAM_START_RX, Index(1)), 0);
    ASSERT_EQ(Ioctl(OV_TPOAM_START_RX, Index(1)), 0);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_START_RX_SELF_COUNT), 0);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_START_RX_USER_COUNT), 1);
    // Only the started-by-the-daemon bit is set; after the self-start above the flags were 0.
    EXPECT_EQ(Session(1).flags, 4);
    EXPECT_EQ(Receive(MatchingFrame(2002)), PROTO_RX_CONTINUE);
    EXPECT_EQ(Session(2).state, kStartRx);

    // a self-started session that goes down gives the token back
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(3, 1, 2003, kGal)), 0);
    // Session 2 took the token two steps earlier, so session 3 has to wait for it.
    EXPECT_EQ(Receive(MatchingFrame(2003)), PROTO_RX_CONSUMED);
    ASSERT_EQ(Ioctl(OV_TPOAM_DOWN, Index(2)), 0);
    EXPECT_EQ(Receive(MatchingFrame(2003)), PROTO_RX_CONTINUE);
    // and one that goes up
    ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(3, 10, 35, OutPacket({3003, kGal}, kBfdCc, BfdPdu()), BfdPdu())), 0);
    EXPECT_EQ(Receive(MatchingFrame(2002)), PROTO_RX_CONTINUE);
    EXPECT_EQ(Session(2).state, kStartRx);
    // a sleeping session whose reception is paused does not start itself
    ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(4, 1, 2004, kGal)), 0);
    // Gives the token back, which leaves the receive pause as the only thing that can keep session
    // 4 asleep.
    ASSERT_EQ(Ioctl(OV_TPOAM_DOWN, Index(2)), 0);
    ASSERT_EQ(Ioctl(OV_TPOAM_PAUSE_TX_RX, PauseRecord(4, false, true)), 0);
    EXPECT_EQ(Receive(MatchingFrame(2004)), PROTO_RX_CONSUMED);
    EXPECT_EQ(Session(4).state, kSleeping);
}

TEST_F(TpoamSmTest, ChangedPacketsBeforeTheEventRunsYieldOneRecordWithTheLast)
{
    BfdSessionUp(5, 2000, 3, 35);
    Tick(2);
    Bytes last;
    // the scheduler thread cannot run the event while the core is held
    local_bh_disable();
    // Each PDU differs from the expected one in its discriminator, and all three arrive while the
    // event is still waiting to run.
    for (uint32_t disc : {7u, 8u, 9u}) {
        last = Frame(kSelfMac, {2000, kGal}, kBfdCc, BfdPdu(3, disc, 2));
        EXPECT_EQ(Receive(last), PROTO_RX_CONSUMED);
    }
    local_bh_enable();
    ASSERT_TRUE(WaitReadable());
    const auto records = Drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].type, OV_TPOAM_USER_MSG_PKT_CHANGE);
    EXPECT_EQ(records[0].config_index, 5u);
    // the ACH header, the whole PDU and the padding after it
    EXPECT_EQ(records[0].packet, Bytes(last.begin() + 22, last.end()));
    EXPECT_EQ(Session(5).state, kSleeping);
    EXPECT_FALSE(Session(5).has_frame);
    // The counter follows the event, not the packets: three changed packets count as one.
    EXPECT_EQ(Stat(OV_TPOAM_RX_MISMATCH_EVENT_COUNT), 1u);
    EXPECT_EQ(Stat(OV_TPOAM_PKT_RX_PROCESSED), 0u);
    const unsigned sent = ovnam_sim_tx_count();
    // Long enough for many send intervals of 3 and two checks of 35, so a timer left running would
    // show up as a frame or a record.
    Tick(100);
    EXPECT_EQ(ovnam_sim_tx_count(), sent);
    EXPECT_TRUE(Drain().empty());
}

TEST_F(TpoamSmTest, DownFromUpReturnsTheFrameAndClearsTheCounts)
{
    BfdSessionUp(5, 2000, 2, 35);
    for (int i = 0; i < 5; i++) {
        Tick();
        Receive(MatchingFrame(2000));
    }
    // With an interval of 2 the frames leave at +1, +3 and +5.
    EXPECT_EQ(Session(5).tx, 3u);
    EXPECT_EQ(Session(5).rx, 5u);
    ASSERT_EQ(Ioctl(OV_TPOAM_DOWN, Index(5)), 0);
    const SessionView v = Session(5);
    EXPECT_EQ(v.state, kSleeping);
    EXPECT_FALSE(v.has_frame);
    EXPECT_EQ(v.tx, 0u);
    EXPECT_EQ(v.rx, 0u);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_UP_COUNT), 0);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), 1);
    Tick(100);
    // The driver's total stays at 3 although the session's own count was reset to 0.
    EXPECT_EQ(ovnam_sim_tx_count(), 3u);
    EXPECT_TRUE(Drain().empty());
}

// The session machine as it behaves: every state a session can be in, by
// every way in (the daemon's four commands, a packet of its own, a changed
// one, a silent peer); each cell what the call returned, the state and
// flags after, the gauges that moved, the self-start token, the records
// queued for the daemon and the debug ring.
TEST_F(TpoamSmTest, SessionMachineGolden)
{
    // Indexed by the numeric state value; the line builder checks the range first and prints a
    // question mark otherwise.
    static const char* const states[] = {"Sleeping", "StartRx", "Up"};
    static const char* const gauges[] = {"sleeping", "start-rx-user", "start-rx-self", "up"};
    // Runs parallel to the gauge names above: a change in one order needs the same change in the
    // other.
    const int gaugeIds[] = {OV_TPOAM_STATE_SLEEPING_COUNT, OV_TPOAM_STATE_START_RX_USER_COUNT,
                            OV_TPOAM_STATE_START_RX_SELF_COUNT, OV_TPOAM_STATE_UP_COUNT};
    const uint32_t idx = 40, outer = 2040;
    const Bytes up = UpRecord(idx, 2, 3, OutPacket({outer + 1000, kGal}, kBfdCc, BfdPdu()), BfdPdu());
    struct Start {
        const char* name;
        // Returns nothing because the ASSERT macros inside only compile in void functions; a
        // failure there leaves the lambda, not the test.
        std::function<void()> make;
    };
    const Start starts[] = {
        {"Sleeping", [] {}},
        {"StartRx by the daemon", [&] { ASSERT_EQ(Ioctl(OV_TPOAM_START_RX, Index(idx)), 0); }},
        {"StartRx by itself", [&] { ASSERT_EQ(Receive(MatchingFrame(outer)), PROTO_RX_CONTINUE); }},
        {"Up", [&] { ASSERT_EQ(Ioctl(OV_TPOAM_UP, up), 0); }},
    };
    // The scheduler runs a session's event with the core held: once the
    // event bits are clear, holding the core once waits for its end.
    auto settle = [&] {
        EXPECT_TRUE(testsupport::Eventually([&] { return !Session(idx).exists || Session(idx).events == 0; }))
            << "the session's scheduled event never ran";
        local_bh_disable();
        local_bh_enable();
    };
    struct Way {
        const char* name;
        std::function<long()> apply;
    };
    const Way ways[] = {
        {"start receive", [&] { return Ioctl(OV_TPOAM_START_RX, Index(idx)); }},
        {"up", [&] { return Ioctl(OV_TPOAM_UP, up); }},
        {"down", [&] { return Ioctl(OV_TPOAM_DOWN, Index(idx)); }},
        {"own packet", [&] { return long(Receive(MatchingFrame(outer))); }},
        {"changed packet",
         [&] {
             const long r = Receive(Frame(kSelfMac, {outer, kGal}, kBfdCc, BfdPdu(1, 1, 2)));
             // The event does the state change and queues the record, so the cell must not be read
             // before it has run.
             settle();
             return r;
         }},
        {"silence",
         [&] {
             // The session was raised with a timeout of 3 and gets no packet, so the check on the
             // third tick already takes it down; the rest shows that nothing more follows.
             Tick(7);
             return 0L;
         }},
    };
    std::string got;
    for (const Start& start : starts) {
        for (const Way& way : ways) {
            // Every cell starts from a newly added session and deletes it at the end, so flags and
            // ring entries do not carry over. The self-start cells also rely on the delete to
            // return the token.
            ASSERT_EQ(Ioctl(OV_TPOAM_ADD, AddRecord(idx, 1, outer, kGal)), 0);
            start.make();
            // Throws away whatever the start step queued, so the line lists only records caused by
            // the way under test.
            Drain();
            // Taken after the start step, for the same reason: the printed numbers are differences
            // made by the way alone.
            std::vector<int32_t> before;
            for (int g : gaugeIds) before.push_back(Gauge(g));
            const int32_t wrong = Gauge(OV_TPOAM_WRONG_IOCTL_COUNT);
            const long result = way.apply();
            const SessionView v = Session(idx);
            std::string line = std::string(start.name) + " x " + way.name + " -> " + std::to_string(result) + ", " +
                               (v.state >= 0 && v.state < 3 ? states[v.state] : "?") + " flags " +
                               std::to_string(v.flags) + (v.has_frame ? " with frame" : "");
            // Prints only gauges that moved, with their sign; raising a sleeping session gives
            // "sleeping -1, up 1".
            for (size_t g = 0; g < 4; g++)
                if (Gauge(gaugeIds[g]) != before[g])
                    line += std::string(", ") + gauges[g] + " " + std::to_string(Gauge(gaugeIds[g]) - before[g]);
            if (Gauge(OV_TPOAM_WRONG_IOCTL_COUNT) != wrong) line += ", refused";
            line += ", token " + std::to_string(atomic_read(&tpoam_remaining_self_initiated_session_cnt));
            for (const UserRecord& u : Drain()) line += ", record " + std::to_string(u.type);
            // The lock is held from the lookup until the last ring entry has been read.
            ov_tpoam_config_db_lock(0);
            ov_tpoam_session* s = ov_tpoam_config_lookup_lockless(0, idx);
            line += ", ring";
            // Walks from the oldest entry to the next free slot and wraps at the end of the array;
            // equal indexes mean an empty ring.
            for (unsigned i = s->debug_event_start_index; i != s->debug_event_put_index;
                 i = (i + 1) % OV_TPOAM_DEBUG_EVENTS) {
                const tpoam_debug_event& e = s->debug_event[i];
                line += std::string(" ") + (e.type_of_event == OV_TPOAM_DEBUG_TYPE_SM ? "sm" : "ioctl") + ":" +
                        std::to_string(e.event) + ":" + std::to_string(e.curr_state) + "->" +
                        std::to_string(e.next_state) + ":" + std::to_string(e.flags);
            }
            ov_tpoam_config_db_unlock(0);
            got += line + "\n";
            ASSERT_EQ(Ioctl(OV_TPOAM_DELETE, Index(idx)), 0);
            ASSERT_FALSE(Session(idx).exists);
        }
    }
    // One line per cell, 4 starts by 6 ways, 24 in all. A wanted change in behaviour has to be
    // made in the golden file too.
    EXPECT_EQ(got, testsupport::SourceText(PROTOEMU_TEST_DATA_DIR "/session_machine.golden"));
}

// An event that no row takes in the state is logged and changes nothing:
// an UP session raised again keeps its gauges.
TEST_F(TpoamSmTest, AnEventOutsideTheTableIsLoggedAndChangesNothing)
{
    BfdSessionUp(6, 2006, 2, 10);
    const int32_t up = Gauge(OV_TPOAM_STATE_UP_COUNT), sleeping = Gauge(OV_TPOAM_STATE_SLEEPING_COUNT);
    ov_tpoam_config_db_lock(0);
    // The pointer is used after the unlock; that holds here because nothing in this test deletes
    // the session.
    ov_tpoam_session* s = ov_tpoam_config_lookup_lockless(0, 6);
    ov_tpoam_config_db_unlock(0);
    ASSERT_NE(s, nullptr);
    local_bh_disable();
    // Calls the machine directly, since the UP ioctl turns away a session that is already UP
    // before any event reaches the table. The return value is still 0, so the log line is what
    // shows the event was not taken.
    EXPECT_EQ(ov_tpoam_up(s), 0);
    local_bh_enable();
    EXPECT_TRUE(kapi_log_contains("tpoam session 6: unexpected event UP in state UP"));
    EXPECT_EQ(Session(6).state, kUp);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_UP_COUNT), up);
    EXPECT_EQ(Gauge(OV_TPOAM_STATE_SLEEPING_COUNT), sleeping);
    const ov_st_table* table = ov_tpoam_sm_table();
    EXPECT_STREQ(ov_st_state_name(table, kStartRx), "START_RX");
    EXPECT_STREQ(ov_st_event_name(table, OV_TPOAM_SM_EV_SELF_START), "SELF_START");
}

// Only the applier sets a session's state: the machine's table, applied in
// tpoam_sm.c; a session starts SLEEPING as allocated, zeroed, and nothing
// else of the module writes the state.
TEST(TpoamSmTable, OnlyTheAppliersSetTheState)
{
    using Counts = std::map<std::string, unsigned>;
    // A plain text search: the leading spaces count, so renaming or reindenting the field breaks
    // this check.
    EXPECT_EQ(testsupport::Occurrences("kernel/tpoam", ".h", "    struct ov_st_state state;"), (Counts{{"ov_tpoam.h", 1}}));
    EXPECT_EQ(testsupport::Occurrences("kernel/tpoam", ".c", "ov_st_apply("), (Counts{{"tpoam_sm.c", 1}}));
    // An empty map means no source file of the module contains the text.
    EXPECT_EQ(testsupport::Occurrences("kernel/tpoam", ".c", "ov_st_init("), Counts{});
    EXPECT_EQ(testsupport::Occurrences("kernel/tpoam", ".c", "ov_st_value_"), Counts{});
    static_assert(OV_TPOAM_STATE_SLEEPING == 0, "a zeroed session sleeps");
}

// The drain format: {u16 type, u16 data_len, config index, opaque} per
// record, then 0xFEFE; data_len is the bytes written.
TEST_F(TpoamSmTest, DrainsOfNoneOneAndTwoRecords)
{
    // Returns the raw bytes, the length word and as much as it announces, so the layout is
    // compared byte for byte and not through the parser in Drain.
    auto raw_drain = [&]() {
        Bytes block(4 + 0xFFFF, 0);
        uint32_t len = 0xFFFF;
        memcpy(block.data(), &len, 4);
        kapi_user_region_set(block.data(), block.size());
        EXPECT_EQ(fops_->unlocked_ioctl(&file_, OV_PROTO_GET_MESSAGES, reinterpret_cast<unsigned long>(block.data())),
                  0);
        kapi_user_region_clear();
        block.resize(4 + Get32(block.data()));
        return block;
    };
    auto timeout_record = [](uint32_t idx) {
        // Type 0 and length 20, both little-endian: 4 bytes of config index and 16 opaque bytes.
        // The 4 header bytes are not in that length.
        Bytes r = {0, 0, 20, 0};
        Bytes i = Index(idx), o = Opaque(idx);
        r.insert(r.end(), i.begin(), i.end());
        r.insert(r.end(), o.begin(), o.end());
        return r;
    };
    const Bytes end = {0xFE, 0xFE};
    // With nothing queued only the end marker is written, and the length of 2 covers it.
    EXPECT_EQ(raw_drain(), Concat({{2, 0, 0, 0}, end}));

    BfdSessionUp(1, 2001, 1000, 10);
    BfdSessionUp(2, 2002, 1000, 12);
    Tick(10);
    // 4 header bytes, 20 of data and the 2-byte marker make 26. Session 2 has its check two ticks
    // later and is not in yet.
    EXPECT_EQ(raw_drain(), Concat({{26, 0, 0, 0}, timeout_record(1), end}));
    // The first drain took the record away, so a second one finds only the marker.
    EXPECT_EQ(raw_drain(), Concat({{2, 0, 0, 0}, end}));

    ASSERT_EQ(Ioctl(OV_TPOAM_UP, UpRecord(1, 1000, 10, OutPacket({3001, kGal}, kBfdCc, BfdPdu()), BfdPdu())), 0);
    Tick(10);  // 2 times out at +12, then 1 at +20
    // Two records of 24 bytes and the marker make 50, in the order the timeouts happened and not
    // by index.
    EXPECT_EQ(raw_drain(), Concat({{50, 0, 0, 0}, timeout_record(2), timeout_record(1), end}));
}

}  // namespace
}  // namespace tpoam_test
