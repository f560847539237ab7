// ERSVP::IngressSenderTable: per neighbour pair, the Path state of every
// sender of the pair's ingress LSPs. One lock guards all of it; operations
// that do not lock expect the caller to hold it (Lock/Unlock).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "ePortable.h"
#include "eRSVPIncomingIdMap.h"
#include "eRSVPSenderState.h"
#include "eRSVPTableLock.h"

class EmProto_EIPAddressRange;
class EmProto_ETrace;
class ERSVPConfigSenderRange;
class ERSVPConfigSourceToLeaf;

namespace ERSVP {

class ConfigLabelTable;
class HandlerServices;
class LSPClient;
class MessageIdCounter;
class ObjErrorSpec;
class ObjLabel;
class IdListItem;
class ObjMessageId;
class ObjRecordRoute;

struct SenderIdTraits {
    static bool& Listed(SenderState& sender) { return sender.incomingIdListed; }
    static const ObjFilterSpec& Key(const SenderState& sender) { return sender.senderTemplate; }
    static std::string Text(const SenderState& sender) { return sender.ToString(); }
    static constexpr const char* kWhat = "Sender";
};

class IngressSenderTable {
public:
    // The key a point-to-point or P2MP sender's label is changed and
    // synchronised under: pair and tail range ids, end point, tunnel id,
    // head range id, source and the LSP id's offset in its range (seven
    // words, addresses first byte most significant).
    static std::vector<uint32_t> LabelChangeKey(const LSPClient& lsp, const SenderState& sender);
    using SenderMap = std::map<ObjSenderTemplate, SenderState>;

    explicit IngressSenderTable(HandlerServices* services = nullptr) : m_services(services) {}
    IngressSenderTable(const IngressSenderTable&) = delete;
    IngressSenderTable& operator=(const IngressSenderTable&) = delete;
    virtual ~IngressSenderTable() = default;

    void SetMessageIdCounter(MessageIdCounter* counter) { m_messageIds = counter; }
    void SetTrace(EmProto_ETrace* trace, const std::string& prefix);
    // The port's label records of the pair's senders.
    void SetLabelTable(ConfigLabelTable* table);
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

    // The one routine every ingress Path leaves through: rebuilt when not
    // built, asked to, or when the refresh-reduction situation changed since
    // it was built; otherwise the stored bytes are sent again.
    void SendPath(LSPClient& lsp, SenderState& sender, const ObjSenderTemplate* senderTemplate, bool reEvaluation,
                  bool countAsSent);
    // The applier of the sender's table: every state change of a sender
    // goes through it, and it carries out the row's action; false when the
    // event is unexpected in the sender's state (traced, nothing changes).
    bool Apply(LSPClient& lsp, SenderState& sender, SenderEvent event);
    bool StartSender(LSPClient& lsp, SenderState& sender);
    // Starts up to n (0: all) queued senders; stops when the LSP set-up
    // rate limiter refuses and gives its wait.
    unsigned StartPendingSenders(LSPClient& lsp, std::list<SenderState>& queue, unsigned n, uint32_t& waitMs);
    SenderState& InsertSender(LSPClient& lsp, const ObjSenderTemplate& senderTemplate, const SenderState& record);
    // Every idle sender of the LSP sends its first Path. Locks.
    unsigned StartIdleSenders(LSPClient& lsp);
    unsigned StartIdleSendersWhere(LSPClient& lsp, const std::function<bool(const SenderState&)>& which);
    // In CPF mode the packet stack finds the LSP of a received packet by
    // the sender's key; nothing happens otherwise. Lock held.
    void AddToFastLookupHash(LSPClient& lsp, const ObjSenderTemplate& senderTemplate);
    void RemoveFromFastLookupHash(LSPClient& lsp, const ObjSenderTemplate& senderTemplate);
    void RemoveLsp(LSPClient* lsp);
    // Path re-evaluation requests (RFC 4736) for every up sender of one
    // head range; with a completion, the range's last up sender carries
    // it, or it is answered at once when none is up. Locks.
    void SendReEvaluationRequests(LSPClient& lsp, uint32_t headRangeId, bool withCompletion, uint32_t instance);
    unsigned CountUpSendersOfRange(LSPClient* lsp, uint32_t headRangeId);
    // The refresh step of the handler's periodic pass: every sender whose
    // refresh timer expired sends its Path again.
    unsigned RefreshDuePaths();

    // Message-IDs (RFC 2961, 4).
    uint32_t AssignOutgoingMessageId(SenderState& sender);
    virtual bool HandleNack(uint32_t messageId);
    virtual void StopRefreshReduction();
    // The ids of up senders whose Paths an Srefresh refreshes, ascending;
    // their refresh timers are re-armed with their (usually 0) interval.
    void CollectRefreshIds(std::list<IdListItem>& out);
    // An id of a received Srefresh: the state timers of its senders are
    // re-armed; false for an unknown id or while signalling is disabled.
    bool RefreshByMessageId(uint32_t messageId);
    // The Message-ID of a Resv; the caller holds the lock.
    void AddIncomingMessageId(const ObjMessageId* messageId, SenderState& sender);
    void UpdateIncomingMessageId(const ObjMessageId* messageId, SenderState& sender);
    void RemoveIncomingMessageId(SenderState& sender);
    // Resets: both maps emptied; every sender's next build takes a new id.
    virtual void ForgetMessageIds();
    virtual void ClearMessageIdMarks();

    // What the neighbour does to every sender of every LSP at once; each
    // takes the lock.
    // The neighbour is gone: every up sender sends its PathTear and falls
    // back to Path sent, its label and Message-IDs forgotten.
    virtual void TearDownAll();
    // Both timers of every sender disarmed.
    virtual void SuspendRefresh();
    // Both timers armed again (not while signalling is disabled).
    virtual void ResumeRefresh();
    // Every sender's state lifetime becomes `ms`; nothing is armed.
    virtual void SetRecoveryTime(uint32_t ms);
    // The senders of started LSPs rebuild their Paths with the Recovery
    // Label and send them within a random half of the neighbour's
    // recovery time.
    virtual void StartRecovery(uint32_t neighborRecoveryMs);
    // The senders that carried the Recovery Label go back to the head
    // range's refresh period times its lifetime multiplier.
    virtual void EndRecovery();
    // Every sender's Path now, both timers armed.
    virtual void ResendAll();
    // Our own restart: the LSPs that have senders drop received packets
    // until it is cleared.
    virtual void SetOwnRestart();
    virtual void ClearOwnRestart();
    // The neighbour's restart phase: 0 normal, 1 it restarts, 2 it
    // recovers. Reservations refreshed while it recovers rebuild their
    // Paths without the Recovery Label; nothing expires or is refreshed by
    // the timer pass while it restarts. Locks.
    void SetRestartMode(uint8_t mode);
    uint8_t GetRestartMode();
    void SetEpoch(uint32_t epoch);
    uint32_t GetEpoch();
    uint32_t GetEpochLocked() const { return m_epoch; }

    // One reservation of a Resv (or ResvTear) for a sender of the LSP; an
    // ERROR_SPEC (owned by the caller) when it is refused. `labelChanged`
    // is set when the label tracker knew the sender's old label,
    // `makeBeforeBreak` when a point-to-point make-before-break completed.
    virtual std::unique_ptr<ObjErrorSpec> ProcessReservation(LSPClient& lsp, const ObjFilterSpec& filter,
                                                             const ObjRecordRoute* route, const ObjLabel* label,
                                                             const ObjMessageId* messageId, uint32_t refreshPeriod,
                                                             bool& labelChanged, bool& makeBeforeBreak,
                                                             bool isResv);

    // Teardown of one sender, the caller holding the lock: its PathTears
    // (none for a P2P sender in CPF mode), the request on the last when
    // asked for; the record stays, idle, without label records or
    // Message-IDs.
    void SendPathTear(LSPClient& lsp, SenderState& sender, bool withCompletion, const EmProto_EComponentId& path,
                      uint32_t instance);
    // Every sender of the LSP torn down and removed; the request goes with
    // the last PathTear, or is answered at once when none goes. Locks.
    void StopSenders(LSPClient& lsp, bool withCompletion, const EmProto_EComponentId& path, uint32_t instance);
    // The PathTears a teardown of the LSP's started senders (of one head
    // range when given) sends, and those of one leaf range; lock held.
    unsigned CountPathTears(LSPClient& lsp, const uint32_t* headRangeId);
    unsigned CountLeafRangeSubLsps(LSPClient& lsp, uint32_t leafRangeId);
    // The senders of a head range (a leaf range) torn down and, with
    // `remove`, dropped; a wanted reply goes with the last PathTear or is
    // answered at once. Lock.
    void RemoveSendersOfHeadRange(LSPClient& lsp, uint32_t headRangeId, bool remove, bool replyWanted,
                                  uint32_t instance);
    void RemoveSendersOfLeafRange(LSPClient& lsp, uint32_t leafRangeId, bool remove, bool replyWanted,
                                  uint32_t instance);
    // The idle senders of a head range (a leaf range) send their first Path.
    void StartSendersOfHeadRange(LSPClient& lsp, uint32_t headRangeId);
    void StartSendersOfLeafRange(LSPClient& lsp, uint32_t leafRangeId);
    // The senders of the head range whose leaf lies in `leaves` rebuild and
    // send their Paths within 1 ms; the reply goes with the last one.
    void RefreshSendersToLeaves(LSPClient& lsp, const ERSVPConfigSenderRange& range,
                                const EmProto_EIPAddressRange& leaves, bool replyWanted, uint32_t instance,
                                const ERSVPConfigSourceToLeaf* entry);
    // One timer pass over the LSP: expired reservations go down, due Paths
    // are refreshed. Locks.
    void ExpireReservations(LSPClient& lsp);
    // The same pass over every LSP of the table with a timer due, in the
    // table's order, under one hold of the lock: the LSPs the table's due
    // index holds, each filed again under its earliest armed timer after
    // its pass (one left expired is served again on the next pass, as by a
    // walk of every LSP); `first`, when given, sees each sender just before
    // its pass.
    void ExpireDueReservations(const std::function<void(LSPClient&, SenderState&)>& first = {});
    // Entries of the due index (tests).
    std::size_t PendingDueEntries() { return m_due.PendingCount(); }

    // Make-before-break: every sender of head range `headRangeId` (with
    // `one`, only the sender of head index a and LSP index b) gets a
    // replacement with the other LSP-id set, whose first Path goes now. A
    // wanted reply goes with the last replacement's Path or, waiting for
    // completion, after the last replacement's first Resv. Locks.
    void StartMakeBeforeBreak(LSPClient& lsp, uint32_t headRangeId, bool one, uint32_t headIndex,
                              uint32_t lspIndex, bool replyWanted, uint32_t instance, bool waitForCompletion);
    // The device under test asks for a new path of the sender it names.
    void HandlePathReOptimizationRequest(LSPClient& lsp, const ObjSenderTemplate& senderTemplate);
    // The first Resv of a replacement in Path sent: the senders it replaces
    // are torn down (P2MP: once the tunnel's last replacement is up). The
    // caller holds the lock; true when the make-before-break completed.
    bool CompleteMakeBeforeBreak(LSPClient& lsp, SenderState& replacement, bool& makeBeforeBreak);
    // The sender's Path now; lock held.
    void SendPathOfSender(LSPClient& lsp, const ObjSenderTemplate& senderTemplate);
    // Up senders of an index whose LSP ID is `lspId`; lock held.
    unsigned CountUpSendersWithLspId(LSPClient& lsp, uint32_t senderIndex, uint16_t lspId);

    void CountPathErrReceived(LSPClient& lsp);
    void CountResvErrSent(LSPClient& lsp);
    void CountResvConfSent(LSPClient& lsp);

    // Copies of what the table holds, for the LSPs and their tests.
    bool CopySenderState(LSPClient* lsp, const ObjSenderTemplate& senderTemplate, SenderState& out);
    unsigned CountSenders(LSPClient* lsp);
    unsigned CountSendersInState(uint32_t state);
    // Every sender in LSP and template order; the caller holds the lock.
    void ForEachSender(const std::function<void(LSPClient&, SenderState&)>& visit);

    // Reservation reception: the pair's keep-learned-entries option keeps
    // the label record of a torn reservation (marked down) for its return.
    void SetKeepLearnedEntries(bool on);

protected:
    TableLock m_lock;

private:
    // The trace name of a sender, empty without its head range.
    static std::string NameOf(const LSPClient& lsp, const SenderState& sender);
    // "OurAddress-.../TunnelId-..." of the sender's own statistics node.
    static std::string StatisticsNodeOf(const LSPClient& lsp, const SenderState& sender);
    void AddSenderStatistic(LSPClient& lsp, const SenderState& sender, int counter, int64_t delta);
    HandlerServices* ServicesOf(const LSPClient& lsp) const;
    bool SignallingDisabled(const LSPClient& lsp) const;
    // The sender's label told to the dynamic label registry, when its
    // record holds one.
    void ReportLabelChange(HandlerServices* services, const SenderState& sender);
    // Its label record and the previous one leave the label table.
    void RemoveLabelRecords(SenderState& sender);
    void AnnounceOamDelete(LSPClient& lsp, const SenderState& sender);
    // The statistics of LSPs, sub-LSPs and senders that went down.
    struct DownCounts {
        int lsps = 0;
        int subLsps = 0;
        int pathSent = 0;  // signed change of "Path Sent State"
        int up = 0;        // senders that left up
    };
    void ApplyDownCounts(LSPClient& lsp, const DownCounts& counts);
    // ExpireReservations' pass over the senders of one LSP at tick `now`;
    // the lock is held.
    void ExpireSenders(LSPClient& lsp, SenderMap& senders, int32_t now,
                       const std::function<void(LSPClient&, SenderState&)>* first = nullptr);
    // The LSP filed in the due index under its senders' earliest armed
    // timer; the lock is held.
    void FileDue(LSPClient& lsp, SenderMap& senders);
    // Reservation reception helpers; the lock is held.
    // A sender's first Resv: its label record, taken anew or back.
    void OpenLabelRecord(LSPClient& lsp, SenderState& sender, const ObjFilterSpec& filter);
    // The label changed: the traffic that uses it follows (kinds 10, 11, 15).
    void ChangeTrafficLabel(LSPClient& lsp, const SenderState& sender, int64_t oldLabel, uint32_t newLabel,
                            bool makeBeforeBreakCompleted);
    // MPLS OAM hears of the LSP (point-to-point, an OAM flag of the head
    // range set); a re-announcement first withdraws it.
    void AnnounceToOam(LSPClient& lsp, const SenderState& sender, const ObjFilterSpec& filter, uint32_t label,
                       bool withdrawFirst);
    void WithdrawFromOam(LSPClient& lsp, const SenderState& sender, const ObjFilterSpec& filter);
    bool m_keepLearnedEntries = false;
    // The request that a teardown's PathTears carry: the one that brings
    // `remaining` to 0 takes it.
    struct TearReply {
        EmProto_EComponentId path;
        uint32_t instance = 0;
        unsigned remaining = 0;
        bool carried = false;
    };
    // Step one of a teardown of a started sender: its PathTears and counts.
    void TearStarted(LSPClient& lsp, SenderState& sender, bool sendPointToPoint, TearReply* reply,
                     DownCounts& counts, const std::string& traceText);
    void SendTear(LSPClient& lsp, SenderState& sender, bool subLsp, uint32_t leafIndex, TearReply* reply);
    // Step two: idle, label records and Message-IDs gone.
    void ReleaseTornSender(LSPClient& lsp, HandlerServices* services, SenderState& sender);
    void DetachStatistics(LSPClient& lsp, SenderState& sender);
    // A removal by range: how many PathTears it sends, which senders it
    // takes, and what it does to each before it leaves the table.
    struct RemovalSteps {
        std::function<unsigned()> countTears;
        std::function<bool(const SenderState&)> match;
        std::function<void(SenderState&, TearReply*, DownCounts&)> tear;
    };
    void RemoveSendersWhere(LSPClient& lsp, bool remove, bool replyWanted, uint32_t instance,
                            const RemovalSteps& steps, const EmProto_EComponentId& immediatePath);
    void Answer(LSPClient& lsp, const EmProto_EComponentId& path, uint32_t instance);
    // The tail range's ID path followed by `kind` and `id`.
    static EmProto_EComponentId ChildPath(const LSPClient& lsp, uint32_t kind, uint32_t id);

    // Both Message-ID maps let go of a sender about to leave the table.
    void RemoveMessageIds(SenderState& sender);
    void TraceMessageIds(const std::string& text) const;
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;

    HandlerServices* m_services;
    ConfigLabelTable* m_labelTable = nullptr;
    std::map<uint32_t, SenderState*> m_outgoingIds;  // our Message-ID -> its sender
    IncomingIdMap<SenderState, SenderIdTraits> m_incomingIds;  // the peer's Resv Message-IDs
    std::map<LSPClient*, SenderMap> m_lsps;
    // When each LSP's senders next have a timer due; the LSPs of a pass.
    DueIndex m_due;
    std::vector<DueKey> m_dueKeys;
    EmProto_ETrace* m_trace = nullptr;
    std::string m_prefix;
    MessageIdCounter* m_messageIds = nullptr;
    uint32_t m_epoch = 0;
    uint8_t m_restartMode = 0;
    // A sender's first Resv: the time from its start is written into its
    // label record, when the handler measures set-up times.
    void StampSetupTime(LSPClient& lsp, SenderState& sender);
};

}  // namespace ERSVP
