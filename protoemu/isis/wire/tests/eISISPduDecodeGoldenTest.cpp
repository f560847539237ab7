// Received PDUs decoded, as exact text (golden/EISISPduDecode.KIND.txt):
// LSPs of both levels, LAN and point-to-point hellos, CSNPs and PSNPs, each
// carrying one CLV of a table of well-formed and malformed values (short,
// long, cut inside an entry, bits an encoder would not set, sub-CLVs past
// their entry), all of them at once, and one whose last CLV runs past the
// PDU: which CLVs are kept, in which order, of which class, what their
// getters and encoders give, the PDU's lengths and flags, and whether the
// decode with a description tree gives the same. Then the same PDU read in
// every order its readers use (a search by code first, a copy, an encode,
// several threads at once) gives the same CLVs, the same objects.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>
#include <vector>

#include "eClock.h"
#include "eISISClvIsReach.h"
#include "eISISClvPrefix.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISMessage.h"
#include "eISISSequence.h"
#include "isisTestSupport.h"

// Named, so that nothing here meets the helpers of the other tests in a
// unity batch.
namespace IsisPduDecodeGolden {

using namespace IsisTest;

// A value of a CLV as hex, and the length byte it goes with (its own
// length when negative).
struct ClvCase {
    const char* name;
    uint8_t type;
    const char* value;
    int declared = -1;
};

// What each code is given: the common value first, then the malformed ones.
const ClvCase kClvCases[] = {
    {"area", 1, "03 49 00 01"},
    {"area-two", 1, "03 49 00 01 02 39 02"},
    {"area-empty", 1, ""},
    {"area-zero-length", 1, "00"},
    {"area-past-value", 1, "04 49 00 01"},
    {"area-trailing-zero", 1, "03 49 00 01 00"},
    {"narrow-is", 2, "00 0A 80 80 80 19 21 68 00 00 02 01"},
    {"narrow-is-virtual-two", 2, "01 0A 80 80 80 19 21 68 00 00 02 01 3F 00 80 80 19 21 68 00 00 03 00"},
    {"narrow-is-flag-only", 2, "00"},
    {"narrow-is-empty", 2, ""},
    {"narrow-is-short", 2, "00 0A 80 80 80 19 21 68 00 00 02"},
    {"ip-internal", 128, "0A 80 80 80 0A 00 00 00 FF FF FF 00"},
    {"ip-internal-bits", 128, "CA 00 80 80 0A 00 01 01 FF FF FE 00 8A 80 80 80 0B 00 00 00 FF 00 FF 00"},
    {"ip-internal-short", 128, "0A 80 80 80 0A 00 00 00 FF FF FF"},
    {"ip-internal-empty", 128, ""},
    {"ip-external", 130, "4A 80 80 80 0C 00 00 00 FF FF 00 00"},
    {"ip-external-long", 130, "4A 80 80 80 0C 00 00 00 FF FF 00 00 01"},
    {"protocols", 129, "CC 8E 81"},
    {"protocols-empty", 129, ""},
    {"ip-interface", 132, "0A 00 00 01 0A 00 00 02"},
    {"ip-interface-odd", 132, "0A 00 00 01 0A"},
    {"ip-interface-empty", 132, ""},
    {"ipv6-interface", 232, "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00 01"},
    {"ipv6-interface-short", 232, "20 01 0D B8 00 00 00 00 00 00 00 00 00 00 00"},
    {"hostname", 137, "72 6F 75 74 65 72 31"},
    {"hostname-empty", 137, ""},
    {"neighbour-macs", 6, "02 00 00 00 00 01 02 00 00 00 00 02"},
    {"neighbour-macs-odd", 6, "02 00 00 00 00 01 02"},
    {"lsp-entries", 9, "04 B0 19 21 68 00 10 01 00 00 00 00 00 07 AB CD 00 00 19 21 68 00 10 02 01 00 00 00 00 01 00 00"},
    {"lsp-entries-short", 9, "04 B0 19 21 68 00 10 01 00 00 00 00 00 07 AB"},
    {"auth-clear", 10, "01 70 77"},
    {"auth-hmac", 10, "36 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00"},
    {"auth-empty", 10, ""},
    {"instance", 7, "00 01 00 02"},
    {"instance-odd", 7, "00 01 00"},
    {"restart", 211, "03 00 1E"},
    {"three-way", 240, "02 00 00 00 01"},
    {"multi-topology", 229, "00 02 80 00"},
    {"wide-is", 22, "19 21 68 00 00 02 00 00 00 0A 00"},
    {"wide-is-te", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64"},
    {"wide-is-two-trailing", 22, "19 21 68 00 00 02 00 00 00 0A 00 19 21 68 00 00 03 01 00 00 14 00 00 00 00"},
    {"wide-is-cut-entry", 22, "19 21 68 00 00 02 00 00 00 0A"},
    {"wide-is-sub-past-entry", 22, "19 21 68 00 00 02 00 00 00 0A 05 06 04 0A 00 00"},
    {"wide-is-unknown-sub", 22, "19 21 68 00 00 02 00 00 00 0A 04 63 02 AB CD"},
    {"wide-is-protection-reserved", 22, "19 21 68 00 00 02 00 00 00 0A 04 14 02 01 05"},
    {"wide-is-adjacency-sid", 22, "19 21 68 00 00 02 00 00 00 0A 07 1F 05 30 00 00 3E 80"},
    {"wide-is-empty", 22, ""},
    {"wide-ip", 135, "00 00 00 0A 18 0A 00 00 00 00 00 14 10 0A 01"},
    {"wide-ip-sid", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01"},
    {"wide-ip-up-down", 135, "00 00 00 0A 98 0A 00 00"},
    {"wide-ip-default", 135, "00 00 00 0A 00"},
    {"wide-ip-too-long", 135, "00 00 00 0A 21 0A 00 00 00 00"},
    {"wide-ip-bits-past-length", 135, "00 00 00 0A 17 0A 00 01"},
    {"wide-ip-no-sub-bytes", 135, "00 00 00 0A 58 0A 00 00 00"},
    {"wide-ip-sub-past-value", 135, "00 00 00 0A 58 0A 00 00 09 03 06 00 00 00 00 00 01"},
    {"wide-ip-label-high-bits", 135, "00 00 00 0A 58 0A 00 00 07 03 05 0C 00 FF FF FF"},
    {"wide-ip-trailing", 135, "00 00 00 0A 18 0A 00 00 00 00"},
    {"wide-ip-empty", 135, ""},
    {"ipv6", 236, "00 00 00 0A 00 40 20 01 0D B8 00 00 00 00"},
    {"ipv6-cut", 236, "00 00 00 0A 00 40 20 01 0D"},
    {"mt-wide-is", 222, "00 02 19 21 68 00 00 02 00 00 00 0A 00"},
    {"mt-wide-is-word-only", 222, "00"},
    {"mt-ipv6", 237, "00 02 00 00 00 0A 00 40 20 01 0D B8 00 00 00 00"},
    {"router-capability", 242, "C0 A8 00 01 00"},
    {"unknown", 99, "AB CD"},
    {"padding", 8, "00 00 00"},
};

// The last CLV's length runs past the PDU's end.
const ClvCase kPastThePdu = {"area-past-the-pdu", 1, "03 49 00 01", 10};

EISISClvPtr RawClv(const ClvCase& c)
{
    auto clv = std::make_unique<EISISClvCustom>();
    clv->typeByte = c.type;
    const EmProto_EBlob value = Bytes(c.value);
    if (value.GetSize() != 0) clv->value.Assign(value.GetData(), value.GetSize());
    clv->declaredLength = static_cast<uint16_t>(c.declared < 0 ? value.GetSize() : static_cast<unsigned>(c.declared));
    return ShareClv(std::move(clv));
}

// The PDU kinds the cases go into.
struct PduKind {
    const char* name;
    std::function<std::unique_ptr<EISISMessage>()> make;
};

const PduKind kKinds[] = {
    {"l2-lsp",
     [] {
         auto lsp = std::make_unique<EISISLinkStateL2>();
         lsp->SetLspId(EIsisLspId(kR1, 0, 3));
         lsp->SetSequenceNumber(9);
         lsp->SetRemainingLifetime(1200);
         return std::unique_ptr<EISISMessage>(std::move(lsp));
     }},
    {"l1-lsp",
     [] {
         auto lsp = std::make_unique<EISISLinkStateL1>();
         lsp->SetLspId(EIsisLspId(kR1, 1, 0));
         lsp->SetSequenceNumber(0x10000);
         lsp->SetRemainingLifetime(300);
         lsp->SetOverload(true);
         return std::unique_ptr<EISISMessage>(std::move(lsp));
     }},
    {"lan-hello",
     [] {
         auto hello = std::make_unique<EISISHelloL1>();
         hello->SetSourceId(kR1);
         hello->SetHoldingTime(30);
         hello->SetPriority(64);
         hello->SetLanId(EIsisPseudonodeId(kR1, 1));
         hello->SetMaxAreaAddresses(3);
         return std::unique_ptr<EISISMessage>(std::move(hello));
     }},
    {"p2p-hello",
     [] {
         auto hello = std::make_unique<EISISHelloPP>();
         hello->SetSourceId(kR1);
         hello->SetHoldingTime(9);
         hello->SetCircuitType(3);
         hello->SetLocalCircuitId(5);
         return std::unique_ptr<EISISMessage>(std::move(hello));
     }},
    {"csnp",
     [] {
         auto csnp = std::make_unique<EISISCompleteSequenceL2>();
         csnp->SetSourceId(kR1);
         csnp->GetStartLspId() = EIsisLspId(EIsisRouterId(0, 0), 0, 0);
         csnp->GetEndLspId() = EIsisLspId(EIsisRouterId(0xFFFFFFFF, 0xFFFF), 0xFF, 0xFF);
         return std::unique_ptr<EISISMessage>(std::move(csnp));
     }},
    {"psnp",
     [] {
         auto psnp = std::make_unique<EISISPartialSequenceL1>();
         psnp->SetSourceId(kR1);
         psnp->SetSourceCircuitId(2);
         return std::unique_ptr<EISISMessage>(std::move(psnp));
     }},
};

// The PDU of `kind` carrying `clvs`, encoded (an LSP twice, so that it
// carries its lifetime and checksum).
EmProto_EBlob Encoded(const PduKind& kind, const std::vector<ClvCase>& clvs)
{
    std::unique_ptr<EISISMessage> pdu = kind.make();
    for (const ClvCase& c : clvs) pdu->AddClv(RawClv(c));
    EmProto_EBlob bytes = Room(pdu->GetPduLength());
    pdu->Encode(bytes, 0);
    if (dynamic_cast<EISISBaseLinkState*>(pdu.get()) != nullptr) {
        bytes = Room(pdu->GetPduLength());
        pdu->Encode(bytes, 0);
    }
    return bytes;
}

// Every CLV as its class, its getters and its encoder give it, in order.
std::string DescribeClvs(const EISISMessage& pdu)
{
    std::string s = std::to_string(pdu.GetClvs().size()) + " clvs\n";
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        s += std::string(typeid(*clv).name()) + " total " + std::to_string(clv->GetTotalLength()) + " auth " +
             std::to_string(clv->GetAuthType()) + "\n" + DescribeClv(*clv);
    }
    return s;
}

// What the decoded PDU says of itself.
std::string DescribePdu(EISISMessage& pdu)
{
    EIsisRouterId source;
    pdu.GetSourceId(source);
    std::string s = "pdu " + std::to_string(pdu.GetPduType()) + " level " + std::to_string(pdu.GetLevel()) +
                    " source " + source.ToHexString() + " header " + std::to_string(pdu.GetHeaderLengthField()) +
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
    if (const auto* hello = dynamic_cast<const EISISBaseHello*>(&pdu)) {
        s += "hello circuit " + std::to_string(hello->GetCircuitType()) + " hold " +
             std::to_string(hello->GetHoldingTime()) + " priority " + std::to_string(hello->GetPriority()) + " lan " +
             hello->GetLanId().ToHexString() + " local " + std::to_string(hello->GetLocalCircuitId()) + "\n";
    }
    s += DescribeClvs(pdu);
    EmProto_EBlob again = Room(pdu.GetPduLength() + 64);
    const uint32_t n = pdu.Encode(again, 0);
    s += "encoded " + std::to_string(n) + " " + Hex(again) + "\n";
    return s;
}

// The bytes decoded as the receiver does (no description tree), and
// whether the decode with one gives the same.
std::string DescribeDecodes(const EmProto_EBlob& bytes)
{
    std::unique_ptr<EISISMessage> plain = EISISMessage::CreateFromBlob(bytes, 0, kR2, nullptr);
    if (!plain) return "none\n";
    std::string s = DescribePdu(*plain);
    EPacketDumpNode dump;
    std::unique_ptr<EISISMessage> dumped = EISISMessage::CreateFromBlob(bytes, 0, kR2, &dump);
    const std::string withTree = dumped ? DescribePdu(*dumped) : "none\n";
    s += withTree == s ? "dumped the same\n" : "dumped\n" + withTree;
    return s;
}

std::vector<ClvCase> AllCases()
{
    std::vector<ClvCase> all(std::begin(kClvCases), std::end(kClvCases));
    return all;
}

TEST(ISISPduDecodeGolden, DecodedFieldsAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    // With PROTOEMU_WRITE_GOLDEN set the files are written anew from the
    // code as it is.
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    for (const PduKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        std::string got;
        for (const ClvCase& c : kClvCases) {
            got += "== " + std::string(c.name) + "\n" + DescribeDecodes(Encoded(kind, {c}));
        }
        got += "== all\n" + DescribeDecodes(Encoded(kind, AllCases()));
        std::vector<ClvCase> cut = {kClvCases[0], kClvCases[6], kPastThePdu};
        got += "== " + std::string(kPastThePdu.name) + "\n" + DescribeDecodes(Encoded(kind, cut));
        const std::string name = std::string("EISISPduDecode.") + kind.name + ".txt";
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        EXPECT_EQ(Golden(name), got);
    }
}

// --- the same PDU read in other orders ------------------------------------------------------

// The first CLV of each code in the table, as a search by code answers,
// and every CLV of some codes as FindAll answers.
struct Searches {
    std::vector<const EISISClvField*> first;
    std::vector<const EISISClvField*> areas;
    std::vector<const EISISClvField*> wideIp;
    const EISISClvField* hostName = nullptr;
    const EISISClvField* narrowIs = nullptr;

    bool operator==(const Searches&) const = default;
};

Searches Search(const EISISMessage& pdu)
{
    Searches s;
    for (const ClvCase& c : kClvCases) s.first.push_back(pdu.FindClv(c.type));
    for (const auto* a : pdu.FindAll<EISISClvAreaAddresses>()) s.areas.push_back(a);
    for (const auto* a : pdu.FindAll<EISISClvExIPERI>()) s.wideIp.push_back(a);
    s.hostName = pdu.Find<EISISClvDynamicHostName>();
    s.narrowIs = pdu.Find<EISISClvISNeighborLSP>();
    return s;
}

// What the searches should answer, from the list.
Searches SearchTheList(const EISISMessage& pdu)
{
    Searches s;
    const auto first = [&](uint32_t type) -> const EISISClvField* {
        for (const EISISClvPtr& clv : pdu.GetClvs()) {
            if (clv->GetType() == type) return clv.Get();
        }
        return nullptr;
    };
    for (const ClvCase& c : kClvCases) s.first.push_back(first(c.type));
    for (const EISISClvPtr& clv : pdu.GetClvs()) {
        if (const auto* a = EISISClvRows::As<EISISClvAreaAddresses>(clv.Get())) s.areas.push_back(a);
        if (const auto* a = EISISClvRows::As<EISISClvExIPERI>(clv.Get())) s.wideIp.push_back(a);
    }
    s.hostName = EISISClvRows::As<EISISClvDynamicHostName>(first(137));
    s.narrowIs = EISISClvRows::As<EISISClvISNeighborLSP>(first(2));
    return s;
}

std::string Encode(EISISMessage& pdu)
{
    EmProto_EBlob out = Room(pdu.GetPduLength() + 64);
    pdu.Encode(out, 0);
    return Hex(out);
}

TEST(ISISPduDecodeGolden, EveryOrderOfReadingGivesTheSameClvs)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    for (const PduKind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const EmProto_EBlob bytes = Encoded(kind, AllCases());
        const auto decode = [&] { return EISISMessage::CreateFromBlob(bytes, 0, kR2, nullptr); };
        std::unique_ptr<EISISMessage> reference = decode();
        ASSERT_TRUE(reference);
        const std::string clvs = DescribeClvs(*reference);
        const std::string encoded = Encode(*reference);

        // Searches by code first: the objects they give are the list's.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            const Searches found = Search(*pdu);
            EXPECT_EQ(clvs, DescribeClvs(*pdu));
            EXPECT_TRUE(found == SearchTheList(*pdu));
            EXPECT_TRUE(found == Search(*pdu));
        }
        // A search of one code, then the list by its iterators.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            const EISISClvField* area = pdu->FindClv(1);
            std::string types;
            for (auto it = pdu->ClvBegin(); it != pdu->ClvEnd(); ++it) types += std::to_string((*it)->GetType()) + " ";
            std::string expected;
            for (const EISISClvPtr& clv : reference->GetClvs()) expected += std::to_string(clv->GetType()) + " ";
            EXPECT_EQ(expected, types);
            EXPECT_EQ(area, SearchTheList(*pdu).first[0]);
        }
        // The received bytes overwritten and gone before anything is read.
        {
            EmProto_EBlob gone = bytes;
            std::unique_ptr<EISISMessage> pdu = EISISMessage::CreateFromBlob(gone, 0, kR2, nullptr);
            std::memset(gone.GetData(), 0xA5, gone.GetSize());
            gone = EmProto_EBlob();
            EXPECT_EQ(clvs, DescribeClvs(*pdu));
            EXPECT_EQ(encoded, Encode(*pdu));
        }
        // An encode first.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            EXPECT_EQ(encoded, Encode(*pdu));
            EXPECT_EQ(clvs, DescribeClvs(*pdu));
        }
        // A copy first, and the PDU after it; a copy of the header and CLVs.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            std::unique_ptr<EISISMessage> copy = kind.make();
            copy->CopyFrom(*pdu);
            EXPECT_EQ(clvs, DescribeClvs(*copy));
            EXPECT_EQ(clvs, DescribeClvs(*pdu));
            EXPECT_EQ(pdu->GetPduLength(), copy->GetPduLength());
            std::unique_ptr<EISISMessage> held = decode();
            if (const auto* lsp = dynamic_cast<const EISISLinkStateL2*>(held.get())) {
                EISISLinkStateL2 cloned(*lsp);
                EXPECT_EQ(clvs, DescribeClvs(cloned));
                EXPECT_EQ(encoded, Encode(cloned));
            }
        }
        // A CLV added and one removed first.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            pdu->AddClv(RawClv(kClvCases[0]));
            pdu->RemoveClv(pdu->ClvBegin());
            ASSERT_EQ(reference->GetClvs().size(), pdu->GetClvs().size());
            EXPECT_EQ(reference->GetClvTotalLength(), pdu->GetClvTotalLength());
        }
        // Several threads at once, each in its own order, on one PDU.
        {
            std::unique_ptr<EISISMessage> pdu = decode();
            constexpr int kThreads = 6;
            std::atomic<int> waiting{kThreads};
            std::vector<std::string> listed(kThreads);
            std::vector<Searches> searched(kThreads);
            std::vector<std::thread> threads;
            for (int t = 0; t < kThreads; ++t) {
                threads.emplace_back([&, t] {
                    waiting.fetch_sub(1);
                    while (waiting.load() > 0) {
                    }
                    const EISISMessage& shared = *pdu;
                    if (t % 2 == 0) {
                        searched[t] = Search(shared);
                        listed[t] = DescribeClvs(shared);
                    } else {
                        listed[t] = DescribeClvs(shared);
                        searched[t] = Search(shared);
                    }
                });
            }
            for (std::thread& th : threads) th.join();
            const Searches expected = SearchTheList(*pdu);
            for (int t = 0; t < kThreads; ++t) {
                EXPECT_EQ(clvs, listed[t]) << "thread " << t;
                EXPECT_TRUE(searched[t] == expected) << "thread " << t;
            }
        }
    }
}

// --- runs of entries of one shape ----------------------------------------------------------

// A run of reachability entries of one shape with one entry changed in a
// single octet, at the run's start, inside it and at its end: the walk
// that reads a CLV's entries where they lie takes the entries of a run by
// the first one's shape, so each octet that decides how an entry reads
// again is changed once behind entries that read well.
struct RunCase {
    const char* name;
    uint8_t type;
    const char* entry;    // the run's entry
    const char* changed;  // the same entry with one octet changed
    unsigned entries;     // entries in the run, the changed one among them
};

const RunCase kRunCases[] = {
    // Type 135: a /24 with a prefix SID by index; a /23, whose last prefix
    // octet has a bit past the length; a SID by label, whose top four bits
    // are written back clear when the V flag is set.
    {"wide-ip-sid-metric", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0B 58 0A 00 00 08 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-sid-index", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 02", 14},
    {"wide-ip-sid-up-down", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A D8 0A 00 00 08 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-sid-prefix-length", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 57 0A 00 00 08 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-bit-past-length", 135, "00 00 00 0A 57 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 57 0A 00 01 08 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-sub-length", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 58 0A 00 00 07 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-sub-value-length", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 58 0A 00 00 08 03 05 00 00 00 00 00 01", 14},
    {"wide-ip-sub-unknown", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 58 0A 00 00 08 63 06 00 00 00 00 00 01", 14},
    {"wide-ip-sub-other", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 58 0A 00 00 08 02 06 00 00 00 00 00 01", 14},
    {"wide-ip-no-sub-flag", 135, "00 00 00 0A 58 0A 00 00 08 03 06 00 00 00 00 00 01",
     "00 00 00 0A 18 0A 00 00 08 03 06 00 00 00 00 00 01", 14},
    {"wide-ip-label-v-flag", 135, "00 00 00 0A 58 0A 00 00 07 03 05 04 00 F0 00 01",
     "00 00 00 0A 58 0A 00 00 07 03 05 0C 00 F0 00 01", 15},
    {"wide-ip-label-high-bits", 135, "00 00 00 0A 58 0A 00 00 07 03 05 0C 00 0F 00 01",
     "00 00 00 0A 58 0A 00 00 07 03 05 0C 00 1F 00 01", 15},
    {"wide-ip-plain", 135, "00 00 00 0A 18 0A 00 00", "00 00 00 0A 18 0A 00 01", 30},
    {"wide-ip-plain-bit-past-length", 135, "00 00 00 0A 17 0A 00 00", "00 00 00 0A 17 0A 00 01", 30},
    {"wide-ip-short", 135, "00 00 00 0A 08 0A", "00 00 00 0A 09 0A", 40},
    // Type 22: a neighbour with an interface address, a bandwidth and a TE
    // metric; one with link protection, whose reserved octet is written
    // back as 0.
    {"wide-is-te-metric", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64",
     "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 65", 9},
    {"wide-is-te-sub-length", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64",
     "19 21 68 00 00 02 00 00 00 0A 10 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64", 9},
    {"wide-is-te-value-length", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64",
     "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 03 4C EE 6B 28 12 03 00 00 64", 9},
    {"wide-is-te-unknown", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64",
     "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 63 04 4C EE 6B 28 12 03 00 00 64", 9},
    {"wide-is-te-other", 22, "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 09 04 4C EE 6B 28 12 03 00 00 64",
     "19 21 68 00 00 02 00 00 00 0A 11 06 04 0A 00 00 01 1F 04 4C EE 6B 28 12 03 00 00 64", 9},
    {"wide-is-protection", 22, "19 21 68 00 00 02 00 00 00 0A 04 14 02 01 00", "19 21 68 00 00 02 00 00 00 0A 04 14 02 01 05",
     17},
    {"wide-is-protection-capabilities", 22, "19 21 68 00 00 02 00 00 00 0A 04 14 02 01 00",
     "19 21 68 00 00 02 00 00 00 0A 04 14 02 03 00", 17},
    {"wide-is-plain", 22, "19 21 68 00 00 02 00 00 00 0A 00", "19 21 68 00 00 02 00 00 00 0A 01", 23},
};

// The run of `c` with its changed entry at `at`, as a CLV value.
std::string RunValue(const RunCase& c, unsigned at)
{
    std::string value;
    for (unsigned i = 0; i < c.entries; ++i) value += std::string(i == at ? c.changed : c.entry) + " ";
    return value;
}

TEST(ISISPduDecodeGolden, RunsOfEntriesAsCaptured)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    const bool write = std::getenv("PROTOEMU_WRITE_GOLDEN") != nullptr;
    // An LSP, whose CLVs are made when read, and a hello, which makes them
    // in its decode.
    for (const PduKind& kind : {kKinds[0], kKinds[2]}) {
        SCOPED_TRACE(kind.name);
        std::string got;
        for (const RunCase& c : kRunCases) {
            for (unsigned at : {c.entries, 0u, 1u, c.entries / 2, c.entries - 1}) {
                const std::string value = RunValue(c, at);
                const ClvCase clv{c.name, c.type, value.c_str()};
                got += "== " + std::string(c.name) + " changed at " + std::to_string(at) + "\n" +
                       DescribeDecodes(Encoded(kind, {clv}));
            }
        }
        const std::string name = std::string("EISISPduDecode.runs.") + kind.name + ".txt";
        if (write) std::ofstream(GoldenPath(name), std::ios::binary) << got;
        EXPECT_EQ(Golden(name), got);
    }
}

}  // namespace IsisPduDecodeGolden
