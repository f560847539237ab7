// A corpus of real encodings: every IS-IS PDU that two FRR isisd exchanged
// (data/capture_frr_isisd.py: a broadcast link with HMAC-MD5 hellos, a
// point-to-point link, signed LSPs) decodes and encodes again byte for
// byte, and our HMAC-MD5 signs each signed one as its sender did.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"
#include "testsupport/sourceTree.h"

using namespace IsisTest;

TEST(ISISCorpus, FrrPdusDecodeAndEncodeByteForByte)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    std::map<uint32_t, int> kinds;
    for (const char* file : {"frr_isisd_lan.pcap", "frr_isisd_p2p.pcap"}) {
        const auto pdus = PcapPdus(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR) + "/" + file);
        ASSERT_GT(pdus.size(), 50u) << file;
        for (const EmProto_EBlob& bytes : pdus) {
            const std::string hex = Hex(bytes);
            EPacketDumpNode dump;
            auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), &dump);
            ASSERT_NE(nullptr, pdu) << hex;
            ++kinds[pdu->GetPduType()];
            EXPECT_FALSE(pdu->HasChecksumError()) << hex;
            const unsigned length = pdu->GetPduLengthField();
            ASSERT_LE(length, bytes.GetSize()) << hex;
            EXPECT_EQ(length, pdu->GetDecodedLength()) << hex;
            EXPECT_EQ(length, dump.GetLength()) << hex;
            // Padding is not kept; the sender's is laid out again.
            if (pdu->IsPaddingSeen()) pdu->PadToLength(static_cast<int>(length));
            EXPECT_EQ(length, pdu->GetPduLength()) << hex;
            EmProto_EBlob out = Room(length);
            EXPECT_EQ(length, pdu->Encode(out, 0)) << hex;
            EXPECT_EQ(Hex(EmProto_EBlob(bytes.GetData(), length)), Hex(out));
        }
    }
    // Both hello kinds of a LAN, the point-to-point hello, LSPs, CSNPs and
    // PSNPs of both levels.
    for (uint32_t type : {15u, 16u, 17u, 18u, 20u, 24u, 25u, 26u, 27u}) EXPECT_GT(kinds[type], 0) << type;
}

TEST(ISISCorpus, FrrSignedPdusCarryTheirDigestPosition)
{
    EmProto_Clock::ScopedManualClock clock(100000);
    int signedPdus = 0;
    for (const EmProto_EBlob& bytes : PcapPdus(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/frr_isisd_lan.pcap"))) {
        auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
        ASSERT_NE(nullptr, pdu);
        if (pdu->GetDigestPosition() == 0) continue;
        ++signedPdus;
        const auto* auth = pdu->Find<EISISClvAuInformation>();
        ASSERT_NE(nullptr, auth);
        EXPECT_EQ(54u, auth->GetAuthType());
        EXPECT_EQ(10, bytes.GetData()[pdu->GetDigestPosition() - 3]);
    }
    EXPECT_GT(signedPdus, 10);
}

TEST(ISISCorpus, OurHmacMd5SignsAsFrrDoes)
{
    // Each signed PDU, stripped of its authentication CLV and signed again
    // with the key of its kind (hellos the circuit's, level-1 PDUs the
    // area's, level-2 ones the domain's), is the PDU FRR sent: hellos and LSPs,
    // whose lifetime and checksum the digest leaves out (RFC 5304 2).
    EmProto_Clock::ScopedManualClock clock(100000);
    int signedPdus = 0;
    for (const char* file : {"frr_isisd_lan.pcap", "frr_isisd_p2p.pcap"}) {
        for (const EmProto_EBlob& bytes : PcapPdus(testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR) + "/" + file)) {
            auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
            ASSERT_NE(nullptr, pdu);
            EISISMessage::Iterator it;
            if (pdu->GetDigestPosition() == 0 || !pdu->HasClv(10, it)) continue;
            ++signedPdus;
            const unsigned length = pdu->GetPduLengthField();
            const uint32_t type = pdu->GetPduType();
            pdu->RemoveClv(it);
            pdu->SetAuthType(EISISAuthSettings::kHmacMd5);
            pdu->SetAuthKey(type <= 17 ? "secret" : pdu->GetLevel() == 1 ? "area" : "domain");
            if (pdu->IsPaddingSeen()) pdu->PadToLength(static_cast<int>(length));
            EmProto_EBlob out = Room(length);
            pdu->Encode(out, 0);
            EXPECT_EQ(Hex(EmProto_EBlob(bytes.GetData(), length)), Hex(out)) << type;
        }
    }
    EXPECT_GT(signedPdus, 40);
}
