// RIP as the framework sees it: the protocol's descriptor, and the typed
// look-ups of its root on a port's protocol server. The root is made by the
// first RIP table message (or a start), and made anew by the first one
// after the server's reset.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRIPServer.h"

EProtocolDescriptor ERIPProtocolDescriptor();

// Null when the server holds no RIP root yet.
inline ERIPServer* GetRIPServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERIPServer>(server.FindRoot("RIP"));
}

// Whether the RIP root has been made since the server was made or reset.
inline bool IsRIPCreated(EProtocolServer& server)
{
    return server.IsRootCreated("RIP");
}

// The lock under which the RIP engines read the root and the table applier
// changes it; null while there is no root.
inline EmProto_ELock* GetRIPLock(EProtocolServer& server)
{
    EProtocolRoot* root = server.FindRoot("RIP");
    return root != nullptr ? &root->GetLock() : nullptr;
}
