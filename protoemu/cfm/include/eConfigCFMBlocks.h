// The parameter blocks a CFM maintenance point or a PBB-TE trunk carries
// besides its own fields: the Y.1731 alarm and test settings (AIS, LCK,
// TST, LM) and the optional TLVs, periodic-OAM timing and priorities of its
// PDUs. The owner archives and copies them with itself; a block's component
// part (enabled flag, name, local id) is neither archived nor copied.
//
// Setters apply the protocol's limits; the edits of the flag words keep only
// their low bit (or the low two bits of a mode or pattern code); other edits
// and archive reads store values as given unless a row says otherwise.
#pragma once

#include <array>
#include <cstdint>

#include "eBlob.h"
#include "eConfigComponent.h"
#include "eConfigFieldComponent.h"
#include "eConfigFields.h"
#include "eMACAddress.h"

class EmProto_EArchive;

namespace CFM {

// The members every block has: the field-table component's, and its table.
#define CFM_CONFIG_BLOCK_BASICS(Class)    \
    EMPROTO_CONFIG_FIELD_COMPONENT(Class) \
    static const EmProto_eHal::ConfigFields<Class>& Fields()

// A field of `bits` bits at `shift` within a flag word.
template <class Word>
constexpr unsigned FlagPart(Word word, unsigned shift, unsigned bits)
{
    return (static_cast<unsigned>(word) >> shift) & ((1u << bits) - 1u);
}
template <class Word>
constexpr Word WithFlagPart(Word word, unsigned shift, unsigned bits, unsigned value)
{
    const unsigned mask = ((1u << bits) - 1u) << shift;
    return static_cast<Word>((static_cast<unsigned>(word) & ~mask) | ((value << shift) & mask));
}

// The blob cut to its first n bytes, or zero-padded at its end to n bytes
// (an empty blob becomes n zero bytes; n = 0 releases its buffer).
void FitBlob(EmProto_EBlob& blob, unsigned n);

// The longest TLV value a CFM PDU carries in its 1500-byte payload.
inline constexpr uint16_t kMaxTlvLength = 1488;

// Alarm indication signal (Y.1731 7.4).
class ConfigCFMAIS : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldMode = 101,
        kFieldEnabled = 102,
        kFieldOptionB = 103,
        kFieldMacAddress = 104,
        kFieldOptionA = 105,
    };

    ConfigCFMAIS() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMAIS);

    uint8_t GetAisFlags() const { return m_aisFlags; }
    void SetAisFlags(uint8_t flags) { m_aisFlags = flags; }
    uint8_t GetAisMode() const { return static_cast<uint8_t>(FlagPart(m_aisFlags, 0, 2)); }
    void SetAisMode(uint8_t mode) { m_aisFlags = WithFlagPart(m_aisFlags, 0, 2, mode); }
    bool GetAisEnabled() const { return FlagPart(m_aisFlags, 2, 1) != 0; }
    void SetAisEnabled(bool on) { m_aisFlags = WithFlagPart(m_aisFlags, 2, 1, on); }
    bool GetAisOptionA() const { return FlagPart(m_aisFlags, 3, 1) != 0; }
    void SetAisOptionA(bool on) { m_aisFlags = WithFlagPart(m_aisFlags, 3, 1, on); }
    bool GetAisOptionB() const { return FlagPart(m_aisFlags, 4, 1) != 0; }
    void SetAisOptionB(bool on) { m_aisFlags = WithFlagPart(m_aisFlags, 4, 1, on); }
    const EmProto_EMACAddress& GetAisMacAddress() const { return m_aisMacAddress; }
    void SetAisMacAddress(const EmProto_EMACAddress& mac) { m_aisMacAddress = mac; }

private:
    // The enable edit carries a token of which only the low bit counts.
    uint8_t GetAisEnabledToken() const { return GetAisEnabled() ? 1 : 0; }
    void SetAisEnabledToken(uint8_t token) { SetAisEnabled((token & 1u) != 0); }

    uint8_t m_aisFlags = 0x0A;  // mode 2, option A
    EmProto_EMACAddress m_aisMacAddress;
};

// Locked signal (Y.1731 7.6).
class ConfigCFMLCK : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldMode = 101,
        kFieldEnabled = 102,
        kFieldOptionB = 103,
        kFieldOptionC = 104,
        kFieldMacAddress = 105,
        kFieldOptionA = 106,
    };

    ConfigCFMLCK() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMLCK);

    uint8_t GetLckFlags() const { return m_lckFlags; }
    void SetLckFlags(uint8_t flags) { m_lckFlags = flags; }
    uint8_t GetLckMode() const { return static_cast<uint8_t>(FlagPart(m_lckFlags, 0, 2)); }
    void SetLckMode(uint8_t mode) { m_lckFlags = WithFlagPart(m_lckFlags, 0, 2, mode); }
    bool GetLckEnabled() const { return FlagPart(m_lckFlags, 2, 1) != 0; }
    void SetLckEnabled(bool on) { m_lckFlags = WithFlagPart(m_lckFlags, 2, 1, on); }
    bool GetLckOptionA() const { return FlagPart(m_lckFlags, 3, 1) != 0; }
    void SetLckOptionA(bool on) { m_lckFlags = WithFlagPart(m_lckFlags, 3, 1, on); }
    bool GetLckOptionB() const { return FlagPart(m_lckFlags, 4, 1) != 0; }
    void SetLckOptionB(bool on) { m_lckFlags = WithFlagPart(m_lckFlags, 4, 1, on); }
    bool GetLckOptionC() const { return FlagPart(m_lckFlags, 5, 1) != 0; }
    void SetLckOptionC(bool on) { m_lckFlags = WithFlagPart(m_lckFlags, 5, 1, on); }
    const EmProto_EMACAddress& GetLckMacAddress() const { return m_lckMacAddress; }
    void SetLckMacAddress(const EmProto_EMACAddress& mac) { m_lckMacAddress = mac; }

private:
    uint8_t GetLckEnabledToken() const { return GetLckEnabled() ? 1 : 0; }
    void SetLckEnabledToken(uint8_t token) { SetLckEnabled((token & 1u) != 0); }

    uint8_t m_lckFlags = 0x0A;  // mode 2, option A
    EmProto_EMACAddress m_lckMacAddress;
};

// Test signal (Y.1731 7.7).
class ConfigCFMTST : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kMaxFrameSize = 1500;
    // The daemon takes the interval step in 16 bits.
    static constexpr EmProto_eHal::FieldClamp kFrameSizeRule{.min = 64, .max = kMaxFrameSize};
    static constexpr EmProto_eHal::FieldClamp kIntervalStepRule{.max = 0xFFFF};
    enum Field : uint32_t {
        kFieldFlag0 = 101,
        kFieldInterval = 102,
        kFieldFlag1 = 103,
        kFieldFlag2 = 104,
        kFieldMacAddress = 105,
        kFieldCount = 106,
        kFieldFlag3 = 107,
        kFieldPattern = 108,
        kFieldLimit = 109,
        kFieldFlag6 = 110,
        kFieldFrameSize = 111,
        kFieldFlag7 = 112,
        kFieldFrameSizeStep = 113,
        kFieldFlag8 = 114,
        kFieldIntervalStep = 115,
    };

    ConfigCFMTST() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMTST);

    uint16_t GetTstInterval() const { return m_tstInterval; }
    // Whole hundreds of milliseconds, at least 100; a smaller value is
    // ignored.
    void SetTstInterval(uint16_t interval);
    uint16_t GetTstFlags() const { return m_tstFlags; }
    void SetTstFlags(uint16_t flags) { m_tstFlags = flags; }
    bool GetTstFlag0() const { return FlagPart(m_tstFlags, 0, 1) != 0; }
    void SetTstFlag0(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 0, 1, on); }
    bool GetTstFlag1() const { return FlagPart(m_tstFlags, 1, 1) != 0; }
    void SetTstFlag1(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 1, 1, on); }
    bool GetTstFlag2() const { return FlagPart(m_tstFlags, 2, 1) != 0; }
    void SetTstFlag2(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 2, 1, on); }
    bool GetTstFlag3() const { return FlagPart(m_tstFlags, 3, 1) != 0; }
    void SetTstFlag3(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 3, 1, on); }
    uint8_t GetTstPattern() const { return static_cast<uint8_t>(FlagPart(m_tstFlags, 4, 2)); }
    void SetTstPattern(uint8_t pattern) { m_tstFlags = WithFlagPart(m_tstFlags, 4, 2, pattern); }
    bool GetTstFlag6() const { return FlagPart(m_tstFlags, 6, 1) != 0; }
    void SetTstFlag6(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 6, 1, on); }
    bool GetTstFlag7() const { return FlagPart(m_tstFlags, 7, 1) != 0; }
    void SetTstFlag7(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 7, 1, on); }
    bool GetTstFlag8() const { return FlagPart(m_tstFlags, 8, 1) != 0; }
    void SetTstFlag8(bool on) { m_tstFlags = WithFlagPart(m_tstFlags, 8, 1, on); }
    uint32_t GetTstCount() const { return m_tstCount; }
    void SetTstCount(uint32_t count) { m_tstCount = count; }
    uint32_t GetTstLimit() const { return m_tstLimit; }
    void SetTstLimit(uint32_t limit) { m_tstLimit = limit; }
    const EmProto_EMACAddress& GetTstMacAddress() const { return m_tstMacAddress; }
    void SetTstMacAddress(const EmProto_EMACAddress& mac) { m_tstMacAddress = mac; }
    uint32_t GetTstFrameSize() const { return m_tstFrameSize; }
    // The step is not checked again: it is bound when it is set.
    void SetTstFrameSize(uint32_t size) { m_tstFrameSize = kFrameSizeRule(size); }
    uint32_t GetTstFrameSizeStep() const { return m_tstFrameSizeStep; }
    // At most the room left above the frame size.
    void SetTstFrameSizeStep(uint32_t step);
    uint32_t GetTstIntervalStep() const { return m_tstIntervalStep; }
    void SetTstIntervalStep(uint32_t step) { m_tstIntervalStep = kIntervalStepRule(step); }

private:
    uint8_t GetFlag0Token() const { return GetTstFlag0() ? 1 : 0; }
    void SetFlag0Token(uint8_t token) { SetTstFlag0((token & 1u) != 0); }
    uint8_t GetFlag1Token() const { return GetTstFlag1() ? 1 : 0; }
    void SetFlag1Token(uint8_t token) { SetTstFlag1((token & 1u) != 0); }
    // Version 1 held the flags and the interval in seconds as one byte each.
    static void ReadV1Flags(ConfigCFMTST& t, EmProto_EArchive& ar);
    static void ReadV1Interval(ConfigCFMTST& t, EmProto_EArchive& ar);

    uint16_t m_tstInterval = 100;
    uint16_t m_tstFlags = 0x41;  // flags 0 and 6
    uint32_t m_tstCount = 1;
    uint32_t m_tstLimit = 0x7FFFFFFF;
    EmProto_EMACAddress m_tstMacAddress;
    uint32_t m_tstFrameSize = 64;
    uint32_t m_tstFrameSizeStep = 1;
    uint32_t m_tstIntervalStep = 1;
};

// Loss measurement (Y.1731 8.1).
class ConfigCFMLM : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    static constexpr unsigned kPairs = 5;
    static constexpr uint32_t kMinInterval = 100;
    enum Field : uint32_t {
        kFieldFlag3 = 101,
        kFieldFlag0 = 102,
        kFieldMacAddress = 103,
        kFieldPairValueFirst = 104,  // sets pairs 0 and 3
        kFieldPairShortFirst = 105,  // sets pairs 0 and 3
        kFieldPairValue1 = 106,      // then value and short of pairs 1 to 4 in turn
        kFieldAux1 = 114,
        kFieldAux2 = 115,
        kFieldFlags13 = 116,  // bits 1 and 3 together
        kFieldInterval = 117,
        kFieldCount = 118,
        kFieldTimeout = 119,
        kFieldFlag2 = 120,
    };

    ConfigCFMLM() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigCFMLM);

    uint32_t GetLmInterval() const { return m_lmInterval; }
    void SetLmInterval(uint32_t interval);
    uint32_t GetLmTimeout() const { return m_lmTimeout; }
    void SetLmTimeout(uint32_t timeout);
    uint32_t GetLmCount() const { return m_lmCount; }
    uint32_t GetLmPairValue(unsigned i) const { return i < kPairs ? m_lmPairValue[i] : 0; }
    uint16_t GetLmPairShort(unsigned i) const { return i < kPairs ? m_lmPairShort[i] : 0; }
    uint16_t GetLmAux1() const { return m_lmAux1; }
    uint16_t GetLmAux2() const { return m_lmAux2; }
    uint8_t GetLmFlags() const { return m_lmFlags; }
    bool GetLmFlag0() const { return FlagPart(m_lmFlags, 0, 1) != 0; }
    bool GetLmFlag1() const { return FlagPart(m_lmFlags, 1, 1) != 0; }
    bool GetLmFlag2() const { return FlagPart(m_lmFlags, 2, 1) != 0; }
    bool GetLmFlag3() const { return FlagPart(m_lmFlags, 3, 1) != 0; }
    const EmProto_EMACAddress& GetLmMacAddress() const { return m_lmMacAddress; }

private:
    void SetPairValue(unsigned i, uint32_t v) { m_lmPairValue[i % kPairs] = v; }
    void SetPairShort(unsigned i, uint16_t v) { m_lmPairShort[i % kPairs] = v; }
    // The first edit of a pair sets pair 3 too.
    void SetFirstPairValue(uint32_t v) { m_lmPairValue[0] = m_lmPairValue[3] = v; }
    void SetFirstPairShort(uint16_t v) { m_lmPairShort[0] = m_lmPairShort[3] = v; }
    uint8_t GetFlagToken(unsigned bit) const { return static_cast<uint8_t>(FlagPart(m_lmFlags, bit, 1)); }
    void SetFlagToken(unsigned bit, uint8_t token) { m_lmFlags = WithFlagPart(m_lmFlags, bit, 1, token & 1u); }
    void SetFlags13Token(uint8_t token)
    {
        SetFlagToken(1, token);
        SetFlagToken(3, token);
    }

    uint32_t m_lmInterval = 100;
    uint32_t m_lmCount = 0;
    uint32_t m_lmTimeout = 100;
    std::array<uint32_t, kPairs> m_lmPairValue{1, 1, 1, 1, 1};
    std::array<uint16_t, kPairs> m_lmPairShort{1, 1, 1, 1, 1};
    uint16_t m_lmAux1 = 0;
    uint16_t m_lmAux2 = 0;
    uint8_t m_lmFlags = 1;
    EmProto_EMACAddress m_lmMacAddress;
};

// The contents of the optional TLVs of the point's PDUs (IEEE 802.1ag
// 21.5): sender ID, data and organization-specific TLV, with one inclusion
// bit each. A length says how many bytes are sent, the blob holds them; the
// setters keep each blob exactly as long as its length, edits do not.
class ConfigOptionalTLV : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    // An organization-specific TLV holds at least its OUI and subtype.
    static constexpr EmProto_eHal::FieldClamp kDataLengthRule{.max = kMaxTlvLength};
    static constexpr EmProto_eHal::FieldClamp kOrgLengthRule{.min = 4, .max = kMaxTlvLength};
    // IEEE 802.1AB chassis ID subtypes.
    static constexpr uint8_t kSubtypeMacAddress = 4;
    static constexpr uint8_t kSubtypeNetworkAddress = 5;
    enum Flag : uint16_t {
        kSenderIdTlv = 0x01,
        kTlv1 = 0x02,
        kTlv2 = 0x04,
        kDataTlv = 0x08,
        kOrgSpecificTlv = 0x10,
    };
    enum Field : uint32_t {
        kFieldTlvFlags = 101,
        kFieldChassisIdSubtype = 102,
        kFieldChassisIdLength = 103,
        kFieldChassisId = 104,
        kFieldMgmtAddrDomainLength = 105,
        kFieldMgmtAddrDomain = 106,
        kFieldMgmtAddrLength = 107,
        kFieldMgmtAddr = 108,
        kFieldDataTlvLength = 109,
        kFieldDataTlvValue = 110,
        kFieldOrgSpecificTlvLength = 111,
        kFieldOrgSpecificTlvValue = 112,
    };

    ConfigOptionalTLV();
    CFM_CONFIG_BLOCK_BASICS(ConfigOptionalTLV);

    uint16_t GetTlvFlags() const { return m_tlvFlags; }
    bool GetTlvFlag(Flag flag) const { return (m_tlvFlags & flag) != 0; }
    void SetTlvFlag(Flag flag, bool on)
    {
        m_tlvFlags = static_cast<uint16_t>(on ? (m_tlvFlags | flag) : (m_tlvFlags & ~flag));
    }
    bool GetSenderIdTlv() const { return GetTlvFlag(kSenderIdTlv); }
    void SetSenderIdTlv(bool on) { SetTlvFlag(kSenderIdTlv, on); }
    bool GetTlv1() const { return GetTlvFlag(kTlv1); }
    void SetTlv1(bool on) { SetTlvFlag(kTlv1, on); }
    bool GetTlv2() const { return GetTlvFlag(kTlv2); }
    void SetTlv2(bool on) { SetTlvFlag(kTlv2, on); }
    bool GetDataTlv() const { return GetTlvFlag(kDataTlv); }
    void SetDataTlv(bool on) { SetTlvFlag(kDataTlv, on); }
    bool GetOrgSpecificTlv() const { return GetTlvFlag(kOrgSpecificTlv); }
    void SetOrgSpecificTlv(bool on) { SetTlvFlag(kOrgSpecificTlv, on); }

    uint8_t GetChassisIdSubtype() const { return m_chassisIdSubtype; }
    // 0 becomes 1, above 6 becomes 7 (nothing else changes); a MAC address
    // (4) is 6 bytes long, a network address (5) 4.
    void SetChassisIdSubtype(uint8_t subtype);
    uint8_t GetChassisIdLength() const { return m_chassisIdLength; }
    void SetChassisIdLength(uint8_t length);
    const EmProto_EBlob& GetChassisId() const { return m_chassisId; }
    void SetChassisId(const EmProto_EBlob& bytes);
    uint8_t GetMgmtAddrDomainLength() const { return m_mgmtAddrDomainLength; }
    void SetMgmtAddrDomainLength(uint8_t length);
    const EmProto_EBlob& GetMgmtAddrDomain() const { return m_mgmtAddrDomain; }
    void SetMgmtAddrDomain(const EmProto_EBlob& bytes);
    uint8_t GetMgmtAddrLength() const { return m_mgmtAddrLength; }
    void SetMgmtAddrLength(uint8_t length);
    const EmProto_EBlob& GetMgmtAddr() const { return m_mgmtAddr; }
    void SetMgmtAddr(const EmProto_EBlob& bytes);
    uint16_t GetDataTlvLength() const { return m_dataTlvLength; }
    void SetDataTlvLength(uint16_t length);
    const EmProto_EBlob& GetDataTlvValue() const { return m_dataTlvValue; }
    void SetDataTlvValue(const EmProto_EBlob& bytes);
    uint16_t GetOrgSpecificTlvLength() const { return m_orgSpecificTlvLength; }
    void SetOrgSpecificTlvLength(uint16_t length);
    const EmProto_EBlob& GetOrgSpecificTlvValue() const { return m_orgSpecificTlvValue; }
    void SetOrgSpecificTlvValue(const EmProto_EBlob& bytes);

private:
    uint16_t m_tlvFlags = kSenderIdTlv | kTlv1 | kTlv2 | kDataTlv;
    uint8_t m_chassisIdSubtype = kSubtypeMacAddress;
    uint8_t m_chassisIdLength = 6;
    uint8_t m_mgmtAddrDomainLength = 22;
    uint8_t m_mgmtAddrLength = 6;
    uint16_t m_dataTlvLength = 4;
    uint16_t m_orgSpecificTlvLength = 4;
    EmProto_EBlob m_chassisId;
    EmProto_EBlob m_mgmtAddrDomain;
    EmProto_EBlob m_mgmtAddr;
    EmProto_EBlob m_dataTlvValue;
    EmProto_EBlob m_orgSpecificTlvValue;
};

// The timing of periodic linktrace, loopback and delay measurement; each
// timeout stays at or below its interval through the setters.
class ConfigPeriodicOAMParams : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 1;
    enum Field : uint32_t {
        kFieldLtInterval = 101,
        kFieldLtCount = 102,
        kFieldLtTimeout = 103,
        kFieldLtmTtl = 104,
        kFieldLbInterval = 105,
        kFieldLbCount = 106,
        kFieldLbTimeout = 107,
        kFieldDmInterval = 108,
        kFieldDmCount = 109,
        kFieldDmTimeout = 110,
    };
    static constexpr EmProto_eHal::FieldClamp kTtlRule{.zero = 1};

    ConfigPeriodicOAMParams() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigPeriodicOAMParams);

    uint8_t GetLtmTtl() const { return m_ltmTtl; }
    void SetLtmTtl(uint8_t ttl) { m_ltmTtl = kTtlRule(ttl); }
    uint16_t GetLtInterval() const { return m_ltInterval; }
    void SetLtInterval(uint16_t v) { SetInterval(m_ltInterval, m_ltTimeout, v); }
    uint16_t GetLtTimeout() const { return m_ltTimeout; }
    void SetLtTimeout(uint16_t v) { SetTimeout(m_ltInterval, m_ltTimeout, v); }
    uint32_t GetLtCount() const { return m_ltCount; }
    void SetLtCount(uint32_t v) { m_ltCount = v; }
    uint16_t GetLbInterval() const { return m_lbInterval; }
    void SetLbInterval(uint16_t v) { SetInterval(m_lbInterval, m_lbTimeout, v); }
    uint16_t GetLbTimeout() const { return m_lbTimeout; }
    void SetLbTimeout(uint16_t v) { SetTimeout(m_lbInterval, m_lbTimeout, v); }
    uint32_t GetLbCount() const { return m_lbCount; }
    void SetLbCount(uint32_t v) { m_lbCount = v; }
    uint16_t GetDmInterval() const { return m_dmInterval; }
    void SetDmInterval(uint16_t v) { SetInterval(m_dmInterval, m_dmTimeout, v); }
    uint16_t GetDmTimeout() const { return m_dmTimeout; }
    void SetDmTimeout(uint16_t v) { SetTimeout(m_dmInterval, m_dmTimeout, v); }
    uint32_t GetDmCount() const { return m_dmCount; }
    void SetDmCount(uint32_t v) { m_dmCount = v; }

private:
    // 0 is ignored; a shorter interval pulls its timeout down with it.
    static void SetInterval(uint16_t& interval, uint16_t& timeout, uint16_t v)
    {
        if (v == 0) return;
        interval = v;
        if (v < timeout) timeout = v;
    }
    static void SetTimeout(uint16_t interval, uint16_t& timeout, uint16_t v)
    {
        if (v != 0 && v <= interval) timeout = v;
    }

    uint8_t m_ltmTtl = 64;
    uint16_t m_ltInterval = 60;
    uint16_t m_lbInterval = 60;
    uint16_t m_dmInterval = 60;
    uint32_t m_ltCount = 0;
    uint32_t m_lbCount = 0;
    uint32_t m_dmCount = 0;
    uint16_t m_ltTimeout = 30;
    uint16_t m_lbTimeout = 30;
    uint16_t m_dmTimeout = 30;
};

// Ten 3-bit priorities, sent in index order; which PDU each governs is the
// daemon's convention.
class ConfigPriorityParams : public EmProto_eHal::ConfigComponent {
public:
    static constexpr int kVersion = 2;
    static constexpr unsigned kCount = 10;
    static constexpr uint8_t kMaxPriority = 7;
    static constexpr uint32_t kFieldPriority0 = 101;  // 101 + n edits priority n

    ConfigPriorityParams() = default;
    CFM_CONFIG_BLOCK_BASICS(ConfigPriorityParams);

    uint8_t GetPriority(unsigned i) const { return i < kCount ? m_priority[i] : 0; }
    // Above 7 stores 7.
    void SetPriority(unsigned i, uint8_t v)
    {
        if (i < kCount) m_priority[i] = v > kMaxPriority ? kMaxPriority : v;
    }
#define CFM_PRIORITY_ACCESSORS(n)                                \
    uint8_t GetPriority##n() const { return GetPriority(n); }    \
    void SetPriority##n(uint8_t v) { SetPriority(n, v); }
    CFM_PRIORITY_ACCESSORS(0)
    CFM_PRIORITY_ACCESSORS(1)
    CFM_PRIORITY_ACCESSORS(2)
    CFM_PRIORITY_ACCESSORS(3)
    CFM_PRIORITY_ACCESSORS(4)
    CFM_PRIORITY_ACCESSORS(5)
    CFM_PRIORITY_ACCESSORS(6)
    CFM_PRIORITY_ACCESSORS(7)
    CFM_PRIORITY_ACCESSORS(8)
    CFM_PRIORITY_ACCESSORS(9)
#undef CFM_PRIORITY_ACCESSORS

private:
    // Edits store the value raw.
    void StorePriority(unsigned i, uint8_t v) { m_priority[i % kCount] = v; }

    std::array<uint8_t, kCount> m_priority{};
};

}  // namespace CFM
