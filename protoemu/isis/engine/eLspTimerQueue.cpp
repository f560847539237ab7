#include "eLspTimerQueue.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {
constexpr uint32_t kHalf = 0x80000000u;
// Children of a heap node: four to a node halve the depth, and with it the
// moves of a sift (each move looks up the index slot of the id it moves),
// for as many comparisons as a binary heap makes. The order the ids come
// out in is the queue's total order of (tick, scheduling order), whatever
// the heap's shape.
constexpr uint32_t kArity = 4;
}

uint64_t ELspTimerQueue::KeyOf(const EIsisLspId& id)
{
    return id.GetSystemId().ToNumber() << 16 | static_cast<uint64_t>(id.GetCircuit()) << 8 | id.GetFragment();
}

EIsisLspId ELspTimerQueue::IdOf(uint64_t key)
{
    return EIsisLspId(EIsisRouterId(static_cast<uint32_t>(key >> 32), static_cast<uint16_t>(key >> 16)),
                      static_cast<uint8_t>(key >> 8), static_cast<uint8_t>(key));
}

size_t ELspTimerQueue::HomeOf(uint64_t key) const
{
    return static_cast<size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (index.size() - 1);
}

uint32_t ELspTimerQueue::FindSlot(uint64_t key) const
{
    if (index.empty()) return kNoSlot;
    const size_t mask = index.size() - 1;
    for (size_t s = HomeOf(key);; s = (s + 1) & mask) {
        const uint32_t at = index[s];
        if (at == kEmpty) return kNoSlot;
        if (heap[at].key == key) return static_cast<uint32_t>(s);
    }
}

uint32_t ELspTimerQueue::IndexInsert(uint64_t key, uint32_t position)
{
    const size_t mask = index.size() - 1;
    size_t s = HomeOf(key);
    while (index[s] != kEmpty) s = (s + 1) & mask;
    index[s] = position;
    return static_cast<uint32_t>(s);
}

void ELspTimerQueue::IndexErase(uint32_t slot)
{
    // Backward-shift deletion keeps every probe run unbroken without
    // tombstones: a later entry moves into the hole when its home does not
    // lie cyclically in (hole, its slot].
    const size_t mask = index.size() - 1;
    size_t hole = slot;
    for (size_t s = (hole + 1) & mask; index[s] != kEmpty; s = (s + 1) & mask) {
        const size_t home = HomeOf(heap[index[s]].key);
        if (((s - home) & mask) >= ((s - hole) & mask)) {
            index[hole] = index[s];
            hole = s;
        }
    }
    index[hole] = kEmpty;
}

void ELspTimerQueue::Grow()
{
    const size_t size = index.empty() ? 16 : index.size() * 2;
    index.assign(size, kEmpty);
    for (uint32_t p = 0; p < heap.size(); ++p) IndexInsert(heap[p].key, p);
}

uint32_t ELspTimerQueue::SlotOfPosition(uint32_t position) const
{
    const size_t mask = index.size() - 1;
    for (size_t s = HomeOf(heap[position].key);; s = (s + 1) & mask) {
        if (index[s] == position) return static_cast<uint32_t>(s);
    }
}

// The sifts move a hole instead of swapping: the entry that moves is held
// aside, each entry it passes moves one step into the hole (its index slot
// found while the heap still holds it once, then pointed at its new
// place), and the held entry goes into the last hole with its own slot.
void ELspTimerQueue::SiftUp(uint32_t position, uint32_t slot)
{
    const Entry moving = heap[position];
    while (position > 0) {
        const uint32_t parent = (position - 1) / kArity;
        if (!Before(moving, heap[parent])) break;
        const uint32_t parentSlot = SlotOfPosition(parent);
        heap[position] = heap[parent];
        index[parentSlot] = position;
        position = parent;
    }
    heap[position] = moving;
    index[slot] = position;
}

template <typename Moved>
uint32_t ELspTimerQueue::HoleDown(uint32_t position, const Entry& moving, uint32_t n, Moved&& moved)
{
    for (;;) {
        const uint32_t first = kArity * position + 1;
        if (first >= n) break;
        uint32_t child = first;
        const uint32_t end = std::min(first + kArity, n);
        for (uint32_t other = first + 1; other < end; ++other) {
            if (Before(heap[other], heap[child])) child = other;
        }
        if (!Before(heap[child], moving)) break;
        moved(child, position);
        heap[position] = heap[child];
        position = child;
    }
    heap[position] = moving;
    return position;
}

void ELspTimerQueue::SiftDown(uint32_t position, uint32_t slot)
{
    const Entry moving = heap[position];
    const uint32_t n = static_cast<uint32_t>(heap.size());
    // Each child moved up is indexed at its new place.
    index[slot] = HoleDown(position, moving, n, [this](uint32_t child, uint32_t to) { index[SlotOfPosition(child)] = to; });
}

void ELspTimerQueue::Fix(uint32_t position, uint32_t slot)
{
    if (position > 0 && Before(heap[position], heap[(position - 1) / kArity])) {
        SiftUp(position, slot);
    } else {
        SiftDown(position, slot);
    }
}

void ELspTimerQueue::RemoveAt(uint32_t position, uint32_t slot)
{
    const uint32_t last = static_cast<uint32_t>(heap.size() - 1);
    if (position == last) {
        IndexErase(slot);
        heap.pop_back();
        return;
    }
    // The last entry's slot is looked up once the erase has shifted what
    // it shifts; the last entry then fills the place.
    IndexErase(slot);
    const uint32_t lastSlot = SlotOfPosition(last);
    heap[position] = heap[last];
    heap.pop_back();
    Fix(position, lastSlot);
}

void ELspTimerQueue::Push(const Entry& e)
{
    if ((heap.size() + 1) * 2 > index.size()) Grow();
    heap.push_back(e);
    const uint32_t position = static_cast<uint32_t>(heap.size() - 1);
    SiftUp(position, IndexInsert(e.key, position));
}

void ELspTimerQueue::Schedule(uint32_t due, const EIsisLspId& id)
{
    const uint64_t key = KeyOf(id);
    const uint32_t slot = FindSlot(key);
    if (slot == kNoSlot) {
        Push(Entry{key, due, nextOrder++});
        return;
    }
    const uint32_t position = index[slot];
    if (heap[position].tick == due) return;
    heap[position].tick = due;
    heap[position].order = nextOrder++;
    Fix(position, slot);
}

void ELspTimerQueue::Cancel(const EIsisLspId& id)
{
    const uint32_t slot = FindSlot(KeyOf(id));
    if (slot != kNoSlot) RemoveAt(index[slot], slot);
}

void ELspTimerQueue::CancelMany(const std::vector<EIsisLspId>& ids)
{
    // A few ids in a large queue: each taken out where it is costs less
    // than a pass over the whole queue.
    if (ids.size() * 8 < heap.size()) {
        for (const EIsisLspId& id : ids) Cancel(id);
        return;
    }
    m_cancelled.assign(heap.size(), false);
    size_t marked = 0;
    for (const EIsisLspId& id : ids) {
        const uint32_t slot = FindSlot(KeyOf(id));
        if (slot == kNoSlot || m_cancelled[index[slot]]) continue;
        m_cancelled[index[slot]] = true;
        ++marked;
    }
    if (marked == 0) return;
    size_t kept = 0;
    for (size_t p = 0; p < heap.size(); ++p) {
        if (!m_cancelled[p]) heap[kept++] = heap[p];
    }
    heap.resize(kept);
    Rebuild();
}

void ELspTimerQueue::Rebuild()
{
    // Bottom-up heap construction over the closed-up vector (every parent
    // sifted down from the last one to the root), then every id indexed at
    // its final place.
    const auto n = static_cast<uint32_t>(heap.size());
    for (uint32_t parent = n > 1 ? (n - 2) / kArity + 1 : 0; parent-- > 0;) {
        const Entry moving = heap[parent];
        HoleDown(parent, moving, n, [](uint32_t, uint32_t) {});
    }
    std::fill(index.begin(), index.end(), kEmpty);
    for (uint32_t p = 0; p < n; ++p) IndexInsert(heap[p].key, p);
}

uint32_t ELspTimerQueue::DueAt(const EIsisLspId& id) const
{
    const uint32_t slot = FindSlot(KeyOf(id));
    if (slot == kNoSlot) throw std::out_of_range("LSP id not queued");
    return heap[index[slot]].tick;
}

void ELspTimerQueue::Clear()
{
    heap.clear();
    heap.shrink_to_fit();
    index.clear();
    index.shrink_to_fit();
}

void ELspTimerQueue::PopDue(uint32_t now, std::vector<EIsisLspId>& due)
{
    // With base at now - 2^31 the due ticks are the keys 0 .. 2^31, in the
    // order PopDue lists them. Moving base forward by `shift` lowers every
    // key by `shift` and keeps their order, except for the keys below
    // `shift`, which wrap to the top: those ids (ticks 2^31 and more behind
    // the last `now`, now far ahead) are taken out first and put back.
    const uint32_t newBase = now - kHalf;
    const uint32_t shift = newBase - base;
    if (shift != 0) {
        std::vector<Entry> wrapped;
        while (!heap.empty() && heap[0].tick - base < shift) {
            wrapped.push_back(heap[0]);
            RemoveAt(0, FindSlot(heap[0].key));
        }
        base = newBase;
        for (const Entry& e : wrapped) Push(e);
    }
    while (!heap.empty() && heap[0].tick - base <= kHalf) {
        due.push_back(IdOf(heap[0].key));
        RemoveAt(0, FindSlot(heap[0].key));
    }
}
