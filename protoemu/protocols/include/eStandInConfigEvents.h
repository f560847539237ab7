// The configuration events of the protocols whose configuration classes do
// not exist yet, beside their recording roots (eStandInRoots.h): a command
// the server applied to the root, and the root. BGP's event also carries the
// address families a change added to and removed from a neighbour range's
// filter lists.
#pragma once

#include <list>

#include "eConfigEvent.h"
#include "eProtocolName.h"

class EBGPServer;
namespace EIGRP { class ConfigEigrpServer; }
namespace BFD { class ConfigBFDServer; }
namespace CFM { class ConfigCFMServer; }
namespace LACP { class ConfigLACPServer; }
namespace ELMI { class ConfigELMIServer; }
namespace OpenFlow { class ConfigOpenFlowServer; }

namespace EmProto_eHal {

EMPROTO_CONFIG_EVENT_CLASS(ConfigEventEigrp, EIGRP::ConfigEigrpServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventBFD, BFD::ConfigBFDServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventCFM, CFM::ConfigCFMServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventLACP, LACP::ConfigLACPServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventELMI, ELMI::ConfigELMIServer);
EMPROTO_CONFIG_EVENT_CLASS(ConfigEventOpenFlow, OpenFlow::ConfigOpenFlowServer);

using FamilyList = std::list<EmProto_ConfigAddressFamilyId>;

class ConfigEventBGP : public EmProto_ConfigEventFor<ConfigEventBGP, EBGPServer> {
public:
    using Base = EmProto_ConfigEventFor<ConfigEventBGP, EBGPServer>;

    ConfigEventBGP() { Clear(); }
    // From any event: its base part, and the rest when it is a BGP event.
    explicit ConfigEventBGP(const EmProto_ConfigEvent& other)
    {
        Clear();
        Copy(other);
    }
    ConfigEventBGP(const ConfigEventBGP& other) = default;
    using Base::operator=;
    ConfigEventBGP& operator=(const ConfigEventBGP& other)
    {
        Assign(other);
        return *this;
    }

    void Clear() override;
    void Assign(const ConfigEventBGP& other) override;

    // With the list after an edit and a copy of it before: families that
    // are in both cancel out; a unicast family whose option bytes changed is
    // reported only as added.
    void SetFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies);
    void SetCapabilitiesFilterFamilies(const FamilyList& newFamilies, const FamilyList& oldFamilies);

    bool FilterFamiliesChanged() const { return m_filterChanged; }
    const FamilyList& GetAddedFilterFamilies() const { return m_addedFilter; }
    const FamilyList& GetRemovedFilterFamilies() const { return m_removedFilter; }
    bool CapabilitiesFilterFamiliesChanged() const { return m_capabilitiesChanged; }
    const FamilyList& GetAddedCapabilitiesFilterFamilies() const { return m_addedCapabilities; }
    const FamilyList& GetRemovedCapabilitiesFilterFamilies() const { return m_removedCapabilities; }

private:
    bool m_filterChanged = false;
    FamilyList m_addedFilter;
    FamilyList m_removedFilter;
    bool m_capabilitiesChanged = false;
    FamilyList m_addedCapabilities;
    FamilyList m_removedCapabilities;
};

}  // namespace EmProto_eHal
