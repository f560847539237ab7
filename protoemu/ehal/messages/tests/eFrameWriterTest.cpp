#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eFrameWriter.h"

using EmProto_eHal::EFieldWriter;
using EmProto_eHal::EFrameWriter;
using Bytes = std::vector<uint8_t>;

namespace {

// A frame's 12-byte head: frame header (kind, port, the 16-bit length of
// what follows it), message header (sequence, code, sub-code, return code,
// option, the stated payload length), all big-endian.
TEST(FrameWriter, AMessageCarriesBothHeadersAndItsFieldsAtPayloadOffsets)
{
    EFrameWriter w = EFrameWriter::Message(20, 3, 0x0102, 4, 1, 0x80, OV_FRAME_HEAD_LEN + 12, 10);
    w.BE32(0, 0x11223344);
    w.BE16(4, 0x5566);
    w.Byte(6, 0x77);
    w.NE<uint8_t>(7, 0x88);
    w.Text(8, std::string("abcdef"), 3);
    w.Text(11, static_cast<const std::string*>(nullptr), 1);
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ(w.Size(), 12u);
    EXPECT_EQ(w.Take(), (Bytes{20, 3, 0, 20, 0x01, 0x02, 4, 1, 0, 0x80, 0, 10,  //
                               0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 'a', 'b', 'c', 0}));
}

// The writer the daemon messages are built with refuses what would pass
// the message's end, touching nothing, and stays refused: a frame built
// wrong never reaches a daemon half right.
TEST(FrameWriter, AWritePastTheFrameIsRefusedAndTheWriterStaysFailed)
{
    EFrameWriter w = EFrameWriter::Message(20, 0, 1, 2, 1, 0, OV_FRAME_HEAD_LEN + 8, 8);
    w.BE32(4, 0xAABBCCDD);
    ASSERT_TRUE(w.Ok());
    const Bytes before = w.Contents();
    w.BE32(5, 0x01020304);  // its last byte would be the ninth
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Contents(), before);
    w.Byte(0, 0xFF);  // in range, but the writer has failed
    w.BE64(0, ~0ull);
    EXPECT_FALSE(w.Ok());
    EXPECT_EQ(w.Contents(), before);
    EXPECT_EQ(w.At(0, 1), nullptr);
}

// Little-endian fields come out least significant byte first on every
// processor, a 64-bit value as its low word and then its high word.
TEST(FrameWriter, LittleEndianFieldsAreWrittenLowByteFirst)
{
    EFrameWriter w(14);
    w.LE16(0, 0x0102);
    w.LE32(2, 0x0A010203);
    w.LE64(6, 0x1122334455667788ull);
    ASSERT_TRUE(w.Ok());
    EXPECT_EQ(w.Contents(), (Bytes{0x02, 0x01, 0x03, 0x02, 0x01, 0x0A, 0x88, 0x77, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11}));
    w.LE32(11, 1);
    EXPECT_FALSE(w.Ok());
}

TEST(FrameWriter, EveryKindOfWriteIsBoundedByTheBytesItWrites)
{
    struct Case {
        const char* what;
        void (*write)(EFrameWriter&);
    };
    const Case cases[] = {
        {"BE16 at the last byte", [](EFrameWriter& w) { w.BE16(3, 1); }},
        {"BE64 over the end", [](EFrameWriter& w) { w.BE64(0, 1); }},
        {"NE word over the end", [](EFrameWriter& w) { w.NE<uint32_t>(1, 1); }},
        {"LE64 over the end", [](EFrameWriter& w) { w.LE64(0, 1); }},
        {"a byte past the end", [](EFrameWriter& w) { w.Byte(4, 1); }},
        {"an offset that wraps", [](EFrameWriter& w) { w.Put(~std::size_t{0}, "x", 2); }},
        {"a text field past the end", [](EFrameWriter& w) { w.Text(2, std::string("a"), 3); }},
        {"a block past the end", [](EFrameWriter& w) { w.Sub(2, 3); }},
        {"a write past its block", [](EFrameWriter& w) { w.Sub(0, 2).BE32(0, 1); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EFrameWriter w(4);
        c.write(w);
        EXPECT_FALSE(w.Ok());
        EXPECT_EQ(w.Contents(), Bytes(4, 0));
    }
}

TEST(FrameWriter, ABlockWritesAtItsOwnOffsetsIntoTheMessage)
{
    EFrameWriter head(8);
    head.BE32(0, 7);
    EFieldWriter block = head.Sub(4, 4);
    block.Byte(0, 1);
    block.BE16(2, 0x0203);
    ASSERT_TRUE(head.Ok());
    EXPECT_EQ(head.Contents(), (Bytes{0, 0, 0, 7, 1, 0, 2, 3}));
}

// Builders return their frames: a moved writer keeps its bytes, its
// failure and the bounds of its payload.
TEST(FrameWriter, AMovedWriterKeepsItsBytesAndItsFailure)
{
    auto make = [](bool spoil) {
        EFrameWriter w = EFrameWriter::Message(19, 1, 5, 1, 2, 0, OV_FRAME_HEAD_LEN + 4, 4);
        if (spoil) w.Byte(4, 1);
        return w;
    };
    EFrameWriter good = make(false);
    good.BE32(0, 0x01020304);
    EXPECT_TRUE(good.Ok());
    EXPECT_EQ(good.Contents().size(), std::size_t{OV_FRAME_HEAD_LEN + 4});
    EXPECT_EQ(good.Contents()[OV_MSG_OFF_PAYLOAD + 3], 4);
    EFrameWriter bad = make(true);
    EXPECT_FALSE(bad.Ok());
    bad = std::move(good);
    EXPECT_TRUE(bad.Ok());
    bad.Byte(4, 1);
    EXPECT_FALSE(bad.Ok());
}

TEST(FrameWriter, AFrameThatCannotHoldItsHeadersOrPassesTheLongestIsRefused)
{
    EXPECT_FALSE(EFrameWriter::Message(20, 0, 0, 1, 1, 0, OV_FRAME_HEAD_LEN - 1, 0).Ok());
    EXPECT_FALSE(EFrameWriter::Message(20, 0, 0, 1, 1, 0, OV_FRAME_MAX + 1, 0).Ok());
    EXPECT_TRUE(EFrameWriter::Message(20, 0, 0, 1, 1, 0, OV_FRAME_MAX, 0).Ok());
}

TEST(FrameWriter, MapGivesTheWireByteOfAListedValueOnly)
{
    uint8_t out = 9;
    EXPECT_TRUE(EFrameWriter::Map(3, {{0, 1}, {3, 2}, {1, 3}}, out));
    EXPECT_EQ(out, 2);
    EXPECT_FALSE(EFrameWriter::Map(4, {{0, 1}, {3, 2}}, out));
    EXPECT_EQ(out, 2);
}

}  // namespace
