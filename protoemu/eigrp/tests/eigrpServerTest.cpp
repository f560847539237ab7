// The EIGRP root: the commands of a table message as a table of cases
// (type x object set: result, the event's objects, the created path), the
// root's archive, copies and clear, and its event.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eigrpTestSupport.h"

using namespace eigrptest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::Value;

namespace {

using Ids = std::vector<uint32_t>;
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Router 1 with its interface and two route ranges, router 2 with none,
// both disabled.
ConfigEigrpServer Tree()
{
    ConfigEigrpServer server;
    ConfigEigrpRouter router;
    router.AddInterface(ConfigEigrpInterface());
    router.AddRouteRange(ConfigEigrpRouteRange());
    router.AddRouteRange(ConfigEigrpRouteRange());
    server.AddRouter(router);
    server.AddRouter(ConfigEigrpRouter());
    return server;
}

std::string Text(const ConfigEigrpServer& server) { return ArchiveText(server); }

class ItemRecorder : public EEIGRPServerHooks {
public:
    void InterfaceItemChanged(ConfigEigrpInterface& i, uint32_t id) override
    {
        calls.push_back(std::to_string(id) + " was " + std::to_string(i.GetInterfaceItemId()));
    }
    std::vector<std::string> calls;
};

}  // namespace

TEST(EIGRPServer, TheCommandTable)
{
    struct Case {
        const char* name;
        ESingleCommand command;
        bool result;
        Ids eventParent, eventIds;
        Ids created;  // for adds
        std::function<void(ConfigEigrpServer&)> check;
    };
    ConfigEigrpRouter nine;
    nine.SetLocalId(9);
    nine.SetRouterParam105(55);
    ConfigEigrpInterface hello9;
    hello9.SetHelloInterval(9);
    ConfigEigrpRouteRange mtu;
    mtu.SetMtu(576);
    auto router = [](ConfigEigrpServer& s, uint32_t id) { return s.FindRouter(Path({101, id})); };
    const std::vector<Case> cases = {
        // --- add ---
        {"add a router", Command(kAdd, {101}, {}, Archived(nine)), true, {101}, {3}, {101, 3},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.FindRouter(Path({101, 3}))->GetRouterParam105(), 55u); }},
        {"add a second interface", Command(kAdd, {101, 1, 101}, {}, Archived(hello9)), false, {}, {}, {}, nullptr},
        {"add the interface of router 2", Command(kAdd, {101, 2, 101}, {}, Archived(hello9)), true, {101, 2, 101},
         {1}, {101, 2, 101, 1},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.FindInterface(Path({101, 2, 101, 1}))->GetHelloInterval(), 9); }},
        {"add a route range", Command(kAdd, {101, 1, 102}, {}, Archived(mtu)), true, {101, 1, 102}, {3},
         {101, 1, 102, 3}, nullptr},
        {"add to the root", Command(kAdd, {}, {}, Archived(nine)), false, {}, {}, {}, nullptr},
        {"add to list 103", Command(kAdd, {101, 1, 103}, {}, Archived(mtu)), false, {}, {}, {}, nullptr},
        {"add to an absent router", Command(kAdd, {101, 7, 102}, {}, Archived(mtu)), false, {}, {}, {}, nullptr},
        // --- remove ---
        {"remove routers 2 and 5", Command(kRemove, {101}, {2, 5}), true, {101}, {2, 5}, {},
         [=](ConfigEigrpServer& s) { EXPECT_EQ(router(s, 2), nullptr); }},
        {"remove absent routers", Command(kRemove, {101}, {7, 8}), false, {}, {}, {}, nullptr},
        {"remove the interface", Command(kRemove, {101, 1, 101}, {1}), true, {101, 1, 101}, {1}, {},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1})), nullptr); }},
        {"remove both route ranges", Command(kRemove, {101, 1, 102}, {1, 2}), true, {101, 1, 102}, {1, 2}, {},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.FindRouter(Path({101, 1}))->GetRouteRangeList().Size(), 0u); }},
        // --- enable, disable ---
        {"enable the root", Command(kEnable, {}, {}), true, {}, {}, {},
         [](ConfigEigrpServer& s) { EXPECT_TRUE(s.IsEnabled()); }},
        {"enable routers 1 and 2: both", Command(kEnable, {101}, {1, 2}), true, {101}, {1, 2}, {},
         [=](ConfigEigrpServer& s) {
             EXPECT_TRUE(router(s, 1)->IsEnabled());
             EXPECT_TRUE(router(s, 2)->IsEnabled());
         }},
        {"enable routers 2 and 6: the event names both", Command(kEnable, {101}, {2, 6}), true, {101}, {2, 6}, {},
         [=](ConfigEigrpServer& s) { EXPECT_TRUE(router(s, 2)->IsEnabled()); }},
        {"enable the interface", Command(kEnable, {101, 1, 101}, {1}), true, {101, 1, 101}, {1}, {},
         [](ConfigEigrpServer& s) { EXPECT_TRUE(s.FindInterface(Path({101, 1, 101, 1}))->IsEnabled()); }},
        {"enable a route range", Command(kEnable, {101, 1, 102}, {2}), true, {101, 1, 102}, {2}, {},
         [](ConfigEigrpServer& s) { EXPECT_TRUE(s.FindRouteRange(Path({101, 1, 102, 2}))->IsEnabled()); }},
        {"disable an absent router", Command(kDisable, {101}, {9}), false, {}, {}, {}, nullptr},
        {"enable a list", Command(kEnable, {101, 1}, {102}), false, {}, {}, {}, nullptr},
        // --- replace ---
        {"replace router 1, data id 9: stays 1", Command(kReplace, {101}, {1}, Archived(nine)), true, {101}, {1}, {},
         [=](ConfigEigrpServer& s) {
             EXPECT_EQ(router(s, 1)->GetLocalId(), 1u);
             EXPECT_EQ(router(s, 1)->GetRouterParam105(), 55u);
             EXPECT_EQ(router(s, 9), nullptr);
             EXPECT_EQ(router(s, 1)->GetServer(), &s);
         }},
        {"replace the interface", Command(kReplace, {101, 1, 101}, {1}, Archived(hello9)), true, {101, 1, 101}, {1},
         {}, [](ConfigEigrpServer& s) {
             EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1}))->GetHelloInterval(), 9);
             EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1}))->GetLocalId(), 1u);
         }},
        {"replace an absent route range", Command(kReplace, {101, 1, 102}, {9}, Archived(mtu)), false, {}, {}, {},
         nullptr},
        {"replace the root", Command(kReplace, {}, {}, Archived(ServerFields())), true, {}, {}, {},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.GetPortParam2(), 42u); }},
        // --- edit ---
        {"edit the root's 103", Command(kEdit, {}, {}, Value(true), {103}), true, {}, {}, {},
         [](ConfigEigrpServer& s) { EXPECT_TRUE(s.GetPortParamsEnabled()); }},
        {"edit the root's 105", Command(kEdit, {}, {}, Value(77u), {105}), true, {}, {}, {},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.GetPortParam2(), 77u); }},
        {"edit the root's 106", Command(kEdit, {}, {}, Value(77u), {106}), false, {}, {}, {}, nullptr},
        {"edit router 1's K3", Command(kEdit, {101}, {1}, Value(9u), {109}), true, {101}, {1}, {},
         [=](ConfigEigrpServer& s) { EXPECT_EQ(router(s, 1)->GetMetricK(3), 9); }},
        {"edit the interface's bandwidth 0", Command(kEdit, {101, 1, 101}, {1}, Value(0u), {106}), true,
         {101, 1, 101}, {1}, {},
         [](ConfigEigrpServer& s) { EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1}))->GetBandwidth(), 1u); }},
        {"edit the interface's item (101)", Command(kEdit, {101, 1, 101}, {1}, Value(12), {101}), true,
         {101, 1, 101}, {1}, {},
         [](ConfigEigrpServer& s) {
             EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1}))->GetReference().GetIds(), Ids{12});
         }},
        {"edit the reference's ids below the interface", Command(kEdit, {101, 1, 101, 1}, {112}, Value(Ids{4, 5}), {4}),
         true, {101, 1, 101, 1}, {112}, {},
         [](ConfigEigrpServer& s) {
             EXPECT_EQ(s.FindInterface(Path({101, 1, 101, 1}))->GetReference().GetIds(), (Ids{4, 5}));
         }},
        {"edit a route range's 110", Command(kEdit, {101, 1, 102}, {1}, Value(V4(10, 1, 2, 3)), {110}), true,
         {101, 1, 102}, {1}, {},
         [](ConfigEigrpServer& s) {
             EXPECT_EQ(s.FindRouteRange(Path({101, 1, 102, 1}))->GetRangeAddress110().ToString(), "10.1.2.3");
         }},
        {"edit an absent router", Command(kEdit, {101}, {9}, Value(9u), {109}), false, {}, {}, {}, nullptr},
        // --- other types ---
        {"type 8", Command(8, {101}, {1}), false, {}, {}, {}, nullptr},
        {"type 0", Command(0, {}, {}), false, {}, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConfigEigrpServer server = Tree();
        const std::string before = Text(server);
        EmProto_eHal::ConfigEventEigrp event;
        EmProto_EComponentId created = Path({99});
        EXPECT_EQ(server.ApplyConfigEvent(c.command, &event, &created), c.result);
        EXPECT_EQ(event.GetServer(), &server);
        EXPECT_EQ(event.GetCommandType(), c.command.GetType());
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.eventParent, c.eventIds));
        if (c.command.GetType() == kAdd) {
            EXPECT_EQ(created.AsVector(), c.created);
        } else {
            EXPECT_EQ(created.AsVector(), Ids{99}) << "only an add gives a path";
        }
        if (c.command.GetType() == kEdit && c.result && !c.eventIds.empty()) {
            EXPECT_EQ(event.GetComponentId().AsVector(), c.command.GetPath());
        }
        if (!c.result) {
            EXPECT_EQ(Text(server), before) << "nothing changed";
        }
        if (c.check) c.check(server);

        ConfigEigrpServer again = Tree();
        std::vector<uint32_t> path = {99};
        EXPECT_EQ(again.ApplyCommand(c.command, nullptr, &path), c.result);
        EXPECT_EQ(path, c.created.empty() ? Ids{99} : c.created);
    }
}

TEST(EIGRPServer, TheReferenceEditTellsTheHooksTheFirstNewIdFirst)
{
    ConfigEigrpServer server = Tree();
    auto recorder = std::make_shared<ItemRecorder>();
    server.AddHooks("rec", recorder);
    EXPECT_TRUE(server.ApplyConfigEvent(Command(kEdit, {101, 1, 101}, {1}, Value(Ids{6, 8}), {4})));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"6 was 0"});
    EXPECT_EQ(server.FindInterface(Path({101, 1, 101, 1}))->GetReference().GetIds(), (Ids{6, 8}));
}

TEST(EIGRPServer, FindersByExactAndPrefixPaths)
{
    ConfigEigrpServer server = Tree();
    EXPECT_NE(server.FindRouter(Path({101, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(Path({101, 1, 101})), nullptr);
    EXPECT_NE(server.FindRouter(Path({101, 1, 101}), ConfigEigrpServer::kMatchPrefix), nullptr);
    EXPECT_EQ(server.FindRouter(Path({102, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(Path({101})), nullptr);
    EXPECT_NE(server.FindInterfaceList(Path({101, 1, 101})), nullptr);
    EXPECT_EQ(server.FindInterfaceList(Path({101, 1, 102})), nullptr);
    EXPECT_NE(server.FindInterface(Path({101, 1, 101, 1})), nullptr);
    EXPECT_EQ(server.FindInterface(Path({101, 1, 102, 1})), nullptr);
    EXPECT_NE(server.FindInterface(Path({101, 1, 101, 1, 112}), ConfigEigrpServer::kMatchPrefix), nullptr);
    EXPECT_NE(server.FindRouteRangeList(Path({101, 1, 102})), nullptr);
    EXPECT_NE(server.FindRouteRange(Path({101, 1, 102, 2})), nullptr);
    EXPECT_EQ(server.FindRouteRange(Path({101, 1, 102, 3})), nullptr);
    EXPECT_EQ(server.FindRouteRange(Path({101, 2, 102, 1})), nullptr);
    EXPECT_EQ(server.IsInterfaceInUse(Path({101, 1, 101, 1})), 0);
    EXPECT_EQ(server.IsInterfaceInUse(Path({101, 2, 101, 1})), -1);
}

TEST(EIGRPServer, ArchiveCopyClearAndRunState)
{
    const ConfigEigrpServer fields = ServerFields();
    ConfigEigrpServer read;
    configtest::ReadBack(read, Archived(fields));
    EXPECT_EQ(Text(read), Text(fields));
    EXPECT_TRUE(read.IsEnabled());
    EXPECT_EQ(read.GetRouterList().Size(), 1u);

    // Fewer than two bytes: a cleared root, nothing read.
    for (const char* shortText : {"", "1"}) {
        ConfigEigrpServer cleared = ServerFields();
        EmProto_EArchive ar = TestReader(shortText);
        cleared.SerializeIn(ar);
        EXPECT_EQ(Text(cleared), Text(ConfigEigrpServer())) << shortText;
    }

    ConfigEigrpServer copy(fields);
    EXPECT_EQ(Text(copy), Text(fields));
    EXPECT_EQ(copy.GetRouterList().GetLocalId(), 101u);
    EXPECT_EQ(copy.FindRouter(Path({101, 1}))->GetServer(), &copy);
    ConfigEigrpServer assigned;
    assigned.SetRunning(true);
    assigned = fields;
    EXPECT_TRUE(assigned.IsRunning()) << "the run state is never copied";
    EXPECT_EQ(Text(assigned), Text(fields));

    assigned.Clear();
    EXPECT_FALSE(assigned.IsRunning());
    EXPECT_EQ(Text(assigned), Text(ConfigEigrpServer()));
    assigned.SetRunning(true);
    assigned.SetRunning(false);
    EXPECT_FALSE(assigned.IsRunning());

    // The routers and the four settings change places, the component part
    // stays.
    ConfigEigrpServer a = ServerFields(), b;
    a.Swap(b);
    b.SetEnabled(true);
    EXPECT_EQ(Text(b), Text(fields));
    EXPECT_TRUE(a.IsEnabled());
    EXPECT_EQ(b.FindRouter(Path({101, 1}))->GetServer(), &b);
    EXPECT_EQ(a.GetRouterList().Size(), 0u);
}

TEST(EIGRPServer, TheEventCopiesAndClears)
{
    ConfigEigrpServer server;
    EmProto_eHal::ConfigEventEigrp event;
    event.SetServer(&server);
    event.SetCommandType(kEnable);
    EmProto_eHal::ConfigEventEigrp copy;
    copy = event;
    EXPECT_EQ(copy.GetServer(), &server);
    EXPECT_EQ(copy.GetCommandType(), kEnable);
    std::unique_ptr<EmProto_eHal::EmProto_ConfigEvent> clone(event.Clone());
    EXPECT_EQ(static_cast<EmProto_eHal::ConfigEventEigrp*>(clone.get())->GetServer(), &server);
    copy.Clear();
    EXPECT_EQ(copy.GetServer(), nullptr);
}

TEST(EIGRPServer, AnUnreadableRootArchiveChangesNothing)
{
    ConfigEigrpServer server = ServerFields();
    const std::string before = Text(server);
    std::string text = Text(ServerFields());
    text.resize(text.size() / 2);
    EmProto_EArchive ar = TestReader(text);
    EXPECT_NE(SerializeErrorOf([&] { server.SerializeIn(ar); }), "");
    EXPECT_EQ(Text(server), before);
    // As a replace command it is refused the same way.
    EmProto_EArchive cut = TestReader(text);
    EXPECT_NE(SerializeErrorOf([&] {
                  server.ApplyConfigEvent(Command(kReplace, {}, {}, cut.GetBuffer()));
              }),
              "");
    EXPECT_EQ(Text(server), before);
}
