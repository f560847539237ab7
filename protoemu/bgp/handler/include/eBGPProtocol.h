// BGP as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eBGPServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EBGPProtocolDescriptor();

// Null when the server holds no BGP root.
inline EBGPServer* GetBGPServer(EProtocolServer& server)
{
    return EmProto_RootOf<EBGPServer>(server.FindRoot(EmProto_eHal::EProtocolName::BGP().GetName()));
}
