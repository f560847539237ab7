/*
 * Asks a filter manager to add or remove the IP protocol number for OSPF, and does nothing when
 * the manager is null.
 */
#include "eOSPFProtocolFilter.h"

#include "eFilterManager.h"

void EnableOSPFProtocolFilter(EFilterManagerBase* manager)
{
    if (manager == nullptr) return;
    const uint8_t protocol = kIpProtocolOspfPackets;
    manager->AddIPProtocols(1, &protocol);
}

void DisableOSPFProtocolFilter(EFilterManagerBase* manager)
{
    if (manager == nullptr) return;
    const uint8_t protocol = kIpProtocolOspfPackets;
    manager->RemoveIPProtocols(1, &protocol);
}
