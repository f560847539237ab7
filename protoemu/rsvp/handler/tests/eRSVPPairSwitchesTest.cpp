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
#include "rsvpHandlerWireLab.h"
#include "testsupport/temporaryRoot.h"

namespace rsvppairswitches {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;

// RFC 3209 section 5.1: the Hello message type.
constexpr uint8_t kHelloType = 20;

struct Switches {
    bool hellos;
    bool refreshReduction;
};

class RSVPPairSwitches : public rsvphandler::WireLabOn<::testing::TestWithParam<Switches>> {
protected:
    void ConfigurePair(ERSVPConfigNeighborPair& pair) override
    {
        pair.SetHelloEnabled(GetParam().hellos);
        pair.SetHelloInterval(20);
        pair.SetRefreshReductionEnabled(GetParam().refreshReduction);
    }
    size_t HellosSent() { return SentOfType(kHelloType).size(); }
};

TEST_P(RSVPPairSwitches, TheNeighbourTakesThePairsSwitchesWhenItIsMade)
{
    Enable();
    ERSVP::NeighborSharedFlags& flags = h.GetPairSharedFlags(Pair());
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
