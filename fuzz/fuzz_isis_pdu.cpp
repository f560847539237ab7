// IS-IS frames as received: the PDU that serves the type byte, decoded with
// and without a description tree, copied, and encoded again; every CLV
// class on the same bytes.
#include <memory>
#include <vector>

#include "eISISClvCodePoints.h"
#include "eISISMessage.h"
#include "fuzz_support.h"

namespace {

std::vector<const EISISClvRows::ClvRow*> EveryRow()
{
    std::vector<const EISISClvRows::ClvRow*> rows;
    for (const EISISClvRows::ClvRow& row : EISISClvRows::Clvs()) rows.push_back(&row);
    rows.push_back(&EISISClvRows::Clvs().Unknown());
    return rows;
}

}  // namespace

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
        // Every row's class, the unknown one's included, on the same bytes.
        for (const EISISClvRows::ClvRow* row : EveryRow()) {
            std::unique_ptr<EISISClvField> clv = row->ops.make(row->code, nullptr);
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
