// The child lists of the link-state base: what each list tells the items it
// takes in (parent, then ID, with the server's hooks in between), the plain
// router factory and its lists, and a child reference under a router.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "eConfigChildRef.h"
#include "lsTestSupport.h"

using namespace lstest;

namespace lslists {

// Hooks that log under their own name into one shared log, to see the order
// across several registered hook objects.
class NamedHooks : public ELSServerHooks {
public:
    NamedHooks(std::string name, std::vector<std::string>& log) : m_name(std::move(name)), m_log(log) {}

    void OnInterfaceParentChanged(ELSInterface& iface, const ELSRouter* router) override
    {
        m_log.push_back(m_name + " parent " + std::to_string(iface.GetLocalId()) + " " +
                        std::to_string(router ? router->GetLocalId() : 0));
    }
    void OnInterfaceLocalIdChanged(ELSInterface& iface, uint32_t id) override
    {
        m_log.push_back(m_name + " id " + std::to_string(iface.GetLocalId()) + " " + std::to_string(id));
    }

private:
    std::string m_name;
    std::vector<std::string>& m_log;
};

const void* ParentOf(const ELSRouter& r) { return r.GetParent(); }
const void* ParentOf(const ELSInterface& i) { return i.GetParent(); }
const void* ParentOf(const ELSRouteRange& g) { return g.GetParent(); }

// The owner class each item type's list expects as its parent.
template <typename T>
struct OwnerOf {
    using Type = ELSRouter;
};
template <>
struct OwnerOf<ELSRouter> {
    using Type = ELSServer;
};

template <typename T>
class LSListBinding : public testing::Test {};
using LSItems = testing::Types<ELSRouter, ELSInterface, ELSRouteRange>;
TYPED_TEST_SUITE(LSListBinding, LSItems);

}  // namespace lslists

using namespace lslists;

// Entering an interface into a router of a server with hooks: every hook
// object hears of the parent, then every one of the ID, before it is stored.
TEST(LSLists, InterfaceEntryHookOrder)
{
    ELSServer server;
    server.AddRouter(ELSRouter());
    std::vector<std::string> log;
    server.AddHooks("a", std::make_shared<NamedHooks>("a", log));
    server.AddHooks("b", std::make_shared<NamedHooks>("b", log));
    ELSRouter& router = *server.GetRouterList().GetByID(1);
    EXPECT_EQ(router.AddInterface(ELSInterface()), 1u);
    EXPECT_EQ(log, (std::vector<std::string>{"a parent 0 1", "b parent 0 1", "a id 0 1", "b id 0 1"}));

    // A replacement puts parent and ID back the same way.
    log.clear();
    EXPECT_TRUE(router.ModifyInterface(1, ELSInterface()));
    EXPECT_EQ(log, (std::vector<std::string>{"a parent 0 1", "b parent 0 1", "a id 0 1", "b id 0 1"}));

    // Without a server above the router nothing is called.
    log.clear();
    ELSRouter lone;
    lone.AddInterface(ELSInterface());
    EXPECT_TRUE(log.empty());
}

// The plain router factory gives every router, a copy included, plain list
// factories of its own.
TEST(LSLists, DefaultRouterFactory)
{
    EDefaultFactory<ELSRouter> local;
    EFactory<ELSRouter>::Holder factory = local.CloneFactory();
    EFactory<ELSRouter>::Holder second = factory->CloneFactory();
    EXPECT_NE(factory.get(), second.get());

    std::unique_ptr<ELSRouter> made(factory->Create());
    EXPECT_EQ(typeid(*made), typeid(ELSRouter));
    EXPECT_NE(dynamic_cast<ELSPlainInterfaceListFactory*>(&made->GetInterfaceListFactory()), nullptr);
    EXPECT_NE(dynamic_cast<ELSPlainRouteRangeListFactory*>(&made->GetRouteRangeListFactory()), nullptr);
    made->SetLocalId(4);
    made->AddInterface(ELSInterface());
    made->AddRouteRange(ELSRouteRange());

    std::unique_ptr<ELSRouter> copy(second->CreateCopy(*made));
    EXPECT_NE(&copy->GetInterfaceListFactory(), &made->GetInterfaceListFactory());
    EXPECT_NE(&copy->GetRouteRangeListFactory(), &made->GetRouteRangeListFactory());
    EXPECT_EQ(copy->GetLocalId(), 4u);
    EXPECT_EQ(copy->GetInterfaceList().Size(), 1u);
    EXPECT_EQ(copy->GetInterfaceById(1)->GetParent(), copy.get());
    made.reset();
    EXPECT_EQ(copy->AddInterface(ELSInterface()), 2u);
    EXPECT_EQ(copy->AddRouteRange(ELSRouteRange()), 2u);

    // A plain server's router list makes plain routers.
    ELSServer server;
    ELSRouter* router = server.GetRouterList().GetItem(server.GetRouterList().AddNew());
    EXPECT_EQ(typeid(*router), typeid(ELSRouter));
    EXPECT_EQ(router->GetParent(), &server);
}

// The list instance of each item type: after add, copy, swap and read every
// item holds its key and the list's owner, seen through the component; a
// component of another class leaves no parent, a null one keeps it.
TYPED_TEST(LSListBinding, IdAndParentThroughEveryOperation)
{
    using Owner = typename OwnerOf<TypeParam>::Type;
    Owner first, second;
    ELSList<TypeParam> list, other;
    list.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&first));
    other.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&second));
    list.AddNew();
    list.AddCopy(TypeParam());
    list.AddCopyWithID(9, TypeParam());
    for (uint32_t id : {1u, 2u, 9u}) {
        ASSERT_NE(list.GetByID(id), nullptr);
        EXPECT_EQ(list.GetByID(id)->GetLocalId(), id);
        EXPECT_EQ(ParentOf(*list.GetByID(id)), &first);
    }

    other.AddNew();
    other.Assign(list);
    ASSERT_EQ(other.Size(), 3u);
    EXPECT_EQ(ParentOf(*other.GetByID(9)), &second);
    EXPECT_EQ(other.GetByID(9)->GetLocalId(), 9u);

    ELSList<TypeParam> empty;
    empty.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(&second));
    list.Swap(empty);
    EXPECT_EQ(list.Size(), 0u);
    EXPECT_EQ(ParentOf(*empty.GetByID(2)), &second);

    const std::string archive = Bytes(empty);
    list.AddNew();
    Read(list, archive);
    ASSERT_EQ(list.Size(), 3u);
    EXPECT_EQ(ParentOf(*list.GetByID(9)), &first);
    EXPECT_EQ(list.GetByID(9)->GetLocalId(), 9u);
    EXPECT_EQ(Bytes(list), archive);

    list.SetParent(static_cast<const EmProto_eHal::ConfigComponent2*>(nullptr));
    EXPECT_EQ(ParentOf(*list.GetByID(1)), &first);
    list.SetParent(&kComponent);
    EXPECT_EQ(ParentOf(*list.GetByID(1)), nullptr);
}

// A child reference under a router: the router's path, the list and the ID.
TEST(LSLists, ChildReferenceUnderARouter)
{
    ELSServer server;
    server.AddRouter(ELSRouter());
    server.AddRouter(ELSRouter());
    EConfigChildRef<ELSRouter> child;
    child.SetParent(server.GetRouterById(2));
    child.SetID(6);
    EmProto_EComponentId path;
    child.GetComponentId(path, 4);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2, 4, 6}));
}

namespace lslists {

// Route ranges that count themselves, and whose copy throws when armed.
int g_rangesAlive = 0;
int g_copiesBeforeFailure = -1;

class CountedRange : public ELSRouteRange {
public:
    CountedRange() { ++g_rangesAlive; }
    explicit CountedRange(const ELSRouteRange& other) : ELSRouteRange(other)
    {
        if (g_copiesBeforeFailure == 0) throw std::runtime_error("copy failed");
        if (g_copiesBeforeFailure > 0) --g_copiesBeforeFailure;
        ++g_rangesAlive;
    }
    CountedRange& operator=(const CountedRange& other)
    {
        ELSRouteRange::Assign(other);
        return *this;
    }
    ~CountedRange() override { --g_rangesAlive; }
};

class CountedRangeFactory : public EFactory<ELSRouteRange> {
public:
    ELSRouteRange* Create() override { return new CountedRange(); }
    ELSRouteRange* CreateCopy(const ELSRouteRange& source) override { return new CountedRange(source); }
    Holder CloneFactory() const override { return Holder(new CountedRangeFactory()); }
};

}  // namespace lslists

// The plain list factories of a router: every list they make is new and
// empty, without a parent until its owner gives it one; a copy holds clones
// under the same IDs and goes on from the source's next ID.
TEST(LSLists, PlainListFactoriesMakeNewListsAndCopies)
{
    ELSPlainInterfaceListFactory interfaces;
    std::unique_ptr<ELSInterfaceList> one(interfaces.Create()), two(interfaces.Create());
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->GetParent(), nullptr);
    EXPECT_EQ(one->AddNew()->first, 1u);
    EXPECT_EQ(two->Size(), 0u);
    EXPECT_EQ(two->AddNew()->first, 1u);
    EXPECT_EQ(typeid(*one->GetByID(1)), typeid(ELSInterface));

    ELSRouter router;
    ELSPlainRouteRangeListFactory ranges;
    std::unique_ptr<ELSRouteRangeList> source(ranges.Create());
    source->SetParent(&router);
    for (int i = 0; i < 7; ++i) source->AddNew();
    for (uint32_t id : {1u, 3u, 4u, 6u, 7u}) source->EraseByID(id);
    std::unique_ptr<ELSRouteRangeList> copy(ranges.CreateCopy(*source));
    EXPECT_EQ(copy->GetParent(), nullptr);
    ASSERT_EQ(copy->Size(), 2u);
    EXPECT_NE(copy->GetByID(2), source->GetByID(2));
    EXPECT_EQ(copy->GetByID(5)->GetLocalId(), 5u);
    EXPECT_EQ(copy->AddNew()->first, 8u);
    EXPECT_EQ(source->Size(), 2u);
    EXPECT_EQ(source->GetByID(2)->GetParent(), &router);

    // A router the plain router factory makes owns both lists as parent.
    std::unique_ptr<ELSRouter> made(EDefaultFactory<ELSRouter>::New()->Create());
    EXPECT_EQ(made->GetInterfaceList().GetParent(), made.get());
    EXPECT_EQ(made->GetRouteRangeList().GetParent(), made.get());
}

// A list copy whose third clone throws leaves nothing behind: neither the
// two clones made nor the new list.
TEST(LSLists, AListCopyThatFailsLeavesNothing)
{
    using Factory = ELSListFactory<ELSRouteRange, CountedRangeFactory>;
    Factory lists;
    {
        std::unique_ptr<ELSRouteRangeList> source(lists.Create());
        for (int i = 0; i < 5; ++i) source->AddNew();
        EXPECT_EQ(g_rangesAlive, 5);
        g_copiesBeforeFailure = 2;
        EXPECT_THROW(std::unique_ptr<ELSRouteRangeList>(lists.CreateCopy(*source)), std::runtime_error);
        g_copiesBeforeFailure = -1;
        EXPECT_EQ(g_rangesAlive, 5);
        EXPECT_EQ(source->Size(), 5u);
    }
    EXPECT_EQ(g_rangesAlive, 0);
}

// Each link-state item type's two maps, under its owner and inside a list,
// by every constructor form.
TYPED_TEST(LSListBinding, EveryConstructorFormOfBothMaps)
{
    using Owner = typename OwnerOf<TypeParam>::Type;
    Owner owner;
    auto parentOf = [](const TypeParam& item) { return ParentOf(item); };
    ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const Owner*>>(&owner, parentOf, &owner);
    ExpectConstructorForms<EmProto_EUniqueIDMap<TypeParam, const EmProto_eHal::ConfigComponent2*>>(&owner, parentOf,
                                                                                                   &owner);
}
