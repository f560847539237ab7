// A PBB-TE trunk ("CFMTrunkList" item of a bridge in PBB-TE mode): the
// maintenance end point of an IEEE 802.1Qay trunk with its naming, level,
// timing and options, every parameter block inline, and its services
// ("PBBTEMacRangeList", 113).
#pragma once

#include <cstdint>
#include <string>

#include "eConfigCFMBlocks.h"
#include "eConfigCFMRanges.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace CFM {

using CFMTrunkMacRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMTrunkMacRange>;

class ConfigCFMTrunk : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr uint32_t kMacRangeListId = 113;
    static constexpr size_t kMaxMacRanges = 100;
    static constexpr uint16_t kMaxMepId = 8191;  // IEEE 802.1ag 21.6.5.2
    static constexpr uint32_t kDefaultTrunkFlags = 0x902;  // name format 2, CCI interval 4, MD name format 4
    static constexpr uint32_t kDefaultVlanTag = 0x81000001;
    static constexpr uint16_t kVlanId2Option = 1u << 5;  // mepOptions2: trunkVlanId2 is in use
    static constexpr EmProto_eHal::FieldClamp kMepIdRule{.min = 1, .max = kMaxMepId};
    static constexpr EmProto_eHal::FieldClamp kVlanIdRule{.max = 4095};
    enum Field : uint32_t {
        kFieldMepId = 101,
        kFieldFirstMacAddress = 102,
        kFieldSecondMacAddress = 103,
        kFieldShortMaNameFormat = 104,
        kFieldShortMaName = 105,
        kFieldMdLevel = 106,
        kFieldCciInterval = 107,
        kFieldMdName = 108,
        kFieldMdNameFormat = 109,
        kFieldVlanId = 110,
        kFieldVlanPriority = 111,
        kFieldVlanTpid = 112,
        kFieldMacRanges = kMacRangeListId,
        kFieldMepOptions = 114,
        kFieldMepOptions2 = 115,
        kFieldOptionalTlv = 116,
        kFieldPriorityParams = 117,
        kFieldPeriodicOamParams = 118,
        kFieldTrunkVlanId2 = 119,
        kFieldRdiMode = 120,
        kFieldOptionBit14 = 121,
        kFieldAisParams = 122,
        kFieldLckParams = 123,
        kFieldTstParams = 124,
        kFieldLmParams = 125,
    };

    ConfigCFMTrunk();
    ConfigCFMTrunk(const ConfigCFMTrunk& other) : ConfigCFMTrunk() { *this = other; }
    // The services' list keeps its own local id.
    ConfigCFMTrunk& operator=(const ConfigCFMTrunk& other)
    {
        if (this == &other) return *this;
        Fields().Assign(*this, other);
        m_macRanges.SetLocalId(kMacRangeListId);
        return *this;
    }
    ~ConfigCFMTrunk() override = default;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Not reset first: what the version does not carry stays.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigCFMTrunk>& Fields();

    // The new service's local id; 0 when the list is full or refused it.
    uint32_t AddMacRange(const ConfigCFMTrunkMacRange& range);
    bool RemoveMacRange(uint32_t id) { return m_macRanges.EraseByID(id); }
    bool ModifyMacRange(uint32_t id, const ConfigCFMTrunkMacRange& range) { return m_macRanges.ModifyByID(id, range); }
    const CFMTrunkMacRangeList& GetTrunkMacRangeList() const { return m_macRanges; }
    CFMTrunkMacRangeList& GetTrunkMacRangeList() { return m_macRanges; }

    uint16_t GetMepId() const { return m_mepId; }
    void SetMepId(uint16_t id) { m_mepId = kMepIdRule(id); }
    static bool IsValidMepId(uint16_t id) { return id >= 1 && id <= kMaxMepId; }
    const EmProto_EMACAddress& GetFirstMacAddress() const { return m_firstMacAddress; }
    void SetFirstMacAddress(const EmProto_EMACAddress& mac) { m_firstMacAddress = mac; }
    const EmProto_EMACAddress& GetSecondMacAddress() const { return m_secondMacAddress; }
    void SetSecondMacAddress(const EmProto_EMACAddress& mac) { m_secondMacAddress = mac; }

    uint32_t GetTrunkFlags() const { return m_trunkFlags; }
    uint32_t GetShortMaNameFormat() const { return FlagPart(m_trunkFlags, 0, 3); }
    void SetShortMaNameFormat(uint32_t v) { m_trunkFlags = WithFlagPart(m_trunkFlags, 0, 3, v & 7u); }
    uint16_t GetMdLevel() const { return static_cast<uint16_t>(FlagPart(m_trunkFlags, 3, 3)); }
    void SetMdLevel(uint16_t level) { m_trunkFlags = WithFlagPart(m_trunkFlags, 3, 3, level > kMaxMdLevel ? kMaxMdLevel : level); }
    uint32_t GetCciInterval() const { return FlagPart(m_trunkFlags, 6, 3); }
    void SetCciInterval(uint32_t v) { m_trunkFlags = WithFlagPart(m_trunkFlags, 6, 3, v & 7u); }
    uint32_t GetMdNameFormat() const { return FlagPart(m_trunkFlags, 9, 3); }
    void SetMdNameFormat(uint32_t v) { m_trunkFlags = WithFlagPart(m_trunkFlags, 9, 3, v & 7u); }
    uint8_t GetRdiMode() const { return static_cast<uint8_t>(FlagPart(m_trunkFlags, 12, 2)); }
    void SetRdiMode(uint8_t mode) { m_trunkFlags = WithFlagPart(m_trunkFlags, 12, 2, mode); }
    uint8_t GetOptionBit14() const { return static_cast<uint8_t>(FlagPart(m_trunkFlags, 14, 1)); }
    void SetOptionBit14(uint8_t v) { m_trunkFlags = WithFlagPart(m_trunkFlags, 14, 1, v); }

    uint32_t GetVlanTag() const { return m_vlanTag; }
    uint16_t GetVlanId() const { return static_cast<uint16_t>(FlagPart(m_vlanTag, 0, 12)); }
    void SetVlanId(uint16_t id) { m_vlanTag = WithFlagPart(m_vlanTag, 0, 12, kVlanIdRule(id)); }
    uint16_t GetVlanPriority() const { return static_cast<uint16_t>(FlagPart(m_vlanTag, 13, 3)); }
    void SetVlanPriority(uint16_t p) { m_vlanTag = WithFlagPart(m_vlanTag, 13, 3, p > 7 ? 7u : p); }
    uint32_t GetVlanTpid() const { return m_vlanTag >> 16; }
    // Any TPID: the trunk's tag is not checked.
    void SetVlanTpid(uint32_t tpid) { m_vlanTag = WithFlagPart(m_vlanTag, 16, 16, tpid & 0xFFFFu); }
    // The tag word and the low 15 flag bits back to their defaults.
    void ResetPackedDefaults();

    const std::string& GetShortMaName() const { return m_shortMaName; }
    void SetShortMaName(const std::string& name)
    {
        m_shortMaName = FitName(name, kMaxShortMaNameLength, kDefaultShortMaName);
    }
    const std::string& GetMdName() const { return m_mdName; }
    void SetMdName(const std::string& name) { m_mdName = FitName(name, kMaxMdNameLength, kDefaultMdName); }

    uint8_t GetMepOptions() const { return m_mepOptions; }
    bool GetMepOption(unsigned bit) const { return bit < 4 && FlagPart(m_mepOptions, bit, 1) != 0; }
    void SetMepOption(unsigned bit, bool on)
    {
        if (bit < 4) m_mepOptions = WithFlagPart(m_mepOptions, bit, 1, on);
    }
    uint16_t GetMepOptions2() const { return m_mepOptions2; }
    bool GetMepOption2(unsigned bit) const { return bit < 8 && FlagPart(m_mepOptions2, bit, 1) != 0; }
    void SetMepOption2(unsigned bit, bool on)
    {
        if (bit < 8) m_mepOptions2 = WithFlagPart(m_mepOptions2, bit, 1, on);
    }
    uint16_t GetTrunkVlanId2() const { return m_trunkVlanId2; }
    // Only while mepOptions2 bit 5 says the second VLAN is in use.
    void SetTrunkVlanId2(uint16_t id)
    {
        if ((m_mepOptions2 & kVlanId2Option) != 0) m_trunkVlanId2 = kVlanIdRule(id);
    }

    ConfigPriorityParams& GetPriorityParams() { return m_priorityParams; }
    const ConfigPriorityParams& GetPriorityParams() const { return m_priorityParams; }
    ConfigPeriodicOAMParams& GetPeriodicOamParams() { return m_periodicOamParams; }
    const ConfigPeriodicOAMParams& GetPeriodicOamParams() const { return m_periodicOamParams; }
    ConfigOptionalTLV& GetOptionalTlv() { return m_optionalTlv; }
    const ConfigOptionalTLV& GetOptionalTlv() const { return m_optionalTlv; }
    ConfigCFMAIS& GetAisParams() { return m_aisParams; }
    const ConfigCFMAIS& GetAisParams() const { return m_aisParams; }
    ConfigCFMLCK& GetLckParams() { return m_lckParams; }
    const ConfigCFMLCK& GetLckParams() const { return m_lckParams; }
    ConfigCFMTST& GetTstParams() { return m_tstParams; }
    const ConfigCFMTST& GetTstParams() const { return m_tstParams; }
    ConfigCFMLM& GetLmParams() { return m_lmParams; }
    const ConfigCFMLM& GetLmParams() const { return m_lmParams; }

private:
    EmProto_EMACAddress m_firstMacAddress;
    EmProto_EMACAddress m_secondMacAddress;
    uint32_t m_trunkFlags = kDefaultTrunkFlags;
    uint32_t m_vlanTag = kDefaultVlanTag;
    uint16_t m_mepId = 1;
    std::string m_shortMaName;
    std::string m_mdName;
    CFMTrunkMacRangeList m_macRanges;
    uint8_t m_mepOptions = 0;
    ConfigPriorityParams m_priorityParams;
    ConfigPeriodicOAMParams m_periodicOamParams;
    ConfigOptionalTLV m_optionalTlv;
    uint16_t m_mepOptions2 = 0;
    uint16_t m_trunkVlanId2 = 1;
    ConfigCFMAIS m_aisParams;
    ConfigCFMLCK m_lckParams;
    ConfigCFMTST m_tstParams;
    ConfigCFMLM m_lmParams;
};

}  // namespace CFM
