// The stand-in world of the RSVP-TE engine tests: a handler whose services
// record (or carry between an ingress and an egress side) what the LSPs
// send, the statistics they count and the requests they complete; tables
// that record refresh-reduction calls; neighbour-pair configurations; a
// trace channel that keeps its text.
#pragma once

#include <gtest/gtest.h>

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
#include "eClock.h"
#include "eRSVPConfigDestinationRange.h"
#include "eRSVPConfigLabelTable.h"
#include "eRSVPConfigSenderRange.h"
#include "eRSVPLSPClient.h"
#include "eRSVPMessageIdCounter.h"
#include "eRSVPObjErrorSpec.h"
#include "eRSVPConfigNeighborPair.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPLSP.h"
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
    void NotifyLSPOAMDelete(const ERSVP::OamLspDeletion& deletion) override
    {
        std::lock_guard<std::mutex> hold(lock);
        oamDeletes.push_back(deletion);
    }
    bool IsDynamicLabelRegistryEmpty() override { return dynamicLabelRegistryEmpty; }
    void LockDynamicLabels() override { ++dynamicLabelLocks; }
    void UnlockDynamicLabels() override { --dynamicLabelLocks; }
    void MarkDynamicLabelChange(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination,
                                uint32_t label) override
    {
        std::lock_guard<std::mutex> hold(lock);
        EXPECT_EQ(dynamicLabelLocks, 1) << "a dynamic label change is marked under the registry's lock";
        labelChanges.push_back({source.ToString() + ">" + destination.ToString(), label});
    }
    void AddSenderStatistic(const std::string& node, int counter, int64_t delta) override
    {
        std::lock_guard<std::mutex> hold(lock);
        senderStats[{node, counter}] += delta;
    }
    void DeleteSenderStatistics(const std::string& node) override
    {
        std::lock_guard<std::mutex> hold(lock);
        deletedSenderNodes.push_back(node);
    }
    bool IsCPFMode() override { return cpfMode; }
    bool InsertFastLookupKey(const ERSVP::FastLookupKey& key, ERSVP::LSP*) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return fastLookup.insert(KeyText(key)).second;
    }
    bool RemoveFastLookupKey(const ERSVP::FastLookupKey& key) override
    {
        std::lock_guard<std::mutex> hold(lock);
        return fastLookup.erase(KeyText(key)) != 0;
    }
    void UpdateOamLsps() override { ++oamUpdates; }
    // "tunnel/lsp/subgroup/sender/source/destination/endpoint/interface".
    static std::string KeyText(const ERSVP::FastLookupKey& key)
    {
        return std::to_string(key.tunnelId) + "/" + std::to_string(key.lspId) + "/" + std::to_string(key.subGroupId) +
               "/" + key.tunnelSender.ToString() + "/" + key.source.ToString() + "/" +
               key.destination.ToString() + "/" + key.tunnelEndPoint.ToString() + "/" +
               std::to_string(key.interfaceIndex);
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
    bool signallingDisabled = false;
    bool statisticsNodePresent = true;
    std::vector<ERSVP::OamLspDeletion> oamDeletes;
    bool dynamicLabelRegistryEmpty = true;
    int dynamicLabelLocks = 0;
    std::vector<std::pair<std::string, uint32_t>> labelChanges;  // "source>destination", label
    std::map<std::pair<std::string, int>, int64_t> senderStats;  // (node, counter)
    std::vector<std::string> deletedSenderNodes;
    bool cpfMode = false;
    std::set<std::string> fastLookup;  // KeyText of each key in the hash
    int oamUpdates = 0;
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
// A P2MP tail range (P2MP id 0.0.0.7, tunnel 3) with one leaf range of
// `leaves` leaves from 10.7.0.1.
ERSVPConfigDestinationRange P2MPTail(unsigned leaves);

// One started ingress LSP on its own sender table and label table: one
// head range (id 1) of `addresses` head addresses and one LSP ID each,
// refresh period 30000 ms, lifetime multiplier 3.
struct StartedIngress {
    StartedIngress(const ERSVPConfigDestinationRange& tail, unsigned addresses,
                   const std::function<void(ERSVPConfigSenderRange&)>& edit = nullptr);
    // P2P toward 10.9.0.1, tunnel 7.
    explicit StartedIngress(unsigned addresses, const std::function<void(ERSVPConfigSenderRange&)>& edit = nullptr);

    // The table's sender templates in table order.
    std::vector<ERSVP::ObjSenderTemplate> Keys();
    // A Resv with `label` for the sender (a P2MP sender's tunnel counts one
    // more up sub-LSP) and a label record holding the label.
    void BringUp(const ERSVP::ObjSenderTemplate& key, uint32_t label);
    // Every sender under the table lock.
    void Each(const std::function<void(ERSVP::SenderState&)>& visit);
    // The messages queued from `from` on, as the referee reads their types.
    std::vector<std::string> MessageTypes(size_t from);

    EmProto_Clock::ScopedManualClock clock{1000};
    PairWorld world;
    ERSVP::MessageIdCounter counter;
    ERSVP::IngressSenderTable table;
    ERSVP::ConfigLabelTable labels;
    std::unique_ptr<ERSVP::LSPClient> lsp;
};

}  // namespace rsvpengine
