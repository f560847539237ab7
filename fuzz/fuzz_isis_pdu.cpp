// IS-IS frames as received: the PDU that serves the type byte, decoded with
// and without a description tree, copied, and encoded again; every CLV
// class on the same bytes. What we encode of a PDU or CLV we decoded decodes
// again and encodes as the same bytes.
#include <memory>
#include <vector>

#include "eClock.h"
#include "eISISClvCodePoints.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "fuzz_support.h"

namespace {

std::optional<EmProto_EBlob> ReencodePdu(const EmProto_EBlob& blob)
{
    std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), nullptr);
    if (!pdu) return std::nullopt;
    // A corrupt LSP is no LSP of ours to write: it counts as expired and is
    // passed on with the checksum it came with (ISO 10589 7.3.14.2).
    if (auto* lsp = dynamic_cast<const EISISBaseLinkState*>(pdu.get()); lsp != nullptr && lsp->HasChecksumError()) {
        return std::nullopt;
    }
    EmProto_EBlob out;
    out.SetCapacity(pdu->GetPduLength(), false);
    const uint32_t written = pdu->Encode(out, 0);
    return fuzz_support::Written(out, written);
}

// Every row's class, the unknown one's included.
std::vector<const EISISClvRows::ClvRow*> EveryRow()
{
    std::vector<const EISISClvRows::ClvRow*> rows;
    for (const EISISClvRows::ClvRow& row : EISISClvRows::Clvs()) rows.push_back(&row);
    rows.push_back(&EISISClvRows::Clvs().Unknown());
    return rows;
}

std::optional<EmProto_EBlob> ReencodeClv(const EISISClvRows::ClvRow& row, const EmProto_EBlob& blob)
{
    std::unique_ptr<EISISClvField> clv = row.ops.make(row.code, nullptr);
    EPacketDumpNode node;
    if (clv->Decode(blob, 0, &node) == 0) return std::nullopt;
    EmProto_EBlob out;
    out.SetCapacity(clv->GetTotalLength(), false);
    const uint32_t written = clv->Encode(out, 0);
    return fuzz_support::Written(out, written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    // An LSP's remaining lifetime is kept as its expiry on the clock: the
    // clock stands still while its encodings are compared.
    EmProto_Clock::ScopedManualClock clock;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), &dump);
    if (pdu) {
        std::unique_ptr<EISISMessage> plain = EISISMessage::CreateFromBlob(blob, 0, EIsisRouterId(), nullptr);
        fuzz_support::SameBytesTwice(blob, ReencodePdu);
        pdu->PadToLength(static_cast<int>(pdu->GetPduLength()) + 300);
    }
    if (size >= 1) {
        for (const EISISClvRows::ClvRow* row : EveryRow()) {
            fuzz_support::SameBytesTwice(blob, [row](const EmProto_EBlob& bytes) { return ReencodeClv(*row, bytes); });
            std::unique_ptr<EISISClvField> clv = row->ops.make(row->code, nullptr);
            EPacketDumpNode node;
            if (clv->Decode(blob, 0, &node) == 0) continue;
            std::unique_ptr<EISISClvField> first;
            std::unique_ptr<EISISClvField> rest;
            clv->Split(40, first, rest);
        }
    }
    return 0;
}
