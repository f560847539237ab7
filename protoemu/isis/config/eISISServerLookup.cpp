// Path lookups of the IS-IS tree. Each kind is one step below the kind that
// holds it: a hit carries the object and how many IDs of the path the walk
// has used, so a lookup is its parent's hit plus one step, and mode 2 asks
// that the path end right there.
#include "eISISServerLookup.h"

namespace EISISServerLookup {

namespace {

template <class Server>
Hit<Like<Server, EISISRouter>> RouterOf(Server& server, const Path& path)
{
    unsigned cursor = 0;
    auto* root = server.StepRoot(path, cursor);
    auto* list = server.StepRouterList(root, path, cursor);
    auto* router = dynamic_cast<Like<Server, EISISRouter>*>(server.StepRouter(list, path, cursor));
    return {router, cursor};
}

// A router's interface or route range: its list step, then its item step.
template <class T, class Server, class StepList, class StepItem>
Hit<Like<Server, T>> RouterChildOf(Server& server, const Path& path, StepList stepList, StepItem stepItem)
{
    Hit<Like<Server, EISISRouter>> router = RouterOf(server, path);
    unsigned cursor = router.cursor;
    auto* list = stepList(server, router.object, path, cursor);
    auto* item = dynamic_cast<Like<Server, T>*>(stepItem(server, list, path, cursor));
    return {item, cursor};
}

template <class Server>
Hit<Like<Server, EISISInterface>> InterfaceOf(Server& server, const Path& path)
{
    return RouterChildOf<EISISInterface>(
        server, path,
        [](auto& s, auto* router, const Path& p, unsigned& c) { return s.StepInterfaceList(router, p, c); },
        [](auto& s, auto* list, const Path& p, unsigned& c) { return s.StepInterface(list, p, c); });
}

template <class Server>
Hit<Like<Server, EISISRouteRange>> RouteRangeOf(Server& server, const Path& path)
{
    return RouterChildOf<EISISRouteRange>(
        server, path,
        [](auto& s, auto* router, const Path& p, unsigned& c) { return s.StepRouteRangeList(router, p, c); },
        [](auto& s, auto* list, const Path& p, unsigned& c) { return s.StepRouteRange(list, p, c); });
}

}  // namespace

Hit<EISISRouter> RouterAt(EISISServer& server, const Path& path) { return RouterOf(server, path); }
Hit<const EISISRouter> RouterAt(const EISISServer& server, const Path& path) { return RouterOf(server, path); }
Hit<EISISInterface> InterfaceAt(EISISServer& server, const Path& path) { return InterfaceOf(server, path); }
Hit<const EISISInterface> InterfaceAt(const EISISServer& server, const Path& path) { return InterfaceOf(server, path); }
Hit<EISISRouteRange> RouteRangeAt(EISISServer& server, const Path& path) { return RouteRangeOf(server, path); }
Hit<const EISISRouteRange> RouteRangeAt(const EISISServer& server, const Path& path)
{
    return RouteRangeOf(server, path);
}

Hit<EISISL3NetworkTopologyData> L3TopologyDataAt(EISISServer& server, const Path& path)
{
    return TopologyDataAt<EISISL3NetworkTopologyData>(server, path);
}

Hit<const EISISL3NetworkTopologyData> L3TopologyDataAt(const EISISServer& server, const Path& path)
{
    return TopologyDataAt<EISISL3NetworkTopologyData>(server, path);
}

}  // namespace EISISServerLookup

using namespace EISISServerLookup;

// Each lookup in its two forms, for the tree and for a const tree.
#define EISIS_SERVER_BOTH(Type, Function, ...)                                              \
    Type* EISISServer::Function(const Path& path, int mode) { return __VA_ARGS__; }         \
    const Type* EISISServer::Function(const Path& path, int mode) const { return __VA_ARGS__; }

EISIS_SERVER_BOTH(EISISRouter, FindRouter, Done(RouterAt(*this, path), path, mode))
EISIS_SERVER_BOTH(EISISInterface, FindInterface, Done(InterfaceAt(*this, path), path, mode))
EISIS_SERVER_BOTH(EISISRouteRange, FindRouteRange, Done(RouteRangeAt(*this, path), path, mode))

namespace {

// The IS-IS list behind a list the base's lookup found.
template <class T, class List>
Like<List, T>* IsisList(List* list)
{
    return dynamic_cast<Like<List, T>*>(list);
}

}  // namespace

EISIS_SERVER_BOTH(EISISRouterList, FindRouterList, IsisList<EISISRouterList>(ELSServer::FindRouterList(path, mode)))
EISIS_SERVER_BOTH(EISISInterfaceList, FindInterfaceList,
                  IsisList<EISISInterfaceList>(ELSServer::FindInterfaceList(path, mode)))
EISIS_SERVER_BOTH(EISISRouteRangeList, FindRouteRangeList,
                  IsisList<EISISRouteRangeList>(ELSServer::FindRouteRangeList(path, mode)))

namespace {

// The ping is the router's own object: any two IDs after the router reach
// it (the dispatch checks the list index before asking).
template <class Server>
Like<Server, EISISTRILLOAMPing>* TrillOamPingOf(Server& server, const Path& path, int mode)
{
    Hit<Like<Server, EISISRouter>> router = RouterAt(server, path);
    if (router.object == nullptr || router.cursor >= path.GetLength()) return nullptr;
    return Done(Hit<Like<Server, EISISTRILLOAMPing>>{&router.object->GetTrillOamPing(), router.cursor + 2}, path, mode);
}

}  // namespace

EISIS_SERVER_BOTH(EISISTRILLOAMPing, FindTrillOamPing, TrillOamPingOf(*this, path, mode))

#define EISIS_SERVER_LOOKUP(Name, Plural, Type, ListType, Kind)                                            \
    EISIS_SERVER_BOTH(Type, Find##Name, Done(Kind.Item(*this, path), path, mode))                          \
    EISIS_SERVER_BOTH(ListType, Find##Name##List, Done(Kind.List(*this, path), path, mode))               \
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
    EISIS_SERVER_BOTH(Type, Find##Name, Done(Kind.Item(*this, path), path, mode))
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

EISIS_SERVER_BOTH(EISISL3NetworkTopologyData::NodeRoutesList, FindNetworkTopologyNodeRoutesList,
                  Done(kNetworkTopologyNodeRoutes.List(*this, path), path, mode))
#undef EISIS_SERVER_BOTH
