#include "eOSPF3Server.h"

#include <iterator>
#include <utility>

#include "eArchive.h"
#include "eProtocolName.h"

EOSPF3Server::EOSPF3Server() : m_routers(this) {}

EOSPF3Server::EOSPF3Server(const EOSPF3Server& other) : EmProto_eHal::ConfigComponent2(other), m_routers(this)
{
    Fields().Assign(*this, other);
}

// The routers go before the hooks their objects may still reach.
EOSPF3Server::~EOSPF3Server()
{
    m_routers.Clear();
}

void EOSPF3Server::Swap(EOSPF3Server& other)
{
    Fields().Swap(*this, other);
}

void EOSPF3Server::Reset()
{
    EOSPF3Server fresh;
    Swap(fresh);
}

const std::string& EOSPF3Server::GetProtocolName()
{
    static const std::string name = EmProto_eHal::EProtocolName::OSPF3().GetName();
    return name;
}

void EOSPF3Server::GetIDPath(Path& path)
{
    path.Clear();
    path.Append(kRootId);
}

void EOSPF3Server::SetEnabled(bool enabled)
{
    NotifyServerHooks(m_hooks.get(), &EOSPF3ServerHooks::ServerEnabledChanged, *this, enabled);
    m_enabled = enabled;
    if (m_enableListener) m_enableListener->EnabledChanged(enabled);
}

bool EOSPF3Server::AddHooks(const std::string& name, const std::shared_ptr<EOSPF3ServerHooks>& hooks)
{
    if (!hooks) return false;
    if (!m_hooks) m_hooks = std::make_shared<EOSPF3HookRegistry>();
    hooks->Attach(*this);
    m_hooks->Add(name, hooks);
    return true;
}

void EOSPF3Server::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<EOSPF3ServerHooks> hooks = m_hooks->Find(name)) hooks->Detach(*this);
    m_hooks->Remove(name);
}

EOSPF3Router* EOSPF3Server::GetRouterAt(size_t index)
{
    if (index >= m_routers.Size()) return nullptr;
    auto it = m_routers.Begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return m_routers.GetItem(it);
}

uint32_t EOSPF3Server::AddRouter(const EOSPF3Router& router)
{
    auto it = m_routers.AddCopy(router);
    const uint32_t id = it == m_routers.End() ? 0 : m_routers.GetIDAt(it);
    NotifyServerHooks(m_hooks.get(), &EOSPF3ServerHooks::RouterAdded, *this, id);
    return id;
}

bool EOSPF3Server::RemoveRouter(uint32_t id)
{
    NotifyServerHooks(m_hooks.get(), &EOSPF3ServerHooks::RouterRemoved, *this, id);
    return m_routers.EraseByID(id);
}

void EOSPF3Server::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    if (ar.Remaining() < 2) return;
    Fields().Read(*this, ar);
}

const EmProto_eHal::ConfigFields<EOSPF3Server>& EOSPF3Server::Fields()
{
    using R = EOSPF3Server;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EOSPF3Server::SerializeIn",
                                                       .version = kVersion,
                                                       .base = EmProto_eHal::ConfigBase::kComponent2,
                                                       .baseSince = 4};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_param3>("param3").Archived(3).Edit(kFieldParam3),
        F::Member<&R::m_param4>("param4").Archived(3).Edit(kFieldParam4),
        F::Member<&R::m_param2>("param2").Archived(2).Edit(kFieldParam2),
        F::Member<&R::m_routers>("routers").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- lookups by path ------------------------------------------------------------------

namespace {

bool Ends(const EOSPF3Server::Ids& path, size_t pos, int mode)
{
    return mode != EOSPF3Server::kMatchExact || pos == path.size();
}

// The item of `list` whose id is the element at `pos`.
template <class List>
auto* ItemOf(List* list, const EOSPF3Server::Ids& path, size_t& pos, int mode)
{
    using Item = std::remove_pointer_t<decltype(list->GetByID(0))>;
    if (list == nullptr || pos >= path.size()) return static_cast<Item*>(nullptr);
    Item* item = list->GetByID(path[pos]);
    if (item == nullptr) return static_cast<Item*>(nullptr);
    ++pos;
    return Ends(path, pos, mode) ? item : nullptr;
}

}  // namespace

// The first element is the server's and is not compared.
EOSPF3RouterList* EOSPF3Server::GetRouterList(const Ids& path, size_t& pos, int mode)
{
    if (path.size() < 2 || path[1] != kRouterList) return nullptr;
    pos = 2;
    return Ends(path, pos, mode) ? &m_routers : nullptr;
}

EOSPF3Router* EOSPF3Server::FindRouter(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetRouterList(path, pos, kMatchPrefix), path, pos, mode);
}

template <class List>
List* EOSPF3Server::ListOfRouter(const Ids& path, size_t& pos, int mode, uint32_t selector,
                                 List& (EOSPF3Router::*list)())
{
    EOSPF3Router* router = FindRouter(path, pos, kMatchPrefix);
    if (router == nullptr) return nullptr;
    if (pos < path.size()) {
        if (path[pos] != selector) return nullptr;
        ++pos;
    }
    return Ends(path, pos, mode) ? &(router->*list)() : nullptr;
}

EOSPF3InterfaceList* EOSPF3Server::GetInterfaceList(const Ids& path, size_t& pos, int mode)
{
    return ListOfRouter(path, pos, mode, EOSPF3Router::kInterfaceList, &EOSPF3Router::GetInterfaceList);
}
EOSPF3Interface* EOSPF3Server::FindInterface(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetInterfaceList(path, pos, kMatchPrefix), path, pos, mode);
}
EOSPF3RouteRangeList* EOSPF3Server::GetRouteRangeList(const Ids& path, size_t& pos, int mode)
{
    return ListOfRouter(path, pos, mode, EOSPF3Router::kRouteRangeList, &EOSPF3Router::GetRouteRangeList);
}
EOSPF3RouteRange* EOSPF3Server::FindRouteRange(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetRouteRangeList(path, pos, kMatchPrefix), path, pos, mode);
}
EOSPF3NetworkRangeList* EOSPF3Server::GetNetworkRangeList(const Ids& path, size_t& pos, int mode)
{
    return ListOfRouter(path, pos, mode, EOSPF3Router::kNetworkRangeList, &EOSPF3Router::GetNetworkRangeList);
}
EOSPF3NetworkRange* EOSPF3Server::FindNetworkRange(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetNetworkRangeList(path, pos, kMatchPrefix), path, pos, mode);
}
EOSPF3UserLSAGroupList* EOSPF3Server::GetUserLSAGroupList(const Ids& path, size_t& pos, int mode)
{
    return ListOfRouter(path, pos, mode, EOSPF3Router::kUserLSAGroupList, &EOSPF3Router::GetUserLSAGroupList);
}
EOSPF3UserLSAGroup* EOSPF3Server::FindUserLSAGroup(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetUserLSAGroupList(path, pos, kMatchPrefix), path, pos, mode);
}
EOSPF3UserLSAList* EOSPF3Server::GetUserLSAList(const Ids& path, size_t& pos, int mode)
{
    EOSPF3UserLSAGroup* group = FindUserLSAGroup(path, pos, kMatchPrefix);
    if (group == nullptr) return nullptr;
    if (pos < path.size()) {
        if (path[pos] != kUserLSAList) return nullptr;
        ++pos;
    }
    return Ends(path, pos, mode) ? &group->GetUserLSAs() : nullptr;
}
EOSPF3UserLSA* EOSPF3Server::FindUserLSA(const Ids& path, size_t& pos, int mode)
{
    return ItemOf(GetUserLSAList(path, pos, kMatchPrefix), path, pos, mode);
}

#define OSPF3_WHOLE_PATH_LOOKUP(Result, Name)                \
    Result* EOSPF3Server::Name(const Ids& path, int mode)    \
    {                                                        \
        size_t pos = 0;                                      \
        return Name(path, pos, mode);                        \
    }
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3RouterList, GetRouterList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3Router, FindRouter)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3InterfaceList, GetInterfaceList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3Interface, FindInterface)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3RouteRangeList, GetRouteRangeList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3RouteRange, FindRouteRange)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3NetworkRangeList, GetNetworkRangeList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3NetworkRange, FindNetworkRange)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3UserLSAGroupList, GetUserLSAGroupList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3UserLSAGroup, FindUserLSAGroup)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3UserLSAList, GetUserLSAList)
OSPF3_WHOLE_PATH_LOOKUP(EOSPF3UserLSA, FindUserLSA)
#undef OSPF3_WHOLE_PATH_LOOKUP

// --- classifying paths ----------------------------------------------------------------

namespace {

// The steps of a path below the router list, in the order they may come:
// each is a selector and an id, with the kinds of a path ending at the
// selector and at the id. The user LSA pair follows only a group pair.
struct PathStep {
    uint32_t selector;
    int listKind;
    int objectKind;
    bool optional;
};

constexpr PathStep kRouterSteps[] = {
    {EOSPF3Router::kInterfaceList, EOSPF3Server::kKindInterfaceList, EOSPF3Server::kKindInterface, true},
    {EOSPF3Router::kRouteRangeList, EOSPF3Server::kKindRouteRangeList, EOSPF3Server::kKindRouteRange, true},
    {EOSPF3Router::kNetworkRangeList, EOSPF3Server::kKindNetworkRangeList, EOSPF3Server::kKindNetworkRange, true},
    {EOSPF3Router::kUserLSAGroupList, EOSPF3Server::kKindUserLSAGroupList, EOSPF3Server::kKindUserLSAGroup, false},
    {EOSPF3UserLSAGroup::kUserLSAList, EOSPF3Server::kKindUserLSAList, EOSPF3Server::kKindUserLSA, false},
};

// Walks the path, calling `at(kind, index)` for every place it passes;
// returns the kind of the last place it recognised: a path that goes on
// below an object (an interface's accessor, [.., 1, I, 11]) names that
// object.
template <class At>
int WalkPath(const EOSPF3Server::Ids& path, At at)
{
    if (path.size() < 2 || path[1] != EOSPF3Server::kRouterList) return EOSPF3Server::kKindNone;
    at(EOSPF3Server::kKindRouterList, 1);
    if (path.size() == 2) return EOSPF3Server::kKindRouterList;
    at(EOSPF3Server::kKindRouter, 2);
    size_t pos = 3;
    int kind = EOSPF3Server::kKindRouter;
    for (const PathStep& step : kRouterSteps) {
        if (pos == path.size()) return kind;
        if (path[pos] != step.selector) {
            if (step.optional) continue;
            return kind;
        }
        // A user LSA pair follows only a group pair.
        if (step.objectKind == EOSPF3Server::kKindUserLSA && kind != EOSPF3Server::kKindUserLSAGroup) return kind;
        at(step.listKind, pos);
        if (++pos == path.size()) return step.listKind;
        at(step.objectKind, pos);
        kind = step.objectKind;
        ++pos;
    }
    return kind;
}

}  // namespace

int EOSPF3Server::ClassifyPath(const Ids& path)
{
    return WalkPath(path, [](int, size_t) {});
}

uint32_t EOSPF3Server::GetIdOfKind(const Ids& path, int kind)
{
    uint32_t id = 0;
    WalkPath(path, [&](int at, size_t index) {
        if (at == kind) id = path[index];
    });
    return id;
}
