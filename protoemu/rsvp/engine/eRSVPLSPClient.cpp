#include "eRSVPLSPClient.h"

#include <algorithm>

#include "eRSVPConfigLists.h"
#include "eRSVPHandlerServices.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPObjFilterSpec.h"
#include "eTrace.h"

namespace ERSVP {

using Tail = ERSVPConfigDestinationRange;

uint16_t SubGroupIdGenerator::Allocate()
{
    for (uint32_t step = 1; step <= 0xFFFF; ++step) {
        const uint16_t id = static_cast<uint16_t>((m_last + step - 1) % 0xFFFF + 1);
        if (m_used.count(id) == 0) {
            m_used[id] = true;
            m_last = id;
            return id;
        }
    }
    return 0;
}

void SubGroupIdGenerator::Release(uint16_t id)
{
    m_used.erase(id);
}

LSPClient::LSPClient(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index,
                     const LSPWiring& wiring, const LSPClientOptions& options)
    : LSP(pair, tailRangeId, index, wiring)
{
    m_prefix = DescribeDestination();
    if (options.replyWanted && options.lspLevelReply) {
        EmProto_EComponentId pairPath(std::vector<uint32_t>{pair.GetId()});
        m_pendingReply = MakeSendRequest(pairPath, options.requestInstance, SendRequest::kReport);
    }
    const int32_t i = static_cast<int32_t>(index);
    m_lookup.kindMask = SendDescriptor::kIngressKinds;
    m_lookup.source = GetNeighborAddress();
    m_lookup.destination = GetOurAddress();
    GetTailRange().GetDestinationAddress(i, m_lookup.tunnelEndpoint);
    GetTailRange().GetTunnelId(i, m_lookup.tunnelId);
    m_session = m_lookup;
    m_session.source = GetOurAddress();
    m_session.destination = GetNeighborAddress();
    m_session.routerAlert = false;
    ExpandAll(options.replyWanted, options.requestInstance, true, options.tailLevelReply, options.lspLevelReply);
    if (IngressSenderTable* table = GetIngressTable()) {
        table->SetTrace(GetTrace(), m_prefix);
    }
    HoldTxContext(m_prefix + " ");
}

LSPClient::~LSPClient()
{
    ReleaseTxContext(m_prefix + " ");
    if (IngressSenderTable* table = GetIngressTable()) {
        table->RemoveLsp(this);
    }
}

void LSPClient::TracePrefixed(int level, const std::string& text) const
{
    if (GetTrace() != nullptr && GetTrace()->IsLevelEnabled(level)) {
        GetTrace()->TraceString(level, m_prefix + " " + text);
    }
}

void LSPClient::ExpandAll(bool replyWanted, uint32_t instance, bool counting, bool tailLevelReply,
                          bool lspLevelReply)
{
    const auto& ranges = GetTailRange().GetSenderRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        if (const ERSVPConfigSenderRange* range = ranges.GetItem(it)) {
            ExpandHeadRange(*range, instance, replyWanted, tailLevelReply, lspLevelReply,
                            std::next(it) == ranges.End(), counting);
        }
    }
}

bool LSPClient::SenderKey(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId,
                          LSPSenderUniqueIdKey& key) const
{
    return range.GetSourceAddress(senderIndex, key.sender) && range.GetLspId(senderIndex, key.lspId, alternateLspId);
}

uint16_t LSPClient::AllocateSubGroupId(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    return m_senderIds[key].subGroupIds.Allocate();
}

void LSPClient::ReleaseSubGroupId(const ERSVPConfigSenderRange& range, int senderIndex, uint16_t id,
                                  bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    auto it = m_senderIds.find(key);
    if (it != m_senderIds.end()) {
        it->second.subGroupIds.Release(id);
    }
}

bool LSPClient::HasUpSubLsps(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    auto it = m_senderIds.find(key);
    return it != m_senderIds.end() && it->second.upSubLsps > 0;
}

void LSPClient::IncrementUpSubLspCount(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    ++m_senderIds[key].upSubLsps;
}

void LSPClient::DecrementUpSubLspCount(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    auto it = m_senderIds.find(key);
    if (it != m_senderIds.end() && it->second.upSubLsps > 0) {
        --it->second.upSubLsps;
    }
}

bool LSPClient::HasSenderIdEntry(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId) const
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    return m_senderIds.count(key) != 0;
}

void LSPClient::EraseSenderIdEntry(const ERSVPConfigSenderRange& range, int senderIndex, bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    m_senderIds.erase(key);
}

void LSPClient::IncrementPendingReplacementCount(const ERSVPConfigSenderRange& range, int senderIndex,
                                                 bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    ++m_senderIds[key].pendingReplacements;
}

bool LSPClient::DecrementPendingReplacementCount(const ERSVPConfigSenderRange& range, int senderIndex,
                                                 bool alternateLspId)
{
    LSPSenderUniqueIdKey key;
    SenderKey(range, senderIndex, alternateLspId, key);
    auto it = m_senderIds.find(key);
    if (it == m_senderIds.end()) {
        return true;
    }
    if (it->second.pendingReplacements > 0) {
        --it->second.pendingReplacements;
    }
    return it->second.pendingReplacements == 0;
}

void LSPClient::NewSender(const ERSVPConfigSenderRange& range, int senderIndex,
                          const ObjSenderTemplate& senderTemplate, const EmProto_EIPAddress& destination,
                          const ERSVPConfigTunnelLeafRange* leafRange, uint32_t leafIndex)
{
    SenderState sender;
    sender.headRange = &range;
    sender.senderIndex = static_cast<uint32_t>(senderIndex);
    sender.descriptor = m_lookup;
    range.GetSourceAddress(senderIndex, sender.descriptor.source);
    sender.descriptor.destination = destination;
    sender.descriptor.routerAlert = true;
    sender.descriptor.lspId = senderTemplate.GetLspId();
    sender.descriptor.subGroupId = senderTemplate.GetSubGroupId();
    sender.refreshPeriod = range.GetRefreshInterval();
    sender.refreshInterval = JitteredRefreshInterval(sender.refreshPeriod);
    sender.statisticsOn = GetStatisticsFlag() && GetServices() != nullptr && GetServices()->IsPerLspStatisticsOn();
    sender.senderTemplate = senderTemplate;
    sender.leafRange = leafRange;
    sender.firstSubLsp = leafIndex;
    sender.lastSubLsp = leafIndex;
    if (GetServices() != nullptr) {
        GetServices()->AddAggregateStatistic(kAggregateDownState, 1);
    }
    m_pending.push_back(std::move(sender));
}

void LSPClient::ExpandHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool replyWanted,
                                bool tailLevelReply, bool lspLevelReply, bool lastRange, bool counting)
{
    if (!range.IsEnabled()) {
        return;
    }
    const int n = range.GetLSPCount();
    HandlerServices* services = GetServices();
    if (counting && n > 0 && services != nullptr) {
        services->AddStatListEntry(kStatListIngressLspsConfigured, n);
        AddStatistic(kStatIngressLspsConfigured, n);
        services->AddAggregateStatistic(kAggregateIngressLspsConfigured, n);
    }
    EmProto_EIPAddress endPoint;
    GetTailRange().GetDestinationAddress(static_cast<int32_t>(GetIndex()), endPoint);
    const int32_t type = GetTailRange().GetSessionType();
    if (type == Tail::kSessionP2P) {
        TracePrefixed(7, "Expanding P2P Tunnel Endpoint\n");
        for (int k = 0; k < n; ++k) {
            std::unique_ptr<ObjSenderTemplate> sender = BuildSenderTemplate(range, k, false, 0);
            if (IsTraceEnabled(5)) TracePrefixed(5, "Sender " + DescribeSource(range, k, false) + " created\n");
            if (sender) {
                NewSender(range, k, *sender, endPoint, nullptr, 0);
            }
        }
    } else if (type == Tail::kSessionP2MP) {
        TracePrefixed(7, "Expanding P2MP Tunnel Endpoint\n");
        auto& leafRanges = EditTailRange().GetLeafRanges();
        for (int i = 0; i < n; ++i) {
            TracePrefixed(8, "Total number of Leafs under tail = " + std::to_string(leafRanges.GetCount()) + "\n");
            for (auto it = leafRanges.Begin(); it != leafRanges.End(); ++it) {
                const ERSVPConfigTunnelLeafRange* leaves = leafRanges.GetItem(it);
                if (leaves == nullptr || !leaves->IsEnabled()) {
                    continue;
                }
                const unsigned count = leaves->GetLeafAddresses().GetCount();
                for (unsigned k = 0; k < count; ++k) {
                    const uint16_t subGroup = AllocateSubGroupId(range, i, false);
                    std::unique_ptr<ObjSenderTemplate> sender = BuildSenderTemplate(range, i, false, subGroup);
                    TracePrefixed(5, "Sender " + DescribeSource(range, i, false) + " created with sub group id = " +
                                         std::to_string(subGroup) + "\n");
                    EmProto_EIPAddress leaf;
                    if (!sender || !leaves->GetLeafAddress(k, leaf)) {
                        continue;
                    }
                    if (counting && services != nullptr) {
                        AddStatistic(kStatIngressSubLspsConfigured, 1);
                        services->AddAggregateStatistic(kAggregateIngressSubLspsConfigured, 1);
                        services->AddStatListEntry(kStatListIngressSubLspsConfigured, 1);
                    }
                    NewSender(range, i, *sender, leaf, leaves, k);
                }
            }
        }
    }
    if (lspLevelReply || !replyWanted || m_pending.empty()) {
        return;
    }
    EmProto_EComponentId path;
    if (tailLevelReply) {
        if (!lastRange) {
            return;
        }
        GetTailRange().GetComponentId(path);
    } else {
        range.GetComponentId(path);
    }
    m_pending.back().pendingReply = MakeSendRequest(path, instance, SendRequest::kReport);
}

unsigned LSPClient::DropPending(const std::function<bool(const SenderState&)>& which)
{
    unsigned dropped = 0;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (which(*it)) {
            it = m_pending.erase(it);
            ++dropped;
        } else {
            ++it;
        }
    }
    if (dropped != 0 && GetServices() != nullptr) {
        GetServices()->AddAggregateStatistic(kAggregateDownState, -static_cast<int64_t>(dropped));
    }
    return dropped;
}

void LSPClient::BeginPass()
{
    if (m_startInProgress) {
        return;
    }
    m_startInProgress = true;
    StartPendingSenders();
}

void LSPClient::StartPendingSenders()
{
    if (GetTrace() != nullptr && GetTrace()->IsLevelEnabled(7)) {
        GetTrace()->TraceString(7, "Starting Pending Senders : Left " + std::to_string(m_pending.size()) + ".\n");
    }
    uint32_t wait = 1;
    unsigned started = 0;
    if (IngressSenderTable* table = GetIngressTable()) {
        started = table->StartPendingSenders(*this, m_pending, kSendersPerPass, wait);
    }
    if (m_pending.empty()) {
        m_startInProgress = false;
        return;
    }
    const uint32_t delay = started != 0 ? std::max(wait, kPassIntervalMs) : wait;
    StartTimer(this, &m_pendingTimer, kTimerPendingStart, delay, nullptr, 0);
}

void LSPClient::ProcessTimer(EStateMachineEvent& event)
{
    if (event.GetValue() != static_cast<uint32_t>(kTimerPendingStart)) {
        TracePrefixed(2, "Unexpected timer kind " + std::to_string(event.GetValue()) + "\n");
        return;
    }
    m_pendingTimer = nullptr;
    StartPendingSenders();
}

void LSPClient::Start(int systemInterfaceIndex)
{
    if (AnswerRepeatedStart()) {
        return;
    }
    EmProto_EAutoLock hold(m_lock);
    LSP::Start(systemInterfaceIndex);
    BindSocket(m_lookup);
    CompletePendingStart();
    BeginPass();
}

void LSPClient::Stop(bool reply, const EmProto_EComponentId* path, uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    CancelTimer(&m_pendingTimer);
    m_pendingTimer = nullptr;
    DropPending([](const SenderState&) { return true; });
    if (IngressSenderTable* table = GetIngressTable()) {
        table->StopSenders(*this, reply, path != nullptr ? *path : GetComponentId(), instance);
    }
    if (GetServices() != nullptr) GetServices()->UpdateOamLsps();
    UnbindSocket();
    m_senderIds.clear();
    ExpandAll(reply, instance, false, false, false);
    LSP::Stop(reply, nullptr, instance);
    m_startInProgress = false;
}

void LSPClient::Remove(bool reply, const EmProto_EComponentId* path, uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    CancelTimer(&m_pendingTimer);
    m_pendingTimer = nullptr;
    int64_t lsps = 0;
    int64_t subLsps = 0;
    const auto& ranges = GetTailRange().GetSenderRanges();
    const auto& leafRanges = GetTailRange().GetLeafRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ERSVPConfigSenderRange* range = ranges.GetItem(it);
        if (range == nullptr) continue;
        if (range->IsEnabled()) lsps += range->GetLSPCount();
        for (auto leaf = leafRanges.Begin(); leaf != leafRanges.End(); ++leaf) {
            const ERSVPConfigTunnelLeafRange* leaves = leafRanges.GetItem(leaf);
            if (leaves != nullptr && leaves->IsEnabled()) {
                subLsps += int64_t{range->GetLSPCount()} * leaves->GetLeafAddresses().GetCount();
            }
        }
    }
    if (GetTailRange().GetSessionType() != Tail::kSessionP2MP) {
        subLsps = 0;
    }
    WithdrawConfigured(lsps, subLsps);
    DropPending([](const SenderState&) { return true; });
    if (IngressSenderTable* table = GetIngressTable()) {
        table->StopSenders(*this, reply, path != nullptr ? *path : GetComponentId(), instance);
    }
    if (GetServices() != nullptr) GetServices()->UpdateOamLsps();
    UnbindSocket();
    LSP::Stop(false, nullptr, 0);
}

void LSPClient::WithdrawConfigured(int64_t lsps, int64_t subLsps)
{
    if (HandlerServices* services = GetServices()) {
        services->AddStatListEntry(kStatListIngressLspsConfigured, static_cast<int32_t>(-lsps));
        services->AddStatListEntry(kStatListIngressSubLspsConfigured, static_cast<int32_t>(-subLsps));
        services->AddAggregateStatistic(kAggregateIngressLspsConfigured, -lsps);
        services->AddAggregateStatistic(kAggregateIngressSubLspsConfigured, -subLsps);
    }
    AddStatistic(kStatIngressLspsConfigured, static_cast<int>(-lsps));
    AddStatistic(kStatIngressSubLspsConfigured, static_cast<int>(-subLsps));
}

void LSPClient::ReEvaluatePath(uint32_t headRangeId, bool reply, uint32_t instance)
{
    if (IngressSenderTable* table = GetIngressTable()) {
        table->SendReEvaluationRequests(*this, headRangeId, reply, instance);
    }
}

void LSPClient::AddHeadRange(const ERSVPConfigSenderRange& range, uint32_t instance, bool reply)
{
    ExpandHeadRange(range, instance, reply, false, false, false, true);
    if (IsStarted()) {
        BeginPass();
    }
}

int LSPClient::ExpandLeafRange(const ERSVPConfigTunnelLeafRange& leaves, uint32_t instance, bool replyWanted)
{
    int total = 0;
    const auto& ranges = GetTailRange().GetSenderRanges();
    const unsigned count = leaves.GetLeafAddresses().GetCount();
    // Every head range, enabled or not: the new leaves join every sender.
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        const ERSVPConfigSenderRange* range = ranges.GetItem(it);
        if (range == nullptr) continue;
        const int n = range->GetLSPCount();
        total += n;
        for (int j = 0; j < n; ++j) {
            for (unsigned k = 0; k < count; ++k) {
                EmProto_EIPAddress leaf;
                leaves.GetLeafAddress(k, leaf);
                TracePrefixed(7, "Expanding P2MP Tunnel Leaf Range: " + leaf.ToString() + "\n");
                const uint16_t subGroup = AllocateSubGroupId(*range, j, false);
                std::unique_ptr<ObjSenderTemplate> sender = BuildSenderTemplate(*range, j, false, subGroup);
                TracePrefixed(5, "Sender " + DescribeSource(*range, j, false) + " created with sub group id = " +
                                     std::to_string(subGroup) + "\n");
                if (sender) {
                    NewSender(*range, j, *sender, leaf, &leaves, k);
                }
            }
        }
    }
    if (replyWanted && !m_pending.empty()) {
        EmProto_EComponentId path;
        leaves.GetComponentId(path);
        m_pending.back().pendingReply = MakeSendRequest(path, instance, SendRequest::kReport);
    }
    return total;
}

void LSPClient::AddLeafRange(const ERSVPConfigTunnelLeafRange& range, uint32_t instance, bool reply)
{
    const int senders = ExpandLeafRange(range, instance, reply);
    const int64_t added = range.IsEnabled() ? int64_t{senders} * range.GetLeafAddresses().GetCount() : 0;
    WithdrawConfigured(0, -added);
    if (IsStarted()) {
        BeginPass();
    }
}

void LSPClient::RemoveLeafRange(uint32_t leafRangeId, bool reply, uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    const ERSVPConfigTunnelLeafRange* leaves = GetTailRange().GetLeafRanges().GetByID(leafRangeId);
    int64_t senders = 0;
    const auto& ranges = GetTailRange().GetSenderRanges();
    for (auto it = ranges.Begin(); it != ranges.End(); ++it) {
        if (const ERSVPConfigSenderRange* range = ranges.GetItem(it)) senders += range->GetLSPCount();
    }
    const int64_t removed =
        leaves != nullptr && leaves->IsEnabled() ? senders * leaves->GetLeafAddresses().GetCount() : 0;
    WithdrawConfigured(0, removed);
    if (leaves != nullptr) {
        for (const SenderState& s : m_pending) {
            if (s.leafRange == leaves && s.headRange != nullptr) {
                ReleaseSubGroupId(*s.headRange, static_cast<int>(s.senderIndex), s.senderTemplate.GetSubGroupId(),
                                  s.alternateLspId);
            }
        }
        DropPending([leaves](const SenderState& s) { return s.leafRange == leaves; });
    }
    if (IngressSenderTable* table = GetIngressTable()) {
        table->RemoveSendersOfLeafRange(*this, leafRangeId, true, reply, instance);
    }
    if (GetServices() != nullptr) GetServices()->UpdateOamLsps();
}

void LSPClient::RemoveHeadRange(uint32_t headRangeId, bool reply, uint32_t instance)
{
    EmProto_EAutoLock hold(m_lock);
    const ERSVPConfigSenderRange* range = GetTailRange().GetSenderRange(headRangeId);
    int64_t lsps = 0;
    int64_t subLsps = 0;
    if (range != nullptr && range->IsEnabled()) {
        lsps = range->GetLSPCount();
        const auto& leafRanges = GetTailRange().GetLeafRanges();
        for (auto leaf = leafRanges.Begin(); leaf != leafRanges.End(); ++leaf) {
            const ERSVPConfigTunnelLeafRange* leaves = leafRanges.GetItem(leaf);
            if (leaves != nullptr && leaves->IsEnabled() &&
                GetTailRange().GetSessionType() == Tail::kSessionP2MP) {
                subLsps += lsps * leaves->GetLeafAddresses().GetCount();
            }
        }
    }
    WithdrawConfigured(lsps, subLsps);
    DropPending([range](const SenderState& s) { return s.headRange == range; });
    if (IngressSenderTable* table = GetIngressTable()) {
        table->RemoveSendersOfHeadRange(*this, headRangeId, true, reply, instance);
    }
    if (GetServices() != nullptr) GetServices()->UpdateOamLsps();
}

void LSPClient::UpdateSourceToLeaf(const ERSVPConfigSenderRange& range, const EmProto_EIPAddressRange& leaves,
                                   bool reply, uint32_t instance, const ERSVPConfigSourceToLeaf* entry)
{
    if (IngressSenderTable* table = GetIngressTable()) {
        table->RefreshSendersToLeaves(*this, range, leaves, reply, instance, entry);
    }
}

void LSPClient::MakeBeforeBreak(uint32_t headRangeId, uint32_t a, uint32_t b, uint32_t c, bool reply,
                                uint32_t instance, bool deferReply)
{
    if (IngressSenderTable* table = GetIngressTable()) {
        table->StartMakeBeforeBreak(*this, headRangeId, a != 0, b, c, reply, instance, deferReply);
    }
}

}  // namespace ERSVP
