// What one level's database keeps for its BGP-LS export to NSM (RFC 7752,
// RFC 9085, RFC 9514): the last request, whose id, name and kind byte every
// unsolicited message carries, whether unsolicited exports are on, and the
// form of a link it exports.
//
// Threads: written and read on the dispatcher thread of the database only
// (requests, engine callbacks and timers of the same delivery); no lock.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eIsisLspId.h"

class EmProto_ETrafficEngineeringData;

// A link as the database exports it (a BGP-LS Link NLRI with its
// attributes, RFC 7752 3.2, 3.3.2); addresses zero when absent.
struct EIsisBgpLsLink {
    EIsisPseudonodeId originator;      // the LSP's system id and pseudonode number
    EIsisPseudonodeId neighbor;
    int neighborKind = 0;              // 0 a system, 1 a pseudonode, else none
    uint32_t metric = 0;
    int metricWidth = 0;               // 0 narrow (1 byte), 1 wide (3 bytes), else none
    bool reverse = false;              // also the other direction
    uint8_t ipv4Interface[4] = {};
    uint8_t ipv4Neighbor[4] = {};
    uint8_t ipv6Interface[16] = {};
    uint8_t ipv6Neighbor[16] = {};
    uint8_t protectionType = 0;
    bool adjSidPresent = false;
    bool suppressAdjSid = false;
    bool adjSidLan = false;            // the LAN form, with adjSidNeighbor
    uint8_t adjSidNeighbor[6] = {};
    uint8_t adjSidFlags = 0;
    uint8_t adjSidWeight = 0;
    uint32_t adjSidValue = 0;
    std::vector<uint32_t> srlgs;
    // An End.X or LAN End.X SID record (RFC 9352 8.1, 8.2); its flag
    // byte as carried (the low five bits go out as the reserved byte).
    struct EndXSid {
        bool present = false;
        bool lan = false;
        uint16_t behavior = 0;  // host order
        uint8_t flags = 0;
        uint8_t algorithm = 0;
        uint8_t weight = 0;
        uint8_t neighbor[6] = {};  // the LAN form's neighbour
        uint8_t sid[16] = {};
    } endX;
    std::vector<uint8_t> linkMsd;      // (type, value) pairs
    bool hasLinkMsd = false;
    std::vector<uint16_t> topologies;  // of the LSP's multi-topology CLVs
    // The circuit's TE data (1088 to 1092) of a link of our own; not owned.
    const EmProto_ETrafficEngineeringData* te = nullptr;
    // A neighbour of our own is announced whether or not its addresses
    // are known; a link read from an LSP needs a pair of them.
    bool addressesOptional = false;
};

class EIsisBgpLsExport {
public:
    // A request was handled: every later unsolicited message answers to
    // it, and unsolicited exports are on from now on.
    void Remember(uint32_t requestId, const std::string& requestName)
    {
        bgpLsRequestId = requestId;
        bgpLsRequestName = requestName;
        bgpLsUpdateKind = 0x80;
        bgpLsExportEnabled = true;
    }

    uint32_t bgpLsRequestId = 0;
    std::string bgpLsRequestName;
    uint8_t bgpLsUpdateKind = 0;
    bool bgpLsExportEnabled = false;
    std::list<EmProto_EBlob> bgpLsList;
};
