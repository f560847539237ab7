#include "eIPv6AddressItem.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"

EmProto_EIPv6AddressItem::EmProto_EIPv6AddressItem()
{
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv6);
}

EmProto_EIPv6AddressItem::EmProto_EIPv6AddressItem(const EmProto_EIPv6AddressItem& other)
{
    Fields().Assign(*this, other);
}

EmProto_EIPv6AddressItem& EmProto_EIPv6AddressItem::operator=(const EmProto_EIPv6AddressItem& other)
{
    Assign(other);
    return *this;
}

EmProto_EInterfaceTableHooks& EmProto_EIPv6AddressItem::GetHooks() const
{
    return EmProto_HooksOf(m_owner);
}

bool EmProto_EIPv6AddressItem::operator!=(const EmProto_EIPv6AddressItem& other) const
{
    return m_id != other.m_id || m_prefixLength != other.m_prefixLength || m_address != other.m_address;
}

void EmProto_EIPv6AddressItem::SetAddress(const EmProto_EIPAddress& address)
{
    GetHooks().OnIPv6AddressChanged(*this, address);
    m_address = address;
}

void EmProto_EIPv6AddressItem::SetPrefixLength(unsigned int length)
{
    const unsigned int limited = std::min(length, kMaxPrefixLength);
    GetHooks().OnIPv6PrefixLengthChanged(*this, limited);
    m_prefixLength = limited;
}

namespace {

// Ids 3 and 4 edit fields an address no longer holds: their value is read
// and dropped, so that an older host's edit still reads whole.
template <class T>
void DropValue(EmProto_EIPv6AddressItem&, const T&)
{
}

}  // namespace

const EmProto_eHal::ConfigFields<EmProto_EIPv6AddressItem>& EmProto_EIPv6AddressItem::Fields()
{
    using R = EmProto_EIPv6AddressItem;
    using F = EmProto_eHal::ConfigRows<R>;
    static constexpr EmProto_eHal::ConfigClass kClass{.readFunction = "EmProto_EIPv6AddressItem::SerializeIn",
                                                      .version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        // A flag and an address the item no longer holds, in front of the
        // fields: written as false and an empty address, read and dropped.
        F::Hook(
            "droppedFlag",
            [](R&, EmProto_EArchive& ar) {
                bool dropped = false;
                ar >> dropped;
            },
            [](const R&, EmProto_EArchive& ar) { ar << false; })
            .Archived(3),
        F::Hook(
            "placeholder",
            [](R&, EmProto_EArchive& ar) {
                EmProto_EIPAddress dropped;
                ar >> dropped;
            },
            [](const R&, EmProto_EArchive& ar) { ar << EmProto_EIPAddress(); })
            .Archived(2),
        F::Member<&R::m_id>("id").Archived(1),
        F::Member<&R::m_prefixLength>("prefixLength").Setter<&R::SetPrefixLength>().Archived(1).Edit(2),
        F::Member<&R::m_address>("address").Setter<&R::SetAddress>().Archived(1).Edit(1),
        F::Edited<&DropValue<EmProto_EIPAddress>>("droppedAddress").Edit(3),
        F::Edited<&DropValue<bool>>("droppedFlagEdit").Edit(4),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}
