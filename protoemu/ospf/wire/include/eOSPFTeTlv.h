// Traffic-engineering TLVs of OSPF opaque LSAs (RFC 3630): the Router
// Address TLV and the Link TLV with its sub-TLVs; the TLV walk of grace
// LSAs (RFC 3623) and the restart-reason texts; and
// EOSPFTrafficEngineering, the older archive form of an interface's TE
// settings.
//
// Encoders make room in the buffer for what they write; decoders read only
// the buffer's data and, inside a Link TLV, only that TLV's value.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "eBlob.h"
#include "eConfigFields.h"
#include "eIEEFloat.h"
#include "eIPAddress.h"

class EmProto_EArchive;
class EmProto_ETrafficEngineeringData;

enum EOSPFTeTlvType : uint16_t { kOSPFTeTlvRouterAddress = 1, kOSPFTeTlvLink = 2 };

enum EOSPFTeSubTlvType : uint16_t {
    kOSPFTeSubLinkType = 1,
    kOSPFTeSubLinkID = 2,
    kOSPFTeSubLocalIP = 3,
    kOSPFTeSubRemoteIP = 4,
    kOSPFTeSubMetric = 5,
    kOSPFTeSubMaxBandwidth = 6,
    kOSPFTeSubMaxResBandwidth = 7,
    kOSPFTeSubUnreservedBandwidth = 8,
    kOSPFTeSubResourceClass = 9,
    kOSPFTeSubLinkProtectionType = 14,
    kOSPFTeSubSRLG = 16,
    kOSPFTeSubLastKnown = 16,  // types above it are user types
};

class EOSPFTeTlvField {
public:
    EOSPFTeTlvField() = default;
    EOSPFTeTlvField(const EOSPFTeTlvField& other) = default;
    EOSPFTeTlvField& operator=(const EOSPFTeTlvField& other) = default;
    virtual ~EOSPFTeTlvField() = default;

    virtual unsigned Encode(EmProto_EBlob& buffer, unsigned position) = 0;
    virtual unsigned Decode(const EmProto_EBlob& buffer, unsigned position, int flag) = 0;
    virtual void Reset() { m_length = 0; }
    virtual uint16_t GetType() const = 0;
    virtual unsigned GetTotalLength() const = 0;

    uint16_t GetLength() const { return m_length; }
    unsigned EncodeHeader(EmProto_EBlob& buffer, unsigned position);
    unsigned DecodeHeader(const EmProto_EBlob& buffer, unsigned position);
    static bool IsTeTlvType(unsigned type) { return type == kOSPFTeTlvRouterAddress || type == kOSPFTeTlvLink; }
    // False unless a TLV header and its whole value lie in the data.
    static bool PeekTlvHeader(const EmProto_EBlob& buffer, unsigned position, uint16_t& type, uint16_t& length);

protected:
    uint16_t m_length = 0;  // as decoded
};

class EOSPFTeTlvRouter : public EOSPFTeTlvField {
public:
    EOSPFTeTlvRouter();
    unsigned Encode(EmProto_EBlob& buffer, unsigned position) override;
    unsigned Decode(const EmProto_EBlob& buffer, unsigned position, int flag) override;
    void Reset() override;
    uint16_t GetType() const override { return kOSPFTeTlvRouterAddress; }
    unsigned GetTotalLength() const override { return 8; }

    bool SetRouterAddress(const EmProto_EBlob& bytes);
    bool SetRouterAddress(const EmProto_EIPAddress& address);
    const EmProto_EIPAddress& GetRouterAddress() const { return m_address; }

private:
    EmProto_EIPAddress m_address;
};

class EOSPFTeTlvSubField {
public:
    EOSPFTeTlvSubField() = default;
    EOSPFTeTlvSubField(const EOSPFTeTlvSubField& other) = default;
    EOSPFTeTlvSubField& operator=(const EOSPFTeTlvSubField& other) = default;
    virtual ~EOSPFTeTlvSubField() = default;

    virtual unsigned Encode(EmProto_EBlob& buffer, unsigned position) const;
    unsigned Decode(const EmProto_EBlob& buffer, unsigned position, int flag);
    // Reads no further than `limit` (the end of the enclosing TLV).
    virtual unsigned DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit);
    virtual void Reset() { m_value = EmProto_EBlob(); }
    virtual uint16_t GetType() const = 0;
    virtual unsigned GetPaddedLength() const { return 4; }
    virtual unsigned GetLength() const { return GetPaddedLength(); }
    virtual EOSPFTeTlvSubField* Clone() const = 0;
    virtual std::string ToString() const;

    unsigned GetEncodedSize() const { return GetPaddedLength() + 4; }
    void AssignValue(const EOSPFTeTlvSubField& other) { m_value = other.m_value; }
    virtual void SetValue(const EmProto_EBlob& value) { m_value = value; }
    const EmProto_EBlob& GetValue() const { return m_value; }

    // Value accessors (RFC 3630 2.5).
    uint8_t GetByte() const;
    void SetByte(uint8_t value);
    uint32_t GetUnsigned() const;
    void SetUnsigned(uint32_t value);
    EmProto_EIPAddress GetIPAddress() const;
    void SetIPAddress(const EmProto_EIPAddress& address);
    EIEEFloat GetBandwidth() const;
    void SetBandwidth(const EIEEFloat& value);
    EIEEFloat GetUnreservedBandwidth(unsigned priority) const;
    void SetUnreservedBandwidth(unsigned priority, const EIEEFloat& value);
    EmProto_EBlob GetFourOctets() const;
    void SetFourOctets(const EmProto_EBlob& value);

    // The class of a sub-TLV type; none for 0, 10 to 13 and 15.
    static EOSPFTeTlvSubField* CreateSubField(unsigned type);

protected:
    EmProto_EBlob m_value;  // the value bytes as on the wire
};

template <class Derived, uint16_t Type, unsigned Padded = 4, unsigned Length = Padded>
class EOSPFTeTlvSubFieldOf : public EOSPFTeTlvSubField {
public:
    uint16_t GetType() const override { return Type; }
    unsigned GetPaddedLength() const override { return Padded; }
    unsigned GetLength() const override { return Length; }
    EOSPFTeTlvSubField* Clone() const override { return new Derived(static_cast<const Derived&>(*this)); }
};

class EOSPFTeTlvSubFieldLinkType : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldLinkType, kOSPFTeSubLinkType, 4, 1> {
public:
    EOSPFTeTlvSubFieldLinkType() { SetByte(1); }
};
class EOSPFTeTlvSubFieldLinkID : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldLinkID, kOSPFTeSubLinkID> {};
class EOSPFTeTlvSubFieldLocalIP : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldLocalIP, kOSPFTeSubLocalIP> {};
class EOSPFTeTlvSubFieldRemoteIP : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldRemoteIP, kOSPFTeSubRemoteIP> {};
class EOSPFTeTlvSubFieldMetric : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldMetric, kOSPFTeSubMetric> {};
class EOSPFTeTlvSubFieldMaxBandwidth
    : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldMaxBandwidth, kOSPFTeSubMaxBandwidth> {};
class EOSPFTeTlvSubFieldMaxResBandwidth
    : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldMaxResBandwidth, kOSPFTeSubMaxResBandwidth> {};
class EOSPFTeTlvSubFieldUnreservedBandwidth
    : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldUnreservedBandwidth, kOSPFTeSubUnreservedBandwidth, 32> {
public:
    void Reset() override {}  // the value is kept
};
class EOSPFTeTlvSubFieldResourceClass
    : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldResourceClass, kOSPFTeSubResourceClass> {};
class EOSPFTeTlvSubFieldLinkProtectionType
    : public EOSPFTeTlvSubFieldOf<EOSPFTeTlvSubFieldLinkProtectionType, kOSPFTeSubLinkProtectionType> {};

// Shared risk link groups (RFC 4203 1.3).
class EOSPFTeTlvSubFieldSRLG : public EOSPFTeTlvSubField {
public:
    uint16_t GetType() const override { return kOSPFTeSubSRLG; }
    unsigned GetLength() const override;
    unsigned GetPaddedLength() const override { return GetLength(); }
    EOSPFTeTlvSubField* Clone() const override { return new EOSPFTeTlvSubFieldSRLG(*this); }
    unsigned DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit) override;
    void Reset() override { groups.clear(); }
    std::string ToString() const override;
    // The value from the groups: 4 big-endian bytes each.
    void BuildValue();

    std::vector<uint32_t> groups;
};

// A sub-TLV of a type above 16, carried as raw bytes.
class EOSPFTeTlvSubFieldUserType : public EOSPFTeTlvSubField {
public:
    uint16_t GetType() const override { return static_cast<uint16_t>(m_type); }
    unsigned GetPaddedLength() const override;
    unsigned GetLength() const override;
    EOSPFTeTlvSubField* Clone() const override { return new EOSPFTeTlvSubFieldUserType(*this); }
    unsigned DecodeWithin(const EmProto_EBlob& buffer, unsigned position, uint64_t limit) override;
    // Types above 16 only.
    bool SetType(uint32_t type);
    // The bytes, zero-padded to a multiple of 4 (4 zero bytes for none).
    void SetValue(const EmProto_EBlob& bytes) override;

private:
    uint32_t m_type = 17;
};

class EOSPFTeTlvLink : public EOSPFTeTlvField {
public:
    EOSPFTeTlvLink() = default;
    EOSPFTeTlvLink(const EOSPFTeTlvLink& other);
    EOSPFTeTlvLink& operator=(const EOSPFTeTlvLink& other);
    ~EOSPFTeTlvLink() override = default;

    unsigned Encode(EmProto_EBlob& buffer, unsigned position) override;
    unsigned Decode(const EmProto_EBlob& buffer, unsigned position, int flag) override;
    void Reset() override;
    uint16_t GetType() const override { return kOSPFTeTlvLink; }
    unsigned GetTotalLength() const override { return GetSubFieldTotal() + 4; }
    unsigned GetSubFieldTotal() const;

    // A sub-field of the same type already there takes the value; else a
    // new one is appended. False for a type without a class.
    bool SetSubField(const EOSPFTeTlvSubField& subField);
    bool RemoveSubField(unsigned type);
    bool GetSubField(unsigned type, EOSPFTeTlvSubField& out) const;
    bool HasSubField(unsigned type) const;
    // Index of the first sub-field of the type, or the count.
    bool FindSubField(unsigned type, std::size_t& position) const;
    void GetSubFieldTypes(std::vector<int>& out) const;
    const std::vector<std::unique_ptr<EOSPFTeTlvSubField>>& GetSubFields() const { return m_subFields; }

private:
    std::vector<std::unique_ptr<EOSPFTeTlvSubField>> m_subFields;
};

class EOSPFGraceTlv {
public:
    EOSPFGraceTlv() = default;
    EOSPFGraceTlv(const EOSPFGraceTlv& other) = default;
    EOSPFGraceTlv& operator=(const EOSPFGraceTlv& other) = default;
    virtual void Reset() { m_value = 0; }
    virtual ~EOSPFGraceTlv() = default;
    uint16_t GetValue() const { return m_value; }
    void SetValue(uint16_t value) { m_value = value; }

private:
    uint16_t m_value = 0;
};

// Grace LSA TLVs (RFC 3623 Appendix A).
enum EOSPFGraceTlvType : uint16_t { kOSPFGracePeriod = 1, kOSPFGraceRestartReason = 2, kOSPFGraceInterfaceAddress = 3 };

// The first TLV of the type in a body of TLVs (type, length, value padded
// to 4 bytes): its length and its first four value bytes, big-endian.
bool FindGraceTlv(const EmProto_EBlob& body, uint16_t type, uint16_t& length, uint32_t& value);
inline bool EOSPFFindTlv(const EmProto_EBlob& body, uint16_t type, uint16_t& length, uint32_t& value)
{
    return FindGraceTlv(body, type, length, value);
}
// Appends the text of a graceful-restart reason; nothing for unknown codes.
void WriteRestartReason(unsigned reason, std::string& out);
// The link-state ID (wire order) of a TE opaque LSA of the instance.
uint32_t MakeTeLinkStateId(uint32_t instance);

class EOSPFTrafficEngineering {
public:
    static constexpr int kVersion = 1;
    static constexpr int kVersionBlobs = 0x1102001;
    static constexpr int kVersionFloats = 0x1102002;
    static constexpr unsigned kPriorities = 8;

    void Reset() { Fields().Reset(*this); }
    void Swap(EOSPFTrafficEngineering& other) { Fields().Swap(*this, other); }

    bool IsEnabled() const { return m_enabled; }
    void SetEnabled(bool on) { m_enabled = on; }
    int32_t GetLegacyValue() const { return m_legacy; }
    void SetLegacyValue(int32_t v) { m_legacy = v; }
    int32_t GetMetric() const { return m_metric; }
    void SetMetric(int32_t v) { m_metric = v; }
    const EIEEFloat& GetMaxBandwidth() const { return m_maxBandwidth; }
    void SetMaxBandwidth(const EIEEFloat& v) { m_maxBandwidth = v; }
    const EIEEFloat& GetMaxReservableBandwidth() const { return m_maxReservableBandwidth; }
    void SetMaxReservableBandwidth(const EIEEFloat& v) { m_maxReservableBandwidth = v; }
    const std::vector<EIEEFloat>& GetUnreservedBandwidths() const { return m_unreserved; }
    bool SetUnreservedBandwidth(int index, const EIEEFloat& value);
    bool GetUnreservedBandwidth(int index, EIEEFloat& value) const;
    // Sets the metric, the bandwidths and the unreserved bandwidths of
    // priorities 0 to 7 into the newer TE settings; the rest stays.
    void CopyTo(EmProto_ETrafficEngineeringData& data) const;

    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // The current form, the first float form (0x1102002) and the octet
    // form (0x1102001).
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<EOSPFTrafficEngineering>& Fields();

private:
    bool m_enabled = false;
    int32_t m_legacy = 1;
    int32_t m_metric = 0;
    EIEEFloat m_maxBandwidth;
    EIEEFloat m_maxReservableBandwidth;
    std::vector<EIEEFloat> m_unreserved = std::vector<EIEEFloat>(kPriorities);  // priorities 0 to 7
};

EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EOSPFTrafficEngineering& te);
EmProto_EArchive& operator>>(EmProto_EArchive& ar, EOSPFTrafficEngineering& te);
