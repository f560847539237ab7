#include <gtest/gtest.h>

#include <algorithm>

#include "PortConfigTestSupport.h"
#include "RecordingHost.h"
#include "TlvBytes.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eIPMaskedAddress.h"
#include "eInterfaceRequirementCollectors.h"
#include "eInterfaceRequirements.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "ePHCommon.h"

namespace R = EmProto_ConfigKeys::Requirement;

namespace {

CInterfaceRequirements Ospf(const char* address, int32_t mask, int32_t mtu, uint32_t id)
{
    CInterfaceRequirements r;
    r.SetIPAddress(Ip(address));
    r.SetMaskLength(mask);
    r.SetConnected(true);
    r.SetMTU(mtu);
    r.AddOspfLink(EmProto_EComponentId(std::vector<uint32_t>{1, id}));
    return r;
}

Bytes Member(uint32_t v) { return U32(R::Member, v); }

}  // namespace

TEST(InterfaceRequirements, EqualAddressesMergeUnlessTheyDisagree)
{
    CInterfaceRequirementsList list(1);
    AddInterfaceRequirement(list, Ospf("10.0.0.1", 24, 1500, 1));
    AddInterfaceRequirement(list, Ospf("10.0.0.1", 24, 9000, 2));
    AddInterfaceRequirement(list, Ospf("10.0.0.1", 24, 1500, 3));
    ASSERT_EQ(2u, list.Items().size());
    int32_t mtu = 0;
    ASSERT_TRUE(list.Items()[0].GetMTU(mtu));
    EXPECT_EQ(1500, mtu);
    EXPECT_EQ(2u, list.Items()[0].GetLinks().size());
    ASSERT_TRUE(list.Items()[1].GetMTU(mtu));
    EXPECT_EQ(9000, mtu);
}

TEST(InterfaceRequirements, SortOrder)
{
    CInterfaceRequirementsList list(1);
    AddInterfaceRequirement(list, Ospf("10.0.0.2", 24, 0, 1));
    AddInterfaceRequirement(list, Ospf("2001:db8::1", 64, 0, 2));
    AddInterfaceRequirement(list, Ospf("10.0.0.1", 24, 0, 3));
    CInterfaceRequirements noAddress;
    noAddress.SetConnected(true);
    noAddress.AddRipngLink(EmProto_EComponentId(std::vector<uint32_t>{4}));
    AddInterfaceRequirement(list, noAddress);
    CInterfaceRequirements another;
    another.SetConnected(true);
    another.AddRipngLink(EmProto_EComponentId(std::vector<uint32_t>{5}));
    AddInterfaceRequirement(list, another);
    ASSERT_EQ(4u, list.Items().size());
    EmProto_EIPAddress address;
    EXPECT_FALSE(list.Items()[0].GetIPAddress(address));
    EXPECT_EQ(2u, list.Items()[0].GetLinks().size());
    const char* order[] = {"10.0.0.1", "10.0.0.2", "2001:db8::1"};
    for (size_t i = 0; i < 3; ++i) {
        ASSERT_TRUE(list.Items()[i + 1].GetIPAddress(address));
        EXPECT_TRUE(address == Ip(order[i])) << order[i];
    }
}

TEST(InterfaceRequirements, MergeTakesMissingValuesButNotThePeer)
{
    CInterfaceRequirements keeper;
    keeper.SetIPAddress(Ip("10.1.1.1"));
    CInterfaceRequirements absorbed;
    absorbed.SetIPAddress(Ip("10.1.1.1"));
    absorbed.SetMTU(1400);
    absorbed.SetIPv4ConnectedIP(Ip("10.1.1.254"));
    ASSERT_TRUE(keeper.IsCompatible(absorbed));
    keeper.Merge(absorbed);
    int32_t mtu = 0;
    EXPECT_TRUE(keeper.GetMTU(mtu));
    EXPECT_EQ(1400, mtu);
    EmProto_EIPAddress peer;
    EXPECT_FALSE(keeper.GetIPv4ConnectedIP(peer));
    CInterfaceRequirements none;
    EXPECT_TRUE(none.IsCompatible(keeper));
    EXPECT_FALSE(none.GetMTU(mtu));
}

TEST(InterfaceRequirements, PublicationGoldenBytes)
{
    RegisterConfigurationKeyNames();
    ScopedRecordingHost host;
    CInterfaceRequirementsList list(21);
    CInterfaceRequirements r;
    r.SetIPAddress(Ip("10.1.1.2"));
    r.SetMaskLength(24);
    r.SetConnected(true);
    r.SetIPv4ConnectedIP(Ip("10.1.1.1"));
    r.AddBgpLink(EmProto_EComponentId(std::vector<uint32_t>{3, 1, 7}), 1);
    AddInterfaceRequirement(list, r);
    PublishInterfaceRequirements(list);
    ASSERT_EQ(1u, host->tlvs.size());
    EXPECT_EQ(21, host->tlvs[0].hostHandle);
    const Bytes serverId = Record(R::ServerID, Cat({Member(3), Member(1), Member(7)}));
    EXPECT_EQ(36u + 8u, serverId.size());
    const Bytes expected = Record(
        EmProto_ConfigKeys::Message::InterfaceRequirements,
        Record(R::InterfaceRequirementsList,
               Cat({Record(R::IPv4, {10, 1, 1, 2}), U32(R::IPType, 0), U32(R::MaskLength, 24), U32(R::Connected, 1),
                    U32(R::MTU, 0), Record(R::IPv4ConnectedIP, {10, 1, 1, 1}),
                    Record(R::InterfaceLinkList, Cat({U32(R::ServerName, 4), serverId}))})));
    EXPECT_EQ(expected, host->tlvs[0].bytes);
}

TEST(InterfaceRequirements, EmptyListIsPublishedToo)
{
    RegisterConfigurationKeyNames();
    ScopedRecordingHost host;
    PublishInterfaceRequirements(CInterfaceRequirementsList(3));
    ASSERT_EQ(1u, host->tlvs.size());
    EXPECT_EQ(Record(EmProto_ConfigKeys::Message::InterfaceRequirements, {}), host->tlvs[0].bytes);
}

TEST(InterfaceRequirementCollectors, OspfInterfacesThatAreConnectedAndEnabled)
{
    RegisterConfigurationKeyNames();
    ScopedRecordingHost host;
    EConfigPort port;
    EOSPFServer& ospf = *port.Common().GetOSPFRoot();
    ospf.AddRouter(EOSPFRouter());
    auto& router = *dynamic_cast<EOSPFRouter*>(ospf.GetRouterList().GetByID(1));
    const struct {
        const char* address;
        bool connected;
        bool enabled;
    } interfaces[] = {{"10.0.0.1", true, true}, {"10.0.0.9", false, true}, {"10.0.0.5", true, false},
                      {"10.0.0.1", true, true}};
    for (const auto& i : interfaces) {
        EOSPFInterface item;
        EmProto_EIPMaskedAddress masked(Ip(i.address));
        masked.SetPrefixLength(30);
        item.SetIPAddressOnly(masked);
        item.SetMTU(1500);
        item.SetConnected(i.connected);
        item.SetEnabled(i.enabled);
        router.AddInterface(item);
    }
    CInterfaceRequirementsList list(1);
    CollectOspfInterfaceRequirements(&ospf, list);
    ASSERT_EQ(1u, list.Items().size());
    int32_t mask = 0;
    ASSERT_TRUE(list.Items()[0].GetMaskLength(mask));
    EXPECT_EQ(30, mask);
    const auto& links = list.Items()[0].GetLinks();
    ASSERT_EQ(2u, links.size());
    EXPECT_EQ(CInterfaceRequirementsLink::kOspf, links[0]->serverKind);
    EXPECT_EQ("OSPF", links[0]->protocolName);

    port.Common().ReportInterfaceRequirements(8);
    ASSERT_EQ(1u, host->tlvs.size());
    EXPECT_EQ(8, host->tlvs[0].hostHandle);
}

// Every enabled RIP router needs its address: the address of the interface
// it stands on when it has one.
TEST(InterfaceRequirementCollectors, RipRoutersThatAreEnabled)
{
    EConfigPort port;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.GetIPv4Item().SetEnabled(true);
    item.GetIPv4Item().SetAddress(Ip("10.9.0.1"));
    item.GetIPv4Item().SetPrefixLength(16);
    table.AddInterface(item);
    ERIPServer& rip = *port.Common().GetRIPRoot();
    rip.SetInterfaceTable(&table);
    const struct {
        const char* address;
        bool enabled;
        uint32_t interfaceId;
    } routers[] = {{"10.0.0.1", true, 0}, {"10.0.0.9", false, 0}, {"192.0.2.3", true, 1}};
    for (const auto& r : routers) {
        ERIPRouter router;
        EmProto_EIPMaskedAddress masked(Ip(r.address));
        masked.SetPrefixLength(30);
        router.SetAddress(masked);
        router.SetEnabled(r.enabled);
        router.SetInterfaceId(r.interfaceId);
        rip.AddRouter(router);
    }
    CInterfaceRequirementsList list(1);
    CollectRipInterfaceRequirements(&rip, list);
    ASSERT_EQ(2u, list.Items().size());
    const struct {
        const char* address;
        int32_t mask;
        std::vector<uint32_t> path;
    } expected[] = {{"10.0.0.1", 30, {0, 1, 1}}, {"10.9.0.1", 16, {0, 1, 3}}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.address);
        const auto found = std::find_if(list.Items().begin(), list.Items().end(), [&](const CInterfaceRequirements& r) {
            EmProto_EIPAddress a;
            return r.GetIPAddress(a) && a == Ip(e.address);
        });
        ASSERT_NE(found, list.Items().end());
        int32_t mask = 0;
        bool connected = false;
        ASSERT_TRUE(found->GetMaskLength(mask));
        EXPECT_EQ(e.mask, mask);
        ASSERT_TRUE(found->GetConnected(connected));
        EXPECT_TRUE(connected);
        ASSERT_EQ(1u, found->GetLinks().size());
        EXPECT_EQ(CInterfaceRequirementsLink::kRip, found->GetLinks()[0]->serverKind);
        EXPECT_EQ("RIP", found->GetLinks()[0]->protocolName);
        EXPECT_EQ(e.path, found->GetLinks()[0]->ids.AsVector());
    }
}

// Every enabled RIPng interface needs an interface of the port, with no
// address of its own: they merge into one requirement with a link each.
TEST(InterfaceRequirementCollectors, RipngInterfacesThatAreEnabled)
{
    EConfigPort port;
    ERIPngServer& ripng = *port.Common().GetRIPngRoot();
    ripng.AddRouter(ERIPngRouter());
    ripng.AddRouter(ERIPngRouter());
    for (bool enabled : {true, false, true}) {
        ERIPngInterface iface;
        iface.SetEnabled(enabled);
        ripng.GetRouter(1)->AddInterface(iface);
    }
    ERIPngInterface other;
    other.SetEnabled(true);
    ripng.GetRouter(2)->AddInterface(other);
    CInterfaceRequirementsList list(1);
    CollectRipngInterfaceRequirements(&ripng, list);
    ASSERT_EQ(1u, list.Items().size());
    CInterfaceRequirements merged = list.Items()[0];
    EmProto_EIPAddress address;
    EXPECT_FALSE(merged.GetIPAddress(address));
    bool connected = false;
    ASSERT_TRUE(merged.GetConnected(connected));
    EXPECT_TRUE(connected);
    std::vector<std::vector<uint32_t>> paths;
    for (const auto& link : merged.GetLinks()) {
        EXPECT_EQ(CInterfaceRequirementsLink::kRipng, link->serverKind);
        EXPECT_EQ("RIPNG", link->protocolName);
        paths.push_back(link->ids.AsVector());
    }
    EXPECT_EQ(paths, (std::vector<std::vector<uint32_t>>{{0, 1, 1, 1, 1}, {0, 1, 1, 1, 3}, {0, 1, 2, 1, 1}}));
    CInterfaceRequirementsList none(1);
    CollectRipngInterfaceRequirements(nullptr, none);
    EXPECT_TRUE(none.Items().empty());
}

TEST(InterfaceRequirementCollectors, RsvpEgressTailRangesNeedTheirTailAddresses)
{
    EConfigPort port;
    ERSVPServer& rsvp = *port.Common().GetRSVPRoot();
    rsvp.AddNeighborPair(ERSVPConfigNeighborPair());
    ERSVPConfigNeighborPair& pair = *rsvp.GetNeighborPairs().GetByID(1);
    const struct {
        int32_t role;
        bool enabled;
        int32_t sessionType;
        const char* start;
    } ranges[] = {{ERSVPConfigDestinationRange::kRoleEgress, true, 1, "10.1.0.1"},
                  {ERSVPConfigDestinationRange::kRoleIngress, true, 1, "10.2.0.1"},
                  {ERSVPConfigDestinationRange::kRoleEgress, false, 1, "10.3.0.1"},
                  {ERSVPConfigDestinationRange::kRoleEgress, true, 2, "10.4.0.1"}};
    for (const auto& r : ranges) {
        ERSVPConfigDestinationRange range;
        range.SetRole(r.role);
        range.SetEnabled(r.enabled);
        range.SetSessionType(r.sessionType);
        EmProto_EIPAddressRange addresses;
        addresses.SetStart(Ip(r.start));
        addresses.SetCount(2);
        range.SetTailAddresses(addresses);
        pair.AddTailRange(range);
    }
    CInterfaceRequirementsList list(1);
    CollectRsvpInterfaceRequirements(&rsvp, list);
    // Both addresses of the egress range, the P2MP ID of the egress P2MP one.
    ASSERT_EQ(3u, list.Items().size());
    const char* expected[] = {"10.1.0.1", "10.1.0.2", "10.4.0.1"};
    const uint32_t ranges4th[] = {1, 1, 4};
    const uint32_t indexes[] = {0, 1, 0};
    for (size_t i = 0; i < 3; ++i) {
        EmProto_EIPAddress address;
        ASSERT_TRUE(list.Items()[i].GetIPAddress(address));
        EXPECT_EQ(Ip(expected[i]), address);
        const auto& links = list.Items()[i].GetLinks();
        ASSERT_EQ(1u, links.size());
        EXPECT_EQ(CInterfaceRequirementsLink::kRsvpDestinationRange, links[0]->serverKind);
        EXPECT_EQ("RSVP", links[0]->protocolName);
        EXPECT_EQ((std::vector<uint32_t>{1, ranges4th[i]}), links[0]->ids.AsVector());
        EXPECT_TRUE(links[0]->hasIndex);
        EXPECT_EQ(indexes[i], links[0]->index);
    }
    CollectRsvpInterfaceRequirements(nullptr, list);
    EXPECT_EQ(3u, list.Items().size());
}

// Every pair, tail range and head range needs its addresses, and the
// walk is depth first: a pair, its tail ranges, each followed by its head
// ranges. All at one address, the rows merge into one requirement whose
// links keep the order in which the rows were added.
TEST(InterfaceRequirementCollectors, RsvpPairsTailsAndHeadsDepthFirst)
{
    EConfigPort port;
    ERSVPServer& rsvp = *port.Common().GetRSVPRoot();
    const EmProto_EIPAddressRange shared = [] {
        EmProto_EIPAddressRange r;
        r.SetStart(Ip("10.0.0.1"));
        r.SetCount(1);
        return r;
    }();
    for (int i = 0; i < 2; ++i) {
        ERSVPConfigNeighborPair pair;
        pair.SetEnabled(true);
        pair.SetOurAddress(Ip("10.0.0.1"));
        ERSVPConfigNeighborPair& added = *rsvp.GetNeighborPairs().GetByID(rsvp.AddNeighborPair(pair));
        ERSVPConfigDestinationRange tail;
        tail.SetEnabled(true);
        tail.SetRole(ERSVPConfigDestinationRange::kRoleEgress);
        tail.SetTailAddresses(shared);
        ERSVPConfigDestinationRange& range = *added.GetTailRange(added.AddTailRange(tail));
        ERSVPConfigSenderRange head;
        head.SetEnabled(true);
        head.SetHeadAddresses(shared);
        range.AddSenderRange(head);
    }
    CInterfaceRequirementsList list(1);
    CollectRsvpInterfaceRequirements(&rsvp, list);
    ASSERT_EQ(1u, list.Items().size());
    CInterfaceRequirements r = list.Items()[0];
    EmProto_EIPAddress address;
    ASSERT_TRUE(r.GetIPAddress(address));
    EXPECT_EQ(Ip("10.0.0.1"), address);
    bool connected = false;
    ASSERT_TRUE(r.GetConnected(connected)) << "the pair's row is connected";
    EXPECT_TRUE(connected);
    int32_t mask = 0;
    EXPECT_FALSE(r.GetMaskLength(mask));
    using L = CInterfaceRequirementsLink;
    const struct {
        int32_t kind;
        std::vector<uint32_t> path;
        bool hasIndex;
    } expected[] = {{L::kRsvpNeighborPair, {1}, false},         {L::kRsvpDestinationRange, {1, 1}, true},
                    {L::kRsvpSenderRange, {1, 1, 1, 1}, true}, {L::kRsvpNeighborPair, {2}, false},
                    {L::kRsvpDestinationRange, {2, 1}, true},  {L::kRsvpSenderRange, {2, 1, 1, 1}, true}};
    const auto& links = r.GetLinks();
    ASSERT_EQ(std::size(expected), links.size());
    for (size_t i = 0; i < links.size(); ++i) {
        EXPECT_EQ(expected[i].kind, links[i]->serverKind) << i;
        EXPECT_EQ("RSVP", links[i]->protocolName) << i;
        EXPECT_EQ(expected[i].path, links[i]->ids.AsVector()) << i;
        EXPECT_EQ(expected[i].hasIndex, links[i]->hasIndex) << i;
        if (links[i]->hasIndex) {
            EXPECT_EQ(0u, links[i]->index) << i;
        }
    }
}

// Which pairs and head ranges contribute, and the head range's row per
// address: a disabled pair gives no row of its own while its ranges still
// do; the head ranges of an ingress tail range count too; a disabled head
// range contributes nothing.
TEST(InterfaceRequirementCollectors, RsvpHeadRangesNeedEachHeadAddress)
{
    EConfigPort port;
    ERSVPServer& rsvp = *port.Common().GetRSVPRoot();
    ERSVPConfigNeighborPair pair;
    pair.SetEnabled(false);
    pair.SetOurAddress(Ip("10.0.0.9"));
    ERSVPConfigNeighborPair& added = *rsvp.GetNeighborPairs().GetByID(rsvp.AddNeighborPair(pair));
    ERSVPConfigDestinationRange tail;
    tail.SetEnabled(true);
    tail.SetRole(ERSVPConfigDestinationRange::kRoleIngress);
    ERSVPConfigDestinationRange& range = *added.GetTailRange(added.AddTailRange(tail));
    const struct {
        bool enabled;
        const char* start;
        uint32_t count;
    } heads[] = {{true, "10.2.0.1", 3}, {false, "10.3.0.1", 2}};
    for (const auto& h : heads) {
        ERSVPConfigSenderRange head;
        head.SetEnabled(h.enabled);
        EmProto_EIPAddressRange addresses;
        addresses.SetStart(Ip(h.start));
        addresses.SetCount(h.count);
        head.SetHeadAddresses(addresses);
        head.SetFirstLspId(1);
        head.SetLastLspId(2);  // two LSPs per address: the rows stay one per address
        range.AddSenderRange(head);
    }
    CInterfaceRequirementsList list(1);
    CollectRsvpInterfaceRequirements(&rsvp, list);
    ASSERT_EQ(3u, list.Items().size());
    const char* addresses[] = {"10.2.0.1", "10.2.0.2", "10.2.0.3"};
    for (uint32_t i = 0; i < 3; ++i) {
        CInterfaceRequirements r = list.Items()[i];
        EmProto_EIPAddress address;
        ASSERT_TRUE(r.GetIPAddress(address));
        EXPECT_EQ(Ip(addresses[i]), address);
        bool connected = false;
        EXPECT_FALSE(r.GetConnected(connected));
        const auto& links = r.GetLinks();
        ASSERT_EQ(1u, links.size());
        EXPECT_EQ(CInterfaceRequirementsLink::kRsvpSenderRange, links[0]->serverKind);
        EXPECT_EQ((std::vector<uint32_t>{1, 1, 1, 1}), links[0]->ids.AsVector());
        EXPECT_EQ(i, links[0]->index);
    }
}

TEST(InterfaceRequirementCollectors, CommonHandlersPublishTheirProtocolsList)
{
    RegisterConfigurationKeyNames();
    ScopedRecordingHost host;
    EConfigPort port;
    ProtocolHandler::PHOwnerCommonHandler ospf{
        "OSPF", true, {}, true, [](ProtocolConfig::PortCommon& common, CInterfaceRequirementsList& list) {
            CollectOspfInterfaceRequirements(common.GetOSPFRoot(), list);
        }};
    ProtocolHandler::PHOwnerCommonHandler bfd{"BFD", false};
    ospf.SendInterfaceRequirements(port.Common(), 4);
    bfd.SendInterfaceRequirements(port.Common(), 4);
    ASSERT_EQ(2u, host->tlvs.size());
    for (const auto& tlv : host->tlvs) {
        EXPECT_EQ(Record(EmProto_ConfigKeys::Message::InterfaceRequirements, {}), tlv.bytes);
    }
}
