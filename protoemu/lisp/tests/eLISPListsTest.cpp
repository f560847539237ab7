// The list nodes of the LISP tree by name, id and owner (as built, copied
// and assigned), an object's path from the root, the interface id reaching
// the root's observers, removals told whatever the id, an EID-table edit of
// a field no list holds, and the keys kept out of listings.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eLISPMapServerSetting.h"
#include "eLISPServer.h"
#include "listTestSupport.h"
#include "lispTestSupport.h"

using namespace lisptest;
using testsupport::ListIds;

// Named: the test files share unity batches.
namespace lisplists {

// Router 1 with interface 1 and EID table 1; the table's local range 1
// holds locator 1; one address range.
struct Tree {
    ConfigLISPServer server;
    Tree()
    {
        server.AddRouter(ConfigLISPRouter());
        server.AddAddressRange(ConfigLISPAddressRange());
        Router().AddInterface(ConfigLISPInterface());
        Router().AddEIDTable(ConfigLISPEIDTable());
        Table().AddLocalRange(ConfigLISPEIDRangeLocal());
        Table().AddRemoteRange(ConfigLISPEIDRangeRemote());
        Table().AddMsMrAddress(ConfigLISPMAPServerResolverAddress());
        Table().AddAcceptPrefix(ConfigLISPAcceptPrefix());
        Local().AddLocator(ConfigLISPLocator());
    }
    ConfigLISPRouter& Router() { return *server.GetRouterList().GetByID(1); }
    ConfigLISPEIDTable& Table() { return *Router().GetEIDTableList().GetByID(1); }
    ConfigLISPEIDRangeLocal& Local() { return *Table().GetLocalRangeList().GetByID(1); }
};

using C = const EmProto_eHal::ConfigComponent&;
struct NodeRow {
    const char* name;
    uint32_t id;
    std::function<C(ConfigLISPServer&)> node;
    std::function<C(ConfigLISPServer&)> owner;
};

ConfigLISPRouter& R(ConfigLISPServer& s) { return *s.GetRouterList().GetByID(1); }
ConfigLISPEIDTable& T(ConfigLISPServer& s) { return *R(s).GetEIDTableList().GetByID(1); }

const std::vector<NodeRow>& Nodes()
{
    static const std::vector<NodeRow> rows = {
        {"RouterList", 101, [](ConfigLISPServer& s) -> C { return s.GetRouterList(); },
         [](ConfigLISPServer& s) -> C { return s; }},
        {"AddressRangeList", 102, [](ConfigLISPServer& s) -> C { return s.GetAddressRangeList(); },
         [](ConfigLISPServer& s) -> C { return s; }},
        {"InterfaceList", 104, [](ConfigLISPServer& s) -> C { return R(s).GetInterfaceList(); },
         [](ConfigLISPServer& s) -> C { return R(s); }},
        {"EIDTableList", 105, [](ConfigLISPServer& s) -> C { return R(s).GetEIDTableList(); },
         [](ConfigLISPServer& s) -> C { return R(s); }},
        {"EIDRangeLocalList", 101, [](ConfigLISPServer& s) -> C { return T(s).GetLocalRangeList(); },
         [](ConfigLISPServer& s) -> C { return T(s); }},
        {"EIDRangeRemoteList", 102, [](ConfigLISPServer& s) -> C { return T(s).GetRemoteRangeList(); },
         [](ConfigLISPServer& s) -> C { return T(s); }},
        {"MAPServerResolverAddressList", 104, [](ConfigLISPServer& s) -> C { return T(s).GetMsMrAddressList(); },
         [](ConfigLISPServer& s) -> C { return T(s); }},
        {"AcceptPrefixList", 105, [](ConfigLISPServer& s) -> C { return T(s).GetAcceptPrefixList(); },
         [](ConfigLISPServer& s) -> C { return T(s); }},
        {"LocatorList", 101,
         [](ConfigLISPServer& s) -> C { return T(s).GetLocalRangeList().GetByID(1)->GetLocatorList(); },
         [](ConfigLISPServer& s) -> C { return *T(s).GetLocalRangeList().GetByID(1); }},
    };
    return rows;
}

void ExpectNodes(ConfigLISPServer& s, const char* how)
{
    for (const NodeRow& row : Nodes()) {
        SCOPED_TRACE(std::string(row.name) + " " + how);
        testsupport::ExpectListNode(row.node(s), row.name, row.id, row.owner(s));
    }
}

struct Removals : RecordingHooks {
    void OnRouterRemoved(ELISPServerAccess&, uint32_t id) override { heard.push_back("RouterRemoved " + std::to_string(id)); }
};


TEST(LISPLists, NodesKeepNameIdAndOwnerThroughCopyAndAssignment)
{
    Tree t;
    ExpectNodes(t.server, "as built");
    ConfigLISPServer copied(t.server);
    ExpectNodes(copied, "copied");
    ConfigLISPServer assigned;
    assigned = t.server;
    ExpectNodes(assigned, "assigned");
    // The accepted prefixes of a map-server setting are its list 101.
    ConfigLISPMAPServerSetting setting;
    EXPECT_EQ(setting.GetAcceptPrefixList().GetName(), "AcceptPrefixList");
    EXPECT_EQ(setting.GetAcceptPrefixList().GetLocalId(), 101u);
    EXPECT_EQ(setting.GetAcceptPrefixList().GetParent(), &setting);
}

TEST(LISPLists, ObjectPathsRunFromTheRoot)
{
    Tree t;
    struct Row {
        const char* what;
        const EmProto_eHal::ConfigComponent* object;
        std::vector<uint32_t> path;
    } rows[] = {
        {"router", &t.Router(), {101, 1}},
        {"address range", t.server.GetAddressRangeList().GetByID(1), {102, 1}},
        {"interface", t.Router().GetInterfaceList().GetByID(1), {101, 1, 104, 1}},
        {"EID table", &t.Table(), {101, 1, 105, 1}},
        {"local range", &t.Local(), {101, 1, 105, 1, 101, 1}},
        {"remote range", t.Table().GetRemoteRangeList().GetByID(1), {101, 1, 105, 1, 102, 1}},
        {"MS/MR address", t.Table().GetMsMrAddressList().GetByID(1), {101, 1, 105, 1, 104, 1}},
        {"accept prefix", t.Table().GetAcceptPrefixList().GetByID(1), {101, 1, 105, 1, 105, 1}},
        {"locator", t.Local().GetLocatorList().GetByID(1), {101, 1, 105, 1, 101, 1, 101, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.object, nullptr);
        EXPECT_EQ(testsupport::IdPathOf(*row.object), row.path);
    }
}

// The interface list's id setter tells the root's observers before the id
// is stored; nothing is told without a root, or by a router's assignment.
TEST(LISPLists, AnInterfaceIdReachesTheRootsObservers)
{
    Tree t;
    auto heard = std::make_shared<RecordingHooks>();
    ASSERT_TRUE(t.server.AddHooks("recorder", heard));
    heard->heard.clear();
    struct Row {
        const char* what;
        std::function<void(Tree&)> step;
        std::vector<std::string> told;
    } rows[] = {
        {"added under the root", [](Tree& x) { x.Router().AddInterface(ConfigLISPInterface()); },
         {"InterfaceLocalIdChanged 2 was 0"}},
        {"added under a lone router",
         [](Tree&) {
             ConfigLISPRouter lone;
             lone.AddInterface(ConfigLISPInterface());
         },
         {}},
        // Told its own id again: the copy assignment brought the source's 0.
        {"modified", [](Tree& x) { x.Router().ModifyInterface(2, ConfigLISPInterface()); },
         {"InterfaceLocalIdChanged 2 was 0"}},
        {"router copied and assigned",
         [](Tree& x) {
             ConfigLISPRouter copy(x.Router());
             x.Router() = copy;
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        heard->heard.clear();
        row.step(t);
        EXPECT_EQ(heard->heard, row.told);
    }
    EXPECT_EQ(ListIds(t.Router().GetInterfaceList()), (std::vector<uint32_t>{1, 2}));
}

TEST(LISPLists, RemovalsAreToldWhateverTheId)
{
    Tree t;
    auto heard = std::make_shared<Removals>();
    ASSERT_TRUE(t.server.AddHooks("recorder", heard));
    heard->heard.clear();
    EXPECT_FALSE(t.Router().RemoveInterface(9));
    EXPECT_FALSE(t.server.RemoveRouter(9));
    EXPECT_TRUE(t.server.RemoveRouter(1));
    EXPECT_EQ(heard->heard,
              (std::vector<std::string>{"InterfaceRemoving 9 of 1", "RouterRemoved 9", "RouterRemoved 1"}));
}

TEST(LISPLists, ANullObserverIsRefusedAndTheNameKeepsItsOwn)
{
    Tree t;
    auto heard = std::make_shared<RecordingHooks>();
    EXPECT_TRUE(t.server.AddHooks("a", heard));
    EXPECT_FALSE(t.server.AddHooks("a", nullptr));
    EXPECT_FALSE(t.server.AddHooks("b", nullptr));
    ASSERT_NE(t.server.GetHooks(), nullptr);
    EXPECT_EQ(t.server.GetHooks()->Size(), 1u);
    EXPECT_EQ(t.server.GetHooks()->Find("a"), heard);
}

TEST(LISPLists, AnEIDTableEditOf103ReplacesNoList)
{
    Tree t;
    ConfigLISPEIDTable& table = t.Table();
    EmProto_EArchive out = TestWriter();
    ConfigLISPEIDTable().GetLocalRangeList().SerializeOut(out);
    const std::string emptyList = out.ToText();
    for (const uint32_t field : {101u, 102u, 104u, 105u}) {
        SCOPED_TRACE(field);
        ConfigLISPEIDTable copy = table;
        const std::vector<uint32_t> path{field};
        EmProto_EArchive ar = TestReader(emptyList);
        EXPECT_TRUE(copy.ProcessEdit(path.begin(), path.end(), ar));
    }
    const std::vector<uint32_t> path{103};
    EmProto_EArchive ar = TestReader(emptyList);
    EXPECT_FALSE(table.ProcessEdit(path.begin(), path.end(), ar));
    EXPECT_EQ(ListIds(table.GetLocalRangeList()), std::vector<uint32_t>{1});
    EXPECT_EQ(ListIds(table.GetRemoteRangeList()), std::vector<uint32_t>{1});
    EXPECT_EQ(ListIds(table.GetMsMrAddressList()), std::vector<uint32_t>{1});
    EXPECT_EQ(ListIds(table.GetAcceptPrefixList()), std::vector<uint32_t>{1});
}

// Keys go to the daemon in archives and messages, never into a listing.
TEST(LISPLists, KeysStayOutOfListingsAndInArchives)
{
    const std::string key = "s3cr3t-key";
    ConfigLISPEIDTable table;
    table.SetAuthKey(key);
    ConfigLISPAcceptPrefix prefix;
    prefix.SetAuthKey(key);
    ConfigLISPMAPServerResolverAddress address;
    address.SetAuthKey(key);
    EXPECT_EQ(ConfigLISPEIDTable::Fields().List(table).find(key), std::string::npos);
    EXPECT_EQ(ConfigLISPAcceptPrefix::Fields().List(prefix).find(key), std::string::npos);
    EXPECT_EQ(ConfigLISPMAPServerResolverAddress::Fields().List(address).find(key), std::string::npos);

    EmProto_EArchive ar = TestWriter();
    table.SerializeOut(ar);
    EXPECT_NE(ar.ToText().find(key), std::string::npos);
    ConfigLISPEIDTable read;
    EmProto_EArchive in = TestReader(ar.ToText());
    read.SerializeIn(in);
    EXPECT_EQ(read.GetAuthKey(), key);
}

}  // namespace lisplists
