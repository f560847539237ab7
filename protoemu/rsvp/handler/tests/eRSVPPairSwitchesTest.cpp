// A neighbour made from a pair's configuration starts with the pair's own
// hello and refresh-reduction switches: hellos go out at the configured
// interval without any later edit of the pair.
#include <gtest/gtest.h>

#include <string>

#include "eConfigEvent.h"
#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eRSVPConfigLists.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace rsvppairswitches {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;

constexpr int kSystemIndex = 7;
const char* const kInterface = "port6-if1";
// RFC 3209 section 5.1: the Hello message type.
constexpr uint8_t kHelloType = 20;

struct Switches {
    bool hellos;
    bool refreshReduction;
};

class RSVPPairSwitches : public ::testing::TestWithParam<Switches> {
protected:
    void SetUp() override
    {
        SimNSM::SystemInterface system;
        system.name = "veth-a";
        system.systemIndex = kSystemIndex;
        server.BindInterface(kInterface, system);
        ASSERT_TRUE(server.Start());
        lab.port.SetCPFMode();
        lab.Root().SetEnabled(true);
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(V4(10, 0, 0, 1));
        pair.SetNeighborAddress(V4(10, 0, 0, 2));
        pair.SetInterfaceHandle(5);
        pair.SetInterfaceDescription(kInterface);
        pair.SetHelloEnabled(GetParam().hellos);
        pair.SetHelloInterval(20);
        pair.SetRefreshReductionEnabled(GetParam().refreshReduction);
        pairId = lab.Root().AddNeighborPair(pair);
        lab.Root().GetNeighborPairs().GetByID(pairId)->SetEnabled(true);
    }
    void TearDown() override
    {
        h.Stop();
        server.Stop();
    }

    size_t HellosSent()
    {
        size_t n = 0;
        for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
            if (frame.payload.GetSize() >= 8 && frame.payload.GetData()[1] == kHelloType) ++n;
        }
        return n;
    }

    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab{6};
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& us = wire.AddStack("10.0.0.1", kSystemIndex);
    SizedHandler h{&lab.port, &lab.stats, us};
    uint32_t pairId = 0;
};

TEST_P(RSVPPairSwitches, TheNeighbourTakesThePairsSwitchesWhenItIsMade)
{
    h.Start();
    ASSERT_TRUE(server.WaitForConnections(1));
    EmProto_eHal::ConfigEventRSVP event;
    event.SetCommandType(ERSVPServer::kCommandEnable);
    event.SetServer(&lab.Root());
    ASSERT_EQ(h.HandleConfigEvent(event), 1);

    ERSVPConfigNeighborPair& pair = *lab.Root().GetNeighborPairs().GetByID(pairId);
    ERSVP::NeighborSharedFlags& flags = h.GetPairSharedFlags(pair);
    EXPECT_EQ(flags.IsHelloEnabled(), GetParam().hellos);
    EXPECT_EQ(flags.IsRefreshReductionEnabled(), GetParam().refreshReduction);
    if (GetParam().hellos) {
        // Hellos every 20 ms once NSM has reported the interface.
        EXPECT_TRUE(Soon([&] { return HellosSent() >= 3; })) << HellosSent() << " hellos";
    } else {
        EXPECT_EQ(HellosSent(), 0u);
    }
}

INSTANTIATE_TEST_SUITE_P(Switches, RSVPPairSwitches,
                         ::testing::Values(Switches{true, true}, Switches{true, false}, Switches{false, true},
                                           Switches{false, false}),
                         [](const ::testing::TestParamInfo<Switches>& param) {
                             return std::string(param.param.hellos ? "Hellos" : "NoHellos") +
                                    (param.param.refreshReduction ? "RefreshReduction" : "NoRefreshReduction");
                         });

}  // namespace rsvppairswitches
