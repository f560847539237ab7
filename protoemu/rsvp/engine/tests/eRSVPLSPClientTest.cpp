// The ingress LSP: its senders' expansion and paced start, the Paths it
// builds (read back by tshark), SendPath's rebuild rules, and what it
// answers to the Resv-side messages of its session.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eEventDataRSVP.h"
#include "eEventDataRSVPInterface.h"
#include "eEventGenerator.h"
#include "eRSVPConfigLists.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPReferee.h"
#include "rsvpEngineHarness.h"
#include "rsvpMessageFixtures.h"
#include "testsupport/eventually.h"

using namespace rsvpengine;
using Tail = ERSVPConfigDestinationRange;

namespace {

struct Ingress {
    // A tail range with one head range of `addresses` x `lspIds` senders.
    explicit Ingress(Tail tail, unsigned addresses = 1, uint16_t lspIds = 1,
                     const std::function<void(ERSVPConfigSenderRange&)>& edit = nullptr)
        : table(&pair.services)
    {
        ERSVPConfigSenderRange head;
        head.SetHeadAddresses(Range("10.1.0.1", addresses));
        head.SetFirstLspId(1);
        head.SetLspIdCount(lspIds);
        head.SetEnabled(true);
        head.SetRefreshInterval(30000);
        if (edit) edit(head);
        tail.AddSenderRange(head);
        pair.SetTailRange(tail);
        table.SetMessageIdCounter(&counter);
        wiring = pair.Wiring();
        wiring.ingressTable = &table;
    }
    std::unique_ptr<ERSVP::LSPClient> Make(const ERSVP::LSPClientOptions& options = {})
    {
        auto lsp = std::make_unique<ERSVP::LSPClient>(pair.pair, 1, 0, wiring, options);
        lsp->SetNeighborState(&pair.flags);
        return lsp;
    }
    PairWorld pair;
    ERSVP::MessageIdCounter counter;
    ERSVP::IngressSenderTable table;
    ERSVP::LSPWiring wiring;
};

Tail ExampleP2P()
{
    Tail tail = P2PTail("10.9.0.1", 1, 7);
    tail.SetSendEro(true);
    tail.SetDutHop(Tail::kDutHopLoose, 0);
    tail.SetSendRro(true);
    ERSVPConfigRROItem hop;
    hop.SetAddress(Ip("10.1.0.1"));
    tail.AddRroItem(hop);
    return tail;
}

Tail ExampleP2MP()
{
    Tail tail;
    tail.SetSessionType(Tail::kSessionP2MP);
    tail.SetTailAddresses(Range("0.0.0.7", 1));
    tail.SetFirstTunnelId(3);
    tail.SetLastTunnelId(3);
    tail.SetSendEro(true);
    tail.SetDutHop(Tail::kDutHopStrict, 0);
    ERSVPConfigTunnelLeafRange leaves;
    leaves.SetEnabled(true);
    leaves.SetLeafAddresses(Range("10.7.0.1", 2));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), leaves);
    return tail;
}

std::vector<int> Classes(const EmProto_EBlob& bytes)
{
    return rsvptest::WireClasses(bytes);
}

using Texts = std::vector<std::string>;

void Judge(const EmProto_EBlob& bytes, const std::vector<std::pair<const char*, Texts>>& fields)
{
    const RsvpReferee::Verdict v =
        RsvpReferee::Judge({RsvpReferee::Packet(bytes.GetData(), bytes.GetData() + bytes.GetSize())});
    EXPECT_TRUE(v.Clean()) << v.problems << v.verbose;
    for (const auto& [name, values] : fields) {
        EXPECT_EQ(v.Values(name), values) << name;
    }
}

}  // namespace

TEST(RSVPIngressExpansion, PointToPointSendersInAddressThenLspIdOrder)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7), 3, 2);
    auto lsp = world.Make();
    const std::list<ERSVP::SenderState>& pending = lsp->GetPendingSenders();
    ASSERT_EQ(pending.size(), 6u);
    std::vector<std::string> order;
    for (const ERSVP::SenderState& s : pending) {
        order.push_back(s.senderTemplate.GetSenderAddress().ToString() + "/" +
                        std::to_string(s.senderTemplate.GetLspId()));
        EXPECT_EQ(s.descriptor.destination, Ip("10.9.0.1"));
        EXPECT_TRUE(s.descriptor.routerAlert);
        EXPECT_EQ(s.refreshPeriod, 30000u);
        EXPECT_GE(s.refreshInterval, 15000u);
        EXPECT_LE(s.refreshInterval, 36500u);
    }
    EXPECT_EQ(order, (std::vector<std::string>{"10.1.0.1/1", "10.1.0.1/2", "10.1.0.2/1", "10.1.0.2/2", "10.1.0.3/1",
                                               "10.1.0.3/2"}));
    EXPECT_EQ(world.pair.services.statList[ERSVP::kStatListIngressLspsConfigured], 6);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregateIngressLspsConfigured), 6);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregateDownState), 6);
    EXPECT_EQ(world.pair.context.GetReferenceCount(), 1);
    lsp.reset();
    EXPECT_EQ(world.pair.context.GetReferenceCount(), 0);

    Ingress none(P2PTail("10.9.0.1", 1, 7), 3, 1, [](ERSVPConfigSenderRange& head) {
        head.SetFirstLspId(5);
        head.SetLastLspId(4);
    });
    EXPECT_TRUE(none.Make()->GetPendingSenders().empty());
    EXPECT_EQ(none.pair.services.Aggregate(ERSVP::kAggregateIngressLspsConfigured), 0);
}

TEST(RSVPIngressExpansion, PointToMultipointSubLspsGetSubGroupIdsPerSender)
{
    Tail tail = ExampleP2MP();
    ERSVPConfigTunnelLeafRange disabled;
    disabled.SetEnabled(false);
    disabled.SetLeafAddresses(Range("10.8.0.1", 5));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), disabled);
    ERSVPConfigTunnelLeafRange third;
    third.SetEnabled(true);
    third.SetLeafAddresses(Range("10.7.1.1", 1));
    ERSVPConfigLists::AddCopy(tail.GetLeafRanges(), third);
    Ingress world(tail, 2, 1);
    auto lsp = world.Make();
    std::vector<std::string> senders;
    for (const ERSVP::SenderState& s : lsp->GetPendingSenders()) {
        senders.push_back(s.senderTemplate.GetSenderAddress().ToString() + " " +
                          std::to_string(s.senderTemplate.GetSubGroupId()) + " " + s.descriptor.destination.ToString());
    }
    EXPECT_EQ(senders, (std::vector<std::string>{"10.1.0.1 1 10.7.0.1", "10.1.0.1 2 10.7.0.2", "10.1.0.1 3 10.7.1.1",
                                                 "10.1.0.2 1 10.7.0.1", "10.1.0.2 2 10.7.0.2",
                                                 "10.1.0.2 3 10.7.1.1"}));
    EXPECT_EQ(world.pair.services.statList[ERSVP::kStatListIngressSubLspsConfigured], 6);
}

TEST(RSVPIngressExpansion, SubGroupIdsWrapToTheSmallestFreeOne)
{
    ERSVP::SubGroupIdGenerator ids;
    EXPECT_EQ(ids.Allocate(), 1);
    EXPECT_EQ(ids.Allocate(), 2);
    ids.Release(1);
    EXPECT_EQ(ids.Allocate(), 3);
    for (int i = 4; i <= 0xFFFF; ++i) {
        ids.Allocate();
    }
    EXPECT_EQ(ids.Allocate(), 1);  // after 0xFFFF the smallest free from 1
    EXPECT_EQ(ids.Allocate(), 0);  // all in use
}

TEST(LiveRSVPIngressPaths, PointToPointPathReadByTheReferee)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Ingress world(ExampleP2P(), 1, 1, [](ERSVPConfigSenderRange& head) {
        head.SetAutoSessionName(true);
        head.SetLocalProtectionDesired(true);
        head.SetLabelRecordingDesired(true);
        head.SetSeStyleDesired(true);
        head.SetSendFastReroute(true);
        head.SetFrrHopLimit(16);
        head.SetSendDetour(true);
        head.SetDetourPairs({ERSVPConfigPLRNodeIDPair(Ip("10.0.0.10"), Ip("20.0.0.20"))});
        head.SetMaxPacketSize(0);
        head.SetAdspecMtu(0);
    });
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    const EmProto_EBlob& path = world.pair.services.sent[0].bytes;
    EXPECT_EQ(Classes(path), (std::vector<int>{1, 3, 5, 20, 19, 207, 205, 63, 11, 12, 13, 21}));
    Judge(path, {{"rsvp.session.tunnel_id", {"7"}},
                 {"rsvp.session.ext_tunnel_id", {"167837697"}},
                 {"rsvp.refresh_interval", {"30000"}},
                 {"rsvp.ero_rro_subobjects.ipv4_hop", {"10.1.0.2", "10.1.0.1"}},
                 {"rsvp.label_request.l3pid", {"0x0800"}},
                 {"rsvp.session_attribute.name", {"Orva-SrcIP=10.1.0.1-DestIP=10.9.0.1-TunnelID=7-LSPID=1"}},
                 {"rsvp.session_attribute.flags", {"0x07"}},
                 {"rsvp.fast_reroute.hop_limit", {"16"}},
                 {"rsvp.detour.plr_id", {"10.0.0.10"}},
                 {"rsvp.sender.lsp_id", {"1"}},
                 {"rsvp.adspec.uint", {"0", "0", "1500", "0", "0", "0", "0"}}});
    // The first hop toward the device under test is loose.
    std::unique_ptr<ERSVP::Message> m = rsvptest::DecodeMessage(path);
    ASSERT_TRUE(m);
    auto* decoded = static_cast<ERSVP::Path*>(m.get());
    ASSERT_NE(decoded->GetExplicitRoute(), nullptr);
    ASSERT_EQ(decoded->GetExplicitRoute()->GetSubobjectCount(), 1u);
    EXPECT_TRUE(decoded->GetExplicitRoute()->GetSubobjectAt(0)->IsLoose());
}

TEST(LiveRSVPIngressPaths, PointToMultipointPathsReadByTheReferee)
{
    if (!RsvpReferee::Available()) GTEST_SKIP() << "tshark or text2pcap is not installed";
    Ingress world(ExampleP2MP(), 1, 1, [](ERSVPConfigSenderRange& head) { head.SetAutoSessionName(true); });
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 2u);
    for (unsigned i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const std::string leaf = "10.7.0." + std::to_string(i + 1);
        Judge(world.pair.services.sent[i].bytes,
              {{"rsvp.session.p2mp_id", {"7"}},
               {"rsvp.session.tunnel_id", {"3"}},
               {"rsvp.template_filter.sub_group_id", {std::to_string(i + 1)}},
               {"rsvp.s2l_sub_lsp.destination_ipv4_address", {leaf}},
               {"rsvp.ero_rro_subobjects.ipv4_hop", {"10.1.0.2"}},
               {"rsvp.session_attribute.name",
                {"Orva-SrcIP=10.1.0.1-P2MP ID=0.0.0.7-TunnelID=3-LSPID=1-LeafIP=" + leaf}}});
    }
    std::unique_ptr<ERSVP::Message> m = rsvptest::DecodeMessage(world.pair.services.sent[0].bytes);
    auto* decoded = static_cast<ERSVP::Path*>(m.get());
    ASSERT_NE(decoded->GetExplicitRoute(), nullptr);
    EXPECT_FALSE(decoded->GetExplicitRoute()->GetSubobjectAt(0)->IsLoose());
    EXPECT_EQ(decoded->GetSessionType(), 13);
}

TEST(RSVPIngressPaths, ASourceToLeafEntryGivesTheSubLspItsOwnRoutes)
{
    Tail tail = ExampleP2MP();
    Ingress world(tail, 1, 1, [](ERSVPConfigSenderRange& head) {
        ERSVPConfigSourceToLeaf entry;
        entry.SetEnabled(true);
        entry.SetLeafAddresses(Range("10.7.0.2", 1));
        entry.SetSendEro(true);
        entry.SetSendSero(true);
        entry.SetPrependDutHop(false);
        entry.SetAppendLeafHop(true);
        entry.SetLeafHopType(0);
        ERSVPConfigLists::AddCopy(head.GetSourceToLeafs(), entry);
    });
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 2u);
    // Leaf 1 lies in no entry: the tail range's ERO, no SERO.
    std::vector<int> first = Classes(world.pair.services.sent[0].bytes);
    EXPECT_EQ(std::count(first.begin(), first.end(), 200), 0);
    std::unique_ptr<ERSVP::Message> m = rsvptest::DecodeMessage(world.pair.services.sent[1].bytes);
    auto* second = static_cast<ERSVP::Path*>(m.get());
    ASSERT_NE(second->GetExplicitRoute(), nullptr);
    ASSERT_EQ(second->GetExplicitRoute()->GetSubobjectCount(), 1u);  // the leaf hop only
    std::vector<int> classes = Classes(world.pair.services.sent[1].bytes);
    EXPECT_EQ(std::count(classes.begin(), classes.end(), 200), 1);
}

TEST(RSVPIngressStart, HundredSendersStartFortyFortyTwentyTwentyMillisecondsApart)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    auto world = std::make_unique<Ingress>(P2PTail("10.9.0.1", 1, 7), 100, 1);
    world->pair.trace.SetLevel(7, false);
    EEventGenerator generator;
    ASSERT_TRUE(generator.Start(1, 1, 1, 1000));
    auto* lsp = new ERSVP::LSPClient(world->pair.pair, 1, 0, world->wiring);
    lsp->SetNeighborState(&world->pair.flags);
    lsp->SetEventGenerator(&generator);
    generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, lsp, lsp, 0, nullptr, 0));
    ENSMInterface interface;
    interface.SetSystemIndex(4);
    generator.PostEvent(
        new EStateMachineEvent(ERSVP::kEventStart, lsp, lsp, 0, new EEventDataRSVPInterface(interface), 0));
    RecordingServices& services = world->pair.services;
    ETimerEventsGenerator& timers = generator.GetTimerEventsGenerator();
    // Each pass ends by arming the next: the clock moves only once it is armed.
    auto passDone = [&](size_t sent) {
        return testsupport::Eventually(
            [&] { return services.SentCount() == sent && timers.GetPendingTimerCount() == 1; });
    };
    auto settle = [&] {
        const uint64_t now = clock->NowMs();
        return testsupport::Eventually([&] { return timers.GetCheckedMs() >= now; });
    };
    // The timer wheel fires a timer on the tick after its last millisecond.
    ASSERT_TRUE(passDone(40));
    clock->Advance(19);
    ASSERT_TRUE(settle());
    EXPECT_EQ(services.SentCount(), 40u);
    clock->Advance(2);
    ASSERT_TRUE(passDone(80));
    clock->Advance(19);
    ASSERT_TRUE(settle());
    EXPECT_EQ(services.SentCount(), 80u);
    clock->Advance(2);
    ASSERT_TRUE(testsupport::Eventually([&] { return services.SentCount() == 100; }));
    clock->Advance(100);
    ASSERT_TRUE(settle());
    EXPECT_EQ(services.SentCount(), 100u);
    EXPECT_EQ(timers.GetPendingTimerCount(), 0u);
    generator.PostEvent(new EStateMachineEvent(ERSVP::kEventDelete, lsp, lsp, 0, nullptr, 0));
    generator.Stop();
    EXPECT_EQ(world->table.CountSendersInState(ERSVP::kSenderPathSent), 0u);  // torn down by the removal
    const std::string trace = world->pair.tracer.Take();
    for (const char* left : {"Left 100.\n", "Left 60.\n", "Left 20.\n"}) {
        EXPECT_NE(trace.find(std::string("Starting Pending Senders : ") + left), std::string::npos) << left;
    }
    // The removal's PathTears take the 100 senders out of Path sent again.
    EXPECT_EQ(services.Aggregate(ERSVP::kAggregatePathSentState), 0);
    EXPECT_EQ(services.Aggregate(17), 100);  // "RSVP-TE Aggregated Path Tears Tx"
    EXPECT_EQ(services.Aggregate(ERSVP::kAggregateDownState), 0);
}

TEST(RSVPIngressStart, ARefusingRateLimiterBlocksTheSetupAndCountsIt)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7), 3, 1);
    world.pair.services.rateLimited = true;
    world.pair.services.setupsAllowed = 1;
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    ASSERT_TRUE(world.pair.services.sent[0].record);
    EXPECT_EQ(world.pair.services.sent[0].record->flags, EmProto_eHal::Protocol::RSVPSendRequest::kRateLimited);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregateRateControlBlocked), 1);
    EXPECT_EQ(lsp->GetPendingSenders().size(), 2u);
    EXPECT_TRUE(lsp->IsStartInProgress());
}

TEST(RSVPIngressStart, ASecondStartCompletesTheLspsOwnRequestOnce)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    ERSVP::LSPClientOptions options;
    options.replyWanted = true;
    options.lspLevelReply = true;
    options.requestInstance = 12;
    auto lsp = world.Make(options);
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.completions.size(), 1u);
    EXPECT_EQ(world.pair.services.completions[0].text, "");
    EXPECT_EQ(world.pair.services.completions[0].path, EmProto_EComponentId(std::vector<uint32_t>{3}));
    lsp->Start(4);
    EXPECT_EQ(world.pair.services.completions.size(), 1u);
    EXPECT_EQ(world.pair.services.registered[lsp.get()].kindMask, 0x044Cu);
    EXPECT_EQ(world.pair.services.registered[lsp.get()].source, Ip("10.1.0.2"));
    EXPECT_EQ(world.pair.services.registered[lsp.get()].tunnelEndpoint, Ip("10.9.0.1"));
}

TEST(RSVPIngressStart, StopTearsDownAndMakesEverySenderPendingAgain)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7), 2, 1);
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 2u);
    lsp->Stop(false, nullptr, 0);
    ASSERT_EQ(world.pair.services.sent.size(), 4u);
    EXPECT_EQ(world.pair.services.sent[2].bytes[1], ERSVP::Message::kTypePathTear);
    EXPECT_EQ(lsp->GetPendingSenders().size(), 2u);
    EXPECT_EQ(world.table.CountSenders(lsp.get()), 0u);
    lsp->Start(4);
    EXPECT_EQ(world.pair.services.sent.size(), 6u);
    EXPECT_EQ(world.table.CountSenders(lsp.get()), 2u);
}

namespace {

struct RebuildCase {
    const char* what;
    bool activeBefore;   // Message-IDs in use at the first Path
    bool onBefore;       // refresh reduction switched on at the first Path
    bool activeAfter;
    bool onAfter;
    bool setRebuild;
    bool recovery;       // recovery label with the sender up
    bool rebuilt;
};

}  // namespace

TEST(RSVPIngressSendPath, RebuildTable)
{
    const RebuildCase cases[] = {
        {"unchanged, no refresh reduction", false, false, false, false, false, false, false},
        {"unchanged, with Message-IDs", true, true, true, true, false, false, false},
        {"rebuild asked", true, true, true, true, true, false, true},
        {"Message-IDs come into use", false, true, true, true, false, false, true},
        {"Message-IDs go out of use", true, true, false, true, false, false, true},
        {"refresh reduction switched off", false, true, false, false, false, false, true},
        {"recovery label of an up sender", false, false, false, false, true, true, true},
    };
    for (const RebuildCase& c : cases) {
        SCOPED_TRACE(c.what);
        Ingress world(P2PTail("10.9.0.1", 1, 7));
        world.pair.flags.SetRefreshReductionEnabled(c.onBefore);
        world.pair.flags.SetPeerCapable(c.activeBefore);
        auto lsp = world.Make();
        lsp->Start(4);
        ASSERT_EQ(world.pair.services.sent.size(), 1u);
        const EmProto_EBlob first = world.pair.services.sent[0].bytes;
        EXPECT_EQ((first[0] & 0x01) != 0, c.onBefore);
        EXPECT_EQ(rsvptest::DecodeMessage(first)->HasObject(ERSVP::kClassMessageId), c.activeBefore);

        world.pair.flags.SetRefreshReductionEnabled(c.onAfter);
        world.pair.flags.SetPeerCapable(c.activeAfter);
        world.pair.tracer.Take();
        world.table.Lock();
        world.table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& sender) {
            if (c.setRebuild) sender.rebuild = true;
            if (c.recovery) {
                sender.recoveryLabel = true;
                ASSERT_TRUE(world.table.Apply(owner, sender, ERSVP::kSenderEventResvAccepted));
                sender.label = 4000;
            }
            world.table.SendPath(owner, sender, &sender.senderTemplate, false, false);
        });
        world.table.Unlock();
        ASSERT_EQ(world.pair.services.sent.size(), 2u);
        const EmProto_EBlob& second = world.pair.services.sent[1].bytes;
        EXPECT_EQ(second != first, c.rebuilt);
        EXPECT_EQ((second[0] & 0x01) != 0, c.onAfter);
        std::unique_ptr<ERSVP::Message> decoded = rsvptest::DecodeMessage(second);
        EXPECT_EQ(decoded->HasObject(ERSVP::kClassMessageId), c.activeAfter);
        EXPECT_EQ(decoded->HasObject(ERSVP::kClassRecoveryLabel), c.recovery);
        const std::string trace = world.pair.tracer.Take();
        EXPECT_EQ(trace.find("Created Path with Recovery-Label\n") != std::string::npos, c.recovery);
        if (c.recovery) {
            EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregatePathsWithRecoveryLabelTx), 1);
        }
    }
}

// The Path's text is made only for a trace that shows it; a trace turned
// on later shows the text of the bytes kept, as sent.
TEST(RSVPIngressSendPath, APathBuiltWithTheTraceOffIsTracedInFullOnceTheTraceIsOn)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    world.pair.trace.SetLevel(6, false);
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    EXPECT_EQ(world.pair.tracer.Take().find("Sending Path\n"), std::string::npos);

    world.pair.trace.SetLevel(8, false);
    world.table.Lock();
    world.table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& sender) {
        world.table.SendPath(owner, sender, &sender.senderTemplate, false, false);
    });
    world.table.Unlock();
    ASSERT_EQ(world.pair.services.sent.size(), 2u);
    const EmProto_EBlob& sent = world.pair.services.sent[1].bytes;
    EXPECT_EQ(sent, world.pair.services.sent[0].bytes);
    const std::string text = rsvptest::DecodeMessage(sent)->ToString();
    ASSERT_NE(text.find("Session LSP Tunnel IPv4"), std::string::npos) << text;
    EXPECT_NE(world.pair.tracer.Take().find("Sending Path\n" + text), std::string::npos);
}

TEST(RSVPIngressSendPath, AZeroRefreshIntervalLeavesTheTimerDisarmed)
{
    EmProto_Clock::ScopedManualClock clock(1000);
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    lsp->Start(4);
    world.table.Lock();
    world.table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& sender) {
        sender.refreshInterval = 0;
        world.table.SendPath(owner, sender, &sender.senderTemplate, false, false);
    });
    world.table.Unlock();
    clock->Advance(1000000);
    world.table.Lock();
    EXPECT_EQ(world.table.RefreshDuePaths(), 0u);
    world.table.Unlock();
}

TEST(RSVPIngressMessages, AResvWithAnUnknownClassIsAnsweredWithResvErr13)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    lsp->Start(4);
    world.pair.services.sent.clear();
    ERSVP::Resv resv = rsvptest::fixture::FFResv();
    EmProto_EBlob bytes = rsvptest::EncodedMessage(resv);
    bytes.Append(rsvptest::Bytes("00 08 63 01 00 00 00 00"));
    bytes[2] = bytes[3] = 0;
    bytes[6] = static_cast<unsigned char>(bytes.GetSize() >> 8);
    bytes[7] = static_cast<unsigned char>(bytes.GetSize());
    auto* data = new EEventDataRSVP;
    data->SetData(bytes);
    EStateMachineEvent event(ERSVP::kEventPacket, lsp.get(), lsp.get(), 0, data, 0);
    lsp->HandleEvent(event);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    std::unique_ptr<ERSVP::Message> answer = rsvptest::DecodeMessage(world.pair.services.sent[0].bytes);
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->GetType(), ERSVP::Message::kTypeResvErr);
    std::unique_ptr<ERSVP::Object> error = answer->FindObject(ERSVP::kClassErrorSpec);
    auto* errorSpec = dynamic_cast<ERSVP::ObjErrorSpec*>(error.get());
    ASSERT_NE(errorSpec, nullptr);
    EXPECT_EQ(errorSpec->GetErrorCode(), 13);
    EXPECT_EQ(errorSpec->GetErrorValue(), 0x6301);
    EXPECT_EQ(errorSpec->GetErrorNode(), Ip("10.1.0.1"));
}

TEST(RSVPIngressMessages, AResvWithMessageIdWithoutRefreshReductionIsAnsweredWithResvErr13NamingClass23)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    lsp->Start(4);
    world.pair.services.sent.clear();
    ERSVP::Resv resv = rsvptest::fixture::FFResv();
    ERSVP::ObjMessageId id;
    id.SetMessageId(9);
    resv.SetMessageId(id);
    auto* data = new EEventDataRSVP;
    data->SetData(rsvptest::EncodedMessage(resv));
    EStateMachineEvent event(ERSVP::kEventPacket, lsp.get(), lsp.get(), 0, data, 0);
    lsp->HandleEvent(event);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    std::unique_ptr<ERSVP::Message> answer = rsvptest::DecodeMessage(world.pair.services.sent[0].bytes);
    std::unique_ptr<ERSVP::Object> error = answer->FindObject(ERSVP::kClassErrorSpec);
    auto* errorSpec = dynamic_cast<ERSVP::ObjErrorSpec*>(error.get());
    ASSERT_NE(errorSpec, nullptr);
    EXPECT_EQ(errorSpec->GetErrorCode(), 13);
    EXPECT_EQ(errorSpec->GetErrorValue() >> 8, 23);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatResvsRx), 0);
}

TEST(RSVPIngressMessages, PathErrCodesAndAWildcardResvIsOnlyCounted)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    lsp->Start(4);
    struct Case {
        uint8_t code;
        uint16_t value;
        const char* trace;
    };
    const Case cases[] = {
        {25, 6, "Mid Point LSR Requesting Path Re-Optimization. Error Code = NOTIFY and Error Value = 6\n"},
        {25, 4, nullptr},
        {24, 5, "Received Path Error from DUT : Error Code = 24 and Error Value = 5\n"},
    };
    for (const Case& c : cases) {
        ERSVP::PathErr error = rsvptest::fixture::PathErrOf();
        std::unique_ptr<ERSVP::ObjErrorSpec> errorSpec;
        if (c.code == 25) {
            errorSpec = std::make_unique<ERSVP::ObjErrNotify>(0, c.value);
        } else {
            errorSpec = std::make_unique<ERSVP::ObjErrRoutingProblem>(c.value);
        }
        errorSpec->SetErrorNode(Ip("10.1.0.2"));
        error.SetErrorSpec(*errorSpec);
        auto* data = new EEventDataRSVP;
        data->SetData(rsvptest::EncodedMessage(error));
        world.pair.tracer.Take();
        EStateMachineEvent event(ERSVP::kEventPacket, lsp.get(), lsp.get(), 0, data, 0);
        lsp->HandleEvent(event);
        const std::string trace = world.pair.tracer.Take();
        if (c.trace) {
            EXPECT_NE(trace.find(c.trace), std::string::npos) << trace;
        } else {
            EXPECT_EQ(trace.find("Error Value"), std::string::npos) << trace;
        }
    }
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatPathErrsRx), 3);

    ERSVP::Resv wildcard = rsvptest::fixture::FFResv();
    wildcard.SetStyle(rsvptest::fixture::Style(0x11));
    ERSVP::WFFlowDescriptor wf;
    const ERSVP::ObjControlledLoadFlowSpec flowSpec = rsvptest::fixture::FlowSpec(1000);
    wf.SetFlowSpec(&flowSpec);
    wildcard.SetFlowDescriptor(wf);
    auto* data = new EEventDataRSVP;
    data->SetData(rsvptest::EncodedMessage(wildcard));
    EStateMachineEvent event(ERSVP::kEventPacket, lsp.get(), lsp.get(), 0, data, 0);
    const size_t before = world.pair.services.sent.size();
    lsp->HandleEvent(event);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatResvsRx), 1);
    EXPECT_EQ(world.pair.services.sent.size(), before);
}

TEST(RSVPIngressMessages, MessageIdsAreAcknowledgedOnlyWhileRefreshReductionIsActive)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    const EEventDataMessageId id(0x01000003, 77);  // ACK_Desired, epoch 3
    lsp->AckMessageId(id);
    EXPECT_TRUE(world.pair.services.sent.empty());
    world.pair.flags.SetRefreshReductionEnabled(true);
    world.pair.flags.SetPeerCapable(true);
    lsp->AckMessageId(id);
    ASSERT_EQ(world.pair.services.sent.size(), 1u);
    const EmProto_EBlob& ack = world.pair.services.sent[0].bytes;
    EXPECT_EQ(ack[0], 0x11);
    EXPECT_EQ(ack[1], ERSVP::Message::kTypeAck);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatAcksTx), 1);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregateAcksTx), 1);
    EXPECT_NE(world.pair.tracer.Take().find("Acking MessageId 3/77\n"), std::string::npos);
}

TEST(RSVPIngressStart, RemovalWithdrawsTheConfiguredCountsAndTearsDown)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7), 3, 2);
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 6u);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressLspsConfigured), 6);
    lsp->Remove(false, nullptr, 0);
    EXPECT_EQ(world.pair.services.sent.size(), 12u);  // a PathTear each
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatIngressLspsConfigured), 0);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregateIngressLspsConfigured), 0);
    EXPECT_EQ(world.pair.services.statList[ERSVP::kStatListIngressLspsConfigured], 0);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatPathTearsTx), 6);
    EXPECT_FALSE(lsp->IsStarted());
    EXPECT_EQ(world.table.CountSenders(lsp.get()), 0u);
}

TEST(RSVPIngressExpansion, LeafRangesJoinAndLeaveEverySender)
{
    Ingress world(ExampleP2MP(), 2, 1);
    auto lsp = world.Make();
    lsp->Start(4);
    ASSERT_EQ(world.pair.services.sent.size(), 4u);  // 2 senders x 2 leaves
    ERSVPConfigTunnelLeafRange more;
    more.SetEnabled(true);
    more.SetLocalId(9);
    more.SetLeafAddresses(Range("10.7.2.1", 1));
    auto* added = new EEventDataTunnelLeafRange;
    added->SetId(9);
    added->SetRange(&more);
    EStateMachineEvent add(ERSVP::kEventLeafRangeAdded, lsp.get(), lsp.get(), 0, added, 0);
    lsp->HandleEvent(add);
    ASSERT_EQ(world.pair.services.sent.size(), 6u);
    // Each sender's third sub-LSP takes its next sub-group id.
    std::unique_ptr<ERSVP::Message> third = rsvptest::DecodeMessage(world.pair.services.sent[4].bytes);
    auto* path = static_cast<ERSVP::Path*>(third.get());
    ASSERT_NE(path->GetSenderDescriptor().GetSenderTemplate(), nullptr);
    EXPECT_EQ(path->GetSenderDescriptor().GetSenderTemplate()->GetSubGroupId(), 3);
    EXPECT_EQ(world.pair.services.statList[ERSVP::kStatListIngressSubLspsConfigured], 6);

    auto* removed = new EEventDataTunnelLeafRange;
    removed->SetId(9);
    EStateMachineEvent remove(ERSVP::kEventLeafRangeRemoved, lsp.get(), lsp.get(), 0, removed, 0);
    lsp->HandleEvent(remove);
    EXPECT_EQ(world.pair.services.sent.size(), 8u);  // a PathTear for each sub-LSP of the range
    EXPECT_EQ(world.pair.services.sent[7].bytes[1], ERSVP::Message::kTypePathTear);
    EXPECT_EQ(world.table.CountSenders(lsp.get()), 4u);
    EXPECT_EQ(world.pair.services.statList[ERSVP::kStatListIngressSubLspsConfigured], 4);
}

TEST(RSVPIngressMessages, AnEncodedResvIsProcessedAndAnythingElseDropped)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7));
    auto lsp = world.Make();
    ERSVP::Resv resv = rsvptest::fixture::FFResv();
    lsp->ProcessResvBlob(rsvptest::EncodedMessage(resv));
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatResvsRx), 1);
    ERSVP::PathTear tear = rsvptest::fixture::PathTearOf();
    lsp->ProcessResvBlob(rsvptest::EncodedMessage(tear));
    lsp->ProcessResvBlob(rsvptest::Bytes("10 02"));
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatResvsRx), 1);
}

TEST(RSVPIngressSendPath, ReEvaluationRequestsGoToTheUpSendersOfTheRange)
{
    Ingress world(P2PTail("10.9.0.1", 1, 7), 3, 1, [](ERSVPConfigSenderRange& head) {
        head.SetLocalProtectionDesired(false);
        head.SetSeStyleDesired(false);
        head.SetLabelRecordingDesired(false);
    });
    auto lsp = world.Make();
    lsp->Start(4);
    ERSVPConfigSenderRange head;
    ASSERT_TRUE(lsp->GetTailRange().CopySenderRangeAt(0, head));
    const uint32_t headId = head.GetLocalId();

    // None up: the request is answered at once under the head range's path.
    lsp->ReEvaluatePath(headId, true, 21);
    ASSERT_EQ(world.pair.services.completions.size(), 1u);
    EXPECT_EQ(world.pair.services.completions[0].path, EmProto_EComponentId(std::vector<uint32_t>{3, 1, 1, headId}));
    EXPECT_EQ(world.pair.services.sent.size(), 3u);

    world.table.Lock();
    int n = 0;
    world.table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& sender) {
        if (n++ != 1) {
            EXPECT_TRUE(world.table.Apply(owner, sender, ERSVP::kSenderEventResvAccepted));
        }
    });
    world.table.Unlock();
    lsp->ReEvaluatePath(headId, true, 22);
    ASSERT_EQ(world.pair.services.sent.size(), 5u);
    for (size_t i = 3; i < 5; ++i) {
        std::unique_ptr<ERSVP::Message> m = rsvptest::DecodeMessage(world.pair.services.sent[i].bytes);
        auto* path = static_cast<ERSVP::Path*>(m.get());
        ASSERT_NE(path->GetSessionAttribute(), nullptr);
        EXPECT_EQ(path->GetSessionAttribute()->GetFlags(), 0x20);
    }
    EXPECT_FALSE(world.pair.services.sent[3].record);
    ASSERT_TRUE(world.pair.services.sent[4].record);  // the last up sender carries the completion
    EXPECT_EQ(world.pair.services.sent[4].record->instance, 22u);
    EXPECT_EQ(world.pair.services.completions.size(), 1u);
    EXPECT_EQ(world.pair.services.Stat("10.1.0.1-10.1.0.2", ERSVP::kStatReEvaluationRequestsTx), 2);
    EXPECT_EQ(world.pair.services.Aggregate(ERSVP::kAggregatePathReEvaluationRequestsTx), 2);

    // Without Message-IDs the next refresh is rebuilt without the flag.
    world.table.Lock();
    world.table.ForEachSender([&](ERSVP::LSPClient& owner, ERSVP::SenderState& sender) {
        if (sender.state == ERSVP::kSenderUp) {
            world.table.SendPath(owner, sender, &sender.senderTemplate, false, false);
        }
    });
    world.table.Unlock();
    std::unique_ptr<ERSVP::Message> refresh = rsvptest::DecodeMessage(world.pair.services.sent.back().bytes);
    EXPECT_EQ(static_cast<ERSVP::Path*>(refresh.get())->GetSessionAttribute()->GetFlags(), 0x00);
}
