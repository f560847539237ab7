// RIPng as the framework sees it: the protocol's descriptor, the typed
// look-up of its root on a port's protocol server, and what the
// host-configuration side asks of its root (the interfaces that need an
// item of the interface table, and their binding).
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirementList.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"
#include "eRIPngServer.h"

EProtocolDescriptor ERIPngProtocolDescriptor();

// Every enabled interface needs an interface of the port; ripngd runs on
// its link-local address, so the requirement names none.
void CollectRipngInterfaceRequirements(const ERIPngServer* root, CInterfaceRequirementsList& list);
// The interface at `path` takes the item (its field 1) and is disabled when
// another enabled interface of its router holds that item; 0 when there is
// no such interface.
int BindRipngInterface(ERIPngServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                       uint32_t interfaceId);

// Null when the server holds no RIPng root (the protocol is not registered).
inline ERIPngServer* GetRIPngServer(EProtocolServer& server)
{
    return EmProto_RootOf<ERIPngServer>(server.FindRoot(ERIPngServer::TableName().GetName()));
}
