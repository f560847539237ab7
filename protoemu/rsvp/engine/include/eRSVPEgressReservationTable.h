// ERSVP::EgressReservationTable: per neighbour pair, the Resv state of
// every reservation of the pair's egress LSPs, keyed by egress LSP, tunnel
// id and the Path's SENDER_TEMPLATE (the reservation's FILTER_SPEC). Every
// operation holds the table's lock from start to end, transmission
// included; SendResv expects the caller to hold it.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eRSVPCopiedMembers.h"
#include "eRSVPDueIndex.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIncomingIdMap.h"
#include "ePortable.h"
#include "eRSVPObjFilterSpec.h"
#include "eRSVPObjFlowSpec.h"
#include "eRSVPObjHopStyle.h"
#include "eRSVPObjS2LSubLsp.h"
#include "eRSVPObjSession.h"
#include "eRSVPSendDescriptor.h"
#include "eRSVPTableLock.h"
#include "eRSVPTimerAt.h"
#include "eTimer.h"

class EmProto_ETrace;

namespace ERSVP {

class ConfigLabelTable;
class IdListItem;
class LSPServer;
class MessageIdCounter;
class Path;
class PathFields;
class PathTear;

// How a reservation's copy copies the objects it owns: the session and
// the sender's TSpec as clones, the S2L list as a copy (none for null).
void CopySession(std::unique_ptr<ObjSession>& to, const ObjSession* from);
void CopySenderTSpec(std::unique_ptr<ObjFlowSpec>& to, const ObjFlowSpec* from);
void CopyS2LList(std::unique_ptr<S2LSubLspDescriptorList>& to, const S2LSubLspDescriptorList* from);

// One reservation: what the egress answered one sender's Path with. Copied
// member by member.
struct ReservationState {

    void ArmLifetime()
    {
        lifetimeTimer.Arm(static_cast<int>(lifetime), false);
        due.Note(lifetimeTimer);
    }
    void StopLifetime() { lifetimeTimer.Arm(0, false); }
    bool LifetimeExpired() const { return lifetimeTimer.IsExpired(); }
    bool LifetimeExpiredAt(int32_t now) const { return ExpiredAt(lifetimeTimer, now); }
    void ArmRefresh()
    {
        refreshTimer.Arm(static_cast<int>(refreshInterval), false);
        due.Note(refreshTimer);
    }
    void ArmRandomRefresh();
    void StopRefresh() { refreshTimer.Arm(0, false); }
    bool RefreshExpired() const { return refreshTimer.IsExpired(); }
    bool RefreshExpiredAt(int32_t now) const { return ExpiredAt(refreshTimer, now); }
    void SetSession(const ObjSession* object) { CopySession(session, object); }
    void SetSenderTSpec(const ObjFlowSpec* object) { CopySenderTSpec(senderTSpec, object); }
    // Stores a copy of the list; null clears it.
    void SetS2LList(const S2LSubLspDescriptorList* list) { CopyS2LList(s2lList, list); }
    // The destination of the first S2L sub-LSP; false without one.
    bool GetFirstLeaf(EmProto_EIPAddress& out) const;
    std::string ToString() const;

    EmProto_EBlob encodedResv;
    std::string resvText;
    bool built = false;
    bool builtWithMessageId = false;
    bool builtRefreshReductionCapable = false;
    bool listedUnderIncomingId = false;
    uint32_t label = 0;
    ObjNextHop hop;
    EmProto_ETimer lifetimeTimer;
    EmProto_ETimer refreshTimer;
    int32_t statId = 0;
    uint32_t refreshInterval = 0;
    uint32_t refreshPeriod = 0;
    uint32_t lifetime = 0;
    CopiedPtr<ObjSession, &CopySession> session;
    CopiedPtr<ObjFlowSpec, &CopySenderTSpec> senderTSpec;
    uint32_t outgoingMessageId = 0;
    uint32_t incomingMessageId = 0;
    LSPServer* lsp = nullptr;
    ObjSenderTemplate filterSpec;
    CopiedPtr<S2LSubLspDescriptorList, &CopyS2LList> s2lList;  // P2MP: the Path's S2L sub-LSPs
    bool refreshedDuringRecovery = false;
    bool awaitingRecoveryLabel = false;
    bool seStyle = false;
    bool recordRoute = false;
    // Where the timers above file the reservation's LSP when armed.
    NotCopied<DueLink> due;
};

// The label and statistics id all sub-LSPs of one P2MP sender share.
struct SharedLabel {
    uint32_t useCount = 0;
    uint32_t label = 0;
    int32_t statId = 0;
};

struct TunnelReservations {
    using Map = std::map<ObjFilterSpec, ReservationState>;
    Map reservations;
    // Removed while the pair keeps learned entries: the label-table entry
    // stays and is reused when the sender comes back.
    Map retained;
    std::map<LSPSenderUniqueIdKey, SharedLabel> sharedLabels;

    void AddSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t label, int32_t statId);
    bool TakeSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId, uint32_t& label, int32_t& statId);
    void ReleaseSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId);
    bool HasSharedLabel(const EmProto_EIPAddress& address, uint16_t lspId) const;
};

struct ReservationIdTraits {
    static bool& Listed(ReservationState& reservation) { return reservation.listedUnderIncomingId; }
    static const ObjFilterSpec& Key(const ReservationState& reservation) { return reservation.filterSpec; }
    static std::string Text(const ReservationState& reservation) { return reservation.ToString(); }
    static constexpr const char* kWhat = "Reservation";
};

class EgressReservationTable {
public:
    using TunnelMap = std::map<uint16_t, TunnelReservations>;

    EgressReservationTable() = default;
    EgressReservationTable(const EgressReservationTable&) = delete;
    EgressReservationTable& operator=(const EgressReservationTable&) = delete;
    virtual ~EgressReservationTable() = default;

    void SetMessageIdCounter(MessageIdCounter* counter) { m_messageIds = counter; }
    void SetTrace(EmProto_ETrace* trace, const std::string& prefix);
    void SetLabelTable(ConfigLabelTable* table);
    void SetEpoch(uint32_t epoch);
    void SetRestartMode(uint8_t mode);
    // The pair's keep-learned-entries option: removed reservations leave
    // their label-table entry marked down and a retained copy.
    void SetKeepLearnedEntries(bool on);
    void Lock() { m_lock.Lock(); }
    void Unlock() { m_lock.Unlock(); }

    // Creates or refreshes the reservation of the Path's sender.
    void ProcessPath(LSPServer& lsp, Path& path, const EmProto_EIPAddress& tailAddress, uint16_t tunnelId);
    // The key of the sender of a received Path the table refreshes from its
    // field readers: a point-to-point session, no RECOVERY_LABEL, and the
    // bodies of its sender, hop, TIME_VALUES and MESSAGE_ID read. False for
    // a Path that is read as a message instead.
    static bool KeyOfPathInPlace(const PathFields& path, ObjSenderTemplate& key);
    // What ProcessPath does with such a Path when it refreshes a reservation
    // that waits for no recovery label, read in place; false, with nothing
    // done, when it would not (ProcessPath of the message takes it then).
    bool RefreshPathInPlace(LSPServer& lsp, const PathFields& path, const ObjFilterSpec& key, uint16_t tunnelId);
    // The reservation of the PathTear's sender goes, without a ResvTear.
    void ProcessPathTear(LSPServer& lsp, PathTear& tear, const EmProto_EIPAddress& tailAddress, uint16_t tunnelId);
    // Builds the Resv when needed and transmits it; the lock is held.
    void SendResv(LSPServer& lsp, ReservationState& reservation, const SendDescriptor& destination,
                  bool countAsSent);
    // A NACK of a Resv's Message-ID: that Resv is sent again in full. False
    // when no reservation holds the id.
    virtual bool ResendResvForMessageId(uint32_t messageId);
    // The peer stopped being refresh-reduction capable: both maps emptied,
    // every reservation back to periodic Resv refreshes.
    virtual void RestartRefresh();
    // Every reservation's outgoing id, ascending, for the neighbour's
    // Srefresh; their refresh timers are re-armed.
    void CollectRefreshIds(std::list<IdListItem>& out);
    // An id of a received Srefresh: the lifetimes of its reservations are
    // re-armed; false for an unknown id.
    bool RefreshByMessageId(uint32_t messageId);
    void ClearMessageIdMaps();
    // Every reservation's next Resv is built with a new id.
    void ForgetMessageIds();
    // Every reservation of the LSP torn down with a ResvTear; with a reply
    // the request goes with the last ResvTear of each tunnel, or is
    // answered at once when none is sent.
    void RemoveLspReservations(LSPServer& lsp, bool reply = false, const EmProto_EComponentId* path = nullptr,
                               uint32_t instance = 0);
    // The P2MP reservations whose first S2L destination is the leaf go with
    // a ResvTear; the last carries the request (answered at once when none).
    void PruneLeaf(LSPServer& lsp, const EmProto_EIPAddress& leaf, bool reply, const EmProto_EComponentId* path,
                   uint32_t instance);
    // Current reservations of the LSP whose first S2L destination is the leaf.
    unsigned CountReservationsToLeaf(LSPServer* lsp, const EmProto_EIPAddress& leaf);
    // The LSP's reservations erased without sending anything.
    void DropLsp(LSPServer* lsp);
    // The refresh step of the handler's time-out scan; the lock is held.
    unsigned RefreshDueResvs();
    // The time-out sweep of one LSP, the lock held: expired reservations
    // go with a ResvTear, due Resvs are sent again.
    void ExpireReservations(LSPServer& lsp);
    // The handler's pass, in two steps so that it may look the LSPs up in
    // its registry between them without the lock: first the LSPs of the
    // table with a timer due, each once in the table's order with its
    // tunnels that have one, and the component id it is registered under
    // (the lock is taken); then each of them, the lock held, those tunnels
    // swept when `sweep` (an LSP gone meanwhile is no longer in the table)
    // and filed again under their earliest armed timers, so that one left
    // expired is served again on the next pass, as by a sweep of every LSP.
    struct DueLsp {
        LSPServer* lsp = nullptr;
        uint32_t pairId = 0;
        uint32_t rangeId = 0;
        uint32_t index = 0;
        std::vector<uint16_t> tunnels;  // ascending
    };
    void TakeDueLsps(std::vector<DueLsp>& out);
    void ExpireDueLsp(const DueLsp& due, bool sweep);
    // Entries of the due index (tests).
    std::size_t PendingDueEntries() { return m_due.PendingCount(); }
    // Every reservation of every LSP, with ResvTears.
    void RemoveAllReservations();
    // The neighbour's recovery time ended: reservations still Stale go.
    void RemoveUnrecoveredReservations(bool sendTear);

    // Neighbour restart hooks (RFC 3473, 9.5.2): each a row of one table of
    // what a restart does to every reservation.
    enum RestartHook : int {
        kHookStopTimers,
        kHookStartRecoveryLifetimes,
        kHookRestartTimers,
        kHookApplyUnrecoveredLifetimes,
        kHookMarkRestarting,
        kHookClearLspRestartMarks,
        kHookMarkStale,
    };
    void ApplyRestartHook(RestartHook hook, uint32_t recoveryMs);
    void StopTimers();
    void StartRecoveryLifetimes(uint32_t recoveryMs);
    void RestartTimers();
    void ApplyUnrecoveredLifetimes();
    void MarkRestarting();
    void ClearLspRestartMarks();
    void MarkStale();

    // Removal causes; each names one row of the removal table.
    enum RemovalCause : int {
        kRemovalPathTear,
        kRemovalLspTeardown,
        kRemovalRecoveryTimeout,
        kRemovalLifetime,
        kRemovalLeafPrune,
    };

    // Copies of what the table holds, for the LSPs and their tests.
    bool CopyReservation(LSPServer* lsp, uint16_t tunnelId, const ObjFilterSpec& filter, ReservationState& out);
    unsigned CountReservations(LSPServer* lsp);
    // The tunnels the table holds for the LSP, with reservations or
    // retained records.
    unsigned CountTunnels(LSPServer* lsp);

protected:
    TableLock m_lock;

private:
    // With the LSP-times option: status word 0 and the tick it came up at.
    void StampUpTime(LSPServer& lsp, int32_t statId);
    void CreateReservation(LSPServer& lsp, TunnelReservations& tunnel, Path& path, const EmProto_EIPAddress& tail,
                           uint16_t tunnelId, uint32_t refreshPeriod, int& tunnelUp, int& egressUp, int& subLspUp);
    void RefreshReservation(LSPServer& lsp, ReservationState& reservation, Path& path, uint32_t refreshPeriod);
    // Its part that a Path read in place and one read as a message share:
    // the MESSAGE_ID and refresh period the Path carries, and the restart
    // mode's answer.
    void RefreshState(LSPServer& lsp, ReservationState& reservation, const ObjMessageId* messageId,
                      uint32_t refreshPeriod);
    struct RemovalCounts {
        int givenBack = 0;
        int subLsps = 0;
        int lspsDown = 0;
    };
    void RemoveReservation(LSPServer& lsp, TunnelReservations& tunnel, uint16_t tunnelId,
                           TunnelReservations::Map::iterator it, RemovalCause cause, RemovalCounts& counts,
                           const EmProto_EComponentId* replyPath = nullptr, uint32_t instance = 0);
    void ApplyRemovalCounts(LSPServer& lsp, const RemovalCounts& counts);
    // The time-out sweep of the LSP's tunnels, or of those in `only`; the
    // lock is held.
    void SweepTunnels(LSPServer& lsp, TunnelMap& tunnels, const std::vector<uint16_t>* only);
    void ForEachReservation(const std::function<void(LSPServer&, ReservationState&)>& visit);
    // True when a ResvTear carried the request.
    bool RemoveLspLocked(LSPServer& lsp, const EmProto_EComponentId* replyPath, uint32_t instance);
    unsigned CountToLeafLocked(LSPServer* lsp, const EmProto_EIPAddress& leaf) const;
    void RemoveMessageIds(ReservationState& reservation);
    void TraceMessageIds(const std::string& text) const;
    SendDescriptor DestinationOf(LSPServer& lsp, const ReservationState& reservation) const;
    void Trace(int level, const std::string& text) const;
    bool IsTraceEnabled(int level) const;

    IncomingIdMap<ReservationState, ReservationIdTraits> m_incomingIds;
    std::map<uint32_t, ReservationState*> m_outgoingIds;
    std::map<LSPServer*, TunnelMap> m_lsps;
    // When each tunnel of each LSP next has a timer due, or is left empty
    // to erase; the keys of a pass.
    DueIndex m_due;
    std::vector<DueKey> m_dueKeys;
    EmProto_ETrace* m_trace = nullptr;
    std::string m_prefix;
    ConfigLabelTable* m_labelTable = nullptr;
    MessageIdCounter* m_messageIds = nullptr;
    uint32_t m_epoch = 0;
    uint8_t m_restartMode = 0;
    bool m_keepLearnedEntries = false;
};

}  // namespace ERSVP
