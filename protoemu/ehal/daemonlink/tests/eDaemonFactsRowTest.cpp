// The facts of a protocol made here from one row of values: what the row
// names is taken, everything else keeps its default.
#include <gtest/gtest.h>

#include <string>

#include "eDaemonFactsRow.h"

namespace daemon_facts_row_test {

namespace DK = EmProto_DaemonKit;

constexpr DK::HandlerFacts kFacts =
    DK::RowFacts({"KIT", "KitThread", "kitd", 3999, "c_kitd", 12, 40, 42, 7},
                 {{{2, "no link\n"}, {1, "nothing sent\n"}}, {{1, "not taken\n"}}, {{5, "started\n"}}, {5, "stopped\n"}},
                 true);

static_assert(kFacts.daemonPort == 3999 && kFacts.cpfProtocolId == 12 && kFacts.noCodec == 7);
static_assert(kFacts.codecBeforeRegister && !kFacts.startsWithoutLink);

TEST(DaemonFactsRow, TheRowsValuesAndTheDefaults)
{
    EXPECT_STREQ(kFacts.protocolName, "KIT");
    EXPECT_STREQ(kFacts.threadName, "KitThread");
    EXPECT_STREQ(kFacts.daemonName, "kitd");
    EXPECT_STREQ(kFacts.cpfDaemonName, "c_kitd");
    EXPECT_EQ(kFacts.firstStat, 40);
    EXPECT_EQ(kFacts.lastStat, 42);
    EXPECT_EQ(kFacts.linkFailure[0].level, 2);
    EXPECT_STREQ(kFacts.linkFailure[1].text, "nothing sent\n");
    EXPECT_STREQ(kFacts.pushFailure[0].text, "not taken\n");
    EXPECT_EQ(kFacts.pushFailure[1].text, nullptr);
    EXPECT_STREQ(kFacts.started[0].text, "started\n");
    EXPECT_EQ(kFacts.started[1].text, nullptr);
    EXPECT_STREQ(kFacts.stopped.text, "stopped\n");
    EXPECT_EQ(kFacts.filter, DK::PortFilter::kNone);
    EXPECT_EQ(kFacts.statIds, nullptr);
    EXPECT_FALSE(kFacts.runsAfterFailedPush);
    EXPECT_FALSE(kFacts.filtersBeforePush);
}

}  // namespace daemon_facts_row_test
