// Configuration events of the IS-IS handler: a router or interface that
// starts builds its router's level databases and engines on the router's
// first usable interface, one that stops removes them, and every other
// object is announced to its router's databases as command 5 (started) or
// 6 (stopped); field edits go as command 28. An object's kind is the shape
// of its ID path: the server, then pairs of list index and local id.
#include <algorithm>
#include <cstdio>

#include "eClock.h"
#include "eConfigEvent.h"
#include "eISISInterface.h"
#include "eISISProtocolHandler.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "ePort.h"
#include "eSettings.h"
#include "eTrace.h"

namespace {

enum class Kind {
    kNone,
    kRouter,
    kInterface,
    kRouteRange,
    kGrid,              // 10
    kMulticastMac,      // 11
    kUnicastMac,        // 12
    kFirstGroupRange,   // 33
    kSecondGroupRange,  // 34
    kL2Grid,            // 43
    kNetworkTopology,   // 44
    kL2TopologyRange,   // 61
    kSpbmNetworkRange,  // 66
    kCustomTlv,         // 68
    kFirstMappingServer,   // 74
    kSecondMappingServer,  // 75
    kBierSubDomain,        // 76
    kSrv6Locator,          // 77
    kFlexAlgorithm,        // 78
    kSrv6AdjSid,           // interface list 19
    kInterfaceFlexAlgoApps,  // interface list 20
    kInterestedVlanRange,    // 61, range, 4, VLAN range
    kEndSid,                 // 77, locator, 14, SID
    kTopologyNode,           // 44, topology, 1, node
    kTopologyLink,           // 44, topology, 2, link
    kTopologyNodeRange,      // 44, topology, 1, node, 9, range
    kIsidRange,              // ..., 6, I-SID range
};

Kind KindOf(const EmProto_EComponentId& path)
{
    const std::vector<uint32_t>& p = path.AsVector();
    switch (p.size()) {
        case 3:
            return p[1] == 1 ? Kind::kRouter : Kind::kNone;
        case 5:
            switch (p[3]) {
                case 1: return Kind::kInterface;
                case 2: return Kind::kRouteRange;
                case 10: return Kind::kGrid;
                case 11: return Kind::kMulticastMac;
                case 12: return Kind::kUnicastMac;
                case 33: return Kind::kFirstGroupRange;
                case 34: return Kind::kSecondGroupRange;
                case 43: return Kind::kL2Grid;
                case 44: return Kind::kNetworkTopology;
                case 61: return Kind::kL2TopologyRange;
                case 66: return Kind::kSpbmNetworkRange;
                case 68: return Kind::kCustomTlv;
                case 74: return Kind::kFirstMappingServer;
                case 75: return Kind::kSecondMappingServer;
                case 76: return Kind::kBierSubDomain;
                case 77: return Kind::kSrv6Locator;
                case 78: return Kind::kFlexAlgorithm;
                default: return Kind::kNone;
            }
        case 7:
            if (p[3] == 1 && p[5] == 19) return Kind::kSrv6AdjSid;
            if (p[3] == 1 && p[5] == 20) return Kind::kInterfaceFlexAlgoApps;
            if (p[3] == 61 && p[5] == 4) return Kind::kInterestedVlanRange;
            if (p[3] == 77 && p[5] == 14) return Kind::kEndSid;
            if (p[3] == 44 && p[5] == 1) return Kind::kTopologyNode;
            if (p[3] == 44 && p[5] == 2) return Kind::kTopologyLink;
            return Kind::kNone;
        case 9:
            if (p[3] == 44 && p[5] == 1 && p[7] == 9) return Kind::kTopologyNodeRange;
            if (p[7] == 6) return Kind::kIsidRange;
            return Kind::kNone;
        default:
            return Kind::kNone;
    }
}

// The kinds whose commands only an enabled router receives.
bool NeedsEnabledRouter(Kind kind)
{
    switch (kind) {
        case Kind::kRouteRange:
        case Kind::kFirstMappingServer:
        case Kind::kSecondMappingServer:
        case Kind::kFlexAlgorithm:
        case Kind::kBierSubDomain:
        case Kind::kSrv6Locator:
        case Kind::kEndSid:
        case Kind::kSrv6AdjSid:
        case Kind::kInterfaceFlexAlgoApps:
            return true;
        default:
            return false;
    }
}

// The kinds a router remembers once started, in the order an interface
// start announces them again.
constexpr Kind kRemembered[] = {Kind::kFirstMappingServer, Kind::kSecondMappingServer, Kind::kFlexAlgorithm,
                                Kind::kBierSubDomain, Kind::kSrv6Locator};

bool IsRemembered(Kind kind)
{
    for (Kind k : kRemembered) {
        if (k == kind) return true;
    }
    return kind == Kind::kEndSid;
}

// Whether a remembered object still exists in the configuration.
bool Resolves(const EISISServer& server, const EmProto_EComponentId& id, Kind kind)
{
    constexpr int exact = EISISProtocolHandler::kExact;
    switch (kind) {
        case Kind::kFirstMappingServer: return server.FindFirstSRMappingServer(id, exact) != nullptr;
        case Kind::kSecondMappingServer: return server.FindSecondSRMappingServer(id, exact) != nullptr;
        case Kind::kFlexAlgorithm: return server.FindRouterFlexAlgo(id, exact) != nullptr;
        case Kind::kBierSubDomain: return server.FindBierSubDomain(id, exact) != nullptr;
        case Kind::kSrv6Locator: return server.FindSRv6Locator(id, exact) != nullptr;
        case Kind::kEndSid: return server.FindSRv6EndSID(id, exact) != nullptr;
        default: return false;
    }
}

// The locator above an End SID.
EmProto_EComponentId LocatorOf(const EmProto_EComponentId& endSid)
{
    const std::vector<uint32_t>& p = endSid.AsVector();
    return EmProto_EComponentId(std::vector<uint32_t>(p.begin(), p.begin() + 5));
}

}  // namespace

int EISISProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    switch (event.GetCommandType()) {
        case kConfigRestart:
            RestartObjects(event.GetMultiComponentId());
            return 1;
        case kConfigEnable:
        case kConfigAdd:
            StartObjects(event.GetMultiComponentId());
            return 1;
        case kConfigDisable:
        case kConfigRemove:
            StopObjects(event.GetMultiComponentId());
            return 1;
        case kConfigEdit:
            ApplyFieldEdits(event);
            return 1;
        default:
            return ELSProtocolHandler::HandleConfigEvent(event);
    }
}

void EISISProtocolHandler::RestartObjects(const EmProto_EMultiComponentId& ids)
{
    // The databases see the stop as part of a restart.
    SetDeletionFlag(1);
    StopObjects(ids);
    SetDeletionFlag(0);
    StartObjects(ids);
}

void EISISProtocolHandler::AnnounceObject(const EmProto_EComponentId& id, uint16_t command, bool routerMustBeEnabled)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EISISRouter* router = server->FindRouter(id, kPrefix);
    if (router == nullptr || (routerMustBeEnabled && !router->IsEnabled())) {
        return;
    }
    const EmProto_EComponentId routerId = GetRouterComponentId(id);
    PostCommandEventToRouter(command, routerId, id, GetStartFlags(routerId));
}

void EISISProtocolHandler::AddStartedObject(const EmProto_EComponentId& router, const EmProto_EComponentId& id)
{
    EmProto_EAutoLock guard(m_routerLock);
    std::vector<EmProto_EComponentId>& list = m_routers[router].startedObjects;
    // An object started twice is announced once on the next interface start.
    for (const EmProto_EComponentId& held : list) {
        if (held == id) return;
    }
    list.push_back(id);
}

void EISISProtocolHandler::RemoveStartedObject(const EmProto_EComponentId& router, const EmProto_EComponentId& id)
{
    EmProto_EAutoLock guard(m_routerLock);
    auto it = m_routers.find(router);
    if (it == m_routers.end()) return;
    std::vector<EmProto_EComponentId>& list = it->second.startedObjects;
    std::erase(list, id);
}

std::vector<EmProto_EComponentId> EISISProtocolHandler::GetStartedObjects(const EmProto_EComponentId& router)
{
    EmProto_EAutoLock guard(m_routerLock);
    auto it = m_routers.find(router);
    return it == m_routers.end() ? std::vector<EmProto_EComponentId>() : it->second.startedObjects;
}

void EISISProtocolHandler::AnnounceStartedObjects(EISISRouter& router)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EmProto_EComponentId routerId;
    router.GetComponentId(routerId);
    const std::vector<EmProto_EComponentId> started = GetStartedObjects(routerId);
    const unsigned flags = GetStartFlags(routerId);
    for (Kind kind : kRemembered) {
        for (const EmProto_EComponentId& id : started) {
            if (KindOf(id) != kind || !Resolves(*server, id, kind)) continue;
            PostCommandEventToRouter(kCommandStarted, routerId, id, flags);
            if (kind != Kind::kSrv6Locator) continue;
            for (const EmProto_EComponentId& sid : started) {
                if (KindOf(sid) == Kind::kEndSid && LocatorOf(sid) == id && Resolves(*server, sid, Kind::kEndSid)) {
                    PostCommandEventToRouter(kCommandStarted, routerId, sid, flags);
                }
            }
        }
    }
}

void EISISProtocolHandler::StartObjects(const EmProto_EMultiComponentId& ids)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId id;
        if (!ids.GetComponentId(i, id)) continue;
        const Kind kind = KindOf(id);
        if (kind == Kind::kRouter) {
            if (EISISRouter* router = server->FindRouter(id, kExact)) StartRouter(*router);
            continue;
        }
        EISISRouter* router = server->FindRouter(id, kPrefix);
        if (router == nullptr || !router->IsEnabled()) {
            continue;
        }
        if (kind == Kind::kInterface) {
            if (EISISInterface* iface = server->FindInterface(id, kExact)) {
                StartInterface(*router, *iface);
                AnnounceStartedObjects(*router);
            }
            continue;
        }
        if (IsRemembered(kind)) {
            // An End SID counts only below a locator that exists.
            if (kind == Kind::kEndSid && server->FindSRv6Locator(LocatorOf(id), kExact) == nullptr) continue;
            if (!Resolves(*server, id, kind)) continue;
            AddStartedObject(GetRouterComponentId(id), id);
        }
        if (kind != Kind::kNone) {
            AnnounceObject(id, kCommandStarted, NeedsEnabledRouter(kind));
        }
    }
}

void EISISProtocolHandler::StopObjects(const EmProto_EMultiComponentId& ids)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId id;
        if (!ids.GetComponentId(i, id)) continue;
        const Kind kind = KindOf(id);
        switch (kind) {
            case Kind::kNone:
                break;
            case Kind::kInterface:
                StopInterface(id);
                break;
            case Kind::kRouter: {
                // Both levels, whatever the flags say.
                EmProto_EComponentId iface;
                if (FindRouterInterface(id, iface)) {
                    RemoveRouterLevels(id, iface, kLevel1Running | kLevel2Running);
                } else {
                    SetStartFlags(id, 0);
                }
                break;
            }
            case Kind::kFirstMappingServer:
            case Kind::kSecondMappingServer:
                AnnounceObject(id, kCommandStopped, true);
                RemoveStartedObject(GetRouterComponentId(id), id);
                break;
            default:
                // Flexible algorithms, BIER sub-domains, locators and End
                // SIDs stay remembered; an interface start skips those that
                // no longer exist.
                AnnounceObject(id, kCommandStopped, NeedsEnabledRouter(kind));
                break;
        }
    }
}

void EISISProtocolHandler::StartRouter(EISISRouter& router)
{
    EmProto_EComponentId routerId;
    router.GetComponentId(routerId);
    if (router.IsEnabled()) {
        EPort* port = GetPort();
        // The SRv6 SIDs the BGP side hands over reach an SRv6 router only.
        if (router.IsSrv6Enabled() && port != nullptr && port->IsCPFMode()) {
            OpenForwarder();
        }
        ELSInterfaceList& list = router.GetInterfaceList();
        for (auto i = list.Begin(); i != list.End(); ++i) {
            auto* iface = dynamic_cast<EISISInterface*>(list.GetItem(i));
            if (iface != nullptr && iface->IsEnabled() && iface->IsConnected()) {
                StartInterface(router, *iface);
                break;
            }
        }
    }
    uint32_t instance = 0;
    if (FindClientByObject(routerId, kPendingRouterStart, instance, kSameObject)) {
        SendESReply(instance, 0, std::string());
    }
}

void EISISProtocolHandler::WaitForNSMEntry(uint64_t ms)
{
    EmProto_Clock::SleepMs(ms);
}

void EISISProtocolHandler::StartInterface(EISISRouter& router, EISISInterface& iface)
{
    if (!router.IsEnabled() || !iface.IsEnabled()) {
        return;
    }
    EmProto_EComponentId routerId;
    router.GetComponentId(routerId);
    EmProto_EComponentId ifaceId;
    iface.GetComponentId(ifaceId);
    if (!iface.IsConnected()) {
        PostCommandEventToRouter(kCommandStarted, routerId, ifaceId, GetStartFlags(routerId));
        return;
    }
    if (GetStartFlags(routerId) != 0) {
        return;
    }
    EPort* port = GetPort();
    if (port != nullptr && port->IsCPFMode()) {
        const NSMKey key(iface.GetInterfaceItemName(), static_cast<int32_t>(iface.GetInterfaceItemId()));
        auto present = [&] {
            EmProto_EAutoLock guard(m_nsmLock);
            for (const auto& [k, entry] : m_nsmInterfaces) {
                if (entry.GetName() == key.first && entry.GetIfIndex() == key.second) return true;
            }
            return false;
        };
        // The interface's last start may still be leaving NSM.
        if (present()) {
            for (int round = 0; round < kInterfaceWaitRounds; ++round) {
                WaitForNSMEntry(kInterfaceWaitMs);
                if (!present()) break;
                if (round + 1 == kInterfaceWaitRounds) {
                    if (std::FILE* log = std::fopen(EmProto_Path(kProblemLog).c_str(), "w")) {
                        std::fprintf(log, "[%s-%d] ==> while starting entry did not disappear upto 10s.\n",
                                     key.first.c_str(), key.second);
                        std::fclose(log);
                    }
                }
            }
        }
    }
    BuildRouterLevels(routerId, iface, true);
}

void EISISProtocolHandler::StopInterface(const EmProto_EComponentId& id)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    EISISRouter* router = server->FindRouter(id, kPrefix);
    const EmProto_EComponentId routerId = GetRouterComponentId(id);
    EmProto_EComponentId active;
    if (router == nullptr || !router->IsEnabled() || !FindRouterInterface(routerId, active)) {
        return;
    }
    if (active == id) {
        RemoveRouterLevels(routerId, active, GetStartFlags(routerId));
    } else {
        PostCommandEventToRouter(kCommandStopped, routerId, id, GetStartFlags(routerId));
    }
}

void EISISProtocolHandler::ApplyFieldEdits(const EmProto_eHal::EmProto_ConfigEvent& event)
{
    EISISServer* server = GetServer();
    if (server == nullptr) {
        return;
    }
    const EmProto_EComponentId& fields = event.GetComponentId();
    if (fields.GetLength() == 0) {
        return;
    }
    const EmProto_EMultiComponentId& ids = event.GetMultiComponentId();
    for (unsigned i = 0; i < ids.GetCount(); ++i) {
        EmProto_EComponentId id;
        if (!ids.GetComponentId(i, id)) continue;
        if (EISISRouter* router = server->FindRouter(id, kExact)) {
            if (router->IsEnabled()) PostCommandEventToRouter(kCommandEdit, id, fields, GetStartFlags(id));
            continue;
        }
        EISISRouter* owner = server->FindRouter(id, kPrefix);
        if (owner == nullptr || !owner->IsEnabled()) continue;
        const EmProto_EComponentId routerId = GetRouterComponentId(id);
        // One command per edited field, each the object's path and the field.
        for (uint32_t field : fields.AsVector()) {
            PostCommandEventToRouter(kCommandEdit, routerId, id + field, GetStartFlags(routerId));
        }
    }
}
