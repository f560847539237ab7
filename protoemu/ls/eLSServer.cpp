#include "eLSServer.h"

#include "eArchive.h"
#include "eCommandLog.h"

namespace {

template <typename Fn>
void CallHooks(const ELSServerHookRegistryPtr& hooks, Fn fn)
{
    if (hooks) hooks->ForEach(fn);
}

}  // namespace

ELSServer::ELSServer() : ELSServer(ELSRouterListFactory::Holder(new ELSPlainRouterListFactory())) {}

ELSServer::ELSServer(ELSRouterListFactory::Holder factory) : m_factory(std::move(factory))
{
    m_routers.reset(m_factory->Create());
    m_routers->SetParent(this);
    ELSServer::Reset();
}

ELSServer::ELSServer(const ELSServer& other, ELSRouterListFactory::Holder factory)
    : EmProto_eHal::ConfigComponent2(other),
      m_enabled(other.m_enabled),
      m_factory(std::move(factory)),
      m_auxiliary(other.m_auxiliary)
{
    m_routers.reset(m_factory->CreateCopy(*other.m_routers));
    m_routers->SetParent(this);
}

ELSServer::ELSServer(const ELSServer& other) : ELSServer(other, other.m_factory->CloneFactory()) {}

ELSServer::~ELSServer()
{
    m_routers->Clear();
    m_enabled = false;
    m_auxiliary = false;
    m_enableListener.reset();
    m_hooks.reset();
}

void ELSServer::Reset()
{
    m_routers->Clear();
    m_enabled = false;
    m_auxiliary = false;
}

void ELSServer::Swap(ELSServer& other)
{
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_auxiliary, other.m_auxiliary);
    m_routers->Swap(*other.m_routers);
}

void ELSServer::Assign(const ELSServer& other)
{
    if (&other == this) return;
    ELSServer copy(other, other.m_factory->CloneFactory());
    ELSServer::Swap(copy);
}

void ELSServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_auxiliary;
    m_routers->SerializeOut(ar);
    ar << m_enabled;
}

void ELSServer::SerializeIn(EmProto_EArchive& ar)
{
    ELSServer::Reset();
    const uint32_t version = ar.GetUnsigned();
    switch (version) {
    case kVersion:
        EmProto_eHal::ConfigComponent2::SerializeIn(ar);
        [[fallthrough]];
    case kVersionAuxOnly:
        ar >> m_auxiliary;
        break;
    case kVersionBare:
        break;
    default:
        EMPROTO_SERIALIZE_ERROR("ELSServer::SerializeIn");
    }
    m_routers->SerializeIn(ar);
    ar >> m_enabled;
}

void ELSServer::GetComponentId(Path& path) const
{
    path.Clear();
    path.Append(kRootId);
}

void ELSServer::GetRouters(std::list<ELSRouter*>& routers)
{
    for (auto it = m_routers->Begin(); it != m_routers->End(); ++it) {
        routers.push_back(m_routers->GetItem(it));
    }
}

const std::string& ELSServer::GetName() const
{
    // Matches no protocol's name: a plain link-state server takes no message.
    static const std::string kName = "BADLSNAME";
    return kName;
}

void ELSServer::SetEnabled(bool enabled)
{
    CallHooks(m_hooks, [&](ELSServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    m_enabled = enabled;
    if (m_enableListener) m_enableListener->OnEnabled(enabled);
}

void ELSServer::AddHooks(const std::string& name, const std::shared_ptr<ELSServerHooks>& hooks)
{
    if (!m_hooks) m_hooks = std::make_shared<ELSServerHookRegistry>();
    if (hooks) hooks->OnAttach(*this);
    m_hooks->hooks[name] = hooks;
}

void ELSServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    std::shared_ptr<ELSServerHooks>& entry = m_hooks->hooks[name];
    if (entry) entry->OnDetach(*this);
    m_hooks->hooks.erase(name);
}

uint32_t ELSServer::AddRouter(const ELSRouter& router)
{
    auto it = m_routers->AddCopy(router);
    const uint32_t id = it == m_routers->End() ? 0 : it->first;
    CallHooks(m_hooks, [&](ELSServerHooks& h) { h.OnRouterAdded(*this, id); });
    return id;
}

bool ELSServer::RemoveRouter(uint32_t id)
{
    CallHooks(m_hooks, [&](ELSServerHooks& h) { h.OnRouterRemoved(*this, id); });
    return m_routers->EraseByID(id);
}

bool ELSServer::ModifyRouter(uint32_t id, const ELSRouter& router)
{
    return m_routers->ModifyByID(id, router);
}

// --- path steps ---------------------------------------------------------------

namespace {

// The steps as one form for the tree and for a const tree: a list step
// consumes its list's index below the owner, an item step the item's ID.
template <class Owner, class GetList>
auto StepList(Owner* owner, uint32_t index, const EmProto_EComponentId& path, unsigned& cursor, GetList get)
    -> decltype(&get(*owner))
{
    if (owner == nullptr || cursor >= path.GetLength() || path.GetId(static_cast<int>(cursor)) != index) {
        return nullptr;
    }
    ++cursor;
    return &get(*owner);
}

template <class List>
auto StepItem(List* list, const EmProto_EComponentId& path, unsigned& cursor) -> decltype(list->GetByID(0))
{
    if (list == nullptr || cursor >= path.GetLength()) return nullptr;
    auto* item = list->GetByID(path.GetId(static_cast<int>(cursor)));
    if (item) ++cursor;
    return item;
}

constexpr auto kRoutersOf = [](auto& server) -> auto& { return server.GetRouterList(); };
constexpr auto kInterfacesOf = [](auto& router) -> auto& { return router.GetInterfaceList(); };
constexpr auto kRangesOf = [](auto& router) -> auto& { return router.GetRouteRangeList(); };

}  // namespace

ELSServer* ELSServer::StepRoot(const Path& path, unsigned& cursor)
{
    if (cursor >= path.GetLength() || path.GetId(static_cast<int>(cursor)) != kRootId) return nullptr;
    ++cursor;
    return this;
}

const ELSServer* ELSServer::StepRoot(const Path& path, unsigned& cursor) const
{
    if (cursor >= path.GetLength() || path.GetId(static_cast<int>(cursor)) != kRootId) return nullptr;
    ++cursor;
    return this;
}

ELSRouterList* ELSServer::StepRouterList(ELSServer* server, const Path& path, unsigned& cursor)
{
    return StepList(server, kRouterList, path, cursor, kRoutersOf);
}

const ELSRouterList* ELSServer::StepRouterList(const ELSServer* server, const Path& path, unsigned& cursor) const
{
    return StepList(server, kRouterList, path, cursor, kRoutersOf);
}

ELSRouter* ELSServer::StepRouter(ELSRouterList* list, const Path& path, unsigned& cursor)
{
    return StepItem(list, path, cursor);
}

const ELSRouter* ELSServer::StepRouter(const ELSRouterList* list, const Path& path, unsigned& cursor) const
{
    return StepItem(list, path, cursor);
}

ELSInterfaceList* ELSServer::StepInterfaceList(ELSRouter* router, const Path& path, unsigned& cursor)
{
    return StepList(router, ELSRouter::kInterfaceList, path, cursor, kInterfacesOf);
}

const ELSInterfaceList* ELSServer::StepInterfaceList(const ELSRouter* router, const Path& path, unsigned& cursor) const
{
    return StepList(router, ELSRouter::kInterfaceList, path, cursor, kInterfacesOf);
}

ELSRouteRangeList* ELSServer::StepRouteRangeList(ELSRouter* router, const Path& path, unsigned& cursor)
{
    return StepList(router, ELSRouter::kRouteRangeList, path, cursor, kRangesOf);
}

const ELSRouteRangeList* ELSServer::StepRouteRangeList(const ELSRouter* router, const Path& path,
                                                       unsigned& cursor) const
{
    return StepList(router, ELSRouter::kRouteRangeList, path, cursor, kRangesOf);
}

ELSInterface* ELSServer::StepInterface(ELSInterfaceList* list, const Path& path, unsigned& cursor)
{
    return StepItem(list, path, cursor);
}

const ELSInterface* ELSServer::StepInterface(const ELSInterfaceList* list, const Path& path, unsigned& cursor) const
{
    return StepItem(list, path, cursor);
}

ELSRouteRange* ELSServer::StepRouteRange(ELSRouteRangeList* list, const Path& path, unsigned& cursor)
{
    return StepItem(list, path, cursor);
}

const ELSRouteRange* ELSServer::StepRouteRange(const ELSRouteRangeList* list, const Path& path, unsigned& cursor) const
{
    return StepItem(list, path, cursor);
}

template <typename T>
T* ELSServer::Finish(T* object, const Path& path, unsigned cursor, int mode) const
{
    if (object == nullptr) return nullptr;
    if (mode == kMatchExact && cursor != path.GetLength()) return nullptr;
    return object;
}

ELSRouterList* ELSServer::FindRouterList(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouterList* list = StepRouterList(StepRoot(path, cursor), path, cursor);
    return Finish(list, path, cursor, mode);
}

ELSRouter* ELSServer::FindRouter(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    return Finish(router, path, cursor, mode);
}

ELSInterfaceList* ELSServer::FindInterfaceList(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    ELSInterfaceList* list = StepInterfaceList(router, path, cursor);
    return Finish(list, path, cursor, mode);
}

ELSRouteRangeList* ELSServer::FindRouteRangeList(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    ELSRouteRangeList* list = StepRouteRangeList(router, path, cursor);
    return Finish(list, path, cursor, mode);
}

const ELSRouterList* ELSServer::FindRouterList(const Path& path, int mode) const
{
    unsigned cursor = 0;
    const ELSRouterList* list = StepRouterList(StepRoot(path, cursor), path, cursor);
    return Finish(list, path, cursor, mode);
}

const ELSInterfaceList* ELSServer::FindInterfaceList(const Path& path, int mode) const
{
    unsigned cursor = 0;
    const ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    const ELSInterfaceList* list = StepInterfaceList(router, path, cursor);
    return Finish(list, path, cursor, mode);
}

const ELSRouteRangeList* ELSServer::FindRouteRangeList(const Path& path, int mode) const
{
    unsigned cursor = 0;
    const ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    const ELSRouteRangeList* list = StepRouteRangeList(router, path, cursor);
    return Finish(list, path, cursor, mode);
}

ELSInterface* ELSServer::FindInterface(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    ELSInterface* iface = StepInterface(StepInterfaceList(router, path, cursor), path, cursor);
    return Finish(iface, path, cursor, mode);
}

ELSRouteRange* ELSServer::FindRouteRange(const Path& path, int mode)
{
    unsigned cursor = 0;
    ELSRouter* router = StepRouter(StepRouterList(StepRoot(path, cursor), path, cursor), path, cursor);
    ELSRouteRange* range = StepRouteRange(StepRouteRangeList(router, path, cursor), path, cursor);
    return Finish(range, path, cursor, mode);
}

namespace {

// The found objects go after what the caller's list already holds; an ID
// that names nothing is passed over.
template <typename List, typename Item>
bool ResolveIn(List* list, const EmProto_EMultiComponentId& ids, std::vector<Item*>& out)
{
    if (list == nullptr) return false;
    const size_t before = out.size();
    for (uint32_t id : ids.GetIds()) {
        if (Item* item = list->GetByID(id)) out.push_back(item);
    }
    return out.size() > before;
}

}  // namespace

bool ELSServer::FindAllRouters(const EmProto_EMultiComponentId& ids, std::vector<ELSRouter*>& out)
{
    return ResolveIn(FindRouterList(ids.GetParentId(), kMatchExact), ids, out);
}

bool ELSServer::FindAllInterfaces(const EmProto_EMultiComponentId& ids, std::vector<ELSInterface*>& out)
{
    return ResolveIn(FindInterfaceList(ids.GetParentId(), kMatchExact), ids, out);
}

bool ELSServer::FindAllRouteRanges(const EmProto_EMultiComponentId& ids, std::vector<ELSRouteRange*>& out)
{
    return ResolveIn(FindRouteRangeList(ids.GetParentId(), kMatchExact), ids, out);
}

// --- commands -------------------------------------------------------------------

bool ELSServer::NamesServer(const EmProto_EMultiComponentId& ids)
{
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    const std::vector<uint32_t> children = ids.GetIds();
    return parent.empty() && children.size() == 1 && children[0] == kRootId;
}

EmProto_EArchive ELSServer::OpenData(const ESingleCommand& command)
{
    EmProto_EArchive ar;
    ar.SetBuffer(command.GetData(), false);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

bool ELSServer::EndsInList(const std::vector<uint32_t>& parent, const Path& owner, uint32_t list)
{
    const std::vector<uint32_t>& head = owner.AsVector();
    if (parent.size() != head.size() + 1 || parent.back() != list) return false;
    return std::equal(head.begin(), head.end(), parent.begin());
}

bool ELSServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    return ApplyConfigEvent(command, nullptr, created);
}

bool ELSServer::ApplyConfigEvent(const ESingleCommand& command, Event* result, EmProto_EMultiComponentId* created)
{
    Event event;
    event.SetServer(this);
    event.SetCommandType(command.GetType());
    bool applied = false;
    if (NamesServer(command.GetMultiComponentId()) && ApplyToServer(command, event)) {
        applied = true;
    } else {
        switch (command.GetType()) {
        case kCommandReplace: applied = ApplyReplaceCommand(command, event); break;
        case kCommandEnable:
        case kCommandDisable: applied = ApplyEnableCommand(command, event); break;
        case kCommandAdd: {
            EmProto_EMultiComponentId ids;
            applied = ApplyAddCommand(command, event, &ids);
            if (created) *created = ids;
            break;
        }
        case kCommandRemove: applied = ApplyRemoveCommand(command, event); break;
        case kCommandEdit: applied = ApplyEditCommand(command, event); break;
        default: break;
        }
    }
    if (result) *result = event;
    return applied;
}

bool ELSServer::ApplyConfigEvents(const std::list<ESingleCommand>& commands)
{
    bool any = false;
    for (const ESingleCommand& command : commands) {
        if (ApplyConfigEvent(command, nullptr, nullptr)) any = true;
    }
    return any;
}

bool ELSServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    switch (command.GetType()) {
    case kCommandReplace: {
        EmProto_EArchive ar = OpenData(command);
        SerializeIn(ar);
        break;
    }
    case kCommandEnable:
    case kCommandDisable: SetEnabled(command.GetType() == kCommandEnable); break;
    default: return false;
    }
    // The server's own path [0]: no parent, the single ID 0.
    event.SetMultiComponentId(EmProto_EMultiComponentId(std::vector<uint32_t>{}, std::vector<uint32_t>{kRootId}));
    return true;
}

bool ELSServer::ApplyEnableEvent(const ESingleCommand& command, Event& event)
{
    const bool enabled = command.GetType() == kCommandEnable;
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<ELSRouteRange*> ranges;
    if (FindAllRouteRanges(ids, ranges)) {
        for (ELSRouteRange* range : ranges) range->EmProto_EAnyIpRouteRange::SetEnabled(enabled);
        event.SetMultiComponentId(ids);
        return true;
    }
    std::vector<ELSInterface*> interfaces;
    if (FindAllInterfaces(ids, interfaces)) {
        // Only the first interface named takes the new state.
        if (interfaces.front()->IsEnabled() != enabled) {
            interfaces.front()->SetEnabled(enabled);
        } else {
            event.SetCommandType(0);
        }
        event.SetMultiComponentId(ids);
        return true;
    }
    std::vector<ELSRouter*> routers;
    if (FindAllRouters(ids, routers)) {
        if (routers.front()->IsEnabled() != enabled) {
            routers.front()->SetEnabled(enabled);
        } else {
            event.SetCommandType(0);
        }
        event.SetMultiComponentId(ids);
        return true;
    }
    return false;
}

bool ELSServer::ApplyDeleteEvent(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    bool removed = false;
    if (ELSRouter* router = FindRouter(ids.GetParentId(), kMatchPrefix)) {
        Path own;
        router->GetComponentId(own);
        if (EndsInList(parent, own, ELSRouter::kRouteRangeList)) {
            for (uint32_t id : ids.GetIds()) removed = router->RemoveRouteRange(id) || removed;
        } else if (EndsInList(parent, own, ELSRouter::kInterfaceList)) {
            for (uint32_t id : ids.GetIds()) removed = router->RemoveInterface(id) || removed;
        }
    } else if (parent == std::vector<uint32_t>{kRootId, kRouterList}) {
        for (uint32_t id : ids.GetIds()) removed = RemoveRouter(id) || removed;
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool ELSServer::ApplyModifyEvent(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t> children = ids.GetIds();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    // 0 when nothing the handler must act on changed, else the new state.
    auto typeFor = [](bool modified, bool found, bool before, bool after) {
        if (!modified || !found || before == after) return 0;
        return after ? static_cast<int>(kCommandEnable) : static_cast<int>(kCommandDisable);
    };
    if (ELSRouter* router = FindRouter(ids.GetParentId(), kMatchPrefix)) {
        Path own;
        router->GetComponentId(own);
        if (EndsInList(parent, own, ELSRouter::kRouteRangeList)) {
            std::unique_ptr<ELSRouteRange> range(router->GetRouteRangeList().GetFactory()->Create());
            EmProto_EArchive ar = OpenData(command);
            range->SerializeIn(ar);
            if (!children.empty() && router->ModifyRouteRange(children[0], *range)) {
                event.SetMultiComponentId(ids);
                return true;
            }
        }
        std::vector<ELSInterface*> interfaces;
        const bool found = FindAllInterfaces(ids, interfaces);
        const bool before = found && interfaces.front()->IsEnabled();
        if (EndsInList(parent, own, ELSRouter::kInterfaceList)) {
            std::unique_ptr<ELSInterface> iface(router->GetInterfaceList().GetFactory()->Create());
            EmProto_EArchive ar = OpenData(command);
            iface->SerializeIn(ar);
            const bool modified = !children.empty() && router->ModifyInterface(children[0], *iface);
            event.SetCommandType(typeFor(modified, found, before, found && interfaces.front()->IsEnabled()));
            if (modified) {
                event.SetMultiComponentId(ids);
                return true;
            }
        }
    }
    std::vector<ELSRouter*> routers;
    const bool found = FindAllRouters(ids, routers);
    const bool before = found && routers.front()->IsEnabled();
    if (parent == std::vector<uint32_t>{kRootId, kRouterList}) {
        std::unique_ptr<ELSRouter> router(m_routers->GetFactory()->Create());
        EmProto_EArchive ar = OpenData(command);
        router->SerializeIn(ar);
        const bool modified = !children.empty() && ModifyRouter(children[0], *router);
        event.SetCommandType(typeFor(modified, found, before, found && routers.front()->IsEnabled()));
        if (modified) {
            event.SetMultiComponentId(ids);
            return true;
        }
        return false;
    }
    event.SetCommandType(0);
    return false;
}

bool ELSServer::ApplyAddEvent(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<uint32_t> parent;
    ids.GetParentPath(parent);
    auto report = [&](const std::vector<uint32_t>& listPath, uint32_t id) {
        if (id == 0) return false;
        EmProto_EMultiComponentId objects(listPath, std::vector<uint32_t>{id});
        if (created) *created = objects;
        event.SetMultiComponentId(objects);
        return true;
    };
    if (ELSRouter* router = FindRouter(ids.GetParentId(), kMatchPrefix)) {
        Path own;
        router->GetComponentId(own);
        if (EndsInList(parent, own, ELSRouter::kRouteRangeList)) {
            std::unique_ptr<ELSRouteRange> range(router->GetRouteRangeList().GetFactory()->Create());
            EmProto_EArchive ar = OpenData(command);
            range->SerializeIn(ar);
            return report(parent, router->AddRouteRange(*range));
        }
        if (EndsInList(parent, own, ELSRouter::kInterfaceList)) {
            std::unique_ptr<ELSInterface> iface(router->GetInterfaceList().GetFactory()->Create());
            EmProto_EArchive ar = OpenData(command);
            iface->SerializeIn(ar);
            return report(parent, router->AddInterface(*iface));
        }
    }
    if (parent == std::vector<uint32_t>{kRootId, kRouterList}) {
        std::unique_ptr<ELSRouter> router(m_routers->GetFactory()->Create());
        EmProto_EArchive ar = OpenData(command);
        router->SerializeIn(ar);
        return report(parent, AddRouter(*router));
    }
    return false;
}

bool ELSServer::ApplyEdit(const std::vector<uint32_t>& path, EmProto_EArchive& ar)
{
    if (path.empty() || path[0] != kFieldAuxiliary) return false;
    ar >> m_auxiliary;
    return true;
}

bool ELSServer::ApplyEditEvent(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    EmProto_EArchive ar = OpenData(command);
    const std::vector<uint32_t>& path = command.GetPath();
    bool applied = false;
    std::vector<ELSRouteRange*> ranges;
    std::vector<ELSInterface*> interfaces;
    std::vector<ELSRouter*> routers;
    if (NamesServer(ids)) {
        applied = ApplyEdit(path, ar);
    } else if (FindAllRouteRanges(ids, ranges)) {
        applied = ELSRouteRange::ApplyEdit(ranges, path, ar);
    } else if (FindAllInterfaces(ids, interfaces)) {
        applied = ELSInterface::ApplyEdit(interfaces, path, ar);
    } else if (FindAllRouters(ids, routers)) {
        applied = ELSRouter::ApplyEdit(routers, path, ar);
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}
