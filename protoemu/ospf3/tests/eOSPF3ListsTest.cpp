// The six lists of the OSPFv3 tree, whose items point at the list's owner:
// one typed table over them for the parent a list hands its items (null
// kept, another class giving none), the calls that reach the list through
// its map interface, clearing, the factory a copy owns, archives read back
// under the reader's owner and the owners' copies; and the interface ids
// the server's hooks hear, through the suite every such list shares.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>
#include <vector>

#include "interfaceIdHooksSuite.h"
#include "listTestSupport.h"
#include "ospf3TestSupport.h"

using testsupport::ListIds;

namespace ospf3lists {

class IdHooks : public EOSPF3ServerHooks {
public:
    explicit IdHooks(std::vector<uint32_t>& heard) : m_heard(heard) {}
    void InterfaceIdChanged(EOSPF3Interface&, uint32_t id) override { m_heard.push_back(id); }

private:
    std::vector<uint32_t>& m_heard;
};

struct Ospf3Interfaces {
    using Root = EOSPF3Server;
    using Owner = EOSPF3Router;
    static Owner& AddOwner(Root& root) { return *root.GetRouterByID(root.AddRouter(EOSPF3Router())); }
    static EOSPF3InterfaceList& Interfaces(Owner& owner) { return owner.GetInterfaceList(); }
    static void Listen(Root& root, std::vector<uint32_t>& heard)
    {
        root.AddHooks("ids", std::make_shared<IdHooks>(heard));
    }
};

}  // namespace ospf3lists

INSTANTIATE_TYPED_TEST_SUITE_P(OSPF3, InterfaceIdHooksSuite, testing::Types<ospf3lists::Ospf3Interfaces>);

namespace ospf3lists {

template <class O, class L, L& (O::*Get)()>
using Ospf3List = testsupport::OwnedList<O, L, Get>;

using R = EOSPF3Router;
using G = EOSPF3UserLSAGroup;
using Ospf3ListKinds = testing::Types<Ospf3List<EOSPF3Server, EOSPF3RouterList, &EOSPF3Server::GetRouterList>,
                                      Ospf3List<R, EOSPF3InterfaceList, &R::GetInterfaceList>,
                                      Ospf3List<R, EOSPF3RouteRangeList, &R::GetRouteRangeList>,
                                      Ospf3List<R, EOSPF3UserLSAGroupList, &R::GetUserLSAGroupList>,
                                      Ospf3List<R, EOSPF3NetworkRangeList, &R::GetNetworkRangeList>,
                                      Ospf3List<G, EOSPF3UserLSAList, &G::GetUserLSAs>>;

struct Stranger : EmProto_eHal::ConfigComponent2 {};

template <class T>
class Ospf3Lists : public testing::Test {};
TYPED_TEST_SUITE(Ospf3Lists, Ospf3ListKinds);

TYPED_TEST(Ospf3Lists, TheParentTheListHandsItsItems)
{
    typename TypeParam::Owner owner;
    auto& list = TypeParam::Of(owner);
    list.Clear();
    EXPECT_EQ(ArchiveText(list), "17829889 0 17829889 0 1 4294967295 0 ") << "the node adds nothing of its own";
    list.AddNew();
    list.AddNew();
    for (auto it = list.Begin(); it != list.End(); ++it) EXPECT_EQ(list.GetItem(it)->GetParent(), &owner);

    // Through the map interface, the node's own operation.
    typename TypeParam::List::Map& map = list;
    map.SetParent(nullptr);
    EXPECT_EQ(map.GetParent(), nullptr);
    EXPECT_EQ(list.GetByID(2)->GetParent(), &owner) << "null keeps every item's parent";
    const Stranger stranger;
    map.SetParent(&stranger);
    EXPECT_EQ(list.GetByID(1)->GetParent(), nullptr) << "a component of another class";
    map.SetParent(&owner);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &owner);

    // A list no owner has wired: its items have none.
    typename TypeParam::List alone;
    EXPECT_EQ(alone.GetItem(alone.AddNew())->GetParent(), nullptr);

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(list.GetIDAt(list.AddNew()), 1u) << "clearing resets the generator";
}

TYPED_TEST(Ospf3Lists, AssignAndArchivesThroughTheMapInterfaceParentToTheReceivingOwner)
{
    using Item = std::remove_pointer_t<decltype(TypeParam::Of(std::declval<typename TypeParam::Owner&>()).GetByID(0))>;
    typename TypeParam::Owner owner, other;
    auto& list = TypeParam::Of(owner);
    list.Clear();
    list.AddNewWithID(3);
    list.AddNewWithID(8);
    list.EraseByID(3);
    list.AddNew();

    typename TypeParam::List::Map& target = TypeParam::Of(other);
    target.Assign(list);
    EXPECT_EQ(ListIds(TypeParam::Of(other)), ListIds(list));
    for (auto it = target.Begin(); it != target.End(); ++it) EXPECT_EQ(target.GetItem(it)->GetParent(), &other);

    const typename TypeParam::List::Map& source = list;
    const std::string written = ArchiveText(source);
    typename TypeParam::Owner reader;
    typename TypeParam::List::Map& read = TypeParam::Of(reader);
    read.AddNew();
    EmProto_EArchive ar = TestReader(written);
    read.SerializeIn(ar);
    EXPECT_EQ(ar.Remaining(), 0u);
    EXPECT_EQ(ArchiveText(read), written) << "the same ids and generator state";
    for (auto it = read.Begin(); it != read.End(); ++it) EXPECT_EQ(read.GetItem(it)->GetParent(), &reader);

    // A copy owns a new default factory of its own, whatever made the
    // source's items.
    typename TypeParam::List held(&owner, EDefaultFactory<Item>::New());
    held.AddNew();
    const typename TypeParam::List copy(held);
    EXPECT_NE(copy.GetFactory(), held.GetFactory());
    EXPECT_EQ(typeid(*copy.GetFactory()), typeid(EDefaultFactory<Item>));
    EXPECT_EQ(copy.GetByID(1)->GetParent(), nullptr) << "until its owner wires it";
}

TYPED_TEST(Ospf3Lists, TheOwnersCopiesHoldTheirOwnItems)
{
    typename TypeParam::Owner owner;
    auto& list = TypeParam::Of(owner);
    list.Clear();
    list.AddNewWithID(4);
    const typename TypeParam::Owner copy(owner);
    typename TypeParam::Owner assigned;
    assigned = owner;
    using Owner = typename TypeParam::Owner;
    for (Owner* o : {&owner, const_cast<Owner*>(&copy), &assigned}) {
        const auto& l = TypeParam::Of(*o);
        EXPECT_EQ(ListIds(l), std::vector<uint32_t>{4});
        EXPECT_EQ(l.GetByID(4)->GetParent(), o);
        EXPECT_EQ(l.GetByID(4)->GetLocalId(), 4u);
    }
}

}  // namespace ospf3lists
