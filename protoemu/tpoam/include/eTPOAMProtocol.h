// MPLS-TP OAM as the framework sees it: the protocol's descriptor, and the
// typed look-up of its root on a port's protocol server.
#pragma once

#include "eConfigTPOAMServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace TPOAM {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace TPOAM

// Null when the server holds no such root (the protocol is not registered).
inline TPOAM::ConfigTPOAMServer* GetTPOAMServer(EProtocolServer& server)
{
    return EmProto_RootOf<TPOAM::ConfigTPOAMServer>(server.FindRoot(TPOAM::ConfigTPOAMServer::GetProtocolName()));
}
