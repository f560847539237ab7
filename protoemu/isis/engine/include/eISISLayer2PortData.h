// What the layer-2 emulations keep of a level's port for its hellos: the
// TRILL view of the link (RFC 6325, 7176, 7177: neighbour RBridges with
// their adjacency states, VLANs and MTU tests, the appointed forwarders,
// the pseudonode bypass, port inhibition) and the SPB parameters the
// neighbour bridge announced (IEEE 802.1aq 28.12: MCIDs, base VIDs with
// their ECT algorithms). The link-state database of the level holds one of
// each; its interface engines read and change them.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "eISISLayer2Clv.h"
#include "eIsisLspId.h"

// One neighbour RBridge of the link as its hellos show it.
struct TrillNeighbour {
    enum State : uint16_t { kDetect = 0, kTwoWay = 1, kReport = 2 };

    EIsisRouterId mac;
    // Its VLAN-and-flags sub-TLV (RFC 7176 4.4.2).
    uint16_t portId = 0;
    uint16_t senderNickname = 0;
    uint16_t outerVlan = 0;
    uint16_t designatedVlan = 0;
    uint8_t af = 0;
    uint8_t tr = 0;
    uint8_t ac = 0;
    uint8_t vm = 0;
    uint8_t by = 0;
    // The VLANs it announces as enabled, and those it is appointed for.
    std::vector<uint16_t> enabledVlans;
    std::vector<uint16_t> appointedVlans;
    // RFC 7177 4: the MTU its acknowledgement showed; flags bit 0 is a
    // failed test.
    uint16_t mtu = 0;
    uint8_t mtuFailedFlags = 0;
    uint16_t mtuProbesSent = 0;
    uint16_t state = kDetect;
};

struct AppointedForwarder {
    uint16_t nickname = 0;
    uint16_t startVlan = 0;
    uint16_t endVlan = 0;
};

// A nickname the level knows; owner 0 marks one of the router's own.
struct TrillNicknameEntry {
    EIsisRouterId systemId;
    uint16_t nickname = 0;
    uint32_t owner = 0;
};

struct EISISTRILLPortData {
    // The record of a system id, made empty when there is none.
    TrillNeighbour& FindOrAddNeighbour(const EIsisRouterId& systemId) { return trillNeighbours[systemId]; }
    // The router's own nickname (owner 0) for `systemId`, 0 when none is
    // known.
    uint16_t OwnNickname(const EIsisRouterId& systemId) const;
    bool IsOwnNickname(uint16_t nickname) const;
    // Enables a VLAN on the port, keeping the list ascending and each VLAN
    // once.
    void EnableVlan(uint16_t vlan);

    std::map<EIsisRouterId, TrillNeighbour> trillNeighbours;
    std::vector<TrillNicknameEntry> nicknames;
    // Ascending, each VLAN once.
    std::vector<uint16_t> enabledVlans;
    std::vector<uint16_t> selfForwardedVlans;
    std::vector<AppointedForwarder> appointedForwarders;
    bool bypassPseudonode = false;
    EIsisPseudonodeId bypassedNeighbour;
    bool accessPort = false;
    bool vlanMapping = false;
    bool trunkPort = false;
    uint16_t mtId = 0;
    // 1, 3 or 4; any other value appoints no one.
    uint16_t forwarderRule = 1;
    uint16_t forwarderVlanLimit = 0;
    bool portInhibited = false;
    bool designatedVlanMismatch = false;
    // RFC 7177 4: neighbours are tested with probes of probeSize bytes,
    // probeLimit of them each, before their adjacency is reported.
    bool mtuProbing = false;
    uint16_t mtuProbeLimit = 3;
    uint32_t mtuProbeSize = 1470;
};

// What one neighbour bridge announced in its hellos.
struct SpbNeighbourRecord {
    struct BaseVid {
        uint32_t ectAlgorithm = 0;
        uint8_t flags = 0;
    };
    EISISSPBMMCID mcid;
    EISISSPBMMCID auxMcid;
    std::map<uint16_t, BaseVid> baseVids;
};

struct SpbPortData {
    // The one neighbour bridge an SPB interface has.
    EIsisRouterId neighbourSystemId;
    std::map<EIsisRouterId, SpbNeighbourRecord> neighbours;
    // The router's own base VIDs with their ECT algorithms.
    std::map<uint16_t, uint32_t> ownBaseVids;
    // Hellos without SPB sub-CLVs are taken.
    bool admitHellosWithoutSpb = false;
};
