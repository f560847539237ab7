// The searches by LSP id on the router's own fragment lists.
#include "eIsisOwnFragments.h"

#include <algorithm>
#include <cstddef>

#include "eISISOwnLsp.h"

bool EIsisOwnFragments::HasSystem(const EIsisLspId& id, bool isMgroup)
{
    const List& own = Of(isMgroup);
    const EIsisLspId first(id.GetSystemId(), 0, 0);
    const EIsisLspId last(id.GetSystemId(), 0xFF, 0xFF);
    auto lower = std::lower_bound(own.begin(), own.end(), first, [](EIsisOwnLsp* fragment, const EIsisLspId& key) {
        return fragment->IsBeforeLspId(key);
    });
    auto upper = std::upper_bound(own.begin(), own.end(), last, [](const EIsisLspId& key, EIsisOwnLsp* fragment) {
        return fragment->IsKeyBefore(key);
    });
    return lower != upper;
}

bool EIsisOwnFragments::Find(const EIsisLspId& id, List::iterator& out, bool isMgroup)
{
    List& own = Of(isMgroup);
    size_t& last = m_lastFound[isMgroup ? 1 : 0];
    // The two places tried, with the list's size read once.
    const size_t size = own.size();
    const size_t guess = last;
    for (size_t at = guess; at < size && at <= guess + 1; ++at) {
        if (own[at]->EqualsLspId(id)) {
            last = at;
            out = own.begin() + static_cast<std::ptrdiff_t>(at);
            return true;
        }
    }
    auto it = std::lower_bound(own.begin(), own.end(), id, [](EIsisOwnLsp* fragment, const EIsisLspId& key) {
        return fragment->IsBeforeLspId(key);
    });
    if (it == own.end() || !(*it)->EqualsLspId(id)) return false;
    last = static_cast<size_t>(it - own.begin());
    out = it;
    return true;
}
