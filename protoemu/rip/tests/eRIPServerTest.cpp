// The RIP server: its archive forms, the commands it applies and the events
// it fills, path lookups, hooks, copies and the host's IPv4 filter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eRIPServer.h"
#include "ripTestSupport.h"

using namespace riptest;

namespace {

using Ids = std::vector<uint32_t>;
const Ids kRouters{0, 1};

Ids RangesOf(uint32_t router) { return {0, 1, router, 1}; }

// Routers 1 and 2, two ranges under router 1.
void Fill(ERIPServer& s)
{
    s.AddRouter(Router("10.1.1.1", 24, false));
    s.AddRouter(Router("10.2.2.1", 24, false));
    s.GetRouter(1)->AddRouteRange(Range("20.0.0.0", 24, 5));
    s.GetRouter(1)->AddRouteRange(Range("21.0.0.0", 24, 5));
}

struct Applied {
    bool result;
    EmProto_eHal::ConfigEventRIP event;
    EmProto_EMultiComponentId created;
};

Applied Apply(ERIPServer& s, const ESingleCommand& c)
{
    Applied a;
    a.result = s.ApplyConfigEvent(c, a.event, &a.created);
    return a;
}

class EnableListener : public ERIPEnableListener {
public:
    std::vector<bool> seen;
    void OnEnabled(bool enabled) override { seen.push_back(enabled); }
};

class AttachHooks : public ERIPServerHooks {
public:
    explicit AttachHooks(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void OnAttach(ERIPServer&) override { m_log->push_back(m_name + " attach"); }
    void OnDetach(ERIPServer&) override { m_log->push_back(m_name + " detach"); }
    void ServerEnabledChanging(ERIPServer& s, bool on) override
    {
        m_log->push_back(m_name + " server " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

}  // namespace

TEST(RIPServerArchive, FormsOldAndNew)
{
    ERIPServer s;
    Fill(s);
    s.SetEnabled(true);
    s.SetSecondFlag(true);
    const std::string bytes = Bytes(s);
    // 0x2080102, the component part, the second flag, the routers, enabled.
    EXPECT_EQ(bytes.substr(0, 9), "34078978 ");
    EXPECT_EQ(bytes.substr(bytes.size() - 2), "1 ");
    ERIPServer back;
    Read(back, bytes);
    EXPECT_EQ(Bytes(back), bytes);
    EXPECT_TRUE(back.IsEnabled());
    EXPECT_TRUE(back.GetSecondFlag());
    ASSERT_NE(back.GetRouter(1), nullptr);
    EXPECT_EQ(back.GetRouter(1)->GetParent(), &back);
    EXPECT_EQ(back.GetRouter(1)->GetRouteRangeList().Size(), 2u);

    const std::string routers = Bytes(static_cast<const ERIPRouterList::Map&>(s.GetRouterList()));
    struct Case {
        std::string text;
        bool enabled;
        bool secondFlag;
        unsigned routerCount;
    } cases[] = {
        {"34078976 " + Bytes(static_cast<const ERIPRouterList::Map&>(ERIPRouterList())) + "0 ", false, false, 0},
        {"34078976 " + routers + "1 ", true, false, 2},
        {"34078977 1 " + routers + "1 ", true, true, 2},
        {"", false, false, 0},
        {"7", false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 12));
        ERIPServer r;
        Fill(r);
        r.SetEnabled(true);
        r.SetSecondFlag(true);
        Read(r, c.text);
        EXPECT_EQ(r.IsEnabled(), c.enabled);
        EXPECT_EQ(r.GetSecondFlag(), c.secondFlag);
        EXPECT_EQ(r.GetRouterList().Size(), c.routerCount);
    }
}

// An archive the server cannot read leaves it as it was.
TEST(RIPServerArchive, RefusedArchivesChangeNothing)
{
    ERIPServer s;
    Fill(s);
    s.SetEnabled(true);
    const std::string before = Bytes(s);
    // An unknown version; an unknown version of the router list in a known
    // server form; a router that cannot be read.
    const std::string component = Bytes(EmProto_eHal::ConfigComponent2());
    for (const std::string& text : {std::string("34078979 0 "), std::string("12 "),
                                    "34078978 " + component + "0 5 ", std::string("34078976 17829889 1 1 9 ")}) {
        SCOPED_TRACE(text.substr(0, 12));
        EXPECT_NE(SerializeErrorOf([&] { Read(s, text); }), "");
        EXPECT_EQ(Bytes(s), before);
    }
    EXPECT_EQ(SerializeErrorOf([&] { Read(s, "34078979 0 "); }), "ERIPServer::SerializeIn");
}

TEST(RIPServerLookups, PathsExactAndPrefix)
{
    ERIPServer s;
    Fill(s);
    const int exact = ERIPServer::kMatchExact, prefix = ERIPServer::kMatchPrefix;
    auto path = [](Ids ids) { return EmProto_EComponentId(ids); };
    EXPECT_EQ(s.FindRouter(path({0, 1, 2}), exact), s.GetRouter(2));
    EXPECT_EQ(s.FindRouterByPath(path({0, 1, 2}), exact), s.GetRouter(2));
    EXPECT_EQ(s.FindRouter(path({0, 1, 2, 1}), exact), nullptr);
    EXPECT_EQ(s.FindRouter(path({0, 1, 2, 1}), prefix), s.GetRouter(2));
    EXPECT_EQ(s.FindRouter(path({0, 1, 9}), prefix), nullptr);
    EXPECT_EQ(s.FindRouter(path({1, 1, 2}), prefix), nullptr);
    EXPECT_EQ(s.FindRouter(path({0, 2, 2}), prefix), nullptr);
    EXPECT_EQ(s.FindRouter(path({0, 1}), prefix), nullptr);
    EXPECT_EQ(s.FindRouteRangeList(path({0, 1, 1, 1}), exact), &s.GetRouter(1)->GetRouteRangeList());
    EXPECT_EQ(s.FindRouteRangeList(path({0, 1, 1, 1, 2}), exact), nullptr);
    EXPECT_EQ(s.FindRouteRangeList(path({0, 1, 1, 1, 2}), prefix), &s.GetRouter(1)->GetRouteRangeList());
    EXPECT_EQ(s.FindRouteRangeList(path({0, 1, 1, 2}), prefix), nullptr);
    EXPECT_EQ(s.FindRouteRange(path({0, 1, 1, 1, 2}), exact), s.GetRouter(1)->GetRouteRange(2));
    EXPECT_EQ(s.FindRouteRange(path({0, 1, 1, 1, 3}), prefix), nullptr);
    EXPECT_EQ(s.FindRouteRange(path({0, 1, 2, 1, 1}), prefix), nullptr);
    EXPECT_EQ(s.FindRouteRange(path({0, 1, 1, 1}), prefix), nullptr);

    std::vector<ERIPRouter*> routers;
    EXPECT_TRUE(s.CollectRouters(EmProto_EMultiComponentId(kRouters, {2, 7, 1}), routers));
    EXPECT_EQ(routers, (std::vector<ERIPRouter*>{s.GetRouter(2), s.GetRouter(1)}));
    EXPECT_FALSE(s.CollectRouters(EmProto_EMultiComponentId(kRouters, {7}), routers));
    EXPECT_FALSE(s.CollectRouters(EmProto_EMultiComponentId(Ids{0}, {1}), routers));
    std::vector<ERIPRouteRange*> ranges;
    EXPECT_TRUE(s.CollectRouteRanges(EmProto_EMultiComponentId(RangesOf(1), {2, 5}), ranges));
    EXPECT_EQ(ranges, (std::vector<ERIPRouteRange*>{s.GetRouter(1)->GetRouteRange(2), nullptr}));
    EXPECT_FALSE(s.CollectRouteRanges(EmProto_EMultiComponentId(RangesOf(9), {1}), ranges));
    EXPECT_FALSE(s.CollectRouteRanges(EmProto_EMultiComponentId(Ids{0, 1, 1}, {1}), ranges));
}

TEST(RIPServerCommands, ServerItself)
{
    ERIPServer s;
    Fill(s);
    const Ids none;
    Applied a = Apply(s, Command(kEnable, none, {0}));
    EXPECT_TRUE(a.result);
    EXPECT_TRUE(s.IsEnabled());
    EXPECT_EQ(a.event.GetServer(), &s);
    EXPECT_EQ(a.event.GetCommandType(), kEnable);
    EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(none, {0}));
    EXPECT_TRUE(Apply(s, Command(kDisable, none, {0})).result);
    EXPECT_FALSE(s.IsEnabled());
    // A command that names no object at all is one on the server too.
    EXPECT_TRUE(Apply(s, Command(kEnable, none, {})).result);
    EXPECT_TRUE(s.IsEnabled());
    EXPECT_TRUE(Apply(s, Command(kDisable, none, {})).result);

    // A replace reads the whole server from the command.
    ERIPServer other;
    other.AddRouter(Router("10.9.9.9", 24));
    other.SetEnabled(true);
    EXPECT_TRUE(Apply(s, Command(kReplace, none, {0}, Bytes(other))).result);
    EXPECT_EQ(Bytes(s), Bytes(other));
    EXPECT_EQ(s.GetRouter(1)->GetParent(), &s);

    // Field 2 is the second flag; any other field is none.
    EXPECT_TRUE(Apply(s, Command(kEdit, none, {0}, "1 ", {2})).result);
    EXPECT_TRUE(s.GetSecondFlag());
    EXPECT_FALSE(Apply(s, Command(kEdit, none, {0}, "1 ", {3})).result);
    EXPECT_FALSE(Apply(s, Command(kAdd, none, {0}, Bytes(ERIPRouter()))).result);
}

TEST(RIPServerCommands, AddDeleteAndModify)
{
    ERIPServer s;
    Fill(s);
    s.AddRouter(Router("10.3.3.1", 24));
    // A range added to router 3 comes back as (0, 1, 3, 1; the new ID).
    Applied a = Apply(s, Command(kAdd, RangesOf(3), {}, Bytes(Range("30.0.0.0", 24, 2))));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.created, EmProto_EMultiComponentId(RangesOf(3), {1}));
    EXPECT_EQ(a.event.GetMultiComponentId(), a.created);
    EXPECT_EQ(s.GetRouter(3)->GetRouteRange(1)->GetParent(), s.GetRouter(3));

    a = Apply(s, Command(kAdd, kRouters, {}, Bytes(Router("10.4.4.1", 24))));
    EXPECT_EQ(a.created, EmProto_EMultiComponentId(kRouters, {4}));
    EXPECT_EQ(s.GetRouter(4)->GetParent(), &s);
    EXPECT_FALSE(Apply(s, Command(kAdd, RangesOf(9), {}, Bytes(ERIPRouteRange()))).result);
    EXPECT_FALSE(Apply(s, Command(kAdd, Ids{0, 2}, {}, Bytes(ERIPRouter()))).result);

    // Modify replaces one object in place; its ID and parent stay.
    ERIPRouteRange replacement = Range("22.0.0.0", 16, 9, 8);
    replacement.SetID(40);
    a = Apply(s, Command(kReplace, RangesOf(1), {2}, Bytes(replacement)));
    EXPECT_TRUE(a.result);
    const ERIPRouteRange* range = s.GetRouter(1)->GetRouteRange(2);
    EXPECT_EQ(range->GetMetric(), 8u);
    EXPECT_EQ(range->GetLocalId(), 2u);
    EXPECT_EQ(range->GetParent(), s.GetRouter(1));
    EXPECT_FALSE(Apply(s, Command(kReplace, RangesOf(1), {7}, Bytes(replacement))).result);
    ERIPRouter router = Router("10.8.8.8", 24);
    router.SetUpdateInterval(60);
    EXPECT_TRUE(Apply(s, Command(kReplace, kRouters, {2}, Bytes(router))).result);
    EXPECT_EQ(s.GetRouter(2)->GetUpdateInterval(), 60);
    EXPECT_EQ(s.GetRouter(2)->GetLocalId(), 2u);

    // Delete takes every ID it names.
    a = Apply(s, Command(kDelete, RangesOf(1), {1, 2, 9}));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(RangesOf(1), {1, 2, 9}));
    EXPECT_EQ(s.GetRouter(1)->GetRouteRangeList().Size(), 0u);
    EXPECT_TRUE(Apply(s, Command(kDelete, kRouters, {1, 3})).result);
    EXPECT_EQ(s.GetRouterList().Size(), 2u);
    EXPECT_FALSE(Apply(s, Command(kDelete, kRouters, {1})).result);
    EXPECT_FALSE(Apply(s, Command(kDelete, Ids{1, 1}, {2})).result);

    // A command whose data cannot be read is refused and adds nothing.
    EXPECT_NE(SerializeErrorOf([&] { Apply(s, Command(kAdd, kRouters, {}, "77 ")); }), "");
    EXPECT_EQ(s.GetRouterList().Size(), 2u);
}

// Enable and disable change every router they name, and the event names
// those that changed; a command that changes none is still applied, with
// command type 0.
TEST(RIPServerCommands, EnableAndDisable)
{
    struct Case {
        int type;
        Ids ids;
        std::vector<bool> before;  // routers 1 to 3
        std::vector<bool> after;
        int eventType;
        Ids eventIds;
    } cases[] = {
        {kEnable, {1, 2}, {false, false, false}, {true, true, false}, kEnable, {1, 2}},
        {kEnable, {1, 2}, {true, false, false}, {true, true, false}, kEnable, {2}},
        {kEnable, {1, 2}, {true, true, false}, {true, true, false}, 0, {1, 2}},
        {kDisable, {3, 1}, {true, true, true}, {false, true, false}, kDisable, {3, 1}},
        {kDisable, {2, 9}, {false, true, false}, {false, false, false}, kDisable, {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.ids));
        ERIPServer s;
        for (bool on : c.before) s.AddRouter(Router("10.1.1.1", 24, on));
        Applied a = Apply(s, Command(c.type, kRouters, c.ids));
        EXPECT_TRUE(a.result);
        EXPECT_EQ(a.event.GetCommandType(), c.eventType);
        EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(kRouters, c.eventIds));
        for (uint32_t id = 1; id <= 3; ++id) EXPECT_EQ(s.GetRouter(id)->IsEnabled(), c.after[id - 1]) << id;
    }
    ERIPServer s;
    Fill(s);
    EXPECT_FALSE(Apply(s, Command(kEnable, kRouters, {9})).result);
    // Ranges: every one named.
    Applied a = Apply(s, Command(kDisable, RangesOf(1), {1, 2, 5}));
    EXPECT_TRUE(a.result);
    EXPECT_FALSE(s.GetRouter(1)->GetRouteRange(1)->IsEnabled());
    EXPECT_FALSE(s.GetRouter(1)->GetRouteRange(2)->IsEnabled());
    EXPECT_FALSE(Apply(s, Command(kEnable, RangesOf(1), {5})).result);
}

TEST(RIPServerCommands, FieldEdits)
{
    ERIPServer s;
    Fill(s);
    Applied a = Apply(s, Command(kEdit, kRouters, {1, 2}, "20 ", {7}));
    EXPECT_TRUE(a.result);
    EXPECT_EQ(a.event.GetMultiComponentId(), EmProto_EMultiComponentId(kRouters, {1, 2}));
    EXPECT_EQ(s.GetRouter(1)->GetUpdateJitter(), 15);
    EXPECT_EQ(s.GetRouter(2)->GetUpdateJitter(), 15);
    EXPECT_TRUE(Apply(s, Command(kEdit, RangesOf(1), {2}, "16 ", {0, 4})).result);
    EXPECT_EQ(s.GetRouter(1)->GetRouteRange(2)->GetMetric(), 16u);
    EXPECT_EQ(s.GetRouter(1)->GetRouteRange(1)->GetMetric(), 1u);
    // An edit that changes nothing is not applied.
    EXPECT_FALSE(Apply(s, Command(kEdit, RangesOf(1), {2}, "16 ", {0, 5})).result);
    EXPECT_FALSE(Apply(s, Command(kEdit, kRouters, {1}, "16 ", {13})).result);
    EXPECT_FALSE(Apply(s, Command(kEdit, kRouters, {8}, "16 ", {7})).result);
    EXPECT_FALSE(Apply(s, Command(9, kRouters, {1})).result);
    // The plain form applies the same way.
    EXPECT_TRUE(s.ApplyCommand(Command(kEdit, kRouters, {2}, "40 ", {10})));
    EXPECT_EQ(s.GetRouter(2)->GetUpdateInterval(), 40);
}

// A log applies command by command; one whose data cannot be read is
// refused and the next still applies.
TEST(RIPServerCommands, LogsApplyEachCommand)
{
    ERIPServer s;
    EmProto_ECommandLog log;
    log.AddCommand(5, Command(kAdd, kRouters, {}, Bytes(Router("10.1.1.1", 24))));
    log.AddCommand(5, Command(kAdd, kRouters, {}, "88 "));
    log.AddCommand(5, Command(kEdit, kRouters, {1}, "12 ", {10}));
    testing::internal::CaptureStdout();
    const bool any = s.ApplyCommands(log, nullptr);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERIPRouter::SerializeIn"), std::string::npos)
        << "the refusal is printed";
    EXPECT_TRUE(any);
    EXPECT_EQ(s.GetRouterList().Size(), 1u);
    EXPECT_EQ(s.GetRouter(1)->GetUpdateInterval(), 12);
    EmProto_ECommandLog nothing;
    nothing.AddCommand(5, Command(kDelete, kRouters, {9}));
    EXPECT_FALSE(s.ApplyCommands(nothing, nullptr));
}

TEST(RIPServerHooks, AttachDetachEnableAndListener)
{
    std::vector<std::string> log;
    ERIPServer s;
    s.SetEnabled(true);  // no hooks yet: nobody told
    s.AddHooks("b", std::make_shared<AttachHooks>(&log, "b"));
    s.AddHooks("a", std::make_shared<AttachHooks>(&log, "a"));
    s.AddHooks("empty", nullptr);
    auto listener = std::make_shared<EnableListener>();
    s.SetEnableListener(listener);
    s.SetEnabled(false);
    s.AddHooks("b", std::make_shared<AttachHooks>(&log, "b2"));
    s.RemoveHooks("a");
    s.RemoveHooks("empty");
    s.RemoveHooks("none");
    s.SetEnabled(true);
    EXPECT_EQ(log, (std::vector<std::string>{"b attach", "a attach", "a server 0 was 1", "b server 0 was 1",
                                             "b2 attach", "a detach", "b2 server 1 was 0"}));
    EXPECT_EQ(listener->seen, (std::vector<bool>{false, true}));
}

TEST(RIPServerCopies, ClearSwapAssign)
{
    ERIPServer a, b;
    Fill(a);
    a.SetEnabled(true);
    b.SetSecondFlag(true);
    b.AddRouter(Router("10.7.7.7", 24));
    const std::string bytesA = Bytes(a), bytesB = Bytes(b);
    a.Swap(b);
    EXPECT_EQ(Bytes(a), bytesB);
    EXPECT_EQ(Bytes(b), bytesA);
    EXPECT_EQ(a.GetRouter(1)->GetParent(), &a);
    EXPECT_EQ(b.GetRouter(2)->GetParent(), &b);
    ERIPServer c;
    c = b;
    EXPECT_EQ(Bytes(c), bytesA);
    EXPECT_NE(c.GetRouter(1), b.GetRouter(1));
    EXPECT_EQ(c.GetRouter(1)->GetRouteRange(2)->GetParent(), c.GetRouter(1));
    EXPECT_EQ(c.GetRouterList().AddNew()->first, 3u);
    c.Clear();
    EXPECT_EQ(Bytes(c), Bytes(ERIPServer()));
    EXPECT_EQ(c.GetTableName(), "RIP");
    EmProto_EComponentId path;
    c.GetIDPath(path);
    EXPECT_EQ(path.AsVector(), Ids{0});
}

TEST(RIPServerFilter, MergesEveryAddressARouterReceivesOn)
{
    // One router on 10.1.1.1/24 taking RIPv1, started from its network and
    // all ones: its network narrows the mask to /24, the limited broadcast
    // address then to the bits 10.1.1.0 shares with it.
    ERIPServer s;
    s.AddRouter(Router("10.1.1.1", 24, true, ERIPRouter::kReceiveV1));
    uint32_t value = Word("10.1.1.0"), mask = 0xFFFFFFFFu;
    s.ComputeIPv4Filter(value, mask);
    EXPECT_EQ(value, Word("10.1.1.0"));
    EXPECT_EQ(mask, Word("10.1.1.0"));
    auto matches = [&](const char* d) { return (Word(d) & mask) == (value & mask); };
    EXPECT_TRUE(matches("10.1.1.5"));
    EXPECT_TRUE(matches("255.255.255.255"));
    EXPECT_FALSE(matches("10.1.2.5"));

    struct Case {
        const char* name;
        std::vector<ERIPRouter> routers;
        std::vector<const char*> matching;
        std::vector<const char*> notMatching;
    } cases[] = {
        {"v2 only", {Router("10.1.1.1", 24)}, {"10.1.1.9", "224.0.0.9"}, {"255.255.255.255", "10.1.2.1"}},
        {"both", {Router("10.1.1.1", 24, true, 3)}, {"10.1.1.9", "224.0.0.9", "255.255.255.255"}, {}},
        {"two networks",
         {Router("10.1.1.1", 24, true, ERIPRouter::kReceiveV1), Router("10.1.2.1", 24, true, ERIPRouter::kReceiveV1)},
         {"10.1.1.4", "10.1.2.4", "255.255.255.255"},
         {}},
        {"disabled ignored",
         {Router("10.1.1.1", 24, true, ERIPRouter::kReceiveV1), Router("192.168.0.1", 24, false)},
         {"10.1.1.4"},
         {"224.0.0.9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ERIPServer server;
        for (const ERIPRouter& r : c.routers) server.AddRouter(r);
        uint32_t v = Word("10.1.1.0"), m = 0xFFFFFFFFu;
        server.ComputeIPv4Filter(v, m);
        for (const char* d : c.matching) EXPECT_EQ(Word(d) & m, v & m) << d;
        for (const char* d : c.notMatching) EXPECT_NE(Word(d) & m, v & m) << d;
    }
    // With no enabled router the caller's pair stays.
    ERIPServer idle;
    idle.AddRouter(Router("10.1.1.1", 24, false));
    uint32_t v = 0x01020304u, m = 0xFFFF0000u;
    idle.ComputeIPv4Filter(v, m);
    EXPECT_EQ(v, 0x01020304u);
    EXPECT_EQ(m, 0xFFFF0000u);
}
