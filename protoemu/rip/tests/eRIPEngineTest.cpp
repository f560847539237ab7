// The RIP engine on the manual clock: what its updates carry and how they
// are cut into messages, the hold-down of triggered updates, the
// event-service operations on ranges, and the checks and counts of what it
// receives.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ripEngineTestSupport.h"

using namespace riptest;
using EmProto_eHal::RIP::EventHandler;
using EmProto_eHal::RIP::Message;
using EmProto_eHal::RIP::Entry;

namespace {

using Counter = RIPStatistics::Counter;

ERIPRouter QuietRouter(const char* address = "10.0.0.1")
{
    ERIPRouter r = Router(address, 24);
    r.SetUpdateJitter(0);
    r.SetSendRequestAtStart(false);
    r.SetStatisticsEnabled(true);
    r.SetOperationMode(0);
    return r;
}

Entry Heard(const char* network, unsigned length, uint32_t metric, uint16_t family = 2)
{
    Entry e;
    e.SetNetwork(Net(network, length));
    e.SetMetric(metric);
    e.SetAddressFamily(family);
    return e;
}

Message Said(uint8_t command, uint8_t version, std::initializer_list<Entry> entries, const char* password = nullptr)
{
    Message m;
    m.SetHeader(command, version);
    if (password != nullptr) m.SetAuthentication(true, password);
    for (const Entry& e : entries) m.AddEntry(e);
    return m;
}

std::vector<unsigned> SizesOf(const std::vector<Sent>& sent)
{
    std::vector<unsigned> out;
    for (const Sent& s : sent) out.push_back(s.message.GetEntryCount());
    return out;
}

}  // namespace

namespace ripengine {

class RIPEngine : public testing::Test {
protected:
    static void SetUpTestSuite() { EProtocolRegistry::Register(ERIPProtocolDescriptor()); }

    void SetUp() override
    {
        world = std::make_unique<EngineWorld>(2);
        world->handler->SetStatisticsFlag(true);
        RIPStatistics& node = RIPStatistics::ForPort(2);
        if (!node.HasNode()) {
            node.SetEnabled(true);
            node.CreatePortNode(2);
        }
        node.ClearPortCounters();
    }
    void TearDown() override
    {
        engine.reset();
        world.reset();
    }

    // A started engine for `router` with one range of `count` routes from
    // `first`/24 at `metric`; its messages of the start taken.
    void StartWith(const ERIPRouter& router, const char* first = "30.0.0.0", unsigned count = 60, uint32_t metric = 3)
    {
        path = world->AddRouter(router);
        if (count != 0) range = world->AddRange(path, Range(first, 24, count, metric));
        engine = world->Engine(path);
        engine->Start();
    }
    int64_t RouterCounter(int c) { return CounterOf(engine->GetRouterStatistics(), c); }
    int64_t PortCounter(int index) { return CounterOf(RIPStatistics::ForPort(2), index); }
    const EmProto_eHal::RIP::PeerEntry* Peer(const char* address)
    {
        auto it = engine->GetPeers().find(Ip(address));
        return it == engine->GetPeers().end() ? nullptr : &it->second;
    }

    EmProto_Clock::ScopedManualClock clock;
    std::unique_ptr<EngineWorld> world;
    std::unique_ptr<Harness> engine;
    EmProto_EComponentId path;
    EmProto_EComponentId range;
};

}  // namespace ripengine

using ripengine::RIPEngine;

TEST_F(RIPEngine, SixtyRoutesGoOutAsTwentyFiveTwentyFiveAndTen)
{
    ERIPRouter router = QuietRouter();
    router.SetSendRequestAtStart(true);
    StartWith(router);
    const std::vector<Sent> sent = engine->TakeSent();
    ASSERT_EQ(sent.size(), 4u);
    // The general request goes first.
    EXPECT_EQ(sent[0].message.GetHeader().GetCommand(), EmProto_eHal::RIP::kCommandRequest);
    EXPECT_EQ(sent[0].size, 24u);
    const std::vector<Sent> update(sent.begin() + 1, sent.end());
    EXPECT_EQ(SizesOf(update), (std::vector<unsigned>{25, 25, 10}));
    for (const Sent& s : update) {
        EXPECT_EQ(s.to, "224.0.0.9");
        EXPECT_EQ(s.port, 520);
        EXPECT_EQ(s.message.GetHeader().GetVersion(), 2);
    }
    const std::vector<std::string> routes = RoutesOf(update);
    ASSERT_EQ(routes.size(), 60u);
    EXPECT_EQ(routes.front(), "30.0.0.0/24 3");
    EXPECT_EQ(routes.back(), "30.0.59.0/24 3");
    EXPECT_EQ(RouterCounter(Counter::kRegularUpdateTx), 3);
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedTx), 60);
    EXPECT_EQ(RouterCounter(Counter::kRequestTx), 1);
    EXPECT_EQ(PortCounter(1 + Counter::kRegularUpdateTx), 3);
    EXPECT_EQ(PortCounter(RIPStatistics::kRoutersConfigured), 1);
    EXPECT_NE(world->Traces().find("Sent entries: 60\n"), std::string::npos);
    // The next regular update is due after the interval (no jitter here).
    EXPECT_EQ(engine->DueAt(EventHandler::kTimerUpdate), clock->NowMs() + 30000);
    engine->Advance(*clock, 30000);
    EXPECT_EQ(SizesOf(engine->TakeSent()), (std::vector<unsigned>{25, 25, 10}));
}

// An update of one run of messages goes out at once.
TEST_F(RIPEngine, AShortUpdateIsNotPaced)
{
    StartWith(QuietRouter(), "30.0.0.0", EventHandler::kPaceMessages * 25);
    const std::vector<Sent> sent = engine->TakeSent();
    ASSERT_EQ(sent.size(), EventHandler::kPaceMessages);
    EXPECT_TRUE(engine->pauses.empty());
    EXPECT_EQ(sent.front().at, sent.back().at);
}

// Whatever the engine sends of its table leaves paced alike, on the clock:
// the first update of its start, a periodic one, a triggered one, an answer
// to a request, a client's withdrawal and the withdrawal of its stop, each
// in runs of 5 messages 8 ms apart (the pace FRR's ripd took 100,000 routes
// whole at), every update's runs counted afresh.
TEST_F(RIPEngine, EveryUpdateIsPacedAsTheStopIs)
{
    constexpr unsigned run = 5;
    constexpr uint64_t apartMs = 8;
    const unsigned routes = (3 * run + 1) * 25;
    struct Case {
        const char* what;
        std::function<uint64_t()> send;  // the time its first message is due
        unsigned routes;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {"the first update, of the start",
         [&] {
             const uint64_t at = clock->NowMs();
             StartWith(QuietRouter(), "30.0.0.0", routes);
             return at;
         },
         routes, "30.0.0.0/24 3", "30.1.143.0/24 3"},
        {"a periodic update",
         [&] {
             const uint64_t at = engine->DueAt(EventHandler::kTimerUpdate);
             engine->Advance(*clock, at - clock->NowMs());
             return at;
         },
         routes, "30.0.0.0/24 3", "30.1.143.0/24 3"},
        {"a triggered update of a range added",
         [&] {
             world->AddRange(path, Range("31.0.0.0", 24, routes, 5));
             const uint64_t at = clock->NowMs();
             engine->Handle(EventHandler::kTriggeredUpdate);
             return at;
         },
         routes, "31.0.0.0/24 5", "31.1.143.0/24 5"},
        {"an answer to a request for the whole table",
         [&] {
             const uint64_t at = clock->NowMs();
             engine->Receive(EmProto_eHal::RIP::GeneralRequest(2), "10.0.0.2");
             return at;
         },
         2 * routes, "30.0.0.0/24 3", "31.1.143.0/24 5"},
        {"a client's withdrawal of all of the first range",
         [&] {
             const uint64_t at = clock->NowMs();
             engine->Scheduled(range, WithdrawRequest(21, range, 100));
             return at;
         },
         routes, "30.0.0.0/24 16", "30.1.143.0/24 16"},
        {"the stop, of what the router still advertises",
         [&] {
             const uint64_t at = clock->NowMs();
             engine->Handle(EStateMachineEvent::kStop);
             return at;
         },
         routes, "31.0.0.0/24 16", "31.1.143.0/24 16"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (engine) engine->pauses.clear();
        const uint64_t start = c.send();
        const std::vector<Sent> sent = engine->TakeSent();
        const std::size_t messages = (c.routes + 24) / 25;
        ASSERT_EQ(sent.size(), messages);
        std::vector<std::size_t> pauses;
        for (std::size_t n = run; n < messages; n += run) pauses.push_back(n);
        EXPECT_EQ(engine->pauses, pauses);
        for (std::size_t i = 0; i < sent.size(); ++i) {
            EXPECT_EQ(sent[i].at, start + apartMs * (i / run)) << i;
        }
        const std::vector<std::string> sentRoutes = RoutesOf(sent);
        ASSERT_EQ(sentRoutes.size(), c.routes);
        EXPECT_EQ(sentRoutes.front(), c.first);
        EXPECT_EQ(sentRoutes.back(), c.last);
    }
}

TEST_F(RIPEngine, WithAPasswordEveryMessageCarriesItAndTwentyFourRoutes)
{
    ERIPRouter router = QuietRouter();
    router.SetAuthenticationEnabled(true);
    router.SetAuthenticationKey(EmProto_EBlob("secret", 6));
    StartWith(router);
    const std::vector<Sent> sent = engine->TakeSent();
    EXPECT_EQ(SizesOf(sent), (std::vector<unsigned>{25, 25, 13}));
    for (const Sent& s : sent) {
        ASSERT_TRUE(s.message.HasAuthentication());
        EXPECT_EQ(s.message.GetAuthenticationEntry()->GetAuthenticationType(), EmProto_eHal::RIP::kAuthSimplePassword);
    }
    EXPECT_EQ(RoutesOf(sent).size(), 60u);
}

TEST_F(RIPEngine, RipOneGoesToTheSubnetBroadcastWithoutMasksOrTags)
{
    ERIPRouter router = QuietRouter();
    router.SetSendType(ERIPRouter::kSendV1Broadcast);
    StartWith(router, "30.0.0.0", 2);
    const std::vector<Sent> sent = engine->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "10.0.0.255");
    EXPECT_EQ(sent[0].message.GetHeader().GetVersion(), 1);
    EXPECT_EQ(RoutesOf(sent), (std::vector<std::string>{"30.0.0.0/0 3", "30.0.1.0/0 3"}));
}

TEST_F(RIPEngine, ShortPrefixesOwnSubnetAndDefaultRoute)
{
    path = world->AddRouter(QuietRouter());
    ERIPRouteRange classful = Range("10.0.0.0", 0, 1);
    ERIPRouteRange whole = Range("0.0.0.0", 0, 1);
    ERIPRouteRange own = Range("10.0.0.0", 24, 1);
    world->AddRange(path, classful);
    world->AddRange(path, whole);
    world->AddRange(path, own);
    engine = world->Engine(path);
    engine->Start();
    // The range of the router's own subnet is not advertised.
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"10.0.0.0/0 1", "0.0.0.0/0 1"}));
    Entry probe = Heard("0.0.0.0", 0, 1);
    EXPECT_TRUE(engine->IsRouteAdvertised(&probe));
    Entry other = Heard("99.0.0.0", 8, 1);
    EXPECT_FALSE(engine->IsRouteAdvertised(&other));
    EXPECT_FALSE(engine->IsRouteAdvertised(nullptr));
}

TEST_F(RIPEngine, TriggeredUpdatesHoldDownAndARegularUpdateCancelsTheDeferredOne)
{
    StartWith(QuietRouter(), "30.0.0.0", 2);
    engine->TakeSent();
    // Nothing changed: a triggered update has nothing to send.
    engine->Handle(EventHandler::kTriggeredUpdate);
    EXPECT_TRUE(engine->TakeSent().empty());
    EXPECT_NE(world->Traces().find("Null update was not sent\n"), std::string::npos);
    EXPECT_FALSE(engine->IsHoldDownActive());

    // A change goes out at once, and only what changed; the hold-down starts.
    const EmProto_EComponentId second = world->AddRange(path, Range("40.0.0.0", 24, 1, 5));
    engine->Handle(EventHandler::kTriggeredUpdate);
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"40.0.0.0/24 5"}));
    EXPECT_TRUE(engine->IsHoldDownActive());
    ASSERT_TRUE(engine->IsArmed(EventHandler::kTimerHoldDown));
    const uint64_t holdDown = engine->DueAt(EventHandler::kTimerHoldDown) - clock->NowMs();
    EXPECT_GE(holdDown, 1000u);
    EXPECT_LE(holdDown, 5000u);
    EXPECT_EQ(RouterCounter(Counter::kTriggeredUpdateTx), 1);

    // During the hold-down the next change waits, then goes out once.
    world->RouterAt(path).GetRouteRange(second.GetId(4))->SetMetric(6);
    engine->Handle(EventHandler::kTriggeredUpdate);
    EXPECT_TRUE(engine->TakeSent().empty());
    EXPECT_TRUE(engine->IsTriggeredUpdatePending());
    engine->Advance(*clock, holdDown);
    EXPECT_EQ(engine->posted, (std::vector<uint16_t>{EventHandler::kTriggeredUpdate}));
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"40.0.0.0/24 6"}));
    EXPECT_TRUE(engine->IsHoldDownActive()) << "that update holds down again";

    // A regular update in between makes the deferred one needless.
    world->RouterAt(path).GetRouteRange(second.GetId(4))->SetMetric(7);
    engine->Handle(EventHandler::kTriggeredUpdate);
    EXPECT_TRUE(engine->IsTriggeredUpdatePending());
    engine->Handle(EStateMachineEvent::kTimerExpired, nullptr, EventHandler::kTimerUpdate);
    EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), 3u);
    EXPECT_FALSE(engine->IsTriggeredUpdatePending());
    EXPECT_FALSE(engine->IsHoldDownActive());
    EXPECT_FALSE(engine->IsArmed(EventHandler::kTimerHoldDown));
    engine->posted.clear();
    engine->Advance(*clock, 5000);
    EXPECT_TRUE(engine->posted.empty());
    EXPECT_TRUE(engine->TakeSent().empty());
}

TEST_F(RIPEngine, WithdrawingHalfTwiceThenNothingLeftThenReadvertised)
{
    StartWith(QuietRouter(), "30.0.0.0", 30);
    engine->TakeSent();
    world->Replies();
    engine->Scheduled(range, WithdrawRequest(11, range, 50));
    std::vector<std::string> first = RoutesOf(engine->TakeSent());
    ASSERT_EQ(first.size(), 15u);
    EXPECT_EQ(first.front(), "30.0.0.0/24 16");
    EXPECT_EQ(first.back(), "30.0.14.0/24 16");
    engine->Scheduled(range, WithdrawRequest(12, range, 50));
    std::vector<std::string> second = RoutesOf(engine->TakeSent());
    ASSERT_EQ(second.size(), 15u);
    EXPECT_EQ(second.front(), "30.0.15.0/24 16");
    EXPECT_EQ(second.back(), "30.0.29.0/24 16");
    engine->Scheduled(range, WithdrawRequest(13, range, 50));
    EXPECT_TRUE(engine->TakeSent().empty());
    EXPECT_EQ(world->Replies(), (std::vector<std::string>{"11:0:", "12:0:", "13:-1:No routes to withdraw"}));
    EXPECT_EQ(RouterCounter(Counter::kRoutesWithdrawsTx), 30);
    EXPECT_EQ(RouterCounter(Counter::kTriggeredUpdateTx), 2);

    // Regular updates have nothing of the range left to say.
    engine->Advance(*clock, 30000);
    EXPECT_TRUE(engine->TakeSent().empty());

    // Re-advertised, all 30 go out at once, and the updates carry them again.
    EmProto_EESData again = ServiceRequest(EventHandler::kESReadvertiseRoutes, 14, range);
    engine->Scheduled(range, again);
    const std::vector<std::string> back = RoutesOf(engine->TakeSent());
    ASSERT_EQ(back.size(), 30u);
    EXPECT_EQ(back.front(), "30.0.0.0/24 3");
    EXPECT_EQ(world->Replies(), (std::vector<std::string>{"14:0:"}));
    engine->Advance(*clock, 30000);
    EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), 30u);
}

TEST_F(RIPEngine, WithdrawalRefusalsAndPercentagesPastTheRange)
{
    StartWith(QuietRouter(), "30.0.0.0", 5);
    engine->TakeSent();
    world->Replies();
    const EmProto_EComponentId missing(std::vector<uint32_t>{0, 1, path.GetId(2), 1, 77});
    struct Case {
        EmProto_EComponentId target;
        int32_t percent;
        std::string reply;
        size_t routes;
    } cases[] = {
        {range, 10, "1:-1:Can't withdraw zero routes", 0},
        {missing, 50, "1:-1:Route Range not found", 0},
        // Beyond 100 per cent is the whole range.
        {range, 250, "1:0:", 5},
        {range, -20, "1:-1:Can't withdraw zero routes", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        engine->Scheduled(c.target, WithdrawRequest(1, c.target, c.percent));
        EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), c.routes);
        EXPECT_EQ(world->Replies(), std::vector<std::string>{c.reply});
    }
    // A withdrawal that wants no reply gets none; a malformed one neither.
    engine->Scheduled(range, WithdrawRequest(2, range, 10));
    EmProto_EESData wrongPair = WithdrawRequest(3, range, 10);
    wrongPair.data = EmProto_EBlob("garbage", 7);
    engine->Scheduled(range, wrongPair);
    EmProto_EESData noPair = ServiceRequest(EventHandler::kESWithdrawRoutes, 4, range);
    engine->Scheduled(range, noPair);
    EXPECT_EQ(world->Replies(), std::vector<std::string>{"2:-1:Can't withdraw zero routes"});
    const std::string traces = world->Traces();
    EXPECT_NE(traces.find("EventScheduler :: RIPWithdrawRoute: Unexpected Argument\n"), std::string::npos);
    EXPECT_NE(traces.find("EventScheduler :: RIPWithdrawRoutes Event; Unexpected Argument\n"), std::string::npos);
}

TEST_F(RIPEngine, ADeactivatedRangeStaysWithdrawnUntilEnabled)
{
    StartWith(QuietRouter(), "30.0.0.0", 2);
    engine->TakeSent();
    world->Replies();
    engine->Scheduled(range, ServiceRequest(EventHandler::kESDeactivateRange, 21, range));
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 16", "30.0.1.0/24 16"}));
    EXPECT_EQ(world->Replies(), std::vector<std::string>{"21:0:"});
    // Regular updates keep it at infinity, then drop it, and do not take
    // it back from the configuration.
    engine->Advance(*clock, 30000);
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 16", "30.0.1.0/24 16"}));
    engine->Advance(*clock, 120000);
    engine->TakeSent();
    EXPECT_TRUE(engine->GetRouteTable().empty());
    engine->Advance(*clock, 30000);
    EXPECT_TRUE(engine->TakeSent().empty());
    // Enabled again, it is advertised again.
    engine->Advance(*clock, 5000);
    engine->Handle(EventHandler::kActivateRange, new EEventDataCommand(range, 0, nullptr));
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 3", "30.0.1.0/24 3"}));
}

TEST_F(RIPEngine, ARangeGoneFromTheConfigurationIsWithdrawn)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    engine->TakeSent();
    // Disabled without a word to the engine (the whole server was read
    // again): the next update withdraws it.
    world->RouterAt(path).GetRouteRange(range.GetId(4))->SetEnabled(false);
    engine->Advance(*clock, 30000);
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 16"}));
    // Disabled and told: withdrawn, and enabled again, back.
    world->RouterAt(path).GetRouteRange(range.GetId(4))->SetEnabled(true);
    engine->Handle(EventHandler::kActivateRange, new EEventDataCommand(range, 0, nullptr));
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 3"}));
    engine->Advance(*clock, 5000);
    engine->Handle(EventHandler::kWithdrawRange, new EEventDataCommand(range, 0, nullptr));
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"30.0.0.0/24 16"}));
}

TEST_F(RIPEngine, PausedUpdatesResumeOnResumeOnly)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    engine->TakeSent();
    world->Replies();
    engine->Scheduled(range, ServiceRequest(EventHandler::kESPauseUpdates, 31, range));
    engine->Scheduled(range, ServiceRequest(EventHandler::kESPauseUpdates, 32, range));
    EXPECT_FALSE(engine->AreUpdatesScheduled());
    EXPECT_FALSE(engine->IsArmed(EventHandler::kTimerUpdate));
    // A new interval does not resume them.
    engine->Handle(EventHandler::kUpdateIntervalChanged);
    engine->Advance(*clock, 60000);
    EXPECT_TRUE(engine->TakeSent().empty());
    engine->Scheduled(range, ServiceRequest(EventHandler::kESResumeUpdates, 33, range));
    EXPECT_TRUE(engine->AreUpdatesScheduled());
    EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), 1u);
    EXPECT_TRUE(engine->IsArmed(EventHandler::kTimerUpdate));
    EXPECT_EQ(world->Replies(), (std::vector<std::string>{"31:0:", "32:0:", "33:0:"}));
    // The interval edited: the schedule follows.
    world->RouterAt(path).SetUpdateInterval(7);
    engine->Handle(EventHandler::kUpdateIntervalChanged);
    engine->TakeSent();
    EXPECT_EQ(engine->DueAt(EventHandler::kTimerUpdate), clock->NowMs() + 7000);
}

TEST_F(RIPEngine, ResponsesAreCountedAndTheirPeersRemembered)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    engine->TakeSent();
    world->Traces();
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 1), Heard("51.0.0.0", 24, 16)}), "10.0.0.2");
    EXPECT_EQ(world->Traces().find("sec elapsed since previous update"), std::string::npos);
    clock->Advance(4000);
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 2)}), "10.0.0.2");
    EXPECT_NE(world->Traces().find("4 sec elapsed since previous update from 10.0.0.2\n"), std::string::npos);
    EXPECT_EQ(RouterCounter(Counter::kResponseRx), 2);
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedRx), 2);
    EXPECT_EQ(RouterCounter(Counter::kRoutesWithdrawsRx), 1);
    ASSERT_NE(Peer("10.0.0.2"), nullptr);
    EXPECT_EQ(Peer("10.0.0.2")->GetVersion(), 2);
    EXPECT_EQ(Peer("10.0.0.2")->GetBadPackets(), 0u);
    // The engine learns nothing and answers nothing to a response.
    EXPECT_TRUE(engine->TakeSent().empty());
    EXPECT_EQ(engine->GetRouteTable().size(), 1u);

    // In operation mode 3 the routes of responses are not counted.
    world->RouterAt(path).SetOperationMode(ERIPRouter::kModeNoResponseRoutes);
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 2)}), "10.0.0.2");
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedRx), 2);
    EXPECT_EQ(RouterCounter(Counter::kResponseRx), 3);
}

TEST_F(RIPEngine, BadPacketsAndRoutesAreCountedAndDropped)
{
    ERIPRouter router = QuietRouter();
    router.SetAuthenticationEnabled(true);
    router.SetAuthenticationKey(EmProto_EBlob("secret", 6));
    StartWith(router, "30.0.0.0", 1);
    engine->TakeSent();
    auto bytes = [](const Message& m) {
        EmProto_EBlob b;
        m.Encode(b, 0);
        return std::vector<unsigned char>(b.GetData(), b.GetData() + b.GetSize());
    };
    const Message good = Said(2, 2, {Heard("50.0.0.0", 24, 1)}, "secret");
    std::vector<unsigned char> tail = bytes(good);
    tail.insert(tail.end(), {0, 2, 0});
    std::vector<unsigned char> cut = bytes(good);
    cut.resize(cut.size() - 5);
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        uint16_t port;
    } cases[] = {
        {"empty", {}, 520},
        {"a header cut short", {2, 2}, 520},
        {"an entry cut short", cut, 520},
        {"a tail after the last entry", tail, 520},
        {"version 0", bytes(Said(2, 0, {Heard("50.0.0.0", 24, 1)}, "secret")), 520},
        {"version 3", bytes(Said(2, 3, {Heard("50.0.0.0", 24, 1)}, "secret")), 520},
        {"command 9", bytes(Said(9, 2, {Heard("50.0.0.0", 24, 1)}, "secret")), 520},
        {"a wrong password", bytes(Said(2, 2, {Heard("50.0.0.0", 24, 1)}, "secrets")), 520},
        {"no password", bytes(Said(2, 2, {Heard("50.0.0.0", 24, 1)})), 520},
        {"a response from another port", bytes(good), 5000},
        {"RIP-1 to a RIP-2 receiver", bytes(Said(2, 1, {Heard("50.0.0.0", 0, 1)})), 520},
    };
    unsigned expected = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine->Receive(c.bytes, "10.0.0.2", c.port);
        ++expected;
        ASSERT_NE(Peer("10.0.0.2"), nullptr);
        EXPECT_EQ(Peer("10.0.0.2")->GetBadPackets(), expected);
        EXPECT_EQ(RouterCounter(Counter::kResponseRx), 0);
        EXPECT_TRUE(engine->TakeSent().empty());
    }
    // The good one is taken; its bad routes are counted apart.
    engine->Receive(Said(2, 2,
                         {Heard("50.0.0.0", 24, 1), Heard("51.0.0.0", 24, 0), Heard("52.0.0.0", 24, 17),
                          Heard("127.0.0.0", 8, 1), Heard("224.0.0.0", 4, 1), Heard("53.0.0.0", 24, 1, 3)},
                         "secret"),
                    "10.0.0.2");
    EXPECT_EQ(Peer("10.0.0.2")->GetBadPackets(), expected);
    EXPECT_EQ(Peer("10.0.0.2")->GetBadRoutes(), 5u);
    EXPECT_EQ(RouterCounter(Counter::kResponseRx), 1);
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedRx), 1);
}

TEST_F(RIPEngine, WithoutAPasswordAnAuthenticatedMessageIsDropped)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 1)}, "secret"), "10.0.0.2");
    ASSERT_NE(Peer("10.0.0.2"), nullptr);
    EXPECT_EQ(Peer("10.0.0.2")->GetBadPackets(), 1u);
    // RIP-1 takes the class of the address and nothing else.
    world->RouterAt(path).SetReceiveType(3);
    Entry v1 = Heard("50.0.0.0", 0, 1);
    Entry masked = Heard("51.0.0.0", 24, 1);
    engine->Receive(Said(2, 1, {v1, masked}), "10.0.0.2");
    EXPECT_EQ(Peer("10.0.0.2")->GetBadRoutes(), 1u);
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedRx), 1);
}

TEST_F(RIPEngine, RequestsAreAnsweredWhereTheyAsk)
{
    StartWith(QuietRouter(), "30.0.0.0", 2);
    engine->TakeSent();
    // From the RIP port: as an update, to the group.
    engine->Receive(EmProto_eHal::RIP::GeneralRequest(2), "10.0.0.2");
    std::vector<Sent> sent = engine->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "224.0.0.9");
    EXPECT_EQ(sent[0].port, 520);
    EXPECT_EQ(RoutesOf(sent).size(), 2u);
    // From another port (a query): to the querier.
    engine->Receive(EmProto_eHal::RIP::GeneralRequest(2), "10.0.0.7", 40000);
    sent = engine->TakeSent();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].to, "10.0.0.7");
    EXPECT_EQ(sent[0].port, 40000);
    EXPECT_EQ(RouterCounter(Counter::kRequestRx), 2);
    EXPECT_EQ(RouterCounter(Counter::kResponseTx), 2);
    // A silent router answers nothing.
    world->RouterAt(path).SetOperationMode(ERIPRouter::kModeSilent);
    engine->Receive(EmProto_eHal::RIP::GeneralRequest(2), "10.0.0.2");
    EXPECT_TRUE(engine->TakeSent().empty());
}

TEST_F(RIPEngine, StartStopAndRemoveKeepOneSocketAndOneCount)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    EXPECT_EQ(engine->opens, 1);
    EXPECT_EQ(PortCounter(RIPStatistics::kRoutersConfigured), 1);
    engine->TakeSent();
    // Started again while it runs: the router is read again, on the same
    // socket, timer and count; the change goes out.
    world->AddRange(path, Range("40.0.0.0", 24, 1));
    engine->Start();
    EXPECT_EQ(engine->opens, 1);
    EXPECT_EQ(PortCounter(RIPStatistics::kRoutersConfigured), 1);
    EXPECT_EQ(RoutesOf(engine->TakeSent()), (std::vector<std::string>{"40.0.0.0/24 1"}));

    engine->Handle(EStateMachineEvent::kStop);
    EXPECT_EQ(engine->closes, 1);
    EXPECT_EQ(PortCounter(RIPStatistics::kRoutersConfigured), 0);
    EXPECT_EQ(RouterCounter(Counter::kRoutesAdvertisedTx), 0);
    EXPECT_FALSE(engine->IsArmed(EventHandler::kTimerUpdate));
    world->Traces();
    engine->Handle(EStateMachineEvent::kStop);
    EXPECT_NE(world->Traces().find("EventHandler OnStop Failed since already stopped! : Id 0.1.1\n"),
              std::string::npos);
    EXPECT_EQ(PortCounter(RIPStatistics::kRoutersConfigured), 0);

    EStateMachineEvent remove(EStateMachineEvent::kDestroy, engine.get(), engine.get(), 0, nullptr, 2);
    EXPECT_FALSE(engine->ProcessEvent(remove));
    EXPECT_FALSE(engine->GetToken()->IsAlive());
}

// A router that stops says so: every route it advertises goes out once
// more at metric 16 (those a client already withdrew excepted), counted as
// a triggered update, before its socket closes; a silent router and a
// second stop send nothing; a router gone from the configuration withdraws
// what it advertised all the same.
TEST_F(RIPEngine, AStopWithdrawsEveryAdvertisedRouteBeforeTheSocketCloses)
{
    StartWith(QuietRouter(), "30.0.0.0", 40);
    const EmProto_EComponentId second = world->AddRange(path, Range("31.0.0.0", 24, 20, 5));
    engine->Start();
    engine->Scheduled(second, WithdrawRequest(21, second, 50));
    engine->TakeSent();
    const int64_t triggered = PortCounter(1 + Counter::kTriggeredUpdateTx);
    const int64_t withdrawn = PortCounter(1 + Counter::kRoutesWithdrawsTx);

    engine->Handle(EStateMachineEvent::kStop);
    const std::vector<Sent> sent = engine->TakeSent();
    EXPECT_EQ(SizesOf(sent), (std::vector<unsigned>{25, 25}));
    const std::vector<std::string> routes = RoutesOf(sent);
    ASSERT_EQ(routes.size(), 50u);
    EXPECT_EQ(routes.front(), "30.0.0.0/24 16");
    EXPECT_EQ(routes[39], "30.0.39.0/24 16");
    EXPECT_EQ(routes[40], "31.0.10.0/24 16");
    EXPECT_EQ(routes.back(), "31.0.19.0/24 16");
    for (const Sent& s : sent) EXPECT_EQ(s.to, "224.0.0.9");
    EXPECT_EQ(engine->opens, 1) << "sent on the socket the router had, then closed";
    EXPECT_EQ(engine->closes, 1);
    EXPECT_EQ(PortCounter(1 + Counter::kTriggeredUpdateTx) - triggered, 2);
    EXPECT_EQ(PortCounter(1 + Counter::kRoutesWithdrawsTx) - withdrawn, 50);
    engine->Handle(EStateMachineEvent::kStop);
    EXPECT_TRUE(engine->TakeSent().empty());

    // Started again (the client's withdrawal still holds), then removed
    // from the configuration before its engine ends.
    engine->Start();
    EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), 50u);
    ASSERT_TRUE(world->server->RemoveRouter(path.GetId(2)));
    EStateMachineEvent remove(EStateMachineEvent::kDestroy, engine.get(), engine.get(), 0, nullptr, 2);
    engine->ProcessEvent(remove);
    EXPECT_EQ(RoutesOf(engine->TakeSent()), routes);
}

TEST_F(RIPEngine, ASilentRouterSaysNothingWhenItStops)
{
    ERIPRouter router = QuietRouter();
    router.SetOperationMode(ERIPRouter::kModeSilent);
    StartWith(router, "30.0.0.0", 3);
    engine->Handle(EStateMachineEvent::kStop);
    EXPECT_TRUE(engine->TakeSent().empty());
}

TEST_F(RIPEngine, ASocketThatCannotOpenIsTriedAgainAtTheNextSend)
{
    path = world->AddRouter(QuietRouter());
    world->AddRange(path, Range("30.0.0.0", 24, 1));
    engine = world->Engine(path);
    engine->socketsFail = true;
    engine->Start();
    EXPECT_TRUE(engine->TakeSent().empty());
    EXPECT_EQ(engine->GetSocket(), -1);
    engine->socketsFail = false;
    engine->Advance(*clock, 30000);
    EXPECT_EQ(RoutesOf(engine->TakeSent()).size(), 1u);
    EXPECT_GE(engine->GetSocket(), 0);
}

TEST_F(RIPEngine, SilentPeersAreForgottenAndTheTableHasALimit)
{
    StartWith(QuietRouter(), "30.0.0.0", 1);
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 1)}), "10.0.0.2");
    clock->Advance(EventHandler::kPeerTimeoutMs + 1);
    engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 1)}), "10.0.0.3");
    EXPECT_EQ(Peer("10.0.0.2"), nullptr);
    EXPECT_NE(Peer("10.0.0.3"), nullptr);
    for (std::size_t i = 0; i < EventHandler::kMaxPeers + 5; ++i) {
        const std::string source = i < 250 ? "10.0.1." + std::to_string(i) : "10.0.2." + std::to_string(i - 250);
        engine->Receive(Said(2, 2, {Heard("50.0.0.0", 24, 1)}), source.c_str());
    }
    EXPECT_EQ(engine->GetPeers().size(), EventHandler::kMaxPeers);
    // A peer the table could not hold is still heard.
    EXPECT_EQ(RouterCounter(Counter::kResponseRx), 2 + static_cast<int64_t>(EventHandler::kMaxPeers) + 5);
}
