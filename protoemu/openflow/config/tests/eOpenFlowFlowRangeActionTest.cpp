// Flow range actions: the clamps of the numeric edits, the output port of
// each kind, the data fitted to its length, and the archive.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowFlowRangeAction.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowFlowRangeAction;
using namespace openflowconfigtest;

namespace {

using Action = ConfigOpenFlowFlowRangeAction;

std::string DataOf(const Action& a)
{
    return std::string(reinterpret_cast<const char*>(a.GetData().GetData()), a.GetData().GetSize());
}

Action ActionFields()
{
    Action a;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(a, id, value)) << id; };
    edit(Action::kFieldSetting1, "11 ");
    EmProto_EIPAddress ip;
    ip.FromString("10.0.0.2");
    edit(Action::kFieldIpAddress2, ArchiveText(ip));
    ip.FromString("2001:DB8::1");
    edit(Action::kFieldIpAddress3, ArchiveText(ip));
    edit(Action::kFieldMacAddress4, ArchiveText(EmProto_EMACAddress("00:11:22:33:44:55")));
    edit(Action::kFieldMacAddress5, ArchiveText(EmProto_EMACAddress("66:77:88:99:aa:bb")));
    edit(Action::kFieldSetting6, "3 ");
    edit(Action::kFieldOutputPortKind, "4 ");
    edit(Action::kFieldSetting8, "8 ");
    edit(Action::kFieldIpDscp, "46 ");
    edit(Action::kFieldSetting10, "10 ");
    edit(Action::kFieldSetting11, "12 ");
    edit(Action::kFieldVlanId, "100 ");
    edit(Action::kFieldVlanPriority, "5 ");
    edit(Action::kFieldSetting14, "14 ");
    edit(Action::kFieldDataLength, "3 ");
    edit(Action::kFieldData, BlobToken("abc"));
    return a;
}

}  // namespace

template <>
struct ConfigFieldsCase<Action> {
    static Action Fields() { return ActionFields(); }
    static const char* Defaults()
    {
        return "setting1 = 0\nipAddress2 = 0.0.0.0\nipAddress3 = 0.0.0.0\nmacAddress4 = 00:00:00:00:00:00\n"
               "macAddress5 = 00:00:00:00:00:00\nsetting6 = 1\noutputPortKind = 0\nsetting8 = 0\nipDscp = 0\n"
               "setting10 = 0\nsetting11 = 0\nvlanId = 0\nvlanPriority = 0\noutputPort = 1\nsetting14 = 1\n"
               "dataLength = 1\ndata = [1 0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The kind chooses the port; setting 2 pins the kind; the length
    // fits the data and the data is fitted to the length.
    static std::set<std::string> Coupled() { return {"outputPortKind", "setting6", "dataLength", "data"}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowAction, ConfigFieldsSuite, testing::Types<Action>);

TEST(OpenFlowFlowRangeAction, NumericEditsHoldTheirFieldsRules)
{
    struct Case {
        uint32_t id;
        const char* value;
        uint32_t (*get)(const Action&);
        uint32_t stored;
    };
    const Case cases[] = {
        {Action::kFieldVlanPriority, "9 ", [](const Action& a) -> uint32_t { return a.GetVlanPriority(); }, 7},
        {Action::kFieldIpDscp, "64 ", [](const Action& a) -> uint32_t { return a.GetIpDscp(); }, 63},
        {Action::kFieldVlanId, "5000 ", [](const Action& a) -> uint32_t { return a.GetVlanId(); }, 4095},
        {Action::kFieldSetting8, "70000 ", [](const Action& a) -> uint32_t { return a.GetSetting8(); }, 65535},
        {Action::kFieldOutputPort, "70000 ", [](const Action& a) -> uint32_t { return a.GetOutputPort(); }, 65535},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        Action a;
        EXPECT_TRUE(Edit(a, c.id, c.value));
        EXPECT_EQ(c.get(a), c.stored);
    }
    Action a;
    EXPECT_FALSE(Edit(a, 17, "1 "));
}

TEST(OpenFlowFlowRangeAction, EachKindChoosesItsOutputPort)
{
    const uint16_t ports[] = {1, 0xFFFC, 0xFFFD, 0xFFF8, 0xFFFE, 0xFFFA, 0xFFFB, 1, 1};
    for (uint32_t kind = 0; kind < std::size(ports); ++kind) {
        SCOPED_TRACE(kind);
        Action a;
        EXPECT_TRUE(Edit(a, Action::kFieldOutputPortKind, std::to_string(kind) + " "));
        EXPECT_EQ(a.GetOutputPortKind(), kind);
        EXPECT_EQ(a.GetOutputPort(), ports[kind]);
    }
    Action a;
    EXPECT_TRUE(Edit(a, Action::kFieldOutputPortKind, "2 "));
    EXPECT_EQ(a.GetOutputPort(), 0xFFFD);
    EXPECT_TRUE(Edit(a, Action::kFieldSetting6, "2 "));
    EXPECT_EQ(a.GetOutputPortKind(), 0);
    EXPECT_EQ(a.GetOutputPort(), 1);
    EXPECT_TRUE(Edit(a, Action::kFieldOutputPortKind, "1 "));
    EXPECT_EQ(a.GetOutputPortKind(), 0);
    EXPECT_EQ(a.GetOutputPort(), 1);
}

TEST(OpenFlowFlowRangeAction, TheDataIsFittedToItsLength)
{
    Action a;
    EXPECT_TRUE(Edit(a, Action::kFieldDataLength, "4000 "));
    EXPECT_EQ(a.GetDataLength(), 3072);
    EXPECT_EQ(a.GetData().GetSize(), 3072u);
    EXPECT_TRUE(Edit(a, Action::kFieldDataLength, "0 "));
    EXPECT_EQ(a.GetData().GetSize(), 0u);
    EXPECT_TRUE(Edit(a, Action::kFieldDataLength, "4 "));
    EXPECT_TRUE(Edit(a, Action::kFieldData, BlobToken("0123456789")));
    EXPECT_EQ(DataOf(a), "0123");
    EXPECT_TRUE(Edit(a, Action::kFieldData, BlobToken("ab")));
    EXPECT_EQ(DataOf(a), std::string("ab\0\0", 4));
}

TEST(OpenFlowFlowRangeAction, TheArchiveStoresValuesAsTheyStand)
{
    const Action a = ActionFields();
    EmProto_EIPAddress ip2;
    ip2.FromString("10.0.0.2");
    EmProto_EIPAddress ip3;
    ip3.FromString("2001:DB8::1");
    const std::string expected = "1 11 " + ArchiveText(ip2) + ArchiveText(ip3) +
                                 ArchiveText(EmProto_EMACAddress("00:11:22:33:44:55")) +
                                 ArchiveText(EmProto_EMACAddress("66:77:88:99:aa:bb")) + "3 4 8 46 10 12 100 5 " +
                                 "65534 14 3 " + BlobToken("abc");
    EXPECT_EQ(ArchiveText(a), expected);
    // A VLAN ID of 5000 and an unfitted data block come back as stored.
    std::string stored = expected;
    stored.replace(stored.find(" 100 5 "), 7, " 5000 5 ");
    const Action read = ReadBack<Action>(stored);
    EXPECT_EQ(read.GetVlanId(), 5000);
    EXPECT_EQ(ArchiveText(read), stored);
    const Action unfitted = ReadBack<Action>(expected.substr(0, expected.size() - BlobToken("abc").size()) +
                                             BlobToken("abcdef"));
    EXPECT_EQ(DataOf(unfitted), "abcdef");
    EXPECT_EQ(SerializeErrorOf([] { ReadBack<Action>("2 "); }), Action::kReadFunction);
}
