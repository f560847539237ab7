// What the link-state database keeps for the layer-2 emulations: per DCE
// topology (VLAN) its nicknames, remote switches, broadcast root and FTAGs
// (RFC 7176 2.3), the TRILL RBridge table with the tree-root CLV, the
// per-range records of the MAC reachability (RFC 6165) and group address
// (RFC 7176 2.1) CLVs, and the interested-VLAN sub-CLVs placed in the
// router's capability CLVs. Every handle held here names a CLV that is in
// the own LSPs or MGROUP PDUs; removing the CLV and forgetting the handle
// go together.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <set>
#include <vector>

#include "eComponentId.h"
#include "eISISL2TopologyRanges.h"
#include "eISISLayer2Clv.h"
#include "eIsisLspId.h"
#include "eIsisLearnedTables.h"
#include "eIsisOwnLspFwd.h"
#include "eMACAddress.h"
#include "eIPAddress.h"

struct CircuitNeighborRecord;
struct EIsisClvHandle;

// One nickname as a switch advertises it (nickname sub-CLV, RFC 7176
// 2.3.2).
struct L2NicknameEntry {
    EIsisRouterId systemId;
    uint16_t treeRootPriority = 0;
    uint16_t nickname = 0;
    uint8_t nicknamePriority = 0;
};

// Highest first: higher tree-root priority, then higher system id, then
// higher nickname.
bool L2NicknameHigher(const L2NicknameEntry& a, const L2NicknameEntry& b);

struct NicknameOwner {
    EIsisRouterId systemId;
    uint16_t treeRootPriority = 0;
};

// A switch of a DCE topology learned from its LSPs.
struct DCERemoteSwitch {
    uint32_t lastReceived = 0;  // tick of the last LSP that refreshed it
    uint32_t sequenceNumber = 0;
    uint8_t lspNumber = 0;
    std::vector<L2NicknameEntry> nicknames;
    std::vector<uint16_t> trees;
    uint16_t priority = 0;  // 0: none known
    uint8_t nicknameLspNumber = 0;
};

struct DCEBroadcastRoot {
    std::vector<L2NicknameEntry> nicknames;  // the candidates, highest first
    std::vector<uint16_t> trees;             // the tree-root nicknames
    EIsisRouterId systemId;
    uint16_t priority = 0;
    uint16_t nickname = 0;
    bool rootKnown = false;   // another switch is the root
    bool selfIsRoot = false;  // the root CLV is in the own LSPs exactly while set
};

struct InterestedVlanRangeRecord;

// One interested-VLAN sub-CLV in a capability CLV: its position among the
// CLV's interested-VLAN sub-CLVs is its position in the handle's
// interestedVlanRefs.
struct InterestedVlanPiece {
    InterestedVlanRangeRecord* record = nullptr;
    EIsisClvHandle* placement = nullptr;
    uint32_t vlanIndex = 0;
    uint32_t length = 0;  // the sub-CLV's value length
};

struct InterestedVlanRangeRecord {
    EmProto_EComponentId componentId;
    std::vector<InterestedVlanPiece*> lspPieces;
    std::vector<InterestedVlanPiece*> mgroupPieces;
};

// The database's record of one DCE topology (VLAN), made for a configured
// topology (active) or one a received LSP named (not active).
struct DCETopologyState {
    DCETopologyState() = default;
    DCETopologyState(const DCETopologyState&) = delete;
    DCETopologyState& operator=(const DCETopologyState&) = delete;
    // Frees the interested-VLAN records; the handles go with the
    // fragments that hold them.
    ~DCETopologyState();

    std::vector<CircuitNeighborRecord*> circuits;  // owned, sorted by neighbour id
    EIsisClvHandle* neighborClvHandle = nullptr;   // owned

    // What the learned-information reports read of the topology (whether
    // it is configured, its switches, the owners of their nicknames, the
    // broadcast root with its trees, the FTAGs) changes and is read under
    // lsdbLock (eIsisLearnedTables.h), by the dispatcher too; the rest is
    // the dispatcher's alone.
    bool active EM_GUARDED_BY(isisLearnedTables) = false;
    uint16_t topologyId = 0;
    std::vector<L2NicknameEntry> ownNicknames;
    std::map<EIsisRouterId, DCERemoteSwitch> remoteSwitches EM_GUARDED_BY(isisLearnedTables);
    std::map<uint16_t, NicknameOwner> nicknameOwners EM_GUARDED_BY(isisLearnedTables);
    std::map<EIsisRouterId, std::vector<L2NicknameEntry>> switchNicknames;
    DCEBroadcastRoot broadcastRoot EM_GUARDED_BY(isisLearnedTables);
    std::map<uint16_t, EISISFTAGRecord> ftagTable EM_GUARDED_BY(isisLearnedTables);  // keyed by the root nickname
    uint16_t treeCount = 0;
    uint32_t ftagBase = 0;
    uint16_t nextTreeNumber = 1;
    bool ftagEnabled = false;
    EIsisClvHandle* rootClvPlacement = nullptr;    // topology 0
    EIsisClvHandle* mtRootClvPlacement = nullptr;  // other topologies
    // The nickname capability CLV the hello side keeps, with its sub-CLVs.
    EIsisClvHandle* nicknameClvPlacement = nullptr;
    // The own capability CLVs: router capability (topology 0) and MT
    // capability (others), in LSPs and in MGROUP PDUs.
    EISISCapabilityPlacements lspCapabilityPlacements;
    EISISCapabilityPlacements lspMtCapabilityPlacements;
    EISISCapabilityPlacements mgroupCapabilityPlacements;
    EISISCapabilityPlacements mgroupMtCapabilityPlacements;
    std::vector<InterestedVlanRangeRecord*> interestedVlanRecords;  // owned, by component id
    EISISL2InterestedVLANRangesMap interestedVlanRanges;              // copies of the range's
    // The configured range's component id of each copy (the copies have
    // no owner).
    std::map<const EISISL2InterestedVLANRanges*, EmProto_EComponentId> interestedVlanRangeIds;

    // What the LSP being received brings for the topology.
    uint16_t receivedPriority = 0;
    std::vector<L2NicknameEntry> receivedNicknames;
    std::vector<EISISSubClvFTAG> receivedFtags;
    std::vector<EISISSubClvFTAGMT> receivedFtagsMT;
    std::vector<uint16_t> receivedTrees;
    bool nicknamesReceived = false;
    bool ftagsReceived = false;
    bool treesReceived = false;
    bool lspChanged = false;
};

// One nickname of the RBridge table: the router's own (zero origin, zero
// LSP id, receivedTime 0) or one a received LSP announced.
struct RBridgeEntry {
    EIsisRouterId systemId;
    uint16_t treeRootPriority = 0;
    uint16_t nickname = 0;
    uint8_t nicknamePriority = 0;
    EIsisRouterId originSystemId;
    EIsisLspId lspId;
    uint32_t receivedTime = 0;    // tick of its reception; 0 for entries never removed on receipt
    uint32_t sequenceNumber = 0;  // of the LSP that brought it
    uint16_t spare = 0;
};

// Ascending by tree-root priority, then system id, then nickname: the last
// entry is the broadcast root candidate.
struct RBridgeOrder {
    bool operator()(const RBridgeEntry& a, const RBridgeEntry& b) const;
};

struct TRILLState {
    TRILLState() = default;
    TRILLState(const TRILLState&) = delete;
    TRILLState& operator=(const TRILLState&) = delete;
    ~TRILLState();

    uint16_t topologyId = 0;
    bool configured = false;
    // The RBridge table and the tree count, which the learned-information
    // reports and the TRILL OAM answers read, change and are read under
    // lsdbLock (eIsisLearnedTables.h), by the dispatcher too.
    std::set<RBridgeEntry, RBridgeOrder> rbridges EM_GUARDED_BY(isisLearnedTables);
    // One entry per RBridge whose LSP was received (counted as learned),
    // with what was learned of it by LSP number.
    std::map<EIsisRouterId, std::map<uint8_t, uint32_t>> knownRBridges;
    uint16_t treeCount EM_GUARDED_BY(isisLearnedTables) = 0;
    EISISL2InterestedVLANRangesMap interestedVlanRanges;
    EIsisClvHandle* treeRootPlacement = nullptr;
    EIsisRouterId treeRootSystemId;  // the system whose LSP holds it
    // The router-capability CLVs of the nicknames and interested VLANs.
    EISISCapabilityPlacements capabilityPlacements;
    std::vector<InterestedVlanRangeRecord*> interestedVlanRecords;  // owned, by component id
    std::map<const EISISL2InterestedVLANRanges*, EmProto_EComponentId> interestedVlanRangeIds;
};

// The CLVs built for one configured MAC or group range, one item per CLV.
struct L2RangeRecord;
struct L2RangeItem {
    EIsisClvHandle* placement = nullptr;
    L2RangeRecord* record = nullptr;
    uint32_t firstIndex = 0;  // of the range's first object the CLV carries (group ranges: group)
    uint32_t endIndex = 0;    // after its last one
    uint32_t firstSource = 0;  // group ranges: the source index at both ends
    uint32_t endSource = 0;
};

struct L2RangeRecord {
    L2RangeRecord() = default;
    L2RangeRecord(const L2RangeRecord&) = delete;
    L2RangeRecord& operator=(const L2RangeRecord&) = delete;
    ~L2RangeRecord();
    EmProto_EComponentId componentId;
    uint32_t count = 0;
    std::vector<L2RangeItem*> items;  // owned
};

// A remote SPB bridge learned from its LSPs (RFC 6329).
struct SpbBaseVidEntry {
    EmProto_EMACAddress bmac;
    uint8_t tupleFlags = 0;
    uint32_t ectAlgorithm = 0;
    std::vector<EISISSPBMISidEntry> isids;
};

struct SpbRemoteBridge {
    uint32_t lastReceived = 0;
    uint32_t sequenceNumber = 0;
    uint16_t bridgePriority = 0;
    uint32_t spbMetric = 0;  // toward this router; 0 for none
    std::map<uint16_t, SpbBaseVidEntry> baseVids;
};
