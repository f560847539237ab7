// E-LMI as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eConfigELMIServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace ELMI {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace ELMI

// Null when the server holds no E-LMI root.
inline ELMI::ConfigELMIServer* GetELMIServer(EProtocolServer& server)
{
    return EmProto_RootOf<ELMI::ConfigELMIServer>(server.FindRoot(ELMI::ConfigELMIServer::TableName().GetName()));
}
