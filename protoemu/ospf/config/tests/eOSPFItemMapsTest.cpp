// The OSPF item types in the list components of their owners: after an add,
// a copy of the list, a swap and a read each item holds its key and the
// list's owner; a component of another class leaves no parent, a null one
// keeps it. And the protocol lists make the protocol's own objects.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

#include "lsTestSupport.h"
#include "eOSPFBierSubDomain.h"
#include "eOSPFInterface.h"
#include "eOSPFRouter.h"
#include "eOSPFSRMappingServerMapping.h"
#include "eOSPFUserLSA.h"
#include "eUniqueIDMapComponent.h"

using namespace lstest;

namespace ospfitemmaps {

template <typename T>
struct Binding;
template <>
struct Binding<EOSPFUserLSAGroup> {
    using Owner = EOSPFRouter;
    static const void* ParentOf(const EOSPFUserLSAGroup& g) { return g.GetParentRouter(); }
};
template <>
struct Binding<EOSPFUserLSA> {
    using Owner = EOSPFUserLSAGroup;
    static const void* ParentOf(const EOSPFUserLSA& l) { return l.GetParentGroup(); }
};
template <>
struct Binding<EOSPFBierSubDomain> {
    using Owner = EOSPFRouter;
    static const void* ParentOf(const EOSPFBierSubDomain& b) { return b.GetParent(); }
};
template <>
struct Binding<EOSPFSRMappingServerMapping> {
    using Owner = EOSPFInterface;
    static const void* ParentOf(const EOSPFSRMappingServerMapping& m) { return m.GetParent(); }
};

template <typename T>
void ExpectBound(const EmProto_eHal::EUniqueIDMapComponent2<T>& list, const void* owner, size_t count)
{
    ASSERT_EQ(list.Size(), count);
    for (auto it = list.Begin(); it != list.End(); ++it) {
        EXPECT_EQ(list.GetItem(it)->GetLocalId(), it->first);
        EXPECT_EQ(Binding<T>::ParentOf(*list.GetItem(it)), owner) << "ID " << it->first;
    }
}

const EmProto_eHal::ConfigComponent2* AsComponent(const EmProto_eHal::ConfigComponent2& c) { return &c; }

template <typename T>
class OSPFItemMap : public testing::Test {};
using Items = testing::Types<EOSPFUserLSAGroup, EOSPFUserLSA, EOSPFBierSubDomain, EOSPFSRMappingServerMapping>;
TYPED_TEST_SUITE(OSPFItemMap, Items);

}  // namespace ospfitemmaps

using namespace ospfitemmaps;

TYPED_TEST(OSPFItemMap, IdAndParentThroughEveryOperation)
{
    using List = EmProto_eHal::EUniqueIDMapComponent2<TypeParam>;
    typename Binding<TypeParam>::Owner first, second;
    List list, copy, moved;
    list.SetParent(AsComponent(first));
    copy.SetParent(AsComponent(second));
    moved.SetParent(AsComponent(second));
    list.AddNew();
    list.AddCopyWithID(5, TypeParam());
    EXPECT_TRUE(list.ModifyByID(1, TypeParam()));
    ExpectBound(list, &first, 2);

    copy.AddNew();
    copy.Assign(list);
    ExpectBound(copy, &second, 2);
    EXPECT_NE(copy.GetByID(5), list.GetByID(5));

    list.Swap(moved);
    ExpectBound(moved, &second, 2);
    EXPECT_EQ(list.Size(), 0u);

    Read(list, Bytes(moved));
    ExpectBound(list, &first, 2);
    EXPECT_EQ(Bytes(list), Bytes(moved));

    list.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    ExpectBound(list, &first, 2);
    list.SetParent(&kComponent);
    ExpectBound(list, nullptr, 2);
}

// The OSPF router list makes, reads and replaces OSPF routers by their own
// rule, though its map is declared on the link-state router.
TEST(OSPFItemMaps, RouterListHoldsOspfRouters)
{
    EOSPFRouterList list;
    const auto* made = list.GetItem(list.AddNew());
    EXPECT_EQ(typeid(*made), typeid(EOSPFRouter));
    EOSPFRouter source;
    source.SetLocalId(40);
    source.AddUserLSAGroup(EOSPFUserLSAGroup());
    EXPECT_TRUE(list.ModifyByID(1, source));
    const auto* router = dynamic_cast<const EOSPFRouter*>(list.GetByID(1));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetLocalId(), 1u);
    EXPECT_EQ(router->GetUserLSAGroups().Size(), 1u);
    EXPECT_EQ(router->GetUserLSAGroups().GetByID(1)->GetParentRouter(), router);

    EOSPFRouterList read;
    Read(read, Bytes(list));
    ASSERT_NE(dynamic_cast<const EOSPFRouter*>(read.GetByID(1)), nullptr);
    EXPECT_EQ(Bytes(read), Bytes(list));
}

// Each OSPF item type's two maps, under its owner and inside a list, by
// every constructor form.
TYPED_TEST(OSPFItemMap, EveryConstructorFormOfBothMaps)
{
    using Owner = typename Binding<TypeParam>::Owner;
    Owner owner;
    auto parentOf = [](const TypeParam& item) { return Binding<TypeParam>::ParentOf(item); };
    ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const Owner*>>(&owner, parentOf, &owner);
    ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const EmProto_eHal::ConfigComponent2*>>(
        AsComponent(owner), parentOf, &owner);
}

// A copy of the OSPF router list, by its list factory or by assignment,
// holds OSPF routers; the plain copy form of the map it is built on makes
// plain link-state routers, as its default factory does.
TEST(OSPFItemMaps, CopiedRouterListsHoldOspfRouters)
{
    EOSPFRouterList list;
    list.AddNew();
    list.AddNew();
    list.EraseByID(1);
    dynamic_cast<EOSPFRouter*>(list.GetByID(2))->AddUserLSAGroup(EOSPFUserLSAGroup());
    EOSPFRouterListFactory factory;
    std::unique_ptr<ELSList<ELSRouter>> copy(factory.CreateCopy(list));
    ASSERT_NE(dynamic_cast<EOSPFRouterList*>(copy.get()), nullptr);
    const auto* router = dynamic_cast<const EOSPFRouter*>(copy->GetByID(2));
    ASSERT_NE(router, nullptr);
    EXPECT_EQ(router->GetUserLSAGroups().Size(), 1u);
    EXPECT_EQ(copy->AddNew()->first, 3u);
    EXPECT_EQ(typeid(*copy->GetByID(3)), typeid(EOSPFRouter));

    EOSPFRouterList assigned;
    assigned.AssignList(list);
    EXPECT_EQ(typeid(*assigned.GetByID(2)), typeid(EOSPFRouter));

    using Map = EmProto_EUniqueIDMap<ELSRouter, const EmProto_eHal::ConfigComponent2*>;
    Map plain(static_cast<const Map&>(list));
    EXPECT_EQ(typeid(*plain.GetByID(2)), typeid(ELSRouter));
}
