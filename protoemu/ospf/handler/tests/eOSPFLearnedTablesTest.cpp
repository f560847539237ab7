// Learned-LSA tables (client message 101/1): replies of 5000 LSAs with all
// seven tables, and the rows of every LSA kind with the segment-routing,
// BIER and traffic-engineering values other LSAs give them.
#include <gtest/gtest.h>

#include <sstream>

#include "ECPFEmLearnedInfoDB.h"
#include "eOSPFBierTlv.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLearnedLSARows.h"
#include "eOSPFSRTlv.h"
#include "eOSPFTeTlv.h"
#include "ospfHandlerTestSupport.h"
#include "testAddress.h"

using namespace ospfhandlertest;

namespace {

uint32_t Wire(const char* dotted)
{
    in_addr a{};
    inet_pton(AF_INET, dotted, &a);
    return a.s_addr;
}

using testsupport::Ip;

uint32_t Host(const char* dotted)
{
    return ntohl(Wire(dotted));
}

void SetHeader(EOSPFLSABase& lsa, const char* id, const char* advertising)
{
    lsa.GetHeader().linkStateId = Wire(id);
    lsa.GetHeader().advertisingRouter = Wire(advertising);
    lsa.GetHeader().lsSequenceNumber = 0x80000001;
    lsa.GetHeader().lsAge = 7;
    lsa.GetHeader().options = 0x02;
}

std::shared_ptr<EOSPFLSABase> RouterLSA(const char* router, std::vector<EOSPFLSARouterInterfaceDescription> links)
{
    auto lsa = std::make_shared<EOSPFLSARouter>();
    SetHeader(*lsa, router, router);
    lsa->links = std::move(links);
    return lsa;
}

EOSPFLSARouterInterfaceDescription Link(uint8_t type, const char* id, const char* data, uint16_t metric)
{
    EOSPFLSARouterInterfaceDescription l;
    l.linkType = type;
    l.linkId = Wire(id);
    l.linkData = Wire(data);
    l.metric = metric;
    return l;
}

// An area-scope opaque LSA of the opaque type made of the TLVs.
std::shared_ptr<EOSPFLSABase> OpaqueLSA(uint8_t opaqueType, uint32_t instance, const char* advertising,
                                        const std::vector<EOSPFSRTlv*>& tlvs)
{
    auto lsa = std::make_shared<EOSPFLSAOpaqueArea>();
    SetHeader(*lsa, "0.0.0.0", advertising);
    lsa->GetHeader().linkStateId = htonl((uint32_t(opaqueType) << 24) | instance);
    lsa->SetBodyFromTlvs(tlvs);
    for (EOSPFSRTlv* tlv : tlvs) delete tlv;
    return lsa;
}

EOSPFSRLabelRangeTlv* Range(uint32_t first, uint32_t size)
{
    auto* range = new EOSPFSRLabelRangeTlv(0);
    range->SetRangeSize(size);
    auto* label = new EOSPFLabelSubTlv();
    label->SetLabel(first);
    range->AddSubTlv(label);
    return range;
}

// Cells of one table, row by row, as the XML form prints them.
std::vector<std::map<std::string, std::string>> Rows(const EmProto_eHal::ECPFEmLearnedInfoDB& db,
                                                     const std::string& table)
{
    std::ostringstream xml;
    db.WriteXml(xml);
    const std::string text = xml.str();
    std::vector<std::map<std::string, std::string>> rows;
    const std::size_t begin = text.find("<table name=\"" + table + "\"");
    if (begin == std::string::npos) return rows;
    const std::size_t end = text.find("</table>", begin);
    for (std::size_t at = text.find("<row", begin); at != std::string::npos && at < end; at = text.find("<row", at + 1)) {
        rows.emplace_back();
        const std::size_t rowEnd = text.find("</row>", at);
        for (std::size_t c = text.find("<col name=\"", at); c != std::string::npos && c < rowEnd;
             c = text.find("<col name=\"", c + 1)) {
            const std::size_t nameEnd = text.find('"', c + 11);
            const std::size_t valueStart = text.find('>', nameEnd) + 1;
            const std::size_t valueEnd = text.find("</col>", valueStart);
            std::string value = text.substr(valueStart, valueEnd - valueStart);
            // Placeholder values print as their kind around the text.
            const std::string marker = "removePacket[";
            if (value.rfind(marker, 0) == 0 && value.back() == ']') {
                value = value.substr(marker.size(), value.size() - marker.size() - 1);
            }
            rows.back()[text.substr(c + 11, nameEnd - c - 11)] = value;
        }
    }
    return rows;
}

struct LearnedTablesLab {
    OspfPort port;
    std::unique_ptr<RecordingHandler> handler;

    LearnedTablesLab()
    {
        const uint32_t eth1 = port.AddPortInterface("eth1");
        port.AddRouter(true);
        port.AddInterface(1, true, eth1);
        handler = std::make_unique<RecordingHandler>(&port.port, &port.stats);
        handler->ActivateRouter(P("0.1.1"), true);
        handler->Take();
        handler->keepLearned = true;
    }
    void SetSegmentRoutingReport(bool on) { port.Router(1).SetLearnedInfoFlag(on); }
    std::vector<std::shared_ptr<EOSPFLSABase>>& Database() { return handler->databases["0.1.1.1.1"]; }
    bool Ask(const char* dotted = "0.1.1.1.1")
    {
        return handler->ProcessCPFGetLearnedInfo(LearnedInfoRequest(dotted), EmProto_eHal::EmProto_EClientID());
    }
    std::vector<std::map<std::string, std::string>> Table(const std::string& name, size_t reply = 0)
    {
        return Rows(*handler->learnedCopies.at(reply), name);
    }
};

const char* const kTableNames[] = {"routerLsaTable", "networkLsaTable", "summaryLsaTable", "externalSummaryLsaTable",
                                   "externalAsLsaTable", "nssaLsaTable", "opaqueLsaTable"};

}  // namespace

TEST(OSPFLearnedTables, EveryReplyHoldsTheSevenTables)
{
    LearnedTablesLab lab;
    EXPECT_TRUE(lab.Ask());  // an empty database
    EXPECT_FALSE(lab.Ask("0.1.1"));  // a router, not an interface
    ASSERT_EQ(lab.handler->learnedCopies.size(), 2u);
    for (const auto& db : lab.handler->learnedCopies) {
        EXPECT_EQ(db->GetTableCount(), 7u);
        EXPECT_EQ(db->GetFirstWord(), 1);
        EXPECT_EQ(db->GetSecondWord(), 101);
        for (const char* name : kTableNames) EXPECT_TRUE(db->HasTable(name)) << name;
    }
    const std::vector<std::pair<std::string, bool>> flags = {{"0.1.1.1.1 rows 0", true}, {"0.1.1 rows 0", true}};
    EXPECT_EQ(lab.handler->learnedInfo, flags);
}

TEST(OSPFLearnedTables, RepliesOf5000LSAsTheLastFlagged)
{
    for (unsigned count : {5000u, 5001u}) {
        LearnedTablesLab lab;
        lab.handler->keepLearned = false;
        lab.handler->lsaCounts["0.1.1.1.1"] = count;
        EXPECT_TRUE(lab.Ask());
        const auto& replies = lab.handler->learnedInfo;
        ASSERT_EQ(replies.size(), count == 5000 ? 1u : 2u) << count;
        for (size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i].second, i + 1 == replies.size()) << count;
    }
}

TEST(OSPFLearnedTables, LargeDatabasesAreReadInBatchesOf100000)
{
    LearnedTablesLab lab;
    lab.handler->keepLearned = false;
    lab.handler->lsaCounts["0.1.1.1.1"] = 250000;
    EXPECT_TRUE(lab.Ask());
    const auto& replies = lab.handler->learnedInfo;
    ASSERT_EQ(replies.size(), 50u);
    for (size_t i = 0; i < replies.size(); ++i) EXPECT_EQ(replies[i].second, i == 49) << i;
    // Two reads of three batches: the segment-routing view, then the rows.
    EXPECT_EQ(lab.handler->batchesAsked, 6);
}

TEST(OSPFLearnedTables, RouterLinksWithLabelsFromTheRoutersOpaqueLSAs)
{
    LearnedTablesLab lab;
    const uint8_t p2p = EOSPFLSARouterInterfaceDescription::kPointToPoint;
    const uint8_t stub = EOSPFLSARouterInterfaceDescription::kStub;
    lab.Database().push_back(RouterLSA("1.1.1.1", {Link(p2p, "2.2.2.2", "10.0.0.1", 10),
                                                   Link(stub, "10.1.1.0", "255.255.255.0", 20),
                                                   Link(p2p, "3.3.3.3", "10.0.0.5", 30)}));
    // Router information: SRGB (16000, 4) and (20000, 10).
    lab.Database().push_back(OpaqueLSA(4, 0, "1.1.1.1", {Range(16000, 4), Range(20000, 10)}));
    // Extended link: Adj-SID index 5 on the first link, 14 on the third.
    auto* first = new EOSPFSRExtendedLinkTlv();
    first->SetLinkType(p2p);
    first->SetLinkId(Host("2.2.2.2"));
    first->SetLinkData(Host("10.0.0.1"));
    auto* adj = new EOSPFSRAdjSIDSSubTlv();
    adj->SetSid(5);
    first->AddSubTlv(adj);
    auto* third = new EOSPFSRExtendedLinkTlv();
    third->SetLinkType(p2p);
    third->SetLinkId(Host("3.3.3.3"));
    third->SetLinkData(Host("10.0.0.5"));
    auto* far = new EOSPFSRAdjSIDSSubTlv();
    far->SetSid(14);
    third->AddSubTlv(far);
    lab.Database().push_back(OpaqueLSA(8, 1, "1.1.1.1", {first, third}));
    // Extended prefix: 10.1.1.0/24 has label 300.
    auto* prefix = new EOSPFSRExtPrefixTlv(EOSPFBierTypes::Current());
    prefix->SetAddressPrefix(Host("10.1.1.0"));
    prefix->SetPrefixLength(24);
    auto* sid = new EOSPFPrefixSIDSubTlv();
    sid->SetSid(300);
    prefix->AddSubTlv(sid);
    lab.Database().push_back(OpaqueLSA(7, 2, "1.1.1.1", {prefix}));

    EXPECT_TRUE(lab.Ask());
    const auto rows = lab.Table("routerLsaTable");
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at("linkStateId"), "1.1.1.1");
    EXPECT_EQ(rows[0].at("advRouterID"), "1.1.1.1");
    EXPECT_EQ(rows[0].at("linkId"), "2.2.2.2");
    EXPECT_EQ(rows[0].at("linkData"), "10.0.0.1");
    EXPECT_EQ(rows[0].at("linkType"), "1");
    EXPECT_EQ(rows[0].at("linkMetric"), "10");
    EXPECT_EQ(rows[0].at("segmentRoutingGlobalBlock"), "16000-4 20000-10 ");
    EXPECT_EQ(rows[0].at("adjLabel"), "20001");
    EXPECT_EQ(rows[0].at("label"), "N/A");  // 1.1.1.1/32 has no prefix SID
    for (int i : {1, 2}) {
        for (const char* column : {"linkStateId", "advRouterID", "seqNum", "age", "options"}) {
            EXPECT_EQ(rows[i].at(column), " ") << i << column;
        }
        EXPECT_EQ(rows[i].at("segmentRoutingGlobalBlock"), "N/A");
    }
    EXPECT_EQ(rows[1].at("label"), "300");  // the stub's 10.1.1.0/24
    EXPECT_EQ(rows[1].at("adjLabel"), "N/A");
    EXPECT_EQ(rows[2].at("adjLabel"), "N/A");  // index 14: past both ranges
    EXPECT_EQ(rows[2].at("subDomainId"), "0");
}

TEST(OSPFLearnedTables, RowsWithoutDataShowBlanks)
{
    LearnedTablesLab lab;
    lab.Database().push_back(RouterLSA("4.4.4.4", {}));
    auto network = std::make_shared<EOSPFLSANetwork>();
    SetHeader(*network, "10.2.0.1", "4.4.4.4");
    network->networkMask = Ip("255.255.255.0");
    lab.Database().push_back(network);
    auto attached = std::make_shared<EOSPFLSANetwork>();
    SetHeader(*attached, "10.3.0.1", "4.4.4.4");
    attached->networkMask = Ip("255.255.255.0");
    attached->attachedRouters = {Wire("4.4.4.4"), Wire("5.5.5.5")};
    lab.Database().push_back(attached);
    EXPECT_TRUE(lab.Ask());
    const auto routers = lab.Table("routerLsaTable");
    ASSERT_EQ(routers.size(), 1u);
    EXPECT_EQ(routers[0].at("linkStateId"), "4.4.4.4");
    EXPECT_EQ(routers[0].at("linkId"), " ");
    EXPECT_EQ(routers[0].at("labelRange"), " ");
    const auto networks = lab.Table("networkLsaTable");
    ASSERT_EQ(networks.size(), 3u);
    EXPECT_EQ(networks[0].at("networkMask"), " ");
    EXPECT_EQ(networks[1].at("networkMask"), "255.255.255.0");
    EXPECT_EQ(networks[1].at("neighborRouterId"), "4.4.4.4");
    EXPECT_EQ(networks[2].at("linkStateId"), " ");
    EXPECT_EQ(networks[2].at("neighborRouterId"), "5.5.5.5");
}

TEST(OSPFLearnedTables, SummaryAndExternalRowsWithPrefixValues)
{
    LearnedTablesLab lab;
    auto summary = std::make_shared<EOSPFLSASummaryIP>();
    SetHeader(*summary, "0.0.0.0", "6.6.6.6");
    summary->SetNetworkMask(Ip("0.0.0.0"));
    summary->SetMetric(40);
    lab.Database().push_back(summary);
    auto external = std::make_shared<EOSPFLSAExternalAS>();
    SetHeader(*external, "172.16.0.0", "6.6.6.6");
    external->SetNetworkMask(Ip("255.255.0.0"));
    external->SetMetricAndType(77, true);
    external->SetForwardingAddress(Ip("10.9.9.9"));
    external->SetRouteTag(htonl(0x01020304));
    lab.Database().push_back(external);
    // 0.0.0.0/0 has BIER values.
    auto* prefix = new EOSPFSRExtPrefixTlv(EOSPFBierTypes::Current());
    prefix->SetPrefixLength(0);
    auto* bier = new EOSPFBIERSubTlv();
    bier->SetSubDomainId(3);
    bier->SetBfrId(9);
    auto* mpls = new EOSPFBIERMPLSEncapSubTlv();
    mpls->SetMaxSi(2);
    mpls->SetLabel(1000);
    mpls->SetBitStringLength(4);
    bier->AddSubTlv(mpls);
    prefix->AddSubTlv(bier);
    lab.Database().push_back(OpaqueLSA(7, 3, "6.6.6.6", {prefix}));
    EXPECT_TRUE(lab.Ask());
    const auto summaries = lab.Table("summaryLsaTable");
    ASSERT_EQ(summaries.size(), 1u);
    EXPECT_EQ(summaries[0].at("metric"), "40");
    EXPECT_EQ(summaries[0].at("label"), "N/A");
    EXPECT_EQ(summaries[0].at("subDomainId"), "3");
    EXPECT_EQ(summaries[0].at("bfrId"), "9");
    EXPECT_EQ(summaries[0].at("bierBitStringLength"), "4");
    EXPECT_EQ(summaries[0].at("labelStart"), "1000");
    EXPECT_EQ(summaries[0].at("labelRange"), "2");
    const auto externals = lab.Table("externalAsLsaTable");
    ASSERT_EQ(externals.size(), 1u);
    EXPECT_EQ(externals[0].at("networkMask"), "255.255.0.0");
    EXPECT_EQ(externals[0].at("metric"), "77");
    EXPECT_EQ(externals[0].at("metricType"), "1");
    EXPECT_EQ(externals[0].at("forwardingAddress"), "10.9.9.9");
    EXPECT_EQ(externals[0].at("routeTag"), "1.2.3.4");
    EXPECT_EQ(externals[0].at("label"), "N/A");
    EXPECT_EQ(externals[0].at("subDomainId"), "0");
    // The BIER row of the extended-prefix LSA, also without segment-routing
    // reporting.
    const auto opaque = lab.Table("opaqueLsaTable");
    ASSERT_EQ(opaque.size(), 1u);
    EXPECT_EQ(opaque[0].at("opaqueTableType"), "2");
    EXPECT_EQ(opaque[0].at("tlvType"), "3");
    EXPECT_EQ(opaque[0].at("tlvValue"), "0.0.0.0");
    EXPECT_EQ(opaque[0].at("subTlvType"), "10");
    EXPECT_EQ(opaque[0].at("subTlvValue"), "BFR-ID:9 SubDomainId:3 MaxSI:2 Label:1000 BSL:4");
}

TEST(OSPFLearnedTables, MaskLengthsAndTheSRGBLabelRule)
{
    EXPECT_EQ(EOSPFLearnedLSARows::PrefixLengthOfMask(0), 0);
    EXPECT_EQ(EOSPFLearnedLSARows::PrefixLengthOfMask(0xFFFFFFFF), 32);
    EXPECT_EQ(EOSPFLearnedLSARows::PrefixLengthOfMask(0xFFFFFF00), 24);
    EXPECT_EQ(EOSPFLearnedLSARows::PrefixLengthOfMask(0xFF00FF00), 24);
    bool placeholder = false;
    const std::vector<EOSPFLabelRange> one = {{16000, 8000}};
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(10, 0, false, false, one, placeholder),
              "Received SID - 10, Received Flags = 0x0, Calculated Label based on SRGB - 16010");
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(9000, 0, false, false, one, placeholder),
              "[Error- Out of SRGB range] Received SID - 9000, Received Flags = 0x0, Calculated Label based on SRGB - "
              "25000");
    const std::vector<EOSPFLabelRange> two = {{16000, 100}, {20000, 100}};
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(150, 0, false, false, two, placeholder),
              "Received SID - 150, Received Flags = 0x0, Calculated Label based on SRGB - 20050");
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(24001, 8, true, false, two, placeholder),
              "Received SID - 24001, Received Flags = 0x8, Calculated Label based on SRGB - 24001");
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(150, 0, false, true, two, placeholder),
              "Received SID - 150, Received flags 0x0, Calculated Start Label based on SRGB - 20050");
    EXPECT_FALSE(placeholder);
    EXPECT_EQ(EOSPFLearnedLSARows::SRGBLabelText(1, 0, false, false, {}, placeholder), "N/A");
    EXPECT_TRUE(placeholder);
}

TEST(OSPFLearnedTables, SegmentRoutingRowsOnlyWhenReported)
{
    for (bool reported : {false, true}) {
        LearnedTablesLab lab;
        lab.SetSegmentRoutingReport(reported);
        auto* algorithms = new EOSPFSRAlgorithTlv();
        algorithms->AddAlgorithm(0);
        algorithms->AddAlgorithm(1);
        lab.Database().push_back(OpaqueLSA(4, 0, "7.7.7.7", {algorithms, Range(16000, 8000)}));
        auto* prefix = new EOSPFSRExtPrefixTlv(EOSPFBierTypes::Current());
        prefix->SetAddressPrefix(Host("7.7.7.7"));
        prefix->SetPrefixLength(32);
        auto* sid = new EOSPFPrefixSIDSubTlv();
        sid->SetSid(10);
        prefix->AddSubTlv(sid);
        lab.Database().push_back(OpaqueLSA(7, 1, "7.7.7.7", {prefix}));
        EXPECT_TRUE(lab.Ask());
        const auto rows = lab.Table("opaqueLsaTable");
        if (!reported) {
            EXPECT_TRUE(rows.empty());
            continue;
        }
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[0].at("tlvType"), "5");
        EXPECT_EQ(rows[0].at("tlvValue"), "Algorithm - 0");
        EXPECT_EQ(rows[0].at("linkStateId"), "4.0.0.0");
        EXPECT_EQ(rows[1].at("tlvValue"), "Algorithm - 1");
        EXPECT_EQ(rows[1].at("linkStateId"), " ");
        EXPECT_EQ(rows[1].at("subTlvValue"), "N/A");
        EXPECT_EQ(rows[2].at("tlvType"), "6");
        EXPECT_EQ(rows[2].at("tlvValue"), "Label Range - 8000");
        EXPECT_EQ(rows[2].at("subTlvType"), "18");
        EXPECT_EQ(rows[2].at("subTlvValue"), "Received SID or Label - 16000 ");
        EXPECT_EQ(rows[3].at("tlvType"), "3");
        EXPECT_EQ(rows[3].at("tlvValue"), " Prefix/PrefLen - 7.7.7.7/32");
        EXPECT_EQ(rows[3].at("subTlvType"), "17");
        EXPECT_EQ(rows[3].at("subTlvValue"),
                  "Received SID - 10, Received Flags = 0x0, Calculated Label based on SRGB - 16010");
    }
}

TEST(OSPFLearnedTables, TrafficEngineeringRowsOfOneLSAShowOneHeader)
{
    LearnedTablesLab lab;
    auto lsa = std::make_shared<EOSPFLSAOpaqueArea>();
    SetHeader(*lsa, "1.0.0.0", "8.8.8.8");
    lsa->GetHeader().linkStateId = htonl(0x01000000);
    EmProto_EBlob body;
    EOSPFTeTlvRouter router;
    router.SetRouterAddress(EmProto_EBlob(Ip("8.8.8.8").GetAddressBytes(), 4));
    unsigned at = router.Encode(body, 0);
    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldLinkType type;
    type.SetValue(EmProto_EBlob("\x01\0\0\0", 4));
    link.SetSubField(type);
    EOSPFTeTlvSubFieldMetric metric;
    metric.SetValue(EmProto_EBlob("\0\0\0\x2a", 4));
    link.SetSubField(metric);
    EOSPFTeTlvSubFieldUnreservedBandwidth unreserved;
    EIEEFloat rate;
    rate.SetFromUnsigned(125000000);
    for (unsigned p = 0; p < 8; ++p) unreserved.SetUnreservedBandwidth(p, rate);
    link.SetSubField(unreserved);
    link.Encode(body, at);
    lsa->SetBody(body);
    lab.Database().push_back(lsa);
    EXPECT_TRUE(lab.Ask());
    const auto rows = lab.Table("opaqueLsaTable");
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].at("tlvType"), "1");
    EXPECT_EQ(rows[0].at("tlvValue"), "8.8.8.8");
    EXPECT_EQ(rows[0].at("subTlvType"), "11");
    EXPECT_EQ(rows[0].at("linkStateId"), "1.0.0.0");
    for (int i : {1, 2, 3}) {
        EXPECT_EQ(rows[i].at("linkStateId"), " ");
        EXPECT_EQ(rows[i].at("tlvType"), "2");
        EXPECT_EQ(rows[i].at("tlvLength"), "-");
    }
    EXPECT_EQ(rows[1].at("subTlvValue"), "PointToPoint");
    EXPECT_EQ(rows[2].at("subTlvType"), "3");
    EXPECT_EQ(rows[2].at("subTlvValue"), "42");
    EXPECT_EQ(rows[3].at("subTlvType"), "9");
    EXPECT_EQ(rows[3].at("subTlvValue"),
              "Pri0:1.25e+08, Pri1:1.25e+08, Pri2:1.25e+08, Pri3:1.25e+08, Pri4:1.25e+08, Pri5:1.25e+08, "
              "Pri6:1.25e+08, Pri7:1.25e+08");
}
