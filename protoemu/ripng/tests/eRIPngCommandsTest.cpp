// The host's commands on the RIPng tree: what each command type changes,
// what the event names, and the path lookups the handler uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eRIPngServer.h"
#include "ripngTestSupport.h"

using namespace ripngtest;

namespace {

using Ids = std::vector<uint32_t>;

struct Applied {
    bool result = false;
    EmProto_eHal::ConfigEventRIPng event;
    EmProto_EComponentId created;
};

Applied Apply(ERIPngServer& server, const ESingleCommand& command)
{
    Applied a;
    a.result = server.ApplyConfigEvent(command, &a.event, &a.created);
    return a;
}

EmProto_EBlob Archive(const ERIPngRouter& router) { return configtest::Archived(router); }

// Router 1 with interfaces 1 (item 4) and 2 (item 5) and route range 1;
// router 2 bare.
void Fill(ERIPngServer& server)
{
    server.AddRouter(Router(11));
    server.AddRouter(Router(12, false));
    ERIPngRouter& router = *server.GetRouter(1);
    router.AddInterface(Interface(4));
    router.AddInterface(Interface(5));
    router.AddRouteRange(Range("2001:db8::", 64, 2));
}

Ids Objects(const EmProto_eHal::ConfigEventRIPng& event)
{
    Ids all = event.GetMultiComponentId().GetParentId().AsVector();
    all.push_back(0xFFFF);  // between the parent and the IDs
    for (uint32_t id : event.GetMultiComponentId().GetIds()) all.push_back(id);
    return all;
}

}  // namespace

TEST(RIPngCommands, AddByParentPath)
{
    struct Case {
        const char* what;
        Ids parent;
        EmProto_EBlob data;
        bool result;
        Ids created;
    };
    const Case cases[] = {
        {"router", {0, 1}, Archive(Router(30)), true, {0, 1, 3}},
        {"interface", {0, 1, 1, 1}, configtest::Archived(Interface(9)), true, {0, 1, 1, 1, 3}},
        {"route range", {0, 1, 1, 2}, configtest::Archived(Range("2001:db8:9::", 48, 1)), true, {0, 1, 1, 2, 2}},
        {"no list 3", {0, 1, 1, 3}, configtest::Archived(Interface(9)), false, {}},
        {"no router 7", {0, 1, 7, 1}, configtest::Archived(Interface(9)), false, {}},
        {"the root itself", {}, Archive(Router(30)), false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ERIPngServer server;
        Fill(server);
        // The root's own path for the last case: no parent, the one ID 0.
        const Ids ids = c.parent.empty() ? Ids{0} : Ids{};
        const Applied a = Apply(server, Command(kAdd, c.parent, ids, c.data));
        EXPECT_EQ(a.result, c.result);
        EXPECT_EQ(a.created.AsVector(), c.created);
        EXPECT_EQ(a.event.GetServer(), &server);
        EXPECT_EQ(a.event.GetCommandType(), kAdd);
        if (c.result) {
            Ids parent(c.created.begin(), c.created.end() - 1);
            parent.push_back(0xFFFF);
            parent.push_back(c.created.back());
            EXPECT_EQ(Objects(a.event), parent);
        } else {
            EXPECT_EQ(a.event.GetMultiComponentId().GetCount(), 0u);
        }
    }
    // Into an empty server the first router takes ID 1; the second form
    // names it as a multi-component ID.
    ERIPngServer empty;
    EmProto_EMultiComponentId created;
    created.AddId(99);
    EXPECT_TRUE(empty.ApplyConfigEvent(Command(kAdd, {0, 1}, {}, Archive(Router(1))), &created));
    EXPECT_EQ(created.GetParentId().AsVector(), (Ids{0, 1}));
    EXPECT_EQ(created.GetIds(), (Ids{1}));
    EXPECT_EQ(empty.GetRouter(1)->GetParent(), &empty);
}

TEST(RIPngCommands, RemoveEachNamedObject)
{
    ERIPngServer server;
    Fill(server);
    server.GetRouterList().EraseByID(1);
    Applied a = Apply(server, Command(kRemove, {0, 1}, {2, 5}));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(server.GetRouterList().Size(), 0u);
    EXPECT_EQ(a.event.GetMultiComponentId().GetIds(), (Ids{2, 5}));
    EXPECT_FALSE(Apply(server, Command(kRemove, {0, 1}, {2})).result);

    ERIPngServer other;
    Fill(other);
    EXPECT_TRUE(Apply(other, Command(kRemove, {0, 1, 1, 1}, {2, 1})).result);
    EXPECT_EQ(other.GetRouter(1)->GetInterfaceList().Size(), 0u);
    EXPECT_TRUE(Apply(other, Command(kRemove, {0, 1, 1, 2}, {1})).result);
    EXPECT_EQ(other.GetRouter(1)->GetRouteRangeList().Size(), 0u);
    EXPECT_FALSE(Apply(other, Command(kRemove, {0, 1, 1, 3}, {1})).result);
}

// Every object the command names changes (the handler is told of all).
TEST(RIPngCommands, EnableAndDisableEachNamedObject)
{
    ERIPngServer server;
    Fill(server);
    server.GetRouter(1)->GetInterface(1)->SetEnabled(false);
    server.GetRouter(1)->GetInterface(2)->SetEnabled(false);
    Applied a = Apply(server, Command(kEnable, {0, 1, 1, 1}, {1, 2}));
    EXPECT_TRUE(a.result);
    EXPECT_TRUE(server.GetRouter(1)->GetInterface(1)->IsEnabled());
    EXPECT_TRUE(server.GetRouter(1)->GetInterface(2)->IsEnabled());
    EXPECT_EQ(a.event.GetMultiComponentId().GetIds(), (Ids{1, 2}));
    EXPECT_TRUE(Apply(server, Command(kDisable, {0, 1, 1, 2}, {1})).result);
    EXPECT_FALSE(server.GetRouter(1)->GetRouteRange(1)->IsEnabled());
    EXPECT_TRUE(Apply(server, Command(kEnable, {0, 1}, {2})).result);
    EXPECT_TRUE(server.GetRouter(2)->IsEnabled());
    a = Apply(server, Command(kEnable, {0, 1}, {9}));
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.event.GetMultiComponentId().GetCount(), 0u);
    // The root: its switch.
    EXPECT_TRUE(Apply(server, Command(kEnable, {}, {0})).result);
    EXPECT_TRUE(server.IsEnabled());
    a = Apply(server, Command(kDisable, {}, {0}));
    EXPECT_FALSE(server.IsEnabled());
    EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(Ids{}, Ids{0}));
}

TEST(RIPngCommands, FieldEditsOfTheFirstObject)
{
    ERIPngServer server;
    Fill(server);
    Applied a = Apply(server, Command(kEdit, {0, 1}, {1}, Value(1), {4}));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(server.GetRouter(1)->GetOptionMode(), 1);
    EXPECT_EQ(a.event.GetComponentId().AsVector(), (Ids{4}));
    EXPECT_EQ(a.event.GetMultiComponentId().GetIds(), (Ids{1}));
    EXPECT_TRUE(Apply(server, Command(kEdit, {0, 1, 1, 1}, {2}, Value(99), {3})).result);
    EXPECT_EQ(server.GetRouter(1)->GetInterface(2)->GetMetric(), 15);
    EXPECT_TRUE(Apply(server, Command(kEdit, {0, 1, 1, 2}, {1}, Value(uint16_t{0}), {0, 2})).result);
    EXPECT_EQ(server.GetRouter(1)->GetRouteRange(1)->GetMetric(), 1u);
    EXPECT_TRUE(Apply(server, Command(kEdit, {}, {0}, Value(250u), {2})).result);
    EXPECT_EQ(server.GetRateControlFirst(), 250u);
    // Unknown fields, unknown objects.
    a = Apply(server, Command(kEdit, {0, 1}, {1}, Value(1), {9}));
    EXPECT_FALSE(a.result);
    EXPECT_EQ(a.event.GetMultiComponentId().GetCount(), 0u);
    EXPECT_FALSE(Apply(server, Command(kEdit, {0, 1}, {8}, Value(1), {4})).result);
    EXPECT_FALSE(Apply(server, Command(kEdit, {}, {0}, Value(1), {9})).result);
}

TEST(RIPngCommands, ModifyKeepsIdsAndLinks)
{
    ERIPngServer server;
    for (int i = 0; i < 3; ++i) server.AddRouter(Router(i + 1));
    server.GetRouter(3)->AddInterface(Interface(1));
    ERIPngRouter replacement = Router(77);
    replacement.AddInterface(Interface(8));
    replacement.AddInterface(Interface(9));
    replacement.AddRouteRange(Range("2001:db8::", 64, 5));
    Applied a = Apply(server, Command(kReplace, {0, 1}, {3}, Archive(replacement)));
    ASSERT_TRUE(a.result);
    const ERIPngRouter& stored = *server.GetRouter(3);
    EXPECT_EQ(stored.GetLocalId(), 3u);
    EXPECT_EQ(stored.GetParent(), &server);
    EXPECT_EQ(stored.GetRouterId(), 77);
    EXPECT_EQ(stored.GetInterfaceList().Size(), 2u);
    EXPECT_EQ(stored.GetInterface(2)->GetInterfaceId(), 9);
    EXPECT_EQ(stored.GetInterface(2)->GetParent(), &stored);
    EXPECT_EQ(stored.GetRouteRange(1)->GetCount(), 5u);
    EXPECT_EQ(a.event.GetMultiComponentId().GetIds(), (Ids{3}));

    EXPECT_TRUE(Apply(server, Command(kReplace, {0, 1, 3, 1}, {1}, configtest::Archived(Interface(20)))).result);
    EXPECT_EQ(server.GetRouter(3)->GetInterface(1)->GetInterfaceId(), 20);
    EXPECT_EQ(server.GetRouter(3)->GetInterface(1)->GetLocalId(), 1u);
    EXPECT_TRUE(Apply(server, Command(kReplace, {0, 1, 3, 2}, {1}, configtest::Archived(Range("2001:db8:5::", 48, 9))))
                    .result);
    EXPECT_EQ(server.GetRouter(3)->GetRouteRange(1)->GetMaskStart(), 48);
    EXPECT_FALSE(Apply(server, Command(kReplace, {0, 1}, {8}, Archive(replacement))).result);
    EXPECT_FALSE(Apply(server, Command(kReplace, {0, 1}, {}, Archive(replacement))).result);
}

TEST(RIPngCommands, ReplaceTheWholeServer)
{
    ERIPngServer source;
    Fill(source);
    source.SetRateControl(3, 4);
    ERIPngServer server;
    server.AddRouter(Router(99));
    server.AddRouter(Router(98));
    server.AddRouter(Router(97));
    Applied a = Apply(server, Command(kReplace, {}, {0}, configtest::Archived(source)));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(Text(server), Text(source));
    EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(Ids{}, Ids{0}));
}

// An archive the tree cannot read is refused whole (project rule): the
// command throws and leaves nothing of it; a log goes on with the next.
TEST(RIPngCommands, UnreadableDataIsRefused)
{
    ERIPngServer server;
    Fill(server);
    const std::string before = Text(server);
    const ESingleCommand refused[] = {
        Command(kAdd, {0, 1}, {}),
        Command(kAdd, {0, 1}, {}, Blob("6 1 2 3 ")),
        Command(kAdd, {0, 1, 1, 1}, {}, Blob("9 ")),
        Command(kReplace, {0, 1}, {1}, Blob("")),
        Command(kReplace, {}, {0}, Blob("8 1 ")),
    };
    for (const ESingleCommand& command : refused) {
        EXPECT_NE(SerializeErrorOf([&] { server.ApplyCommand(command); }), "");
        EXPECT_EQ(Text(server), before);
    }
    EmProto_ECommandLog log;
    log.AddCommand(11, refused[0]);
    log.AddCommand(11, Command(kAdd, {0, 1}, {}, Archive(Router(5))));
    testing::internal::CaptureStdout();
    server.ApplyCommands(log, nullptr);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(server.GetRouterList().Size(), 3u);
    EXPECT_EQ(server.GetRouter(3)->GetRouterId(), 5);
}

TEST(RIPngLookups, PathsExactAndPrefix)
{
    ERIPngServer server;
    Fill(server);
    const ERIPngRouter* first = server.GetRouter(1);
    struct Case {
        Ids path;
        const void* exact;
        const void* prefix;
    } routerCases[] = {
        {{0, 1, 1}, first, first},
        {{0, 1, 1, 1, 2}, nullptr, first},
        {{5, 1, 1}, first, first},  // the root's own ID is not compared
        {{0, 2, 1}, nullptr, nullptr},
        {{0, 1, 9}, nullptr, nullptr},
        {{0, 1}, nullptr, nullptr},
        {{}, nullptr, nullptr},
    };
    for (const Case& c : routerCases) {
        SCOPED_TRACE(::testing::PrintToString(c.path));
        const EmProto_EComponentId path(c.path);
        EXPECT_EQ(server.FindRouter(path, ERIPngServer::kMatchExact), c.exact);
        EXPECT_EQ(server.FindRouter(path, ERIPngServer::kMatchPrefix), c.prefix);
    }
    EXPECT_EQ(server.FindInterface(EmProto_EComponentId(Ids{0, 1, 1, 1, 2})), first->GetInterface(2));
    EXPECT_EQ(server.FindInterface(EmProto_EComponentId(Ids{0, 1, 1, 2, 1})), nullptr);
    EXPECT_EQ(server.FindInterface(EmProto_EComponentId(Ids{0, 1, 1, 1, 2, 4})), nullptr);
    EXPECT_EQ(server.FindInterfaceByPath(EmProto_EComponentId(Ids{0, 1, 1, 1, 2, 4}), ERIPngServer::kMatchPrefix),
              first->GetInterface(2));
    EXPECT_EQ(server.FindRouteRange(EmProto_EComponentId(Ids{0, 1, 1, 2, 1})), first->GetRouteRange(1));
    EXPECT_EQ(server.FindRouteRange(EmProto_EComponentId(Ids{0, 1, 1, 1, 1})), nullptr);
}

TEST(RIPngLookups, InterfaceInUse)
{
    ERIPngServer server;
    Fill(server);
    ERIPngRouter& router = *server.GetRouter(1);
    router.AddInterface(Interface(4, false));  // ID 3, disabled, on the item of 1
    const EmProto_EComponentId one(Ids{0, 1, 1, 1, 1});
    const EmProto_EComponentId three(Ids{0, 1, 1, 1, 3});
    EXPECT_EQ(server.IsInterfaceInUse(one), 0) << "the other one on item 4 is disabled";
    EXPECT_EQ(server.IsInterfaceInUse(three), 1) << "interface 1 runs on item 4";
    router.GetInterface(3)->SetEnabled(true);
    EXPECT_EQ(server.IsInterfaceInUse(one), 1);
    EXPECT_EQ(server.HasInterfaceConflict(one), 1);
    EXPECT_EQ(server.IsInterfaceInUse(EmProto_EComponentId(Ids{0, 1, 1, 1, 9})), -1);
    EXPECT_EQ(server.IsInterfaceInUse(EmProto_EComponentId(Ids{0, 1, 4, 1, 1})), -1);
    // Another router's interface on the same item is no conflict.
    server.GetRouter(2)->AddInterface(Interface(5));
    EXPECT_EQ(server.IsInterfaceInUse(EmProto_EComponentId(Ids{0, 1, 2, 1, 1})), 0);
}

TEST(RIPngCommands, OtherTypesChangeNothing)
{
    ERIPngServer server;
    Fill(server);
    for (int type : {0, 1, 8, 12}) {
        const Applied a = Apply(server, Command(type, {0, 1}, {1}));
        EXPECT_FALSE(a.result) << type;
        EXPECT_EQ(a.event.GetCommandType(), type);
    }
    // A root command other than replace, enable, disable or edit.
    EXPECT_FALSE(Apply(server, Command(kRemove, {}, {0})).result);
    EXPECT_EQ(server.GetRouterList().Size(), 2u);
}
