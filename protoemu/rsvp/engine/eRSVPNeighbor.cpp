#include "eRSVPNeighbor.h"

#include <cstdint>
#include <cstdlib>

#include "eEngineEventData.h"
#include "eEventDataRSVP.h"
#include "eEventDataRSVPInterface.h"
#include "eEventGenerator.h"
#include "ePort.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPHelloMessage.h"
#include "eRSVPLSP.h"
#include "eRSVPMessage.h"
#include "eRSVPMessageView.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPRefreshMessages.h"
#include "eTimerList.h"
#include "eTimerListEntry.h"
#include "eTrace.h"

namespace ERSVP {

namespace liveness {

using EStateTable::In;
using EStateTable::kUnchanged;

constexpr EStateTable::StateSet kAnyState = EStateTable::Between(Neighbor::kUnknown, Neighbor::kRecovering);

enum LivenessAction : uint8_t {
    kLiveDoNothing,
    kLiveDoTraceUp,
    kLiveDoEndRecovery,
    kLiveDoDropAndReset,
    kLiveDoEnterRestarting,
    kLiveDoEnterRecoveringOnLoss,
    kLiveDoClearPeerRestart,
    kLiveDoRestartTimedOut,
    kLiveDoDropForNewInstance,
    kLiveDoEnterRecoveringOnHello,
    kLiveDoDropAndResume,
    kLiveDoResumeAfterRestart,
};

using N = Neighbor;

// RFC 3209, 5.3 and RFC 3473, 9.5: the neighbour's liveness as its hellos,
// its restart capability and our helper mode make it.
constexpr EStateTable::Row kLivenessRows[] = {
    // state(s)                                           event                          action                          next
    {In(N::kUnknown) | In(N::kDown) | In(N::kRestarting), N::kLiveHelloReceived,         0, 0, kLiveDoTraceUp,                N::kUp},
    {In(N::kUp) | In(N::kRecovering),                     N::kLiveHelloReceived,         0, 0, kLiveDoNothing,                kUnchanged},
    {kAnyState,                                           N::kLiveRecoveryExpired,       0, 0, kLiveDoEndRecovery,            N::kUp},
    {kAnyState,                                           N::kLiveLostHelperOff,         0, 0, kLiveDoDropAndReset,           N::kDown},
    {kAnyState,                                           N::kLiveLostRestarting,        0, 0, kLiveDoEnterRestarting,        N::kRestarting},
    {kAnyState,                                           N::kLiveLostRecovering,        0, 0, kLiveDoEnterRecoveringOnLoss,  N::kRecovering},
    {kAnyState,                                           N::kLiveLostNoTimes,           0, 0, kLiveDoClearPeerRestart,       N::kDown},
    {In(N::kRestarting),                                  N::kLiveRestartExpired,        0, 0, kLiveDoRestartTimedOut,        N::kDown},
    {kAnyState,                                           N::kLiveNewInstanceHelperOff,  0, 0, kLiveDoDropForNewInstance,     kUnchanged},
    {kAnyState,                                           N::kLiveNewInstanceRecovering, 0, 0, kLiveDoEnterRecoveringOnHello, N::kRecovering},
    {kAnyState,                                           N::kLiveNewInstanceNoRecovery, 0, 0, kLiveDoDropAndResume,          kUnchanged},
    {In(N::kRestarting),                                  N::kLiveSameInstance,          0, 0, kLiveDoResumeAfterRestart,     kUnchanged},
    {In(N::kUnknown) | In(N::kDown) | In(N::kUp) | In(N::kRecovering),
                                                          N::kLiveSameInstance,          0, 0, kLiveDoNothing,                kUnchanged},
    {kAnyState,                                           N::kLiveHalted,                0, 0, kLiveDoNothing,                N::kUnknown},
};

constexpr const char* kStateNames[] = {"Unknown", "Down", "Up", "Restarting", "Recovering"};
constexpr const char* kLivenessEventNames[] = {
    "hello received",  "recovery time expired", "hello lost (helper off)",     "hello lost (restart time)",
    "hello lost (recovery time)", "hello lost (no times)", "restart time expired", "new instance (helper off)",
    "new instance (recovery)", "new instance (no recovery)", "same instance", "halted",
};
static_assert(sizeof(kLivenessEventNames) / sizeof(kLivenessEventNames[0]) == Neighbor::kLiveEventCount);

constexpr EStateTable::Table<Neighbor::State, Neighbor::LivenessEvent, LivenessAction> kLiveness{
    kLivenessRows, kStateNames, kLivenessEventNames};

}  // namespace liveness

using namespace liveness;

const EStateTable::Row* Neighbor::LookUpLiveness(uint8_t state, LivenessEvent event)
{
    return kLiveness.Find(state, event, 0);
}

void TracePacket(EmProto_ETrace* trace, Message& message, const EmProto_EBlob& bytes, bool sending)
{
    TraceMessage(trace, message, bytes, !sending);
}

Neighbor::Neighbor(const ERSVPConfigNeighborPair& pair, const NeighborWiring& wiring)
    : m_pair(pair),
      m_eventGenerator(wiring.eventGenerator),
      m_services(wiring.services),
      m_trace(wiring.trace),
      m_txContext(wiring.txContext),
      m_cyclesLeft(pair.GetRestartCycleCount()),
      m_pendingInstance(wiring.pendingInstance),
      m_replyPending(wiring.replyPending),
      m_copyPeerCapability(pair.GetLearnPeerRRCapable())
{
    if (m_pair.GetRestartingMode()) {
        m_advertisedRestart = m_pair.GetRestartTime();
        m_advertisedRecovery = m_pair.GetRecoveryTime();
    }
    m_pair.GetOurAddress(m_ourAddress);
    m_pair.GetNeighborAddress(m_neighborAddress);
    m_pair.GetComponentId(m_componentId);
    m_perNeighborStatistics = m_pair.statisticsOn && m_services != nullptr && m_services->IsPerNeighborStatisticsOn();
    if (m_services != nullptr) {
        EPort* port = m_pair.GetPort();
        m_statisticsNode = m_services->CreateNeighborStatisticsNode(port != nullptr ? port->GetPortNumber() : 0,
                                                                    m_ourAddress.ToString(),
                                                                    m_neighborAddress.ToString());
    }
    SetName(m_ourAddress, m_neighborAddress);
    if (IsTraceEnabled(5)) {
        Trace(5, "Neighbor Pair: " + PairText(m_pair) + " created\n");
    }
    // RFC 2961, 4.3: a fresh epoch per start of the emulated router; only
    // its low 24 bits go on the wire.
    m_epoch = static_cast<uint32_t>(std::rand()) * 0xFFFFFFu;
    if (m_txContext != nullptr) {
        m_txContext->AddReference();
        m_txContext->m_localAddress = m_ourAddress;
        m_txContext->m_neighborAddress = m_neighborAddress;
        m_txContext->m_bundleTtl = Message::kDefaultTTL;
        m_txContext->m_name = m_name;
        m_txContext->m_port = m_pair.GetPort();
        m_txContext->m_statisticsNode = m_statisticsNode;
    }
}

Neighbor::~Neighbor()
{
    for (int id = 0; id < kTimerCount; ++id) {
        if (m_timers[id] != nullptr && m_eventGenerator != nullptr) {
            m_eventGenerator->GetTimerEventsGenerator().CancelTimer(&m_timers[id]);
        }
    }
    if (m_txContext != nullptr) {
        if (m_services != nullptr) {
            m_services->ReleaseTransmitQueue(m_txContext);
        } else {
            m_txContext->Release();
        }
    }
    if (m_services != nullptr && m_statisticsNode != nullptr) {
        m_services->ReleaseNeighborStatisticsNode(m_statisticsNode);
    }
}

void Neighbor::AttachIngressTable(IngressSenderTable* table)
{
    m_link.AttachIngress(table);
    if (table != nullptr) {
        NeighborTableLink one;
        one.AttachIngress(table);
        one.SetEpoch(m_epoch);
    }
}

void Neighbor::AttachEgressTable(EgressReservationTable* table)
{
    m_link.AttachEgress(table);
    if (table != nullptr) {
        NeighborTableLink one;
        one.AttachEgress(table);
        one.SetEpoch(m_epoch);
    }
}

bool Neighbor::IsTraceEnabled(int level) const
{
    return m_trace != nullptr && m_trace->IsLevelEnabled(level);
}

void Neighbor::Trace(int level, const std::string& text) const
{
    if (IsTraceEnabled(level)) {
        m_trace->TraceString(level, text);
    }
}

void Neighbor::SetName(const EmProto_EIPAddress& our, const EmProto_EIPAddress& neighbor)
{
    m_name = our.ToString() + "-" + neighbor.ToString();
}

std::string Neighbor::StateName(uint8_t state)
{
    const char* name = kLiveness.StateName(state);
    return name != nullptr ? name : "Unknown";
}

std::string Neighbor::PairText(const ERSVPConfigNeighborPair& pair)
{
    EmProto_EIPAddress our;
    pair.GetOurAddress(our);
    return our.ToString() + "<->" + pair.GetNeighborAddress().ToString();
}

void Neighbor::NameLabelTablePair(const ERSVPConfigNeighborPair& pair, NeighborLabelTables& tables)
{
    tables.SetName(PairText(pair));
}

uint32_t Neighbor::RandomBetween(uint32_t a, uint32_t b)
{
    if (a == b) {
        return b;
    }
    const uint32_t low = a < b ? a : b;
    const uint32_t high = a < b ? b : a;
    return low + static_cast<uint32_t>(std::rand()) % (high - low);
}

bool Neighbor::HellosEnabled() const
{
    return m_flags != nullptr && m_flags->IsHelloEnabled();
}

bool Neighbor::RefreshReductionEnabled() const
{
    return m_flags != nullptr && m_flags->IsRefreshReductionEnabled();
}

EmProto_EMultiComponentId Neighbor::PairPath() const
{
    EmProto_EMultiComponentId path;
    path.AddComponentId(m_componentId);
    return path;
}

NeighborKey Neighbor::Key() const
{
    NeighborKey key;
    key.neighbor = m_neighborAddress;
    key.our = m_ourAddress;
    key.interfaceIndex = static_cast<uint32_t>(m_interfaceIndex);
    return key;
}

int Neighbor::ReportStatistic(int index, int value)
{
    if (m_services == nullptr || index < 0 || index > kStatLast) {
        return 0;
    }
    return m_services->AddNeighborStatistic(m_name, index, value) ? value : 0;
}

void Neighbor::AddCounter(NeighborCounter counter, int64_t delta)
{
    if (m_services != nullptr) {
        m_services->AddNeighborCounter(m_name, counter, delta, m_perNeighborStatistics);
    }
}

// --- timers

void Neighbor::StartTimer(int id, uint32_t ms)
{
    if (id < 0 || id >= kTimerCount || m_eventGenerator == nullptr) {
        return;
    }
    // A timer started again replaces its pending run: one entry per id.
    StopTimer(id);
    // A neighbour may advertise restart and recovery times up to 2^32 - 2
    // ms, past what the timer wheel takes: those run as the longest delay
    // it has, rather than being refused and never firing.
    const int64_t longest = EmProto_ETimerList::kMaxDelayTicks - 1;
    const int delay = static_cast<int>(ms > longest ? longest : static_cast<int64_t>(ms));
    auto* entry = new EmProto_ETimerListEntry(GetEventKey(2), this, static_cast<uint32_t>(id), delay, nullptr, 0);
    if (m_eventGenerator->GetTimerEventsGenerator().ScheduleTimer(&m_timers[id], entry) != 0) {
        entry->DestroyPayload();
        delete entry;
        m_timers[id] = nullptr;
    }
}

void Neighbor::StopTimer(int id)
{
    if (id < 0 || id >= kTimerCount) {
        return;
    }
    if (m_eventGenerator != nullptr && m_timers[id] != nullptr) {
        m_eventGenerator->GetTimerEventsGenerator().CancelTimer(&m_timers[id]);
    }
    m_timers[id] = nullptr;
}

void Neighbor::StopAllTimers()
{
    for (int id = 0; id < kTimerCount; ++id) {
        StopTimer(id);
    }
}

void Neighbor::StopPeerTimers()
{
    StopTimer(kTimerHello);
    StopTimer(kTimerSrefresh);
    StopTimer(kTimerPeerRestart);
    StopTimer(kTimerPeerRecovery);
}

void Neighbor::StopRestartTimers()
{
    StopTimer(kTimerCycleDelay);
    StopTimer(kTimerOwnRestart);
    StopTimer(kTimerOwnRecovery);
}

// --- events

bool Neighbor::HandleEvent(EStateMachineEvent& event)
{
    const uint16_t type = event.GetType();
    // While we play our own restart, the router is deaf.
    if (m_ownRestartInProgress && type == kEventPacket) {
        return true;
    }
    if (IsTraceEnabled(8)) {
        Trace(8, "Neighbor processing event: " + event.ToString() + "\n");
    }
    EEventData* data = event.GetData();
    switch (type) {
    case kEventStart:
    case kEventStop:
    case kEventRemove:
        return HandleControlEvent(type, data);
    case kEventTimer:
        if (m_started && event.GetValue() < static_cast<uint32_t>(kTimerCount)) {
            const int id = static_cast<int>(event.GetValue());
            ClearTimerHandle(id);
            ExpireTimer(id);
        }
        return true;
    case kEventPacket:
        if (m_started) {
            if (auto* rsvp = dynamic_cast<EEventDataRSVP*>(data)) {
                ReceivePacket(*rsvp);
            }
        }
        return true;
    case kEventBfdLinkDown:
        HandleBfdLinkDown(event);
        return true;
    case kEventAckMessageId:
        if (auto* id = dynamic_cast<EEventDataMessageId*>(data)) {
            AckMessageId(*id);
        }
        return true;
    case kEventBundleReceived:
        ReportStatistic(kStatBundlesRx, 1);
        AddCounter(kCounterBundlesRx, 1);
        return true;
    case kEventRestartOnTheFly:
        RestartOnTheFly(false);
        return true;
    case kEventInterface:
        if (auto* announced = dynamic_cast<EEventDataRSVPInterface*>(data)) {
            ENSMInterface interface;
            announced->GetInterface(interface);
            Start(interface.GetSystemIndex(), interface.GetName(),
                  m_txContext != nullptr ? m_txContext->m_mtu : 1500);
        }
        return true;
    case kEventScheduler:
        return HandleESEvent(event);
    default:
        return true;
    }
}

bool Neighbor::HandleControlEvent(uint16_t type, EEventData* data)
{
    switch (type) {
    case kEventStop:
        Stop();
        return true;
    case kEventRemove:
        Remove();
        return false;
    case kEventStart:
        if (auto* announced = dynamic_cast<EEventDataRSVPInterface*>(data)) {
            ENSMInterface interface;
            announced->GetInterface(interface);
            if (interface.GetSystemIndex() != -1) {
                Start(interface.GetSystemIndex(), interface.GetName(),
                      m_txContext != nullptr ? m_txContext->m_mtu : 1500);
            }
        }
        return true;
    default:
        return true;
    }
}

void Neighbor::ExpireTimer(int id)
{
    switch (id) {
    case kTimerHello:
        HelloTick();
        break;
    case kTimerSrefresh:
        SrefreshTick();
        break;
    case kTimerHousekeeping:
        HousekeepingTick();
        break;
    case kTimerPeerRestart:
        ApplyLiveness(kLiveRestartExpired);
        break;
    case kTimerPeerRecovery:
        ApplyLiveness(kLiveRecoveryExpired);
        break;
    case kTimerCycleDelay:
        ApplyOwn(kOwnCycleDue);
        break;
    case kTimerOwnRestart:
        ApplyOwn(kOwnRestartExpired);
        break;
    case kTimerOwnRecovery:
        ApplyOwn(kOwnRecoveryExpired);
        break;
    default:
        break;
    }
}

void Neighbor::HelloTick()
{
    if (!HellosEnabled()) {
        m_helloCountdown = 0;
        m_helloIdle = true;
        StopTimer(kTimerHello);
        if (m_pair.GetHelperMode() || m_pair.GetRestartingMode()) {
            HaltGracefulRestart();
        }
        return;
    }
    if (m_ownRestartInProgress) {
        // Silent: our recovery starts the hellos again.
        return;
    }
    if (m_helloCountdown != 0 && --m_helloCountdown == 0) {
        HandleHelloTimeout();
    }
    // RFC 3209, 5.3: hellos go on after a loss; only the state changes.
    SendHelloRequest();
    StartTimer(kTimerHello, m_pair.GetHelloInterval());
    m_helloIdle = false;
}

void Neighbor::SetSharedFlags(NeighborSharedFlags* flags)
{
    m_flags = flags;
    if (m_flags != nullptr) {
        m_flags->SetRefreshReductionEnabled(m_pair.GetRefreshReductionEnabled());
        m_flags->SetHelloEnabled(m_pair.GetHelloEnabled());
    }
}

void Neighbor::StartHellos()
{
    SendHelloRequest();
    StartTimer(kTimerHello, m_pair.GetHelloInterval());
    m_helloIdle = false;
}

void Neighbor::HousekeepingTick()
{
    if (m_flags != nullptr) {
        const bool hellos = HellosEnabled();
        if (m_helloIdle && hellos && m_pair.GetHelloInterval() != 0) {
            StartHellos();
            if (m_pair.GetHelperMode() || (m_pair.GetRestartingMode() && m_ownState != kOwnUp)) {
                Trace(6, "Graceful-Restart Activated with Neighbor " + Address() + "\n\n");
            }
        } else if (!m_helloIdle && !hellos) {
            m_helloIdle = true;
            m_helloCountdown = 0;
            StopTimer(kTimerHello);
            if (m_pair.GetHelperMode() || m_pair.GetRestartingMode()) {
                HaltGracefulRestart();
            }
        }
        if (m_srefreshIdle && RefreshReductionEnabled() && m_pair.GetSummaryRefreshInterval() != 0) {
            StartTimer(kTimerSrefresh, m_pair.GetSummaryRefreshInterval());
            m_srefreshIdle = false;
        }
    }
    StartTimer(kTimerHousekeeping, kHousekeepingMs);
}

// --- start, stop, removal

bool Neighbor::Start(int32_t interfaceIndex, const std::string& interfaceName, uint32_t mtu)
{
    if (m_started) {
        Trace(6, "Neighbor state machine is already running\n");
        CompletePendingRequest();
        return true;
    }
    NeighborDescriptor descriptor;
    descriptor.local = m_ourAddress;
    descriptor.remote = m_neighborAddress;
    if (m_services != nullptr) {
        m_services->RegisterNeighborSocket(this, descriptor);
    }
    m_interfaceIndex = interfaceIndex;
    if (m_txContext != nullptr) {
        m_txContext->m_interfaceName = interfaceName;
        m_txContext->m_mtu = mtu;
    }
    if (IsTraceEnabled(6)) {
        Trace(6, "Starting Neighbor. This neighbor and all its tail ranges will be linked with Interface Index " +
                     std::to_string(interfaceIndex) + "\n");
    }
    if (m_services != nullptr) {
        m_services->BindNeighbor(Key(), this);
    }
    // The source instance is never 0: 0 means "none seen" to the neighbour.
    m_ownInstance = m_ownInstance == 0xFFFFFFFFu ? 1 : m_ownInstance + 1;
    if (m_txContext != nullptr) {
        {
            EmProto_EAutoLock hold(m_txContext->m_queueLock);
            m_txContext->m_active = true;
        }
        // Messages of LSPs that started before the neighbour wait in the
        // queue: send them now.
        if (m_txContext->m_wake) m_txContext->m_wake();
    }
    m_started = true;
    if (HellosEnabled() && m_pair.GetHelloInterval() != 0) {
        StartHellos();
    }
    if (RefreshReductionEnabled() && m_pair.GetSummaryRefreshInterval() != 0) {
        StartTimer(kTimerSrefresh, m_pair.GetSummaryRefreshInterval());
        m_srefreshIdle = false;
    }
    StartTimer(kTimerHousekeeping, kHousekeepingMs);
    if (m_pair.GetBfdEnabled()) {
        Trace(6, "Registering with BFD\n");
        if (m_services != nullptr) {
            m_services->RegisterBfdSession(m_pair.GetInterfaceHandle(), m_bfdSessionName, m_neighborAddress);
        }
        m_bfdRegistered = true;
    }
    CompletePendingRequest();
    return true;
}

void Neighbor::CompletePendingRequest()
{
    if (m_replyPending && m_services != nullptr) {
        m_services->CompleteScheduledRequest(PairPath(), m_pendingInstance, 0, "", false);
    }
    m_replyPending = false;
}

void Neighbor::Stop()
{
    if (m_bfdRegistered) {
        Trace(6, "De-Registering with BFD\n");
        if (m_services != nullptr) {
            m_services->DeregisterBfdSession(m_bfdSessionName, m_pair.GetInterfaceHandle(), m_neighborAddress);
        }
        m_bfdRegistered = false;
    }
    StopAllTimers();
    if (m_services != nullptr) {
        m_services->UnregisterNeighborSocket(this);
        m_services->UnbindNeighbor(Key());
    }
    m_helloIdle = true;
    m_srefreshIdle = true;
    m_started = false;
}

void Neighbor::Remove()
{
    if (m_started) {
        Stop();
    } else if (m_services != nullptr) {
        m_services->UnregisterNeighborSocket(this);
    }
    if (m_services != nullptr) {
        m_services->DeleteNeighbor(m_pair.GetId());
    }
    if (EListenerToken* token = GetToken()) {
        token->Invalidate();
    }
}

// --- received messages

void Neighbor::ReceivePacket(EEventDataRSVP& data)
{
    // Read where it was received, as a session's messages are.
    const EmProto_EBlob& bytes = data.GetData();
    const MessageView view(bytes, 0);
    std::unique_ptr<Message> message = view.MakeMessage();
    if (!message || !message->IsValid()) {
        return;
    }
    TracePacket(m_trace, *message, bytes, false);
    const bool headerCapable = view.TestFlag(Message::kFlagRefreshReductionCapable);
    if (m_flags != nullptr) {
        // RFC 2961, 2: a peer that stops setting the flag takes no more
        // summary refreshes; both tables go back to full ones.
        if (m_flags->SetPeerCapable(headerCapable || data.GetRefreshReductionFlag() != 0)) {
            m_tables->StopRefreshReduction();
        }
    }
    if (m_copyPeerCapability && m_txContext != nullptr) {
        m_txContext->m_peerRefreshReductionCapable = headerCapable;
    }
    switch (view.GetType()) {
    case Message::kTypeHello:
        if (m_state == kUnknown && HellosEnabled() && m_pair.GetRestartingMode() &&
            m_pair.GetRestartCycleCount() != 0) {
            ApplyOwn(kOwnProcessStart);
        }
        if (auto* hello = dynamic_cast<Hello*>(message.get())) {
            ReceiveHello(*hello);
        }
        break;
    case Message::kTypeAck:
        if (RefreshReductionEnabled()) {
            if (auto* ack = dynamic_cast<Ack*>(message.get())) {
                ProcessAckList(*ack);
            }
        }
        break;
    case Message::kTypeSRefresh:
        if (RefreshReductionEnabled()) {
            if (auto* srefresh = dynamic_cast<SRefresh*>(message.get())) {
                ProcessSrefresh(*srefresh);
                ProcessMessageIdAcks(*srefresh);
                ReportStatistic(kStatSrefreshRx, 1);
                AddCounter(kCounterSrefreshRx, 1);
            }
        }
        break;
    default:
        break;
    }
}

void Neighbor::HandleBfdLinkDown(EStateMachineEvent& event)
{
    Trace(6, "Got BFD Link Down for " + Address() + "\n");
    auto* data = dynamic_cast<EEventDataBFDLinkDown*>(event.GetData());
    if (data == nullptr) {
        return;
    }
    if (IsTraceEnabled(8)) {
        Trace(8, "Received Event [" + std::to_string(event.GetType()) + ": " + data->ToString() + "]\n");
    }
    if (data->GetPeerAddress() != m_neighborAddress) {
        Trace(8, " Rejecting BFD Link Down for this Neighbor because of peer IP mismatch!\n");
        return;
    }
    if (!m_ownRestartInProgress) {
        HandleHelloTimeout();
    }
    Trace(6, "Re-Registering with BFD\n");
    if (m_services != nullptr) {
        m_services->RegisterBfdSession(m_pair.GetInterfaceHandle(), m_bfdSessionName, m_neighborAddress);
    }
    m_bfdRegistered = true;
}

// --- hellos

void Neighbor::ReceiveHello(Hello& hello)
{
    if (!HellosEnabled()) {
        return;
    }
    ReportStatistic(kStatHellosRx, 1);
    AddCounter(kCounterHellosRx, 1);
    ObjRestartCapability capability;
    if (hello.GetRestartCapability(capability)) {
        m_neighborRestartTime = capability.GetRestartTime();
        m_neighborRecoveryTime = capability.GetRecoveryTime();
    }
    ObjHello request;
    ObjHelloAck ack;
    if (hello.GetHelloRequest(request)) {
        HandleHelloInstance(request);
        SendHelloAck();
    } else if (hello.GetHelloAck(ack)) {
        HandleHelloInstance(ack);
    }
    m_helloCountdown = m_pair.GetHelloTimeoutMultiplier();
    ApplyLiveness(kLiveHelloReceived);
}

void Neighbor::SendHello(ObjHello& object)
{
    Hello message;
    if (RefreshReductionEnabled()) {
        message.SetFlag(Message::kFlagRefreshReductionCapable);
    }
    // RFC 3473, 9.1: while recovering we advertise what is left of it.
    if (m_ownState == kOwnRecovering && m_advertisedRecovery != 0) {
        const int32_t now = EGetTickCount();
        const int32_t elapsed = ETickDiff(now, m_recoveryStart);
        if (elapsed >= 0 && static_cast<uint32_t>(elapsed) < m_advertisedRecovery) {
            m_advertisedRecovery -= static_cast<uint32_t>(elapsed);
            m_recoveryStart = now;
        } else {
            m_advertisedRecovery = 0;
        }
    }
    if (m_pair.GetHelperMode() || m_pair.GetRestartingMode()) {
        ObjRestartCapability capability;
        capability.SetRestartTime(m_advertisedRestart);
        capability.SetRecoveryTime(m_advertisedRecovery);
        message.SetRestartCapability(capability);
    }
    object.SetSrcInstance(m_ownInstance);
    // RFC 3473, 9.5.2: a restarting neighbour is told we have seen none of
    // its instances.
    object.SetDstInstance(m_state == kRestarting ? 0 : m_neighborInstance);
    message.SetHelloObject(object);
    message.SetTTL(NeighborDescriptor::kTtl);
    message.SetCustomObjects(m_pair.GetHelloCustomTLVs());
    ReportStatistic(kStatHellosTx, 1);
    AddCounter(kCounterHellosTx, 1);
    SendMessage(message);
}

void Neighbor::SendHelloRequest()
{
    ObjHello request;
    SendHello(request);
}

void Neighbor::SendHelloAck()
{
    ObjHelloAck ack;
    SendHello(ack);
}

void Neighbor::SendMessage(Message& message)
{
    if (m_services == nullptr) {
        return;
    }
    EmProto_EBlob bytes;
    if (message.Encode(bytes, 0) == 0) {
        return;
    }
    TracePacket(m_trace, message, bytes, true);
    m_services->QueueNeighborMessage(bytes, this, m_txContext);
}

void Neighbor::HandleHelloTimeout()
{
    LivenessEvent event = kLiveLostHelperOff;
    if (m_pair.GetHelperMode()) {
        if (m_neighborRestartTime != 0) {
            event = kLiveLostRestarting;
        } else if (m_neighborRecoveryTime != 0) {
            event = kLiveLostRecovering;
        } else {
            event = kLiveLostNoTimes;
        }
    }
    if (IsTraceEnabled(4)) {
        const EStateTable::Row* row = LookUpLiveness(m_state, event);
        const uint8_t next = row == nullptr || row->next == kUnchanged ? uint8_t(m_state) : uint8_t(row->next);
        Trace(4, "Hello TimeOut detected. Neighbor " + Address() + " transitions from " + GetStateName() + " to " +
                     StateName(next) + "\n\n");
    }
    ApplyLiveness(event);
}

void Neighbor::HandleHelloInstance(const ObjHello& hello)
{
    const uint32_t instance = hello.GetSrcInstance();
    const uint32_t last = m_neighborInstance;
    m_neighborInstance = instance;
    if (last == 0) {
        return;
    }
    if (instance == last) {
        if (m_pair.GetHelperMode()) {
            ApplyLiveness(kLiveSameInstance);
        }
        return;
    }
    if (IsTraceEnabled(4)) {
        Trace(4, "Neighbor " + Address() + " Src Instance ID changed from " + std::to_string(last) + " to " +
                     std::to_string(instance) + "\n");
    }
    if (!m_pair.GetHelperMode()) {
        ApplyLiveness(kLiveNewInstanceHelperOff);
        return;
    }
    // RFC 3473, 9.5.2: the neighbour came back within its restart time.
    if (m_state == kRestarting) {
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
        StopTimer(kTimerPeerRestart);
        if (IsTraceEnabled(7)) {
            Trace(7, "Hello-Message received from Neighbor " + Address() + " within the advertised Restarting-time " +
                         std::to_string(m_neighborRestartTime) + " milli-seconds\n\n");
        }
    }
    ApplyLiveness(m_neighborRecoveryTime != 0 ? kLiveNewInstanceRecovering : kLiveNewInstanceNoRecovery);
}

void Neighbor::CountPeerRestart()
{
    AddCounter(kCounterPeerGracefulRestarts, 1);
}

void Neighbor::ApplyLiveness(LivenessEvent event)
{
    const auto step = kLiveness.Apply(m_state, event);
    if (step.Unexpected()) {
        if (IsTraceEnabled(7)) {
            Trace(7, step.Line("Neighbor " + Address()));
        }
        return;
    }
    // The actions tell the state the neighbour leaves.
    const std::string from = StateName(step.from);
    const bool refreshReduction = RefreshReductionEnabled();
    switch (step.Action()) {
    case kLiveDoNothing:
        break;
    case kLiveDoTraceUp:
        Trace(6, "Neighbor " + Address() + " transitioned from " + from + " to Up\n\n");
        break;
    case kLiveDoEndRecovery:
        m_tables->EndRecovery();
        Trace(6, "Recovery-time Expired. Neighbor " + Address() + " transitioned from Recovering to Up\n\n");
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
        break;
    case kLiveDoDropAndReset:
        ++m_ownInstance;
        m_neighborInstance = 0;
        m_tables->DropAll();
        break;
    case kLiveDoEnterRestarting:
        m_tables->SuspendAll();
        m_peerRestartState = 1;
        m_tables->SetPeerRestartState(1);
        if (m_neighborRestartTime != kInfiniteRestart) {
            StartTimer(kTimerPeerRestart, m_neighborRestartTime);
        }
        if (refreshReduction) {
            m_tables->ForgetMessageIdMaps();
        }
        break;
    case kLiveDoEnterRecoveringOnLoss:
        m_peerRestartState = 2;
        m_tables->SetPeerRestartState(2);
        StartTimer(kTimerPeerRecovery, m_neighborRecoveryTime);
        m_tables->SuspendAll();
        if (refreshReduction) {
            m_tables->ForgetMessageIdMaps();
        }
        CountPeerRestart();
        break;
    case kLiveDoClearPeerRestart:
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
        break;
    case kLiveDoRestartTimedOut:
        if (IsTraceEnabled(4)) {
            Trace(4, "No Hello received from Neighbor " + Address() + " within the advertised Restarting-time " +
                         std::to_string(m_neighborRestartTime) + " milli-seconds\n");
            Trace(4, "Neighbor " + Address() + " transitions from " + from + " to Down\n\n");
        }
        ++m_ownInstance;
        m_neighborInstance = 0;
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
        m_tables->ResumeAll();
        m_tables->DropAll();
        break;
    case kLiveDoDropForNewInstance:
        Trace(4, "Graceful-Restart Helper Not Enabled. Removing all LSPs with Neighbor " + Address() + "\n\n");
        m_tables->DropAll();
        break;
    case kLiveDoEnterRecoveringOnHello:
        Trace(6, "Neighbor " + Address() + " transitioned from " + from + " to Recovering\n\n");
        if (refreshReduction) {
            // Entering Restarting already emptied the maps.
            if (step.from != kRestarting) {
                m_tables->ForgetMessageIdMaps();
            }
            m_tables->ClearMessageIdMarks();
        }
        m_peerRestartState = 2;
        m_tables->SetPeerRestartState(2);
        m_tables->SetRecoveryTime(m_neighborRecoveryTime);
        m_tables->StartIngressRecovery(m_neighborRecoveryTime);
        StartTimer(kTimerPeerRecovery, m_neighborRecoveryTime);
        CountPeerRestart();
        break;
    case kLiveDoDropAndResume:
        m_tables->DropAll();
        m_tables->ResumeIngress();
        Trace(4, "Zero Recovery-time found from Neighbor " + Address() + "\n\n");
        break;
    case kLiveDoResumeAfterRestart:
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
        StopTimer(kTimerPeerRestart);
        if (IsTraceEnabled(4)) {
            Trace(4, "Hello-Message received from Neighbor " + Address() + " within the advertised Restarting-time " +
                         std::to_string(m_neighborRestartTime) + " milli-seconds\n\n");
        }
        m_tables->ResendIngress();
        m_tables->RestartEgressTimers();
        break;
    }
}

void Neighbor::HaltGracefulRestart()
{
    for (int id = kTimerPeerRestart; id <= kTimerOwnRecovery; ++id) {
        StopTimer(id);
    }
    m_ownRestartInProgress = false;
    Trace(6, "Hello Disabled. Graceful-Restart Halted with Neighbor " + Address() + "\n\n");
    const uint8_t state = m_state;
    const uint8_t own = m_ownState;
    ApplyLiveness(kLiveHalted);
    ApplyOwn(kOwnHalted);
    if (m_pair.GetRestartingMode()) {
        m_advertisedRestart = m_pair.GetRestartTime();
        m_advertisedRecovery = m_pair.GetRecoveryTime();
        m_cyclesLeft = m_pair.GetRestartCycleCount();
    }
    if (state == kRestarting) {
        m_tables->TearDownIngress();
        m_tables->ResendIngress();
        m_tables->ResumeIngress();
        m_tables->RemoveEgressReservations();
    }
    if (own == kOwnRestarting) {
        m_tables->ClearOwnRestart();
        m_tables->RemoveEgressReservations();
    }
    if (m_peerRestartState != 0) {
        m_peerRestartState = 0;
        m_tables->SetPeerRestartState(0);
    }
}

}  // namespace ERSVP
