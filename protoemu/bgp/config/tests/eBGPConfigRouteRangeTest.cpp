#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "bgpConfigTestSupport.h"
#include "configFieldsSuite.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPRouteRange.h"
#include "eConfigIPRouteRange.h"
#include "testArchiveUtil.h"

using namespace EBGP;

namespace {

EmProto_EAnyIpRouteRange Prefixes(uint8_t first, unsigned count)
{
    EmProto_EAnyIpRouteRange r;
    r.SetAddress(IPv4(first, 0, 0, 0));
    r.SetMasks(16);
    r.SetCount(count);
    return r;
}

ConfigRouteRange PlainFields()
{
    ConfigRouteRange r;
    r.SetOwnPeerType(1);
    r.SetSendMulticastInSafiMulticast(true);
    r.SetFitInOldNlri(false);
    r.AddExtendedCommunity(ConfigExtendedCommunity());
    r.SetSendZeroCount(true);
    r.SetDelay(5);
    r.SetRouteRange(Prefixes(10, 5));
    r.SetLocalId(7);
    EmProto_EFlapInfo flap;
    flap.Enable();
    r.SetFlapInfo(flap);
    r.SetPartialFlapStart(2);
    r.SetPartialFlapEnd(3);
    r.SetPartialFlapping(true);
    r.GetAttributes().SetMedPresent(true);
    r.SetPackingLow(4);
    r.SetPackingHigh(6);
    r.SetNextHopIncrementMode(2);
    r.SetAggregatorIdIncrementMode(0);
    r.SetNextHopValueMode(0);
    r.SetAsPathPrependMode(3);
    r.SetGenerateUniqueRoutes(true);
    r.SetEnabled(true);
    return r;
}

}  // namespace

template <>
struct ConfigFieldsCase<ConfigRouteRange> {
    static ConfigRouteRange Fields() { return PlainFields(); }
    static const char* Defaults()
    {
        return "ownPeerType = 0\nsendMulticastInSafiMulticast = false\nfitInOldNlri = true\nextendedCommunities = [0]\n"
               "sendZeroCount = false\ndelay = 0\n"
               "routeRange = [2 3 3 0 0 0 0 0 0 2 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 "
               "\\x00\\x00\\x00\\x001 1 1 0]\n"
               "localId = 0\nflapInfo = [1 0 1 0 0 1 0 0]\npartialFlapStart = 0\npartialFlapEnd = 0\n"
               "partialFlapping = false\n"
               "attributes = [4 0 0 0 1 0 1 403771666 17 1 4 \\x00\\x00\\x00\\x000 0 0 0 0 0 0 403771666 17 1 4 "
               "\\x00\\x00\\x00\\x000 403771666 17 1 4 \\x00\\x00\\x00\\x000 0 0 0 1 0]\n"
               "packingLow = 0\npackingHigh = 0\nnextHopIncrementMode = 1\naggregatorIdIncrementMode = 1\n"
               "nextHopValueMode = 1\nasPathPrependMode = 1\ngenerateUniqueRoutes = false\nenabled = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigMPLSRouteRange> {
    static ConfigMPLSRouteRange Fields()
    {
        ConfigMPLSRouteRange r;
        EmProto_eHal::ConfigLabelSpace labels;
        labels.SetStart(100);
        r.SetLabelSpace(labels);
        return r;
    }
    static const char* Defaults()
    {
        return "labelSpace = [1 16 1048575 1 1 1 403771666 17 1 4 \\x00\\x00\\x00\\x000]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigVPNRouteRange> {
    static ConfigVPNRouteRange Fields()
    {
        ConfigVPNRouteRange r;
        r.SetRouteStepAcrossVrf(IPv4(0, 1, 0, 0));
        r.SetDistinguisherCount(9);
        r.SetRdAdminStepAcrossVrfAddress(IPv4(0, 0, 0, 2));
        r.SetRdAdminStepAcrossVrf(3);
        r.SetRdAssignedStepAcrossVrf(4);
        EVPN::ConfigRouteRange vpn;
        vpn.SetRouteRange(Prefixes(20, 3));
        r.SetVpnRoute(vpn);
        return r;
    }
    static const char* Defaults()
    {
        return "routeStepAcrossVrf = 0.0.0.0\ndistinguisherCount = 1\nrdAdminStepAcrossVrfAddress = 0.0.0.1\n"
               "rdAdminStepAcrossVrf = 1\nrdAssignedStepAcrossVrf = 1\n"
               "vpnRoute = [4 1 16 1048575 1 1 1 403771666 17 1 4 \\x00\\x00\\x00\\x000 2 3 3 0 0 0 0 0 0 2 1 0 1 0 "
               "0 0 0 0 0 0 0 0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \\x00\\x00\\x00\\x001 1 1 0 0 2 0 4 0 "
               "403771666 17 1 4 \\x00\\x00\\x00\\x000 0 0 0 403771666 17 1 4 \\x00\\x00\\x00\\x000 1 1 1 0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using BGPRouteRangeClasses = testing::Types<ConfigRouteRange, ConfigMPLSRouteRange, ConfigVPNRouteRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPRouteRanges, ConfigFieldsSuite, BGPRouteRangeClasses);

TEST(BGPConfigRouteRange, DefaultsOfTheThreeKinds)
{
    const ConfigRouteRange plain;
    EXPECT_EQ(plain.GetAsPathPrependMode(), 1u);
    EXPECT_TRUE(plain.GetFitInOldNlri());
    EXPECT_EQ(plain.GetNextHopIncrementMode(), 1u);
    EXPECT_EQ(plain.GetNextHopValueMode(), 1u);
    EXPECT_FALSE(plain.GetAttributes().GetLocalPrefPresent());
    // Labelled and VPN ranges start with the internal defaults.
    const ConfigMPLSRouteRange mpls;
    EXPECT_EQ(mpls.GetAsPathPrependMode(), 0u);
    EXPECT_TRUE(mpls.GetAttributes().GetLocalPrefPresent());
    const ConfigVPNRouteRange vpn;
    EXPECT_EQ(vpn.GetAsPathPrependMode(), 0u);
    EXPECT_TRUE(vpn.GetAttributes().GetLocalPrefPresent());
    EXPECT_EQ(vpn.GetRdAdminStepAcrossVrfAddress(), IPv4(0, 0, 0, 1));
    EXPECT_EQ(vpn.GetDistinguisherCount(), 1u);
    EXPECT_EQ(vpn.GetVpnFlags(), 1u);
    EXPECT_EQ(vpn.GetVpnCategory(), 1u);
    EXPECT_EQ(vpn.GetVpnAddress1().GetFamily(), 0);
}

// Versions 1 to 9 of the plain form: each adds its items in front.
TEST(BGPConfigRouteRange, PlainVersions)
{
    const ConfigRouteRange fields = PlainFields();
    const std::string full = ArchiveText(fields);
    // The tail every version carries, from localId on: the newest form's
    // items after the route range.
    const std::string prefixes = ArchiveText(fields.GetRouteRange());
    const size_t at = full.find(prefixes);
    ASSERT_NE(at, std::string::npos);
    const std::string tail = full.substr(at + prefixes.size());
    const std::string communities = "1 " + ArchiveText(ConfigExtendedCommunity());
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent2());
    struct Case {
        unsigned version;
        std::string front;
    };
    const Case cases[] = {
        {2, prefixes},
        {3, "5 " + prefixes},
        {4, "1 5 " + prefixes},
        {5, communities + "1 5 " + prefixes},
        {6, "0 " + communities + "1 5 " + prefixes},
        {7, "1 0 " + communities + "1 5 " + prefixes},
        {8, component + "1 0 " + communities + "1 5 " + prefixes},
        {9, "1 " + component + "1 0 " + communities + "1 5 " + prefixes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ConfigRouteRange r;
        r.SetFitInOldNlri(false);
        EmProto_EArchive ar = TestReader(std::to_string(c.version) + " " + c.front + tail);
        r.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(r.GetRouteRange(), fields.GetRouteRange());
        EXPECT_EQ(r.GetLocalId(), 7u);
        EXPECT_EQ(r.GetAsPathPrependMode(), 3u);
        EXPECT_TRUE(r.GetEnabled());
        EXPECT_EQ(r.GetDelay(), c.version >= 3 ? 5u : 0u);
        EXPECT_EQ(r.GetSendZeroCount(), c.version >= 4);
        EXPECT_EQ(r.GetExtendedCommunityCount(), c.version >= 5 ? 1u : 0u);
        // The reader sets the flag before it reads.
        EXPECT_EQ(r.GetFitInOldNlri(), c.version < 6);
        EXPECT_EQ(r.GetSendMulticastInSafiMulticast(), c.version >= 7);
        EXPECT_EQ(r.GetOwnPeerType(), c.version >= 9 ? 1 : 0);
    }
    // The first form takes its prefixes from the configured-range record,
    // which the newer forms write empty and drop.
    EXPECT_EQ(tail.substr(0, tail.find(ArchiveText(fields.GetFlapInfo()))), "7 2 0 ");
    const EmProto_eHal::EmProto_ConfigIPv4RouteRange configured(IPv4(172, 16, 0, 0), 20, 20);
    EmProto_EArchive record = TestWriter();
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(record, &configured);
    const std::string v1Tail = "7 " + record.ToText() + tail.substr(std::string("7 2 0 ").size());
    ConfigRouteRange v1;
    EmProto_EArchive ar = TestReader("1 " + v1Tail);
    v1.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(v1.GetRouteRange().GetAddress(), IPv4(172, 16, 0, 0));
    EXPECT_EQ(v1.GetRouteRange().GetMaskStart(), 20);
    ConfigRouteRange v2;
    EmProto_EArchive ar2 = TestReader("2 " + prefixes + v1Tail);
    v2.SerializeIn(ar2);
    EXPECT_EQ(ar2.Remaining(), 0u);
    EXPECT_EQ(v2.GetRouteRange(), fields.GetRouteRange());
    for (const char* bad : {"0 ", "10 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigRouteRange>(bad); }),
                  "EBGP::ConfigRouteRange::SerializeIn");
    }
}

TEST(BGPConfigRouteRange, MPLSWrapsThePlainForm)
{
    ConfigMPLSRouteRange r = ConfigFieldsCase<ConfigMPLSRouteRange>::Fields();
    r.SetDelay(3);
    const std::string text = ArchiveText(r);
    EXPECT_EQ(text, "1 " + ArchiveText(static_cast<const ConfigRouteRange&>(r)) + ArchiveText(r.GetLabelSpace()));
    const ConfigMPLSRouteRange back = FromArchiveText<ConfigMPLSRouteRange>(text);
    EXPECT_EQ(back.GetDelay(), 3u);
    EXPECT_EQ(back.GetLabelSpace().GetStart(), 100u);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigMPLSRouteRange>("2 "); }),
              "EBGP::ConfigMPLSRouteRange::SerializeIn");
    // 19 is the label space; others are the plain range's.
    const std::vector<uint32_t> delay = {14};
    EmProto_EArchive ar = TestReader("8 ");
    EXPECT_TRUE(r.ProcessEdit(delay.begin(), delay.end(), ar));
    EXPECT_EQ(r.GetDelay(), 8u);
    const std::vector<uint32_t> unknown = {25};
    EmProto_EArchive none = TestReader("8 ");
    EXPECT_FALSE(r.ProcessEdit(unknown.begin(), unknown.end(), none));
}

TEST(BGPConfigRouteRange, VPNVersions)
{
    ConfigVPNRouteRange fields = ConfigFieldsCase<ConfigVPNRouteRange>::Fields();
    fields.SetLocalId(6);
    fields.SetDelay(2);
    const std::string full = ArchiveText(fields);
    const std::string vpnRoute = ArchiveText(fields.GetVpnRoute());
    const std::string plain = ArchiveText(static_cast<const ConfigRouteRange&>(fields));
    const ConfigVPNRouteRange v8 = FromArchiveText<ConfigVPNRouteRange>(full);
    EXPECT_EQ(v8.GetDistinguisherCount(), 9u);
    EXPECT_EQ(v8.GetRdAdminStepAcrossVrf(), 3u);
    EXPECT_EQ(v8.GetDelay(), 2u);
    EXPECT_EQ(v8.GetRouteRange(), fields.GetRouteRange());

    // Version 7: the plain range's archive and the VPN route; the count
    // comes from the VPN route.
    EVPN::ConfigRouteRange route = fields.GetVpnRoute();
    route.SetDistinguisherCount(70000);
    route.SetDistinguisherMode(EVPN::ConfigRouteRange::kModeAssignedNumber);
    route.SetDistinguisherStep(12);
    const ConfigVPNRouteRange v7 = FromArchiveText<ConfigVPNRouteRange>("7 " + plain + ArchiveText(route));
    EXPECT_EQ(v7.GetDistinguisherCount(), 0xFFFFu);
    EXPECT_EQ(v7.GetDelay(), 2u);
    EXPECT_EQ(v7.GetVpnRoute().GetRouteDistinguisher().GetAssignedNumber(), 12u);

    // The first six versions carried the values one by one.
    const std::string attributes = ArchiveText(ConfigAttributes());
    const std::string flap = ArchiveText(EmProto_EFlapInfo());
    route.SetDistinguisherMode(EVPN::ConfigRouteRange::kModeAdministrator);
    route.SetDistinguisherStep(70000);
    const std::string rest = "4 " + ArchiveText(route) + "11 12 " + attributes + "13 14 0 1 1 ";
    struct Case {
        unsigned version;
        std::string front;
    };
    const Case cases[] = {
        {1, ""},
        {2, "1 "},
        {3, flap + "1 "},
        {4, "2 0 0 " + flap + "1 "},
        {5, "9 2 0 0 " + flap + "1 "},
        {6, "1 9 2 0 0 " + flap + "1 "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        ConfigVPNRouteRange r;
        EmProto_EArchive ar = TestReader(std::to_string(c.version) + " " + c.front + rest);
        r.SerializeIn(ar);
        EXPECT_EQ(ar.Remaining(), 0u);
        EXPECT_EQ(r.GetLocalId(), 4u);
        EXPECT_EQ(r.GetPartialFlapStart(), 11u);
        EXPECT_EQ(r.GetPackingHigh(), 14u);
        EXPECT_EQ(r.GetAggregatorIdIncrementMode(), 0u);
        EXPECT_TRUE(r.GetEnabled());
        EXPECT_EQ(r.GetPartialFlapping(), c.version >= 2);
        EXPECT_EQ(r.GetAsPathPrependMode(), c.version >= 4 ? 2u : 0u);
        EXPECT_EQ(r.GetDelay(), c.version >= 5 ? 9u : 0u);
        EXPECT_EQ(r.GetSendZeroCount(), c.version >= 6);
        // The administrator takes the step, two octets for a type-0
        // distinguisher; the count stays this range's own.
        EXPECT_EQ(r.GetVpnRoute().GetRouteDistinguisher().GetAsNumber(), 0xFFFFu);
        EXPECT_EQ(r.GetDistinguisherCount(), 1u);
    }
    for (const char* bad : {"0 ", "9 "}) {
        EXPECT_EQ(SerializeErrorOf([&] { FromArchiveText<ConfigVPNRouteRange>(bad); }),
                  "EBGP::ConfigVPNRouteRange::SerializeIn");
    }
}

TEST(BGPConfigRouteRange, VPNStepClampsByDistinguisherType)
{
    struct Case {
        uint16_t type;
        uint32_t admin, assigned;
    };
    const Case cases[] = {{0, 0xFFFF, 70000}, {1, 0xFFFF, 0xFFFF}, {2, 70000, 0xFFFF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ConfigVPNRouteRange r;
        r.GetVpnRoute().GetRouteDistinguisher().SetType(c.type);
        r.SetRdAdminStepAcrossVrf(70000);
        r.SetRdAssignedStepAcrossVrf(70000);
        EXPECT_EQ(r.GetRdAdminStepAcrossVrf(), c.admin);
        EXPECT_EQ(r.GetRdAssignedStepAcrossVrf(), c.assigned);
        // The same by edit.
        ConfigVPNRouteRange e;
        e.GetVpnRoute().GetRouteDistinguisher().SetType(c.type);
        for (uint32_t id : {23u, 24u}) {
            const std::vector<uint32_t> path = {id};
            EmProto_EArchive ar = TestReader("70000 ");
            EXPECT_TRUE(e.ProcessEdit(path.begin(), path.end(), ar));
        }
        EXPECT_EQ(e.GetRdAdminStepAcrossVrf(), c.admin);
        EXPECT_EQ(e.GetRdAssignedStepAcrossVrf(), c.assigned);
    }
    const std::pair<uint32_t, uint32_t> counts[] = {{0, 1}, {1, 1}, {0xFFFF, 0xFFFF}, {70000, 0xFFFF}};
    for (const auto& [given, stored] : counts) {
        ConfigVPNRouteRange r;
        r.SetDistinguisherCount(given);
        EXPECT_EQ(r.GetDistinguisherCount(), stored) << given;
    }
}

TEST(BGPConfigRouteRange, PeerTypeAndPaths)
{
    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(5);
    neighbor.SetPeerType(ConfigNeighborRange::kPeerExternal);

    ConfigRouteRange plain;
    plain.SetLocalId(2);
    EXPECT_EQ(PathOf(plain), (std::vector<uint32_t>{1, 2}));
    plain.SetParent(&neighbor);
    EXPECT_EQ(plain.GetPeerType(), 1);
    EXPECT_EQ(PathOf(plain), (std::vector<uint32_t>{3, 5, 1, 2}));
    // A copy keeps the peer type it was seen with, not the parent.
    const ConfigRouteRange copy(plain);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetPeerType(), 1);
    // Null leaves the parent; another kind of component clears it.
    plain.SetParent(nullptr);
    EXPECT_EQ(plain.GetParent(), &neighbor);
    const ConfigL3Site site;
    plain.SetParent(&site);
    EXPECT_EQ(plain.GetParent(), nullptr);

    ConfigMPLSRouteRange mpls;
    mpls.SetLocalId(4);
    mpls.SetParent(&neighbor);
    EXPECT_EQ(mpls.GetPeerType(), 1);
    EXPECT_EQ(PathOf(mpls), (std::vector<uint32_t>{3, 5, 3, 4}));

    ConfigL3Site l3;
    l3.SetLocalId(8);
    ConfigVPNRouteRange vpn;
    vpn.SetLocalId(9);
    vpn.SetOwnPeerType(1);
    vpn.SetParent(&l3);
    // A site without a neighbour range: the range's own peer type.
    EXPECT_EQ(vpn.GetPeerType(), 1);
    neighbor.SetPeerType(ConfigNeighborRange::kPeerInternal);
    l3.SetParent(&neighbor);
    EXPECT_EQ(vpn.GetPeerType(), 0);
    EXPECT_EQ(PathOf(vpn), (std::vector<uint32_t>{3, 5, 2, 8, 2, 9}));
}

TEST(BGPConfigRouteRange, PeerDefaults)
{
    ConfigRouteRange r;
    r.GetAttributes().SetLocalPref(100);
    r.ApplyExternalDefaults();
    EXPECT_EQ(r.GetAsPathPrependMode(), 1u);
    EXPECT_FALSE(r.GetAttributes().GetLocalPrefPresent());
    EXPECT_EQ(r.GetAttributes().GetLocalPref(), 100u);
    r.ApplyInternalDefaults();
    EXPECT_EQ(r.GetAsPathPrependMode(), 0u);
    EXPECT_TRUE(r.GetAttributes().GetLocalPrefPresent());
    EXPECT_EQ(r.GetAttributes().GetLocalPref(), 0u);
}

TEST(BGPConfigRouteRange, VPNCopiesItsMessageValuesButTwo)
{
    ConfigVPNRouteRange r = ConfigFieldsCase<ConfigVPNRouteRange>::Fields();
    ConfigL3Site site;
    r.SetParent(&site);
    const ConfigVPNRouteRange copy(r);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(ArchiveText(copy), ArchiveText(r));
    ConfigVPNRouteRange assigned;
    assigned = r;
    EXPECT_EQ(ArchiveText(assigned), ArchiveText(r));
    // Edits 20 and 22 replace the address whole; 1 goes to the plain part.
    const std::vector<uint32_t> path = {20};
    unsigned char v6[16] = {0x20, 0x01};
    EmProto_EArchive ar = TestReader(ArchiveText(EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6)));
    EXPECT_TRUE(assigned.ProcessEdit(path.begin(), path.end(), ar));
    EXPECT_TRUE(assigned.GetRouteStepAcrossVrf().IsIPv6());
}

TEST(BGPConfigRouteRange, InitFromLegacy)
{
    EBGPRouteRange legacy;
    legacy.SetAddress(IPv4(10, 1, 0, 0));
    legacy.SetMasks(24);
    legacy.SetCount(12);
    legacy.SetEnabled(true);
    legacy.GetRouteConfig().SetPackingLow(3);
    legacy.GetRouteConfig().SetPackingHigh(9);
    legacy.GetRouteConfig().SetNextHopIncrementMode(2);
    legacy.GetRouteConfig().SetNextHopValueMode(0);
    legacy.GetRouteConfig().SetAggregatorIdIncrementMode(0);
    legacy.GetRouteConfig().SetPrependAsMode(4);
    ConfigRouteRange r;
    r.InitFromLegacy(legacy);
    EXPECT_EQ(r.GetRouteRange().GetAddress(), IPv4(10, 1, 0, 0));
    EXPECT_EQ(r.GetRouteRange().GetMaskStart(), 24);
    EXPECT_EQ(r.GetRouteRange().GetCount(), 12u);
    EXPECT_TRUE(r.GetEnabled());
    EXPECT_EQ(r.GetPackingLow(), 3);
    EXPECT_EQ(r.GetPackingHigh(), 9);
    EXPECT_EQ(r.GetNextHopIncrementMode(), 2u);
    EXPECT_EQ(r.GetNextHopValueMode(), 0u);
    EXPECT_EQ(r.GetAggregatorIdIncrementMode(), 0u);
    EXPECT_EQ(r.GetAsPathPrependMode(), 4u);
    // The legacy list's defaults: ORIGIN and NEXT_HOP on, the rest off.
    EXPECT_TRUE(r.GetAttributes().GetOriginPresent());
    EXPECT_TRUE(r.GetAttributes().GetNextHopPresent());
    EXPECT_FALSE(r.GetAttributes().GetMedPresent());
    EXPECT_FALSE(r.GetAttributes().GetAsPathPresent());
}
