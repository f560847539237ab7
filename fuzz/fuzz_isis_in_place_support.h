// What the IS-IS in-place fuzz targets share: an LSP of one CLV of the
// input's value bytes, encoded; that PDU read entry by entry (as a dump
// does) and read where it lies, both read, with as many CLVs, encoding to
// the same bytes, each CLV the same both ways; and the parts a Split of a
// CLV gives, as text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eISISClv.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "eIsisLspId.h"
#include "ePacketDumpNode.h"

namespace fuzz_isis_in_place {

// An L2 LSP of router 1921.6800.1001 carrying one CLV of `type` whose value
// is the `size` bytes at `value` as they are, encoded.
inline EmProto_EBlob OneClvLsp(uint8_t type, const uint8_t* value, size_t size)
{
    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(EIsisRouterId(0x19216800, 0x1001), 0, 0));
    lsp.SetSequenceNumber(7);
    lsp.SetRemainingLifetime(1200);
    auto custom = std::make_unique<EISISClvCustom>();
    custom->typeByte = type;
    custom->value.Assign(value, static_cast<unsigned>(size));
    custom->declaredLength = static_cast<uint16_t>(size);
    lsp.AddClv(ShareClv(std::move(custom)));
    EmProto_EBlob bytes;
    bytes.SetCapacity(lsp.GetPduLength(), false);
    bytes.SetSize(0);
    lsp.Encode(bytes, 0);
    return bytes;
}

// The PDU of `bytes` read both ways.
struct BothReads {
    std::unique_ptr<EISISMessage> walked;
    std::unique_ptr<EISISMessage> inPlace;
};

// Reads `bytes` entry by entry and in place; traps unless both read, with
// as many CLVs, and encode to the same bytes.
inline BothReads ReadBothWays(const EmProto_EBlob& bytes)
{
    EPacketDumpNode dump;
    BothReads r;
    r.walked = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), &dump);
    r.inPlace = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
    if (!r.walked || !r.inPlace || r.walked->GetClvs().size() != r.inPlace->GetClvs().size()) __builtin_trap();
    EmProto_EBlob a;
    a.SetCapacity(r.walked->GetPduLength(), false);
    a.SetSize(0);
    EmProto_EBlob b;
    b.SetCapacity(r.inPlace->GetPduLength(), false);
    b.SetSize(0);
    if (r.walked->Encode(a, 0) != r.inPlace->Encode(b, 0) || a.ToHexString(false) != b.ToHexString(false)) {
        __builtin_trap();
    }
    return r;
}

// Traps unless `same` holds of each CLV as read entry by entry and the
// same CLV as read in place.
template <class Same>
void EachClvReadTheSame(const BothReads& reads, Same same)
{
    const auto& walked = reads.walked->GetClvs();
    const auto& inPlace = reads.inPlace->GetClvs();
    for (size_t i = 0; i < walked.size(); ++i) {
        if (!same(*walked[i], *inPlace[i])) __builtin_trap();
    }
}

// The parts a Split of `clv` at `at` gives, each as `contents` tells it.
template <class Contents>
std::string SplitParts(const EISISClvField& clv, uint32_t at, Contents contents)
{
    std::unique_ptr<EISISClvField> first;
    std::unique_ptr<EISISClvField> rest;
    clv.Split(at, first, rest);
    if (!first || !rest) return first || rest ? "one" : "none";
    return contents(*first) + "#" + contents(*rest);
}

}  // namespace fuzz_isis_in_place
