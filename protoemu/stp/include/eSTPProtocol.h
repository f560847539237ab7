// STP as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eSTPConfigServer.h"

namespace STP {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace STP

// Null when the server holds no STP root.
inline STP::ConfigServer* GetSTPServer(EProtocolServer& server)
{
    return EmProto_RootOf<STP::ConfigServer>(server.FindRoot(STP::ConfigServer::TableName().GetName()));
}
