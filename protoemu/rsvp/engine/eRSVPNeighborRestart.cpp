// The restarts the emulated router plays toward its neighbour (RFC 3473,
// 9): a silent restart period, then a recovery period with a new hello
// instance, cycle after cycle; the on-the-fly restart a client may ask for;
// and the event-scheduler requests on a neighbour.
#include "eEngineEventData.h"
#include "eESData.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPNeighbor.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eTrace.h"

namespace ERSVP {

namespace ownrestart {

using EStateTable::In;
using EStateTable::kUnchanged;

// The restart time that stands for none: recovery follows at once.
constexpr uint32_t kNoRestartTime = ERSVPConfigNeighborPair::kMinRestartTime;

// What a table row asks ApplyOwn to do; the switch there has a case for each value. The on-the-fly
// action differs from the next-cycle one in that it stops the running timers first and leaves the
// number of cycles left alone.
enum OwnAction : uint8_t {
    kOwnDoNothing,
    kOwnDoStartProcess,
    kOwnDoNextCycle,
    kOwnDoRecover,
    kOwnDoEndCycle,
    kOwnDoOnTheFly,
    kOwnDoDropOnTheFly,
};

using N = Neighbor;

// The states from which a cycle may begin. Restarting is left out, so a cycle that falls due
// during the silent period finds no row and changes nothing.
constexpr EStateTable::StateSet kCycleMayStart = In(N::kOwnUp) | In(N::kOwnRecovering);

// RFC 3473, 9: the restart cycles we play toward the neighbour. A cycle
// begins with the silent restart period, or with recovery at once when
// there is no restart time to play.
constexpr EStateTable::Row kOwnRows[] = {
    // state(s)                       event                   when                      unless                    action              next
    {In(N::kOwnNone),                 N::kOwnProcessStart,    0,                        0,                        kOwnDoStartProcess, N::kOwnUp},
    {kCycleMayStart,                  N::kOwnCycleDue,        N::kOwnRestartTimeToPlay, 0,                        kOwnDoNextCycle,    N::kOwnRestarting},
    {kCycleMayStart,                  N::kOwnCycleDue,        0,                        N::kOwnRestartTimeToPlay, kOwnDoNextCycle,    N::kOwnRecovering},
    {In(N::kOwnRestarting),           N::kOwnRestartExpired,  0,                        0,                        kOwnDoRecover,      N::kOwnRecovering},
    {In(N::kOwnRecovering),           N::kOwnRecoveryExpired, 0,                        0,                        kOwnDoEndCycle,     kUnchanged},
    {In(N::kOwnNone) | kCycleMayStart, N::kOwnOnTheFly,       N::kOwnRestartTimeToPlay, 0,                        kOwnDoOnTheFly,     N::kOwnRestarting},
    {In(N::kOwnNone) | kCycleMayStart, N::kOwnOnTheFly,       0,                        N::kOwnRestartTimeToPlay, kOwnDoOnTheFly,     N::kOwnRecovering},
    {In(N::kOwnRestarting),           N::kOwnOnTheFly,        0,                        0,                        kOwnDoDropOnTheFly, kUnchanged},
    {EStateTable::Between(N::kOwnNone, N::kOwnRecovering),
                                      N::kOwnHalted,          0,                        0,                        kOwnDoNothing,      N::kOwnNone},
};

constexpr const char* kOwnStateNames[] = {"Unknown", "Up", "Restarting", "Recovering"};
constexpr const char* kOwnEventNames[] = {
    "process start", "cycle due", "own restart expired", "own recovery expired", "on-the-fly restart", "halted",
};
// An event added to the enumeration without a name here stops the build, so the list cannot fall
// short when an event is traced.
static_assert(sizeof(kOwnEventNames) / sizeof(kOwnEventNames[0]) == Neighbor::kOwnEventCount);

// LookUpOwn and ApplyOwn both read this one table, so asking what an event would do and really
// applying it cannot disagree.
constexpr EStateTable::Table<Neighbor::OwnState, Neighbor::OwnEvent, OwnAction> kOwn{
    kOwnRows, kOwnStateNames, kOwnEventNames, 0, "own restart state"};

const char* const kOnTheFlyDroppedRestarting =
    "Graceful-Restart: On-The-Fly Request is Dropped. Neighbor is in Restarting state\n\n";

}  // namespace ownrestart

using namespace ownrestart;

// Looks a row up without taking the step: no member of the neighbour is read or changed, and the
// caller supplies the facts itself.
const EStateTable::Row* Neighbor::LookUpOwn(uint8_t state, OwnEvent event, EStateTable::Facts facts)
{
    return kOwn.Find(state, event, facts);
}

// The fallback keeps the string from being built from a null pointer when the table has no name
// for the state.
std::string Neighbor::GetOwnRestartStateName() const
{
    const char* name = kOwn.StateName(m_ownState);
    return name != nullptr ? name : "Unknown";
}

// Moves the restart state by one event and carries out the row's action. The actions rely on
// m_ownState already holding the row's next state: StartRestartCycle reads it to choose between a
// silent period and recovery at once. With a restart time to play, a cycle due in the up state
// leads to restarting; without one, the same event leads to recovering.
void Neighbor::ApplyOwn(OwnEvent event)
{
    // The choice of row follows the restart time advertised to the neighbour; the configured
    // restart duration only sets how long the timer in StartRestartCycle runs.
    const EStateTable::Facts facts = m_advertisedRestart != kNoRestartTime ? EStateTable::Facts{kOwnRestartTimeToPlay} : 0;
    const auto step = kOwn.Apply(m_ownState, event, facts);
    if (step.Unexpected()) {
        if (IsTraceEnabled(7)) {
            Trace(7, step.Line("Neighbor " + Address()));
        }
        // An event the present state has no row for is dropped with no action, whether or not the
        // trace shows it.
        return;
    }
    switch (step.Action()) {
    case kOwnDoNothing:
        break;
    case kOwnDoStartProcess:
        Trace(6, "Graceful-Restart: Process Started with Neighbor " + Address() + " ...\n\n");
        // The same timer measures the gap between later cycles, which EndRestartCycle starts with
        // the cycle interval instead of the start delay.
        StartTimer(kTimerCycleDelay, m_pair.GetRestartStartDelay());
        break;
    case kOwnDoNextCycle:
        // The count goes down only when a number of cycles is configured and some are left, so it
        // cannot wrap below zero. With 3 left, this cycle leaves 2, and EndRestartCycle plans
        // another as long as the value is not zero.
        if (m_pair.GetRestartCycleCount() != 0 && m_cyclesLeft != 0) {
            --m_cyclesLeft;
        }
        StartRestartCycle();
        break;
    case kOwnDoRecover:
        Trace(6, "Graceful-Restart: Restart-Time expired for Neighbor " + Address() + "\n\n");
        StartRecovery();
        break;
    case kOwnDoEndCycle:
        Trace(6, "Graceful-Restart: Recovery-Time expired for Neighbor " + Address() + "\n\n");
        EndRestartCycle();
        break;
    case kOwnDoOnTheFly:
        Trace(6, "Graceful-Restart: On-The-Fly Graceful-Restart started with Neighbor " + Address() + "\n\n");
        // Timers of the cycle under way have to stop before the new restart begins, or an old
        // expiry could land in the middle of it. The cycles left are not counted down, so a
        // restart on request uses up none of them.
        StopRestartTimers();
        StartRestartCycle();
        break;
    // RestartOnTheFly has already traced the drop, so nothing is left to do and the running silent
    // period goes on.
    case kOwnDoDropOnTheFly:
        break;
    }
}

// Plays the loss of our control state. The tables are suspended and marked as restarting before
// the ingress side is torn down. Then the state set by ApplyOwn decides: either the silent period
// is timed, or StartRecovery follows within this call.
void Neighbor::StartRestartCycle()
{
    Trace(6, "Graceful-Restart: Restart-Cycle Started with Neighbor " + Address() + " ...\n\n");
    AddCounter(kCounterOwnGracefulRestarts, 1);
    m_ownRestartInProgress = true;
    m_tables->SuspendAll();
    m_tables->SetOwnRestart();
    // Ids from before the restart must not pass for current ones. The maps go first, then the
    // marks on the states, so that the next Resv of a reservation is built again with a new id.
    if (RefreshReductionEnabled()) {
        m_tables->ForgetMessageIdMaps();
        m_tables->ClearMessageIdMarks();
    }
    m_tables->TearDownIngress();
    // The return keeps recovery from starting yet; it comes with kOwnRestartExpired once the
    // restart timer runs out.
    if (m_ownState == kOwnRestarting) {
        StopPeerTimers();
        StartTimer(kTimerOwnRestart, m_pair.GetRestartDuration());
        return;
    }
    Trace(6, "Graceful-Restart: 0 Restart-Time configured for Neighbor " + Address() + "\n\n");
    StartRecovery();
}

// Brings the neighbour back after the silent period, or straight from StartRestartCycle when there
// is none. Hellos come first, then summary refreshes, then the ingress states, and the egress
// reservations are marked stale last. It ends with the recovery timer running or, with no recovery
// time, in EndRestartCycle.
void Neighbor::StartRecovery()
{
    m_recoveryStart = EGetTickCount();
    m_ownRestartInProgress = false;
    m_advertisedRecovery = m_pair.GetRecoveryTime();
    if (HellosEnabled() && m_pair.GetHelloInterval() != 0) {
        // A changed instance is what tells the peer that we restarted, and a zero neighbour
        // instance says that we have not heard its own yet. Both must be in place before the first
        // hello request goes out.
        ++m_ownInstance;
        m_neighborInstance = 0;
        m_helloCountdown = m_pair.GetHelloTimeoutMultiplier();
        Trace(6, "Graceful-Restart: Restarting Hello-exchange with Neighbor " + Address() + "\n");
        SendHelloRequest();
        // An event-scheduler restart is answered once hellos run again.
        if (m_replyPending) {
            if (m_services != nullptr) {
                m_services->SendESReply(m_pendingInstance, 0, "");
            }
            // Cleared whether or not there were services to send the reply, so the recovery of a
            // later cycle does not answer the same request again.
            m_replyPending = false;
        }
        StartTimer(kTimerHello, m_pair.GetHelloInterval());
        m_helloIdle = false;
    }
    if (RefreshReductionEnabled() && m_pair.GetSummaryRefreshInterval() != 0) {
        StartTimer(kTimerSrefresh, m_pair.GetSummaryRefreshInterval());
        m_srefreshIdle = false;
    }
    m_tables->ResendIngress();
    // This takes the restarting mark off the egress LSPs but leaves their label entries marked as
    // restarting. MarkStale then turns those entries stale, which is the mark RemoveUnrecovered
    // looks for when the cycle ends.
    m_tables->ClearOwnRestart();
    m_tables->MarkStale();
    Trace(6, "Graceful-Restart: Starting Recovery-Process with Neighbor " + Address() + "\n\n");
    // Without a recovery time the cycle ends in this same call, and EndRestartCycle then has the
    // stale reservations removed without a ResvTear.
    if (m_pair.GetRecoveryTime() != 0) {
        StartTimer(kTimerOwnRecovery, m_pair.GetRecoveryTime());
        return;
    }
    Trace(6, "Graceful-Restart: 0 Recovery-Time configured for Neighbor " + Address() + "\n\n");
    EndRestartCycle();
}

// Removes what no Path has recovered, then either times the gap to the next cycle or stops. The
// state stays at recovering in both cases, and both a due cycle and an on-the-fly restart may
// start from there.
void Neighbor::EndRestartCycle()
{
    m_tables->RemoveUnrecovered(m_pair.GetRecoveryTime() != 0);
    if (m_cyclesLeft != 0) {
        StartTimer(kTimerCycleDelay, m_pair.GetRestartCycleInterval());
        return;
    }
    StopRestartTimers();
    Trace(6, "Graceful-Restart: Process Stopped with Neighbor. " + Address() + "\n\n");
}

// Missing flags count as restarting mode not enabled. A request during the silent period is still
// passed to ApplyOwn, where a row of its own drops it without touching the state.
void Neighbor::RestartOnTheFly(bool fromScheduler)
{
    if (m_flags == nullptr || !HellosEnabled() || !m_pair.GetRestartingMode()) {
        Trace(6, "Graceful-Restart: On-The-Fly Request is Dropped. Restarting-mode Not Enabled\n\n");
        return;
    }
    if (m_ownState == kOwnRestarting) {
        Trace(fromScheduler ? 7 : 6, kOnTheFlyDroppedRestarting);
    }
    ApplyOwn(kOwnOnTheFly);
}

// --- event-scheduler requests

bool Neighbor::HandleESEvent(EStateMachineEvent& event)
{
    Trace(6, "EventScheduler Event Received for RSVP Neighbor\n");
    // A payload of another type gives null here, and the event is passed over with the same result
    // as an unknown request.
    auto* data = dynamic_cast<EEventDataEventScheduler*>(event.GetData());
    if (data == nullptr) {
        return true;
    }
    const EmProto_EESData request = data->request;
    // Only a blocking request gets an answer; the handlers below take this as their reply
    // argument.
    const bool reply = (request.flag & EmProto_EESData::kFlagBlocking) != 0;
    switch (request.event) {
    case kESRestartNeighbor:
        ESRestartNeighbor(request.instance, reply);
        return true;
    case kESStopHello:
        ESStopHello(request.instance, reply);
        return true;
    case kESResumeHello:
        ESResumeHello(request.instance, reply);
        return true;
    case kESStartSRefresh:
        ESStartSRefresh(request.instance, reply);
        return true;
    case kESStopSRefresh:
        ESStopSRefresh(request.instance, reply);
        return true;
    case kESDeactivate: {
        std::string components;
        for (const EmProto_EMultiComponentId& ids : request.components) {
            EmProto_EComponentId one;
            // The loop ends at the first position for which there is no component. The joined text
            // serves only the trace in ESDeactivate.
            for (unsigned n = 0; ids.GetComponentId(n, one); ++n) {
                components += one.ToString();
            }
        }
        ESDeactivate(request.instance, reply, components);
        // False goes with deactivation alone, after Remove has run; the other paths return true.
        return false;
    }
    default:
        return true;
    }
}

// An empty refusal means success and is sent as code 0, any other text as code -1. The reply names
// m_pendingInstance, so a handler has to store the request's instance before it calls this.
void Neighbor::ReplyES(bool reply, const std::string& refusal)
{
    if (!reply) {
        return;
    }
    if (m_services != nullptr) {
        m_services->SendESReply(m_pendingInstance, refusal.empty() ? 0 : -1, refusal);
    }
    m_replyPending = false;
}

// An accepted restart is not answered here but by StartRecovery, so the instance and the reply
// flag are stored first. With no restart time to play, recovery runs inside RestartOnTheFly and
// the answer may be out before this method returns.
void Neighbor::ESRestartNeighbor(uint32_t instance, bool reply)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    Trace(6, "Neighbor Pair: " + PairText(m_pair) + " received Restart Neighbor from Event Scheduler\n");
    const bool enabled = m_flags != nullptr && HellosEnabled() && m_pair.GetRestartingMode();
    if (enabled && m_ownState != kOwnRestarting) {
        // Answered when StartRecovery brings the hellos back.
        RestartOnTheFly(true);
        return;
    }
    // In this case the call only traces why the request is dropped, and the refusal follows at
    // once.
    RestartOnTheFly(true);
    ReplyES(reply, enabled ? "Neighbor in Restarting State" : "Restarting Mode Not Enabled");
}

void Neighbor::ESStopHello(uint32_t instance, bool reply)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    const std::string pair = "Neighbor Pair: " + PairText(m_pair);
    Trace(6, pair + " received Stop Hello\n");
    if (m_flags != nullptr && m_flags->IsHelloEnabled()) {
        // The hello timer lapses at its next expiry or housekeeping tick.
        m_flags->SetHelloEnabled(false);
        ReplyES(reply, "");
        return;
    }
    Trace(6, pair + " Hello is already stopped\n");
    ReplyES(reply, "Hello Already Paused");
}

void Neighbor::ESResumeHello(uint32_t instance, bool reply)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    const std::string pair = "Neighbor Pair: " + PairText(m_pair);
    Trace(6, pair + " received Resume Hello\n");
    if (m_flags != nullptr && !m_flags->IsHelloEnabled()) {
        m_flags->SetHelloEnabled(true);
        // After a stop and a resume within one hello interval the timer is still running, and then
        // setting the flag is enough; hellos are started only if they had lapsed.
        if (m_helloIdle && m_pair.GetHelloInterval() != 0) {
            StartHellos();
            if (m_pair.GetHelperMode() || (m_pair.GetRestartingMode() && m_ownState != kOwnUp)) {
                Trace(6, "Graceful-Restart Activated with Neighbor " + Address() + "\n\n");
            }
        }
        ReplyES(reply, "");
        return;
    }
    Trace(6, pair + " Hello is already running\n");
    ReplyES(reply, "Hello Already Running");
}

void Neighbor::ESStartSRefresh(uint32_t instance, bool reply)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    const std::string pair = "Neighbor Pair: " + PairText(m_pair);
    Trace(6, pair + " start SRefresh\n");
    if (m_flags != nullptr && !m_flags->IsRefreshReductionEnabled()) {
        // The housekeeping tick starts the Srefresh timer.
        m_flags->SetRefreshReductionEnabled(true);
        ReplyES(reply, "");
        return;
    }
    Trace(6, pair + " SRefresh is already on\n");
    ReplyES(reply, "SRefresh Already Started");
}

void Neighbor::ESStopSRefresh(uint32_t instance, bool reply)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    Trace(6, "Neighbor Pair: " + PairText(m_pair) + " stop SRefresh\n");
    if (m_flags != nullptr && m_flags->IsRefreshReductionEnabled()) {
        // The tables go back to refreshing each state by itself. On the egress side the id maps
        // are emptied and refresh times drawn at random, so that the Resvs do not all fall due
        // together.
        m_tables->StopRefreshReduction();
        m_flags->SetRefreshReductionEnabled(false);
        ReplyES(reply, "");
        return;
    }
    ReplyES(reply, "SRefresh Already Stopped");
}

// Answers through CompleteScheduledRequest with the instance it was given, not through ReplyES,
// and only after Remove has run.
void Neighbor::ESDeactivate(uint32_t instance, bool reply, const std::string& components)
{
    m_replyPending = reply;
    m_pendingInstance = instance;
    Trace(6, "ES Event: Deactivate neighbor pair: " + components + "\n");
    Remove();
    if (reply && m_services != nullptr) {
        m_services->CompleteScheduledRequest(PairPath(), instance, 0, "", false);
    }
    m_replyPending = false;
}

}  // namespace ERSVP
