// The one-row descriptor of an in-process protocol: the row's facts reach
// the descriptor as they stand, and what every such protocol shares is
// filled in.
#include <gtest/gtest.h>

#include <string>

#include "eEngineDescriptor.h"
#include "eEventData.h"

namespace {

// A root of a protocol made for the test.
class TestEngineRoot {
public:
    // Neither row in the tests names a protocol type: the descriptor's protocolType comes from
    // this constant of the root class given to Describe.
    static constexpr int kProtocolType = 977;
    const std::string& GetTableName() const { return m_name; }
    bool IsEnabled() const { return true; }
    void SetInterfaceTable(const EmProto_EInterfaceTable*) {}
    void GetComponentId(EmProto_EComponentId&) const {}

private:
    std::string m_name = "TESTENGINE";
};

// The 7 differs from the 0 that host.reportOrder holds when a row names no describeHost, so the
// first test can tell that this function was run.
void DescribeTestHost(EHostProtocolFacts& host) { host.reportOrder = 7; }

}  // namespace

// The row gives different numbers to its numeric fields (5, 6, 2 and 11 to 13), so a value that
// landed in the wrong field would fail its check. The other checks cover what Describe fills in by
// itself.
TEST(EngineDescriptor, NamedStartTextsAndTheSharedFactsAreFilledIn)
{
    const EProtocolDescriptor d = EmProto_EngineKit::Describe<TestEngineRoot>({
        .name = "TESTENGINE",
        .statGroupType = 5,
        .applyTable = [](EProtocolServer&, EProtocolRoot&, const EmProto_eHal::EmProto_ETableMessage&, bool,
                         const EmProto_EESData&) { return 3; },
        .engineStatNode = 6,
        .globalStatsOrder = 2,
        .cpfEventLog = true,
        .statPathGroup = {11, 12, 13},
        .describeHost = &DescribeTestHost,
    });
    EXPECT_EQ(d.name, "TESTENGINE");
    EXPECT_EQ(d.protocolType, TestEngineRoot::kProtocolType);
    EXPECT_EQ(d.statGroupType, 5);
    EXPECT_TRUE(d.startable);
    // The row gives no start texts, so these three are built around its name. Along with them the
    // start rule requires global statistics and passes them on.
    EXPECT_STREQ(d.start.startText, "Starting TESTENGINE Protocol Handler\n");
    EXPECT_STREQ(d.start.disabledText, "TESTENGINE Protocol Handler not started because it's not enabled\n");
    EXPECT_STREQ(d.start.statsText,
                 "TESTENGINE Protocol Handler could not be started since global stats don't exist\n");
    EXPECT_EQ(d.start.startedText, nullptr);
    EXPECT_EQ(d.start.stats, EProtocolStartRule::Stats::kRequired);
    EXPECT_TRUE(d.start.passStats);
    EXPECT_EQ(d.start.startEvent, nullptr);
    ASSERT_NE(d.makeRoot, nullptr);
    // The root comes back as the general EProtocolRoot that the caller owns. EmProto_RootOf finds
    // the test's own class behind it again, which shows that makeRoot built that type.
    const std::unique_ptr<EProtocolRoot> root = d.makeRoot();
    EXPECT_EQ(root->GetTableName(), "TESTENGINE");
    EXPECT_NE(EmProto_RootOf<TestEngineRoot>(root.get()), nullptr);
    EXPECT_FALSE(d.lazyRoot);
    EXPECT_TRUE(d.keepsInterfaceTable);
    EXPECT_FALSE(d.resetsWithServer);
    ASSERT_NE(d.applyTable, nullptr);
    EXPECT_EQ(d.makeHandler, nullptr);
    EXPECT_EQ(d.portStartStop, EProtocolDescriptor::PortStartStop::kAccepted);
    EXPECT_TRUE(d.stoppedByStopAll);
    EXPECT_EQ(d.makeEvent, nullptr);
    EXPECT_EQ(d.clearStatisticsOrder, 0);
    EXPECT_EQ(d.engineStatNode, 6);
    EXPECT_EQ(d.globalStatsOrder, 2);
    EXPECT_TRUE(d.globalEventStats.empty());
    EXPECT_TRUE(d.cpfEventLog);
    EXPECT_EQ(d.statPathGroup.id, 11);
    EXPECT_EQ(d.statPathGroup.size, 12);
    EXPECT_EQ(d.statPathGroup.matchOrder, 13);
    EXPECT_EQ(d.host.reportOrder, 7);
}

// With kOwn the row's start rule is taken whole: the two texts it sets arrive unchanged, and those
// it leaves out stay null instead of being built from the name. Statistics are then neither
// required nor passed.
TEST(EngineDescriptor, OwnStartTextsStandAsTheRowGivesThem)
{
    EProtocolStartRule start;
    start.startText = "Starting it\n";
    start.startedText = "Started\n";
    const EProtocolDescriptor d = EmProto_EngineKit::Describe<TestEngineRoot>({
        .name = "TESTENGINE",
        .packages = {.load = "testd", .loadCpf = "c_testd"},
        .startTexts = EmProto_EngineKit::StartTexts::kOwn,
        .start = start,
        .lazyRoot = true,
        .keepsInterfaceTable = false,
        .clearStatisticsOrder = 3,
        .globalEventStats = {4, 5},
    });
    EXPECT_STREQ(d.start.startText, "Starting it\n");
    EXPECT_STREQ(d.start.startedText, "Started\n");
    EXPECT_EQ(d.start.disabledText, nullptr);
    EXPECT_EQ(d.start.statsText, nullptr);
    EXPECT_EQ(d.start.stats, EProtocolStartRule::Stats::kNone);
    EXPECT_FALSE(d.start.passStats);
    EXPECT_STREQ(d.packages.load, "testd");
    EXPECT_STREQ(d.packages.loadCpf, "c_testd");
    EXPECT_TRUE(d.lazyRoot);
    EXPECT_FALSE(d.keepsInterfaceTable);
    EXPECT_EQ(d.clearStatisticsOrder, 3);
    EXPECT_EQ(d.globalEventStats, (std::vector<int32_t>{4, 5}));
    EXPECT_EQ(d.applyTable, nullptr);
    EXPECT_EQ(d.host.reportOrder, 0);
}

TEST(EngineDescriptor, ANamedTextIsKeptOnceForTheLifeOfTheProcess)
{
    const char* first = EmProto_EngineKit::KeptText("a text");
    // The second text is put together at run time, so equal pointers can't come from the compiler
    // merging two equal literals. KeptText must have found the first copy by its content.
    const char* again = EmProto_EngineKit::KeptText(std::string("a ") + "text");
    EXPECT_EQ(first, again);
    EXPECT_STREQ(first, "a text");
}
