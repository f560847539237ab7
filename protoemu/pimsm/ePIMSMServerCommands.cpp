// The application of the host's configuration commands to the PIM-SM tree:
// each command is tried on the kinds of object in one order (routers,
// interfaces, then the five range kinds), the first kind whose list the
// command names takes it.
#include <memory>
#include <type_traits>

#include "eArchive.h"
#include "eCommandLog.h"
#include "eUniqueIDMap.h"
#include "ePIMSMServer.h"

namespace ePIMSM {

namespace {

using EmProto_eHal::CommandPath::OpenData;

// One kind: its items, the list selector in its owner, and the owner's add,
// replace and remove.
struct RouterKind {
    using Item = EPIMSMRouter;
    static constexpr uint32_t kSelector = EPIMSMRouter::kListSelector;
    static auto* Find(EPIMSMServer& s, const EmProto_EComponentId& p, int mode) { return s.FindRouter(p, mode); }
    static uint32_t Add(EPIMSMServer& s, const Item& r) { return s.AddRouterCopy(r); }
    static bool Replace(EPIMSMServer& s, uint32_t id, const Item& r) { return s.ReplaceRouter(id, r); }
    static bool Remove(EPIMSMServer& s, uint32_t id) { return s.RemoveRouter(id); }
};

struct InterfaceKind {
    using Item = EPIMSMInterface;
    using Owner = EPIMSMRouter;
    static constexpr uint32_t kSelector = EPIMSMInterface::kListSelector;
    static auto* Find(EPIMSMServer& s, const EmProto_EComponentId& p, int mode) { return s.FindInterface(p, mode); }
    static Owner* FindOwner(EPIMSMServer& s, const EmProto_EComponentId& p)
    {
        return s.FindRouter(p, EPIMSMServer::kMatchPrefix);
    }
    static uint32_t Add(Owner& o, const Item& i) { return o.AddInterfaceCopy(i); }
    static bool Replace(Owner& o, uint32_t id, const Item& i) { return o.ReplaceInterface(id, i); }
    static bool Remove(Owner& o, uint32_t id) { return o.RemoveInterface(id); }
};

#define EPIMSM_RANGE_KIND(X)                                                                                 \
    struct X##Kind {                                                                                         \
        using Item = EPIMSM##X;                                                                              \
        using Owner = EPIMSMInterface;                                                                       \
        static constexpr uint32_t kSelector = Item::kListSelector;                                           \
        static auto* Find(EPIMSMServer& s, const EmProto_EComponentId& p, int mode) { return s.Find##X(p, mode); } \
        static Owner* FindOwner(EPIMSMServer& s, const EmProto_EComponentId& p)                              \
        {                                                                                                    \
            return s.FindInterface(p, EPIMSMServer::kMatchPrefix);                                           \
        }                                                                                                    \
        static uint32_t Add(Owner& o, const Item& r) { return o.Add##X##Copy(r); }                           \
        static bool Replace(Owner& o, uint32_t id, const Item& r) { return o.Replace##X(id, r); }            \
        static bool Remove(Owner& o, uint32_t id) { return o.Remove##X(id); }                                \
    };
EPIMSM_RANGE_KIND(MulticastGroupRange)
EPIMSM_RANGE_KIND(RegisterRange)
EPIMSM_RANGE_KIND(AssertRange)
EPIMSM_RANGE_KIND(DataMDTRange)
EPIMSM_RANGE_KIND(CRPRange)
#undef EPIMSM_RANGE_KIND

template <class... Kinds>
struct KindList {};
using AllKinds = KindList<RouterKind, InterfaceKind, MulticastGroupRangeKind, RegisterRangeKind, AssertRangeKind,
                          DataMDTRangeKind, CRPRangeKind>;

template <class... Kinds, class Try>
bool FirstOf(KindList<Kinds...>, Try&& attempt)
{
    return (attempt.template operator()<Kinds>() || ...);
}

template <class Kind>
std::unique_ptr<typename Kind::Item> ReadItem(const ESingleCommand& command)
{
    using Item = typename Kind::Item;
    std::unique_ptr<Item> item(EDefaultFactory<Item>().Create());
    EmProto_EArchive ar = OpenData(command);
    item->SerializeIn(ar);
    return item;
}

// The owner of the list a parent path names, with the owner's path; null
// unless the path is the owner's path followed by the kind's selector. The
// router list's owner is the server, whatever element 0 says.
template <class Kind>
auto OwnerOf(EPIMSMServer& server, const EmProto_EComponentId& listPath, EmProto_EComponentId& ownerPath)
{
    const std::vector<uint32_t>& p = listPath.AsVector();
    if constexpr (std::is_same_v<Kind, RouterKind>) {
        server.GetIDPath(ownerPath);
        return (p.size() == 2 && p[1] == Kind::kSelector) ? &server : nullptr;
    } else {
        typename Kind::Owner* owner = Kind::FindOwner(server, listPath);
        if (owner == nullptr) return owner;
        owner->GetIDPath(ownerPath);
        const size_t at = ownerPath.GetLength();
        if (p.size() != at + 1 || p[at] != Kind::kSelector) return static_cast<typename Kind::Owner*>(nullptr);
        return owner;
    }
}

// The server's own path as a command names it: the root id 0 is no
// candidate of a multi-component id, so this is the empty one.
EmProto_EMultiComponentId ServerIds()
{
    EmProto_EMultiComponentId ids;
    ids.AddComponentId(EmProto_EComponentId(std::vector<uint32_t>{EPIMSMServer::kRootId}));
    return ids;
}

// A command names the server with no path, or with the root's own [0], as
// a host's download replaces the whole root.
bool NamesServer(const EmProto_EMultiComponentId& ids)
{
    if (ids == ServerIds()) return true;
    EmProto_EComponentId only;
    return ids.GetCount() == 1 && ids.GetComponentId(0, only) &&
           only.AsVector() == std::vector<uint32_t>{EPIMSMServer::kRootId};
}

}  // namespace

bool EPIMSMServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_eHal::EmProto_ConfigEvent* applied,
                                    EmProto_EComponentId* newPath)
{
    Event event;
    event.SetServer(this);
    event.SetCommandType(command.GetType());
    bool done = NamesServer(command.GetMultiComponentId()) && ApplyToServer(command, event);
    if (!done) {
        switch (command.GetType()) {
        case kCommandReplace: done = ReplaceObject(command, event); break;
        case kCommandEnable:
        case kCommandDisable: done = EnableObject(command, event); break;
        case kCommandAdd: {
            EmProto_EComponentId created;
            done = AddObject(command, event, created);
            if (done && newPath != nullptr) *newPath = created;
            break;
        }
        case kCommandRemove: done = RemoveObjects(command, event); break;
        case kCommandEdit: done = EditObject(command, event); break;
        default: break;
        }
    }
    // The port's protocol server reuses one event for a whole command list:
    // a stale type would replay the previous command in the handler.
    if (applied != nullptr) applied->Copy(event);
    return done;
}

bool EPIMSMServer::ApplyConfigEvent(const ESingleCommand& command, EmProto_EMultiComponentId* created)
{
    if (created == nullptr) return ApplyConfigEvent(command, nullptr, nullptr);
    return EmProto_eHal::CommandPath::ApplyNamingCreated(*this, command, *created);
}

bool EPIMSMServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    if (!EmProto_eHal::CommandPath::ApplyToRoot(*this, command)) return false;
    event.SetMultiComponentId(ServerIds());
    return true;
}

bool EPIMSMServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EComponentId listPath = command.GetMultiComponentId().GetParentId();
    const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
    const bool done = FirstOf(AllKinds{}, [&]<class Kind>() {
        EmProto_EComponentId ownerPath;
        auto* owner = OwnerOf<Kind>(*this, listPath, ownerPath);
        if (owner == nullptr) return false;
        const std::unique_ptr<typename Kind::Item> item = ReadItem<Kind>(command);
        return !ids.empty() && Kind::Replace(*owner, ids.front(), *item);
    });
    if (done) event.SetMultiComponentId(command.GetMultiComponentId());
    return done;
}

bool EPIMSMServer::EnableObject(const ESingleCommand& command, Event& event)
{
    const bool on = command.GetType() == kCommandEnable;
    const EmProto_EMultiComponentId& objects = command.GetMultiComponentId();
    const EmProto_EComponentId parent = objects.GetParentId();
    // Every object the command names changes, not only the first; the
    // event names those found.
    std::vector<uint32_t> changed;
    for (uint32_t id : objects.GetIds()) {
        EmProto_EComponentId path = parent;
        path.Append(id);
        const bool found = FirstOf(AllKinds{}, [&]<class Kind>() {
            auto* object = Kind::Find(*this, path, kMatchExact);
            if (object == nullptr) return false;
            object->SetEnabled(on);
            return true;
        });
        if (found) changed.push_back(id);
    }
    if (changed.empty()) return false;
    event.SetMultiComponentId(EmProto_EMultiComponentId(parent, changed));
    return true;
}

bool EPIMSMServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& created)
{
    const EmProto_EComponentId listPath = command.GetMultiComponentId().GetParentId();
    return FirstOf(AllKinds{}, [&]<class Kind>() {
        EmProto_EComponentId ownerPath;
        auto* owner = OwnerOf<Kind>(*this, listPath, ownerPath);
        if (owner == nullptr) return false;
        const std::unique_ptr<typename Kind::Item> item = ReadItem<Kind>(command);
        const uint32_t id = Kind::Add(*owner, *item);
        if (id == 0) return false;
        EmProto_EComponentId parent = ownerPath;
        parent.Append(Kind::kSelector);
        return EmProto_eHal::CommandPath::NameAdded(parent, id, event, created);
    });
}

bool EPIMSMServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EComponentId listPath = command.GetMultiComponentId().GetParentId();
    const std::vector<uint32_t> ids = command.GetMultiComponentId().GetIds();
    const bool done = FirstOf(AllKinds{}, [&]<class Kind>() {
        EmProto_EComponentId ownerPath;
        auto* owner = OwnerOf<Kind>(*this, listPath, ownerPath);
        if (owner == nullptr) return false;
        return EmProto_eHal::CommandPath::EraseEach(ids, [&](uint32_t id) { return Kind::Remove(*owner, id); });
    });
    if (done) event.SetMultiComponentId(command.GetMultiComponentId());
    return done;
}

bool EPIMSMServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!EmProto_eHal::CommandPath::FirstObjectPath(command, path)) return false;
    const std::vector<uint32_t>& fields = command.GetPath();
    EmProto_EArchive ar = OpenData(command);
    // Every kind that finds the object gets the edit.
    bool done = false;
    FirstOf(AllKinds{}, [&]<class Kind>() {
        auto* object = Kind::Find(*this, path, kMatchExact);
        if (object != nullptr) done = object->ProcessEdit(fields.begin(), fields.end(), ar) || done;
        return false;
    });
    if (!done) {
        // The interface accessor is no object of its own: the host names it
        // by the interface's (or a range's) path, with the accessor's own
        // field ids.
        EPIMSMInterface* iface = FindInterface(path, kMatchPrefix);
        if (iface == nullptr) return false;
        EInterfaceAccessorImpl<EPIMSMInterface>& accessor = iface->GetInterfaceAccessor();
        EmProto_EArchive fresh = OpenData(command);
        if (!accessor.ProcessEdit(fields.begin(), fields.end(), fresh)) return false;
        if (accessor.IsDefaultKind() && !fields.empty() && fields.front() == EInterfaceAccessor::kFieldIds) {
            const uint32_t first = accessor.GetFirstId();
            Notify([&](EPIMSMServerHooks& h) { h.InterfaceReferenceChanged(*iface, first); });
        }
    }
    event.SetMultiComponentId(command.GetMultiComponentId());
    event.SetComponentId(EmProto_EComponentId(fields));
    return true;
}

}  // namespace ePIMSM
