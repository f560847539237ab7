// The three lists of the BFD tree: names, local ids, parents and id paths
// after building, copying and assigning the server; the interface ids the
// server's hooks hear; the hooks before a router's or an interface's
// removal and after a router's add, none for a session.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eBFDServer.h"
#include "interfaceIdHooksSuite.h"
#include "listNodeRows.h"
#include "listTestSupport.h"

using namespace BFD;

namespace bfdlists {

// Writes down the interface ids and, with whether the object is in its
// list then, the adds and removals it is told.
class Hooks : public EBFDServerHooks {
public:
    void Attached(ConfigBFDServer&) override {}
    void Detached(ConfigBFDServer&) override {}
    void InterfaceEnabledChanged(const ConfigBFDInterface&, bool) override {}
    void InterfaceItemChanged(const ConfigBFDInterface&, uint32_t) override {}
    void InterfaceLocalIdChanged(const ConfigBFDInterface&, uint32_t id) override { ids.push_back(id); }
    void RouterEnabledChanged(const ConfigBFDRouter&, bool) override {}
    void InterfaceRemoved(const ConfigBFDRouter& r, uint32_t id) override
    {
        Note("interface removed", id, r.GetInterfaceList().GetByID(id));
    }
    void RouterAdded(ConfigBFDServer& s, uint32_t id) override
    {
        Note("router added", id, s.GetRouterList().GetByID(id));
    }
    void RouterRemoved(ConfigBFDServer& s, uint32_t id) override
    {
        Note("router removed", id, s.GetRouterList().GetByID(id));
    }
    void ServerEnabledChanged(ConfigBFDServer&, bool) override {}

    std::vector<uint32_t> ids;
    std::vector<std::string> lines;

private:
    void Note(const char* what, uint32_t id, const void* there)
    {
        lines.push_back(testsupport::ToldLine(what, id, there));
    }
};

// Hands the interface ids to the suite's vector as they come.
class IdHooks : public Hooks {
public:
    explicit IdHooks(std::vector<uint32_t>& heard) : m_heard(heard) {}
    void InterfaceLocalIdChanged(const ConfigBFDInterface&, uint32_t id) override { m_heard.push_back(id); }

private:
    std::vector<uint32_t>& m_heard;
};

struct BfdInterfaces {
    using Root = ConfigBFDServer;
    using Owner = ConfigBFDRouter;
    static Owner& AddOwner(Root& root) { return *root.GetRouterList().GetByID(root.AddRouter(ConfigBFDRouter())); }
    static ConfigBFDRouter::InterfaceList& Interfaces(Owner& owner) { return owner.GetInterfaceList(); }
    static void Listen(Root& root, std::vector<uint32_t>& heard)
    {
        root.AddHooks("ids", std::make_shared<IdHooks>(heard));
    }
};

}  // namespace bfdlists

INSTANTIATE_TYPED_TEST_SUITE_P(BFD, InterfaceIdHooksSuite, testing::Types<bfdlists::BfdInterfaces>);

namespace bfdlists {

const ConfigBFDRouter& Router(const ConfigBFDServer& s) { return *s.GetRouterList().GetByID(3); }
const ConfigBFDInterface& Interface(const ConfigBFDServer& s) { return *Router(s).GetInterfaceList().GetByID(1); }

using Row = testsupport::ListNodeRow<ConfigBFDServer>;
using Node = const EmProto_eHal::ConfigComponent&;
using Owner = const EmProto_eHal::ConfigComponent*;

const Row kRows[] = {
    {"RouterList", 101, [](auto& s) -> Node { return s.GetRouterList(); }, [](auto& s) -> Owner { return &s; },
     {101, 3}},
    {"InterfaceList", 102, [](auto& s) -> Node { return Router(s).GetInterfaceList(); },
     [](auto& s) -> Owner { return &Router(s); }, {101, 3, 102, 1}},
    {"SessionList", 102, [](auto& s) -> Node { return Interface(s).GetSessionList(); },
     [](auto& s) -> Owner { return &Interface(s); }, {101, 3, 102, 1, 102, 2}},
};

TEST(BfdLists, NamesIdsParentsAndPathsAfterBuildCopyAndAssignment)
{
    ConfigBFDServer server;
    ConfigBFDInterface iface;
    iface.GetSessionList().AddNewWithID(2);
    ConfigBFDRouter router;
    router.AddInterface(iface);
    server.GetRouterList().AddCopyWithID(3, router);
    testsupport::ExpectListNodesKept(server, std::span<const Row>(kRows));
}

TEST(BfdLists, HooksBeforeARoutersOrAnInterfacesRemovalNoneForASession)
{
    ConfigBFDServer server;
    auto hooks = std::make_shared<Hooks>();
    server.AddHooks("order", hooks);
    EXPECT_EQ(server.AddRouter(ConfigBFDRouter()), 1u);
    ConfigBFDRouter& router = *server.GetRouterList().GetByID(1);
    EXPECT_EQ(router.AddInterface(ConfigBFDInterface()), 1u);
    ConfigBFDInterface& iface = *router.GetInterfaceList().GetByID(1);
    EXPECT_EQ(iface.AddSession(ConfigBFDSession()), 1u);
    EXPECT_TRUE(iface.GetSessionList().EraseByID(1));
    EXPECT_TRUE(router.RemoveInterface(1));
    EXPECT_FALSE(router.RemoveInterface(6));
    EXPECT_TRUE(server.RemoveRouter(1));
    EXPECT_EQ(hooks->ids, std::vector<uint32_t>{1});
    EXPECT_EQ(hooks->lines, (std::vector<std::string>{"router added 1 there", "interface removed 1 there",
                                                      "interface removed 6 absent", "router removed 1 there"}));
}

}  // namespace bfdlists
