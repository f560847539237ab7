// IS-IS PDUs: golden encodings of every fixed part, decoding back, the
// CLV walk, padding, HMAC-MD5 and the LSP checksum.
#include <gtest/gtest.h>

#include "eClock.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {


template <class T>
std::string Encoded(T& pdu)
{
    EmProto_EBlob b = Room(pdu.GetPduLength());
    EXPECT_EQ(pdu.GetPduLength(), pdu.Encode(b, 0));
    return Hex(b);
}

std::unique_ptr<EISISMessage> Received(const std::string& hex, EPacketDumpNode* node = nullptr)
{
    return EISISMessage::CreateFromBlob(Bytes(hex), 0, kR2, node);
}

std::string Texts(const EPacketDumpNode& node)
{
    std::string s;
    for (unsigned i = 0; i < node.GetChildCount(); ++i) {
        s += node.GetChild(i)->GetText() + "\n";
        for (unsigned j = 0; j < node.GetChild(i)->GetChildCount(); ++j) {
            s += "  " + node.GetChild(i)->GetChild(j)->GetText() + "\n";
        }
    }
    return s;
}

EISISLinkStateL2 MakeLsp()
{
    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(kR1, 0, 0));
    lsp.SetSequenceNumber(1);
    lsp.SetRemainingLifetime(1200);
    auto area = std::make_unique<EISISClvAreaAddresses>();
    area->AddAreaAddress(Bytes("49 00 01"));
    lsp.AddClv(ShareClv(std::move(area)));
    return lsp;
}

// A clock whose cheap reading lags its exact one by a set amount, within
// the lag it declares; it counts its exact reads.
class LaggingClock final : public EmProto_Clock::ClockSource {
public:
    uint64_t exact = 100000;
    uint64_t behind = 0;
    uint64_t lag = 8;
    int exactReads = 0;

    uint64_t NowMs() override
    {
        ++exactReads;
        return exact;
    }
    void SleepMs(uint64_t) override {}
    bool SleepMs(uint64_t, EmProto_Clock::Interrupt&) override { return true; }
    void WaitUntil(std::condition_variable_any&, std::unique_lock<std::mutex>&, uint64_t) override {}
    CoarseReading CoarseNowMs() override { return {exact - behind, lag}; }
};

}  // namespace

TEST(ISISPdu, HelloGoldens)
{
    EISISHelloPP pp;
    pp.SetCircuitType(3);
    pp.SetSourceId(kR1);
    pp.SetHoldingTime(30);
    EXPECT_EQ("83 14 01 00 11 01 00 00 03 19 21 68 00 10 01 00 1E 00 14 01", Encoded(pp));

    EISISHelloL1 l1;
    l1.SetSourceId(kR1);
    l1.SetHoldingTime(30);
    l1.SetPriority(64);
    l1.SetLanId(EIsisPseudonodeId(kR2, 1));
    EXPECT_EQ("83 1B 01 00 0F 01 00 00 01 19 21 68 00 10 01 00 1E 00 1B 40 19 21 68 00 10 02 01", Encoded(l1));

    const auto back = Received(Encoded(l1));
    const auto* hello = dynamic_cast<const EISISHelloL1*>(back.get());
    ASSERT_NE(nullptr, hello);
    EXPECT_EQ(kR1, hello->GetSourceId());
    EXPECT_EQ(EIsisPseudonodeId(kR2, 1), hello->GetLanId());
    EXPECT_EQ(kR2, hello->GetSourceMACAddress());
    EXPECT_EQ(27u, hello->GetDecodedLength());
}

TEST(ISISPdu, CircuitTypesAndReceivedHelloFields)
{
    EISISHelloL1 l1;
    l1.SetCircuitType(2);
    EXPECT_EQ(3, l1.GetCircuitType());
    EISISHelloL2 l2;
    l2.SetCircuitType(0);
    EXPECT_EQ(2, l2.GetCircuitType());
    EISISHelloPP pp;
    pp.SetCircuitType(0);
    EXPECT_EQ(0, pp.GetCircuitType());
    EXPECT_EQ(1, pp.GetLocalCircuitId());

    const auto p2p = Received("83 14 01 00 11 01 00 00 03 00 00 00 00 00 01 00 1E 00 14 07");
    const auto* h = dynamic_cast<const EISISHelloPP*>(p2p.get());
    ASSERT_NE(nullptr, h);
    EXPECT_EQ(EIsisPseudonodeId(EIsisRouterId(0, 1), 0), h->GetNeighborLanId());
    EXPECT_EQ(EIsisPseudonodeId(), h->GetLanId());
    EXPECT_EQ(7, h->GetLocalCircuitId());
    EXPECT_EQ(3, h->GetLevel());

    // The reserved bits of circuit type and priority are kept as received.
    const auto lan = Received("83 1B 01 00 10 01 00 00 FE 19 21 68 00 10 01 00 1E 00 1B C0 19 21 68 00 10 02 01");
    const auto* l = dynamic_cast<const EISISHelloL2*>(lan.get());
    ASSERT_NE(nullptr, l);
    EXPECT_EQ(0xC0, l->GetPriority());
    EXPECT_EQ(0xFE, l->GetCircuitType());
}

TEST(ISISPdu, MtuProbeAndSequenceGoldens)
{
    EISISMTUProbe probe;
    probe.probeId = kR1;
    probe.probeSourceId = kR1;
    EXPECT_EQ("83 1C 01 00 17 01 00 00 00 1C 19 21 68 00 10 01 19 21 68 00 10 01 00 00 00 00 00 00", Encoded(probe));

    EISISCompleteSequenceL1 csnp;
    EXPECT_TRUE(csnp.IsStartMinimal());
    EXPECT_TRUE(csnp.IsEndMaximal());
    csnp.SetSourcePseudonodeId(EIsisPseudonodeId(EIsisRouterId(), 5));
    csnp.SetSourceId(kR1);
    EXPECT_EQ(5, csnp.GetSourcePseudonodeId().GetCircuit());
    EXPECT_EQ("83 21 01 00 18 01 00 00 00 21 19 21 68 00 10 01 05 00 00 00 00 00 00 00 00 FF FF FF FF FF FF FF FF",
              Encoded(csnp));

    EISISPartialSequenceL1 psnp;
    psnp.SetSourceId(kR1);
    EXPECT_EQ("83 11 01 00 1A 01 00 00 00 11 19 21 68 00 10 01 00", Encoded(psnp));
    EISISPartialSequenceL2 psnp2;
    EXPECT_EQ("1B", Encoded(psnp2).substr(12, 2));

    struct {
        int pduSize, entries;
    } table[] = {{1492, 75}, {1000, 45}, {300, 1}, {272, 0}};
    for (const auto& row : table) {
        EXPECT_EQ(row.entries, EISISBasePartialSequence::GetMaxLspEntries(6, row.pduSize)) << row.pduSize;
    }
}

TEST(ISISPdu, SequenceDecodeWithEntries)
{
    EISISCompleteSequenceL2 csnp;
    csnp.SetSourceId(kR1);
    auto entries = std::make_unique<EISISClvLSPEntry>();
    entries->AddLSPEntry(EIsisLspId(kR1, 0, 0), 1200, 5, 0xABCD);
    csnp.AddClv(ShareClv(std::move(entries)));
    EPacketDumpNode dump;
    const auto back = Received(Encoded(csnp), &dump);
    ASSERT_NE(nullptr, dynamic_cast<EISISCompleteSequenceL2*>(back.get()));
    EXPECT_EQ(51u, dump.GetLength());
    EXPECT_EQ("L2 CSNP header\n"
              "  Protocol Identifier: 131\n  Header Length: 33\n  Version: 1\n  ID Length: 0\n"
              "  PDU Type: L2 CSNP (25)\n  Reserved: 0\n  Maximum Areas Supported: 0\n  PDU Length: 51\n"
              "  Source Router ID: 19 21 68 00 10 01 00 \n  LSP ID Lower Bound: 00 00 00 00 00 00 00 00 \n"
              "  LSP ID Upper Bound: FF FF FF FF FF FF FF FF \n"
              "LSP Entries\n  Code: LSP Entries (9)\n  Length: 18\n  19 21 68 00 10 01 00 00 #5\n",
              Texts(dump));
}

TEST(ISISPdu, PadToLength)
{
    EISISHelloL1 hello;
    const int length = static_cast<int>(hello.GetPduLength());
    EXPECT_EQ(1, hello.PadToLength(length + 1));
    EXPECT_TRUE(hello.GetClvs().empty());
    EXPECT_EQ(length + 300, hello.PadToLength(length + 300));
    ASSERT_EQ(2u, hello.GetClvs().size());
    EXPECT_EQ(255u, hello.GetClvs().front()->GetLength());
    EXPECT_EQ(41u, hello.GetClvs().back()->GetLength());
    EXPECT_EQ(static_cast<uint32_t>(length + 300), hello.GetPduLength());
    EXPECT_EQ(length + 300, hello.PadToLength(10));
    EXPECT_EQ(0, hello.PadToLength(0));

    // Padding met in a received PDU is seen and not kept.
    const auto back = Received(Encoded(hello));
    EXPECT_TRUE(back->IsPaddingSeen());
    EXPECT_TRUE(back->GetClvs().empty());
    EXPECT_EQ(static_cast<uint32_t>(length + 300), back->GetDecodedLength());
}

TEST(ISISPdu, HmacMd5MatchesRfc2104)
{
    EISISHelloPP pp;
    pp.SetCircuitType(3);
    pp.SetSourceId(kR1);
    pp.SetHoldingTime(30);
    pp.SetAuthType(EISISAuthSettings::kHmacMd5);
    pp.SetAuthKey("secret");
    // HMAC-MD5 (key "secret") of the 39 bytes with the digest zeroed, as
    // python3's hmac module computes it.
    EXPECT_EQ("83 14 01 00 11 01 00 00 03 19 21 68 00 10 01 00 1E 00 27 01 0A 11 36 "
              "C1 18 76 23 12 AB 73 BD 42 2F D4 0E 78 F5 0B 1F",
              Encoded(pp));
    const auto back = Received(Encoded(pp));
    EXPECT_EQ(23, back->GetDigestPosition());
    ASSERT_EQ(1u, back->GetClvs().size());
    EXPECT_EQ(54u, back->GetClvs().front()->GetAuthType());
}

TEST(ISISPdu, ClearTextAuthenticationComesFirst)
{
    EISISPartialSequenceL2 psnp;
    psnp.SetAuthType(EISISAuthSettings::kClearText);
    psnp.SetAuthKey("abc");
    auto entries = std::make_unique<EISISClvLSPEntry>();
    psnp.AddClv(ShareClv(std::move(entries)));
    EXPECT_EQ("83 11 01 00 1B 01 00 00 00 19 00 00 00 00 00 00 00 0A 04 01 61 62 63 09 00", Encoded(psnp));
}

TEST(ISISPdu, LspChecksumAndLifetime)
{
    EmProto_Clock::ScopedManualClock clock(50000);
    EISISLinkStateL2 fresh;
    EXPECT_EQ(3, fresh.GetISType());
    EXPECT_EQ("83 1B 01 00 14 01 00 00 00 1B 00 00", Encoded(fresh).substr(0, 35));

    EISISLinkStateL2 lsp = MakeLsp();
    // A new LSP goes out with lifetime 0 until its checksum is known.
    EXPECT_EQ("83 1B 01 00 14 01 00 00 00 21 00 00 19 21 68 00 10 01 00 00 00 00 00 01 A7 4E 03 01 04 03 49 00 01",
              Encoded(lsp));
    EXPECT_EQ(0xA74E, lsp.GetChecksum());
    EXPECT_EQ("83 1B 01 00 14 01 00 00 00 21 04 B0 19 21 68 00 10 01 00 00 00 00 00 01 A7 4E 03 01 04 03 49 00 01",
              Encoded(lsp));

    const auto back = Received(Encoded(lsp));
    auto* received = dynamic_cast<EISISLinkStateL2*>(back.get());
    ASSERT_NE(nullptr, received);
    EXPECT_FALSE(received->HasChecksumError());
    EXPECT_EQ(1200, received->GetRemainingLifetime());
    ASSERT_EQ(1u, received->GetClvs().size());
    clock->Advance(1200 * 1000);
    EXPECT_EQ(0, received->GetRemainingLifetime());

    EISISLspSummary summary;
    lsp.ToLspSummary(summary);
    EXPECT_EQ(kR1, summary.sourceId);
    EXPECT_EQ(0xA74E, summary.checksum);
}

TEST(ISISPdu, LifetimeCountsWholeSecondsOfTheManualClockAtTheirEdges)
{
    EmProto_Clock::ScopedManualClock clock(50000);
    EISISLinkStateL2 lsp = MakeLsp();
    Encoded(lsp);
    lsp.SetRemainingLifetime(10);
    EXPECT_EQ(10, lsp.GetRemainingLifetime());
    clock->Advance(1);
    EXPECT_EQ(9, lsp.GetRemainingLifetime());
    clock->Advance(999);
    EXPECT_EQ(9, lsp.GetRemainingLifetime());
    clock->Advance(1);
    EXPECT_EQ(8, lsp.GetRemainingLifetime());
    EXPECT_EQ("00 08", Encoded(lsp).substr(30, 5));
    clock->Advance(8998);
    EXPECT_EQ(0, lsp.GetRemainingLifetime());
    EXPECT_EQ("00 00", Encoded(lsp).substr(30, 5));
    clock->Advance(1);
    EXPECT_EQ(0, lsp.GetRemainingLifetime());
    clock->Advance(5000);
    EXPECT_EQ(0, lsp.GetRemainingLifetime());
}

TEST(ISISPdu, LifetimeIsTheExactClocksWhenTheCheapReadingLags)
{
    auto clock = std::make_shared<LaggingClock>();
    EmProto_Clock::Install(clock);
    EISISLinkStateL2 lsp = MakeLsp();
    Encoded(lsp);
    lsp.SetRemainingLifetime(3);
    const uint64_t set = clock->exact;
    int edges = 0;
    // Every exact time from just before the LSP's lifetime runs out, past
    // each second's edge, with every lag of the cheap reading allowed.
    for (uint64_t t = set; t <= set + 3000 + 2 * clock->lag; ++t) {
        for (uint64_t behind = 0; behind <= clock->lag; ++behind) {
            clock->exact = t;
            clock->behind = behind;
            clock->exactReads = 0;
            const int64_t left = static_cast<int64_t>(set + 3000) - static_cast<int64_t>(t);
            ASSERT_EQ(left <= 0 ? 0 : left / 1000, lsp.GetRemainingLifetime()) << "at " << t - set << " behind " << behind;
            edges += clock->exactReads;
        }
    }
    // The exact clock is read only within a lag of a second's edge.
    EXPECT_GT(edges, 0);
    EXPECT_LE(edges, 4 * static_cast<int>((clock->lag + 1) * (clock->lag + 1)));
    EmProto_Clock::Install(nullptr);
}

TEST(ISISPdu, AnLspInAShortRoomWritesItsWholeFieldsInPlace)
{
    // A room that cuts the LSP id leaves the id out and writes nothing of
    // the sequence number, checksum or flags in its place.
    EmProto_Clock::ScopedManualClock clock(50000);
    EISISLinkStateL2 lsp = MakeLsp();
    Encoded(lsp);  // its checksum known, its lifetime goes out too
    const std::string full = Encoded(lsp);
    const struct {
        unsigned room;
        unsigned written;  // octets of the full LSP the room holds
    } cases[] = {{12, 12}, {15, 12}, {19, 12}, {20, 20}, {23, 20}, {24, 24}, {25, 24}};
    for (const auto& c : cases) {
        EmProto_EBlob out = Room(c.room);
        lsp.Encode(out, 0);
        EXPECT_EQ(full.substr(0, c.written * 3 - 1), Hex(out)) << c.room;
    }
}

TEST(ISISPdu, CorruptLspAndPurges)
{
    EmProto_Clock::ScopedManualClock clock(50000);
    EISISLinkStateL2 lsp = MakeLsp();
    Encoded(lsp);
    EmProto_EBlob bytes = Bytes(Encoded(lsp));
    bytes[30] ^= 0xFF;  // inside the area address
    EPacketDumpNode dump;
    const auto bad = EISISMessage::CreateFromBlob(bytes, 0, kR2, &dump);
    auto* corrupt = dynamic_cast<EISISLinkStateL2*>(bad.get());
    ASSERT_NE(nullptr, corrupt);
    EXPECT_TRUE(corrupt->HasChecksumError());
    EXPECT_TRUE(corrupt->GetClvs().empty());
    EXPECT_EQ(0, corrupt->GetRemainingLifetime());
    EXPECT_NE(std::string::npos, Texts(dump).find("Clvs not decoded because the LSP checksum is incorrect.\n"));
    // Sent on, it keeps the checksum it came with.
    EmProto_EBlob again = Room(64);
    corrupt->Encode(again, 0);
    EXPECT_EQ(0xA7, again[24]);
    EXPECT_EQ(0x4E, again[25]);

    // A purge: lifetime 0 and checksum 0, whatever the bytes.
    EmProto_EBlob purge = bytes;
    purge[10] = purge[11] = 0;
    purge[24] = purge[25] = 0;
    const auto purged = EISISMessage::CreateFromBlob(purge, 0, kR2, nullptr);
    EXPECT_FALSE(purged->HasChecksumError());
    EXPECT_EQ(1u, purged->GetClvs().size());
}

TEST(ISISPdu, LspDumpOfFlags)
{
    EmProto_Clock::ScopedManualClock clock(50000);
    EISISLinkStateL2 lsp = MakeLsp();
    lsp.SetAttachedDefault(true);
    Encoded(lsp);
    EPacketDumpNode dump;
    Received(Encoded(lsp), &dump);
    const std::string text = Texts(dump);
    EXPECT_NE(std::string::npos, text.find("  .... 1... = Attached with Default Metric\n")) << text;
    EXPECT_NE(std::string::npos, text.find("  .... .0.. = Not Overloaded\n")) << text;
    EXPECT_NE(std::string::npos, text.find("  IS Type: Level 2(3)\n")) << text;
    lsp.SetISType(5);
    EXPECT_EQ(0x09, lsp.GetFlags());
}

TEST(ISISPdu, ClvWalkStopsAtTheLength)
{
    // The second CLV claims more than the PDU holds: the first is kept.
    const auto pdu = Received("83 14 01 00 11 01 00 00 03 19 21 68 00 10 01 00 1E 00 1A 01 81 01 CC 84 04 0A");
    ASSERT_NE(nullptr, pdu);
    EXPECT_EQ(1u, pdu->GetClvs().size());
    EXPECT_EQ(3, pdu->GetClvTotalLength());

    // A PDU length equal to the header: no CLVs walked, trailing bytes ignored.
    const auto bare = Received("83 14 01 00 11 01 00 00 03 19 21 68 00 10 01 00 1E 00 14 01 81 01 CC");
    EXPECT_TRUE(bare->GetClvs().empty());
    EXPECT_EQ(20u, bare->GetDecodedLength());

    EPacketDumpNode dump;
    Received("83 14 01 00 11 01 00 00 03 19 21 68 00 10 01 00 1E 00 30 01 81 01 CC", &dump);
    EXPECT_NE(std::string::npos, Texts(dump).find("Clvs not decoded because the packet is 25 bytes too short for the "
                                                  "encoded length"));
    EXPECT_EQ(nullptr, Received("83 14 01 00 15 01 00 00 03"));
}

TEST(ISISPdu, CopiesCloneEveryClvByItsOwnClass)
{
    EISISLinkStateL1 lsp;
    auto custom = std::make_unique<EISISClvCustom>();
    custom->typeByte = 200;
    custom->declaredLength = 2;
    custom->value = Bytes("01 02");
    lsp.AddClv(ShareClv(std::move(custom)));
    auto unknown = std::make_unique<EISISClvUnknown>();
    unknown->typeByte = 250;
    unknown->value = Bytes("AA");
    lsp.AddClv(ShareClv(std::move(unknown)));

    EISISLinkStateL1 copy(lsp);
    ASSERT_EQ(2u, copy.GetClvs().size());
    EXPECT_NE(lsp.GetClvs().front().Get(), copy.GetClvs().front().Get());
    EXPECT_EQ(1, lsp.GetClvs().front().GetCount());
    EXPECT_EQ(Encoded(lsp).substr(81), Encoded(copy).substr(81));
    EXPECT_NE(std::string::npos, Encoded(copy).find("C8 02 01 02 FA 01 AA"));

    EISISLinkStateL1 shared;
    shared.CopyFrom(lsp);
    EXPECT_EQ(lsp.GetClvs().front().Get(), shared.GetClvs().front().Get());
    EXPECT_EQ(2, lsp.GetClvs().front().GetCount());

    EISISHelloL1 hello;
    EXPECT_THROW(shared.CopyHeader(hello), std::bad_cast);
}

TEST(ISISPdu, UnservedTypesAndHeaderPeek)
{
    EXPECT_EQ(nullptr, Received("83 1B 01 00 15 01 00 00 00 1B"));
    EXPECT_EQ(21u, EISISMessage::PeekPduType(Bytes("83 1B 01 00 F5 01"), 0));
    EXPECT_EQ(0u, EISISMessage::PeekPduType(Bytes("83 1B 01 00"), 0));
    EISISHelloL1 hello;
    EXPECT_TRUE(hello.SetIdLength(6));
    EXPECT_EQ(0, hello.GetIdLength());
    EXPECT_TRUE(hello.SetIdLength(0));
    EXPECT_EQ(255, hello.GetIdLength());
    EXPECT_FALSE(hello.SetIdLength(9));
    EXPECT_STREQ("Unknown Packet Type", EISISMessage::PduName(23));
}
