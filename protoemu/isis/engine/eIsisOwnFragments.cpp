// The searches by LSP id on the router's own fragment lists.
#include "eIsisOwnFragments.h"

#include <algorithm>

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
    auto it = std::lower_bound(own.begin(), own.end(), id, [](EIsisOwnLsp* fragment, const EIsisLspId& key) {
        return fragment->IsBeforeLspId(key);
    });
    if (it == own.end() || !(*it)->EqualsLspId(id)) return false;
    out = it;
    return true;
}
