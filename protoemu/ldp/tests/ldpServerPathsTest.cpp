// The LDP root's addressing: the kind of object a path names by its shape,
// the IDs a path passes, and the object and list look-ups, exact and by
// prefix.
#include <gtest/gtest.h>

#include "ldpTreeObjects.h"

using namespace ldptest;

namespace {

EmProto_EComponentId Path(std::vector<uint32_t> ids)
{
    return EmProto_EComponentId(ids);
}

// Router 7 with interface 3 (peer 1, ATM range 1), advertising, requesting
// and include-IP ranges 1, L2 interface range 1 with VC range 1 (its MAC/VLAN
// and IP ranges, VPLS MAC range 1, multi-segment 1), leaf range 1 and root
// range 1 with their traffic ranges and opaque values.
ELDPServer Tree()
{
    ELDPServer root;
    ELDPRouter router;
    router.GetInterfaces().AddNewWithID(3);
    router.GetInterfaces().GetByID(3)->AddTargetedPeer(ELDPTargetedPeer());
    router.GetInterfaces().GetByID(3)->AddAtmLabelRange(ELDPAtmLabelRangeComponent());
    router.AddAdvertisingFecRange(ELDPAdvertisingFecRange());
    router.AddRequestingFecRange(ELDPRequestingFecRange());
    router.AddIncludeIpFecRange(ELDPIncludeIpFecRange());
    router.AddL2InterfaceRange(EVPN::ConfigL2InterfaceRange());
    EVPN::ConfigL2InterfaceRange* ifr = router.GetL2InterfaceRanges().GetByID(1);
    EVPN::ConfigL2VCRange vc;
    vc.AddVplsMacRange(EVPN::ConfigL2VplsMacRange());
    vc.AddIpRange(EVPN::ConfigL2IPRange());
    vc.AddMultiSegment(EVPN::ConfigL2VCMultiSegment());
    ifr->AddVCRange(vc);
    router.AddMulticastLeafRange(LeafRangeFields());
    router.AddMulticastRootRange(RootRangeFields());
    router.SetId(7);
    root.GetRouters().AddCopyWithID(7, router);
    return root;
}

}  // namespace

TEST(LdpServerPaths, EveryShapeHasItsKind)
{
    const struct {
        std::vector<uint32_t> path;
        int kind;
    } cases[] = {
        {{0, 1}, 6},
        {{0, 1, 7}, 1},
        {{0, 1, 7, 1}, 7},
        {{0, 1, 7, 1, 3}, 2},
        {{0, 1, 7, 2}, 8},
        {{0, 1, 7, 2, 5}, 3},
        {{0, 1, 7, 3}, 9},
        {{0, 1, 7, 3, 5}, 4},
        {{0, 1, 7, 1, 3, 1}, 10},
        {{0, 1, 7, 1, 3, 1, 4}, 5},
        {{0, 1, 7, 6}, 12},
        {{0, 1, 7, 6, 2}, 11},
        {{0, 1, 7, 6, 2, 3}, 14},
        {{0, 1, 7, 6, 2, 3, 4}, 13},
        {{0, 1, 7, 6, 2, 3, 4, 17}, 16},
        {{0, 1, 7, 6, 2, 3, 4, 17, 5}, 15},
        {{0, 1, 7, 9}, 18},
        {{0, 1, 7, 9, 5}, 17},
        {{0, 1, 7, 1, 3, 10}, 20},
        {{0, 1, 7, 1, 3, 10, 4}, 19},
        {{0, 1, 7, 6, 2, 3, 4, 20}, 22},
        {{0, 1, 7, 6, 2, 3, 4, 20, 5}, 21},
        {{0, 1, 7, 19}, 26},
        {{0, 1, 7, 19, 2}, 25},
        {{0, 1, 7, 19, 2, 9}, 28},
        {{0, 1, 7, 19, 2, 9, 1}, 27},
        {{0, 1, 7, 19, 2, 10}, 30},
        {{0, 1, 7, 19, 2, 10, 1}, 29},
        {{0, 1, 7, 20}, 32},
        {{0, 1, 7, 20, 2}, 31},
        {{0, 1, 7, 20, 2, 7}, 34},
        {{0, 1, 7, 20, 2, 7, 1}, 33},
        {{0, 1, 7, 20, 2, 8}, 36},
        {{0, 1, 7, 20, 2, 8, 1}, 35},
        // No kind: a short path, another root tag, an IP range or a
        // multi-segment, a path too long, a tag no list has.
        {{0}, 0},
        {{}, 0},
        {{0, 2, 7}, 0},
        {{0, 1, 7, 6, 2, 3, 4, 24, 5}, 0},
        {{0, 1, 7, 6, 2, 3, 4, 57, 5}, 0},
        {{0, 1, 7, 2, 5, 1}, 0},
        {{0, 1, 7, 1, 3, 10, 4, 1}, 0},
        {{0, 1, 7, 4}, 0},
        {{0, 1, 7, 6, 2, 4}, 0},
        // Element 0 is not looked at.
        {{9, 1, 7}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ELDPServer::GetObjectKind(Path(c.path)), c.kind) << Path(c.path).ToString();
    }
}

TEST(LdpServerPaths, TheIdOfAKind)
{
    const EmProto_EComponentId peer = Path({0, 1, 7, 1, 3, 1, 4});
    EXPECT_EQ(ELDPServer::GetIdOfKind(peer, ELDPServer::kKindRouter), 7u);
    EXPECT_EQ(ELDPServer::GetIdOfKind(peer, ELDPServer::kKindInterface), 3u);
    EXPECT_EQ(ELDPServer::GetIdOfKind(peer, ELDPServer::kKindTargetedPeer), 4u);
    EXPECT_EQ(ELDPServer::GetIdOfKind(peer, ELDPServer::kKindTargetedPeerList), 1u) << "a list kind: its tag";
    EXPECT_EQ(ELDPServer::GetIdOfKind(peer, ELDPServer::kKindAtmLabelRange), 0u);
    EXPECT_EQ(ELDPServer::GetIdOfKind(Path({0, 1, 7, 1}), ELDPServer::kKindInterface), 0u) << "not reached";
}

TEST(LdpServerPaths, ExactAndPrefixLookups)
{
    ELDPServer root = Tree();
    const ELDPRouter* router = root.GetRouters().GetByID(7);
    const struct {
        std::vector<uint32_t> path;
        bool exact, prefix;
    } routers[] = {
        {{0, 1, 7}, true, true},
        {{9, 1, 7}, true, true},
        {{0, 1, 7, 2, 3}, false, true},
        {{0, 1, 8}, false, false},
        {{0, 2, 7}, false, false},
        {{0, 1}, false, false},
    };
    for (const auto& c : routers) {
        const EmProto_EComponentId p = Path(c.path);
        EXPECT_EQ(root.GetRouter(p, ELDPServer::kMatchExact) == router, c.exact) << p.ToString();
        EXPECT_EQ(root.GetRouter(p, ELDPServer::kMatchPrefix) == router, c.prefix) << p.ToString();
    }
    EXPECT_EQ(root.GetIncludeIpFecRangeList(Path({0, 1, 7})), &router->GetIncludeIpFecRanges());
    EXPECT_EQ(root.GetIncludeIpFecRangeList(Path({0, 1, 7, 9})), &router->GetIncludeIpFecRanges());
    EXPECT_EQ(root.GetIncludeIpFecRangeList(Path({0, 1, 7, 2})), nullptr);
    EXPECT_EQ(root.GetIncludeIpFecRangeList(Path({0, 1, 7, 9, 1}), ELDPServer::kMatchExact), nullptr);
    EXPECT_EQ(root.GetIncludeIpFecRangeList(Path({0, 1, 7, 9, 1}), ELDPServer::kMatchPrefix),
              &router->GetIncludeIpFecRanges());
    EXPECT_EQ(root.GetRouterList(Path({0}), ELDPServer::kMatchExact), &root.GetRouters());
    EXPECT_EQ(root.GetRouterList(Path({0, 1}), ELDPServer::kMatchExact), &root.GetRouters());
    EXPECT_EQ(root.GetRouterList(Path({0, 2}), ELDPServer::kMatchPrefix), nullptr);
}

// Each look-up finds its object by its own path, and by that path only.
TEST(LdpServerPaths, EveryLookupFindsItsObject)
{
    ELDPServer root = Tree();
    ELDPRouter& r = *root.GetRouters().GetByID(7);
    ELDPInterface& i = *r.GetInterfaces().GetByID(3);
    EVPN::ConfigL2VCRange& vc = *r.GetL2InterfaceRanges().GetByID(1)->GetVCRanges().GetByID(1);
    ELDPMulticastLeafRange& leaf = *r.GetMulticastLeafRanges().GetByID(1);
    ELDPMulticastRootRange& rr = *r.GetMulticastRootRanges().GetByID(1);
    const int exact = ELDPServer::kMatchExact;
    const struct {
        std::vector<uint32_t> path;
        const void* found;
        const void* object;
    } cases[] = {
        {{0, 1, 7, 1, 3}, root.GetInterface(Path({0, 1, 7, 1, 3}), exact), &i},
        {{0, 1, 7, 1, 3, 1, 1}, root.GetTargetedPeer(Path({0, 1, 7, 1, 3, 1, 1}), exact), i.FindTargetedPeer(1)},
        {{0, 1, 7, 1, 3, 10, 1}, root.GetAtmLabelRange(Path({0, 1, 7, 1, 3, 10, 1})), i.FindAtmLabelRange(1)},
        {{0, 1, 7, 2, 1}, root.GetAdvertisingFecRange(Path({0, 1, 7, 2, 1}), exact),
         r.GetAdvertisingFecRanges().GetByID(1)},
        {{0, 1, 7, 3, 1}, root.GetRequestingFecRange(Path({0, 1, 7, 3, 1}), exact),
         r.GetRequestingFecRanges().GetByID(1)},
        {{0, 1, 7, 9, 1}, root.GetIncludeIpFecRange(Path({0, 1, 7, 9, 1})), r.FindIncludeIpFecRange(1)},
        {{0, 1, 7, 6, 1}, root.GetL2InterfaceRange(Path({0, 1, 7, 6, 1})), r.FindL2InterfaceRange(1)},
        {{0, 1, 7, 6, 1, 3, 1}, root.GetL2VCRange(Path({0, 1, 7, 6, 1, 3, 1}), exact), &vc},
        {{0, 1, 7, 6, 1, 3, 1, 17, 1}, root.GetL2VplsMacRange(Path({0, 1, 7, 6, 1, 3, 1, 17, 1})),
         vc.GetVplsMacRanges().GetByID(1)},
        {{0, 1, 7, 6, 1, 3, 1, 20, 1}, root.GetL2MacVlanRange(Path({0, 1, 7, 6, 1, 3, 1, 20, 1})),
         vc.GetMacVlanRanges().GetByID(1)},
        {{0, 1, 7, 6, 1, 3, 1, 24, 1}, root.GetL2IPRange(Path({0, 1, 7, 6, 1, 3, 1, 24, 1})),
         vc.GetIpRanges().GetByID(1)},
        {{0, 1, 7, 6, 1, 3, 1, 57, 1}, root.GetL2VCMultiSegment(Path({0, 1, 7, 6, 1, 3, 1, 57, 1}), exact),
         vc.GetMultiSegments().GetByID(1)},
        {{0, 1, 7, 19, 1}, root.GetMulticastLeafRange(Path({0, 1, 7, 19, 1}), exact), &leaf},
        {{0, 1, 7, 19, 1, 9, 1}, root.GetLeafTrafficRange(Path({0, 1, 7, 19, 1, 9, 1}), exact),
         leaf.FindTrafficRange(1)},
        {{0, 1, 7, 19, 1, 10, 2}, root.GetLeafOpaqueValue(Path({0, 1, 7, 19, 1, 10, 2}), exact),
         leaf.FindOpaqueValue(2)},
        {{0, 1, 7, 20, 1}, root.GetMulticastRootRange(Path({0, 1, 7, 20, 1}), exact), &rr},
        {{0, 1, 7, 20, 1, 7, 1}, root.GetRootTrafficRange(Path({0, 1, 7, 20, 1, 7, 1}), exact),
         rr.FindTrafficRange(1)},
        {{0, 1, 7, 20, 1, 8, 1}, root.GetRootOpaqueValue(Path({0, 1, 7, 20, 1, 8, 1}), exact), rr.FindOpaqueValue(1)},
    };
    for (const auto& c : cases) {
        EXPECT_NE(c.object, nullptr) << Path(c.path).ToString();
        EXPECT_EQ(c.found, c.object) << Path(c.path).ToString();
    }
    // A wrong tag, a missing ID, an ID not held.
    EXPECT_EQ(root.GetInterface(Path({0, 1, 7, 2, 3}), exact), nullptr);
    EXPECT_EQ(root.GetInterface(Path({0, 1, 7, 1}), ELDPServer::kMatchPrefix), nullptr);
    EXPECT_EQ(root.GetInterface(Path({0, 1, 7, 1, 4}), exact), nullptr);
    EXPECT_EQ(root.GetLeafOpaqueValue(Path({0, 1, 7, 20, 1, 10, 1}), exact), nullptr) << "a root range's path";
    EXPECT_EQ(root.GetTargetedPeerList(Path({0, 1, 7, 1, 3}), exact), &i.GetTargetedPeers());
    EXPECT_EQ(root.GetL2VCMultiSegmentList(Path({0, 1, 7, 6, 1, 3, 1, 57})), &vc.GetMultiSegments());
    EXPECT_EQ(root.GetRootOpaqueValueList(Path({0, 1, 7, 20, 1, 8}), exact), &rr.GetOpaqueValues());
}
