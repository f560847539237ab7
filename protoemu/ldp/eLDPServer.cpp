#include "eLDPServer.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "eArchive.h"
#include "eConfigTree.h"
#include "eFilterManager.h"

ELDPServerHooks::~ELDPServerHooks() = default;

ELDPServer::ELDPServer()
{
    m_routers.SetParent(this);
}

ELDPServer::ELDPServer(const ELDPServer& other) : ELDPServer()
{
    Fields().Assign(*this, other);
}

ELDPServer::~ELDPServer() = default;

const EmProto_eHal::ConfigFields<ELDPServer>& ELDPServer::Fields()
{
    using R = ELDPServer;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "ELDPServer::SerializeIn",
        .version = kVersion,
        .base = EmProto_eHal::ConfigBase::kComponent2,
        .baseSince = 8,
        .resetBeforeRead = true,
    };
    // Archives are stored as read: the label exchange is not held on by the
    // OAM labels there.
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_useLabelsForOam>("useLabelsForOam")
            .Setter<&R::SetUseLabelsForOam>()
            .Archived(7)
            .Edit(kFieldUseLabelsForOam),
        F::Member<&R::m_p2mpCapabilityTlvType>("p2mpCapabilityTlvType").Archived(6).Edit(kFieldP2mpCapabilityTlvType),
        F::Member<&R::m_p2mpFecType>("p2mpFecType").Archived(6).Edit(kFieldP2mpFecType),
        F::Member<&R::m_labelExchange>("labelExchange")
            .Setter<&R::SetLabelExchange>()
            .Archived(5)
            .Edit(kFieldLabelExchange),
        F::Member<&R::m_statisticsEnabled>("statisticsEnabled").Archived(4).Edit(kFieldStatisticsEnabled),
        F::Member<&R::m_helloJitter>("helloJitter").Archived(3).Edit(kFieldHelloJitter),
        F::Member<&R::m_discardSelfAdvertisedFecs>("discardSelfAdvertisedFecs")
            .Archived(2)
            .Edit(kFieldDiscardSelfAdvertisedFecs),
        F::Member<&R::m_helloInterval>("helloInterval").Archived(1).Edit(kFieldHelloInterval),
        F::Member<&R::m_helloHoldTime>("helloHoldTime").Archived(1).Edit(kFieldHelloHoldTime),
        F::Member<&R::m_keepAliveInterval>("keepAliveInterval").Archived(1).Edit(kFieldKeepAliveInterval),
        F::Member<&R::m_keepAliveHoldTime>("keepAliveHoldTime").Archived(1).Edit(kFieldKeepAliveHoldTime),
        F::Member<&R::m_targetedHelloInterval>("targetedHelloInterval").Archived(1).Edit(kFieldTargetedHelloInterval),
        F::Member<&R::m_targetedHelloHoldTime>("targetedHelloHoldTime").Archived(1).Edit(kFieldTargetedHelloHoldTime),
        F::Member<&R::m_routers>("routers").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

const EmProto_eHal::EmProto_ETableName& ELDPServer::TableName()
{
    static const EmProto_eHal::EmProto_ETableName name(EmProto_eHal::EProtocolName::LDP().GetName());
    return name;
}

void ELDPServer::RootPath(EmProto_EComponentId& path)
{
    path = EmProto_EComponentId(std::vector<uint32_t>{kRootId});
}

void ELDPServer::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    // A root written without content (a host that sends no LDP
    // configuration) is read as the defaults.
    if (ar.Remaining() < 2) return;
    Fields().Read(*this, ar);
}

template <class Call>
void ELDPServer::Notify(Call call)
{
    if (m_hooks) m_hooks->Notify(call);
}

void ELDPServer::SetLabelExchange(bool on)
{
    m_labelExchange = on || m_useLabelsForOam;
}

void ELDPServer::SetUseLabelsForOam(bool on)
{
    m_useLabelsForOam = on;
    if (on) m_labelExchange = true;
}

void ELDPServer::SetEnabled(bool on)
{
    Notify([&](ELDPServerHooks& h) { h.OnServerEnable(*this, on); });
    m_enabled = on;
    if (m_enableObserver) m_enableObserver(on);
}

void ELDPServer::AddHooks(const char* name, std::shared_ptr<ELDPServerHooks> hooks)
{
    if (!hooks || name == nullptr) return;
    if (!m_hooks) m_hooks = std::make_unique<ELDPServerHooksHolder>();
    // A replaced hook is told it leaves, as one removed would be.
    m_hooks->Detach(name, *this);
    m_hooks->Attach(name, hooks, *this);
}

void ELDPServer::RemoveHooks(const char* name)
{
    if (m_hooks && name != nullptr) m_hooks->Detach(name, *this);
}

uint32_t ELDPServer::AddRouter(const ELDPRouter& router)
{
    const uint32_t id = EmProto_eHal::ConfigTree::AddCopyOf(m_routers, router);
    Notify([&](ELDPServerHooks& h) { h.OnRouterAdd(*this, id); });
    return id;
}

bool ELDPServer::RemoveRouter(uint32_t id)
{
    Notify([&](ELDPServerHooks& h) { h.OnRouterRemove(*this, id); });
    return m_routers.EraseByID(id);
}

void ELDPServer::SetFilters(EFilterManagerBase& filters)
{
    const uint16_t port = kPort;
    filters.AddUDPPorts(1, &port);
    filters.AddTCPPorts(1, &port);
}

void ELDPServer::ClearFilters(EFilterManagerBase& filters)
{
    const uint16_t port = kPort;
    filters.RemoveUDPPorts(1, &port);
    filters.RemoveTCPPorts(1, &port);
}

// --- path classification ----------------------------------------------------

namespace {

// One kind of the tree by the list tags of its path: an object's path has
// an ID after each tag, its list's ends with the last tag.
struct PathShape {
    std::array<uint32_t, 4> tags;
    unsigned depth;
    int object;
    int list;
};

constexpr PathShape kShapes[] = {
    {{1}, 1, ELDPServer::kKindRouter, ELDPServer::kKindRouterList},
    {{1, 1}, 2, ELDPServer::kKindInterface, ELDPServer::kKindInterfaceList},
    {{1, 2}, 2, ELDPServer::kKindAdvertisingFecRange, ELDPServer::kKindAdvertisingFecRangeList},
    {{1, 3}, 2, ELDPServer::kKindRequestingFecRange, ELDPServer::kKindRequestingFecRangeList},
    {{1, 6}, 2, ELDPServer::kKindL2InterfaceRange, ELDPServer::kKindL2InterfaceRangeList},
    {{1, 9}, 2, ELDPServer::kKindIncludeIpFecRange, ELDPServer::kKindIncludeIpFecRangeList},
    {{1, 19}, 2, ELDPServer::kKindMulticastLeafRange, ELDPServer::kKindMulticastLeafRangeList},
    {{1, 20}, 2, ELDPServer::kKindMulticastRootRange, ELDPServer::kKindMulticastRootRangeList},
    {{1, 1, 1}, 3, ELDPServer::kKindTargetedPeer, ELDPServer::kKindTargetedPeerList},
    {{1, 1, 10}, 3, ELDPServer::kKindAtmLabelRange, ELDPServer::kKindAtmLabelRangeList},
    {{1, 6, 3}, 3, ELDPServer::kKindL2VCRange, ELDPServer::kKindL2VCRangeList},
    {{1, 19, 9}, 3, ELDPServer::kKindLeafTrafficRange, ELDPServer::kKindLeafTrafficRangeList},
    {{1, 19, 10}, 3, ELDPServer::kKindLeafOpaqueValue, ELDPServer::kKindLeafOpaqueValueList},
    {{1, 20, 7}, 3, ELDPServer::kKindRootTrafficRange, ELDPServer::kKindRootTrafficRangeList},
    {{1, 20, 8}, 3, ELDPServer::kKindRootOpaqueValue, ELDPServer::kKindRootOpaqueValueList},
    {{1, 6, 3, 17}, 4, ELDPServer::kKindL2VplsMacRange, ELDPServer::kKindL2VplsMacRangeList},
    {{1, 6, 3, 20}, 4, ELDPServer::kKindL2MacVlanRange, ELDPServer::kKindL2MacVlanRangeList},
};

// Whether the path's tags (its odd elements) begin with the shape's.
bool HasTags(const std::vector<uint32_t>& path, const PathShape& shape)
{
    if (path.size() < 2 * shape.depth) return false;
    for (unsigned i = 0; i < shape.depth; ++i) {
        if (path[2 * i + 1] != shape.tags[i]) return false;
    }
    return true;
}

}  // namespace

int ELDPServer::GetObjectKind(const EmProto_EComponentId& path)
{
    const std::vector<uint32_t>& p = path.AsVector();
    for (const PathShape& shape : kShapes) {
        if (!HasTags(p, shape)) continue;
        if (p.size() == 2 * shape.depth) return shape.list;
        if (p.size() == 2 * shape.depth + 1) return shape.object;
    }
    return kKindNone;
}

uint32_t ELDPServer::GetIdOfKind(const EmProto_EComponentId& path, int kind)
{
    const std::vector<uint32_t>& p = path.AsVector();
    for (const PathShape& shape : kShapes) {
        if (!HasTags(p, shape)) continue;
        if (kind == shape.list) return p[2 * shape.depth - 1];
        if (kind == shape.object && p.size() > 2 * shape.depth) return p[2 * shape.depth];
    }
    return 0;
}

// --- the lookups by name --------------------------------------------------------

namespace T = LDPTree;

ELDPRouter* ELDPServer::GetRouter(const EmProto_EComponentId& p, int m) { return Find<T::Router>(p, m); }
ELDPServer::RouterList* ELDPServer::GetRouterList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::Router>(p, m);
}
ELDPInterface* ELDPServer::GetInterface(const EmProto_EComponentId& p, int m) { return Find<T::Interface>(p, m); }
ELDPRouter::InterfaceList* ELDPServer::GetInterfaceList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::Interface>(p, m);
}
ELDPAdvertisingFecRange* ELDPServer::GetAdvertisingFecRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::AdvertisingFecRange>(p, m);
}
ELDPRouter::AdvertisingFecRangeList* ELDPServer::GetAdvertisingFecRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::AdvertisingFecRange>(p, m);
}
ELDPRequestingFecRange* ELDPServer::GetRequestingFecRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::RequestingFecRange>(p, m);
}
ELDPRouter::RequestingFecRangeList* ELDPServer::GetRequestingFecRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::RequestingFecRange>(p, m);
}
ELDPTargetedPeer* ELDPServer::GetTargetedPeer(const EmProto_EComponentId& p, int m)
{
    return Find<T::TargetedPeer>(p, m);
}
ELDPInterface::TargetedPeerList* ELDPServer::GetTargetedPeerList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::TargetedPeer>(p, m);
}
ELDPMulticastLeafRange* ELDPServer::GetMulticastLeafRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::MulticastLeafRange>(p, m);
}
ELDPRouter::MulticastLeafRangeList* ELDPServer::GetMulticastLeafRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::MulticastLeafRange>(p, m);
}
ELDPMulticastLRTrafficRange* ELDPServer::GetLeafTrafficRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::LeafTrafficRange>(p, m);
}
ELDPMulticastLeafRange::TrafficList* ELDPServer::GetLeafTrafficRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::LeafTrafficRange>(p, m);
}
EMulticastLDPConfigOpaqueValueElement* ELDPServer::GetLeafOpaqueValue(const EmProto_EComponentId& p, int m)
{
    return Find<T::LeafOpaqueValue>(p, m);
}
ELDPMulticastLeafRange::OpaqueValueList* ELDPServer::GetLeafOpaqueValueList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::LeafOpaqueValue>(p, m);
}
ELDPMulticastRootRange* ELDPServer::GetMulticastRootRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::MulticastRootRange>(p, m);
}
ELDPRouter::MulticastRootRangeList* ELDPServer::GetMulticastRootRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::MulticastRootRange>(p, m);
}
ELDPMulticastRRTrafficRange* ELDPServer::GetRootTrafficRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::RootTrafficRange>(p, m);
}
ELDPMulticastRootRange::TrafficList* ELDPServer::GetRootTrafficRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::RootTrafficRange>(p, m);
}
EMulticastLDPConfigOpaqueValueElement* ELDPServer::GetRootOpaqueValue(const EmProto_EComponentId& p, int m)
{
    return Find<T::RootOpaqueValue>(p, m);
}
ELDPMulticastRootRange::OpaqueValueList* ELDPServer::GetRootOpaqueValueList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::RootOpaqueValue>(p, m);
}
ELDPIncludeIpFecRange* ELDPServer::GetIncludeIpFecRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::IncludeIpFecRange>(p, m);
}
ELDPRouter::IncludeIpFecRangeList* ELDPServer::GetIncludeIpFecRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::IncludeIpFecRange>(p, m);
}
ELDPAtmLabelRangeComponent* ELDPServer::GetAtmLabelRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::AtmLabelRange>(p, m);
}
ELDPInterface::AtmLabelRangeList* ELDPServer::GetAtmLabelRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::AtmLabelRange>(p, m);
}
EVPN::ConfigL2InterfaceRange* ELDPServer::GetL2InterfaceRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2InterfaceRange>(p, m);
}
ELDPRouter::InterfaceRangeList* ELDPServer::GetL2InterfaceRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2InterfaceRange>(p, m);
}
EVPN::ConfigL2VCRange* ELDPServer::GetL2VCRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2VCRange>(p, m);
}
EVPN::ConfigL2InterfaceRange::VCRangeList* ELDPServer::GetL2VCRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2VCRange>(p, m);
}
EVPN::ConfigL2VplsMacRange* ELDPServer::GetL2VplsMacRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2VplsMacRange>(p, m);
}
EVPN::ConfigL2VCRange::VplsMacRangeList* ELDPServer::GetL2VplsMacRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2VplsMacRange>(p, m);
}
EVPN::ConfigL2MacVlanRange* ELDPServer::GetL2MacVlanRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2MacVlanRange>(p, m);
}
EVPN::ConfigL2VCRange::MacVlanRangeList* ELDPServer::GetL2MacVlanRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2MacVlanRange>(p, m);
}
EVPN::ConfigL2IPRange* ELDPServer::GetL2IPRange(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2IPRange>(p, m);
}
EVPN::ConfigL2VCRange::IpRangeList* ELDPServer::GetL2IPRangeList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2IPRange>(p, m);
}
EVPN::ConfigL2VCMultiSegment* ELDPServer::GetL2VCMultiSegment(const EmProto_EComponentId& p, int m)
{
    return Find<T::L2VCMultiSegment>(p, m);
}
EVPN::ConfigL2VCRange::MultiSegmentList* ELDPServer::GetL2VCMultiSegmentList(const EmProto_EComponentId& p, int m)
{
    return FindList<T::L2VCMultiSegment>(p, m);
}

void ELDPServer::ClearEnableStates()
{
    RouterList& routers = GetRouters();
    for (auto r = routers.Begin(); r != routers.End(); ++r) {
        ELDPRouter* router = routers.GetItem(r);
        if (router == nullptr) continue;
        router->ClearPriorEnableState();
        ELDPRouter::InterfaceList& interfaces = router->GetInterfaces();
        for (auto i = interfaces.Begin(); i != interfaces.End(); ++i) {
            ELDPInterface* iface = interfaces.GetItem(i);
            if (iface == nullptr) continue;
            iface->ClearEnableState();
            ELDPInterface::TargetedPeerList& peers = iface->GetTargetedPeers();
            for (auto p = peers.Begin(); p != peers.End(); ++p) {
                if (ELDPTargetedPeer* peer = peers.GetItem(p)) peer->ClearEnableState();
            }
        }
    }
}
