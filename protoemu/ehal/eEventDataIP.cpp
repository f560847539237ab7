#include "eEventDataIP.h"

EEventDataIP& EEventDataIP::operator=(const EEventDataIP& other)
{
    if (this != &other) {
        m_data = other.m_data;
        m_source = other.m_source;
        m_destination = other.m_destination;
    }
    return *this;
}

std::string EEventDataIP::ToString() const
{
    return "IP Data, src: " + m_source.ToString() + ", dst:" + m_destination.ToString() +
           ", data: " + m_data.ToHexString(true);
}
