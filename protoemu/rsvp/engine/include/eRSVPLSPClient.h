// ERSVP::LSPClient: the ingress (head-end) LSP of one destination of an
// ingress tail range. It expands its head ranges (and for P2MP its leaf
// ranges) into senders, starts them in paced passes through the ingress
// sender table, builds their Path and PathTear messages and handles what
// comes back for its session: PathErr, Resv and ResvTear, answered with
// ResvErr and ResvConf, and Message-IDs to acknowledge.
//
// Lock order: the LSP's lock, then the ingress sender table's.
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>

#include "eRSVPHandlerServices.h"
#include "eRSVPLSP.h"
#include "eRSVPSendDescriptor.h"
#include "eRSVPSenderState.h"

namespace ERSVP {

class ObjErrorSpec;
class ObjLabel;
class ObjNextHop;
class Path;
class PathErr;
class PathTear;
class Resv;
class ReservationMessage;

// The sub-group ids of a sender's S2L sub-LSPs (RFC 4875, 4.2): the
// smallest free id above the last one handed out, from 1; after 0xFFFF the
// smallest free from 1; 0 when all are in use.
class SubGroupIdGenerator {
public:
    uint16_t Allocate();
    void Release(uint16_t id);

private:
    std::map<uint16_t, bool> m_used;
    uint16_t m_last = 0;
};

struct LSPClientOptions {
    bool replyWanted = false;
    uint32_t requestInstance = 0;
    bool tailLevelReply = false;
    bool lspLevelReply = false;
};

class LSPClient : public LSP {
public:
    // Senders started per pass, and the pause after a pass that started one.
    static constexpr unsigned kSendersPerPass = 40;
    static constexpr uint32_t kPassIntervalMs = 20;
    static constexpr int kTimerPendingStart = 0;

    LSPClient(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index, const LSPWiring& wiring,
              const LSPClientOptions& options = LSPClientOptions());
    ~LSPClient() override;

    void Start(int systemInterfaceIndex) override;
    void Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void ProcessTimer(EStateMachineEvent& event) override;
    void ProcessMessage(EEventDataRSVP& data, Message& message, const EmProto_EIPAddress& tailAddress,
                        uint16_t tunnelId, const EmProto_EIPAddress& sourceAddress, bool objectsInvalid) override;
    // A received Resv of the FF or SE style is read in place, unless it
    // asks for a confirmation.
    bool ProcessResvFields(EEventDataRSVP& data, const ResvFields& resv) override;
    void ProcessMessageIdNacks(Message& message) override;
    void AckMessageId(const EEventDataMessageId& data) override;
    void AddHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool reply) override;
    void RemoveHeadRange(uint32_t headRangeId, bool reply, uint32_t instance) override;
    void ReEvaluatePath(uint32_t headRangeId, bool reply, uint32_t instance) override;
    void AddLeafRange(const ERSVPConfigTunnelLeafRange& range, uint32_t instance, bool reply) override;
    void RemoveLeafRange(uint32_t leafRangeId, bool reply, uint32_t instance) override;
    void UpdateSourceToLeaf(const ERSVPConfigSenderRange& range, const EmProto_EIPAddressRange& leaves, bool reply,
                            uint32_t instance, const ERSVPConfigSourceToLeaf* entry) override;
    void MakeBeforeBreak(uint32_t headRangeId, uint32_t a, uint32_t b, uint32_t c, bool reply, uint32_t instance,
                         bool deferReply) override;
    // An encoded Resv played in by the event scheduler, for all its flow
    // descriptors; anything else is dropped.
    void ProcessResvBlob(const EmProto_EBlob& blob) override;
    void ESPruneIngressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESInitiateMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESCompleteMakeBeforeBreak(uint32_t instance, bool reply, const EmProto_EComponentId& target,
                                   uint32_t kind) override;
    void ESInitiatePathReOptimization(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESDeactivateHeadRange(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESDeactivateHeadToLeafRange(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;

    // Messages of a sender.
    std::unique_ptr<Path> BuildPath(const ERSVPConfigSenderRange& range, int senderIndex, uint32_t refreshPeriod,
                                    bool alternateLspId, uint16_t subGroupId,
                                    const ERSVPConfigTunnelLeafRange* leafRange, uint32_t leafIndex,
                                    const ObjSenderTemplate* senderTemplate, bool reEvaluation,
                                    SenderState* sender = nullptr);
    std::unique_ptr<Path> BuildPathWithRecoveryLabel(const ERSVPConfigSenderRange& range, int senderIndex,
                                                     uint32_t refreshPeriod, bool alternateLspId, uint32_t label,
                                                     const ObjSenderTemplate* senderTemplate, bool reEvaluation,
                                                     SenderState* sender = nullptr);
    std::unique_ptr<PathTear> BuildPathTear(const ERSVPConfigSenderRange& range, int senderIndex,
                                            bool alternateLspId, uint16_t subGroupId,
                                            const ERSVPConfigTunnelLeafRange* leafRange, uint32_t leafIndex);

    void ProcessResv(EEventDataRSVP& data, Resv& resv);
    void ProcessResvTear(EEventDataRSVP& data, ReservationMessage& tear);
    void ReOptimizeOnPathErr(PathErr& error);
    void SendResvErr(const ObjStyle* style, const ObjNextHop* previousHop, const ObjErrorSpec& error,
                     const WFFlowDescriptor* flow, const ObjSession* session);
    void SendResvConf(const std::list<EmProto_EIPAddress>& addresses, Resv& resv);

    uint16_t AllocateSubGroupId(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId);
    void ReleaseSubGroupId(const ERSVPConfigSenderRange& range, int senderIndex, uint16_t id, bool alternateLspId);

    // Per tunnel sender (address, LSP ID) of a P2MP LSP: its up sub-LSPs and
    // the make-before-break replacements still waiting for their Resv. The
    // caller holds the ingress sender table's lock.
    bool HasUpSubLsps(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const;
    void IncrementUpSubLspCount(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId);
    void DecrementUpSubLspCount(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId);
    bool HasSenderIdEntry(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const;
    void EraseSenderIdEntry(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId);
    void IncrementPendingReplacementCount(const ERSVPConfigSenderRange& range, int senderIndex,
                                          bool alternateLspId);
    // True when it was the tunnel's last replacement; the count stays at 0
    // or above.
    bool DecrementPendingReplacementCount(const ERSVPConfigSenderRange& range, int senderIndex,
                                          bool alternateLspId);
    // Per head range (its ID path): the replacements whose first Resv a
    // deferred make-before-break reply still waits for.
    std::map<EmProto_EComponentId, int32_t>& MakeBeforeBreakReplyCounts() { return m_makeBeforeBreakReplies; }

    void StartPendingSenders();
    const std::list<SenderState>& GetPendingSenders() const { return m_pending; }
    bool IsStartInProgress() const { return m_startInProgress; }
    const SendDescriptor& GetLookupDescriptor() const { return m_lookup; }
    const std::string& GetTracePrefix() const { return m_prefix; }
    void TracePrefixed(int level, const std::string& text) const;

private:
    // Expands a head range into pending senders.
    void ExpandHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool replyWanted,
                         bool tailLevelReply, bool lspLevelReply, bool lastRange, bool counting);
    int ExpandLeafRange(const ERSVPConfigTunnelLeafRange& leaves, uint32_t instance, bool replyWanted);
    void ExpandAll(bool replyWanted, uint32_t instance, bool counting, bool tailLevelReply, bool lspLevelReply);
    void NewSender(const ERSVPConfigSenderRange& range, int senderIndex, const ObjSenderTemplate& senderTemplate,
                   const EmProto_EIPAddress& destination, const ERSVPConfigTunnelLeafRange* leafRange,
                   uint32_t leafIndex);
    unsigned DropPending(const std::function<bool(const SenderState&)>& which);
    void BeginPass();
    // Counts of configured LSPs and sub-LSPs given back on removal.
    void WithdrawConfigured(int64_t lsps, int64_t subLsps);
    bool SenderKey(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId,
                   LSPSenderUniqueIdKey& key) const;
    void AnswerUnknownObject(Resv& resv, uint8_t code, uint8_t classNum, uint8_t cType);
    bool ProcessReservationEntries(EEventDataRSVP& data, ReservationMessage& message, bool isResv,
                                   std::list<EmProto_EIPAddress>* confirmations);
    // The ResvErr of one entry the table refused.
    void AnswerRefusedEntry(int kind, const ObjFilterSpec& filter, const ObjLabel* label, const ObjErrorSpec& error,
                            ReservationMessage& message);

    EEventIsValidObject* m_pendingTimer = nullptr;
    std::string m_prefix;
    SendDescriptor m_session;  // our address to the neighbour
    SendDescriptor m_lookup;   // what the packet stack matches received messages by
    struct SenderIdEntry {
        SubGroupIdGenerator subGroupIds;
        int32_t upSubLsps = 0;
        int32_t pendingReplacements = 0;
    };
    std::map<LSPSenderUniqueIdKey, SenderIdEntry> m_senderIds;
    std::map<EmProto_EComponentId, int32_t> m_makeBeforeBreakReplies;
    std::list<SenderState> m_pending;
    bool m_startInProgress = false;
    EmProto_ELock m_lock;
};

}  // namespace ERSVP
