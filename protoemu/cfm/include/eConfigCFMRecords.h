// A bridge's custom TLVs ("CutomTLVList" items), the parameters of one
// learned-information request of a client, and the older request record
// that bridge archives of version 6 still carry.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "eBlob.h"
#include "eConfigCFMBlocks.h"
#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace CFM {

// A TLV of free type and contents sent with the bridge. The edits keep the
// value exactly as long as its length; an archive is read as it stands.
class ConfigCustomTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldType = 101,
        kFieldFlags = 102,
        kFieldLength = 103,
        kFieldValue = 104,
    };
    static constexpr EmProto_eHal::FieldClamp kLengthRule{.max = kMaxTlvLength};

    ConfigCustomTLV() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCustomTLV);

    uint16_t GetCustomTlvType() const { return m_customTlvType; }
    void SetCustomTlvType(uint16_t type) { m_customTlvType = type; }
    uint8_t GetCustomTlvFlags() const { return m_customTlvFlags; }
    void SetCustomTlvFlags(uint8_t flags) { m_customTlvFlags = flags; }
    uint16_t GetCustomTlvLength() const { return m_customTlvLength; }
    const EmProto_EBlob& GetCustomTlvValue() const { return m_customTlvValue; }
    // At most 1488; the value is cut or zero-padded to it.
    void SetLength(uint16_t length);
    // The value fitted to the length, which stays.
    void SetValue(const EmProto_EBlob& value);

private:
    uint16_t m_customTlvType = 0;
    uint8_t m_customTlvFlags = 0;
    uint16_t m_customTlvLength = 0;
    EmProto_EBlob m_customTlvValue;
};

// One learned-information request: which kind, whose points and with what
// filters. The CCM, linktrace, loopback, delay and loss requests each fill
// their own fields; the others keep their defaults.
struct CFMLearnedInfoRequestParams {
    uint32_t reqSelection = 0;
    EmProto_EMACAddress reqMacAddress1;
    EmProto_EMACAddress reqMacAddress2;
    uint32_t reqDmValue = 0;
    uint32_t reqDmKind = 0;  // 0 and 1: the two delay requests
    uint32_t reqFilter1 = 0;
    uint32_t reqFilter2 = 0;
    std::string reqName;
    uint32_t reqTimeout = 5000;
    uint32_t reqLbValue = 0;
    uint32_t reqCount = 1;
    uint16_t reqMepId1 = 0;
    uint16_t reqMepId2 = 0;
    uint32_t reqLmValue = 0;
    uint16_t reqSpareValue = 0;
    uint8_t reqNameFormat = 0;
    uint8_t reqNameLength = 0;  // the bytes of reqName the request carries
    uint8_t reqTtl = 64;
    uint8_t reqFlags = 0;

    void Reset() { *this = CFMLearnedInfoRequestParams(); }
};

// The request record of old bridge archives: read past and dropped.
class CProtocolCFMLearnedInfoInput {
public:
    static constexpr int kVersion = 1;

    CProtocolCFMLearnedInfoInput();
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<CProtocolCFMLearnedInfoInput>& Fields();

private:
    std::array<uint32_t, 8> m_head{};
    std::string m_text;
    std::array<uint32_t, 6> m_middle{};
    EmProto_EMACAddress m_macA;
    EmProto_EMACAddress m_macB;
    std::array<uint32_t, 13> m_tail{};
    uint8_t m_byte = 0;
    uint32_t m_last = 0;
};

}  // namespace CFM
