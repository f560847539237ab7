// ELDPRouter: an emulated LDP router of the LDP configuration, as far as
// its L2 VPN tree: the list of L2 interface ranges it signals pseudowires
// for, and its place in the configuration tree.
//
// Every member is defined here: the library has no sources yet. An
// interface range takes the router as its parent through the holder
// interface of the VPN library, which knows nothing of LDP; this library
// links the VPN library, never the reverse.
#pragma once

#include <cstdint>
#include <vector>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eUniqueIDMapComponent.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2InterfaceRangeHolder.h"

class ELDPRouter : public EVPN::ConfigL2InterfaceRangeHolder {
public:
    static constexpr uint32_t kListId = 1;  // the router list's ID in the LDP root
    using InterfaceRangeList = EmProto_eHal::EUniqueIDMapComponent2<EVPN::ConfigL2InterfaceRange>;

    ELDPRouter() { m_interfaceRanges.SetParent(this); }
    // The local ID and a deep copy of the interface ranges; not the parent.
    ELDPRouter(const ELDPRouter& other)
        : ConfigL2InterfaceRangeHolder(other), m_localId(other.m_localId), m_interfaceRanges(other.m_interfaceRanges, nullptr)
    {
        m_interfaceRanges.SetParent(this);
    }
    ELDPRouter& operator=(const ELDPRouter& other)
    {
        if (this != &other) {
            m_localId = other.m_localId;
            m_interfaceRanges.Assign(other.m_interfaceRanges);
        }
        return *this;
    }
    ~ELDPRouter() override {}

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    // The LDP root that holds the router; not owned.
    const EmProto_eHal::ConfigComponent2* GetParent() const { return m_parent; }
    // Null keeps the parent.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent)
    {
        if (parent != nullptr) m_parent = parent;
    }

    // Below the LDP root (ID 0) the router list (1) and the router's ID.
    void GetIDPath(std::vector<uint32_t>& path) const override
    {
        path.clear();
        if (m_parent != nullptr) path.push_back(0);
        path.push_back(kListId);
        path.push_back(m_localId);
    }

    void GetIDPath(EmProto_EComponentId& path) const
    {
        std::vector<uint32_t> ids;
        GetIDPath(ids);
        path = EmProto_EComponentId(ids);
    }

    InterfaceRangeList& GetInterfaceRanges() { return m_interfaceRanges; }
    const InterfaceRangeList& GetInterfaceRanges() const { return m_interfaceRanges; }

private:
    uint32_t m_localId = 0;
    const EmProto_eHal::ConfigComponent2* m_parent = nullptr;
    InterfaceRangeList m_interfaceRanges;
};
