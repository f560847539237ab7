// What the RSVP-TE LSPs and their state tables ask of the protocol handler
// that owns them: the packet stack's send and socket registration, the
// listener map, event-scheduler completion, statistics, the shared egress
// label map and the signalling-disabled mode. The handler implements it;
// the engine tests implement it with recorders.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "ePortable.h"
#include "eRSVPDescriptor.h"
#include "eRSVPEngineSendRequest.h"
#include "eRSVPNeighborDescriptor.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPSendDescriptor.h"

namespace ERSVP {

class IngressSenderTable;
class LSP;
class Neighbor;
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

// An LSP announced to MPLS OAM: the deletion's fields, its label and the
// flags of the head range's two OAM options (4 the first, 1 the second).
struct OamLspAnnouncement : OamLspDeletion {
    uint32_t label = 0;
    uint32_t flags = 0;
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

// Identity of a point-to-multipoint LSP that is up at an egress: sender
// address, tail address, P2MP ID, LSP ID and tunnel id, ordered by sender
// address, LSP ID, tail address, tunnel id, P2MP ID.
struct EgressLSPUniqueIdKey {
    EmProto_EIPAddress sender;
    EmProto_EIPAddress tail;
    EmProto_EIPAddress p2mpId;
    uint16_t lspId = 0;
    uint16_t tunnelId = 0;

    bool operator<(const EgressLSPUniqueIdKey& other) const
    {
        if (sender != other.sender) return sender < other.sender;
        if (lspId != other.lspId) return lspId < other.lspId;
        if (tail != other.tail) return tail < other.tail;
        if (tunnelId != other.tunnelId) return tunnelId < other.tunnelId;
        return p2mpId < other.p2mpId;
    }
};

// The handler's reference counts of the P2MP LSPs up at its egresses: an
// LSP counts once however many sub-LSPs it has.
struct EgressLspUpCounts {
    EmProto_ELock lock;  // guards counts
    std::map<EgressLSPUniqueIdKey, uint32_t> counts;
};

// The packet stack's egress listeners: the egress LSP that takes the
// packets toward a tunnel end point on a system interface.
struct EgressListeners {
    EmProto_ELock lock;  // guards entries
    std::map<std::pair<EmProto_EIPAddress, int>, LSP*> entries;
};

// The eleven counters of an egress LSP's own statistics node.
enum EgressLspCounter : int {
    kLspPathsRx = 0,
    kLspPathTearsRx = 1,
    kLspResvsTx = 2,
    kLspResvTearsTx = 3,
    kLspResvErrsRx = 4,
    kLspResvLifetimeExpirations = 5,
    kLspResvConfsRx = 6,
    kLspEgressOutOfOrderRx = 7,
    kLspPathsWithRecoveryLabelRx = 8,
    kLspUnrecoveredResvsDeleted = 9,
    kLspPathErrsTx = 10,
    kLspCounterCount = 11,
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
    // The neighbour state machines' side. Hellos, Srefresh and Ack
    // messages leave through the neighbour's own descriptor.
    virtual void QueueNeighborMessage(const EmProto_EBlob& /*packet*/, Neighbor* /*key*/,
                                      NeighborTxContext* /*context*/) {}
    virtual void RegisterNeighborSocket(Neighbor* /*key*/, const NeighborDescriptor& /*descriptor*/) {}
    virtual void UnregisterNeighborSocket(Neighbor* /*key*/) {}
    // The stack's neighbour map, changed under the stack's map lock.
    virtual void BindNeighbor(const NeighborKey& /*key*/, Neighbor* /*neighbor*/) {}
    virtual void UnbindNeighbor(const NeighborKey& /*key*/) {}
    // BFD sessions go to NSM through the handler.
    virtual void RegisterBfdSession(uint32_t /*interfaceHandle*/, const std::string& /*name*/,
                                    const EmProto_EIPAddress& /*peer*/) {}
    virtual void DeregisterBfdSession(const std::string& /*name*/, uint32_t /*interfaceHandle*/,
                                      const EmProto_EIPAddress& /*peer*/) {}
    // The reply of an event-scheduler request by its instance alone.
    virtual void SendESReply(uint32_t /*instance*/, int /*result*/, const std::string& /*text*/) {}
    // The handler forgets a removed neighbour (its pair id).
    virtual void DeleteNeighbor(uint32_t /*pairId*/) {}
    // The handler's per-neighbour statistics switch.
    virtual bool IsPerNeighborStatisticsOn() const { return false; }
    // A neighbour's statistics node (port number, both addresses as text),
    // and its release; null when the port keeps none.
    virtual void* CreateNeighborStatisticsNode(uint32_t /*port*/, const std::string& /*our*/,
                                               const std::string& /*neighbor*/)
    {
        return nullptr;
    }
    virtual void ReleaseNeighborStatisticsNode(void* /*node*/) {}
    // The port's counters and, when `perNeighbor`, the neighbour's host
    // record's.
    virtual void AddNeighborCounter(const std::string& /*name*/, NeighborCounter /*counter*/, int64_t /*delta*/,
                                    bool /*perNeighbor*/) {}

    // A sender's own statistics node (its ten counters), by node name.
    virtual void AddSenderStatistic(const std::string& /*node*/, int /*counter*/, int64_t /*delta*/) {}
    virtual void DeleteSenderStatistics(const std::string& /*node*/) {}

    // The map of P2MP LSPs up at the egresses; none by default.
    virtual EgressLspUpCounts* GetEgressLspUpCounts() { return nullptr; }
    // An egress LSP's own statistics node under `path`, with the eleven
    // counters of EgressLspCounter; null when the host refuses it. Adding
    // and zeroing happen between the node's busy-spin and busy-clear.
    virtual void* RegisterEgressLspStatistics(const std::string& /*path*/) { return nullptr; }
    virtual void AddEgressLspStatistic(void* /*node*/, int /*counter*/, int64_t /*delta*/) {}
    virtual void ZeroEgressLspStatistics(void* /*node*/) {}

    // MPLS OAM hears of LSPs only while the NSM link is up.
    virtual void NotifyLSPOAMAdd(const OamLspAnnouncement& /*announcement*/) {}
    virtual void NotifyLSPOAMDelete(const OamLspDeletion& /*deletion*/) {}
    // Label bindings of egress LSPs reported to NSM (from the server's
    // configuration at start).
    virtual bool IsLabelBindingReportingOn() const { return false; }
    virtual void ReportLabelBindingAdd(const EmProto_EIPAddress& /*destination*/, uint32_t /*label*/,
                                       const EmProto_EIPAddress& /*local*/)
    {
    }
    virtual void ReportLabelBindingDelete(const EmProto_EIPAddress& /*destination*/, uint32_t /*label*/,
                                          const EmProto_EIPAddress& /*local*/)
    {
    }
    // The server configuration's LSP-times option: label-table entries of
    // egress reservations carry the tick they came up at.
    virtual bool IsLspTimesOptionOn() const { return false; }
    // The LSP-timing feature: ingress senders measure their set-up time
    // from their first Path to their first Resv.
    virtual bool IsLspTimingFeatureOn() const { return false; }
    // The stack's egress listener map; none by default.
    virtual EgressListeners* GetEgressListeners() { return nullptr; }

    // The label tracker: the pairs (source, destination) whose traffic
    // follows an LSP's label. OnTrackedLspUp gives a pair its (new) label;
    // MarkTrackedPairDown marks a pair whose label is `label` changed and
    // says whether it did. Both take the tracker's lock.
    virtual bool IsLabelTrackerEmpty() { return true; }
    virtual void OnTrackedLspUp(const EmProto_EIPAddress& /*source*/, const EmProto_EIPAddress& /*destination*/,
                                uint32_t /*label*/, IngressSenderTable* /*table*/)
    {
    }
    virtual bool MarkTrackedPairDown(const EmProto_EIPAddress& /*source*/,
                                     const EmProto_EIPAddress& /*destination*/, uint32_t /*label*/)
    {
        return false;
    }
    // The dynamic label change container: whether a kind is registered, and
    // a label change of the traffic keyed by `key` (`bits` long); negative
    // when the change was not applied.
    virtual bool IsLabelChangeKindRegistered(int /*kind*/) { return false; }
    virtual int ChangeLabel(int /*kind*/, const std::vector<uint32_t>& /*key*/, uint32_t /*bits*/,
                            uint32_t /*label*/)
    {
        return -16;
    }
    // The fast lookup hash: false when the key is already there (insert)
    // or not there (remove).
    virtual bool InsertFastLookupKey(const FastLookupKey& /*key*/, LSP* /*lsp*/) { return true; }
    virtual bool RemoveFastLookupKey(const FastLookupKey& /*key*/) { return true; }
    // The handler refreshes its MPLS OAM entries when it has any.
    virtual void UpdateOamLsps() {}
    // A neighbour or LSP gives back its hold on a transmit queue; the
    // handler's transmit pool frees the queue with the last one.
    virtual void ReleaseTransmitQueue(NeighborTxContext* queue)
    {
        if (queue != nullptr) queue->Release();
    }
};

}  // namespace ERSVP
