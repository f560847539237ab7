/*
 * Tests three BGP configuration classes: a prefix filter, the import settings for opaque routes
 * and the UMH selection route range. Each ConfigFieldsCase specialization hands the shared
 * ConfigFieldsSuite an object with changed fields and the text expected from a default one, and
 * the single tests reuse Fields() as a sample. Those tests cover what is particular to each class:
 * limits on edits and setters, the versions an archive may have, and the paths by which an edit
 * finds its object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eBGPConfigNeighborRange.h"
#include "bgpConfigTestSupport.h"
#include "configFieldsSuite.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigRouteRange.h"
#include "testArchiveUtil.h"

using namespace EBGP;

// The specializations have to stand before the suite is instantiated, since the primary template
// would otherwise be used first. Each field set here differs from the default text below, so a
// field lost in a copy or an archive can be noticed.
template <>
struct ConfigFieldsCase<ConfigPrefixFilter> {
    static ConfigPrefixFilter Fields()
    {
        ConfigPrefixFilter f;
        // The address goes in before the length because its family sets the upper limit of the
        // length, 32 or 128.
        f.SetAddress(IPv4(10, 0, 0, 0));
        f.SetPrefixLength(8);
        f.SetMode(2);
        f.SetFlag(true);
        return f;
    }
    static const char* Defaults() { return "address = 0.0.0.0\nprefixLength = 24\nmode = 1\nflag = false\n"; }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigOpaqueRouteImportFilters> {
    static ConfigOpaqueRouteImportFilters Fields()
    {
        // All ten fields depart from their defaults. The number 5000 also lies inside the range
        // that an edit enforces, so an edit keeps it as it is.
        ConfigOpaqueRouteImportFilters f;
        f.SetFormat(ConfigOpaqueRouteImportFilters::kFormatCisco);
        f.SetLocalId(3);
        f.SetFileName("routes.txt");
        f.SetValue3(-2);
        f.SetFlag4(true);
        f.SetNumber(5000);
        f.SetFlag7(true);
        f.SetFlag8(true);
        f.SetFlag6(true);
        f.SetFlagA(true);
        return f;
    }
    static const char* Defaults()
    {
        return "format = \"Orva Format\"\nlocalId = 0\nfileName = \"\"\nvalue3 = 1\nflag4 = false\nnumber = 80000\n"
               "flag7 = false\nflag8 = false\nflag6 = false\nflagA = false\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

template <>
struct ConfigFieldsCase<ConfigUmhSelectionRouteRange> {
    static ConfigUmhSelectionRouteRange Fields()
    {
        ConfigUmhSelectionRouteRange r;
        r.SetRouteStepAcrossVrf(IPv4(0, 1, 0, 0));
        r.SetDistinguisherCount(9);
        r.SetRdAdminStepAcrossVrfAddress(IPv4(0, 0, 0, 2));
        r.SetRdAdminStepAcrossVrf(3);
        r.SetRdAssignedStepAcrossVrf(4);
        // The nested range is built apart and then set whole; one changed step is enough to tell
        // it from the default one.
        EVPN::ConfigRouteRange vpn;
        vpn.SetDistinguisherStep(5);
        r.SetVpnRoute(vpn);
        return r;
    }
    static const char* Defaults()
    {
        // The nested route appears as a bracketed run of raw values and not field by field, so a
        // changed default inside EVPN::ConfigRouteRange would alter this expected text as well.
        return "routeStepAcrossVrf = 0.0.0.0\ndistinguisherCount = 1\nrdAdminStepAcrossVrfAddress = 0.0.0.1\n"
               "rdAdminStepAcrossVrf = 1\nrdAssignedStepAcrossVrf = 1\n"
               "vpnRoute = [4 1 16 1048575 1 1 1 403771666 17 1 4 \\x00\\x00\\x00\\x000 2 3 3 0 0 0 0 0 0 2 1 "
               "0 1 0 0 0 0 0 0 0 0 "
               "0 0 0 0 0 0 0 1 24 24 403771666 17 1 4 \\x00\\x00\\x00\\x001 1 1 0 0 2 0 4 0 403771666 17 1 4 "
               "\\x00\\x00\\x00\\x000 0 0 0 "
               "403771666 17 1 4 \\x00\\x00\\x00\\x000 1 1 1 0]\n";
    }
    static std::set<std::string> Unset() { return {}; }
    static std::set<std::string> Coupled() { return {}; }
};

using FilterClasses = testing::Types<ConfigPrefixFilter, ConfigOpaqueRouteImportFilters, ConfigUmhSelectionRouteRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(BGPFilters, ConfigFieldsSuite, FilterClasses);

// The setter cuts a length to what the current address family allows: 40 becomes 32 for the
// default IPv4 address, and 200 becomes 128 once an IPv6 address is set. A mode of 0 is raised to
// 1.
TEST(BGPConfigPrefixFilter, LimitsAndArchive)
{
    ConfigPrefixFilter f;
    f.SetPrefixLength(40);
    EXPECT_EQ(f.GetPrefixLength(), 32u);
    // The other fourteen octets are zero-initialized, which gives the address 2001::.
    unsigned char v6[16] = {0x20, 0x01};
    f.SetAddress(EmProto_EIPAddress(v6, EmProto_EIPAddress::kFamilyIPv6));
    f.SetPrefixLength(200);
    EXPECT_EQ(f.GetPrefixLength(), 128u);
    f.SetMode(0);
    EXPECT_EQ(f.GetMode(), 1u);
    const ConfigPrefixFilter v4 = ConfigFieldsCase<ConfigPrefixFilter>::Fields();
    // Version 1, the address in its own archive form, then length 8, mode 2 and the flag as 1.
    EXPECT_EQ(ArchiveText(v4), "1 " + ArchiveText(IPv4(10, 0, 0, 0)) + "8 2 1 ");
    EXPECT_EQ(FromArchiveText<ConfigPrefixFilter>(ArchiveText(v4)), v4);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigPrefixFilter>("2 "); }),
              "EBGP::ConfigPrefixFilter::SerializeIn");
}

TEST(BGPConfigImportFilters, VersionsAndTheFormatOfOldOnes)
{
    const std::string component = ArchiveText(EmProto_eHal::ConfigComponent2());
    // A string is stored as its length, a space and the bare characters with nothing after them,
    // which is why -2 follows the file name directly. The tail holds local ID 3, the ten-character
    // name, value3, flag4, the number and the four remaining flags.
    const std::string tail = "3 10 routes.txt-2 1 5000 1 1 1 1 ";
    const ConfigOpaqueRouteImportFilters fields = ConfigFieldsCase<ConfigOpaqueRouteImportFilters>::Fields();
    // Version 3 puts the component part ahead of the format; version 2 starts with the format at
    // once and shares the tail.
    EXPECT_EQ(ArchiveText(fields), "3 " + component + "9 Cisco IOS" + tail);
    EXPECT_EQ(FromArchiveText<ConfigOpaqueRouteImportFilters>("2 9 Cisco IOS" + tail).GetFileName(), "routes.txt");
    // The first form had no format: a ".txt" file was the other kind.
    struct Case {
        const char* file;
        const char* format;
    };
    // The name must end in exactly .txt, in lower case: a.txt.gz merely contains it and x.TXT
    // differs in case, so both get the other format.
    const Case cases[] = {{"routes.txt", "Cisco IOS"}, {"routes.csv", "Orva Format"}, {"routes", "Orva Format"},
                          {"a.txt.gz", "Orva Format"}, {"x.TXT", "Orva Format"}};
    for (const Case& c : cases) {
        const std::string file(c.file);
        // 999 is below the minimum of 1000 that edits enforce, so it reveals whether the reader
        // clamps.
        const std::string text = "1 3 " + std::to_string(file.size()) + " " + file + "-2 1 999 1 1 1 1 ";
        const ConfigOpaqueRouteImportFilters old = FromArchiveText<ConfigOpaqueRouteImportFilters>(text);
        EXPECT_EQ(old.GetFormat(), c.format) << c.file;
        // Archives are taken as they are.
        EXPECT_EQ(old.GetNumber(), 999u);
    }
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigOpaqueRouteImportFilters>("4 "); }),
              "EBGP::ConfigOpaqueRouteImportFilters::SerializeIn");
}

TEST(BGPConfigImportFilters, EditsPathsAndSkips)
{
    ConfigOpaqueRouteImportFilters f;
    // Edit 5 holds the number between 1000 and 100000: 999 is raised by one, 100001 is lowered by
    // one, and 1000 itself passes.
    const std::pair<uint32_t, uint32_t> numbers[] = {{999, 1000}, {1000, 1000}, {100001, 100000}, {5000, 5000}};
    for (const auto& [given, stored] : numbers) {
        const std::vector<uint32_t> path = {5};
        EmProto_EArchive ar = TestReader(std::to_string(given) + " ");
        EXPECT_TRUE(f.ProcessEdit(path.begin(), path.end(), ar));
        EXPECT_EQ(f.GetNumber(), stored);
    }
    // A path to an import filter has four ids with 44 in third place. One id fewer, one more, or
    // 42 in that place is turned down.
    EXPECT_TRUE(ConfigOpaqueRouteImportFilters::IsImportFilterPath({3, 1, 44, 2}));
    EXPECT_FALSE(ConfigOpaqueRouteImportFilters::IsImportFilterPath({3, 1, 44}));
    EXPECT_FALSE(ConfigOpaqueRouteImportFilters::IsImportFilterPath({3, 1, 42, 2}));
    EXPECT_FALSE(ConfigOpaqueRouteImportFilters::IsImportFilterPath({3, 1, 44, 2, 1}));

    // Each kind of value read whole and dropped: a string, a signed 16-bit
    // value, a bool, a 32-bit value; other ids read nothing.
    struct Case {
        uint32_t id;
        const char* value;
        bool taken;
    };
    // For ids 1 and 10 the call returns false and the whole value must still be there, so that
    // whatever handles the path next reads from the right place.
    const Case cases[] = {{2, "5 a.txt", true}, {9, "9 Cisco IOS", true}, {3, "-7 ", true}, {4, "1 ", true},
                          {6, "1 ", true},      {7, "0 ", true},         {8, "1 ", true},  {5, "70 ", true},
                          {1, "1 ", false},     {10, "1 ", false}};
    for (const Case& c : cases) {
        const std::vector<uint32_t> path = {c.id};
        EmProto_EArchive ar = TestReader(c.value);
        EXPECT_EQ(ConfigOpaqueRouteImportFilters::SkipImportFilterEdit(path.begin(), path.end(), ar), c.taken) << c.id;
        EXPECT_EQ(ar.Remaining(), c.taken ? 0u : std::string(c.value).size()) << c.id;
    }
    f.SetFlag4(true);
    // The number still holds 5000 from the last edit above, so 80000 afterwards shows that Reset()
    // brings back the default.
    f.Reset();
    EXPECT_FALSE(f.GetFlag4());
    EXPECT_EQ(f.GetNumber(), 80000u);
}

TEST(BGPConfigUmhSelectionRouteRange, FormPathAndClamps)
{
    ConfigUmhSelectionRouteRange r = ConfigFieldsCase<ConfigUmhSelectionRouteRange>::Fields();
    EXPECT_EQ(r.GetAsPathPrependMode(), 0u);
    const std::string text = ArchiveText(r);
    // The cast picks the archive form of the base class. Finding it inside the full text shows
    // that the base is stored as one unbroken piece.
    const std::string plain = ArchiveText(static_cast<const ConfigRouteRange&>(r));
    EXPECT_EQ(text.substr(0, 2), "1 ");
    EXPECT_NE(text.find(plain), std::string::npos);
    EXPECT_EQ(ArchiveText(FromArchiveText<ConfigUmhSelectionRouteRange>(text)), text);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigUmhSelectionRouteRange>("2 "); }),
              "EBGP::ConfigUmhSelectionRouteRange::SerializeIn");

    ConfigNeighborRange neighbor;
    neighbor.SetLocalId(1);
    ConfigL3Site site;
    site.SetLocalId(2);
    site.SetParent(&neighbor);
    r.SetParent(&site);
    r.SetLocalId(3);
    EmProto_EComponentId id;
    r.GetIDPath(id);
    // In pairs from the neighbor down: 3 and its ID 1, 2 and site ID 2, 29 and range ID 3. The ids
    // come from the chain of parents, so a wrong or missing parent would change the path.
    EXPECT_EQ(id.AsVector(), (std::vector<uint32_t>{3, 1, 2, 2, 29, 3}));

    struct Case {
        uint16_t type;
        uint32_t admin, assigned;
    };
    const Case cases[] = {{0, 0xFFFF, 70000}, {1, 0xFFFF, 0xFFFF}, {2, 70000, 0xFFFF}};
    for (const Case& c : cases) {
        ConfigUmhSelectionRouteRange e;
        for (uint32_t field : {23u, 24u}) {
            // The steps are entered under the opposite type, 2 for case 0 and 0 for case 2, and
            // the type is switched afterwards. Case 0 thus checks that Reclamp() leaves the
            // administrator step within 65535. In case 2 it was already cut to 65535 on entry, and
            // the switch to a type with a wider administrator does not bring 70000 back.
            e.GetVpnRoute().GetRouteDistinguisher().SetType(2 - c.type);
            const std::vector<uint32_t> path = {field};
            EmProto_EArchive ar = TestReader("70000 ");
            EXPECT_TRUE(e.ProcessEdit(path.begin(), path.end(), ar));
        }
        // The limits again for the type the distinguisher has now.
        e.GetVpnRoute().GetRouteDistinguisher().SetType(c.type);
        e.Reclamp();
        if (c.type == 1) {
            EXPECT_EQ(e.GetRdAdminStepAcrossVrf(), 0xFFFFu);
            EXPECT_EQ(e.GetRdAssignedStepAcrossVrf(), 0xFFFFu);
        } else {
            EXPECT_EQ(e.GetRdAdminStepAcrossVrf(), std::min(c.admin, 0xFFFFu)) << c.type;
        }
    }
    // Other ids are the plain range's.
    const std::vector<uint32_t> delay = {14};
    EmProto_EArchive ar = TestReader("4 ");
    EXPECT_TRUE(r.ProcessEdit(delay.begin(), delay.end(), ar));
    EXPECT_EQ(r.GetDelay(), 4u);
}
