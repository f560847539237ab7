// Ethernet link OAM as the framework sees it: the protocol's descriptor, and the
// typed look-up of its root on a port's protocol server.
#pragma once

#include "eConfigOAMServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace OAM {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace OAM

// Null when the server holds no such root (the protocol is not registered).
inline OAM::ConfigOAMServer* GetOAMServer(EProtocolServer& server)
{
    return EmProto_RootOf<OAM::ConfigOAMServer>(server.FindRoot(OAM::ConfigOAMServer::GetProtocolName()));
}
