// IGMPv3 and MLD as the framework sees them: their descriptors, the typed
// look-ups of their roots on a port's protocol server, and what the
// host-configuration side asks of the IGMPv3 root (the hosts that need an
// interface, and the binding a link request makes).
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eIGMPv3Server.h"
#include "eInterfaceRequirementList.h"
#include "eMLDServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

// IGMPv3: the host process runs its handler, so the descriptor makes none.
EProtocolDescriptor EIGMPProtocolDescriptor();
// MLD without its handler: the root, its table and its events.
EProtocolDescriptor EMLDConfigDescriptor();

// Every IGMPv3 host whose address is set needs an interface with that
// address.
void CollectIgmpInterfaceRequirements(const EIGMPv3Server* root, CInterfaceRequirementsList& list);
// The host at `path` takes the interface (its field [0, 8]) and is disabled
// when another enabled host or router holds it; then EnableIgmpObject. 0
// when there is no such host, else whether the root took the field.
int BindIgmpHost(EIGMPv3Server* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                 uint32_t interfaceId);
// Enables the host or group range at `path` unless its check fails (a host
// whose interface another object holds: 1; a group range whose first group
// is not multicast: 4, whose last group is not: 2) and clears the
// UpdateRequired flags it answers for. The check's result.
int EnableIgmpObject(EIGMPv3Server* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log);

// Null when the server holds no such root (the protocol is not registered).
inline EIGMPv3Server* GetIGMPServer(EProtocolServer& server)
{
    return EmProto_RootOf<EIGMPv3Server>(server.FindRoot(EIGMPv3Server::TableName().GetName()));
}
inline EMLDServer* GetMLDServer(EProtocolServer& server)
{
    return EmProto_RootOf<EMLDServer>(server.FindRoot(EMLDServer::TableName().GetName()));
}
