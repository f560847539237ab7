// ConfigLAN: one block of emulated Ethernet endpoints: a MAC range, one to
// six stacked VLAN tags, a B-MAC address, the ATM settings of an ATM-bridged
// LAN, a site ID and the traffic group the endpoints belong to. Held by the
// static endpoint root ("LANList", 101) and by the STP root ("LANList", 103).
//
// A tag word: bits 0-11 the VLAN ID, bit 12 carried as it is, bits 13-15
// the priority, bits 16-31 the TPID (0 stands for 0x8100).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"

class EmProto_EArchive;

class ConfigLAN : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 14;
    static constexpr unsigned kOldestVersion = 2;
    static constexpr unsigned kMaxTags = 6;
    static constexpr uint32_t kMaxVlanId = 4095;
    static constexpr uint32_t kMaxPriority = 7;
    static constexpr uint32_t kDefaultTpid = 0x8100;
    // A tag SetVlanCount adds: TPID 0x8100, priority 0, VLAN 1.
    static constexpr uint32_t kAddedTag = 0x81000001;

    enum Field : uint32_t {
        kFieldMacRange = 101,
        kFieldVlanEnabled = 102,
        kFieldMacRangeMode = 103,
        kFieldFirstTag = 104,
        kFieldVlanCount = 105,
        kFieldVlanIds = 106,
        kFieldVlanPriorities = 107,
        kFieldTpids = 108,
        kFieldVlanIncrementFlag = 109,
        kFieldAtmEncapsulation = 110,
        kFieldAtmRef = 111,
        kFieldSiteId = 112,
        kFieldSiteIdEnabled = 113,
        kFieldTrafficGroupId = 115,
        kFieldVcCount = 116,
        kFieldCountPerVc = 117,
        kFieldVlanIncrement = 118,
        kFieldSkipZeroVlanId = 119,
        kFieldAuxValue = 120,
        kFieldBMacAddress = 121,
        kFieldAuxFlag = 122,
    };

    ConfigLAN() = default;
    // Every field and the component part; never the parent.
    ConfigLAN(const ConfigLAN& other) : ConfigComponent() { Fields().Assign(*this, other); }
    ConfigLAN& operator=(const ConfigLAN& other);
    ~ConfigLAN() override;
    void Swap(ConfigLAN& other) { Fields().Swap(*this, other); }

    // Back to the defaults, except the B-MAC address, the MAC range's
    // start, step and mode, and the first tag word (the list cut to it).
    void SetDefaults();

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar);
    }
    std::string ToString() const override;
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Versions 2 to 14, after SetDefaults: what a version lacks keeps the
    // default.
    void SerializeIn(EmProto_EArchive& ar);
    static const EmProto_eHal::ConfigFields<ConfigLAN>& Fields();

    bool GetVlanEnabled() const { return m_vlanEnabled; }
    void SetVlanEnabled(bool on) { m_vlanEnabled = on; }
    bool GetSkipZeroVlanId() const { return m_skipZeroVlanId; }
    // Set: every tag's VLAN ID of 0 becomes 1.
    void SetSkipZeroVlanId(bool skip);
    bool GetSiteIdEnabled() const { return m_siteIdEnabled; }
    void SetSiteIdEnabled(bool on) { m_siteIdEnabled = on; }
    bool GetAuxFlag() const { return m_auxFlag; }
    void SetAuxFlag(bool on) { m_auxFlag = on; }
    int32_t GetMacRangeMode() const { return m_macRangeMode; }
    void SetMacRangeMode(int32_t mode) { m_macRangeMode = mode; }
    const EmProto_EMACAddressRange& GetMacRange() const { return m_macRange; }
    void SetMacRange(const EmProto_EMACAddressRange& range) { m_macRange = range; }
    const EmProto_EMACAddress& GetBMacAddress() const { return m_bMacAddress; }
    void SetBMacAddress(const EmProto_EMACAddress& address) { m_bMacAddress = address; }
    uint16_t GetVlanIncrement() const { return m_vlanIncrement; }
    void SetVlanIncrement(uint16_t increment) { m_vlanIncrement = increment; }
    uint32_t GetAtmEncapsulation() const { return m_atmEncapsulation; }
    void SetAtmEncapsulation(uint32_t code) { m_atmEncapsulation = code; }
    uint32_t GetAtmRef() const { return m_atmRef; }
    void SetAtmRef(uint32_t ref) { m_atmRef = ref; }
    uint32_t GetAuxValue() const { return m_auxValue; }
    void SetAuxValue(uint32_t value) { m_auxValue = value; }
    uint32_t GetSiteId() const { return m_siteId; }
    void SetSiteId(uint32_t id) { m_siteId = id; }
    uint32_t GetTrafficGroupId() const { return m_trafficGroupId; }
    void SetTrafficGroupId(uint32_t id) { m_trafficGroupId = id; }
    uint32_t GetVcCount() const { return m_vcCount; }
    // A count of 0 is ignored.
    void SetVcCount(uint32_t count);
    uint32_t GetCountPerVc() const { return m_countPerVc; }
    void SetCountPerVc(uint32_t count);

    // --- the tags; an index outside the list reads 0 and changes nothing ---
    uint32_t GetVlanId(unsigned index) const { return GetVlanTagAt(index) & 0xFFF; }
    void SetVlanId(uint32_t id, unsigned index);
    // 4095 above 4095; 1 for 0 while zero IDs are skipped.
    uint32_t ClampVlanId(uint32_t id) const;
    uint32_t GetVlanPriority(unsigned index) const { return (GetVlanTagAt(index) >> 13) & 0x7; }
    // The low three bits of the priority.
    void SetVlanPriority(uint32_t priority, unsigned index);
    // 0x8100 where the word's TPID bits are 0.
    uint32_t GetTpid(unsigned index) const;
    void SetTpid(uint32_t tpid, unsigned index);
    uint32_t GetVlanTag(unsigned index) const { return GetVlanTagAt(index); }
    uint32_t GetVlanTagAt(unsigned index) const { return index < m_vlanTags.size() ? m_vlanTags[index] : 0; }
    uint32_t GetFirstVlanTag() const { return m_vlanTags.front(); }
    void SetFirstVlanTag(uint32_t word) { m_vlanTags.front() = word; }
    const std::vector<uint32_t>& GetVlanTags() const { return m_vlanTags; }
    // Bit 12 cleared and a TPID of 0 written as 0x8100.
    std::vector<uint32_t> GetExpandedVlanTags() const;
    // The list resized to the count held within 1..6 (new words
    // kAddedTag); false when the count was outside 1..6.
    bool SetVlanCount(uint32_t count);
    unsigned GetVlanCount() const { return static_cast<unsigned>(m_vlanTags.size()); }
    static uint32_t VlanIdOfTag(uint32_t word) { return word & 0xFFF; }
    static uint32_t LimitVlanId(uint32_t id) { return id > kMaxVlanId ? kMaxVlanId : id; }

    // One property of every tag from values separated by "," (at most six
    // taken; the list takes their number): IDs and priorities in decimal,
    // TPIDs in hexadecimal with or without "0x".
    void SetVlanIds(const std::string& text);
    void SetVlanPriorities(const std::string& text);
    void SetTpids(const std::string& text);
    // The same forms back, joined by "," (TPIDs as "0x" and upper-case
    // hexadecimal digits).
    std::string GetVlanIdsText() const;
    std::string GetVlanPrioritiesText() const;
    std::string GetTpidsText() const;

private:
    enum class TagText { kIds, kPriorities, kTpids };
    void SetFromText(const std::string& text, TagText kind);
    std::string TextOf(TagText kind) const;
    // Versions 3 to 10 carried the increment as a switch.
    static void ReadIncrementSwitch(ConfigLAN& lan, EmProto_EArchive& ar);
    static void WriteTags(const ConfigLAN& lan, EmProto_EArchive& ar);
    static void ReadTags(ConfigLAN& lan, EmProto_EArchive& ar);

    bool m_vlanEnabled = false;
    bool m_skipZeroVlanId = true;
    bool m_siteIdEnabled = false;
    bool m_auxFlag = false;  // kept, copied, edited and archived; read by nothing
    int32_t m_macRangeMode = 0;  // 0 "Normal", any other "Bundled"
    EmProto_EMACAddressRange m_macRange;
    EmProto_EMACAddress m_bMacAddress;
    std::vector<uint32_t> m_vlanTags = {1};  // 1 to 6 words
    uint16_t m_vlanIncrement = 0;
    uint32_t m_atmEncapsulation = 0;  // an AAL5 code of ConfigATMRange
    uint32_t m_atmRef = 0;
    uint32_t m_auxValue = 0;  // kept, copied, edited and archived; read by nothing
    uint32_t m_siteId = 0;
    uint32_t m_trafficGroupId = 0;
    uint32_t m_vcCount = 1;     // never 0 through the setters
    uint32_t m_countPerVc = 1;  // never 0 through the setters
};
