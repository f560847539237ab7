// EPIMSMRange: a block of (source, group) address pairs, embedded in every
// PIM-SM range class. Its type decides whether the mask widths may be set:
// 0 in multicast group and data MDT ranges, 1 in register ranges (always
// host routes), 2 in assert ranges.
#pragma once

#include <cstdint>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIPAddress.h"

namespace ePIMSM {

class EPIMSMRange {
public:
    static constexpr int kVersion = 2;
    enum Type : uint32_t { kTypeGroup = 0, kTypeRegister = 1, kTypeAssert = 2 };
    enum Field : uint32_t {
        kFieldAddressFamily = 1,
        kFieldGroupAddress = 2,
        kFieldGroupCount = 3,
        kFieldSourceAddress = 4,
        kFieldSourceCount = 5,
        kFieldGroupMaskWidth = 6,
        kFieldSourceMaskWidth = 7,
        kFieldSourceGroupMapping = 8,
    };

    explicit EPIMSMRange(uint32_t rangeType = kTypeGroup);

    uint32_t GetRangeType() const { return m_rangeType; }
    void SetRangeType(uint32_t type) { m_rangeType = type; }
    uint32_t GetAddressFamily() const { return m_addressFamily; }
    const EmProto_EIPAddress& GetGroupAddress() const { return m_groupAddress; }
    uint8_t GetGroupMaskWidth() const { return m_groupMaskWidth; }
    uint32_t GetGroupCount() const { return m_groupCount; }
    const EmProto_EIPAddress& GetSourceAddress() const { return m_sourceAddress; }
    uint8_t GetSourceMaskWidth() const { return m_sourceMaskWidth; }
    uint32_t GetSourceCount() const { return m_sourceCount; }
    int32_t GetSourceGroupMapping() const { return m_sourceGroupMapping; }

    // Each true when the value was stored as given, false when a default
    // or a bound was stored instead.
    bool SetAddressFamily(uint32_t family);
    bool SetGroupAddress(const EmProto_EIPAddress& address);
    bool SetGroupCount(uint32_t count);
    bool SetSourceAddress(const EmProto_EIPAddress& address);
    bool SetSourceCount(uint32_t count);
    bool SetGroupMaskWidth(uint8_t width);
    bool SetSourceMaskWidth(uint8_t width);
    bool SetSourceGroupMapping(int32_t mapping)
    {
        m_sourceGroupMapping = mapping;
        return true;
    }

    // A bound a setter applied still counts as done.
    bool ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
    {
        return Fields().Edit(*this, first, last, ar);
    }
    void SerializeOut(EmProto_EArchive& ar) const { Fields().Write(*this, ar); }
    // Back to the defaults of its own type, then versions 1 and 2 as read.
    void SerializeIn(EmProto_EArchive& ar);
    void Swap(EPIMSMRange& other) { Fields().Swap(*this, other); }
    void Reset();
    static const EmProto_eHal::ConfigFields<EPIMSMRange>& Fields();

private:
    bool SetMaskWidth(uint8_t& stored, uint8_t width, uint8_t lowestV4);

    uint32_t m_rangeType;
    uint32_t m_addressFamily = 1;
    EmProto_EIPAddress m_groupAddress;
    EmProto_EIPAddress m_sourceAddress;
    uint32_t m_groupCount = 1;
    uint32_t m_sourceCount = 1;
    int32_t m_sourceGroupMapping = 0;
    uint8_t m_groupMaskWidth = 32;
    uint8_t m_sourceMaskWidth = 32;
};

inline EmProto_EArchive& operator<<(EmProto_EArchive& ar, const EPIMSMRange& r)
{
    r.SerializeOut(ar);
    return ar;
}
inline EmProto_EArchive& operator>>(EmProto_EArchive& ar, EPIMSMRange& r)
{
    r.SerializeIn(ar);
    return ar;
}

}  // namespace ePIMSM
