// A simulated SPBM network behind an emulated IS-IS router (IEEE 802.1aq;
// RFC 6329): rows × columns SPB bridges, each linked to its neighbours, one
// also to the router; links from single nodes to routers outside the grid;
// and the node topology and node base-VID ranges whose values step from
// one node to the next.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBRange.h"
#include "eIsisLspId.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EISISRouter;
class EISISSPBMNetworkRange;
class EISISSPBMNodeTopologyRange;

using EISISSPBNodeISIDRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBNodeISIDRange>;

class EISISSPBMNodeBaseVIDRange
    : public EISISEditedFieldRows<EISISSPBMNodeBaseVIDRange, EISISSPBRange<EISISSPBMNodeTopologyRange>> {
public:
    static constexpr int kVersion = 5;
    static constexpr uint32_t kListIndex = 1;
    static constexpr uint32_t kDefaultVlanTag = EISISSPBNodeBaseVidValues::kDefaultVlanTag;
    enum Field : uint32_t {
        kFieldEnabled = 0,
        kFieldBaseVid = 1,
        kFieldEctAlgorithmIndex = 2,
        kFieldMacAddress = 3,
        kFieldUFlag = 4,
        kFieldVlanPriority = 6,
        kFieldVlanTpid = 7,
    };

    EISISSPBMNodeBaseVIDRange();
    EISISSPBMNodeBaseVIDRange(const EISISSPBMNodeBaseVIDRange& other);
    EISISSPBMNodeBaseVIDRange& operator=(const EISISSPBMNodeBaseVIDRange& other)
    {
        return EmProto_eHal::AssignRows(*this, other);
    }
    ~EISISSPBMNodeBaseVIDRange() override;

    void Swap(EISISSPBMNodeBaseVIDRange& other);

    bool GetEnabled() const { return m_values.enabled; }
    void SetEnabled(bool on) { m_values.enabled = on; }
    bool GetUFlag() const { return m_values.uFlag; }
    void SetUFlag(bool on) { m_values.uFlag = on; }
    const EmProto_EMACAddress& GetMacAddress() const { return m_values.mac; }
    void SetMacAddress(const EmProto_EMACAddress& mac) { m_values.mac = mac; }
    uint32_t GetEctAlgorithmIndex() const { return m_values.ectAlgorithmIndex; }
    void SetEctAlgorithmIndex(uint32_t index) { m_values.ectAlgorithmIndex = static_cast<uint8_t>(index); }
    uint32_t GetBaseVid() const { return m_values.baseVid; }
    void SetBaseVid(uint32_t vid) { m_values.SetBaseVid(vid); }
    uint32_t GetVlanTag() const { return m_values.vlanTag; }
    void SetVlanPriority(uint32_t priority) { m_values.vlanTag = EISISSPBTag::WithPriority(m_values.vlanTag, priority); }
    void SetVlanTpid(uint32_t tpid) { m_values.vlanTag = EISISSPBTag::WithTpid(m_values.vlanTag, tpid); }
    uint32_t GetIsidCounter() const { return m_values.nextIsid; }

    EISISSPBNodeISIDRangeList& GetNodeIsidRanges() { return m_nodeIsidRanges; }
    const EISISSPBNodeISIDRangeList& GetNodeIsidRanges() const { return m_nodeIsidRanges; }
    // A node I-SID range that asks for a number (I-SID 1) takes the next one.
    uint32_t AddNodeIsidRange(const EISISSPBNodeISIDRange& range);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBMNodeBaseVidRangePath(const EmProto_EComponentId& path);
    static uint32_t GetSPBMNodeBaseVidRangeId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBMNodeBaseVIDRange>& Fields();

private:
    static void SetBaseVidWord(EISISSPBMNodeBaseVIDRange& r, uint16_t vid);
    static void SetVlanPriorityWord(EISISSPBMNodeBaseVIDRange& r, uint16_t priority);

    EISISSPBNodeISIDRangeList m_nodeIsidRanges;  // parent: this range
    EISISSPBNodeBaseVidValues m_values;
};

using EISISSPBMNodeBaseVIDRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBMNodeBaseVIDRange>;

class EISISSPBMNodeTopologyRange
    : public EISISEditedFieldRows<EISISSPBMNodeTopologyRange, EISISSPBRange<EISISSPBMNetworkRange>> {
public:
    static constexpr int kVersion = 3;
    static constexpr uint32_t kListIndex = 1;
    static constexpr size_t kNameLength = EISISSPBMcidTexts::kNameLength;
    static constexpr size_t kDigestLength = EISISSPBMcidTexts::kDigestLength;
    enum Field : uint32_t {
        kFieldVFlag = 1,
        kFieldCistExternalRootPathCost = 2,
        kFieldSpSourceIdStart = 3,
        kFieldLinkMetricStart = 4,
        kFieldSpSourceIdStep = 5,
        kFieldLinkMetricStep = 6,
        kFieldMacAddress = 7,
        kFieldTopologyId = 8,
        kFieldBridgePriority = 9,
        kFieldNumberOfPorts = 10,
        kFieldPortIdentifier = 11,
        kFieldMcidName = 12,
        kFieldMcidDigest = 13,
        kFieldAuxMcidName = 14,
        kFieldAuxMcidDigest = 15,
        kFieldCistRootId = 16,
    };

    EISISSPBMNodeTopologyRange();
    EISISSPBMNodeTopologyRange(const EISISSPBMNodeTopologyRange& other);
    EISISSPBMNodeTopologyRange& operator=(const EISISSPBMNodeTopologyRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~EISISSPBMNodeTopologyRange() override;

    void Swap(EISISSPBMNodeTopologyRange& other);

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    bool GetVFlag() const { return m_vFlag; }
    void SetVFlag(bool on) { m_vFlag = on; }
    uint32_t GetCistExternalRootPathCost() const { return m_cistExternalRootPathCost; }
    void SetCistExternalRootPathCost(uint32_t cost) { m_cistExternalRootPathCost = cost; }
    uint32_t GetSpSourceIdStart() const { return m_spSourceIdStart; }
    void SetSpSourceIdStart(uint32_t id);
    uint32_t GetLinkMetricStart() const { return m_linkMetricStart; }
    void SetLinkMetricStart(uint32_t metric);
    uint32_t GetSpSourceIdStep() const { return m_spSourceIdStep; }
    void SetSpSourceIdStep(uint32_t step);
    uint32_t GetLinkMetricStep() const { return m_linkMetricStep; }
    void SetLinkMetricStep(uint32_t step);
    // The values of the simulated node with index `nodeIndex`.
    uint32_t GetNodeSpSourceId(uint32_t nodeIndex) const { return m_spSourceIdStart + m_spSourceIdStep * nodeIndex; }
    uint32_t GetNodeLinkMetric(uint32_t nodeIndex) const { return m_linkMetricStart + m_linkMetricStep * nodeIndex; }
    const EmProto_EMACAddress& GetMacAddress() const { return m_macAddress; }
    void SetMacAddress(const EmProto_EMACAddress& mac) { m_macAddress = mac; }
    uint32_t GetTopologyId() const { return m_topologyId; }
    void ClearTopologyId() { m_topologyId = 0; }
    uint32_t GetBridgePriority() const { return m_bridgePriority; }
    void SetBridgePriority(uint32_t priority);
    uint32_t GetNumberOfPorts() const { return m_numberOfPorts; }
    void SetNumberOfPorts(uint32_t ports);
    uint32_t GetPortIdentifier() const { return m_portIdentifier; }
    void SetPortIdentifier(uint32_t id);
    const std::string& GetMcidName() const { return m_mcid.name; }
    const std::string& GetMcidDigest() const { return m_mcid.digest; }
    const std::string& GetAuxMcidName() const { return m_mcid.auxName; }
    const std::string& GetAuxMcidDigest() const { return m_mcid.auxDigest; }
    void SetMcidName(const std::string& text) { m_mcid.SetName(text); }
    void SetMcidDigest(const std::string& text) { m_mcid.SetDigest(text); }
    void SetAuxMcidName(const std::string& text) { m_mcid.SetAuxName(text); }
    void SetAuxMcidDigest(const std::string& text) { m_mcid.SetAuxDigest(text); }
    const EmProto_EBlob& GetCistRootId() const { return m_cistRootId; }
    void SetCistRootId(const EmProto_EBlob& bytes);
    void ResetCistRootId();

    EISISSPBMNodeBaseVIDRangeList& GetNodeBaseVidRanges() { return m_nodeBaseVidRanges; }
    const EISISSPBMNodeBaseVIDRangeList& GetNodeBaseVidRanges() const { return m_nodeBaseVidRanges; }
    uint32_t AddNodeBaseVidRange(const EISISSPBMNodeBaseVIDRange& range);
    const EISISSPBMNodeBaseVIDRange* GetNodeBaseVidRangeAt(unsigned position) const;

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBMNodeTopologyRangePath(const EmProto_EComponentId& path);
    static uint32_t GetSPBMNodeTopologyRangeId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBMNodeTopologyRange>& Fields();

private:
    static void ClearTopologyIdEdit(EISISSPBMNodeTopologyRange& r, uint32_t ignored);

    bool m_enabled = true;
    bool m_vFlag = true;
    uint32_t m_cistExternalRootPathCost = 0;
    uint32_t m_spSourceIdStart = 0;
    uint32_t m_linkMetricStart = 10;
    uint32_t m_spSourceIdStep = 0;
    uint32_t m_linkMetricStep = 10;
    EmProto_EMACAddress m_macAddress;
    uint16_t m_topologyId = 0;
    uint16_t m_bridgePriority = 0x8000;
    uint16_t m_numberOfPorts = 1;
    uint16_t m_portIdentifier = 1;
    EISISSPBMcidTexts m_mcid;
    EmProto_EBlob m_cistRootId;
    EISISSPBMNodeBaseVIDRangeList m_nodeBaseVidRanges;  // parent: this range
};

class EISISSPBGridOutsideLinks
    : public EISISEditedFieldRows<EISISSPBGridOutsideLinks, EISISSPBRange<EISISSPBMNetworkRange>> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListIndex = 2;
    enum Field : uint32_t { kFieldRow = 1, kFieldColumn = 2, kFieldLinkedSystemId = 3 };

    EISISSPBGridOutsideLinks() = default;
    EISISSPBGridOutsideLinks(const EISISSPBGridOutsideLinks& other) = default;
    EISISSPBGridOutsideLinks& operator=(const EISISSPBGridOutsideLinks& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~EISISSPBGridOutsideLinks() override;

    bool IsEnabled() const { return m_enabled; }
    // 0 reads as 1; within a network range, never past its last row or
    // column.
    uint32_t GetRow() const;
    uint32_t GetColumn() const;
    void SetRow(uint32_t row) { m_row = row; }
    void SetColumn(uint32_t column) { m_column = column; }
    const EIsisRouterId& GetLinkedSystemId() const { return m_linkedSystemId; }
    void SetLinkedSystemId(const EIsisRouterId& id) { m_linkedSystemId = id; }

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBGridOutsideLinkPath(const EmProto_EComponentId& path);
    static uint32_t GetSPBGridOutsideLinkId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBGridOutsideLinks>& Fields();

private:
    // The component prefix of version-3 archives, whose flag is the link's.
    static void ReadOlderComponent(EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar);
    static void ReadComponent(EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar);
    static void WriteComponent(const EISISSPBGridOutsideLinks& link, EmProto_EArchive& ar);

    bool m_enabled = false;
    uint32_t m_row = 1;
    uint32_t m_column = 1;
    EIsisRouterId m_linkedSystemId;
};

using EISISSPBMNodeTopologyRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBMNodeTopologyRange>;
using EISISSPBGridOutsideLinkList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBGridOutsideLinks>;

class EISISSPBMNetworkRange : public EISISEditedFieldRows<EISISSPBMNetworkRange, EISISSPBRange<EISISRouter>> {
public:
    static constexpr int kVersion = 5;
    static constexpr uint32_t kListIndex = 66;
    // Narrow metrics are six bits (ISO 10589, section 9.8).
    static constexpr uint32_t kMaxNarrowMetric = 63;
    enum Field : uint32_t {
        kFieldHostNameEnabled = 1,
        kFieldStartSystemId = 2,
        kFieldSystemIdStep = 3,
        kFieldRows = 4,
        kFieldColumns = 5,
        kFieldConnectedRow = 6,
        kFieldConnectedColumn = 7,
        kFieldHostNamePrefix = 8,
        kFieldMetric = 9,
    };

    EISISSPBMNetworkRange();
    EISISSPBMNetworkRange(const EISISSPBMNetworkRange& other);
    EISISSPBMNetworkRange& operator=(const EISISSPBMNetworkRange& o) { return EmProto_eHal::CopyAndSwap(*this, o); }
    ~EISISSPBMNetworkRange() override;

    void Swap(EISISSPBMNetworkRange& other);

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EISISRouter* GetRouter() const { return m_parent; }
    bool IsHostNameEnabled() const { return m_hostNameEnabled; }
    void SetHostNameEnabled(bool on) { m_hostNameEnabled = on; }
    const std::string& GetHostNamePrefix() const { return m_hostNamePrefix; }
    void SetHostNamePrefix(const std::string& prefix) { m_hostNamePrefix = prefix; }
    const EIsisRouterId& GetStartSystemId() const { return m_startSystemId; }
    void SetStartSystemId(const EIsisRouterId& id) { m_startSystemId = id; }
    EIsisRouterId GetSystemIdStep() const;
    void SetSystemIdStep(const EIsisRouterId& step) { m_systemIdStep = step; }
    uint32_t GetRows() const { return m_rows; }
    uint32_t GetColumns() const { return m_columns; }
    uint32_t GetConnectedRow() const { return m_connectedRow; }
    uint32_t GetConnectedColumn() const { return m_connectedColumn; }
    // Rows and columns stay at least 1 and the connected node inside them.
    void SetRows(uint32_t rows);
    void SetColumns(uint32_t columns);
    void SetConnectedRow(uint32_t row);
    void SetConnectedColumn(uint32_t column);
    uint32_t GetConfiguredMetric() const { return m_metric; }
    // The metric of the IS reachability entries of grid links.
    uint32_t GetMetric() const { return std::min(m_metric, kMaxNarrowMetric); }
    void SetMetric(uint32_t metric);
    uint32_t GetNodeIndex(uint32_t row, uint32_t column) const;
    EIsisRouterId GetNodeSystemId(uint32_t row, uint32_t column) const;

    EISISSPBMNodeTopologyRangeList& GetNodeTopologyRanges() { return m_nodeTopologyRanges; }
    const EISISSPBMNodeTopologyRangeList& GetNodeTopologyRanges() const { return m_nodeTopologyRanges; }
    const EISISSPBMNodeTopologyRange* GetNodeTopologyAt(unsigned position) const;
    uint32_t AddNodeTopologyRange(const EISISSPBMNodeTopologyRange& range);
    EISISSPBGridOutsideLinkList& GetOutsideLinks() { return m_outsideLinks; }
    const EISISSPBGridOutsideLinkList& GetOutsideLinks() const { return m_outsideLinks; }
    uint32_t AddOutsideLink(const EISISSPBGridOutsideLinks& link);
    const EISISSPBGridOutsideLinks* GetOutsideLinkById(uint32_t id) const { return m_outsideLinks.GetByID(id); }
    bool ModifyOutsideLinkById(uint32_t id, const EISISSPBGridOutsideLinks& link)
    {
        return m_outsideLinks.ModifyByID(id, link);
    }
    bool EraseOutsideLinkById(uint32_t id) { return m_outsideLinks.EraseByID(id); }

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBMNetworkRangePath(const EmProto_EComponentId& path);
    static uint32_t GetSPBMNetworkRangeId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBMNetworkRange>& Fields();

private:
    void AdoptLists();

    EISISSPBMNodeTopologyRangeList m_nodeTopologyRanges;  // parent: this range
    EISISSPBGridOutsideLinkList m_outsideLinks;            // parent: this range
    bool m_enabled = false;
    bool m_hostNameEnabled = false;
    EIsisRouterId m_startSystemId;
    EIsisRouterId m_systemIdStep;
    uint32_t m_metric = 10;
    uint16_t m_rows = 3;
    uint16_t m_columns = 3;
    uint16_t m_connectedRow = 1;
    uint16_t m_connectedColumn = 1;
    std::string m_hostNamePrefix;
};
