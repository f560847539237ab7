// EIsisRouterSettings: the settings one level's database copies from its
// router's configuration when it is built (and from the router's first
// interface): the emulation mode, the metric style and traffic
// engineering, the LSP header bits, authentication, segment routing and
// the adjacency SID. It is a part the database is made of; the parts read
// it, the configuration's edits change it.
//
// Threads: written on the dispatcher thread of the database while it is
// built or edited, read on that thread; no lock.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eComponentId.h"

struct EIsisRouterSettings {
    uint8_t emulationMode = 0;
    bool wideMetrics = false;
    bool teEnabled = false;
    EmProto_EBlob teRouterId;
    bool teRouterIdRoute = true;
    bool multiTopologyEnabled = false;
    uint8_t maxAreaAddresses = 0;
    // The LSP header (ISO 10589 9.9): IS type, attached, partition repair
    // and overload bits.
    int32_t routerIsType = 0;
    bool attachedBit = true;
    bool partitionRepairBit = false;
    bool overloadBit = false;
    int32_t l1AuthType = 0;
    int32_t l2AuthType = 0;
    std::string l1AuthKey;
    std::string l2AuthKey;
    bool srEnabled = false;
    std::vector<uint32_t> srAlgorithms;
    std::vector<uint8_t> srAlgorithmBytes;
    uint32_t srAlgorithmCount = 0;
    bool srv6Enabled = false;
    // Learned-information labels of SR indexes come from the SRGB of the
    // neighbour (set) or of each LSP's originator.
    bool useNeighborSrgb = true;
    // From the router's first interface.
    EmProto_EComponentId firstInterfaceId;
    int32_t firstInterfaceNetworkType = 0;
    bool adjSidEnabled = false;
    uint32_t adjSidValue = 9001;  // a 20-bit label with the V flag, else an index
    bool adjSidBFlag = false;
    bool adjSidVFlag = false;
    bool adjSidLFlag = false;
    bool adjSidSFlag = false;
    bool adjSidPFlag = false;
    uint32_t adjSidWeight = 0;
    // The Adj-SID F flag: given, or by family.
    bool adjSidFFlagOverride = false;
    bool adjSidFFlagValue = false;
};
