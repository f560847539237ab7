// The database as an event listener: one event at a time from the handler's
// dispatcher, handled here or handed to the part of the database that owns
// the work.
#include <optional>
#include <sstream>
#include <typeinfo>

#include "eEngineEventData.h"
#include "eEventDataISIS.h"
#include "eISISEngineShared.h"
#include "eISISLinkStateDB.h"
#include "eISISRouter.h"
#include "eISISServer.h"
#include "eLSProtocolHandler.h"
#include "ePortable.h"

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
    // A received PDU, the most frequent event by far, carries no command:
    // its payload is looked up once, and by its exact type.
    if (event.GetType() == kEventReceivedPdu) {
        EEventData* data = event.GetData();
        const EEventDataISIS* payload = nullptr;
        if (data != nullptr) {
            payload = AsReceivedFrame(*data);
            if (payload == nullptr && typeid(*data) == typeid(EEventDataISIS)) payload = static_cast<EEventDataISIS*>(data);
        }
        if (payload == nullptr) payload = PayloadOf<EEventDataISIS>(event);
        if (payload != nullptr) OnReceivedPdu(*payload);
        ApplyDeferredTRILLTreeRoots();
        PublishCircuitReport();
        return true;
    }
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
            UnregisterCircuitListeners();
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
        case kEventTrillPing:
            if (auto* payload = PayloadOf<EEventDataTrillPing>(event)) {
                StartTrillPingOnCircuit(payload->ping, payload->router, payload->client);
            }
            break;
        default:
            break;
    }
    ApplyDeferredTRILLTreeRoots();
    // Read here, outside the configuration lock that the event's own work
    // may have held: flooding consults them (IsOwnSystem) without reading.
    if (configurationChange) ReadConfiguredSystems();
    // What the event did to the engines' adjacencies (hellos, their
    // timers, interface and BFD notices) reaches the reports.
    PublishCircuitReport();
    return true;
}

void EIsisEventDispatch::OnStart()
{
    db.LogText(kTraceStart, "Start\n");
    // The tick that works the LSP timer queues; its events come back as 8.
    db.StartTimer(db.lspTimerTick, kTimerLspTick, 1000, nullptr, 1);
    lsdbStarted = true;
}

bool EIsisEventDispatch::OnDestroy()
{
    db.LogText(kTraceStart, "Destroy\n");
    Stop();
    esReplyPending = false;
    currentEventSequence = 0;
    const EmProto_EComponentId routerPath = db.GetRouterPath();
    uint32_t sequence = 0;
    if (db.handler != nullptr) {
        esReplyPending = db.handler->FindClientByObject(routerPath, kRequestRouter, sequence, kExactMatch);
        if (esReplyPending) {
            currentEventSequence = static_cast<int32_t>(sequence);
        }
    }
    db.StopCircuits();
    if (esReplyPending) {
        AcknowledgeRequest(routerPath, sequence, 0, nullptr, false);
    }
    // Events still queued for this listener are dropped by the generator.
    db.GetToken()->Invalidate();
    return false;
}

void EIsisEventDispatch::OnReceivedPdu(const EEventDataISIS& payload)
{
    const uint32_t interfaceId = static_cast<uint32_t>(payload.GetValue());
    db.DeliverPdu(interfaceId, payload);
}

void EIsisEventDispatch::AcknowledgeInterfaceRequest()
{
    uint32_t sequence = 0;
    esReplyPending = db.handler != nullptr &&
                     db.handler->FindClientByObject(db.firstInterfaceId, kRequestInterface, sequence, kExactMatch);
    if (esReplyPending) {
        AcknowledgeRequest(db.firstInterfaceId, sequence, 0, nullptr, false);
    }
}

void EIsisEventDispatch::OnInterfaceUp(const EEventDataISISInterface& payload)
{
    const uint32_t mtu = static_cast<uint32_t>(payload.GetLinkValue());
    for (std::size_t i = 0; i < db.CircuitCount(); ++i) {
        db.InterfaceUpOnCircuit(i, payload.GetName(), mtu, payload.GetSystemIndex(), payload.GetFlags(),
                                payload.GetAddress());
        AcknowledgeInterfaceRequest();
    }
    if (db.IsLogLevelEnabled(db.traceLevel)) {
        std::ostringstream text;
        text << "Interface up received with mtu = " << mtu << "\n";
        db.Log(db.traceLevel, text);
    }
    // A larger MTU never enlarges the LSPs: only a smaller one rebuilds them.
    // One that cannot carry an LSP header (a notice without a known MTU)
    // says nothing about the size and is not taken.
    const int64_t size = static_cast<int64_t>(mtu) - kLlcHeaderLength;
    if (size >= db.maxLspSize || size < kLspHeaderLength) {
        return;
    }
    db.maxLspSize = static_cast<int32_t>(size);
    IsisConfigReadLock held(db.port);
    EISISRouter* router = db.FindRouter(kExactMatch);
    if (db.IsLogLevelEnabled(db.traceLevel)) {
        std::ostringstream text;
        text << "Rebuilding all LSPs with mtu " << db.maxLspSize << "\n ";
        db.Log(db.traceLevel, text);
    }
    if (router != nullptr) {
        EIsisRouterId systemId;
        systemId.FromBlob(router->GetSystemId());
        // The layer-2 state goes with the old LSPs; the configured topology
        // ranges build it again.
        if (db.emulationMode == 1) {
            db.ClearDCETopologies();
            db.CleanupConfiguredMgroupPdus();
        } else if (db.emulationMode == 2) {
            db.DestroySpbInstance();
        } else if (db.emulationMode == 3) {
            db.DestroyTRILLState();
        }
        db.AddConfiguredTopologyRanges(*router, systemId);
        db.RebuildOwnLsps(router);
        if (db.emulationMode == 1) {
            db.AddProtocolsSupportedClv(router);
        }
    }
}

void EIsisEventDispatch::OnBfdLinkDown(EStateMachineEvent& event, const EEventDataBFDLinkDown& payload)
{
    if (db.IsLogLevelEnabled(kTraceEvent)) {
        std::ostringstream text;
        text << "Received Event [" << event.GetType() << ": " << payload.ToString() << "]\n";
        db.Log(kTraceEvent, text);
    }
    const EmProto_EIPAddress peer = payload.GetPeerAddress();
    db.AdjacenciesDownTo(peer);
}

void EIsisEventDispatch::OnEdit(EEventDataCommand* command)
{
    IsisConfigReadLock held(db.port);
    EmProto_EComponentId path;
    if (command != nullptr) {
        command->GetTarget(path);
    }
    // An edit path: the router's edit ids, or an object's path followed by
    // the id of the edited field.
    if (command != nullptr && path.GetLength() >= 2 && path.GetId(0) == 0) {
        if (path.GetId(1) == kEditOverload) {
            OnOverloadEdit();
        } else if (db.emulationMode == 2) {
            db.ProcessSpbEdit(*command);
        }
    }
}

void EIsisEventDispatch::OnOverloadEdit()
{
    EISISRouter* router = db.FindRouter(kExactMatch);
    if (router == nullptr || router->GetOverloadBit() == db.overloadBit) {
        return;
    }
    db.overloadBit = router->GetOverloadBit();
    // Only the zeroth LSP carries the overload bit that counts (ISO 10589
    // 7.3.4.1); the fragment goes out again with a new sequence number.
    const EIsisLspId zeroth(db.ownSystemId, 0, 0);
    EIsisOwnFragments::List::iterator it;
    if (!db.FindLspInfo(zeroth, it, false)) {
        return;
    }
    if (db.IsLogLevelEnabled(db.traceLevel)) {
        std::ostringstream text;
        text << "Setting Overload on LSP " << zeroth.ToHexString() << "\n";
        db.Log(db.traceLevel, text);
    }
    EIsisOwnLsp* fragment = *it;
    EISISBaseLinkState* pdu = db.ReplaceLspPdu(fragment, false);
    if (pdu != nullptr) {
        pdu->SetOverload(db.overloadBit);
    }
    db.InstallOwnLsp(fragment, static_cast<uint16_t>(db.lspLifetime), false);
}

void EIsisEventDispatch::OnClientRegister(const EEventDataLSDBClientRegisterEvent& payload)
{
    EISISRouter* router = db.FindRouter(kContainingMatch);
    if (router == nullptr) {
        return;
    }
    clientFlags |= kLsdbClient;
    lsdbClientActive = true;
    const uint32_t threadIndex = static_cast<uint32_t>(payload.GetThreadIndex());
    db.SendConfiguredTopologyInfoToPCEP(router, threadIndex);
    db.GetLIandSendToPCEP(router, threadIndex);
}

void EIsisEventDispatch::OnSrLabelRequest(const EEventSRLabelRequest& payload)
{
    if (db.IsLogLevelEnabled(kTraceEvent)) {
        std::ostringstream text;
        text << "Received Event [" << kEventSrLabelRequest << "]\n";
        db.Log(kTraceEvent, text);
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
    // found" rather than no answer. The other level's database may be
    // learning into the router's table on another thread meanwhile, which
    // the table's lookup takes its lock against.
    if (EISISRouter* router = db.FindRouter(kContainingMatch)) {
        if (const std::optional<int32_t> learned = router->GetLearnedLabels().LabelOf(prefix)) {
            label = static_cast<uint32_t>(*learned);
            found = true;
        }
    }
    db.SendSRLabelResponseMsg(payload.GetValue(), prefix, label, found, kSrLabelReply);
}

void EIsisEventDispatch::OnEngineAdd(const EEventDataISISSMAdd& payload)
{
    if (payload.stateMachine) {
        // What was counted while no engine was attached.
        if (db.level == 1) {
            db.ListCircuit(payload.stateMachine, EISISLinkStateDB::kEngineStatL1Lsps, db.pendingL1LspCount);
        } else {
            db.ListCircuit(payload.stateMachine, EISISLinkStateDB::kEngineStatL2Lsps, db.pendingL2LspCount);
        }
    }
    AcknowledgeInterfaceRequest();
}
