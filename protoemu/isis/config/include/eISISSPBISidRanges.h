// I-SID ranges of SPB (IEEE 802.1aq; RFC 6329, section 16.1, SPBM Service
// Identifier and Unicast Address sub-TLV): the service instances a bridge
// advertises with their T and R bits. One class for a base-VID range of the
// emulated router, one for a base-VID range of a simulated SPBM node, whose
// I-SID advances by a step from one node to the next.
#pragma once

#include <cstdint>
#include <string>

#include "eConfigFields.h"
#include "eISISFieldRows.h"
#include "eConfigVlan.h"
#include "eISISSPBRange.h"
#include "eMACAddress.h"

class EmProto_EArchive;
class EISISSPBBaseVIDRange;
class EISISSPBMNodeBaseVIDRange;

class EISISSPBISidRanges
    : public EISISFieldRows<EISISSPBISidRanges, EISISSPBRange<EISISSPBBaseVIDRange>, kRowAllWalks> {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListIndex = 6;
    static constexpr uint32_t kMaxIsid = 0xFFFFFF;  // 24-bit I-SID
    enum Field : uint32_t {
        kFieldIsid = 2,
        kFieldTrMode = 3,
        kFieldTBit = 4,
        kFieldRBit = 5,
        kFieldSpareByte6 = 6,
        kFieldVlanId7 = 7,
        kFieldVlanId12 = 12,
        kFieldMac13 = 13,
        kFieldMac14 = 14,
        kFieldVlanId15 = 15,
        kFieldVlanEnabled = 17,
        kFieldFirstPriority = 18,
        kFieldSecondTpid = 21,
        kFieldMac22 = 22,
    };

    EISISSPBISidRanges();
    EISISSPBISidRanges(const EISISSPBISidRanges& other);
    EISISSPBISidRanges& operator=(const EISISSPBISidRanges& other) { return EmProto_eHal::CopyAndSwap(*this, other); }
    ~EISISSPBISidRanges() override;

    void Assign(const EISISSPBISidRanges& other) { *this = other; }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    uint32_t GetIsid() const { return m_isid; }
    void SetIsid(uint32_t isid);
    int32_t GetTrMode() const { return m_trMode; }
    // Mode 1 sets both bits, any other mode clears them.
    void SetTrMode(int32_t mode);
    bool GetTBit() const { return m_tBit; }
    void SetTBit(bool on) { m_tBit = on; }
    bool GetRBit() const { return m_rBit; }
    void SetRBit(bool on) { m_rBit = on; }
    uint8_t GetSpareByte6() const { return m_spareByte6; }
    // Edit IDs 7 to 12 and 15.
    uint32_t GetVlanId(uint32_t field) const;
    void SetVlanId(uint32_t field, uint32_t vlan);
    const EmProto_EMACAddress& GetMacAddress13() const { return m_mac13; }
    const EmProto_EMACAddress& GetMacAddress14() const { return m_mac14; }
    const EmProto_EMACAddress& GetMacAddress22() const { return m_mac22; }
    bool IsVlanEnabled() const { return m_settings.vlanEnabled; }
    const EmProto_eHal::ConfigVlan& GetVlanTags() const { return m_settings.vlanTags; }
    static std::string GetITagEtherTypeText() { return "0x88E7"; }

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsIsidRangePath(const EmProto_EComponentId& path);
    static uint32_t GetIsidRangeIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBISidRanges>& Fields();

private:
    // The member an edit ID of 7 to 12 or 15 holds; null for any other.
    static uint32_t EISISSPBISidRanges::*VlanField(uint32_t field);
    template <uint32_t Id>
    static bool EditTag(EmProto_eHal::EditSelection<EISISSPBISidRanges> selection, EmProto_eHal::FieldIterator,
                        EmProto_eHal::FieldIterator, EmProto_EArchive& ar);

    uint32_t m_isid = 1;
    uint32_t m_vlanId7 = 1, m_vlanId8 = 1, m_vlanId9 = 1, m_vlanId10 = 1, m_vlanId11 = 1, m_vlanId12 = 1;
    uint32_t m_vlanId15 = 1;
    EmProto_EMACAddress m_mac13;
    EmProto_EMACAddress m_mac14;
    EmProto_EMACAddress m_mac22;
    uint8_t m_spareByte6 = 0;
    int32_t m_trMode = 0;
    bool m_tBit = false;
    bool m_rBit = false;
    bool m_enabled = true;
    EISISSPBIsidSettings m_settings;
};

class EISISSPBNodeISIDRange
    : public EISISFieldRows<EISISSPBNodeISIDRange, EISISSPBRange<EISISSPBMNodeBaseVIDRange>, kRowAllWalks> {
public:
    static constexpr int kVersion = 6;
    static constexpr uint32_t kListIndex = 5;
    static constexpr uint32_t kMaxIsid = EISISSPBNodeIsidValues::kMaxIsid;

    EISISSPBNodeISIDRange() = default;
    EISISSPBNodeISIDRange(const EISISSPBNodeISIDRange& other) = default;
    EISISSPBNodeISIDRange& operator=(const EISISSPBNodeISIDRange& o) { return EmProto_eHal::AssignRows(*this, o); }
    ~EISISSPBNodeISIDRange() override;

    void Assign(const EISISSPBNodeISIDRange& other) { *this = other; }

    bool IsEnabled() const { return m_values.enabled; }
    void SetEnabled(bool on) { m_values.enabled = on; }
    uint32_t GetIsid() const { return m_values.isid; }
    void SetIsid(uint32_t isid) { m_values.SetIsid(isid); }
    uint32_t GetIsidStep() const { return m_values.isid2; }
    void SetIsidStep(uint32_t step) { m_values.SetIsid2(step); }
    // The I-SID of the simulated node with index `nodeIndex`.
    uint32_t GetNodeIsid(uint32_t nodeIndex) const { return m_values.isid + nodeIndex * m_values.isid2; }
    uint8_t GetTrMode() const { return m_values.trMode; }
    void SetTrMode(uint32_t mode) { m_values.SetTrMode(mode); }
    bool GetTBit() const { return m_values.tBit; }
    void SetTBit(bool on) { m_values.tBit = on; }
    bool GetRBit() const { return m_values.rBit; }
    void SetRBit(bool on) { m_values.rBit = on; }
    uint8_t GetSpareByte6() const { return m_values.byte6; }
    uint32_t GetVlanId(uint32_t field) const { return m_values.GetVlanId(field); }
    void SetVlanId(uint32_t field, uint32_t vlan) { m_values.SetVlanId(field, vlan); }
    const EmProto_EMACAddress& GetMacAddress13() const { return m_values.mac13; }
    const EmProto_EMACAddress& GetMacAddress14() const { return m_values.mac14; }
    const EmProto_EMACAddress& GetMacAddress22() const { return m_values.mac22; }
    const EmProto_EMACAddress& GetMacAddress23() const { return m_values.mac23; }
    bool IsVlanEnabled() const { return m_values.settings.vlanEnabled; }
    const EmProto_eHal::ConfigVlan& GetVlanTags() const { return m_values.settings.vlanTags; }
    static std::string GetITagEtherTypeText() { return "0x88E7"; }

    void GetIDPath(EmProto_EComponentId& path) const;
    static bool IsNodeIsidRangePath(const EmProto_EComponentId& path);
    static uint32_t GetNodeIsidRangeIdFromPath(const EmProto_EComponentId& path);

    static const EmProto_eHal::ConfigFields<EISISSPBNodeISIDRange>& Fields();

private:
    static void SetTrModeEdit(EISISSPBNodeISIDRange& r, uint32_t mode);
    template <uint32_t Id>
    static bool EditTag(EmProto_eHal::EditSelection<EISISSPBNodeISIDRange> selection, EmProto_eHal::FieldIterator,
                        EmProto_eHal::FieldIterator, EmProto_EArchive& ar);

    EISISSPBNodeIsidValues m_values;
};
