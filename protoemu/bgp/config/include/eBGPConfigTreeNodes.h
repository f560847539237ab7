// The tags of the BGP ID paths, and the neighbour range (path [3, id]) as
// far as its children read it: its ID and peer type. The rest of the class
// grows with the tree.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eIPAddress.h"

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

class ConfigNeighborRange : public EmProto_eHal::ConfigComponent2 {
public:
    enum PeerType : int32_t { kPeerInternal = 0, kPeerExternal = 1 };

    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    int32_t GetPeerType() const { return m_peerType; }
    void SetPeerType(int32_t type) { m_peerType = type; }
    // The address the range's sessions leave from, as its EVPN instances
    // take it for their distinguishers.
    const EmProto_EIPAddress& GetEffectiveLocalAddress() const { return m_localAddress; }
    void SetLocalAddress(const EmProto_EIPAddress& address) { m_localAddress = address; }
    uint32_t GetBgpId() const { return m_bgpId; }
    void SetBgpId(uint32_t id) { m_bgpId = id; }

    void GetIDPath(EmProto_EComponentId& path) const
    {
        path.Clear();
        path.Append(kTagNeighborRange);
        path.Append(m_localId);
    }

private:
    uint32_t m_localId = 0;
    int32_t m_peerType = kPeerInternal;
    EmProto_EIPAddress m_localAddress;
    uint32_t m_bgpId = 0;
};

// The L3 VPN site: eBGPConfigL3Site.h.
class ConfigL3Site;

}  // namespace EBGP
