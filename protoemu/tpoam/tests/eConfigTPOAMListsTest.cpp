// The three lists of the MPLS-TP tree as their owners hold them (names,
// numbers and wiring through construction, copy and assignment) and what
// the server's hooks hear of them.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <string>
#include <utility>
#include <vector>

#include "eConfigTPOAMServer.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

struct RecordingHooks : ETPOAMServerHooks {
    std::vector<std::string> calls;
    void OnInterfaceLocalIdChanged(ConfigTPOAMInterface& i, uint32_t id) override
    {
        calls.push_back("ifLocal " + std::to_string(id) + (i.GetLocalId() == id ? "" : " (before)"));
    }
    void OnInterfaceRemoved(ConfigTPOAMRouter& r, uint32_t id) override
    {
        calls.push_back("ifRemoved " + std::to_string(id) + Presence(r.GetInterfaceList().GetByID(id)));
    }
    void OnRouterAdded(ConfigTPOAMServer&, uint32_t id) override { calls.push_back("rtrAdded " + std::to_string(id)); }
    void OnRouterRemoved(ConfigTPOAMServer& s, uint32_t id) override
    {
        calls.push_back("rtrRemoved " + std::to_string(id) + Presence(s.GetRouterList().GetByID(id)));
    }
    static std::string Presence(const void* item) { return item != nullptr ? " present" : " gone"; }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }
};

using Calls = std::vector<std::string>;

// A router holding interface 1, which holds range 1.
ConfigTPOAMRouter RouterWithInterface()
{
    ConfigTPOAMRouter router;
    ConfigTPOAMInterface iface;
    iface.AddLspPwRange(ConfigTPOAMLspPwRange());
    router.AddInterface(iface);
    return router;
}

}  // namespace

// Each owner's list: its name and number after construction, copy and
// assignment (from an owner whose node was renumbered), the node parented
// to the owner and the items to the node.
TEST(TPOAMLists, NamesNumbersAndWiringSurviveCopies)
{
    ConfigTPOAMServer server;
    server.AddRouter(RouterWithInterface());
    ConfigTPOAMRouter& router = *server.GetRouterList().GetByID(1);
    ConfigTPOAMInterface& iface = *router.GetInterfaceList().GetByID(1);

    auto check = [](const auto& owner, const auto& list, const char* name, uint32_t localId) {
        EXPECT_EQ(list.GetName(), name);
        EXPECT_EQ(list.GetLocalId(), localId);
        EXPECT_EQ(list.GetParentComponent(), &owner);
        for (auto it = list.Begin(); it != list.End(); ++it) EXPECT_EQ(list.GetItem(it)->GetParent(), &list);
    };
    auto copies = [&](auto& owner, auto list, const char* name, uint32_t localId) {
        SCOPED_TRACE(name);
        using Owner = std::decay_t<decltype(owner)>;
        check(owner, list(owner), name, localId);
        Owner source(owner);
        check(source, list(source), name, localId);
        list(source).SetLocalId(7);
        list(source).SetName("renamed");
        Owner copy(source);
        check(copy, list(copy), name, localId);
        Owner assigned;
        assigned = source;
        check(assigned, list(assigned), name, localId);
        EXPECT_EQ(list(assigned).GetCount(), list(owner).GetCount());
    };
    copies(server, [](ConfigTPOAMServer& o) -> auto& { return o.GetRouterList(); }, "RouterList", 101);
    copies(router, [](ConfigTPOAMRouter& o) -> auto& { return o.GetInterfaceList(); }, "InterfaceList", 102);
    copies(iface, [](ConfigTPOAMInterface& o) -> auto& { return o.GetLspPwRangeList(); }, "LSPPWRangeList", 103);
}

// An interface's ID reaches the hooks when a list in a server inserts or
// modifies it, once each time; copies, assignments and archives read
// outside the server's list tell nobody; removals are announced first.
TEST(TPOAMLists, HooksHearInterfaceIdsOnlyInsideTheServer)
{
    ConfigTPOAMServer server;
    auto hooks = std::make_shared<RecordingHooks>();
    server.GetHooks().Add("test", hooks);

    EXPECT_EQ(server.AddRouter(RouterWithInterface()), 1u);
    EXPECT_EQ(hooks->Take(), (Calls{"rtrAdded 1"})) << "the router's interfaces come as copies";
    ConfigTPOAMRouter& router = *server.GetRouterList().GetByID(1);
    EXPECT_EQ(router.AddInterface(ConfigTPOAMInterface()), 2u);
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 2 (before)"}));

    ConfigTPOAMInterface changed;
    changed.SetInterfaceId(9);
    ASSERT_TRUE(router.ReplaceInterface(2, changed));
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 2 (before)"}));
    EXPECT_EQ(router.GetInterfaceList().GetByID(2)->GetInterfaceId(), 9u);
    ASSERT_TRUE(router.ReplaceInterface(2, *router.GetInterfaceList().GetByID(2)));
    EXPECT_TRUE(hooks->Take().empty()) << "an interface modified from itself is left alone";

    ConfigTPOAMRouter loose;
    EXPECT_EQ(loose.AddInterface(ConfigTPOAMInterface()), 1u);
    loose = router;
    router = loose;
    EXPECT_TRUE(hooks->Take().empty());

    // The whole server read back: every router is read before it enters
    // the list, so its interfaces tell nobody.
    ConfigTPOAMServer read;
    read.GetHooks().Add("test", hooks);
    ReadBack(read, Archived(server));
    EXPECT_EQ(read.GetRouterList().GetByID(1)->GetInterfaceList().GetCount(), 2u);
    EXPECT_TRUE(hooks->Take().empty());

    // A router's interface list replaced by an edit inside the server: one
    // notice per interface entered.
    const std::vector<uint32_t> field{ConfigTPOAMRouter::kInterfaceListId};
    EmProto_EArchive ar = Reader(Archived(router.GetInterfaceList()));
    ASSERT_TRUE(router.ProcessEdit(field.begin(), field.end(), ar));
    EXPECT_EQ(hooks->Take(), (Calls{"ifLocal 1", "ifLocal 2"}));

    EXPECT_TRUE(router.RemoveInterface(2));
    EXPECT_FALSE(router.RemoveInterface(2));
    EXPECT_TRUE(server.RemoveRouter(1));
    EXPECT_FALSE(server.RemoveRouter(1));
    EXPECT_EQ(hooks->Take(), (Calls{"ifRemoved 2 present", "ifRemoved 2 gone", "rtrRemoved 1 present",
                                    "rtrRemoved 1 gone"}));

    // A copy keeps no listeners; a reset server keeps its own.
    ConfigTPOAMServer copy(server);
    EXPECT_EQ(copy.GetHooks().Size(), 0u);
    server.Reset();
    EXPECT_EQ(server.GetHooks().Size(), 1u);
    EXPECT_EQ(server.AddRouter(ConfigTPOAMRouter()), 1u);
    EXPECT_EQ(hooks->Take(), (Calls{"rtrAdded 1"}));
}
