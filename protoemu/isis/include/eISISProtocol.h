// IS-IS as the framework sees it: the protocol's descriptor, and the typed
// look-ups of its root and of the root's lock on a port's protocol server.
#pragma once

#include "eISISServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EISISProtocolDescriptor();

// Null when the server holds no IS-IS root (the protocol is not registered).
inline EISISServer* GetISISServer(EProtocolServer& server)
{
    return EmProto_RootOf<EISISServer>(server.FindRoot("ISIS"));
}

// The lock the IS-IS code takes to read the root from its own threads.
EmProto_ELock& GetISISLock(EProtocolServer& server);
