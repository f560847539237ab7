// The host's configuration commands on a multicast tree: each either
// changes the tree and names what it changed in the event, or changes
// nothing and leaves the event's objects empty.
#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eMCGMServer.h"
#include "eProtocolTableApply.h"

namespace CommandPath = EmProto_eHal::CommandPath;

namespace {

// The objects of a command on the server itself: no parent, the one ID 0.
EmProto_EMultiComponentId McgmServerObjects()
{
    return EmProto_EMultiComponentId(std::vector<uint32_t>{}, std::vector<uint32_t>{EMCGMServer::kRootId});
}

// A new object of the list's item class read from the command's data. Data
// the reader does not accept throws, and nothing of it reaches the tree.
template <class Item, class List>
std::unique_ptr<Item> McgmReadObject(List& list, const ESingleCommand& command)
{
    std::unique_ptr<Item> item(list.GetFactory()->Create());
    if (!item) EMPROTO_SERIALIZE_ERROR("EMCGMServer::ApplyConfigEvent");
    EmProto_EArchive ar = CommandPath::OpenData(command);
    item->SerializeIn(ar);
    return item;
}

// `parent` with its first element as the root's own: the command's first
// element is not compared.
EmProto_EComponentId McgmRooted(const EmProto_EComponentId& parent)
{
    std::vector<uint32_t> ids = parent.AsVector();
    if (!ids.empty()) ids[0] = EMCGMServer::kRootId;
    return EmProto_EComponentId(ids);
}

bool McgmIsTopList(const EmProto_EComponentId& parent, uint32_t tag)
{
    return parent.GetLength() == 2 && parent.GetId(1) == tag;
}

}  // namespace

EMCGMHost* EMCGMServer::HostOfList(const Path& parent)
{
    EMCGMHost* host = FindHost(parent, kMatchPrefix);
    if (host == nullptr) return nullptr;
    Path own;
    host->GetIDPath(own);
    return CommandPath::IsListOf(McgmRooted(parent), own, EMCGMHost::kGroupRangeList) ? host : nullptr;
}

EMCGMGroupRange* EMCGMServer::GroupRangeOfList(const Path& parent)
{
    EMCGMGroupRange* range = FindGroupRange(parent, kMatchPrefix);
    if (range == nullptr) return nullptr;
    Path own;
    range->GetIDPath(own);
    return CommandPath::IsListOf(McgmRooted(parent), own, EMCGMGroupRange::kSourceList) ? range : nullptr;
}

bool EMCGMServer::ApplyConfigCommand(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    if (created == nullptr) return ApplyConfigEvent(command, nullptr, nullptr);
    created->Clear();
    Path path;
    const bool applied = ApplyConfigEvent(command, nullptr, &path);
    if (applied && path.GetLength() != 0) created->AddComponentId(path);
    return applied;
}

bool EMCGMServer::ApplyConfigEvent(const ESingleCommand& command, Event* out, Path* created)
{
    return CommandPath::DispatchConfigCommand(*this, command, out, created);
}

bool EMCGMServer::NamesItself(const EmProto_EMultiComponentId& ids) const
{
    return ids == McgmServerObjects();
}

bool EMCGMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    switch (command.GetType()) {
    case kCommandReplace: {
        // Read into a copy first: an archive that cannot be read leaves the
        // tree as it was, never half read. The copy's objects reach this
        // server's hooks while they are read.
        std::unique_ptr<EMCGMServer> fresh(Clone());
        fresh->m_hooks = m_hooks;
        fresh->m_interfaceTable = m_interfaceTable;
        EmProto_EArchive ar = CommandPath::OpenData(command);
        fresh->SerializeIn(ar);
        fresh->m_hooks.reset();
        Assign(*fresh);
        break;
    }
    case kCommandEnable:
    case kCommandDisable: SetEnabled(command.GetType() == kCommandEnable); break;
    case kCommandEdit: {
        EmProto_EArchive ar = CommandPath::OpenData(command);
        const EmProto_eHal::FieldPath& fields = command.GetPath();
        if (!ProcessEdit(fields.begin(), fields.end(), ar)) return false;
        break;
    }
    default: return false;
    }
    event.SetMultiComponentId(McgmServerObjects());
    return true;
}

// Only the first ID of the command names the object replaced.
bool EMCGMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    const uint32_t id = ids.GetCount() != 0 ? ids.GetIds().front() : 0;
    bool applied = false;
    if (McgmIsTopList(parent, kHostList)) {
        std::unique_ptr<EMCGMHost> host = McgmReadObject<EMCGMHost>(*m_hosts, command);
        applied = ids.GetCount() != 0 && m_hosts->ModifyByID(id, *host);
    } else if (McgmIsTopList(parent, kRouterList)) {
        std::unique_ptr<EMCGMRouter> router = McgmReadObject<EMCGMRouter>(*m_routers, command);
        applied = ids.GetCount() != 0 && m_routers->ModifyByID(id, *router);
    } else if (EMCGMHost* host = HostOfList(parent)) {
        std::unique_ptr<EMCGMGroupRange> range = McgmReadObject<EMCGMGroupRange>(host->GetGroupRangeList(), command);
        applied = ids.GetCount() != 0 && host->GetGroupRangeList().ModifyByID(id, *range);
    } else if (EMCGMGroupRange* owner = GroupRangeOfList(parent)) {
        std::unique_ptr<EMCGMSourceRange> source = McgmReadObject<EMCGMSourceRange>(owner->GetSourceList(), command);
        applied = ids.GetCount() != 0 && owner->GetSourceList().ModifyByID(id, *source);
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

// Every object the command names changes, not the first alone: a handler
// that hears of all of them must find all of them changed.
bool EMCGMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    const bool enable = command.GetType() == kCommandEnable;
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    bool applied = false;
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        Path path;
        if (!ids.GetComponentId(i, path)) continue;
        if (EMCGMRouter* router = FindRouter(path, kMatchExact)) {
            router->SetEnabled(enable);
        } else if (EMCGMHost* host = FindHost(path, kMatchExact)) {
            host->SetEnabled(enable);
        } else if (EMCGMGroupRange* range = FindGroupRange(path, kMatchExact)) {
            range->SetEnabled(enable);
        } else {
            continue;
        }
        applied = true;
    }
    if (applied) event.SetMultiComponentId(ids);
    return applied;
}

bool EMCGMServer::AddObject(const ESingleCommand& command, Event& event, Path& created)
{
    const Path parent = command.GetMultiComponentId().GetParentId();
    uint32_t id = 0;
    Path list;
    if (McgmIsTopList(parent, kHostList)) {
        std::unique_ptr<EMCGMHost> host = McgmReadObject<EMCGMHost>(*m_hosts, command);
        id = AddHost(*host);
        list = EmProto_EComponentId(std::vector<uint32_t>{kRootId, kHostList});
    } else if (McgmIsTopList(parent, kRouterList)) {
        std::unique_ptr<EMCGMRouter> router = McgmReadObject<EMCGMRouter>(*m_routers, command);
        id = AddRouter(*router);
        list = EmProto_EComponentId(std::vector<uint32_t>{kRootId, kRouterList});
    } else if (EMCGMHost* host = HostOfList(parent)) {
        std::unique_ptr<EMCGMGroupRange> range = McgmReadObject<EMCGMGroupRange>(host->GetGroupRangeList(), command);
        id = host->AddGroupRange(*range);
        host->GetIDPath(list);
        list.Append(EMCGMHost::kGroupRangeList);
    } else if (EMCGMGroupRange* owner = GroupRangeOfList(parent)) {
        std::unique_ptr<EMCGMSourceRange> source = McgmReadObject<EMCGMSourceRange>(owner->GetSourceList(), command);
        id = owner->AddSourceRange(*source);
        owner->GetIDPath(list);
        list.Append(EMCGMGroupRange::kSourceList);
    }
    if (id == 0) return false;
    return CommandPath::NameAdded(list, id, event, created);
}

bool EMCGMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const Path parent = ids.GetParentId();
    bool removed = false;
    if (McgmIsTopList(parent, kHostList)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return RemoveHost(id); });
    }
    if (!removed && McgmIsTopList(parent, kRouterList)) {
        removed = CommandPath::EraseEach(ids.GetIds(), [&](uint32_t id) { return RemoveRouter(id); });
    } else if (!removed) {
        if (EMCGMHost* host = HostOfList(parent)) {
            removed = CommandPath::EraseEach(ids.GetIds(),
                                             [&](uint32_t id) { return host->GetGroupRangeList().EraseByID(id); });
        } else if (EMCGMGroupRange* owner = GroupRangeOfList(parent)) {
            removed = CommandPath::EraseEach(ids.GetIds(),
                                             [&](uint32_t id) { return owner->GetSourceList().EraseByID(id); });
        }
    }
    if (removed) event.SetMultiComponentId(ids);
    return removed;
}

bool EMCGMServer::EditObject(const ESingleCommand& command, Event& event)
{
    Path path;
    if (!CommandPath::FirstObjectPath(command, path)) return false;
    const EmProto_eHal::FieldPath& fields = command.GetPath();
    auto edit = [&](auto* object) {
        if (object == nullptr) return false;
        EmProto_EArchive ar = CommandPath::OpenData(command);
        return object->ProcessEdit(fields.begin(), fields.end(), ar);
    };
    bool applied = edit(FindHost(path, kMatchExact)) || edit(FindRouter(path, kMatchExact)) ||
                   edit(FindSourceRange(path, kMatchExact)) || edit(FindGroupRange(path, kMatchExact));
    const bool listEdit = !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds;
    if (applied) {
        // A field of the object itself.
    } else if (EMCGMHost* host = FindHost(path, kMatchPrefix)) {
        EmProto_EArchive ar = CommandPath::OpenData(command);
        if (!host->GetInterfaceAccessor().ProcessEdit(fields.begin(), fields.end(), ar)) return false;
        // Told after the edit, with the list's new first interface.
        if (host->GetInterfaceAccessor().IsDefaultKind() && listEdit) {
            const uint32_t first = host->GetInterfaceAccessor().GetFirstId();
            TellHooks([&](EMCGMServerHooks& h) { h.HostInterfaceChanged(*host, first); });
        }
        applied = true;
    } else if (EMCGMRouter* router = FindRouter(path, kMatchPrefix)) {
        if (router->GetInterfaceAccessor().IsDefaultKind() && listEdit) {
            // The new list, read apart: the accessor reads the data itself.
            EmProto_EArchive peek = CommandPath::OpenData(command);
            std::vector<uint32_t> interfaces;
            ::SerializeIn(peek, interfaces);
            if (!interfaces.empty()) {
                TellHooks([&](EMCGMServerHooks& h) { h.RouterInterfaceChanged(*router, interfaces.front()); });
            }
        }
        EmProto_EArchive ar = CommandPath::OpenData(command);
        if (!router->GetInterfaceAccessor().ProcessEdit(fields.begin(), fields.end(), ar)) return false;
        applied = true;
    }
    if (applied) {
        event.SetMultiComponentId(command.GetMultiComponentId());
        event.SetComponentId(Path(fields));
    }
    return applied;
}

void EMCGMServer::ApplyCommands(const EmProto_ECommandLog& log, EProtocolServer* server, const std::string& name)
{
    EmProto_TableApply::EachChange<Event>(server, log, *this, name);
}
