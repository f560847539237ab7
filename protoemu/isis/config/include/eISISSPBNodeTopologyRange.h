// The SPB instances of an SPB simulated topology (IEEE 802.1aq; RFC 6329,
// section 16): node topology ranges (SPB instance sub-TLV values), each with
// its base VIDs, each of those with its I-SID ranges. The topology keeps one
// set for all its nodes and every node may keep its own.
#pragma once

#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eISISComponentObject.h"
#include "eISISFieldRows.h"
#include "eISISSPBNodeRangeValues.h"
#include "eMACAddress.h"
#include "eUniqueIDMap.h"

class EmProto_EArchive;
class EISISSPBNetworkTopologyData;
class EISISSPBNodeBaseVIDRange;
class EISISSPBNodeTopologyRange;

class EISISSPBMNodeISIDRange : public EISISComponentObject<EISISSPBNodeBaseVIDRange> {
public:
    static constexpr int kVersion = EISISSPBNodeIsidValues::kVersion;
    static constexpr uint32_t kListIndex = 5;
    static constexpr uint32_t kMaxIsid = EISISSPBNodeIsidValues::kMaxIsid;

    EISISSPBMNodeISIDRange() = default;
    EISISSPBMNodeISIDRange(const EISISSPBMNodeISIDRange& other) = default;
    EISISSPBMNodeISIDRange& operator=(const EISISSPBMNodeISIDRange& other) = default;

    void Swap(EISISSPBMNodeISIDRange& other);
    void Reset();

    bool IsEnabled() const { return m_values.enabled; }
    void SetEnabled(bool on) { m_values.enabled = on; }
    bool GetTransmit() const { return m_values.tBit; }
    void SetTransmit(bool on) { m_values.tBit = on; }
    bool GetReceive() const { return m_values.rBit; }
    void SetReceive(bool on) { m_values.rBit = on; }
    uint32_t GetIsidStart() const { return m_values.isid; }
    void SetIsidStart(uint32_t isid) { m_values.SetIsid(isid); }
    uint32_t GetIsidValue2() const { return m_values.isid2; }
    void SetIsidValue2(uint32_t isid) { m_values.SetIsid2(isid); }
    // VLAN IDs 1 to 7 (edits 7 to 12 and 15); 3 and 7 may be 0.
    uint32_t GetVid(unsigned n) const { return m_values.GetVlanId(VidField(n)); }
    void SetVid(unsigned n, uint32_t vid) { m_values.SetVlanId(VidField(n), vid); }
    // MAC addresses 1 to 4 (edits 13, 14, 22, 23).
    const EmProto_EMACAddress& GetMac(unsigned n) const;
    void SetMac(unsigned n, const EmProto_EMACAddress& mac);
    uint8_t GetTrMode() const { return m_values.trMode; }
    void SetTrMode(uint32_t mode) { m_values.SetTrMode(mode); }
    uint8_t GetByteOption() const { return m_values.byte6; }
    void SetByteOption(uint8_t value) { m_values.byte6 = value; }
    bool IsVlanEnabled() const { return m_values.settings.vlanEnabled; }
    void SetVlanEnabled(bool on) { m_values.settings.vlanEnabled = on; }
    const EmProto_eHal::ConfigVlan& GetVlan() const { return m_values.settings.vlanTags; }
    static std::string GetITagEtherTypeText() { return "0x88E7"; }

    void GetComponentId(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsIsidRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetIsidRangeIdFromComponentId(const EmProto_EComponentId& path);

    // An ID outside the edit table ends with the "Unknown ID" serialise error.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    static uint32_t VidField(unsigned n) { return n == 7 ? 15 : n + 6; }

    EISISSPBNodeIsidValues m_values;
};

using EISISSPBMNodeISIDRangeMap = EmProto_EUniqueIDMap<EISISSPBMNodeISIDRange, const EISISSPBNodeBaseVIDRange*>;

class EISISSPBNodeBaseVIDRange : public EISISComponentObject<EISISSPBNodeTopologyRange> {
public:
    static constexpr int kVersion = EISISSPBNodeBaseVidValues::kVersion;
    static constexpr uint32_t kListIndex = 1;

    EISISSPBNodeBaseVIDRange();
    EISISSPBNodeBaseVIDRange(const EISISSPBNodeBaseVIDRange& other);
    EISISSPBNodeBaseVIDRange& operator=(const EISISSPBNodeBaseVIDRange& other);

    void Swap(EISISSPBNodeBaseVIDRange& other);
    // Every default back, no I-SID ranges; the parent stays.
    void Reset();

    // The entry is always advertised.
    bool IsAdvertised() const { return m_values.enabled; }
    void SetAdvertised(bool) { m_values.enabled = true; }
    bool GetTupleFlag() const { return m_values.uFlag; }
    void SetTupleFlag(bool on) { m_values.uFlag = on; }
    const EmProto_EMACAddress& GetBmac() const { return m_values.mac; }
    void SetBmac(const EmProto_EMACAddress& mac) { m_values.mac = mac; }
    uint8_t GetEctAlgorithmIndex() const { return m_values.ectAlgorithmIndex; }
    void SetEctAlgorithmIndex(uint8_t index) { m_values.ectAlgorithmIndex = index; }
    uint16_t GetBaseVid() const { return m_values.baseVid; }
    void SetBaseVid(uint32_t vid) { m_values.SetBaseVid(vid); }
    uint32_t GetNextIsid() const { return m_values.nextIsid; }
    void SetNextIsid(uint32_t isid) { m_values.nextIsid = isid; }
    void IncrementNextIsid() { ++m_values.nextIsid; }
    uint32_t GetVlanTag() const { return m_values.vlanTag; }
    void SetVlanTag(uint32_t tag) { m_values.vlanTag = tag; }

    EISISSPBMNodeISIDRangeMap& GetIsidRanges() { return m_isidRanges; }
    const EISISSPBMNodeISIDRangeMap& GetIsidRanges() const { return m_isidRanges; }
    // A range that asks for a number (I-SID 1) takes the next one; returns
    // the new range's ID, 0 when none was added.
    uint32_t AddIsidRange(const EISISSPBMNodeISIDRange& range);

    void GetComponentId(EmProto_EComponentId& path) const { ItemPath(kListIndex, path); }
    static bool IsBaseVidRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetBaseVidRangeIdFromComponentId(const EmProto_EComponentId& path);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar);
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    EISISSPBMNodeISIDRangeMap m_isidRanges;  // parent: this range
    EISISSPBNodeBaseVidValues m_values;
};

using EISISSPBNodeBaseVIDRangeMap = EmProto_EUniqueIDMap<EISISSPBNodeBaseVIDRange, const EISISSPBNodeTopologyRange*>;

class EISISSPBNodeTopologyRange
    : public EISISEditedFieldRows<EISISSPBNodeTopologyRange, EISISComponentObject<EISISSPBNetworkTopologyData>> {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListIndex = 15;
    static constexpr unsigned kBridgeIdSize = 8;
    static constexpr uint32_t kMaxMetric = 0xFFFFFF;  // 24-bit SPB link metric
    static constexpr uint32_t kMaxPortCount = 255;
    static constexpr uint32_t kMaxPortId = 0xFFFF;

    EISISSPBNodeTopologyRange();
    // The base VIDs of a copy are its own.
    EISISSPBNodeTopologyRange(const EISISSPBNodeTopologyRange& other)
        : EISISEditedFieldRows(other), m_baseVidRanges(this)
    {
        Fields().Assign(*this, other);
    }
    // Copy and exchange; the parent stays.
    EISISSPBNodeTopologyRange& operator=(const EISISSPBNodeTopologyRange& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }

    // Each side's base VIDs keep that side as their parent.
    void Swap(EISISSPBNodeTopologyRange& other)
    {
        Fields().Swap(*this, other);
        m_baseVidRanges.SetParent(this);
        other.m_baseVidRanges.SetParent(&other);
    }

    bool IsActive() const { return m_active; }
    void SetActive(bool on) { m_active = on; }
    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetCistRootPathCost() const { return m_cistRootPathCost; }
    void SetCistRootPathCost(uint32_t cost) { m_cistRootPathCost = cost; }
    uint32_t GetSpbMetricA() const { return m_spbMetricA; }
    void SetSpbMetricA(uint32_t metric) { m_spbMetricA = metric > kMaxMetric ? kMaxMetric : metric; }
    uint32_t GetSpbMetricB() const { return m_spbMetricB; }
    void SetSpbMetricB(uint32_t metric) { m_spbMetricB = metric > kMaxMetric ? kMaxMetric : metric; }
    const EmProto_EMACAddress& GetBridgeMac() const { return m_bridgeMac; }
    void SetBridgeMac(const EmProto_EMACAddress& mac) { m_bridgeMac = mac; }
    uint16_t GetTopologyId() const { return m_topologyId; }
    // Only the base topology (0) is supported.
    void SetTopologyId(uint32_t) { m_topologyId = 0; }
    uint16_t GetPortCount() const { return m_portCount; }
    void SetPortCount(uint32_t count)
    {
        m_portCount = static_cast<uint16_t>(count > kMaxPortCount ? kMaxPortCount : count);
    }
    uint16_t GetPortId() const { return m_portId; }
    void SetPortId(uint32_t id) { m_portId = static_cast<uint16_t>(id > kMaxPortId ? kMaxPortId : id); }
    // The texts keep their first 32 (names) or 16 (digests) characters.
    const EISISSPBMcidTexts& GetMcid() const { return m_mcid; }
    EISISSPBMcidTexts& GetMcid() { return m_mcid; }
    const EmProto_EBlob& GetCistRootId() const { return m_cistRootId; }
    // Forced to 8 bytes: zeros in front of a shorter value, the last bytes
    // of a longer one.
    void SetCistRootId(const EmProto_EBlob& bytes);

    EISISSPBNodeBaseVIDRangeMap& GetBaseVidRanges() { return m_baseVidRanges; }
    const EISISSPBNodeBaseVIDRangeMap& GetBaseVidRanges() const { return m_baseVidRanges; }
    // The range at a 0-based position in ID order, null past the end.
    EISISSPBNodeBaseVIDRange* GetBaseVidRangeAt(unsigned position);
    const EISISSPBNodeBaseVIDRange* GetBaseVidRangeAt(unsigned position) const;
    uint32_t AddBaseVidRange(const EISISSPBNodeBaseVIDRange& range);

    void GetComponentId(EmProto_EComponentId& path) const;
    static bool IsNodeTopologyRangeComponentId(const EmProto_EComponentId& path);
    static uint32_t GetNodeTopologyRangeIdFromComponentId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBNodeTopologyRange>& Fields();

private:
    bool m_active = true;
    bool m_enabled = true;
    uint32_t m_cistRootPathCost = 0;
    uint32_t m_spbMetricA = 10;
    uint32_t m_spbMetricB = 10;
    EmProto_EMACAddress m_bridgeMac;
    uint16_t m_topologyId = 0;
    uint16_t m_portCount = 1;
    uint16_t m_portId = 1;
    EISISSPBMcidTexts m_mcid;
    EmProto_EBlob m_cistRootId;
    EISISSPBNodeBaseVIDRangeMap m_baseVidRanges;  // parent: this range
};
