// BGP-LS reports of simulated topologies as NSM type-58 messages, read back
// by the stand-in NSM server's decoder: a link's withdrawal (link NLRI by
// its addresses, then the near end's subnets) and the silence while NSM
// holds exports; a node's SRv6 locators as prefix and SRv6 SID NLRIs with
// the SID descriptors directly in the NLRI (RFC 9514 6).
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "isisTestSupport.h"
#include "eClock.h"
#include "eFakeNSMServer.h"
#include "bgpLsPcap.h"
#include "eISISL3NetworkTopology.h"
#include "eISISNetworkTopology.h"
#include "eISISSimulatedLinks.h"
#include "eNSMCodec.h"
#include "eRefereeSupport.h"
#include "testsupport/sourceTree.h"
#include "isisEngineTestSupport.h"

namespace isissimulatedbgpls_test {

using namespace isisengine_test;
using IsisTest::Ip;

// The six bytes form the system id that tests below also write as EIsisRouterId(0x10000000,
// 0x0001): the first argument holds the leading four bytes, the second the last two.
const std::vector<unsigned char> kOwnSystemId = {0x10, 0x00, 0x00, 0x00, 0x00, 0x01};
// Near end of the simulated links, 0A 00 00 00 00 01 as bytes; kNodeB is their far end.
const EIsisRouterId kNodeA(0x0A000000, 0x0001);
const EIsisRouterId kNodeB(0x0B000000, 0x0001);

// A TLV of an NLRI part: type and value bytes.
struct Tlv {
    uint16_t type;
    std::vector<uint8_t> value;
};

// Splits a byte run into TLVs with a 16-bit type and a 16-bit length, both most significant byte
// first. The length counts the value alone, so each step moves on by length + 4. Damaged input
// raises no error: the TLVs read so far are returned, and a test notices the loss by comparing
// counts or types. Empty input gives an empty list.
std::vector<Tlv> Tlvs(const uint8_t* p, size_t size)
{
    std::vector<Tlv> out;
    while (size >= 4) {
        const uint16_t type = static_cast<uint16_t>(p[0] << 8 | p[1]);
        const size_t length = static_cast<size_t>(p[2] << 8 | p[3]);
        // Checked before the value is copied: a length running past the end would read outside the
        // buffer, and the subtraction below would wrap the unsigned size.
        if (length + 4 > size) break;
        out.push_back({type, std::vector<uint8_t>(p + 4, p + 4 + length)});
        p += 4 + length;
        size -= 4 + length;
    }
    return out;
}

// One exported NLRI: its type and the TLVs behind protocol id and
// identifier.
struct Nlri {
    // 1 advertises and 2 withdraws, as the tests below expect and as the pcap test hands it on.
    uint8_t operation = 0;
    std::vector<uint8_t> nlriBytes;  // the NLRI TLV whole
    std::vector<uint8_t> attributeBytes;
    uint16_t type = 0;
    uint8_t protocol = 0;
    // One level deep: the sub-TLVs inside a node descriptor (256, 257) stay raw bytes in its
    // value, to be compared with NodeDescriptors().
    std::vector<Tlv> descriptors;
    std::vector<Tlv> attributes;
    // Keeps order and repeats, so one comparison checks that nothing is missing, extra or
    // misplaced, as with the prefix NLRI's {256, 265, 263, 263}.
    std::vector<uint16_t> Types() const
    {
        std::vector<uint16_t> types;
        for (const Tlv& t : descriptors) types.push_back(t.type);
        return types;
    }
    // Gives the first TLV of this code, or null when there is none. The pointer leads into
    // descriptors and lasts as long as that vector is unchanged. Of two TLVs 263 the second is
    // reached through descriptors itself.
    const Tlv* Find(uint16_t code) const
    {
        for (const Tlv& t : descriptors) {
            if (t.type == code) return &t;
        }
        return nullptr;
    }
};

// Each test calls Db() first, then acts on the database and reads with Exports() what the
// recording NSM got. Nothing is sent over a socket: the messages stay in lab.handler.nsm.
struct SimulatedBgpLs : testing::Test {
    // Declared before the lab, so the manual clock is in force while the lab is built and until it
    // has been destroyed.
    EmProto_Clock::ScopedManualClock clock{300000};
    EngineLab lab;
    EISISNetworkTopology topology{std::make_shared<EISISL3NetworkTopologyData>()};

    // The level also shows in the exports: the withdrawal test expects protocol id 2 from the
    // level 2 database. The export switch belongs to the database, so it can be set only once
    // Make() has created it.
    EISISLinkStateDB& Db(int level = 2)
    {
        lab.port.AddRouter(kOwnSystemId, "10.0.0.1");
        lab.Make(level);
        lab.lsdb->bgpLsExport.bgpLsExportEnabled = true;
        // Exports() walks every recorded message, so whatever the setup sent has to go before the
        // test acts.
        lab.handler.nsm.messages.clear();
        return *lab.lsdb;
    }
    // The type-58 messages sent, as the stand-in NSM server reads them.
    std::vector<Nlri> Exports()
    {
        std::vector<Nlri> out;
        for (const RecordingNsm::Message& m : lab.handler.nsm.messages) {
            if (m.type != EISISNSMMessageHandler::kBgpLsData) continue;
            // The recording holds the body alone, while the server's decoder takes a whole
            // message. The 8-byte header is therefore rebuilt in front, and its length field
            // counts header and body together.
            std::vector<uint8_t> whole(8 + m.body.size());
            nsm_msg_hdr header{};
            header.port = 2;
            header.type = m.type;
            header.length = static_cast<uint16_t>(whole.size());
            uint8_t* cursor = whole.data();
            uint16_t room = static_cast<uint16_t>(whole.size());
            ov_nsm_encode_header(cursor, room, header);
            std::memcpy(whole.data() + 8, m.body.data(), m.body.size());
            SimNSM::BgpLsExport decoded;
            // An ASSERT_ macro needs a function returning void, so a failure here is recorded and
            // the loop goes on.
            EXPECT_TRUE(SimNSM::FakeNSMServer::DecodeBgpLsExport(whole, decoded));
            // The NLRI field is itself a TLV: its type is the NLRI type and its value starts with
            // the protocol id.
            const std::vector<Tlv> nlris = Tlvs(decoded.nlri.data(), decoded.nlri.size());
            EXPECT_EQ(1u, nlris.size()) << "one NLRI a message";
            // One byte of protocol id and eight of identifier precede the descriptors. A shorter
            // value is left out of the result, and without this check the size() - 9 below would
            // wrap.
            if (nlris.empty() || nlris[0].value.size() < 9) continue;
            Nlri n;
            n.operation = decoded.operation;
            n.nlriBytes = decoded.nlri;
            n.attributeBytes = decoded.attributes;
            n.type = nlris[0].type;
            n.protocol = nlris[0].value[0];
            n.descriptors = Tlvs(nlris[0].value.data() + 9, nlris[0].value.size() - 9);
            n.attributes = Tlvs(decoded.attributes.data(), decoded.attributes.size());
            out.push_back(n);
        }
        return out;
    }
    const EISISNetworkTopologyLinkNode& Link(bool twoFamilies)
    {
        EISISNetworkTopologyNode node;
        node.SetEnabled(true);
        auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
        data->SetSystemId(kNodeA);
        data->SetWideMetrics(true);
        node.SetData(data);
        // The link has to be added to the node the topology holds, found by its new id. The local
        // node ends with this method, and a reference into it would dangle.
        EISISNetworkTopologyNode* held = topology.GetNodes().GetByID(topology.AddNode(node));
        auto linkData = std::make_shared<EISISL3NetworkTopologyLinkNodeData>();
        EmProto_EIPMaskedAddress own(Ip("10.1.1.1"));
        own.SetPrefixLength(24);
        EmProto_EIPMaskedAddress far(Ip("10.1.1.2"));
        far.SetPrefixLength(24);
        linkData->AddInterfaceAddress(own);
        linkData->AddNeighborAddress(far);
        if (twoFamilies) {
            EmProto_EIPMaskedAddress own6(Ip("2001:db8:1::1"));
            own6.SetPrefixLength(64);
            EmProto_EIPMaskedAddress far6(Ip("2001:db8:1::2"));
            far6.SetPrefixLength(64);
            linkData->AddInterfaceAddress(own6);
            linkData->AddNeighborAddress(far6);
        }
        EISISNetworkTopologyLinkNode link;
        link.SetEnabled(true);
        link.SetNeighborSystemId(kNodeB);
        link.SetData(linkData);
        return *held->GetLinks().GetByID(held->AddLink(link));
    }
};

// Expected value of a node descriptor TLV, 26 bytes long: sub-TLVs 512 (AS number) and 513 (BGP-LS
// identifier) with four zero bytes each, then 515 with the six-byte system id. For kNodeA the tail
// is 0A 00 00 00 00 01, without a pseudonode byte.
std::vector<uint8_t> NodeDescriptors(const EIsisRouterId& system)
{
    unsigned char id[6];
    system.ToBytes(id);
    std::vector<uint8_t> v = {0x02, 0x00, 0, 4, 0, 0, 0, 0, 0x02, 0x01, 0, 4, 0, 0, 0, 0, 0x02, 0x03, 0, 6};
    v.insert(v.end(), id, id + 6);
    return v;
}

// Three messages are due for a link of two families: the link NLRI (type 2), then the IPv4 and the
// IPv6 subnet (types 3 and 4), all as withdrawals. The order is part of what is checked.
TEST_F(SimulatedBgpLs, ALinkWithdrawalNamesItsAddressesThenWithdrawsTheSubnets)
{
    EISISLinkStateDB& db = Db(2);
    const EISISNetworkTopologyLinkNode& link = Link(true);
    db.AddTopologyLinkClvs(kNodeA, link);
    // Without CLVs in the table the withdrawal would have nothing to take out, and the search at
    // the end would pass for the wrong reason.
    ASSERT_FALSE(db.linkClvs[kNodeA][kNodeB].empty());
    EXPECT_EQ(0, db.WithdrawTopologyLink(link));

    const std::vector<Nlri> sent = Exports();
    ASSERT_EQ(3u, sent.size());
    EXPECT_EQ(2, sent[0].type);
    EXPECT_EQ(2, sent[0].protocol) << "the database's level";
    // Both node descriptors come first, then own and neighbour address for each family: 259 and
    // 260 for IPv4, 261 and 262 for IPv6.
    EXPECT_EQ((std::vector<uint16_t>{256, 257, 259, 260, 261, 262}), sent[0].Types());
    EXPECT_EQ(NodeDescriptors(kNodeA), sent[0].Find(256)->value);
    EXPECT_EQ(NodeDescriptors(kNodeB), sent[0].Find(257)->value);
    EXPECT_EQ((std::vector<uint8_t>{10, 1, 1, 2}), sent[0].Find(260)->value);
    EXPECT_EQ(3, sent[1].type);
    EXPECT_EQ((std::vector<uint8_t>{24, 10, 1, 1}), sent[1].Find(265)->value);
    EXPECT_EQ(4, sent[2].type);
    for (const Nlri& n : sent) EXPECT_EQ(2, n.operation);
    // The withdrawal must also reach the LSPs: the neighbour (22) and the interface addresses of
    // both families (132, 232) may not remain in any fragment of A.
    for (uint32_t type : {22u, 132u, 232u}) {
        for (const EIsisOwnLsp* f : db.ownFragments.ownLsps) {
            if (f->GetLspId().GetSystemId() != kNodeA) continue;
            for (const EISISClvPtr& clv : f->GetPdu()->GetClvs()) EXPECT_NE(type, clv->GetType());
        }
    }
}

// Holding exports must silence the messages without stopping the withdrawal itself: the table
// entry of the link still has to be emptied.
TEST_F(SimulatedBgpLs, WhileNsmHoldsExportsARouterLinkGoesSilently)
{
    EISISLinkStateDB& db = Db(1);
    lab.handler.nsm.SetBgpLsHold(true);
    EISISNetworkTopologyRtrLink link;
    link.SetEnabled(true);
    link.SetNeighborSystemId(kNodeB);
    // A router link is not reached through a node here, so its topology is set by hand.
    link.SetParent(&topology);
    link.SetData(std::make_shared<EISISL3NetworkTopologyLinkNodeData>());
    // The same id as kOwnSystemId. WithdrawRouterLink() is given no near end, and the check below
    // shows that it empties the entry of the own router.
    const EIsisRouterId own(0x10000000, 0x0001);
    db.AddRouterLinkClvs(own, link);
    ASSERT_FALSE(db.linkClvs[own][kNodeB].empty());
    db.WithdrawRouterLink(link);
    EXPECT_TRUE(Exports().empty());
    EXPECT_TRUE(db.linkClvs[own][kNodeB].empty());
}

TEST_F(SimulatedBgpLs, LocatorOfThreeEndSidsInTwoTopologiesGivesSixSidNlrisAndOneLocator)
{
    EISISLinkStateDB& db = Db(2);
    EISISNetworkTopologyNode node;
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(kNodeA);
    node.SetData(data);
    // The entry for topology 5 is switched off. Two topologies remain, so three SIDs give 2 * 3 =
    // 6 SID NLRIs.
    node.SetMtIds({{true, 0}, {false, 5}, {true, 2}});
    EISISNetworkTopologyNode::LocatorEntry locator;
    locator.prefixLength = 48;
    // Bits are set beyond the 48 of the prefix length, so the expected 2001:db8:1 without ffff
    // proves that the locator is masked.
    locator.locator = Ip("2001:db8:1:ffff::");
    locator.metric = 7;
    locator.algorithm = 128;
    locator.downFlag = true;
    locator.endSids.resize(3);
    for (unsigned i = 0; i < 3; ++i) {
        locator.endSids[i].sid = Ip(("2001:db8:1::" + std::to_string(i + 1)).c_str());
        locator.endSids[i].behavior = 0x30;
        locator.endSids[i].flags = 0x40;
    }
    node.SetLocators({locator});
    db.ExportNodeSRv6Locators(node);

    const std::vector<Nlri> sent = Exports();
    ASSERT_EQ(7u, sent.size());
    // Topologies form the outer loop and SIDs the inner one: message 4 is SID ::2 (4 % 3 + 1) in
    // topology 2, since the first three belong to topology 0.
    for (unsigned i = 0; i < 6; ++i) {
        const Nlri& sid = sent[i];
        EXPECT_EQ(6, sid.type);
        // RFC 9514 6: node descriptors, then the SID descriptors directly.
        EXPECT_EQ((std::vector<uint16_t>{256, 518, 263}), sid.Types());
        EXPECT_EQ((std::vector<uint8_t>{0x20, 0x01, 0x0d, 0xb8, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                        static_cast<uint8_t>(i % 3 + 1)}),
                  sid.Find(518)->value);
        EXPECT_EQ((std::vector<uint8_t>{0, static_cast<uint8_t>(i < 3 ? 0 : 2)}), sid.Find(263)->value);
        ASSERT_EQ(1u, sid.attributes.size());
        EXPECT_EQ(1250, sid.attributes[0].type);
        // Endpoint behaviour in two bytes, the SID's flags, then the algorithm, which comes from
        // the locator and not from the SID.
        EXPECT_EQ((std::vector<uint8_t>{0x00, 0x30, 0x40, 128}), sid.attributes[0].value);
    }
    const Nlri& prefix = sent[6];
    EXPECT_EQ(4, prefix.type);
    // Unlike the SIDs, the prefix is sent once for both topologies, with one TLV 263 for each of
    // them.
    EXPECT_EQ((std::vector<uint16_t>{256, 265, 263, 263}), prefix.Types());
    EXPECT_EQ((std::vector<uint8_t>{48, 0x20, 0x01, 0x0d, 0xb8, 0, 1}), prefix.Find(265)->value);
    ASSERT_EQ(2u, prefix.attributes.size());
    EXPECT_EQ(1152, prefix.attributes[0].type);
    // This bit comes from the locator's down flag.
    EXPECT_EQ((std::vector<uint8_t>{0x80}), prefix.attributes[0].value);
    EXPECT_EQ(1162, prefix.attributes[1].type);
    // Flags with the same down bit, algorithm 128, two zero bytes, then the metric 7 in four
    // bytes.
    EXPECT_EQ((std::vector<uint8_t>{0x80, 128, 0, 0, 0, 0, 0, 7}), prefix.attributes[1].value);
}

// SID NLRIs go out per topology, and this node has none. The prefix goes out for a node with
// topologies, as above, or with advertisePrefix set, as in the tshark test; here neither holds.
TEST_F(SimulatedBgpLs, ALocatorWithoutPrefixNorTopologiesSendsNothing)
{
    EISISLinkStateDB& db = Db(2);
    EISISNetworkTopologyNode node;
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(kNodeA);
    node.SetData(data);
    EISISNetworkTopologyNode::LocatorEntry locator;
    locator.prefixLength = 64;
    locator.locator = Ip("2001:db8:2::");
    locator.endSids.resize(1);
    node.SetLocators({locator});
    db.ExportNodeSRv6Locators(node);
    EXPECT_TRUE(Exports().empty());
}


// The messages' NLRIs and attributes in BGP UPDATEs (AFI 16388, SAFI 71)
// as a BGP-LS speaker would pass them on: tshark's bgp dissector reads them
// whole. (tshark 4.0 has no SRv6 SID NLRI; those are held to golden bytes
// above.)
struct LiveISISSimulatedBgpLsTshark : SimulatedBgpLs {};

TEST_F(LiveISISSimulatedBgpLsTshark, LinkWithdrawalAndLocatorPrefixDecodeWhole)
{
    if (access("/usr/bin/tshark", X_OK) != 0) GTEST_SKIP() << "tshark is not installed";
    EISISLinkStateDB& db = Db(2);
    const EISISNetworkTopologyLinkNode& link = Link(true);
    db.AddTopologyLinkClvs(kNodeA, link);
    db.WithdrawTopologyLink(link);
    EISISNetworkTopologyNode node;
    auto data = std::make_shared<EISISL3NetworkTopologyNodeData>();
    data->SetSystemId(kNodeA);
    node.SetData(data);
    EISISNetworkTopologyNode::LocatorEntry locator;
    locator.prefixLength = 64;
    locator.locator = Ip("2001:db8:2::");
    // Sends the prefix although the node lists no topology. The locator has no End SIDs, so it
    // adds exactly one message to the three of the link withdrawal.
    locator.advertisePrefix = true;
    locator.prefixMetric = 20;
    node.SetLocators({locator});
    db.ExportNodeSRv6Locators(node);
    const std::vector<Nlri> sent = Exports();
    ASSERT_EQ(4u, sent.size());

    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/simulated-bgp-ls.pcap";
    std::vector<bgplstest::BgpLsUpdate> updates;
    for (const Nlri& n : sent) {
        updates.push_back({n.operation == 1, n.nlriBytes, n.attributeBytes});
    }
    std::string output;
    const int status = bgplstest::WriteBgpLsPcap(updates, pcap, output);
    ASSERT_EQ(0, status) << output;
    const std::string base = "tshark -n -r " + pcap;
    const auto malformed = Referee::RunLines(base + " -Y '_ws.malformed || _ws.expert.severity >= 6291456'");
    const auto withdrawn = Referee::RunLines(base + " -Y bgp.update.path_attribute.mp_unreach_nlri.afi -T fields -e "
                                                    "bgp.update.path_attribute.mp_unreach_nlri.safi");
    const auto advertised = Referee::RunLines(base + " -Y bgp.update.path_attribute.mp_reach_nlri.afi -T fields -e "
                                                     "bgp.update.path_attribute.mp_reach_nlri.afi");
    // The output is already held in strings, so the file can go before the checks. The directory
    // comes second because rmdir takes only an empty one.
    unlink(pcap.c_str());
    rmdir(dir.c_str());
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(malformed.empty()) << malformed.front();
    // One line per withdrawn NLRI (the link and its two subnets) and a single advertisement, the
    // locator's prefix.
    EXPECT_EQ(std::vector<std::string>(3, "71"), withdrawn);
    EXPECT_EQ(std::vector<std::string>(1, "16388"), advertised);
}

}  // namespace isissimulatedbgpls_test
