// The neighbour's refresh reduction: Srefresh messages of at most 340 ids,
// their reception (refresh or NACK), Ack processing, the acknowledgement
// of received Message-IDs and the peer's capability.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eEventDataMessageId.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPRefreshMessages.h"
#include "rsvpCodecTestSupport.h"
#include "rsvpEngineHarness.h"

namespace {

using namespace rsvpengine;
using N = ERSVP::Neighbor;
using Calls = std::vector<std::string>;

const std::string kName = "10.1.0.1-10.1.0.2";

struct RefreshTest : testing::Test {
    EmProto_Clock::ScopedManualClock clock{100000};
    NeighborWorld world{*clock};

    ClockedNeighbor& Started(bool peerCapable = true)
    {
        world.pair.SetRefreshReductionEnabled(true);
        world.pair.SetSummaryRefreshInterval(30000);
        world.pair.SetHelloEnabled(false);
        ClockedNeighbor& n = world.Make();
        n.Start(4, "eth1", 1500);
        world.flags.SetPeerCapable(peerCapable);
        world.TakeSent();
        world.tracer.Take();
        return n;
    }
    std::vector<std::unique_ptr<ERSVP::Message>> Sent()
    {
        std::vector<std::unique_ptr<ERSVP::Message>> out;
        for (const EmProto_EBlob& bytes : world.TakeSent()) out.push_back(rsvptest::DecodeMessage(bytes));
        return out;
    }
    static EmProto_EBlob SrefreshOf(const std::vector<uint32_t>& ids, uint32_t epoch)
    {
        ERSVP::SRefresh message;
        message.SetFlag(ERSVP::Message::kFlagRefreshReductionCapable);
        auto list = std::make_unique<ERSVP::ObjMessageIdList>();
        std::vector<std::unique_ptr<ERSVP::IdListItem>> items;
        std::vector<const ERSVP::IdListItem*> pointers;
        for (uint32_t id : ids) {
            items.push_back(std::make_unique<ERSVP::IdListItem>());
            items.back()->SetMessageId(id);
            pointers.push_back(items.back().get());
        }
        list->SetItems(pointers);
        list->SetEpoch(epoch);
        ERSVP::SRefresh::IdLists lists;
        lists.push_back(std::move(list));
        message.SetMessageIdLists(lists);
        EmProto_EBlob bytes;
        message.Encode(bytes, 0);
        return bytes;
    }
};

TEST_F(RefreshTest, SevenHundredIdsGoOutInSrefreshesOf340And340And20InCollectionOrder)
{
    ClockedNeighbor& n = Started();
    for (uint32_t id = 0; id < 700; ++id) world.tables.refreshIds.push_back(1000 + id);
    EXPECT_EQ(n.DueIn(N::kTimerSrefresh), 30000);
    n.RunFor(30000);
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 3u);
    const size_t sizes[] = {340, 340, 20};
    uint32_t next = 1000;
    for (size_t m = 0; m < sent.size(); ++m) {
        ASSERT_EQ(sent[m]->GetType(), ERSVP::Message::kTypeSRefresh);
        EXPECT_TRUE(sent[m]->TestFlag(ERSVP::Message::kFlagRefreshReductionCapable));
        auto& lists = static_cast<ERSVP::SRefresh&>(*sent[m]).GetMessageIdLists();
        ASSERT_EQ(lists.size(), 1u);
        EXPECT_EQ(lists[0]->GetCType(), ERSVP::ObjMessageIdList::kCTypeIds);
        // Only the epoch's low 24 bits travel.
        EXPECT_EQ(lists[0]->GetEpoch(), n.GetEpoch() & 0xFFFFFF);
        std::vector<ERSVP::IdListItem> items;
        lists[0]->GetIdItems(items);
        ASSERT_EQ(items.size(), sizes[m]);
        for (const ERSVP::IdListItem& item : items) EXPECT_EQ(item.GetMessageId(), next++);
    }
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatSrefreshTx), 3);
    EXPECT_EQ(world.services.neighborCounters[ERSVP::kCounterSrefreshTx], 3);
    EXPECT_NE(world.tracer.Take().find("Sending SRefresh for Neighbor Pair: 10.1.0.1<->10.1.0.2\n"),
              std::string::npos);
    EXPECT_EQ(n.DueIn(N::kTimerSrefresh), 30000);
}

TEST_F(RefreshTest, WithNothingToRefreshOrAPeerNotCapableNothingIsSentAndTheTimerRearms)
{
    for (bool capable : {true, false}) {
        NeighborWorld w(*clock);
        w.pair.SetRefreshReductionEnabled(true);
        w.pair.SetSummaryRefreshInterval(30000);
        w.pair.SetHelloEnabled(false);
        ClockedNeighbor& n = w.Make();
        n.Start(4, "eth1", 1500);
        w.flags.SetPeerCapable(capable);
        if (!capable) w.tables.refreshIds = {1, 2, 3};
        w.tracer.Take();
        n.RunFor(30000);
        EXPECT_TRUE(w.services.neighborSent.empty()) << capable;
        EXPECT_EQ(w.tracer.Take().find("Sending SRefresh"), std::string::npos) << capable;
        EXPECT_EQ(w.services.Stat(kName, ERSVP::kStatSrefreshTx), 0) << capable;
        EXPECT_EQ(n.DueIn(N::kTimerSrefresh), 30000) << capable;
    }
}

TEST_F(RefreshTest, WithASummaryRefreshIntervalOfZeroTheTimerNeverRuns)
{
    world.pair.SetRefreshReductionEnabled(true);
    world.pair.SetSummaryRefreshInterval(0);
    ClockedNeighbor& n = world.Make();
    n.Start(4, "eth1", 1500);
    n.RunFor(60000);
    EXPECT_FALSE(n.IsArmed(N::kTimerSrefresh));
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatSrefreshTx), 0);
}

TEST_F(RefreshTest, RefreshReductionTurnedOffLetsTheTimerLapseAndHousekeepingBringsItBack)
{
    ClockedNeighbor& n = Started();
    world.flags.SetRefreshReductionEnabled(false);
    n.RunFor(30000);
    EXPECT_FALSE(n.IsArmed(N::kTimerSrefresh));
    world.flags.SetRefreshReductionEnabled(true);
    n.RunFor(5000);
    // The housekeeping tick at 35 s started it.
    EXPECT_EQ(n.DueIn(N::kTimerSrefresh), 30000);
}

TEST_F(RefreshTest, AnUnknownIdOfAReceivedSrefreshIsNackedInOneAckWithTheListsEpoch)
{
    ClockedNeighbor& n = Started();
    world.tables.known = {11, 13};
    n.Receive(SrefreshOf({11, 12, 13}, 0x123456));
    EXPECT_EQ(world.tables.refreshed, std::vector<uint32_t>({11, 12, 13}));
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0]->GetType(), ERSVP::Message::kTypeAck);
    auto& acks = static_cast<ERSVP::Ack&>(*sent[0]).GetMessageIdAcks();
    ASSERT_EQ(acks.size(), 1u);
    EXPECT_EQ(acks[0]->GetCType(), ERSVP::ObjMessageIdAck::kCTypeNack);
    EXPECT_EQ(acks[0]->GetMessageId(), 12u);
    EXPECT_EQ(acks[0]->GetEpoch(), 0x123456u);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatNacksTx), 1);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatSrefreshRx), 1);
    const std::string trace = world.tracer.Take();
    EXPECT_NE(trace.find("Id: 12 being refreshed\n"), std::string::npos);
    EXPECT_NE(trace.find("Id: 12 going to be NACKed\n"), std::string::npos);

    // All known: no Ack at all.
    n.Receive(SrefreshOf({11, 13}, 0x123456));
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RefreshTest, MoreUnknownIdsThanOneAckCanHoldAreNackedInSeveralAcks)
{
    ClockedNeighbor& n = Started();
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 6000; ++id) ids.push_back(id);
    n.Receive(SrefreshOf(ids, 5));
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    size_t total = 0;
    for (auto& m : sent) {
        ASSERT_TRUE(m);
        total += static_cast<ERSVP::Ack&>(*m).GetMessageIdAcks().size();
    }
    EXPECT_EQ(static_cast<ERSVP::Ack&>(*sent[0]).GetMessageIdAcks().size(), 5460u);
    EXPECT_EQ(total, 6000u);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatNacksTx), 6000);
}

TEST_F(RefreshTest, AnAckOfTwoAcksAndOneNackCountsTwoAndOneAndAsksForTheNackedState)
{
    ClockedNeighbor& n = Started();
    ERSVP::Ack ack;
    for (uint32_t id : {5u, 6u, 7u}) {
        ERSVP::ObjMessageIdAck object;
        object.SetCType(id == 7 ? ERSVP::ObjMessageIdAck::kCTypeNack : ERSVP::ObjMessageIdAck::kCTypeAck);
        object.SetMessageId(id);
        ack.AddMessageIdAck(object);
    }
    EmProto_EBlob bytes;
    ack.Encode(bytes, 0);
    n.Receive(bytes);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatAcksRx), 2);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatNacksRx), 1);
    EXPECT_EQ(world.services.neighborCounters[ERSVP::kCounterAcksRx], 2);
    EXPECT_EQ(world.services.neighborCounters[ERSVP::kCounterNacksRx], 1);
    EXPECT_EQ(world.tables.nacked, std::vector<uint32_t>({7}));

    // With refresh reduction off, an Ack is not looked at.
    world.flags.SetRefreshReductionEnabled(false);
    n.Receive(bytes);
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatAcksRx), 2);
}

TEST_F(RefreshTest, ANackForAStateNeitherTableKnowsGoesToTheEgressAfterTheIngress)
{
    // The attached tables rather than the recorder.
    RecordingIngressTable ingress;
    RecordingEgressTable egress;
    world.pair.SetRefreshReductionEnabled(true);
    ClockedNeighbor& n = world.Make(false);
    n.AttachIngressTable(&ingress);
    n.AttachEgressTable(&egress);
    n.Start(4, "eth1", 1500);
    ingress.knownIds = {8};
    ERSVP::Ack ack;
    for (uint32_t id : {8u, 9u}) {
        ERSVP::ObjMessageIdAck object;
        object.SetCType(ERSVP::ObjMessageIdAck::kCTypeNack);
        object.SetMessageId(id);
        ack.AddMessageIdAck(object);
    }
    EmProto_EBlob bytes;
    ack.Encode(bytes, 0);
    n.Receive(bytes);
    EXPECT_EQ(ingress.nacks, std::vector<uint32_t>({8, 9}));
    EXPECT_EQ(egress.resends, std::vector<uint32_t>({9}));
    EXPECT_EQ(ingress.GetEpoch(), n.GetEpoch());
}

TEST_F(RefreshTest, EachReceivedMessageIdIsAcknowledgedInAnAckOfItsOwnUnlessSummaryRefreshIsOff)
{
    ClockedNeighbor& n = Started();
    for (uint32_t id : {21u, 22u}) {
        auto* data = new EEventDataMessageId;
        data->SetFirstWord(ERSVP::ObjMessageId::PackFlagsEpoch(1, 0x00ABCDEF));
        data->SetMessageId(id);
        n.Deliver(ERSVP::kEventAckMessageId, data);
    }
    auto sent = Sent();
    ASSERT_EQ(sent.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        ASSERT_EQ(sent[i]->GetType(), ERSVP::Message::kTypeAck);
        auto& acks = static_cast<ERSVP::Ack&>(*sent[i]).GetMessageIdAcks();
        ASSERT_EQ(acks.size(), 1u);
        EXPECT_EQ(acks[0]->GetCType(), ERSVP::ObjMessageIdAck::kCTypeAck);
        EXPECT_EQ(acks[0]->GetMessageId(), 21u + i);
        EXPECT_EQ(acks[0]->GetEpoch(), 0xABCDEFu);
    }
    EXPECT_EQ(world.services.Stat(kName, ERSVP::kStatAcksTx), 2);
    EXPECT_NE(world.tracer.Take().find("Acking MessageId 11259375/21\n"), std::string::npos);

    n.EditPair().SetSummaryRefreshInterval(0);
    auto* data = new EEventDataMessageId;
    data->SetMessageId(23);
    n.Deliver(ERSVP::kEventAckMessageId, data);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(RefreshTest, APeerThatStopsSettingTheCapableFlagEndsSummaryRefreshForBothTables)
{
    world.pair.SetLearnPeerRRCapable(true);
    ClockedNeighbor& n = Started(false);
    n.Receive(NeighborWorld::HelloFrom(5, 1, true, -1, -1, true));
    EXPECT_TRUE(world.flags.IsPeerCapable());
    EXPECT_TRUE(world.context.m_peerRefreshReductionCapable);
    EXPECT_TRUE(world.tables.Take().empty());
    n.Receive(NeighborWorld::HelloFrom(5, 1));
    EXPECT_FALSE(world.flags.IsPeerCapable());
    EXPECT_FALSE(world.context.m_peerRefreshReductionCapable);
    EXPECT_EQ(world.tables.Take(), Calls({"StopRefreshReduction"}));
}

TEST(NeighborIdLists, MoveIdListItemsEmptiesTheTargetAndMovesFromTheFront)
{
    std::list<ERSVP::IdListItem> from(5);
    uint32_t id = 0;
    for (ERSVP::IdListItem& item : from) item.SetMessageId(id++);
    std::list<ERSVP::IdListItem> to(2);
    N::MoveIdListItems(from, to, 3);
    EXPECT_EQ(MessageIdsOf(to), std::vector<uint32_t>({0, 1, 2}));
    EXPECT_EQ(MessageIdsOf(from), std::vector<uint32_t>({3, 4}));
    N::MoveIdListItems(from, to, 3);
    EXPECT_EQ(MessageIdsOf(to), std::vector<uint32_t>({3, 4}));
    EXPECT_TRUE(from.empty());
}

}  // namespace
