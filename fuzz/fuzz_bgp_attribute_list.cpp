// A path attribute list from the wire: attribute after attribute decoded by
// fresh attributes and by attributes reused across inputs (whose values and
// AS_PATH segments are decoded into the storage of the last ones), which
// must agree; each is then encoded again, exactly into its own length and
// into a blob one byte short.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "eBGPAttribute.h"
#include "fuzz_support.h"

namespace {

constexpr unsigned kMaxAttributes = 16;

std::vector<unsigned char> Encoded(EBGPAttribute& attribute, unsigned room)
{
    EmProto_EBlob out;
    out.SetCapacity(room, false);
    attribute.Encode(out, 0);
    return std::vector<unsigned char>(out.GetData(), out.GetData() + out.GetSize());
}

void Check(bool ok)
{
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) {
        return 0;
    }
    static std::vector<EBGPAttribute> reused(kMaxAttributes);
    fuzz_support::PoisonedBlob wire(data, size);
    const EmProto_EBlob& blob = wire.Blob();
    unsigned at = 0;
    for (unsigned i = 0; i < kMaxAttributes; ++i) {
        EBGPAttribute fresh;
        const unsigned taken = fresh.Decode(blob, at);
        Check(reused[i].Decode(blob, at) == taken);
        Check(reused[i].IsEqual(fresh));
        Check(reused[i].GetSegmentCount() == fresh.GetSegmentCount());
        std::vector<uint32_t> order, freshOrder;
        reused[i].GetSegmentOrder(order);
        fresh.GetSegmentOrder(freshOrder);
        Check(order == freshOrder);
        const unsigned length = fresh.GetEncodedLength();
        Check(length == reused[i].GetEncodedLength());
        if (length <= 0x20000) {
            Check(Encoded(fresh, length) == Encoded(reused[i], length));
            if (length != 0) Check(Encoded(fresh, length - 1) == Encoded(reused[i], length - 1));
        }
        if (taken == 0) break;
        at += taken;
    }
    return 0;
}
