// MPLS OAM as the framework sees it: the protocol's descriptor, and the
// typed look-up of its root on a port's protocol server.
#pragma once

#include "eLSPOAMServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace LSPOAM {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace LSPOAM

// Null when the server holds no such root (the protocol is not registered).
inline LSPOAM::ConfigLSPOAMServer* GetLSPOAMServer(EProtocolServer& server)
{
    return EmProto_RootOf<LSPOAM::ConfigLSPOAMServer>(server.FindRoot(LSPOAM::ConfigLSPOAMServer::GetProtocolName()));
}
