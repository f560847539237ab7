#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "eConfigComponent.h"
#include "eUniqueIDMap.h"
#include "testArchiveUtil.h"

using Interval = EmProto_EUniqueIDGenerator::Interval;
using Intervals = std::vector<Interval>;

namespace {

constexpr uint32_t kMax = 0xFFFFFFFFu;

struct Owner {
    int tag = 0;
};

// Every node alive, so that a node destroyed twice or never is seen; the
// values of destroyed nodes in order; how many more copies succeed before a
// copy throws (-1: never).
int g_liveNodes = 0;
std::set<const void*> g_liveSet;
std::vector<int> g_destroyedValues;
int g_copiesLeft = -1;

struct CopyFailure : std::runtime_error {
    CopyFailure() : std::runtime_error("copy failed") {}
};

class Node {
public:
    Node() { Born(); }
    explicit Node(int v) : value(v) { Born(); }
    // Like a configuration component: the copy keeps the local ID but not
    // the parent.
    Node(const Node& other) : value(other.value), id(other.id)
    {
        if (g_copiesLeft == 0) throw CopyFailure();
        if (g_copiesLeft > 0) --g_copiesLeft;
        Born();
    }
    Node& operator=(const Node& other)
    {
        value = other.value;
        id = other.id;
        parent = other.parent;
        return *this;
    }
    virtual ~Node()
    {
        --g_liveNodes;
        EXPECT_EQ(g_liveSet.erase(this), 1u) << "node destroyed twice";
        g_destroyedValues.push_back(value);
    }

    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const Owner* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar)
    {
        // What the map had told the node by the time it reads itself.
        idWhileReading = id;
        parentWhileReading = parent;
        ar >> value;
        if (value == 666) throw std::runtime_error("bad item");
    }

    int value = 0;
    uint32_t id = 0;
    const Owner* parent = nullptr;
    uint32_t idWhileReading = 0xDEAD;
    const Owner* parentWhileReading = nullptr;

private:
    void Born()
    {
        ++g_liveNodes;
        EXPECT_TRUE(g_liveSet.insert(this).second);
    }
};

using NodeMap = EmProto_EUniqueIDMap<Node, const Owner*>;

std::vector<std::pair<uint32_t, int>> Contents(const NodeMap& map)
{
    std::vector<std::pair<uint32_t, int>> out;
    for (auto it = map.Begin(); it != map.End(); ++it) {
        const Node* node = map.GetItem(it);
        out.emplace_back(it->first, node ? node->value : -1);
        if (node) {
            EXPECT_EQ(node->id, it->first);
        }
    }
    return out;
}

void ExpectWellFormed(const EmProto_EUniqueIDGenerator& g)
{
    const Intervals list = g.GetIntervals();
    for (size_t i = 0; i < list.size(); ++i) {
        EXPECT_GE(list[i].first, 1u);
        EXPECT_LE(list[i].first, list[i].last);
        if (i > 0) {
            // sorted, disjoint and never touching
            EXPECT_GT(static_cast<uint64_t>(list[i].first), static_cast<uint64_t>(list[i - 1].last) + 1);
        }
    }
}

}  // namespace

TEST(UniqueIDGenerator, FreshAllocationAndReservation)
{
    EmProto_EUniqueIDGenerator g;
    EXPECT_EQ(g.GetIntervals(), (Intervals{{1, kMax}}));
    EXPECT_EQ(g.AllocateID(), 1u);
    EXPECT_EQ(g.AllocateID(), 2u);
    EXPECT_EQ(g.AllocateID(), 3u);
    EXPECT_FALSE(g.ReserveID(0));
    g.ReleaseID(0);
    EXPECT_EQ(g.GetIntervals(), (Intervals{{4, kMax}}));

    g.ReleaseID(2);
    EXPECT_EQ(g.GetIntervals(), (Intervals{{2, 2}, {4, kMax}}));
    EXPECT_EQ(g.GetLastID(), 3u);
    EmProto_EUniqueIDGenerator copy = g;
    EXPECT_EQ(g.AllocateID(), 4u);  // not 2: IDs rise without reuse

    // Reserving 2 moves the start of the search below the next free ID.
    EXPECT_TRUE(copy.ReserveID(2));
    EXPECT_EQ(copy.GetLastID(), 2u);
    EXPECT_EQ(copy.AllocateID(), 4u);

    EmProto_EUniqueIDGenerator r;
    EXPECT_TRUE(r.ReserveID(100));
    EXPECT_EQ(r.GetIntervals(), (Intervals{{1, 99}, {101, kMax}}));
    EXPECT_EQ(r.GetLastID(), 100u);
    EXPECT_EQ(r.AllocateID(), 101u);
    EXPECT_FALSE(r.ReserveID(100));
}

TEST(UniqueIDGenerator, WrapReleaseAndMerge)
{
    EmProto_EUniqueIDGenerator g;
    ASSERT_TRUE(g.ReserveID(kMax));
    EXPECT_EQ(g.GetIntervals(), (Intervals{{1, kMax - 1}}));
    EXPECT_EQ(g.AllocateID(), 1u);  // candidate wraps to 1
    g.ReleaseID(kMax);
    EXPECT_EQ(g.GetIntervals(), (Intervals{{2, kMax}}));

    EmProto_EUniqueIDGenerator h;
    for (int i = 0; i < 5; ++i) h.AllocateID();
    h.ReleaseID(2);
    h.ReleaseID(4);
    EXPECT_EQ(h.GetIntervals(), (Intervals{{2, 2}, {4, 4}, {6, kMax}}));
    h.ReleaseID(4);  // already free
    EXPECT_EQ(h.GetIntervals(), (Intervals{{2, 2}, {4, 4}, {6, kMax}}));
    h.ReleaseID(3);  // joins its two neighbours
    EXPECT_EQ(h.GetIntervals(), (Intervals{{2, 4}, {6, kMax}}));
    h.ReleaseID(5);
    EXPECT_EQ(h.GetIntervals(), (Intervals{{2, kMax}}));

    // With everything above the last ID taken, the lowest free ID comes next.
    EmProto_EUniqueIDGenerator w;
    for (int i = 0; i < 3; ++i) w.AllocateID();
    w.ReleaseID(2);
    EXPECT_TRUE(w.ReserveID(kMax - 1));
    EXPECT_TRUE(w.ReserveID(kMax));
    EXPECT_EQ(w.AllocateID(), 2u);
}

TEST(UniqueIDGenerator, FullGeneratorGivesNoID)
{
    EmProto_EUniqueIDGenerator full = FromArchiveText<EmProto_EUniqueIDGenerator>("17829889 7 5 4 0 ");
    EXPECT_TRUE(full.GetIntervals().empty());  // an interval written backwards is dropped
    EXPECT_EQ(full.AllocateID(), 0u);
    EXPECT_EQ(full.GetLastID(), 0u);
    // Its archive reads back as full, and writes the same tokens again.
    const std::string text = ArchiveText(full);
    EXPECT_EQ(text, "17829889 0 1 0 0 ");
    const auto back = FromArchiveText<EmProto_EUniqueIDGenerator>(text);
    EXPECT_TRUE(back.GetIntervals().empty());
    EXPECT_EQ(ArchiveText(back), text);
}

TEST(UniqueIDGenerator, ArchiveForm)
{
    EmProto_EUniqueIDGenerator g;
    EXPECT_EQ(ArchiveText(g), "17829889 0 1 4294967295 0 ");
    g.AllocateID();
    g.AllocateID();
    g.AllocateID();
    g.ReleaseID(2);
    EXPECT_EQ(ArchiveText(g), "17829889 3 2 2 4 4294967295 0 ");
    const auto back = FromArchiveText<EmProto_EUniqueIDGenerator>(ArchiveText(g));
    EXPECT_EQ(back.GetIntervals(), g.GetIntervals());
    EXPECT_EQ(back.GetLastID(), 3u);

    // First first-ID 0: a fresh list, the last ID read is kept.
    const auto empty = FromArchiveText<EmProto_EUniqueIDGenerator>("17829889 9 0 ");
    EXPECT_EQ(empty.GetIntervals(), (Intervals{{1, kMax}}));
    EXPECT_EQ(empty.GetLastID(), 9u);

    // Unordered or overlapping intervals are put in order.
    const auto messy = FromArchiveText<EmProto_EUniqueIDGenerator>("17829889 0 50 60 1 10 5 20 21 21 0 ");
    EXPECT_EQ(messy.GetIntervals(), (Intervals{{1, 21}, {50, 60}}));

    EXPECT_EQ(SerializeErrorOf([] { FromArchiveText<EmProto_EUniqueIDGenerator>("17829890 0 0 "); }),
              "EmProto_EUniqueIDGenerator::SerializeIn");
}

// Random allocate / reserve / release / archive round trips against a model
// holding the set of used IDs; checks the allocation rule and that the free
// intervals stay the exact complement of the used set.
TEST(UniqueIDGenerator, ModelBasedRandom)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 20; ++round) {
        EmProto_EUniqueIDGenerator g;
        std::set<uint32_t> used;
        uint32_t last = 0;
        auto pickId = [&]() -> uint32_t {
            switch (rng() % 4) {
            case 0: return kMax - rng() % 8;  // near the top, to exercise the wrap
            case 1: return rng() % 4;         // includes 0
            default: return 1 + rng() % 120;
            }
        };
        for (int step = 0; step < 400; ++step) {
            const unsigned op = rng() % 10;
            if (op < 4) {
                uint64_t candidate = last == kMax ? 1 : static_cast<uint64_t>(last) + 1;
                while (candidate <= kMax && used.count(static_cast<uint32_t>(candidate))) ++candidate;
                if (candidate > kMax) {
                    candidate = 1;
                    while (used.count(static_cast<uint32_t>(candidate))) ++candidate;
                }
                const uint32_t got = g.AllocateID();
                ASSERT_EQ(got, candidate) << "round " << round << " step " << step;
                used.insert(got);
                last = got;
            } else if (op < 6) {
                const uint32_t id = pickId();
                const bool expected = id != 0 && !used.count(id);
                ASSERT_EQ(g.ReserveID(id), expected);
                if (expected) {
                    used.insert(id);
                    last = id;
                }
            } else if (op < 9) {
                uint32_t id = pickId();
                if (!used.empty() && rng() % 2) {
                    auto it = used.begin();
                    std::advance(it, rng() % used.size());
                    id = *it;
                }
                g.ReleaseID(id);
                used.erase(id);
            } else {
                g = FromArchiveText<EmProto_EUniqueIDGenerator>(ArchiveText(g));
            }
            ASSERT_EQ(g.GetLastID(), last);
            ExpectWellFormed(g);
            uint64_t freeCount = 0;
            for (const Interval& i : g.GetIntervals()) {
                freeCount += static_cast<uint64_t>(i.last) - i.first + 1;
                auto u = used.lower_bound(i.first);
                ASSERT_TRUE(u == used.end() || *u > i.last) << "used ID inside a free interval";
            }
            ASSERT_EQ(freeCount + used.size(), static_cast<uint64_t>(kMax));
        }
    }
}

TEST(UniqueIDMap, FreshEmptyMapGolden)
{
    Owner owner;
    NodeMap map(&owner);
    EXPECT_EQ(ArchiveText(map), "17829889 0 17829889 0 1 4294967295 0 ");
}

TEST(UniqueIDMap, AddFindEraseAndIteration)
{
    Owner owner;
    {
        NodeMap map(&owner);
        auto a = map.AddNew();
        map.GetItem(a)->value = 10;
        map.AddCopy(Node(20));
        auto c = map.AddCopyWithID(7, Node(70));
        ASSERT_NE(c, map.End());
        EXPECT_EQ(map.AddNewWithID(7), map.End());  // taken: refused and destroyed
        EXPECT_EQ(map.AddNewWithID(0), map.End());
        EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{{1, 10}, {2, 20}, {7, 70}}));
        EXPECT_EQ(map.GetByID(2)->parent, &owner);
        EXPECT_EQ(map.AddNew()->first, 8u);  // after reserving 7 the search goes on above it
        EXPECT_EQ(map.Size(), 4u);
        EXPECT_EQ(map.GetCount(), 4u);
        EXPECT_EQ(g_liveNodes, 4);

        EXPECT_TRUE(map.EraseByID(2));
        EXPECT_FALSE(map.EraseByID(2));
        EXPECT_FALSE(map.Erase(map.End()));
        EXPECT_EQ(map.GetByID(2), nullptr);
        EXPECT_EQ(map.GetIDAt(map.End()), 0u);
        EXPECT_EQ(map.GetIDAt(map.Find(7)), 7u);
        EXPECT_TRUE(map.GetIDGenerator().IsFree(2));

        // Reverse walk: each reverse position's item is the one before its base.
        std::vector<int> reversed;
        for (auto it = map.RBegin(); it != map.REnd(); ++it) reversed.push_back(map.GetPrevItem(it)->value);
        EXPECT_EQ(reversed, (std::vector<int>{0, 70, 10}));
        EXPECT_EQ(map.GetPrevItem(map.REnd()), nullptr);
    }
    EXPECT_EQ(g_liveNodes, 0);
}

TEST(UniqueIDMap, ModifyKeepsIdAndParent)
{
    Owner owner, other;
    NodeMap map(&owner);
    map.AddCopy(Node(1));
    Node source(99);
    source.id = 42;
    source.parent = &other;
    EXPECT_TRUE(map.ModifyByID(1, source));
    const Node* n = map.GetByID(1);
    EXPECT_EQ(n->value, 99);
    EXPECT_EQ(n->id, 1u);
    EXPECT_EQ(n->parent, &owner);
    EXPECT_FALSE(map.ModifyByID(5, source));
    EXPECT_TRUE(map.Modify(map.RBegin(), Node(5)));
    EXPECT_EQ(map.GetByID(1)->value, 5);
}

TEST(UniqueIDMap, AssignSwapAndParents)
{
    Owner ownerA, ownerB;
    NodeMap a(&ownerA), b(&ownerB);
    a.AddCopy(Node(1));
    a.AddCopy(Node(2));
    a.EraseByID(1);
    b.AddCopy(Node(9));

    NodeMap c(a, &ownerB);
    EXPECT_EQ(Contents(c), Contents(a));
    EXPECT_NE(c.GetByID(2), a.GetByID(2));
    EXPECT_EQ(c.GetByID(2)->parent, &ownerB);
    EXPECT_EQ(c.GetIDGenerator().GetIntervals(), a.GetIDGenerator().GetIntervals());

    a.Assign(a);
    EXPECT_EQ(Contents(a), (std::vector<std::pair<uint32_t, int>>{{2, 2}}));

    a.Swap(b);
    EXPECT_EQ(a.GetParent(), &ownerA);
    EXPECT_EQ(a.GetByID(1)->value, 9);
    EXPECT_EQ(a.GetByID(1)->parent, &ownerA);
    EXPECT_EQ(b.GetByID(2)->parent, &ownerB);
    EXPECT_EQ(b.AddNew()->first, 3u);

    a.SetParent(&ownerB);
    EXPECT_EQ(a.GetByID(1)->parent, &ownerB);
    a.Clear();
    EXPECT_EQ(a.Size(), 0u);
    EXPECT_EQ(a.AddNew()->first, 1u);
}

TEST(UniqueIDMap, ArchiveRoundTripAndOddInputs)
{
    Owner owner;
    NodeMap map(&owner);
    map.AddCopy(Node(5));
    map.AddCopy(Node(6));
    map.EraseByID(1);
    const std::string text = ArchiveText(map);
    EXPECT_EQ(text, "17829889 1 2 6 17829889 2 1 1 3 4294967295 0 ");

    NodeMap back(&owner);
    back.AddCopy(Node(1));
    EmProto_EArchive ar = TestReader(text);
    back.SerializeIn(ar);
    EXPECT_EQ(Contents(back), (std::vector<std::pair<uint32_t, int>>{{2, 6}}));
    EXPECT_EQ(back.AddNew()->first, 3u);

    // Two items under one ID: the first is kept, the second destroyed.
    NodeMap dup(&owner);
    EmProto_EArchive d = TestReader("17829889 2 4 1 4 2 17829889 4 1 3 5 4294967295 0 ");
    dup.SerializeIn(d);
    EXPECT_EQ(Contents(dup), (std::vector<std::pair<uint32_t, int>>{{4, 1}}));

    // A negative count reads no items, then the generator.
    NodeMap neg(&owner);
    EmProto_EArchive n = TestReader("17829889 -3 17829889 8 1 4294967295 0 ");
    neg.SerializeIn(n);
    EXPECT_EQ(neg.Size(), 0u);
    EXPECT_EQ(neg.GetIDGenerator().GetLastID(), 8u);
    EXPECT_EQ(g_liveNodes, 4);  // map 1, back 2, dup 1
}

// The archived generator claims that the items' IDs are free. Taken as it
// stands it would hand out 1 again; the map rebuilds it from its items.
TEST(UniqueIDMap, ArchivedGeneratorIsReconciledWithItems)
{
    Owner owner;
    NodeMap map(&owner);
    EmProto_EArchive ar = TestReader("17829889 2 1 10 2 20 17829889 0 1 4294967295 0 ");
    map.SerializeIn(ar);
    EXPECT_EQ(map.GetIDGenerator().GetIntervals(), (Intervals{{3, kMax}}));
    EXPECT_EQ(map.AddNew()->first, 3u);
    EXPECT_EQ(map.Size(), 3u);

    // A consistent archived state is kept as it is, last ID included.
    NodeMap kept(&owner);
    EmProto_EArchive k = TestReader("17829889 1 5 50 17829889 9 1 4 6 4294967295 0 ");
    kept.SerializeIn(k);
    EXPECT_EQ(kept.GetIDGenerator().GetIntervals(), (Intervals{{1, 4}, {6, kMax}}));
    EXPECT_EQ(kept.AddNew()->first, 10u);

    // SetIDGenerator gets the same treatment.
    EmProto_EUniqueIDGenerator fresh;
    kept.SetIDGenerator(fresh);
    EXPECT_FALSE(kept.GetIDGenerator().IsFree(5));
    EXPECT_FALSE(kept.GetIDGenerator().IsFree(10));
    EXPECT_EQ(kept.AddNew()->first, 1u);
}

TEST(UniqueIDMap, ArchiveErrors)
{
    Owner owner;
    NodeMap map(&owner);
    testing::internal::CaptureStdout();
    try {
        EmProto_EArchive ar = TestReader("17829890 0 ");
        map.SerializeIn(ar);
        ADD_FAILURE() << "no error";
    } catch (const EmProto_ESerializeError& e) {
        EXPECT_EQ(e.Function(), "EmProto_EUniqueIDMap<MapItem, ParentPType>::SerializeIn");
        EXPECT_EQ(e.Error(), "Version = 1101002");
    }
    testing::internal::GetCapturedStdout();

    // A count larger than what is left cannot be honoured.
    EXPECT_EQ(SerializeErrorOf([&] {
                  EmProto_EArchive ar = TestReader("17829889 1000000 1 2 ");
                  map.SerializeIn(ar);
              }),
              "EmProto_EUniqueIDMap<MapItem, ParentPType>::SerializeIn");

    // An item that fails to read is destroyed; the ones before it stay.
    EmProto_EArchive bad = TestReader("17829889 3 1 5 2 666 3 7 ");
    EXPECT_THROW(map.SerializeIn(bad), std::runtime_error);
    EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{{1, 5}}));
    map.Clear();
    EXPECT_EQ(g_liveNodes, 0);
}

TEST(UniqueIDMap, NullFactoryItems)
{
    Owner owner;
    NodeMap map(&owner, EFactory<Node>::Holder(new EFactory<Node>()));
    auto it = map.AddNew();
    ASSERT_NE(it, map.End());
    EXPECT_EQ(map.GetItem(it), nullptr);
    EXPECT_EQ(map.GetIDAt(it), 0u);
    EXPECT_EQ(ArchiveText(map), "17829889 1 0 17829889 1 2 4294967295 0 ");
    EXPECT_TRUE(map.Erase(it));
    EXPECT_FALSE(map.GetIDGenerator().IsFree(1));  // no item, no ID given back
    EXPECT_FALSE(map.GetFactory()->CloneFactory());
    auto def = EDefaultFactory<Node>::New();
    auto clone = def->CloneFactory();
    std::unique_ptr<Node> made(clone->Create());
    EXPECT_NE(made, nullptr);
}

// Configuration components are the usual items: the map tells each its
// local ID and parent, and archives them in their own form.
TEST(UniqueIDMap, ConfigComponentItems)
{
    using EmProto_eHal::ConfigComponent;
    ConfigComponent owner;
    EmProto_EUniqueIDMap<ConfigComponent, const ConfigComponent*> children(&owner);
    ConfigComponent* child = children.GetItem(children.AddNew());
    child->SetName("R1");
    EXPECT_EQ(child->GetLocalId(), 1u);
    EXPECT_EQ(child->GetParent(), &owner);
    const std::string text = ArchiveText(children);
    EmProto_EUniqueIDMap<ConfigComponent, ConfigComponent*> back(&owner);
    EmProto_EArchive ar = TestReader(text);
    back.SerializeIn(ar);
    ASSERT_NE(back.GetByID(1), nullptr);
    EXPECT_EQ(back.GetByID(1)->GetName(), "R1");
    EXPECT_EQ(back.GetByID(1)->GetParent(), &owner);
}

namespace {

// The map as a plain ID -> value map plus the next-fit rule: the smallest
// free ID above the last one handed out or reserved, else the smallest free
// ID of all.
struct MapModel {
    std::map<uint32_t, int> items;
    uint32_t last = 0;

    uint32_t NextId() const
    {
        const uint64_t candidate = last == kMax ? 1 : static_cast<uint64_t>(last) + 1;
        for (uint64_t id = candidate; id <= kMax; ++id) {
            if (!items.count(static_cast<uint32_t>(id))) return static_cast<uint32_t>(id);
        }
        for (uint32_t id = 1;; ++id) {
            if (!items.count(id)) return id;
        }
    }
    // The archive form the map must write: its items, then a generator whose
    // free set is every ID but the items'.
    std::string Text() const
    {
        std::string text = "17829889 " + std::to_string(items.size()) + " ";
        for (const auto& [id, value] : items) text += std::to_string(id) + " " + std::to_string(value) + " ";
        text += "17829889 " + std::to_string(last) + " ";
        uint64_t next = 1;
        for (const auto& entry : items) {
            if (entry.first > next) text += std::to_string(next) + " " + std::to_string(entry.first - 1) + " ";
            next = static_cast<uint64_t>(entry.first) + 1;
        }
        if (next <= kMax) text += std::to_string(next) + " " + std::to_string(kMax) + " ";
        return text + "0 ";
    }
};

void ExpectMatchesModel(NodeMap& map, const MapModel& model, const Owner* parent)
{
    std::vector<std::pair<uint32_t, int>> expected(model.items.begin(), model.items.end());
    ASSERT_EQ(Contents(map), expected);
    EXPECT_EQ(map.Size(), model.items.size());
    EXPECT_EQ(map.GetCount(), map.Size());
    for (auto it = map.Begin(); it != map.End(); ++it) {
        EXPECT_EQ(map.GetItem(it)->parent, parent);
        EXPECT_EQ(map.GetIDAt(it), it->first);
    }
    std::vector<uint32_t> reversed;
    for (auto it = map.RBegin(); it != map.REnd(); ++it) reversed.push_back(map.GetPrevItem(it)->id);
    std::vector<uint32_t> descending;
    for (auto it = model.items.rbegin(); it != model.items.rend(); ++it) descending.push_back(it->first);
    EXPECT_EQ(reversed, descending);
    EXPECT_EQ(ArchiveText(map), model.Text());
}

struct IdCase {
    const char* name;
    // 'n' AddNew, 'w' AddNewWithID(arg), 'e' EraseByID(arg), 'c' Clear;
    // each with the ID it gives (0 for End or false).
    std::vector<std::tuple<char, uint32_t, uint32_t>> steps;
};

}  // namespace

// Next-fit allocation as the owners see it, one script per rule.
TEST(UniqueIDMap, IdAllocationCases)
{
    const std::vector<IdCase> cases = {
        {"fresh map counts from 1", {{'n', 0, 1}, {'n', 0, 2}, {'n', 0, 3}}},
        {"a chosen ID moves the start", {{'w', 10, 10}, {'n', 0, 11}, {'w', 5, 5}, {'n', 0, 6}}},
        {"a taken ID is refused", {{'n', 0, 1}, {'w', 1, 0}, {'n', 0, 2}}},
        {"ID 0 is refused", {{'w', 0, 0}, {'n', 0, 1}, {'e', 0, 0}}},
        {"after the top ID the search wraps", {{'w', kMax, kMax}, {'n', 0, 1}, {'n', 0, 2}}},
        {"an erased ID waits", {{'n', 0, 1}, {'n', 0, 2}, {'n', 0, 3}, {'e', 2, 2}, {'n', 0, 4}, {'e', 2, 0}}},
        {"an erased ID comes back after the wrap",
         {{'n', 0, 1}, {'n', 0, 2}, {'n', 0, 3}, {'e', 2, 2}, {'w', kMax, kMax}, {'n', 0, 2}, {'n', 0, 4}}},
        {"an erased ID can be chosen again", {{'n', 0, 1}, {'e', 1, 1}, {'w', 1, 1}, {'n', 0, 2}}},
        {"Clear starts again at 1",
         {{'n', 0, 1}, {'n', 0, 2}, {'w', 7, 7}, {'e', 1, 1}, {'e', 2, 2}, {'e', 7, 7}, {'c', 0, 0}, {'n', 0, 1}}},
    };
    Owner owner;
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.name);
        NodeMap map(&owner);
        for (const auto& [op, arg, want] : c.steps) {
            uint32_t got = 0;
            switch (op) {
            case 'n': got = map.GetIDAt(map.AddNew()); break;
            case 'w': {
                auto it = map.AddNewWithID(arg);
                got = it == map.End() ? 0 : it->first;
                break;
            }
            case 'e': got = map.EraseByID(arg) ? arg : 0; break;
            default: map.Clear(); break;
            }
            EXPECT_EQ(got, want) << op << " " << arg;
        }
        for (auto it = map.Begin(); it != map.End(); ++it) EXPECT_EQ(map.GetItem(it)->id, it->first);
    }
}

// Random adds (new, copy, chosen IDs near 0 and near the top), erasures,
// modifications, clears, assignments, swaps and archive round trips on two
// maps, each checked after every step against a plain map with the next-fit
// rule: contents, walk orders, parents and the whole archive form.
TEST(UniqueIDMap, ModelBasedRandom)
{
    std::mt19937 rng(20240517);
    Owner ownerA, ownerB, stranger;
    for (int round = 0; round < 12; ++round) {
        NodeMap a(&ownerA), b(&ownerB);
        MapModel ma, mb;
        for (int step = 0; step < 300; ++step) {
            const bool onA = rng() % 3 != 0;
            NodeMap& map = onA ? a : b;
            MapModel& model = onA ? ma : mb;
            auto pickId = [&]() -> uint32_t {
                if (!model.items.empty() && rng() % 3 == 0) {
                    auto it = model.items.begin();
                    std::advance(it, rng() % model.items.size());
                    return it->first;
                }
                switch (rng() % 5) {
                case 0: return kMax - rng() % 4;
                case 1: return rng() % 3;
                default: return 1 + rng() % 40;
                }
            };
            const int value = static_cast<int>(rng() % 600);  // 666 fails to read
            const unsigned op = rng() % 20;
            SCOPED_TRACE("round " + std::to_string(round) + " step " + std::to_string(step) + " op " +
                         std::to_string(op));
            if (op < 4) {
                const uint32_t want = model.NextId();
                auto it = op % 2 ? map.AddNew() : map.AddCopy(Node(value));
                ASSERT_NE(it, map.End());
                ASSERT_EQ(it->first, want);
                map.GetItem(it)->value = value;
                model.items[want] = value;
                model.last = want;
            } else if (op < 7) {
                const uint32_t id = pickId();
                const bool free = id != 0 && !model.items.count(id);
                Node source(value);
                source.id = 99;
                source.parent = &stranger;
                auto it = op == 4 ? map.AddCopyWithID(id, source) : map.AddNewWithID(id);
                ASSERT_EQ(it != map.End(), free);
                if (free) {
                    EXPECT_EQ(map.GetItem(it)->id, id);
                    map.GetItem(it)->value = value;
                    model.items[id] = value;
                    model.last = id;
                }
            } else if (op < 9) {
                // A copy of one of the map's own items.
                if (model.items.empty()) continue;
                const uint32_t id = model.items.begin()->first;
                const uint32_t want = model.NextId();
                auto it = map.AddCopy(*map.GetByID(id));
                ASSERT_EQ(it->first, want);
                model.items[want] = model.items[id];
                model.last = want;
            } else if (op < 12) {
                const uint32_t id = pickId();
                const bool held = model.items.count(id) != 0;
                ASSERT_EQ(op == 9 ? map.Erase(map.Find(id)) : map.EraseByID(id), held);
                model.items.erase(id);
            } else if (op < 14) {
                const uint32_t id = pickId();
                Node source(value);
                source.id = id + 1;
                source.parent = &stranger;
                if (op == 12) {
                    ASSERT_EQ(map.ModifyByID(id, source), model.items.count(id) != 0);
                    if (model.items.count(id)) model.items[id] = value;
                } else {
                    ASSERT_EQ(map.Modify(map.RBegin(), source), !model.items.empty());
                    if (!model.items.empty()) model.items.rbegin()->second = value;
                }
            } else if (op == 14) {
                if (rng() % 4 == 0) {
                    map.Clear();
                    model = MapModel();
                }
            } else if (op == 15) {
                if (onA) {
                    a.Assign(b);
                    ma = mb;
                } else {
                    b = a;
                    mb = ma;
                }
            } else if (op == 16) {
                a.Swap(b);
                std::swap(ma, mb);
            } else {
                EmProto_EArchive ar = TestReader(ArchiveText(map));
                map.SerializeIn(ar);
            }
            ExpectMatchesModel(a, ma, &ownerA);
            ExpectMatchesModel(b, mb, &ownerB);
            ASSERT_EQ(static_cast<size_t>(g_liveNodes), ma.items.size() + mb.items.size());
            if (HasFatalFailure()) return;
        }
    }
    EXPECT_EQ(g_liveNodes, 0);
}

// The map holding items 1 and 3 after 2 was erased, and the empty map.
TEST(UniqueIDMap, GoldenTokens)
{
    Owner owner;
    NodeMap map(&owner);
    map.AddCopy(Node(11));
    map.AddCopy(Node(22));
    map.AddCopy(Node(33));
    map.EraseByID(2);
    EXPECT_EQ(ArchiveText(map), "17829889 2 1 11 3 33 17829889 3 2 2 4 4294967295 0 ");

    NodeMap back(&owner);
    EmProto_EArchive ar = TestReader("17829889 2 1 11 3 33 17829889 3 2 2 4 4294967295 0 ");
    back.SerializeIn(ar);
    EXPECT_EQ(Contents(back), (std::vector<std::pair<uint32_t, int>>{{1, 11}, {3, 33}}));
    EXPECT_EQ(back.GetIDGenerator().GetIntervals(), (Intervals{{2, 2}, {4, kMax}}));
    EXPECT_EQ(back.GetIDGenerator().GetLastID(), 3u);
    EXPECT_EQ(back.AddNew()->first, 4u);

    NodeMap empty(&owner);
    EmProto_EArchive e = TestReader("17829889 0 17829889 0 1 4294967295 0 ");
    empty.SerializeIn(e);
    EXPECT_EQ(empty.Size(), 0u);
    EXPECT_EQ(ArchiveText(empty), "17829889 0 17829889 0 1 4294967295 0 ");

    // Written in ascending ID order whatever the order of adding; the top ID
    // last.
    NodeMap order(&owner);
    order.AddCopyWithID(kMax, Node(9));
    order.AddCopyWithID(5, Node(5));
    EXPECT_EQ(ArchiveText(order), "17829889 2 5 5 4294967295 9 17829889 5 1 4 6 4294967294 0 ");
}

// The documented forms: three new items with the second erased and one
// more added, a fresh map after reserving 7, and the five-token archive of
// an empty map that lists no free interval.
TEST(UniqueIDMap, DocumentedGoldenForms)
{
    Owner owner;
    NodeMap map(&owner);
    for (int i = 0; i < 3; ++i) map.AddNew();
    map.EraseByID(2);
    EXPECT_EQ(map.AddNew()->first, 4u);
    EXPECT_EQ(ArchiveText(map), "17829889 3 1 0 3 0 4 0 17829889 4 2 2 5 4294967295 0 ");

    NodeMap chosen(&owner);
    ASSERT_NE(chosen.AddNewWithID(7), chosen.End());
    EXPECT_EQ(chosen.AddNew()->first, 8u);

    NodeMap bare(&owner);
    bare.AddNew();
    EmProto_EArchive ar = TestReader("17829889 0 17829889 0 0 ");
    bare.SerializeIn(ar);
    EXPECT_EQ(bare.Size(), 0u);
    EXPECT_EQ(bare.GetIDGenerator().GetLastID(), 0u);
    EXPECT_EQ(bare.GetIDGenerator().GetIntervals(), (Intervals{{1, kMax}}));
    EXPECT_EQ(bare.AddNew()->first, 1u);
}

// Assigning {1, 4} over {1, 2, 3}: copies under 1 and 4, the old items
// gone, parent and factory kept, the next ID the source's. The reverse
// positions: RBegin names the highest ID, REnd and an empty map's RBegin
// nothing.
TEST(UniqueIDMap, AssignOverAndReverseEnds)
{
    Owner ownerA, ownerB;
    NodeMap source(&ownerA);
    for (int v : {10, 20, 30, 40}) source.AddCopy(Node(v));
    source.EraseByID(2);
    source.EraseByID(3);
    NodeMap target(&ownerB);
    for (int v : {1, 2, 3}) target.AddCopy(Node(v));
    EFactory<Node>* factory = target.GetFactory();
    g_destroyedValues.clear();
    target = source;
    EXPECT_EQ(g_destroyedValues, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(Contents(target), (std::vector<std::pair<uint32_t, int>>{{1, 10}, {4, 40}}));
    EXPECT_NE(target.GetByID(4), source.GetByID(4));
    EXPECT_EQ(target.GetByID(4)->parent, &ownerB);
    EXPECT_EQ(target.GetParent(), &ownerB);
    EXPECT_EQ(target.GetFactory(), factory);
    EXPECT_EQ(target.AddNew()->first, 5u);

    NodeMap three(&ownerA);
    for (int v : {1, 2, 3}) three.AddCopy(Node(v));
    ASSERT_NE(three.GetPrevItem(three.RBegin()), nullptr);
    EXPECT_EQ(three.GetPrevItem(three.RBegin())->id, 3u);
    EXPECT_EQ(three.GetPrevItem(three.REnd()), nullptr);
    const NodeMap& constThree = three;
    EXPECT_EQ(constThree.GetPrevItem(constThree.RBegin())->value, 3);
    NodeMap empty(&ownerA);
    EXPECT_EQ(empty.GetPrevItem(empty.RBegin()), nullptr);
}

// An item reads itself before the map gives it parent and ID; an item under
// ID 0 or a repeated ID is dropped and reading goes on.
TEST(UniqueIDMap, ArchiveReadOrderAndDroppedItems)
{
    Owner owner;
    NodeMap map(&owner);
    EmProto_EArchive ar = TestReader("17829889 4 0 1 6 2 6 3 9 4 17829889 9 1 5 7 8 10 4294967295 0 ");
    map.SerializeIn(ar);
    EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{{6, 2}, {9, 4}}));
    for (uint32_t id : {6u, 9u}) {
        const Node* node = map.GetByID(id);
        EXPECT_EQ(node->idWhileReading, 0u);
        EXPECT_EQ(node->parentWhileReading, nullptr);
        EXPECT_EQ(node->parent, &owner);
    }
    EXPECT_EQ(map.GetIDGenerator().GetIntervals(), (Intervals{{1, 5}, {7, 8}, {10, kMax}}));
    EXPECT_EQ(g_liveNodes, 2);
}

// Each item is destroyed exactly once, also where an operation refuses or
// fails part-way (the node registry fails a test on a second destruction;
// the address sanitizer catches a use after it).
TEST(UniqueIDMap, EachItemDestroyedOnce)
{
    Owner owner, other;
    {
        NodeMap map(&owner);
        map.AddCopy(Node(1));
        g_destroyedValues.clear();
        EXPECT_EQ(map.AddCopyWithID(1, Node(5)), map.End());  // the copy and the temporary
        EXPECT_EQ(g_destroyedValues, (std::vector<int>{5, 5}));
        EXPECT_EQ(map.AddNewWithID(0), map.End());
        EXPECT_EQ(g_liveNodes, 1);
        EXPECT_EQ(map.AddNew()->first, 2u);

        g_destroyedValues.clear();
        EXPECT_TRUE(map.EraseByID(1));
        EXPECT_EQ(g_destroyedValues, (std::vector<int>{1}));
        EXPECT_FALSE(map.Erase(map.Find(1)));

        // Clear destroys in ascending ID order.
        map.AddCopyWithID(9, Node(90));
        map.AddCopyWithID(4, Node(40));
        g_destroyedValues.clear();
        map.Clear();
        EXPECT_EQ(g_destroyedValues, (std::vector<int>{0, 40, 90}));
        EXPECT_EQ(g_liveNodes, 0);
    }

    // A clone that throws part-way through Assign: the target keeps the
    // clones made so far and none of the source's items; the entries not yet
    // cloned are gone and their IDs free.
    NodeMap source(&other);
    for (int v = 1; v <= 5; ++v) source.AddCopy(Node(v * 10));
    source.EraseByID(2);
    NodeMap target(&owner);
    target.AddCopy(Node(7));
    target.AddCopy(Node(8));
    g_copiesLeft = 2;
    EXPECT_THROW(target.Assign(source), CopyFailure);
    g_copiesLeft = -1;
    EXPECT_EQ(Contents(target), (std::vector<std::pair<uint32_t, int>>{{1, 10}, {3, 30}}));
    for (auto it = target.Begin(); it != target.End(); ++it) {
        EXPECT_NE(target.GetItem(it), source.GetByID(it->first));
        EXPECT_EQ(target.GetItem(it)->parent, &owner);
    }
    EXPECT_TRUE(target.GetIDGenerator().IsFree(4));
    EXPECT_TRUE(target.GetIDGenerator().IsFree(5));
    EXPECT_FALSE(target.GetIDGenerator().IsFree(3));
    EXPECT_EQ(Contents(source), (std::vector<std::pair<uint32_t, int>>{{1, 10}, {3, 30}, {4, 40}, {5, 50}}));
    EXPECT_EQ(g_liveNodes, 6);
    target.Clear();
    source.Clear();
    EXPECT_EQ(g_liveNodes, 0);

    // A copy that fails at once leaves the target empty, never half the
    // source's.
    NodeMap first(&owner);
    first.AddCopy(Node(1));
    NodeMap second(&other);
    second.AddCopy(Node(2));
    g_copiesLeft = 0;
    EXPECT_THROW(second = first, CopyFailure);
    g_copiesLeft = -1;
    EXPECT_EQ(second.Size(), 0u);
    EXPECT_TRUE(second.GetIDGenerator().IsFree(1));
}

// The whole-map operations: deep copies with the target's parent and
// generator state, self-assignment, swap with an empty map, parent changes.
TEST(UniqueIDMap, WholeMapOperations)
{
    Owner ownerA, ownerB;
    NodeMap source(&ownerA);
    for (int v = 1; v <= 7; ++v) source.AddCopy(Node(v));
    for (uint32_t id : {2u, 4u, 5u, 6u}) source.EraseByID(id);
    NodeMap copy(&ownerB);
    copy.AddCopy(Node(100));
    copy = source;
    EXPECT_EQ(Contents(copy), (std::vector<std::pair<uint32_t, int>>{{1, 1}, {3, 3}, {7, 7}}));
    for (uint32_t id : {1u, 3u, 7u}) {
        EXPECT_NE(copy.GetByID(id), source.GetByID(id));
        EXPECT_EQ(copy.GetByID(id)->parent, &ownerB);
    }
    copy.GetByID(1)->value = 50;
    EXPECT_EQ(source.GetByID(1)->value, 1);
    source.EraseByID(3);
    EXPECT_NE(copy.GetByID(3), nullptr);
    EXPECT_EQ(copy.AddNew()->first, 8u);
    EXPECT_EQ(source.AddNew()->first, 8u);

    // operator= chains and answers the map it was called on.
    NodeMap third(&ownerA);
    EXPECT_EQ(&(third = copy = source), &third);

    // Self-assignment keeps the very items.
    Node* before = source.GetByID(1);
    source.Assign(source);
    EXPECT_EQ(source.GetByID(1), before);

    // An empty source empties the target and hands over its generator.
    NodeMap emptied(&ownerA);
    emptied.AddCopy(Node(1));
    NodeMap fresh(&ownerB);
    fresh.AddNewWithID(40);
    fresh.EraseByID(40);
    emptied.Assign(fresh);
    EXPECT_EQ(emptied.Size(), 0u);
    EXPECT_EQ(emptied.AddNew()->first, 41u);

    // Swap with an empty map: items move, parents follow the map, factories
    // stay.
    NodeMap left(&ownerA), right(&ownerB);
    left.AddNew();
    left.AddNew();
    EFactory<Node>* leftFactory = left.GetFactory();
    EFactory<Node>* rightFactory = right.GetFactory();
    Node* moved = left.GetByID(2);
    left.Swap(right);
    EXPECT_EQ(left.Size(), 0u);
    EXPECT_EQ(right.GetByID(2), moved);
    EXPECT_EQ(moved->parent, &ownerB);
    EXPECT_EQ(left.GetParent(), &ownerA);
    EXPECT_EQ(left.GetFactory(), leftFactory);
    EXPECT_EQ(right.GetFactory(), rightFactory);
    EXPECT_EQ(right.AddNew()->first, 3u);
    EXPECT_EQ(left.AddNew()->first, 1u);
    left.Swap(left);
    EXPECT_EQ(left.Size(), 1u);
    left.Clear();
    left.Assign(right);
    EXPECT_EQ(left.GetFactory(), leftFactory);

    // A parent set on an empty map reaches the items added later.
    NodeMap late(nullptr);
    late.SetParent(&ownerB);
    EXPECT_EQ(late.GetItem(late.AddNew())->parent, &ownerB);
}

// Lookups and walks over IDs on both sides of the sign bit.
TEST(UniqueIDMap, UnsignedOrderAndLookups)
{
    Owner owner;
    NodeMap map(&owner);
    EXPECT_EQ(map.Begin(), map.End());
    EXPECT_EQ(map.GetItem(map.Begin()), nullptr);
    EXPECT_EQ(map.RBegin(), map.REnd());
    EXPECT_EQ(map.GetPrevItem(map.RBegin()), nullptr);
    EXPECT_FALSE(map.Modify(map.RBegin(), Node(1)));
    EXPECT_FALSE(map.Erase(map.Begin()));
    const NodeMap& view = map;
    EXPECT_EQ(view.GetByID(1), nullptr);
    EXPECT_EQ(view.GetPrevItem(view.RBegin()), nullptr);

    for (uint32_t id : {0x80000000u, kMax, 3u, 0x7FFFFFFFu}) map.AddCopyWithID(id, Node(static_cast<int>(id & 0xFF)));
    std::vector<uint32_t> forward;
    for (auto it = view.Begin(); it != view.End(); ++it) forward.push_back(view.GetIDAt(it));
    EXPECT_EQ(forward, (std::vector<uint32_t>{3, 0x7FFFFFFF, 0x80000000, kMax}));
    EXPECT_EQ(map.Find(0x80000001u), map.End());
    EXPECT_EQ(map.GetByID(0), nullptr);
    EXPECT_EQ(view.GetByID(kMax)->id, kMax);
    EXPECT_EQ(view.GetIDAt(view.End()), 0u);

    EXPECT_TRUE(map.Modify(map.RBegin(), Node(77)));
    EXPECT_EQ(map.GetByID(kMax)->value, 77);
    EXPECT_FALSE(map.Modify(map.REnd(), Node(78)));
    EXPECT_TRUE(map.EraseByID(3));
    EXPECT_EQ(map.GetItem(map.Begin())->id, 0x7FFFFFFFu);
    EXPECT_EQ(view.GetPrevItem(view.RBegin())->id, kMax);
}

namespace {

// Item types whose ID-storing member answers in each of the three ways.
struct BoolKindItem {
    uint32_t id = 0;
    const Owner* owner = nullptr;
    uint32_t GetLocalId() const { return id; }
    bool SetID(uint32_t v)
    {
        id = v;
        return false;  // the answer is not looked at
    }
    void SetParent(const Owner* p) { owner = p; }
    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}
};

struct ItemKindItem {
    uint32_t id = 0;
    const Owner* owner = nullptr;
    uint32_t GetLocalId() const { return id; }
    ItemKindItem& SetID(uint32_t v)
    {
        id = v;
        return *this;
    }
    void SetParent(const Owner* p) { owner = p; }
    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}
};

struct ValueKindItem {
    uint32_t id = 0;
    const Owner* owner = nullptr;
    uint32_t GetLocalId() const { return id; }
    uint32_t SetID(uint32_t v) { return id = v; }
    void SetParent(const Owner* p) { owner = p; }
    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}
};

// Virtual ID and parent members: a subclass made by its own factory gets its
// overrides called.
struct VirtualItem {
    virtual ~VirtualItem() = default;
    uint32_t id = 0;
    const Owner* owner = nullptr;
    std::vector<std::string> calls;
    uint32_t GetLocalId() const { return id; }
    virtual bool SetID(uint32_t v)
    {
        id = v;
        return true;
    }
    virtual void SetParent(const Owner* p) { owner = p; }
    virtual void SerializeOut(EmProto_EArchive& ar) const { ar << 1; }
    virtual void SerializeIn(EmProto_EArchive& ar)
    {
        int kind = 0;
        ar >> kind;
    }
};

struct DerivedItem : VirtualItem {
    bool SetID(uint32_t v) override
    {
        calls.push_back("id " + std::to_string(v));
        return VirtualItem::SetID(v);
    }
    void SetParent(const Owner* p) override
    {
        calls.push_back("parent");
        VirtualItem::SetParent(p);
    }
    void SerializeOut(EmProto_EArchive& ar) const override { ar << 2; }
};

class DerivedItemFactory : public EFactory<VirtualItem> {
public:
    VirtualItem* Create() override { return new DerivedItem(); }
    VirtualItem* CreateCopy(const VirtualItem& source) override
    {
        auto* copy = new DerivedItem();
        copy->id = source.id;
        return copy;
    }
    Holder CloneFactory() const override { return Holder(new DerivedItemFactory()); }
};

template <typename T>
class UniqueIDMapSetterKinds : public testing::Test {};
using SetterKinds = testing::Types<BoolKindItem, ItemKindItem, ValueKindItem>;
TYPED_TEST_SUITE(UniqueIDMapSetterKinds, SetterKinds);

}  // namespace

TYPED_TEST(UniqueIDMapSetterKinds, StoresTheIdWhateverTheMemberAnswers)
{
    Owner owner, other;
    EmProto_EUniqueIDMap<TypeParam, const Owner*> map(&owner);
    map.AddNew();
    auto it = map.AddNewWithID(9);
    ASSERT_NE(it, map.End());
    EXPECT_EQ(map.GetItem(it)->id, 9u);
    EXPECT_EQ(map.GetItem(it)->owner, &owner);
    TypeParam source;
    source.id = 4;
    source.owner = &other;
    EXPECT_TRUE(map.ModifyByID(1, source));
    EXPECT_EQ(map.GetByID(1)->id, 1u);
    EXPECT_EQ(map.GetByID(1)->owner, &owner);
    EXPECT_EQ(map.GetIDAt(map.Find(9)), 9u);
}

TEST(UniqueIDMap, VirtualMembersReachTheItemsOwnClass)
{
    Owner owner;
    EmProto_EUniqueIDMap<VirtualItem, const Owner*> map(&owner, EFactory<VirtualItem>::Holder(new DerivedItemFactory()));
    VirtualItem* item = map.GetItem(map.AddNew());
    EXPECT_EQ(item->calls, (std::vector<std::string>{"parent", "id 1"}));
    EXPECT_EQ(ArchiveText(map), "17829889 1 1 2 17829889 1 2 4294967295 0 ");
    EmProto_EArchive ar = TestReader("17829889 1 5 1 17829889 5 1 4 6 4294967295 0 ");
    map.SerializeIn(ar);
    ASSERT_NE(dynamic_cast<DerivedItem*>(map.GetByID(5)), nullptr);
    EXPECT_EQ(map.GetByID(5)->calls, (std::vector<std::string>{"parent", "id 5"}));

    // Copies into the map are made by its own factory.
    EmProto_EUniqueIDMap<VirtualItem, const Owner*> plain(&owner);
    plain.AddNew();
    map.Assign(plain);
    EXPECT_NE(dynamic_cast<DerivedItem*>(map.GetByID(1)), nullptr);
}

// Factories: the base makes nothing, every clone is a factory of its own, a
// handed-on holder is empty.
TEST(UniqueIDMap, Factories)
{
    EFactory<Node> base;
    EXPECT_EQ(base.Create(), nullptr);
    EXPECT_EQ(base.CreateCopy(Node()), nullptr);
    EXPECT_FALSE(base.CloneFactory());

    EDefaultFactory<Node> local;
    EFactory<Node>::Holder one = local.CloneFactory();
    EFactory<Node>::Holder two = local.CloneFactory();
    ASSERT_TRUE(one && two);
    EXPECT_NE(one.get(), two.get());
    one.reset();
    std::unique_ptr<Node> made(two->Create());
    made->value = 3;
    std::unique_ptr<Node> copy(two->CreateCopy(*made));
    copy->value = 4;
    EXPECT_EQ(made->value, 3);

    EFactory<Node>::Holder handedOn = std::move(two);
    EXPECT_FALSE(two);
    EFactory<Node>::Holder again = std::move(two);
    EXPECT_FALSE(again);

    // The map takes the factory over and lends it; Clear, Assign and Swap
    // keep it.
    Owner owner;
    EFactory<Node>* raw = handedOn.get();
    NodeMap map(&owner, std::move(handedOn));
    EXPECT_FALSE(handedOn);
    EXPECT_EQ(map.GetFactory(), raw);
    map.Clear();
    NodeMap other(&owner);
    map.Assign(other);
    map.Swap(other);
    EXPECT_EQ(map.GetFactory(), raw);
}

// The binding object on its own: null items, reading, and its assignment.
TEST(UniqueIDMap, BindingObject)
{
    using Impl = EmProto_EUniqueIDMapImpl<Node, const Owner*>;
    Owner ownerA, ownerB;
    Impl a(&ownerA, EDefaultFactory<Node>::New());
    Impl b(&ownerB, EDefaultFactory<Node>::New());
    EXPECT_EQ(a.GetItemID(nullptr), 0u);
    a.DeleteItem(nullptr);
    EmProto_EArchive out = TestWriter();
    a.WriteItem(nullptr, out);
    EXPECT_EQ(out.ToText(), "");

    EmProto_EArchive bad = TestReader("666 ");
    EXPECT_THROW(a.ReadItem(bad), std::runtime_error);
    EXPECT_EQ(g_liveNodes, 0);

    a.Insert(new Node(1));
    a.Insert(new Node(2));
    EXPECT_EQ(a.GetItemID(a.GetItem(a.Find(2))), 2u);
    void* clone = a.CloneItem(a.GetItem(a.Find(1)));
    EXPECT_EQ(static_cast<Node*>(clone)->parent, nullptr);
    a.DeleteItem(clone);

    b = a;
    ASSERT_EQ(b.Size(), 2u);
    EXPECT_EQ(static_cast<Node*>(b.GetItem(b.Find(2)))->parent, &ownerB);
    EXPECT_NE(b.GetItem(b.Find(2)), a.GetItem(a.Find(2)));
    EXPECT_EQ(b.GetParent(), &ownerB);
    void* kept = a.GetItem(a.Find(1));
    const Impl& self = a;
    a = self;
    EXPECT_EQ(a.GetItem(a.Find(1)), kept);
    a.Clear();
    b.Clear();
    EXPECT_EQ(g_liveNodes, 0);
}

namespace {

// An item that looks into its own map while it is being entered and while it
// is being destroyed.
struct SelfWatchingItem;
using WatchingMap = EmProto_EUniqueIDMap<SelfWatchingItem, const Owner*>;

struct SelfWatchingItem {
    static inline WatchingMap* map = nullptr;
    static inline std::vector<std::string> seen;
    uint32_t id = 0;

    ~SelfWatchingItem()
    {
        if (map) seen.push_back("gone: found " + std::to_string(map->Find(id) != map->End()) + " item " +
                                std::to_string(map->GetByID(id) != nullptr) + " size " + std::to_string(map->Size()));
    }
    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v)
    {
        id = v;
        seen.push_back("id: found " + std::to_string(map->Find(v) != map->End()));
    }
    void SetParent(const Owner*) { seen.push_back("parent"); }
    void SerializeOut(EmProto_EArchive&) const {}
    void SerializeIn(EmProto_EArchive&) {}
};

}  // namespace

// An item is told its parent and ID before the map can find it; while it is
// destroyed its entry is still there but holds no item.
TEST(UniqueIDMap, ItemsSeeTheMapAsTheyEnterAndLeave)
{
    Owner owner;
    WatchingMap map(&owner);
    SelfWatchingItem::map = &map;
    SelfWatchingItem::seen.clear();
    map.AddNew();
    map.AddNew();
    EXPECT_EQ(SelfWatchingItem::seen, (std::vector<std::string>{"parent", "id: found 0", "parent", "id: found 0"}));
    SelfWatchingItem::seen.clear();
    EXPECT_TRUE(map.EraseByID(1));
    map.Clear();
    EXPECT_EQ(SelfWatchingItem::seen,
              (std::vector<std::string>{"gone: found 1 item 0 size 2", "gone: found 1 item 0 size 1"}));
    SelfWatchingItem::map = nullptr;
}

// The index is one array in ID order: chosen IDs in any order are walked
// ascending, forwards and backwards, and a walk reads the entries in turn.
TEST(UniqueIDMap, ChosenIdsInAnyOrderAreWalkedAscending)
{
    Owner owner;
    NodeMap map(&owner);
    const uint32_t chosen[] = {50, 7, kMax, 1, 30, 8};
    for (uint32_t id : chosen) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id % 1000))), map.End());
    EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{
                                 {1, 1}, {7, 7}, {8, 8}, {30, 30}, {50, 50}, {kMax, static_cast<int>(kMax % 1000)}}));
    std::vector<uint32_t> backwards;
    for (auto it = map.End(); it != map.Begin();) backwards.push_back((--it)->first);
    EXPECT_EQ(backwards, (std::vector<uint32_t>{kMax, 50, 30, 8, 7, 1}));
    for (uint32_t id : chosen) EXPECT_EQ(map.GetIDAt(map.Find(id)), id);
    EXPECT_EQ(map.Find(9), map.End());
    EXPECT_EQ(map.Find(0), map.End());
    EXPECT_EQ(std::next(map.Find(50)), map.Find(kMax));
    EXPECT_EQ(std::next(map.Find(kMax)), map.End());
    map.Clear();
}

// What a held position names across changes of its map, each row from the
// map {1, 2, 3, 4} with the position on ID `held`: End is End before and
// after any change, new IDs above it and erasures above it leave it on its
// item, erasures below it leave it on its item too, and an erasure of its
// own item moves it on to the next ID.
TEST(UniqueIDMap, HeldPositionsAcrossChanges)
{
    struct Row {
        const char* change;
        uint32_t held;  // 0: End
        void (*apply)(NodeMap& map);
        uint32_t namesAfter;  // 0: End
    };
    const Row rows[] = {
        {"a new ID above", 2, [](NodeMap& m) { m.AddNew(); }, 2},
        {"many new IDs above (the array grows)", 4, [](NodeMap& m) { for (int i = 0; i < 100; ++i) m.AddNew(); }, 4},
        {"an erasure above", 2, [](NodeMap& m) { m.EraseByID(3); }, 2},
        {"End, then a new ID", 0, [](NodeMap& m) { m.AddNew(); }, 0},
        {"End, then an erasure", 0, [](NodeMap& m) { m.EraseByID(4); }, 0},
        {"End, then Clear", 0, [](NodeMap& m) { m.Clear(); }, 0},
        {"its own item erased", 2, [](NodeMap& m) { m.EraseByID(2); }, 3},
        {"the last item erased under it", 4, [](NodeMap& m) { m.EraseByID(4); }, 0},
        {"an erasure below", 3, [](NodeMap& m) { m.EraseByID(1); }, 3},
        {"two erasures below", 4, [](NodeMap& m) { m.EraseByID(1); m.EraseByID(3); }, 4},
        {"everything below erased", 4, [](NodeMap& m) { m.EraseByID(1); m.EraseByID(2); m.EraseByID(3); }, 4},
        {"its own item and the one below erased", 3, [](NodeMap& m) { m.EraseByID(2); m.EraseByID(3); }, 4},
        {"Clear under it", 2, [](NodeMap& m) { m.Clear(); }, 0},
        {"assigned over by a map without its ID", 2, [](NodeMap& m) { NodeMap other; other.AddCopyWithID(3, Node(3)); m.Assign(other); }, 3},
    };
    Owner owner;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        NodeMap map(&owner);
        for (int i = 0; i < 4; ++i) map.AddNew();
        NodeMap::Iterator at = row.held == 0 ? map.End() : map.Find(row.held);
        const NodeMap::Iterator end = map.End();
        row.apply(map);
        EXPECT_EQ(end, map.End());
        if (row.namesAfter == 0) {
            EXPECT_EQ(map.GetItem(at), nullptr);
            EXPECT_EQ(map.GetIDAt(at), 0u);
            if (at != map.End()) {
                EXPECT_EQ(++at, map.End());
            }
        } else {
            ASSERT_NE(at, map.End());
            EXPECT_EQ(map.GetIDAt(at), row.namesAfter);
        }
        map.Clear();
    }
    EXPECT_EQ(g_liveNodes, 0);
}

// The walk that erases as it goes, the way callers write it: take the ID,
// erase by it, go on from the first ID above it.
TEST(UniqueIDMap, EraseWhileWalkingByTheNextId)
{
    Owner owner;
    NodeMap map(&owner);
    for (int i = 1; i <= 10; ++i) map.AddCopy(Node(i));
    for (auto it = map.Begin(); it != map.End();) {
        const uint32_t id = it->first;
        if (map.GetItem(it)->value % 2 == 0) {
            map.EraseByID(id);
            it = map.Begin();
            while (it != map.End() && it->first < id) ++it;
        } else {
            ++it;
        }
    }
    EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{{1, 1}, {3, 3}, {5, 5}, {7, 7}, {9, 9}}));
    // The other way: the IDs first, then the erasures.
    std::vector<uint32_t> ids;
    for (auto it = map.Begin(); it != map.End(); ++it) ids.push_back(map.GetIDAt(it));
    for (uint32_t id : ids) EXPECT_TRUE(map.EraseByID(id));
    EXPECT_EQ(ids, (std::vector<uint32_t>{1, 3, 5, 7, 9}));
    EXPECT_EQ(map.Size(), 0u);
    EXPECT_EQ(map.Begin(), map.End());
    EXPECT_EQ(g_liveNodes, 0);
}

// Insertions below a held position, each row from the map {10, 20, 30, 40}
// with the position on ID `held`: the position stays on its item however
// many entries go in under it, and stepping goes on to the next ID.
TEST(UniqueIDMap, HeldPositionsStayOnTheirItemAcrossInsertionsBelow)
{
    struct Row {
        const char* change;
        uint32_t held;
        std::vector<uint32_t> added;
        uint32_t nextAfter;  // 0: End
    };
    const Row rows[] = {
        {"one ID below", 20, {5}, 30},
        {"one ID between the first two", 30, {15}, 40},
        {"just below", 30, {29}, 40},
        {"below and above", 20, {1, 25, 50}, 25},
        {"many below (the array grows)", 40, {1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16, 17}, 0},
        {"the first item, one below", 10, {9}, 20},
    };
    Owner owner;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.change);
        NodeMap map(&owner);
        for (uint32_t id : {10u, 20u, 30u, 40u}) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id))), map.End());
        NodeMap::Iterator at = map.Find(row.held);
        NodeMap::ConstIterator readOnly = at;
        for (uint32_t id : row.added) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id))), map.End());
        EXPECT_EQ(map.GetIDAt(at), row.held);
        EXPECT_EQ(at->first, row.held);
        EXPECT_EQ(map.GetItem(at)->value, static_cast<int>(row.held));
        EXPECT_EQ(static_cast<const NodeMap&>(map).GetIDAt(readOnly), row.held);
        EXPECT_EQ(at, map.Find(row.held));
        NodeMap::Iterator next = at;
        ++next;
        if (row.nextAfter == 0) {
            EXPECT_EQ(next, map.End());
        } else {
            EXPECT_EQ(map.GetIDAt(next), row.nextAfter);
        }
        NodeMap::Iterator prev = at;
        --prev;
        EXPECT_LT(map.GetIDAt(prev), row.held);
        map.Clear();
    }
    EXPECT_EQ(g_liveNodes, 0);
}

// A walk that adds or erases other items below where it stands visits each
// of the items it started with exactly once, in ID order.
TEST(UniqueIDMap, WalksThatChangeTheMapBelowThemVisitEachItemOnce)
{
    struct Row {
        const char* walk;
        void (*atEach)(NodeMap& map, uint32_t id);
        std::vector<uint32_t> remaining;
    };
    const Row rows[] = {
        // IDs 2, 4, ... 20: a new item under each odd ID below the visited one.
        {"an insertion below at each step",
         [](NodeMap& m, uint32_t id) { m.AddCopyWithID(id - 1, Node(static_cast<int>(id - 1))); },
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"the item below erased at each step", [](NodeMap& m, uint32_t id) { m.EraseByID(id - 2); }, {20}},
        {"the first item erased at each step but the first",
         [](NodeMap& m, uint32_t id) {
             if (m.GetIDAt(m.Begin()) != id) m.Erase(m.Begin());
         },
         {20}},
        {"an insertion above and an erasure below",
         [](NodeMap& m, uint32_t id) {
             if (id < 20) m.AddCopyWithID(id + 101, Node(static_cast<int>(id + 101)));
             m.EraseByID(id - 2);
         },
         {20}},
    };
    Owner owner;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.walk);
        NodeMap map(&owner);
        for (uint32_t id = 2; id <= 20; id += 2) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id))), map.End());
        std::vector<uint32_t> visited;
        for (auto it = map.Begin(); it != map.End(); ++it) {
            const uint32_t id = map.GetIDAt(it);
            if (id > 100) break;
            visited.push_back(id);
            row.atEach(map, id);
        }
        EXPECT_EQ(visited, (std::vector<uint32_t>{2, 4, 6, 8, 10, 12, 14, 16, 18, 20}));
        std::vector<uint32_t> remaining;
        for (auto it = map.Begin(); it != map.End(); ++it) {
            if (map.GetIDAt(it) < 100) remaining.push_back(map.GetIDAt(it));
        }
        EXPECT_EQ(remaining, row.remaining);
        map.Clear();
    }
    EXPECT_EQ(g_liveNodes, 0);
}

// Walk, the map's own walk without positions: each row from the map {2, 4,
// ..., 20} changes the map at each visit; the walk visits in ID order, each
// item there from the start to its turn once, none twice, and hands each
// visit the item after it as the map stands then.
TEST(UniqueIDMap, WalkVisitsEachItemOnceWhateverTheVisitsChange)
{
    struct Row {
        const char* visits;
        void (*atEach)(NodeMap& map, uint32_t id);
        std::vector<uint32_t> visited;
        std::vector<uint32_t> remaining;
    };
    const std::vector<uint32_t> all = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20};
    const Row rows[] = {
        {"nothing changed", [](NodeMap&, uint32_t) {}, all, all},
        {"an insertion below at each step",
         [](NodeMap& m, uint32_t id) { m.AddCopyWithID(id - 1, Node(static_cast<int>(id - 1))); }, all,
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}},
        {"the visited item erased", [](NodeMap& m, uint32_t id) { m.EraseByID(id); }, all, {}},
        {"the item below erased", [](NodeMap& m, uint32_t id) { m.EraseByID(id - 2); }, all, {20}},
        {"the next item erased", [](NodeMap& m, uint32_t id) { m.EraseByID(id + 2); }, {2, 6, 10, 14, 18},
         {2, 6, 10, 14, 18}},
        // An item entered above the visited one is reached in its turn.
        {"an insertion just above",
         [](NodeMap& m, uint32_t id) {
             if (id % 2 == 0 && id < 10) m.AddCopyWithID(id + 1, Node(static_cast<int>(id + 1)));
         },
         {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20}, {2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20}},
        {"the map cleared at 10",
         [](NodeMap& m, uint32_t id) {
             if (id == 10) m.Clear();
         },
         {2, 4, 6, 8, 10}, {}},
    };
    Owner owner;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.visits);
        NodeMap map(&owner);
        for (uint32_t id : all) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id))), map.End());
        std::vector<uint32_t> visited;
        map.Walk([&](Node* node, Node* following) {
            ASSERT_NE(node, nullptr);
            const uint32_t id = node->id;
            visited.push_back(id);
            // The following item is the map's next one at the call.
            const auto next = std::next(map.Find(id));
            EXPECT_EQ(following, next != map.End() ? map.GetItem(next) : nullptr);
            row.atEach(map, id);
        });
        EXPECT_EQ(visited, row.visited);
        std::vector<uint32_t> remaining;
        for (const auto& [id, value] : Contents(map)) remaining.push_back(id);
        EXPECT_EQ(remaining, row.remaining);
        map.Clear();
    }
    EXPECT_EQ(g_liveNodes, 0);
}

// The walk of a read-only map, and the highest ID erased while visited:
// the walk ends there rather than start again from the lowest ID.
TEST(UniqueIDMap, WalkOfAReadOnlyMapAndOfTheHighestId)
{
    Owner owner;
    NodeMap map(&owner);
    for (uint32_t id : {7u, 3u, kMax}) ASSERT_NE(map.AddCopyWithID(id, Node(static_cast<int>(id % 100))), map.End());
    std::vector<std::pair<uint32_t, const Node*>> seen;
    static_cast<const NodeMap&>(map).Walk(
        [&](const Node* node, const Node* following) { seen.emplace_back(node->id, following); });
    EXPECT_EQ(seen, (std::vector<std::pair<uint32_t, const Node*>>{
                        {3, map.GetByID(7)}, {7, map.GetByID(kMax)}, {kMax, nullptr}}));
    std::vector<uint32_t> visited;
    map.Walk([&](Node* node, Node*) {
        visited.push_back(node->id);
        if (node->id == kMax) map.EraseByID(kMax);
    });
    EXPECT_EQ(visited, (std::vector<uint32_t>{3, 7, kMax}));
    EXPECT_EQ(map.Size(), 2u);
    NodeMap empty(&owner);
    empty.Walk([](Node*, Node*) { ADD_FAILURE() << "an empty map has nothing to visit"; });
    map.Clear();
    EXPECT_EQ(g_liveNodes, 0);
}

// The erasing walk the callers write: the position steps first and the copy
// it was is erased; the map's other positions stay on their items.
TEST(UniqueIDMap, EraseAtTheStepsCopyVisitsEveryItem)
{
    Owner owner;
    NodeMap map(&owner);
    for (int i = 1; i <= 10; ++i) map.AddCopy(Node(i));
    const NodeMap::Iterator held = map.Find(9);
    std::vector<uint32_t> seen;
    for (auto it = map.Begin(); it != map.End();) {
        seen.push_back(map.GetIDAt(it));
        if (map.GetItem(it)->value % 3 != 0) {
            map.Erase(it++);
        } else {
            ++it;
        }
    }
    EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(Contents(map), (std::vector<std::pair<uint32_t, int>>{{3, 3}, {6, 6}, {9, 9}}));
    EXPECT_EQ(map.GetIDAt(held), 9u);
    map.Clear();
    EXPECT_EQ(g_liveNodes, 0);
}
