/*
 * Drives an egress RSVP LSP and its reservation table with encoded messages and checks what is
 * kept, sent, counted and traced. The helpers build Paths, and the LSP receives them as bytes. The
 * table keeps a reservation per sender, and the Resvs, PathErrs and Acks queued in the harness
 * services are decoded again for the checks. Where timers matter, the clock is moved by hand.
 * Calls that sweep the table or send from it (RefreshDueResvs, ExpireReservations, SendResv,
 * ExpireDueLsp) run between Lock and Unlock; lookups, message-id calls and TakeDueLsps are made
 * without the lock held.
 */
#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <vector>
#include <string>

#include "eClock.h"
#include "eEventDataMessageId.h"
#include "eEventDataRSVP.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPObjLabel.h"
#include "eRSVPObjMessageId.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

namespace {

using namespace rsvpengine;
namespace fixture = rsvptest::fixture;

// Must equal the name under which the pair files its statistics, because the Stat checks below
// find their counters by it.
const char* const kPairName = "10.1.0.1-10.1.0.2";

// Carries the six objects a Path needs here and nothing optional. A different `lspId` makes a
// different sender and so a separate reservation, while `lih` alters only the hop. The default 3
// is the old value in the trace text "changed from 3 to 9" checked further down.
ERSVP::Path PlainPath(uint16_t lspId, uint32_t lih = 3)
{
    ERSVP::Path path;
    path.SetSession(fixture::Session());
    ERSVP::ObjNextHop hop = fixture::Hop();
    hop.SetLogicalInterfaceHandle(lih);
    path.SetRsvpHop(hop);
    path.SetTimeValues(fixture::Time());
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    path.SetLabelRequest(request);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(fixture::Sender(lspId));
    sender.SetSenderTSpec(fixture::TSpec());
    path.SetSenderDescriptor(sender);
    return path;
}

// One egress side per test. Members are destroyed in reverse order, so the table goes before the
// counter it points to and before the world. An LSP from Make() must be declared after this object
// so that it is gone before the table.
struct Egress {
    Egress()
    {
        // Tunnel id 5 recurs in Deliver and in the CopyReservation calls, and all of them have to
        // agree or the lookups find no reservation.
        ERSVPConfigDestinationRange tail = P2PTail("10.9.0.1", 1, 5);
        tail.SetReservationStyle(ERSVPConfigDestinationRange::kStyleFixedFilter);
        tail.SetRefreshInterval(30000);
        // The multiplier is the K of the lifetime formula. The R comes from the TIME_VALUES of the
        // received Path, which is why one test can stretch the lifetime by changing the Path
        // alone.
        tail.SetTimeoutMultiplier(3);
        world.SetTailRange(tail);
        // Resvs draw their MESSAGE_ID numbers from this counter. It starts fresh with each Egress,
        // so the ids a test sees begin at 0.
        table.SetMessageIdCounter(&ids);
    }
    std::unique_ptr<ERSVP::LSPServer> Make() { return StartedEgressLsp(world, table); }
    void Deliver(ERSVP::LSPServer& lsp, const EmProto_EBlob& bytes) { DeliverPacket(lsp, bytes, Ip("10.9.0.1"), 5); }
    // Goes through the wire form, so decoding is exercised as well and no object is shared between
    // the test and the LSP.
    void Deliver(ERSVP::LSPServer& lsp, ERSVP::Message& message) { Deliver(lsp, rsvptest::EncodedMessage(message)); }
    // `at` throws when fewer than n + 1 packets were queued, so tests check the count first. The
    // decoded message may be null and is asserted where that matters.
    std::unique_ptr<ERSVP::Message> Sent(size_t n) { return rsvptest::DecodeMessage(world.services.sent.at(n).bytes); }

    PairWorld world;
    ERSVP::MessageIdCounter ids;
    ERSVP::EgressReservationTable table;
};

// The cast is unchecked, so the caller must pass a Resv. A result of 0 stands for a Resv without a
// LABEL object and cannot be confused with the labels expected here, which start at 1000.
uint32_t LabelOf(ERSVP::Message& message)
{
    auto& resv = static_cast<ERSVP::Resv&>(message);
    return resv.GetLabel() != nullptr ? resv.GetLabel()->GetLabel() : 0;
}

// The first Path creates state and is answered at once. An identical second Path only rearms the
// lifetime, so the count of Paths rises to 2 while packets sent and tunnels up stay at 1.
TEST(RSVPEgressReservations, APathMakesOneReservationAndOneResvToThePreviousHopAndARefreshOnlyRearms)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path path = PlainPath(1);
    egress.Deliver(*lsp, path);

    ASSERT_EQ(egress.world.services.sent.size(), 1u) << egress.world.tracer.Take();
    std::unique_ptr<ERSVP::Message> resv = egress.Sent(0);
    ASSERT_TRUE(resv);
    ASSERT_EQ(resv->GetType(), ERSVP::Message::kTypeResv);
    EXPECT_EQ(LabelOf(*resv), 1000u);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 1u);
    ERSVP::ReservationState state;
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
    EXPECT_EQ(state.hop.GetHopAddress(), Ip("20.1.1.1"));
    // (3 + 0.5) * 1.5 * 30000
    EXPECT_EQ(state.lifetime, 157500u);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatPathsRx), 1);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatResvsTx), 1);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatEgressTunnelsUp), 1);
    EXPECT_NE(egress.world.tracer.Take().find("created, label: 1000\n"), std::string::npos);

    egress.Deliver(*lsp, path);
    EXPECT_EQ(egress.world.services.sent.size(), 1u);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatPathsRx), 2);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatEgressTunnelsUp), 1);
    EXPECT_NE(egress.world.tracer.Take().find(" refreshed.\n"), std::string::npos);

    // The refresh timer of the Resv brings the cached bytes back unchanged.
    clock->Advance(50000);
    // The 50000 ms just passed exceed the longest jittered interval for a 30000 ms period, so the
    // Resv is surely due, yet they lie well inside the 157500 ms lifetime, so the reservation is
    // still there to be refreshed.
    egress.table.Lock();
    EXPECT_EQ(egress.table.RefreshDueResvs(), 1u);
    egress.table.Unlock();
    ASSERT_EQ(egress.world.services.sent.size(), 2u);
    EXPECT_EQ(egress.world.services.sent[1].bytes, egress.world.services.sent[0].bytes);
}

// The lifetime of a Path's state, (K + 0.5) x 1.5 x R truncated, for any
// R a peer may put in its TIME_VALUES: beyond what a timer measures it is
// held there, never wrapped into a short one.
TEST(RSVPEgressReservations, StateLifetimesOfEveryRefreshPeriod)
{
    // `keep` is K and `refreshMs` is R. The expected lifetime is in milliseconds and never above
    // 0x7FFFFFFF, the largest distance a signed 32-bit tick difference can express.
    struct Case {
        uint16_t keep;
        uint32_t refreshMs;
        uint32_t lifetime;
    };
    // With K = 3 the factor is 3.5 x 1.5 = 5.25, so R = 409044504 gives exactly 2147483646 and one
    // more millisecond of R passes the bound. The last row needs 49 bits before it is held, so the
    // product cannot be formed in 32 bits.
    const Case cases[] = {
        {3, 30000, 157500},
        {0, 1, 0},                          // 0.75 ms: no timer
        {1, 3, 6},                          // 6.75
        {3, 409044504, 2147483646},         // the longest below the bound
        {3, 409044505, 0x7FFFFFFF},         // 2147483651.25
        {3, 500000000, 0x7FFFFFFF},         // 2.625e9: a timer would read it as past
        {3, 818089010, 0x7FFFFFFF},         // 2^32 + 6.5: wrapped, 6 ms
        {65535, 0xFFFFFFFF, 0x7FFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ERSVP::LSP::StateLifetime(c.keep, c.refreshMs), c.lifetime) << c.keep << " x " << c.refreshMs;
    }
}

// Both periods would end the reservation within the 1000 ms advanced if the lifetime were not held
// at its maximum: 500000000 gives 2.625e9 ms, negative as a signed difference, and 818089010 would
// wrap to 6 ms.
TEST(RSVPEgressReservations, APathWithAHugeRefreshPeriodKeepsItsReservation)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    for (const uint32_t refreshMs : {500000000u, 818089010u}) {
        SCOPED_TRACE(refreshMs);
        Egress egress;
        auto lsp = egress.Make();
        ERSVP::Path path = PlainPath(1);
        ERSVP::ObjTimeValues time;
        time.SetRefreshPeriod(refreshMs);
        path.SetTimeValues(time);
        egress.Deliver(*lsp, path);
        ERSVP::ReservationState state;
        ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
        EXPECT_EQ(state.lifetime, ERSVP::LSP::kMaxStateLifetimeMs);
        clock->Advance(1000);
        // The sweep has to run for the check to mean anything, since expiry takes place in
        // ExpireReservations and not when the clock moves.
        egress.table.Lock();
        egress.table.ExpireReservations(*lsp);
        egress.table.Unlock();
        EXPECT_EQ(egress.table.CountReservations(lsp.get()), 1u) << "the lifetime ran out at once";
        EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatResvLifetimeExpirations), 0);
    }
}

TEST(RSVPEgressReservations, ANewLihRebuildsTheNextResvAndEveryOtherSenderGetsTheNextLabel)
{
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path first = PlainPath(1);
    ERSVP::Path second = PlainPath(2);
    egress.Deliver(*lsp, first);
    egress.Deliver(*lsp, second);
    ASSERT_EQ(egress.world.services.sent.size(), 2u);
    EXPECT_EQ(LabelOf(*egress.Sent(0)), 1000u);
    EXPECT_EQ(LabelOf(*egress.Sent(1)), 1001u);

    // Same session and sender as `first`, so this finds the existing reservation instead of making
    // a third one; only the logical interface handle differs.
    ERSVP::Path moved = PlainPath(1, 9);
    // Called to empty the trace, so that the text found afterwards comes from the moved Path.
    egress.world.tracer.Take();
    egress.Deliver(*lsp, moved);
    EXPECT_NE(egress.world.tracer.Take().find("changed from 3 to 9\n."), std::string::npos);
    ERSVP::ReservationState state;
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
    // A cleared `built` marks the cached Resv bytes as stale. They still hold handle 3, and
    // resending them would return the wrong handle to the previous hop.
    EXPECT_FALSE(state.built);
    egress.table.Lock();
    egress.table.SendResv(*lsp, state, lsp->GetSocketDescriptor(), false);
    egress.table.Unlock();
    // Reads the last packet instead of a fixed index, so the check does not depend on whether the
    // moved Path itself caused a send.
    std::unique_ptr<ERSVP::Message> rebuilt = egress.Sent(egress.world.services.sent.size() - 1);
    auto& resv = static_cast<ERSVP::Resv&>(*rebuilt);
    ASSERT_NE(resv.GetRsvpHop(), nullptr);
    // RSVP returns the handle a hop put in its Path unchanged in the Resv, which is how that hop
    // recognises the interface.
    EXPECT_EQ(resv.GetRsvpHop()->GetLogicalInterfaceHandle(), 9u);
}

// With a single label in the pool, the second sender is turned down: no reservation, no packet,
// only a trace line. After the tear the same Path succeeds with label 1000, which proves that the
// label went back to the pool.
TEST(RSVPEgressReservations, APathTearGivesTheLabelBackAndAnEmptyPoolRefusesSilently)
{
    Egress egress;
    egress.world.pool.SetRange(1000, 1000);
    auto lsp = egress.Make();
    ERSVP::Path first = PlainPath(1);
    ERSVP::Path second = PlainPath(2);
    egress.Deliver(*lsp, first);
    egress.Deliver(*lsp, second);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 1u);
    EXPECT_EQ(egress.world.services.sent.size(), 1u);
    EXPECT_NE(egress.world.tracer.Take().find("No more labels to assign.\n"), std::string::npos);

    ERSVP::PathTear tear = fixture::PathTearOf();
    egress.Deliver(*lsp, tear);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatPathTearsRx), 1);

    egress.Deliver(*lsp, second);
    ASSERT_EQ(egress.world.services.sent.size(), 2u);
    EXPECT_EQ(LabelOf(*egress.Sent(1)), 1000u);
}

// The two Paths differ only in the sub-group id of their sender template. Each gets its own
// reservation, but label and statistics id are shared, so one tunnel and two sub-LSPs count as up.
TEST(RSVPEgressReservations, TwoSubLspsOfOneP2MPSenderShareOneLabelAndCountOneLspUp)
{
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path leafOne = fixture::P2MPPath();
    ERSVP::Path leafTwo = fixture::P2MPPath();
    ERSVP::ObjSenderTemplate other = fixture::Sender(1, 12);
    other.SetSubGroupId(2);
    // Works on a copy of the descriptor and sets it back whole, which keeps the sender's TSpec
    // while the template is replaced.
    ERSVP::SenderDescriptor descriptor = leafTwo.GetSenderDescriptor();
    descriptor.SetSenderTemplate(other);
    leafTwo.SetSenderDescriptor(descriptor);
    egress.Deliver(*lsp, leafOne);
    egress.Deliver(*lsp, leafTwo);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 2u);
    ERSVP::ReservationState one;
    ERSVP::ReservationState two;
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1, 12), one));
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, other, two));
    EXPECT_EQ(one.label, two.label);
    EXPECT_EQ(one.statId, two.statId);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatEgressTunnelsUp), 1);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatEgressSubLspsUp), 2);
    EXPECT_EQ(egress.world.services.statList[26], 1);
    EXPECT_EQ(egress.world.services.statList[30], 2);
}

// A Path of a refresh-reduction-capable peer carrying Message-ID `id`, or
// none when `id` is negative.
ERSVP::Path PathWithId(uint16_t lspId, int64_t id)
{
    ERSVP::Path path = PlainPath(lspId);
    path.SetFlag(ERSVP::Message::kFlagRefreshReductionCapable);
    // The id is 64 bits wide so that a negative "none" fits beside the full unsigned 32-bit range
    // of real ids, 0 included.
    if (id >= 0) {
        ERSVP::ObjMessageId object;
        object.SetEpoch(7);
        object.SetMessageId(static_cast<uint32_t>(id));
        path.SetMessageId(object);
    }
    return path;
}

// Follows message ids both ways: ids the egress puts on its Resvs, which a NACK refers to, and ids
// the peer puts on its Paths, which refresh reservations. Epoch 9 belongs to the egress and epoch
// 7 to the peer.
TEST(RSVPEgressMessageIds, ResvsTakeIdsFromZeroAndPathIdsRefreshTheirReservations)
{
    Egress egress;
    egress.world.flags.SetRefreshReductionEnabled(true);
    egress.world.flags.SetPeerCapable(true);
    egress.table.SetEpoch(9);
    auto lsp = egress.Make();
    ERSVP::Path first = PathWithId(1, 100);
    ERSVP::Path second = PathWithId(2, 200);
    egress.Deliver(*lsp, first);
    egress.Deliver(*lsp, second);
    ASSERT_EQ(egress.world.services.sent.size(), 2u);
    // `n` serves both as packet index and as expected id, as the first Resv takes id 0 and the
    // second id 1.
    for (uint32_t n : {0u, 1u}) {
        std::unique_ptr<ERSVP::Message> resv = egress.Sent(n);
        ASSERT_NE(resv->GetMessageId(), nullptr);
        EXPECT_EQ(resv->GetMessageId()->GetMessageId(), n);
        EXPECT_EQ(resv->GetMessageId()->GetEpoch(), 9u);
        EXPECT_EQ(resv->GetMessageId()->GetFlags(), ERSVP::ObjMessageId::kFlagAckDesired);
        EXPECT_TRUE(resv->TestFlag(ERSVP::Message::kFlagRefreshReductionCapable));
    }
    ERSVP::ReservationState state;
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
    EXPECT_EQ(state.refreshInterval, 0u);  // summary refresh keeps it
    std::list<ERSVP::IdListItem> ids;
    egress.table.CollectRefreshIds(ids);
    EXPECT_EQ(MessageIdsOf(ids), (std::vector<uint32_t>{0, 1}));

    EXPECT_TRUE(egress.table.RefreshByMessageId(100));
    EXPECT_FALSE(egress.table.RefreshByMessageId(555));
    // One refresh of sender 1: the id its Path carries, an id to look up afterwards, and one that
    // must be unknown. 555 is never assigned, so as `known` it means that no id is expected to
    // match.
    struct Step {
        int64_t pathId;
        uint32_t known;
        uint32_t gone;
    };
    // The same id changes nothing, a new one moves the reservation, none
    // takes it out of the map.
    const Step steps[] = {{100, 100, 555}, {101, 101, 100}, {-1, 555, 101}};
    for (const Step& step : steps) {
        ERSVP::Path refresh = PathWithId(1, step.pathId);
        egress.Deliver(*lsp, refresh);
        EXPECT_EQ(egress.table.RefreshByMessageId(step.known), step.known != 555) << step.pathId;
        EXPECT_FALSE(egress.table.RefreshByMessageId(step.gone)) << step.pathId;
    }
    // Sender 2 keeps its own id through all the changes to sender 1.
    EXPECT_TRUE(egress.table.RefreshByMessageId(200));

    // A NACK of Resv id 1 sends that Resv again, counted; an unknown id
    // sends nothing.
    const size_t before = egress.world.services.sent.size();
    EXPECT_TRUE(egress.table.ResendResvForMessageId(1));
    ASSERT_EQ(egress.world.services.sent.size(), before + 1);
    // Packet 1 is the Resv that went out with id 1, and the resend repeats its bytes, id included.
    EXPECT_EQ(egress.world.services.sent.back().bytes, egress.world.services.sent[1].bytes);
    EXPECT_FALSE(egress.table.ResendResvForMessageId(77));
    EXPECT_EQ(egress.world.services.sent.size(), before + 1);
    // Two first Resvs and one resend make 3, which also shows that none of the refreshing Paths in
    // the loop caused a Resv.
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatResvsTx), 3);

    // A Path's MESSAGE_ID that asks for an Ack is acknowledged by the egress.
    auto* ackData = new EEventDataMessageId(ERSVP::ObjMessageId::PackFlagsEpoch(1, 7), 100);
    EStateMachineEvent ackEvent(ERSVP::kEventAckMessageId, lsp.get(), lsp.get(), 0, ackData, 0);
    lsp->HandleEvent(ackEvent);
    std::unique_ptr<ERSVP::Message> ack = egress.Sent(egress.world.services.sent.size() - 1);
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->GetType(), ERSVP::Message::kTypeAck);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatAcksTx), 1);

    // Back to full refreshes: no id is known any more, and the next Resv is
    // rebuilt without MESSAGE_ID.
    egress.world.flags.SetPeerCapable(false);
    // The peer flag is cleared first, so the restart already finds the pair without refresh
    // reduction. Ids are forgotten and a real interval returns where it was 0; half of 30000 ms is
    // its lower bound.
    egress.table.RestartRefresh();
    EXPECT_FALSE(egress.table.RefreshByMessageId(200));
    ids.clear();
    egress.table.CollectRefreshIds(ids);
    EXPECT_TRUE(ids.empty());
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
    EXPECT_GE(state.refreshInterval, 15000u);
}

// One Path and the answer it must get. A `code` of 0 means no error: the Path is accepted and a
// Resv is expected. Otherwise `value` holds the class in its high byte and the C-Type in its low
// byte, so 0x6301 is class 99, C-Type 1.
struct PathErrCase {
    const char* name;
    const char* extraObject;  // appended behind the Path's objects, or null
    bool withMessageId;
    uint8_t code;
    uint16_t value;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name; otherwise it would
// dump the raw bytes of the struct, pointers included.
void PrintTo(const PathErrCase& c, std::ostream* out)
{
    *out << c.name;
}

class RSVPEgressPathErr : public ::testing::TestWithParam<PathErrCase> {};

TEST_P(RSVPEgressPathErr, AnswersAndCountsWithoutAReservation)
{
    const PathErrCase& c = GetParam();
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path path = PlainPath(1);
    if (c.withMessageId) {
        ERSVP::ObjMessageId id;
        id.SetMessageId(4);
        path.SetMessageId(id);
    }
    EmProto_EBlob bytes = rsvptest::EncodedMessage(path);
    if (c.extraObject != nullptr) {
        bytes.Append(rsvptest::Bytes(c.extraObject));
        // The appended object makes the encoded checksum and length stale. Zero in the checksum
        // field means that none was sent, and the length is rewritten high byte first so that the
        // object counts as part of the message.
        bytes[2] = bytes[3] = 0;
        bytes[6] = static_cast<unsigned char>(bytes.GetSize() >> 8);
        bytes[7] = static_cast<unsigned char>(bytes.GetSize());
    }
    egress.Deliver(*lsp, bytes);
    if (c.code == 0) {
        // RFC 2205, 3.10: a class of the form 10bbbbbb is passed over.
        EXPECT_EQ(egress.table.CountReservations(lsp.get()), 1u);
        ASSERT_EQ(egress.world.services.sent.size(), 1u);
        EXPECT_EQ(egress.Sent(0)->GetType(), ERSVP::Message::kTypeResv);
        return;
    }
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    ASSERT_EQ(egress.world.services.sent.size(), 1u);
    std::unique_ptr<ERSVP::Message> answer = egress.Sent(0);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->GetType(), ERSVP::Message::kTypePathErr);
    std::unique_ptr<ERSVP::Object> error = answer->FindObject(ERSVP::kClassErrorSpec);
    // The cast gives null both for an absent ERROR_SPEC and for an object of another type, so the
    // one assertion below covers both.
    auto* errorSpec = dynamic_cast<ERSVP::ObjErrorSpec*>(error.get());
    ASSERT_NE(errorSpec, nullptr);
    EXPECT_EQ(errorSpec->GetErrorCode(), c.code);
    EXPECT_EQ(errorSpec->GetErrorValue(), c.value);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatPathErrsTx), 1);
    // Only the refused MESSAGE_ID adds to this counter; the unknown class and C-Type leave it at
    // 0.
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatEgressOutOfOrderRx), c.withMessageId ? 1 : 0);
}

// The top bits of the class decide: 99 is 0x63, form 0bbbbbbb, and is answered with an error,
// while 150 is 0x96, form 10bbbbbb, and is ignored. The names become test names, so they must be
// unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RSVPEgressPathErr,
    ::testing::Values(PathErrCase{"UnknownClass99", "00 08 63 01 00 00 00 00", false, 13, 0x6301},
                      PathErrCase{"UnknownCTypeOfTimeValues", "00 08 05 09 00 00 00 00", false, 14, 0x0509},
                      PathErrCase{"MessageIdWithoutRefreshReduction", nullptr, true, 13, 0x1701},
                      PathErrCase{"Class150PassedOver", "00 08 96 01 00 00 00 00", false, 0, 0}),
    [](const ::testing::TestParamInfo<PathErrCase>& caseInfo) { return std::string(caseInfo.param.name); });

}  // namespace

// The handler's pass over the egress: the LSP is taken when a timer of its
// reservations comes due and not before, with the ids it is registered
// under; swept, its due Resv goes again; one not swept stays due for the
// next pass; a reservation whose lifetime ran out goes with its tunnel.
TEST(RSVPEgressDuePass, TheLspIsTakenWhenItsTimersComeDueAndSweptOnlyWhenAsked)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path path = PlainPath(1);
    egress.Deliver(*lsp, path);
    ASSERT_EQ(egress.world.services.sent.size(), 1u);
    ERSVP::ReservationState state;
    ASSERT_TRUE(egress.table.CopyReservation(lsp.get(), 5, fixture::Sender(1), state));
    // The refresh interval is jittered, so the test reads the armed timer instead of assuming a
    // time. It must exceed 1, or the subtraction below would leave no time to advance.
    const int32_t refreshIn = ETickDiff(state.refreshTimer.GetExpiry(), EGetTickCount());
    ASSERT_GT(refreshIn, 1);
    std::vector<ERSVP::EgressReservationTable::DueLsp> due;
    clock->Advance(static_cast<uint64_t>(refreshIn - 1));
    egress.table.TakeDueLsps(due);
    EXPECT_TRUE(due.empty());
    clock->Advance(1);
    egress.table.TakeDueLsps(due);
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].lsp, lsp.get());
    EXPECT_EQ(due[0].pairId, lsp->GetComponentId().GetId(0));
    EXPECT_EQ(due[0].rangeId, lsp->GetComponentId().GetId(1));
    EXPECT_EQ(due[0].index, lsp->GetComponentId().GetId(2));
    EXPECT_EQ(due[0].tunnels, std::vector<uint16_t>{5});
    // Not swept (its registration gone, say): nothing sent, and the next
    // pass takes it again.
    egress.table.Lock();
    egress.table.ExpireDueLsp(due[0], false);
    egress.table.Unlock();
    EXPECT_EQ(egress.world.services.sent.size(), 1u);
    // TakeDueLsps replaces what the vector held: `due` still has the entry of the previous pass,
    // yet its size is 1 here and 0 after the sweep below.
    egress.table.TakeDueLsps(due);
    ASSERT_EQ(due.size(), 1u);
    egress.table.Lock();
    egress.table.ExpireDueLsp(due[0], true);
    egress.table.Unlock();
    ASSERT_EQ(egress.world.services.sent.size(), 2u);
    EXPECT_EQ(egress.world.services.sent[1].bytes, egress.world.services.sent[0].bytes);
    egress.table.TakeDueLsps(due);
    EXPECT_TRUE(due.empty());

    // No Path comes any more: past the lifetime the reservation and its
    // tunnel go.
    clock->Advance(state.lifetime);
    egress.table.TakeDueLsps(due);
    ASSERT_EQ(due.size(), 1u);
    egress.table.Lock();
    egress.table.ExpireDueLsp(due[0], true);
    egress.table.Unlock();
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    EXPECT_EQ(egress.table.CountTunnels(lsp.get()), 0u);
    EXPECT_EQ(egress.world.services.Stat(kPairName, ERSVP::kStatResvLifetimeExpirations), 1);
}

// A PathTear takes the reservation: after the next pass no tunnel is left,
// as after a sweep of every LSP.
TEST(RSVPEgressDuePass, NoTunnelIsLeftAfterAPathTearAndThePassAfterIt)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    Egress egress;
    auto lsp = egress.Make();
    ERSVP::Path path = PlainPath(1);
    egress.Deliver(*lsp, path);
    std::vector<ERSVP::EgressReservationTable::DueLsp> due;
    // Nothing is due directly after the Path, so whatever the pass after the tear takes is due to
    // the tear.
    egress.table.TakeDueLsps(due);
    EXPECT_TRUE(due.empty());
    ERSVP::PathTear tear = fixture::PathTearOf();
    egress.Deliver(*lsp, tear);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    clock->Advance(1000);
    egress.table.TakeDueLsps(due);
    egress.table.Lock();
    // The tear removes the reservation, and the tunnel is only required to be gone after this
    // pass. The loop also accepts an empty `due`, since the result counts and not which step
    // removed the tunnel.
    for (const auto& one : due) egress.table.ExpireDueLsp(one, true);
    egress.table.Unlock();
    EXPECT_EQ(egress.table.CountTunnels(lsp.get()), 0u);
    // Nothing is left to serve.
    clock->Advance(1000);
    egress.table.TakeDueLsps(due);
    EXPECT_TRUE(due.empty());
}
