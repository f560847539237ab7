// Feeds arbitrary bytes to the archive readers of the address, range, VLAN,
// TE and identifier value types and to the route-prefix wire decoder. Every
// outcome but a serialise error must be a clean return.
#include <cstddef>
#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigComponent.h"
#include "eConfigIPRouteRange.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eInteger16Byte.h"
#include "eIpRoutePrefix.h"
#include "eMACAddress.h"
#include "eTrafficEngineeringData.h"
#include "eUID.h"
#include "eVLANIPAddressTableItemProperties.h"
#include "fuzz_support.h"

namespace {

// Each value read is written back twice the same.
template <typename T>
void ReadOne(const uint8_t* data, size_t size)
{
    fuzz_support::ReadOne<T>(data, size, {.writeBack = true});
}

}  // namespace

// The first byte picks the type under test and the remaining bytes are its payload, so one corpus
// covers every reader here.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Must come before the selector is read: an empty input has no first byte, and decrementing a
    // zero size would wrap to a huge length.
    if (size == 0) return 0;
    const uint8_t selector = data[0];
    ++data;
    --size;
    // Cases 0 to 12 are explicit, so default takes only remainder 13: a first byte of 27 gives 27
    // % 14 = 13 and goes to the prefix decoder.
    switch (selector % 14) {
    case 0: ReadOne<EmProto_EIPAddress>(data, size); break;
    case 1: ReadOne<EmProto_EIPAddressRange>(data, size); break;
    case 2: ReadOne<EmProto_EIPMaskedAddress>(data, size); break;
    case 3: ReadOne<EmProto_EMACAddress>(data, size); break;
    case 4: ReadOne<EmProto_EMACAddressRange>(data, size); break;
    case 5: ReadOne<EmProto_EVLANIPAddressTableItemProperties>(data, size); break;
    case 6: ReadOne<EmProto_ETrafficEngineeringData>(data, size); break;
    case 7: ReadOne<EmProto_EUID>(data, size); break;
    case 8: ReadOne<EmProto_eHal::EmProto_Integer16Byte>(data, size); break;
    case 9: ReadOne<EIEEFloat>(data, size); break;
    case 10: ReadOne<EmProto_EAnyIpRouteRange>(data, size); break;
    case 11: {
        EmProto_EArchive ar;
        ar.SetBuffer(static_cast<unsigned>(size), data, false);
        // Only a serialise error counts as a refusal; another exception type leaves the entry
        // point and ends the run as a crash.
        try {
            auto range = EmProto_eHal::EmProto_ConfigIPRouteRange::SerializeDataIn(ar);
            // The static reader hands back a pointer that can be empty, so it is tested before
            // use.
            if (range) {
                // A range read from outside must be safe to walk.
                EmProto_EIPAddress route;
                unsigned length = 0;
                // Four fixed indices keep the walk short however large a count the input claims,
                // and they can lie beyond a smaller count.
                for (unsigned i = 0; i < 4; ++i) range->GetRoute(i, route, length);
                range->TotalRoutes();
                // Passes the decoded count back through the setter, so the setter also runs on a
                // value taken from the input.
                range->SetCount(range->GetCount());
            }
        } catch (const EmProto_ESerializeError&) {
        }
        break;
    }
    case 12: {
        EmProto_EArchive ar;
        ar.SetBuffer(static_cast<unsigned>(size), data, false);
        try {
            EmProto_eHal::ConfigComponent c;
            c.SerializeIn(ar);
        } catch (const EmProto_ESerializeError&) {
        }
        break;
    }
    default: {
        const fuzz_support::PoisonedBlob input(data, size);
        const EmProto_EBlob& blob = input.Blob();
        unsigned offset = 0;
        // Prefixes are decoded back to back until the payload is used up. Progress rests on the
        // encoded size being above zero, since a zero would repeat the same offset forever. A step
        // past the end just stops the loop.
        while (offset < size) {
            EmProto_EIpRoutePrefix prefix;
            prefix.DecodeFromBlob(blob, offset, (selector & 1) ? 18 : 17);
            offset += static_cast<unsigned>(prefix.GetEncodedSize());
        }
        break;
    }
    }
    return 0;
}
