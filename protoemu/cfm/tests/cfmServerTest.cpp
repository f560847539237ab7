// The CFM root: its field table, its archive versions and reset, the
// commands over the ten list kinds as a table of cases (result, the event's
// objects, the created path, what the observers heard), the finders and
// the registry row.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "cfmTestSupport.h"
#include "configCommandTestSupport.h"
#include "configFieldsSuite.h"
#include "eCFMProtocol.h"
#include "ePort.h"

using namespace cfmtest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

// Gives a root whose port options, option byte and statistics flag all differ from the defaults
// listed further down, holding the full bridge from BridgeFields. The version test also starts
// from it and relies on options 0 to 2 being off and the option byte being 2.
inline ConfigCFMServer RootFields()
{
    ConfigCFMServer s;
    s.SetStatGroupEnabled(true);
    // Ids 103 to 105 edit port options 0 to 2, which start out true. The text "0 " turns each one
    // off through ProcessEdit with a path of a single id.
    for (uint32_t field : {103u, 104u, 105u}) {
        const std::vector<uint32_t> path = {field};
        // Each edit reads its value out of the archive, so each field gets a reader of its own.
        EmProto_EArchive ar = TestReader("0 ");
        s.ProcessEdit(path.begin(), path.end(), ar);
    }
    // Options 3 and 4 share one byte, as bit 0 and bit 1. Clearing 3 and setting 4 moves that byte
    // from its default 1 to 2.
    s.SetPortOption3(false);
    s.SetPortOption4(true);
    s.AddBridge(BridgeFields());
    return s;
}

// Supplies the generic field suite with its object and expected texts for the root. The
// specialisation has to stand before the suite is instantiated for ConfigCFMServer.
template <>
struct ConfigFieldsCase<ConfigCFMServer> {
    static ConfigCFMServer Fields() { return RootFields(); }
    // In this text optionByte = 1 means option 3 on and option 4 off, the state of a new root. A
    // changed default in the root has to be changed here as well.
    static const char* Defaults()
    {
        return "optionByte = 1\nportOption2 = true\nportOption0 = true\nportOption1 = true\nstatGroupEnabled = "
               "false\nBridgeList = [17829889 0 17829889 0 1 4294967295 0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

INSTANTIATE_TYPED_TEST_SUITE_P(CFMRoot, ConfigFieldsSuite, testing::Types<ConfigCFMServer>);

namespace {

using Ids = std::vector<uint32_t>;
// Command type numbers as Command takes them. The event must give the same number back, whether or
// not the command succeeds.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Every call as a line.
class Recorder : public ECFMServerHooks {
public:
    void Attached(ConfigCFMServer&) override { calls.push_back("Attached"); }
    void Detached(ConfigCFMServer&) override { calls.push_back("Detached"); }
    // std::to_string turns the bool into 1 or 0, so enabling is recorded as "BridgeEnabled 1".
    void BridgeEnabled(ConfigCFMBridge&, bool on) override { calls.push_back("BridgeEnabled " + std::to_string(on)); }
    // The suffix " present" is added when the interface can still be found in its list during the
    // call. The removal case expects it, which pins the order: observers are told first, then the
    // item is erased.
    void BridgeInterfaceRemoved(ConfigCFMBridge& b, uint32_t id) override
    {
        calls.push_back("InterfaceRemoved " + std::to_string(id) +
                        (b.GetInterfaceList().GetByID(id) != nullptr ? " present" : ""));
    }
    void InterfaceEnabled(ConfigCFMInterface&, bool on) override
    {
        calls.push_back("InterfaceEnabled " + std::to_string(on));
    }
    void BridgeAdded(ConfigCFMServer&, uint32_t id) override { calls.push_back("BridgeAdded " + std::to_string(id)); }
    // Uses the same suffix for bridges: "BridgeRemoved 1 present" shows that an observer can still
    // look up bridge 1 while it is being told.
    void BridgeRemoved(ConfigCFMServer& s, uint32_t id) override
    {
        calls.push_back("BridgeRemoved " + std::to_string(id) +
                        (s.GetBridgeList().GetByID(id) != nullptr ? " present" : ""));
    }
    void ServerEnabledChanged(ConfigCFMServer&, bool on) override
    {
        calls.push_back("ServerEnabled " + std::to_string(on));
    }
    // Lines are kept in the order of the calls and compared as a whole vector, so an extra, absent
    // or reordered notification fails a test.
    std::vector<std::string> calls;
};

// Bridge 1 with one item in every list (two points), VLAN 1 with MAC
// range 1 and trunk 1 with service 1.
struct Tree {
    ConfigCFMServer server;
    // The tree keeps its own share of the recorder it registers, so a test can read the calls
    // after the root has been changed or reset.
    std::shared_ptr<Recorder> hooks = std::make_shared<Recorder>();
    Tree()
    {
        // BridgeFields already brings point 1 with MEP id 300. The default point added next
        // becomes point 2 with MEP id 1, so the two can be told apart after an edit or replace.
        ConfigCFMBridge bridge = BridgeFields();
        bridge.AddMP(ConfigCFMMP());
        server.AddBridge(bridge);
        // Registering after the bridge is added keeps the setup out of the record, and the clear
        // then drops the "Attached" line. Each test therefore starts with an empty list of calls.
        server.AddHooks("rec", hooks);
        hooks->calls.clear();
    }
    // These three shortcuts dereference the lookup at once. A check that runs after the bridge,
    // VLAN or trunk is gone must go through server instead, as the case that removes the bridge
    // does.
    ConfigCFMBridge& Bridge() { return *server.GetBridgeList().GetByID(1); }
    ConfigCFMVlan& Vlan() { return *Bridge().GetVlanList().GetByID(1); }
    ConfigCFMTrunk& Trunk() { return *Bridge().GetTrunkList().GetByID(1); }
};

// Paths alternate list id and object id: list 101 holds the bridges, and below bridge 1 list 107
// holds VLANs and list 113 trunks. An odd number of ids thus ends at a list, an even number at an
// object.
const Ids kBridge = {101, 1};
const Ids kVlan = {101, 1, 107, 1};
const Ids kTrunk = {101, 1, 113, 1};

// Takes the path by value, so extending kBridge gives a new path and leaves the constant alone.
// Plus(kBridge, {104}) is 101, 1, 104.
Ids Plus(Ids path, Ids more)
{
    path.insert(path.end(), more.begin(), more.end());
    return path;
}

TEST(CFMRoot, CommandsAsATable)
{
    // One command with what must follow from it. The two event fields are the list path and the
    // ids in it, created is the flat path of a new object, and heard holds the recorder's lines.
    // They stay empty where nothing is expected.
    struct Case {
        const char* what;
        ESingleCommand command;
        bool result;
        // Runs after the command on that case's own tree and checks the resulting state, so a
        // refused command can also be shown to have left the lists unchanged.
        std::function<bool(Tree&)> holds;
        Ids eventParent;
        Ids eventIds;
        Ids created;
        std::vector<std::string> heard;
    };
    // Serves the cases whose result, event and notifications already say all there is to check.
    const auto none = [](Tree&) { return true; };
    ConfigCFMMP mep77;
    mep77.SetMepId(77);
    // The rows are filled by position, so a new member in Case has to go at the end or be added to
    // each row. In the first row an add to {101} yields the event {101} with id 2 and the created
    // path {101, 2}.
    const std::vector<Case> cases = {
        {"a bridge; the observers hear its id", Command(kAdd, {101}, {}, Archived(ConfigCFMBridge())), true,
         [](Tree& t) { return t.server.GetBridgeList().GetCount() == 2; }, {101}, {2}, {101, 2}, {"BridgeAdded 2"}},
        {"a point under list 104; the command's ids are not used", Command(kAdd, Plus(kBridge, {104}), {9}, Archived(MpFields())),
         true, [](Tree& t) { return t.Bridge().GetMPList().GetByID(3)->GetMepId() == 300; }, Plus(kBridge, {104}), {3},
         Plus(kBridge, {104, 3}), {}},
        {"no list 105", Command(kAdd, Plus(kBridge, {105}), {}, Archived(MpFields())), false,
         [](Tree& t) { return t.Bridge().GetMPList().GetCount() == 2; }, {}, {}, {}, {}},
        {"a MAC range below a VLAN", Command(kAdd, Plus(kVlan, {110}), {}, Archived(MacRangeFields())), true,
         [](Tree& t) { return t.Vlan().GetMacRangeList().GetCount() == 2; }, Plus(kVlan, {110}), {2},
         Plus(kVlan, {110, 2}), {}},
        {"a service below a trunk: list 113 twice", Command(kAdd, Plus(kTrunk, {113}), {}, Archived(TrunkMacRangeFields())),
         true, [](Tree& t) { return t.Trunk().GetTrunkMacRangeList().GetCount() == 2; }, Plus(kTrunk, {113}), {2},
         Plus(kTrunk, {113, 2}), {}},
        {"a list below a missing bridge", Command(kAdd, {101, 4, 102}, {}, Archived(InterfaceFields())), false, none, {},
         {}, {}, {}},
        {"remove of an interface tells the observers first", Command(kRemove, Plus(kBridge, {102}), {1}), true,
         [](Tree& t) { return t.Bridge().GetInterfaceList().GetCount() == 0; }, Plus(kBridge, {102}), {1}, {},
         {"InterfaceRemoved 1 present"}},
        {"remove of two points, one unknown", Command(kRemove, Plus(kBridge, {104}), {2, 7}), true,
         [](Tree& t) { return t.Bridge().GetMPList().GetCount() == 1; }, Plus(kBridge, {104}), {2, 7}, {}, {}},
        {"remove of ids none of which exists", Command(kRemove, Plus(kBridge, {115}), {5, 6}), false,
         [](Tree& t) { return t.Bridge().GetCustomTLVList().GetCount() == 1; }, {}, {}, {}, {}},
        {"remove of the bridge", Command(kRemove, {101}, {1}), true,
         [](Tree& t) { return t.server.GetBridgeList().GetCount() == 0; }, {101}, {1}, {}, {"BridgeRemoved 1 present"}},
        {"remove of a trunk's service", Command(kRemove, Plus(kTrunk, {113}), {1}), true,
         [](Tree& t) { return t.Trunk().GetTrunkMacRangeList().GetCount() == 0; }, Plus(kTrunk, {113}), {1}, {}, {}},
        {"enable of the bridge", Command(kEnable, {101}, {1}), true, [](Tree& t) { return t.Bridge().IsEnabled(); },
         {101}, {1}, {}, {"BridgeEnabled 1"}},
        {"enable of two points changes both", Command(kEnable, Plus(kBridge, {104}), {1, 2, 7}), true,
         [](Tree& t) {
             // Id 7 does not exist, yet the command succeeds because 1 and 2 do. The event then
             // lists 1 and 2 alone, unlike the remove of {2, 7} above, whose event repeats the ids
             // as given.
             return t.Bridge().GetMPList().GetByID(1)->IsEnabled() && t.Bridge().GetMPList().GetByID(2)->IsEnabled();
         },
         Plus(kBridge, {104}), {1, 2}, {}, {}},
        {"enable of an interface", Command(kEnable, Plus(kBridge, {102}), {1}), true,
         [](Tree& t) { return t.Bridge().GetInterfaceList().GetByID(1)->IsEnabled(); }, Plus(kBridge, {102}), {1}, {},
         {"InterfaceEnabled 1"}},
        {"enable of a MAC range", Command(kEnable, Plus(kVlan, {110}), {1}), true,
         [](Tree& t) { return t.Vlan().GetMacRangeList().GetByID(1)->IsEnabled(); }, Plus(kVlan, {110}), {1}, {}, {}},
        {"enable of a service of a trunk", Command(kEnable, Plus(kTrunk, {113}), {1}), true,
         [](Tree& t) { return t.Trunk().GetTrunkMacRangeList().GetByID(1)->IsEnabled(); }, Plus(kTrunk, {113}), {1},
         {}, {}},
        {"disable of nothing there", Command(kDisable, Plus(kBridge, {103}), {4}), false, none, {}, {}, {}, {}},
        {"edit of the first point only; the event has the field path",
         Command(kEdit, Plus(kBridge, {104}), {1, 2}, Value(uint16_t{9000}), {101, 5}), true,
         [](Tree& t) {
             // 9000 is above the highest MEP id and is stored as 8191. Point 2 keeps its default
             // 1, because an edit applies to the first id given, although the event names both.
             return t.Bridge().GetMPList().GetByID(1)->GetMepId() == 8191 &&
                    t.Bridge().GetMPList().GetByID(2)->GetMepId() == 1;
         },
         Plus(kBridge, {104}), {1, 2}, {}, {}},
        {"edit of a trunk's service", Command(kEdit, Plus(kTrunk, {113}), {1}, Value(0x1000000u), {102}), true,
         [](Tree& t) { return t.Trunk().GetTrunkMacRangeList().GetByID(1)->GetIsid() == 0xFFFFFFu; },
         Plus(kTrunk, {113}), {1}, {}, {}},
        {"edit of the bridge's EtherType", Command(kEdit, {101}, {1}, Value(uint16_t{100}), {112}), true,
         [](Tree& t) { return t.Bridge().GetEtherType() == 0x0600; }, {101}, {1}, {}, {}},
        {"edit of an unknown field", Command(kEdit, Plus(kBridge, {106}), {1}, Value(1u), {99}), false, none, {}, {},
         {}, {}},
        {"replace of the bridge tells nobody", Command(kReplace, {101}, {1}, Archived(ConfigCFMBridge())), true,
         [](Tree& t) { return t.Bridge().GetMPList().GetCount() == 0 && t.Bridge().GetBridgeValue() == 10; }, {101},
         {1}, {}, {}},
        {"replace of the first point only", Command(kReplace, Plus(kBridge, {104}), {2, 1}, Archived(mep77)), true,
         [](Tree& t) {
             // First means first in the command, not the lowest id: for {2, 1} point 2 receives 77
             // and point 1 keeps its 300.
             return t.Bridge().GetMPList().GetByID(2)->GetMepId() == 77 &&
                    t.Bridge().GetMPList().GetByID(1)->GetMepId() == 300;
         },
         Plus(kBridge, {104}), {2, 1}, {}, {}},
        {"the root's port option 3 edit", Command(kEdit, {}, {}, Value(false), {106}), true,
         [](Tree& t) { return !t.server.GetPortOption3(); }, {}, {}, {}, {}},
        {"the root enabled", Command(kEnable, {}, {}), true, [](Tree& t) { return t.server.IsEnabled(); }, {}, {}, {},
         {"ServerEnabled 1"}},
        {"the root replaced by an empty blob is reset", Command(kReplace, {}, {}), true,
         [](Tree& t) { return t.server.GetBridgeList().GetCount() == 0; }, {}, {}, {}, {"Detached"}},
        {"a point's RDI command changes nothing", Command(ConfigCFMServer::kCommandMPRDI, Plus(kBridge, {104}), {1, 2}),
         true, [](Tree& t) { return !t.Bridge().GetMPList().GetByID(1)->IsEnabled(); }, Plus(kBridge, {104}), {1, 2},
         {}, {}},
        {"a trunk's RDI command", Command(ConfigCFMServer::kCommandTrunkRDI, Plus(kBridge, {113}), {1}), true, none,
         Plus(kBridge, {113}), {1}, {}, {}},
        {"a command type of its own", Command(9, kBridge, {}), false, none, {}, {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new tree for each row keeps ids and recorded calls independent, so rows can be added,
        // removed or reordered freely.
        Tree t;
        EmProto_eHal::ConfigEventCFM event;
        std::vector<uint32_t> created;
        EXPECT_EQ(t.server.ApplyCommand(c.command, &event, &created), c.result);
        EXPECT_TRUE(c.holds(t));
        // A failed command still leaves its type and the root in the event.
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        // The event refers to the very root the command was applied to, compared by address.
        EXPECT_EQ(event.GetServer(), &t.server);
        // For a refused command both parts are empty, so the event must not name the objects the
        // command was aimed at.
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(Path(c.eventParent), c.eventIds));
        EXPECT_EQ(created, c.created);
        // A reset root reports just "Detached" here: the bridge that disappears with it brings no
        // "BridgeRemoved" line.
        EXPECT_EQ(t.hooks->calls, c.heard);
    }
}

// A field inside a point's or trunk's settings group is edited by the
// path (group, field) with that field's value alone; the group's id alone
// still replaces the whole group. The event carries the path the handler
// matches.
TEST(CFMRoot, AGroupFieldEditReadsOnlyThatField)
{
    // One edit of object 1 in the given list. A fields path of two ids is group and field, such as
    // {121, 105}; a single id such as {121} replaces the group from a complete archive.
    struct Case {
        const char* what;
        Ids list;
        Ids fields;
        EmProto_EBlob value;
        std::function<bool(Tree&)> holds;
    };
    // Serves as the complete group value for the two whole-group rows, one for the point and one
    // for the trunk.
    ConfigCFMAIS aisOn;
    aisOn.SetAisEnabled(true);
    // The explicit return type hands back a reference to the point's own block; without it the
    // lambda would return a copy. The rows capture this lambda by reference, so it has to outlive
    // the table.
    const auto pointAis = [](Tree& t) -> const ConfigCFMAIS& {
        return t.Bridge().GetMPList().GetByID(1)->GetBlocks()->aisParams;
    };
    const std::vector<Case> cases = {
        {"a point's AIS option A off", Plus(kBridge, {104}), {121, 105}, Value(false),
         [&](Tree& t) { return !pointAis(t).GetAisOptionA(); }},
        {"a point's AIS switched on", Plus(kBridge, {104}), {121, 102}, Value(uint8_t{1}),
         [&](Tree& t) { return pointAis(t).GetAisEnabled(); }},
        {"a point's whole AIS group", Plus(kBridge, {104}), {121}, Archived(aisOn),
         [&](Tree& t) { return pointAis(t).GetAisEnabled(); }},
        {"a point's TST count", Plus(kBridge, {104}), {123, 106}, Value(7u),
         [](Tree& t) { return t.Bridge().GetMPList().GetByID(1)->GetBlocks()->tstParams.GetTstCount() == 7; }},
        {"a trunk's AIS option A off", Plus(kBridge, {113}), {122, 105}, Value(false),
         [](Tree& t) { return !t.Trunk().GetAisParams().GetAisOptionA(); }},
        {"a trunk's LCK switched on", Plus(kBridge, {113}), {123, 102}, Value(uint8_t{1}),
         [](Tree& t) { return t.Trunk().GetLckParams().GetLckEnabled(); }},
        {"a trunk's whole AIS group", Plus(kBridge, {113}), {122}, Archived(aisOn),
         [](Tree& t) { return t.Trunk().GetAisParams().GetAisEnabled(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Tree t;
        EmProto_eHal::ConfigEventCFM event;
        bool applied = false;
        // The assignment sits inside the macro so that applied can be checked afterwards. If
        // reading the value throws, that is reported here and applied stays false, which fails the
        // next check too.
        EXPECT_NO_THROW(applied = t.server.ApplyCommand(Command(kEdit, c.list, {1}, c.value, c.fields), &event));
        EXPECT_TRUE(applied);
        EXPECT_TRUE(c.holds(t));
        // The event must carry the full path, group id included, not just the id of the field
        // inside the group.
        EXPECT_EQ(event.GetComponentId().AsVector(), c.fields);
    }
}

// Each list kind takes one object an add, through its owner.
TEST(CFMRoot, AddReachesEveryListKind)
{
    // A list to add to, the archive of the object, and how to count the result. The id defaults to
    // 2 because the tree starts with one item in each list except the points.
    struct Case {
        Ids list;
        EmProto_EBlob data;
        std::function<size_t(Tree&)> count;
        uint32_t id = 2;
    };
    // The points start at two, so their row subtracts one from the count and expects id 3. That
    // lets all the rows share the check for a count of 2.
    const std::vector<Case> cases = {
        {{101}, Archived(ConfigCFMBridge()), [](Tree& t) { return t.server.GetBridgeList().GetCount(); }},
        {Plus(kBridge, {102}), Archived(InterfaceFields()), [](Tree& t) { return t.Bridge().GetInterfaceList().GetCount(); }},
        {Plus(kBridge, {103}), Archived(LinkFields()), [](Tree& t) { return t.Bridge().GetLinkList().GetCount(); }},
        {Plus(kBridge, {104}), Archived(MpFields()), [](Tree& t) { return t.Bridge().GetMPList().GetCount() - 1; }, 3},
        {Plus(kBridge, {106}), Archived(MdLevelFields()), [](Tree& t) { return t.Bridge().GetMdLevelList().GetCount(); }},
        {Plus(kBridge, {107}), Archived(VlanFields()), [](Tree& t) { return t.Bridge().GetVlanList().GetCount(); }},
        {Plus(kVlan, {110}), Archived(MacRangeFields()), [](Tree& t) { return t.Vlan().GetMacRangeList().GetCount(); }},
        {Plus(kBridge, {113}), Archived(TrunkFields()), [](Tree& t) { return t.Bridge().GetTrunkList().GetCount(); }},
        {Plus(kTrunk, {113}), Archived(TrunkMacRangeFields()),
         [](Tree& t) { return t.Trunk().GetTrunkMacRangeList().GetCount(); }},
        {Plus(kBridge, {115}), Archived(CustomTlvFields()),
         [](Tree& t) { return t.Bridge().GetCustomTLVList().GetCount(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Path(c.list).ToString());
        Tree t;
        EmProto_EMultiComponentId created;
        // This form of the call returns the ids of new objects grouped under their list, where
        // ApplyCommand gives one flat path.
        EXPECT_TRUE(t.server.ApplyCommandCollectIds(Command(kAdd, c.list, {}, c.data), created));
        EXPECT_EQ(c.count(t), 2u);
        // For the MAC range row this is the path 101, 1, 107, 1, 110 with the single id 2.
        EXPECT_EQ(created, EmProto_EMultiComponentId(Path(c.list), {c.id}));
    }
}

// The owners' limits hold for commands too.
TEST(CFMRoot, AddsKeepTheOwnersLimits)
{
    Tree t;
    // BridgeFields already put one custom TLV in the bridge, so nine more fill the list to ten.
    // The add by command that follows would be the eleventh and must be refused with the count
    // unchanged.
    for (int i = 0; i < 9; ++i) t.Bridge().AddCustomTLV(CustomTlvFields());
    EXPECT_FALSE(t.server.ApplyCommand(Command(kAdd, Plus(kBridge, {115}), {}, Archived(CustomTlvFields()))));
    EXPECT_EQ(t.Bridge().GetCustomTLVList().GetCount(), 10u);
}

TEST(CFMRoot, TheFindersWalkTheTree)
{
    Tree t;
    ConfigCFMServer& s = t.server;
    // With this flag a finder accepts a path that goes on below its object. Without it the path
    // must end exactly there, as the pair of FindBridge calls shows for the same path.
    const int prefix = ConfigCFMServer::kMatchPrefix;
    EXPECT_EQ(s.FindBridge(Path(Plus(kBridge, {104, 1})), prefix), &t.Bridge());
    EXPECT_EQ(s.FindBridge(Path(Plus(kBridge, {104, 1}))), nullptr);
    EXPECT_EQ(s.FindMP(Path(Plus(kBridge, {104, 1}))), t.Bridge().GetMPList().GetByID(1));
    // The list id has to match the kind of object: 103 holds links, so a search for a point finds
    // nothing even though link 1 exists.
    EXPECT_EQ(s.FindMP(Path(Plus(kBridge, {103, 1}))), nullptr);
    EXPECT_EQ(s.FindInterface(Path(Plus(kBridge, {102, 1}))), t.Bridge().GetInterfaceList().GetByID(1));
    EXPECT_EQ(s.FindLink(Path(Plus(kBridge, {103, 1}))), t.Bridge().GetLinkList().GetByID(1));
    EXPECT_EQ(s.FindMDLevel(Path(Plus(kBridge, {106, 1}))), t.Bridge().GetMdLevelList().GetByID(1));
    EXPECT_EQ(s.FindVlan(Path(kVlan)), &t.Vlan());
    EXPECT_EQ(s.FindMacRange(Path(Plus(kVlan, {110, 1}))), t.Vlan().GetMacRangeList().GetByID(1));
    EXPECT_EQ(s.FindTrunk(Path(kTrunk)), &t.Trunk());
    EXPECT_EQ(s.FindTrunk(Path(Plus(kTrunk, {113, 1}))), nullptr);
    EXPECT_EQ(s.FindTrunk(Path(Plus(kTrunk, {113, 1})), prefix), &t.Trunk());
    EXPECT_EQ(s.FindTrunkMacRange(Path(Plus(kTrunk, {113, 1}))), t.Trunk().GetTrunkMacRangeList().GetByID(1));
    EXPECT_EQ(s.FindCustomTLV(Path(Plus(kBridge, {115, 1}))), t.Bridge().GetCustomTLVList().GetByID(1));
    // Three ways to find no bridge: an id that is not in the list, a list id other than 101, and a
    // path that stops at the list without naming an object.
    EXPECT_EQ(s.FindBridge(Path({101, 2})), nullptr);
    EXPECT_EQ(s.FindBridge(Path({102, 1})), nullptr);
    EXPECT_EQ(s.FindBridge(Path({101})), nullptr);
    // The list finders are less strict about length: the owner's path, the list's path or an
    // item's path all lead to the same list. Naming another list, or an owner that does not exist,
    // gives null.
    EXPECT_EQ(s.FindMPList(Path(kBridge)), &t.Bridge().GetMPList());
    EXPECT_EQ(s.FindMPList(Path(Plus(kBridge, {104, 1}))), &t.Bridge().GetMPList());
    EXPECT_EQ(s.FindMPList(Path(Plus(kBridge, {103}))), nullptr);
    EXPECT_EQ(s.FindTrunkMacRangeList(Path(Plus(kTrunk, {113}))), &t.Trunk().GetTrunkMacRangeList());
    EXPECT_EQ(s.FindMacRangeList(Path(kVlan)), &t.Vlan().GetMacRangeList());
    EXPECT_EQ(s.FindCustomTLVList(Path({101, 3})), nullptr);
}

// The version's own rows come before the statistics flag; what an older
// version lacks keeps its value.
TEST(CFMRoot, OlderVersionsKeepTheOptionsTheyLack)
{
    // Each text is the base component, the version number, the options that version has, and the
    // tail. Keeping these pieces apart leaves the version and options as the part that differs
    // between rows.
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent());
    // The leading 1 is the statistics flag, followed by an empty bridge list, so reading must also
    // clear the bridge that RootFields put in.
    const std::string tail = "1 " + ArchiveText(ConfigCFMServer::BridgeList());
    struct Case {
        std::string text;
        uint8_t optionByteBits;  // portOption3 | portOption4 << 1
        bool option0, option1, option2;
    };
    // Version 1 has no options, version 2 adds options 0 and 1, version 3 adds option 2, and
    // version 4 puts the option byte before those three. Options that are read become true; the
    // others keep the false set by RootFields.
    const Case cases[] = {
        {component + "1 " + tail, 2, false, false, false},
        {component + "2 1 1 " + tail, 2, true, true, false},
        {component + "3 1 1 1 " + tail, 2, true, true, true},
        {component + "4 1 1 1 1 " + tail, 1, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ConfigCFMServer s = RootFields();
        EmProto_EArchive ar = TestReader(c.text);
        s.SerializeIn(ar);
        // Nothing may be left over, which shows that the reader took exactly the values belonging
        // to that version.
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_TRUE(s.IsStatGroupEnabled());
        EXPECT_EQ(s.GetBridgeList().GetCount(), 0u);
        // Rebuilds the option byte from its two bits. Versions 1 to 3 leave the 2 from RootFields
        // (option 4 alone), while version 4 reads 1 (option 3 alone).
        EXPECT_EQ(s.GetPortOption3() | (s.GetPortOption4() << 1), c.optionByteBits);
        EXPECT_EQ(s.GetPortOption0(), c.option0);
        EXPECT_EQ(s.GetPortOption1(), c.option1);
        EXPECT_EQ(s.GetPortOption2(), c.option2);
    }
    // Version 4 is the newest one accepted. A 5 must fail with an error that names this class's
    // reader.
    EXPECT_EQ(SerializeErrorOf([&] { ReadArchive<ConfigCFMServer>(component + "5 "); }),
              "CFM::ConfigCFMServer::SerializeIn");
}

// Edit 106 sets bit 0 of the option byte only; the root writes the byte
// first after its version.
TEST(CFMRoot, TheOptionByteCarriesOptionsThreeAndFour)
{
    ConfigCFMServer s;
    // The option starts out on, so it is turned off first; the second edit then really has to set
    // the bit again.
    EXPECT_TRUE(Edit(s, ConfigCFMServer::kFieldPortOption3, "0 "));
    EXPECT_TRUE(Edit(s, ConfigCFMServer::kFieldPortOption3, "1 "));
    // The cast selects the base part alone. Taking it from s itself makes the expected text
    // contain whatever the root holds there.
    const std::string component = ArchiveText(static_cast<const EmProto_eHal::ConfigComponent&>(s));
    // After the component come version 4, option byte 1, options 0 to 2 as 1 1 1, the statistics
    // flag 0, and the bridge list.
    EXPECT_EQ(Archive(s), component + "4 1 1 1 1 0 " + ArchiveText(ConfigCFMServer::BridgeList()));
    // Setting bit 1 must leave bit 0 alone, so both options read true afterwards.
    EXPECT_TRUE(Edit(s, ConfigCFMServer::kFieldPortOption4, "1 "));
    EXPECT_TRUE(s.GetPortOption3());
    EXPECT_TRUE(s.GetPortOption4());
    // An empty path names no field, and ProcessEdit answers false instead of reading the value.
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("1 ");
    EXPECT_FALSE(s.ProcessEdit(none.begin(), none.end(), ar));
}

// A root read from fewer than two bytes is a new root, observers kept.
TEST(CFMRoot, AShortArchiveResetsTheRoot)
{
    for (const std::string text : {"", "1"}) {
        Tree t;
        t.server.SetEnabled(true);
        t.server.SetPortOption3(false);
        // The pointer is merely a marker that is not null; the test does not look behind it, just
        // checks that the reset keeps it.
        t.server.SetInterfaceTable(reinterpret_cast<const EmProto_EInterfaceTable*>(&t));
        // Drops what the setup calls reported, so that the reset's own notification is all that
        // remains to compare.
        t.hooks->calls.clear();
        EmProto_EArchive ar = TestReader(text);
        t.server.SerializeIn(ar);
        EXPECT_EQ(t.server.GetBridgeList().GetCount(), 0u);
        EXPECT_FALSE(t.server.IsEnabled());
        EXPECT_EQ(t.server.GetName(), "CFM");
        EXPECT_TRUE(t.server.GetPortOption3());
        EXPECT_NE(t.server.GetInterfaceTable(), nullptr);
        // The observer hears "Detached" and yet stays registered, as the size of 1 on the next
        // line shows. An observer must not take that call as proof that it was removed.
        EXPECT_EQ(t.hooks->calls, std::vector<std::string>{"Detached"});
        EXPECT_EQ(t.server.GetHooks()->Size(), 1u);
    }
}

TEST(CFMRoot, ObserversComeAndGoByName)
{
    ConfigCFMServer s;
    // There is no hook collection until the first AddHooks. After the last observer goes, the
    // collection remains with size 0, so callers have to allow for both states.
    EXPECT_EQ(s.GetHooks(), nullptr);
    auto first = std::make_shared<Recorder>();
    auto second = std::make_shared<Recorder>();
    s.AddHooks("x", first);
    // A second observer under the same name takes the first one's place. The first hears no
    // "Detached" and nothing of the bridge added later, and the size stays 1.
    s.AddHooks("x", second);
    EXPECT_EQ(first->calls, std::vector<std::string>{"Attached"});
    EXPECT_EQ(s.GetHooks()->Size(), 1u);
    EXPECT_EQ(s.AddBridge(ConfigCFMBridge()), 1u);
    s.RemoveHooks("x");
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Attached", "BridgeAdded 1", "Detached"}));
    // Removing a name that is not registered has no effect.
    s.RemoveHooks("y");
    EXPECT_EQ(s.GetHooks()->Size(), 0u);
}

TEST(CFMRoot, CopiesTakeTheTreeButNotTheObservers)
{
    Tree t;
    ConfigCFMServer copy(t.server);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(Archive(copy), Archive(t.server));
    // The parent links must lead to the copy. A link still aimed at the source would dangle once
    // the source is gone.
    EXPECT_EQ(copy.GetBridgeList().GetParentComponent(), &copy);
    EXPECT_EQ(copy.FindBridge(Path(kBridge))->GetParent(), &copy.GetBridgeList());
    ConfigCFMServer other;
    // Swap exchanges the trees, so copy is left with the empty list of other, and the moved
    // bridge's parent has to become the list it now lives in.
    other.Swap(copy);
    EXPECT_EQ(other.GetBridgeList().GetCount(), 1u);
    EXPECT_EQ(other.FindBridge(Path(kBridge))->GetParent(), &other.GetBridgeList());
    EXPECT_EQ(copy.GetBridgeList().GetCount(), 0u);
}

TEST(CFMEvent, StartsWithoutItsRootAndCopiesIt)
{
    EmProto_eHal::ConfigEventCFM event;
    EXPECT_EQ(event.GetServer(), nullptr);
    ConfigCFMServer root;
    event.SetServer(&root);
    event.SetCommandType(kEdit);
    // Clone returns a pointer to the base class that the caller owns, hence the unique_ptr and the
    // cast back to the CFM event.
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> clone(event.Clone());
    auto* cfm = dynamic_cast<EmProto_eHal::ConfigEventCFM*>(clone.get());
    ASSERT_NE(cfm, nullptr);
    // The clone points at the same root rather than at a copy of it, so the root must outlive each
    // event that refers to it.
    EXPECT_EQ(cfm->GetServer(), &root);
    EXPECT_EQ(cfm->GetCommandType(), kEdit);
    cfm->Clear();
    EXPECT_EQ(cfm->GetServer(), nullptr);
}

TEST(CFMRegistry, APortsProtocolServerHoldsTheRoot)
{
    const EProtocolDescriptor* d = EProtocolRegistry::Find("CFM");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->protocolType, 22);
    EPort port;
    EProtocolServer& server = port.GetProtocolServer();
    ConfigCFMServer* root = GetCFMServer(server);
    // Stops the test here, since root is dereferenced further down.
    ASSERT_NE(root, nullptr);
    EmProto_ECommandLog log;
    // Both commands travel in one log: the first adds the full bridge, the second has an empty
    // path and so enables the root itself.
    log.AddCommand(ConfigCFMServer::kProtocolType, Command(kAdd, {101}, {}, Archived(BridgeFields())));
    log.AddCommand(ConfigCFMServer::kProtocolType, Command(kEnable, {}, {}));
    server.ProcessTableMessage(configtest::TableMessage("CFM", log));
    EXPECT_TRUE(root->IsEnabled());
    // Asserted before the next line dereferences the same lookup. Finding point 1 with MEP id 300
    // shows that the whole bridge came through the message, not just an empty one.
    ASSERT_NE(root->FindMP(Path(Plus(kBridge, {104, 1}))), nullptr);
    EXPECT_EQ(root->FindMP(Path(Plus(kBridge, {104, 1})))->GetMepId(), 300);
}

}  // namespace
