#include "eLspTimerQueue.h"

void ELspTimerQueue::Schedule(uint32_t due, const EIsisLspId& id)
{
    auto it = byLspId.find(id);
    if (it == byLspId.end()) {
        byDueTick.emplace(due, id);
        byLspId.emplace(id, due);
        return;
    }
    if (it->second == due) {
        return;
    }
    EraseTickEntry(it->second, id);
    byDueTick.emplace(due, id);
    it->second = due;
}

void ELspTimerQueue::Cancel(const EIsisLspId& id)
{
    auto it = byLspId.find(id);
    if (it == byLspId.end()) {
        return;
    }
    EraseTickEntry(it->second, id);
    byLspId.erase(it);
}

void ELspTimerQueue::EraseTickEntry(uint32_t tick, const EIsisLspId& id)
{
    auto range = byDueTick.equal_range(tick);
    for (auto it = range.first; it != range.second; ++it) {
        if (it->second == id) {
            byDueTick.erase(it);
            return;
        }
    }
}

void ELspTimerQueue::PopRange(std::multimap<uint32_t, EIsisLspId>::iterator first,
                              std::multimap<uint32_t, EIsisLspId>::iterator last, std::vector<EIsisLspId>& due)
{
    for (auto it = first; it != last; ++it) {
        due.push_back(it->second);
        byLspId.erase(it->second);
    }
    byDueTick.erase(first, last);
}

void ELspTimerQueue::PopDue(uint32_t now, std::vector<EIsisLspId>& due)
{
    // The due ticks are the 2^31 + 1 values now - 2^31 .. now. In the
    // unsigned order of the map they form one run, or two when the window
    // crosses zero: then the run at the top of the number space (ticks set
    // before the counter wrapped) is the older one and goes first.
    const uint32_t oldest = now - 0x80000000u;
    if (oldest <= now) {
        PopRange(byDueTick.lower_bound(oldest), byDueTick.upper_bound(now), due);
        return;
    }
    PopRange(byDueTick.lower_bound(oldest), byDueTick.end(), due);
    PopRange(byDueTick.begin(), byDueTick.upper_bound(now), due);
}
