// The bytes the BGP handler hands its link for configuration events on
// ranges already in the tree, pinned frame by frame: a modify of a
// neighbour range sends the range's peer pair, its own attributes, its
// peers, its subtree and its filters; a modify of a route range that range
// and its attributes. Each case also with the trace at its lowest debug
// level, whose lines (the dumps, the headers' hex) are pinned too; the
// frames are the same at either level.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include "bgpHandlerLab.h"
#include "eAnyIpRouteRange.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPRouteConfig.h"
#include "eConfigEventBGP.h"
#include "learnedRelayGolden.h"
#include "versionedDaemonTestSupport.h"

using namespace bgp_handler_test;
using namespace EBGP;

namespace bgp_modify_golden_test {

using Ids = std::vector<uint32_t>;
using Family = EmProto_eHal::EmProto_ConfigAddressFamilyId;

EmProto_EIPAddress V4(uint32_t hostOrder)
{
    const uint8_t bytes[4] = {static_cast<uint8_t>(hostOrder >> 24), static_cast<uint8_t>(hostOrder >> 16),
                              static_cast<uint8_t>(hostOrder >> 8), static_cast<uint8_t>(hostOrder)};
    return EmProto_EIPAddress(bytes, EmProto_EIPAddress::kFamilyIPv4);
}

EmProto_EAnyIpRouteRange Routes(uint32_t first, uint32_t mask, uint32_t count)
{
    EmProto_EAnyIpRouteRange routes;
    routes.SetAddress(V4(first));
    routes.SetMasks(mask);
    routes.SetCount(count);
    routes.SetEnabled(true);
    return routes;
}

ConfigRouteRange RouteRange(uint32_t first, uint32_t count)
{
    ConfigRouteRange route;
    route.SetRouteRange(Routes(first, 24, count));
    route.SetEnabled(true);
    return route;
}

// The ranges a case puts in the root (the modified one among them).
using Fill = std::function<void(EBGPServer& root)>;

// A range of the start bench: local and DUT addresses, one route range
// of `count` /24s.
ConfigNeighborRange BenchRange(uint32_t r, uint32_t count)
{
    ConfigNeighborRange range;
    range.SetLocalAddress(V4(0x0A000000 + r));
    range.SetDutAddress(V4(0x0B000000 + r));
    range.SetEnabled(true);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), RouteRange(0x14000000 + (r << 8), count));
    return range;
}

// An external four-byte-AS range with its key, attributes on its route
// ranges, a zero-count range and every kind of filter.
ConfigNeighborRange RichRange()
{
    ConfigNeighborRange range = BenchRange(7, 100);
    range.SetPeerType(ConfigNeighborRange::kPeerExternal);
    range.SetFourByteAs(true);
    range.SetRemoteAs(4200000001u);
    range.SetHoldTime(90);
    range.SetKeepaliveTime(30);
    range.SetAuthenticationType(1);
    range.SetMd5Key("secret");
    range.SetNumberOfPeers(3);
    range.SetLearnedFilters({MakeFamily(1, 1, 1, 0), MakeFamily(2, 1, 0, 0)});
    range.SetCapabilityFilters({MakeFamily(1, 1, 0, 5), MakeFamily(2, 1, 0, 0), MakeFamily(1, 128, 0, 3)});
    ConfigPrefixFilter filter;
    filter.SetAddress(V4(0x0C000000));
    filter.SetPrefixLength(8);
    range.AddPrefixFilter(filter);
    ConfigRouteRange attributed = RouteRange(0x1E000000, 16);
    ConfigAttributes& a = attributed.GetAttributes();
    a.SetCommunitiesPresent(true);
    a.AddCommunity(0xFFFFFF01);
    a.AddCommunity(0x00640032);
    a.SetClusterListPresent(true);
    a.AddClusterId(0x01020304);
    a.SetAsPathPresent(true);
    ConfigASSegment segment;
    segment.SetSegmentEnabled(true);
    segment.SetSegmentType(2);
    segment.AppendAS(65001);
    segment.AppendAS(65002);
    a.AddASSegment(segment);
    a.SetMedPresent(true);
    a.SetMed(50);
    a.SetLocalPrefPresent(true);
    a.SetLocalPref(200);
    ConfigExtendedCommunity extended;
    extended.SetCommunityType(0);
    extended.SetCommunitySubType(2);
    attributed.SetExtendedCommunities({extended});
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), attributed);
    ConfigRouteRange zero = RouteRange(0x28000000, 0);
    zero.SetSendZeroCount(true);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), zero);
    ConfigRouteRange disabled = RouteRange(0x29000000, 4);
    disabled.SetEnabled(false);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetRouteRanges(), disabled);
    return range;
}

// A range whose subtree holds more than route ranges.
ConfigNeighborRange SubtreeRange()
{
    ConfigNeighborRange range = BenchRange(9, 10);
    ConfigMPLSRouteRange mpls;
    mpls.SetRouteRange(Routes(0x32000000, 24, 5));
    mpls.SetEnabled(true);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetMPLSRouteRanges(), mpls);
    ConfigL3Site site;
    ConfigVPNRouteRange vpn;
    vpn.SetRouteRange(Routes(0x33000000, 24, 3));
    vpn.SetEnabled(true);
    EmProto_eHal::ConfigTree::AddCopyOf(site.GetVPNRouteRanges(), vpn);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetL3Sites(), site);
    EmProto_eHal::ConfigTree::AddCopyOf(range.GetOpaqueRouteRanges(), ConfigOpaqueRouteRange());
    return range;
}

// Ten bench ranges, then the rich and the subtree ranges (ids 11, 12).
void TwelveRanges(EBGPServer& root)
{
    root.SetEnabled(true);
    root.GetInternalGlobalConfig().SetLocalAs2(100);
    root.GetExternalGlobalConfig().SetLocalAs2(200);
    root.GetExternalGlobalConfig().SetLocalAs4(4200000000u);
    root.GetExternalGlobalConfig().SetActiveConnect(true);
    for (uint32_t r = 0; r < 10; ++r) root.AddNeighborRange(BenchRange(r, 100));
    root.AddNeighborRange(RichRange());
    root.AddNeighborRange(SubtreeRange());
}

struct Case {
    const char* name;
    int kind;
    Ids parent;
    Ids ids;
};

// The ranges' ids are 1 to 12 in the order added.
const Case kCases[] = {
    {"modify of a bench range", 2, {3}, {5}},
    {"modify of the rich range", 2, {3}, {11}},
    {"modify of the subtree range", 2, {3}, {12}},
    {"modify of two ranges", 2, {3}, {1, 10}},
    {"modify of a range not there", 2, {3}, {99}},
    {"modify of a route range", 2, {3, 11, 1}, {2}},
    {"modify of the zero-count route range", 2, {3, 11, 1}, {3}},
    {"enable of the rich range", 3, {3}, {11}},
    {"disable of a bench range", 4, {3}, {5}},
    {"add of the subtree range", 5, {3}, {12}},
    {"remove of a bench range", 6, {3}, {5}},
};

std::string Hex(const std::vector<uint8_t>& bytes)
{
    std::string text;
    char two[3];
    for (const uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%02x", b);
        text += two;
    }
    return text;
}

std::string IdText(const std::vector<uint32_t>& ids)
{
    std::string text;
    for (const uint32_t id : ids) text += (text.empty() ? "" : ".") + std::to_string(id);
    return text;
}

TEST(BgpModifyGolden, TheFramesOfEachEventAreTheirGoldens)
{
    std::string transcript;
    std::vector<std::vector<std::vector<uint8_t>>> untraced;
    for (const bool traced : {false, true}) {
        for (std::size_t k = 0; k < std::size(kCases); ++k) {
            const Case& c = kCases[k];
            BgpPort lab(21);
            TwelveRanges(lab.Root());
            OvOSProtocolHandler handler(&lab.port, &lab.stats);
            ASSERT_NE(handler.GetTrace(), nullptr);
            handler.GetTrace()->SetLevel(traced ? kTraceLowDebug : 0, false);
            vdtest::RecordingLink link;
            handler.UseLink(&link);
            const std::size_t tracedBefore = lab.host.Traces().size();
            EmProto_eHal::ConfigEventBGP event;
            event.SetCommandType(c.kind);
            event.SetMultiComponentId(EmProto_EMultiComponentId(c.parent, c.ids));
            const int result = handler.HandleConfigEvent(event);
            handler.UseLink(nullptr);
            transcript += std::string("== ") + c.name + (traced ? " (traced)" : "") + ": kind " +
                          std::to_string(c.kind) + " " + IdText(c.parent) + " / " + IdText(c.ids) + " -> " +
                          std::to_string(result) + ", " + std::to_string(link.frames.size()) + " frames\n";
            if (!traced) {
                for (const std::vector<uint8_t>& frame : link.frames) transcript += Hex(frame) + "\n";
                untraced.push_back(link.frames);
                continue;
            }
            EXPECT_EQ(link.frames, untraced[k]) << c.name << ": the same frames at either trace level";
            const std::vector<std::string> traces = lab.host.Traces();
            // Each line without the clock time it begins with.
            static const std::regex clock("^ *[0-9]+:[0-9]+:[0-9]+:");
            for (std::size_t i = tracedBefore; i < traces.size(); ++i) {
                transcript += "trace: " + std::regex_replace(traces[i], clock, "") + "\n";
            }
        }
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/modifyGolden.txt");
}

// What a start sends of one range is what a modify of it sends.
TEST(BgpModifyGolden, AModifySendsWhatTheStartSendsOfTheRange)
{
    for (const uint32_t id : {5u, 11u, 12u}) {
        BgpPort lab(21);
        TwelveRanges(lab.Root());
        OvOSProtocolHandler handler(&lab.port, &lab.stats);
        handler.GetTrace()->SetLevel(0, false);
        vdtest::RecordingLink started, modified;
        handler.UseLink(&started);
        const unsigned bytes =
            handler.SendNeighborRangeOf(*lab.Root().FindNeighborRange(EmProto_EComponentId(Ids{3, id})));
        handler.UseLink(&modified);
        EmProto_eHal::ConfigEventBGP event;
        event.SetCommandType(2);
        event.SetMultiComponentId(EmProto_EMultiComponentId(Ids{3}, {id}));
        EXPECT_EQ(handler.HandleConfigEvent(event), 1);
        handler.UseLink(nullptr);
        EXPECT_EQ(started.frames, modified.frames) << id;
        std::size_t total = 0;
        for (const std::vector<uint8_t>& frame : started.frames) total += frame.size();
        EXPECT_EQ(bytes, total) << id;
    }
}

}  // namespace bgp_modify_golden_test
