// BGP-LS export of the link-state database: the entries that route ranges,
// router LSAs and Extended Prefix LSAs yield, the full export on event 47,
// and the encoded entries in BGP UPDATEs read back by tshark.
#include <gtest/gtest.h>

#include "eOSPFBierTlv.h"
#include "eOSPFSRTlv.h"
#include "ospfBgpLsRecorder.h"
#include "ospfEngineTestSupport.h"

using namespace ospfengine_test;
using DD = EOSPFDatabaseDescription;
using Entry = EOSPFBgpLsEntry;

namespace {

struct Exporting {
    TestHandler handler;
    BgpLsRecorder recorder;
    EmProto_EComponentId path;
    EOSPFRouter* router = nullptr;
    std::unique_ptr<Harness> h;
    explicit Exporting(bool discardLearned = true)
    {
        InterfaceSettings s;
        s.networkType = ELSInterface::kNetworkPointToPoint;
        s.discardLearned = discardLearned;
        path = handler.AddRouter(s);
        router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]));
        handler.bgpLsExporter = &recorder;
    }
    void Start()
    {
        h = std::make_unique<Harness>(handler, path);
        h->StartEngine();
    }
    void ToFull()
    {
        h->Receive(NeighborHello("2.2.2.2", 1, {"1.1.1.1"}), "10.0.0.2");
        h->ReceiveWire(*Dbd("2.2.2.2", 5000, kIMMS), "10.0.0.2");
        h->ReceiveWire(*Dbd("2.2.2.2", 5001, DD::kFlagMS), "10.0.0.2");
        h->Advance(10);
    }
    EOSPFLSDBInterface& Db() { return h->GetDatabase(); }
    void FullExport()
    {
        EStateMachineEvent e(EOSPFStateMachine::kBgpLsExport, h.get(), h.get(), 0, nullptr, 2);
        h->ProcessEvent(e);
    }
};

// The router LSA of 2.2.2.2 with a stub link to each /24 network.
EOSPFLSARouter StubsOf2222(uint32_t sequence, const std::vector<const char*>& networks)
{
    EOSPFLSARouter lsa = RouterLsa("2.2.2.2", sequence, 1, Id(networks.front()));
    for (std::size_t i = 1; i < networks.size(); ++i) {
        EOSPFLSARouterInterfaceDescription link = lsa.links.front();
        link.linkId = Id(networks[i]);
        lsa.links.push_back(link);
    }
    lsa.GetHeader().lsChecksum = 0;
    EmProto_EBlob bytes;
    const unsigned n = lsa.Encode(bytes, 0);
    lsa.GetHeader().lsChecksum = EOSPFLSABase::ComputeChecksum(bytes, 0, n);
    lsa.GetHeader().length = static_cast<uint16_t>(n);
    return lsa;
}

// The records as "A node 1.1.1.1", "W link 1.1.1.1 2.2.2.2" or the prefix
// as the recorder writes it.
std::vector<std::string> Described(const BgpLsRecorder& recorder)
{
    std::vector<std::string> out;
    std::size_t prefix = 0;
    const std::vector<std::string> prefixes = recorder.Prefixes();
    for (const auto& r : recorder.records) {
        const std::string sign = r.advertise ? "A " : "W ";
        if (r.entry.kind == Entry::kNode) {
            out.push_back(sign + "node " + Dotted(r.entry.routerId));
        } else if (r.entry.kind == Entry::kLink) {
            out.push_back(sign + "link " + Dotted(r.entry.routerId) + " " + Dotted(r.entry.remoteRouter));
        } else {
            out.push_back(prefixes[prefix++]);
        }
    }
    return out;
}

}  // namespace

TEST(BgpLsEntries, RouteRangePrefixesCarryTheirSids)
{
    Exporting x;
    x.router->SegmentRoutingEnabled = true;
    x.Start();
    EOSPFRouteRange r = RouteRange("10.20.0.0", 24, 3, EOSPFRouteRange::kOriginSummary);
    r.PrefixSidEnabled = true;
    r.PrefixSidValue = 100;
    x.Db().ExportRouteRangePrefixes(&r, true);
    ASSERT_EQ(x.recorder.records.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const Entry& e = x.recorder.records[i].entry;
        ASSERT_TRUE(e.prefixSid);
        EXPECT_EQ(e.prefixSid->sid, 100 + i);
        EXPECT_EQ(e.routeType, 2);
        EXPECT_EQ(e.prefixAttributeFlags, 0x80);
        EXPECT_EQ(e.prefixMetric, 10u);
    }
    EXPECT_EQ(x.recorder.Prefixes(),
              (std::vector<std::string>{"A 10.20.0.0/24", "A 10.20.1.0/24", "A 10.20.2.0/24"}));
    // IGP flags: P for an NSSA range that propagates, nothing for an
    // external one.
    x.recorder.records.clear();
    EOSPFRouteRange nssa = RouteRange("10.21.0.0", 24, 1, EOSPFRouteRange::kOriginNSSA);
    nssa.SetPropagateEnabled(true);
    x.Db().ExportRouteRangePrefixes(&nssa, true);
    x.Db().ExportRouteRangePrefixes(&(r = RouteRange("10.22.0.0", 24, 1, EOSPFRouteRange::kOriginExternalType2)), true);
    ASSERT_EQ(x.recorder.records.size(), 2u);
    EXPECT_EQ(x.recorder.records[0].entry.igpFlags, 0x10);
    EXPECT_EQ(x.recorder.records[0].entry.routeType, 5);
    EXPECT_EQ(x.recorder.records[1].entry.igpFlags, 0);
    EXPECT_EQ(x.recorder.records[1].entry.routeType, 4);
}

TEST(BgpLsEntries, OwnNodeStaysWhileItsLinksDo)
{
    Exporting x;
    x.Start();
    EOSPFLSDBInterface::ELinkAttributes attributes;
    x.Db().ExportLinkEntry(Id("1.1.1.1"), Id("2.2.2.2"), Id("10.0.0.1"), Id("10.0.0.2"), attributes, 0, nullptr, true);
    EXPECT_EQ(x.Db().bgpLs.GetLinkCount(), 1);
    const uint8_t flags = 0;
    EXPECT_FALSE(x.Db().ExportNodeEntry(Id("1.1.1.1"), 0, &flags, 0x40, nullptr, false));
    x.Db().ExportLinkEntry(Id("1.1.1.1"), Id("2.2.2.2"), Id("10.0.0.1"), Id("10.0.0.2"), attributes, 0, nullptr, false);
    EXPECT_TRUE(x.Db().ExportNodeEntry(Id("1.1.1.1"), 0, &flags, 0x40, nullptr, false));
}

TEST(BgpLsEntries, ExtendedPrefixRouteTypes)
{
    Exporting x;
    x.Start();
    EOSPFSRExtPrefixTlv tlv(EOSPFBierTypes::Current());
    tlv.SetRouteType(5);
    tlv.SetPrefixLength(24);
    tlv.SetAddressPrefix(0x0A170000);
    auto* sid = new EOSPFPrefixSIDSubTlv();
    sid->SetSid(7);
    tlv.AddSubTlv(sid);
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs({&tlv});
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSOpaqueArea;
    h.linkStateId = Id("7.0.0.1");
    h.advertisingRouter = Id("2.2.2.2");
    lsa.SetHeader(h);
    x.Db().ExportLSAToBGPLS(lsa, EOSPFLSDBInterface::kExportLearned, false, nullptr, true);
    ASSERT_EQ(x.recorder.records.size(), 1u);
    EXPECT_EQ(x.recorder.records[0].entry.routeType, 3);
    EXPECT_EQ(x.recorder.records[0].entry.prefixSid->sid, 7u);
}

TEST(LiveBgpLsEntries, FullExportReadsCleanlyInBgpUpdates)
{
    Exporting x;
    x.router->SegmentRoutingEnabled = true;
    x.router->AdvertiseNodeSid = true;
    x.router->NodeSidValue = 11;
    x.router->SrAlgorithms = {0};
    x.router->SrgbRanges = {{16000, 8000}};
    EOSPFRouteRange r = RouteRange("10.30.0.0", 24, 4, EOSPFRouteRange::kOriginExternalType2);
    r.PrefixSidEnabled = true;
    x.router->AddRouteRange(r);
    x.router->AddRouteRange(RouteRange("10.31.0.0", 24, 2, EOSPFRouteRange::kOriginStub));
    x.Start();
    EXPECT_EQ(x.recorder.configCodes, (std::vector<int>{54}));
    x.ToFull();
    x.FullExport();
    ASSERT_TRUE(x.Db().bgpLs.IsExporting());
    // The router's node, its stub links as intra-area prefixes, the ranges,
    // and the node's segment-routing capabilities.
    bool node = false, capabilities = false;
    for (const auto& rec : x.recorder.records) {
        if (rec.entry.kind == Entry::kNode && rec.entry.routerId == Id("1.1.1.1")) {
            node = true;
            capabilities = capabilities || !rec.entry.srCapabilities.empty();
        }
    }
    EXPECT_TRUE(node);
    EXPECT_TRUE(capabilities);
    const auto prefixes = x.recorder.Prefixes();
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), "A 10.30.3.0/24"), prefixes.end());
    EXPECT_NE(std::find(prefixes.begin(), prefixes.end(), "A 10.31.1.0/24"), prefixes.end());
    // An age-out with the export on withdraws the aged-out routes and is
    // answered once, at once.
    x.recorder.records.clear();
    x.Db().AgeOutRouteRange(4, 1, EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 2, 1}), 50, 5);
    EXPECT_EQ(x.recorder.Prefixes(), (std::vector<std::string>{"W 10.30.0.0/24", "W 10.30.1.0/24"}));
    x.h->Advance(200);
    EXPECT_EQ(x.handler.replies, (std::vector<std::string>{"5:0:"}));

    x.FullExport();
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/ospf-bgpls.pcap";
    std::string made;
    ASSERT_EQ(x.recorder.WritePcap(pcap, made), 0) << "python3 with scapy is needed for this test: " << made;
    int status = 0;
    const std::string tshark = "tshark -n -r " + pcap;
    std::string out = Referee::RunCommand(tshark + " -Y '_ws.malformed' 2>/dev/null", status);
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    EXPECT_EQ(out, "");
    out = Referee::RunCommand(tshark + " -Y 'bgp.update.path_attribute.mp_reach_nlri.afi' -T fields -e bgp.update.path_attribute.mp_reach_nlri.afi -e bgp.update.path_attribute.mp_reach_nlri.safi 2>/dev/null | "
                                       "sort -u",
                              status);
    EXPECT_EQ(out, "16388\t71\n");
    out = Referee::RunCommand(tshark + " -T fields -e bgp.ls.sr.tlv.prefix.sid.index 2>/dev/null | tr , '\\n' | "
                                       "grep -c .",
                              status);
    EXPECT_GE(std::stoi(out), 2);
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}

TEST(BgpLsEntries, ARemovedStubRangeIsWithdrawnOnceAndNothingElseGoesOut)
{
    Exporting x;
    const uint32_t kept = x.router->AddRouteRange(RouteRange("10.31.0.0", 24, 2, EOSPFRouteRange::kOriginStub));
    const uint32_t removed = x.router->AddRouteRange(RouteRange("10.32.0.0", 24, 2, EOSPFRouteRange::kOriginStub));
    ASSERT_NE(kept, removed);
    x.Start();
    x.ToFull();
    x.FullExport();
    // The router LSA goes to the export as it changes.
    x.Db().GetBgpLs().SetMode();
    x.Db().BuildRouterLSA();
    x.recorder.records.clear();
    ASSERT_TRUE(x.Db().RemoveRouteRange(EmProto_EComponentId(std::vector<uint32_t>{0, 1, x.path.AsVector()[2], 2, removed})));
    // The range's routes left the router LSA: they are withdrawn, once;
    // the node and the prefixes that stay are not sent again.
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"W 10.32.0.0/24", "W 10.32.1.0/24"}));
}

TEST(BgpLsEntries, WhatLeavesALearnedRouterLsaIsWithdrawn)
{
    Exporting x(false);
    x.Start();
    x.ToFull();
    x.FullExport();
    const EOSPFLSARouter first = StubsOf2222(0x80000005, {"10.40.0.0", "10.41.0.0"});
    x.h->ReceiveWire(*Lsu("2.2.2.2", {&first}), "10.0.0.2");
    ASSERT_NE(x.Db().FindLearned(EOSPFLSAKey::Of(first.GetHeader())), nullptr);
    EXPECT_EQ(Described(x.recorder).back(), "A 10.41.0.0/24");
    // A new instance: one stub left, one came, one stayed.
    x.recorder.records.clear();
    const EOSPFLSARouter second = StubsOf2222(0x80000006, {"10.40.0.0", "10.42.0.0"});
    x.h->ReceiveWire(*Lsu("2.2.2.2", {&second}), "10.0.0.2");
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"W 10.41.0.0/24", "A 10.42.0.0/24"}));
    // A refresh changes nothing at the export.
    x.recorder.records.clear();
    const EOSPFLSARouter refresh = StubsOf2222(0x80000007, {"10.40.0.0", "10.42.0.0"});
    x.h->ReceiveWire(*Lsu("2.2.2.2", {&refresh}), "10.0.0.2");
    EXPECT_EQ(Described(x.recorder), std::vector<std::string>());
}

TEST(BgpLsEntries, AFullExportAnswersWithTheRangePrefixes)
{
    Exporting x;
    x.router->AddRouteRange(RouteRange("10.30.0.0", 24, 2, EOSPFRouteRange::kOriginExternalType2));
    x.Start();
    x.ToFull();
    struct Request : EEventData {
        EEventData* Clone() const override { return new Request(*this); }
    };
    auto* request = new Request();
    EStateMachineEvent e(EOSPFStateMachine::kBgpLsExport, x.h.get(), x.h.get(), 0, request, 2);
    x.h->ProcessEvent(e);
    // Every entry of the export is part of the reply to the request.
    ASSERT_FALSE(x.recorder.records.empty());
    for (const auto& r : x.recorder.records) {
        EXPECT_EQ(r.request, request) << Dotted(r.entry.prefix);
    }
    // Our router LSA's stub of the interface's network, then the range.
    EXPECT_EQ(x.recorder.Prefixes(),
              (std::vector<std::string>{"A 10.0.0.0/24", "A 10.30.0.0/24", "A 10.30.1.0/24"}));
}

// A full export describes the router as its own router LSA does: its node,
// its link to the neighbour both ways with both addresses, the stub of its
// interface's network; and again the same, without counting its link twice.
TEST(BgpLsEntries, AFullExportCarriesOurRouterLsasLinksAndStubs)
{
    Exporting x;
    x.Start();
    x.ToFull();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        x.recorder.records.clear();
        x.FullExport();
        EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"A node 1.1.1.1", "A link 1.1.1.1 2.2.2.2",
                                                                   "A link 2.2.2.2 1.1.1.1", "A 10.0.0.0/24"}));
        ASSERT_EQ(x.recorder.records.size(), 4u);
        const Entry& link = x.recorder.records[1].entry;
        EXPECT_EQ(link.localAddress, Id("10.0.0.1"));
        EXPECT_EQ(link.remoteAddress, Id("10.0.0.2"));
        EXPECT_EQ(link.igpMetric, 1);
        EXPECT_EQ(x.Db().bgpLs.GetLinkCount(), 1);
    }
}

namespace {

// The emulated router with segment routing: a node SID, an SRGB and an
// adjacency SID on its point-to-point link, full with 2.2.2.2, after a
// full export, with changes exported from then on.
struct SegmentRoutingExport : Exporting {
    EOSPFInterface* iface = nullptr;  // the router's interface in its configuration
    SegmentRoutingExport()
    {
        router->SegmentRoutingEnabled = true;
        router->AdvertiseNodeSid = true;
        router->NodeSidValue = 11;
        router->SrAlgorithms = {0};
        router->SrgbRanges = {{16000, 8000}};
        iface = dynamic_cast<EOSPFInterface*>(router->GetInterfaceList().GetByID(path.AsVector()[4]));
        iface->AdjSIDEnabled = true;
        iface->AdjSID = 24000;
        // Bound to the port's interface, as a live one is: its links name
        // the neighbour the engine knows.
        iface->SetConnected(true);
        Start();
        ToFull();
        FullExport();
        Db().GetBgpLs().SetMode();
        recorder.records.clear();
    }
    // The changed configuration reaches the database, which makes its
    // segment-routing LSAs again.
    void Apply()
    {
        recorder.records.clear();
        Db().ApplyRouterConfig(*router);
    }
    const Entry* Last(Entry::Kind kind) const
    {
        for (auto r = recorder.records.rbegin(); r != recorder.records.rend(); ++r) {
            if (r->entry.kind == kind) return &r->entry;
        }
        return nullptr;
    }
};

}  // namespace

// A Router Information, Extended Prefix or Extended Link LSA made again
// gives the export the difference to what it had: what left is withdrawn,
// what changed advertised, an unchanged instance sends nothing; a node or
// link the router LSA still holds goes on with the router LSA's attributes.
TEST(BgpLsEntries, ReoriginatedSegmentRoutingLsasSendTheDifference)
{
    SegmentRoutingExport x;
    x.Apply();
    EXPECT_EQ(Described(x.recorder), std::vector<std::string>()) << "unchanged instances";

    // A second SRGB range: the node again, with both.
    x.router->SrgbRanges.push_back({30000, 100});
    x.Apply();
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"A node 1.1.1.1"}));
    ASSERT_NE(x.Last(Entry::kNode), nullptr);
    EXPECT_EQ(x.Last(Entry::kNode)->srCapabilities.size(), 2u);

    // The node SID off: its prefix leaves.
    x.router->AdvertiseNodeSid = false;
    x.Apply();
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"W 1.1.1.1/32"}));

    // The adjacency SID off: the link stays, as the router LSA has it.
    x.iface->AdjSIDEnabled = false;
    x.Apply();
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"A link 1.1.1.1 2.2.2.2"}));
    ASSERT_NE(x.Last(Entry::kLink), nullptr);
    EXPECT_TRUE(x.Last(Entry::kLink)->adjacencySids.empty());
    EXPECT_EQ(x.Last(Entry::kLink)->igpMetric, 1);

    // Segment routing off: the node stays, without its capabilities.
    x.router->SegmentRoutingEnabled = false;
    x.Apply();
    EXPECT_EQ(Described(x.recorder), (std::vector<std::string>{"A node 1.1.1.1"}));
    ASSERT_NE(x.Last(Entry::kNode), nullptr);
    EXPECT_TRUE(x.Last(Entry::kNode)->srCapabilities.empty());
    EXPECT_TRUE(x.Last(Entry::kNode)->srAlgorithms.empty());
    EXPECT_EQ(x.Last(Entry::kNode)->nodeFlags, std::optional<uint8_t>(0));
}
