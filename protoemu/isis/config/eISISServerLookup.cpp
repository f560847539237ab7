// Path lookups of the IS-IS tree. Each kind is one step below the kind that
// holds it: a hit carries the object and how many IDs of the path the walk
// has used, so a lookup is its parent's hit plus one step, and mode 2 asks
// that the path end right there.
#include "eISISServerLookup.h"

namespace EISISServerLookup {

Hit<EISISRouter> RouterAt(EISISServer& server, const Path& path)
{
    unsigned cursor = 0;
    ELSServer* root = server.StepRoot(path, cursor);
    ELSRouterList* list = server.StepRouterList(root, path, cursor);
    auto* router = dynamic_cast<EISISRouter*>(server.StepRouter(list, path, cursor));
    return {router, cursor};
}

// A router's interface or route range: its list step, then its item step.
template <class T, class List, class Item>
Hit<T> RouterChildAt(EISISServer& server, const Path& path,
                     List* (ELSServer::*stepList)(ELSRouter*, const Path&, unsigned&),
                     Item* (ELSServer::*stepItem)(List*, const Path&, unsigned&))
{
    Hit<EISISRouter> router = RouterAt(server, path);
    unsigned cursor = router.cursor;
    List* list = (server.*stepList)(router.object, path, cursor);
    auto* item = dynamic_cast<T*>((server.*stepItem)(list, path, cursor));
    return {item, cursor};
}

Hit<EISISInterface> InterfaceAt(EISISServer& server, const Path& path)
{
    return RouterChildAt<EISISInterface>(server, path, &ELSServer::StepInterfaceList, &ELSServer::StepInterface);
}

Hit<EISISRouteRange> RouteRangeAt(EISISServer& server, const Path& path)
{
    return RouterChildAt<EISISRouteRange>(server, path, &ELSServer::StepRouteRangeList, &ELSServer::StepRouteRange);
}

Hit<EISISL3NetworkTopologyData> L3TopologyDataAt(EISISServer& server, const Path& path)
{
    return TopologyDataAt<EISISL3NetworkTopologyData>(server, path);
}

}  // namespace EISISServerLookup

using namespace EISISServerLookup;

EISISRouter* EISISServer::FindRouter(const Path& path, int mode) { return Done(RouterAt(*this, path), path, mode); }

EISISInterface* EISISServer::FindInterface(const Path& path, int mode)
{
    return Done(InterfaceAt(*this, path), path, mode);
}

EISISRouteRange* EISISServer::FindRouteRange(const Path& path, int mode)
{
    return Done(RouteRangeAt(*this, path), path, mode);
}

EISISRouterList* EISISServer::FindRouterList(const Path& path, int mode)
{
    return dynamic_cast<EISISRouterList*>(ELSServer::FindRouterList(path, mode));
}

EISISInterfaceList* EISISServer::FindInterfaceList(const Path& path, int mode)
{
    return dynamic_cast<EISISInterfaceList*>(ELSServer::FindInterfaceList(path, mode));
}

EISISRouteRangeList* EISISServer::FindRouteRangeList(const Path& path, int mode)
{
    return dynamic_cast<EISISRouteRangeList*>(ELSServer::FindRouteRangeList(path, mode));
}

// The ping is the router's own object: any two IDs after the router reach
// it (the dispatch checks the list index before asking).
EISISTRILLOAMPing* EISISServer::FindTrillOamPing(const Path& path, int mode)
{
    Hit<EISISRouter> router = RouterAt(*this, path);
    if (router.object == nullptr || router.cursor >= path.GetLength()) return nullptr;
    return Done(Hit<EISISTRILLOAMPing>{&router.object->GetTrillOamPing(), router.cursor + 2}, path, mode);
}

#define EISIS_SERVER_LOOKUP(Name, Plural, Type, ListType, Kind)                                            \
    Type* EISISServer::Find##Name(const Path& path, int mode) { return Done(Kind.Item(*this, path), path, mode); } \
    ListType* EISISServer::Find##Name##List(const Path& path, int mode)                                   \
    {                                                                                                     \
        return Done(Kind.List(*this, path), path, mode);                                                  \
    }                                                                                                     \
    bool EISISServer::FindAll##Plural(const EmProto_EMultiComponentId& ids, std::list<Type*>& out)        \
    {                                                                                                     \
        return CollectAll(Find##Name##List(ids.GetParentId(), kMatchExact), ids, out);                     \
    }
EISIS_SERVER_LOOKUP(Grid, Grids, EIsisGrid, EISISRouter::GridList, kGrid)
EISIS_SERVER_LOOKUP(MulticastMacRange, MulticastMacRanges, EISISMulticastMacRange, EISISRouter::MulticastMacRangeList,
                    kMulticastMacRange)
EISIS_SERVER_LOOKUP(UnicastMacRange, UnicastMacRanges, EISISUnicastMacRange, EISISRouter::UnicastMacRangeList,
                    kUnicastMacRange)
EISIS_SERVER_LOOKUP(FirstGroupRange, FirstGroupRanges, EISISGroupRange, EISISRouter::GroupRangeList, kFirstGroupRange)
EISIS_SERVER_LOOKUP(SecondGroupRange, SecondGroupRanges, EISISGroupRange, EISISRouter::GroupRangeList,
                    kSecondGroupRange)
EISIS_SERVER_LOOKUP(L2Grid, L2Grids, EISISL2Grid, EISISRouter::L2GridList, kL2Grid)
EISIS_SERVER_LOOKUP(NetworkTopology, NetworkTopologies, EISISNetworkTopology, EISISRouter::NetworkTopologyList,
                    kNetworkTopology)
EISIS_SERVER_LOOKUP(NetworkTopologyNode, NetworkTopologyNodes, EISISNetworkTopologyNode,
                    EISISNetworkTopology::NodeList, kNetworkTopologyNode)
EISIS_SERVER_LOOKUP(NetworkTopologyRtrLink, NetworkTopologyRtrLinks, EISISNetworkTopologyRtrLink,
                    EISISNetworkTopology::RouterLinkList, kNetworkTopologyRtrLink)
EISIS_SERVER_LOOKUP(NetworkTopologyLinkNode, NetworkTopologyLinkNodes, EISISNetworkTopologyLinkNode,
                    EISISNetworkTopologyNode::LinkList, kNetworkTopologyLinkNode)
EISIS_SERVER_LOOKUP(L2TopologyRanges, L2TopologyRanges, EISISL2TopologyRanges, EISISRouter::L2TopologyRangeList,
                    kL2TopologyRanges)
EISIS_SERVER_LOOKUP(SPBTopologyRanges, SPBTopologyRanges, EISISSPBTopologyRanges, EISISRouter::SPBTopologyRangeList,
                    kSPBTopologyRanges)
EISIS_SERVER_LOOKUP(SPBMNetworkRange, SPBMNetworkRanges, EISISSPBMNetworkRange, EISISRouter::SPBMNetworkRangeList,
                    kSPBMNetworkRange)
EISIS_SERVER_LOOKUP(RouterCustomTLVs, RouterCustomTLVs, EISISRouterCustomTLVs, EISISRouter::CustomTlvList,
                    kRouterCustomTLVs)
EISIS_SERVER_LOOKUP(L2GridUnicastMACRange, L2GridUnicastMACRanges, EISISL2GridUnicastMACRange,
                    EISISL2GridUnicastMACRangeList, kL2GridUnicastMACRange)
EISIS_SERVER_LOOKUP(L2GridMulticastMACRange, L2GridMulticastMACRanges, EISISL2GridMulticastMACRange,
                    EISISL2GridMulticastMACRangeList, kL2GridMulticastMACRange)
EISIS_SERVER_LOOKUP(L2GridFirstMulticastIPGroupRange, L2GridFirstMulticastIPGroupRanges,
                    EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList, kL2GridFirstGroupRange)
EISIS_SERVER_LOOKUP(L2GridSecondMulticastIPGroupRange, L2GridSecondMulticastIPGroupRanges,
                    EISISL2GridMulticastIPGroupRange, EISISL2GridGroupRangeList, kL2GridSecondGroupRange)
EISIS_SERVER_LOOKUP(L2GridOutsideLinks, L2GridOutsideLinks, EISISL2GridOutsideLinks, EISISL2GridOutsideLinkList,
                    kL2GridOutsideLinks)
EISIS_SERVER_LOOKUP(L2TopologyRangesPerNetworkRange, L2TopologyRangesPerNetworkRange,
                    EISISL2TopologyRangesPerNetworkRange, EISISL2GridTopologyRangeList, kL2TopologyRangesPerNetworkRange)
EISIS_SERVER_LOOKUP(L2InterestedVLANRangesPerNetworkRange, L2InterestedVLANRangesPerNetworkRange,
                    EISISL2InterestedVLANRangesPerNetworkRange, EISISL2GridInterestedVLANRangesMap,
                    kL2InterestedVLANRangesPerNetworkRange)
EISIS_SERVER_LOOKUP(L2InterestedVLANRanges, L2InterestedVLANRanges, EISISL2InterestedVLANRanges,
                    EISISL2InterestedVLANRangesMap, kL2InterestedVLANRanges)
EISIS_SERVER_LOOKUP(SPBBaseVIDRange, SPBBaseVIDRanges, EISISSPBBaseVIDRange, EISISSPBBaseVIDRangeList,
                    kSPBBaseVIDRange)
EISIS_SERVER_LOOKUP(SPBISidRanges, SPBISidRanges, EISISSPBISidRanges, EISISSPBISidRangeList, kSPBISidRanges)
EISIS_SERVER_LOOKUP(SPBMNodeTopologyRange, SPBMNodeTopologyRanges, EISISSPBMNodeTopologyRange,
                    EISISSPBMNodeTopologyRangeList, kSPBMNodeTopologyRange)
EISIS_SERVER_LOOKUP(SPBMNodeBaseVIDRange, SPBMNodeBaseVIDRanges, EISISSPBMNodeBaseVIDRange,
                    EISISSPBMNodeBaseVIDRangeList, kSPBMNodeBaseVIDRange)
EISIS_SERVER_LOOKUP(SPBNodeISIDRange, SPBNodeISIDRanges, EISISSPBNodeISIDRange, EISISSPBNodeISIDRangeList,
                    kSPBNodeISIDRange)
EISIS_SERVER_LOOKUP(SPBGridOutsideLinks, SPBGridOutsideLinks, EISISSPBGridOutsideLinks, EISISSPBGridOutsideLinkList,
                    kSPBGridOutsideLinks)
EISIS_SERVER_LOOKUP(SPBNodeTopologyRange, SPBNodeTopologyRanges, EISISSPBNodeTopologyRange,
                    EISISSPBNodeTopologyRangeMap, kSPBNodeTopologyRange)
EISIS_SERVER_LOOKUP(SPBNodeBaseVIDRange, SPBNodeBaseVIDRanges, EISISSPBNodeBaseVIDRange, EISISSPBNodeBaseVIDRangeMap,
                    kSPBNodeBaseVIDRange)
EISIS_SERVER_LOOKUP(SPBMNodeISIDRange, SPBMNodeISIDRanges, EISISSPBMNodeISIDRange, EISISSPBMNodeISIDRangeMap,
                    kSPBMNodeISIDRange)
#undef EISIS_SERVER_LOOKUP

#define EISIS_SERVER_SINGLE(Name, Type, Kind) \
    Type* EISISServer::Find##Name(const Path& path, int mode) { return Done(Kind.Item(*this, path), path, mode); }
EISIS_SERVER_SINGLE(NetworkTopologyNodeRoutes, EIsisNetworkTopologyNodeRoutes, kNetworkTopologyNodeRoutes)
EISIS_SERVER_SINGLE(FirstSRMappingServer, EISISSRMappingServer, kFirstSRMappingServer)
EISIS_SERVER_SINGLE(SecondSRMappingServer, EISISSRMappingServer, kSecondSRMappingServer)
EISIS_SERVER_SINGLE(BierSubDomain, EISISBierSubDomain, kBierSubDomain)
EISIS_SERVER_SINGLE(SRv6Locator, EISISSRv6LocatorEntry, kSRv6Locator)
EISIS_SERVER_SINGLE(RouterFlexAlgo, EISISRouterFlexAlgo, kRouterFlexAlgo)
EISIS_SERVER_SINGLE(SRv6AdjSID, EISISSRv6AdjSID, kSRv6AdjSID)
EISIS_SERVER_SINGLE(InterfaceFlexAlgoApps, EISISInterfaceFlexAlgoApps, kInterfaceFlexAlgoApps)
EISIS_SERVER_SINGLE(SRv6EndSID, EISISSRv6EndSID, kSRv6EndSID)
#undef EISIS_SERVER_SINGLE

EISISL3NetworkTopologyData::NodeRoutesList* EISISServer::FindNetworkTopologyNodeRoutesList(const Path& path, int mode)
{
    return Done(kNetworkTopologyNodeRoutes.List(*this, path), path, mode);
}
