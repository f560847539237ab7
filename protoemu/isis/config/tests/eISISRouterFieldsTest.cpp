// The field-table suite over the router-side IS-IS configuration classes
// (the router's SPB ranges, route ranges, interfaces, the server): the
// object with every value set is the one of the golden archives, a new
// object's listing is captured beside them.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "configFieldsSuite.h"
#include "isisGoldenCases.h"

namespace isisrouterfields {

template <class T>
T GoldenFields()
{
    T object;
    isisgolden::ReadBack(object, isisgolden::Golden(std::string(isisgolden::Case<T>::kName) + ".fields"));
    return object;
}

template <class T>
const char* GoldenListing()
{
    static const std::string listing = isisgolden::Golden(std::string(isisgolden::Case<T>::kName) + ".list");
    return listing.c_str();
}

}  // namespace isisrouterfields

#define ISIS_ROUTER_FIELDS_CASE(Type, unset, coupled)                                     \
    template <>                                                                           \
    struct ConfigFieldsCase<Type> {                                                       \
        static Type Fields() { return isisrouterfields::GoldenFields<Type>(); }           \
        static const char* Defaults() { return isisrouterfields::GoldenListing<Type>(); } \
        static std::set<std::string> Unset() { return unset; }                            \
        static std::set<std::string> Coupled() { return coupled; }                        \
    }
#define ISIS_NAMES(...) (std::set<std::string>{__VA_ARGS__})

// The transmit/receive mode sets both bits.
ISIS_ROUTER_FIELDS_CASE(EISISSPBISidRanges, ISIS_NAMES(), ISIS_NAMES("trMode"));
ISIS_ROUTER_FIELDS_CASE(EISISRouteRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBNodeISIDRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBBaseVIDRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBTopologyRanges, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBMNodeBaseVIDRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBMNodeTopologyRange, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EISISSPBGridOutsideLinks, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EIsisGridNodeRoutes, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EIsisGridTEPath, ISIS_NAMES(), ISIS_NAMES());
ISIS_ROUTER_FIELDS_CASE(EIsisGridOutsideLink, ISIS_NAMES(), ISIS_NAMES());
// The golden level info keeps the default metric.
ISIS_ROUTER_FIELDS_CASE(EISISLevelXInfo, ISIS_NAMES("metric"), ISIS_NAMES());
// The golden interface has no application added since its archive was read.
ISIS_ROUTER_FIELDS_CASE(EISISInterface, ISIS_NAMES("flexAlgoAppsAdded"), ISIS_NAMES());
// The golden server keeps three of its MAC addresses at their defaults.
ISIS_ROUTER_FIELDS_CASE(EISISServer, ISIS_NAMES("spbHelloMac", "spbIsisMac", "trillIsisMac"), ISIS_NAMES());
// The grid keeps its connected node inside it.
ISIS_ROUTER_FIELDS_CASE(EISISSPBMNetworkRange, ISIS_NAMES(),
                        ISIS_NAMES("rows", "columns", "connectedRow", "connectedColumn"));

// The golden router keeps these at their defaults. A copy of a layer-3
// topology's node routes leaves out their IDs and enabled flags (see the
// IS-IS field suite), so the router is taken without its topologies.
template <>
struct ConfigFieldsCase<EISISRouter> {
    static EISISRouter Fields()
    {
        EISISRouter router = isisrouterfields::GoldenFields<EISISRouter>();
        router.GetNetworkTopologies().Clear();
        return router;
    }
    static const char* Defaults() { return isisrouterfields::GoldenListing<EISISRouter>(); }
    static std::set<std::string> Unset()
    {
        return {"activeBierSubDomains", "activeFirstMappingServers", "activeFlexAlgorithms",
                "activeSecondMappingServers", "activeSrv6Locators", "bierIpv6Prefix", "ipv6TeRouterId", "nodeMsd",
                "srlbRanges", "srv6NodePrefix", "srv6RouterId", "systemIdLength", "networkTopologies"};
    }
    static std::set<std::string> Coupled() { return {}; }
};

#undef ISIS_NAMES
#undef ISIS_ROUTER_FIELDS_CASE

using ISISRouterFieldClasses =
    testing::Types<EISISSPBISidRanges, EISISRouteRange, EISISSPBBaseVIDRange, EISISSPBTopologyRanges,
                   EISISSPBMNodeBaseVIDRange, EISISSPBMNodeTopologyRange, EISISSPBGridOutsideLinks,
                   EISISSPBMNetworkRange, EISISServer, EIsisGridNodeRoutes, EIsisGridTEPath, EIsisGridOutsideLink,
                   EISISInterface, EISISSPBNodeISIDRange, EISISLevelXInfo, EISISRouter>;
INSTANTIATE_TYPED_TEST_SUITE_P(ISISRouterFields, ConfigFieldsSuite, ISISRouterFieldClasses);
