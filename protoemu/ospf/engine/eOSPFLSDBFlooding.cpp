// The link-state database's own LSAs: the flood list and its two flood
// runs, the router LSA (RFC 2328 12.4.1) with the traffic-engineering LSAs
// (RFC 3630), the network LSA of the designated router (RFC 2328 12.4.2),
// received copies of the router's own LSAs (RFC 2328 13.4), and the
// changes of the interface, its DR and its neighbour.
#include <arpa/inet.h>

#include <algorithm>

#include "eOSPFEngineWords.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSAOpaque.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFStateMachine.h"
#include "eOSPFTeTlv.h"

using ELocal = EOSPFLSDBInterface::ELocalUserLSA;
using Link = EOSPFLSARouterInterfaceDescription;

namespace {

using EOSPFEngineWords::AgeOf;
using EOSPFEngineWords::MakeLink;
using EOSPFEngineWords::WordOf;

constexpr uint32_t kAllOnes = 0xFFFFFFFFu;

uint32_t WordOf(const EmProto_EBlob& b)
{
    uint32_t w = 0;
    if (b.GetSize() >= 4) std::memcpy(&w, b.GetData(), 4);
    return w;
}

}  // namespace

// --- flood list ----------------------------------------------------------------

void EOSPFLSDBInterface::AddUserLSAHeaders(ELocalUserLSA& object, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !object.pending || !object.copy || !object.IsActive()) {
        return;
    }
    object.pending = false;
    object.installTime = Now() - 1;
    if (object.sent) {
        object.resent = true;
    }
    object.sent = true;
    EOSPFLSABase& lsa = object.copy->GetLSA();
    EOSPFLSAHeader h = lsa.GetHeader();
    h.lsType = lsa.GetLSType();
    h.lsAge = object.flush ? AgeOf(maxAgeSeconds) : 1;
    if (!EOSPFLSAKey::IsRangeType(h.lsType)) {
        list.emplace(EOSPFLSAKey::Of(h), h);
        return;
    }
    // LS types 3, 5 and 7 stand for NumberOfLSAs link-state IDs.
    const uint32_t count = object.copy->GetNumberOfLSAs();
    const uint32_t step = object.copy->GetIncrementLinkStateIdBy();
    uint32_t id = ntohl(h.linkStateId);
    for (;;) {
        const uint32_t taken = object.collectionCounter++;
        if (taken >= count) break;
        h.linkStateId = htonl(id);
        list.emplace(EOSPFLSAKey::Of(h), h);
        if (step == 0 || id > kAllOnes - step) break;
        id += step;
    }
}

void EOSPFLSDBInterface::AddLearnedLSAHeaders(ELocalUserLSA& entry, EOSPFHeaderSet& list)
{
    if (stateMachine == nullptr || !entry.pending || !entry.copy || !entry.IsActive()) {
        return;
    }
    entry.pending = false;
    EOSPFLSAHeader h = entry.copy->GetLSA().GetHeader();
    h.lsType = entry.copy->GetLSA().GetLSType();
    list.emplace(EOSPFLSAKey::Of(h), h);
}

void EOSPFLSDBInterface::CollectFloodHeaders(EOSPFHeaderSet& list)
{
    for (auto& entry : localUserLSAs) {
        AddUserLSAHeaders(*entry.second, list);
    }
    AddUserLSAHeaders(routerLsa, list);
    if (networkLsa) {
        AddUserLSAHeaders(*networkLsa, list);
    }
    AddUserLSAHeaders(teLinkLsa, list);
    AddUserLSAHeaders(teRouterLsa, list);
    AddUserLSAHeaders(routerInfoLsa, list);
    AddUserLSAHeaders(extPrefixLsa, list);
    AddUserLSAHeaders(extLinkLsa, list);
    for (auto& entry : flushedLSAs) {
        AddUserLSAHeaders(*entry.second, list);
    }
    for (auto& entry : flushedRangeLSAs) {
        AddUserLSAHeaders(*entry.second, list);
    }
    for (auto& range : routeRanges) AddRouteRangeHeaders(*range, list);
    for (auto& mapping : srMappings) AddSingleLSAHeader(*mapping, list);
    for (auto& subDomain : bierSubDomains) AddSingleLSAHeader(*subDomain, list);
    for (auto& grid : networkRanges) AddNetworkRangeHeaders(*grid, list);
    for (auto& range : withdrawnRouteRanges) AddRouteRangeHeaders(*range, list);
    for (auto& mapping : withdrawnSrMappings) AddSingleLSAHeader(*mapping, list);
    for (auto& subDomain : withdrawnBierSubDomains) AddSingleLSAHeader(*subDomain, list);
    for (auto& grid : withdrawnNetworkRanges) AddNetworkRangeHeaders(*grid, list);
}

void EOSPFLSDBInterface::FloodLocalObjects()
{
    if (stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    CollectFloodHeaders(floodList);
    if (floodList.empty()) {
        return;
    }
    if (IsTraceEnabled(7)) {
        stateMachine->Trace(7, "Interface " + GetInterfaceAddress().ToString() + " Flooding " +
                                   std::to_string(floodList.size()) + " LSAs\n");
    }
    interfaceStateMachine->QueueForFlooding(floodList);
    floodList.clear();
}

void EOSPFLSDBInterface::FloodLearnedLSAs()
{
    if (stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    for (auto& entry : learnedLSAs) {
        AddLearnedLSAHeaders(*entry.second, floodList);
    }
    if (floodList.empty()) {
        return;
    }
    if (IsTraceEnabled(7)) {
        stateMachine->Trace(7, "Interface " + GetInterfaceAddress().ToString() + " Flooding " +
                                   std::to_string(floodList.size()) + " LSAs\n");
    }
    interfaceStateMachine->QueueForDRFlooding(floodList);
    floodList.clear();
}

void EOSPFLSDBInterface::RemoveUserLSAHeaders(const ELocalUserLSA& object)
{
    const EOSPFLSAHeader* own = object.GetHeader();
    if (own == nullptr) {
        return;
    }
    if (EOSPFLSAKey::IsRangeType(own->lsType) && object.copy) {
        for (auto it = floodList.begin(); it != floodList.end();) {
            it = UserLSACovers(object, it->second) ? floodList.erase(it) : std::next(it);
        }
        if (neighborList != nullptr) {
            neighborList->RemoveCoveredFromFullNeighbors(
                [&](const EOSPFLSAHeader& h) { return UserLSACovers(object, h); }, EOSPFLSAKey::Of(*own));
        }
        return;
    }
    floodList.erase(EOSPFLSAKey::Of(*own));
    if (neighborList != nullptr) {
        neighborList->RemoveFromFullNeighbors(*own);
    }
}

void EOSPFLSDBInterface::ClearFloodList()
{
    if (neighborList == nullptr || neighborList->AnyAbove(EOSPFNeighborStateMachine::kDown)) {
        return;
    }
    floodList.clear();
    pendingAcks.clear();
}

void EOSPFLSDBInterface::DropFlushedCopies()
{
    // A copy still waiting for its collection has not left yet; it stays
    // until it has.
    for (auto it = flushedLSAs.begin(); it != flushedLSAs.end();) {
        it = it->second->pending ? std::next(it) : flushedLSAs.erase(it);
    }
    for (auto it = flushedRangeLSAs.begin(); it != flushedRangeLSAs.end();) {
        it = it->second->pending ? std::next(it) : flushedRangeLSAs.erase(it);
    }
    auto dropSent = [](auto& withdrawn) {
        withdrawn.erase(std::remove_if(withdrawn.begin(), withdrawn.end(), [](const auto& w) { return !w->pending; }),
                        withdrawn.end());
    };
    dropSent(withdrawnRouteRanges);
    dropSent(withdrawnNetworkRanges);
    dropSent(withdrawnSrMappings);
    dropSent(withdrawnBierSubDomains);
    for (auto& mark : extPrefixIndex) mark.second = false;
}

// --- the router LSA -------------------------------------------------------------

void EOSPFLSDBInterface::StoreBuiltInLSA(ELocalUserLSA& entry, const EOSPFLSABase& lsa, bool enabled)
{
    // A router-wide LSA goes on from the router's last instance, whichever
    // engine made it.
    const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(entry);
    EOSPFRouterOrigin::Guard guard = LockShared(entry);
    if (slot) {
        TakeShared(entry, *slot);
    }
    const bool had = entry.HasCopy();
    const uint32_t old = entry.GetSequence();
    const bool wasWrapping = entry.wrapping;
    entry.copy = std::make_unique<EOSPFUserLSA>(lsa);
    entry.copy->SetEnabled(enabled);
    entry.header.reset();
    if (had) {
        entry.wrapping = wasWrapping;
        AdvanceSequence(entry, old);
    } else {
        entry.SetSequence(EOSPFSequence::kInitial);
    }
    entry.copy->GetLSA().GetHeader().checksumValid = false;
    entry.installTime = Now();
    if (slot) {
        RecordShared(entry, *slot);
    }
}

bool EOSPFLSDBInterface::ComputeRouterLSAFlags(uint8_t& flags) const
{
    flags = 0;
    if (!router) {
        return false;
    }
    if (router->IsRouterASBR() || HasActiveRouteRangeOfOrigin(EOSPFRouteRange::kOriginExternalType1) ||
        HasActiveRouteRangeOfOrigin(EOSPFRouteRange::kOriginExternalType2) ||
        HasActiveRouteRangeOfOrigin(EOSPFRouteRange::kOriginNSSA)) {
        flags |= EOSPFLSARouter::kE;
    }
    if (router->IsRouterABR() || IsAreaBorderRouter() || HasActiveRouteRangeOfOrigin(EOSPFRouteRange::kOriginSummary)) {
        flags |= EOSPFLSARouter::kB;
    }
    return true;
}

void EOSPFLSDBInterface::AppendOwnLinks(std::vector<Link>& links) const
{
    // RFC 2328 12.4.1: what the interface's adjacencies support now.
    const uint32_t metric = interface ? interface->GetMetric() : 1;
    const uint32_t address = GetInterfaceAddressWord();
    const uint32_t mask = GetInterfaceMaskWord();
    const int32_t type = GetNetworkType();
    const int32_t state = interfaceStateMachine != nullptr ? interfaceStateMachine->GetState()
                                                            : EOSPFInterfaceStateMachine::kDown;
    auto fullNeighbor = [this]() -> uint32_t {
        if (neighborList == nullptr) return 0;
        for (const auto& entry : neighborList->GetNeighbors()) {
            if (entry.second->GetState() == EOSPFNeighborStateMachine::kFull) return entry.second->GetRouterId();
        }
        return 0;
    };
    if (type == ELSInterface::kNetworkPointToPoint || type == 3) {
        if (const uint32_t neighbor = fullNeighbor()) {
            links.push_back(MakeLink(Link::kPointToPoint, neighbor, address, metric));
        }
        // An interface without an address is unnumbered: it has no subnet to
        // describe (RFC 2328 12.4.1.1), and a stub to 0.0.0.0 would be
        // taken by the peer as a route.
        if (address == 0) {
            return;
        }
        if (type == 3) {
            links.push_back(MakeLink(Link::kStub, address, kAllOnes, 0));
        } else {
            links.push_back(MakeLink(Link::kStub, address & mask, mask, metric));
        }
        return;
    }
    // Broadcast: a transit link once the DR is adjacent (RFC 2328 12.4.1.2),
    // else a stub link to the subnet.
    bool transit = false;
    if (state == EOSPFInterfaceStateMachine::kDR) {
        transit = neighborList != nullptr && neighborList->AnyAbove(EOSPFNeighborStateMachine::kLoading);
    } else if (drRouterId != 0 && neighborList != nullptr) {
        auto dr = neighborList->FindByRouterId(drRouterId);
        transit = dr && dr->GetState() == EOSPFNeighborStateMachine::kFull;
    }
    if (transit && !drAddress.IsUnset()) {
        links.push_back(MakeLink(Link::kTransit, WordOf(drAddress), address, metric));
    } else if (address != 0) {
        links.push_back(MakeLink(Link::kStub, address & mask, mask, metric));
    }
}

void EOSPFLSDBInterface::AppendSimulatedLinks(const EOSPFInterface& config, std::vector<Link>& links) const
{
    const EmProto_EIPMaskedAddress masked = config.GetIPAddress();
    uint32_t address = 0, mask = 0;
    std::memcpy(&address, masked.GetAddressBytes(), 4);
    std::memcpy(&mask, masked.GetMaskBytes(), 4);
    const uint32_t metric = config.GetMetric();
    if (config.GetAdvertiseNetworkRange()) {
        const EOSPFNetworkRange* range = config.GetFirstNetworkRange();
        links.push_back(MakeLink(Link::kPointToPoint, range != nullptr ? range->EntryRouterID() : address,
                                 address, metric));
        links.push_back(MakeLink(Link::kStub, address & mask, mask, metric));
        return;
    }
    switch (config.GetLinkType()) {
    case 1:
        links.push_back(MakeLink(Link::kPointToPoint, WordOf(config.GetNeighborRouterID()), address, metric));
        links.push_back(MakeLink(Link::kStub, address & mask, mask, metric));
        break;
    case 3:
        links.push_back(MakeLink(Link::kStub, address & mask, mask, metric));
        break;
    default:
        links.push_back(MakeLink(Link::kTransit, address, address, metric));
        break;
    }
}

void EOSPFLSDBInterface::BuildRouterLinks(std::vector<Link>& links, uint8_t& flags) const
{
    ComputeRouterLSAFlags(flags);
    if (!router) {
        return;
    }
    const uint32_t own = stateMachine != nullptr ? stateMachine->GetInterfaceId() : 0;
    bool ownSeen = false;
    const ELSInterfaceList& list = router->GetInterfaceList();
    for (auto it = list.Begin(); it != list.End(); ++it) {
        const auto* config = dynamic_cast<const EOSPFInterface*>(list.GetItem(it));
        if (config == nullptr) continue;
        if (stateMachine != nullptr && config->GetLocalId() == own) {
            // This engine's interface: its own adjacencies decide.
            ownSeen = true;
            AppendOwnLinks(links);
        } else if (!config->IsEnabled()) {
            continue;
        } else if (config->IsConnected()) {
            // Another engine runs it: its links are what that engine last
            // told the router's originator.
            if (routerOrigin) {
                if (std::optional<std::vector<Link>> told = routerOrigin->GetOwnLinks(config->GetLocalId())) {
                    links.insert(links.end(), told->begin(), told->end());
                    continue;
                }
            }
            // No engine runs it: its adjacencies are not known.
            const EmProto_EIPMaskedAddress masked = config->GetIPAddress();
            uint32_t address = 0, mask = 0;
            std::memcpy(&address, masked.GetAddressBytes(), 4);
            std::memcpy(&mask, masked.GetMaskBytes(), 4);
            if (address != 0) {
                links.push_back(MakeLink(Link::kStub, address & mask, mask, config->GetMetric()));
            }
        } else {
            AppendSimulatedLinks(*config, links);
        }
    }
    if (!ownSeen && interface) {
        AppendOwnLinks(links);
    }
    if (router->SegmentRoutingEnabled && router->AdvertiseNodeSid) {
        links.push_back(MakeLink(Link::kStub, routerId, kAllOnes, 0));
    }
    // Same-area ranges are stub links of the router LSA.
    for (const auto& range : routeRanges) {
        if (!range->IsActive() || range->range.GetOrigin() != EOSPFRouteRange::kOriginStub) continue;
        const uint32_t n = range->RouteCount();
        for (uint32_t i = 0; i < n; ++i) {
            EmProto_EIPMaskedAddress route;
            if (!range->range.GetRoute(i, route)) break;
            uint32_t address = 0, mask = 0;
            const EmProto_EIPAddress network = route.GetNetworkAddress();
            std::memcpy(&address, network.GetAddressBytes(), 4);
            std::memcpy(&mask, route.GetMaskBytes(), 4);
            links.push_back(MakeLink(Link::kStub, address, mask, range->range.GetMetric()));
        }
    }
}

void EOSPFLSDBInterface::BuildRouterLSA()
{
    if (!router) {
        return;
    }
    // The links are told and the LSA built and recorded in one step, so
    // that no engine of the router builds from links older than another's.
    EOSPFRouterOrigin::Guard guard = LockShared(routerLsa);
    if (routerOrigin && stateMachine != nullptr) {
        routerOrigin->SetOwnLinks(this, stateMachine->GetInterfaceId(), OwnLinks());
    }
    EOSPFLSARouter lsa;
    uint8_t flags = 0;
    BuildRouterLinks(lsa.links, flags);
    routerLsaFlags = flags;
    lsa.flags = flags;
    routerLsaCheckNeeded = false;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSRouter;
    h.linkStateId = routerId;
    h.advertisingRouter = routerId;
    h.options = static_cast<uint8_t>(GetOptions() & EOSPFInterface::kOptionE);
    lsa.SetHeader(h);
    StoreBuiltInLSA(routerLsa, lsa, router->GetGenerateRouterLSA());
    if (guard.owns_lock()) {
        guard.unlock();
    }
    UpdateOpaqueOption();
    rangeStubLinks = ActiveStubRangeRoutes();
    ExportOwnLsaChange(routerLsa);
}

bool EOSPFLSDBInterface::RouterLSALinksChanged() const
{
    const auto* current = dynamic_cast<const EOSPFLSARouter*>(routerLsa.GetLSA());
    if (current == nullptr || !router) {
        return false;
    }
    std::vector<Link> links;
    uint8_t flags = 0;
    BuildRouterLinks(links, flags);
    return links != current->links || flags != current->flags;
}

void EOSPFLSDBInterface::MarkRouterLSAForFlooding()
{
    BuildRouterLSA();
    routerLsa.MarkPending();
}

void EOSPFLSDBInterface::CheckRouterLSAFlags()
{
    uint8_t flags = 0;
    if (!ComputeRouterLSAFlags(flags)) {
        return;
    }
    if (flags == routerLsaFlags && !routerLsaCheckNeeded) {
        return;
    }
    BuildRouterLSA();
    if (AnyNeighborBeyondExStart()) {
        routerLsa.MarkPending();
        ScheduleFlood(100);
    }
}

void EOSPFLSDBInterface::ReoriginateRouterLSA()
{
    MarkRouterLSAForFlooding();
    ScheduleFlood(100);
}

// --- traffic-engineering LSAs -------------------------------------------------------

void EOSPFLSDBInterface::BuildTELSAs()
{
    // The Link TLV describes this interface; the Router Address belongs to
    // the router and stays while any of its interfaces does TE.
    const bool on = interface && router && interface->IsEnabled() && interface->IsTEEnabled();
    const bool routerOn = RouterHasTEInterface();
    if (!routerOn) {
        EOSPFRouterOrigin::Guard guard = LockShared(teRouterLsa);
        const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(teRouterLsa);
        if (slot) {
            TakeShared(teRouterLsa, *slot);
        }
        const bool had = teRouterLsa.HasCopy();
        WithdrawTELSA(teRouterLsa);
        if (slot && had) {
            RecordShared(teRouterLsa, *slot);
        }
    }
    if (!on) {
        WithdrawTELSA(teLinkLsa);
    }
    if ((!on && !routerOn) || !interface) {
        UpdateOpaqueOption();
        return;
    }
    const uint32_t routerLocal = router->GetLocalId();
    const uint32_t interfaceLocal = interface->GetLocalId();
    const EmProto_ETrafficEngineeringData& te = interface->GetTrafficEngineeringData();
    const bool broadcast = GetNetworkType() == ELSInterface::kNetworkBroadcast;

    EOSPFTeTlvLink link;
    EOSPFTeTlvSubFieldLinkType linkType;
    linkType.SetByte(broadcast ? 2 : 1);
    link.SetSubField(linkType);
    EOSPFTeTlvSubFieldLinkID linkId;
    if (broadcast) {
        linkId.SetIPAddress(drAddress);
    } else {
        EmProto_EIPAddress neighbor;
        neighbor.Set(reinterpret_cast<const unsigned char*>(&neighborRouterId), EmProto_EIPAddress::kFamilyIPv4);
        linkId.SetIPAddress(neighbor);
    }
    link.SetSubField(linkId);
    EOSPFTeTlvSubFieldLocalIP local;
    local.SetIPAddress(GetInterfaceAddress());
    link.SetSubField(local);
    if (!broadcast) {
        EOSPFTeTlvSubFieldRemoteIP remote;
        remote.SetIPAddress(neighborAddress);
        link.SetSubField(remote);
    }
    EOSPFTeTlvSubFieldMetric metric;
    metric.SetUnsigned(te.GetTEMetric());
    link.SetSubField(metric);
    EOSPFTeTlvSubFieldMaxBandwidth maxBandwidth;
    maxBandwidth.SetBandwidth(te.GetMaxBandwidth());
    link.SetSubField(maxBandwidth);
    EOSPFTeTlvSubFieldMaxResBandwidth maxReservable;
    maxReservable.SetBandwidth(te.GetMaxReservableBandwidth());
    link.SetSubField(maxReservable);
    EOSPFTeTlvSubFieldUnreservedBandwidth unreserved;
    for (unsigned p = 0; p < EmProto_ETrafficEngineeringData::kPriorities; ++p) {
        unreserved.SetUnreservedBandwidth(p, te.GetUnreservedBandwidth(p));
    }
    link.SetSubField(unreserved);
    EOSPFTeTlvSubFieldResourceClass resourceClass;
    resourceClass.SetUnsigned(te.GetAdminGroup());
    link.SetSubField(resourceClass);

    auto build = [&](ELocal& entry, EOSPFTeTlvField& tlv, uint32_t opaqueId) {
        EOSPFLSAOpaqueArea lsa;
        lsa.SetBodyFromTeTlv(tlv);
        EOSPFLSAHeader h;
        h.lsType = kOSPFLSOpaqueArea;
        h.linkStateId = MakeTeLinkStateId(opaqueId);
        h.advertisingRouter = routerId;
        h.options = static_cast<uint8_t>(GetOptions() & EOSPFInterface::kOptionE);
        lsa.SetHeader(h);
        StoreBuiltInLSA(entry, lsa, true);
    };
    if (on) {
        build(teLinkLsa, link, (((routerLocal << 8) | interfaceLocal) & 0x7FFFFF) | 0x800000);
    }
    if (routerOn) {
        EOSPFTeTlvRouter address;
        EmProto_EIPAddress id;
        id.Set(reinterpret_cast<const unsigned char*>(&routerId), EmProto_EIPAddress::kFamilyIPv4);
        address.SetRouterAddress(id);
        build(teRouterLsa, address, (routerLocal & 0x7FFFFF) | 0x800000);
    }
    UpdateOpaqueOption();
}

// --- interface, DR and neighbour changes ---------------------------------------------

void EOSPFLSDBInterface::SetInterfaceEnabled(const EOSPFInterface& config, bool enable)
{
    if (!router) {
        return;
    }
    ELSInterfaceList& list = router->GetInterfaceList();
    ELSInterface* stored = list.GetByID(config.GetLocalId());
    if (stored == nullptr || stored->IsEnabled() == enable) {
        return;
    }
    if (enable) {
        EOSPFInterface enabled(config);
        enabled.SetEnabled(true);
        AddNetworkRanges(enabled);
    } else if (const auto* ospf = dynamic_cast<const EOSPFInterface*>(stored)) {
        RemoveNetworkRange(*ospf);
    }
    list.ModifyByID(config.GetLocalId(), config);
    stored->SetEnabled(enable);
    BuildRouterLSA();
    OnLSDBChanged(true);
    if (AnyNeighborBeyondExStart()) {
        routerLsa.MarkPending();
        ScheduleFlood(100);
    }
}

bool EOSPFLSDBInterface::RemoveInterface(uint32_t localId)
{
    if (!router) {
        return false;
    }
    ELSInterfaceList& list = router->GetInterfaceList();
    const ELSInterface* stored = list.GetByID(localId);
    const bool wasEnabled = stored != nullptr && stored->IsEnabled();
    if (const auto* ospf = dynamic_cast<const EOSPFInterface*>(stored)) {
        RemoveNetworkRange(*ospf);
    }
    const bool removed = list.EraseByID(localId);
    if (stored != nullptr && wasEnabled) {
        BuildRouterLSA();
        OnLSDBChanged(true);
        if (AnyNeighborBeyondExStart()) {
            routerLsa.MarkPending();
            ScheduleFlood(100);
        }
    }
    return removed;
}

void EOSPFLSDBInterface::AddInterface(const EOSPFInterface& config)
{
    if (!router) {
        return;
    }
    ELSInterfaceList& list = router->GetInterfaceList();
    if (list.GetByID(config.GetLocalId()) != nullptr) {
        RemoveInterface(config.GetLocalId());
    }
    list.AddCopyWithID(config.GetLocalId(), config);
    if (config.IsEnabled()) {
        AddNetworkRanges(config);
        BuildRouterLSA();
        OnLSDBChanged(true);
        if (AnyNeighborBeyondExStart()) {
            routerLsa.MarkPending();
            ScheduleFlood(100);
        }
    }
}

void EOSPFLSDBInterface::OnDRChange()
{
    if (interfaceStateMachine != nullptr && neighborList != nullptr) {
        drRouterId = interfaceStateMachine->GetDRRouterId();
        bdrRouterId = interfaceStateMachine->GetBDRRouterId();
        auto addressOf = [this](uint32_t id, EmProto_EIPAddress& out) {
            out.Reset(EmProto_EIPAddress::kFamilyIPv4);
            if (id == 0) {
                return;
            }
            if (id == routerId) {
                out = GetInterfaceAddress();
            } else if (auto n = neighborList->FindByRouterId(id)) {
                out = n->GetAddress();
            }
        };
        addressOf(drRouterId, drAddress);
        addressOf(bdrRouterId, bdrAddress);
    }
    MarkRouterLSAForFlooding();
    BuildTELSAs();
    if (teLinkLsa.HasCopy()) teLinkLsa.MarkPending();
    if (teRouterLsa.HasCopy()) teRouterLsa.MarkPending();
    OriginateSRRouterInformationLSA();
    if (routerInfoLsa.HasCopy()) routerInfoLsa.MarkPending();
    OriginateSRExtendedPrefixLSA();
    if (extPrefixLsa.HasCopy()) extPrefixLsa.MarkPending();
    OriginateSRExtendedLinkLSA();
    if (extLinkLsa.HasCopy()) extLinkLsa.MarkPending();
}

void EOSPFLSDBInterface::OnNeighborIdUpdate()
{
    neighborRouterId = 0;
    neighborAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    if (neighborList != nullptr && !neighborList->GetNeighbors().empty()) {
        const auto& first = neighborList->GetNeighbors().begin()->second;
        neighborRouterId = first->GetRouterId();
        neighborAddress = first->GetAddress();
    }
    BuildRouterLSA();
    BuildTELSAs();
    OriginateSRRouterInformationLSA();
    OriginateSRExtendedPrefixLSA();
    OriginateSRExtendedLinkLSA();
}

// --- the network LSA ---------------------------------------------------------------

void EOSPFLSDBInterface::OriginateNetworkLSA()
{
    const bool isDR = interfaceStateMachine != nullptr &&
                      interfaceStateMachine->GetState() == EOSPFInterfaceStateMachine::kDR;
    const bool anyFull = neighborList != nullptr && neighborList->AnyAbove(EOSPFNeighborStateMachine::kLoading);
    if (!isDR || !anyFull || !router) {
        // RFC 2328 12.4.2: no network LSA without a Full neighbour, and
        // only from the DR; one already advertised is withdrawn.
        FlushNetworkLSA();
        return;
    }
    bool had = false;
    uint32_t previous = 0;
    if (networkLsa && networkLsa->HasCopy()) {
        had = true;
        previous = networkLsa->GetSequence();
    } else {
        // After a flush the next instance continues its numbers.
        EOSPFLSAHeader probe;
        probe.lsType = kOSPFLSNetwork;
        probe.linkStateId = GetInterfaceAddressWord();
        probe.advertisingRouter = routerId;
        auto flushed = flushedLSAs.find(EOSPFLSAKey::Of(probe));
        if (flushed != flushedLSAs.end()) {
            had = true;
            previous = flushed->second->GetSequence();
        }
    }
    EOSPFLSANetwork lsa;
    EOSPFLSAHeader h;
    h.lsType = kOSPFLSNetwork;
    h.linkStateId = GetInterfaceAddressWord();
    h.advertisingRouter = routerId;
    h.options = static_cast<uint8_t>(GetOptions() & EOSPFInterface::kOptionE);
    lsa.SetHeader(h);
    EmProto_EIPAddress mask;
    mask.Set(interfaceAddress.GetMaskBytes(), EmProto_EIPAddress::kFamilyIPv4);
    lsa.networkMask = mask;
    lsa.attachedRouters.push_back(routerId);
    for (const auto& entry : neighborList->GetNeighbors()) {
        if (entry.second->GetState() == EOSPFNeighborStateMachine::kFull) {
            lsa.attachedRouters.push_back(entry.second->GetRouterId());
        }
    }
    auto entry = std::make_unique<ELocal>();
    entry->copy = std::make_unique<EOSPFUserLSA>(lsa);
    entry->copy->SetEnabled(true);
    if (had) {
        if (networkLsa) entry->wrapping = networkLsa->wrapping;
        AdvanceSequence(*entry, previous);
    } else {
        entry->SetSequence(EOSPFSequence::kInitial);
    }
    entry->MarkPending();
    entry->installTime = Now();
    networkLsa = std::move(entry);
    UpdateOpaqueOption();
    if (bgpLs.IsModeSet()) ExportLocalLSAToBGPLS(*networkLsa, kExportLearned, true);
}

void EOSPFLSDBInterface::FlushNetworkLSA()
{
    // Gone before the change is told, which may originate anew.
    std::unique_ptr<ELocal> old = std::move(networkLsa);
    if (!old || !old->HasCopy()) {
        return;
    }
    old->wrapping = false;
    old->MarkFlush();
    const EOSPFLSAKey key = EOSPFLSAKey::Of(*old->GetHeader());
    flushedLSAs.erase(key);
    flushedLSAs.emplace(key, std::move(old));
    OnLSDBChanged(true);
    ScheduleFlood(100);
    if (bgpLs.IsModeSet()) {
        auto& flushed = flushedLSAs.find(key)->second;
        ExportLocalLSAToBGPLS(*flushed, kExportLearned, false);
    }
}

// --- database changes and own LSAs received ---------------------------------------------

void EOSPFLSDBInterface::OnLSDBChanged(bool topologyChange)
{
    if (!router) {
        return;
    }
    const bool rebuild = router->GetGracefulRestart() && router->GetRebuildAdjForLSDBChange();
    const bool leaveHelper = topologyChange && router->GetSupportForRFC3623() && router->GetStrictLSAChecking();
    if (!rebuild && !leaveHelper) {
        return;
    }
    const bool helpingEnded = neighborList != nullptr && neighborList->OnDatabaseChanged(rebuild, leaveHelper);
    // The network LSA kept listing a helped neighbour; once helping ended
    // it is built again and sent (else a new instance waits for a refresh).
    if (helpingEnded && interfaceStateMachine != nullptr &&
        interfaceStateMachine->GetState() == EOSPFInterfaceStateMachine::kDR) {
        OriginateNetworkLSA();
        ScheduleFlood(100);
    }
}

int EOSPFLSDBInterface::HandleSelfOriginatedLSA(const EOSPFLSABase& lsa, bool& scheduled)
{
    if (stateMachine == nullptr) {
        return 1;
    }
    const EOSPFLSAHeader& received = lsa.GetHeader();
    const bool own = IsSelfOriginated(received);
    const bool maxAged = static_cast<int32_t>(received.lsAge) >= maxAgeSeconds;
    ELocal* entry = nullptr;
    RouteRangeList::iterator range;
    SRMappingList::iterator mapping;
    BierSubDomainList::iterator subDomain;
    NetworkRangeList::iterator grid;
    if (own && FindActiveRouteRangeForHeader(received, range)) {
        entry = range->get();
    } else if ((entry = FindOriginatingUserLSA(received)) != nullptr) {
    } else if (FindSRMappingForHeader(received, mapping)) {
        entry = mapping->get();
    } else if (FindBierSubDomainForHeader(received, subDomain)) {
        entry = subDomain->get();
    } else if (FindActiveNetworkRangeForHeader(received, grid)) {
        entry = grid->get();
    }
    if (entry != nullptr) {
        const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(*entry);
        EOSPFRouterOrigin::Guard guard = LockShared(*entry);
        if (slot) {
            TakeShared(*entry, *slot);
            if (IsSharedInstance(*entry, received)) {
                return 0;
            }
        }
        if (!maxAged && !EOSPFSequence::IsNewer(received.lsSequenceNumber, entry->GetSequence()) &&
            (entry->sent || entry->GetSequence() != received.lsSequenceNumber)) {
            return 0;
        }
        // RFC 2328 13.4: the router's own LSA comes back newer than it
        // knows (or flushed); it continues from the received instance.
        AdvanceSequence(*entry, received.lsSequenceNumber);
        entry->MarkPending();
        entry->installTime = Now();
        scheduled = true;
        if (slot) {
            RecordShared(*entry, *slot);
        }
        return 0;
    }
    if (!own) {
        return 1;
    }
    if (received.lsAge >= EOSPFLSAHeader::kMaxAge) {
        // Already being flushed: flushing it again would bounce between the
        // routers for as long as one of them floods it back.
        return 0;
    }
    // Premature ageing of an LSA this router no longer originates.
    EOSPFUserLSA user(lsa);
    user.SetEnabled(true);
    auto stale = std::make_unique<ELocal>(user, Now());
    const uint32_t seq = received.lsSequenceNumber;
    stale->SetSequence(seq == EOSPFSequence::kMax ? seq : (seq + 1 == 0x80000000u ? EOSPFSequence::kInitial : seq + 1));
    stale->MarkFlush();
    stale->copy->GetLSA().GetHeader().checksumValid = false;
    scheduled = true;
    const EOSPFLSAKey key = EOSPFLSAKey::Of(received);
    if (flushedLSAs.find(key) == flushedLSAs.end()) {
        flushedLSAs.emplace(key, std::move(stale));
    }
    return 0;
}
