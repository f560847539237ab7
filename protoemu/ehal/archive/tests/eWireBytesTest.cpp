#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "eWireBytes.h"
#include "reusedBlob.h"

using EmProto_Wire::EWireReader;
using EmProto_Wire::EWireWriter;
using EmProto_Wire::Put32;

TEST(WireReader, CursorReadsAndStickyFailure)
{
    const unsigned char bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E,
                                   0x0F, 0x10, 0x11, 0x12};
    EWireReader in(bytes, sizeof bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u24 = 0, u32 = 0;
    uint64_t u64 = 0;
    ASSERT_TRUE(in.U8(u8) && in.U16(u16) && in.U24(u24) && in.U32(u32) && in.U64(u64));
    EXPECT_EQ(u8, 0x01);
    EXPECT_EQ(u16, 0x0203);
    EXPECT_EQ(u24, 0x040506u);
    EXPECT_EQ(u32, 0x0708090Au);
    EXPECT_EQ(u64, 0x0B0C0D0E0F101112ull);
    EXPECT_EQ(in.Left(), 0u);
    EXPECT_FALSE(in.Failed());
    // A read past the end takes nothing and leaves the reader failed.
    EXPECT_FALSE(in.U8(u8));
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(in.Seek(2));
    EXPECT_TRUE(in.U8(u8));
    EXPECT_EQ(u8, 0x03);
    EXPECT_TRUE(in.Failed());
    EXPECT_FALSE(in.Seek(sizeof bytes + 1));
}

TEST(WireReader, PositionalReadsLeaveTheCursor)
{
    const unsigned char bytes[] = {0xAA, 0x00, 0x10, 0x01, 0x02, 0x03};
    const EWireReader in(bytes, sizeof bytes);
    uint8_t u8 = 0;
    uint16_t u16 = 0;
    uint32_t u24 = 0, u32 = 0;
    EXPECT_TRUE(in.PeekU16(1, u16));
    EXPECT_EQ(u16, 0x0010);
    EXPECT_TRUE(in.PeekU24(3, u24));
    EXPECT_EQ(u24, 0x010203u);
    EXPECT_TRUE(in.PeekU32(2, u32));
    EXPECT_EQ(u32, 0x10010203u);
    EXPECT_FALSE(in.PeekU32(3, u32));
    EXPECT_FALSE(in.PeekU8(6, u8));
    EXPECT_FALSE(in.PeekU8(SIZE_MAX, u8));
    EXPECT_EQ(in.At(5, 1), bytes + 5);
    EXPECT_EQ(in.At(5, 2), nullptr);
    EXPECT_TRUE(in.HasAt(6, 0));
    EXPECT_FALSE(in.HasAt(SIZE_MAX, 2));
    EXPECT_EQ(in.Position(), 0u);
    EXPECT_FALSE(in.Failed());
}

// A nested TLV's value: a reader over exactly its bytes, the outer one moved
// past them; a value longer than what is left fails both.
TEST(WireReader, SubReadersForNestedValues)
{
    const unsigned char bytes[] = {0x00, 0x03, 0x0A, 0x0B, 0x0C, 0xFF};
    EWireReader in(bytes, sizeof bytes);
    uint16_t length = 0;
    ASSERT_TRUE(in.U16(length));
    EWireReader value = in.Sub(length);
    EXPECT_EQ(value.Size(), 3u);
    EXPECT_EQ(in.Left(), 1u);
    uint32_t all = 0;
    EXPECT_TRUE(value.U24(all));
    EXPECT_EQ(all, 0x0A0B0Cu);
    uint8_t extra = 0;
    EXPECT_FALSE(value.U8(extra));
    EWireReader tooLong = in.Sub(2);
    EXPECT_TRUE(tooLong.Failed());
    EXPECT_EQ(tooLong.Size(), 0u);
    EXPECT_TRUE(in.Failed());
    EXPECT_EQ(in.Left(), 1u);
}

// Over a blob the reader sees its size, never the stale bytes behind it.
TEST(WireReader, BlobReaderStopsAtTheSize)
{
    EmProto_EBlob blob;
    FillReused(blob, {0x12, 0x34, 0x56});
    EWireReader in(blob);
    EXPECT_EQ(in.Size(), 3u);
    uint32_t word = 0;
    EXPECT_FALSE(in.U32(word));
    uint16_t half = 0;
    EXPECT_FALSE(in.PeekU16(2, half));
}

TEST(WireWriter, FieldsAndRefusal)
{
    unsigned char out[15] = {};
    EWireWriter w(out, sizeof out);
    EXPECT_TRUE(w.U8(1) && w.U16(0x0203) && w.U24(0x040506) && w.U64(0x0708090A0B0C0D0Eull));
    EXPECT_EQ(w.Left(), 1u);
    EXPECT_FALSE(w.U16(0xFFFF));
    EXPECT_TRUE(w.Failed());
    for (int i = 0; i < 14; ++i) EXPECT_EQ(out[i], i + 1) << i;
    EXPECT_EQ(out[14], 0);
}

TEST(WireWriter, AppendsToAVector)
{
    std::vector<uint8_t> out = {0xAA};
    EWireWriter w(out);
    EXPECT_TRUE(w.U16(0x0102) && w.U32(0x03040506) && w.Bytes("\x07\x08", 2) && w.Zeros(1));
    EXPECT_FALSE(w.Failed());
    EXPECT_EQ(out, (std::vector<uint8_t>{0xAA, 1, 2, 3, 4, 5, 6, 7, 8, 0}));
}

// The header layers write what fits of a field and raise the blob's size
// to the last byte written; nothing lands outside the capacity.
TEST(WireWriter, BlobWritesKeepWhatFits)
{
    struct Case {
        int64_t pos;
        unsigned capacity;
        std::vector<uint8_t> expected;  // the blob's bytes afterwards
    };
    const Case cases[] = {
        {0, 6, {1, 2, 3, 4}},
        {4, 6, {0, 0, 0, 0, 1, 2}},
        {6, 6, {}},
        {-2, 6, {3, 4}},
        {-4, 6, {}},
    };
    for (const Case& c : cases) {
        EmProto_EBlob blob;
        blob.SetCapacity(c.capacity, false);
        blob.Fill(0, 0, c.capacity);
        blob.SetUsedSize(0);
        Put32(blob, c.pos, 0x01020304);
        EXPECT_EQ(std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize()), c.expected) << c.pos;
    }
}

TEST(WireReader, LittleEndianFieldsAreTheSameOnAnyHost)
{
    const uint8_t bytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06};
    EWireReader in(bytes, sizeof bytes);
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    EXPECT_TRUE(in.U16Le(v16));
    EXPECT_EQ(v16, 0x0201);
    EXPECT_TRUE(in.U32Le(v32));
    EXPECT_EQ(v32, 0x06050403u);
    EXPECT_FALSE(in.U16Le(v16));  // nothing left: refused, the value kept
    EXPECT_EQ(v16, 0x0201);
    EXPECT_TRUE(in.Failed());
    EXPECT_TRUE(in.PeekU32Le(2, v32));
    EXPECT_EQ(v32, 0x06050403u);
    EXPECT_TRUE(in.PeekU16Le(4, v16));
    EXPECT_EQ(v16, 0x0605);
    EXPECT_FALSE(in.PeekU32Le(3, v32));
    EXPECT_FALSE(in.PeekU16Le(5, v16));
}
