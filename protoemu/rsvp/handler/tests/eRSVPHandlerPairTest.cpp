// Two handlers facing each other on the in-memory wire: an ingress tail
// range on one side and the egress tail range of its tail address on the
// other bring every LSP Up on both sides; and the handler's statistics list
// counts what LSPs on several dispatcher threads add at once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "eRSVPMemoryWire.h"
#include "rsvpHandlerPairLab.h"

namespace rsvphandlerpair {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::HandlerOnPair;
using rsvphandler::HandlerPairLab;
using rsvphandler::PairSide;
using rsvphandler::Soon;
using rsvphandler::V4;

constexpr uint16_t kTunnels = 100;

TEST(RSVPHandlerPair, AnIngressTailRangeAndItsEgressBringEveryLspUpOnBothSides)
{
    HandlerPairLab lab;
    const PairSide in = rsvphandler::IngressSide("veth-a", 7);
    const PairSide out = rsvphandler::EgressSide("veth-b", 8);
    ASSERT_TRUE(lab.BindAndStart(in, out));
    RSVPMemoryWire wire;
    // The Paths go to the tail address with Router Alert: the egress's
    // stack holds it.
    RSVPMemoryWire::Stack& a = wire.AddStack("10.0.0.1", in.systemIndex);
    RSVPMemoryWire::Stack& b = wire.AddStack("20.0.0.1", out.systemIndex);
    HandlerOnPair ingress(in, a);
    HandlerOnPair egress(out, b);
    ingress.AddTailRange(rsvphandler::IngressTailRange(V4(20, 0, 0, 1), V4(10, 0, 0, 1), kTunnels, 30000));
    const uint32_t tail = egress.AddTailRange(rsvphandler::EgressTailRange(V4(20, 0, 0, 1), 30000));
    egress.Start();
    ingress.Start();
    ASSERT_TRUE(lab.WaitForClient());
    ASSERT_EQ(egress.Enable(), 1);
    ASSERT_TRUE(Soon([&] { return egress.Handler().CountTailRangeListeners(egress.PairId(), tail) == 1; }));
    ASSERT_TRUE(Soon([&] { return lab.NSM().Bound().size() == 1; }));
    ASSERT_EQ(ingress.Enable(), 1);

    // A hundred LSPs come up at the handlers' own pace (about 3 s on an idle
    // machine, several times that on a loaded one): the wait is for them all,
    // bounded well past that.
    EXPECT_TRUE(testsupport::Eventually(
        [&] { return ingress.IngressLspsUp() == kTunnels && egress.EgressLspsUp() == kTunnels; },
        std::chrono::seconds(90), std::chrono::milliseconds(5)))
        << "ingress " << ingress.IngressLspsUp() << ", egress " << egress.EgressLspsUp();
    EXPECT_EQ(ingress.Handler().CountTailRangeListeners(ingress.PairId(), 1), kTunnels);
    // One Path toward the tail per tunnel, one Resv back to the ingress's pair address.
    int paths = 0;
    int resvs = 0;
    for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
        const uint8_t type = frame.payload.GetData()[1];
        if (type == 1 && frame.destination == V4(20, 0, 0, 1)) ++paths;
        if (type == 2 && frame.source == V4(10, 0, 0, 2) && frame.destination == V4(10, 0, 0, 1)) ++resvs;
    }
    EXPECT_GE(paths, kTunnels);
    EXPECT_GE(resvs, kTunnels);
}

// The LSPs of one handler run on several dispatcher threads and add to the
// same entries (LSPs up, configured, flaps): no addition is lost.
TEST(RSVPHandlerPair, AdditionsToAStatisticsListEntryFromSeveralThreadsAllCount)
{
    rsvphandler::PortLab port(6);
    RSVPMemoryWire wire;
    rsvphandler::SizedHandler h(&port.port, &port.stats, wire.AddStack("10.0.0.1", 7));
    constexpr int kThreads = 6;
    constexpr int kAdditions = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&] {
            for (int n = 0; n < kAdditions; ++n) h.AddStatListEntry(ERSVP::kStatListIngressLspsUp, 1);
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_EQ(port.stats.GetStat(ERSVP::kStatListIngressLspsUp), kThreads * kAdditions);
}

}  // namespace rsvphandlerpair
