// The list nodes of the OpenFlow tree by name, id and owner (as built,
// copied and assigned), ancestor ids at the odd places of a path, the
// owners' add limits as one table, the interface id reaching the root's
// observers, the last switch kept, edit 125, role and version switching and
// the group features a switch read from an archive completes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "eOpenFlowServer.h"
#include "listTestSupport.h"
#include "openflowConfigTestSupport.h"
#include "testArchiveUtil.h"

using namespace OpenFlow;
using testsupport::ListIds;

// Named: the test files share unity batches.
namespace openflowlists {

using C = const EmProto_eHal::ConfigComponent&;

// Device 1, interface 1 holding session 1 (flow match 1, controller table
// 1 with flow range 1 and its instruction 1 with action 1, meter 1 with
// band 1, group 1 with bucket 1 and its action 1) and switch 1 (port 1
// with queue 1 and host range 1, table 1, packet-in 1, channel 1 with
// auxiliary connection 1, its four group features).
struct Tree {
    ConfigOpenFlowServer server;
    Tree()
    {
        const ConfigOpenFlowSession session = openflowconfigtest::FullSession();

        ConfigOpenFlowSwitchPort port;
        port.AddPortQueue(ConfigOpenFlowSwitchPortQueue());
        port.AddHostRange(ConfigOpenFlowSwitchHostRange());
        ConfigOpenFlowSwitchOFChannel channel;
        channel.AddAuxiliaryConnection(ConfigOpenFlowSwitchAuxiliaryConnection());
        ConfigOpenFlowSwitch sw;
        sw.AddPort(port);
        sw.AddTable(ConfigOpenFlowSwitchTable());
        sw.AddPacketIn(ConfigOpenFlowSwitchPacketIn());
        sw.AddChannel(channel);
        sw.EnsureGroupFeatures();

        ConfigOpenFlowInterface interface;
        interface.AddSession(session);
        interface.AddSwitch(sw);
        ConfigOpenFlowDevice device;
        // OpenFlow 1.0 and 1.3 both: the flow matches and the controller
        // tables stay.
        device.SetVersion(ConfigOpenFlowDevice::kVersion10, true);
        device.SetVersion(ConfigOpenFlowDevice::kVersion13, true);
        device.AddInterface(interface);
        server.AddDevice(device);
    }
};

const ConfigOpenFlowInterface& If(const ConfigOpenFlowServer& s)
{
    return *s.GetDevices().GetByID(1)->GetInterfaces().GetByID(1);
}
const ConfigOpenFlowSession& Ses(const ConfigOpenFlowServer& s) { return *If(s).GetSessions().GetByID(1); }
const ConfigOpenFlowControllerTable& Tab(const ConfigOpenFlowServer& s)
{
    return *Ses(s).GetControllerTables().GetByID(1);
}
const ConfigOpenFlowControllerTableFlowRange& Rng(const ConfigOpenFlowServer& s)
{
    return *Tab(s).GetFlowRanges().GetByID(1);
}
const ConfigOpenFlowGroup& Grp(const ConfigOpenFlowServer& s) { return *Ses(s).GetGroups().GetByID(1); }
const ConfigOpenFlowSwitch& Sw(const ConfigOpenFlowServer& s) { return *If(s).GetSwitches().GetByID(1); }
const ConfigOpenFlowSwitchPort& Port(const ConfigOpenFlowServer& s) { return *Sw(s).GetPorts().GetByID(1); }

struct NodeRow {
    const char* name;
    uint32_t id;
    std::function<C(const ConfigOpenFlowServer&)> node;
    std::function<C(const ConfigOpenFlowServer&)> owner;
};

const std::vector<NodeRow>& Nodes()
{
    using S = const ConfigOpenFlowServer&;
    static const std::vector<NodeRow> rows = {
        {"DeviceList", 101, [](S s) -> C { return s.GetDevices(); }, [](S s) -> C { return s; }},
        {"InterfaceList", 102, [](S s) -> C { return s.GetDevices().GetByID(1)->GetInterfaces(); },
         [](S s) -> C { return *s.GetDevices().GetByID(1); }},
        {"SessionList", 102, [](S s) -> C { return If(s).GetSessions(); }, [](S s) -> C { return If(s); }},
        {"SwitchList", 118, [](S s) -> C { return If(s).GetSwitches(); }, [](S s) -> C { return If(s); }},
        {"FlowgridList", 101, [](S s) -> C { return Ses(s).GetFlowRanges(); }, [](S s) -> C { return Ses(s); }},
        {"ControllerTableList", 114, [](S s) -> C { return Ses(s).GetControllerTables(); },
         [](S s) -> C { return Ses(s); }},
        {"MeterList", 123, [](S s) -> C { return Ses(s).GetMeters(); }, [](S s) -> C { return Ses(s); }},
        {"GroupList", 124, [](S s) -> C { return Ses(s).GetGroups(); }, [](S s) -> C { return Ses(s); }},
        {"TableFlowRangeList", 101, [](S s) -> C { return Tab(s).GetFlowRanges(); }, [](S s) -> C { return Tab(s); }},
        {"InstructionList", 101, [](S s) -> C { return Rng(s).GetInstructions(); }, [](S s) -> C { return Rng(s); }},
        {"InstructionActionList", 101,
         [](S s) -> C { return Rng(s).GetInstructions().GetByID(1)->GetActions(); },
         [](S s) -> C { return *Rng(s).GetInstructions().GetByID(1); }},
        {"BandList", 101, [](S s) -> C { return Ses(s).GetMeters().GetByID(1)->GetBands(); },
         [](S s) -> C { return *Ses(s).GetMeters().GetByID(1); }},
        {"BucketList", 101, [](S s) -> C { return Grp(s).GetBuckets(); }, [](S s) -> C { return Grp(s); }},
        {"BucketActionList", 101, [](S s) -> C { return Grp(s).GetBuckets().GetByID(1)->GetActions(); },
         [](S s) -> C { return *Grp(s).GetBuckets().GetByID(1); }},
        {"SwitchPortList", 112, [](S s) -> C { return Sw(s).GetPorts(); }, [](S s) -> C { return Sw(s); }},
        {"SwitchTableList", 116, [](S s) -> C { return Sw(s).GetTables(); }, [](S s) -> C { return Sw(s); }},
        {"SwitchPacketInList", 123, [](S s) -> C { return Sw(s).GetPacketIns(); }, [](S s) -> C { return Sw(s); }},
        {"SwitchOFChannelList", 128, [](S s) -> C { return Sw(s).GetChannels(); }, [](S s) -> C { return Sw(s); }},
        {"SwitchGroupFeatureList", 156, [](S s) -> C { return Sw(s).GetGroupFeatures(); },
         [](S s) -> C { return Sw(s); }},
        {"SwitchPortQueueList", 122, [](S s) -> C { return Port(s).GetQueues(); }, [](S s) -> C { return Port(s); }},
        {"SwitchHostRangeList", 132, [](S s) -> C { return Port(s).GetHostRanges(); },
         [](S s) -> C { return Port(s); }},
        {"SwitchAuxiliaryConnectionList", 101,
         [](S s) -> C { return Sw(s).GetChannels().GetByID(1)->GetAuxiliaryConnections(); },
         [](S s) -> C { return *Sw(s).GetChannels().GetByID(1); }},
    };
    return rows;
}

void ExpectNodes(const ConfigOpenFlowServer& s, const char* how)
{
    for (const NodeRow& row : Nodes()) {
        SCOPED_TRACE(std::string(row.name) + " " + how);
        testsupport::ExpectListNode(row.node(s), row.name, row.id, row.owner(s));
    }
}

TEST(OpenFlowLists, NodesKeepNameIdAndOwnerThroughCopyAndAssignment)
{
    Tree t;
    ExpectNodes(t.server, "as built");
    ConfigOpenFlowServer copied(t.server);
    ExpectNodes(copied, "copied");
    ConfigOpenFlowServer assigned;
    assigned = t.server;
    ExpectNodes(assigned, "assigned");
}

// The ids at positions 1, 3, 5 and 7 of a path are the device, the
// interface, the session or switch and the object below that.
TEST(OpenFlowLists, AncestorIdsStandAtTheOddPlacesOfAPath)
{
    Tree t;
    const ConfigOpenFlowServer& s = t.server;
    struct Row {
        const char* what;
        const EmProto_eHal::ConfigComponent* object;
        std::vector<uint32_t> path;
    } rows[] = {
        {"device", s.GetDevices().GetByID(1), {101, 1}},
        {"interface", &If(s), {101, 1, 102, 1}},
        {"session", &Ses(s), {101, 1, 102, 1, 102, 1}},
        {"switch", &Sw(s), {101, 1, 102, 1, 118, 1}},
        {"controller table", &Tab(s), {101, 1, 102, 1, 102, 1, 114, 1}},
        {"flow range", &Rng(s), {101, 1, 102, 1, 102, 1, 114, 1, 101, 1}},
        {"bucket action", Grp(s).GetBuckets().GetByID(1)->GetActions().GetByID(1),
         {101, 1, 102, 1, 102, 1, 124, 1, 101, 1, 101, 1}},
        {"switch port", &Port(s), {101, 1, 102, 1, 118, 1, 112, 1}},
        {"port queue", Port(s).GetQueues().GetByID(1), {101, 1, 102, 1, 118, 1, 112, 1, 122, 1}},
        {"auxiliary connection", Sw(s).GetChannels().GetByID(1)->GetAuxiliaryConnections().GetByID(1),
         {101, 1, 102, 1, 118, 1, 128, 1, 101, 1}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_NE(row.object, nullptr);
        EXPECT_EQ(testsupport::IdPathOf(*row.object), row.path);
    }
}

// ---- add limits: every row is a fresh owner; `accepted` adds succeed, the
// next is refused. ----

struct LimitRow {
    const char* name;
    unsigned accepted;
    // A fresh owner, and one add to it per call.
    std::function<std::function<uint32_t()>()> adder;
};

template <class Owner, class Item, uint32_t (Owner::*Add)(const Item&)>
std::function<std::function<uint32_t()>()> Plain()
{
    return [] {
        auto owner = std::make_shared<Owner>();
        return [owner] { return ((*owner).*Add)(Item()); };
    };
}

ConfigOpenFlowSwitchTable TableOf(uint32_t tableIds)
{
    ConfigOpenFlowSwitchTable table;
    table.SetCount(tableIds);
    return table;
}

std::ostream& operator<<(std::ostream& out, const LimitRow& row) { return out << row.name; }

class OpenFlowAddLimits : public testing::TestWithParam<LimitRow> {};

TEST_P(OpenFlowAddLimits, TheLastAcceptedAndTheFirstRefused)
{
    const LimitRow& row = GetParam();
    const std::function<uint32_t()> add = row.adder();
    for (unsigned i = 1; i <= row.accepted; ++i) ASSERT_EQ(add(), i) << "add " << i;
    EXPECT_EQ(add(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Owners, OpenFlowAddLimits,
    testing::Values(
        LimitRow{"bands", 1024, Plain<ConfigOpenFlowMeter, ConfigOpenFlowBand, &ConfigOpenFlowMeter::AddBand>()},
        LimitRow{"bucket actions", 1024,
                 Plain<ConfigOpenFlowBucket, ConfigOpenFlowInstructionAction, &ConfigOpenFlowBucket::AddAction>()},
        LimitRow{"instruction actions", 1024,
                 Plain<ConfigOpenFlowInstruction, ConfigOpenFlowInstructionAction,
                       &ConfigOpenFlowInstruction::AddAction>()},
        LimitRow{"buckets", 128, Plain<ConfigOpenFlowGroup, ConfigOpenFlowBucket, &ConfigOpenFlowGroup::AddBucket>()},
        LimitRow{"packet-ins", 10,
                 Plain<ConfigOpenFlowSwitch, ConfigOpenFlowSwitchPacketIn, &ConfigOpenFlowSwitch::AddPacketIn>()},
        LimitRow{"group features", 4,
                 Plain<ConfigOpenFlowSwitch, ConfigOpenFlowSwitchGroupFeature,
                       &ConfigOpenFlowSwitch::AddGroupFeature>()},
        LimitRow{"host ranges", 10000,
                 Plain<ConfigOpenFlowSwitchPort, ConfigOpenFlowSwitchHostRange,
                       &ConfigOpenFlowSwitchPort::AddHostRange>()},
        LimitRow{"auxiliary connections", 255,
                 Plain<ConfigOpenFlowSwitchOFChannel, ConfigOpenFlowSwitchAuxiliaryConnection,
                       &ConfigOpenFlowSwitchOFChannel::AddAuxiliaryConnection>()},
        LimitRow{"tables of one id", 255,
                 Plain<ConfigOpenFlowSwitch, ConfigOpenFlowSwitchTable, &ConfigOpenFlowSwitch::AddTable>()},
        // The limit looks at the tables present: 254 ids take one more
        // table whatever it covers.
        LimitRow{"tables after 254 ids", 2,
                 [] {
                     auto sw = std::make_shared<ConfigOpenFlowSwitch>();
                     auto sizes = std::make_shared<std::vector<uint32_t>>(std::vector<uint32_t>{254, 200, 1});
                     return [sw, sizes] {
                         const uint32_t size = sizes->front();
                         sizes->erase(sizes->begin());
                         return sw->AddTable(TableOf(size));
                     };
                 }},
        // Fewer than ten instructions: a kind that carries actions once.
        LimitRow{"instructions of kind 0", 1,
                 [] {
                     auto range = std::make_shared<ConfigOpenFlowControllerTableFlowRange>();
                     return [range] {
                         ConfigOpenFlowInstruction instruction;
                         instruction.SetKind(0);
                         return range->AddInstruction(instruction);
                     };
                 }}),
    [](const testing::TestParamInfo<LimitRow>& param) {
        std::string name = param.param.name;
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

TEST(OpenFlowLists, TenInstructionsTakeAnyKind)
{
    ConfigOpenFlowControllerTableFlowRange range;
    ConfigOpenFlowInstruction withActions;
    withActions.SetKind(1);
    ConfigOpenFlowInstruction withoutActions;
    withoutActions.SetKind(ConfigOpenFlowInstruction::kFirstKindWithoutActions);
    ASSERT_NE(range.AddInstruction(withActions), 0u);
    for (unsigned i = 1; i < ConfigOpenFlowControllerTableFlowRange::kKindCheckedInstructions; ++i) {
        ASSERT_NE(range.AddInstruction(withoutActions), 0u) << i;
    }
    EXPECT_EQ(range.GetInstructions().GetCount(), 10u);
    EXPECT_NE(range.AddInstruction(withActions), 0u);
    EXPECT_NE(range.AddInstruction(withActions), 0u);
}

// ---- observers ----

struct Heard : EOpenFlowServerHooks {
    std::vector<std::string> calls;
    void OnInterfaceLocalIdChanging(ConfigOpenFlowInterface&, uint32_t id) override
    {
        calls.push_back("local id " + std::to_string(id));
    }
};

TEST(OpenFlowLists, AnInterfaceIdReachesTheRootsObservers)
{
    Tree t;
    auto heard = std::make_shared<Heard>();
    ASSERT_TRUE(t.server.RegisterHooks("heard", heard));
    ConfigOpenFlowDevice& device = *t.server.GetDevices().GetByID(1);
    struct Row {
        const char* what;
        std::function<void()> step;
        std::vector<std::string> told;
    } rows[] = {
        {"added under the root", [&] { device.AddInterface(ConfigOpenFlowInterface()); }, {"local id 2"}},
        {"added under a lone device",
         [] {
             ConfigOpenFlowDevice lone;
             lone.AddInterface(ConfigOpenFlowInterface());
         },
         {}},
        {"modified", [&] { device.GetInterfaces().ModifyByID(2, ConfigOpenFlowInterface()); }, {"local id 2"}},
        {"device copied and assigned",
         [&] {
             ConfigOpenFlowDevice copy(device);
             device = copy;
         },
         {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        heard->calls.clear();
        row.step();
        EXPECT_EQ(heard->calls, row.told);
    }
}

TEST(OpenFlowLists, ANullObserverIsRefusedAndTheNameKeepsItsOwn)
{
    ConfigOpenFlowServer server;
    auto heard = std::make_shared<Heard>();
    EXPECT_TRUE(server.RegisterHooks("a", heard));
    EXPECT_FALSE(server.RegisterHooks("a", nullptr));
    EXPECT_FALSE(server.RegisterHooks("b", nullptr));
    ASSERT_NE(server.GetHooksHolder(), nullptr);
    EXPECT_EQ(server.GetHooksHolder()->items.size(), 1u);
    EXPECT_EQ(server.GetHooksHolder()->items.at("a"), heard);
}

// ---- switches of an interface ----

ConfigOpenFlowInterface WithSwitches(std::vector<uint32_t> keep)
{
    ConfigOpenFlowInterface interface;
    for (uint32_t id = 1; id <= keep.back(); ++id) interface.AddSwitch(ConfigOpenFlowSwitch());
    for (uint32_t id = 1; id <= keep.back(); ++id) {
        if (std::find(keep.begin(), keep.end(), id) == keep.end()) interface.GetSwitches().EraseByID(id);
    }
    return interface;
}

TEST(OpenFlowLists, TheLastSwitchStays)
{
    ConfigOpenFlowInterface one = WithSwitches({1});
    EXPECT_TRUE(one.RemoveSwitch(1));
    EXPECT_EQ(ListIds(one.GetSwitches()), std::vector<uint32_t>{1});
    ConfigOpenFlowInterface two = WithSwitches({1, 2});
    EXPECT_FALSE(two.RemoveSwitch(5));
    EXPECT_TRUE(two.RemoveSwitch(1));
    EXPECT_EQ(ListIds(two.GetSwitches()), std::vector<uint32_t>{2});
}

TEST(OpenFlowLists, Edit125FalseKeepsTheLowestSwitch)
{
    ConfigOpenFlowInterface interface = WithSwitches({1, 3, 7});
    const auto edit = [&](bool value) {
        EmProto_EArchive out = TestWriter();
        out << value;
        EmProto_EArchive in = TestReader(out.ToText());
        const std::vector<uint32_t> field{125};
        return interface.ProcessEdit(field.begin(), field.end(), in);
    };
    EXPECT_TRUE(edit(true));
    EXPECT_EQ(ListIds(interface.GetSwitches()), (std::vector<uint32_t>{1, 3, 7}));
    EXPECT_TRUE(interface.GetMultipleSwitches());
    EXPECT_TRUE(edit(false));
    EXPECT_EQ(ListIds(interface.GetSwitches()), std::vector<uint32_t>{1});
    EXPECT_FALSE(interface.GetMultipleSwitches());
}

// ---- role and versions ----

TEST(OpenFlowLists, RoleAndVersionChangesEmptyTheListsTheyRetire)
{
    Tree t;
    ConfigOpenFlowDevice& device = *t.server.GetDevices().GetByID(1);
    ConfigOpenFlowInterface& interface = *device.GetInterfaces().GetByID(1);
    interface.GetSwitches().Clear();
    ASSERT_EQ(interface.GetSessions().GetCount(), 1u);
    ASSERT_EQ(interface.GetSessions().GetByID(1)->GetFlowRanges().GetCount(), 1u);
    ASSERT_EQ(interface.GetSessions().GetByID(1)->GetControllerTables().GetCount(), 1u);

    // Dropping version 1.0 (bit 0) empties the flow matches, 1.3 (bit 2)
    // the controller tables; a change leaving no version is ignored.
    device.SetVersion(ConfigOpenFlowDevice::kVersion10, false);
    const ConfigOpenFlowSession& session = *interface.GetSessions().GetByID(1);
    EXPECT_EQ(session.GetFlowRanges().GetCount(), 0u);
    EXPECT_EQ(session.GetControllerTables().GetCount(), 1u);
    device.SetVersion(ConfigOpenFlowDevice::kVersion12, false);
    const uint16_t before = device.GetVersions();
    device.SetVersion(ConfigOpenFlowDevice::kVersion13, false);
    EXPECT_EQ(device.GetVersions(), before);
    EXPECT_EQ(session.GetControllerTables().GetCount(), 1u);

    device.SetRole(ConfigOpenFlowDevice::kSwitchRole);
    EXPECT_EQ(interface.GetSessions().GetCount(), 0u);
    EXPECT_EQ(ListIds(interface.GetSwitches()), std::vector<uint32_t>{1});
    const ConfigOpenFlowSwitch& sw = *interface.GetSwitches().GetByID(1);
    ASSERT_EQ(sw.GetChannels().GetCount(), 1u);
    EXPECT_EQ(sw.GetChannels().GetItem(sw.GetChannels().Begin())->GetName(), "SwitchOFChannel1");
    EXPECT_EQ(sw.GetGroupFeatures().GetCount(), 4u);

    interface.SetMultipleSwitches(true);
    device.SetRole(ConfigOpenFlowDevice::kControllerRole);
    EXPECT_EQ(interface.GetSwitches().GetCount(), 0u);
    EXPECT_FALSE(interface.GetMultipleSwitches());
}

// ---- group features of a switch read from an archive ----

TEST(OpenFlowLists, ASwitchReadCompletesTheGroupFeaturesOfItsMask)
{
    struct Row {
        uint8_t mask;
        std::vector<std::string> names;
    } rows[] = {
        {15, {"All Group", "Select Group", "Indirect Group", "FastFailover Group"}},
        {5, {"All Group", "Indirect Group"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.mask));
        ConfigOpenFlowSwitch sw;
        sw.SetMask(ConfigOpenFlowSwitch::kGroupTypes, row.mask);
        EmProto_EArchive out = TestWriter();
        sw.SerializeOut(out);
        ConfigOpenFlowSwitch read;
        EmProto_EArchive in = TestReader(out.ToText());
        read.SerializeIn(in);
        std::vector<std::string> names;
        const auto& features = read.GetGroupFeatures();
        for (auto it = features.Begin(); it != features.End(); ++it) {
            names.push_back(features.GetItem(it)->GetName());
            EXPECT_EQ(features.GetItem(it)->GetDescription(), names.back());
        }
        EXPECT_EQ(names, row.names);
    }
}

}  // namespace openflowlists

namespace openflowlists {

// A port queue's record has no component part: through its port's list
// only its id comes back, not its name or enabled flag.
TEST(OpenFlowLists, APortQueueKeepsOnlyItsIdThroughAnArchive)
{
    ConfigOpenFlowSwitchPort port;
    ConfigOpenFlowSwitchPortQueue queue;
    queue.SetName("queue");
    queue.SetEnabled(true);
    port.AddPortQueue(queue);
    port.AddPortQueue(queue);
    port.AddHostRange(ConfigOpenFlowSwitchHostRange());
    EmProto_EArchive out = TestWriter();
    port.SerializeOut(out);
    ConfigOpenFlowSwitchPort read;
    EmProto_EArchive in = TestReader(out.ToText());
    read.SerializeIn(in);
    EXPECT_EQ(ListIds(read.GetQueues()), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(ListIds(read.GetHostRanges()), std::vector<uint32_t>{1});
    const ConfigOpenFlowSwitchPortQueue& back = *read.GetQueues().GetByID(2);
    EXPECT_EQ(back.GetName(), "");
    EXPECT_FALSE(back.IsEnabled());
    EXPECT_EQ(back.GetLocalId(), 2u);
    EXPECT_EQ(back.GetParent(), &read.GetQueues());
}

}  // namespace openflowlists

namespace openflowlists {

// One group with two buckets of two actions, as the group message carries
// it to the daemon: each list its version token, its count, every id before
// its item, then its generator (token, last id, the free interval, 0).
TEST(OpenFlowLists, AGroupsArchiveNestsItsBucketAndActionLists)
{
    const std::string kListToken = "17829889 ";
    const std::string kGeneratorAfterTwo = "17829889 2 3 4294967295 0 ";
    ConfigOpenFlowInstructionAction first;
    first.SetName("first");
    ConfigOpenFlowInstructionAction second;
    second.SetName("second");
    ConfigOpenFlowBucket bucket;
    bucket.AddAction(first);
    bucket.AddAction(second);
    ConfigOpenFlowGroup group;
    group.AddBucket(bucket);
    group.AddBucket(bucket);

    const ConfigOpenFlowBucket& b2 = *group.GetBuckets().GetByID(2);
    const auto& actions = b2.GetActions();
    EXPECT_EQ(ArchiveText(actions), kListToken + "2 1 " + ArchiveText(*actions.GetByID(1)) + "2 " +
                                        ArchiveText(*actions.GetByID(2)) + kGeneratorAfterTwo);
    const auto& buckets = group.GetBuckets();
    EXPECT_EQ(ArchiveText(buckets), kListToken + "2 1 " + ArchiveText(*buckets.GetByID(1)) + "2 " +
                                        ArchiveText(b2) + kGeneratorAfterTwo);
    EXPECT_NE(ArchiveText(group).find(ArchiveText(buckets)), std::string::npos);

    ConfigOpenFlowGroup read;
    EmProto_EArchive in = TestReader(ArchiveText(group));
    read.SerializeIn(in);
    EXPECT_EQ(ArchiveText(read), ArchiveText(group));
    EXPECT_EQ(read.GetBuckets().GetByID(2)->GetActions().GetByID(2)->GetName(), "second");
    EXPECT_EQ(ListIds(read.GetBuckets().GetByID(1)->GetActions()), (std::vector<uint32_t>{1, 2}));
}

}  // namespace openflowlists
