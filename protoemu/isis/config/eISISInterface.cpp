#include "eISISInterface.h"

void EISISInterface::Reset()
{
    ELSInterface::Reset();
    m_autoAdjustMTU = 1;
    m_autoAdjustArea = 1;
    m_autoAdjustProtocolsSupported = 0;
    m_registeredWithBFD = 0;
    m_overrideHoldTime = 0;
    m_holdTime = 30;
    m_threeWayHandshake = 0;
    m_extendedLocalCircuitId = 1;
    m_additionalMetric = 10;
}
