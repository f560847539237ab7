// CFM as the framework sees it: the protocol's descriptor, and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eCFMServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace CFM {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace CFM

// Null when the server holds no such root (the protocol is not registered).
inline CFM::ConfigCFMServer* GetCFMServer(EProtocolServer& server)
{
    return EmProto_RootOf<CFM::ConfigCFMServer>(server.FindRoot(CFM::ConfigCFMServer::GetStaticNameString()));
}
