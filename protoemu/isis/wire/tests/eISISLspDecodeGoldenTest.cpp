// Received LSPs decoded, as exact text (golden/EISISLspDecode.*.txt): the
// header fields, every CLV's getters and bytes, the PDU encoded again, and
// the decoded-packet description when one is asked for; of the codec
// bench's LSPs (narrow lists, type-135 entries with prefix SIDs, type-22
// entries with TE sub-CLVs) and of a corrupt, a cut and an authenticated
// one, and of padding alone, between CLVs and cut short.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <typeinfo>

#include "eClock.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisLspDecodeGolden {

using namespace IsisTest;

EmProto_EBlob LspBytes(EISISLinkStateL2& lsp)
{
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

void DescribeNode(const EPacketDumpNode& node, int depth, std::string& out)
{
    out += std::string(static_cast<size_t>(depth) * 2, ' ') + node.GetText() + " @" + std::to_string(node.GetPosition()) +
           "+" + std::to_string(node.GetLength()) + "\n";
    for (unsigned i = 0; i < node.GetChildCount(); ++i) DescribeNode(*node.GetChild(i), depth + 1, out);
}

// What the decoded PDU says of itself.
std::string DescribePdu(EISISMessage& pdu)
{
    std::string s = "pdu " + std::to_string(pdu.GetPduType()) + " type byte " + std::to_string(pdu.GetPduTypeByte()) +
                    " header " + std::to_string(pdu.GetHeaderLengthField()) + " version " +
                    std::to_string(pdu.GetVersion()) + " id length " + std::to_string(pdu.GetIdLength()) +
                    " areas " + std::to_string(pdu.GetMaxAreaAddresses()) + "\n";
    s += "length field " + std::to_string(pdu.GetPduLengthField()) + " decoded " +
         std::to_string(pdu.GetDecodedLength()) + " clvs " + std::to_string(pdu.GetClvTotalLength()) + " length " +
         std::to_string(pdu.GetPduLength()) + " padding " + std::to_string(pdu.IsPaddingSeen()) +
         " checksum error " + std::to_string(pdu.HasChecksumError()) + " clv flags " +
         std::to_string(pdu.GetDecodedClvFlags()) + " digest at " + std::to_string(pdu.GetDigestPosition()) + "\n";
    if (const auto* lsp = dynamic_cast<const EISISBaseLinkState*>(&pdu)) {
        s += "lsp " + lsp->GetLspId().ToHexString() + " sequence " + std::to_string(lsp->GetSequenceNumber()) +
             " checksum " + std::to_string(lsp->GetChecksum()) + " flags " + std::to_string(lsp->GetFlags()) +
             " lifetime " + std::to_string(lsp->GetRemainingLifetime()) + " expiry " +
             std::to_string(lsp->GetExpiryInstant()) + "\n";
    }
    s += std::to_string(pdu.GetClvs().size()) + " clvs\n";
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        s += std::string(typeid(*clv).name()) + " total " + std::to_string(clv->GetTotalLength()) + "\n" +
             DescribeClv(*clv);
    }
    EmProto_EBlob again = Room(pdu.GetPduLength() + 64);
    const uint32_t n = pdu.Encode(again, 0);
    s += "encoded " + std::to_string(n) + " " + Hex(again) + "\n";
    return s;
}

// The bytes decoded without a dump (the path of the receiver) and with one.
std::string DescribeDecodes(const EmProto_EBlob& bytes)
{
    std::string s = "-- received\n";
    std::unique_ptr<EISISMessage> plain = EISISMessage::CreateFromBlob(bytes, 0, kR2, nullptr);
    if (!plain) return s + "none\n";
    s += DescribePdu(*plain);
    s += "-- dumped\n";
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> dumped = EISISMessage::CreateFromBlob(bytes, 0, kR2, &dump);
    if (!dumped) return s + "none\n";
    s += DescribePdu(*dumped);
    DescribeNode(dump, 0, s);
    return s;
}

struct DecodeCase {
    const char* name;
    std::function<EmProto_EBlob()> bytes;
};

// The second encoding carries the lifetime (the first has no checksum yet).
EmProto_EBlob SentTwice(EISISLinkStateL2 lsp)
{
    LspBytes(lsp);
    return LspBytes(lsp);
}

EmProto_EBlob Corrupt(EmProto_EBlob bytes)
{
    bytes.GetData()[100] ^= 0x01;
    return bytes;
}

EmProto_EBlob Cut(const EmProto_EBlob& bytes, unsigned n) { return EmProto_EBlob(bytes.GetData(), n); }

// The codec bench's LSP of padding alone: the header and padding CLVs up
// to 1492 octets.
EISISLinkStateL2 PaddingAlone()
{
    EISISLinkStateL2 lsp = TestLsp();
    lsp.PadToLength(1492);
    return lsp;
}

// Padding between the CLVs, a lone one of no value octets among them.
EISISLinkStateL2 PaddingBetween()
{
    EISISLinkStateL2 lsp = TestLsp(true);
    auto empty = std::make_unique<EISISClvPadding>();
    empty->paddingLength = 0;
    lsp.AddClv(ShareClv(std::move(empty)));
    auto some = std::make_unique<EISISClvPadding>();
    some->paddingLength = 17;
    lsp.AddClv(ShareClv(std::move(some)));
    auto neighbors = std::make_unique<EISISClvISNeighborLSP>();
    neighbors->AddNeighbor(EIsisPseudonodeId(EIsisRouterId(0x19216800, 0x2002), 1), 20);
    lsp.AddClv(ShareClv(std::move(neighbors)));
    lsp.PadToLength(600);
    return lsp;
}

EISISLinkStateL2 Authenticated()
{
    EISISLinkStateL2 lsp = NarrowListLsp();
    lsp.SetAuthType(EISISAuthSettings::kHmacMd5);
    lsp.SetAuthKey("isis-key");
    return lsp;
}

TEST(ISISLspDecodeGolden, DecodedFieldsAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    const DecodeCase cases[] = {
        {"narrow-lists", [] { auto lsp = NarrowListLsp(); return LspBytes(lsp); }},
        {"narrow-lists-mixed-bits", [] { auto lsp = NarrowListLsp(true); return LspBytes(lsp); }},
        {"prefix-sids", [] { auto lsp = FullReachabilityLsp(true); return LspBytes(lsp); }},
        {"te-neighbours", [] { auto lsp = FullReachabilityLsp(false); return LspBytes(lsp); }},
        {"lifetime", [] { return SentTwice(NarrowListLsp()); }},
        {"corrupt", [] { auto lsp = NarrowListLsp(); return Corrupt(LspBytes(lsp)); }},
        {"cut", [] { auto lsp = FullReachabilityLsp(true); return Cut(LspBytes(lsp), 700); }},
        {"hmac-md5", [] { auto lsp = Authenticated(); return LspBytes(lsp); }},
        {"padding-alone", [] { auto lsp = PaddingAlone(); return LspBytes(lsp); }},
        {"padding-between", [] { auto lsp = PaddingBetween(); return LspBytes(lsp); }},
        {"padding-cut", [] { auto lsp = PaddingAlone(); return Cut(LspBytes(lsp), 300); }},
    };
    // With PROTOEMU_WRITE_GOLDEN set the files are written anew from the
    // code as it is.
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    for (const DecodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("EISISLspDecode.") + c.name + ".txt";
        const std::string got = DescribeDecodes(c.bytes());
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        EXPECT_EQ(Golden(name), got);
    }
}

}  // namespace IsisLspDecodeGolden
