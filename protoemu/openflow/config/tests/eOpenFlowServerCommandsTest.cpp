// The host commands on the OpenFlow tree, one row per case: add, replace,
// remove, enable and disable, edit, on the root and on lists at every
// level, with the event each leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eCommandLog.h"
#include "eOpenFlowServer.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;
using Server = ConfigOpenFlowServer;
using Path = std::vector<uint32_t>;

namespace {

// Every command in these tests is built here: parent is the path of a list, ids name members of
// that list, data is archive text and fields is the field path of an edit. By what the tests
// expect, type 5 adds, 2 and 32 replace, 6 removes, 3 enables, 4 disables, 7 edits and 9 is
// refused.
ESingleCommand Command(int type, const Path& parent, const Path& ids, const std::string& data = "",
                       const Path& fields = {})
{
    ESingleCommand c;
    c.SetType(type);
    c.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
    c.SetPath(fields);
    c.GetDataRef() = EmProto_EBlob(data.data(), static_cast<unsigned>(data.size()));
    return c;
}

// Device 1 (controllers) with interface 1 and session 1; device 2
// (switches) with interface 1 and its default switch 1.
Server Tree()
{
    ConfigOpenFlowInterface interface;
    interface.AddSession(ConfigOpenFlowSession());
    ConfigOpenFlowDevice controller;
    controller.AddInterface(interface);
    ConfigOpenFlowDevice switches;
    switches.AddInterface(ConfigOpenFlowInterface());
    switches.SetRole(ConfigOpenFlowDevice::kSwitchRole);
    Server s;
    s.AddDevice(controller);
    s.AddDevice(switches);
    return s;
}

// A path alternates a list id with a member id. 101 is the root's device list, the first 102 a
// device's interface list and the second 102 an interface's session list, so an id has a meaning
// only below its parent.
const Path kSession = {101, 1, 102, 1, 102, 1};
const Path kSwitch = {101, 2, 102, 1, 118, 1};

// The path comes in by value, so extending it leaves the shared constants as they are:
// With(kSession, {123}) is the meter list of the session.
Path With(Path p, std::initializer_list<uint32_t> more)
{
    p.insert(p.end(), more);
    return p;
}

}  // namespace

TEST(OpenFlowServerCommands, AddAnObject)
{
    Server s = Tree();
    EmProto_eHal::ConfigEventOpenFlow event;
    EmProto_EComponentId path;
    // An addition does not take the ids it is given. 7 and 8 are asked for, the tree holds devices
    // 1 and 2, and the new one becomes 3; the returned path and the event both carry the 3.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(5, {101}, {7, 8}, ArchiveText(ConfigOpenFlowDevice())), &event, &path));
    EXPECT_EQ(path.AsVector(), (Path{101, 3}));
    EXPECT_EQ(s.GetDevices().GetCount(), 3u);
    EXPECT_EQ(event.GetCommandType(), 5);
    EXPECT_EQ(event.GetServer(), &s);
    EXPECT_EQ(event.GetMultiComponentId().GetParentId().AsVector(), (Path{101}));
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Path{3}));

    // Under a device that does not exist: nothing, and an empty event.
    EmProto_EComponentId none;
    // The event is reused on purpose. It still holds parent {101} from the addition above, so the
    // empty parent below proves that a failed command clears it, while the server and nothing else
    // of the target stays known.
    EXPECT_FALSE(s.ApplyConfigEvent(Command(5, {101, 7, 102}, {}, ArchiveText(ConfigOpenFlowInterface())), &event,
                                    &none));
    EXPECT_EQ(none.GetLength(), 0u);
    EXPECT_EQ(event.GetMultiComponentId().GetParentId().GetLength(), 0u);
    EXPECT_EQ(event.GetServer(), &s);

    // A deeper list: a meter of the session.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(5, With(kSession, {123}), {}, ArchiveText(ConfigOpenFlowMeter())), &event,
                                   &path));
    EXPECT_EQ(path.AsVector(), With(kSession, {123, 1}));
    EXPECT_NE(s.FindMeter(path.AsVector()), nullptr);
}

TEST(OpenFlowServerCommands, AddLimits)
{
    Server s = Tree();
    const std::string packetIn = ArchiveText(ConfigOpenFlowSwitchPacketIn());
    // Packet-ins of one switch stop at ten. The eleventh addition is refused and the count stays
    // at 10.
    for (int n = 0; n < 10; ++n) ASSERT_TRUE(s.ApplyConfigEvent(Command(5, With(kSwitch, {123}), {}, packetIn)));
    EXPECT_FALSE(s.ApplyConfigEvent(Command(5, With(kSwitch, {123}), {}, packetIn)));
    EXPECT_EQ(s.FindSwitch(kSwitch)->GetPacketIns().GetCount(), 10u);

    // The group has to be there before its bucket list can be addressed. It is the first of the
    // session, hence the fixed 1 after 124 in the next path.
    ASSERT_TRUE(s.ApplyConfigEvent(Command(5, With(kSession, {124}), {}, ArchiveText(ConfigOpenFlowGroup()))));
    const Path buckets = With(kSession, {124, 1, 101});
    const std::string bucket = ArchiveText(ConfigOpenFlowBucket());
    for (unsigned n = 0; n < ConfigOpenFlowGroup::kMaxBuckets; ++n) {
        ASSERT_TRUE(s.ApplyConfigEvent(Command(5, buckets, {}, bucket)));
    }
    EXPECT_FALSE(s.ApplyConfigEvent(Command(5, buckets, {}, bucket)));
}

TEST(OpenFlowServerCommands, ReplaceTheFirstObject)
{
    Server s = Tree();
    const std::string meter = ArchiveText(ConfigOpenFlowMeter());
    // Nine meters get the ids 1 to 9, which makes both 4 and 9 below existing targets.
    for (int n = 0; n < 9; ++n) s.ApplyConfigEvent(Command(5, With(kSession, {123}), {}, meter));
    ConfigOpenFlowMeter named;
    named.SetDescription("new");
    EmProto_eHal::ConfigEventOpenFlow event;
    // One object is sent for two ids. Meter 4 takes it and meter 9 keeps its empty description,
    // yet the event lists both ids as they were sent.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(2, With(kSession, {123}), {4, 9}, ArchiveText(named)), &event));
    EXPECT_EQ(s.FindMeter(With(kSession, {123, 4}))->GetDescription(), "new");
    EXPECT_EQ(s.FindMeter(With(kSession, {123, 9}))->GetDescription(), "");
    // Replacing swaps the content and not the identity: the stored meter still answers to 4.
    EXPECT_EQ(s.FindMeter(With(kSession, {123, 4}))->GetLocalId(), 4u);
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Path{4, 9}));
    // Type 32 gives the same result as type 2 when a single id is sent.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(32, With(kSession, {123}), {9}, ArchiveText(named))));
    EXPECT_EQ(s.FindMeter(With(kSession, {123, 9}))->GetDescription(), "new");
    // With no id there is no target, so the command fails and does not fall back to an addition.
    EXPECT_FALSE(s.ApplyConfigEvent(Command(2, With(kSession, {123}), {}, ArchiveText(named))));
}

TEST(OpenFlowServerCommands, Removals)
{
    Server s = Tree();
    // A flow-grid match's actions by position: 0 then 1 of three are the
    // first and the third.
    ConfigOpenFlowFlowgridMatch match;
    for (uint16_t vlan : {10, 20, 30}) {
        ConfigOpenFlowFlowRangeAction action;
        action.SetVlanId(vlan);
        match.AddAction(action);
    }
    EmProto_EComponentId path;
    ASSERT_TRUE(s.ApplyConfigEvent(Command(5, With(kSession, {101}), {}, ArchiveText(match)), nullptr, &path));
    // Positions are applied one after the other to the shrinking list. Removing 0 from 10, 20, 30
    // leaves 20, 30, and position 1 is then 30. Had both been counted on the first list, 30 would
    // be left and not 20.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(6, With(path.AsVector(), {129}), {0, 1})));
    const auto& left = s.FindFlowgridMatch(path.AsVector())->GetActions();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left.front().GetVlanId(), 20);

    const Path sessions = {101, 1, 102, 1, 102};
    s.ApplyConfigEvent(Command(5, sessions, {}, ArchiveText(ConfigOpenFlowSession())));
    // Sessions 1 and 2 exist and 3 does not. One hit is enough for success, so the same command
    // fails only when it is repeated on the empty list.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(6, sessions, {1, 2, 3})));
    EXPECT_EQ(s.FindSessionList(sessions)->GetCount(), 0u);
    EXPECT_FALSE(s.ApplyConfigEvent(Command(6, sessions, {1, 2, 3})));

    // The only switch stays, and the removal counts as done.
    const Path switches = {101, 2, 102, 1, 118};
    EXPECT_TRUE(s.ApplyConfigEvent(Command(6, switches, {1})));
    EXPECT_EQ(s.FindSwitchList(switches)->GetCount(), 1u);
    s.ApplyConfigEvent(Command(5, switches, {}, ArchiveText(ConfigOpenFlowSwitch())));
    // With a second switch present, switch 1 can go. The rule protects the last switch of the list
    // and not the one with id 1.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(6, switches, {1})));
    EXPECT_EQ(s.FindSwitchList(switches)->GetCount(), 1u);
    EXPECT_EQ(s.FindSwitch(With(switches, {1})), nullptr);

    // Devices through the root's removal.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(6, {101}, {2})));
    EXPECT_EQ(s.GetDevices().GetCount(), 1u);
}

TEST(OpenFlowServerCommands, EnableDisableAndEdit)
{
    Server s = Tree();
    ConfigOpenFlowDevice more;
    s.AddDevice(more);
    EmProto_eHal::ConfigEventOpenFlow event;
    // The devices are 1, 2 and 3. The unknown 9 neither fails the command nor shows in the event,
    // which names the ids that were reached.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(3, {101}, {1, 3, 9}), &event));
    EXPECT_TRUE(s.FindDevice({101, 1})->IsEnabled());
    EXPECT_TRUE(s.FindDevice({101, 3})->IsEnabled());
    EXPECT_EQ(event.GetMultiComponentId().GetIds(), (Path{1, 3}));
    EXPECT_TRUE(s.ApplyConfigEvent(Command(4, {101}, {3})));
    EXPECT_FALSE(s.FindDevice({101, 3})->IsEnabled());

    // Switch tables are not enabled by commands, but edited.
    const Path tables = With(kSwitch, {116});
    EXPECT_FALSE(s.ApplyConfigEvent(Command(3, tables, {1})));
    // The trailing {1} is the field path, and field 1 of a table is its name.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(7, tables, {1}, Token("t"), {1}), &event));
    EXPECT_EQ(s.FindSwitchTable(With(tables, {1}))->GetName(), "t");
    EXPECT_EQ(event.GetComponentId().AsVector(), (Path{1}));

    // An empty path: the root's own fields and flag.
    EXPECT_TRUE(s.ApplyConfigEvent(Command(7, {}, {}, "1 ", {102}), &event));
    EXPECT_TRUE(s.IsStatGroupEnabled());
    EXPECT_TRUE(s.ApplyConfigEvent(Command(3, {}, {})));
    EXPECT_TRUE(s.IsEnabled());
    // A refused type still writes the event: the command type changes from the 7 of the last edit
    // to 9.
    EXPECT_FALSE(s.ApplyConfigEvent(Command(9, {101}, {1}), &event));
    EXPECT_EQ(event.GetCommandType(), 9);
}
