#include <gtest/gtest.h>

#include <random>
#include <set>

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

int g_liveNodes = 0;

class Node {
public:
    Node() { ++g_liveNodes; }
    explicit Node(int v) : value(v) { ++g_liveNodes; }
    // Like a configuration component: the copy keeps the local ID but not
    // the parent.
    Node(const Node& other) : value(other.value), id(other.id) { ++g_liveNodes; }
    Node& operator=(const Node& other)
    {
        value = other.value;
        id = other.id;
        parent = other.parent;
        return *this;
    }
    virtual ~Node() { --g_liveNodes; }

    uint32_t GetLocalId() const { return id; }
    void SetLocalId(uint32_t v) { id = v; }
    void SetParent(const Owner* p) { parent = p; }
    void SerializeOut(EmProto_EArchive& ar) const { ar << value; }
    void SerializeIn(EmProto_EArchive& ar)
    {
        ar >> value;
        if (value == 666) throw std::runtime_error("bad item");
    }

    int value = 0;
    uint32_t id = 0;
    const Owner* parent = nullptr;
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
