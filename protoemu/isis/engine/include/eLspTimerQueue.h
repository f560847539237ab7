// ELspTimerQueue: LSP identifiers bound to the millisecond tick at which
// something must happen to their LSP (removal, refresh, aging). The
// link-state database keeps one queue per PDU kind and timer kind and pops
// the due part on its periodic tick instead of running one timer per LSP.
//
// The queue is a four-ary min-heap in one vector (16 bytes an id) with an
// open-addressed index from id to heap position (4-byte slots, at most half
// full): no node is allocated per id, so a database of 100,000 own LSPs
// keeps about 30 bytes a queued id instead of two tree nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "eIsisLspId.h"

class ELspTimerQueue {
public:
    // Binds `id` to `due`; an id queued before moves to the new tick (and
    // behind the ids already queued at that tick), so it is never queued
    // twice.
    void Schedule(uint32_t due, const EIsisLspId& id);
    // Takes `id` out; nothing when it is not queued.
    void Cancel(const EIsisLspId& id);
    // Takes every id of the list out (those not queued are passed over), as
    // Cancel of each would, in one pass when they are many: the survivors
    // close up and the heap is made again over them (the order ids come out
    // in is the total order of (tick, scheduling order), whatever the
    // heap's shape, so it stays as it was). The list is left as it was.
    void CancelMany(const std::vector<EIsisLspId>& ids);
    // Appends every id whose tick has come at `now` and takes it out. A tick
    // has come when (int32)(tick - now) <= 0, so ticks up to 2^31 - 1 ms
    // ahead are never due, also across the wrap of the 32-bit counter. The
    // ids come out in order of their ticks as seen from `now` (the most
    // overdue first); equal ticks in their order of scheduling.
    void PopDue(uint32_t now, std::vector<EIsisLspId>& due);

    size_t Size() const { return heap.size(); }
    bool Empty() const { return heap.empty(); }
    // 1 when `id` is queued, else 0.
    size_t Count(const EIsisLspId& id) const { return FindSlot(KeyOf(id)) != kNoSlot ? 1 : 0; }
    // The tick `id` is queued under; throws std::out_of_range when it is not.
    uint32_t DueAt(const EIsisLspId& id) const;
    void Clear();

private:
    struct Entry {
        uint64_t key;   // the 8 identifier bytes as one big-endian number
        uint32_t tick;
        uint32_t order;  // scheduling order among equal ticks, compared modulo 2^32
    };
    static constexpr uint32_t kNoSlot = 0xFFFFFFFFu;
    static constexpr uint32_t kEmpty = 0xFFFFFFFFu;

    static uint64_t KeyOf(const EIsisLspId& id);
    static EIsisLspId IdOf(uint64_t key);
    bool Before(const Entry& a, const Entry& b) const
    {
        const uint32_t ka = a.tick - base;
        const uint32_t kb = b.tick - base;
        if (ka != kb) return ka < kb;
        return static_cast<int32_t>(a.order - b.order) < 0;
    }
    size_t HomeOf(uint64_t key) const;
    uint32_t FindSlot(uint64_t key) const;
    // The slot it took.
    uint32_t IndexInsert(uint64_t key, uint32_t position);
    void IndexErase(uint32_t slot);
    void Grow();
    // The index slot of the entry at heap position `position`, found by
    // the position it points at (a hole's copy of the entry does not match).
    uint32_t SlotOfPosition(uint32_t position) const;
    // `slot` is the index slot of the entry at `position`.
    void SiftUp(uint32_t position, uint32_t slot);
    void SiftDown(uint32_t position, uint32_t slot);
    // The hole at `position` moved down below the children that go before
    // `moving` (over the first `n` entries), which then fills it; each
    // child moved up is told to `moved(from, to)` first. Its final place.
    template <typename Moved>
    uint32_t HoleDown(uint32_t position, const Entry& moving, uint32_t n, Moved&& moved);
    void Fix(uint32_t position, uint32_t slot);
    void RemoveAt(uint32_t position, uint32_t slot);
    void Push(const Entry& e);
    // The heap order made again over the whole vector, and the index.
    void Rebuild();

    std::vector<Entry> heap;
    // Heap positions, kEmpty where free; a power of two long, linear probing.
    std::vector<uint32_t> index;
    // Ticks are ordered as (tick - base) unsigned; PopDue moves base to
    // now - 2^31 so the due ticks are the smallest keys.
    uint32_t base = 0;
    uint32_t nextOrder = 0;
    // CancelMany's marks, kept for their room.
    std::vector<bool> m_cancelled;
};
