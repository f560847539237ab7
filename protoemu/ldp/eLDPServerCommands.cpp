// The application of configuration commands to the LDP tree: each command
// is tried on the kinds of object in one order, the first kind whose parent
// the command names takes it.
#include <memory>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eLDPConfigEvent.h"
#include "eLDPServer.h"
#include "eUniqueIDMap.h"

namespace {

using namespace LDPTree;

enum Command : int { kSet = 2, kEnable = 3, kDisable = 4, kAdd = 5, kRemove = 6, kEdit = 7 };

// The order in which set, add and remove try the kinds.
using CommandKinds =
    KindList<Router, Interface, AdvertisingFecRange, IncludeIpFecRange, RequestingFecRange, TargetedPeer,
             AtmLabelRange, L2InterfaceRange, L2VCRange, L2VplsMacRange, L2MacVlanRange, L2IPRange, L2VCMultiSegment,
             MulticastLeafRange, LeafTrafficRange, LeafOpaqueValue, MulticastRootRange, RootTrafficRange,
             RootOpaqueValue>;
// The kinds that enable and disable reach, in their order.
using EnableKinds = KindList<Router, Interface, AdvertisingFecRange, IncludeIpFecRange, RequestingFecRange,
                             TargetedPeer, L2VCRange, L2InterfaceRange, MulticastLeafRange, MulticastRootRange>;
// The kinds an edit reaches, in its order.
using EditKinds =
    KindList<Router, Interface, AdvertisingFecRange, IncludeIpFecRange, RequestingFecRange, TargetedPeer, L2VCRange,
             L2InterfaceRange, L2VplsMacRange, AtmLabelRange, L2MacVlanRange, L2IPRange, L2VCMultiSegment,
             MulticastLeafRange, LeafTrafficRange, LeafOpaqueValue, MulticastRootRange, RootTrafficRange,
             RootOpaqueValue>;

// The command's data as a loading archive.
EmProto_EArchive DataArchive(const ESingleCommand& command)
{
    EmProto_EArchive ar;
    ar.SetBuffer(command.GetData(), true);
    ar.SetMode(EmProto_EArchive::kModeLoading);
    return ar;
}

// An object's own path, whichever form its class gives it in.
template <class T>
EmProto_EComponentId PathOf(const T& object)
{
    EmProto_EComponentId path;
    if constexpr (requires { object.GetIDPath(path); }) {
        object.GetIDPath(path);
    } else {
        std::vector<uint32_t> ids;
        object.GetIDPath(ids);
        path = EmProto_EComponentId(ids);
    }
    return path;
}

EmProto_EComponentId ParentPathOf(const ESingleCommand& command)
{
    EmProto_EComponentId path;
    command.GetMultiComponentId().GetParentId(path);
    return path;
}

// The command's first object: its parent path and its first ID (nothing
// when it names no ID).
bool FirstObjectOf(const ESingleCommand& command, EmProto_EComponentId& path)
{
    return command.GetMultiComponentId().GetComponentId(0, path);
}

// A new item of the kind read from the command's data, made by a fresh
// factory as every list makes its items.
template <class Kind>
std::unique_ptr<typename Kind::Item> ReadItem(const ESingleCommand& command)
{
    using Item = typename Kind::Item;
    std::unique_ptr<Item> item(EDefaultFactory<Item>().CloneFactory()->Create());
    EmProto_EArchive ar = DataArchive(command);
    item->SerializeIn(ar);
    return item;
}

template <class... Kinds, class Try>
bool FirstOf(KindList<Kinds...>, Try&& attempt)
{
    return (attempt.template operator()<Kinds>() || ...);
}

}  // namespace

// The parent of the kind that a list path names: the root for a router, the
// parent object by prefix otherwise; null unless the path is the parent's
// path and the list's tag.
template <class Kind>
typename Kind::Parent::Item* ELDPServer::ParentOf(const EmProto_EComponentId& listPath)
{
    using ParentKind = typename Kind::Parent;
    typename ParentKind::Item* parent = nullptr;
    if constexpr (std::is_same_v<ParentKind, Root>) {
        parent = this;
    } else {
        parent = Find<ParentKind>(listPath, kMatchPrefix);
    }
    if (parent == nullptr) return nullptr;
    const EmProto_EComponentId parentPath = PathOf(*parent);
    if (parentPath.GetLength() + 1 != listPath.GetLength() || listPath.GetLastId() != Kind::kTag) return nullptr;
    return parent;
}

template <class Kind>
bool ELDPServer::SetChild(const ESingleCommand& command)
{
    auto* parent = ParentOf<Kind>(ParentPathOf(command));
    if (parent == nullptr) return false;
    const std::unique_ptr<typename Kind::Item> item = ReadItem<Kind>(command);
    const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
    return !ids.empty() && Kind::Modify(*parent, ids.front(), *item);
}

template <class Kind>
bool ELDPServer::AddChild(const ESingleCommand& command, EmProto_EMultiComponentId& added)
{
    const EmProto_EComponentId listPath = ParentPathOf(command);
    auto* parent = ParentOf<Kind>(listPath);
    if (parent == nullptr) return false;
    const std::unique_ptr<typename Kind::Item> item = ReadItem<Kind>(command);
    const uint32_t id = Kind::Add(*parent, *item);
    if (id == 0) return false;
    added = EmProto_EMultiComponentId(listPath, std::vector<uint32_t>{id});
    return true;
}

template <class Kind>
bool ELDPServer::RemoveChildren(const ESingleCommand& command)
{
    auto* parent = ParentOf<Kind>(ParentPathOf(command));
    if (parent == nullptr) return false;
    bool removed = false;
    for (uint32_t id : command.GetMultiComponentId().GetIds()) removed = Kind::Remove(*parent, id) || removed;
    return removed;
}

bool ELDPServer::ApplyCommand(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* event,
                              EmProto_EComponentId* addedPath)
{
    EmProto_eHal::ConfigEventLDP built;
    built.SetServer(this);
    built.SetCommandType(command.GetType());
    const EmProto_EMultiComponentId& objects = command.GetMultiComponentId();
    bool applied = false;
    bool done = false;
    // The root is named by no object at all, or, as the host's port
    // configuration sends the whole root, by its own id with no parent.
    EmProto_EComponentId only;
    const bool rootById = objects.GetParentId().GetLength() == 0 && objects.GetCount() == 1 &&
                          objects.GetComponentId(0, only) && only.AsVector() == std::vector<uint32_t>{kRootId};
    if (objects.GetParentId().GetLength() == 0 && (objects.GetCount() == 0 || rootById)) {
        done = applied = ApplyToRoot(command, built);
    }
    if (!done) {
        switch (command.GetType()) {
        case kSet: applied = ApplySet(command, built); break;
        case kEnable:
        case kDisable: applied = ApplyEnable(command, built); break;
        case kAdd: {
            EmProto_EComponentId path;
            applied = ApplyAdd(command, built, path);
            if (addedPath != nullptr) *addedPath = path;
            break;
        }
        case kRemove: applied = ApplyRemove(command, built); break;
        case kEdit: applied = ApplyEdit(command, built); break;
        default: break;
        }
    }
    if (auto* ldp = dynamic_cast<EmProto_eHal::ConfigEventLDP*>(event)) {
        ldp->Assign(built);
    } else if (event != nullptr) {
        event->Copy(built);
    }
    return applied;
}

bool ELDPServer::ApplyCommand(const ESingleCommand& command, EmProto_EMultiComponentId* added)
{
    if (added == nullptr) return ApplyCommand(command, nullptr, nullptr);
    added->Clear();
    EmProto_EComponentId path;
    const bool applied = ApplyCommand(command, nullptr, &path);
    if (path.GetLength() != 0) added->AddComponentId(path);
    return applied;
}

bool ELDPServer::ApplyToRoot(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event)
{
    bool applied = false;
    switch (command.GetType()) {
    case kSet: {
        EmProto_EArchive ar = DataArchive(command);
        SerializeIn(ar);
        applied = true;
        break;
    }
    case kEnable:
    case kDisable:
        SetEnabled(command.GetType() == kEnable);
        applied = true;
        break;
    case kEdit: {
        EmProto_EArchive ar = DataArchive(command);
        const std::vector<uint32_t>& fields = command.GetPath();
        applied = ProcessEdit(fields.begin(), fields.end(), ar);
        break;
    }
    default: break;
    }
    if (applied) event.SetMultiComponentId(EmProto_EMultiComponentId());
    return applied;
}

bool ELDPServer::ApplySet(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event)
{
    const bool applied = FirstOf(CommandKinds{}, [&]<class Kind>() { return SetChild<Kind>(command); });
    if (applied) event.SetMultiComponentId(command.GetMultiComponentId());
    return applied;
}

bool ELDPServer::ApplyEnable(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectOf(command, path)) return false;
    const bool on = command.GetType() == kEnable;
    const bool applied = FirstOf(EnableKinds{}, [&]<class Kind>() {
        auto* object = Find<Kind>(path, kMatchExact);
        if (object == nullptr) return false;
        object->SetEnabled(on);
        return true;
    });
    if (applied) event.SetMultiComponentId(command.GetMultiComponentId());
    return applied;
}

bool ELDPServer::ApplyAdd(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event,
                          EmProto_EComponentId& added)
{
    EmProto_EMultiComponentId objects;
    if (!FirstOf(CommandKinds{}, [&]<class Kind>() { return AddChild<Kind>(command, objects); })) return false;
    event.SetMultiComponentId(objects);
    objects.GetComponentId(0, added);
    return true;
}

bool ELDPServer::ApplyRemove(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event)
{
    const bool applied = FirstOf(CommandKinds{}, [&]<class Kind>() { return RemoveChildren<Kind>(command); });
    if (applied) event.SetMultiComponentId(command.GetMultiComponentId());
    return applied;
}

bool ELDPServer::ApplyEdit(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectOf(command, path)) return false;
    EmProto_EArchive ar = DataArchive(command);
    const std::vector<uint32_t>& fields = command.GetPath();
    bool applied = FirstOf(EditKinds{}, [&]<class Kind>() {
        auto* object = Find<Kind>(path, kMatchExact);
        return object != nullptr && object->ProcessEdit(fields.begin(), fields.end(), ar);
    });
    if (!applied) {
        // The interface reference is no object of its own: the host names it
        // by the interface's path and the reference's id (18), with the
        // reference's own field ids.
        ELDPInterface* iface = Find<Interface>(path, kMatchPrefix);
        if (iface == nullptr) return false;
        EInterfaceAccessorImpl<ELDPInterface>& reference = iface->GetInterfaceRef();
        if (!reference.ProcessEdit(fields.begin(), fields.end(), ar)) return false;
        if (reference.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
            const uint32_t first = reference.GetFirstId();
            Notify([&](ELDPServerHooks& h) { h.OnInterfaceReference(*iface, first); });
        }
        applied = true;
    }
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(EmProto_EComponentId(fields));
    return applied;
}
