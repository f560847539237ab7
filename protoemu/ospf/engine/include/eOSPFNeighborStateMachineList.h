// EOSPFNeighborStateMachineList: the neighbours of one OSPF interface, by
// address. It checks received hellos against the interface (RFC 2328
// 10.5), creates a neighbour from its first accepted hello, routes
// neighbour events by index and removes neighbours silent for a dead
// interval. The DR election of the interface reads its candidates here.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "eIPAddress.h"
#include "eOSPFNeighborStateMachine.h"
#include "eOSPFPacketEventData.h"

class EOSPFNeighborStateMachineList {
public:
    static constexpr uint16_t kInactivitySweep = 0x4000;
    using Map = std::map<EmProto_EIPAddress, std::shared_ptr<EOSPFNeighborStateMachine>>;
    using Candidates = std::vector<const EOSPFNeighborStateMachine*>;

    EOSPFNeighborStateMachineList() = default;
    EOSPFNeighborStateMachineList(const EOSPFNeighborStateMachineList&) = delete;
    EOSPFNeighborStateMachineList& operator=(const EOSPFNeighborStateMachineList&) = delete;
    virtual ~EOSPFNeighborStateMachineList();

    void SetOwners(EOSPFStateMachine* engine, EOSPFLSDBInterface* database);
    void SetInterfaceStateMachine(EOSPFInterfaceStateMachine* ism) { m_ism = ism; }
    void ShutdownAll();

    bool VerifyHello(const EOSPFHello& hello, const EmProto_EIPAddress& source) const;
    void ProcessHello(const EOSPFPacketRef& packet);
    bool ProcessEvent(EStateMachineEvent& event);
    bool ProcessTimerEvent(EStateMachineEvent& event);
    void RemoveInactive();

    std::shared_ptr<EOSPFNeighborStateMachine> FindForPacket(const EOSPFPacketRef& packet) const;
    std::shared_ptr<EOSPFNeighborStateMachine> FindByAddress(const EmProto_EIPAddress& address) const;
    std::shared_ptr<EOSPFNeighborStateMachine> FindByRouterId(uint32_t routerId) const;

    void PostToNeighbors(uint16_t code, int32_t lowestState);
    void CollectElectionCandidates(Candidates& out) const;
    static void KeepHighestPriority(Candidates& list);
    static const EOSPFNeighborStateMachine* SelectHighestRouterId(const Candidates& list);

    void ProcessDatabaseDescription(const EOSPFPacketRef& packet);
    void ProcessLSRequest(const EOSPFPacketRef& packet);
    void ProcessLSAck(const EOSPFPacketRef& packet);

    // Fan-out of flooding to the neighbours that receive the interface's
    // floods (every neighbour in state PointPoint or DR, else the DR and
    // the BDR).
    void StartRetransmitTimers(int ms);
    void MergeRetransmissionLists(const EOSPFHeaderSet& headers);
    void AddMaxAgeCopies(const EOSPFLSABase& lsa);
    bool AddToRetransmissionLists(const EOSPFLSABase& lsa, const EOSPFNeighborStateMachine* source);
    void RemoveFromRetransmissionLists(const EOSPFLSAHeader& header);
    bool IsOnAnyRetransmissionList(const EOSPFLSAKey& key) const;
    // Withdrawal of a local LSA: the Full neighbours forget it.
    void RemoveFromFullNeighbors(const EOSPFLSAHeader& header);
    void RemoveCoveredFromFullNeighbors(const std::function<bool(const EOSPFLSAHeader&)>& covers,
                                        const EOSPFLSAKey& firstKey);
    // True when some neighbour left helper mode.
    bool OnDatabaseChanged(bool endResyncs, bool endHelperModes);

    bool AnyAbove(int32_t state) const;
    bool AnyExchanging() const;
    bool IsAbove(uint32_t routerId, int32_t state) const;
    const Map& GetNeighbors() const { return m_neighbors; }

private:
    bool ReceivesFloods(const EOSPFNeighborStateMachine& neighbor) const;

    EOSPFStateMachine* m_engine = nullptr;        // not owned
    EOSPFLSDBInterface* m_database = nullptr;     // not owned
    EOSPFInterfaceStateMachine* m_ism = nullptr;  // not owned
    Map m_neighbors;
    int32_t m_nextIndex = 0;
};
