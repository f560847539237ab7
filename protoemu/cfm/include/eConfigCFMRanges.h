// The ranges below a CFM bridge: an MD level with its name
// ("CFMMultiMDLevelList" items), a VLAN with its MAC ranges ("CFMVlanList"
// items, "MacRangeList" 110), and a PBB-TE service of a trunk
// ("PBBTEMacRangeList" items): a 24-bit I-SID, an optional VLAN and a MAC
// range. The MAC ranges are stored, copied and archived only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eCFMDefaults.h"
#include "eConfigCFMBlocks.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eConfigVlan.h"
#include "eMACAddress.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace CFM {

inline constexpr uint8_t kMaxMdLevel = 7;
inline constexpr size_t kMaxMdNameLength = 43;
inline constexpr size_t kMaxShortMaNameLength = 45;
inline constexpr const char* kDefaultMdName = kCFMDefaultMDName;
inline constexpr const char* kDefaultShortMaName = kCFMDefaultMAName;

// A name as the edits store it: an empty one is `empty`, a long one is cut.
std::string FitName(const std::string& name, size_t longest, const char* empty);

// One edit of a ConfigVlan field of the objects' `M`, applied only to those
// for which `Gate` holds (the value is read and dropped for the others).
template <class C, EmProto_eHal::ConfigVlan C::*M, uint32_t VlanField, bool (*Gate)(const C&) = nullptr>
bool EditVlanField(EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                   EmProto_EArchive& ar)
{
    const unsigned value = ar.GetUnsigned();
    const std::vector<uint32_t> path = {VlanField};
    for (C* c : selection) {
        if (Gate != nullptr && !Gate(*c)) continue;
        EmProto_EArchive one;
        one.SetMode(EmProto_EArchive::kModeStoring);
        one << value;
        one.SetMode(EmProto_EArchive::kModeLoading);
        (c->*M).ProcessEdit(path.begin(), path.end(), one);
    }
    return true;
}

// A range of MAC addresses.
class ConfigCFMMacRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldFirstMacAddress = 101,
        kFieldSecondMacAddress = 102,
        kFieldMacCount = 103,
        kFieldMacRangeValue = 104,
    };
    static constexpr EmProto_eHal::FieldClamp kCountRule{.zero = 1};

    ConfigCFMMacRange() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMMacRange);

    void ResetMacRange();
    const EmProto_EMACAddress& GetFirstMacAddress() const { return m_firstMacAddress; }
    void SetFirstMacAddress(const EmProto_EMACAddress& mac) { m_firstMacAddress = mac; }
    const EmProto_EMACAddress& GetSecondMacAddress() const { return m_secondMacAddress; }
    void SetSecondMacAddress(const EmProto_EMACAddress& mac) { m_secondMacAddress = mac; }
    uint32_t GetMacCount() const { return m_macCount; }
    void SetMacCount(uint32_t count) { m_macCount = count; }
    uint32_t GetMacRangeValue() const { return m_macRangeValue; }
    void SetMacRangeValue(uint32_t value) { m_macRangeValue = value; }

private:
    static void ReadReset(ConfigCFMMacRange& r, EmProto_EArchive&) { r.ResetMacRange(); }

    EmProto_EMACAddress m_firstMacAddress;
    EmProto_EMACAddress m_secondMacAddress;
    uint32_t m_macCount = 1;
    uint32_t m_macRangeValue = 0;
};

using CFMMacRangeList = EmProto_eHal::EUniqueIDMapComponent<ConfigCFMMacRange>;

// An MD level with its MD name.
class ConfigCFMMultiMDLevel : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldMdLevel = 101, kFieldMdNameFormat = 102, kFieldMdName = 103 };

    ConfigCFMMultiMDLevel() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMMultiMDLevel);

    uint8_t GetMdLevelBits() const { return m_mdLevelBits; }
    uint8_t GetMdLevel() const { return static_cast<uint8_t>(FlagPart(m_mdLevelBits, 0, 3)); }
    // Above 7 stores 7.
    void SetMdLevel(uint16_t level);
    uint8_t GetMdNameFormat() const { return static_cast<uint8_t>(FlagPart(m_mdLevelBits, 3, 3)); }
    void SetMdNameFormat(uint32_t format) { m_mdLevelBits = WithFlagPart(m_mdLevelBits, 3, 3, format & 7u); }
    const std::string& GetMdName() const { return m_mdName; }
    void SetMdName(const std::string& name) { m_mdName = FitName(name, kMaxMdNameLength, kDefaultMdName); }

private:
    uint32_t GetMdNameFormatWord() const { return GetMdNameFormat(); }

    std::string m_mdName;
    uint8_t m_mdLevelBits = 0x20;  // level 0, name format 4
};

// A VLAN of the bridge with its MAC ranges.
class ConfigCFMVlan : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kMacRangeListId = 110;
    enum Field : uint32_t {
        kFieldFlags = 101,  // then the ConfigVlan fields in its order, 100 below its ids
        kFieldMacRanges = kMacRangeListId,
    };

    ConfigCFMVlan();
    ConfigCFMVlan(const ConfigCFMVlan& other) : ConfigCFMVlan() { *this = other; }
    // The MAC range list keeps its own local id.
    ConfigCFMVlan& operator=(const ConfigCFMVlan& other)
    {
        if (this == &other) return *this;
        Fields().Assign(*this, other);
        m_macRanges.SetLocalId(kMacRangeListId);
        return *this;
    }
    ~ConfigCFMVlan() override = default;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigCFMVlan>& Fields();

    const EmProto_eHal::ConfigVlan& GetVlan() const { return m_vlan; }
    EmProto_eHal::ConfigVlan& GetVlan() { return m_vlan; }
    const CFMMacRangeList& GetMacRangeList() const { return m_macRanges; }
    CFMMacRangeList& GetMacRangeList() { return m_macRanges; }
    // The new range's local id, 0 when the list refused it.
    uint32_t AddMacRange(const ConfigCFMMacRange& range);
    bool RemoveMacRange(uint32_t id) { return m_macRanges.EraseByID(id); }
    bool ModifyMacRange(uint32_t id, const ConfigCFMMacRange& range) { return m_macRanges.ModifyByID(id, range); }
    // The VLAN as before a read (outer word 1, inner 0, no flags), no ranges.
    void ClearVlan();

private:
    static void ReadClear(ConfigCFMVlan& v, EmProto_EArchive&) { v.ClearVlan(); }
    static void ReadV1Vlan(ConfigCFMVlan& v, EmProto_EArchive& ar);

    EmProto_eHal::ConfigVlan m_vlan;
    CFMMacRangeList m_macRanges;
};

// A PBB-TE service of a trunk.
class ConfigCFMTrunkMacRange : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kMaxIsid = 0xFFFFFF;
    static constexpr EmProto_eHal::FieldClamp kIsidRule{.max = kMaxIsid};
    enum Field : uint32_t {
        kFieldIsid = 102,
        kFieldVlanEnabled = 103,
        kFieldVlanFlags = 104,
        kFieldOuterVlanId = 105,
        kFieldInnerVlanId = 106,
        kFieldOuterPriority = 109,
        kFieldInnerPriority = 110,
        kFieldOuterTpid = 111,
        kFieldInnerTpid = 112,
        kFieldFirstMacAddress = 113,
        kFieldMacCount = 114,
        kFieldSecondMacAddress = 115,
        kFieldMacRangeValue = 116,
    };

    ConfigCFMTrunkMacRange() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMTrunkMacRange);

    void ResetTrunkMacRange();
    uint32_t GetIsid() const { return m_isid; }
    void SetIsid(uint32_t isid) { m_isid = kIsidRule(isid); }
    bool GetVlanEnabled() const { return m_vlanEnabled; }
    void SetVlanEnabled(bool on) { m_vlanEnabled = on; }
    const EmProto_eHal::ConfigVlan& GetVlan() const { return m_vlan; }
    EmProto_eHal::ConfigVlan& GetVlan() { return m_vlan; }
    const ConfigCFMMacRange& GetMacRange() const { return m_macRange; }
    ConfigCFMMacRange& GetMacRange() { return m_macRange; }
    // The I-tag EtherType of PBB (IEEE 802.1ah), whatever the value.
    static std::string ITagEtherTypeText(uint32_t) { return "0x88E7"; }

private:
    static void ReadReset(ConfigCFMTrunkMacRange& r, EmProto_EArchive&) { r.ResetTrunkMacRange(); }
    static bool VlanOn(const ConfigCFMTrunkMacRange& r) { return r.m_vlanEnabled; }
    const EmProto_EMACAddress& GetFirstMac() const { return m_macRange.GetFirstMacAddress(); }
    void SetFirstMac(const EmProto_EMACAddress& mac) { m_macRange.SetFirstMacAddress(mac); }
    const EmProto_EMACAddress& GetSecondMac() const { return m_macRange.GetSecondMacAddress(); }
    void SetSecondMac(const EmProto_EMACAddress& mac) { m_macRange.SetSecondMacAddress(mac); }
    uint32_t GetMacCount() const { return m_macRange.GetMacCount(); }
    void SetMacCount(uint32_t count) { m_macRange.SetMacCount(count); }
    uint32_t GetMacRangeValue() const { return m_macRange.GetMacRangeValue(); }
    void SetMacRangeValue(uint32_t value) { m_macRange.SetMacRangeValue(value); }

    uint32_t m_isid = 0;
    bool m_vlanEnabled = false;
    EmProto_eHal::ConfigVlan m_vlan;
    ConfigCFMMacRange m_macRange;
};

}  // namespace CFM
