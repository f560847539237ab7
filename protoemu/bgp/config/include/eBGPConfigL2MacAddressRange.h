// A range of MAC addresses with their VLAN tag stack below a BGP VPLS site
// (tag 9), and the base of the EVPN MAC ranges.
#pragma once

#include <cstdint>
#include <string>

#include "eBGPConfigTreeNodes.h"
#include "eConfigFields.h"
#include "eConfigLeaf.h"
#include "eMACAddress.h"
#include "eVLANIPAddressTableItemProperties.h"

class EmProto_EArchive;

namespace EBGP {

class ConfigL2Site;

class ConfigL2MacAddressRange : public EmProto_eHal::ConfigLeaf<ConfigL2MacAddressRange, ConfigL2Site> {
public:
    using Leaf = EmProto_eHal::ConfigLeaf<ConfigL2MacAddressRange, ConfigL2Site>;
    static constexpr uint32_t kListId = kTagL2MacRange;
    static constexpr int kVersion = 3;

    ConfigL2MacAddressRange();
    // Every member, the parent included.
    ConfigL2MacAddressRange(const ConfigL2MacAddressRange& other);
    ConfigL2MacAddressRange& operator=(const ConfigL2MacAddressRange& other);
    ~ConfigL2MacAddressRange() override;


    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    const EmProto_EMACAddressRange& GetMacRange() const { return m_macRange; }
    EmProto_EMACAddressRange& GetMacRange() { return m_macRange; }
    void SetMacRange(const EmProto_EMACAddressRange& range) { m_macRange = range; }
    const EmProto_EVLANIPAddressTableItemProperties& GetVlanTags() const { return m_vlanTags; }
    EmProto_EVLANIPAddressTableItemProperties& GetVlanTags() { return m_vlanTags; }
    void SetVlanTags(const EmProto_EVLANIPAddressTableItemProperties& tags) { m_vlanTags = tags; }

    // The edits of the tag stack: comma-separated lists of at most six
    // items set the tag count; VLAN IDs at most 4095, priorities at most 7,
    // TPIDs in hexadecimal (an unknown one is 0x8100).
    void SetVlanEnabled(bool enabled) { m_vlanTags.SetEnabled(enabled); }
    void SetVlanIdsText(const std::string& text) { m_vlanTags.SetVlanIdsFromString(text); }
    // 1 to 6 tags; new ones are 0x81000001.
    void SetVlanTagCount(uint32_t count) { m_vlanTags.SetTagCount(count); }
    void SetPrioritiesText(const std::string& text) { m_vlanTags.SetPrioritiesFromString(text); }
    void SetTpidsText(const std::string& text) { m_vlanTags.SetTPIDsFromString(text); }
    void SetVlanIncrement(uint16_t mode) { m_vlanTags.SetIncrement(mode); }
    // On, every VLAN ID 0 becomes 1.
    void SetNoZeroVlan(bool on) { m_vlanTags.SetNoZeroVlan(on); }

    // The parent site's count A times the range's count; 0 without parent.
    uint64_t GetTotalMacCount() const;
    // Enabled off, one address stepping by one, the VLAN-ID-zero rule on.
    void Reset();
    // "MAC range start :..., MAC Increment : ..., count :..., VLAN
    // Enabled:...".
    virtual std::string ToString() const;

    virtual bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                             EmProto_EArchive& ar);
    using Leaf::SerializeIn;
    using Leaf::SerializeOut;

    static const EmProto_eHal::ConfigFields<ConfigL2MacAddressRange>& Fields();

private:
    static void ReadVersion1Vlan(ConfigL2MacAddressRange& range, EmProto_EArchive& ar);

    EmProto_EMACAddressRange m_macRange;
    EmProto_EVLANIPAddressTableItemProperties m_vlanTags;
    bool m_enabled = false;
};

}  // namespace EBGP
