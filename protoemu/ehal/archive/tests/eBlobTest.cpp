/*
 * Checks EmProto_EBlob, a byte buffer with a used size and a separate capacity, mostly by
 * comparing results with literal blobs made by B. The arithmetic and SetSize treat the bytes as a
 * big-endian number, while Truncate, And and the sub-blob calls count from the front. Later tests
 * cover how the allocation is kept, moved by Swap or released as the capacity changes, and then
 * the hex text and archive forms.
 */
#include <gtest/gtest.h>

#include "eArchive.h"
#include "eBlob.h"

namespace {

// The vector dies on return, so the blob has to hold its own copy of the bytes.
EmProto_EBlob B(std::initializer_list<unsigned char> bytes)
{
    std::vector<unsigned char> v(bytes);
    return EmProto_EBlob(v.data(), static_cast<unsigned>(v.size()));
}

}  // namespace

TEST(Blob, SizeOperations)
{
    EmProto_EBlob a = B({0x12, 0x34});
    // SetSize keeps the low end of the number: growing puts zeros in front, and shrinking 12 34 to
    // one byte leaves 34.
    a.SetSize(4);
    EXPECT_EQ(a, B({0, 0, 0x12, 0x34}));
    EmProto_EBlob b = B({0x12, 0x34});
    b.SetSize(1);
    EXPECT_EQ(b, B({0x34}));

    EmProto_EBlob t = B({1, 2, 3});
    // Truncate cuts at the back and refuses a length above the current size, leaving the blob as
    // it was.
    EXPECT_FALSE(t.Truncate(4));
    EXPECT_TRUE(t.Truncate(2));
    EXPECT_EQ(t, B({1, 2}));

    EmProto_EBlob r = B({1, 2, 3});
    // Removing nothing returns false. Removing more than there is empties the blob, returns true
    // and gives up the allocation.
    EXPECT_FALSE(r.RemoveFront(0));
    EXPECT_TRUE(r.RemoveFront(2));
    EXPECT_EQ(r, B({3}));
    EXPECT_TRUE(r.RemoveFront(5));
    EXPECT_EQ(r.GetCapacity(), 0u);
    EXPECT_EQ(r.GetData(), nullptr);
}

TEST(Blob, Arithmetic)
{
    struct Case {
        EmProto_EBlob start;
        uint32_t add;
        EmProto_EBlob want;
    };
    // The sum keeps the blob's length: FF FF plus 1 becomes 00 00 with the carry lost, and 00 FF
    // plus 1 carries into 01 00.
    for (const Case& c : {Case{B({0xFF, 0xFF}), 1, B({0, 0})}, Case{B({0x00, 0xFF}), 1, B({1, 0})},
                          Case{B({0, 0, 0}), 0x0102, B({0, 1, 2})},
                          Case{B({0, 0, 0, 0, 0}), 0xFFFFFFFF, B({0, 0xFF, 0xFF, 0xFF, 0xFF})}}) {
        EmProto_EBlob v = c.start;
        v.AddNumber(c.add);
        EXPECT_EQ(v, c.want) << c.start.ToHexString();
    }

    EmProto_EBlob ff = B({0xFF});
    // FF plus 01 overflows the single byte: the result wraps to 00 and the call returns false.
    EXPECT_FALSE(ff.Add(B({1})));
    EXPECT_EQ(ff, B({0}));
    EmProto_EBlob five = B({5});
    // Add lines the operands up at their last bytes, so the 1 meets the 5, and the longer operand
    // does not lengthen the result.
    EXPECT_TRUE(five.Add(B({0, 1})));
    EXPECT_EQ(five, B({6}));

    EmProto_EBlob inv = B({0x0F, 0xF0});
    inv.Invert();
    EXPECT_EQ(inv, B({0xF0, 0x0F}));
    // A shorter mask does not clear the bytes it leaves uncovered. The longer one below is paired
    // from the front, F0 with 10 and 0F with 01, and its third byte is ignored.
    inv.And(B({0xFF}));
    EXPECT_EQ(inv, B({0xF0, 0x0F}));
    inv.And(B({0x10, 0x01, 0xFF}));
    EXPECT_EQ(inv, B({0x10, 0x01}));
}

TEST(Blob, SubBlobsAndOrdering)
{
    EmProto_EBlob three = B({1, 2, 3});
    EmProto_EBlob out = B({9});
    // The arguments are offset and length. 2 + 2 runs past the three bytes, so the call fails and
    // leaves out untouched; a length of zero succeeds and empties it.
    EXPECT_FALSE(three.GetSubBlob(out, 2, 2));
    EXPECT_EQ(out, B({9}));
    EXPECT_TRUE(three.GetSubBlob(out, 1, 2));
    EXPECT_EQ(out, B({2, 3}));
    EXPECT_TRUE(three.GetSubBlob(out, 1, 0));
    EXPECT_EQ(out.GetData(), nullptr);

    // The order is lexicographic and not by length: a prefix comes before the longer blob, but 01
    // 00 still comes before 02.
    EXPECT_TRUE(B({1}) < B({1, 0}));
    EXPECT_TRUE(B({1, 0}) < B({2}));
    EXPECT_FALSE(B({2}) < B({1, 0}));
    EXPECT_TRUE(EmProto_EBlob() < B({0}));
    EXPECT_FALSE(B({0}) < EmProto_EBlob());

    EXPECT_TRUE(three.StartsWith(B({1, 2}), 2));
    EXPECT_FALSE(three.StartsWith(B({1, 2, 3, 4}), 4));
    EXPECT_FALSE(three.StartsWith(nullptr, 1));

    // The temporary blobs live until the end of this declaration, so their pointers are valid
    // while the constructor joins the two runs.
    EmProto_EBlob two(B({1}).GetData(), 1, B({2, 3}).GetData(), 2);
    EXPECT_EQ(two, three);
}

TEST(Blob, FillAndCapacity)
{
    EmProto_EBlob b;
    b.SetCapacity(4, false);
    // Starts at offset 1 and, with 0 as the last argument, runs to the capacity, so the size
    // becomes 4. Byte 0 is not written, which is why it is not checked.
    b.Fill(0xAA, 1, 0);
    EXPECT_EQ(b.GetSize(), 4u);
    EXPECT_EQ(b[1], 0xAA);
    EXPECT_EQ(b[3], 0xAA);
    b.Fill(0x55, 10, 2);  // offset beyond the allocation: nothing to fill
    EXPECT_EQ(b.GetSize(), 4u);

    EmProto_EBlob keep = B({1, 2, 3});
    // Lowering the capacity below the size cuts the bytes at the back; raising it again leaves the
    // size at 2.
    keep.SetCapacity(2, true);
    EXPECT_EQ(keep, B({1, 2}));
    keep.SetCapacity(8, true);
    EXPECT_EQ(keep, B({1, 2}));
    EXPECT_EQ(keep.GetCapacity(), 8u);
    unsigned char raw[2] = {};
    EXPECT_TRUE(keep.GetBytes(raw, 0, 2));
    EXPECT_FALSE(keep.GetBytes(raw, 7, 2));
}

// A blob refilled message after message (the daemon encoders') keeps its
// allocation while the capacity, the bound of every write, is the one asked.
TEST(Blob, ARefilledBlobKeepsItsAllocationUnderTheCapacityAsked)
{
    EmProto_EBlob b;
    b.SetCapacity(100, false);
    unsigned char* const first = b.GetData();
    // Uses all 100 bytes, so the size of 0 after the next SetCapacity shows that passing false
    // drops the contents.
    b.Fill(0xAA, 0, 0);
    b.SetCapacity(40, false);
    EXPECT_EQ(b.GetCapacity(), 40u);
    EXPECT_EQ(b.GetSize(), 0u);
    EXPECT_EQ(b.GetData(), first);
    b.Fill(0x55, 0, 0);
    EXPECT_EQ(b.GetSize(), 40u);  // a fill stops at the capacity, not at the allocation
    // 90 would fit in the allocation of 100 but not in the capacity of 40, so the size stays 40.
    b.SetUsedSize(90);
    EXPECT_EQ(b.GetSize(), 40u);

    b.SetCapacity(60, true);  // grows back into the allocation, bytes kept
    EXPECT_EQ(b.GetData(), first);
    EXPECT_EQ(b.GetCapacity(), 60u);
    EXPECT_EQ(b.GetSize(), 40u);
    EXPECT_EQ(b[39], 0x55);

    b.SetCapacity(150, true);  // past the allocation: a new one with the bytes
    EXPECT_EQ(b.GetCapacity(), 150u);
    EXPECT_EQ(b.GetSize(), 40u);
    EXPECT_EQ(b[0], 0x55);

    EmProto_EBlob other;
    other.SetCapacity(10, false);
    other.Swap(b);  // the allocation travels with the bytes
    unsigned char* const swapped = other.GetData();
    // 120 is above the 10 that other had before the swap but within the 150 it received. The
    // pointer stays the same only if the allocation's size was swapped too.
    other.SetCapacity(120, false);
    EXPECT_EQ(other.GetData(), swapped);

    EmProto_EBlob copy(other);  // a copy is sized to what it holds
    EXPECT_EQ(copy.GetCapacity(), other.GetSize());

    EmProto_EBlob large;
    large.SetCapacity(100000, false);
    large.SetCapacity(10000, false);  // a tenth of a large allocation: let go
    EXPECT_EQ(large.GetCapacity(), 10000u);
    large.Fill(1, 0, 0);
    EXPECT_EQ(large.GetSize(), 10000u);
    large.SetCapacity(0, false);
    EXPECT_EQ(large.GetData(), nullptr);
}

TEST(Blob, HexForms)
{
    EXPECT_EQ(B({0x0A, 0xFF, 0x01}).ToHexString(), "0A FF 01");
    EXPECT_EQ(B({0x0A, 0xFF, 0x01}).ToHexString(true), "0A FF 01 ");
    EXPECT_EQ(EmProto_EBlob().ToHexString(), "");
    EXPECT_EQ(EmProto_EBlob().HexDump(), "");

    std::vector<unsigned char> bytes(17);
    for (unsigned i = 0; i < 17; ++i) bytes[i] = static_cast<unsigned char>(i);
    const std::string dump = EmProto_EBlob(bytes.data(), 17).HexDump();
    // Sixteen bytes to a line, with a second blank after the eighth. The 17th byte opens a line at
    // offset 0x10, and this short last line has no closing blank or newline.
    EXPECT_EQ(dump,
              "\t00000000 : 00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F \n"
              "\t00000010 : 10");

    struct Case {
        const char* text;
        EmProto_EBlob want;
    };
    // Digits pair up from the left. A lone digit becomes the high half, so "ABC" gives AB C0, and
    // a blank ends a byte early, so "A B" gives A0 B0.
    for (const Case& c : {Case{"0A FF 01", B({0x0A, 0xFF, 0x01})}, Case{"ABC", B({0xAB, 0xC0})},
                          Case{"A B", B({0xA0, 0xB0})}, Case{"0a ff", B({0x0A, 0xFF})}}) {
        EmProto_EBlob b;
        b.FromHexString(c.text);
        EXPECT_EQ(b, c.want) << c.text;
    }
    // Two digits, the blank asked for by true, and the NUL.
    char hex[4];
    EmProto_EBlob::ByteToHex(0xC3, hex, true);
    EXPECT_STREQ(hex, "C3 ");
    EXPECT_EQ(EmProto_EBlob::HexDigitValue('f'), 15u);
    // A character that is no hex digit yields 0, the same as '0', so the result cannot serve as a
    // validity check.
    EXPECT_EQ(EmProto_EBlob::HexDigitValue('g'), 0u);
    // Only the low four bits count: 0x1B gives 'B'.
    EXPECT_EQ(EmProto_EBlob::HexDigitChar(0x1B), 'B');
}

TEST(Blob, ArchiveForms)
{
    EmProto_EArchive out;
    out.SetMode(EmProto_EArchive::kModeStoring);
    out << B({0x61, 0x20, 0x62});
    EXPECT_EQ(out.ToText(), "1 3 a b");

    struct Case {
        std::string archive;
        EmProto_EBlob want;
    };
    // The leading number selects the form. 1 and 287454021 are followed by a count and raw bytes,
    // 287454020 by hex text up to the newline.
    for (const Case& c : {Case{"1 3 a b", B({0x61, 0x20, 0x62})}, Case{"287454021 2 xy", B({'x', 'y'})},
                          Case{"287454020 0a ff\n", B({0x0A, 0xFF})}, Case{"1 0 ", EmProto_EBlob()}}) {
        EmProto_EArchive in;
        in.SetMode(EmProto_EArchive::kModeLoading);
        in.SetBuffer(static_cast<unsigned>(c.archive.size()), c.archive.data(), false);
        // The old byte must disappear in each case, including the one that reads an empty blob.
        EmProto_EBlob b = B({7});
        in >> b;
        EXPECT_EQ(b, c.want) << c.archive;
    }
}
