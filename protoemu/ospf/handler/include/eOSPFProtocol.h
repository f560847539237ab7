// OSPFv2 as the framework sees it: the protocol's descriptor, and the typed
// look-ups of its root and of the root's lock on a port's protocol server.
#pragma once

#include "eOSPFServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EOSPFProtocolDescriptor();

// Null when the server holds no OSPF root (the protocol is not registered).
inline EOSPFServer* GetOSPFServer(EProtocolServer& server)
{
    return EmProto_RootOf<EOSPFServer>(server.FindRoot("OSPF"));
}

// The lock the OSPF engine takes to read the root from its own threads.
EmProto_ELock& GetOSPFLock(EProtocolServer& server);
