// The RSVP-TE handler's periodic worker, once a second while the handler
// runs, as a timer on the port's event loop (no thread of its own): the ingress pass (lost reservations, due re-evaluation requests
// and Path refreshes, then the label tracker's re-evaluation) and the
// egress pass (expired reservations, due Resv refreshes). Each pair state
// is locked for its own LSPs only, so the dispatchers of other pairs go on
// meanwhile. Also the handler's side of dynamic label change.
#include <chrono>
#include <cstring>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "eClock.h"
#include "eDynamicLabelChangePSWrapper.h"
#include "eEventGenerator.h"
#include "eEventListener.h"
#include "eTimerListEntry.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eProtocolRSVP.h"
#include "eRSVPProtocolHandler.h"

namespace ERSVP {

namespace {

constexpr uint64_t kPollIntervalMs = 1000;
constexpr uint8_t kRestarting = 1;
// The label sync-up record: seven 32-bit words.
constexpr std::size_t kSyncWords = 7;
constexpr uint32_t kSyncBits = kSyncWords * 32;
constexpr int kSyncSameLabel = 3;
constexpr int kSyncImplicitNull = -15;

}  // namespace

// --- the worker ------------------------------------------------------------------------------

// The worker's listener: its start arms the timer, each expiry arms the
// next before the pass (so a pass that takes long does not push the
// following ones back), and Destroy ends it.
class ProtocolHandler::ReservationPoller : public EEventListener {
public:
    explicit ReservationPoller(ProtocolHandler* handler) : m_handler(handler) {}
    ~ReservationPoller() override
    {
        EEventGenerator& generator = m_handler->m_eventGenerator;
        generator.GetTimerEventsGenerator().CancelTimer(&m_cursor);
        std::lock_guard<std::mutex> guard(m_handler->m_workerLock);
        m_handler->m_poller = nullptr;
        m_handler->m_pollerGone = true;
        m_handler->m_pollerChanged.notify_all();
    }

    bool ProcessEvent(EStateMachineEvent& event) override
    {
        ETimerEventsGenerator& timers = m_handler->m_eventGenerator.GetTimerEventsGenerator();
        switch (event.GetType()) {
        case EStateMachineEvent::kStart:
            Arm(timers);
            return true;
        case EStateMachineEvent::kTimerExpired:
            // The event's flag dies with it: the cursor is forgotten first.
            m_cursor = nullptr;
            Arm(timers);
            m_handler->ReservationPollPass();
            return true;
        case EStateMachineEvent::kDestroy:
            timers.CancelTimer(&m_cursor);
            return false;
        default:
            return true;
        }
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }

private:
    void Arm(ETimerEventsGenerator& timers)
    {
        // The wheel returns an entry of d ms on the pass d + 1 ms later.
        auto* entry = new EmProto_ETimerListEntry(this, this, 0, static_cast<int>(kPollIntervalMs - 1), nullptr,
                                                  kPollPriority);
        if (timers.ScheduleTimer(&m_cursor, entry) != 0) {
            entry->DestroyPayload();
            delete entry;
        }
    }

    static constexpr int32_t kPollPriority = 2;
    ProtocolHandler* m_handler;
    EEventIsValidObject* m_cursor = nullptr;  // only the poller's dispatcher touches it
};

void ProtocolHandler::StartReservationPoller()
{
    auto* poller = new ReservationPoller(this);
    {
        std::lock_guard<std::mutex> guard(m_workerLock);
        m_poller = poller;
        m_pollerGone = false;
    }
    for (uint16_t kind : {EStateMachineEvent::kAddListener, EStateMachineEvent::kStart}) {
        auto* event = new EStateMachineEvent(kind, poller, poller, 0, nullptr, 0);
        m_eventGenerator.PostEvent(event);
    }
}

void ProtocolHandler::StopReservationPoller()
{
    std::unique_lock<std::mutex> guard(m_workerLock);
    if (m_poller == nullptr) {
        return;
    }
    auto* event = new EStateMachineEvent(EStateMachineEvent::kDestroy, m_poller, m_poller, 0, nullptr, 0);
    guard.unlock();
    m_eventGenerator.PostEvent(event);
    guard.lock();
    // A pass under way finishes first; bounded in real time, since a stop
    // must not hang on a loop that no longer runs.
    m_pollerChanged.wait_for(guard, std::chrono::seconds(30), [this] { return m_pollerGone; });
}

void ProtocolHandler::ReservationPollPass()
{
    // The Paths and Resvs a pass refreshes go to the transmit thread in
    // batches, not with a wake each.
    std::optional<EmProto_eHal::Protocol::RSVPXmitThread::SignalHold> hold;
    if (m_rsvp != nullptr) hold.emplace(m_rsvp->GetTransmitThread());
    ProcessIngressReservations();
    ProcessEgressReservations();
}

void ProtocolHandler::ProcessIngressReservations()
{
    const bool tracking = !IsLabelTrackerEmpty();
    // The pair states live until Stop, which ends the worker first.
    // With each its client table, which lives as long.
    std::vector<std::pair<IngressSenderTable*, ConfigLabelTable*>> states;
    {
        EmProto_EAutoLock guard(m_ingressStateLock);
        EmProto_EAutoLock tablesGuard(m_labelTablesLock);
        for (const auto& [id, state] : m_ingressStates) {
            auto tables = m_labelTables.find(id);
            ConfigLabelTable* table = tables != m_labelTables.end() && tables->second != nullptr
                                          ? &tables->second->GetClientTable()
                                          : nullptr;
            states.emplace_back(state.get(), table);
        }
    }
    for (const auto& [state, table] : states) {
        if (state->GetRestartMode() == kRestarting) continue;
        std::vector<int32_t> stale;
        std::set<std::pair<LSPClient*, uint32_t>> reEvaluations;
        // The lost reservations and due Paths of every LSP with a timer
        // due, in one pass of the state under its lock (an LSP gone
        // meanwhile is no longer in it), each sender looked at first for
        // its label record and its re-evaluation as it stood before its
        // own pass.
        state->ExpireDueReservations([&](LSPClient& lsp, SenderState& sender) {
            if (sender.state == kSenderUp && sender.IsStateExpired()) {
                if (lsp.KeepsLearnedEntries()) stale.push_back(sender.labelRecordId);
                return;
            }
            const ERSVPConfigSenderRange* range = sender.headRange;
            if (range != nullptr && range->GetReoptimisation() && range->GetPeriodicReoptimisation() &&
                sender.state != kSenderIdle && sender.IsReEvaluationDue()) {
                reEvaluations.emplace(&lsp, range->GetLocalId());
            }
        });
        for (const auto& [lsp, headRangeId] : reEvaluations) {
            if (state->CountSenders(lsp) != 0) state->SendReEvaluationRequests(*lsp, headRangeId, false, 0);
        }
        for (int32_t handle : stale) {
            ConfigLabelTable::Entry entry;
            if (table != nullptr && table->FindEntry(handle, entry) && entry.active == 0) {
                table->SetEntryState(handle, ConfigLabelTable::kStateStale);
            }
        }
    }
    bool pending = false;
    {
        EmProto_EAutoLock tracker(m_labelTrackerLock);
        pending = m_reEvaluationPending;
    }
    if (tracking && pending) ReEvaluateTrackedLabels();
}

void ProtocolHandler::ProcessEgressReservations()
{
    std::vector<EgressReservationTable*> states;
    {
        EmProto_EAutoLock guard(m_egressStateLock);
        for (const auto& [id, state] : m_egressStates) states.push_back(state.get());
    }
    std::vector<EgressReservationTable::DueLsp> due;
    std::vector<uint8_t> registered;
    for (EgressReservationTable* state : states) {
        // The state's LSPs with a timer due; each is swept when the
        // registry holds it as a listener of its tail range.
        state->TakeDueLsps(due);
        if (due.empty()) continue;
        registered.assign(due.size(), 0);
        {
            EmProto_EAutoLock guard(m_registryLock);
            for (std::size_t i = 0; i < due.size(); ++i) {
                auto entry = m_CompIdToListenerThreeLevelMap.find(due[i].pairId);
                if (entry == m_CompIdToListenerThreeLevelMap.end()) continue;
                auto range = entry->second.TailRanges().find(due[i].rangeId);
                if (range == entry->second.TailRanges().end()) continue;
                auto listener = range->second.find(due[i].index);
                registered[i] = listener != range->second.end() &&
                                listener->second == static_cast<EEventListener*>(due[i].lsp);
            }
        }
        state->Lock();
        // An LSP gone since it was taken is no longer in the state.
        for (std::size_t i = 0; i < due.size(); ++i) state->ExpireDueLsp(due[i], registered[i] != 0);
        state->Unlock();
    }
}

// --- dynamic label change ---------------------------------------------------------------------

void ProtocolHandler::DynamicLabelChange(const uint8_t* body, int length)
{
    HandleDynamicLabelChange(body, length);
}

void ProtocolHandler::HandleDynamicLabelChange(const uint8_t* body, int length)
{
    // The request's first word, as the port processor wrote it.
    int32_t value = 0;
    if (body != nullptr && length >= 4) {
        value = static_cast<int32_t>(uint32_t{body[0]} | uint32_t{body[1]} << 8 | uint32_t{body[2]} << 16 |
                                     uint32_t{body[3]} << 24);
    }
    PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer();
    const int result = container != nullptr ? container->CheckState(value) : EmProto_ELabelChangeService::kNotAvailable;
    if (result < 0) {
        TraceText(2, "Error (error value =" + std::to_string(result) +
                         ") occured while processing DynamicLabelChange setup/teardown message from client.\n");
    } else {
        TraceText(7, "Successfully processed DynamicLabelChange setup/teardown message from client.\n");
    }
}

int ProtocolHandler::SyncLabels(int type)
{
    PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer();
    if (container == nullptr) return 1;
    const bool wantP2MP = type == kLabelChangeP2MPKind;
    std::vector<IngressSenderTable*> states;
    {
        EmProto_EAutoLock guard(m_ingressStateLock);
        for (const auto& [id, state] : m_ingressStates) states.push_back(state.get());
    }
    for (IngressSenderTable* state : states) {
        state->Lock();
        state->ForEachSender([&](LSPClient& lsp, SenderState& sender) {
            const bool p2mp = lsp.GetTailRange().GetSessionType() == ERSVPConfigDestinationRange::kSessionP2MP;
            if (p2mp != wantP2MP || sender.state != kSenderUp || sender.headRange == nullptr) return;
            const ERSVPConfigSenderRange& range = *sender.headRange;
            const std::vector<uint32_t> record = IngressSenderTable::LabelChangeKey(lsp, sender);
            const uint32_t label = sender.label;
            // The container gives no previous label back: it is the one held.
            const uint32_t previous = label;
            const int result = container->ProcessTrackerData(type, record.data(), record.size() * sizeof(uint32_t), kSyncBits, label);
            const std::string name =
                lsp.DescribeSource(range, static_cast<int>(sender.senderIndex), sender.alternateLspId);
            if (result < 0) {
                std::string text = "Initial label syncup for " + name + " to " + std::to_string(label) + " failed." +
                                   " Error " + std::to_string(result) + ".";
                if (result == kSyncImplicitNull) {
                    text += " (The new label being implicit NULL.This is not supportedas part of dynamic label "
                            "change.)";
                }
                TraceText(2, text + "\n");
            } else if (result == kSyncSameLabel) {
                TraceText(6, name + ": Label is same as during generation.\n");
            } else {
                TraceText(6, name + ": Label updated to " + std::to_string(label) + " (from " +
                                 std::to_string(previous) + " ).\n");
            }
        });
        state->Unlock();
    }
    return 1;
}

bool ProtocolHandler::IsLabelChangeKindRegistered(int kind)
{
    PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer();
    return container != nullptr && container->IsKindActive(kind);
}

int ProtocolHandler::ChangeLabel(int kind, const std::vector<uint32_t>& key, uint32_t bits, uint32_t label)
{
    PH_DynamicLabelChangeContainer* container = GetDynamicLabelChangeContainer();
    if (container == nullptr) return EmProto_ELabelChangeService::kNotAvailable;
    return container->ProcessTrackerData(kind, key.data(), key.size() * sizeof(uint32_t), bits, label);
}

}  // namespace ERSVP
