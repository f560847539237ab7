// The stand-in world of the RSVP-TE engine tests: a handler whose services
// record (or carry between an ingress and an egress side) what the LSPs
// send, the statistics they count and the requests they complete; tables
// that record refresh-reduction calls; neighbour-pair configurations; a
// trace channel that keeps its text.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <list>
#include <map>
#include <mutex>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"
#include "eIPAddress.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSP.h"
#include "eRSVPLSPServer.h"
#include "eRSVPLabelPool.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPEngineSendRequest.h"
#include "eTrace.h"
#include "recordingTracer.h"
#include "testAddress.h"

namespace rsvpengine {

using testsupport::Ip;

EmProto_EIPAddressRange Range(const char* first, unsigned count);

// The Message-IDs of an Srefresh list, in list order.
std::vector<uint32_t> MessageIdsOf(const std::list<ERSVP::IdListItem>& items);

struct QueuedPacket {
    EmProto_EBlob bytes;
    ERSVP::LSP* key = nullptr;
    ERSVP::NeighborTxContext* context = nullptr;
    bool withDescriptor = false;
    std::unique_ptr<ERSVP::SendRequest> record;
};

struct Completion {
    EmProto_EComponentId path;
    uint32_t instance = 0;
    int result = 0;
    std::string text;
    bool abort = false;
};

class RecordingServices : public ERSVP::HandlerServices {
public:
    void QueueMessage(const EmProto_EBlob& packet, ERSVP::LSP* key, ERSVP::NeighborTxContext* context,
                      const ERSVP::SendDescriptor* descriptor,
                      ERSVP::SendRequest* record) override;
    void RegisterSocket(ERSVP::LSP* key, const ERSVP::SendDescriptor& descriptor) override
    {
        std::lock_guard<std::mutex> hold(lock);
        sockets[key] += 1;
        registered[key] = descriptor;
    }
    void UnregisterSocket(ERSVP::LSP* key) override
    {
        std::lock_guard<std::mutex> hold(lock);
        sockets[key] -= 1;
    }
    bool IsSignallingDisabled() const override { return signallingDisabled; }
    void DeleteTailRangeListener(uint32_t pair, uint32_t tail, uint32_t index) override
    {
        deletedListeners.push_back({pair, tail, index});
    }
    void CompleteScheduledRequest(const EmProto_EMultiComponentId& path, uint32_t instance, int result,
                                  const std::string& text, bool abort) override
    {
        std::lock_guard<std::mutex> hold(lock);
        EmProto_EComponentId one;
        path.GetComponentId(0, one);
        completions.push_back({one, instance, result, text, abort});
    }
    bool AddNeighborStatistic(const std::string& name, int index, int32_t delta) override
    {
        std::lock_guard<std::mutex> hold(lock);
        if (!statisticsNodePresent) return false;
        neighborStats[{name, index}] += delta;
        return true;
    }
    void AddAggregateStatistic(int counter, int64_t delta) override
    {
        std::lock_guard<std::mutex> hold(lock);
        aggregateStats[counter] += delta;
    }
    void AddStatListEntry(int id, int32_t delta) override
    {
        std::lock_guard<std::mutex> hold(lock);
        statList[id] += delta;
    }
    bool IsLspSetupRateLimited() override { return rateLimited; }
    bool CheckLspSetupRate(uint32_t& waitMs) override
    {
        if (setupsAllowed == 0) {
            waitMs = refusalWaitMs;
            return false;
        }
        if (setupsAllowed > 0) --setupsAllowed;
        return true;
    }
    void AnswerPathLocally(const EmProto_EBlob& path, ERSVP::LSP*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        answeredLocally.push_back(path);
    }
    ERSVP::SharedEgressLabels& GetSharedEgressLabels() override { return sharedLabels; }
    ERSVP::EgressLspUpCounts* GetEgressLspUpCounts() override { return &egressUp; }
    ERSVP::EgressListeners* GetEgressListeners() override { return &egressListeners; }
    bool IsLspTimesOptionOn() const override { return lspTimesOption; }
    bool IsCPFMode() override { return cpfMode; }
    bool IsPerLspStatisticsOn() const override { return perLspStatistics; }
    void* RegisterEgressLspStatistics(const std::string& path) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return &egressLspNodes[path];
    }
    void AddEgressLspStatistic(void* node, int counter, int64_t delta) override
    {
        std::lock_guard<std::mutex> hold(lock);
        static_cast<EgressLspNode*>(node)->at(static_cast<size_t>(counter)) += delta;
    }
    void ZeroEgressLspStatistics(void* node) override
    {
        std::lock_guard<std::mutex> hold(lock);
        static_cast<EgressLspNode*>(node)->fill(0);
    }
    void NotifyLSPOAMAdd(const ERSVP::OamLspAnnouncement& announcement) override
    {
        std::lock_guard<std::mutex> hold(lock);
        oam.push_back({true, announcement});
    }
    void NotifyLSPOAMDelete(const ERSVP::OamLspDeletion& deletion) override
    {
        std::lock_guard<std::mutex> hold(lock);
        ERSVP::OamLspAnnouncement entry;
        static_cast<ERSVP::OamLspDeletion&>(entry) = deletion;
        oam.push_back({false, entry});
    }
    bool IsLabelBindingReportingOn() const override { return labelBindingReporting; }
    void ReportLabelBindingAdd(const EmProto_EIPAddress& destination, uint32_t label,
                               const EmProto_EIPAddress& local) override
    {
        std::lock_guard<std::mutex> hold(lock);
        labelBindings.push_back({true, destination, label, local});
    }
    void ReportLabelBindingDelete(const EmProto_EIPAddress& destination, uint32_t label,
                                  const EmProto_EIPAddress& local) override
    {
        std::lock_guard<std::mutex> hold(lock);
        labelBindings.push_back({false, destination, label, local});
    }
    bool IsLabelTrackerEmpty() override { return trackedPairs.empty(); }
    void OnTrackedLspUp(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination, uint32_t label,
                        ERSVP::IngressSenderTable*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        trackedPairs[{source, destination}] = label;
        trackerCalls.push_back("up " + source.ToString() + " " + destination.ToString() + " " + std::to_string(label));
    }
    bool MarkTrackedPairDown(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                             uint32_t label) override
    {
        std::lock_guard<std::mutex> hold(lock);
        trackerCalls.push_back("down " + source.ToString() + " " + destination.ToString() + " " +
                               std::to_string(label));
        auto it = trackedPairs.find({source, destination});
        return it != trackedPairs.end() && it->second == label;
    }
    bool IsLabelChangeKindRegistered(int kind) override { return labelChangeKinds.count(kind) != 0; }
    int ChangeLabel(int kind, const std::vector<uint32_t>& key, uint32_t bits, uint32_t label) override
    {
        std::lock_guard<std::mutex> hold(lock);
        labelChanges.push_back({kind, key, bits, label});
        return labelChangeResult;
    }

    size_t SentCount() const
    {
        std::lock_guard<std::mutex> hold(lock);
        return sent.size();
    }
    int64_t Aggregate(int counter) const
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = aggregateStats.find(counter);
        return it == aggregateStats.end() ? 0 : it->second;
    }
    int64_t Stat(const std::string& name, int index) const
    {
        std::lock_guard<std::mutex> hold(lock);
        auto it = neighborStats.find({name, index});
        return it == neighborStats.end() ? 0 : it->second;
    }

    mutable std::mutex lock;  // guards what the dispatcher threads record
    // When set, every queued message is handed on (after being recorded).
    std::function<void(const QueuedPacket&)> carry;
    std::vector<QueuedPacket> sent;
    std::map<ERSVP::LSP*, int> sockets;
    std::vector<std::vector<uint32_t>> deletedListeners;
    std::vector<Completion> completions;
    std::map<std::pair<std::string, int>, int64_t> neighborStats;
    std::map<int, int64_t> aggregateStats;
    std::map<int, int64_t> statList;
    std::map<ERSVP::LSP*, ERSVP::SendDescriptor> registered;
    std::vector<EmProto_EBlob> answeredLocally;
    bool rateLimited = false;
    int setupsAllowed = -1;  // -1: no limit
    uint32_t refusalWaitMs = 5;
    ERSVP::SharedEgressLabels sharedLabels;
    ERSVP::EgressLspUpCounts egressUp;
    ERSVP::EgressListeners egressListeners;
    bool lspTimesOption = false;
    bool cpfMode = false;
    using EgressLspNode = std::array<int64_t, ERSVP::kLspCounterCount>;
    std::map<std::string, EgressLspNode> egressLspNodes;  // by node path
    bool perLspStatistics = false;
    struct OamCall {
        bool add = false;
        ERSVP::OamLspAnnouncement entry;
    };
    std::vector<OamCall> oam;
    struct LabelBinding {
        bool add = false;
        EmProto_EIPAddress destination;
        uint32_t label = 0;
        EmProto_EIPAddress local;
    };
    std::vector<LabelBinding> labelBindings;
    bool labelBindingReporting = false;
    // The label tracker: (source, destination) -> label.
    std::map<std::pair<EmProto_EIPAddress, EmProto_EIPAddress>, uint32_t> trackedPairs;
    std::vector<std::string> trackerCalls;
    struct LabelChange {
        int kind = 0;
        std::vector<uint32_t> key;
        uint32_t bits = 0;
        uint32_t label = 0;
    };
    std::set<int> labelChangeKinds;
    std::vector<LabelChange> labelChanges;
    int labelChangeResult = -16;  // the stub service's answer
    bool signallingDisabled = false;
    bool statisticsNodePresent = true;
};

class RecordingIngressTable : public ERSVP::IngressSenderTable {
public:
    bool HandleNack(uint32_t id) override
    {
        nacks.push_back(id);
        return knownIds.count(id) != 0;
    }
    void StopRefreshReduction() override { ++stops; }
    std::vector<uint32_t> nacks;
    std::set<uint32_t> knownIds;
    int stops = 0;
};

class RecordingEgressTable : public ERSVP::EgressReservationTable {
public:
    bool ResendResvForMessageId(uint32_t id) override
    {
        resends.push_back(id);
        return false;
    }
    void RestartRefresh() override { ++restarts; }
    std::vector<uint32_t> resends;
    int restarts = 0;
};

// One neighbour pair's shared objects and a trace channel at every level.
struct PairWorld {
    PairWorld();

    ERSVP::LSPWiring Wiring();
    // The pair with a copy of the tail range under id 1.
    void SetTailRange(const ERSVPConfigDestinationRange& range);

    ERSVPConfigNeighborPair pair;
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace;
    ERSVP::LabelPool pool;
    RecordingIngressTable ingress;
    RecordingEgressTable egress;
    ERSVP::NeighborTxContext context;
    ERSVP::NeighborSharedFlags flags;
    RecordingServices services;
};

// A P2P ingress tail range of `count` tail addresses from `first`.
ERSVPConfigDestinationRange P2PTail(const char* first, unsigned count, uint16_t tunnelId = 1);
// A P2MP tail range of one P2MP ID and one enabled leaf range (id 1 once
// the range is in a pair) of `leafCount` leaves from `firstLeaf`.
ERSVPConfigDestinationRange P2MPTailWithLeaves(const char* p2mpId, uint16_t tunnelId, const char* firstLeaf,
                                                unsigned leafCount);

// The LSP receives the bytes as a packet toward the tail address and tunnel.
void DeliverPacket(ERSVP::LSP& lsp, const EmProto_EBlob& bytes, const EmProto_EIPAddress& tailAddress,
                   uint16_t tunnelId);
// The pair's egress LSP of tail range 1, destination 0, on the given table,
// with the pair's neighbour flags, started on interface 4.
std::unique_ptr<ERSVP::LSPServer> StartedEgressLsp(PairWorld& world, ERSVP::EgressReservationTable& table);
// How many of the recorded messages decode as the message type.
unsigned SentOfType(const RecordingServices& services, uint8_t type);

}  // namespace rsvpengine
