// Every IS-IS item type in the map that holds it in the configuration tree
// (a list component, an extended map or a plain map of its owner): after an
// add, a copy of the map, a swap and a read each item holds its key and the
// map's owner; a replacement keeps both; a list gives its items the owner
// seen through the component's class.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "lsTestSupport.h"
#include "eConfigChildRef.h"
#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISInterface.h"
#include "eISISL2Grid.h"
#include "eISISL2GridRanges.h"
#include "eISISL2InterestedVLANRanges.h"
#include "eISISL2NetworkTopology.h"
#include "eISISL2TopologyRanges.h"
#include "eISISL3NetworkTopology.h"
#include "eISISMacRange.h"
#include "eISISNetworkTopology.h"
#include "eISISRouter.h"
#include "eISISRouterList.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eISISUserLSP.h"
#include "eIsisGrid.h"
#include "eUniqueIDMapComponent.h"

using namespace lstest;

namespace isisitemmaps {

enum class Form { kList, kExtended, kPlain };

// Per item type: its owner class, the form of its live map, how it answers
// for its parent and whether a null component leaves that parent as it was.
template <typename T>
struct Binding;

#define ISIS_ITEM_MAP(Item, OwnerType, MapForm, Getter, NullKeeps)           \
    template <>                                                              \
    struct Binding<Item> {                                                   \
        using Owner = OwnerType;                                             \
        static constexpr Form kForm = Form::MapForm;                         \
        static constexpr bool kNullKeepsParent = NullKeeps;                  \
        static const void* ParentOf(const Item& item) { return item.Getter(); } \
    };

// The router's children.
ISIS_ITEM_MAP(EIsisGrid, EISISRouter, kList, GetRouter, false)
ISIS_ITEM_MAP(EISISUnicastMacRange, EISISRouter, kList, GetParent, true)
ISIS_ITEM_MAP(EISISMulticastMacRange, EISISRouter, kList, GetParent, true)
ISIS_ITEM_MAP(EISISGroupRange, EISISRouter, kList, GetRouter, true)
ISIS_ITEM_MAP(EISISL2Grid, EISISRouter, kList, GetRouter, true)
ISIS_ITEM_MAP(EISISL2TopologyRanges, EISISRouter, kList, GetRouter, true)
ISIS_ITEM_MAP(EISISSPBTopologyRanges, EISISRouter, kList, GetRouter, true)
ISIS_ITEM_MAP(EISISSPBMNetworkRange, EISISRouter, kList, GetRouter, true)
ISIS_ITEM_MAP(EISISSRMappingServer, EISISRouter, kList, GetRouter, false)
ISIS_ITEM_MAP(EISISSRv6LocatorEntry, EISISRouter, kList, GetRouter, false)
ISIS_ITEM_MAP(EISISRouterFlexAlgo, EISISRouter, kList, GetRouter, false)
ISIS_ITEM_MAP(EISISBierSubDomain, EISISRouter, kList, GetRouter, false)
ISIS_ITEM_MAP(EISISUserLSP, EISISRouter, kList, GetParent, true)
ISIS_ITEM_MAP(EISISRouterCustomTLVs, EISISRouter, kPlain, GetRouter, false)
ISIS_ITEM_MAP(EISISNetworkTopology, EISISRouter, kPlain, GetRouter, false)
// Below an interface, a locator, a grid or a set of ranges.
ISIS_ITEM_MAP(EISISInterfaceFlexAlgoApps, EISISInterface, kList, GetInterface, false)
ISIS_ITEM_MAP(EISISSRv6AdjSID, EISISInterface, kList, GetInterface, false)
ISIS_ITEM_MAP(EISISSRv6EndSID, EISISSRv6LocatorEntry, kList, GetLocator, false)
ISIS_ITEM_MAP(EISISL2GridUnicastMACRange, EISISL2Grid, kList, GetGrid, true)
ISIS_ITEM_MAP(EISISL2GridMulticastMACRange, EISISL2Grid, kList, GetGrid, true)
ISIS_ITEM_MAP(EISISL2GridMulticastIPGroupRange, EISISL2Grid, kList, GetGrid, true)
ISIS_ITEM_MAP(EISISL2GridOutsideLinks, EISISL2Grid, kList, GetGrid, true)
ISIS_ITEM_MAP(EISISL2TopologyRangesPerNetworkRange, EISISL2Grid, kList, GetGrid, true)
ISIS_ITEM_MAP(EISISL2InterestedVLANRanges, EISISL2TopologyRanges, kExtended, GetTopologyRange, false)
ISIS_ITEM_MAP(EISISL2InterestedVLANRangesPerNetworkRange, EISISL2TopologyRangesPerNetworkRange, kExtended,
              GetTopologyRange, false)
ISIS_ITEM_MAP(EISISSPBBaseVIDRange, EISISSPBTopologyRanges, kList, GetParent, true)
ISIS_ITEM_MAP(EISISSPBISidRanges, EISISSPBBaseVIDRange, kList, GetParent, true)
ISIS_ITEM_MAP(EISISSPBMNodeTopologyRange, EISISSPBMNetworkRange, kList, GetParent, true)
ISIS_ITEM_MAP(EISISSPBGridOutsideLinks, EISISSPBMNetworkRange, kList, GetParent, true)
ISIS_ITEM_MAP(EISISSPBMNodeBaseVIDRange, EISISSPBMNodeTopologyRange, kList, GetParent, true)
ISIS_ITEM_MAP(EISISSPBNodeISIDRange, EISISSPBMNodeBaseVIDRange, kList, GetParent, true)
// The simulated topologies.
ISIS_ITEM_MAP(EISISNetworkTopologyNode, EISISNetworkTopology, kPlain, GetTopology, false)
ISIS_ITEM_MAP(EISISNetworkTopologyRtrLink, EISISNetworkTopology, kPlain, GetTopology, false)
ISIS_ITEM_MAP(EISISNetworkTopologyLinkNode, EISISNetworkTopologyNode, kPlain, GetNode, false)
ISIS_ITEM_MAP(EIsisNetworkTopologyNodeRoutes, EISISL3NetworkTopologyData, kPlain, GetTopology, false)
ISIS_ITEM_MAP(EISISL2NodeTopologyRange, EISISL2NetworkTopologyData, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISL2NodeUnicastMacRange, EISISL2NetworkTopologyData, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISL2NodeMulticastMacRange, EISISL2NetworkTopologyData, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISL2NodeMulticastIPGroupRange, EISISL2NetworkTopologyData, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISL2NodeInterestedVLANRange, EISISL2NodeTopologyRange, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISSPBNodeTopologyRange, EISISSPBNetworkTopologyData, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISSPBNodeBaseVIDRange, EISISSPBNodeTopologyRange, kPlain, GetParent, false)
ISIS_ITEM_MAP(EISISSPBMNodeISIDRange, EISISSPBNodeBaseVIDRange, kPlain, GetParent, false)

#undef ISIS_ITEM_MAP

template <typename T>
struct Live {
    using B = Binding<T>;
    using Owner = typename B::Owner;
    using Map = std::conditional_t<
        B::kForm == Form::kList, EmProto_eHal::EUniqueIDMapComponent2<T>,
        std::conditional_t<B::kForm == Form::kExtended, EUniqueIDMapEx<T>, EmProto_EUniqueIDMap<T, const Owner*>>>;
    using ParentValue = std::conditional_t<B::kForm == Form::kPlain, const Owner*, const EmProto_eHal::ConfigComponent2*>;

    static ParentValue Of(const Owner& owner) { return static_cast<ParentValue>(&owner); }
    // Built empty, then given its owner, as the owners do.
    static std::unique_ptr<Map> Make(const Owner& owner)
    {
        auto map = std::make_unique<Map>(nullptr);
        map->SetParent(Of(owner));
        return map;
    }
    static uint32_t IdOf(const T& item) { return EmProto_EUniqueIDMapTraits<T, ParentValue>::GetID(item); }
};

// Every item of the map holds its key and has `owner` as its parent.
template <typename T>
void ExpectBound(typename Live<T>::Map& map, const void* owner, size_t count)
{
    ASSERT_EQ(map.Size(), count);
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const T* item = map.GetItem(it);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(Live<T>::IdOf(*item), it->first);
        EXPECT_EQ(map.GetIDAt(it), it->first);
        EXPECT_EQ(Binding<T>::ParentOf(*item), owner) << "ID " << it->first;
    }
}

template <typename T>
class ISISItemMap : public testing::Test {};

using Items = testing::Types<
    EIsisGrid, EISISUnicastMacRange, EISISMulticastMacRange, EISISGroupRange, EISISL2Grid, EISISL2TopologyRanges,
    EISISSPBTopologyRanges, EISISSPBMNetworkRange, EISISSRMappingServer, EISISSRv6LocatorEntry, EISISRouterFlexAlgo,
    EISISBierSubDomain, EISISUserLSP, EISISRouterCustomTLVs, EISISNetworkTopology, EISISInterfaceFlexAlgoApps,
    EISISSRv6AdjSID, EISISSRv6EndSID, EISISL2GridUnicastMACRange, EISISL2GridMulticastMACRange,
    EISISL2GridMulticastIPGroupRange, EISISL2GridOutsideLinks, EISISL2TopologyRangesPerNetworkRange,
    EISISL2InterestedVLANRanges, EISISL2InterestedVLANRangesPerNetworkRange, EISISSPBBaseVIDRange, EISISSPBISidRanges,
    EISISSPBMNodeTopologyRange, EISISSPBGridOutsideLinks, EISISSPBMNodeBaseVIDRange, EISISSPBNodeISIDRange,
    EISISNetworkTopologyNode, EISISNetworkTopologyRtrLink, EISISNetworkTopologyLinkNode, EIsisNetworkTopologyNodeRoutes,
    EISISL2NodeTopologyRange, EISISL2NodeUnicastMacRange, EISISL2NodeMulticastMacRange,
    EISISL2NodeMulticastIPGroupRange, EISISL2NodeInterestedVLANRange, EISISSPBNodeTopologyRange,
    EISISSPBNodeBaseVIDRange, EISISSPBMNodeISIDRange>;
TYPED_TEST_SUITE(ISISItemMap, Items);

}  // namespace isisitemmaps

using namespace isisitemmaps;

TYPED_TEST(ISISItemMap, IdAndParentThroughAddCopySwapAndRead)
{
    using L = Live<TypeParam>;
    typename L::Owner first, second, third;
    auto map = L::Make(first);
    map->AddNew();
    map->AddCopy(TypeParam());
    ASSERT_NE(map->AddCopyWithID(7, TypeParam()), map->End());
    ExpectBound<TypeParam>(*map, &first, 3);
    EXPECT_EQ(map->AddNew()->first, 8u);

    // A replacement keeps the item's ID and parent.
    const TypeParam* held = map->GetByID(2);
    EXPECT_TRUE(map->ModifyByID(2, TypeParam()));
    EXPECT_EQ(map->GetByID(2), held);
    ExpectBound<TypeParam>(*map, &first, 4);
    EXPECT_FALSE(map->ModifyByID(3, TypeParam()));

    // A copy of the map holds copies, parented to the copy's owner.
    auto copy = L::Make(second);
    copy->AddNew();
    copy->Assign(*map);
    ExpectBound<TypeParam>(*copy, &second, 4);
    EXPECT_NE(copy->GetByID(7), map->GetByID(7));
    EXPECT_EQ(Bytes(*copy), Bytes(*map));

    // A swap moves the items; they follow their new map's owner.
    auto empty = L::Make(third);
    map->Swap(*empty);
    EXPECT_EQ(map->Size(), 0u);
    ExpectBound<TypeParam>(*empty, &third, 4);
    EXPECT_EQ(empty->GetByID(2), held);
    EXPECT_EQ(map->AddNew()->first, 1u);
    EXPECT_EQ(empty->AddNew()->first, 9u);

    // Read back into a map that held items: the stored items under their
    // stored IDs, with the reading map's owner.
    const std::string archive = Bytes(*empty);
    Read(*map, archive);
    ExpectBound<TypeParam>(*map, &first, 5);
    EXPECT_EQ(Bytes(*map), archive);
    EXPECT_TRUE(map->EraseByID(9));
    EXPECT_EQ(map->GetByID(9), nullptr);
}

// Items whose parent is theirs alone: a copy (by construction or by move)
// starts with none, an assignment (of a copy, a moved object or itself)
// and a swap leave each side the parent it had.
template <typename T>
class ISISItemOwnParent : public testing::Test {};

using OwnParentItems = testing::Types<EISISUserLSP, EISISRouterCustomTLVs, EISISSRMappingServer, EISISSRv6AdjSID,
                                      EISISSRv6EndSID, EISISRouterFlexAlgo, EISISInterfaceFlexAlgoApps,
                                      EISISBierSubDomain, EISISL2GridUnicastMACRange, EISISL2GridMulticastMACRange,
                                      EISISL2GridMulticastIPGroupRange, EISISL2GridOutsideLinks, EISISSPBBaseVIDRange,
                                      EISISSPBISidRanges, EISISSPBMNodeTopologyRange, EISISSPBGridOutsideLinks,
                                      EISISSPBMNodeBaseVIDRange, EISISSPBNodeISIDRange, EISISSPBMNetworkRange,
                                      EISISSPBTopologyRanges, EISISL2NodeTopologyRange, EISISL2NodeUnicastMacRange,
                                      EISISL2NodeMulticastMacRange, EISISL2NodeMulticastIPGroupRange,
                                      EISISL2NodeInterestedVLANRange, EISISSPBNodeTopologyRange,
                                      EISISSPBNodeBaseVIDRange, EISISSPBMNodeISIDRange>;
TYPED_TEST_SUITE(ISISItemOwnParent, OwnParentItems);

TYPED_TEST(ISISItemOwnParent, ParentStaysWithItsObject)
{
    using L = Live<TypeParam>;
    using B = Binding<TypeParam>;
    typename L::Owner first, second;
    TypeParam a;
    a.SetParent(L::Of(first));
    TypeParam b;
    b.SetParent(L::Of(second));
    ASSERT_EQ(B::ParentOf(a), &first);
    ASSERT_EQ(B::ParentOf(b), &second);

    const TypeParam copy(a);
    EXPECT_EQ(B::ParentOf(copy), nullptr);
    TypeParam source(a);
    const TypeParam moved(std::move(source));
    EXPECT_EQ(B::ParentOf(moved), nullptr);

    b = a;
    EXPECT_EQ(B::ParentOf(b), &second);
    EXPECT_EQ(Bytes(b), Bytes(a));
    b = TypeParam();
    EXPECT_EQ(B::ParentOf(b), &second);
    EXPECT_EQ(Bytes(b), Bytes(TypeParam()));
    TypeParam& alias = a;
    a = alias;
    EXPECT_EQ(B::ParentOf(a), &first);

    if constexpr (requires { a.Swap(b); }) {
        a.Swap(b);
        EXPECT_EQ(B::ParentOf(a), &first);
        EXPECT_EQ(B::ParentOf(b), &second);
    }
}

// The items whose parent a copy, an assignment or a swap treats otherwise:
// what each leaves of the two sides' parents ("first" and "second" are the
// owners a and b had, "null" none), in the order copy, moved copy, a
// assigned to b, a new item assigned to b, a assigned to itself, then a
// and b after a swap of the two.
template <typename T>
std::string ParentFate()
{
    using L = Live<T>;
    using B = Binding<T>;
    typename L::Owner first, second;
    const auto name = [&](const T& item) -> std::string {
        const void* parent = B::ParentOf(item);
        return parent == nullptr ? "null" : parent == &first ? "first" : parent == &second ? "second" : "other";
    };
    std::string out;
    const auto made = [&](T& a, T& b) {
        a.SetParent(L::Of(first));
        b.SetParent(L::Of(second));
    };
    {
        T a, b;
        made(a, b);
        const T copy(a);
        out += name(copy);
        T source(a);
        const T moved(std::move(source));
        out += ' ' + name(moved);
    }
    {
        T a, b;
        made(a, b);
        b = a;
        out += ' ' + name(b);
        b.SetParent(L::Of(second));
        b = T();
        out += ' ' + name(b);
        T& alias = a;
        a = alias;
        out += ' ' + name(a);
    }
    if constexpr (requires(T& a, T& b) { a.Swap(b); }) {
        T a, b;
        made(a, b);
        a.Swap(b);
        out += ' ' + name(a) + ' ' + name(b);
    }
    return out;
}

TEST(ISISItemMaps, ParentFateOfCopiesAssignmentsAndSwaps)
{
    EXPECT_EQ(ParentFate<EIsisGrid>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISUnicastMacRange>(), "null null null null first first second");
    EXPECT_EQ(ParentFate<EISISMulticastMacRange>(), "null null null null first first second");
    EXPECT_EQ(ParentFate<EISISGroupRange>(), "null null null null null null second");
    EXPECT_EQ(ParentFate<EISISL2Grid>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISL2TopologyRanges>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISSRv6LocatorEntry>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISNetworkTopology>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISL2TopologyRangesPerNetworkRange>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISL2InterestedVLANRanges>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISL2InterestedVLANRangesPerNetworkRange>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISNetworkTopologyNode>(), "null null second second first first second");
    EXPECT_EQ(ParentFate<EISISNetworkTopologyRtrLink>(), "null null second second first");
    EXPECT_EQ(ParentFate<EISISNetworkTopologyLinkNode>(), "null null second second first");
    EXPECT_EQ(ParentFate<EIsisNetworkTopologyNodeRoutes>(), "null null second second first first second");
}

TYPED_TEST(ISISItemMap, NewParentValues)
{
    using L = Live<TypeParam>;
    typename L::Owner first;
    auto map = L::Make(first);
    map->AddNew();
    map->AddNew();
    map->SetParent(nullptr);
    const bool keeps = L::B::kForm != Form::kPlain && L::B::kNullKeepsParent;
    ExpectBound<TypeParam>(*map, keeps ? &first : nullptr, 2);
    if constexpr (L::B::kForm != Form::kPlain) {
        // A component of another class is no owner of these items.
        map->SetParent(Live<TypeParam>::Of(first));
        map->SetParent(&kComponent);
        ExpectBound<TypeParam>(*map, nullptr, 2);
    }
}

// Each IS-IS item type's maps, under its owner and (for those kept in
// lists) inside a list, by every constructor form.
TYPED_TEST(ISISItemMap, EveryConstructorFormOfItsMaps)
{
    using L = Live<TypeParam>;
    typename L::Owner owner;
    auto parentOf = [](const TypeParam& item) { return L::B::ParentOf(item); };
    ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const typename L::Owner*>>(&owner, parentOf, &owner);
    if constexpr (L::B::kForm != Form::kPlain) {
        ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const EmProto_eHal::ConfigComponent2*>>(
            L::Of(owner), parentOf, &owner);
    }
}

// The topology's own ID and router reach its data object too.
TEST(ISISItemMaps, TopologyPassesIdAndRouterToItsData)
{
    EISISRouter router;
    EISISRouter::NetworkTopologyList topologies(&router);
    auto it = topologies.AddCopyWithID(4, EISISNetworkTopology(std::make_shared<EISISL3NetworkTopologyData>()));
    ASSERT_NE(it, topologies.End());
    const EISISNetworkTopology& topology = *topologies.GetItem(it);
    EXPECT_EQ(topology.GetData().GetRouter(), &router);
    EXPECT_EQ(topology.GetData().GetTopologyId(), 4u);
}

// The ranges of a simulated TRILL node are given no parent by their lists.
TEST(ISISItemMaps, TrillNodeRangesGetNoParentFromTheirLists)
{
    EISISRouter router;
    EISISTRILLNetworkTopologyNodeData node;
    node.AddUnicastMacRange(EISISUnicastMacRange());
    node.AddMulticastMacRange(EISISMulticastMacRange());
    EXPECT_EQ(node.GetUnicastMacRanges().GetByID(1)->GetParent(), nullptr);
    EXPECT_EQ(node.GetMulticastMacRanges().GetByID(1)->GetParent(), nullptr);
    EXPECT_EQ(node.GetUnicastMacRanges().GetParent(), nullptr);
}

// Child references under a grid and a set of SPB topology ranges take the
// owner's path, then the list index and their own ID.
TEST(ISISItemMaps, ChildReferencesUnderGridsAndSpbRanges)
{
    EISISRouter router;
    router.SetLocalId(3);
    EISISRouter::L2GridList grids;
    grids.SetParent(&router);
    grids.AddNew();
    EConfigChildRef<EISISL2Grid> gridChild;
    gridChild.SetParent(grids.GetByID(1));
    gridChild.SetID(5);
    EmProto_EComponentId gridPath;
    grids.GetByID(1)->GetIDPath(gridPath);
    std::vector<uint32_t> expected = gridPath.AsVector();
    expected.insert(expected.end(), {12, 5});
    EmProto_EComponentId path;
    gridChild.GetComponentId(path, 12);
    EXPECT_EQ(path.AsVector(), expected);

    EISISSPBTopologyRanges ranges;
    EConfigChildRef<EISISSPBTopologyRanges> rangeChild;
    rangeChild.SetParent(&ranges);
    rangeChild.SetID(2);
    rangeChild.GetComponentId(path, 1);
    EmProto_EComponentId rangesPath;
    ranges.GetIDPath(rangesPath);
    expected = rangesPath.AsVector();
    expected.insert(expected.end(), {1, 2});
    EXPECT_EQ(path.AsVector(), expected);
}

// The IS-IS router list replaces a router by the IS-IS router's own rule,
// though its map is declared on the link-state router.
TEST(ISISItemMaps, RouterListReplacesByTheIsisRule)
{
    EISISRouterList list;
    list.AddNew();
    EISISRouter source;
    source.SetLocalId(30);
    source.SetHostName("replaced");
    source.AddGrid(EIsisGrid());
    EXPECT_TRUE(list.ModifyByID(1, source));
    const auto* router = dynamic_cast<const EISISRouter*>(list.GetByID(1));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetLocalId(), 1u);
    EXPECT_EQ(router->GetHostName(), "replaced");
    ASSERT_NE(router->GetGridAt(0), nullptr);
    EXPECT_EQ(router->GetGridAt(0)->GetRouter(), router);
}

// The default factories of the two group-range kinds that carry a family
// make IPv4 ranges.
TEST(ISISItemMaps, DefaultGroupRangesAreIpv4)
{
    EDefaultFactory<EISISL2GridMulticastIPGroupRange> grid;
    std::unique_ptr<EISISL2GridMulticastIPGroupRange> gridRange(grid.CloneFactory()->Create());
    EXPECT_FALSE(gridRange->IsIPv6());
    EDefaultFactory<EISISL2NodeMulticastIPGroupRange> node;
    std::unique_ptr<EISISL2NodeMulticastIPGroupRange> nodeRange(node.CloneFactory()->Create());
    EXPECT_FALSE(nodeRange->IsIpv6());
}
