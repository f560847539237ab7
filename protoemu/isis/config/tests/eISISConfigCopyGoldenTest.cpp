// What copies, assignments, swaps and resets of the IS-IS configuration items
// and simulated-topology classes leave, as captured under golden/ (.copies):
// the archives of a copy of the object with every value set, of a new object
// assigned from it and of it assigned from a new object, of both sides of a
// swap with a new object, and of the set object after a reset. Byte for
// byte, so a change in how a class copies, swaps or resets cannot change
// what it keeps.
//
// ISIS_GOLDEN_CAPTURE=1 in the environment writes the files instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "isisGoldenCases.h"

namespace isisgolden {

// The object with every value set.
template <typename T>
void ReadSet(T& object)
{
    ReadBack(object, Golden(std::string(Case<T>::kName) + ".fields"));
}

template <typename T>
void Section(std::string& out, const char* name, const std::string& bytes)
{
    out += name;
    out += ' ';
    out += Counted(bytes);
}

// The data objects of the simulated topologies are copied by their holders
// (a clone, or a copy of the kind), never assigned whole.
template <typename T>
concept TopologyData = std::is_base_of_v<EISISNetworkTopologyData, T> ||
                       std::is_base_of_v<EISISNetworkTopologyNodeData, T> ||
                       std::is_base_of_v<EISISNetworkTopologyLinkNodeData, T>;

// Every copy, assignment, swap and reset the class offers.
template <typename T>
std::string Copies()
{
    std::string out;
    if constexpr (std::is_copy_constructible_v<T>) {
        T set;
        ReadSet(set);
        const T copy(set);
        Section<T>(out, "copy", Archived(copy));
    } else if constexpr (requires(const T& t) { t.Clone(); }) {
        T set;
        ReadSet(set);
        Section<T>(out, "clone", Archived(*set.Clone()));
    }
    if constexpr (std::is_copy_assignable_v<T> && !TopologyData<T>) {
        T set;
        ReadSet(set);
        T fresh;
        fresh = set;
        Section<T>(out, "assign", Archived(fresh));
        const T empty;
        set = empty;
        Section<T>(out, "assign-new", Archived(set));
        T self;
        ReadSet(self);
        T& alias = self;
        self = alias;
        Section<T>(out, "assign-self", Archived(self));
    }
    if constexpr (requires(T& a, T& b) { a.Swap(b); }) {
        T a;
        ReadSet(a);
        T b;
        a.Swap(b);
        Section<T>(out, "swap-set", Archived(a));
        Section<T>(out, "swap-new", Archived(b));
    }
    if constexpr (requires(T& a, T& b) { a.SwapAll(b); }) {
        T a;
        ReadSet(a);
        T b;
        a.SwapAll(b);
        Section<T>(out, "swapall-set", Archived(a));
        Section<T>(out, "swapall-new", Archived(b));
    }
    if constexpr (requires(T& t) { t.Reset(); }) {
        T set;
        ReadSet(set);
        set.Reset();
        Section<T>(out, "reset", Archived(set));
    }
    if constexpr (requires(T& t) { t.Reset(true); }) {
        for (bool ipv6 : {false, true}) {
            T set;
            ReadSet(set);
            set.Reset(ipv6);
            Section<T>(out, ipv6 ? "reset-ipv6" : "reset-ipv4", Archived(set));
        }
    }
    return out;
}

template <typename T>
class ISISCopyGolden : public testing::Test {};

using CopiedClasses =
    testing::Types<EISISUnicastMacRange, EISISMulticastMacRange, EISISGroupRange, EISISAreaAddressList,
                   EISISTRILLRBChConfig, EISISTRILLOAMPing, EISISUserLSP, EISISSRMappingServer,
                   EISISL2InterestedVLANRangesBase, EISISL2InterestedVLANRanges,
                   EISISL2InterestedVLANRangesPerNetworkRange, EISISNicknameList, EISISL2TopologyRanges,
                   EISISL2TopologyRangesPerNetworkRange, EISISL2GridOutsideLinks, EISISL2GridUnicastMACRange,
                   EISISL2GridMulticastMACRange, EISISL2GridMulticastIPGroupRange, EISISL2Grid, EIsisGridNodeRoutes,
                   EIsisGridTEPath, EIsisGridOutsideLink, EIsisGrid, EISISSPBISidRanges, EISISSPBNodeISIDRange,
                   EISISSPBBaseVIDRange, EISISSPBTopologyRanges, EISISL2NodeInterestedVLANRange,
                   EISISL2NodeTopologyRange, EISISL2NodeMulticastMacRange, EISISL2NodeUnicastMacRange,
                   EISISL2NodeMulticastIPGroupRange, EISISNetworkTopologyData, EISISL2NetworkTopologyData,
                   EISISSPBNetworkTopologyData, EISISL3NetworkTopologyData, EIsisNetworkTopologyNodeRoutes,
                   EISISNetworkTopologyNodeData, EISISTRILLNetworkTopologyNodeData, EISISSPBNetworkTopologyNodeData,
                   EISISL3NetworkTopologyNodeData, EISISNetworkTopologyLinkNodeData,
                   EISISL3NetworkTopologyLinkNodeData, EISISNetworkTopologyLinkNode, EISISNetworkTopologyRtrLink,
                   EISISNetworkTopologyNode, EISISNetworkTopology, EISISBierSubDomain, EISISCustomTLVsBase,
                   EISISRouterCustomTLVs, EISISRouterFlexAlgo, EISISInterfaceFlexAlgoApps, EISISSRv6AdjSID,
                   EISISSRv6EndSID, EISISSRv6LocatorEntry, EISISSPBMNodeBaseVIDRange, EISISSPBMNodeTopologyRange,
                   EISISSPBGridOutsideLinks, EISISSPBMNetworkRange, EISISSPBMNodeISIDRange, EISISSPBNodeBaseVIDRange,
                   EISISSPBNodeTopologyRange, EISISLevelXInfo, EISISInterface, EISISRouteRange, EISISRouter,
                   EISISServer>;
TYPED_TEST_SUITE(ISISCopyGolden, CopiedClasses);

TYPED_TEST(ISISCopyGolden, CopiesSwapsAndResetsKeepWhatWasCaptured)
{
    const std::string name = std::string(Case<TypeParam>::kName) + ".copies";
    const std::string copies = Copies<TypeParam>();
    ASSERT_FALSE(copies.empty());
    if (std::getenv("ISIS_GOLDEN_CAPTURE") != nullptr) {
        std::ofstream(testsupport::SourcePath("protoemu/isis/config/tests/golden/" + name), std::ios::binary)
            << copies;
        GTEST_SKIP() << "captured " << name;
    }
    EXPECT_EQ(copies, Golden(name));
}

}  // namespace isisgolden
