/*
 * Pins down the text form that EmProto_EArchive writes and reads: numbers as decimal tokens closed
 * by one blank, strings as a count and raw bytes, floats as raw bytes, containers as a count and
 * their elements. Most tests build an archive with Writer or Reader, push values through the
 * stream operators and compare the text, the values read back or the read position. Reads past the
 * end yield zeros or shorter data, and EmProto_ReadWhole is what turns such a shortfall into an
 * error. The last test runs failing operations from a table and checks the exception and the
 * report printed to stdout.
 */
#include <gtest/gtest.h>

#include <bitset>
#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "eArchive.h"

namespace {

// Storing mode has to be set before a container is written, because the container operators raise
// the serialise error in the wrong mode.
EmProto_EArchive Writer()
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeStoring);
    return ar;
}

// Callers often pass a temporary string that is gone before the first read, so the archive has to
// hold its own bytes. With false the buffer is exactly the given bytes; true would add a zero
// byte, as SetBufferGrowthAndCopy checks.
EmProto_EArchive Reader(const std::string& bytes)
{
    EmProto_EArchive ar;
    ar.SetMode(EmProto_EArchive::kModeLoading);
    ar.SetBuffer(static_cast<unsigned>(bytes.size()), bytes.data(), false);
    return ar;
}

}  // namespace

TEST(Archive, ScalarTokens)
{
    EmProto_EArchive ar = Writer();
    // The unsigned char goes out as the number 7, not as the character with that code, and true
    // goes out as 1.
    ar << -5 << static_cast<unsigned char>(7) << true;
    EXPECT_EQ(ar.ToText(), "-5 7 1 ");

    struct Case {
        unsigned long long value;
        const char* text;
    };
    // 2^40 and 2^64 - 1 do not fit in 32 bits, so a write that narrowed the value would show here.
    for (const Case& c : {Case{0, "0 "}, Case{1ull << 40, "1099511627776 "},
                          Case{18446744073709551615ull, "18446744073709551615 "}}) {
        EmProto_EArchive w = Writer();
        w << c.value;
        EXPECT_EQ(w.ToText(), c.text);
    }

    EmProto_EArchive mixed = Writer();
    mixed << static_cast<short>(-2) << static_cast<signed char>(-1) << static_cast<unsigned short>(65535)
          << 4294967295u << false;
    EXPECT_EQ(mixed.ToText(), "-2 -1 65535 4294967295 0 ");
}

TEST(Archive, StringsCarryBlanksAndNewlines)
{
    EmProto_EArchive ar = Writer();
    // The string takes no blank after its bytes, so the count of the empty string follows the 'c'
    // directly: "5 ", five bytes, "0 ", nine bytes in all.
    const std::string s("a b\nc", 5);
    ar << s << std::string();
    EXPECT_EQ(ar.ToText(), std::string("5 a b\nc0 ", 9));
    EmProto_EArchive in = Reader(ar.ToText());
    // Starting from "x" shows that reading a count of zero empties the target instead of leaving
    // it alone.
    std::string back, empty = "x";
    in >> back >> empty;
    EXPECT_EQ(back, s);
    EXPECT_EQ(empty, "");
}

TEST(Archive, TokenReader)
{
    // Leading junk is skipped; the byte after the token is consumed.
    EmProto_EArchive in = Reader("   x-12 y");
    EXPECT_EQ(in.GetSigned(), -12);
    // Three blanks and the 'x' are skipped, "-12" takes offsets 4 to 6 and the blank offset 7,
    // which leaves the position on the 'y' at 8.
    EXPECT_EQ(in.GetReadPosition(), 8u);

    // A 35-digit token is read as 29 digits; the 30th is the separator.
    EmProto_EArchive longToken = Reader("12345678901234567890123456789012345 ");
    // Room for 29 characters and the terminating NUL. The digit '0' that follows them is swallowed
    // as the separator, so the second read starts at the last five digits.
    char token[30];
    EXPECT_EQ(longToken.GetToken(token, sizeof token), 29u);
    EXPECT_STREQ(token, "12345678901234567890123456789");
    EXPECT_EQ(longToken.GetToken(token, sizeof token), 5u);
    EXPECT_STREQ(token, "12345");

    // "-" folds as minus 3 in an unsigned read.
    EmProto_EArchive minus = Reader("-1 ");
    // Each character is folded as value * 10 + (c - '0'). '-' is 45 and '0' is 48, so the value
    // goes from -3 to -3 * 10 + 1 = -29, which is 2^32 - 29 unsigned.
    EXPECT_EQ(minus.GetUnsigned(), 4294967296u - 29u);

    // Overlong values wrap modulo 2^32.
    EmProto_EArchive wrap = Reader("4294967297 ");
    // 4294967297 is 2^32 + 1, so 1 remains.
    EXPECT_EQ(wrap.GetUnsigned(), 1u);
}

TEST(Archive, ReadingPastTheEndGivesZeroAndNeverWraps)
{
    EmProto_EArchive in = Reader("7 ");
    EXPECT_EQ(in.GetSigned(), 7);
    // The only token is used up, so these reads return zero without an error. A caller cannot tell
    // this from a stored 0 by the value alone.
    EXPECT_EQ(in.GetSigned(), 0);
    EXPECT_EQ(in.GetSigned(), 0);
    EXPECT_EQ(in.GetUnsigned64(), 0u);
    std::string s = "x";
    in >> s;
    EXPECT_EQ(s, "");
    EXPECT_EQ(in.GetFloat(), 0.0f);

    // A string or byte run longer than what is left takes only what is left.
    EmProto_EArchive shortRun = Reader("10 abc");
    // The count says 10 but only "abc" is left, so the blob ends up with three bytes. A container
    // count that is too large is an error instead, as the table of errors below shows.
    EmProto_EBlob blob;
    shortRun.GetBytes(blob);
    EXPECT_EQ(blob.GetSize(), 3u);
}

TEST(Archive, ReadLine)
{
    EmProto_EArchive in = Reader("AB\nCD 5 ");
    std::string line;
    in.ReadLine(line);
    EXPECT_EQ(line, "AB");
    // ReadLine stops in front of the newline and does not consume it. A second call therefore
    // returns an empty line and stays at 2, so a loop of ReadLine calls alone would make no
    // progress.
    EXPECT_EQ(in.GetReadPosition(), 2u);
    in.ReadLine(line);
    EXPECT_EQ(line, "");
    EXPECT_EQ(in.GetReadPosition(), 2u);
    // A token read skips the newline (and the letters).
    EXPECT_EQ(in.GetSigned(), 5);
}

TEST(Archive, SetBufferGrowthAndCopy)
{
    EmProto_EArchive ar;
    // The true asks for a closing zero byte: the buffer holds four bytes while the write position
    // stays at 3, in front of that zero.
    ar.SetBuffer(3, "abc", true);
    EXPECT_EQ(ar.GetBuffer().GetSize(), 4u);
    EXPECT_EQ(ar.GetWritePosition(), 3u);
    EmProto_EBlob out;
    ar.GetBlob(out);
    ASSERT_EQ(out.GetSize(), 4u);
    EXPECT_EQ(out[3], 0);

    EmProto_EArchive grow;
    std::vector<unsigned> caps;
    for (int i = 0; i < 3; ++i) {
        grow.Append(1, "x");
        caps.push_back(grow.GetBuffer().GetCapacity());
    }
    // Capacity grows in powers of two: the third byte needs 3 and gets 4, and the ten bytes below
    // get 16.
    EXPECT_EQ(caps, (std::vector<unsigned>{1, 2, 4}));
    EmProto_EArchive ten;
    ten.Append(10, "0123456789");
    EXPECT_EQ(ten.GetBuffer().GetCapacity(), 16u);

    // Reads and writes keep separate positions; a copy keeps both.
    EmProto_EArchive rw = Writer();
    // The buffer holds "1 2 ". GetSigned works although the archive is in storing mode; the mode
    // check belongs to the container operators.
    rw << 1 << 2;
    EXPECT_EQ(rw.GetSigned(), 1);
    EmProto_EArchive copy(rw);
    EXPECT_EQ(copy.GetSigned(), 2);
    // The copy has already read the 2, yet the original still finds it, so the two read positions
    // are independent after the copy.
    EXPECT_EQ(rw.GetSigned(), 2);
}

TEST(Archive, FloatIsFourRawBytes)
{
    EmProto_EArchive ar = Writer();
    ar << 1.5f << 3;
    // Four bytes for the float with no blank after them, then "3 ". The raw bytes may include
    // zeros, so the text has to be carried by length and not as a C string.
    EXPECT_EQ(ar.GetBuffer().GetSize(), 4u + 2u);
    EmProto_EArchive in = Reader(ar.ToText());
    float f = 0;
    int i = 0;
    in >> f >> i;
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(i, 3);
}

TEST(Archive, ContainerForms)
{
    EmProto_EArchive ar = Writer();
    std::vector<unsigned> v{3, 1};
    std::list<int> l{-1, 2};
    std::set<unsigned> s{9, 4};
    std::map<unsigned, std::string> m{{2, "b"}, {1, "a"}};
    std::bitset<3> b("101");
    ar << v << l << s << m << b;
    // In order: vector "2 3 1 ", list "2 -1 2 ", set "2 4 9 " in sorted order, map "2 " with the
    // pairs "1 1 a" and "2 1 b", and bit set "3 1 0 1 ". The map's strings have no closing blank,
    // so the next number follows at once.
    EXPECT_EQ(ar.ToText(), "2 3 1 2 -1 2 2 4 9 2 1 1 a2 1 b3 1 0 1 ");

    EmProto_EArchive in = Reader(ar.ToText());
    // The 7 must be gone after the read: a vector is replaced, not appended to.
    std::vector<unsigned> v2{7};
    std::list<int> l2;
    std::set<unsigned> s2;
    std::map<unsigned, std::string> m2;
    std::bitset<3> b2;
    in >> v2 >> l2 >> s2 >> m2 >> b2;
    EXPECT_EQ(v2, v);
    EXPECT_EQ(l2, l);
    EXPECT_EQ(s2, s);
    EXPECT_EQ(m2, m);
    EXPECT_EQ(b2, b);
}

TEST(Archive, SetDropsDuplicatesMapOverwritesBitsetIgnoresExtra)
{
    // The set takes "3 5 5 6", the map "2 1 10 1 20" and the bit set "5 1 1 1 1 1". Every
    // announced element is consumed even when it is not kept, otherwise the next container would
    // start in the wrong place and AtEnd would fail.
    EmProto_EArchive in = Reader("3 5 5 6 2 1 10 1 20 5 1 1 1 1 1 ");
    std::set<unsigned> s;
    std::map<unsigned, unsigned> m;
    std::bitset<2> b;
    in >> s >> m >> b;
    EXPECT_EQ(s, (std::set<unsigned>{5, 6}));
    EXPECT_EQ(m, (std::map<unsigned, unsigned>{{1, 20}}));
    EXPECT_EQ(b.to_ulong(), 3u);
    EXPECT_TRUE(in.AtEnd());
}

// A read whole takes its fields and moves the archive past them, the rest
// left unread; fields that the bytes end before, or inside (a token without
// its blank, a string or a float short of its bytes), raise the serialise
// error and leave the archive where it was.
TEST(Archive, AReadWholeRefusesFieldsTheBytesEndBeforeOrInside)
{
    struct Case {
        const char* bytes;
        bool whole;
    };
    // Taken alone these reads accept cut-off input, since the archive hands out short strings and
    // zeros at its end. The refusal tested here comes from EmProto_ReadWhole around them.
    const auto read = [](EmProto_EArchive& fields) {
        std::string text;
        unsigned number = 0;
        fields >> text >> number;
        return text + "/" + std::to_string(number);
    };
    const Case cases[] = {
        {"3 abc7 ", true},  {"3 abc7 9 ", true}, {"3 abc7", false}, {"3 abc", false},
        {"3 ab", false},    {"3", false},        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        // The leading "1 " is read first so that the fields start at 2. A failed read must return
        // to that position and not to the start of the buffer.
        EmProto_EArchive in = Reader(std::string("1 ") + c.bytes);
        EXPECT_EQ(in.GetUnsigned(), 1u);
        testing::internal::CaptureStdout();  // the serialise error prints its report
        if (c.whole) {
            EXPECT_EQ(EmProto_ReadWhole(in, read), "abc/7");
            // Two bytes for "1 " and seven for "3 abc7 " make 9, also in the case where "9 " is
            // left over.
            EXPECT_EQ(in.GetReadPosition(), 9u);
        } else {
            EXPECT_THROW(EmProto_ReadWhole(in, read), EmProto_ESerializeError);
            EXPECT_EQ(in.GetReadPosition(), 2u);
        }
        // googletest allows one stdout capture at a time, so each must be ended before the next
        // round starts another.
        testing::internal::GetCapturedStdout();
    }
    // One value; a read that returns nothing; a float short of a byte.
    EmProto_EArchive flag = Reader("5 1 ");
    EXPECT_EQ(EmProto_ReadWhole<unsigned>(flag), 5u);
    EXPECT_TRUE(EmProto_ReadWhole<bool>(flag));
    EXPECT_TRUE(flag.AtEnd());
    EmProto_EArchive pair = Reader("4 2 ");
    unsigned a = 0, b = 0;
    // The callable returns nothing and delivers its values through the captured references.
    EmProto_ReadWhole(pair, [&](EmProto_EArchive& fields) { fields >> a >> b; });
    EXPECT_EQ(a * 10 + b, 42u);
    EmProto_EArchive written = Writer();
    written << 1.5f;
    // Keeps three of the float's four raw bytes.
    EmProto_EArchive shortFloat = Reader(written.ToText().substr(0, 3));
    testing::internal::CaptureStdout();
    EXPECT_THROW(EmProto_ReadWhole<float>(shortFloat), EmProto_ESerializeError);
    testing::internal::GetCapturedStdout();
}

// Bad input raises the serialise error (printed and thrown); the process
// goes on.
TEST(Archive, ErrorsThrowAndCarryTheDocumentedText)
{
    // One failing operation, with the function name that the exception must report.
    struct Case {
        const char* name;
        std::function<void()> run;
        const char* function;
        // The file and line the message names, where they are fixed.
        const char* place = nullptr;
    };
    const std::vector<Case> cases = {
        {"vector read in storing mode",
         [] {
             EmProto_EArchive ar = Writer();
             std::vector<int> v;
             ar >> v;
         },
         "template<ItemType> SerializeIn(..,vector)"},
        {"list written in loading mode",
         [] {
             EmProto_EArchive ar = Reader("");
             std::list<int> l;
             ar << l;
         },
         "template<ItemType> SerializeOut(..,list)", "include/eArchive, LINE 251"},
        {"list read in storing mode, emptied all the same",
         [] {
             EmProto_EArchive ar = Writer();
             std::list<unsigned> l = {1, 2};
             // The inner catch looks at the list while the error is in flight, then rethrows it so
             // that the loop below can check it like the others.
             try {
                 ar >> l;
             } catch (...) {
                 EXPECT_TRUE(l.empty());
                 throw;
             }
         },
         "template<ItemType> SerializeIn(..,list)", "include/eArchive, LINE 266"},
        {"vector written in loading mode",
         [] {
             EmProto_EArchive ar = Reader("");
             const std::vector<unsigned> v = {1};
             ar << v;
         },
         "template<ItemType> SerializeOut(..,vector)", "include/eArchive, LINE 185"},
        {"bit set written in loading mode",
         [] {
             EmProto_EArchive ar = Reader("");
             const std::bitset<41> bits;
             ar << bits;
         },
         "template<ItemType> SerializeOut(..,bitset)", "include/eArchive, LINE 435"},
        {"count larger than the archive",
         [] {
             // The count is refused against the few bytes that are left; a reader that trusted it
             // would try to build four billion elements.
             EmProto_EArchive ar = Reader("4000000000 1 2 ");
             std::vector<unsigned> v;
             ar >> v;
         },
         "template<ItemType> SerializeIn(..,vector)"},
        {"map count larger than the archive",
         [] {
             EmProto_EArchive ar = Reader("99 1 ");
             std::map<int, int> m;
             ar >> m;
         },
         "template<KeyType,ItemType> SerializeIn(..,map)"},
        {"blob of unknown version",
         [] {
             // The first token of a blob is its version. The blob tests cover the values that are
             // accepted.
             EmProto_EArchive ar = Reader("2 0 ");
             EmProto_EBlob b;
             ar >> b;
         },
         "EmProto_EBlob::SerializeIn"},
    };
    for (const Case& c : cases) {
        // The error is also printed, so stdout is captured around the run and searched for the
        // function name afterwards.
        testing::internal::CaptureStdout();
        try {
            c.run();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const EmProto_ESerializeError& e) {
            EXPECT_EQ(e.Function(), c.function) << c.name;
            EXPECT_EQ(e.Error(), "EmProto_EArchive::SerializeError()");
            const std::string what = e.what();
            // rfind with position 0 can match only at the very start, which makes it a prefix
            // test.
            EXPECT_EQ(what.rfind("*** Exception in FILE ", 0), 0u) << what;
            if (c.place != nullptr) {
                EXPECT_EQ(what.rfind(std::string("*** Exception in FILE ") + c.place + ":\n", 0), 0u) << what;
            }
            EXPECT_NE(what.find(std::string(":\n") + c.function + " - EmProto_EArchive::SerializeError()\n"),
                      std::string::npos)
                << what;
        }
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_NE(printed.find(c.function), std::string::npos) << c.name;
    }
}

