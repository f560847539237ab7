// Link-local signalling blocks behind a Hello or Database Description:
// decoding and verification under each authentication type; a copy of what
// was decoded encodes as bytes that decode and encode the same again.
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
        const unsigned written = copy.Encode(out, 0);
        if (!fits || written == 0) continue;
        fuzz_support::SameBytesAgain(fuzz_support::Written(out, written), [](const EmProto_EBlob& bytes) -> std::optional<EmProto_EBlob> {
            EOspfLls again;
            bool whole = false;
            if (again.Decode(bytes, 0, bytes.GetSize(), whole) == 0 || !whole) return std::nullopt;
            EmProto_EBlob encoded;
            const unsigned n = again.Encode(encoded, 0);
            return fuzz_support::Written(encoded, n);
        });
    }
    return 0;
}
