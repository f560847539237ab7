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
