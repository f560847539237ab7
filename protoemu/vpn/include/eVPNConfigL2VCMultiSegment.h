// ConfigL2VCMultiSegment: one segment of a multi-segment pseudowire
// (RFC 6073): its VC id for the PWid FEC, or its attachment group and
// individual identifiers for the generalized PWid FEC (RFC 4447 section
// 5.3), kept as raw type-length-value items in hexadecimal text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "eConfigComponent.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

class EmProto_EArchive;

namespace EVPN {

class ConfigL2VCRange;

class ConfigL2VCMultiSegment : public EmProto_eHal::ConfigComponent2 {
public:
    static constexpr int kVersion = 2;
    static constexpr uint32_t kListId = 57;  // the list's ID in its VC range
    static constexpr size_t kMaxSegmentText = 254;

    // An identifier as a TLV: type and length 1..255, the value two hex
    // digits a byte and never longer than 2 x length digits.
    struct TlvItem {
        uint8_t type = 1;
        uint8_t length = 1;
        std::string value;
        bool operator==(const TlvItem& other) const = default;
    };
    enum Tlv : unsigned { kAgi = 0, kSaii = 1, kTaii = 2, kTlvCount = 3 };

    enum SegmentFlag : uint8_t {
        kSegmentFlag1 = 0x01,
        kSegmentFlag19 = 0x02,
        kSegmentFlag13 = 0x04,
        kSegmentFlag15 = 0x08,
        kSegmentFlag18 = 0x10,
    };
    enum Field : uint32_t {
        kFieldFlag1 = 1,
        kFieldFecType = 2,
        kFieldVcId = 3,
        kFieldAgiType = 4,
        kFieldAgiLength = 5,
        kFieldAgiValue = 6,
        kFieldSaiiType = 7,
        kFieldSaiiLength = 8,
        kFieldSaiiValue = 9,
        kFieldTaiiType = 10,
        kFieldTaiiLength = 11,
        kFieldTaiiValue = 12,
        kFieldFlag13 = 13,
        kFieldSegmentText = 14,
        kFieldFlag15 = 15,
        kFieldAddressFamily = 16,
        kFieldAddress = 17,
        kFieldFlag18 = 18,
        kFieldFlag19 = 19,
    };

    // Setters and edits: the VC id 0 stores 1; a TLV's type or length 0
    // stores 1, above 255 stores 255.
    static constexpr EmProto_eHal::FieldClamp kVcIdRule{.min = 1};
    static constexpr EmProto_eHal::FieldClamp kTlvOctet{.min = 1, .max = 0xFF};

    ConfigL2VCMultiSegment();
    // Every field but the parent.
    ConfigL2VCMultiSegment(const ConfigL2VCMultiSegment& other) : ConfigL2VCMultiSegment()
    {
        Fields().Assign(*this, other);
    }
    ConfigL2VCMultiSegment& operator=(const ConfigL2VCMultiSegment& other)
    {
        return EmProto_eHal::CopyAndSwap(*this, other);
    }
    ~ConfigL2VCMultiSegment() override = default;
    // Every field but the parent.
    void Swap(ConfigL2VCMultiSegment& other) { Fields().Swap(*this, other); }
    // The defaults, local ID included; the parent stays.
    void Reset() { Fields().Reset(*this); }

    uint32_t GetId() const { return m_localId; }
    bool SetId(uint32_t id)
    {
        m_localId = id;
        return true;
    }
    const ConfigL2VCRange* GetParent() const { return m_parent; }
    // The maps' hook: null keeps the parent, a component other than a VC
    // range clears it.
    void SetParent(const EmProto_eHal::ConfigComponent2* parent);
    void SetParentRange(const ConfigL2VCRange* parent) { m_parent = parent; }
    void GetIDPath(std::vector<uint32_t>& path) const;

    uint32_t GetVcId() const { return m_vcId; }
    void SetVcId(uint32_t id) { m_vcId = kVcIdRule(id); }
    // `which` is kAgi, kSaii or kTaii; any other value names the AGI.
    const TlvItem& GetTlv(unsigned which) const { return m_tlvs[Index(which)]; }
    uint8_t GetTlvType(unsigned which) const { return GetTlv(which).type; }
    uint8_t GetTlvLength(unsigned which) const { return GetTlv(which).length; }
    const std::string& GetTlvValue(unsigned which) const { return GetTlv(which).value; }
    // 0 stores 1, above 255 stores 255.
    void SetTlvType(unsigned which, uint32_t type);
    // As the type; the value is then cut to 2 x length digits.
    void SetTlvLength(unsigned which, uint32_t length);
    // At most 2 x length digits are kept.
    void SetTlvValue(unsigned which, const std::string& value);
    const EmProto_EIPAddress& GetAddress() const { return m_address; }
    void SetAddress(const EmProto_EIPAddress& address) { m_address = address; }
    uint32_t GetAddressFamily() const { return m_addressFamily; }
    void SetAddressFamily(uint32_t family) { m_addressFamily = family; }
    // Anything but 17 is sent as IPv6.
    bool IsAddressIPv6() const { return m_addressFamily != EmProto_EIPAddress::kFamilyIPv4; }
    uint8_t GetFecType() const { return m_fecType; }
    void SetFecType(uint8_t type) { m_fecType = type; }
    uint8_t GetSegmentFlags() const { return m_segmentFlags; }
    bool GetSegmentFlag(SegmentFlag flag) const { return (m_segmentFlags & flag) != 0; }
    void SetSegmentFlag(SegmentFlag flag, bool on);
    const std::string& GetSegmentText() const { return m_segmentText; }
    // The first 254 characters are kept.
    void SetSegmentText(const std::string& text);
    // The VC id belongs to the PWid FEC, the identifiers to the generalized
    // one; every other field applies to both.
    bool IsFieldApplicable(uint32_t field) const;

    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Resets the segment, then reads versions 1 and 2.
    void SerializeIn(EmProto_EArchive& ar) { Fields().Read(*this, ar); }
    static const EmProto_eHal::ConfigFields<ConfigL2VCMultiSegment>& Fields();

private:
    static unsigned Index(unsigned which) { return which < kTlvCount ? which : kAgi; }

    uint32_t m_localId = 0;
    const ConfigL2VCRange* m_parent = nullptr;  // not owned
    uint32_t m_vcId = 1;
    std::array<TlvItem, kTlvCount> m_tlvs;
    EmProto_EIPAddress m_address;
    uint32_t m_addressFamily = EmProto_EIPAddress::kFamilyIPv4;
    uint8_t m_fecType = 128;
    uint8_t m_segmentFlags = 0;
    std::string m_segmentText;
};

}  // namespace EVPN
