// Every list instance of the BGP trees, new and old style, instantiated
// whole, so a member no test calls still compiles against its item class.
#include <gtest/gtest.h>

#include "eBGPASSegment.h"
#include "eBGPAttribute.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigFilters.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPLegacyConfig.h"
#include "eBGPNeighborRange.h"
#include "eBGPRouteRange.h"
#include "eBGPServer.h"
#include "eUniqueIDMapComponent.h"

#define BGP_LIST_INSTANCE(Item)                                                        \
    template class EmProto_EUniqueIDMap<Item, const EmProto_eHal::ConfigComponent2*>; \
    template class EmProto_eHal::EUniqueIDMapComponent2<Item>;                         \
    template class EDefaultFactory<Item>;

BGP_LIST_INSTANCE(EBGP::ConfigNeighborRange)
BGP_LIST_INSTANCE(EBGP::ConfigRouteRange)
BGP_LIST_INSTANCE(EBGP::ConfigMPLSRouteRange)
BGP_LIST_INSTANCE(EBGP::ConfigL3Site)
BGP_LIST_INSTANCE(EBGP::ConfigL2Site)
BGP_LIST_INSTANCE(EBGP::ConfigOpaqueRouteRange)
BGP_LIST_INSTANCE(EBGP::ConfigAdVplsRange)
BGP_LIST_INSTANCE(EBGP::ConfigUserDefinedAfiSafi)
BGP_LIST_INSTANCE(EBGP::ConfigBGPES)
BGP_LIST_INSTANCE(EBGP::ConfigOpaqueRouteImportFilters)
BGP_LIST_INSTANCE(EBGP::ConfigVPNRouteRange)
BGP_LIST_INSTANCE(EBGP::ConfigUmhSelectionRouteRange)
BGP_LIST_INSTANCE(EBGP::ConfigMcastReceiverSite)
BGP_LIST_INSTANCE(EBGP::ConfigMcastSenderSite)
BGP_LIST_INSTANCE(EBGP::ConfigL2LabelBlock)
BGP_LIST_INSTANCE(EBGP::ConfigL2MacAddressRange)
BGP_LIST_INSTANCE(EBGP::ConfigUserDefinedAfiSafiRoute)
BGP_LIST_INSTANCE(EBGP::ConfigBGPEVI)
BGP_LIST_INSTANCE(EBGP::ConfigBGPBroadCastDomain)
BGP_LIST_INSTANCE(EBGP::ConfigBGPEVPNMACAddressRangeEVI)
BGP_LIST_INSTANCE(EBGP::ConfigBGPEVPNMACAddressRange)
BGP_LIST_INSTANCE(EBGP::ConfigBGPEVPNIPAddress)
BGP_LIST_INSTANCE(EMulticastLDPConfigOpaqueValueElement)
#undef BGP_LIST_INSTANCE

template class EmProto_eHal::EUniqueIDMapComponentWithParent<EMulticastLDPConfigOpaqueValueElement,
                                                             const EBGP::ConfigL3Site*>;
template class EmProto_eHal::EUniqueIDMapComponentWithParent<EMulticastLDPConfigOpaqueValueElement,
                                                             const EBGP::ConfigMcastSenderSite*>;

template class EmProto_EUniqueIDMap<EBGPASSegment, const EBGPAttribute*>;
template class EmProto_EUniqueIDMap<EBGPAttribute, const EBGPRouteRange*>;
template class EmProto_EUniqueIDMap<EBGPRouteRange, const EBGPNeighborRange*>;
template class EmProto_EUniqueIDMap<EBGPInternalNeighborRange, const EBGPInternalConfig*>;
template class EmProto_EUniqueIDMap<EBGPExternalNeighborRange, const EBGPExternalConfig*>;
template class EDefaultFactory<EBGPASSegment>;
template class EDefaultFactory<EBGPAttribute>;
template class EDefaultFactory<EBGPRouteRange>;
template class EDefaultFactory<EBGPInternalNeighborRange>;
template class EDefaultFactory<EBGPExternalNeighborRange>;
template class EDefaultFactory<EBGPInternalConfig>;
template class EDefaultFactory<EBGPExternalConfig>;
template class EBGPNeighborRangeList<EBGPInternalNeighborRange, EBGPInternalConfig>;
template class EBGPNeighborRangeList<EBGPExternalNeighborRange, EBGPExternalConfig>;
