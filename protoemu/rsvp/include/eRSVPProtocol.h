// RSVP-TE as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRSVPServer.h"

EProtocolDescriptor ERSVPProtocolDescriptor();

// Null when the server holds no RSVP-TE root (the protocol is not registered).
inline ERSVPServer* GetRSVPServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERSVPServer>(server.FindRoot("RSVP"));
}
