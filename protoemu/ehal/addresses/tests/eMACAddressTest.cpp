/*
 * Covers a MAC address stored as a blob and a range that generates addresses from a start, a step
 * and a count. Addresses are parsed by Mac and mostly compared in printed form, which also reveals
 * how many bytes the blob holds. That size matters, since some ways of filling an address
 * normalise it to six bytes while others keep the size given. The range tests build on the address
 * arithmetic and then check that two archive layouts load into the same object.
 */
#include <gtest/gtest.h>

#include <string>

#include "eArchive.h"
#include "eMACAddress.h"
#include "testArchiveUtil.h"

namespace {

// Text that cannot be parsed yields the all-zero address and no error, so a typing slip in a
// literal would quietly test zero.
EmProto_EMACAddress Mac(const char* text)
{
    return EmProto_EMACAddress(text);
}

std::string Stored(const EmProto_EMACAddressRange& r)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    ar << r;
    return ar.ToText();
}

}  // namespace

TEST(MACAddress, TextParsing)
{
    // Six colon-separated hex groups are required, each at most 0xFF; whatever follows the sixth
    // is ignored. A group may have a single digit, a 0x prefix or a leading blank, but must start
    // with something readable as hex.
    struct Case {
        const char* text;
        const char* printed;
    } cases[] = {
        {"00:1a:2b:3c:4d:5e", "00:1a:2b:3c:4d:5e"},
        {"0:1A:2b:3:4:5", "00:1a:2b:03:04:05"},
        {"00:11:22:33:44:55:66", "00:11:22:33:44:55"},
        {"00:11:22:33:44:55:", "00:11:22:33:44:55"},
        {"0x1f:0:0:0:0:1", "1f:00:00:00:00:01"},
        {" ff:FF:fF:Ff:ff:ff", "ff:ff:ff:ff:ff:ff"},
        {"12zz:1:2:3:4:5", "12:01:02:03:04:05"},  // reading stops at the first non-hex character
        // Failures give the all-zero address.
        {"00-11-22-33-44-55", "00:00:00:00:00:00"},
        {"100:0:0:0:0:0", "00:00:00:00:00:00"},
        {"12345:0:0:0:0:0", "00:00:00:00:00:00"},
        {"00:11:22:33:44", "00:00:00:00:00:00"},
        {"00::22:33:44:55", "00:00:00:00:00:00"},
        {":00:11:22:33:44:55", "00:00:00:00:00:00"},
        {"zz:11:22:33:44:55", "00:00:00:00:00:00"},
        {"", "00:00:00:00:00:00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mac(c.text).ToString(), c.printed) << c.text;
    }
    EmProto_EMACAddress a = Mac("01:02:03:04:05:06");
    // A null pointer is reported as failure and also wipes the earlier address, so a failed parse
    // does not preserve the old value.
    EXPECT_FALSE(a.FromString(nullptr));
    EXPECT_TRUE(a.IsZero());
}

TEST(MACAddress, Arithmetic)
{
    EXPECT_EQ((Mac("00:00:00:00:00:ff") + Mac("00:00:00:00:00:01")).ToString(), "00:00:00:00:01:00");
    // The sum is kept to 48 bits, so the highest address plus one wraps to zero.
    EXPECT_EQ((Mac("ff:ff:ff:ff:ff:ff") + Mac("00:00:00:00:00:01")).ToString(), "00:00:00:00:00:00");
    EXPECT_EQ((Mac("00:00:00:00:00:05") * 3).ToString(), "00:00:00:00:00:0f");
    EXPECT_EQ((Mac("00:00:00:00:00:05") * 1).ToString(), "00:00:00:00:00:05");
    EXPECT_EQ((Mac("80:00:00:00:00:01") * 2).ToString(), "00:00:00:00:00:02");
    // 70000 is 0x11170. The base has its 1 in the fourth byte, so the product is that number moved
    // up by two bytes, which needs carries beyond a single byte.
    EXPECT_EQ((Mac("00:00:00:01:00:00") * 70000).ToString(), "00:01:11:70:00:00");
    EmProto_EMACAddress a = Mac("00:00:00:00:ff:ff");
    a.AddNumber(1);
    EXPECT_EQ(a.ToString(), "00:00:00:01:00:00");
    // An address with room for fewer than 6 bytes is left alone.
    EmProto_EMACAddress shortAddr;
    const unsigned char two[2] = {1, 2};
    EmProto_EBlob small(two, 2);
    // Swapping in a two-byte blob takes away the six-byte room of the default address, and the
    // addition that follows must then do nothing.
    shortAddr.GetBlob().Swap(small);
    shortAddr += Mac("00:00:00:00:00:01");
    EXPECT_EQ(shortAddr.ToString(), "01:02");
    // With room for 6 bytes the sum covers all six.
    shortAddr.Assign(EmProto_EBlob(two, 2));
    EXPECT_EQ(shortAddr.ToString(), "01:02");
    // This address had six bytes before Assign cut its size to two, so the room is still there.
    // The two bytes stay at the front, the rest counts as zero, and adding 1 extends the address
    // to 01:02:00:00:00:01.
    EmProto_EMACAddress grown = Mac("00:00:00:00:00:00");
    grown.Assign(EmProto_EBlob(two, 2));
    grown += Mac("00:00:00:00:00:01");
    EXPECT_EQ(grown.ToString(), "01:02:00:00:00:01");
}

TEST(MACAddress, BlobAssignment)
{
    const unsigned char bytes[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    EmProto_EMACAddress a;
    // Assignment from a blob always aims at six bytes, aligned to the end: four bytes are padded
    // with zeros in front, and of eight the last six are kept. Assign, in contrast, takes the blob
    // as it is, and Reset returns to six bytes.
    a = EmProto_EBlob(bytes, 4);
    EXPECT_EQ(a.ToString(), "00:00:01:02:03:04");
    a = EmProto_EBlob(bytes, 8);
    EXPECT_EQ(a.ToString(), "03:04:05:06:07:08");
    a.Assign(EmProto_EBlob(bytes, 8));
    EXPECT_EQ(a.GetBlob().GetSize(), 8u);
    EXPECT_EQ(a.ToString(), "01:02:03:04:05:06:07:08");
    a.Reset();
    EXPECT_EQ(a.GetBlob().GetSize(), 6u);
    EXPECT_TRUE(a.IsZero());
}

TEST(MACAddress, ComparisonsAndFlags)
{
    EXPECT_TRUE(Mac("00:00:00:00:00:01") < Mac("00:00:00:00:00:02"));
    // The bytes are compared from the most significant end; looking at the last byte first would
    // order ff before 00 wrongly.
    EXPECT_TRUE(Mac("00:00:00:00:00:ff") < Mac("00:00:00:00:01:00"));
    EXPECT_FALSE(Mac("00:00:00:00:00:02") < Mac("00:00:00:00:00:02"));
    EXPECT_TRUE(Mac("00:00:00:00:01:00") > Mac("00:00:00:00:00:ff"));
    EXPECT_FALSE(Mac("00:00:00:00:00:02") > Mac("00:00:00:00:00:02"));
    EXPECT_TRUE(Mac("00:00:00:00:00:02") != Mac("00:00:00:00:00:03"));
    EmProto_EMACAddress empty;
    // An address without bytes has no first byte to inspect, so both the comparison and the
    // multicast check answer false.
    empty.Assign(EmProto_EBlob());
    EXPECT_FALSE(empty < Mac("00:00:00:00:00:01"));
    EXPECT_FALSE(empty.IsMulticast());
    // The multicast mark is the lowest bit of the first byte, set in 01 and clear in 00.
    EXPECT_TRUE(Mac("01:00:5e:00:00:05").IsMulticast());
    EXPECT_FALSE(Mac("00:00:5e:00:00:05").IsMulticast());
    EXPECT_TRUE(Mac("00:00:00:00:00:00").IsZero());
    EmProto_EMACAddress a = Mac("00:00:00:00:00:01"), b = Mac("00:00:00:00:00:02");
    a.Swap(b);
    EXPECT_EQ(a.ToString(), "00:00:00:00:00:02");
}

TEST(MACAddress, Archive)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << Mac("00:1a:2b:3c:4d:5e");
    // The address starts with a zero byte, which would end the literal early; the length of 20 is
    // 14 characters of text plus 6 raw bytes.
    EXPECT_EQ(out.ToText(), std::string("386994449 1 6 \x00\x1a\x2b\x3c\x4d\x5e", 20));
    EmProto_EArchive in = TestReader(out.ToText());
    EmProto_EMACAddress back;
    in >> back;
    EXPECT_EQ(back, Mac("00:1a:2b:3c:4d:5e"));

    // The reader keeps the size it is given.
    EmProto_EArchive four = TestReader(std::string("386994449 1 4 \x01\x02\x03\x04", 18));
    four >> back;
    EXPECT_EQ(back.GetBlob().GetSize(), 4u);

    // The leading number is one below the expected one. The rest is well formed, so only that
    // number can cause the error.
    EmProto_EArchive bad = TestReader("386994448 1 6 abcdef");
    try {
        bad >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EMACAddress::SerializeIn");
    }
}

TEST(MACAddressRange, DefaultsAndSetters)
{
    EmProto_EMACAddressRange r;
    EXPECT_EQ(r.GetStart().ToString(), "00:00:00:00:00:00");
    EXPECT_EQ(r.GetStep().ToString(), "00:00:00:00:00:01");
    EXPECT_EQ(r.GetCount(), 1u);
    EXPECT_EQ(r.GetMode(), 0);
    EXPECT_TRUE(r.GetIncrement());
    EXPECT_STREQ(r.GetModeText(), "One To One");
    r.SetMode(1);
    EXPECT_STREQ(r.GetModeText(), "Many To One");
    // The setter stores any number; only the text falls back to Unknown. The copy further down
    // still reports 7.
    r.SetMode(7);
    EXPECT_STREQ(r.GetModeText(), "Unknown");
    r.SetCount(5);
    // A count of zero is ignored and the earlier 5 stays, so a range cannot be emptied this way.
    r.SetCount(0);
    EXPECT_EQ(r.GetCount(), 5u);

    r.SetStart(Mac("00:00:00:00:00:fe"));
    r.SetStep(Mac("00:00:00:00:00:02"));
    EXPECT_EQ(r.GetAddressAt(0).ToString(), "00:00:00:00:00:fe");
    // The address at an index is start plus step times index: 0xFE + 2 * 3 = 0x104, carried into
    // the fifth byte. With the increment off, the index has no effect and the start is returned.
    EXPECT_EQ(r.GetAddressAt(3).ToString(), "00:00:00:00:01:04");
    r.SetIncrement(false);
    EXPECT_EQ(r.GetAddressAt(3).ToString(), "00:00:00:00:00:fe");

    EmProto_EMACAddressRange copy(r);
    EXPECT_EQ(copy.GetCount(), 5u);
    EXPECT_EQ(copy.GetMode(), 7);
    EXPECT_FALSE(copy.GetIncrement());
    copy.Reset();
    EXPECT_EQ(copy.GetCount(), 1u);
    EXPECT_TRUE(copy.GetIncrement());
}

TEST(MACAddressRange, ArchiveVersions)
{
    EmProto_EMACAddressRange r;
    r.SetStart(Mac("00:00:00:00:00:10"));
    r.SetStep(Mac("00:00:00:00:01:00"));
    r.SetIncrement(false);
    r.SetCount(9);
    r.SetMode(1);
    const std::string text = Stored(r);
    // Step is written before start, the reverse of the order in which they are set here. Swapping
    // them would still load without an error, only with the two addresses exchanged.
    EXPECT_EQ(text, std::string("353440018 0 386994449 1 6 \x00\x00\x00\x00\x01\x00", 32) +
                        std::string("386994449 1 6 \x00\x00\x00\x00\x00\x10", 20) + "9 1 ");
    EmProto_EArchive in = TestReader(text);
    EmProto_EMACAddressRange back;
    in >> back;
    // Storing the loaded range again compares every archived field at once.
    EXPECT_EQ(Stored(back), text);

    // The older form carries start, count and mode; step and the increment
    // flag keep their values, and a count of 0 keeps the count.
    EmProto_EArchive old = TestReader(std::string("353440017 386994449 1 6 \x00\x00\x00\x00\x00\x07", 30) + "0 -1 ");
    // Loading into back, which holds step 00:01:00, count 9 and a cleared flag, makes kept values
    // distinguishable from defaults. The mode of -1 is accepted unchecked.
    old >> back;
    EXPECT_EQ(back.GetStart().ToString(), "00:00:00:00:00:07");
    EXPECT_EQ(back.GetStep().ToString(), "00:00:00:00:01:00");
    EXPECT_FALSE(back.GetIncrement());
    EXPECT_EQ(back.GetCount(), 9u);
    EXPECT_EQ(back.GetMode(), -1);

    // One above the newest known layout number must be refused before any field is read.
    EmProto_EArchive bad = TestReader("353440019 ");
    try {
        bad >> back;
        FAIL();
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EMACAddressRange::SerializeIn");
    }
}
