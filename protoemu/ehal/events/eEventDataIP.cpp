#include "eEventDataIP.h"

EEventDataIP::EEventDataIP(const EmProto_EBlob& data) : m_data(data) {}

EEventDataIP::EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source) : m_data(data)
{
    SetSource(source);
}

EEventDataIP::EEventDataIP(const EmProto_EBlob& data, const EmProto_EIPAddress& source,
                           const EmProto_EIPAddress& destination)
    : m_data(data)
{
    SetSource(source);
    SetDestination(destination);
}

EEventDataIP::EEventDataIP(const void* bytes, unsigned length, const EmProto_EIPAddress& source,
                           const EmProto_EIPAddress& destination)
{
    SetData(bytes, length);
    SetSource(source);
    SetDestination(destination);
}

EEventDataIP::EEventDataIP(const EEventDataIP& other) : EEventData(other), m_data(other.m_data)
{
    SetSource(other.m_source);
    SetDestination(other.m_destination);
}

EEventDataIP& EEventDataIP::operator=(const EEventDataIP& other)
{
    if (this != &other) {
        m_data = other.m_data;
        SetSource(other.m_source);
        SetDestination(other.m_destination);
    }
    return *this;
}

std::string EEventDataIP::ToString() const
{
    return "IP Data, src: " + m_source.ToString() + ", dst:" + m_destination.ToString() + ", data: " +
           m_data.ToHexString(true);
}
