// The three lists of the EIGRP tree: names, local ids, parents and id paths
// after building, copying and assigning the server; the interface ids the
// server's hooks hear; the one interface a router adds, which a list read
// or an edit does not limit; the hooks before a router's or an interface's
// removal and after a router's add, none for a route range; the ids a
// server's routers get.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eEigrpServer.h"
#include "interfaceIdHooksSuite.h"
#include "listNodeRows.h"
#include "listTestSupport.h"

using namespace EIGRP;
using testsupport::EditField;
using testsupport::ListIds;

namespace eigrplists {

class IdHooks : public EEIGRPServerHooks {
public:
    explicit IdHooks(std::vector<uint32_t>& heard) : m_heard(heard) {}
    void InterfaceLocalIdChanged(ConfigEigrpInterface&, uint32_t id) override { m_heard.push_back(id); }

private:
    std::vector<uint32_t>& m_heard;
};

struct EigrpInterfaces {
    using Root = ConfigEigrpServer;
    using Owner = ConfigEigrpRouter;
    static Owner& AddOwner(Root& root) { return *root.GetRouterList().GetByID(root.AddRouter(ConfigEigrpRouter())); }
    static ConfigEigrpRouter::InterfaceList& Interfaces(Owner& owner) { return owner.GetInterfaceList(); }
    static void Listen(Root& root, std::vector<uint32_t>& heard)
    {
        root.AddHooks("ids", std::make_shared<IdHooks>(heard));
    }
};

}  // namespace eigrplists

INSTANTIATE_TYPED_TEST_SUITE_P(EIGRP, InterfaceIdHooksSuite, testing::Types<eigrplists::EigrpInterfaces>);

namespace eigrplists {

const ConfigEigrpRouter& Router(const ConfigEigrpServer& s) { return *s.GetRouterList().GetByID(2); }

using Row = testsupport::ListNodeRow<ConfigEigrpServer>;
using Node = const EmProto_eHal::ConfigComponent&;
using Owner = const EmProto_eHal::ConfigComponent*;

const Row kRows[] = {
    {"RouterList", 101, [](auto& s) -> Node { return s.GetRouterList(); }, [](auto& s) -> Owner { return &s; },
     {101, 2}},
    {"InterfaceList", 101, [](auto& s) -> Node { return Router(s).GetInterfaceList(); },
     [](auto& s) -> Owner { return &Router(s); }, {101, 2, 101, 1}},
    {"RouteRangeList", 102, [](auto& s) -> Node { return Router(s).GetRouteRangeList(); },
     [](auto& s) -> Owner { return &Router(s); }, {101, 2, 102, 3}},
};

TEST(EigrpLists, NamesIdsParentsAndPathsAfterBuildCopyAndAssignment)
{
    ConfigEigrpServer server;
    ConfigEigrpRouter router;
    router.GetInterfaceList().AddNew();
    router.GetRouteRangeList().AddNewWithID(3);
    server.GetRouterList().AddCopyWithID(2, router);
    testsupport::ExpectListNodesKept(server, std::span<const Row>(kRows));
}

TEST(EigrpLists, ARouterAddsOneInterfaceButReadsAndEditsAsManyAsTheyHold)
{
    ConfigEigrpRouter router;
    EXPECT_EQ(router.AddInterface(ConfigEigrpInterface()), 1u);
    EXPECT_EQ(router.AddInterface(ConfigEigrpInterface()), 0u);
    EXPECT_EQ(ListIds(router.GetInterfaceList()), std::vector<uint32_t>{1});

    ConfigEigrpRouter two;
    two.GetInterfaceList().AddNew();
    two.GetInterfaceList().AddNew();
    ConfigEigrpRouter edited;
    EXPECT_TRUE(EditField(edited, ConfigEigrpRouter::kInterfaceListId, ArchiveText(two.GetInterfaceList())));
    EXPECT_EQ(ListIds(edited.GetInterfaceList()), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(FromArchiveText<ConfigEigrpRouter>(ArchiveText(two)).GetInterfaceList().Size(), 2u);
    EXPECT_EQ(edited.AddInterface(ConfigEigrpInterface()), 0u);
}

// What the hooks hear of routers and interfaces, and whether the object is
// in its list then.
class OrderHooks : public EEIGRPServerHooks {
public:
    void RouterAdded(ConfigEigrpServer& s, uint32_t id) override
    {
        Note("router added", id, s.GetRouterList().GetByID(id));
    }
    void RouterRemoved(ConfigEigrpServer& s, uint32_t id) override
    {
        Note("router removed", id, s.GetRouterList().GetByID(id));
    }
    void InterfaceRemoved(ConfigEigrpRouter& r, uint32_t id) override
    {
        Note("interface removed", id, r.GetInterfaceList().GetByID(id));
    }
    std::vector<std::string> lines;

private:
    void Note(const char* what, uint32_t id, const void* there)
    {
        lines.push_back(testsupport::ToldLine(what, id, there));
    }
};

TEST(EigrpLists, HooksBeforeARoutersOrAnInterfacesRemovalNoneForARouteRange)
{
    ConfigEigrpServer server;
    auto hooks = std::make_shared<OrderHooks>();
    server.AddHooks("order", hooks);
    EXPECT_EQ(server.AddRouter(ConfigEigrpRouter()), 1u);
    ConfigEigrpRouter& router = *server.GetRouterList().GetByID(1);
    router.AddInterface(ConfigEigrpInterface());
    router.AddRouteRange(ConfigEigrpRouteRange());
    EXPECT_TRUE(router.RemoveRouteRange(1));
    EXPECT_TRUE(router.RemoveInterface(1));
    EXPECT_TRUE(server.RemoveRouter(1));
    EXPECT_EQ(hooks->lines, (std::vector<std::string>{"router added 1 there", "interface removed 1 there",
                                                      "router removed 1 there"}));
}

TEST(EigrpLists, RouterIdsComeAboveTheLastOneAndAnEditBringsItsOwn)
{
    ConfigEigrpServer server;
    for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(server.AddRouter(ConfigEigrpRouter()), id);
    EmProto_EComponentId path;
    server.GetRouterList().GetByID(3)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{101, 3}));
    EXPECT_TRUE(server.RemoveRouter(2));
    EXPECT_EQ(server.AddRouter(ConfigEigrpRouter()), 4u);

    // Edit 101 replaces the routers with the archive's ids and generator.
    ConfigEigrpServer other;
    other.GetRouterList().AddNewWithID(7);
    other.GetRouterList().AddNewWithID(9);
    other.GetRouterList().EraseByID(9);
    EXPECT_TRUE(EditField(server, ConfigEigrpServer::kRouterListId, ArchiveText(other.GetRouterList())));
    EXPECT_EQ(ListIds(server.GetRouterList()), std::vector<uint32_t>{7});
    EXPECT_EQ(server.AddRouter(ConfigEigrpRouter()), 10u);
    EXPECT_EQ(server.GetRouterList().GetByID(7)->GetParent(), &server.GetRouterList());
}

// The route range has no assignment of its own: a modify copies the range
// and the fields member by member and keeps the id and parent.
TEST(EigrpLists, AModifiedRouteRangeTakesTheSourcesRange)
{
    ConfigEigrpRouter router;
    router.GetRouteRangeList().AddNewWithID(5);
    ConfigEigrpRouteRange source;
    source.SetLocalId(8);
    source.SetEnabled(true);
    EmProto_EArchive ar = TestReader(ArchiveText(source));
    ConfigEigrpRouteRange read;
    read.SerializeIn(ar);
    EXPECT_TRUE(router.GetRouteRangeList().ModifyByID(5, read));
    const ConfigEigrpRouteRange& range = *router.GetRouteRangeList().GetByID(5);
    EXPECT_EQ(range.GetLocalId(), 5u);
    EXPECT_EQ(range.GetParent(), &router.GetRouteRangeList());
    EXPECT_TRUE(range.IsEnabled());
    ConfigEigrpRouteRange kept = range;
    kept.SetLocalId(8);
    EXPECT_EQ(ArchiveText(kept), ArchiveText(source));
}

}  // namespace eigrplists
