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
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"

namespace OAM {

// Organizationally unique identifier: three bytes, 00-01-00 by default.
using OUI = std::array<uint8_t, 3>;
inline constexpr OUI kDefaultOUI{0x00, 0x01, 0x00};

// The first three bytes of a blob; false, `oui` unchanged, when the blob
// holds fewer.
bool CopyOUI(const EmProto_EBlob& blob, OUI& oui);

// An OUI member as a row: three byte tokens in the archive; an edit
// carries a blob whose first three bytes it takes.
template <class C, auto Oui>
constexpr EmProto_eHal::ConfigField<C> OUIRow(uint32_t editId)
{
    using F = EmProto_eHal::ConfigRows<C>;
    return F::template Member<Oui>("oui")
        .Through([](const C& c, EmProto_EArchive& ar) { ar << (c.*Oui)[0] << (c.*Oui)[1] << (c.*Oui)[2]; },
                 [](C& c, EmProto_EArchive& ar) { ar >> (c.*Oui)[0] >> (c.*Oui)[1] >> (c.*Oui)[2]; })
        .Archived(1)
        .Edit(editId)
        .OnEdit([](EmProto_eHal::EditSelection<C> selection, EmProto_eHal::FieldIterator, EmProto_eHal::FieldIterator,
                   EmProto_EArchive& ar) {
            EmProto_EBlob blob;
            ar >> blob;
            for (C* c : selection) CopyOUI(blob, c->*Oui);
            return true;
        });
}

// Errored symbol period event (57.5.3.1). The window counts symbols.
class ConfigOAMLinkErrSymbPeriodEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldWindow = 101, kFieldEnabled = 102, kFieldThreshold = 103, kFieldErroredSymbols = 104 };

    ConfigOAMLinkErrSymbPeriodEventTLV() { Fields().Defaults(*this); }
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOAMLinkErrSymbPeriodEventTLV);
    static const EmProto_eHal::ConfigFields<ConfigOAMLinkErrSymbPeriodEventTLV>& Fields();
    // The values back to their defaults; the enabled flag, name and local
    // ID stay.
    void Reset() { Fields().Reset(*this); }

    uint64_t GetWindow() const { return m_window; }
    uint64_t GetThreshold() const { return m_threshold; }
    uint64_t GetErroredSymbols() const { return m_erroredSymbols; }

private:
    // At most 0xFFFFFFFF, the widest count the TLV carries.
    void SetErroredSymbols(uint64_t symbols);

    // The defaults are the rows'.
    uint64_t m_window{};
    uint64_t m_threshold{};
    uint64_t m_erroredSymbols{};
};

// Errored frame event (57.5.3.2). The window is in units of 100 ms.
class ConfigOAMLinkErrFrameEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldEnabled = 101, kFieldWindow = 102, kFieldThreshold = 103, kFieldErroredFrames = 104 };

    ConfigOAMLinkErrFrameEventTLV() { Fields().Defaults(*this); }
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOAMLinkErrFrameEventTLV);
    static const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFrameEventTLV>& Fields();
    // The values back to their defaults; the enabled flag, name and local
    // ID stay.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetThreshold() const { return m_threshold; }
    uint32_t GetErroredFrames() const { return m_erroredFrames; }
    uint16_t GetWindow() const { return m_window; }

private:
    uint32_t m_threshold{};
    uint32_t m_erroredFrames{};
    uint16_t m_window{};  // 1 to 60 seconds
};

// Errored frame period event (57.5.3.3). The window counts frames.
class ConfigOAMLinkErrFramePeriodEventTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldEnabled = 101, kFieldWindow = 102, kFieldThreshold = 103, kFieldErroredFrames = 104 };

    ConfigOAMLinkErrFramePeriodEventTLV() { Fields().Defaults(*this); }
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOAMLinkErrFramePeriodEventTLV);
    static const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFramePeriodEventTLV>& Fields();
    // The values back to their defaults; the enabled flag, name and local
    // ID stay.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetWindow() const { return m_window; }
    uint32_t GetThreshold() const { return m_threshold; }
    uint32_t GetErroredFrames() const { return m_erroredFrames; }

private:
    uint32_t m_window{};
    uint32_t m_threshold{};
    uint32_t m_erroredFrames{};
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

    ConfigOAMLinkErrFrameSecSumEventTLV() { Fields().Defaults(*this); }
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOAMLinkErrFrameSecSumEventTLV);
    static const EmProto_eHal::ConfigFields<ConfigOAMLinkErrFrameSecSumEventTLV>& Fields();
    // The values back to their defaults; the enabled flag, name and local
    // ID stay.
    void Reset() { Fields().Reset(*this); }

    uint16_t GetWindow() const { return m_window; }
    uint16_t GetThreshold() const { return m_threshold; }
    uint16_t GetErroredFrameSeconds() const { return m_erroredFrameSeconds; }

private:
    uint16_t m_window{};  // 10 to 900 seconds
    uint16_t m_threshold{};
    uint16_t m_erroredFrameSeconds{};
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
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOrgSpecEventTLV);
    static const EmProto_eHal::ConfigFields<ConfigOrgSpecEventTLV>& Fields();
    // Not a new TLV's value: the link's reset empties it.
    void Reset() { ResetValue(); }
};

// Organization specific information TLV (57.5.2.3) of information PDUs.
class ConfigOrgSpecInfoTLV : public EmProto_eHal::ConfigComponent, public OrgSpecificValue {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldOUI = 101, kFieldLength = 102, kFieldValue = 103 };

    ConfigOrgSpecInfoTLV() = default;
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOrgSpecInfoTLV);
    static const EmProto_eHal::ConfigFields<ConfigOrgSpecInfoTLV>& Fields();

private:
    // An empty value clears the length but keeps the stored bytes.
    void EditValue(const EmProto_EBlob& value);
};

// Organization specific TLV of organization specific PDUs (57.4.3.6).
class ConfigOrgSpecTLV : public EmProto_eHal::ConfigComponent, public OrgSpecificValue {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t { kFieldOUI = 101, kFieldLength = 102, kFieldValue = 103 };

    // Enabled from the start.
    ConfigOrgSpecTLV();
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigOrgSpecTLV);
    static const EmProto_eHal::ConfigFields<ConfigOrgSpecTLV>& Fields();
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
    EMPROTO_CONFIG_FIELD_COMPONENT(ConfigVarRespContainerTLV);
    static const EmProto_eHal::ConfigFields<ConfigVarRespContainerTLV>& Fields();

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
    // A value with bit 7 set clears the width bits, any other becomes them;
    // the indication bit stays.
    void SetWidth(uint8_t width);

private:
    uint8_t m_branch = 0;
    uint8_t m_widthByte = 1;  // bit 7: indication; bits 0 to 6: width
    uint16_t m_leaf = 0;
    EmProto_EBlob m_value;
};

}  // namespace OAM
