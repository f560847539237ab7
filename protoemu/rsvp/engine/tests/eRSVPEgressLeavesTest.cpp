// The egress of point-to-multipoint LSPs: Resvs that name their sub-LSPs
// and record routes toward the leaves, pruned leaves, the egress-up counts;
// and what every egress LSP keeps beside: its own statistics node, the
// teardown answer, NACKs, and the Resv it builds while signalling is off.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eClock.h"
#include "eEventDataRSVP.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigLists.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPRefreshMessages.h"
#include "eRSVPRoute.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"

namespace egressleaves {

using namespace rsvpengine;
namespace fixture = rsvptest::fixture;
using Tail = ERSVPConfigDestinationRange;

const char* const kLeavesPair = "10.1.0.1-10.1.0.2";

// A P2MP Path of sub-group `subGroup` toward one leaf.
ERSVP::Path SubLspPath(const char* leaf, uint16_t subGroup)
{
    ERSVP::Path path = fixture::P2MPPath();
    ERSVP::ObjSenderTemplate sender = fixture::Sender(1, 12);
    sender.SetSubGroupId(subGroup);
    ERSVP::SenderDescriptor descriptor = path.GetSenderDescriptor();
    descriptor.SetSenderTemplate(sender);
    path.SetSenderDescriptor(descriptor);
    ERSVP::S2LSubLspDescriptorList leaves;
    ERSVP::S2LSubLspDescriptor one;
    one.SetS2LSubLsp(fixture::Leaf(leaf));
    leaves.AddDescriptor(one);
    path.SetS2LSubLspDescriptorList(leaves);
    return path;
}

std::vector<EmProto_EIPAddress> RouteHops(const ERSVP::ObjExplicitRoute& route)
{
    std::vector<EmProto_EIPAddress> hops;
    for (unsigned i = 0; i < route.GetSubobjectCount(); ++i) {
        ERSVP::RouteSubobjectIP hop;
        EmProto_EIPAddress address;
        uint8_t length = 0;
        if (route.GetSubobject(i, &hop)) hop.GetAddress(address, length);
        hops.push_back(address);
    }
    return hops;
}

struct LeafEgress {
    explicit LeafEgress(const Tail& tail)
    {
        world.pair.statisticsOn = true;
        world.SetTailRange(tail);
        table.SetMessageIdCounter(&ids);
    }
    std::unique_ptr<ERSVP::LSPServer> Make() { return StartedEgressLsp(world, table); }
    void Deliver(ERSVP::LSPServer& lsp, ERSVP::Message& message)
    {
        EmProto_EIPAddress tailAddress;
        lsp.GetTailRange().GetDestinationAddress(0, tailAddress);
        DeliverPacket(lsp, rsvptest::EncodedMessage(message), tailAddress, 5);
    }
    std::unique_ptr<ERSVP::Message> Sent(size_t n) { return rsvptest::DecodeMessage(world.services.sent.at(n).bytes); }
    unsigned SentOfType(uint8_t type) { return rsvpengine::SentOfType(world.services, type); }

    PairWorld world;
    ERSVP::MessageIdCounter ids;
    ERSVP::EgressReservationTable table;
};

Tail P2MPTail()
{
    Tail tail = P2MPTailWithLeaves("0.0.0.7", 5, "3.3.3.3", 2);
    tail.SetReservationStyle(Tail::kStyleSharedExplicit);
    tail.SetRefreshInterval(30000);
    tail.SetTimeoutMultiplier(3);
    return tail;
}

TEST(RSVPEgressP2MPResv, NamesEverySubLspWithTheRouteRecordedTowardItsLeaf)
{
    Tail tail = P2MPTail();
    tail.SetResvRroFromPath(false);
    // Own address first, leaf last, an RRO and an SRRO in the Resv.
    for (unsigned bit : {Tail::kP2mpLeafInResvRro, Tail::kP2mpOwnAddressFirst, Tail::kP2mpResvRro,
                         Tail::kP2mpResvSrro}) {
        tail.SetP2mpRouteOption(bit, true);
    }
    LeafEgress egress(tail);
    auto lsp = egress.Make();
    ERSVP::Path path = fixture::P2MPPath();
    egress.Deliver(*lsp, path);
    ASSERT_EQ(egress.world.services.sent.size(), 1u) << egress.world.tracer.Take();
    std::unique_ptr<ERSVP::Message> resv = egress.Sent(0);
    ASSERT_TRUE(resv);
    ASSERT_EQ(resv->GetType(), ERSVP::Message::kTypeResv);

    // RFC 4875, 6.1: the RRO leads to the first sub-LSP's leaf, each sub-LSP
    // comes back as its S2L_SUB_LSP with an SRRO toward its own leaf.
    std::unique_ptr<ERSVP::Object> rro = resv->FindObject(ERSVP::kClassRecordRoute);
    auto* route = dynamic_cast<ERSVP::ObjExplicitRoute*>(rro.get());
    ASSERT_NE(route, nullptr);
    EXPECT_EQ(RouteHops(*route), (std::vector<EmProto_EIPAddress>{Ip("10.1.0.1"), Ip("3.3.3.3")}));
    for (unsigned n = 0; n < 2; ++n) {
        std::unique_ptr<ERSVP::Object> s2l = resv->FindObject(ERSVP::kClassS2LSubLsp, n);
        auto* subLsp = dynamic_cast<ERSVP::ObjS2LSubLsp*>(s2l.get());
        ASSERT_NE(subLsp, nullptr) << n;
        EXPECT_EQ(subLsp->GetDestination(), Ip(n == 0 ? "3.3.3.3" : "4.4.4.4"));
        std::unique_ptr<ERSVP::Object> srro = resv->FindObject(ERSVP::kClassP2MPSecondaryRecordRoute, n);
        auto* secondary = dynamic_cast<ERSVP::ObjExplicitRoute*>(srro.get());
        ASSERT_NE(secondary, nullptr) << n;
        EXPECT_EQ(RouteHops(*secondary), (std::vector<EmProto_EIPAddress>{Ip("10.1.0.1"), subLsp->GetDestination()}));
    }

    // Without the options: no SRRO; the RRO option off gives none either.
    lsp->EditTailRange().SetP2mpRouteOption(Tail::kP2mpResvRro, false);
    lsp->EditTailRange().SetP2mpRouteOption(Tail::kP2mpResvSrro, false);
    EXPECT_FALSE(lsp->BuildSecondaryRecordRoute(Ip("3.3.3.3")));
    EXPECT_FALSE(lsp->BuildResvRecordRoute(true, nullptr));
    // The simple mode: our address, then the tail address, only on request.
    lsp->EditTailRange().SetResvRroFromPath(true);
    EXPECT_FALSE(lsp->BuildResvRecordRoute(false, nullptr));
    std::unique_ptr<ERSVP::ObjRecordRoute> simple = lsp->BuildResvRecordRoute(true, nullptr);
    ASSERT_TRUE(simple);
    EXPECT_EQ(RouteHops(*simple), (std::vector<EmProto_EIPAddress>{Ip("10.1.0.1"), Ip("0.0.0.7")}));
}

TEST(RSVPEgressP2MPResv, TheResvTearOfASubLspNamesItsLeaf)
{
    LeafEgress egress(P2MPTail());
    auto lsp = egress.Make();
    ERSVP::Path path = SubLspPath("3.3.3.3", 1);
    egress.Deliver(*lsp, path);
    lsp->Stop(false, nullptr, 0);
    ASSERT_EQ(egress.SentOfType(ERSVP::Message::kTypeResvTear), 1u);
    std::unique_ptr<ERSVP::Message> tear = egress.Sent(egress.world.services.sent.size() - 1);
    std::unique_ptr<ERSVP::Object> s2l = tear->FindObject(ERSVP::kClassS2LSubLsp);
    auto* subLsp = dynamic_cast<ERSVP::ObjS2LSubLsp*>(s2l.get());
    ASSERT_NE(subLsp, nullptr);
    EXPECT_EQ(subLsp->GetDestination(), Ip("3.3.3.3"));
}

TEST(RSVPEgressLeafPrune, PrunedLeavesLoseTheirReservationsAndTheirPathsAreIgnoredUntilGraftedBack)
{
    LeafEgress egress(P2MPTail());
    auto lsp = egress.Make();
    ERSVP::Path toFirst = SubLspPath("3.3.3.3", 1);
    ERSVP::Path toSecond = SubLspPath("3.3.3.4", 2);
    egress.Deliver(*lsp, toFirst);
    egress.Deliver(*lsp, toSecond);
    ASSERT_EQ(egress.table.CountReservations(lsp.get()), 2u);
    EXPECT_EQ(egress.table.CountReservationsToLeaf(lsp.get(), Ip("3.3.3.4")), 1u);
    EXPECT_EQ(egress.world.services.statList[26], 1);
    EXPECT_EQ(egress.world.services.statList[30], 2);
    egress.world.tracer.Take();

    const size_t before = egress.world.services.sent.size();
    lsp->UpdateLeafRange(1, true, true, 9);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    ASSERT_EQ(egress.world.services.sent.size(), before + 2);
    // Only the ResvTear of the last leaf carries the request.
    EXPECT_EQ(egress.world.services.sent[before].record, nullptr);
    ASSERT_NE(egress.world.services.sent[before + 1].record, nullptr);
    EmProto_EComponentId leafRange;
    egress.world.services.sent[before + 1].record->path.GetComponentId(0, leafRange);
    EXPECT_EQ(leafRange.GetId(2), 37u);
    EXPECT_EQ(leafRange.GetId(3), 1u);
    EXPECT_EQ(egress.world.services.statList[26], 0);
    EXPECT_EQ(egress.world.services.statList[30], 0);
    EXPECT_EQ(egress.world.services.statList[27], 2);
    EXPECT_EQ(egress.world.services.Stat(kLeavesPair, ERSVP::kStatEgressSubLspsUp), 0);
    const std::string trace = egress.world.tracer.Take();
    EXPECT_NE(trace.find(" removed, Label: 1000, StatId: "), std::string::npos) << trace;
    EXPECT_NE(trace.find(", S2L SubLsp List present\n"), std::string::npos) << trace;

    egress.Deliver(*lsp, toFirst);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 0u);
    // Nothing left to prune: the request is answered at once.
    lsp->UpdateLeafRange(1, true, true, 10);
    ASSERT_EQ(egress.world.services.completions.size(), 1u);
    EXPECT_EQ(egress.world.services.completions[0].instance, 10u);

    lsp->UpdateLeafRange(1, false, false, 0);
    egress.Deliver(*lsp, toFirst);
    EXPECT_EQ(egress.table.CountReservations(lsp.get()), 1u);
}

// The PathTear of one sub-LSP.
ERSVP::PathTear SubLspTear(uint16_t subGroup)
{
    ERSVP::PathTear tear = fixture::PathTearOf();
    tear.SetSession(fixture::Session(13));
    ERSVP::ObjSenderTemplate sender = fixture::Sender(1, 12);
    sender.SetSubGroupId(subGroup);
    ERSVP::SenderDescriptor descriptor = tear.GetSenderDescriptor();
    descriptor.SetSenderTemplate(sender);
    tear.SetSenderDescriptor(descriptor);
    return tear;
}

TEST(RSVPEgressP2MPRemoval, ASubLspThatLeavesItsLabelInUseTakesOnlyItsLeafAndTheLastTakesTheLsp)
{
    LeafEgress egress(P2MPTail());
    ERSVP::ConfigLabelTable labels;
    egress.table.SetLabelTable(&labels);
    auto lsp = egress.Make();
    ERSVP::Path toFirst = SubLspPath("3.3.3.3", 1);
    ERSVP::Path toSecond = SubLspPath("3.3.3.4", 2);
    egress.Deliver(*lsp, toFirst);
    egress.Deliver(*lsp, toSecond);
    ASSERT_EQ(labels.GetHandles().size(), 1u);
    const int32_t entry = labels.GetHandles().front();
    ERSVP::ConfigLabelTable::SubLsps leaves;
    ASSERT_TRUE(labels.GetSubLsps(entry, leaves));
    EXPECT_EQ(leaves.size(), 2u);
    EXPECT_EQ(egress.world.services.egressUp.counts.size(), 1u);
    egress.world.tracer.Take();

    ERSVP::PathTear first = SubLspTear(1);
    egress.Deliver(*lsp, first);
    EXPECT_NE(egress.world.tracer.Take().find(" removed, label: 1000\n"), std::string::npos);
    ASSERT_TRUE(labels.GetSubLsps(entry, leaves));
    EXPECT_EQ(leaves.size(), 1u);
    EXPECT_EQ(egress.world.services.statList[26], 1);  // the LSP is still up
    EXPECT_EQ(egress.world.services.statList[30], 1);
    EXPECT_EQ(egress.world.services.statList[27], 1);
    uint32_t free = 0;
    ASSERT_TRUE(egress.world.pool.Allocate(free));
    EXPECT_EQ(free, 1001u);  // 1000 is still the second sub-LSP's
    egress.world.pool.Release(free);

    ERSVP::PathTear second = SubLspTear(2);
    egress.Deliver(*lsp, second);
    EXPECT_TRUE(labels.GetHandles().empty());
    EXPECT_TRUE(egress.world.services.egressUp.counts.empty());
    EXPECT_EQ(egress.world.services.statList[26], 0);
    EXPECT_EQ(egress.world.services.statList[30], 0);
    EXPECT_EQ(egress.world.services.statList[27], 2);
    EXPECT_EQ(egress.world.services.Stat(kLeavesPair, ERSVP::kStatEgressTunnelsUp), 0);
}

TEST(RSVPEgressLeafPrune, ALeafRangeMarkedPrunedInTheConfigurationIsPrunedFromTheStart)
{
    Tail tail = P2MPTail();
    ERSVPConfigTunnelLeafRange* leaves = tail.GetLeafRanges().GetByID(1);
    ASSERT_NE(leaves, nullptr);
    leaves->SetLeafFlag(true);
    LeafEgress egress(tail);
    auto lsp = egress.Make();
    EXPECT_TRUE(lsp->IsLeafPruned(Ip("3.3.3.3")));
    EXPECT_TRUE(lsp->IsLeafPruned(Ip("3.3.3.4")));
    EXPECT_FALSE(lsp->IsLeafPruned(Ip("3.3.3.5")));
}

TEST(RSVPEgressUpCounts, CountOneP2MPLspOnceAndForgetItWithItsLastReference)
{
    LeafEgress egress(P2MPTail());
    auto lsp = egress.Make();
    ERSVP::EgressLSPUniqueIdKey key;
    key.sender = Ip("1.1.1.1");
    key.tail = Ip("0.0.0.7");
    key.p2mpId = Ip("0.0.0.7");
    key.lspId = 1;
    key.tunnelId = 5;
    ERSVP::EgressLSPUniqueIdKey other = key;
    other.p2mpId = Ip("0.0.0.8");
    lsp->MarkEgressLspUp(key);
    lsp->MarkEgressLspUp(key);
    EXPECT_TRUE(lsp->IsEgressLspUp(key));
    EXPECT_FALSE(lsp->IsEgressLspUp(other));
    lsp->AddEgressLspUpRef(key);
    lsp->ReleaseEgressLspUpRef(key);
    EXPECT_TRUE(lsp->IsEgressLspUp(key));
    lsp->ReleaseEgressLspUpRef(key);
    EXPECT_FALSE(lsp->IsEgressLspUp(key));

    // A count that is already 0 is traced and the entry dropped.
    egress.world.services.egressUp.counts[key] = 0;
    egress.world.tracer.Take();
    lsp->ReleaseEgressLspUpRef(key);
    EXPECT_NE(egress.world.tracer.Take().find(
                  "Neighbor Ref count for Egress LSP UP is already zero - can't reduce the value any more\n"),
              std::string::npos);
    EXPECT_EQ(egress.world.services.egressUp.counts.count(key), 0u);
    lsp->ReleaseEgressLspUpRef(key);
    EXPECT_TRUE(egress.world.services.egressUp.counts.empty());
}

ERSVP::Path OneSenderPath()
{
    ERSVP::Path path;
    path.SetSession(fixture::Session());
    path.SetRsvpHop(fixture::Hop());
    path.SetTimeValues(fixture::Time());
    ERSVP::ObjLabelRequest request;
    request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
    path.SetLabelRequest(request);
    ERSVP::SenderDescriptor sender;
    sender.SetSenderTemplate(fixture::Sender(1));
    sender.SetSenderTSpec(fixture::TSpec());
    path.SetSenderDescriptor(sender);
    return path;
}

TEST(RSVPEgressLspStatistics, TheOwnNodeCountsWhatTheLspReceivesAndSendsAndIsZeroedAtTheEnd)
{
    LeafEgress egress(P2PTail("10.9.0.1", 1, 5));
    egress.world.services.perLspStatistics = true;
    auto lsp = egress.Make();
    ASSERT_TRUE(lsp->IsLspStatisticsOn());
    const std::string name = "OvRouter/Port0/RSVP/OurAddress-10.1.0.1/NeighbourAddress-10.1.0.2/DestAddress-10.9.0.1";
    ASSERT_EQ(egress.world.services.egressLspNodes.count(name), 1u);
    const RecordingServices::EgressLspNode& node = egress.world.services.egressLspNodes[name];

    ERSVP::Path path = OneSenderPath();
    egress.Deliver(*lsp, path);
    ERSVP::PathTear tear = fixture::PathTearOf();
    egress.Deliver(*lsp, tear);
    EXPECT_EQ(node[ERSVP::kLspPathsRx], 1);
    EXPECT_EQ(node[ERSVP::kLspResvsTx], 1);
    EXPECT_EQ(node[ERSVP::kLspPathTearsRx], 1);
    egress.Deliver(*lsp, path);
    lsp->Stop(false, nullptr, 0);
    EXPECT_EQ(node[ERSVP::kLspResvTearsTx], 1);

    lsp.reset();
    for (int64_t counter : node) EXPECT_EQ(counter, 0);

    // Off unless both the pair and the handler ask for it.
    egress.world.pair.statisticsOn = false;
    EXPECT_FALSE(egress.Make()->IsLspStatisticsOn());
}

TEST(RSVPEgressTeardown, AStopWithAReplyAnswersAfterTheLastResvTearOrAtOnce)
{
    LeafEgress egress(P2PTail("10.9.0.1", 1, 5));
    auto lsp = egress.Make();
    const EmProto_EComponentId path(std::vector<uint32_t>{3, 1});
    lsp->Stop(true, &path, 4);
    ASSERT_EQ(egress.world.services.completions.size(), 1u);
    EXPECT_EQ(egress.world.services.completions[0].instance, 4u);

    lsp = egress.Make();
    for (uint16_t id : {1, 2}) {
        ERSVP::Path one = OneSenderPath();
        ERSVP::SenderDescriptor sender = one.GetSenderDescriptor();
        sender.SetSenderTemplate(fixture::Sender(id));
        one.SetSenderDescriptor(sender);
        egress.Deliver(*lsp, one);
    }
    const size_t before = egress.world.services.sent.size();
    lsp->Stop(true, &path, 5);
    ASSERT_EQ(egress.world.services.sent.size(), before + 2);
    EXPECT_EQ(egress.world.services.sent[before].record, nullptr);
    ASSERT_NE(egress.world.services.sent[before + 1].record, nullptr);
    EXPECT_EQ(egress.world.services.sent[before + 1].record->instance, 5u);
    EXPECT_EQ(egress.world.services.completions.size(), 1u);
}

TEST(RSVPEgressListeners, ALaterLspOfTheSameEndPointTakesTheEntryAndTheFirstLeavesItAlone)
{
    LeafEgress egress(P2PTail("10.9.0.1", 1, 5));
    auto first = egress.Make();
    auto second = egress.Make();
    auto& entries = egress.world.services.egressListeners.entries;
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->first, std::make_pair(Ip("10.9.0.1"), 4));
    EXPECT_EQ(entries.begin()->second, second.get());
    first->Stop(false, nullptr, 0);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second, second.get());
    second->Stop(false, nullptr, 0);
    EXPECT_TRUE(entries.empty());
}

TEST(RSVPEgressLabelRecords, WithTheLspTimesOptionAReservationsEntryCarriesTheTickItCameUpAt)
{
    EmProto_Clock::ScopedManualClock clock(4242);
    LeafEgress egress(P2PTail("10.9.0.1", 1, 5));
    egress.world.services.lspTimesOption = true;
    ERSVP::ConfigLabelTable labels;
    egress.table.SetLabelTable(&labels);
    auto lsp = egress.Make();
    ERSVP::Path path = OneSenderPath();
    egress.Deliver(*lsp, path);
    ASSERT_EQ(labels.GetHandles().size(), 1u);
    uint32_t setup = 0;
    uint32_t up = 0;
    ASSERT_TRUE(labels.GetTimes(labels.GetHandles().front(), setup, up));
    EXPECT_EQ(up, 4242u);
}

TEST(RSVPEgressNacks, EveryNackOfAMessageAsksTheTableForThatResvAgain)
{
    PairWorld world;
    world.SetTailRange(P2PTail("10.9.0.1", 1, 5));
    ERSVP::LSPServer lsp(world.pair, 1, 0, world.Wiring());
    ERSVP::Ack ack;
    for (auto [id, type] : {std::pair<uint32_t, uint8_t>{4, ERSVP::ObjMessageIdAck::kCTypeNack},
                            {5, ERSVP::ObjMessageIdAck::kCTypeAck},
                            {6, ERSVP::ObjMessageIdAck::kCTypeNack}}) {
        ERSVP::ObjMessageIdAck object;
        object.SetCType(type);
        object.SetMessageId(id);
        ack.AddMessageIdAck(object);
    }
    std::unique_ptr<ERSVP::Message> received = rsvptest::DecodeMessage(rsvptest::EncodedMessage(ack));
    ASSERT_TRUE(received);
    lsp.ProcessMessageIdNacks(*received);
    EXPECT_EQ(world.egress.resends, (std::vector<uint32_t>{4, 6}));
}

TEST(RSVPEgressDummyResv, AnswersAnIngressPathWithoutRefreshReductionOrATimeAndWithTheSEStyle)
{
    PairWorld world;
    Tail tail = P2PTail("10.9.0.1", 1, 5);
    tail.SetReservationStyle(Tail::kStyleFixedFilter);
    tail.SetStyleFromReservation(1);
    world.SetTailRange(tail);
    ERSVP::LSPServer extra(world.pair, 1, 0, world.Wiring());
    ERSVP::Path path = OneSenderPath();
    path.SetFlag(ERSVP::Message::kFlagRefreshReductionCapable);
    ERSVP::ObjMessageId id;
    id.SetMessageId(3);
    path.SetMessageId(id);
    EmProto_EBlob out;
    ASSERT_TRUE(extra.BuildDummyResvFromPath(rsvptest::EncodedMessage(path), out, extra));
    std::unique_ptr<ERSVP::Message> resv = rsvptest::DecodeMessage(out);
    ASSERT_TRUE(resv);
    ASSERT_EQ(resv->GetType(), ERSVP::Message::kTypeResv);
    EXPECT_FALSE(resv->TestFlag(ERSVP::Message::kFlagRefreshReductionCapable));
    EXPECT_EQ(resv->FindObject(ERSVP::kClassMessageId), nullptr);
    std::unique_ptr<ERSVP::Object> time = resv->FindObject(ERSVP::kClassTimeValues);
    auto* timeValues = dynamic_cast<ERSVP::ObjTimeValues*>(time.get());
    ASSERT_NE(timeValues, nullptr);
    EXPECT_EQ(timeValues->GetRefreshPeriod(), 0u);
    std::unique_ptr<ERSVP::Object> style = resv->FindObject(ERSVP::kClassStyle);
    auto* styleObject = dynamic_cast<ERSVP::ObjStyle*>(style.get());
    ASSERT_NE(styleObject, nullptr);
    EXPECT_EQ(styleObject->GetStyle(), 0x12);

    EXPECT_FALSE(extra.BuildDummyResvFromPath(rsvptest::Bytes("10 02"), out, extra));
}

}  // namespace egressleaves
