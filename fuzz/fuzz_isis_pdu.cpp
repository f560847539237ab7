// IS-IS frames as received: the PDU that serves the type byte, decoded with
// and without a description tree, copied, and encoded again; every CLV
// class on the same bytes.
#include <memory>

#include "eISISMessage.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), &dump);
    if (pdu) {
        std::unique_ptr<EISISMessage> plain = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), nullptr);
        EmProto_EBlob out;
        out.SetCapacity(pdu->GetPduLength(), false);
        pdu->Encode(out, 0);
        pdu->PadToLength(static_cast<int>(pdu->GetPduLength()) + 300);
    }
    if (size >= 1) {
        for (uint32_t type : {1u, 2u, 6u, 7u, 8u, 9u, 10u, 14u, 128u, 129u, 130u, 131u, 132u, 137u, 211u, 232u, 240u, 250u}) {
            std::unique_ptr<EISISClvField> clv = EISISClvField::Create(type, nullptr);
            EPacketDumpNode node;
            if (clv->Decode(blob, 0, &node) == 0) continue;
            EmProto_EBlob out;
            out.SetCapacity(clv->GetTotalLength(), false);
            clv->Encode(out, 0);
            std::unique_ptr<EISISClvField> first;
            std::unique_ptr<EISISClvField> rest;
            clv->Split(40, first, rest);
        }
    }
    return 0;
}
