#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bgpNeighborRangeStub.h"
#include "testAddress.h"
#include "testArchiveUtil.h"

// Named, so that the stub's short names stay here in a unity batch.
namespace bgpneighborlisttest {

using bgpstub::Config;
using bgpstub::List;
using bgpstub::Range;
using bgpstub::Route;
using testsupport::Ip;

namespace {

EmProto_EIPAddressRange Addresses(const char* first, unsigned count)
{
    EmProto_EIPAddressRange a;
    a.SetStart(Ip(first));
    a.SetCount(count);
    return a;
}

Range MakeRange(const char* first, unsigned count, uint32_t tag = 0, std::vector<const char*> routes = {})
{
    Range r;
    r.SetAddressRange(Addresses(first, count));
    r.SetTag(tag);
    for (const char* route : routes) {
        EmProto_ERouteRange rr;
        rr.SetAddress(Ip(route));
        r.AddRouteRange(rr);
    }
    return r;
}

EmProto_ERouteRange MakeRoute(const char* first, unsigned count = 1)
{
    EmProto_ERouteRange r;
    r.SetAddress(Ip(first));
    r.SetCount(count);
    return r;
}

// (range ID, route ID) of every pair, by index.
std::vector<std::pair<uint32_t, uint32_t>> PairIds(List& list)
{
    std::vector<std::pair<uint32_t, uint32_t>> ids;
    Range range;
    EmProto_ERouteRange route;
    List::PairIterator it;
    for (uint32_t i = 0; list.GetPairAt(i, range, route, it); ++i) ids.emplace_back(it.neighbor->first, it.route->first);
    return ids;
}

std::string Archived(const List& list)
{
    EmProto_EArchive ar = TestWriter();
    list.SerializeOut(ar);
    return ar.ToText();
}

void ReadInto(List& list, const std::string& text)
{
    EmProto_EArchive ar = TestReader(text);
    list.SerializeIn(ar);
}

using Ids = std::vector<std::pair<uint32_t, uint32_t>>;

}  // namespace

TEST(BGPNeighborRangeList, AnEmptyListHasNothingToFind)
{
    List list;
    Range range = MakeRange("10.0.0.1", 1);
    EmProto_ERouteRange route = MakeRoute("20.0.0.1");
    List::PairIterator it;
    EXPECT_FALSE(list.GetPairAt(0, range, route));
    EXPECT_FALSE(list.FindPair(range, route, it));
    EXPECT_FALSE(list.ModifyPair(range, route, range, route));
    EXPECT_FALSE(list.RemovePairAt(0));
    EXPECT_FALSE(list.HasNeighborAddress(range.GetAddressRange()));
    EXPECT_FALSE(list.EraseNeighborRange(range));
    list.RemoveNeighborRange(range.GetAddressRange());
    EXPECT_EQ(list.GetTotalCount(), 0u);
    EXPECT_EQ(list.GetCount(), 0u);
    EXPECT_TRUE(list.PairBegin().AtEnd());
    EXPECT_TRUE(List::PairIterator().AtEnd());
    EXPECT_EQ(list.Begin(), list.End());
    EXPECT_FALSE(list.IsReadOnly(0, 0));
}

// Two ranges, the first with two route ranges: pairs (1, 1), (1, 2),
// (2, 1). Each route range was refreshed from its range's addresses, and
// every range has the list's parent.
TEST(BGPNeighborRangeList, PairsRunByRangeThenRouteInIdOrder)
{
    Config owner;
    List list;
    list.SetParent(&owner);
    EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.1", 4, 7), MakeRoute("20.0.0.0")));
    EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.1", 4, 8), MakeRoute("20.0.1.0")));
    EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.9", 1), MakeRoute("20.0.2.0")));
    EXPECT_EQ(PairIds(list), (Ids{{1, 1}, {1, 2}, {2, 1}}));
    Range range;
    EmProto_ERouteRange route;
    EXPECT_TRUE(list.GetPairAt(1, range, route));
    EXPECT_EQ(route.GetAddress(), Ip("20.0.1.0"));
    EXPECT_EQ(range.GetTag(), 8u) << "the range took the other properties of the second add";
    EXPECT_EQ(range.GetRouteRangeCount(), 2u) << "a copy of the stored range";
    EXPECT_FALSE(list.GetPairAt(3, range, route));
    EXPECT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetTotalCount(), 5u);
    EXPECT_EQ(list.GetByID(1)->GetParent(), &owner);
    const Route* stored = list.GetByID(1)->GetRouteRanges().GetByID(2);
    EXPECT_EQ(stored->GetNeighborStart(), Ip("10.0.0.1"));
    EXPECT_EQ(stored->GetParent(), list.GetByID(1));

    // The same first address again: accepted, no route range added, the
    // range takes the other properties.
    EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.1", 4, 9), MakeRoute("20.0.1.0", 50)));
    EXPECT_EQ(list.GetByID(1)->GetRouteRangeCount(), 2u);
    EXPECT_EQ(list.GetByID(1)->GetTag(), 9u);
    EXPECT_EQ(list.GetByID(1)->GetRouteRanges().GetByID(2)->GetCount(), 1u);

    // Addresses that differ only in their count are another range.
    EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.1", 5), MakeRoute("20.0.0.0")));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetTotalCount(), 10u);

    // The read-only walk and the walk over ranges alone.
    std::vector<uint32_t> tags;
    for (auto at = list.Begin(); at != list.End(); ++at) tags.push_back(list.GetRangeAt(at)->GetTag());
    EXPECT_EQ(tags, (std::vector<uint32_t>{9, 0, 0}));
    List::PairIterator it = list.PairBegin();
    unsigned ranges = 0;
    while (list.GetNextNeighborRange(it, range)) ++ranges;
    EXPECT_EQ(ranges, 3u);
    EXPECT_EQ(range.GetAddressCount(), 5u);
    const List& constList = list;
    EXPECT_EQ(constList.GetByID(2)->GetTag(), 0u);
    EXPECT_EQ(constList.GetByID(9), nullptr);
}

TEST(BGPNeighborRangeList, ModifyPairInPlaceOrMoved)
{
    List list;
    list.AddRouteRange(MakeRange("10.0.0.1", 1), MakeRoute("20.0.0.0"));
    list.AddRouteRange(MakeRange("10.0.0.1", 1), MakeRoute("20.0.1.0"));
    list.AddRouteRange(MakeRange("10.0.0.2", 1), MakeRoute("20.0.2.0"));

    // Same addresses: the stored route and range change in place, every
    // ID stays.
    ASSERT_TRUE(list.ModifyPair(MakeRange("10.0.0.1", 1), MakeRoute("20.0.1.0"), MakeRange("10.0.0.1", 1, 5),
                                MakeRoute("20.0.9.0", 3)));
    EXPECT_EQ(PairIds(list), (Ids{{1, 1}, {1, 2}, {2, 1}}));
    EXPECT_EQ(list.GetByID(1)->GetRouteRanges().GetByID(2)->GetAddress(), Ip("20.0.9.0"));
    EXPECT_EQ(list.GetByID(1)->GetRouteRanges().GetByID(2)->GetCount(), 3u);
    EXPECT_EQ(list.GetByID(1)->GetTag(), 5u);
    EXPECT_FALSE(list.ModifyPair(MakeRange("10.0.0.1", 1), MakeRoute("20.0.1.0"), MakeRange("10.0.0.1", 1),
                                 MakeRoute("20.0.1.0")));

    // Moved into a range already held: the old range goes with its only
    // route range.
    ASSERT_TRUE(list.ModifyPair(MakeRange("10.0.0.2", 1), MakeRoute("20.0.2.0"), MakeRange("10.0.0.1", 1),
                                MakeRoute("20.0.3.0")));
    EXPECT_EQ(PairIds(list), (Ids{{1, 1}, {1, 2}, {1, 3}}));
    EXPECT_EQ(list.GetCount(), 1u);

    // Removing the only route range of a range removes the range; the
    // pairs after it move down.
    list.AddRouteRange(MakeRange("10.0.0.3", 1), MakeRoute("20.0.4.0"));
    list.AddRouteRange(MakeRange("10.0.0.4", 1), MakeRoute("20.0.5.0"));
    ASSERT_TRUE(list.RemovePairAt(3));
    EXPECT_EQ(PairIds(list), (Ids{{1, 1}, {1, 2}, {1, 3}, {4, 1}}));
    EXPECT_FALSE(list.RemovePairAt(4));
}

// A range held under the same addresses is added again under a new ID;
// removal by addresses takes the lower one. A range without route ranges
// counts as a range but gives no pair.
TEST(BGPNeighborRangeList, RangesAddedWhole)
{
    List list;
    EXPECT_EQ(list.AddNeighborRange(MakeRange("10.0.0.1", 2, 1, {"20.0.0.0"})), 1u);
    EXPECT_EQ(list.AddNeighborRange(MakeRange("10.0.0.1", 2, 2)), 2u);
    EXPECT_TRUE(list.InsertNeighborRange(MakeRange("10.0.0.1", 2, 3, {"20.0.1.0", "20.0.2.0"})));
    EXPECT_TRUE(list.HasNeighborAddress(Addresses("10.0.0.1", 2)));
    EXPECT_FALSE(list.HasNeighborAddress(Addresses("10.0.0.1", 1)));
    EXPECT_EQ(list.GetCount(), 3u);
    EXPECT_EQ(list.GetTotalCount(), 6u);
    EXPECT_EQ(PairIds(list), (Ids{{1, 1}, {3, 1}, {3, 2}}));
    EXPECT_EQ(list.GetByID(3)->GetRouteRanges().GetByID(2)->GetNeighborStart(), Ip("10.0.0.1"));

    list.RemoveNeighborRange(Addresses("10.0.0.1", 2));
    EXPECT_EQ(list.GetByID(1), nullptr);
    EXPECT_EQ(PairIds(list), (Ids{{3, 1}, {3, 2}}));
    EXPECT_TRUE(list.EraseNeighborRange(MakeRange("10.0.0.1", 2)));
    EXPECT_NE(list.GetByID(3), nullptr);
    EXPECT_TRUE(list.EraseByID(3));
    EXPECT_FALSE(list.EraseByID(3));
    EXPECT_EQ(list.GetCount(), 0u);
    list.Clear();
    EXPECT_EQ(list.AddNeighborRange(Range()), 1u);

    // A walk resting on a range without route ranges stands for the next
    // pair.
    List gaps;
    gaps.AddNeighborRange(MakeRange("10.0.0.1", 1));
    gaps.AddNeighborRange(MakeRange("10.0.0.2", 1, 0, {"20.0.0.0"}));
    List::PairIterator it = gaps.PairBegin();
    EXPECT_FALSE(it.AtEnd());
    Range range;
    EmProto_ERouteRange route;
    ASSERT_TRUE(gaps.GetNextPair(it, range, route));
    EXPECT_EQ(route.GetAddress(), Ip("20.0.0.0"));
    EXPECT_FALSE(gaps.GetNextPair(it, range, route));
    EXPECT_TRUE(it.AtEnd());
    it = gaps.PairBegin();
    ASSERT_TRUE(gaps.RemovePair(it));
    EXPECT_EQ(gaps.GetCount(), 1u);
    EXPECT_FALSE(gaps.PairBegin().AtEnd());
    EXPECT_FALSE(gaps.RemovePairAt(0));
}

namespace {

// A list whose own AddRouteRange refuses, or throws, on demand: the move of
// ModifyPair reaches it as a virtual operation.
class RefusingList : public List {
public:
    enum class Mode { kAccept, kRefuse, kThrow };
    Mode mode = Mode::kAccept;

    bool AddRouteRange(const Range& range, const EmProto_ERouteRange& route) override
    {
        if (mode == Mode::kRefuse) return false;
        if (mode == Mode::kThrow) throw std::runtime_error("no room");
        return List::AddRouteRange(range, route);
    }
};

}  // namespace

// A move whose add fails leaves the list as it was: the old range (whether
// the remove took it or only its route range) back under its ID with every
// route range and ID, and the next IDs unchanged.
TEST(BGPNeighborRangeList, AFailedMoveRestoresTheOldPair)
{
    for (RefusingList::Mode mode : {RefusingList::Mode::kRefuse, RefusingList::Mode::kThrow}) {
        RefusingList list;
        list.AddRouteRange(MakeRange("10.0.0.1", 1, 4), MakeRoute("20.0.0.0"));
        list.AddRouteRange(MakeRange("10.0.0.2", 1, 5), MakeRoute("20.0.1.0"));
        list.AddRouteRange(MakeRange("10.0.0.2", 1, 5), MakeRoute("20.0.2.0"));
        list.AddRouteRange(MakeRange("10.0.0.3", 1), MakeRoute("20.0.3.0"));
        list.EraseByID(3);
        const std::string before = Archived(list);
        list.mode = mode;
        for (const char* first : {"10.0.0.1", "10.0.0.2"}) {
            SCOPED_TRACE(first);
            const Range old = MakeRange(first, 1);
            const EmProto_ERouteRange oldRoute = MakeRoute(first[7] == '1' ? "20.0.0.0" : "20.0.2.0");
            if (mode == RefusingList::Mode::kRefuse) {
                EXPECT_FALSE(list.ModifyPair(old, oldRoute, MakeRange("10.0.0.7", 1), MakeRoute("20.0.7.0")));
            } else {
                EXPECT_THROW(list.ModifyPair(old, oldRoute, MakeRange("10.0.0.7", 1), MakeRoute("20.0.7.0")),
                             std::runtime_error);
            }
            EXPECT_EQ(Archived(list), before);
        }
        list.mode = RefusingList::Mode::kAccept;
        EXPECT_TRUE(list.AddRouteRange(MakeRange("10.0.0.8", 1), MakeRoute("20.0.8.0")));
        EXPECT_NE(list.GetByID(4), nullptr) << "the ID generator is the one from before the move";
    }
}

TEST(BGPNeighborRangeList, ArchiveVersions)
{
    Config owner;
    List list;
    list.SetParent(&owner);
    list.AddRouteRange(MakeRange("10.0.0.1", 2, 6), MakeRoute("20.0.0.0"));
    list.AddRouteRange(MakeRange("10.0.0.2", 1), MakeRoute("20.0.1.0"));
    list.AddRouteRange(MakeRange("10.0.0.3", 1), MakeRoute("20.0.2.0"));
    list.EraseByID(2);
    const std::string current = Archived(list);
    EXPECT_EQ(current.rfind("287904019 17829889 2 1 ", 0), 0u) << current;

    // 0x11291113: the list replaced, IDs and ID state as archived.
    List read;
    read.SetParent(&owner);
    read.AddNeighborRange(MakeRange("10.0.0.9", 1));
    ReadInto(read, current);
    EXPECT_EQ(PairIds(read), (Ids{{1, 1}, {3, 1}}));
    EXPECT_EQ(read.GetByID(3)->GetParent(), &owner);
    EXPECT_EQ(Archived(read), current);

    // 0x11291112: the archived ranges appended under new IDs.
    std::string older = current;
    older.replace(0, 9, "287904018");
    ReadInto(read, older);
    EXPECT_EQ(PairIds(read), (Ids{{1, 1}, {3, 1}, {4, 1}, {5, 1}}));
    EXPECT_EQ(read.GetByID(4)->GetTag(), 6u);
    EXPECT_EQ(read.GetByID(5)->GetRouteRanges().GetByID(1)->GetNeighborStart(), Ip("10.0.0.3"));

    // 0x11291111: a counted sequence of ranges, appended in order.
    EmProto_EArchive seq = TestWriter();
    seq << 287904017 << 2u << MakeRange("10.0.1.1", 1, 1, {"20.1.0.0"}) << MakeRange("10.0.1.2", 3, 2);
    List appended;
    appended.AddNeighborRange(MakeRange("10.0.0.9", 1, 0, {"20.9.0.0"}));
    ReadInto(appended, seq.ToText());
    EXPECT_EQ(appended.GetCount(), 3u);
    EXPECT_EQ(appended.GetByID(3)->GetAddressCount(), 3u);
    EXPECT_EQ(PairIds(appended), (Ids{{1, 1}, {2, 1}}));

    // Any other version is refused; so is a sequence read from a writing
    // archive. A failed read of an appending form leaves the list alone.
    const std::string unknown = "287904020 " + current.substr(10);
    EXPECT_EQ(SerializeErrorOf([&] { ReadInto(read, unknown); }),
              "template<ItemType> EBGPNeighborRangeList::SerializeIn");
    EmProto_EArchive writing = TestWriter();
    writing.SetBuffer(EmProto_EBlob(reinterpret_cast<const uint8_t*>("287904017 0 "), 12), false);
    EXPECT_EQ(SerializeErrorOf([&] { read.SerializeIn(writing); }), "template<ItemType> SerializeIn(..,list)");
    const std::string cut = "287904018 17829889 2 ";
    EXPECT_NE(SerializeErrorOf([&] { ReadInto(read, cut); }), "");
    EXPECT_EQ(PairIds(read), (Ids{{1, 1}, {3, 1}, {4, 1}, {5, 1}}));

    // Copies: clones under the same IDs.
    List copy(read);
    EXPECT_EQ(PairIds(copy), PairIds(read));
    EXPECT_NE(copy.GetByID(4), read.GetByID(4));
    List assigned;
    assigned = copy;
    assigned = assigned;
    EXPECT_EQ(Archived(assigned), Archived(copy));
}

namespace {

// The reference: ranges in list order, each with its addresses, tag, ID
// and the first addresses of its route ranges in ID order.
struct ModelRange {
    unsigned first;  // 10.0.0.<first>
    unsigned count;
    uint32_t tag;
    uint32_t id;
    std::vector<unsigned> routes;  // 20.0.<route>.0
};

struct Model {
    std::vector<ModelRange> ranges;
    uint32_t lastId = 0;

    ModelRange* Find(unsigned first, unsigned count)
    {
        for (ModelRange& r : ranges) {
            if (r.first == first && r.count == count) return &r;
        }
        return nullptr;
    }
    void AddRoute(unsigned first, unsigned count, uint32_t tag, unsigned route)
    {
        if (ModelRange* r = Find(first, count)) {
            if (std::find(r->routes.begin(), r->routes.end(), route) == r->routes.end()) r->routes.push_back(route);
            r->tag = tag;
        } else {
            ranges.push_back({first, count, tag, ++lastId, {route}});
        }
    }
    // Index of range and route of a pair; false past the last.
    bool Pair(size_t index, size_t& range, size_t& route) const
    {
        for (range = 0; range < ranges.size(); ++range) {
            if (index < ranges[range].routes.size()) {
                route = index;
                return true;
            }
            index -= ranges[range].routes.size();
        }
        return false;
    }
    // The first route range of the range with that first address goes, and
    // the range with it when it held no other.
    void RemoveRoute(size_t range, unsigned route)
    {
        auto& routes = ranges[range].routes;
        routes.erase(std::find(routes.begin(), routes.end(), route));
        if (routes.empty()) ranges.erase(ranges.begin() + static_cast<long>(range));
    }
    size_t Pairs() const
    {
        size_t n = 0;
        for (const ModelRange& r : ranges) n += r.routes.size();
        return n;
    }
};

std::string Dotted(const char* prefix, unsigned n, const char* suffix)
{
    return prefix + std::to_string(n) + suffix;
}

Range ModelMake(unsigned first, unsigned count, uint32_t tag, const std::vector<unsigned>& routes = {})
{
    Range r;
    r.SetAddressRange(Addresses(Dotted("10.0.0.", first, "").c_str(), count));
    r.SetTag(tag);
    for (unsigned route : routes) r.AddRouteRange(MakeRoute(Dotted("20.0.", route, ".0").c_str()));
    return r;
}

void ExpectMatches(List& list, const Model& model)
{
    ASSERT_EQ(list.GetCount(), model.ranges.size());
    uint32_t total = 0;
    size_t index = 0;
    for (auto at = list.Begin(); at != list.End(); ++at, ++index) {
        const ModelRange& m = model.ranges[index];
        const Range* r = list.GetRangeAt(at);
        ASSERT_EQ(at->first, m.id);
        ASSERT_EQ(r->GetAddressRange(), Addresses(Dotted("10.0.0.", m.first, "").c_str(), m.count));
        ASSERT_EQ(r->GetTag(), m.tag);
        total += m.count;
    }
    ASSERT_EQ(list.GetTotalCount(), total);
    // The pair sequence walked once from the first pair (stored values, no
    // copies), then one index asked for directly and the one past the last.
    Range range;
    EmProto_ERouteRange route;
    List::PairIterator it;
    const size_t pairs = model.Pairs();
    ASSERT_EQ(list.GetPairAt(0, range, route, it), pairs > 0);
    for (size_t i = 0; i < pairs; ++i, list.PairAdvance(it)) {
        size_t mr = 0, mp = 0;
        ASSERT_TRUE(model.Pair(i, mr, mp));
        ASSERT_FALSE(it.AtEnd()) << i;
        ASSERT_EQ(it.neighbor->first, model.ranges[mr].id);
        const Route* stored = list.GetByID(it.neighbor->first)->GetRouteRanges().GetByID(it.route->first);
        ASSERT_EQ(stored->GetAddress(), Ip(Dotted("20.0.", model.ranges[mr].routes[mp], ".0").c_str()));
        ASSERT_EQ(stored->GetNeighborStart(), Ip(Dotted("10.0.0.", model.ranges[mr].first, "").c_str()));
    }
    ASSERT_TRUE(it.AtEnd());
    if (pairs > 0) {
        const size_t i = pairs / 2;
        size_t mr = 0, mp = 0;
        model.Pair(i, mr, mp);
        ASSERT_TRUE(list.GetPairAt(static_cast<uint32_t>(i), range, route));
        ASSERT_EQ(range.GetTag(), model.ranges[mr].tag);
        ASSERT_EQ(route.GetAddress(), Ip(Dotted("20.0.", model.ranges[mr].routes[mp], ".0").c_str()));
    }
    ASSERT_FALSE(list.GetPairAt(static_cast<uint32_t>(pairs), range, route));
}

}  // namespace

// Random adds of route ranges and of whole ranges, pair modifications and
// removals by index, over a few addresses so that they collide, checked
// after every step against the reference; now and then the list goes
// through its archive and a copy.
TEST(BGPNeighborRangeList, ModelBasedRandom)
{
    for (unsigned seed : {1u, 7u, 42u, 2024u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        auto pick = [&](unsigned n) { return static_cast<unsigned>(rng() % n); };
        List list;
        Model model;
        for (int step = 0; step < 400; ++step) {
            const unsigned first = 1 + pick(3), count = 1 + pick(2), route = pick(4);
            const uint32_t tag = pick(100);
            switch (pick(6)) {
            case 0:
            case 1:
                ASSERT_TRUE(list.AddRouteRange(ModelMake(first, count, tag), MakeRoute(Dotted("20.0.", route, ".0").c_str())));
                model.AddRoute(first, count, tag, route);
                break;
            case 2: {
                std::vector<unsigned> routes;
                for (unsigned r = 0, n = pick(3); r < n; ++r) routes.push_back(10 + r);
                ASSERT_EQ(list.AddNeighborRange(ModelMake(first, count, tag, routes)), model.lastId + 1);
                model.ranges.push_back({first, count, tag, ++model.lastId, routes});
                break;
            }
            case 3: {
                // Mostly an existing pair, now and then one that is not.
                size_t mr = 0, mp = 0;
                const bool known = model.Pairs() > 0 && pick(5) != 0;
                unsigned oldFirst = first, oldCount = count, oldRoute = route;
                if (known) {
                    model.Pair(pick(static_cast<unsigned>(model.Pairs())), mr, mp);
                    oldFirst = model.ranges[mr].first;
                    oldCount = model.ranges[mr].count;
                    oldRoute = model.ranges[mr].routes[mp];
                }
                const unsigned newFirst = pick(2) ? oldFirst : first, newCount = pick(2) ? oldCount : count;
                const bool done = list.ModifyPair(ModelMake(oldFirst, oldCount, 0),
                                                  MakeRoute(Dotted("20.0.", oldRoute, ".0").c_str()),
                                                  ModelMake(newFirst, newCount, tag),
                                                  MakeRoute(Dotted("20.0.", route, ".0").c_str()));
                // The first pair with the old values, wherever the pick was.
                bool found = false;
                for (size_t i = 0; i < model.Pairs() && !found; ++i) {
                    model.Pair(i, mr, mp);
                    found = model.ranges[mr].first == oldFirst && model.ranges[mr].count == oldCount &&
                            model.ranges[mr].routes[mp] == oldRoute;
                }
                ASSERT_EQ(done, found);
                if (!found) break;
                if (newFirst == oldFirst && newCount == oldCount) {
                    model.ranges[mr].routes[mp] = route;
                    model.ranges[mr].tag = tag;
                } else {
                    model.RemoveRoute(mr, oldRoute);
                    model.AddRoute(newFirst, newCount, tag, route);
                }
                break;
            }
            case 4: {
                const size_t pairs = model.Pairs();
                const unsigned index = pick(static_cast<unsigned>(pairs + 2));
                size_t mr = 0, mp = 0;
                const bool known = model.Pair(index, mr, mp);
                ASSERT_EQ(list.RemovePairAt(index), known);
                if (known) model.RemoveRoute(mr, model.ranges[mr].routes[mp]);
                break;
            }
            default: {
                List copy(list);
                List read;
                ReadInto(read, Archived(copy));
                list = read;
                break;
            }
            }
            ExpectMatches(list, model);
            if (HasFatalFailure()) return;
        }
    }
}

}  // namespace bgpneighborlisttest
