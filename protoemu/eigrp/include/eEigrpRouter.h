// EIGRP::ConfigEigrpRouter: one emulated EIGRP router of a port: its metric
// weights (K1..K5), the EIGRP and OS versions it announces, the values
// eigrpd takes for it, and below it its one interface ("InterfaceList",
// 101) and its route ranges ("RouteRangeList", 102).
#pragma once

#include <cstdint>
#include <list>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eEigrpInterface.h"
#include "eEigrpRouteRange.h"
#include "eEigrpServerHooks.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EmProto_EInterfaceItem;

namespace EIGRP {

class ConfigEigrpServer;

class ConfigEigrpRouter : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr uint32_t kInterfaceListId = 101;
    static constexpr uint32_t kRouteRangeListId = 102;

    enum Field : uint32_t {
        kFieldInterfaces = kInterfaceListId,
        kFieldRouteRanges = kRouteRangeListId,
        kFieldParam103 = 103,
        kFieldParam104 = 104,
        kFieldParam105 = 105,
        kFieldFlag106 = 106,
        kFieldMetricK1 = 107,
        kFieldMetricK2 = 108,
        kFieldMetricK3 = 109,
        kFieldMetricK4 = 110,
        kFieldMetricK5 = 111,
        kFieldEigrpVersionMajor = 112,
        kFieldEigrpVersionMinor = 113,
        kFieldOsVersionMajor = 114,
        kFieldOsVersionMinor = 115,
        kFieldFlag116 = 116,
        kFieldFlag117 = 117,
        kFieldParam118 = 118,
        kFieldFlags119 = 119,
    };

    using InterfaceList = EmProto_eHal::EUniqueIDMapComponent<ConfigEigrpInterface>;
    using RouteRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigEigrpRouteRange>;

    ConfigEigrpRouter();
    ConfigEigrpRouter(const ConfigEigrpRouter& other);
    // Every field and both lists deep; the lists keep their local IDs and
    // parents, the router its own parent.
    ConfigEigrpRouter& operator=(const ConfigEigrpRouter& other);
    ~ConfigEigrpRouter() override;

    // The root's hooks hear of it before it is stored.
    void SetEnabled(bool enabled) override;
    void CollectChildren(std::list<EmProto_eHal::ConfigComponent*>& children) const override;
    // An empty path is not an edit of a router; 101 and 102 read a whole
    // list anew.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Every field back to its default and both lists emptied first.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigEigrpRouter>& Fields();

    // The root above, through the router list; null when a link is missing.
    const ConfigEigrpServer* GetServer() const;
    const EEIGRPHooksHolder* GetServerHooks() const;

    InterfaceList& GetInterfaceList() { return m_interfaces; }
    const InterfaceList& GetInterfaceList() const { return m_interfaces; }
    RouteRangeList& GetRouteRangeList() { return m_ranges; }
    const RouteRangeList& GetRouteRangeList() const { return m_ranges; }
    // A copy under the next free ID, that ID; 0, and nothing added, while
    // the router has its interface: an EIGRP router runs on one.
    uint32_t AddInterface(const ConfigEigrpInterface& iface);
    uint32_t AddRouteRange(const ConfigEigrpRouteRange& range);
    // The hooks hear of it before the interface goes.
    bool RemoveInterface(uint32_t id);
    bool RemoveRouteRange(uint32_t id) { return m_ranges.EraseByID(id); }
    // The item of the router's first interface; null without one.
    const EmProto_EInterfaceItem* GetFirstInterfaceItem() const;

    uint32_t GetRouterParam103() const { return m_param103; }
    void SetRouterParam103(uint32_t v) { m_param103 = v; }
    uint32_t GetRouterParam104() const { return m_param104; }
    void SetRouterParam104(uint32_t v) { m_param104 = v; }
    uint32_t GetRouterParam105() const { return m_param105; }
    void SetRouterParam105(uint32_t v) { m_param105 = v; }
    bool GetRouterFlag106() const { return m_flag106; }
    void SetRouterFlag106(bool v) { m_flag106 = v; }
    // K1..K5 by their number.
    uint8_t GetMetricK(unsigned k) const
    {
        const uint8_t* slot = const_cast<ConfigEigrpRouter*>(this)->MetricSlot(k);
        return slot != nullptr ? *slot : 0;
    }
    void SetMetricK(unsigned k, uint8_t v)
    {
        if (uint8_t* slot = MetricSlot(k)) *slot = v;
    }
    uint8_t GetEigrpVersionMajor() const { return m_eigrpMajor; }
    void SetEigrpVersionMajor(uint8_t v) { m_eigrpMajor = v; }
    uint8_t GetEigrpVersionMinor() const { return m_eigrpMinor; }
    void SetEigrpVersionMinor(uint8_t v) { m_eigrpMinor = v; }
    uint8_t GetOsVersionMajor() const { return m_osMajor; }
    void SetOsVersionMajor(uint8_t v) { m_osMajor = v; }
    uint8_t GetOsVersionMinor() const { return m_osMinor; }
    void SetOsVersionMinor(uint8_t v) { m_osMinor = v; }
    bool GetRouterFlag116() const { return m_flag116; }
    void SetRouterFlag116(bool v) { m_flag116 = v; }
    bool GetRouterFlag117() const { return m_flag117; }
    void SetRouterFlag117(bool v) { m_flag117 = v; }
    uint32_t GetRouterParam118() const { return m_param118; }
    void SetRouterParam118(uint32_t v) { m_param118 = v; }
    uint8_t GetRouterFlags119() const { return m_flags119; }
    void SetRouterFlags119(uint8_t v) { m_flags119 = v; }
    // Bit 0 of RouterFlags119: set for 1, clear for anything else.
    void SetRouterFlags119Bit0(uint32_t v)
    {
        m_flags119 = static_cast<uint8_t>(v == 1 ? (m_flags119 | 1u) : (m_flags119 & ~1u));
    }

private:
    void AdoptLists();
    uint8_t* MetricSlot(unsigned k);

    uint8_t m_flags119 = 0;
    bool m_flag117 = false;
    uint32_t m_param118 = 0;
    uint32_t m_param104 = 1;
    uint32_t m_param105 = 3;
    bool m_flag106 = true;
    uint8_t m_k1 = 1;
    uint8_t m_k2 = 0;
    uint8_t m_k3 = 1;
    uint8_t m_k4 = 0;
    uint8_t m_k5 = 0;
    uint8_t m_eigrpMajor = 1;
    uint8_t m_eigrpMinor = 2;
    uint8_t m_osMajor = 12;
    uint8_t m_osMinor = 3;
    uint32_t m_param103 = 1;
    InterfaceList m_interfaces;
    RouteRangeList m_ranges;
    bool m_flag116 = true;
};

}  // namespace EIGRP
