// ConfigL3Site: an L3 VPN site of the VPN model, as far as the BGP L3 site
// builds itself from one: its ID and enabled flag, its four route-target
// lists (route targets, import route targets and their two multicast
// twins) and its route ranges by position.
#pragma once

#include <cstdint>
#include <list>
#include <vector>

#include "eVPNConfigRouteDistinguisher.h"
#include "eVPNConfigRouteRange.h"

namespace EVPN {

class ConfigL3Site {
public:
    using TargetList = std::list<ConfigRouteDistinguisher>;

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    const TargetList& GetRouteTargets() const { return m_routeTargets; }
    void SetRouteTargets(const TargetList& list) { m_routeTargets = list; }
    const TargetList& GetImportRouteTargets() const { return m_importRouteTargets; }
    void SetImportRouteTargets(const TargetList& list) { m_importRouteTargets = list; }
    const TargetList& GetUmhRouteTargets() const { return m_umhRouteTargets; }
    void SetUmhRouteTargets(const TargetList& list) { m_umhRouteTargets = list; }
    const TargetList& GetUmhImportRouteTargets() const { return m_umhImportRouteTargets; }
    void SetUmhImportRouteTargets(const TargetList& list) { m_umhImportRouteTargets = list; }

    unsigned GetRouteRangeCount() const { return static_cast<unsigned>(m_routeRanges.size()); }
    // Null past the end.
    const ConfigRouteRange* GetRouteRangeAt(unsigned position) const
    {
        return position < m_routeRanges.size() ? &m_routeRanges[position] : nullptr;
    }
    void AddRouteRange(const ConfigRouteRange& range) { m_routeRanges.push_back(range); }

private:
    uint32_t m_localId = 0;
    bool m_enabled = false;
    TargetList m_routeTargets;
    TargetList m_importRouteTargets;
    TargetList m_umhRouteTargets;
    TargetList m_umhImportRouteTargets;
    std::vector<ConfigRouteRange> m_routeRanges;
};

}  // namespace EVPN
