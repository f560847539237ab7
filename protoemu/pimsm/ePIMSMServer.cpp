#include "ePIMSMServer.h"

#include <vector>

#include "eArchive.h"
#include "eConfigTree.h"
#include "eFilterManager.h"

// The port support library's capability query (bit 8 of the port's filter
// capabilities). The library reaches it through its host process; a host
// without it leaves this null, and the port has no PIM hardware filter.
extern "C" int PortSupportsPIMHwFilter(void) __attribute__((weak));

namespace ePIMSM {

namespace {

// The PIM message types (RFC 7761 section 4.9) the port's hardware filter
// passes: Hello, Register, Register-Stop, Join/Prune, Bootstrap, C-RP
// Advertisement.
constexpr uint8_t kPimTypeJoinPrune = 3;
constexpr uint8_t kPimTypes[] = {0, 1, 2, kPimTypeJoinPrune, 4, 8};
constexpr uint8_t kPimTypesWithoutJoinPrune[] = {0, 1, 2, 4, 8};

EPIMSMServer::HwFilterQuery& HwFilterAnswer()
{
    static EPIMSMServer::HwFilterQuery query;
    return query;
}

}  // namespace

EPIMSMServer::EPIMSMServer() { m_routers.SetParent(this); }

EPIMSMServer::EPIMSMServer(const EPIMSMServer& other) : EPIMSMServer() { Fields().Assign(*this, other); }

EPIMSMServer::~EPIMSMServer() = default;

const EmProto_eHal::ConfigFields<EPIMSMServer>& EPIMSMServer::Fields()
{
    using R = EPIMSMServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EPIMSMServer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 14,
        .resetBeforeRead = true,
        .line = 351,
    };
    // Versions 7 and 9 carry the filter block, 8 does not; values are
    // stored as read.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_param16>("param16").Archived(13).Edit(16),
        F::Member<&R::m_param15>("param15").Archived(12).Edit(15),
        F::Member<&R::m_skipJoinPruneHwFilter>("skipJoinPruneHwFilter").Archived(11).Edit(kFieldSkipJoinPruneHwFilter),
        F::Member<&R::m_param13>("param13").Archived(10).Edit(13),
        F::Hook("srcIpFilters", &R::ReadFilters, &R::WriteFilters).Archived(9),
        F::Member<&R::m_param10>("param10").Archived(8).Edit(10),
        F::Member<&R::m_param9>("param9").Archived(8).Edit(9),
        F::Hook("srcIpFilters", &R::ReadFilters, &R::WriteFilters).Archived(7, 7),
        F::Member<&R::m_param8>("param8").Archived(6).Edit(8),
        F::Member<&R::m_param7>("param7").Archived(5).Edit(7),
        F::Member<&R::m_param6>("param6").Archived(4).Edit(6),
        F::Member<&R::m_param5>("param5").Archived(3).Edit(5),
        F::Member<&R::m_rateControlEnabled>("rateControlEnabled").Archived(2).Edit(kFieldRateControl),
        F::Member<&R::m_param3>("param3").Archived(2).Edit(3),
        F::Member<&R::m_param4>("param4").Archived(2).Edit(4).Clamp(kParam4Rule),
        F::Member<&R::m_routers>("routers").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_srcIpFilterMode>("srcIpFilterMode").Edit(kFieldSrcIpFilterMode),
        F::Member<&R::m_srcIpFilters>("srcIpFilters").Unlisted().Edit(kFieldSrcIpFilters).OnEdit(&R::EditFilters),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows, &R::AfterRead);
    return kFields;
}

void EPIMSMServer::WriteFilters(const EPIMSMServer& s, EmProto_EArchive& ar)
{
    ar << s.m_srcIpFilterMode;
    WriteFilterList(ar, s.m_srcIpFilters);
}

void EPIMSMServer::ReadFilters(EPIMSMServer& s, EmProto_EArchive& ar)
{
    ar >> s.m_srcIpFilterMode;
    ReadFilterList(ar, s.m_srcIpFilters);
    // Mode 0 of the old archives filtered nothing: it reads as the mode that
    // passes every IPv4 source.
    if (s.m_srcIpFilterMode == 0) {
        s.m_srcIpFilterMode = 1;
        s.SetSrcIpFiltersFromText("0.0.0.0/32");
    }
}

bool EPIMSMServer::EditFilters(EmProto_eHal::EditSelection<EPIMSMServer> selection, EmProto_eHal::FieldIterator,
                               EmProto_eHal::FieldIterator, EmProto_EArchive& ar)
{
    std::string text;
    ar >> text;
    for (EPIMSMServer* s : selection) s->SetSrcIpFiltersFromText(text);
    return true;
}

void EPIMSMServer::AfterRead(EPIMSMServer& s, unsigned version)
{
    // Version 2 had one value where version 3 has two.
    if (version == 2) s.m_param5 = s.m_param3;
}

const EmProto_eHal::EmProto_ETableName& EPIMSMServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::PIMSM().GetName());
    return name;
}

void EPIMSMServer::GetIDPath(EmProto_EComponentId& path) const
{
    path = EmProto_EComponentId(std::vector<uint32_t>{kRootId});
}

void EPIMSMServer::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // A root written without content is read as the defaults.
    if (ar.Remaining() < 2) return;
    Fields().Read(*this, ar);
}

template <class Call>
void EPIMSMServer::Notify(Call call)
{
    if (m_hooks) m_hooks->Notify(call);
}

void EPIMSMServer::SetEnabled(bool on)
{
    Notify([&](EPIMSMServerHooks& h) { h.ServerEnabledChanged(*this, on); });
    m_enabled = on;
}

bool EPIMSMServer::SetParam4(uint32_t v)
{
    m_param4 = kParam4Rule(v);
    return m_param4 == v;
}

void EPIMSMServer::SetSrcIpFiltersFromText(const std::string& text)
{
    ParseFilterList(m_srcIpFilters, text, false, EmProto_EIPAddress::kFamilyIPv4);
}

void EPIMSMServer::RegisterHooks(const std::string& name, std::shared_ptr<EPIMSMServerHooks> hooks)
{
    // The registry holds observers only.
    if (!hooks) return;
    if (!m_hooks) m_hooks = std::make_shared<EPIMSMServerHooksHolder>();
    hooks->Attach(*this);
    m_hooks->Add(name, std::move(hooks));
}

void EPIMSMServer::UnregisterHooks(const std::string& name)
{
    if (!m_hooks) return;
    if (std::shared_ptr<EPIMSMServerHooks> hooks = m_hooks->Find(name)) hooks->Detach(*this);
    m_hooks->Remove(name);
}

const EPIMSMRouter* EPIMSMServer::GetRouterAt(uint32_t index) const
{
    return EmProto_eHal::ConfigTree::ItemAt(m_routers, index);
}

uint32_t EPIMSMServer::AddRouterCopy(const EPIMSMRouter& router)
{
    const uint32_t id = EmProto_eHal::ConfigTree::AddCopyOf(m_routers, router);
    Notify([&](EPIMSMServerHooks& h) { h.RouterAdded(*this, id); });
    return id;
}

bool EPIMSMServer::RemoveRouter(uint32_t id)
{
    Notify([&](EPIMSMServerHooks& h) { h.RouterRemoved(*this, id); });
    return m_routers.EraseByID(id);
}

// --- path lookups ------------------------------------------------------------------------

namespace {

constexpr size_t kRouterAt = 2;
constexpr size_t kInterfaceAt = 4;
constexpr size_t kRangeAt = 6;

template <class T>
T* Exact(T* item, const std::vector<uint32_t>& p, size_t end, int mode)
{
    if (item == nullptr || (mode == EPIMSMServer::kMatchExact && p.size() != end)) return nullptr;
    return item;
}

template <class S>
auto RouterOf(S& s, const std::vector<uint32_t>& p) -> decltype(s.GetRouters().GetByID(0))
{
    if (p.size() <= kRouterAt || p[1] != EPIMSMRouter::kListSelector) return nullptr;
    return s.GetRouters().GetByID(p[kRouterAt]);
}

template <class S>
auto InterfaceOf(S& s, const std::vector<uint32_t>& p) -> decltype(RouterOf(s, p)->GetInterfaces().GetByID(0))
{
    auto* router = RouterOf(s, p);
    if (router == nullptr || p.size() <= kInterfaceAt || p[3] != EPIMSMInterface::kListSelector) return nullptr;
    return router->GetInterfaces().GetByID(p[kInterfaceAt]);
}

// A range list of the interface the path names, by its selector.
template <class Range, class S, class GetList>
auto RangeOf(S& s, const std::vector<uint32_t>& p, int mode, GetList list)
    -> decltype(list(*InterfaceOf(s, p)).GetByID(0))
{
    auto* iface = InterfaceOf(s, p);
    if (iface == nullptr || p.size() <= kRangeAt || p[5] != Range::kListSelector) return nullptr;
    return Exact(list(*iface).GetByID(p[kRangeAt]), p, kRangeAt + 1, mode);
}

template <class Range, class S, class GetList>
auto RangeListOf(S& s, const std::vector<uint32_t>& p, int mode, GetList list) -> decltype(&list(*InterfaceOf(s, p)))
{
    auto* iface = InterfaceOf(s, p);
    if (iface == nullptr) return nullptr;
    if (p.size() == kInterfaceAt + 1) return &list(*iface);
    if (p[5] != Range::kListSelector) return nullptr;
    return Exact(&list(*iface), p, kRangeAt, mode);
}

}  // namespace

#define EPIMSM_FIND_BOTH(Name, Type, body)                                                        \
    Type* EPIMSMServer::Find##Name(const EmProto_EComponentId& path, int mode)                     \
    {                                                                                             \
        const std::vector<uint32_t>& p = path.AsVector();                                         \
        auto& s = *this;                                                                          \
        body;                                                                                     \
    }                                                                                             \
    const Type* EPIMSMServer::Find##Name(const EmProto_EComponentId& path, int mode) const         \
    {                                                                                             \
        const std::vector<uint32_t>& p = path.AsVector();                                         \
        auto& s = *this;                                                                          \
        body;                                                                                     \
    }

EPIMSM_FIND_BOTH(Router, EPIMSMRouter, return Exact(RouterOf(s, p), p, kRouterAt + 1, mode))
EPIMSM_FIND_BOTH(Interface, EPIMSMInterface, return Exact(InterfaceOf(s, p), p, kInterfaceAt + 1, mode))
EPIMSM_FIND_BOTH(RouterList, EPIMSMServer::RouterList, {
    if (p.size() < 2) return p.empty() ? nullptr : &s.GetRouters();
    if (p[1] != EPIMSMRouter::kListSelector) return nullptr;
    return Exact(&s.GetRouters(), p, 2, mode);
})
EPIMSM_FIND_BOTH(InterfaceList, EPIMSMRouter::InterfaceList, {
    auto* router = RouterOf(s, p);
    if (router == nullptr) return nullptr;
    if (p.size() == kRouterAt + 1) return &router->GetInterfaces();
    if (p[3] != EPIMSMInterface::kListSelector) return nullptr;
    return Exact(&router->GetInterfaces(), p, kInterfaceAt, mode);
})

#define EPIMSM_FIND_RANGE(X)                                                                                   \
    EPIMSM_FIND_BOTH(X, EPIMSM##X,                                                                             \
                     return RangeOf<EPIMSM##X>(s, p, mode, [](auto& i) -> auto& { return i.Get##X##s(); }))    \
    EPIMSM_FIND_BOTH(X##List, EPIMSMInterface::X##List,                                                        \
                     return RangeListOf<EPIMSM##X>(s, p, mode, [](auto& i) -> auto& { return i.Get##X##s(); }))
EPIMSM_FIND_RANGE(MulticastGroupRange)
EPIMSM_FIND_RANGE(RegisterRange)
EPIMSM_FIND_RANGE(AssertRange)
EPIMSM_FIND_RANGE(DataMDTRange)
EPIMSM_FIND_RANGE(CRPRange)
#undef EPIMSM_FIND_RANGE
#undef EPIMSM_FIND_BOTH

// --- port filters ------------------------------------------------------------------------

void EPIMSMServer::SetHwFilterQuery(HwFilterQuery query) { HwFilterAnswer() = std::move(query); }

bool EPIMSMServer::PortSupportsPIMHwFilter()
{
    const HwFilterQuery& query = HwFilterAnswer();
    if (query) return query();
    return ::PortSupportsPIMHwFilter != nullptr && ::PortSupportsPIMHwFilter() != 0;
}

void EPIMSMServer::SetPimPortFilters(EFilterManagerBase& filters, bool skipJoinPrune)
{
    const uint16_t port = kUdpPort;
    filters.AddUDPPorts(1, &port);
    if (PortSupportsPIMHwFilter()) {
        if (skipJoinPrune) {
            filters.AddPIMTypes(static_cast<int>(std::size(kPimTypesWithoutJoinPrune)), kPimTypesWithoutJoinPrune);
        } else {
            filters.AddPIMTypes(static_cast<int>(std::size(kPimTypes)), kPimTypes);
        }
        return;
    }
    const uint8_t protocol = kIpProtocolPim;
    filters.AddIPProtocols(1, &protocol);
}

void EPIMSMServer::ClearPimPortFilters(EFilterManagerBase& filters)
{
    const uint16_t port = kUdpPort;
    filters.RemoveUDPPorts(1, &port);
    if (PortSupportsPIMHwFilter()) {
        filters.RemovePIMTypes(static_cast<int>(std::size(kPimTypes)), kPimTypes);
        return;
    }
    const uint8_t protocol = kIpProtocolPim;
    filters.RemoveIPProtocols(1, &protocol);
}

}  // namespace ePIMSM
