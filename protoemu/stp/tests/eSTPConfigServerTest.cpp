// The STP root: its lists and paths, the commands of a table message as a
// table of cases (type x object set: result, the event's objects, the
// created path), the observers, its archive, copies, reset and dump, and
// its event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "stpTestSupport.h"

using namespace stptest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;
using EmProto_eHal::CommandPath::PathOf;

namespace server_test {

using Ids = std::vector<uint32_t>;
// These are the type numbers handed to Command() below. The table also sends 8, 9 and 10, which
// are accepted without changing the tree, and 0 and 11, which are refused.
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Bridge 1 with two interfaces, MSTI 1 (one VLAN range) and MSTI 2 (two)
// and a VLAN item; an instance, an instance set and a LAN range.
ConfigServer Tree()
{
    // The lists number their items from 1, so the bridge is found at {102, 1}, its interfaces at
    // {102, 1, 113, 1} and {102, 1, 113, 2}, and the ranges of MSTI 2 at {102, 1, 122, 2, 108, 1}
    // and {102, 1, 122, 2, 108, 2}. The paths and expected new IDs in the tests count on exactly
    // this content; another item here shifts them.
    ConfigServer server;
    ConfigBridge bridge;
    bridge.AddInterface(ConfigInterface());
    bridge.AddInterface(ConfigInterface());
    ConfigMultipleSpanningTreeInstances msti;
    msti.AddVlanRange(ConfigMSTIVLANRanges());
    bridge.AddMsti(msti);
    // The same local object goes in twice. AddMsti stores a copy, so this second range reaches
    // only MSTI 2 and the stored MSTI 1 stays at one range.
    msti.AddVlanRange(ConfigMSTIVLANRanges());
    bridge.AddMsti(msti);
    // A VLAN item has the same class as an MSTI but lives in a list of its own, under 127 instead
    // of 122. That lets the tests show where the two places are treated differently.
    bridge.AddVlan(ConfigMultipleSpanningTreeInstances());
    server.AddBridge(bridge);
    server.AddInstance(ConfigInstance());
    server.AddInstanceSet(ConfigInstanceSet());
    server.AddLAN(ConfigLAN());
    return server;
}

// Every call as a line.
class RootRecorder : public ESTPServerHooks {
public:
    // Attach and Detach are recorded without arguments, so a test sees how often and in which
    // order they come, but not for which root.
    void Attach(ConfigServer&) override { calls.push_back("Attach"); }
    void Detach(ConfigServer&) override { calls.push_back("Detach"); }
    void InterfaceLocalIdChanged(ConfigInterface&, uint32_t id) override
    {
        calls.push_back("InterfaceLocalIdChanged " + std::to_string(id));
    }
    void InterfaceRemoved(ConfigBridge&, uint32_t id) override { calls.push_back("InterfaceRemoved " + std::to_string(id)); }
    void BridgeAdded(ConfigServer&, uint32_t id) override { calls.push_back("BridgeAdded " + std::to_string(id)); }
    void BridgeRemoved(ConfigServer& s, uint32_t id) override
    {
        // Looks the bridge up from inside the call, so the line shows whether the hook runs before
        // or after the bridge leaves the list. "present 1" means it could still be found.
        calls.push_back("BridgeRemoved " + std::to_string(id) + " present " +
                        std::to_string(s.GetBridgeList().GetByID(id) != nullptr));
    }
    void ServerEnabled(ConfigServer& s, bool on) override
    {
        // Puts the announced value beside the one the root holds at that moment. "1 was 0"
        // therefore proves that the hook runs before the new state is stored.
        calls.push_back("ServerEnabled " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }
    void BridgeEnabled(ConfigBridge&, bool on) override { calls.push_back("BridgeEnabled " + std::to_string(on)); }
    // Hands over the lines and leaves the vector empty, so each expectation sees only the calls
    // made since the previous Take(). Skipping one lets its lines spill into the next comparison.
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};
using Calls = std::vector<std::string>;

}  // namespace server_test

using namespace server_test;

TEST(STPConfigServer, ItsListsNamesIdsParentsAndPaths)
{
    ConfigServer server = Tree();
    ConfigServer copy(server);
    ConfigServer assigned;
    assigned = server;
    // The source, a copy-constructed root and an assigned one must all pass the same checks. The
    // two copies are the harder case, since their lists have to be tied to the new root.
    for (ConfigServer* s : {&server, &copy, &assigned}) {
        EXPECT_EQ(s->GetName(), "STP");
        EXPECT_EQ(s->GetLocalId(), 0u);
        std::list<EmProto_eHal::ConfigComponent*> children;
        s->CollectChildren(children);
        // The order counts as well as the content: LANList comes last although its ID 103 is lower
        // than 104 and 105.
        const std::vector<std::pair<std::string, uint32_t>> expected = {
            {"BridgeList", 102}, {"InstanceList", 104}, {"InstanceSetList", 105}, {"LANList", 103}};
        // Has to be an ASSERT, because the loop below steps an iterator once per expected entry
        // and would run past the end of a shorter list.
        ASSERT_EQ(children.size(), expected.size());
        auto child = children.begin();
        for (const auto& [name, id] : expected) {
            EXPECT_EQ((*child)->GetName(), name);
            EXPECT_EQ((*child)->GetLocalId(), id);
            // Compares with the root being visited, so a copied list that still pointed at the
            // source root would fail here.
            EXPECT_EQ((*child)->GetParent(), s);
            ++child;
        }
        // A round trip: the object found by a path must give the same path back. The paths below
        // go down to six IDs, so a wrong link at a deeper level of a copied tree shows up too.
        EXPECT_EQ(PathOf(*s->FindInterface(Path({102, 1, 113, 2}))).AsVector(), (Ids{102, 1, 113, 2}));
        EXPECT_EQ(PathOf(*s->FindMstiVlanRange(Path({102, 1, 122, 2, 108, 1}))).AsVector(),
                  (Ids{102, 1, 122, 2, 108, 1}));
        EXPECT_EQ(PathOf(*s->FindVlanListItem(Path({102, 1, 127, 1}))).AsVector(), (Ids{102, 1, 127, 1}));
        EXPECT_EQ(PathOf(*s->FindLAN(Path({103, 1}))).AsVector(), (Ids{103, 1}));
    }
}

TEST(STPConfigServer, TheFindersAndTheLookup)
{
    ConfigServer server = Tree();
    // Later expectations dereference this pointer, hence the ASSERT after it. The server is not
    // changed in this test, so the pointers taken from it stay good to the end.
    ConfigBridge* bridge = server.FindBridge(Path({102, 1}));
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(server.FindBridge(Path({102, 1, 113, 1})), nullptr) << "exact: the path goes on";
    // With kMatchPrefix the finder accepts the longer path and answers with the bridge that its
    // first two IDs name. The default above demands that the path ends at the object.
    EXPECT_EQ(server.FindBridge(Path({102, 1, 113, 1}), ConfigServer::kMatchPrefix), bridge);
    EXPECT_EQ(server.FindBridge(Path({102})), nullptr) << "ends early";
    EXPECT_EQ(server.FindBridge(Path({103, 1})), nullptr) << "another list";
    // The path names an existing MSTI, but FindInterface accepts only objects under 113, so it
    // gives null instead of an object of another kind.
    EXPECT_EQ(server.FindInterface(Path({102, 1, 122, 1})), nullptr);
    EXPECT_EQ(server.FindMsti(Path({102, 1, 122, 2, 108}), ConfigServer::kMatchPrefix),
              bridge->GetMstiList().GetByID(2));
    EXPECT_EQ(server.FindMstiVlanRange(Path({102, 1, 122, 1, 108, 2})), nullptr) << "MSTI 1 has one range";
    EXPECT_EQ(server.FindMstiVlanRange(Path({102, 1, 127, 1, 108, 1})), nullptr) << "VLAN items are not searched";
    EXPECT_EQ(server.FindInstance(Path({104, 1})), server.GetInstanceList().GetByID(1));
    EXPECT_EQ(server.FindInstanceSet(Path({105, 1})), server.GetInstanceSetList().GetByID(1));
    EXPECT_EQ(server.FindInstanceSet(Path({105, 2})), nullptr);

    // Lookup differs from the finders above in that one call serves every kind of object, and it
    // returns lists as well as their items. A path of odd length here ends at a list and one of
    // even length at an item.
    struct Case {
        Ids path;
        EmProto_eHal::ConfigComponent* found;
    };
    for (const Case& c : std::vector<Case>{
             {{102}, &server.GetBridgeList()},
             {{102, 1}, bridge},
             {{102, 1, 113}, &bridge->GetInterfaceList()},
             {{102, 1, 122, 2, 108}, &bridge->GetMstiList().GetByID(2)->GetVlanList()},
             {{102, 1, 122, 2, 108, 2}, bridge->GetMstiList().GetByID(2)->GetVlanList().GetByID(2)},
             {{102, 1, 127}, &bridge->GetVlanList()},
             {{103}, &server.GetLANList()},
             {{104, 1}, server.GetInstanceList().GetByID(1)},
             {{105}, &server.GetInstanceSetList()},
             {{106}, nullptr},
             {{102, 2}, nullptr},
             {{102, 1, 113, 9}, nullptr},
         }) {
        // The message gives only the length of the path, not its IDs, so several rows share the
        // same number when one fails.
        EXPECT_EQ(server.Lookup(Path(c.path)), c.found) << Path(c.path).AsVector().size();
    }
}

// Each row runs twice on a fresh tree, once through the overload that fills an event and a created
// path, and once through the one that fills only an object set.
TEST(STPConfigServer, TheCommandTable)
{
    struct Case {
        const char* name;
        ESingleCommand command;
        bool result;
        // What the event must name afterwards, which is not always what the command named. Both
        // stay empty when the command is refused.
        Ids eventParent, eventIds;
        // Also steers the second half of the loop: an empty path here means that the other
        // overload must hand back an empty object set.
        Ids created;  // for adds
        // May be null when the result and the event say enough; the loop tests it before calling.
        std::function<void(ConfigServer&)> check;
    };
    // Both contents differ from the defaults, so a check can tell an object built from the archive
    // from one that was merely created. The bridge has no interfaces, which the replace row relies
    // on.
    ConfigBridge named;
    named.SetName("new");
    named.SetBridgePriority(4096);
    const EmProto_EBlob bridge = Archived(named);
    ConfigInterface cost7;
    cost7.SetCost(7);
    const EmProto_EBlob iface = Archived(cost7);
    // An empty parent with no IDs names the root itself, while an empty parent with ID 102 names
    // the bridge list. In edit rows the last argument picks the field: {102}, {1}, 1000, {109}
    // sets field 109 of bridge 1 to 1000.
    const std::vector<Case> cases = {
        // --- add: one list of each place ---
        {"add a bridge", Command(kAdd, {102}, {}, bridge), true, {102}, {2}, {102, 2},
         [](ConfigServer& s) { EXPECT_EQ(s.FindBridge(Path({102, 2}))->GetName(), "new"); }},
        {"add an interface", Command(kAdd, {102, 1, 113}, {}, iface), true, {102, 1, 113}, {3}, {102, 1, 113, 3},
         [](ConfigServer& s) { EXPECT_EQ(s.FindInterface(Path({102, 1, 113, 3}))->GetCost(), 7u); }},
        {"add an instance", Command(kAdd, {104}, {}, Archived(InstanceFields())), true, {104}, {2}, {104, 2}, nullptr},
        {"add an instance set", Command(kAdd, {105}, {}, Archived(InstanceSetFields())), true, {105}, {2}, {105, 2},
         nullptr},
        {"add a LAN", Command(kAdd, {103}, {}, Archived(ConfigLAN())), true, {103}, {2}, {103, 2}, nullptr},
        {"add an MSTI", Command(kAdd, {102, 1, 122}, {}, Archived(MstiFields())), true, {102, 1, 122}, {3},
         {102, 1, 122, 3}, nullptr},
        {"add a VLAN item", Command(kAdd, {102, 1, 127}, {}, Archived(MstiFields())), true, {102, 1, 127}, {2},
         {102, 1, 127, 2}, nullptr},
        {"add a VLAN range", Command(kAdd, {102, 1, 122, 2, 108}, {}, Archived(RangeFields())), true,
         {102, 1, 122, 2, 108}, {3}, {102, 1, 122, 2, 108, 3},
         [](ConfigServer& s) { EXPECT_EQ(s.FindMstiVlanRange(Path({102, 1, 122, 2, 108, 3}))->GetStartVlan(), 10u); }},
        {"add to the root", Command(kAdd, {}, {}, bridge), false, {}, {}, {}, nullptr},
        {"add to 106", Command(kAdd, {106}, {}, bridge), false, {}, {}, {}, nullptr},
        {"add to an absent bridge", Command(kAdd, {102, 5, 113}, {}, iface), false, {}, {}, {}, nullptr},
        {"add ranges to a VLAN item", Command(kAdd, {102, 1, 127, 1, 108}, {}, Archived(RangeFields())), false, {},
         {}, {}, nullptr},
        // --- remove ---
        {"remove both interfaces", Command(kRemove, {102, 1, 113}, {1, 2}), true, {102, 1, 113}, {1, 2}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindBridge(Path({102, 1}))->GetInterfaceList().Size(), 0u); }},
        {"remove unknown interfaces", Command(kRemove, {102, 1, 113}, {7, 8}), false, {}, {}, {}, nullptr},
        {"remove the bridge", Command(kRemove, {102}, {1}), true, {102}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetBridgeList().Size(), 0u); }},
        {"remove a VLAN range", Command(kRemove, {102, 1, 122, 2, 108}, {2}), true, {102, 1, 122, 2, 108}, {2}, {},
         nullptr},
        {"remove an instance set", Command(kRemove, {105}, {1}), true, {105}, {1}, {}, nullptr},
        {"remove from the root", Command(kRemove, {}, {102}), false, {}, {}, {}, nullptr},
        // --- enable and disable: every object named ---
        {"enable the root", Command(kEnable, {}, {}), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.IsEnabled()); }},
        {"enable two interfaces", Command(kEnable, {102, 1, 113}, {1, 2}), true, {102, 1, 113}, {1, 2}, {},
         [](ConfigServer& s) {
             // Both are checked because enable works through all the IDs named, unlike replace,
             // which stops at the first.
             EXPECT_TRUE(s.FindInterface(Path({102, 1, 113, 1}))->IsEnabled());
             EXPECT_TRUE(s.FindInterface(Path({102, 1, 113, 2}))->IsEnabled());
         }},
        {"enable an absent and a present MSTI", Command(kEnable, {102, 1, 122}, {9, 2}), true, {102, 1, 122}, {2}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.FindMsti(Path({102, 1, 122, 2}))->IsEnabled()); }},
        {"enable a VLAN item", Command(kEnable, {102, 1, 127}, {1}), true, {102, 1, 127}, {1}, {}, nullptr},
        {"enable a LAN", Command(kEnable, {103}, {1}), true, {103}, {1}, {}, nullptr},
        {"enable a VLAN range", Command(kEnable, {102, 1, 122, 1, 108}, {1}), false, {}, {}, {}, nullptr},
        {"enable a list", Command(kEnable, {}, {102}), false, {}, {}, {},
         [](ConfigServer& s) { EXPECT_FALSE(s.GetBridgeList().IsEnabled()); }},
        {"disable an instance", Command(kDisable, {104}, {1}), true, {104}, {1}, {}, nullptr},
        // --- replace: the first ID only ---
        {"replace the bridge", Command(kReplace, {102}, {1}, bridge), true, {102}, {1}, {},
         [](ConfigServer& s) {
             // Replace exchanges the whole content: the two interfaces from Tree() are gone, since
             // the archived bridge had none, yet the object is still found at {102, 1}.
             const ConfigBridge* b = s.FindBridge(Path({102, 1}));
             EXPECT_EQ(b->GetBridgePriority(), 4096u);
             EXPECT_EQ(b->GetLocalId(), 1u) << "keeps its ID";
             EXPECT_EQ(b->GetInterfaceList().Size(), 0u) << "the new content's";
         }},
        {"replace two interfaces: the first only", Command(kReplace, {102, 1, 113}, {2, 1}, iface), true,
         {102, 1, 113}, {2, 1}, {},
         [](ConfigServer& s) {
             // The command names {2, 1}, so interface 2 takes the new cost 7 and interface 1 keeps
             // its default of 1. The event still lists both IDs, so a listener cannot read from it
             // which one was replaced.
             EXPECT_EQ(s.FindInterface(Path({102, 1, 113, 2}))->GetCost(), 7u);
             EXPECT_EQ(s.FindInterface(Path({102, 1, 113, 1}))->GetCost(), 1u);
         }},
        {"replace an absent one", Command(kReplace, {104}, {9}, Archived(InstanceFields())), false, {}, {}, {}, nullptr},
        {"replace the root", Command(kReplace, {}, {}, Archived(Tree())), true, {}, {}, {}, nullptr},
        // --- edit ---
        {"edit the port flag", Command(kEdit, {}, {}, Value(true), {101}), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_TRUE(s.GetPortValue()); }},
        {"edit the whole bridge list", Command(kEdit, {}, {}, Archived(ConfigServer().GetBridgeList()), {102}), true,
         {}, {}, {}, [](ConfigServer& s) { EXPECT_EQ(s.GetBridgeList().Size(), 0u); }},
        {"edit the root's name", Command(kEdit, {}, {}, Value(std::string("S")), {1}), true, {}, {}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.GetName(), "S"); }},
        {"edit a bridge's hello", Command(kEdit, {102}, {1}, Value(1000u), {109}), true, {102}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindBridge(Path({102, 1}))->GetHelloInterval(), 1000u); }},
        {"edit an interface's cost 0", Command(kEdit, {102, 1, 113}, {1}, Value(0u), {101}), true, {102, 1, 113}, {1},
         {}, [](ConfigServer& s) { EXPECT_EQ(s.FindInterface(Path({102, 1, 113, 1}))->GetCost(), 1u); }},
        {"edit a VLAN range", Command(kEdit, {102, 1, 122, 2, 108}, {2}, Value(30u), {102}), true,
         {102, 1, 122, 2, 108}, {2}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindMstiVlanRange(Path({102, 1, 122, 2, 108, 2}))->GetStartVlan(), 30u); }},
        {"edit an instance set once", Command(kEdit, {105}, {1}, Value(std::string("x")), {102}), true, {105}, {1}, {},
         [](ConfigServer& s) { EXPECT_EQ(s.FindInstanceSet(Path({105, 1}))->GetSetId(), "x"); }},
        {"edit an MSTI's ranges: nothing read", Command(kEdit, {102, 1, 122}, {1}, {}, {108}), true, {102, 1, 122},
         {1}, {}, nullptr},
        {"edit a VLAN range's 101", Command(kEdit, {102, 1, 122, 2, 108}, {2}, Value(3u), {101}), false, {}, {}, {},
         nullptr},
        {"edit an absent bridge", Command(kEdit, {102}, {9}, Value(1000u), {109}), false, {}, {}, {}, nullptr},
        // --- the handler's own types, and none ---
        {"type 8", Command(8, {102}, {1}), true, {102}, {1}, {}, nullptr},
        {"type 9 naming nothing", Command(9, {106}, {4}), true, {106}, {4}, {}, nullptr},
        {"type 10", Command(10, {}, {}), true, {}, {}, {}, nullptr},
        {"type 11", Command(11, {102}, {1}), false, {}, {}, {}, nullptr},
        {"type 0", Command(0, {}, {}), false, {}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new tree for each row keeps the rows independent; otherwise the removed bridge would
        // break the rows after it.
        ConfigServer server = Tree();
        const std::string before = Text(server);
        EmProto_eHal::ConfigEventSTP event;
        // Starts with a path that no row creates, so it can be seen whether the call wrote to it.
        // A successful add puts the new path there, a refused add empties it, and other commands
        // leave {99}.
        EmProto_EComponentId created = Path({99});
        EXPECT_EQ(server.ApplyConfigEvent(c.command, &event, &created), c.result);
        // The event gets its root and command type even when the command is refused, so these two
        // are checked without looking at the result.
        EXPECT_EQ(event.GetServer(), &server);
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        // Enabling {9, 2} leaves only {2} here, because 9 does not exist. Types 8 to 10 pass the
        // named objects on unchecked: type 9 reports {106}, {4} although the tree has no such
        // list.
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        if (c.command.GetType() == kAdd) {
            EXPECT_EQ(created.AsVector(), c.created);
        } else {
            EXPECT_EQ(created.AsVector(), Ids{99}) << "only an add gives a path";
        }
        // Compares whole archives, so a half-applied command would show up wherever it left a
        // trace. Types 8 and above are included although some succeed, because they must not touch
        // the tree.
        if (!c.result || c.command.GetType() >= 8) {
            EXPECT_EQ(Text(server), before) << "nothing changed";
        }
        if (c.check) c.check(server);

        ConfigServer again = Tree();
        // Filled beforehand so that a call which leaves the argument alone is caught: the rows
        // expect it to be overwritten, if only with an empty set.
        EmProto_EMultiComponentId objects(Ids{5}, Ids{5});
        EXPECT_EQ(again.ApplyConfigEvent(c.command, objects), c.result);
        // Only a successful add reports objects through this overload. Adding a bridge gives
        // parent {102} and ID 2; removing or enabling one succeeds with an empty set.
        if (c.created.empty()) {
            EXPECT_EQ(objects, EmProto_EMultiComponentId());
        } else {
            EXPECT_EQ(objects, EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        }
    }
}

TEST(STPConfigServer, TheObservers)
{
    ConfigServer server;
    auto recorder = std::make_shared<RootRecorder>();
    // A null observer is refused and nothing is registered, which is why GetHooks() still gives
    // null on the next line.
    EXPECT_FALSE(server.AddHooks("null", nullptr));
    EXPECT_EQ(server.GetHooks(), nullptr);
    EXPECT_TRUE(server.AddHooks("rec", recorder));
    EXPECT_EQ(recorder->Take(), Calls{"Attach"});

    server.SetEnabled(true);
    EXPECT_EQ(recorder->Take(), Calls{"ServerEnabled 1 was 0"});
    ConfigBridge bridge;
    bridge.AddInterface(ConfigInterface());
    // The bridge gets its interface before it joins the root, so that interface is never
    // announced. It still takes ID 1, and the one added by command below becomes 2.
    EXPECT_EQ(server.AddBridge(bridge), 1u);
    EXPECT_EQ(recorder->Take(), Calls{"BridgeAdded 1"}) << "a copied bridge announces no interface";

    // An interface added below the root is announced with its new ID; an
    // add and a remove of a bridge by command go through the root.
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kAdd, {102, 1, 113}, {}, Archived(ConfigInterface()))));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceLocalIdChanged 2"});
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kRemove, {102, 1, 113}, {1})));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceRemoved 1"});
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kEnable, {102}, {1})));
    EXPECT_EQ(recorder->Take(), Calls{"BridgeEnabled 1"});
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kAdd, {102}, {}, Archived(ConfigBridge()))));
    EXPECT_EQ(recorder->Take(), Calls{"BridgeAdded 2"});
    // Bridge 7 does not exist but is announced all the same, so an observer must cope with an ID
    // it cannot find. The command still succeeds because bridge 2 was there.
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kRemove, {102}, {2, 7})));
    EXPECT_EQ(recorder->Take(), (Calls{"BridgeRemoved 2 present 1", "BridgeRemoved 7 present 0"}));

    // Archive reads tell nobody but the reset they begin with; copies carry
    // no observers.
    EmProto_EArchive in = TestReader(Text(Tree()));
    // The observer stays registered through the read although it is told Detach and gets no new
    // Attach; the reset further down reaches it again.
    server.SerializeIn(in);
    EXPECT_EQ(recorder->Take(), Calls{"Detach"});
    ConfigServer copy(server);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    server.Reset();
    EXPECT_EQ(recorder->Take(), Calls{"Detach"});
    ASSERT_NE(server.GetHooks(), nullptr) << "a reset keeps its observers";
    server.RemoveHooks("rec");
    EXPECT_EQ(recorder->Take(), Calls{"Detach"});
    // The name is already gone, so the second removal does nothing and the observer is not told
    // Detach again.
    server.RemoveHooks("rec");
    EXPECT_EQ(recorder->Take(), Calls{});
    // The state changes from on to off, so an observer still registered would have had a line to
    // record.
    server.SetEnabled(false);
    EXPECT_EQ(recorder->Take(), Calls{});
}

TEST(STPConfigServer, ArchivesCopiesAndReset)
{
    ConfigServer server = Tree();
    server.SetEnabled(true);
    // The setter takes a number but the flag reads back as true or false: 5 becomes true and
    // stands in the archive as 1, not 5.
    server.SetPortFlag(5);
    EXPECT_TRUE(server.GetPortValue());
    const std::string bytes = Text(server);
    // "2 1 " is four characters long, hence the + 4. The version is 2, and the port flag follows
    // it directly.
    EXPECT_EQ(bytes.substr(0, Component("STP", 0).size() + 4), Component("STP", 0) + "2 1 ")
        << "the version, then the flag";
    const ConfigServer read = Read<ConfigServer>(bytes);
    EXPECT_EQ(Text(read), bytes);
    EXPECT_TRUE(read.GetPortValue());

    // An archive with a lone byte leaves a reset root.
    ConfigServer lone = Tree();
    // Without some change to lose, the comparison could not tell a reset from a read that did
    // nothing. The tree content and this name must both be gone.
    lone.SetName("x");
    EmProto_EArchive one = TestReader("1");
    lone.SerializeIn(one);
    EXPECT_EQ(Text(lone), Text(ConfigServer()));

    // The neighbours on both sides of version 2 are refused, so an older or a newer archive raises
    // the error instead of being read as if it were current.
    for (const char* version : {"1 ", "3 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigServer>(Component("STP", 0) + version); }),
                  "STP::ConfigServer::SerializeIn")
            << version;
    }

    ConfigServer copy(server);
    EXPECT_EQ(Text(copy), bytes);
    EXPECT_TRUE(copy.GetPortValue());
    server.Reset();
    // Compares with a newly built root, so the enabled state, the port flag and all list content
    // must be back at their defaults.
    EXPECT_EQ(Text(server), Text(ConfigServer()));
    EXPECT_EQ(server.GetCommandLog().GetSize(), 0u);
    EXPECT_EQ(server.GetCommandLog().GetHeaderWord(), 1);
}

TEST(STPConfigServer, TheDump)
{
    ConfigServer server;
    // Added before the instance but printed after it: the dump goes by the fixed order of the
    // lists, InstanceList then InstanceSetList, and not by the order of the calls.
    server.AddInstanceSet(InstanceSetFields());
    ConfigInstance instance = InstanceFields();
    server.AddInstance(instance);
    // The root's own lines come first, then one block for each item, closed by an empty line. The
    // empty bridge and LAN lists leave no trace, and the instance IDs keep a comma and space after
    // the last one.
    EXPECT_EQ(server.ToString(),
              "enabled: 0\nname: STP\nlocalId: 0\n"
              "enabled: 1\nname: inst\nlocalId: 1\nrootMAC: 00:00:00:00:00:0b\nrootSystemId: 1\nrootPriority: 8192\n"
              "rootCost: 5\nstart: 100\nstop: 199\n\n"
              "enabled: 1\nname: set\nlocalId: 1\nid: s1\nrev #: 2\ninstance Id list: 3, 7, \n\n");
}

TEST(STPConfigServer, TheEvent)
{
    ConfigServer server;
    EmProto_eHal::ConfigEventSTP event;
    EXPECT_EQ(event.GetServer(), nullptr);
    event.SetServer(&server);
    event.SetCommandType(kAdd);
    // Clone() gives a base pointer that the caller has to delete, so it goes straight into a
    // unique_ptr. The cast then proves that the copy is still an STP event and was not cut down to
    // its base.
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> clone(event.Clone());
    auto* same = dynamic_cast<EmProto_eHal::ConfigEventSTP*>(clone.get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(same->GetServer(), &server);
    EXPECT_EQ(same->GetCommandType(), kAdd);

    EmProto_eHal::EmProto_ConfigEvent plain;
    plain.SetCommandType(kRemove);
    // A plain event has no root to give, so the new event starts with null but takes over the
    // command type.
    EmProto_eHal::ConfigEventSTP fromPlain(plain);
    EXPECT_EQ(fromPlain.GetServer(), nullptr);
    EXPECT_EQ(fromPlain.GetCommandType(), kRemove);
    // Overwrites only what the plain event has: the type goes from kAdd to kRemove while the root
    // set earlier stays. An event reused this way still points at its old root until Clear().
    event.Copy(plain);
    EXPECT_EQ(event.GetServer(), &server) << "a plain event leaves the root";
    EXPECT_EQ(event.GetCommandType(), kRemove);

    EmProto_eHal::ConfigEventSTP other;
    other = event;
    EXPECT_EQ(other.GetServer(), &server);
    // Copying onto itself must not clear the root before reading it.
    other.Assign(other);
    EXPECT_EQ(other.GetServer(), &server) << "self-assignment keeps it";
    EmProto_eHal::ConfigEventSTP copied(other);
    EXPECT_EQ(copied.GetServer(), &server);
    other.Clear();
    EXPECT_EQ(other.GetServer(), nullptr);
    EXPECT_EQ(other.GetCommandType(), 0);
}
