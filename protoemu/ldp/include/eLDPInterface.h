// ELDPInterface: one LDP interface of an emulated LDP router, as far as the
// holder of its targeted peers and ATM label ranges.
#pragma once

#include <cstdint>

#include "eComponentId.h"
#include "eConfigComponent.h"
#include "eLDPAtmLabelRangeComponent.h"
#include "eLDPTargetedPeer.h"
#include "eUniqueIDMapComponent.h"

class ELDPRouter;

class ELDPInterface : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr uint32_t kListId = 1;  // the list's tag in its router
    using TargetedPeerList = EmProto_eHal::EUniqueIDMapComponent2<ELDPTargetedPeer>;
    using AtmLabelRangeList = EmProto_eHal::EUniqueIDMapComponent2<ELDPAtmLabelRangeComponent>;

    ELDPInterface();
    // The local ID and deep copies of both lists; not the parent.
    ELDPInterface(const ELDPInterface& other);
    ELDPInterface& operator=(const ELDPInterface& other);
    ~ELDPInterface() override;

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ELDPRouter* GetParent() const { return m_parent; }
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void GetIDPath(EmProto_EComponentId& path) const;

    TargetedPeerList& GetTargetedPeers() { return m_targetedPeers; }
    const TargetedPeerList& GetTargetedPeers() const { return m_targetedPeers; }
    AtmLabelRangeList& GetAtmLabelRanges() { return m_atmLabelRanges; }
    const AtmLabelRangeList& GetAtmLabelRanges() const { return m_atmLabelRanges; }

private:
    uint32_t m_localId = 0;
    const ELDPRouter* m_parent = nullptr;  // not owned
    TargetedPeerList m_targetedPeers;
    AtmLabelRangeList m_atmLabelRanges;
};
