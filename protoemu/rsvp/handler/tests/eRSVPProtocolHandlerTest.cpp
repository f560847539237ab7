// The RSVP-TE handler's life (sizing, start, stop, clone), its listener
// registry and posting, its event-scheduler requests and its configuration
// events, with listeners that record what reaches them.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "eClock.h"
#include "eConfigEvent.h"
#include "eESData.h"
#include "eEventListener.h"
#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eProtocolDescriptor.h"
#include "eNSMCodec.h"
#include "eRSVPConfigLists.h"
#include "eProtocolRSVP.h"
#include "eRSVPNeighborDescriptor.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace {

using ERSVP::EventQueueLimits;
using ERSVP::ProtocolHandler;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;

// What reached one recording listener, kept beyond its deletion.
struct EventLog {
    std::mutex lock;
    std::vector<uint16_t> types;
    std::vector<uint16_t> Types()
    {
        std::lock_guard<std::mutex> guard(lock);
        return types;
    }
    bool Has(uint16_t type)
    {
        std::lock_guard<std::mutex> guard(lock);
        return std::find(types.begin(), types.end(), type) != types.end();
    }
};

// Records every event; a delete (7) ends it and takes it out of the
// registry, as the state machines do.
class LoggingListener : public EEventListener {
public:
    LoggingListener(std::shared_ptr<EventLog> log, std::function<void()> unregister)
        : m_log(std::move(log)), m_unregister(std::move(unregister))
    {
    }
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == ProtocolHandler::kEventDelete) m_unregister();
        std::lock_guard<std::mutex> guard(m_log->lock);
        m_log->types.push_back(event.GetType());
        return event.GetType() != ProtocolHandler::kEventDelete;
    }
    void* GetEventKey(uint32_t) override { return this; }

private:
    std::shared_ptr<EventLog> m_log;
    std::function<void()> m_unregister;
};

constexpr uint16_t kProbe = 60;  // a type no listener acts on

TEST(RSVPHandlerSizing, QueueLimitsFollowCardTypeCoresAndTheAisFilter)
{
    struct Case {
        int cardType;
        int cores;
        bool aisFilter;
        EventQueueLimits expected;
    };
    const Case cases[] = {
        {-1, 8, false, {1, 5, 5, 120000}}, {-1, 4, false, {1, 1, 1, 120000}}, {-1, 2, true, {1, 2, 2, 60000}},
        {-1, 2, false, {1, 2, 2, 20000}},  {223, 2, false, {1, 2, 2, 120000}}, {223, 8, true, {1, 2, 2, 120000}},
        {5, 3, false, {1, 2, 2, 20000}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ProtocolHandler::ChooseQueueLimits(c.cardType, c.cores, c.aisFilter), c.expected)
            << c.cardType << " " << c.cores << " " << c.aisFilter;
    }
}

TEST(RSVPHandlerSizing, CardTypeIsTheFileFirstNumber)
{
    const std::string path = ::testing::TempDir() + "/rsvp-cardtype";
    auto write = [&](const char* text) {
        std::ofstream out(path);
        out << text;
    };
    write("223\n");
    EXPECT_EQ(ProtocolHandler::ReadCardType(path.c_str()), 223);
    write("  17 4");
    EXPECT_EQ(ProtocolHandler::ReadCardType(path.c_str()), 17);
    write("none");
    EXPECT_EQ(ProtocolHandler::ReadCardType(path.c_str()), -1);
    std::remove(path.c_str());
    EXPECT_EQ(ProtocolHandler::ReadCardType(path.c_str()), -1);
}

class RSVPHandler : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Start());
        lab.Root().SetEnabled(true);
    }
    void TearDown() override { server.Stop(); }

    // One pair (our 10.0.0.1, neighbour 10.0.0.2) and its id.
    uint32_t AddPair(bool enabled = true)
    {
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(V4(10, 0, 0, 1));
        pair.SetNeighborAddress(V4(10, 0, 0, 2));
        const uint32_t id = lab.Root().AddNeighborPair(pair);
        lab.Root().GetNeighborPairs().GetByID(id)->SetEnabled(enabled);
        return id;
    }
    // An egress tail range of `lsps` LSPs below the pair.
    uint32_t AddTail(uint32_t pairId, unsigned lsps, bool enabled = true)
    {
        ERSVPConfigDestinationRange tail;
        tail.SetRole(ERSVPConfigDestinationRange::kRoleEgress);
        EmProto_EIPAddressRange addresses;
        addresses.SetStart(V4(20, 0, 0, 1));
        addresses.SetCount(lsps);
        tail.SetTailAddresses(addresses);
        tail.SetEnabled(enabled);
        return lab.Root().GetNeighborPairs().GetByID(pairId)->AddTailRange(tail);
    }
    std::shared_ptr<EventLog> Register(ProtocolHandler& h, uint32_t pair, EEventListener** made = nullptr)
    {
        auto log = std::make_shared<EventLog>();
        auto* listener = new LoggingListener(log, [&h, pair] { h.DeleteNeighbor(pair); });
        h.PostToListener(listener, ProtocolHandler::kEventAddListener, nullptr, 1);
        EXPECT_TRUE(h.AddNbrInListenerMap(pair, listener));
        if (made != nullptr) *made = listener;
        return log;
    }
    std::shared_ptr<EventLog> RegisterLsp(ProtocolHandler& h, uint32_t pair, uint32_t tail, uint32_t lsp,
                                          EEventListener** made = nullptr)
    {
        auto log = std::make_shared<EventLog>();
        auto* listener = new LoggingListener(
            log, [&h, pair, tail, lsp] { h.DeleteTailRangeListener(pair, tail, lsp, false, EmProto_EIPAddress()); });
        h.PostToListener(listener, ProtocolHandler::kEventAddListener, nullptr, 1);
        EXPECT_TRUE(h.AddTailRangeInListenerMap(pair, tail, lsp, listener));
        if (made != nullptr) *made = listener;
        return log;
    }
    bool Traced(const std::string& text) { return lab.host.Traced(text); }

    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab{6};
};

TEST_F(RSVPHandler, StartAndStopAreIdempotentAndArmRateLimitersOnlyWithRateControl)
{
    for (const bool rateControl : {false, true}) {
        SCOPED_TRACE(rateControl);
        lab.Root().SetRateControlEnabled(rateControl);
        lab.port.SetCoreCount(8);
        SizedHandler h(&lab.port, &lab.stats);
        h.Stop();  // never started: nothing
        EXPECT_FALSE(h.IsStarted());
        h.Start();
        h.Start();
        ASSERT_TRUE(h.IsStarted());
        EXPECT_EQ(h.GetQueueLimits(), (EventQueueLimits{1, 5, 5, 120000}));
        EXPECT_EQ(lab.port.RateLimitIsArmed(ProtocolHandler::kLspSetupLimiter), rateControl);
        EXPECT_EQ(lab.port.RateLimitIsArmed(ProtocolHandler::kTransmitLimiter), rateControl);
        EXPECT_NE(ProtocolHandler::GetNSMClient(), nullptr);
        lab.stats.SetStat(ProtocolHandler::kStatSessionFlaps, 9);
        h.Stop();
        h.Stop();
        EXPECT_FALSE(h.IsStarted());
        EXPECT_FALSE(lab.port.RateLimitIsArmed(ProtocolHandler::kLspSetupLimiter));
        EXPECT_FALSE(lab.port.RateLimitIsArmed(ProtocolHandler::kTransmitLimiter));
        EXPECT_EQ(lab.stats.GetStat(ProtocolHandler::kStatSessionFlaps), 0);
        EXPECT_EQ(ProtocolHandler::GetNSMClient(), nullptr);
    }
    // One service request per first start of the process's client.
    EXPECT_EQ(server.MessagesOfType(kNsmServiceRequest).size(), 2u);
}

TEST_F(RSVPHandler, CloneKeepsRateControlAndOptionBButNotTheOtherFlags)
{
    lab.Root().SetRateControlEnabled(true);
    lab.Root().SetLSPTimingEnabled(true);
    lab.Root().SetNSMReportFlag(true);
    SizedHandler prototype(&lab.port, &lab.stats);
    prototype.Start();
    prototype.Stop();
    ASSERT_TRUE(prototype.GetOptionFlagA());
    std::unique_ptr<EProtocolHandler> clone(prototype.Clone());
    auto* copy = dynamic_cast<ProtocolHandler*>(clone.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->GetRateControl());
    EXPECT_TRUE(copy->GetOptionFlagB());
    EXPECT_FALSE(copy->GetOptionFlagA());
    EXPECT_FALSE(copy->GetOptionFlagC());
    EXPECT_FALSE(copy->GetReEvaluationPending());
    EXPECT_EQ(copy->GetPort(), &lab.port);
    EXPECT_TRUE(copy->MatchesProtocolName("RSVP"));
    EXPECT_FALSE(copy->MatchesProtocolName("rsvp"));
    EXPECT_FALSE(copy->MatchesProtocolName("RSVP-TE"));
}

TEST_F(RSVPHandler, TheRegistryMakesTheHandlerOfRSVP)
{
    const EProtocolDescriptor* descriptor = EProtocolRegistry::Find("RSVP");
    ASSERT_NE(descriptor, nullptr);
    ASSERT_TRUE(descriptor->makeHandler);
    std::unique_ptr<EProtocolHandler> h(descriptor->makeHandler(&lab.port, &lab.stats));
    EXPECT_NE(dynamic_cast<ProtocolHandler*>(h.get()), nullptr);
}

TEST_F(RSVPHandler, PostingReachesRegisteredListenersAndConsumesTheData)
{
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    EXPECT_FALSE(h.PostToNeighbor(1, kProbe, nullptr));
    EXPECT_FALSE(h.PostToTailRange(1, 2, kProbe, nullptr, 2));
    EXPECT_TRUE(h.PostToAll(kProbe, nullptr, 1));

    EEventListener* neighborListener = nullptr;
    EEventListener* lspAListener = nullptr;
    EEventListener* lspBListener = nullptr;
    auto neighbor = Register(h, 1, &neighborListener);
    auto lspA = RegisterLsp(h, 1, 2, 0, &lspAListener);
    auto lspB = RegisterLsp(h, 1, 2, 1, &lspBListener);
    EXPECT_TRUE(h.PostToTailRange(1, 2, kProbe, nullptr, 2));
    EXPECT_FALSE(h.PostToTailRange(1, 3, kProbe, nullptr, 2));
    ASSERT_TRUE(Soon([&] { return lspA->Has(kProbe) && lspB->Has(kProbe); }));
    EXPECT_FALSE(neighbor->Has(kProbe));

    // Deleted with egress LSPs left: the entry stays for them alone.
    EXPECT_TRUE(h.DeleteNbr(1));
    EXPECT_TRUE(h.IsNbrInListenerMap(1));
    EXPECT_FALSE(h.PostToNeighbor(1, kProbe + 1, nullptr));
    EXPECT_TRUE(h.PostToNeighborAndTailRanges(1, kProbe + 1, nullptr, 1));
    ASSERT_TRUE(Soon([&] { return lspA->Has(kProbe + 1) && lspB->Has(kProbe + 1); }));
    EXPECT_TRUE(h.DeleteTailRangeListener(1, 2, 0, false, EmProto_EIPAddress()));
    EXPECT_TRUE(h.IsNbrInListenerMap(1));
    EXPECT_TRUE(h.DeleteTailRangeListener(1, 2, 1, false, EmProto_EIPAddress()));
    EXPECT_FALSE(h.IsNbrInListenerMap(1));
    EXPECT_FALSE(h.DeleteTailRangeListener(1, 2, 1, false, EmProto_EIPAddress()));
    // Out of the registry, they end as their state machines would.
    for (EEventListener* gone : {neighborListener, lspAListener, lspBListener}) {
        h.PostToListener(gone, ProtocolHandler::kEventDelete, nullptr, 1);
    }
    ASSERT_TRUE(Soon([&] { return neighbor->Has(7) && lspA->Has(7) && lspB->Has(7); }));
    auto again = Register(h, 1);
    EXPECT_TRUE(h.IsNbrInListenerMap(1));
    h.Stop();
    EXPECT_TRUE(again->Has(ProtocolHandler::kEventDelete));
    EXPECT_FALSE(neighbor->Has(kProbe + 1));
    EXPECT_FALSE(h.IsNbrInListenerMap(1));
}

TEST_F(RSVPHandler, ARegistrationWaitsTenSecondsAtMostForTheOldEntry)
{
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    EEventListener* neighborListener = nullptr;
    auto old = Register(h, 4, &neighborListener);
    auto lsp = RegisterLsp(h, 4, 1, 0);
    ASSERT_TRUE(h.DeleteNbr(4));  // its LSP keeps the entry
    h.PostToListener(neighborListener, ProtocolHandler::kEventDelete, nullptr, 1);
    {
        EmProto_Clock::ScopedManualClock clock;
        std::atomic<bool> done{false};
        bool added = true;
        std::thread waiter([&] {
            added = h.AddNbrInListenerMap(4, nullptr);
            done = true;
        });
        // Other threads sleep on the clock too: move it on until the wait
        // gives up (10 s of clock time), a bounded number of steps.
        uint64_t moved = 0;
        for (int step = 0; step < 100000 && !done; ++step) {
            clock->Advance(10);
            moved += 10;
            std::this_thread::yield();
        }
        waiter.join();
        EXPECT_FALSE(added);
        EXPECT_GE(moved, ProtocolHandler::kRegistryWaitMs);
    }
    EXPECT_TRUE(Traced("RSVP ProtocolHandler: the earlier neighbor 4 was not deleted in time\n"));
}

TEST_F(RSVPHandler, DeactivatingAPairCountsItsNeighborAndTheLspsOfItsEnabledTailRanges)
{
    const uint32_t pair = AddPair();
    AddTail(pair, 3);
    AddTail(pair, 4);
    AddTail(pair, 5, false);
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    EmProto_EESData request;
    request.components.emplace_back(EmProto_EComponentId(), std::vector<uint32_t>{pair});
    request.event = 16;
    request.instance = 4711;
    request.flag = ProtocolHandler::kESFlagReply;
    EXPECT_EQ(h.ProcessESEvent(request), 1);
    EXPECT_EQ(ProtocolHandler::RequestCounters().GetCount(4711, EmProto_EComponentId(std::vector<uint32_t>{pair})),
              8);
    // A cancel is never ignored and forgets the counters.
    request.type = ProtocolHandler::kESTypeCancel;
    request.flag = ProtocolHandler::kESModeIgnored;
    h.ProcessESEvent(request);
    EXPECT_EQ(ProtocolHandler::RequestCounters().GetCount(4711, EmProto_EComponentId(std::vector<uint32_t>{pair})),
              0);
    EXPECT_TRUE(Traced("Handling cancel event for instance: 4711\n"));
}

TEST_F(RSVPHandler, SchedulerRequestsForMissingOrUnknownObjectsOnlyTrace)
{
    const uint32_t pair = AddPair();
    const uint32_t tail = AddTail(pair, 2);
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    struct Case {
        uint32_t event;
        std::vector<uint32_t> parent;
        uint32_t id;
        uint32_t flag;
        std::string trace;  // empty: none of the three below
    };
    const std::string p = std::to_string(pair);
    const Case cases[] = {
        {3, {}, pair + 40, 0, "RSVP Event Scheduler: Neighbor not found for Id: " + std::to_string(pair + 40) + "\n"},
        {18, {pair}, tail + 40, 0,
         "RSVP Event Scheduler: Tunnel Tail Range not found for Id: " + p + "." + std::to_string(tail + 40) + "\n"},
        {20, {pair + 40}, tail, 0,
         "RSVP Event Scheduler: Neighbor not found for Id: " + std::to_string(pair + 40) + "." +
             std::to_string(tail) + "\n"},
        {8, {}, pair, 0, "RSVP Event Scheduler: Un recognised Event received for Id: " + p + "\n"},
        {23, {}, pair, 0, "RSVP Event Scheduler: Un recognised Event received for Id: " + p + "\n"},
        {15, {pair}, tail, ProtocolHandler::kESModeIgnored, ""},
    };
    for (const Case& c : cases) {
        lab.host.Clear();
        EmProto_EESData request;
        request.components.emplace_back(EmProto_EComponentId(c.parent), std::vector<uint32_t>{c.id});
        request.event = c.event;
        request.instance = 9;
        request.flag = c.flag;
        EXPECT_EQ(h.ProcessESEvent(request), 1);
        if (c.trace.empty()) {
            EXPECT_FALSE(Traced("RSVP Event Scheduler:")) << c.event;
        } else {
            EXPECT_TRUE(Traced(c.trace)) << c.trace;
        }
    }
}

// --- configuration events ----------------------------------------------------------------------

class RSVPConfigEvents : public RSVPHandler {
protected:
    void SetUp() override
    {
        RSVPHandler::SetUp();
        pair = AddPair();
        tail = AddTail(pair, 2);
        ERSVPConfigDestinationRange* range = lab.Root().GetNeighborPairs().GetByID(pair)->GetTailRange(tail);
        ERSVPConfigSenderRange head;
        head.SetEnabled(true);
        headId = range->AddSenderRange(head);
        ERSVPConfigTunnelLeafRange leaf;
        leaf.SetEnabled(true);
        leafId = ERSVPConfigLists::AddCopy(range->GetLeafRanges(), leaf);
        ERSVPConfigSourceToLeaf item;
        item.SetEnabled(false);
        itemId = ERSVPConfigLists::AddCopy(range->GetSenderRange(headId)->GetSourceToLeafs(), item);
        h = std::make_unique<SizedHandler>(&lab.port, &lab.stats);
        h->Start();
        neighbor = Register(*h, pair, &neighborListener);
        lsp = RegisterLsp(*h, pair, tail, 0);
    }
    void TearDown() override
    {
        h.reset();
        RSVPHandler::TearDown();
    }
    int Apply(int type, std::vector<uint32_t> path)
    {
        EmProto_eHal::ConfigEventRSVP event;
        event.SetCommandType(type);
        if (!path.empty()) {
            const uint32_t id = path.back();
            path.pop_back();
            event.SetMultiComponentId(EmProto_EMultiComponentId(EmProto_EComponentId(path), {id}));
        }
        event.SetServer(&lab.Root());
        return h->HandleConfigEvent(event);
    }

    uint32_t pair = 0, tail = 0, headId = 0, leafId = 0, itemId = 0;
    std::unique_ptr<SizedHandler> h;
    std::shared_ptr<EventLog> neighbor;
    EEventListener* neighborListener = nullptr;
    std::shared_ptr<EventLog> lsp;
};

TEST_F(RSVPConfigEvents, CommandsOfHeadAndLeafRangesReachTheLspsOfTheirTailRange)
{
    struct Case {
        int type;
        bool leaf;
        uint16_t posted;
    };
    const Case cases[] = {
        {ERSVPServer::kCommandEnable, false, 32}, {ERSVPServer::kCommandDelete, false, 33},
        {ERSVPServer::kCommandAdd, true, 34},     {ERSVPServer::kCommandDisable, true, 35},
        {ERSVPServer::kCommandModify, true, 36},
    };
    for (const Case& c : cases) {
        const std::vector<uint32_t> path = c.leaf ? std::vector<uint32_t>{pair, tail, 37, leafId}
                                                  : std::vector<uint32_t>{pair, tail, 1, headId};
        EXPECT_EQ(Apply(c.type, path), 1);
        EXPECT_TRUE(Soon([&] { return lsp->Has(c.posted); })) << c.posted;
    }
    EXPECT_EQ(lsp->Types(), (std::vector<uint16_t>{32, 33, 34, 35, 36}));
    EXPECT_TRUE(neighbor->Types().empty());
}

TEST_F(RSVPConfigEvents, ObjectPathsOfOtherShapesAreTracedOrIgnored)
{
    struct Case {
        int type;
        std::vector<uint32_t> path;
        std::string trace;
    };
    const std::string p = std::to_string(pair);
    const std::string t = std::to_string(tail);
    const Case cases[] = {
        {ERSVPServer::kCommandEnable, {pair, tail, 3}, "RSVP ProtocolHandler: Unknown Command.\n"},
        {ERSVPServer::kCommandEnable, {pair, tail, 1, 2, 3}, "RSVP ProtocolHandler: Unknown Command.\n"},
        {ERSVPServer::kCommandEdit, {pair}, "No change in neighbor pair configuration " + p + "\n"},
        {ERSVPServer::kCommandEnable, {pair, tail + 9, 1, headId, 53, itemId},
         "Parent is not present for tunnel head to leaf range " + p + "." + std::to_string(tail + 9) + ".1." +
             std::to_string(headId) + ".53." + std::to_string(itemId) + "\n"},
        {ERSVPServer::kCommandEnable, {pair + 9, tail},
         "Parent is not present for tunnel tail range " + std::to_string(pair + 9) + "." + t + "\n"},
        {ERSVPServer::kCommandEnable, {pair, tail, 1, headId + 9},
         "Tunnel head range either not present or not enabled: " + p + "." + t + ".1." + std::to_string(headId + 9) +
             "\n"},
        {ERSVPServer::kCommandEnable, {pair + 9},
         "Tunnel neighbor pair range either not present or not enabled: " + std::to_string(pair + 9) + "\n"},
    };
    for (const Case& c : cases) {
        lab.host.Clear();
        EXPECT_EQ(Apply(c.type, c.path), 1);
        EXPECT_TRUE(Traced(c.trace)) << c.trace;
    }
    // A leaf-range shape with another selector, and a disabled head-to-leaf
    // item of present parents: nothing at all.
    lab.host.Clear();
    Apply(ERSVPServer::kCommandEnable, {pair, tail, 38, 1});
    Apply(ERSVPServer::kCommandEnable, {pair, tail, 1, headId, 53, itemId});
    EXPECT_FALSE(Traced("Unknown Command"));
    EXPECT_FALSE(Traced("Parent is not present"));
    // Events without objects of an add or remove do nothing.
    EXPECT_EQ(Apply(ERSVPServer::kCommandAdd, {}), 1);
    EXPECT_EQ(Apply(ERSVPServer::kCommandDelete, {}), 1);
    h->PostToAll(kProbe, nullptr, 1);
    ASSERT_TRUE(Soon([&] { return lsp->Has(kProbe) && neighbor->Has(kProbe); }));
    EXPECT_EQ(lsp->Types(), (std::vector<uint16_t>{kProbe}));
    EXPECT_EQ(neighbor->Types(), (std::vector<uint16_t>{kProbe}));
}

TEST_F(RSVPConfigEvents, DisablingAPairDeletesItsNeighborAndLsps)
{
    EXPECT_EQ(Apply(ERSVPServer::kCommandDisable, {pair}), 1);
    ASSERT_TRUE(Soon([&] { return lsp->Has(7) && neighbor->Has(7); }));
}

TEST_F(RSVPConfigEvents, ATailRangeWithoutItsNeighborFailsWithTheErrorLine)
{
    ASSERT_TRUE(h->DeleteNbr(pair));  // its LSP keeps the entry, without neighbour
    h->PostToListener(neighborListener, ProtocolHandler::kEventDelete, nullptr, 1);
    EXPECT_EQ(Apply(ERSVPServer::kCommandEnable, {pair, tail}), 1);
    EXPECT_TRUE(Traced("ERROR: Cannot configure Tunnel Tail Range. Reason: Bad Neighbor Configuration!!" +
                       std::to_string(pair) + "." + std::to_string(tail) + "\n"));
}

TEST_F(RSVPConfigEvents, AStoppedHandlerTakesNoEvent)
{
    h->Stop();
    EXPECT_EQ(Apply(ERSVPServer::kCommandDisable, {pair}), 0);
}

TEST_F(RSVPConfigEvents, AGlobalDisableDeletesEverything)
{
    EXPECT_EQ(Apply(ERSVPServer::kCommandDisable, {}), 1);
    ASSERT_TRUE(Soon([&] { return lsp->Has(7) && neighbor->Has(7); }));
    EXPECT_TRUE(Traced("RSVP ProtocolHandler: GlobalCommand kDisable Executing.\n"));
}

TEST_F(RSVPConfigEvents, RateControlFollowsGlobalFieldEdits)
{
    lab.Root().SetRateControlEnabled(true);
    lab.Root().SetRateControlLimit(50);
    Apply(ERSVPServer::kCommandEdit, {});
    EXPECT_TRUE(h->GetRateControl());
    EXPECT_TRUE(lab.port.RateLimitIsArmed(ProtocolHandler::kLspSetupLimiter));
    EXPECT_TRUE(lab.port.RateLimitIsArmed(ProtocolHandler::kTransmitLimiter));
    lab.Root().SetRateControlEnabled(false);
    Apply(ERSVPServer::kCommandEdit, {});
    EXPECT_FALSE(h->GetRateControl());
    EXPECT_FALSE(lab.port.RateLimitIsArmed(ProtocolHandler::kLspSetupLimiter));
}

// --- neighbours, LSPs and per-pair objects ---------------------------------------------------------

TEST_F(RSVPHandler, ALabelPoolGivenItsBoundsAgainKeepsTheLabelsInUse)
{
    const uint32_t id = AddPair();
    ERSVPConfigNeighborPair& pair = *lab.Root().GetNeighborPairs().GetByID(id);
    pair.SetLabelRangeStart(100);
    pair.SetLabelRangeEnd(199);
    SizedHandler h(&lab.port, &lab.stats);
    ERSVP::LabelPool& pool = h.GetPairLabelPool(pair);
    EXPECT_EQ(pool.GetFirst(), 100u);
    EXPECT_EQ(pool.GetCount(), 100u);
    uint32_t first = 0;
    ASSERT_TRUE(pool.Allocate(first));
    EXPECT_EQ(&h.GetPairLabelPool(pair), &pool);
    uint32_t second = 0;
    ASSERT_TRUE(pool.Allocate(second));
    EXPECT_NE(second, first);
    // An end below the start leaves the pool as it was.
    pair.SetLabelRangeEnd(50);
    h.GetPairLabelPool(pair);
    EXPECT_EQ(pool.GetFirst(), 100u);
    EXPECT_EQ(pool.GetCount(), 100u);
    // The per-pair objects are one per pair.
    EXPECT_EQ(&h.GetPairIngressState(pair), &h.GetPairIngressState(pair));
    EXPECT_EQ(&h.GetPairSharedFlags(pair), &h.GetPairSharedFlags(pair));
    EXPECT_NE(&h.GetPairEgressState(pair), nullptr);
}

TEST_F(RSVPHandler, APairWithoutItsInterfaceGetsNoNeighbor)
{
    const uint32_t id = AddPair();
    AddTail(id, 2);
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    h.CreateNeighbor(*lab.Root().GetNeighborPairs().GetByID(id), false, 0);
    EXPECT_TRUE(Traced("Could not find protocol interface!\n"));
    EXPECT_FALSE(h.IsNbrInListenerMap(id));
}

TEST_F(RSVPHandler, AGlobalEnableBuildsTheNeighborAndTheLspsOfEveryEnabledTailRange)
{
    lab.port.SetCPFMode();
    const uint32_t id = AddPair();
    const uint32_t egress = AddTail(id, 3);
    const uint32_t other = AddTail(id, 2);
    lab.Root().GetNeighborPairs().GetByID(id)->GetTailRange(other)->SetRole(7);  // no LSP of its own
    const uint32_t disabled = AddTail(id, 4, false);
    SizedHandler h(&lab.port, &lab.stats);
    h.Start();
    EmProto_eHal::ConfigEventRSVP event;
    event.SetCommandType(ERSVPServer::kCommandEnable);
    event.SetServer(&lab.Root());
    EXPECT_EQ(h.HandleConfigEvent(event), 1);
    EXPECT_TRUE(h.IsNbrInListenerMap(id));
    EXPECT_NE(h.FindNbrListener(id), nullptr);
    EXPECT_EQ(h.CountTailRangeListeners(id, egress), 3u);
    EXPECT_EQ(h.CountTailRangeListeners(id, other), 0u);
    EXPECT_EQ(h.CountTailRangeListeners(id, disabled), 0u);
    // A global disable deletes them all; the state machines leave the registry.
    event.SetCommandType(ERSVPServer::kCommandDisable);
    h.HandleConfigEvent(event);
    EXPECT_TRUE(Soon([&] { return !h.IsNbrInListenerMap(id); }));
    h.Stop();
}

TEST_F(RSVPHandler, ANeighborIsFoundByWhatItReceives)
{
    SizedHandler h(&lab.port, &lab.stats);
    ERSVP::NeighborKey key;
    key.neighbor = V4(10, 0, 0, 2);
    key.our = V4(10, 0, 0, 1);
    key.interfaceIndex = 3;
    h.BindNeighbor(key, nullptr);
    EmProto_eHal::Protocol::RSVPNeighborKey received;
    received.source = key.neighbor;
    received.destination = key.our;
    received.interfaceIndex = 3;
    EXPECT_TRUE(h.GetRSVP()->EraseNeighbor(received));
    h.BindNeighbor(key, nullptr);
    h.UnbindNeighbor(key);
    EXPECT_FALSE(h.GetRSVP()->EraseNeighbor(received));
    // Without a descriptor nothing is queued.
    h.QueueNeighborMessage(EmProto_EBlob(), nullptr, nullptr);
}

}  // namespace
