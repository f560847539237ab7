// LACP as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eLACPServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace LACP {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace LACP

// Null when the server holds no LACP root.
inline LACP::ConfigLACPServer* GetLACPServer(EProtocolServer& server)
{
    return EmProto_RootOf<LACP::ConfigLACPServer>(server.FindRoot(LACP::ConfigLACPServer::TableName().GetName()));
}
