// ELISPServerAccess: a port's LISP configuration root as the objects below
// it and the daemon codec see it: the hooks registered with it, the port
// interfaces it knows, and its routers, found by id path. The root class
// derives from it (and from ConfigComponent, as the parent of its lists).
//
// Id paths: router r is [101, r]; its interface i [101, r, 104, i]; its EID
// table t [101, r, 105, t]; in that table the local EID range l
// [.., 101, l] (its locator c [.., 101, l, 101, c]), the remote EID range x
// [.., 102, x], the map-server/map-resolver address m [.., 104, m] and the
// accept prefix p [.., 105, p]. A finder walks the path from its start: each
// step expects the list id of the next level, then an id in that list; it
// answers null when the path ends early, a list id differs or an id is
// unknown. In prefix mode the path may go on past the object; in exact mode
// it must end there.
#pragma once

#include <cstdint>
#include <vector>

#include "eLISPServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EInterfaceItem;

namespace LISP {

class ConfigLISPRouter;
class ConfigLISPInterface;
class ConfigLISPEIDTable;
class ConfigLISPEIDRangeLocal;
class ConfigLISPEIDRangeRemote;
class ConfigLISPMAPServerResolverAddress;
class ConfigLISPAcceptPrefix;
class ConfigLISPLocator;

class ELISPServerAccess {
public:
    using RouterList = EmProto_eHal::EUniqueIDMapComponent<ConfigLISPRouter>;
    using Path = std::vector<uint32_t>;

    // The root's lists, as the ids of its id paths.
    static constexpr uint32_t kRouterListId = 101;
    static constexpr uint32_t kAddressRangeListId = 102;

    enum Match : int { kMatchPrefix = 1, kMatchExact = 2 };

    ELISPServerAccess() = default;
    ELISPServerAccess(const ELISPServerAccess&) = default;
    ELISPServerAccess& operator=(const ELISPServerAccess&) = default;
    virtual ~ELISPServerAccess();

    // The registered hooks; null before the first registration.
    virtual ELISPHooksHolder* GetHooks() const = 0;
    // The port interface of that unique id; null without the port's
    // interface table or without the item.
    virtual const EmProto_EInterfaceItem* GetInterface(uint32_t uniqueId) const = 0;
    virtual RouterList& GetRouterList() = 0;
    virtual const RouterList& GetRouterList() const = 0;

    ConfigLISPRouter* FindRouter(const Path& path, int mode);
    ConfigLISPInterface* FindInterface(const Path& path, int mode);
    ConfigLISPEIDTable* FindEIDTable(const Path& path, int mode);
    ConfigLISPEIDRangeLocal* FindEIDRangeLocal(const Path& path, int mode);
    ConfigLISPEIDRangeRemote* FindEIDRangeRemote(const Path& path, int mode);
    ConfigLISPMAPServerResolverAddress* FindMAPServerResolverAddress(const Path& path, int mode);
    ConfigLISPAcceptPrefix* FindAcceptPrefix(const Path& path, int mode);
    ConfigLISPLocator* FindLocator(const Path& path, int mode);
};

}  // namespace LISP
