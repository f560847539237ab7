#include "eOSPFNeighborStateMachineList.h"

#include <arpa/inet.h>

#include <algorithm>
#include <cstring>

#include "eOSPFInterfaceStateMachine.h"
#include "eOSPFLSDBInterface.h"
#include "eOSPFStateMachine.h"

EOSPFNeighborStateMachineList::~EOSPFNeighborStateMachineList() = default;

void EOSPFNeighborStateMachineList::SetOwners(EOSPFStateMachine* engine, EOSPFLSDBInterface* database)
{
    m_engine = engine;
    m_database = database;
}

void EOSPFNeighborStateMachineList::ShutdownAll()
{
    for (auto& entry : m_neighbors) {
        entry.second->Shutdown();
    }
}

bool EOSPFNeighborStateMachineList::VerifyHello(const EOSPFHello& hello, const EmProto_EIPAddress& source) const
{
    if (m_database == nullptr || m_engine == nullptr) {
        return false;
    }
    // RFC 2328 10.5, in this order; the first mismatch refuses the hello.
    const char* failure = nullptr;
    const int32_t type = m_database->GetNetworkType();
    const EmProto_EIPMaskedAddress& own = m_database->GetInterfaceMaskedAddress();
    if (type == ELSInterface::kNetworkBroadcast || type == 3) {
        if (!own.Contains(source)) {
            failure = "\n....Network IP Mismatch\n";
        } else {
            const EmProto_EIPAddress& mask = hello.GetNetworkMask();
            const unsigned length = mask.GetLength();
            if (length != 4 || std::memcmp(mask.GetAddressBytes(), own.GetMaskBytes(), length) != 0) {
                failure = "\n....Network Mask Mismatch\n";
            }
        }
    }
    if (failure == nullptr && hello.GetHelloInterval() != 0 &&
        hello.GetHelloInterval() != m_database->GetHelloInterval()) {
        failure = "\n....Hello Interval Mismatch\n";
    }
    if (failure == nullptr && hello.GetDeadInterval() != m_database->GetDeadInterval()) {
        failure = "\n....Dead Interval Mismatch\n";
    }
    const uint32_t options = m_database->GetInterface() != nullptr ? m_database->GetInterface()->GetOptions() : 0;
    if (failure == nullptr && ((hello.GetOptions() ^ options) & EOSPFInterface::kOptionNP) != 0) {
        failure = "\n....N-bit Options Mismatch\n";
    }
    if (failure == nullptr && ((hello.GetOptions() ^ options) & EOSPFInterface::kOptionE) != 0) {
        failure = "\n....E-bit Options Mismatch\n";
    }
    if (failure != nullptr) {
        if (m_engine->IsTraceEnabled(8)) {
            m_engine->Trace(8, std::string("Verify Received Hello Failed.") + failure);
        }
        return false;
    }
    return true;
}

std::shared_ptr<EOSPFNeighborStateMachine> EOSPFNeighborStateMachineList::FindForPacket(
    const EOSPFPacketRef& packet) const
{
    if (m_database == nullptr || packet.IsEmpty() || packet.GetMessage() == nullptr) {
        return nullptr;
    }
    const int32_t type = m_database->GetNetworkType();
    if (type == ELSInterface::kNetworkBroadcast || type == 3) {
        return FindByAddress(packet.GetSource());
    }
    if (type == ELSInterface::kNetworkPointToPoint) {
        return FindByRouterId(packet.GetMessage()->GetRouterId());
    }
    return nullptr;
}

std::shared_ptr<EOSPFNeighborStateMachine> EOSPFNeighborStateMachineList::FindByAddress(
    const EmProto_EIPAddress& address) const
{
    auto it = m_neighbors.find(address);
    return it == m_neighbors.end() ? nullptr : it->second;
}

std::shared_ptr<EOSPFNeighborStateMachine> EOSPFNeighborStateMachineList::FindByRouterId(uint32_t routerId) const
{
    for (const auto& entry : m_neighbors) {
        if (entry.second->GetRouterId() == routerId) {
            return entry.second;
        }
    }
    return nullptr;
}

void EOSPFNeighborStateMachineList::ProcessHello(const EOSPFPacketRef& packet)
{
    const EOSPFHello* hello = packet.IsEmpty() ? nullptr : packet.GetHello();
    if (m_engine == nullptr || hello == nullptr) {
        return;
    }
    if (!VerifyHello(*hello, packet.GetSource())) {
        return;
    }
    if (auto known = FindForPacket(packet)) {
        known->ProcessHello(packet);
        return;
    }
    const bool pointToPoint = m_database->GetNetworkType() == ELSInterface::kNetworkPointToPoint;
    if (pointToPoint && !m_neighbors.empty()) {
        return;
    }
    const int32_t index = m_nextIndex++;
    auto neighbor = std::make_shared<EOSPFNeighborStateMachine>(m_engine, m_database, index, m_ism);
    neighbor->UpdateStateCounters(EOSPFNeighborStateMachine::kDown, +1);
    // Insert before the first hello is processed: the state changes it
    // causes may already ask the list for this neighbour.
    m_neighbors[packet.GetSource()] = neighbor;
    neighbor->InitFromHello(packet);
    if (m_ism != nullptr && m_ism->GetState() == EOSPFInterfaceStateMachine::kPointPoint) {
        m_engine->PostSelfEvent(EOSPFLSDBInterface::kUpdateNeighborID, 0);
    }
    const EOSPFInterface* config = m_database->GetInterface();
    if (config != nullptr && config->GetHelloOnNewNeighbor() && m_ism != nullptr) {
        // So that the new neighbour hears this router at once.
        m_ism->RearmHelloTimer(1);
    }
}

bool EOSPFNeighborStateMachineList::ProcessEvent(EStateMachineEvent& event)
{
    const uint16_t kind = event.GetType();
    if (kind == kInactivitySweep) {
        RemoveInactive();
    } else if (kind >= EOSPFNeighborStateMachine::kFirstEvent && kind <= 0x3FFF) {
        // Copy: an action may change the map.
        std::vector<std::shared_ptr<EOSPFNeighborStateMachine>> targets;
        for (auto& entry : m_neighbors) {
            if (entry.second->GetIndex() == static_cast<int32_t>(event.GetValue())) {
                targets.push_back(entry.second);
            }
        }
        for (auto& n : targets) {
            n->HandleEvent(event);
        }
    }
    return true;
}

bool EOSPFNeighborStateMachineList::ProcessTimerEvent(EStateMachineEvent& event)
{
    const auto* data = dynamic_cast<const EOSPFNeighborStateMachine::TimerData*>(event.GetData());
    if (data == nullptr) {
        return true;
    }
    for (auto& entry : m_neighbors) {
        if (entry.second->GetIndex() == data->index) {
            auto keep = entry.second;
            keep->ProcessTimerEvent(event);
            break;
        }
    }
    return true;
}

void EOSPFNeighborStateMachineList::RemoveInactive()
{
    for (auto it = m_neighbors.begin(); it != m_neighbors.end();) {
        if (it->second->IsInactive()) {
            auto keep = it->second;
            it = m_neighbors.erase(it);
            keep->Shutdown(EOSPFNeighborStateMachine::kInactivityTimer);
        } else {
            ++it;
        }
    }
}

void EOSPFNeighborStateMachineList::PostToNeighbors(uint16_t code, int32_t lowestState)
{
    if (m_engine == nullptr) {
        return;
    }
    for (auto& entry : m_neighbors) {
        if (entry.second->GetState() >= lowestState) {
            m_engine->PostSelfEvent(code, static_cast<uint32_t>(entry.second->GetIndex()));
        }
    }
}

void EOSPFNeighborStateMachineList::CollectElectionCandidates(Candidates& out) const
{
    for (const auto& entry : m_neighbors) {
        if (entry.second->GetPriority() != 0 && entry.second->GetState() >= EOSPFNeighborStateMachine::kTwoWay) {
            out.push_back(entry.second.get());
        }
    }
}

void EOSPFNeighborStateMachineList::KeepHighestPriority(Candidates& list)
{
    int32_t best = 0;
    for (const auto* c : list) {
        best = std::max(best, c->GetPriority());
    }
    if (best == 0) {
        list.clear();
        return;
    }
    list.erase(std::remove_if(list.begin(), list.end(), [best](const auto* c) { return c->GetPriority() != best; }),
               list.end());
}

const EOSPFNeighborStateMachine* EOSPFNeighborStateMachineList::SelectHighestRouterId(const Candidates& list)
{
    const EOSPFNeighborStateMachine* best = nullptr;
    for (const auto* c : list) {
        // Router IDs compare as numbers of their dotted form (RFC 2328 9.4).
        if (best == nullptr || ntohl(c->GetRouterId()) > ntohl(best->GetRouterId())) {
            best = c;
        }
    }
    return best;
}

bool EOSPFNeighborStateMachineList::AnyAbove(int32_t state) const
{
    for (const auto& entry : m_neighbors) {
        if (entry.second->GetState() > state) {
            return true;
        }
    }
    return false;
}

bool EOSPFNeighborStateMachineList::AnyExchanging() const
{
    for (const auto& entry : m_neighbors) {
        const int32_t s = entry.second->GetState();
        if (s == EOSPFNeighborStateMachine::kExchange || s == EOSPFNeighborStateMachine::kLoading) {
            return true;
        }
    }
    return false;
}

bool EOSPFNeighborStateMachineList::IsAbove(uint32_t routerId, int32_t state) const
{
    auto n = FindByRouterId(routerId);
    return n && n->GetState() > state;
}

void EOSPFNeighborStateMachineList::ProcessDatabaseDescription(const EOSPFPacketRef& packet)
{
    if (auto n = FindForPacket(packet)) {
        n->ProcessDatabaseDescription(packet);
    }
}

void EOSPFNeighborStateMachineList::ProcessLSRequest(const EOSPFPacketRef& packet)
{
    if (auto n = FindForPacket(packet)) {
        n->ProcessLSRequest(packet);
    }
}

void EOSPFNeighborStateMachineList::ProcessLSAck(const EOSPFPacketRef& packet)
{
    if (auto n = FindForPacket(packet)) {
        n->ProcessLSAck(packet);
    }
}

void EOSPFNeighborStateMachineList::StartRetransmitTimers(int ms)
{
    for (auto& entry : m_neighbors) {
        entry.second->StartUpdateTimer(ms);
    }
}

bool EOSPFNeighborStateMachineList::ReceivesFloods(const EOSPFNeighborStateMachine& neighbor) const
{
    const int32_t state = m_ism->GetState();
    if (state == EOSPFInterfaceStateMachine::kPointPoint || state == EOSPFInterfaceStateMachine::kDR) {
        return true;
    }
    // RFC 2328 13.3: from a DROther the flood goes to the DR and the BDR.
    return neighbor.GetRouterId() == m_database->drRouterId || neighbor.GetRouterId() == m_database->bdrRouterId;
}

void EOSPFNeighborStateMachineList::MergeRetransmissionLists(const EOSPFHeaderSet& headers)
{
    if (m_database == nullptr || m_ism == nullptr) {
        return;
    }
    for (auto& entry : m_neighbors) {
        if (ReceivesFloods(*entry.second)) {
            entry.second->MergeRetransmissionList(headers);
        }
    }
}

void EOSPFNeighborStateMachineList::AddMaxAgeCopies(const EOSPFLSABase& lsa)
{
    if (m_database == nullptr || m_ism == nullptr) {
        return;
    }
    for (auto& entry : m_neighbors) {
        if (ReceivesFloods(*entry.second)) {
            entry.second->AddMaxAgeCopy(lsa);
        }
    }
}

bool EOSPFNeighborStateMachineList::AddToRetransmissionLists(const EOSPFLSABase& lsa,
                                                             const EOSPFNeighborStateMachine* source)
{
    bool any = false;
    for (auto& entry : m_neighbors) {
        any = entry.second->AddToRetransmissionList(lsa, source) || any;
    }
    return any;
}

void EOSPFNeighborStateMachineList::RemoveFromRetransmissionLists(const EOSPFLSAHeader& header)
{
    for (auto& entry : m_neighbors) {
        entry.second->RemoveFromRetransmissionList(header);
    }
}

bool EOSPFNeighborStateMachineList::IsOnAnyRetransmissionList(const EOSPFLSAKey& key) const
{
    for (const auto& entry : m_neighbors) {
        if (entry.second->GetRetransmissionList().count(key) != 0) {
            return true;
        }
    }
    return false;
}

void EOSPFNeighborStateMachineList::RemoveFromFullNeighbors(const EOSPFLSAHeader& header)
{
    for (auto& entry : m_neighbors) {
        if (entry.second->GetState() == EOSPFNeighborStateMachine::kFull) {
            entry.second->RemoveFromRetransmissionList(header);
        }
    }
}

void EOSPFNeighborStateMachineList::RemoveCoveredFromFullNeighbors(
    const std::function<bool(const EOSPFLSAHeader&)>& covers, const EOSPFLSAKey& firstKey)
{
    for (auto& entry : m_neighbors) {
        EOSPFNeighborStateMachine& n = *entry.second;
        if (n.GetState() != EOSPFNeighborStateMachine::kFull) continue;
        std::vector<EOSPFLSAHeader> covered;
        for (const auto& r : n.GetRetransmissionList()) {
            if (covers(r.second)) covered.push_back(r.second);
        }
        for (const auto& h : covered) {
            n.RemoveFromRetransmissionList(h);
        }
        EOSPFLSAHeader first;
        first.lsType = firstKey.lsType;
        first.linkStateId = firstKey.linkStateId;
        first.advertisingRouter = firstKey.advertisingRouter;
        if (n.FindMaxAgeCopy(first) != nullptr && covers(first)) {
            n.RemoveMaxAgeCopy(first);
        }
    }
}

bool EOSPFNeighborStateMachineList::OnDatabaseChanged(bool endResyncs, bool endHelperModes)
{
    bool helpingEnded = false;
    for (auto& entry : m_neighbors) {
        helpingEnded = entry.second->OnDatabaseChanged(endResyncs, endHelperModes) || helpingEnded;
    }
    return helpingEnded;
}
