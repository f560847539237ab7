// The IS-IS tree's collections as one table of steps: each kind names the
// kind that holds it, the list index of its collection there and how to
// reach that collection. The server's lookups and its command appliers walk
// the same table.
#pragma once

#include <cstdint>
#include <list>
#include <type_traits>

#include "eConfigCommandPath.h"
#include "eISISServer.h"

namespace EISISServerLookup {

using Path = EmProto_EComponentId;

// An object reached by a walk, and the number of path IDs the walk used
// (the length of the object's own path).
template <class T>
struct Hit {
    T* object = nullptr;
    unsigned cursor = 0;
};

// `T`, const when the tree a walk goes through is.
template <class Server, class T>
using Like = std::conditional_t<std::is_const_v<Server>, const T, T>;

// Each walk has a form for the tree and one for a const tree (the const
// lookups); the two take the same steps.
Hit<EISISRouter> RouterAt(EISISServer& server, const Path& path);
Hit<const EISISRouter> RouterAt(const EISISServer& server, const Path& path);
Hit<EISISInterface> InterfaceAt(EISISServer& server, const Path& path);
Hit<const EISISInterface> InterfaceAt(const EISISServer& server, const Path& path);
Hit<EISISRouteRange> RouteRangeAt(EISISServer& server, const Path& path);
Hit<const EISISRouteRange> RouteRangeAt(const EISISServer& server, const Path& path);
// The data object of the topology a path reaches, when it is layer-3 data.
Hit<EISISL3NetworkTopologyData> L3TopologyDataAt(EISISServer& server, const Path& path);
Hit<const EISISL3NetworkTopologyData> L3TopologyDataAt(const EISISServer& server, const Path& path);

// Mode 2 wants the path to end at the object; any other mode lets it go on.
template <class T>
T* Done(Hit<T> hit, const Path& path, int mode)
{
    return EmProto_eHal::CommandPath::Finish(hit.object, path, hit.cursor, mode == ELSServer::kMatchExact);
}

// One collection: found under the object `parent` reaches, at `index`.
template <class ParentFn, class Get>
struct Kind {
    ParentFn parent;
    uint32_t index;
    Get get;

    template <class Server>
    auto ParentAt(Server& server, const Path& path) const
    {
        return parent(server, path);
    }

    template <class Server>
    auto List(Server& server, const Path& path) const
    {
        auto owner = parent(server, path);
        using Map = std::remove_reference_t<decltype(get(*owner.object))>;
        if (owner.object == nullptr || owner.cursor >= path.GetLength() ||
            path.GetId(static_cast<int>(owner.cursor)) != index) {
            return Hit<Map>{};
        }
        return Hit<Map>{&get(*owner.object), owner.cursor + 1};
    }

    template <class Server>
    auto Item(Server& server, const Path& path) const
    {
        auto list = List(server, path);
        using Item = std::remove_pointer_t<decltype(list.object->GetByID(0))>;
        if (list.object == nullptr || list.cursor >= path.GetLength()) return Hit<Item>{};
        Item* item = list.object->GetByID(path.GetId(static_cast<int>(list.cursor)));
        return Hit<Item>{item, item != nullptr ? list.cursor + 1 : 0};
    }

    // A kind holds the kinds below it.
    template <class Server>
    auto operator()(Server& server, const Path& path) const
    {
        return Item(server, path);
    }
};

template <class ParentFn, class Get>
Kind(ParentFn, uint32_t, Get) -> Kind<ParentFn, Get>;

#define EISIS_LIST(getter) [](auto& owner) -> auto& { return owner.getter(); }

inline constexpr auto kRouter = [](auto& server, const Path& path) { return RouterAt(server, path); };
inline constexpr auto kInterface = [](auto& server, const Path& path) { return InterfaceAt(server, path); };

inline const Kind kGrid{kRouter, 10u, EISIS_LIST(GetGrids)};
inline const Kind kMulticastMacRange{kRouter, 11u, EISIS_LIST(GetMulticastMacRanges)};
inline const Kind kUnicastMacRange{kRouter, 12u, EISIS_LIST(GetUnicastMacRanges)};
inline const Kind kFirstGroupRange{kRouter, 33u, EISIS_LIST(GetFirstGroupRanges)};
inline const Kind kSecondGroupRange{kRouter, 34u, EISIS_LIST(GetSecondGroupRanges)};
inline const Kind kL2Grid{kRouter, 43u, EISIS_LIST(GetL2Grids)};
inline const Kind kNetworkTopology{kRouter, 44u, EISIS_LIST(GetNetworkTopologies)};
inline const Kind kNetworkTopologyNode{kNetworkTopology, EISISNetworkTopologyData::kNodeList, EISIS_LIST(GetNodes)};
inline const Kind kNetworkTopologyRtrLink{kNetworkTopology, EISISNetworkTopologyData::kRouterLinkList,
                                          EISIS_LIST(GetRouterLinks)};
inline const Kind kNetworkTopologyLinkNode{kNetworkTopologyNode, EISISNetworkTopologyData::kNodeLinkList,
                                           EISIS_LIST(GetLinks)};

// The data object of the topology, or of the node, a path reaches, when it
// is of class `Data`; the kinds of data hold different lists at one index.
template <class Data, class Server>
Hit<Like<Server, Data>> TopologyDataAt(Server& server, const Path& path)
{
    Hit<Like<Server, EISISNetworkTopology>> topology = kNetworkTopology.Item(server, path);
    if (topology.object == nullptr) return {};
    return {dynamic_cast<Like<Server, Data>*>(&topology.object->GetData()), topology.cursor};
}

template <class Data, class Server>
Hit<Like<Server, Data>> NodeDataAt(Server& server, const Path& path)
{
    Hit<Like<Server, EISISNetworkTopologyNode>> node = kNetworkTopologyNode.Item(server, path);
    if (node.object == nullptr) return {};
    return {dynamic_cast<Like<Server, Data>*>(node.object->GetData().get()), node.cursor};
}

inline constexpr auto kL2TopologyData = [](auto& server, const Path& path) {
    return TopologyDataAt<EISISL2NetworkTopologyData>(server, path);
};
inline constexpr auto kSPBTopologyData = [](auto& server, const Path& path) {
    return TopologyDataAt<EISISSPBNetworkTopologyData>(server, path);
};
inline constexpr auto kTRILLNodeData = [](auto& server, const Path& path) {
    return NodeDataAt<EISISTRILLNetworkTopologyNodeData>(server, path);
};
inline const Kind kL2NodeTopologyRange{kL2TopologyData, EISISL2NodeTopologyRange::kListIndex,
                                       EISIS_LIST(GetTopologyRanges)};
inline const Kind kL2NodeInterestedVLANRange{kL2NodeTopologyRange, EISISL2NodeInterestedVLANRange::kListIndex,
                                             EISIS_LIST(GetInterestedVlanRanges)};
inline const Kind kL2NodeUnicastMacRange{kL2TopologyData, EISISL2NodeUnicastMacRange::kListIndex,
                                         EISIS_LIST(GetUnicastMacRanges)};
inline const Kind kL2NodeMulticastMacRange{kL2TopologyData, EISISL2NodeMulticastMacRange::kListIndex,
                                           EISIS_LIST(GetMulticastMacRanges)};
inline const Kind kL2NodeIpv4GroupRange{kL2TopologyData, EISISL2NodeMulticastIPGroupRange::kListIndexIPv4,
                                        EISIS_LIST(GetIpv4GroupRanges)};
inline const Kind kL2NodeIpv6GroupRange{kL2TopologyData, EISISL2NodeMulticastIPGroupRange::kListIndexIPv6,
                                        EISIS_LIST(GetIpv6GroupRanges)};
inline const Kind kSPBNodeTopologyRange{kSPBTopologyData, EISISSPBNodeTopologyRange::kListIndex,
                                        EISIS_LIST(GetNodeTopologyRanges)};
inline const Kind kSPBNodeBaseVIDRange{kSPBNodeTopologyRange, EISISSPBNodeBaseVIDRange::kListIndex,
                                       EISIS_LIST(GetBaseVidRanges)};
inline const Kind kSPBMNodeISIDRange{kSPBNodeBaseVIDRange, EISISSPBMNodeISIDRange::kListIndex,
                                     EISIS_LIST(GetIsidRanges)};
inline const Kind kTRILLNodeUnicastMacRange{kTRILLNodeData, EISISTRILLNetworkTopologyNodeData::kUnicastMacList,
                                            EISIS_LIST(GetUnicastMacRanges)};
inline const Kind kTRILLNodeMulticastMacRange{kTRILLNodeData, EISISTRILLNetworkTopologyNodeData::kMulticastMacList,
                                              EISIS_LIST(GetMulticastMacRanges)};
inline const Kind kTRILLNodeGroupRange{kTRILLNodeData, EISISTRILLNetworkTopologyNodeData::kGroupList,
                                       EISIS_LIST(GetGroupRanges)};
inline const Kind kTRILLNodeSecondGroupRange{kTRILLNodeData, EISISTRILLNetworkTopologyNodeData::kSecondGroupList,
                                             EISIS_LIST(GetSecondGroupRanges)};
inline constexpr auto kL3TopologyData = [](auto& server, const Path& path) { return L3TopologyDataAt(server, path); };
inline const Kind kNetworkTopologyNodeRoutes{kL3TopologyData, EISISL3NetworkTopologyData::kNodeRoutesList,
                                             EISIS_LIST(GetNodeRoutes)};
inline const Kind kL2TopologyRanges{kRouter, 61u, EISIS_LIST(GetL2TopologyRanges)};
inline const Kind kSPBTopologyRanges{kRouter, 64u, EISIS_LIST(GetSPBTopologyRanges)};
inline const Kind kSPBMNetworkRange{kRouter, 66u, EISIS_LIST(GetSPBMNetworkRanges)};
inline const Kind kRouterCustomTLVs{kRouter, 68u, EISIS_LIST(GetCustomTlvs)};
inline const Kind kFirstSRMappingServer{kRouter, 74u, EISIS_LIST(GetFirstMappingServers)};
inline const Kind kSecondSRMappingServer{kRouter, 75u, EISIS_LIST(GetSecondMappingServers)};
inline const Kind kBierSubDomain{kRouter, 76u, EISIS_LIST(GetBierSubDomains)};
inline const Kind kSRv6Locator{kRouter, 77u, EISIS_LIST(GetSRv6Locators)};
inline const Kind kRouterFlexAlgo{kRouter, 78u, EISIS_LIST(GetFlexAlgorithms)};
inline const Kind kSRv6AdjSID{kInterface, 19u, EISIS_LIST(GetSRv6AdjSids)};
inline const Kind kInterfaceFlexAlgoApps{kInterface, 20u, EISIS_LIST(GetFlexAlgoApps)};
inline const Kind kSRv6EndSID{kSRv6Locator, 14u, EISIS_LIST(GetEndSids)};
inline const Kind kL2GridUnicastMACRange{kL2Grid, 15u, EISIS_LIST(GetUnicastMacRanges)};
inline const Kind kL2GridMulticastMACRange{kL2Grid, 16u, EISIS_LIST(GetMulticastMacRanges)};
inline const Kind kL2GridFirstGroupRange{kL2Grid, 17u, EISIS_LIST(GetIPv4GroupRanges)};
inline const Kind kL2GridSecondGroupRange{kL2Grid, 18u, EISIS_LIST(GetIPv6GroupRanges)};
inline const Kind kL2GridOutsideLinks{kL2Grid, 19u, EISIS_LIST(GetOutsideLinks)};
inline const Kind kL2GridInterestedVLANRanges{kL2Grid, 20u, EISIS_LIST(GetInterestedVlanRanges)};
inline const Kind kL2TopologyRangesPerNetworkRange{kL2Grid, 24u, EISIS_LIST(GetTopologyRanges)};
inline const Kind kL2InterestedVLANRangesPerNetworkRange{kL2TopologyRangesPerNetworkRange, 4u,
                                                         EISIS_LIST(GetInterestedVlanRanges)};
inline const Kind kL2InterestedVLANRanges{kL2TopologyRanges, 4u, EISIS_LIST(GetInterestedVlanRanges)};
inline const Kind kSPBBaseVIDRange{kSPBTopologyRanges, 14u, EISIS_LIST(GetBaseVidRanges)};
inline const Kind kSPBISidRanges{kSPBBaseVIDRange, 6u, EISIS_LIST(GetISidRanges)};
inline const Kind kSPBMNodeTopologyRange{kSPBMNetworkRange, 1u, EISIS_LIST(GetNodeTopologyRanges)};
inline const Kind kSPBGridOutsideLinks{kSPBMNetworkRange, 2u, EISIS_LIST(GetOutsideLinks)};
inline const Kind kSPBMNodeBaseVIDRange{kSPBMNodeTopologyRange, 1u, EISIS_LIST(GetNodeBaseVidRanges)};
inline const Kind kSPBNodeISIDRange{kSPBMNodeBaseVIDRange, 5u, EISIS_LIST(GetNodeIsidRanges)};

#undef EISIS_LIST

// The list form: the objects of `list` that `ids` names, in their order.
template <class Map, class T>
bool CollectAll(Map* list, const EmProto_EMultiComponentId& ids, std::list<T*>& out)
{
    out.clear();
    if (list == nullptr) return false;
    for (uint32_t id : ids.GetIds()) {
        if (T* item = list->GetByID(id)) out.push_back(item);
    }
    return !out.empty();
}

}  // namespace EISISServerLookup
