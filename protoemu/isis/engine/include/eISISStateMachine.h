// EISISStateMachine: the IS-IS engine of one emulated router on one
// interface at one level. The link-state database of the level owns it
// (through a shared pointer) and drives it from its event processing: it
// lists and starts it, hands it received PDUs and interface notices, and
// passes its statistics changes to it. This is the side the database relies
// on; hellos, adjacencies and flooding fill the operations in.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <memory>
#include <string>

#include "eComponentId.h"
#include "eIPAddress.h"
#include "eIPMaskedAddress.h"
#include "eISISNeighbor.h"
#include "eIsisLspId.h"

class EPort;
class EISISLinkStateDB;
class EIsisLSP;
class EEventDataISIS;

class EISISStateMachine {
public:
    static constexpr int kCounterCount = 52;

    // `path` is the interface's ID path followed by 1001 (level 1) or 1002
    // (level 2); level 1 gives a level-1 engine, any other value level 2.
    EISISStateMachine(EPort* port, EISISLinkStateDB* lsdb, const EmProto_EComponentId& path, int level);
    EISISStateMachine(const EISISStateMachine&) = delete;
    EISISStateMachine& operator=(const EISISStateMachine&) = delete;
    ~EISISStateMachine();

    void Start();
    void Stop();
    // A link notice (address unset) or an address notice of the interface.
    void OnInterfaceUp(const std::string& name, uint32_t mtu, int32_t ifIndex, int32_t hardwareType,
                       const EmProto_EIPMaskedAddress& address);
    void UnregisterListener();
    // A PDU received on the engine's interface.
    void ReceivePacket(const EEventDataISIS& payload);
    // Marks an LSP (or MGROUP PDU) for transmission on this circuit.
    void SetSRM(EIsisLSP& lsp, bool mgroup);
    // The adjacency whose neighbour has this interface address, or none.
    EISISNeighbor* FindAdjacencyByAddress(const EmProto_EIPAddress& address);
    void AdjacencyDown(EISISNeighbor* adjacency, uint32_t reason);

    // counters[index] += delta; the new value.
    int32_t AddToStatistic(int index, int32_t delta);
    int32_t GetStatistic(int index) const;

    // Local id of the interface: the element of the ID path before the
    // level's 1001 or 1002.
    uint32_t GetInterfaceLocalId() const;
    const EmProto_EComponentId& GetComponentId() const { return componentId; }
    int GetLevel() const { return level; }
    EISISLinkStateDB* GetLsdb() const { return lsdb; }

    // Set by Start, cleared by Stop; received PDUs are delivered only while
    // it is set.
    bool running = false;
    // Set when the database has taken the engine into its list.
    bool listed = false;

    // The LAN's designated IS as this circuit knows it (ISO 10589 8.4.5):
    // its LAN ID (system id and pseudonode byte, zero while unknown) and
    // whether this router is it.
    EIsisPseudonodeId lanId;
    bool isDis = false;
    // The circuit's neighbour records, in list order; owned.
    std::list<std::unique_ptr<EISISNeighbor>> neighbours;

private:
    EPort* port;
    EISISLinkStateDB* lsdb;  // not owned
    EmProto_EComponentId componentId;
    int level;
    std::array<int32_t, kCounterCount> counters{};
};
