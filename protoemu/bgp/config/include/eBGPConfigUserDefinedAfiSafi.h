// An address family given by its numbers (AFI, SAFI; tag 47 below a
// neighbour range) with raw routes of it (tag 4), sent to the peer as the
// bytes configured.
#pragma once

#include <cstdint>

#include "eBGPConfigTreeNodes.h"
#include "eBlob.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigUserDefinedAfiSafi;

class ConfigUserDefinedAfiSafiRoute : public EmProto_eHal::ConfigLeaf<ConfigUserDefinedAfiSafiRoute, ConfigUserDefinedAfiSafi> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigUserDefinedAfiSafiRoute, ConfigUserDefinedAfiSafi>;
    static constexpr uint32_t kListId = kTagUserDefinedRoute;
    static constexpr int kVersion = 2;

    ConfigUserDefinedAfiSafiRoute() = default;
    ConfigUserDefinedAfiSafiRoute(const ConfigUserDefinedAfiSafiRoute& other);
    ConfigUserDefinedAfiSafiRoute& operator=(const ConfigUserDefinedAfiSafiRoute& other);
    ~ConfigUserDefinedAfiSafiRoute() override;

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint16_t GetRouteLength() const { return m_routeLength; }
    void SetRouteLength(uint16_t v) { m_routeLength = v; }
    const EmProto_EBlob& GetValue() const { return m_value; }
    void SetValue(const EmProto_EBlob& v) { m_value = v; }
    // The value and its 8-byte header in the daemon message.
    unsigned GetEncodedSize() const { return m_value.GetSize() + 8; }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigUserDefinedAfiSafiRoute>& Fields();

private:
    bool m_enabled = false;
    uint16_t m_routeLength = 0;
    EmProto_EBlob m_value;
};

class ConfigUserDefinedAfiSafi : public EmProto_eHal::ConfigLeaf<ConfigUserDefinedAfiSafi, ConfigNeighborRange> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigUserDefinedAfiSafi, ConfigNeighborRange>;
    static constexpr uint32_t kListId = kTagUserDefinedAfiSafi;
    using Routes = EmProto_eHal::EUniqueIDMapComponent2<ConfigUserDefinedAfiSafiRoute>;

    static constexpr int kVersion = 2;
    // The family's part of the daemon message.
    static constexpr unsigned kEncodedSize = 4;

    ConfigUserDefinedAfiSafi();
    ConfigUserDefinedAfiSafi(const ConfigUserDefinedAfiSafi& other);
    ConfigUserDefinedAfiSafi& operator=(const ConfigUserDefinedAfiSafi& other);
    ~ConfigUserDefinedAfiSafi() override;

    uint16_t GetAfi() const { return m_afi; }
    void SetAfi(uint16_t v) { m_afi = v; }
    uint8_t GetSafi() const { return m_safi; }
    void SetSafi(uint8_t v) { m_safi = v; }
    unsigned GetEncodedSize() const { return kEncodedSize; }

    Routes& GetRoutes() { return m_routes; }
    const Routes& GetRoutes() const { return m_routes; }
    // A copy under the next free ID; that ID, 0 when the list refused it.
    uint32_t AddRoute(const ConfigUserDefinedAfiSafiRoute& route);
    // The last route past the end; null for no routes.
    const ConfigUserDefinedAfiSafiRoute* GetRouteAt(unsigned position) const;
    void ClearRoutes() { m_routes.Clear(); }

    using Leaf::ProcessEdit;
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigUserDefinedAfiSafi>& Fields();

private:
    uint16_t m_afi = 100;
    uint8_t m_safi = 100;
    Routes m_routes;
};

}  // namespace EBGP
