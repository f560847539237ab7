// RIPng as the framework sees it: the protocol's descriptor, and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRIPngServer.h"

EProtocolDescriptor ERIPngProtocolDescriptor();

// Null when the server holds no RIPng root (the protocol is not registered).
inline ERIPngServer* GetRIPngServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERIPngServer>(server.FindRoot(ERIPngServer::TableName().GetName()));
}
