// ConfigRouteRange: a block of IP routes advertised into one VPN (RFC
// 4364): the routes, the route distinguisher of the first route with the
// rule by which it varies over the routes, and the label space of the
// block. Embedded in the BGP VPN and UMH-selection route ranges.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eConfigLabelSpace.h"
#include "eVPNConfigRouteDistinguisher.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigRouteRange {
public:
    static constexpr int kVersion = 4;
    // Which part of the distinguisher varies over the routes.
    enum DistinguisherMode : uint32_t { kModeAdministrator = 0, kModeAssignedNumber = 1 };

    ConfigRouteRange() = default;
    ConfigRouteRange(const ConfigRouteRange& other) = default;
    ConfigRouteRange& operator=(const ConfigRouteRange& other) = default;
    ~ConfigRouteRange() = default;

    uint32_t GetLocalId() const { return m_localId; }
    void SetLocalId(uint32_t id) { m_localId = id; }
    EmProto_EAnyIpRouteRange& GetRouteRange() { return m_routeRange; }
    const EmProto_EAnyIpRouteRange& GetRouteRange() const { return m_routeRange; }
    void SetRouteRange(const EmProto_EAnyIpRouteRange& range) { m_routeRange = range; }
    ConfigRouteDistinguisher& GetRouteDistinguisher() { return m_routeDistinguisher; }
    const ConfigRouteDistinguisher& GetRouteDistinguisher() const { return m_routeDistinguisher; }
    void SetRouteDistinguisher(const ConfigRouteDistinguisher& rd) { m_routeDistinguisher = rd; }
    // The number of distinct distinguishers the routes cycle through.
    uint32_t GetDistinguisherCount() const { return m_distinguisherCount; }
    void SetDistinguisherCount(uint32_t count) { m_distinguisherCount = count; }
    // The multiplier of the route index in that cycle.
    uint32_t GetDistinguisherStep() const { return m_distinguisherStep; }
    void SetDistinguisherStep(uint32_t step) { m_distinguisherStep = step; }
    uint32_t GetDistinguisherMode() const { return m_distinguisherMode; }
    void SetDistinguisherMode(uint32_t mode) { m_distinguisherMode = mode; }
    EmProto_eHal::ConfigLabelSpace& GetLabelSpace() { return m_labelSpace; }
    const EmProto_eHal::ConfigLabelSpace& GetLabelSpace() const { return m_labelSpace; }
    void SetLabelSpace(const EmProto_eHal::ConfigLabelSpace& space) { m_labelSpace = space; }
    bool GetRangeFlag() const { return m_rangeFlag; }
    void SetRangeFlag(bool on) { m_rangeFlag = on; }

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Reads versions 1 to 4; fields the version does not carry keep their
    // values.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigRouteRange>& Fields();

private:
    uint32_t m_localId = 0;
    EmProto_EAnyIpRouteRange m_routeRange;
    ConfigRouteDistinguisher m_routeDistinguisher;
    uint32_t m_distinguisherCount = 1;
    uint32_t m_distinguisherStep = 1;
    uint32_t m_distinguisherMode = kModeAssignedNumber;
    EmProto_eHal::ConfigLabelSpace m_labelSpace;
    bool m_rangeFlag = false;
};

}  // namespace EVPN
