// ConfigVlan: the VLAN tagging of a configured range: two 802.1Q tags, each
// with its TPID in bits 16-31 and the tag control information in bits 0-15
// (priority 13-15, CFI 12, VLAN ID 0-11), and a word of five flag bits.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;

namespace EmProto_eHal {

class ConfigVlan {
public:
    using FieldIdIterator = std::vector<uint32_t>::const_iterator;

    static constexpr int kVersion = 1;
    static constexpr uint32_t kDefaultTag = 0x81000001;  // TPID 0x8100, VLAN ID 1
    static constexpr uint32_t kFlagBits = 0x1F;

    // Field IDs of ProcessEdit.
    enum : uint32_t {
        kFieldFlags = 201,
        kFieldFirstVlanId = 202,
        kFieldSecondVlanId = 203,
        kFieldFirstCfi = 204,
        kFieldSecondCfi = 205,
        kFieldFirstPriority = 206,
        kFieldSecondPriority = 207,
        kFieldFirstTpid = 208,
        kFieldSecondTpid = 209,
    };

    ConfigVlan() = default;
    ConfigVlan(const ConfigVlan& other) = default;
    ConfigVlan& operator=(const ConfigVlan& other) = default;
    bool operator==(const ConfigVlan& other) const = default;

    uint32_t GetFirstTag() const { return m_firstTag; }
    void SetFirstTag(uint32_t tag) { m_firstTag = tag; }
    uint32_t GetSecondTag() const { return m_secondTag; }
    void SetSecondTag(uint32_t tag) { m_secondTag = tag; }
    uint32_t GetFlags() const { return m_flags; }
    void SetFlags(uint32_t flags) { m_flags = flags; }

    // Parts of a tag word.
    static uint16_t TagVlanId(uint32_t tag) { return tag & 0x0FFF; }
    static uint8_t TagPriority(uint32_t tag) { return (tag >> 13) & 0x7; }
    static uint8_t TagCfi(uint32_t tag) { return (tag >> 12) & 0x1; }
    static uint16_t TagTpid(uint32_t tag) { return static_cast<uint16_t>(tag >> 16); }

    bool ProcessEdit(FieldIdIterator first, FieldIdIterator last, EmProto_EArchive& ar);

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    // TPID vocabulary: index 0-3 and choice 0-4 (0 = none) of the four TPIDs
    // 0x8100, 0x9100, 0x9200 and 0x88A8, and their "0x...." texts.
    static int TpidToIndex(uint32_t tpid);
    static uint32_t IndexToTpid(int index);
    static int TpidToChoice(uint32_t tpid);
    static uint32_t ChoiceToTpid(uint32_t choice);
    static std::string TpidToText(uint32_t tpid);
    static uint32_t TextToTpid(const std::string& text);
    static std::string TpidToTextWithNone(uint32_t tpid);
    static uint32_t TextToTpidWithNone(const std::string& text);
    static bool IsKnownTpid(uint32_t tpid);

    friend void ResetVlanTag(ConfigVlan& vlan);

private:
    uint32_t m_firstTag = kDefaultTag;
    uint32_t m_secondTag = kDefaultTag;
    uint32_t m_flags = 0;  // bits 0-4 only carry meaning
};

// The state that owners give a VLAN setting before they read it: first tag
// 1 (no TPID, VLAN ID 1), second tag 0, the five flag bits cleared.
void ResetVlanTag(ConfigVlan& vlan);

}  // namespace EmProto_eHal

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EmProto_eHal::ConfigVlan& vlan);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EmProto_eHal::ConfigVlan& vlan);
