// The daemon messages of route ranges, pinned byte by byte: the attribute
// lists (communities, cluster list, AS path) under paths of every length
// the id-list rows know and some they do not, and the peer-pair, route-range
// and MPLS route-range messages of ranges outside a tree, as a large
// configuration's are encoded one after another into one blob.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bgpCodecTestSupport.h"
#include "eAnyIpRouteRange.h"
#include "eBGPConfigASSegment.h"
#include "eBGPConfigAttributes.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessage.h"
#include "eBlob.h"
#include "eComponentId.h"
#include "learnedRelayGolden.h"

// Named: the sources of this program are compiled together.
namespace bgp_message_golden_test {

using EBGP::OvOSMessage;
using bgpcodec_test::V4;

std::string MessageHex(const EmProto_EBlob& blob, unsigned length)
{
    std::string text;
    char two[3];
    for (unsigned i = 0; i < length && i < blob.GetSize(); ++i) {
        std::snprintf(two, sizeof two, "%02x", blob.GetData()[i]);
        text += two;
    }
    return text;
}

EBGP::ConfigAttributes GoldenAttributes(unsigned seed)
{
    EBGP::ConfigAttributes a;
    for (uint32_t c = 0; c < seed % 5; ++c) a.AddCommunity(0xFDE80000 + seed * 16 + c);
    for (uint32_t c = 0; c < seed % 3; ++c) a.AddClusterId(0x0A000000 + seed * 16 + c);
    for (unsigned s = 0; s < 1 + seed % 3; ++s) {
        EBGP::ConfigASSegment seg;
        seg.SetSegmentEnabled(s != 1);
        seg.SetSegmentType(static_cast<uint8_t>(1 + s % 2));
        std::vector<uint32_t> ases;
        for (unsigned k = 0; k <= s + seed % 4; ++k) ases.push_back(65000 + seed * 10 + k);
        seg.SetASNumbers(ases);
        a.AddASSegment(seg);
    }
    return a;
}

EBGP::ConfigRouteRange GoldenRouteRange(unsigned i)
{
    EBGP::ConfigRouteRange range;
    range.SetLocalId(i + 1);
    EmProto_EAnyIpRouteRange ip;
    ip.SetAddress(V4(10, static_cast<uint8_t>(i), static_cast<uint8_t>(i * 3), 0));
    ip.SetMasks(16 + i % 9);
    ip.SetCount(1 + i * 7);
    range.SetRouteRange(ip);
    range.SetAttributes(GoldenAttributes(i));
    range.SetEnabled(i % 2 == 0);
    return range;
}

TEST(BgpMessageGolden, AttributeListsAndRangesOfALargeConfiguration)
{
    std::string transcript;
    EmProto_EBlob blob;
    // The attribute lists: one message of each kind under each path.
    for (unsigned length = 0; length <= 13; ++length) {
        std::vector<uint32_t> ids;
        for (unsigned i = 0; i < length; ++i) ids.push_back(100 * (i + 1) + length);
        const EmProto_EComponentId path(ids);
        const EBGP::ConfigAttributes a = GoldenAttributes(length);
        transcript += "== path of " + std::to_string(length) + "\n";
        unsigned n = OvOSMessage::EncodeCommunitiesMessage(blob, path, a);
        transcript += "communities " + MessageHex(blob, n) + "\n";
        n = OvOSMessage::EncodeClusterListMessage(blob, path, a);
        transcript += "cluster list " + MessageHex(blob, n) + "\n";
        n = OvOSMessage::EncodeAsPathMessage(blob, path, a);
        transcript += "AS path " + MessageHex(blob, n) + "\n";
    }
    // Ranges outside a tree, as a large configuration encodes them.
    for (unsigned i = 0; i < 4; ++i) {
        EBGP::ConfigNeighborRange neighbour;
        neighbour.SetLocalId(i + 1);
        neighbour.SetPeerType(i % 2 == 0 ? EBGP::ConfigNeighborRange::kPeerExternal
                                         : EBGP::ConfigNeighborRange::kPeerInternal);
        neighbour.SetLocalAs(65000 + i);
        neighbour.SetRemoteAs(65100 + i);
        neighbour.SetLocalAddress(V4(20, 0, 0, static_cast<uint8_t>(i)));
        neighbour.SetDutAddress(V4(20, 0, 1, static_cast<uint8_t>(i)));
        transcript += "== neighbour range " + std::to_string(i + 1) + "\n";
        unsigned n = OvOSMessage::EncodePeerPairMessage(blob, neighbour, 65000 + i, i % 2 == 0);
        transcript += "peer pair " + MessageHex(blob, n) + "\n";
        const EBGP::ConfigRouteRange range = GoldenRouteRange(i);
        n = OvOSMessage::EncodeRouteRangeMessage(blob, range, static_cast<uint8_t>(i % 2));
        transcript += "route range " + MessageHex(blob, n) + "\n";
        EmProto_EComponentId path;
        range.GetIDPath(path);
        n = OvOSMessage::EncodeCommunitiesMessage(blob, path, range.GetAttributes());
        transcript += "communities " + MessageHex(blob, n) + "\n";
        n = OvOSMessage::EncodeAsPathMessage(blob, path, range.GetAttributes());
        transcript += "AS path " + MessageHex(blob, n) + "\n";
    }
    testsupport::ExpectGoldenFile(transcript, PROTOEMU_TEST_DATA_DIR "/messageGolden.txt");
}

}  // namespace bgp_message_golden_test
