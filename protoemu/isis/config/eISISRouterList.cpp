#include "eISISRouterList.h"

EISISRouterList::EISISRouterList(const EISISRouterList& other) : EISISRouterList()
{
    Map::Assign(other);
}

EISISRouterList::EISISRouterList(const Map& routers) : EISISRouterList()
{
    if (const auto* list = dynamic_cast<const ELSList<ELSRouter>*>(&routers)) {
        AssignList(*list);
    } else {
        Map::Assign(routers);
    }
}

bool EISISRouterList::HasSystemId(const EmProto_EBlob& id) const
{
    for (auto it = Begin(); it != End(); ++it) {
        const auto* router = dynamic_cast<const EISISRouter*>(GetItem(it));
        if (router != nullptr && router->GetSystemId() == id) return true;
    }
    return false;
}

void EISISRouterList::CollectSystemIds(EISISRouter::SystemIdSet& ids) const
{
    ids.clear();
    for (auto it = Begin(); it != End(); ++it) {
        if (const auto* router = dynamic_cast<const EISISRouter*>(GetItem(it))) ids.insert(router->GetSystemId());
    }
}
