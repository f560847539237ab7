// OSPFv2 packets from the device under test: every packet class on the
// same bytes, without and with an MD5 key, at offset 0 and behind an IP
// header's worth of bytes; accepted packets are dumped and encoded again,
// and what we encode decodes again and encodes as the same bytes.
#include "eOSPFMessage.h"
#include "fuzz_support.h"


namespace {

std::optional<EmProto_EBlob> Reencode(unsigned type, const char* key, const EmProto_EBlob& blob, unsigned offset)
{
    auto m = EOSPFMessage::Create(type);
    m->SetKey(key);
    if (m->Decode(blob, offset) == 0 || !m->IsValid()) return std::nullopt;
    EmProto_EBlob out;
    const unsigned written = m->Encode(out, 0);
    return fuzz_support::Written(out, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    for (unsigned offset : {0u, 20u}) {
        EOSPFMessage::HasVersion2(blob, offset);
        EOSPFMessage::PeekType(blob, offset);
        for (unsigned type = 1; type <= 5; ++type) {
            for (const char* key : {"", "key"}) {
                auto m = EOSPFMessage::Create(type);
                m->SetKey(key);
                if (m->Decode(blob, offset) > 0 && m->IsValid()) {
                    (void)m->ToString();
                    fuzz_support::SameBytesAgain(Reencode(type, key, blob, offset), [type, key](const EmProto_EBlob& bytes) {
                        return Reencode(type, key, bytes, 0);
                    });
                }
            }
        }
    }
    return 0;
}
