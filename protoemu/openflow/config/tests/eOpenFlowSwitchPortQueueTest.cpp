// The switch port queue: its property rule, rate bounds, edits, and the
// archive versions it reads.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowSwitchPortQueue.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowSwitchPortQueue;
using namespace openflowconfigtest;

namespace {

ConfigOpenFlowSwitchPortQueue QueueFields()
{
    ConfigOpenFlowSwitchPortQueue q;
    q.SetQueueIds(Decimal(10, 2, 100, 4));
    q.SetProperties(6);
    q.SetMinRate(Decimal(100, 10, 5, 4));
    q.SetMaxRate(Decimal(900, 5, 5, 4));
    return q;
}

}  // namespace

template <>
struct ConfigFieldsCase<ConfigOpenFlowSwitchPortQueue> {
    static ConfigOpenFlowSwitchPortQueue Fields() { return QueueFields(); }
    // Rates 1 for every queue (wrap 1000), queue IDs counting up from 1.
    static const char* Defaults()
    {
        return R"(maxRate = [1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">1000</value><value name="increment">True</value></counter></mesh></multiValue>]
queueIds = [1 274 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">1</value><value name="stepCount">4294967295</value><value name="increment">True</value></counter></mesh></multiValue>]
properties = 2
minRate = [1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">1000</value><value name="increment">True</value></counter></mesh></multiValue>]
)";
    }
    static std::set<std::string> Unset() { return {}; }
    // A change to or from "no property" drops the other side's bits.
    static std::set<std::string> Coupled() { return {"properties"}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowQueue, ConfigFieldsSuite, testing::Types<ConfigOpenFlowSwitchPortQueue>);

TEST(OpenFlowSwitchPortQueue, ANewQueueCarriesTheMinimumRateFromQueue1)
{
    const ConfigOpenFlowSwitchPortQueue q;
    EXPECT_EQ(q.GetProperties(), ConfigOpenFlowSwitchPortQueue::kPropertyMinRate);
    EXPECT_EQ(q.GetQueueCount(), 1u);
    EXPECT_EQ(q.GetQueueIds().GetRangeStartAsUint32(), 1u);
    EXPECT_EQ(q.GetQueueIds().GetRangeStepAsUint32(), 1u);
    for (const MVConfigRange* rate : {&q.GetMinRate(), &q.GetMaxRate()}) {
        EXPECT_EQ(rate->GetRangeStartAsUint32(), 1u);
        EXPECT_EQ(rate->GetRangeWrap(), 1000u);
    }
}

TEST(OpenFlowSwitchPortQueue, NoPropertyNeverJoinsTheOthersOnAChange)
{
    struct Case {
        uint32_t from;
        uint32_t bits;
        uint32_t stored;
    };
    const Case cases[] = {
        {2, 5, 1}, {2, 1, 1}, {1, 6, 6}, {1, 7, 6}, {0, 7, 7}, {1, 1, 1}, {6, 2, 2}, {0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " then " << c.bits);
        ConfigOpenFlowSwitchPortQueue q;
        q.SetProperties(0);
        q.SetProperties(c.from);
        ASSERT_EQ(q.GetProperties(), c.from);
        q.SetProperties(c.bits);
        EXPECT_EQ(q.GetProperties(), c.stored);
        // The same by edit 2.
        ConfigOpenFlowSwitchPortQueue edited;
        edited.SetProperties(0);
        edited.SetProperties(c.from);
        EXPECT_TRUE(Edit(edited, ConfigOpenFlowSwitchPortQueue::kFieldProperties, std::to_string(c.bits) + " "));
        EXPECT_EQ(edited.GetProperties(), c.stored);
    }
}

TEST(OpenFlowSwitchPortQueue, ThePropertyTextHasOneTypePerLine)
{
    struct Case {
        const char* text;
        uint32_t stored;  // from an empty set
    };
    const Case cases[] = {
        {"1\n2\n", 6}, {"40\n", 0}, {"", 0}, {"\n\n2\n", 4}, {"x\n", 1}, {"31\n", 0x80000000u}, {"-1\n", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigOpenFlowSwitchPortQueue q;
        q.SetProperties(0);
        EXPECT_TRUE(Edit(q, ConfigOpenFlowSwitchPortQueue::kFieldPropertiesText, Token(c.text)));
        EXPECT_EQ(q.GetProperties(), c.stored);
    }
}

TEST(OpenFlowSwitchPortQueue, RateRangesOutside0To1000AreRefusedAndTheEditStillSucceeds)
{
    ConfigOpenFlowSwitchPortQueue q;
    const MVConfigRange before = q.GetMinRate();
    // 900, 1000, 1100 ...
    EXPECT_TRUE(Edit(q, ConfigOpenFlowSwitchPortQueue::kFieldMinRate, Written(Decimal(900, 100, 3, 3))));
    EXPECT_EQ(q.GetMinRate(), before);
    EXPECT_TRUE(Edit(q, ConfigOpenFlowSwitchPortQueue::kFieldMaxRate, Written(Decimal(900, 100, 3, 3))));
    EXPECT_EQ(q.GetMaxRate(), before);
    const MVConfigRange full = Decimal(0, 1000, 2, 2);
    EXPECT_TRUE(Edit(q, ConfigOpenFlowSwitchPortQueue::kFieldMinRate, Written(full)));
    EXPECT_EQ(q.GetMinRate(), full);
    q.SetMaxRate(full);
    EXPECT_EQ(q.GetMaxRate(), full);
}

TEST(OpenFlowSwitchPortQueue, EditsOfQueueIdsAndUnknownIds)
{
    ConfigOpenFlowSwitchPortQueue q;
    const MVConfigRange ids = Decimal(7, 1, 100, 12);
    EXPECT_TRUE(Edit(q, ConfigOpenFlowSwitchPortQueue::kFieldQueueIds, Written(ids)));
    EXPECT_EQ(q.GetQueueIds(), ids);
    EXPECT_EQ(q.GetQueueCount(), 12u);
    // Id 1 is the property text, never the name; 5 and above are refused.
    q.SetName("kept");
    EXPECT_TRUE(Edit(q, 1, Token("renamed")));
    EXPECT_EQ(q.GetName(), "kept");
    for (uint32_t id : {5u, 6u, 101u}) EXPECT_FALSE(Edit(q, id, "3 ")) << id;
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("3 ");
    EXPECT_FALSE(q.ProcessEdit(none.begin(), none.end(), ar));
}

TEST(OpenFlowSwitchPortQueue, TheArchiveLeavesTheBasePartOutAndOldVersionsKeepWhatTheyLack)
{
    const ConfigOpenFlowSwitchPortQueue q = QueueFields();
    const std::string maxRate = Written(q.GetMaxRate());
    const std::string ids = Written(q.GetQueueIds());
    const std::string minRate = Written(q.GetMinRate());
    EXPECT_EQ(ArchiveText(q), "3 " + maxRate + "0 0 " + ids + "6 " + minRate);

    struct Case {
        std::string archive;
        bool maxRateRead;
    };
    const Case cases[] = {
        {"3 " + maxRate + "9 9 " + ids + "6 " + minRate, true},
        {"2 9 9 " + ids + "6 " + minRate, false},
        {"1 " + ids + "6 " + minRate, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive.substr(0, 2));
        const ConfigOpenFlowSwitchPortQueue read = ReadBack<ConfigOpenFlowSwitchPortQueue>(c.archive);
        EXPECT_EQ(read.GetQueueIds(), q.GetQueueIds());
        EXPECT_EQ(read.GetProperties(), 6u);
        EXPECT_EQ(read.GetMinRate(), q.GetMinRate());
        EXPECT_EQ(read.GetMaxRate(), c.maxRateRead ? q.GetMaxRate() : ConfigOpenFlowSwitchPortQueue().GetMaxRate());
    }
    for (const char* version : {"0 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<ConfigOpenFlowSwitchPortQueue>(version); }),
                  ConfigOpenFlowSwitchPortQueue::kReadFunction);
    }
}

TEST(OpenFlowSwitchPortQueue, ACopyTakesTheBasePartAndTheFields)
{
    ConfigOpenFlowSwitchPortQueue q = QueueFields();
    q.SetName("Queue-1");
    q.SetLocalId(3);
    q.SetEnabled(true);
    const ConfigOpenFlowSwitchPortQueue copy(q);
    ConfigOpenFlowSwitchPortQueue assigned;
    assigned = q;
    const ConfigOpenFlowSwitchPortQueue& assignedRef = assigned;
    for (const ConfigOpenFlowSwitchPortQueue* c : {&copy, &assignedRef}) {
        EXPECT_EQ(c->GetName(), "Queue-1");
        EXPECT_EQ(c->GetLocalId(), 3u);
        EXPECT_TRUE(c->IsEnabled());
        EXPECT_EQ(ArchiveText(*c), ArchiveText(q));
    }
}
