#include "eEigrpServer.h"

#include "eArchive.h"

namespace EIGRP {

namespace {

using namespace EmProto_eHal::CommandPath;

bool Exact(int mode) { return mode == ConfigEigrpServer::kMatchExact; }

// A router's path is two ids long; its lists follow.
constexpr unsigned kRouterPathLength = 2;

}  // namespace

ConfigEigrpServer::ConfigEigrpServer()
{
    m_routers.SetName("RouterList");
    SetName(TableName().GetName());
    AdoptList();
}

ConfigEigrpServer::ConfigEigrpServer(const ConfigEigrpServer& other) : ConfigEigrpServer() { *this = other; }

ConfigEigrpServer& ConfigEigrpServer::operator=(const ConfigEigrpServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    AdoptList();
    return *this;
}

ConfigEigrpServer::~ConfigEigrpServer() = default;

void ConfigEigrpServer::AdoptList()
{
    m_routers.SetLocalId(kRouterListId);
    m_routers.SetParent(this);
}

void ConfigEigrpServer::Clear()
{
    *this = ConfigEigrpServer();
    m_commandLog.Clear();
    m_runState = 1;
}

void ConfigEigrpServer::Swap(ConfigEigrpServer& other)
{
    if (this == &other) return;
    Fields().Swap(*this, other);
    AdoptList();
    other.AdoptList();
}

const EmProto_eHal::EmProto_ETableName& ConfigEigrpServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::EIGRP().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigEigrpServer>& ConfigEigrpServer::Fields()
{
    using R = ConfigEigrpServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EIGRP::ConfigEigrpServer::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = 102,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_portValueFlag>("PortValueFlag").Archived(2).Edit(kFieldPortValueFlag),
        F::Member<&R::m_routers>("RouterList").Archived(2).Edit(kFieldRouters),
        F::Member<&R::m_portParamsEnabled>("PortParamsEnabled").Archived(2).Edit(kFieldPortParamsEnabled),
        F::Member<&R::m_portParam1>("PortParam1").Archived(2).Edit(kFieldPortParam1),
        F::Member<&R::m_portParam2>("PortParam2").Archived(2).Edit(kFieldPortParam2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// Read into a root of its own first: an archive that cannot be read leaves
// this one as it was, never half read. An empty archive (or one of a lone
// byte) stands for a root at its defaults.
void ConfigEigrpServer::SerializeIn(EmProto_EArchive& ar)
{
    ConfigEigrpServer fresh;
    if (ar.Remaining() >= 2) Fields().Read(fresh, ar);
    Clear();
    *this = fresh;
}

void ConfigEigrpServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](EEIGRPServerHooks& h) { h.ServerEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigEigrpServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<RouterList*>(&m_routers));
}

void ConfigEigrpServer::SetRunning(bool running)
{
    if (running) {
        if (m_runState <= 2) m_runState = 3;
    } else if (m_runState > 2) {
        m_runState = 2;
    }
}

// --- observers ---

bool ConfigEigrpServer::AddHooks(const std::string& name, const std::shared_ptr<EEIGRPServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<EEIGRPHooksHolder>();
    hooks->Attached(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void ConfigEigrpServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<EEIGRPServerHooks> hooks = m_hooks->Find(name)) hooks->Detached(*this);
    m_hooks->Remove(name);
}

// --- the routers ---

uint32_t ConfigEigrpServer::AddRouter(const ConfigEigrpRouter& router)
{
    const uint32_t id = m_routers.GetIDAt(m_routers.AddCopy(router));
    NotifyHooks([&](EEIGRPServerHooks& h) { h.RouterAdded(*this, id); });
    return id;
}

bool ConfigEigrpServer::RemoveRouter(uint32_t id)
{
    NotifyHooks([&](EEIGRPServerHooks& h) { h.RouterRemoved(*this, id); });
    return m_routers.EraseByID(id);
}

// --- finders ---

ConfigEigrpRouter* ConfigEigrpServer::FindRouter(const Path& path, int mode) const
{
    unsigned cursor = 0;
    ConfigEigrpRouter* router = Step(const_cast<RouterList&>(m_routers), kRouterListId, path, cursor);
    return Finish(router, path, cursor, Exact(mode));
}

namespace {

// The list `listId` of the router the path starts with, when the path goes
// on to it; the cursor then stands after the list's id.
template <class List>
List* RouterListAt(ConfigEigrpRouter* router, List& list, uint32_t listId, const EmProto_EComponentId& path,
                   unsigned& cursor)
{
    cursor = kRouterPathLength;
    if (router == nullptr || path.GetLength() <= cursor || path.GetId(static_cast<int>(cursor)) != listId) {
        return nullptr;
    }
    ++cursor;
    return &list;
}

}  // namespace

ConfigEigrpRouter::InterfaceList* ConfigEigrpServer::FindInterfaceList(const Path& path, int mode) const
{
    ConfigEigrpRouter* router = FindRouter(path, kMatchPrefix);
    unsigned cursor = 0;
    if (router == nullptr) return nullptr;
    auto* list = RouterListAt(router, router->GetInterfaceList(), ConfigEigrpRouter::kInterfaceListId, path, cursor);
    return Finish(list, path, cursor, Exact(mode));
}

ConfigEigrpInterface* ConfigEigrpServer::FindInterface(const Path& path, int mode) const
{
    ConfigEigrpRouter* router = FindRouter(path, kMatchPrefix);
    if (router == nullptr) return nullptr;
    unsigned cursor = kRouterPathLength;
    ConfigEigrpInterface* iface = Step(router->GetInterfaceList(), ConfigEigrpRouter::kInterfaceListId, path, cursor);
    return Finish(iface, path, cursor, Exact(mode));
}

ConfigEigrpRouter::RouteRangeList* ConfigEigrpServer::FindRouteRangeList(const Path& path, int mode) const
{
    ConfigEigrpRouter* router = FindRouter(path, kMatchPrefix);
    unsigned cursor = 0;
    if (router == nullptr) return nullptr;
    auto* list = RouterListAt(router, router->GetRouteRangeList(), ConfigEigrpRouter::kRouteRangeListId, path, cursor);
    return Finish(list, path, cursor, Exact(mode));
}

ConfigEigrpRouteRange* ConfigEigrpServer::FindRouteRange(const Path& path, int mode) const
{
    ConfigEigrpRouter* router = FindRouter(path, kMatchPrefix);
    if (router == nullptr) return nullptr;
    unsigned cursor = kRouterPathLength;
    ConfigEigrpRouteRange* range =
        Step(router->GetRouteRangeList(), ConfigEigrpRouter::kRouteRangeListId, path, cursor);
    return Finish(range, path, cursor, Exact(mode));
}

EmProto_eHal::ConfigComponent* ConfigEigrpServer::FindObject(const Path& path) const
{
    if (ConfigEigrpRouter* router = FindRouter(path)) return router;
    if (ConfigEigrpInterface* iface = FindInterface(path)) return iface;
    return FindRouteRange(path);
}

int ConfigEigrpServer::IsInterfaceInUse(const Path& path) const
{
    const ConfigEigrpInterface* iface = FindInterface(path);
    const ConfigEigrpRouter::InterfaceList* list = FindInterfaceList(path, kMatchPrefix);
    if (iface == nullptr || list == nullptr) return -1;
    for (auto it = list->Begin(); it != list->End(); ++it) {
        const ConfigEigrpInterface* other = list->GetItem(it);
        if (other == nullptr || other == iface || !other->IsEnabled()) continue;
        if (other->GetInterfaceItemId() == iface->GetInterfaceItemId()) return 1;
    }
    return 0;
}

}  // namespace EIGRP
