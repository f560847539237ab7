// What the BGP handler tells bgpd of configuration events, against the
// stand-in: the order of a neighbour range's subtree, enable as clear, send
// and enable, add, remove and disable of each kind of object, the filter
// edits, the four-byte AS, route refresh and switch to S-PMSI, and the
// level-8 hex trace with the MD5 key hidden.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "bgpHandlerLab.h"
#include "configCommandTestSupport.h"
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPRouteConfig.h"
#include "eConfigEventBGP.h"

using configtest::Archived;
using configtest::Command;
using configtest::Value;
using namespace bgp_handler_test;
using namespace EBGP;

namespace bgp_config_test {

using Ids = std::vector<uint32_t>;
using Family = EmProto_eHal::EmProto_ConfigAddressFamilyId;
using Families = std::vector<Family>;
constexpr int kModify = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7;
constexpr uint32_t kLearnedFiltersField = 25, kCapabilityFiltersField = 32;
constexpr uint8_t kMarkerLevel = 2;


// A frame's message type and where its payload starts in the body.
uint16_t TypeOf(const EmProto_Sim::DaemonFrame& f)
{
    return Be16(f.body, 0);
}
std::size_t PayloadOf(const EmProto_Sim::DaemonFrame& f)
{
    return 8 + 4 * std::size_t{Be32(f.body, 4)};
}

// "kName ids" of a record line, without its length.
std::string Head(const std::string& line)
{
    return line.substr(0, line.find(" length "));
}

// A started handler on a port whose root the test fills; Next() gives what
// the daemon got since the last call, fenced by a trace-level marker.
class BgpConfigFixture : public BgpHandlerFixture {
protected:
    void Begin(uint8_t number)
    {
        m_number = number;
        lab = std::make_unique<BgpPort>(number);
        lab->Root();
        handler = lab->MakeHandler();
        handler->Start();
        ASSERT_TRUE(handler->IsStarted());
        Next();
    }
    void TearDown() override
    {
        if (handler) handler->Stop();
        BgpHandlerFixture::TearDown();
    }
    EBGPServer& Root() { return lab->Root(); }

    Lines Next()
    {
        EEventDataSetTrace marker(kMarkerLevel);
        handler->SetTraceLevel(marker);
        ++m_markers;
        const std::string fence = "control 4 " + std::to_string(kMarkerLevel);
        Lines all;
        EXPECT_TRUE(testsupport::Eventually([&] {
            all = WaitFor(m_number, 1);
            return static_cast<int>(std::count(all.begin(), all.end(), fence)) >= m_markers;
        }));
        Lines out;
        std::size_t end = m_seen;
        while (end < all.size() && all[end] != fence) ++end;
        for (std::size_t i = m_seen; i < end; ++i) out.push_back(Head(all[i]));
        m_seen = end + 1;
        return out;
    }
    // The BGP frames of the port since the last call.
    std::vector<EmProto_Sim::DaemonFrame> Frames()
    {
        std::vector<EmProto_Sim::DaemonFrame> out;
        const std::vector<EmProto_Sim::DaemonFrame> all = link.Frames();
        for (std::size_t i = m_frames; i < all.size(); ++i) {
            if (all[i].app == OV_APP_BGP && all[i].port == m_number) out.push_back(all[i]);
        }
        m_frames = all.size();
        return out;
    }

    // Applies the command to the root as the protocol server does, then
    // hands the event to the handler.
    int Apply(int kind, Ids parent, Ids ids, const EmProto_EBlob& data = EmProto_EBlob(), Ids fields = {})
    {
        EBGPServer::Event event;
        EmProto_EComponentId created;
        Root().ApplyConfigEvent(Command(kind, std::move(parent), std::move(ids), data, std::move(fields)), &event,
                                &created);
        return handler->HandleConfigEvent(event);
    }
    // An event as the server hands it on, for objects already in the tree.
    int Event(int kind, Ids parent, Ids ids)
    {
        EmProto_eHal::ConfigEventBGP event;
        event.SetCommandType(kind);
        event.SetMultiComponentId(EmProto_EMultiComponentId(parent, ids));
        return handler->HandleConfigEvent(event);
    }
    // A neighbour range without interface description (Start sends none).
    uint32_t AddRange(const ConfigNeighborRange& range = ConfigNeighborRange())
    {
        return Root().AddNeighborRange(range);
    }
    ConfigNeighborRange& Range(uint32_t id) { return *Root().FindNeighborRange(EmProto_EComponentId(Ids{3, id})); }

    std::unique_ptr<BgpPort> lab;
    std::unique_ptr<OvOSProtocolHandler> handler;

private:
    uint8_t m_number = 0;
    int m_markers = 0;
    std::size_t m_seen = 0;
    std::size_t m_frames = 0;
};

}  // namespace bgp_config_test

using namespace bgp_config_test;

// A modify sends the range's peer pair, its own attributes, its peers, its
// subtree, the learned-route registrations, the capabilities and its
// prefix filters last, each for the port.
TEST_F(BgpConfigFixture, AModifySendsTheRangeThenItsSubtreeInOrder)
{
    Begin(11);
    ConfigNeighborRange range;
    range.SetLearnedFilters({MakeFamily(1, 1)});
    range.SetCapabilityFilters({MakeFamily(1, 1, 0, 5), MakeFamily(2, 1)});
    range.AddPrefixFilter(ConfigPrefixFilter());
    ConfigRouteRange routes;
    routes.GetAttributes().SetAsPathPresent(false);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), routes);
    const uint32_t id = AddRange(range);
    // The BGP-LS attributes are never copied with a range: set in the tree.
    BGPLSConfigAttributes& ls = Range(id).GetBgpLsAttributes();
    ls.SetCommunitiesPresent(true);
    ls.AddCommunity(0xFFFFFF01);
    ls.SetClusterListPresent(true);
    ls.SetAsPathPresent(true);
    ls.AddExtendedCommunity(ConfigExtendedCommunity());
    Frames();
    ASSERT_EQ(Event(kModify, {3}, {id}), 1);
    const std::string r = std::to_string(id);
    const Lines expected = {"kSetPeerPair ids " + r,
                            "kSetCommunities ids " + r,
                            "kSetClusterList ids " + r,
                            "kSetASPath ids " + r,
                            "kSetXCommunities ids " + r,
                            "kSetPeerInterfaceList ids " + r,
                            "kSetRouteRange ids " + r + ".1.1",
                            "kRegisterForMessage ids " + r,
                            "kCapabilities ids " + r,
                            "kCapabilities ids " + r,
                            "kSetPeerAddressList ids " + r};
    EXPECT_EQ(Next(), expected);
    std::vector<uint16_t> capabilities;
    for (const EmProto_Sim::DaemonFrame& f : Frames()) {
        EXPECT_EQ(f.port, 11) << TypeOf(f);
        if (TypeOf(f) == OV_BGP_CAPABILITIES)
            capabilities.push_back(Be16(f.body, PayloadOf(f) + OV_BGP_CAPF_OFF_VALUE));
    }
    EXPECT_EQ(capabilities, (std::vector<uint16_t>{5, 0})) << "each family's capability byte";
    EXPECT_TRUE(lab->host.Traced("Callin Set Componenets\n"));
}

// Enabling a route range clears it in the daemon, sends it again with its
// attributes and then enables it; the trace names the enable between the
// range's message and the enable.
TEST_F(BgpConfigFixture, EnablingARouteRangeClearsSendsAndEnablesIt)
{
    Begin(12);
    ConfigNeighborRange range;
    ConfigRouteRange routes;
    routes.GetAttributes().SetCommunitiesPresent(true);
    routes.GetAttributes().SetAsPathPresent(true);
    routes.AddExtendedCommunity(ConfigExtendedCommunity());
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), routes);
    const uint32_t id = AddRange(range);
    const std::string path = std::to_string(id) + ".1.1";
    ASSERT_EQ(Apply(kEnable, {3, id, 1}, {1}), 1);
    const Lines expected = {"kClear ids " + path,     "kSetRouteRange ids " + path,   "kSetCommunities ids " + path,
                            "kSetASPath ids " + path, "kSetXCommunities ids " + path, "kEnable ids " + path};
    EXPECT_EQ(Next(), expected);
    const std::vector<std::string> traces = lab->host.Traces();
    auto at = std::find_if(traces.begin(), traces.end(), [](const std::string& t) {
        return t.find("ProcessConfigEvent just came in\n") != std::string::npos;
    });
    ASSERT_NE(at, traces.end());
    Lines order;
    for (; at != traces.end(); ++at) {
        if (at->find("Callin Enable Componenets\n") != std::string::npos) order.push_back("enable trace");
        if (at->find("ConfigPacket: Len:  ") != std::string::npos) order.push_back("message");
    }
    const Lines expectedOrder = {"message", "message", "message", "message", "message", "enable trace", "message"};
    EXPECT_EQ(Lines(order.begin(), order.begin() + std::min<std::size_t>(order.size(), 7)), expectedOrder);
}

// An added route range announced even without routes is enabled after its
// attributes; one without that flag is only set.
TEST_F(BgpConfigFixture, AnAddedRouteRangeIsEnabledOnlyWhenItSendsAZeroCount)
{
    Begin(13);
    const uint32_t id = AddRange();
    const std::string range = std::to_string(id);
    for (const bool zero : {true, false}) {
        SCOPED_TRACE(zero);
        ConfigRouteRange routes;
        routes.SetSendZeroCount(zero);
        routes.GetAttributes().SetAsPathPresent(false);
        routes.GetAttributes().SetClusterListPresent(true);
        ASSERT_EQ(Apply(kAdd, {3, id, 1}, {}, Archived(routes)), 1);
        const Lines lines = Next();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].substr(0, lines[0].find(" ids")), "kSetRouteRange");
        EXPECT_EQ(lines[1].substr(0, lines[1].find(" ids")), "kSetClusterList");
        EXPECT_EQ(lines.size(), zero ? 3u : 2u);
        if (zero) {
            EXPECT_EQ(lines[2].substr(0, lines[2].find(" ids")), "kEnable");
        }
    }
}

// Each kind of object: what an add sends first, and what a disable and a
// remove send for its path (EVPN objects are withdrawn, not cleared).
TEST_F(BgpConfigFixture, AddDisableAndRemoveOfEachKindOfObject)
{
    Begin(14);
    ConfigNeighborRange range;
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetL3Sites(), ConfigL3Site());
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetL2Sites(), ConfigL2Site());
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetUserDefinedAfiSafis(), ConfigUserDefinedAfiSafi());
    ConfigBGPES segment;
    segment.SetEnabled(true);
    segment.SetEvpnType(0);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetEthernetSegments(), segment);
    const uint32_t r = AddRange(range);
    ConfigBGPEVI evi;
    evi.SetEnabled(true);
    struct Case {
        const char* what;
        Ids parent;
        EmProto_EBlob object;
        std::string added;
        std::string removed;
    };
    const Case cases[] = {
        {"route range", {3, r, kTagRouteRange}, Archived(ConfigRouteRange()), "kSetRouteRange", "kClear"},
        {"MPLS route range",
         {3, r, kTagMPLSRouteRange},
         Archived(ConfigMPLSRouteRange()),
         "kSetMPLSRouteRange",
         "kClear"},
        {"opaque route range",
         {3, r, kTagOpaqueRouteRange},
         Archived(ConfigOpaqueRouteRange()),
         "kSetOpaqueRouteRange",
         "kClear"},
        {"L3 site", {3, r, kTagL3Site}, Archived(ConfigL3Site()), "kSetSite", "kClear"},
        {"VPN route range",
         {3, r, kTagL3Site, 1, kTagVPNRouteRange},
         Archived(ConfigVPNRouteRange()),
         "kSetVPNRouteRange",
         "kClear"},
        {"UMH route range",
         {3, r, kTagL3Site, 1, kTagUmhSelectionRouteRange},
         Archived(ConfigUmhSelectionRouteRange()),
         "kSetUMHRouteRange",
         "kClear"},
        {"receiver site",
         {3, r, kTagL3Site, 1, kTagReceiverSite},
         Archived(ConfigMcastReceiverSite()),
         "kSetReceiverSiteMsg",
         "kClear"},
        {"sender site",
         {3, r, kTagL3Site, 1, kTagSenderSite},
         Archived(ConfigMcastSenderSite()),
         "kSetSenderSiteMsg",
         "kClear"},
        {"L2 site", {3, r, kTagL2Site}, Archived(ConfigL2Site()), "kSetL2SiteMsg", "kClear"},
        {"L2 label block",
         {3, r, kTagL2Site, 1, kTagL2LabelBlock},
         Archived(ConfigL2LabelBlock()),
         "kSetL2LabelRangeMsg",
         "kClear"},
        {"AFI/SAFI route",
         {3, r, kTagUserDefinedAfiSafi, 1, kTagUserDefinedRoute},
         Archived(ConfigUserDefinedAfiSafiRoute()),
         "kSetUserDefinedAfiSafiRoute",
         "kClear"},
        {"EVI", {3, r, kTagEthernetSegment, 1, kTagEvpnInstance}, Archived(evi), "kEnable", "kDisable"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EBGPServer::Event event;
        EmProto_EComponentId created;
        ASSERT_TRUE(Root().ApplyConfigEvent(Command(kAdd, c.parent, {}, c.object), &event, &created));
        ASSERT_EQ(handler->HandleConfigEvent(event), 1);
        const Lines added = Next();
        ASSERT_FALSE(added.empty());
        EXPECT_EQ(added[0].substr(0, added[0].find(" ids")), c.added);
        Ids parent = created.AsVector();
        const uint32_t id = parent.back();
        parent.pop_back();
        ASSERT_EQ(Apply(kDisable, parent, {id}), 1);
        const Lines disabled = Next();
        ASSERT_EQ(disabled.size(), 1u);
        EXPECT_EQ(disabled[0].substr(0, disabled[0].find(" ids")), "kDisable");
        ASSERT_EQ(Apply(kRemove, parent, {id}), 1);
        const Lines removed = Next();
        ASSERT_EQ(removed.size(), 1u);
        EXPECT_EQ(removed[0].substr(0, removed[0].find(" ids")), c.removed);
    }
}

// Kinds other than 2 to 7 are not the handler's: nothing is sent.
TEST_F(BgpConfigFixture, OtherEventKindsSendNothing)
{
    Begin(15);
    EmProto_eHal::ConfigEventBGP event;
    event.SetCommandType(8);
    EXPECT_EQ(handler->HandleConfigEvent(event), 0);
    EXPECT_TRUE(Next().empty());
}

// An edit of a range's learned-route or capability filters sends the
// removed families (operation 2) before the added ones (operation 1),
// also when the edit only adds or only removes.
TEST_F(BgpConfigFixture, FilterEditsSendWhatTheyAddedAndRemoved)
{
    Begin(16);
    ConfigNeighborRange range;
    range.SetCapabilityFilters({});
    const uint32_t id = AddRange(range);
    struct Step {
        const char* what;
        uint32_t field;
        Families after;
        std::vector<std::string> sent;  // "operation AFI/SAFI option"
    };
    const Step steps[] = {
        {"learned: add only", kLearnedFiltersField, {MakeFamily(1, 1, 3), MakeFamily(2, 1)}, {"1 1/1 3", "1 2/1 0"}},
        {"learned: remove only", kLearnedFiltersField, {MakeFamily(1, 1, 3)}, {"2 2/1 -"}},
        {"learned: mixed", kLearnedFiltersField, {MakeFamily(1, 4)}, {"2 1/1 -", "1 1/4 0"}},
        {"capability: add only", kCapabilityFiltersField, {MakeFamily(1, 1), MakeFamily(2, 1)}, {"1 1/1 0", "1 2/1 0"}},
        {"capability: remove only", kCapabilityFiltersField, {MakeFamily(1, 1)}, {"2 2/1 0"}},
        {"capability: mixed", kCapabilityFiltersField, {MakeFamily(25, 70)}, {"2 1/1 0", "1 25/70 0"}},
    };
    Frames();
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        ASSERT_EQ(Apply(kEdit, {3}, {id}, Value(s.after), {s.field}), 1);
        Next();
        std::vector<std::string> sent;
        for (const EmProto_Sim::DaemonFrame& f : Frames()) {
            const std::size_t p = PayloadOf(f);
            const uint16_t operation = Be16(f.body, p);
            if (TypeOf(f) == OV_BGP_REGISTER_FOR_MESSAGE && operation == OV_BGP_FILTER_SET) {
                sent.push_back("1 " + std::to_string(Be16(f.body, p + OV_BGP_SETF_OFF_AFI)) + "/" +
                               std::to_string(Be16(f.body, p + OV_BGP_SETF_OFF_SAFI)) + " " +
                               std::to_string(f.body[p + OV_BGP_SETF_OFF_OPTION]));
            } else if (TypeOf(f) == OV_BGP_REGISTER_FOR_MESSAGE) {
                sent.push_back("2 " + std::to_string(Be16(f.body, p + OV_BGP_RESETF_OFF_AFI)) + "/" +
                               std::to_string(Be16(f.body, p + OV_BGP_RESETF_OFF_SAFI)) + " -");
            } else if (TypeOf(f) == OV_BGP_CAPABILITIES) {
                sent.push_back(std::to_string(operation) + " " + std::to_string(Be16(f.body, p + OV_BGP_CAPF_OFF_AFI)) +
                               "/" + std::to_string(Be16(f.body, p + OV_BGP_CAPF_OFF_SAFI)) + " " +
                               std::to_string(Be16(f.body, p + OV_BGP_CAPF_OFF_VALUE)));
            }
            EXPECT_EQ(Be32(f.body, 4), 1u) << "the path [range id]";
            EXPECT_EQ(Be32(f.body, 8), id);
        }
        EXPECT_EQ(sent, s.sent);
    }
}

// A four-byte-AS internal range takes the four-byte local AS in every
// peer-pair message, a two-byte one the two-byte AS.
TEST_F(BgpConfigFixture, AFourByteAsRangeKeepsItsFourByteAs)
{
    Begin(17);
    EBGPGlobalConfig& internal = Root().GetInternalGlobalConfig();
    internal.SetLocalAs2(100);
    internal.SetLocalAs4(400000);
    ConfigNeighborRange four;
    four.SetPeerType(ConfigNeighborRange::kPeerInternal);
    four.SetFourByteAs(true);
    ConfigNeighborRange two;
    two.SetPeerType(ConfigNeighborRange::kPeerInternal);
    const uint32_t a = AddRange(four), b = AddRange(two);
    Frames();
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(Event(kModify, {3}, {a}), 1);
        ASSERT_EQ(Event(kModify, {3}, {b}), 1);
    }
    Next();
    std::vector<uint32_t> as;
    for (const EmProto_Sim::DaemonFrame& f : Frames()) {
        if (TypeOf(f) == OV_BGP_SET_PEER_PAIR) as.push_back(Be32(f.body, PayloadOf(f) + OV_BGP_PP_OFF_LOCAL_AS));
    }
    EXPECT_EQ(as, (std::vector<uint32_t>{400000, 100, 400000, 100}));
}

// At trace level 8 each message is traced in hex; the MD5 key a peer pair
// carries shows as zeros there while the daemon gets it.
TEST_F(BgpConfigFixture, TheHexTraceHidesTheKey)
{
    Begin(18);
    ConfigNeighborRange range;
    range.SetAuthenticationType(ConfigNeighborRange::kAuthenticationMd5);
    range.SetMd5Key("s3cret");
    const uint32_t id = AddRange(range);
    Frames();
    ASSERT_EQ(Event(kModify, {3}, {id}), 1);
    Next();
    const std::string key = "73 33 63 72 65 74 ";  // "s3cret"
    std::string peerPair;
    for (const std::string& t : lab->host.Traces()) {
        // Application 6, port 18, then the type 0 after the frame length.
        const std::size_t data = t.find("Data: 06 12 ");
        if (t.find("ConfigPacket: Len:  ") != std::string::npos && data != std::string::npos &&
            t.compare(data + 18, 6, "00 00 ") == 0) {
            peerPair = t;
        }
    }
    ASSERT_FALSE(peerPair.empty()) << "no hex trace of the peer pair";
    EXPECT_EQ(peerPair.find(key), std::string::npos) << peerPair;
    EXPECT_EQ(peerPair.substr(peerPair.size() - 2), " \n");
    bool carried = false;
    for (const EmProto_Sim::DaemonFrame& f : Frames()) {
        if (TypeOf(f) != OV_BGP_SET_PEER_PAIR) continue;
        const std::size_t at = PayloadOf(f) + OV_BGP_PP_OFF_KEY;
        carried =
            std::string(f.body.begin() + static_cast<long>(at), f.body.begin() + static_cast<long>(at) + 6) == "s3cret";
    }
    EXPECT_TRUE(carried) << "the daemon still gets the key";
}

// A route refresh sends each enabled route range named again (refresh
// flag 1) and its refresh message; disabled ones are traced only.
TEST_F(BgpConfigFixture, ARouteRefreshResendsTheEnabledRangesOnly)
{
    Begin(19);
    ConfigNeighborRange range;
    ConfigRouteRange on, off;
    on.GetAttributes().SetAsPathPresent(false);
    on.SetEnabled(true);
    off.SetEnabled(false);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), on);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), off);
    const uint32_t id = AddRange(range);
    const EmProto_EMultiComponentId both(Ids{3, id, 1}, Ids{1, 2});
    EXPECT_EQ(handler->SendRouteRefresh({both}), 0);
    const std::string path = std::to_string(id) + ".1.1";
    EXPECT_EQ(Next(), (Lines{"kSetRouteRange ids " + path, "kRouteRefresh ids " + path}));
    EXPECT_TRUE(lab->host.Traced("Number of MultiComponent Ids 1\n"));
    for (const uint32_t r : {1u, 2u}) {
        EXPECT_TRUE(
            lab->host.Traced("Received Route Refresh for 3." + std::to_string(id) + ".1." + std::to_string(r) + "\n"));
    }
}

TEST_F(BgpConfigFixture, SwitchToSPmsiNamesThePath)
{
    Begin(20);
    EXPECT_GT(handler->SendSwitchToSPmsi(EmProto_EComponentId(Ids{3, 1, 2, 1, 19, 1})), 0u);
    EXPECT_EQ(Next(), Lines{"kSwitchToSPmsi ids 3.1.2.1.19.1"});
    EXPECT_TRUE(lab->host.Traced("Send Switch to S-PMSI Message\n"));
}

// EVPN: a disabled segment sends nothing but its trace; a MAC range whose
// start is a group or the broadcast address sends nothing, nor do its
// addresses.
TEST_F(BgpConfigFixture, EvpnObjectsThatCannotBeAdvertisedSendNothing)
{
    Begin(21);
    ConfigNeighborRange range;
    ConfigBGPES disabled;
    disabled.SetEnabled(false);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetEthernetSegments(), disabled);
    const uint32_t id = AddRange(range);
    ASSERT_EQ(Event(kEnable, {3, id, kTagEthernetSegment}, {1}), 1);
    EXPECT_TRUE(Next().empty());
    EXPECT_TRUE(lab->host.Traced("Ethernet Segment Message is disabled\n"));

    for (const char* start : {"01:00:5E:00:00:01", "FF:FF:FF:FF:FF:FF"}) {
        SCOPED_TRACE(start);
        ConfigBGPEVPNMACAddressRange mac;
        mac.SetEnabled(true);
        mac.GetMacRange().SetStart(EmProto_EMACAddress(start));
        ConfigBGPEVPNIPAddress address;
        address.SetEnabled(true);
        EmProto_eHal::ConfigTree::AddCopyOf(mac.GetIPAddresses(), address);
        EXPECT_EQ(handler->SendEvpnMacRange(mac), 0u);
        EXPECT_TRUE(Next().empty());
    }
}
