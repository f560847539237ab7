// The protocol objects of a port's configuration that need an interface,
// and what each needs. Each collector walks its root in map order and adds
// one requirement per object (per address for range objects).
#pragma once

#include "eConfigPort.h"
#include "eInterfaceRequirements.h"

void CollectBgpInterfaceRequirements(const EBGPServer* root, CInterfaceRequirementsList& list);
void CollectRsvpInterfaceRequirements(const ERSVPServer* root, CInterfaceRequirementsList& list);
void CollectIsisInterfaceRequirements(EISISServer* root, CInterfaceRequirementsList& list);
void CollectOspfInterfaceRequirements(EOSPFServer* root, CInterfaceRequirementsList& list);
void CollectRipInterfaceRequirements(const ERIPServer* root, CInterfaceRequirementsList& list);
void CollectLdpInterfaceRequirements(const ELDPServer* root, CInterfaceRequirementsList& list);
void CollectRipngInterfaceRequirements(const ERIPngServer* root, CInterfaceRequirementsList& list);
void CollectIgmpInterfaceRequirements(const EIGMPv3Server* root, CInterfaceRequirementsList& list);
