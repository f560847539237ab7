#include "ePIMSMRange.h"

#include "ePIMSMAddress.h"

namespace ePIMSM {

using namespace Address;

EPIMSMRange::EPIMSMRange(uint32_t rangeType)
    : m_rangeType(rangeType), m_groupAddress(V4(0xE1000000u)), m_sourceAddress(V4(1))
{
}

const EmProto_eHal::ConfigFields<EPIMSMRange>& EPIMSMRange::Fields()
{
    using R = EPIMSMRange;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{
        .readFunction = "EPIMSMRange::SerializeIn",
        .version = kVersion,
        .line = 627,
    };
    static constexpr EmProto_eHal::FieldClamp kCountRule{.zero = 1};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Member<&R::m_sourceGroupMapping>("sourceGroupMapping").Archived(2).Edit(kFieldSourceGroupMapping),
        F::Member<&R::m_rangeType>("rangeType").ArchiveAs<int32_t>().Archived(1),
        F::Member<&R::m_addressFamily>("addressFamily").Setter<&R::SetAddressFamily>().ArchiveAs<int32_t>().EditAs<int32_t>().Archived(1).Edit(
            kFieldAddressFamily),
        F::Member<&R::m_groupAddress>("groupAddress").Setter<&R::SetGroupAddress>().Archived(1).Edit(
            kFieldGroupAddress),
        F::Member<&R::m_groupMaskWidth>("groupMaskWidth").Setter<&R::SetGroupMaskWidth>().Archived(1).Edit(
            kFieldGroupMaskWidth),
        F::Member<&R::m_groupCount>("groupCount").Setter<&R::SetGroupCount>().Archived(1).Edit(kFieldGroupCount),
        F::Member<&R::m_sourceAddress>("sourceAddress").Setter<&R::SetSourceAddress>().Archived(1).Edit(
            kFieldSourceAddress),
        F::Member<&R::m_sourceMaskWidth>("sourceMaskWidth").Setter<&R::SetSourceMaskWidth>().Archived(1).Edit(
            kFieldSourceMaskWidth),
        F::Member<&R::m_sourceCount>("sourceCount").Archived(1).Edit(kFieldSourceCount).Clamp(kCountRule),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

void EPIMSMRange::Reset()
{
    EPIMSMRange fresh(m_rangeType);
    Swap(fresh);
}

void EPIMSMRange::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    Fields().Read(*this, ar);
}

bool EPIMSMRange::SetAddressFamily(uint32_t family)
{
    if (family == m_addressFamily) return true;
    m_addressFamily = family;
    if (family == kIPv4) {
        m_groupAddress = V4(0xE1000000u);
        m_sourceAddress = V4(1);
    } else if (family == kIPv6) {
        m_groupAddress = FromText("ff15::");
        m_sourceAddress = FromText("fec0::1");
    } else {
        return true;
    }
    SetGroupMaskWidth(family == kIPv4 ? 32 : 128);
    SetSourceMaskWidth(family == kIPv4 ? 32 : 128);
    return true;
}

bool EPIMSMRange::SetGroupAddress(const EmProto_EIPAddress& address)
{
    bool given = true;
    if (m_addressFamily == kIPv4) {
        const uint32_t v = V4Value(address);
        if (v < kFirstRoutableGroup) {
            m_groupAddress = V4(kFirstRoutableGroup);
            given = false;
        } else if (v >= kIPv4MulticastEnd) {
            m_groupAddress = V4(kIPv4MulticastEnd - 1);
            given = false;
        } else {
            m_groupAddress = address;
        }
    } else if (V6RoutableGroup(address)) {
        m_groupAddress = AsV6(address);
    } else {
        m_groupAddress = FromText("ff15::");
        given = false;
    }
    SetGroupCount(m_groupCount);
    return given;
}

bool EPIMSMRange::SetGroupCount(uint32_t count)
{
    if (count == 0) {
        m_groupCount = 1;
        return false;
    }
    if (m_addressFamily == kIPv4) {
        const uint32_t room = kIPv4MulticastEnd - V4Value(m_groupAddress);
        if (count > room) {
            m_groupCount = room;
            return false;
        }
    }
    m_groupCount = count;
    return true;
}

bool EPIMSMRange::SetSourceAddress(const EmProto_EIPAddress& address)
{
    if (m_addressFamily == kIPv4) {
        if (!V4Source(address)) {
            m_sourceAddress = V4(1);
            return false;
        }
        m_sourceAddress = address;
        return true;
    }
    if (!V6Source(address)) {
        m_sourceAddress = FromText("fec0::1");
        return false;
    }
    m_sourceAddress = AsV6(address);
    return true;
}

bool EPIMSMRange::SetSourceCount(uint32_t count)
{
    m_sourceCount = count == 0 ? 1 : count;
    return count != 0;
}

bool EPIMSMRange::SetMaskWidth(uint8_t& stored, uint8_t width, uint8_t lowestV4)
{
    const bool v6 = m_addressFamily == static_cast<uint32_t>(kIPv6);
    const uint8_t full = v6 ? 128 : 32;
    // Register ranges name single (S,G) pairs: their masks are host masks.
    const bool settable = m_rangeType == kTypeGroup || m_rangeType == kTypeAssert;
    const uint8_t lowest = v6 ? 1 : lowestV4;
    if (settable && width >= lowest && width <= full) {
        stored = width;
        return true;
    }
    stored = full;
    return false;
}

bool EPIMSMRange::SetGroupMaskWidth(uint8_t width) { return SetMaskWidth(m_groupMaskWidth, width, 4); }

bool EPIMSMRange::SetSourceMaskWidth(uint8_t width) { return SetMaskWidth(m_sourceMaskWidth, width, 1); }

}  // namespace ePIMSM
