#include "eOSPF3Router.h"

#include <iterator>

#include "eArchive.h"
#include "eConfigChildRef.h"
#include "eOSPF3Server.h"

namespace {

template <class List>
auto* ItemAt(List& list, size_t index)
{
    using Item = std::remove_pointer_t<decltype(list.GetByID(0))>;
    if (index >= list.Size()) return static_cast<Item*>(nullptr);
    auto it = list.Begin();
    std::advance(it, static_cast<std::ptrdiff_t>(index));
    return list.GetItem(it);
}

template <class List>
uint32_t AddTo(List& list, const typename std::remove_pointer_t<decltype(std::declval<List&>().GetByID(0))>& item)
{
    auto it = list.AddCopy(item);
    return it == list.End() ? 0 : list.GetIDAt(it);
}

template <class List>
void CollectPaths(const List& list, EmProto_EMultiComponentId& ids)
{
    for (auto it = list.Begin(); it != list.End(); ++it) {
        EmProto_EComponentId path;
        if (const auto* item = list.GetItem(it)) item->GetIDPath(path);
        ids.AddComponentId(path);
    }
}

// The SRGB: its count, then that many pairs (missing ones as 0 0, so the
// archive reads back in step); reading appends the pairs and keeps the
// count as read.
void WriteSrgb(const EOSPF3Router& router, EmProto_EArchive& ar)
{
    const auto& ranges = router.GetSrgbRanges();
    ar << router.GetSrgbRangeCount();
    for (uint32_t i = 0; i < router.GetSrgbRangeCount(); ++i) ar << (i < ranges.size() ? ranges[i] : EOSPF3LabelRange{});
}

}  // namespace

EOSPF3Router::EOSPF3Router()
    : m_interfaces(this), m_routeRanges(this), m_userLsaGroups(this), m_networkRanges(this)
{
    // No address until segment routing is configured: family 0.
    m_srPrefixAddress.SetFamilyWord(0);
}

EOSPF3Router::EOSPF3Router(const EOSPF3Router& other)
    : EmProto_eHal::ConfigComponent2(other),
      m_interfaces(this),
      m_routeRanges(this),
      m_userLsaGroups(this),
      m_networkRanges(this)
{
    Fields().Assign(*this, other);
}

// The items go before the router whose hooks they may reach.
EOSPF3Router::~EOSPF3Router()
{
    m_interfaces.Clear();
    m_routeRanges.Clear();
    m_userLsaGroups.Clear();
    m_networkRanges.Clear();
}

void EOSPF3Router::Reset()
{
    Fields().Reset(*this);
    m_parent = nullptr;
}

void EOSPF3Router::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    if (parent == nullptr) return;
    m_parent = dynamic_cast<const EOSPF3Server*>(parent);
}

void EOSPF3Router::GetIDPath(EmProto_EComponentId& path) const
{
    if (m_parent != nullptr) {
        EConfigChildRef<EOSPF3Server>::MakeComponentId(m_parent, EOSPF3Server::kRouterList, m_localId, path);
        return;
    }
    path.Clear();
    path.Append(EOSPF3Server::kRouterList);
    path.Append(m_localId);
}

const EOSPF3HookRegistry* EOSPF3Router::GetServerHooks() const
{
    return m_parent != nullptr ? m_parent->GetHooks() : nullptr;
}

void EOSPF3Router::SetEnabled(bool enabled)
{
    NotifyServerHooks(GetServerHooks(), &EOSPF3ServerHooks::RouterEnabledChanged, *this, enabled);
    m_enabled = enabled;
}

bool EOSPF3Router::GetParamFlag(unsigned field) const
{
    switch (field) {
    case 19: return m_param19;
    case 20: return m_param20;
    case 21: return m_param21;
    case 22: return m_param22;
    case 23: return m_param23;
    case 24: return m_param24;
    default: return false;
    }
}

EOSPF3Interface* EOSPF3Router::GetInterfaceAt(size_t index)
{
    return ItemAt(m_interfaces, index);
}
EOSPF3RouteRange* EOSPF3Router::GetRouteRangeAt(size_t index)
{
    return ItemAt(m_routeRanges, index);
}
EOSPF3UserLSAGroup* EOSPF3Router::GetUserLSAGroupAt(size_t index)
{
    return ItemAt(m_userLsaGroups, index);
}
EOSPF3NetworkRange* EOSPF3Router::GetNetworkRangeAt(size_t index)
{
    return ItemAt(m_networkRanges, index);
}

uint32_t EOSPF3Router::AddInterface(const EOSPF3Interface& iface)
{
    if (!IsInterfaceListEmpty()) return 0;
    return AddTo(m_interfaces, iface);
}
uint32_t EOSPF3Router::AddRouteRange(const EOSPF3RouteRange& range)
{
    return AddTo(m_routeRanges, range);
}
uint32_t EOSPF3Router::AddUserLSAGroup(const EOSPF3UserLSAGroup& group)
{
    return AddTo(m_userLsaGroups, group);
}
uint32_t EOSPF3Router::AddNetworkRange(const EOSPF3NetworkRange& range)
{
    return AddTo(m_networkRanges, range);
}

bool EOSPF3Router::RemoveInterface(uint32_t id)
{
    NotifyServerHooks(GetServerHooks(), &EOSPF3ServerHooks::InterfaceRemoved, *this, id);
    return m_interfaces.EraseByID(id);
}

void EOSPF3Router::CollectRouteRangePaths(EmProto_EMultiComponentId& ids) const
{
    CollectPaths(m_routeRanges, ids);
}
void EOSPF3Router::CollectUserLSAGroupPaths(EmProto_EMultiComponentId& ids) const
{
    CollectPaths(m_userLsaGroups, ids);
}
void EOSPF3Router::CollectNetworkRangePaths(EmProto_EMultiComponentId& ids) const
{
    CollectPaths(m_networkRanges, ids);
}

const EmProto_eHal::ConfigFields<EOSPF3Router>& EOSPF3Router::Fields()
{
    using R = EOSPF3Router;
    using F = EmProto_eHal::ConfigRows<R>;
    // A read starts from the defaults: an older archive lacks the newer
    // fields (the network ranges before version 4, the SRGB pairs, which a
    // read appends, before 12), and they must not survive from the router
    // the archive replaces.
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EOSPF3Router::SerializeIn", .version = kVersion, .resetBeforeRead = true};
    // Each version puts its additions in front of the older ones; version
    // 6 has param11 before param10, which version 5 added.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_parent>("parent").Kept(),
        F::Member<&R::m_srEnabled>("srEnabled").Archived(12),
        F::Member<&R::m_srPrefixAddress>("srPrefixAddress").Archived(12),
        F::Member<&R::m_srParam>("srParam").Archived(12),
        F::Member<&R::m_prefixSidValue>("prefixSidValue").Archived(12),
        F::Member<&R::m_prefixSidAlgorithm>("prefixSidAlgorithm").Archived(12),
        F::Member<&R::m_prefixSidFlagNP>("prefixSidFlagNP").Archived(12),
        F::Member<&R::m_prefixSidFlagM>("prefixSidFlagM").Archived(12),
        F::Member<&R::m_prefixSidFlagE>("prefixSidFlagE").Archived(12),
        F::Member<&R::m_prefixSidFlagV>("prefixSidFlagV").Archived(12),
        F::Member<&R::m_prefixSidFlagL>("prefixSidFlagL").Archived(12),
        F::Member<&R::m_srgbRangeCount>("srgbRangeCount")
            .Through(&WriteSrgb,
                     [](R& r, EmProto_EArchive& ar) {
                         r.m_srgbRangeCount = ar.GetCount("EOSPF3Router::SerializeIn");
                         for (uint32_t i = 0; i < r.m_srgbRangeCount; ++i) {
                             EOSPF3LabelRange range;
                             ar >> range;
                             r.m_srgbRanges.push_back(range);
                         }
                     })
            .Archived(12),
        // Archived with the count.
        F::Member<&R::m_srgbRanges>("srgbRanges"),
        F::Member<&R::m_lsaRetransmitTime>("lsaRetransmitTime").Archived(11).Edit(26).Clamp(kRetransmitRule),
        F::Member<&R::m_lsaRefreshTime>("lsaRefreshTime").Archived(11).Edit(27).Clamp(kRefreshRule),
        F::Hook("component",
                [](R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeIn(ar); },
                [](const R& r, EmProto_EArchive& ar) { r.EmProto_eHal::ConfigComponent2::SerializeOut(ar); })
            .Archived(10),
        F::Member<&R::m_param25>("param25").Archived(9).Edit(25),
        F::Member<&R::m_param12>("param12").Archived(8).Edit(12),
        F::Member<&R::m_param13>("param13").Archived(8).Edit(13).Clamp(kParam13Rule),
        F::Member<&R::m_param14>("param14").Archived(8).Edit(14).Clamp(kModeRule),
        F::Member<&R::m_param15>("param15").Archived(8).Edit(15).Clamp(kNotZeroRule),
        F::Member<&R::m_param16>("param16").Archived(8).Edit(16),
        F::Member<&R::m_param17>("param17").Archived(8).Edit(17).Clamp(kNotZeroRule),
        F::Member<&R::m_param18>("param18").Archived(8).Edit(18).Clamp(kNotZeroRule),
        F::Member<&R::m_param19>("param19").Archived(8).Edit(19),
        F::Member<&R::m_param20>("param20").Archived(8).Edit(20),
        F::Member<&R::m_param21>("param21").Archived(8).Edit(21),
        F::Member<&R::m_param22>("param22").Archived(8).Edit(22),
        F::Member<&R::m_param23>("param23").Archived(8).Edit(23),
        F::Member<&R::m_param24>("param24").Archived(8).Edit(24),
        F::Member<&R::m_flagA>("flagA").Archived(7),
        F::Member<&R::m_flagB>("flagB").Archived(7),
        F::Member<&R::m_param11>("param11").Archived(6).Edit(11),
        F::Member<&R::m_param10>("param10").Archived(5).Edit(10),
        F::Member<&R::m_networkRanges>("networkRanges").Archived(4),
        F::Member<&R::m_param8>("param8").Archived(3).Edit(8),
        F::Member<&R::m_param7>("param7").Archived(2).Edit(7),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_param5>("param5").Archived(1).Edit(5),
        F::Member<&R::m_param6>("param6").Archived(1).Edit(6),
        F::Member<&R::m_routerId>("routerId").Archived(1).Edit(4),
        F::Member<&R::m_interfaces>("interfaces").Archived(1),
        F::Member<&R::m_routeRanges>("routeRanges").Archived(1),
        F::Member<&R::m_userLsaGroups>("userLsaGroups").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
