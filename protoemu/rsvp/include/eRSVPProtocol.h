// RSVP-TE as the framework sees it: the protocol's descriptor, the typed
// look-up of its root on a port's protocol server, and what the
// host-configuration side asks of its root (the objects that need an item
// of the interface table).
#pragma once

#include "eInterfaceRequirementList.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRSVPServer.h"

EProtocolDescriptor ERSVPProtocolDescriptor();

// Every enabled egress tail range needs an interface with each of its tail
// addresses.
void CollectRsvpInterfaceRequirements(const ERSVPServer* root, CInterfaceRequirementsList& list);

// Null when the server holds no RSVP-TE root (the protocol is not registered).
inline ERSVPServer* GetRSVPServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERSVPServer>(server.FindRoot("RSVP"));
}
