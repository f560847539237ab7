// Route ranges, network ranges, mapping-server mappings, BIER
// sub-domains and user LSAs of the link-state database: which LSAs each
// object stands for, the event-service operations with their replies, the
// command events, segment-routing learning and labels, and the router's
// own segment-routing LSAs.
#include <gtest/gtest.h>

#include "eEngineEventData.h"
#include "eOSPFBierTlv.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFSRTlv.h"
#include "eTrace.h"
#include "eValuePair.h"
#include "ospfEngineTestSupport.h"
#include "recordingTracer.h"

using namespace ospfengine_test;
using DD = EOSPFDatabaseDescription;
using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using ERange = EOSPFLSDBInterface::ELocalRouteRange;
using EGrid = EOSPFLSDBInterface::ELocalNetworkRange;
using EMapping = EOSPFLSDBInterface::ELocalSRMappingServerMapping;

namespace {

// An engine of router 1.1.1.1 on a point-to-point link whose scripted
// neighbour 2.2.2.2 can be taken to Full; its router may carry ranges.
struct LocalObjectsEngine {
    TestHandler handler;
    testsupport::RecordingTracer* tracer = new testsupport::RecordingTracer();
    EmProto_ETrace trace{"OSPF", tracer};
    EmProto_EComponentId path;
    EOSPFRouter* router = nullptr;
    std::unique_ptr<Harness> h;

    LocalObjectsEngine()
    {
        InterfaceSettings s;
        s.networkType = ELSInterface::kNetworkPointToPoint;
        path = handler.AddRouter(s);
        router = dynamic_cast<EOSPFRouter*>(handler.server.GetRouterList().GetByID(path.AsVector()[2]));
        trace.SetLevel(8, false);
    }
    ~LocalObjectsEngine()
    {
        h.reset();
        delete tracer;
    }
    EmProto_EComponentId RangePath(uint32_t id) const
    {
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, path.AsVector()[2], 2, id});
    }
    uint32_t AddRange(const EOSPFRouteRange& r) { return router->AddRouteRange(r); }
    void Start()
    {
        h = std::make_unique<Harness>(handler, path, &trace);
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
    ERange& FirstRange() { return *Db().routeRanges.front(); }
    // A client waits for the answer to request `sequence` of `kind` on path.
    void Pending(uint32_t kind, uint32_t sequence, const EmProto_EComponentId& on)
    {
        EmProto_EESData d;
        d.event = kind;
        d.instance = sequence;
        EmProto_EMultiComponentId ids;
        ids.AddComponentId(on);
        d.components.push_back(ids);
        handler.AddClientRequest(d);
    }
    // LSAs of a type the engine sent, in order.
    std::vector<std::unique_ptr<EOSPFLSABase>> Sent(uint8_t type) const
    {
        std::vector<std::unique_ptr<EOSPFLSABase>> out;
        for (const auto* s : h->SentOfType(EOSPFMessage::kLinkStateUpdate)) {
            for (const auto& lsa : static_cast<const EOSPFLinkStateUpdate&>(*s->message).lsas) {
                if (lsa->GetLSType() == type) out.emplace_back(lsa->Clone());
            }
        }
        return out;
    }
    void EventScheduler(uint32_t code, const EmProto_EComponentId& target, uint32_t sequence,
                        const EValuePair* pairs)
    {
        EmProto_EESData d;
        d.event = code;
        d.instance = sequence;
        d.flag = EmProto_EESData::kFlagBlocking;
        if (pairs != nullptr) {
            d.type = EmProto_EESData::kDataValuePair;
            pairs->ToArchiveBlob(d.data);
        }
        EStateMachineEvent e(EOSPFStateMachine::kEventScheduler, h.get(), h.get(), 0,
                             new EEventDataEventScheduler(target, d), 2);
        h->ProcessEvent(e);
        h->Pump();
    }
};

EValuePair Percent(int32_t p)
{
    EValuePair item;
    item.SetValueInt32(1001, p);
    EValuePair list;
    list.AppendToList(1, item);
    return list;
}

EOSPFLSAHeader Header(uint8_t type, const char* id, const char* adv)
{
    EOSPFLSAHeader h;
    h.lsType = type;
    h.linkStateId = Id(id);
    h.advertisingRouter = Id(adv);
    return h;
}

}  // namespace

// --- the route-range object ---------------------------------------------------------------

TEST(RouteRangeObject, CoversStepsOverTheLoopbackBlock)
{
    // 126/8 with 3 routes: the generator gives 126/8, 128/8 and 129/8.
    ERange r(Id("1.1.1.1"), RouteRange("126.0.0.0", 8, 3, EOSPFRouteRange::kOriginSummary), 0);
    const struct {
        const char* id;
        bool covered;
    } cases[] = {{"126.0.0.0", true}, {"127.0.0.0", false}, {"128.0.0.0", true},
                 {"129.0.0.0", true}, {"130.0.0.0", false}, {"126.0.0.1", false}};
    for (const auto& c : cases) {
        EXPECT_EQ(r.Covers(Header(kOSPFLSSummaryIP, c.id, "1.1.1.1")), c.covered) << c.id;
    }
    EXPECT_FALSE(r.Covers(Header(kOSPFLSSummaryIP, "126.0.0.0", "9.9.9.9")));
    EXPECT_FALSE(r.Covers(Header(kOSPFLSExternalAS, "126.0.0.0", "1.1.1.1")));
    // Without the exclusion the block is a route like any other.
    EOSPFRouteRange plain = RouteRange("126.0.0.0", 8, 3, EOSPFRouteRange::kOriginSummary);
    plain.SetExcludeLoopback(false);
    ERange p(Id("1.1.1.1"), plain, 0);
    EXPECT_FALSE(p.Covers(Header(kOSPFLSSummaryIP, "129.0.0.0", "1.1.1.1")));

    ERange stub(Id("1.1.1.1"), RouteRange("10.0.0.0", 24, 3, EOSPFRouteRange::kOriginStub), 0);
    EXPECT_FALSE(stub.Covers(Header(kOSPFLSSummaryIP, "10.0.0.0", "1.1.1.1")));
    EXPECT_EQ(stub.GetLSAAt(0, 1, Ip("10.0.0.1")), nullptr);
}

TEST(RouteRangeObject, LsaKindsFollowTheOrigin)
{
    const struct {
        uint32_t origin;
        uint8_t type;
        bool type2;
    } cases[] = {{0, kOSPFLSSummaryIP, false}, {1, kOSPFLSExternalAS, false}, {2, kOSPFLSExternalAS, true},
                 {3, kOSPFLSNSSA, false}};
    for (const auto& c : cases) {
        EOSPFRouteRange configured = RouteRange("10.1.0.0", 24, 2, c.origin);
        configured.SetPropagateEnabled(true);
        ERange r(Id("1.1.1.1"), configured, 0);
        r.SetSequence(0x80000005);
        EOSPFLSABase* lsa = r.GetLSAAt(1, 7, Ip("10.0.0.1"));
        ASSERT_NE(lsa, nullptr);
        EXPECT_EQ(lsa->GetLSType(), c.type);
        EXPECT_EQ(lsa->GetHeader().linkStateId, Id("10.1.1.0"));
        EXPECT_EQ(lsa->GetHeader().lsSequenceNumber, 0x80000005u);
        EXPECT_EQ(lsa->GetHeader().lsAge, 7);
        if (c.type != kOSPFLSSummaryIP) {
            EXPECT_EQ(static_cast<EOSPFLSAExternalAS*>(lsa)->IsType2(), c.type2);
        }
        if (c.type == kOSPFLSNSSA) {
            EXPECT_EQ(lsa->GetHeader().options & EOSPFLSAExternalAS::kPropagateBit, EOSPFLSAExternalAS::kPropagateBit);
        }
        EXPECT_EQ(r.GetLSAAt(2, 1, Ip("10.0.0.1")), nullptr);
    }
}

TEST(RouteRangeObject, ExtendedPrefixLsaOfARoute)
{
    EOSPFRouteRange configured = RouteRange("10.2.0.0", 24, 4, EOSPFRouteRange::kOriginSummary);
    configured.PrefixSidEnabled = true;
    configured.PrefixSidValue = 100;
    configured.PrefixSidFlagNP = configured.PrefixSidFlagE = true;
    ERange r(Id("1.1.1.1"), configured, 0);
    r.srOn = true;
    r.MakeExtPrefixLSA(5, 4);
    EOSPFLSAOpaqueArea* lsa = r.BuildExtPrefixLSA(2, 9);
    ASSERT_NE(lsa, nullptr);
    EXPECT_EQ(lsa->GetHeader().linkStateId, Id("7.0.0.7"));
    EXPECT_TRUE(r.CoversExtPrefix(lsa->GetHeader()));
    EXPECT_FALSE(r.CoversExtPrefix(Header(kOSPFLSOpaqueArea, "7.0.0.4", "1.1.1.1")));
    EXPECT_FALSE(r.CoversExtPrefix(Header(kOSPFLSOpaqueArea, "7.0.0.9", "1.1.1.1")));
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    lsa->ParseSrTlvs(tlvs);
    ASSERT_EQ(tlvs.size(), 1u);
    const auto* prefix = dynamic_cast<EOSPFSRExtPrefixTlv*>(tlvs[0].get());
    ASSERT_NE(prefix, nullptr);
    EXPECT_EQ(prefix->GetRouteType(), 3);
    EXPECT_EQ(prefix->GetFlags(), 0x80);
    EXPECT_EQ(prefix->GetAddressPrefix(), 0x0A020200u);
    const auto* sid = dynamic_cast<EOSPFPrefixSIDSubTlv*>(prefix->GetSubTlvs().at(0).get());
    ASSERT_NE(sid, nullptr);
    EXPECT_EQ(sid->GetFlags(), 0x50);
    EXPECT_EQ(sid->GetSid(), 102u);
}

TEST(RouteRangeObject, OneRouteRangeReportsStartAndEndAtOnce)
{
    ERange r(Id("1.1.1.1"), RouteRange("10.3.0.0", 24, 1, EOSPFRouteRange::kOriginSummary), 0);
    r.SetCPDPTracking(true);
    r.SetTrackingName("0.1.1.2.1");
    std::string name;
    EOSPFLSAHeader h = Header(kOSPFLSSummaryIP, "10.3.0.0", "1.1.1.1");
    h.lsAge = 1;
    EXPECT_EQ(r.GetCPDPTrackingOption(h, name), EOSPFLSDBInterface::ETrackingOption::kEnableStartEnd);
    EXPECT_EQ(name, "0.1.1.2.1");
    h.lsAge = 3600;
    EXPECT_EQ(r.GetCPDPTrackingOption(h, name), EOSPFLSDBInterface::ETrackingOption::kDisableStartEnd);
}

// --- mappings, sub-domains and grids --------------------------------------------------------

namespace {

std::vector<std::pair<uint32_t, uint16_t>> RangeTlvs(const EOSPFLSAOpaqueArea& lsa)
{
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    lsa.ParseSrTlvs(tlvs);
    std::vector<std::pair<uint32_t, uint16_t>> out;
    for (const auto& t : tlvs) {
        if (const auto* r = dynamic_cast<EOSPFSRExtPrefixRangeTlv*>(t.get())) {
            out.emplace_back(r->GetAddressPrefix(), r->GetRangeSize());
        }
    }
    return out;
}

}  // namespace

TEST(MappingServer, RangeTlvsSplitAt65535AndStopAtTheSidSpace)
{
    EOSPFSRMappingServerMapping m;
    m.AddressPrefix = 0x0A000000;
    m.PrefixLength = 24;
    m.RangeSize = 70000;
    m.Enabled = true;
    EMapping big(Id("1.1.1.1"), m, 0);
    const auto split = RangeTlvs(*big.BuildLSA(1));
    ASSERT_EQ(split.size(), 2u);
    EXPECT_EQ(split[0], std::make_pair(0x0A000000u, uint16_t{65535}));
    EXPECT_EQ(split[1], std::make_pair(0x0AFFFF00u, uint16_t{4465}));

    m.RangeSize = 0x200;
    m.StartSID = 0x0FFF00;
    EMapping capped(Id("1.1.1.1"), m, 0);
    const auto cut = RangeTlvs(*capped.BuildLSA(1));
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].second, 0x100);

    m.RangeSize = 0;
    EMapping empty(Id("1.1.1.1"), m, 0);
    EXPECT_EQ(empty.BuildLSA(1)->GetBody().GetSize(), 0u);
}

TEST(NetworkRangeObject, RouterIdsThatWouldWrapShrinkTheGrid)
{
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(10, 0);
    grid.SetNumberOfCols(10, 0);
    grid.SetPointToPoint(1, 0);
    grid.SetFirstRouterID(Id("255.255.255.0"), 4);
    EXPECT_EQ(EOSPFLSDBInterface::NetworkRangeRouterLimit(grid), 64u);
    EGrid limited(Id("1.1.1.1"), Ip("20.0.0.1"), grid, 24, 0, 64);
    EXPECT_EQ(limited.range.NoOfRouters(), 64u);
    EXPECT_EQ(limited.range.GetNumberOfCols(), 1);
    grid.SetFirstRouterID(Id("255.255.255.0"), 2);
    EXPECT_EQ(EOSPFLSDBInterface::NetworkRangeRouterLimit(grid), 0u);
}

TEST(NetworkRangeObject, ContainsOnlyItsOwnRouters)
{
    EOSPFNetworkRange grid;
    grid.SetNumberOfRows(2, 0);
    grid.SetNumberOfCols(2, 0);
    grid.SetFirstRouterID(Id("9.0.0.1"), 2);
    grid.SetTEEnabled(true);
    EGrid g(Id("1.1.1.1"), Ip("20.0.0.1"), grid, 24, 0, 0);
    EXPECT_TRUE(g.Contains(Header(kOSPFLSRouter, "9.0.0.3", "9.0.0.3")));
    EXPECT_FALSE(g.Contains(Header(kOSPFLSRouter, "9.0.0.2", "9.0.0.2")));  // off the step
    EXPECT_FALSE(g.Contains(Header(kOSPFLSRouter, "9.0.0.9", "9.0.0.9")));  // past the last
    EXPECT_TRUE(g.Contains(Header(kOSPFLSOpaqueArea, "1.0.0.5", "9.0.0.1")));
    EXPECT_FALSE(g.Contains(Header(kOSPFLSOpaqueArea, "1.128.0.0", "9.0.0.1")));
    EXPECT_TRUE(g.Contains(Header(kOSPFLSOpaqueArea, "1.0.0.5", "1.1.1.1")));
    // Every generated LSA is found again by its own header.
    for (uint32_t n = 0;; ++n) {
        EOSPFLSABase* lsa = g.GetLSAAt(n, 1);
        if (lsa == nullptr) break;
        const EOSPFLSAHeader h = lsa->GetHeader();
        EXPECT_NE(g.GetLSAForHeader(h, 1), nullptr) << n;
    }
}

// Every LSA a grid generates, encoded, for first subnets of several masks
// on broadcast and point-to-point links, with and without TE: the FNV-1a
// hash of all their bytes in order, and how many there are.
TEST(NetworkRangeObject, GeneratedLsasKeepTheirBytes)
{
    struct Case {
        unsigned prefix;
        int32_t pointToPoint;
        bool te;
        uint32_t lsas;
        uint64_t hash;
    };
    const Case cases[] = {
        {24, 0, false, 21, 1234925394594105542ull}, {16, 0, true, 56, 11294570712616776046ull},
        {30, 1, false, 9, 3233664465272385964ull},  {31, 1, true, 44, 7687343560381302428ull},
        {29, 0, true, 56, 4293958203321490726ull},
    };
    for (const Case& c : cases) {
        EOSPFNetworkRange grid;
        grid.SetNumberOfRows(3, 0);
        grid.SetNumberOfCols(3, 0);
        grid.SetPointToPoint(c.pointToPoint, 0);
        grid.SetTEEnabled(c.te);
        grid.SetFirstRouterID(Id("9.0.0.1"), 1);
        grid.SetFirstSubnet(Masked("21.0.0.0", c.prefix), 1);
        EGrid g(Id("1.1.1.1"), Ip("20.0.0.1"), grid, 24, 0, 0);
        uint64_t hash = 0xcbf29ce484222325ull;
        uint32_t n = 0;
        for (;; ++n) {
            EOSPFLSABase* lsa = g.GetLSAAt(n, 1);
            if (lsa == nullptr) break;
            EmProto_EBlob bytes;
            lsa->Encode(bytes, 0);
            for (unsigned i = 0; i < bytes.GetSize(); ++i) hash = (hash ^ bytes.GetData()[i]) * 0x100000001b3ull;
        }
        EXPECT_EQ(n, c.lsas) << c.prefix;
        EXPECT_EQ(hash, c.hash) << c.prefix;
    }
}

// --- lookups ----------------------------------------------------------------------------------

TEST(Lookups, LabelOfAnIndexWalksTheRanges)
{
    EOSPFLSAOpaqueArea ri;
    EOSPFSRLabelRangeTlv a, b;
    a.SetRangeSize(100);
    auto* la = new EOSPFLabelSubTlv();
    la->SetLabel(16000);
    a.AddSubTlv(la);
    b.SetRangeSize(100);
    auto* lb = new EOSPFLabelSubTlv();
    lb->SetLabel(20000);
    b.AddSubTlv(lb);
    ri.SetBodyFromTlvs({&a, &b});
    EOSPFLSDBInterface db;
    uint32_t label = 7;
    EXPECT_TRUE(db.GetLabelForIndex(ri, 150, label));
    EXPECT_EQ(label, 20050u);
    label = 7;
    EXPECT_FALSE(db.GetLabelForIndex(ri, 200, label));
    EXPECT_EQ(label, 7u);
}

TEST(Lookups, PrefixLengthOfAMaskText)
{
    const struct {
        const char* mask;
        uint32_t length;
    } cases[] = {{"255.255.255.0", 24}, {"255.255.0.255", 16}, {"255.255.240.0", 20}, {"0.255.255.255", 0},
                 {"255.255.255.255", 32}};
    for (const auto& c : cases) {
        EXPECT_EQ(EOSPFLSDBInterface::PrefixLengthFromMaskText(c.mask), c.length) << c.mask;
    }
}

// --- route-range operations -------------------------------------------------------------------

TEST(RouteRangeOperations, AgeOutSharesOfARange)
{
    LocalObjectsEngine e;
    const uint32_t id = e.AddRange(RouteRange("10.10.0.0", 24, 10, EOSPFRouteRange::kOriginExternalType2));
    e.Start();
    e.ToFull();
    ASSERT_EQ(e.Db().routeRanges.size(), 1u);
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 30, 41);
    EXPECT_NE(e.tracer->lines.find("Ageing-out 3 routes from available 10 routes\n"), std::string::npos);
    EXPECT_EQ(e.FirstRange().RouteCount(), 7u);
    EXPECT_EQ(e.FirstRange().range.GetAddress(), Ip("10.10.3.0"));
    e.h->Advance(200);
    // The first three left with MaxAge; then the reply, once.
    std::vector<uint32_t> flushed;
    for (const auto& lsa : e.Sent(kOSPFLSExternalAS)) {
        if (lsa->GetHeader().lsAge == 3600) flushed.push_back(lsa->GetHeader().linkStateId);
    }
    EXPECT_EQ(flushed, (std::vector<uint32_t>{Id("10.10.0.0"), Id("10.10.1.0"), Id("10.10.2.0")}));
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"41:0:"}));
    // A second 30 % takes three of the remaining seven.
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 30, 0);
    EXPECT_EQ(e.FirstRange().RouteCount(), 4u);
    // 5 % of 10 routes is none: success, nothing changes.
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 5, 43);
    EXPECT_EQ(e.FirstRange().RouteCount(), 4u);
    EXPECT_EQ(e.handler.replies.back(), "43:0:");
}

TEST(RouteRangeOperations, ReadvertiseRestoresTheConfiguredRange)
{
    LocalObjectsEngine e;
    const uint32_t id = e.AddRange(RouteRange("10.11.0.0", 24, 10, EOSPFRouteRange::kOriginExternalType1));
    e.Start();
    e.ToFull();
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 40, 0);
    e.h->Advance(200);
    const std::size_t before = e.Sent(kOSPFLSExternalAS).size();
    e.Db().ReadvertiseRouteRangeById(10, id, e.RangePath(id), Ip("10.11.0.0"), 51);
    // Until they have been sent the range covers the readvertised routes.
    EXPECT_EQ(e.FirstRange().RouteCount(), 4u);
    e.h->Advance(200);
    const auto sent = e.Sent(kOSPFLSExternalAS);
    ASSERT_EQ(sent.size(), before + 4);
    for (std::size_t i = before; i < sent.size(); ++i) EXPECT_EQ(sent[i]->GetHeader().lsAge, 1);
    EXPECT_EQ(e.FirstRange().RouteCount(), 10u);
    EXPECT_EQ(e.FirstRange().range.GetAddress(), Ip("10.11.0.0"));
    EXPECT_EQ(e.handler.replies.back(), "51:0:");
    // Readvertising a range that was not aged out is a success that says so.
    e.Db().ReadvertiseRouteRangeById(10, id, e.RangePath(id), Ip("10.11.0.0"), 52);
    EXPECT_NE(e.tracer->lines.find("Route Range has not been aged out\n"), std::string::npos);
    EXPECT_EQ(e.handler.replies.back(), "52:0:");
}

TEST(RouteRangeOperations, OpaqueIdsSurviveAgeOutAndReadvertise)
{
    LocalObjectsEngine e;
    e.router->SegmentRoutingEnabled = true;
    EOSPFRouteRange configured = RouteRange("10.12.0.0", 24, 10, EOSPFRouteRange::kOriginSummary);
    configured.PrefixSidEnabled = true;
    const uint32_t id = e.AddRange(configured);
    e.Start();
    e.ToFull();
    ERange& r = e.FirstRange();
    ASSERT_TRUE(r.extPrefixLsa);
    const int32_t first = r.firstOpaqueInstance;
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 30, 0);
    EXPECT_EQ(r.firstOpaqueInstance, first + 3);
    EXPECT_EQ(r.BuildExtPrefixLSA(0, 1)->GetHeader().linkStateId, htonl((7u << 24) | (first + 3)));
    e.h->Advance(200);
    e.Db().ReadvertiseRouteRangeById(10, id, e.RangePath(id), Ip("10.12.0.0"), 0);
    EXPECT_EQ(r.firstOpaqueInstance, first);
    EXPECT_EQ(r.BuildExtPrefixLSA(2, 1)->GetHeader().linkStateId, htonl((7u << 24) | (first + 2)));
}

TEST(RouteRangeOperations, RepliesWordForWord)
{
    LocalObjectsEngine e;
    const uint32_t id = e.AddRange(RouteRange("10.13.0.0", 24, 10, EOSPFRouteRange::kOriginSummary));
    EOSPFRouteRange off = RouteRange("10.14.0.0", 24, 4, EOSPFRouteRange::kOriginSummary);
    off.SetEnabled(false);
    const uint32_t offId = e.AddRange(off);
    e.Start();
    // No Full neighbour yet.
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 50, 61);
    e.Db().ReadvertiseRouteRangeById(10, 99, e.RangePath(99), Ip("10.0.0.0"), 62);
    e.Db().AgeOutRouteRange(10, 99, e.RangePath(99), 50, 63);
    e.Db().AgeOutRouteRange(4, offId, e.RangePath(offId), 50, 64);
    e.Db().ReadvertiseRouteRangeById(4, offId, e.RangePath(offId), Ip("10.14.0.0"), 65);
    e.ToFull();
    e.Db().AgeOutRouteRange(10, id, e.RangePath(id), 20, 0);
    e.h->Advance(200);
    e.h->GetNeighborList().ShutdownAll();
    e.Db().ReadvertiseRouteRangeById(10, id, e.RangePath(id), Ip("10.13.0.0"), 66);
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{
                                     "61:-1:No neighbor in full stat",
                                     "62:-1:Route Range does not exist",
                                     "63:-1:Could not find Route Range",
                                     "64:-1:Could not Age-Out Deactivate Route Range",
                                     "65:-1:Could not Readvertise a Deactivated Route Range",
                                     "66:-1:No neighbor is FULL state",
                                 }));
    EXPECT_NE(e.tracer->lines.find("Cannot readvertise since there is no neighbor in FULL state as of now\n"),
              std::string::npos);
}

TEST(RouteRangeOperations, EnableAndDisableReplies)
{
    LocalObjectsEngine e;
    const uint32_t id = e.AddRange(RouteRange("10.15.0.0", 24, 2, EOSPFRouteRange::kOriginSummary));
    e.Start();
    const EmProto_EComponentId path = e.RangePath(id);
    const EOSPFRouteRange configured = *dynamic_cast<const EOSPFRouteRange*>(e.router->GetRouteRangeById(id));
    // Enabling an enabled range succeeds at once.
    e.Pending(7, 71, path);
    e.Db().SetRouteRangeEnabled(configured, path, true);
    // Disabling with nobody beyond ExStart: at once too.
    e.Pending(9, 72, path);
    e.Db().SetRouteRangeEnabled(configured, path, false);
    EXPECT_FALSE(e.FirstRange().IsActive());
    // A range this database does not hold.
    const EmProto_EComponentId other = e.RangePath(77);
    EOSPFRouteRange missing = configured;
    missing.SetLocalId(77);
    e.Pending(7, 73, other);
    e.Db().SetRouteRangeEnabled(missing, other, true);
    EXPECT_EQ(e.handler.replies,
              (std::vector<std::string>{"71:0:", "72:0:", "73:-1:Route Range does not exist"}));
    // With a Full neighbour the disable waits for the MaxAge instances.
    e.Db().SetRouteRangeEnabled(configured, path, true);
    e.ToFull();
    e.h->Advance(200);
    e.Pending(9, 74, path);
    e.Db().SetRouteRangeEnabled(configured, path, false);
    EXPECT_EQ(e.handler.replies.size(), 3u);
    e.h->Advance(200);
    EXPECT_EQ(e.handler.replies.back(), "74:0:");
}

TEST(RouteRangeOperations, SameAreaRangesAreStubLinks)
{
    LocalObjectsEngine e;
    EOSPFRouteRange stub = RouteRange("10.16.0.0", 24, 3, EOSPFRouteRange::kOriginStub);
    stub.SetMetric(20);
    e.AddRange(stub);
    e.AddRange(RouteRange("10.17.0.0", 24, 1, EOSPFRouteRange::kOriginExternalType2));
    e.Start();
    const auto& lsa = dynamic_cast<const EOSPFLSARouter&>(*e.Db().routerLsa.GetLSA());
    std::vector<uint32_t> stubs;
    for (const auto& l : lsa.links) {
        if (l.linkType == EOSPFLSARouterInterfaceDescription::kStub && l.metric == 20) {
            stubs.push_back(l.linkId);
            EXPECT_EQ(l.linkData, Id("255.255.255.0"));
        }
    }
    EXPECT_EQ(stubs, (std::vector<uint32_t>{Id("10.16.0.0"), Id("10.16.1.0"), Id("10.16.2.0")}));
    // An external range makes the router an AS boundary router.
    EXPECT_EQ(lsa.flags & EOSPFLSARouter::kE, EOSPFLSARouter::kE);
}

TEST(RouteRangeOperations, EventSchedulerCodes)
{
    LocalObjectsEngine e;
    const uint32_t id = e.AddRange(RouteRange("10.18.0.0", 24, 10, EOSPFRouteRange::kOriginSummary));
    e.Start();
    e.ToFull();
    // Without pair 1001 an age-out names no percentage.
    e.EventScheduler(13, e.RangePath(id), 81, nullptr);
    const EValuePair half = Percent(50);
    e.EventScheduler(13, e.RangePath(99), 82, &half);
    e.EventScheduler(19, e.RangePath(id), 83, &half);
    e.EventScheduler(99, e.RangePath(id), 84, nullptr);
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"81:-1:Route Range Absent", "82:-1:Route Range Absent",
                                                           "83:-1:User LSA Group or User LSA Absent",
                                                           "84:-1:Unrecognized event"}));
    e.EventScheduler(13, e.RangePath(id), 85, &half);
    EXPECT_EQ(e.FirstRange().RouteCount(), 5u);
    e.h->Advance(200);
    EXPECT_EQ(e.handler.replies.back(), "85:0:");
}

// --- user LSAs ----------------------------------------------------------------------------------

namespace {

// Group g of router 1.1.1.1 in area 0 holding one user LSA.
struct UserEngine : LocalObjectsEngine {
    uint32_t group = 0;
    uint32_t lsa = 0;
    EmProto_EComponentId LsaPath() const
    {
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, path.AsVector()[2], 3, group, 1, lsa});
    }
    EmProto_EComponentId GroupPath() const
    {
        return EmProto_EComponentId(std::vector<uint32_t>{0, 1, path.AsVector()[2], 3, group});
    }
    void AddUserLSA(const EOSPFUserLSA& user, bool groupEnabled = true)
    {
        EOSPFUserLSAGroup g;
        g.SetEnabled(groupEnabled);
        g.SetAreaId(0);
        group = router->AddUserLSAGroup(g);
        lsa = router->GetUserLSAGroup(group)->AddUserLSA(user);
    }
    ELocal* Entry() { return Db().FindUserLSAEntry(lsa, group); }
};

EOSPFUserLSA SummaryUserLSA(const char* first, uint32_t count, uint32_t step)
{
    EOSPFUserLSA u;
    u.SetLSType(kOSPFLSSummaryIP);
    EmProto_EBlob id;
    const uint32_t w = Id(first);
    id.Assign(&w, 4);
    u.SetLinkStateId(id);
    EmProto_EBlob adv;
    const uint32_t a = Id("1.1.1.1");
    adv.Assign(&a, 4);
    u.SetAdvertisingRouterId(adv);
    u.SetNumberOfLSAs(count);
    u.SetIncrementLinkStateIdBy(step);
    u.SetEnabled(true);
    return u;
}

}  // namespace

TEST(UserLSAOperations, AgeOutOfARangeUserLSA)
{
    UserEngine e;
    e.AddUserLSA(SummaryUserLSA("10.0.0.0", 10, 256));
    e.Start();
    e.ToFull();
    ASSERT_NE(e.Entry(), nullptr);
    e.Db().AgeOutUserLSA(10, e.lsa, e.group, 50, 91);
    EXPECT_EQ(e.Entry()->copy->GetLinkStateId(), [] {
        EmProto_EBlob b;
        const uint32_t w = Id("10.0.5.0");
        b.Assign(&w, 4);
        return b;
    }());
    EXPECT_EQ(e.Entry()->copy->GetNumberOfLSAs(), 5u);
    EXPECT_NE(e.tracer->lines.find("Ageing-out 5 routes from available 10 routes (ES Blocking)\n"),
              std::string::npos);
    e.h->Advance(200);
    std::vector<uint32_t> flushed;
    for (const auto& l : e.Sent(kOSPFLSSummaryIP)) {
        if (l->GetHeader().lsAge == 3600) flushed.push_back(l->GetHeader().linkStateId);
    }
    EXPECT_EQ(flushed.size(), 5u);
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{"91:0:"}));
    // 10 % of 5 LSAs is none.
    e.Db().AgeOutUserLSA(5, e.lsa, e.group, 10, 92);
    EXPECT_NE(e.tracer->lines.find("Cannot age-out User LSA with 0 routes\n"), std::string::npos);
    EXPECT_EQ(e.handler.replies.back(), "92:0:");
}

TEST(UserLSAOperations, RefusalsWordForWord)
{
    UserEngine e;
    EOSPFUserLSA router;
    router.SetLSType(kOSPFLSRouter);
    router.SetEnabled(true);
    e.AddUserLSA(router);
    e.Start();
    e.Db().AgeOutUserLSA(0, e.lsa, e.group, 100, 101);
    e.ToFull();
    e.Db().AgeOutUserLSA(0, e.lsa, e.group, 50, 102);
    e.Db().AgeOutUserLSA(0, 77, e.group, 100, 103);
    e.Db().ReadvertiseUserLSA(0, 77, EmProto_EBlob(), router, e.group, 104);
    e.Db().NetworkLSADelNeighbors(e.lsa, {}, e.group, 105, {1});
    e.Db().RouterLSADelLinks(77, {}, e.group, 106, {1});
    e.Db().ReadvertiseUserLSA(0, e.lsa, EmProto_EBlob(), router, e.group, 107);
    EXPECT_EQ(e.handler.replies, (std::vector<std::string>{
                                     "101:-1:No neighbor in FULL state",
                                     "102:-1:Could not partially Age-Out User LSA not supporting range",
                                     "103:-1:Could not find User LSA",
                                     "104:-1:User LSA does not exist",
                                     "105:-1:User LSA either Deactivated or not Network LSA",
                                     "106:-1:Could not find Router LSA",
                                     "107:0:",
                                 }));
}

TEST(UserLSAOperations, DeleteAttachedRoutersByIndex)
{
    UserEngine e;
    EOSPFUserLSA network;
    network.SetLSType(kOSPFLSNetwork);
    network.SetLinks(std::vector<uint32_t>{Id("3.3.3.1"), Id("3.3.3.2"), Id("3.3.3.3")});
    network.SetEnabled(true);
    e.AddUserLSA(network);
    e.Start();
    e.ToFull();
    e.Db().NetworkLSADelNeighbors(e.lsa, {Id("3.3.3.1"), Id("3.3.3.2"), Id("3.3.3.3")}, e.group, 111, {2, 9});
    std::vector<uint32_t> left;
    e.Entry()->copy->GetLinks(left);
    EXPECT_EQ(left, (std::vector<uint32_t>{Id("3.3.3.1"), Id("3.3.3.3")}));
    EXPECT_NE(e.tracer->lines.find("NetworkLSADelNeighbors: Could not delete neighbor for index 1"),
              std::string::npos);
    e.h->Advance(200);
    EXPECT_EQ(e.handler.replies.back(), "111:0:");
}

TEST(UserLSAOperations, CommandEventsOfUserLSAsAndGroups)
{
    UserEngine e;
    e.AddUserLSA(SummaryUserLSA("10.40.0.0", 1, 0), false);
    e.Start();
    auto command = [&](uint16_t code, const EmProto_EComponentId& on) {
        EStateMachineEvent ev(code, e.h.get(), e.h.get(), 0, new EEventDataCommand(on, code, nullptr), 2);
        return e.Db().ProcessEvent(ev);
    };
    EXPECT_FALSE(command(0x4FFF, e.LsaPath()));
    EXPECT_FALSE(command(0x5FFF, e.LsaPath()));
    EXPECT_TRUE(command(0x5010, e.LsaPath()));
    EXPECT_NE(e.tracer->lines.find("Current Event (0x5010), Unknown\n"), std::string::npos);
    // The router copy holds the group, disabled: the LSA is stored, the
    // request answered, nothing originated.
    e.Pending(8, 121, e.LsaPath());
    e.router->GetUserLSAGroup(e.group)->GetUserLSA(e.lsa)->SetEnabled(true);
    e.Db().GetRouter();
    command(0x500B, e.LsaPath());
    EXPECT_EQ(e.handler.replies.back(), "121:0:");
    EXPECT_EQ(e.Entry(), nullptr);
    // Enabling the group originates its enabled user LSA.
    e.router->GetUserLSAGroup(e.group)->SetEnabled(true);
    command(0x5016, e.GroupPath());
    ASSERT_NE(e.Entry(), nullptr);
    // Removing the group withdraws it.
    command(0x5018, e.GroupPath());
    EXPECT_EQ(e.Entry(), nullptr);
    // Its group gone from the router copy.
    e.Pending(8, 122, e.LsaPath());
    command(0x500B, e.LsaPath());
    EXPECT_EQ(e.handler.replies.back(), "122:-1:User LSA Group is not activated yet");
}

// --- segment routing --------------------------------------------------------------------------

namespace {

EOSPFLSAOpaqueArea ExtPrefixLsa(const char* adv, uint32_t prefix, uint8_t length, uint32_t sid, uint8_t flags,
                                uint16_t age)
{
    EOSPFSRExtPrefixTlv tlv(EOSPFBierTypes::Current());
    tlv.SetRouteType(1);
    tlv.SetPrefixLength(length);
    tlv.SetAddressPrefix(prefix);
    auto* s = new EOSPFPrefixSIDSubTlv();
    s->SetFlags(flags);
    s->SetSid(sid);
    tlv.AddSubTlv(s);
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs({&tlv});
    EOSPFLSAHeader h = Header(kOSPFLSOpaqueArea, "7.0.0.1", adv);
    h.lsAge = age;
    lsa.SetHeader(h);
    return lsa;
}

EOSPFLSAOpaqueArea RouterInfoLsa(const char* adv, const std::vector<std::pair<uint32_t, uint32_t>>& srgb)
{
    std::vector<std::unique_ptr<EOSPFSRLabelRangeTlv>> ranges;
    std::vector<EOSPFSRTlv*> raw;
    for (const auto& r : srgb) {
        auto t = std::make_unique<EOSPFSRLabelRangeTlv>();
        t->SetRangeSize(r.second);
        auto* l = new EOSPFLabelSubTlv();
        l->SetLabel(r.first);
        t->AddSubTlv(l);
        raw.push_back(t.get());
        ranges.push_back(std::move(t));
    }
    EOSPFLSAOpaqueArea lsa;
    lsa.SetBodyFromTlvs(raw);
    lsa.SetHeader(Header(kOSPFLSOpaqueArea, "4.0.0.0", adv));
    return lsa;
}

}  // namespace

TEST(SegmentRouting, MaxAgeErasesOnlyWhatItsRouterAdvertised)
{
    LocalObjectsEngine e;
    e.Start();
    e.ToFull();
    EOSPFLSDBInterface& db = e.Db();
    EXPECT_TRUE(db.LearnSegmentRoutingData(ExtPrefixLsa("5.5.5.5", 0x0A050500, 24, 40, 0, 1)));
    ASSERT_EQ(db.srPrefixData.count(0x0A050500), 1u);
    EXPECT_EQ(db.srPrefixData[0x0A050500][24].sid, 40u);
    db.LearnSegmentRoutingData(ExtPrefixLsa("6.6.6.6", 0x0A050500, 24, 40, 0, 3600));
    EXPECT_EQ(db.srPrefixData.count(0x0A050500), 1u);
    db.LearnSegmentRoutingData(ExtPrefixLsa("5.5.5.5", 0x0A050500, 24, 40, 0, 3600));
    EXPECT_EQ(db.srPrefixData.count(0x0A050500), 0u);
    // An Extended Link LSA changes nothing.
    EOSPFLSAOpaqueArea link;
    link.SetHeader(Header(kOSPFLSOpaqueArea, "8.0.0.0", "5.5.5.5"));
    EXPECT_FALSE(db.LearnSegmentRoutingData(link));
}

TEST(SegmentRouting, LabelsResolveWithTheNextHopsSrgb)
{
    EOSPFLSDBInterface::SRLabelMap prefixes;
    EOSPFLSDBInterface::SRMappingLabelMap mappings;
    bool conflict = false;
    LocalObjectsEngine e;
    InterfaceSettings s;
    e.handler.server.GetRouterList();
    e.router->SetDiscardLearnedLSAs(false);
    e.Start();
    e.ToFull();
    EOSPFLSDBInterface& db = e.Db();
    // The neighbour 2.2.2.2 is Full: its SRGB resolves its indexes.
    db.InstallLearnedLSA(RouterInfoLsa("2.2.2.2", {{16000, 100}, {20000, 100}}));
    db.InstallLearnedLSA(ExtPrefixLsa("2.2.2.2", 0x0A060600, 24, 150, 0, 1));
    EOSPFLSAOpaqueArea outside = ExtPrefixLsa("2.2.2.2", 0x0A070700, 24, 250, 0, 1);
    outside.GetHeader().linkStateId = Id("7.0.0.2");
    db.InstallLearnedLSA(outside);
    EOSPFLSAOpaqueArea label = ExtPrefixLsa("2.2.2.2", 0x0A080800, 24, 1000, EOSPFPrefixSIDSubTlv::kFlagV, 1);
    label.GetHeader().linkStateId = Id("7.0.0.3");
    db.InstallLearnedLSA(label);
    db.ResolveSRLabels(prefixes, conflict, mappings);
    EXPECT_EQ((prefixes[{0x0A060600u, 24}].label), 20050);
    EXPECT_EQ((prefixes[{0x0A070700u, 24}].label), -1);
    EXPECT_EQ((prefixes[{0x0A080800u, 24}].label), 1000);
    EXPECT_FALSE(conflict);
}

TEST(SegmentRouting, OwnLsasFromTheRouterSettings)
{
    LocalObjectsEngine e;
    e.router->SegmentRoutingEnabled = true;
    e.router->AdvertiseNodeSid = true;
    e.router->NodeSidValue = 7;
    e.router->NodeSidFlagNP = e.router->NodeSidFlagE = true;
    e.router->SrAlgorithms = {0};
    e.router->SrgbRanges = {{16000, 8000}, {30000, 100}};
    auto* iface = dynamic_cast<EOSPFInterface*>(e.router->GetInterfaceList().GetByID(e.path.AsVector()[4]));
    iface->AdjSIDEnabled = true;
    iface->AdjSIDBFlag = iface->AdjSIDVFlag = iface->AdjSIDPFlag = true;
    iface->AdjSID = 24000;
    e.Start();
    EOSPFLSDBInterface& db = e.Db();
    std::vector<std::unique_ptr<EOSPFSRTlv>> tlvs;
    dynamic_cast<EOSPFLSAOpaqueLocal*>(db.routerInfoLsa.GetLSA())->ParseSrTlvs(tlvs);
    std::vector<uint16_t> types;
    for (const auto& t : tlvs) types.push_back(t->GetType());
    EXPECT_EQ(types, (std::vector<uint16_t>{8, 9, 9}));
    tlvs.clear();
    dynamic_cast<EOSPFLSAOpaqueLocal*>(db.extPrefixLsa.GetLSA())->ParseSrTlvs(tlvs);
    const auto* sid = dynamic_cast<EOSPFPrefixSIDSubTlv*>(tlvs.at(0)->GetSubTlvs().at(0).get());
    ASSERT_NE(sid, nullptr);
    EXPECT_EQ(sid->GetFlags(), 0x50);
    e.ToFull();
    tlvs.clear();
    dynamic_cast<EOSPFLSAOpaqueLocal*>(db.extLinkLsa.GetLSA())->ParseSrTlvs(tlvs);
    const auto* adj = dynamic_cast<EOSPFSRAdjSIDSSubTlv*>(tlvs.at(0)->GetSubTlvs().at(0).get());
    ASSERT_NE(adj, nullptr);
    EXPECT_EQ(adj->GetFlags(), 0xC8);
    // A regenerated LSA goes on from its last sequence number.
    const uint32_t before = db.routerInfoLsa.GetSequence();
    db.OriginateSRRouterInformationLSA();
    EXPECT_EQ(db.routerInfoLsa.GetSequence(), before + 1);
    // Its LSAs describe the router as opaque capable (RFC 5250).
    EXPECT_EQ(db.GetOptions() & 0x40, 0x40u);
}

// Swap, clear and copy of a local object, pinned before their plumbing moves:
// a swap exchanges every field and owned object, a clear leaves a fresh
// object, and a copy made from a header stays a search key.
TEST(LocalObject, SwapClearAndCopyGolden)
{
    auto fill = [](ELocal& o, uint32_t n) {
        o.collectionCounter = n;
        o.installTime = n + 1;
        o.sequence = n + 2;
        o.groupId = n + 3;
        o.pending = o.sent = (n & 1) != 0;
        o.flush = o.resent = o.wrapping = (n & 1) == 0;
        o.tracking = std::make_unique<EOSPFLSDBInterface::ETrackingInfo>();
    };
    EOSPFLSAHeader h;
    h.linkStateId = 0x0a000001;
    ELocal a(h);
    a.copy = std::make_unique<EOSPFUserLSA>();
    fill(a, 11);
    ELocal b;
    fill(b, 20);
    const auto* aHeader = a.header.get();
    const auto* aCopy = a.copy.get();
    const auto* aTracking = a.tracking.get();
    const auto* bTracking = b.tracking.get();
    a.Swap(b);
    EXPECT_EQ(b.header.get(), aHeader);
    EXPECT_EQ(b.copy.get(), aCopy);
    EXPECT_EQ(b.tracking.get(), aTracking);
    EXPECT_EQ(a.tracking.get(), bTracking);
    EXPECT_EQ(a.header, nullptr);
    EXPECT_EQ(a.copy, nullptr);
    const auto fields = [](const ELocal& o) {
        return std::vector<uint32_t>{o.collectionCounter, o.installTime, o.sequence, o.groupId, o.pending,
                                     o.flush, o.sent, o.resent, o.wrapping};
    };
    EXPECT_EQ(fields(b), (std::vector<uint32_t>{11, 12, 13, 14, 1, 0, 1, 0, 0}));
    EXPECT_EQ(fields(a), (std::vector<uint32_t>{20, 21, 22, 23, 0, 1, 0, 1, 1}));

    ELocal key(b);
    EXPECT_NE(key.header.get(), b.header.get());
    EXPECT_EQ(key.header->linkStateId, 0x0a000001u);
    EXPECT_EQ(key.copy, nullptr);
    EXPECT_NE(key.tracking.get(), b.tracking.get());
    EXPECT_EQ(fields(key), fields(b));
    a = b;
    EXPECT_EQ(fields(a), fields(b));
    EXPECT_EQ(a.copy, nullptr);
    ASSERT_NE(a.header, nullptr);

    b.Clear();
    EXPECT_EQ(fields(b), (std::vector<uint32_t>{0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(b.header, nullptr);
    EXPECT_EQ(b.copy, nullptr);
    EXPECT_EQ(b.tracking, nullptr);
}

// A route range's swap exchanges its own fields and owned LSAs along with
// those of the local object beneath.
TEST(RouteRangeObject, SwapGolden)
{
    ERange a(Id("1.1.1.1"), RouteRange("10.0.0.0", 24, 3, EOSPFRouteRange::kOriginSummary), 5);
    ERange b(Id("2.2.2.2"), RouteRange("20.0.0.0", 16, 2, EOSPFRouteRange::kOriginExternalType1), 9);
    a.firstOpaqueInstance = 4;
    a.firstPrefix = 7;
    a.prefixLength = 24;
    a.opaqueCount = 2;
    a.bierOn = true;
    a.extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>();
    b.srOn = true;
    const auto own = [](const ERange& r) {
        return std::vector<uint64_t>{r.advertisingRouter, r.range.GetCount(), r.installTime,
                                     static_cast<uint64_t>(r.firstOpaqueInstance), r.firstPrefix, r.prefixLength,
                                     static_cast<uint64_t>(r.opaqueCount), r.bierOn, r.srOn};
    };
    const auto ownA = own(a), ownB = own(b);
    const void* lsas[] = {a.current, a.summaryLsa.get(), a.externalLsa.get(), a.nssaLsa.get(), a.extPrefixLsa.get(),
                          b.current, b.summaryLsa.get(), b.externalLsa.get(), b.nssaLsa.get(), b.extPrefixLsa.get()};
    a.Swap(b);
    EXPECT_EQ(own(a), ownB);
    EXPECT_EQ(own(b), ownA);
    const void* swapped[] = {b.current, b.summaryLsa.get(), b.externalLsa.get(), b.nssaLsa.get(), b.extPrefixLsa.get(),
                             a.current, a.summaryLsa.get(), a.externalLsa.get(), a.nssaLsa.get(), a.extPrefixLsa.get()};
    for (unsigned i = 0; i < 10; ++i) EXPECT_EQ(swapped[i], lsas[i]) << i;
    EXPECT_NE(lsas[0], nullptr);
    EXPECT_NE(lsas[4], nullptr);
    EXPECT_EQ(b.range.GetCount(), 3u);
}

// An assignment of a local object or a route range leaves a copy that owns
// its LSAs (the current one among them); a self-assignment keeps them.
TEST(RouteRangeObject, AssignmentGolden)
{
    ERange a(Id("1.1.1.1"), RouteRange("10.0.0.0", 24, 3, EOSPFRouteRange::kOriginSummary), 5);
    ERange b(Id("2.2.2.2"), RouteRange("20.0.0.0", 16, 2, EOSPFRouteRange::kOriginExternalType1), 9);
    b.firstOpaqueInstance = 4;
    b.firstPrefix = 7;
    b.prefixLength = 16;
    b.opaqueCount = 2;
    b.srOn = true;
    b.extPrefixLsa = std::make_unique<EOSPFLSAOpaqueArea>();
    const auto own = [](const ERange& r) {
        return std::vector<uint64_t>{r.advertisingRouter, r.range.GetCount(), r.installTime,
                                     static_cast<uint64_t>(r.firstOpaqueInstance), r.firstPrefix, r.prefixLength,
                                     static_cast<uint64_t>(r.opaqueCount), r.bierOn, r.srOn,
                                     r.summaryLsa != nullptr, r.externalLsa != nullptr, r.nssaLsa != nullptr,
                                     r.extPrefixLsa != nullptr, r.current != nullptr};
    };
    a = b;
    EXPECT_EQ(own(a), own(b));
    EXPECT_NE(a.current, b.current);
    EXPECT_TRUE(a.current == a.summaryLsa.get() || a.current == a.externalLsa.get() || a.current == a.nssaLsa.get());
    EXPECT_NE(a.extPrefixLsa.get(), b.extPrefixLsa.get());

    const auto before = own(a);
    const void* current = a.current;
    const void* prefix = a.extPrefixLsa.get();
    const ERange& same = a;
    a = same;
    EXPECT_EQ(own(a), before);
    EXPECT_EQ(a.current, current);
    EXPECT_EQ(a.extPrefixLsa.get(), prefix);

    ELocal local;
    local.sequence = 3;
    local.tracking = std::make_unique<EOSPFLSDBInterface::ETrackingInfo>();
    const void* tracking = local.tracking.get();
    const ELocal& itself = local;
    local = itself;
    EXPECT_EQ(local.sequence, 3u);
    EXPECT_EQ(local.tracking.get(), tracking);
}
