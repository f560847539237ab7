/*
 * Holds the state table of a sender, from idle through Path sent to up, and the helpers that copy
 * and time a sender's state. SenderTable gives access to the one constant machine, whose rows name
 * the action to carry out and the next state. A copy for make-before-break takes over the old
 * sender's settings but counts as not yet built, so it gets a Path of its own. Arming a timer here
 * goes together with noting it in due.
 */
#include "eRSVPSenderState.h"

#include "ePortable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPLSP.h"

namespace ERSVP {

namespace {

using EStateTable::In;
using EStateTable::kUnchanged;

// The states in which a Path is out; refresh, NACK, re-evaluation and teardown apply in both.
constexpr EStateTable::StateSet kPathSentOrUp = In(kSenderPathSent) | In(kSenderUp);

// Losing the Resv leads back to Path sent and not to idle, so the Path goes on being refreshed. A
// tear in the idle state has a row that does nothing, which makes a second teardown an expected
// event.
constexpr EStateTable::Row kRows[] = {
    // state(s)            event                     when unless action                         next
    {In(kSenderIdle),      kSenderEventStart,        0,   0,     kSenderActionFirstPath,        kSenderPathSent},
    {In(kSenderIdle),      kSenderEventReplace,      0,   0,     kSenderActionReplacementPath,  kSenderPathSent},
    {kPathSentOrUp,        kSenderEventRefreshDue,   0,   0,     kSenderActionRefreshPath,      kUnchanged},
    {kPathSentOrUp,        kSenderEventNack,         0,   0,     kSenderActionCountedPath,      kUnchanged},
    {kPathSentOrUp,        kSenderEventReEvaluate,   0,   0,     kSenderActionReEvaluation,     kUnchanged},
    {In(kSenderPathSent),  kSenderEventResvAccepted, 0,   0,     kSenderActionUp,               kSenderUp},
    {In(kSenderUp),        kSenderEventResvAccepted, 0,   0,     kSenderActionNone,             kUnchanged},
    {In(kSenderUp),        kSenderEventResvLost,     0,   0,     kSenderActionDown,             kSenderPathSent},
    {In(kSenderIdle),      kSenderEventTear,         0,   0,     kSenderActionNone,             kUnchanged},
    {kPathSentOrUp,        kSenderEventTear,         0,   0,     kSenderActionTearDown,         kSenderIdle},
};

// The names are found by number, so their order has to follow the enumerations. The array sizes
// come from the counts: one name too many does not compile.
const char* const kStateNames[kSenderStateCount] = {"Idle", "Path Sent", "Up"};
const char* const kEventNames[kSenderEventCount] = {"Start",         "Refresh Due", "NACK", "Re-Evaluate",
                                                    "Resv Accepted", "Resv Lost",   "Tear", "Replace"};

constexpr SenderMachine kSenderMachine{kRows, kStateNames, kEventNames};

}  // namespace

const SenderMachine& SenderTable()
{
    return kSenderMachine;
}

// Takes a plain number, and one the table has no name for reads as "Invalid".
const char* SenderStateName(uint32_t state)
{
    const char* name = kSenderMachine.StateName(static_cast<int>(state));
    return name != nullptr ? name : "Invalid";
}

const char* SenderEventName(SenderEvent event)
{
    const char* name = kSenderMachine.EventName(event);
    return name != nullptr ? name : "Invalid";
}

// Makes a copy of its own for the target, or empties the target when there is nothing to copy.
void CopySendRequest(std::unique_ptr<SendRequest>& to, const SendRequest* from)
{
    to = from != nullptr ? std::make_unique<SendRequest>(*from) : nullptr;
}

// The target is cleared first, so the source has to be another object. A null feature, or one
// whose Clone gives null, gets no entry.
void SenderFeatures::CloneFrom(const SenderFeatures& from, bool reset)
{
    clear();
    for (const auto& [id, feature] : from) {
        if (feature == nullptr) continue;
        std::unique_ptr<NewFeatureVariableContainer> copy(feature->Clone(reset));
        if (copy != nullptr) emplace(id, std::move(copy));
    }
}

// Only the LSP times are made on first use; any other id not in the map gives null. The map keeps
// ownership of what is returned.
NewFeatureVariableContainer* SenderState::GetFeature(uint32_t id)
{
    auto it = features.find(id);
    if (it != features.end()) return it->second.get();
    if (id != kFeatureLspTimes) return nullptr;
    return features.emplace(id, std::make_unique<LSPTimesFeature>()).first->second.get();
}

void SenderState::CopyForMakeBeforeBreak(SenderState& replacement, const SenderState& old)
{
    replacement.headRange = old.headRange;
    replacement.senderIndex = old.senderIndex;
    replacement.descriptor = old.descriptor;
    // The replacement has no label until its own Resv brings one, while the old sender keeps using
    // its label.
    replacement.label = 0;
    replacement.labelRecordId = old.labelRecordId;
    replacement.previousLabelRecordId = old.previousLabelRecordId;
    replacement.refreshPeriod = old.refreshPeriod;
    // Drawn anew from the same period, so that the two senders do not refresh in step.
    replacement.refreshInterval = LSP::JitteredRefreshInterval(old.refreshPeriod);
    replacement.stateLifetime = old.stateLifetime;
    replacement.incomingMessageId = old.incomingMessageId;
    // Nothing has been encoded for the replacement, so these marks must not be taken over from the
    // old sender.
    replacement.built = false;
    replacement.builtWithMessageId = false;
    replacement.incomingIdListed = false;
    replacement.builtWithRefreshReductionFlag = old.builtWithRefreshReductionFlag;
    replacement.recoveryLabel = old.recoveryLabel;
    replacement.rebuild = old.rebuild;
    replacement.leafRange = old.leafRange;
    replacement.firstSubLsp = old.firstSubLsp;
    replacement.lastSubLsp = old.lastSubLsp;
    CopySendRequest(replacement.pendingReply, old.pendingReply.get());
    replacement.statisticsOn = old.statisticsOn;
    replacement.makeBeforeBreak = true;
    replacement.reOptimisation = false;
    // Switches at each replacement: from false to true, and back to false at the next one, so the
    // old and new sender differ while both exist.
    replacement.alternateLspId = !old.alternateLspId;
    // The replacement measures its own set-up from its first Path.
    replacement.features.CloneFrom(old.features, true);
}

// Picks a time within the refresh period, which spreads out senders that are armed together. The
// note in due has to come after the arming, as it reads the timer.
void SenderState::ArmRefreshTimerRandom()
{
    refreshTimer.Arm(static_cast<int>(ERandomRange(refreshPeriod, 0)), false);
    due.Note(refreshTimer);
}

// Without a head range there is no period to take, and the timer stays as it was.
void SenderState::ArmReEvaluationTimer()
{
    if (headRange != nullptr) {
        reEvaluationTimer.Arm(static_cast<int>(headRange->GetReoptPeriod()), false);
        due.Note(reEvaluationTimer);
    }
}

std::string SenderState::ToString() const
{
    return "Label: " + std::to_string(label) + ", StatId: " + std::to_string(labelRecordId) +
           ", Incomming Id: " + std::to_string(incomingMessageId) + ", Outgoing Id: " +
           std::to_string(outgoingMessageId);
}

}  // namespace ERSVP
