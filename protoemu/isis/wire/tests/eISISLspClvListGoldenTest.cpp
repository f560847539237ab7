// The CLV list of received LSPs after the decode, as exact text
// (golden/EISISLspClvList.*.txt): each case decodes an LSP from its bytes,
// then copies, assigns, edits or decodes it again, and the text holds the
// CLVs' classes and lengths and the PDU encoded again; taken of the codec
// bench's LSPs and of one of padding alone.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <typeinfo>

#include "eClock.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisLspClvListGolden {

using namespace IsisTest;

EmProto_EBlob LspBytes(EISISLinkStateL2 lsp)
{
    EmProto_EBlob bytes = Room(lsp.GetPduLength());
    lsp.Encode(bytes, 0);
    return bytes;
}

std::unique_ptr<EISISMessage> Received(EISISLinkStateL2 lsp)
{
    return EISISMessage::CreateFromBlob(LspBytes(std::move(lsp)), 0, kR2, nullptr);
}

std::string DescribeList(EISISMessage& pdu)
{
    std::string s = std::to_string(pdu.GetClvs().size()) + " clvs, total " +
                    std::to_string(pdu.GetClvTotalLength()) + "\n";
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        s += std::string(typeid(*clv).name()) + " " + std::to_string(clv->GetType()) + " total " +
             std::to_string(clv->GetTotalLength()) + "\n";
    }
    EmProto_EBlob again = Room(pdu.GetPduLength() + 64);
    const uint32_t n = pdu.Encode(again, 0);
    s += "encoded " + std::to_string(n) + " " + Hex(again) + "\n";
    return s;
}

EISISClvPtr Neighbour(uint16_t system)
{
    auto neighbors = std::make_unique<EISISClvISNeighborLSP>();
    neighbors->AddNeighbor(EIsisPseudonodeId(EIsisRouterId(0x19216800, system), 0), 30);
    return ShareClv(std::move(neighbors));
}

EISISLinkStateL2 PaddingAlone()
{
    EISISLinkStateL2 lsp = TestLsp();
    lsp.PadToLength(1492);
    return lsp;
}

struct ListCase {
    const char* name;
    std::function<std::string()> describe;
};

TEST(ISISLspClvListGolden, ListsAfterTheDecodeAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    const ListCase cases[] = {
        {"copied",
         [] {
             auto pdu = Received(NarrowListLsp());
             auto copy = std::make_unique<EISISLinkStateL2>(dynamic_cast<EISISLinkStateL2&>(*pdu));
             pdu.reset();
             return DescribeList(*copy);
         }},
        {"assigned",
         [] {
             auto pdu = Received(FullReachabilityLsp(true));
             EISISLinkStateL2 held = TestLsp(true);
             held = dynamic_cast<EISISLinkStateL2&>(*pdu);
             pdu.reset();
             return DescribeList(held);
         }},
        {"added",
         [] {
             auto pdu = Received(NarrowListLsp(true));
             for (uint16_t i = 0; i < 12; ++i) pdu->AddClv(Neighbour(0x3000 + i));
             return DescribeList(*pdu);
         }},
        {"removed-and-inserted",
         [] {
             auto pdu = Received(FullReachabilityLsp(false));
             pdu->RemoveClv(pdu->ClvBegin());
             pdu->InsertClv(pdu->ClvBegin(), Neighbour(0x4000));
             pdu->InsertClv(pdu->ClvEnd(), Neighbour(0x4001));
             return DescribeList(*pdu);
         }},
        {"decoded-again",
         [] {
             auto pdu = Received(PaddingAlone());
             const EmProto_EBlob other = LspBytes(NarrowListLsp());
             std::string s = DescribeList(*pdu);
             pdu->Decode(other, 0, nullptr);
             return s + DescribeList(*pdu);
         }},
        {"padding-then-added",
         [] {
             auto pdu = Received(PaddingAlone());
             pdu->AddClv(Neighbour(0x5000));
             return DescribeList(*pdu);
         }},
    };
    // With PROTOEMU_WRITE_GOLDEN set the files are written anew from the
    // code as it is.
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string name = std::string("EISISLspClvList.") + c.name + ".txt";
        const std::string got = c.describe();
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        EXPECT_EQ(Golden(name), got);
    }
}

// What the getters say of an LSP and how it encodes.
std::string DescribeFields(EISISLinkStateL2& lsp)
{
    return "header " + std::to_string(lsp.GetPduTypeByte()) + " " + std::to_string(lsp.GetHeaderLengthField()) + " " +
           std::to_string(lsp.GetVersion()) + " " + std::to_string(lsp.GetIdLength()) + " " +
           std::to_string(lsp.GetMaxAreaAddresses()) + " length " + std::to_string(lsp.GetPduLengthField()) + " " +
           std::to_string(lsp.GetDecodedLength()) + " " + std::to_string(lsp.GetClvTotalLength()) + " padding " +
           std::to_string(lsp.IsPaddingSeen()) + " checksum error " + std::to_string(lsp.HasChecksumError()) +
           " flags " + std::to_string(lsp.GetDecodedClvFlags()) + " digest " + std::to_string(lsp.GetDigestPosition()) +
           " lsp " + lsp.GetLspId().ToHexString() + " " + std::to_string(lsp.GetSequenceNumber()) + " " +
           std::to_string(lsp.GetChecksum()) + " " + std::to_string(lsp.GetFlags()) + " " +
           std::to_string(lsp.GetExpiryInstant()) + " " + std::to_string(lsp.GetClvs().size()) + " clvs\n" +
           DescribeList(lsp);
}

// A new LSP is as one that was filled, decoded into and then reset (but
// for the IS type its class sets when it is made).
TEST(ISISLspClvListGolden, NewLspAsReset)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    EISISLinkStateL2 fresh;
    EISISLinkStateL2 used = NarrowListLsp(true);
    used.Decode(LspBytes(FullReachabilityLsp(false)), 0, nullptr);
    used.Reset();
    used.SetISType(3);
    EXPECT_EQ(DescribeFields(fresh), DescribeFields(used));
    auto pdu = Received(NarrowListLsp());
    auto& received = dynamic_cast<EISISLinkStateL2&>(*pdu);
    received.Reset();
    received.SetISType(3);
    EXPECT_EQ(DescribeFields(fresh), DescribeFields(received));
}

// Emptied at once (a purge) or built with lengths measured beforehand, a
// PDU is the one that removing each CLV from the end, or adding each CLV
// on its own, makes: the same list, total and bytes.
TEST(ISISLspClvListGolden, AllRemovedAtOnceAndAddedWithTheirLengthsAsOneByOne)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (bool prefixes : {false, true}) {
        SCOPED_TRACE(prefixes);
        auto one = Received(FullReachabilityLsp(prefixes));
        auto all = Received(FullReachabilityLsp(prefixes));
        while (one->ClvBegin() != one->ClvEnd()) one->RemoveClv(std::prev(one->ClvEnd()));
        all->RemoveAllClvs();
        EXPECT_EQ(0, all->GetClvTotalLength());
        EXPECT_EQ(DescribeList(*one), DescribeList(*all));

        EISISLinkStateL2 source = FullReachabilityLsp(prefixes);
        for (const EISISClvPtr& clv : source.GetClvs()) {
            one->AddClv(clv);
            all->AddClv(clv, clv->GetTotalLength());
        }
        EXPECT_EQ(DescribeList(*one), DescribeList(*all));
        all->AddClv(EISISClvPtr(), 7);
        EXPECT_EQ(DescribeList(*one), DescribeList(*all));
    }
}

}  // namespace IsisLspClvListGolden
