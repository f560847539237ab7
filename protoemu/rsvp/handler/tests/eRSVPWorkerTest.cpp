// The RSVP-TE handler's periodic worker on the manual clock: a pass each
// second of clock time from the start, none after the stop; and an ingress
// LSP on the in-memory wire whose tracked label is reported when its Resv
// comes and withdrawn when the worker finds the reservation lost.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "rsvpPacketTestSupport.h"
#include "eClock.h"
#include "eConfigEvent.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigLists.h"
#include "eRSVPLabelPool.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "rsvpHandlerWireLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;

// Counts the worker's passes; each still runs the handler's own.
class CountingHandler : public SizedHandler {
public:
    using SizedHandler::SizedHandler;
    std::atomic<int> passes{0};

protected:
    void ReservationPollPass() override
    {
        SizedHandler::ReservationPollPass();
        ++passes;
    }
};

TEST(RSVPWorker, PassesFollowTheClockUntilTheStop)
{
    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    ASSERT_TRUE(server.Start());
    PortLab lab{3};
    EmProto_Clock::ScopedManualClock clock;
    {
        CountingHandler h(&lab.port, &lab.stats);
        h.Start();
        // Every thread of the handler that sleeps on the clock has reached
        // its sleep: the count holds still.
        int asleep = -1;
        for (int i = 0; i < 100 && asleep != clock->Sleepers(); ++i) {
            asleep = clock->Sleepers();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_GE(asleep, 1);
        // The poller files its first timer when its dispatcher takes the
        // start, which a loaded machine may not have done yet: a clock moved
        // before that would only move where the timer starts from.
        ETimerEventsGenerator& timers = h.GetEventGenerator().GetTimerEventsGenerator();
        ASSERT_TRUE(Soon([&] { return timers.GetPendingTimerCount() == 1; }));
        EXPECT_EQ(h.passes.load(), 0);
        clock->Advance(1000);
        ASSERT_TRUE(Soon([&] { return h.passes.load() == 1; }));
        ASSERT_TRUE(Soon([&] { return clock->Sleepers() == asleep; }));
        clock->Advance(999);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(h.passes.load(), 1);
        clock->Advance(1);
        ASSERT_TRUE(Soon([&] { return h.passes.load() == 2; }));
        // The stop ends the worker without waiting for the clock.
        h.Stop();
        const int after = h.passes.load();
        clock->Advance(5000);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(h.passes.load(), after);
        EXPECT_FALSE(h.IsStarted());
    }
    server.Stop();
}

// The first label mapping of `type` NSM received: (label, system index).
bool FirstMapping(SimNSM::FakeNSMServer& server, uint8_t type, uint32_t& label, uint32_t& systemIndex)
{
    for (const auto& message : server.MessagesOfType(type)) {
        const uint8_t* b = message.bytes.data() + 8;
        label = uint32_t{b[52]} | uint32_t{b[53]} << 8 | uint32_t{b[54]} << 16 | uint32_t{b[55]} << 24;
        systemIndex = uint32_t{b[44]} | uint32_t{b[45]} << 8 | uint32_t{b[46]} << 16 | uint32_t{b[47]} << 24;
        return true;
    }
    return false;
}

// The tunnel id of the SESSION object of an RSVP message.
uint16_t TunnelIdOf(const EmProto_EBlob& message)
{
    const unsigned char* b = message.GetData();
    for (uint32_t at = 8; at + 12 <= message.GetSize();) {
        const uint32_t length = (uint32_t{b[at]} << 8) | b[at + 1];
        if (length < 4) break;
        if (b[at + 2] == 1) return static_cast<uint16_t>((b[at + 10] << 8) | b[at + 11]);
        at += length;
    }
    return 0;
}

// A label change service whose label reports all answer `answer`.
class ReportingService : public EmProto_ELabelChangeService {
public:
    int ProcessTrackerData(void*, int kind, const void*, std::size_t length, uint32_t bits, uint32_t label) override
    {
        reports.push_back({kind, static_cast<int>(length), static_cast<int>(bits), static_cast<int>(label)});
        return answer;
    }
    int answer = 0;
    std::vector<std::vector<int>> reports;  // kind, length, bits, label
};

// One port 10.0.0.1 with a pair toward 10.0.0.2 on the in-memory wire, its
// interface known to NSM under system index 7, and one tail range of one
// LSP toward 20.0.0.1; the clock is manual from the handler's start on.
class RSVPWorkerWire : public rsvphandler::WireLabOn<::testing::TestWithParam<bool>> {
protected:
    void ConfigurePair(ERSVPConfigNeighborPair& pair) override { pair.SetKeepLabelHistory(GetParam()); }
    void TearDown() override
    {
        // The receive thread's stop waits on the clock too.
        std::atomic<bool> stopped{false};
        std::thread ticker([&] {
            while (!stopped) {
                clock->Advance(10);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        h.Stop();
        stopped = true;
        ticker.join();
        server.Stop();
    }
    // The messages of one RSVP type our port sent so far.
    std::vector<EmProto_EBlob> Sent(uint8_t type) { return SentOfType(type); }
    // Clock time in steps of a second until `done`, at most `seconds`.
    bool AdvanceUntil(int seconds, const std::function<bool()>& done)
    {
        for (int step = 0; step < seconds && !done(); ++step) {
            clock->Advance(1000);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return Soon(done);
    }

    EmProto_Clock::ScopedManualClock clock;
};

INSTANTIATE_TEST_SUITE_P(KeepLearnedEntries, RSVPWorkerWire, ::testing::Bool());

TEST_P(RSVPWorkerWire, ALostReservationWithdrawsItsTrackedLabel)
{
    AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return !Sent(1).empty(); }));
    // NSM asks for the label before the LSP has one.
    const uint8_t end[4] = {20, 0, 0, 1};
    const uint8_t from[4] = {10, 0, 0, 1};
    ASSERT_TRUE(server.SendTrackRequest(6, true, end, from));
    ERSVP::ProtocolHandler::TrackedPairView view;
    ASSERT_TRUE(Soon([&] { return h.InspectTrackedPair(V4(10, 0, 0, 1), V4(20, 0, 0, 1), view); }));
    EXPECT_TRUE(view.unresolved);

    // The neighbour's Resv brings label 1000: the mapping follows.
    using namespace rsvppackettest;
    const EmProto_EBlob resv = MessageOf(2, {Session("20.0.0.1", TunnelIdOf(Sent(1)[0])), Hop("10.0.0.2"), TimeValues(),
                                             Style(0x0A), FilterSpec("10.0.0.1", 1), Label(1000)});
    wire.Inject(us, Datagram(resv, "10.0.0.2", "10.0.0.1"));
    uint32_t label = 0;
    uint32_t systemIndex = 0;
    ASSERT_TRUE(Soon([&] { return FirstMapping(server, 14, label, systemIndex); }));
    EXPECT_EQ(label, 1000u);
    EXPECT_EQ(systemIndex, 7u);
    // The sync-up reports the up LSP's label (a record of 224 bits) and
    // traces the container's answer.
    struct SyncCase {
        int answer;
        const char* traced;
    };
    const SyncCase syncs[] = {
        {3, ": Label is same as during generation.\n"},
        {0, ": Label updated to 1000 (from 1000 ).\n"},
        {-15, " to 1000 failed. Error -15. (The new label being implicit NULL.This is not supportedas part of dynamic "
              "label change.)\n"},
        {-2, " to 1000 failed. Error -2.\n"},
    };
    for (const SyncCase& sync : syncs) {
        ReportingService service;
        service.answer = sync.answer;
        EmProto_SetLabelChangeService(&service);
        EXPECT_EQ(h.SyncLabels(ERSVP::ProtocolHandler::kLabelChangeP2MPKind), 1);
        EXPECT_TRUE(service.reports.empty());
        EXPECT_EQ(h.SyncLabels(ERSVP::ProtocolHandler::kLabelChangeP2PKind), 1);
        EmProto_SetLabelChangeService(nullptr);
        EXPECT_EQ(service.reports, (std::vector<std::vector<int>>{{10, 28, 224, 1000}}));
        EXPECT_TRUE(lab.host.Traced(sync.traced)) << sync.traced;
    }
    ERSVP::ConfigLabelTable& table = h.GetPairLabelTables(Pair()).GetClientTable();
    ASSERT_EQ(table.GetHandles().size(), 1u);
    const int32_t entry = table.GetHandles().front();

    // The worker refreshes the Path; with no more Resvs a pass after the
    // reservation's lifetime finds it lost, and the destination's only
    // label goes as a whole.
    const std::size_t paths = Sent(1).size();
    ASSERT_TRUE(AdvanceUntil(60, [&] { return Sent(1).size() > paths; }));
    ASSERT_TRUE(AdvanceUntil(400, [&] { return !server.MessagesOfType(25).empty(); }));
    EXPECT_TRUE(lab.host.Traced(" down.\n"));
    ASSERT_TRUE(h.InspectTrackedPair(V4(10, 0, 0, 1), V4(20, 0, 0, 1), view));
    EXPECT_TRUE(view.unresolved);
    EXPECT_FALSE(view.bound);
    // A pair that keeps its learned entries keeps this one, stale.
    ERSVP::ConfigLabelTable::Entry kept;
    EXPECT_EQ(table.FindEntry(entry, kept), GetParam());
    if (GetParam()) {
        EXPECT_EQ(kept.state, ERSVP::ConfigLabelTable::kStateStale);
        EXPECT_EQ(kept.active, 0);
    }
}

TEST_P(RSVPWorkerWire, TheEgressPassRefreshesResvsAndRemovesExpiredReservations)
{
    AddTail(ERSVPConfigDestinationRange::kRoleEgress);
    Enable();
    // The neighbour's Path for the tail: the egress answers with a Resv.
    // The LSP takes Paths once started.
    ASSERT_TRUE(Soon([&] {
        wire.Inject(us, PathToTail());
        return Soon([&] { return !Sent(2).empty(); });
    }));
    const std::size_t resvs = Sent(2).size();
    ASSERT_TRUE(AdvanceUntil(60, [&] { return Sent(2).size() > resvs; }));
    // No more Paths: the reservation expires and goes with a ResvTear.
    ASSERT_TRUE(AdvanceUntil(400, [&] { return !Sent(6).empty(); }));
}
}  // namespace
