// The maps and factories of the RIP items: parents and IDs given by the
// lists, the plain factories, and copies of lists made by other factories.
#include <gtest/gtest.h>

#include <memory>
#include <typeinfo>

#include "eRIPRouteRange.h"
#include "eRIPRouter.h"
#include "eRIPServer.h"
#include "ripTestSupport.h"

using namespace riptest;

TEST(RIPMaps, RangeListsGiveParentsAndIds)
{
    ERIPRouter router;
    ERIPRouteRangeList& list = router.GetRouteRangeList();
    EXPECT_EQ(list.GetParent(), &router);
    EXPECT_EQ(list.AddCopy(Range("10.0.0.0", 24, 1))->first, 1u);
    EXPECT_EQ(list.AddNew()->first, 2u);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &router);
    EXPECT_EQ(list.GetByID(2)->GetLocalId(), 2u);
    EXPECT_TRUE(list.EraseByID(1));
    // The lowest free ID above the last one given.
    EXPECT_EQ(list.AddNew()->first, 3u);

    // A component of another class leaves every range without a parent; a
    // null one leaves every parent as it was.
    EmProto_eHal::ConfigComponent2 stranger;
    list.SetParent(&stranger);
    EXPECT_EQ(list.GetByID(2)->GetParent(), nullptr);
    EXPECT_EQ(list.GetByID(3)->GetParent(), nullptr);
    list.SetParent(&router);
    list.SetParent(nullptr);
    EXPECT_EQ(list.GetParent(), nullptr);
    EXPECT_EQ(list.GetByID(2)->GetParent(), &router);

    // A replacement keeps the stored range's ID and parent.
    list.SetParent(&router);
    ERIPRouteRange other = Range("10.9.0.0", 16, 2, 5);
    other.SetID(44);
    EXPECT_TRUE(list.ModifyByID(3, other));
    EXPECT_EQ(list.GetByID(3)->GetLocalId(), 3u);
    EXPECT_EQ(list.GetByID(3)->GetParent(), &router);
    EXPECT_EQ(list.GetByID(3)->GetMetric(), 5u);
}

TEST(RIPMaps, TypedParentInstances)
{
    ERIPRouter router;
    EmProto_EUniqueIDMap<ERIPRouteRange, const ERIPRouter*> ranges(&router);
    EXPECT_EQ(ranges.GetItem(ranges.AddNew())->GetParent(), &router);
    ERIPServer server;
    EmProto_EUniqueIDMap<ERIPRouter, const ERIPServer*> routers;
    routers.AddCopy(Router("10.1.1.1", 24));
    EXPECT_EQ(routers.GetByID(1)->GetParent(), nullptr);
    routers.SetParent(&server);
    EXPECT_EQ(routers.GetByID(1)->GetParent(), &server);
    EmProto_EUniqueIDMap<ERIPRouter, const ERIPServer*> copy(routers);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(Bytes(*copy.GetByID(1)), Bytes(*routers.GetByID(1)));
}

TEST(RIPMaps, Factories)
{
    // The base factories make nothing.
    EXPECT_EQ(EFactory<ERIPRouteRange>().Create(), nullptr);
    EXPECT_EQ(EFactory<ERIPRouteRange>().CreateCopy(ERIPRouteRange()), nullptr);
    EXPECT_FALSE(EFactory<ERIPRouteRange>().CloneFactory());
    EXPECT_EQ(EFactory<ERIPRouter>().Create(), nullptr);
    EXPECT_FALSE(EFactory<ERIPRouterList>().CloneFactory());

    // Default routers come with range lists of their own, parented to them.
    for (auto& factory : [] {
             std::vector<EFactory<ERIPRouter>::Holder> all;
             all.push_back(EDefaultFactory<ERIPRouter>::New());
             all.push_back(EFactory<ERIPRouter>::Holder(new ERIPRouterFactory()));
             return all;
         }()) {
        std::unique_ptr<ERIPRouter> made(factory->Create());
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(typeid(made->GetRouteRangeListFactory()), typeid(EDefaultFactory<ERIPRouteRangeList>));
        EXPECT_EQ(made->GetRouteRangeList().GetParent(), made.get());
        made->AddRouteRange(Range("10.0.0.0", 24, 1));
        std::unique_ptr<ERIPRouter> copy(factory->CreateCopy(*made));
        EXPECT_NE(&copy->GetRouteRangeListFactory(), &made->GetRouteRangeListFactory());
        EXPECT_EQ(copy->GetRouteRange(1)->GetParent(), copy.get());
        EXPECT_NE(factory->CloneFactory().get(), nullptr);
    }

    // Router lists: empty, with no parent until their owner gives one.
    ERIPRouterListFactory lists;
    std::unique_ptr<ERIPRouterList> one(lists.Create()), two(lists.Create());
    EXPECT_NE(one.get(), two.get());
    EXPECT_EQ(one->GetParent(), nullptr);
    one->AddNew();
    EXPECT_EQ(two->Size(), 0u);
    EXPECT_EQ(two->AddNew()->first, 1u);
    EXPECT_EQ(typeid(*lists.CloneFactory()), typeid(ERIPRouterListFactory));
}

// A list of routers made by ERIPRouterFactory copies into a list whose
// routers the plain factory makes, each with a new range-list factory.
TEST(RIPMaps, ListCopiesAreMadeByThePlainFactories)
{
    ERIPServer server;
    ERIPRouterList source(&server, EFactory<ERIPRouter>::Holder(new ERIPRouterFactory()));
    source.AddCopy(Router("10.1.1.1", 24));
    source.AddCopy(Router("10.1.2.1", 24));
    source.EraseByID(1);
    source.GetByID(2)->AddRouteRange(Range("20.0.0.0", 24, 2));
    for (auto& factory : [] {
             std::vector<EFactory<ERIPRouterList>::Holder> all;
             all.push_back(EDefaultFactory<ERIPRouterList>::New());
             all.push_back(EFactory<ERIPRouterList>::Holder(new ERIPRouterListFactory()));
             return all;
         }()) {
        std::unique_ptr<ERIPRouterList> copy(factory->CreateCopy(source));
        EXPECT_EQ(copy->GetParent(), nullptr);
        EXPECT_EQ(typeid(*copy->GetFactory()), typeid(EDefaultFactory<ERIPRouter>));
        ASSERT_EQ(copy->Size(), 1u);
        const ERIPRouter* router = copy->GetByID(2);
        ASSERT_NE(router, nullptr);
        EXPECT_NE(router, source.GetByID(2));
        EXPECT_NE(&router->GetRouteRangeListFactory(), &source.GetByID(2)->GetRouteRangeListFactory());
        EXPECT_EQ(router->GetRouteRange(1)->GetParent(), router);
        EXPECT_EQ(copy->AddNew()->first, 3u);
    }
    EXPECT_EQ(source.Size(), 1u);
    EXPECT_EQ(source.GetByID(2)->GetParent(), &server);
}
