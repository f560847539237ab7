// The RSVP-TE handler's periodic worker on the manual clock: a pass each
// second of clock time from the start, none after the stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "eClock.h"
#include "eFakeNSMServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace {

using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;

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

}  // namespace
