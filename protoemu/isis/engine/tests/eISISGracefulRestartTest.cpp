// Graceful restart on an interface (RFC 5306): the restart and start
// machines event by event, T1 with its Nth expiry on the manual clock, the
// complete CSNP set, the helper's answers to a restarting neighbour (the
// temporary DIS on a LAN), the restart on the fly, and the restart CLVs of
// our hellos as tshark reads them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eEngineEventData.h"
#include "eISISHello.h"
#include "eISISSequence.h"
#include "eRefereeSupport.h"
#include "eISISEngineShared.h"
#include "isisEngineTestSupport.h"

namespace isisgracefulrestart_test {

using namespace isisengine_test;
using EmProto_SimHost::PacketLayer::SentFrames;
using Engine = EISISStateMachine;

// The same six bytes as kRestartId below, because AddRouter takes raw bytes while the trace check
// compares against an EIsisRouterId. Change both together, or the check for "Event For Router ID"
// no longer matches.
const std::vector<unsigned char> kRestartSystemId = {0x19, 0x21, 0x68, 0x00, 0x62, 0x01};
const EIsisRouterId kRestartId(0x19216800, 0x6201);
// The tshark test repeats this address as EIsisRouterId(0x02000000, 0x6201) when it builds the
// frames' source, so the two must stay equal.
const char* kRestartMac = "02:00:00:00:62:01";
const EIsisRouterId kPeerId(0x19216800, 0x6202);
const EIsisRouterId kPeerMac(0x02000000, 0x6202);

// Builds an LSP ID from the upper four and lower two bytes of the system ID, then the pseudonode
// byte and the fragment number. Id(0x0A0B0C0D, 0x0001, 0x00, 0x02) is 0A 0B 0C 0D 00 01 00 02.
EIsisLspId Id(uint32_t high, uint16_t low, uint8_t circuit, uint8_t fragment)
{
    return EIsisLspId(EIsisRouterId(high, low), circuit, fragment);
}

// The default-constructed ID serves as the low end of the LSP ID space. A CSNP set has to begin
// exactly here: one that starts at Id(0, 0, 0, 1) counts as incomplete.
const EIsisLspId kLowest;
const EIsisLspId kHighest = Id(0xFFFFFFFF, 0xFFFF, 0xFF, 0xFF);

// The restart CLV of a hello, or none.
const EISISClvRestart* RestartClv(const EISISMessage& pdu)
{
    // Only the first restart CLV is looked at, so a hello carrying two would pass unnoticed. Keep
    // the decoded hello alive for as long as the returned pointer is in use.
    const auto found = ClvsOf<EISISClvRestart>(pdu);
    return found.empty() ? nullptr : found.front();
}

struct GracefulRestart : testing::Test {
    // Declared before lab on purpose. Members are built in declaration order and destroyed in
    // reverse, so the manual clock is in place for the whole life of the engine. Time stands still
    // unless a test calls Advance.
    EmProto_Clock::ScopedManualClock clock{500000};
    EngineLab lab;

    // Router 1 with graceful restart in `mode` (1 restarting, 2 starting,
    // 3 helper only), its engine started at level 1 and its link up.
    Engine& Make(int mode, bool p2p = false)
    {
        EISISRouter& r = lab.port.AddRouter(kRestartSystemId);
        const unsigned char area[] = {0x49, 0x00, 0x01};
        r.GetAreaAddressList().Add(EmProto_EBlob(area, 3));
        r.SetGracefulRestart(true);
        // The mode decides which machine listens: RestartEvent drives a router in mode 1 and
        // StartEvent one in mode 2. Router settings and the network type are all made before the
        // engine is created.
        r.SetRestartMode(mode);
        lab.port.ConnectItem(1, kRestartMac, "10.0.0.1", "item");
        if (p2p) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
        // The trace has to be raised before the engine is made, since starting it already delivers
        // the first event and tests count that line.
        lab.trace.SetLevel(7, true);
        Engine& e = lab.Make(1);
        lab.LinkUp("wire0", kRestartMac);
        return e;
    }
    // Timers are only recorded by the lab's LSDB. A test asks here whether one is armed and
    // delivers its expiry with Fire, which works without moving the clock.
    bool Armed(uint32_t kind) const { return lab.lsdb->Armed(kind) != nullptr; }
    // A neighbour; the one of the highest priority is the LAN's DIS.
    EISISNeighbor* AddPeer(Engine& e, const EIsisRouterId& system = kPeerId, const EIsisRouterId& mac = kPeerMac,
                           uint32_t priority = 127)
    {
        auto* n = new EISISNeighbor(&e);
        // The holding time of 30 comes back as the remaining time in the helper's acknowledgement,
        // because the manual clock does not move between this call and the hello.
        n->SetNeighbor(system, mac, 30, priority);
        e.AddNeighbour(n);
        return n;
    }
    // The hellos sent from frame `from` on, decoded.
    std::vector<std::unique_ptr<EISISMessage>> SentHellos(size_t from = 0)
    {
        std::vector<std::unique_ptr<EISISMessage>> hellos;
        const auto frames = SentFrames();
        // Passing the number of frames sent so far as `from` limits the result to what a single
        // step sent, which lets several cases share one engine.
        for (size_t i = from; i < frames.size(); ++i) {
            const auto& f = frames[i];
            auto pdu = EISISMessage::CreateFromBlob(f.bytes, 0, EIsisRouterId(), nullptr);
            // 15 is the level 1 LAN hello and 17 the point-to-point hello. The level 2 LAN hello,
            // 16, is left out because the engine runs at level 1. A frame that does not decode
            // gives null and is skipped.
            if (pdu != nullptr && (pdu->GetPduType() == 15 || pdu->GetPduType() == 17)) hellos.push_back(std::move(pdu));
        }
        return hellos;
    }
    size_t SentOfType(uint32_t type, size_t from = 0)
    {
        // Counts PDUs by their IS-IS type number. The helper tests ask for 24, the level 1 CSNP.
        size_t n = 0;
        const auto frames = SentFrames();
        for (size_t i = from; i < frames.size(); ++i) {
            const auto& f = frames[i];
            auto pdu = EISISMessage::CreateFromBlob(f.bytes, 0, EIsisRouterId(), nullptr);
            if (pdu != nullptr && pdu->GetPduType() == type) ++n;
        }
        return n;
    }
};

// --- the restart and start machines, row by row ---------------------------------------------

struct MachineCase {
    const char* name;
    int state;
    int event;
    // Together with state and event, these two flags are the input of a case. They are written
    // straight into the engine, so a row can describe a situation without playing the hellos and
    // CSNPs that lead to it.
    bool csnpSetSeen;
    bool restartAckSeen;
    // From here on the fields are expectations, read after the one event has been delivered.
    int next;
    bool t1Armed;    // T1 still (or newly) armed after the event
    // Not the same as T1 being disarmed: the Nth expiry on a starting router without an adjacency
    // ends T1 but leaves this flag false.
    bool t1Stopped;
    bool helloTimer; // the hello timer was armed
    // The values of sendRR and sendSA after the event. A case begins with only the flag of its own
    // mode set, so the other column stays false throughout a table.
    bool rr;
    bool sa;
};

// Each case starts with T1 armed, RR (mode 1) or SA (mode 2) set and no
// hello timer.
void RunMachineCase(GracefulRestart& t, Engine& e, int mode, const MachineCase& c)
{
    SCOPED_TRACE(c.name);
    // All cases of a table run on the same engine, so everything a previous row may have changed
    // is put back first. Cancelling all timers and then arming T1 means that an armed hello timer
    // can only come from the event under test.
    e.CancelTimers();
    e.ArmT1();
    e.restartStateNumber = c.state;
    e.csnpSetSeen = c.csnpSetSeen;
    e.restartAckSeen = c.restartAckSeen;
    e.t1Stopped = false;
    e.adjacencyUpSeen = false;
    e.t1ExpiryCount = 0;
    e.sendRR = mode == 1;
    e.sendSA = mode == 2;
    // The event numbers belong to one machine each, so the mode also picks the entry point.
    if (mode == 1) {
        e.RestartEvent(c.event);
    } else {
        e.StartEvent(c.event);
    }
    EXPECT_EQ(c.next, e.restartStateNumber);
    EXPECT_EQ(c.t1Armed, t.Armed(Engine::kT1Timer));
    EXPECT_EQ(c.t1Stopped, e.IsT1Stopped());
    EXPECT_EQ(c.helloTimer, t.Armed(Engine::kHelloTimer));
    EXPECT_EQ(c.rr, e.sendRR);
    EXPECT_EQ(c.sa, e.sendSA);
}

TEST_F(GracefulRestart, RestartMachineTable)
{
    Engine& e = Make(1);
    // T1 stops only when both the acknowledgement and the complete CSNP set are in, in either
    // order. The state records which came first and then stays: an ack in SeenCsnpSet stops T1 but
    // leaves SeenCsnpSet. A hello without the restart CLV ends the wait as well, unless an ack was
    // already seen. Only T2 expiry and LSDB sync lead to Running.
    const MachineCase cases[] = {
        // name                                   state                     event                               csnp   ack    next                      T1     stop   hello  RR     SA
        {"init: router restarts",                Engine::kGrInit,           Engine::kRouterRestarts,            false, false, Engine::kGrRestarting,      true,  false, false, true,  false},
        {"ack before the CSNP set",              Engine::kGrRestarting,     Engine::kRestartRxRestartAck,       false, false, Engine::kGrSeenRestartAck,  true,  false, false, true,  false},
        {"ack after the CSNP set",               Engine::kGrRestarting,     Engine::kRestartRxRestartAck,       true,  false, Engine::kGrSeenRestartAck,  false, true,  false, true,  false},
        {"CSNP set before the ack",              Engine::kGrRestarting,     Engine::kRestartRxCsnpSet,          false, false, Engine::kGrSeenCsnpSet,     true,  false, false, true,  false},
        {"CSNP set after the ack",               Engine::kGrSeenRestartAck, Engine::kRestartRxCsnpSet,          false, true,  Engine::kGrSeenRestartAck,  false, true,  false, true,  false},
        {"ack completes a seen CSNP set",        Engine::kGrSeenCsnpSet,    Engine::kRestartRxRestartAck,       true,  false, Engine::kGrSeenCsnpSet,     false, true,  false, true,  false},
        {"hello without restart CLV",            Engine::kGrRestarting,     Engine::kRestartRxWithoutRestartTlv, false, false, Engine::kGrRestarting,      false, true,  true,  false, false},
        {"hello without restart CLV, CSNP seen", Engine::kGrSeenCsnpSet,    Engine::kRestartRxWithoutRestartTlv, true,  false, Engine::kGrSeenCsnpSet,     false, true,  true,  false, false},
        {"hello without CLV after the ack",      Engine::kGrSeenRestartAck, Engine::kRestartRxWithoutRestartTlv, false, true,  Engine::kGrSeenRestartAck,  true,  false, false, true,  false},
        {"T1 expiry",                            Engine::kGrSeenCsnpSet,    Engine::kRestartT1Expiry,           true,  false, Engine::kGrSeenCsnpSet,     true,  false, false, true,  false},
        {"Nth T1 expiry",                        Engine::kGrRestarting,     Engine::kRestartNthT1Expiry,        false, false, Engine::kGrRestarting,      false, true,  true,  false, false},
        {"T2 expiry",                            Engine::kGrSeenRestartAck, Engine::kRestartT2Expiry,           false, true,  Engine::kGrRunning,         true,  false, true,  false, false},
        {"T3 expiry",                            Engine::kGrRestarting,     Engine::kRestartT3Expiry,           false, false, Engine::kGrRestarting,      true,  false, true,  false, false},
        {"LSDB sync",                            Engine::kGrSeenCsnpSet,    Engine::kRestartLsdbSync,           true,  false, Engine::kGrRunning,         true,  false, true,  false, false},
        {"running ignores a restart",            Engine::kGrRunning,        Engine::kRouterRestarts,            false, false, Engine::kGrRunning,         true,  false, false, true,  false},
        {"running ignores T1",                   Engine::kGrRunning,        Engine::kRestartT1Expiry,           false, false, Engine::kGrRunning,         true,  false, false, true,  false},
        {"init ignores an ack",                  Engine::kGrInit,           Engine::kRestartRxRestartAck,       true,  false, Engine::kGrInit,            true,  false, false, true,  false},
        {"no event 9",                           Engine::kGrRestarting,     9,                                  false, false, Engine::kGrRestarting,      true,  false, false, true,  false},
    };
    for (const MachineCase& c : cases) RunMachineCase(*this, e, 1, c);
    // The start machine's events go nowhere on a restarting router.
    e.restartStateNumber = Engine::kGrInit;
    // On a router in mode 2 this event moves Init to Restarting, as the first row of the start
    // table shows. The unchanged state therefore comes from the mode and not from the state it is
    // delivered in.
    e.StartEvent(Engine::kRouterStarts);
    EXPECT_EQ(Engine::kGrInit, e.restartStateNumber);
}

TEST_F(GracefulRestart, StartMachineTable)
{
    Engine& e = Make(2);
    // Two differences from the restart table. Stopping T1 with ack and CSNP set arms the hello
    // timer here, and SA survives it: SA is cleared only by T2 expiry, LSDB sync or a hello
    // without the restart CLV. The Nth expiry resumes the hellos but keeps SA, since no neighbour
    // has acknowledged anything.
    const MachineCase cases[] = {
        // name                                   state                     event                              csnp   ack    next                      T1     stop   hello  RR     SA
        {"init: router starts",                  Engine::kGrInit,           Engine::kRouterStarts,             false, false, Engine::kGrRestarting,      true,  false, false, false, true},
        {"ack before the CSNP set",              Engine::kGrRestarting,     Engine::kStartRxRestartAck,        false, false, Engine::kGrSeenRestartAck,  true,  false, false, false, true},
        {"ack after the CSNP set",               Engine::kGrRestarting,     Engine::kStartRxRestartAck,        true,  false, Engine::kGrSeenRestartAck,  false, true,  true,  false, true},
        {"CSNP set before the ack",              Engine::kGrRestarting,     Engine::kStartRxCsnpSet,           false, false, Engine::kGrSeenCsnpSet,     true,  false, false, false, true},
        {"CSNP set after the ack",               Engine::kGrSeenRestartAck, Engine::kStartRxCsnpSet,           false, true,  Engine::kGrSeenRestartAck,  false, true,  true,  false, true},
        {"ack completes a seen CSNP set",        Engine::kGrSeenCsnpSet,    Engine::kStartRxRestartAck,        true,  false, Engine::kGrSeenCsnpSet,     false, true,  true,  false, true},
        {"hello without restart CLV",            Engine::kGrRestarting,     Engine::kStartRxWithoutRestartTlv, false, false, Engine::kGrRestarting,      false, true,  true,  false, false},
        {"hello without CLV after the ack",      Engine::kGrSeenRestartAck, Engine::kStartRxWithoutRestartTlv, false, true,  Engine::kGrSeenRestartAck,  true,  false, false, false, true},
        {"adjacency up",                         Engine::kGrSeenRestartAck, Engine::kStartAdjacencyUp,         false, true,  Engine::kGrSeenRestartAck,  true,  false, false, false, true},
        {"T1 expiry",                            Engine::kGrRestarting,     Engine::kStartT1Expiry,            false, false, Engine::kGrRestarting,      true,  false, false, false, true},
        {"Nth T1 expiry without an adjacency",   Engine::kGrRestarting,     Engine::kStartNthT1Expiry,         false, false, Engine::kGrRestarting,      false, false, true,  false, true},
        {"T2 expiry",                            Engine::kGrSeenCsnpSet,    Engine::kStartT2Expiry,            true,  false, Engine::kGrRunning,         true,  false, true,  false, false},
        {"LSDB sync",                            Engine::kGrRestarting,     Engine::kStartLsdbSync,            false, false, Engine::kGrRunning,         true,  false, true,  false, false},
        {"running ignores adjacency up",         Engine::kGrRunning,        Engine::kStartAdjacencyUp,         false, false, Engine::kGrRunning,         true,  false, false, false, true},
        {"init ignores T2",                      Engine::kGrInit,           Engine::kStartT2Expiry,            false, false, Engine::kGrInit,            true,  false, false, false, true},
    };
    for (const MachineCase& c : cases) RunMachineCase(*this, e, 2, c);
    // T3 belongs to the restart machine only.
    e.restartStateNumber = Engine::kGrRestarting;
    e.RestartEvent(Engine::kRestartT3Expiry);
    EXPECT_EQ(Engine::kGrRestarting, e.restartStateNumber);
}

TEST_F(GracefulRestart, TheDispatcherTracesEachEventWithTheStatesItMovesBetween)
{
    Engine& e = Make(1);
    // Start delivered "Router Restarts" instead of arming the hello timer.
    EXPECT_EQ(Engine::kGrRestarting, e.restartStateNumber);
    // A restarting router holds back its periodic hellos until the handshake ends or is given up.
    // Up to then its hellos are sent by T1 expiries.
    EXPECT_FALSE(Armed(Engine::kHelloTimer));
    // Counted before the next event is delivered, because each traced event writes such a line.
    // The expected texts include the double spaces and the blank before the newline, so a change
    // of the trace format shows up here.
    EXPECT_EQ(1, lab.trace.Count("Event For Router ID : " + kRestartId.ToHexString() + "   StateMachine Id : "));
    EXPECT_EQ(1, lab.trace.Count("Event :  Router Restarts    State : Init <--> Restarting \n"));
    e.RestartEvent(Engine::kRestartRxRestartAck);
    EXPECT_EQ(1, lab.trace.Count("Event :  Rx Restart Ack    State : Restarting <--> SeenRestartAck \n"));
    // A router without graceful restart writes nothing.
    EngineLab plain;
    plain.port.AddRouter({0x19, 0x21, 0x68, 0x00, 0x62, 0x09});
    // Raised here too, so that the zero count below means nothing was traced and not that the
    // level was too low.
    plain.trace.SetLevel(7, true);
    Engine& other = plain.Make(1);
    other.RestartEvent(Engine::kRouterRestarts);
    other.StartEvent(Engine::kRouterStarts);
    EXPECT_EQ(0, plain.trace.Count("Event For Router ID"));
    // Without graceful restart the engine rests in Running, where the tables show that a restart,
    // a T1 expiry or an adjacency coming up has no effect.
    EXPECT_EQ(Engine::kGrRunning, other.restartStateNumber);
}

// --- T1 ---------------------------------------------------------------------------------------

TEST_F(GracefulRestart, ThreeUnansweredT1ExpiriesGiveUpTheRestart)
{
    Engine& e = Make(1);
    for (int expiry = 1; expiry <= 3; ++expiry) {
        SCOPED_TRACE(expiry);
        // Looked up afresh in every round: the second and third rounds need the previous expiry to
        // have armed T1 again.
        const auto* t1 = lab.lsdb->Armed(Engine::kT1Timer);
        ASSERT_NE(nullptr, t1);
        EXPECT_EQ(6000, t1->ms);
        clock->Advance(6000);
        ASSERT_TRUE(lab.lsdb->Fire(Engine::kT1Timer));
    }
    // The count runs 0, 1, 2, and the third expiry raises the Nth event in place of the plain one,
    // then sets the count back to 0. That gives two T1 lines and one Nth line, all within
    // Restarting.
    EXPECT_EQ(2, lab.trace.Count("Event :  T1 Expiry    State : Restarting <--> Restarting \n"));
    EXPECT_EQ(1, lab.trace.Count("Event :  Nth T1 Expiry    State : Restarting <--> Restarting \n"));
    EXPECT_FALSE(Armed(Engine::kT1Timer));
    EXPECT_TRUE(e.IsT1Stopped());
    EXPECT_EQ(0, e.t1ExpiryCount);
    ASSERT_TRUE(Armed(Engine::kHelloTimer)) << "normal hellos resume";
    // One hello per expiry: two asking for a restart, then one without RR.
    const auto hellos = SentHellos();
    ASSERT_EQ(3u, hellos.size());
    for (size_t i = 0; i < 3; ++i) {
        const EISISClvRestart* r = RestartClv(*hellos[i]);
        ASSERT_NE(nullptr, r) << i;
        // RR is cleared before the third hello is built, so the neighbours see the request in
        // hellos 0 and 1 and its withdrawal in hello 2.
        EXPECT_EQ(i < 2, r->IsRestartRequest()) << i;
        EXPECT_FALSE(r->IsSuppressAdjacency()) << i;
    }
    // In Init an expiry is not counted.
    e.restartStateNumber = Engine::kGrInit;
    e.t1ExpiryCount = 1;
    // Called directly, since T1 is no longer armed and could not be fired. The count stays at 1
    // because the state is checked before counting.
    e.OnT1Expiry();
    EXPECT_EQ(1, e.t1ExpiryCount);
    EXPECT_EQ(Engine::kGrInit, e.restartStateNumber);
}

TEST_F(GracefulRestart, AStartingRouterWithoutAdjacencyResumesItsHellosAtTheNthExpiry)
{
    Engine& e = Make(2);
    for (int expiry = 1; expiry <= 3; ++expiry) {
        ASSERT_TRUE(lab.lsdb->Fire(Engine::kT1Timer)) << expiry;
    }
    // The trace names the state by machine: kGrRestarting reads "Starting" on a starting router
    // and "Restarting" on a restarting one, though the number is the same.
    EXPECT_EQ(2, lab.trace.Count("Event :  T1 Expiry    State : Starting <--> Starting \n"));
    EXPECT_EQ(1, lab.trace.Count("Event :  Nth T1 Expiry    State : Starting <--> Starting \n"));
    EXPECT_FALSE(Armed(Engine::kT1Timer));
    EXPECT_FALSE(e.IsT1Stopped()) << "no adjacency acknowledged the start";
    EXPECT_TRUE(Armed(Engine::kHelloTimer));
    const auto hellos = SentHellos();
    // One fewer than on a restarting router. The Nth expiry sends nothing itself here and only
    // arms the hello timer, so just the first two expiries produce a hello. Neither asks for a
    // restart, as there is no adjacency to ask.
    ASSERT_EQ(2u, hellos.size());
    for (const auto& h : hellos) {
        const EISISClvRestart* r = RestartClv(*h);
        ASSERT_NE(nullptr, r);
        EXPECT_FALSE(r->IsRestartRequest());
        EXPECT_TRUE(r->IsSuppressAdjacency());
    }
}

TEST_F(GracefulRestart, AStartingRoutersFirstAdjacencyArmsT1AndFloodsItsZerothLsp)
{
    Engine& e = Make(2);
    // The start has already armed T1. Cancelling it, and clearing sharedFlag next, ties what is
    // found afterwards to the adjacency event alone.
    e.CancelTimers();
    lab.lsdb->sharedFlag = 0;
    e.StartEvent(Engine::kStartAdjacencyUp);
    EXPECT_TRUE(e.adjacencyUpSeen);
    EXPECT_TRUE(Armed(Engine::kT1Timer));
    EXPECT_EQ(1, lab.lsdb->sharedFlag);
    ASSERT_EQ(1u, SentHellos().size());
    // A second adjacency changes nothing.
    e.CancelTimers();
    // adjacencyUpSeen is already set, so the event neither arms T1 nor sends a hello. T1 has to be
    // armed by hand below for the same reason.
    e.StartEvent(Engine::kStartAdjacencyUp);
    EXPECT_FALSE(Armed(Engine::kT1Timer));
    EXPECT_EQ(1u, SentHellos().size());
    // The next expiry (count 1) asks for the database with RR and SA.
    e.ArmT1();
    ASSERT_TRUE(lab.lsdb->Fire(Engine::kT1Timer));
    const auto hellos = SentHellos();
    ASSERT_EQ(2u, hellos.size());
    // The adjacency seen earlier makes the difference: the same expiry without one, as in the
    // previous test, sends SA alone.
    const EISISClvRestart* r = RestartClv(*hellos.back());
    ASSERT_NE(nullptr, r);
    EXPECT_TRUE(r->IsRestartRequest());
    EXPECT_TRUE(r->IsSuppressAdjacency());
    EXPECT_TRUE(e.rrSent);
    EXPECT_TRUE(Armed(Engine::kT1Timer));
}

// --- the CSNP set -------------------------------------------------------------------------------

TEST_F(GracefulRestart, CsnpSetIsCompleteWhenTheRangesCoverEveryLspId)
{
    // The successor of 0A 0B 0C 0D 00 00 FF FF is 0A 0B 0C 0D 00 01 00 00.
    const EIsisLspId split = Id(0x0A0B0C0D, 0x0000, 0xFF, 0xFF);
    const EIsisLspId afterSplit = Id(0x0A0B0C0D, 0x0001, 0x00, 0x00);
    const EIsisLspId twoAfterSplit = Id(0x0A0B0C0D, 0x0001, 0x00, 0x01);
    // Ranges are pairs of first and last LSP ID, both ends included, which is why two ranges may
    // meet at successive IDs.
    struct Case {
        const char* name;
        std::vector<std::pair<EIsisLspId, EIsisLspId>> ranges;
        bool complete;
    };
    // Walking the ranges in order of their start, the next one may begin no later than the
    // successor of the highest end so far. In the one-ID gap, 00 01 00 00 is covered by nobody. In
    // the nested case the inner range ends far below afterSplit; if its end replaced the higher
    // one, the last range would wrongly seem to leave a gap.
    const Case cases[] = {
        {"no range", {}, false},
        {"one range over everything", {{kLowest, kHighest}}, true},
        {"two joined at the successor", {{kLowest, split}, {afterSplit, kHighest}}, true},
        {"two sharing the boundary", {{kLowest, split}, {split, kHighest}}, true},
        {"overlapping", {{kLowest, afterSplit}, {split, kHighest}}, true},
        {"a range inside another",
         {{kLowest, afterSplit}, {Id(1, 0, 0, 0), Id(2, 0, 0, 0)}, {twoAfterSplit, kHighest}},
         true},
        {"a one-ID gap", {{kLowest, split}, {twoAfterSplit, kHighest}}, false},
        {"the low end missing", {{Id(0, 0, 0, 1), kHighest}}, false},
        {"the high end missing", {{kLowest, Id(0xFFFFFFFF, 0xFFFF, 0xFF, 0xFE)}}, false},
    };
    Engine& e = Make(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine is shared by the cases, and ranges left from an earlier one could close a gap
        // that this case wants open.
        e.csnpRanges.clear();
        for (const auto& [start, end] : c.ranges) e.csnpRanges[start] = end;
        EXPECT_EQ(c.complete, e.IsCsnpSetComplete());
    }
}

// A remaining lifetime of 0 describes a purged LSP. The checksum is the same for all entries
// because no test here looks at it.
SnpEntry Entry(const EIsisLspId& id, uint16_t lifetime, uint32_t sequence)
{
    SnpEntry e;
    e.lspId = id;
    e.remainingLifetime = lifetime;
    e.sequenceNumber = sequence;
    e.checksum = 0x1234;
    return e;
}

TEST_F(GracefulRestart, AnAckBeforeTheCompleteSetLeavesT1UntilTheSetStopsIt)
{
    Engine& e = Make(1);
    const EIsisLspId split = Id(0x11111111, 0x1111, 0x00, 0x00);
    const EIsisLspId after = Id(0x11111111, 0x1111, 0x00, 0x01);
    const EIsisLspId gapped = Id(0x11111111, 0x1111, 0x00, 0x02);
    // The flag and the event are separate inputs, so a test sets both. It is the flag that lets a
    // complete set stop T1; the event only moves the state.
    e.restartAckSeen = true;
    e.RestartEvent(Engine::kRestartRxRestartAck);
    EXPECT_EQ(Engine::kGrSeenRestartAck, e.restartStateNumber);
    EXPECT_TRUE(Armed(Engine::kT1Timer));
    // The first half of the LSP ID space, its entries expected unless
    // purged; a second half one ID short leaves the set open.
    e.CheckCsnpSet(kLowest, split, {Entry(Id(0x0A000000, 1, 0, 0), 1200, 4), Entry(Id(0x0A000000, 2, 0, 0), 0, 9)});
    // Of the two entries only the one with lifetime 1200 is expected. The purged one will not be
    // sent as a live LSP, and waiting for it would hold up the sync.
    EXPECT_EQ(1u, lab.lsdb->restartSync.expectedLsps.size());
    // split ends in 00 00 and this range begins at 00 02, so the single ID ending in 00 01 is
    // still uncovered.
    e.CheckCsnpSet(gapped, kHighest, {});
    EXPECT_FALSE(e.csnpSetSeen);
    EXPECT_TRUE(Armed(Engine::kT1Timer));
    // The same start with the joining range completes it.
    e.CheckCsnpSet(after, kHighest, {Entry(Id(0x22000000, 1, 0, 0), 600, 2)});
    EXPECT_TRUE(e.csnpSetSeen);
    EXPECT_TRUE(e.csnpRanges.empty());
    EXPECT_EQ(2u, lab.lsdb->restartSync.expectedLsps.size());
    EXPECT_EQ(1, lab.trace.Count(" Generating RxCSNPSet event for restarting SM: \n"));
    EXPECT_EQ(Engine::kGrSeenRestartAck, e.restartStateNumber);
    EXPECT_FALSE(Armed(Engine::kT1Timer));
    EXPECT_TRUE(e.IsT1Stopped());
    // Once complete, further CSNPs are not looked at.
    e.CheckCsnpSet(kLowest, kHighest, {Entry(Id(0x33000000, 1, 0, 0), 600, 2)});
    EXPECT_EQ(2u, lab.lsdb->restartSync.expectedLsps.size());
}

TEST_F(GracefulRestart, CsnpsOutsideTheRestartAreIgnored)
{
    Engine& e = Make(1);
    // The range below is complete on its own, so a single accepted CSNP would set csnpSetSeen.
    // CSNPs are collected in Restarting and SeenRestartAck, the states used by the test before.
    for (int state : {Engine::kGrInit, Engine::kGrSeenCsnpSet, Engine::kGrRunning}) {
        e.restartStateNumber = state;
        e.CheckCsnpSet(kLowest, kHighest, {Entry(Id(0x0A000000, 1, 0, 0), 1200, 4)});
        EXPECT_FALSE(e.csnpSetSeen) << state;
        EXPECT_TRUE(e.csnpRanges.empty()) << state;
    }
    EXPECT_TRUE(lab.lsdb->restartSync.expectedLsps.empty());
}

// --- the helper -----------------------------------------------------------------------------------

TEST_F(GracefulRestart, TheHelperAnswersARestartingDisAsTemporaryDis)
{
    Engine& e = Make(3);
    EISISNeighbor* dis = AddPeer(e);
    EISISNeighbor* other = AddPeer(e, EIsisRouterId(0x19216800, 0x6203), EIsisRouterId(0x02000000, 0x6203), 1);
    // The DIS and the LAN ID are set by hand, so the test does not depend on an election. They
    // name the first neighbour, with pseudonode number 1.
    e.disSystemId = kPeerId;
    e.lanId = EIsisPseudonodeId(kPeerId, 1);
    struct Case {
        const char* name;
        EISISNeighbor* asking;
        bool otherSendsRestartClv;
        bool csnpSent;
    };
    // The helper stands in for the DIS, and so sends CSNPs, only if the asking neighbour is the
    // DIS and no other neighbour sends a restart CLV. The acknowledging hello goes out in all
    // three cases.
    const Case cases[] = {
        {"the DIS asks", dis, false, true},
        {"another neighbour asks", other, false, false},
        {"the DIS asks while another sends a plain restart CLV", dis, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t mark = SentFrames().size();
        // The trace is cumulative over the cases, so the count is compared with its value from
        // before the event.
        const int temporary = lab.trace.Count(" DR is restarting and we are acting as a temp DR \n");
        // Has to come before the asking neighbour is marked: in the second case both pointers name
        // the same neighbour, and the reverse order would wipe its mark.
        other->restartClvSeen = c.otherSendsRestartClv ? 1 : 0;
        c.asking->restartClvSeen = 1;
        c.asking->restartRequestSeen = 1;
        // Helper events are plain numbers: 0 is a restart request, 1 is RR clear, 2 is SA set and
        // 3 is SA clear.
        e.HelperEvent(0, *c.asking);
        EXPECT_EQ(Engine::kGrRunning, e.helperStateNumber);
        const auto hellos = SentHellos(mark);
        ASSERT_EQ(1u, hellos.size());
        const EISISClvRestart* r = RestartClv(*hellos[0]);
        ASSERT_NE(nullptr, r);
        EXPECT_TRUE(r->IsRestartAck());
        ASSERT_TRUE(r->HasNeighbor());
        EXPECT_EQ(c.asking->GetSystemId(), r->GetNeighborSystemId());
        EXPECT_EQ(30u, r->GetRemainingTime());
        EXPECT_EQ(c.csnpSent ? 1u : 0u, SentOfType(24, mark));
        EXPECT_EQ(temporary + (c.csnpSent ? 1 : 0),
                  lab.trace.Count(" DR is restarting and we are acting as a temp DR \n"));
        // The neighbours live on through all cases, so the marks of this request are taken back
        // before the next one.
        c.asking->restartRequestSeen = 0;
        c.asking->restartClvSeen = 0;
        c.asking->neighborRestarting = 0;
    }
}

TEST_F(GracefulRestart, ThePointToPointHelperAnswersWithAHelloAndItsCsnps)
{
    Engine& e = Make(3, true);
    EISISNeighbor* peer = AddPeer(e);
    peer->restartClvSeen = 1;
    peer->restartRequestSeen = 1;
    e.HelperEvent(0, *peer);
    const auto hellos = SentHellos();
    ASSERT_EQ(1u, hellos.size());
    EXPECT_EQ(17u, hellos[0]->GetPduType());
    ASSERT_NE(nullptr, RestartClv(*hellos[0]));
    EXPECT_TRUE(RestartClv(*hellos[0])->IsRestartAck());
    // No DIS is set in this test: on a point-to-point link the CSNPs go out without the conditions
    // that hold on a LAN.
    EXPECT_EQ(1u, SentOfType(24));
    // RFC 5306 3.2.1: the acknowledgement goes in one hello only.
    e.SendHello();
    const auto again = SentHellos();
    ASSERT_EQ(2u, again.size());
    // The restart CLV is still in the second hello, only its RA bit is gone. The test does not
    // touch the neighbour's marks in between, so sending the first hello is what uses up the
    // acknowledgement.
    EXPECT_FALSE(RestartClv(*again[1])->IsRestartAck());
}

TEST_F(GracefulRestart, HelperTableWithSuppressedAdjacency)
{
    Engine& e = Make(3);
    EISISNeighbor* dis = AddPeer(e);
    EISISNeighbor* other = AddPeer(e, EIsisRouterId(0x19216800, 0x6203), EIsisRouterId(0x02000000, 0x6203), 1);
    e.disSystemId = kPeerId;
    e.lanId = EIsisPseudonodeId(kPeerId, 1);
    struct Case {
        const char* name;
        int state;
        int event;
        EISISNeighbor* from;
        int next;
        bool suppressed;  // the neighbour holds the withdrawn LAN ID afterwards
    };
    // The order of the rows matters. Only the helper state is set anew for each row; the LAN ID
    // withdrawn in the first row stays on the neighbour until the SA clear row removes it, and the
    // rows between rely on that. SA from a neighbour that is not the DIS changes the state but
    // withdraws no LAN ID.
    const Case cases[] = {
        {"SA set by the DIS", Engine::kGrRunning, 2, dis, Engine::kGrAdjSuppressed, true},
        {"SA set again", Engine::kGrAdjSuppressed, 2, dis, Engine::kGrAdjSuppressed, true},
        {"RR clear changes nothing", Engine::kGrAdjSuppressed, 1, dis, Engine::kGrAdjSuppressed, true},
        {"SA clear by the DIS", Engine::kGrAdjSuppressed, 3, dis, Engine::kGrRunning, false},
        {"SA clear while running is no event", Engine::kGrRunning, 3, dis, Engine::kGrRunning, false},
        {"SA set by another neighbour", Engine::kGrRunning, 2, other, Engine::kGrAdjSuppressed, false},
        {"an unknown event", Engine::kGrRunning, 4, dis, Engine::kGrRunning, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        e.helperStateNumber = c.state;
        e.HelperEvent(c.event, *c.from);
        EXPECT_EQ(c.next, e.helperStateNumber);
        EXPECT_EQ(c.suppressed ? e.lanId : EIsisPseudonodeId(), c.from->suppressedLanId);
        EXPECT_EQ(Engine::kGrRunning, e.restartStateNumber) << "the own machine's number stays";
    }
    // Only event 4 draws the warning. SA clear while running is silently without effect.
    EXPECT_EQ(1, lab.trace.Count("Warning: Event not handled in the helper statemachine \n"));
    // Once for the DIS and once for the other neighbour. The repeated SA does not start from
    // Running and so does not match.
    EXPECT_EQ(2, lab.trace.Count("Helper event :  Rx SA Set    State : Running <--> AdjSuppressed \n"));
    EXPECT_EQ(1, lab.trace.Count("Helper event :  Rx SA Clear    State : AdjSuppressed <--> Running \n"));
}

TEST_F(GracefulRestart, HelpingNeverOpensTheOwnRestartsGates)
{
    Engine& e = Make(1);
    EISISNeighbor* peer = AddPeer(e);
    e.disSystemId = kPeerId;
    e.lanId = EIsisPseudonodeId(kPeerId, 1);
    // While the own restart runs the helper is not asked.
    EXPECT_EQ(Engine::kGrRestarting, e.GetHelperStateNumber());
    // The shortest way out of the own restart: T2 expiry leads from Restarting straight to
    // Running. From then on GetHelperStateNumber gives the helper's own number instead of
    // Restarting.
    e.RestartEvent(Engine::kRestartT2Expiry);
    ASSERT_EQ(Engine::kGrRunning, e.restartStateNumber);
    e.HelperEvent(2, *peer);
    EXPECT_EQ(Engine::kGrAdjSuppressed, e.GetHelperStateNumber());
    EXPECT_EQ(Engine::kGrRunning, e.restartStateNumber);
    // A restart on the fly begins at Init whatever the helper does.
    e.RestartRouter();
    EXPECT_EQ(Engine::kGrRestarting, e.restartStateNumber);
    EXPECT_EQ(Engine::kGrAdjSuppressed, e.helperStateNumber);
}

// --- restart on the fly -----------------------------------------------------------------------------

TEST_F(GracefulRestart, RestartOnTheFlyRunsTheHandshakeAgain)
{
    Engine& e = Make(1);
    // These steps run a first restart to its end: acknowledgement, a CSNP set without entries,
    // then the LSDB sync that leads to Running and clears RR.
    e.restartAckSeen = true;
    e.RestartEvent(Engine::kRestartRxRestartAck);
    e.CheckCsnpSet(kLowest, kHighest, {});
    ASSERT_TRUE(e.IsT1Stopped());
    e.RestartEvent(Engine::kRestartLsdbSync);
    ASSERT_EQ(Engine::kGrRunning, e.restartStateNumber);
    ASSERT_FALSE(e.sendRR);
    // Cleared so that RestartRouter has to raise it again: sendRR goes from false to true, and
    // hellos must show it.
    e.helloStale = false;
    e.RestartRouter();
    EXPECT_TRUE(e.helloStale);
    EXPECT_EQ(Engine::kGrRestarting, e.restartStateNumber);
    // The second line also begins at Init, although the router was Running. The machine has to be
    // put back first, since Running ignores the restart event.
    EXPECT_EQ(2, lab.trace.Count("Event :  Router Restarts    State : Init <--> Restarting \n"))
        << "at start and on the fly";
    EXPECT_TRUE(e.sendRR);
    EXPECT_TRUE(Armed(Engine::kT1Timer));
    EXPECT_FALSE(e.IsT1Stopped());
    // If this stayed true from the first restart, new CSNPs would not be looked at and the set
    // could never stop T1.
    EXPECT_FALSE(e.csnpSetSeen);
    EXPECT_FALSE(e.restartAckSeen);
    // The new CSNP set is looked at again.
    e.restartAckSeen = true;
    // No ack event is delivered this time, so the state is still Restarting. The ack flag and the
    // complete set are enough to stop T1.
    e.CheckCsnpSet(kLowest, kHighest, {});
    EXPECT_TRUE(e.IsT1Stopped());
}

// --- a second decoder ---------------------------------------------------------------------------------

struct LiveISISRestartTshark : GracefulRestart {};

TEST_F(LiveISISRestartTshark, ReadsTheRestartFlagsAndRemainingTimeOfOurHellos)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    // A starting router's hello (SA), then its request (RR and SA), then a
    // helper's acknowledgement with the time left.
    Engine& e = Make(2);
    ASSERT_TRUE(lab.lsdb->Fire(Engine::kT1Timer));
    // Sends the second hello, still with SA only, and arms T1 for the expiry that asks for the
    // database.
    e.StartEvent(Engine::kStartAdjacencyUp);
    ASSERT_TRUE(lab.lsdb->Fire(Engine::kT1Timer));
    EISISNeighbor* peer = AddPeer(e);
    peer->restartRequestSeen = 1;
    // Turning the starting router into a helper puts both roles into one capture. The helper's
    // request handler is called directly because the own restart is still running, and HelperEvent
    // belongs to a router that is through with it.
    e.grMode = 3;
    e.HelperOnRestartRequest(*peer);
    std::vector<std::vector<unsigned char>> frames;
    for (const auto& f : SentFrames()) {
        auto pdu = EISISMessage::CreateFromBlob(f.bytes, 0, EIsisRouterId(), nullptr);
        // Other PDUs are left out so that line i of the tshark output is hello i.
        if (pdu != nullptr && pdu->GetPduType() == 15) {
            // The recorded bytes begin at the IS-IS header. tshark needs the whole frame, so the
            // LLC header and the addresses are put in front, with the level 1 multicast group as
            // destination.
            frames.push_back(IsisTest::LlcFrame(f.bytes, EIsisRouterId(0x02000000, 0x6201), EISISMessage::AllL1IS()));
        }
    }
    ASSERT_EQ(4u, frames.size()) << "T1, adjacency up, T1 with RR, the acknowledgement";
    const std::string path = Referee::TempDir() + "/restart.pcap";
    ASSERT_TRUE(Referee::WritePcap(path, frames));
    // Ends in the middle of a field name. Adding "_flags.rr" gives the flag field
    // isis.hello.clv_restart_flags.rr, and ".remain_time" gives a field of the CLV itself.
    const std::string base = "tshark -r " + path + " -T fields -e isis.hello.clv_restart";
    const auto rr = Referee::RunLines(base + "_flags.rr");
    const auto ra = Referee::RunLines(base + "_flags.ra");
    const auto sa = Referee::RunLines(base + "_flags.sa");
    const auto remaining = Referee::RunLines(base + ".remain_time");
    const auto neighbour = Referee::RunLines(base + ".neighbor");
    // Prints a line only for frames that match the filter, so an empty result means tshark had
    // nothing to object to at that severity or above.
    const auto malformed = Referee::RunLines("tshark -r " + path + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    // The files are removed before the results are checked, because a failing ASSERT leaves the
    // test at once. The file goes first, as rmdir removes only an empty directory.
    unlink(path.c_str());
    rmdir(path.substr(0, path.rfind('/')).c_str());
    // By hello: RR, RA, SA.
    EXPECT_EQ((std::vector<std::string>{"0", "0", "1", "0"}), rr);
    EXPECT_EQ((std::vector<std::string>{"0", "0", "0", "1"}), ra);
    EXPECT_EQ((std::vector<std::string>{"1", "1", "1", "0"}), sa);
    // Checked with ASSERT before element 3 is read. Only the acknowledgement, the last hello, is
    // examined for its time and neighbour.
    ASSERT_EQ(4u, remaining.size());
    EXPECT_EQ("30", remaining[3]);
    ASSERT_EQ(4u, neighbour.size());
    EXPECT_EQ("1921.6800.6202", neighbour[3]);
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

}  // namespace isisgracefulrestart_test
