// Link-local signalling blocks behind a Hello or Database Description:
// decoding and verification under each authentication type.
#include "eOspfLls.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    for (unsigned auth : {0u, 1u, 2u}) {
        EOspfLls lls;
        bool fits = false;
        lls.Decode(blob, 0, blob.GetSize(), fits);
        lls.Verify(blob, 0, auth, "key");
        (void)lls.ToString();
        EOspfLls copy = lls;
        EmProto_EBlob out;
        copy.Encode(out, 0);
    }
    return 0;
}
