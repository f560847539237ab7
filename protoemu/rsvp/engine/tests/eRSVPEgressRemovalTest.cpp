// How reservations leave the egress table, and the table's part in the
// neighbour's graceful restart.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eClock.h"
#include "eEventDataRSVP.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjLabel.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

namespace {

using namespace rsvpengine;
namespace fixture = rsvptest::fixture;

// Egress reservations are driven through their whole life here: a Path sent through an LSPServer
// creates one, then a PathTear, a direct table call or the manual clock ends it. EgressSide joins
// server, reservation table, label pool and label table, so one removal can be checked from each
// side: messages sent, trace, counters, the label given back and the label table entry. The
// restart tests call the table's own hooks in the order a neighbour's restart brings them: stop or
// mark, start recovery, refresh by Path, then clean up what was not refreshed.
const char* const kPair = "10.1.0.1-10.1.0.2";

// The server is built in the constructor body because the tail range, the label history switch and
// the table's two helpers must be set before it starts. It is also declared last, so it is
// destroyed first, while the world, counter, labels and table it was wired to still exist.
struct EgressSide {
    explicit EgressSide(bool keepLearned = false)
    {
        ERSVPConfigDestinationRange range = P2PTail("10.9.0.1", 1, 5);
        range.SetRefreshInterval(30000);
        range.SetTimeoutMultiplier(3);
        world.SetTailRange(range);
        world.pair.SetKeepLabelHistory(keepLearned);
        table.SetMessageIdCounter(&ids);
        table.SetLabelTable(&labels);
        ERSVP::LSPWiring wiring = world.Wiring();
        wiring.egressTable = &table;
        lsp = std::make_unique<ERSVP::LSPServer>(world.pair, 1, 0, wiring);
        lsp->Start(4);
    }
    void Deliver(ERSVP::Message& message) { DeliverPacket(*lsp, rsvptest::EncodedMessage(message), Ip("10.9.0.1"), 5); }
    // The point-to-multipoint fixture becomes a point-to-point Path by replacing its session and
    // sender and emptying its sub-LSP list. Session and sender are the same on each call, so a
    // second call refreshes a live reservation, and sets up a new one after a removal.
    void SendPath(const ERSVP::ObjLabel* recovery = nullptr)
    {
        ERSVP::Path path = fixture::P2MPPath();
        path.SetSession(fixture::Session());
        ERSVP::SenderDescriptor sender;
        sender.SetSenderTemplate(fixture::Sender(1));
        sender.SetSenderTSpec(fixture::TSpec());
        if (recovery != nullptr) sender.SetRecoveryLabel(*recovery);
        path.SetSenderDescriptor(sender);
        path.SetS2LSubLspDescriptorList(ERSVP::S2LSubLspDescriptorList());
        Deliver(path);
    }
    // The table's lock is taken by the caller around ExpireReservations, unlike the other table
    // calls in these tests.
    void Expire()
    {
        table.Lock();
        table.ExpireReservations(*lsp);
        table.Unlock();
    }
    // Returns a copy, so a state taken before a removal can still be compared afterwards. Whether
    // a reservation was found is not reported; callers check the label or count the reservations.
    ERSVP::ReservationState Reservation()
    {
        ERSVP::ReservationState state;
        table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state);
        return state;
    }
    unsigned SentOfType(uint8_t type) { return rsvpengine::SentOfType(world.services, type); }

    PairWorld world;
    ERSVP::MessageIdCounter ids;
    ERSVP::ConfigLabelTable labels;
    ERSVP::EgressReservationTable table;
    std::unique_ptr<ERSVP::LSPServer> lsp;
};

// One way of losing a reservation and what must follow. For the recovery timeout resvTear is also
// the argument passed to the table, not just the expected result. downReason is compared only when
// entryKept is true, so the 0 in the other rows is a filler.
struct RemovalCase {
    const char* name;
    ERSVP::EgressReservationTable::RemovalCause cause;
    bool keepLearned;
    bool resvTear;
    bool entryKept;  // marked down instead of erased
    uint8_t downReason;
    const char* trace;
};

// Googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// RemovalCase; without it a failing row would be printed as raw bytes.
void PrintTo(const RemovalCase& c, std::ostream* out)
{
    *out << c.name;
}

class RSVPEgressRemoval : public ::testing::TestWithParam<RemovalCase> {};

TEST_P(RSVPEgressRemoval, GivesTheLabelBackAndTreatsTheLabelTableEntryAsItsRowSays)
{
    const RemovalCase& c = GetParam();
    EmProto_Clock::ScopedManualClock clock(1000);
    EgressSide tail(c.keepLearned);
    tail.SendPath();
    const ERSVP::ReservationState before = tail.Reservation();
    // 1000 is the first label the harness pool gives out, which is what lets the end of the test
    // prove that it came back.
    ASSERT_EQ(before.label, 1000u);
    EXPECT_EQ(tail.world.services.Stat(kPair, ERSVP::kStatEgressTunnelsUp), 1);
    // Drops the set-up trace, so that the later search sees the removal's lines alone.
    tail.world.tracer.Take();

    switch (c.cause) {
    case ERSVP::EgressReservationTable::kRemovalPathTear: {
        ERSVP::PathTear tear = fixture::PathTearOf();
        tail.Deliver(tear);
        break;
    }
    case ERSVP::EgressReservationTable::kRemovalLspTeardown:
        tail.table.RemoveLspReservations(*tail.lsp);
        break;
    case ERSVP::EgressReservationTable::kRemovalRecoveryTimeout:
        // No Path follows the stale mark, so the reservation counts as unrecovered and the next
        // call removes it.
        tail.table.MarkStale();
        tail.table.RemoveUnrecoveredReservations(c.resvTear);
        break;
    case ERSVP::EgressReservationTable::kRemovalLifetime:
        // The lifetime is (3 + 0.5) x 1.5 x 30000 = 157500 ms, RSVP's formula for K = 3 and R =
        // 30000. At 157499 the reservation must still stand, and 2 ms later, at 157501, it must be
        // gone.
        clock->Advance(157499);
        tail.Expire();
        ASSERT_EQ(tail.table.CountReservations(tail.lsp.get()), 1u);
        clock->Advance(2);
        tail.Expire();
        EXPECT_EQ(tail.world.services.Stat(kPair, ERSVP::kStatResvLifetimeExpirations), 1);
        break;
    case ERSVP::EgressReservationTable::kRemovalLeafPrune:
        // Point-to-multipoint only (RSVPEgressLeafPrune): not a row here.
        ADD_FAILURE() << "a point-to-point reservation has no leaf to prune";
        return;
    }
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 0u);
    EXPECT_EQ(tail.SentOfType(ERSVP::Message::kTypeResvTear), c.resvTear ? 1u : 0u);
    EXPECT_NE(tail.world.tracer.Take().find(c.trace), std::string::npos);
    EXPECT_EQ(tail.world.services.Stat(kPair, ERSVP::kStatEgressTunnelsUp), 0);
    EXPECT_EQ(tail.world.services.statList[27], 1);  // one session flap
    ERSVP::ConfigLabelTable::Entry entry;
    // Learned entries survive a PathTear or an expired lifetime when history is kept. An LSP
    // teardown and a recovery timeout erase them even then, as the rows with keepLearned true and
    // entryKept false show.
    ASSERT_EQ(tail.labels.FindEntry(before.statId, entry), c.entryKept);
    if (c.entryKept) {
        EXPECT_EQ(entry.active, 0);
        EXPECT_EQ(entry.status, c.downReason);
    }

    // The label is free again; a kept entry is the sender's again.
    tail.SendPath();
    // A label that had not been returned would make this 1001. The ID shows whether the old entry
    // was taken up again: it is equal for a kept entry and must differ for an erased one.
    const ERSVP::ReservationState after = tail.Reservation();
    EXPECT_EQ(after.label, 1000u);
    EXPECT_EQ(after.statId == before.statId, c.entryKept);
}

// The name in each row becomes part of the test's name, so it must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Variants, RSVPEgressRemoval,
    ::testing::Values(
        RemovalCase{"PathTear", ERSVP::EgressReservationTable::kRemovalPathTear, false, false, false, 0,
                    " removed, label: 1000\n"},
        RemovalCase{"PathTearKeepingLearnedEntries", ERSVP::EgressReservationTable::kRemovalPathTear, true, false,
                    true, 2, " removed, label: 1000\n"},
        RemovalCase{"LspTeardown", ERSVP::EgressReservationTable::kRemovalLspTeardown, true, true, false, 0,
                    " removed, label: 1000\n"},
        RemovalCase{"RecoveryTimeout", ERSVP::EgressReservationTable::kRemovalRecoveryTimeout, true, false, false,
                    0, " removed due to Recovery-timeout, label: 1000\n"},
        RemovalCase{"RecoveryTimeoutWithResvTear", ERSVP::EgressReservationTable::kRemovalRecoveryTimeout, false,
                    true, false, 0, " removed due to Recovery-timeout, label: 1000\n"},
        RemovalCase{"LifetimeKeepingLearnedEntries", ERSVP::EgressReservationTable::kRemovalLifetime, true, true,
                    true, 3, " removed, label: 1000\n"}),
    [](const ::testing::TestParamInfo<RemovalCase>& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RSVPEgressRestart, StoppedTimersHoldTheStateAndTheRecoveryTimeEndsIt)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EgressSide tail;
    tail.SendPath();
    const size_t sent = tail.world.services.sent.size();
    // With the timers stopped, even 10000000 ms, far beyond the normal 157500, neither ends the
    // reservation nor sends a message.
    tail.table.StopTimers();
    clock->Advance(10000000);
    tail.Expire();
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 1u);
    EXPECT_EQ(tail.world.services.sent.size(), sent);

    // The recovery time replaces the stopped lifetime and counts from now: still there after 4999
    // ms, gone after 5001.
    tail.table.StartRecoveryLifetimes(5000);
    clock->Advance(4999);
    tail.Expire();
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 1u);
    clock->Advance(2);
    tail.Expire();
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 0u);
}

TEST(RSVPEgressRestart, AStaleReservationKeepsAMatchingRecoveryLabelAndIsGivenANewOneOtherwise)
{
    EgressSide tail;
    tail.SendPath();
    const int32_t statId = tail.Reservation().statId;
    tail.table.MarkStale();
    ERSVP::ObjLabel recovery;
    recovery.SetClass(ERSVP::kClassRecoveryLabel);
    recovery.SetLabel(1000);
    // The label offered equals the one held, so the stale reservation is recovered in place. The
    // clean-up below then finds nothing unrecovered and leaves it.
    tail.SendPath(&recovery);
    EXPECT_EQ(tail.Reservation().label, 1000u);
    EXPECT_EQ(tail.labels.GetEntryState(statId), 3u);  // Recovered
    tail.table.RemoveUnrecoveredReservations(false);
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 1u);

    tail.table.MarkStale();
    // This Path carries no recovery label, which counts as a mismatch. The replacement is 1001
    // because 1000 is still held while the new label is allocated; the label table entry keeps its
    // ID and goes to state 0.
    tail.SendPath();
    EXPECT_EQ(tail.Reservation().label, 1001u);
    EXPECT_EQ(tail.labels.GetEntryState(statId), 0u);
    // The label it had is free again.
    uint32_t next = 0;
    ASSERT_TRUE(tail.world.pool.Allocate(next));
    EXPECT_EQ(next, 1000u);
}

TEST(RSVPEgressRestart, AMismatchWithAnEmptyPoolKeepsTheOldLabel)
{
    EgressSide tail;
    // A pool of exactly one label, set before the first Path, leaves nothing to allocate once the
    // reservation holds 1000.
    tail.world.pool.SetRange(1000, 1000);
    tail.SendPath();
    tail.table.MarkStale();
    tail.SendPath();
    EXPECT_EQ(tail.Reservation().label, 1000u);
    uint32_t next = 0;
    EXPECT_FALSE(tail.world.pool.Allocate(next));  // still held by the reservation
}

TEST(RSVPEgressRestart, TheEndOfRecoveryGivesUnrefreshedReservationsKTimesRAndTheMarksFollowTheHooks)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EgressSide tail;
    tail.SendPath();
    const int32_t statId = tail.Reservation().statId;

    tail.table.MarkRestarting();
    EXPECT_TRUE(tail.lsp->IsRestarting());
    EXPECT_EQ(tail.labels.GetEntryState(statId), 1u);  // Restarting
    // Clears the mark on the LSP, which is separate from the state kept in the label table entry.
    tail.table.ClearLspRestartMarks();
    EXPECT_FALSE(tail.lsp->IsRestarting());

    // Recovering: a Path refreshes the reservation, which then keeps the
    // lifetime that Path gave it; without one it gets K x R = 90000 ms.
    tail.table.StartRecoveryLifetimes(5000);
    tail.table.SetRestartMode(2);
    tail.SendPath();
    EXPECT_TRUE(tail.Reservation().refreshedDuringRecovery);
    tail.table.ApplyUnrecoveredLifetimes();
    EXPECT_EQ(tail.Reservation().lifetime, 157500u);
    // Starting the recovery lifetimes again clears the refreshed flag, so with no new Path the
    // next call shortens the lifetime from 157500 to 90000.
    tail.table.StartRecoveryLifetimes(5000);
    EXPECT_FALSE(tail.Reservation().refreshedDuringRecovery);
    tail.table.ApplyUnrecoveredLifetimes();
    EXPECT_EQ(tail.Reservation().lifetime, 90000u);
    clock->Advance(89999);
    tail.Expire();
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 1u);
    clock->Advance(2);
    tail.Expire();
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 0u);
}

TEST(RSVPEgressReports, APointToPointReservationReportsItsBindingAndOamEntryAndWithdrawsThem)
{
    EgressSide tail;
    // Reporting and the OAM settings must be on before the Path arrives, since the reservation
    // announces itself as it comes up. The teardown then yields the matching withdrawals, hence
    // two records in each list.
    tail.world.services.labelBindingReporting = true;
    tail.lsp->EditTailRange().SetAnnounceToOam(true);
    tail.lsp->EditTailRange().SetOamText("egress-oam");
    tail.SendPath();
    tail.table.RemoveLspReservations(*tail.lsp);
    const auto& bindings = tail.world.services.labelBindings;
    ASSERT_EQ(bindings.size(), 2u);
    EXPECT_TRUE(bindings[0].add);
    EXPECT_FALSE(bindings[1].add);
    EXPECT_EQ(bindings[0].destination, Ip("10.9.0.1"));
    EXPECT_EQ(bindings[0].label, 1000u);
    EXPECT_EQ(bindings[0].local, Ip("10.1.0.1"));
    const auto& oam = tail.world.services.oam;
    ASSERT_EQ(oam.size(), 2u);
    EXPECT_TRUE(oam[0].add);
    EXPECT_FALSE(oam[0].entry.ingress);
    EXPECT_EQ(oam[0].entry.label, 1000u);
    EXPECT_EQ(oam[0].entry.endPoint, Ip("10.9.0.1"));
    EXPECT_EQ(oam[0].entry.tunnelId, 5u);
    EXPECT_EQ(oam[0].entry.name, "egress-oam");
    EXPECT_FALSE(oam[1].add);
}

}  // namespace

TEST(RSVPEgressLspTimes, AReservationComingUpClearsTheStatusWordAndStampsItsTick)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EgressSide tail(true);
    tail.world.services.lspTimesOption = true;
    tail.SendPath();
    const ERSVP::ReservationState first = tail.Reservation();
    ERSVP::ConfigLabelTable::Entry entry;
    ASSERT_TRUE(tail.labels.FindEntry(first.statId, entry));
    EXPECT_EQ(entry.upTimeStamp, 1000u);

    // Torn with learned entries kept: the entry stays, marked down.
    ERSVP::PathTear tear = fixture::PathTearOf();
    tail.Deliver(tear);
    ASSERT_TRUE(tail.labels.FindEntry(first.statId, entry));
    // The status must be non-zero here, or the check for 0 after the second Path would prove
    // nothing.
    ASSERT_NE(entry.status, 0);

    clock->Advance(700);
    tail.SendPath();
    ASSERT_EQ(tail.Reservation().statId, first.statId);
    ASSERT_TRUE(tail.labels.FindEntry(first.statId, entry));
    EXPECT_EQ(entry.status, 0);
    // The stamp is the tick of the latest coming up, 1000 + 700, not that of the entry's creation.
    EXPECT_EQ(entry.upTimeStamp, 1700u);
}

TEST(RSVPEgressReservations, APathWithoutSenderTemplateLeavesNoTunnelBehind)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    EgressSide tail;
    ERSVP::Path path = fixture::P2MPPath();
    path.SetSession(fixture::Session());
    path.SetSenderDescriptor(ERSVP::SenderDescriptor());
    path.SetS2LSubLspDescriptorList(ERSVP::S2LSubLspDescriptorList());
    // Handed straight to the table, without encoding and the server's reception. The tunnel count
    // is checked besides the reservations, because an empty tunnel could stay behind with no
    // reservation in it.
    tail.table.ProcessPath(*tail.lsp, path, Ip("10.9.0.1"), 5);
    EXPECT_EQ(tail.table.CountReservations(tail.lsp.get()), 0u);
    EXPECT_EQ(tail.table.CountTunnels(tail.lsp.get()), 0u);
    EXPECT_EQ(tail.world.services.sent.size(), 0u);

    tail.SendPath();
    EXPECT_EQ(tail.table.CountTunnels(tail.lsp.get()), 1u);
}
