// The seven RSVP-TE child lists: every child keeps its local ID and its
// holder as parent through modification, reparenting, copies of the holder
// and reading from an archive.
#include <gtest/gtest.h>

#include <functional>

#include "eRSVPConfigLists.h"
#include "eRSVPServer.h"
#include "rsvpConfigTestSupport.h"

using namespace rsvptest;

namespace {

template <class Item>
uint32_t IdOf(const Item& item)
{
    return EmProto_EUniqueIDMapTraits<Item, const EmProto_eHal::ConfigComponent2*>::GetID(item);
}

template <class Item, class Holder>
bool HasParent(const Item* item, const Holder& holder)
{
    return item != nullptr && static_cast<const void*>(item->GetParent()) == static_cast<const void*>(&holder);
}

// `listOf` gives a holder's list of Item; `prepare` makes the holder's
// source child differ from the default in its ID and its parent.
template <class Holder, class Item, class ListOf>
void CheckListBinding(const char* name, ListOf listOf)
{
    SCOPED_TRACE(name);
    Holder holder;
    Holder other;
    auto& list = listOf(holder);
    auto& otherList = listOf(other);
    list.Clear();
    otherList.Clear();
    const uint32_t id = ERSVPConfigLists::AddCopy(list, Item());
    ASSERT_EQ(id, 1u);
    EXPECT_TRUE(HasParent(list.GetByID(id), holder));

    // A source with another local ID and another parent: the stored child
    // takes its contents and keeps its own ID and parent.
    ERSVPConfigLists::AddCopy(otherList, Item());
    const uint32_t otherId = ERSVPConfigLists::AddCopy(otherList, Item());
    const Item source(*otherList.GetByID(otherId));
    ASSERT_EQ(IdOf(source), 2u);
    ASSERT_TRUE(list.ModifyByID(id, source));
    EXPECT_EQ(IdOf(*list.GetByID(id)), id);
    EXPECT_TRUE(HasParent(list.GetByID(id), holder));

    // A null parent changes nothing; a component of another class leaves
    // every child without one.
    list.SetParent(nullptr);
    EXPECT_TRUE(HasParent(list.GetByID(id), holder));
    const EmProto_eHal::ConfigComponent2 stranger;
    list.SetParent(&stranger);
    EXPECT_EQ(list.GetByID(id)->GetParent(), nullptr);
    list.SetParent(&holder);
    EXPECT_TRUE(HasParent(list.GetByID(id), holder));

    // A copy of the holder: the same IDs and generator, children of the copy.
    ERSVPConfigLists::AddCopy(list, Item());
    list.EraseByID(id);
    const Holder copy(holder);
    auto& copied = listOf(const_cast<Holder&>(copy));
    ASSERT_EQ(copied.GetCount(), 1u);
    EXPECT_NE(copied.GetByID(2), nullptr);
    EXPECT_TRUE(HasParent(copied.GetByID(2), copy));
    EXPECT_EQ(copied.GetIDGenerator().GetIntervals(), list.GetIDGenerator().GetIntervals());
    EXPECT_EQ(copied.GetIDGenerator().GetLastID(), list.GetIDGenerator().GetLastID());

    // Read from an archive: each child under its archived ID, with the
    // reading list's parent.
    Holder reader;
    auto& read = listOf(reader);
    ReadBack(read, Archived(list));
    ASSERT_EQ(read.GetCount(), 1u);
    EXPECT_TRUE(HasParent(read.GetByID(2), reader));
    EXPECT_EQ(IdOf(*read.GetByID(2)), 2u);
}

}  // namespace

TEST(RsvpConfigMaps, EveryListKeepsItsChildrensIdsAndParents)
{
    using Tail = ERSVPConfigDestinationRange;
    using Head = ERSVPConfigSenderRange;
    CheckListBinding<ERSVPServer, ERSVPConfigNeighborPair>(
        "pairs", [](ERSVPServer& h) -> auto& { return h.GetNeighborPairs(); });
    CheckListBinding<ERSVPConfigNeighborPair, Tail>(
        "tail ranges", [](ERSVPConfigNeighborPair& h) -> auto& { return h.GetTailRanges(); });
    // The head ranges are changed through their tail range, which keeps the
    // LSP total; the binding itself is the list's.
    CheckListBinding<Tail, Head>("head ranges", [](Tail& h) -> auto& {
        return const_cast<Tail::SenderRangeList&>(h.GetSenderRanges());
    });
    CheckListBinding<Tail, ERSVPConfigTunnelLeafRange>("leaf ranges",
                                                       [](Tail& h) -> auto& { return h.GetLeafRanges(); });
    CheckListBinding<Tail, ERSVPConfigTailTrafficEndPoint>("tail end points",
                                                           [](Tail& h) -> auto& { return h.GetTailEndPoints(); });
    CheckListBinding<Head, ERSVPConfigSourceToLeaf>("source-to-leaf entries",
                                                    [](Head& h) -> auto& { return h.GetSourceToLeafs(); });
    CheckListBinding<Head, ERSVPConfigHeadTrafficEndPoint>("head end points",
                                                           [](Head& h) -> auto& { return h.GetHeadEndPoints(); });
}

TEST(RsvpConfigMaps, PositionOperations)
{
    ERSVPConfigDestinationRange tail;
    auto& leaves = tail.GetLeafRanges();
    ERSVPConfigTunnelLeafRange leaf;
    leaf.SetLeafFlag(true);
    EXPECT_EQ(ERSVPConfigLists::AddCopy(leaves, leaf), 1u);
    EXPECT_TRUE(ERSVPConfigLists::ReplaceOrAdd(leaves, 7, leaf));
    EXPECT_EQ(ERSVPConfigLists::PositionOf(leaves, 7), 1u);
    EXPECT_EQ(ERSVPConfigLists::PositionOf(leaves, 3), 2u);
    ERSVPConfigTunnelLeafRange out;
    EXPECT_TRUE(ERSVPConfigLists::CopyAt(leaves, 1, out));
    EXPECT_TRUE(out.GetLeafFlag());
    EXPECT_FALSE(ERSVPConfigLists::CopyAt(leaves, 2, out));
    EXPECT_TRUE(ERSVPConfigLists::ReplaceAt(leaves, 0, ERSVPConfigTunnelLeafRange()));
    EXPECT_FALSE(leaves.GetByID(1)->GetLeafFlag());
    EXPECT_FALSE(ERSVPConfigLists::ReplaceAt(leaves, 2, leaf));
    EXPECT_TRUE(ERSVPConfigLists::ReplaceOrAdd(leaves, 7, ERSVPConfigTunnelLeafRange()));
    EXPECT_EQ(leaves.GetCount(), 2u);
    EXPECT_FALSE(leaves.GetByID(7)->GetLeafFlag());
}

TEST(RsvpConfigMaps, AListArchiveOfAnotherVersionIsRefused)
{
    ERSVPConfigSenderRange head;
    EXPECT_EQ(SerializeErrorOf([&] { ReadBack(head.GetSourceToLeafs(), "17829890 0 "); }),
              "EmProto_EUniqueIDMap<MapItem, ParentPType>::SerializeIn");
}
