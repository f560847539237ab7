// EmProto_EVLANIPAddressTableItemProperties: the VLAN part of an emulated
// address: tagging on or off, whether the VLAN ID steps along a range, and a
// stack of one to six tags, outermost first. A tag word holds TPID (bits
// 31-16), priority (15-13), CFI (12) and VLAN ID (11-0).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class EmProto_EArchive;

class EmProto_EVLANIPAddressTableItemProperties {
public:
    static constexpr uint32_t kDefaultTag = 0x81000001u;  // TPID 0x8100, VLAN ID 1
    static constexpr unsigned kMaxTags = 6;
    static constexpr int kVersion = 4;
    static constexpr unsigned kVersionSingleTag = 0x13156111u;

    EmProto_EVLANIPAddressTableItemProperties();
    // No tags yet, room for `reserve`; the caller appends them.
    EmProto_EVLANIPAddressTableItemProperties(unsigned reserve, bool enabled);
    EmProto_EVLANIPAddressTableItemProperties(const EmProto_EVLANIPAddressTableItemProperties& other);
    EmProto_EVLANIPAddressTableItemProperties& operator=(const EmProto_EVLANIPAddressTableItemProperties& other);
    void Assign(const EmProto_EVLANIPAddressTableItemProperties& other);
    void SetDefaults();
    // One tag (the first keeps its value), increment 0, disabled, no-zero on.
    void Reset();
    void Swap(EmProto_EVLANIPAddressTableItemProperties& other);
    bool operator!=(const EmProto_EVLANIPAddressTableItemProperties& other) const;
    bool operator==(const EmProto_EVLANIPAddressTableItemProperties& other) const { return !(*this != other); }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool enabled) { m_enabled = enabled; }
    uint16_t GetIncrement() const { return m_increment; }
    void SetIncrement(uint16_t increment) { m_increment = increment; }
    bool GetNoZeroVlan() const { return m_noZeroVlan; }
    void SetNoZeroVlan(bool noZero);

    // Per-tag access; an index past the stack reads 0 and writes nothing.
    uint16_t GetVlanId(unsigned index) const { return static_cast<uint16_t>(GetTagAt(index) & 0xFFF); }
    uint16_t GetPriority(unsigned index) const { return static_cast<uint16_t>((GetTagAt(index) >> 13) & 7); }
    uint16_t GetCFI(unsigned index) const { return static_cast<uint16_t>((GetTagAt(index) >> 12) & 1); }
    uint16_t GetTPID(unsigned index) const { return static_cast<uint16_t>(GetTagAt(index) >> 16); }
    uint32_t GetTag(unsigned index) const { return GetTagAt(index); }
    uint32_t GetTagAt(unsigned index) const { return index < m_tags.size() ? m_tags[index] : 0; }
    const std::vector<uint32_t>& GetTags() const { return m_tags; }
    unsigned GetTagCount() const { return static_cast<unsigned>(m_tags.size()); }
    void AppendTag(uint32_t tag) { m_tags.push_back(tag); }

    uint16_t ClampVlanId(uint16_t value) const;
    void SetVlanId(uint16_t value, unsigned index);
    void SetPriority(uint16_t value, unsigned index);
    void SetCFI(uint16_t value, unsigned index);
    void SetTPID(uint16_t value, unsigned index);
    bool SetTag(unsigned index, uint32_t tag);
    // Tag index takes the previous tag's value plus step (VLAN IDs modulo
    // 4096, priorities modulo 8, TPIDs one place along their cycle).
    int StepVlanId(unsigned index, int step);
    void StepPriority(unsigned index, int step);
    void StepTPID(unsigned index, int step);

    // Clamped to 1..6; true when the count asked for was in range.
    bool SetTagCount(unsigned count);
    void SetTags(unsigned count, const uint32_t* tags, bool noZero);
    // Removes tags at 1-based positions, last listed first; one tag always stays.
    void RemoveTags(const unsigned* positions, unsigned n);
    unsigned ClearTags();

    void SetVlanIdsFromString(const std::string& text);
    void SetTPIDsFromString(const std::string& text);
    void SetPrioritiesFromString(const std::string& text);
    std::string GetVlanIdsString() const;
    std::string GetTPIDsString() const;
    std::string GetPrioritiesString() const;

    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

private:
    bool m_enabled = false;
    uint16_t m_increment = 0;   // 1: the VLAN ID steps along a range
    bool m_noZeroVlan = false;  // VLAN ID 0 is stored as 1
    std::vector<uint32_t> m_tags;  // outermost first
};
