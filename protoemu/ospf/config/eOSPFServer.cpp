#include "eOSPFServer.h"

#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"

namespace {

using Path = EmProto_EComponentId;

ELSRouterListFactory::Holder RouterLists()
{
    return ELSRouterListFactory::Holder(new EOSPFRouterListFactory());
}

bool StepIndex(const Path& path, unsigned& cursor, uint32_t index)
{
    if (cursor >= path.GetLength() || path.GetId(static_cast<int>(cursor)) != index) return false;
    ++cursor;
    return true;
}

template <typename Map>
auto StepItem(Map* map, const Path& path, unsigned& cursor) -> decltype(map->GetByID(0))
{
    if (map == nullptr || cursor >= path.GetLength()) return nullptr;
    auto* item = map->GetByID(path.GetId(static_cast<int>(cursor)));
    if (item) ++cursor;
    return item;
}

template <typename T>
T* FinishWalk(T* object, const Path& path, unsigned cursor, int mode)
{
    if (object == nullptr) return nullptr;
    if (mode == ELSServer::kMatchExact && cursor != path.GetLength()) return nullptr;
    return object;
}

template <typename Item, typename Map>
bool CollectIn(Map* map, const EmProto_EMultiComponentId& ids, std::vector<Item*>& out)
{
    out.clear();
    if (map == nullptr || ids.GetCount() == 0) return false;
    for (uint32_t id : ids.GetIds()) out.push_back(map->GetByID(id));
    return true;
}

template <typename Item>
bool AnyPresent(const std::vector<Item*>& items)
{
    for (Item* item : items) {
        if (item != nullptr) return true;
    }
    return false;
}

template <typename To, typename From>
std::vector<To*> CastAll(const std::vector<From*>& items)
{
    std::vector<To*> out;
    for (From* item : items) out.push_back(dynamic_cast<To*>(item));
    return out;
}

}  // namespace

EOSPFServer::EOSPFServer() : ELSServer(RouterLists()) {}

EOSPFServer::EOSPFServer(const EOSPFServer& o) : ELSServer(o, RouterLists())
{
    Fields().Assign(*this, o);
}

const std::string& EOSPFServer::GetName() const
{
    static const std::string kName = "OSPF";
    return kName;
}

EOSPFRouterList& EOSPFServer::GetOSPFRouterList()
{
    return static_cast<EOSPFRouterList&>(GetRouterList());
}

void EOSPFServer::SerializeIn(EmProto_EArchive& ar)
{
    Level::Reset(*this);
    // An empty server archive keeps the defaults.
    if (ar.Remaining() >= 2) Fields().Read(*this, ar);
}

const EmProto_eHal::ConfigFields<EOSPFServer>& EOSPFServer::Fields()
{
    using R = EOSPFServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigLegacyWord kOlderWords[] = {
        {0x1101001, 1}, {0x1101002, 2}, {0x1101003, 3}, {0x1101004, 4}};
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPFServer::SerializeIn",
        .version = 5,
        .versionWord = kVersion,
        .legacy = kOlderWords,
    };
    // Each version added its fields in front of the older ones.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_bierSubTlvType>("bierSubTlvType").Archived(5),
        F::Member<&R::m_bierMplsEncapSubTlvType>("bierMplsEncapSubTlvType").Archived(5),
        F::Member<&R::m_dRouterOption>("dRouterOption").Archived(4).Edit(kFieldDRouterOption),
        F::Member<&R::m_rateControlInterval>("rateControlInterval").Archived(3).Edit(kFieldRateControlInterval),
        // Stored as read: the setter's cap is for values the engine sets.
        F::Member<&R::m_floodPerInterval>("floodLSUpdatesPerInterval")
            .Archived(3)
            .Edit(kFieldFloodLSUpdatesPerInterval),
        F::Member<&R::m_enableDRouter>("enableDRouter").Archived(2).Edit(kFieldEnableDRouter),
        F::Hook("linkStateServer", [](R& s, EmProto_EArchive& ar) { s.ELSServer::SerializeIn(ar); },
                [](const R& s, EmProto_EArchive& ar) { s.ELSServer::SerializeOut(ar); }).Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- lookups -------------------------------------------------------------------------

EOSPFRouter* EOSPFServer::FindOSPFRouter(const Path& path, int mode)
{
    return dynamic_cast<EOSPFRouter*>(FindRouter(path, mode));
}

EOSPFInterface* EOSPFServer::FindOSPFInterface(const Path& path, int mode)
{
    return dynamic_cast<EOSPFInterface*>(FindInterface(path, mode));
}

EOSPFRouteRange* EOSPFServer::FindOSPFRouteRange(const Path& path, int mode)
{
    return dynamic_cast<EOSPFRouteRange*>(FindRouteRange(path, mode));
}

EOSPFRouter::GroupMap* EOSPFServer::FindUserLSAGroupList(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kUserLSAGroupList)) return nullptr;
    return FinishWalk(&router->GetUserLSAGroups(), path, cursor, mode);
}

EOSPFUserLSAGroup* EOSPFServer::FindUserLSAGroup(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kUserLSAGroupList)) return nullptr;
    EOSPFUserLSAGroup* group = StepItem(&router->GetUserLSAGroups(), path, cursor);
    return FinishWalk(group, path, cursor, mode);
}

EOSPFUserLSAGroup::UserLSAMap* EOSPFServer::FindUserLSAList(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kUserLSAGroupList)) return nullptr;
    EOSPFUserLSAGroup* group = StepItem(&router->GetUserLSAGroups(), path, cursor);
    if (group == nullptr || !StepIndex(path, cursor, EOSPFUserLSA::kListId)) return nullptr;
    return FinishWalk(&group->GetUserLSAs(), path, cursor, mode);
}

EOSPFUserLSA* EOSPFServer::FindUserLSA(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kUserLSAGroupList)) return nullptr;
    EOSPFUserLSAGroup* group = StepItem(&router->GetUserLSAGroups(), path, cursor);
    if (group == nullptr || !StepIndex(path, cursor, EOSPFUserLSA::kListId)) return nullptr;
    EOSPFUserLSA* lsa = StepItem(&group->GetUserLSAs(), path, cursor);
    return FinishWalk(lsa, path, cursor, mode);
}

EOSPFRouter::BierMap* EOSPFServer::FindBierSubDomainList(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kBierSubDomainList)) return nullptr;
    return FinishWalk(&router->GetBierSubDomains(), path, cursor, mode);
}

EOSPFBierSubDomain* EOSPFServer::FindBierSubDomain(const Path& path, int mode)
{
    unsigned cursor = 0;
    auto* router = dynamic_cast<EOSPFRouter*>(StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor));
    if (router == nullptr || !StepIndex(path, cursor, EOSPFRouter::kBierSubDomainList)) return nullptr;
    EOSPFBierSubDomain* domain = StepItem(&router->GetBierSubDomains(), path, cursor);
    return FinishWalk(domain, path, cursor, mode);
}

EOSPFInterface::SRMappingMap* EOSPFServer::FindSRMappingServerMappingList(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    auto* iface = dynamic_cast<EOSPFInterface*>(StepInterface(StepInterfaceList(router, path, cursor), path, cursor));
    if (iface == nullptr || !StepIndex(path, cursor, EOSPFSRMappingServerMapping::kListId)) return nullptr;
    return FinishWalk(&iface->GetSRMappingServerMappings(), path, cursor, mode);
}

EOSPFSRMappingServerMapping* EOSPFServer::FindSRMappingServerMapping(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    auto* iface = dynamic_cast<EOSPFInterface*>(StepInterface(StepInterfaceList(router, path, cursor), path, cursor));
    if (iface == nullptr || !StepIndex(path, cursor, EOSPFSRMappingServerMapping::kListId)) return nullptr;
    EOSPFSRMappingServerMapping* mapping = StepItem(&iface->GetSRMappingServerMappings(), path, cursor);
    return FinishWalk(mapping, path, cursor, mode);
}

bool EOSPFServer::CollectUserLSAGroups(const EmProto_EMultiComponentId& ids, std::vector<EOSPFUserLSAGroup*>& out)
{
    return CollectIn(FindUserLSAGroupList(ids.GetParentId(), kMatchExact), ids, out);
}

bool EOSPFServer::CollectUserLSAs(const EmProto_EMultiComponentId& ids, std::vector<EOSPFUserLSA*>& out)
{
    return CollectIn(FindUserLSAList(ids.GetParentId(), kMatchExact), ids, out);
}

bool EOSPFServer::CollectBierSubDomains(const EmProto_EMultiComponentId& ids, std::vector<EOSPFBierSubDomain*>& out)
{
    return CollectIn(FindBierSubDomainList(ids.GetParentId(), kMatchExact), ids, out);
}

bool EOSPFServer::CollectSRMappingServerMappings(const EmProto_EMultiComponentId& ids,
                                                 std::vector<EOSPFSRMappingServerMapping*>& out)
{
    return CollectIn(FindSRMappingServerMappingList(ids.GetParentId(), kMatchExact), ids, out);
}

// --- commands ---------------------------------------------------------------------------

bool EOSPFServer::ApplyReplaceCommand(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> children = ids.GetIds();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    bool replaced = false;
    Path owner;
    if (EOSPFUserLSAGroup* group = FindUserLSAGroup(ids.GetParentId(), kMatchPrefix)) {
        group->GetIDPath(owner);
        if (EndsInList(parent, owner, EOSPFUserLSA::kListId)) {
            EOSPFUserLSA lsa;
            EmProto_EArchive ar = OpenData(command);
            lsa.SerializeIn(ar);
            replaced = !children.empty() && group->ModifyUserLSA(children[0], lsa);
        }
    } else if (EOSPFRouter* router = FindOSPFRouter(ids.GetParentId(), kMatchPrefix)) {
        router->GetComponentId(owner);
        if (EndsInList(parent, owner, EOSPFRouter::kUserLSAGroupList)) {
            EOSPFUserLSAGroup newGroup;
            EmProto_EArchive ar = OpenData(command);
            newGroup.SerializeIn(ar);
            replaced = !children.empty() && router->ModifyUserLSAGroup(children[0], newGroup);
        }
    }
    if (!replaced) return ApplyModifyEvent(command, event);
    event.SetMultiComponentId(ids);
    return true;
}

bool EOSPFServer::ApplyEnableCommand(const ESingleCommand& command, Event& event)
{
    const bool enabled = command.GetType() == kCommandEnable;
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<EOSPFUserLSA*> lsas;
    std::vector<EOSPFUserLSAGroup*> groups;
    // Only objects that exist make the command succeed.
    if (CollectUserLSAs(ids, lsas) && AnyPresent(lsas)) {
        for (EOSPFUserLSA* lsa : lsas) {
            if (lsa) lsa->SetEnabled(enabled);
        }
    } else if (CollectUserLSAGroups(ids, groups) && AnyPresent(groups)) {
        for (EOSPFUserLSAGroup* group : groups) {
            if (group) group->SetEnabled(enabled);
        }
    } else {
        return ApplyEnableEvent(command, event);
    }
    event.SetMultiComponentId(ids);
    return true;
}

bool EOSPFServer::ApplyAddCommand(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    auto report = [&](uint32_t id) {
        if (id == 0) return false;
        EmProto_EMultiComponentId objects(parent, std::vector<uint32_t>{id});
        if (created) *created = objects;
        event.SetMultiComponentId(objects);
        return true;
    };
    EOSPFRouter* router = FindOSPFRouter(ids.GetParentId(), kMatchPrefix);
    EOSPFUserLSAGroup* group = FindUserLSAGroup(ids.GetParentId(), kMatchPrefix);
    EOSPFInterface* iface = FindOSPFInterface(ids.GetParentId(), kMatchPrefix);
    Path owner;
    if (group != nullptr) {
        group->GetIDPath(owner);
        if (EndsInList(parent, owner, EOSPFUserLSA::kListId)) {
            EOSPFUserLSA lsa;
            EmProto_EArchive ar = OpenData(command);
            lsa.SerializeIn(ar);
            if (report(group->AddUserLSA(lsa))) return true;
        }
    }
    if (router == nullptr) return ApplyAddEvent(command, event, created);
    router->GetComponentId(owner);
    if (EndsInList(parent, owner, EOSPFRouter::kUserLSAGroupList)) {
        EOSPFUserLSAGroup fresh;
        EmProto_EArchive ar = OpenData(command);
        fresh.SerializeIn(ar);
        if (report(router->AddUserLSAGroup(fresh))) return true;
    } else if (EndsInList(parent, owner, EOSPFRouter::kBierSubDomainList)) {
        EOSPFBierSubDomain domain;
        EmProto_EArchive ar = OpenData(command);
        domain.SerializeIn(ar);
        if (report(router->AddBierSubDomain(domain))) return true;
    } else if (iface != nullptr) {
        iface->GetComponentId(owner);
        if (EndsInList(parent, owner, EOSPFSRMappingServerMapping::kListId)) {
            EOSPFSRMappingServerMapping mapping;
            EmProto_EArchive ar = OpenData(command);
            mapping.SerializeIn(ar);
            if (report(iface->AddSRMappingServerMapping(mapping))) return true;
        }
    }
    return ApplyAddEvent(command, event, created);
}

bool EOSPFServer::ApplyRemoveCommand(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    bool removed = false;
    auto eraseAll = [&](auto erase) {
        for (uint32_t id : ids.GetIds()) removed = erase(id) || removed;
    };
    Path owner;
    EOSPFUserLSAGroup* group = FindUserLSAGroup(ids.GetParentId(), kMatchPrefix);
    EOSPFRouter* router = FindOSPFRouter(ids.GetParentId(), kMatchPrefix);
    EOSPFInterface* iface = FindOSPFInterface(ids.GetParentId(), kMatchPrefix);
    if (group && (group->GetIDPath(owner), EndsInList(parent, owner, EOSPFUserLSA::kListId))) {
        eraseAll([&](uint32_t id) { return group->EraseUserLSA(id); });
    } else if (router && (router->GetComponentId(owner), EndsInList(parent, owner, EOSPFRouter::kUserLSAGroupList))) {
        eraseAll([&](uint32_t id) { return router->EraseUserLSAGroup(id); });
    } else if (iface &&
               (iface->GetComponentId(owner), EndsInList(parent, owner, EOSPFSRMappingServerMapping::kListId))) {
        eraseAll([&](uint32_t id) { return iface->EraseSRMappingServerMapping(id); });
    } else if (router &&
               (router->GetComponentId(owner), EndsInList(parent, owner, EOSPFRouter::kBierSubDomainList))) {
        eraseAll([&](uint32_t id) { return router->EraseBierSubDomain(id); });
    }
    if (!removed) return ApplyDeleteEvent(command, event);
    event.SetMultiComponentId(ids);
    return true;
}

bool EOSPFServer::ApplyServerEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    if (path.empty()) return false;
    if (path[0] != 0) return ApplyEdit(path, ar);
    if (path.size() < 2) return false;
    return Fields().Edit(*this, path.begin() + 1, path.end(), ar);
}

bool EOSPFServer::ApplyInterfaceAccessorEdit(const ESingleCommand& command)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    Path first;
    if (!ids.GetComponentId(0, first)) return false;
    EOSPFInterface* iface = FindOSPFInterface(first, kMatchPrefix);
    if (iface == nullptr) return false;
    const std::vector<uint32_t>& path = command.GetPath();
    EInterfaceAccessor& accessor = iface->GetInterfaceAccessor();
    if (accessor.IsDefaultKind() && !path.empty() && path[0] == EInterfaceAccessor::kFieldIds) {
        EmProto_EArchive peek = OpenData(command);
        std::vector<uint32_t> items;
        peek >> items;
        if (!items.empty()) {
            if (ELSServerHookRegistryPtr hooks = iface->GetServerHooks()) {
                hooks->ForEach([&](ELSServerHooks& h) { h.InterfaceItemChanging(*iface, items.front()); });
            }
        }
    }
    EmProto_EArchive ar = OpenData(command);
    return accessor.ProcessEdit(path.begin(), path.end(), ar);
}

bool EOSPFServer::ApplyEditCommand(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t>& path = command.GetPath();
    EmProto_EArchive ar = OpenData(command);
    bool applied = false;
    std::vector<ELSInterface*> interfaces;
    std::vector<ELSRouter*> routers;
    std::vector<EOSPFUserLSAGroup*> groups;
    std::vector<EOSPFUserLSA*> lsas;
    std::vector<ELSRouteRange*> ranges;
    if (NamesServer(ids)) {
        applied = ApplyServerEdit(path, ar);
    } else if (FindAllInterfaces(ids, interfaces)) {
        applied = EOSPFInterface::ApplyEdit(CastAll<EOSPFInterface>(interfaces), path, ar);
    } else if (FindAllRouters(ids, routers)) {
        applied = EOSPFRouter::ApplyEdit(CastAll<EOSPFRouter>(routers), path, ar);
    } else if (CollectUserLSAGroups(ids, groups)) {
        applied = EOSPFUserLSAGroup::ApplyGroupEdit(groups, path, ar);
    } else if (CollectUserLSAs(ids, lsas)) {
        applied = false;  // no field of a user LSA is edited this way
    } else if (FindAllRouteRanges(ids, ranges)) {
        applied = EOSPFRouteRange::ApplyEdit(CastAll<EOSPFRouteRange>(ranges), path, ar);
    }
    if (!applied) applied = ApplyInterfaceAccessorEdit(command);
    if (applied) {
        event.SetMultiComponentId(ids);
        event.SetComponentId(Path(path));
    }
    return applied;
}
