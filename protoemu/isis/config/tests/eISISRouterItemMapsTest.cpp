// Every router-level item in the map that holds it under its router: the
// map gives the copy its ID and the router, a replacement keeps both, the
// map's archive carries the items, and a copied map's items are copies.
#include <gtest/gtest.h>

#include "../../../ls/tests/lsTestSupport.h"
#include "eISISBierSubDomain.h"
#include "eISISCustomTLVs.h"
#include "eISISFlexAlgo.h"
#include "eISISGroupRange.h"
#include "eISISL2Grid.h"
#include "eISISMacRange.h"
#include "eISISRouter.h"
#include "eISISSPBMNetworkRange.h"
#include "eISISSPBTopologyRanges.h"
#include "eISISSRMappingServer.h"
#include "eISISSRv6.h"
#include "eISISUserLSP.h"
#include "eIsisGrid.h"
#include "eUniqueIDMapComponent.h"

using namespace lstest;

namespace routeritemmaps {

// These overloads hide that some items call their owner GetRouter and others GetParent, so the
// typed tests can ask any item the same question. A type added to the list below needs an overload
// here.
const EISISRouter* RouterOf(const EIsisGrid& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISUnicastMacRange& x) { return x.GetParent(); }
const EISISRouter* RouterOf(const EISISMulticastMacRange& x) { return x.GetParent(); }
const EISISRouter* RouterOf(const EISISSRMappingServer& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISSRv6LocatorEntry& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISRouterFlexAlgo& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISBierSubDomain& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISRouterCustomTLVs& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISGroupRange& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISL2Grid& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISL2TopologyRanges& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISSPBTopologyRanges& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISSPBMNetworkRange& x) { return x.GetRouter(); }
const EISISRouter* RouterOf(const EISISUserLSP& x) { return x.GetParent(); }

// The maps of the router's items: generic parents, and the router itself
// for the custom TLVs.
template <typename T>
struct MapOf {
    using Type = EmProto_eHal::EUniqueIDMapComponent2<T>;
    // The router passed here becomes the parent that the map hands to each item it takes in.
    static std::unique_ptr<Type> Make(const EISISRouter* router) { return std::make_unique<Type>(router); }
};
// The custom TLVs live in a map whose parent type is the router itself. The specialization keeps
// the same Make signature, so the test bodies need no special case.
template <>
struct MapOf<EISISRouterCustomTLVs> {
    using Type = EmProto_EUniqueIDMap<EISISRouterCustomTLVs, const EISISRouter*>;
    static std::unique_ptr<Type> Make(const EISISRouter* router) { return std::make_unique<Type>(router); }
};

// The fixture holds nothing; it only carries the item type into the tests.
template <typename T>
class ISISRouterItemMap : public testing::Test {};

using Items = testing::Types<EIsisGrid, EISISUnicastMacRange, EISISMulticastMacRange, EISISSRMappingServer,
                             EISISSRv6LocatorEntry, EISISRouterFlexAlgo, EISISBierSubDomain, EISISRouterCustomTLVs,
                             EISISGroupRange, EISISL2Grid, EISISL2TopologyRanges, EISISSPBTopologyRanges,
                             EISISSPBMNetworkRange, EISISUserLSP>;
// googletest needs the type list bound to the fixture before the first TYPED_TEST that uses it.
TYPED_TEST_SUITE(ISISRouterItemMap, Items);

// Follows two items through adding, replacing, archiving and erasing, and checks after the steps
// that could lose them that ID and router are still right.
TYPED_TEST(ISISRouterItemMap, HoldsCopiesUnderItsRouter)
{
    // Declared before the map, and so destroyed after it, because the map and its items point to
    // this router.
    EISISRouter router;
    // An ID that none of the items gets, so an item that took over its router's ID by mistake
    // would be noticed.
    router.SetLocalId(3);
    auto map = MapOf<TypeParam>::Make(&router);
    const TypeParam item;
    // AddCopy returns a position, which GetIDAt turns into the ID. IDs start at 1.
    const uint32_t first = map->GetIDAt(map->AddCopy(item));
    const uint32_t second = map->GetIDAt(map->AddCopy(item));
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 2u);
    const TypeParam* held = map->GetByID(second);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(held->GetLocalId(), 2u);
    EXPECT_EQ(RouterOf(*held), &router);

    // The new value brings neither an ID nor a router. The pointer taken before the call is read
    // again afterwards, so the replacement must be assigned into the existing entry rather than
    // put in a new one.
    EXPECT_TRUE(map->ModifyByID(second, TypeParam()));
    EXPECT_EQ(held->GetLocalId(), 2u);
    EXPECT_EQ(RouterOf(*held), &router);
    // No item has ID 9: the call reports false and adds nothing, as the size of 2 read back below
    // confirms.
    EXPECT_FALSE(map->ModifyByID(9, TypeParam()));

    const std::string archive = Bytes(*map);
    // The items read back must name the router this second map was made with; they get it from
    // their map.
    auto read = MapOf<TypeParam>::Make(&router);
    Read(*read, archive);
    EXPECT_EQ(read->Size(), 2u);
    EXPECT_EQ(Bytes(*read), archive);
    ASSERT_NE(read->GetByID(1), nullptr);
    EXPECT_EQ(RouterOf(*read->GetByID(1)), &router);

    EXPECT_TRUE(map->EraseByID(first));
    // Erasing the same ID again finds nothing and returns false, and the other item stays.
    EXPECT_FALSE(map->EraseByID(first));
    EXPECT_EQ(map->Size(), 1u);
}

TYPED_TEST(ISISRouterItemMap, NewParentsAndDeepAssignment)
{
    EISISRouter first;
    EISISRouter second;
    auto map = MapOf<TypeParam>::Make(&first);
    map->AddCopy(TypeParam());
    map->AddCopy(TypeParam());
    // Changing the map's parent has to reach the items already in it, not just those added later.
    map->SetParent(&second);
    for (uint32_t id : {1u, 2u}) EXPECT_EQ(RouterOf(*map->GetByID(id)), &second);

    // The target starts with three items and the source has two, so an assignment that appended or
    // merged would leave the wrong size.
    auto copy = MapOf<TypeParam>::Make(&first);
    copy->AddCopy(TypeParam());
    copy->AddCopy(TypeParam());
    copy->AddCopy(TypeParam());
    copy->Assign(*map);
    ASSERT_EQ(copy->Size(), 2u);
    EXPECT_NE(copy->GetByID(1), map->GetByID(1));
    // The contents come from the source but the parent doesn't: the source's items name second,
    // while the copies keep first, the router of their own map.
    EXPECT_EQ(RouterOf(*copy->GetByID(1)), &first);
    // Erasing from the source shows that the two maps share no items.
    EXPECT_TRUE(map->EraseByID(1));
    EXPECT_NE(copy->GetByID(1), nullptr);
    EXPECT_EQ(Bytes(*copy->GetByID(2)), Bytes(*map->GetByID(2)));
}

}  // namespace routeritemmaps
