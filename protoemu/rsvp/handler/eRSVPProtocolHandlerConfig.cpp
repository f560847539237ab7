// The RSVP-TE handler's configuration events: each command the protocol
// server applied to the configuration tree becomes posts to the running
// neighbours and LSPs (which are recreated, started, deleted or handed copies
// of the changed head, leaf and head-to-leaf configuration) and an answer to
// the client whose request about the object is pending.
#include "eConfigEvent.h"
#include "eEventDataRSVPInterface.h"
#include "ePort.h"
#include "eRSVPEgressReservationTable.h"
#include "eRSVPEngineEvents.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPNeighbor.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"

namespace ERSVP {

namespace {

constexpr uint32_t kSelectorHeadRange = ERSVPServer::kKindHeadRange;
constexpr uint32_t kSelectorLeafRange = ERSVPServer::kKindLeafRange;
constexpr uint32_t kSelectorSourceToLeaf = ERSVPServer::kKindSourceToLeaf;
constexpr int kRelationEqual = 2;

bool IsAddLike(int type)
{
    return type == ERSVPServer::kCommandModify || type == ERSVPServer::kCommandEnable ||
           type == ERSVPServer::kCommandAdd;
}

bool IsRemoveLike(int type)
{
    return type == ERSVPServer::kCommandDisable || type == ERSVPServer::kCommandDelete;
}

int32_t LspCountOf(const ERSVPConfigDestinationRange* range)
{
    return range != nullptr ? range->GetLSPCount() : 0;
}

}  // namespace

bool ProtocolHandler::FindRequest(const EmProto_EComponentId& path, uint32_t kind, uint32_t& instance)
{
    return FindClientByObject(path, kind, instance, kRelationEqual);
}

void ProtocolHandler::ReplyToRequest(const EmProto_EComponentId& path, uint32_t kind, int result, int text)
{
    uint32_t instance = 0;
    if (FindRequest(path, kind, instance)) EProtocolHandler::SendESReply(instance, result, ERSVPResultText[text]);
}

void ProtocolHandler::ReportMissingParent(const char* words, const EmProto_EComponentId& path, uint32_t kind)
{
    TraceText(4, std::string("Parent is not present for ") + words + " " + path.ToString() + "\n");
    ReplyToRequest(path, kind, -1, kResultParentNotFound);
}

int ProtocolHandler::HandleConfigEvent(EmProto_eHal::EmProto_ConfigEvent& event)
{
    if (!m_started) return 0;
    TraceText(7, "RSVP ProtocolHandler: Config Event came in.\n");
    auto* rsvp = dynamic_cast<EmProto_eHal::ConfigEventRSVP*>(&event);
    if (rsvp == nullptr) return 0;
    ERSVPServer* server = rsvp->GetServer();
    if (server == nullptr) server = GetRSVPServer();
    if (server == nullptr) return 0;
    const EmProto_EMultiComponentId& ids = rsvp->GetMultiComponentId();
    const unsigned n = ids.GetCount();
    if (n == 0) {
        TraceText(7, "RSVP ProtocolHandler: GlobalCommand.\n");
        ApplyGlobalCommand(rsvp->GetCommandType(), *server);
        return 1;
    }
    for (unsigned i = 0; i < n; ++i) {
        EmProto_EComponentId path;
        if (ids.GetComponentId(i, path)) ApplyObjectCommand(rsvp->GetCommandType(), path, *server, rsvp->IsPairUnchanged());
    }
    return 1;
}

void ProtocolHandler::DeregisterAllInterfaces()
{
    EmProto_EAutoLock interfaces(m_interfaceLock);
    {
        EmProto_EAutoLock client(NSMClientLock());
        if (m_nsmRegistered && m_nsmHandler.GetNSMThread() != nullptr) {
            for (const ENSMInterface& record : m_nsmInterfaces) {
                m_nsmHandler.DeregisterInterface(record.GetIfIndex(), record.GetName());
            }
        }
    }
    m_nsmInterfaces.clear();
}

void ProtocolHandler::ApplyGlobalCommand(int type, ERSVPServer& server)
{
    switch (type) {
    case ERSVPServer::kCommandModify:
        TraceText(7, "RSVP ProtocolHandler: GlobalCommand kSet Executing.\n");
        [[fallthrough]];
    case ERSVPServer::kCommandEnable: {
        PostToAll(kEventDelete, nullptr, 1);
        std::list<ERSVPConfigNeighborPair*> pairs;
        server.CollectAllNeighborPairs(pairs);
        DeregisterAllInterfaces();
        TraceText(7, "RSVP ProtocolHandler: GlobalCommand kEnable Executing.\n");
        for (ERSVPConfigNeighborPair* pair : pairs) {
            if (!pair->IsEnabled()) continue;
            pair->SetPort(GetPort());
            CreateNeighbor(*pair, false, 0);
        }
        break;
    }
    case ERSVPServer::kCommandDisable: {
        TraceText(7, "RSVP ProtocolHandler: GlobalCommand kDisable Executing.\n");
        PostToAll(kEventDelete, nullptr, 1);
        std::list<ERSVPConfigNeighborPair*> pairs;
        server.CollectAllNeighborPairs(pairs);
        for (ERSVPConfigNeighborPair* pair : pairs) ReleaseNeighborStatistics(pair);
        break;
    }
    case ERSVPServer::kCommandEdit: {
        const bool on = server.GetRateControlEnabled();
        const uint32_t count = server.GetRateControlLimit();
        EPort* port = GetPort();
        if (on != m_rateControl) {
            m_rateControl = on;
            if (on) {
                ArmRateLimiters(count);
            } else {
                DisarmRateLimiters();
            }
        } else if (on && port != nullptr) {
            port->RateLimitConfigure(kLspSetupLimiter, kRateWindowMs, count);
            port->RateLimitConfigure(kTransmitLimiter, kRateWindowMs, count);
        }
        break;
    }
    default:
        break;
    }
}

int ProtocolHandler::ApplyObjectCommand(int type, const EmProto_EComponentId& path, ERSVPServer& server,
                                        bool unchanged)
{
    using M = ERSVPServer::Match;
    switch (path.GetLength()) {
    case 1:
        TraceText(7, "RSVP ProtocolHandler: Neighbor Command.\n");
        ApplyNeighborPairCommand(type, server.GetNeighborPair(path, M::kMatchExact), path, unchanged);
        break;
    case 2: {
        TraceText(7, "RSVP ProtocolHandler: DestinationRange Command.\n");
        ERSVPConfigNeighborPair* pair = server.GetNeighborPair(path, M::kMatchPrefix);
        if (pair != nullptr && pair->IsEnabled()) {
            ApplyTailRangeCommand(type, *pair, server.GetTailRange(path, M::kMatchExact), path);
        } else {
            ReportMissingParent("tunnel tail range", path, kRequestTailRange);
        }
        break;
    }
    case 4: {
        const uint32_t selector = path.GetId(2);
        if (selector != kSelectorHeadRange && selector != kSelectorLeafRange) break;
        const bool head = selector == kSelectorHeadRange;
        TraceText(7, head ? "RSVP ProtocolHandler: SenderRange Command.\n"
                          : "RSVP ProtocolHandler: Tunnel Leaf Range Command.\n");
        ERSVPConfigNeighborPair* pair = server.GetNeighborPair(path, M::kMatchPrefix);
        ERSVPConfigDestinationRange* tail = server.GetTailRange(path, M::kMatchPrefix);
        if (pair == nullptr || !pair->IsEnabled() || tail == nullptr || !tail->IsEnabled()) {
            ReportMissingParent(head ? "tunnel head range" : "tunnel leaf range", path,
                                head ? kRequestHeadRange : kRequestLeafRange);
        } else if (head) {
            ApplyHeadRangeCommand(type, server.GetHeadRange(path, M::kMatchExact), path);
        } else {
            ApplyLeafRangeCommand(type, server.GetLeafRange(path, M::kMatchExact), path);
        }
        break;
    }
    case 6: {
        if (path.GetId(4) != kSelectorSourceToLeaf) break;
        TraceText(7, "RSVP ProtocolHandler: Head to Leaf Info Command.\n");
        ERSVPConfigNeighborPair* pair = server.GetNeighborPair(path, M::kMatchPrefix);
        ERSVPConfigDestinationRange* tail = server.GetTailRange(path, M::kMatchPrefix);
        ERSVPConfigSenderRange* headRange = server.GetHeadRange(path, M::kMatchPrefix);
        if (pair == nullptr || !pair->IsEnabled() || tail == nullptr || !tail->IsEnabled() || headRange == nullptr ||
            !headRange->IsEnabled()) {
            ReportMissingParent("tunnel head to leaf range", path, kRequestSourceToLeaf);
        } else {
            ApplyHeadToLeafCommand(type, server.GetSourceToLeaf(path, M::kMatchExact), path);
        }
        break;
    }
    default:
        TraceText(4, "RSVP ProtocolHandler: Unknown Command.\n");
        break;
    }
    return 1;
}

void ProtocolHandler::ApplyNeighborPairCommand(int type, ERSVPConfigNeighborPair* pair,
                                               const EmProto_EComponentId& path, bool unchanged)
{
    const uint32_t pairId = path.GetId(0);
    if (IsAddLike(type)) {
        if (type == ERSVPServer::kCommandModify && !unchanged) PostToNeighborAndTailRanges(pairId, kEventDelete, nullptr, 1);
        if (pair != nullptr && pair->IsEnabled()) pair->SetPort(GetPort());
        if (type == ERSVPServer::kCommandModify && unchanged && pair != nullptr) {
            // Nothing the running neighbour is built from changed: only the
            // hello and refresh-reduction switches reach it.
            IngressSenderTable& ingress = GetPairIngressState(*pair);
            EgressReservationTable& egress = GetPairEgressState(*pair);
            if (!pair->GetRefreshReductionEnabled()) {
                ingress.StopRefreshReduction();
                egress.RestartRefresh();
            }
            NeighborSharedFlags& flags = GetPairSharedFlags(*pair);
            flags.SetRefreshReductionEnabled(pair->GetRefreshReductionEnabled());
            flags.SetHelloEnabled(pair->GetHelloEnabled());
            return;
        }
        if (pair != nullptr && pair->IsEnabled()) {
            uint32_t instance = 0;
            const bool found = FindRequest(path, kRequestNeighborPair, instance);
            CreateNeighbor(*pair, found, instance);
            return;
        }
        TraceText(4, "Tunnel neighbor pair range either not present or not enabled: " + path.ToString() + "\n");
        ReplyToRequest(path, kRequestNeighborPair, -1, kResultNeighborPairNotFound);
        return;
    }
    if (IsRemoveLike(type)) {
        PostToNeighborAndTailRanges(pairId, kEventDelete, nullptr, 1);
        if (pair != nullptr) {
            UnregisterNSMInterface(static_cast<int32_t>(pair->GetInterfaceHandle()), pair->GetInterfaceDescription());
        }
        return;
    }
    TraceText(4, "No change in neighbor pair configuration " + path.ToString() + "\n");
    ReplyToRequest(path, kRequestNeighborPair, 0, kResultNoChangeInConfig);
}

void ProtocolHandler::ApplyTailRangeCommand(int type, ERSVPConfigNeighborPair& pair, ERSVPConfigDestinationRange* range,
                                            const EmProto_EComponentId& path)
{
    const uint32_t pairId = path.GetId(0);
    const uint32_t rangeId = path.GetId(1);
    if (IsAddLike(type)) {
        if (type == ERSVPServer::kCommandModify) {
            if (IsCPFMode()) return;
            PostToTailRange(pairId, rangeId, kEventDelete, nullptr, 1);
        }
        if (range == nullptr || !range->IsEnabled()) {
            TraceText(4, "Tunnel tail range either not present or not enabled: " + path.ToString() + "\n");
            ReplyToRequest(path, kRequestTailRange, -1, kResultTailRangeNotFound);
            return;
        }
        const EmProto_EInterfaceItem* interface = pair.GetInterface();
        auto* neighbor = dynamic_cast<Neighbor*>(FindNbrListener(pairId));
        NeighborTxContext* queue = nullptr;
        if (neighbor != nullptr) {
            auto known = m_neighborQueues.find(pairId);
            queue = known != m_neighborQueues.end() ? known->second : nullptr;
        }
        if (neighbor == nullptr) {
            TraceText(2, "ERROR: Cannot configure Tunnel Tail Range. Reason: Bad Neighbor Configuration!!" +
                             path.ToString() + "\n");
            ReplyToRequest(path, kRequestTailRange, -1, kResultNeighborPairNotFound);
            return;
        }
        uint32_t instance = 0;
        const bool found = FindRequest(path, kRequestTailRange, instance);
        if (found) RequestCounters().AddCount(instance, path, range->GetLSPCount());
        CreateTailRangeLSPs(pair, *range, interface, queue, found, instance, true, false);
        return;
    }
    if (IsRemoveLike(type)) {
        PostToTailRange(pairId, rangeId, kEventDelete, nullptr, 1);
        return;
    }
    uint32_t instance = 0;
    if (FindRequest(path, kRequestTailRange, instance)) {
        TraceText(4, "No change in tunnel tail range configuration " + path.ToString() + "\n");
        EProtocolHandler::SendESReply(instance, 0, ERSVPResultText[kResultNoChangeInConfig]);
    }
}

void ProtocolHandler::ApplyHeadRangeCommand(int type, ERSVPConfigSenderRange* range, const EmProto_EComponentId& path)
{
    const uint32_t pairId = path.GetId(0);
    const uint32_t rangeId = path.GetId(1);
    auto removed = [&] {
        auto* data = new EEventDataSenderRange();
        data->SetId(path.GetId(3));
        PostToTailRange(pairId, rangeId, kEventHeadRangeRemoved, data, 2);
    };
    if (IsAddLike(type)) {
        if (type == ERSVPServer::kCommandModify) {
            if (IsCPFMode()) return;
            removed();
        }
        if (range != nullptr && range->IsEnabled()) {
            auto* data = new EEventDataSenderRange();
            data->SetId(path.GetId(3));
            uint32_t instance = 0;
            if (FindRequest(path, kRequestHeadRange, instance)) {
                data->SetClient(instance);
                data->SetHasClient(true);
                RequestCounters().AddCount(instance, path, LspCountOf(range->GetParent()));
            }
            data->SetRange(range);
            PostToTailRange(pairId, rangeId, kEventHeadRangeAdded, data, 2);
            return;
        }
        TraceText(4, "Tunnel head range either not present or not enabled: " + path.ToString() + "\n");
        ReplyToRequest(path, kRequestHeadRange, -1, kResultHeadRangeNotFound);
        return;
    }
    if (IsRemoveLike(type)) {
        removed();
        return;
    }
    uint32_t instance = 0;
    if (FindRequest(path, kRequestHeadRange, instance)) {
        TraceText(4, "No change in tunnel head range configuration " + path.ToString() + "\n");
        EProtocolHandler::SendESReply(instance, 0, ERSVPResultText[kResultNoChangeInConfig]);
    }
}

void ProtocolHandler::ApplyLeafRangeCommand(int type, ERSVPConfigTunnelLeafRange* range,
                                            const EmProto_EComponentId& path)
{
    const uint32_t pairId = path.GetId(0);
    const uint32_t rangeId = path.GetId(1);
    const bool present = range != nullptr && range->IsEnabled();
    if (type == ERSVPServer::kCommandModify) {
        if (!present) return;
        auto* data = new EEventDataTunnelLeafRange();
        data->SetId(path.GetId(3));
        data->SetRange(range);
        PostToTailRange(pairId, rangeId, kEventLeafRangeChanged, data, 2);
        return;
    }
    if (IsAddLike(type)) {
        if (present) {
            auto* data = new EEventDataTunnelLeafRange();
            data->SetId(path.GetId(3));
            uint32_t instance = 0;
            if (FindRequest(path, kRequestLeafRange, instance)) {
                data->SetClient(instance);
                data->SetHasClient(true);
                RequestCounters().AddCount(instance, path, LspCountOf(range->GetParent()));
            }
            data->SetRange(range);
            PostToTailRange(pairId, rangeId, kEventLeafRangeAdded, data, 2);
            return;
        }
        TraceText(4, "Tunnel leaf range either not present or not enabled: " + path.ToString() + "\n");
        ReplyToRequest(path, kRequestLeafRange, -1, kResultLeafRangeNotFound);
        return;
    }
    if (IsRemoveLike(type)) {
        auto* data = new EEventDataTunnelLeafRange();
        data->SetId(path.GetId(3));
        PostToTailRange(pairId, rangeId, kEventLeafRangeRemoved, data, 2);
        return;
    }
    uint32_t instance = 0;
    if (FindRequest(path, kRequestLeafRange, instance)) {
        TraceText(4, "No change in tunnel leaf range configuration " + path.ToString() + "\n");
        EProtocolHandler::SendESReply(instance, 0, ERSVPResultText[kResultNoChangeInConfig]);
    }
}

void ProtocolHandler::ApplyHeadToLeafCommand(int type, ERSVPConfigSourceToLeaf* item, const EmProto_EComponentId& path)
{
    const uint32_t pairId = path.GetId(0);
    const uint32_t rangeId = path.GetId(1);
    const uint32_t headRangeId = path.GetId(static_cast<int>(path.GetLength()) - 3);
    auto make = [&] {
        auto* data = new EEventDataS2LInfo();
        data->SetId(path.GetId(5));
        data->SetHeadRangeId(headRangeId);
        return data;
    };
    auto add = [&] {
        EEventDataS2LInfo* data = make();
        data->SetItem(item);
        uint32_t instance = 0;
        if (FindRequest(path, kRequestSourceToLeaf, instance)) {
            data->SetClient(instance);
            data->SetHasClient(true);
            const ERSVPConfigSenderRange* head = item->GetParent();
            RequestCounters().AddCount(instance, path, LspCountOf(head != nullptr ? head->GetParent() : nullptr));
        }
        PostToTailRange(pairId, rangeId, kEventSourceToLeafAdded, data, 2);
    };
    const bool present = item != nullptr && item->IsEnabled();
    if (type == ERSVPServer::kCommandModify) {
        PostToTailRange(pairId, rangeId, kEventSourceToLeafRemoved, make(), 2);
        if (present) add();
        return;
    }
    if (IsAddLike(type)) {
        if (present) add();
        return;
    }
    if (IsRemoveLike(type)) {
        EEventDataS2LInfo* data = make();
        data->SetItem(item);
        PostToTailRange(pairId, rangeId, kEventSourceToLeafRemoved, data, 2);
        return;
    }
    TraceText(4, "No change in tunnel leaf range configuration " + path.ToString() + "\n");
    ReplyToRequest(path, kRequestSourceToLeaf, 0, kResultNoChangeInConfig);
}

void ProtocolHandler::ReleaseNeighborStatistics(const ERSVPConfigNeighborPair* pair)
{
    EPort* port = GetPort();
    if (pair == nullptr || port == nullptr) return;
    EmProto_EIPAddress our;
    pair->GetOurAddress(our);
    port->RemoveStatHandle(our.ToString() + "-" + pair->GetNeighborAddress().ToString(), kStatKindRSVP);
}

}  // namespace ERSVP
