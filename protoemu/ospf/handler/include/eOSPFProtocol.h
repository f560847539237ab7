// OSPFv2 as the framework sees it: the protocol's descriptor, the typed
// look-ups of its root and of the root's lock on a port's protocol server,
// and what the host-configuration side asks of its root (the interfaces
// that need an item of the interface table, and their binding).
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirementList.h"
#include "eOSPFServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EOSPFProtocolDescriptor();

// Every connected and enabled interface needs an item: its address, prefix
// length and MTU, connected.
void CollectOspfInterfaceRequirements(EOSPFServer* root, CInterfaceRequirementsList& list);
// The interface at `path` takes the item (its field 6); 0 when there is no
// such interface.
int BindOspfInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                      uint32_t interfaceId);

// Null when the server holds no OSPF root (the protocol is not registered).
inline EOSPFServer* GetOSPFServer(EProtocolServer& server)
{
    return EmProto_RootOf<EOSPFServer>(server.FindRoot("OSPF"));
}

// The lock the OSPF engine takes to read the root from its own threads.
EmProto_ELock& GetOSPFLock(EProtocolServer& server);
