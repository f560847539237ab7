// The host's commands on the OSPFv3 tree: one table of commands over the
// six kinds of object, each with what it applies, the event it yields and
// what the hooks hear (old value in the object, new as the argument).
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eCommandLog.h"
#include "eOSPF3Server.h"
#include "ospf3TestSupport.h"
#include "recordingFilterManager.h"

using namespace ospf3test;
using configtest::Archived;
using configtest::Command;
using configtest::Value;

namespace {

using Ids = std::vector<uint32_t>;
// kModify is the replace command, which puts a whole archived object in place of the one named;
// kEdit changes a single field, given by the field path after the archive.
constexpr int kModify = EOSPF3Server::kCommandReplace;
constexpr int kEnable = EOSPF3Server::kCommandEnable;
constexpr int kDisable = EOSPF3Server::kCommandDisable;
constexpr int kAdd = EOSPF3Server::kCommandAdd;
constexpr int kRemove = EOSPF3Server::kCommandRemove;
constexpr int kEdit = EOSPF3Server::kCommandEdit;

// The route range gives the archive a child list that is not empty, so the router rows send more
// than plain fields.
EOSPF3Router RouterWithId(uint32_t routerId)
{
    EOSPF3Router router;
    router.SetRouterId(routerId);
    router.AddRouteRange(EOSPF3RouteRange());
    return router;
}

EOSPF3Interface InterfaceWithMetric(uint32_t metric)
{
    EOSPF3Interface iface;
    iface.SetLinkMetric(metric);
    return iface;
}

// One row of the table: a command and what it must lead to. The test checks the expectations of
// every row, so an empty value counts too: an empty told means that the hooks must hear nothing.
struct CommandCase {
    const char* name;
    ESingleCommand command;
    bool applied;
    Ids eventParent;
    Ids eventIds;
    // Compared as a whole and in order. A line gives the hook, the object's path, the new value
    // and last what the object holds at that moment: 0.1.1.1.1 7 0 is an interface told of id 7
    // while it still has 0. For a removal the last number is 1 while the object is still there.
    std::vector<std::string> told;
    std::function<bool(Tree&)> holds;
    // Full path of the object an add made. The default lets the other rows leave it out and still
    // demands an empty path from them.
    Ids created = {};
};

// The objects to archive are made first, each with one value unlike its default, so that the check
// of its row passes only when the archive was really read.
std::vector<CommandCase> Cases()
{
    EOSPF3UserLSA networkLsa;
    networkLsa.SetLSAType(EOSPF3LSABase::kNetwork);
    EOSPF3NetworkRange grid;
    grid.SetRows(3);
    EOSPF3UserLSAGroup group;
    group.SetAreaId(8);
    // Paths go down from the server by list number and object id: 0.1 is the router list, and
    // below router 1 list 1 holds interfaces, 2 route ranges, 3 user LSA groups and 9 network
    // ranges; 0.1.1.3.1.1 is the user LSA list of group 1. Commands on the server itself have an
    // empty parent and id 0. The router add sends parent 7.1 and is still applied, with an event
    // and a created path that start with 0.
    return {
        {"server enable", Command(kEnable, {}, {0}), true, {}, {0}, {"ServerEnabledChanged 0 1 0"},
         [](Tree& t) { return t.server.IsEnabled(); }},
        {"server edit", Command(kEdit, {}, {0}, Value(true), {3}), true, {}, {0}, {},
         [](Tree& t) { return t.server.GetParam3(); }},
        {"server edit of an unknown field", Command(kEdit, {}, {0}, Value(true), {5}), false, {}, {}, {},
         [](Tree& t) { return !t.server.GetParam3(); }},
        {"router modify", Command(kModify, {0, 1}, {1, 4}, Archived(RouterWithId(77))), true, {0, 1}, {1, 4}, {},
         [](Tree& t) {
             // The archive replaces the router's lists along with its fields, so the tree's
             // interface is gone, while the local id and the parent stay those of the replaced
             // router. Id 4 names no router, yet it stays in the event because router 1 was
             // changed.
             return t.Router().GetRouterId() == 77 && t.Router().GetInterfaceList().Size() == 0 &&
                    t.Router().GetLocalId() == 1 && t.Router().GetParent() == &t.server;
         }},
        {"modify without ids", Command(kModify, {0, 1}, {}, Archived(RouterWithId(77))), false, {}, {}, {},
         [](Tree& t) { return t.Router().GetRouterId() == 0; }},
        {"interface modify", Command(kModify, {0, 1, 1, 1}, {1}, Archived(InterfaceWithMetric(30))), true,
         {0, 1, 1, 1}, {1}, {"InterfaceIdChanged 0.1.1.1.1 1 1"},
         [](Tree& t) { return t.Interface().GetLinkMetric() == 30; }},
        {"network range modify", Command(kModify, {0, 1, 1, 9}, {1}, Archived(grid)), true, {0, 1, 1, 9}, {1}, {},
         [](Tree& t) { return t.Router().GetNetworkRangeByID(1)->GetRows() == 3; }},
        {"user LSA modify", Command(kModify, {0, 1, 1, 3, 1, 1}, {1}, Archived(networkLsa)), true,
         {0, 1, 1, 3, 1, 1}, {1}, {},
         [](Tree& t) { return t.server.FindUserLSA({0, 1, 1, 3, 1, 1, 1})->GetLSA().GetType() == 1; }},
        {"router enable", Command(kEnable, {0, 1}, {1}), true, {0, 1}, {1}, {"RouterEnabledChanged 0.1.1 1 0"},
         [](Tree& t) { return t.Router().IsEnabled(); }},
        {"interface enable", Command(kEnable, {0, 1, 1, 1}, {1}), true, {0, 1, 1, 1}, {1},
         {"InterfaceEnabledChanged 0.1.1.1.1 1 0"}, [](Tree& t) { return t.Interface().IsEnabled(); }},
        {"route ranges enable, each named", Command(kEnable, {0, 1, 1, 2}, {1, 2}), true, {0, 1, 1, 2}, {1, 2}, {},
         [](Tree& t) {
             return t.Router().GetRouteRangeByID(1)->IsEnabled() && t.Router().GetRouteRangeByID(2)->IsEnabled();
         }},
        {"network range, group and user LSA enable", Command(kEnable, {0, 1, 1, 9}, {1}), true, {0, 1, 1, 9}, {1}, {},
         [](Tree& t) { return t.Router().GetNetworkRangeByID(1)->IsEnabled(); }},
        {"user LSA disable", Command(kDisable, {0, 1, 1, 3, 1, 1}, {1}), true, {0, 1, 1, 3, 1, 1}, {1}, {},
         [](Tree& t) { return !t.server.FindUserLSA({0, 1, 1, 3, 1, 1, 1})->IsEnabled(); }},
        {"enable of nothing", Command(kEnable, {0, 1}, {9}), false, {}, {}, {}, [](Tree&) { return true; }},
        {"router add", Command(kAdd, {7, 1}, {}, Archived(RouterWithId(5))), true, {0, 1}, {2},
         {"RouterAdded 0 2 1"}, [](Tree& t) { return t.server.GetRouterByID(2)->GetRouterId() == 5; }, {0, 1, 2}},
        {"second interface add", Command(kAdd, {0, 1, 1, 1}, {}, Archived(EOSPF3Interface())), false, {}, {}, {},
         [](Tree& t) { return t.Router().GetInterfaceList().Size() == 1; }},
        {"route range add", Command(kAdd, {0, 1, 1, 2}, {}, Archived(EOSPF3RouteRange())), true, {0, 1, 1, 2}, {3},
         {}, [](Tree& t) { return t.Router().GetRouteRangeList().Size() == 3; }, {0, 1, 1, 2, 3}},
        {"group add", Command(kAdd, {0, 1, 1, 3}, {}, Archived(group)), true, {0, 1, 1, 3}, {2}, {},
         [](Tree& t) { return t.Router().GetUserLSAGroupByID(2)->GetAreaId() == 8; }, {0, 1, 1, 3, 2}},
        {"user LSA add", Command(kAdd, {0, 1, 1, 3, 1, 1}, {}, Archived(networkLsa)), true, {0, 1, 1, 3, 1, 1}, {2},
         {}, [](Tree& t) { return t.server.FindUserLSA({0, 1, 1, 3, 1, 1, 2}) != nullptr; }, {0, 1, 1, 3, 1, 1, 2}},
        {"add under no list", Command(kAdd, {0, 1, 1, 4}, {}, Archived(group)), false, {}, {}, {},
         [](Tree&) { return true; }},
        {"router remove, one of them there", Command(kRemove, {0, 1}, {1, 9}), true, {0, 1}, {1, 9},
         {"RouterRemoved 0 1 1", "RouterRemoved 0 9 0"}, [](Tree& t) { return t.server.GetRouterByID(1) == nullptr; }},
        {"interface remove", Command(kRemove, {0, 1, 1, 1}, {1}), true, {0, 1, 1, 1}, {1},
         {"InterfaceRemoved 0.1.1 1 1"}, [](Tree& t) { return t.Router().IsInterfaceListEmpty(); }},
        {"network range remove", Command(kRemove, {0, 1, 1, 9}, {1}), true, {0, 1, 1, 9}, {1}, {},
         [](Tree& t) { return t.Router().GetNetworkRangeList().Size() == 0; }},
        {"user LSA remove", Command(kRemove, {0, 1, 1, 3, 1, 1}, {1}), true, {0, 1, 1, 3, 1, 1}, {1}, {},
         [](Tree& t) { return t.Router().GetUserLSAGroupByID(1)->GetUserLSAs().Size() == 0; }},
        {"remove of nothing", Command(kRemove, {0, 1, 1, 2}, {8}), false, {}, {}, {}, [](Tree&) { return true; }},
        {"router edit", Command(kEdit, {0, 1}, {1}, Value(4660u), {4}), true, {0, 1}, {1}, {},
         [](Tree& t) { return t.Router().GetRouterId() == 4660; }},
        {"interface edit", Command(kEdit, {0, 1, 1, 1}, {1}, Value(7u), {1}), true, {0, 1, 1, 1}, {1},
         {"InterfaceLocalIdChanged 0.1.1.1.1 7 0"}, [](Tree& t) { return t.Interface().GetInterfaceId() == 7; }},
        {"route range edit", Command(kEdit, {0, 1, 1, 2}, {1}, Value(70000000u), {0, 3}), true, {0, 1, 1, 2}, {1}, {},
         [](Tree& t) { return t.Router().GetRouteRangeByID(1)->GetMetric() == 0xFFFFFF; }},
        {"group edit", Command(kEdit, {0, 1, 1, 3}, {1}, Value(true), {4}), true, {0, 1, 1, 3}, {1}, {},
         [](Tree& t) { return t.Router().GetUserLSAGroupByID(1)->IsEnabled(); }},
        {"accessor edit below the interface", Command(kEdit, {0, 1, 1, 1, 1}, {11}, Value(Ids{6}), {4}), true,
         {0, 1, 1, 1, 1}, {11}, {"InterfaceBindingChanged 0.1.1.1.1 6 0"},
         [](Tree& t) { return t.Interface().GetInterfaceId() == 6; }},
        {"edit of nothing", Command(kEdit, {0, 1, 2}, {1}, Value(1u), {4}), false, {}, {}, {},
         [](Tree&) { return true; }},
    };
}

TEST(OSPF3Commands, EachCommandChangesItsObjectAndNamesIt)
{
    for (CommandCase& c : Cases()) {
        SCOPED_TRACE(c.name);
        // Rows rely on the ids of a new tree, such as 2 for the next router, so no row may see
        // what another one did.
        Tree tree;
        // Gives the row that enables two ranges its range 2, and makes 3 the id in the row that
        // adds one.
        tree.Router().AddRouteRange(EOSPF3RouteRange());
        EOSPF3Server::Event event;
        EmProto_EComponentId created;
        EXPECT_EQ(tree.server.ApplyConfigEvent(c.command, &event, &created), c.applied);
        // Server and command type are filled in even when the command is refused; the parent path
        // and the ids are empty then.
        EXPECT_EQ(event.GetServer(), &tree.server);
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        EXPECT_EQ(event.GetMultiComponentId().GetParentId().AsVector(), c.eventParent);
        EXPECT_EQ(event.GetMultiComponentId().GetIds(), c.eventIds);
        EXPECT_EQ(tree.hooks->Take(), c.told);
        EXPECT_TRUE(c.holds(tree));
        EXPECT_EQ(created.AsVector(), c.created);
        if (c.applied && c.command.GetType() == kEdit && !c.eventParent.empty()) {
            EXPECT_EQ(event.GetComponentId().AsVector(), c.command.GetPath());
        }
    }
}

// An archive that cannot be read is refused whole: the tree holds nothing
// of it, and the next command of a table applies.
TEST(OSPF3Commands, AnUnreadableArchiveIsRefused)
{
    // An archive with just the number 99, where a router or a server expects a version it knows.
    Tree tree;
    EmProto_EBlob bad = Value(99);
    // What the refused commands print is captured and dropped. GetCapturedStdout below must end
    // the capture, as GoogleTest allows one at a time.
    testing::internal::CaptureStdout();
    EXPECT_THROW(tree.server.ApplyCommand(Command(kAdd, {0, 1}, {}, bad)), EmProto_ESerializeError);
    EXPECT_THROW(tree.server.ApplyCommand(Command(kModify, {}, {0}, bad)), EmProto_ESerializeError);
    EmProto_ECommandLog log;
    // In a table the failure of one command must neither escape nor stop the rest: the add is
    // refused and the enable after it still runs. The second argument of ApplyCommands may be
    // null.
    log.AddCommand(EOSPF3Server::kProtocolType, Command(kAdd, {0, 1}, {}, bad));
    log.AddCommand(EOSPF3Server::kProtocolType, Command(kEnable, {0, 1}, {1}));
    tree.server.ApplyCommands(log, nullptr);
    testing::internal::GetCapturedStdout();
    // The tree's own router: neither add left one behind, and the failed replacement of the server
    // did not empty its list.
    EXPECT_EQ(tree.server.GetRouterList().Size(), 1u);
    EXPECT_TRUE(tree.Router().IsEnabled());
}

// This overload splits the new object's path into parent 0.1 and id 2, where the other one gives
// 0.1.2. The last command uses that id to show that the router can be reached by it.
TEST(OSPF3Commands, TheMultiComponentFormNamesTheAddedObject)
{
    Tree tree;
    EmProto_EMultiComponentId created;
    EXPECT_TRUE(tree.server.ApplyConfigEvent(Command(kAdd, {0, 1}, {}, Archived(EOSPF3Router())), &created));
    EXPECT_EQ(created.GetParentId().AsVector(), (Ids{0, 1}));
    EXPECT_EQ(created.GetIds(), Ids{2});
    EXPECT_TRUE(tree.server.ApplyCommand(Command(kEnable, {0, 1}, {2})));
}

// OSPFv3 takes IP protocol 89 on the port's second filter manager, so
// OSPFv2's on the first one stays.
TEST(OSPF3Commands, TheProtocolFilter)
{
    RecordingFilterManager filters;
    EnableOSPFProtocolFilter(&filters);
    DisableOSPFProtocolFilter(&filters);
    // A null manager is accepted and does nothing, so the record holds just the two calls made
    // with a real one.
    EnableOSPFProtocolFilter(nullptr);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add ip 89", "remove ip 89"}));
}

}  // namespace
