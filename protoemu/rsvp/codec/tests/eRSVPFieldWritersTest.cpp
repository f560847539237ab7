// The encoders' field writers: fields written through PutFields land as a
// Putter writes them (each whole or not at all, the blob's size raised over
// those stored), whatever the capacity, position, bytes already there and
// the length it is told the fields take.
#include <gtest/gtest.h>

#include "eRSVPCodecSupport.h"
#include "eRSVPObjCustom.h"
#include "rsvpCodecTestSupport.h"

using namespace ERSVP;
using namespace rsvptest;

namespace {

// A run of fields of every kind a writer has, 34 bytes in all.
template <class Out>
void Fields(Out& out)
{
    static const unsigned char kBytes[5] = {0xB1, 0xB2, 0xB3, 0xB4, 0xB5};
    out.U8(0x11)
        .U16(0x2122)
        .Address(Ip("10.1.2.3"))
        .Zeros(3)
        .U24(0x313233)
        .U32(0x41424344)
        .Bytes(kBytes, 5)
        .Zeros(0)
        .Address(Ip("2001:db8::9"));
}
constexpr uint32_t kFieldBytes = 1 + 2 + 4 + 3 + 3 + 4 + 5 + 16;

// A blob of `capacity` bytes of 0xEE whose size is `size`.
EmProto_EBlob Prepared(unsigned capacity, unsigned size)
{
    EmProto_EBlob blob;
    blob.SetCapacity(capacity, false);
    if (capacity != 0) blob.Fill(0xEE, 0, capacity);
    blob.SetUsedSize(size);
    return blob;
}

std::string AllBytes(const EmProto_EBlob& blob)
{
    return Hex(EmProto_EBlob(blob.GetData(), blob.GetCapacity()));
}

}  // namespace

TEST(RSVPFieldWriters, PutFieldsWritesAsAPutterDoes)
{
    for (unsigned capacity : {0u, 1u, 3u, 6u, 7u, 20u, 37u, 38u, 39u, 40u, 44u, 64u}) {
        for (uint64_t pos : {uint64_t{0}, uint64_t{2}, uint64_t{5}, uint64_t{70}}) {
            for (unsigned size : {0u, 4u, capacity}) {
                if (size > capacity) continue;
                for (uint32_t told : {kFieldBytes, kFieldBytes - 3, kFieldBytes + 5, 0u, 1u}) {
                    SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", at " << pos << ", size " << size
                                                    << ", told " << told);
                    EmProto_EBlob byPutter = Prepared(capacity, size);
                    Wire::Putter out(byPutter, pos);
                    Fields(out);
                    EmProto_EBlob byFields = Prepared(capacity, size);
                    EXPECT_EQ(Wire::PutFields(byFields, pos, told, [](auto& o) { Fields(o); }), out.Written());
                    EXPECT_EQ(out.Written(), kFieldBytes);
                    EXPECT_EQ(byFields.GetSize(), byPutter.GetSize());
                    EXPECT_EQ(AllBytes(byFields), AllBytes(byPutter));
                }
            }
        }
    }
}

// Fields told their exact length land as a Putter writes them, through the
// raw cursor when they fit and field by field when they do not.
TEST(RSVPFieldWriters, PutExactWritesAsAPutterDoes)
{
    for (unsigned capacity : {0u, 1u, 3u, 6u, 7u, 20u, 33u, 34u, 35u, 36u, 40u, 64u}) {
        for (uint32_t pos : {0u, 2u, 5u, 70u}) {
            for (unsigned size : {0u, 4u, capacity}) {
                if (size > capacity) continue;
                SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", at " << pos << ", size " << size);
                EmProto_EBlob byPutter = Prepared(capacity, size);
                Wire::Putter out(byPutter, pos);
                Fields(out);
                EmProto_EBlob exact = Prepared(capacity, size);
                EXPECT_EQ(Wire::PutExact(exact, pos, kFieldBytes, [](auto& o) { Fields(o); }), kFieldBytes);
                EXPECT_EQ(exact.GetSize(), byPutter.GetSize());
                EXPECT_EQ(AllBytes(exact), AllBytes(byPutter));
            }
        }
    }
}

// A whole object through PutObject lands as its header from Object::Encode
// and its fields from a Putter behind it.
TEST(RSVPFieldWriters, PutObjectWritesAsTheHeaderAndAPutterDo)
{
    const unsigned char body[kFieldBytes] = {};
    ObjCustomTLV object(0xC4, 3);
    object.SetData(EmProto_EBlob(body, kFieldBytes));
    const uint32_t length = object.GetLength();
    ASSERT_EQ(length, Object::kHeaderLength + kFieldBytes);
    for (unsigned capacity : {0u, 1u, 2u, 3u, 4u, 7u, 20u, 37u, 38u, 39u, 44u, 64u}) {
        for (uint32_t pos : {0u, 2u, 5u, 70u}) {
            for (unsigned size : {0u, 4u, capacity}) {
                if (size > capacity) continue;
                SCOPED_TRACE(testing::Message() << "capacity " << capacity << ", at " << pos << ", size " << size);
                EmProto_EBlob byParts = Prepared(capacity, size);
                object.Object::Encode(byParts, pos);
                Wire::Putter out(byParts, uint64_t{pos} + Object::kHeaderLength);
                Fields(out);
                EmProto_EBlob whole = Prepared(capacity, size);
                EXPECT_EQ(Wire::PutObject(object, whole, pos, length, [](auto& o) { Fields(o); }), length);
                EXPECT_EQ(whole.GetSize(), byParts.GetSize());
                EXPECT_EQ(AllBytes(whole), AllBytes(byParts));
            }
        }
    }
}
