/*
 * Checks how the BGP L3 site and its multicast sender and receiver sites store, clamp, copy and
 * archive their settings. Each ConfigFieldsCase specialization supplies one filled object and the
 * listing of a new one; the shared typed suite runs over these, and the version tests reuse the
 * same filled objects with a table of which fields each archive version holds. The remaining tests
 * drive the classes through numbered edits given as archive text, or through setters, and compare
 * the stored result or its archive text. Order matters throughout: the address family, the site
 * count and the follow flags change other fields when set, so they come before the fields they
 * touch.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "bgpConfigTestSupport.h"
#include "bgpVersionMatrix.h"
#include "configFieldsSuite.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eConfigTree.h"
#include "eMessage.h"
#include "eProtocolMessage.h"
#include "eVPNConfigL3Site.h"
#include "testArchiveUtil.h"

using namespace EBGP;

// The listing of an empty child list: its map's archive form.
const std::string kEmptyList = "[17829889 0 17829889 0 1 4294967295 0]";

namespace {

// Builds an IPv6 address from its leading bytes and its very last byte, with zeros between, so
// IPv6Of({0xFF, 0x05}, 1) is FF05:0:0:0:0:0:0:1. The head may hold at most 16 bytes, and byte 15
// is written after it, so a head of full length would lose its last byte to the second argument.
EmProto_EIPAddress IPv6Of(std::initializer_list<unsigned char> head, unsigned char last = 0)
{
    unsigned char bytes[16] = {};
    unsigned i = 0;
    for (unsigned char b : head) bytes[i++] = b;
    bytes[15] = last;
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv6);
}

// Values made here differ in their first byte alone, which is enough to tell two list entries
// apart in an archive text.
EMulticastLDPConfigOpaqueValueElement Opaque(uint8_t firstByte)
{
    EMulticastLDPConfigOpaqueValueElement e;
    e.SetValue(Blob({firstByte, 2, 3, 4}));
    return e;
}

// The AS number is fixed, so the assigned number is what tells one target from another. Tests use
// different numbers per list so that a mix-up between lists shows.
EVPN::ConfigRouteDistinguisher Target(uint32_t assigned)
{
    EVPN::ConfigRouteDistinguisher rd;
    rd.SetAsNumber(65000);
    rd.SetAssignedNumber(assigned);
    return rd;
}

// Sends one edit to the object, with the value as archive text in which a number ends in a space,
// as in "4 ". It also expects the edit to read the whole text, so it suits accepted edits; a
// refused edit leaves its text unread and must be tested by calling ProcessEdit directly.
template <class T>
bool Edit(T& object, std::vector<uint32_t> path, const std::string& value)
{
    EmProto_EArchive ar = TestReader(value);
    const bool done = object.ProcessEdit(path.begin(), path.end(), ar);
    EXPECT_EQ(ar.Remaining(), 0u) << value;
    return done;
}

// Gives the archive text of a value. The tests use it both as input to Edit and as a way to
// compare two objects by everything they archive.
template <class T>
std::string ValueText(const T& value)
{
    EmProto_EArchive ar = TestWriter();
    ar << value;
    return ar.ToText();
}

}  // namespace

// Fields() gives each listed field a value other than its default, so a field lost on the way
// through an archive or a copy shows up. Defaults() also lists p2mpIdAddress and optionAState,
// which Fields() fills through the P2MP id and option A.
template <>
struct ConfigFieldsCase<ConfigMcastSenderSite> {
    static ConfigMcastSenderSite Fields()
    {
        ConfigMcastSenderSite s;
        s.SetTunnelType(3);
        s.AddOpaqueValue(Opaque(9));
        s.SetOptionF(false);
        s.SetLabelPresent(true);
        s.SetExtendedTunnelId(5);
        s.SetLspId(6);
        s.SetCountC(7);
        s.SetLocalId(3);
        // The family has to be set before the starts and prefix lengths: it loads its own
        // defaults, which would replace the 64 and 96 below with 128.
        s.SetAddressFamily(1);
        // FF05 is a group prefix that the IPv6 rule stores as given; FF02 would be replaced by the
        // family's default group.
        s.SetGroupStart(IPv6Of({0xFF, 0x05}, 1));
        s.SetGroupPrefixLength(64);
        s.SetGroupCount(1000);
        s.SetGroupMode(1);
        s.SetSourceStart(IPv6Of({0x20, 0x01}, 1));
        s.SetSourcePrefixLength(96);
        s.SetSourceCount(4);
        s.SetWordA(8);
        // This sets the working copy too, and enabling the site below loads it from option A
        // again, so both end up true.
        s.SetOptionA(true);
        s.SetEnabled(true);
        s.SetOptionB(false);
        // The same number is read as an address through p2mpIdAddress, most significant byte
        // first: 0x01020304 is 1.2.3.4.
        s.SetP2mpId(0x01020304);
        s.SetTunnelId(9);
        s.SetOptionC(false);
        s.SetTunnelLabel(100);
        s.SetTunnelLabelStep(2);
        s.SetOptionD(false);
        s.SetOptionE(false);
        s.SetValueC(-4);
        s.SetAddressC(IPv4(10, 0, 0, 9));
        s.SetWordD(11);
        s.SetWordE(12);
        return s;
    }
    static std::string Defaults()
    {
        return "tunnelType = 0\nopaqueValues = " + kEmptyList +
               "\noptionF = true\nlabelPresent = false\nextendedTunnelId = 0\n"
               "lspId = 0\ncountC = 1\nlocalId = 0\nenabled = false\naddressFamily = 0\ngroupStart = 225.0.0.0\n"
               "groupPrefixLength = 32\ngroupCount = 1\ngroupMode = 0\nsourceStart = 0.0.0.1\n"
               "sourcePrefixLength = 32\nsourceCount = 1\nwordA = 0\noptionA = false\noptionAState = false\n"
               "optionB = true\np2mpId = 0\np2mpIdAddress = 0.0.0.0\ntunnelId = 0\noptionC = true\n"
               "tunnelLabel = 16\ntunnelLabelStep = 0\noptionD = true\noptionE = true\nvalueC = 0\n"
               "addressC = 0.0.0.0\nwordD = 0\nwordE = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The family loads its default addresses and lengths and bounds the
    // two starts; option A writes its working copy.
    static std::set<std::string> Coupled() { return {"addressFamily", "groupStart", "sourceStart", "optionA"}; }
};

template <>
struct ConfigFieldsCase<ConfigMcastReceiverSite> {
    // Fills the receiver with values that differ from the defaults, under the same order rule as
    // the sender: family first, then the addresses and lengths it would reset.
    static ConfigMcastReceiverSite Fields()
    {
        ConfigMcastReceiverSite s;
        s.SetLocalId(4);
        s.SetEnabled(true);
        // Kind 2 leaves the source count alone. An edit to kind 1 cuts the count to 1, which is
        // also its default and would hide a lost field.
        s.SetJoinKind(2);
        s.SetAddressFamily(1);
        s.SetAddressA(IPv6Of({0x20, 0x01}, 7));
        s.SetGroupStart(IPv6Of({0xFF, 0x0E}, 2));
        s.SetGroupPrefixLength(64);
        s.SetGroupCount(20);
        s.SetGroupMode(1);
        s.SetSourceStart(IPv6Of({0x20, 0x01}, 2));
        s.SetSourcePrefixLength(100);
        s.SetSourceCount(3);
        s.SetOptionA(false);
        s.SetOptionB(true);
        s.SetValueC(-1);
        s.SetAddressC(IPv4(1, 2, 3, 4));
        s.SetWordD(5);
        s.SetWordE(6);
        return s;
    }
    static const char* Defaults()
    {
        return "localId = 0\nenabled = false\njoinKind = 0\naddressFamily = 0\naddressA = 0.0.0.0\n"
               "groupStart = 225.0.0.0\ngroupPrefixLength = 32\ngroupCount = 1\ngroupMode = 0\n"
               "sourceStart = 0.0.0.1\nsourcePrefixLength = 32\nsourceCount = 1\noptionA = true\noptionB = false\n"
               "valueC = 0\naddressC = 0.0.0.0\nwordD = 0\nwordE = 0\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // The family loads its defaults and gives address A and the starts
    // their family.
    static std::set<std::string> Coupled() { return {"addressFamily", "addressA", "groupStart", "sourceStart"}; }
};

template <>
struct ConfigFieldsCase<ConfigL3Site> {
    // The order of these calls is part of the fixture. Each of the four target lists gets its own
    // target numbers, so copying one list into another by mistake changes the result.
    static ConfigL3Site Fields()
    {
        ConfigL3Site s;
        ConfigUmhSelectionRouteRange umh;
        umh.SetDistinguisherCount(3);
        EmProto_eHal::ConfigTree::AddCopyOf(s.GetUmhSelectionRouteRanges(), umh);
        // Following has to be off before the UMH lists are set. While it is on, setting the route
        // targets and import route targets further down would overwrite Target(1) to Target(3).
        s.SetUmhRouteTargetsFollow(false);
        s.SetUmhRouteTargets({Target(1), Target(2)});
        s.SetUmhImportRouteTargets({Target(3)});
        s.AddOpaqueValues({Opaque(5), Opaque(6)});
        // The site count comes before the two multicast site counts, because a count above 1
        // empties those lists. It also comes before option E, which does not turn on while the
        // count is 1.
        s.SetSiteCount(3);
        s.SetOptionE(true);
        s.SetGroupAddressStep(IPv4(0, 0, 1, 0));
        s.SetOptionD(true);
        s.SetTunnelType(2);
        s.SetOptionC(false);
        s.SetP2mpId(0x0A000001);
        s.SetTunnelId(7);
        s.SetTunnelLabel(100);
        s.SetSenderSiteCount(2);
        s.SetReceiverSiteCount(1);
        s.SetWordA(5);
        s.SetOptionA(true);
        s.SetRouteDistinguisher(Target(9));
        s.SetGroupAddress(IPv4(239, 2, 3, 4));
        s.SetOptionB(true);
        s.SetClusterList({1, 2});
        s.SetImportRouteTargets({Target(4), Target(5)});
        s.SetLocalId(7);
        s.SetRouteTargets({Target(6)});
        ConfigVPNRouteRange vpn;
        vpn.SetDistinguisherCount(4);
        EmProto_eHal::ConfigTree::AddCopyOf(s.GetVPNRouteRanges(), vpn);
        s.SetEnabled(true);
        return s;
    }
    // A new site starts with one default target in each of its four target lists, while its range,
    // opaque value and multicast site lists start empty.
    static std::string Defaults()
    {
        // One default route target.
        const std::string target =
            "1 4 0 403771666 17 1 4 \\x00\\x00\\x00\\x000 0 0 0 403771666 17 1 4 \\x00\\x00\\x00\\x000";
        return "umhSelectionRouteRanges = " + kEmptyList +
               "\numhRouteTargetsFollow = true\numhImportTargetsFollow = true\n"
               "umhRouteTargets = [" +
               target + "]\numhImportRouteTargets = [" + target + "]\nopaqueValues = " + kEmptyList +
               "\noptionE = false\nsiteCount = 1\ngroupAddressStep = 0.0.0.1\n"
               "optionD = false\ntunnelType = 0\noptionC = true\np2mpId = 0\np2mpIdAddress = 0.0.0.0\n"
               "tunnelId = 0\ntunnelLabel = 16\nsenderSites = " +
               kEmptyList + "\nreceiverSites = " + kEmptyList +
               "\nwordA = 0\n"
               "optionA = false\nrouteDistinguisher = 0:0\ngroupAddress = 239.1.1.1\noptionB = false\n"
               "clusterList = {}\nimportRouteTargets = [" +
               target + "]\nlocalId = 0\nrouteTargets = [" + target + "]\nvpnRouteRanges = " + kEmptyList +
               "\nenabled = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    // Following copies the route targets into the UMH lists; a site count
    // above 1 empties the multicast sites.
    static std::set<std::string> Coupled()
    {
        return {"umhRouteTargetsFollow", "umhImportTargetsFollow", "siteCount"};
    }
};

// The two short site types have no field that changes another. Fields() leaves word0 alone and
// sets the rest.
template <>
struct ConfigFieldsCase<ConfigTempMcastReceiverSite> {
    static ConfigTempMcastReceiverSite Fields()
    {
        ConfigTempMcastReceiverSite r;
        r.SetWord1(4);
        r.SetAddress(IPv4(1, 1, 1, 1));
        r.SetFlag(true);
        return r;
    }
    static const char* Defaults() { return "word0 = 0\nword1 = 0\naddress = 0.0.0.0\nflag = false\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigTempMcastSenderSite> {
    static ConfigTempMcastSenderSite Fields()
    {
        ConfigTempMcastSenderSite r;
        r.SetWord1(4);
        r.SetAddress(IPv4(1, 1, 1, 1));
        // The count is signed, and a negative value is archived as it stands; ArchiveForms below
        // expects -3.
        r.SetCount(-3);
        r.SetFlag(true);
        return r;
    }
    static const char* Defaults() { return "word0 = 0\nword1 = 0\naddress = 0.0.0.0\ncount = 1\nflag = false\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using L3SiteClasses = testing::Types<ConfigMcastSenderSite, ConfigMcastReceiverSite, ConfigL3Site,
                                     ConfigTempMcastReceiverSite, ConfigTempMcastSenderSite>;
// Runs the shared suite once for each type in the list. A type added there needs its own
// ConfigFieldsCase specialization above this line.
INSTANTIATE_TYPED_TEST_SUITE_P(BGPL3Sites, ConfigFieldsSuite, L3SiteClasses);

namespace {

// Writes the opaque values as a plain list, the form held by version 10 of the L3 site and version
// 5 of the sender site. Newer versions archive the field itself.
template <class T>
void WriteOpaqueList(const T& site, EmProto_EArchive& ar)
{
    ar << site.GetOpaqueValueList();
}
// Fills the slot of the extra address in version 6. The site has no field for it, so the value is
// fixed and the site argument is unused.
void WriteAddress(const ConfigL3Site&, EmProto_EArchive& ar) { ar << IPv4(9, 9, 9, 9); }

}  // namespace

// Each group names the first and last version that hold its parts. Where a form changed, two
// groups with adjoining ranges describe the same field: opaque values are a plain list in version
// 10 and the present form from 11 on. A version 5 site has just the five groups from the multicast
// sites down, so it carries none of the tunnel fields. A new version needs the upper bounds of the
// groups it keeps raised.
TEST(BGPConfigL3Site, ReadsVersions1To13)
{
    using G = bgpversions::Group<ConfigL3Site>;
    const std::vector<G> groups = {
        {13, 13,
         {{"umhSelectionRouteRanges"},
          {"umhRouteTargetsFollow"},
          {"umhImportTargetsFollow"},
          {"umhRouteTargets"},
          {"umhImportRouteTargets"}}},
        {12, 13, {bgpversions::ComponentPart<ConfigL3Site>()}},
        {11, 13, {{"opaqueValues"}}},
        // Version 10 held the opaque values as a plain list.
        {10, 10, {{"opaqueValues", &WriteOpaqueList<ConfigL3Site>}}},
        {9, 13, {{"optionE"}}},
        {8, 13, {{"siteCount"}, {"groupAddressStep"}}},
        {7, 13, {{"optionD"}}},
        {7, 13, {{"tunnelType"}, {"optionC"}, {"p2mpId"}, {"tunnelId"}, {"tunnelLabel"}}},
        // Version 6 had one more address after option C.
        {6, 6,
         {{"tunnelType"}, {"optionC"}, {"address", &WriteAddress, false}, {"p2mpId"}, {"tunnelId"}, {"tunnelLabel"}}},
        {5, 13, {{"senderSites"}, {"receiverSites"}}},
        {4, 13, {{"wordA"}}},
        {3, 13, {{"optionA"}, {"routeDistinguisher"}, {"groupAddress"}, {"optionB"}, {"clusterList"}}},
        {2, 13, {{"importRouteTargets"}}},
        {1, 13, {{"localId"}, {"routeTargets"}, {"vpnRouteRanges"}, {"enabled"}}},
    };
    // The address form of the P2MP id is named apart because it is a second view of p2mpId and has
    // no archive part of its own.
    bgpversions::Check(ConfigFieldsCase<ConfigL3Site>::Fields(), 13, groups, {"p2mpIdAddress"});
}

TEST(BGPConfigL3Site, NewSiteArchivesAsVersion13)
{
    const ConfigL3Site site;
    const std::string bytes = ValueText(site);
    // A search from position 0 backwards can match at the start alone, so this tests that the text
    // begins with the version word 13.
    EXPECT_EQ(bytes.rfind("13 ", 0), 0u) << bytes;
    EXPECT_EQ(site.GetGroupAddress().ToString(), "239.1.1.1");
    EXPECT_EQ(site.GetGroupAddressStep().ToString(), "0.0.0.1");
    EXPECT_EQ(site.GetTunnelLabel(), 16u);
    EXPECT_EQ(site.GetSiteCount(), 1u);
    EXPECT_TRUE(site.GetUmhRouteTargetsFollow());
    EXPECT_TRUE(site.GetUmhImportTargetsFollow());
    for (auto which : {ConfigL3Site::kRouteTargets, ConfigL3Site::kImportRouteTargets, ConfigL3Site::kUmhRouteTargets,
                       ConfigL3Site::kUmhImportRouteTargets}) {
        EXPECT_EQ(site.GetTargets(which).size(), 1u);
        EXPECT_EQ(ValueText(*site.GetTargetAt(which, 0)), ValueText(EVPN::ConfigRouteDistinguisher()));
        // An index past the end of a target list gives null, so callers can probe without asking
        // for the size first.
        EXPECT_EQ(site.GetTargetAt(which, 1), nullptr);
    }
    EXPECT_EQ(site.GetClusterListEncodedSize(), 36u);
}

// The edit with id 8 and the setter must apply the same rule, so each case goes through both on a
// fresh site.
TEST(BGPConfigL3Site, GroupAddressRule)
{
    struct Case {
        EmProto_EIPAddress given;
        const char* stored;
    };
    const Case cases[] = {
        {IPv4(10, 0, 0, 1), "239.1.1.1"},      {IPv4(224, 0, 0, 5), "224.0.1.0"},
        {IPv4(224, 0, 0, 255), "224.0.1.0"},   {IPv4(224, 0, 1, 0), "224.0.1.0"},
        {IPv4(239, 2, 3, 4), "239.2.3.4"},     {IPv4(239, 255, 255, 255), "239.255.255.255"},
        {IPv4(240, 0, 0, 1), "239.255.255.255"}, {IPv6Of({0xFF, 0x0E}, 1), "239.255.255.255"},
    };
    for (const Case& c : cases) {
        ConfigL3Site edited;
        EXPECT_TRUE(Edit(edited, {8}, ValueText(c.given)));
        EXPECT_EQ(edited.GetGroupAddress().ToString(), c.stored) << c.given.ToString();
        ConfigL3Site set;
        set.SetGroupAddress(c.given);
        EXPECT_EQ(set.GetGroupAddress().ToString(), c.stored);
    }
}

// Edit 16 sets the number of receiver sites, 17 that of sender sites, 21 the site count and 23
// option E. The lists are emptied when the site count is set above 1, not whenever it is edited.
TEST(BGPConfigL3Site, SiteCountEmptiesTheMulticastSites)
{
    ConfigL3Site site;
    EXPECT_TRUE(Edit(site, {16}, "4 "));
    EXPECT_TRUE(Edit(site, {17}, "2 "));
    EXPECT_EQ(site.GetReceiverSites().Size(), 4u);
    EXPECT_EQ(site.GetSenderSites().Size(), 2u);
    // Zero is raised to 1, which is not above 1, so the four receivers stay.
    EXPECT_TRUE(Edit(site, {21}, "0 "));
    EXPECT_EQ(site.GetSiteCount(), 1u);
    EXPECT_EQ(site.GetReceiverSites().Size(), 4u);
    // Option E only for a run of instances.
    EXPECT_TRUE(Edit(site, {23}, "1 "));
    EXPECT_FALSE(site.GetOptionE());
    // From here the site stands for two instances: both lists go, and the same option E edit that
    // had no effect above now works.
    EXPECT_TRUE(Edit(site, {21}, "2 "));
    EXPECT_EQ(site.GetReceiverSites().Size(), 0u);
    EXPECT_EQ(site.GetSenderSites().Size(), 0u);
    EXPECT_TRUE(Edit(site, {23}, "1 "));
    EXPECT_TRUE(site.GetOptionE());
    // The site count stops at 65535, so 70000 is stored as 0xFFFF.
    EXPECT_TRUE(Edit(site, {21}, "70000 "));
    EXPECT_EQ(site.GetSiteCount(), 0xFFFFu);
    // The count edits do not look at the site count.
    EXPECT_TRUE(Edit(site, {16}, "600 "));
    // The number of receiver sites has its own limit of 500, and the list can be filled again
    // although the site count is still 65535.
    EXPECT_EQ(site.GetReceiverSites().Size(), 500u);
}

// Starting from ids 1 to 5, erasing 2 leaves four sites, and asking for five again adds one under
// a new id. Cutting to three then keeps 1, 3 and 4. Had id 2 been handed out again, the result
// would be 1, 2 and 3.
TEST(BGPConfigL3Site, FewerSitesKeepTheLowestIds)
{
    ConfigL3Site site;
    site.SetReceiverSiteCount(5);
    site.GetReceiverSites().EraseByID(2);
    site.SetReceiverSiteCount(5);
    site.SetReceiverSiteCount(3);
    std::vector<uint32_t> ids;
    for (auto it = site.GetReceiverSites().Begin(); it != site.GetReceiverSites().End(); ++it) {
        ids.push_back(site.GetReceiverSites().GetIDAt(it));
    }
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 4}));
    site.SetLocalId(6);
    // The site has no parent here, so the path starts at its own step: 2 and local id 6 for the
    // site, then 18 and id 1 for the receiver.
    EXPECT_EQ(PathOf(*EmProto_eHal::ConfigTree::ItemAt(site.GetReceiverSites(), 0)),
              (std::vector<uint32_t>{2, 6, 18, 1}));
}

TEST(BGPConfigL3Site, EditClampsAndRefusals)
{
    struct Case {
        uint32_t id;
        const char* value;
        uint32_t label;
    };
    // Edit 15 keeps the tunnel label between 16 and 0xFFFFFF. 16777216 is one more than that upper
    // end, and 70000 shows that the label is not cut to 16 bits.
    for (const Case& c : {Case{15, "5 ", 16}, Case{15, "16777216 ", 0xFFFFFF}, Case{15, "70000 ", 70000}}) {
        ConfigL3Site site;
        EXPECT_TRUE(Edit(site, {c.id}, c.value));
        EXPECT_EQ(site.GetTunnelLabel(), c.label) << c.value;
    }
    // A path made of one of these ids alone is refused. 18 and 19 are the steps to the receiver
    // and sender lists in a full path, which go on to a site's id.
    for (uint32_t id : {2u, 18u, 19u, 29u}) {
        ConfigL3Site site;
        const std::vector<uint32_t> path = {id};
        EmProto_EArchive ar = TestReader("1 ");
        EXPECT_FALSE(site.ProcessEdit(path.begin(), path.end(), ar)) << id;
        // A refused edit must leave its input alone: both characters of "1 " are still there for
        // the caller.
        EXPECT_EQ(ar.Remaining(), 2u);
    }
    ConfigL3Site site;
    EXPECT_TRUE(Edit(site, {12}, ValueText(IPv4(10, 1, 2, 3))));
    EXPECT_EQ(site.GetP2mpId(), 0x0A010203u);
    EXPECT_EQ(site.GetP2mpIdAddress().ToString(), "10.1.2.3");
}

// While the follow flags are on, as in a new site, each change to the route targets or import
// route targets is copied into the matching UMH list. The test goes through following, stopping
// and following again on one site, so its steps depend on each other.
TEST(BGPConfigL3Site, UmhTargetsFollowTheRouteTargets)
{
    ConfigL3Site site;
    EXPECT_TRUE(Edit(site, {1}, ValueText(ConfigL3Site::TargetList{Target(1), Target(2)})));
    EXPECT_EQ(ValueText(site.GetTargets(ConfigL3Site::kUmhRouteTargets)),
              ValueText(site.GetTargets(ConfigL3Site::kRouteTargets)));
    // The import list held one default target, so it and its UMH twin now both have two.
    site.AppendTarget(ConfigL3Site::kImportRouteTargets, Target(7));
    EXPECT_EQ(site.GetTargets(ConfigL3Site::kUmhImportRouteTargets).size(), 2u);
    // The UMH counts are 0 until the site has a UMH selection range.
    EXPECT_EQ(site.GetTargetCount(ConfigL3Site::kUmhRouteTargets), 0u);
    // The target itself is there although the count says 0. Code that needs the stored list has to
    // use GetTargets rather than GetTargetCount.
    EXPECT_NE(site.GetTargetAt(ConfigL3Site::kUmhRouteTargets, 1), nullptr);
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetUmhSelectionRouteRanges(), ConfigUmhSelectionRouteRange());
    EXPECT_EQ(site.GetTargetCount(ConfigL3Site::kUmhRouteTargets), 2u);

    // Not following any more: the import twin stops too.
    EXPECT_TRUE(Edit(site, {27}, "0 "));
    EXPECT_FALSE(site.GetUmhImportTargetsFollow());
    // With following off, clearing both source lists must leave the two UMH lists at their last
    // copies of two targets each.
    site.ClearTargets(ConfigL3Site::kRouteTargets);
    site.ClearTargets(ConfigL3Site::kImportRouteTargets);
    EXPECT_EQ(site.GetTargets(ConfigL3Site::kUmhRouteTargets).size(), 2u);
    EXPECT_EQ(site.GetTargets(ConfigL3Site::kUmhImportRouteTargets).size(), 2u);
    // Edits 25 and 26 set the UMH lists and leave the flags.
    EXPECT_TRUE(Edit(site, {25}, ValueText(ConfigL3Site::TargetList{Target(8)})));
    EXPECT_EQ(site.GetTargets(ConfigL3Site::kUmhRouteTargets).size(), 1u);
    EXPECT_FALSE(site.GetUmhRouteTargetsFollow());
    // Following again copies at once.
    site.SetUmhRouteTargetsFollow(true);
    // The route targets were cleared above, so the fresh copy is an empty list and replaces
    // Target(8).
    EXPECT_TRUE(site.GetTargets(ConfigL3Site::kUmhRouteTargets).empty());
}

// Enabling works in opposite ways at the two levels. Enabling a sender loads its working copy from
// option A, while enabling the L3 site clears the working copy in its senders and acts when the
// site goes from disabled to enabled.
TEST(BGPConfigL3Site, EnablingClearsTheSendersWorkingOptionA)
{
    ConfigL3Site site;
    site.SetSenderSiteCount(1);
    ConfigMcastSenderSite* sender = site.GetSenderSites().GetByID(1);
    ASSERT_NE(sender, nullptr);
    sender->SetOptionA(true);
    sender->SetEnabled(true);
    EXPECT_TRUE(sender->GetOptionAState());
    site.SetEnabled(true);
    EXPECT_FALSE(sender->GetOptionAState());
    // The working copy is turned on by hand, so a second clearing by the repeated call below would
    // be seen.
    sender->SetOptionAState(true);
    // Already enabled: nothing else changes.
    site.SetEnabled(true);
    EXPECT_TRUE(sender->GetOptionAState());
}

// The parent link is not part of a site's value. A copy starts without a parent, an assigned site
// keeps the one it had, and in both cases the child lists must point to the site that now holds
// them.
TEST(BGPConfigL3Site, CopiesKeepTheirOwnParentAndReparentTheirLists)
{
    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(5);
    ConfigL3Site site = ConfigFieldsCase<ConfigL3Site>::Fields();
    site.SetParent(&neighbor);
    const ConfigL3Site copy(site);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(ValueText(copy), ValueText(site));
    // If the children still named the original as their parent, their paths would run through the
    // wrong site.
    EXPECT_EQ(EmProto_eHal::ConfigTree::ItemAt(copy.GetSenderSites(), 0)->GetParent(), &copy);
    EXPECT_EQ(EmProto_eHal::ConfigTree::ItemAt(copy.GetVPNRouteRanges(), 0)->GetParent(), &copy);
    ConfigL3Site other;
    other.SetParent(&neighbor);
    other = copy;
    EXPECT_EQ(other.GetParent(), &neighbor);
    // The steps 3 and 5 come from the neighbor that was set before the assignment. The 7 is the
    // local id taken over from the copy.
    EXPECT_EQ(PathOf(other), (std::vector<uint32_t>{3, 5, 2, 7}));
}

TEST(BGPConfigL3Site, TakesTheVpnModelsSite)
{
    EVPN::ConfigL3Site vpn;
    vpn.SetLocalId(4);
    vpn.SetEnabled(true);
    vpn.SetRouteTargets({Target(1)});
    vpn.SetImportRouteTargets({Target(2), Target(3)});
    vpn.SetUmhRouteTargets({Target(4)});
    // The UMH import list is empty while the import list has two targets, so a site that filled
    // its UMH list by following would fail the check below.
    vpn.SetUmhImportRouteTargets({});
    EVPN::ConfigRouteRange range;
    range.SetDistinguisherStep(7);
    vpn.AddRouteRange(range);
    range.SetDistinguisherStep(8);
    vpn.AddRouteRange(range);

    // The target starts filled, with one VPN range, two senders and one receiver, so anything the
    // assignment fails to replace is visible.
    ConfigL3Site site = ConfigFieldsCase<ConfigL3Site>::Fields();
    site = vpn;
    EXPECT_EQ(site.GetLocalId(), 4u);
    EXPECT_TRUE(site.IsEnabled());
    EXPECT_EQ(ValueText(site.GetTargets(ConfigL3Site::kImportRouteTargets)), ValueText(vpn.GetImportRouteTargets()));
    EXPECT_EQ(ValueText(site.GetTargets(ConfigL3Site::kUmhRouteTargets)), ValueText(vpn.GetUmhRouteTargets()));
    EXPECT_TRUE(site.GetTargets(ConfigL3Site::kUmhImportRouteTargets).empty());
    // Two ranges, not three: the assigned ranges replace the one already in the site. The step of
    // 8 at index 1 shows that they keep their order.
    ASSERT_EQ(site.GetVPNRouteRanges().Size(), 2u);
    EXPECT_EQ(EmProto_eHal::ConfigTree::ItemAt(site.GetVPNRouteRanges(), 1)->GetVpnRoute().GetDistinguisherStep(), 8u);
    EXPECT_EQ(site.GetSenderSites().Size(), 0u);
    EXPECT_EQ(site.GetReceiverSites().Size(), 0u);
}

TEST(BGPConfigTempMcastSites, ArchiveForms)
{
    // The text starts with 1, followed by word1, the address, the signed count and the flag as 1.
    // The receiver form is the same without the count.
    EXPECT_EQ(ValueText(ConfigFieldsCase<ConfigTempMcastSenderSite>::Fields()),
              "1 4 " + ValueText(IPv4(1, 1, 1, 1)) + "-3 1 ");
    EXPECT_EQ(ValueText(ConfigFieldsCase<ConfigTempMcastReceiverSite>::Fields()),
              "1 4 " + ValueText(IPv4(1, 1, 1, 1)) + "1 ");
}

// ------------------------------------------------------------ sender sites

TEST(BGPConfigMcastSenderSite, ReadsVersions1To7)
{
    using G = bgpversions::Group<ConfigMcastSenderSite>;
    // As for the L3 site, each group spans the versions that hold its parts. Version 5 has the
    // tunnel type with the opaque values as a plain list, and versions 1 to 4 have neither.
    const std::vector<G> groups = {
        {7, 7, {bgpversions::ComponentPart<ConfigMcastSenderSite>()}},
        {6, 7, {{"tunnelType"}, {"opaqueValues"}}},
        {5, 5, {{"tunnelType"}, {"opaqueValues", &WriteOpaqueList<ConfigMcastSenderSite>}}},
        {4, 7, {{"optionF"}}},
        {3, 7, {{"labelPresent"}}},
        {2, 7, {{"extendedTunnelId"}, {"lspId"}, {"countC"}}},
        {1, 7,
         {{"localId"},       {"enabled"},         {"addressFamily"},  {"groupStart"},  {"groupPrefixLength"},
          {"groupCount"},    {"groupMode"},       {"sourceStart"},    {"sourcePrefixLength"},
          {"sourceCount"},   {"wordA"},           {"optionA"},        {"optionB"},     {"p2mpId"},
          {"tunnelId"},      {"optionC"},         {"tunnelLabel"},    {"tunnelLabelStep"},
          {"optionD"},       {"optionE"},         {"valueC"},         {"addressC"},    {"wordD"},
          {"wordE"}}},
    };
    // Both names here stand outside the archive groups: the first is another view of p2mpId, the
    // second is the working copy of option A.
    bgpversions::Check(ConfigFieldsCase<ConfigMcastSenderSite>::Fields(), 7, groups,
                       {"p2mpIdAddress", "optionAState"});
}

TEST(BGPConfigMcastSenderSite, NewSiteArchive)
{
    const ConfigMcastSenderSite site;
    EXPECT_EQ(ValueText(site).rfind("7 ", 0), 0u);
    EXPECT_EQ(site.GetGroupStart().ToString(), "225.0.0.0");
    EXPECT_EQ(site.GetSourceStart().ToString(), "0.0.0.1");
    EXPECT_EQ(site.GetTunnelLabel(), 16u);
    EXPECT_TRUE(site.GetOptionB() && site.GetOptionC() && site.GetOptionD() && site.GetOptionE() &&
                site.GetOptionF());
    EXPECT_FALSE(site.GetOptionA());
}

// The same given address can be stored differently depending on the site's family, and senders and
// receivers must agree on the result, so each case runs on both.
TEST(BGPConfigMcastSenderSite, AddressRules)
{
    struct Case {
        int32_t family;
        uint32_t edit;  // 1 group start, 6 source start
        EmProto_EIPAddress given;
        const char* stored;
    };
    const Case cases[] = {
        {0, 1, IPv4(10, 0, 0, 1), "224.0.1.0"},
        {0, 1, IPv4(224, 0, 0, 9), "224.0.1.0"},
        {0, 1, IPv4(239, 1, 2, 3), "239.1.2.3"},
        {0, 1, IPv4(240, 0, 0, 1), "239.255.255.255"},
        {0, 6, IPv4(127, 0, 0, 1), "0.0.0.1"},
        {0, 6, IPv4(0, 0, 0, 0), "0.0.0.1"},
        {0, 6, IPv4(225, 1, 1, 1), "0.0.0.1"},
        {0, 6, IPv4(10, 1, 1, 1), "10.1.1.1"},
        {1, 1, IPv6Of({0xFF, 0x02}, 1), "FF15:0:0:0:0:0:0:0"},
        {1, 1, IPv6Of({0xFF, 0x05}, 1), "FF05:0:0:0:0:0:0:1"},
        {1, 1, IPv6Of({0x20, 0x01}, 1), "FF15:0:0:0:0:0:0:0"},
        {1, 6, IPv6Of({0xFE, 0x80}, 1), "FEC0:0:0:0:0:0:0:1"},
        {1, 6, IPv6Of({}, 1), "FEC0:0:0:0:0:0:0:1"},
        {1, 6, IPv6Of({}, 0), "FEC0:0:0:0:0:0:0:1"},
        {1, 6, IPv6Of({0xFF, 0x0E}, 1), "FEC0:0:0:0:0:0:0:1"},
        {1, 6, IPv6Of({0x20, 0x01}, 5), "2001:0:0:0:0:0:0:5"},
    };
    for (const Case& c : cases) {
        ConfigMcastSenderSite sender;
        // The family goes first because it selects the rule and also loads default addresses,
        // which would overwrite an address given earlier.
        sender.SetAddressFamily(c.family);
        EXPECT_TRUE(Edit(sender, {c.edit}, ValueText(c.given)));
        EXPECT_EQ((c.edit == 1 ? sender.GetGroupStart() : sender.GetSourceStart()).ToString(), c.stored)
            << c.given.ToString();
        // The receiver keeps the same rules under its own ids.
        ConfigMcastReceiverSite receiver;
        receiver.SetAddressFamily(c.family);
        EXPECT_TRUE(Edit(receiver, {c.edit == 1 ? 5u : 9u}, ValueText(c.given)));
        EXPECT_EQ((c.edit == 1 ? receiver.GetGroupStart() : receiver.GetSourceStart()).ToString(), c.stored);
    }
}

TEST(BGPConfigMcastSenderSite, GroupCountKeepsTheLastGroupInClassD)
{
    ConfigMcastSenderSite site;
    site.SetGroupStart(IPv4(239, 255, 255, 0));
    EXPECT_TRUE(Edit(site, {4}, "1000 "));
    EXPECT_EQ(site.GetGroupCount(), 256u);
    EXPECT_TRUE(Edit(site, {4}, "0 "));
    EXPECT_EQ(site.GetGroupCount(), 1u);
    site.SetGroupStart(IPv4(224, 0, 1, 0));
    EXPECT_TRUE(Edit(site, {4}, "4294967295 "));
    EXPECT_EQ(site.GetGroupCount(), 0xF000000u);
    site.SetAddressFamily(1);
    // The IPv4 limits do not hold for an IPv6 site, which takes the largest 32-bit count.
    EXPECT_TRUE(Edit(site, {4}, "4294967295 "));
    EXPECT_EQ(site.GetGroupCount(), 0xFFFFFFFFu);
}

TEST(BGPConfigMcastSenderSite, FamilyChangeLoadsItsDefaults)
{
    ConfigMcastSenderSite site;
    EXPECT_TRUE(Edit(site, {2}, "1 "));
    EXPECT_EQ(site.GetGroupStart().ToString(), "FF15:0:0:0:0:0:0:0");
    EXPECT_EQ(site.GetSourceStart().ToString(), "FEC0:0:0:0:0:0:0:1");
    EXPECT_EQ(site.GetGroupPrefixLength(), 128u);
    EXPECT_EQ(site.GetSourcePrefixLength(), 128u);
    EXPECT_TRUE(Edit(site, {2}, "0 "));
    EXPECT_EQ(site.GetGroupStart().ToString(), "225.0.0.0");
    EXPECT_EQ(site.GetSourceStart().ToString(), "0.0.0.1");
    EXPECT_EQ(site.GetGroupPrefixLength(), 32u);
    EXPECT_EQ(site.GetSourcePrefixLength(), 32u);
    // 24 is the default length of neither family, so it would be lost if the next edit loaded
    // defaults. Family 2 loads none.
    site.SetGroupPrefixLength(24);
    EXPECT_TRUE(Edit(site, {2}, "2 "));
    EXPECT_EQ(site.GetGroupPrefixLength(), 24u);
}

// Edit 10 writes option A and its working copy, and edit 11 writes the working copy alone.
// Enabling the site then loads the copy from option A, which undoes edit 11.
TEST(BGPConfigMcastSenderSite, OptionAAndItsWorkingCopy)
{
    ConfigMcastSenderSite site;
    EXPECT_TRUE(Edit(site, {10}, "1 "));
    EXPECT_TRUE(site.GetOptionAState());
    EXPECT_TRUE(Edit(site, {11}, "0 "));
    EXPECT_TRUE(site.GetOptionA());
    EXPECT_FALSE(site.GetOptionAState());
    site.SetEnabled(true);
    EXPECT_TRUE(site.GetOptionAState());
}

// The host message is nested: the outer message carries a protocol message, and the data of that
// one begins with the path of the site. The test unpacks the layers in that order, with a loading
// archive for each.
TEST(BGPConfigMcastSenderSite, HostMessageNamesTheSite)
{
    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(1);
    ConfigL3Site l3;
    l3.SetParent(&neighbor);
    l3.SetLocalId(2);
    l3.SetSenderSiteCount(1);
    EmProto_eHal::EmProto_EMessage message;
    EmProto_eHal::ConfigTree::ItemAt(l3.GetSenderSites(), 0)->MakeHostMessage(message);
    EXPECT_EQ(message.GetType(), EmProto_eHal::EmProto_EMessage::kProtocol);
    EXPECT_EQ(message.GetFlag(), 1u);
    EmProto_EArchive body;
    body.SetMode(EmProto_EArchive::kModeLoading);
    body.SetBuffer(message.GetData(), false);
    EmProto_eHal::EmProto_EProtocolMessage inner;
    inner.SerializeIn(body);
    EXPECT_EQ(inner.GetType(), 63u);
    EXPECT_EQ(inner.GetProtocolName().GetName(), "BGP");
    EmProto_EArchive data;
    data.SetMode(EmProto_EArchive::kModeLoading);
    data.SetBuffer(inner.GetData(), false);
    EmProto_EComponentId path;
    path.SerializeIn(data);
    // Read in pairs, the path is 3 and neighbor id 1, 2 and L3 site id 2, then 19 and sender id 1.
    // The parent links set above supply the first two pairs.
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{3, 1, 2, 2, 19, 1}));
}

TEST(BGPConfigMcastSenderSite, EditClamps)
{
    // The getters through plain functions, not member pointers: g++'s vptr
    // check misreads a call through a pointer to a member of a non-primary
    // base (the source count is McastFlowRange's) as a call on a bad object.
    using Site = ConfigMcastSenderSite;
    struct Case {
        uint32_t id;
        uint32_t given;
        uint32_t stored;
        uint32_t (*get)(const Site&);
    };
    // Out-of-range values are accepted and moved to the nearest limit. The label stays within 16
    // to 0xFFFFFF and count C within 1 to 0xFFFF; the label step, tunnel id and LSP id are tested
    // at their upper ends and the source count at its lower end.
    const Case cases[] = {
        {21, 5, 16, [](const Site& s) { return s.GetTunnelLabel(); }},
        {21, 0x1000000, 0xFFFFFF, [](const Site& s) { return s.GetTunnelLabel(); }},
        {22, 0x1000000, 0xFFFFFF, [](const Site& s) { return s.GetTunnelLabelStep(); }},
        {18, 0, 1, [](const Site& s) { return s.GetCountC(); }},
        {18, 0x10000, 0xFFFF, [](const Site& s) { return s.GetCountC(); }},
        {16, 0x10000, 0xFFFF, [](const Site& s) { return s.GetTunnelId(); }},
        {17, 0x10000, 0xFFFF, [](const Site& s) { return s.GetLspId(); }},
        {8, 0, 1, [](const Site& s) { return s.GetSourceCount(); }},
    };
    for (const Case& c : cases) {
        Site site;
        EXPECT_TRUE(Edit(site, {c.id}, std::to_string(c.given) + " "));
        EXPECT_EQ(c.get(site), c.stored) << c.id << " " << c.given;
    }
}

// ---------------------------------------------------------- receiver sites

TEST(BGPConfigMcastReceiverSite, ReadsVersions1And2)
{
    using G = bgpversions::Group<ConfigMcastReceiverSite>;
    // Both versions hold the same fields, and version 2 adds the component part. Every name in the
    // receiver's Defaults() has its place in the group from version 1, so Check needs no list of
    // exceptions.
    const std::vector<G> groups = {
        {2, 2, {bgpversions::ComponentPart<ConfigMcastReceiverSite>()}},
        {1, 2,
         {{"localId"},     {"enabled"},           {"joinKind"},   {"addressFamily"}, {"addressA"},
          {"groupStart"},  {"groupPrefixLength"}, {"groupCount"}, {"groupMode"},     {"sourceStart"},
          {"sourcePrefixLength"}, {"sourceCount"}, {"optionA"},   {"optionB"},       {"valueC"},
          {"addressC"},    {"wordD"},             {"wordE"}}},
    };
    bgpversions::Check(ConfigFieldsCase<ConfigMcastReceiverSite>::Fields(), 2, groups);
}

TEST(BGPConfigMcastReceiverSite, JoinKindOneJoinsOneSource)
{
    ConfigMcastReceiverSite site;
    // 40 lets the test tell an untouched count from one cut to 1: kind 2 keeps it, kind 1 does
    // not.
    site.SetSourceCount(40);
    EXPECT_TRUE(Edit(site, {2}, "2 "));
    EXPECT_EQ(site.GetSourceCount(), 40u);
    EXPECT_TRUE(Edit(site, {2}, "1 "));
    EXPECT_EQ(site.GetSourceCount(), 1u);
    EXPECT_TRUE(Edit(site, {11}, "0 "));
    EXPECT_EQ(site.GetSourceCount(), 1u);
}

// A change of family keeps the leading four bytes. An IPv6 value given to an IPv4 site yields 0A
// 01 02 03, or 10.1.2.3. An IPv4 value given to an IPv6 site goes to the front with zeros behind
// it, giving A01:203 and not an address with the IPv4 part at its end.
TEST(BGPConfigMcastReceiverSite, AddressATakesTheSitesFamily)
{
    ConfigMcastReceiverSite site;
    EXPECT_TRUE(Edit(site, {4}, ValueText(IPv6Of({0x0A, 0x01, 0x02, 0x03}))));
    EXPECT_EQ(site.GetAddressA().ToString(), "10.1.2.3");
    site.SetAddressFamily(1);
    EXPECT_TRUE(Edit(site, {4}, ValueText(IPv4(10, 1, 2, 3))));
    EXPECT_TRUE(site.GetAddressA().IsIPv6());
    EXPECT_EQ(site.GetAddressA().ToString(), "A01:203:0:0:0:0:0:0");
}

// A sender or receiver site that cannot be read is an archive error of the
// whole site, not a site read up to there.
TEST(BGPConfigL3Site, AnUnreadableMulticastSiteFailsTheRead)
{
    ConfigL3Site site;
    site.SetSenderSiteCount(1);
    std::string bytes = ValueText(site);
    const std::string sender = ValueText(*EmProto_eHal::ConfigTree::ItemAt(site.GetSenderSites(), 0));
    // The site's text contains the sender's text whole, so the match starts at the sender's
    // version word and one character can be changed there. Version 7 is the newest a sender
    // writes.
    const size_t at = bytes.find(sender);
    ASSERT_NE(at, std::string::npos);
    // The sender site's version word 7 becomes 8.
    bytes[at] = '8';
    ConfigL3Site read;
    EmProto_EArchive ar = TestReader(bytes);
    // The capture has to start before the read, because the failing class prints its name to
    // standard output before the error reaches this test.
    testing::internal::CaptureStdout();
    EXPECT_THROW(read.SerializeIn(ar), EmProto_ESerializeError);
    // The printed name shows that the sender's read failed, and not some other part of the site
    // that the changed byte might have upset.
    EXPECT_NE(testing::internal::GetCapturedStdout().find("EBGP::ConfigMcastSenderSite::SerializeIn"),
              std::string::npos);
}
