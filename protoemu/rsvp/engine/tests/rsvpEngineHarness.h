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
#include "eRSVPHelloMessage.h"
#include "eRSVPLSPServer.h"
#include "eRSVPLabelPool.h"
#include "eRSVPNeighbor.h"
#include "eRSVPNeighborTables.h"
#include "eRSVPNeighborSharedFlags.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPObjMessageId.h"
#include "eRSVPEngineSendRequest.h"
#include "eClock.h"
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

    // The neighbour side.
    struct BfdCall {
        bool registering = false;
        uint32_t interfaceHandle = 0;
        std::string name;
        EmProto_EIPAddress peer;
    };
    struct ESReply {
        uint32_t instance = 0;
        int result = 0;
        std::string text;
    };
    void QueueNeighborMessage(const EmProto_EBlob& packet, ERSVP::Neighbor* key,
                              ERSVP::NeighborTxContext*) override
    {
        neighborSent.push_back(packet);
        if (carryNeighbor) carryNeighbor(packet, key);
    }
    void RegisterNeighborSocket(ERSVP::Neighbor* key, const ERSVP::NeighborDescriptor& descriptor) override
    {
        neighborSockets[key] += 1;
        neighborDescriptor = descriptor;
    }
    void UnregisterNeighborSocket(ERSVP::Neighbor* key) override { neighborSockets[key] -= 1; }
    void BindNeighbor(const ERSVP::NeighborKey& key, ERSVP::Neighbor* neighbor) override
    {
        neighborMap[key] = neighbor;
    }
    void UnbindNeighbor(const ERSVP::NeighborKey& key) override { neighborMap.erase(key); }
    void RegisterBfdSession(uint32_t handle, const std::string& name, const EmProto_EIPAddress& peer) override
    {
        bfdCalls.push_back({true, handle, name, peer});
    }
    void DeregisterBfdSession(const std::string& name, uint32_t handle, const EmProto_EIPAddress& peer) override
    {
        bfdCalls.push_back({false, handle, name, peer});
    }
    void SendESReply(uint32_t instance, int result, const std::string& text) override
    {
        esReplies.push_back({instance, result, text});
    }
    void DeleteNeighbor(uint32_t pairId) override { deletedNeighbors.push_back(pairId); }
    void AddNeighborCounter(const std::string&, ERSVP::NeighborCounter counter, int64_t delta, bool) override
    {
        neighborCounters[counter] += delta;
    }
    void* CreateNeighborStatisticsNode(uint32_t, const std::string& our, const std::string& theirs) override
    {
        statisticsNodes.push_back(our + "-" + theirs);
        return &statisticsNodes;
    }
    void ReleaseNeighborStatisticsNode(void* node) override
    {
        if (node == &statisticsNodes) ++releasedStatisticsNodes;
    }
    ERSVP::EgressLspUpCounts* GetEgressLspUpCounts() override { return &egressUp; }
    ERSVP::EgressListeners* GetEgressListeners() override { return &egressListeners; }
    bool IsLspTimesOptionOn() const override { return lspTimesOption; }
    bool IsLspTimingFeatureOn() const override { return lspTimingFeature; }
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
        oamDeletes.push_back(deletion);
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
    bool lspTimingFeature = false;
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
    std::vector<EmProto_EBlob> neighborSent;
    std::function<void(const EmProto_EBlob&, ERSVP::Neighbor*)> carryNeighbor;
    std::map<ERSVP::Neighbor*, int> neighborSockets;
    ERSVP::NeighborDescriptor neighborDescriptor;
    std::map<ERSVP::NeighborKey, ERSVP::Neighbor*> neighborMap;
    std::vector<BfdCall> bfdCalls;
    std::vector<ESReply> esReplies;
    std::vector<uint32_t> deletedNeighbors;
    std::map<int, int64_t> neighborCounters;
    std::vector<std::string> statisticsNodes;
    int releasedStatisticsNodes = 0;
    std::vector<ERSVP::OamLspDeletion> oamDeletes;
    std::map<std::pair<std::string, int>, int64_t> senderStats;  // (node, counter)
    std::vector<std::string> deletedSenderNodes;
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

// The neighbour's table roles as the names of the calls, in order; ids
// listed here are known to RefreshByMessageId and HandleNack.
class RecordingNeighborTables : public ERSVP::NeighborTables {
public:
    void SetEpoch(uint32_t epoch) override { epochs.push_back(epoch); }
    void SetPeerRestartState(uint8_t state) override { Note("PeerRestart" + std::to_string(state)); }
    void SuspendAll() override { Note("SuspendAll"); }
    void ResumeAll() override { Note("ResumeAll"); }
    void SetRecoveryTime(uint32_t ms) override { Note("SetRecoveryTime" + std::to_string(ms)); }
    void EndRecovery() override { Note("EndRecovery"); }
    void DropAll() override { Note("DropAll"); }
    void StartIngressRecovery(uint32_t ms) override { Note("StartIngressRecovery" + std::to_string(ms)); }
    void ResendIngress() override { Note("ResendIngress"); }
    void ResumeIngress() override { Note("ResumeIngress"); }
    void TearDownIngress() override { Note("TearDownIngress"); }
    void RestartEgressTimers() override { Note("RestartEgressTimers"); }
    void RemoveEgressReservations() override { Note("RemoveEgressReservations"); }
    void ForgetMessageIdMaps() override { Note("ForgetMessageIdMaps"); }
    void ClearMessageIdMarks() override { Note("ClearMessageIdMarks"); }
    void SetOwnRestart() override { Note("SetOwnRestart"); }
    void ClearOwnRestart() override { Note("ClearOwnRestart"); }
    void MarkStale() override { Note("MarkStale"); }
    void RemoveUnrecovered(bool sendTear) override { Note(sendTear ? "RemoveUnrecoveredTear" : "RemoveUnrecovered"); }
    void StopRefreshReduction() override { Note("StopRefreshReduction"); }
    bool RefreshByMessageId(uint32_t id) override
    {
        refreshed.push_back(id);
        return known.count(id) != 0;
    }
    bool HandleNack(uint32_t id) override
    {
        nacked.push_back(id);
        return known.count(id) != 0;
    }
    void CollectRefreshIds(std::list<ERSVP::IdListItem>& out) override
    {
        for (uint32_t id : refreshIds) {
            ERSVP::IdListItem item;
            item.SetMessageId(id);
            out.push_back(item);
        }
    }
    // The calls since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> out;
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    std::vector<uint32_t> epochs;
    std::vector<uint32_t> refreshed;
    std::vector<uint32_t> nacked;
    std::set<uint32_t> known;
    std::vector<uint32_t> refreshIds;

private:
    void Note(const std::string& call) { calls.push_back(call); }
};

// A neighbour whose timers are kept here and run on the manual clock.
class ClockedNeighbor : public ERSVP::Neighbor {
public:
    ClockedNeighbor(const ERSVPConfigNeighborPair& pair, const ERSVP::NeighborWiring& wiring,
                    EmProto_Clock::ManualClock& clock)
        : Neighbor(pair, wiring), m_clock(clock)
    {
    }
    void StartTimer(int id, uint32_t ms) override
    {
        StopTimer(id);
        armed.push_back({id, m_clock.NowMs() + ms, m_order++});
    }
    void StopTimer(int id) override
    {
        for (auto it = armed.begin(); it != armed.end();) {
            it = it->id == id ? armed.erase(it) : std::next(it);
        }
    }
    bool IsArmed(int id) const;
    // Milliseconds until the timer is due; -1 when it is not armed.
    int64_t DueIn(int id) const;
    // Moves the clock on by `ms`, delivering every timer that comes due on
    // the way, in time order.
    void RunFor(uint64_t ms);
    // The earliest armed timer's id and due time; false for none.
    bool Next(int& id, uint64_t& due) const;
    void Fire(int id);
    void Deliver(uint16_t type, EEventData* data, uint32_t value = 0);
    // A received packet as the packet stack hands it over.
    void Receive(const EmProto_EBlob& bytes);

    struct Armed {
        int id;
        uint64_t due;
        uint64_t order;
    };
    std::vector<Armed> armed;

private:
    EmProto_Clock::ManualClock& m_clock;
    uint64_t m_order = 0;
};

// A received packet handed to an LSP as the packet stack would, keyed by
// the LSP's first tail address and tunnel id.
void DeliverToLsp(ERSVP::LSP& lsp, const EmProto_EBlob& bytes);

// One neighbour pair's neighbour with its recorders; hellos every 1000 ms.
struct NeighborWorld {
    explicit NeighborWorld(EmProto_Clock::ManualClock& manual, const char* our = "10.1.0.1",
                           const char* theirs = "10.1.0.2");
    // Builds the neighbour from the pair as it stands now.
    ClockedNeighbor& Make(bool withRecorder = true);
    // The neighbour's messages since the last Take.
    std::vector<EmProto_EBlob> TakeSent();
    // Of them, the hellos, decoded.
    std::vector<std::unique_ptr<ERSVP::Hello>> TakeSentHellos();
    // A Hello from the neighbour (request or ack) with its instances and,
    // when restart > 0 or recovery > 0, a RESTART_CAP.
    static EmProto_EBlob HelloFrom(uint32_t src, uint32_t dst, bool request = true, int64_t restart = -1,
                                   int64_t recovery = -1, bool refreshReductionCapable = false);

    EmProto_Clock::ManualClock& clock;
    ERSVPConfigNeighborPair pair;
    testsupport::RecordingTracer tracer;
    EmProto_ETrace trace;
    ERSVP::NeighborTxContext context;
    ERSVP::NeighborSharedFlags flags;
    RecordingServices services;
    RecordingNeighborTables tables;
    std::unique_ptr<ClockedNeighbor> neighbor;
    size_t taken = 0;
};

// Two neighbours facing each other over one link: what one sends reaches
// the other, their timers run on one manual clock.
struct NeighborRoad {
    explicit NeighborRoad(EmProto_Clock::ManualClock& manual);
    // Builds and starts both neighbours from their pairs as they stand.
    void Start(bool withRecorders = true);
    // Delivers every message in flight, in the order sent, until both are
    // quiet.
    void Pump();
    // Runs both neighbours' timers for `ms` in steps of at most `stepMs`,
    // pumping after each timer and calling onStep after each step.
    void RunFor(uint64_t ms, uint64_t stepMs = 100);
    // Every message both sent, in the order sent.
    std::vector<EmProto_EBlob> AllSent() const { return all; }

    EmProto_Clock::ManualClock& clock;
    NeighborWorld a;
    NeighborWorld b;
    std::function<void()> onStep;

private:
    std::vector<std::pair<ClockedNeighbor*, EmProto_EBlob>> inFlight;
    std::vector<EmProto_EBlob> all;
};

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
    // A Resv with `label` for the sender, as the LSP hands it to the table.
    void BringUp(const ERSVP::ObjSenderTemplate& key, uint32_t label);
    // Every sender under the table lock.
    void Each(const std::function<void(ERSVP::SenderState&)>& visit);
    // The templates of the make-before-break replacements awaiting their
    // first Resv, in table order.
    std::vector<ERSVP::ObjSenderTemplate> Replacements();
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
