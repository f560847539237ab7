// A maintenance point of a CFM bridge ("CFMMPList" item): a MEP with its
// ten parameter blocks, or a MIP without any. The blocks exist exactly
// while the point is a MEP: they are made together and freed together, and
// freeing them clears the MEP option words.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "eConfigCFMBlocks.h"
#include "eConfigCFMRanges.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace CFM {

// What a MEP carries besides its own fields.
struct CFMMepBlocks {
    ConfigOptionalTLV optionalTlv;
    ConfigPriorityParams priorityParams;
    ConfigPeriodicOAMParams periodicOamParams;
    std::array<EmProto_EMACAddress, 3> extraMacAddress;  // paired with mepOptions bits 4-6
    ConfigCFMAIS aisParams;
    ConfigCFMLCK lckParams;
    ConfigCFMTST tstParams;
    ConfigCFMLM lmParams;
};

class ConfigCFMMP : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 4;
    static constexpr uint16_t kMaxMepId = 8191;  // IEEE 802.1ag 21.6.5.2
    static constexpr uint16_t kDefaultFlags = 0x45;  // MEP, name format 2, CCI interval 4
    static constexpr EmProto_eHal::FieldClamp kMepIdRule{.min = 1, .max = kMaxMepId};
    enum Field : uint32_t {
        kFieldMepId = 101,
        kFieldIsMep = 102,
        kFieldMacAddress = 103,
        kFieldCciInterval = 104,
        kFieldShortMaNameFormat = 105,
        kFieldShortMaName = 106,
        kFieldMegId = 107,
        kFieldMegIdFormat = 108,
        kFieldValue1 = 109,
        kFieldValue2 = 110,
        kFieldMepOptions = 111,
        kFieldMepOptions2 = 112,
        kFieldOptionalTlv = 113,
        kFieldPriorityParams = 114,
        kFieldPeriodicOamParams = 115,
        kFieldExtraMacAddress1 = 116,
        kFieldRdiMode = 119,
        kFieldOptionBit12 = 120,
        kFieldAisParams = 121,
        kFieldLckParams = 122,
        kFieldTstParams = 123,
        kFieldLmParams = 124,
    };

    ConfigCFMMP() { CreateBlocks(); }
    ConfigCFMMP(const ConfigCFMMP& other) : ConfigCFMMP() { *this = other; }
    ConfigCFMMP& operator=(const ConfigCFMMP& other);
    ~ConfigCFMMP() override = default;
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override
    {
        return EmProto_eHal::EditComponentFields(*this, Fields(), first, last, ar, false);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Not reset first: what the version does not carry stays.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigCFMMP>& Fields();

    bool IsMep() const { return FlagPart(m_mpFlags, 0, 1) != 0; }
    // Bit 0 of the value; a MEP's id is brought into 1..8191, and the
    // blocks follow the new state.
    void SetMep(uint8_t value);
    bool HasBlocks() const { return m_blocks != nullptr; }
    uint8_t GetBlocksPresent() const { return m_blocks != nullptr ? 1 : 0; }
    // Fresh default blocks in place of any there were.
    void CreateBlocks() { m_blocks = std::make_unique<CFMMepBlocks>(); }
    void FreeBlocks();
    // The blocks of a MEP, null for a MIP.
    CFMMepBlocks* GetBlocks() { return m_blocks.get(); }
    const CFMMepBlocks* GetBlocks() const { return m_blocks.get(); }

    uint16_t GetMepId() const { return m_mepId; }
    // A MEP's id within 1..8191; a MIP keeps the value.
    void SetMepId(uint16_t id) { m_mepId = IsMep() ? kMepIdRule(id) : id; }
    static bool IsValidMepId(uint16_t id) { return id >= 1 && id <= kMaxMepId; }
    uint16_t GetMpFlags() const { return m_mpFlags; }
    uint32_t GetShortMaNameFormat() const { return FlagPart(m_mpFlags, 1, 3); }
    void SetShortMaNameFormat(uint32_t v) { m_mpFlags = WithFlagPart(m_mpFlags, 1, 3, v & 7u); }
    uint32_t GetCciInterval() const { return FlagPart(m_mpFlags, 4, 3); }
    void SetCciInterval(uint32_t v) { m_mpFlags = WithFlagPart(m_mpFlags, 4, 3, v & 7u); }
    uint32_t GetMegIdFormat() const { return FlagPart(m_mpFlags, 7, 3); }
    void SetMegIdFormat(uint32_t v) { m_mpFlags = WithFlagPart(m_mpFlags, 7, 3, v & 7u); }
    uint8_t GetRdiMode() const { return static_cast<uint8_t>(FlagPart(m_mpFlags, 10, 2)); }
    void SetRdiMode(uint8_t mode) { m_mpFlags = WithFlagPart(m_mpFlags, 10, 2, mode); }
    uint8_t GetOptionBit12() const { return static_cast<uint8_t>(FlagPart(m_mpFlags, 12, 1)); }
    void SetOptionBit12(uint8_t v) { m_mpFlags = WithFlagPart(m_mpFlags, 12, 1, v); }
    uint32_t GetMpValue1() const { return m_mpValue1; }
    void SetMpValue1(uint32_t v) { m_mpValue1 = v; }
    uint32_t GetMpValue2() const { return m_mpValue2; }
    void SetMpValue2(uint32_t v) { m_mpValue2 = v; }
    const EmProto_EMACAddress& GetMpMacAddress() const { return m_mpMacAddress; }
    void SetMpMacAddress(const EmProto_EMACAddress& mac) { m_mpMacAddress = mac; }
    const std::string& GetShortMaName() const { return m_shortMaName; }
    void SetShortMaName(const std::string& name)
    {
        m_shortMaName = FitName(name, kMaxShortMaNameLength, kDefaultShortMaName);
    }
    const std::string& GetMegId() const { return m_megId; }
    void SetMegId(const std::string& id) { m_megId = id; }
    uint8_t GetMepOptions() const { return m_mepOptions; }
    ConfigCFMMP& SetMepOption(unsigned bit, bool on)
    {
        if (bit < 7) m_mepOptions = WithFlagPart(m_mepOptions, bit, 1, on);
        return *this;
    }
    uint16_t GetMepOptions2() const { return m_mepOptions2; }
    ConfigCFMMP& SetMepOption2(unsigned bit, bool on)
    {
        if (bit < 7) m_mepOptions2 = WithFlagPart(m_mepOptions2, bit, 1, on);
        return *this;
    }
    // No sender ID, data or organization-specific TLV; nothing on a MIP.
    void ClearOptionalTlvFlags();

private:
    static void ReadBlocksPresent(ConfigCFMMP& mp, EmProto_EArchive& ar);
    static void WriteBlocksPresent(const ConfigCFMMP& mp, EmProto_EArchive& ar) { ar << mp.GetBlocksPresent(); }
    // After the flags: a MIP has no blocks, a MEP always has them.
    static void ApplyMepState(ConfigCFMMP& mp, EmProto_EArchive&);
    static bool BlocksExist(const ConfigCFMMP& mp) { return mp.HasBlocks(); }
    template <auto B>
    static void ReadBlock(ConfigCFMMP& mp, EmProto_EArchive& ar);
    template <auto B>
    static void WriteBlock(const ConfigCFMMP& mp, EmProto_EArchive& ar);
    template <auto B>
    static bool EditBlock(EmProto_eHal::EditSelection<ConfigCFMMP> selection, EmProto_eHal::FieldIterator,
                          EmProto_eHal::FieldIterator, EmProto_EArchive& ar);
    uint32_t GetIsMepToken() const { return IsMep() ? 1 : 0; }

    uint16_t m_mepId = 1;
    uint16_t m_mpFlags = kDefaultFlags;
    uint32_t m_mpValue1 = 0;
    uint32_t m_mpValue2 = 0;
    EmProto_EMACAddress m_mpMacAddress;
    std::string m_shortMaName;
    std::string m_megId;
    uint8_t m_mepOptions = 0;
    uint16_t m_mepOptions2 = 0;
    std::unique_ptr<CFMMepBlocks> m_blocks;
};

}  // namespace CFM
