// The VPN route range: its record, the versions 1 to 4 and copies.
#include <gtest/gtest.h>

#include <string>

#include "eConfigIPRouteRange.h"
#include "eVPNConfigRouteRange.h"
#include "vpnTestSupport.h"

using EVPN::ConfigRouteRange;
using namespace vpntest;

namespace routerangetest {

// A range with every field off its default.
ConfigRouteRange Populated()
{
    ConfigRouteRange r;
    r.SetLocalId(12);
    r.GetRouteRange().SetAddress(Ip("10.20.0.0"));
    r.GetRouteRange().SetCount(50);
    r.GetRouteDistinguisher().SetType(1);
    r.GetRouteDistinguisher().SetIpAddress(Ip("192.0.2.1"));
    r.GetRouteDistinguisher().SetAssignedNumber(7);
    r.SetDistinguisherCount(4);
    r.SetDistinguisherStep(3);
    r.SetDistinguisherMode(ConfigRouteRange::kModeAdministrator);
    r.GetLabelSpace().SetStart(1000);
    r.SetRangeFlag(true);
    return r;
}

std::string EmptyRange()
{
    EmProto_EArchive ar = TestWriter();
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(ar, nullptr);
    return ar.ToText();
}

}  // namespace routerangetest

using namespace routerangetest;

TEST(VPNRouteRange, DefaultsAndTheRecord)
{
    const ConfigRouteRange r;
    EXPECT_EQ(r.GetLocalId(), 0u);
    EXPECT_EQ(r.GetDistinguisherCount(), 1u);
    EXPECT_EQ(r.GetDistinguisherStep(), 1u);
    EXPECT_EQ(r.GetDistinguisherMode(), 1u);
    EXPECT_FALSE(r.GetRangeFlag());
    EXPECT_FALSE(r.GetRouteRange().IsEnabled());
    ASSERT_NE(r.GetRouteRange().GetConfigRange(), nullptr);
    EXPECT_TRUE(r.GetRouteRange().GetAddress().IsIPv4());
    EXPECT_EQ(r.GetRouteDistinguisher().GetType(), 0u);
    EXPECT_EQ(r.GetLabelSpace().GetStart(), 16u);
    EXPECT_EQ(r.GetLabelSpace().GetEnd(), 0xFFFFFu);

    // Version, label space, routes, ID, an empty configured range ("2 0 "),
    // distinguisher, its count, step and mode, the flag.
    EXPECT_EQ(EmptyRange(), "2 0 ");
    const ConfigRouteRange p = Populated();
    EXPECT_EQ(Bytes(p), "4 " + Bytes(p.GetLabelSpace()) + Bytes(p.GetRouteRange()) + "12 2 0 " +
                            Bytes(p.GetRouteDistinguisher()) + "4 3 0 1 ");
}

TEST(VPNRouteRange, WrittenAndReadBack)
{
    for (const ConfigRouteRange& source : {ConfigRouteRange(), Populated()}) {
        ConfigRouteRange read;
        Read(read, Bytes(source));
        EXPECT_EQ(Bytes(read), Bytes(source));
    }
}

// Versions 1 and 2 begin further into the record; what they do not carry
// keeps the value it had.
TEST(VPNRouteRange, EachVersionReadsItsItems)
{
    const ConfigRouteRange p = Populated();
    const std::string labels = Bytes(p.GetLabelSpace());
    const std::string routes = Bytes(p.GetRouteRange());
    const std::string rest = "12 " + EmptyRange() + Bytes(p.GetRouteDistinguisher()) + "4 3 0 1 ";
    const struct {
        unsigned version;
        bool labels, routes;
    } cases[] = {{1, false, false}, {2, false, true}, {3, true, true}, {4, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("version " + std::to_string(c.version));
        ConfigRouteRange r;
        Read(r, std::to_string(c.version) + " " + (c.labels ? labels : "") + (c.routes ? routes : "") + rest);
        EXPECT_EQ(r.GetLabelSpace().GetStart(), c.labels ? 1000u : 16u);
        EXPECT_EQ(r.GetRouteRange().GetCount(), c.routes ? 50u : ConfigRouteRange().GetRouteRange().GetCount());
        EXPECT_EQ(r.GetLocalId(), 12u);
        EXPECT_EQ(r.GetRouteDistinguisher(), p.GetRouteDistinguisher());
        EXPECT_EQ(r.GetDistinguisherCount(), 4u);
        EXPECT_EQ(r.GetDistinguisherStep(), 3u);
        EXPECT_EQ(r.GetDistinguisherMode(), 0u);
        EXPECT_TRUE(r.GetRangeFlag());
    }
}

// A configured range in the place of the empty one is read and dropped; the
// fields behind it are still found.
TEST(VPNRouteRange, AConfiguredRangeInTheRecordIsSkipped)
{
    const ConfigRouteRange p = Populated();
    EmProto_EArchive ar = TestWriter();
    EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataOut(ar, p.GetRouteRange().GetConfigRange());
    const std::string range = ar.ToText();
    ASSERT_NE(range, EmptyRange());
    ConfigRouteRange r;
    Read(r, "1 12 " + range + Bytes(p.GetRouteDistinguisher()) + "4 3 0 1 ");
    EXPECT_EQ(r.GetDistinguisherCount(), 4u);
    EXPECT_TRUE(r.GetRangeFlag());
    EXPECT_EQ(Bytes(r.GetRouteRange()), Bytes(ConfigRouteRange().GetRouteRange()));
}

TEST(VPNRouteRange, UnknownVersionsChangeNothing)
{
    const ConfigRouteRange p = Populated();
    for (const char* archive : {"0 ", "5 "}) {
        ConfigRouteRange r = p;
        EXPECT_EQ(SerializeErrorOf([&] { Read(r, archive); }), "EVPN::ConfigRouteRange::SerializeIn");
        EXPECT_EQ(Bytes(r), Bytes(p));
    }
}

TEST(VPNRouteRange, CopiesTakeEveryField)
{
    const ConfigRouteRange p = Populated();
    const ConfigRouteRange copy(p);
    EXPECT_EQ(Bytes(copy), Bytes(p));
    EXPECT_NE(copy.GetRouteRange().GetConfigRange(), p.GetRouteRange().GetConfigRange());
    ConfigRouteRange assigned;
    assigned = p;
    EXPECT_EQ(Bytes(assigned), Bytes(p));
    ConfigRouteRange& self = assigned;
    assigned = self;
    EXPECT_EQ(Bytes(assigned), Bytes(p));
}
