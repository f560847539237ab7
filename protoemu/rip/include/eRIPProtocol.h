// RIP as the framework sees it: the protocol's descriptor, and the typed
// look-ups of its root on a port's protocol server. The root is made by the
// first RIP table message (or a start), and made anew by the first one
// after the server's reset.
//
// Also what the host-configuration side asks of the root: the routers that
// need an item of the interface table, their binding, and the receive
// filter the host asks for.
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirementList.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRIPServer.h"

EProtocolDescriptor ERIPProtocolDescriptor();

// Every enabled router needs the interface of its address.
void CollectRipInterfaceRequirements(const ERIPServer* root, CInterfaceRequirementsList& list);
// The router at `path` takes the interface (its field 11); 0 when there is
// no such router.
int BindRipRouter(ERIPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log, uint32_t interfaceId);
// The packet filter of what the port's routers receive, as (filter, mask);
// both 0 without an enabled router.
void ComputeRipIPv4Filter(const ERIPServer* root, uint32_t& filter, uint32_t& mask);

// Null when the server holds no RIP root yet.
inline ERIPServer* GetRIPServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERIPServer>(server.FindRoot("RIP"));
}

// Whether the RIP root has been made since the server was made or reset.
inline bool IsRIPCreated(EProtocolServer& server)
{
    return server.IsRootCreated("RIP");
}

// The lock under which the RIP engines read the root and the table applier
// changes it; null while there is no root.
inline EmProto_ELock* GetRIPLock(EProtocolServer& server)
{
    EProtocolRoot* root = server.FindRoot("RIP");
    return root != nullptr ? &root->GetLock() : nullptr;
}
