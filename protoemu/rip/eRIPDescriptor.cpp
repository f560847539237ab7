#include "eRIPDescriptor.h"

#include "eRIPMessage.h"

namespace EmProto_eHal::RIP {

Descriptor::Descriptor(const EmProto_EIPMaskedAddress& address)
{
    SetSource(EmProto_EIPAddress(address.GetAddressBytes(), address.GetFamily()));
    m_mask.Assign(address.GetMaskBytes(), address.GetLength());
}

Descriptor::Descriptor(const Descriptor& other) : Protocol::IPDescriptor(other)
{
    m_mask = other.m_mask;
    m_sendMode = other.m_sendMode;
}

void Descriptor::Assign(const Descriptor* other)
{
    if (other == nullptr || other == this) {
        return;
    }
    CopyAddresses(*other);
    m_mask = other->m_mask;
    m_sendMode = other->m_sendMode;
}

EmProto_EIPMaskedAddress Descriptor::Subnet() const
{
    EmProto_EIPMaskedAddress subnet(
        EmProto_EIPAddress(GetSource().GetAddressBytes(), EmProto_EIPAddress::kFamilyIPv4));
    subnet.SetMask(m_mask);
    return subnet;
}

bool Descriptor::Equals(const Protocol::SocketDescriptor* other) const
{
    const auto* rip = dynamic_cast<const Descriptor*>(other);
    if (rip == nullptr) {
        return false;
    }
    const EmProto_EIPAddress& source = rip->GetSource();
    return source.IsIPv4() && Subnet().Contains(source) && !(source == GetSource());
}

void Descriptor::SetDestination()
{
    switch (m_sendMode) {
    case kSendMulticast:
        Protocol::IPDescriptor::SetDestination(EmProto_EIPAddress(kGroup, EmProto_EIPAddress::kFamilyIPv4));
        break;
    case kSendV1Broadcast:
    case kSendV2Broadcast:
        Protocol::IPDescriptor::SetDestination(Subnet().GetBroadcastAddress());
        break;
    default:
        break;
    }
}

std::string Descriptor::ToString() const
{
    return "RIP descriptor, source:" + GetSource().ToString() + ", mask:" + m_mask.ToHexString(true);
}

}  // namespace EmProto_eHal::RIP
