// Host archives of the shared configuration values and learned routes: no
// input may crash, hang or allocate without bound; bad input raises the
// serialise error.
#include <cstddef>
#include <cstdint>

#include "eBGPRouteRange.h"
#include "eConfigIPRouteExtInfo.h"
#include "eConfigLabelSpace.h"
#include "eConfigVlan.h"
#include "eInterfaceAccessor.h"
#include "eUniqueIdGeneratorGeneric.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"
#include "fuzz_support.h"

namespace {

struct Accessor : EInterfaceAccessor {
    void GetPath(EmProto_EComponentId& path) const override { path.Clear(); }
    void GetOwnerPath(EmProto_EComponentId& path) const override { path.Clear(); }
};

template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    // A serialise error in either read skips the write-back, so the archive oracle runs only on a
    // value that came through both.
    fuzz_support::ReadOne<T>(data, size, {.reads = 2, .writeBack = true});
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The oracles report on stderr, so their messages still show.
    fuzz_support::QuietStdout();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0) return 0;
    // Remainders 0 to 13 pick an archive type and 14 falls to the default: byte 29 gives 14, the
    // wire decoder, and byte 30 gives 0. A new case needs a larger modulus, which also remaps
    // existing inputs.
    const uint8_t selector = data[0] % 15;
    // The selector is not part of the value; a one-byte input leaves the readers an empty one.
    ++data;
    --size;
    switch (selector) {
    case 0: ReadOne<EVPN::ConfigRouteDistinguisher>(data, size); break;
    case 1: ReadOne<EmProto_eHal::EVPLSId>(data, size); break;
    case 2: ReadOne<EmProto_eHal::ConfigLabelSpace>(data, size); break;
    case 3: ReadOne<EmProto_eHal::ConfigVlan>(data, size); break;
    case 4: ReadOne<Accessor>(data, size); break;
    case 5: ReadOne<EUniqueIDGeneratorGeneric>(data, size); break;
    case 6: ReadOne<EBGPASSegment>(data, size); break;
    case 7: ReadOne<EBGPAttribute>(data, size); break;
    case 8: ReadOne<EBGPAttributeList>(data, size); break;
    case 9: ReadOne<EBGPRouteConfig>(data, size); break;
    case 10: ReadOne<EmProto_ERouteRange>(data, size); break;
    case 11: ReadOne<EBGPRouteRange>(data, size); break;
    case 12: ReadOne<EmProto_eHal::EmProto_ConfigIPRoutePrefix>(data, size); break;
    case 13: ReadOne<EmProto_eHal::ConfigIPRouteExtInfoLevel2>(data, size); break;
    default: {
        // BGP-4 path attributes from the wire.
        const fuzz_support::PoisonedBlob input(data, size);
        const EmProto_EBlob& blob = input.Blob();
        unsigned offset = 0;
        while (offset < blob.GetSize()) {
            EBGPAttribute attribute;
            const unsigned used = attribute.Decode(blob, offset);
            // Zero means no progress; without this exit the loop would decode the same offset
            // forever.
            if (used == 0) break;
            offset += used;
            EmProto_EBlob out;
            // Room comes from the attribute's own length count; the encoded bytes are not compared
            // with the input.
            out.SetCapacity(attribute.GetEncodedLength(), false);
            attribute.Encode(out, 0);
        }
        break;
    }
    }
    return 0;
}
