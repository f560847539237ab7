// The ATM, Frame Relay and IP ranges, interfaces and interface groups:
// every accepted archive version from hand-written tokens, refused
// versions, SetDefaults, their edits and text dumps, and a group's copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "staticTestSupport.h"

using namespace statictest;

namespace ranges_test {

template <typename Object, typename T>
bool EditWith(Object& object, uint32_t field, const T& value)
{
    EmProto_EArchive out = TestWriter();
    out << value;
    EmProto_EArchive ar = TestReader(out.ToText());
    const std::vector<uint32_t> path = {field};
    return object.ProcessEdit(path.begin(), path.end(), ar);
}

template <typename Object>
struct VersionCase {
    const char* name;
    std::string bytes;
    std::function<void(const Object&)> check;
};

// Each case read into an object at its defaults and into one with every
// field set (`over`); `check` sees both.
template <typename Object>
void ReadCases(const std::vector<VersionCase<Object>>& cases, const Object& over)
{
    for (const VersionCase<Object>& c : cases) {
        SCOPED_TRACE(c.name);
        c.check(Read<Object>(c.bytes));
        c.check(Read<Object>(c.bytes, over));
    }
}

}  // namespace ranges_test

using ranges_test::EditWith;
using ranges_test::ReadCases;
using ranges_test::VersionCase;

TEST(ConfigATMRange, EveryVersionReadsItsFields)
{
    const std::string head = Component("atm", 0);
    const std::string v4 = head + "4 4 4 vc-a1 32 2 3 8 6 ";
    EXPECT_EQ(Text(ATMFields()), v4);
    EXPECT_EQ(Text(Read<ConfigATMRange>(v4)), v4);
    const auto numbers = [](const ConfigATMRange& a) {
        EXPECT_EQ(a.GetVpi(), 1u);
        EXPECT_EQ(a.GetVci(), 32u);
        EXPECT_EQ(a.GetVpiIncrement(), 2u);
        EXPECT_EQ(a.GetVciIncrement(), 3u);
        EXPECT_EQ(a.GetCount(), 8u);
        EXPECT_EQ(a.GetAal5Encapsulation(), 6u);
        EXPECT_EQ(a.GetName(), "atm");
    };
    ConfigATMRange over = ATMFields();
    over.SetAtmName("old");
    over.SetTrafficGroupId(40);
    ReadCases<ConfigATMRange>({{"v3", head + "3 4 vc-a1 32 2 3 8 6 ",
                                [&](const ConfigATMRange& a) {
                                    numbers(a);
                                    EXPECT_EQ(a.GetAtmName(), "vc-a");
                                    EXPECT_EQ(a.GetTrafficGroupId(), 0u);
                                }},
                               {"v2", head + "2 1 32 2 3 8 6 ",
                                [&](const ConfigATMRange& a) {
                                    numbers(a);
                                    EXPECT_EQ(a.GetAtmName(), "");
                                    EXPECT_EQ(a.GetTrafficGroupId(), 0u);
                                }}},
                              over);
    for (const char* version : {"1 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigATMRange>(head + version); }), "ConfigATMRange::SerializeIn");
    }
}

TEST(ConfigATMRange, SetDefaultsKeepsTheComponentPart)
{
    ConfigATMRange atm = ATMFields();
    atm.SetDefaults();
    EXPECT_EQ(atm.GetName(), "atm");
    EXPECT_TRUE(atm.IsEnabled());
    ConfigATMRange fresh;
    fresh.SetName("atm");
    fresh.SetEnabled(true);
    EXPECT_EQ(Text(atm), Text(fresh));
    EXPECT_EQ(fresh.GetCount(), 1u);
}

TEST(ConfigATMRange, TheDumpAndTheEncapsulationNames)
{
    ConfigATMRange atm;
    EXPECT_EQ(atm.ToString(), "enabled: 0\nname: \nlocalId: 0\nVPI: 0, VPI Increment: 0, VCI: 0, VCI Increment: 0, "
                              "AAL5 Type: LLC routed SNAP, Count: 1, ATM Name, Traffic Group Id: 0");
    atm.SetAal5Encapsulation(9);
    EXPECT_NE(atm.ToString().find(", AAL5 Type: Unknown, "), std::string::npos);
    EXPECT_EQ(ATMFields().ToString(), "enabled: 1\nname: atm\nlocalId: 0\nVPI: 1, VPI Increment: 2, VCI: 32, "
                                      "VCI Increment: 3, AAL5 Type: VC Multiplexed Bridged 802.3 + FCS, Count: 8, "
                                      "ATM Namevc-a, Traffic Group Id: 4");
    const std::vector<const char*> names = {"LLC routed SNAP",
                                            "LLC Bridged 802.3 + FCS",
                                            "LLC Bridged 802.3 no FCS",
                                            "LLC PPP",
                                            "VC Multiplexed PPP",
                                            "VC Multiplexed Routed",
                                            "VC Multiplexed Bridged 802.3 + FCS",
                                            "VC Multiplexed Bridged 802.3 no FCS",
                                            "Unknown",
                                            "Unknown"};
    for (uint32_t code = 0; code < names.size(); ++code) {
        EXPECT_STREQ(ConfigATMRange::GetAal5Name(code), names[code]) << code;
    }
    EXPECT_STREQ(ConfigATMRange::GetAal5Name(0xFFFFFFFFu), "Unknown");
}

TEST(ConfigFRRange, EveryVersionReadsItsFields)
{
    const std::string head = Component("fr", 0);
    const std::string v5 = head + "5 11 3 1 16 2 5 ";
    EXPECT_EQ(Text(FRFields()), v5);
    EXPECT_EQ(Text(Read<ConfigFRRange>(v5)), v5);
    const auto dlcis = [](const ConfigFRRange& f) {
        EXPECT_EQ(f.GetDlciStart(), 16u);
        EXPECT_EQ(f.GetDlciIncrement(), 2u);
        EXPECT_EQ(f.GetCount(), 5u);
    };
    ReadCases<ConfigFRRange>({{"v4", head + "4 3 1 16 2 5 ",
                               [&](const ConfigFRRange& f) {
                                   dlcis(f);
                                   EXPECT_EQ(f.GetTrafficGroupId(), 3u);
                                   EXPECT_TRUE(f.GetAuxFlag());
                                   EXPECT_EQ(f.GetAuxValue(), 0u);
                               }},
                              {"v3", head + "3 1 16 2 5 ",
                               [&](const ConfigFRRange& f) {
                                   dlcis(f);
                                   EXPECT_TRUE(f.GetAuxFlag());
                                   EXPECT_EQ(f.GetTrafficGroupId(), 0u);
                               }},
                              {"v2", head + "2 16 2 5 ",
                               [&](const ConfigFRRange& f) {
                                   dlcis(f);
                                   EXPECT_FALSE(f.GetAuxFlag());
                                   EXPECT_EQ(f.GetAuxValue(), 0u);
                                   EXPECT_EQ(f.GetTrafficGroupId(), 0u);
                               }}},
                             FRFields());
    for (const char* version : {"1 ", "6 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigFRRange>(head + version); }), "ConfigFRRange::SerializeIn");
    }
}

TEST(ConfigFRRange, EditsSetDefaultsAndTheDump)
{
    ConfigFRRange fr;
    EXPECT_TRUE(EditWith(fr, ConfigFRRange::kFieldCount, 0u)) << "stored without limits";
    EXPECT_EQ(fr.GetCount(), 0u);
    EXPECT_TRUE(EditWith(fr, ConfigFRRange::kFieldAuxFlag, true));
    EXPECT_TRUE(fr.GetAuxFlag());
    EXPECT_FALSE(EditWith(fr, 106, 3u)) << "the base takes it, and it is no name";
    fr = FRFields();
    fr.SetDefaults();
    EXPECT_EQ(fr.GetCount(), 1u);
    EXPECT_EQ(fr.GetAuxValue(), 0u);
    EXPECT_EQ(fr.GetName(), "fr");
    EXPECT_EQ(FRFields().ToString(),
              "enabled: 1\nname: fr\nlocalId: 0\nDLCI Start: 16, DLCI Increment: 2, Count: 5, Traffic Group Id: 3");
}

TEST(StaticConfigIPRange, VersionsEditsAndTheDump)
{
    const ConfigIPRange fields = IPFields();
    const std::string range = ArchiveText(fields.GetRouteRange());
    const std::string head = Component("ip", 0);
    const std::string v3 = head + "3 2 5 " + range;
    EXPECT_EQ(Text(fields), v3);
    EXPECT_EQ(Text(Read<ConfigIPRange>(v3)), v3);
    ReadCases<ConfigIPRange>({{"v2", head + "2 5 " + range,
                               [&](const ConfigIPRange& r) {
                                   EXPECT_EQ(r.GetInterfaceId(), 5u);
                                   EXPECT_EQ(r.GetTrafficGroupId(), 0u);
                                   EXPECT_EQ(ArchiveText(r.GetRouteRange()), range);
                               }}},
                             fields);
    for (const char* version : {"1 ", "4 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigIPRange>(head + version); }),
                  "Static::ConfigIPRange::SerializeIn");
    }

    const std::string dump = fields.ToString();
    const std::string front = "enabled: 1\nname: ip\nlocalId: 0\nInterface Id: 5Traffic Group Id: 2";
    ASSERT_EQ(dump.substr(0, front.size()), front);
    EXPECT_EQ(dump.substr(front.size()), fields.GetRouteRange().GetConfigRange()->Print());
    EXPECT_EQ(dump.substr(front.size(), 19), "ConfigIPRange: Id =");

    ConfigIPRange edited;
    EXPECT_TRUE(EditWith(edited, ConfigIPRange::kFieldRouteRange, fields.GetRouteRange()));
    EXPECT_EQ(ArchiveText(edited.GetRouteRange()), range);
    EXPECT_TRUE(EditWith(edited, ConfigIPRange::kFieldInterfaceId, 8u));
    EXPECT_TRUE(EditWith(edited, ConfigIPRange::kFieldTrafficGroupId, 9u));
    EXPECT_EQ(edited.GetInterfaceId(), 8u);
    EXPECT_EQ(edited.GetTrafficGroupId(), 9u);
    edited.SetDefaults();
    EXPECT_EQ(edited.GetInterfaceId(), 0u);
    EXPECT_EQ(ArchiveText(edited.GetRouteRange()), range) << "the addresses stay";
}

TEST(StaticConfigInterface, VersionEditsAndTheDump)
{
    const std::string v1 = Component("if", 0) + "1 9 ";
    EXPECT_EQ(Text(InterfaceFields()), v1);
    EXPECT_EQ(Read<ConfigInterface>(v1).GetInterfaceId(), 9u);
    for (const char* version : {"0 ", "2 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigInterface>(Component("if", 0) + version); }),
                  "Static::ConfigInterface::SerializeIn");
    }
    ConfigInterface item;
    EXPECT_TRUE(EditWith(item, ConfigInterface::kFieldInterfaceId, 4u));
    EXPECT_EQ(item.GetInterfaceId(), 4u);
    EXPECT_FALSE(EditWith(item, 102, 4u));
    EXPECT_EQ(InterfaceFields().ToString(), "enabled: 1\nname: if\nlocalId: 0\nInterface Id: 9");
}

TEST(StaticConfigInterfaceGroup, EveryVersionReadsItsFields)
{
    const ConfigInterfaceGroup fields = GroupFields();
    const std::string filter = ArchiveText(Filter());
    const std::string list = ArchiveText(fields.GetInterfaceList());
    const std::string head = Component("grp", 0);
    const std::string v4 = head + "4 7 uplinks6 " + filter + list;
    EXPECT_EQ(Text(fields), v4);
    EXPECT_EQ(Text(Read<ConfigInterfaceGroup>(v4)), v4);

    // Read over a group of its own: what a version lacks keeps that
    // group's value.
    ConfigInterfaceGroup over;
    over.SetDescription("old");
    over.SetTrafficGroupId(33);
    EInterfaceFilter oldFilter;
    oldFilter.greKey = true;
    over.SetInterfaceFilter(oldFilter);
    const auto interfaces = [](const ConfigInterfaceGroup& g) {
        ASSERT_EQ(g.GetInterfaceList().Size(), 2u);
        EXPECT_EQ(g.GetInterfaceList().GetByID(2)->GetInterfaceId(), 10u);
        EXPECT_EQ(g.GetInterfaceList().GetByID(2)->GetParent(), &g.GetInterfaceList());
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::string description;
        uint32_t trafficGroup;
        std::string filter;
    };
    for (const Case& c : std::vector<Case>{{"v3", head + "3 6 " + filter + list, "old", 6, filter},
                                           {"v2", head + "2 " + filter + list, "old", 33, filter},
                                           {"v1", head + "1 " + list, "old", 33, ArchiveText(oldFilter)}}) {
        SCOPED_TRACE(c.name);
        const ConfigInterfaceGroup read = Read<ConfigInterfaceGroup>(c.bytes, over);
        EXPECT_EQ(read.GetDescription(), c.description);
        EXPECT_EQ(read.GetTrafficGroupId(), c.trafficGroup);
        EXPECT_EQ(ArchiveText(read.GetInterfaceFilter()), c.filter);
        interfaces(read);
    }
    for (const char* version : {"0 ", "5 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { Read<ConfigInterfaceGroup>(head + version); }),
                  "Static::ConfigInterfaceGroup::SerializeIn");
    }
}

TEST(StaticConfigInterfaceGroup, ItsInterfacesListAndItsCopies)
{
    ConfigInterfaceGroup group;
    const auto& list = group.GetInterfaceList();
    EXPECT_EQ(list.GetName(), "InterfacesList");
    EXPECT_EQ(list.GetLocalId(), 101u);
    EXPECT_EQ(list.GetParent(), &group);
    EXPECT_EQ(group.AddInterface(InterfaceFields(3)), 1u);
    EXPECT_EQ(group.AddInterface(InterfaceFields(4)), 2u);
    EXPECT_EQ(group.GetInterface(1)->GetParent(), &list);
    EXPECT_TRUE(group.ModifyInterface(2, InterfaceFields(7)));
    EXPECT_EQ(group.GetInterface(2)->GetInterfaceId(), 7u);
    EXPECT_EQ(group.GetInterface(2)->GetLocalId(), 2u);
    EXPECT_FALSE(group.ModifyInterface(5, InterfaceFields(7)));
    EXPECT_TRUE(group.EraseInterface(1));
    EXPECT_FALSE(group.EraseInterface(1));

    const ConfigInterfaceGroup fields = GroupFields();
    const ConfigInterfaceGroup copy(fields);
    EXPECT_EQ(Text(copy), Text(fields));
    EXPECT_EQ(copy.GetInterfaceList().GetParent(), &copy);
    ASSERT_NE(copy.GetInterfaceList().GetByID(1), nullptr);
    EXPECT_EQ(copy.GetInterfaceList().GetByID(1)->GetParent(), &copy.GetInterfaceList());
    ConfigInterfaceGroup assigned;
    assigned = fields;
    EXPECT_EQ(Text(assigned), Text(fields)) << "interfaces with their IDs, filter, traffic group, description";
    EXPECT_EQ(assigned.GetInterfaceList().GetByID(2)->GetParent(), &assigned.GetInterfaceList());

    // Edit 101 replaces the interfaces by the archive's, with its IDs.
    ConfigInterfaceGroup other;
    other.AddInterface(InterfaceFields(1));
    EXPECT_TRUE(EditWith(other, ConfigInterfaceGroup::kFieldInterfaces, fields.GetInterfaceList()));
    EXPECT_EQ(ArchiveText(other.GetInterfaceList()), ArchiveText(fields.GetInterfaceList()));
    EXPECT_TRUE(EditWith(other, ConfigInterfaceGroup::kFieldTrafficGroupId, 5u));
    EXPECT_TRUE(EditWith(other, ConfigInterfaceGroup::kFieldDescription, std::string("d")));
    EXPECT_EQ(other.GetTrafficGroupId(), 5u);
    EXPECT_EQ(other.GetDescription(), "d");
}

TEST(StaticConfigInterfaceGroup, TheDump)
{
    ConfigInterfaceGroup group;
    group.SetName("g");
    group.SetTrafficGroupId(2);
    group.SetDescription(std::string("core\0hidden", 11));
    EXPECT_EQ(group.ToString(), "enabled: 0\nname: g\nlocalId: 0\n:::::::interfaces:::::::\n"
                                "Traffic Group Id : 2Interface Group Description :core");
    EXPECT_EQ(GroupFields().ToString(), "enabled: 1\nname: grp\nlocalId: 0\n:::::::interfaces:::::::\n"
                                        "enabled: 1\nname: if\nlocalId: 1\nInterface Id: 9\n"
                                        "enabled: 1\nname: if\nlocalId: 2\nInterface Id: 10\n"
                                        "Traffic Group Id : 6Interface Group Description :uplinks");
}
