// The neighbour-range, route-range and path-attribute list messages, and
// the property every encoder keeps.
#include <gtest/gtest.h>

#include "eBGPConfigEVPN.h"

#include <functional>

#include "bgpCodecTestSupport.h"
#include "eAnyIpRouteRange.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigAdVplsRange.h"
#include "eBGPConfigEVPN.h"
#include "eBGPConfigL2Site.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigMcastSite.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigUserDefinedAfiSafi.h"
#include "eBGPConfigRouteRange.h"
#include "eBGPOvOSMessageRecords.h"
#include "eBGPServer.h"
#include "eConfigIPRouteRange.h"

using namespace bgpcodec_test;
using EBGP::ConfigNeighborRange;
using EBGP::OvOSMessage;

namespace {

ConfigNeighborRange Range(uint32_t id)
{
    ConfigNeighborRange r;
    r.SetLocalId(id);
    r.SetLocalAddress(V4(20, 0, 0, 1));
    r.SetDutAddress(V4(20, 0, 0, 2));
    return r;
}

unsigned PeerPayload(const EmProto_EBlob& b) { return PayloadAt(b); }

}  // namespace

TEST(BgpPeerPair, InternalRangeTakesTheDefaultAsForBothEnds)
{
    ConfigNeighborRange r = Range(7);
    r.SetPeerType(ConfigNeighborRange::kPeerInternal);
    r.SetLocalAs(0);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodePeerPairMessage(b, r, 65001, true);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 588u + 4);
    EXPECT_EQ(U32(b, OV_BGP_OFF_IDS), 7u);
    const unsigned p = PeerPayload(b);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LOCAL_AS), 65001u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_REMOTE_AS), 65001u);
    EXPECT_TRUE(U16(b, p + OV_BGP_PP_OFF_FLAGS) & OV_BGP_PP_FLAG_INTERNAL);
    EXPECT_EQ(U16(b, p + OV_BGP_PP_OFF_PASSIVE), 0);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p, b.GetData() + p + 8), Hex("00 00 00 00 14 00 00 01"));

    r.SetPeerType(ConfigNeighborRange::kPeerExternal);
    r.SetLocalAs(100);
    r.SetRemoteAs(200);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 65001, false)));
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LOCAL_AS), 100u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_REMOTE_AS), 200u);
    EXPECT_FALSE(U16(b, p + OV_BGP_PP_OFF_FLAGS) & OV_BGP_PP_FLAG_INTERNAL);
    EXPECT_EQ(U16(b, p + OV_BGP_PP_OFF_PASSIVE), 1);

    r.SetPeerType(5);
    r.SetAsNumberMode(1);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 65001, false)));
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LOCAL_AS), 0u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_REMOTE_AS), 0u);
    EXPECT_EQ(U16(b, p + OV_BGP_PP_OFF_AS_MODE), 0);
}

TEST(BgpPeerPair, FlagBitsFollowTheRangesSwitches)
{
    struct Case {
        const char* name;
        std::function<void(ConfigNeighborRange&)> set;
        uint16_t bit;
    };
    const Case cases[] = {
        {"four-byte AS", [](ConfigNeighborRange& r) { r.SetFourByteAs(true); }, 0x0002},
        {"multihop BFD", [](ConfigNeighborRange& r) { r.SetBfdMode(0); }, 0x0004},
        {"discard signed", [](ConfigNeighborRange& r) { r.SetDiscardSignedRoutes(true); }, 0x0010},
        {"send signature", [](ConfigNeighborRange& r) { r.SetSendSignature(true); }, 0x0020},
        {"option bit 1", [](ConfigNeighborRange& r) { r.SetOptions(1 << 1); }, 0x0040},
        {"option bit 2", [](ConfigNeighborRange& r) { r.SetOptions(1 << 2); }, 0x0080},
        {"option bit 3", [](ConfigNeighborRange& r) { r.SetOptions(1 << 3); }, 0x0100},
        {"option bit 4", [](ConfigNeighborRange& r) { r.SetOptions(1 << 4); }, 0x0400},
        {"option bit 5", [](ConfigNeighborRange& r) { r.SetOptions(1 << 5); }, 0x0800},
        {"option bit 6", [](ConfigNeighborRange& r) { r.SetOptions(1 << 6); }, 0x1000},
        {"selector 1", [](ConfigNeighborRange& r) { r.SetReservedMode(1); }, 0x2000},
        {"selector 2", [](ConfigNeighborRange& r) { r.SetReservedMode(2); }, 0x4000},
        {"prefix filter", [](ConfigNeighborRange& r) { r.SetPrefixFilterEnabled(true); }, 0x0001},
    };
    auto flagsOf = [](const ConfigNeighborRange& r) {
        EmProto_EBlob b;
        OvOSMessage::EncodePeerPairMessage(b, r, 1, true);
        return U16(b, PayloadAt(b) + OV_BGP_PP_OFF_FLAGS);
    };
    ConfigNeighborRange base = Range(1);
    base.SetPeerType(ConfigNeighborRange::kPeerExternal);
    base.SetBfdMode(1);
    base.SetOptions(0);
    ASSERT_EQ(flagsOf(base), 0);
    for (const Case& c : cases) {
        ConfigNeighborRange r = base;
        c.set(r);
        EXPECT_EQ(flagsOf(r), c.bit) << c.name;
    }
    // Bit 0 of the option set and the record's 0x0200 never go out.
    ConfigNeighborRange all = base;
    all.SetOptions(0xFFFF);
    EXPECT_EQ(flagsOf(all) & 0x0201, 0);
}

TEST(BgpPeerPair, KeyGoesInClearButTheDumpMasksIt)
{
    ConfigNeighborRange r = Range(3);
    r.SetAuthenticationType(ConfigNeighborRange::kAuthenticationMd5);
    r.SetMd5Key("s3cret");
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 1, true)));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(U16(b, p + OV_BGP_PP_OFF_AUTH), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData() + p + OV_BGP_PP_OFF_KEY)), "s3cret");
    const std::string dump = OvOSMessage::DumpPeerPairMessage(r, 1, true);
    EXPECT_EQ(dump.find("s3cret"), std::string::npos);
    EXPECT_NE(dump.find(", Authentication-Type: MD5, MD5-Key: ********BFD Registration disabled: "), std::string::npos);

    r.SetAuthenticationType(0);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 1, true)));
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p + OV_BGP_PP_OFF_KEY, b.GetData() + p + OV_BGP_PP_OFF_KEY + 256),
              std::vector<uint8_t>(256, 0));
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p + OV_BGP_PP_OFF_INTERFACE,
                                   b.GetData() + p + OV_BGP_PP_OFF_INTERFACE + OV_BGP_PP_INTERFACE_LEN),
              std::vector<uint8_t>(OV_BGP_PP_INTERFACE_LEN, 0));
}

TEST(BgpPeerPair, DumpGolden)
{
    ConfigNeighborRange r = Range(7);
    r.SetPeerType(ConfigNeighborRange::kPeerExternal);
    r.SetLocalAs(100);
    r.SetRemoteAs(200);
    r.SetBfdMode(1);
    r.SetNextHopId(0x04030201);
    EXPECT_EQ(OvOSMessage::DumpPeerPairMessage(r, 1, true),
              "Msg Type: kSetPeerPair, Msg Len: 592 , Id: 7, Local IP: 20.0.0.1, DUT IP: 20.0.0.2, number of peers: 1, "
              "local AS number: 100, remote AS number: 200, BGP 4 Byte ASPATH: Disabled, As Number Mode: kASFixed, "
              "hold timer : 90, keepalive timer : 0, update msg interval : 0, staggered start period : 0, Enabled, "
              "Is Passive: No, flap enabled: No, flap up time: 0, flap down time: 0, next_hop_id_enabled: No, "
              "Next Hop Id: 1.2.3.4, BGP_id_enabled: Yes, BGP Id: 0, updates per iteration: 1, tcp window size 8192, "
              "graceful restart: disabled, long live graceful restart: disabled, Stale time: 0, Restart time: 45, "
              "act as restarted: disabled, prefix filter enabled: disabled, No AuthenticationBFD Registration "
              "disabled: , TTL:64, BFD Mode of Operation: Singlehop Discard Orva Routes DisabledSending of Orva "
              "Signature with Routes disabled\n");
}

TEST(BgpPeerPair, BgpLsValuesAndStaggerReachTheirOffsets)
{
    ConfigNeighborRange r = Range(2);
    r.GetBgpLsAttributes().SetBgpLsInstanceId(0x0102030405060708ull);
    r.SetStaggeredStartPeriod(30);
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 1, true)));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_STAGGER), 0u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LS2), 0x01020304u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LS2 + 4), 0x05060708u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_LS3), 200u);
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_OPAQUE_LEN), 0u);
    r.SetStaggeredStartEnabled(true);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodePeerPairMessage(b, r, 1, true)));
    EXPECT_EQ(U32(b, p + OV_BGP_PP_OFF_STAGGER), 30u);
}

namespace {

EBGP::ConfigRouteRange RouteRange(uint32_t id)
{
    EBGP::ConfigRouteRange r;
    r.SetLocalId(id);
    EmProto_EAnyIpRouteRange ip;
    ip.SetAddress(V4(30, 0, 0, 0));
    ip.SetMasks(24);
    ip.SetCount(10);
    ip.SetStep(2);
    r.SetRouteRange(ip);
    return r;
}

}  // namespace

TEST(BgpRouteRange, BlockCarriesTheRangeAndItsAttributes)
{
    EBGP::ConfigRouteRange r = RouteRange(4);
    EBGP::ConfigAttributes a = r.GetAttributes();
    a.SetOriginatorId(V4(10, 1, 2, 3));
    a.SetMed(50);
    a.SetMedPresent(true);
    r.SetAttributes(a);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeRouteRangeMessage(b, r, 1);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 184u + 4 * U32(b, OV_BGP_OFF_ID_COUNT));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(U16(b, p + OV_BGP_RR_OFF_FLAGS), 1);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p + OV_BGP_RR_OFF_ADDRESS + 4, b.GetData() + p + OV_BGP_RR_OFF_ADDRESS + 8),
              Hex("1E 00 00 00"));
    EXPECT_EQ(U16(b, p + OV_BGP_RR_OFF_MASK_START), 24);
    EXPECT_EQ(U32(b, p + OV_BGP_RR_OFF_STEP), 2u);
    EXPECT_EQ(U32(b, p + OV_BGP_RR_OFF_COUNT), 10u);
    const unsigned attr = p + OV_BGP_RR_OFF_ATTRIBUTES;
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + attr + OV_BGP_ATTR_OFF_ORIGINATOR,
                                   b.GetData() + attr + OV_BGP_ATTR_OFF_ORIGINATOR + 4),
              Hex("03 02 01 0A"));
    EXPECT_EQ(U16(b, attr + OV_BGP_ATTR_OFF_MED_ON), 1);
    EXPECT_EQ(U32(b, attr + OV_BGP_ATTR_OFF_MED), 50u);

    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeRouteRangeMessage(b, r, 0)));
    EXPECT_EQ(U16(b, p + OV_BGP_RR_OFF_FLAGS), 0);
    r.SetSendZeroCount(true);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeRouteRangeMessage(b, r, 0)));
    EXPECT_EQ(U32(b, p + OV_BGP_RR_OFF_STEP), 0u);
}

TEST(BgpRouteRange, ModeMappings)
{
    struct Case {
        unsigned field;
        std::function<void(EBGP::ConfigRouteRange&, uint32_t)> set;
        std::vector<std::pair<uint32_t, uint16_t>> map;
    };
    const Case cases[] = {
        {OV_BGP_RR_OFF_PREPEND_MODE, [](EBGP::ConfigRouteRange& r, uint32_t v) { r.SetAsPathPrependMode(v); },
         {{0, 5}, {1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}, {6, 5}}},
        {OV_BGP_RR_OFF_NH_VALUE_MODE, [](EBGP::ConfigRouteRange& r, uint32_t v) { r.SetNextHopValueMode(v); },
         {{0, 1}, {1, 0}, {2, 0}}},
        {OV_BGP_RR_OFF_NH_INCREMENT_MODE, [](EBGP::ConfigRouteRange& r, uint32_t v) { r.SetNextHopIncrementMode(v); },
         {{0, 0}, {1, 1}, {2, 2}, {3, 0}}},
        {OV_BGP_RR_OFF_AGGREGATOR_MODE, [](EBGP::ConfigRouteRange& r, uint32_t v) { r.SetAggregatorIdIncrementMode(v); },
         {{0, 0}, {1, 1}, {2, 0}}},
    };
    for (const Case& c : cases) {
        for (const auto& [from, to] : c.map) {
            EBGP::ConfigRouteRange r = RouteRange(1);
            c.set(r, from);
            EmProto_EBlob b;
            ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeRouteRangeMessage(b, r, 0)));
            EXPECT_EQ(U16(b, PayloadAt(b) + c.field), to) << "field " << c.field << " from " << from;
        }
    }
    EBGP::ConfigRouteRange r = RouteRange(1);
    r.SetAsPathPrependMode(6);
    EXPECT_NE(OvOSMessage::DumpRouteRangeMessage(r).find(", Prepend AS mode: kDoNotPrepend,"), std::string::npos);
}

TEST(BgpRouteRange, DumpGoldenKeepsTheDaemonsLabels)
{
    EBGP::ConfigRouteRange r = RouteRange(4);
    r.SetNextHopValueMode(0);
    EXPECT_EQ(OvOSMessage::DumpRouteRangeMessage(r),
              "Msg Type: kSetRouteRange, Msg Len: 188 , Id: 4, IP: 30.0.0.0, Mask start: 24, Mask end: 24, Counter: 2, "
              "Increment step: 10, Skip loopback:  Yes, Skip multicast:  Yes, Packing low: 0, Packing high: 0, Disabled, "
              "Flapping:  Disabled, Flap up time: 0, Flap down time: 0, Partial Flapping:  Disabled, Partial Flap "
              "Start: 0, Partial Flap End: 0, Prepend AS mode: kPrependAsASSEQ, NH Value mode: kUseGivenIP, NH "
              "increment mode: kIncrement, aggregator id increment mode: kIncrement, Generate Unique routes:  No Is "
              "Origin Present:Yes, origin:0 Is NH Present:Yes, NH:0.0.0.0 Is MEDisc Present:No, MEDisc:0 Is Local "
              "pref Present:No, Local Pref: 0 Is Atomic aggregate present:No Is Aggregator present:No, aggregator AS: "
              "0, aggregator IP: 0.0.0.0 Is orig id present:No, orig id: 0 Need to include VRF Route Import Extended "
              "Community: No Need to include Source AS Extended Community: No, delay = 0, fitinOldNLRI  = 1, send "
              "multicast prefixes in SAFI_MULTICAST = 0, flags = 0\n");
}

TEST(BgpRouteRange, MplsRangeWithoutARangeOfItsOwnSendsZeros)
{
    EBGP::ConfigMPLSRouteRange r;
    r.SetLocalId(6);
    EmProto_EAnyIpRouteRange none = r.GetRouteRange();
    none.SetConfigRange(nullptr);
    r.SetRouteRange(none);
    ASSERT_EQ(r.GetRouteRange().GetConfigRange(), nullptr);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeMplsRouteRangeMessage(b, r);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 332u + 4 * U32(b, OV_BGP_OFF_ID_COUNT));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p, b.GetData() + p + 40), std::vector<uint8_t>(40, 0));
    EXPECT_EQ(U32(b, p + OV_BGP_MPLS_OFF_LABEL_END), r.GetLabelSpace().GetEnd());
    EXPECT_EQ(U16(b, p + OV_BGP_MPLS_OFF_FIXED), r.GetLabelSpace().GetMode() != 0 ? 1 : 0);
    const std::string dump = OvOSMessage::DumpMplsRouteRangeMessage(r);
    EXPECT_NE(dump.find(", Generate Unique routes:  No,  Is Origin"), std::string::npos) << dump;
    EXPECT_NE(dump.find(", Label increment step: 1, Fixed label:  Yes\n"), std::string::npos) << dump;
}

TEST(BgpAttributeLists, CountsAndEntries)
{
    EBGP::ConfigAttributes a;
    const EmProto_EComponentId path = Ids({3, 1, 4, 2});
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeCommunitiesMessage(b, path, a)));
    EXPECT_EQ(b.GetSize(), 16u + 12);
    EXPECT_EQ(OvOSMessage::DumpCommunitiesMessage(path, a),
              "Msg Type: kSetCommunities, Msg Len: 28 , Id: 1.4.2, N of Communities: 0, Values:\n");

    a.AddCommunity(0xFDE80064);
    a.AddCommunity(7);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeCommunitiesMessage(b, path, a)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 20 00 03 00 20 00 00 00 03 00 00 00 01 00 00 00 04 00 00 00 02 "
                            "00 00 00 02 FD E8 00 64 00 00 00 07"));
    a.SetClusterList({9});
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeClusterListMessage(b, path, a)));
    EXPECT_EQ(U16(b, 4), 5);
    EXPECT_EQ(U32(b, 28), 9u);
    EXPECT_EQ(OvOSMessage::DumpClusterListMessage(path, a),
              "Msg Type: kSetClusterList, Msg Len: 32 , Id: 1.4.2, Values:9, \n");
}

TEST(BgpAttributeLists, AsPathSkipsDisabledSegmentsButTheDumpListsThem)
{
    EBGP::ConfigAttributes a;
    EBGP::ConfigASSegment off;
    off.SetSegmentEnabled(false);
    off.SetASNumbers({1, 2});
    EBGP::ConfigASSegment on;
    on.SetSegmentEnabled(true);
    on.SetSegmentType(2);
    on.SetASNumbers({100, 200, 300});
    a.AddASSegment(off);
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeAsPathMessage(b, {}, a)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 0C 00 06 00 0C 00 00 00 00 00 00 00 00"));
    EXPECT_EQ(OvOSMessage::DumpAsPathMessage({}, a),
              "Msg Type: kSetASPath, Msg Len: 16 , Id: , N of segments: 1, Seg#0 of type: 1, Disabled, N of ASes: 2, "
              "ASes: 1, 2, \n");
    a.AddASSegment(on);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeAsPathMessage(b, {}, a)));
    EXPECT_EQ(b.GetSize(), 16u + 16);
    EXPECT_EQ(OvOSMessage::GetAsPathMessageLength({}, a), 32u);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + 12, b.GetData() + 32),
              Hex("00 00 00 01 02 03 00 00 00 00 00 64 00 00 00 C8 00 00 01 2C"));
}

TEST(BgpAttributeLists, ExtendedCommunitiesCarryTheTypeFlags)
{
    EBGP::ConfigExtendedCommunity c;
    c.SetCommunityType(2);
    c.SetIanaAuthorityBit(true);
    c.SetTransitiveBit(true);
    c.SetCommunitySubType(2);
    c.SetCommunityValue({0, 0, 0xFD, 0xE8, 0, 0x64});
    const std::list<EBGP::ConfigExtendedCommunity> list{c};
    EmProto_EBlob b;
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeExtendedCommunitiesMessage(b, Ids({3, 1}), list)));
    EXPECT_EQ(Bytes(b), Hex("06 00 00 18 00 04 00 18 00 00 00 01 00 00 00 01 00 00 00 01 C2 02 00 00 FD E8 00 64"));
    EXPECT_EQ(OvOSMessage::DumpExtendedCommunitiesMessage(Ids({3, 1}), list), "\n");

    // Part of the eight bytes: the type and sub-type, never a cut value.
    EmProto_EBlob part;
    part.SetCapacity(5, false);
    EXPECT_EQ(OvOSMessage::EncodeExtendedCommunity(c, part, 0), 8u);
    EXPECT_EQ(Bytes(part), Hex("C2 02"));
}

TEST(BgpEncoders, EveryEncoderStatesTheBytesItWrites)
{
    EBGPServer root;
    ConfigNeighborRange range = Range(9);
    EBGP::ConfigRouteRange rr = RouteRange(2);
    EBGP::ConfigMPLSRouteRange mpls;
    EBGP::ConfigAttributes attributes;
    attributes.AddCommunity(1);
    attributes.SetClusterList({2, 3});
    EBGP::ConfigASSegment seg;
    seg.SetSegmentEnabled(true);
    seg.SetASNumbers({1, 2, 3});
    attributes.AddASSegment(seg);
    const std::list<EBGP::ConfigExtendedCommunity> xc(3);
    const EmProto_EComponentId path = Ids({0, 3, 2, 5, 18, 9});
    EmProto_eHal::EmProto_EClientID client;
    client.SetName(std::string(200, 'x'));
    const uint8_t first[10] = {};
    EBGP::ConfigVPNRouteRange vpn;
    EBGP::ConfigUmhSelectionRouteRange umh;
    EBGP::ConfigOpaqueRouteRange opaque;
    EBGP::ConfigL2Site l2site;
    l2site.SetClusterList(EBGP::ConfigClusterList{1, 2, 3});
    EBGP::ConfigL2LabelBlock block;
    EBGP::ConfigAdVplsRange advpls;
    EBGP::ConfigUserDefinedAfiSafi pair;
    EBGP::ConfigUserDefinedAfiSafiRoute route;
    route.SetValue(EmProto_EBlob(std::vector<uint8_t>(7, 1).data(), 7));
    EBGP::ConfigL3Site l3site;
    l3site.SetTunnelType(2);
    l3site.GetOpaqueValues().AddNew();
    l3site.GetUmhSelectionRouteRanges().AddNew();
    EBGP::ConfigMcastSenderSite sender;
    sender.SetTunnelType(1);
    sender.GetOpaqueValues().AddNew();
    EBGP::ConfigMcastReceiverSite receiver;
    EBGP::ConfigBGPES segment;
    segment.SetPrefixSidPresent(true);
    EBGP::eBGPConfigPrefixSID sids;
    for (int i = 0; i < 40; ++i) sids.AddSid(EBGP::eBGPConfigSRv6SIDInfo());
    segment.SetPrefixSid(sids);
    EBGP::ConfigBGPEVI evi;
    evi.SetTunnelEnabled(true);
    evi.SetTunnelType(1);
    evi.GetOpaqueValues().AddNew();
    EBGP::ConfigBGPBroadCastDomain domain;
    domain.SetPrefixSid(sids);
    domain.SetPrefixSidPresent(true);
    EBGP::ConfigBGPEVPNMACAddressRange macs;
    macs.SetPrefixSid(0, sids);
    macs.SetPrefixSidPresent(0, true);
    EBGP::ConfigBGPEVPNIPAddress evpnAddress;
    EBGP::ConfigBGPEVPNIPPrefixRange prefixes;

    const std::vector<std::pair<const char*, std::function<unsigned(EmProto_EBlob&)>>> encoders = {
        {"start", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeStartMessage(b, &root); }},
        {"stop", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeStopMessage(b); }},
        {"clear", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeClearMessage(b, path); }},
        {"enable", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEnableMessage(b, path); }},
        {"disable", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeDisableMessage(b, path); }},
        {"set filter", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeSetFilterMessage(b, path, 1, 1, 1); }},
        {"reset filter", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeResetFilterMessage(b, path, 1, 1); }},
        {"set caps", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeSetCapabilitiesFilterMessage(b, path, 1, 1, 1); }},
        {"reset caps", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeResetCapabilitiesFilterMessage(b, path, 1, 1, 1); }},
        {"summary", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeGetSummaryStatsMessage(b, "stat", client); }},
        {"global", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeGetGlobalStatsMessage(b); }},
        {"interfaces", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeGetInterfacesMessage(b); }},
        {"learned", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeGetLearnedInfoMessage(b, path, 1, 1, client, 3); }},
        {"peer list", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeSetPeerAddressListMessage(b, path, {{}, {}}); }},
        {"spmsi", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeSwitchToSPmsiMessage(b, path); }},
        {"refresh", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeRouteRefreshMessage(b, path); }},
        {"port", [&](EmProto_EBlob& b) { return OvOSMessage::EncodePortMessage(b, root); }},
        {"port given", [&](EmProto_EBlob& b) { return OvOSMessage::EncodePortMessage(b, 1, first, root); }},
        {"peer pair", [&](EmProto_EBlob& b) { return OvOSMessage::EncodePeerPairMessage(b, range, 1, true); }},
        {"route range", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeRouteRangeMessage(b, rr, 1); }},
        {"mpls", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeMplsRouteRangeMessage(b, mpls); }},
        {"communities", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeCommunitiesMessage(b, path, attributes); }},
        {"clusters", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeClusterListMessage(b, path, attributes); }},
        {"as path", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeAsPathMessage(b, path, attributes); }},
        {"xcomm", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeExtendedCommunitiesMessage(b, path, xc); }},
        {"vpn", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeVpnRouteRangeMessage(b, vpn); }},
        {"umh", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeUmhRouteRangeMessage(b, umh); }},
        {"opaque", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeOpaqueRouteRangeMessage(b, opaque); }},
        {"l2 site", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeL2SiteMessage(b, l2site); }},
        {"label block", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeL2LabelBlockMessage(b, block); }},
        {"ad-vpls", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeAdVplsMessage(b, advpls); }},
        {"afi/safi", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeUserDefinedAfiSafiMessage(b, pair); }},
        {"afi/safi route", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeUserDefinedAfiSafiRouteMessage(b, route); }},
        {"l3 site", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeL3SiteMessage(b, l3site); }},
        {"sender", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeMcastSenderSiteMessage(b, sender, false); }},
        {"receiver", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeMcastReceiverSiteMessage(b, receiver, true); }},
        {"evpn segment", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnSegmentMessage(b, segment); }},
        {"evpn evi", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnEviMessage(b, evi); }},
        {"evpn domain", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnBroadcastDomainMessage(b, domain); }},
        {"evpn macs", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnMacRangeMessage(b, macs); }},
        {"evpn macs short", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnMacRangeShortMessage(b, macs); }},
        {"evpn address", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnIpAddressMessage(b, evpnAddress, false); }},
        {"evpn address cpf", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnIpAddressMessage(b, evpnAddress, true); }},
        {"evpn prefixes", [&](EmProto_EBlob& b) { return OvOSMessage::EncodeEvpnIpPrefixMessage(b, prefixes); }},
    };
    for (const auto& [name, encode] : encoders) {
        // A reused blob with old bytes in it, as the handler's is.
        EmProto_EBlob b(std::vector<uint8_t>(3000, 0xEE).data(), 3000);
        EXPECT_TRUE(WholeMessage(b, encode(b))) << name;
    }

    std::vector<EmProto_EBlob> labels;
    std::vector<EmProto_eHal::BasicIPRouteRange> ranges(3);
    OvOSMessage::EncodeInstallLabelsMessages(labels, 1, path, 0, 0, 0, ranges, client);
    for (const EmProto_EBlob& m : labels) EXPECT_TRUE(WholeMessage(m, m.GetSize()));
    std::vector<EmProto_EBlob> interfaces;
    range.SetNumberOfPeers(600);
    OvOSMessage::EncodePeerInterfaceMessages(interfaces, range);
    for (const EmProto_EBlob& m : interfaces) EXPECT_TRUE(WholeMessage(m, m.GetSize()));
}
