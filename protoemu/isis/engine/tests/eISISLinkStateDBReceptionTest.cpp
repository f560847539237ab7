// The database's update process: received LSPs against the stored copy,
// CSNP and PSNP entries against the store, the tick that ages out, removes
// and refreshes, and what is learned from received contents. The circuits'
// flag changes are recorded by the database itself.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "eISISClvSid.h"
#include "eISISLayer2Clv.h"
#include "eISISSequence.h"
#include "eIsisGrid.h"
#include "isisEngineTestSupport.h"
#include "isisSimulatedTopologyTestSupport.h"
#include "isisTestSupport.h"

namespace isis_reception_test {

using isisengine_test::Harness;
using isisengine_test::Lsp;
using isisengine_test::TestHandler;
using isisengine_test::IsisPort;

const std::vector<unsigned char>& kRouterSystemId = isisengine_test::kReceivingRouterSystemId;
const EIsisRouterId& kOwnSystem = isisengine_test::kReceivingRouterSystem;
constexpr uint32_t kPeer = isisengine_test::kReceivingPeer;

// The database with its flag changes and prunes recorded: "R" the
// receiving circuit, "O" the other one; "+SRM", "-SSN" and so on.
class RecordingDb : public Harness {
public:
    using Harness::Harness;
    // FloodFlag's value is used directly as the index into kNames, so the five strings must stay
    // in the enum's order, and a sixth flag needs a sixth string or the read runs past the array.
    // The base class's ChangeFlag is not called: a test reads what the database asked for, and the
    // override itself sets nothing on a circuit. One call appends one entry to both vectors.
    void ChangeFlag(EISISStateMachine& engine, FloodFlag flag, EIsisLSP& lsp, bool isMgroup) override
    {
        // An answer to the neighbour is a set SRM on its circuit ("!").
        static const char* const kNames[] = {"+SRM", "-SRM", "+SSN", "-SSN", "+SRM!"};
        // Engines are told apart by address alone, since Make builds both with the same port, path
        // and level. A "?" in a failing comparison means the database flagged an engine that is
        // neither of the two, or that Make had not yet set the pointers.
        std::string who = &engine == receiving ? "R" : &engine == other ? "O" : "?";
        flags.push_back(who + kNames[flag] + (isMgroup ? "m" : ""));
        flaggedIds.push_back(lsp.GetLspId());
    }
    // Records only which of the two lists was to be pruned, false for the LSP list and true for
    // the MGROUP list. The override does no pruning.
    void PruneLspReferences(bool isMgroup) override { prunes.push_back(isMgroup); }

    // Not owned. Make sets both pointers after it has built the engines, and they serve only as
    // addresses to compare with.
    const EISISStateMachine* receiving = nullptr;
    const EISISStateMachine* other = nullptr;
    std::vector<std::string> flags;
    // Runs parallel to flags as long as neither is cleared. The tests clear flags but not this
    // vector, so after a clear the indexes no longer match and ids have to be read from the back,
    // as the CSNP tests do.
    std::vector<EIsisLspId> flaggedIds;
    std::vector<bool> prunes;
};

using Flags = std::vector<std::string>;

struct LsdbReception : testing::Test {
    // Declared first, so the clock is in place before any other member exists and outlasts them
    // all. Time moves only when a test calls Advance. Starting at 100000 also keeps the due ticks
    // of these tests away from 0, the value DueIn returns for an id that is not queued.
    EmProto_Clock::ScopedManualClock clock{100000};
    std::unique_ptr<TestHandler> handlerOwner;
    std::unique_ptr<IsisPort> portOwner;
    std::unique_ptr<RecordingTracer> traceOwner;
    std::unique_ptr<RecordingDb> db;
    boost::shared_ptr<EISISStateMachine> receiving;
    boost::shared_ptr<EISISStateMachine> other;
    // Allocated with new in Make and listed in db->circuits as well. Release hands the whole
    // vector to ReleaseCircuits together with the database, so a record added by hand should go
    // into both lists.
    std::vector<CircuitNeighborRecord*> records;

    // Reset begins with Release, which at this point finds empty pointers and no records.
    // ReleaseCircuits therefore has to accept a null database.
    LsdbReception() { Reset(); }
    ~LsdbReception() override { Release(); }
    TestHandler& H() { return *handlerOwner; }
    IsisPort& P() { return *portOwner; }
    RecordingTracer& T() { return *traceOwner; }

    // The order runs against the order of construction. The circuit records go first, while the
    // database and engines they name still exist. The fixture's engine references follow, then the
    // database, and last the tracer, port and handler that the database was built on.
    void Release()
    {
        isisengine_test::ReleaseCircuits(db.get(), records);
        receiving.reset();
        other.reset();
        db.reset();
        traceOwner.reset();
        portOwner.reset();
        handlerOwner.reset();
    }
    // A fresh world for the next case of a table.
    void Reset()
    {
        // Has to come first: assigning a new handler or port while the old database is still alive
        // would destroy objects that database was constructed with.
        Release();
        handlerOwner = std::make_unique<TestHandler>();
        portOwner = std::make_unique<IsisPort>();
        traceOwner = std::make_unique<RecordingTracer>();
        H().SetPort(P().port);
        T().SetLevel(7, true);
    }
    // The text may be just a part of the traced line: the test with two removals passes "Removed
    // LSP" and the id without the tail that other tests spell out.
    bool Traced(const std::string& text) { return T().Count(text) > 0; }

    // A level-1 database of the router (own LSPs of kOwnSystem) with two
    // circuits, the receiving one point-to-point or not.
    RecordingDb& Make(bool pointToPoint, bool headersOnly = true, bool withRouter = true)
    {
        // The router must exist before the database is built, because tests read
        // ownFragments.ownLsps.front() straight after Make, without a start event. Pass false when
        // the test has added the router itself, or when the store should begin without own LSPs so
        // that its exact contents can be compared.
        if (withRouter) P().AddRouter(kRouterSystemId);
        db = std::make_unique<RecordingDb>(H(), P(), traceOwner.get(), 1, 1);
        // With true the store keeps the header of a received LSP and drops its CLVs, so nothing is
        // learned from it. Tests about host names, group statistics, labels or
        // processedLspContents need false.
        db->storeHeadersOnly = headersOnly;
        const EmProto_EComponentId path(IsisPort::LsdbPath(1, 1));
        receiving.reset(new EISISStateMachine(&P().port, db.get(), path, 1));
        other.reset(new EISISStateMachine(&P().port, db.get(), path, 1));
        receiving->networkType =
            pointToPoint ? EISISStateMachine::kNetworkPointToPoint : EISISStateMachine::kNetworkBroadcast;
        // The database lists both engines; the records of their
        // adjacencies name them.
        for (const boost::shared_ptr<EISISStateMachine>& e : {receiving, other}) {
            auto* record = new CircuitNeighborRecord;
            EIsisCircuits::NameCircuit(*record, *e);
            records.push_back(record);
            db->circuits.push_back(record);
            db->stateMachines.push_back(e);
        }
        db->receiving = receiving.get();
        db->other = other.get();
        return *db;
    }
    void Receive(EIsisLSP received)
    {
        // Marks the number and checksum as belonging to the contents as they stand, which is true
        // of a copy that came from a neighbour. The parameter is taken by value, so the caller's
        // own EIsisLSP keeps its mark. The copy goes straight to ReceiveLSP, without a wire image
        // or a decode.
        received.encoded = true;
        db->ReceiveLSP(*receiving, received, false);
    }
    EIsisLSP* Stored(const EIsisLspId& id)
    {
        // The result points into the store's list, so it is good only while that entry stays
        // there. Fetch it again after a step that may remove or replace the LSP, as the tests do.
        // Null means the id is not stored, and only the LSP list is searched, not the MGROUP list.
        auto it = db->FindLsp(id, false);
        return it == db->lspStore.lspList.end() ? nullptr : &*it;
    }
    uint32_t Now() const { return static_cast<uint32_t>(EGetTickCount()); }
    // The due tick of an id in a queue, or 0.
    static uint32_t DueIn(const ELspTimerQueue& queue, const EIsisLspId& id)
    {
        // Count is asked first, so DueAt is called only for an id that is in the queue.
        return queue.Count(id) != 0 ? queue.DueAt(id) : 0;
    }
};

// A learned copy as the store holds it: its number covers its contents.
EIsisLSP Learned(uint32_t system, uint32_t sequence, uint16_t lifetime)
{
    // Fragment 0 of the system, with the checksum 0x1234 that Lsp gives by default. Entry uses the
    // same default, so an SNP entry with the same number describes this very copy unless a test
    // passes another checksum.
    EIsisLSP lsp = Lsp(system, 0, 0, sequence, lifetime);
    lsp.encoded = true;
    return lsp;
}

EIsisLSP WithChecksum(EIsisLSP lsp, uint16_t checksum)
{
    lsp.GetPdu()->SetChecksum(checksum);
    return lsp;
}

const EIsisLspId kPeerLsp(EIsisRouterId(kPeer, 0), 0, 0);

// Other systems' LSPs: what the stored copy (if any) and the received copy
// make the circuits' flags do and the store keep.
TEST_F(LsdbReception, OtherLspDecisionTable)
{
    struct Case {
        const char* name;
        bool stored;
        uint32_t storedSeq;
        uint16_t storedLife;
        uint32_t seq;
        uint16_t life;
        uint16_t checksum;  // of the received copy; the stored one has 0x1234
        bool p2p;
        Flags flags;
        // Sequence number 0 can stand for "nothing stored" because no row of the table expects a
        // stored LSP with number 0. The loop branches on it before it looks at the lifetime.
        uint32_t seqAfter;    // stored sequence afterwards, 0: nothing stored
        uint16_t lifeAfter;   // stored remaining lifetime afterwards
        bool purgedByUs;      // the database purged the LSP: flooded on every circuit
    };
    // An accepted copy is flooded on the other circuit (O+SRM, O-SSN) and no longer owed to the
    // sender (R-SRM); R+SSN, the acknowledgement, is added only point-to-point. For equal numbers
    // the lifetime decides before the checksum: zero beats non-zero on either side. With both
    // alive, 0x9999 against 0x1234 is a conflict, so the stored copy stays at number 7 but its
    // lifetime drops from 600 to 0 and both circuits get the purge.
    const Case cases[] = {
        {"new, LAN", false, 0, 0, 5, 600, 0x1234, false, {"O+SRM", "O-SSN", "R-SRM"}, 5, 600, false},
        {"new, p2p", false, 0, 0, 5, 600, 0x1234, true, {"O+SRM", "O-SSN", "R-SRM", "R+SSN"}, 5, 600, false},
        {"purge of unknown, LAN", false, 0, 0, 5, 0, 0, false, {}, 0, 0, false},
        {"purge of unknown, p2p", false, 0, 0, 5, 0, 0, true, {"R+SSN"}, 0, 0, false},
        {"older, p2p", true, 7, 600, 5, 600, 0x1234, true, {"R+SRM!", "R-SSN"}, 7, 600, false},
        {"older, LAN", true, 7, 600, 5, 600, 0x1234, false, {"R+SRM!", "R-SSN"}, 7, 600, false},
        {"same, LAN", true, 7, 600, 7, 500, 0x1234, false, {"R-SRM"}, 7, 600, false},
        {"same, p2p", true, 7, 600, 7, 500, 0x1234, true, {"R-SRM", "R+SSN"}, 7, 600, false},
        {"same number, other checksum", true, 7, 600, 7, 500, 0x9999, true, {"R+SRM", "O+SRM"}, 7, 0, true},
        {"same number, purge wins", true, 7, 600, 7, 0, 0, false, {"O+SRM", "O-SSN", "R-SRM"}, 7, 0, false},
        {"same number, stored purged", true, 7, 0, 7, 600, 0x1234, true, {"R+SRM!", "R-SSN"}, 7, 0, false},
        {"newer, p2p", true, 7, 600, 9, 300, 0x4321, true, {"O+SRM", "O-SSN", "R-SRM", "R+SSN"}, 9, 300, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Make(c.p2p);
        if (c.stored) db->InsertLsp(Learned(kPeer, c.storedSeq, c.storedLife), false);
        // Taken after the stored copy was inserted, so a row with one expects no change and a row
        // whose LSP is new expects exactly one more.
        const int32_t countBefore = db->lspCount;
        // Drops whatever building the database and inserting the stored copy recorded, so that the
        // comparison covers the reception alone.
        db->flags.clear();
        Receive(WithChecksum(Lsp(kPeer, 0, 0, c.seq, c.life), c.checksum));
        EXPECT_EQ(c.flags, db->flags);
        EIsisLSP* stored = Stored(kPeerLsp);
        if (c.seqAfter == 0) {
            EXPECT_EQ(nullptr, stored);
            EXPECT_EQ(countBefore, db->lspCount);
            continue;
        }
        ASSERT_NE(nullptr, stored);
        EXPECT_EQ(c.seqAfter, stored->GetSequenceNumber());
        EXPECT_EQ(c.lifeAfter, stored->GetPdu()->GetRemainingLifetime());
        EXPECT_EQ(countBefore + (c.stored ? 0 : 1), db->lspCount);
        EXPECT_FALSE(stored->placeholder);
    }
}

// Two waits follow each other. The copy arrives at tick 100000 with 600 s, so it is due for ageing
// at 700000; the purged header then stays another 60 s, until 760000. Each limit is probed one
// millisecond early and then exactly, which pins the comparison as "due at or before now".
TEST_F(LsdbReception, ANewLspIsAgedOutAfterItsLifetimeAndRemovedAfterTheZeroAgeLifetime)
{
    Make(true);
    // Each test that fires kTimerLspTick delivers the start event first. Advancing the clock only
    // changes the time; the work on the queues happens when Fire runs the tick.
    db->Deliver(EISISLinkStateDB::kEventStart);
    const uint32_t received = Now();
    Receive(Lsp(kPeer, 0, 0, 5, 600));
    EXPECT_EQ(received + 600000u, DueIn(db->lspTimers.lspAgingQueue, kPeerLsp));
    clock->Advance(599999);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    ASSERT_NE(nullptr, Stored(kPeerLsp));
    EXPECT_GT(Stored(kPeerLsp)->GetPdu()->GetChecksum(), 0);
    clock->Advance(1);
    db->flags.clear();
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    ASSERT_NE(nullptr, Stored(kPeerLsp));
    EXPECT_EQ(0, Stored(kPeerLsp)->GetPdu()->GetRemainingLifetime());
    EXPECT_EQ((Flags{"R+SRM", "O+SRM"}), db->flags) << "the purge is flooded";
    EXPECT_TRUE(Traced("Aging out LSP " + kPeerLsp.ToHexString() + "\n"));
    EXPECT_EQ(received + 660000u, DueIn(db->lspTimers.lspRemovalQueue, kPeerLsp));
    // Ageing out leaves the LSP in the store as a purge, so it is still part of this count. Only
    // the removal 60 s later lowers it.
    const int32_t count = db->lspCount;
    clock->Advance(59999);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_NE(nullptr, Stored(kPeerLsp));
    clock->Advance(1);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(nullptr, Stored(kPeerLsp));
    EXPECT_EQ(count - 1, db->lspCount);
    EXPECT_TRUE(Traced("Removed LSP " + kPeerLsp.ToHexString() + " from the LSDB\n"));
}

// A purge with the stored number 5 is accepted because a zero lifetime wins. It arrives at 101000,
// so removal is due at 161000 while the first copy's ageing entry stays at 700000. The live copy
// with number 6 then has to clear the removal entry, or the tick at 161000 would delete an LSP
// that is valid until 1001000.
TEST_F(LsdbReception, AReceivedPurgeIsRemovedAfterTheZeroAgeLifetimeAndKeepsItsAgingEntry)
{
    Make(false);
    Receive(Lsp(kPeer, 0, 0, 5, 600));
    const uint32_t aging = DueIn(db->lspTimers.lspAgingQueue, kPeerLsp);
    clock->Advance(1000);
    Receive(Lsp(kPeer, 0, 0, 5, 0));
    EXPECT_EQ(aging, DueIn(db->lspTimers.lspAgingQueue, kPeerLsp));
    EXPECT_EQ(Now() + 60000u, DueIn(db->lspTimers.lspRemovalQueue, kPeerLsp));
    // A live copy after the purge cancels the removal.
    Receive(Lsp(kPeer, 0, 0, 6, 900));
    EXPECT_EQ(0u, DueIn(db->lspTimers.lspRemovalQueue, kPeerLsp));
    EXPECT_EQ(Now() + 900000u, DueIn(db->lspTimers.lspAgingQueue, kPeerLsp));
}

TEST_F(LsdbReception, TwoRemovalsOfOneTickGoInIdOrder)
{
    Make(false);
    db->Deliver(EISISLinkStateDB::kEventStart);
    // The ids arrive out of order on purpose of the case: +2, +1, +3. The lifetime 0x10 is 16 s,
    // which matters for the third system after the clock moves 60 s.
    for (uint32_t system : {kPeer + 2, kPeer + 1, kPeer + 3}) Receive(Lsp(system, 0, 0, 5, 0x10));
    // Two of them purged in the same second, the third kept alive.
    for (uint32_t system : {kPeer + 2, kPeer + 1}) Receive(Lsp(system, 0, 0, 6, 0));
    const int32_t count = db->lspCount;
    clock->Advance(60000);
    // At 60 s the removals of +1 and +2 are due. The 16 s of +3 are over as well, but ageing out
    // only turns it into a purge that waits its own 60 s, so it is still stored after this tick.
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(count - 2, db->lspCount);
    // The router's own fragments sit in the same list as the learned LSPs, so they are counted in
    // beside the one survivor.
    ASSERT_EQ(1u + db->ownFragments.ownLsps.size(), db->lspStore.lspList.size());
    EXPECT_NE(nullptr, Stored(EIsisLspId(EIsisRouterId(kPeer + 3, 0), 0, 0)));
    for (uint32_t system : {kPeer + 1, kPeer + 2}) {
        EXPECT_TRUE(Traced("Removed LSP " + EIsisLspId(EIsisRouterId(system, 0), 0, 0).ToHexString())) << system;
    }
    // A removal entry whose LSP went meanwhile changes nothing.
    db->lspTimers.lspRemovalQueue.Schedule(Now(), EIsisLspId(EIsisRouterId(kPeer + 9, 0), 0, 0));
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(count - 2, db->lspCount);
}

// The refresh counter counts ticks, not time: the clock stands still for the whole loop. With one
// to two seconds between ticks, 1200 of them take 20 to 40 minutes in real running. The loop ends
// after tick 1199, so the next Fire is the one that prunes the LSP list and sets the counter back
// to 0.
TEST_F(LsdbReception, TheTickRestartsWithOneToTwoSecondsAndPrunesEvery1200th)
{
    Make(false);
    db->Deliver(EISISLinkStateDB::kEventStart);
    for (int i = 1; i < 1200; ++i) {
        ASSERT_TRUE(db->Fire(EISISLinkStateDB::kTimerLspTick));
        const Harness::Timer* next = db->Armed(EISISLinkStateDB::kTimerLspTick);
        ASSERT_NE(nullptr, next);
        ASSERT_GE(next->ms, 1000);
        ASSERT_LE(next->ms, 2000);
    }
    EXPECT_TRUE(db->prunes.empty());
    EXPECT_EQ(1199, db->lspTimers.lspRefreshTicks);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(std::vector<bool>{false}, db->prunes);
    EXPECT_EQ(0, db->lspTimers.lspRefreshTicks);
    EXPECT_EQ(0, db->lspTimers.mgroupRefreshTicks) << "the MGROUP queues belong to the DCE emulation only";
}

TEST_F(LsdbReception, TheMgroupQueuesAreWorkedInTheDceEmulationOnly)
{
    // Mode 1 is the emulation in which the MGROUP queues are worked, and mode 0 is the
    // counter-check with the same entries due. The mode is cast to int for the trace because a
    // uint8_t would be printed as a character.
    for (uint8_t mode : {0, 1}) {
        SCOPED_TRACE(static_cast<int>(mode));
        Reset();
        Make(false, false, false);
        db->emulationMode = mode;
        db->Deliver(EISISLinkStateDB::kEventStart);
        auto mgroupPdu = [](const EIsisLspId& id, uint16_t checksum, uint16_t lifetime) {
            auto* pdu = new EISISMGroupPduL1();
            pdu->SetLspId(id);
            pdu->SetSequenceNumber(3);
            pdu->SetChecksum(checksum);
            pdu->SetRemainingLifetime(lifetime);
            EIsisLSP entry(pdu);
            entry.encoded = true;
            return entry;
        };
        const EIsisLspId aged(EIsisRouterId(kPeer + 1, 0), 0, 0);
        db->InsertLsp(mgroupPdu(kPeerLsp, 0, 0), true);
        db->InsertLsp(mgroupPdu(aged, 0x1111, 10), true);
        // Both entries are scheduled for the present tick, so one Fire finds them due without
        // moving the clock. One is a purge waiting for removal, the other a live PDU with 10 s
        // left that is aged early by this entry.
        db->lspTimers.mgroupRemovalQueue.Schedule(Now(), kPeerLsp);
        db->lspTimers.mgroupAgingQueue.Schedule(Now(), aged);
        const int32_t count = db->mgroupPduCount;
        db->Fire(EISISLinkStateDB::kTimerLspTick);
        // FindLsp with true searches the MGROUP list, so a miss has to be compared with that
        // list's end and not with the end of lspList, which is why Stored cannot be used here.
        auto stored = [&](const EIsisLspId& id) { return db->FindLsp(id, true) != db->lspStore.mgroupPduList.end(); };
        if (mode == 1) {
            EXPECT_FALSE(stored(kPeerLsp));
            EXPECT_EQ(count - 1, db->mgroupPduCount);
            EXPECT_TRUE(Traced("Removed MGROUP-PDU " + kPeerLsp.ToHexString() + " from the LSDB\n"));
            EXPECT_TRUE(Traced("Aging out MGROUP-PDU " + aged.ToHexString() + "\n"));
            EXPECT_EQ(0, db->FindLsp(aged, true)->GetPdu()->GetRemainingLifetime());
            EXPECT_EQ(1, db->lspTimers.mgroupRefreshTicks);
        } else {
            EXPECT_TRUE(stored(kPeerLsp));
            EXPECT_EQ(count, db->mgroupPduCount);
            EXPECT_EQ(1u, db->lspTimers.mgroupRemovalQueue.Count(kPeerLsp));
            EXPECT_EQ(1u, db->lspTimers.mgroupAgingQueue.Count(aged));
            EXPECT_EQ(0, db->lspTimers.mgroupRefreshTicks);
        }
    }
}

TEST_F(LsdbReception, AnOwnFragmentIsRefreshedWithJitterAndFlooded)
{
    Make(false);
    db->Deliver(EISISLinkStateDB::kEventStart);
    ASSERT_FALSE(db->ownFragments.ownLsps.empty());
    const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
    // Set after the start event, so the refresh already queued keeps its due tick. The new
    // interval first shows in the entry that the refresh itself schedules: between 75 and 100
    // percent of 900 s, that is 675000 to 900000 ms.
    db->lspRefreshInterval = 900;
    const uint32_t due = DueIn(db->lspTimers.lspRefreshQueue, id);
    ASSERT_NE(0u, due);
    clock->Advance(due - Now());
    // Kept only to compare addresses. The refresh must put a new PDU in place of this one, and the
    // own fragment and the store entry must then share that new one, or later edits would reach
    // only one of them.
    const EISISBaseLinkState* before = db->ownFragments.ownLsps.front()->GetPdu();
    db->flags.clear();
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_TRUE(Traced("Refreshing LSP " + id.ToHexString() + "\n"));
    EXPECT_NE(before, db->ownFragments.ownLsps.front()->GetPdu()) << "a private copy";
    EXPECT_EQ(db->ownFragments.ownLsps.front()->GetPdu(), Stored(id)->GetPdu());
    // The refresh does not take a new sequence number itself. It leaves the entry marked as not
    // encoded, and the number is taken when GetLspForTransmit is next called.
    EXPECT_FALSE(Stored(id)->encoded);
    EXPECT_EQ(static_cast<int32_t>(Now() + 1200000u), Stored(id)->GetPdu()->GetExpiryInstant());
    EXPECT_EQ((Flags{"R+SRM", "O+SRM"}), db->flags);
    const uint32_t next = DueIn(db->lspTimers.lspRefreshQueue, id) - Now();
    EXPECT_GE(next, 675000u);
    EXPECT_LE(next, 900000u);
}

// Copies of the router's own LSPs.
TEST_F(LsdbReception, AnOwnLspReceivedWithAHigherNumberIsReoriginatedAboveIt)
{
    Make(true);
    const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
    // Sends the LSP once, so that it is encoded and has a number before the foreign copy arrives.
    db->GetLspForTransmit(id);
    db->flags.clear();
    // The number 0x500 is far above the one just sent. The database takes it over for its own
    // entry and drops the encoded mark; the next transmit adds one, giving 0x501, which beats the
    // copy still held in the network. The received contents are not taken over, as the PDU stays
    // the own fragment's.
    EIsisLSP back = WithChecksum(Lsp(0, 0, 0, 0x500, 1000), 0x7777);
    back.GetPdu()->SetLspId(id);
    Receive(back);
    EIsisLSP* stored = Stored(id);
    ASSERT_NE(nullptr, stored);
    EXPECT_EQ(0x500u, stored->GetSequenceNumber());
    EXPECT_FALSE(stored->encoded);
    EXPECT_EQ(db->ownFragments.ownLsps.front()->GetPdu(), stored->GetPdu());
    EXPECT_EQ((Flags{"R+SRM", "O+SRM"}), db->flags);
    db->GetLspForTransmit(id);
    EXPECT_EQ(0x501u, Stored(id)->GetSequenceNumber());
}

TEST_F(LsdbReception, AnOwnLspEchoedAsSentIsTheSameLsp)
{
    Make(true);
    const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
    db->GetLspForTransmit(id);
    EIsisLSP* stored = Stored(id);
    ASSERT_NE(nullptr, stored);
    // The bytes that go out, and the number and checksum the entry (and so
    // every CSNP) gives for them, agree.
    const uint16_t listedChecksum = stored->GetChecksum();
    // Encoded from a copy: an encode also sets the checksum it computed.
    std::unique_ptr<EISISBaseLinkState> pdu(EISISLinkStateDB::ClonePdu(stored->GetPdu()));
    EmProto_EBlob image;
    image.SetCapacity(pdu->GetPduLength(), false);
    image.SetSize(0);
    pdu->Encode(image, 0);
    // Guards the fixed offsets below. An LSP starts with 8 octets of common header, 2 of PDU
    // length, 2 of remaining lifetime and 8 of LSP id, so the sequence number is at 20 to 23 and
    // the checksum at 24 and 25.
    ASSERT_GE(image.GetSize(), 26u);
    const unsigned char* b = image.GetData();
    // Each octet is widened to uint32_t before the shift, because a plain unsigned char would
    // become an int and a first octet of 0x80 or more would be shifted into its sign bit.
    const uint32_t sentSequence = uint32_t{b[20]} << 24 | uint32_t{b[21]} << 16 | uint32_t{b[22]} << 8 | b[23];
    const uint16_t sentChecksum = static_cast<uint16_t>(b[24] << 8 | b[25]);
    EXPECT_EQ(stored->GetSequenceNumber(), sentSequence);
    EXPECT_EQ(listedChecksum, sentChecksum);
    // A neighbour flooding that very LSP back is acknowledged, not taken as
    // a conflict that would raise the number again.
    EIsisLSP back = WithChecksum(Lsp(0, 0, 0, sentSequence, 1000), sentChecksum);
    back.GetPdu()->SetLspId(id);
    db->flags.clear();
    Receive(back);
    // The answer is that for an identical copy on a point-to-point circuit: nothing left to send
    // there, and an acknowledgement. A conflict would have shown as R+SRM, O+SRM instead, with a
    // higher number at the next transmit.
    EXPECT_EQ((Flags{"R-SRM", "R+SSN"}), db->flags);
    EXPECT_EQ(sentSequence, Stored(id)->GetSequenceNumber());
}

// ISO 10589 7.3.16: one content per sequence number, and a new number
// only for new contents: a change undone before the LSP went out again, or
// a CLV replaced by an equal one, leaves the number and checksum as they
// were; a real change, a change back to an earlier content, a refresh and
// a neighbour's other copy under our number each take the next number.
TEST_F(LsdbReception, AnOwnLspTakesANewNumberOnlyForNewContents)
{
    Make(true);
    db->Deliver(EISISLinkStateDB::kEventStart);
    const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
    const EIsisPseudonodeId originator = id.GetPseudonodeId();
    auto hostName = [](const char* name) {
        auto clv = std::make_unique<EISISClvDynamicHostName>();
        clv->SetHostName(name);
        return ShareClv(std::move(clv));
    };
    // GetLspForTransmit is the point at which a pending change takes its number, so a step's
    // effect becomes visible only through this call. Changes made and undone between two calls are
    // judged together.
    auto send = [&] {
        const EIsisLSP lsp = db->GetLspForTransmit(id);
        return std::make_pair(lsp.GetSequenceNumber(), lsp.GetChecksum());
    };
    const auto first = send();
    // Shared by the steps: one fills it, later ones replace or remove the CLV it refers to. It is
    // also captured by reference, so it has to live as long as the table.
    EIsisClvHandle handle;
    struct Step {
        const char* name;
        // The function returns void because ASSERT_TRUE needs that. A failed assertion leaves only
        // the lambda; the loop still goes on to send and compare.
        std::function<void()> change;
        int advance;  // of the number, against the step before
    };
    // The steps build on one another and cannot be reordered. Each starts from the contents the
    // one before left: r1 is added, replaced by an equal r1 (no advance), by r2 (one), and by r1
    // again (one, although r1 was sent before, because the latest sent contents were r2's). The
    // refresh takes a number without any change of contents.
    const Step steps[] = {
        {"a CLV added and removed again",
         [&] {
             ASSERT_TRUE(db->AddClvToLsp(originator, &handle, hostName("r1"), false));
             db->RemoveClv(&handle, false, true);
         },
         0},
        {"nothing but the fragment installed again",
         [&] { db->InstallOwnLsp(db->ownFragments.ownLsps.front(), 1200, false); }, 0},
        {"a CLV added", [&] { ASSERT_TRUE(db->AddClvToLsp(originator, &handle, hostName("r1"), false)); }, 1},
        {"the CLV replaced by an equal one", [&] { ASSERT_TRUE(db->ReplaceClv(&handle, hostName("r1"), false)); }, 0},
        {"the CLV replaced by another", [&] { ASSERT_TRUE(db->ReplaceClv(&handle, hostName("r2"), false)); }, 1},
        {"back to the contents of an earlier number",
         [&] { ASSERT_TRUE(db->ReplaceClv(&handle, hostName("r1"), false)); }, 1},
        {"a refresh",
         [&] {
             // Moves to exactly the tick at which this fragment's refresh is queued, so the one
             // Fire that follows works it.
             clock->Advance(DueIn(db->lspTimers.lspRefreshQueue, id) - Now());
             db->Fire(EISISLinkStateDB::kTimerLspTick);
         },
         1},
        {"a CSNP listing our number with another checksum",
         [&] {
             SnpEntry entry;
             entry.lspId = id;
             entry.sequenceNumber = Stored(id)->GetSequenceNumber();
             entry.remainingLifetime = 1000;
             // The exclusive or flips two bits, so the listed checksum differs from ours whatever
             // ours is. The CSNP's range is this one id, which keeps other stored LSPs out of the
             // comparison.
             entry.checksum = static_cast<uint16_t>(Stored(id)->GetChecksum() ^ 0x0101);
             db->ProcessCsnpEntries(*receiving, id, id, {entry}, false);
         },
         1},
        {"our LSP flooded back under our number with another checksum",
         [&] {
             EIsisLSP back = WithChecksum(Lsp(0, 0, 0, Stored(id)->GetSequenceNumber(), 1000),
                                          static_cast<uint16_t>(Stored(id)->GetChecksum() ^ 0x0101));
             back.GetPdu()->SetLspId(id);
             Receive(back);
         },
         1},
    };
    auto last = first;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto now = send();
        EXPECT_EQ(last.first + static_cast<uint32_t>(step.advance), now.first);
        // When the number stays, the checksum must stay as well, since one number may stand for
        // one content only. After an advance the checksum is left unchecked.
        if (step.advance == 0) {
            EXPECT_EQ(last.second, now.second);
        }
        // Sent again, nothing changed: the same number.
        EXPECT_EQ(now, send());
        last = now;
    }
    // The handle is a local of this test and ends before the fixture's database does, so a CLV it
    // still refers to is taken out first.
    if (handle.IsFilled()) db->RemoveClv(&handle, false, false);
}

TEST_F(LsdbReception, OwnLspDecisionTable)
{
    struct Case {
        const char* name;
        // Added to an unsigned number: -1 wraps round and yields the number below, which needs the
        // stored number to be at least 1. The transmit at the start of each round has the LSP sent
        // before its number is read.
        int seqDelta;  // received against the stored number
        bool sameChecksum;
        Flags flags;
    };
    // Differs from the table for other systems' LSPs in two places. An older copy of our LSP is
    // answered with the plain R+SRM and not with R+SRM!, and a checksum conflict leads to our LSP
    // being sent again on both circuits instead of being purged.
    const Case cases[] = {
        {"older", -1, true, {"R+SRM", "R-SSN"}},
        {"same", 0, true, {"R-SRM", "R+SSN"}},
        {"same number, other checksum", 0, false, {"R+SRM", "O+SRM"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Make(true);
        const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
        db->GetLspForTransmit(id);
        EIsisLSP* stored = Stored(id);
        EIsisLSP back = WithChecksum(Lsp(0, 0, 0, stored->GetSequenceNumber() + c.seqDelta, 1000),
                                     c.sameChecksum ? stored->GetChecksum() : 0x0F0F);
        back.GetPdu()->SetLspId(id);
        db->flags.clear();
        Receive(back);
        EXPECT_EQ(c.flags, db->flags);
    }
}

TEST_F(LsdbReception, AnOwnSystemLspNoLongerOriginatedIsPurgedOrCollectedDuringARestart)
{
    // Fragment 9 of the router's own system, which the database does not originate. The id is
    // ours, yet there is no own fragment behind it.
    const EIsisLspId stale(kOwnSystem, 0, 9);
    auto staleCopy = [&]() {
        EIsisLSP lsp = Lsp(0, 0, 0, 4, 800);
        lsp.GetPdu()->SetLspId(stale);
        return lsp;
    };
    Make(false);
    // Outside a restart the copy is turned into a purge at once. It keeps the received number 4
    // with lifetime 0, and a zero lifetime wins against live copies with that number.
    Receive(staleCopy());
    ASSERT_NE(nullptr, Stored(stale));
    EXPECT_EQ(0, Stored(stale)->GetPdu()->GetRemainingLifetime());
    EXPECT_EQ(4u, Stored(stale)->GetSequenceNumber());
    EXPECT_TRUE(db->restartSync.staleOwnLsps.empty());

    Reset();
    Make(false);
    // These three fields put the database in a restart whose synchronisation is not finished. The
    // router may still originate the LSP again, so the copy is neither stored nor purged; its id
    // moves from expectedLsps to staleOwnLsps.
    db->gracefulRestart = true;
    db->restartMode = 1;
    db->lsdbSynchronized = false;
    db->restartSync.expectedLsps[stale] = 1;
    // Stays expected after the copy has come, so the set does not run empty and complete the
    // restart before the checks.
    db->restartSync.expectedLsps[kPeerLsp] = 1;
    Receive(staleCopy());
    EXPECT_EQ(nullptr, Stored(stale));
    EXPECT_EQ(1u, db->restartSync.staleOwnLsps.count(stale));
    EXPECT_EQ(0u, db->restartSync.expectedLsps.count(stale));
}

// The router's configuration names systems whose LSPs the database does
// not originate now (a disabled node, the nodes of a disabled topology or
// grid): a copy a peer floods back, say after our restart, is ours and is
// purged at once (ISO 10589 7.3.16.1), never kept as another system's.
TEST_F(LsdbReception, ACopyOfAConfiguredButDisabledSystemIsPurgedAsOurOwn)
{
    using isissimulatedtopology_test::SrNode;
    // The low part of the id numbers the nodes: 1 to 4 for the enabled topology and 0x101 to 0x104
    // for the disabled one. The grid uses another high part, so its ids do not meet the
    // topologies'.
    const auto node = [](uint16_t n) { return EIsisRouterId(0x11223345, n); };
    const auto gridNode = [](uint16_t n) { return EIsisRouterId(0x11223346, n); };
    struct Case {
        const char* name;
        EIsisRouterId system;
        bool purged;  // our purge is stored and flooded; otherwise stored as learned
    };
    const Case cases[] = {
        {"a disabled node of an enabled topology", node(4), true},
        {"a node of a disabled topology", node(0x104), true},
        {"a node of a disabled grid", gridNode(6), true},
        {"the router itself, fragment it no longer has", kOwnSystem, true},
        {"another system", EIsisRouterId(kPeer, 0), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        EISISRouter& router = P().AddRouter(kRouterSystemId);
        router.SetNetworkTopologyEnabled(true);
        for (bool topologyEnabled : {true, false}) {
            EISISNetworkTopology topology(std::make_shared<EISISL3NetworkTopologyData>());
            topology.GetData().SetEnabled(topologyEnabled);
            const uint16_t base = topologyEnabled ? 0 : 0x100;
            for (uint16_t n = 1; n <= 4; ++n) {
                const unsigned char prefix[4] = {10, 200, static_cast<unsigned char>(base >> 8),
                                                 static_cast<unsigned char>(n)};
                EISISNetworkTopologyNode made = SrNode(node(static_cast<uint16_t>(base + n)), n, prefix, "100.64.0.0");
                // Node 4 of each topology is disabled. In the enabled topology that is the only
                // one not originated; in the disabled topology the topology's own setting already
                // rules out all four.
                made.SetEnabled(n != 4);
                topology.AddNode(made);
            }
            ASSERT_NE(0u, router.AddNetworkTopology(topology));
        }
        EIsisGrid grid;
        grid.SetEnabled(false);
        // Two rows by three columns give six systems, starting at gridNode(1). The case uses
        // gridNode(6), the last of them, so a range that is one too short would show.
        grid.SetRows(2);
        grid.SetColumns(3);
        grid.SetStartSystemId(gridNode(1));
        ASSERT_NE(0u, router.AddGrid(grid));
        // The router with its topologies and grid is complete by now, so Make is told not to add
        // another one.
        Make(false, true, false);
        // The circuit the copy came on is not in the tables yet (its
        // adjacency has just come up): the purge goes back on it all the same.
        db->circuits.erase(db->circuits.begin());

        // Fragment 0 of the router itself is originated, so the router's own case needs a fragment
        // it does not have. The other systems originate nothing here, and fragment 0 serves for
        // them.
        const EIsisLspId id(c.system, 0, c.system == kOwnSystem ? 9 : 0);
        EIsisLSP copy = Lsp(0, 0, 0, 5, 1100);
        copy.GetPdu()->SetLspId(id);
        db->flags.clear();
        Receive(copy);
        EIsisLSP* stored = Stored(id);
        ASSERT_NE(nullptr, stored);
        if (c.purged) {
            EXPECT_EQ(0, stored->GetPdu()->GetRemainingLifetime()) << "our purge of it";
            // O comes first because it is the only circuit left in the tables; the receiving one
            // is flagged separately afterwards. With both circuits listed the same purge records
            // R+SRM twice, as the next table shows.
            EXPECT_EQ((Flags{"O+SRM", "R+SRM"}), db->flags)
                << "the purge goes out on every circuit, back to the sender whatever the tables hold";
        } else {
            EXPECT_EQ(1100, stored->GetPdu()->GetRemainingLifetime());
            EXPECT_EQ((Flags{"O+SRM", "O-SSN", "R-SRM"}), db->flags);
        }
    }
}

// Own-system ids the router no longer originates, stored or not, by
// lifetime, synchronisation and circuit kind.
TEST_F(LsdbReception, NotOriginatedOwnSystemLspTable)
{
    const EIsisLspId stale(kOwnSystem, 0, 9);
    struct Case {
        const char* name;
        bool stored;
        uint16_t life;
        bool synchronised;
        bool p2p;
        Flags flags;
        bool purgeStored;  // a purge of the id is in the store afterwards
        uint32_t seqAfter;
        bool collected;
    };
    // With synchronisation done, a live copy becomes a purge with the received number 12. Both
    // listed circuits are flagged and the receiving one once more, hence the second R+SRM. A
    // received purge leaves the store as it is, so a stored number 3 stays, and is acknowledged
    // only point-to-point. During a restart nothing is flagged, and the id is collected only if no
    // copy was stored.
    const Case cases[] = {
        {"no copy, purge, p2p", false, 0, true, true, {"R+SSN"}, false, 0, false},
        {"no copy, purge, LAN", false, 0, true, false, {}, false, 0, false},
        {"no copy, synchronised", false, 800, true, false, {"R+SRM", "O+SRM", "R+SRM"}, true, 12, false},
        {"no copy, restarting", false, 800, false, false, {}, false, 0, true},
        {"stored, purge, p2p", true, 0, true, true, {"R+SSN"}, false, 3, false},
        {"stored older, synchronised", true, 800, true, true, {"R+SRM", "O+SRM", "R+SRM"}, true, 12, false},
        {"stored, restarting", true, 800, false, false, {}, false, 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Make(c.p2p);
        if (!c.synchronised) {
            db->gracefulRestart = true;
            db->restartMode = 2;
            db->lsdbSynchronized = false;
            // Another LSP still expected keeps the start from completing.
            db->restartSync.expectedLsps[kPeerLsp] = 1;
        }
        if (c.stored) {
            // Built with system 0 and then given the stale id, because Learned takes only a
            // system. Its number 3 is below the received 12, so seqAfter shows which of the two
            // copies remained.
            EIsisLSP old = Learned(0, 3, 500);
            old.GetPdu()->SetLspId(stale);
            db->InsertLsp(old, false);
        }
        EIsisLSP copy = Lsp(0, 0, 0, 12, c.life);
        copy.GetPdu()->SetLspId(stale);
        db->flags.clear();
        Receive(copy);
        EXPECT_EQ(c.flags, db->flags);
        EIsisLSP* stored = Stored(stale);
        if (c.purgeStored) {
            ASSERT_NE(nullptr, stored);
            EXPECT_EQ(0, stored->GetPdu()->GetRemainingLifetime());
        }
        if (c.seqAfter == 0) {
            EXPECT_EQ(nullptr, stored);
        } else {
            ASSERT_NE(nullptr, stored);
            EXPECT_EQ(c.seqAfter, stored->GetSequenceNumber());
        }
        EXPECT_EQ(c.collected, db->restartSync.staleOwnLsps.count(stale) == 1);
    }
}

TEST_F(LsdbReception, AnExpectedLspThatArrivesDuringARestartIsNoLongerExpected)
{
    Make(false);
    db->gracefulRestart = true;
    db->restartMode = 1;
    db->lsdbSynchronized = false;
    db->restartSync.expectedLsps[kPeerLsp] = 1;
    // A second expected LSP, so that the arrival of the first shrinks the set to one instead of
    // emptying it and ending the restart.
    db->restartSync.expectedLsps[EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0)] = 1;
    Receive(Lsp(kPeer, 0, 0, 5, 600));
    EXPECT_EQ(0u, db->restartSync.expectedLsps.count(kPeerLsp));
    EXPECT_EQ(1u, db->restartSync.expectedLsps.size());
}

// The header is stored as received: number 5 and checksum 0x1234 survive although the CLVs the
// checksum covered are gone. Computing it anew over the bare header would make the entry disagree
// with what neighbours list for the same LSP.
TEST_F(LsdbReception, AHeaderOnlyCopyIsMarkedAndTeachesNothing)
{
    Make(false, true);
    EIsisLSP lsp = Lsp(kPeer, 0, 0, 5, 600);
    auto name = std::make_unique<EISISClvDynamicHostName>();
    name->SetHostName("peer-a");
    lsp.GetPdu()->AddClv(ShareClv(std::move(name)));
    Receive(lsp);
    EIsisLSP* stored = Stored(kPeerLsp);
    ASSERT_NE(nullptr, stored);
    EXPECT_TRUE(stored->headersOnly);
    EXPECT_TRUE(stored->GetPdu()->GetClvs().empty());
    EXPECT_EQ(5u, stored->GetSequenceNumber());
    EXPECT_EQ(0x1234, stored->GetChecksum());
    EXPECT_TRUE(db->hostNames.empty());
    EXPECT_TRUE(db->processedLspContents.empty());
    // Our purge of it is sent as the header it is.
    db->PurgeOwnLsp(*stored, false, 1);
    EXPECT_FALSE(Stored(kPeerLsp)->headersOnly);
}

// Learned contents.
TEST_F(LsdbReception, HostNamesAreLearnedAndANewerCopyReplacesOnlyTheName)
{
    Make(false, false);
    // An existing record without a name but with the values 77 and true, for the second system
    // only. Learning must fill in the name and leave these two alone, while the first system gets
    // a new record with 0 and false.
    db->hostNames[EIsisRouterId(kPeer + 1, 0)] = HostNameRecord{"", 77, true};
    for (uint32_t system : {kPeer, kPeer + 1}) {
        EIsisLSP lsp = Lsp(system, 0, 0, 5, 600);
        auto name = std::make_unique<EISISClvDynamicHostName>();
        name->SetHostName("first");
        lsp.GetPdu()->AddClv(ShareClv(std::move(name)));
        Receive(lsp);
    }
    EIsisLSP newer = Lsp(kPeer + 1, 0, 0, 6, 600);
    auto name = std::make_unique<EISISClvDynamicHostName>();
    name->SetHostName("second");
    newer.GetPdu()->AddClv(ShareClv(std::move(name)));
    Receive(newer);
    const HostNameRecord& a = db->hostNames.at(EIsisRouterId(kPeer, 0));
    EXPECT_EQ("first", a.hostName);
    EXPECT_EQ(0u, a.extendedCircuitId);
    EXPECT_FALSE(a.pointToPoint);
    const HostNameRecord& b = db->hostNames.at(EIsisRouterId(kPeer + 1, 0));
    EXPECT_EQ("second", b.hostName);
    EXPECT_EQ(77u, b.extendedCircuitId);
    EXPECT_TRUE(b.pointToPoint);
    // The index keeps the number of the copy last processed. It is 6 after the second copy, which
    // shows that the entry was renewed and not left at 5.
    ASSERT_EQ(1u, db->processedLspContents.count(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0)));
    EXPECT_EQ(6u, db->processedLspContents.at(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0)).sequenceNumber);
    // A purge erases the index entry and adds nothing.
    Receive(Lsp(kPeer + 1, 0, 0, 7, 0));
    EXPECT_EQ(0u, db->processedLspContents.count(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0)));
}

// The counter belongs to the receiving engine and must reflect the copies held, not the copies
// that ever came. Each copy carries one MAC group CLV with two records, so the count is 2, then 2
// - 2 + 2 = 2 for the newer copy, where adding without withdrawing would give 4. The purge brings
// it to 0.
TEST_F(LsdbReception, GroupStatisticsOfACopyAreWithdrawnBeforeTheNextIsCounted)
{
    Make(false, false);
    db->emulationMode = 3;
    auto withGroups = [](uint32_t seq) {
        EIsisLSP lsp = Lsp(kPeer, 0, 0, seq, 600);
        auto groups = std::make_unique<EISISGroupAddressClv>();
        EISISMACGroupSubClv mac;
        mac.records.resize(2);
        groups->macGroups.push_back(mac);
        lsp.GetPdu()->AddClv(ShareClv(std::move(groups)));
        return lsp;
    };
    constexpr int kMacGroups = 33;
    Receive(withGroups(5));
    EXPECT_EQ(2, receiving->GetStatistic(kMacGroups));
    Receive(withGroups(6));
    EXPECT_EQ(2, receiving->GetStatistic(kMacGroups)) << "withdrawn, then counted again";
    // Its purge withdraws what it contributed.
    Receive(Lsp(kPeer, 0, 0, 7, 0));
    EXPECT_EQ(0, receiving->GetStatistic(kMacGroups));
    // And a forgotten copy withdraws it too.
    Receive(withGroups(8));
    EXPECT_EQ(2, receiving->GetStatistic(kMacGroups));
    // Called directly, without a purge, to show that forgetting is what withdraws the
    // contribution. The LSP itself is still stored when its contents are forgotten.
    db->ForgetLspContents(*Stored(kPeerLsp));
    EXPECT_EQ(0, receiving->GetStatistic(kMacGroups));
}

// CSNP and PSNP entries.
SnpEntry Entry(uint32_t system, uint32_t seq, uint16_t life = 900, uint16_t checksum = 0x1234)
{
    // The defaults make matching easy: the checksum equals the one Lsp sets, and the lifetime 900
    // differs from the stored copies' 600, so a placeholder made from an entry can be recognised
    // by it.
    SnpEntry e;
    e.lspId = EIsisLspId(EIsisRouterId(system, 0), 0, 0);
    e.sequenceNumber = seq;
    e.remainingLifetime = life;
    e.checksum = checksum;
    return e;
}

TEST_F(LsdbReception, CsnpEntriesMergeWithTheStore)
{
    for (bool p2p : {false, true}) {
        SCOPED_TRACE(p2p ? "p2p" : "LAN");
        Reset();
        Make(p2p, true, false);
        // Systems 1, 3, 5 and 7 are stored with number 5, and own LSPs are left out by Make's last
        // argument, so the final list of systems can be compared in full.
        for (uint32_t s : {1u, 3u, 5u, 7u}) db->InsertLsp(Learned(kPeer + s, 5, 600), false);
        const int32_t count = db->lspCount;
        db->flags.clear();
        // 1 not listed; 2 lacking; 3 newer there; 4 lacking but purged;
        // 5 the same; 6 lacking; 7 older there.
        db->ProcessCsnpEntries(*receiving, EIsisLspId(), EIsisLspId(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF),
                               {Entry(kPeer + 2, 3), Entry(kPeer + 3, 9), Entry(kPeer + 4, 3, 0), Entry(kPeer + 5, 5),
                                Entry(kPeer + 6, 1), Entry(kPeer + 7, 2)},
                               false);
        // In order: LSP 1, absent from the CSNP, is sent (R+SRM!); 3 is requested (R+SSN); 7 is
        // answered with our copy (R-SSN, R+SRM!). The two R+SSN at the end are the requests for 2
        // and 6, which come after the merge is done. Point-to-point, the entries for 3 and 5 also
        // clear the SRM flag.
        Flags expected = {"R+SRM!", "R+SSN"};
        if (p2p) expected.push_back("R-SRM");
        if (p2p) expected.push_back("R-SRM");
        expected.push_back("R-SSN");
        expected.push_back("R+SRM!");
        expected.push_back("R+SSN");
        expected.push_back("R+SSN");
        EXPECT_EQ(expected, db->flags);
        // Two more, for 2 and 6. The purge of 4 gets no placeholder, since there is nothing to
        // fetch for an LSP that is already gone.
        EXPECT_EQ(count + 2, db->lspCount);
        std::vector<uint32_t> systems;
        for (const EIsisLSP& e : db->lspStore.lspList) systems.push_back(e.GetLspId().GetSystemId().GetHigh() - kPeer);
        // The placeholders have been inserted at their places in id order and not appended.
        EXPECT_EQ((std::vector<uint32_t>{1, 2, 3, 5, 6, 7}), systems);
        for (uint32_t s : {2u, 6u}) {
            EIsisLSP* placeholder = Stored(EIsisLspId(EIsisRouterId(kPeer + s, 0), 0, 0));
            EXPECT_TRUE(placeholder->placeholder);
            EXPECT_TRUE(placeholder->headersOnly);
            EXPECT_TRUE(placeholder->encoded);
            // Number 0 lies below that of any real LSP, so whatever copy the neighbour sends
            // counts as newer and replaces the placeholder.
            EXPECT_EQ(0u, placeholder->GetSequenceNumber());
            EXPECT_EQ(900, placeholder->GetPdu()->GetRemainingLifetime());
        }
        // The placeholders were requested, in order.
        EXPECT_EQ(EIsisLspId(EIsisRouterId(kPeer + 2, 0), 0, 0), db->flaggedIds[db->flaggedIds.size() - 2]);
        EXPECT_EQ(EIsisLspId(EIsisRouterId(kPeer + 6, 0), 0, 0), db->flaggedIds.back());
    }
}

TEST_F(LsdbReception, ACsnpRangeBoundsWhatItSaysIsMissing)
{
    // The CSNP lists nothing, yet it speaks only for +2 to +4. Of the stored 1, 3 and 5 just 3
    // lies within, so it alone is sent. Ignoring the range would flood all three each time a
    // neighbour splits its database over several CSNPs.
    Make(false, true, false);
    for (uint32_t s : {1u, 3u, 5u}) db->InsertLsp(Learned(kPeer + s, 5, 600), false);
    db->flags.clear();
    db->ProcessCsnpEntries(*receiving, EIsisLspId(EIsisRouterId(kPeer + 2, 0), 0, 0),
                           EIsisLspId(EIsisRouterId(kPeer + 4, 0), 0, 0), {}, false);
    ASSERT_EQ((Flags{"R+SRM!"}), db->flags);
    EXPECT_EQ(EIsisLspId(EIsisRouterId(kPeer + 3, 0), 0, 0), db->flaggedIds.back());
}

// ISO 10589 7.3.15.2 c from the wire: a received CSNP without an LSP
// entries CLV (the CSNP of a database that holds nothing of its range)
// says that its sender lacks every LSP of that range. Each stored LSP from
// the CSNP's start to its end, ours and other systems' alike, is flagged to
// go out on the receiving circuit and leaves when the SRM timer fires;
// those outside the range are not, at either level and on either kind of
// circuit (on a LAN the neighbour is the designated IS, whose CSNPs count).
struct LsdbCsnpFromTheWire : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
};

TEST_F(LsdbCsnpFromTheWire, WithoutLspEntriesEveryLspOfItsRangeGoesOut)
{
    using isisengine_test::EngineLab;
    using isisengine_test::UpNeighbour;
    using EmProto_SimHost::PacketLayer::SentFrames;
    const EIsisRouterId neighbourSystem(0x19216800, 0x1101);
    const EIsisRouterId neighbourMac(0x02000000, 0x1101);
    // Put in front of each PDU, because OnReceivedFrame takes the frame with its LLC header and
    // not the bare PDU.
    const unsigned char llc[] = {0xFE, 0xFE, 0x03};
    const auto id = [](uint32_t high, uint16_t low = 0, uint8_t fragment = 0) {
        return EIsisLspId(EIsisRouterId(high, low), 0, fragment);
    };
    // Other systems' LSPs below and above ours, and our zeroth LSP.
    const EIsisLspId a = id(kPeer + 1);
    // The gap between kPeer + 1 and kPeer + 3 is used by a case whose range starts at kPeer + 2,
    // an id that is not stored, so the range's start need not match an LSP.
    const EIsisLspId b = id(kPeer + 3);
    const EIsisLspId ours(EIsisPseudonodeId(kOwnSystem, 0), 0);
    const EIsisLspId c = id(0x30000000);
    const std::string A = a.ToHexString(), B = b.ToHexString(), O = ours.ToHexString(), C = c.ToHexString();
    const EIsisLspId lowest;
    const EIsisLspId highest(EIsisRouterId(0xFFFFFFFFu, 0xFFFF), 0xFF, 0xFF);
    using Ids = std::vector<std::string>;
    // The expected ids are hex strings in ascending order. The flagged and sent ids are sorted
    // before the comparison, so the order in which they are queued or sent is not part of the
    // test.
    const struct {
        const char* name;
        bool p2p;
        EIsisLspId start;
        EIsisLspId end;
        Ids flagged;
    } cases[] = {
        {"p2p, the whole range", true, lowest, highest, {A, B, O, C}},
        {"LAN, the whole range", false, lowest, highest, {A, B, O, C}},
        {"p2p, from between two stored LSPs to ours", true, id(kPeer + 2), ours, {B, O}},
        {"LAN, from ours to past the last", false, ours, highest, {O, C}},
        {"p2p, exactly one stored LSP", true, a, a, {A}},
        {"LAN, a range between the stored LSPs", false, id(kPeer + 4), id(0x11223344, 0x55AA, 0xFF), {}},
    };
    // Twelve rounds, two levels by six cases, each with an EngineLab of its own so that no flag,
    // LSP or adjacency carries over.
    for (const int level : {1, 2}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(std::string(k.name) + ", level " + std::to_string(level));
            EngineLab lab;
            EISISRouter& router = lab.port.AddRouter(kRouterSystemId);
            router.GetAreaAddressList().Add(IsisTest::Bytes("49 00 01"));
            // Level and network type are set on the interface before the engine is made for it.
            lab.port.Interface(1).SetLevel(level == 1 ? EISISInterface::kLevel1 : EISISInterface::kLevel2);
            if (k.p2p) lab.port.Interface(1).SetNetworkType(ELSInterface::kNetworkPointToPoint);
            EISISStateMachine& e = lab.Make(level);
            lab.LinkUp();
            // A router that keeps the headers of what it learns and floods
            // only its own LSPs: the answer goes out all the same.
            ASSERT_TRUE(lab.lsdb->storeHeadersOnly);
            ASSERT_TRUE(lab.lsdb->floodOwnLspsOnly);
            auto* peer = new UpNeighbour(&e);
            peer->SetNeighbor(neighbourSystem, neighbourMac, 30, 64);
            e.AddNeighbour(peer);
            e.sendCsnpOnTimer = true;
            // On a LAN a CSNP is taken as complete information only from the designated IS, so the
            // neighbour is entered as that. Point-to-point there is no such role.
            if (!k.p2p) e.disSystemId = neighbourSystem;
            unsigned char mac[6];
            neighbourMac.ToBytes(mac);
            // Sends a PDU the whole way in: encoded, framed, handed to the engine, and then pumped
            // through the database. Pump comes before the return because the callers read the
            // store and the flags directly afterwards.
            auto receive = [&](EISISMessage& pdu) {
                EmProto_EBlob bytes;
                bytes.SetCapacity(pdu.GetPduLength(), false);
                pdu.Encode(bytes, 0);
                std::vector<unsigned char> frame(llc, llc + 3);
                frame.insert(frame.end(), bytes.GetData(), bytes.GetData() + bytes.GetSize());
                EISISStateMachine::OnReceivedFrame(&e, frame.data(), static_cast<int32_t>(frame.size()), mac);
                lab.lsdb->Pump();
            };
            // The neighbour floods the other systems' LSPs in.
            for (const EIsisLspId& other : {a, b, c}) {
                std::unique_ptr<EISISBaseLinkState> lsp;
                if (level == 1) {
                    lsp = std::make_unique<EISISLinkStateL1>();
                } else {
                    lsp = std::make_unique<EISISLinkStateL2>();
                }
                lsp->SetLspId(other);
                lsp->SetSequenceNumber(7);
                lsp->SetChecksum(1);
                lsp->SetRemainingLifetime(1200);
                auto areas = std::make_unique<EISISClvAreaAddresses>();
                areas->AddAreaAddress(IsisTest::Bytes("49 00 01"));
                lsp->AddClv(ShareClv(std::move(areas)));
                receive(*lsp);
            }
            Ids stored;
            for (const EIsisLSP& l : lab.lsdb->lspStore.lspList) stored.push_back(l.GetLspId().ToHexString());
            // A guard for the cases below: the store holds exactly the four LSPs, in id order with
            // ours between B and C. Without it a missing LSP would look like a wrong range.
            ASSERT_EQ((Ids{A, B, O, C}), stored);
            // Whatever was flagged on the way in goes out first, and the
            // clock passes the hold that keeps an LSP from leaving twice
            // within the retransmit interval (ISO 10589 7.3.15.5).
            e.lspsPerBurst = 10;
            lab.lsdb->Fire(EISISStateMachine::kSrmTimer);
            clock->Advance(60000);
            Ids before;
            // The queue must be empty here; an LSP still flagged from the flooding would be
            // counted as the CSNP's doing.
            e.srmLsps.ForEach([&](const EIsisLSP& l) { before.push_back(l.GetLspId().ToHexString()); });
            ASSERT_EQ(Ids{}, before) << "nothing waits to go out before the CSNP";

            std::unique_ptr<EISISBaseCompleteSequence> csnp;
            if (level == 1) {
                csnp = std::make_unique<EISISCompleteSequenceL1>();
            } else {
                csnp = std::make_unique<EISISCompleteSequenceL2>();
            }
            csnp->SetSourceId(neighbourSystem);
            csnp->GetStartLspId() = k.start;
            csnp->GetEndLspId() = k.end;
            receive(*csnp);

            Ids flagged;
            e.srmLsps.ForEach([&](const EIsisLSP& l) { flagged.push_back(l.GetLspId().ToHexString()); });
            std::sort(flagged.begin(), flagged.end());
            EXPECT_EQ(k.flagged, flagged);
            // The simulated packet layer's list already holds earlier frames, so only those from
            // this index on belong to the SRM timer that is fired next.
            const size_t sentBefore = SentFrames().size();
            lab.lsdb->Fire(EISISStateMachine::kSrmTimer);
            Ids sent;
            const auto frames = SentFrames();
            for (size_t i = sentBefore; i < frames.size(); ++i) {
                auto pdu = EISISMessage::CreateFromBlob(frames[i].bytes, 0, EIsisRouterId(), nullptr);
                // Frames that are not link state PDUs give a null pointer here and are passed
                // over, so hellos or sequence number PDUs among them do not disturb the result.
                if (auto* lsp = dynamic_cast<EISISBaseLinkState*>(pdu.get())) {
                    EXPECT_EQ(level, lsp->GetLevel());
                    sent.push_back(lsp->GetLspId().ToHexString());
                }
            }
            std::sort(sent.begin(), sent.end());
            EXPECT_EQ(k.flagged, sent);
        }
    }
}

TEST_F(LsdbReception, PsnpEntriesRequestWhatIsLackingWithoutThePlaceholderMark)
{
    Make(true, true, false);
    // Only +3 is stored. Its entry matches and acts as an acknowledgement (R-SRM); +1 is lacking
    // and gets requested (R+SSN); +4 is lacking too, but its entry has number 0, so it names no
    // LSP to fetch and leaves no trace.
    db->InsertLsp(Learned(kPeer + 3, 5, 600), false);
    db->flags.clear();
    db->ProcessPsnpEntries(*receiving, {Entry(kPeer + 1, 4), Entry(kPeer + 3, 5), Entry(kPeer + 4, 0)}, false);
    EXPECT_EQ((Flags{"R-SRM", "R+SSN"}), db->flags);
    EIsisLSP* requested = Stored(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0));
    ASSERT_NE(nullptr, requested);
    EXPECT_FALSE(requested->placeholder);
    EXPECT_TRUE(requested->headersOnly) << "never transmitted";
    EXPECT_EQ(0u, requested->GetSequenceNumber());
    EXPECT_EQ(nullptr, Stored(EIsisLspId(EIsisRouterId(kPeer + 4, 0), 0, 0)));
    // A received copy takes the entry's place.
    db->storeHeadersOnly = false;
    // Number 4 beats the entry's 0. Since storeHeadersOnly was just switched off, the cleared
    // headersOnly mark proves that the received copy stands in the store and not the old entry
    // with a new number.
    Receive(Lsp(kPeer + 1, 0, 0, 4, 600));
    EXPECT_EQ(4u, Stored(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0))->GetSequenceNumber());
    EXPECT_FALSE(Stored(EIsisLspId(EIsisRouterId(kPeer + 1, 0), 0, 0))->headersOnly);
}

// ISO 10589 7.3.17: an entry older than the stored copy is answered with
// the copy on a point-to-point circuit and by the LAN's designated IS; the
// other systems of a LAN leave the answer to it.
TEST_F(LsdbReception, APsnpIsAnsweredPointToPointAndByTheDesignatedIs)
{
    const struct {
        const char* name;
        bool p2p;
        bool dis;
        const char* flag;
    } cases[] = {
        {"p2p", true, false, "R+SRM!"},
        {"LAN, DIS", false, true, "R+SRM!"},
        {"LAN, not DIS", false, false, "R+SRM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Make(c.p2p, true, false);
        // Make leaves the role alone, so it is set here, before the PSNP is processed. It decides
        // on a LAN between the answering flag R+SRM! and the plain R+SRM; point-to-point it is
        // false and the answer goes out all the same.
        receiving->isDis = c.dis;
        db->InsertLsp(Learned(kPeer + 3, 5, 600), false);
        db->flags.clear();
        db->ProcessPsnpEntries(*receiving, {Entry(kPeer + 3, 0)}, false);
        EXPECT_EQ((Flags{"R-SSN", c.flag}), db->flags);
    }
}

TEST_F(LsdbReception, ACsnpChecksumConflictForgetsContentsButChecksumZeroDoesNot)
{
    struct Case {
        uint16_t checksum;
        bool forgotten;
        bool purged;
    };
    // The stored checksum is 0x1234. Zero in an entry is not taken as a checksum to compare, the
    // equal value is no conflict, and 0x5555 is one: the learned contents are dropped and the copy
    // is purged although the numbers agree.
    for (const Case c : {Case{0, false, false}, Case{0x1234, false, false}, Case{0x5555, true, true}}) {
        SCOPED_TRACE(c.checksum);
        Reset();
        Make(true, false);
        Receive(Lsp(kPeer, 0, 0, 5, 600));
        ASSERT_EQ(1u, db->processedLspContents.count(kPeerLsp));
        db->ProcessCsnpEntries(*receiving, kPeerLsp, kPeerLsp, {Entry(kPeer, 5, 600, c.checksum)}, false);
        EXPECT_EQ(c.forgotten, db->processedLspContents.count(kPeerLsp) == 0);
        EXPECT_EQ(c.purged, Stored(kPeerLsp)->GetPdu()->GetRemainingLifetime() == 0);
    }
}

// Another system's LSP would be purged on such a conflict, but our own is still valid and is
// installed again instead. Its lifetime is back above 1000 s, whatever the entry's 100 said, and
// the cleared encoded mark makes the next transmit take a higher number.
TEST_F(LsdbReception, AnSnpChecksumConflictOnAnOwnLspReinstallsIt)
{
    Make(true);
    const EIsisLspId id = db->ownFragments.ownLsps.front()->GetLspId();
    db->GetLspForTransmit(id);
    const uint32_t seq = Stored(id)->GetSequenceNumber();
    db->flags.clear();
    SnpEntry entry;
    entry.lspId = id;
    entry.sequenceNumber = seq;
    entry.remainingLifetime = 100;
    entry.checksum = static_cast<uint16_t>(Stored(id)->GetChecksum() ^ 0xFF);
    db->ProcessPsnpEntries(*receiving, {entry}, false);
    EXPECT_FALSE(Stored(id)->encoded);
    EXPECT_GT(Stored(id)->GetPdu()->GetRemainingLifetime(), 1000);
    EXPECT_EQ((Flags{"R+SRM", "O+SRM"}), db->flags);
}

// Labels from prefix SIDs.
struct LsdbLearnedLabels : LsdbReception {
    // Refers to a router added to the fixture's port, so Reset makes it stale. MakeWithLabels sets
    // it again for the new port.
    EISISRouter* router = nullptr;
    RecordingDb& MakeWithLabels()
    {
        router = &P().AddRouter(kRouterSystemId);
        // Without this setting no label is learned at all, as the last test shows. It is made
        // before the database is built, which is why the router is added here and Make is told not
        // to.
        router->SetNsmSrExport(true);
        Make(false, false, false);
        // No engine is attached until a test attaches one: the SR update
        // goes out in the first engine's name.
        db->stateMachines.clear();
        return *db;
    }
    using Ranges = std::vector<std::pair<uint32_t, uint32_t>>;  // first label, size
    // The ranges are joined end to end in the order listed. With the defaults, indexes 0 to 99
    // give 16000 to 16099, indexes 100 to 149 give 20000 to 20049, and 150 is beyond them.
    static EISISClvPtr Capability(const Ranges& ranges = {{16000, 100}, {20000, 50}})
    {
        return ShareClv(IsisTest::SrgbCapability(ranges));
    }
    // A router capability CLV as it came.
    static EISISClvPtr Received(const std::vector<uint8_t>& bytes)
    {
        EmProto_EBlob blob;
        blob.Assign(bytes.data(), static_cast<int>(bytes.size()));
        std::unique_ptr<EISISClvField> clv = EISISClvField::Create(bytes[0], nullptr);
        // Decode returns the octets it used. Requiring all of them catches a sub-CLV that was
        // skipped or cut short before its ranges are put to use.
        EXPECT_EQ(bytes.size(), clv->Decode(blob, 0, nullptr));
        return ShareClv(std::move(clv));
    }
    // The ranges in one multi-range SR capability; none: SR algorithms only.
    static EISISClvPtr MultiRangeCapability(const Ranges& ranges)
    {
        auto capability = std::make_unique<EISISClvRouterCapability>();
        // Without ranges the CLV carries only an algorithm. It is still a router capability, so a
        // test can check that one lacking ranges does not hide the ranges of another.
        if (ranges.empty()) {
            EISISSubClvSRAlgo algorithms;
            algorithms.algorithms = {0};
            capability->srAlgos = {algorithms};
        } else {
            EISISSubClvSRCapNew all;
            for (auto [base, size] : ranges) all.AddRange(base, size);
            capability->srCapNews = {all};
        }
        return ShareClv(std::move(capability));
    }
    // Each address becomes a /32 route with one prefix SID. With flags 0 the number is an index
    // into the originator's ranges; with kV it is the label itself.
    static EISISClvPtr Prefixes(const std::vector<std::pair<const char*, uint32_t>>& entries, uint8_t flags = 0)
    {
        auto clv = std::make_unique<EISISClvExIPERI>();
        for (const auto& [address, sid] : entries) {
            EISISClvExIPERI::RouteData route;
            EmProto_EIPAddress a;
            a.FromString(address);
            route.SetPrefix(a, 32);
            auto prefixSid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
            prefixSid->value.sid = sid;
            prefixSid->value.flags = flags;
            route.AddSubClv(std::move(prefixSid));
            clv->AddRoute(route);
        }
        return ShareClv(std::move(clv));
    }
    int64_t Label(const char* address)
    {
        EmProto_EIPMaskedAddress prefix;
        prefix.FromString(address);
        prefix.SetPrefixLength(32);
        // Three outcomes have to be kept apart: -1 means no label is held for the prefix, 0 means
        // one is held but its index lies beyond the ranges, and any other value is the label, or
        // the bare index where no ranges are known.
        return router->GetLearnedLabels().LabelOf(prefix).value_or(-1);
    }
};

TEST_F(LsdbLearnedLabels, IndexesAreTranslatedOverTheOriginatorsRanges)
{
    MakeWithLabels();
    // MakeWithLabels has emptied the list, so this engine becomes the first and its item id,
    // interface index and name go into the SR update.
    db->stateMachines.push_back(receiving);
    receiving->itemId = 41;
    receiving->ifIndex = 7;
    receiving->itemName = "veth-sr";
    EIsisLSP lsp = Lsp(kPeer, 0, 0, 5, 600);
    lsp.GetPdu()->AddClv(Capability());
    lsp.GetPdu()->AddClv(Prefixes({{"10.0.0.1", 120}, {"10.0.0.2", 160}, {"10.0.0.3", 5}}));
    Receive(lsp);
    // Index 120 passes the 100 labels of the first range and is number 20 in the second, so 20000
    // + 20. Index 160 is past the 150 labels of both ranges, and 5 lies in the first.
    EXPECT_EQ(20020, Label("10.0.0.1"));
    EXPECT_EQ(0, Label("10.0.0.2")) << "beyond every range";
    EXPECT_EQ(16005, Label("10.0.0.3"));
    EXPECT_EQ(1, H().nsm.Count(EISISNSMMessageHandler::kSrUpdate)) << "once, for the first label";
    // The first engine's item id, interface index and name.
    for (const auto& m : H().nsm.messages) {
        if (m.type != EISISNSMMessageHandler::kSrUpdate) continue;
        // Two 4-octet numbers and then a name field of fixed size, read below at offsets 0, 4 and
        // 8.
        ASSERT_EQ(8u + EISISNSMMessageHandler::kSrUpdateNameSize, m.body.size());
        uint32_t item = 0;
        uint32_t index = 0;
        std::memcpy(&item, m.body.data(), 4);
        std::memcpy(&index, m.body.data() + 4, 4);
        EXPECT_EQ(41u, item);
        EXPECT_EQ(7u, index);
        EXPECT_EQ("veth-sr", std::string(reinterpret_cast<const char*>(m.body.data() + 8)));
    }
    // Fragment 1 without a capability uses the cached one; a label with
    // the V flag is taken as it is.
    EIsisLSP fragment = Lsp(kPeer, 0, 1, 5, 600);
    fragment.GetPdu()->AddClv(Prefixes({{"10.0.0.4", 7}}));
    Receive(fragment);
    EIsisLSP labelled = Lsp(kPeer + 1, 0, 0, 5, 600);
    labelled.GetPdu()->AddClv(Prefixes({{"10.0.0.5", 3003}}, EISISPrefixSidValue::kV));
    Receive(labelled);
    EXPECT_EQ(16007, Label("10.0.0.4"));
    EXPECT_EQ(3003, Label("10.0.0.5"));
    EXPECT_EQ(1, H().nsm.Count(EISISNSMMessageHandler::kSrUpdate));
}

TEST_F(LsdbLearnedLabels, WithoutACapabilityTheIndexIsStoredAndANewerSidReplacesIt)
{
    MakeWithLabels();
    // Fragment 1 comes first and has no capability, so index 12 is held as it is. When fragment 0
    // brings the ranges, the index is resolved again without fragment 1 being received anew: 16000
    // + 12. The newer fragment's index 110 then falls into the second range, 20000 + 10.
    EIsisLSP first = Lsp(kPeer, 0, 1, 5, 600);
    first.GetPdu()->AddClv(Prefixes({{"10.0.0.9", 12}}));
    Receive(first);
    EXPECT_EQ(12, Label("10.0.0.9"));
    EXPECT_EQ(0, H().nsm.Count(EISISNSMMessageHandler::kSrUpdate)) << "no engine attached";
    EIsisLSP zeroth = Lsp(kPeer, 0, 0, 5, 600);
    zeroth.GetPdu()->AddClv(Capability());
    zeroth.GetPdu()->AddClv(Prefixes({{"10.0.0.8", 1}}));
    Receive(zeroth);
    EXPECT_EQ(16001, Label("10.0.0.8"));
    EXPECT_EQ(16012, Label("10.0.0.9")) << "learned before fragment 0 came, and again with its ranges";
    EIsisLSP newer = Lsp(kPeer, 0, 1, 6, 600);
    newer.GetPdu()->AddClv(Prefixes({{"10.0.0.9", 110}}));
    Receive(newer);
    EXPECT_EQ(20010, Label("10.0.0.9"));
}

// A router may send its capabilities in several router capability CLVs,
// in one LSP or over its fragments (RFC 7981 section 2): an index is
// resolved over what all of them carry, whichever came first.
TEST_F(LsdbLearnedLabels, ACapabilitySplitOverClvsAndFragmentsGivesTheLabelsOfTheWhole)
{
    // The code points are shared by the whole process, so the current set is kept and published
    // again at the end. The loop uses only EXPECT checks, which do not leave the test early and so
    // do not skip that last step.
    const EISISSubClvCodePoints saved = EISISSubClvCodePoints::Current();
    struct Case {
        const char* name;
        uint32_t form;
        std::vector<EISISClvPtr> zeroth;  // fragment 0's capability CLVs
        std::vector<EISISClvPtr> first;   // fragment 1's
        bool firstComesFirst;
    };
    const Ranges a = {{16000, 100}};
    const Ranges b = {{20000, 50}};
    const Case cases[] = {
        {"one CLV", 0, {Capability()}, {}, false},
        // RFC 8667 2.3: the first SID/Label of 4 octets.
        {"one CLV as it came, a 4-octet SID/Label", 0,
         {Received({0xF2, 0x1C, 0x0A, 0x00, 0x00, 0x01, 0x00, 0x02, 0x0A, 0x80, 0x00, 0x00, 0x64, 0x01, 0x04,
                    0x00, 0x00, 0x3E, 0x80, 0x02, 0x09, 0x80, 0x00, 0x00, 0x32, 0x01, 0x03, 0x00, 0x4E, 0x20})},
         {}, false},
        {"two CLVs", 0, {Capability(a), Capability(b)}, {}, false},
        {"over two fragments", 0, {Capability(a)}, {Capability(b)}, false},
        {"three CLVs over two fragments, fragment 1 first", 0, {Capability(a), MultiRangeCapability({})},
         {Capability(b)}, true},
        {"several ranges in fragment 1 only", 1, {MultiRangeCapability({})}, {MultiRangeCapability({a[0], b[0]})},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EISISSubClvCodePoints codes = saved;
        codes.srCapabilityForm = c.form;
        // Published before the database is rebuilt and before any LSP comes in, so the whole round
        // works with one form of the SR capability.
        EISISSubClvCodePoints::Publish(codes);
        Reset();
        MakeWithLabels();
        EIsisLSP zeroth = Lsp(kPeer, 0, 0, 5, 600);
        for (const EISISClvPtr& clv : c.zeroth) zeroth.GetPdu()->AddClv(clv);
        zeroth.GetPdu()->AddClv(Prefixes({{"10.0.0.1", 120}, {"10.0.0.2", 5}}));
        EIsisLSP first = Lsp(kPeer, 0, 1, 5, 600);
        for (const EISISClvPtr& clv : c.first) first.GetPdu()->AddClv(clv);
        first.GetPdu()->AddClv(Prefixes({{"10.0.0.3", 149}, {"10.0.0.4", 150}}));
        // Arrival order must not change the result. Even with fragment 1 first, fragment 0's range
        // counts as the first one: index 120 gives 20020 in each row, where joining the ranges by
        // arrival would give 16070.
        if (c.firstComesFirst) {
            Receive(first);
            Receive(zeroth);
        } else {
            Receive(zeroth);
            Receive(first);
        }
        EXPECT_EQ(20020, Label("10.0.0.1"));
        EXPECT_EQ(16005, Label("10.0.0.2"));
        // Indexes 149 and 150 sit on either side of the end of the joined ranges, 100 + 50 labels,
        // so an error of one in either direction shows.
        EXPECT_EQ(20049, Label("10.0.0.3"));
        EXPECT_EQ(0, Label("10.0.0.4")) << "beyond every range";
    }
    EISISSubClvCodePoints::Publish(saved);
}

// The ranges an index is resolved over are those of the copies the
// database holds: a new instance with another SRGB takes the labels of
// all of the system's LSPs along, a purge and an age-out (ISO 10589
// 7.3.16.4) take its ranges away.
TEST_F(LsdbLearnedLabels, TheRangesFollowTheCopyTheyCameIn)
{
    MakeWithLabels();
    db->Deliver(EISISLinkStateDB::kEventStart);
    auto receive = [&](uint8_t fragment, uint32_t sequence, uint16_t lifetime, const Ranges& ranges,
                       const std::vector<std::pair<const char*, uint32_t>>& prefixes) {
        EIsisLSP lsp = Lsp(kPeer, 0, fragment, sequence, lifetime);
        if (!ranges.empty()) lsp.GetPdu()->AddClv(Capability(ranges));
        if (!prefixes.empty()) lsp.GetPdu()->AddClv(Prefixes(prefixes));
        Receive(lsp);
    };
    receive(0, 5, 600, {{16000, 100}}, {{"10.0.0.1", 5}});
    receive(1, 5, 600, {}, {{"10.0.0.2", 7}});
    EXPECT_EQ(16005, Label("10.0.0.1"));
    EXPECT_EQ(16007, Label("10.0.0.2"));

    // A new instance with another SRGB.
    receive(0, 6, 600, {{30000, 100}}, {{"10.0.0.1", 5}});
    EXPECT_EQ(30005, Label("10.0.0.1"));
    // Fragment 1 was not received again; its index 7 was resolved anew over 30000 when fragment 0
    // changed.
    EXPECT_EQ(30007, Label("10.0.0.2")) << "fragment 1's label follows its system's SRGB";
    receive(2, 5, 600, {}, {{"10.0.0.3", 9}});
    EXPECT_EQ(30009, Label("10.0.0.3"));

    // A purge of fragment 0: no ranges are left for what comes after it.
    receive(0, 7, 0, {}, {});
    receive(1, 6, 600, {}, {{"10.0.0.2", 8}});
    // With the ranges purged the index 8 itself is what is held. It would be 30008 if the purged
    // copy's ranges were still in use.
    EXPECT_EQ(8, Label("10.0.0.2"));

    // Fragment 0 again, until it ages out.
    receive(0, 8, 100, {{40000, 100}}, {{"10.0.0.1", 5}});
    EXPECT_EQ(40005, Label("10.0.0.1"));
    EXPECT_EQ(40008, Label("10.0.0.2"));
    EXPECT_EQ(40009, Label("10.0.0.3"));
    // Fragment 0 came with 100 s, so this tick ages it out. The header stays in the store as a
    // purge, but its ranges no longer count, and index 4 arriving next is held as 4.
    clock->Advance(100000);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    ASSERT_NE(nullptr, Stored(EIsisLspId(EIsisRouterId(kPeer, 0), 0, 0)));
    EXPECT_EQ(0, Stored(EIsisLspId(EIsisRouterId(kPeer, 0), 0, 0))->GetPdu()->GetRemainingLifetime());
    receive(2, 6, 600, {}, {{"10.0.0.3", 4}});
    EXPECT_EQ(4, Label("10.0.0.3"));
}

// A prefix SID is advertised with its prefix (RFC 8667 2.1): the label it
// gives lives as long as an LSP held gives it. A new instance that no
// longer lists the prefix, a purge and an age-out (ISO 10589 7.3.16.4) each
// take it away; a prefix that another LSP still gives has that LSP's label;
// and the indexes of a system's other fragments follow its SRGB away.
TEST_F(LsdbLearnedLabels, ALabelLivesAsLongAsAnLspGivesIt)
{
    MakeWithLabels();
    db->Deliver(EISISLinkStateDB::kEventStart);
    auto receive = [&](uint32_t system, uint8_t fragment, uint32_t sequence, uint16_t lifetime, const Ranges& ranges,
                       const std::vector<std::pair<const char*, uint32_t>>& prefixes, uint8_t flags = 0) {
        EIsisLSP lsp = Lsp(system, 0, fragment, sequence, lifetime);
        if (!ranges.empty()) lsp.GetPdu()->AddClv(Capability(ranges));
        if (!prefixes.empty()) lsp.GetPdu()->AddClv(Prefixes(prefixes, flags));
        Receive(lsp);
    };
    // The lifetimes are staggered for the three clock steps below: the second system's LSP has 300
    // s, fragments 0 and 1 have 600 s and fragment 2 has 900 s.
    const Ranges srgb = {{16000, 100}};
    receive(kPeer, 0, 5, 600, srgb, {{"10.0.0.1", 1}, {"10.0.0.2", 2}});
    receive(kPeer, 1, 5, 600, {}, {{"10.0.0.3", 3}});
    receive(kPeer, 2, 5, 900, {}, {{"10.0.0.5", 5}});
    receive(kPeer + 1, 0, 5, 300, {}, {{"10.0.0.4", 3004}}, EISISPrefixSidValue::kV);
    EXPECT_EQ(16001, Label("10.0.0.1"));
    EXPECT_EQ(16002, Label("10.0.0.2"));
    EXPECT_EQ(16003, Label("10.0.0.3"));
    EXPECT_EQ(3004, Label("10.0.0.4"));

    receive(kPeer, 0, 6, 600, srgb, {{"10.0.0.1", 1}});
    // The fragment's other prefix and fragment 1's label must survive, so a new instance takes
    // away only what it no longer lists.
    EXPECT_EQ(-1, Label("10.0.0.2")) << "a new instance without the prefix";
    EXPECT_EQ(16001, Label("10.0.0.1"));
    EXPECT_EQ(16003, Label("10.0.0.3"));

    // Another system gives 10.0.0.1 a label too: the latest holds, and
    // once that system's LSP is purged the first system's is back.
    receive(kPeer + 2, 0, 5, 600, {}, {{"10.0.0.1", 3001}}, EISISPrefixSidValue::kV);
    EXPECT_EQ(3001, Label("10.0.0.1"));
    receive(kPeer + 2, 0, 6, 0, {}, {});
    // The first system's LSP was not received again. Its label has to be found among the LSPs
    // still held, which is why withdrawing a label cannot simply erase the prefix.
    EXPECT_EQ(16001, Label("10.0.0.1"));

    receive(kPeer, 1, 6, 0, {}, {});
    EXPECT_EQ(-1, Label("10.0.0.3")) << "purged";

    clock->Advance(300000);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(-1, Label("10.0.0.4")) << "aged out";
    EXPECT_EQ(16001, Label("10.0.0.1"));
    // Now 600 s in all. Fragment 0 ages out and takes both its own label and the SRGB with it, so
    // fragment 2, valid for 300 s more, falls back from 16005 to the bare index 5.
    clock->Advance(300000);
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    ASSERT_NE(nullptr, Stored(EIsisLspId(EIsisRouterId(kPeer, 0), 0, 0)));
    EXPECT_EQ(0, Stored(EIsisLspId(EIsisRouterId(kPeer, 0), 0, 0))->GetPdu()->GetRemainingLifetime());
    EXPECT_EQ(-1, Label("10.0.0.1")) << "fragment 0 aged out";
    EXPECT_EQ(5, Label("10.0.0.5")) << "fragment 2's index, without the SRGB that went with fragment 0";
    // Removed after the zero-age lifetime, nothing comes back.
    clock->Advance(300000);
    // At 900 s fragment 0's header is 300 s past ageing out, beyond the 60 s it is kept, and is
    // removed. Fragment 2's lifetime ends in the same tick, so its label goes as well.
    db->Fire(EISISLinkStateDB::kTimerLspTick);
    EXPECT_EQ(nullptr, Stored(EIsisLspId(EIsisRouterId(kPeer, 0), 0, 0)));
    EXPECT_EQ(-1, Label("10.0.0.1"));
    EXPECT_EQ(-1, Label("10.0.0.5")) << "fragment 2 aged out as well";
}

TEST_F(LsdbLearnedLabels, AnIpv6PrefixSidCountsOnlyAsTheFirstSubClv)
{
    // Builds a /128 route with the same two sub-CLVs in either order. Only the order differs
    // between the two prefixes, so a label missing for the second can have no other cause.
    auto route = [](const char* address, bool sidFirst) {
        EISISClvIPv6Reachability::RouteData entry;
        EmProto_EIPAddress a;
        a.FromString(address);
        entry.SetPrefix(a, 128);
        auto sid = std::make_unique<EISISSubClvPrefixIPv6Sid>();
        sid->value.sid = 3;
        auto flags = std::make_unique<EISISSubClvIPv6ExtendedReachabilityAttrFlags>();
        if (sidFirst) {
            entry.AddSubClv(std::move(sid));
            entry.AddSubClv(std::move(flags));
        } else {
            entry.AddSubClv(std::move(flags));
            entry.AddSubClv(std::move(sid));
        }
        return entry;
    };
    auto learnedFrom = [&](bool multiTopology) {
        Reset();
        MakeWithLabels();
        // Set after the database was built and before the LSP is received, since it is the
        // reception that decides which CLVs are looked at.
        db->multiTopologyEnabled = multiTopology;
        auto clv = std::make_unique<EISISClvIPv6Reachability>();
        clv->AddRoute(route("2001:db8::1", true));
        clv->AddRoute(route("2001:db8::2", false));
        EIsisLSP lsp = Lsp(kPeer, 0, 0, 5, 600);
        lsp.GetPdu()->AddClv(ShareClv(std::move(clv)));
        Receive(lsp);
    };
    // The fixture's Label works with /32 prefixes, so IPv6 needs its own lookup with length 128.
    // The LSP carries no capability, and the value found is therefore the bare index 3.
    auto label = [&](const char* address) -> int64_t {
        EmProto_EIPMaskedAddress prefix;
        prefix.FromString(address);
        prefix.SetPrefixLength(128);
        return router->GetLearnedLabels().LabelOf(prefix).value_or(-1);
    };
    learnedFrom(false);
    EXPECT_EQ(3, label("2001:db8::1"));
    EXPECT_EQ(-1, label("2001:db8::2"));
    // With multi-topology the plain IPv6 CLV is not looked at.
    learnedFrom(true);
    EXPECT_EQ(0u, router->GetLearnedLabels().Count());
}

TEST_F(LsdbLearnedLabels, NothingIsLearnedWithoutTheRoutersSetting)
{
    router = &P().AddRouter(kRouterSystemId);
    // Contents are kept and processed here just as in MakeWithLabels, so the absent export setting
    // is the only reason why nothing is learned.
    Make(false, false, false);
    EIsisLSP lsp = Lsp(kPeer, 0, 0, 5, 600);
    lsp.GetPdu()->AddClv(Capability());
    lsp.GetPdu()->AddClv(Prefixes({{"10.0.0.1", 120}}));
    Receive(lsp);
    EXPECT_EQ(-1, Label("10.0.0.1"));
    EXPECT_EQ(0u, router->GetLearnedLabels().Count());
}

}  // namespace isis_reception_test
