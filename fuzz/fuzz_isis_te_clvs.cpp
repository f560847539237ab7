// The reachability, traffic-engineering, segment-routing, SRv6 and BIER
// CLVs of IS-IS as received: each family's CLV and sub-CLV classes decode
// the bytes under every code-point setting the first byte picks, encode
// again with lengths equal to the bytes written, and split.
#include <memory>

#include "eISISClvBier.h"
#include "eISISClvCodePoints.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "fuzz_support.h"

namespace {

// A CLV's length byte must be the bytes its encoding writes after it (a
// sub-CLV's need not: application-specific link attributes cover those
// that follow them).
void Check(EGenericTlvField& item, const EmProto_EBlob& blob, bool isClv)
{
    EPacketDumpNode node;
    if (item.Decode(blob, 0, &node) == 0) return;
    EmProto_EBlob out;
    out.SetCapacity(item.GetTotalLength(), false);
    if (item.Encode(out, 0) != item.GetTotalLength()) __builtin_trap();
    if (isClv && out.GetData()[1] != static_cast<uint8_t>(item.GetLength())) __builtin_trap();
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
        std::unique_ptr<EISISClvField> clv = row.ops.make(row.code, nullptr);
        Check(*clv, blob, true);
        std::unique_ptr<EISISClvField> first;
        std::unique_ptr<EISISClvField> rest;
        clv->Split(40, first, rest);
    }
    const uint32_t subType = blob.GetData()[0];
    auto isReach = ESubClvExISReachability::Create(subType, nullptr);
    Check(*isReach, blob, false);
    auto v4 = ESubClvExIPEReachability::Create(subType, nullptr);
    Check(*v4, blob, false);
    auto v6 = ESubClvIPv6Reachability::Create(subType, nullptr);
    Check(*v6, blob, false);
    EISISSubClvSRCapNew multi;
    Check(multi, blob, false);
    EISISSubClvSRLB srlb;
    Check(srlb, blob, false);
    return 0;
}
