// The reachability, traffic-engineering, segment-routing, SRv6 and BIER
// CLVs of IS-IS as received: each family's CLV and sub-CLV classes decode
// the bytes under every code-point setting the first byte picks, encode
// again with lengths equal to the bytes written (and what they wrote decodes
// and encodes as the same bytes again), and split.
#include <functional>
#include <memory>

#include "eISISClvBier.h"
#include "eISISClvCodePoints.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "fuzz_support.h"

namespace {

using Make = std::function<std::unique_ptr<EGenericTlvField>()>;

// A CLV's length byte must be the bytes its encoding writes after it (a
// sub-CLV's need not: application-specific link attributes cover those
// that follow them).
std::optional<EmProto_EBlob> Reencode(const Make& make, const EmProto_EBlob& blob, bool isClv)
{
    std::unique_ptr<EGenericTlvField> item = make();
    EPacketDumpNode node;
    if (item->Decode(blob, 0, &node) == 0) return std::nullopt;
    EmProto_EBlob out;
    out.SetCapacity(item->GetTotalLength(), false);
    if (item->Encode(out, 0) != item->GetTotalLength()) __builtin_trap();
    if (isClv && out.GetData()[1] != static_cast<uint8_t>(item->GetLength())) __builtin_trap();
    return fuzz_support::Written(out, item->GetTotalLength());
}

void Check(const Make& make, const EmProto_EBlob& blob, bool isClv)
{
    const std::optional<EmProto_EBlob> first = Reencode(make, blob, isClv);
    // A sub-CLV whose length byte also covers the sub-CLVs that follow it
    // (an application-specific link attribute's) is not whole on its own:
    // its encoding is not read again alone.
    if (first && !isClv && first->GetSize() >= 2 && first->GetSize() < 2u + first->GetData()[1]) return;
    fuzz_support::SameBytesAgain(first, [&](const EmProto_EBlob& bytes) { return Reencode(make, bytes, isClv); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2 || size > 0x1000) return 0;
    // The first byte picks the code points, the rest is the CLV.
    EISISSubClvCodePoints codes;
    codes.srCapabilityForm = data[0] & 1;
    const uint8_t base = (data[0] >> 1) & 0x3F;
    codes.srlbType = 22 + base % 3;
    codes.srmsPreferenceType = 24;
    codes.nodeMsdType = 23;
    codes.linkMsdType = 15;
    codes.msdType1 = 1;
    codes.msdType2 = 41;
    codes.srv6CapabilityType = 25;
    codes.flexAlgoDefinitionType = 26;
    codes.srv6LocatorType = 27;
    codes.srv6EndSidType = 5;
    codes.srv6EndXSidType = 43;
    codes.srv6LanEndXSidType = 44;
    codes.bierInfoType = 32;
    EISISSubClvCodePoints::Publish(codes);

    fuzz_support::PoisonedBlob input(data + 1, size - 1);
    const EmProto_EBlob& blob = input.Blob();
    for (const EISISClvRows::ClvRow& row : EISISClvRows::Clvs()) {
        const EISISClvRows::ClvRow* r = &row;
        Check([r] { return std::unique_ptr<EGenericTlvField>(r->ops.make(r->code, nullptr)); }, blob, true);
        std::unique_ptr<EISISClvField> clv = row.ops.make(row.code, nullptr);
        EPacketDumpNode node;
        clv->Decode(blob, 0, &node);
        std::unique_ptr<EISISClvField> first;
        std::unique_ptr<EISISClvField> rest;
        clv->Split(40, first, rest);
    }
    const uint32_t subType = blob.GetData()[0];
    Check([subType] { return std::unique_ptr<EGenericTlvField>(ESubClvExISReachability::Create(subType, nullptr)); },
          blob, false);
    Check([subType] { return std::unique_ptr<EGenericTlvField>(ESubClvExIPEReachability::Create(subType, nullptr)); },
          blob, false);
    Check([subType] { return std::unique_ptr<EGenericTlvField>(ESubClvIPv6Reachability::Create(subType, nullptr)); },
          blob, false);
    Check([] { return std::unique_ptr<EGenericTlvField>(new EISISSubClvSRCapNew); }, blob, false);
    Check([] { return std::unique_ptr<EGenericTlvField>(new EISISSubClvSRLB); }, blob, false);
    return 0;
}
