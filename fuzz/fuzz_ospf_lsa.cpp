// LSAs and LSA headers as received: every LSA class on the same bytes, the
// opaque bodies through the grace, TE and segment-routing parses; what we
// encode of an LSA we decoded decodes again and encodes as the same bytes.
#include <memory>
#include <vector>

#include "eOSPFLSAOpaque.h"
#include "eOSPFSRTlv.h"
#include "fuzz_support.h"

namespace {

std::optional<EmProto_EBlob> Reencode(unsigned type, const EmProto_EBlob& blob)
{
    std::unique_ptr<EOSPFLSABase> lsa(EOSPFLSABase::Create(type));
    if (lsa->Decode(blob, 0) == 0) return std::nullopt;
    EmProto_EBlob out;
    const unsigned written = lsa->Encode(out, 0);
    return fuzz_support::Written(out, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    EOSPFLSAHeader header;
    header.Decode(blob, 0);
    EOSPFLSABase::VerifyChecksum(blob.GetData(), size);
    for (unsigned type : {1u, 2u, 3u, 4u, 5u, 7u, 9u, 10u, 11u}) {
        std::unique_ptr<EOSPFLSABase> lsa(EOSPFLSABase::Create(type));
        if (lsa->Decode(blob, 0) == 0) continue;
        (void)lsa->ToString();
        if (auto* opaque = dynamic_cast<EOSPFLSAOpaqueLocal*>(lsa.get())) {
            uint16_t length = 0;
            uint32_t value = 0;
            opaque->GetGraceTlv(1, length, value);
            for (uint8_t opaqueType : {4, 7, 8}) {
                reinterpret_cast<uint8_t*>(&opaque->GetHeader().linkStateId)[0] = opaqueType;
                std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
                opaque->ParseSrTlvs(tlvs);
                for (auto& t : tlvs) (void)t->ToString();
            }
        }
        fuzz_support::SameBytesTwice(blob, [type](const EmProto_EBlob& bytes) { return Reencode(type, bytes); });
    }
    return 0;
}
