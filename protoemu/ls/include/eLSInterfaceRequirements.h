// What the link-state protocols share on the host-configuration side: the
// walk over every interface of every router of a root, the requirement of
// one interface, and the binding of an interface to the item the host names
// (the interface reference, field 6 of a link-state interface).
#pragma once

#include <cstdint>
#include <list>
#include <stdexcept>

#include "eCommandLog.h"
#include "eComponentId.h"
#include "eInterfaceRequirementList.h"
#include "eLSInterface.h"
#include "eLSRouter.h"
#include "eLSServer.h"

// Calls `visit` with every interface of class Interface in the interface
// list of every router of the root, in map order; entries of another class
// are skipped. A router whose list is not of class List is a broken tree.
template <typename List, typename Interface, typename Visit>
void EmProto_ForEachLSInterface(ELSServer& root, Visit visit)
{
    std::list<ELSRouter*> routers;
    root.GetRouters(routers);
    for (ELSRouter* router : routers) {
        if (router == nullptr) continue;
        ELSInterfaceList& interfaces = router->GetInterfaceList();
        if (dynamic_cast<List*>(&interfaces) == nullptr) {
            throw std::runtime_error("interface list of the wrong class");
        }
        for (auto it = interfaces.Begin(); it != interfaces.End(); ++it) {
            if (auto* item = dynamic_cast<Interface*>(interfaces.GetItem(it))) visit(*item);
        }
    }
}

// The interface's prefix address and length, connected.
CInterfaceRequirements EmProto_LSInterfaceRequirement(const ELSInterface& item);

// The interface at `path` takes the item: one field command, logged under
// the protocol's type id and applied; 0 when there is no such interface.
int EmProto_BindLSInterface(ELSServer* root, int protocolType, const EmProto_EComponentId& path,
                            EmProto_ECommandLog& log, uint32_t interfaceId);
