// Every map of the RIPng item types exists whole, whether or not the tree
// calls each member: the three lists the tree builds (the server's routers,
// a router's interfaces and route ranges), the maps of the same items under
// a typed parent, and the factories of items and of lists.
#include "eRIPngInterface.h"
#include "eRIPngRouteRange.h"
#include "eRIPngRouter.h"
#include "eRIPngServer.h"
#include "eUniqueIDMapComponent.h"

template class EmProto_EUniqueIDMapImpl<ERIPngRouter, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMapImpl<ERIPngInterface, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMapImpl<ERIPngRouteRange, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMapImpl<ERIPngRouter, const ERIPngServer*>;
template class EmProto_EUniqueIDMapImpl<ERIPngInterface, const ERIPngRouter*>;
template class EmProto_EUniqueIDMapImpl<ERIPngRouteRange, const ERIPngRouter*>;
template class EmProto_EUniqueIDMap<ERIPngRouter, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMap<ERIPngInterface, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMap<ERIPngRouteRange, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMap<ERIPngRouter, const ERIPngServer*>;
template class EmProto_EUniqueIDMap<ERIPngInterface, const ERIPngRouter*>;
template class EmProto_EUniqueIDMap<ERIPngRouteRange, const ERIPngRouter*>;
template class EmProto_eHal::EUniqueIDMapComponent2<ERIPngRouter>;
template class EmProto_eHal::EUniqueIDMapComponent2<ERIPngInterface>;
template class EmProto_eHal::EUniqueIDMapComponent2<ERIPngRouteRange>;
template class EFactory<ERIPngRouter>;
template class EFactory<ERIPngInterface>;
template class EFactory<ERIPngRouteRange>;
template class EFactory<ERIPngRouterList>;
template class EFactory<ERIPngInterfaceList>;
template class EFactory<ERIPngRouteRangeList>;
template class EDefaultFactory<ERIPngRouter>;
template class EDefaultFactory<ERIPngInterface>;
template class EDefaultFactory<ERIPngRouteRange>;
template class EDefaultFactory<ERIPngRouterList>;
template class EDefaultFactory<ERIPngInterfaceList>;
template class EDefaultFactory<ERIPngRouteRangeList>;
