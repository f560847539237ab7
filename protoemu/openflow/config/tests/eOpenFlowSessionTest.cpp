// An OpenFlow session: its defaults and lists, the archive of version 13
// and the readers of the older versions, the clamped edits, the version a
// session may select under its device, and the field suite.
#include <gtest/gtest.h>

#include "configFieldsSuite.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitchPacketIn.h"
#include "eOpenFlowSwitchPort.h"
#include "eOpenFlowSwitchTable.h"
#include "openflowConfigTestSupport.h"

using namespace OpenFlow;
using namespace openflowconfigtest;
using Session = ConfigOpenFlowSession;

namespace {

// The values differ from the defaults where a field is set, so a field that is lost on the way
// shows up. The protocol version is left at 0, since it is chosen under a device.
Session SessionFields()
{
    Session s;
    s.SetName("Session-3");
    s.SetSetting103(4000);
    EmProto_EIPAddress ip;
    ip.FromString("10.1.2.3");
    s.SetIpAddress(ip);
    s.SetDescription("peer");
    s.AddFlowRange(ConfigOpenFlowFlowgridMatch());
    s.AddControllerTable(ConfigOpenFlowControllerTable());
    s.AddMeter(ConfigOpenFlowMeter());
    s.AddGroup(ConfigOpenFlowGroup());
    s.SetSetting106(false);
    s.SetSetting107(true);
    s.SetUseDatapathId(true);
    // Eight different bytes, so a cut or swapped half would be seen. In the archive it appears in
    // decimal as 1234605616436508552.
    s.SetDatapathId(0x1122334455667788ull);
    s.SetSetting122(9);
    // Raised before setting111 is set, because setting111 may not exceed setting110: 15000 fits
    // under 20000 but not under the default 10000.
    s.SetSetting110(20000);
    s.SetSetting111(15000);
    s.SetSetting112(70);
    s.SetSetting113(true);
    s.SetSetting118(true);
    s.SetSetting119(true);
    s.SetSetting120(true);
    s.SetSetting115(true);
    s.SetSetting121(7);
    s.SetSetting117(300);
    return s;
}

// Parents up to a device allowing `versions`.
struct DeviceChain {
    // Stands in for the device a session looks for above itself. The versions are a bit set in
    // which bit n allows version n, so 1 allows only version 0 and 7 allows 0, 1 and 2.
    struct Device : EmProto_eHal::ConfigComponent, OpenFlowDeviceOwner {
        uint16_t versions = 1;
        uint16_t GetVersions() const override { return versions; }
        uint8_t GetRole() const override { return 0; }
    };
    Device device;
    EmProto_eHal::ConfigComponent interfaces, interface, sessions;
    explicit DeviceChain(uint16_t versions)
    {
        device.versions = versions;
        // The links follow the levels of a real tree: sessions, interface, interfaces, device.
        // They are addresses of members of this very object.
        interfaces.SetParentComponent(&device);
        interface.SetParentComponent(&interfaces);
        sessions.SetParentComponent(&interface);
    }
};

bool EditSession(Session& s, uint32_t id, const std::string& bytes) { return Edit(s, id, bytes); }

}  // namespace

TEST(OpenFlowSession, ANewSession)
{
    const Session s;
    EXPECT_EQ(s.GetDatapathId(), 0u);
    EXPECT_EQ(s.GetSetting110(), 10000u);
    EXPECT_EQ(s.GetSetting111(), 5000u);
    EXPECT_EQ(s.GetSetting112(), 1000u);
    EXPECT_TRUE(s.GetSetting106());
    EXPECT_TRUE(s.GetIpAddress().IsIPv4());
    // Holds the list by reference, so the parent check below looks at the session's own list and
    // not at a copy.
    struct List {
        const EmProto_eHal::ConfigComponent& list;
        const char* name;
        uint32_t id;
    };
    // These ids are the ones used in paths below a session, for example 123 and then a meter's id.
    for (const List& l : {List{s.GetFlowRanges(), "FlowgridList", 101}, List{s.GetControllerTables(),
                                                                             "ControllerTableList", 114},
                          List{s.GetMeters(), "MeterList", 123}, List{s.GetGroups(), "GroupList", 124}}) {
        EXPECT_EQ(l.list.GetName(), l.name);
        EXPECT_EQ(l.list.GetLocalId(), l.id);
        EXPECT_EQ(l.list.GetParent(), &s);
    }
}

TEST(OpenFlowSession, ArchiveOfVersion13)
{
    const Session s = SessionFields();
    EmProto_EIPAddress ip;
    ip.FromString("10.1.2.3");
    // After the base and the version come settings 107, 122, 121 and 120, meters and groups, then
    // 119, 118, 115, the protocol version and 117, the tables, 110 to 113, the datapath flag and
    // id, 106, the flow ranges, 103, the address and the description.
    const std::string expected = BaseText(s) + "13 1 9 7 1 " + ArchiveText(s.GetMeters()) +
                                 ArchiveText(s.GetGroups()) + "1 1 1 0 300 " + ArchiveText(s.GetControllerTables()) +
                                 "20000 15000 70 1 1 1234605616436508552 0 " + ArchiveText(s.GetFlowRanges()) +
                                 "4000 " + ArchiveText(ip) + Token("peer");
    EXPECT_EQ(ArchiveText(s), expected);
    const auto back = ReadBack<Session>(expected);
    EXPECT_EQ(ArchiveText(back), expected);
    // Reading and copying both have to tie the lists to the new session, or they would point at
    // the one they came from.
    EXPECT_EQ(back.GetFlowRanges().GetParent(), &back);
    EXPECT_EQ(back.GetMeters().GetCount(), 1u);
    const Session copy(s);
    EXPECT_EQ(ArchiveText(copy), expected);
    EXPECT_EQ(copy.GetGroups().GetParent(), &copy);
}

TEST(OpenFlowSession, OlderVersions)
{
    const Session fields = SessionFields();
    const std::string base = BaseText(fields);
    EmProto_EIPAddress ip;
    ip.FromString("10.1.2.3");
    // Each newer version puts its fields in front of the older ones, so the texts below are joined
    // from the newest part to the oldest. This part holds setting106, the flow ranges, setting103,
    // the address and the description.
    const std::string v1 = "0 " + ArchiveText(fields.GetFlowRanges()) + "4000 " + ArchiveText(ip) + Token("peer");
    // Settings 110 to 113, followed in the joined text by the datapath flag and id.
    const std::string v3 = "20000 15000 70 1 ";
    const std::string v2 = "1 77 ";
    const std::string tables = ArchiveText(fields.GetControllerTables());
    // Setting115, the protocol version 2 and setting117.
    const std::string v6 = "1 2 300 ";

    const auto one = ReadBack<Session>(base + "1 " + v1);
    // Version 1 has no datapath id in its text. Reading it gives 1, not the 0 of a new session.
    EXPECT_EQ(one.GetDatapathId(), 1u);
    EXPECT_EQ(one.GetSetting110(), 10000u);
    EXPECT_EQ(one.GetSetting111(), 5000u);
    EXPECT_EQ(one.GetSetting112(), 1000u);
    EXPECT_EQ(one.GetSetting103(), 4000u);
    EXPECT_EQ(one.GetDescription(), "peer");
    EXPECT_EQ(one.GetFlowRanges().GetCount(), 1u);

    const auto two = ReadBack<Session>(base + "2 " + v2 + v1);
    EXPECT_EQ(two.GetDatapathId(), 77u);

    // The former switch of version 4 is read and leaves nothing.
    const std::string formerSwitch =
        "1 2 " + Token("a") + Token("b") + Token("c") + Token("d") + Token("e") +
        ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchPort>()) + "3 " +
        ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchTable>()) + "1 0 4 ";
    // The fields after the former switch come out right only if the reader consumed exactly its
    // tokens and its two lists.
    const auto four = ReadBack<Session>(base + "4 " + formerSwitch + v3 + v2 + v1);
    EXPECT_EQ(four.GetSetting112(), 70u);
    EXPECT_EQ(four.GetDescription(), "peer");

    const std::string packetIns = ArchiveText(EmProto_eHal::EUniqueIDMapComponent<ConfigOpenFlowSwitchPacketIn>());
    // Version 9 starts with four values and a packet-in list, none of which the checks find in the
    // session, and still carries the former switch further on.
    const auto nine = ReadBack<Session>(base + "9 5 6 7 1 " + packetIns + v6 + tables + formerSwitch + v3 + v2 + v1);
    EXPECT_EQ(nine.GetProtocolVersion(), 2);
    EXPECT_EQ(nine.GetSetting117(), 300);
    EXPECT_EQ(nine.GetControllerTables().GetCount(), 1u);

    // Version 10 no longer has the former switch. Its one leading value is setting118, so
    // setting119 stays false.
    const auto ten = ReadBack<Session>(base + "10 1 " + v6 + tables + v3 + v2 + v1);
    EXPECT_TRUE(ten.GetSetting118());
    EXPECT_FALSE(ten.GetSetting119());

    // Version 12 reads the 8-bit setting121 from its signed token.
    const std::string twelve = base + "12 9 300 1 " + ArchiveText(fields.GetMeters()) +
                               ArchiveText(fields.GetGroups()) +
                               "1 1 " + v6 + tables + v3 + v2 + v1;
    const auto v12 = ReadBack<Session>(twelve);
    // 300 does not fit into 8 bits, and 300 - 256 = 44 remains.
    EXPECT_EQ(v12.GetSetting121(), 44);
    // Version 12 does not carry setting107, so it stays false although the source session had it
    // set.
    EXPECT_FALSE(v12.GetSetting107());
    EXPECT_EQ(v12.GetGroups().GetCount(), 1u);

    // The versions read are 1 to 13; the neighbours on both sides are refused.
    for (const char* word : {"0 ", "14 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { ReadBack<Session>(base + word); }), Session::kReadFunction) << word;
    }
}

TEST(OpenFlowSession, ClampedEdits)
{
    Session s;
    // Setting110 is still at its default 10000 and is the upper bound here, so 20000 becomes
    // 10000. This has to run before setting110 is lowered further down.
    EXPECT_TRUE(EditSession(s, 111, "20000 "));
    EXPECT_EQ(s.GetSetting111(), 10000u);
    EXPECT_TRUE(EditSession(s, 111, "0 "));
    EXPECT_EQ(s.GetSetting111(), 1u);
    // The lower bound of setting112 is 50, against 1 for settings 110 and 111. An edit out of
    // range still succeeds with the nearest value.
    EXPECT_TRUE(EditSession(s, 112, "10 "));
    EXPECT_EQ(s.GetSetting112(), 50u);
    EXPECT_TRUE(EditSession(s, 110, "0 "));
    EXPECT_EQ(s.GetSetting110(), 1u);
    // Setting103 has an upper bound of 4295.
    EXPECT_TRUE(EditSession(s, 103, "5000 "));
    EXPECT_EQ(s.GetSetting103(), 4295u);
    // 102 is the base's, and not the name.
    EXPECT_FALSE(EditSession(s, 102, "1 "));
    EXPECT_TRUE(EditSession(s, 1, Token("S")));
    EXPECT_EQ(s.GetName(), "S");
    // A list edit replaces the list under its own name.
    EXPECT_TRUE(EditSession(s, 124, ArchiveText(SessionFields().GetGroups())));
    EXPECT_EQ(s.GetGroups().GetCount(), 1u);
    EXPECT_EQ(s.GetGroups().GetName(), "GroupList");
    EXPECT_EQ(s.GetGroups().GetLocalId(), 124u);
}

TEST(OpenFlowSession, VersionSelectionFollowsTheDevice)
{
    Session loose;
    EXPECT_TRUE(EditSession(loose, 116, "0 "));
    loose.SelectVersion(0);
    EXPECT_EQ(loose.GetProtocolVersion(), 0);

    DeviceChain only10(1);
    Session s;
    s.SetParentComponent(&only10.sessions);
    // The edit returns true although this device allows version 0 alone. Success means that the
    // field was handled; whether the version was taken shows only in the value.
    EXPECT_TRUE(EditSession(s, 116, "2 "));
    EXPECT_EQ(s.GetProtocolVersion(), 0);

    DeviceChain all(7);
    // The same session moves under another device, and the next edit follows the new one's
    // versions.
    s.SetParentComponent(&all.sessions);
    EXPECT_TRUE(EditSession(s, 116, "2 "));
    EXPECT_EQ(s.GetProtocolVersion(), 2);
    EXPECT_TRUE(EditSession(s, 116, "1 "));
    EXPECT_EQ(s.GetProtocolVersion(), 1);
    // Version 3 would need bit 8, which 7 lacks. The selection keeps the current 1 and is not
    // pulled to the highest allowed version.
    EXPECT_TRUE(EditSession(s, 116, "3 "));
    EXPECT_EQ(s.GetProtocolVersion(), 1);
}

// The shared field suite takes its session data from here. The specialization has to stand before
// the instantiation at the end, which uses it.
template <>
struct ConfigFieldsCase<Session> {
    static Session Fields() { return SessionFields(); }
    static const char* Defaults()
    {
        // Static because a bare pointer into the text is returned; a local string would be gone by
        // then. The lines follow the order of the archive.
        static const std::string text =
            "setting107 = false\nsetting122 = 0\nsetting121 = 0\nsetting120 = false\nmeters = " +
            ListText(Session().GetMeters()) + "\ngroups = " + ListText(Session().GetGroups()) +
            "\nsetting119 = false\nsetting118 = false\nsetting115 = false\nprotocolVersion = 0\n"
            "setting117 = 0\ncontrollerTables = " +
            ListText(Session().GetControllerTables()) +
            "\nsetting110 = 10000\nsetting111 = 5000\nsetting112 = 1000\nsetting113 = false\n"
            "useDatapathId = false\ndatapathId = 0\nsetting106 = true\nflowRanges = " +
            ListText(Session().GetFlowRanges()) + "\nsetting103 = 0\nipAddress = 0.0.0.0\ndescription = \"\"\n";
        return text.c_str();
    }
    // The version needs a device; the lists are filled by additions.
    static std::set<std::string> Unset() { return {"protocolVersion"}; }
    // setting111 is held below setting110.
    static std::set<std::string> Coupled() { return {"setting111"}; }

    // Prints a list with the library's own routine, so the expected defaults do not spell out the
    // format of an empty list.
    template <class L>
    static std::string ListText(const L& list)
    {
        std::string out;
        EmProto_eHal::ConfigFieldDetail::AppendText(out, list);
        return out;
    }
};
INSTANTIATE_TYPED_TEST_SUITE_P(OpenFlowSession, ConfigFieldsSuite, testing::Types<Session>);
