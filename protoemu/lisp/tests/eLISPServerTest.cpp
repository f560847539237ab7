// The port's LISP root: its lists and finders, the root's own edits and the
// configuration commands over the nine (parent, list) pairs of the tree.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "configCommandTestSupport.h"
#include "eInterfaceTable.h"
#include "eLISPProtocol.h"
#include "eLISPServer.h"
#include "lispTestSupport.h"

namespace {

using namespace LISP;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::ReadBack;
using configtest::Value;
using Event = EmProto_eHal::ConfigEventLISP;
using Ids = std::vector<uint32_t>;

// Short names for the two match modes of the finders: exact wants the path to end at the object,
// prefix lets further ids follow it.
constexpr int kExact = ConfigLISPServer::kMatchExact;
constexpr int kPrefix = ConfigLISPServer::kMatchPrefix;

ConfigLISPRouter NamedRouter(const std::string& name)
{
    ConfigLISPRouter router;
    router.SetName(name);
    return router;
}

// Routers 1..3; router 1 with interface 1 and EID table 1, which holds one
// of each of its four kinds (local range 1 with locator 1); site range 1.
struct Tree {
    ConfigLISPServer server;
    // The order matters: each step reaches into an object that an earlier step stored, so the
    // router must exist before its table, and the table before its ranges.
    Tree()
    {
        // The lists number their objects from 1, so this loop yields routers 1, 2 and 3, the ids
        // that the paths in the tests rely on.
        for (int i = 1; i <= 3; ++i) server.AddRouter(NamedRouter("r" + std::to_string(i)));
        Router(1).AddInterface(ConfigLISPInterface());
        Router(1).AddEIDTable(ConfigLISPEIDTable());
        Table().AddLocalRange(ConfigLISPEIDRangeLocal());
        Table().AddRemoteRange(ConfigLISPEIDRangeRemote());
        Table().AddMsMrAddress(ConfigLISPMAPServerResolverAddress());
        Table().AddAcceptPrefix(ConfigLISPAcceptPrefix());
        // The locator goes into the range already stored in the tree, reached by id.
        Table().GetLocalRangeList().GetByID(1)->AddLocator(ConfigLISPLocator());
        server.AddAddressRange(ConfigLISPAddressRange());
    }
    // Dereferences the lookup unchecked, and GetByID gives null for an unknown id, so call it only
    // for a router that is in the tree.
    ConfigLISPRouter& Router(uint32_t id) { return *server.GetRouterList().GetByID(id); }
    // Needs router 1 and its table 1 to be present; once a test has removed the table or replaced
    // the router, this must not be called.
    ConfigLISPEIDTable& Table() { return *Router(1).GetEIDTableList().GetByID(1); }
};

// Writes each hook call as one line of text, in the order of arrival, so a test can compare the
// whole sequence at once, including calls that should not have come.
class Heard : public ELISPServerHooks {
public:
    void OnServerAttached(ELISPServerAccess&) override { lines.push_back("attached"); }
    void OnServerDetached(ELISPServerAccess&) override { lines.push_back("detached"); }
    void OnRouterRemoved(ELISPServerAccess&, uint32_t id) override { lines.push_back("removed " + std::to_string(id)); }
    void OnServerEnabled(ELISPServerAccess& s, bool on) override
    {
        // Reads the server's own flag during the call. A line "enabled 1 was 0" therefore shows
        // that the hook ran before the new state was stored.
        lines.push_back("enabled " + std::to_string(on) + " was " +
                        std::to_string(static_cast<ConfigLISPServer&>(s).IsEnabled()));
    }
    std::vector<std::string> lines;
};

}  // namespace

TEST(LISPServer, Defaults)
{
    ConfigLISPServer server;
    EXPECT_EQ(server.GetName(), "LISP");
    EXPECT_EQ(server.GetTableName(), "LISP");
    EXPECT_FALSE(server.IsEnabled());
    EXPECT_FALSE(server.GetStatGroupEnabled());
    for (unsigned i = 0; i < ConfigLISPServer::kBurstWords; ++i) EXPECT_EQ(server.GetBurstWord(i), 0u);
    EXPECT_EQ(server.GetHooks(), nullptr);
    EXPECT_EQ(server.GetInterface(1), nullptr) << "no interface table";
    std::list<EmProto_eHal::ConfigComponent*> children;
    server.CollectChildren(children);
    // The order of the children counts as well as their number: the router list (101) comes first,
    // then the address range list (102).
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.front()->GetName(), "RouterList");
    EXPECT_EQ(children.front()->GetLocalId(), 101u);
    EXPECT_EQ(children.back()->GetName(), "AddressRangeList");
    EXPECT_EQ(children.back()->GetLocalId(), 102u);
}

TEST(LISPServer, FindersWalkEveryKind)
{
    Tree t;
    struct Case {
        Ids path;
        // One pointer type serves all the finders, because each lambda captures nothing and names
        // the common base as its return type.
        EmProto_eHal::ConfigComponent* (*find)(ConfigLISPServer&, const Ids&, int);
    };
    // A path alternates list id and object id. {101, 1, 105, 1, 101, 1, 101, 1} reads router list,
    // router 1, EID table list, table 1, local range list, range 1, locator list, locator 1. A
    // list id has meaning only under its parent: 101 names three different lists here.
    const Case cases[] = {
        {{101, 2}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindRouter(p, m);
         }},
        {{102, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindAddressRange(p, m);
         }},
        {{101, 1, 104, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindInterface(p, m);
         }},
        {{101, 1, 105, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindEIDTable(p, m);
         }},
        {{101, 1, 105, 1, 101, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindEIDRangeLocal(p, m);
         }},
        {{101, 1, 105, 1, 102, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindEIDRangeRemote(p, m);
         }},
        {{101, 1, 105, 1, 104, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindMAPServerResolverAddress(p, m);
         }},
        {{101, 1, 105, 1, 105, 1}, [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindAcceptPrefix(p, m);
         }},
        {{101, 1, 105, 1, 101, 1, 101, 1},
         [](ConfigLISPServer& s, const Ids& p, int m) -> EmProto_eHal::ConfigComponent* {
             return s.FindLocator(p, m);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        EmProto_eHal::ConfigComponent* found = c.find(t.server, c.path, kExact);
        ASSERT_NE(found, nullptr);
        EmProto_EComponentId own;
        // The object builds its path from its own place in the tree, so equality shows that the
        // links up to the root agree with the walk down.
        found->GetIDPath(own);
        EXPECT_EQ(own, Path(c.path));
        Ids longer = c.path;
        // With a surplus id, {101, 2, 7} still finds router 2 in prefix mode but gives null in
        // exact mode.
        longer.push_back(7);
        EXPECT_EQ(c.find(t.server, longer, kPrefix), found);
        EXPECT_EQ(c.find(t.server, longer, kExact), nullptr);
        Ids unknown = c.path;
        // None of the lists in the tree holds an object 9, so this fails on the last step only,
        // after the rest of the path has matched.
        unknown.back() = 9;
        EXPECT_EQ(c.find(t.server, unknown, kPrefix), nullptr);
        // Without its last id the path ends at a list, and even prefix mode needs the object's own
        // id.
        Ids shorter(c.path.begin(), c.path.end() - 1);
        EXPECT_EQ(c.find(t.server, shorter, kPrefix), nullptr);
    }
    EXPECT_EQ(t.server.FindRouter({101}, kPrefix), nullptr);
    // Address range 1 does exist, so it is the list id 102 that makes the router finder refuse
    // this path.
    EXPECT_EQ(t.server.FindRouter({102, 1}, kPrefix), nullptr);
}

TEST(LISPServer, RootEditsCutBurstWordsToTheirLimits)
{
    struct Case {
        uint32_t field;
        uint32_t value;
        unsigned word;
        uint32_t stored;
    };
    // Fields 104 to 110 map to burst words 0 to 6, field minus 104. A value above the limit
    // becomes the limit and does not wrap: 0x10000000 is stored as 0x0FFFFFFF, where masking would
    // leave 0. Word 6 has the lower limit 10000, tried one above, at and one below.
    const Case cases[] = {
        {104, 0x10000000, 0, 0x0FFFFFFF}, {104, 0x0FFFFFFF, 0, 0x0FFFFFFF}, {105, 5, 1, 5},
        {106, 0xFFFFFFFF, 2, 0x0FFFFFFF}, {107, 7, 3, 7},                   {108, 8, 4, 8},
        {109, 0x10000001, 5, 0x0FFFFFFF}, {110, 10001, 6, 10000},            {110, 10000, 6, 10000},
        {110, 9999, 6, 9999},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        // A new server for each case, so that a word left by an earlier case cannot satisfy the
        // check.
        ConfigLISPServer server;
        Event event;
        // Empty parent and id lists address the root itself; the last argument names the field to
        // edit.
        ASSERT_TRUE(server.ApplyConfigEvent(Command(7, {}, {}, Value(c.value), {c.field}), &event));
        EXPECT_EQ(server.GetBurstWord(c.word), c.stored);
        EXPECT_EQ(event.GetServer(), &server);
        EXPECT_EQ(event.GetCommandType(), 7);
    }
    ConfigLISPServer server;
    ASSERT_TRUE(server.ApplyConfigEvent(Command(7, {}, {}, Value(true), {103})));
    EXPECT_TRUE(server.GetStatGroupEnabled());
    ASSERT_TRUE(server.ApplyConfigEvent(Command(7, {}, {}, Value(std::string("renamed")), {1})));
    EXPECT_EQ(server.GetName(), "renamed");
    // 102 and 111 lie just outside the run of fields 103 to 110 accepted above. A declined edit
    // still records its command type in the event but names no objects.
    for (uint32_t declined : {2u, 102u, 111u}) {
        SCOPED_TRACE(declined);
        Event event;
        EXPECT_FALSE(server.ApplyConfigEvent(Command(7, {}, {}, Value(1u), {declined}), &event));
        EXPECT_EQ(event.GetCommandType(), 7);
        EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
    }
}

TEST(LISPServer, EnableChangesEveryRouterItNames)
{
    Tree t;
    Event event;
    // Command 3 enables and command 4 disables; the parent path ends at a list and the ids pick
    // objects in it.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {101}, {1, 2, 3}), &event));
    for (uint32_t id : {1u, 2u, 3u}) EXPECT_TRUE(t.Router(id).IsEnabled()) << id;
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Ids{1, 2, 3}));
    // One known id is enough for success: 2 is switched off and the unknown 9 is passed over. With
    // 9 alone, as below, the command fails.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(4, {101}, {2, 9}), &event));
    EXPECT_FALSE(t.Router(2).IsEnabled());
    EXPECT_TRUE(t.Router(3).IsEnabled());
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(3, {101}, {9}), &event));
    // Below the routers the same walk finds each kind.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {101, 1, 105, 1, 101, 1, 101}, {1})));
    EXPECT_TRUE(t.Table().GetLocalRangeList().GetByID(1)->GetLocatorList().GetByID(1)->IsEnabled());
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(3, {102}, {1})));
    EXPECT_TRUE(t.server.GetAddressRangeList().GetByID(1)->IsEnabled());
}

TEST(LISPServer, RootSwitchTellsTheHooksFirst)
{
    ConfigLISPServer server;
    // The test keeps its own share of the hooks object, so the lines can still be read after
    // RemoveHooks.
    auto heard = std::make_shared<Heard>();
    server.AddHooks("b", heard);
    ASSERT_TRUE(server.ApplyConfigEvent(Command(3, {}, {})));
    EXPECT_TRUE(server.IsEnabled());
    server.AddRouter(NamedRouter("r"));
    EXPECT_TRUE(server.ApplyConfigEvent(Command(6, {101}, {1})));
    server.RemoveHooks("b");
    // The second removal finds no hooks named "b" and does nothing, which is why "detached"
    // appears just once in the expected lines.
    server.RemoveHooks("b");
    EXPECT_EQ(heard->lines, (std::vector<std::string>{"attached", "enabled 1 was 0", "removed 1", "detached"}));
}

TEST(LISPServer, AddCreatesOneObjectUnderEachPair)
{
    Tree t;
    struct Case {
        Ids parent;
        EmProto_EBlob data;
        Ids newPath;
    };
    // The expected last id is the next one in that list: 4 after the tree's three routers, 1 in
    // the empty lists of router 2, and 2 where table 1 or range 1 already holds one object.
    const Case cases[] = {
        {{101}, Archived(NamedRouter("new")), {101, 4}},
        {{102}, Archived(ConfigLISPAddressRange()), {102, 2}},
        {{101, 2, 104}, Archived(ConfigLISPInterface()), {101, 2, 104, 1}},
        {{101, 2, 105}, Archived(ConfigLISPEIDTable()), {101, 2, 105, 1}},
        {{101, 1, 105, 1, 101}, Archived(ConfigLISPEIDRangeLocal()), {101, 1, 105, 1, 101, 2}},
        {{101, 1, 105, 1, 102}, Archived(ConfigLISPEIDRangeRemote()), {101, 1, 105, 1, 102, 2}},
        {{101, 1, 105, 1, 104}, Archived(ConfigLISPMAPServerResolverAddress()), {101, 1, 105, 1, 104, 2}},
        {{101, 1, 105, 1, 101, 1, 101}, Archived(ConfigLISPLocator()), {101, 1, 105, 1, 101, 1, 101, 2}},
        {{101, 1, 105, 1, 105}, Archived(ConfigLISPAcceptPrefix()), {101, 1, 105, 1, 105, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.parent));
        Event event;
        EmProto_EComponentId created;
        // The ids 77 and 78 have no effect on an add: one object is created, the list chooses its
        // id, and both the event and the created path report that id.
        ASSERT_TRUE(t.server.ApplyConfigEvent(Command(5, c.parent, {77, 78}, c.data), &event, &created));
        EXPECT_EQ(created, Path(c.newPath));
        EXPECT_EQ(event.GetMultiComponentId().GetParentId(), Path(c.parent));
        EXPECT_EQ(event.GetMultiComponentId().GetIds(), Ids{c.newPath.back()});
        EXPECT_EQ(event.GetCommandType(), 5);
    }
    EXPECT_EQ(t.Router(4).GetName(), "new");
    // Under an unknown router, or a list id that does not fit the parent.
    for (const Ids& parent : {Ids{101, 9, 105}, Ids{101, 1, 106}, Ids{103}, Ids{}}) {
        SCOPED_TRACE(::testing::PrintToString(parent));
        Event event;
        // The data is a valid EID table each time, so only the parent path can cause the refusal.
        // The event still names the server but lists no created object.
        EXPECT_FALSE(t.server.ApplyConfigEvent(Command(5, parent, {}, Archived(ConfigLISPEIDTable())), &event));
        EXPECT_EQ(event.GetServer(), &t.server);
        EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
    }
    EXPECT_EQ(t.Router(1).GetEIDTableList().GetCount(), 1u);
}

TEST(LISPServer, RemoveTakesTheKnownIdsAndSkipsUnknownOnes)
{
    Tree t;
    Event event;
    // The unknown 9 comes first to show that it does not stop the removal of 2. The event repeats
    // the ids as requested, 9 included.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(6, {101}, {9, 2}), &event));
    EXPECT_EQ(t.server.GetRouterList().GetByID(2), nullptr);
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Ids{9, 2}));
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(6, {101}, {9}), &event));
    // Children come before their parents: the locator before its local range, and the ranges
    // before the table. Removing the table earlier would leave the later paths without a parent,
    // and their removal would fail.
    const Ids parents[] = {{102}, {101, 1, 104}, {101, 1, 105, 1, 101, 1, 101}, {101, 1, 105, 1, 102},
                           {101, 1, 105, 1, 104}, {101, 1, 105, 1, 105}, {101, 1, 105, 1, 101}, {101, 1, 105}};
    for (const Ids& parent : parents) {
        SCOPED_TRACE(::testing::PrintToString(parent));
        EXPECT_TRUE(t.server.ApplyConfigEvent(Command(6, parent, {1})));
        // The same command again finds nothing left to remove, so it reports failure.
        EXPECT_FALSE(t.server.ApplyConfigEvent(Command(6, parent, {1})));
    }
    EXPECT_EQ(t.Router(1).GetEIDTableList().GetCount(), 0u);
    EXPECT_EQ(t.Router(1).GetInterfaceList().GetCount(), 0u);
    EXPECT_EQ(t.server.GetAddressRangeList().GetCount(), 0u);
}

TEST(LISPServer, ReplaceKeepsIdAndParent)
{
    Tree t;
    ConfigLISPRouter replacement = NamedRouter("replaced");
    replacement.SetRouterId(9);
    Event event;
    // The content comes wholly from the archive, so router 1 loses its EID table along with its
    // old name. Its id and its place under the root stay, although the replacement never belonged
    // to a list.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(2, {101}, {1}, Archived(replacement)), &event));
    EXPECT_EQ(t.Router(1).GetName(), "replaced");
    EXPECT_EQ(t.Router(1).GetRouterId(), 9u);
    EXPECT_EQ(t.Router(1).GetLocalId(), 1u);
    EXPECT_EQ(t.Router(1).GetEIDTableList().GetCount(), 0u);
    EmProto_EComponentId path;
    t.Router(1).GetIDPath(path);
    EXPECT_EQ(path, Path({101, 1}));
    // A replace needs a known id: neither an empty id list nor the unknown 9 falls back to adding
    // a router.
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(2, {101}, {}, Archived(replacement))));
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(2, {101}, {9}, Archived(replacement))));
}

TEST(LISPServer, EditReachesObjectsBelowTheRoot)
{
    Tree t;
    Event event;
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {101}, {2}, Value(std::string("renamed")), {1}), &event));
    EXPECT_EQ(t.Router(2).GetName(), "renamed");
    // The event keeps the field path {1} apart from the ids of the edited objects, here {2}.
    EXPECT_EQ(event.GetComponentId(), Path({1}));
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), Ids{2});
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(7, {101}, {9}, Value(std::string("x")), {1})));
    // Command 8 is not carried out here, yet the event still records its type.
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(8, {101}, {1}), &event));
    EXPECT_EQ(event.GetCommandType(), 8);
}

TEST(LISPServerArchive, RoundTripAndShortArchiveReset)
{
    Tree t;
    t.server.SetStatGroupEnabled(true);
    // Field 106 is burst word 2, read back below as the IPv4 map request burst. Field 110 is word
    // 6, the burst interval; 300 is under its limit of 10000 and is stored unchanged.
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {}, {}, Value(44u), {106})));
    ASSERT_TRUE(t.server.ApplyConfigEvent(Command(7, {}, {}, Value(300u), {110})));
    const EmProto_EBlob bytes = Archived(t.server);
    ConfigLISPServer back;
    ReadBack(back, bytes);
    // Writing the restored server again and comparing bytes covers everything the archive holds,
    // without naming each field.
    EXPECT_EQ(Archived(back), bytes);
    EXPECT_TRUE(back.GetStatGroupEnabled());
    EXPECT_EQ(back.GetIpv4MapRequestBurst(), 44u);
    EXPECT_EQ(back.GetBurstInterval(), 300u);
    ASSERT_NE(back.FindLocator({101, 1, 105, 1, 101, 1, 101, 1}, kExact), nullptr);
    EXPECT_EQ(back.GetRouterList().GetByID(1)->GetServerHooks(), nullptr);

    EmProto_EInterfaceTable table;
    auto heard = std::make_shared<Heard>();
    back.SetInterfaceTable(&table);
    back.AddHooks("h", heard);
    // The first pass starts from the full tree read above, so an empty archive must clear old
    // content and not just leave it. The interface table and the hooks are not part of the archive
    // and survive both passes.
    for (const EmProto_EBlob& shortArchive : {EmProto_EBlob(), EmProto_EBlob("1", 1)}) {
        ReadBack(back, shortArchive);
        EXPECT_EQ(back.GetRouterList().GetCount(), 0u);
        EXPECT_EQ(back.GetAddressRangeList().GetCount(), 0u);
        EXPECT_EQ(back.GetName(), "LISP");
        EXPECT_FALSE(back.IsEnabled());
        EXPECT_FALSE(back.GetStatGroupEnabled());
        EXPECT_EQ(back.GetBurstInterval(), 0u);
        EXPECT_EQ(back.GetInterfaceTable(), &table);
        EXPECT_NE(back.GetHooks(), nullptr);
    }
}

TEST(LISPServerArchive, AnUnknownVersionEndsTheRead)
{
    ConfigLISPServer server;
    EmProto_EArchive ar = configtest::Writer();
    // Writes only the base part, so that the 2 which follows sits where the server's reader
    // expects its own version number.
    static_cast<const EmProto_eHal::ConfigComponent&>(server).SerializeOut(ar);
    ar << 2u;
    // The reader prints a report to standard output before the exception arrives here, so the
    // capture has to start before the read.
    testing::internal::CaptureStdout();
    try {
        ConfigLISPServer target;
        ReadBack(target, ar.GetBuffer());
        ADD_FAILURE() << "version 2 was read";
    } catch (const EmProto_ESerializeError& e) {
        const std::string text = e.what();
        EXPECT_NE(text.find("LISP::ConfigLISPServer::SerializeIn - EmProto_EArchive::SerializeError()"),
                  std::string::npos)
            << text;
    }
    const std::string printed = testing::internal::GetCapturedStdout();
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // output begins with the text.
    EXPECT_EQ(printed.rfind("*** Exception in FILE ", 0), 0u) << printed;
    EXPECT_NE(printed.find("eLISPServer"), std::string::npos) << printed;
}

TEST(LISPServer, AssignmentKeepsTheTargetsTableAndHooks)
{
    Tree t;
    ConfigLISPServer target;
    EmProto_EInterfaceTable table;
    auto heard = std::make_shared<Heard>();
    target.SetInterfaceTable(&table);
    target.AddHooks("h", heard);
    // Kept to show after the assignment that the target still has the very same holder, not an
    // equal new one.
    ELISPHooksHolder* hooks = target.GetHooks();
    target = t.server;
    EXPECT_EQ(target.GetInterfaceTable(), &table);
    EXPECT_EQ(target.GetHooks(), hooks);
    EXPECT_EQ(target.GetRouterList().GetLocalId(), 101u);
    EXPECT_EQ(target.GetAddressRangeList().GetLocalId(), 102u);
    EXPECT_EQ(target.GetRouterList().GetCount(), 3u);
    // A router reaches the hooks through the server it hangs under, so the copied routers must be
    // linked to the target and not to the source.
    EXPECT_EQ(target.GetRouterList().GetByID(1)->GetServerHooks(), hooks) << "the copies hang below the target";
    const ConfigLISPServer copy(t.server);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(copy.GetInterfaceTable(), nullptr);
}

TEST(LISPServer, RegisteredUnderItsTable)
{
    const EProtocolDescriptor d = ProtocolDescriptor();
    EXPECT_EQ(d.name, "LISP");
    EXPECT_EQ(d.protocolType, 28);
    EXPECT_STREQ(d.packages.load, "locsepd");
    // Checks only that a factory for the root is set; it is not called here.
    ASSERT_TRUE(d.makeRoot);
}
