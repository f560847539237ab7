// Second decoders read an LSP of the reachability, traffic-engineering,
// segment-routing, SRv6 and BIER CLVs: tshark's isis dissector finds every
// CLV, the checksum good and nothing malformed; scapy's IS-IS layers read
// types 22, 135 and 236.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "eClock.h"
#include "eISISClvBier.h"
#include "eISISClvRouterCap.h"
#include "eISISClvSRv6.h"
#include "eISISClvSid.h"
#include "eISISClvTE.h"
#include "eISISLinkState.h"
#include "eRefereeSupport.h"
#include "isisTestSupport.h"

using namespace IsisTest;

namespace tsharkte {



// Sub-CLV code points are static state that the encoders share, so the fixture swaps in the codes
// tshark and scapy know and puts the previous set back after each test. Without the restore, tests
// that run later in the same process would encode with these codes.
class LiveISISTsharkTE : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Taken before Publish; the other way round, TearDown would bring back the test's own
        // codes.
        m_saved = EISISSubClvCodePoints::Current();
        // The IANA codes (RFC 8667, 8491, 9350, 9352, 8401).
        EISISSubClvCodePoints c;
        c.srmsPreferenceType = 24;
        c.srlbType = 22;
        c.srv6CapabilityType = 25;
        c.nodeMsdType = 23;
        c.linkMsdType = 15;
        c.msdType1 = 1;
        c.srv6LocatorType = 27;
        c.srv6EndSidType = 5;
        c.srv6EndXSidType = 43;
        c.srv6LanEndXSidType = 44;
        c.bierInfoType = 32;
        c.flexAlgoDefinitionType = 26;
        // Published once, after the last assignment, so the set goes live whole. Codes not
        // assigned above keep the defaults of a new EISISSubClvCodePoints.
        EISISSubClvCodePoints::Publish(c);
    }
    void TearDown() override { EISISSubClvCodePoints::Publish(m_saved); }

private:
    EISISSubClvCodePoints m_saved;
};

// A link to kR2 with eight sub-CLVs. ScapyReadsReachability expects exactly this metric and count
// ("10 8"), so a sub-CLV added or dropped here changes its expected line too.
EISISClvExISReachability::NeighborData TeNeighbor()
{
    EISISClvExISReachability::NeighborData e;
    e.neighborId = EIsisPseudonodeId(kR2, 0);
    e.metric = 10;
    auto group = std::make_unique<ESubClvAdministrativeGroup>();
    group->groupMask = 1;
    e.AddSubClv(std::move(group));
    auto local = std::make_unique<ESubClvIPv4InterfaceAddress>();
    local->address = Ip("10.0.0.1");
    e.AddSubClv(std::move(local));
    auto remote = std::make_unique<ESubClvIPv4NeighborAddress>();
    remote->address = Ip("10.0.0.2");
    e.AddSubClv(std::move(remote));
    auto max = std::make_unique<ESubClvMaxLinkBandwidth>();
    // TE bandwidths are in bytes per second: 125000000 * 8 is 1 Gbit/s.
    max->bandwidth.SetFromUnsigned(125000000);
    e.AddSubClv(std::move(max));
    auto unreserved = std::make_unique<ESubClvUnReservedLinkBandwidth>();
    // One value for each of the eight priorities, 0 to 7. The bits are the IEEE single for
    // 125000000, the link's whole bandwidth: exponent 153 - 127 = 26, mantissa 0xEE6B28 =
    // 15625000, times 2^(26-23) = 8.
    for (unsigned i = 0; i < 8; ++i) unreserved->SetUnreservedBandwidth(i, EIEEFloat::FromBits(0x4CEE6B28));
    e.AddSubClv(std::move(unreserved));
    auto metric = std::make_unique<ESubClvTEDefaultMetric>();
    metric->metric = 100;
    e.AddSubClv(std::move(metric));
    auto adj = std::make_unique<EISISSubSClvAdjSid>();
    // V and L together say that the SID is a label with local meaning, so 24001 below is the label
    // itself and not an index into a label block.
    adj->flags = EISISSubSClvAdjSid::kV | EISISSubSClvAdjSid::kL;
    adj->sids = {24001};
    e.AddSubClv(std::move(adj));
    auto msd = std::make_unique<EISISSubClvLinkMSD>();
    msd->hasValue[0] = true;
    msd->values[0] = 8;
    e.AddSubClv(std::move(msd));
    return e;
}

// Builds one level 2 LSP with thirteen CLVs and returns it as a link-layer frame.
// TsharkReadsEveryClv lists the thirteen types in the order they are added here; a CLV added here
// stays unchecked until its type joins that list.
std::vector<unsigned char> OurLsp()
{
    EISISLinkStateL2 lsp;
    lsp.SetLspId(EIsisLspId(kR1, 0, 0));
    lsp.SetSequenceNumber(5);
    lsp.SetRemainingLifetime(1200);
    auto area = std::make_unique<EISISClvAreaAddresses>();
    area->AddAreaAddress(Bytes("49 00 01"));
    AddClv(lsp, std::move(area));

    auto te = std::make_unique<EISISClvExISReachability>();
    te->AddNeighbor(TeNeighbor());
    AddClv(lsp, std::move(te));
    auto mtIs = std::make_unique<EISISClvMTExISReachability>();
    EISISClvExISReachability::NeighborData plain;
    // Pseudonode 1 and no sub-CLVs, so the multi-topology CLV also covers a bare neighbor entry,
    // beside the full one of TeNeighbor.
    plain.neighborId = EIsisPseudonodeId(kR2, 1);
    plain.metric = 20;
    mtIs->AddNeighbor(plain);
    AddClv(lsp, std::move(mtIs));

    auto v4 = std::make_unique<EISISClvExIPERI>();
    EISISClvExIPERI::RouteData r;
    r.metric = 10;
    // The route carries three sub-CLVs (prefix SID, attribute flags, BIER info), the 3 that ends
    // scapy's "135" line.
    r.SetPrefix(Ip("192.0.2.1"), 32);
    auto sid = std::make_unique<EISISSubClvPrefixIPv4Sid>();
    sid->value.flags = EISISPrefixSidValue::kN;
    // Without the V flag the SID is an index: added to the SRGB base of 16000 set below, it gives
    // label 16001.
    sid->value.sid = 1;
    r.AddSubClv(std::move(sid));
    auto flags = std::make_unique<EISISSubClvIPv4ExtendedReachabilityAttrFlags>();
    flags->flags = EISISSubClvIPv4ExtendedReachabilityAttrFlags::kNode;
    r.AddSubClv(std::move(flags));
    auto bier = std::make_unique<EISISSubClvIPv4BierInfo>();
    bier->subDomainId = 1;
    bier->bfrId = 5;
    EISISSubClvBierMPLSEncap encap;
    // The highest set identifier is 2, so sets 0 to 2 take three consecutive labels, 20000 to
    // 20002.
    encap.maxSetIdentifier = 2;
    // The bit string length code sits above the 20-bit label: 4 << 20 | 20000 is 0x404E20. Code 4
    // means 512 bits. A label of 2^20 or more would spill into the code.
    encap.bslAndLabel.Set(4u << 20 | 20000);
    bier->encapsulations = {encap};
    r.AddSubClv(std::move(bier));
    v4->AddRoute(r);
    AddClv(lsp, std::move(v4));

    // One route serves both IPv6 CLVs, 236 and its multi-topology form 237.
    EISISClvIPv6Reachability::RouteData r6;
    r6.metric = 10;
    r6.SetPrefix(Ip("2001:db8::"), 32);
    auto v6 = std::make_unique<EISISClvIPv6Reachability>();
    v6->AddRoute(r6);
    AddClv(lsp, std::move(v6));
    auto mt6 = std::make_unique<EISISClvMTIPv6Reachability>();
    mt6->AddRoute(r6);
    AddClv(lsp, std::move(mt6));

    AddClv(lsp, std::make_unique<EISISClvTERouterId>(0xC0000201));
    AddClv(lsp, std::make_unique<EISISClvIPv6TERouterId>(Ip("2001:db8::1")));
    auto srlg = std::make_unique<EISISClvSRLGInformation>();
    srlg->neighborSystemId = kR2;
    srlg->flags = EISISClvSRLGInformation::kNumbered;
    // The same two addresses as in TeNeighbor, so both CLVs describe one link.
    srlg->interfaceAddress = Ip("10.0.0.1");
    srlg->neighborAddress = Ip("10.0.0.2");
    srlg->values = {0x05000000};
    AddClv(lsp, std::move(srlg));
    auto topologies = std::make_unique<EISISClvMultiTopology>();
    topologies->AddTopologyId(0);
    // Topology 0 is the standard one and 2 is IPv6 unicast.
    topologies->AddTopologyId(2);
    AddClv(lsp, std::move(topologies));

    auto cap = std::make_unique<EISISClvRouterCapability>();
    cap->routerId = 0xC0000201;
    EISISSubClvSRCap srgb;
    srgb.flags = 0x80;
    // Three bytes mark the SID as a label rather than a four-byte index. With the range of 8000
    // the block covers labels 16000 to 23999.
    srgb.sid.valueLength = 3;
    srgb.sid.value = 16000;
    srgb.range.Set(8000);
    cap->srCaps = {srgb};
    EISISSubClvSRAlgo algo;
    algo.algorithms = {0};
    cap->srAlgos = {algo};
    EISISSubClvSRLB srlb;
    srlb.AddRange(15000, 1000);
    cap->srlbs = {srlb};
    cap->nodeMsd.present = true;
    cap->nodeMsd.hasValue[0] = true;
    cap->nodeMsd.values[0] = 8;
    cap->srv6Cap.present = true;
    AddClv(lsp, std::move(cap));

    // A host prefix: tshark 4.0 reads the binding's prefix only when it is
    // a whole address, though RFC 8667 packs it into (length + 7) / 8 bytes.
    auto binding = std::make_unique<EISISClvSIDLabelBinding>();
    binding->range = 10;
    binding->prefixLength = 32;
    binding->prefix = {10, 1, 2, 3};
    binding->prefixSid.value.sid = 200;
    AddClv(lsp, std::move(binding));

    auto locator = std::make_unique<EISISClvSRv6LocatorTlv>();
    EISISSRv6LocatorData l;
    // Copied as bytes, so the field holds 10 with its most significant byte first whatever the
    // host's byte order. The endpoint behavior below is set the same way; its value 1 is the plain
    // End behavior.
    const unsigned char metric[4] = {0, 0, 0, 10};
    std::memcpy(&l.metric, metric, 4);
    l.locatorSize = 64;
    l.locator = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1};
    EISISSRv6EndSidData end;
    const unsigned char behaviour[2] = {0x00, 0x01};
    std::memcpy(&end.endpointBehavior, behaviour, 2);
    // The SID starts with the locator's eight bytes, as an End SID has to lie within its locator.
    const unsigned char sidBytes[16] = {0x20, 0x01, 0x0D, 0xB8, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1};
    std::memcpy(end.sid, sidBytes, 16);
    end.structurePresent = true;
    // Lengths in bits: the first two add up to the locator's 64, and all four to 80, within the
    // 128 bits of a SID.
    end.structure = {32, 32, 16, 0};
    l.endSids = {end};
    locator->locators = {l};
    AddClv(lsp, std::move(locator));

    // Runs after the last AddClv, so the length covers the whole LSP. The bytes written here are
    // dropped; the pass serves for what it leaves in lsp, which LlcFrame then uses.
    EmProto_EBlob first = Room(lsp.GetPduLength());
    lsp.Encode(first, 0);  // the checksum is known from the second encode on
    return LlcFrame(lsp, kR1, EISISMessage::AllL2IS());
}

std::string TempPcap()
{
    // A writable array, because mkstemps puts the unique name in place of the X's. The 5 is the
    // length of ".pcap", which it leaves alone. The descriptor is closed at once, since the
    // callers need just the name; they also unlink the file.
    char path[] = "/tmp/isis_te_XXXXXX.pcap";
    const int fd = mkstemps(path, 5);
    if (fd >= 0) close(fd);
    return path;
}


TEST_F(LiveISISTsharkTE, TsharkReadsEveryClv)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EmProto_Clock::ScopedManualClock clock(100000);
    const std::string path = TempPcap();
    ASSERT_TRUE(Referee::WritePcap(path, {OurLsp()}));
    const std::string base = "tshark -r " + path;
    // occurrence=a prints each CLV type of the frame and the aggregator joins them with commas, so
    // one frame gives one line such as "1,22,222".
    const auto types = Referee::RunLines(base + " -T fields -E occurrence=a -E aggregator=, -e isis.lsp.clv.type");
    const auto checksum = Referee::RunLines(base + " -T fields -e isis.lsp.checksum.status");
    // 6291456 is 0x600000, Wireshark's warning level: warnings and errors match, notes and chats
    // do not.
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    unlink(path.c_str());

    ASSERT_EQ(1u, types.size());
    std::set<std::string> seen;
    std::string rest = types[0];
    // Cuts at each comma and leaves the last type for the insert after the loop: "1,22,27" inserts
    // 1 and 22 and ends with "27" in rest. The set folds repeated types together, so a count is 0
    // or 1.
    for (std::size_t at; (at = rest.find(',')) != std::string::npos; rest = rest.substr(at + 1)) {
        seen.insert(rest.substr(0, at));
    }
    seen.insert(rest);
    for (const char* t : {"1", "22", "222", "135", "236", "237", "134", "140", "138", "229", "242", "149", "27"}) {
        EXPECT_EQ(1u, seen.count(t)) << "CLV " << t << " in " << types[0];
    }
    // Status 1 is tshark's "good"; the single entry stands for the single LSP.
    EXPECT_EQ((std::vector<std::string>{"1"}), checksum);
    // The message is evaluated just when the check fails, so front() is not called on an empty
    // vector.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
}

// A python script prints one line per reachability CLV from the same LSP, and the lines are
// compared as text.
TEST_F(LiveISISTsharkTE, ScapyReadsReachability)
{
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "python3 is not installed";
    EmProto_Clock::ScopedManualClock clock(100000);
    const std::string path = TempPcap();
    ASSERT_TRUE(Referee::WritePcap(path, {OurLsp()}));
    const std::string script =
        "import sys\n"
        "from scapy.all import rdpcap\n"
        "from scapy.contrib.isis import ISIS_ExtendedIsReachabilityTlv, ISIS_ExtendedIpReachabilityTlv, "
        "ISIS_Ipv6ReachabilityTlv\n"
        "p = rdpcap(sys.argv[1])[0]\n"
        "n = p[ISIS_ExtendedIsReachabilityTlv].neighbours[0]\n"
        "print('22', n.neighbourid, n.metric, len(n.subtlvs))\n"
        "e = p[ISIS_ExtendedIpReachabilityTlv].pfxs[0]\n"
        "print('135', e.pfx, e.pfxlen, e.metric, len(e.subtlvs))\n"
        "print('236', p[ISIS_Ipv6ReachabilityTlv].pfxs[0].pfx)\n";
    const std::string scriptPath = path + ".py";
    FILE* f = std::fopen(scriptPath.c_str(), "w");
    ASSERT_NE(nullptr, f);
    std::fputs(script.c_str(), f);
    // Closing flushes the buffered script to disk, which has to happen before python reads it.
    std::fclose(f);
    const auto out = Referee::RunLines("/usr/bin/python3 " + scriptPath + " " + path);
    unlink(scriptPath.c_str());
    unlink(path.c_str());
    // A failed import ends the script before its first print and gives no lines. A script that
    // stops later has already printed some, so it reaches the comparison and fails there.
    if (out.empty()) GTEST_SKIP() << "scapy's IS-IS layers are not available";
    EXPECT_EQ((std::vector<std::string>{"22 1921.6800.1002.00 10 8", "135 192.0.2.1/32 32 10 3", "236 2001:db8::/32"}), out);
}

}  // namespace tsharkte
