// Where a Split cuts the CLVs of the codec bench's LSPs (narrow lists,
// type-135 entries with prefix SIDs, type-22 entries with TE sub-CLVs), as
// exact text (golden/EISISLspSplit.*.txt): each CLV as the LSP we build
// holds it (shared) and as a received one holds it, cut at half its length
// (what the bench does), at nothing, at one octet, one short of it and at
// the whole; the parts' lengths and bytes, the rest cut again at its half,
// and the parts' bytes once the LSP they came from is gone.
// With PROTOEMU_WRITE_GOLDEN set the files are written first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "eClock.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisLspSplitGolden {

using namespace IsisTest;

using Parts = std::vector<std::unique_ptr<EISISClvField>>;

// One cut of `clv` at `at`: its line, and the parts kept in `kept`.
std::string Cut(const EISISClvField& clv, uint32_t at, Parts& kept)
{
    std::unique_ptr<EISISClvField> first, rest;
    clv.Split(at, first, rest);
    std::string s = "  at " + std::to_string(at) + ": ";
    if (first == nullptr || rest == nullptr) {
        return s + "none" + (first == nullptr && rest == nullptr ? "" : " (one part)") + "\n";
    }
    s += std::string(typeid(*first).name()) + " " + std::to_string(first->GetLength()) + " + " +
         std::string(typeid(*rest).name()) + " " + std::to_string(rest->GetLength()) + "\n";
    s += "    first " + DescribeClv(*first);
    s += "    rest " + DescribeClv(*rest);
    kept.push_back(std::move(first));
    kept.push_back(std::move(rest));
    return s;
}

std::string DescribeCuts(const std::vector<EISISClvPtr>& clvs)
{
    std::string s;
    Parts kept;
    for (const EISISClvPtr& clv : clvs) {
        const uint32_t whole = clv->GetLength();
        s += std::string(typeid(*clv).name()) + " length " + std::to_string(whole) + "\n";
        for (uint32_t at : {whole / 2, 0u, 1u, whole > 0 ? whole - 1 : 0u, whole}) s += Cut(*clv, at, kept);
        // The rest of the bench's cut, itself cut at its half.
        std::unique_ptr<EISISClvField> first, rest;
        clv->Split(whole / 2, first, rest);
        if (rest != nullptr) {
            s += "  rest again\n";
            s += Cut(*rest, rest->GetLength() / 2, kept);
        }
    }
    // Each part the cuts made, by itself.
    s += "parts " + std::to_string(kept.size()) + "\n";
    for (const auto& part : kept) s += "  " + DescribeClv(*part);
    return s;
}

EmProto_EBlob LspBytes(EISISLinkStateL2& lsp)
{
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

// The parts of a received LSP's CLVs, described after the PDU is gone.
std::string ReceivedPartsAfterPdu(const EmProto_EBlob& bytes)
{
    Parts kept;
    std::string cuts;
    {
        std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(bytes, 0, kR2, nullptr);
        if (!pdu) return "none\n";
        for (const EISISClvPtr& clv : pdu->GetClvs()) cuts += Cut(*clv, clv->GetLength() / 2, kept);
    }
    std::string s = cuts + "parts " + std::to_string(kept.size()) + "\n";
    for (const auto& part : kept) s += "  " + DescribeClv(*part);
    return s;
}

std::string Describe(EISISLinkStateL2 lsp)
{
    std::string s = "-- built\n";
    s += DescribeCuts(std::vector<EISISClvPtr>(lsp.GetClvs().begin(), lsp.GetClvs().end()));
    const EmProto_EBlob bytes = LspBytes(lsp);
    s += "-- received\n";
    {
        std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(bytes, 0, kR2, nullptr);
        if (!pdu) return s + "none\n";
        s += DescribeCuts(std::vector<EISISClvPtr>(pdu->GetClvs().begin(), pdu->GetClvs().end()));
    }
    s += "-- received, parts after the PDU\n";
    s += ReceivedPartsAfterPdu(bytes);
    return s;
}

TEST(ISISLspSplitGolden, CutsAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    const GoldenLspCase cases[] = {
        {"narrow-lists", [] { return NarrowListLsp(); }},
        {"prefix-sids", [] { return FullReachabilityLsp(true); }},
        {"te-neighbours", [] { return FullReachabilityLsp(false); }},
    };
    ExpectGoldenLsps("EISISLspSplit", cases, Describe);
}

}  // namespace IsisLspSplitGolden
