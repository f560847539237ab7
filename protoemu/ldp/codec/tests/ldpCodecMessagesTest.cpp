// The configuration messages of the LDP codec: routers, interfaces,
// targeted peers, FEC ranges, L2 interface ranges and mLDP leaf ranges, in
// their enable and disable forms, against the bytes the daemon reads.
#include <gtest/gtest.h>

#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLDPAdvertisingFecRange.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPRouter.h"
#include "eLDPTargetedPeer.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "ldpCodecLab.h"
#include "ldpTestSupport.h"

using namespace ldpcodec;
using ldptest::Ip;

namespace {

// Router 3 (router id 10.0.0.1) of the lab's root with interface 1 and the
// interface's targeted peer 1.
struct TreeLab : CodecLab {
    // The locals are only templates. Each item is stored in its parent's table and then fetched by
    // id, so the pointers lead to the stored items, which know their parents. The router goes into
    // the root first, then the interface into it, then the peer.
    TreeLab()
    {
        ELDPRouter r;
        r.SetRouterId(0x0A000001);
        root.GetRouters().AddCopyWithID(3, r);
        router = root.GetRouters().GetByID(3);
        iface = router->GetInterfaces().GetByID(router->AddInterface(ELDPInterface()));
        ELDPTargetedPeer p;
        p.SetAddress(Ip("10.0.0.9"));
        peer = iface->GetTargetedPeers().GetByID(iface->AddTargetedPeer(p));
    }
    // These point into the root's tables and own nothing, so they hold only as long as the lab and
    // the stored items do.
    ELDPRouter* router = nullptr;
    ELDPInterface* iface = nullptr;
    ELDPTargetedPeer* peer = nullptr;
};

}  // namespace

// Pins the full enable frame of a router on which only the id and router id were set, so the other
// values checked are defaults.
TEST(LdpCodecRouter, EnableWithTheDefaults)
{
    TreeLab lab;
    EXPECT_EQ(lab.codec.OvOSSendRouter(*lab.router, true), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_RTR_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_ROUTER_HDR_LEN);
    // The three lengths count from different places in the 368-byte frame: 0x16c is 368 - 4, 0x164
    // is 368 - 12, and 0x15c is 368 - 12 - 8, after the router's object header. The header ends
    // with router id 3.
    EXPECT_EQ(Slice(f, 0, 19), (Bytes{0x05, 0x03, 0x01, 0x6c, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x01, 0x64, 0x00,
                                      0x03, 0x01, 0x5c, 0x00, 0x00, 0x00, 0x03}));
    EXPECT_EQ(Slice(f, 20, 23), (Bytes{0x03, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Slice(f, 26, 27), (Bytes{0x00, 0x32}));
    EXPECT_EQ(Slice(f, 32, 35), (Bytes{0x0a, 0x00, 0x00, 0x01}));
    // Six 16-bit values, high byte first: 5, 15, 15, 45, 60 and 180. The two 32-bit values after
    // them are 120000 each.
    EXPECT_EQ(Slice(f, 52, 63), (Bytes{0x00, 0x05, 0x00, 0x0f, 0x00, 0x0f, 0x00, 0x2d, 0x00, 0x3c, 0x00, 0xb4}));
    EXPECT_EQ(Slice(f, 64, 71), (Bytes{0x00, 0x01, 0xd4, 0xc0, 0x00, 0x01, 0xd4, 0xc0}));
    EXPECT_EQ(Slice(f, 364, 367), (Bytes{0x01, 0x01, 0x01, 0x01}));
    EXPECT_EQ(Slice(f, 72, 363), Bytes(292, 0)) << "no interfaces, names or addresses";
}

TEST(LdpCodecRouter, FlagsKeepAlivesNamesAndBytes)
{
    TreeLab lab;
    ELDPRouter& r = *lab.router;
    // The qualifier was 0x03 with the defaults; clearing this flag takes out bit 0x01 and leaves
    // 0x02.
    r.SetFlag5(false);
    r.SetFlag21(true);
    r.SetFlag23(true);
    // Only the hold time is set, so the frame mixes the router's own 90 with the root's interval
    // of 60. Each keep-alive value falls back by itself, unlike an interface's hello values.
    r.SetKeepAliveHoldTime(90);
    r.SetInterfaceFlag(true);
    // 140 characters are more than the name field can take, which forces the cut.
    r.SetInterface(7, std::string(140, 'n').c_str());
    // The second interface's flag is deliberately left off, so the id 8 and the name must not show
    // up in the frame.
    r.SetSecondInterface(8, "second");
    r.SetAddressB(Ip("1.2.3.4"));
    EXPECT_EQ(lab.codec.OvOSSendRouter(r, true), 0);
    const Bytes f = lab.Only();
    EXPECT_EQ(f[OV_LDP_OBJ_OFF_QUALIFIER], 0x02) << "l2ParamFlag alone";
    EXPECT_EQ(f[OV_LDP_RTR_FLAGS_A], 0x02 | 0x40 | 0x80);
    EXPECT_EQ(f[OV_LDP_RTR_FLAGS_B], 0x08);
    EXPECT_EQ(At16(f, OV_LDP_RTR_KEEPALIVE_INTERVAL), 60) << "the root's: its own was never set";
    EXPECT_EQ(At16(f, OV_LDP_RTR_KEEPALIVE_HOLD), 90);
    EXPECT_EQ(At32(f, OV_LDP_RTR_IF_ID), 7u);
    EXPECT_EQ(r.GetInterfaceName() != nullptr, true);
    const std::string name(f.begin() + OV_LDP_RTR_IF_NAME, f.begin() + OV_LDP_RTR_IF_NAME + OV_LDP_RTR_NAME_LEN);
    // The position of the first zero equals the length of the name the router holds. A name that
    // filled the field without a closing zero would give npos and fail.
    EXPECT_EQ(name.find('\0'), std::string(r.GetInterfaceName()).size()) << "cut at 131, then zero";
    EXPECT_EQ(f[OV_LDP_RTR_SECOND_IF_ID - 1], 0);
    EXPECT_EQ(Slice(f, OV_LDP_RTR_SECOND_IF_ID, OV_LDP_RTR_ADDRESS_A - 1), Bytes(136, 0))
        << "the second interface only with its flag";
    EXPECT_EQ(Slice(f, OV_LDP_RTR_ADDRESS_B, OV_LDP_RTR_ADDRESS_B + 3), (Bytes{1, 2, 3, 4}));
}

TEST(LdpCodecRouter, DisableAndL2ParametersNameTheRouter)
{
    TreeLab lab;
    EXPECT_EQ(lab.codec.OvOSSendRouter(*lab.router, false), 0);
    Bytes f = lab.Only();
    // The disable form is 20 bytes: operation 1 at byte 12, no data, and the router id as the last
    // word.
    EXPECT_EQ(f, (Bytes{0x05, 0x03, 0x00, 0x10, 0x01, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x08, 0x01, 0x00, 0x00,
                        0x00, 0x00, 0x00, 0x00, 0x03}));

    lab.router->SetL2ParamFlag(false);
    EXPECT_EQ(lab.codec.OvOSSendRouterL2Params(*lab.router), 0);
    f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_RTR_L2_PARAMS_LEN));
    ExpectLengths(f, OV_LDP_ROUTER_HDR_LEN);
    // Operation 2 carries four data bytes, for 12 + 8 + 4 = 24 in all. With the L2 flag cleared,
    // the default qualifier 0x03 becomes 0x01.
    EXPECT_EQ(Slice(f, 12, 23), (Bytes{0x02, 0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00}));
}

// The enable form needs the root, which supplies values such as the keep-alive interval when the
// router has none. The disable form carries no such values and goes out without one.
TEST(LdpCodecRouter, ARouterOutsideARootIsNotSent)
{
    CodecLab lab;
    ELDPRouter alone;
    EXPECT_EQ(lab.codec.OvOSSendRouter(alone, true), -1);
    EXPECT_TRUE(lab.link.frames.empty());
    EXPECT_EQ(lab.codec.OvOSSendRouter(alone, false), 0) << "the disable form names it alone";
}

// The owner's port is not ATM by default, so the frame has no label ranges and the codec traces
// why the session parameters were left out.
TEST(LdpCodecInterface, NotOnAnAtmPort)
{
    TreeLab lab;
    ELDPInterface& i = *lab.iface;
    i.SetDiscoveryMode(ELDPInterface::kDiscoveryExtended);
    i.SetAdvertiseMode(ELDPInterface::kDownstreamOnDemand);
    i.SetHelloInterval(7);
    i.SetLowerLayerAddress(Ip("2001:db8::1"));
    i.SetAuthenticationType(ELDPInterface::kAuthenticationMd5);
    i.SetAuthenticationKey("secret");
    // The label space field has 16 bits, so of 0x12345 only the low part, 0x2345, reaches the
    // frame.
    i.SetLabelSpaceId(ELdpLabelSpaceId(0x12345));
    // Drops whatever was traced during the setup, so that the later Take() returns only what the
    // send wrote.
    lab.tracer.Take();
    EXPECT_EQ(lab.codec.OvOSSendInterface(i, true), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_IF_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    // The data length 0x1a8 is 424, which with the 12-byte head and the 12-byte object header
    // makes 448. Router id 3 and interface id 1 follow.
    EXPECT_EQ(Slice(f, 12, 23), (Bytes{0x00, 0x00, 0x01, 0xa8, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01}));
    EXPECT_EQ(f[OV_LDP_IF_FAMILY], 1);
    EXPECT_EQ(f[OV_LDP_IF_ATM], 0);
    EXPECT_EQ(At16(f, OV_LDP_IF_LABEL_SPACE), 0x2345);
    // Hello values are taken as a pair: with only the interval set to 7, the defaults 5 and 15 go
    // out. The exact flags check below also shows that the own-hellos flag stays off.
    EXPECT_EQ(Slice(f, 34, 37), (Bytes{0x00, 0x05, 0x00, 0x0f})) << "one hello value set is not enough";
    EXPECT_EQ(At16(f, OV_LDP_IF_FLAGS), kLdpIfDiscoveryMode1 | kLdpIfDownstreamOnDemand);
    EXPECT_EQ(At16(f, OV_LDP_IF_AUTH_TYPE), ELDPInterface::kAuthenticationMd5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[OV_LDP_IF_AUTH_KEY])), "secret");
    EXPECT_EQ(Slice(f, OV_LDP_IF_LOWER_ADDRESS, OV_LDP_IF_LOWER_ADDRESS + 1), (Bytes{0x20, 0x01}));
    const std::string trace = lab.tracer.Take();
    EXPECT_NE(trace.find("ATM session params for interface 0 not sent to daemon.  ATM session params are only sent "
                         "when interface has ATM routed mode, basic discovery, DoD distribution, and ATM session tlv "
                         "enabled\n"),
              std::string::npos)
        << trace;
    EXPECT_NE(trace.find("Address Family for LowerLayer Ip Address = 1\n"), std::string::npos);
    // The searched bytes are the key's characters in hex. The frame itself carries the key, as
    // checked above, so only the dumped copy is blanked.
    EXPECT_EQ(trace.find("73 65 63 72 65 74"), std::string::npos) << "the key is dumped as zeros";
}

TEST(LdpCodecInterface, FlagsOfEveryMode)
{
    struct Case {
        int32_t discovery;
        int32_t advertise;
        bool optionFlag;
        uint32_t optionMode;
        uint16_t flags;
    };
    // Discovery modes 0, 1 and 2 each have a bit of their own, and advertise mode 2 adds the
    // on-demand bit. The two option settings are tried one at a time.
    const Case cases[] = {
        {0, 1, false, 0, kLdpIfBasicDiscovery},
        {0, 2, false, 0, kLdpIfBasicDiscovery | kLdpIfDownstreamOnDemand},
        {1, 1, true, 0, kLdpIfDiscoveryMode1 | kLdpIfOptionFlag},
        {2, 1, false, 1, kLdpIfDiscoveryMode2 | kLdpIfOptionMode},
    };
    for (const Case& c : cases) {
        TreeLab lab;
        ELDPInterface& i = *lab.iface;
        i.SetDiscoveryMode(c.discovery);
        i.SetAdvertiseMode(c.advertise);
        i.SetOptionFlag(c.optionFlag);
        i.SetOptionMode(c.optionMode);
        // Both hello values are set here, so the pair is used: the frame carries 7 and 21 (0x15),
        // and the own-hellos flag joins the expected flags in each case.
        i.SetHelloInterval(7);
        i.SetHelloHoldTime(21);
        EXPECT_EQ(lab.codec.OvOSSendInterface(i, true), 0);
        const Bytes f = lab.Only();
        EXPECT_EQ(At16(f, OV_LDP_IF_FLAGS), c.flags | kLdpIfOwnHellos) << c.discovery << " " << c.advertise;
        EXPECT_EQ(Slice(f, 34, 37), (Bytes{0x00, 0x07, 0x00, 0x15}));
    }
}

TEST(LdpCodecInterface, AtmSessionParametersWithTwoRanges)
{
    TreeLab lab;
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem atm;
    atm.SetAtmEncapsulation(ELDPInterface::kAtmLlcrClip);
    atm.SetDescription("atm0");
    const uint32_t atmId = table.AddInterface(atm);
    lab.root.SetInterfaceTable(&table);
    lab.owner.atm = true;

    // The merge capability only an archive brings.
    ELDPInterface archived;
    // The archive text is positional, and nested objects are written in their own archived form.
    // The assertion after it makes sure that the capability landed in its field before the frame
    // is judged.
    ldptest::Read(archived, "5 1 3 1 " + ldptest::Bytes(archived.GetAtmLabelRanges()) +
                                ldptest::Bytes(ELDPLearnedLabelsFilter()) + "0 0 4 0 " +
                                ldptest::Bytes(archived.GetTargetedPeers()) + ldptest::Bytes(Ip("0.0.0.0")) +
                                "0 1 1 1 0 ");
    ASSERT_EQ(archived.GetAtmMergeCapability(), 3);
    ELDPInterface& i = *lab.router->GetInterfaces().GetByID(lab.router->AddInterface(archived));
    // This id ties the interface to the table's item, from which the frame gets the name atm0.
    i.SetInterfaceId(atmId);
    i.SetAdvertiseMode(ELDPInterface::kDownstreamOnDemand);
    i.SetDiscoveryMode(ELDPInterface::kDiscoveryBasic);
    i.SetAtmSessionEnabled(true);
    i.SetAtmVcDirection(1);
    for (uint16_t n = 1; n <= 2; ++n) {
        ELDPAtmLabelRangeComponent range;
        range.SetMinVpi(n);
        range.SetMinVci(40);
        range.SetMaxVpi(static_cast<uint16_t>(n + 10));
        range.SetMaxVci(400);
        i.AddAtmLabelRange(range);
    }
    ASSERT_TRUE(i.IsAtmRoutedInterface());
    lab.tracer.Take();
    Bytes f;
    // Calls the builder directly, so the return value can be checked as the message length: 448
    // bytes plus two ranges of 8 make 464.
    EXPECT_EQ(lab.codec.OvOSBuildInterfaceMsgEnable(&i, f), 464);
    ASSERT_EQ(f.size(), 464u);
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OBJ_OFF_DATA_LENGTH), 440);
    // The low four bits hold 2, the number of ranges that follow.
    EXPECT_EQ(f[OV_LDP_IF_ATM], 0xC2);
    EXPECT_EQ(At32(f, OV_LDP_IF_ID), atmId);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[OV_LDP_IF_NAME])), "atm0");
    EXPECT_EQ(At16(f, OV_LDP_IF_FLAGS) & (kLdpIfAtmSession | kLdpIfAtmVcDirection),
              kLdpIfAtmSession | kLdpIfAtmVcDirection);
    // Each range is four 16-bit values, high byte first: lowest VPI and VCI, then highest VPI and
    // VCI. The first one reads 1, 40, 11, 400, with 400 as 0x01 0x90.
    EXPECT_EQ(Slice(f, 448, 463), (Bytes{0, 1, 0, 40, 0, 11, 0x01, 0x90, 0, 2, 0, 40, 0, 12, 0x01, 0x90}));
    EXPECT_EQ(lab.tracer.Take().find("ATM session params"), std::string::npos);

    // Each of the conditions alone withholds them.
    const auto ranges = [&] {
        Bytes g;
        lab.codec.OvOSBuildInterfaceMsgEnable(&i, g);
        return g.size() == 464 && (g[OV_LDP_IF_ATM] & 0x0F) == 2;
    };
    // One condition is broken at a time and restored before the next. The closing EXPECT_TRUE
    // shows that the restored setup still sends the ranges, so each refusal came from its own
    // change.
    lab.owner.atm = false;
    EXPECT_FALSE(ranges());
    lab.owner.atm = true;
    i.SetAtmSessionEnabled(false);
    EXPECT_FALSE(ranges());
    i.SetAtmSessionEnabled(true);
    i.SetAdvertiseMode(ELDPInterface::kDownstreamUnsolicited);
    EXPECT_FALSE(ranges());
    i.SetAdvertiseMode(ELDPInterface::kDownstreamOnDemand);
    EXPECT_TRUE(ranges());
    // The table is declared after the lab and so is destroyed first; the root must not keep a
    // pointer to it.
    lab.root.SetInterfaceTable(nullptr);
}

TEST(LdpCodecInterface, DisableAndMissingParents)
{
    TreeLab lab;
    EXPECT_EQ(lab.codec.OvOSSendInterface(*lab.iface, false), 0);
    EXPECT_EQ(lab.Only(), (Bytes{0x05, 0x03, 0x00, 0x14, 0x01, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x0c, 0x01, 0x00,
                                 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01}));
    // Unlike a router, an interface needs its parent for the disable form too, because that form
    // carries the router id.
    ELDPInterface alone;
    EXPECT_EQ(lab.codec.OvOSSendInterface(alone, true), -1);
    EXPECT_EQ(lab.codec.OvOSSendInterface(alone, false), -1);
    EXPECT_TRUE(lab.link.frames.empty());
}

TEST(LdpCodecTargetedPeer, HellosGoLittleEndian)
{
    TreeLab lab;
    lab.peer->SetAuthenticationType(ELDPInterface::kAuthenticationMd5);
    lab.peer->SetAuthenticationKey("peerkey");
    lab.peer->SetPeerFlag(true);
    EXPECT_EQ(lab.codec.OvOSSendTargetedPeer(*lab.peer, true), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_TP_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_SUBOBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgTargetedPeer);
    // The data length 0x118 is 280, after a 16-byte header that holds the router, interface and
    // peer ids. The peer's address opens the data.
    EXPECT_EQ(Slice(f, 12, 31), (Bytes{0x00, 0x00, 0x01, 0x18, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1, 10, 0, 0, 9}));
    EXPECT_EQ(Slice(f, 46, 51), (Bytes{0x0f, 0x00, 0x2d, 0x00, 0x01, 0x00}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[OV_LDP_TP_AUTH_KEY])), "peerkey");
    EXPECT_EQ(lab.tracer.Take().find("70 65 65 72"), std::string::npos) << "the key is dumped as zeros";

    // Values above 255 make the byte order visible: 300 is 0x012c and goes as 2c 01, and 900 is
    // 0x0384 and goes as 84 03.
    lab.peer->SetHelloInterval(300);
    lab.peer->SetHelloHoldTime(900);
    // The address family selects the message type, so the same peer moves to the V6 type, and its
    // disable form follows.
    lab.peer->SetAddress(Ip("2001:db8::9"));
    EXPECT_EQ(lab.codec.OvOSSendTargetedPeer(*lab.peer, true), 0);
    f = lab.Only();
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgTargetedPeerV6);
    EXPECT_EQ(f[OV_LDP_OBJ_OFF_QUALIFIER], 1);
    EXPECT_EQ(Slice(f, 46, 51), (Bytes{0x2c, 0x01, 0x84, 0x03, 0x01, 0x01}));

    EXPECT_EQ(lab.codec.OvOSSendTargetedPeer(*lab.peer, false), 0);
    f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_SUBOBJ_DISABLE_LEN));
    ExpectLengths(f, OV_LDP_SUBOBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgTargetedPeerV6);
    EXPECT_EQ(Slice(f, 12, 27), (Bytes{1, 1, 0, 0, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, 1}));

    ELDPTargetedPeer alone;
    EXPECT_EQ(lab.codec.OvOSSendTargetedPeer(alone, true), -1);
    ELDPInterface noRouter;
    // This peer has an interface above it but no router above that. One missing level is enough
    // for a refusal, even in the disable form.
    ELDPTargetedPeer& orphan = *noRouter.GetTargetedPeers().GetByID(noRouter.AddTargetedPeer(alone));
    EXPECT_EQ(lab.codec.OvOSSendTargetedPeer(orphan, false), -1);
    EXPECT_TRUE(lab.link.frames.empty());
}

TEST(LdpCodecFecRanges, AdvertisingRangesOfBothFamilies)
{
    TreeLab lab;
    ELDPAdvertisingFecRange range;
    EmProto_EAnyIpRouteRange fec = ldptest::Prefixes("2001:db8::", 64, 5);
    range.SetFecRange(fec);
    range.SetLabel(100);
    range.SetLabelIncrement(1);
    // The range is sent from the router's table, since the frame needs the router's id and the
    // range's own.
    ELDPAdvertisingFecRange& r =
        *lab.router->GetAdvertisingFecRanges().GetByID(lab.router->AddAdvertisingFecRange(range));
    EXPECT_EQ(lab.codec.OvOSSendAdvFecRange(r, true), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_AFR_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgAdvFecRangeV6);
    EXPECT_EQ(f[OV_LDP_OBJ_OFF_QUALIFIER], 1);
    // The data opens with the family (1 for IPv6) and the prefix length, and the address starts
    // four bytes in.
    EXPECT_EQ(Slice(f, 24, 29), (Bytes{1, 64, 0x01, 0, 0x20, 0x01}));
    EXPECT_EQ(At32(f, OV_LDP_AFR_LABEL), 100u);
    EXPECT_EQ(At32(f, OV_LDP_AFR_STEP), fec.GetStep());
    EXPECT_EQ(At32(f, OV_LDP_AFR_COUNT), 5u);
    EXPECT_EQ(lab.codec.OvOSSendAdvFecRange(r, false), 0);
    f = lab.Only();
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgAdvFecRangeV6) << "the disable form keeps the family";
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_OBJ_DISABLE_LEN));
    // Op 1, qualifier 0 (the type names the family), no data, the ids.
    EXPECT_EQ(Slice(f, 12, 15), (Bytes{1, 0, 0, 0}));
    EXPECT_EQ(At32(f, 16), lab.router->GetId());
    EXPECT_EQ(At32(f, 20), r.GetId());

    // Changing the stored range to IPv4 brings back the plain message type and family byte 0, so
    // the family is read at each send and not remembered.
    r.SetFecRange(ldptest::Prefixes("10.1.0.0", 16, 1));
    EXPECT_EQ(lab.codec.OvOSSendAdvFecRange(r, true), 0);
    f = lab.Only();
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgAdvFecRange);
    EXPECT_EQ(Slice(f, 24, 31), (Bytes{0, 16, 0x01, 0, 10, 1, 0, 0}));
}

TEST(LdpCodecFecRanges, RequestingAndIncludeIpRanges)
{
    TreeLab lab;
    ELDPRequestingFecRange req;
    req.SetFecRange(ldptest::Prefixes("10.2.0.0", 24, 3));
    req.SetPeerAddress(Ip("10.0.0.7"));
    req.SetFlag3(false);
    req.SetHopCountFlag(true);
    req.SetHopCount(9);
    ELDPRequestingFecRange& q =
        *lab.router->GetRequestingFecRanges().GetByID(lab.router->AddRequestingFecRange(req));
    EXPECT_EQ(lab.codec.OvOSSendReqFecRange(q, true), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_RFR_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgReqFecRange);
    // After family and prefix length, the third byte is 0x02 with the hop count flag on and flag 3
    // off, and the fourth is the hop count 9.
    EXPECT_EQ(Slice(f, 24, 31), (Bytes{0, 24, 0x02, 9, 10, 2, 0, 0}));
    EXPECT_EQ(Slice(f, 44, 47), (Bytes{10, 0, 0, 7}));
    // The test never sets this value; 300 is the default.
    EXPECT_EQ(At32(f, OV_LDP_RFR_VALUE4), 300u);
    EXPECT_EQ(lab.codec.OvOSSendReqFecRange(q, false), 0);
    f = lab.Only();
    EXPECT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_OBJ_DISABLE_LEN));

    ELDPIncludeIpFecRange inc;
    inc.SetFecRange(ldptest::Prefixes("10.3.0.0", 20, 1));
    inc.SetFlag2(true);
    ELDPIncludeIpFecRange& n = *lab.router->GetIncludeIpFecRanges().GetByID(lab.router->AddIncludeIpFecRange(inc));
    EXPECT_EQ(lab.codec.OvOSSendIncludeIpFecRange(n, true), 0);
    f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_IFR_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgIncludeIpFecRange);
    EXPECT_EQ(Slice(f, 24, 31), (Bytes{0, 20, 0x01, 0, 10, 3, 0, 0}));

    ELDPIncludeIpFecRange alone;
    EXPECT_EQ(lab.codec.OvOSSendIncludeIpFecRange(alone, true), -1);
    // The disable form is refused as well for a range that belongs to no router.
    EXPECT_EQ(lab.codec.OvOSSendReqFecRange(ELDPRequestingFecRange(), false), -1);
    EXPECT_TRUE(lab.link.frames.empty());
}

TEST(LdpCodecL2InterfaceRange, TheRangesSettings)
{
    TreeLab lab;
    EVPN::ConfigL2InterfaceRange range;
    range.SetGroupId(0x11);
    range.SetVcType(5);
    lab.router->GetL2InterfaceRanges().AddCopyWithID(6, range);
    // The stored copy has id 6 and a router above it. The local range keeps the same settings but
    // has no parent, which is why sending it at the end fails.
    const EVPN::ConfigL2InterfaceRange& r = *lab.router->GetL2InterfaceRanges().GetByID(6);
    EXPECT_EQ(lab.codec.OvOSSendL2InterfaceRange(r, true), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_L2IF_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgL2InterfaceRange);
    EXPECT_EQ(Slice(f, 16, 35), (Bytes{0, 0, 0, 3, 0, 0, 0, 6, 0, 0, 0, 0x11, 0, 0, 0, 5, 0, 0, 0, 1}));
    EXPECT_EQ(lab.codec.OvOSSendL2InterfaceRange(r, false), 0);
    EXPECT_EQ(lab.Only().size(), static_cast<std::size_t>(OV_LDP_OBJ_DISABLE_LEN));
    EXPECT_EQ(lab.codec.OvOSSendL2InterfaceRange(range, true), -1) << "no router above it";
}

TEST(LdpCodecMulticastLeafRange, AddressesGoLastOctetFirst)
{
    TreeLab lab;
    ELDPMulticastLeafRange& leaf =
        *lab.router->GetMulticastLeafRanges().GetItem(lab.router->GetMulticastLeafRanges().AddNew());
    leaf.SetRootAddress(Ip("10.1.2.3"));
    leaf.SetRootAddressStep(Ip("0.0.0.1"));
    // The flag is set to 2 but goes out as 1.
    leaf.SetRangeFlag(2);
    leaf.SetLabelValueStart(100);
    EXPECT_EQ(lab.codec.OvOSSendMulticastLeafRange(leaf, true), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_LEAF_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OBJ_OFF_DATA_LENGTH), 28);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgMulticastLeafRange);
    EXPECT_EQ(f[OV_LDP_LEAF_RANGE_FLAG], 1);
    EXPECT_EQ(Slice(f, 32, 39), (Bytes{0x03, 0x02, 0x01, 0x0a, 0x01, 0x00, 0x00, 0x00}));
    EXPECT_EQ(At32(f, OV_LDP_LEAF_LABEL_START), 100u);
    EXPECT_EQ(At16(f, OV_LDP_LEAF_ELEMENT_COUNT), 0);

    EMulticastLDPConfigOpaqueValueElement& e = *leaf.GetOpaqueValues().GetItem(leaf.GetOpaqueValues().AddNew());
    e.SetType(1);
    e.SetLength(4, 4);
    const uint8_t value[] = {0xA1, 0xA2, 0xA3, 0xA4};
    const uint8_t step[] = {0x01};
    e.SetValue(EmProto_EBlob(value, 4));
    // The increment is given one byte although its length is 4, to exercise the padding.
    e.SetIncrement(EmProto_EBlob(step, 1));
    EXPECT_EQ(lab.codec.OvOSSendMulticastLeafRange(leaf, true), 0);
    f = lab.Only();
    // The element adds 8 bytes of type and lengths, 4 of value and 4 of increment. So the frame
    // grows from 52 to 68 and the data length from 28 to 44.
    ASSERT_EQ(f.size(), 68u);
    ExpectLengths(f, OV_LDP_OBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OBJ_OFF_DATA_LENGTH), 44);
    EXPECT_EQ(At16(f, OV_LDP_LEAF_ELEMENT_COUNT), 1);
    EXPECT_EQ(Slice(f, 52, 59), (Bytes{1, 0, 0, 4, 0, 0, 0, 4}));
    EXPECT_EQ(Slice(f, 60, 63), (Bytes{0xA1, 0xA2, 0xA3, 0xA4}));
    // The expected bytes are built from what the element really holds after SetIncrement, at most
    // four of them, with zeros for the rest.
    Bytes increment(4, 0);
    for (std::size_t n = 0; n < e.GetIncrement().GetSize() && n < 4; ++n) increment[n] = e.GetIncrement().GetData()[n];
    EXPECT_EQ(Slice(f, 64, 67), increment) << "what the increment lacks goes as zeros";

    EXPECT_EQ(lab.codec.OvOSSendMulticastLeafRange(leaf, false), 0);
    EXPECT_EQ(lab.Only().size(), static_cast<std::size_t>(OV_LDP_OBJ_DISABLE_LEN));
    ELDPMulticastLeafRange alone;
    EXPECT_EQ(lab.codec.OvOSSendMulticastLeafRange(alone, true), -1);
    EXPECT_EQ(lab.codec.OvOSSendMulticastLeafRange(alone, false), -1);
}
