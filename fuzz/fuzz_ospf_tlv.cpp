// Opaque LSA bodies read through the TLV classes directly: TE Router
// Address and Link TLVs, the grace TLV walk, every segment-routing TLV and
// the BIER sub-TLVs, each at the start of the input; what a TLV class
// encodes of what it decoded decodes again and encodes as the same bytes.
#include <memory>

#include "eOSPFBierTlv.h"
#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"
#include "fuzz_support.h"

namespace {

template <class T, class... A>
std::optional<EmProto_EBlob> Reencode(const EmProto_EBlob& blob, A... args)
{
    T tlv(args...);
    if (tlv.Decode(blob, 0, 0) == 0) return std::nullopt;
    // Every writer of TLVs sizes them first: GetTotalLength stores the
    // length fields that Encode writes. A decoded TLV holds the lengths it
    // arrived with, which need not describe what it keeps of the value
    // (sub-TLVs of unknown types are not kept), so an Encode without it
    // writes lengths nobody sends.
    tlv.GetTotalLength();
    EmProto_EBlob out;
    const unsigned written = tlv.Encode(out, 0);
    return fuzz_support::Written(out, written);
}

template <class T, class... A>
void Probe(const EmProto_EBlob& blob, A... args)
{
    T tlv(args...);
    tlv.Decode(blob, 0, 0);
    (void)tlv.ToString();
    tlv.GetTotalLength();
    fuzz_support::SameBytesTwice(blob, [args...](const EmProto_EBlob& bytes) { return Reencode<T>(bytes, args...); });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 0x10000) return 0;
    fuzz_support::PoisonedBlob input(data, size);
    const EmProto_EBlob& blob = input.Blob();
    uint16_t type = 0;
    uint16_t length = 0;
    uint32_t value = 0;
    EOSPFTeTlvField::PeekTlvHeader(blob, 0, type, length);
    FindGraceTlv(blob, 3, length, value);
    EOSPFTeTlvRouter router;
    router.Decode(blob, 0, 0);
    EOSPFTeTlvLink link;
    link.Decode(blob, 0, 0);
    EOSPFTeTlvLink copy(link);
    EmProto_EBlob out;
    copy.Encode(out, 0);
    for (const auto& s : link.GetSubFields()) (void)s->ToString();
    fuzz_support::SameBytesTwice(blob, [](const EmProto_EBlob& bytes) { return Reencode<EOSPFTeTlvRouter>(bytes); });
    fuzz_support::SameBytesTwice(blob, [](const EmProto_EBlob& bytes) { return Reencode<EOSPFTeTlvLink>(bytes); });

    Probe<EOSPFSRAlgorithTlv>(blob);
    Probe<EOSPFSRLabelRangeTlv>(blob, 0);
    Probe<EOSPFSRMSPreferenceTlv>(blob);
    Probe<EOSPFSRExtPrefixTlv>(blob);
    Probe<EOSPFSRExtPrefixRangeTlv>(blob);
    Probe<EOSPFSRExtendedLinkTlv>(blob);
    Probe<EOSPFLabelSubTlv>(blob);
    Probe<EOSPFPrefixSIDSubTlv>(blob);
    Probe<EOSPFSRAdjSIDSSubTlv>(blob);
    Probe<EOSPFSRLanAdjSIDSSubTlv>(blob);
    Probe<EOSPFPrefixSrcRtrIdSubTlv>(blob);
    Probe<EOSPFBIERSubTlv>(blob);
    Probe<EOSPFBIERMPLSEncapSubTlv>(blob);
    return 0;
}
