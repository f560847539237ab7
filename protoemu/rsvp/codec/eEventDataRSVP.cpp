#include "eEventDataRSVP.h"

EEventDataRSVP& EEventDataRSVP::operator=(const EEventDataRSVP& other)
{
    if (this != &other) {
        EEventDataIP::operator=(other);
        CopyAddress(m_tailAddress, other.m_tailAddress);
        m_tunnelId = other.m_tunnelId;
        m_messageType = other.m_messageType;
        m_refreshReduction = other.m_refreshReduction;
        m_filterIndexValid = other.m_filterIndexValid;
        m_filterIndex = other.m_filterIndex;
    }
    return *this;
}
