// The SPB instance of an emulated IS-IS router (IEEE 802.1aq; RFC 6329):
// topology ranges with the MCIDs, CIST root and bridge values of the SPB
// instance and link metric sub-TLVs, and below each its base-VID ranges,
// one per B-VLAN, with their I-SID ranges.
#pragma once

#include <cstdint>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eISISSPBISidRanges.h"
#include "eISISSPBRange.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;
class EISISRouter;
class EISISSPBTopologyRanges;

using EISISSPBISidRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBISidRanges>;

class EISISSPBBaseVIDRange
    : public EISISFieldRows<EISISSPBBaseVIDRange, EISISSPBRange<EISISSPBTopologyRanges>,
                            kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListIndex = 14;
    static constexpr uint32_t kDefaultVlanTag = 0x81000001;  // TPID 0x8100, VLAN ID 1
    enum Field : uint32_t {
        kFieldBaseVid = 1,
        kFieldEctAlgorithmIndex = 2,
        kFieldSpareFlag3 = 3,
        kFieldBMac = 4,
        kFieldUFlag = 5,
        kFieldVlanPriority = 7,
        kFieldVlanTpid = 8,
    };

    EISISSPBBaseVIDRange();
    EISISSPBBaseVIDRange(const EISISSPBBaseVIDRange& other);
    EISISSPBBaseVIDRange& operator=(const EISISSPBBaseVIDRange& o) { return EmProto_eHal::CopyAndSwap(*this, o); }
    ~EISISSPBBaseVIDRange() override;

    // Through a swap the parent stays with each range; the list's items
    // take their range's.
    void AdoptLists() { m_isidRanges.SetParent(this); }

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    // The first topology of the owning range, 0 without one.
    uint32_t GetTopologyId() const;
    uint32_t GetBaseVid() const { return m_baseVid; }
    void SetBaseVid(uint32_t vid);
    int32_t GetEctAlgorithmIndex() const { return m_ectAlgorithmIndex; }
    void SetEctAlgorithmIndex(int32_t index) { m_ectAlgorithmIndex = index; }
    EmProto_EMACAddress GetBMac() const { return m_bMac; }
    void SetBMac(const EmProto_EMACAddress& mac) { m_bMac = mac; }
    bool GetUFlag() const { return m_uFlag; }
    void SetUFlag(bool on) { m_uFlag = on; }
    bool GetSpareFlag3() const { return m_spareFlag3; }
    uint32_t GetVlanTag() const { return m_vlanTag; }
    void SetVlanPriority(uint32_t priority) { m_vlanTag = EISISSPBTag::WithPriority(m_vlanTag, priority); }
    void SetVlanTpid(uint32_t tpid) { m_vlanTag = EISISSPBTag::WithTpid(m_vlanTag, tpid); }
    uint32_t GetIsidCounter() const { return m_isidCounter; }

    EISISSPBISidRangeList& GetISidRanges() { return m_isidRanges; }
    const EISISSPBISidRangeList& GetISidRanges() const { return m_isidRanges; }
    // An I-SID range that asks for a number (I-SID 1) takes the next one.
    uint32_t AddISidRange(const EISISSPBISidRanges& range);

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBBaseVidRangePath(const EmProto_EComponentId& path);
    static uint32_t GetSPBBaseVidRangeId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBBaseVIDRange>& Fields();

private:
    static void SetVlanPriorityWord(EISISSPBBaseVIDRange& r, uint16_t priority);

    uint32_t m_isidCounter = 1;
    uint16_t m_baseVid = 1;
    int32_t m_ectAlgorithmIndex = 0;
    EmProto_EMACAddress m_bMac;
    EISISSPBISidRangeList m_isidRanges;  // parent: this range
    bool m_uFlag = true;
    bool m_enabled = true;
    bool m_spareFlag3 = true;
    uint32_t m_vlanTag = kDefaultVlanTag;
};

using EISISSPBBaseVIDRangeList = EmProto_eHal::EUniqueIDMapComponent2<EISISSPBBaseVIDRange>;

class EISISSPBTopologyRanges
    : public EISISFieldRows<EISISSPBTopologyRanges, EISISSPBRange<EISISRouter>, kRowAllWalks | kRowAdoptsLists> {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kListIndex = 64;
    // Sizes of the MCID fields (IEEE 802.1Q, 13.8) and of a bridge ID.
    static constexpr unsigned kNameSize = 32;
    static constexpr unsigned kDigestSize = 16;
    static constexpr unsigned kBridgeIdSize = 8;
    enum Field : uint32_t {
        kFieldTopologyId = 1,
        kFieldMcidName = 2,
        kFieldMcidDigest = 3,
        kFieldAuxMcidName = 4,
        kFieldAuxMcidDigest = 5,
        kFieldCistRootId = 6,
        kFieldCistExternalRootPathCost = 7,
        kFieldBridgePriority = 8,
        kFieldSpSourceId = 9,
        kFieldLinkMetric = 10,
        kFieldNumberOfPorts = 11,
        kFieldPortIdentifier = 12,
        kFieldVFlag = 13,
    };

    EISISSPBTopologyRanges();
    EISISSPBTopologyRanges(const EISISSPBTopologyRanges& other);
    EISISSPBTopologyRanges& operator=(const EISISSPBTopologyRanges& o) { return EmProto_eHal::CopyAndSwap(*this, o); }
    ~EISISSPBTopologyRanges() override;

    // Through a swap the parent stays with each range; the list's items
    // take their range's.
    void AdoptLists() { m_baseVidRanges.SetParent(this); }

    bool GetEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    const EISISRouter* GetRouter() const { return m_parent; }
    void SetRouter(const EISISRouter* router) { m_parent = router; }

    uint32_t GetTopologyId() const { return m_topologyId; }
    void SetTopologyId(uint32_t id);
    const EmProto_EBlob& GetMcidName() const { return m_mcidName; }
    const EmProto_EBlob& GetMcidDigest() const { return m_mcidDigest; }
    const EmProto_EBlob& GetAuxMcidName() const { return m_auxMcidName; }
    const EmProto_EBlob& GetAuxMcidDigest() const { return m_auxMcidDigest; }
    const EmProto_EBlob& GetCistRootId() const { return m_cistRootId; }
    // Each keeps the last bytes of a longer value and pads a shorter one
    // with zeros in front, so the string always has its field's size.
    void SetMcidName(const EmProto_EBlob& bytes);
    void SetMcidDigest(const EmProto_EBlob& bytes);
    void SetAuxMcidName(const EmProto_EBlob& bytes);
    void SetAuxMcidDigest(const EmProto_EBlob& bytes);
    void SetCistRootId(const EmProto_EBlob& bytes);
    uint32_t GetCistExternalRootPathCost() const { return m_cistExternalRootPathCost; }
    void SetCistExternalRootPathCost(uint32_t cost) { m_cistExternalRootPathCost = cost; }
    uint32_t GetBridgePriority() const { return m_bridgePriority; }
    void SetBridgePriority(uint32_t priority);
    uint32_t GetSpSourceId() const { return m_spSourceId; }
    void SetSpSourceId(uint32_t id);
    uint32_t GetLinkMetric() const { return m_linkMetric; }
    void SetLinkMetric(uint32_t metric);
    uint32_t GetNumberOfPorts() const { return m_numberOfPorts; }
    void SetNumberOfPorts(uint32_t ports);
    uint32_t GetPortIdentifier() const { return m_portIdentifier; }
    void SetPortIdentifier(uint32_t id);
    bool GetVFlag() const { return m_vFlag; }
    void SetVFlag(bool on) { m_vFlag = on; }

    EISISSPBBaseVIDRangeList& GetBaseVidRanges() { return m_baseVidRanges; }
    const EISISSPBBaseVIDRangeList& GetBaseVidRanges() const { return m_baseVidRanges; }
    uint32_t AddBaseVidRange(const EISISSPBBaseVIDRange& range);
    EISISSPBBaseVIDRange* GetBaseVidRangeAt(unsigned position);
    const EISISSPBBaseVIDRange* GetBaseVidRangeAt(unsigned position) const;

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsSPBTopologyRangePath(const EmProto_EComponentId& path);
    static uint32_t GetSPBTopologyRangeId(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBTopologyRanges>& Fields();

private:
    EISISSPBBaseVIDRangeList m_baseVidRanges;  // parent: this range
    uint16_t m_topologyId = 0;
    EmProto_EBlob m_mcidName;
    EmProto_EBlob m_mcidDigest;
    EmProto_EBlob m_auxMcidName;
    EmProto_EBlob m_auxMcidDigest;
    EmProto_EBlob m_cistRootId;
    uint32_t m_cistExternalRootPathCost = 0;
    uint16_t m_bridgePriority = 0x8000;
    uint32_t m_spSourceId = 0;
    uint32_t m_linkMetric = 10;
    uint16_t m_numberOfPorts = 1;
    uint16_t m_portIdentifier = 1;
    uint16_t m_spareWord = 1;
    bool m_vFlag = true;
    bool m_enabled = true;
};

// Byte strings of fixed size, as the SPB sub-TLVs carry them.
namespace EISISSPBBytes {

// The bytes made exactly `size` long: the last bytes of a longer value,
// zeros in front of a shorter one.
EmProto_EBlob Sized(const EmProto_EBlob& bytes, unsigned size);
// The default CIST root identifier, 00 00 00 00 00 00 00 01.
EmProto_EBlob DefaultCistRootId();

}  // namespace EISISSPBBytes
