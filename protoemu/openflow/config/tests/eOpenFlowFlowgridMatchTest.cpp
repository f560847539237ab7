// Flow-grid matches: a new match's archive, the flow count against the
// wildcard bits, checked range edits, the action list by edit and the
// action field records.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowFlowgridMatch.h"
#include "openflowConfigTestSupport.h"

using OpenFlow::ConfigOpenFlowFlowgridMatch;
using OpenFlow::ConfigOpenFlowFlowRangeAction;
using namespace openflowconfigtest;

namespace {

using Match = ConfigOpenFlowFlowgridMatch;

// An action field record: version 1, the action's index, its field id and
// the value.
template <typename V>
std::string Record(unsigned short index, int field, const V& value, unsigned version = 1)
{
    EmProto_EArchive ar = TestWriter();
    ar << version << index << field << value;
    return ar.ToText();
}

Match MatchFields()
{
    Match m;
    const auto edit = [&](uint32_t id, const std::string& value) { EXPECT_TRUE(Edit(m, id, value)) << id; };
    edit(Match::kFieldExtraValue, "5 ");
    edit(Match::kFieldVlanPriority, Written(Decimal(2, 0, 7)));
    edit(Match::kFieldTransportDestination, Written(Decimal(80, 0, 100)));
    edit(Match::kFieldTransportSource, Written(Decimal(81, 0, 100)));
    edit(Match::kFieldIpProtocol, Written(Decimal(6, 0, 100)));
    edit(Match::kFieldIpTos, Written(Decimal(4, 0, 10)));
    edit(Match::kFieldEtherType, Written(Decimal(2048, 0, 100)));
    edit(Match::kFieldInPort, Written(Decimal(3, 0, 100)));
    MVConfigRange ip(MVValueConstants::kIpv4, 32, 10);
    ip.SetRangeStartFromString("10.0.0.1");
    edit(Match::kFieldFirstIpv4, Written(ip));
    ip.SetRangeStartFromString("20.0.0.1");
    edit(Match::kFieldSecondIpv4, Written(ip));
    edit(Match::kFieldFirstIpv4PrefixLength, "16 ");
    edit(Match::kFieldSecondIpv4PrefixLength, "8 ");
    MVConfigRange mac(MVValueConstants::kMac, 48, 10);
    mac.SetRangeStartFromString("00:00:00:00:00:07");
    edit(Match::kFieldFirstMac, Written(mac));
    mac.SetRangeStartFromString("00:00:00:00:00:08");
    edit(Match::kFieldSecondMac, Written(mac));
    edit(Match::kFieldVlanId, Written(Decimal(100, 0, 10)));
    edit(Match::kFieldWildcardBits, "3 ");
    edit(Match::kFieldIdleTimeout, "30 ");
    edit(Match::kFieldHardTimeout, "60 ");
    edit(Match::kFieldPriority, "100 ");
    edit(Match::kFieldSendFlowRemoved, "1 ");
    edit(Match::kFieldExtraText, Token("flows"));
    edit(Match::kFieldExtraFlag, "1 ");
    edit(Match::kFieldAddAction, ArchiveText(ConfigOpenFlowFlowRangeAction()));
    return m;
}

}  // namespace

template <>
struct ConfigFieldsCase<Match> {
    static Match Fields() { return MatchFields(); }
    // One flow; numbers from 1 within their fields' wraps, addresses from
    // zero; only the Ethernet addresses take part (0x0FF9).
    static const char* Defaults()
    {
        return R"(actions = [0]
SecondIpv4PrefixLength = 24
FirstIpv4PrefixLength = 24
TransportDestinationPortRange = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
TransportSourcePortRange = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
FirstIpv4Range = [1 280 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.0</value><value name="stepValue">0.0.0.0</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
SecondIpv4Range = [1 280 <multiValue format="ipv4" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">0.0.0.0</value><value name="stepValue">0.0.0.0</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
FirstMacRange = [1 299 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
SecondMacRange = [1 299 <multiValue format="mac" length="48"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">00:00:00:00:00:00</value><value name="stepValue">00:00:00:00:00:00</value><value name="stepCount">1000000</value><value name="increment">True</value></counter></mesh></multiValue>]
IpProtocolRange = [1 267 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">255</value><value name="increment">True</value></counter></mesh></multiValue>]
IpTosRange = [1 266 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">63</value><value name="increment">True</value></counter></mesh></multiValue>]
EtherTypeRange = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
InPortRange = [1 269 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">65535</value><value name="increment">True</value></counter></mesh></multiValue>]
VlanIdRange = [1 268 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">4095</value><value name="increment">True</value></counter></mesh></multiValue>]
VlanPriorityRange = [1 265 <multiValue format="decimal" length="32"><mesh countBetweenSteps="1" totalCount="1"><counter id=""><value name="startValue">1</value><value name="stepValue">0</value><value name="stepCount">7</value><value name="increment">True</value></counter></mesh></multiValue>]
WildcardBits = 4089
IdleTimeout = 0
HardTimeout = 0
Priority = 0
FlowModFlags = 0
ExtraValue = 1
ExtraFlag = false
ExtraText = ""
)";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowFlowgrid, ConfigFieldsSuite, testing::Types<Match>);

TEST(OpenFlowFlowgridMatch, ANewMatchReadsBackAsOneFlowOnTheEthernetAddresses)
{
    const Match read = ReadBack<Match>(ArchiveText(Match()));
    EXPECT_EQ(read.GetWildcardBits(), 0x0FF9);
    EXPECT_EQ(read.GetFirstIpv4PrefixLength(), 24);
    EXPECT_EQ(read.GetSecondIpv4PrefixLength(), 24);
    EXPECT_EQ(read.GetExtraValue(), 1u);
    EXPECT_TRUE(read.GetActions().empty());
    EXPECT_EQ(read.GetFlowCount(), 1u);
    EXPECT_EQ(ArchiveText(read), ArchiveText(Match()));
    EXPECT_EQ(ArchiveText(Match()).substr(BaseText(read).size(), 13), "1 0 24 24 1 2");
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Match>(BaseText(read) + "2 "); }), Match::kReadFunction);
}

TEST(OpenFlowFlowgridMatch, TheFlowCountKeepsTheRangesThatTakePartInTheirValues)
{
    Match m;
    EXPECT_TRUE(Edit(m, Match::kFieldFlowCount, "1000000 "));
    EXPECT_EQ(m.GetFlowCount(), 1000000u);
    EXPECT_TRUE(Edit(m, Match::kFieldFlowCount, "1000001 "));
    EXPECT_EQ(m.GetFlowCount(), 1000000u);

    // VLAN priorities 1, 2, ... reach 8 at the eighth flow.
    for (bool wildcarded : {false, true}) {
        SCOPED_TRACE(wildcarded);
        Match p;
        p.SetWildcard(Match::kBitVlanPriority, wildcarded);
        ASSERT_TRUE(Edit(p, Match::kFieldVlanPriority, Written(Decimal(1, 1, 100))));
        p.SetFlowCount(8);
        EXPECT_EQ(p.GetFlowCount(), wildcarded ? 8u : 1u);
        EXPECT_EQ(p.GetVlanPriorityRange().GetTotalCount(), wildcarded ? 8u : 1u);
    }
    // Edit 102 with a range reaching 8 keeps the old range and succeeds.
    Match e;
    const MVConfigRange before = e.GetVlanPriorityRange();
    EXPECT_TRUE(Edit(e, Match::kFieldVlanPriority, Written(Decimal(1, 1, 100, 8))));
    EXPECT_EQ(e.GetVlanPriorityRange(), before);
}

TEST(OpenFlowFlowgridMatch, ActionsByEdit)
{
    Match m;
    const std::string action = ArchiveText(ConfigOpenFlowFlowRangeAction());
    for (unsigned i = 0; i < Match::kMaxActionsByEdit - 1; ++i) ASSERT_TRUE(Edit(m, Match::kFieldAddAction, action));
    EXPECT_TRUE(Edit(m, Match::kFieldAddAction, action));
    EXPECT_EQ(m.GetActions().size(), 50u);
    // The 51st is refused and nothing more is read.
    const std::vector<uint32_t> path = {Match::kFieldAddAction};
    EmProto_EArchive ar = TestReader(action);
    EXPECT_FALSE(m.ProcessEdit(path.begin(), path.end(), ar));
    EXPECT_EQ(ar.GetReadPosition(), 0u);

    Match one;
    ASSERT_TRUE(Edit(one, Match::kFieldAddAction, action));
    EXPECT_FALSE(Edit(one, Match::kFieldRemoveAction, "1 "));
    EXPECT_TRUE(Edit(one, Match::kFieldRemoveAction, "0 "));
    EXPECT_TRUE(one.GetActions().empty());

    Match three;
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Edit(three, Match::kFieldAddAction, action));
    EXPECT_FALSE(Edit(three, Match::kFieldFirstActionEdit + 12, Record<unsigned>(3, 12, 100u)));
    EXPECT_TRUE(Edit(three, Match::kFieldFirstActionEdit + 12, Record<unsigned>(2, 12, 5000u)));
    EXPECT_EQ(three.FindAction(2)->GetVlanId(), 4095);
    EXPECT_TRUE(Edit(three, Match::kFieldFirstActionEdit, Record<unsigned char>(0, 0, 9)));
    EXPECT_EQ(three.FindAction(0)->GetVlanPriority(), 7);
    EXPECT_EQ(SerializeErrorOf([&] { Edit(three, Match::kFieldFirstActionEdit + 1, Record<unsigned>(0, 1, 1u, 2)); }),
              Match::kActionEditFunction);
    for (uint32_t id : {117u, 118u, 125u}) EXPECT_FALSE(Edit(three, id, "1 ")) << id;

    // Copying three actions over five leaves the three.
    Match five;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(Edit(five, Match::kFieldAddAction, action));
    five = three;
    EXPECT_EQ(five.GetActions().size(), 3u);
    EXPECT_EQ(ArchiveText(five), ArchiveText(three));
}

// The action list is the row "actions": a copy, an assignment onto a match
// with other actions and a read of the archive into one all keep every
// action with its fields, none dropped and none left over.
TEST(OpenFlowFlowgridMatch, TheActionsGoWithCopiesAssignmentsAndArchives)
{
    Match m = MatchFields();
    ConfigOpenFlowFlowRangeAction second;
    second.SetSetting6(1);
    second.SetData(EmProto_EBlob("abc", 3));
    ASSERT_TRUE(m.AddAction(second));
    ASSERT_EQ(m.GetActions().size(), 2u);
    const std::string archive = ArchiveText(m);

    const Match copy(m);
    EXPECT_EQ(ArchiveText(copy), archive);
    Match assigned;
    ASSERT_TRUE(assigned.AddAction(ConfigOpenFlowFlowRangeAction()));
    ASSERT_TRUE(assigned.AddAction(ConfigOpenFlowFlowRangeAction()));
    ASSERT_TRUE(assigned.AddAction(ConfigOpenFlowFlowRangeAction()));
    assigned = m;
    EXPECT_EQ(ArchiveText(assigned), archive);
    EXPECT_EQ(assigned.GetActions().size(), 2u);
    Match read;
    ASSERT_TRUE(read.AddAction(second));
    EmProto_EArchive ar = TestReader(archive);
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(ArchiveText(read), archive);
    ASSERT_EQ(read.GetActions().size(), 2u);
    EXPECT_EQ(ArchiveText(read.GetActions().back()), ArchiveText(second));
}
