// Event-scheduler requests (event 42) on ingress and egress LSPs: for each
// request kind what the LSP does, the completion it sends (result and
// text), and whether the dispatcher keeps the listener.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eESData.h"
#include "eRSVPConfigLists.h"
#include "eRSVPConfigP2MPSourceToLeaf.h"
#include "eRSVPEgressReservationTable.h"
#include "eEventDataRSVP.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPPathMessages.h"
#include "rsvpCodecTestSupport.h"
#include "eRSVPReferee.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

using namespace rsvpengine;

namespace {

// The flag bit that asks the LSP for a completion. Without it the request still takes effect, but
// a test has no reply to look for.
constexpr uint32_t kAnswerWanted = EmProto_EESData::kFlagBlocking;

// Builds a request of the given kind for the object named by the target ids, hands it straight to
// the LSP's event handler and returns the handler's result. The call is synchronous, so a test can
// look at messages, completions and tables as soon as it returns. A false result means that the
// listener is not kept.
bool Schedule(ERSVP::LSP& lsp, uint32_t kind, const std::vector<uint32_t>& target, bool reply,
              const EmProto_EBlob& blob = EmProto_EBlob())
{
    EmProto_EESData request;
    request.event = kind;
    // The instance is derived from the kind so that a reply can be matched to its request: kind 10
    // gives 80, which is the number the prune test finds on the last PathTear.
    request.instance = 70 + kind;
    request.flag = reply ? kAnswerWanted : 0;
    request.data = blob;
    auto* data = new EEventDataEventScheduler(EmProto_EComponentId(target), request);
    EStateMachineEvent event(ERSVP::kEventScheduler, &lsp, &lsp, 0, data, 0);
    return lsp.HandleEvent(event);
}

// A P2MP ingress of one head address toward two leaves, the head range
// carrying one source-to-leaf entry (id 1) for both leaves.
void WithSourceToLeaf(ERSVPConfigSenderRange& head)
{
    head.SetReoptimisation(true);
    ERSVPConfigSourceToLeaf entry;
    entry.SetEnabled(true);
    entry.SetLeafAddresses(Range("10.7.0.1", 2));
    ERSVPConfigLists::AddCopy(head.GetSourceToLeafs(), entry);
}

}  // namespace

// Each row runs against an ingress of its own whose two sub-LSPs are up. The counts are taken
// right after the request, without moving the clock or delivering anything to a peer, so they show
// the immediate effect and not a later answer.
TEST(LiveRSVPSchedulerRequests, EachKindOnAnIngressLsp)
{
    // tshark reads the messages sent.
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    struct Case {
        uint32_t kind;
        std::vector<uint32_t> target;  // the last id names the range; head-to-leaf: head, 40, entry
        bool kept;                     // ProcessESEvent's result
        std::vector<std::string> sent; // message types sent
        // Completions present when the request returns. Zero does not mean that the request is
        // never answered: kind 10 on leaf range 1 has none here because its reply travels with the
        // second PathTear.
        int completions;
        // Compared, like the text, in rows that expect one completion; in the other rows the value
        // is a filler.
        int result;
        const char* text;
        // A piece of the trace that must appear, or null where the row makes no demand beyond the
        // common receipt line.
        const char* trace;
    };
    const std::vector<std::string> none;
    // RSVP message types as text: 1 is a Path and 5 a PathTear. There are two of each because the
    // LSP has one sender for each of its two leaves.
    const std::vector<std::string> twoPaths{"1", "1"};
    const std::vector<std::string> twoTears{"5", "5"};
    // Id 9 names a range that does not exist. Taking away something absent (kinds 10, 20 and 22)
    // completes with 0 and "No Change in Config", while acting on an absent head range (12, 14 and
    // 25) fails with -1. Kind 22 shows both: a missing entry is no change, a missing head range is
    // a failure. Kinds 16 and 18 are the two that end the listener.
    const Case cases[] = {
        {9, {3, 1, 37, 1}, true, none, 0, 0, "", nullptr},
        {10, {3, 1, 37, 1}, true, twoTears, 0, 0, "",
         "ES Event: prune ingress p2mp sub lsp received for tunnel leaf range: 3.1.37.1\n"},
        {10, {3, 1, 37, 9}, true, none, 1, 0, "No Change in Config",
         "ES Event: can not prune ingress p2mp sub lsp, it is already disabled or not present - leaf range: 3.1.37.9\n"},
        {11, {3, 1, 37, 1}, true, none, 0, 0, "", nullptr},
        {12, {3, 1, 1, 1}, true, twoPaths, 0, 0, "", nullptr},
        {12, {3, 1, 1, 9}, true, none, 1, -1, "Head Range Not Found",
         "ES Event: can not initiate make before break, head range is disabled - head range: 3.1.1.9\n"},
        {13, {3, 1, 1, 1}, true, twoPaths, 0, 0, "", nullptr},
        {25, {3, 1, 1, 9}, true, none, 1, -1, "Head Range Not Found", nullptr},
        {26, {3, 1, 1, 1}, true, twoPaths, 0, 0, "", nullptr},
        {14, {3, 1, 1, 9}, true, none, 1, -1, "Head Range Not Found",
         "ES Event: can not perform path repotimization, head range is disabled - head range: 3.1.1.9\n"},
        {15, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {16, {3}, false, twoTears, 1, 0, "",
         "ES Event: Deactivate neighbor pair: 3: delete LSP of ingress side\n"},
        {17, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {18, {3, 1}, false, twoTears, 0, 0, "", "ES Event: Deactivate tunnel tail range: 3.1\n"},
        {19, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {20, {3, 1, 1, 1}, true, twoTears, 0, 0, "", "ES Event: deactivate tunnel head range: 3.1.1.1\n"},
        {20, {3, 1, 1, 9}, true, none, 1, 0, "No Change in Config", nullptr},
        {21, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {22, {3, 1, 1, 1, 40, 1}, true, none, 0, 0, "", nullptr},
        {22, {3, 1, 1, 1, 40, 9}, true, none, 1, 0, "No Change in Config",
         "ES Event: can not deactivate head to leaf range, it is already disabled or not present - head to leaf "
         "range: 3.1.1.1.40.9\n"},
        {22, {3, 1, 1, 9, 40, 1}, true, none, 1, -1, "Parent Not Found",
         "ES Event: can not deactivate head to leaf range, the parent is not present for head to leaf range: "
         "3.1.1.9.40.1\n"},
        {23, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {24, {3, 1, 1, 1}, true, none, 0, 0, "", nullptr},
        {27, {3, 1}, true, none, 0, 0, "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        // A new ingress for each row, because the requests remove ranges, tear senders down or end
        // the LSP, and the next row needs both sub-LSPs up again.
        StartedIngress ingress(P2MPTail(2), 1, WithSourceToLeaf);
        ASSERT_EQ(ingress.Keys().size(), 2u);
        uint32_t label = 1000;
        // The senders get labels 1000 and 1001 and are up before the request arrives.
        for (const auto& key : ingress.Keys()) ingress.BringUp(key, label++);
        // Called for its side effect: the trace of the bring-up is dropped, so the text searched
        // below comes from the request.
        ingress.world.tracer.Take();
        // The Paths of the bring-up are already in the queue; counting from here leaves them out
        // of the comparison.
        const size_t before = ingress.world.services.SentCount();
        EXPECT_EQ(Schedule(*ingress.lsp, c.kind, c.target, true), c.kept);
        EXPECT_EQ(ingress.MessageTypes(before), c.sent);
        const std::vector<Completion>& done = ingress.world.services.completions;
        // Has to be an ASSERT, since done[0] is read below when one completion is expected.
        ASSERT_EQ(done.size(), static_cast<size_t>(c.completions));
        if (c.completions == 1) {
            EXPECT_EQ(done[0].instance, 70 + c.kind);
            EXPECT_EQ(done[0].result, c.result);
            EXPECT_EQ(done[0].text, c.text);
        }
        const std::string trace = ingress.world.tracer.Take();
        EXPECT_NE(trace.find("EventScheduler Event Received for RSVP LSP\n"), std::string::npos);
        if (c.trace != nullptr) {
            EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        }
        // A false result must go together with one deleted listener; returning false without
        // deleting it, or deleting it twice, fails here.
        if (!c.kept) {
            EXPECT_EQ(ingress.world.services.deletedListeners.size(), 1u);
        }
    }
}

// A prune with a reply wanted sends one PathTear for each of the two leaves and ties the answer to
// the second, so the requester is answered after the whole range has been torn down. The leaf
// range leaves the configuration and the senders leave the table at once.
TEST(RSVPSchedulerRequests, APrunedLeafRangeLeavesTheTailRangeAndItsReplyRidesTheLastPathTear)
{
    StartedIngress ingress(P2MPTail(2), 1, WithSourceToLeaf);
    for (const auto& key : ingress.Keys()) ingress.BringUp(key, 1000);
    const size_t before = ingress.world.services.SentCount();
    Schedule(*ingress.lsp, 10, {3, 1, 37, 1}, true);
    ASSERT_EQ(ingress.world.services.SentCount(), before + 2);
    EXPECT_FALSE(ingress.world.services.sent[before].record);
    // The first tear has no record and the second has one; it is asserted because the next line
    // reads through it. Its instance is 70 + 10 = 80.
    ASSERT_TRUE(ingress.world.services.sent[before + 1].record);
    EXPECT_EQ(ingress.world.services.sent[before + 1].record->instance, 80u);
    EXPECT_EQ(ingress.lsp->GetTailRange().GetLeafRanges().GetByID(1), nullptr);
    EXPECT_EQ(ingress.table.CountSenders(ingress.lsp.get()), 0u);

    // The head-to-leaf entry: both senders rebuild their Paths within 1 ms,
    // the reply goes with the second.
    StartedIngress other(P2MPTail(2), 1, WithSourceToLeaf);
    Schedule(*other.lsp, 22, {3, 1, 1, 1, 40, 1}, true);
    unsigned replies = 0;
    // Nothing is sent by the request itself. It marks both senders' Paths as not built and leaves
    // the reply pending on one of them, so one request gives one answer although two Paths go out.
    other.Each([&](ERSVP::SenderState& s) {
        EXPECT_FALSE(s.built);
        replies += s.pendingReply ? 1 : 0;
    });
    EXPECT_EQ(replies, 1u);
    // Two milliseconds are past the 1 ms at which the rebuilt Paths are due, so the pass below
    // finds both.
    other.clock->Advance(2);
    other.table.Lock();
    EXPECT_EQ(other.table.RefreshDuePaths(), 2u);
    other.table.Unlock();
    EXPECT_EQ(other.lsp->GetTailRange().GetSenderRange(1)->GetSourceToLeafs().GetByID(1), nullptr);
}

// Kind 27 carries an encoded message that the LSP handles as if it had been received. The Resv
// raises the count of received Resvs to 1; the PathTear, played the same way, leaves that count
// alone.
TEST(RSVPSchedulerRequests, AnEncodedResvIsPlayedIntoTheIngress)
{
    StartedIngress ingress(1);
    ERSVP::Resv resv = rsvptest::fixture::FFResv();
    Schedule(*ingress.lsp, 27, {3, 1}, false, rsvptest::EncodedMessage(resv));
    EXPECT_EQ(ingress.world.services.Stat(ingress.lsp->GetName(), ERSVP::kStatResvsRx), 1);
    ERSVP::PathTear tear = rsvptest::fixture::PathTearOf();
    Schedule(*ingress.lsp, 27, {3, 1}, false, rsvptest::EncodedMessage(tear));
    EXPECT_EQ(ingress.world.services.Stat(ingress.lsp->GetName(), ERSVP::kStatResvsRx), 1);
}

// The listed kinds are ignored by an egress even when a reply is wanted: the listener stays and no
// completion is sent. Kind 18 does work at this end, and the false result comes with one deleted
// listener.
TEST(RSVPSchedulerRequests, AnEgressLspLeavesTheIngressKindsUnanswered)
{
    PairWorld world;
    world.SetTailRange(P2PTail("10.9.0.1", 1, 7));
    ERSVP::LSPServer lsp(world.pair, 1, 0, world.Wiring());
    for (uint32_t kind : {10u, 12u, 13u, 14u, 20u, 22u, 25u, 26u, 27u}) {
        EXPECT_TRUE(Schedule(lsp, kind, {3, 1, 1, 1}, true)) << kind;
    }
    EXPECT_TRUE(world.services.completions.empty());
    EXPECT_FALSE(Schedule(lsp, 18, {3, 1}, false));
    EXPECT_EQ(world.services.deletedListeners.size(), 1u);
}

namespace {

// The ingress fixture facing an egress LSP over one link.
struct FacingEgress {
    // The ingress member is started first, so its Paths are already queued when the egress is
    // built; they wait in the queue until Carry. The egress pair has the two addresses swapped, as
    // the far end of the same link.
    explicit FacingEgress(const ERSVPConfigDestinationRange& tail) : ingress(tail, 1, WithSourceToLeaf)
    {
        egress.pair.SetOurAddress(Ip("10.1.0.2"));
        egress.pair.SetNeighborAddress(Ip("10.1.0.1"));
        // A copy, because the refresh interval of 30000 ms is meant for the egress and must not
        // reach the caller's range.
        ERSVPConfigDestinationRange tailSide = tail;
        tailSide.SetRefreshInterval(30000);
        egress.SetTailRange(tailSide);
        egressTable.SetMessageIdCounter(&egressIds);
        ERSVP::LSPWiring wiring = egress.Wiring();
        wiring.egressTable = &egressTable;
        tailEnd = std::make_unique<ERSVP::LSPServer>(egress.pair, 1, 0, wiring);
        tailEnd->SetNeighborState(&egress.flags);
        tailEnd->Start(5);
    }
    // Moves queued messages across in rounds until a round finds nothing new. The two positions
    // outlive the call, so a later Carry hands over just what was queued since. For two leaves the
    // first round takes two Paths over and brings the Resvs they cause back.
    void Carry()
    {
        for (bool moved = true; moved;) {
            moved = false;
            for (; toEgress < ingress.world.services.sent.size(); ++toEgress, moved = true) {
                Hand(*tailEnd, ingress.world.services.sent[toEgress].bytes);
            }
            for (; toIngress < egress.services.sent.size(); ++toIngress, moved = true) {
                Hand(*ingress.lsp, egress.services.sent[toIngress].bytes);
            }
        }
    }
    // Delivers one message as a packet event. The tail address and tunnel id given with it come
    // from the first entry of the receiving LSP's own tail range, not from the bytes, so this
    // suits tests with a single tunnel.
    static void Hand(ERSVP::LSP& lsp, const EmProto_EBlob& bytes)
    {
        auto* data = new EEventDataRSVP;
        data->SetData(bytes);
        EmProto_EIPAddress tailAddress;
        uint16_t tunnelId = 0;
        lsp.GetTailRange().GetDestinationAddress(0, tailAddress);
        lsp.GetTailRange().GetTunnelId(0, tunnelId);
        data->SetTailAddress(tailAddress);
        data->SetTunnelId(tunnelId);
        EStateMachineEvent event(ERSVP::kEventPacket, &lsp, &lsp, 0, data, 0);
        lsp.HandleEvent(event);
    }

    StartedIngress ingress;
    PairWorld egress;
    ERSVP::MessageIdCounter egressIds;
    ERSVP::EgressReservationTable egressTable;
    // Declared after the pair, the id counter and the table, to which it or its wiring holds
    // pointers. Members are destroyed in reverse order, so the LSP goes first; keep this order.
    std::unique_ptr<ERSVP::LSPServer> tailEnd;
    size_t toEgress = 0;
    size_t toIngress = 0;
};

}  // namespace

// The prune is asked for at the ingress and seen at the egress: the two PathTears it queues must
// remove both reservations once they are carried over. The counts of 2 before it show that there
// was something to remove.
TEST(RSVPSchedulerRequests, APruneOfTheIngressSubLspsTakesTheEgressReservationsDown)
{
    FacingEgress road(P2MPTail(2));
    road.Carry();
    ASSERT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 2u);
    ASSERT_EQ(road.ingress.table.CountSendersInState(ERSVP::kSenderUp), 2u);
    Schedule(*road.ingress.lsp, 10, {3, 1, 37, 1}, true);
    road.Carry();
    EXPECT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 0u);
    EXPECT_EQ(road.ingress.table.CountSenders(road.ingress.lsp.get()), 0u);
}

// Graft and prune at the egress: the leaf range must be there and enabled,
// or the request fails with its text.
TEST(RSVPSchedulerRequests, EgressGraftAndPruneOfALeafRange)
{
    struct Case {
        uint32_t kind;
        uint32_t leafRange;
        // For -2 the test looks at the prune's effect instead of a completion.
        int result;  // -2: no completion yet
        const char* text;
    };
    const Case cases[] = {
        {9, 1, 0, ""},
        {9, 5, -1, "Leaf Range Not Found"},
        {11, 5, -1, "Leaf Range Not Found"},
        {11, 1, -2, ""},  // answered with the last leaf's ResvTear
    };
    for (const Case& c : cases) {
        FacingEgress road(P2MPTail(2));
        road.Carry();
        ASSERT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 2u);
        Schedule(*road.tailEnd, c.kind, {3, 1, 37, c.leafRange}, true);
        const auto& done = road.egress.services.completions;
        // The prune acts at once, before anything is carried to the ingress: both reservations are
        // gone and the leaf is marked as pruned while the reply is still outstanding.
        if (c.result == -2) {
            EXPECT_TRUE(done.empty()) << c.kind;
            EXPECT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 0u);
            EXPECT_TRUE(road.tailEnd->IsLeafPruned(Ip("10.7.0.1")));
            continue;
        }
        ASSERT_EQ(done.size(), 1u) << c.kind << "/" << c.leafRange;
        EXPECT_EQ(done[0].result, c.result);
        EXPECT_EQ(done[0].text, c.text);
        // A graft of a range that is already live and the requests for the missing range 5 change
        // nothing, so both reservations remain.
        EXPECT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 2u);
    }
    // A graft after a prune lets the leaves be answered again.
    FacingEgress road(P2MPTail(2));
    road.Carry();
    Schedule(*road.tailEnd, 11, {3, 1, 37, 1}, false);
    EXPECT_TRUE(road.tailEnd->IsLeafPruned(Ip("10.7.0.2")));
    Schedule(*road.tailEnd, 9, {3, 1, 37, 1}, false);
    EXPECT_FALSE(road.tailEnd->IsLeafPruned(Ip("10.7.0.1")));
    EXPECT_FALSE(road.tailEnd->IsLeafPruned(Ip("10.7.0.2")));
}

// Unlike kind 18 above, the request asks for a reply, and the LSP was never started and has no
// reservation. The completion with result 0 is therefore there at once, next to the deleted
// listener.
TEST(RSVPSchedulerRequests, DeactivatingTheNeighborPairAtTheEgressDeletesTheLsp)
{
    PairWorld world;
    world.SetTailRange(P2PTail("10.9.0.1", 1, 7));
    ERSVP::LSPServer lsp(world.pair, 1, 0, world.Wiring());
    EXPECT_FALSE(Schedule(lsp, 16, {3}, true));
    EXPECT_EQ(world.services.deletedListeners.size(), 1u);
    ASSERT_EQ(world.services.completions.size(), 1u);
    EXPECT_EQ(world.services.completions[0].result, 0);
}

TEST(RSVPSchedulerRequests, AMakeBeforeBreakIsSignalledThroughTheEgress)
{
    FacingEgress road(P2PTail("10.9.0.1", 1, 7));
    road.Carry();
    ASSERT_EQ(road.ingress.table.CountSendersInState(ERSVP::kSenderUp), 1u);
    // The templates are copied out because the make-before-break replaces the sender they come
    // from.
    std::vector<ERSVP::ObjSenderTemplate> before;
    road.ingress.Each([&](ERSVP::SenderState& s) { before.push_back(s.senderTemplate); });
    Schedule(*road.ingress.lsp, 12, {3, 1, 1, 1}, true);
    road.Carry();
    // The replacement's Path made a second reservation at the egress; its
    // Resv completed the make-before-break, whose PathTear took the old one.
    EXPECT_EQ(road.egressTable.CountReservations(road.tailEnd.get()), 1u);
    EXPECT_EQ(road.ingress.table.CountSenders(road.ingress.lsp.get()), 1u);
    EXPECT_EQ(road.ingress.table.CountSendersInState(ERSVP::kSenderUp), 1u);
    std::vector<ERSVP::ObjSenderTemplate> after;
    road.ingress.Each([&](ERSVP::SenderState& s) { after.push_back(s.senderTemplate); });
    ASSERT_EQ(before.size(), 1u);
    ASSERT_EQ(after.size(), 1u);
    // The counts alone would also hold if nothing had happened, one sender up before and after.
    // The changed LSP ID is what proves the replacement.
    EXPECT_NE(after[0].GetLspId(), before[0].GetLspId());
}
