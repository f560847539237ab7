#include <gtest/gtest.h>

#include <bit>
#include <string>

#include "eArchive.h"
#include "eIPAddress.h"
#include "eMACAddress.h"
#include "eTrafficEngineeringData.h"
#include "eUID.h"

using EmProto_eHal::FieldPath;
using TE = EmProto_ETrafficEngineeringData;

namespace {

EIEEFloat Bw(float v)
{
    return EIEEFloat::FromBits(std::bit_cast<uint32_t>(v));
}

EmProto_EArchive Loading(const std::string& text)
{
    EmProto_EArchive ar;
    ar.SetBuffer(static_cast<unsigned>(text.size()), text.data(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

template <typename T>
std::string Stored(const T& value)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << value;
    return ar.ToText();
}

std::string FloatForm(const EIEEFloat& f)
{
    return Stored(f);
}

TE::Entry MakeEntry(int type, uint32_t number1)
{
    TE::Entry e;
    e.type = type;
    e.number1 = number1;
    e.flag2 = true;
    e.number2 = 77;
    e.value = Bw(2.5f);
    const unsigned char bytes[3] = {1, 2, 3};
    e.bytes = EmProto_EBlob(bytes, 3);
    return e;
}

}  // namespace

TEST(TrafficEngineering, DefaultsAndClear)
{
    TE te;
    EXPECT_TRUE(te.GetOptionFlagB());
    EXPECT_FALSE(te.GetOptionFlagA());
    EXPECT_EQ(te.GetOptionValue(), 0u);
    EXPECT_EQ(te.GetAdminGroup(), 0u);
    EXPECT_EQ(te.GetTEMetric(), 0u);
    EXPECT_TRUE(te.GetEntries().empty());
    const std::string fresh = Stored(te);
    te.SetAdminGroup(5).SetTEMetric(6);
    te.SetOptionFlagB(false);
    te.AddEntry(MakeEntry(16, 0));
    te.Clear();
    EXPECT_EQ(Stored(te), fresh);
    EXPECT_EQ(te.GetSubTlvLength(), 0u);

    EXPECT_EQ(te.GetUnreservedBandwidth(8), EIEEFloat());
    te.SetUnreservedBandwidth(8, Bw(1.0f));
    for (unsigned p = 0; p < 8; ++p) EXPECT_EQ(te.GetUnreservedBandwidth(p), EIEEFloat());
    te.SetAdminGroup(0x01020304);
    EXPECT_EQ(te.GetAdminGroupBytes().ToHexString(), "01 02 03 04");
    const unsigned char two[2] = {9, 9};
    te.SetAdminGroupFromBytes(EmProto_EBlob(two, 2));
    EXPECT_EQ(te.GetAdminGroup(), 0x01020304u);
    const unsigned char four[4] = {0, 0, 1, 2};
    te.SetAdminGroupFromBytes(EmProto_EBlob(four, 4));
    EXPECT_EQ(te.GetAdminGroup(), 0x102u);
}

TEST(TrafficEngineering, RoundTripAndSubTlvLength)
{
    TE te;
    te.SetAdminGroup(0xF0).SetTEMetric(20);
    te.SetMaxBandwidth(Bw(1.0e9f));
    te.SetMaxReservableBandwidth(Bw(5.0e8f));
    for (unsigned p = 0; p < 8; ++p) te.SetUnreservedBandwidth(p, Bw(100.0f * static_cast<float>(p)));
    te.SetOptionFlagA(true);
    te.SetOptionFlagB(false);
    te.SetOptionValue(42);
    te.AddEntry(MakeEntry(14, 3));
    te.AddEntry(MakeEntry(16, 0));
    te.AddEntry(MakeEntry(34, 0));
    te.AddEntry(MakeEntry(22, 0));
    EXPECT_EQ(te.GetSubTlvLength(), 14u + 7u + 10u + 6u);

    const std::string text = Stored(te);
    EXPECT_EQ(text.substr(0, 13), "5 0 1 42 4 14");
    EmProto_EArchive in = Loading(text);
    TE back;
    in >> back;
    EXPECT_EQ(Stored(back), text);
    EXPECT_EQ(back.GetSubTlvLength(), 37u);
    ASSERT_EQ(back.GetEntries().size(), 4u);
    EXPECT_EQ(back.GetEntries()[0].bytes.ToHexString(), "01 02 03");
    EXPECT_TRUE(back.GetEntries()[0].flag2);
    EXPECT_EQ(back.GetEntries()[0].number2, 77u);
    EXPECT_EQ(back.GetUnreservedBandwidth(7), Bw(700.0f));

    TE copy(te);
    EXPECT_EQ(copy.GetSubTlvLength(), 37u);
    TE other;
    other.Swap(copy);
    EXPECT_EQ(other.GetTEMetric(), 20u);
    EXPECT_EQ(copy.GetTEMetric(), 0u);
}

TEST(TrafficEngineering, OlderVersions)
{
    const std::string tail = FloatForm(Bw(10.0f)) + FloatForm(Bw(20.0f));
    std::string unreserved;
    for (int i = 0; i < 8; ++i) unreserved += FloatForm(Bw(1.0f));

    TE v4;
    EmProto_EArchive a4 = Loading("4 1 9 0 30 7 " + tail + unreserved);
    a4 >> v4;
    EXPECT_TRUE(v4.GetOptionFlagA());
    EXPECT_TRUE(v4.GetOptionFlagB());
    EXPECT_EQ(v4.GetOptionValue(), 9u);
    EXPECT_EQ(v4.GetTEMetric(), 30u);
    EXPECT_EQ(v4.GetAdminGroup(), 7u);
    EXPECT_EQ(v4.GetMaxReservableBandwidth(), Bw(20.0f));

    TE v3;
    EmProto_EArchive a3 = Loading("3 1 16 0 1 0 0 " + FloatForm(Bw(3.0f)) + "1 2 " + std::string("\x01\x02") + "31 8 " +
                                  tail + unreserved);
    a3 >> v3;
    ASSERT_EQ(v3.GetEntries().size(), 1u);
    EXPECT_EQ(v3.GetSubTlvLength(), 7u);
    EXPECT_EQ(v3.GetTEMetric(), 31u);
    EXPECT_EQ(v3.GetAdminGroup(), 8u);

    TE v2;
    EmProto_EArchive a2 = Loading("2 32 9 " + tail + unreserved);
    a2 >> v2;
    EXPECT_EQ(v2.GetTEMetric(), 32u);
    EXPECT_EQ(v2.GetAdminGroup(), 9u);
    EXPECT_EQ(v2.GetUnreservedBandwidth(3), Bw(1.0f));

    TE v1;
    EmProto_EArchive a1 = Loading("1 33 1 4 " + std::string("\x00\x00\x01\x02", 4) + tail + unreserved);
    a1 >> v1;
    EXPECT_EQ(v1.GetTEMetric(), 33u);
    EXPECT_EQ(v1.GetAdminGroup(), 0x102u);
    EXPECT_EQ(v1.GetMaxBandwidth(), Bw(10.0f));
    TE short1;
    EmProto_EArchive s1 = Loading("1 33 1 2 " + std::string("\x01\x02", 2) + tail + unreserved);
    s1 >> short1;
    EXPECT_EQ(short1.GetAdminGroup(), 0u);
    EXPECT_EQ(short1.GetMaxBandwidth(), Bw(10.0f));

    for (const char* bad : {"6 ", "0 ", "3 99999 "}) {
        EmProto_EArchive ar = Loading(bad);
        TE t;
        try {
            ar >> t;
            FAIL() << bad;
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), "EmProto_ETrafficEngineeringData::SerializeIn");
        }
    }
}

TEST(TrafficEngineering, FieldEdits)
{
    TE te;
    EmProto_EArchive m = Loading("12 ");
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{1}, m));
    EXPECT_EQ(te.GetTEMetric(), 12u);
    EmProto_EArchive g = Loading("255 ");
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{2}, g));
    EXPECT_EQ(te.GetAdminGroup(), 255u);
    EmProto_EArchive b = Loading(FloatForm(Bw(8.0f)));
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{3}, b));
    EXPECT_EQ(te.GetMaxBandwidth(), Bw(8.0f));
    EmProto_EArchive r = Loading(FloatForm(Bw(9.0f)));
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{4}, r));
    EXPECT_EQ(te.GetMaxReservableBandwidth(), Bw(9.0f));
    EmProto_EArchive u = Loading(FloatForm(Bw(3.0f)));
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{5, 3}, u));
    EXPECT_EQ(te.GetUnreservedBandwidth(3), Bw(3.0f));
    EmProto_EArchive high = Loading(FloatForm(Bw(4.0f)));
    EXPECT_TRUE(te.ApplyFieldEdit(FieldPath{5, 9}, high));
    EXPECT_TRUE(high.AtEnd());
    EmProto_EArchive alone = Loading(FloatForm(Bw(4.0f)));
    EXPECT_FALSE(te.ApplyFieldEdit(FieldPath{5}, alone));
    EXPECT_FALSE(te.ApplyFieldEdit(FieldPath{}, alone));
    EXPECT_FALSE(te.ApplyFieldEdit(FieldPath{6}, alone));
    EXPECT_EQ(alone.GetReadPosition(), 0u);
}

TEST(UID, ModifiedEui64)
{
    EmProto_EUID id;
    id.FromMACAddress(EmProto_EMACAddress("00:11:22:33:44:55"));
    EXPECT_EQ(id.GetBlob().ToHexString(), "02 11 22 FF FE 33 44 55");
    EmProto_EIPAddress ll;
    ll.SetKind(3);
    id.ToIPv6LinkLocal(ll);
    EXPECT_EQ(ll.ToString(), "FE80:0:0:0:211:22FF:FE33:4455");
    EXPECT_EQ(ll.GetKind(), 3);
    EmProto_EMACAddress back;
    EXPECT_TRUE(id.ToMACAddress(back));
    EXPECT_EQ(back.ToString(), "00:11:22:33:44:55");

    EmProto_EIPAddress direct;
    EmProto_EUID other;
    other.MACToIPv6LinkLocal(EmProto_EMACAddress("02:00:00:00:00:01"), direct);
    EXPECT_EQ(other.GetBytes()[0], 0x00);
    EXPECT_EQ(direct.ToString(), "FE80:0:0:0:0:FF:FE00:1");

    EmProto_EMACAddress shortMac;
    const unsigned char two[2] = {1, 2};
    shortMac.Assign(EmProto_EBlob(two, 2));
    other.FromMACAddress(shortMac);
    EXPECT_EQ(other.GetBlob().ToHexString(), "00 00 00 FF FE 00 00 00");

    EmProto_EUID plain;
    const unsigned char raw[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    plain.Set(raw, 8);
    EmProto_EMACAddress untouched("aa:bb:cc:dd:ee:ff");
    EXPECT_FALSE(plain.ToMACAddress(untouched));
    EXPECT_EQ(untouched.ToString(), "aa:bb:cc:dd:ee:ff");
}

TEST(UID, BytesTextAndArchive)
{
    EmProto_EUID id;
    const unsigned char three[3] = {1, 2, 3};
    id.SetFromBlob(EmProto_EBlob(three, 3));
    EXPECT_EQ(id.GetBlob().ToHexString(), "01 02 03 00 00 00 00 00");
    const unsigned char ten[10] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    id.SetFromBlob(EmProto_EBlob(ten, 10));
    EXPECT_EQ(id.GetBlob().ToHexString(), "09 08 07 06 05 04 03 02");
    id.SetFromBlob(EmProto_EBlob());
    EXPECT_EQ(id, EmProto_EUID());
    id.Set("router12345", 11);
    EXPECT_EQ(id.ToText(), "router12");
    id.Set("ab", 3);
    EXPECT_EQ(id.ToText(), "ab");
    id.Set(nullptr, 5);
    EXPECT_EQ(id.ToText(), "");

    EmProto_EUID a;
    a.Set("\x01\x02\x03\x04\x05\x06\x07\x08", 8);
    EXPECT_TRUE(a != EmProto_EUID());
    const std::string text = Stored(a);
    EXPECT_EQ(text, std::string("1 1 8 ") + "\x01\x02\x03\x04\x05\x06\x07\x08");
    EmProto_EArchive in = Loading(text);
    EmProto_EUID back;
    in >> back;
    EXPECT_EQ(back, a);
    EmProto_EArchive bad = Loading("2 1 8 abcdefgh");
    try {
        bad >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EUID::SerializeIn");
    }
    const EmProto_EUID copy(a);
    EmProto_EUID s;
    s.Swap(a);
    EXPECT_EQ(s, copy);
    EXPECT_EQ(a, EmProto_EUID());
}
