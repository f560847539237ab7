// The encoders' field writers: fields written through PutFields land as a
// Putter writes them (each whole or not at all, the blob's size raised over
// those stored), whatever the capacity, position, bytes already there and
// the length it is told the fields take.
#include <gtest/gtest.h>

#include "eRSVPCodecSupport.h"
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
