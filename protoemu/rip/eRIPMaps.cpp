// Every map of the RIP item types exists whole, whether or not the tree
// calls each member: the two lists the tree builds (a router's ranges, the
// server's routers), the maps of the same items under a typed parent, and
// the factories of items and of lists.
#include "eRIPRouteRange.h"
#include "eRIPRouter.h"
#include "eRIPServer.h"
#include "eUniqueIDMapComponent.h"

template class EmProto_EUniqueIDMapImpl<ERIPRouteRange, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMapImpl<ERIPRouter, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMapImpl<ERIPRouteRange, const ERIPRouter*>;
template class EmProto_EUniqueIDMapImpl<ERIPRouter, const ERIPServer*>;
template class EmProto_EUniqueIDMap<ERIPRouteRange, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMap<ERIPRouter, const EmProto_eHal::ConfigComponent2*>;
template class EmProto_EUniqueIDMap<ERIPRouteRange, const ERIPRouter*>;
template class EmProto_EUniqueIDMap<ERIPRouter, const ERIPServer*>;
template class EmProto_eHal::EUniqueIDMapComponent2<ERIPRouteRange>;
template class EmProto_eHal::EUniqueIDMapComponent2<ERIPRouter>;
template class EFactory<ERIPRouteRange>;
template class EFactory<ERIPRouter>;
template class EFactory<ERIPRouteRangeList>;
template class EFactory<ERIPRouterList>;
template class EDefaultFactory<ERIPRouteRange>;
template class EDefaultFactory<ERIPRouter>;
template class EDefaultFactory<ERIPRouteRangeList>;
template class EDefaultFactory<ERIPRouterList>;
