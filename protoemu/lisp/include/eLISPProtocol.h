// LISP as the framework sees it: the protocol's descriptor, and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include "eLISPServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

namespace LISP {

EProtocolDescriptor ProtocolDescriptor();

}  // namespace LISP

// Null when the server holds no such root (the protocol is not registered).
inline LISP::ConfigLISPServer* GetLISPServer(EProtocolServer& server)
{
    return EmProto_RootOf<LISP::ConfigLISPServer>(server.FindRoot(LISP::ConfigLISPServer::GetProtocolName()));
}
