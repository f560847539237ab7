// The layer-3 kind (kind word 3) of the simulated topologies: route ranges
// every node advertises shifted by a per-node step; per node its metric
// style, TE router ID, multi-topology switch and one IPv4 and one IPv6
// block of prefixes with their Prefix-SIDs (RFC 8667 2.1); per link its TE
// data (RFC 5305), addresses, Adj-SID (RFC 8667 2.2), SRv6 End.X SIDs
// (RFC 9352 8), link MSD (RFC 8491), SRLGs (RFC 5307 1.3) and MT IDs.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eIPMaskedAddress.h"
#include "eISISNetworkTopology.h"
#include "eISISRouteRange.h"
#include "eTrafficEngineeringData.h"
#include "eUniqueIDMap.h"

class EISISL3NetworkTopologyData;

// A route range of every simulated node: node n advertises it shifted by
// n × nodeStep prefixes of the range's prefix length.
class EIsisNetworkTopologyNodeRoutes : public EISISRouteRange {
public:
    static constexpr int kVersion = 1;
    static constexpr uint32_t kDefaultNodeStep = 256;

    EIsisNetworkTopologyNodeRoutes() = default;
    // Copies leave the parent to their owner.
    EIsisNetworkTopologyNodeRoutes(const EIsisNetworkTopologyNodeRoutes& other) : EISISRouteRange(other)
    {
        Fields().Assign(*this, other);
    }
    EIsisNetworkTopologyNodeRoutes& operator=(const EIsisNetworkTopologyNodeRoutes& other)
    {
        EISISRouteRange::operator=(other);
        return EmProto_eHal::AssignRows(*this, other);
    }
    ~EIsisNetworkTopologyNodeRoutes() override = default;

    using EISISRouteRange::Swap;
    void Swap(EIsisNetworkTopologyNodeRoutes& other)
    {
        EISISRouteRange::Swap(other);
        Fields().Swap(*this, other);
    }
    void SerializeOut(EmProto_EArchive& ar) const override { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) override { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EIsisNetworkTopologyNodeRoutes>& Fields();

    uint32_t GetNodeStep() const { return m_nodeStep; }
    void SetNodeStep(uint32_t step) { m_nodeStep = step; }
    const EISISL3NetworkTopologyData* GetTopology() const { return m_topology; }
    void SetParent(const EISISL3NetworkTopologyData* topology) { m_topology = topology; }

    // `out` becomes this range with its first address moved to node n's;
    // false, and `out` a plain copy, when that address cannot be formed.
    bool RouteRangeForNode(uint32_t n, EISISRouteRange& out) const;

private:
    uint32_t m_nodeStep = kDefaultNodeStep;
    const EISISL3NetworkTopologyData* m_topology = nullptr;  // not owned
};

class EISISL3NetworkTopologyData
    : public EISISTopologyDataKind<EISISL3NetworkTopologyData, EISISNetworkTopologyData> {
public:
    using NodeRoutesList = EmProto_EUniqueIDMap<EIsisNetworkTopologyNodeRoutes, const EISISL3NetworkTopologyData*>;
    static constexpr int kL3Version = 1;
    static constexpr uint32_t kNodeRoutesList = 10;

    EISISL3NetworkTopologyData();
    EISISL3NetworkTopologyData(const EISISL3NetworkTopologyData& other);
    EISISL3NetworkTopologyData& operator=(const EISISL3NetworkTopologyData& other)
    {
        CopyFrom(other);
        return *this;
    }
    ~EISISL3NetworkTopologyData() override = default;

    std::shared_ptr<EISISNetworkTopologyData> Clone() const override;
    // With another layer-3 object the node routes go along.
    void CopyFrom(const EISISNetworkTopologyData& other) override;
    void Swap(EISISNetworkTopologyData& other) override;
    // This kind's part (no fields of its own to edit), after the base's.
    static const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyData>& Fields();

    NodeRoutesList& GetNodeRoutes() { return m_nodeRoutes; }
    const NodeRoutesList& GetNodeRoutes() const { return m_nodeRoutes; }
    uint32_t AddNodeRoutes(const EIsisNetworkTopologyNodeRoutes& routes);

private:
    NodeRoutesList m_nodeRoutes;  // parent: this object
};

class EISISL3NetworkTopologyNodeData
    : public EISISTopologyDataKind<EISISL3NetworkTopologyNodeData, EISISNetworkTopologyNodeData> {
public:
    static constexpr int kL3Version = 7;
    static constexpr uint32_t kDefaultMetric = 10;
    static constexpr uint32_t kNarrowMetricMax = 63;   // 6-bit default metric (ISO 10589)
    static constexpr uint32_t kWideMetricMax = 0xFFFFFF;  // 24-bit IS metric (RFC 5305 3)
    enum Field : uint32_t {
        kFieldWideMetrics = 12,
        kFieldTeRouterId = 13,
        kFieldTrafficEngineering = 14,
        kFieldIpv6MultiTopology = 15,
        kFieldMetric = 16,
    };

    // One block of consecutive prefixes and their Prefix-SIDs.
    struct RouteBlock {
        RouteBlock();
        bool routesEnabled = false;
        EmProto_EIPMaskedAddress prefix;
        uint32_t routeCount = 0;
        uint32_t metric = 0;
        uint32_t origin = 0;
        uint32_t downBit = 0;
        bool rFlag = false;
        bool nFlag = false;
        bool pFlag = false;
        bool eFlag = false;
        bool vFlag = false;
        bool lFlag = false;
        bool prefixSidEnabled = false;
        uint32_t sidIndexStart = 1;
        uint32_t algorithm = 0;
    };

    EISISL3NetworkTopologyNodeData();
    EISISL3NetworkTopologyNodeData(const EISISL3NetworkTopologyNodeData& other) = default;
    EISISL3NetworkTopologyNodeData& operator=(const EISISL3NetworkTopologyNodeData& other) = default;
    ~EISISL3NetworkTopologyNodeData() override = default;

    std::shared_ptr<EISISNetworkTopologyNodeData> Clone() const override;
    void Swap(EISISL3NetworkTopologyNodeData& other) { Fields().Swap(*this, other); }
    void Reset() { Fields().Reset(*this); }
    // This kind's part, after the base's: fields 12 to 16.
    static const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyNodeData>& Fields();

    // 63 under narrow metrics, at most the 24-bit field under wide ones.
    uint32_t GetMetric() const;
    bool UsesWideMetrics() const { return m_trafficEngineering || m_wideMetrics; }
    // The node's own metric applies to its MT IPv6 reachability only.
    void SetMetric(uint32_t metric);
    static uint32_t GetDefaultMetric() { return kDefaultMetric; }
    bool GetWideMetrics() const { return m_wideMetrics; }
    void SetWideMetrics(bool on) { m_wideMetrics = on; }
    bool GetTrafficEngineering() const { return m_trafficEngineering; }
    void SetTrafficEngineering(bool on) { m_trafficEngineering = on; }
    bool GetIpv6MultiTopology() const { return m_ipv6MultiTopology; }
    void SetIpv6MultiTopology(bool on) { m_ipv6MultiTopology = on; }
    uint32_t GetTeRouterId() const { return m_teRouterId; }
    void SetTeRouterId(uint32_t id) { m_teRouterId = id; }

    const RouteBlock& GetIpv4Routes() const { return m_ipv4; }
    RouteBlock& GetIpv4Routes() { return m_ipv4; }
    const RouteBlock& GetIpv6Routes() const { return m_ipv6; }
    RouteBlock& GetIpv6Routes() { return m_ipv6; }

private:
    uint32_t m_metric = kDefaultMetric;
    bool m_wideMetrics = false;
    bool m_trafficEngineering = false;
    bool m_ipv6MultiTopology = false;
    uint32_t m_teRouterId = 1;
    RouteBlock m_ipv4;
    RouteBlock m_ipv6;
};

class EISISL3NetworkTopologyLinkNodeData : public EISISNetworkTopologyLinkNodeData {
public:
    static constexpr int kL3Version = 11;
    static constexpr unsigned kMsdCount = 5;

    // One SRv6 End.X SID of the link (RFC 9352 8.1).
    struct SRv6AdjSid : EISISFieldRows<SRv6AdjSid, EISISNoRowBase, kRowArchive> {
        static constexpr uint8_t kFlagB = 0x80;
        static constexpr uint8_t kFlagS = 0x40;
        static constexpr uint8_t kFlagP = 0x20;

        EmProto_EIPAddress sid;
        bool backupFlag = false;
        bool setFlag = false;
        bool persistentFlag = false;
        uint8_t otherFlags = 0;
        uint8_t algorithm = 0;
        uint8_t weight = 0;
        uint16_t endpointBehavior = 0;
        bool sidStructurePresent = false;
        uint8_t locatorBlockLength = 0;
        uint8_t locatorNodeLength = 0;
        uint8_t functionLength = 0;
        uint8_t argumentLength = 0;
        bool extraBytesPresent = false;
        std::vector<uint8_t> extraBytes;  // at most 255 archived

        // The flags octet: B, S and P over the other bits as configured.
        uint8_t GetFlags() const;
        static const EmProto_eHal::ConfigFields<SRv6AdjSid>& Fields();
    };
    struct Msd {
        bool enabled = false;
        uint32_t value = 0;
    };
    struct MtEntry {
        bool enabled = false;
        uint16_t mtId = 0;
    };

    EISISL3NetworkTopologyLinkNodeData();
    EISISL3NetworkTopologyLinkNodeData(const EISISL3NetworkTopologyLinkNodeData& other) = default;
    EISISL3NetworkTopologyLinkNodeData& operator=(const EISISL3NetworkTopologyLinkNodeData& other) = default;
    ~EISISL3NetworkTopologyLinkNodeData() override = default;

    std::shared_ptr<EISISNetworkTopologyLinkNodeData> Clone() const override;
    void SerializeOut(EmProto_EArchive& ar) const override
    {
        EISISNetworkTopologyLinkNodeData::SerializeOut(ar);
        Fields().Write(*this, ar);
    }
    // The base part read, this kind's part from its defaults.
    void SerializeIn(EmProto_EArchive& ar) override
    {
        EISISNetworkTopologyLinkNodeData::SerializeIn(ar);
        Reset();
        Fields().Read(*this, ar);
    }
    void Swap(EISISL3NetworkTopologyLinkNodeData& other) { std::swap(*this, other); }
    void Reset() { *this = EISISL3NetworkTopologyLinkNodeData(); }
    static const EmProto_eHal::ConfigFields<EISISL3NetworkTopologyLinkNodeData>& Fields();

    const EmProto_ETrafficEngineeringData& GetTEData() const { return m_teData; }
    EmProto_ETrafficEngineeringData& GetTEData() { return m_teData; }

    // Addresses; every stored prefix length is normalised (see Normalise).
    const std::vector<EmProto_EIPMaskedAddress>& GetInterfaceAddresses() const { return m_interfaceAddresses; }
    const std::vector<EmProto_EIPMaskedAddress>& GetNeighborAddresses() const { return m_neighborAddresses; }
    void SetInterfaceAddresses(const std::vector<EmProto_EIPMaskedAddress>& addresses);
    void AddInterfaceAddress(const EmProto_EIPMaskedAddress& address);
    void AddNeighborAddress(const EmProto_EIPMaskedAddress& address);
    bool SetInterfaceAddressAt(int index, const EmProto_EIPMaskedAddress& address);
    bool EraseInterfaceAddressAt(int index);
    // IPv4 lengths above 32 and IPv6 lengths above 128 come down to the
    // host length, 0 becomes 1; other families are left alone.
    static void Normalise(EmProto_EIPMaskedAddress& address);

    // Adj-SID.
    bool GetAdjSidEnabled() const { return m_adjSidEnabled; }
    void SetAdjSidEnabled(bool on) { m_adjSidEnabled = on; }
    uint32_t GetAdjSidValue() const { return m_adjSidValue; }
    void SetAdjSidValue(uint32_t value) { m_adjSidValue = value; }
    bool GetAdjSidBackupFlag() const { return m_adjSidBackupFlag; }
    void SetAdjSidBackupFlag(bool on) { m_adjSidBackupFlag = on; }
    bool GetAdjSidFFlagOverride() const { return m_adjSidFFlagOverride; }
    void SetAdjSidFFlagOverride(bool on) { m_adjSidFFlagOverride = on; }
    bool GetAdjSidFFlag() const { return m_adjSidFFlag; }
    void SetAdjSidFFlag(bool on) { m_adjSidFFlag = on; }
    bool GetAdjSidValueFlag() const { return m_adjSidValueFlag; }
    void SetAdjSidValueFlag(bool on) { m_adjSidValueFlag = on; }
    bool GetAdjSidLocalFlag() const { return m_adjSidLocalFlag; }
    void SetAdjSidLocalFlag(bool on) { m_adjSidLocalFlag = on; }
    bool GetAdjSidSetFlag() const { return m_adjSidSetFlag; }
    void SetAdjSidSetFlag(bool on) { m_adjSidSetFlag = on; }
    bool GetAdjSidPersistentFlag() const { return m_adjSidPersistentFlag; }
    void SetAdjSidPersistentFlag(bool on) { m_adjSidPersistentFlag = on; }
    uint32_t GetAdjSidWeight() const { return m_adjSidWeight; }
    void SetAdjSidWeight(uint32_t weight) { m_adjSidWeight = weight; }
    bool GetAdjSidDefaultFFlag() const { return m_adjSidDefaultFFlag; }
    void SetAdjSidDefaultFFlag(bool on) { m_adjSidDefaultFFlag = on; }
    // The F flag the Adj-SID carries: the override when set, else the default.
    bool GetEffectiveAdjSidFFlag() const { return m_adjSidFFlagOverride ? m_adjSidFFlag : m_adjSidDefaultFFlag; }

    // SRv6, MSD, multi-topology, protection and SRLGs.
    bool GetSrv6Enabled() const { return m_srv6Enabled; }
    void SetSrv6Enabled(bool on) { m_srv6Enabled = on; }
    bool GetLinkMsdEnabled() const { return m_linkMsdEnabled; }
    void SetLinkMsdEnabled(bool on) { m_linkMsdEnabled = on; }
    Msd GetMsd(unsigned index) const { return index < kMsdCount ? m_msdEntries[index] : Msd(); }
    void SetMsd(unsigned index, const Msd& msd)
    {
        if (index < kMsdCount) m_msdEntries[index] = msd;
    }
    bool GetMultiTopologyEnabled() const { return m_multiTopologyEnabled; }
    void SetMultiTopologyEnabled(bool on) { m_multiTopologyEnabled = on; }
    const std::vector<MtEntry>& GetMtEntries() const { return m_mtEntries; }
    void SetMtEntries(const std::vector<MtEntry>& entries) { m_mtEntries = entries; }
    bool GetLinkProtectionEnabled() const { return m_linkProtectionEnabled; }
    void SetLinkProtectionEnabled(bool on) { m_linkProtectionEnabled = on; }
    uint8_t GetLinkProtectionType() const { return m_linkProtectionType; }
    void SetLinkProtectionType(uint8_t type) { m_linkProtectionType = type; }
    bool GetSrlgEnabled() const { return m_srlgEnabled; }
    void SetSrlgEnabled(bool on) { m_srlgEnabled = on; }
    const std::vector<uint32_t>& GetSrlgs() const { return m_srlgs; }
    void SetSrlgs(const std::vector<uint32_t>& srlgs) { m_srlgs = srlgs; }
    const std::vector<SRv6AdjSid>& GetSRv6AdjSids() const { return m_srv6AdjSids; }
    void SetSRv6AdjSids(const std::vector<SRv6AdjSid>& sids) { m_srv6AdjSids = sids; }

private:
    EmProto_ETrafficEngineeringData m_teData;
    std::vector<EmProto_EIPMaskedAddress> m_interfaceAddresses;
    std::vector<EmProto_EIPMaskedAddress> m_neighborAddresses;
    bool m_adjSidEnabled = false;
    uint32_t m_adjSidValue = 0;
    bool m_adjSidBackupFlag = false;
    bool m_adjSidFFlagOverride = false;
    bool m_adjSidFFlag = false;
    bool m_adjSidValueFlag = false;
    bool m_adjSidLocalFlag = false;
    bool m_adjSidSetFlag = false;
    bool m_adjSidPersistentFlag = false;
    uint32_t m_adjSidWeight = 0;
    bool m_adjSidDefaultFFlag = false;
    bool m_srv6Enabled = false;
    bool m_linkMsdEnabled = false;
    Msd m_msdEntries[kMsdCount];
    bool m_multiTopologyEnabled = false;
    std::vector<MtEntry> m_mtEntries;
    bool m_linkProtectionEnabled = false;
    uint8_t m_linkProtectionType = 0;
    bool m_srlgEnabled = false;
    std::vector<uint32_t> m_srlgs;
    std::vector<SRv6AdjSid> m_srv6AdjSids;
};
