// OpenFlow devices and interfaces: defaults and lists, the role and the
// versions reshaping the interfaces (the default switch), the archives of
// both classes in every version they read, the interface read under its
// own device's role (also with devices read on two threads at once), the
// clamped edits, the hooks, the switch list and the auxiliary-mode lock.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "configFieldsSuite.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowServerHooks.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;
using Device = ConfigOpenFlowDevice;
using Interface = ConfigOpenFlowInterface;

namespace {

// Sets many fields away from their defaults (tcpPort 6653 instead of 6633, setting117 20000
// instead of 10000), so a value lost between writing and reading changes the text. The numbers
// stay inside the clamping limits tried in InterfaceEdits.
Interface InterfaceFields()
{
    Interface i;
    i.SetName("If-1");
    i.SetSetting103(20);
    i.SetSetting104(4);
    i.SetInterfaceId(9);
    i.SetAuxiliaryModeLock(1);
    i.SetSetting41(3);
    i.SetControllerSide(0);
    i.SetTcpPort(6653);
    i.SetSetting108(false);
    i.SetSetting109(false);
    i.SetSetting110(true);
    i.SetSetting111(true);
    i.SetSetting112(2);
    i.SetSetting113(6000);
    i.SetSetting114(true);
    i.SetSetting124(false);
    i.SetSetting115(true);
    i.SetSetting117(20000);
    i.SetSetting119(1);
    i.SetSetting120(2);
    i.SetSetting121(3);
    i.SetSetting122(1000);
    i.SetSetting123(600);
    i.SetMacAddress(EmProto_EMACAddress("00:00:00:00:00:0a"));
    i.SetOptionFlag(true);
    i.AddSession(ConfigOpenFlowSession());
    // A switch read back holds the group features of its group types.
    ConfigOpenFlowSwitch sw;
    // Filled in before writing, so that the text of the first write already agrees with what a
    // read produces.
    sw.EnsureGroupFeatures();
    i.AddSwitch(sw);
    i.SetMultipleSwitches(true);
    return i;
}

// The bytes are the new value in archive text form, a token ended by a space such as "1 ". The
// result tells whether the edit was accepted, not whether the value was stored unchanged:
// InterfaceEdits expects true for clamped values.
bool EditInterface(Interface& i, uint32_t id, const std::string& bytes) { return Edit(i, id, bytes); }
bool EditDevice(Device& d, uint32_t id, const std::string& bytes) { return Edit(d, id, bytes); }

// A wrong count is only reported, since gtest's ASSERT macros cannot be used in a function that
// returns a value. The first switch is returned either way, so callers need a non-empty list. The
// reference points into the interface and must not outlive it.
const ConfigOpenFlowSwitch& OnlySwitch(const Interface& i)
{
    EXPECT_EQ(i.GetSwitches().GetCount(), 1u);
    return *i.GetSwitches().GetItem(i.GetSwitches().Begin());
}

// Needs a device with at least one interface. The reference points into the device, so a temporary
// device may be passed only if the result is used up within the same expression.
const Interface& First(const Device& d) { return *d.GetInterfaces().GetItem(d.GetInterfaces().Begin()); }

// The interface archive of a version, with its list held by `list`.
std::string InterfaceText(unsigned version, const std::string& list, const Interface& base = Interface())
{
    const Interface fresh;
    // The base part comes from `base` so that OneInterface can keep the identity of an item held
    // in a map. The fields below go from the newest version's to the oldest's; version 2, for
    // instance, skips the first four conditions and starts with "0 0 10000 ".
    std::string out = BaseText(base) + std::to_string(version) + " ";
    if (version >= 6) out += "0 ";
    if (version >= 5) out += "1 ";
    if (version >= 4) out += "0 0 0 15000 5000 ";
    // From version 3 on the switches have a list of their own, written empty here, and `list`
    // holds sessions. Before that `list` is the only one, and the device's role decides what it
    // means.
    if (version >= 3) out += ArchiveText(fresh.GetSwitches());
    if (version >= 2) out += "0 0 10000 " + ArchiveText(EmProto_EMACAddress("01:23:20:00:00:01"));
    out += "0 1 5000 0 1 1 1 " + list + "0 10 3 6633 0 ";
    return out;
}

// Builds a device archive by hand. DeviceText(4, 1, x, 0) gives the base, "4 ", the empty
// description, "1 0 " and x: no version 6 word, no files, and the legacy byte after the role.
// Versions up to 5 need `legacy` passed, or -1 is written.
std::string DeviceText(unsigned version, uint8_t role, const std::string& interfaces, int legacy = -1)
{
    const Device fresh;
    std::string out = BaseText(fresh) + std::to_string(version) + " ";
    if (version >= 6) out += "1 ";
    if (version >= 5) out += ArchiveText(EFile()) + ArchiveText(EFile()) + ArchiveText(EFile());
    out += Token("") + std::to_string(role) + " ";
    if (version <= 5) out += std::to_string(legacy) + " ";
    return out + interfaces;
}

// A map of one interface of `version` as an archive holds it: the map's
// own form around the item's.
std::string OneInterface(unsigned version, const std::string& list)
{
    EmProto_eHal::EUniqueIDMapComponent<Interface> map;
    map.AddCopy(Interface());
    // Taken from the map rather than from a separate Interface, because the item's text must match
    // what the map writes for it, base fields included.
    const Interface& held = *map.GetItem(map.Begin());
    const std::string whole = ArchiveText(map);
    const std::string item = ArchiveText(held);
    const size_t at = whole.find(item);
    EXPECT_NE(at, std::string::npos);
    // Swaps the current-version text of the item for the older form and leaves the map's own text
    // before and after it untouched. Passing `held` as the base keeps the item's base fields as
    // the map wrote them.
    return whole.substr(0, at) + InterfaceText(version, list, held) + whole.substr(at + item.size());
}

// Notes each call as text together with the state found at that moment. An entry such as
// "interface id 4 was 0" can only arise if the hook runs before the new id is stored, so the texts
// prove the order as well as the call.
struct RecordingHooks : EOpenFlowServerHooks {
    std::vector<std::string> calls;
    void OnInterfaceEnabled(ConfigOpenFlowInterface& i, bool on) override
    {
        calls.push_back("interface enabled " + std::to_string(on) + " was " + std::to_string(i.IsEnabled()));
    }
    void OnInterfaceIdChanging(ConfigOpenFlowInterface& i, uint32_t id) override
    {
        calls.push_back("interface id " + std::to_string(id) + " was " + std::to_string(i.GetInterfaceId()));
    }
    void OnDeviceEnabled(ConfigOpenFlowDevice&, bool on) override
    {
        calls.push_back("device enabled " + std::to_string(on));
    }
    void OnInterfaceRemoving(ConfigOpenFlowDevice& d, uint32_t id) override
    {
        calls.push_back("removing " + std::to_string(id) + " of " + std::to_string(d.GetInterfaces().GetCount()));
    }
};

// Serves as the top of a component tree and as the source of the hooks. The hooks sit behind a
// shared pointer, which lets the const ForEachHook pass them on as non-const objects that can
// record.
struct FakeRoot : EmProto_eHal::ConfigComponent, OpenFlowHookSource {
    std::shared_ptr<RecordingHooks> hooks = std::make_shared<RecordingHooks>();
    void ForEachHook(const std::function<void(EOpenFlowServerHooks&)>& call) const override { call(*hooks); }
};

}  // namespace

TEST(OpenFlowDevice, NewObjects)
{
    const Device d;
    EXPECT_EQ(d.GetRole(), 0);
    // The versions are a bit set with 1 standing for OpenFlow 1.0; the version code on the next
    // line is a separate number, as VersionChanges shows when it reaches 3.
    EXPECT_EQ(d.GetVersions(), 1);
    EXPECT_EQ(d.GetVersionCode(), 1);
    EXPECT_EQ(d.GetInterfaces().GetName(), "InterfaceList");
    EXPECT_EQ(d.GetInterfaces().GetLocalId(), 102u);
    EXPECT_EQ(d.GetInterfaces().GetParent(), &d);
    Interface i;
    EXPECT_EQ(i.GetSessions().GetName(), "SessionList");
    // The device's InterfaceList has local id 102 too, so a local id tells lists apart only within
    // one parent.
    EXPECT_EQ(i.GetSessions().GetLocalId(), 102u);
    EXPECT_EQ(i.GetSwitches().GetName(), "SwitchList");
    EXPECT_EQ(i.GetSwitches().GetLocalId(), 118u);
    EXPECT_EQ(i.GetControllerSide(), 1);
    EXPECT_EQ(i.GetTcpPort(), 6633u);
    EXPECT_FALSE(i.GetSetting110());
    // Reset is not the same as constructing anew: setting110 starts as false but is true after a
    // reset.
    i.Reset();
    EXPECT_TRUE(i.GetSetting110());
    EXPECT_FALSE(i.IsSwitchRole());
    // With no device above it an interface has no role to follow, and IsSwitchRole answers false.
    EXPECT_EQ(i.GetDevice(), nullptr);
}

TEST(OpenFlowDevice, SwitchRoleGivesEachInterfaceADefaultSwitch)
{
    for (const bool with10 : {true, false}) {
        Device d;
        if (!with10) {
            // 1.3 is set before 1.0 is cleared so that the device has a version throughout;
            // VersionChanges shows an edit that clears the only version leaving it set.
            d.SetVersion(Device::kVersion13, true);
            d.SetVersion(Device::kVersion10, false);
        }
        d.AddInterface(Interface());
        Interface withSwitch;
        ConfigOpenFlowSwitch own;
        own.SetName("Own");
        withSwitch.AddSwitch(own);
        d.AddInterface(withSwitch);
        ASSERT_TRUE(EditDevice(d, 103, "1 "));
        EXPECT_EQ(d.GetRole(), 1);
        auto it = d.GetInterfaces().Begin();
        const Interface& first = *d.GetInterfaces().GetItem(it++);
        const Interface& second = *d.GetInterfaces().GetItem(it);
        EXPECT_TRUE(first.IsSwitchRole());
        EXPECT_EQ(first.GetControllerSide(), 0);
        EXPECT_FALSE(first.GetSetting124());
        const ConfigOpenFlowSwitch& sw = OnlySwitch(first);
        EXPECT_EQ(sw.GetName(), "Switch1");
        EXPECT_EQ(sw.GetDescription(), "Switch-1");
        EXPECT_EQ(sw.GetPorts().GetCount(), 1u);
        // With OpenFlow 1.0 on, a table whose range starts at 254 stands in front of table 0,
        // making two; without it table 0 is alone.
        ASSERT_EQ(sw.GetTables().GetCount(), with10 ? 2u : 1u);
        auto t = sw.GetTables().Begin();
        if (with10) {
            EXPECT_EQ(sw.GetTables().GetItem(t)->GetTableIds().GetRangeStartAsUint32(), 254u);
            ++t;
        }
        EXPECT_EQ(sw.GetTables().GetItem(t)->GetTableIds().GetRangeStartAsUint32(), 0u);
        ASSERT_EQ(sw.GetChannels().GetCount(), 1u);
        EXPECT_EQ(sw.GetChannels().GetItem(sw.GetChannels().Begin())->GetName(), "SwitchOFChannel1");
        EXPECT_EQ(sw.GetDatapathId(), 0u);
        EXPECT_EQ(sw.GetGroupFeatures().GetCount(), 4u);
        EXPECT_NE(sw.FindGroupFeature(8), nullptr);
        // An interface that already has a switch keeps it and gets no default one beside it.
        EXPECT_EQ(OnlySwitch(second).GetName(), "Own");

        // Back to controllers: no switches, controller flags 1.
        ASSERT_TRUE(EditDevice(d, 103, "0 "));
        // Both interfaces are checked, so the switch named Own must go as well as the default one.
        for (auto j = d.GetInterfaces().Begin(); j != d.GetInterfaces().End(); ++j) {
            EXPECT_EQ(d.GetInterfaces().GetItem(j)->GetSwitches().GetCount(), 0u);
            EXPECT_EQ(d.GetInterfaces().GetItem(j)->GetControllerSide(), 1);
        }
    }
}

// The default switch is what its archive reads back as: its tables are
// enabled, as a table read from an archive always is.
TEST(OpenFlowDevice, TheDefaultSwitchSurvivesItsFirstRoundTrip)
{
    for (const bool with10 : {true, false}) {
        SCOPED_TRACE(with10);
        Device d;
        if (!with10) {
            d.SetVersion(Device::kVersion13, true);
            d.SetVersion(Device::kVersion10, false);
        }
        d.AddInterface(Interface());
        ASSERT_TRUE(EditDevice(d, 103, "1 "));
        const ConfigOpenFlowSwitch& sw = OnlySwitch(First(d));
        const auto& tables = sw.GetTables();
        for (auto t = tables.Begin(); t != tables.End(); ++t) EXPECT_TRUE(tables.GetItem(t)->IsEnabled());
        const std::string once = ArchiveText(sw);
        EXPECT_EQ(ArchiveText(ReadBack<ConfigOpenFlowSwitch>(once)), once);
    }
}

TEST(OpenFlowDevice, VersionChanges)
{
    Device d;
    // Clearing the only version is accepted but changes nothing: the set stays 1.
    EXPECT_TRUE(EditDevice(d, 104, "0 "));
    EXPECT_EQ(d.GetVersions(), 1);
    EXPECT_TRUE(EditDevice(d, 111, "1 "));
    EXPECT_EQ(d.GetVersions(), 5);
    Interface i;
    ConfigOpenFlowSession session;
    session.AddFlowRange(ConfigOpenFlowFlowgridMatch());
    session.AddControllerTable(ConfigOpenFlowControllerTable());
    i.AddSession(session);
    d.AddInterface(i);
    // Taking 1.0 away leaves 5 - 1 = 4 and also reaches into the sessions: their flow ranges are
    // removed while the controller tables stay.
    EXPECT_TRUE(EditDevice(d, 104, "0 "));
    EXPECT_EQ(d.GetVersions(), 4);
    const ConfigOpenFlowSession& kept = *First(d).GetSessions().GetItem(First(d).GetSessions().Begin());
    EXPECT_EQ(kept.GetFlowRanges().GetCount(), 0u);
    EXPECT_EQ(kept.GetControllerTables().GetCount(), 1u);
    // Version edits set or clear; 109 is OpenFlow 1.0 as 104 is.
    EXPECT_TRUE(EditDevice(d, 109, "1 "));
    // Repeated on purpose: an edit that toggled the bit would bring the set back to 4 here.
    EXPECT_TRUE(EditDevice(d, 109, "1 "));
    EXPECT_EQ(d.GetVersions(), 5);
    EXPECT_TRUE(EditDevice(d, 110, "1 "));
    EXPECT_EQ(d.GetVersions(), 5);
    d.SetVersion(Device::kVersion12, true);
    EXPECT_EQ(d.GetVersionCode(), 3);
}

TEST(OpenFlowDevice, DeviceArchives)
{
    Device d;
    d.SetDescription("dev");
    EFile file;
    file.SetName("cert.pem");
    // The middle one of three files is set, so the expected text below also pins the order in
    // which the files are written.
    d.SetFile(1, file);
    d.AddInterface(Interface());
    const std::string six = ArchiveText(d);
    EXPECT_EQ(six, BaseText(d) + "6 1 " + ArchiveText(EFile()) + ArchiveText(file) + ArchiveText(EFile()) +
                       Token("dev") + "0 " + ArchiveText(d.GetInterfaces()));
    EXPECT_EQ(ArchiveText(ReadBack<Device>(six)), six);
    const Device copy(d);
    EXPECT_EQ(ArchiveText(copy), six);
    // The copied list must name the copy as its parent; a parent still pointing at `d` would tie
    // the copy's interfaces to the wrong device.
    EXPECT_EQ(copy.GetInterfaces().GetParent(), &copy);

    const std::string none = ArchiveText(Device().GetInterfaces());
    // The legacy byte of versions 4 and 5.
    EXPECT_EQ(ReadBack<Device>(DeviceText(5, 0, none, 1)).GetVersions(), 1);
    // Under role 0 a legacy byte of 1 gives version set 1, while 0 and 2 give an empty set. Under
    // role 1 a byte of 0 still gives 1, so the byte cannot be read without the role.
    EXPECT_EQ(ReadBack<Device>(DeviceText(5, 0, none, 0)).GetVersions(), 0);
    EXPECT_EQ(ReadBack<Device>(DeviceText(4, 0, none, 2)).GetVersions(), 0);
    EXPECT_EQ(ReadBack<Device>(DeviceText(4, 1, none, 0)).GetVersions(), 1);
    EXPECT_EQ(ReadBack<Device>(DeviceText(4, 1, none, 0)).GetRole(), 1);
    // The words just outside the accepted range of 4 to 6. The error must carry the device's own
    // read function name.
    for (const char* word : {"3 ", "7 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Device>(BaseText(d) + word); }), Device::kReadFunction) << word;
    }
}

TEST(OpenFlowDevice, InterfaceArchivesByVersion)
{
    const Interface fields = InterfaceFields();
    const std::string six = ArchiveText(fields);
    EXPECT_EQ(ArchiveText(ReadBack<Interface>(six)), six);

    const std::string sessions = ArchiveText(fields.GetSessions());
    for (unsigned version = 1; version <= 6; ++version) {
        // Read without a device, so the single list of versions 1 and 2 is taken as sessions, just
        // as in the later versions.
        const auto read = ReadBack<Interface>(InterfaceText(version, sessions));
        EXPECT_EQ(read.GetSessions().GetCount(), 1u) << version;
        // Version 1 text has no such field, so 10000 must come from the default there; later
        // versions store the same number.
        EXPECT_EQ(read.GetSetting117(), 10000u) << version;
        EXPECT_TRUE(read.GetSetting124()) << version;
        EXPECT_FALSE(read.GetMultipleSwitches()) << version;
    }

    // Versions 1 and 2 under a switch-role device held its switches there.
    Interface one = InterfaceFields();
    const std::string switches = ArchiveText(one.GetSwitches());
    const std::string device = DeviceText(4, 1, OneInterface(2, switches), 0);
    const Device d = ReadBack<Device>(device);
    const Interface& read = First(d);
    EXPECT_EQ(read.GetSwitches().GetCount(), 1u);
    EXPECT_EQ(read.GetSessions().GetCount(), 0u);
    // Version 2 text is built the same way for both roles, so this flag is set by the read when it
    // takes the list as switches.
    EXPECT_TRUE(read.GetMultipleSwitches());
    // Under a controller device the same list is the sessions.
    const Device c = ReadBack<Device>(DeviceText(4, 0, OneInterface(2, sessions), 1));
    EXPECT_EQ(First(c).GetSessions().GetCount(), 1u);
    EXPECT_FALSE(First(c).GetMultipleSwitches());

    for (const char* word : {"0 ", "7 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Interface>(BaseText(fields) + word); }), Interface::kReadFunction)
            << word;
    }
}

TEST(OpenFlowDevice, TwoDevicesReadOnTwoThreadsKeepTheirRoles)
{
    const std::string switches = ArchiveText(InterfaceFields().GetSwitches());
    const std::string sessions = ArchiveText(InterfaceFields().GetSessions());
    // Version 2 items are used because their list depends on the role. If the role were kept in
    // state shared between reads, one thread could make the other take switches for sessions.
    const std::string switchDevice = DeviceText(4, 1, OneInterface(2, switches), 0);
    const std::string controllerDevice = DeviceText(4, 0, OneInterface(2, sessions), 1);
    // Each flag is written by one thread only and read here after the joins, so plain bools are
    // enough. The loops stop at the first failure, which keeps the flag false.
    bool switchOk = true, controllerOk = true;
    std::thread a([&] {
        for (int n = 0; n < 200 && switchOk; ++n) {
            // The device read back is a temporary that lives until the end of this statement, long
            // enough for the reference from First.
            switchOk = First(ReadBack<Device>(switchDevice)).GetSwitches().GetCount() == 1;
        }
    });
    std::thread b([&] {
        for (int n = 0; n < 200 && controllerOk; ++n) {
            controllerOk = First(ReadBack<Device>(controllerDevice)).GetSessions().GetCount() == 1;
        }
    });
    a.join();
    b.join();
    EXPECT_TRUE(switchOk);
    EXPECT_TRUE(controllerOk);
}

TEST(OpenFlowDevice, InterfaceEdits)
{
    Interface i;
    // One edit and the value expected after clamping: 1 sent to id 117 is stored as 5, and 4000000
    // as 3600000. The getters widen to uint32_t so that one function type fits every row.
    struct Case {
        uint32_t id;
        const char* value;
        uint32_t (*get)(const Interface&);
        uint32_t stored;
    };
    const Case cases[] = {
        {117, "1 ", [](const Interface& x) { return x.GetSetting117(); }, 5},
        {117, "4000000 ", [](const Interface& x) { return x.GetSetting117(); }, 3600000},
        {122, "100 ", [](const Interface& x) { return uint32_t{x.GetSetting122()}; }, 500},
        {123, "9000 ", [](const Interface& x) { return uint32_t{x.GetSetting123()}; }, 5000},
        {106, "70000 ", [](const Interface& x) { return x.GetTcpPort(); }, 65535},
        {103, "5000 ", [](const Interface& x) { return x.GetSetting103(); }, 3600},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(EditInterface(i, c.id, c.value)) << c.id;
        EXPECT_EQ(c.get(i), c.stored) << c.id << " " << c.value;
    }
    EXPECT_FALSE(EditInterface(i, 126, "1 "));

    // AddSwitch does not look at the multiple-switches flag, which is still false here, so three
    // switches can be added before the edits below.
    for (int n = 0; n < 3; ++n) {
        ConfigOpenFlowSwitch sw;
        sw.SetName("S" + std::to_string(n));
        i.AddSwitch(sw);
    }
    EXPECT_TRUE(EditInterface(i, 125, "1 "));
    EXPECT_EQ(i.GetSwitches().GetCount(), 3u);
    // Turning the flag off keeps the first switch and drops the rest; turning it on above removed
    // nothing.
    EXPECT_TRUE(EditInterface(i, 125, "0 "));
    EXPECT_EQ(OnlySwitch(i).GetName(), "S0");
}

TEST(OpenFlowDevice, AuxiliaryModeLock)
{
    Interface i;
    ConfigOpenFlowSwitchAuxiliaryConnection connection;
    connection.SetMode(1);
    ConfigOpenFlowSwitchOFChannel channel;
    channel.AddAuxiliaryConnection(connection);
    ConfigOpenFlowSwitch sw;
    sw.AddChannel(channel);
    i.AddSwitch(sw);
    // Walks down from the interface on each call, so it reads the mode where the interface holds
    // it and not from the local objects used for building.
    const auto modeOf = [&] {
        auto& s = *i.GetSwitches().GetItem(i.GetSwitches().Begin());
        auto& c = *s.GetChannels().GetItem(s.GetChannels().Begin());
        auto& a = *c.GetAuxiliaryConnections().GetItem(c.GetAuxiliaryConnections().Begin());
        return a.GetMode();
    };
    EXPECT_EQ(modeOf(), 1);
    // The setter carries its value down to the auxiliary connections already present in the
    // switches; edit 105 below must do the same.
    i.SetAuxiliaryModeLock(0);
    EXPECT_EQ(modeOf(), 0);
    EXPECT_TRUE(EditInterface(i, 105, "1 "));
    EXPECT_EQ(modeOf(), 1);
}

TEST(OpenFlowDevice, HooksAreToldBeforeTheChange)
{
    FakeRoot root;
    EmProto_eHal::ConfigComponent devices;
    devices.SetParentComponent(&root);
    Device d;
    // The parents are linked before the first change, because the hooks are found through the tree
    // and an earlier change would go unrecorded.
    d.SetParentComponent(&devices);
    d.SetEnabled(true);
    const uint32_t id = d.AddInterface(Interface());
    // Must be the interface held by the device, since only that one has the path up to the root.
    // The reference is not to be used after RemoveInterface below.
    Interface& i = *d.GetInterfaces().GetByID(id);
    i.SetEnabled(true);
    EXPECT_TRUE(EditInterface(i, 101, "4 "));
    EXPECT_TRUE(d.RemoveInterface(id));
    // "removing 1 of 1" still counts the interface, which shows that the hook ran before the list
    // changed.
    EXPECT_EQ(root.hooks->calls, (std::vector<std::string>{"device enabled 1", "interface enabled 1 was 0",
                                                           "interface id 4 was 0", "removing 1 of 1"}));
    // Outside a tree no one is told and the change is made.
    Interface loose;
    loose.SetInterfaceId(3);
    EXPECT_EQ(loose.GetInterfaceId(), 3u);
}

// Gives the shared field suite what it needs for interfaces: a filled object, the default listing
// and the rows that influence one another. It has to stand before the suite is instantiated below.
template <>
struct ConfigFieldsCase<Interface> {
    static Interface Fields() { return InterfaceFields(); }
    static const char* Defaults()
    {
        // Static, so that the returned pointer stays valid. The text is made from a new Interface;
        // the fixed default values are held by InterfaceDefaultsAreTheTable.
        static const std::string text = Listing(Interface());
        return text.c_str();
    }
    static std::set<std::string> Unset() { return {}; }
    // Turning the flag off drops switches; the lock re-applies modes.
    static std::set<std::string> Coupled() { return {"multipleSwitches", "switches"}; }
    static std::string Listing(const Interface& i)
    {
        std::string out;
        for (const auto& row : Interface::Fields().Rows()) {
            // Leaves out rows not marked as listed and rows without a text form; `ops` is tested
            // before `ops->text` because it may be null.
            if ((row.uses & EmProto_eHal::kFieldListed) == 0 || row.ops == nullptr || row.ops->text == nullptr) {
                continue;
            }
            out += std::string(row.name) + " = " + Interface::Fields().Text(row, i) + "\n";
        }
        return out;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowInterface, ConfigFieldsSuite, testing::Types<Interface>);

TEST(OpenFlowDevice, InterfaceDefaultsAreTheTable)
{
    const std::string listing = ConfigFieldsCase<Interface>::Listing(Interface());
    for (const char* line :
         {"setting103 = 10\n", "setting104 = 3\n", "controllerSide = 1\n", "tcpPort = 6633\n", "setting108 = true\n",
          "setting110 = false\n", "setting112 = 1\n", "setting113 = 5000\n", "setting124 = true\n",
          "setting117 = 10000\n", "setting122 = 15000\n", "setting123 = 5000\n", "macAddress = 01:23:20:00:00:01\n",
          "multipleSwitches = false\n"}) {
        // The line feed at the end of each line makes the match exact: "setting103 = 10" alone
        // would also be found in "setting103 = 100". Order and further rows are not checked.
        EXPECT_NE(listing.find(line), std::string::npos) << line;
    }
}
