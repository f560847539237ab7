// The six lists of the L2 VPN tree (interface ranges of an LDP router, VC
// ranges of an interface range, the four child lists of a VC range): their
// record, ID allocation, modification, copies, swaps, parents, reading and
// the stand-alone default factories of the LDP configuration events.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "eLDPRouter.h"
#include "eLDPServer.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCRange.h"
#include "vpnTestSupport.h"

using namespace vpntest;

namespace vpnmaps {

using EVPN::ConfigL2InterfaceRange;
using EVPN::ConfigL2VCRange;

// Per item type: the class that holds its list and how to reach the list.
template <typename T>
struct Binding;
template <>
struct Binding<ConfigL2InterfaceRange> {
    using Owner = ELDPRouter;
    static auto& List(Owner& o) { return o.GetInterfaceRanges(); }
};
template <>
struct Binding<ConfigL2VCRange> {
    using Owner = ConfigL2InterfaceRange;
    static auto& List(Owner& o) { return o.GetVCRanges(); }
};
template <>
struct Binding<EVPN::ConfigL2VplsMacRange> {
    using Owner = ConfigL2VCRange;
    static auto& List(Owner& o) { return o.GetVplsMacRanges(); }
};
template <>
struct Binding<EVPN::ConfigL2MacVlanRange> {
    using Owner = ConfigL2VCRange;
    static auto& List(Owner& o) { return o.GetMacVlanRanges(); }
};
template <>
struct Binding<EVPN::ConfigL2IPRange> {
    using Owner = ConfigL2VCRange;
    static auto& List(Owner& o) { return o.GetIpRanges(); }
};
template <>
struct Binding<EVPN::ConfigL2VCMultiSegment> {
    using Owner = ConfigL2VCRange;
    static auto& List(Owner& o) { return o.GetMultiSegments(); }
};

template <typename T>
using List = EmProto_eHal::EUniqueIDMapComponent2<T>;

// Every item is under its own ID and points at `owner`.
template <typename T>
void ExpectBound(const List<T>& list, const void* owner, unsigned count)
{
    ASSERT_EQ(list.Size(), count);
    EXPECT_EQ(list.GetCount(), count);
    for (auto it = list.Begin(); it != list.End(); ++it) {
        EXPECT_EQ(list.GetItem(it)->GetId(), it->first);
        EXPECT_EQ(list.GetIDAt(it), it->first);
        EXPECT_EQ(static_cast<const void*>(list.GetItem(it)->GetParent()), owner) << "ID " << it->first;
    }
}

template <typename T>
std::vector<uint32_t> Keys(const List<T>& list)
{
    std::vector<uint32_t> keys;
    for (auto it = list.Begin(); it != list.End(); ++it) keys.push_back(it->first);
    return keys;
}

const EmProto_eHal::ConfigComponent2* AsComponent(const EmProto_eHal::ConfigComponent2& c)
{
    return &c;
}

template <typename T>
class VPNItemMap : public testing::Test {};
using Items = testing::Types<ConfigL2InterfaceRange, ConfigL2VCRange, EVPN::ConfigL2VplsMacRange,
                             EVPN::ConfigL2MacVlanRange, EVPN::ConfigL2IPRange, EVPN::ConfigL2VCMultiSegment>;
TYPED_TEST_SUITE(VPNItemMap, Items);

}  // namespace vpnmaps

using namespace vpnmaps;

TYPED_TEST(VPNItemMap, EmptyListRecord)
{
    typename Binding<TypeParam>::Owner owner;
    auto& list = Binding<TypeParam>::List(owner);
    EXPECT_EQ(Bytes(list), "17829889 0 17829889 0 1 4294967295 0 ");
    list.AddNew();
    list.Clear();
    EXPECT_EQ(Bytes(list), "17829889 0 17829889 0 1 4294967295 0 ");
}

TYPED_TEST(VPNItemMap, IdsAreHandedOutAboveTheLastOne)
{
    typename Binding<TypeParam>::Owner owner;
    auto& list = Binding<TypeParam>::List(owner);
    for (uint32_t expected : {1u, 2u, 3u}) EXPECT_EQ(list.GetIDAt(list.AddNew()), expected);
    EXPECT_TRUE(list.EraseByID(1));
    EXPECT_FALSE(list.EraseByID(1));
    EXPECT_EQ(list.GetIDAt(list.AddNew()), 4u);
    EXPECT_TRUE(list.AddNewWithID(0) == list.End());
    EXPECT_TRUE(list.AddNewWithID(2) == list.End());
    EXPECT_EQ(list.GetIDAt(list.AddCopyWithID(1, TypeParam())), 1u);
    EXPECT_EQ(list.Size(), 4u);
    EXPECT_EQ(list.GetByID(9), nullptr);
    EXPECT_EQ(list.GetIDAt(list.Find(9)), 0u);
    EXPECT_FALSE(list.ModifyByID(9, TypeParam()));
    ExpectBound(list, &owner, 4);
}

TYPED_TEST(VPNItemMap, ModifyKeepsTheIdAndTheParent)
{
    typename Binding<TypeParam>::Owner owner, elsewhere;
    auto& list = Binding<TypeParam>::List(owner);
    auto& other = Binding<TypeParam>::List(elsewhere);
    list.AddNew();
    other.AddNew();
    other.AddNew();
    TypeParam* source = other.GetByID(2);
    ASSERT_EQ(static_cast<const void*>(source->GetParent()), &elsewhere);
    EXPECT_TRUE(list.ModifyByID(1, *source));
    EXPECT_EQ(Keys(list), std::vector<uint32_t>{1});
    ExpectBound(list, &owner, 1);
    EXPECT_TRUE(list.Modify(list.RBegin(), *source));
    ExpectBound(list, &owner, 1);
}

// A copy of the holder: the same IDs, a factory of its own, items that point
// at the copy, and the same next ID as the source.
TYPED_TEST(VPNItemMap, HolderCopiesAreDeep)
{
    using Owner = typename Binding<TypeParam>::Owner;
    Owner source;
    auto& list = Binding<TypeParam>::List(source);
    list.AddNew();
    list.AddNew();
    list.EraseByID(1);
    Owner copy(source);
    auto& copied = Binding<TypeParam>::List(copy);
    EXPECT_EQ(Keys(copied), Keys(list));
    EXPECT_NE(copied.GetFactory(), list.GetFactory());
    EXPECT_NE(copied.GetByID(2), list.GetByID(2));
    ExpectBound(copied, &copy, 1);
    ExpectBound(list, &source, 1);
    EXPECT_EQ(copied.GetIDAt(copied.AddNew()), list.GetIDAt(list.AddNew()));

    Owner assigned;
    Binding<TypeParam>::List(assigned).AddNew();
    assigned = source;
    EXPECT_EQ(Keys(Binding<TypeParam>::List(assigned)), Keys(list));
    ExpectBound(Binding<TypeParam>::List(assigned), &assigned, 2);
}

TYPED_TEST(VPNItemMap, SwapMovesItemsToTheOtherHolder)
{
    typename Binding<TypeParam>::Owner a, b;
    auto& first = Binding<TypeParam>::List(a);
    auto& second = Binding<TypeParam>::List(b);
    first.AddNew();
    first.AddNew();
    second.AddNew();
    first.Swap(second);
    ExpectBound(first, &a, 1);
    ExpectBound(second, &b, 2);
    EXPECT_EQ(first.GetIDAt(first.AddNew()), 2u);
    EXPECT_EQ(second.GetIDAt(second.AddNew()), 3u);
}

TYPED_TEST(VPNItemMap, ParentsOfAnotherClassAreNotKept)
{
    typename Binding<TypeParam>::Owner owner;
    auto& list = Binding<TypeParam>::List(owner);
    list.AddNew();
    list.AddNew();
    list.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    ExpectBound(list, &owner, 2);
    list.SetParent(AsComponent(kStranger));
    ExpectBound(list, nullptr, 2);
    list.SetParent(AsComponent(owner));
    ExpectBound(list, &owner, 2);
}

// Items read under their archived IDs; the next ID follows the archived
// generator, not the IDs read.
TYPED_TEST(VPNItemMap, ReadingKeepsArchivedIdsAndGenerator)
{
    typename Binding<TypeParam>::Owner owner;
    auto& list = Binding<TypeParam>::List(owner);
    list.AddNew();
    const std::string item = Bytes(TypeParam());
    Read(list, "17829889 2 5 " + item + "9 " + item + "17829889 20 1 4 6 8 10 4294967295 0 ");
    EXPECT_EQ(Keys(list), (std::vector<uint32_t>{5, 9}));
    EXPECT_TRUE(list.Find(5) != list.End());
    ExpectBound(list, &owner, 2);
    EXPECT_EQ(list.GetIDAt(list.AddNew()), 21u);

    // An ID of 0 or one already read is left out.
    Read(list, "17829889 3 0 " + item + "4 " + item + "4 " + item + "17829889 0 1 4294967295 0 ");
    EXPECT_EQ(Keys(list), std::vector<uint32_t>{4});
    EXPECT_EQ(SerializeErrorOf([&] { Read(list, "17829890 0 "); }),
              "EmProto_EUniqueIDMap<MapItem, ParentPType>::SerializeIn");
}

// The LDP configuration events make items with a stand-alone factory, read
// them and hand them to the holder, which stores a copy.
TYPED_TEST(VPNItemMap, StandAloneFactoryMakesItemsForTheHolder)
{
    EDefaultFactory<TypeParam> local;
    const auto factory = local.CloneFactory();
    ASSERT_TRUE(factory != nullptr);
    std::unique_ptr<TypeParam> made(factory->Create());
    ASSERT_TRUE(made != nullptr);
    EXPECT_EQ(typeid(*made), typeid(TypeParam));
    Read(*made, Bytes(TypeParam()));
    std::unique_ptr<TypeParam> copy(factory->CreateCopy(*made));
    EXPECT_EQ(Bytes(*copy), Bytes(*made));
    EXPECT_TRUE(EDefaultFactory<TypeParam>::New() != nullptr);

    typename Binding<TypeParam>::Owner owner;
    auto& list = Binding<TypeParam>::List(owner);
    const uint32_t id = list.GetIDAt(list.AddCopy(*made));
    EXPECT_EQ(id, 1u);
    EXPECT_NE(list.GetByID(id), made.get());
    ExpectBound(list, &owner, 1);
}

TEST(VPNItemMaps, RouterPathAndCopy)
{
    ELDPRouter router;
    router.SetId(3);
    std::vector<uint32_t> path;
    router.GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{1, 3}));
    router.SetParent(&kStranger);
    EXPECT_EQ(router.GetParent(), nullptr) << "no LDP root";
    const ELDPServer root;
    router.SetParent(&root);
    router.SetParent(nullptr);
    EXPECT_EQ(router.GetParent(), &root);
    router.GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{0, 1, 3}));

    router.GetInterfaceRanges().AddNew();
    const ELDPRouter copy(router);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetId(), 3u);
    ExpectBound(copy.GetInterfaceRanges(), &copy, 1);
    // A VC range of the router's interface range is found under the router.
    EVPN::ConfigL2InterfaceRange* ifr = router.GetInterfaceRanges().GetByID(1);
    ifr->AddVCRange(EVPN::ConfigL2VCRange());
    ifr->GetVCRangeAt(0)->GetIDPath(path);
    EXPECT_EQ(path, (std::vector<uint32_t>{0, 1, 3, 6, 1, 3, 1}));
}
