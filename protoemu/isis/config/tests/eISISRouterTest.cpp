// The router's setters and their bounds, its system-ID operations, the
// preparations for the emulation modes, Reset and copies, and the lists it
// owns.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "eISISRouter.h"
#include "eISISRouterList.h"
#include "eISISServer.h"
#include "isisRouterTestSupport.h"

using namespace isisroutertest;
using isisconfigtest::Blob;

namespace {

// Gives null when the ID is unknown or the entry isn't an IS-IS router. Most callers dereference
// the result at once, so they must have added the router first.
EISISRouter* RouterIn(EISISServer& server, uint32_t id)
{
    return dynamic_cast<EISISRouter*>(server.GetRouterList().GetByID(id));
}

}  // namespace

// Sets one value out of range per row and checks what is stored; the router IDs, which are byte
// strings, are checked after the loop.
TEST(ISISRouter, SettersBoundTheirValues)
{
    // The getter widens to 64 bits so that numbers, sizes and flags fit one table. The stored
    // values are never negative here, so the widening loses nothing.
    struct Case {
        const char* what;
        std::function<void(EISISRouter&)> set;
        std::function<uint64_t(const EISISRouter&)> get;
        uint64_t stored;
    };
    // Both ends are covered: a CSNP interval of 0 becomes 1 and one of 70000000 becomes 65535000.
    // Out-of-range input is pulled to the nearest bound, not refused, and the setter reports
    // nothing.
    const std::vector<Case> cases = {
        {"max areas 300", [](EISISRouter& r) { r.SetMaxAreaAddresses(300); },
         [](const EISISRouter& r) { return r.GetMaxAreaAddresses(); }, 254},
        {"max areas -5", [](EISISRouter& r) { r.SetMaxAreaAddresses(-5); },
         [](const EISISRouter& r) { return r.GetMaxAreaAddresses(); }, 0},
        {"host name", [](EISISRouter& r) { r.SetHostName(std::string(300, 'h')); },
         [](const EISISRouter& r) { return r.GetHostName().size(); }, 255},
        {"csnp 0", [](EISISRouter& r) { r.SetCsnpInterval(0); }, [](const EISISRouter& r) { return r.GetCsnpInterval(); },
         1},
        {"csnp high", [](EISISRouter& r) { r.SetCsnpInterval(70000000); },
         [](const EISISRouter& r) { return r.GetCsnpInterval(); }, 65535000},
        {"psnp", [](EISISRouter& r) { r.SetPsnpInterval(70000); }, [](const EISISRouter& r) { return r.GetPsnpInterval(); },
         60000},
        {"lsp transmit", [](EISISRouter& r) { r.SetLspTransmitInterval(0); },
         [](const EISISRouter& r) { return r.GetLspTransmitInterval(); }, 1},
        {"lsp retransmit", [](EISISRouter& r) { r.SetLspRetransmitInterval(60001); },
         [](const EISISRouter& r) { return r.GetLspRetransmitInterval(); }, 60000},
        {"burst", [](EISISRouter& r) { r.SetLspBurstSize(0); }, [](const EISISRouter& r) { return r.GetLspBurstSize(); },
         1},
        {"layer-2 value 1", [](EISISRouter& r) { r.SetLayer2Value1(0x10000); },
         [](const EISISRouter& r) { return r.GetLayer2Value1(); }, 0xFFFF},
        {"layer-2 value 2", [](EISISRouter& r) { r.SetLayer2Value2(0); },
         [](const EISISRouter& r) { return r.GetLayer2Value2(); }, 1},
        {"layer-2 value 4", [](EISISRouter& r) { r.SetLayer2Value4(256); },
         [](const EISISRouter& r) { return r.GetLayer2Value4(); }, 255},
        {"mode bits",
         [](EISISRouter& r) {
             // Clears the default flags first, so the result depends only on the calls below:
             // 0x80, then 0x81, then 0x80 again once 0x01 is taken away. Clearing one flag mustn't
             // touch the other.
             r.SetModeFlags(0);
             r.SetModeFlag(0x80, true);
             r.SetModeFlag(0x01, true);
             r.SetModeFlag(0x01, false);
         },
         [](const EISISRouter& r) { return r.GetModeFlags(); }, 0x80},
    };
    for (const Case& c : cases) {
        // A new router for each row keeps one setter's effect out of the next check.
        EISISRouter r;
        c.set(r);
        EXPECT_EQ(c.get(r), c.stored) << c.what;
    }
    EISISRouter r;
    // Router IDs are fixed at four bytes and aligned to the right: five bytes lose the first, and
    // a single 9 gets three zeros in front.
    r.SetTeRouterId(Blob({1, 2, 3, 4, 5}));
    r.SetSrRouterId(Blob({9}));
    EXPECT_EQ(r.GetTeRouterId(), Blob({2, 3, 4, 5}));
    EXPECT_EQ(r.GetSrRouterId(), Blob({0, 0, 0, 9}));
}

TEST(ISISRouter, MetricStyleAndLifetime)
{
    EISISRouter r;
    EXPECT_FALSE(r.IsWideMetricInUse());
    // Traffic engineering puts wide metrics in use without setting the wide-metric flag, so code
    // that needs the effective style must ask IsWideMetricInUse, not IsWideMetric.
    r.SetTEEnabled(true);
    EXPECT_FALSE(r.IsWideMetric());
    EXPECT_TRUE(r.IsWideMetricInUse());
    r.SetLspLifetime(70000);
    EXPECT_EQ(r.GetLspLifetime(), 65535u);
}

TEST(ISISRouter, SystemIdFollowsItsLength)
{
    struct Case {
        int32_t length;
        bool accepted;
        std::vector<unsigned char> id;
    };
    // A longer length puts zeros in front and a shorter one drops leading bytes, so the last bytes
    // of the ID survive. Lengths 0, 9 and -1 are refused, and the ID stays as it was.
    const Case cases[] = {
        {8, true, {0, 0, 1, 2, 3, 4, 5, 6}},
        {4, true, {3, 4, 5, 6}},
        {0, false, {1, 2, 3, 4, 5, 6}},
        {9, false, {1, 2, 3, 4, 5, 6}},
        {-1, false, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        EISISRouter r;
        r.SetSystemId(Blob({1, 2, 3, 4, 5, 6}));
        EXPECT_EQ(r.SetSystemIdLength(c.length), c.accepted) << c.length;
        EXPECT_EQ(r.GetSystemId(), Blob(c.id)) << c.length;
        // A refused length leaves the default of 6 in force.
        EXPECT_EQ(r.GetSystemIdLength(), c.accepted ? c.length : 6);
    }
    EISISRouter r;
    // Seven bytes against the default length of six: the leading 1 is dropped. The next interface
    // address is then the ID plus one, as the router has no interfaces yet.
    r.SetSystemId(Blob({1, 2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(r.GetSystemId(), Blob({2, 3, 4, 5, 6, 7}));
    EXPECT_EQ(r.NextInterfaceAddress(), Blob({2, 3, 4, 5, 6, 8}));
}

TEST(ISISRouter, SpbPreparationMakesTheSystemIdAnIndividualAddress)
{
    // The lowest bit of the first byte marks a group address, so an individual address needs it
    // even. 1 becomes 2, 2 is already even and stays, and 0xFF becomes 0 without a carry into the
    // other bytes.
    for (const auto& [before, after] : {std::pair{Blob({1, 2, 3, 4, 5, 6}), Blob({2, 2, 3, 4, 5, 6})},
                                        std::pair{Blob({2, 2, 3, 4, 5, 6}), Blob({2, 2, 3, 4, 5, 6})},
                                        std::pair{Blob({0xFF, 2, 3, 4, 5, 6}), Blob({0, 2, 3, 4, 5, 6})}}) {
        EISISRouter r;
        r.SetSystemId(before);
        // The preparation does more than fix the ID: it also leaves one area address, turns wide
        // metrics on and allows three area addresses.
        r.PrepareSpb(true);
        EXPECT_EQ(r.GetSystemId(), after);
        EXPECT_EQ(r.GetAreaAddressList().Count(), 1u);
        EXPECT_TRUE(r.IsWideMetric());
        EXPECT_EQ(r.GetMaxAreaAddresses(), 3);
    }
}

// Sets up one base VID range that follows the system ID and one that doesn't, then changes the ID
// in SPB mode and again outside it.
TEST(ISISRouter, SystemIdInSpbModeMovesTheBaseVidRangesThatFollowIt)
{
    EISISServer server;
    server.SetEmulationMode(EISISServer::kModeSpb);
    server.AddRouter(EISISRouter());
    // The reference points at the router inside the server's list; the one passed to AddRouter was
    // only a source for the copy.
    EISISRouter& r = *RouterIn(server, 1);
    EISISSPBTopologyRanges range;
    range.AddBaseVidRange(EISISSPBBaseVIDRange());
    ASSERT_EQ(r.AddSPBTopologyRange(range), 1u);
    // Taken from the range the router stores. Adding to the local range at this point would change
    // nothing in the router.
    EISISSPBBaseVIDRangeList& vids = r.GetSPBTopologyRanges().GetByID(1)->GetBaseVidRanges();
    EISISSPBBaseVIDRange other;
    // The flag is switched off through the range's own edit path, by reading a 0 for that field.
    // With it off, the range keeps its MAC address when the system ID changes.
    EmProto_EArchive off = lstest::Reader("0 ");
    const EmProto_eHal::FieldPath flag{EISISSPBBaseVIDRange::kFieldSpareFlag3};
    other.ProcessEdit(flag.begin(), flag.end(), off);
    vids.AddCopy(other);

    const std::vector<EISISRouter*> routers{&r};
    EmProto_EArchive ar = lstest::Reader(BlobBytes({0x0A, 0, 0, 0, 0, 7}));
    // The change goes through the field edit, so the ranges must follow an edited ID just as they
    // follow one set directly.
    EXPECT_TRUE(EISISRouter::ApplyFieldEdit(routers, {0, 5}, ar));
    EXPECT_EQ(vids.GetByID(1)->GetBMac().ToString(), "0a:00:00:00:00:07");
    // The second range has the flag off and still shows its old address.
    EXPECT_EQ(vids.GetByID(2)->GetBMac().ToString(), "00:00:00:00:00:01");

    // Outside SPB mode the ranges no longer follow: the ID now ends in 8 while the first range
    // keeps the 7 it got before.
    server.SetEmulationMode(EISISServer::kModeIsis);
    r.SetSystemId(Blob({0x0A, 0, 0, 0, 0, 8}));
    EXPECT_EQ(vids.GetByID(1)->GetBMac().ToString(), "0a:00:00:00:00:07");
}

TEST(ISISRouter, AssignUniqueSystemIdStepsPastTheIdsInUse)
{
    EISISRouter r;
    r.AddInterface(EISISInterface());
    r.AddInterface(EISISInterface());
    const EISISRouter::SystemIdSet inUse = {Blob({0, 0, 0, 0, 0, 1}), Blob({0, 0, 0, 1, 0, 1})};
    // The search steps by 0x10000. The wanted ID is in use, one step gives 00 00 00 01 00 01,
    // which is in use too, and the second step gives the free 00 00 00 02 00 01.
    r.AssignUniqueSystemId(Blob({0, 0, 0, 0, 0, 1}), inUse);
    EXPECT_EQ(r.GetSystemId(), Blob({0, 0, 0, 2, 0, 1}));

    // A two-byte ID never moves by the step: the search ends all the same.
    EISISRouter shortId;
    ASSERT_TRUE(shortId.SetSystemIdLength(2));
    // The step of 0x10000 lies above the two bytes of this ID, so every candidate equals the
    // first. The result is the requested ID even though the set contains it.
    shortId.AssignUniqueSystemId(Blob({0, 1}), {Blob({0, 1})});
    EXPECT_EQ(shortId.GetSystemId(), Blob({0, 1}));
}

// Interface addresses are counted on from the system ID, in the order of the interfaces.
TEST(ISISRouter, InterfacesTakeTheFollowingAddresses)
{
    EISISRouter r;
    r.AddInterface(EISISInterface());
    r.AddInterface(EISISInterface());
    // The interfaces already exist when the ID is assigned, so their addresses must be renewed
    // along with it.
    r.AssignUniqueSystemId(Blob({0, 0, 0, 0, 0, 1}), {Blob({0, 0, 0, 0, 0, 1}), Blob({0, 0, 0, 1, 0, 1})});
    const auto* first = dynamic_cast<const EISISInterface*>(r.GetInterfaceById(1));
    const auto* second = dynamic_cast<const EISISInterface*>(r.GetInterfaceById(2));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // The system ID ends in 1, so the two interfaces get 2 and 3, and the next one to be added
    // would get 4.
    EXPECT_EQ(first->GetMacAddress(), Blob({0, 0, 0, 2, 0, 2}));
    EXPECT_EQ(second->GetMacAddress(), Blob({0, 0, 0, 2, 0, 3}));
    EXPECT_EQ(r.NextInterfaceAddress(), Blob({0, 0, 0, 2, 0, 4}));
}

// The interface asks the router's server for the mode: layer-2 modes run
// level 1 only, DCE and SPB on point-to-point circuits, TRILL with the
// three-way handshake on point-to-point circuits.
TEST(ISISRouter, InterfaceSettersFollowTheMode)
{
    // Both modes limit the level to 1 but differ in the network type: SPB turns type 2 into 1,
    // while TRILL accepts either type.
    for (uint8_t mode : {EISISServer::kModeSpb, EISISServer::kModeTrill}) {
        EISISServer server;
        server.AddRouter(EISISRouter());
        RouterIn(server, 1)->AddInterface(EISISInterface());
        // The interface is added before the mode is set, so its setters have to look up the mode
        // when called, not remember it from when the interface was made.
        server.SetEmulationMode(mode);
        auto* iface = dynamic_cast<EISISInterface*>(RouterIn(server, 1)->GetInterfaceList().GetByID(1));
        ASSERT_NE(iface, nullptr);
        // The setter quietly stores 1 instead of refusing, so a caller that needs the real level
        // has to read it back.
        iface->SetLevel(2);
        EXPECT_EQ(iface->GetLevel(), 1);
        iface->SetNetworkType(2);
        EXPECT_EQ(iface->GetNetworkType(), mode == EISISServer::kModeSpb ? 1 : 2);
        iface->SetNetworkType(1);
        EXPECT_EQ(iface->GetNetworkType(), 1);
    }
}

// Level metrics above the narrow maximum read as 63 under narrow metrics
// and at most 0xFFFFFF under wide ones (RFC 5305, 3.7).
TEST(ISISRouter, InterfaceMetricCaps)
{
    EISISRouter r;
    r.AddInterface(EISISInterface());
    auto* iface = dynamic_cast<EISISInterface*>(r.GetInterfaceList().GetByID(1));
    ASSERT_NE(iface, nullptr);
    // 64 is the first value above the narrow limit. The cap applies when the metric is read: the
    // stored 64 shows as 63 now and as 64 once wide metrics are on.
    iface->GetLevel2Info().SetMetric(64);
    EXPECT_EQ(iface->GetMetric(), 63u);
    r.SetWideMetric(true);
    EXPECT_EQ(iface->GetMetric(), 64u);
    // One above the 24-bit maximum, so even with wide metrics it reads as 0xFFFFFF.
    iface->GetLevel2Info().SetMetric(0x1000000);
    EXPECT_EQ(iface->GetMetric(), 0xFFFFFFu);
}

// Takes one router through the modes in turn. The order matters, since each step starts from what
// the previous preparation left behind.
TEST(ISISRouter, TrillThenLayer3Preparations)
{
    EISISServer server;
    // Switches on what the TRILL preparation has to clear (graceful restart, multi-topology,
    // layer-2 topology) along with what it has to leave on (MTU probing and TRILL OAM).
    EISISRouter source;
    source.SetGracefulRestart(true);
    source.SetMultiTopologyEnabled(true);
    source.SetMtuProbing(true);
    source.SetTrillOam(true);
    source.SetLayer2Topology(true);
    EISISL2Grid grid;
    // Set so that the test can see the preparation reach into the router's layer-2 grids as well.
    grid.SetSpareFlag23(true);
    source.AddL2Grid(grid);
    server.AddRouter(source);
    // The same router object is used for the rest of the test: a mode change alters the routers in
    // place and doesn't replace them.
    EISISRouter& r = *RouterIn(server, 1);

    // Setting the mode on the server prepares its routers at once; no further call is needed. The
    // area list shrinks to a single one-byte area of zero.
    server.SetEmulationMode(EISISServer::kModeTrill);
    EXPECT_EQ(r.GetModeFlags(), 0x8F);
    EXPECT_EQ(r.GetMaxAreaAddresses(), 1);
    ASSERT_EQ(r.GetAreaAddressList().Count(), 1u);
    EXPECT_EQ(*r.GetAreaAddressList().Begin(), Blob({0}));
    EXPECT_TRUE(r.IsWideMetric());
    EXPECT_FALSE(r.GetGracefulRestart());
    EXPECT_FALSE(r.GetHelloPadding());
    EXPECT_FALSE(r.IsMultiTopologyEnabled());
    EXPECT_FALSE(r.IsLayer2Topology());
    EXPECT_TRUE(r.GetMtuProbing());
    EXPECT_TRUE(r.IsTrillOam());
    EXPECT_FALSE(r.GetL2GridAt(0)->GetSpareFlag23());

    // Going back restores the layer-3 defaults for flags, area and metric style, and switches off
    // MTU probing and TRILL OAM, which TRILL had left on.
    server.SetEmulationMode(EISISServer::kModeIsis);
    EXPECT_EQ(r.GetModeFlags(), 0x30);
    EXPECT_EQ(r.GetMaxAreaAddresses(), 3);
    ASSERT_EQ(r.GetAreaAddressList().Count(), 1u);
    EXPECT_EQ(*r.GetAreaAddressList().Begin(), Blob({0x49, 0, 1}));
    EXPECT_FALSE(r.IsWideMetric());
    EXPECT_TRUE(r.GetHelloPadding());
    EXPECT_FALSE(r.GetMtuProbing());
    EXPECT_FALSE(r.IsTrillOam());

    server.SetEmulationMode(EISISServer::kModeDce);
    EXPECT_EQ(r.GetModeFlags(), 0x0F);
    EXPECT_EQ(r.GetMaxAreaAddresses(), 1);
    server.SetEmulationMode(EISISServer::kModeSpb);
    EXPECT_EQ(r.GetModeFlags(), 0x40);
    // The server stores a mode it has no preparation for, but the router is left as the SPB
    // preparation set it.
    server.SetEmulationMode(9);
    EXPECT_EQ(r.GetModeFlags(), 0x40);
    EXPECT_EQ(server.GetEmulationMode(), 9);
}

namespace {

// A router with an item in every list and settings away from the defaults.
EISISRouter FullRouter()
{
    EISISRouter r;
    r.SetLocalId(5);
    r.SetEnabled(true);
    r.SetSystemId(Blob({1, 2, 3, 4, 5, 6}));
    r.SetHostName("full");
    r.SetCsnpInterval(4000);
    r.AddSrgbRange(16000, 8000);
    r.AddSrAlgorithm(1);
    r.AddInterface(EISISInterface());
    r.AddRouteRange(EISISRouteRange());
    r.AddGrid(EIsisGrid());
    r.AddMulticastMacRange(EISISMulticastMacRange());
    r.AddUnicastMacRange(EISISUnicastMacRange());
    r.AddFirstGroupRange(EISISGroupRange());
    r.AddSecondGroupRange(EISISGroupRange());
    r.AddL2Grid(EISISL2Grid());
    r.AddL2TopologyRange(EISISL2TopologyRanges());
    r.AddSPBTopologyRange(EISISSPBTopologyRanges());
    r.AddSPBMNetworkRange(EISISSPBMNetworkRange());
    r.AddFirstMappingServer(EISISSRMappingServer());
    r.AddSecondMappingServer(EISISSRMappingServer());
    r.AddSRv6Locator(EISISSRv6LocatorEntry());
    r.AddFlexAlgorithm(EISISRouterFlexAlgo());
    r.AddBierSubDomain(EISISBierSubDomain());
    r.AddCustomTlvs(EISISRouterCustomTLVs());
    r.AddNetworkTopology(EISISNetworkTopology());
    r.AddInterestedVlanRange(EISISL2InterestedVLANRanges());
    // The ping is a part of the router rather than a list entry, so it is changed in place.
    r.GetTrillOamPing().hopCount = 3;
    return r;
}

}  // namespace

TEST(ISISRouter, ResetEmptiesEveryListAndRestoresEveryDefault)
{
    EISISRouter r = FullRouter();
    // A second topology makes sure Reset empties a list of several items.
    r.AddNetworkTopology(EISISNetworkTopology());
    r.Reset();
    EISISRouter fresh;
    // Comparing archives covers all archived settings and lists at once, so a new archived field
    // that Reset forgets would fail here, provided FullRouter gives it a non-default value.
    EXPECT_EQ(Bytes(r), Bytes(fresh));
    // The link back to the router is checked separately from the archives: Reset must leave the
    // ping pointing at its own router.
    EXPECT_EQ(r.GetTrillOamPing().GetRouter(), &r);
}

TEST(ISISRouter, CopiesAreIndependent)
{
    EISISRouter source = FullRouter();
    // The topologies are left out because a copy of their node routes drops IDs and enabled flags,
    // which would make the archives differ.
    source.GetNetworkTopologies().Clear();
    EISISRouter copy(source);
    EISISRouter assigned;
    assigned = source;
    // The pointer is to the base type, but the object behind it is an IS-IS router, so the
    // constructor has to copy the IS-IS part too.
    EISISRouter made(static_cast<const ELSRouter*>(&source));
    for (EISISRouter* r : {&copy, &assigned, &made}) {
        EXPECT_EQ(Bytes(*r), Bytes(source));
        // Items must name the router that holds them now. A copied pointer to the source would
        // look right in the archive and dangle once the source is gone.
        EXPECT_EQ(r->GetGridAt(0)->GetRouter(), r);
        // The argument here is an ID, which starts at 1, whereas the At getters take a position
        // from 0.
        EXPECT_EQ(r->GetFirstMappingServer(1)->GetRouter(), r);
        EXPECT_EQ(r->GetCustomTlvsAt(0)->GetRouter(), r);
        EXPECT_EQ(r->GetTrillOamPing().GetRouter(), r);
    }
    // The source changes after the copies were made: a new grid shows whether a list is shared,
    // and a changed value whether an item is.
    source.AddGrid(EIsisGrid());
    source.GetFirstMappingServer(1)->sidValue = 77;
    for (EISISRouter* r : {&copy, &assigned, &made}) {
        EXPECT_EQ(r->GetGrids().Size(), 1u);
        EXPECT_EQ(r->GetFirstMappingServer(1)->sidValue, 0u);
    }

    // A plain link-state router gives only its base part.
    ELSRouter plain;
    plain.SetLocalId(9);
    EISISRouter fromPlain(&plain);
    EXPECT_EQ(fromPlain.GetLocalId(), 9u);
    // The IS-IS settings, which a plain router can't supply, stay at their defaults, here a CSNP
    // interval of 10000.
    EXPECT_EQ(fromPlain.GetCsnpInterval(), 10000u);
}

TEST(ISISRouter, ItemListsAndTheirPaths)
{
    EISISServer server;
    server.AddRouter(EISISRouter());
    server.AddRouter(EISISRouter());
    // The second router is used so that its ID, 2, can be told apart in the paths from the 1
    // before it.
    EISISRouter& r = *RouterIn(server, 2);
    EXPECT_EQ(r.AddGrid(EIsisGrid()), 1u);
    EXPECT_EQ(r.AddGrid(EIsisGrid()), 2u);
    EXPECT_TRUE(r.EraseGrid(1));
    EXPECT_FALSE(r.EraseGrid(1));
    // ID 1 is free again but isn't reused; positions close up, so position 1 now holds ID 3.
    EXPECT_EQ(r.AddGrid(EIsisGrid()), 3u);
    EmProto_EMultiComponentId ids;
    r.CollectGridIds(ids);
    // The grids share the prefix 0, 1, 2, 10, where 2 is the router's ID and 10 stands for the
    // grid list. The erased ID 1 is missing from the last component.
    EXPECT_TRUE(ids == EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1, 2, 10}, {2, 3}));
    // A grid path has exactly five components with 10 in the fourth place. 43 belongs to the
    // layer-2 grids, and a sixth component points inside a grid, so both are rejected.
    EXPECT_TRUE(EISISRouter::IsGridPath(isisconfigtest::Path({0, 1, 2, 10, 1})));
    EXPECT_FALSE(EISISRouter::IsGridPath(isisconfigtest::Path({0, 1, 2, 43, 1})));
    EXPECT_FALSE(EISISRouter::IsGridPath(isisconfigtest::Path({0, 1, 2, 10, 1, 5})));
    EXPECT_EQ(r.GetGridAt(1)->GetLocalId(), 3u);
    // A position past the end gives null, so callers can stop there without asking for the size.
    EXPECT_EQ(r.GetGridAt(2), nullptr);

    EXPECT_EQ(r.AddL2Grid(EISISL2Grid()), 1u);
    EmProto_EMultiComponentId l2;
    r.CollectL2GridIds(l2);
    EXPECT_TRUE(l2 == EmProto_EMultiComponentId(std::vector<uint32_t>{0, 1, 2, 43}, {1}));

    // Only the first layer-2 topology range may leave its topology unset.
    EXPECT_EQ(r.AddL2TopologyRange(EISISL2TopologyRanges(0)), 1u);
    // IDs start at 1, so 0 is free to mean refused. The refused range uses up no ID, as the next
    // one gets 2.
    EXPECT_EQ(r.AddL2TopologyRange(EISISL2TopologyRanges(0)), 0u);
    EXPECT_EQ(r.AddL2TopologyRange(EISISL2TopologyRanges(4)), 2u);

    EXPECT_EQ(r.AddNetworkTopology(EISISNetworkTopology()), 1u);
    EmProto_EComponentId path;
    r.GetNetworkTopologyAt(0)->GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2, 44, 1}));
    // The data answers with the path of its topology, not one of its own. The path object still
    // holds the earlier result, so the call must replace its contents, not append to them.
    r.GetNetworkTopologyAt(0)->GetData().GetComponentId(path);
    EXPECT_EQ(path.AsVector(), (std::vector<uint32_t>{0, 1, 2, 44, 1}));
    // A router without interfaces has none that runs both levels.
    EXPECT_FALSE(r.HasLevel12Interface());
}

// A swap of two routers leaves each its own TRILL OAM ping, which takes the
// other's settings, and the items of each list name the router that holds
// them now; a reset leaves the router its ping.
TEST(ISISRouter, SwapLeavesEachSideItsPingAndItsItems)
{
    EISISRouter a;
    EISISRouter b;
    // The two routers get different lists, so a list that failed to change sides would show up on
    // either of them.
    a.AddGrid(EIsisGrid());
    a.AddCustomTlvs(EISISRouterCustomTLVs());
    b.AddNetworkTopology(EISISNetworkTopology());
    // Only a's ping gets a timeout that isn't the default, which makes it possible to follow the
    // settings across the swap.
    a.GetTrillOamPing().SetTimeout(1234);
    a.Swap(b);
    // The ping objects stay with their routers and only their settings change places, so each must
    // still point to its own router.
    EXPECT_EQ(a.GetTrillOamPing().GetRouter(), &a);
    EXPECT_EQ(b.GetTrillOamPing().GetRouter(), &b);
    EXPECT_EQ(b.GetTrillOamPing().timeoutMs, 1234);
    EXPECT_NE(a.GetTrillOamPing().timeoutMs, 1234);
    ASSERT_NE(b.GetGridAt(0), nullptr);
    // Swapping the lists alone would leave the grid pointing to a, so the items have to be given
    // their new router as part of the swap.
    EXPECT_EQ(b.GetGridAt(0)->GetRouter(), &b);
    ASSERT_NE(b.GetCustomTlvsAt(0), nullptr);
    EXPECT_EQ(b.GetCustomTlvsAt(0)->GetRouter(), &b);
    ASSERT_NE(a.GetNetworkTopologyAt(0), nullptr);
    EXPECT_EQ(a.GetNetworkTopologyAt(0)->GetRouter(), &a);
    // Nothing of a's old grid list stays behind, since b had none to give.
    EXPECT_EQ(a.GetGridAt(0), nullptr);
    // Reset after a swap must return the received timeout to its default and empty the received
    // lists, yet keep the ping attached to b.
    b.Reset();
    EXPECT_EQ(b.GetTrillOamPing().GetRouter(), &b);
    EXPECT_NE(b.GetTrillOamPing().timeoutMs, 1234);
    EXPECT_EQ(b.GetGridAt(0), nullptr);
}
