// The RSVP-TE handler's routing of events to its state machines: the
// three-level registry (neighbour pair -> tail range -> LSP) of the
// neighbours and egress and ingress LSPs, the posting operations over it and
// the event-scheduler requests that end up there.
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "eEngineEventData.h"
#include "eEventData.h"
#include "eEventListener.h"
#include "ePort.h"
#include "eRSVPLSPClient.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eStateMachineEvent.h"

namespace ERSVP {

const char* const ERSVPResultText[kResultCount] = {
    "Success",
    "Neighbor Pair Not Found",
    "Tail Range Not Found",
    "Head Range Not Found",
    "Leaf Range Not Found",
    "Source to Leaf Range Not Found",
    "Neighbor in Restarting State",
    "Restarting Mode Not Enabled",
    "Hello Already Paused",
    "Hello Already Running",
    "SRefresh Already Started",
    "SRefresh Already Stopped",
    "Packet Send Failed",
    "No Change in Config",
    "Parent Not Found",
    "Interface Not Found",
    "State Machine Already Running",
    "Max",
};

namespace {

// The registry's own invariants: callers register a pair's neighbour before
// its tail ranges and an LSP removes only what it registered.
void Check(bool condition, const char* text, const char* operation)
{
    if (condition) return;
    std::fprintf(stderr, "rsvp/eRSVPProtocolHandler: assertion failed: %s in %s\n", text, operation);
    std::abort();
}

constexpr const char* kOpAddNbr = "bool ERSVP::ProtocolHandler::AddNbrInListenerMap(unsigned int, EEventListener*)";
constexpr const char* kOpAddTail =
    "bool ERSVP::ProtocolHandler::AddTailRangeInListenerMap(unsigned int, unsigned int, unsigned int, "
    "EEventListener*)";
constexpr const char* kOpDeleteNbr = "bool ERSVP::ProtocolHandler::DeleteNbr(unsigned int)";
constexpr const char* kOpDeleteTail =
    "bool ERSVP::ProtocolHandler::DeleteTailRangeListener(unsigned int, unsigned int, unsigned int, bool, "
    "EmProto_EIPAddress)";
constexpr const char* kOpEntryAdd =
    "bool ERSVP::ProtocolHandler::NbrListenerAndChildTailRangeListeners::AddTailRangeListener(unsigned int, "
    "unsigned int, EEventListener*)";
constexpr const char* kOpEntryDelete =
    "bool ERSVP::ProtocolHandler::NbrListenerAndChildTailRangeListeners::DeleteTailRangeListener(unsigned int, "
    "unsigned int)";

// Event-scheduler codes.
enum ESCode : uint32_t {
    kESNeighborFirst = 3,
    kESNeighborLast = 7,
    kESDeactivateNeighborPair = 16,
    kESDeactivateTailRange = 18,
    kESInternalLsp = 25,
    kESGraftPrune = 20,
};
constexpr uint32_t kESInternalType = 20;
constexpr uint32_t kESInternalFlags = 7;

std::atomic<uint32_t> g_internalInstance{1};

bool IsTailRangeCode(uint32_t code)
{
    switch (code) {
    case 9: case 10: case 11: case 12: case 13: case 14: case 22: case 25: case 26:
        return true;
    default:
        return false;
    }
}

}  // namespace

int32_t ProtocolHandler::EnabledLspCount(const ERSVPConfigNeighborPair& pair)
{
    int32_t count = 0;
    const auto& ranges = pair.GetTailRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ERSVPConfigDestinationRange* range = ranges.GetItem(it);
        if (range != nullptr && range->IsEnabled()) count += range->GetLSPCount();
    }
    return count;
}

// --- registry entries ------------------------------------------------------------------------

bool ProtocolHandler::NbrListenerAndChildTailRangeListeners::AddTailRangeListener(uint32_t rangeId, uint32_t lspId,
                                                                                  EEventListener* listener)
{
    auto range = m_tailRanges.find(rangeId);
    if (range == m_tailRanges.end()) {
        auto status = m_tailRanges.emplace(rangeId, LspMap());
        Check(status.second == true, "status.second == true", kOpEntryAdd);
        range = status.first;
    }
    auto status1 = range->second.emplace(lspId, listener);
    Check(status1.second == true, "status1.second == true", kOpEntryAdd);
    return true;
}

bool ProtocolHandler::NbrListenerAndChildTailRangeListeners::DeleteTailRangeListener(uint32_t rangeId,
                                                                                     uint32_t lspId)
{
    size_t noOfElemsErased = 0;
    auto range = m_tailRanges.find(rangeId);
    if (range != m_tailRanges.end()) {
        noOfElemsErased = range->second.erase(lspId);
        if (range->second.empty()) m_tailRanges.erase(range);
    }
    Check(noOfElemsErased != 0, "noOfElemsErased", kOpEntryDelete);
    return true;
}

size_t ProtocolHandler::NbrListenerAndChildTailRangeListeners::CountTailRangeListeners() const
{
    size_t count = 0;
    for (const auto& [id, lsps] : m_tailRanges) count += lsps.size();
    return count;
}

// --- registry -----------------------------------------------------------------------------------

bool ProtocolHandler::WaitUntilGone(const std::function<bool()>& present, const std::string& what)
{
    const uint64_t start = EmProto_Clock::NowMs();
    while (present()) {
        if (EmProto_Clock::NowMs() - start >= kRegistryWaitMs) {
            TraceText(2, "RSVP ProtocolHandler: the earlier " + what + " was not deleted in time\n");
            return false;
        }
        EmProto_Clock::SleepMs(1);
    }
    return true;
}

bool ProtocolHandler::AddNbrInListenerMap(uint32_t nbrId, EEventListener* listener)
{
    // A neighbour deleted while its egress LSPs were registered keeps its
    // entry until the last of them has gone.
    if (!WaitUntilGone([this, nbrId] { return IsNbrInListenerMap(nbrId); },
                       "neighbor " + std::to_string(nbrId))) {
        return false;
    }
    EmProto_EAutoLock guard(m_registryLock);
    NbrListenerAndChildTailRangeListeners entry;
    entry.m_neighbor = listener;
    auto status = m_CompIdToListenerThreeLevelMap.emplace(nbrId, entry);
    Check(status.second == true, "status.second == true", kOpAddNbr);
    return true;
}

bool ProtocolHandler::IsNbrInListenerMap(uint32_t nbrId)
{
    EmProto_EAutoLock guard(m_registryLock);
    return m_CompIdToListenerThreeLevelMap.count(nbrId) != 0;
}

EEventListener* ProtocolHandler::FindNbrListener(uint32_t nbrId)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    return it != m_CompIdToListenerThreeLevelMap.end() ? it->second.GetNeighborListener() : nullptr;
}

bool ProtocolHandler::HasTailRangeListener(uint32_t nbrId, uint32_t rangeId)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    return it != m_CompIdToListenerThreeLevelMap.end() && it->second.HasTailRange(rangeId);
}

size_t ProtocolHandler::CountTailRangeListeners(uint32_t nbrId, uint32_t rangeId)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return 0;
    auto range = it->second.TailRanges().find(rangeId);
    return range != it->second.TailRanges().end() ? range->second.size() : 0;
}

bool ProtocolHandler::AddTailRangeInListenerMap(uint32_t nbrId, uint32_t rangeId, uint32_t lspId,
                                                EEventListener* listener)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto iNbrAndChildListeners = m_CompIdToListenerThreeLevelMap.find(nbrId);
    Check(iNbrAndChildListeners != m_CompIdToListenerThreeLevelMap.end(),
          "iNbrAndChildListeners != m_CompIdToListenerThreeLevelMap.end()", kOpAddTail);
    const bool result = iNbrAndChildListeners->second.AddTailRangeListener(rangeId, lspId, listener);
    Check(result == true, "result == true", kOpAddTail);
    return true;
}

bool ProtocolHandler::DeleteNbr(uint32_t nbrId)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto iNbrAndChildListeners = m_CompIdToListenerThreeLevelMap.find(nbrId);
    Check(iNbrAndChildListeners != m_CompIdToListenerThreeLevelMap.end(),
          "iNbrAndChildListeners != m_CompIdToListenerThreeLevelMap.end()", kOpDeleteNbr);
    iNbrAndChildListeners->second.MarkNeighborDeleted();
    if (!iNbrAndChildListeners->second.HasTailRanges()) {
        const size_t noOfElemsErased = m_CompIdToListenerThreeLevelMap.erase(nbrId);
        Check(noOfElemsErased != 0, "noOfElemsErased", kOpDeleteNbr);
    }
    return true;
}

bool ProtocolHandler::DeleteTailRangeListener(uint32_t nbrId, uint32_t rangeId, uint32_t lspId, bool,
                                              const EmProto_EIPAddress&)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return false;
    const bool result = it->second.DeleteTailRangeListener(rangeId, lspId);
    if (it->second.IsDeleted() && !it->second.HasTailRanges()) {
        const size_t noOfElemsErased = m_CompIdToListenerThreeLevelMap.erase(nbrId);
        Check(noOfElemsErased != 0, "noOfElemsErased", kOpDeleteTail);
    }
    return result;
}

LSPClient* ProtocolHandler::FindFirstIngressLSP(uint32_t nbrId, uint32_t rangeId)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return nullptr;
    auto range = it->second.TailRanges().find(rangeId);
    if (range == it->second.TailRanges().end() || range->second.empty()) return nullptr;
    return dynamic_cast<LSPClient*>(range->second.begin()->second);
}

// --- posting -------------------------------------------------------------------------------------

void ProtocolHandler::PostLocked(EEventListener* listener, uint16_t type, EEventData* data, int priority)
{
    auto* event = new EStateMachineEvent(type, listener->GetEventKey(2), listener, 0, data, priority);
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    m_eventGenerator.PostEvent(event);
}

void ProtocolHandler::PostToListener(EEventListener* listener, uint16_t type, EEventData* data, int priority)
{
    if (listener == nullptr) {
        delete data;
        return;
    }
    PostLocked(listener, type, data, priority);
}

int ProtocolHandler::PostToRangeLocked(const NbrListenerAndChildTailRangeListeners::LspMap& lsps, uint16_t type,
                                       const EEventData* data, int priority)
{
    int posted = 0;
    for (const auto& [id, listener] : lsps) {
        if (listener == nullptr) continue;
        PostLocked(listener, type, data != nullptr ? data->Clone() : nullptr, priority);
        ++posted;
    }
    return posted;
}

bool ProtocolHandler::PostToNeighbor(uint32_t nbrId, uint16_t type, EEventData* data)
{
    return PostToNeighborAt(nbrId, type, data, 2);
}

bool ProtocolHandler::PostToNeighborAt(uint32_t nbrId, uint16_t type, EEventData* data, int priority)
{
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end() || it->second.GetNeighborListener() == nullptr) {
        delete data;
        return false;
    }
    PostLocked(it->second.GetNeighborListener(), type, data, priority);
    return true;
}

bool ProtocolHandler::PostToNeighborLow(uint32_t nbrId, uint16_t type, EEventData* data)
{
    return PostToNeighborAt(nbrId, type, data, 1);
}

bool ProtocolHandler::PostToTailRangesOfNeighbor(uint32_t nbrId, uint16_t type, EEventData* data, int priority)
{
    std::unique_ptr<EEventData> owned(data);
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return true;
    for (const auto& [rangeId, lsps] : it->second.TailRanges()) PostToRangeLocked(lsps, type, data, priority);
    return true;
}

bool ProtocolHandler::PostToNeighborAndTailRanges(uint32_t nbrId, uint16_t type, EEventData* data, int priority)
{
    std::unique_ptr<EEventData> owned(data);
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(nbrId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return true;
    if (!it->second.IsDeleted() && it->second.GetNeighborListener() != nullptr) {
        PostLocked(it->second.GetNeighborListener(), type, data != nullptr ? data->Clone() : nullptr, priority);
    }
    for (const auto& [rangeId, lsps] : it->second.TailRanges()) PostToRangeLocked(lsps, type, data, priority);
    return true;
}

bool ProtocolHandler::PostToAll(uint16_t type, EEventData* data, int priority)
{
    std::unique_ptr<EEventData> owned(data);
    EmProto_EAutoLock guard(m_registryLock);
    for (const auto& [nbrId, entry] : m_CompIdToListenerThreeLevelMap) {
        if (!entry.IsDeleted() && entry.GetNeighborListener() != nullptr) {
            PostLocked(entry.GetNeighborListener(), type, data != nullptr ? data->Clone() : nullptr, priority);
        }
        for (const auto& [rangeId, lsps] : entry.TailRanges()) PostToRangeLocked(lsps, type, data, priority);
    }
    return true;
}

bool ProtocolHandler::PostToTailRange(uint32_t pairId, uint32_t tailRangeId, uint16_t type, EEventData* data,
                                      int priority)
{
    std::unique_ptr<EEventData> owned(data);
    EmProto_EAutoLock guard(m_registryLock);
    auto it = m_CompIdToListenerThreeLevelMap.find(pairId);
    if (it == m_CompIdToListenerThreeLevelMap.end()) return false;
    auto range = it->second.TailRanges().find(tailRangeId);
    if (range == it->second.TailRanges().end()) return false;
    return PostToRangeLocked(range->second, type, data, priority) > 0;
}

void ProtocolHandler::PostToInterfaceUser(const EmProto_EComponentId& user, uint16_t type, EEventData* data,
                                          int priority)
{
    if (user.GetLength() == 0) {
        delete data;
        return;
    }
    PostToNeighborAndTailRanges(user.GetId(0), type, data, priority);
}

// --- event-scheduler requests ------------------------------------------------------------------------

ERequestCounterMap& ProtocolHandler::RequestCounters()
{
    static auto* counters = new ERequestCounterMap();
    return *counters;
}

int ProtocolHandler::CompleteRequest(const EmProto_EComponentId& path, uint32_t instance, int result,
                                     const std::string& text, bool abort)
{
    if (abort) {
        const bool removed = RequestCounters().RemoveKey(instance);
        if (removed) EProtocolHandler::SendESReply(instance, result, text);
        return removed ? ERequestCounterMap::kKeyRemoved : ERequestCounterMap::kNoKey;
    }
    const int code = RequestCounters().ReleaseCount(instance, path);
    if (code == ERequestCounterMap::kPathRemoved || code == ERequestCounterMap::kKeyRemoved) {
        EProtocolHandler::SendESReply(instance, result, text);
    }
    return code;
}

void ProtocolHandler::CompleteScheduledRequest(const EmProto_EMultiComponentId& path, uint32_t instance, int result,
                                               const std::string& text, bool abort)
{
    EmProto_EComponentId one;
    path.GetComponentId(0, one);
    CompleteRequest(one, instance, result, text, abort);
}

void ProtocolHandler::SendESReply(uint32_t instance, int result, const std::string& text)
{
    EProtocolHandler::SendESReply(instance, result, text);
}

void ProtocolHandler::PostInternalSchedulerEvent(const EmProto_EComponentId& lspPath)
{
    if (lspPath.GetLength() < 2) return;
    std::vector<uint32_t> parent = lspPath.AsVector();
    const uint32_t last = parent.back();
    parent.pop_back();
    EmProto_EESData request;
    request.components.emplace_back(EmProto_EComponentId(parent), std::vector<uint32_t>{last});
    request.type = kESInternalType;
    request.event = kESInternalLsp;
    request.instance = g_internalInstance.fetch_add(1);
    request.flag = kESInternalFlags;
    PostToTailRange(lspPath.GetId(0), lspPath.GetId(1), kEventSchedulerRequest,
                    new EEventDataEventScheduler(lspPath, request), 1);
}

int ProtocolHandler::ProcessESEvent(const EmProto_EESData& data)
{
    EPort* port = GetPort();
    ERSVPServer* root = GetRSVPServer();
    if (port == nullptr || root == nullptr || !root->IsEnabled()) return 1;
    if (data.type == kESTypeCancel) {
        RequestCounters().RemoveKey(data.instance);
        RemoveClientRequests(data);
        if (GetTrace() != nullptr) {
            TraceText(8, "Handling cancel event for instance: " + std::to_string(data.instance) + "\n");
        }
        return 1;
    }
    if ((data.flag & kESFlagReply) != 0) AddClientRequest(data);
    if ((data.flag & kESModeMask) == kESModeIgnored) return 1;
    for (const EmProto_EMultiComponentId& object : data.components) {
        EmProto_EComponentId path;
        for (unsigned i = 0; object.GetComponentId(i, path); ++i) ProcessESObject(data, path);
    }
    return 1;
}

void ProtocolHandler::ProcessESObject(const EmProto_EESData& data, const EmProto_EComponentId& path)
{
    ERSVPServer* root = GetRSVPServer();
    const uint32_t code = data.event;
    const bool counted = (data.flag & kESFlagReply) != 0;
    const std::string dotted = path.ToString();
    auto neighborMissing = [&](int result) {
        TraceText(4, "RSVP Event Scheduler: Neighbor not found for Id: " + dotted + "\n");
        EProtocolHandler::SendESReply(data.instance, result, ERSVPResultText[kResultNeighborPairNotFound]);
    };
    if (code >= kESNeighborFirst && code <= kESNeighborLast) {
        ERSVPConfigNeighborPair* pair = root->GetNeighborPair(path, ERSVPServer::kMatchExact);
        if (pair == nullptr) {
            neighborMissing(-1);
            return;
        }
        EmProto_EComponentId own;
        pair->GetComponentId(own);
        PostToNeighbor(own.GetId(0), kEventSchedulerRequest, new EEventDataEventScheduler(own, data));
        return;
    }
    if (code == kESDeactivateNeighborPair) {
        ERSVPConfigNeighborPair* pair = root->GetNeighborPair(path, ERSVPServer::kMatchExact);
        if (pair == nullptr) {
            // Answered as a failure: the request named nothing that exists.
            neighborMissing(-1);
            return;
        }
        EmProto_EComponentId own;
        pair->GetComponentId(own);
        if (counted) RequestCounters().AddCount(data.instance, own, 1 + EnabledLspCount(*pair));
        PostToNeighborAndTailRanges(own.GetId(0), kEventSchedulerRequest, new EEventDataEventScheduler(own, data), 1);
        return;
    }
    if (IsTailRangeCode(code) || code == kESDeactivateTailRange || code == kESGraftPrune) {
        ERSVPConfigNeighborPair* pair = root->GetNeighborPair(path, ERSVPServer::kMatchPrefix);
        if (pair == nullptr || !pair->IsEnabled()) {
            neighborMissing(-1);
            return;
        }
        ERSVPConfigDestinationRange* tail = root->GetTailRange(path, ERSVPServer::kMatchPrefix);
        if (tail == nullptr || !tail->IsEnabled()) {
            TraceText(4, "RSVP Event Scheduler: Tunnel Tail Range not found for Id: " + dotted + "\n");
            EProtocolHandler::SendESReply(data.instance, -1, ERSVPResultText[kResultTailRangeNotFound]);
            return;
        }
        EmProto_EComponentId own;
        tail->GetComponentId(own);
        if (counted) RequestCounters().AddCount(data.instance, path, tail->GetLSPCount());
        const int priority = IsTailRangeCode(code) ? 2 : 1;
        PostToTailRange(own.GetId(0), own.GetId(1), kEventSchedulerRequest, new EEventDataEventScheduler(path, data),
                        priority);
        return;
    }
    TraceText(5, "RSVP Event Scheduler: Un recognised Event received for Id: " + dotted + "\n");
}

}  // namespace ERSVP
