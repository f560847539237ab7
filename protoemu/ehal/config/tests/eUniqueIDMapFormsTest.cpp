// How typed maps and list components come to be and go: the six
// constructor forms (parent, factory, contents and next ID of each), a copy
// that fails part-way, the order of destruction, the list component as a
// map, and the reading of items whose class has no virtual function.
#include <gtest/gtest.h>

#include <memory>
#include <new>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "eConfigComponent.h"
#include "eUniqueIDMapComponent.h"
#include "testArchiveUtil.h"

namespace mapforms {

struct Holder {
    int tag = 0;
};

// What happened to the counted objects, in order: "-V" when the item of
// value V goes, "factory" when a counted factory goes.
std::vector<std::string> g_journal;
std::set<const void*> g_alive;
int g_clonesLeft = -1;  // copies that succeed before one throws; -1: all

struct CloneFailure : std::runtime_error {
    CloneFailure() : std::runtime_error("clone failed") {}
};

class Item {
public:
    Item() { g_alive.insert(this); }
    explicit Item(int v) : value(v) { g_alive.insert(this); }
    Item(const Item& other) : value(other.value), id(other.id)
    {
        if (g_clonesLeft == 0) throw CloneFailure();
        if (g_clonesLeft > 0) --g_clonesLeft;
        g_alive.insert(this);
    }
    Item& operator=(const Item& other)
    {
        value = other.value;
        return *this;
    }
    virtual ~Item()
    {
        EXPECT_EQ(g_alive.erase(this), 1u) << "item destroyed twice";
        g_journal.push_back("-" + std::to_string(value));
    }

    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const Holder* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> value; }

    int value = 0;
    uint32_t id = 0;
    const Holder* parent = reinterpret_cast<const Holder*>(1);  // never told
};

// Made by the tagged factory, so that a copy shows which factory made it.
class TaggedItem : public Item {
public:
    TaggedItem() = default;
    TaggedItem(const Item& other) : Item(other) {}
};

class TaggedFactory : public EFactory<Item> {
public:
    ~TaggedFactory() override { g_journal.push_back("factory"); }
    Item* Create() override { return new TaggedItem(); }
    Item* CreateCopy(const Item& source) override { return new TaggedItem(source); }
    Holder CloneFactory() const override { return Holder(new TaggedFactory()); }
};

using Map = EmProto_EUniqueIDMap<Item, const Holder*>;

EFactory<Item>::Holder Tagged() { return EFactory<Item>::Holder(new TaggedFactory()); }

// Items 2 (value 20) and 5 (value 50) of IDs 1 to 7 given out.
void FillTwoOfSeven(Map& map)
{
    for (int i = 1; i <= 7; ++i) map.GetItem(map.AddNew())->value = i * 10;
    for (uint32_t id : {1u, 3u, 4u, 6u, 7u}) map.EraseByID(id);
}

std::vector<std::pair<uint32_t, int>> Contents(const Map& map)
{
    std::vector<std::pair<uint32_t, int>> out;
    for (auto it = map.Begin(); it != map.End(); ++it) out.emplace_back(it->first, map.GetItem(it)->value);
    return out;
}

class MapForms : public testing::Test {
protected:
    void SetUp() override
    {
        g_journal.clear();
        g_clonesLeft = -1;
    }
    void TearDown() override
    {
        g_clonesLeft = -1;
        EXPECT_TRUE(g_alive.empty()) << g_alive.size() << " items left alive";
    }
};

}  // namespace mapforms

using namespace mapforms;

TEST_F(MapForms, SixConstructorForms)
{
    Holder owner, other;
    Map source(&other);
    FillTwoOfSeven(source);
    const Item* sourceTwo = source.GetByID(2);

    enum Kind { kDefault, kTagged };
    struct Form {
        const char* name;
        std::unique_ptr<Map> (*make)(const Map& source, const Holder* parent);
        bool withParent;
        Kind factory;
        bool copy;
    };
    const Form forms[] = {
        {"default", [](const Map&, const Holder*) { return std::make_unique<Map>(); }, false, kDefault, false},
        {"parent", [](const Map&, const Holder* p) { return std::make_unique<Map>(p); }, true, kDefault, false},
        {"parent and factory", [](const Map&, const Holder* p) { return std::make_unique<Map>(p, Tagged()); }, true,
         kTagged, false},
        {"copy", [](const Map& s, const Holder*) { return std::make_unique<Map>(s); }, false, kDefault, true},
        {"copy with parent", [](const Map& s, const Holder* p) { return std::make_unique<Map>(s, p); }, true,
         kDefault, true},
        {"copy with parent and factory",
         [](const Map& s, const Holder* p) { return std::make_unique<Map>(s, p, Tagged()); }, true, kTagged, true},
    };
    for (const Form& form : forms) {
        SCOPED_TRACE(form.name);
        std::unique_ptr<Map> map = form.make(source, &owner);
        const Holder* parent = form.withParent ? &owner : nullptr;
        EXPECT_EQ(map->GetParent(), parent);
        if (form.factory == kTagged) {
            EXPECT_EQ(typeid(*map->GetFactory()), typeid(TaggedFactory));
        } else {
            EXPECT_EQ(typeid(*map->GetFactory()), typeid(EDefaultFactory<Item>));
        }
        if (form.copy) {
            EXPECT_EQ(Contents(*map), (std::vector<std::pair<uint32_t, int>>{{2, 20}, {5, 50}}));
            for (auto it = map->Begin(); it != map->End(); ++it) {
                const Item* clone = map->GetItem(it);
                EXPECT_EQ(clone->parent, parent);
                EXPECT_EQ(clone->id, it->first);
                // The clones are the map's own factory's, never the source's items.
                EXPECT_EQ(typeid(*clone) == typeid(TaggedItem), form.factory == kTagged);
            }
            EXPECT_NE(map->GetByID(2), sourceTwo);
            EXPECT_EQ(map->AddNew()->first, 8u) << "the source's generator came along";
        } else {
            EXPECT_EQ(map->Size(), 0u);
            EXPECT_EQ(map->AddNew()->first, 1u);
        }
        // A map that is only built calls nothing of an item.
        EXPECT_EQ(source.GetByID(2)->parent, &other);
    }
    EXPECT_EQ(Contents(source), (std::vector<std::pair<uint32_t, int>>{{2, 20}, {5, 50}}));
    EXPECT_EQ(source.GetByID(2), sourceTwo);
}

TEST_F(MapForms, AnEmptyMapCopiesItsGenerator)
{
    Map source;
    for (int i = 0; i < 5; ++i) source.AddNew();
    for (uint32_t id = 1; id <= 5; ++id) source.EraseByID(id);
    Map copy(source);
    EXPECT_EQ(copy.Size(), 0u);
    EXPECT_EQ(copy.AddNew()->first, 6u);
}

// The third of five clones throws: the exception reaches the caller, the
// two clones made are deleted, the factory handed in goes once, and the
// source keeps its five items.
TEST_F(MapForms, ACopyThatFailsPartWayLeavesNothingBehind)
{
    Map source;
    for (int i = 1; i <= 5; ++i) source.GetItem(source.AddNew())->value = i;
    std::vector<const Item*> before;
    for (auto it = source.Begin(); it != source.End(); ++it) before.push_back(source.GetItem(it));

    struct Case {
        const char* name;
        void (*copy)(const Map& s);
        bool taggedFactory;
    };
    const Case cases[] = {
        {"copy", [](const Map& s) { Map m(s); }, false},
        {"copy with parent", [](const Map& s) { Map m(s, nullptr); }, false},
        {"copy with parent and factory", [](const Map& s) { Map m(s, nullptr, Tagged()); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_journal.clear();
        g_clonesLeft = 2;
        EXPECT_THROW(c.copy(source), CloneFailure);
        g_clonesLeft = -1;
        std::vector<std::string> expected{"-1", "-2"};
        if (c.taggedFactory) expected.push_back("factory");
        EXPECT_EQ(g_journal, expected);
        EXPECT_EQ(g_alive.size(), 5u);
        std::vector<const Item*> after;
        for (auto it = source.Begin(); it != source.End(); ++it) after.push_back(source.GetItem(it));
        EXPECT_EQ(after, before);
    }
}

TEST_F(MapForms, DestructionDeletesItemsInIdOrderThenTheFactory)
{
    {
        Map map(nullptr, Tagged());
        for (uint32_t id : {3u, 1u, 2u}) map.GetItem(map.AddNewWithID(id))->value = static_cast<int>(id);
    }
    EXPECT_EQ(g_journal, (std::vector<std::string>{"-1", "-2", "-3", "factory"}));
    g_journal.clear();
    { Map empty(nullptr, Tagged()); }
    EXPECT_EQ(g_journal, std::vector<std::string>{"factory"});
}

// A holder hands its factory over when the call is made: the caller's holder
// is empty afterwards, and a map given an empty one makes nothing, so an
// archive with items cannot be read into it.
TEST_F(MapForms, FactoryHoldersAndMapsThatMakeNothing)
{
    EFactory<Item>::Holder holder = Tagged();
    {
        Map map(nullptr, std::move(holder));
        EXPECT_FALSE(holder);
    }
    EXPECT_EQ(g_journal, std::vector<std::string>{"factory"});

    Map full;
    full.GetItem(full.AddNew())->value = 4;
    const std::string bytes = [&] {
        EmProto_EArchive ar = TestWriter();
        full.SerializeOut(ar);
        return std::string(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
    }();
    for (bool empty : {true, false}) {
        Map map(nullptr, empty ? EFactory<Item>::Holder() : EFactory<Item>::Holder(new EFactory<Item>()));
        ASSERT_NE(map.GetFactory(), nullptr);
        EXPECT_EQ(map.GetFactory()->Create(), nullptr);
        EmProto_EArchive ar = TestReader(bytes);
        EXPECT_EQ(SerializeErrorOf([&] { map.SerializeIn(ar); }), "EmProto_EUniqueIDMapImpl::ReadItem");
        EXPECT_EQ(map.Size(), 0u);
    }
}

namespace mapforms {

class ListItem : public EmProto_eHal::ConfigComponent2 {
public:
    ListItem() = default;
    ListItem(const ListItem& other) : ConfigComponent2(other), value(other.value), id(other.id)
    {
        if (g_clonesLeft == 0) throw CloneFailure();
        if (g_clonesLeft > 0) --g_clonesLeft;
    }
    ListItem& operator=(const ListItem& other)
    {
        value = other.value;
        return *this;
    }
    ~ListItem() override { g_journal.push_back("-" + std::to_string(value)); }
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const EmProto_eHal::ConfigComponent2* p)
    {
        if (p != nullptr) parent = p;
    }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar) { ar >> value; }

    int value = 0;
    uint32_t id = 0;
    const EmProto_eHal::ConfigComponent2* parent = nullptr;
};

class CountedListFactory : public EFactory<ListItem> {
public:
    ~CountedListFactory() override { g_journal.push_back("factory"); }
    ListItem* Create() override { return new ListItem(); }
    ListItem* CreateCopy(const ListItem& source) override { return new ListItem(source); }
};

using List = EmProto_eHal::EUniqueIDMapComponent2<ListItem>;

}  // namespace mapforms

// The list component is a map whose parent is a configuration component: it
// writes exactly its map's form, is deleted once through either base, and
// copies with the factory it is given.
TEST_F(MapForms, ListComponentIsItsMap)
{
    EmProto_eHal::ConfigComponent2 owner, stranger;
    auto* list = new List(&owner, EFactory<ListItem>::Holder(new CountedListFactory()));
    for (int v : {7, 8}) list->GetItem(list->AddNew())->value = v;
    EXPECT_EQ(list->GetByID(1)->parent, &owner);

    EmProto_EArchive asList = TestWriter();
    list->SerializeOut(asList);
    EmProto_EArchive asMap = TestWriter();
    list->List::Map::SerializeOut(asMap);
    EXPECT_EQ(asList.ToText(), asMap.ToText());
    EXPECT_EQ(ArchiveText(*list), asMap.ToText());

    // Copy with parent and factory: the given factory's clones, the given parent.
    List copy(*list, &stranger, EFactory<ListItem>::Holder(new CountedListFactory()));
    EXPECT_EQ(copy.GetByID(2)->parent, &stranger);
    EXPECT_EQ(copy.GetByID(2)->value, 8);
    EXPECT_EQ(copy.AddNew()->first, 3u);
    List plain(*list);
    EXPECT_EQ(plain.GetParent(), nullptr);
    EXPECT_EQ(typeid(*plain.GetFactory()), typeid(EDefaultFactory<ListItem>));

    // A null component leaves the items' parent; the map records it.
    list->SetParent(nullptr);
    EXPECT_EQ(list->GetParent(), nullptr);
    EXPECT_EQ(list->GetByID(1)->parent, &owner);

    g_journal.clear();
    List::Map* asBase = list;
    delete asBase;
    EXPECT_EQ(g_journal, (std::vector<std::string>{"-7", "-8", "factory"}));

    // A list copy that fails part-way deletes its clones, then the factory.
    g_journal.clear();
    g_clonesLeft = 1;
    EXPECT_THROW({ List failed(copy, nullptr, EFactory<ListItem>::Holder(new CountedListFactory())); }, CloneFailure);
    EXPECT_EQ(g_journal, (std::vector<std::string>{"-7", "factory"}));
}

namespace mapforms {

// An item class without any virtual function, as the simulated topologies'
// are: the map reads, copies and deletes it through the class itself.
std::vector<std::pair<int, unsigned>> g_reads;  // value read, map size meanwhile
int g_readsBeforeFailure = -1;  // reads that succeed before one throws; -1: all

class PlainItem {
public:
    PlainItem() { g_alive.insert(this); }
    PlainItem(const PlainItem& other) : value(other.value), id(other.id) { g_alive.insert(this); }
    PlainItem& operator=(const PlainItem&) = default;
    ~PlainItem()
    {
        EXPECT_EQ(g_alive.erase(this), 1u) << "item destroyed twice";
        g_journal.push_back("-" + std::to_string(value));
    }
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const Holder* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar);

    int value = 0;
    uint32_t id = 0;
    const Holder* parent = nullptr;
};

using PlainMap = EmProto_EUniqueIDMap<PlainItem, const Holder*>;
const PlainMap* g_plainReading = nullptr;

void PlainItem::SerializeIn(EmProto_EArchive& ar)
{
    ar >> value;
    g_reads.emplace_back(value, g_plainReading ? g_plainReading->Size() : 0u);
    // Memory running out while the item's own lists are read.
    if (g_readsBeforeFailure == 0) throw std::bad_alloc();
    if (g_readsBeforeFailure > 0) --g_readsBeforeFailure;
}

static_assert(!std::is_polymorphic_v<PlainItem>);

}  // namespace mapforms

TEST_F(MapForms, ItemsWithoutVirtualFunctionsAreReadOneByOne)
{
    Holder owner;
    std::string bytes;
    {
        PlainMap source;
        for (int v : {1, 2, 3}) source.GetItem(source.AddNew())->value = v;
        EmProto_EArchive ar = TestWriter();
        source.SerializeOut(ar);
        bytes.assign(reinterpret_cast<const char*>(ar.GetBuffer().GetData()), ar.GetBuffer().GetSize());
    }
    PlainMap map(&owner);
    g_plainReading = &map;
    g_reads.clear();
    {
        EmProto_EArchive ar = TestReader(bytes);
        map.SerializeIn(ar);
    }
    // Each item is read once, in archive order, before it enters the map.
    EXPECT_EQ(g_reads, (std::vector<std::pair<int, unsigned>>{{1, 0}, {2, 1}, {3, 2}}));
    EXPECT_EQ(map.GetByID(3)->parent, &owner);

    // The second item's read throws: that item is destroyed once, as a
    // PlainItem; the first stays in the map.
    g_journal.clear();
    g_reads.clear();
    g_readsBeforeFailure = 1;
    EmProto_EArchive ar = TestReader(bytes);
    EXPECT_THROW(map.SerializeIn(ar), std::bad_alloc);
    g_readsBeforeFailure = -1;
    EXPECT_EQ(g_journal, (std::vector<std::string>{"-1", "-2", "-3", "-2"}));
    EXPECT_EQ(map.Size(), 1u);
    EXPECT_EQ(map.GetByID(1)->value, 1);
    g_plainReading = nullptr;
}
