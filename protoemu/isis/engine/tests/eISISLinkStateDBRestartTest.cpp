// A restarting or starting router's database (RFC 5306): T2 and T3, the
// expected-LSP table, the completion of the synchronisation with its floods
// of the own LSPs, and the operations the event service asks for (overload
// bit, restart on the fly, hellos).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "isisEngineTestSupport.h"

namespace isis_restart_test {

using namespace isisengine_test;

const EIsisLspId kZeroth(kReceivingRouterSystem, 0, 0);
const EIsisLspId kPeerLsp(EIsisRouterId(kReceivingPeer, 0), 0, 0);

// The database with the circuits' SRM flags recorded (by LSP id) and the
// restart handshakes held open on request.
class RestartDb : public Harness {
public:
    using Harness::Harness;
    void ChangeFlag(EISISStateMachine&, FloodFlag flag, EIsisLSP& lsp, bool) override
    {
        if (flag == kSetSrm) flooded.push_back(lsp.GetLspId());
    }
    bool AllRestartHandshakesDone() override { return !handshakesOpen && EISISLinkStateDB::AllRestartHandshakesDone(); }
    size_t FloodCount(const EIsisLspId& id) const
    {
        return static_cast<size_t>(std::count(flooded.begin(), flooded.end(), id));
    }

    std::vector<EIsisLspId> flooded;
    bool handshakesOpen = false;
};

struct LsdbRestart : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    TestHandler handler;
    IsisPort port;
    RecordingTracer trace;
    std::unique_ptr<RestartDb> db;
    std::vector<boost::shared_ptr<EISISStateMachine>> engines;
    std::vector<CircuitNeighborRecord*> records;
    EISISRouter* router = nullptr;

    LsdbRestart()
    {
        handler.SetPort(port.port);
        trace.SetLevel(7, true);
    }
    ~LsdbRestart() override
    {
        ReleaseCircuits(db.get(), records);
        engines.clear();
        db.reset();
    }
    // A level-1 database of a router with graceful restart in `mode` (0:
    // none) and `circuitCount` circuits.
    RestartDb& Make(int mode, size_t circuitCount = 2, bool withRouter = true)
    {
        if (withRouter) {
            if (router == nullptr) router = &port.AddRouter(kReceivingRouterSystemId);
            router->SetGracefulRestart(mode != 0);
            router->SetRestartMode(mode);
        }
        db = std::make_unique<RestartDb>(handler, port, &trace, 1, 1);
        const EmProto_EComponentId path(IsisPort::LsdbPath(1, 1));
        for (size_t i = 0; i < circuitCount; ++i) {
            engines.emplace_back(new EISISStateMachine(&port.port, db.get(), path, 1));
            // The circuit's own handshake is over (T1 stopped) unless a
            // test holds the handshakes open.
            engines.back()->t1Stopped = true;
            auto* record = new CircuitNeighborRecord;
            EIsisCircuits::NameCircuit(*record, *engines.back());
            records.push_back(record);
            db->circuits.push_back(record);
            db->stateMachines.push_back(engines.back());
        }
        return *db;
    }
    int Traced(const std::string& text) { return trace.Count(text); }
    EIsisLSP* Stored(const EIsisLspId& id)
    {
        auto it = db->FindLsp(id, false);
        return it == db->lspStore.lspList.end() ? nullptr : &*it;
    }
    EIsisOwnLsp* Own(const EIsisLspId& id)
    {
        EIsisOwnFragments::List::iterator at;
        return db->FindLspInfo(id, at, false) ? *at : nullptr;
    }
    void Receive(EIsisLSP received)
    {
        received.encoded = true;
        db->ReceiveLSP(*engines.front(), received, false);
    }
    bool Armed(uint32_t kind) const { return db->Armed(kind) != nullptr; }
};

// --- T2 and T3 ------------------------------------------------------------------------

TEST_F(LsdbRestart, ConstructionArmsTheRestartTimersByMode)
{
    struct Case {
        int mode;
        bool t2;
        bool t3;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, true, true}, Case{2, true, false}}) {
        SCOPED_TRACE(c.mode);
        db.reset();
        Make(c.mode, 0);
        // Armed from the constructor, on the handler's own timers.
        EXPECT_EQ(c.t2, db->t2Timer != nullptr);
        EXPECT_EQ(c.t3, db->t3Timer != nullptr);
        EXPECT_EQ(c.t2, db->expectedLspTimer != nullptr);
        EXPECT_EQ(c.t3, db->restartSync.t3Running);
        if (c.t3) {
            EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()) + 65535000u, db->restartSync.t3Deadline);
        }
    }
}

TEST_F(LsdbRestart, UpdateT3OnlyEverMovesT3Earlier)
{
    Make(1, 0);
    db->UpdateT3(20);
    ASSERT_TRUE(Armed(EISISLinkStateDB::kTimerT3));
    EXPECT_EQ(20000, db->Armed(EISISLinkStateDB::kTimerT3)->ms);
    const size_t armedBefore = db->timers.size();
    const uint32_t deadline = db->restartSync.t3Deadline;
    db->UpdateT3(30);
    EXPECT_EQ(armedBefore, db->timers.size()) << "30 s against 20 s left: unchanged";
    EXPECT_EQ(deadline, db->restartSync.t3Deadline);
    db->UpdateT3(10);
    EXPECT_EQ(10000, db->Armed(EISISLinkStateDB::kTimerT3)->ms);
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()) + 10000u, db->restartSync.t3Deadline);
    // Stopped T3 is not started again.
    db->restartSync.t3Running = false;
    const size_t stopped = db->timers.size();
    db->UpdateT3(1);
    EXPECT_EQ(stopped, db->timers.size());
}

TEST_F(LsdbRestart, UpdateT3ComparesAcrossTheTickWrap)
{
    // T3 due 3 s from now, just below the wrap of the counter; the
    // helper's 10 s end after the wrap, at a smaller tick, and are later.
    clock->Set(0xFFFFF000ull);
    Make(1, 0);
    db->restartSync.t3Deadline = static_cast<uint32_t>(EGetTickCount()) + 3000u;
    const uint32_t deadline = db->restartSync.t3Deadline;
    db->UpdateT3(10);
    EXPECT_EQ(deadline, db->restartSync.t3Deadline);
    db->UpdateT3(2);
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()) + 2000u, db->restartSync.t3Deadline);
}

TEST_F(LsdbRestart, T3ExpiryFloodsLspZeroWithTheOverloadBitOfTheStoreCopyOnly)
{
    Make(1, 2);
    ASSERT_NE(nullptr, Own(kZeroth));
    db->UpdateT3(5);
    db->flooded.clear();
    ASSERT_TRUE(db->Fire(EISISLinkStateDB::kTimerT3));
    EXPECT_EQ(2, Traced(" Generating T3 timer expiry event : "));
    EXPECT_EQ(1, Traced(" In FloodZerothLsp "));
    EXPECT_FALSE(db->restartSync.t3Running);
    EXPECT_TRUE(db->overloadInZerothLsp);
    ASSERT_NE(nullptr, Stored(kZeroth));
    EXPECT_TRUE(Stored(kZeroth)->GetPdu()->IsOverload());
    EXPECT_FALSE(Stored(kZeroth)->encoded);
    EXPECT_FALSE(Own(kZeroth)->GetPdu()->IsOverload());
    EXPECT_EQ(2u, db->FloodCount(kZeroth));
}

TEST_F(LsdbRestart, T2ExpiryWithoutCircuitsSynchronisesAndFloodsWithoutOverload)
{
    Make(1, 0);
    db->AddExpectedLsp(kPeerLsp, 4, 300);
    db->overloadInZerothLsp = true;
    db->FloodZerothLsp();
    ASSERT_TRUE(Stored(kZeroth)->GetPdu()->IsOverload());
    db->T2Expiry();
    EXPECT_EQ(0, Traced(" Generating T2 timer expiry event : "));
    EXPECT_EQ(1, Traced(" Generating LSDBSync event from T2Expiry: "));
    EXPECT_EQ(nullptr, db->t3Timer);
    EXPECT_FALSE(db->restartSync.t3Running);
    EXPECT_EQ(nullptr, db->expectedLspTimer);
    EXPECT_TRUE(db->lsdbSynchronized);
    EXPECT_TRUE(db->restartSync.expectedLsps.empty());
    EXPECT_TRUE(db->restartSync.expectedLspQueue.Empty());
    EXPECT_FALSE(Stored(kZeroth)->GetPdu()->IsOverload());
    EXPECT_TRUE(db->overloadInZerothLsp) << "T2 leaves the mark alone";
}

TEST_F(LsdbRestart, FloodZerothLspWithoutOwnLspsDoesNothing)
{
    Make(1, 1, false);
    ASSERT_TRUE(db->ownFragments.ownLsps.empty());
    db->FloodZerothLsp();
    EXPECT_EQ(0, Traced(" In FloodZerothLsp "));
    EXPECT_TRUE(db->flooded.empty());
}

// --- the expected-LSP table -------------------------------------------------------------

TEST_F(LsdbRestart, ExpectedLspTable)
{
    Make(1, 1);
    const EIsisLspId other(EIsisRouterId(0x01020304, 0x0506), 0, 0);
    db->InsertLsp(Lsp(0x01020304, 0, 0, 3, 600), false);  // system id 01 02 03 04 00 00
    const EIsisLspId held(EIsisRouterId(0x01020304, 0), 0, 0);

    db->AddExpectedLsp(kPeerLsp, 7, 5);
    EXPECT_EQ(1, Traced(" Adding LSPID :  0A 0B 0C 0D 00 00 00 00  into Expected LSP Table\n"));
    EXPECT_EQ(7u, db->restartSync.expectedLsps.at(kPeerLsp));
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()) + 5000u, db->restartSync.expectedLspQueue.DueAt(kPeerLsp));
    // Announced again later: the first expiry stays.
    clock->Advance(2000);
    db->AddExpectedLsp(kPeerLsp, 8, 600);
    EXPECT_EQ(7u, db->restartSync.expectedLsps.at(kPeerLsp));
    EXPECT_EQ(static_cast<uint32_t>(EGetTickCount()) + 3000u, db->restartSync.expectedLspQueue.DueAt(kPeerLsp));
    // Held already: not expected; an own system's LSP always is.
    db->AddExpectedLsp(held, 3, 600);
    EXPECT_EQ(0u, db->restartSync.expectedLsps.count(held));
    ASSERT_NE(nullptr, Stored(kZeroth));
    db->AddExpectedLsp(kZeroth, 9, 600);
    EXPECT_EQ(1u, db->restartSync.expectedLsps.count(kZeroth));
    db->AddExpectedLsp(other, 1, 600);

    db->DeleteExpectedLsp(other);
    EXPECT_EQ(1, Traced(" Deleting LSPID :  01 02 03 04 05 06 00 00  from  Expected LSP Table\n"));
    EXPECT_EQ(0u, db->restartSync.expectedLspQueue.Count(other));
    const int deletions = Traced(" Deleting LSPID");
    db->DeleteExpectedLsp(other);
    EXPECT_EQ(deletions, Traced(" Deleting LSPID")) << "not expected: no trace";

    // At 5 s the peer's entry ends at the timer's next expiry, silently
    // and without completing the synchronisation.
    clock->Advance(2999);
    db->ExpectedLspTimerExpiry();
    EXPECT_EQ(1u, db->restartSync.expectedLsps.count(kPeerLsp));
    ASSERT_TRUE(Armed(EISISLinkStateDB::kTimerExpectedLsp));
    EXPECT_EQ(1000, db->Armed(EISISLinkStateDB::kTimerExpectedLsp)->ms);
    clock->Advance(1);
    db->DeleteExpectedLsp(kZeroth);
    ASSERT_TRUE(db->Fire(EISISLinkStateDB::kTimerExpectedLsp));
    EXPECT_TRUE(db->restartSync.expectedLsps.empty());
    EXPECT_TRUE(db->restartSync.expectedLspQueue.Empty());
    EXPECT_EQ(deletions + 1, Traced(" Deleting LSPID"));
    EXPECT_FALSE(db->lsdbSynchronized);
    EXPECT_TRUE(Armed(EISISLinkStateDB::kTimerExpectedLsp));
}

// --- completion of the synchronisation -----------------------------------------------------

TEST_F(LsdbRestart, TheLastExpectedLspCompletesTheRestart)
{
    Make(1, 2);
    db->AddExpectedLsp(kPeerLsp, 5, 600);
    db->AddExpectedLsp(EIsisLspId(EIsisRouterId(kReceivingPeer, 0), 0, 1), 5, 600);
    Receive(Lsp(kReceivingPeer, 0, 0, 5, 600));
    EXPECT_FALSE(db->lsdbSynchronized) << "one still expected";
    // The handshakes not yet done hold the completion up.
    db->handshakesOpen = true;
    Receive(Lsp(kReceivingPeer, 0, 1, 5, 600));
    EXPECT_FALSE(db->lsdbSynchronized);
    EXPECT_TRUE(db->restartSync.expectedLsps.empty());
    db->handshakesOpen = false;
    db->flooded.clear();
    Receive(Lsp(kReceivingPeer, 0, 1, 6, 600));
    EXPECT_TRUE(db->lsdbSynchronized);
    EXPECT_EQ(2, Traced(" Generating LSDBSync event from ReceiveLSP : non self originated : "));
    EXPECT_EQ(nullptr, db->t2Timer);
    EXPECT_EQ(nullptr, db->t3Timer);
    EXPECT_EQ(nullptr, db->expectedLspTimer);
    EXPECT_FALSE(db->restartSync.t3Running);
    EXPECT_EQ(1, Traced(" In FloodNonOverloadedSelfOriginatedLSPs "));
    EXPECT_EQ(2u, db->FloodCount(kZeroth));
    // Synchronised: later LSPs no longer look at the table.
    Receive(Lsp(kReceivingPeer, 0, 1, 7, 600));
    EXPECT_EQ(2, Traced(" Generating LSDBSync event"));
}

TEST_F(LsdbRestart, NoCircuitsNoCompletion)
{
    // The receiving engine is on no circuit of the database.
    Make(2, 1);
    db->circuits.clear();
    Receive(Lsp(kReceivingPeer, 0, 0, 5, 600));
    EXPECT_FALSE(db->lsdbSynchronized);
}

TEST_F(LsdbRestart, FinishStartPurgesTheStaleOwnLsps)
{
    Make(2, 1);
    db->handshakesOpen = true;
    // Fragment 5 of the router's own system: no longer originated.
    const EIsisLspId stale(kReceivingRouterSystem, 0, 5);
    auto* pdu = new EISISLinkStateL1();
    pdu->SetLspId(stale);
    pdu->SetSequenceNumber(40);
    pdu->SetChecksum(0x2222);
    pdu->SetRemainingLifetime(900);
    Receive(EIsisLSP(pdu));
    ASSERT_EQ(1u, db->restartSync.staleOwnLsps.count(stale));
    EXPECT_FALSE(db->lsdbSynchronized);

    db->overloadInZerothLsp = true;
    db->FinishStart();
    EXPECT_TRUE(db->lsdbSynchronized);
    EXPECT_FALSE(db->overloadInZerothLsp);
    EXPECT_TRUE(db->restartSync.staleOwnLsps.empty());
    ASSERT_NE(nullptr, Stored(stale));
    EXPECT_EQ(0, Stored(stale)->GetPdu()->GetRemainingLifetime());
    EXPECT_EQ(nullptr, db->t2Timer);
    EXPECT_EQ(nullptr, db->expectedLspTimer);
}

TEST_F(LsdbRestart, AnOwnLspArrivingLastCompletesOnTheCircuits)
{
    Make(2, 1);
    db->AddExpectedLsp(kZeroth, 1, 600);
    EIsisLSP back = *Stored(kZeroth);
    EIsisLSP copy(db->ClonePdu(back.GetPdu()));
    Receive(copy);
    EXPECT_TRUE(db->lsdbSynchronized);
    EXPECT_EQ(1, Traced(" Generating LSDBSync event from HandleSelfOriginatedLSPs: "));
}

// --- operations on request ----------------------------------------------------------------

TEST_F(LsdbRestart, OverloadSetAndClearOnLspZero)
{
    Make(0, 2);
    ASSERT_FALSE(Own(kZeroth)->GetPdu()->IsOverload());
    db->flooded.clear();
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->SetOverloadBit(true));
    EXPECT_EQ(1, Traced("Changing Overload bit on LSP 11 22 33 44 55 AB 00 00 \n"));
    EXPECT_TRUE(db->overloadBit);
    EXPECT_TRUE(Own(kZeroth)->GetPdu()->IsOverload());
    EXPECT_TRUE(Stored(kZeroth)->GetPdu()->IsOverload());
    EXPECT_EQ(Own(kZeroth)->GetPdu(), Stored(kZeroth)->GetPdu());
    EXPECT_EQ(2u, db->FloodCount(kZeroth));
    // Asked again: as desired, nothing sent.
    EXPECT_EQ(EISISLinkStateDB::kOverloadAsDesired, db->SetOverloadBit(true));
    EXPECT_EQ(2u, db->flooded.size());
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->SetOverloadBit(false));
    EXPECT_FALSE(Own(kZeroth)->GetPdu()->IsOverload());
    EXPECT_FALSE(Stored(kZeroth)->GetPdu()->IsOverload());
    EXPECT_EQ(4u, db->FloodCount(kZeroth));
}

TEST_F(LsdbRestart, OverloadWithoutLspZeroOnlyTakesTheSetting)
{
    Make(0, 1, false);
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->SetOverloadBit(true));
    EXPECT_TRUE(db->overloadBit);
    EXPECT_TRUE(db->flooded.empty());
}

TEST_F(LsdbRestart, CompletionAfterOverloadRequestLeavesTheOwnFragmentsBit)
{
    Make(1, 1);
    ASSERT_EQ(EISISLinkStateDB::kSuccess, db->SetOverloadBit(true));
    db->FinishRestart();
    EXPECT_FALSE(Stored(kZeroth)->GetPdu()->IsOverload());
    EXPECT_TRUE(Own(kZeroth)->GetPdu()->IsOverload());
}

TEST_F(LsdbRestart, TheNextChangeOfLspZeroGoesOutAboveTheRefloodedCopy)
{
    Make(1, 1);
    db->overloadInZerothLsp = true;
    db->FloodZerothLsp();
    // Sent twice: the store copy's number advances past the fragment's.
    for (int i = 0; i < 2; ++i) {
        db->GetLspForTransmit(kZeroth);
        Stored(kZeroth)->encoded = false;
    }
    // Above every number sent so far.
    const uint32_t next = Stored(kZeroth)->GetSequenceNumber();
    ASSERT_GT(next, Own(kZeroth)->GetSequenceNumber());
    ASSERT_EQ(EISISLinkStateDB::kSuccess, db->SetOverloadBit(true));
    EXPECT_EQ(Own(kZeroth)->GetPdu(), Stored(kZeroth)->GetPdu());
    EXPECT_GE(Stored(kZeroth)->GetSequenceNumber(), next);
}

TEST_F(LsdbRestart, RestartOnTheFlyWithoutGracefulRestartChangesNothing)
{
    Make(0, 2);
    db->lsdbSynchronized = true;
    EXPECT_EQ(EISISLinkStateDB::kGracefulRestartNotEnabled, db->RestartOnTheFly());
    EXPECT_TRUE(db->lsdbSynchronized);
    EXPECT_EQ(nullptr, db->t2Timer);
    EXPECT_EQ(0, Traced("Restarting router"));
}

TEST_F(LsdbRestart, RestartOnTheFlyStartsTheTimersAsConstructionDoes)
{
    struct Case {
        int mode;
        bool t3;
    };
    for (const Case& c : {Case{1, true}, Case{2, false}}) {
        SCOPED_TRACE(c.mode);
        Make(c.mode, 1);
        db->FinishRestart();
        ASSERT_TRUE(db->lsdbSynchronized);
        ASSERT_EQ(nullptr, db->t2Timer);
        const int restarts = Traced("Restarting router 11 22 33 44 55 AB on the fly\n");
        EXPECT_EQ(EISISLinkStateDB::kSuccess, db->RestartOnTheFly());
        EXPECT_EQ(restarts + 1, Traced("Restarting router 11 22 33 44 55 AB on the fly\n"));
        EXPECT_FALSE(db->lsdbSynchronized);
        ASSERT_TRUE(Armed(EISISLinkStateDB::kTimerT2));
        EXPECT_EQ(90000, db->Armed(EISISLinkStateDB::kTimerT2)->ms);
        EXPECT_EQ(c.t3, Armed(EISISLinkStateDB::kTimerT3));
        if (c.t3) {
            EXPECT_EQ(65535000, db->Armed(EISISLinkStateDB::kTimerT3)->ms);
        }
        EXPECT_EQ(c.t3, db->restartSync.t3Running);
        EXPECT_TRUE(Armed(EISISLinkStateDB::kTimerExpectedLsp));
        // T2 now ends the wait again.
        ASSERT_TRUE(db->Fire(EISISLinkStateDB::kTimerT2));
        EXPECT_TRUE(db->lsdbSynchronized);
        ReleaseCircuits(db.get(), records);
        engines.clear();
        db.reset();
    }
}

TEST_F(LsdbRestart, HellosStopAndResumeOncePerRequest)
{
    Make(0, 3);
    EXPECT_EQ(EISISLinkStateDB::kHelloAlreadyRunning, db->ResumeHello());
    EXPECT_EQ(0, Traced("Resuming hello"));

    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->StopHello());
    EXPECT_EQ(3, Traced("Stopping hello for router 11 22 33 44 55 AB \n"));
    for (auto& engine : engines) {
        EXPECT_TRUE(engine->suppressHellos);
        EXPECT_EQ(nullptr, engine->helloTimer);
    }
    EXPECT_EQ(EISISLinkStateDB::kHelloAlreadyPaused, db->StopHello());
    EXPECT_EQ(3, Traced("Stopping hello"));

    // An engine resumed on its own is left alone; the others resume and
    // the request succeeds.
    engines[1]->suppressHellos = false;
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->ResumeHello());
    EXPECT_EQ(2, Traced("Resuming hello for router 11 22 33 44 55 AB \n"));
    for (auto& engine : engines) EXPECT_FALSE(engine->suppressHellos);
}

TEST_F(LsdbRestart, HelloRequestsWithoutEnginesSucceedSilently)
{
    Make(0, 0);
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->StopHello());
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->ResumeHello());
    EXPECT_EQ(0, Traced(" hello for router"));
}

TEST_F(LsdbRestart, TheSuccessReplyAnswersThePendingRequest)
{
    Make(0, 2);
    EmProto_EESData data;
    data.instance = 91;
    handler.AddClientRequest(data);
    db->esReplyPending = true;
    db->currentEventSequence = 91;
    ASSERT_EQ(1u, handler.GetPendingCount());
    EXPECT_EQ(EISISLinkStateDB::kSuccess, db->StopHello());
    EXPECT_EQ(0u, handler.GetPendingCount());
}

// The event service's requests reach the operations and are answered once
// each, successes by the operation, failures with their text.
TEST_F(LsdbRestart, EventServiceRequestsReachTheOperations)
{
    Make(0, 2);
    struct Case {
        uint32_t operation;
        const char* failure;  // null: success
    };
    const Case cases[] = {
        {EISISLinkStateDB::kESOverloadSet, nullptr},
        {EISISLinkStateDB::kESOverloadSet, "Overload bit set to desired\n"},
        {EISISLinkStateDB::kESOverloadClear, nullptr},
        {EISISLinkStateDB::kESStopHello, nullptr},
        {EISISLinkStateDB::kESStopHello, "Hello already paused\n"},
        {EISISLinkStateDB::kESResumeHello, nullptr},
        {EISISLinkStateDB::kESResumeHello, "Hello already running\n"},
        {EISISLinkStateDB::kESRestartOnTheFly, "Graceful Restart Not Enabled\n"},
    };
    uint32_t instance = 30;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.operation);
        EmProto_EESData pending;
        pending.instance = ++instance;
        handler.AddClientRequest(pending);
        EmProto_EESData data;
        data.event = c.operation;
        data.instance = instance;
        data.flag = EmProto_EESData::kFlagBlocking;
        const int failures = c.failure != nullptr ? Traced(c.failure) : 0;
        db->Deliver(EISISLinkStateDB::kEventScheduler,
                    new EEventDataEventScheduler(EmProto_EComponentId(IsisPort::LsdbPath(1, 1)), data));
        EXPECT_EQ(0u, handler.GetPendingCount());
        if (c.failure != nullptr) {
            EXPECT_EQ(failures + 1, Traced(c.failure));
        }
        switch (c.operation) {
        case EISISLinkStateDB::kESOverloadSet: EXPECT_TRUE(db->overloadBit); break;
        case EISISLinkStateDB::kESOverloadClear: EXPECT_FALSE(db->overloadBit); break;
        case EISISLinkStateDB::kESStopHello: EXPECT_TRUE(engines.front()->suppressHellos); break;
        case EISISLinkStateDB::kESResumeHello: EXPECT_FALSE(engines.front()->suppressHellos); break;
        default: break;
        }
    }
}

}  // namespace isis_restart_test
