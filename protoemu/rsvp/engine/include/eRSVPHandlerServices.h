// What the RSVP-TE LSPs and their state tables ask of the protocol handler
// that owns them: the packet stack's send and socket registration, the
// listener map, event-scheduler completion, statistics, the shared egress
// label map and the signalling-disabled mode. The handler implements it;
// the engine tests implement it with recorders.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "ePortable.h"
#include "eRSVPDescriptor.h"
#include "eRSVPEngineSendRequest.h"
#include "eRSVPSendDescriptor.h"

namespace ERSVP {

class LSP;
class NeighborTxContext;

// What the packet stack's fast lookup hash (CPF mode) finds the ingress LSP
// of a received packet by: source and destination are those of the packet.
using FastLookupKey = EmProto_eHal::Protocol::RSVPLspKey;

// An LSP that MPLS OAM is told has gone: ingress 1, egress 0.
struct OamLspDeletion {
    bool ingress = true;
    EmProto_EIPAddress source;
    EmProto_EIPAddress endPoint;
    uint16_t tunnelId = 0;
    uint16_t lspId = 0;
    int32_t interfaceIndex = 0;
    std::string name;
    uint32_t value = 0;
};


// Identity of a sender: address, then LSP ID.
struct LSPSenderUniqueIdKey {
    EmProto_EIPAddress sender;
    uint16_t lspId = 0;
    bool operator<(const LSPSenderUniqueIdKey& other) const
    {
        if (sender != other.sender) return sender < other.sender;
        return lspId < other.lspId;
    }
};

// Identity of a shared point-to-multipoint egress label: sender address,
// tail address, LSP ID, tunnel id, ordered field by field.
struct EgressLSPUniqueLabelKey {
    EmProto_EIPAddress sender;
    EmProto_EIPAddress tail;
    uint16_t lspId = 0;
    uint16_t tunnelId = 0;

    bool operator<(const EgressLSPUniqueLabelKey& other) const
    {
        if (sender != other.sender) return sender < other.sender;
        if (tail != other.tail) return tail < other.tail;
        if (lspId != other.lspId) return lspId < other.lspId;
        return tunnelId < other.tunnelId;
    }
};

// The handler's map of shared egress labels; its lock is taken before the
// label pool's.
struct SharedEgressLabels {
    struct Entry {
        uint32_t label = 0;
        uint32_t references = 0;
    };
    EmProto_ELock lock;  // guards entries
    std::map<EgressLSPUniqueLabelKey, Entry> entries;
};

class HandlerServices {
public:
    virtual ~HandlerServices() = default;

    // Queues an encoded message to the transmit thread through the given
    // descriptor or, without one, the descriptor registered under the key.
    // Takes the record (which may be null) in every case.
    virtual void QueueMessage(const EmProto_EBlob& packet, LSP* key, NeighborTxContext* context,
                              const SendDescriptor* descriptor,
                              SendRequest* record) = 0;
    virtual void RegisterSocket(LSP* key, const SendDescriptor& descriptor) = 0;
    virtual void UnregisterSocket(LSP* key) = 0;

    // Nothing is transmitted in this mode: Paths are answered locally.
    virtual bool IsSignallingDisabled() const { return false; }

    virtual void DeleteTailRangeListener(uint32_t pairId, uint32_t tailRangeId, uint32_t index) = 0;

    // Answers (one outstanding count of) an event-scheduler request; an
    // empty text sends none.
    virtual void CompleteScheduledRequest(const EmProto_EMultiComponentId& path, uint32_t instance, int result,
                                          const std::string& text, bool abort) = 0;
    // The port runs under CPF control.
    virtual bool IsCPFMode() { return false; }

    // Adds to a per-neighbour-pair counter (indexes 0 to 48) of the pair
    // named `name`; false when the port has no such node or index.
    virtual bool AddNeighborStatistic(const std::string& name, int index, int32_t delta) = 0;
    // Adds to a counter of the port's aggregated RSVP-TE node, between the
    // node's busy-spin and busy-clear; nothing while the node is absent.
    virtual void AddAggregateStatistic(int counter, int64_t delta) = 0;

    virtual SharedEgressLabels& GetSharedEgressLabels() = 0;

    // The handler's statistic list (entries by id); nothing by default.
    virtual void AddStatListEntry(int /*id*/, int32_t /*delta*/) {}
    // The port's rate limiter of LSP set-up: whether it is armed, and
    // whether one more set-up may start now (else the wait in ms).
    virtual bool IsLspSetupRateLimited() { return false; }
    virtual bool CheckLspSetupRate(uint32_t& /*waitMs*/) { return true; }
    // The handler's per-LSP statistics switch.
    virtual bool IsPerLspStatisticsOn() const { return false; }
    // While signalling is disabled, a Path is answered by the handler.
    virtual void AnswerPathLocally(const EmProto_EBlob& /*path*/, LSP* /*lsp*/) {}

    // MPLS OAM hears of a deleted LSP only while the NSM link is up.
    virtual void NotifyLSPOAMDelete(const OamLspDeletion& /*deletion*/) {}
    // The dynamic label registry; a change is marked under its lock.
    virtual bool IsDynamicLabelRegistryEmpty() { return true; }
    virtual void LockDynamicLabels() {}
    virtual void UnlockDynamicLabels() {}
    virtual void MarkDynamicLabelChange(const EmProto_EIPAddress& /*source*/,
                                        const EmProto_EIPAddress& /*destination*/, uint32_t /*label*/)
    {
    }
    // A sender's own statistics node (its ten counters), by node name.
    virtual void AddSenderStatistic(const std::string& /*node*/, int /*counter*/, int64_t /*delta*/) {}
    virtual void DeleteSenderStatistics(const std::string& /*node*/) {}
    // The fast lookup hash: false when the key is already there (insert)
    // or not there (remove).
    virtual bool InsertFastLookupKey(const FastLookupKey& /*key*/, LSP* /*lsp*/) { return true; }
    virtual bool RemoveFastLookupKey(const FastLookupKey& /*key*/) { return true; }
    // The handler refreshes its MPLS OAM entries when it has any.
    virtual void UpdateOamLsps() {}
};

}  // namespace ERSVP
