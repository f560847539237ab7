// Two FRR isisd (level-1-2) on a broadcast link and a point-to-point link,
// both with HMAC-MD5 hellos and signed LSPs, captured on their veth pairs
// until both levels' LSPs and CSNPs crossed each link: every IS-IS PDU they
// sent decodes and encodes again byte for byte, and every signed one is
// signed again by our encoder as FRR signed it.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISMessage.h"
#include "isisTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

using namespace IsisTest;

namespace {

constexpr const char* kHelloKey = "secret";
constexpr const char* kAreaKey = "area";
constexpr const char* kDomainKey = "domain";

std::string IsisdConf(const std::string& host, const std::string& systemId)
{
    // Short hello and CSNP intervals, so that the exchange is over in a few
    // seconds.
    return "hostname " + host +
           "\n"
           "interface lan0\n ip router isis LIVE\n isis hello-interval 1\n isis csnp-interval 2\n"
           " isis password md5 " +
           kHelloKey +
           "\n"
           "interface p2p0\n ip router isis LIVE\n isis network point-to-point\n isis hello-interval 1\n"
           " isis csnp-interval 2\n isis password md5 " +
           kHelloKey +
           "\n"
           "router isis LIVE\n net 49.0050." +
           systemId +
           ".00\n is-type level-1-2\n lsp-gen-interval 1\n"
           " area-password md5 " +
           kAreaKey + "\n domain-password md5 " + kDomainKey + "\n";
}

// The PDU types a link must have carried: its hellos, and LSPs and CSNPs of
// both levels.
const std::map<std::string, std::set<uint32_t>> kWanted = {
    {"lan0", {15, 16, 18, 20, 24, 25}},
    {"p2p0", {17, 18, 20, 24, 25}},
};

std::set<uint32_t> PduTypes(const std::string& pcap)
{
    std::set<uint32_t> types;
    for (const EmProto_EBlob& pdu : PcapPdus(pcap)) {
        if (pdu.GetSize() > 4) types.insert(pdu.GetData()[4] & 0x1F);
    }
    return types;
}

}  // namespace

TEST(LiveISISWireFrr, EveryFrrPduDecodesAndEncodesByteForByte)
{
    if (const std::string missing = testsupport::NetLabUnavailable(); !missing.empty()) GTEST_SKIP() << missing;
    if (const std::string missing = testsupport::FrrMissing({"zebra", "isisd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    if (testsupport::Shell("command -v tcpdump") != 0) GTEST_SKIP() << "tcpdump is not installed";

    testsupport::NetLab lab("isiswire");
    ASSERT_TRUE(lab.AddNamespace("A") && lab.AddNamespace("B"));
    ASSERT_TRUE(lab.Veth("A", "lan0", "B", "lan0") && lab.Veth("A", "p2p0", "B", "p2p0"));
    ASSERT_TRUE(lab.Address("A", "lan0", "10.50.1.1/24") && lab.Address("B", "lan0", "10.50.1.2/24") &&
                lab.Address("A", "p2p0", "10.50.2.1/24") && lab.Address("B", "p2p0", "10.50.2.2/24"));

    // tcpdump rather than the lab's tshark: pcap files (not pcapng), two
    // links at once, each packet written as it comes (-U).
    std::map<std::string, std::string> pcaps;
    std::vector<pid_t> captures;
    for (const auto& [link, types] : kWanted) {
        const std::string pcap = lab.Dir() + "/" + link + ".pcap";
        const std::string log = lab.Dir() + "/" + link + ".log";
        pcaps[link] = pcap;
        captures.push_back(lab.Spawn("A", {"tcpdump", "-Z", "root", "-U", "-i", link, "-w", pcap, "isis"}, log));
        ASSERT_GT(captures.back(), 0);
        ASSERT_TRUE(testsupport::Eventually(
            [&] { return testsupport::Output("cat " + log).find("listening on") != std::string::npos; },
            std::chrono::seconds(10), std::chrono::milliseconds(20)))
            << testsupport::Output("cat " + log);
    }

    ASSERT_TRUE(lab.StartFrr("A", "zebra", "hostname r1\n"));
    ASSERT_TRUE(lab.StartFrr("B", "zebra", "hostname r2\n"));
    ASSERT_TRUE(lab.StartFrr("A", "isisd", IsisdConf("r1", "1921.6800.1001")));
    ASSERT_TRUE(lab.StartFrr("B", "isisd", IsisdConf("r2", "1921.6800.1002")));

    const bool exchanged = testsupport::Eventually(
        [&] {
            for (const auto& [link, wanted] : kWanted) {
                const std::set<uint32_t> seen = PduTypes(pcaps[link]);
                for (uint32_t type : wanted) {
                    if (seen.count(type) == 0) return false;
                }
            }
            return true;
        },
        std::chrono::seconds(40), std::chrono::milliseconds(250));
    for (const auto& [link, wanted] : kWanted) {
        const std::set<uint32_t> seen = PduTypes(pcaps[link]);
        for (uint32_t type : wanted) EXPECT_EQ(1u, seen.count(type)) << link << " carried no PDU of type " << type;
    }
    ASSERT_TRUE(exchanged) << lab.Vtysh("A", "show isis neighbor");
    // SIGINT: tcpdump writes what it holds and ends.
    for (pid_t capture : captures) lab.Stop(capture, SIGINT);

    EmProto_Clock::ScopedManualClock clock(100000);
    int hellos = 0;
    int signedHellos = 0;
    for (const auto& [link, pcap] : pcaps) {
        const auto pdus = PcapPdus(pcap);
        ASSERT_FALSE(pdus.empty()) << link;
        for (const EmProto_EBlob& bytes : pdus) {
            const std::string hex = Hex(bytes);
            auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
            ASSERT_NE(nullptr, pdu) << link << ": " << hex;
            if (pdu->GetPduType() <= 17) ++hellos;
            EXPECT_FALSE(pdu->HasChecksumError()) << hex;
            const unsigned length = pdu->GetPduLengthField();
            ASSERT_LE(length, bytes.GetSize()) << hex;
            EXPECT_EQ(length, pdu->GetDecodedLength()) << hex;
            const std::string sent = Hex(EmProto_EBlob(bytes.GetData(), length));
            // Padding is not kept; the sender's is laid out again.
            if (pdu->IsPaddingSeen()) pdu->PadToLength(static_cast<int>(length));
            EmProto_EBlob out = Room(length);
            EXPECT_EQ(length, pdu->Encode(out, 0)) << hex;
            EXPECT_EQ(sent, Hex(out)) << link;

            // Signed again from nothing: the authentication CLV removed, the
            // key of the PDU's kind given (hellos the circuit's, level-1
            // PDUs the area's, level-2 ones the domain's).
            EISISMessage::Iterator it;
            if (pdu->GetDigestPosition() == 0 || !pdu->HasClv(10, it)) continue;
            const uint32_t type = pdu->GetPduType();
            if (type <= 17) ++signedHellos;
            pdu->RemoveClv(it);
            pdu->SetAuthType(EISISAuthSettings::kHmacMd5);
            pdu->SetAuthKey(type <= 17 ? kHelloKey : pdu->GetLevel() == 1 ? kAreaKey : kDomainKey);
            if (pdu->IsPaddingSeen()) pdu->PadToLength(static_cast<int>(length));
            EmProto_EBlob resigned = Room(length);
            pdu->Encode(resigned, 0);
            EXPECT_EQ(sent, Hex(resigned)) << link << ", type " << type;
        }
    }
    // Every hello of both links carries its HMAC-MD5.
    EXPECT_GT(hellos, 10);
    EXPECT_EQ(hellos, signedHellos);
}
