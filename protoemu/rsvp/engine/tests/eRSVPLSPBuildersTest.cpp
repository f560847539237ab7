// The objects an LSP builds from its tail range copy: what each setting
// puts into them, and when a builder yields none.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eRSVPConfigLists.h"
#include "eRSVPFlowDescriptors.h"
#include "eRSVPIntServ.h"
#include "eRSVPLSP.h"
#include "eRSVPObjAdSpec.h"
#include "eRSVPObjDetour.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjSession.h"
#include "eRSVPObjSessionAttribute.h"
#include "eRSVPResvMessages.h"
#include "eRSVPRoute.h"
#include "rsvpEngineHarness.h"

using namespace rsvpengine;
using Tail = ERSVPConfigDestinationRange;

namespace {

class BuilderLSP : public ERSVP::LSP {
public:
    using ERSVP::LSP::LSP;
    void Remove(bool, const EmProto_EComponentId*, uint32_t) override {}
    void ProcessMessage(EEventDataRSVP&, ERSVP::Message&, const EmProto_EIPAddress&, uint16_t,
                        const EmProto_EIPAddress&, bool) override
    {
    }
};

struct Builders {
    explicit Builders(const Tail& tail, uint32_t index = 0)
    {
        pair.SetTailRange(tail);
        lsp = std::make_unique<BuilderLSP>(pair.pair, 1, index, pair.Wiring());
    }
    PairWorld pair;
    std::unique_ptr<BuilderLSP> lsp;
};

ERSVPConfigSenderRange Head(const char* source = "10.0.0.1", uint16_t firstLspId = 1)
{
    ERSVPConfigSenderRange head;
    head.SetHeadAddresses(Range(source, 2));
    head.SetFirstLspId(firstLspId);
    head.SetLspIdCount(1);
    return head;
}

Tail P2MPTail(const char* p2mpId, uint16_t tunnelId)
{
    Tail tail;
    tail.SetSessionType(Tail::kSessionP2MP);
    tail.SetTailAddresses(Range(p2mpId, 1));
    tail.SetFirstTunnelId(tunnelId);
    tail.SetLastTunnelId(tunnelId);
    return tail;
}

// The route's sub-objects as "address/length" with an "L" for loose ones.
std::vector<std::string> Hops(const ERSVP::ObjExplicitRoute& route)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < route.GetSubobjectCount(); ++i) {
        const auto* ip = dynamic_cast<const ERSVP::RouteSubobjectIP*>(route.GetSubobjectAt(i));
        if (ip == nullptr) {
            out.push_back("?");
            continue;
        }
        EmProto_EIPAddress address;
        uint8_t length = 0;
        ip->GetAddress(address, length);
        out.push_back(address.ToString() + "/" + std::to_string(length) + (ip->IsLoose() ? " L" : ""));
    }
    return out;
}

}  // namespace

TEST(RSVPLSPBuilders, APlainSessionHasIPv4SessionAndTemplateAndNoSessionAttribute)
{
    Tail tail = P2PTail("10.0.0.2", 1);
    tail.SetSessionType(Tail::kSessionIPv4);
    tail.SetTailAddresses(Range("10.0.0.2", 1));
    tail.SetFirstDestinationPort(4000);
    tail.SetLastDestinationPort(4000);
    tail.SetFirstProtocolId(17);
    tail.SetLastProtocolId(17);
    Builders b(tail);
    std::unique_ptr<ERSVP::ObjSession> session = b.lsp->BuildSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->GetCType(), ERSVP::ObjSession::kCTypeIPv4);
    EXPECT_EQ(session->GetDestination(), Ip("10.0.0.2"));
    EXPECT_EQ(session->GetDestPort(), 4000);
    EXPECT_EQ(session->GetProtocolId(), 17);
    const ERSVPConfigSenderRange head = Head();
    std::unique_ptr<ERSVP::ObjSenderTemplate> sender = b.lsp->BuildSenderTemplate(head, 0, false, 0);
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->GetCType(), 1);
    EXPECT_EQ(sender->GetLspId(), 0);  // the source port
    EXPECT_FALSE(b.lsp->BuildSessionAttribute(head, 0, false, EmProto_EIPAddress()));
}

TEST(RSVPLSPBuilders, SessionsAndTemplatesOfTunnels)
{
    Builders p2p(P2PTail("10.0.0.2", 1, 5));
    const ERSVPConfigSenderRange head = Head("10.0.0.1", 40);
    std::unique_ptr<ERSVP::ObjSession> session = p2p.lsp->BuildSessionForSender(head, 0);
    auto* tunnel = dynamic_cast<ERSVP::ObjLSPTunnelSession*>(session.get());
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(tunnel->GetCType(), 7);
    EXPECT_EQ(tunnel->GetEndPoint(), Ip("10.0.0.2"));
    EXPECT_EQ(tunnel->GetTunnelId(), 5);
    EXPECT_EQ(tunnel->GetExtendedTunnelId(), Ip("10.0.0.1"));
    std::unique_ptr<ERSVP::ObjSenderTemplate> sender = p2p.lsp->BuildSenderTemplate(head, 0, false, 9);
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->GetCType(), 7);
    EXPECT_EQ(sender->GetLspId(), 40);
    EXPECT_EQ(p2p.lsp->GetLastLspId(), 40);
    EXPECT_FALSE(p2p.lsp->BuildSenderTemplate(head, 5, false, 0));  // no such sender

    Builders p2mp(P2MPTail("0.0.0.9", 3));
    session = p2mp.lsp->BuildSession();
    tunnel = dynamic_cast<ERSVP::ObjLSPTunnelSession*>(session.get());
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(tunnel->GetCType(), 13);
    EXPECT_EQ(tunnel->GetEndPoint(), Ip("0.0.0.9"));
    sender = p2mp.lsp->BuildSenderTemplate(head, 0, false, 9);
    ASSERT_TRUE(sender);
    EXPECT_EQ(sender->GetCType(), 12);
    EXPECT_EQ(sender->GetSubGroupId(), 9);

    Tail egress = P2PTail("10.0.0.2", 1, 5);
    egress.SetRole(Tail::kRoleEgress);
    Builders tail(egress);
    session = tail.lsp->BuildSession();
    tunnel = dynamic_cast<ERSVP::ObjLSPTunnelSession*>(session.get());
    ASSERT_NE(tunnel, nullptr);
    EXPECT_EQ(tunnel->GetTunnelId(), 0);

    Tail other = P2PTail("10.0.0.2", 1);
    other.SetSessionType(9);
    Builders none(other);
    EXPECT_FALSE(none.lsp->BuildSession());
    EXPECT_FALSE(none.lsp->BuildSenderTemplate(head, 0, false, 0));
}

TEST(RSVPLSPBuilders, AdSpecPathMtuFallsBackToTheMaximumPacketSizeThen1500)
{
    struct Case {
        uint32_t pathMtu;
        uint32_t maxPacket;
        uint16_t composed;
    };
    const Case cases[] = {{9000, 1400, 9000}, {0, 1400, 1400}, {0, 0, 1500}};
    Builders b(P2PTail("10.0.0.2", 1));
    for (const Case& c : cases) {
        ERSVPConfigSenderRange head = Head();
        head.SetAdspecMtu(c.pathMtu);
        head.SetMaxPacketSize(c.maxPacket);
        head.SetAdspecHopCount(2);
        head.SetAdspecCtot(11);
        std::unique_ptr<ERSVP::ObjAdSpec> adspec = b.lsp->BuildAdSpec(head);
        EIntServ::DataBlock general, guaranteed, load;
        ASSERT_TRUE(adspec->GetGeneralFragment(general));
        ASSERT_TRUE(adspec->GetGuaranteedFragment(guaranteed));
        ASSERT_TRUE(adspec->GetControlledLoadFragment(load));
        EXPECT_EQ(general.GetComposedPathMTU(), c.composed);
        EXPECT_EQ(general.GetNumberOfISHops(), 2);
        EXPECT_EQ(guaranteed.GetCtot(), 11u);
        EXPECT_TRUE(general.GetBreakBit() && guaranteed.GetBreakBit() && load.GetBreakBit());
        EXPECT_TRUE(load.GetParameters().empty());
    }
}

TEST(RSVPLSPBuilders, SessionAttributeNamesPrioritiesAndFlags)
{
    Builders p2p(P2PTail("10.0.0.2", 1, 5));
    ERSVPConfigSenderRange head = Head("10.0.0.1", 1);
    head.SetAutoSessionName(true);
    head.SetSetupPriority(3);
    head.SetHoldingPriority(4);
    head.SetLocalProtectionDesired(false);
    head.SetSeStyleDesired(false);
    head.SetBandwidthProtectionDesired(false);
    head.SetLabelRecordingDesired(true);
    head.SetNodeProtectionDesired(true);
    std::unique_ptr<ERSVP::ObjSessionAttributeLSPTunnel> attribute =
        p2p.lsp->BuildSessionAttribute(head, 0, true, EmProto_EIPAddress());
    ASSERT_TRUE(attribute);
    EXPECT_EQ(attribute->GetCType(), 7);
    EXPECT_EQ(attribute->GetSessionName(), "Orva-SrcIP=10.0.0.1-DestIP=10.0.0.2-TunnelID=5-LSPID=1");
    EXPECT_EQ(attribute->GetSetupPriority(), 3);
    EXPECT_EQ(attribute->GetFlags(), 0x02 | 0x10 | 0x20);

    Builders p2mp(P2MPTail("0.0.0.9", 3));
    head.SetUseResourceAffinities(true);
    head.SetExcludeAny(0xF0);
    head.SetLocalProtectionDesired(true);
    head.SetSeStyleDesired(true);
    head.SetBandwidthProtectionDesired(true);
    attribute = p2mp.lsp->BuildSessionAttribute(head, 1, false, Ip("10.7.0.3"));
    ASSERT_TRUE(attribute);
    auto* ra = dynamic_cast<ERSVP::ObjSessionAttributeLSPTunnelRA*>(attribute.get());
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(ra->GetExcludeAny(), 0xF0u);
    EXPECT_EQ(attribute->GetSessionName(), "Orva-SrcIP=10.0.0.2-P2MP ID=0.0.0.9-TunnelID=3-LSPID=1-LeafIP=10.7.0.3");
    EXPECT_EQ(attribute->GetFlags(), 0x1F);

    head.SetAutoSessionName(false);
    head.SetSessionName("configured");
    attribute = p2p.lsp->BuildSessionAttribute(head, 0, false, EmProto_EIPAddress());
    EXPECT_EQ(attribute->GetSessionName(), "configured");
}

TEST(RSVPLSPBuilders, ExplicitRouteFirstHopModes)
{
    struct Case {
        int32_t mode;
        uint32_t prefix;
        std::vector<std::string> hops;
    };
    const Case cases[] = {
        {Tail::kDutHopNone, 0, {"10.5.0.1/32", "10.6.0.0/24 L"}},
        {Tail::kDutHopLoose, 0, {"10.1.0.2/32 L", "10.5.0.1/32", "10.6.0.0/24 L"}},
        {Tail::kDutHopStrict, 24, {"10.1.0.2/24", "10.5.0.1/32", "10.6.0.0/24 L"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Tail tail = P2PTail("10.0.0.2", 1);
        tail.SetSendEro(true);
        tail.SetDutHop(c.mode, c.prefix);
        ERSVPConfigEROItem strict;
        strict.SetPrefix(Ip("10.5.0.1"), 32);
        tail.AddEroItem(strict);
        ERSVPConfigEROItem loose;
        loose.SetPrefix(Ip("10.6.0.0"), 24);
        loose.SetLoose(true);
        tail.AddEroItem(loose);
        Builders b(tail);
        std::unique_ptr<ERSVP::ObjExplicitRoute> route = b.lsp->BuildExplicitRoute();
        ASSERT_TRUE(route);
        EXPECT_EQ(Hops(*route), c.hops);
    }
    Tail off = P2PTail("10.0.0.2", 1);
    off.SetSendEro(false);
    EXPECT_FALSE(Builders(off).lsp->BuildExplicitRoute());
}

TEST(RSVPLSPBuilders, P2MPPathRecordRouteCarriesOurAddressOnceWhenTheSenderIsUs)
{
    Tail tail = P2MPTail("0.0.0.9", 3);
    tail.SetSendRro(true);
    tail.SetP2mpRouteOption(Tail::kP2mpOwnAddressFirst, true);
    tail.SetP2mpRouteOption(Tail::kP2mpHeadInPathRro, true);
    Builders b(tail);
    std::unique_ptr<ERSVP::ObjRecordRoute> route = b.lsp->BuildPathRecordRoute(Head("10.1.0.1"), 0);
    ASSERT_TRUE(route);
    EXPECT_EQ(Hops(*route), (std::vector<std::string>{"10.1.0.1/32"}));
    route = b.lsp->BuildPathRecordRoute(Head("10.1.0.1"), 1);
    EXPECT_EQ(Hops(*route), (std::vector<std::string>{"10.1.0.1/32", "10.1.0.2/32"}));

    tail.SetP2mpRouteOption(Tail::kP2mpOwnAddressFirst, false);
    tail.SetP2mpRouteOption(Tail::kP2mpHeadInPathRro, false);
    EXPECT_FALSE(Builders(tail).lsp->BuildPathRecordRoute(Head(), 0));
    ERSVPConfigRROItem item;
    item.SetAddress(Ip("10.3.0.1"));
    tail.AddRroItem(item);
    route = Builders(tail).lsp->BuildPathRecordRoute(Head(), 0);
    ASSERT_TRUE(route);
    EXPECT_EQ(Hops(*route), (std::vector<std::string>{"10.3.0.1/32"}));
    tail.SetSendRro(false);
    EXPECT_FALSE(Builders(tail).lsp->BuildPathRecordRoute(Head(), 0));
}

TEST(RSVPLSPBuilders, SubLspRoutesFromASourceToLeafEntry)
{
    Builders b(P2MPTail("0.0.0.9", 3));
    ERSVPConfigSourceToLeaf entry;
    entry.SetSendEro(true);
    entry.SetSendSero(false);
    entry.SetPrependDutHop(true);
    entry.SetDutHopType(ERSVPConfigSourceToLeaf::kHopLoose);
    entry.SetAppendLeafHop(true);
    entry.SetLeafHopType(0);  // strict
    std::unique_ptr<ERSVP::ObjExplicitRoute> ero = b.lsp->BuildSubLspExplicitRoute(entry, Ip("10.7.0.5"));
    ASSERT_TRUE(ero);
    EXPECT_EQ(ero->GetClass(), 20);
    EXPECT_EQ(Hops(*ero), (std::vector<std::string>{"10.1.0.2/32 L", "10.7.0.5/32"}));
    EXPECT_FALSE(b.lsp->BuildSecondaryExplicitRoute(entry, Ip("10.7.0.5")));
    entry.SetSendSero(true);
    std::unique_ptr<ERSVP::ObjP2MPSERO> sero = b.lsp->BuildSecondaryExplicitRoute(entry, Ip("10.7.0.5"));
    ASSERT_TRUE(sero);
    EXPECT_EQ(sero->GetClass(), 200);
    EXPECT_EQ(sero->GetCType(), 2);
    EXPECT_EQ(Hops(*sero), Hops(*ero));
}

TEST(RSVPLSPBuilders, FastRerouteDetourStyleAndConfirm)
{
    Tail tail = P2PTail("10.0.0.2", 1);
    Builders b(tail);
    ERSVPConfigSenderRange head = Head();
    EXPECT_FALSE(b.lsp->BuildFastReroute(head));
    EXPECT_FALSE(b.lsp->BuildDetour(head));
    head.SetSendFastReroute(true);
    head.SetFrrHopLimit(16);
    head.SetOneToOneBackupDesired(true);
    head.SetFacilityBackupDesired(true);
    std::unique_ptr<ERSVP::ObjFastReroute> frr = b.lsp->BuildFastReroute(head);
    ASSERT_TRUE(frr);
    EXPECT_EQ(frr->GetHopLimit(), 16);
    EXPECT_EQ(frr->GetFlags(), 0x03);
    head.SetSendDetour(true);
    head.SetDetourPairs({ERSVPConfigPLRNodeIDPair(Ip("10.0.0.10"), Ip("20.0.0.20"))});
    std::unique_ptr<ERSVP::ObjDetour> detour = b.lsp->BuildDetour(head);
    ASSERT_TRUE(detour);
    EXPECT_EQ(detour->GetCType(), 7);
    EXPECT_EQ(detour->GetPairs().size(), 1u);

    struct StyleCase {
        int32_t style;
        int32_t fromReservation;
        bool seDesired;
        int expected;  // -1 none
    };
    const StyleCase styles[] = {
        {Tail::kStyleSharedExplicit, 0, false, 0x12}, {Tail::kStyleFixedFilter, 0, true, 0x0A},
        {Tail::kStyleFixedFilter, 1, true, 0x12},     {Tail::kStyleFixedFilter, 1, false, 0x0A},
        {0, 0, true, -1},                             {0, 1, true, 0x12},
    };
    for (const StyleCase& c : styles) {
        tail.SetReservationStyle(c.style);
        tail.SetStyleFromReservation(c.fromReservation);
        std::unique_ptr<ERSVP::ObjStyle> style = Builders(tail).lsp->BuildStyle(c.seDesired);
        if (c.expected < 0) {
            EXPECT_FALSE(style);
        } else {
            ASSERT_TRUE(style);
            EXPECT_EQ(style->GetStyle(), c.expected);
        }
    }

    EXPECT_FALSE(b.lsp->BuildResvConfirm());
    tail.SetRequestResvConf(true);
    std::unique_ptr<ERSVP::ObjResvConfirm> confirm = Builders(tail).lsp->BuildResvConfirm();
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->GetAddress(), Ip("10.0.0.2"));
}

TEST(RSVPLSPBuilders, TearFlowDescriptorsByReservationStyle)
{
    Tail tail = P2PTail("10.0.0.2", 1);
    ERSVP::ObjFilterSpec filter(7);
    filter.SetSenderAddress(Ip("10.0.0.1"));
    filter.SetLspId(4);
    tail.SetReservationStyle(Tail::kStyleSharedExplicit);
    std::unique_ptr<ERSVP::WFFlowDescriptor> se = Builders(tail).lsp->BuildTearFlowDescriptor(filter, nullptr);
    ASSERT_NE(dynamic_cast<ERSVP::SEFlowDescriptor*>(se.get()), nullptr);
    tail.SetReservationStyle(Tail::kStyleFixedFilter);
    std::unique_ptr<ERSVP::WFFlowDescriptor> ff = Builders(tail).lsp->BuildTearFlowDescriptor(filter, nullptr);
    auto* fixed = dynamic_cast<ERSVP::FFFlowDescriptor*>(ff.get());
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(fixed->GetFilterSpec(), nullptr);
    EXPECT_EQ(fixed->GetFilterSpec()->GetLspId(), 4);
    tail.SetReservationStyle(0);
    EXPECT_FALSE(Builders(tail).lsp->BuildTearFlowDescriptor(filter, nullptr));
}
