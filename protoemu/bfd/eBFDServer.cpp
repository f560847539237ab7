#include "eBFDServer.h"

#include <type_traits>
#include <vector>

#include "eArchive.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"

namespace BFD {

namespace {

using namespace EmProto_eHal::CommandPath;

bool Exact(int mode) { return mode == ConfigBFDServer::kMatchExact; }

// The list node at `cursor` of the path: its id, and the path ending there
// for an exact match.
template <class List>
List* ListAt(List& list, const EmProto_EComponentId& path, unsigned cursor, int mode)
{
    if (cursor >= path.GetLength() || path.GetId(static_cast<int>(cursor)) != list.GetLocalId()) return nullptr;
    return Finish(&list, path, cursor + 1, Exact(mode));
}

}  // namespace

ConfigBFDServer::ConfigBFDServer()
{
    m_routers.SetName("RouterList");
    SetName(TableName().GetName());
    Adopt();
}

ConfigBFDServer::ConfigBFDServer(const ConfigBFDServer& other) : ConfigBFDServer() { *this = other; }

ConfigBFDServer& ConfigBFDServer::operator=(const ConfigBFDServer& other)
{
    if (this == &other) return *this;
    m_commandLog.Clear();
    Fields().Assign(*this, other);
    Adopt();
    return *this;
}

ConfigBFDServer::~ConfigBFDServer() = default;

void ConfigBFDServer::Adopt()
{
    m_routers.SetLocalId(kRouterListId);
    m_routers.SetParent(this);
}

void ConfigBFDServer::Swap(ConfigBFDServer& other)
{
    Fields().Swap(*this, other);
    Adopt();
    other.Adopt();
}

void ConfigBFDServer::Clear()
{
    *this = ConfigBFDServer();
    m_commandLog.Clear();
    m_runState = kRunStateInitial;
}

const EmProto_eHal::EmProto_ETableName& ConfigBFDServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::BFD().GetName());
    return name;
}

const EmProto_eHal::ConfigFields<ConfigBFDServer>& ConfigBFDServer::Fields()
{
    using R = ConfigBFDServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "BFD::ConfigBFDServer::SerializeIn",
        .version = kVersion,
        .oldest = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
        .line = 98,
    };
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_portValueFlag>("PortValueFlag").Archived(2).Edit(kFieldPortValueFlag),
        F::Member<&R::m_routers>("RouterList").Archived(2).Edit(kFieldRouters),
        F::Member<&R::m_portParam1>("PortParam1").Archived(2).Edit(kFieldPortParam1),
        F::Member<&R::m_portParam2>("PortParam2").Archived(2).Edit(kFieldPortParam2),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void ConfigBFDServer::SerializeIn(EmProto_EArchive& ar)
{
    Clear();
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() <= 1) return;
    Fields().Read(*this, ar);
}

void ConfigBFDServer::SetEnabled(bool enabled)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.ServerEnabledChanged(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

void ConfigBFDServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<RouterList*>(&m_routers));
}

std::string ConfigBFDServer::ToString() const
{
    std::string text = ConfigComponent::ToString();
    for (auto it = m_routers.Begin(); it != m_routers.End(); ++it) {
        if (const ConfigBFDRouter* r = m_routers.GetItem(it)) text += r->ToString();
    }
    return text;
}

const EmProto_EInterfaceItem* ConfigBFDServer::GetInterface(uint32_t id) const
{
    return FindTableInterface(m_interfaceTable, id);
}

void ConfigBFDServer::SetRunning(bool running)
{
    if (running) {
        if (m_runState <= 2) m_runState = 3;
    } else if (m_runState > 2) {
        m_runState = 2;
    }
}

// --- observers ---

bool ConfigBFDServer::AddHooks(const std::string& name, const std::shared_ptr<EBFDServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<EBFDServerHooksHolder>();
    hooks->Attached(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void ConfigBFDServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<EBFDServerHooks> hooks = m_hooks->Find(name)) hooks->Detached(*this);
    m_hooks->Remove(name);
}

// --- routers ---

uint32_t ConfigBFDServer::AddRouter(const ConfigBFDRouter& router)
{
    const uint32_t id = m_routers.GetIDAt(m_routers.AddCopy(router));
    NotifyHooks([&](EBFDServerHooks& h) { h.RouterAdded(*this, id); });
    return id;
}

bool ConfigBFDServer::RemoveRouter(uint32_t id)
{
    NotifyHooks([&](EBFDServerHooks& h) { h.RouterRemoved(*this, id); });
    return m_routers.EraseByID(id);
}

// --- finders ---

ConfigBFDServer::RouterList* ConfigBFDServer::FindRouterList(const EmProto_EComponentId& path, int mode)
{
    return ListAt(m_routers, path, 0, mode);
}

ConfigBFDRouter* ConfigBFDServer::FindRouter(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBFDRouter* router = Step(m_routers, kRouterListId, path, cursor);
    return Finish(router, path, cursor, Exact(mode));
}

ConfigBFDRouter::InterfaceList* ConfigBFDServer::FindInterfaceList(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBFDRouter* router = Step(m_routers, kRouterListId, path, cursor);
    return router != nullptr ? ListAt(router->GetInterfaceList(), path, cursor, mode) : nullptr;
}

ConfigBFDInterface* ConfigBFDServer::FindInterface(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBFDRouter* router = Step(m_routers, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigBFDInterface* iface = Step(router->GetInterfaceList(), ConfigBFDRouter::kInterfaceListId, path, cursor);
    return Finish(iface, path, cursor, Exact(mode));
}

ConfigBFDInterface::SessionList* ConfigBFDServer::FindSessionList(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBFDRouter* router = Step(m_routers, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigBFDInterface* iface = Step(router->GetInterfaceList(), ConfigBFDRouter::kInterfaceListId, path, cursor);
    return iface != nullptr ? ListAt(iface->GetSessionList(), path, cursor, mode) : nullptr;
}

ConfigBFDSession* ConfigBFDServer::FindSession(const EmProto_EComponentId& path, int mode)
{
    unsigned cursor = 0;
    ConfigBFDRouter* router = Step(m_routers, kRouterListId, path, cursor);
    if (router == nullptr) return nullptr;
    ConfigBFDInterface* iface = Step(router->GetInterfaceList(), ConfigBFDRouter::kInterfaceListId, path, cursor);
    if (iface == nullptr) return nullptr;
    ConfigBFDSession* session = Step(iface->GetSessionList(), ConfigBFDInterface::kSessionListId, path, cursor);
    return Finish(session, path, cursor, Exact(mode));
}

EmProto_eHal::ConfigComponent* ConfigBFDServer::FindObject(const EmProto_EComponentId& path)
{
    if (EmProto_eHal::ConfigComponent* c = FindRouter(path)) return c;
    if (EmProto_eHal::ConfigComponent* c = FindInterface(path)) return c;
    return FindSession(path);
}

template <class Visit>
bool ConfigBFDServer::WithListAt(const EmProto_EComponentId& parent, Visit visit)
{
    if (FindRouterList(parent) != nullptr) return visit(m_routers, this);
    if (auto* list = FindInterfaceList(parent)) {
        return visit(*list, const_cast<ConfigBFDRouter*>(static_cast<const ConfigBFDRouter*>(list->GetParent())));
    }
    if (auto* list = FindSessionList(parent)) {
        return visit(*list,
                     const_cast<ConfigBFDInterface*>(static_cast<const ConfigBFDInterface*>(list->GetParent())));
    }
    return false;
}

// --- commands ---

bool ConfigBFDServer::ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                                   EmProto_EComponentId* newPath)
{
    if (newPath != nullptr) newPath->Clear();
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigBFDServer::ApplyCommandWithIds(const ESingleCommand& command, EmProto_EMultiComponentId& ids)
{
    ids.Clear();
    EmProto_EComponentId path;
    const bool applied = ApplyCommand(command, nullptr, &path);
    ids.AddComponentId(path);
    return applied;
}

bool ConfigBFDServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

// Only the object of the first id takes the read content.
bool ConfigBFDServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return ReplaceInListAt(command, event, lists);
}

// Every object the command names changes, not only the first: the handler
// sends an enable or disable for each of them.
bool ConfigBFDServer::EnableObject(const ESingleCommand& command, Event& event)
{
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [this](const EmProto_EComponentId& path) { return FindObject(path); });
}

bool ConfigBFDServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return AddToListAt(command, event, newPath, lists, [this](auto& list, auto* owner, auto& item) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return AddRouter(item);
        } else if constexpr (std::is_same_v<List, ConfigBFDRouter::InterfaceList>) {
            return owner->AddInterface(item);
        } else {
            return owner->AddSession(item);
        }
    });
}

// Routers and interfaces go through their owners, whose observers hear of
// it first; sessions are erased.
bool ConfigBFDServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const auto lists = [this](const EmProto_EComponentId& parent, auto visit) { return WithListAt(parent, visit); };
    return RemoveFromListAt(command, event, lists, [this](auto& list, auto* owner, uint32_t id) {
        using List = std::remove_reference_t<decltype(list)>;
        if constexpr (std::is_same_v<List, RouterList>) {
            return RemoveRouter(id);
        } else if constexpr (std::is_same_v<List, ConfigBFDRouter::InterfaceList>) {
            return owner->RemoveInterface(id);
        } else {
            return list.EraseByID(id);
        }
    });
}

// Each object the first path names exactly gets the edit; when none takes
// it, an edit addressed to an interface or to its reference (the
// interface's path and 104) is an edit of the reference.
bool ConfigBFDServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    bool done = false;
    for (EmProto_eHal::ConfigComponent* object :
         {static_cast<EmProto_eHal::ConfigComponent*>(FindRouter(path)),
          static_cast<EmProto_eHal::ConfigComponent*>(FindInterface(path)),
          static_cast<EmProto_eHal::ConfigComponent*>(FindSession(path))}) {
        if (object == nullptr) continue;
        EmProto_EArchive ar = OpenData(command);
        done = object->ProcessEdit(fields.begin(), fields.end(), ar) || done;
    }
    if (!done) {
        ConfigBFDInterface* iface = FindInterface(path, kMatchPrefix);
        if (iface == nullptr) return false;
        const EmProto_EComponentId ifacePath = PathOf(*iface);
        if (!(path == ifacePath) && !IsListOf(path, ifacePath, ConfigBFDInterface::kReferenceFieldId)) return false;
        ConfigBFDInterface::Reference& reference = iface->GetReference();
        if (reference.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
            EmProto_EArchive peek = OpenData(command);
            std::vector<uint32_t> ids;
            ::SerializeIn(peek, ids);
            if (!ids.empty()) NotifyHooks([&](EBFDServerHooks& h) { h.InterfaceItemChanged(*iface, ids.front()); });
        }
        EmProto_EArchive ar = OpenData(command);
        if (!reference.ProcessEdit(fields.begin(), fields.end(), ar)) return false;
    }
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(EmProto_EComponentId(fields));
    return true;
}

}  // namespace BFD
