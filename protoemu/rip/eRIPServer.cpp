#include "eRIPServer.h"

#include <utility>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eProtocolServer.h"
#include "eWireBytes.h"

namespace CommandPath = EmProto_eHal::CommandPath;

ERIPServer::ERIPServer() : ERIPServer(EDefaultFactory<ERIPRouterList>::New()) {}

ERIPServer::ERIPServer(EFactory<ERIPRouterList>::Holder routerLists) : m_listFactory(std::move(routerLists))
{
    if (!m_listFactory) m_listFactory = EDefaultFactory<ERIPRouterList>::New();
    m_routers.reset(m_listFactory->Create());
    // A factory that makes no list still leaves the server one.
    if (!m_routers) m_routers = std::make_unique<ERIPRouterList>();
    m_routers->SetParent(this);
}

ERIPServer::~ERIPServer()
{
    m_routers->Clear();
    m_hooks.reset();
    m_enableListener.reset();
}

const EmProto_eHal::EmProto_ETableName& ERIPServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::RIP().GetName());
    return name;
}

const std::string& ERIPServer::GetTableName() const
{
    return TableName().GetName();
}

void ERIPServer::Clear()
{
    m_routers->Clear();
    m_enabled = false;
    m_secondFlag = false;
}

void ERIPServer::Swap(ERIPServer& other)
{
    if (&other == this) return;
    m_routers->Swap(*other.m_routers);
    std::swap(m_enabled, other.m_enabled);
    std::swap(m_secondFlag, other.m_secondFlag);
}

void ERIPServer::Assign(const ERIPServer& other)
{
    if (&other == this) return;
    m_enabled = other.m_enabled;
    m_secondFlag = other.m_secondFlag;
    m_routers->Assign(*other.m_routers);
}

void ERIPServer::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    EmProto_eHal::ConfigComponent2::SerializeOut(ar);
    ar << m_secondFlag;
    m_routers->SerializeOut(ar);
    ar << m_enabled;
}

// Read into a server of its own first: an archive that cannot be read
// leaves this one as it was, never half read.
void ERIPServer::SerializeIn(EmProto_EArchive& ar)
{
    ERIPServer fresh(m_listFactory->CloneFactory());
    // An empty archive (or one byte of nothing) leaves a cleared server.
    if (ar.Remaining() >= 2) {
        const uint32_t version = ar.GetUnsigned();
        switch (version) {
        case static_cast<uint32_t>(kVersion):
            EmProto_eHal::ConfigComponent2::SerializeIn(ar);
            [[fallthrough]];
        case kVersionNoComponent:
            ar >> fresh.m_secondFlag;
            [[fallthrough]];
        case kVersionFirst:
            break;
        default:
            EMPROTO_SERIALIZE_ERROR("ERIPServer::SerializeIn");
        }
        fresh.m_routers->SerializeIn(ar);
        ar >> fresh.m_enabled;
    }
    Swap(fresh);
}

void ERIPServer::GetIDPath(Path& path) const
{
    path.Clear();
    path.Append(kRootId);
}

template <typename Fn>
void ERIPServer::TellHooks(Fn fn)
{
    if (m_hooks) m_hooks->Notify(fn);
}

void ERIPServer::SetEnabled(bool enabled)
{
    TellHooks([&](ERIPServerHooks& h) { h.ServerEnabledChanging(*this, enabled); });
    m_enabled = enabled;
    if (m_enableListener) m_enableListener->OnEnabled(enabled);
}

void ERIPServer::AddHooks(const std::string& name, const std::shared_ptr<ERIPServerHooks>& hooks)
{
    if (!m_hooks) m_hooks = std::make_shared<EmProto_eHal::MapHolder<ERIPServerHooks>>();
    m_hooks->Attach(name, hooks, *this);
}

void ERIPServer::RemoveHooks(const std::string& name)
{
    if (m_hooks) m_hooks->Detach(name, *this);
}

uint32_t ERIPServer::AddRouter(const ERIPRouter& router)
{
    auto it = m_routers->AddCopy(router);
    const uint32_t id = it == m_routers->End() ? 0 : it->first;
    TellHooks([&](ERIPServerHooks& h) { h.RouterAdded(*this, id); });
    return id;
}

bool ERIPServer::RemoveRouter(uint32_t id)
{
    TellHooks([&](ERIPServerHooks& h) { h.RouterRemoving(*this, id); });
    return m_routers->EraseByID(id);
}

// --- lookups ----------------------------------------------------------------------

ERIPRouter* ERIPServer::FindRouter(const Path& path, int mode)
{
    if (path.GetLength() == 0 || path.GetId(0) != kRootId) return nullptr;
    unsigned cursor = 1;
    ERIPRouter* router = CommandPath::Step(*m_routers, kRouterList, path, cursor);
    return CommandPath::Finish(router, path, cursor, mode == kMatchExact);
}

ERIPRouteRangeList* ERIPServer::FindRouteRangeList(const Path& path, int mode)
{
    ERIPRouter* router = FindRouter(path, kMatchPrefix);
    // The router's path is 3 long; its range list is the element after it.
    constexpr unsigned kListAt = 3;
    if (router == nullptr || path.GetLength() <= kListAt ||
        path.GetId(static_cast<int>(kListAt)) != ERIPRouter::kRouteRangeList) {
        return nullptr;
    }
    return CommandPath::Finish(&router->GetRouteRangeList(), path, kListAt + 1, mode == kMatchExact);
}

ERIPRouteRange* ERIPServer::FindRouteRange(const Path& path, int mode)
{
    ERIPRouter* router = FindRouter(path, kMatchPrefix);
    if (router == nullptr) return nullptr;
    unsigned cursor = 3;
    ERIPRouteRange* range = CommandPath::Step(router->GetRouteRangeList(), ERIPRouter::kRouteRangeList, path, cursor);
    return CommandPath::Finish(range, path, cursor, mode == kMatchExact);
}

bool ERIPServer::IsRouterList(const Path& listPath) const
{
    return listPath.AsVector() == std::vector<uint32_t>{kRootId, kRouterList};
}

ERIPRouter* ERIPServer::RouterOfRangeList(const Path& listPath)
{
    ERIPRouter* router = FindRouter(listPath, kMatchPrefix);
    if (router == nullptr) return nullptr;
    Path own;
    router->GetComponentId(own);
    return CommandPath::IsListOf(listPath, own, ERIPRouter::kRouteRangeList) ? router : nullptr;
}

bool ERIPServer::CollectRouters(const EmProto_EMultiComponentId& ids, std::vector<ERIPRouter*>& out)
{
    out.clear();
    if (!IsRouterList(ids.GetParentId())) return false;
    for (uint32_t id : ids.GetIds()) {
        if (ERIPRouter* router = GetRouter(id)) out.push_back(router);
    }
    return !out.empty();
}

bool ERIPServer::CollectRouteRanges(const EmProto_EMultiComponentId& ids, std::vector<ERIPRouteRange*>& out)
{
    out.clear();
    ERIPRouter* router = RouterOfRangeList(ids.GetParentId());
    if (router == nullptr) return false;
    for (uint32_t id : ids.GetIds()) out.push_back(router->GetRouteRange(id));
    return true;
}

// --- commands ---------------------------------------------------------------------

namespace {

// The server's own path [0] as the objects of a command: no parent and the
// one ID 0.
EmProto_EMultiComponentId RipServerObjects()
{
    return EmProto_EMultiComponentId(std::vector<uint32_t>{}, std::vector<uint32_t>{ERIPServer::kRootId});
}

// A command on the server itself names its path, or nothing at all.
bool NamesRipServer(const EmProto_EMultiComponentId& ids)
{
    return ids == RipServerObjects() || ids == EmProto_EMultiComponentId();
}

}  // namespace

bool ERIPServer::ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    return ApplyCommand(command, static_cast<EProtocolServer*>(nullptr), created);
}

bool ERIPServer::ApplyCommand(const ESingleCommand& command, EProtocolServer* server,
                              EmProto_EMultiComponentId* created)
{
    const std::string& name = EmProto_eHal::EProtocolName::RIP().GetName();
    const EmProto_EComponentId fields(command.GetPath());
    Event event;
    if (command.GetType() == kCommandRemove && server != nullptr) {
        // The engines withdraw what goes while it still exists.
        event.SetServer(this);
        event.SetCommandType(command.GetType());
        event.SetMultiComponentId(command.GetMultiComponentId());
        event.SetComponentId(fields);
        server->DispatchConfigEvent(name, event);
    }
    bool applied = false;
    if (m_applyLock != nullptr) {
        // The engines read the tree from their own threads, under this lock;
        // they hear of the change after it is made.
        EmProto_EAutoLock guard(*m_applyLock);
        applied = ApplyConfigEvent(command, event, created);
    } else {
        applied = ApplyConfigEvent(command, event, created);
    }
    if (command.GetType() != kCommandRemove && applied && server != nullptr) {
        event.SetComponentId(fields);
        server->DispatchConfigEvent(name, event);
    }
    return applied;
}

bool ERIPServer::ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server)
{
    bool any = false;
    for (auto it = log.BeginConst(); it != log.EndConst(); ++it) {
        try {
            if (ApplyCommand(*it, server, nullptr)) any = true;
        } catch (const EmProto_ESerializeError&) {
            // A command whose data cannot be read is refused (its error is
            // printed); the tree holds nothing of it, and the next one
            // applies as if it had not come.
        }
    }
    return any;
}

bool ERIPServer::ApplyConfigEvent(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    event.SetServer(this);
    event.SetCommandType(command.GetType());
    if (NamesRipServer(command.GetMultiComponentId()) && ApplyToServer(command, event)) return true;
    switch (command.GetType()) {
    case kCommandReplace: return ApplyReplace(command, event);
    case kCommandEnable:
    case kCommandDisable: return ApplyEnable(command, event);
    case kCommandAdd: return ApplyAdd(command, event, created);
    case kCommandRemove: return ApplyDelete(command, event);
    case kCommandEdit: return ApplyEdit(command, event);
    default: return false;
    }
}

bool ERIPServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    switch (command.GetType()) {
    case kCommandReplace: {
        EmProto_EArchive ar = CommandPath::OpenData(command);
        SerializeIn(ar);
        break;
    }
    case kCommandEnable:
    case kCommandDisable: SetEnabled(command.GetType() == kCommandEnable); break;
    default: return false;
    }
    event.SetMultiComponentId(RipServerObjects());
    return true;
}

bool ERIPServer::ApplyReplace(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    if (ids.GetCount() == 0) return false;
    const uint32_t id = ids.GetIds().front();
    const Path parent = ids.GetParentId();
    bool applied = false;
    if (ERIPRouter* router = RouterOfRangeList(parent)) {
        std::unique_ptr<ERIPRouteRange> range =
            CommandPath::ReadPrototype<ERIPRouteRange>(router->GetRouteRangeList(), command);
        applied = range && router->ModifyRouteRange(id, *range);
    } else if (IsRouterList(parent)) {
        std::unique_ptr<ERIPRouter> replacement = CommandPath::ReadPrototype<ERIPRouter>(*m_routers, command);
        applied = replacement && ModifyRouter(id, *replacement);
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

bool ERIPServer::ApplyEnable(const ESingleCommand& command, Event& event)
{
    const bool enable = command.GetType() == kCommandEnable;
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    std::vector<ERIPRouteRange*> ranges;
    if (CollectRouteRanges(ids, ranges)) {
        const bool applied = CommandPath::StoreInEach(ranges, [&](ERIPRouteRange& r) { r.SetEnabled(enable); });
        if (applied) event.SetMultiComponentId(ids);
        return applied;
    }
    std::vector<ERIPRouter*> routers;
    if (!CollectRouters(ids, routers)) return false;
    // Every router named changes; the event names those that did, so that
    // the handler starts or stops exactly their engines.
    std::vector<uint32_t> changed;
    for (ERIPRouter* router : routers) {
        if (router->IsEnabled() == enable) continue;
        router->SetEnabled(enable);
        changed.push_back(router->GetLocalId());
    }
    if (changed.empty()) {
        // Nothing to start or stop: the handler only answers the clients
        // waiting on the command.
        event.SetCommandType(0);
        event.SetMultiComponentId(ids);
    } else {
        event.SetMultiComponentId(EmProto_EMultiComponentId(ids.GetParentId(), changed));
    }
    return true;
}

bool ERIPServer::ApplyAdd(const ESingleCommand& command, Event& event, EmProto_EMultiComponentId* created)
{
    const Path parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    if (ERIPRouter* router = RouterOfRangeList(parent)) {
        std::unique_ptr<ERIPRouteRange> range =
            CommandPath::ReadPrototype<ERIPRouteRange>(router->GetRouteRangeList(), command);
        if (range) id = router->AddRouteRange(*range);
    } else if (IsRouterList(parent)) {
        std::unique_ptr<ERIPRouter> added = CommandPath::ReadPrototype<ERIPRouter>(*m_routers, command);
        if (added) id = AddRouter(*added);
    }
    if (id == 0) return false;
    const EmProto_EMultiComponentId objects(parent, std::vector<uint32_t>{id});
    event.SetMultiComponentId(objects);
    if (created != nullptr) *created = objects;
    return true;
}

bool ERIPServer::ApplyDelete(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    bool removed = false;
    if (ERIPRouter* router = RouterOfRangeList(parent)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return router->EraseRouteRange(id); });
    } else if (IsRouterList(parent)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return RemoveRouter(id); });
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool ERIPServer::ApplyEdit(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const std::vector<uint32_t>& fields = command.GetPath();
    EmProto_EArchive ar = CommandPath::OpenData(command);
    bool applied = false;
    std::vector<ERIPRouteRange*> ranges;
    std::vector<ERIPRouter*> routers;
    if (NamesRipServer(ids)) {
        if (!fields.empty() && fields[0] == kFieldSecondFlag) {
            ar >> m_secondFlag;
            applied = true;
        }
    } else if (CollectRouteRanges(ids, ranges)) {
        applied = ERIPRouteRange::ApplyFieldEdit(ranges, fields, ar);
    } else if (CollectRouters(ids, routers)) {
        applied = ERIPRouter::ApplyFieldEdit(routers, fields, ar);
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

// --- the host's packet filter -----------------------------------------------------------

void ERIPServer::ComputeIPv4Filter(uint32_t& value, uint32_t& mask) const
{
    // Keeps in the mask only the bits on which the value and `address`
    // agree, so that both still match (D & mask) == (value & mask).
    auto merge = [&](uint32_t address, uint32_t addressMask) {
        mask = mask & addressMask & ~(value ^ address);
        value = value & address;
    };
    constexpr uint32_t kLimitedBroadcast = 0xFFFFFFFFu;
    constexpr uint32_t kRipv2Group = 0xE0000009u;  // 224.0.0.9, RFC 2453 section 4.5
    bool broadcast = false;
    bool multicast = false;
    for (auto it = m_routers->Begin(); it != m_routers->End(); ++it) {
        const ERIPRouter* router = m_routers->GetItem(it);
        if (router == nullptr || !router->IsEnabled()) continue;
        const EmProto_EIPMaskedAddress address = router->GetInterfaceAddress();
        if (!address.IsIPv4()) continue;
        merge(EmProto_Wire::Load32(address.GetNetworkAddress().GetAddressBytes()), address.GetMaskAsUInt32());
        if (router->GetReceiveType() != ERIPRouter::kReceiveV2) broadcast = true;
        if (router->GetReceiveType() != ERIPRouter::kReceiveV1) multicast = true;
    }
    if (broadcast) merge(kLimitedBroadcast, 0xFFFFFFFFu);
    if (multicast) merge(kRipv2Group, 0xFFFFFFFFu);
}
