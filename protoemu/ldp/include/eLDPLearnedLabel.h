// The labels an emulated LDP router learned from its peers, as the LDP
// daemon reports them: one record class per kind of FEC. A record's kind is
// the entry type of a learned-labels answer and the kind word of the
// record's archive and host forms.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "eConfigFields.h"
#include "eIPAddress.h"
#include "eLDPMulticastLeafRange.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eUniqueIDMapComponent.h"

class EmProto_EArchive;

namespace LDPConfig {
template <class R>
struct TlvItem;
}

class ELDPLearnedLabelBase {
public:
    enum Kind : uint32_t {
        kKindIPv4 = 1,
        kKindMartini = 3,
        kKindIPv4Atm = 4,
        kKindMulticast = 6,
    };

    ELDPLearnedLabelBase() = default;
    ELDPLearnedLabelBase(const ELDPLearnedLabelBase&) = default;
    ELDPLearnedLabelBase& operator=(const ELDPLearnedLabelBase&) = default;
    virtual ~ELDPLearnedLabelBase();

    // No version word: the fields in their order.
    virtual void SerializeIn(EmProto_EArchive& ar);
    virtual void SerializeOut(EmProto_EArchive& ar) const;
    // By label space, then by kind, then by each kind's own keys.
    virtual bool operator<(const ELDPLearnedLabelBase& other) const;
    virtual void Reset();
    // False for null; the kinds, labels and label spaces, then each kind's
    // own identity.
    virtual bool IsEqual(const ELDPLearnedLabelBase* other) const;
    virtual uint32_t GetKind() const = 0;

    void Set(uint16_t labelSpace, uint32_t label)
    {
        m_labelSpace = labelSpace;
        m_label = label;
    }
    uint16_t GetLabelSpace() const { return m_labelSpace; }
    void SetLabelSpace(uint16_t space) { m_labelSpace = space; }
    uint32_t GetLabel() const { return m_label; }
    void SetLabel(uint32_t label) { m_label = label; }

protected:
    // The base part of an order: the label spaces, then the kinds; `decided`
    // is false when both are equal.
    bool BaseLess(const ELDPLearnedLabelBase& other, bool& decided) const;
    bool BaseEqual(const ELDPLearnedLabelBase* other) const;

    uint16_t m_labelSpace = 0;  // the peer's label space ID
    uint32_t m_label = 0;
};

// An IPv4 prefix FEC.
class ELDPLearnedLabelIPv4 : public ELDPLearnedLabelBase {
public:
    ELDPLearnedLabelIPv4() = default;
    ELDPLearnedLabelIPv4(const ELDPLearnedLabelIPv4&) = default;
    ELDPLearnedLabelIPv4& operator=(const ELDPLearnedLabelIPv4&) = default;
    ~ELDPLearnedLabelIPv4() override;

    void SerializeIn(EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    bool operator<(const ELDPLearnedLabelBase& other) const override;
    void Reset() override;
    bool IsEqual(const ELDPLearnedLabelBase* other) const override;
    uint32_t GetKind() const override { return kKindIPv4; }

    void Set(uint8_t prefixLength, uint32_t fec, uint16_t labelSpace, uint32_t label)
    {
        m_prefixLength = prefixLength;
        m_fec = fec;
        ELDPLearnedLabelBase::Set(labelSpace, label);
    }
    uint8_t GetPrefixLength() const { return m_prefixLength; }
    void SetPrefixLength(uint8_t length) { m_prefixLength = length; }
    // The prefix as a host-order number (a.b.c.d is a<<24 | b<<16 | c<<8 | d).
    uint32_t GetFec() const { return m_fec; }
    void SetFec(uint32_t fec) { m_fec = fec; }

    static const EmProto_eHal::ConfigFields<ELDPLearnedLabelIPv4>& Fields();
    // The items of its host group "IPv4".
    static std::span<const LDPConfig::TlvItem<ELDPLearnedLabelIPv4>> TlvItems();

protected:
    uint8_t m_prefixLength = 0;
    uint32_t m_fec = 0;
};

// An IPv4 prefix FEC whose label is an ATM VPI/VCI (RFC 5036 section
// 3.4.2.2): the VPI in bits 16..27, the VCI in bits 0..15.
class ELDPLearnedLabelIPv4Atm : public ELDPLearnedLabelIPv4 {
public:
    ~ELDPLearnedLabelIPv4Atm() override;
    uint32_t GetKind() const override { return kKindIPv4Atm; }

    uint16_t GetVpi() const { return static_cast<uint16_t>((m_label >> 16) & 0x0FFF); }
    uint16_t GetVci() const { return static_cast<uint16_t>(m_label & 0xFFFF); }
    // "VPI/VCI" in decimal.
    std::string GetLabelText() const;
};

// A FEC 128 pseudowire (RFC 4447 section 5.2).
class ELDPLearnedLabelMartini : public ELDPLearnedLabelBase {
public:
    // The FEC 128 body of a learned-labels entry.
    static constexpr unsigned kBodyBytes = 64;
    static constexpr uint16_t kControlWordBit = 0x8000;
    // The one PW type whose top bit is its own (RFC 4446 section 3.2, as the
    // daemon reports it).
    static constexpr uint16_t kVcTypeWithTopBit = 0x8008;

    ELDPLearnedLabelMartini() = default;
    ELDPLearnedLabelMartini(const ELDPLearnedLabelMartini&) = default;
    ELDPLearnedLabelMartini& operator=(const ELDPLearnedLabelMartini&) = default;
    ~ELDPLearnedLabelMartini() override;

    void SerializeIn(EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    bool operator<(const ELDPLearnedLabelBase& other) const override;
    void Reset() override;
    bool IsEqual(const ELDPLearnedLabelBase* other) const override;
    uint32_t GetKind() const override { return kKindMartini; }

    // The 64 body bytes of an entry, in network order.
    void SetFromReplyEntry(const unsigned char* body, uint16_t labelSpace, uint32_t label);

    const std::string& GetDescription() const { return m_description; }
    // A null text empties the description.
    void SetDescription(const char* text) { m_description = text != nullptr ? text : ""; }
    // The bytes in front of the description, up to the first NUL among
    // them.
    void InsertDescription(const unsigned char* bytes, uint16_t count);
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    EmProto_EIPAddress& GetAddress() { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }

    uint32_t GetGroupId() const { return m_groupId; }
    void SetGroupId(uint32_t v) { m_groupId = v; }
    uint32_t GetVcId() const { return m_vcId; }
    void SetVcId(uint32_t v) { m_vcId = v; }
    uint32_t GetLocalPwState() const { return m_localPwState; }
    void SetLocalPwState(uint32_t v) { m_localPwState = v; }
    uint32_t GetPeerPWState() const { return m_peerPWState; }
    void SetPeerPWState(uint32_t v) { m_peerPWState = v; }
    uint32_t GetPayloadSize() const { return m_payloadSize; }
    void SetPayloadSize(uint32_t v) { m_payloadSize = v; }
    uint32_t GetTdmBitRate() const { return m_tdmBitRate; }
    void SetTdmBitRate(uint32_t v) { m_tdmBitRate = v; }
    uint32_t GetSsrc() const { return m_ssrc; }
    void SetSsrc(uint32_t v) { m_ssrc = v; }
    uint16_t GetVcType() const { return m_vcType; }
    void SetVcType(uint16_t v) { m_vcType = v; }
    uint16_t GetMtu() const { return m_mtu; }
    void SetMtu(uint16_t v) { m_mtu = v; }
    uint16_t GetMaxATMCells() const { return m_maxATMCells; }
    void SetMaxATMCells(uint16_t v) { m_maxATMCells = v; }
    uint16_t GetCemPayload() const { return m_cemPayload; }
    void SetCemPayload(uint16_t v) { m_cemPayload = v; }
    uint16_t GetFreq() const { return m_freq; }
    void SetFreq(uint16_t v) { m_freq = v; }
    uint16_t GetCemOption() const { return m_cemOption; }
    void SetCemOption(uint16_t v) { m_cemOption = v; }
    uint8_t GetPayloadType() const { return m_payloadType; }
    void SetPayloadType(uint8_t v) { m_payloadType = v; }
    uint8_t GetCas() const { return m_cas; }
    void SetCas(uint8_t v) { m_cas = v; }
    uint8_t GetSp() const { return m_sp; }
    void SetSp(uint8_t v) { m_sp = v; }
    uint8_t GetTimestampMode() const { return m_timestampMode; }
    void SetTimestampMode(uint8_t v) { m_timestampMode = v; }
    bool GetIncludeRTPHeader() const { return m_includeRTPHeader; }
    void SetIncludeRTPHeader(bool v) { m_includeRTPHeader = v; }
    bool GetCBit() const { return m_cBit; }
    void SetCBit(bool v) { m_cBit = v; }
    bool GetPseudoWire() const { return m_pseudoWire; }
    void SetPseudoWire(bool v) { m_pseudoWire = v; }

    static const EmProto_eHal::ConfigFields<ELDPLearnedLabelMartini>& Fields();

    // The items of its host group "Martini"; the fields not named there
    // have no host form.
    static std::span<const LDPConfig::TlvItem<ELDPLearnedLabelMartini>> TlvItems();

private:
    uint32_t m_groupId = 0;
    uint32_t m_vcId = 0;
    uint32_t m_localPwState = 0;
    uint32_t m_peerPWState = 0;
    uint32_t m_payloadSize = 0;
    uint32_t m_tdmBitRate = 0;
    uint32_t m_ssrc = 0;
    EmProto_EIPAddress m_address;
    std::string m_description;
    uint16_t m_vcType = 0;  // without the control-word bit
    uint16_t m_mtu = 0;
    uint16_t m_maxATMCells = 0;
    uint16_t m_cemPayload = 0;
    uint16_t m_freq = 0;
    uint16_t m_cemOption = 0;
    uint8_t m_payloadType = 0;
    uint8_t m_cas = 0;
    uint8_t m_sp = 0;
    uint8_t m_timestampMode = 0;
    bool m_includeRTPHeader = false;
    bool m_cBit = false;
    bool m_pseudoWire = false;
};

// An mLDP P2MP FEC with an IPv4 root (RFC 6388 section 2.2). Its opaque
// values have no parent: the record never makes itself their list's parent.
class EMulticastLDPLearnedLabelIPv4 : public ELDPLearnedLabelBase {
public:
    using OpaqueValueList = ELDPMulticastLeafRange::OpaqueValueList;

    EMulticastLDPLearnedLabelIPv4() = default;
    EMulticastLDPLearnedLabelIPv4(const EMulticastLDPLearnedLabelIPv4& other);
    EMulticastLDPLearnedLabelIPv4& operator=(const EMulticastLDPLearnedLabelIPv4& other);
    ~EMulticastLDPLearnedLabelIPv4() override;

    void SerializeIn(EmProto_EArchive& ar) override;
    void SerializeOut(EmProto_EArchive& ar) const override;
    bool operator<(const ELDPLearnedLabelBase& other) const override;
    void Reset() override;
    bool IsEqual(const ELDPLearnedLabelBase* other) const override;
    uint32_t GetKind() const override { return kKindMulticast; }

    uint32_t GetRootAddress() const { return m_rootAddress; }
    void SetRootAddress(uint32_t address) { m_rootAddress = address; }
    OpaqueValueList& GetOpaqueValues() { return m_opaqueValues; }
    const OpaqueValueList& GetOpaqueValues() const { return m_opaqueValues; }
    void SetOpaqueValues(const OpaqueValueList& values) { m_opaqueValues.Assign(values); }

    static const EmProto_eHal::ConfigFields<EMulticastLDPLearnedLabelIPv4>& Fields();

private:
    uint32_t m_rootAddress = 0;  // host order
    OpaqueValueList m_opaqueValues;
};
