// The lists of a multicast tree: the owner as every item's parent (null
// keeps it, another class clears it), items made by the list's protocol
// whatever wrote the archive, assignment and copies keeping IDs and the ID
// generator under their own owner, the protocol lists' version word, and
// the default list factories of an owner built without a protocol.
#include <gtest/gtest.h>

#include <memory>
#include <type_traits>
#include <vector>

#include "listTestSupport.h"
#include "mcgmTestSupport.h"

using testsupport::ListIds;

namespace {

struct Stranger : EmProto_eHal::ConfigComponent2 {};

// Null leaves every item's owner, a stranger clears it, the owner again
// points them all back at it.
template <class L, class Owner>
void CheckParentHook(L& list, const Owner& owner)
{
    list.AddNew();
    list.AddNew();
    auto owners = [&] {
        std::vector<const void*> out;
        for (auto it = list.Begin(); it != list.End(); ++it) out.push_back(list.GetItem(it)->GetParent());
        return out;
    };
    const std::vector<const void*> mine(list.Size(), &owner);
    const std::vector<const void*> none(list.Size(), nullptr);
    EXPECT_EQ(owners(), mine);
    list.SetParent(nullptr);
    EXPECT_EQ(owners(), mine);
    const Stranger stranger;
    list.SetParent(&stranger);
    EXPECT_EQ(owners(), none);
    list.SetParent(&owner);
    EXPECT_EQ(owners(), mine);
}

// Each protocol factory derives from the bare factory of its type, each
// protocol list from the list node of its item type.
template <class Factory, class Made>
constexpr bool kFactoryOf = std::is_base_of_v<EFactory<Made>, Factory> &&
                            !std::is_base_of_v<EDefaultFactory<Made>, Factory>;
static_assert(kFactoryOf<EIGMPv3HostFactory, EMCGMHost> && kFactoryOf<EMLDHostFactory, EMCGMHost>);
static_assert(kFactoryOf<EIGMPv3RouterFactory, EMCGMRouter> && kFactoryOf<EMLDRouterFactory, EMCGMRouter>);
static_assert(kFactoryOf<EIGMPv3GroupRangeFactory, EMCGMGroupRange> &&
              kFactoryOf<EMLDGroupRangeFactory, EMCGMGroupRange>);
static_assert(kFactoryOf<EIGMPv3SourceRangeFactory, EMCGMSourceRange> &&
              kFactoryOf<EMLDSourceRangeFactory, EMCGMSourceRange>);
static_assert(kFactoryOf<EIGMPv3HostListFactory, EMCGMHostList> && kFactoryOf<EMLDHostListFactory, EMCGMHostList>);
static_assert(kFactoryOf<EIGMPv3RouterListFactory, EMCGMRouterList> &&
              kFactoryOf<EMLDRouterListFactory, EMCGMRouterList>);
static_assert(kFactoryOf<EIGMPv3GroupRangeListFactory, EMCGMGroupRangeList> &&
              kFactoryOf<EMLDGroupRangeListFactory, EMCGMGroupRangeList>);
static_assert(kFactoryOf<EIGMPv3SourceRangeListFactory, EMCGMSourceRangeList> &&
              kFactoryOf<EMLDSourceRangeListFactory, EMCGMSourceRangeList>);
static_assert(std::is_base_of_v<EMCGMHostList, EIGMPv3HostList> && std::is_base_of_v<EMCGMHostList, EMLDHostList>);
static_assert(std::is_base_of_v<EMCGMRouterList, EIGMPv3RouterList> &&
              std::is_base_of_v<EMCGMRouterList, EMLDRouterList>);
static_assert(std::is_base_of_v<EMCGMGroupRangeList, EIGMPv3GroupRangeList> &&
              std::is_base_of_v<EMCGMGroupRangeList, EMLDGroupRangeList>);
static_assert(std::is_base_of_v<EMCGMSourceRangeList, EIGMPv3SourceRangeList> &&
              std::is_base_of_v<EMCGMSourceRangeList, EMLDSourceRangeList>);

}  // namespace

TEST(McgmLists, EveryListParentsItsItemsToItsOwner)
{
    EIGMPv3Server server;
    CheckParentHook(server.GetHostList(), static_cast<const EMCGMServer&>(server));
    CheckParentHook(server.GetRouterList(), static_cast<const EMCGMServer&>(server));
    EMLDHost host;
    CheckParentHook(host.GetGroupRangeList(), static_cast<const EMCGMHost&>(host));
    EMLDGroupRange range;
    CheckParentHook(range.GetSourceList(), static_cast<const EMCGMGroupRange&>(range));
}

TEST(McgmLists, AGroupRangeListReadIntoAnMldHostHoldsMldRanges)
{
    EMLDHost writer;
    writer.GetGroupRangeList().AddNew();
    writer.GetGroupRangeList().AddNewWithID(6);
    EmProto_EArchive out = TestWriter();
    writer.GetGroupRangeList().SerializeOut(out);

    EMLDHost mld;
    EmProto_EArchive in = TestReader(out.ToText());
    mld.GetGroupRangeList().SerializeIn(in);
    EXPECT_EQ(in.Remaining(), 0u);
    const auto& ranges = mld.GetGroupRangeList();
    EXPECT_EQ(ListIds(ranges), (std::vector<uint32_t>{1, 6}));
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        EXPECT_NE(dynamic_cast<const EMLDGroupRange*>(ranges.GetItem(it)), nullptr);
        EXPECT_EQ(ranges.GetItem(it)->GetParent(), &mld);
    }
}

TEST(McgmLists, AnAssignedHostListKeepsIdsGeneratorAndItsOwnOwner)
{
    EIGMPv3Server source;
    for (int i = 0; i < 3; ++i) source.GetHostList().AddNew();
    source.GetHostList().EraseByID(2);
    EIGMPv3Server target;
    target.GetHostList().AddNewWithID(9);
    target.GetHostList().Assign(source.GetHostList());
    const auto& hosts = target.GetHostList();
    EXPECT_EQ(ListIds(hosts), (std::vector<uint32_t>{1, 3}));
    for (auto it = hosts.Begin(); it != hosts.End(); ++it) {
        EXPECT_NE(dynamic_cast<const EIGMPv3Host*>(hosts.GetItem(it)), nullptr);
        EXPECT_EQ(hosts.GetItem(it)->GetParent(), &target);
        EXPECT_NE(hosts.GetItem(it), source.GetHostList().GetByID(hosts.GetIDAt(it)));
    }
    EXPECT_EQ(target.GetHostList().GetIDAt(target.GetHostList().AddNew()),
              source.GetHostList().GetIDAt(source.GetHostList().AddNew()));
}

// A host copied into another server's list: a new ID there, that server as
// its owner, its group ranges under their IDs and owned by the copy.
TEST(McgmLists, AHostCopiedIntoAnotherServer)
{
    EIGMPv3Server first;
    EMCGMHost* host = first.GetHostList().GetItem(first.GetHostList().AddNew());
    host->GetGroupRangeList().AddNew();
    host->GetGroupRangeList().AddNewWithID(4);
    EIGMPv3Server second;
    second.GetHostList().AddNew();
    const uint32_t id = second.GetHostList().GetIDAt(second.GetHostList().AddCopy(*host));
    EXPECT_EQ(id, 2u);
    const EMCGMHost* copy = second.GetHostList().GetByID(id);
    EXPECT_EQ(copy->GetParent(), &second);
    EXPECT_EQ(host->GetParent(), &first);
    EXPECT_EQ(ListIds(copy->GetGroupRangeList()), (std::vector<uint32_t>{1, 4}));
    EXPECT_EQ(copy->GetGroupRangeList().GetByID(4)->GetParent(), copy);
}

TEST(McgmLists, ProtocolListsWriteTheirVersionBeforeTheMap)
{
    EMLDGroupRange range;
    range.GetSourceList().AddNew();
    EmProto_EArchive out = TestWriter();
    range.GetSourceList().SerializeOut(out);
    EXPECT_EQ(out.ToText().rfind("1 17829889 1 1 ", 0), 0u) << out.ToText();

    EMCGMGroupRange plain;
    plain.GetSourceList().AddNew();
    EmProto_EArchive bare = TestWriter();
    plain.GetSourceList().SerializeOut(bare);
    EXPECT_EQ(bare.ToText().rfind("17829889 1 1 ", 0), 0u) << "a list without a protocol has no word of its own";
}

// An owner built without a protocol makes its list by the list node's
// default factory: an unowned list of plain items, a copy through a new
// default item factory.
TEST(McgmLists, TheDefaultListFactoriesMakePlainUnownedLists)
{
    auto factory = EDefaultFactory<EMCGMGroupRangeList>::New();
    std::unique_ptr<EMCGMGroupRangeList> list(factory->Create());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->GetItem(list->AddNewWithID(3))->GetParent(), nullptr);
    list->GetByID(3)->GetSourceList().AddNew();
    std::unique_ptr<EMCGMGroupRangeList> copy(factory->CreateCopy(*list));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(ListIds(*copy), (std::vector<uint32_t>{3}));
    EXPECT_NE(copy->GetByID(3), list->GetByID(3));
    EXPECT_EQ(copy->GetByID(3)->GetSourceList().GetByID(1)->GetParent(), copy->GetByID(3));
    EXPECT_NE(factory->CloneFactory(), nullptr);

    auto sources = EDefaultFactory<EMCGMSourceRangeList>::New();
    std::unique_ptr<EMCGMSourceRangeList> plain(sources->Create());
    EXPECT_EQ(plain->GetItem(plain->AddNew())->GetParent(), nullptr);

    EMCGMHost host;
    host.GetGroupRangeList().AddNew();
    const EMCGMHost twin(host);
    EXPECT_EQ(twin.GetGroupRangeList().GetByID(1)->GetParent(), &twin);
    EXPECT_EQ(typeid(*twin.GetGroupRangeList().GetByID(1)), typeid(EMCGMGroupRange));
}

namespace {

// The typed form stores what it is given, null too; the form the lists
// call (the class's kListParentSetter) keeps the owner for
// null and clears it for a component of another class.
template <class Item, class Owner>
void CheckNamedSetters(void (Item::*typed)(const Owner*), void (Item::*listed)(const EmProto_eHal::ConfigComponent2*),
                       const Owner& owner)
{
    EXPECT_EQ(Item::kListParentSetter, listed) << "the lists call the named member";
    Item item;
    (item.*typed)(&owner);
    EXPECT_EQ(item.GetParent(), &owner);
    (item.*listed)(nullptr);
    EXPECT_EQ(item.GetParent(), &owner);
    const Stranger stranger;
    (item.*listed)(&stranger);
    EXPECT_EQ(item.GetParent(), nullptr);
    (item.*listed)(&owner);
    EXPECT_EQ(item.GetParent(), &owner);
    (item.*typed)(nullptr);
    EXPECT_EQ(item.GetParent(), nullptr);
}

}  // namespace

TEST(McgmLists, TheSetParentMembersUnderTheirNames)
{
    using C2 = const EmProto_eHal::ConfigComponent2*;
    const EMCGMServer server;
    const EMCGMHost host;
    const EMCGMGroupRange range;
    CheckNamedSetters<EMCGMHost, EMCGMServer>(&EMCGMHost::SetServer,
                                              static_cast<void (EMCGMHost::*)(C2)>(&EMCGMHost::SetServer), server);
    CheckNamedSetters<EMCGMRouter, EMCGMServer>(
        &EMCGMRouter::SetServer, static_cast<void (EMCGMRouter::*)(C2)>(&EMCGMRouter::SetServer), server);
    CheckNamedSetters<EMCGMGroupRange, EMCGMHost>(
        &EMCGMGroupRange::SetHost, static_cast<void (EMCGMGroupRange::*)(C2)>(&EMCGMGroupRange::SetHost), host);
    CheckNamedSetters<EMCGMSourceRange, EMCGMGroupRange>(
        &EMCGMSourceRange::SetGroupRange, static_cast<void (EMCGMSourceRange::*)(C2)>(&EMCGMSourceRange::SetGroupRange),
        range);
}
