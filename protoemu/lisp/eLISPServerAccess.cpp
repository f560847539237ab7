#include "eLISPServerAccess.h"

#include "eLISPRouter.h"

namespace LISP {

namespace {

using Path = ELISPServerAccess::Path;

// One level of a path: at `at`, the list's id, then an item's id in it.
// The item, with `at` past both; null when the path does not go on so.
template <class Item>
Item* Step(EmProto_eHal::EUniqueIDMapComponent<Item>& list, const Path& path, std::size_t& at)
{
    if (path.size() < at + 2 || path[at] != list.GetLocalId()) return nullptr;
    Item* item = list.GetByID(path[at + 1]);
    at += 2;
    return item;
}

// The object a walk reached, when the mode lets the path go on past it.
template <class Item>
Item* Ended(Item* item, const Path& path, std::size_t at, int mode)
{
    if (item == nullptr) return nullptr;
    return mode != ELISPServerAccess::kMatchExact || at == path.size() ? item : nullptr;
}

}  // namespace

ELISPServerAccess::~ELISPServerAccess() = default;

ConfigLISPRouter* ELISPServerAccess::FindRouter(const Path& path, int mode)
{
    std::size_t at = 0;
    ConfigLISPRouter* router = Step(GetRouterList(), path, at);
    return Ended(router, path, at, mode);
}

ConfigLISPInterface* ELISPServerAccess::FindInterface(const Path& path, int mode)
{
    std::size_t at = 0;
    ConfigLISPRouter* router = Step(GetRouterList(), path, at);
    ConfigLISPInterface* iface = router != nullptr ? Step(router->GetInterfaceList(), path, at) : nullptr;
    return Ended(iface, path, at, mode);
}

ConfigLISPEIDTable* ELISPServerAccess::FindEIDTable(const Path& path, int mode)
{
    std::size_t at = 0;
    ConfigLISPRouter* router = Step(GetRouterList(), path, at);
    ConfigLISPEIDTable* table = router != nullptr ? Step(router->GetEIDTableList(), path, at) : nullptr;
    return Ended(table, path, at, mode);
}

namespace {

// The walks below a table: the table first, then `list` of it.
template <class Item, class List>
Item* BelowTable(ELISPServerAccess& server, const Path& path, int mode, List& (ConfigLISPEIDTable::*list)())
{
    ConfigLISPEIDTable* table = server.FindEIDTable(path, ELISPServerAccess::kMatchPrefix);
    std::size_t at = 4;  // past the router's level and the table's
    Item* item = table != nullptr ? Step((table->*list)(), path, at) : nullptr;
    return Ended(item, path, at, mode);
}

}  // namespace

ConfigLISPEIDRangeLocal* ELISPServerAccess::FindEIDRangeLocal(const Path& path, int mode)
{
    return BelowTable<ConfigLISPEIDRangeLocal>(*this, path, mode, &ConfigLISPEIDTable::GetLocalRangeList);
}

ConfigLISPEIDRangeRemote* ELISPServerAccess::FindEIDRangeRemote(const Path& path, int mode)
{
    return BelowTable<ConfigLISPEIDRangeRemote>(*this, path, mode, &ConfigLISPEIDTable::GetRemoteRangeList);
}

ConfigLISPMAPServerResolverAddress* ELISPServerAccess::FindMAPServerResolverAddress(const Path& path, int mode)
{
    return BelowTable<ConfigLISPMAPServerResolverAddress>(*this, path, mode, &ConfigLISPEIDTable::GetMsMrAddressList);
}

ConfigLISPAcceptPrefix* ELISPServerAccess::FindAcceptPrefix(const Path& path, int mode)
{
    return BelowTable<ConfigLISPAcceptPrefix>(*this, path, mode, &ConfigLISPEIDTable::GetAcceptPrefixList);
}

ConfigLISPLocator* ELISPServerAccess::FindLocator(const Path& path, int mode)
{
    ConfigLISPEIDRangeLocal* range = FindEIDRangeLocal(path, kMatchPrefix);
    std::size_t at = 6;  // past the router's, the table's and the range's levels
    ConfigLISPLocator* locator = range != nullptr ? Step(range->GetLocatorList(), path, at) : nullptr;
    return Ended(locator, path, at, mode);
}

}  // namespace LISP
