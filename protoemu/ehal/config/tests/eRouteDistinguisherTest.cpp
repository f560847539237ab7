#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eConfigLabelSpace.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"
#include "testArchiveUtil.h"
#include "testAddress.h"

using EVPN::ConfigRouteDistinguisher;
using EmProto_eHal::ConfigLabelSpace;
using EmProto_eHal::ConfigLabelSpaceId;
using EmProto_eHal::EVPLSId;

namespace {

using testsupport::Ip;

ConfigRouteDistinguisher Rd(uint16_t type, uint32_t admin, uint32_t assigned)
{
    ConfigRouteDistinguisher rd;
    rd.SetType(type);
    rd.SetAsNumber(admin);
    rd.SetAssignedNumber(assigned);
    return rd;
}

template <typename T>
bool Edit(T& value, std::vector<uint32_t> fields, const std::string& archived)
{
    EmProto_EArchive ar = TestReader(archived);
    return value.ProcessEdit(fields.begin(), fields.end(), ar);
}

}  // namespace

TEST(RouteDistinguisher, Clamps)
{
    ConfigRouteDistinguisher rd;
    rd.SetAsNumber(70000);
    EXPECT_EQ(rd.GetAsNumber(), 65535u);
    rd.SetType(2);
    rd.SetAsNumber(70000);
    rd.SetAsNumberStep(70000);
    EXPECT_EQ(rd.GetAsNumber(), 70000u);
    rd.SetType(0);
    EXPECT_EQ(rd.GetAsNumber(), 65535u);
    EXPECT_EQ(rd.GetAsNumberStep(), 65535u);
    rd.SetType(2);
    EXPECT_EQ(rd.GetAsNumber(), 65535u);

    ConfigRouteDistinguisher t1;
    t1.SetType(1);
    t1.SetAssignedNumber(100000);
    t1.SetAssignedNumberStep(100000);
    EXPECT_EQ(t1.GetAssignedNumber(), 65535u);
    EXPECT_EQ(t1.GetAssignedNumberStep(), 65535u);
    t1.SetType(0);
    t1.SetAssignedNumber(100000);
    EXPECT_EQ(t1.GetAssignedNumber(), 100000u);
    t1.SetType(2);
    EXPECT_EQ(t1.GetAssignedNumber(), 65535u);
}

TEST(RouteDistinguisher, Increments)
{
    ConfigRouteDistinguisher t1 = Rd(1, 0, 65535);
    t1.IncrementAssignedNumber(1);
    EXPECT_EQ(t1.GetAssignedNumber(), 0u);
    t1.SetIpAddress(Ip("10.0.0.255"));
    t1.IncrementAdministrator(1);
    EXPECT_EQ(t1.GetIpAddress().ToString(), "10.0.1.0");

    ConfigRouteDistinguisher t2 = Rd(2, 70000, 65535);
    t2.IncrementAssignedNumber(1);
    EXPECT_EQ(t2.GetAssignedNumber(), 65536u);
    t2.IncrementAdministrator(5);
    EXPECT_EQ(t2.GetAsNumber(), 70005u);

    ConfigRouteDistinguisher t3 = Rd(3, 1, 1);
    t3.IncrementAdministrator(5);
    t3.IncrementAssignedNumber(5);
    EXPECT_EQ(t3.GetAsNumber(), 1u);
    EXPECT_EQ(t3.GetAssignedNumber(), 1u);
}

TEST(RouteDistinguisher, TextAndEquality)
{
    EXPECT_EQ(Rd(0, 65000, 100).ToString(), "65000:100");
    ConfigRouteDistinguisher t1 = Rd(1, 0, 7);
    t1.SetIpAddress(Ip("10.0.0.1"));
    EXPECT_EQ(t1.ToString(), "10.0.0.1:7");
    EXPECT_EQ(Rd(2, 4200000000u, 9).ToString(), "4200000000:9");

    ConfigRouteDistinguisher odd = Rd(3, 1, 1);
    EXPECT_EQ(odd.ToString(), "");
    EXPECT_FALSE(odd == odd);

    ConfigRouteDistinguisher a = Rd(0, 1, 2), b = Rd(0, 1, 2);
    b.SetAsNumberStep(9);
    b.SetAuxiliaryValue(4);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, Rd(2, 1, 2));
    EXPECT_NE(a, Rd(0, 1, 3));
    ConfigRouteDistinguisher c = t1;
    c.SetAsNumber(55);
    EXPECT_EQ(c, t1);
    c.SetIpAddress(Ip("10.0.0.2"));
    EXPECT_NE(c, t1);
}

TEST(RouteDistinguisher, ArchiveVersions)
{
    ConfigRouteDistinguisher rd = Rd(2, 70000, 9);
    rd.SetAsNumberStep(3);
    rd.SetAssignedNumberStep(4);
    rd.SetAuxiliaryValue(5);
    rd.SetIpAddress(Ip("1.2.3.4"));
    const std::string zero = ArchiveText(EmProto_EIPAddress());
    const std::string ip = ArchiveText(Ip("1.2.3.4"));
    EXPECT_EQ(ArchiveText(rd), "4 3 " + zero + "4 5 2 70000 " + ip + "9 ");
    ConfigRouteDistinguisher back = FromArchiveText<ConfigRouteDistinguisher>(ArchiveText(rd));
    EXPECT_EQ(back, rd);
    EXPECT_EQ(back.GetAsNumberStep(), 3u);
    EXPECT_EQ(back.GetAssignedNumberStep(), 4u);
    EXPECT_EQ(back.GetAuxiliaryValue(), 5u);

    // Older versions leave the fields they lack alone; reading never clamps.
    struct Case {
        std::string text;
        uint16_t type;
        uint32_t as, aux;
    } cases[] = {
        {"1 2 100 " + ip + "7 ", 2, 100, 5},
        {"1 0 65636 " + ip + "7 ", 0, 100, 5},  // a 16-bit token
        {"2 8 2 100 " + ip + "7 ", 2, 100, 8},
        {"3 8 0 70000 " + ip + "7 ", 0, 70000, 8},
    };
    for (const Case& c : cases) {
        ConfigRouteDistinguisher r = rd;
        EmProto_EArchive ar = TestReader(c.text);
        ar >> r;
        EXPECT_EQ(r.GetType(), c.type) << c.text;
        EXPECT_EQ(r.GetAsNumber(), c.as) << c.text;
        EXPECT_EQ(r.GetAuxiliaryValue(), c.aux) << c.text;
        EXPECT_EQ(r.GetAssignedNumber(), 7u);
        EXPECT_EQ(r.GetAsNumberStep(), 3u);
        EXPECT_EQ(r.GetAssignedNumberStep(), 4u);
    }
    for (const char* bad : {"0 ", "5 ", ""}) {
        EXPECT_EQ(SerializeErrorOf([bad] { FromArchiveText<ConfigRouteDistinguisher>(bad); }),
                  "EVPN::ConfigRouteDistinguisher::SerializeIn");
    }
}

TEST(RouteDistinguisher, WireForms)
{
    struct Row {
        std::vector<unsigned char> bytes;
        bool target;
        uint16_t type;
        const char* text;
    } rows[] = {
        {{0x00, 0x00, 0xFD, 0xE8, 0x00, 0x01, 0x86, 0xA0}, false, 0, "65000:100000"},
        {{0x00, 0x01, 0x0A, 0x01, 0x02, 0x03, 0x00, 0x07}, false, 1, "10.1.2.3:7"},
        {{0x00, 0x02, 0x00, 0x01, 0x11, 0x70, 0xFF, 0xFF}, false, 2, "70000:65535"},
        {{0x00, 0x05, 0x0A, 0x01, 0x02, 0x03, 0x00, 0x07}, false, 5, ""},
        {{0x00, 0x02, 0xFD, 0xE8, 0x00, 0x00, 0x00, 0x64}, true, 0, "65000:100"},
        {{0x01, 0x02, 0xC0, 0xA8, 0x00, 0x01, 0x01, 0x00}, true, 1, "192.168.0.1:256"},
        {{0x02, 0x02, 0x00, 0x00, 0xFD, 0xE8, 0x00, 0x0A}, true, 2, "65000:10"},
    };
    for (const Row& r : rows) {
        ConfigRouteDistinguisher rd = r.target ? DecodeRouteTarget(r.bytes.data())
                                               : DecodeRouteDistinguisher(r.bytes.data());
        EXPECT_EQ(rd.GetType(), r.type);
        EXPECT_EQ(rd.ToString(), r.text);
    }

    const std::vector<unsigned char> tail{0xEE, 0x00, 0x00, 0xFD, 0xE8, 0x00, 0x00, 0x00, 0x64};
    EmProto_EBlob blob(tail.data(), static_cast<unsigned>(tail.size()));
    ConfigRouteDistinguisher rd = Rd(0, 1, 1);
    EXPECT_TRUE(DecodeRouteDistinguisher(blob, 1, rd));
    EXPECT_EQ(rd.ToString(), "65000:100");
    rd = Rd(0, 1, 1);
    EXPECT_FALSE(DecodeRouteDistinguisher(blob, 2, rd));
    EXPECT_FALSE(DecodeRouteTarget(blob, 0xFFFFFFFF, rd));
    EXPECT_EQ(rd.ToString(), "1:1");
}

TEST(RouteDistinguisher, EncodedFormsReadBack)
{
    const std::vector<std::vector<unsigned char>> known = {
        {0x00, 0x00, 0xFD, 0xE8, 0x00, 0x01, 0x86, 0xA0},
        {0x00, 0x01, 0x0A, 0x01, 0x02, 0x03, 0x00, 0x07},
        {0x00, 0x02, 0x00, 0x01, 0x11, 0x70, 0xFF, 0xFF},
    };
    for (const auto& bytes : known) {
        unsigned char out[8];
        std::memset(out, 0xEE, sizeof out);
        DecodeRouteDistinguisher(bytes.data()).EncodeToBytes(out);
        EXPECT_EQ(std::vector<unsigned char>(out, out + 8), bytes);
    }
    // The assigned number of type 1 is 16 bits wide on the wire.
    ConfigRouteDistinguisher rd;
    rd.SetType(1);
    rd.SetIpAddress(Ip("1.1.1.1"));
    rd.SetAssignedNumber(100);
    unsigned char out[8];
    rd.EncodeToBytes(out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8),
              (std::vector<unsigned char>{0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x64}));
    rd.SetType(5);
    rd.EncodeToBytes(out);
    EXPECT_EQ(std::vector<unsigned char>(out, out + 8), std::vector<unsigned char>(8, 0)) << "an unknown type";
}

TEST(VplsId, DefaultsAndClamps)
{
    EVPLSId id;
    EXPECT_EQ(id.GetType(), 0);
    EXPECT_EQ(id.ToString(), "(100:1)");
    EXPECT_EQ(id.GetIpAddress().ToString(), "1.1.1.1");

    id.SetSecondNumber(70000);
    EXPECT_EQ(id.GetSecondNumber(), 70000u);
    id.SetAssignedNumber(70000);
    EXPECT_EQ(id.GetAssignedNumber(), 65535u);

    EVPLSId t1;
    t1.SetType(2);
    t1.SetAssignedNumber(70000);
    t1.SetType(0);
    t1.SetSecondNumber(70000);
    t1.SetType(1);
    EXPECT_EQ(t1.GetAssignedNumber(), 65535u);
    EXPECT_EQ(t1.GetSecondNumber(), 65535u);

    EVPLSId t2;
    t2.SetType(2);
    t2.SetAssignedNumber(70000);
    t2.SetType(0);
    t2.SetSecondNumber(70000);
    t2.SetType(2);
    EXPECT_EQ(t2.GetAssignedNumber(), 65535u);  // clamped by type 0 before
    EXPECT_EQ(t2.GetSecondNumber(), 65535u);
    t2.SetAssignedNumber(70000);
    EXPECT_EQ(t2.GetAssignedNumber(), 70000u);
}

TEST(VplsId, ExtendedCommunityTable)
{
    EVPLSId t0;
    t0.SetSecondNumber(0x12345678);

    EVPLSId t1;
    t1.SetType(1);
    t1.SetIpAddress(Ip("10.1.2.3"));
    t1.SetSecondNumber(5);

    EVPLSId t2;
    t2.SetType(2);
    t2.SetAssignedNumber(0x0001FDE8);
    t2.SetSecondNumber(0x1234);

    struct Row {
        const EVPLSId* id;
        uint32_t first, second;
        const char* text;
    } rows[] = {
        {&t0, 0x000A0064, 0x12345678, "(100:305419896)"},
        {&t1, 0x010A0A01, 0x02030005, "(10.1.2.3:5)"},
        {&t2, 0x020A0001, 0xFDE81234, "(130536:4660)"},
    };
    for (const Row& r : rows) {
        uint32_t first = 0, second = 0;
        r.id->ToExtendedCommunity(first, second);
        EXPECT_EQ(first, r.first) << r.text;
        EXPECT_EQ(second, r.second) << r.text;
        EXPECT_EQ(r.id->ToString(), r.text);
    }

    EVPLSId odd;
    odd.SetType(7);
    uint32_t first = 0xAAAA, second = 0xBBBB;
    odd.ToExtendedCommunity(first, second);
    EXPECT_EQ(first, 0xAAAAu);
    EXPECT_EQ(second, 0xBBBBu);
}

TEST(VplsId, Archive)
{
    EVPLSId id;
    EXPECT_EQ(ArchiveText(id), "1 " + ArchiveText(Ip("1.1.1.1")) + "100 1 0 ");
    // Reading does not clamp.
    EVPLSId back = FromArchiveText<EVPLSId>("1 " + ArchiveText(Ip("9.9.9.9")) + "70000 70000 1 ");
    EXPECT_EQ(back.GetType(), 1);
    EXPECT_EQ(back.GetAssignedNumber(), 70000u);
    EXPECT_EQ(back.GetSecondNumber(), 70000u);
    EXPECT_EQ(back.ToString(), "(9.9.9.9:70000)");
    EVPLSId copy;
    copy = back;
    EXPECT_EQ(copy, back);
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EVPLSId>("2 "); }), "EmProto_eHal::EVPLSId::SerializeIn");
}

TEST(LabelSpace, DefaultArchive)
{
    ConfigLabelSpace s;
    EXPECT_EQ(ArchiveText(s), "1 16 1048575 1 1 1 " + ArchiveText(EmProto_EIPAddress()) + "0 ");
    s.GetId().SetAddress(Ip("10.0.0.1"));
    s.GetId().SetLabelSpace(7);
    ConfigLabelSpace back = FromArchiveText<ConfigLabelSpace>(ArchiveText(s));
    EXPECT_EQ(back.GetId(), s.GetId());
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigLabelSpace>("2 "); }),
              "EmProto_eHal::ConfigLabelSpace::SerializeIn");
    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<ConfigLabelSpace>("1 16 17 1 1 3 "); }),
              "EmProto_eHal::ConfigLabelSpaceId::SerializeIn");
}

TEST(LabelSpace, EditsClamp)
{
    ConfigLabelSpace s;
    ASSERT_TRUE(Edit(s, {2}, "100 "));
    EXPECT_TRUE(Edit(s, {1}, "200 "));
    EXPECT_EQ(s.GetStart(), 100u);
    s.Reset();
    ASSERT_TRUE(Edit(s, {1}, "50 "));
    EXPECT_TRUE(Edit(s, {2}, "10 "));
    EXPECT_EQ(s.GetEnd(), 50u);

    EXPECT_TRUE(Edit(s, {3}, "0 "));
    EXPECT_EQ(s.GetStep(), 1u);
    EXPECT_TRUE(Edit(s, {3}, "9 "));
    EXPECT_EQ(s.GetStep(), 9u);
    EXPECT_TRUE(Edit(s, {4}, "7 "));
    EXPECT_EQ(s.GetMode(), 1u);
    EXPECT_TRUE(Edit(s, {4}, "0 "));
    EXPECT_EQ(s.GetMode(), 0u);

    // Field 5 with a further field ID edits the id's field, reading no address.
    EmProto_EArchive ar = TestReader("70000 ");
    std::vector<uint32_t> path{5, 2};
    EXPECT_TRUE(s.ProcessEdit(path.begin(), path.end(), ar));
    EXPECT_EQ(s.GetId().GetLabelSpace(), 65535u);
    EXPECT_TRUE(ar.AtEnd());
    EXPECT_FALSE(Edit(s, {5, 3}, "1 "));

    EXPECT_TRUE(Edit(s, {5, 1}, ArchiveText(Ip("10.9.9.9"))));
    EXPECT_EQ(s.GetId().GetAddress().ToString(), "10.9.9.9");

    ConfigLabelSpaceId id;
    id.SetAddress(Ip("10.0.0.2"));
    id.SetLabelSpace(3);
    EXPECT_TRUE(Edit(s, {5}, ArchiveText(id)));
    EXPECT_EQ(s.GetId(), id);

    EXPECT_FALSE(Edit(s, {}, "1 "));
    EXPECT_FALSE(Edit(s, {6}, "1 "));
}

TEST(LabelSpace, ArchiveDoesNotEnforceOrder)
{
    const std::string id = ArchiveText(ConfigLabelSpaceId());
    ConfigLabelSpace s = FromArchiveText<ConfigLabelSpace>("1 500 100 0 5 " + id);
    EXPECT_EQ(s.GetStart(), 500u);
    EXPECT_EQ(s.GetEnd(), 100u);
    EXPECT_EQ(s.GetStep(), 0u);
    EXPECT_EQ(s.GetMode(), 5u);
    s.SetStart(400);
    EXPECT_EQ(s.GetStart(), 100u);

    ConfigLabelSpace other;
    other = s;
    EXPECT_EQ(other.GetMode(), 5u);
    other.Reset();
    EXPECT_EQ(other.GetStart(), 16u);
    EXPECT_EQ(other.GetEnd(), 0xFFFFFu);
    other.Swap(s);
    EXPECT_EQ(other.GetStart(), 100u);
    EXPECT_EQ(s.GetStart(), 16u);

    ConfigLabelSpaceId a;
    a.SetAddress(Ip("1.2.3.4"));
    a.SetLabelSpace(9);
    a.Reset();
    EXPECT_EQ(a, ConfigLabelSpaceId());
}
