// ERSVP::SenderState: the Path state of one ingress sender (one LSP, or
// one P2MP sub-LSP toward one leaf), and the transition table of the
// state-table library its states follow: 0 idle (no Path sent), 1 Path
// sent, 2 up (a Resv holds). The state is written by the table's Apply
// alone, through IngressSenderTable::Apply.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eRSVPCopiedMembers.h"
#include "eRSVPDueIndex.h"
#include "eFeatureVariable.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPEngineSendRequest.h"
#include "eRSVPSendDescriptor.h"
#include "eStateTable.h"
#include "eTimer.h"

class ERSVPConfigSenderRange;
class ERSVPConfigTunnelLeafRange;

namespace ERSVP {

class LSPClient;

enum SenderStateValue : uint32_t {
    kSenderIdle = 0,
    kSenderPathSent = 1,
    kSenderUp = 2,
    kSenderStateCount = 3,
};

enum SenderEvent : int {
    kSenderEventStart,          // first Path of the sender
    kSenderEventRefreshDue,     // the handler's pass found the refresh timer expired
    kSenderEventNack,           // the peer NACKed the Path's Message-ID
    kSenderEventReEvaluate,     // a path re-evaluation request
    kSenderEventResvAccepted,   // a Resv brought the sender up
    kSenderEventResvLost,       // the reservation went down
    kSenderEventTear,           // PathTear, or the sender's Path state let go
    kSenderEventReplace,        // the first Path of a make-before-break replacement
    kSenderEventCount,
};

enum SenderAction : int {
    kSenderActionNone,
    kSenderActionFirstPath,     // a counted Path, the re-evaluation timer, the LSP set
    kSenderActionRefreshPath,   // the Path again, counted by the handler's pass
    kSenderActionCountedPath,   // the Path again, counted as sent
    kSenderActionReEvaluation,  // the Path rebuilt with the re-evaluation flag
    kSenderActionUp,
    kSenderActionDown,
    kSenderActionTearDown,
    kSenderActionReplacementPath,  // the Path under the replacement's own template, counted, the LSP set
};

// The counters of a sender's own statistics node, in node order.
enum SenderStatistic : int {
    kSenderStatPathsTx = 0,
    kSenderStatPathTearsTx = 1,
    kSenderStatResvsRx = 2,
    kSenderStatResvTearsRx = 3,
    kSenderStatResvErrsTx = 4,
    kSenderStatPathLifetimeExpirations = 5,
    kSenderStatResvConfsTx = 6,
    kSenderStatOutOfOrderRx = 7,
    kSenderStatPathsWithRecoveryLabelTx = 8,
    kSenderStatPathErrsRx = 9,
};

using SenderMachine = EStateTable::Table<SenderStateValue, SenderEvent, SenderAction>;
using SenderStateCell = EStateTable::State<SenderStateValue>;

// The one table of the sender's states; anything outside it is traced as
// an unexpected event in that state.
const SenderMachine& SenderTable();
const char* SenderStateName(uint32_t state);
const char* SenderEventName(SenderEvent event);

// A copy of the request (none for null).
void CopySendRequest(std::unique_ptr<SendRequest>& to, const SendRequest* from);

// The feature containers of a sender: a copy holds clones of them.
class SenderFeatures : public std::map<uint32_t, std::unique_ptr<NewFeatureVariableContainer>> {
public:
    SenderFeatures() = default;
    SenderFeatures(const SenderFeatures& other) : map() { CloneFrom(other, false); }
    SenderFeatures(SenderFeatures&&) = default;
    SenderFeatures& operator=(const SenderFeatures& other)
    {
        if (this != &other) CloneFrom(other, false);
        return *this;
    }
    SenderFeatures& operator=(SenderFeatures&&) = default;
    // Replaced by clones of `from`'s, with their measures started anew
    // when `reset` is set.
    void CloneFrom(const SenderFeatures& from, bool reset);
};

// Copied member by member: the reply a copy keeps is its own copy, its
// features are clones, and a copy starts its own re-evaluation period.
class SenderState {
public:

    void ArmRefreshTimer()
    {
        refreshTimer.Arm(static_cast<int>(refreshInterval), false);
        due.Note(refreshTimer);
    }
    void ArmRefreshTimerSoon()
    {
        refreshTimer.Arm(1, false);
        due.Note(refreshTimer);
    }
    void ArmRefreshTimerRandom();
    void DisarmRefreshTimer() { refreshTimer.Arm(0, false); }
    bool IsRefreshDue() const { return refreshTimer.IsExpired(); }
    void ArmStateTimer()
    {
        stateTimer.Arm(static_cast<int>(stateLifetime), false);
        due.Note(stateTimer);
    }
    void DisarmStateTimer() { stateTimer.Arm(0, false); }
    bool IsStateExpired() const { return stateTimer.IsExpired(); }
    void ArmReEvaluationTimer();
    void DisarmReEvaluationTimer() { reEvaluationTimer.Arm(0, false); }
    bool IsReEvaluationDue() const { return reEvaluationTimer.IsExpired(); }

    // A make-before-break replacement of `old`, idle with the other LSP-id
    // set until its first Path (kSenderEventReplace); its template is the
    // caller's to set.
    static void CopyForMakeBeforeBreak(SenderState& replacement, const SenderState& old);

    // The container under `id`; the LSP times (id 1) are made on first
    // use, any other id gives null.
    NewFeatureVariableContainer* GetFeature(uint32_t id);
    LSPTimesFeature& GetTimes() { return *static_cast<LSPTimesFeature*>(GetFeature(kFeatureLspTimes)); }
    void ClearFeatures() { features.clear(); }

    // "Label: ..., StatId: ..., Incomming Id: ..., Outgoing Id: ...".
    std::string ToString() const;

    bool statisticsOn = false;
    EmProto_ETimer refreshTimer;
    EmProto_ETimer stateTimer;
    const ERSVPConfigSenderRange* headRange = nullptr;  // the LSP's copy
    uint32_t senderIndex = 0;
    SenderStateCell state;  // written by IngressSenderTable::Apply alone
    SendDescriptor descriptor;
    uint32_t label = 0;
    int32_t labelRecordId = 0;
    int32_t previousLabelRecordId = -1;
    uint32_t refreshInterval = 0;  // 0: no periodic Path refresh
    uint32_t refreshPeriod = 0;    // R, the TIME_VALUES of the Path
    uint32_t stateLifetime = 0;
    uint32_t outgoingMessageId = 0;
    uint32_t incomingMessageId = 0;
    LSPClient* lsp = nullptr;
    ObjSenderTemplate senderTemplate;
    const ERSVPConfigTunnelLeafRange* leafRange = nullptr;
    uint32_t firstSubLsp = 0;
    uint32_t lastSubLsp = 0;
    bool recoveryLabel = false;
    bool rebuild = false;
    CopiedPtr<SendRequest, &CopySendRequest> pendingReply;
    EmProto_EBlob encodedPath;
    std::string pathText;
    bool built = false;
    bool builtWithMessageId = false;
    bool incomingIdListed = false;
    bool builtWithRefreshReductionFlag = false;
    bool alternateLspId = false;
    NotCopied<EmProto_ETimer> reEvaluationTimer;
    // Where the timers above file the sender's LSP when armed.
    NotCopied<DueLink> due;
    // Make-before-break: set on a replacement until its first Resv, and on
    // the sender it replaces; the replacement keeps the old template and,
    // for a deferred reply, the request instance.
    bool makeBeforeBreak = false;
    bool reOptimisation = false;
    ObjSenderTemplate replacedTemplate;
    bool replyPending = false;
    uint32_t replyContext = 0;
    static constexpr uint32_t kFeatureLspTimes = 1;
    SenderFeatures features;
};

}  // namespace ERSVP
