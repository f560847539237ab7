// Bridges and their interfaces: every archive version from hand-written
// tokens, the mode switching of the instance lists, the edits the table
// leaves to quirks, the observers' calls, copies and the dumps.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "stpTestSupport.h"

using namespace stptest;

namespace bridge_test {

// A root of bridges, standing for the STP root: the observers live here.
class HookRoot : public EmProto_eHal::ConfigComponent, public STPHooksOwner {
public:
    HookRoot() : bridges(102, "BridgeList") { bridges.SetParent(this); }
    const STPHooksHolder* GetHooks() const override { return &hooks; }

    EmProto_eHal::EUniqueIDMapComponent<ConfigBridge> bridges;
    STPHooksHolder hooks;
};

// Every call as a line, with what the object held at the time.
class Recorder : public ESTPServerHooks {
public:
    void InterfaceEnabled(ConfigInterface& i, bool on) override
    {
        calls.push_back("InterfaceEnabled " + std::to_string(on) + " was " + std::to_string(i.IsEnabled()));
    }
    void InterfaceIdChanged(ConfigInterface& i, uint32_t id) override
    {
        calls.push_back("InterfaceIdChanged " + std::to_string(id) + " was " + std::to_string(i.GetInterfaceId()));
    }
    void InterfaceLocalIdChanged(ConfigInterface& i, uint32_t id) override
    {
        calls.push_back("InterfaceLocalIdChanged " + std::to_string(id) + " was " + std::to_string(i.GetLocalId()));
    }
    void InterfaceRemoved(ConfigBridge& b, uint32_t id) override
    {
        calls.push_back("InterfaceRemoved " + std::to_string(id) + " present " +
                        std::to_string(b.GetInterfaceList().GetByID(id) != nullptr));
    }
    void BridgeEnabled(ConfigBridge& b, bool on) override
    {
        calls.push_back("BridgeEnabled " + std::to_string(on) + " mode " + std::to_string(b.GetMode()) + " was " +
                        std::to_string(b.IsEnabled()));
    }
    std::vector<std::string> Take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
};

using Calls = std::vector<std::string>;

const std::string kMac1 = ArchiveText(Mac("00:00:00:00:01:01"));
const std::string kMac2 = ArchiveText(Mac("00:00:00:00:01:02"));
const std::string kMac3 = ArchiveText(Mac("00:00:00:00:01:03"));
const std::string kMac4 = ArchiveText(Mac("00:00:00:00:01:04"));
const std::string kEmptyMap = "17829889 0 17829889 0 1 4294967295 0 ";

// An instance item of a map: its ID, then the instance.
std::string InstanceItem(uint32_t id, bool enabled, uint32_t mstiId, uint32_t priority, uint32_t portPriority)
{
    return std::to_string(id) + " " + Component("v", id, enabled) + "1 " + kEmptyMap + std::to_string(portPriority) +
           " 20 0 " + std::to_string(mstiId) + " " + std::to_string(priority) + " " + kMacA + "7 ";
}

std::string Map(const std::vector<std::string>& items, uint32_t next)
{
    std::string text = "17829889 " + std::to_string(items.size()) + " ";
    for (const std::string& item : items) text += item;
    return text + "17829889 " + std::to_string(next) + " 2 4294967295 0 ";
}

// From portPriority through externalRootPriority (version 3's block), with
// `mstis` as the MSTI map.
std::string Version3Block(const std::string& mstis)
{
    return "128 15 1 " + std::string("3 3 0 0 1 4 mstc0 1 6 region7 ") + mstis + "40 " + kMac4 + "16384 30 " + kMac3 +
           "12288 ";
}

// From mode through instanceSetId (version 2's block).
std::string Version2Block(uint32_t mode)
{
    return std::to_string(mode) + " " + kMac1 + "1 4096 0 " + kMac2 + "2 8192 10 1000 4000 6000 " + kEmptyMap + "5 ";
}

}  // namespace bridge_test

using namespace bridge_test;

TEST(STPConfigBridge, EveryVersionReadsItsFields)
{
    const std::string head = Component("br", 0);
    const std::string v6 = Text(BridgeFields());
    EXPECT_EQ(Text(Read<ConfigBridge>(v6)), v6);
    EXPECT_EQ(v6.substr(0, head.size() + 6), head + "6 1 0 ") << "version, type, PVSTP mode";

    // Version 2 over a bridge with every field set: what it lacks stays.
    const ConfigBridge v2 = Read<ConfigBridge>(head + "2 " + Version2Block(ConfigBridge::kModeMstp), BridgeFields());
    EXPECT_EQ(v2.GetType(), 1u);
    EXPECT_EQ(v2.GetPvstpMode(), 0u);
    EXPECT_EQ(v2.GetMstiList().Size(), 1u);
    EXPECT_EQ(v2.GetVlanList().Size(), 1u);
    EXPECT_EQ(v2.GetCistHops(), 15u);
    EXPECT_EQ(v2.GetRegionalRootCost(), 40u);
    EXPECT_EQ(v2.GetMstc().GetConfigurationName(), "region");
    EXPECT_EQ(v2.GetInterfaceList().Size(), 0u) << "the interfaces are version 2's";
    EXPECT_EQ(v2.GetHelloInterval(), 1000u);
    EXPECT_EQ(v2.GetInstanceSetId(), 5u);

    // Version 3 adds the CIST block: the VLAN list and the copies stay.
    const ConfigBridge v3 = Read<ConfigBridge>(head + "3 " + Version3Block(Map({}, 1)) + Version2Block(2), BridgeFields());
    EXPECT_EQ(v3.GetMstiList().Size(), 0u);
    EXPECT_EQ(v3.GetVlanList().Size(), 1u);
    EXPECT_EQ(v3.GetVlan1PortPriority(), 8u);
    EXPECT_EQ(v3.GetExternalRootPriority(), 0x3000u);

    struct Vlan1Case {
        const char* name;
        std::vector<std::string> vlans;
        uint32_t priority;
        uint32_t portPriority;
    };
    const std::vector<Vlan1Case> cases = {
        {"instance 1 of the lower IDs wins", {InstanceItem(1, true, 5, 100, 64), InstanceItem(2, true, 1, 200, 160),
                                               InstanceItem(3, true, 1, 300, 48)},
         200, 10},
        {"no instance 1: the highest ID", {InstanceItem(1, true, 5, 100, 64), InstanceItem(4, true, 6, 400, 33)}, 400, 2},
        {"an empty list leaves the copies", {}, 0x1000, 8},
    };
    for (const Vlan1Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string v4 = head + "4 " + Map(c.vlans, 5) + Version3Block(Map({}, 1)) + Version2Block(3);
        const ConfigBridge bridge = Read<ConfigBridge>(v4, BridgeFields());
        EXPECT_EQ(bridge.GetVlan1Priority(), c.priority);
        EXPECT_EQ(bridge.GetVlan1PortPriority(), c.portPriority);
        if (!c.vlans.empty()) {
            EXPECT_EQ(bridge.GetVlan1MAC().ToString(), "00:00:00:00:00:0a");
            EXPECT_EQ(bridge.GetVlan1PathCost(), 7u);
        }
        EXPECT_EQ(bridge.GetType(), 1u) << "version 6's";
        EXPECT_EQ(bridge.GetPvstpMode(), 0u) << "version 5's";
    }

    const ConfigBridge v5 = Read<ConfigBridge>(head + "5 1 " + Map({}, 1) + Version3Block(Map({}, 1)) + Version2Block(1),
                                               BridgeFields());
    EXPECT_EQ(v5.GetPvstpMode(), 1u);
    EXPECT_EQ(v5.GetType(), 1u);

    for (const char* version : {"0 ", "1 ", "7 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigBridge>(head + version); }), "STP::ConfigBridge::SerializeIn")
            << version;
    }
}

// Only the instance list of the mode read stays on.
TEST(STPConfigBridge, AReadSwitchesOffTheListsItsModeDoesNotUse)
{
    struct Case {
        uint32_t mode;
        bool mstisOn;
        bool vlansOn;
    };
    for (const Case& c : {Case{0, false, false}, Case{1, false, false}, Case{2, true, false}, Case{3, false, true},
                          Case{4, false, true}, Case{5, false, true}, Case{9, false, true}}) {
        ConfigBridge source = BridgeFields();
        source.GetVlanList().GetByID(1)->SetEnabled(true);
        const std::string bytes = Text(source);
        const std::string modeToken = "2 " + kMac1;
        std::string patched = bytes;
        patched.replace(patched.find(modeToken), 1, std::to_string(c.mode));
        const ConfigBridge read = Read<ConfigBridge>(patched);
        EXPECT_EQ(read.GetMode(), c.mode);
        EXPECT_EQ(read.GetMstiList().GetByID(1)->IsEnabled(), c.mstisOn) << "mode " << c.mode;
        EXPECT_EQ(read.GetVlanList().GetByID(1)->IsEnabled(), c.vlansOn) << "mode " << c.mode;
    }
}

// One MSTI on, the first VLAN off and the second on: what each change of
// mode leaves ("MSTI VLAN1 VLAN2").
TEST(STPConfigBridge, SetModeSwitchesTheInstanceLists)
{
    const char* const kAfter[6][6] = {
        {"1 0 1", "1 0 1", "1 0 1", "1 1 1", "1 1 1", "1 1 1"},
        {"1 0 1", "1 0 1", "1 0 1", "1 1 1", "1 1 1", "1 1 1"},
        {"0 0 1", "0 0 1", "1 0 1", "0 1 1", "0 1 1", "0 1 1"},
        {"1 0 0", "1 0 0", "1 0 0", "1 0 1", "1 0 1", "1 0 1"},
        {"1 0 0", "1 0 0", "1 0 0", "1 0 1", "1 0 1", "1 0 1"},
        {"1 0 0", "1 0 0", "1 0 0", "1 0 1", "1 0 1", "1 0 1"},
    };
    for (uint32_t from = 0; from < 6; ++from) {
        for (uint32_t to = 0; to < 6; ++to) {
            ConfigBridge bridge;
            bridge.SetMode(from);
            ConfigMultipleSpanningTreeInstances item;
            item.SetEnabled(true);
            bridge.AddMsti(item);
            item.SetEnabled(false);
            bridge.AddVlan(item);
            item.SetEnabled(true);
            bridge.AddVlan(item);
            bridge.SetMode(to);
            const std::string after = std::to_string(bridge.GetMstiList().GetByID(1)->IsEnabled()) + " " +
                                      std::to_string(bridge.GetVlanList().GetByID(1)->IsEnabled()) + " " +
                                      std::to_string(bridge.GetVlanList().GetByID(2)->IsEnabled());
            EXPECT_EQ(after, kAfter[from][to]) << from << " -> " << to;
            EXPECT_EQ(bridge.GetMode(), to);
        }
    }
}

TEST(STPConfigBridge, ModeNamesEditsAndOfferedClamps)
{
    const std::vector<std::string> names = {"stp", "rstp", "mstp", "pvst", "rpvst", "pvstp", "unknown"};
    for (uint32_t mode = 0; mode < names.size(); ++mode) {
        ConfigBridge bridge;
        bridge.SetMode(mode);
        EXPECT_EQ(bridge.GetModeName(), names[mode]);
    }

    ConfigBridge bridge;
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("5 ");
    EXPECT_FALSE(bridge.ProcessEdit(none.begin(), none.end(), ar)) << "an empty path edits no bridge";
    EXPECT_FALSE(EditWith(bridge, 112, 5u)) << "112 is not the bridge's";
    EXPECT_TRUE(EditWith(bridge, 1, std::string("named")));
    EXPECT_EQ(bridge.GetName(), "named");
    EXPECT_TRUE(EditWith(bridge, ConfigBridge::kFieldLANIdList, std::list<uint32_t>{4, 9}));
    EXPECT_EQ(bridge.GetLANIdList(), (std::list<uint32_t>{4, 9}));
    EXPECT_TRUE(EditWith(bridge, ConfigBridge::kFieldMstc, MstcFields()));
    EXPECT_EQ(bridge.GetMstc().GetRevision(), 7u);
    EXPECT_TRUE(EditWith(bridge, ConfigBridge::kFieldHelloInterval, 100u));
    EXPECT_EQ(bridge.GetHelloInterval(), 100u) << "stored unclamped";

    EXPECT_TRUE(ConfigBridge::IsTimer(500));
    EXPECT_FALSE(ConfigBridge::IsTimer(499));
    EXPECT_FALSE(ConfigBridge::IsTimer(255001));
    EXPECT_EQ(ConfigBridge::ClampTimer(1), 500u);
    EXPECT_EQ(ConfigBridge::ClampTimer(300000), 255000u);
    EXPECT_TRUE(ConfigBridge::IsVlan(4095));
    EXPECT_FALSE(ConfigBridge::IsVlan(4096));
    EXPECT_EQ(ConfigBridge::ClampVlan(5000), 4095u);
    EXPECT_EQ(ConfigBridge::Clamp16(0x10000), 0xFFFFu);
    EXPECT_EQ(ConfigBridge::Clamp8(256), 255u);
    EXPECT_TRUE(ConfigBridge::IsAnyValue(0));
    EXPECT_EQ(ConfigBridge::AnyValue(77), 77u);
}

TEST(STPConfigBridge, CopiesKeepTheListsInPlace)
{
    const ConfigBridge source = BridgeFields();
    ConfigBridge copy(source);
    ConfigBridge assigned;
    assigned = source;
    for (ConfigBridge* bridge : {&copy, &assigned}) {
        EXPECT_EQ(Text(*bridge), Text(source));
        EXPECT_EQ(bridge->GetInterfaceList().GetLocalId(), 113u);
        EXPECT_EQ(bridge->GetMstiList().GetLocalId(), 122u);
        EXPECT_EQ(bridge->GetVlanList().GetLocalId(), 127u);
        EXPECT_EQ(bridge->GetInterfaceList().GetParent(), bridge);
        EXPECT_EQ(bridge->GetInterfaceList().GetByID(1)->GetParent(), &bridge->GetInterfaceList());
        EXPECT_EQ(bridge->GetVlanCursor(), 1u);
        EXPECT_EQ(bridge->GetMark(), 3);
        EXPECT_EQ(bridge->GetFlags(), 1);
        EXPECT_EQ(bridge->GetLANIdList(), (std::list<uint32_t>{1, 2}));
        std::list<EmProto_eHal::ConfigComponent*> children;
        bridge->CollectChildren(children);
        EXPECT_EQ(children, (std::list<EmProto_eHal::ConfigComponent*>{
                                &bridge->GetInterfaceList(), &bridge->GetMstiList(), &bridge->GetVlanList()}));
    }
}

// What the archive does not carry stays where it was: a read into a new
// bridge has the defaults of those members, a read over one keeps its own.
TEST(STPConfigBridge, TheMembersNotArchivedAreNotRestored)
{
    const ConfigBridge source = BridgeFields();
    const ConfigBridge fresh = Read<ConfigBridge>(Text(source));
    EXPECT_TRUE(fresh.GetLANIdList().empty());
    EXPECT_EQ(fresh.GetMark(), 0);
    EXPECT_EQ(fresh.GetFlags(), 0);
    EXPECT_EQ(fresh.GetVlanCursor(), 0u);
    // The VLAN copies come from the VLAN item of instance 1, not from the
    // source's own copies.
    EXPECT_EQ(fresh.GetVlan1PortPriority(), 128u / 16);
    EXPECT_EQ(fresh.GetInterfaceList().GetByID(1)->GetMark(), 0);
    EXPECT_EQ(fresh.GetMstiList().GetByID(1)->GetMark(), 0);

    ConfigBridge over = BridgeFields();
    over.SetFlags(7);
    EmProto_EArchive in = TestReader(Text(ConfigBridge()));
    over.SerializeIn(in);
    EXPECT_EQ(over.GetFlags(), 7);
    EXPECT_EQ(over.GetMark(), 3);
    EXPECT_EQ(over.GetLANIdList(), (std::list<uint32_t>{1, 2}));
}

TEST(STPConfigInterface, EveryVersionCostsAndEdits)
{
    const std::string head = Component("if", 0);
    const std::string v4 = head + "4 10 20 0 7 3 19 3 4 10 1 1 ";
    EXPECT_EQ(Text(InterfaceFields()), v4);
    EXPECT_EQ(Text(Read<ConfigInterface>(v4)), v4);

    const ConfigInterface v3 = Read<ConfigInterface>(head + "3 1 9 6 0 2 5 11 0 0 ", InterfaceFields());
    EXPECT_EQ(v3.GetPvid(), 10u) << "version 4's";
    EXPECT_EQ(v3.GetVlanId(), 20u);
    EXPECT_TRUE(v3.GetAutoPick());
    EXPECT_EQ(v3.GetPortNumber(), 9);
    EXPECT_EQ(v3.GetMstiId(), 6u);
    EXPECT_EQ(v3.GetCost(), 1u) << "a cost of 0 is stored as 1";
    EXPECT_EQ(v3.GetInterfaceId(), 5u);
    EXPECT_EQ(v3.GetJitterPercent(), 11);

    const ConfigInterface v2 = Read<ConfigInterface>(head + "2 8 1 2 3 0 1 ", InterfaceFields());
    EXPECT_EQ(v2.GetMstiId(), 3u) << "version 3's";
    EXPECT_EQ(v2.GetCost(), 8u);
    EXPECT_EQ(v2.GetGap(), 1u);
    EXPECT_FALSE(v2.GetJitterEnabled());
    EXPECT_FALSE(v2.IsPointToPoint());

    for (const char* version : {"1 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigInterface>(head + version); }), "STP::ConfigInterface::SerializeIn")
            << version;
    }

    ConfigInterface item;
    EXPECT_TRUE(EditWith(item, ConfigInterface::kFieldCost, 0u));
    EXPECT_EQ(item.GetCost(), 1u);
    EXPECT_TRUE(EditWith(item, ConfigInterface::kFieldCost, 4u));
    EXPECT_EQ(item.GetCost(), 4u);
    const std::vector<uint32_t> none;
    EmProto_EArchive ar = TestReader("5 ");
    EXPECT_TRUE(item.ProcessEdit(none.begin(), none.end(), ar)) << "an empty path is done";
    EXPECT_EQ(ar.Remaining(), 2u);
    EXPECT_FALSE(EditWith(item, 112, 1u));

    EXPECT_EQ(ConfigInterface::ClampPercent(101), 100u);
    EXPECT_EQ(ConfigInterface::ClampVlan16(0), 1u);
    EXPECT_EQ(ConfigInterface::ClampVlan16(4096), 4095u);
    EXPECT_EQ(ConfigInterface::ClampVlanId(0), 1u);
    EXPECT_EQ(ConfigInterface::ClampVlanId(4095), 4094u);
}

TEST(STPConfigBridge, TheObserversHearOfChangesBeforeTheyAreStored)
{
    HookRoot root;
    auto recorder = std::make_shared<Recorder>();
    root.hooks.Add("rec", recorder);

    // Added under a root: the interface's new local ID is told.
    const uint32_t bridgeId = root.bridges.GetIDAt(root.bridges.AddCopy(ConfigBridge()));
    ConfigBridge& bridge = *root.bridges.GetByID(bridgeId);
    EXPECT_EQ(bridge.AddInterface(InterfaceFields()), 1u);
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceLocalIdChanged 1 was 0"});

    // Edit 100: down before, up after, also when the mode stays.
    EXPECT_TRUE(EditWith(bridge, ConfigBridge::kFieldMode, 2u));
    EXPECT_EQ(recorder->Take(), (Calls{"BridgeEnabled 0 mode 1 was 0", "BridgeEnabled 1 mode 2 was 0"}));
    EXPECT_TRUE(EditWith(bridge, ConfigBridge::kFieldMode, 2u));
    EXPECT_EQ(recorder->Take(), (Calls{"BridgeEnabled 0 mode 2 was 0", "BridgeEnabled 1 mode 2 was 0"}));

    bridge.SetEnabled(true);
    EXPECT_EQ(recorder->Take(), Calls{"BridgeEnabled 1 mode 2 was 0"});

    ConfigInterface& item = *bridge.GetInterfaceList().GetByID(1);
    EXPECT_TRUE(EditWith(item, ConfigInterface::kFieldInterfaceId, 9u));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceIdChanged 9 was 4"});
    EXPECT_EQ(item.GetInterfaceId(), 9u);
    item.SetEnabled(false);
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceEnabled 0 was 1"});

    // Archive reads and copies tell nobody.
    EmProto_EArchive in = TestReader(Text(BridgeFields()));
    bridge.SerializeIn(in);
    ConfigBridge copy(bridge);
    EXPECT_EQ(recorder->Take(), Calls{});

    // A modified interface takes the content's ID (0 here) and is given its
    // own back, announced.
    EXPECT_TRUE(bridge.ModifyInterface(1, InterfaceFields()));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceLocalIdChanged 1 was 0"});

    EXPECT_TRUE(bridge.RemoveInterface(1));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceRemoved 1 present 1"});
    EXPECT_FALSE(bridge.RemoveInterface(1));
    EXPECT_EQ(recorder->Take(), Calls{"InterfaceRemoved 1 present 0"});

    // A lone bridge has nobody to tell.
    ConfigBridge lone;
    lone.AddInterface(InterfaceFields());
    lone.SetEnabled(true);
    EXPECT_TRUE(EditWith(lone, ConfigBridge::kFieldMode, 3u));
    lone.RemoveInterface(1);
    EXPECT_EQ(recorder->Take(), Calls{});
}

TEST(STPConfigBridge, TheDumps)
{
    ConfigBridge bridge = BridgeFields();
    bridge.GetVlanList().GetByID(1)->SetName("v");
    bridge.GetInterfaceList().GetByID(1)->SetJitterEnabled(false);
    const std::string msti =
        "enabled: 1\nname: msti\nlocalId: 1\nMSTI Name: blue\nregionalPriority: 4096\n"
        "regionalConfigMAC: 00:00:00:00:00:0a\ninternalRootPathCost: 200\nMSTI Hops: 12\nPort Priority:128\n";
    const std::string vlan =
        "enabled: 0\nname: v\nlocalId: 1\nMSTI Name: blue\nregionalPriority: 4096\n"
        "regionalConfigMAC: 00:00:00:00:00:0a\ninternalRootPathCost: 200\nMSTI Hops: 12\nPort Priority:128\n";
    const std::string item =
        "enabled: 1\nname: if\nlocalId: 1\ncost :19\ngap :3\ninterface id :4\njitter  disabled\nlinkType: Shared\n"
        "Msti Id:  3\nPort No:7\nAuto Pick:0\nVlan Id:  20\nPvid:  10\n";
    EXPECT_EQ(bridge.ToString(),
              "enabled: 1\nname: br\nlocalId: 0\nmode: 2\ntype: 1\nPVSTP Mode: 0\nbridgeMAC: 00:00:00:00:01:01\n"
              "bridgeSystemId: 1\nbridgePriority: 4096\nautoPickBridgeMAC: 0\nrootMAC: 00:00:00:00:01:02\n"
              "rootSystemId: 2\nrootPriority: 8192\nrootCost: 10\nhelloInterval: 1000\nmessage Age:   1\n"
              "cist Hops  :   15\nforwardDelay: 4000\nmaxAge: 6000\nexternalRootPriority:12288\n"
              "externalRootMAC:00:00:00:00:01:03\nexternalRootCost:30\nregionalRootPriority:16384\n"
              "regionalRootMAC:00:00:00:00:01:04\nregionalRootCost:40\n"
              ":::::::::mstc:::::::::::::::::\n"
              "enabled: 1\nname: mstc\nlocalId: 0\nCofigurationIdentifierName: region\nRevisionNumber: 7\n"
              "Message Age: 1\nCIST Remaining Hops :15\nPort Priority:128\nFlag:1\n"
              ":::::::interfaces:::::::\n" +
                  item + "\n:::::::mstis::::::::::::\n" + msti + "\n:::::::vlans::::::::::::\n" + vlan +
                  "\ninstanceSetId5\n::::::LANIdList:::::\n1, 2, ");

    ConfigInterface jitter;
    jitter.SetJitterEnabled(true);
    jitter.SetJitterPercent(15);
    EXPECT_NE(jitter.ToString().find("jitter  enabled, %: 15\nlinkType: PointToPoint\n"), std::string::npos);
    EXPECT_NE(ConfigBridge().ToString().find("Flag:0\n"), std::string::npos);
}
