/*
 * Tests the layer 2 side of the BGP configuration: sites with their label blocks and MAC ranges,
 * AD-VPLS ranges, and user-defined AFI/SAFI families with their routes. Fields() and Defaults() of
 * each ConfigFieldsCase feed the shared suite. Fields() also feeds the version checks, where a
 * table of groups says which parts an archive of each version holds. Other tests send archive text
 * through ProcessEdit() and compare the outcome with the setters, whose limits differ in places.
 * Some build chains of parents, because ID paths and certain totals are worked out from the
 * parent.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "bgpConfigTestSupport.h"
#include "bgpVersionMatrix.h"
#include "configFieldsSuite.h"
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eConfigTree.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

// One default route target stepping by one AS number.
const std::string kSteppingTarget =
    "1 4 0 403771666 17 1 4 \\x00\\x00\\x00\\x000 1 0 0 403771666 17 1 4 \\x00\\x00\\x00\\x000";
// How an empty child list appears in the default texts below; label blocks, MAC ranges and routes
// share it.
const std::string kNoItems = "[17829889 0 17829889 0 1 4294967295 0]";

// Sends one value through ProcessEdit() under the given path and demands that all of it was read.
// An edit that is refused and leaves its input alone cannot go through here, since the leftover
// would fail the check.
template <class T>
bool EditL2(T& object, std::vector<uint32_t> path, const std::string& value)
{
    EmProto_EArchive ar = TestReader(value);
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), 0u) << value;
    return done;
}

// Gives the archive text that a reader or an edit takes for the same value, so the tests need not
// spell out the layout of nested objects.
template <class T>
std::string L2Text(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

// The string in archive form, its length and then the characters, so 10,20 becomes 5 10,20. No
// quotation marks are added.
std::string Quoted(const std::string& text) { return L2Text(text); }

// Leaves the administrator part at its default; the type and the assigned number alone tell the
// samples apart.
EVPN::ConfigRouteDistinguisher Typed(uint16_t type, uint32_t assigned)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetType(type);
    rd.SetAssignedNumber(assigned);
    return rd;
}

// The start address is fixed and the increment keeps its default of one address per step, so
// samples differ by count alone.
EmProto_EMACAddressRange Macs(unsigned count)
{
    EmProto_EMACAddressRange r;
    r.SetStart(EmProto_EMACAddress("00:11:22:33:44:55"));
    r.SetCount(count);
    return r;
}


}  // namespace

template <>
struct ConfigFieldsCase<ConfigL2Site> {
    static ConfigL2Site Fields()
    {
        ConfigL2Site s;
        s.SetCountB(3);
        s.SetCountA(4);
        // Because the loop runs to kFlagCount, a flag added under that count is set here without a
        // change to the loop.
        for (unsigned bit = 0; bit < ConfigL2Site::kFlagCount; ++bit) s.SetFlag(bit, true);
        s.SetWordA(5);
        ConfigL2MacAddressRange macs;
        macs.SetMacRange(Macs(10));
        // The list gets a copy, so the local range can go out of scope without leaving a dangling
        // item.
        EmProto_eHal::ConfigTree::AddCopyOf(s.GetMacRanges(), macs);
        s.SetLocalId(2);
        s.SetSiteId(7);
        s.SetRouteDistinguisher(Typed(1, 8));
        s.SetRouteTarget(Typed(2, 9));
        s.SetClusterList({1, 2, 3});
        s.SetMtu(9000);
        EmProto_eHal::ConfigTree::AddCopyOf(s.GetLabelBlocks(), ConfigL2LabelBlock());
        s.SetEnabled(true);
        return s;
    }
    // Returned as a std::string because the empty-list text is joined in; a const char* into that
    // temporary would dangle.
    static std::string Defaults()
    {
        return "countB = 1\ncountA = 1\nflag4 = false\nflag3 = false\nwordA = 0\nmacRanges = " + kNoItems +
               "\nlocalId = 0\nsiteId = 0\nrouteDistinguisher = 0:0\nrouteTarget = 0:0\nflag0 = false\n"
               "clusterList = {}\nflag1 = false\nflag2 = false\nmtu = 1500\nlabelBlocks = " +
               kNoItems + "\nenabled = false\nencapsulationType = 19\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

// The label base 1000 and the block size 8 lie within the limits of the setters, 20 and 16 bits,
// so they are stored unchanged.
template <>
struct ConfigFieldsCase<ConfigL2LabelBlock> {
    static ConfigL2LabelBlock Fields()
    {
        ConfigL2LabelBlock b;
        b.SetCountA(2);
        b.SetCountB(3);
        b.SetLocalId(4);
        b.SetBlockOffset(5);
        b.SetLabelBase(1000);
        b.SetBlockSize(8);
        b.SetEnabled(true);
        return b;
    }
    static const char* Defaults()
    {
        return "countA = 1\ncountB = 1\nlocalId = 0\nblockOffset = 0\nlabelBase = 16\nblockSize = 1\n"
               "enabled = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigL2MacAddressRange> {
    static ConfigL2MacAddressRange Fields()
    {
        ConfigL2MacAddressRange r;
        r.SetVlanEnabled(true);
        r.SetVlanIdsText("10,20");
        r.SetVlanIncrement(1);
        r.SetMacRange(Macs(5));
        r.SetEnabled(true);
        r.SetLocalId(6);
        return r;
    }
    static std::string Defaults()
    {
        // The last VLAN tag number, 2164260865, is 0x81000001: TPID 0x8100 in the upper half and
        // VLAN ID 1 in the lower, the single tag that a new range starts with.
        return "vlanTags = [4 1 0 0 1 2164260865]\nmacRange = [353440018 1 386994449 1 6 "
               "\\x00\\x00\\x00\\x00\\x00\\x01386994449 1 6 \\x00\\x00\\x00\\x00\\x00\\x001 0]\n"
               "enabled = false\nlocalId = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigAdVplsRange> {
    static ConfigAdVplsRange Fields()
    {
        ConfigAdVplsRange r;
        // Flag 11 and flag 5 start out true, so false is what tells them from the default here.
        r.SetFlag11(false);
        r.SetLocalId(3);
        r.SetEnabled(true);
        r.SetFlag5(false);
        r.SetFlags(0x22);
        r.SetCount(40);
        r.SetVsiIdAssignedNumber(9);
        EmProto_eHal::EVPLSId id;
        id.SetType(1);
        id.SetAssignedNumber(7);
        r.SetVplsId(id);
        EmProto_eHal::EVPLSId step;
        step.SetAssignedNumber(2);
        r.SetVplsIdStep(step);
        // Each distinguisher step below is given the same type as its value, 1 for the target and
        // 2 for the route distinguisher, so the type a value hands to its step agrees with the one
        // set on the step.
        r.SetRouteTarget(Typed(1, 5));
        r.SetRouteTargetStep(Typed(1, 2));
        r.SetRouteDistinguisher(Typed(2, 6));
        r.SetRouteDistinguisherStep(Typed(2, 3));
        return r;
    }
    static std::string Defaults()
    {
        return "flag11 = true\nlocalId = 0\nenabled = false\nflag5 = true\nflags = 0\ncount = 1\n"
               "vsiIdAssignedNumber = 0\nvplsId = (100:1)\nvplsIdStep = (0:1)\n"
               "routeTarget = 100:1\nrouteTargetStep = 0:1\nrouteDistinguisher = 100:1\n"
               "routeDistinguisherStep = 0:1\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // A value gives its step its type.
    static std::set<std::string> Coupled()
    {
        return {"vplsId", "vplsIdStep", "routeTarget", "routeTargetStep", "routeDistinguisher",
                "routeDistinguisherStep"};
    }
};

template <>
struct ConfigFieldsCase<ConfigUserDefinedAfiSafi> {
    static ConfigUserDefinedAfiSafi Fields()
    {
        ConfigUserDefinedAfiSafi f;
        f.SetLocalId(2);
        f.SetAfi(25);
        f.SetSafi(70);
        ConfigUserDefinedAfiSafiRoute route;
        route.SetValue(Blob({1, 2, 3}));
        f.AddRoute(route);
        return f;
    }
    static std::string Defaults() { return "localId = 0\nafi = 100\nsafi = 100\nroutes = " + kNoItems + "\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigUserDefinedAfiSafiRoute> {
    static ConfigUserDefinedAfiSafiRoute Fields()
    {
        ConfigUserDefinedAfiSafiRoute r;
        r.SetLocalId(3);
        r.SetEnabled(true);
        // The route length is a field of its own and is not derived from the value: a later test
        // pairs a length of 9 with twelve octets.
        r.SetRouteLength(24);
        r.SetValue(Blob({10, 0, 0}));
        return r;
    }
    static const char* Defaults() { return "localId = 0\nenabled = false\nrouteLength = 0\nvalue = [1 0]\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using L2Classes = testing::Types<ConfigL2Site, ConfigL2LabelBlock, ConfigL2MacAddressRange, ConfigAdVplsRange,
                                 ConfigUserDefinedAfiSafi, ConfigUserDefinedAfiSafiRoute>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPL2Sites, ConfigFieldsSuite, L2Classes);

TEST(BGPConfigL2Site, ReadsVersions1To7)
{
    using G = bgpversions::Group<ConfigL2Site>;
    // A group gives the first and last version that hold its parts, and the groups stand in
    // archive order, newest first: a version 4 archive begins at flag3 and lacks the three groups
    // above it. The bool that the site itself writes as false is written as true here, so reading
    // must not depend on its value.
    const std::vector<G> groups = {
        {7, 7, {bgpversions::ComponentPart<ConfigL2Site>()}},
        {6, 7,
         {{"countB"},
          {"countA"},
          {"always false", [](const ConfigL2Site&, EmProto_EArchive& ar) { ar << true; }, false}}},
        {5, 7, {{"flag4"}}},
        {4, 7, {{"flag3"}}},
        {3, 7, {{"wordA"}}},
        {2, 7, {{"macRanges"}}},
        {1, 7,
         {{"localId"},
          {"siteId"},
          {"routeDistinguisher"},
          {"routeTarget"},
          {"flag0"},
          {"clusterList"},
          {"flag1"},
          {"flag2"},
          {"mtu"},
          {"labelBlocks"},
          {"enabled"}}},
    };
    // The encapsulation type is never archived.
    bgpversions::Check(ConfigFieldsCase<ConfigL2Site>::Fields(), 7, groups, {"encapsulationType"});
}

TEST(BGPConfigL2Site, NewSiteArchive)
{
    const ConfigL2Site site;
    const std::string bytes = L2Text(site);
    // Built apart through the shared helper, so the prefix check below can cover the first values
    // of the site without spelling out the component part.
    const std::string component = [] {
        EmProto_EArchive ar = TestWriter();
        bgpversions::WriteComponent2(ar);
        return ar.ToText();
    }();
    // Version, component part, counts B and A, the always-false bool.
    EXPECT_EQ(bytes.rfind("7 " + component + "1 1 0 ", 0), 0u) << bytes;
    EXPECT_EQ(site.GetMtu(), 1500u);
    EXPECT_EQ(site.GetEncapsulationType(), 19u);
    EXPECT_EQ(site.GetRouteDistinguisher().GetAsNumberStep(), 1u);
    EXPECT_EQ(site.GetRouteTarget().GetAsNumberStep(), 1u);
    // This is the size with an empty cluster list. Each cluster ID adds 4 octets, which is why two
    // of them give 48 in the next test.
    EXPECT_EQ(site.GetClusterListEncodedSize(), 40u);
}

TEST(BGPConfigL2Site, EditsAndSetters)
{
    ConfigL2Site site;
    EXPECT_TRUE(EditL2(site, {13}, "0 "));
    EXPECT_EQ(site.GetCountA(), 1u);
    // The edit keeps a site ID of 70000 as read, while the setter below cuts the same number to
    // 65535.
    EXPECT_TRUE(EditL2(site, {1}, "70000 "));
    EXPECT_EQ(site.GetSiteId(), 70000u);
    site.SetSiteId(70000);
    EXPECT_EQ(site.GetSiteId(), 0xFFFFu);
    // The setter returns false when it had to cut the value, but it still stores the limit. A
    // caller that ignores the result ends up with 65535 and not with the old MTU.
    EXPECT_FALSE(site.SetMtu(70000));
    EXPECT_EQ(site.GetMtu(), 0xFFFFu);
    EXPECT_TRUE(site.SetMtu(9000));
    site.GetClusterList().Append(7);
    site.GetClusterList().Append(8);
    EXPECT_EQ(site.GetClusterList().GetAt(1), 8u);
    // Reading past the end of the list gives 0 and no error, which cannot be told from a stored
    // cluster ID of 0.
    EXPECT_EQ(site.GetClusterList().GetAt(2), 0u);
    EXPECT_EQ(site.GetClusterListEncodedSize(), 48u);
    // The edit replaces the two appended IDs with the three it reads; if it added to them, the
    // count would be 5.
    EXPECT_TRUE(EditL2(site, {5}, L2Text(ConfigClusterList{1, 2, 3})));
    EXPECT_EQ(site.GetClusterList().GetCount(), 3u);
    // Edit 15 takes its bool and keeps nothing.
    const std::string before = L2Text(site);
    EXPECT_TRUE(EditL2(site, {15}, "1 "));
    EXPECT_EQ(L2Text(site), before);
    // 8 and 9 are the ids under which label blocks and MAC ranges appear in a path, and here no
    // item id follows them. Both input characters must stay unread, so the call is made directly
    // and not through EditL2().
    for (uint32_t id : {8u, 9u, 16u}) {
        const std::vector<uint32_t> path = {id};
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(site.ProcessEdit(path.begin(), path.end(), ar)) << id;
        EXPECT_EQ(ar.Remaining(), 2u);
    }
}

TEST(BGPConfigL2Site, ChildrenPathsAndCounts)
{
    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(3);
    ConfigL2Site site;
    site.SetParent(&neighbor);
    site.SetLocalId(4);
    site.SetCountA(4);
    ConfigL2LabelBlock block;
    block.SetBlockSize(10);
    // Without a parent site there is no site count to multiply by, so the total is 0.
    EXPECT_EQ(block.GetLabelCount(), 0u);
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetLabelBlocks(), block);
    const ConfigL2LabelBlock* held = EmProto_eHal::ConfigTree::ItemAt(site.GetLabelBlocks(), 0);
    // The held copy has the site as its parent, so its total is the site's count A times the block
    // size: 4 x 10 = 40.
    EXPECT_EQ(held->GetLabelCount(), 40u);
    // From the top: 3 and neighbor ID 3, 35 and site ID 4, 8 for the label block list and 1 for
    // the item. The block had local ID 0 before, so adding it to the list gave it the 1.
    EXPECT_EQ(PathOf(*held), (std::vector<uint32_t>{3, 3, 35, 4, 8, 1}));
    ConfigL2MacAddressRange macs;
    macs.SetMacRange(Macs(6));
    EXPECT_EQ(macs.GetTotalMacCount(), 0u);
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetMacRanges(), macs);
    const ConfigL2MacAddressRange* range = EmProto_eHal::ConfigTree::ItemAt(site.GetMacRanges(), 0);
    // The same site count multiplies the addresses of the range: 4 x 6 = 24.
    EXPECT_EQ(range->GetTotalMacCount(), 24u);
    EXPECT_EQ(PathOf(*range), (std::vector<uint32_t>{3, 3, 35, 4, 9, 1}));
    // A copy of the site re-parents its children and keeps no parent.
    const ConfigL2Site copy(site);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(EmProto_eHal::ConfigTree::ItemAt(copy.GetLabelBlocks(), 0)->GetParent(), &copy);
    // The MAC range copies its parent too.
    const ConfigL2MacAddressRange rangeCopy(*range);
    EXPECT_EQ(rangeCopy.GetParent(), &site);
}

TEST(BGPConfigL2LabelBlock, ReadsVersions1To3)
{
    using G = bgpversions::Group<ConfigL2LabelBlock>;
    // Version 2 brought the two counts and version 3 the component part; a version 1 archive goes
    // straight from its version to the local ID.
    const std::vector<G> groups = {
        {3, 3, {bgpversions::ComponentPart<ConfigL2LabelBlock>()}},
        {2, 3, {{"countA"}, {"countB"}}},
        {1, 3, {{"localId"}, {"blockOffset"}, {"labelBase"}, {"blockSize"}, {"enabled"}}},
    };
    bgpversions::Check(ConfigFieldsCase<ConfigL2LabelBlock>::Fields(), 3, groups);
}

TEST(BGPConfigL2LabelBlock, SettersReportTheirLimits)
{
    ConfigL2LabelBlock block;
    // A label has 20 bits, so 0x100000 is one too many and is cut to 0xFFFFF, while 0xFFFFF itself
    // counts as accepted. The offset and the size are held to 16 bits in the same way.
    EXPECT_FALSE(block.SetLabelBase(0x100000));
    EXPECT_EQ(block.GetLabelBase(), 0xFFFFFu);
    EXPECT_TRUE(block.SetLabelBase(0xFFFFF));
    EXPECT_FALSE(block.SetBlockOffset(0x10000));
    EXPECT_EQ(block.GetBlockOffset(), 0xFFFFu);
    EXPECT_FALSE(block.SetBlockSize(0x10000));
    EXPECT_EQ(block.GetBlockSize(), 0xFFFFu);
    // The edits store what they read.
    EXPECT_TRUE(EditL2(block, {2}, "1048576 "));
    EXPECT_EQ(block.GetLabelBase(), 0x100000u);
    // Count B is limited even in an edit: 0 becomes 1, and 2097152, which is 0x200000, is cut to
    // 0xFFFFF.
    EXPECT_TRUE(EditL2(block, {5}, "0 "));
    EXPECT_EQ(block.GetCountB(), 1u);
    EXPECT_TRUE(EditL2(block, {5}, "2097152 "));
    EXPECT_EQ(block.GetCountB(), 0xFFFFFu);
}

// ----------------------------------------------------------- MAC ranges

TEST(BGPConfigL2MacAddressRange, ReadsVersions1To3)
{
    using G = bgpversions::Group<ConfigL2MacAddressRange>;
    // A group need not reach up to the newest version: the single VLAN tag ends with version 1,
    // and the tag list takes its place from version 2 on.
    const std::vector<G> groups = {
        {3, 3, {bgpversions::ComponentPart<ConfigL2MacAddressRange>()}},
        {2, 3, {{"vlanTags"}}},
        // Version 1 held one VLAN tag as three values (read on their own
        // below).
        {1, 1,
         {{"vlan", [](const ConfigL2MacAddressRange&, EmProto_EArchive& ar) { ar << true << 7u << false; }, false}}},
        {1, 3, {{"macRange"}, {"enabled"}, {"localId"}}},
    };
    // The two VLAN IDs of the sample, 10 and 20, cannot come back from the single tag of version
    // 1, so the tags are left out of the comparison.
    bgpversions::Check(ConfigFieldsCase<ConfigL2MacAddressRange>::Fields(), 3, groups, {"vlanTags"});
}

TEST(BGPConfigL2MacAddressRange, Version1CarriesOneVlanTag)
{
    // VLAN enabled, VLAN ID 0, increment; then the range, enabled, local ID.
    const std::string bytes = "1 1 0 1 " + L2Text(Macs(3)) + "1 9 ";
    ConfigL2MacAddressRange range;
    // Three tags are present beforehand, so a count of 1 afterwards shows that reading replaces
    // the list and does not append to it.
    range.SetVlanIdsText("5,6,7");
    EmProto_EArchive ar = TestReader(bytes);
    range.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(range.GetVlanTags().GetTagCount(), 1u);
    EXPECT_TRUE(range.GetVlanTags().IsEnabled());
    // The archive holds VLAN ID 0, and reading turns it into 1.
    EXPECT_EQ(range.GetVlanTags().GetVlanId(0), 1u);
    EXPECT_EQ(range.GetVlanTags().GetIncrement(), 1u);
    EXPECT_EQ(range.GetMacRange().GetCount(), 3u);
    EXPECT_EQ(range.GetLocalId(), 9u);
}

TEST(BGPConfigL2MacAddressRange, VlanListEdits)
{
    struct Case {
        uint32_t id;
        std::string value;
        std::vector<uint32_t> tags;
    };
    // A tag is one 32-bit word: the TPID in the upper 16 bits, then three priority bits, and the
    // VLAN ID in the last twelve. Edit 3 sets the IDs and cuts 5000 to 0xFFF. Edit 5 sets
    // priorities: 3 << 13 gives 0x6000, and 9 is cut to 7, giving 0xE000. In edit 6 the TPID 1234
    // is not accepted and becomes 8100. The list keeps one to six tags: an empty text leaves one,
    // a seventh ID is dropped and a count of 9 becomes 6.
    const Case cases[] = {
        {3, Quoted("10,20,5000"), {0x8100000A, 0x81000014, 0x81000FFF}},
        {3, Quoted("1,2,3,4,5,6,7"), {0x81000001, 0x81000002, 0x81000003, 0x81000004, 0x81000005, 0x81000006}},
        {3, Quoted(""), {0x81000001}},
        {6, Quoted("88a8,1234"), {0x88A80001, 0x81000001}},
        {5, Quoted("3,9"), {0x81006001, 0x8100E001}},
        {4, "0 ", {0x81000001}},
        {4, "9 ", {0x81000001, 0x81000001, 0x81000001, 0x81000001, 0x81000001, 0x81000001}},
    };
    for (const Case& c : cases) {
        // A new range for each case keeps the tags of one edit from showing up in the next.
        ConfigL2MacAddressRange range;
        EXPECT_TRUE(EditL2(range, {c.id}, c.value));
        EXPECT_EQ(range.GetVlanTags().GetTags(), c.tags) << c.id << " " << c.value;
    }
    ConfigL2MacAddressRange range;
    // Edit 8 switches the rule that forbids VLAN ID 0; with the rule off, the 0 in the list is
    // kept.
    EXPECT_TRUE(EditL2(range, {8}, "0 "));
    EXPECT_TRUE(EditL2(range, {3}, Quoted("0,4")));
    EXPECT_EQ(range.GetVlanTags().GetVlanId(0), 0u);
    // The rule back on makes every VLAN ID 0 a 1.
    EXPECT_TRUE(EditL2(range, {8}, "1 "));
    EXPECT_EQ(range.GetVlanTags().GetVlanId(0), 1u);
    EXPECT_TRUE(EditL2(range, {2}, "1 "));
    EXPECT_TRUE(EditL2(range, {7}, "2 "));
    EXPECT_TRUE(range.GetVlanTags().IsEnabled());
    EXPECT_EQ(range.GetVlanTags().GetIncrement(), 2u);
    // A zero count keeps the range's count.
    range.SetMacRange(Macs(7));
    std::string zeroCount = L2Text(Macs(1));
    ASSERT_EQ(zeroCount.substr(zeroCount.size() - 4), "1 0 ");
    // The text ends in the count and one more value, 1 and 0, so the character four from the end
    // is the count. The assertion above guards that position, since with another layout this would
    // patch a different value.
    zeroCount.replace(zeroCount.size() - 4, 1, "0");
    EXPECT_TRUE(EditL2(range, {1}, zeroCount));
    EXPECT_EQ(range.GetMacRange().GetCount(), 7u);
}

TEST(BGPConfigL2MacAddressRange, TextDump)
{
    ConfigL2MacAddressRange range;
    range.SetMacRange(Macs(4));
    EXPECT_EQ(range.ToString(),
              "MAC range start :00:11:22:33:44:55, MAC Increment : Yes, increment :00:00:00:00:00:01, count :4, "
              "VLAN Enabled:No");
    // With the increment off, the text drops the step address; with VLANs on, it gains the details
    // of the tag.
    range.GetMacRange().SetIncrement(false);
    range.SetVlanEnabled(true);
    range.SetVlanIdsText("100");
    range.SetVlanIncrement(2);
    EXPECT_EQ(range.ToString(),
              "MAC range start :00:11:22:33:44:55, MAC Increment : No, count :4, VLAN Enabled:Yes, VLAN Tag :100, "
              "VLAN Increment :0");
}

// ------------------------------------------------------------- AD-VPLS

TEST(BGPConfigAdVplsRange, ReadsVersions1To3)
{
    using G = bgpversions::Group<ConfigAdVplsRange>;
    // Flag 11 came with version 2 and is stored ahead of the older fields, as the component part
    // of version 3 is ahead of it.
    const std::vector<G> groups = {
        {3, 3, {bgpversions::ComponentPart<ConfigAdVplsRange>()}},
        {2, 3, {{"flag11"}}},
        {1, 3,
         {{"localId"},
          {"enabled"},
          {"flag5"},
          {"flags"},
          {"count"},
          {"vsiIdAssignedNumber"},
          {"vplsId"},
          {"vplsIdStep"},
          {"routeTarget"},
          {"routeTargetStep"},
          {"routeDistinguisher"},
          {"routeDistinguisherStep"}}},
    };
    // Version 1 reads flag 11 as false, which Fields() has too.
    bgpversions::Check(ConfigFieldsCase<ConfigAdVplsRange>::Fields(), 3, groups, {"flag11"});
    // Flag 11 is true both in the object written and in the new one that reads it, but version 1
    // has no place for it, so the false has to come from the reader.
    ConfigAdVplsRange read;
    EmProto_EArchive ar = TestReader(bgpversions::Write(ConfigAdVplsRange(), 1, groups));
    read.SerializeIn(ar);
    EXPECT_FALSE(read.GetFlag11());
}

TEST(BGPConfigAdVplsRange, StepsTakeTheTypeOfTheirValue)
{
    ConfigAdVplsRange range;
    // Editing the route distinguisher to type 1 moves its step to type 1 as well.
    EXPECT_TRUE(EditL2(range, {1}, L2Text(Typed(1, 5))));
    EXPECT_EQ(range.GetRouteDistinguisherStep().GetType(), 1u);
    // An edit of the step cannot change its type: type 0 is sent and 1 stays. The value decides,
    // which keeps a step and its value in the same form.
    EXPECT_TRUE(EditL2(range, {3}, L2Text(Typed(0, 2))));
    EXPECT_EQ(range.GetRouteDistinguisherStep().GetType(), 1u);
    EXPECT_TRUE(EditL2(range, {2}, L2Text(Typed(2, 5))));
    EXPECT_EQ(range.GetRouteTargetStep().GetType(), 2u);
    EmProto_eHal::EVPLSId id;
    id.SetType(1);
    EXPECT_TRUE(EditL2(range, {9}, L2Text(id)));
    EXPECT_EQ(range.GetVplsIdStep().GetType(), 1u);
    // The same holds for the VPLS ID: a step sent with the type of a new EVPLSId still ends up
    // with type 1, that of its value.
    EXPECT_TRUE(EditL2(range, {10}, L2Text(EmProto_eHal::EVPLSId())));
    EXPECT_EQ(range.GetVplsIdStep().GetType(), 1u);
    // The count is held between 1 and 65535, so 0 is raised and 70000 is cut.
    EXPECT_TRUE(EditL2(range, {8}, "0 "));
    EXPECT_EQ(range.GetCount(), 1u);
    EXPECT_TRUE(EditL2(range, {8}, "70000 "));
    EXPECT_EQ(range.GetCount(), 65535u);
    EXPECT_EQ(range.GetEncodedSize(), 60u);
}

// ---------------------------------------------- user-defined AFI/SAFI

TEST(BGPConfigUserDefinedAfiSafi, VersionsRoutesAndSizes)
{
    using G = bgpversions::Group<ConfigUserDefinedAfiSafi>;
    // Both classes gained their component part in version 2; the fields after it have the same
    // order in versions 1 and 2.
    bgpversions::Check(ConfigFieldsCase<ConfigUserDefinedAfiSafi>::Fields(), 2,
                       std::vector<G>{{2, 2, {bgpversions::ComponentPart<ConfigUserDefinedAfiSafi>()}},
                                      {1, 2, {{"localId"}, {"afi"}, {"safi"}, {"routes"}}}});
    using GR = bgpversions::Group<ConfigUserDefinedAfiSafiRoute>;
    bgpversions::Check(
        ConfigFieldsCase<ConfigUserDefinedAfiSafiRoute>::Fields(), 2,
        std::vector<GR>{{2, 2, {bgpversions::ComponentPart<ConfigUserDefinedAfiSafiRoute>()}},
                        {1, 2, {{"localId"}, {"enabled"}, {"routeLength"}, {"value"}}}});

    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(1);
    ConfigUserDefinedAfiSafi family;
    family.SetParent(&neighbor);
    family.SetLocalId(2);
    // An empty family gives null, whereas an index past the end of a filled one gives the last
    // route. Callers therefore have to check for the empty case.
    EXPECT_EQ(family.GetRouteAt(0), nullptr);
    ConfigUserDefinedAfiSafiRoute route;
    route.SetValue(Blob({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    // The twelve value octets and 8 more make 20. The value alone sets this size here, as the
    // route length is still 0.
    EXPECT_EQ(route.GetEncodedSize(), 20u);
    // The stored copy gets local ID 1, seen at the end of the path below, although the route
    // passed in has 0.
    EXPECT_EQ(family.AddRoute(route), 1u);
    route.SetRouteLength(9);
    EXPECT_EQ(family.AddRoute(route), 2u);
    // Past the end: the last route.
    EXPECT_EQ(family.GetRouteAt(7)->GetRouteLength(), 9u);
    // 3 and neighbor ID 1, 47 and family ID 2, then 4 and route ID 1.
    EXPECT_EQ(PathOf(*family.GetRouteAt(0)), (std::vector<uint32_t>{3, 1, 47, 2, 4, 1}));
    // Two routes are in the list, yet the size is 4: the family leaves them out, and each route
    // reports its own size.
    EXPECT_EQ(family.GetEncodedSize(), 4u);
    family.ClearRoutes();
    EXPECT_EQ(family.GetRoutes().Size(), 0u);
}
