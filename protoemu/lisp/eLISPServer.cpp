/*
 * Holds the root of the LISP configuration and applies commands to the tree below it. A command
 * names objects by paths of alternating list and item ids: enabling and editing look up the object
 * itself, while adding, replacing and removing look up its parent and go through one table of
 * parent and list pairs. The root's two lists are bound to it again after their content is
 * assigned or read. Observers sit in a shared holder and are told of enabling and of router
 * removal before the change is made.
 */
#include "eLISPServer.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

#include "eArchive.h"
#include "eInterfaceTable.h"

namespace LISP {

namespace {

using namespace EmProto_eHal::CommandPath;

constexpr const char* kServerReader = "LISP::ConfigLISPServer::SerializeIn";

ELISPServerAccess::Path PathVector(const EmProto_EComponentId& path) { return path.AsVector(); }

}  // namespace

ConfigLISPServer::ConfigLISPServer()
{
    SetName(GetProtocolName());
    // The same header word is put back by ClearCommandLog, so a new root and a cleared one start
    // with equal logs.
    m_commandLog.SetHeaderWord(1);
    AdoptLists();
}

// Builds a default root first, so the name, the log header and the list bindings are in place
// before the assignment fills in the fields. The copy starts with no observers of its own.
ConfigLISPServer::ConfigLISPServer(const ConfigLISPServer& other) : ConfigLISPServer() { *this = other; }

// Takes over what the field rows list. The hooks holder and the interface table have no row, so
// the target keeps its own.
ConfigLISPServer& ConfigLISPServer::operator=(const ConfigLISPServer& other)
{
    if (this != &other) {
        // The target's log belongs to the content being replaced, so it is emptied, and the other
        // root's log is not taken over.
        ClearCommandLog();
        Fields().Assign(*this, other);
        // The lists were just assigned from another root, so they are bound to this one again.
        AdoptLists();
    }
    return *this;
}

// Assignment, reading, writing and edits all go by these rows, so a new member needs a row here to
// take part in any of them. The router list has an edit handler of its own because its lists must
// be bound again after the read.
const EmProto_eHal::ConfigFields<ConfigLISPServer>& ConfigLISPServer::Fields()
{
    using R = ConfigLISPServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = kServerReader,
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent,
        .baseFirst = true,
    };
    // A burst word larger than its limit is cut to it, never refused; an
    // archive's words are kept as stored.
    constexpr EmProto_eHal::FieldClamp kBurst{0, kBurstLimit};
    // The interval has a limit of its own, apart from the one the six burst words share.
    constexpr EmProto_eHal::FieldClamp kInterval{0, kBurstIntervalLimit};
    // The site EID range list takes no edit.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_statGroupEnabled>("statGroupEnabled").Archived(1).Edit(kFieldStatGroupEnabled),
        F::Member<&R::m_routerList>("RouterList").Archived(1).Edit(kFieldRouterList).OnEdit(&R::EditRouterList),
        F::Member<&R::m_addressRangeList>("AddressRangeList").Archived(1),
        F::Member<&R::m_ipv4MapRegisterBurst>("ipv4MapRegisterBurst")
            .Archived(1)
            .Edit(kFieldIpv4MapRegisterBurst)
            .Clamp(kBurst),
        F::Member<&R::m_ipv6MapRegisterBurst>("ipv6MapRegisterBurst")
            .Archived(1)
            .Edit(kFieldIpv6MapRegisterBurst)
            .Clamp(kBurst),
        F::Member<&R::m_ipv4MapRequestBurst>("ipv4MapRequestBurst").Archived(1).Edit(kFieldIpv4MapRequestBurst).Clamp(kBurst),
        F::Member<&R::m_ipv6MapRequestBurst>("ipv6MapRequestBurst").Archived(1).Edit(kFieldIpv6MapRequestBurst).Clamp(kBurst),
        F::Member<&R::m_ipv4SmrBurst>("ipv4SmrBurst").Archived(1).Edit(kFieldIpv4SmrBurst).Clamp(kBurst),
        F::Member<&R::m_ipv6SmrBurst>("ipv6SmrBurst").Archived(1).Edit(kFieldIpv6SmrBurst).Clamp(kBurst),
        F::Member<&R::m_burstInterval>("burstInterval").Archived(1).Edit(kFieldBurstInterval).Clamp(kInterval),
    };
    // AfterRead is handed over here so that the lists are bound to the root once an archive has
    // been read.
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

void ConfigLISPServer::AfterRead(ConfigLISPServer& server, unsigned) { server.AdoptLists(); }

// Needs at least one root in the selection, since the first one does the reading. With three roots
// selected, the first reads the archive and the other two are assigned its list.
bool ConfigLISPServer::EditRouterList(EmProto_eHal::EditSelection<ConfigLISPServer> servers,
                                      EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    // The list is read once; every other root of the selection takes a copy.
    ConfigLISPServer& first = *servers.front();
    // Reading moves the archive on, so a second read for the next root would start past the list.
    first.m_routerList.SerializeIn(ar);
    first.AdoptLists();
    for (ConfigLISPServer* other : servers.subspan(1)) {
        other->m_routerList = first.m_routerList;
        // Each copy must name its own root as parent, not the one it was copied from.
        other->AdoptLists();
    }
    return true;
}

// Reads a burst setting by position, so callers can loop over the words. Index 0 is the IPv4
// map-register burst and index 6 the interval; an index of kBurstWords or more gives 0.
uint32_t ConfigLISPServer::GetBurstWord(unsigned index) const
{
    const BurstWordMember* words = BurstWords();
    return index < kBurstWords ? this->*words[index] : 0;
}

void ConfigLISPServer::SetBurstWord(unsigned index, uint32_t value)
{
    // An index past the last word is ignored, which also keeps the member pointer table from being
    // read beyond its end.
    if (index < kBurstWords) this->*BurstWords()[index] = value;
}

const ConfigLISPServer::BurstWordMember* ConfigLISPServer::BurstWords()
{
    using R = ConfigLISPServer;
    // The order is the meaning of the index in GetBurstWord and SetBurstWord, so moving an entry
    // changes which setting a caller's index reaches.
    static constexpr BurstWordMember kWords[] = {
        &R::m_ipv4MapRegisterBurst, &R::m_ipv6MapRegisterBurst, &R::m_ipv4MapRequestBurst, &R::m_ipv6MapRequestBurst,
        &R::m_ipv4SmrBurst,         &R::m_ipv6SmrBurst,         &R::m_burstInterval,
    };
    // Stops the build when a word is added to the table without raising kBurstWords, the bound
    // both accessors check against.
    static_assert(std::size(kWords) == kBurstWords);
    return kWords;
}

// The hooks go first: an observer may still look at the tree it is told of.
ConfigLISPServer::~ConfigLISPServer() { m_hooks.reset(); }

// Gives both lists their name, id and parent. It is run by the constructor and after every
// assignment, archive read or router list edit in this class.
void ConfigLISPServer::AdoptLists()
{
    BindList(m_routerList, "RouterList", kRouterListId, this);
    BindList(m_addressRangeList, "AddressRangeList", kAddressRangeListId, this);
}

void ConfigLISPServer::ClearCommandLog()
{
    m_commandLog.Clear();
    // The header word is set again after clearing, as in the constructor.
    m_commandLog.SetHeaderWord(1);
}

const std::string& ConfigLISPServer::GetProtocolName()
{
    // A local static is built on the first call, so a root constructed during static
    // initialization elsewhere still gets a finished string.
    static const std::string name("LISP");
    return name;
}

void ConfigLISPServer::SetEnabled(bool enabled)
{
    // Observers hear of the change while the root still has its old state; the new one is in the
    // argument. The holder is null until the first hook is added, hence the test.
    if (m_hooks) m_hooks->Notify([&](ELISPServerHooks& h) { h.OnServerEnabled(*this, enabled); });
    ConfigComponent::SetEnabled(enabled);
}

// Lists the direct children only, routers before site ranges. The pointers lead to members of this
// root, so the caller does not own them and they end with the root.
void ConfigLISPServer::CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const
{
    children.push_back(const_cast<RouterList*>(&m_routerList));
    children.push_back(const_cast<AddressRangeList*>(&m_addressRangeList));
}

bool ConfigLISPServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                   EmProto_EArchive& ar)
{
    return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
}

const EmProto_EInterfaceItem* ConfigLISPServer::GetInterface(uint32_t uniqueId) const
{
    return FindTableInterface(m_interfaceTable, uniqueId);
}

// Looks up a site range from a path that starts with the list id and the range id. For the path
// {kAddressRangeListId, 3, 7}, a prefix match gives range 3, while an exact match gives null
// because the path goes on past the range.
ConfigLISPAddressRange* ConfigLISPServer::FindAddressRange(const Path& path, int mode)
{
    // The size test comes first because both leading ids are read below.
    if (path.size() < 2 || path[0] != kAddressRangeListId) return nullptr;
    ConfigLISPAddressRange* range = m_addressRangeList.GetByID(path[1]);
    if (range == nullptr || (mode == kMatchExact && path.size() != 2)) return nullptr;
    return range;
}

uint32_t ConfigLISPServer::AddRouter(const ConfigLISPRouter& router) { return AddCopyTo(m_routerList, router); }

uint32_t ConfigLISPServer::AddAddressRange(const ConfigLISPAddressRange& range)
{
    return AddCopyTo(m_addressRangeList, range);
}

bool ConfigLISPServer::RemoveRouter(uint32_t id)
{
    // Told before the erase, so an observer can still find the router and what is below it. The
    // notice goes out even when the id names no router.
    if (m_hooks) m_hooks->Notify([&](ELISPServerHooks& h) { h.OnRouterRemoved(*this, id); });
    return m_routerList.EraseByID(id);
}

bool ConfigLISPServer::AddHooks(const std::string& name, const std::shared_ptr<ELISPServerHooks>& hook)
{
    // A null hook is refused before a holder is made for it.
    if (!hook) return false;
    // The holder is made on the first hook, so a root that never had one carries a null pointer,
    // and the notifying methods test for that.
    if (!m_hooks) m_hooks = std::make_shared<ELISPHooksHolder>();
    m_hooks->Attach(name, hook, static_cast<ELISPServerAccess&>(*this));
    return true;
}

void ConfigLISPServer::RemoveHooks(const std::string& name)
{
    // Without a holder there is nothing to detach, so the call does nothing.
    if (m_hooks) m_hooks->Detach(name, static_cast<ELISPServerAccess&>(*this));
}

// Puts the configuration back to that of a new root, but keeps its place in the running port: the
// interface table and the attached observers stay.
void ConfigLISPServer::ResetToDefault()
{
    const EmProto_EInterfaceTable* table = m_interfaceTable;
    // This second reference keeps the holder alive until it is put back at the end.
    std::shared_ptr<ELISPHooksHolder> hooks = m_hooks;
    *this = ConfigLISPServer();
    ClearCommandLog();
    m_interfaceTable = table;
    m_hooks = std::move(hooks);
}

void ConfigLISPServer::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

void ConfigLISPServer::SerializeIn(EmProto_EArchive& ar)
{
    // An empty archive (or one of a lone byte) stands for a root at its
    // defaults.
    if (ar.Remaining() < 2) {
        ResetToDefault();
        return;
    }
    // The read ends in AfterRead, which binds the lists, so no further step is needed here.
    Fields().Read(*this, ar);
}

// ---- commands ----

bool ConfigLISPServer::ApplyConfigEvent(const ESingleCommand& command, Event* event, EmProto_EComponentId* newPath)
{
    return DispatchConfigCommand(*this, command, event, newPath);
}

bool ConfigLISPServer::ApplyToServer(const ESingleCommand& command, Event& event)
{
    return ApplyToRootEvent(*this, command, event);
}

namespace {

// The object at exactly `path`, tried kind by kind in the order the host's
// paths are told apart (the list ids repeat between levels).
EmProto_eHal::ConfigComponent* FindObject(ConfigLISPServer& server, const ELISPServerAccess::Path& path)
{
    // Exact matching tells the levels apart by length: a router or site range path has 2 ids, an
    // interface or EID table path 4, a path to an item of a table 6 and a locator path 8.
    constexpr int exact = ConfigLISPServer::kMatchExact;
    EmProto_eHal::ConfigComponent* found = server.FindRouter(path, exact);
    if (found == nullptr) found = server.FindAddressRange(path, exact);
    if (found == nullptr) found = server.FindInterface(path, exact);
    if (found == nullptr) found = server.FindEIDTable(path, exact);
    if (found == nullptr) found = server.FindEIDRangeLocal(path, exact);
    if (found == nullptr) found = server.FindEIDRangeRemote(path, exact);
    if (found == nullptr) found = server.FindMAPServerResolverAddress(path, exact);
    if (found == nullptr) found = server.FindLocator(path, exact);
    if (found == nullptr) found = server.FindAcceptPrefix(path, exact);
    return found;
}

// One (parent, list) pair of the tree: where a command's parent path must
// point for the pair to apply, and what add, replace and remove do on that
// list. The walks below try the rows in order.
struct ListRow {
    // The parent the command's parent path names through this row's list,
    // or null when it does not.
    EmProto_eHal::ConfigComponent* (*parent)(ConfigLISPServer& server, const EmProto_EComponentId& path);
    // Gives the new item's id, or zero when no item could be read from the command or the parent
    // did not add it.
    uint32_t (*add)(EmProto_eHal::ConfigComponent& parent, const ESingleCommand& command);
    // False lets the walk go on to the next row.
    bool (*modify)(EmProto_eHal::ConfigComponent& parent, uint32_t id, const ESingleCommand& command);
    bool (*remove)(EmProto_eHal::ConfigComponent& parent, uint32_t id);
};

// The parent found by prefix lookup, when the path is its own plus `list`.
template <class Parent, Parent* (ELISPServerAccess::*Find)(const ELISPServerAccess::Path&, int), uint32_t List>
EmProto_eHal::ConfigComponent* ParentBy(ConfigLISPServer& server, const EmProto_EComponentId& path)
{
    // The prefix lookup accepts any path that runs through a parent, so the check after it is what
    // rejects longer ones. For {router list, 1, table list, 2, local range list}, FindRouter gives
    // router 1, yet the interface row must not apply, since the path is not the router's own plus
    // the interface list.
    Parent* parent = (server.*Find)(PathVector(path), ConfigLISPServer::kMatchPrefix);
    return parent != nullptr && IsListOf(path, PathOf(*parent), List) ? parent : nullptr;
}

template <uint32_t List>
EmProto_eHal::ConfigComponent* RootBy(ConfigLISPServer& server, const EmProto_EComponentId& path)
{
    // The root's own path is empty, so the parent path must be the list id alone.
    return IsListOf(path, EmProto_EComponentId(), List) ? &server : nullptr;
}

// The operations of one list: its parent class, the list accessor, the
// parent's add, modify and remove operations.
template <class Parent, class Item, auto List, auto Add, auto Modify, auto Remove>
struct ListOps {
    static uint32_t AddOne(EmProto_eHal::ConfigComponent& parent, const ESingleCommand& command)
    {
        // The cast is unchecked. It holds because a row's parent lookup returns an object of the
        // same class its operations are built for.
        Parent& p = static_cast<Parent&>(parent);
        // The item is read into a temporary first, so a command that cannot be read leaves the
        // list as it was. The parent adds from the temporary, which is freed on return.
        std::unique_ptr<Item> item = ReadPrototype<Item>((p.*List)(), command);
        return item ? (p.*Add)(*item) : 0;
    }
    static bool ModifyOne(EmProto_eHal::ConfigComponent& parent, uint32_t id, const ESingleCommand& command)
    {
        Parent& p = static_cast<Parent&>(parent);
        std::unique_ptr<Item> item = ReadPrototype<Item>((p.*List)(), command);
        // An unreadable command gives false without calling the parent.
        return item && (p.*Modify)(id, *item);
    }
    static bool RemoveOne(EmProto_eHal::ConfigComponent& parent, uint32_t id)
    {
        return (static_cast<Parent&>(parent).*Remove)(id);
    }
    // Pairs a parent lookup with the operations of this list. The lookup must return a Parent or
    // null, as nothing here can check it at compile time.
    static constexpr ListRow Row(EmProto_eHal::ConfigComponent* (*parent)(ConfigLISPServer&,
                                                                        const EmProto_EComponentId&))
    {
        return {parent, &AddOne, &ModifyOne, &RemoveOne};
    }
};

using S = ConfigLISPServer;
using R = ConfigLISPRouter;
using T = ConfigLISPEIDTable;
using L = ConfigLISPEIDRangeLocal;

// The non-const accessor of a list, as a constant.
template <class C, class List>
constexpr auto Mutable(List& (C::*list)()) { return list; }

using Routers = ListOps<S, ConfigLISPRouter,
    Mutable<S, S::RouterList>(&S::GetRouterList),
    &S::AddRouter, &S::ModifyRouter, &S::RemoveRouter>;
using SiteRanges = ListOps<S, ConfigLISPAddressRange,
    Mutable<S, S::AddressRangeList>(&S::GetAddressRangeList),
    &S::AddAddressRange, &S::ModifyAddressRange, &S::RemoveAddressRange>;
using Interfaces = ListOps<R, ConfigLISPInterface,
    Mutable<R, R::InterfaceList>(&R::GetInterfaceList),
    &R::AddInterface, &R::ModifyInterface, &R::RemoveInterface>;
using EIDTables = ListOps<R, ConfigLISPEIDTable,
    Mutable<R, R::EIDTableList>(&R::GetEIDTableList),
    &R::AddEIDTable, &R::ModifyEIDTable, &R::RemoveEIDTable>;
using LocalRanges = ListOps<T, ConfigLISPEIDRangeLocal,
    Mutable<T, T::LocalRangeList>(&T::GetLocalRangeList),
    &T::AddLocalRange, &T::ModifyEIDRangeLocal, &T::RemoveEIDRangeLocal>;
using RemoteRanges = ListOps<T, ConfigLISPEIDRangeRemote,
    Mutable<T, T::RemoteRangeList>(&T::GetRemoteRangeList),
    &T::AddRemoteRange, &T::ModifyEIDRangeRemote, &T::RemoveEIDRangeRemote>;
using MsMrAddresses = ListOps<T, ConfigLISPMAPServerResolverAddress,
    Mutable<T, T::MsMrAddressList>(&T::GetMsMrAddressList),
    &T::AddMsMrAddress, &T::ModifyMAPServerResolverAddress, &T::RemoveMAPServerResolverAddress>;
using AcceptPrefixes = ListOps<T, ConfigLISPAcceptPrefix,
    Mutable<T, T::AcceptPrefixList>(&T::GetAcceptPrefixList),
    &T::AddAcceptPrefix, &T::ModifyAcceptPrefix, &T::RemoveAcceptPrefix>;
using Locators = ListOps<L, ConfigLISPLocator,
    Mutable<L, L::LocatorList>(&L::GetLocatorList),
    &L::AddLocator, &L::ModifyLocator, &L::RemoveLocator>;

// A new kind of list needs its operations above and a row here before commands can add, replace or
// remove its items. The lookup class in a row must match the parent class of its operations.
const ListRow kListRows[] = {
    Routers::Row(&RootBy<S::kRouterListId>),
    SiteRanges::Row(&RootBy<S::kAddressRangeListId>),
    Interfaces::Row(&ParentBy<R, &ELISPServerAccess::FindRouter, R::kInterfaceListId>),
    EIDTables::Row(&ParentBy<R, &ELISPServerAccess::FindRouter, R::kEIDTableListId>),
    LocalRanges::Row(&ParentBy<T, &ELISPServerAccess::FindEIDTable, T::kLocalRangeListId>),
    RemoteRanges::Row(&ParentBy<T, &ELISPServerAccess::FindEIDTable, T::kRemoteRangeListId>),
    MsMrAddresses::Row(&ParentBy<T, &ELISPServerAccess::FindEIDTable, T::kMsMrAddressListId>),
    Locators::Row(&ParentBy<L, &ELISPServerAccess::FindEIDRangeLocal, L::kLocatorListId>),
    AcceptPrefixes::Row(&ParentBy<T, &ELISPServerAccess::FindEIDTable, T::kAcceptPrefixListId>),
};

}  // namespace

// The command type decides the new state: kCommandEnable turns the objects on, and any other type
// that gets here turns them off.
bool ConfigLISPServer::EnableObject(const ESingleCommand& command, Event& event)
{
    // Every router, range or object the command names changes, not only the
    // first: the host sends one command for a multi-selection.
    return EnableEach(command, command.GetType() == kCommandEnable, event,
                      [&](const EmProto_EComponentId& path) { return FindObject(*this, PathVector(path)); });
}

// Works on the first object the command names, unlike EnableObject, which goes through all of
// them.
bool ConfigLISPServer::EditObject(const ESingleCommand& command, Event& event)
{
    EmProto_EComponentId path;
    if (!FirstObjectPath(command, path)) return false;
    return EditTarget(FindObject(*this, PathVector(path)), command, event);
}

// Adds one item to the list the parent path ends in. To add a locator, that path is {router list,
// 1, table list, 2, local range list, 3, locator list}: the rows before the locators return null,
// and the locator row finds local range 3 as the parent.
bool ConfigLISPServer::AddObject(const ESingleCommand& command, Event& event, EmProto_EComponentId& newPath)
{
    const EmProto_EComponentId parentPath = command.GetMultiComponentId().GetParentId();
    for (const ListRow& row : kListRows) {
        EmProto_eHal::ConfigComponent* parent = row.parent(*this, parentPath);
        if (parent == nullptr) continue;
        // A zero id is a failed add, and the walk goes on. Otherwise the id and the parent path go
        // to NameAdded for the event and newPath.
        if (uint32_t id = row.add(*parent, command)) return NameAdded(parentPath, id, event, newPath);
    }
    return false;
}

// Replaces the content of one existing item, the first id of the command, with an item read from
// the command.
bool ConfigLISPServer::ReplaceObject(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    // Taking the front of an empty id list would be undefined, so a command without ids fails
    // here.
    if (ids.GetCount() == 0) return false;
    const EmProto_EComponentId parentPath = ids.GetParentId();
    const uint32_t first = ids.GetIds().front();
    for (const ListRow& row : kListRows) {
        EmProto_eHal::ConfigComponent* parent = row.parent(*this, parentPath);
        if (parent == nullptr || !row.modify(*parent, first, command)) continue;
        // The event gets its ids only after a row has succeeded, so a failed replace leaves them
        // untouched.
        event.SetMultiComponentId(ids);
        return true;
    }
    return false;
}

// Removes children of a single parent, as the command carries one parent path for all its ids.
bool ConfigLISPServer::RemoveObjects(const ESingleCommand& command, Event& event)
{
    const EmProto_EMultiComponentId& ids = command.GetMultiComponentId();
    const EmProto_EComponentId parentPath = ids.GetParentId();
    const std::vector<uint32_t> children = ids.GetIds();
    for (const ListRow& row : kListRows) {
        EmProto_eHal::ConfigComponent* parent = row.parent(*this, parentPath);
        if (parent == nullptr) continue;
        // Each id goes through the parent's own remove method, not straight to the list, so that
        // removing a router or an interface still tells the observers first.
        if (!EraseEach(children, [&](uint32_t id) { return row.remove(*parent, id); })) continue;
        event.SetMultiComponentId(ids);
        return true;
    }
    return false;
}

}  // namespace LISP
