// The tags of the BGP ID paths and the peer types of a neighbour range.
#pragma once

#include <cstdint>

namespace EBGP {

// Tags of the child lists in the BGP ID paths.
enum ConfigTag : uint32_t {
    kTagRouteRange = 1,
    kTagL3Site = 2,
    kTagVPNRouteRange = 2,
    kTagNeighborRange = 3,
    kTagMPLSRouteRange = 3,
    kTagUserDefinedRoute = 4,
    kTagL2LabelBlock = 8,
    kTagL2MacRange = 9,
    kTagReceiverSite = 18,
    kTagSenderSite = 19,
    kTagUmhSelectionRouteRange = 29,
    kTagOpaqueRouteRange = 42,
    kTagL2Site = 35,
    kTagEthernetSegment = 52,
    kTagEvpnInstance = 1,
    kTagBroadcastDomain = 1,
    kTagEvpnMacRange = 2,
    kTagEvpnIPAddress = 10,
    kTagEvpnInstanceMacRange = 100,
    kTagOpaqueRouteImportFilters = 44,
    kTagAdVplsRange = 46,
    kTagUserDefinedAfiSafi = 47,
};

// The peer types of a neighbour range (eBGPConfigNeighborRange.h).
struct NeighborPeerTypes {
    enum PeerType : int32_t { kPeerInternal = 0, kPeerExternal = 1 };
};

class ConfigNeighborRange;

// The L3 VPN site: eBGPConfigL3Site.h.
class ConfigL3Site;

}  // namespace EBGP
