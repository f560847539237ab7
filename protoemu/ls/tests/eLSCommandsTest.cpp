#include <gtest/gtest.h>

#include "lsTestSupport.h"

using namespace lstest;

namespace {

using V = std::vector<uint32_t>;

struct Tree {
    ELSServer server;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();

    ELSRouter& Router(uint32_t id) { return *server.GetRouterList().GetByID(id); }
    ELSInterface& Interface(uint32_t id) { return *Router(5).GetInterfaceList().GetByID(id); }

    Tree()
    {
        for (int r = 0; r < 5; ++r) server.AddRouter(ELSRouter());
        for (int i = 0; i < 4; ++i) Router(5).AddInterface(ELSInterface());
        for (int g = 0; g < 2; ++g) Router(5).AddRouteRange(ELSRouteRange());
        server.AddHooks("rec", hooks);
        hooks->calls.clear();
    }

    bool Apply(const ESingleCommand& c, EmProto_eHal::ConfigEventLS& event, EmProto_EMultiComponentId* created = nullptr)
    {
        return server.ApplyConfigEvent(c, &event, created);
    }
};

}  // namespace

TEST(LSCommands, AddCreatesTheNextIdAndReportsIt)
{
    struct Case {
        V parent;
        bool ok;
        V createdParent;
        uint32_t createdId;
    } cases[] = {
        {{0, 1, 5, 1}, true, {0, 1, 5, 1}, 5},
        {{0, 1, 5, 2}, true, {0, 1, 5, 2}, 3},
        {{0, 1}, true, {0, 1}, 6},
        {{0, 1, 9, 1}, false, {}, 0},
        {{0, 1, 5, 3}, false, {}, 0},
    };
    for (const Case& c : cases) {
        Tree t;
        EmProto_eHal::ConfigEventLS event;
        EmProto_EMultiComponentId created;
        std::string data;
        if (c.parent.size() == 2) data = Bytes(ELSRouter());
        else if (c.parent.back() == 2) data = Bytes(ELSRouteRange());
        else data = Bytes(ELSInterface());
        EXPECT_EQ(t.Apply(Command(5, c.parent, {}, data), event, &created), c.ok);
        EXPECT_EQ(event.GetCommandType(), 5);
        EXPECT_EQ(event.GetServer(), &t.server);
        if (c.ok) {
            EXPECT_EQ(created, EmProto_EMultiComponentId(c.createdParent, V{c.createdId}));
            EXPECT_EQ(event.GetMultiComponentId(), created);
        } else {
            EXPECT_EQ(created.GetCount(), 0u);
        }
    }
}

TEST(LSCommands, InterfaceAddAfterGivenIdsTakesTheNextOne)
{
    Tree t;
    t.Router(5).RemoveInterface(4);
    t.Router(5).RemoveInterface(3);
    EmProto_EMultiComponentId created;
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(5, {0, 1, 5, 1}, {}, Bytes(ELSInterface())), &created));
    EXPECT_EQ(created, EmProto_EMultiComponentId(V{0, 1, 5, 1}, V{5}));
}

TEST(LSCommands, EnableTakesTheFirstInterfaceOrEveryRange)
{
    struct Case {
        int type;
        V parent;
        V ids;
        bool preset;
        int eventType;
        std::vector<bool> enabled;  // interfaces 2, 3 or ranges 1, 2 afterwards
    } cases[] = {
        {3, {0, 1, 5, 1}, {2, 3}, false, 3, {true, false}},
        {3, {0, 1, 5, 1}, {2, 3}, true, 0, {true, false}},
        {4, {0, 1, 5, 1}, {2, 3}, true, 4, {false, false}},
        {3, {0, 1, 5, 2}, {1, 2}, false, 3, {true, true}},
    };
    for (const Case& c : cases) {
        Tree t;
        t.Interface(2).SetEnabled(c.preset);
        EmProto_eHal::ConfigEventLS event;
        EXPECT_TRUE(t.Apply(Command(c.type, c.parent, c.ids), event));
        EXPECT_EQ(event.GetCommandType(), c.eventType);
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(c.parent, c.ids));
        if (c.parent.back() == 1) {
            EXPECT_EQ(t.Interface(2).IsEnabled(), c.enabled[0]);
            EXPECT_EQ(t.Interface(3).IsEnabled(), c.enabled[1]);
        } else {
            EXPECT_EQ(t.Router(5).GetRouteRangeById(1)->IsEnabled(), c.enabled[0]);
            EXPECT_EQ(t.Router(5).GetRouteRangeById(2)->IsEnabled(), c.enabled[1]);
        }
    }
}

TEST(LSCommands, ModifyReportsTheEnabledChange)
{
    struct Case {
        bool before;
        bool after;
        uint32_t metric;
        int eventType;
    } cases[] = {{true, false, 10, 4}, {false, true, 10, 3}, {false, false, 30, 0}};
    for (const Case& c : cases) {
        Tree t;
        t.Interface(4).SetEnabled(c.before);
        ELSInterface replacement;
        replacement.SetEnabled(c.after);
        replacement.SetMetric(c.metric);
        EmProto_eHal::ConfigEventLS event;
        EXPECT_TRUE(t.Apply(Command(2, {0, 1, 5, 1}, {4, 3}, Bytes(replacement)), event));
        EXPECT_EQ(event.GetCommandType(), c.eventType);
        EXPECT_EQ(t.Interface(4).IsEnabled(), c.after);
        EXPECT_EQ(t.Interface(4).GetMetric(), c.metric);
        EXPECT_EQ(t.Interface(4).GetLocalId(), 4u);
        EXPECT_EQ(t.Interface(4).GetParent(), &t.Router(5));
        EXPECT_EQ(t.Interface(3).GetMetric(), 10u);  // only the first ID
    }
    Tree t;
    ELSRouteRange range;
    range.SetCount(40);
    EmProto_eHal::ConfigEventLS event;
    EXPECT_TRUE(t.Apply(Command(2, {0, 1, 5, 2}, {2}, Bytes(range)), event));
    EXPECT_EQ(event.GetCommandType(), 2);
    EXPECT_EQ(t.Router(5).GetRouteRangeById(2)->GetCount(), 40u);
    EXPECT_EQ(t.Router(5).GetRouteRangeById(2)->GetLocalId(), 2u);
    // A router modify that finds nothing gives type 0 and false.
    EXPECT_FALSE(t.Apply(Command(2, {0, 1}, {9}, Bytes(ELSRouter())), event));
    EXPECT_EQ(event.GetCommandType(), 0);
}

TEST(LSCommands, DeleteTellsTheHooksOfEveryId)
{
    Tree t;
    EmProto_eHal::ConfigEventLS event;
    EXPECT_TRUE(t.Apply(Command(6, {0, 1}, {1, 7}), event));
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"rtRemoved 0 1", "rtRemoved 0 7"}));
    EXPECT_EQ(t.server.GetRouterById(1), nullptr);
    EXPECT_TRUE(t.Apply(Command(6, {0, 1, 5, 1}, {2}), event));
    EXPECT_EQ(t.hooks->calls.back(), "rtIfRemoved 5 2");
    EXPECT_TRUE(t.Apply(Command(6, {0, 1, 5, 2}, {1}), event));
    EXPECT_FALSE(t.Apply(Command(6, {0, 1, 5, 2}, {1}), event));
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
}

TEST(LSCommands, ServerCommandsAndEdits)
{
    Tree t;
    EmProto_eHal::ConfigEventLS event;
    EXPECT_TRUE(t.Apply(Command(3, {}, {0}), event));
    EXPECT_TRUE(t.server.IsEnabled());
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(V{}, V{0}));
    EXPECT_TRUE(t.Apply(Command(7, {}, {0}, "1 ", {3}), event));
    EXPECT_TRUE(t.server.GetAuxiliaryFlag());
    EXPECT_FALSE(t.Apply(Command(7, {0, 1, 5, 1}, {1}, "5 ", {8}), event));
    EXPECT_FALSE(t.Apply(Command(8, {0, 1, 5, 1}, {1}), event));
    EXPECT_EQ(event.GetCommandType(), 8);
}

TEST(LSCommands, InterfaceAndRouteRangeEdits)
{
    struct Case {
        V path;
        std::string data;
        bool ok;
    } cases[] = {
        {{2}, "70000 ", true},
        {{3}, "1 ", true},
        {{4}, "1 ", true},
        {{5}, Bytes(EmProto_EFlapInfo()), true},
        {{6}, "12 ", true},
        {{7}, "9000 ", true},
        {{0}, "1 ", false},
        {{8}, "1 ", false},
        {{}, "1 ", false},
    };
    for (const Case& c : cases) {
        Tree t;
        EmProto_eHal::ConfigEventLS event;
        EXPECT_EQ(t.Apply(Command(7, {0, 1, 5, 1}, {1, 2}, c.data, c.path), event), c.ok);
        if (!c.ok) continue;
        EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(V{0, 1, 5, 1}, V{1, 2}));
        for (uint32_t id : {1u, 2u}) {
            const ELSInterface& i = t.Interface(id);
            switch (c.path[0]) {
            case 2: EXPECT_EQ(i.GetMetric(), 70000u); break;
            case 3: EXPECT_TRUE(i.IsConnected()); break;
            case 4: EXPECT_EQ(i.GetNetworkType(), 1); break;
            case 6: EXPECT_EQ(i.GetInterfaceItemId(), 12u); break;
            case 7: EXPECT_EQ(i.GetMTU(), 9000); break;
            default: break;
            }
        }
    }
    Tree t;
    EmProto_EFlapInfo flap;
    flap.SetEnabled(true);
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(7, {0, 1, 5, 2}, {1, 2}, Bytes(flap), {0, 1}), nullptr));
    EXPECT_TRUE(t.Router(5).GetRouteRangeById(2)->GetFlapInfo().IsEnabled());
    EXPECT_TRUE(t.server.ApplyConfigEvent(Command(7, {0, 1, 5, 2}, {1}, "30 ", {6}), nullptr));
    EXPECT_EQ(t.Router(5).GetRouteRangeById(1)->GetCount(), 30u);
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(7, {0, 1, 5, 2}, {1}, "30 ", {0, 2}), nullptr));
    EXPECT_FALSE(t.server.ApplyConfigEvent(Command(7, {0, 1}, {5}, "30 ", {1}), nullptr));
}

TEST(LSLookups, ExactAndPrefixModes)
{
    Tree t;
    const EmProto_EComponentId deep(V{0, 1, 5, 1, 3, 8});
    EXPECT_EQ(t.server.FindInterface(deep, ELSServer::kMatchExact), nullptr);
    EXPECT_EQ(t.server.FindInterface(deep, ELSServer::kMatchPrefix), &t.Interface(3));
    const EmProto_EComponentId rootless(V{1, 5, 1, 3});
    EXPECT_EQ(t.server.FindInterface(rootless, ELSServer::kMatchExact), nullptr);
    EXPECT_EQ(t.server.FindInterface(rootless, ELSServer::kMatchPrefix), nullptr);
    EXPECT_EQ(t.server.FindRouter(EmProto_EComponentId(V{0, 1, 5}), ELSServer::kMatchExact), &t.Router(5));
    EXPECT_EQ(t.server.FindRouteRange(EmProto_EComponentId(V{0, 1, 5, 2, 2}), ELSServer::kMatchExact),
              t.Router(5).GetRouteRangeList().GetByID(2));
    EXPECT_EQ(t.server.FindRouteRangeList(EmProto_EComponentId(V{0, 1, 5, 2}), ELSServer::kMatchExact),
              &t.Router(5).GetRouteRangeList());
    EXPECT_EQ(t.server.FindRouterList(EmProto_EComponentId(V{0, 1, 5}), ELSServer::kMatchExact), nullptr);
    std::vector<ELSInterface*> found;
    EXPECT_TRUE(t.server.FindAllInterfaces(EmProto_EMultiComponentId(V{0, 1, 5, 1}, V{9, 2, 1}), found));
    EXPECT_EQ(found, (std::vector<ELSInterface*>{&t.Interface(2), &t.Interface(1)}));
    EXPECT_FALSE(t.server.FindAllInterfaces(EmProto_EMultiComponentId(V{0, 1, 5, 1, 2}, V{1}), found));
}

// A reader of a const tree takes the same steps and finds the same lists.
TEST(LSLookups, ConstFormsFindWhatTheOthersFind)
{
    Tree t;
    const ELSServer& reader = t.server;
    const EmProto_EComponentId routers(V{0, 1});
    const EmProto_EComponentId interfaces(V{0, 1, 5, 1});
    const EmProto_EComponentId ranges(V{0, 1, 5, 2});
    for (int mode : {ELSServer::kMatchExact, ELSServer::kMatchPrefix}) {
        EXPECT_EQ(reader.FindRouterList(routers, mode), t.server.FindRouterList(routers, mode));
        EXPECT_EQ(reader.FindInterfaceList(interfaces, mode), t.server.FindInterfaceList(interfaces, mode));
        EXPECT_EQ(reader.FindRouteRangeList(ranges, mode), t.server.FindRouteRangeList(ranges, mode));
    }
    EXPECT_EQ(reader.FindInterfaceList(interfaces, ELSServer::kMatchExact), &t.Router(5).GetInterfaceList());
    EXPECT_EQ(reader.FindRouteRangeList(EmProto_EComponentId(V{0, 1, 5, 2, 2}), ELSServer::kMatchExact), nullptr);
    EXPECT_EQ(reader.FindRouteRangeList(EmProto_EComponentId(V{0, 1, 5, 2, 2}), ELSServer::kMatchPrefix),
              &t.Router(5).GetRouteRangeList());
    EXPECT_EQ(reader.FindRouterList(EmProto_EComponentId(V{1, 1}), ELSServer::kMatchPrefix), nullptr);

    // Step by step to an interface and a route range, each step moving the
    // cursor by one; a step that fails leaves it.
    const EmProto_EComponentId deep(V{0, 1, 5, 1, 3});
    unsigned cursor = 0;
    const ELSRouter* router = reader.StepRouter(reader.StepRouterList(reader.StepRoot(deep, cursor), deep, cursor),
                                                deep, cursor);
    EXPECT_EQ(router, &t.Router(5));
    EXPECT_EQ(reader.StepInterface(reader.StepInterfaceList(router, deep, cursor), deep, cursor), &t.Interface(3));
    EXPECT_EQ(cursor, 5u);
    const EmProto_EComponentId range(V{0, 1, 5, 2, 2});
    cursor = 3;
    EXPECT_EQ(reader.StepRouteRange(reader.StepRouteRangeList(router, range, cursor), range, cursor),
              t.Router(5).GetRouteRangeList().GetByID(2));
    cursor = 3;
    EXPECT_EQ(reader.StepRouteRangeList(router, deep, cursor), nullptr);
    EXPECT_EQ(cursor, 3u);
}

TEST(LSCommands, ApplyConfigEventsReportsAnyChange)
{
    Tree t;
    std::list<ESingleCommand> commands{Command(3, {0, 1, 5, 1}, {9}), Command(3, {0, 1}, {2})};
    EXPECT_TRUE(t.server.ApplyConfigEvents(commands));
    EXPECT_TRUE(t.Router(2).IsEnabled());
    EXPECT_FALSE(t.server.ApplyConfigEvents({Command(9, {0, 1}, {2})}));
}

TEST(LSCommands, ServerReplaceAndRouterHooks)
{
    Tree t;
    EmProto_eHal::ConfigEventLS event;
    EXPECT_TRUE(t.Apply(Command(5, {0, 1}, {}, Bytes(ELSRouter())), event));
    // The list sets the parent through the generic form, which tells no hooks.
    EXPECT_EQ(t.hooks->calls, (std::vector<std::string>{"rtAdded 0 6"}));
    ELSServer replacement;
    replacement.AddRouter(ELSRouter());
    replacement.SetAuxiliaryFlag(true);
    EXPECT_TRUE(t.Apply(Command(2, {}, {0}, Bytes(replacement)), event));
    EXPECT_EQ(t.server.GetRouterList().Size(), 1u);
    EXPECT_TRUE(t.server.GetAuxiliaryFlag());
    EXPECT_EQ(t.server.GetRouterById(1)->GetParent(), &t.server);
    EXPECT_EQ(event.GetMultiComponentId(), EmProto_EMultiComponentId(V{}, V{0}));
    // A router replace keeps the router's place and ID.
    ELSRouter router;
    router.SetEnabled(true);
    router.SetLocalId(40);
    EXPECT_TRUE(t.Apply(Command(2, {0, 1}, {1}, Bytes(router)), event));
    EXPECT_EQ(event.GetCommandType(), 3);
    EXPECT_EQ(t.server.GetRouterById(1)->GetLocalId(), 1u);
    EXPECT_TRUE(t.server.GetRouterById(1)->IsEnabled());
}
