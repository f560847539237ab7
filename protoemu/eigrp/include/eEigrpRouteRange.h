// EIGRP::ConfigEigrpRouteRange: a range of routes an emulated EIGRP router
// announces, with the metric values eigrpd gives them. The values named
// after their edit ids are the daemon's to interpret.
#pragma once

#include <cstdint>

#include "eAnyIpRouteRange.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;

namespace EIGRP {

class ConfigEigrpRouteRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr EmProto_eHal::FieldClamp kBandwidthRule{.zero = 10000};

    enum Field : uint32_t {
        kFieldParam101 = 101,
        kFieldParam102 = 102,
        kFieldAddress103 = 103,
        kFieldRoutes = 104,
        kFieldBandwidth = 105,
        kFieldParam106 = 106,
        kFieldParam107 = 107,
        kFieldReliability = 108,
        kFieldMtu = 109,
        kFieldAddress110 = 110,
        kFieldParam111 = 111,
        kFieldParam112 = 112,
        kFieldParam113 = 113,
        kFieldParam114 = 114,
        kFieldFlag115 = 115,
        kFieldParam116 = 116,
        kFieldParam117 = 117,
    };

    ConfigEigrpRouteRange() = default;
    // The defaults, with `routes` as the range's routes.
    explicit ConfigEigrpRouteRange(const EmProto_EAnyIpRouteRange& routes) : m_routes(routes) {}
    ConfigEigrpRouteRange(const ConfigEigrpRouteRange& other);
    ConfigEigrpRouteRange& operator=(const ConfigEigrpRouteRange& other);
    ~ConfigEigrpRouteRange() override;

    // An empty path counts as done.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, true);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Every field back to its default first.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigEigrpRouteRange>& Fields();

    uint32_t GetRangeParam101() const { return m_param101; }
    void SetRangeParam101(uint32_t v) { m_param101 = v; }
    uint32_t GetRangeParam102() const { return m_param102; }
    void SetRangeParam102(uint32_t v) { m_param102 = v; }
    const EmProto_EIPAddress& GetRangeAddress103() const { return m_address103; }
    void SetRangeAddress103(const EmProto_EIPAddress& v) { m_address103 = v; }
    const EmProto_EAnyIpRouteRange& GetRoutes() const { return m_routes; }
    EmProto_EAnyIpRouteRange& GetRoutes() { return m_routes; }
    void SetRoutes(const EmProto_EAnyIpRouteRange& v) { m_routes = v; }
    uint32_t GetBandwidth() const { return m_bandwidth; }
    void SetBandwidth(uint32_t v) { m_bandwidth = kBandwidthRule(v); }
    uint32_t GetRangeParam106() const { return m_param106; }
    void SetRangeParam106(uint32_t v) { m_param106 = v; }
    uint8_t GetRangeParam107() const { return m_param107; }
    void SetRangeParam107(uint8_t v) { m_param107 = v; }
    uint8_t GetReliability() const { return m_reliability; }
    void SetReliability(uint8_t v) { m_reliability = v; }
    uint32_t GetMtu() const { return m_mtu; }
    void SetMtu(uint32_t v) { m_mtu = v; }
    const EmProto_EIPAddress& GetRangeAddress110() const { return m_address110; }
    void SetRangeAddress110(const EmProto_EIPAddress& v) { m_address110 = v; }
    uint32_t GetRangeParam111() const { return m_param111; }
    void SetRangeParam111(uint32_t v) { m_param111 = v; }
    int32_t GetRangeParam112() const { return m_param112; }
    void SetRangeParam112(int32_t v) { m_param112 = v; }
    int32_t GetRangeParam113() const { return m_param113; }
    void SetRangeParam113(int32_t v) { m_param113 = v; }
    uint8_t GetRangeParam114() const { return m_param114; }
    void SetRangeParam114(uint8_t v) { m_param114 = v; }
    bool GetRangeFlag115() const { return m_flag115; }
    void SetRangeFlag115(bool v) { m_flag115 = v; }
    uint8_t GetRangeParam116() const { return m_param116; }
    void SetRangeParam116(uint8_t v) { m_param116 = v; }
    int32_t GetRangeParam117() const { return m_param117; }
    void SetRangeParam117(int32_t v) { m_param117 = v; }

private:
    uint32_t m_param101 = 0;
    uint32_t m_param102 = 1;
    EmProto_EIPAddress m_address103;
    EmProto_EAnyIpRouteRange m_routes;
    uint32_t m_bandwidth = 10000;
    uint32_t m_param106 = 0;
    uint8_t m_param107 = 0;
    uint8_t m_reliability = 255;
    uint32_t m_mtu = 1500;
    EmProto_EIPAddress m_address110;
    uint32_t m_param111 = 1;
    int32_t m_param112 = 1;
    int32_t m_param113 = 1;  // eigrpd knows 1 and 2
    uint8_t m_param114 = 0;
    bool m_flag115 = false;
    uint8_t m_param116 = 90;
    int32_t m_param117 = 2;  // eigrpd knows 1 and 2
};

}  // namespace EIGRP
