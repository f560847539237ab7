// The engine's neighbour records: entering one (with its statistics node and
// the adjacency counters), taking one out again with the IS-neighbour
// entries the router's LSPs hold for it, the neighbours' interface
// addresses, and the engine's 52 statistic values and the nodes they are
// counted in beside them.
#include <string_view>

#include "eISISEngineShared.h"
#include "eISISLayer2PortData.h"
#include "eISISServer.h"
#include "eISISStateMachine.h"
#include "eISISStatistics.h"
#include "eIsisCircuitDatabase.h"
#include "ePort.h"
#include "eStatList.h"
#include "eTrace.h"

namespace {

// The order of a LAN's neighbours (ISO 10589 8.4.5): priority, then the
// election key, both descending.
bool ElectsBefore(const EISISNeighbor& a, const EISISNeighbor& b)
{
    if (a.GetPriority() != b.GetPriority()) return a.GetPriority() > b.GetPriority();
    return b.GetKey() < a.GetKey();
}

}  // namespace

// --- neighbours ----------------------------------------------------------------------------

void EISISStateMachine::InsertNeighbourOrdered(EISISNeighbor* neighbour)
{
    std::unique_ptr<EISISNeighbor> owned(neighbour);
    if (networkType != kNetworkBroadcast) {
        neighbours.push_back(std::move(owned));
        return;
    }
    auto at = neighbours.begin();
    while (at != neighbours.end() && !ElectsBefore(*neighbour, **at)) ++at;
    neighbours.insert(at, std::move(owned));
}

void EISISStateMachine::HoldNeighbourNode(EISISNeighbor& neighbour)
{
    // The hold of the system the record was of goes back first: with the
    // bound of the router's nodes reached, the new system may take the
    // place of the node that leaves idle.
    neighbour.statsNode.reset();
    if (port == nullptr) return;
    const bool portStats = portNode != nullptr && portNode->IsEnabled();
    std::vector<std::string> refused;
    neighbour.statsNode = IsisNeighbourStatsNode::ForNeighbour(
        level, port->GetPortNumber(), systemId.ToHexString(), neighbour.GetSystemId().ToHexString(),
        portStats && lsdb != nullptr && lsdb->RouterStatsEnabled(), &refused);
    SayNeighbourNodesKept(refused);
}

void EISISStateMachine::SayNeighbourNodesKept(const std::vector<std::string>& systems)
{
    // The keeper offers a node back to the host once at most, so no node
    // is named twice.
    for (const std::string& system : systems) {
        TraceText(EISISTraceLevel::kError, " L" + std::to_string(level) +
                                               " the host would not take back the statistics node of neighbour " +
                                               system + "\n");
    }
}

void EISISStateMachine::AddNeighbour(EISISNeighbor* neighbour)
{
    if (neighbour == nullptr) return;
    const bool first = neighbours.empty();
    HoldNeighbourNode(*neighbour);
    if (!threeWayInUse) {
        AddNodeCount(level == 1 ? "ISIS L1 Init Count" : "ISIS L2 Init Count", 1);
        AddToStatistic(level == 1 ? EISISInterfaceStat::kL1InitCount : EISISInterfaceStat::kL2InitCount, 1);
    }
    helloStale = true;
    InsertNeighbourOrdered(neighbour);
    if (!threeWayInUse) {
        AddToIsisStatList(protocolStats, level == 1 ? kL1Neighbors : kL2Neighbors, 1);
        if (IsTraceOn(EISISTraceLevel::kPdu)) {
            TraceText(EISISTraceLevel::kPdu, " L" + std::to_string(level) + " adjacency to " +
                                                 neighbour->GetSystemId().ToHexString() + " up\n");
        }
    }
    RegisterNeighbourBfd(*neighbour);
    if (first && !threeWayInUse) {
        SetLinkState(true);
        AddToIsisStatList(protocolStats, level == 1 ? kL1SessionUp : kL2SessionUp, 1);
        AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, 1);
    }
}

void EISISStateMachine::CountAdjacencyLoss(const EISISNeighbor& neighbour)
{
    namespace S = EISISInterfaceStat;
    const bool one = level == 1;
    const bool cpf = HasStatisticsNode();
    if (threeWayInUse) {
        if (threeWayClv == nullptr || threeWayClv->GetState() != EISISClvP2PThreeWayAdj::kUp) return;
        AddPortNodeCount(one ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, -1);
        AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionFlaps : IsisPortStatsNode::kL2SessionFlaps, 1);
        AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, -1);
        if (cpf) {
            AddToStatistic(one ? S::kFullL1Neighbors : S::kFullL2Neighbors, -1);
            AddToStatistic(one ? S::kL1SessionsUp : S::kL2SessionsUp, -1);
            AddToStatistic(one ? S::kL1SessionFlaps : S::kL2SessionFlaps, 1);
        }
        SetLinkState(false);
        AddToIsisStatList(protocolStats, one ? kL1SessionUp : kL2SessionUp, -1);
        AddToIsisStatList(protocolStats, one ? kL1Neighbors : kL2Neighbors, -1);
        AddToIsisStatList(protocolStats, one ? kL1SessionFlaps : kL2SessionFlaps, 1);
        return;
    }
    if (neighbour.GetState() == EISISNeighbor::kStateUp) {
        AddPortNodeCount(one ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors, -1);
        AddPortNodeCount(one ? IsisPortStatsNode::kL1SessionFlaps : IsisPortStatsNode::kL2SessionFlaps, 1);
        if (cpf) {
            AddToStatistic(one ? S::kFullL1Neighbors : S::kFullL2Neighbors, -1);
            AddToStatistic(one ? S::kL1SessionFlaps : S::kL2SessionFlaps, 1);
        }
    }
    AddToIsisStatList(protocolStats, one ? kL1Neighbors : kL2Neighbors, -1);
    AddToIsisStatList(protocolStats, one ? kL1SessionFlaps : kL2SessionFlaps, 1);
}

bool EISISStateMachine::RemoveNeighbour(EISISNeighbor* neighbour, NeighbourList::iterator* next)
{
    auto it = neighbours.begin();
    while (it != neighbours.end() && it->get() != neighbour) ++it;
    if (it == neighbours.end()) return false;
    // Given back now, before the counters move: the last record of the
    // system leaves its node "Down" with every counter 0.
    neighbour->statsNode.reset();
    // The three-way handshake (RFC 5303) moves the session counters itself
    // while the adjacency is not Up.
    const bool sessionCounted = threeWayInUse && threeWayClv != nullptr &&
                                threeWayClv->GetState() == EISISClvP2PThreeWayAdj::kUp;
    CountAdjacencyLoss(*neighbour);
    const EIsisRouterId system = neighbour->GetSystemId();
    if (IsTraceOn(EISISTraceLevel::kPdu)) {
        TraceText(EISISTraceLevel::kPdu, " L" + std::to_string(level) + " adjacency to " + system.ToHexString() +
                                             " down\n");
    }
    std::unique_ptr<EISISNeighbor> record = std::move(*it);
    it = neighbours.erase(it);
    if (next != nullptr) *next = it;
    helloStale = true;
    const int mode = GetEmulationMode();
    if (lsdb != nullptr && mode == EISISServer::kModeTrill) lsdb->TrillPort().trillNeighbours.erase(system);
    if (lsdb != nullptr) {
        // The entries the own LSP holds for the neighbour, by the
        // topologies the emulation mode keeps.
        auto dropEntries = [&](const EIsisPseudonodeId& id, bool pointToPoint) {
            switch (mode) {
            case EISISServer::kModeIsis:
                lsdb->DropISNeighbor(*this, id, 0);
                if (lsdb->DutIpv6MtState() == EIsisCircuitDatabase::kIpv6MtSupported) {
                    lsdb->DropISNeighbor(*this, id, 1);
                }
                break;
            case EISISServer::kModeDce:
            case EISISServer::kModeSpb: {
                const std::vector<uint16_t> common = lsdb->CommonTopologies();
                if (pointToPoint && mode == EISISServer::kModeDce) {
                    for (uint16_t topology : common) lsdb->DropISNeighbor(*this, id, topology);
                    break;
                }
                lsdb->DropISNeighbor(*this, id, 0);
                for (size_t i = 1; !pointToPoint && i < common.size(); ++i) lsdb->DropISNeighbor(*this, id, common[i]);
                break;
            }
            default: lsdb->DropISNeighbor(*this, id, 0); break;
            }
        };
        if (networkType == kNetworkPointToPoint) {
            if (p2pNeighbourId.GetSystemId() == system) {
                lsdb->RemovePointToPointNeighbor(system);
                dropEntries(p2pNeighbourId, true);
                p2pNeighbourId = EIsisPseudonodeId();
            }
        } else {
            if (lanId.GetSystemId() == system) {
                dropEntries(lanId, false);
                lanId = EIsisPseudonodeId();
            }
            // The election that follows replaces the record of a DIS that
            // went (ISO 10589 8.4.5).
            if (system == disSystemId) disPriority = -1;
        }
        lsdb->DutIpv6MtState() = EIsisCircuitDatabase::kIpv6MtUnknown;
    }
    // Its destructor takes it out of the Init or Full counters (and stops
    // BFD to its addresses); then its addresses go too.
    const EIsisRouterId snpa = record->GetSnpa();
    record.reset();
    neighbourIPv4Addresses.erase(snpa);
    neighbourIPv6Addresses.erase(snpa);
    if (neighbours.empty() && !sessionCounted) {
        SetLinkState(false);
        AddToIsisStatList(protocolStats, level == 1 ? kL1SessionUp : kL2SessionUp, -1);
        AddPortNodeCount(level == 1 ? IsisPortStatsNode::kL1SessionsUp : IsisPortStatsNode::kL2SessionsUp, -1);
    }
    return true;
}

bool EISISStateMachine::SetNeighbourIPv4Address(const EIsisRouterId& snpa, const EmProto_EIPAddress& address)
{
    EmProto_EIPAddress& stored = neighbourIPv4Addresses[snpa];
    if (stored == address) return false;
    stored = address;
    return true;
}

bool EISISStateMachine::SetNeighbourIPv6Address(const EIsisRouterId& snpa, const EmProto_EIPAddress& address)
{
    EmProto_EIPAddress& stored = neighbourIPv6Addresses[snpa];
    if (stored == address) return false;
    stored = address;
    return true;
}

bool EISISStateMachine::GetNeighbourIPv4Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const
{
    auto it = neighbourIPv4Addresses.find(snpa);
    if (it == neighbourIPv4Addresses.end()) return false;
    out = it->second;
    return true;
}

bool EISISStateMachine::GetNeighbourIPv6Address(const EIsisRouterId& snpa, EmProto_EIPAddress& out) const
{
    auto it = neighbourIPv6Addresses.find(snpa);
    if (it == neighbourIPv6Addresses.end()) return false;
    out = it->second;
    return true;
}

EISISNeighbor* EISISStateMachine::GetFirstNeighbour(NeighbourList::const_iterator& at) const
{
    at = neighbours.begin();
    return at != neighbours.end() ? at->get() : nullptr;
}

EISISNeighbor* EISISStateMachine::FindNeighbourBySystemId(const EIsisRouterId& system) const
{
    for (const auto& neighbour : neighbours) {
        if (neighbour->GetSystemId() == system) return neighbour.get();
    }
    return nullptr;
}

EISISNeighbor* EISISStateMachine::GetNextNeighbour(NeighbourList::const_iterator& at) const
{
    if (at == neighbours.end()) return nullptr;
    ++at;
    return at != neighbours.end() ? at->get() : nullptr;
}

EISISNeighbor* EISISStateMachine::FindAdjacencyByAddress(const EmProto_EIPAddress& address)
{
    for (const auto& neighbour : neighbours) {
        EmProto_EIPAddress known;
        if ((GetNeighbourIPv4Address(neighbour->GetSnpa(), known) && known == address) ||
            (GetNeighbourIPv6Address(neighbour->GetSnpa(), known) && known == address)) {
            return neighbour.get();
        }
    }
    return nullptr;
}

bool EISISStateMachine::GetRestartObjectState(uint8_t& state) const
{
    if (threeWayClv == nullptr) return false;
    state = threeWayClv->GetState();
    return true;
}

void EISISStateMachine::StopRestartObject()
{
    if (threeWayClv == nullptr) return;
    threeWayClv->ClearNeighbor();
    ApplyThreeWay(nullptr, kThreeWayStopped);
}

void EISISStateMachine::SetLinkState(bool up)
{
    if (linkStats != nullptr) linkStats->SetStringStat(kLinkState, up ? "Up" : "Down");
}

// --- statistics --------------------------------------------------------------------------------

// The router's handle holds the sum of its interfaces' values: each
// engine adds its changes.
int64_t EISISStateMachine::AddToStatistic(int index, int delta)
{
    if (index < 0 || index >= kCounterCount) return 0;
    int32_t& value = counters[static_cast<std::size_t>(index)];
    value += delta;
    if (port != nullptr && statHandle != nullptr) port->AddISISStatValue(statHandle, index, delta);
    return value;
}

int32_t EISISStateMachine::SetStatistic(int index, int32_t value)
{
    if (index < 0 || index >= kCounterCount) return 0;
    AddToStatistic(index, value - counters[static_cast<std::size_t>(index)]);
    return value;
}

int32_t EISISStateMachine::GetStatistic(int index) const
{
    return index < 0 || index >= kCounterCount ? 0 : counters[static_cast<std::size_t>(index)];
}

void EISISStateMachine::PublishStatistics()
{
    if (port == nullptr || statHandle == nullptr) return;
    for (int i = 0; i < kCounterCount; ++i) port->AddISISStatValue(statHandle, i, 0);
}

void EISISStateMachine::ClearStatistics()
{
    if (port == nullptr || statHandle == nullptr) return;
    for (int i = 0; i < kCounterCount; ++i) SetStatistic(i, 0);
}

IsisRouterStatsNode* EISISStateMachine::GetRouterStatsNode() const
{
    return lsdb != nullptr ? lsdb->RouterStatsNode() : nullptr;
}

void EISISStateMachine::AddPortNodeCount(int index, int64_t delta)
{
    if (portNode == nullptr || delta == 0) return;
    portNode->AddToCounter(index, delta);
}

void EISISStateMachine::AddSessionsUp(int adjacencyLevel, int delta)
{
    AddPortNodeCount(adjacencyLevel == 1 ? IsisPortStatsNode::kFullL1Neighbors : IsisPortStatsNode::kFullL2Neighbors,
                     delta);
}

// The record stays, its holding timer running on; what reads adjacency
// states (flooding, the own LSP) sees Init from now on.
void EISISStateMachine::AdjacencyWentDown(EISISNeighbor& neighbour)
{
    if (IsTraceOn(EISISTraceLevel::kPdu)) {
        TraceText(EISISTraceLevel::kPdu, " L" + std::to_string(level) + " adjacency to " +
                                             neighbour.GetSystemId().ToHexString() + " down\n");
    }
}

void EISISStateMachine::SetSessionState(EISISNeighbor& neighbour, const char* text)
{
    IsisNeighbourStatsNode::SetHeldState(neighbour.statsNode, std::string_view(text) == "Full");
}

void EISISStateMachine::AddNodeCount(const char* name, int delta)
{
    // "ISIS L<n> Init Count" and "ISIS L<n> Full Count": the aggregate of
    // the port node and the router node's own.
    const std::string text = name != nullptr ? name : "";
    const bool l1 = text.rfind("ISIS L1 ", 0) == 0;
    const bool init = text.find("Init Count") != std::string::npos;
    const bool full = text.find("Full Count") != std::string::npos;
    if (!init && !full) return;
    if (l1) {
        AddPortNodeCount(init ? IsisPortStatsNode::kL1InitCount : IsisPortStatsNode::kL1FullCount, delta);
    } else {
        AddPortNodeCount(init ? IsisPortStatsNode::kL2InitCount : IsisPortStatsNode::kL2FullCount, delta);
    }
    IsisRouterStatsNode* router = GetRouterStatsNode();
    if (router == nullptr || lsdb == nullptr || !lsdb->RouterStatsEnabled()) return;
    if (router->GetLevel() == 1 && l1) {
        router->AddToCounter(init ? IsisRouterStatsNode::kL1InitCount : IsisRouterStatsNode::kL1FullCount, delta);
    } else if (router->GetLevel() == 2 && !l1) {
        router->AddToCounter(init ? IsisRouterStatsNode::kL2InitCount : IsisRouterStatsNode::kL2FullCount, delta);
    }
}

bool EISISStateMachine::HasStatisticsNode() const
{
    // Per-interface session statistics are kept in CPF mode.
    return port != nullptr && port->IsCPFMode();
}
