// The SPB (shortest path bridging, MAC mode; IEEE 802.1aq, RFC 6329) flavour
// of a simulated network topology: the topology-wide SPB instances and IS
// reachability metric, and per node its SPSourceID, bridge priority and own
// SPB instances.
#pragma once

#include <cstdint>
#include <memory>

#include "eISISNetworkTopology.h"
#include "eISISSPBNodeTopologyRange.h"

using EISISSPBNodeTopologyRangeMap = EmProto_EUniqueIDMap<EISISSPBNodeTopologyRange, const EISISSPBNetworkTopologyData*>;

class EISISSPBNetworkTopologyData
    : public EISISTopologyDataKind<EISISSPBNetworkTopologyData, EISISNetworkTopologyData> {
public:
    static constexpr int kSpbVersion = 1;
    // Narrow metrics are six bits (ISO 10589, section 9.8).
    static constexpr uint32_t kMaxReachabilityMetric = 63;
    enum SpbField : uint32_t { kFieldIsReachabilityMetric = 16 };

    EISISSPBNetworkTopologyData();
    EISISSPBNetworkTopologyData(const EISISSPBNetworkTopologyData& other);
    ~EISISSPBNetworkTopologyData() override = default;

    std::shared_ptr<EISISNetworkTopologyData> Clone() const override;
    // This kind's part, after the base's: field 16.
    static const EmProto_eHal::ConfigFields<EISISSPBNetworkTopologyData>& Fields();

    uint32_t GetIsReachabilityMetric() const { return m_isReachabilityMetric; }
    void SetIsReachabilityMetric(uint32_t metric);
    EISISSPBNodeTopologyRangeMap& GetNodeTopologyRanges() { return m_nodeTopologyRanges; }
    const EISISSPBNodeTopologyRangeMap& GetNodeTopologyRanges() const { return m_nodeTopologyRanges; }
    // The new range's ID, 0 when none was added.
    uint32_t AddNodeTopologyRange(const EISISSPBNodeTopologyRange& range);

private:
    EISISSPBNodeTopologyRangeMap m_nodeTopologyRanges;  // parent: this object
    uint32_t m_isReachabilityMetric = 10;
};

class EISISSPBNetworkTopologyNodeData
    : public EISISTopologyDataKind<EISISSPBNetworkTopologyNodeData, EISISNetworkTopologyNodeData> {
public:
    static constexpr int kSpbVersion = 2;
    static constexpr uint32_t kMaxSpSourceId = 0xFFFFF;  // 20 bits
    static constexpr uint32_t kMaxBridgePriority = 0xFFFF;
    enum SpbField : uint32_t { kFieldSpSourceId = 10, kFieldBridgePriority = 11 };

    EISISSPBNetworkTopologyNodeData();
    EISISSPBNetworkTopologyNodeData(const EISISSPBNetworkTopologyNodeData& other);
    ~EISISSPBNetworkTopologyNodeData() override = default;

    std::shared_ptr<EISISNetworkTopologyNodeData> Clone() const override;
    // This kind's part, after the base's: fields 10 and 11 (SPSourceID and
    // priority are always read).
    static const EmProto_eHal::ConfigFields<EISISSPBNetworkTopologyNodeData>& Fields();

    uint32_t GetSpSourceId() const { return m_spSourceId; }
    void SetSpSourceId(uint32_t id) { m_spSourceId = id > kMaxSpSourceId ? kMaxSpSourceId : id; }
    uint16_t GetBridgePriority() const { return m_bridgePriority; }
    void SetBridgePriority(uint32_t priority)
    {
        m_bridgePriority = static_cast<uint16_t>(priority > kMaxBridgePriority ? kMaxBridgePriority : priority);
    }
    // The node's own instances: their list gives them no parent.
    EISISSPBNodeTopologyRangeMap& GetNodeTopologyRanges() { return m_nodeTopologyRanges; }
    const EISISSPBNodeTopologyRangeMap& GetNodeTopologyRanges() const { return m_nodeTopologyRanges; }
    uint32_t AddNodeTopologyRange(const EISISSPBNodeTopologyRange& range);

private:
    uint32_t m_spSourceId = 0;
    uint16_t m_bridgePriority = 0x8000;
    EISISSPBNodeTopologyRangeMap m_nodeTopologyRanges;
};
