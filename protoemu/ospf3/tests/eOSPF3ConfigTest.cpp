// The OSPFv3 configuration classes: defaults, edits and their clamps, the
// archive forms with every older version, the hooks each change tells and
// the paths of the objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eOSPF3RouterLSA.h"
#include "eOSPF3Server.h"
#include "eTrace.h"
#include "ospf3TestSupport.h"
#include "recordingTracer.h"

using namespace ospf3test;

namespace {

// The base class's part of an archive as text. Archives below are put together by hand, and newer
// versions carry this part where older ones have nothing.
std::string ComponentPart()
{
    EmProto_EArchive ar = TestWriter();
    EmProto_eHal::ConfigComponent2().SerializeOut(ar);
    return ar.ToText();
}

template <class List>
std::string EmptyList()
{
    EmProto_EArchive ar = TestWriter();
    List().SerializeOut(ar);
    return ar.ToText();
}

// --- interface -------------------------------------------------------------------

TEST(OSPF3Interface, NewInterfaceHasItsDefaults)
{
    const EOSPF3Interface iface;
    EXPECT_EQ(iface.GetHelloInterval(), 10);
    EXPECT_EQ(iface.GetDeadInterval(), 40);
    EXPECT_EQ(iface.GetLinkMetric(), 10u);
    EXPECT_EQ(iface.GetOptions(), 0x13u);
    EXPECT_EQ(iface.GetInterfaceType(), 2);
    EXPECT_EQ(iface.GetHelloMultiplier(), 4);
    EXPECT_EQ(iface.GetAdjSidValue(), 9001u);
    EXPECT_EQ(iface.GetAdjSidWeight(), 1u);
    EXPECT_EQ(iface.GetName(), "");
}

struct ClampCase {
    uint32_t field;
    const char* value;
    // A plain function pointer, so the lambdas capture nothing; those over a narrower getter state
    // uint32_t, or their type would not match.
    uint32_t (*read)(const EOSPF3Interface&);
    uint32_t stored;
};

TEST(OSPF3Interface, EditsStoreTheirClampedValues)
{
    // Fields treat too large a number in different ways. The multiplier is held in 2 to 20 and the
    // instance id at 255 at most. Options lose their top byte: 4278190099 is 0xFF000013 and gives
    // 0x13. The hello interval keeps 16 bits: 65547 - 65536 = 11. The metric is wider, so 70000
    // stays.
    const ClampCase cases[] = {
        {13, "1 ", [](const EOSPF3Interface& i) -> uint32_t { return i.GetHelloMultiplier(); }, 2},
        {13, "30 ", [](const EOSPF3Interface& i) -> uint32_t { return i.GetHelloMultiplier(); }, 20},
        {5, "300 ", [](const EOSPF3Interface& i) { return i.GetInstanceId(); }, 255},
        {6, "4278190099 ", [](const EOSPF3Interface& i) { return i.GetOptions(); }, 0x13},
        {2, "65547 ", [](const EOSPF3Interface& i) -> uint32_t { return i.GetHelloInterval(); }, 11},
        {8, "70000 ", [](const EOSPF3Interface& i) { return i.GetLinkMetric(); }, 70000},
    };
    for (const ClampCase& c : cases) {
        EOSPF3Interface iface;
        EXPECT_TRUE(Edit(iface, {c.field}, c.value)) << c.field;
        EXPECT_EQ(c.read(iface), c.stored) << c.field << " " << c.value;
    }
    EOSPF3Interface iface;
    iface.SetAdjSidValue(0);
    EXPECT_EQ(iface.GetAdjSidValue(), 1u);
    iface.SetAdjSidValue(0x100000);
    EXPECT_EQ(iface.GetAdjSidValue(), 0xFFFFFu);
    iface.SetAdjSidWeight(300);
    EXPECT_EQ(iface.GetAdjSidWeight(), 255u);
    iface.SetName(std::string(80, 'x'));
    EXPECT_EQ(iface.GetName().size(), 64u);
    // Field 11 is the accessor, which is edited through a path that goes on below it, and an empty
    // path names no field.
    EXPECT_FALSE(Edit(iface, {11}, "1 "));
    EXPECT_FALSE(Edit(iface, {}, "1 "));
}

// While field 12 is on, an edit of the dead interval succeeds but leaves 1. Turning it off does
// not bring the earlier 40 back; the value stays 1 until the next edit stores 30.
TEST(OSPF3Interface, TheMinimalDeadIntervalHoldsItAtOne)
{
    EOSPF3Interface iface;
    EXPECT_TRUE(Edit(iface, {12}, "1 "));
    EXPECT_EQ(iface.GetDeadInterval(), 1);
    EXPECT_TRUE(Edit(iface, {3}, "40 "));
    EXPECT_EQ(iface.GetDeadInterval(), 1);
    EXPECT_TRUE(Edit(iface, {12}, "0 "));
    EXPECT_EQ(iface.GetDeadInterval(), 1);
    EXPECT_TRUE(Edit(iface, {3}, "30 "));
    EXPECT_EQ(iface.GetDeadInterval(), 30);
}

// The older forms: version 5 carried the interface-table id in its tail,
// read through SetInterfaceId so the hooks hear of it; version 11 keeps a
// place for it and ignores it.
TEST(OSPF3Interface, OlderVersionsAndTheInterfaceIdOfTheTail)
{
    struct Case {
        std::string front;
        uint32_t metric;
        bool flagA;
        int type;
        uint32_t interfaceId;
    };
    // The tail starts with local id 4 and holds interface id 7, area 5, instance 6 and dead
    // interval 44. The 7 is what version 11 must skip.
    const std::string tail = "4 1 7 5 6 11 44 19 ";
    const std::string v11 = "9001 1 0 0 0 0 0 0 0 0 0 0 " + ComponentPart() + "2 0 4 " +
                            ArchiveText(EInterfaceAccessorImpl<EOSPF3Interface>()) + "0 1 20 3 ";
    // Each version puts its new fields in front of the older ones: 2 brings the type 3, 3 the
    // metric 20, 4 the flag, 5 one more value. What a version lacks keeps its default, like the
    // metric 10 in version 2.
    const Case cases[] = {
        {"1 ", 10, false, 2, 7},
        {"2 3 ", 10, false, 3, 7},
        {"3 20 3 ", 20, false, 3, 7},
        {"4 1 20 3 ", 20, true, 3, 7},
        {"5 0 1 20 3 ", 20, true, 3, 7},
        {"11 " + v11, 20, true, 3, 0},
    };
    for (const Case& c : cases) {
        Tree tree;
        EOSPF3Interface& iface = tree.Interface();
        ReadInto(iface, c.front + tail);
        EXPECT_EQ(iface.GetLinkMetric(), c.metric) << c.front;
        EXPECT_EQ(iface.GetInterfaceFlagA(), c.flagA) << c.front;
        EXPECT_EQ(iface.GetInterfaceType(), c.type) << c.front;
        EXPECT_EQ(iface.GetInterfaceId(), c.interfaceId) << c.front;
        EXPECT_EQ(iface.GetAreaId(), 5u);
        EXPECT_EQ(iface.GetInstanceId(), 6u);
        EXPECT_EQ(iface.GetDeadInterval(), 44);
        const std::vector<std::string> told = tree.hooks->Take();
        // The local id is read before the interface id, so the hook's path already ends in 4
        // although the tree holds the interface under 1. Version 11 tells nobody, since it stores
        // no id from the tail.
        if (c.interfaceId == 7) {
            EXPECT_EQ(told, std::vector<std::string>{"InterfaceLocalIdChanged 0.1.1.1.4 7 0"}) << c.front;
            EXPECT_TRUE(iface.GetInterfaceRef().IsDefaultKind());
        } else {
            EXPECT_TRUE(told.empty()) << c.front;
        }
    }
    // The versions just outside 1 to 11. The error carries the name of the reading function.
    for (const char* bad : {"0 ", "12 "}) {
        EOSPF3Interface iface;
        EXPECT_EQ(SerializeErrorOf([&] { ReadInto(iface, std::string(bad) + tail); }), "EOSPF3Interface::SerializeIn");
    }
}

TEST(OSPF3Interface, HooksHearOfEachChangeBeforeItIsStored)
{
    Tree tree;
    EOSPF3Interface& iface = tree.Interface();
    iface.SetEnabled(true);
    EXPECT_TRUE(Edit(iface, {1}, "9 "));
    EXPECT_EQ(tree.hooks->Take(), (std::vector<std::string>{"InterfaceEnabledChanged 0.1.1.1.1 1 0",
                                                            "InterfaceLocalIdChanged 0.1.1.1.1 9 0"}));
    EXPECT_EQ(iface.GetInterfaceId(), 9u);
    tree.Router().RemoveInterface(1);
    EXPECT_EQ(tree.hooks->Take(), std::vector<std::string>{"InterfaceRemoved 0.1.1 1 1"});
    // The list gives a new interface its id through the hooks too.
    tree.Router().AddInterface(EOSPF3Interface());
    // Id 1 is not given out again after the removal. The hook runs with the parent set but the new
    // id not yet stored, hence a path that ends in 0.
    EXPECT_EQ(tree.hooks->Take(), std::vector<std::string>{"InterfaceIdChanged 0.1.1.1.0 2 0"});
}

TEST(OSPF3Interface, PathsOfTheInterfaceAndItsAccessor)
{
    EOSPF3Server server;
    server.GetRouterList().AddCopyWithID(2, EOSPF3Router());
    EOSPF3Router* router = server.GetRouterByID(2);
    router->GetInterfaceList().AddCopyWithID(5, EOSPF3Interface());
    EmProto_EComponentId path;
    router->GetInterfaceByID(5)->GetIDPath(path);
    EXPECT_EQ(path.ToString(), "0.1.2.1.5");
    router->GetInterfaceByID(5)->GetInterfaceRef().GetPath(path);
    EXPECT_EQ(path.ToString(), "0.1.2.1.5.11");
    // A copy has no parent but keeps its local id, so its path starts at the interface list:
    // 1.5.11. That nothing is left of the longer path also shows that GetPath replaces what the
    // variable held.
    const EOSPF3Interface copy(*router->GetInterfaceByID(5));
    copy.GetInterfaceRef().GetPath(path);
    EXPECT_EQ(path.ToString(), "1.5.11");
}

TEST(OSPF3Interface, TheNameOfThePortInterface)
{
    EOSPF3Interface alone;
    alone.SetInterfaceId(3);
    EXPECT_EQ(alone.GetInterfaceName(), nullptr);
    EmProto_EArchive ar = TestReader("1 12 CpfInterface");
    // Another kind names its own description (none here).
    EInterfaceAccessor& ref = alone.GetInterfaceRef();
    std::vector<uint32_t> kind = {EInterfaceAccessor::kFieldKind};
    ref.ProcessEdit(kind.begin(), kind.end(), ar);
    if (!ref.IsDefaultKind()) {
        ASSERT_NE(alone.GetInterfaceName(), nullptr);
        EXPECT_EQ(*alone.GetInterfaceName(), "");
    }
}

TEST(OSPF3Interface, TheTraceLineNamesTheObjectByItsPath)
{
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace("OSPF3", &tracer);
    trace.SetLevel(6, false);
    EOSPF3Server server;
    server.GetRouterList().AddCopyWithID(2, EOSPF3Router());
    EOSPF3UserLSAGroup group;
    group.GetUserLSAs().AddCopyWithID(7, EOSPF3UserLSA());
    // The group goes in as a copy, user LSAs included. The LSA to trace must therefore be looked
    // up in the server, since the stored copy is the one with the parents that make up its path.
    server.GetRouterByID(2)->GetUserLSAGroupList().AddCopyWithID(4, group);
    const EOSPF3UserLSA* lsa = server.FindUserLSA({0, 1, 2, 3, 4, 1, 7});
    ASSERT_NE(lsa, nullptr);
    TraceConfigObject(&trace, lsa, "EnableUserLSA", 6);
    const std::string line = tracer.Take();
    const std::string expected = "EnableUserLSA (0.1.2.3.4.1.7)\n";
    // The trace may put text in front, so just the end of the line is compared. The size check
    // comes first because the subtraction would wrap on a shorter line.
    ASSERT_GE(line.size(), expected.size());
    EXPECT_EQ(line.substr(line.size() - expected.size()), expected);
    TraceConfigObject(&trace, lsa, "EnableUserLSA", 8);
    EXPECT_EQ(tracer.Take(), "");
    // A null object is allowed and leaves the brackets empty. The type is spelled out because
    // nullptr gives the template nothing to deduce from.
    TraceConfigObject<EOSPF3UserLSA>(&trace, nullptr, "DisableUserLSA", 6);
    EXPECT_NE(tracer.Take().find("DisableUserLSA ()\n"), std::string::npos);
}

// --- network range ---------------------------------------------------------------

TEST(OSPF3NetworkRange, GridEditsAreBoundAndLowerTheEntry)
{
    EOSPF3NetworkRange range;
    struct Case {
        uint32_t field;
        const char* value;
        uint32_t rows, columns, entryRow, entryColumn;
    };
    // The steps build on one another on one range. Fields 6 and 7 are rows and columns, 8 and 9
    // the entry point, which counts from 1. Rows are held in 1 to 200. With entry row 5, cutting
    // the rows to 3 lowers it to 3 as well, and entry column 9 becomes 4, the last column.
    const Case steps[] = {
        {6, "0 ", 1, 1, 1, 1},     {6, "500 ", 200, 1, 1, 1}, {8, "5 ", 200, 1, 5, 1},   {6, "3 ", 3, 1, 3, 1},
        {8, "0 ", 3, 1, 1, 1},     {7, "4 ", 3, 4, 1, 1},     {9, "9 ", 3, 4, 1, 4},     {9, "0 ", 3, 4, 1, 1},
    };
    for (const Case& s : steps) {
        EXPECT_TRUE(Edit(range, {s.field}, s.value));
        EXPECT_EQ(range.GetRows(), s.rows) << s.field << " " << s.value;
        EXPECT_EQ(range.GetColumns(), s.columns) << s.field << " " << s.value;
        EXPECT_EQ(range.GetEntryRow(), s.entryRow) << s.field << " " << s.value;
        EXPECT_EQ(range.GetEntryColumn(), s.entryColumn) << s.field << " " << s.value;
    }
    EXPECT_TRUE(Edit(range, {5}, "200 "));
    EXPECT_EQ(range.GetRangeAddressLength(), 128);
    EXPECT_TRUE(Edit(range, {12}, "258 "));
    EXPECT_EQ(range.GetRangeByte(), 2);
    EXPECT_FALSE(Edit(range, {15}, "1 "));
    // The setter refuses row 9 in a grid of 3 rows and says so, where the column edit above brings
    // 9 down to 4.
    EXPECT_FALSE(range.SetEntryRow(9));
    EXPECT_TRUE(range.SetEntryRow(2));
}

TEST(OSPF3NetworkRange, DerivedGridNumbers)
{
    EOSPF3NetworkRange range;
    range.SetRows(3);
    range.SetColumns(4);
    range.SetFirstRouterId(10);
    range.SetRouterIdStep(2);
    EXPECT_EQ(range.GetNodeCount(), 12u);
    // A 3 by 4 grid has 3 x 3 links along the rows and 4 x 2 along the columns, 17 in all. The
    // last of the 12 routers has id 10 + 11 x 2 = 32.
    EXPECT_EQ(range.GetLinkCount(), 17u);
    EXPECT_EQ(range.GetInterfaceCount(), 47u);
    EXPECT_EQ(range.GetLastRouterId(), 32u);
    EOSPF3IPv6Prefix prefix;
    prefix.SetAddress(Address("2001:db8::"));
    range.SetPrefix(prefix);
    // The first link takes the prefix itself, so link 17 lies 16 networks further, and 16 is
    // written 10 in hexadecimal.
    EXPECT_EQ(range.GetLastLinkNetwork(), Address("2001:db8:0:10::"));
    // One node has no links; the last network then equals the first instead of being counted below
    // it.
    EXPECT_EQ(EOSPF3NetworkRange().GetLinkCount(), 0u);
    EXPECT_EQ(EOSPF3NetworkRange().GetLastLinkNetwork(), EOSPF3NetworkRange().GetFirstLinkNetwork());
}

TEST(OSPF3NetworkRange, Versions)
{
    // Shared by the three versions: local id 5 comes first, after the prefix come the 3 rows, and
    // at the end the range byte 7 and parameter A with 9.
    const std::string common = "5 1 1 " + ArchiveText(EOSPF3IPv6Prefix()) + "3 4 2 2 10 2 7 9 ";
    EmProto_EIPAddress oldFamily = Address("2001:db8::1");
    oldFamily.SetFamily(16);
    const std::string v2Front = "3 " + ArchiveText(oldFamily) + "48 ";
    struct Case {
        std::string text;
        uint32_t parameterB;
        uint8_t addressLength;
    };
    // Version 3 adds the base part in front of version 2, which in turn adds parameter B, the
    // address and its length in front of version 1.
    const Case cases[] = {
        {"3 " + ComponentPart() + v2Front + common, 3, 48},
        {"2 " + v2Front + common, 3, 48},
        {"1 " + common, 1, 64},
    };
    for (const Case& c : cases) {
        EOSPF3NetworkRange range;
        // A value that none of the archives holds: version 1 carries no parameter B, and the 1
        // found afterwards shows that reading resets it instead of leaving 77.
        range.SetRangeParameterB(77);
        ReadInto(range, c.text);
        EXPECT_EQ(range.GetRangeParameterB(), c.parameterB);
        EXPECT_EQ(range.GetRangeAddressLength(), c.addressLength);
        EXPECT_TRUE(range.GetRangeAddress().IsIPv6());
        EXPECT_EQ(range.GetLocalId(), 5u);
        EXPECT_EQ(range.GetRows(), 3u);
        EXPECT_EQ(range.GetRangeByte(), 7);
        EXPECT_EQ(range.GetRangeParameterA(), 9u);
    }
    EOSPF3NetworkRange range;
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(range, "4 " + common); }), "EOSPF3NetworkRangeList::SerializeIn");
}

// --- user LSAs -------------------------------------------------------------------

TEST(OSPF3UserLSA, ANewUserLSACarriesADefaultRouterLSA)
{
    EOSPF3UserLSA lsa;
    EXPECT_EQ(lsa.GetLSA().GetType(), EOSPF3LSABase::kRouter);
    EXPECT_EQ(lsa.GetLSA().GetLsaCount(), 1u);
    // 17829891 is 0x1101003, the current version. After the base part come the spare bool, the
    // local id, the flag and the LSA type, four zeros here.
    EXPECT_EQ(Written(lsa), "17829891 " + ComponentPart() + "0 0 0 0 " + Written(EOSPF3RouterLSA()));
}

TEST(OSPF3UserLSA, CopiesAskForOneLSAOfTheSingleTypes)
{
    struct Case {
        uint32_t type;
        uint32_t copiedCount;
    };
    for (const Case c : {Case{1, 1}, Case{0, 1}, Case{9, 1}, Case{6, 5}, Case{4, 5}}) {
        EOSPF3UserLSA lsa;
        // SetLSAType answers false for type 0, as a new user LSA already has it; that is no
        // failure here.
        ASSERT_TRUE(lsa.SetLSAType(c.type) || c.type == 0);
        lsa.GetLSA().SetLsaCount(5);
        const EOSPF3UserLSA copy(lsa);
        EXPECT_EQ(copy.GetLSA().GetType(), c.type);
        EXPECT_EQ(copy.GetLSA().GetLsaCount(), c.copiedCount) << c.type;
    }
}

TEST(OSPF3UserLSA, SetLSATypeKeepsTheBaseFields)
{
    EOSPF3UserLSA lsa;
    lsa.GetLSA().SetAdvertisingRouterId(9);
    // Refused are the type the LSA already has, then 7, the grace LSA, and 10. The advertising
    // router id set above must survive these calls as well as the change to type 5.
    EXPECT_FALSE(lsa.SetLSAType(0));
    EXPECT_FALSE(lsa.SetLSAType(7));
    EXPECT_FALSE(lsa.SetLSAType(10));
    EXPECT_TRUE(lsa.SetLSAType(5));
    EXPECT_EQ(lsa.GetLSA().GetType(), 5u);
    EXPECT_EQ(lsa.GetLSA().GetAdvertisingRouterId(), 9u);
}

// NSSA and router-information user LSAs are read back as written; the
// grace LSA, which the factory does not make, is refused.
TEST(OSPF3UserLSA, VersionsAndTypes)
{
    for (uint32_t type : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 8u, 9u}) {
        EOSPF3UserLSA lsa;
        lsa.SetLSAType(type);
        lsa.SetEnabled(true);
        lsa.GetLSA().SetLinkStateId(3);
        EOSPF3UserLSA back;
        ReadInto(back, Written(lsa));
        EXPECT_EQ(back.GetLSA().List(), lsa.GetLSA().List()) << type;
        EXPECT_TRUE(back.IsEnabled());
    }
    const std::string body = "4 1 1 " + Written(EOSPF3NetworkLSA());
    // The same body under each front: nothing for the oldest version, then a bool, then the base
    // part and a bool.
    for (const std::string& front : {std::string("17829889 "), std::string("17829890 1 "),
                                     "17829891 " + ComponentPart() + "1 "}) {
        EOSPF3UserLSA lsa;
        ReadInto(lsa, front + body);
        EXPECT_EQ(lsa.GetLocalId(), 4u);
        EXPECT_EQ(lsa.GetLSA().GetType(), 1u);
    }
    EOSPF3UserLSA lsa;
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(lsa, "17829892 4 1 1 " + Written(EOSPF3NetworkLSA())); }),
              "EOSPF3UserLSA::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(lsa, "17829889 4 1 7 " + Written(EOSPF3GraceLSA())); }),
              "EOSPF3UserLSA::SerializeIn");
    // ProcessEdit takes the archive by non-const reference, which a temporary cannot bind to.
    // Through the unique_ptr it becomes an lvalue that lives to the end of the statement.
    EXPECT_TRUE(lsa.ProcessEdit(std::vector<uint32_t>{1}, *std::make_unique<EmProto_EArchive>(TestReader("1 "))));
    EXPECT_TRUE(lsa.IsEnabled());
    EXPECT_FALSE(Edit(lsa, {2}, "1 "));
}

TEST(OSPF3UserLSAGroup, PathsPositionsAndVersions)
{
    EOSPF3Server server;
    server.GetRouterList().AddCopyWithID(2, EOSPF3Router());
    EOSPF3UserLSAGroup group;
    group.SetName("g");
    server.GetRouterByID(2)->GetUserLSAGroupList().AddCopyWithID(4, group);
    EOSPF3UserLSAGroup* stored = server.GetRouterByID(2)->GetUserLSAGroupByID(4);
    const uint32_t id = stored->AddUserLSA(EOSPF3UserLSA());
    EmProto_EComponentId path;
    stored->GetUserLSA(id)->GetIDPath(path);
    EXPECT_EQ(path.ToString(), "0.1.2.3.4.1." + std::to_string(id));
    EXPECT_NE(stored->GetUserLSAAt(0), nullptr);
    EXPECT_EQ(stored->GetUserLSAAt(1), nullptr);

    EXPECT_TRUE(Edit(*stored, {2}, "9 "));
    // A string is written as its length, a space and the characters. Field 1 below is the user LSA
    // list and cannot be edited as a plain value.
    EXPECT_TRUE(Edit(*stored, {3}, "2 ab"));
    EXPECT_TRUE(Edit(*stored, {4}, "1 "));
    EXPECT_FALSE(Edit(*stored, {1}, "1 "));
    const std::string v2 = Written(*stored);
    const std::string component = ComponentPart();
    // Version 1 is version 2 without the base part. The cut below counts on the text starting with
    // exactly these characters, so the test stops here if it does not.
    ASSERT_EQ(v2.substr(0, 2 + component.size()), "2 " + component);
    EOSPF3UserLSAGroup v1;
    ReadInto(v1, "1 " + v2.substr(2 + component.size()));
    EXPECT_EQ(v1.GetName(), "ab");
    EXPECT_EQ(v1.GetAreaId(), 9u);
    EXPECT_TRUE(v1.IsEnabled());
    EXPECT_EQ(v1.GetUserLSAs().Size(), 1u);
    EOSPF3UserLSAGroup bad;
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(bad, "3 " + v2.substr(2)); }), "EOSPF3UserLSAGroup::SerializeIn");
}

// --- route range -----------------------------------------------------------------

TEST(OSPF3RouteRange, DefaultsEditsAndKinds)
{
    EOSPF3RouteRange range;
    EXPECT_TRUE(range.GetAddress().IsIPv6());
    EXPECT_EQ(range.GetAddressKind(), 1);
    EXPECT_EQ(range.GetMaskStart(), 64);
    // Path 0 leads to the range's plain fields, path 1 to the address. Metric 16777216 is
    // 0x1000000, one above the 24-bit limit it is brought down to. Path 0 alone and 0.4 are
    // refused.
    EXPECT_TRUE(Edit(range, {0, 3}, "16777216 "));
    EXPECT_EQ(range.GetMetric(), 0xFFFFFFu);
    EXPECT_TRUE(Edit(range, {0, 2}, "4 "));
    EXPECT_EQ(range.GetRangeType(), 4);
    EXPECT_FALSE(Edit(range, {0}, "4 "));
    EXPECT_FALSE(Edit(range, {0, 4}, "4 "));
    EmProto_EIPAddress kindless = Address("2001:db8::");
    // An address archived with kind 0 is stored as kind 1.
    kindless.SetKind(0);
    EXPECT_TRUE(Edit(range, {1}, ArchiveText(kindless)));
    EXPECT_EQ(range.GetAddressKind(), 1);
    EXPECT_EQ(EOSPF3RouteRange::ClampMetric(70000000), 0xFFFFFFu);

    struct Case {
        unsigned short family;
        const char* multicast;
    };
    // Family 18 is IPv6 and 17 IPv4. Turning to kind 2 puts in that family's multicast address;
    // turning back to kind 1 keeps the address and sets the exclude flag, so the way back is not a
    // reset.
    for (const Case c : {Case{18, "ff15::1"}, Case{17, "224.0.1.1"}}) {
        EOSPF3RouteRange r;
        r.SetAddressFamily(c.family);
        r.SetAddressKind(2);
        EXPECT_EQ(r.GetAddress().ToString(), Address(c.multicast).ToString());
        EXPECT_FALSE(r.GetExcludeMulticast());
        r.SetAddressKind(1);
        EXPECT_EQ(r.GetAddress().ToString(), Address(c.multicast).ToString());
        EXPECT_TRUE(r.GetExcludeMulticast());
    }
    range.SetForwardingAddress(Address("10.1.1.1"));
    EXPECT_TRUE(range.GetForwardingAddress().IsIPv4());
    range.SetForwardingAddress(Address("2001:db8::9"));
    EXPECT_TRUE(range.GetForwardingAddress().IsIPv6());
    EXPECT_TRUE(EOSPF3RouteRange(range).GetForwardingAddress().IsIPv4());
}

TEST(OSPF3RouteRange, Versions)
{
    EOSPF3RouteRange range;
    range.SetPrefixSidEnabled(true);
    range.SetPrefixSidValue(100);
    range.SetPrefixSidFlagNP(true);
    range.SetRangeType(2);
    range.SetMetric(20);
    const std::string v2 = Written(range);
    // The first 20 characters are the version and the prefix SID group, then the range type 2
    // follows. Version 1 has no such group, so cutting at 20 and putting 1 in front makes a
    // version 1 archive.
    EXPECT_EQ(v2.substr(0, 22), "2 1 100 1 0 0 0 0 0 2 ");
    EOSPF3RouteRange back;
    ReadInto(back, v2);
    EXPECT_EQ(back.GetPrefixSidValue(), 100u);
    EXPECT_TRUE(back.GetPrefixSidFlagNP());
    EXPECT_EQ(back.GetMetric(), 20u);
    EOSPF3RouteRange v1;
    ReadInto(v1, "1 " + v2.substr(20));
    EXPECT_FALSE(v1.GetPrefixSidEnabled());
    EXPECT_EQ(v1.GetRangeType(), 2);
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(v1, "3 " + v2.substr(2)); }), "EOSPF3RouteRangeList::SerializeIn");
}

// --- router ----------------------------------------------------------------------

TEST(OSPF3Router, EditsStoreTheirClampedValues)
{
    struct Case {
        uint32_t field;
        const char* value;
        uint32_t (*read)(const EOSPF3Router&);
        uint32_t stored;
    };
    // Field 13 is cut to 16 bits before it is clamped to 1 to 1800: 65546 - 65536 = 10, not 1800.
    // Field 27 has a lower bound of 5, 26 and 15 one of 1, 14 an upper bound of 3, and 16 may be
    // 0.
    const Case cases[] = {
        {13, "0 ", [](const EOSPF3Router& r) -> uint32_t { return r.GetParam13(); }, 1},
        {13, "1801 ", [](const EOSPF3Router& r) -> uint32_t { return r.GetParam13(); }, 1800},
        {13, "65546 ", [](const EOSPF3Router& r) -> uint32_t { return r.GetParam13(); }, 10},
        {27, "3 ", [](const EOSPF3Router& r) { return r.GetLsaRefreshTime(); }, 5},
        {26, "0 ", [](const EOSPF3Router& r) { return r.GetLsaRetransmitTime(); }, 1},
        {14, "9 ", [](const EOSPF3Router& r) { return r.GetParam14(); }, 3},
        {15, "0 ", [](const EOSPF3Router& r) -> uint32_t { return r.GetParam15(); }, 1},
        {16, "0 ", [](const EOSPF3Router& r) -> uint32_t { return r.GetParam16(); }, 0},
        {4, "4660 ", [](const EOSPF3Router& r) { return r.GetRouterId(); }, 4660},
    };
    for (const Case& c : cases) {
        EOSPF3Router router;
        EXPECT_TRUE(Edit(router, {c.field}, c.value)) << c.field;
        EXPECT_EQ(c.read(router), c.stored) << c.field << " " << c.value;
    }
    EOSPF3Router router;
    // 1, 2, 3 and 9 are the child lists, which a path must enter through an object's id. A refused
    // edit must leave the archive unread, here with both of its characters.
    for (uint32_t field : {1u, 2u, 3u, 9u, 28u}) {
        EmProto_EArchive ar = TestReader("1 ");
        const std::vector<uint32_t> path = {field};
        EXPECT_FALSE(router.ProcessEdit(path.begin(), path.end(), ar)) << field;
        EXPECT_EQ(ar.Remaining(), 2u);
    }
    router.SetSrgbRangeCount(0);
    EXPECT_EQ(router.GetSrgbRangeCount(), 1u);
    router.SetSrgbRangeCount(9);
    EXPECT_EQ(router.GetSrgbRangeCount(), 5u);
    router.SetPrefixSidValue(0x200000);
    EXPECT_EQ(router.GetPrefixSidValue(), 0xFFFFFu);
}

namespace {

// A router archive of version v: the groups it carries, newest first.
std::string RouterArchive(unsigned v)
{
    // The text ends in the SRGB count 2 and its two pairs, 16000 8000 and 20000 100.
    const std::string sr = "1 " + ArchiveText(Address("2001:db8::5")) + "1 77 1 1 1 1 1 1 2 16000 8000 20000 100 ";
    const std::string maps = EmptyList<EOSPF3InterfaceList>() + EmptyList<EOSPF3RouteRangeList>() +
                             EmptyList<EOSPF3UserLSAGroupList>();
    std::string text = std::to_string(v) + " ";
    // Version 3, for example, skips down to its own 1, then takes 2000 and the fields of version
    // 1. The order must stay, as the router reads the groups in this sequence.
    if (v >= 12) text += sr;
    if (v >= 11) text += "7 900 ";
    if (v >= 10) text += ComponentPart();
    if (v >= 9) text += "1 ";
    if (v >= 8) text += "1 600 2 30 5 40 50 1 0 0 0 0 1 ";
    if (v >= 7) text += "1 1 ";
    if (v >= 6) text += "11 ";
    if (v >= 5) text += "10 ";
    if (v >= 4) text += EmptyList<EOSPF3NetworkRangeList>();
    if (v >= 3) text += "1 ";
    if (v >= 2) text += "2000 ";
    return text + "3 1 1 0 4660 " + maps;
}

}  // namespace

// Each version reads the groups it carries and every older one's; the
// fields of newer groups keep their defaults.
TEST(OSPF3Router, EveryVersionReadsItsGroups)
{
    const auto archive = RouterArchive;
    for (unsigned v = 1; v <= 12; ++v) {
        EOSPF3Router router;
        ReadInto(router, archive(v));
        SCOPED_TRACE(v);
        EXPECT_EQ(router.GetLocalId(), 3u);
        EXPECT_TRUE(router.IsEnabled());
        EXPECT_EQ(router.GetRouterId(), 4660u);
        EXPECT_EQ(router.GetParam7(), v >= 2 ? 2000u : 1000u);
        EXPECT_EQ(router.GetParam8(), v >= 3);
        EXPECT_EQ(router.GetParam10(), v >= 5 ? 10u : 0u);
        EXPECT_EQ(router.GetParam11(), v >= 6 ? 11u : 0u);
        EXPECT_EQ(router.GetFlagA(), v >= 7);
        EXPECT_EQ(router.GetParam13(), v >= 8 ? 600 : 120);
        EXPECT_EQ(router.GetParamFlag(24), v >= 8);
        EXPECT_EQ(router.GetParam25(), v >= 9);
        EXPECT_EQ(router.GetLsaRefreshTime(), v >= 11 ? 900u : 1800u);
        EXPECT_EQ(router.GetSrEnabled(), v >= 12);
        EXPECT_EQ(router.GetSrgbRanges().size(), v >= 12 ? 2u : 0u);
        // Whatever version was read, a router is written as version 12.
        EXPECT_EQ(Written(router).substr(0, 3), "12 ");
    }
    EOSPF3Router router;
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(router, "13 " + archive(12).substr(3)); }), "EOSPF3Router::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(router, "0 " + archive(1).substr(2)); }), "EOSPF3Router::SerializeIn");
}

// A router read over another ends as one read into a new router: nothing
// of the old one (its network ranges, SRGB pairs, newer fields) outlives an
// archive that does not carry it.
TEST(OSPF3Router, AnArchiveReadOverARouterLeavesNothingOfIt)
{
    EOSPF3Router old;
    old.AddNetworkRange(EOSPF3NetworkRange());
    old.SetSrgbRanges({{1, 2}, {3, 4}});
    old.SetSrgbRangeCount(2);
    ReadInto(old, RouterArchive(12));
    // The archive just read emptied the list, so a range is added again; without it the loop would
    // have no old range to lose.
    old.AddNetworkRange(EOSPF3NetworkRange());
    ASSERT_EQ(old.GetNetworkRangeList().Size(), 1u);
    const std::string used = Written(old);
    for (unsigned v = 1; v <= 12; ++v) {
        SCOPED_TRACE(v);
        EOSPF3Router fresh;
        ReadInto(fresh, RouterArchive(v));
        EOSPF3Router reused;
        // The old router is rebuilt from its archive for each version. Comparing whole archives
        // then catches any written field left over, not just the two lists checked by size.
        ReadInto(reused, used);
        ReadInto(reused, RouterArchive(v));
        EXPECT_EQ(Written(reused), Written(fresh));
        EXPECT_EQ(reused.GetNetworkRangeList().Size(), 0u);
        EXPECT_EQ(reused.GetSrgbRanges().size(), v >= 12 ? 2u : 0u);
    }
}

TEST(OSPF3Router, OnlyTheCountedSrgbPairsAreWritten)
{
    EOSPF3Router router;
    router.SetSrgbRanges({{1, 2}, {3, 4}, {5, 6}});
    router.SetSrgbRangeCount(2);
    const std::string text = Written(router);
    // After the count 2 come the pairs 1 2 and 3 4. The 5 that follows is not the third pair,
    // which would go on with 6, but the start of the next group, whose 1800 is the default refresh
    // time.
    EXPECT_NE(text.find("2 1 2 3 4 5 1800 "), std::string::npos) << text;
}

TEST(OSPF3Router, ListsAndTheirLimits)
{
    Tree tree;
    EOSPF3Router& router = tree.Router();
    EXPECT_EQ(router.AddInterface(EOSPF3Interface()), 0u);
    EXPECT_EQ(router.AddRouteRange(EOSPF3RouteRange()), 2u);
    EXPECT_EQ(router.GetRouteRangeAt(1), router.GetRouteRangeByID(2));
    EXPECT_EQ(router.GetRouteRangeAt(2), nullptr);
    EmProto_EMultiComponentId ids;
    router.CollectRouteRangePaths(ids);
    EXPECT_EQ(ids.GetParentId().ToString(), "0.1.1.2");
    EXPECT_EQ(ids.GetIds(), (std::vector<uint32_t>{1, 2}));
    // A copy owns copies of every list.
    const EOSPF3Router copy(router);
    EXPECT_EQ(copy.GetRouteRangeList().Size(), 2u);
    EXPECT_EQ(copy.GetUserLSAGroupList().Size(), 1u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EmProto_EComponentId path;
    copy.GetRouteRangeList().GetByID(1)->GetIDPath(path);
    // The copy keeps its local id; without a server its path starts at
    // the router list.
    EXPECT_EQ(path.ToString(), "1.1.2.1");
    router.SetEnabled(true);
    // No other entry: the refused interface and the added route range were not told to the hooks.
    EXPECT_EQ(tree.hooks->Take(), std::vector<std::string>{"RouterEnabledChanged 0.1.1 1 0"});
}

// --- server ----------------------------------------------------------------------

TEST(OSPF3Server, HooksRegistryAndTheEnabledFlag)
{
    EOSPF3Server server;
    auto first = std::make_shared<RecordingHooks>();
    auto second = std::make_shared<RecordingHooks>();
    EXPECT_FALSE(server.AddHooks("a", nullptr));
    server.AddHooks("a", first);
    // The same name replaces the first observer, which hears nothing more, not even Detach: its
    // record holds just Attach.
    server.AddHooks("a", second);
    EXPECT_EQ(first->Take(), std::vector<std::string>{"Attach"});
    EXPECT_EQ(second->Take(), std::vector<std::string>{"Attach"});
    EXPECT_EQ(server.GetHooks()->Size(), 1u);
    server.SetEnabled(true);
    EXPECT_TRUE(first->Take().empty());
    EXPECT_EQ(second->Take(), std::vector<std::string>{"ServerEnabledChanged 0 1 0"});
    // Removing a router that is not there returns false, yet the hooks are told, with a last 0 for
    // its absence.
    EXPECT_FALSE(server.RemoveRouter(4));
    EXPECT_EQ(second->Take(), std::vector<std::string>{"RouterRemoved 0 4 0"});
    EXPECT_EQ(server.AddRouter(EOSPF3Router()), 1u);
    EXPECT_EQ(second->Take(), std::vector<std::string>{"RouterAdded 0 1 1"});
    server.RemoveHooks("a");
    server.RemoveHooks("a");
    EXPECT_EQ(second->Take(), std::vector<std::string>{"Detach"});
}

TEST(OSPF3Server, ArchiveVersionsAndAShortArchive)
{
    Tree tree;
    tree.server.SetParam2(true);
    tree.server.SetParam3(true);
    const std::string v4 = Written(tree.server);
    EOSPF3Server back;
    ReadInto(back, v4);
    EXPECT_EQ(Written(back), v4);
    const std::string routers = EmptyList<EOSPF3RouterList>();
    EOSPF3Server v2;
    // Version 2 carries parameter 2, the routers and the enabled flag; version 3 has two more
    // values before the routers. Parameter 3 keeps its default when version 2 is read.
    ReadInto(v2, "2 1 " + routers + "1 ");
    EXPECT_TRUE(v2.GetParam2());
    EXPECT_FALSE(v2.GetParam3());
    EXPECT_TRUE(v2.IsEnabled());
    EOSPF3Server v3;
    ReadInto(v3, "3 1 1 0 " + routers + "0 ");
    EXPECT_TRUE(v3.GetParam4());
    // One byte left: the server stays reset, its hooks registered.
    EmProto_EArchive one = TestReader("4");
    tree.server.SerializeIn(one);
    EXPECT_EQ(tree.server.GetRouterList().Size(), 0u);
    EXPECT_FALSE(tree.server.GetParam2());
    EXPECT_EQ(tree.server.GetHooks()->Size(), 1u);
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(back, "5 1 " + routers + "1 "); }), "EOSPF3Server::SerializeIn");
    EXPECT_TRUE(Edit(back, {3}, "1 "));
    EXPECT_TRUE(back.GetParam3());
    EXPECT_FALSE(Edit(back, {5}, "1 "));
}

TEST(OSPF3Server, LookupsByPath)
{
    EOSPF3Server server;
    server.GetRouterList().AddCopyWithID(5, EOSPF3Router());
    EOSPF3Router* five = server.GetRouterByID(5);
    EXPECT_EQ(server.FindRouter({0, 1, 5}), five);
    // The first element is not compared, so 7 finds the router too. Elements after the router's id
    // prevent a match unless kMatchPrefix is given.
    EXPECT_EQ(server.FindRouter({7, 1, 5}), five);
    EXPECT_EQ(server.FindRouter({0, 1, 5, 2}), nullptr);
    EXPECT_EQ(server.FindRouter({0, 1, 5, 2}, EOSPF3Server::kMatchPrefix), five);
    EXPECT_EQ(server.FindRouter({0, 1, 6}), nullptr);
    // The list is found by the router's path or by its own, which ends in 2; list number 3 belongs
    // to the user LSA groups.
    EXPECT_EQ(server.GetRouteRangeList({0, 1, 5}), &five->GetRouteRangeList());
    EXPECT_EQ(server.GetRouteRangeList({0, 1, 5, 3}), nullptr);
    EXPECT_EQ(server.GetRouteRangeList({0, 1, 5, 2}), &five->GetRouteRangeList());
    five->GetNetworkRangeList().AddCopyWithID(3, EOSPF3NetworkRange());
    EXPECT_EQ(server.FindNetworkRange({0, 1, 5, 9, 3}), five->GetNetworkRangeByID(3));
    EXPECT_EQ(server.FindNetworkRange({0, 1, 5, 2, 3}), nullptr);
    EXPECT_EQ(server.GetRouterList({0, 1}), &server.GetRouterList());
    EXPECT_EQ(server.GetRouterList({0, 2}), nullptr);
}

TEST(OSPF3Server, ClassifyPathAndTheIdOfEachKind)
{
    struct Case {
        std::vector<uint32_t> path;
        int kind;
    };
    // Kinds 1 to 5 are the objects from router to user LSA, 6 to 10 their lists, 11 and 12 the
    // network range and its list, and 0 is no known path. A route range is also known below an
    // interface, as in 0.1.5.1.4.2.7. When a path goes on with something else, the deepest known
    // object counts: 0.1.5.4.1 is still router 5, and a path to accessor 11 is still interface 4.
    const Case cases[] = {
        {{0, 1}, 6},           {{0, 2}, 0},           {{0}, 0},
        {{0, 1, 5}, 1},        {{0, 1, 5, 1}, 7},     {{0, 1, 5, 1, 4}, 2},
        {{0, 1, 5, 2}, 8},     {{0, 1, 5, 2, 7}, 3},  {{0, 1, 5, 1, 4, 2, 7}, 3},
        {{0, 1, 5, 9}, 12},    {{0, 1, 5, 9, 2}, 11}, {{0, 1, 5, 3}, 9},
        {{0, 1, 5, 3, 4}, 4},  {{0, 1, 5, 3, 4, 1}, 10}, {{0, 1, 5, 3, 4, 1, 7}, 5},
        {{0, 1, 5, 4, 1}, 1},  {{0, 1, 5, 3, 4, 1, 7, 1}, 5}, {{0, 1, 5, 1, 4, 11}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(EOSPF3Server::ClassifyPath(c.path), c.kind) << EmProto_EComponentId(c.path).ToString();
    // In 0.1.5.3.4.1.7 the router is 5, the group 4 and the LSA 7. For a list the list number is
    // returned, here 1, and for a kind that the path does not pass, 0.
    const std::vector<uint32_t> lsa = {0, 1, 5, 3, 4, 1, 7};
    EXPECT_EQ(EOSPF3Server::GetIdOfKind(lsa, EOSPF3Server::kKindRouter), 5u);
    EXPECT_EQ(EOSPF3Server::GetIdOfKind(lsa, EOSPF3Server::kKindUserLSAGroup), 4u);
    EXPECT_EQ(EOSPF3Server::GetIdOfKind(lsa, EOSPF3Server::kKindUserLSA), 7u);
    EXPECT_EQ(EOSPF3Server::GetIdOfKind(lsa, EOSPF3Server::kKindUserLSAList), 1u);
    EXPECT_EQ(EOSPF3Server::GetIdOfKind(lsa, EOSPF3Server::kKindInterface), 0u);
    EXPECT_EQ(EOSPF3Server::GetIdOfKind({0, 1, 5, 1, 4, 11}, EOSPF3Server::kKindInterface), 4u);
}

}  // namespace
