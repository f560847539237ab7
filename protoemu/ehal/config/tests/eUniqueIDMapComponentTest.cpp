#include <gtest/gtest.h>

#include "eComponentId.h"
#include "eUniqueIDMapComponent.h"
#include "testArchiveUtil.h"

using namespace EmProto_eHal;

namespace {

class Interface : public ConfigComponent {};

// An older-style item: keeps its own ID and knows its owner.
class LegacyItem : public ConfigComponent2 {
public:
    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id) { m_id = id; }
    void SetParent(const ConfigComponent2* owner) { m_owner = owner; }
    const ConfigComponent2* Owner() const { return m_owner; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << m_id; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> m_id; }

private:
    uint32_t m_id = 0;
    const ConfigComponent2* m_owner = nullptr;
};

class Router : public ConfigComponent {
public:
    Router()
    {
        m_interfaces.SetName("InterfaceList");
        m_interfaces.SetLocalId(102);
        m_interfaces.SetParent(this);
    }
    EUniqueIDMapComponent<Interface>& Interfaces() { return m_interfaces; }

private:
    EUniqueIDMapComponent<Interface> m_interfaces;
};

}  // namespace

TEST(UniqueIDMapComponent, ItemPathsRunThroughTheListNode)
{
    Router router;
    router.SetName("BFD");
    router.SetLocalId(4);
    auto& list = router.Interfaces();
    Interface* first = list.GetItem(list.AddNew());
    Interface* second = list.GetItem(list.AddNew());
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);

    EmProto_EComponentId path;
    second->GetIDPath(path);
    EXPECT_EQ(path.ToString(), "4.102." + std::to_string(second->GetLocalId()));
    EXPECT_EQ(second->GetRootName(), "BFD");
    EXPECT_TRUE(list.IsList());
    EXPECT_FALSE(router.IsList());

    std::list<ConfigComponent*> children;
    list.CollectChildren(children);
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children.front(), first);
    EXPECT_EQ(children.back(), second);
}

TEST(UniqueIDMapComponent, ArchivesOnlyTheMapAndCopiesOwnTheirItems)
{
    Router router;
    auto& list = router.Interfaces();
    list.GetItem(list.AddNew())->SetName("eth0");
    list.GetItem(list.AddNew())->SetName("eth1");

    EmProto_EArchive out = TestWriter();
    list.SerializeOut(out);
    EmProto_EArchive map = TestWriter();
    static_cast<const EUniqueIDMapComponent<Interface>::Map&>(list).SerializeOut(map);
    EXPECT_EQ(out.ToText(), map.ToText());

    Router other;
    EmProto_EArchive in = TestReader(out.ToText());
    other.Interfaces().SerializeIn(in);
    ASSERT_EQ(other.Interfaces().Size(), 2u);
    std::list<ConfigComponent*> names;
    other.Interfaces().CollectChildren(names);
    EXPECT_EQ(names.front()->GetName(), "eth0");
    EXPECT_EQ(names.front()->GetParent(), &other.Interfaces());

    EUniqueIDMapComponent<Interface> copy(list);
    EXPECT_EQ(copy.GetParent(), nullptr);
    EXPECT_EQ(copy.GetName(), "InterfaceList");
    std::list<ConfigComponent*> copied;
    copy.CollectChildren(copied);
    ASSERT_EQ(copied.size(), 2u);
    EXPECT_EQ(copied.front()->GetParent(), &copy);

    list.Clear();
    EXPECT_EQ(list.Size(), 0u);
}

TEST(UniqueIDMapComponent, OlderListsParentItemsToTheOwner)
{
    ConfigComponent2 owner;
    EUniqueIDMapComponent2<LegacyItem> list;
    list.SetParent(&owner);
    LegacyItem* item = list.GetItem(list.AddNew());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Owner(), &owner);
    EXPECT_NE(item->GetId(), 0u);

    EUniqueIDMapComponentWithParent<LegacyItem, ConfigComponent2> typed(&owner);
    EXPECT_EQ(typed.GetItem(typed.AddNew())->Owner(), &owner);
    // The holder type changes nothing: the list is a plain older list.
    EUniqueIDMapComponent2<LegacyItem>& plain = typed;
    EXPECT_EQ(plain.GetParent(), &owner);
}

// The node's constructor forms: with its number and name; with a parent
// value and a factory; as a copy of another node's items for a given
// parent. None wires the node: the owner's SetParent does.
TEST(UniqueIDMapComponent, ConstructorFormsLeaveTheWiringToTheOwner)
{
    using List = EUniqueIDMapComponent<Interface>;
    List named(143, "InterfaceList");
    EXPECT_EQ(named.GetLocalId(), 143u);
    EXPECT_EQ(named.GetName(), "InterfaceList");
    EXPECT_EQ(named.GetParentComponent(), nullptr);
    EXPECT_EQ(named.GetItem(named.AddNew())->GetParent(), &named);

    Router owner;
    owner.SetLocalId(3);
    List given(&owner, EDefaultFactory<Interface>::New());
    EXPECT_EQ(given.GetLocalId(), 0u);
    EXPECT_TRUE(given.GetName().empty());
    EXPECT_EQ(given.GetItem(given.AddNew())->GetParent(), &owner);
    given.GetByID(1)->SetName("eth0");

    auto factory = EDefaultFactory<Interface>::New();
    List copy(given, &owner, std::move(factory));
    EXPECT_EQ(factory, nullptr);
    EXPECT_EQ(copy.GetLocalId(), 0u);
    EXPECT_TRUE(copy.GetName().empty());
    ASSERT_EQ(copy.Size(), 1u);
    EXPECT_NE(copy.GetByID(1), given.GetByID(1));
    EXPECT_EQ(copy.GetByID(1)->GetName(), "eth0");
    EXPECT_EQ(copy.GetByID(1)->GetParent(), &owner);

    // The owner's wiring: the node's parent is the owner, the items' the
    // node; the node's own parent is what GetParentComponent gives.
    copy.SetLocalId(102);
    copy.SetParent(&owner);
    EXPECT_EQ(copy.GetParentComponent(), &owner);
    EXPECT_EQ(copy.GetByID(1)->GetParent(), &copy);
    EmProto_EComponentId path;
    copy.GetByID(1)->GetIDPath(path);
    EXPECT_EQ(path.ToString(), "3.102.1");
    EXPECT_EQ(copy.GetIDAt(copy.Find(1)), 1u);
    const List& constCopy = copy;
    EXPECT_EQ(constCopy.GetIDAt(constCopy.End()), 0u);
}

// An item's owner through its list node: found only when the item hangs in
// the node of its class and the node under an owner of the class asked for.
TEST(UniqueIDMapComponent, ListOwnerFollowsTheNodeWithTypeChecks)
{
    Router router;
    Interface* item = router.Interfaces().GetItem(router.Interfaces().AddNew());
    EXPECT_EQ(ListOwner<Router>(*item), &router);
    EXPECT_EQ(ListOwner<Interface>(*item), nullptr);
    Interface loose;
    EXPECT_EQ(ListOwner<Router>(loose), nullptr);
    EUniqueIDMapComponent<Interface> unowned;
    EXPECT_EQ(ListOwner<Router>(*unowned.GetItem(unowned.AddNew())), nullptr);
}
