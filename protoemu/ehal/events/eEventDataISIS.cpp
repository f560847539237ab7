#include "eEventDataISIS.h"

EEventSRLabelRequest::EEventSRLabelRequest(const EmProto_EIPMaskedAddress& prefix, int32_t value) : m_value(value)
{
    SetPrefix(prefix);
}

EEventSRLabelRequest::EEventSRLabelRequest(const EEventSRLabelRequest& other)
    : EEventData(other), m_value(other.m_value)
{
    SetPrefix(other.m_prefix);
}

EEventSRLabelRequest& EEventSRLabelRequest::operator=(const EEventSRLabelRequest& other)
{
    if (this != &other) {
        SetPrefix(other.m_prefix);
        m_value = other.m_value;
    }
    return *this;
}

void EEventSRLabelRequest::SetPrefix(const EmProto_EIPMaskedAddress& prefix)
{
    const unsigned short family = prefix.GetFamily();
    const EmProto_EIPAddress network = prefix.GetNetworkAddress();
    m_prefix.SetPrefixLength(prefix.GetPrefixLength());
    m_prefix.Set(network.GetAddressBytes(), EmProto_EIPAddress::LengthOf(family), family);
}

std::string EEventDataLSDBClientRegisterEvent::ToString() const
{
    return "EEventDataLSDBClientRegisterEvent: Thread Index = " + std::to_string(m_threadIndex);
}
