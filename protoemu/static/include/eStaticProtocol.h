// Static endpoints as the framework sees them: the protocol's descriptor
// and the typed look-up of its root on a port's protocol server.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eStaticConfigServer.h"

namespace Static {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace Static

// Null when the server holds no static endpoint root.
inline Static::ConfigServer* GetStaticServer(EProtocolServer& server)
{
    return EmProto_RootOf<Static::ConfigServer>(server.FindRoot(Static::ConfigServer::TableName().GetName()));
}
