// The SPB instance of an emulated router (IEEE 802.1aq, RFC 6329): its
// circuits, the handles of its CLVs and the values its SPB CLVs and hellos
// carry. The link-state database owns it in the SPB emulation.
#pragma once

#include <array>
#include <cstdint>
#include <list>
#include <map>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eISISLayer2State.h"
#include "eISISSPBTopologyRanges.h"
#include "eIsisLspId.h"
#include "eIsisLearnedTables.h"
#include "eUniqueIDMap.h"

struct CircuitNeighborRecord;
struct EIsisClvHandle;

// What the SPB CLVs of one remote system taught.
struct SpbLearnedNode {
    std::array<EmProto_EBlob, 4> values;
    std::map<uint32_t, EmProto_EBlob> entries;
};

// The members' order is their destruction order's reverse: the base-VID
// copies go before the byte strings, the handle lists after them.
struct SpbInstanceRecord {
    using BaseVidRanges = EmProto_EUniqueIDMap<EISISSPBBaseVIDRange, EmProto_eHal::ConfigComponent2 const*>;

    SpbInstanceRecord(uint16_t topologyId, const EmProto_EBlob& mcid1, const EmProto_EBlob& mcid2,
                      const EmProto_EBlob& mcid3, const EmProto_EBlob& mcid4, const BaseVidRanges& ranges)
        : mtId(topologyId), mcidValues{mcid1, mcid2, mcid3, mcid4}, baseVidRanges(ranges, nullptr)
    {
    }
    SpbInstanceRecord(const SpbInstanceRecord&) = delete;
    SpbInstanceRecord& operator=(const SpbInstanceRecord&) = delete;

    // Not owned: the circuit records go with the database's cleanup, the
    // handles with the fragments that hold them.
    std::vector<CircuitNeighborRecord*> spbCircuits;
    EIsisClvHandle* neighborClvHandle = nullptr;
    std::list<EIsisClvHandle*> capabilityClvHandles;
    uint32_t reportWord = 0;
    uint16_t reportHalfWord = 0;
    std::map<EIsisRouterId, SpbLearnedNode> learnedNodes;
    std::map<EIsisRouterId, std::pair<std::list<EIsisClvHandle*>, std::list<EIsisClvHandle*>>> nodeClvHandles;
    uint16_t mtId = 0;
    std::array<EmProto_EBlob, 4> mcidValues;
    EmProto_EBlob cistRootId;
    uint32_t cistExternalRootPathCost = 0;
    uint16_t bridgePriority = 0;
    uint32_t spSourceId = 0;  // low 20 bits
    uint32_t linkMetric = 0;
    uint16_t numberOfPorts = 0;
    uint16_t portId = 0;
    uint16_t numberOfTrees = 0;
    bool vFlag = false;
    // While set, further SPB topology ranges are not merged.
    bool rangeApplied = true;
    BaseVidRanges baseVidRanges;
    std::map<uint16_t, uint32_t> ectByBaseVid;
    // The bridges received LSPs taught; capabilityClvHandles are the SPB
    // instance CLVs of the own LSP. Learned under lsdbLock
    // (eIsisLearnedTables.h).
    std::map<EIsisRouterId, SpbRemoteBridge> remoteBridges EM_GUARDED_BY(isisLearnedTables);
};
