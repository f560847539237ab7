// The maps and factories of the RIPng items: parents and IDs given by the
// lists, the plain factories, copies of routers with their children, and
// the maps under a typed parent.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "eRIPngServer.h"
#include "ripngTestSupport.h"

using namespace ripngtest;

// The number given to Router is its router ID, not the key. The list hands out local IDs by
// itself, counting up from 1, so the copy of Router(1) gets ID 1 and the new router ID 2.
TEST(RIPngMaps, RouterListGivesTheServer)
{
    ERIPngServer server;
    ERIPngRouterList& list = server.GetRouterList();
    EXPECT_EQ(list.AddCopy(Router(1))->first, 1u);
    EXPECT_EQ(list.AddNew()->first, 2u);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &server);
    EXPECT_EQ(list.GetByID(2)->GetLocalId(), 2u);
    // A component that is no RIPng server leaves every router without one;
    // null leaves every server as it was.
    EmProto_eHal::ConfigComponent2 stranger;
    list.SetParent(&stranger);
    EXPECT_EQ(list.GetByID(1)->GetParent(), nullptr);
    // The server goes back in first, so that the null passed next has a parent to leave unchanged.
    list.SetParent(&server);
    list.SetParent(nullptr);
    EXPECT_EQ(list.GetByID(2)->GetParent(), &server);
}

TEST(RIPngMaps, InterfaceIdsAndTheLocalIdHook)
{
    ERIPngServer server;
    std::vector<std::string> log;
    server.AddRouter(Router(1));
    server.AddHooks("a", std::make_shared<RecordingHooks>(&log));
    ERIPngRouter& router = *server.GetRouter(1);
    // Interface(5) names the item the interface runs on. The value answered is the local ID the
    // router chose, which is 1 for the first interface.
    EXPECT_EQ(router.AddInterface(Interface(5)), 1u);
    EXPECT_EQ(router.AddInterface(Interface(6)), 2u);
    EXPECT_TRUE(router.RemoveInterface(1));
    // The lowest free ID above the last one given.
    EXPECT_EQ(router.AddInterface(Interface(7)), 3u);
    EXPECT_EQ(router.GetInterface(3)->GetParent(), &router);
    // The hooks hear of the new ID before it is stored, once the interface
    // has its router; ranges and routers given an ID tell nobody.
    router.AddRouteRange(Range("2001:db8::", 64, 1));
    server.GetRouterList().AddCopy(Router(2));
    // Each "0 to n" line shows the old local ID still 0 while the hooks are told of the new one.
    // The range and the second router add no line, which pins that they report nothing.
    EXPECT_EQ(log, (std::vector<std::string>{"h: attach", "h: interface local 0 to 1", "h: interface local 0 to 2",
                                             "h: router 1 removes interface 1", "h: interface local 0 to 3"}));
}

TEST(RIPngMaps, CopiedRoutersHoldClonesOfTheirChildren)
{
    ERIPngRouter source = Router(4);
    source.AddInterface(Interface(1));
    source.AddInterface(Interface(2));
    // The source now holds only interface 2 while its ID generator stands at 2. A copy that
    // renumbered its children or began a fresh generator would fail the checks on IDs 2 and 3
    // below.
    source.RemoveInterface(1);
    source.AddRouteRange(Range("2001:db8::", 64, 3));
    const auto factory = EDefaultFactory<ERIPngRouter>::New();
    std::unique_ptr<ERIPngRouter> copy(factory->CreateCopy(source));
    ASSERT_NE(copy->GetInterface(2), nullptr);
    // The copy must own separate interfaces whose parent is the copy. If they pointed back to the
    // source, lookups through the parent would reach the wrong router, or a destroyed one.
    EXPECT_NE(copy->GetInterface(2), source.GetInterface(2));
    EXPECT_EQ(copy->GetInterface(2)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetRouteRange(1)->GetParent(), copy.get());
    EXPECT_EQ(copy->GetInterfaceList().GetParent(), copy.get());
    EXPECT_EQ(copy->AddInterface(Interface(3)), 3u) << "the source's ID generator came along";
    // The factory's clone must copy as fully as the factory itself; comparing the texts covers the
    // router together with its children.
    const std::unique_ptr<ERIPngRouter> again(factory->CloneFactory()->CreateCopy(source));
    EXPECT_EQ(Text(*again), Text(source));

    std::unique_ptr<ERIPngRouter> made(factory->Create());
    EXPECT_EQ(made->GetUpdateInterval(), 30);
    EXPECT_EQ(made->GetUpdateIntervalOffset(), 5);
    EXPECT_EQ(made->GetRouteRangeList().GetParent(), made.get());
    std::unique_ptr<ERIPngInterface> iface(EDefaultFactory<ERIPngInterface>::New()->Create());
    EXPECT_EQ(iface->GetMetric(), 0);
    std::unique_ptr<ERIPngRouteRange> range(EDefaultFactory<ERIPngRouteRange>::New()->Create());
    EXPECT_EQ(range->GetAddress(), Ip("::"));
}

// The base EFactory answers null for everything asked of it here, and the working versions come
// from EDefaultFactory. A caller holding a plain factory must therefore expect null.
TEST(RIPngMaps, PlainFactoriesMakeNothing)
{
    EXPECT_EQ(EFactory<ERIPngRouter>().Create(), nullptr);
    EXPECT_EQ(EFactory<ERIPngRouter>().CreateCopy(ERIPngRouter()), nullptr);
    EXPECT_FALSE(EFactory<ERIPngRouter>().CloneFactory());
    EXPECT_EQ(EFactory<ERIPngInterface>().Create(), nullptr);
    EXPECT_EQ(EFactory<ERIPngRouteRange>().Create(), nullptr);
    EXPECT_EQ(EFactory<ERIPngRouterList>().Create(), nullptr);
    EXPECT_FALSE(EFactory<ERIPngInterfaceList>().CloneFactory());

    // The default list factories: an empty list with no parent, and copies.
    ERIPngRouter router;
    router.AddInterface(Interface(8));
    const auto lists = EDefaultFactory<ERIPngInterfaceList>::New();
    std::unique_ptr<ERIPngInterfaceList> empty(lists->Create());
    EXPECT_EQ(empty->Size(), 0u);
    EXPECT_EQ(empty->GetParent(), nullptr);
    // The list being copied has the router as its parent. The copy drops that parent but keeps the
    // items under their IDs, so interface 8 is still found at ID 1.
    std::unique_ptr<ERIPngInterfaceList> copy(lists->CreateCopy(router.GetInterfaceList()));
    EXPECT_EQ(copy->GetParent(), nullptr);
    EXPECT_EQ(copy->GetByID(1)->GetInterfaceId(), 8);
    // Dereferencing gives typeid the dynamic type, so a clone that fell back to the base factory
    // would be noticed.
    EXPECT_EQ(typeid(*lists->CloneFactory()), typeid(EDefaultFactory<ERIPngInterfaceList>));
}

TEST(RIPngMaps, TypedParentInstances)
{
    ERIPngServer server;
    EmProto_EUniqueIDMap<ERIPngRouter, const ERIPngServer*> routers(&server);
    EXPECT_EQ(routers.GetItem(routers.AddCopy(Router(1)))->GetParent(), &server);
    ERIPngRouter router;
    EmProto_EUniqueIDMap<ERIPngInterface, const ERIPngRouter*> interfaces;
    interfaces.AddCopy(Interface(3));
    EXPECT_EQ(interfaces.GetByID(1)->GetParent(), nullptr);
    // The interface was stored while the map had no parent, so SetParent has to pass the router on
    // to items already held as well as to later ones.
    interfaces.SetParent(&router);
    EXPECT_EQ(interfaces.GetByID(1)->GetParent(), &router);
    EmProto_EUniqueIDMap<ERIPngRouteRange, const ERIPngRouter*> ranges(&router);
    ranges.AddCopy(Range("2001:db8::", 64, 1));
    // As with the lists, copying the map leaves the parent behind while IDs and contents stay.
    const EmProto_EUniqueIDMap<ERIPngRouteRange, const ERIPngRouter*> copy(ranges);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(Text(*copy.GetByID(1)), Text(*ranges.GetByID(1)));
}

// A replacement keeps the stored object's ID and parent.
TEST(RIPngMaps, ModifyKeepsIdAndParent)
{
    ERIPngServer server;
    server.AddRouter(Router(1));
    server.AddRouter(Router(2));
    ERIPngRouter replacement = Router(44);
    // The replacement brings its own local ID 9, which must lose against the stored ID 2.
    replacement.SetLocalId(9);
    replacement.AddInterface(Interface(5));
    EXPECT_TRUE(server.GetRouterList().ModifyByID(2, replacement));
    const ERIPngRouter& stored = *server.GetRouter(2);
    EXPECT_EQ(stored.GetLocalId(), 2u);
    EXPECT_EQ(stored.GetParent(), &server);
    EXPECT_EQ(stored.GetRouterId(), 44);
    // The replacement's interface comes along, but as a child of the stored router, because the
    // replacement is a local object that goes away on its own.
    EXPECT_EQ(stored.GetInterface(1)->GetParent(), &stored);
}
