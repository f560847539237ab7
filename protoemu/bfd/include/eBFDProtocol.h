// BFD as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eBFDServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace BFD {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace BFD

// Null when the server holds no BFD root.
inline BFD::ConfigBFDServer* GetBFDServer(EProtocolServer& server)
{
    return EmProto_RootOf<BFD::ConfigBFDServer>(server.FindRoot(BFD::ConfigBFDServer::TableName().GetName()));
}
