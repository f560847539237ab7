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
    auto it = LowerBound(store.begin(), store.end(), id);
    return it != store.end() && it->EqualsLspId(id) ? it : store.end();
}
