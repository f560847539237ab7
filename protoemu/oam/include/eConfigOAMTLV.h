// The TLVs a link OAM link hands to the daemon for its OAMPDUs (IEEE 802.3
// clause 57): the four link event TLVs of 57.5.3 and the organization
// specific event TLV, embedded once in every link, and the items of the
// link's three TLV lists (organization specific information TLVs of
// information PDUs, variable containers that answer variable requests,
// organization specific TLVs).
//
// Edits clamp their values to what the standard allows; archive reads store
// values as written.
#pragma once

#include <array>
#include <cstdint>

#include "eBlob.h"
#include "eConfigComponent.h"

namespace OAM {

// Organizationally unique identifier: three bytes, 00-01-00 by default.
using OUI = std::array<uint8_t, 3>;
inline constexpr OUI kDefaultOUI{0x00, 0x01, 0x00};

// The first three bytes of a blob; false, `oui` unchanged, when the blob
// holds fewer.
bool CopyOUI(const EmProto_EBlob& blob, OUI& oui);

// Errored symbol period event (57.5.3.1). The window counts symbols.
class ConfigOAMLinkErrSymbPeriodEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldWindow = 101, kFieldEnabled = 102, kFieldThreshold = 103, kFieldErroredSymbols = 104 };

    ConfigOAMLinkErrSymbPeriodEventTLV() { Reset(); }
    ConfigOAMLinkErrSymbPeriodEventTLV(const ConfigOAMLinkErrSymbPeriodEventTLV&) = default;
    ConfigOAMLinkErrSymbPeriodEventTLV& operator=(const ConfigOAMLinkErrSymbPeriodEventTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void Reset();

    uint64_t GetWindow() const { return m_window; }
    uint64_t GetThreshold() const { return m_threshold; }
    uint64_t GetErroredSymbols() const { return m_erroredSymbols; }

private:
    uint64_t m_window = 10;
    uint64_t m_threshold = 1;
    uint64_t m_erroredSymbols = 0;
};

// Errored frame event (57.5.3.2). The window is in units of 100 ms.
class ConfigOAMLinkErrFrameEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldEnabled = 101, kFieldWindow = 102, kFieldThreshold = 103, kFieldErroredFrames = 104 };

    ConfigOAMLinkErrFrameEventTLV() { Reset(); }
    ConfigOAMLinkErrFrameEventTLV(const ConfigOAMLinkErrFrameEventTLV&) = default;
    ConfigOAMLinkErrFrameEventTLV& operator=(const ConfigOAMLinkErrFrameEventTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void Reset();

    uint32_t GetThreshold() const { return m_threshold; }
    uint32_t GetErroredFrames() const { return m_erroredFrames; }
    uint16_t GetWindow() const { return m_window; }

private:
    uint32_t m_threshold = 1;
    uint32_t m_erroredFrames = 1;
    uint16_t m_window = 10;  // 1 to 60 seconds
};

// Errored frame period event (57.5.3.3). The window counts frames.
class ConfigOAMLinkErrFramePeriodEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldEnabled = 101, kFieldWindow = 102, kFieldThreshold = 103, kFieldErroredFrames = 104 };

    ConfigOAMLinkErrFramePeriodEventTLV() { Reset(); }
    ConfigOAMLinkErrFramePeriodEventTLV(const ConfigOAMLinkErrFramePeriodEventTLV&) = default;
    ConfigOAMLinkErrFramePeriodEventTLV& operator=(const ConfigOAMLinkErrFramePeriodEventTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void Reset();

    uint32_t GetWindow() const { return m_window; }
    uint32_t GetThreshold() const { return m_threshold; }
    uint32_t GetErroredFrames() const { return m_erroredFrames; }

private:
    uint32_t m_window = 10;
    uint32_t m_threshold = 1;
    uint32_t m_erroredFrames = 1;
};

// Errored frame seconds summary event (57.5.3.4). The window is in units
// of 100 ms.
class ConfigOAMLinkErrFrameSecSumEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldEnabled = 101,
        kFieldWindow = 102,
        kFieldThreshold = 103,
        kFieldErroredFrameSeconds = 104,
    };

    ConfigOAMLinkErrFrameSecSumEventTLV() { Reset(); }
    ConfigOAMLinkErrFrameSecSumEventTLV(const ConfigOAMLinkErrFrameSecSumEventTLV&) = default;
    ConfigOAMLinkErrFrameSecSumEventTLV& operator=(const ConfigOAMLinkErrFrameSecSumEventTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void Reset();

    uint16_t GetWindow() const { return m_window; }
    uint16_t GetThreshold() const { return m_threshold; }
    uint16_t GetErroredFrameSeconds() const { return m_erroredFrameSeconds; }

private:
    uint16_t m_window = 600;  // 10 to 900 seconds
    uint16_t m_threshold = 1;
    uint16_t m_erroredFrameSeconds = 1;
};

// The three organization specific TLV kinds share one shape: an OUI, a
// length byte and the value.
class OrgSpecificValue {
public:
    const OUI& GetOUI() const { return m_oui; }
    void SetOUI(const OUI& oui) { m_oui = oui; }
    uint8_t GetLength() const { return m_length; }
    void SetLength(uint8_t length) { m_length = length; }
    const EmProto_EBlob& GetValue() const { return m_value; }
    // The value, with the length byte taking the low 8 bits of its size.
    void SetValue(const EmProto_EBlob& value);

protected:
    void ResetValue();
    void WriteValue(EmProto_EArchive& ar) const;
    void ReadValue(EmProto_EArchive& ar);
    bool EditOUI(EmProto_EArchive& ar);

    OUI m_oui = kDefaultOUI;
    uint8_t m_length = 0;
    EmProto_EBlob m_value;
};

// Organization specific event TLV (57.5.3.5).
class ConfigOrgSpecEventTLV : public EmProto_eHal::ConfigComponent, public OrgSpecificValue {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldEnabled = 101, kFieldOUI = 102, kFieldLength = 103, kFieldValue = 104 };

    // A new TLV holds one zero byte; the link's reset empties it.
    ConfigOrgSpecEventTLV();
    ConfigOrgSpecEventTLV(const ConfigOrgSpecEventTLV&) = default;
    ConfigOrgSpecEventTLV& operator=(const ConfigOrgSpecEventTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
    void Reset() { ResetValue(); }
};

// Organization specific information TLV (57.5.2.3) of information PDUs.
class ConfigOrgSpecInfoTLV : public EmProto_eHal::ConfigComponent, public OrgSpecificValue {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldOUI = 101, kFieldLength = 102, kFieldValue = 103 };

    ConfigOrgSpecInfoTLV() = default;
    ConfigOrgSpecInfoTLV(const ConfigOrgSpecInfoTLV&) = default;
    ConfigOrgSpecInfoTLV& operator=(const ConfigOrgSpecInfoTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};

// Organization specific TLV of organization specific PDUs (57.4.3.6).
class ConfigOrgSpecTLV : public EmProto_eHal::ConfigComponent, public OrgSpecificValue {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldOUI = 101, kFieldLength = 102, kFieldValue = 103 };

    // Enabled from the start.
    ConfigOrgSpecTLV();
    ConfigOrgSpecTLV(const ConfigOrgSpecTLV&) = default;
    ConfigOrgSpecTLV& operator=(const ConfigOrgSpecTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);
};

// Variable container (57.6.3): the link's answer for one branch and leaf,
// or a variable indication in place of a value.
class ConfigVarRespContainerTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    // Values of 128 bytes and more keep their last 128; width bits 0 stand
    // for a width of 128.
    static constexpr unsigned kMaxValue = 128;
    static constexpr uint8_t kIndicationBit = 0x80;
    static constexpr uint8_t kWidthBits = 0x7F;
    enum Field : uint32_t {
        kFieldBranch = 101,
        kFieldLeaf = 102,
        kFieldIndication = 103,
        kFieldWidth = 104,
        kFieldValue = 105,
    };

    ConfigVarRespContainerTLV();
    ConfigVarRespContainerTLV(const ConfigVarRespContainerTLV&) = default;
    ConfigVarRespContainerTLV& operator=(const ConfigVarRespContainerTLV& other);

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                     EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const;
    void SerializeIn(EmProto_EArchive& ar);

    bool IsIndication() const { return (m_widthByte & kIndicationBit) != 0; }
    // The width bits, or, when they are 0, the low 8 bits of the value's size.
    uint8_t GetWidth() const;
    uint8_t GetBranch() const { return m_branch; }
    void SetBranch(uint8_t branch) { m_branch = branch; }
    uint16_t GetLeaf() const { return m_leaf; }
    void SetLeaf(uint16_t leaf) { m_leaf = leaf; }
    uint8_t GetWidthByte() const { return m_widthByte; }
    void SetWidthByte(uint8_t widthByte) { m_widthByte = widthByte; }
    const EmProto_EBlob& GetValue() const { return m_value; }
    void SetValue(const EmProto_EBlob& value);
    void SetIndication(bool indication);

private:
    uint8_t m_branch = 0;
    uint8_t m_widthByte = 1;  // bit 7: indication; bits 0 to 6: width
    uint16_t m_leaf = 0;
    EmProto_EBlob m_value;
};

}  // namespace OAM
