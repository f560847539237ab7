#include "eIPv6AddressItem.h"

#include <algorithm>

#include "eArchive.h"
#include "eConfigFields.h"
#include "eIgnoreInterfaceTableHooks.h"
#include "eReplaceAnnounced.h"

EmProto_EIPv6AddressItem::EmProto_EIPv6AddressItem()
{
    m_address.Reset(EmProto_EIPAddress::kFamilyIPv6);
}

EmProto_EIPv6AddressItem::EmProto_EIPv6AddressItem(const EmProto_EIPv6AddressItem& other)
    : m_id(other.m_id), m_prefixLength(other.m_prefixLength), m_address(other.m_address)
{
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

void EmProto_EIPv6AddressItem::Assign(const EmProto_EIPv6AddressItem& other)
{
    EmProto_ReplaceAnnounced(*this, other, &EmProto_EInterfaceTableHooks::OnIPv6Replaced);
}

void EmProto_EIPv6AddressItem::Reset()
{
    EmProto_ReplaceAnnounced(*this, EmProto_EIPv6AddressItem(), &EmProto_EInterfaceTableHooks::OnIPv6Replaced);
}

void EmProto_EIPv6AddressItem::Swap(EmProto_EIPv6AddressItem& other)
{
    std::swap(m_id, other.m_id);
    std::swap(m_prefixLength, other.m_prefixLength);
    m_address.Swap(other.m_address);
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
    static constexpr EmProto_eHal::ConfigClass kClass{.version = kVersion};
    static constexpr EmProto_eHal::ConfigField<R> kRows[] = {
        F::Edited<&R::SetAddress>("address").Edit(1),
        F::Edited<&R::SetPrefixLength>("prefixLength").Edit(2),
        F::Edited<&DropValue<EmProto_EIPAddress>>("droppedAddress").Edit(3),
        F::Edited<&DropValue<bool>>("droppedFlag").Edit(4),
    };
    static constexpr EmProto_eHal::ConfigFields<R> kFields(kClass, kRows);
    return kFields;
}

bool EmProto_EIPv6AddressItem::ProcessEdit(EmProto_eHal::FieldIterator first, EmProto_eHal::FieldIterator last, EmProto_EArchive& ar)
{
    return Fields().Edit(*this, first, last, ar);
}

void EmProto_EIPv6AddressItem::SerializeOut(EmProto_EArchive& ar) const
{
    ar << kVersion;
    ar << false;
    ar << EmProto_EIPAddress();
    ar << m_id;
    ar << m_prefixLength;
    ar << m_address;
}

void EmProto_EIPv6AddressItem::SerializeIn(EmProto_EArchive& ar)
{
    Reset();
    unsigned version = 0;
    ar >> version;
    if (version < 1 || version > 3) EMPROTO_SERIALIZE_ERROR("EmProto_EIPv6AddressItem::SerializeIn");
    if (version == 3) {
        bool dropped = false;
        ar >> dropped;
    }
    if (version >= 2) {
        EmProto_EIPAddress placeholder;
        ar >> placeholder;
    }
    ar >> m_id;
    ar >> m_prefixLength;
    ar >> m_address;
}
