// What the neighbour and LSP state machines ask of the handler beyond
// sending and the registry: the per-neighbour and per-LSP statistics nodes,
// BFD sessions and MPLS OAM announcements through NSM, the label-binding
// reports of egress LSPs, the options copied from the configuration root,
// the signalling-disabled mode and the release of transmit queues.
#include "eEngineEventData.h"
#include "ePort.h"
#include "eProtocolRSVP.h"
#include "eRSVPLSPServer.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eRSVPStatistics.h"

namespace ERSVP {

namespace {

// The neighbour node's counter of each counter a neighbour reports; its
// bundles sent are counted by the transmit thread, its tunnels up by the
// LSPs.
int NeighborNodeIndex(NeighborCounter counter)
{
    switch (counter) {
    case kCounterHellosTx: return ERSVPStatNode::kNbrHellosTx;
    case kCounterHellosRx: return ERSVPStatNode::kNbrHellosRx;
    case kCounterAcksTx: return ERSVPStatNode::kNbrAcksTx;
    case kCounterAcksRx: return ERSVPStatNode::kNbrAcksRx;
    case kCounterNacksTx: return ERSVPStatNode::kNbrNacksTx;
    case kCounterNacksRx: return ERSVPStatNode::kNbrNacksRx;
    case kCounterSrefreshTx: return ERSVPStatNode::kNbrSRefreshsTx;
    case kCounterSrefreshRx: return ERSVPStatNode::kNbrSRefreshsRx;
    case kCounterBundlesRx: return ERSVPStatNode::kNbrBundlesRx;
    case kCounterPeerGracefulRestarts: return ERSVPStatNode::kNbrPeerGracefulRestarts;
    case kCounterOwnGracefulRestarts: return ERSVPStatNode::kNbrOwnGracefulRestarts;
    case kCounterBundlesTx: return ERSVPStatNode::kNbrBundlesTx;
    }
    return -1;
}

}  // namespace

void ProtocolHandler::ExtraEgressDeleter::operator()(LSPServer* lsp) const
{
    delete lsp;
}

uint32_t ProtocolHandler::StatisticsPortNumber() const
{
    EPort* port = GetPort();
    return port != nullptr ? port->GetPortNumber() : 0;
}

ERSVPStatNode* ProtocolHandler::PortStatisticsNode() const
{
    EPort* port = GetPort();
    return port != nullptr ? &ERSVPStatNode::ForPort(port->GetPortNumber()) : nullptr;
}

// --- options of the configuration root -------------------------------------------------------

bool ProtocolHandler::IsPerLspStatisticsOn() const
{
    const ERSVPServer* root = GetRSVPServer();
    return root != nullptr && root->GetStatsEnabled();
}

bool ProtocolHandler::IsPerNeighborStatisticsOn() const
{
    const ERSVPServer* root = GetRSVPServer();
    return root != nullptr && root->GetStatsEnabled();
}

bool ProtocolHandler::IsLabelBindingReportingOn() const
{
    return m_optionC;
}

bool ProtocolHandler::IsLspTimesOptionOn() const
{
    return m_optionB;
}

bool ProtocolHandler::IsLspTimingFeatureOn() const
{
    return m_optionB;
}

// --- per-neighbour statistics nodes ------------------------------------------------------------

void* ProtocolHandler::CreateNeighborStatisticsNode(uint32_t port, const std::string& our,
                                                    const std::string& neighbor)
{
    auto node = std::make_unique<ERSVPStatNode>();
    node->SetEnabled(IsPerNeighborStatisticsOn());
    if (CreateRSVPNeighborNode(*node, port, our, neighbor) != 0) return nullptr;
    ERSVPStatNode* made = node.get();
    EmProto_EAutoLock guard(m_statisticsLock);
    // A neighbour of the pair that is still going keeps its own node; the
    // name finds the newest.
    m_neighborNodes[made] = std::move(node);
    m_neighborNodeByName[our + "-" + neighbor] = made;
    return made;
}

void ProtocolHandler::ReleaseNeighborStatisticsNode(void* node)
{
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_neighborNodes.find(node);
    if (it == m_neighborNodes.end()) return;
    ClearRSVPNeighborCounters(*it->second);
    for (auto name = m_neighborNodeByName.begin(); name != m_neighborNodeByName.end(); ++name) {
        if (name->second == it->second.get()) {
            m_neighborNodeByName.erase(name);
            break;
        }
    }
    m_neighborNodes.erase(it);
}

void ProtocolHandler::AddNeighborCounter(const std::string& name, NeighborCounter counter, int64_t delta,
                                         bool perNeighbor)
{
    const int index = NeighborNodeIndex(counter);
    if (index < 0 || delta == 0) return;
    EmProto_EAutoLock guard(m_statisticsLock);
    ERSVPStatNode* portNode = PortStatisticsNode();
    auto it = perNeighbor ? m_neighborNodeByName.find(name) : m_neighborNodeByName.end();
    if (it != m_neighborNodeByName.end()) {
        it->second->Add(index, delta, portNode);
    } else if (portNode != nullptr) {
        portNode->AddToCounter(ERSVPStatNode::AggregateIndex(ERSVPStatNode::kNeighborNode, index), delta);
    }
}

void ProtocolHandler::CountBundleSent(const std::string& queueName)
{
    // A queue carries its neighbour's name: the neighbour's node counts the
    // Bundle with the port's aggregate, or the port alone.
    AddNeighborCounter(queueName, kCounterBundlesTx, 1, true);
}

ERSVPStatNode* ProtocolHandler::FindNeighborStatisticsNode(const std::string& name)
{
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_neighborNodeByName.find(name);
    return it != m_neighborNodeByName.end() ? it->second : nullptr;
}

// --- per-LSP statistics nodes --------------------------------------------------------------------
// The LSPs add the port node's aggregated counters themselves, so these
// nodes count alone.

void ProtocolHandler::AddSenderStatistic(const std::string& node, int counter, int64_t delta)
{
    if (delta == 0) return;
    EmProto_EAutoLock guard(m_statisticsLock);
    std::unique_ptr<ERSVPStatNode>& held = m_senderNodes[node];
    if (!held) {
        held = std::make_unique<ERSVPStatNode>();
        held->SetEnabled(IsPerLspStatisticsOn());
        held->CreateNode(ERSVPStatNode::kIngressLSPNode, StatisticsPortNumber(), node);
    }
    held->Add(counter, delta, nullptr);
}

void ProtocolHandler::DeleteSenderStatistics(const std::string& node)
{
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_senderNodes.find(node);
    if (it == m_senderNodes.end()) return;
    // The host keeps the node; the sender that comes next under the same
    // path starts from zero.
    ClearRSVPIngressLSPCounters(*it->second);
    m_senderNodes.erase(it);
}

ERSVPStatNode* ProtocolHandler::FindSenderStatisticsNode(const std::string& node)
{
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_senderNodes.find(node);
    return it != m_senderNodes.end() ? it->second.get() : nullptr;
}

void* ProtocolHandler::RegisterEgressLspStatistics(const std::string& path)
{
    auto node = std::make_unique<ERSVPStatNode>();
    node->SetEnabled(IsPerLspStatisticsOn());
    if (node->CreateNode(ERSVPStatNode::kEgressNode, StatisticsPortNumber(), ERSVPStatNode::RelativePath(path)) != 0) {
        return nullptr;
    }
    ERSVPStatNode* made = node.get();
    EmProto_EAutoLock guard(m_statisticsLock);
    m_egressNodes[made] = std::move(node);
    return made;
}

size_t ProtocolHandler::CountEgressStatisticsNodes()
{
    EmProto_EAutoLock guard(m_statisticsLock);
    return m_egressNodes.size();
}

void ProtocolHandler::AddEgressLspStatistic(void* node, int counter, int64_t delta)
{
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_egressNodes.find(node);
    if (it != m_egressNodes.end()) it->second->Add(counter, delta, nullptr);
}

void ProtocolHandler::ZeroEgressLspStatistics(void* node)
{
    // The egress LSP gives its node up with this.
    EmProto_EAutoLock guard(m_statisticsLock);
    auto it = m_egressNodes.find(node);
    if (it == m_egressNodes.end()) return;
    ClearRSVPEgressCounters(*it->second);
    m_egressNodes.erase(it);
}

// --- NSM: BFD, MPLS OAM, label bindings ---------------------------------------------------------

void ProtocolHandler::RegisterBfdSession(uint32_t interfaceHandle, const std::string& name,
                                         const EmProto_EIPAddress& peer)
{
    RequestBfdSession(static_cast<int32_t>(interfaceHandle), name, peer, true);
}

void ProtocolHandler::DeregisterBfdSession(const std::string& name, uint32_t interfaceHandle,
                                           const EmProto_EIPAddress& peer)
{
    RequestBfdSession(static_cast<int32_t>(interfaceHandle), name, peer, false);
}

ProtocolHandler::OamKey ProtocolHandler::KeyOf(const OamLspDeletion& lsp)
{
    return OamKey{lsp.ingress, lsp.source, lsp.endPoint, lsp.tunnelId, lsp.lspId};
}

int ProtocolHandler::SendOamAdd(const OamLspAnnouncement& a, bool addReference)
{
    // The add body has no label field: the OAM value of the range stands
    // in the LSP value fields, the system interface index is the LSP
    // number.
    return LSPOAMAddLSP(a.ingress, a.source, a.endPoint, a.tunnelId, a.lspId, a.interfaceIndex, a.value,
                        static_cast<uint8_t>(a.flags), a.name, static_cast<int>(a.value), addReference);
}

void ProtocolHandler::NotifyLSPOAMAdd(const OamLspAnnouncement& announcement)
{
    {
        EmProto_EAutoLock guard(m_oamLock);
        m_oamLsps[KeyOf(announcement)] = announcement;
    }
    SendOamAdd(announcement, true);
}

void ProtocolHandler::NotifyLSPOAMDelete(const OamLspDeletion& deletion)
{
    {
        EmProto_EAutoLock guard(m_oamLock);
        m_oamLsps.erase(KeyOf(deletion));
    }
    const int value = static_cast<int>(deletion.value);
    LSPOAMDeleteLSP(deletion.ingress, deletion.source, deletion.endPoint, deletion.tunnelId, deletion.lspId,
                    deletion.interfaceIndex, deletion.name, value);
}

void ProtocolHandler::UpdateOamLsps()
{
    std::vector<OamLspAnnouncement> announced;
    {
        EmProto_EAutoLock guard(m_oamLock);
        for (const auto& entry : m_oamLsps) announced.push_back(entry.second);
    }
    if (announced.empty() || GetNSMClient() == nullptr) return;
    // Each already counts in its interface entry.
    for (const OamLspAnnouncement& a : announced) SendOamAdd(a, false);
}

size_t ProtocolHandler::CountOamLsps()
{
    EmProto_EAutoLock guard(m_oamLock);
    return m_oamLsps.size();
}

void ProtocolHandler::ReportLabelBindingAdd(const EmProto_EIPAddress& destination, uint32_t label,
                                            const EmProto_EIPAddress& local)
{
    SendEgressLabel39(destination, label, local);
}

void ProtocolHandler::ReportLabelBindingDelete(const EmProto_EIPAddress& destination, uint32_t label,
                                               const EmProto_EIPAddress& local)
{
    SendEgressLabel40(destination, label, local);
}

// --- signalling-disabled mode --------------------------------------------------------------------

bool ProtocolHandler::IsSignallingDisabled() const
{
    return m_signallingDisabled.load();
}

void ProtocolHandler::SetSignallingDisabled(bool disabled)
{
    m_signallingDisabled.store(disabled);
}

void ProtocolHandler::MakeExtraEgress(const ERSVPConfigNeighborPair& pair, uint32_t tailRangeId, uint32_t index)
{
    if (!IsSignallingDisabled()) return;
    EmProto_EAutoLock guard(m_extraEgressLock);
    if (m_extraEgress.count(pair.GetId()) != 0) return;
    // Never registered nor started: no tables, no queue and no services of
    // its own, so it neither counts nor sends; it only builds Resvs.
    LSPWiring wiring;
    wiring.trace = GetTrace();
    m_extraEgress[pair.GetId()] =
        std::unique_ptr<LSPServer, ExtraEgressDeleter>(new LSPServer(pair, tailRangeId, index, wiring));
}

bool ProtocolHandler::HasExtraEgress(uint32_t pairId)
{
    EmProto_EAutoLock guard(m_extraEgressLock);
    return m_extraEgress.count(pairId) != 0;
}

void ProtocolHandler::AnswerPathLocally(const EmProto_EBlob& path, LSP* lsp)
{
    if (lsp == nullptr || !IsSignallingDisabled()) return;
    const EmProto_EComponentId& target = lsp->GetComponentId();
    EmProto_EESData request;
    {
        EmProto_EAutoLock guard(m_extraEgressLock);
        auto it = m_extraEgress.find(target.GetId(0));
        if (it == m_extraEgress.end()) return;
        if (!it->second->BuildDummyResvFromPath(path, request.data, *lsp)) return;
    }
    request.event = kESResvBlob;
    request.instance = 0;
    PostToListener(lsp, kEventSchedulerRequest, new EEventDataEventScheduler(target, request), 1);
}

// --- transmit queues -------------------------------------------------------------------------------

void ProtocolHandler::ReleaseTransmitQueue(NeighborTxContext* queue)
{
    if (queue == nullptr) return;
    // The pool frees the queue with its last reference (or, with packets
    // still queued, once the transmit thread has sent them).
    if (m_rsvp != nullptr) {
        m_rsvp->ReleaseTransmitQueue(queue);
    } else {
        queue->Release();
    }
}

void ProtocolHandler::KeepNeighborQueue(uint32_t pairId, NeighborTxContext* queue)
{
    // The handler holds its own reference on the queue it remembers for a
    // pair, so that a tail range added later never finds a freed queue.
    queue->AddReference();
    NeighborTxContext*& kept = m_neighborQueues[pairId];
    if (kept != nullptr) ReleaseTransmitQueue(kept);
    kept = queue;
}

void ProtocolHandler::ReleaseServicesAtStop()
{
    for (auto& entry : m_neighborQueues) ReleaseTransmitQueue(entry.second);
    m_neighborQueues.clear();
    EmProto_EAutoLock guard(m_extraEgressLock);
    m_extraEgress.clear();
}

}  // namespace ERSVP
