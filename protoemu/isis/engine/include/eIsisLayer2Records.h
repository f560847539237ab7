// EIsisLayer2Records: what one level's database keeps of the layer-2
// emulations for the parts that build, learn and report them: the per-VLAN
// topologies of DCE (mode 1), the SPB instance and its ECT algorithms (mode
// 2), the TRILL topology ranges (mode 3), what the TRILL and SPB hellos keep
// of the port, the nickname count, and the DCE neighbour with the
// topologies it lists and shares. The layer-2 parts reach it through their
// view (eIsisLayer2View.h).
//
// Threads: those of the database; the dispatcher thread writes it while it
// delivers one event. No lock of its own: a record the learned-information
// reports walk (a topology of perVlanRecords, spbInstance, l2TopologyRanges)
// is made whole before it is set here and unset before it is freed, under
// the store's lsdbLock, which the reports hold; the dispatcher, the only
// writer, reads these pointers without it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "eISISLayer2PortData.h"
#include "eIsisLspId.h"

struct SpbInstanceRecord;
struct DCETopologyState;
struct TRILLState;

struct EIsisLayer2Records {
    static constexpr unsigned kVlanCount = 4096;

    EIsisLayer2Records() = default;
    EIsisLayer2Records(const EIsisLayer2Records&) = delete;
    EIsisLayer2Records& operator=(const EIsisLayer2Records&) = delete;

    std::unique_ptr<DCETopologyState*[]> perVlanRecords;  // mode 1: kVlanCount entries
    SpbInstanceRecord* spbInstance = nullptr;             // mode 2; owned
    std::array<uint32_t, 16> spbEctAlgorithms{};
    TRILLState* l2TopologyRanges = nullptr;  // mode 3; owned
    // --- what the TRILL (mode 3) and SPB (mode 2) hellos keep of the port ---
    EISISTRILLPortData trillPortData;
    SpbPortData spbPortData;
    int32_t nicknameCount = 0;
    // DCE (mode 1): the hellos' sender, the topologies it lists, those it
    // shares with the router now and before.
    EIsisRouterId dceNeighbourSystemId;
    std::vector<uint16_t> receivedTopologies;
    std::vector<uint16_t> commonTopologies;
    std::vector<uint16_t> previousCommonTopologies;
    std::set<EIsisRouterId> dceLearnedSwitches;  // counted as learned, until they expire
    std::vector<uint16_t> lastMtTopologyIds;     // of the last received multi-topology CLV

protected:
    ~EIsisLayer2Records() = default;
};
