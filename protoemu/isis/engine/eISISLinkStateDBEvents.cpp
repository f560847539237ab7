// The database as an event listener: one event at a time from the handler's
// dispatcher, handled here or handed to the part of the database that owns
// the work.
#include <sstream>

#include "eEngineEventData.h"
#include "eEventDataISIS.h"
#include "eISISEngineShared.h"
#include "eISISLinkStateDB.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eLSProtocolHandler.h"
#include "ePortable.h"
#include "pTree.h"

namespace {

constexpr int kTraceStart = 5;
constexpr int kTraceEvent = 8;
// Every IS-IS PDU goes out behind the 3-byte LLC header (ISO 10589 8.4.8),
// so an interface of MTU m carries LSPs of at most m - 3 bytes.
constexpr uint32_t kLlcHeaderLength = 3;
// The fixed part of an LSP (ISO 10589 9.9): common header, PDU length,
// remaining lifetime, LSP ID, sequence number, checksum and flags.
constexpr int64_t kLspHeaderLength = 27;
// Code of the segment-routing label reply to NSM.
constexpr uint32_t kSrLabelReply = 86;
// Exact component-path match of the handler's look-ups.
constexpr int kExactMatch = 2;
constexpr int kContainingMatch = 1;

template <class T>
T* PayloadOf(EStateMachineEvent& event)
{
    return dynamic_cast<T*>(event.GetData());
}

}  // namespace

bool EISISLinkStateDB::ProcessEvent(EStateMachineEvent& event)
{
    auto* command = PayloadOf<EEventDataCommand>(event);
    if (command != nullptr) {
        if (command->GetCommand() != 0) {
            clientFlags |= kCommandFlag;
        } else {
            clientFlags &= ~kCommandFlag;
        }
    }
    bool configurationChange = false;
    switch (event.GetType()) {
        case kEventStart:
        case kEventAdd:
        case kEventRemove:
        case kEventEdit:
        case kEventScheduler:
            ForgetConfiguredSystems();
            configurationChange = true;
            break;
        default:
            break;
    }
    switch (event.GetType()) {
        case kEventStart:
            OnStart();
            break;
        case kEventStop:
            Stop();
            break;
        case kEventAdd:
            ProcessConfigurationAdd(command);
            break;
        case kEventRemove:
            ProcessConfigurationRemove(command);
            break;
        case kEventDestroy:
            return OnDestroy();
        case kEventTimer:
            OnTimer(event);
            break;
        case kEventReceivedPdu:
            if (auto* payload = PayloadOf<EEventDataISIS>(event)) OnReceivedPdu(*payload);
            break;
        case kEventInterfaceUp:
            if (auto* payload = PayloadOf<EEventDataISISInterface>(event)) OnInterfaceUp(*payload);
            break;
        case kEventInterfaceListener:
            // NSM reported a change of an interface the router uses.
            for (auto& engine : stateMachines) {
                engine->UnregisterListener();
            }
            break;
        case kEventScheduler:
            if (auto* payload = PayloadOf<EEventDataEventScheduler>(event)) ProcessESOperation(*payload);
            break;
        case kEventBfdLinkDown:
            if (auto* payload = PayloadOf<EEventDataBFDLinkDown>(event)) OnBfdLinkDown(event, *payload);
            break;
        case kEventEdit:
            OnEdit(command);
            break;
        case kEventBgpLsRequest:
            if (auto* payload = PayloadOf<EEventDataSendResponseToNSM>(event)) ExportBgpLsOnRequest(*payload);
            break;
        case kEventClientRegister:
            if (auto* payload = PayloadOf<EEventDataLSDBClientRegisterEvent>(event)) OnClientRegister(*payload);
            break;
        case kEventClientDeregister:
            clientFlags &= ~kLsdbClient;
            lsdbClientActive = false;
            break;
        case kEventBgpSrv6Add:
            if (event.GetData() != nullptr) AddBgpSrv6Prefixes(event.GetData());
            break;
        case kEventBgpSrv6Remove:
            if (event.GetData() != nullptr) RemoveBgpSrv6Prefixes(event.GetData());
            break;
        case kEventSrLabelRequest:
            if (auto* payload = PayloadOf<EEventSRLabelRequest>(event)) OnSrLabelRequest(*payload);
            break;
        case kEventEngineAdd:
            if (auto* payload = PayloadOf<EEventDataISISSMAdd>(event)) OnEngineAdd(*payload);
            break;
        default:
            break;
    }
    ApplyDeferredTRILLTreeRoots();
    // Read here, outside the configuration lock that the event's own work
    // may have held: flooding consults them (IsOwnSystem) without reading.
    if (configurationChange) ReadConfiguredSystems();
    return true;
}

void EISISLinkStateDB::OnStart()
{
    LogText(kTraceStart, "Start\n");
    // The tick that works the LSP timer queues; its events come back as 8.
    StartTimer(lspTimerTick, kTimerLspTick, 1000, nullptr, 1);
    lsdbStarted = true;
}

bool EISISLinkStateDB::OnDestroy()
{
    LogText(kTraceStart, "Destroy\n");
    Stop();
    esReplyPending = false;
    currentEventSequence = 0;
    const EmProto_EComponentId routerPath = GetRouterPath();
    uint32_t sequence = 0;
    if (handler != nullptr) {
        esReplyPending = handler->FindClientByObject(routerPath, kRequestRouter, sequence, kExactMatch);
        if (esReplyPending) {
            currentEventSequence = static_cast<int32_t>(sequence);
        }
    }
    for (auto& engine : stateMachines) {
        engine->Stop();
    }
    if (esReplyPending) {
        AcknowledgeRequest(routerPath, sequence, 0, nullptr, false);
    }
    // Events still queued for this listener are dropped by the generator.
    GetToken()->Invalidate();
    return false;
}

void EISISLinkStateDB::OnReceivedPdu(const EEventDataISIS& payload)
{
    const uint32_t interfaceId = static_cast<uint32_t>(payload.GetValue());
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        // The reference keeps the engine while it handles the PDU.
        boost::shared_ptr<EISISStateMachine> engine = stateMachines[i];
        if (engine->GetInterfaceLocalId() == interfaceId && engine->running) {
            engine->ReceivePacket(payload);
            return;
        }
    }
}

void EISISLinkStateDB::AcknowledgeInterfaceRequest()
{
    uint32_t sequence = 0;
    esReplyPending =
        handler != nullptr && handler->FindClientByObject(firstInterfaceId, kRequestInterface, sequence, kExactMatch);
    if (esReplyPending) {
        AcknowledgeRequest(firstInterfaceId, sequence, 0, nullptr, false);
    }
}

void EISISLinkStateDB::OnInterfaceUp(const EEventDataISISInterface& payload)
{
    const uint32_t mtu = static_cast<uint32_t>(payload.GetLinkValue());
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        boost::shared_ptr<EISISStateMachine> engine = stateMachines[i];
        engine->OnInterfaceUp(payload.GetName(), mtu, payload.GetSystemIndex(), payload.GetFlags(),
                              payload.GetAddress());
        AcknowledgeInterfaceRequest();
    }
    if (IsLogLevelEnabled(traceLevel)) {
        std::ostringstream text;
        text << "Interface up received with mtu = " << mtu << "\n";
        Log(traceLevel, text);
    }
    // A larger MTU never enlarges the LSPs: only a smaller one rebuilds them.
    // One that cannot carry an LSP header (a notice without a known MTU)
    // says nothing about the size and is not taken.
    const int64_t size = static_cast<int64_t>(mtu) - kLlcHeaderLength;
    if (size >= maxLspSize || size < kLspHeaderLength) {
        return;
    }
    maxLspSize = static_cast<int32_t>(size);
    IsisConfigReadLock held(port);
    EISISRouter* router = FindRouter(kExactMatch);
    if (IsLogLevelEnabled(traceLevel)) {
        std::ostringstream text;
        text << "Rebuilding all LSPs with mtu " << maxLspSize << "\n ";
        Log(traceLevel, text);
    }
    if (router != nullptr) {
        EIsisRouterId systemId;
        systemId.FromBlob(router->GetSystemId());
        // The layer-2 state goes with the old LSPs; the configured topology
        // ranges build it again.
        if (emulationMode == 1) {
            ClearDCETopologies();
            CleanupConfiguredMgroupPdus();
        } else if (emulationMode == 2) {
            DestroySpbInstance();
        } else if (emulationMode == 3) {
            DestroyTRILLState();
        }
        AddConfiguredTopologyRanges(*router, systemId);
        RebuildOwnLsps(router);
        if (emulationMode == 1) {
            AddProtocolsSupportedClv(router);
        }
    }
}

void EISISLinkStateDB::OnBfdLinkDown(EStateMachineEvent& event, const EEventDataBFDLinkDown& payload)
{
    if (IsLogLevelEnabled(kTraceEvent)) {
        std::ostringstream text;
        text << "Received Event [" << event.GetType() << ": " << payload.ToString() << "]\n";
        Log(kTraceEvent, text);
    }
    const EmProto_EIPAddress peer = payload.GetPeerAddress();
    for (std::size_t i = 0; i < stateMachines.size(); ++i) {
        boost::shared_ptr<EISISStateMachine> engine = stateMachines[i];
        if (EISISNeighbor* adjacency = engine->FindAdjacencyByAddress(peer)) {
            engine->AdjacencyDown(adjacency, 0);
        }
    }
}

void EISISLinkStateDB::OnEdit(EEventDataCommand* command)
{
    IsisConfigReadLock held(port);
    EmProto_EComponentId path;
    if (command != nullptr) {
        command->GetTarget(path);
    }
    // An edit path: the router's edit ids, or an object's path followed by
    // the id of the edited field.
    if (command != nullptr && path.GetLength() >= 2 && path.GetId(0) == 0) {
        if (path.GetId(1) == kEditOverload) {
            OnOverloadEdit();
        } else if (emulationMode == 2) {
            ProcessSpbEdit(*command);
        }
    }
}

void EISISLinkStateDB::OnOverloadEdit()
{
    EISISRouter* router = FindRouter(kExactMatch);
    if (router == nullptr || router->GetOverloadBit() == overloadBit) {
        return;
    }
    overloadBit = router->GetOverloadBit();
    // Only the zeroth LSP carries the overload bit that counts (ISO 10589
    // 7.3.4.1); the fragment goes out again with a new sequence number.
    const EIsisLspId zeroth(ownSystemId, 0, 0);
    std::vector<EIsisOwnLsp*>::iterator it;
    if (!FindLspInfo(zeroth, it, false)) {
        return;
    }
    if (IsLogLevelEnabled(traceLevel)) {
        std::ostringstream text;
        text << "Setting Overload on LSP " << zeroth.ToHexString() << "\n";
        Log(traceLevel, text);
    }
    EIsisOwnLsp* fragment = *it;
    EISISBaseLinkState* pdu = ReplaceLspPdu(fragment, false);
    if (pdu != nullptr) {
        pdu->SetOverload(overloadBit);
    }
    InstallOwnLsp(fragment, static_cast<uint16_t>(lspLifetime), false);
}

void EISISLinkStateDB::OnClientRegister(const EEventDataLSDBClientRegisterEvent& payload)
{
    EISISRouter* router = FindRouter(kContainingMatch);
    if (router == nullptr) {
        return;
    }
    clientFlags |= kLsdbClient;
    lsdbClientActive = true;
    const uint32_t threadIndex = static_cast<uint32_t>(payload.GetThreadIndex());
    SendConfiguredTopologyInfoToPCEP(router, threadIndex);
    GetLIandSendToPCEP(router, threadIndex);
}

void EISISLinkStateDB::OnSrLabelRequest(const EEventSRLabelRequest& payload)
{
    if (IsLogLevelEnabled(kTraceEvent)) {
        std::ostringstream text;
        text << "Received Event [" << kEventSrLabelRequest << "]\n";
        Log(kTraceEvent, text);
    }
    // Labels are learned for host prefixes: an IPv4 request is looked up as
    // its /32.
    EmProto_EIPMaskedAddress prefix = payload.GetPrefix();
    if (prefix.GetFamily() == EmProto_EIPAddress::kFamilyIPv4 && prefix.GetPrefixLength() != 32) {
        prefix.SetPrefixLength(32);
    }
    uint32_t label = 0;
    bool found = false;
    // A router removed meanwhile has learned nothing: the answer is "not
    // found" rather than no answer.
    if (EISISRouter* router = FindRouter(kContainingMatch)) {
        if (const EmProto_eHal::PTreeNode* node = router->GetPrefixTree().FindExact(prefix)) {
            label = static_cast<uint32_t>(node->GetData());
            found = true;
        }
    }
    SendSRLabelResponseMsg(payload.GetValue(), prefix, label, found, kSrLabelReply);
}

void EISISLinkStateDB::OnEngineAdd(const EEventDataISISSMAdd& payload)
{
    if (payload.stateMachine) {
        const boost::shared_ptr<EISISStateMachine>& engine = payload.stateMachine;
        engine->listed = true;
        stateMachines.push_back(engine);
        engine->Start();
        engine->OnStarted();
        // What was counted while no engine was attached.
        if (level == 1) {
            engine->AddToStatistic(kEngineStatL1Lsps, pendingL1LspCount);
        } else {
            engine->AddToStatistic(kEngineStatL2Lsps, pendingL2LspCount);
        }
    }
    AcknowledgeInterfaceRequest();
}
