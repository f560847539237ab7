// The link-state database: life cycle, accessors of the configuration
// copies, command events, timers, pending acknowledgements, refresh and
// the event-service replies.
#include "eOSPFLSDBInterface.h"

#include <cstdio>
#include <cstring>

#include "eEngineEventData.h"
#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFNeighborStateMachineList.h"
#include "eOSPFServer.h"
#include "eOSPFHandlerServices.h"
#include "eOSPFStateMachine.h"

EOSPFLSDBInterface::EOSPFLSDBInterface() = default;

EOSPFLSDBInterface::~EOSPFLSDBInterface()
{
    LeaveOrigin();
}

void EOSPFLSDBInterface::Init(EOSPFStateMachine* engine, EOSPFInterfaceStateMachine* ism,
                              EOSPFNeighborStateMachineList* list)
{
    stateMachine = engine;
    interfaceStateMachine = ism;
    neighborList = list;
    if (engine == nullptr) {
        return;
    }
    EOSPFHandlerServices* services = engine->GetServices();
    bgpLs.SetExporter(services != nullptr ? services->GetBgpLsExporter(engine->GetIdPath()) : nullptr);
    JoinOrigin();
    // A refresh period of 0 (a refresh time of 0 or 1 s) would spin.
    const uint32_t period = refreshIntervalSeconds == 0 ? 1 : refreshIntervalSeconds;
    ScheduleTimer(refreshTimer, kRefreshTimer, static_cast<int>(period * 1000));
    if (!GetDiscardLearnedLSAs()) {
        ScheduleTimer(learnedAgeTimer, kLearnedAgeTimer, kLearnedAgeMs);
    }
}

void EOSPFLSDBInterface::ApplyInterfaceConfig(const EOSPFInterface& config)
{
    interface = std::make_unique<EOSPFInterface>(config);
    interfaceAddress = interface->GetIPAddress();
}

void EOSPFLSDBInterface::ApplyRouterConfig(const EOSPFRouter& config)
{
    router = std::make_unique<EOSPFRouter>(config);
    const EmProto_EBlob& id = router->GetRouterId();
    routerId = 0;
    if (id.GetSize() >= 4) {
        std::memcpy(&routerId, id.GetData(), 4);
    }
    maxAgeSeconds = router->GetLSAMaxAgeMinutes() * 60;
    const uint32_t half = router->GetLSARefreshTime() / 2;
    refreshIntervalSeconds = half < kDefaultRefreshSeconds ? half : kDefaultRefreshSeconds;
    // The local objects follow the new configuration.
    RebuildLocalObjects();
    BuildTELSAs();
    OriginateSRRouterInformationLSA();
    OriginateSRExtendedPrefixLSA();
    OriginateSRExtendedLinkLSA();
}

void EOSPFLSDBInterface::Stop()
{
    // The router's other engines no longer describe this interface by
    // what this engine last told of it.
    LeaveOrigin();
    CancelTimer(ackTimer);
    CancelTimer(floodTimer);
    CancelTimer(drFloodTimer);
    CancelTimer(refreshTimer);
    CancelTimer(learnedAgeTimer);
    CancelTimer(routerLsaTimer);
    ackTimerPending = false;
    extPrefixIndex.clear();
    // A restarted interface waits for its election before it names a DR.
    drRouterId = bdrRouterId = neighborRouterId = 0;
    drAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    bdrAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
    neighborAddress.Reset(EmProto_EIPAddress::kFamilyIPv4);
}

// --- accessors ---------------------------------------------------------------

void EOSPFLSDBInterface::SetInterfaceAddress(const EmProto_EIPMaskedAddress& address)
{
    interfaceAddress = address;
}

uint32_t EOSPFLSDBInterface::GetAreaId() const
{
    return interface ? interface->GetAreaID() : 0;
}

int32_t EOSPFLSDBInterface::GetNetworkType() const
{
    return interface ? interface->GetNetworkType() : 0;
}

EmProto_EIPAddress EOSPFLSDBInterface::GetInterfaceAddress() const
{
    EmProto_EIPAddress a;
    a.Set(interfaceAddress.GetAddressBytes(), interfaceAddress.GetFamily());
    return a;
}

uint32_t EOSPFLSDBInterface::GetInterfaceAddressWord() const
{
    uint32_t word = 0;
    std::memcpy(&word, interfaceAddress.GetAddressBytes(), 4);
    return word;
}

uint32_t EOSPFLSDBInterface::GetInterfaceMaskWord() const
{
    uint32_t word = 0;
    std::memcpy(&word, interfaceAddress.GetMaskBytes(), 4);
    return word;
}

uint32_t EOSPFLSDBInterface::GetOptions() const
{
    return (interface ? interface->GetOptions() : 0) | extraOptions;
}

uint32_t EOSPFLSDBInterface::GetHelloInterval() const
{
    return interface ? interface->GetHelloInterval() : 0;
}

uint32_t EOSPFLSDBInterface::GetDeadInterval() const
{
    return interface ? interface->GetDeadInterval() : 0;
}

uint32_t EOSPFLSDBInterface::GetConfiguredPriority() const
{
    return interface ? interface->GetPriority() : 0;
}

uint32_t EOSPFLSDBInterface::GetPriority() const
{
    return enableDRouter ? GetConfiguredPriority() : 0;
}

uint8_t EOSPFLSDBInterface::GetHelloMultiplier() const
{
    return interface ? interface->GetHelloMultiplier() : 0;
}

int32_t EOSPFLSDBInterface::GetAuthenticationType() const
{
    const int32_t method = interface ? interface->GetAuthenticationMethod() : 0;
    // RFC 2328 D.1 to D.3 give the only AuTypes a packet can be sent and
    // checked with; a method beyond them is run as null authentication, so
    // packets still carry their checksum (D.4.1).
    return method >= EOSPFMessage::kAuthNone && method <= EOSPFMessage::kAuthCrypto ? method : EOSPFMessage::kAuthNone;
}

uint8_t EOSPFLSDBInterface::GetKeyId() const
{
    return interface ? interface->GetMD5AuthenticationKeyId() : 0;
}

std::string EOSPFLSDBInterface::GetKey() const
{
    return interface ? interface->GetMD5AuthenticationKey() : std::string();
}

bool EOSPFLSDBInterface::GetGracefulRestart() const
{
    return router && router->GetGracefulRestart();
}

bool EOSPFLSDBInterface::GetDiscardLearnedLSAs() const
{
    // The router's default: learn nothing.
    return !router || router->GetDiscardLearnedLSAs();
}

bool EOSPFLSDBInterface::GetSupportForRFC3623() const
{
    return router && router->GetSupportForRFC3623();
}

uint8_t EOSPFLSDBInterface::GetRestartOptions() const
{
    return router ? router->GetRestartOptions() : 0;
}

uint32_t EOSPFLSDBInterface::GetLSARetransmitTime() const
{
    return router ? router->GetLSARetransmitTime() : 5;
}

uint32_t EOSPFLSDBInterface::GetLSARefreshTime() const
{
    return router ? router->GetLSARefreshTime() : 1800;
}

uint32_t EOSPFLSDBInterface::GetEffectiveMtu() const
{
    const int32_t configured = interface ? interface->GetMTU() : 0;
    if (configured > 0 && static_cast<uint32_t>(configured) < ackMtuLimit) {
        return static_cast<uint32_t>(configured);
    }
    return ackMtuLimit;
}

uint32_t EOSPFLSDBInterface::Now() const
{
    return stateMachine != nullptr ? stateMachine->GetElapsedSeconds() : 0;
}

bool EOSPFLSDBInterface::AnyNeighborBeyondExStart() const
{
    return neighborList != nullptr && neighborList->AnyAbove(EOSPFNeighborStateMachine::kExStart);
}

bool EOSPFLSDBInterface::IsTraceEnabled(int level) const
{
    return stateMachine != nullptr && stateMachine->IsTraceEnabled(level);
}

void EOSPFLSDBInterface::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        stateMachine->Trace(level, text);
    }
}

std::string EOSPFLSDBInterface::Prefix() const
{
    return "LSDB (" + GetInterfaceAddress().ToString() + "), ";
}

bool EOSPFLSDBInterface::ScheduleTimer(EEventIsValidObject*& handle, uint32_t id, int ms)
{
    if (stateMachine == nullptr) {
        return false;
    }
    stateMachine->ScheduleTimer(handle, id, ms, nullptr, EOSPFInterfaceStateMachine::kTimerPriority);
    return true;
}

void EOSPFLSDBInterface::CancelTimer(EEventIsValidObject*& handle)
{
    if (stateMachine != nullptr) {
        stateMachine->CancelTimer(handle);
    }
    handle = nullptr;
}

// --- command events ------------------------------------------------------------

std::string EOSPFLSDBInterface::GetEventName(uint16_t code)
{
    switch (code) {
    case kDRChangeDetected: return "kDRChangeDetected";
    case kUpdateNeighborID: return "kUpdateNeighborID";
    case kFloodMarkedLSAs: return "kFloodMarkedLSAs";
    case kEnableInterface: return "kEnableInterface";
    case kDisableInterface: return "kDisableInterface";
    case kAddInterface: return "kAddInterface";
    case kRemoveInterface: return "kRemoveInterface";
    case kEnableRouteRange: return "kEnableRouteRange";
    case kDisableRouteRange: return "kDisableRouteRange";
    case kAddRouteRange: return "kAddRouteRange";
    case kRemoveRouteRange: return "kRemoveRouteRange";
    case kEnableUserLSA: return "kEnableUserLSA";
    case kDisableUserLSA: return "kDisableUserLSA";
    case kAddUserLSA: return "kAddUserLSA";
    case kRemoveUserLSA: return "kRemoveUserLSA";
    case kAddSRMappingServerMapping: return "kAddSRMappingServerMapping";
    case kAddBierSubDomain: return "kAddBierSubDomain";
    case kAddUserLSAGroup: return "kAddUserLSAGroup";
    case kEnableUserLSAGroup: return "kEnableUserLSAGroup";
    case kDisableUserLSAGroup: return "kDisableUserLSAGroup";
    case kRemoveUserLSAGroup: return "kRemoveUserLSAGroup";
    case kBuildNetworkLSA: return "kBuildNetworkLSA";
    case kSharedLSAsChanged: return "kSharedLSAsChanged";
    default: return "Unknown";
    }
}

void EOSPFLSDBInterface::TraceEvent(uint16_t code) const
{
    if (!IsTraceEnabled(7)) {
        return;
    }
    char hex[8];
    std::snprintf(hex, sizeof hex, "%x", code);
    stateMachine->Trace(7, Prefix() + "Current Event (0x" + hex + "), " + GetEventName(code) + "\n");
}

EmProto_EComponentId EOSPFLSDBInterface::GetEventPath(const EStateMachineEvent& event)
{
    EmProto_EComponentId path;
    if (EEventDataCommand::GetTargetOf(event.GetData(), path)) {
        return path;
    }
    // An event-service request handed on by the engine names its object
    // in its own payload.
    if (const auto* request = dynamic_cast<const EEventDataEventScheduler*>(event.GetData())) {
        return request->target;
    }
    return EmProto_EComponentId();
}

bool EOSPFLSDBInterface::ProcessEvent(EStateMachineEvent& event)
{
    const uint16_t code = event.GetType();
    if (stateMachine == nullptr || code < kFirstCommand || code > kLastCommand) {
        return false;
    }
    TraceEvent(code);
    switch (code) {
    case kDRChangeDetected:
        OnDRChange();
        // The new DR changes the router LSA's links: it leaves now.
        ScheduleFlood(100);
        break;
    case kUpdateNeighborID:
        OnNeighborIdUpdate();
        break;
    case kFloodMarkedLSAs:
        OnLSDBChanged(true);
        // RFC 2328 12.4: an adjacency that reached or left Full changes
        // the links of the router LSA; that new instance leaves at once.
        if (RouterLSALinksChanged()) {
            MarkRouterLSAForFlooding();
        }
        ScheduleFlood(routerLsa.pending || (networkLsa && networkLsa->pending) ? 100 : 10000);
        break;
    case kEnableInterface:
    case kDisableInterface: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        const EmProto_EComponentId path = GetEventPath(event);
        EOSPFServer* server = stateMachine->GetServer();
        EOSPFInterface* config = server != nullptr ? server->FindOSPFInterface(path, 2) : nullptr;
        if (config != nullptr) {
            SetInterfaceEnabled(*config, code == kEnableInterface);
            SendESAck(path, code, nullptr);
        } else {
            const std::string text = "Interface not found";
            SendESAck(path, code, &text);
        }
        break;
    }
    case kAddInterface: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        const EmProto_EComponentId path = GetEventPath(event);
        EOSPFServer* server = stateMachine->GetServer();
        if (EOSPFInterface* config = server != nullptr ? server->FindOSPFInterface(path, 2) : nullptr) {
            AddInterface(*config);
        }
        break;
    }
    case kRemoveInterface: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        RemoveInterface(ELSInterface::GetInterfaceLocalIdFromPath(GetEventPath(event)));
        break;
    }
    case kEnableRouteRange: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        const EmProto_EComponentId path = GetEventPath(event);
        if (EOSPFRouteRange* range = stateMachine->FindRouteRange(path)) {
            SetRouteRangeEnabled(*range, path, true);
            CheckRouterLSAFlags();
        } else {
            const std::string text = "Could not find matching Route Range";
            SendESAck(path, kESEnableRouteRange, &text);
        }
        break;
    }
    case kDisableRouteRange: {
        const EmProto_EComponentId path = GetEventPath(event);
        RouteRangeList::iterator it;
        if (FindRouteRangeByConfig(EOSPFRouteRange::GetRouteRangeLocalId(path), it)) {
            const EOSPFRouteRange own = (*it)->range;
            SetRouteRangeEnabled(own, path, false);
        } else {
            const std::string text = "Could not find matching Route Range";
            SendESAck(path, kESDisableRouteRange, &text);
        }
        break;
    }
    case kAddRouteRange: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        if (EOSPFRouteRange* range = stateMachine->FindRouteRange(GetEventPath(event))) {
            AddRouteRange(*range);
            CheckRouterLSAFlags();
            ExportRouteRangePrefixesIfAllowed(range, true);
        }
        break;
    }
    case kRemoveRouteRange:
        RemoveRouteRange(GetEventPath(event));
        break;
    case kEnableUserLSA:
    case kDisableUserLSA: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        const EmProto_EComponentId path = GetEventPath(event);
        const bool enable = code == kEnableUserLSA;
        const uint32_t kind = enable ? kESEnableUserLSA : kESDisableUserLSA;
        const EOSPFUserLSA* configured = stateMachine->FindUserLSA(path);
        if (configured == nullptr) {
            const std::string text = "Unhandled error in performing event on User LSA";
            SendESAck(path, kind, &text);
            break;
        }
        const uint32_t groupId = configured->GetParentGroup() != nullptr ? configured->GetParentGroup()->GetLocalId()
                                                                          : EOSPFUserLSAGroup::GetGroupIdFromPath(path);
        EOSPFUserLSAGroup* group = router ? router->GetUserLSAGroup(groupId) : nullptr;
        if (group == nullptr) {
            const std::string text = "User LSA Group is not activated yet";
            SendESAck(path, kind, &text);
            break;
        }
        EOSPFUserLSA* stored = group->GetUserLSA(configured->GetLocalId());
        if (stored == nullptr || stored->IsEnabled() == enable) {
            SendESAck(path, kind, nullptr);
            break;
        }
        EOSPFUserLSA updatedStored(*configured);
        updatedStored.SetEnabled(enable);
        group->ModifyUserLSA(configured->GetLocalId(), updatedStored);
        if (group->IsEnabled()) {
            EOSPFUserLSA updated(*configured);
            updated.SetEnabled(enable);
            SetUserLSAActive(updated, groupId, enable, &path, nullptr);
        } else {
            // Stored for when the group is enabled; the request is done.
            SendESAck(path, kind, nullptr);
        }
        break;
    }
    case kAddUserLSA: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        if (const EOSPFUserLSA* configured = stateMachine->FindUserLSA(GetEventPath(event))) {
            ActivateUserLSA(*configured, nullptr);
        }
        break;
    }
    case kRemoveUserLSA: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        RemoveUserLSA(GetEventPath(event));
        break;
    }
    case kAddSRMappingServerMapping: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        EOSPFServer* server = stateMachine->GetServer();
        const EmProto_EComponentId path = GetEventPath(event);
        if (const EOSPFSRMappingServerMapping* mapping =
                server != nullptr ? server->FindSRMappingServerMapping(path, 2) : nullptr) {
            AddSRMapping(*mapping);
        }
        break;
    }
    case kRemoveSRMappingServerMapping:
        RemoveSRMapping(GetEventPath(event));
        break;
    case kAddBierSubDomain: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        EOSPFServer* server = stateMachine->GetServer();
        const EmProto_EComponentId path = GetEventPath(event);
        if (const EOSPFBierSubDomain* subDomain = server != nullptr ? server->FindBierSubDomain(path, 2) : nullptr) {
            AddBierSubDomain(*subDomain);
        }
        break;
    }
    case kRemoveBierSubDomain:
        RemoveBierSubDomain(GetEventPath(event));
        break;
    case kAddUserLSAGroup: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        const EOSPFUserLSAGroup* group = stateMachine->FindUserLSAGroup(GetEventPath(event));
        if (group != nullptr && router) {
            router->GetUserLSAGroups().AddCopyWithID(group->GetLocalId(), *group);
        }
        break;
    }
    case kEnableUserLSAGroup:
    case kDisableUserLSAGroup: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        if (const EOSPFUserLSAGroup* group = stateMachine->FindUserLSAGroup(GetEventPath(event))) {
            SetUserLSAGroupActive(*group, code == kEnableUserLSAGroup);
        }
        break;
    }
    case kRemoveUserLSAGroup: {
        EOSPFStateMachine::ServerLockScope lock(stateMachine->GetServices());
        RemoveUserLSAGroup(EOSPFUserLSAGroup::GetGroupIdFromPath(GetEventPath(event)));
        break;
    }
    case kNeighborDown:
        ClearFloodList();
        break;
    case kBuildNetworkLSA:
        OriginateNetworkLSA();
        OriginateSRExtendedLinkLSA();
        if (extLinkLsa.HasCopy()) extLinkLsa.MarkPending();
        if ((networkLsa && networkLsa->pending) || extLinkLsa.pending) {
            ScheduleFlood(100);
        }
        break;
    case kFlushNetworkLSA:
        FlushNetworkLSA();
        break;
    case kSharedLSAsChanged:
        AdoptSharedLSAs();
        break;
    default:
        break;
    }
    return true;
}

// --- timers ----------------------------------------------------------------------

bool EOSPFLSDBInterface::ProcessTimerEvent(EStateMachineEvent& event)
{
    if (stateMachine == nullptr) {
        return true;
    }
    switch (event.GetValue()) {
    case kAckTimer:
        ackTimer = nullptr;
        SendPendingAcks();
        break;
    case kFloodTimer:
        floodTimer = nullptr;
        FloodLocalObjects();
        break;
    case kDRFloodTimer:
        drFloodTimer = nullptr;
        FloodLearnedLSAs();
        break;
    case kRefreshTimer:
        refreshTimer = nullptr;
        RefreshCheck();
        FloodLocalObjects();
        break;
    case kLearnedAgeTimer:
        learnedAgeTimer = nullptr;
        RemoveExpiredLearnedLSAs();
        break;
    case kRouterLsaCheckTimer:
        routerLsaTimer = nullptr;
        CheckRouterLSAFlags();
        RestartWrappedLSAs();
        break;
    default:
        break;
    }
    return true;
}

void EOSPFLSDBInterface::SendPendingAcks()
{
    if (stateMachine == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    for (int run = 0; run < kAckBatchesPerRun; ++run) {
        int n = (static_cast<int>(GetEffectiveMtu()) - 100) / 20;
        if (n < 1) n = 1;
        std::list<EOSPFLSAHeader> batch;
        while (n-- > 0 && !pendingAcks.empty()) {
            batch.push_front(pendingAcks.front());
            pendingAcks.pop_front();
        }
        if (!batch.empty()) {
            interfaceStateMachine->SendAcknowledgements(batch);
        }
        if (pendingAcks.empty()) {
            ackTimerPending = false;
            return;
        }
    }
    ScheduleTimer(ackTimer, kAckTimer, 1);
    ackTimerPending = true;
}

void EOSPFLSDBInterface::RefreshIfDue(ELocalUserLSA* object, uint32_t now, uint32_t refresh)
{
    if (stateMachine == nullptr || object == nullptr) {
        return;
    }
    // One refresh for the router: an LSA that another engine refreshed
    // meanwhile is taken, not refreshed again.
    const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(*object);
    EOSPFRouterOrigin::Guard guard = LockShared(*object);
    if (slot && TakeShared(*object, *slot)) {
        return;
    }
    if (!object->IsActive() || object->flush) {
        return;
    }
    if (now - object->installTime > refresh) {
        AdvanceSequence(*object, object->GetSequence());
        object->MarkPending();
        if (slot) {
            RecordShared(*object, *slot);
        }
    }
}

void EOSPFLSDBInterface::RefreshCheck()
{
    if (stateMachine == nullptr) {
        return;
    }
    const uint32_t now = Now();
    const uint32_t refresh = GetLSARefreshTime();
    if (IsTraceEnabled(7)) {
        stateMachine->Trace(7, "LSDB (" + GetInterfaceAddress().ToString() + "), Run Flood check , Elapsed Secs is " +
                                   std::to_string(now) + " , configured RefreshTime is " + std::to_string(refresh) +
                                   "\n");
    }
    for (auto& entry : localUserLSAs) {
        RefreshIfDue(entry.second.get(), now, refresh);
    }
    RefreshIfDue(&routerLsa, now, refresh);
    RefreshIfDue(networkLsa.get(), now, refresh);
    RefreshIfDue(&teLinkLsa, now, refresh);
    RefreshIfDue(&teRouterLsa, now, refresh);
    RefreshIfDue(&routerInfoLsa, now, refresh);
    RefreshIfDue(&extPrefixLsa, now, refresh);
    RefreshIfDue(&extLinkLsa, now, refresh);
    // Ranges, mappings and sub-domains are refreshed at exactly the refresh
    // time of age; network ranges, like the rest, once it has passed.
    auto dueAt = [&](ELocalUserLSA& object) {
        if (object.IsActive() && static_cast<int32_t>(refresh + object.installTime - now) <= 0) {
            AdvanceSequence(object, object.GetSequence());
            object.MarkPending();
        }
    };
    for (auto& range : routeRanges) dueAt(*range);
    for (auto& mapping : srMappings) dueAt(*mapping);
    for (auto& subDomain : bierSubDomains) dueAt(*subDomain);
    for (auto& grid : networkRanges) RefreshIfDue(grid.get(), now, refresh);
    RestartWrappedLSAs();
    const uint32_t period = refreshIntervalSeconds == 0 ? 1 : refreshIntervalSeconds;
    ScheduleTimer(refreshTimer, kRefreshTimer, static_cast<int>(period * 1000));
}

void EOSPFLSDBInterface::ScheduleFlood(int ms)
{
    if (stateMachine == nullptr || neighborList == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    // In BGP-LS mode the database only exports; its LSAs leave with the
    // refresh timer's flood run.
    if (!AnyNeighborBeyondExStart() || bgpLs.IsModeSet()) {
        return;
    }
    ScheduleTimer(floodTimer, kFloodTimer, ms);
}

void EOSPFLSDBInterface::ScheduleDRFlood(int ms)
{
    if (stateMachine == nullptr || neighborList == nullptr || interfaceStateMachine == nullptr) {
        return;
    }
    if (interfaceStateMachine->GetState() != EOSPFInterfaceStateMachine::kDR || !AnyNeighborBeyondExStart()) {
        return;
    }
    ScheduleTimer(drFloodTimer, kDRFloodTimer, ms);
}

// --- event-service replies -------------------------------------------------------

void EOSPFLSDBInterface::SendESAck(const EmProto_EComponentId& path, uint32_t kind, const std::string* text)
{
    if (stateMachine == nullptr) {
        return;
    }
    EProtocolHandler* handler = stateMachine->GetProtocolHandler();
    uint32_t sequence = 0;
    const std::string head = "ES Event (Name = " + std::to_string(kind) + ", Id = " + path.ToString() + ")";
    if (handler == nullptr || !handler->FindClientByObject(path, kind, sequence, 2)) {
        Trace(7, head + " does not need Ack to be sent back to client\n");
        return;
    }
    stateMachine->ReplyES(sequence, text != nullptr ? -1 : 0, text != nullptr ? *text : std::string());
    if (text != nullptr) {
        Trace(6, head + " FAILURE (Sequence # " + std::to_string(sequence) + "): " + *text + "\n");
    } else {
        Trace(6, head + " SUCCESS (Sequence # " + std::to_string(sequence) + ")\n");
    }
}

void EOSPFLSDBInterface::SendESAckBySequence(uint32_t sequence, const std::string* text)
{
    if (sequence == 0) {
        Trace(7, "ES Event does not need Ack to be sent back to client\n");
        return;
    }
    if (stateMachine == nullptr) {
        return;
    }
    stateMachine->ReplyES(sequence, text != nullptr ? -1 : 0, text != nullptr ? *text : std::string());
    if (text != nullptr) {
        Trace(6, "ES Event FAILURE (Sequence # " + std::to_string(sequence) + "): " + *text + "\n");
    } else {
        Trace(6, "ES Event SUCCESS (Sequence # " + std::to_string(sequence) + ")\n");
    }
}

// --- sequence numbers --------------------------------------------------------------

void EOSPFLSDBInterface::AdvanceSequence(ELocalUserLSA& object, uint32_t from)
{
    if (from == EOSPFSequence::kMax) {
        // RFC 2328 12.1.6: the instance at MaxSequenceNumber is flushed
        // before the LSA starts again at InitialSequenceNumber.
        object.SetSequence(EOSPFSequence::kMax);
        object.wrapping = true;
        object.flush = true;
        object.MarkPending();
        return;
    }
    if (object.wrapping) {
        object.wrapping = false;
        object.flush = false;
    }
    const uint32_t next = from + 1;
    object.SetSequence(next == 0x80000000u ? EOSPFSequence::kInitial : next);
}

template <typename Fn>
void EOSPFLSDBInterface::ForEachOriginated(Fn fn)
{
    for (auto& entry : localUserLSAs) {
        fn(*entry.second);
    }
    fn(routerLsa);
    if (networkLsa) {
        fn(*networkLsa);
    }
    fn(teLinkLsa);
    fn(teRouterLsa);
    fn(routerInfoLsa);
    fn(extPrefixLsa);
    fn(extLinkLsa);
}

void EOSPFLSDBInterface::RestartWrappedLSAs()
{
    bool restarted = false;
    const bool anyone = AnyNeighborBeyondExStart();
    ForEachOriginated([&](ELocalUserLSA& object) {
        const EOSPFLSAHeader* h = object.GetHeader();
        if (!object.wrapping || h == nullptr) {
            return;
        }
        // The MaxAge instance must have left and been acknowledged first.
        if (anyone && (object.pending || neighborList->IsOnAnyRetransmissionList(EOSPFLSAKey::Of(*h)))) {
            return;
        }
        object.wrapping = false;
        object.flush = false;
        object.SetSequence(EOSPFSequence::kInitial);
        object.installTime = Now();
        object.MarkPending();
        if (const std::optional<EOSPFRouterOrigin::Slot> slot = SharedSlot(object)) {
            EOSPFRouterOrigin::Guard guard = routerOrigin->Lock();
            RecordShared(object, *slot);
        }
        restarted = true;
    });
    if (restarted) {
        ScheduleFlood(100);
    }
}
