// EIGRP as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eEigrpServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace EIGRP {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace EIGRP

// Null when the server holds no EIGRP root.
inline EIGRP::ConfigEigrpServer* GetEIGRPServer(EProtocolServer& server)
{
    return EmProto_RootOf<EIGRP::ConfigEigrpServer>(server.FindRoot(EIGRP::ConfigEigrpServer::TableName().GetName()));
}
