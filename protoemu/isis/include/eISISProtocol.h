// IS-IS as the framework sees it: the protocol's descriptor, the typed
// look-ups of its root and of the root's lock on a port's protocol server,
// and what the host-configuration side asks of its root (the interfaces
// that need an item of the interface table, and their binding).
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eISISServer.h"
#include "eInterfaceRequirementList.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EISISProtocolDescriptor();

// Every connected and enabled interface not yet bound to an item needs
// one: its address and prefix length, connected.
void CollectIsisInterfaceRequirements(EISISServer* root, CInterfaceRequirementsList& list);
// The interface at `path` takes the item (its field 6); 0 when there is no
// such interface.
int BindIsisInterface(ELSServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                      uint32_t interfaceId);

// Null when the server holds no IS-IS root (the protocol is not registered).
inline EISISServer* GetISISServer(EProtocolServer& server)
{
    return EmProto_RootOf<EISISServer>(server.FindRoot("ISIS"));
}

// The lock the IS-IS code takes to read the root from its own threads.
EmProto_ELock& GetISISLock(EProtocolServer& server);
