// The RIPng configuration classes: archive forms old and new, field edits
// and their bounds, setters and the observers they tell, copies, and the
// descriptions taken from the port's interface table.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eInterfaceTable.h"
#include "eRIPngServer.h"
#include "ripngTestSupport.h"

using namespace ripngtest;

namespace {

const std::string& ComponentPart()
{
    static const std::string text = Text(EmProto_eHal::ConfigComponent2());
    return text;
}

std::string EmptyList()
{
    return Text(ERIPngInterfaceList());
}

}  // namespace

TEST(RIPngInterfaceArchive, NewestFormAndOlderOnes)
{
    ERIPngInterface iface = Interface(9, true, 7, 2);
    iface.SetLocalId(4);
    // Version 3, the component part, metric, local ID, enabled, interface
    // ID, response mode.
    EXPECT_EQ(Text(iface), "3 " + ComponentPart() + "7 4 1 9 2 ");
    struct Case {
        std::string text;
        int metric;
    } cases[] = {
        {"3 " + ComponentPart() + "7 4 1 9 2 ", 7},
        {"2 7 4 1 9 2 ", 7},
        {"1 4 1 9 2 ", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ERIPngInterface back = Interface(3, false, 12, 1);
        ReadText(back, c.text);
        EXPECT_EQ(back.GetMetric(), c.metric);
        EXPECT_EQ(back.GetLocalId(), 4u);
        EXPECT_TRUE(back.IsEnabled());
        EXPECT_EQ(back.GetInterfaceId(), 9);
        EXPECT_EQ(back.GetResponseMode(), 2);
    }
    ERIPngInterface refused;
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(refused, "4 1 2 3 4 5 "); }), "ERIPngInterface::SerializeIn");
}

TEST(RIPngRouteRangeArchive, DefaultsAndTheOneForm)
{
    const ERIPngRouteRange fresh;
    EXPECT_TRUE(fresh.GetAddress().IsIPv6());
    EXPECT_EQ(fresh.GetAddress(), Ip("::"));
    EXPECT_EQ(fresh.GetNextHop(), Ip("::"));
    EXPECT_EQ(fresh.GetMetric(), 1u);
    EXPECT_FALSE(fresh.IsEnabled());

    ERIPngRouteRange range = Range("2001:db8:1::", 48, 20);
    range.SetLocalId(3);
    range.SetRouteTag(77);
    range.SetMetric(4);
    range.SetNextHop(Ip("fe80::1"));
    // Version 1, local ID, route tag, metric, next hop, then the ranges.
    const std::string text = Text(range);
    EXPECT_EQ(text.substr(0, 9), "1 3 77 4 ");
    ERIPngRouteRange back;
    ReadText(back, text);
    EXPECT_EQ(Text(back), text);
    EXPECT_EQ(back.GetCount(), 20u);
    EXPECT_EQ(back.GetMaskStart(), 48);
    EXPECT_EQ(back.GetNextHop(), Ip("fe80::1"));
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(back, "2" + text.substr(1)); }), "ERIPngRouteRange::SerializeIn");
}

// Older router forms hold less in front of the local ID; the first two had
// no switch of their own and always ran.
TEST(RIPngRouterArchive, EveryVersion)
{
    ERIPngRouter router = Router(12, false);
    router.SetLocalId(7);
    router.SetSpareValue(9);
    router.SetOptionFlag(true);
    router.SetOptionMode(1);
    router.SetUpdateInterval(10);
    router.SetUpdateIntervalOffset(3);
    const std::string common = "7 0 12 1 10 3 " + EmptyList() + EmptyList();
    EXPECT_EQ(Text(router), "5 " + ComponentPart() + "9 1 " + common);
    struct Case {
        std::string text;
        uint32_t spare;
        bool optionFlag;
        bool enabled;
    } cases[] = {
        {"5 " + ComponentPart() + "9 1 " + common, 9, true, false},
        {"4 9 1 " + common, 9, true, false},
        {"3 1 " + common, 0, true, false},
        {"2 1 " + common, 0, true, true},
        {"1 " + common, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 8));
        // Fields the form lacks come back at their defaults, whatever the
        // router held.
        ERIPngRouter back = Router(99, true);
        back.SetSpareValue(55);
        back.SetOptionFlag(true);
        back.AddInterface(Interface(1));
        ReadText(back, c.text);
        EXPECT_EQ(back.GetSpareValue(), c.spare);
        EXPECT_EQ(back.GetOptionFlag(), c.optionFlag);
        EXPECT_EQ(back.IsEnabled(), c.enabled);
        EXPECT_EQ(back.GetLocalId(), 7u);
        EXPECT_EQ(back.GetRouterId(), 12);
        EXPECT_EQ(back.GetOptionMode(), 1);
        EXPECT_EQ(back.GetUpdateInterval(), 10);
        EXPECT_EQ(back.GetUpdateIntervalOffset(), 3);
        EXPECT_EQ(back.GetInterfaceList().Size(), 0u);
    }
    ERIPngRouter refused;
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(refused, "6 " + common); }), "ERIPngRouter::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(refused, ""); }), "ERIPngRouter::SerializeIn");
}

// Of the enabled interfaces on one item only the last keeps running; the
// others are disabled through their setter, so the hooks hear of each.
TEST(RIPngRouterArchive, DuplicateInterfacesLeaveTheLast)
{
    ERIPngRouter source = Router(1);
    const std::vector<std::pair<int, bool>> items = {{9, true}, {9, true}, {4, true}, {9, false}, {9, true}};
    for (auto [item, on] : items) {
        source.AddInterface(Interface(item, on));
    }
    source.SetLocalId(1);
    const std::string text = Text(source);

    ERIPngServer server;
    std::vector<std::string> log;
    server.AddHooks("a", std::make_shared<RecordingHooks>(&log));
    server.AddRouter(Router(1));
    ERIPngRouter& held = *server.GetRouter(1);
    log.clear();
    ReadText(held, text);
    const ERIPngInterfaceList& interfaces = held.GetInterfaceList();
    std::vector<bool> enabled;
    for (uint32_t id = 1; id <= 5; ++id) enabled.push_back(interfaces.GetByID(id)->IsEnabled());
    EXPECT_EQ(enabled, (std::vector<bool>{false, false, true, false, true}));
    std::vector<std::string> told;
    for (const std::string& line : log) {
        if (line.find("enabled") != std::string::npos) told.push_back(line);
    }
    EXPECT_EQ(told, (std::vector<std::string>{"h: interface 1 enabled 0", "h: interface 2 enabled 0"}));
}

TEST(RIPngServerArchive, FormsOldAndNew)
{
    ERIPngServer server;
    EXPECT_TRUE(server.GetSecondFlag()) << "a new server";
    server.AddRouter(Router(5));
    server.GetRouter(1)->AddInterface(Interface(3));
    server.SetRateControl(100, 20);
    server.SetEnabled(true);
    const std::string routers = Text(server.GetRouterList());
    // Version 3, the component part, the second flag, the routers, the
    // rate-control values, enabled.
    const std::string text = Text(server);
    EXPECT_EQ(text, "3 " + ComponentPart() + "1 " + routers + "100 20 1 ");
    struct Case {
        std::string text;
        bool secondFlag;
        bool enabled;
        unsigned routers;
        uint32_t rate;
    } cases[] = {
        {text, true, true, 1, 100},
        {"2 1 " + routers + "100 20 1 ", true, true, 1, 100},
        {"1 " + routers + "100 20 0 ", false, false, 1, 100},
        {"", false, false, 0, 0},
        {"1", false, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 8));
        ERIPngServer back;
        ReadText(back, c.text);
        EXPECT_EQ(back.GetSecondFlag(), c.secondFlag);
        EXPECT_EQ(back.IsEnabled(), c.enabled);
        EXPECT_EQ(back.GetRouterList().Size(), c.routers);
        EXPECT_EQ(back.GetRateControlFirst(), c.rate);
        if (c.routers != 0) {
            EXPECT_EQ(back.GetRouter(1)->GetParent(), &back);
            EXPECT_EQ(back.GetRouter(1)->GetInterface(1)->GetParent(), back.GetRouter(1));
        }
    }
    // An archive that cannot be read leaves the server whole.
    ERIPngServer kept;
    ReadText(kept, text);
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(kept, "4 " + routers); }), "ERIPngServer::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([&] { ReadText(kept, "3 " + ComponentPart() + "1 7 "); }).empty(), false);
    EXPECT_EQ(Text(kept), text);
}

TEST(RIPngEdits, BoundsOfEveryField)
{
    struct Case {
        const char* what;
        std::vector<uint32_t> path;
        int value;
        int stored;
    };
    const Case routerCases[] = {
        {"router id 0", {3}, 0, 1},          {"router id 70000", {3}, 70000, 65535}, {"router id -3", {3}, -3, 1},
        {"router id 65535", {3}, 65535, 65535}, {"option mode", {4}, 7, 7},          {"interval -4", {5}, -4, 1},
        {"interval 0", {5}, 0, 1},           {"interval 90", {5}, 90, 90},           {"offset 20", {6}, 20, 15},
        {"offset -1", {6}, -1, 0},           {"offset 15", {6}, 15, 15},
    };
    for (const Case& c : routerCases) {
        SCOPED_TRACE(c.what);
        ERIPngRouter router;
        ASSERT_TRUE(Edit(router, c.path, c.value));
        const int stored = c.path[0] == 3   ? router.GetRouterId()
                           : c.path[0] == 4 ? router.GetOptionMode()
                           : c.path[0] == 5 ? router.GetUpdateInterval()
                                            : router.GetUpdateIntervalOffset();
        EXPECT_EQ(stored, c.stored);
    }
    ERIPngRouter router;
    EXPECT_TRUE(Edit(router, {7}, true));
    EXPECT_TRUE(router.GetOptionFlag());
    EXPECT_TRUE(Edit(router, {8}, 42u));
    EXPECT_EQ(router.GetSpareValue(), 42u);
    for (uint32_t none : {0u, 1u, 2u, 9u}) EXPECT_FALSE(Edit(router, {none}, 1)) << none;
    EXPECT_FALSE(Edit(router, {}, 1));

    const Case interfaceCases[] = {
        {"metric 0", {3}, 0, 1},   {"metric 99", {3}, 99, 15}, {"metric -2", {3}, -2, 1},
        {"metric 15", {3}, 15, 15}, {"mode 7", {2}, 7, 7},      {"interface id", {1}, 9, 9},
    };
    for (const Case& c : interfaceCases) {
        SCOPED_TRACE(c.what);
        ERIPngInterface iface;
        ASSERT_TRUE(Edit(iface, c.path, c.value));
        const int stored = c.path[0] == 3   ? iface.GetMetric()
                           : c.path[0] == 2 ? iface.GetResponseMode()
                                            : iface.GetInterfaceId();
        EXPECT_EQ(stored, c.stored);
    }
    ERIPngInterface iface;
    EXPECT_FALSE(Edit(iface, {4}, 1));

    const Case rangeCases[] = {
        {"metric 0", {0, 2}, 0, 1},
        {"metric 16", {0, 2}, 16, 15},
        {"metric 9", {0, 2}, 9, 9},
        {"tag", {0, 1}, 300, 300},
    };
    for (const Case& c : rangeCases) {
        SCOPED_TRACE(c.what);
        ERIPngRouteRange range;
        ASSERT_TRUE(Edit(range, c.path, static_cast<uint16_t>(c.value)));
        EXPECT_EQ(c.path[1] == 2 ? range.GetMetric() : range.GetRouteTag(), c.stored);
    }
    ERIPngRouteRange range;
    EXPECT_FALSE(Edit(range, {0}, 1u));
    EXPECT_FALSE(Edit(range, {0, 4}, 1u));
    EXPECT_FALSE(Edit(range, {}, 1u));
    // Any other first ID goes to the networks: 5 is the step.
    EXPECT_TRUE(Edit(range, {5}, 4u));
    EXPECT_EQ(range.GetStep(), 4u);
    EXPECT_TRUE(Edit(range, {6}, 30u));
    EXPECT_EQ(range.GetCount(), 30u);
    EXPECT_TRUE(Edit(range, {0, 3}, Ip("fe80::9")));
    EXPECT_EQ(range.GetNextHop(), Ip("fe80::9"));

    ERIPngServer server;
    EXPECT_TRUE(Edit(server, {2}, 500u));
    EXPECT_TRUE(Edit(server, {3}, 25u));
    EXPECT_TRUE(Edit(server, {4}, false));
    EXPECT_EQ(server.GetRateControlFirst(), 500u);
    EXPECT_EQ(server.GetRateControlSecond(), 25u);
    EXPECT_FALSE(server.GetSecondFlag());
    EXPECT_FALSE(Edit(server, {1}, 1u));
}

// A change is told before it is stored; a router added is told after.
TEST(RIPngHooks, WhoIsToldWhat)
{
    ERIPngServer server;
    std::vector<std::string> log;
    server.AddHooks("b", std::make_shared<RecordingHooks>(&log, "b"));
    server.AddHooks("a", std::make_shared<RecordingHooks>(&log, "a"));
    server.SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b: attach", "a: attach", "a: server enabled 1 was 0",
                                             "b: server enabled 1 was 0"}));
    log.clear();
    EXPECT_EQ(server.AddRouter(Router(1, false)), 1u);
    ERIPngRouter& router = *server.GetRouter(1);
    router.SetEnabled(true);
    router.AddInterface(Interface(7, false));
    ERIPngInterface& iface = *router.GetInterface(1);
    iface.SetEnabled(true);
    iface.SetInterfaceId(9);
    router.AddRouteRange(Range("2001:db8::", 64, 1));
    router.GetRouteRange(1)->SetEnabled(false);
    router.RemoveInterface(1);
    router.RemoveRouteRange(1);
    server.RemoveRouter(1);
    server.RemoveHooks("b");
    server.RemoveHooks("none");
    std::vector<std::string> fromA;
    for (const std::string& line : log) {
        if (line.rfind("a: ", 0) == 0) fromA.push_back(line.substr(3));
    }
    EXPECT_EQ(fromA, (std::vector<std::string>{"router added 1", "router 1 enabled 1", "interface local 0 to 1",
                                               "interface 1 enabled 1", "interface 1 id 9",
                                               "router 1 removes interface 1", "router removing 1"}));
    EXPECT_EQ(log.back(), "b: detach");

    // Without a server (or a router), nobody is told and nothing breaks.
    ERIPngRouter alone;
    alone.SetEnabled(true);
    alone.AddInterface(Interface(1));
    alone.GetInterface(1)->SetEnabled(false);
    ERIPngInterface orphan;
    orphan.SetInterfaceId(7);
    orphan.SetInterfaceId(9);
    EXPECT_EQ(orphan.GetPreviousInterfaceId(), 7);
    EXPECT_EQ(orphan.GetInterfaceId(), 9);
}

TEST(RIPngCopies, WhatEachCopyTakes)
{
    EmProto_EInterfaceTable table;
    ERIPngServer server;
    server.SetInterfaceTable(&table);
    std::vector<std::string> log;
    server.AddHooks("a", std::make_shared<RecordingHooks>(&log));
    server.AddRouter(Router(3));
    ERIPngRouter& router = *server.GetRouter(1);
    router.AddInterface(Interface(4));
    router.AddRouteRange(Range("2001:db8::", 64, 2));
    server.SetRateControl(7, 8);

    const ERIPngServer copy(server);
    EXPECT_EQ(copy.GetInterfaceTable(), nullptr);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(copy.GetRateControlSecond(), 8u);
    EXPECT_EQ(copy.GetRouter(1)->GetParent(), &copy);
    EXPECT_EQ(Text(copy), Text(server));

    const ERIPngRouter routerCopy(router);
    EXPECT_EQ(routerCopy.GetParent(), nullptr);
    EXPECT_EQ(routerCopy.GetInterface(1)->GetParent(), &routerCopy);
    EXPECT_EQ(routerCopy.GetRouteRange(1)->GetParent(), &routerCopy);
    EXPECT_EQ(Text(routerCopy), Text(router));

    const ERIPngInterface ifaceCopy(*router.GetInterface(1));
    EXPECT_EQ(ifaceCopy.GetParent(), nullptr);
    EXPECT_EQ(ifaceCopy.GetLocalId(), 1u);
    // A range's copy keeps the router; its assignment keeps its own.
    const ERIPngRouteRange rangeCopy(*router.GetRouteRange(1));
    EXPECT_EQ(rangeCopy.GetParent(), &router);
    ERIPngRouteRange assigned;
    assigned = *router.GetRouteRange(1);
    EXPECT_EQ(assigned.GetParent(), nullptr);
    EXPECT_EQ(Text(assigned), Text(rangeCopy));

    // Assigning a server keeps its own table and hooks.
    ERIPngServer other;
    other = server;
    EXPECT_EQ(other.GetInterfaceTable(), nullptr);
    EXPECT_EQ(Text(other), Text(server));
    server = ERIPngServer();
    EXPECT_EQ(server.GetInterfaceTable(), &table);
    EXPECT_NE(server.GetHooks(), nullptr);
    EXPECT_EQ(server.GetRouterList().Size(), 0u);
    EXPECT_TRUE(server.GetSecondFlag());
}

TEST(RIPngInterface, DescriptionFromThePortsTable)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("ProtocolInterface - 1:02 - 1");
    const uint32_t itemId = table.AddInterface(item);
    ERIPngServer server;
    server.AddRouter(Router(1));
    server.GetRouter(1)->AddInterface(Interface(static_cast<int>(itemId)));
    server.GetRouter(1)->AddInterface(Interface(static_cast<int>(itemId) + 5));
    const ERIPngInterface& iface = *server.GetRouter(1)->GetInterface(1);
    EXPECT_EQ(iface.GetDescription(), "") << "no table yet";
    server.SetInterfaceTable(&table);
    EXPECT_EQ(iface.GetDescription(), "ProtocolInterface - 1:02 - 1");
    EXPECT_EQ(server.GetRouter(1)->GetInterface(2)->GetDescription(), "") << "no such item";
    EXPECT_EQ(ERIPngInterface().GetDescription(), "");
}

TEST(RIPngServer, PathsAndTableName)
{
    ERIPngServer server;
    EXPECT_EQ(server.GetTableName(), "RIPNG");
    server.AddRouter(Router(1));
    server.AddRouter(Router(2));
    server.GetRouter(2)->AddInterface(Interface(1));
    server.GetRouter(2)->AddRouteRange(Range("2001:db8::", 64, 1));
    EmProto_EComponentId path;
    server.GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0}));
    server.GetRouter(2)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2}));
    server.GetRouter(2)->GetInterface(1)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2, 1, 1}));
    server.GetRouter(2)->GetRouteRange(1)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2, 2, 1}));
    // Without a parent: the list number and the local ID.
    ERIPngInterface orphan;
    orphan.SetLocalId(6);
    orphan.GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{1, 6}));
}
