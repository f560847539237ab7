// ERSVP::LSPServer: the egress (tail) end of an emulated LSP, one per
// destination index of a tail range of the tail role. It answers malformed
// Paths with PathErrs, hands accepted Paths and PathTears to the pair's
// egress reservation table, counts ResvErrs and ResvConfs, and builds the
// Resvs and ResvTears the table sends for its reservations.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPLSP.h"

namespace ERSVP {

class Object;
class ObjLabel;
class ObjMessageId;
class ObjP2MPSRRO;
class S2LSubLspDescriptorList;
class Path;
class Resv;
class ResvTear;
struct ReservationState;

class LSPServer : public LSP {
public:
    LSPServer(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index, const LSPWiring& wiring);
    ~LSPServer() override;

    void Start(int systemInterfaceIndex) override;
    void Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance) override;
    void ProcessMessage(EEventDataRSVP& data, Message& message, const EmProto_EIPAddress& tailAddress,
                        uint16_t tunnelId, const EmProto_EIPAddress& sourceAddress, bool objectsInvalid) override;
    void AckMessageId(const EEventDataMessageId& data) override;
    // Every NACK (MESSAGE_ID_ACK C-Type 2) of the message: that Resv again.
    // A received Path that refreshes its reservation is read in place.
    bool ProcessPathFields(EEventDataRSVP& data, const PathFields& path, const EmProto_EIPAddress& tailAddress,
                           uint16_t tunnelId) override;
    void ProcessMessageIdNacks(Message& message) override;
    // Prune on: the leaf range's addresses join the pruned leaves and their
    // reservations go; the last address carries the request. Prune off:
    // the addresses leave the pruned leaves.
    void UpdateLeafRange(uint32_t leafRangeId, bool prune, bool reply, uint32_t instance) override;
    bool IsLeafPruned(const EmProto_EIPAddress& leaf) const { return m_prunedLeaves.count(leaf) != 0; }
    // Event-scheduler requests of the egress side.
    void ESGraftEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESPruneEgressSubLsp(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;
    void ESDeactivateNeighborPair(uint32_t instance, bool reply, const EmProto_EComponentId& target) override;

    // The Resv of a reservation; with refresh reduction active it carries
    // the MESSAGE_ID and the reservation's own refresh stops.
    std::unique_ptr<Resv> BuildResv(ReservationState& reservation, const ObjSession* session,
                                    const Object* flowSpec, uint32_t refreshPeriod, const ObjMessageId* messageId);
    std::unique_ptr<ResvTear> BuildResvTear(const ReservationState& reservation, const ObjSession* session);
    // With a path, the request goes with the ResvTear and is answered once
    // it was transmitted.
    void SendResvTear(const ReservationState& reservation, const EmProto_EComponentId* path = nullptr,
                      uint32_t instance = 0);
    // The flow descriptor of a Resv in the tail range's style; null for
    // another style.
    std::unique_ptr<WFFlowDescriptor> BuildResvFlowDescriptor(const Object* flowSpec, const ObjFilterSpec& filter,
                                                              const ObjLabel& label, bool recordRoute,
                                                              const S2LSubLspDescriptorList* subLsps) const;
    // RECORD_ROUTE of a Resv toward the leaf (unset: the tail address).
    std::unique_ptr<ObjRecordRoute> BuildResvRecordRoute(bool recordRequested, const EmProto_EIPAddress* leaf) const;
    std::unique_ptr<ObjP2MPSRRO> BuildSecondaryRecordRoute(const EmProto_EIPAddress& leaf) const;

    // Reference counts of the P2MP LSPs up at this egress (the handler's
    // map, under its lock): one LSP however many sub-LSPs.
    void MarkEgressLspUp(const EgressLSPUniqueIdKey& key);
    void AddEgressLspUpRef(const EgressLSPUniqueIdKey& key);
    void ReleaseEgressLspUpRef(const EgressLSPUniqueIdKey& key);
    bool IsEgressLspUp(const EgressLSPUniqueIdKey& key) const;

    // Signalling disabled: the Resv an egress would answer the ingress
    // LSP's encoded Path with, encoded into `out`; false when the Path does
    // not decode.
    bool BuildDummyResvFromPath(const EmProto_EBlob& path, EmProto_EBlob& out, const LSP& ingress);

    // A point-to-point reservation's label binding and MPLS OAM entry, as
    // the handler's and the tail range's options ask: added or deleted.
    void ReportEgressLsp(const ObjFilterSpec& filter, uint16_t tunnelId, uint32_t label, bool added);

    // This LSP's own statistics node (counters of EgressLspCounter).
    void AddLspStatistic(int counter, int64_t delta);
    bool IsLspStatisticsOn() const { return m_statisticsNode != nullptr; }

    // Where the table sends this LSP's messages: to the neighbour, from us.
    const SendDescriptor& GetSocketDescriptor() const { return m_descriptor; }
    const EmProto_EIPAddress& GetTailAddress() const { return m_descriptor.tunnelEndpoint; }
    void TracePrefixed(int level, const std::string& text) const;
    bool HasEnabledLeafRange(uint32_t leafRangeId) const;

private:
    void SendPathErr(Path& path, uint8_t code, uint8_t classNum, uint8_t cType, bool withCustomTlvs);
    void AddRouteTail(ObjRecordRoute& route, const EmProto_EIPAddress& leaf) const;

    void* m_statisticsNode = nullptr;  // the handler's; null while statistics are off
    std::map<EmProto_EIPAddress, uint32_t> m_prunedLeaves;  // leaf address -> leaf range id
    SendDescriptor m_descriptor;
    std::string m_name;
};

}  // namespace ERSVP
