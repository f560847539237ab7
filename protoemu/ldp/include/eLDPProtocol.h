// LDP as the framework sees it: the protocol's descriptor, the typed
// look-up of its root on a port's protocol server, and what the
// host-configuration side asks of the root (the interfaces that need an
// item of the interface table, and their binding).
#pragma once

#include <cstdint>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirementList.h"
#include "eLDPServer.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor ELDPProtocolDescriptor();

// Every interface of every router needs the interface of its address; one
// that runs extended discovery only while it is enabled needs no connected
// one.
void CollectLdpInterfaceRequirements(const ELDPServer* root, CInterfaceRequirementsList& list);
// The interface at `path` takes the item (its field 8); 0 when there is no
// such interface.
int BindLdpInterface(ELDPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                     uint32_t interfaceId);

// Null when the server holds no LDP root.
inline ELDPServer* GetLDPServer(EProtocolServer& server)
{
    return EmProto_RootOf<ELDPServer>(server.FindRoot(ELDPServer::TableName().GetName()));
}
