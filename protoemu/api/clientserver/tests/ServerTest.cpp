#include "eBlobAt.h"

#include <gtest/gtest.h>

namespace {

using namespace EmProto_BlobAt;

TEST(BlobAt, WritesAreLittleEndianAndBounded)
{
    EmProto_EBlob blob;
    blob.SetCapacity(8, false);
    blob.SetUsedSize(0);
    ASSERT_EQ(SetU16At(blob, 0x1234, 1), 1);
    EXPECT_EQ(blob.GetSize(), 3u);
    ASSERT_EQ(SetU32At(blob, 0xA1B2C3D4, 4), 1);
    EXPECT_EQ(blob.GetSize(), 8u);
    EXPECT_EQ(blob[1], 0x34);
    EXPECT_EQ(blob[2], 0x12);
    EXPECT_EQ(blob[4], 0xD4);
    EXPECT_EQ(blob[7], 0xA1);
    uint16_t v16 = 0;
    uint32_t v32 = 0;
    ASSERT_EQ(GetU16At(blob, &v16, 1), 1);
    EXPECT_EQ(v16, 0x1234);
    ASSERT_EQ(GetU32At(blob, &v32, 4), 1);
    EXPECT_EQ(v32, 0xA1B2C3D4u);

    // Past the capacity nothing changes.
    const EmProto_EBlob before = blob;
    EXPECT_EQ(SetU16At(blob, 0xFFFF, 7), 0);
    EXPECT_EQ(SetU8At(blob, 1, 8), 0);
    EXPECT_EQ(SetBytesAt(blob, "abc", 6, 3), 0);
    EXPECT_EQ(GetU32At(blob, &v32, 5), 0);
    EXPECT_EQ(GetU8At(blob, nullptr, 0xFFFFFFFF), 0);
    EXPECT_TRUE(blob == before);
}

TEST(BlobAt, BigEndianAppenders)
{
    std::vector<unsigned char> bytes;
    AppendU32BE(bytes, 13);
    AppendCString(bytes, "PORT");
    EXPECT_EQ(bytes, (std::vector<unsigned char>{0, 0, 0, 13, 'P', 'O', 'R', 'T', 0}));
}

}  // namespace
