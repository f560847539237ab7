#include "eMCGMServer.h"

#include <iterator>

#include "eArchive.h"
#include "eMCGMLists.h"

namespace CommandPath = EmProto_eHal::CommandPath;

namespace {

template <class List>
auto McgmItemAt(List& list, unsigned index) -> decltype(list.GetItem(list.Begin()))
{
    if (index >= list.GetCount()) return nullptr;
    auto it = list.Begin();
    std::advance(it, index);
    return list.GetItem(it);
}

bool McgmRefusedEdit(EmProto_eHal::EditSelection<EMCGMServer>, EmProto_eHal::FieldIterator,
                     EmProto_eHal::FieldIterator, EmProto_EArchive&)
{
    return false;
}

}  // namespace

EMCGMServer::EMCGMServer(std::unique_ptr<HostListFactory> hosts, std::unique_ptr<RouterListFactory> routers)
    : m_hostFactory(hosts ? std::move(hosts) : EDefaultFactory<EMCGMHostList>::New()),
      m_routerFactory(routers ? std::move(routers) : EDefaultFactory<EMCGMRouterList>::New()),
      m_hosts(m_hostFactory->Create()),
      m_routers(m_routerFactory->Create())
{
    m_hosts->SetParent(this);
    m_routers->SetParent(this);
}

EMCGMServer::EMCGMServer(const EMCGMServer& other)
    : ConfigComponent2(other),
      m_hostFactory(other.m_hostFactory->CloneFactory()),
      m_routerFactory(other.m_routerFactory->CloneFactory()),
      m_hosts(m_hostFactory->Create()),
      m_routers(m_routerFactory->Create())
{
    m_hosts->SetParent(this);
    m_routers->SetParent(this);
    AssignServer(other);
}

EMCGMServer& EMCGMServer::operator=(const EMCGMServer& other)
{
    if (&other != this) AssignServer(other);
    return *this;
}

EMCGMServer::~EMCGMServer()
{
    // The hosts and routers go before the hooks they may still reach.
    EMCGMServer::Clear();
}

EMCGMServer* EMCGMServer::Clone() const { return new EMCGMServer(*this); }

void EMCGMServer::Assign(const EMCGMServer& other)
{
    if (&other != this) AssignServer(other);
}

void EMCGMServer::AssignServer(const EMCGMServer& other)
{
    Fields().Assign(*this, other);
    m_hosts->Assign(*other.m_hosts);
    m_routers->Assign(*other.m_routers);
    m_hosts->SetParent(this);
    m_routers->SetParent(this);
}

const EmProto_eHal::ConfigFields<EMCGMServer>& EMCGMServer::Fields()
{
    using R = EMCGMServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EMCGMServer::SerializeIn",
        .version = kVersion,
        .oldest = 1,
        .unknownEdit = EmProto_eHal::ConfigUnknownEdit::kError,
        .editFunction = "EMCGMServer::ProcessEdit",
    };
    // Newer versions put what they added in front of the older layout.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_globalOptionFlag>("GlobalOptionFlag").Archived(8).Edit(kFieldGlobalOptionFlag),
        F::Member<&R::m_serverOptionFlag>("ServerOptionFlag").Archived(7).Edit(kFieldServerOptionFlag),
        F::Hook("component", [](R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.ConfigComponent2::SerializeOut(ar); })
            .Archived(6),
        F::Member<&R::m_rateControlParam3>("RateControlParam3").Archived(5).Edit(kFieldRateControlParam3),
        F::Member<&R::m_rateControlParam4>("RateControlParam4").Archived(5).Edit(kFieldRateControlParam4),
        F::Hook("RouterList", [](R& r, EmProto_EArchive& ar) { r.m_routers->SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.m_routers->SerializeOut(ar); })
            .Archived(4),
        F::Member<&R::m_auxiliaryFlag>("AuxiliaryFlag").Archived(3).Edit(kFieldAuxiliaryFlag),
        F::Member<&R::m_leaveOnStop>("LeaveOnStop").Archived(2).Edit(kFieldLeaveOnStop),
        F::Member<&R::m_isEnabled>("IsEnabled").Archived(1),
        F::Member<&R::m_numGroups>("NumGroups").Archived(1).Edit(kFieldNumGroups),
        F::Member<&R::m_timePeriod>("TimePeriod").Archived(1).Edit(kFieldTimePeriod),
        F::Hook("HostList", [](R& r, EmProto_EArchive& ar) { r.m_hosts->SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.m_hosts->SerializeOut(ar); })
            .Archived(1),
        F::Member<&R::m_globalFlagBits>("GlobalFlagBits"),
        F::Member<&R::m_interfaceTable>("interfaceTable").Kept(),
        // The two IDs below the host list's tag that name no field.
        F::Hook("field3", nullptr).Edit(3).OnEdit(&McgmRefusedEdit),
        F::Hook("field4", nullptr).Edit(4).OnEdit(&McgmRefusedEdit),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EMCGMServer::Clear()
{
    m_hosts->Clear();
    m_routers->Clear();
    m_isEnabled = false;
    m_auxiliaryFlag = false;
}

void EMCGMServer::SerializeIn(EmProto_EArchive& ar)
{
    m_hosts->Clear();
    Fields().Read(*this, ar);
}

void EMCGMServer::SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }

bool EMCGMServer::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                              EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    return Fields().Edit(*this, first, last, ar);
}

bool EMCGMServer::ClearWhenEmpty(EmProto_EArchive& ar)
{
    if (ar.Remaining() > 1) return false;
    Clear();
    return true;
}

void EMCGMServer::GetIDPath(Path& path) const
{
    path.Clear();
    path.Append(kRootId);
}

void EMCGMServer::SetEnabled(bool enabled)
{
    NotifyHooks(&EMCGMServerHooks::ServerEnabledChanged, enabled);
    m_isEnabled = enabled;
    if (m_enableListener) m_enableListener->EnabledChanged(enabled);
}

EMCGMHost* EMCGMServer::GetHostAt(unsigned index) { return McgmItemAt(*m_hosts, index); }
const EMCGMHost* EMCGMServer::GetHostAt(unsigned index) const
{
    return McgmItemAt(static_cast<const EMCGMHostList&>(*m_hosts), index);
}
EMCGMRouter* EMCGMServer::GetRouterAt(unsigned index) { return McgmItemAt(*m_routers, index); }
const EMCGMRouter* EMCGMServer::GetRouterAt(unsigned index) const
{
    return McgmItemAt(static_cast<const EMCGMRouterList&>(*m_routers), index);
}

// --- insertion, removal, hooks ----------------------------------------------------------

uint32_t EMCGMServer::AddHost(const EMCGMHost& host)
{
    auto it = m_hosts->AddCopy(host);
    const uint32_t id = it == m_hosts->End() ? 0 : it->first;
    NotifyHooks(&EMCGMServerHooks::HostAdded, id);
    return id;
}

bool EMCGMServer::RemoveHost(uint32_t id)
{
    NotifyHooks(&EMCGMServerHooks::HostRemoved, id);
    return m_hosts->EraseByID(id);
}

uint32_t EMCGMServer::AddRouter(const EMCGMRouter& router)
{
    auto it = m_routers->AddCopy(router);
    const uint32_t id = it == m_routers->End() ? 0 : it->first;
    NotifyHooks(&EMCGMServerHooks::RouterAdded, id);
    return id;
}

bool EMCGMServer::RemoveRouter(uint32_t id)
{
    NotifyHooks(&EMCGMServerHooks::RouterRemoved, id);
    return m_routers->EraseByID(id);
}

void EMCGMServer::AddHooks(const std::string& name, const std::shared_ptr<EMCGMServerHooks>& hooks)
{
    if (!hooks) return;
    if (!m_hooks) m_hooks = std::make_shared<Hooks>();
    hooks->Attach(*this);
    m_hooks->Add(name, hooks);
}

void EMCGMServer::RemoveHooks(const std::string& name)
{
    if (!m_hooks) return;
    std::shared_ptr<EMCGMServerHooks> hooks = m_hooks->Find(name);
    if (!hooks) return;
    hooks->Detach(*this);
    m_hooks->Remove(name);
}

// --- lookups ---------------------------------------------------------------------------

namespace {

// Where the IDs of an item's own path end: past the list's tag and the ID.
constexpr unsigned kMcgmTopItemEnd = 3;

bool McgmListEnds(const EmProto_EComponentId& path, unsigned cursor, int mode)
{
    return mode != EMCGMServer::kMatchExact || cursor == path.GetLength();
}

}  // namespace

EMCGMHostList* EMCGMServer::FindHostList(const Path& path, int mode)
{
    // The root's own ID is not compared.
    if (path.GetLength() < 2 || path.GetId(1) != kHostList) return nullptr;
    return McgmListEnds(path, 2, mode) ? m_hosts.get() : nullptr;
}

const EMCGMHost* EMCGMServer::FindHost(const Path& path, int mode) const
{
    unsigned cursor = 1;
    const EMCGMHost* host = CommandPath::Step(static_cast<const EMCGMHostList&>(*m_hosts), kHostList, path, cursor);
    return CommandPath::Finish(host, path, cursor, mode == kMatchExact);
}

EMCGMHost* EMCGMServer::FindHost(const Path& path, int mode)
{
    return const_cast<EMCGMHost*>(static_cast<const EMCGMServer*>(this)->FindHost(path, mode));
}

EMCGMRouterList* EMCGMServer::FindRouterList(const Path& path, int mode)
{
    if (path.GetLength() < 2 || path.GetId(1) != kRouterList) return nullptr;
    return McgmListEnds(path, 2, mode) ? m_routers.get() : nullptr;
}

const EMCGMRouter* EMCGMServer::FindRouter(const Path& path, int mode) const
{
    unsigned cursor = 1;
    const EMCGMRouter* router =
        CommandPath::Step(static_cast<const EMCGMRouterList&>(*m_routers), kRouterList, path, cursor);
    return CommandPath::Finish(router, path, cursor, mode == kMatchExact);
}

EMCGMRouter* EMCGMServer::FindRouter(const Path& path, int mode)
{
    return const_cast<EMCGMRouter*>(static_cast<const EMCGMServer*>(this)->FindRouter(path, mode));
}

EMCGMGroupRangeList* EMCGMServer::FindGroupRangeList(const Path& path, int mode)
{
    EMCGMHost* host = FindHost(path, kMatchPrefix);
    if (host == nullptr) return nullptr;
    unsigned cursor = kMcgmTopItemEnd;
    if (cursor < path.GetLength()) {
        if (path.GetId(static_cast<int>(cursor)) != EMCGMHost::kGroupRangeList) return nullptr;
        ++cursor;
    }
    return McgmListEnds(path, cursor, mode) ? &host->GetGroupRangeList() : nullptr;
}

const EMCGMGroupRange* EMCGMServer::FindGroupRange(const Path& path, int mode) const
{
    const EMCGMHost* host = FindHost(path, kMatchPrefix);
    if (host == nullptr) return nullptr;
    unsigned cursor = kMcgmTopItemEnd;
    const EMCGMGroupRange* range =
        CommandPath::Step(host->GetGroupRangeList(), EMCGMHost::kGroupRangeList, path, cursor);
    return CommandPath::Finish(range, path, cursor, mode == kMatchExact);
}

EMCGMGroupRange* EMCGMServer::FindGroupRange(const Path& path, int mode)
{
    return const_cast<EMCGMGroupRange*>(static_cast<const EMCGMServer*>(this)->FindGroupRange(path, mode));
}

namespace {

// Where a group range's own path ends.
constexpr unsigned kMcgmGroupRangeEnd = 5;

}  // namespace

EMCGMSourceRangeList* EMCGMServer::FindSourceRangeList(const Path& path, int mode)
{
    EMCGMGroupRange* range = FindGroupRange(path, kMatchPrefix);
    if (range == nullptr) return nullptr;
    unsigned cursor = kMcgmGroupRangeEnd;
    if (cursor < path.GetLength()) {
        if (path.GetId(static_cast<int>(cursor)) != EMCGMGroupRange::kSourceList) return nullptr;
        ++cursor;
    }
    return McgmListEnds(path, cursor, mode) ? &range->GetSourceList() : nullptr;
}

const EMCGMSourceRange* EMCGMServer::FindSourceRange(const Path& path, int mode) const
{
    const EMCGMGroupRange* range = FindGroupRange(path, kMatchPrefix);
    if (range == nullptr) return nullptr;
    unsigned cursor = kMcgmGroupRangeEnd;
    const EMCGMSourceRange* source =
        CommandPath::Step(range->GetSourceList(), EMCGMGroupRange::kSourceList, path, cursor);
    return CommandPath::Finish(source, path, cursor, mode == kMatchExact);
}

EMCGMSourceRange* EMCGMServer::FindSourceRange(const Path& path, int mode)
{
    return const_cast<EMCGMSourceRange*>(static_cast<const EMCGMServer*>(this)->FindSourceRange(path, mode));
}

namespace {

EmProto_EComponentId McgmPathFrom(const std::vector<uint32_t>& ids, size_t position)
{
    if (position >= ids.size()) return EmProto_EComponentId();
    return EmProto_EComponentId(std::vector<uint32_t>(ids.begin() + static_cast<std::ptrdiff_t>(position), ids.end()));
}

}  // namespace

EMCGMHostList* EMCGMServer::FindHostList(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindHostList(McgmPathFrom(ids, position), mode);
}
EMCGMHost* EMCGMServer::FindHost(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindHost(McgmPathFrom(ids, position), mode);
}
EMCGMRouterList* EMCGMServer::FindRouterList(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindRouterList(McgmPathFrom(ids, position), mode);
}
EMCGMRouter* EMCGMServer::FindRouter(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindRouter(McgmPathFrom(ids, position), mode);
}
EMCGMGroupRangeList* EMCGMServer::FindGroupRangeList(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindGroupRangeList(McgmPathFrom(ids, position), mode);
}
EMCGMGroupRange* EMCGMServer::FindGroupRange(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindGroupRange(McgmPathFrom(ids, position), mode);
}
EMCGMSourceRangeList* EMCGMServer::FindSourceRangeList(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindSourceRangeList(McgmPathFrom(ids, position), mode);
}
EMCGMSourceRange* EMCGMServer::FindSourceRange(const std::vector<uint32_t>& ids, size_t position, int mode)
{
    return FindSourceRange(McgmPathFrom(ids, position), mode);
}

// --- uniqueness checks ------------------------------------------------------------------

namespace {

// Whether an enabled item of `list` other than the one at `own` (by ID
// path) answers `clashes`.
template <class List, class Clash>
bool McgmAnyOtherEnabled(const List& list, const EmProto_EComponentId& own, Clash clashes)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* item = list.GetItem(it);
        if (item == nullptr || !item->IsEnabled()) continue;
        EmProto_EComponentId path;
        item->GetIDPath(path);
        if (path == own) continue;
        if (clashes(*item)) return true;
    }
    return false;
}

}  // namespace

bool EMCGMServer::IsInterfaceUnique(const Path& path) const
{
    const EMCGMHost* host = FindHost(path, kMatchExact);
    const EMCGMRouter* router = host == nullptr ? FindRouter(path, kMatchExact) : nullptr;
    if (host == nullptr && router == nullptr) return false;
    Path own;
    const uint32_t interfaceId = host != nullptr ? host->GetInterfaceId() : router->GetInterfaceId();
    if (host != nullptr) {
        host->GetIDPath(own);
    } else {
        router->GetIDPath(own);
    }
    auto sameInterface = [interfaceId](const auto& other) { return other.GetInterfaceId() == interfaceId; };
    return !McgmAnyOtherEnabled(*m_hosts, own, sameInterface) &&
           !McgmAnyOtherEnabled(*m_routers, own, sameInterface);
}

bool EMCGMServer::IsGroupRangeUnique(const Path& path) const
{
    const EMCGMGroupRange* range = FindGroupRange(path, kMatchExact);
    const EMCGMHost* host = range != nullptr ? range->GetParent() : nullptr;
    if (host == nullptr) return false;
    Path own;
    range->GetIDPath(own);
    return !McgmAnyOtherEnabled(host->GetGroupRangeList(), own,
                                [range](const EMCGMGroupRange& other) { return range->Overlaps(other); });
}

bool EMCGMServer::IsSourceRangeUnique(const Path& path) const
{
    const EMCGMSourceRange* source = FindSourceRange(path, kMatchExact);
    const EMCGMGroupRange* range = source != nullptr ? source->GetParent() : nullptr;
    if (range == nullptr) return false;
    const EMCGMSourceRangeList& sources = range->GetSourceList();
    for (auto it = sources.Begin(); it != sources.End(); ++it) {
        const EMCGMSourceRange* other = sources.GetItem(it);
        if (other == nullptr || other == source) continue;
        if (source->Overlaps(*other)) return false;
    }
    return true;
}
