// OpenFlow as the framework sees it: the protocol's descriptor and the
// typed look-up of its root on a port's protocol server.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eOpenFlowServer.h"

namespace OpenFlow {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace OpenFlow

// Null when the server holds no OpenFlow root.
inline OpenFlow::ConfigOpenFlowServer* GetOpenFlowServer(EProtocolServer& server)
{
    return EmProto_RootOf<OpenFlow::ConfigOpenFlowServer>(server.FindRoot(OpenFlow::ConfigOpenFlowServer::GetTableName()));
}
