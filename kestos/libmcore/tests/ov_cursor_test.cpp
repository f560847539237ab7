// The bounded reader and writer of outside bytes: big-endian and native
// fields at a position and at offsets, and the failure flag that sticks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "ov_cursor.h"

namespace {

const uint8_t kBytes[] = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A};

TEST(OvCursor, ReadsBigEndianFieldsInOrder)
{
    ov_rd r;
    ov_rd_init(&r, kBytes, sizeof kBytes);
    EXPECT_EQ(ov_rd_u8(&r), 0x01);
    EXPECT_EQ(ov_rd_u16(&r), 0x0203);
    EXPECT_EQ(ov_rd_u32(&r), 0x04050607u);
    EXPECT_EQ(ov_rd_left(&r), 3u);
    const uint8_t* rest = ov_rd_take(&r, 3);
    ASSERT_NE(rest, nullptr);
    EXPECT_EQ(rest[2], 0x0A);
    EXPECT_TRUE(ov_rd_ok(&r));
    EXPECT_EQ(ov_rd_left(&r), 0u);
}

// Each row reads one field that ends past the data: it yields 0, moves
// nothing, and every later read fails too, even one that would fit.
TEST(OvCursor, AReadPastTheEndFailsAndStaysFailed)
{
    struct Row {
        const char* what;
        size_t offset;
        size_t width;
    } rows[] = {{"u8 at the end", 10, 1}, {"u16 over the end", 9, 2}, {"u32 over the end", 7, 4},
                {"u64 over the end", 3, 8}, {"offset far past", SIZE_MAX - 1, 4}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ov_rd r;
        ov_rd_init(&r, kBytes, sizeof kBytes);
        uint64_t got = 1;
        switch (row.width) {
        case 1: got = ov_rd_u8_at(&r, row.offset); break;
        case 2: got = ov_rd_u16_at(&r, row.offset); break;
        case 4: got = ov_rd_u32_at(&r, row.offset); break;
        default: got = ov_rd_u64_at(&r, row.offset); break;
        }
        EXPECT_EQ(got, 0u);
        EXPECT_FALSE(ov_rd_ok(&r));
        EXPECT_EQ(ov_rd_u8_at(&r, 0), 0);
        EXPECT_EQ(ov_rd_u8(&r), 0);
        EXPECT_EQ(ov_rd_pos(&r), 0u);
        EXPECT_EQ(ov_rd_left(&r), 0u);
        EXPECT_FALSE(ov_rd_ok(&r));
    }
}

TEST(OvCursor, OffsetsAndNativeFieldsLeaveThePositionAlone)
{
    ov_rd r;
    ov_rd_init(&r, kBytes, sizeof kBytes);
    EXPECT_EQ(ov_rd_u32_at(&r, 6), 0x0708090Au);
    uint32_t native;
    std::memcpy(&native, kBytes + 2, 4);
    EXPECT_EQ(ov_rd_ne32_at(&r, 2), native);
    uint8_t out[3] = {};
    EXPECT_EQ(ov_rd_bytes_at(&r, 7, out, 3), 1);
    EXPECT_EQ(out[0], 0x08);
    EXPECT_EQ(ov_rd_pos(&r), 0u);
    EXPECT_TRUE(ov_rd_ok(&r));
    // A copy that does not fit zero-fills and fails.
    EXPECT_EQ(ov_rd_bytes_at(&r, 8, out, 3), 0);
    EXPECT_EQ(out[0], 0);
    EXPECT_FALSE(ov_rd_ok(&r));
}

TEST(OvCursor, SubReaderCoversOnlyItsBytes)
{
    ov_rd r;
    ov_rd_init(&r, kBytes, sizeof kBytes);
    ov_rd_skip(&r, 2);
    ov_rd sub = ov_rd_sub(&r, 4);
    EXPECT_EQ(ov_rd_u32_at(&sub, 0), 0x03040506u);
    EXPECT_EQ(ov_rd_u8_at(&sub, 4), 0);
    EXPECT_FALSE(ov_rd_ok(&sub));
    EXPECT_TRUE(ov_rd_ok(&r));
    EXPECT_EQ(ov_rd_pos(&r), 6u);
    ov_rd none = ov_rd_sub(&r, 5);
    EXPECT_FALSE(ov_rd_ok(&none));
    EXPECT_FALSE(ov_rd_ok(&r));
}

TEST(OvCursor, WriterRefusesWhatDoesNotFitAndStaysFailed)
{
    uint8_t buffer[8];
    std::memset(buffer, 0xEE, sizeof buffer);
    ov_wr w;
    ov_wr_init(&w, buffer, 6);
    EXPECT_EQ(ov_wr_u16(&w, 0x0102), 1);
    EXPECT_EQ(ov_wr_u32(&w, 0x03040506), 1);
    EXPECT_EQ(ov_wr_u8(&w, 7), 0);  // the 6 bytes are used
    EXPECT_FALSE(ov_wr_ok(&w));
    EXPECT_EQ(ov_wr_u8_at(&w, 0, 9), 0);
    const uint8_t want[] = {1, 2, 3, 4, 5, 6, 0xEE, 0xEE};
    EXPECT_EQ(std::memcmp(buffer, want, sizeof want), 0);
}

}  // namespace
