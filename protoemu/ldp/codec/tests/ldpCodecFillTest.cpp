// Every byte of every configuration message is the builder's: a message
// built into a buffer that still holds other bytes (the one before in the
// sender's buffer, or a fill of 0xAA or 0x55, longer or shorter than the
// message) is the message built into an empty one. The builders that write
// each byte themselves instead of clearing the buffer first are held to it
// here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/sourceTree.h"

#include "eConfigIPRouteRange.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLDPAdvertisingFecRange.h"
#include "eLDPIncludeIpFecRange.h"
#include "eLDPInterface.h"
#include "eLDPMulticastLeafRange.h"
#include "eLDPRequestingFecRange.h"
#include "eLDPRouter.h"
#include "eLDPTargetedPeer.h"
#include "eVPLSId.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCMultiSegment.h"
#include "eVPNConfigL2VCRange.h"
#include "ldpCodecLab.h"
#include "ldpTestSupport.h"

using namespace ldpcodec;
using ldptest::Ip;

namespace {

// One router with an interface on a named port interface, a targeted
// peer, one range of each kind and VC ranges of several forms.
struct FillLab : CodecLab {
    FillLab()
    {
        EmProto_EInterfaceItem item;
        item.SetDescription("eth7");
        itemId = table.AddInterface(item);
        root.SetInterfaceTable(&table);

        ELDPRouter r;
        r.SetRouterId(0x0A000001);
        root.GetRouters().AddCopyWithID(3, r);
        router = root.GetRouters().GetByID(3);
        router->SetL2ParamFlag(true);
        iface = router->GetInterfaces().GetByID(router->AddInterface(ELDPInterface()));
        iface->SetInterfaceId(itemId);
        iface->SetAuthenticationType(ELDPInterface::kAuthenticationMd5);
        iface->SetAuthenticationKey("secret");
        iface->SetHelloInterval(7);
        iface->SetHelloHoldTime(21);
        ELDPTargetedPeer p;
        p.SetAddress(Ip("10.0.0.9"));
        peer = iface->GetTargetedPeers().GetByID(iface->AddTargetedPeer(p));

        EmProto_EAnyIpRouteRange prefixes;
        prefixes.SetAddress(Ip("20.1.2.0"));
        prefixes.SetMasks(24);
        prefixes.SetCount(3);
        ELDPAdvertisingFecRange adv;
        adv.SetFecRange(prefixes);
        advertising = router->GetAdvertisingFecRanges().GetByID(router->AddAdvertisingFecRange(adv));
        EmProto_EAnyIpRouteRange v6;
        v6.SetAddress(Ip("2001:db8::"));
        v6.SetMasks(64);
        adv.SetFecRange(v6);
        advertisingV6 = router->GetAdvertisingFecRanges().GetByID(router->AddAdvertisingFecRange(adv));
        requesting = router->GetRequestingFecRanges().GetItem(router->GetRequestingFecRanges().AddNew());
        include = router->GetIncludeIpFecRanges().GetItem(router->GetIncludeIpFecRanges().AddNew());
        leaf = router->GetMulticastLeafRanges().GetItem(router->GetMulticastLeafRanges().AddNew());
        leaf->SetRootAddress(Ip("10.1.2.3"));

        router->GetL2InterfaceRanges().AddNewWithID(2);
        l2 = router->GetL2InterfaceRanges().GetByID(2);
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(Ip("10.9.8.7"));
        vc.SetVcId(1000);
        l2->GetVCRanges().AddCopyWithID(1, vc);
        plain = l2->GetVCRanges().GetByID(1);

        vc.SetDescriptionEnabled(true);
        vc.SetDescription("a pseudowire");
        vc.SetMtuEnabled(true);
        vc.SetMtu(1500);
        vc.SetOptionBitsEnabled(true);
        vc.SetOptionBit(3, true);
        vc.SetTdmBitRateEnabled(true);
        vc.SetTdmBitRate(64);
        vc.SetPayloadSizeEnabled(true);
        vc.SetPayloadSize(80);
        vc.SetIpAddress(Ip("10.4.4.4"));
        vc.SetSsrc(0x01020304);
        l2->GetVCRanges().AddCopyWithID(2, vc);
        described = l2->GetVCRanges().GetByID(2);

        EVPN::ConfigL2VCRange generalized;
        generalized.SetFecType(0x81);
        generalized.SetSourceAiiForm(1);
        generalized.SetSourceAiiNumber(77);
        generalized.SetTargetAiiAddress(Ip("10.6.6.6"));
        EmProto_eHal::EVPLSId start;
        start.SetType(1);
        start.SetIpAddress(Ip("10.5.5.5"));
        start.SetSecondNumber(9);
        generalized.SetVplsIdStart(start);
        generalized.SetVplsIdStep(start);
        l2->GetVCRanges().AddCopyWithID(3, generalized);
        fec129 = l2->GetVCRanges().GetByID(3);
        EVPN::ConfigL2VCMultiSegment segment;
        segment.SetVcId(500);
        fec129->GetMultiSegments().AddCopy(segment);

        info.text = "ifx";
        info.value = 0x01020304;
    }
    ~FillLab() { root.SetInterfaceTable(nullptr); }

    EmProto_EInterfaceTable table;
    uint32_t itemId = 0;
    ELDPRouter* router = nullptr;
    ELDPInterface* iface = nullptr;
    ELDPTargetedPeer* peer = nullptr;
    ELDPAdvertisingFecRange* advertising = nullptr;
    ELDPAdvertisingFecRange* advertisingV6 = nullptr;
    ELDPRequestingFecRange* requesting = nullptr;
    ELDPIncludeIpFecRange* include = nullptr;
    ELDPMulticastLeafRange* leaf = nullptr;
    EVPN::ConfigL2InterfaceRange* l2 = nullptr;
    EVPN::ConfigL2VCRange* plain = nullptr;
    EVPN::ConfigL2VCRange* described = nullptr;
    EVPN::ConfigL2VCRange* fec129 = nullptr;
    VeskVpnIntfInfo_t info;
};

using Build = std::function<int(const ELDPOvOSSendRecvThread&, Bytes&)>;

struct Kind {
    const char* name;
    Build build;
};

std::vector<Kind> Kinds(FillLab& lab)
{
    return {
        {"router enable", [&](auto& c, Bytes& b) { return c.OvOSBuildRouterMsgEnable(lab.router, b); }},
        {"router disable", [&](auto& c, Bytes& b) { return c.OvOSBuildRouterMsgDisable(lab.router, b); }},
        {"router L2 parameters", [&](auto& c, Bytes& b) { return c.OvOSBuildRouterL2ParamsMsg(lab.router, b); }},
        {"interface enable", [&](auto& c, Bytes& b) { return c.OvOSBuildInterfaceMsgEnable(lab.iface, b); }},
        {"interface disable", [&](auto& c, Bytes& b) { return c.OvOSBuildInterfaceMsgDisable(lab.iface, b); }},
        {"peer enable", [&](auto& c, Bytes& b) { return c.OvOSBuildTargetedPeerMsgEnable(lab.peer, b); }},
        {"peer disable", [&](auto& c, Bytes& b) { return c.OvOSBuildTargetedPeerMsgDisable(lab.peer, b); }},
        {"advertising enable", [&](auto& c, Bytes& b) { return c.OvOSBuildAdvFecRangeMsgEnable(lab.advertising, b); }},
        {"advertising IPv6 enable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildAdvFecRangeMsgEnable(lab.advertisingV6, b); }},
        {"advertising disable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildAdvFecRangeMsgDisable(lab.advertising, b); }},
        {"requesting enable", [&](auto& c, Bytes& b) { return c.OvOSBuildReqFecRangeMsgEnable(lab.requesting, b); }},
        {"requesting disable", [&](auto& c, Bytes& b) { return c.OvOSBuildReqFecRangeMsgDisable(lab.requesting, b); }},
        {"include enable", [&](auto& c, Bytes& b) { return c.OvOSBuildIncludeIpFecRangeMsgEnable(lab.include, b); }},
        {"include disable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildIncludeIpFecRangeMsgDisable(lab.include, b); }},
        {"L2 interface range enable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2InterfaceRangeMsgEnable(lab.l2, b); }},
        {"L2 interface range disable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2InterfaceRangeMsgDisable(lab.l2, b); }},
        {"leaf enable", [&](auto& c, Bytes& b) { return c.OvOSBuildMulticastLeafRangeMsgEnable(lab.leaf, b); }},
        {"leaf disable", [&](auto& c, Bytes& b) { return c.OvOSBuildMulticastLeafRangeMsgDisable(lab.leaf, b); }},
        {"VC range enable",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCRangeMsgEnable(lab.plain, nullptr, b); }},
        {"VC range enable with texts",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCRangeMsgEnable(lab.described, &lab.info, b); }},
        {"VC range enable with a description",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCRangeMsgEnable(lab.described, nullptr, b); }},
        {"VC range enable, generalized FEC",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCRangeMsgEnable(lab.fec129, &lab.info, b); }},
        {"VC range disable", [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCRangeMsgDisable(lab.fec129, b); }},
        {"multi-segment",
         [&](auto& c, Bytes& b) { return c.OvOSBuildL2VCMultiSegmentMsg(lab.fec129->GetMultiSegmentAt(0), b); }},
        {"MAC flush", [&](auto& c, Bytes& b) { return c.OvOSBuildFlushMacMsg(lab.plain, nullptr, b); }},
    };
}

}  // namespace

TEST(LdpCodecFill, EveryByteIsTheBuilders)
{
    FillLab lab;
    for (const Kind& kind : Kinds(lab)) {
        SCOPED_TRACE(kind.name);
        Bytes expected;
        ASSERT_GE(kind.build(lab.codec, expected), 0);
        ASSERT_FALSE(expected.empty());
        for (const uint8_t fill : {uint8_t{0xAA}, uint8_t{0x55}}) {
            for (const std::size_t size : {expected.size(), expected.size() + 37, expected.size() / 2}) {
                Bytes out(size, fill);
                EXPECT_GE(kind.build(lab.codec, out), 0);
                EXPECT_EQ(out, expected) << "fill " << int{fill} << ", " << size << " bytes before";
            }
        }
    }
}

// The sender's own buffer holds the message before: each kind after every
// other is still itself.
TEST(LdpCodecFill, EachKindAfterEveryOther)
{
    FillLab lab;
    const std::vector<Kind> kinds = Kinds(lab);
    for (const Kind& kind : kinds) {
        Bytes expected;
        ASSERT_GE(kind.build(lab.codec, expected), 0);
        for (const Kind& before : kinds) {
            SCOPED_TRACE(std::string(kind.name) + " after " + before.name);
            Bytes out;
            ASSERT_GE(before.build(lab.codec, out), 0);
            EXPECT_GE(kind.build(lab.codec, out), 0);
            EXPECT_EQ(out, expected);
        }
    }
}

// The same through the senders, which build into one buffer of the thread.
TEST(LdpCodecFill, SentVcRangesAfterOtherMessages)
{
    FillLab lab;
    for (EVPN::ConfigL2VCRange* vc : {lab.plain, lab.described, lab.fec129}) {
        Bytes expected;
        ASSERT_GE(lab.codec.OvOSBuildL2VCRangeMsgEnable(vc, nullptr, expected), 0);
        for (EVPN::ConfigL2VCRange* before : {lab.plain, lab.described, lab.fec129}) {
            ASSERT_EQ(lab.codec.OvOSSendInterface(*lab.iface, true), 0);
            ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*before, true), 0);
            lab.link.frames.clear();
            ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*vc, true), 0);
            ASSERT_FALSE(lab.link.frames.empty());
            EXPECT_EQ(lab.link.frames.front(), expected);
            lab.link.frames.clear();
        }
    }
}

namespace {

void AppendHex(std::string& text, const Bytes& bytes)
{
    static const char kDigits[] = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
        text += (i + 1) % 32 == 0 || i + 1 == bytes.size() ? '\n' : ' ';
    }
}

// What one send wrote: its result, every frame the link took and the lines
// of the owner's channel.
void AppendSent(std::string& text, const std::string& name, int result, FillLab& lab)
{
    text += "== " + name + "\nresult " + std::to_string(result) + "\n";
    for (const Bytes& frame : lab.link.frames) {
        text += "frame " + std::to_string(frame.size()) + "\n";
        AppendHex(text, frame);
    }
    lab.link.frames.clear();
    // Each line's time stamp left out: the clock's, not the codec's.
    static const std::regex kStamp("(^|\n) *[0-9]+:[0-9]{2}:[0-9]{2}:");
    text += "trace:\n" + std::regex_replace(lab.tracer.Take(), kStamp, "$1") + "\n";
}

std::vector<EmProto_eHal::BasicIPRouteRange> InstallRanges(std::size_t n)
{
    std::vector<EmProto_eHal::BasicIPRouteRange> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i].SetFirstAddress(Ip("10.0.0.0"));
        out[i].SetPrefixLength(24);
        out[i].SetCount(static_cast<unsigned>(i + 1));
    }
    return out;
}

// Every message the codec sends ldpd, whole, with the dumps its senders
// write: one text, compared with the pinned one.
std::string EverythingSent(bool inPush)
{
    FillLab lab;
    std::string text;
    for (const Kind& kind : Kinds(lab)) {
        Bytes out;
        const int result = kind.build(lab.codec, out);
        text += "== build " + std::string(kind.name) + "\nresult " + std::to_string(result) + "\n";
        AppendHex(text, out);
    }
    lab.tracer.Take();
    std::unique_ptr<ELDPOvOSSendRecvThread::PushScope> push;
    if (inPush) push = std::make_unique<ELDPOvOSSendRecvThread::PushScope>(&lab.codec);
    ELDPOvOSSendRecvThread& c = lab.codec;
    for (const bool enable : {true, false}) {
        const std::string form = enable ? " enable" : " disable";
        AppendSent(text, "router" + form, c.OvOSSendRouter(*lab.router, enable), lab);
        AppendSent(text, "interface" + form, c.OvOSSendInterface(*lab.iface, enable), lab);
        AppendSent(text, "peer" + form, c.OvOSSendTargetedPeer(*lab.peer, enable), lab);
        AppendSent(text, "advertising" + form, c.OvOSSendAdvFecRange(*lab.advertising, enable), lab);
        AppendSent(text, "advertising IPv6" + form, c.OvOSSendAdvFecRange(*lab.advertisingV6, enable), lab);
        AppendSent(text, "requesting" + form, c.OvOSSendReqFecRange(*lab.requesting, enable), lab);
        AppendSent(text, "include" + form, c.OvOSSendIncludeIpFecRange(*lab.include, enable), lab);
        AppendSent(text, "L2 interface range" + form, c.OvOSSendL2InterfaceRange(*lab.l2, enable), lab);
        AppendSent(text, "leaf" + form, c.OvOSSendMulticastLeafRange(*lab.leaf, enable), lab);
        AppendSent(text, "VC range" + form, c.OvOSSendL2VCRange(*lab.plain, enable), lab);
        AppendSent(text, "VC range with texts" + form, c.OvOSSendL2VCRange(*lab.described, enable, &lab.info), lab);
        AppendSent(text, "VC range, generalized FEC" + form, c.OvOSSendL2VCRange(*lab.fec129, enable, &lab.info), lab);
    }
    AppendSent(text, "router L2 parameters", c.OvOSSendRouterL2Params(*lab.router), lab);
    AppendSent(text, "multi-segments", c.OvOSSendL2VCMultiSegments(*lab.fec129), lab);
    AppendSent(text, "MAC flush", c.OvOSSendFlushMacs(*lab.plain, nullptr), lab);
    for (uint8_t subType = 0; subType <= kLdpPortSettingCount; ++subType) {
        AppendSent(text, "port setting " + std::to_string(subType), c.OvOSSendPortParams(subType), lab);
    }
    AppendSent(text, "trace level", c.OvOSSendTraceLevel(6), lab);
    AppendSent(text, "learned labels", c.OvOSSendGetLearnedLabels(3, 1, 0x11223344), lab);
    AppendSent(text, "router learned labels", c.OvOSSendGetRouterLearnedLabels(3, 0x80, 0x03, 0x55667788), lab);
    AppendSent(text, "ATM labels", c.OvOSSendGetAtmLabels(3, 1, 0x99), lab);
    AppendSent(text, "install labels", c.OvOSSendInstallLabels(3, 1, 0xAA, 0xBB, InstallRanges(221), true), lab);
    AppendSent(text, "uninstall labels", c.OvOSSendInstallLabels(3, 1, 0xAA, 0xBB, InstallRanges(2), false), lab);
    return text;
}

}  // namespace

// The bytes of every message and the lines its sender writes, as ldpd
// reads them today; within a push scope the same.
TEST(LdpCodecFill, EverythingSentIsAsPinned)
{
    const std::string golden = testsupport::SourcePath(PROTOEMU_TEST_DATA_DIR "/ldp_daemon_frames.golden");
    const std::string text = EverythingSent(false);
    if (const char* out = std::getenv("PROTOEMU_GOLDEN_OUT")) {
        std::ofstream(out) << text;
    }
    std::ifstream in(golden);
    ASSERT_TRUE(in) << golden;
    std::stringstream pinned;
    pinned << in.rdbuf();
    EXPECT_EQ(text, pinned.str());
    EXPECT_EQ(EverythingSent(true), pinned.str());
}
