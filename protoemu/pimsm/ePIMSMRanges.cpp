#include "ePIMSMRanges.h"

#include "eConfigTree.h"
#include "ePIMSMAddress.h"
#include "ePIMSMInterface.h"

namespace ePIMSM {

using namespace Address;
using EmProto_eHal::ConfigBase;
using EmProto_eHal::ConfigClass;
using EmProto_eHal::ConfigField;
using EmProto_eHal::ConfigFields;
using EmProto_eHal::ConfigRows;

const EPIMSMInterface* EPIMSMInterfaceChild::SetParent(const EmProto_eHal::ConfigComponent2* parent)
{
    EmProto_eHal::ConfigTree::StoreParent(m_parent, parent);
    return m_parent;
}

void EPIMSMInterfaceChild::BuildPath(uint32_t selector, EmProto_EComponentId& path) const
{
    EmProto_eHal::ConfigTree::BuildIDPath(m_parent, selector, m_localId, path);
}

// --- register range ------------------------------------------------------------------

EPIMSMRegisterRange::EPIMSMRegisterRange()
{
    m_range.SetAddressFamily(1);
    m_range.SetGroupCount(1);
    m_range.SetSourceCount(1);
    m_rpAddress = Zero(kIPv4);
}

const ConfigFields<EPIMSMRegisterRange>& EPIMSMRegisterRange::Fields()
{
    using R = EPIMSMRegisterRange;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMRegisterRange::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 6,
        .resetBeforeRead = true,
        .line = 604,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_registerSuppressionTime>("registerSuppressionTime").Archived(5).Edit(10),
        F::Member<&R::m_registerProbeTime>("registerProbeTime").Archived(5).Edit(11),
        F::Member<&R::m_param9>("param9").Archived(4).Edit(9),
        F::Member<&R::m_param8>("param8").Archived(3).Edit(8),
        F::Member<&R::m_param6>("param6").Archived(2).Edit(6),
        F::Member<&R::m_param7>("param7").Archived(2).Edit(7),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_param1>("param1").Archived(1).Edit(1),
        F::Member<&R::m_range>("range").Archived(1).Edit(2).Nested(),
        F::Member<&R::m_rpAddress>("rpAddress").Setter<&R::SetRpAddress>().Archived(1).Edit(3),
        F::Member<&R::m_param4>("param4").Archived(1).Edit(4).Clamp(kParam4Rule),
        F::Member<&R::m_param5>("param5").Archived(1).Edit(5).Clamp(kParam5Rule),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EPIMSMRegisterRange::SetRpAddress(const EmProto_EIPAddress& address)
{
    if (m_range.GetAddressFamily() == static_cast<uint32_t>(kIPv6)) {
        if (V6MulticastOrLoopback(address)) {
            m_rpAddress = Zero(kIPv6);
            return false;
        }
        m_rpAddress = AsV6(address);
        return true;
    }
    if (V4MulticastOrLoopback(address)) {
        m_rpAddress = Zero(kIPv4);
        return false;
    }
    m_rpAddress = address;
    return true;
}

bool EPIMSMRegisterRange::SetAddressFamily(uint32_t family)
{
    if (family == m_range.GetAddressFamily()) return true;
    const bool done = m_range.SetAddressFamily(family);
    if (family == static_cast<uint32_t>(kIPv4) || family == static_cast<uint32_t>(kIPv6)) {
        m_rpAddress = Zero(static_cast<int32_t>(family));
    }
    return done;
}

bool EPIMSMRegisterRange::SetParam4(uint16_t v)
{
    m_param4 = kParam4Rule(v);
    return m_param4 == v;
}

bool EPIMSMRegisterRange::SetParam5(uint32_t v)
{
    m_param5 = kParam5Rule(v);
    return m_param5 == v;
}

// --- multicast group range -----------------------------------------------------------

EPIMSMMulticastGroupRange::EPIMSMMulticastGroupRange()
{
    m_range.SetAddressFamily(1);
    m_range.SetGroupCount(1);
    m_range.SetSourceCount(0);
    m_rpAddress = Zero(kIPv4);
    m_pruneSourceAddress = Zero(kIPv4);
}

const ConfigFields<EPIMSMMulticastGroupRange>& EPIMSMMulticastGroupRange::Fields()
{
    using R = EPIMSMMulticastGroupRange;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMMulticastGroupRange::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 4,
        .resetBeforeRead = true,
        .line = 686,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_param13>("param13").Archived(3).Edit(13),
        F::Member<&R::m_param9>("param9").Archived(2).Edit(9),
        F::Member<&R::m_param10>("param10").Setter<&R::SetParam10>().EditAs<uint16_t>().Archived(2).Edit(10),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_mgrType>("mgrType").Archived(1).Edit(1),
        F::Member<&R::m_range>("range").Archived(1).Edit(2).Nested(),
        F::Member<&R::m_rpAddress>("rpAddress").Setter<&R::SetRpAddress>().Archived(1).Edit(3),
        F::Member<&R::m_pruneSourceMaskWidth>("pruneSourceMaskWidth")
            .Setter<&R::SetPruneSourceMaskWidth>()
            .Archived(1)
            .Edit(12),
        F::Member<&R::m_pruneSourceCount>("pruneSourceCount").Archived(1).Edit(4),
        F::Member<&R::m_param5>("param5").Archived(1).Edit(5),
        F::Member<&R::m_pruneSourceAddress>("pruneSourceAddress")
            .Setter<&R::SetPruneSourceAddress>()
            .Archived(1)
            .Edit(6),
        F::Member<&R::m_param7>("param7").Archived(1).Edit(7),
        F::Member<&R::m_param8>("param8").Archived(1).Edit(8),
        F::Member<&R::m_spare1>("spare1").Archived(1),
        F::Member<&R::m_spare2>("spare2").Archived(1),
        F::Member<&R::m_param11>("param11").Archived(1).Edit(11),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EPIMSMMulticastGroupRange::SetParam10(uint32_t v)
{
    static constexpr EmProto_eHal::FieldClamp kRule{.max = 127, .zero = 1};
    m_param10 = kRule(v);
    return m_param10 == v;
}

bool EPIMSMMulticastGroupRange::SetRpAddress(const EmProto_EIPAddress& address)
{
    m_rpAddress = IsV6() ? AsV6(address) : address;
    return true;
}

bool EPIMSMMulticastGroupRange::SetPruneSourceAddress(const EmProto_EIPAddress& address)
{
    if (IsV6() ? V6MulticastOrLoopback(address) : V4MulticastOrLoopback(address)) {
        m_pruneSourceAddress = Zero(IsV6() ? kIPv6 : kIPv4);
        return false;
    }
    m_pruneSourceAddress = IsV6() ? AsV6(address) : address;
    return true;
}

bool EPIMSMMulticastGroupRange::SetPruneSourceMaskWidth(uint8_t width)
{
    const uint8_t full = IsV6() ? 128 : 32;
    if (width >= 1 && width <= full) {
        m_pruneSourceMaskWidth = width;
        return true;
    }
    m_pruneSourceMaskWidth = full;
    return false;
}

bool EPIMSMMulticastGroupRange::SetAddressFamily(uint32_t family)
{
    if (family == m_range.GetAddressFamily()) return true;
    bool done = m_range.SetAddressFamily(family);
    if (family == static_cast<uint32_t>(kIPv4) || family == static_cast<uint32_t>(kIPv6)) {
        m_rpAddress = Zero(static_cast<int32_t>(family));
        m_pruneSourceAddress = Zero(static_cast<int32_t>(family));
        done = SetPruneSourceMaskWidth(family == static_cast<uint32_t>(kIPv4) ? 32 : 128) && done;
    }
    return done;
}

// --- C-RP range ----------------------------------------------------------------------

EPIMSMCRPRange::EPIMSMCRPRange() : m_crpAddress(V4(1)), m_groupAddress(V4(0xE1000000u)) {}

const ConfigFields<EPIMSMCRPRange>& EPIMSMCRPRange::Fields()
{
    using R = EPIMSMCRPRange;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMCRPRange::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 3,
        .resetBeforeRead = true,
        .line = 887,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_param14>("param14").EditAs<uint8_t>().Archived(2).Edit(14).Clamp(kParam14Rule),
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_flags>("flags").Archived(1),
        F::Edited<&R::EditParam2>("param2").Edit(2),
        F::Edited<&R::SetParam5>("param5").Edit(5),
        F::Member<&R::m_crpAddress>("crpAddress").Setter<&R::SetCrpAddress>().Archived(1).Edit(1),
        F::Member<&R::m_crpCount>("crpCount").EditAs<uint32_t>().Archived(1).Edit(3).Clamp(kCountRule),
        F::Member<&R::m_groupAddress>("groupAddress").Setter<&R::SetGroupAddress>().Archived(1).Edit(10),
        F::Member<&R::m_groupMaskWidth>("groupMaskWidth").Setter<&R::SetGroupMaskWidth>().Archived(1).Edit(12),
        F::Member<&R::m_groupCount>("groupCount").Setter<&R::SetGroupCount>().ArchiveAs<uint16_t>().Archived(1).Edit(
            11),
        F::Member<&R::m_interval>("interval").Setter<&R::SetInterval>().ArchiveAs<uint16_t>().Archived(1).Edit(4),
        F::Member<&R::m_holdTime>("holdTime").Setter<&R::SetHoldTime>().ArchiveAs<uint16_t>().Archived(1).Edit(9),
        F::Member<&R::m_param13>("param13").EditAs<uint16_t>().Archived(1).Edit(13).Clamp(kByteRule),
        F::Member<&R::m_priority>("priority").EditAs<uint16_t>().Archived(1).Edit(8).Clamp(kByteRule),
        F::Member<&R::m_param6>("param6").EditAs<uint32_t>().Archived(1).Edit(6).Clamp(kCountRule),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EPIMSMCRPRange::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last,
                                 EmProto_EArchive& ar)
{
    if (first == last || *first == 0) return false;
    // The host never sends the others; an id past the table is a fault of
    // the sender, refused as an archive error.
    if (Fields().FindEdit(*first) == nullptr) EmProto_SerializeError(__FILE__, 230, "EPIMSMCRPRange::SerializeIn");
    return Fields().Edit(*this, first, last, ar);
}

bool EPIMSMCRPRange::SetEnabled(bool on)
{
    m_flags = static_cast<uint8_t>(on ? m_flags | kEnabledBit : m_flags & ~kEnabledBit);
    return true;
}

void EPIMSMCRPRange::SetParam2(bool on)
{
    m_flags = static_cast<uint8_t>(on ? m_flags & ~kParam2OffBit : m_flags | kParam2OffBit);
}

int32_t EPIMSMCRPRange::GetParam5() const
{
    const uint8_t bits = m_flags & (kParam5ZeroBit | kParam5OneBit);
    if (bits == kParam5ZeroBit) return 0;
    if (bits == kParam5OneBit) return 1;
    return 2;
}

void EPIMSMCRPRange::SetParam5(int32_t value)
{
    uint8_t flags = m_flags & static_cast<uint8_t>(~(kParam5ZeroBit | kParam5OneBit));
    if (value == 0) flags |= kParam5ZeroBit;
    if (value == 1) flags |= kParam5OneBit;
    m_flags = flags;
}

bool EPIMSMCRPRange::SetParam6(uint32_t value)
{
    m_param6 = static_cast<uint16_t>(kCountRule(value));
    return m_param6 == value;
}

bool EPIMSMCRPRange::SetParam13(uint32_t value)
{
    m_param13 = static_cast<uint16_t>(kByteRule(value));
    return m_param13 == value;
}

bool EPIMSMCRPRange::SetParam14(uint32_t value)
{
    m_param14 = static_cast<uint8_t>(kParam14Rule(value));
    return m_param14 == value;
}

bool EPIMSMCRPRange::SetPriority(uint32_t value)
{
    m_priority = static_cast<uint8_t>(kByteRule(value));
    return m_priority == value;
}

bool EPIMSMCRPRange::SetCrpCount(uint32_t value)
{
    m_crpCount = static_cast<uint16_t>(kCountRule(value));
    return m_crpCount == value;
}

bool EPIMSMCRPRange::SetCrpAddress(const EmProto_EIPAddress& address)
{
    if (!IsV6()) {
        if (!V4Source(address)) {
            m_crpAddress = V4(1);
            return false;
        }
        m_crpAddress = address;
        return true;
    }
    if (!V6Source(address)) {
        m_crpAddress = FromText("fec0::1");
        return false;
    }
    m_crpAddress = AsV6(address);
    return true;
}

bool EPIMSMCRPRange::SetGroupAddress(const EmProto_EIPAddress& address)
{
    bool given = true;
    if (!IsV6()) {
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

bool EPIMSMCRPRange::SetGroupCount(uint32_t count)
{
    uint32_t n = kCountRule(count);
    bool given = n == count;
    const uint32_t room = IsV6() ? V6RoomUpTo(m_groupAddress, 65535) : kIPv4MulticastEnd - V4Value(m_groupAddress);
    if (n > room) {
        n = room;
        given = false;
    }
    m_groupCount = static_cast<uint16_t>(n);
    return given;
}

bool EPIMSMCRPRange::SetGroupMaskWidth(uint8_t width)
{
    if (IsV6()) {
        if (width < 8) {
            m_groupMaskWidth = 8;
            return true;
        }
        m_groupMaskWidth = width > 128 ? 128 : width;
        return width <= 128;
    }
    m_groupMaskWidth = width < 4 ? 4 : (width > 32 ? 32 : width);
    return m_groupMaskWidth == width;
}

bool EPIMSMCRPRange::SetInterval(uint32_t interval)
{
    m_interval = static_cast<uint16_t>(kCountRule(interval));
    const bool given = m_interval == interval;
    return SetHoldTime(m_holdTime) && given;
}

bool EPIMSMCRPRange::SetHoldTime(uint32_t holdTime)
{
    if (holdTime > m_interval && holdTime <= 65535) {
        m_holdTime = static_cast<uint16_t>(holdTime);
        return true;
    }
    // RFC 7761 section 4.9: the C-RP hold time is 2.5 times the advertisement
    // period.
    const uint32_t derived = m_interval * 5u / 2u;
    m_holdTime = static_cast<uint16_t>(holdTime > 65535 || derived > 65535 ? 65535 : derived);
    return false;
}

bool EPIMSMCRPRange::SetAddressFamily(int32_t family)
{
    if (family == GetAddressFamily()) return true;
    if (family == kIPv4) {
        m_flags &= static_cast<uint8_t>(~kIPv6Bit);
        m_crpAddress = V4(1);
        m_groupAddress = V4(0xE1000000u);
        m_groupMaskWidth = 32;
    } else if (family == kIPv6) {
        m_flags |= kIPv6Bit;
        m_crpAddress = FromText("fec0::1");
        m_groupAddress = FromText("ff15::");
        m_groupMaskWidth = 128;
    }
    return true;
}

// --- data MDT range -------------------------------------------------------------------

EPIMSMDataMDTRange::EPIMSMDataMDTRange() : m_dataMdtGroupAddress(V4(0xE6000000u))
{
    m_range.SetAddressFamily(1);
    m_range.SetGroupCount(1);
    m_range.SetSourceCount(0);
}

const ConfigFields<EPIMSMDataMDTRange>& EPIMSMDataMDTRange::Fields()
{
    using R = EPIMSMDataMDTRange;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMDataMDTRange::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
        .line = 468,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_range>("range").Archived(1).Edit(1).Nested(),
        F::Member<&R::m_dataMdtGroupAddress>("dataMdtGroupAddress")
            .Setter<&R::SetDataMdtGroupAddress>()
            .Archived(1)
            .Edit(2),
        F::Member<&R::m_dataMdtGroupMaskWidth>("dataMdtGroupMaskWidth").Archived(1).Edit(3),
        F::Member<&R::m_dataMdtGroupCount>("dataMdtGroupCount").Setter<&R::SetDataMdtGroupCount>().Archived(1).Edit(4),
        F::Member<&R::m_param5>("param5").Archived(1).Edit(5),
        F::Member<&R::m_param6>("param6").Archived(1).Edit(6),
        F::Member<&R::m_param7>("param7").Archived(1).Edit(7),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EPIMSMDataMDTRange::SetDataMdtGroupAddress(const EmProto_EIPAddress& address)
{
    bool given = true;
    if (m_range.GetAddressFamily() == static_cast<uint32_t>(kIPv4)) {
        const uint32_t v = V4Value(address);
        if (v <= 0xE00000FFu) {
            m_dataMdtGroupAddress = V4(kFirstRoutableGroup);
            given = false;
        } else if (v < kIPv4MulticastEnd) {
            m_dataMdtGroupAddress = address;
        } else {
            m_dataMdtGroupAddress = V4(kIPv4MulticastEnd - 1);
            given = false;
        }
    } else {
        m_dataMdtGroupAddress = AsV6(address);
    }
    SetDataMdtGroupCount(m_dataMdtGroupCount);
    return given;
}

bool EPIMSMDataMDTRange::SetDataMdtGroupCount(uint32_t count)
{
    if (count == 0) {
        m_dataMdtGroupCount = 1;
        return false;
    }
    if (m_range.GetAddressFamily() == static_cast<uint32_t>(kIPv4)) {
        const uint32_t room = kIPv4MulticastEnd - V4Value(m_dataMdtGroupAddress);
        if (count > room) {
            m_dataMdtGroupCount = room;
            return false;
        }
    }
    m_dataMdtGroupCount = count;
    return true;
}

bool EPIMSMDataMDTRange::SetAddressFamily(uint32_t family)
{
    if (family == m_range.GetAddressFamily()) return true;
    const bool done = m_range.SetAddressFamily(family);
    if (family == static_cast<uint32_t>(kIPv4) || family == static_cast<uint32_t>(kIPv6)) {
        m_dataMdtGroupAddress = Zero(static_cast<int32_t>(family));
    }
    return done;
}

// --- assert range ---------------------------------------------------------------------

EPIMSMAssertRange::EPIMSMAssertRange()
{
    m_range.SetAddressFamily(1);
    m_range.SetGroupCount(1);
    m_range.SetSourceCount(1);
}

const ConfigFields<EPIMSMAssertRange>& EPIMSMAssertRange::Fields()
{
    using R = EPIMSMAssertRange;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMAssertRange::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
        .line = 317,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_enabled>("enabled").Archived(1),
        F::Member<&R::m_range>("range").Archived(1).Edit(1).Nested(),
        F::Member<&R::m_param2>("param2").Archived(1).Edit(2),
        F::Member<&R::m_param3>("param3").Archived(1).Edit(3),
        F::Member<&R::m_param4>("param4").Archived(1).Edit(4),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

// --- bootstrap ------------------------------------------------------------------------

const ConfigFields<EPIMSMBootstrap>& EPIMSMBootstrap::Fields()
{
    using R = EPIMSMBootstrap;
    using F = ConfigRows<R>;
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMBootstrap::SerializeIn",
        .version = kVersion,
        .base = ConfigBase::kComponent2,
        .baseSince = 2,
        .resetBeforeRead = true,
        .line = 395,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Member<&R::m_localId>("localId").Archived(1),
        F::Member<&R::m_priority>("priority").Archived(1).Edit(1).Clamp(kPriorityRule),
        F::Member<&R::m_hashMaskLength>("hashMaskLength")
            .Setter<&R::SetHashMaskLength>()
            .EditAs<uint16_t>()
            .Archived(1)
            .Edit(2),
        F::Member<&R::m_interval>("interval").Archived(1).Edit(3).Clamp(kNonZeroRule),
        F::Member<&R::m_timeout>("timeout").Archived(1).Edit(4).Clamp(kNonZeroRule),
        F::Member<&R::m_flags>("flags").Archived(1),
        F::View<&R::GetParam5, &R::SetParam5>("param5").Edit(5),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EPIMSMBootstrap::SetPriority(uint32_t priority)
{
    m_priority = static_cast<uint16_t>(kPriorityRule(priority));
    return m_priority == priority;
}

bool EPIMSMBootstrap::SetHashMaskLength(uint32_t length)
{
    const uint32_t full = GetAddressFamily() == kIPv6 ? 128 : 32;
    uint32_t m = length > full ? full : length;
    if (m == 0) m = 1;
    m_hashMaskLength = static_cast<uint16_t>(m);
    return m == length;
}

bool EPIMSMBootstrap::SetInterval(uint32_t interval)
{
    m_interval = static_cast<uint16_t>(kNonZeroRule(interval));
    return interval != 0;
}

bool EPIMSMBootstrap::SetTimeout(uint32_t timeout)
{
    m_timeout = static_cast<uint16_t>(kNonZeroRule(timeout));
    return timeout != 0;
}

bool EPIMSMBootstrap::SetAddressFamily(uint32_t family)
{
    if (static_cast<int32_t>(family) == GetAddressFamily()) return true;
    if (family == static_cast<uint32_t>(kIPv4)) {
        m_flags &= static_cast<uint8_t>(~kIPv6Bit);
        m_hashMaskLength = 30;
    } else if (family == static_cast<uint32_t>(kIPv6)) {
        m_flags |= kIPv6Bit;
        m_hashMaskLength = 126;
    }
    return true;
}

// --- source filters ---------------------------------------------------------------------

EPIMSMFilteredIPAddress::EPIMSMFilteredIPAddress() : m_address(FromText("0.0.0.0")) {}

void EPIMSMFilteredIPAddress::WriteAddressText(const EPIMSMFilteredIPAddress& f, EmProto_EArchive& ar)
{
    ar << f.m_address.ToString();
}

void EPIMSMFilteredIPAddress::ReadAddressText(EPIMSMFilteredIPAddress& f, EmProto_EArchive& ar)
{
    std::string text;
    ar >> text;
    f.m_address.FromString(text);
}

const ConfigFields<EPIMSMFilteredIPAddress>& EPIMSMFilteredIPAddress::Fields()
{
    using R = EPIMSMFilteredIPAddress;
    using F = ConfigRows<R>;
    // The version word is read and not looked at.
    static constexpr ConfigClass kClass{
        .readFunction = "EPIMSMFilteredIPAddress::SerializeIn",
        .version = kVersion,
        .versioned = false,
        .resetBeforeRead = true,
    };
    static constexpr ConfigField<R> kRows[] = {
        F::Hook(
             "version", [](R&, EmProto_EArchive& ar) { (void)ar.GetSigned(); },
             [](const R&, EmProto_EArchive& ar) { ar << kVersion; })
            .Archived(1),
        F::Member<&R::m_address>("address").Through(&R::WriteAddressText, &R::ReadAddressText).Archived(1),
        F::Member<&R::m_auxValue>("auxValue").Archived(1),
        F::Member<&R::m_prefixLength>("prefixLength").Archived(1),
    };
    static constexpr ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

std::string EPIMSMFilteredIPAddress::ToString() const
{
    return m_address.ToString() + "/" + std::to_string(m_prefixLength);
}

void AppendDefaultFilter(EPIMSMFilterList& list) { list.emplace_back(); }

void WriteFilterList(EmProto_EArchive& ar, const EPIMSMFilterList& list)
{
    ar << static_cast<uint32_t>(list.size());
    for (const EPIMSMFilteredIPAddress& f : list) ar << f;
}

void ReadFilterList(EmProto_EArchive& ar, EPIMSMFilterList& list)
{
    list.clear();
    const uint32_t count = ar.GetUnsigned();
    // Every entry takes more than one byte: a count beyond what is left is
    // a cut or forged archive.
    if (count > ar.Remaining()) EMPROTO_SERIALIZE_ERROR("ReadFilterList");
    for (uint32_t i = 0; i < count; ++i) {
        EPIMSMFilteredIPAddress f;
        ar >> f;
        list.push_back(f);
    }
    if (list.empty()) AppendDefaultFilter(list);
}

std::vector<std::string> SplitText(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) pieces.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return pieces;
}

namespace {

// Leading blanks, a sign, then the leading digits; no digits give 0.
bool ParsePrefixLength(const std::string& text, int32_t& out)
{
    size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    uint64_t value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<uint64_t>(text[i] - '0');
        if (value > 32) return false;
    }
    if (negative && value != 0) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

void ParseFilterList(EPIMSMFilterList& list, const std::string& text, bool allowMany, unsigned short family)
{
    const std::vector<std::string> pieces = SplitText(text, ',');
    if (pieces.size() > 1 && !allowMany) return;
    EPIMSMFilterList parsed;
    for (const std::string& piece : pieces) {
        const std::vector<std::string> parts = SplitText(piece, '/');
        if (parts.size() != 2) return;
        EPIMSMFilteredIPAddress entry;
        EmProto_EIPAddress address;
        if (!address.FromString(parts[0])) return;
        if (family != 0 && address.GetFamily() != family) return;
        int32_t length = 0;
        if (!ParsePrefixLength(parts[1], length)) return;
        entry.SetAddress(address);
        entry.SetPrefixLength(length);
        parsed.push_back(entry);
    }
    if (parsed.empty()) AppendDefaultFilter(parsed);
    list.swap(parsed);
}

std::string FormatFilterList(const EPIMSMFilterList& list)
{
    std::string out;
    for (const EPIMSMFilteredIPAddress& f : list) {
        if (!out.empty()) out += ',';
        out += f.ToString();
    }
    return out;
}

std::string FormatFilterListShort(const EPIMSMFilterList& list)
{
    return list.empty() ? std::string() : list.front().ToString() + "...";
}

}  // namespace ePIMSM
