// The IS-IS server's router list: it makes, copies and reads IS-IS routers
// only, and answers which system IDs its routers use.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "eISISRouterList.h"
#include "eISISServer.h"
#include "isisRouterTestSupport.h"

using namespace isisroutertest;
using isisconfigtest::Blob;

namespace {

EISISRouter WithSystemId(std::vector<unsigned char> id)
{
    EISISRouter r;
    r.SetSystemId(Blob(std::move(id)));
    return r;
}

}  // namespace

// Writes a list whose IDs have a gap, reads it over a filled list, and then reads a damaged
// archive.
TEST(ISISRouterList, ReadBackHoldsIsisRoutersUnderTheSameIds)
{
    EISISRouterList list;
    EISISRouter first = WithSystemId({1, 2, 3, 4, 5, 6});
    first.SetHostName("first");
    first.AddGrid(EIsisGrid());
    list.AddCopy(first);
    list.AddCopy(WithSystemId({1, 2, 3, 4, 5, 7}));
    // Erasing ID 1 and adding again gives the new router ID 3, since freed IDs aren't handed out
    // again. The list now holds IDs 2 and 3, so a reader that merely renumbered from 1 would be
    // caught.
    list.EraseByID(1);
    list.AddCopy(first);
    const std::string archive = Bytes(list);
    // rfind with position 0 only matches at the start of the text. The number after the two tokens
    // is the count of routers.
    EXPECT_EQ(archive.rfind(Token(0x1101001) + Token(0x1101001) + "2 ", 0), 0u);

    EISISRouterList read;
    // Three routers take IDs 1 to 3 beforehand, overlapping the archived 2 and 3, so an entry that
    // survived the read would show in the size or the contents.
    read.AddCopy(WithSystemId({9, 9, 9, 9, 9, 9}));
    read.AddCopy(WithSystemId({8, 8, 8, 8, 8, 8}));
    read.AddCopy(WithSystemId({7, 7, 7, 7, 7, 7}));
    lstest::Read(read, archive);
    ASSERT_EQ(read.Size(), 2u);
    for (uint32_t id : {2u, 3u}) {
        // The list is typed for the base router; the cast proves that reading made an IS-IS router
        // and not a plain one.
        const auto* router = dynamic_cast<const EISISRouter*>(read.GetByID(id));
        ASSERT_NE(router, nullptr) << id;
        EXPECT_EQ(router->GetLocalId(), id);
        EXPECT_EQ(Bytes(*router), Bytes(*list.GetByID(id)));
    }
    EXPECT_EQ(dynamic_cast<const EISISRouter*>(read.GetByID(3))->GetHostName(), "first");
    EXPECT_FALSE(read.HasSystemId(Blob({9, 9, 9, 9, 9, 9})));
    EXPECT_EQ(Bytes(read), archive);

    // The leading token is swapped for a 1 and the rest kept. The read must fail with the list's
    // own function named in the error, and it leaves the list empty: the routers held before the
    // call are gone as well.
    const auto error = ErrorOf([&] { lstest::Read(read, "1 " + archive.substr(Token(0x1101001).size())); });
    EXPECT_EQ(error.first, "EISISRouterList::SerializeIn");
    EXPECT_EQ(error.second, "EmProto_EArchive::SerializeError()");
    EXPECT_EQ(read.Size(), 0u);
}

// Covers the lookup of a single ID, the collection of all of them, and the use of that collection
// to pick a free one.
TEST(ISISRouterList, SystemIdsInUse)
{
    EISISRouterList list;
    EXPECT_FALSE(list.HasSystemId(Blob({1, 2, 3, 4, 5, 6})));
    list.AddCopy(WithSystemId({1, 2, 3, 4, 5, 6}));
    // The list accepts a second router with the same system ID; the collected set below holds that
    // ID once.
    list.AddCopy(WithSystemId({1, 2, 3, 4, 5, 6}));
    list.AddCopy(WithSystemId({0, 0, 0, 0, 0, 9}));
    EXPECT_TRUE(list.HasSystemId(Blob({1, 2, 3, 4, 5, 6})));
    // The match is exact in length as well as content: neither an extra trailing zero nor a
    // missing leading byte is tolerated.
    EXPECT_FALSE(list.HasSystemId(Blob({1, 2, 3, 4, 5, 6, 0})));
    EXPECT_FALSE(list.HasSystemId(Blob({2, 3, 4, 5, 6})));
    // The set starts with an ID that no router has. It is absent from the result, so collecting
    // replaces the contents instead of adding to them.
    EISISRouter::SystemIdSet ids = {Blob({7})};
    list.CollectSystemIds(ids);
    EXPECT_EQ(ids, (EISISRouter::SystemIdSet{Blob({1, 2, 3, 4, 5, 6}), Blob({0, 0, 0, 0, 0, 9})}));

    // A new router gets an ID no other router of the port uses.
    EISISRouter fresh;
    // The wanted ID is taken, so it moves on by 0x10000, which raises the fourth byte from 4 to 5
    // and leaves the last two alone.
    fresh.AssignUniqueSystemId(Blob({1, 2, 3, 4, 5, 6}), ids);
    EXPECT_EQ(fresh.GetSystemId(), Blob({1, 2, 3, 5, 5, 6}));
    EXPECT_FALSE(list.HasSystemId(fresh.GetSystemId()));
}

TEST(ISISRouterList, FactoriesMakeIndependentIsisRouters)
{
    EISISRouterFactory factory;
    EISISRouter source = WithSystemId({1, 2, 3, 4, 5, 6});
    // The factory returns a plain pointer that the caller owns, hence the unique_ptr. The source
    // is passed as its base type, yet the copy must be a full IS-IS router.
    std::unique_ptr<ELSRouter> copy(factory.CreateCopy(source));
    auto* router = dynamic_cast<EISISRouter*>(copy.get());
    ASSERT_NE(router, nullptr);
    // Adding to the copy only, then finding the source's grids still empty, shows that the lists
    // aren't shared.
    router->AddGrid(EIsisGrid());
    EXPECT_EQ(source.GetGrids().Size(), 0u);
    EXPECT_EQ(router->GetSystemId(), source.GetSystemId());
    std::unique_ptr<ELSRouter> made(factory.Create());
    EXPECT_NE(dynamic_cast<EISISRouter*>(made.get()), nullptr);
    // The cloned factory is a temporary that lives until the end of the statement, so the raw
    // pointer is usable only inside it.
    EXPECT_NE(dynamic_cast<EISISRouterFactory*>(factory.CloneFactory().get()), nullptr);

    EISISRouterListFactory lists;
    EISISRouterList list;
    list.AddCopy(source);
    std::unique_ptr<ELSRouterList> listCopy(lists.CreateCopy(list));
    ASSERT_NE(dynamic_cast<EISISRouterList*>(listCopy.get()), nullptr);
    ASSERT_NE(dynamic_cast<EISISRouter*>(listCopy->GetByID(1)), nullptr);
    EXPECT_EQ(Bytes(*listCopy), Bytes(list));
    // The cast selects the constructor that takes the base map, which has to give the same routers
    // and IDs as a copy of the list itself.
    EISISRouterList fromMap(static_cast<const ELSRouterList::Map&>(list));
    EXPECT_EQ(Bytes(fromMap), Bytes(list));
    EISISRouterList copied(list);
    copied.EraseByID(1);
    EXPECT_EQ(list.Size(), 1u);
}

TEST(ISISRouterList, TheServerHoldsIsisRouters)
{
    EISISServer server;
    EXPECT_NE(dynamic_cast<EISISRouterList*>(&server.GetRouterList()), nullptr);
    // A plain link-state router goes in, but the server's list stores an IS-IS router that has
    // taken over the base settings, here the enabled flag.
    ELSRouter plain;
    plain.SetEnabled(true);
    ASSERT_EQ(server.AddRouter(plain), 1u);
    const auto* router = dynamic_cast<const EISISRouter*>(server.GetRouterById(1));
    ASSERT_NE(router, nullptr);
    EXPECT_TRUE(router->IsEnabled());
    EXPECT_EQ(router->GetParent(), &server);

    server.SetEmulationMode(EISISServer::kModeTrill);
    // The mode has to travel with the server, and the copied router must report it too, not the
    // default mode.
    EISISServer copy(server);
    EXPECT_EQ(copy.GetEmulationMode(), EISISServer::kModeTrill);
    EXPECT_NE(dynamic_cast<const EISISRouter*>(copy.GetRouterById(1)), nullptr);
    EXPECT_EQ(dynamic_cast<const EISISRouter*>(copy.GetRouterById(1))->GetEmulationMode(), EISISServer::kModeTrill);
    // Reset returns the server to plain IS-IS mode and drops its routers, so router pointers taken
    // earlier mustn't be used after it.
    server.Reset();
    EXPECT_EQ(server.GetEmulationMode(), EISISServer::kModeIsis);
    EXPECT_EQ(server.GetRouterList().Size(), 0u);
}
