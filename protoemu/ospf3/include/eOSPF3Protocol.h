// OSPFv3 as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eOSPF3Server.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EOSPF3ProtocolDescriptor();

// Null when the server holds no OSPFv3 root (the protocol is not
// registered).
inline EOSPF3Server* GetOSPF3Server(EProtocolServer& server)
{
    return EmProto_RootOf<EOSPF3Server>(server.FindRoot(EOSPF3Server::GetProtocolName()));
}
