// The placement of a CLV in an originator's run of fragments by the CLV's
// order rank.
//
// Placement is written once, over a run of fragments that either is the
// database's own fragments (the change is made) or a model of their ranks
// and lengths (nothing changes); the model answers the question "would
// these CLVs all be placed again?" before CLVs are moved out of a fragment.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace IsisAssembly {

// Fragment numbers run from 0 to this.
constexpr unsigned kLastFragment = 255;

// Where a CLV of a given rank may go in a run (indices into the run):
// c the earliest candidate fragment, f the latest, p the CLV of f before
// which it goes (the count of f's CLVs for its end).
struct Window {
    size_t c = 0;
    size_t f = 0;
    size_t p = 0;
};

// The outcome of a placement attempt that found no room: a run whose last
// fragment is number 255 and no tail of the latest candidate makes room.
struct FullRun {
    Window window;
    size_t runSize = 0;
};

// A run of one originator's fragments as placement reads and changes it.
// Run provides: Count(), FragmentNumber(i), ClvCount(i), Rank(i, j),
// Length(i, j), Size(i), MaxSize(), RankOf(item), LengthOf(item),
// Insert(i, j, item), Create(i, number, item), TakeTail(i, j) -> items,
// TailTaken(i), MayMoveTail(i, j, item), Drop(item), Full(window, item).
template <class Run>
Window FindWindow(const Run& run, uint32_t rank)
{
    Window w;
    bool cSet = false;
    const size_t n = run.Count();
    for (size_t i = 0; i < n; ++i) {
        const size_t count = run.ClvCount(i);
        if (count == 0) {
            w.c = w.f = i;
            w.p = 0;
            return w;
        }
        const uint32_t first = run.Rank(i, 0);
        const uint32_t last = run.Rank(i, count - 1);
        if (rank < first) {
            if (!cSet) w.c = i;
            w.f = i;
            w.p = 0;
            return w;
        }
        if (last < rank) {
            w.c = i;
            cSet = true;
            continue;
        }
        if (!(cSet && first == rank)) w.c = i;
        cSet = true;
        if (last != rank) {
            w.f = i;
            size_t j = 0;
            while (run.Rank(i, j) <= rank) ++j;
            w.p = j;
            return w;
        }
    }
    w.f = n - 1;
    w.p = run.ClvCount(n - 1);
    return w;
}

// Places one item in the run; false when it could not be placed.
template <class Run>
bool Place(Run& run, typename Run::Item item)
{
    if (run.Count() == 0) {
        run.Create(0, 0, std::move(item));
        return true;
    }
    const uint32_t length = run.LengthOf(item);
    const uint32_t maxSize = run.MaxSize();
    const Window w = FindWindow(run, run.RankOf(item));

    // Fit: the latest candidate with room, searching backwards.
    for (size_t i = w.f + 1; i-- > w.c;) {
        if (run.Size(i) + length <= maxSize || run.ClvCount(i) == 0) {
            run.Insert(i, i == w.f ? w.p : run.ClvCount(i), std::move(item));
            return true;
        }
    }
    // Gap: a missing fragment number between two candidates. The numbers
    // rise along a run, so there is none when they rise by one each.
    if (run.FragmentNumber(w.f) - run.FragmentNumber(w.c) != w.f - w.c) {
        for (size_t i = w.c; i < w.f; ++i) {
            if (run.FragmentNumber(i + 1) != run.FragmentNumber(i) + 1u) {
                run.Create(i + 1, run.FragmentNumber(i) + 1u, std::move(item));
                return true;
            }
        }
    }
    // A new fragment after the last one.
    const size_t fCount = run.ClvCount(w.f);
    if (run.FragmentNumber(w.f) != kLastFragment && w.p == fCount) {
        run.Create(w.f + 1, run.FragmentNumber(w.f) + 1u, std::move(item));
        return true;
    }
    // The tail of f that would make room, never reaching before p.
    int64_t room = static_cast<int64_t>(maxSize) - run.Size(w.f);
    size_t tail = fCount;
    for (size_t j = fCount; j-- > w.p;) {
        room += run.Length(w.f, j);
        tail = j;
        if (room >= length) break;
    }
    const bool lastOfRun = w.f + 1 == run.Count();
    if (tail < fCount && (room >= length || !lastOfRun || run.FragmentNumber(w.f) != kLastFragment) &&
        run.MayMoveTail(w.f, tail, item)) {
        std::vector<typename Run::Item> moved = run.TakeTail(w.f, tail);
        const bool placed = Place(run, std::move(item));
        if (!moved.empty()) run.TailTaken(w.f);
        for (auto& m : moved) {
            if (!Place(run, m)) run.Drop(m);
        }
        return placed;
    }
    return run.Full(w, std::move(item));
}

// A model of a run: fragment numbers, CLV ranks and total lengths. Full
// runs are not compacted or split in the model, so it answers "placed" only
// when ordinary placement suffices.
class ModelRun {
public:
    using Item = std::pair<uint32_t, uint32_t>;  // rank, total length
    struct Fragment {
        unsigned number = 0;
        uint32_t size = 0;
        std::vector<Item> clvs;
    };

    ModelRun(uint32_t maxSize, uint32_t emptySize) : m_maxSize(maxSize), m_emptySize(emptySize) {}

    std::vector<Fragment> fragments;
    bool dropped = false;

    size_t Count() const { return fragments.size(); }
    unsigned FragmentNumber(size_t i) const { return fragments[i].number; }
    size_t ClvCount(size_t i) const { return fragments[i].clvs.size(); }
    uint32_t Rank(size_t i, size_t j) const { return fragments[i].clvs[j].first; }
    uint32_t Length(size_t i, size_t j) const { return fragments[i].clvs[j].second; }
    uint32_t Size(size_t i) const { return fragments[i].size; }
    uint32_t MaxSize() const { return m_maxSize; }
    static uint32_t RankOf(const Item& item) { return item.first; }
    static uint32_t LengthOf(const Item& item) { return item.second; }

    void Insert(size_t i, size_t j, Item item)
    {
        fragments[i].size += item.second;
        fragments[i].clvs.insert(fragments[i].clvs.begin() + static_cast<std::ptrdiff_t>(j), item);
    }
    void Create(size_t i, unsigned number, Item item)
    {
        Fragment f;
        f.number = number;
        f.size = m_emptySize + item.second;
        f.clvs.push_back(item);
        fragments.insert(fragments.begin() + static_cast<std::ptrdiff_t>(i), std::move(f));
    }
    std::vector<Item> TakeTail(size_t i, size_t j)
    {
        auto& clvs = fragments[i].clvs;
        std::vector<Item> moved(clvs.begin() + static_cast<std::ptrdiff_t>(j), clvs.end());
        for (const auto& m : moved) fragments[i].size -= m.second;
        clvs.erase(clvs.begin() + static_cast<std::ptrdiff_t>(j), clvs.end());
        return moved;
    }
    void TailTaken(size_t) {}
    bool MayMoveTail(size_t, size_t, const Item&) const { return true; }
    void Drop(const Item&) { dropped = true; }
    bool Full(const Window&, const Item&)
    {
        dropped = true;
        return false;
    }

private:
    uint32_t m_maxSize;
    uint32_t m_emptySize;
};

// Would moving f's CLVs from `tail` on out of a run, placing `item`, and
// placing the moved CLVs again in their order keep every CLV?
template <class Run>
bool TailMovesBack(const Run& run, size_t f, size_t tail, uint32_t rank, uint32_t length, uint32_t emptySize)
{
    ModelRun model(run.MaxSize(), emptySize);
    for (size_t i = 0; i < run.Count(); ++i) {
        ModelRun::Fragment fragment;
        fragment.number = run.FragmentNumber(i);
        fragment.size = run.Size(i);
        for (size_t j = 0; j < run.ClvCount(i); ++j) fragment.clvs.emplace_back(run.Rank(i, j), run.Length(i, j));
        model.fragments.push_back(std::move(fragment));
    }
    std::vector<ModelRun::Item> moved = model.TakeTail(f, tail);
    if (!Place(model, ModelRun::Item(rank, length))) return false;
    for (const auto& m : moved) {
        if (!Place(model, m)) return false;
    }
    return !model.dropped;
}

// The dry run of fragment compaction: can shifting CLVs towards lower
// fragment numbers make room for a CLV of this rank and length in the
// run's last fragment (number 255)?
template <class Run>
bool CompactionWouldFit(const Run& run, uint32_t rank, uint32_t length)
{
    const int64_t maxSize = run.MaxSize();
    const size_t last = run.Count() - 1;
    const int64_t need = static_cast<int64_t>(run.Size(last)) + length - maxSize;
    if (need <= 0) return false;
    int64_t front = 0;
    for (size_t j = 0; j < run.ClvCount(last) && front < need; ++j) front += run.Length(last, j);
    int64_t moved = 0;
    if (last > 0) {
        int64_t outOfX = 0;    // moved out of X while it was the Y of the previous pair
        int64_t roomLeft = 0;  // room left in X after the previous pair
        bool reachedEnd = true;
        for (size_t x = 0; x < last; ++x) {
            const size_t y = x + 1;
            if (run.FragmentNumber(y) != run.FragmentNumber(x) + 1u) {
                moved = maxSize + (x == 0 ? 0 : roomLeft);
                reachedEnd = false;
                break;
            }
            int64_t room = maxSize - run.Size(x) + outOfX;
            if (run.ClvCount(y) == 0) {
                outOfX = 0;
                roomLeft = room;
                continue;
            }
            uint32_t prev = run.Rank(y, 0);
            bool blockedSet = false;
            uint32_t blocked = 0;
            int64_t movedNow = 0;
            for (size_t j = 0; j < run.ClvCount(y); ++j) {
                const uint32_t r = run.Rank(y, j);
                const int64_t len = run.Length(y, j);
                if (room >= length && ((!blockedSet && rank <= r) || (blockedSet && rank <= blocked))) return true;
                if (len <= room && (r == prev || !blockedSet)) {
                    room -= len;
                    movedNow += len;
                    if (room == 0) break;
                    prev = r;
                } else {
                    blockedSet = true;
                    blocked = r;
                }
            }
            outOfX = movedNow;
            roomLeft = room;
        }
        if (reachedEnd) moved = outOfX;
    }
    return moved >= front && front >= need;
}

}  // namespace IsisAssembly
