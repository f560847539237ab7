// The instances, VLAN ranges, MST configuration identifier, instance sets,
// instances and MSTI ID records: their archives from hand-written tokens,
// refused versions, the edits the tables leave to quirks, the dumps, and an
// instance's first-range accessors and copies.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "stpTestSupport.h"

using namespace stptest;

namespace instances_test {

const std::string kMacB = ArchiveText(Mac("00:00:00:00:00:0b"));

struct ArchiveCase {
    const char* name;
    std::function<std::string()> write;     // what the class writes
    std::string tokens;                      // what it must be
    std::function<std::string(const std::string&)> readBack;  // read and written again
    std::function<std::string(const std::string&)> refused;   // the error of a bad version
    std::vector<std::string> badVersions;
    const char* function;
};

template <typename T>
std::function<std::string(const std::string&)> ReadBack()
{
    return [](const std::string& bytes) { return Text(Read<T>(bytes)); };
}

template <typename T>
std::function<std::string(const std::string&)> Refused()
{
    return [](const std::string& bytes) { return SerializeErrorOf([&] { Read<T>(bytes); }); };
}

}  // namespace instances_test

using namespace instances_test;

TEST(STPConfigInstances, ArchivesOfEveryClass)
{
    const std::string range = Component("r", 1) + "1 10 20 ";
    const std::vector<ArchiveCase> cases = {
        {"VLAN range", [] { return Text(RangeFields()); }, Component("r", 0) + "1 10 20 ",
         ReadBack<ConfigMSTIVLANRanges>(), Refused<ConfigMSTIVLANRanges>(), {"0 ", "2 "},
         "STP::ConfigMSTIVALNRanges::SerializeIn"},
        // The ranges' map first, then port priority, hops, name, ID,
        // priority, MAC and cost.
        {"instance", [] { return Text(MstiFields()); },
         Component("msti", 0) + "1 17829889 1 1 " + range + "17829889 1 2 4294967295 0 128 12 4 blue3 4096 " + kMacA +
             "200 ",
         ReadBack<ConfigMultipleSpanningTreeInstances>(), Refused<ConfigMultipleSpanningTreeInstances>(),
         {"0 ", "2 "}, "STP::ConfigMultipleSpanningTreeInstances::SerializeIn"},
        {"configuration identifier", [] { return Text(MstcFields()); }, Component("mstc", 0) + "1 6 region7 ",
         ReadBack<ConfigMultipleSpanningTreeConfigurations>(), Refused<ConfigMultipleSpanningTreeConfigurations>(),
         {"0 ", "2 "}, "STP::ConfigMultipleSpanningTreeConfigurations::SerializeIn"},
        {"instance set", [] { return Text(InstanceSetFields()); }, Component("set", 0) + "2 2 3 7 2 s12 ",
         ReadBack<ConfigInstanceSet>(), Refused<ConfigInstanceSet>(), {"1 ", "3 "},
         "STP::ConfigInstanceSet::SerializeIn"},
        {"instance record", [] { return Text(InstanceFields()); }, Component("inst", 0) + "2 " + kMacB + "1 8192 5 100 199 ",
         ReadBack<ConfigInstance>(), Refused<ConfigInstance>(), {"1 ", "3 "}, "STP::ConfigInstance::SerializeIn"},
        {"MSTI ID", [] { return Text(MstiIdFields()); }, Component("id", 0) + "1 9 ", ReadBack<ConfigMSTCMSTI>(),
         Refused<ConfigMSTCMSTI>(), {"0 ", "2 "}, "STP::ConfigMSTCMSTI::SerializeIn"},
    };
    for (const ArchiveCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.write(), c.tokens);
        EXPECT_EQ(c.readBack(c.tokens), c.tokens);
        for (const std::string& version : c.badVersions) {
            EXPECT_EQ(c.refused(Component("x", 0) + version), c.function) << version;
        }
    }
}

// The mark is the root's, not the archive's: a read keeps it.
TEST(STPConfigInstances, AnInstanceReadKeepsItsMarkAndCopiesKeepTheRangeListInPlace)
{
    ConfigMultipleSpanningTreeInstances msti = MstiFields();
    const ConfigMultipleSpanningTreeInstances read = Read(Text(msti), msti);
    EXPECT_EQ(read.GetMark(), 4);

    ConfigMultipleSpanningTreeInstances source = MstiFields();
    source.GetVlanList().SetLocalId(555);
    source.SetLocalId(8);
    ConfigMultipleSpanningTreeInstances copy(source);
    EXPECT_EQ(copy.GetVlanList().GetLocalId(), 108u);
    EXPECT_EQ(copy.GetVlanList().GetParent(), &copy);
    EXPECT_EQ(copy.GetLocalId(), 8u);
    EXPECT_EQ(copy.GetMark(), 4);
    ASSERT_NE(copy.GetVlanList().GetByID(1), nullptr);
    EXPECT_EQ(copy.GetVlanList().GetByID(1)->GetParent(), &copy.GetVlanList());
    EXPECT_EQ(copy.GetFirstStartVlan(), 10u);

    ConfigMultipleSpanningTreeInstances assigned;
    assigned = source;
    EXPECT_EQ(assigned.GetVlanList().GetLocalId(), 108u);
    EXPECT_EQ(assigned.GetVlanList().GetParent(), &assigned);
    std::list<EmProto_eHal::ConfigComponent*> children;
    assigned.CollectChildren(children);
    EXPECT_EQ(children, std::list<EmProto_eHal::ConfigComponent*>{&assigned.GetVlanList()});
}

TEST(STPConfigInstances, TheFirstRangesAccessors)
{
    ConfigMultipleSpanningTreeInstances msti;
    EXPECT_EQ(msti.GetFirstStartVlan(), 0u);
    EXPECT_EQ(msti.GetFirstStopVlan(), 0u);
    msti.SetFirstStartVlan(5);
    msti.SetFirstStopVlan(6);
    EXPECT_EQ(msti.GetVlanList().Size(), 0u);
    EXPECT_EQ(msti.ClampVlan(0), 0u) << "no range: unchanged";
    EXPECT_EQ(msti.ClampVlan(5000), 5000u);

    EXPECT_EQ(msti.AddVlanRange(RangeFields(300, 400)), 1u);
    EXPECT_EQ(msti.AddVlanRange(RangeFields(500, 600)), 2u);
    EXPECT_EQ(msti.GetFirstStartVlan(), 300u);
    EXPECT_EQ(msti.GetFirstStopVlan(), 400u);
    msti.SetFirstStartVlan(301);
    msti.SetFirstStopVlan(401);
    EXPECT_EQ(msti.GetVlanList().GetByID(1)->GetStartVlan(), 301u);
    EXPECT_EQ(msti.GetVlanList().GetByID(1)->GetStopVlan(), 401u);
    EXPECT_EQ(msti.GetVlanList().GetByID(2)->GetStartVlan(), 500u);
    EXPECT_EQ(msti.ClampVlan(0), 1u);
    EXPECT_EQ(msti.ClampVlan(4095), 4094u);
    EXPECT_EQ(msti.ClampVlan(100), 100u);
    EXPECT_TRUE(msti.IsFirstStartVlanValid(4094));
    EXPECT_FALSE(msti.IsFirstStopVlanValid(4095));

    EXPECT_TRUE(msti.ModifyVlanRange(2, RangeFields(7, 8)));
    EXPECT_EQ(msti.GetVlanList().GetByID(2)->GetStartVlan(), 7u);
    EXPECT_FALSE(msti.ModifyVlanRange(9, RangeFields()));
    EXPECT_TRUE(msti.RemoveVlanRange(1));
    EXPECT_FALSE(msti.RemoveVlanRange(1));
    EXPECT_EQ(msti.GetFirstStartVlan(), 7u);
}

// The checks and clamps offered to users, which nothing applies.
TEST(STPConfigInstances, TheOfferedChecksAndClamps)
{
    using I = ConfigMultipleSpanningTreeInstances;
    using V = ConfigMSTIVLANRanges;
    struct Case {
        const char* name;
        std::function<uint32_t(uint32_t)> f;
        std::vector<std::pair<uint32_t, uint32_t>> table;
    };
    const std::vector<Case> cases = {
        {"instance VLAN clamp", I::ClampVlanId, {{0, 1}, {1, 1}, {4094, 4094}, {4095, 4094}}},
        {"MSTI ID clamp", I::ClampMstiId, {{0, 2}, {1, 2}, {2, 2}, {4094, 4094}, {9999, 4094}}},
        {"port priority clamp", I::ClampPortPriority, {{15, 15}, {16, 15}}},
        {"hops clamp", I::ClampHops, {{255, 255}, {256, 255}}},
        {"port priority choices", I::PortPriorityOfChoice, {{0, 0}, {1, 32}, {2, 0}, {3, 16}, {4, 40}, {5, 0}}},
        {"range clamp below reserved", V::ClampBelowReserved, {{0, 0}, {4094, 4094}, {4095, 4094}}},
        {"range VLAN clamp", V::ClampVlan, {{0, 1}, {4095, 4094}}},
        {"revision clamp", ConfigMultipleSpanningTreeConfigurations::ClampRevision, {{0xFFFF, 0xFFFF}, {0x10000, 0xFFFF}}},
    };
    for (const Case& c : cases) {
        for (const auto& [in, out] : c.table) EXPECT_EQ(c.f(in), out) << c.name << " of " << in;
    }
    EXPECT_TRUE(I::IsVlan(1));
    EXPECT_FALSE(I::IsVlan(0));
    EXPECT_FALSE(I::IsMstiId(1));
    EXPECT_TRUE(I::IsMstiId(2));
    EXPECT_FALSE(I::IsMstiId(4095));
    EXPECT_TRUE(I::IsAnyValue(0xFFFFFFFF));
    EXPECT_TRUE(V::IsBelowReserved(4094));
    EXPECT_FALSE(V::IsBelowReserved(4095));
    EXPECT_FALSE(V::IsVlan(0));
    EXPECT_EQ(V::DefaultValue(), 0u);
}

TEST(STPConfigInstances, EditsTheTablesLeaveToQuirks)
{
    const std::vector<uint32_t> none;
    struct EmptyCase {
        const char* name;
        std::function<bool(EmProto_EArchive&)> edit;
        bool result;
    };
    ConfigMultipleSpanningTreeInstances msti;
    ConfigMSTIVLANRanges range;
    ConfigMultipleSpanningTreeConfigurations mstc;
    ConfigInstanceSet set;
    ConfigInstance instance;
    ConfigMSTCMSTI record;
    auto empty = [&](EmProto_eHal::ConfigComponent& c) {
        return [&c, &none](EmProto_EArchive& ar) { return c.ProcessEdit(none.begin(), none.end(), ar); };
    };
    const std::vector<EmptyCase> emptyCases = {
        {"instance", empty(msti), false},     {"VLAN range", empty(range), false},
        {"identifier", empty(mstc), false},   {"instance set", empty(set), true},
        {"instance record", empty(instance), true}, {"MSTI ID", empty(record), true},
    };
    for (const EmptyCase& c : emptyCases) {
        EmProto_EArchive ar = TestReader("5 ");
        EXPECT_EQ(c.edit(ar), c.result) << c.name;
        EXPECT_EQ(ar.Remaining(), 2u) << c.name << ": nothing read";
    }

    // 108 is the ranges' list: taken, nothing read.
    EmProto_EArchive ar = TestReader("5 ");
    const std::vector<uint32_t> vlans = {108};
    EXPECT_TRUE(msti.ProcessEdit(vlans.begin(), vlans.end(), ar));
    EXPECT_EQ(ar.Remaining(), 2u);
    EXPECT_EQ(Text(msti), Text(ConfigMultipleSpanningTreeInstances()));

    // A range's 101 is not its own: the component part refuses it.
    EXPECT_FALSE(EditWith(range, 101, 9u));
    EXPECT_EQ(range.GetStartVlan(), 1u);
    EXPECT_TRUE(EditWith(range, 1, std::string("named")));
    EXPECT_EQ(range.GetName(), "named");

    // An instance set's list is read in its list form.
    EXPECT_TRUE(EditWith(set, 101, std::list<uint32_t>{4, 5, 6}));
    EXPECT_EQ(set.GetInstanceIdList(), (std::list<uint32_t>{4, 5, 6}));
}

TEST(STPConfigInstances, TheDumps)
{
    const std::string base = "enabled: 1\nname: msti\nlocalId: 0\n";
    EXPECT_EQ(MstiFields().ToString(), base +
                                           "MSTI Name: blue\nregionalPriority: 4096\n"
                                           "regionalConfigMAC: 00:00:00:00:00:0a\ninternalRootPathCost: 200\n"
                                           "MSTI Hops: 12\nPort Priority:128\n");
    EXPECT_EQ(RangeFields().ToString(), "enabled: 1\nname: r\nlocalId: 0\nstartVlan: 10\nstopVlan: 20\n");
    EXPECT_EQ(MstcFields().ToString(),
              "enabled: 1\nname: mstc\nlocalId: 0\nCofigurationIdentifierName: region\nRevisionNumber: 7\n");
    EXPECT_EQ(InstanceSetFields().ToString(),
              "enabled: 1\nname: set\nlocalId: 0\nid: s1\nrev #: 2\ninstance Id list: 3, 7, \n");
    EXPECT_EQ(ConfigInstanceSet().ToString(), "enabled: 0\nname: \nlocalId: 0\nid: \nrev #: 0\ninstance Id list: \n");
    EXPECT_EQ(InstanceFields().ToString(), "enabled: 1\nname: inst\nlocalId: 0\nrootMAC: 00:00:00:00:00:0b\n"
                                           "rootSystemId: 1\nrootPriority: 8192\nrootCost: 5\nstart: 100\nstop: 199\n");
    EXPECT_EQ(MstiIdFields().ToString(), "enabled: 1\nname: id\nlocalId: 0\nMSTIID: 9\n");
}

// Lists of the records no object holds still keep and archive their items.
TEST(STPConfigInstances, TheListsNobodyHolds)
{
    MSTCMSTIList ids(1, "ids");
    EXPECT_EQ(ids.GetIDAt(ids.AddCopy(MstiIdFields())), 1u);
    MSTConfigurationList configurations(2, "configurations");
    EXPECT_EQ(configurations.GetIDAt(configurations.AddCopy(MstcFields())), 1u);

    EmProto_EArchive out = TestWriter();
    ids.SerializeOut(out);
    MSTCMSTIList back(1, "ids");
    EmProto_EArchive in = TestReader(out.ToText());
    back.SerializeIn(in);
    ASSERT_NE(back.GetByID(1), nullptr);
    EXPECT_EQ(back.GetByID(1)->GetMstiId(), 9u);
}
