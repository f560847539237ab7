// A BGP auto-discovery VPLS range of a neighbour range (RFC 6074; tag 46):
// VPLS ID, route target and route distinguisher, each with a step of its
// own value's type.
#pragma once

#include <cstdint>

#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eVPLSId.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigAdVplsRange : public EmProto_eHal::ConfigLeaf<ConfigAdVplsRange, ConfigNeighborRange> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigAdVplsRange, ConfigNeighborRange>;
    static constexpr uint32_t kListId = kTagAdVplsRange;
    static constexpr int kVersion = 3;
    // The range's part of the daemon message.
    static constexpr unsigned kEncodedSize = 60;
    static constexpr EmProto_eHal::FieldClamp kCountRule{.min = 1, .max = 0xFFFF};

    ConfigAdVplsRange();
    ConfigAdVplsRange(const ConfigAdVplsRange& other);
    ConfigAdVplsRange& operator=(const ConfigAdVplsRange& other);
    ~ConfigAdVplsRange() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }

    bool GetFlag5() const { return m_flag5; }
    void SetFlag5(bool v) { m_flag5 = v; }
    bool GetFlag11() const { return m_flag11; }
    void SetFlag11(bool v) { m_flag11 = v; }
    uint16_t GetFlags() const { return m_flags; }
    void SetFlags(uint16_t v) { m_flags = v; }
    uint32_t GetCount() const { return m_count; }
    void SetCount(uint32_t v) { m_count = kCountRule(v); }
    uint32_t GetVsiIdAssignedNumber() const { return m_vsiIdAssignedNumber; }
    void SetVsiIdAssignedNumber(uint32_t v) { m_vsiIdAssignedNumber = v; }

    // Each value gives its step its type: the message encodes a step in
    // its value's form.
    const EmProto_eHal::EVPLSId& GetVplsId() const { return m_vplsId; }
    void SetVplsId(const EmProto_eHal::EVPLSId& id);
    const EmProto_eHal::EVPLSId& GetVplsIdStep() const { return m_vplsIdStep; }
    void SetVplsIdStep(const EmProto_eHal::EVPLSId& step);
    const EVPN::ConfigRouteDistinguisher& GetRouteTarget() const { return m_routeTarget; }
    void SetRouteTarget(const EVPN::ConfigRouteDistinguisher& rt);
    const EVPN::ConfigRouteDistinguisher& GetRouteTargetStep() const { return m_routeTargetStep; }
    void SetRouteTargetStep(const EVPN::ConfigRouteDistinguisher& step);
    const EVPN::ConfigRouteDistinguisher& GetRouteDistinguisher() const { return m_routeDistinguisher; }
    void SetRouteDistinguisher(const EVPN::ConfigRouteDistinguisher& rd);
    const EVPN::ConfigRouteDistinguisher& GetRouteDistinguisherStep() const { return m_routeDistinguisherStep; }
    void SetRouteDistinguisherStep(const EVPN::ConfigRouteDistinguisher& step);

    unsigned GetEncodedSize() const { return kEncodedSize; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigAdVplsRange>& Fields();

private:
    static void AfterRead(ConfigAdVplsRange& range, unsigned version);

    bool m_enabled = false;
    bool m_flag5 = true;
    bool m_flag11 = true;
    uint16_t m_flags = 0;
    uint32_t m_count = 1;
    uint32_t m_vsiIdAssignedNumber = 0;
    EmProto_eHal::EVPLSId m_vplsId;
    EmProto_eHal::EVPLSId m_vplsIdStep;
    EVPN::ConfigRouteDistinguisher m_routeTarget;
    EVPN::ConfigRouteDistinguisher m_routeTargetStep;
    EVPN::ConfigRouteDistinguisher m_routeDistinguisher;
    EVPN::ConfigRouteDistinguisher m_routeDistinguisherStep;
};

}  // namespace EBGP
