// A second decoder reads our PDUs: tshark (Wireshark's isis dissector)
// dissects every PDU kind we encode, finds every LSP checksum good and no
// frame malformed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISHello.h"
#include "eISISLinkState.h"
#include "eISISSequence.h"
#include "eRefereeSupport.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace {





// Builds six frames: L1 LAN hello, point-to-point hello, L2 LSP, signed L1 LSP, L2 CSNP and L1
// PSNP. The test compares types by position, so a frame added or moved here needs the same change
// in expectedTypes.
std::vector<std::vector<unsigned char>> OurPdus()
{
    std::vector<std::vector<unsigned char>> frames;

    EISISHelloL1 lan;
    lan.SetSourceId(kR1);
    lan.SetHoldingTime(30);
    lan.SetPriority(64);
    lan.SetLanId(EIsisPseudonodeId(kR2, 1));
    auto area = std::make_unique<EISISClvAreaAddresses>();
    area->AddAreaAddress(Bytes("49 00 01"));
    AddClv(lan, std::move(area));
    auto protocols = std::make_unique<EISISClvProtocolSupported>();
    // 0xCC is the protocol identifier of IPv4, 0x8E that of IPv6.
    protocols->AddProtocol(0xCC);
    protocols->AddProtocol(0x8E);
    AddClv(lan, std::move(protocols));
    auto macs = std::make_unique<EISISClvISVisibleInterfaces>();
    // This CLV lists the MAC addresses of neighbors heard on the LAN; the six-byte system id
    // serves as one.
    macs->AddMacAddress(kR2);
    AddClv(lan, std::move(macs));
    auto addresses = std::make_unique<EISISClvIpInterfaceAddress>();
    addresses->AddAddress(Ip("10.0.0.1"));
    AddClv(lan, std::move(addresses));
    // 1497 bytes plus the three of the LLC header fill a 1500-byte Ethernet payload. Padding comes
    // last because it fills what the other CLVs leave.
    lan.PadToLength(1497);
    frames.push_back(LlcFrame(lan, kR1, EISISMessage::AllL1IS()));

    EISISHelloPP p2p;
    p2p.SetCircuitType(3);
    p2p.SetSourceId(kR1);
    p2p.SetHoldingTime(30);
    p2p.SetAuthType(EISISAuthSettings::kHmacMd5);
    p2p.SetAuthKey("secret");
    auto adj = std::make_unique<EISISClvP2PThreeWayAdj>();
    adj->SetState(EISISClvP2PThreeWayAdj::kUp);
    adj->SetLocalCircuitId(7);
    adj->SetNeighborSystemId(kR2);
    adj->SetNeighborCircuitId(9);
    // The neighbor's system and circuit ids are optional in the three-way CLV, so their presence
    // is stated apart from their values.
    adj->SetNeighborPresent(true);
    AddClv(p2p, std::move(adj));
    auto restart = std::make_unique<EISISClvRestart>();
    restart->SetRestartAck();
    // The remaining time belongs to an acknowledgement, hence it is set together with the restart
    // ack.
    restart->SetRemainingTime(30);
    restart->SetNeighborSystemId(kR2);
    AddClv(p2p, std::move(restart));
    auto v6 = std::make_unique<EISISClvIpv6InterfaceAddress>();
    v6->AddAddress(Ip("fe80::1"));
    AddClv(p2p, std::move(v6));
    frames.push_back(LlcFrame(p2p, kR1, EISISMessage::AllIS()));

    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(kR1, 0, 0));
    lsp.SetSequenceNumber(5);
    lsp.SetRemainingLifetime(1200);
    auto lspArea = std::make_unique<EISISClvAreaAddresses>();
    lspArea->AddAreaAddress(Bytes("49 00 01"));
    AddClv(lsp, std::move(lspArea));
    auto name = std::make_unique<EISISClvDynamicHostName>();
    name->SetHostName("r1");
    AddClv(lsp, std::move(name));
    auto neighbors = std::make_unique<EISISClvISNeighborLSP>();
    neighbors->AddNeighbor(EIsisPseudonodeId(kR2, 1), 10);
    AddClv(lsp, std::move(neighbors));
    auto internal = std::make_unique<EISISClvIpIRI>();
    internal->AddAddress(Ip("10.1.0.0"), 16, 10, 0, 0);
    AddClv(lsp, std::move(internal));
    auto external = std::make_unique<EISISClvIpERI>();
    external->AddAddress(Ip("172.16.0.0"), 12, 20, 1, 1);
    AddClv(lsp, std::move(external));
    auto buffer = std::make_unique<EISISLSPBufferSize>();
    AddClv(lsp, std::move(buffer));
    EmProto_EBlob first = Room(lsp.GetPduLength());
    lsp.Encode(first, 0);  // the checksum is known from the second encode on
    frames.push_back(LlcFrame(lsp, kR1, EISISMessage::AllL2IS()));

    // Fragment 1 at level 1, so this LSP differs in id and type from the one above and also covers
    // an LSP with an HMAC-MD5 digest.
    EISISLinkStateL1 signedLsp;
    signedLsp.SetLspId(EIsisLspId(kR1, 0, 1));
    signedLsp.SetSequenceNumber(9);
    signedLsp.SetRemainingLifetime(900);
    signedLsp.SetAuthType(EISISAuthSettings::kHmacMd5);
    signedLsp.SetAuthKey("secret");
    EmProto_EBlob scratch = Room(signedLsp.GetPduLength());
    // The same double encode as for the first LSP: this pass fills in the checksum, and its bytes
    // are dropped.
    signedLsp.Encode(scratch, 0);
    frames.push_back(LlcFrame(signedLsp, kR1, EISISMessage::AllL1IS()));

    EISISCompleteSequenceL2 csnp;
    csnp.SetSourceId(kR1);
    auto entries = std::make_unique<EISISClvLSPEntry>();
    // Describes the L2 LSP above with its own lifetime, sequence number and checksum. GetChecksum
    // has a value to give only after that LSP was encoded, so the CSNP has to be built later.
    entries->AddLSPEntry(EIsisLspId(kR1, 0, 0), 1200, 5, lsp.GetChecksum());
    entries->AddLSPEntry(EIsisLspId(kR2, 0, 0), 1100, 3, 0x1234);
    AddClv(csnp, std::move(entries));
    frames.push_back(LlcFrame(csnp, kR1, EISISMessage::AllL2IS()));

    EISISPartialSequenceL1 psnp;
    psnp.SetSourceId(kR1);
    psnp.SetAuthType(EISISAuthSettings::kClearText);
    psnp.SetAuthKey("pw");
    auto requests = std::make_unique<EISISClvLSPEntry>();
    requests->AddLSPEntry(EIsisLspId(kR2, 0, 0), 0, 3, 0x1234);
    AddClv(psnp, std::move(requests));
    frames.push_back(LlcFrame(psnp, kR1, EISISMessage::AllL1IS()));
    return frames;
}

}  // namespace

// Writes the six frames to one capture and asks tshark three questions: the PDU types, the LSP
// checksums, and whether anything is malformed or draws a warning.
TEST(LiveISISTshark, TsharkReadsEveryPduKind)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EmProto_Clock::ScopedManualClock clock(100000);
    char path[] = "/tmp/isis_tshark_XXXXXX.pcap";
    const int fd = mkstemps(path, 5);
    ASSERT_GE(fd, 0);
    close(fd);
    ASSERT_TRUE(Referee::WritePcap(path, OurPdus()));
    const std::string base = std::string("tshark -r ") + path;
    const auto types = Referee::RunLines(base + " -T fields -e frame.protocols -e isis.type");
    // The filter keeps frames that have a checksum status, which are the two LSPs. Without it
    // tshark would print a line for the hellos and sequence PDUs as well.
    const auto checksums = Referee::RunLines(base + " -Y isis.lsp.checksum.status -T fields -e isis.lsp.checksum.status");
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    // Removed after the last tshark run but ahead of the ASSERT below, which would leave the
    // function early on failure.
    unlink(path);

    const std::vector<std::string> expectedTypes = {"15", "17", "20", "18", "25", "26"};
    // Has to be an ASSERT: the loop indexes expectedTypes by the size of types, and a longer
    // output would read past its end.
    ASSERT_EQ(expectedTypes.size(), types.size());
    for (std::size_t i = 0; i < types.size(); ++i) {
        EXPECT_NE(std::string::npos, types[i].find("isis")) << types[i];
        // tshark separates the two fields with a tab, so the text after the last tab is the PDU
        // type: a line ending in "isis", a tab and "15" yields "15". With no tab, npos + 1 wraps
        // to 0 and the whole line is compared.
        EXPECT_EQ(expectedTypes[i], types[i].substr(types[i].rfind('\t') + 1)) << types[i];
    }
    // One "good" (1) for each of the two LSPs, the plain and the signed one.
    EXPECT_EQ((std::vector<std::string>{"1", "1"}), checksums);
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}
