// PIM-SM as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "ePIMSMServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace ePIMSM {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace ePIMSM

// Null when the server holds no PIM-SM root.
inline ePIMSM::EPIMSMServer* GetPIMSMServer(EProtocolServer& server)
{
    return EmProto_RootOf<ePIMSM::EPIMSMServer>(server.FindRoot(ePIMSM::EPIMSMServer::TableName().GetName()));
}
