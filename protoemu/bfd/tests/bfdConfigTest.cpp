// The BFD configuration tree beyond its field tables: the archive versions
// of the interface and its parameters, the errors of unread versions, edits
// of whole records, copies, the root's paths, commands and observers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bfdTestObjects.h"
#include "configCommandTestSupport.h"
#include "eConfigEventBFD.h"

using namespace bfdtest;
using configtest::Archived;
using configtest::Command;
using configtest::Path;
using configtest::ReadBack;
using configtest::Value;
using configtest::Writer;

namespace {

using Ids = std::vector<uint32_t>;
constexpr int kReplace = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;

// Every call as a line.
class Recorder : public EBFDServerHooks {
public:
    void Attached(ConfigBFDServer&) override { calls.push_back("Attached"); }
    void Detached(ConfigBFDServer&) override { calls.push_back("Detached"); }
    void InterfaceEnabledChanged(const ConfigBFDInterface& i, bool on) override
    {
        calls.push_back("InterfaceEnabledChanged " + std::to_string(i.IsEnabled()) + ">" + std::to_string(on));
    }
    void InterfaceItemChanged(const ConfigBFDInterface&, uint32_t id) override
    {
        calls.push_back("InterfaceItemChanged " + std::to_string(id));
    }
    void InterfaceLocalIdChanged(const ConfigBFDInterface& i, uint32_t id) override
    {
        calls.push_back("InterfaceLocalIdChanged " + std::to_string(i.GetLocalId()) + ">" + std::to_string(id));
    }
    void RouterEnabledChanged(const ConfigBFDRouter& r, bool on) override
    {
        calls.push_back("RouterEnabledChanged " + std::to_string(r.IsEnabled()) + ">" + std::to_string(on));
    }
    void InterfaceRemoved(const ConfigBFDRouter& r, uint32_t id) override
    {
        // Told before the interface goes: it is still there.
        const bool present = r.GetInterfaceList().GetByID(id) != nullptr;
        calls.push_back("InterfaceRemoved " + std::to_string(id) + (present ? " present" : " gone"));
    }
    void RouterAdded(ConfigBFDServer&, uint32_t id) override { calls.push_back("RouterAdded " + std::to_string(id)); }
    void RouterRemoved(ConfigBFDServer& s, uint32_t id) override
    {
        const bool present = s.GetRouterList().GetByID(id) != nullptr;
        calls.push_back("RouterRemoved " + std::to_string(id) + (present ? " present" : " gone"));
    }
    void ServerEnabledChanged(ConfigBFDServer&, bool on) override
    {
        calls.push_back("ServerEnabledChanged " + std::to_string(on));
    }
    std::vector<std::string> calls;
};

// Router 1 with interfaces 1 and 2, interface 1 with sessions 1 and 2.
ConfigBFDServer Tree()
{
    ConfigBFDServer server;
    ConfigBFDRouter router;
    ConfigBFDInterface iface;
    iface.AddSession(ConfigBFDSession());
    iface.AddSession(ConfigBFDSession());
    router.AddInterface(iface);
    router.AddInterface(ConfigBFDInterface());
    server.AddRouter(router);
    return server;
}

EmProto_EBlob ComponentPart(const EmProto_eHal::ConfigComponent& c, unsigned version)
{
    EmProto_EArchive ar = Writer();
    c.SerializeOut(ar);
    ar << version;
    return ar.GetBuffer();
}


}  // namespace

// --- archive versions ---

TEST(BFDArchive, DefaultInterfaceWritesVersion3WithAZeroWordAfterItsReference)
{
    const ConfigBFDInterface iface;
    EmProto_EArchive expected = Writer();
    static_cast<const EmProto_eHal::ConfigComponent&>(iface).SerializeOut(expected);
    expected << 3 << iface.GetReference() << 0u << iface.GetSessionList() << iface.GetParams();
    EXPECT_EQ(Archived(iface), expected.GetBuffer());

    ConfigBFDInterface back = InterfaceFields();
    ReadBack(back, Archived(iface));
    const BFDParams& p = back.GetParams();
    EXPECT_EQ((Ids{p.GetDesiredMinRxInterval(), p.GetDesiredTxInterval(), p.GetDesiredEchoRxInterval(),
                   p.GetEchoTxInterval(), p.GetEchoTimeout(), p.GetSessionModeFlag(), p.GetMultiplier(),
                   p.GetFlapInterval(), p.GetPollInterval()}),
              (Ids{1000, 1000, 0, 0, 1500, 0, 3, 0, 0}));
    EXPECT_EQ(p.GetIPv4Address().ToString(), "0.0.0.0");
    EXPECT_TRUE(p.GetIPv4Address().IsIPv4());
    EXPECT_TRUE(p.GetIPv6Address().IsIPv6());
    EXPECT_EQ(p.GetIPv6Address().ToString(), "0:0:0:0:0:0:0:0");
    EXPECT_EQ(back.GetSessionList().Size(), 0u);
    EXPECT_TRUE(back.GetReference().GetIds().empty());
}

TEST(BFDArchive, Version2InterfaceWordIsTheTableIdAndVersion3IgnoresIt)
{
    const ConfigBFDInterface fresh;
    EmProto_EArchive v2 = Writer();
    static_cast<const EmProto_eHal::ConfigComponent&>(fresh).SerializeOut(v2);
    v2 << 2 << 7u << fresh.GetSessionList() << fresh.GetParams();
    ConfigBFDInterface old;
    ReadBack(old, v2.GetBuffer());
    EXPECT_TRUE(old.GetReference().IsDefaultKind());
    EXPECT_EQ(old.GetReference().GetIds(), (Ids{7}));
    EXPECT_EQ(old.GetInterfaceItemId(), 7u);

    ConfigBFDInterface named;
    named.SetInterfaceId(5);
    EmProto_EArchive v3 = Writer();
    static_cast<const EmProto_eHal::ConfigComponent&>(named).SerializeOut(v3);
    v3 << 3 << named.GetReference() << 7u << fresh.GetSessionList() << fresh.GetParams();
    ConfigBFDInterface back;
    ReadBack(back, v3.GetBuffer());
    EXPECT_EQ(back.GetReference().GetIds(), (Ids{5}));
}

// Each older parameter version lacks what the newer ones put in front; the
// seven values from the minimum receive interval on are in all of them.
TEST(BFDArchive, OlderParameterVersionsKeepWhatTheyLack)
{
    struct Case {
        unsigned version;
        bool value112, addresses, echo;
    };
    for (const Case& c : {Case{5, true, true, true}, Case{4, false, true, true}, Case{3, false, false, true},
                          Case{2, false, false, false}}) {
        SCOPED_TRACE(c.version);
        const BFDParams written;  // the defaults, over an object holding other values
        EmProto_EArchive ar = Writer();
        static_cast<const EmProto_eHal::ConfigComponent&>(written).SerializeOut(ar);
        ar << c.version;
        if (c.value112) ar << uint16_t{0};
        if (c.addresses) ar << written.GetIPv4Address() << written.GetIPv6Address();
        if (c.echo) ar << 0u << 1500u;
        ar << 1000u << 1000u << 0u << uint8_t{0} << 3u << 0u << 0u;
        BFDParams p = ParamsFields();
        ReadBack(p, ar.GetBuffer());
        EXPECT_EQ(p.GetDesiredMinRxInterval(), 1000u);
        EXPECT_EQ(p.GetMultiplier(), 3u);
        EXPECT_EQ(p.GetPollInterval(), 0u);
        EXPECT_EQ(p.GetValue112(), c.value112 ? 0u : 309u);
        EXPECT_EQ(p.GetIPv4Address().ToString(), c.addresses ? "0.0.0.0" : "10.1.2.3");
        EXPECT_EQ(p.GetEchoTxInterval(), c.echo ? 0u : 303u);
        EXPECT_EQ(p.GetEchoTimeout(), c.echo ? 1500u : 304u);
    }
}

TEST(BFDArchive, UnreadVersionsAreTheArchiveErrorOfEachClass)
{
    struct Case {
        const char* function;
        std::function<void(EmProto_EArchive&)> read;
        unsigned version;
    };
    const ConfigBFDSession any;
    const std::vector<Case> cases = {
        {"BFD::ConfigBFDRouter::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDRouter().SerializeIn(ar); }, 3},
        {"BFD::ConfigBFDRouter::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDRouter().SerializeIn(ar); }, 1},
        {"BFD::ConfigBFDSession::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDSession().SerializeIn(ar); }, 1},
        {"BFD::ConfigBFDSession::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDSession().SerializeIn(ar); }, 3},
        {"BFD::ConfigBFDInterface::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDInterface().SerializeIn(ar); },
         1},
        {"BFD::ConfigBFDInterface::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDInterface().SerializeIn(ar); },
         4},
        {"BFD::BFDParams::SerializeIn", [](EmProto_EArchive& ar) { BFDParams().SerializeIn(ar); }, 1},
        {"BFD::BFDParams::SerializeIn", [](EmProto_EArchive& ar) { BFDParams().SerializeIn(ar); }, 6},
        {"BFD::ConfigBFDServer::SerializeIn", [](EmProto_EArchive& ar) { ConfigBFDServer().SerializeIn(ar); }, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.function) + " version " + std::to_string(c.version));
        const EmProto_EBlob bytes = ComponentPart(any, c.version);
        EXPECT_EQ(SerializeErrorOf([&] {
                      EmProto_EArchive ar = configtest::Reader(bytes);
                      c.read(ar);
                  }),
                  c.function);
    }
}

// --- edits and copies ---

TEST(BFDObjects, InterfaceEdit103ReplacesTheWholeParameterRecordAnd104IsNotItsOwn)
{
    ConfigBFDInterface iface;
    const BFDParams wanted = ParamsFields();
    EmProto_EArchive ar = configtest::Reader(Value(wanted));
    const Ids field103{103};
    ASSERT_TRUE(iface.ProcessEdit(field103.begin(), field103.end(), ar));
    EXPECT_EQ(Archived(iface.GetParams()), Archived(wanted));

    EmProto_EArchive other = configtest::Reader(Value(5u));
    const Ids field104{104};
    EXPECT_FALSE(iface.ProcessEdit(field104.begin(), field104.end(), other));
    const Ids none;
    EXPECT_FALSE(iface.ProcessEdit(none.begin(), none.end(), other));
}

TEST(BFDObjects, InterfaceEdit101BindsTheReferenceToThatOneId)
{
    ConfigBFDInterface iface = InterfaceFields();
    EmProto_EArchive ar = configtest::Reader(Value(9u));
    const Ids field{101};
    ASSERT_TRUE(iface.ProcessEdit(field.begin(), field.end(), ar));
    EXPECT_TRUE(iface.GetReference().IsDefaultKind());
    EXPECT_EQ(iface.GetReference().GetIds(), (Ids{9}));
}

TEST(BFDObjects, RouterCopyKeepsItsListIdAndCopiesTheInterfacesWithTheirSessions)
{
    ConfigBFDServer server = Tree();
    const ConfigBFDRouter& original = *server.GetRouterList().GetByID(1);
    ConfigBFDRouter copy(original);
    EXPECT_EQ(copy.GetInterfaceList().GetLocalId(), 102u);
    EXPECT_EQ(copy.GetParent(), nullptr);
    ASSERT_EQ(copy.GetInterfaceList().Size(), 2u);
    const ConfigBFDInterface* iface = copy.GetInterfaceList().GetByID(1);
    ASSERT_NE(iface, nullptr);
    EXPECT_NE(iface, original.GetInterfaceList().GetByID(1));
    EXPECT_EQ(iface->GetRouter(), &copy);
    EXPECT_EQ(iface->GetSessionList().Size(), 2u);
    EXPECT_EQ(iface->GetSessionList().GetLocalId(), 102u);
    ConfigBFDRouter assigned;
    assigned = original;
    EXPECT_EQ(Archived(assigned), Archived(original));
    EXPECT_EQ(assigned.GetInterfaceList().GetLocalId(), 102u);
}

TEST(BFDObjects, AnInterfaceNamingNoItemHasNoNameAndNoItem)
{
    ConfigBFDServer server = Tree();
    ConfigBFDInterface* iface = server.FindInterface(Path({101, 1, 102, 1}));
    ASSERT_NE(iface, nullptr);
    iface->SetInterfaceId(42);
    EXPECT_EQ(iface->GetInterfaceItem(), nullptr);
    EXPECT_EQ(iface->GetInterfaceName(), nullptr);
    EXPECT_EQ(ConfigBFDInterface().GetInterfaceName(), nullptr);
}

// --- the root ---

TEST(BFDServer, PathsReachEachObjectAndList)
{
    ConfigBFDServer server = Tree();
    EXPECT_NE(server.FindRouterList(Path({101})), nullptr);
    EXPECT_EQ(server.FindRouterList(Path({101, 1})), nullptr);
    EXPECT_NE(server.FindRouterList(Path({101, 1}), ConfigBFDServer::kMatchPrefix), nullptr);
    EXPECT_NE(server.FindRouter(Path({101, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(Path({101, 2})), nullptr);
    EXPECT_EQ(server.FindRouter(Path({102, 1})), nullptr);
    EXPECT_EQ(server.FindRouter(Path({101, 1, 102, 1})), nullptr);
    EXPECT_NE(server.FindRouter(Path({101, 1, 102, 1}), ConfigBFDServer::kMatchPrefix), nullptr);
    EXPECT_NE(server.FindInterfaceList(Path({101, 1, 102})), nullptr);
    EXPECT_NE(server.FindInterface(Path({101, 1, 102, 2})), nullptr);
    EXPECT_EQ(server.FindInterface(Path({101, 1, 102})), nullptr);
    EXPECT_NE(server.FindSessionList(Path({101, 1, 102, 1, 102})), nullptr);
    EXPECT_NE(server.FindSession(Path({101, 1, 102, 1, 102, 2})), nullptr);
    EXPECT_EQ(server.FindSession(Path({101, 1, 102, 2, 102, 1})), nullptr);
    EXPECT_EQ(server.FindSession(Path({101, 1, 102, 1, 103, 1})), nullptr);
    EmProto_EComponentId path;
    server.FindSession(Path({101, 1, 102, 1, 102, 2}))->GetIDPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{101, 1, 102, 1, 102, 2}));
    server.FindInterface(Path({101, 1, 102, 1}))->GetReference().GetPath(path);
    EXPECT_EQ(path.AsVector(), (Ids{101, 1, 102, 1, 104}));
}

TEST(BFDServer, AddARouterNamesItsPathAndTheEventItsParentAndId)
{
    ConfigBFDServer server = Tree();
    EmProto_EMultiComponentId created;
    ASSERT_TRUE(server.ApplyCommandWithIds(Command(kAdd, {101}, {}, Archived(ConfigBFDRouter())), created));
    EmProto_EComponentId path;
    ASSERT_TRUE(created.GetComponentId(0, path));
    EXPECT_EQ(path.AsVector(), (Ids{101, 2}));

    EmProto_eHal::ConfigEventBFD event;
    ASSERT_TRUE(server.ApplyCommand(Command(kAdd, {101, 2, 102}, {}, Archived(ConfigBFDInterface())), &event));
    EXPECT_EQ(event.GetCommandType(), kAdd);
    EXPECT_EQ(event.GetServer(), &server);
    EXPECT_EQ(event.GetMultiComponentId().GetParentId().AsVector(), (Ids{101, 2, 102}));
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Ids{1}));
    EXPECT_TRUE(server.ApplyCommand(Command(kAdd, {101, 2, 102, 1, 102}, {}, Archived(ConfigBFDSession()))));
    EXPECT_NE(server.FindSession(Path({101, 2, 102, 1, 102, 1})), nullptr);
    EXPECT_FALSE(server.ApplyCommand(Command(kAdd, {101, 9, 102}, {}, Archived(ConfigBFDInterface())), &event));
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
}

TEST(BFDServer, RemoveTakesEveryIdAndTellsTheObserversFirst)
{
    ConfigBFDServer server = Tree();
    server.AddRouter(ConfigBFDRouter());
    server.AddRouter(ConfigBFDRouter());
    auto recorder = std::make_shared<Recorder>();
    server.AddHooks("r", recorder);
    ASSERT_TRUE(server.ApplyCommand(Command(kRemove, {101, 1, 102}, {2})));
    ASSERT_TRUE(server.ApplyCommand(Command(kRemove, {101, 1, 102, 1, 102}, {1, 2})));
    EXPECT_EQ(server.FindInterface(Path({101, 1, 102, 1}))->GetSessionList().Size(), 0u);
    ASSERT_TRUE(server.ApplyCommand(Command(kRemove, {101}, {1, 2, 3})));
    EXPECT_EQ(server.GetRouterList().Size(), 0u);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Attached", "InterfaceRemoved 2 present",
                                                         "RouterRemoved 1 present", "RouterRemoved 2 present",
                                                         "RouterRemoved 3 present"}));
    EXPECT_FALSE(server.ApplyCommand(Command(kRemove, {101}, {7, 8})));
}

// Mended: every object of an enable or disable changes, as the handler
// acts on each of them.
TEST(BFDServer, EnableNamingTwoSessionsEnablesBoth)
{
    ConfigBFDServer server = Tree();
    EmProto_eHal::ConfigEventBFD event;
    ASSERT_TRUE(server.ApplyCommand(Command(kEnable, {101, 1, 102, 1, 102}, {1, 2}), &event));
    EXPECT_TRUE(server.FindSession(Path({101, 1, 102, 1, 102, 1}))->IsEnabled());
    EXPECT_TRUE(server.FindSession(Path({101, 1, 102, 1, 102, 2}))->IsEnabled());
    EXPECT_EQ(event.GetCommandType(), kEnable);
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Ids{1, 2}));
    ASSERT_TRUE(server.ApplyCommand(Command(kDisable, {101}, {1})));
    EXPECT_FALSE(server.FindRouter(Path({101, 1}))->IsEnabled());
    EXPECT_FALSE(server.ApplyCommand(Command(kEnable, {101}, {5})));
}

TEST(BFDServer, ReferenceEditBelowTheInterfaceSetsItsIdsAndTellsTheObservers)
{
    ConfigBFDServer server = Tree();
    auto recorder = std::make_shared<Recorder>();
    server.AddHooks("r", recorder);
    EmProto_EArchive data = Writer();
    ::SerializeOut(data, Ids{5});
    EmProto_eHal::ConfigEventBFD event;
    ASSERT_TRUE(server.ApplyCommand(Command(kEdit, {101, 1, 102, 1}, {104}, data.GetBuffer(), {4}), &event));
    EXPECT_EQ(server.FindInterface(Path({101, 1, 102, 1}))->GetReference().GetIds(), (Ids{5}));
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"Attached", "InterfaceItemChanged 5"}));
    EXPECT_EQ(event.GetComponentId().AsVector(), (Ids{4}));
    // Not an interface's path: refused.
    EXPECT_FALSE(server.ApplyCommand(Command(kEdit, {101, 1, 102, 1, 102}, {1}, data.GetBuffer(), {4})));
}

TEST(BFDServer, ObjectAndRootEdits)
{
    ConfigBFDServer server = Tree();
    EmProto_eHal::ConfigEventBFD event;
    ASSERT_TRUE(server.ApplyCommand(Command(kEdit, {}, {}, Value(77u), {103}), &event));
    EXPECT_EQ(server.GetPortParam1(), 77u);
    EXPECT_EQ(event.GetMultiComponentId().GetCount(), 0u);
    EXPECT_EQ(event.GetMultiComponentId().GetParentId().GetLength(), 0u);
    ASSERT_TRUE(server.ApplyCommand(Command(kEdit, {101}, {1}, Value(8u), {101})));
    EXPECT_EQ(server.FindRouter(Path({101, 1}))->GetParam101(), 8u);
    ASSERT_TRUE(server.ApplyCommand(Command(kEdit, {101, 1, 102, 1, 102}, {2}, Value(2u), {103})));
    EXPECT_EQ(server.FindSession(Path({101, 1, 102, 1, 102, 2}))->GetParam103(), 2u);
    EXPECT_FALSE(server.ApplyCommand(Command(kEdit, {101}, {1}, Value(8u), {999})));
}

TEST(BFDServer, ReplaceTakesTheReadObjectUnderTheFirstId)
{
    ConfigBFDServer server = Tree();
    ConfigBFDSession wanted = SessionFields();
    ASSERT_TRUE(server.ApplyCommand(Command(kReplace, {101, 1, 102, 1, 102}, {2}, Archived(wanted))));
    EXPECT_EQ(server.FindSession(Path({101, 1, 102, 1, 102, 2}))->GetParam106(), 51u);
    EXPECT_FALSE(server.ApplyCommand(Command(kReplace, {101, 1, 103}, {2}, Archived(wanted))));
}

TEST(BFDServer, ArchiveOfALoneByteLeavesTheClearedRoot)
{
    ConfigBFDServer server = ServerFields();
    EmProto_EArchive one = TestReader("1");
    server.SerializeIn(one);
    EXPECT_EQ(Archived(server), Archived(ConfigBFDServer()));

    ConfigBFDServer back;
    ReadBack(back, Archived(ServerFields()));
    EXPECT_EQ(Archived(back), Archived(ServerFields()));
}

TEST(BFDServer, CopiesLeaveTheTableHooksAndRunStateBehind)
{
    ConfigBFDServer server = ServerFields();
    const auto* table = reinterpret_cast<const EmProto_EInterfaceTable*>(&server);
    server.SetInterfaceTable(table);
    server.AddHooks("r", std::make_shared<Recorder>());
    server.SetRunning(true);
    const ConfigBFDServer copy(server);
    EXPECT_EQ(copy.GetInterfaceTable(), nullptr);
    EXPECT_EQ(copy.GetHooks(), nullptr);
    EXPECT_EQ(copy.GetRunState(), 1u);
    EXPECT_EQ(Archived(copy), Archived(server));
    EXPECT_EQ(copy.GetRouterList().GetLocalId(), 101u);

    server.Clear();
    EXPECT_EQ(server.GetInterfaceTable(), table);
    EXPECT_NE(server.GetHooks(), nullptr);
    EXPECT_EQ(server.GetRunState(), 1u);
    EXPECT_EQ(server.GetRouterList().Size(), 0u);
}

TEST(BFDServer, RunStateAndObserverOrder)
{
    ConfigBFDServer server = Tree();
    EXPECT_FALSE(server.IsRunning());
    server.SetRunning(true);
    EXPECT_EQ(server.GetRunState(), 3u);
    server.SetRunState(5);
    server.SetRunning(true);
    EXPECT_EQ(server.GetRunState(), 5u);
    server.SetRunning(false);
    EXPECT_EQ(server.GetRunState(), 2u);
    EXPECT_FALSE(server.IsRunning());

    auto recorder = std::make_shared<Recorder>();
    server.AddHooks("r", recorder);
    server.SetEnabled(true);
    server.FindRouter(Path({101, 1}))->SetEnabled(true);
    server.FindInterface(Path({101, 1, 102, 1}))->SetEnabled(true);
    server.FindRouter(Path({101, 1}))->AddInterface(ConfigBFDInterface());
    server.AddRouter(ConfigBFDRouter());
    server.RemoveHooks("r");
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"Attached", "ServerEnabledChanged 1", "RouterEnabledChanged 0>1",
                                        "InterfaceEnabledChanged 0>1", "InterfaceLocalIdChanged 0>3",
                                        "RouterAdded 2", "Detached"}));
}
