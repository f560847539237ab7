// The OpenFlow configuration root: its archive in every version it reads,
// the edits of its own fields, copies keeping the hooks, the hooks' notices,
// and the finds over a fixture tree in both match modes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSwitchLearnedParam.h"
#include "eOpenFlowTraffic.h"
#include "openflowConfigTestSupport.h"
#include "recordingFilterManager.h"

using namespace OpenFlow;
using namespace openflowconfigtest;
using Server = ConfigOpenFlowServer;
using Path = std::vector<uint32_t>;

namespace {

// Turns each notice into a line of text. The list is held by reference, so several recorders can
// share one and the order between them shows as well.
struct Notices : EOpenFlowServerHooks {
    explicit Notices(std::vector<std::string>& out, std::string tag) : log(out), name(std::move(tag)) {}
    std::vector<std::string>& log;
    std::string name;
    void OnAttached(ConfigOpenFlowServer&) override { log.push_back(name + " attached"); }
    void OnDetached(ConfigOpenFlowServer&) override { log.push_back(name + " detached"); }
    void OnDeviceRemoving(ConfigOpenFlowServer& s, uint32_t id) override
    {
        // The device count is read at the moment of the call. "removing 1 of 2" therefore proves
        // that the notice comes while the device is still in the list.
        log.push_back(name + " removing " + std::to_string(id) + " of " + std::to_string(s.GetDevices().GetCount()));
    }
    void OnServerEnabled(ConfigOpenFlowServer& s, bool on) override
    {
        // The line pairs the new value with the flag the server still shows. "enabled 1 was 0"
        // means that the hook runs before the flag changes.
        log.push_back(name + " enabled " + std::to_string(on) + " was " + std::to_string(s.IsEnabled()));
    }
};

// Device 1 plays controllers (interface 1, session 1 with a table, a
// flow range, an instruction and its action, a meter and its band, a group
// with a bucket and its action); device 2 plays switches (interface 1 with
// the default switch 1).
Server FixtureTree()
{
    const OpenFlow::ConfigOpenFlowSession session = FullSession();
    ConfigOpenFlowInterface interface;
    interface.AddSession(session);
    ConfigOpenFlowDevice controller;
    controller.SetVersion(ConfigOpenFlowDevice::kVersion13, true);
    controller.AddInterface(interface);
    ConfigOpenFlowDevice switches;
    switches.AddInterface(ConfigOpenFlowInterface());
    switches.SetRole(ConfigOpenFlowDevice::kSwitchRole);
    // What reading under the switch role gives it.
    switches.GetInterfaces().GetItem(switches.GetInterfaces().Begin())->SetMultipleSwitches(true);
    Server s;
    s.AddDevice(controller);
    s.AddDevice(switches);
    return s;
}

}  // namespace

TEST(OpenFlowServer, ArchiveVersions)
{
    Server s = FixtureTree();
    // Set away from its default of false, so that the flag's place in the archive can be told from
    // the zeros around it.
    s.SetStatGroupEnabled(true);
    const std::string devices = ArchiveText(s.GetDevices());
    const std::string base = BaseText(s);
    const std::string traffic = "0 " + ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowTraffic>()) + "0 ";
    // In each form read here the stat group flag stands right before the device list. Version 8
    // puts the learned info parameters, four zeros and the traffic part ahead of it.
    const std::string eight = base + "8 " + ArchiveText(ESwitchHostSimulationLearnedInfoParam()) + "0 0 0 0 " +
                              traffic + "1 " + devices;
    EXPECT_EQ(ArchiveText(s), eight);
    // A switch table read from an archive is enabled: after one read the
    // form repeats.
    Server back = ReadBack<Server>(eight);
    const std::string again = ArchiveText(back);
    // The device lists differ because of the enabled tables, so just the text before them is
    // compared. Its length is the whole text less that of the device list, which comes last.
    EXPECT_EQ(again.substr(0, eight.size() - devices.size()), eight.substr(0, eight.size() - devices.size()));
    EXPECT_EQ(ArchiveText(ReadBack<Server>(again)), again);
    // The list has to point at the object that now holds it. A parent left over from the reader's
    // object would send every climb to the root astray.
    EXPECT_EQ(back.GetDevices().GetParent(), &back);
    EXPECT_EQ(back.GetDevices().GetCount(), 2u);

    // The first 1 is the version and the second the flag; nothing else comes before the devices.
    const Server one = ReadBack<Server>(base + "1 1 " + devices);
    EXPECT_TRUE(one.IsStatGroupEnabled());
    // Compared with the tree read back and not with the fixture, since reading enables the switch
    // tables in both.
    EXPECT_EQ(ArchiveText(one.GetDevices()), ArchiveText(back.GetDevices()));

    // Version 3: a flag and a traffic list with items, read and dropped.
    EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowTraffic> items;
    // Real items make the reader consume whole objects. If it left a token behind, the flag and
    // the devices after it would be read from the wrong place.
    items.AddCopy(ConfigOpenFlowTraffic());
    items.AddCopy(ConfigOpenFlowTraffic());
    // The leading 1 is the dropped flag and the 0 after -2 is the stat group flag. Taking the
    // wrong one would turn the next check around.
    const Server three = ReadBack<Server>(base + "3 1 4 " + ArchiveText(items) + "-2 0 " + devices);
    EXPECT_FALSE(three.IsStatGroupEnabled());
    EXPECT_EQ(three.GetDevices().GetCount(), 2u);
    const Server six = ReadBack<Server>(base + "6 0 0 0 " + traffic + "1 " + devices);
    EXPECT_TRUE(six.IsStatGroupEnabled());

    // 9 and 0 lie just outside the versions 1 to 8. Both end in an error that carries the root's
    // read function.
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Server>(base + "9 "); }), Server::kReadFunction);
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Server>(base + "0 "); }), Server::kReadFunction);
    // Nothing to read: the defaults.
    Server reset = FixtureTree();
    // The reader starts on a full tree, so zero devices afterwards shows that reading clears the
    // old content even when no value follows.
    EmProto_EArchive empty = TestReader(" ");
    reset.SerializeIn(empty);
    EXPECT_EQ(reset.GetDevices().GetCount(), 0u);
    EXPECT_EQ(reset.GetName(), "OpenFlow");
}

TEST(OpenFlowServer, EditsAndCopies)
{
    Server s;
    EXPECT_EQ(s.GetName(), "OpenFlow");
    EXPECT_TRUE(Edit(s, 102, "1 "));
    EXPECT_TRUE(s.IsStatGroupEnabled());
    // The edit brings a whole device list. The list takes its content but goes on under its own
    // name and id, which the next lines check.
    EXPECT_TRUE(Edit(s, 101, ArchiveText(FixtureTree().GetDevices())));
    EXPECT_EQ(s.GetDevices().GetCount(), 2u);
    EXPECT_EQ(s.GetDevices().GetName(), "DeviceList");
    EXPECT_EQ(s.GetDevices().GetLocalId(), 101u);
    const Path none;
    EmProto_EArchive ar = TestReader("1 ");
    // An empty field path selects no field, so the edit is refused although a readable value is
    // waiting.
    EXPECT_FALSE(s.ProcessEdit(none.begin(), none.end(), ar));

    std::vector<std::string> log;
    Server target;
    target.RegisterHooks("a", std::make_shared<Notices>(log, "a"));
    // Assignment takes the devices of the source and leaves the hooks of the target alone. The
    // source has none, and the one entry is still there afterwards.
    target = s;
    EXPECT_EQ(target.GetDevices().GetCount(), 2u);
    ASSERT_NE(target.GetHooksHolder(), nullptr);
    EXPECT_EQ(target.GetHooksHolder()->items.size(), 1u);
    // Copy construction differs from assignment here: the new root starts without a hooks holder.
    // The equal archives show that hooks are not part of the text.
    const Server copy(target);
    EXPECT_EQ(copy.GetHooksHolder(), nullptr);
    EXPECT_EQ(ArchiveText(copy), ArchiveText(target));
    // A reset drops devices and flag but not the hooks, so whoever registered stays connected.
    target.ResetToDefaults();
    EXPECT_EQ(target.GetDevices().GetCount(), 0u);
    EXPECT_FALSE(target.IsStatGroupEnabled());
    EXPECT_NE(target.GetHooksHolder(), nullptr);
}

TEST(OpenFlowServer, Hooks)
{
    std::vector<std::string> log;
    Server s = FixtureTree();
    // Taking away an unknown name does not create the holder; it is absent until the first
    // registration.
    s.UnregisterHooks("never");
    EXPECT_EQ(s.GetHooksHolder(), nullptr);
    s.RegisterHooks("b", std::make_shared<Notices>(log, "b1"));
    // The same name replaces the earlier hooks. b1 gets no detached notice, and none of the later
    // lines come from it.
    s.RegisterHooks("b", std::make_shared<Notices>(log, "b2"));
    // Notices go out in the order of the names and not of registration: a is registered last and
    // is called before b2.
    s.RegisterHooks("a", std::make_shared<Notices>(log, "a"));
    s.SetEnabled(true);
    // The notice comes before the lookup result is known. The hooks hear "removing 9 of 2"
    // although there is no device 9 and the call returns false.
    EXPECT_FALSE(s.RemoveDevice(9));
    EXPECT_TRUE(s.RemoveDevice(1));
    s.UnregisterHooks("b");
    s.UnregisterHooks("never");
    // The last unregistration adds no line, since only a name that is present gets its detached
    // notice.
    EXPECT_EQ(log, (std::vector<std::string>{"b1 attached", "b2 attached", "a attached", "a enabled 1 was 0",
                                             "b2 enabled 1 was 0", "a removing 9 of 2", "b2 removing 9 of 2",
                                             "a removing 1 of 2", "b2 removing 1 of 2", "b2 detached"}));
}

TEST(OpenFlowServer, FindsInBothModes)
{
    Server s = FixtureTree();
    constexpr int kExact = Server::kMatchExact, kPrefix = Server::kMatchPrefix;
    // These paths either fit exactly or are too short or wrong, and for them the two modes must
    // agree. They part only where a path goes on below the object.
    for (int mode : {kExact, kPrefix}) {
        EXPECT_EQ(s.FindDevice({}, mode), nullptr);
        EXPECT_EQ(s.FindDeviceList({}, mode), nullptr);
        EXPECT_EQ(s.FindDeviceList({101}, mode), &s.GetDevices());
        EXPECT_EQ(s.FindDevice({101}, mode), nullptr);
        EXPECT_EQ(s.FindDevice({101, 1}, mode), s.GetDevices().GetByID(1));
        // The interface list is asked for by the path of its device, without the 102 of the list
        // itself.
        EXPECT_EQ(s.FindInterfaceList({101, 1}, mode), &s.GetDevices().GetByID(1)->GetInterfaces());
        EXPECT_EQ(s.FindDevice({101, 7}, mode), nullptr);
        EXPECT_EQ(s.FindInterface({101, 1, 103, 1}, mode), nullptr);
    }
    const Path interfacePlus = {101, 1, 102, 1, 9};
    // The path has one element more than an interface needs. Exact mode refuses it; prefix mode
    // uses the first four and ignores the 9.
    EXPECT_EQ(s.FindInterface(interfacePlus, kExact), nullptr);
    ASSERT_NE(s.FindInterface(interfacePlus, kPrefix), nullptr);
    EXPECT_EQ(s.FindInterface(interfacePlus, kPrefix)->GetLocalId(), 1u);

    // 123: a switch's packet-in list, a session's meter list.
    const Path session = {101, 1, 102, 1, 102, 1};
    const Path sw = {101, 2, 102, 1, 118, 1};
    Path sessionMeters = session, switchPacketIns = sw;
    sessionMeters.push_back(123);
    switchPacketIns.push_back(123);
    // The ids before it decide what 123 means: below 102 it is the session's meter list, below 118
    // the switch's packet-in list. Each find rejects the other's path.
    EXPECT_EQ(s.FindMeterList(sessionMeters), &s.FindSession(session)->GetMeters());
    EXPECT_EQ(s.FindSwitchPacketInList(switchPacketIns), &s.FindSwitch(sw)->GetPacketIns());
    EXPECT_EQ(s.FindSwitchPacketInList(sessionMeters), nullptr);
    EXPECT_EQ(s.FindMeterList(switchPacketIns), nullptr);

    // Instruction and bucket actions by their own chains.
    const Path instructionAction = {101, 1, 102, 1, 102, 1, 114, 1, 101, 1, 101, 1, 101, 1};
    const Path bucketAction = {101, 1, 102, 1, 102, 1, 124, 1, 101, 1, 101, 1};
    // An instruction action lies seven levels deep, by table, flow range, instruction and action
    // below the session. A bucket action lies six deep, by group, bucket and action. The tails are
    // both runs of 101 and 1, so a find has to check 114 or 124 and the length.
    EXPECT_NE(s.FindInstructionAction(instructionAction), nullptr);
    EXPECT_NE(s.FindBucketAction(bucketAction), nullptr);
    EXPECT_EQ(s.FindBucketAction(instructionAction), nullptr);
    EXPECT_EQ(s.FindInstructionAction(bucketAction), nullptr);
    EXPECT_NE(s.FindBand({101, 1, 102, 1, 102, 1, 123, 1, 101, 1}), nullptr);
    EXPECT_NE(s.FindFlowgridMatch({101, 1, 102, 1, 102, 1, 101, 1}), nullptr);
    EXPECT_NE(s.FindControllerTableFlowRange({101, 1, 102, 1, 102, 1, 114, 1, 101, 1}), nullptr);

    // The default switch's children.
    EXPECT_NE(s.FindSwitchPort({101, 2, 102, 1, 118, 1, 112, 1}), nullptr);
    EXPECT_NE(s.FindSwitchTable({101, 2, 102, 1, 118, 1, 116, 2}), nullptr);
    EXPECT_NE(s.FindSwitchOFChannel({101, 2, 102, 1, 118, 1, 128, 1}), nullptr);
    EXPECT_NE(s.FindSwitchGroupFeature({101, 2, 102, 1, 118, 1, 156, 4}), nullptr);
    // The group features of the default switch end at id 4.
    EXPECT_EQ(s.FindSwitchGroupFeature({101, 2, 102, 1, 118, 1, 156, 5}), nullptr);
    // The queue list is found by the path of its port, which ends in the port's id. The auxiliary
    // connection list below needs its own 101 at the end.
    EXPECT_EQ(s.FindSwitchPortQueueList({101, 2, 102, 1, 118, 1, 112, 1}),
              &s.FindSwitchPort({101, 2, 102, 1, 118, 1, 112, 1})->GetQueues());
    EXPECT_NE(s.FindSwitchAuxiliaryConnectionList({101, 2, 102, 1, 118, 1, 128, 1, 101}), nullptr);
    // The caller's path is not changed.
    EXPECT_EQ(interfacePlus, (Path{101, 1, 102, 1, 9}));
}

namespace {

EmProto_EInterfaceItem PortItem(const std::string& description)
{
    EmProto_EInterfaceItem item;
    item.SetDescription(description);
    return item;
}

}  // namespace

TEST(OpenFlowServer, InterfacesReachTheirPortInterfaceThroughTheRoot)
{
    // Declared before the servers that receive its address, so it is destroyed after them.
    EmProto_EInterfaceTable table;
    const uint32_t first = table.AddInterface(PortItem("ProtocolInterface - 1:01 - 1"));
    const uint32_t unnamed = table.AddInterface(PortItem(""));
    Server s = FixtureTree();
    ConfigOpenFlowDevice& device = *s.FindDevice({101, 1});
    ConfigOpenFlowInterface& iface = *s.FindInterface({101, 1, 102, 1});
    // Both get to the root by way of their parents, so these checks also show that the links
    // survived the building and returning of the tree.
    EXPECT_EQ(device.GetServer(), &s);
    EXPECT_EQ(iface.GetServer(), &s);
    EXPECT_EQ(iface.GetDevice(), &device);

    // No table yet: nothing is found, whatever the id.
    iface.SetInterfaceId(first);
    EXPECT_EQ(s.GetPortInterface(first), nullptr);
    EXPECT_EQ(iface.GetInterfaceItem(), nullptr);
    EXPECT_EQ(iface.GetInterfaceItemDescription(), nullptr);

    // The table arrives after the interface got its id. The next lookups succeed, so the id is
    // resolved at each call and not when it is set.
    s.SetInterfaceTable(&table);
    EXPECT_EQ(s.GetPortInterface(first), table.GetInterface(first));
    // A device is told which id to look up, while an interface uses the one it stores.
    EXPECT_EQ(device.GetInterfaceItem(unnamed), table.GetInterface(unnamed));
    EXPECT_EQ(iface.GetInterfaceItem(), table.GetInterface(first));
    ASSERT_NE(iface.GetInterfaceItemDescription(), nullptr);
    EXPECT_EQ(*iface.GetInterfaceItemDescription(), "ProtocolInterface - 1:01 - 1");
    // An item without a description is still an item: the handler refuses
    // to enable such an interface on the empty text.
    iface.SetInterfaceId(unnamed);
    ASSERT_NE(iface.GetInterfaceItemDescription(), nullptr);
    EXPECT_TRUE(iface.GetInterfaceItemDescription()->empty());
    // This id was never handed out by the table. The description is then a null pointer, which
    // callers have to tell apart from the empty text of an item without a name.
    iface.SetInterfaceId(unnamed + 7);
    EXPECT_EQ(iface.GetInterfaceItem(), nullptr);
    EXPECT_EQ(iface.GetInterfaceItemDescription(), nullptr);

    // A copy of the root is the root of its own devices and keeps the table.
    Server copy;
    copy.SetInterfaceTable(&table);
    copy = s;
    // The copied interface must climb to the copy. A link kept from the source would give &s here
    // and hang once that server is gone.
    EXPECT_EQ(copy.FindInterface({101, 1, 102, 1})->GetServer(), &copy);
    EXPECT_EQ(copy.FindDevice({101, 2})->GetInterfaceItem(first), table.GetInterface(first));

    // Outside a tree there is no root to ask.
    ConfigOpenFlowDevice alone;
    ConfigOpenFlowInterface loose;
    loose.SetInterfaceId(first);
    // The climb ends without finding a root, and each lookup that depends on it answers null.
    EXPECT_EQ(alone.GetServer(), nullptr);
    EXPECT_EQ(alone.GetInterfaceItem(first), nullptr);
    EXPECT_EQ(loose.GetServer(), nullptr);
    EXPECT_EQ(loose.GetInterfaceItem(), nullptr);
    EXPECT_EQ(loose.GetInterfaceItemDescription(), nullptr);
}

TEST(OpenFlowServer, FilterPortOpensAndClosesTcpThenUdp)
{
    RecordingFilterManager filters;
    // Called on the class, with no server object: the port and the filter manager are all that is
    // needed. One call covers both protocols, TCP first.
    Server::AddFilterPort(filters, 6653);
    Server::RemoveFilterPort(filters, 6633);
    EXPECT_EQ(filters.calls, (std::vector<std::string>{"add tcp 6653", "add udp 6653", "remove tcp 6633",
                                                       "remove udp 6633"}));
}

TEST(OpenFlowServer, StateValueMarks)
{
    // Marking raises the value to at least 3 and unmarking lowers it to at most 2; values already
    // on the right side stay. So 9 stays 9 when marked and becomes 2 when unmarked, and -4 becomes
    // 3 or stays -4. The state counts as marked above 2.
    struct Case {
        int32_t before;
        bool mark;
        int32_t after;
    };
    const Case cases[] = {{1, true, 3},  {2, true, 3},  {3, true, 3},   {9, true, 9},  {-4, true, 3},
                          {1, false, 1}, {2, false, 2}, {3, false, 2}, {9, false, 2}, {-4, false, -4}};
    for (const Case& c : cases) {
        Server s;
        s.SetStateValue(c.before);
        s.MarkState(c.mark);
        EXPECT_EQ(s.GetStateValue(), c.after) << c.before << " " << c.mark;
        EXPECT_EQ(s.IsStateMarked(), c.after > 2) << c.before << " " << c.mark;
    }
}

TEST(OpenFlowServer, CommandLogAndStateValueAcrossCopiesAndResets)
{
    const Server s = FixtureTree();
    EXPECT_EQ(s.GetStateValue(), 1);
    EXPECT_EQ(s.GetCommandLog().GetSize(), 0u);
    EXPECT_EQ(s.GetCommandLog().GetHeaderWord(), 1);

    Server target;
    // Puts log, header word and state value away from their defaults. It is called again before
    // each step, because the step before has cleared some of them.
    const auto fill = [&target] {
        target.GetCommandLog().AddCommand(Server::kProtocolType, ESingleCommand());
        target.GetCommandLog().SetHeaderWord(5);
        target.SetStateValue(7);
    };
    fill();
    // Assignment empties the target's log and sets its header word back to 1, but the state value
    // stays the target's own: 7, and not the 1 of the source.
    target = s;
    EXPECT_EQ(target.GetCommandLog().GetSize(), 0u);
    EXPECT_EQ(target.GetCommandLog().GetHeaderWord(), 1);
    EXPECT_EQ(target.GetStateValue(), 7);
    // A constructed copy starts at state 1 even though its source holds 7.
    const Server copy(target);
    EXPECT_EQ(copy.GetStateValue(), 1);

    fill();
    // Unlike assignment, a reset also takes the state value back to 1.
    target.ResetToDefaults();
    EXPECT_EQ(target.GetCommandLog().GetSize(), 0u);
    EXPECT_EQ(target.GetCommandLog().GetHeaderWord(), 1);
    EXPECT_EQ(target.GetStateValue(), 1);
    // Neither is part of the archive.
    fill();
    // Equality with a new server depends on the reset above, which removed the devices. Only the
    // refilled log, header word and state value could make a difference now.
    EXPECT_EQ(ArchiveText(target), ArchiveText(Server()));
}

TEST(OpenFlowServer, ConstFindsReachTheSameObjects)
{
    Server s = FixtureTree();
    // Calls through the const reference pick the const finds, which must reach the same objects by
    // address and not copies.
    const Server& view = s;
    constexpr int kPrefix = Server::kMatchPrefix;
    const Path port = {101, 2, 102, 1, 118, 1, 112, 1};
    const Path bucketAction = {101, 1, 102, 1, 102, 1, 124, 1, 101, 1, 101, 1};
    EXPECT_EQ(view.FindDevice({101, 2}), s.FindDevice({101, 2}));
    EXPECT_EQ(view.FindSwitchPort(port), s.FindSwitchPort(port));
    EXPECT_NE(view.FindSwitchPort(port), nullptr);
    EXPECT_EQ(view.FindBucketAction(bucketAction), s.FindBucketAction(bucketAction));
    // Without a mode argument a find is exact, so the surplus 9 gives null until prefix mode is
    // asked for.
    EXPECT_EQ(view.FindInterface({101, 1, 102, 1, 9}), nullptr);
    EXPECT_EQ(view.FindInterface({101, 1, 102, 1, 9}, kPrefix), s.FindInterface({101, 1, 102, 1}));
    EXPECT_EQ(view.FindDeviceList({101}), &view.GetDevices());
    EXPECT_EQ(view.FindSwitchHostRangeList(port), &s.FindSwitchPort(port)->GetHostRanges());
}

TEST(OpenFlowServer, ModifyDeviceKeepsItsPlace)
{
    Server s = FixtureTree();
    // A copy of device 2, with the switch role, goes over device 1, which plays controllers. The
    // role shows below that the content arrived, and the id 1 and the link to the root that the
    // place was kept.
    ConfigOpenFlowDevice replacement = *s.FindDevice({101, 2});
    replacement.SetDescription("replaced");
    EXPECT_TRUE(s.ModifyDevice(1, replacement));
    ConfigOpenFlowDevice& stored = *s.FindDevice({101, 1});
    EXPECT_EQ(stored.GetDescription(), "replaced");
    EXPECT_EQ(stored.GetRole(), ConfigOpenFlowDevice::kSwitchRole);
    EXPECT_EQ(stored.GetLocalId(), 1u);
    EXPECT_EQ(stored.GetServer(), &s);
    // An unknown id is not added: the call fails and the count stays 2.
    EXPECT_FALSE(s.ModifyDevice(9, replacement));
    EXPECT_EQ(s.GetDevices().GetCount(), 2u);

    std::vector<std::string> log;
    s.RegisterHooks("a", std::make_shared<Notices>(log, "a"));
    EXPECT_TRUE(s.ApplyEnabled(true));
    // The result is the new state and not a sign of success. Switching off returns false although
    // it was done, as the second notice shows.
    EXPECT_FALSE(s.ApplyEnabled(false));
    EXPECT_EQ(log, (std::vector<std::string>{"a attached", "a enabled 1 was 0", "a enabled 0 was 1"}));
}

TEST(OpenFlowServer, TheHandlersNamesFindTheSameObjects)
{
    Server s = FixtureTree();
    constexpr int kPrefix = Server::kMatchPrefix;
    const Path session = {101, 1, 102, 1, 102, 1};
    const auto below = [&session](std::initializer_list<uint32_t> rest) {
        Path p = session;
        p.insert(p.end(), rest);
        return p;
    };
    const Path flowRange = below({101, 1});
    const Path tableRange = below({114, 1, 101, 1});
    const Path meter = below({123, 1});
    const Path group = below({124, 1});
    const Path auxiliary = {101, 2, 102, 1, 118, 1, 128, 1, 101, 1};
    // Gives the auxiliary path above an object to end in.
    s.FindSwitchOFChannel({101, 2, 102, 1, 118, 1, 128, 1})
        ->AddAuxiliaryConnection(ConfigOpenFlowSwitchAuxiliaryConnection());
    constexpr int kExact = Server::kMatchExact;
    for (int mode : {kExact, kPrefix}) {
        // The checks for null come first because two failed finds would also compare equal.
        EXPECT_NE(s.FindFlowRange(flowRange, mode), nullptr);
        EXPECT_EQ(s.FindFlowRange(flowRange, mode), s.FindFlowgridMatch(flowRange, mode));
        EXPECT_NE(s.FindTableFlowRange(tableRange, mode), nullptr);
        EXPECT_EQ(s.FindTableFlowRange(tableRange, mode), s.FindControllerTableFlowRange(tableRange, mode));
        EXPECT_NE(s.FindControllerMeter(meter, mode), nullptr);
        EXPECT_EQ(s.FindControllerMeter(meter, mode), s.FindMeter(meter, mode));
        EXPECT_NE(s.FindControllerGroup(group, mode), nullptr);
        EXPECT_EQ(s.FindControllerGroup(group, mode), s.FindGroup(group, mode));
        EXPECT_NE(s.FindSwitchAuxConnection(auxiliary, mode), nullptr);
        EXPECT_EQ(s.FindSwitchAuxConnection(auxiliary, mode), s.FindSwitchAuxiliaryConnection(auxiliary, mode));
    }
    // A path that goes on below the object: none in exact mode only.
    const Path deeper = below({123, 1, 101, 1});
    EXPECT_EQ(s.FindControllerMeter(deeper), nullptr);
    EXPECT_EQ(s.FindControllerMeter(deeper, kPrefix), s.FindMeter(meter));
    // A meter's path differs from a group's only in 123 against 124, and that is enough to refuse
    // it.
    EXPECT_EQ(s.FindControllerGroup(meter), nullptr);
}
