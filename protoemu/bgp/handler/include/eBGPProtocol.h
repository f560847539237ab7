// BGP as the framework sees it: the protocol's descriptor and the typed
// look-up of its root on a port's protocol server.
#pragma once

#include <cstdint>

#include "eBGPServer.h"
#include "eCommandLog.h"
#include "eInterfaceRequirementList.h"
#include "eProtocolDescriptor.h"
#include "eProtocolRoot.h"
#include "eProtocolServer.h"

EProtocolDescriptor EBGPProtocolDescriptor();

// The interface requirements of the root's neighbour ranges, added to a
// port's list; a null root adds none.
void CollectBgpInterfaceRequirements(const EBGPServer* root, CInterfaceRequirementsList& list);
// Binds the neighbour range at `path` to an interface by a logged field
// command; 1 when the root took it, 0 when there is no such range.
int BindBgpNeighborRange(EBGPServer* root, const EmProto_EComponentId& path, EmProto_ECommandLog& log,
                         uint32_t interfaceId, int protocolType = EBGPServer::kProtocolType);

// Null when the server holds no BGP root.
inline EBGPServer* GetBGPServer(EProtocolServer& server)
{
    return EmProto_RootOf<EBGPServer>(server.FindRoot(EmProto_eHal::EProtocolName::BGP().GetName()));
}
