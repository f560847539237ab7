// Two FRR isisd (level-1-2) on a broadcast link and a point-to-point link,
// both with HMAC-MD5 hellos and signed LSPs, captured on their veth pairs
// until both levels' LSPs and CSNPs crossed each link: every IS-IS PDU they
// sent decodes and encodes again byte for byte, and every signed one is
// signed again by our encoder as FRR signed it. The same two, with segment
// routing, traffic engineering and multi-topology IPv6: their LSPs carry
// those CLVs, read by the CLVs' own classes, and encode again byte for byte.
#include <gtest/gtest.h>
#include <signal.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISClvIsReach.h"
#include "eISISClvRouterCap.h"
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
           "router isis LIVE\n lsp-gen-interval 1\n net 49.0050." +
           systemId +
           ".00\n is-type level-1-2\n"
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

// The lab both tests share: namespaces A and B joined by lan0 and p2p0, a
// tcpdump on each link of kWanted in A. Empty, or what failed.
std::string StartLab(testsupport::NetLab& lab, std::map<std::string, std::string>& pcaps,
                     std::vector<pid_t>& captures)
{
    if (!lab.AddNamespace("A") || !lab.AddNamespace("B")) return "no namespaces";
    // Link-local addresses usable at once, not after duplicate detection.
    for (const char* name : {"A", "B"}) {
        testsupport::Shell(lab.In(name) + " sysctl -qw net.ipv6.conf.default.accept_dad=0");
    }
    if (!lab.Veth("A", "lan0", "B", "lan0") || !lab.Veth("A", "p2p0", "B", "p2p0")) return "no veth pairs";
    if (!lab.Address("A", "lan0", "10.50.1.1/24") || !lab.Address("B", "lan0", "10.50.1.2/24") ||
        !lab.Address("A", "p2p0", "10.50.2.1/24") || !lab.Address("B", "p2p0", "10.50.2.2/24")) {
        return "no addresses";
    }
    // tcpdump rather than the lab's tshark: pcap files (not pcapng), two
    // links at once, each packet written as it comes (-U).
    for (const auto& [link, types] : kWanted) {
        const std::string pcap = lab.Dir() + "/" + link + ".pcap";
        const std::string log = lab.Dir() + "/" + link + ".log";
        pcaps[link] = pcap;
        captures.push_back(lab.Spawn("A", {"tcpdump", "-Z", "root", "-U", "-i", link, "-w", pcap, "isis"}, log));
        if (captures.back() <= 0) return "tcpdump did not start";
        if (!testsupport::Eventually(
                [&] { return testsupport::Output("cat " + log).find("listening on") != std::string::npos; },
                std::chrono::seconds(10), std::chrono::milliseconds(20))) {
            return "tcpdump is not listening: " + testsupport::Output("cat " + log);
        }
    }
    return "";
}

// Decodes one captured PDU and encodes it again; a failure is reported
// against `link`. The decoded PDU, or null when it could not be read.
std::unique_ptr<EISISMessage> ExpectSameBytes(const EmProto_EBlob& bytes, const std::string& link)
{
    const std::string hex = Hex(bytes);
    auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
    EXPECT_NE(nullptr, pdu) << link << ": " << hex;
    if (pdu == nullptr) return nullptr;
    EXPECT_FALSE(pdu->HasChecksumError()) << hex;
    const unsigned length = pdu->GetPduLengthField();
    EXPECT_LE(length, bytes.GetSize()) << hex;
    if (length > bytes.GetSize()) return nullptr;
    EXPECT_EQ(length, pdu->GetDecodedLength()) << hex;
    // Padding is not kept; the sender's is laid out again.
    if (pdu->IsPaddingSeen()) pdu->PadToLength(static_cast<int>(length));
    EmProto_EBlob out = Room(length);
    EXPECT_EQ(length, pdu->Encode(out, 0)) << hex;
    EXPECT_EQ(Hex(EmProto_EBlob(bytes.GetData(), length)), Hex(out)) << link;
    return pdu;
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
    std::map<std::string, std::string> pcaps;
    std::vector<pid_t> captures;
    const std::string failed = StartLab(lab, pcaps, captures);
    ASSERT_EQ("", failed);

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
            auto pdu = ExpectSameBytes(bytes, link);
            if (pdu == nullptr) continue;
            if (pdu->GetPduType() <= 17) ++hellos;
            const unsigned length = pdu->GetPduLengthField();
            const std::string sent = Hex(EmProto_EBlob(bytes.GetData(), length));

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

namespace {

// Segment routing (a global block, a node SID on the loopback), traffic
// engineering, wide metrics and the IPv6 unicast topology, no authentication.
std::string SrIsisdConf(const std::string& host, const std::string& systemId, int n)
{
    const std::string loopback = "10.50.0." + std::to_string(n);
    return "hostname " + host +
           "\n"
           "interface lo\n ip router isis LIVE\n ipv6 router isis LIVE\n isis passive\n"
           "interface lan0\n ip router isis LIVE\n ipv6 router isis LIVE\n isis hello-interval 1\n"
           " isis csnp-interval 2\n"
           "interface p2p0\n ip router isis LIVE\n ipv6 router isis LIVE\n isis network point-to-point\n"
           " isis hello-interval 1\n isis csnp-interval 2\n"
           "router isis LIVE\n lsp-gen-interval 1\n net 49.0050." +
           systemId +
           ".00\n is-type level-1-2\n metric-style wide\n topology ipv6-unicast\n"
           " mpls-te on\n mpls-te router-address " +
           loopback +
           "\n segment-routing on\n segment-routing global-block 16000 23999\n"
           " segment-routing node-msd 8\n segment-routing prefix " +
           loopback + "/32 index " + std::to_string(n) + "\n";
}

// zebra with TE link parameters on both links, so that the IS reachability
// carries TE sub-CLVs.
std::string SrZebraConf(const std::string& host)
{
    std::string conf = "hostname " + host + "\n";
    for (const char* link : {"lan0", "p2p0"}) {
        conf += std::string("interface ") + link +
                "\n link-params\n  enable\n  metric 100\n  max-bw 1.25e+08\n  max-rsv-bw 1.25e+08\n exit-link-params\n";
    }
    return conf;
}

bool HasTeSubClv(const EISISClvExISReachability& reach)
{
    EISISClvExISReachability::NeighborData neighbor;
    for (unsigned i = 0; reach.GetNeighbor(i, neighbor); ++i) {
        for (const EISISIsReachSubClvPtr& sub : neighbor.subClvs) {
            if (sub->GetType() != 0) return true;
        }
    }
    return false;
}

// The CLV codes our own classes read out of the LSPs in `pcaps` (a CLV no
// class serves reports 0); 22 only when a neighbour carries a TE sub-CLV of
// a class, 242 only when it carries an SR capability.
std::set<uint32_t> DecodedLspClvs(const std::map<std::string, std::string>& pcaps)
{
    std::set<uint32_t> codes;
    for (const auto& [link, pcap] : pcaps) {
        for (const EmProto_EBlob& bytes : PcapPdus(pcap)) {
            auto pdu = EISISMessage::CreateFromBlob(bytes, 0, EIsisRouterId(), nullptr);
            if (pdu == nullptr || (pdu->GetPduType() != 18 && pdu->GetPduType() != 20)) continue;
            for (const EISISClvPtr& clv : pdu->GetClvs()) {
                const auto* capability = dynamic_cast<const EISISClvRouterCapability*>(&*clv);
                if (capability != nullptr && capability->srCaps.empty() && capability->srCapNews.empty()) continue;
                if (clv->GetType() == 22 && !HasTeSubClv(static_cast<const EISISClvExISReachability&>(*clv))) continue;
                codes.insert(clv->GetType());
            }
        }
    }
    return codes;
}

}  // namespace

TEST(LiveISISWireFrrSr, SrTeAndIpv6TopologyLspsDecodeAndEncodeByteForByte)
{
    if (const std::string missing = testsupport::NetLabUnavailable(); !missing.empty()) GTEST_SKIP() << missing;
    if (const std::string missing = testsupport::FrrMissing({"zebra", "isisd"}); !missing.empty()) {
        GTEST_SKIP() << missing;
    }
    if (testsupport::Shell("command -v tcpdump") != 0) GTEST_SKIP() << "tcpdump is not installed";

    testsupport::NetLab lab("isissr");
    std::map<std::string, std::string> pcaps;
    std::vector<pid_t> captures;
    const std::string failed = StartLab(lab, pcaps, captures);
    ASSERT_EQ("", failed);
    ASSERT_TRUE(lab.Address("A", "lo", "10.50.0.1/32") && lab.Address("B", "lo", "10.50.0.2/32") &&
                lab.Address("A", "lo", "fd00:50::1/128") && lab.Address("B", "lo", "fd00:50::2/128") &&
                lab.Address("A", "lan0", "fd00:50:1::1/64") && lab.Address("B", "lan0", "fd00:50:1::2/64") &&
                lab.Address("A", "p2p0", "fd00:50:2::1/64") && lab.Address("B", "p2p0", "fd00:50:2::2/64"));

    ASSERT_TRUE(lab.StartFrr("A", "zebra", SrZebraConf("r1")));
    ASSERT_TRUE(lab.StartFrr("B", "zebra", SrZebraConf("r2")));
    ASSERT_TRUE(lab.StartFrr("A", "isisd", SrIsisdConf("r1", "1921.6800.1001", 1)));
    ASSERT_TRUE(lab.StartFrr("B", "isisd", SrIsisdConf("r2", "1921.6800.1002", 2)));

    // FRR may send bare LSPs for a while before its SR and TE parts: wait
    // until every family has crossed a link.
    const std::set<uint32_t> wanted = {22, 135, 222, 229, 237, 242};
    const bool advertised = testsupport::Eventually(
        [&] {
            const std::set<uint32_t> seen = DecodedLspClvs(pcaps);
            for (uint32_t code : wanted) {
                if (seen.count(code) == 0) return false;
            }
            return true;
        },
        std::chrono::seconds(45), std::chrono::milliseconds(250));
    for (pid_t capture : captures) lab.Stop(capture, SIGINT);
    const std::set<uint32_t> seen = DecodedLspClvs(pcaps);
    for (uint32_t code : wanted) EXPECT_EQ(1u, seen.count(code)) << "no LSP carried a readable CLV " << code;
    ASSERT_TRUE(advertised) << lab.Vtysh("A", "show isis database detail");

    EmProto_Clock::ScopedManualClock clock(100000);
    int lsps = 0;
    for (const auto& [link, pcap] : pcaps) {
        for (const EmProto_EBlob& bytes : PcapPdus(pcap)) {
            auto pdu = ExpectSameBytes(bytes, link);
            if (pdu != nullptr && (pdu->GetPduType() == 18 || pdu->GetPduType() == 20)) ++lsps;
        }
    }
    // At least each router's LSP on each of the two links; when FRR sends
    // its SR and TE parts from the start, that is all the captures hold.
    EXPECT_GE(lsps, 4);
}
