// The two owners the route ranges hang below, as far as the route ranges
// read them: a neighbour range (path [3, id]) with its peer type, and an L3
// VPN site (its neighbour range's path, then [2, id]). The rest of the two
// classes grows with the tree.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"

namespace EBGP {

// Tags of the child lists in the BGP ID paths.
enum ConfigTag : uint32_t {
    kTagRouteRange = 1,
    kTagL3Site = 2,
    kTagVPNRouteRange = 2,
    kTagNeighborRange = 3,
    kTagMPLSRouteRange = 3,
    kTagUmhSelectionRouteRange = 29,
    kTagOpaqueRouteRange = 42,
    kTagOpaqueRouteImportFilters = 44,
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

    void GetIDPath(EmProto_EComponentId& path) const
    {
        path.Clear();
        path.Append(kTagNeighborRange);
        path.Append(m_localId);
    }

private:
    uint32_t m_localId = 0;
    int32_t m_peerType = kPeerInternal;
};

class ConfigL3Site : public EmProto_eHal::ConfigComponent2 {
public:
    uint32_t GetLocalId() const { return m_localId; }
    bool SetLocalId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ConfigNeighborRange* GetParent() const { return m_parent; }
    // A neighbour range becomes the parent, another component none; null
    // leaves it as it is.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        if (parent != nullptr) m_parent = dynamic_cast<const ConfigNeighborRange*>(parent);
    }

    void GetIDPath(EmProto_EComponentId& path) const
    {
        path.Clear();
        if (m_parent != nullptr) m_parent->GetIDPath(path);
        path.Append(kTagL3Site);
        path.Append(m_localId);
    }

private:
    const ConfigNeighborRange* m_parent = nullptr;
    uint32_t m_localId = 0;
};

}  // namespace EBGP
