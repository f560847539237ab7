// The child lists of the BGP tree, the root's neighbour ranges down to the
// leaves and their opaque value elements, as their owners use them: IDs
// given out, taken back and kept through modify and archive, and every item
// parented to the owner.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bgpConfigTestSupport.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPServer.h"
#include "eConfigTree.h"
#include "listTestSupport.h"
#include "testArchiveUtil.h"

using namespace EBGP;
using testsupport::ListIds;
using testsupport::LocalIdOf;

namespace {

// One owner with one of its lists.
template <class O, class L, L& (O::*Get)()>
struct ListOf {
    using Owner = O;
    using List = L;
    static List& Of(Owner& owner) { return (owner.*Get)(); }
};

using SenderSites = ListOf<ConfigL3Site, ConfigL3Site::SenderSites, &ConfigL3Site::GetSenderSites>;
using VPNRanges = ListOf<ConfigL3Site, ConfigL3Site::VPNRouteRanges, &ConfigL3Site::GetVPNRouteRanges>;
using LabelBlocks = ListOf<ConfigL2Site, ConfigL2Site::LabelBlocks, &ConfigL2Site::GetLabelBlocks>;
using Instances = ListOf<ConfigBGPES, ConfigBGPES::Instances, &ConfigBGPES::GetInstances>;
using Domains = ListOf<ConfigBGPEVI, ConfigBGPEVI::Domains, &ConfigBGPEVI::GetDomains>;
using DomainRanges = ListOf<ConfigBGPBroadCastDomain, ConfigBGPBroadCastDomain::MacRanges,
                            &ConfigBGPBroadCastDomain::GetMacRanges>;
using Addresses = ListOf<ConfigBGPEVPNMACAddressRange, ConfigBGPEVPNMACAddressRange::IPAddresses,
                         &ConfigBGPEVPNMACAddressRange::GetIPAddresses>;
using Routes = ListOf<ConfigUserDefinedAfiSafi, ConfigUserDefinedAfiSafi::Routes, &ConfigUserDefinedAfiSafi::GetRoutes>;
using N = ConfigNeighborRange;
using NeighborRouteRanges = ListOf<N, N::RouteRanges, &N::GetRouteRanges>;
using NeighborL3Sites = ListOf<N, N::L3Sites, &N::GetL3Sites>;
using NeighborMPLSRanges = ListOf<N, N::MPLSRouteRanges, &N::GetMPLSRouteRanges>;
using NeighborL2Sites = ListOf<N, N::L2Sites, &N::GetL2Sites>;
using NeighborOpaqueRanges = ListOf<N, N::OpaqueRouteRanges, &N::GetOpaqueRouteRanges>;
using NeighborAdVplsRanges = ListOf<N, N::AdVplsRanges, &N::GetAdVplsRanges>;
using NeighborUserFamilies = ListOf<N, N::UserDefinedAfiSafis, &N::GetUserDefinedAfiSafis>;
using NeighborSegments = ListOf<N, N::EthernetSegments, &N::GetEthernetSegments>;
using RootRanges = ListOf<EBGPServer, EBGPServer::NeighborRanges, &EBGPServer::GetNeighborRanges>;
using ReceiverSites = ListOf<ConfigL3Site, ConfigL3Site::ReceiverSites, &ConfigL3Site::GetReceiverSites>;
using UmhRanges = ListOf<ConfigL3Site, ConfigL3Site::UmhRouteRanges, &ConfigL3Site::GetUmhSelectionRouteRanges>;
using L3SiteOpaque = ListOf<ConfigL3Site, ConfigL3Site::OpaqueValueList, &ConfigL3Site::GetOpaqueValues>;
using L2MacRanges = ListOf<ConfigL2Site, ConfigL2Site::MacRanges, &ConfigL2Site::GetMacRanges>;
using SenderOpaque =
    ListOf<ConfigMcastSenderSite, ConfigMcastSenderSite::OpaqueValueList, &ConfigMcastSenderSite::GetOpaqueValues>;
using EviOpaque = ListOf<ConfigBGPEVI, ConfigBGPEVI::OpaqueValueList, &ConfigBGPEVI::GetOpaqueValues>;
using DomainOpaque =
    ListOf<ConfigBGPBroadCastDomain, ConfigBGPBroadCastDomain::OpaqueValueList, &ConfigBGPBroadCastDomain::GetOpaqueValues>;

// Whether the item's parent is `owner`, as the item's own parent type sees
// it (the root is the neighbour ranges' owner part).
template <class Item, class Owner>
bool ParentedTo(const Item& item, const Owner& owner)
{
    using Parent = decltype(item.GetParent());
    return item.GetParent() == static_cast<Parent>(&owner);
}

template <class L>
uint32_t Add(L& list)
{
    return list.GetIDAt(list.AddNew());
}

}  // namespace

template <class T>
class BGPConfigLists : public testing::Test {};

using BGPListKinds =
    testing::Types<SenderSites, VPNRanges, LabelBlocks, Instances, Domains, DomainRanges, Addresses, Routes,
                   NeighborRouteRanges, NeighborL3Sites, NeighborMPLSRanges, NeighborL2Sites, NeighborOpaqueRanges,
                   NeighborAdVplsRanges, NeighborUserFamilies, NeighborSegments, RootRanges, ReceiverSites, UmhRanges,
                   L3SiteOpaque, L2MacRanges, SenderOpaque, EviOpaque, DomainOpaque>;
TYPED_TEST_SUITE(BGPConfigLists, BGPListKinds);

TYPED_TEST(BGPConfigLists, IdsAreGivenTakenBackAndReused)
{
    typename TypeParam::Owner owner;
    auto& list = TypeParam::Of(owner);
    EXPECT_EQ(Add(list), 1u);
    EXPECT_EQ(Add(list), 2u);
    EXPECT_EQ(Add(list), 3u);
    EXPECT_TRUE(list.EraseByID(2));
    EXPECT_FALSE(list.EraseByID(2));
    EXPECT_EQ(Add(list), 4u);
    list.Clear();
    EXPECT_EQ(Add(list), 1u);
    EXPECT_EQ(list.GetIDAt(list.AddNewWithID(10)), 10u);
    EXPECT_EQ(Add(list), 11u);
    // A taken ID leaves the list as it was.
    EXPECT_TRUE(list.AddNewWithID(10) == list.End());
    EXPECT_EQ(list.Size(), 3u);
    EXPECT_EQ(list.GetIDAt(list.AddNewWithID(0xFFFFFFFF)), 0xFFFFFFFFu);
    // Past the highest ID the lowest free one comes back.
    EXPECT_EQ(Add(list), 2u);
    for (auto it = list.Begin(); it != list.End(); ++it) {
        EXPECT_TRUE(ParentedTo(*list.GetItem(it), owner));
    }
}

TYPED_TEST(BGPConfigLists, ModifyKeepsTheIdAndParentAndArchivesKeepTheIds)
{
    typename TypeParam::Owner owner;
    auto& list = TypeParam::Of(owner);
    Add(list);
    Add(list);
    Add(list);
    list.EraseByID(1);
    typename TypeParam::Owner other;
    auto& foreign = TypeParam::Of(other);
    Add(foreign);
    Add(foreign);
    EXPECT_TRUE(list.ModifyByID(3, *foreign.GetByID(2)));
    EXPECT_EQ(LocalIdOf(*list.GetByID(3)), 3u);
    EXPECT_TRUE(ParentedTo(*list.GetByID(3), owner));
    EXPECT_FALSE(list.ModifyByID(9, *foreign.GetByID(2)));

    EmProto_EArchive out = TestWriter();
    list.SerializeOut(out);
    EXPECT_EQ(out.ToText().rfind("17829889 2 ", 0), 0u);
    typename TypeParam::Owner read;
    auto& readList = TypeParam::Of(read);
    EmProto_EArchive in = TestReader(out.ToText());
    readList.SerializeIn(in);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_EQ(ListIds(readList), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(Add(readList), Add(list));

    // A copy of the owner holds clones under the same IDs, parented to it.
    const typename TypeParam::Owner copy(owner);
    const auto& copied = TypeParam::Of(const_cast<typename TypeParam::Owner&>(copy));
    EXPECT_EQ(ListIds(copied), ListIds(list));
    for (auto it = copied.Begin(); it != copied.End(); ++it) {
        EXPECT_TRUE(ParentedTo(*copied.GetItem(it), copy));
    }
}

// A segment starts with its own MAC range under ID 1; the ranges added
// after it, and a copy's clones, follow the list's rules.
TEST(BGPConfigLists, ASegmentsMacRangesStartWithItsOwn)
{
    ConfigBGPES segment;
    auto& ranges = segment.GetMacRanges();
    EXPECT_EQ(ListIds(ranges), (std::vector<uint32_t>{ConfigBGPES::kSegmentMacRangeId}));
    EXPECT_EQ(Add(ranges), 2u);
    EXPECT_EQ(Add(ranges), 3u);
    EXPECT_TRUE(ranges.EraseByID(2));
    EXPECT_EQ(Add(ranges), 4u);
    const ConfigBGPES copy(segment);
    EXPECT_EQ(ListIds(copy.GetMacRanges()), (std::vector<uint32_t>{1, 3, 4}));
    for (auto it = copy.GetMacRanges().Begin(); it != copy.GetMacRanges().End(); ++it) {
        EXPECT_TRUE(ParentedTo(*copy.GetMacRanges().GetItem(it), copy));
    }
    ranges.Clear();
    EXPECT_EQ(Add(ranges), 1u);
}

TEST(BGPConfigLists, EvpnMacRangesKeepTheirUntypedParent)
{
    ConfigBGPES segment;
    EmProto_eHal::ConfigTree::AddCopyOf(segment.GetMacRanges(), ConfigBGPEVPNMACAddressRange());
    const ConfigBGPEVPNMACAddressRange* range = segment.GetMacRanges().GetByID(2);
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->GetParent(), &segment);
    EXPECT_EQ(range->ConfigL2MacAddressRange::GetParent(), nullptr);
}

TEST(BGPConfigLists, AnUnnamedOpaqueRangeIsNamedByItsId)
{
    EmProto_eHal::EUniqueIDMapComponent2<ConfigOpaqueRouteRange> ranges;
    EmProto_eHal::ConfigTree::AddCopyOf(ranges, ConfigOpaqueRouteRange());
    EXPECT_EQ(ranges.GetByID(1)->GetName(), "Opaque Route 1");
}
