// A report relayed by a handler made here: one that did not decode is
// dropped with its line; one that did is dumped at its level and answered
// to the port's host.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eDaemonLearnedRelay.h"
#include "versionedDaemonTestSupport.h"

namespace daemon_learned_relay_test {

namespace DK = EmProto_DaemonKit;

struct Handler {
    vdtest::TracedPort traced{4, "KIT", "KitLink"};
    EmProto_ETrace* GetTrace() { return traced.Channel(); }
    EPort* GetPort() { return &traced.port; }
};

TEST(DaemonLearnedRelay, ADroppedReportIsToldAndADecodedOneDumpedAndAnswered)
{
    Handler handler;
    int built = 0;
    auto answer = [&](EmProto_eHal::EmProto_EOutgoingMessage& out) {
        ++built;
        out.SetPort(4);
    };
    DK::RelayReport(handler, false, {.dropped = "dropped\n", .dumpLevel = 7},
                    [] { return std::string("never\n"); }, answer);
    EXPECT_EQ(handler.traced.Take(), std::vector<std::string>{"dropped\n"});
    EXPECT_EQ(built, 0);
    EXPECT_TRUE(handler.traced.Events().empty());

    DK::RelayReport(handler, true, {.dropped = "dropped\n", .dumpLevel = 7},
                    [] { return std::string("the report\n"); }, answer);
    EXPECT_EQ(handler.traced.Take(), std::vector<std::string>{"the report\n"});
    EXPECT_EQ(built, 1);
    ASSERT_EQ(handler.traced.Events().size(), 1u);
    EXPECT_EQ(handler.traced.Events()[0].GetPort(), 4u);

    // No dump level, no dropped line: nothing traced.
    DK::RelayReport(handler, false, {}, [] { return std::string("never\n"); }, answer);
    DK::RelayReport(handler, true, {}, [] { return std::string("never\n"); }, answer);
    EXPECT_TRUE(handler.traced.Take().empty());
    EXPECT_EQ(built, 2);
}

}  // namespace daemon_learned_relay_test
