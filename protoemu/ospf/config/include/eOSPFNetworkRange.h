// EOSPFNetworkRange: a simulated grid of OSPF routers behind an unconnected
// interface: rows x columns routers, each linked to its right-hand and lower
// neighbour, router IDs and link subnets taken from arithmetic sequences,
// optional traffic-engineering data on every link, and one entry link from
// the emulated router to one router of the grid. Generate expands the
// settings into the routers, interfaces and subnets the engine originates
// LSAs for.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "eAnyIpRouteRange.h"
#include "eConfigFields.h"
#include "eIPMaskedAddress.h"
#include "eTrafficEngineeringData.h"

class EmProto_EArchive;
class EOSPFRouterId;
class EOSPFTrafficEngineering;

class EOSPFNetworkRange {
public:
    static constexpr int kVersion = 2;
    static constexpr int kListVersion = 1;
    static constexpr int32_t kMaxDimension = 200;

    struct ERouterEntry {
        int32_t Index = -1;
        uint32_t RouterID = 0;  // network order
        std::vector<int32_t> Interfaces;
        void Reset() { *this = ERouterEntry(); }
        // Appends the entry's index once and makes this router its owner.
        template <typename Entry>
        bool AddInterface(Entry& entry);
    };
    struct EInterfaceEntry {
        int32_t Index = -1;
        int32_t RouterIndex = -1;
        int32_t DRInterfaceIndex = -1;
        int32_t PeerRouterIndex = -1;
        int32_t PeerInterfaceIndex = -1;
        int32_t SubnetIndex = -1;
        EmProto_EIPAddress Address;
        void Reset() { *this = EInterfaceEntry(); }
    };
    struct ESubnet {
        int32_t Index = -1;
        int32_t RouterIndex = -1;
        EmProto_EIPAddress Address;
        std::vector<int32_t> Interfaces;
        void Reset() { *this = ESubnet(); }
        bool AddInterface(const EInterfaceEntry& entry);
    };

    // What the n-th generated LSA is about.
    enum class LSAKind { kNone, kRouter, kNetwork, kTELink, kTERouter };
    struct LSAObject {
        LSAKind kind = LSAKind::kNone;
        int32_t index = -1;  // into Routers, Subnets or Interfaces
    };

    EOSPFNetworkRange() = default;
    EOSPFNetworkRange(const EOSPFNetworkRange& other) = default;
    EOSPFNetworkRange& operator=(const EOSPFNetworkRange& other) = default;

    // The generated routers, interfaces and subnets go with the settings.
    void Reset() { *this = EOSPFNetworkRange(); }
    void Swap(EOSPFNetworkRange& other) { std::swap(*this, other); }
    // The grid's configuration; TE data, entry fields and generated lists
    // take no part.
    bool operator==(const EOSPFNetworkRange& other) const;
    bool operator!=(const EOSPFNetworkRange& other) const { return !(*this == other); }

    int32_t GetNumberOfCols() const { return m_cols; }
    int32_t GetNumberOfRows() const { return m_rows; }
    void SetNumberOfCols(int32_t count, int32_t limit);
    void SetNumberOfRows(int32_t count, int32_t limit);
    // The largest size of one dimension that `limit` LSAs allow with `other`
    // in the other dimension.
    int32_t MaxDimension(int32_t other, int32_t limit) const;
    int32_t GetPointToPoint() const { return m_pointToPoint; }
    void SetPointToPoint(int32_t type, int32_t limit);
    const EmProto_ETrafficEngineeringData& GetTrafficEngineeringData() const { return m_te; }
    void SetTrafficEngineeringData(const EmProto_ETrafficEngineeringData& te, int32_t limit);
    bool SetEntryPoint(int32_t row, int32_t column);
    void GetEntryPoint(int32_t& row, int32_t& column) const
    {
        row = m_entryRow;
        column = m_entryColumn;
    }
    uint32_t GetFirstRouterID() const { return m_firstRouterId; }
    void SetFirstRouterID(uint32_t networkOrderId, int32_t increment);
    int32_t GetRouterIDIncrementBy() const { return m_routerIdIncrement; }
    void SetRouterIDIncrementBy(int32_t increment) { m_routerIdIncrement = increment == 0 ? 1 : increment; }
    int32_t GetAddressIncrementBy() const { return m_addressIncrement; }
    void SetAddressIncrementBy(int32_t increment) { m_addressIncrement = increment < 1 ? 1 : increment; }
    const EmProto_EIPMaskedAddress& GetFirstSubnet() const { return m_firstSubnet; }
    void SetFirstSubnet(const EmProto_EIPMaskedAddress& subnet, int32_t increment);
    bool GetIncrementAddressFromMask() const { return m_incrementFromMask; }
    void SetIncrementAddressFromMask(bool on) { m_incrementFromMask = on; }
    uint8_t GetLinkMetric() const { return m_linkMetric; }
    void SetLinkMetric(uint8_t metric) { m_linkMetric = metric; }
    bool GetRouterLSAAdvertiseLoopback() const { return m_advertiseLoopback; }
    void SetRouterLSAAdvertiseLoopback(bool on) { m_advertiseLoopback = on; }
    bool IsTEEnabled() const { return m_teEnabled; }
    void SetTEEnabled(bool on) { m_teEnabled = on; }
    int32_t GetTELegacyValue() const { return m_teLegacyValue; }
    void SetEntryInterfaceAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetEntryNBInterfaceIP() const { return m_entryNBInterfaceIP; }
    const EmProto_EIPAddress& GetEntryInterfaceIP() const { return m_entryInterfaceIP; }
    uint32_t GetEntryNBRouterID() const { return m_entryNBRouterId; }
    void SetEntryNBRouterID(uint32_t networkOrderId) { m_entryNBRouterId = networkOrderId; }
    // The first four octets of the blob; 0.0.0.0 from a shorter one.
    void SetEntryNBRouterID(const EmProto_EBlob& id);
    uint32_t GetEntryNBInterfaceID() const { return m_entryNBInterfaceId; }
    void SetEntryNBInterfaceID(uint32_t networkOrderId) { m_entryNBInterfaceId = networkOrderId; }

    int32_t EntryRouterLocalId() const;
    uint32_t EntryRouterID() const;
    uint32_t LastRouterID() const;
    uint32_t ComputedLastRouterID() const;
    EmProto_EIPMaskedAddress FirstSubnetIP() const;
    EmProto_EIPAddress LastSubnetIP() const;
    unsigned NoOfRouters() const { return static_cast<unsigned>(m_routers.size()); }
    unsigned NoOfInterfaces() const { return static_cast<unsigned>(m_interfaces.size()); }
    unsigned NoOfSubnets() const { return static_cast<unsigned>(m_subnets.size()); }
    unsigned NoOfGeneratedLSAs() const;
    int32_t NumberOfLinks() const;
    int32_t GridSize() const { return m_rows * m_cols; }
    uint32_t RouterIndexOf(uint32_t networkOrderId) const;
    unsigned EstimatedLSACount() const;
    // LastSubnetIP of a grid of this configuration with other dimensions
    // and first subnet; the range itself is not changed.
    EmProto_EIPAddress LastSubnetIPFor(int32_t rows, int32_t cols, const EmProto_EIPMaskedAddress& first) const;
    int32_t EdgeCount() const { return (m_rows + m_cols) * 2 - 3; }
    static uint32_t RouterLSANumber(uint32_t k) { return k + 1; }
    uint32_t NetworkLSANumber(uint32_t k) const { return k - NoOfRouters() + 1; }

    // Distance in networks of the first subnet's length between links.
    uint32_t GetAddressStep() const;
    // The link subnets: route n is the n-th network of the first subnet's
    // length after it; the count covers every link.
    void ToRouteRange(EmProto_EAnyIpRouteRange& range) const;
    void Generate();

    const std::vector<ERouterEntry>& GetRouters() const { return m_routers; }
    const std::vector<EInterfaceEntry>& GetInterfaces() const { return m_interfaces; }
    const std::vector<ESubnet>& GetSubnets() const { return m_subnets; }
    const ERouterEntry* GetRouter(int32_t column, int32_t row) const;
    const ERouterEntry* GetRouterByIndex(int32_t index) const;
    const EInterfaceEntry* GetInterfaceByIndex(int32_t index) const;
    const ESubnet* GetSubnetByIndex(int32_t index) const;
    const ERouterEntry* GetSubnetRouter(const ESubnet& subnet) const { return GetRouterByIndex(subnet.RouterIndex); }
    const EmProto_EIPAddress* GetSubnetDRAddress(const ESubnet& subnet) const;
    const ESubnet* FindSubnet(const EmProto_EIPAddress& address) const;
    LSAObject GetLSAObject(uint32_t k) const;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 0x1101001 to 0x1101003, 1 and 2, after a reset; the
    // generated lists are left empty.
    void SerializeIn(EmProto_EArchive& ar)
    {
        Reset();
        Fields().Read(*this, ar);
    }
    static const EmProto_eHal::ConfigFields<EOSPFNetworkRange>& Fields();

    // The list form an interface writes its ranges in.
    static void SerializeListOut(EmProto_EArchive& ar, const std::vector<EOSPFNetworkRange>& ranges);
    static void SerializeListIn(EmProto_EArchive& ar, std::vector<EOSPFNetworkRange>& ranges);

private:
    void AddLink(int32_t a, int32_t b, const EmProto_EIPMaskedAddress& subnet);

    static uint32_t FirstRouterIdDefault();
    static EmProto_EIPMaskedAddress FirstSubnetDefault();
    static EmProto_EIPAddress NoIPv4Address();
    static EOSPFRouterId FirstRouterIdOf(const EOSPFNetworkRange& range);
    static void TakeFirstRouterId(EOSPFNetworkRange& range, const EOSPFRouterId& id);
    static void TakeOlderTE(EOSPFNetworkRange& r, const EOSPFTrafficEngineering& older);

    int32_t m_cols = 1;
    int32_t m_rows = 1;
    int32_t m_entryColumn = 1;  // 1-based
    int32_t m_entryRow = 1;     // 1-based
    uint32_t m_firstRouterId = FirstRouterIdDefault();  // network order, 0.0.0.1
    int32_t m_routerIdIncrement = 1;                   // never 0
    EmProto_EIPMaskedAddress m_firstSubnet = FirstSubnetDefault();
    int32_t m_addressIncrement = 256;
    int32_t m_pointToPoint = 0;  // 1: point-to-point links, no subnets
    EmProto_ETrafficEngineeringData m_te;
    int32_t m_teLegacyValue = 1;
    std::vector<ESubnet> m_subnets;
    std::vector<ERouterEntry> m_routers;
    std::vector<EInterfaceEntry> m_interfaces;
    EmProto_EIPAddress m_entryNBInterfaceIP = NoIPv4Address();
    EmProto_EIPAddress m_entryInterfaceIP = NoIPv4Address();
    uint32_t m_entryNBRouterId = 0;
    uint32_t m_entryNBInterfaceId = 0;
    bool m_advertiseLoopback = false;
    bool m_incrementFromMask = true;
    uint8_t m_linkMetric = 0;
    bool m_teEnabled = false;
};

template <typename Entry>
bool EOSPFNetworkRange::ERouterEntry::AddInterface(Entry& entry)
{
    for (int32_t index : Interfaces) {
        if (index == entry.Index) return false;
    }
    Interfaces.push_back(entry.Index);
    entry.RouterIndex = Index;
    return true;
}
