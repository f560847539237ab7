// The field-table suite over the IS-IS configuration classes written as
// field tables: defaults as the classes' tables give them, every row
// written and read back, every edit id and its clamp, unknown ids refused,
// copies, swaps and resets, cut archives. The object with every value set
// is the one of the golden archives.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "isisGoldenCases.h"

namespace isisfields {

// What the suite's edits need of the golden object: a value an archive may
// carry but the field's edit rule would not keep.
template <class T>
void Adjust(T&)
{
}

template <>
void Adjust(EISISTRILLOAMPing& ping)
{
    ping.hopCount = 62;
}

template <class T>
T GoldenFields()
{
    T object;
    isisgolden::ReadBack(object, isisgolden::Golden(std::string(isisgolden::Case<T>::kName) + ".fields"));
    Adjust(object);
    return object;
}

// The listing of a new object, as captured beside the archives.
template <class T>
const char* GoldenListing()
{
    static const std::string listing = isisgolden::Golden(std::string(isisgolden::Case<T>::kName) + ".list");
    return listing.c_str();
}

}  // namespace isisfields

#define ISIS_FIELDS_CASE(Type, unset, coupled)                                 \
    template <>                                                                \
    struct ConfigFieldsCase<Type> {                                            \
        static Type Fields() { return isisfields::GoldenFields<Type>(); }      \
        static const char* Defaults() { return isisfields::GoldenListing<Type>(); } \
        static std::set<std::string> Unset() { return unset; }                 \
        static std::set<std::string> Coupled() { return coupled; }             \
    }
#define ISIS_NAMES(...) (std::set<std::string>{__VA_ARGS__})

ISIS_FIELDS_CASE(EISISUnicastMacRange, ISIS_NAMES(), ISIS_NAMES());
// The source mode resets the group source step; the steps and the sources
// follow the counts and the mode.
ISIS_FIELDS_CASE(EISISMulticastMacRange, ISIS_NAMES(),
                 ISIS_NAMES("sourceMode", "groupSourceStep", "sourceCount", "sourceStep"));
ISIS_FIELDS_CASE(EISISGroupRange, ISIS_NAMES(), ISIS_NAMES("sourceMode", "sourceGroupStep", "sourceCount", "sourceStep"));
ISIS_FIELDS_CASE(EISISAreaAddressList, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISTRILLRBChConfig, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISTRILLOAMPing, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISUserLSP, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISBierSubDomain, ISIS_NAMES(), ISIS_NAMES());
// The length cuts the value, which takes the length's size.
ISIS_FIELDS_CASE(EISISCustomTLVsBase, ISIS_NAMES(), ISIS_NAMES("tlvLength", "tlvValue"));
ISIS_FIELDS_CASE(EISISRouterCustomTLVs, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISRouterFlexAlgo, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISInterfaceFlexAlgoApps, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSRMappingServer, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSRv6AdjSID, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSRv6EndSID, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSRv6LocatorEntry, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2InterestedVLANRangesBase, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2GridOutsideLinks, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2NodeUnicastMacRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2NodeMulticastMacRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2NodeInterestedVLANRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2NodeTopologyRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISL2Grid, ISIS_NAMES(), ISIS_NAMES());
// The multi-topology metric is kept only while the router runs
// multi-topology (RFC 5120); the suite's grid has no router.
ISIS_FIELDS_CASE(EIsisGrid, ISIS_NAMES(), ISIS_NAMES("mtMetric"));
// The simulated topologies: the kinds' own parts (their bases' rows
// archive ahead of them), the links and the nodes. The layer-3 topology
// data and the topology that holds it are left out: a copy of a route
// range (their node routes) takes every field of its IP range but the ID
// and the enabled flag, which the range's archive carries, so a copy's
// archive is not the original's.
ISIS_FIELDS_CASE(EISISL2NetworkTopologyData, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBNetworkTopologyData, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISTRILLNetworkTopologyNodeData, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBNetworkTopologyNodeData, ISIS_NAMES(), ISIS_NAMES());
// The node's own metric is kept only while it runs multi-topology IPv6
// (RFC 5120).
ISIS_FIELDS_CASE(EISISL3NetworkTopologyNodeData, ISIS_NAMES(), ISIS_NAMES("metric"));
ISIS_FIELDS_CASE(EISISL3NetworkTopologyLinkNodeData, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISNetworkTopologyLinkNode, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISNetworkTopologyNode, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EIsisNetworkTopologyNodeRoutes, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBNodeTopologyRange, ISIS_NAMES(), ISIS_NAMES());
// The SPB ranges of the router.
ISIS_FIELDS_CASE(EISISSPBISidRanges, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBNodeISIDRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBBaseVIDRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_FIELDS_CASE(EISISSPBTopologyRanges, ISIS_NAMES(), ISIS_NAMES());

#undef ISIS_NAMES
#undef ISIS_FIELDS_CASE

using ISISFieldClasses =
    testing::Types<EISISUnicastMacRange, EISISMulticastMacRange, EISISGroupRange, EISISAreaAddressList,
                   EISISTRILLRBChConfig, EISISTRILLOAMPing, EISISUserLSP, EISISBierSubDomain, EISISCustomTLVsBase,
                   EISISRouterCustomTLVs, EISISRouterFlexAlgo, EISISInterfaceFlexAlgoApps, EISISSRMappingServer,
                   EISISSRv6AdjSID, EISISSRv6EndSID, EISISSRv6LocatorEntry, EISISL2InterestedVLANRangesBase,
                   EISISL2GridOutsideLinks, EISISL2NodeUnicastMacRange, EISISL2NodeMulticastMacRange,
                   EISISL2NodeInterestedVLANRange, EISISL2NodeTopologyRange, EISISL2Grid, EIsisGrid,
                   EISISL2NetworkTopologyData, EISISSPBNetworkTopologyData, EISISTRILLNetworkTopologyNodeData,
                   EISISSPBNetworkTopologyNodeData, EISISL3NetworkTopologyNodeData,
                   EISISL3NetworkTopologyLinkNodeData, EISISNetworkTopologyLinkNode, EISISNetworkTopologyNode,
                   EIsisNetworkTopologyNodeRoutes, EISISSPBNodeTopologyRange>;
INSTANTIATE_TYPED_TEST_SUITE_P(ISISFields, ConfigFieldsSuite, ISISFieldClasses);

using ISISSharedWalkClasses =
    testing::Types<EISISSPBISidRanges, EISISSPBNodeISIDRange, EISISSPBBaseVIDRange, EISISSPBTopologyRanges>;
INSTANTIATE_TYPED_TEST_SUITE_P(ISISSharedWalks, ConfigFieldsSuite, ISISSharedWalkClasses);
