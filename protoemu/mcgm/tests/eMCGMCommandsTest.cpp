// The host's commands on a multicast tree: one table over the command types
// with what each changes, what the hooks are told (and what the tree held
// at that moment) and the event; then the path lookups, the uniqueness
// checks and the hooks registry.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "mcgmTestSupport.h"

using namespace mcgmtest;

namespace {

using Ids = std::vector<uint32_t>;

// Host 1 on interface 4 with group ranges 1 and 2 (the first with one
// source range), host 2 disabled on interface 5, router 1 on interface 4,
// router 2 disabled on interface 4; the hooks told nothing of the build.
struct Tree {
    EMLDServer server;
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();

    Tree()
    {
        // Group and source ranges are added to the local objects before those go into their
        // parents. The parents take copies, so a later change to the local objects would not reach
        // the tree.
        EMLDHost host;
        host.SetEnabled(true);
        host.SetInterfaceId(4);
        EMLDGroupRange first;
        first.SetGroupFrom(Ip("ff05::1"));
        first.AddSourceRange(EMLDSourceRange());
        host.AddGroupRange(first);
        EMLDGroupRange second;
        second.SetGroupFrom(Ip("ff05::100"));
        host.AddGroupRange(second);
        server.AddHost(host);
        EMLDHost other;
        other.SetInterfaceId(5);
        server.AddHost(other);
        EMLDRouter router;
        router.SetEnabled(true);
        router.SetInterfaceId(4);
        server.AddRouter(router);
        // Router 1 is a copy, so switching the local object off leaves it on; the second add gives
        // router 2 with the same interface 4 but disabled.
        router.SetEnabled(false);
        server.AddRouter(router);
        // Attached after the build, so the adds are not recorded; the clear then drops the line
        // that attaching itself leaves.
        server.AddHooks("probe", hooks);
        hooks->lines.clear();
    }
};

// Archive bytes of an ID list, the data an edit of an accessor's interface list carries, where
// scalar fields use Value.
EmProto_EBlob IdList(const Ids& ids)
{
    EmProto_EArchive ar = TestWriter();
    ::SerializeOut(ar, ids);
    return ar.GetBuffer();
}

EmProto_EMultiComponentId Objects(Ids parent, Ids ids) { return EmProto_EMultiComponentId(parent, ids); }

// One command on a fresh tree and what must come of it. applied is the return value, created the
// full path of an added object and empty for other commands, and check may be null when the other
// columns say enough.
struct Row {
    const char* name;
    ESingleCommand command;
    bool applied;
    // Hook lines also record the tree at the moment of the call. "present on" means the object was
    // there: adds are told after the insertion, removals before the deletion. "was 4" beside a new
    // interface 6 means told before the change, "was 9" beside 9 means told after it. Removing
    // host 7, which does not exist, is still told, with "present off".
    std::vector<std::string> told;
    // Names the IDs the command gave, even those without effect: removing hosts 2 and 7 reports
    // both though only 2 goes. An add reports the new ID instead, and a command that was not
    // applied leaves it empty.
    EmProto_EMultiComponentId event;
    Ids created;
    std::function<void(EMLDServer&)> check;
};

// Command types used here: 2 sets, 3 enables, 4 disables, 5 adds, 6 removes and 7 edits a field; 8
// is not applied. In paths 0 is the root, 3 the host list, 4 the router list, 9 a host's group
// ranges, 7 a group range's sources and 12 an interface accessor, so {0, 3, 1, 9, 1, 7} is the
// source list of group range 1 of host 1. An add ignores IDs given with it: 9 is offered and host
// 3 results.
std::vector<Row> Rows()
{
    EMLDHost newHost;
    newHost.SetReportFreq(30);
    EMLDServer replacement;
    replacement.SetNumGroups(5);
    EMLDGroupRange replacementRange;
    replacementRange.SetGroupFrom(Ip("ff05::7"));
    return {
        {"add a host", Command(5, {0, 3}, {9}, Archive(EMLDHost())), true, {"HostAdded 3 present on"},
         Objects({0, 3}, {3}), {0, 3, 3},
         [](EMLDServer& s) { EXPECT_NE(s.GetHostByID(3), nullptr); }},
        {"add a router, the root's own ID not compared", Command(5, {7, 4}, {}, Archive(EMLDRouter())), true,
         {"RouterAdded 3 present on"}, Objects({0, 4}, {3}), {0, 4, 3}, nullptr},
        {"add a group range", Command(5, {0, 3, 1, 9}, {}, Archive(EMLDGroupRange())), true, {},
         Objects({0, 3, 1, 9}, {3}), {0, 3, 1, 9, 3},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeList().GetCount(), 3u); }},
        {"add a source range", Command(5, {0, 3, 1, 9, 1, 7}, {}, Archive(EMLDSourceRange())), true, {},
         Objects({0, 3, 1, 9, 1, 7}, {2}), {0, 3, 1, 9, 1, 7, 2}, nullptr},
        {"add below no list", Command(5, {0, 5}, {}, Archive(EMLDHost())), false, {}, {}, {}, nullptr},
        {"add below a group range's own path", Command(5, {0, 3, 1, 9, 1}, {}, Archive(EMLDSourceRange())), false, {},
         {}, {}, nullptr},
        {"remove hosts 2 and 7, only 2 there", Command(6, {0, 3}, {2, 7}), true,
         {"HostRemoved 2 present on", "HostRemoved 7 present off"}, Objects({0, 3}, {2, 7}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostList().GetCount(), 1u); }},
        {"remove nothing that is there", Command(6, {0, 3}, {7}), false, {"HostRemoved 7 present off"}, {}, {},
         nullptr},
        {"remove a router", Command(6, {0, 4}, {2}), true, {"RouterRemoved 2 present on"}, Objects({0, 4}, {2}), {},
         nullptr},
        {"remove both group ranges", Command(6, {0, 3, 1, 9}, {1, 2}), true, {}, Objects({0, 3, 1, 9}, {1, 2}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeList().GetCount(), 0u); }},
        {"remove a source range", Command(6, {0, 3, 1, 9, 1, 7}, {1}), true, {}, Objects({0, 3, 1, 9, 1, 7}, {1}),
         {}, nullptr},
        {"enable two group ranges: both", Command(3, {0, 3, 1, 9}, {1, 2}), true, {}, Objects({0, 3, 1, 9}, {1, 2}),
         {},
         [](EMLDServer& s) {
             EXPECT_TRUE(s.GetHostByID(1)->GetGroupRangeAt(0)->IsEnabled());
             EXPECT_TRUE(s.GetHostByID(1)->GetGroupRangeAt(1)->IsEnabled());
         }},
        {"disable two hosts", Command(4, {0, 3}, {1, 2}), true,
         {"HostEnabledChanged 1 off was on", "HostEnabledChanged 2 off was off"}, Objects({0, 3}, {1, 2}), {},
         [](EMLDServer& s) { EXPECT_FALSE(s.GetHostByID(1)->IsEnabled()); }},
        {"enable a router", Command(3, {0, 4}, {2}), true, {"RouterEnabledChanged 2 on was off"},
         Objects({0, 4}, {2}), {}, nullptr},
        {"a source range cannot be enabled", Command(3, {0, 3, 1, 9, 1, 7}, {1}), false, {}, {}, {}, nullptr},
        {"enable the server", Command(3, {}, {0}), true, {"ServerEnabledChanged on was off"}, Objects({}, {0}), {},
         [](EMLDServer& s) { EXPECT_TRUE(s.IsEnabled()); }},
        {"set a host: the first ID only", Command(2, {0, 3}, {1, 2}, Archive(newHost)), true, {},
         Objects({0, 3}, {1, 2}), {},
         [](EMLDServer& s) {
             // The contents are replaced but not the place in the tree: ID 1 and the parent stay,
             // while the group ranges go because newHost has none. Host 2 is named in the event
             // yet keeps the default 120.
             EXPECT_EQ(s.GetHostByID(1)->GetReportFreq(), 30u);
             EXPECT_EQ(s.GetHostByID(1)->GetLocalId(), 1u);
             EXPECT_EQ(s.GetHostByID(1)->GetParent(), &s);
             EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeList().GetCount(), 0u);
             EXPECT_EQ(s.GetHostByID(2)->GetReportFreq(), 120u);
         }},
        {"set the host list without an ID", Command(2, {0, 3}, {}, Archive(newHost)), false, {}, {}, {}, nullptr},
        {"set a group range", Command(2, {0, 3, 1, 9}, {2}, Archive(replacementRange)), true, {},
         Objects({0, 3, 1, 9}, {2}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeAt(1)->GetGroupFrom(), Ip("ff05::7")); }},
        {"set the server", Command(2, {}, {0}, Archive(replacement)), true, {}, Objects({}, {0}), {},
         [](EMLDServer& s) {
             // The new contents bring empty lists, so hosts 1 and 2 are gone, and the expected
             // hook lines are empty: a set does not report them as removed.
             EXPECT_EQ(s.GetNumGroups(), 5u);
             EXPECT_EQ(s.GetHostList().GetCount(), 0u);
         }},
        {"edit a host's field", Command(7, {0, 3}, {1}, Value(77u), {0, 6}), true, {}, Objects({0, 3}, {1}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetReportFreq(), 77u); }},
        {"edit a host's interface: told before", Command(7, {0, 3}, {1}, Value(6u), {0, 8}), true,
         {"HostInterfaceChanged 1 6 was 4"}, Objects({0, 3}, {1}), {}, nullptr},
        {"edit a host's accessor list: told after", Command(7, {0, 3, 1}, {12}, IdList({9}), {4}), true,
         {"HostInterfaceChanged 1 9 was 9"}, Objects({0, 3, 1}, {12}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetInterfaceId(), 9u); }},
        {"edit a router's accessor list: told before", Command(7, {0, 4, 1}, {12}, IdList({8}), {4}), true,
         {"RouterInterfaceChanged 1 8 was 4"}, Objects({0, 4, 1}, {12}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetRouterByID(1)->GetInterfaceId(), 8u); }},
        {"edit a router's accessor mode: not told", Command(7, {0, 4, 1}, {12}, Value(1u), {3}), true, {},
         Objects({0, 4, 1}, {12}), {}, nullptr},
        {"edit a group range's base field", Command(7, {0, 3, 1, 9}, {1}, Value(2000u), {0, 5}), true, {},
         Objects({0, 3, 1, 9}, {1}), {},
         [](EMLDServer& s) { EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeAt(0)->GetRecordsPerFrame(), 1500u); }},
        {"edit a source range's count", Command(7, {0, 3, 1, 9, 1, 7}, {1}, Value(9u), {0, 2}), true, {},
         Objects({0, 3, 1, 9, 1, 7}, {1}), {},
         [](EMLDServer& s) {
             // An edit path is relative to the object and its leading 0 moves to the base class,
             // where 2 is the count. Base edits are limited too: in the row before, 2000 records
             // per frame end up as 1500.
             EXPECT_EQ(s.GetHostByID(1)->GetGroupRangeAt(0)->GetSourceRangeAt(0)->GetCount(), 9u);
         }},
        {"edit the server's base field", Command(7, {}, {0}, Value(false), {0, 5}), true, {}, Objects({}, {0}), {},
         [](EMLDServer& s) { EXPECT_FALSE(s.GetLeaveOnStop()); }},
        {"edit a server ID that names no field, no object either", Command(7, {}, {0}, Value(1u), {0, 3}), false, {},
         {}, {}, nullptr},
        {"edit an object that is not there", Command(7, {0, 3}, {8}, Value(1u), {0, 6}), false, {}, {}, {}, nullptr},
        {"a command of another type", Command(8, {0, 3}, {1}), false, {}, {}, {}, nullptr},
    };
}

}  // namespace

TEST(McgmCommands, EachCommandChangesItsObjectsAndTellsTheHooks)
{
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.name);
        Tree tree;
        EMCGMServer::Event event;
        EmProto_EComponentId created;
        EXPECT_EQ(tree.server.ApplyConfigEvent(row.command, &event, &created), row.applied);
        EXPECT_EQ(tree.hooks->lines, row.told);
        EXPECT_EQ(event.GetCommandType(), row.command.GetType()) << "told whether or not anything changed";
        EXPECT_EQ(event.GetServer(), &tree.server);
        EXPECT_EQ(event.GetMultiComponentId(), row.event);
        EXPECT_EQ(created.AsVector(), row.created);
        if (row.command.GetType() == 7 && row.applied && !(row.event == Objects({}, {0}))) {
            EXPECT_EQ(event.GetComponentId().AsVector(), row.command.GetPath());
        }
        if (row.check) row.check(tree.server);
    }
}

TEST(McgmCommands, ApplyConfigCommandNamesTheAddedObject)
{
    Tree tree;
    // Starts filled so that both calls must write it: the add leaves the new router's path and ID,
    // the enable, which creates nothing, leaves it empty.
    EmProto_EMultiComponentId created(Ids{1}, Ids{1});
    EXPECT_TRUE(tree.server.ApplyConfigCommand(Command(5, {0, 4}, {}, Archive(EMLDRouter())), &created));
    EXPECT_EQ(created, Objects({0, 4}, {3}));
    EXPECT_TRUE(tree.server.ApplyConfigCommand(Command(3, {0, 4}, {3}), &created));
    EXPECT_EQ(created, EmProto_EMultiComponentId());
    EXPECT_TRUE(tree.server.GetRouterByID(3)->IsEnabled());
}

// Data that cannot be read is refused before anything changes; an edit of a
// field no class knows likewise. The serialise error says why.
TEST(McgmCommands, UnreadableDataChangesNothing)
{
    Tree tree;
    const std::string before = ArchiveOf(tree.server);
    EmProto_EArchive bad = TestWriter();
    // Read as an MLD server, 2 and 143 are accepted and the base version 9 is refused, so the
    // failure comes after good words and nothing of them may stick. Read as a host, 2 is refused
    // at once.
    bad << 2 << 143 << 9;
    const ESingleCommand commands[] = {
        Command(2, {}, {0}, bad.GetBuffer()),
        Command(5, {0, 3}, {}, bad.GetBuffer()),
        Command(2, {0, 3}, {1}, bad.GetBuffer()),
        Command(7, {0, 3}, {1}, Value(1u), {9}),
    };
    for (const ESingleCommand& command : commands) {
        EXPECT_FALSE(SerializeErrorOf([&] { tree.server.ApplyConfigEvent(command, nullptr); }).empty());
        EXPECT_EQ(ArchiveOf(tree.server), before);
    }
    EXPECT_TRUE(tree.hooks->lines.empty());
}

// The commands of a table message in order: one that cannot be read is
// refused and the next still applies.
TEST(McgmCommands, ATableMessageGoesOnPastARefusedCommand)
{
    Tree tree;
    EmProto_ECommandLog log;
    // The refused edit carries 1 and the accepted one 90 for the same host, so the final 90, away
    // from the default 120, shows that the second ran. No exception leaves ApplyCommands, whereas
    // ApplyConfigEvent lets it through.
    log.AddCommand(EMLDServer::kProtocolType, Command(7, {0, 3}, {1}, Value(1u), {9}));
    log.AddCommand(EMLDServer::kProtocolType, Command(7, {0, 3}, {1}, Value(90u), {0, 6}));
    tree.server.ApplyCommands(log, nullptr, EMLDServer::TableNameText());
    EXPECT_EQ(tree.server.GetHostByID(1)->GetReportFreq(), 90u);
}

TEST(McgmCommands, PathsLeadToTheirObjects)
{
    Tree tree;
    EMCGMServer& s = tree.server;
    // Exact matching needs the path to end at the object sought, prefix matching lets it run on.
    // {0, 3, 1} therefore finds the host list by prefix and nothing when exact.
    const int exact = EMCGMServer::kMatchExact;
    const int prefix = EMCGMServer::kMatchPrefix;
    EXPECT_EQ(s.FindHostList(Ids{0, 3}, 0, exact), &s.GetHostList());
    EXPECT_EQ(s.FindHostList(EmProto_EComponentId(Ids{0, 3, 1}), exact), nullptr);
    EXPECT_EQ(s.FindHostList(EmProto_EComponentId(Ids{0, 3, 1}), prefix), &s.GetHostList());
    EXPECT_EQ(s.FindRouterList(EmProto_EComponentId(Ids{0, 4}), exact), &s.GetRouterList());
    EXPECT_EQ(s.FindHost(EmProto_EComponentId(Ids{6, 3, 2}), exact), s.GetHostByID(2)) << "the root's ID: any";
    EXPECT_EQ(s.FindHost(EmProto_EComponentId(Ids{0, 3, 1, 9, 1}), exact), nullptr);
    EXPECT_EQ(s.FindHost(EmProto_EComponentId(Ids{0, 3, 1, 12}), prefix), s.GetHostByID(1));
    EXPECT_EQ(s.FindHost(EmProto_EComponentId(Ids{0, 3, 3}), prefix), nullptr);
    EXPECT_EQ(s.FindRouter(EmProto_EComponentId(Ids{0, 4, 2}), exact), s.GetRouterByID(2));
    EXPECT_EQ(s.FindRouter(EmProto_EComponentId(Ids{0, 3, 2}), exact), nullptr);
    EMCGMGroupRangeList* ranges = &s.GetHostByID(1)->GetGroupRangeList();
    EXPECT_EQ(s.FindGroupRangeList(EmProto_EComponentId(Ids{0, 3, 1, 9}), exact), ranges);
    // A group range list is also found by its host's own path, even when exact, but the 8 in place
    // of 9 below is turned down even as a prefix.
    EXPECT_EQ(s.FindGroupRangeList(EmProto_EComponentId(Ids{0, 3, 1}), exact), ranges);
    EXPECT_EQ(s.FindGroupRangeList(EmProto_EComponentId(Ids{0, 3, 1, 8}), prefix), nullptr);
    EXPECT_EQ(s.FindGroupRangeList(EmProto_EComponentId(Ids{0, 3, 1, 9, 2}), exact), nullptr);
    EXPECT_EQ(s.FindGroupRange(Ids{9, 0, 3, 1, 9, 2}, 1, exact), s.GetHostByID(1)->GetGroupRangeAt(1));
    EXPECT_EQ(s.FindGroupRange(EmProto_EComponentId(Ids{0, 3, 1, 9, 3}), exact), nullptr);
    EMCGMGroupRange* range = s.GetHostByID(1)->GetGroupRangeAt(0);
    EXPECT_EQ(s.FindSourceRangeList(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 7}), exact), &range->GetSourceList());
    EXPECT_EQ(s.FindSourceRange(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 7, 1}), exact), range->GetSourceRangeAt(0));
    EXPECT_EQ(s.FindSourceRange(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 6, 1}), prefix), nullptr);
    EXPECT_EQ(s.FindHost(Ids{}, 0, prefix), nullptr);

    EmProto_EComponentId path;
    range->GetSourceRangeAt(0)->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{0, 3, 1, 9, 1, 7, 1}));
    // path still holds seven IDs from the call before; the result has four, so GetPath replaces
    // the content instead of appending.
    s.GetRouterByID(2)->GetInterfaceAccessor().GetPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{0, 4, 2, 12}));
    EMCGMGroupRange alone;
    alone.SetLocalId(6);
    alone.GetIDPath(path);
    EXPECT_EQ(path.AsVector(), Ids{6}) << "without a host: the local ID alone";
}

TEST(McgmCommands, UniquenessChecksLookAtTheOtherEnabledObjects)
{
    Tree tree;
    EMCGMServer& s = tree.server;
    const EmProto_EComponentId host1(Ids{0, 3, 1});
    EXPECT_FALSE(s.IsInterfaceUnique(host1)) << "router 1 is enabled on interface 4";
    s.GetRouterByID(1)->SetEnabled(false);
    EXPECT_TRUE(s.IsInterfaceUnique(host1)) << "router 2 on interface 4 is disabled";
    // The object asked about may itself be disabled, as router 2 is here; what counts is whether
    // another enabled host or router uses its interface.
    EXPECT_FALSE(s.IsInterfaceUnique(EmProto_EComponentId(Ids{0, 4, 2}))) << "host 1 is enabled on interface 4";
    s.GetHostByID(1)->SetEnabled(false);
    EXPECT_TRUE(s.IsInterfaceUnique(EmProto_EComponentId(Ids{0, 4, 2})));
    s.GetHostByID(1)->SetEnabled(true);
    // Host 1 by its own path would be unique here, as both routers are off and host 2 uses
    // interface 5. False comes from the path, which leads past the host to a group range.
    EXPECT_FALSE(s.IsInterfaceUnique(EmProto_EComponentId(Ids{0, 3, 1, 9, 1})));

    EMCGMHost& host = *s.GetHostByID(1);
    const EmProto_EComponentId range2(Ids{0, 3, 1, 9, 2});
    EXPECT_TRUE(s.IsGroupRangeUnique(range2));
    // Range 1 starts at ff05::1, so 0x100 groups end at ff05::1 + 0xFF = ff05::100, exactly the
    // start of range 2. One group fewer would not overlap.
    host.GetGroupRangeAt(0)->SetGroupCount(0x100);
    EXPECT_TRUE(s.IsGroupRangeUnique(range2)) << "the overlapping range is disabled";
    host.GetGroupRangeAt(0)->SetEnabled(true);
    EXPECT_FALSE(s.IsGroupRangeUnique(range2));
    // A path that leads to no object of the kind asked for gives false, the same answer as a
    // clash; the source ID 5 at the end is another case.
    EXPECT_FALSE(s.IsGroupRangeUnique(host1));

    EMCGMGroupRange& range = *host.GetGroupRangeAt(0);
    const EmProto_EComponentId source1(Ids{0, 3, 1, 9, 1, 7, 1});
    EXPECT_TRUE(s.IsSourceRangeUnique(source1));
    // Both source ranges are new ones with the same start and a count of 1, so they cover the same
    // address.
    range.AddSourceRange(EMLDSourceRange());
    EXPECT_FALSE(s.IsSourceRangeUnique(source1)) << "sources count enabled or not";
    EXPECT_FALSE(s.IsSourceRangeUnique(EmProto_EComponentId(Ids{0, 3, 1, 9, 1, 7, 5})));
}

TEST(McgmCommands, HooksAreToldInNameOrderOnePerName)
{
    EMLDServer server;
    auto first = std::make_shared<RecordingHooks>("first");
    auto second = std::make_shared<RecordingHooks>("second");
    auto late = std::make_shared<RecordingHooks>("late");
    EXPECT_EQ(server.GetHooks(), nullptr);
    server.AddHooks("b", late);
    // The second registration under "b" takes the place of late, which gets no Detach line;
    // RemoveHooks does give one, as first shows.
    server.AddHooks("b", second);
    server.AddHooks("a", first);
    server.RemoveHooks("never");
    server.AddHost(EMLDHost());
    server.RemoveHooks("a");
    server.SetEnabled(true);
    EXPECT_EQ(late->lines, std::vector<std::string>{"late: Attach"}) << "replaced before the host came";
    EXPECT_EQ(first->lines, (std::vector<std::string>{"first: Attach", "first: HostAdded 1 present on",
                                                      "first: Detach"}));
    EXPECT_EQ(second->lines, (std::vector<std::string>{"second: Attach", "second: HostAdded 1 present on",
                                                       "second: ServerEnabledChanged on was off"}));
    // A null pointer is not registered, so "b" remains as the one entry.
    server.AddHooks("null", nullptr);
    EXPECT_EQ(server.GetHooks()->Size(), 1u);
}

TEST(McgmCommands, TheEnableListenerHearsAfterTheHooksAndTheSwitch)
{
    struct Listener : EMCGMEnableListener {
        // Set before the first switch, because EnabledChanged reads the server through it.
        EMCGMServer* server = nullptr;
        std::vector<std::string> heard;
        void EnabledChanged(bool on) override
        {
            // Asking the server during the call shows whether the new state was already stored:
            // "stored yes" means the listener runs after the switch, unlike the hooks, which still
            // see the old state.
            heard.push_back(std::string(on ? "on" : "off") + " stored " + (server->IsEnabled() == on ? "yes" : "no"));
        }
    };
    EIGMPv3Server server;
    auto listener = std::make_shared<Listener>();
    listener->server = &server;
    server.SetEnableListener(listener);
    server.SetEnabled(true);
    server.SetEnabled(false);
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"on stored yes", "off stored yes"}));
}
