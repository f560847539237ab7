// VPN, UMH and opaque route ranges, the peer interface lists, and the
// route distinguisher and route target forms.
#include <gtest/gtest.h>

#include "bgpCodecTestSupport.h"
#include "eBGPConfigL3Site.h"
#include "eBGPConfigNeighborRange.h"
#include "eBGPConfigOpaqueRouteRange.h"
#include "eBGPConfigRouteRange.h"
#include "eMulticastLDPConfigOpaqueValueElement.h"
#include "eVPNConfigRouteDistinguisher.h"

using namespace bgpcodec_test;
using EBGP::OvOSMessage;

namespace {

std::vector<uint8_t> Eight(const EVPN::ConfigRouteDistinguisher& rd, bool target)
{
    uint8_t out[8];
    OvOSMessage::MakeRouteDistinguisher(rd, target, out);
    return std::vector<uint8_t>(out, out + 8);
}

}  // namespace

TEST(BgpRouteDistinguisher, DistinguisherAndTargetFormsShareTheValueBytes)
{
    const EVPN::ConfigRouteDistinguisher as2 = Rd(0, 65000, {}, 100);
    EXPECT_EQ(Eight(as2, true), Hex("00 02 FD E8 00 00 00 64"));
    EXPECT_EQ(Eight(as2, false), Hex("00 00 FD E8 00 00 00 64"));
    const EVPN::ConfigRouteDistinguisher ip = Rd(1, 0, V4(10, 1, 2, 3), 7);
    EXPECT_EQ(Eight(ip, true), Hex("01 02 0A 01 02 03 00 07"));
    EXPECT_EQ(Eight(ip, false), Hex("00 01 0A 01 02 03 00 07"));

    EmProto_EBlob b;
    b.SetCapacity(5, false);
    EXPECT_EQ(OvOSMessage::EncodeRouteDistinguisher(b, 0, as2, true), 8u);
    EXPECT_EQ(Bytes(b), Hex("00 02 FD E8 00"));
}

TEST(BgpVpnRouteRange, IPv4AdministratorSendsItsStepsReversed)
{
    EBGP::ConfigVPNRouteRange r;
    r.SetLocalId(3);
    EVPN::ConfigRouteDistinguisher rd = Rd(1, 0, V4(10, 1, 2, 3), 7);
    rd.SetIpAddressStep(V4(0, 0, 1, 2));
    r.GetVpnRoute().GetRouteDistinguisher() = rd;
    r.SetRdAdminStepAcrossVrfAddress(V4(0, 0, 0, 9));
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeVpnRouteRangeMessage(b, r);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 296u + 4 * U32(b, OV_BGP_OFF_ID_COUNT));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(U16(b, p + OV_BGP_VPN_OFF_RD_IS_IP), 1);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + p + OV_BGP_VPN_OFF_RD, b.GetData() + p + OV_BGP_VPN_OFF_RD + 8),
              Hex("00 01 0A 01 02 03 00 07"));
    EXPECT_EQ(U32(b, p + OV_BGP_VPN_OFF_RD_ADMIN_STEP), 0x02010000u);
    EXPECT_EQ(U32(b, p + OV_BGP_VPN_OFF_VRF_ADMIN_STEP), 0x09000000u);
    EXPECT_EQ(b.GetData()[p + OV_BGP_VPN_OFF_OPTION_FLAGS], OV_BGP_VPN_OPTION_A);
    EXPECT_EQ(b.GetData()[p + OV_BGP_VPN_OFF_EXT_LEN], 0);

    r.GetVpnRoute().GetRouteDistinguisher() = Rd(2, 70000, {}, 7);
    r.GetVpnRoute().GetRouteDistinguisher().SetAsNumberStep(5);
    ASSERT_TRUE(WholeMessage(b, OvOSMessage::EncodeVpnRouteRangeMessage(b, r)));
    EXPECT_EQ(U16(b, p + OV_BGP_VPN_OFF_RD_IS_IP), 0);
    EXPECT_EQ(U32(b, p + OV_BGP_VPN_OFF_RD_ADMIN_STEP), 5u);

    const std::string dump = OvOSMessage::DumpVpnRouteRangeMessage(r);
    EXPECT_EQ(dump.rfind("Msg Type: kSetVPNRouteRange, Msg Len: ", 0), 0u) << dump;
    EXPECT_NE(dump.find(", Distiguisher type: kDistinguisherAdministratorAS, Distinguisher :0 2 0 1 17 112 0 7, "
                        "Distinguisher count :1, Distinguisher Admin Part step  :5"),
              std::string::npos)
        << dump;
    EXPECT_NE(dump.find("Route Increment Step (across VRF) :"), std::string::npos);
}

TEST(BgpUmhRouteRange, TwoHundredFortyBytesWithTheMarkerAt210)
{
    EBGP::ConfigUmhSelectionRouteRange r;
    r.SetLocalId(4);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeUmhRouteRangeMessage(b, r);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 252u + 4 * U32(b, OV_BGP_OFF_ID_COUNT));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(b.GetData()[p + OV_BGP_VPN_OFF_OPTION_FLAGS], 1);
    EXPECT_EQ(U16(b, p + OV_BGP_VPN_OFF_OPTION1), 0);
    EXPECT_EQ(OvOSMessage::DumpUmhRouteRangeMessage(r).rfind("Msg Type: kSetUMHRouteRange, Msg Len: ", 0), 0u);
}

TEST(BgpOpaqueRouteRange, CarriesTheDaemonFileName)
{
    EBGP::ConfigOpaqueRouteRange r;
    r.SetLocalId(5);
    r.SetStatus(4);
    r.SetFlags(0x0102);
    EmProto_EBlob b;
    const unsigned n = OvOSMessage::EncodeOpaqueRouteRangeMessage(b, r);
    ASSERT_TRUE(WholeMessage(b, n));
    EXPECT_EQ(n, 148u + 4 * U32(b, OV_BGP_OFF_ID_COUNT));
    const unsigned p = PayloadAt(b);
    EXPECT_EQ(U32(b, p), 5u);
    EXPECT_EQ(b.GetData()[p + OV_BGP_OPAQUE_OFF_STATUS], 4);
    EXPECT_EQ(U16(b, p + OV_BGP_OPAQUE_OFF_FLAGS), 0x0102);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.GetData() + p + OV_BGP_OPAQUE_OFF_FILE)),
              r.GetDaemonFileName());
    EXPECT_NE(OvOSMessage::DumpOpaqueRouteRangeMessage(r).find(", status: Applied, file name: " + r.GetDaemonFileName() + "\n"),
              std::string::npos);
    r.SetStatus(3);
    EXPECT_NE(OvOSMessage::DumpOpaqueRouteRangeMessage(r).find(", status: Not Applied,"), std::string::npos);
}

TEST(BgpPeerInterfaceList, FourHundredNinetyThreeReferencesAMessage)
{
    struct Case {
        uint32_t peers;
        std::vector<unsigned> sizes;
        std::vector<std::pair<uint32_t, uint32_t>> indices;
    };
    const Case cases[] = {
        {0, {}, {}},
        {3, {40}, {{0, 2}}},
        {493, {2000}, {{0, 492}}},
        {494, {2000, 32}, {{0, 492}, {493, 493}}},
        {1000, {2000, 2000, 84}, {{0, 492}, {493, 985}, {986, 999}}},
    };
    for (const Case& c : cases) {
        EBGP::ConfigNeighborRange range;
        range.SetLocalId(8);
        range.SetNumberOfPeers(c.peers);
        std::vector<EmProto_EBlob> out;
        OvOSMessage::EncodePeerInterfaceMessages(out, range);
        ASSERT_EQ(out.size(), c.sizes.size()) << c.peers;
        for (unsigned m = 0; m < out.size(); ++m) {
            EXPECT_TRUE(WholeMessage(out[m], c.sizes[m])) << c.peers;
            EXPECT_EQ(U16(out[m], OV_BGP_OFF_TYPE), OvOSMessage::kSetPeerInterfaceList);
            EXPECT_EQ(U32(out[m], 8), 1u);
            EXPECT_EQ(U32(out[m], 12), 8u);
            EXPECT_EQ(U32(out[m], OV_BGP_PIL_OFF_FIRST), c.indices[m].first) << c.peers;
            EXPECT_EQ(U32(out[m], OV_BGP_PIL_OFF_LAST), c.indices[m].second) << c.peers;
            EXPECT_EQ(U32(out[m], c.sizes[m] - 4), 0u);
        }
    }
}

TEST(BgpRouteTargetList, CountThenEachTargetInTargetForm)
{
    EBGP::ConfigL3Site site;
    site.SetRouteTargets({Rd(0, 65000, {}, 100), Rd(1, 0, V4(10, 1, 2, 3), 7)});
    site.SetUmhRouteTargetsFollow(false);
    site.SetUmhRouteTargets({Rd(0, 1, {}, 1)});
    site.SetUmhGate(false);
    EmProto_EBlob b;
    b.SetCapacity(40, false);
    EXPECT_EQ(OvOSMessage::EncodeRouteTargetList(b, 0, site, EBGP::ConfigL3Site::kRouteTargets), 20u);
    EXPECT_EQ(Bytes(b), Hex("00 00 00 02 00 02 FD E8 00 00 00 64 01 02 0A 01 02 03 00 07"));
    // A UMH list the site does not send: its count is 0.
    EXPECT_EQ(OvOSMessage::EncodeRouteTargetList(b, 20, site, EBGP::ConfigL3Site::kUmhRouteTargets), 4u);
    EXPECT_EQ(U32(b, 20), 0u);
    site.SetUmhGate(true);
    EXPECT_EQ(OvOSMessage::EncodeRouteTargetList(b, 20, site, EBGP::ConfigL3Site::kUmhRouteTargets), 12u);
    EXPECT_EQ(U32(b, 20), 1u);
}

TEST(BgpOpaqueValueElements, RecordsWithAndWithoutTheSecondString)
{
    std::list<EMulticastLDPConfigOpaqueValueElement> elements(2);
    auto it = elements.begin();
    it->SetType(1);
    it->SetLength(4, 0);
    it->SetValue(EmProto_EBlob(Hex("01 02 03 04").data(), 4));
    (++it)->SetType(2);
    it->SetLength(8, 9);
    EXPECT_EQ(OvOSMessage::GetOpaqueValueElementsLength(elements, true), 38u);
    EXPECT_EQ(OvOSMessage::GetOpaqueValueElementsLength(elements, false), 26u);
    EXPECT_EQ(OvOSMessage::GetOpaqueValueElementsLength({}, false), 4u);

    EmProto_EBlob b;
    b.SetCapacity(40, false);
    EXPECT_EQ(OvOSMessage::EncodeOpaqueValueElements(b, 0, elements, false), 22u);
    EXPECT_EQ(std::vector<uint8_t>(b.GetData(), b.GetData() + 9), Hex("01 00 04 00 04 01 02 03 04"));
    EXPECT_EQ(std::vector<uint8_t>(b.GetData() + 9, b.GetData() + 14), Hex("02 00 08 00 09"));
    EXPECT_EQ(OvOSMessage::EncodeOpaqueValueElements(b, 0, elements, true), 34u);
}
