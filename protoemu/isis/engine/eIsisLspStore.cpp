// The searches by LSP id on the database's sorted LSP stores.
#include "eIsisLspStore.h"

#include <algorithm>

EIsisLspStore::Entries::iterator EIsisLspStore::LowerBound(Entries::iterator first, Entries::iterator last,
                                                           const EIsisLspId& id)
{
    return std::lower_bound(first, last, id,
                            [](const EIsisLSP& entry, const EIsisLspId& key) { return entry.IsBeforeLspId(key); });
}

EIsisLspStore::Entries::iterator EIsisLspStore::UpperBound(Entries::iterator first, Entries::iterator last,
                                                           const EIsisLspId& id)
{
    return std::upper_bound(first, last, id,
                            [](const EIsisLspId& key, const EIsisLSP& entry) { return entry.IsKeyBefore(key); });
}

EIsisLspStore::Entries::iterator EIsisLspStore::Find(const EIsisLspId& id, bool isMgroup)
{
    Entries& store = Of(isMgroup);
    size_t& last = m_lastFound[isMgroup ? 1 : 0];
    // The two places tried, read once (an entry's PDU could alias the
    // store's bounds to the compiler, which would read them again for each).
    EIsisLSP* const entries = store.data();
    const size_t size = store.size();
    const size_t guess = last;
    if (guess < size && entries[guess].EqualsLspId(id)) return store.begin() + static_cast<std::ptrdiff_t>(guess);
    if (guess + 1 < size && entries[guess + 1].EqualsLspId(id)) {
        last = guess + 1;
        return store.begin() + static_cast<std::ptrdiff_t>(guess + 1);
    }
    auto it = LowerBound(store.begin(), store.end(), id);
    if (it == store.end() || !it->EqualsLspId(id)) return store.end();
    last = static_cast<size_t>(it - store.begin());
    return it;
}
