// Static::ConfigIPRange: a range of IP addresses (family, first address,
// count, step, prefix lengths), the interface it belongs to and the traffic
// group of its endpoints; an item of the static endpoint root's "IPList"
// (104).
#pragma once

#include <cstdint>
#include <string>

#include "eAnyIpRouteRange.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"

class EmProto_EArchive;

namespace Static {

class ConfigIPRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 3;
    static constexpr unsigned kOldestVersion = 2;

    enum Field : uint32_t {
        kFieldRouteRange = 101,
        kFieldInterfaceId = 102,
        kFieldTrafficGroupId = 103,
    };

    ConfigIPRange() = default;
    ConfigIPRange(const ConfigIPRange& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigIPRange& operator=(const ConfigIPRange& other);
    ~ConfigIPRange() override;
    void Swap(ConfigIPRange& other) { Fields().Swap(*this, other); }
    // The interface and traffic group IDs back to 0; the addresses stay.
    void SetDefaults() { Fields().Reset(*this); }

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 and 3, after SetDefaults.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigIPRange>& Fields();

    const EmProto_EAnyIpRouteRange& GetRouteRange() const { return m_routeRange; }
    EmProto_EAnyIpRouteRange& GetRouteRange() { return m_routeRange; }
    uint32_t GetInterfaceId() const { return m_interfaceId; }
    void SetInterfaceId(uint32_t id) { m_interfaceId = id; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroupId; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroupId = id; }

private:
    EmProto_EAnyIpRouteRange m_routeRange;
    uint32_t m_interfaceId = 0;
    uint32_t m_trafficGroupId = 0;
};

}  // namespace Static
