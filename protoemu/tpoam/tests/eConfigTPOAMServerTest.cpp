#include <gtest/gtest.h>

#include "eConfigTPOAMServer.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

using Event = EmProto_eHal::ConfigEventTPOAM;

ConfigTPOAMRouter NamedRouter(const std::string& name)
{
    ConfigTPOAMRouter router;
    router.SetName(name);
    return router;
}

// Routers 1..3, router 1 with interface 1, which has range 1.
struct ThreeRouterTree {
    ConfigTPOAMServer server;
    ThreeRouterTree()
    {
        for (int i = 1; i <= 3; ++i) server.AddRouter(NamedRouter("r" + std::to_string(i)));
        Router(1).AddInterface(ConfigTPOAMInterface());
        Interface().AddLspPwRange(ConfigTPOAMLspPwRange());
    }
    ConfigTPOAMRouter& Router(uint32_t id) { return *server.GetRouterList().GetByID(id); }
    ConfigTPOAMInterface& Interface() { return *Router(1).GetInterfaceList().GetByID(1); }
};

}  // namespace

TEST(TPOAMServer, Defaults)
{
    ConfigTPOAMServer server;
    EXPECT_EQ(server.GetName(), "MPLS-TP");
    EXPECT_EQ(ConfigTPOAMServer::GetProtocolName(), "MPLS-TP");
    EXPECT_TRUE(server.GetHighPerformanceMode());
    EXPECT_FALSE(server.GetPortValue());
    EXPECT_FALSE(server.IsEnabled());
    ConfigTPOAMInterface iface;
    EmProto_EMACAddress all;
    all.FromString("FF:FF:FF:FF:FF:FF");
    EXPECT_EQ(iface.GetMacAddress(), all);
}

TEST(TPOAMServer, PathsAndLookups)
{
    ThreeRouterTree t;
    EmProto_EComponentId path;
    t.Interface().GetLspPwRangeList().GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path, Path({101, 1, 102, 1, 103, 1}));
    t.server.GetIDPath(path);
    EXPECT_EQ(path.GetLength(), 0u);
    const int exact = ConfigTPOAMServer::kMatchExact;
    const int prefix = ConfigTPOAMServer::kMatchPrefix;
    EXPECT_EQ(t.server.FindRouter(Path({101, 2}), exact), &t.Router(2));
    EXPECT_EQ(t.server.FindRouter(Path({101, 1, 102}), exact), nullptr);
    EXPECT_EQ(t.server.FindRouter(Path({101, 1, 102}), prefix), &t.Router(1));
    EXPECT_EQ(t.server.FindRouter(Path({102, 1}), prefix), nullptr);
    EXPECT_EQ(t.server.FindInterface(Path({101, 1, 102, 1}), exact), &t.Interface());
    EXPECT_EQ(t.server.FindInterface(Path({101, 1, 103, 1}), prefix), nullptr);
    EXPECT_NE(t.server.FindLspPwRange(Path({101, 1, 102, 1, 103, 1}), exact), nullptr);
    EXPECT_EQ(t.server.FindLspPwRange(Path({101, 1, 102, 1, 103, 9}), exact), nullptr);
}

TEST(TPOAMServer, AddObjectsAtEachLevel)
{
    ThreeRouterTree t;
    struct Case {
        std::vector<uint32_t> parent;
        EmProto_EBlob data;
        std::vector<uint32_t> newPath;
    };
    const Case cases[] = {
        {{101}, Archived(NamedRouter("new")), {101, 4}},
        {{101, 2, 102}, Archived(ConfigTPOAMInterface()), {101, 2, 102, 1}},
        {{101, 1, 102, 1, 103}, Archived(ConfigTPOAMLspPwRange()), {101, 1, 102, 1, 103, 2}},
    };
    for (const Case& c : cases) {
        Event event;
        EmProto_EComponentId created;
        ASSERT_TRUE(t.server.ApplyConfigEvent(Command(5, c.parent, {77}, c.data), &event, &created));
        EXPECT_EQ(created, Path(c.newPath));
        EXPECT_EQ(event.GetMultiComponentId().GetParentId(), Path(c.parent));
        EXPECT_EQ(event.GetMultiComponentId().GetIds(), std::vector<uint32_t>{c.newPath.back()});
        EXPECT_EQ(event.GetServer(), &t.server);
        EXPECT_EQ(event.GetCommandType(), 5);
    }
    EXPECT_EQ(t.Router(4).GetName(), "new");
    // Addressed to the server or to no list: nothing changes.
    Event event;
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(5, {}, {}, Archived(NamedRouter("x"))), &event));
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(5, {101, 1, 103}, {}, Archived(ConfigTPOAMInterface())), &event));
    EXPECT_EQ(event.GetServer(), &t.server);
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
    EXPECT_EQ(t.server.GetRouterList().GetCount(), 4u);
}

TEST(TPOAMServer, EnableNamesOnlyTheFirstObject)
{
    ThreeRouterTree t;
    Event event;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {101}, {1, 2, 3}), &event));
    EXPECT_TRUE(t.Router(1).IsEnabled());
    EXPECT_FALSE(t.Router(2).IsEnabled());
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (std::vector<uint32_t>{1, 2, 3}));
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {101, 1, 102, 1, 103}, {1}), &event));
    EXPECT_TRUE(t.Interface().GetLspPwRangeList().GetByID(1)->IsEnabled());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(4, {101}, {1}), &event));
    EXPECT_FALSE(t.Router(1).IsEnabled());
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(3, {101}, {9}), &event));
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {}, {}), &event));
    EXPECT_TRUE(t.server.IsEnabled());
}

TEST(TPOAMServer, RemoveSkipsUnknownIds)
{
    ThreeRouterTree t;
    Event event;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(6, {101}, {9, 2}), &event));
    EXPECT_EQ(t.server.GetRouterList().GetByID(2), nullptr);
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (std::vector<uint32_t>{9, 2}));
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(6, {101}, {9}), &event));
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(6, {101, 1, 102, 1, 103}, {1}), &event));
    EXPECT_EQ(t.Interface().GetLspPwRangeList().GetCount(), 0u);
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(6, {}, {}), &event));
}

TEST(TPOAMServer, ReplaceKeepsIdAndParent)
{
    ThreeRouterTree t;
    ConfigTPOAMRouter replacement = NamedRouter("replaced");
    replacement.SetRouterNumber(9);
    Event event;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(2, {101}, {1}, Archived(replacement)), &event));
    EXPECT_EQ(t.Router(1).GetName(), "replaced");
    EXPECT_EQ(t.Router(1).GetRouterNumber(), 9u);
    EXPECT_EQ(t.Router(1).GetLocalId(), 1u);
    EXPECT_EQ(t.Router(1).GetInterfaceList().GetCount(), 0u);
    EXPECT_EQ(t.Router(1).GetServer(), &t.server);
}

TEST(TPOAMServer, EditsReportTheirFields)
{
    ThreeRouterTree t;
    Event event;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101}, {2}, Value(std::string("renamed")), {1}), &event));
    EXPECT_EQ(t.Router(2).GetName(), "renamed");
    EXPECT_EQ(event.GetComponentId(), Path({1}));
    Event refused;
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(7, {101}, {2}, Value(1u), {55}), &refused));
    EXPECT_EQ(refused.GetMultiComponentId().GetCount(), 0u);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101}, {2}, Value(0u), {101}), &event));
    EXPECT_EQ(t.Router(2).GetRouterNumber(), 1u);  // a router number is never 0
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101, 1, 102, 1, 103}, {1}, Value(40u), {110}), &event));
    EXPECT_EQ(t.Interface().GetLspPwRangeList().GetByID(1)->GetLspCount(), 40u);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {}, {}, Value(false), {113}), &event));
    EXPECT_FALSE(t.server.GetHighPerformanceMode());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {}, {}, Value(true), {102}), &event));
    EXPECT_TRUE(t.server.GetPortValue());
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(8, {101}, {1}), &event));
    EXPECT_EQ(event.GetCommandType(), 8);
}

TEST(TPOAMServer, ReplaceAddressedToServerReplacesTheTree)
{
    ThreeRouterTree t;
    ConfigTPOAMServer other;
    other.AddRouter(NamedRouter("only"));
    other.SetHighPerformanceMode(false);
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(2, {}, {}, Archived(other))));
    EXPECT_EQ(t.server.GetRouterList().GetCount(), 1u);
    EXPECT_EQ(t.Router(1).GetName(), "only");
    EXPECT_FALSE(t.server.GetHighPerformanceMode());
    EXPECT_EQ(t.Router(1).GetServer(), &t.server);
}

TEST(TPOAMServerArchive, RoundTripAndReset)
{
    ThreeRouterTree t;
    t.server.SetPortValue(5);
    t.Interface().SetInterfaceId(33);
    t.Interface().SetInterfaceOption(true);
    const EmProto_EBlob bytes = Archived(t.server);
    ConfigTPOAMServer back;
    ReadBack(back, bytes);
    EXPECT_EQ(Archived(back), bytes);
    EXPECT_TRUE(back.GetPortValue());
    EXPECT_EQ(back.FindInterface(Path({101, 1, 102, 1}), 2)->GetInterfaceId(), 33u);

    EmProto_EInterfaceTable table;
    back.SetPortInterfaceTable(&table);
    ReadBack(back, EmProto_EBlob("1", 1));  // fewer than two bytes: a reset
    EXPECT_EQ(back.GetRouterList().GetCount(), 0u);
    EXPECT_FALSE(back.GetPortValue());
    EXPECT_EQ(back.GetPortInterfaceTable(), &table);
}

TEST(TPOAMServerArchive, OlderVersions)
{
    for (uint32_t version = 1; version <= 3; ++version) {
        EmProto_EArchive ar = Writer();
        EmProto_eHal::ConfigComponent component;
        component.SetName("MPLS-TP");
        component.SerializeOut(ar);
        ar << version;
        if (version == 3) ar << false;
        if (version >= 2) ar << uint16_t{0};
        ar << true;
        ConfigTPOAMServer::RouterList routers;
        routers.AddCopy(NamedRouter("old"));
        routers.SerializeOut(ar);
        for (int i = 0; i < 8; ++i) ar << uint16_t{3};
        ConfigTPOAMServer server;
        ReadBack(server, ar.GetBuffer());
        EXPECT_TRUE(server.GetPortValue()) << version;
        EXPECT_EQ(server.GetHighPerformanceMode(), version != 3) << version;
        ASSERT_EQ(server.GetRouterList().GetCount(), 1u) << version;
        EXPECT_EQ(server.GetRouterList().GetByID(1)->GetName(), "old");
    }
    EmProto_EArchive bad = Writer();
    EmProto_eHal::ConfigComponent().SerializeOut(bad);
    bad << 5u;
    ConfigTPOAMServer server;
    EmProto_EArchive in = Reader(bad.GetBuffer());
    EXPECT_THROW(server.SerializeIn(in), EmProto_ESerializeError);
}

TEST(TPOAMRouterArchive, VersionsAndNumbers)
{
    ConfigTPOAMRouter router;
    EmProto_EArchive ar = Writer();
    EmProto_eHal::ConfigComponent().SerializeOut(ar);
    ar << 1u << 0u;
    ConfigTPOAMRouter::InterfaceList().SerializeOut(ar);
    ReadBack(router, ar.GetBuffer());
    EXPECT_EQ(router.GetRouterNumber(), 0u);  // archived values are kept

    EmProto_EArchive v1 = Writer();
    EmProto_eHal::ConfigComponent().SerializeOut(v1);
    v1 << 1u;
    EmProto_EMACAddress mac;
    mac.FromString("00:11:22:33:44:55");
    mac.SerializeOut(v1);
    v1 << 8u;
    ConfigTPOAMInterface::RangeList().SerializeOut(v1);
    ConfigTPOAMInterface iface;
    iface.SetInterfaceOption(true);
    ReadBack(iface, v1.GetBuffer());
    EXPECT_FALSE(iface.GetInterfaceOption());
    EXPECT_EQ(iface.GetMacAddress(), mac);
    EXPECT_EQ(iface.GetInterfaceId(), 8u);

    EmProto_EArchive bad = Writer();
    EmProto_eHal::ConfigComponent().SerializeOut(bad);
    bad << 3u;
    EmProto_EArchive in = Reader(bad.GetBuffer());
    EXPECT_THROW(iface.SerializeIn(in), EmProto_ESerializeError);
}

TEST(TPOAMInterface, PortInterfaceDescription)
{
    ThreeRouterTree t;
    EmProto_EInterfaceTable table;
    t.server.SetPortInterfaceTable(&table);
    t.Interface().SetInterfaceId(5);
    EXPECT_EQ(t.Interface().GetPortInterfaceDescription(), nullptr);
    ConfigTPOAMInterface loose;
    EXPECT_EQ(loose.GetPortInterface(), nullptr);
}
