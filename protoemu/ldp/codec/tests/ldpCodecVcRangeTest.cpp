// The L2 VC range messages of the LDP codec: the enable with its parameter
// block and texts, the disable, the segments of a multi-segment pseudowire
// and the MAC flush.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "eLDPRouter.h"
#include "eMACAddress.h"
#include "eVPLSId.h"
#include "eVPNConfigL2InterfaceRange.h"
#include "eVPNConfigL2VCMultiSegment.h"
#include "eVPNConfigL2VCRange.h"
#include "eVPNConfigL2VplsMacRange.h"
#include "ldpCodecLab.h"
#include "ldpTestSupport.h"

using namespace ldpcodec;
using ldptest::Ip;

namespace {

// VC range 4 of L2 interface range 2 of router 3.
struct VcLab : CodecLab {
    VcLab()
    {
        root.GetRouters().AddNewWithID(3);
        ELDPRouter& router = *root.GetRouters().GetByID(3);
        router.GetL2InterfaceRanges().AddNewWithID(2);
        l2 = router.GetL2InterfaceRanges().GetByID(2);
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(Ip("10.9.8.7"));
        vc.SetVcId(1000);
        l2->GetVCRanges().AddCopyWithID(4, vc);
        range = l2->GetVCRanges().GetByID(4);
    }
    EVPN::ConfigL2InterfaceRange* l2 = nullptr;
    EVPN::ConfigL2VCRange* range = nullptr;
};

std::size_t Block(std::size_t at) { return OV_LDP_VC_BLOCK + at; }

}  // namespace

TEST(LdpCodecVcRange, AFec128RangeWithoutTexts)
{
    VcLab lab;
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_VC_ENABLE_LEN));
    ExpectLengths(f, OV_LDP_SUBOBJ_HDR_LEN);
    EXPECT_EQ(At16(f, OV_LDP_OBJ_OFF_DATA_LENGTH), 144);
    EXPECT_EQ(At16(f, OV_LDP_OFF_LENGTH), 160);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgL2VCRange);
    EXPECT_EQ(Slice(f, 12, 27), (Bytes{0, 0, 0, 144, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4}));
    EXPECT_EQ(At32(f, Block(OV_LDP_VCB_VC_ID)), 1000u);
    EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_PEER), Block(OV_LDP_VCB_PEER) + 3), (Bytes{10, 9, 8, 7}));
    EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_VPLS_ID), Block(OV_LDP_VCB_VPLS_ID) + 7),
              (Bytes{0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00, 0x01}))
        << "the default VPLS id 100:1";
    EXPECT_EQ(At16(f, Block(OV_LDP_VCB_OPTION_BITS)), 0) << "the option bits are off by default";
    EXPECT_EQ(At16(f, Block(OV_LDP_VCB_FLAGS)) & (kLdpVcDescription | kLdpVcInterfaceInfo | kLdpVcFec129), 0);
    EXPECT_EQ(Slice(f, OV_LDP_VC_INFO_VALUE, 171), Bytes(8, 0));
}

TEST(LdpCodecVcRange, DescriptionAndInterfaceInfo)
{
    struct Case {
        std::string description;
        bool info;
        std::size_t size;
    };
    const Case cases[] = {
        {"abcde", false, 178},
        {std::string(100, 'd'), false, 172 + 81},
        {"", false, 173},
        {"abcde", true, 178 + 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        VcLab lab;
        lab.range->SetDescriptionEnabled(true);
        lab.range->SetDescription(c.description);
        VeskVpnIntfInfo_t info;
        info.text = std::string("ifx\0hidden", 10);
        info.value = 0x01020304;
        EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true, c.info ? &info : nullptr), 0);
        const Bytes f = lab.Only();
        ASSERT_EQ(f.size(), c.size);
        ExpectLengths(f, OV_LDP_SUBOBJ_HDR_LEN);
        const uint16_t flags = At16(f, Block(OV_LDP_VCB_FLAGS));
        EXPECT_NE(flags & kLdpVcDescription, 0);
        std::size_t at = OV_LDP_VC_TEXTS;
        if (c.info) {
            EXPECT_NE(flags & kLdpVcInterfaceInfo, 0);
            EXPECT_EQ(Slice(f, OV_LDP_VC_INFO_VALUE, 171), (Bytes{4, 3, 2, 1, 4, 0, 0, 0}));
            EXPECT_EQ(Slice(f, at, at + 3), (Bytes{'i', 'f', 'x', 0})) << "the text up to its zero";
            at += 4;
        }
        const std::string sent(reinterpret_cast<const char*>(&f[at]));
        EXPECT_EQ(sent, c.description.substr(0, 80));
        EXPECT_EQ(f.back(), 0);
    }
}

// The flag word and the TDM bit bytes of the block follow the range's own
// flags, bit by bit, for every combination of the setters that reach them
// (setters the PW type or another option rules may leave a bit as it is:
// the range's flags are the oracle).
TEST(LdpCodecVcRange, FlagBitsFollowTheRangesFlags)
{
    using R = EVPN::ConfigL2VCRange;
    using Setter = void (R::*)(bool);
    struct Bit {
        uint32_t flag;  // of GetFlags, or of GetTdmFlags for the TDM rows
        std::size_t at;  // the block byte or word the bit is sent in
        unsigned width;  // 2: a word
        uint16_t sent;
    };
    const Setter options[] = {&R::SetControlWord,   &R::SetMtuEnabled,       &R::SetMaxATMCellsEnabled,
                              &R::SetDescriptionEnabled, &R::SetCemPayloadEnabled, &R::SetAuxFlag,
                              &R::SetCemOptionsEnabled};
    const Bit optionBits[] = {
        {R::kFlagControlWord, OV_LDP_VCB_FLAGS, 2, kLdpVcControlWord},
        {R::kFlagMtuEnabled, OV_LDP_VCB_FLAGS, 2, kLdpVcMtu},
        {R::kFlagMaxATMCellsEnabled, OV_LDP_VCB_FLAGS, 2, kLdpVcMaxAtmCells},
        {R::kFlagDescriptionEnabled, OV_LDP_VCB_FLAGS, 2, kLdpVcDescription},
        {R::kFlagCemPayloadEnabled, OV_LDP_VCB_FLAGS, 2, kLdpVcCepPayload},
        {R::kFlagAux, OV_LDP_VCB_FLAGS, 2, kLdpVcAux},
        {R::kFlagCemOptionsEnabled, OV_LDP_VCB_FLAGS, 2, kLdpVcCemOptions},
    };
    const Setter tdms[] = {&R::SetOptionFlag25,      &R::SetOptionFlag26,  &R::SetIncludeRTPHeader,
                           &R::SetTdmOptionsEnabled, &R::SetTimestampMode, &R::SetTdmOptionFlag56};
    const Bit tdmBits[] = {
        {R::kTdmOptionFlag25, OV_LDP_VCB_FLAGS, 2, kLdpVcTdm0},
        {R::kTdmOptionFlag26, OV_LDP_VCB_FLAGS, 2, kLdpVcTdm1},
        {R::kTdmIncludeRTPHeader, OV_LDP_VCB_TDM_BITS_A, 1, 0x80},
        {R::kTdmOptionsEnabled, OV_LDP_VCB_TDM_BITS_B, 1, 0x01},
        {R::kTdmTimestampMode, OV_LDP_VCB_TDM_BITS_B, 1, 0x04},
        {R::kTdmOptionFlag56, OV_LDP_VCB_TDM_BITS_B, 1, 0x10},
    };
    VcLab lab;
    // Under each PW type, as the types force some of the bits on or off.
    std::vector<uint32_t> types;
    for (uint32_t type = 1; type <= 0x20; ++type) types.push_back(type);
    types.push_back(0x8008);
    const auto sweep = [&](const auto& setters, const auto& bits, bool tdm) {
        const unsigned n = static_cast<unsigned>(std::size(setters));
        unsigned seen = 0;
        for (uint32_t type : types) {
            lab.l2->SetVcType(type);
            for (unsigned combination = 0; combination < (1u << n); ++combination) {
                SCOPED_TRACE(testing::Message() << "type " << type << ", setters " << combination);
                for (unsigned i = 0; i < n; ++i) (lab.range->*setters[i])(false);
                for (unsigned i = 0; i < n; ++i) (lab.range->*setters[i])((combination & (1u << i)) != 0);
                ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0);
                const Bytes f = lab.Only();
                const uint32_t own = tdm ? lab.range->GetTdmFlags() : lab.range->GetFlags();
                for (const Bit& bit : bits) {
                    const uint16_t field = bit.width == 2 ? At16(f, Block(bit.at)) : f.at(Block(bit.at));
                    EXPECT_EQ((field & bit.sent) != 0, (own & bit.flag) != 0) << bit.sent;
                    if ((own & bit.flag) != 0) seen |= bit.sent;
                }
            }
        }
        uint16_t all = 0;
        for (const Bit& bit : bits) all |= bit.sent;
        EXPECT_EQ(seen & all, all) << "each bit was on in some combination";
    };
    sweep(options, optionBits, false);
    sweep(tdms, tdmBits, true);
}

// Each VPLS id type in its route distinguisher form: type 0 a 2-byte AS
// and a 4-byte number, every other type type 1 with a 2-byte number.
TEST(LdpCodecVcRange, VplsIdFormPerType)
{
    struct Row {
        uint16_t type;
        uint32_t assigned;
        uint32_t second;
        const char* address;
        Bytes form;
    };
    const Row rows[] = {
        {0, 65535, 0x12345678, "0.0.0.0", {0x00, 0x00, 0xFF, 0xFF, 0x12, 0x34, 0x56, 0x78}},
        {1, 5, 65535, "10.1.2.3", {0x00, 0x01, 0x0A, 0x01, 0x02, 0x03, 0xFF, 0xFF}},
        {2, 70000, 9, "10.1.2.4", {0x00, 0x01, 0x0A, 0x01, 0x02, 0x04, 0x00, 0x09}},
        {3, 70000, 70000, "1.2.3.4", {0x00, 0x01, 0x01, 0x02, 0x03, 0x04, 0xFF, 0xFF}},
    };
    for (const Row& row : rows) {
        VcLab lab;
        EmProto_eHal::EVPLSId id;
        id.SetType(row.type);
        id.SetAssignedNumber(row.assigned);
        id.SetSecondNumber(row.second);
        id.SetIpAddress(Ip(row.address));
        lab.range->SetVplsIdStart(id);
        lab.range->SetVplsIdStep(id);
        ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0) << "type " << row.type;
        const Bytes f = lab.Only();
        EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_VPLS_ID), Block(OV_LDP_VCB_VPLS_ID) + 7), row.form) << "type " << row.type;
        EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_VPLS_ID_STEP), Block(OV_LDP_VCB_VPLS_ID_STEP) + 7), row.form)
            << "type " << row.type;
    }
}

TEST(LdpCodecVcRange, VplsIdsAsRouteDistinguishers)
{
    VcLab lab;
    EmProto_eHal::EVPLSId id;
    id.SetType(1);
    id.SetIpAddress(Ip("1.1.1.1"));
    id.SetSecondNumber(100);
    lab.range->SetVplsIdStart(id);
    EmProto_eHal::EVPLSId step;
    step.SetType(2);
    lab.range->SetVplsIdStep(step);
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0) << "type 2 is sent as type 1";
    const Bytes f = lab.Only();
    EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_VPLS_ID), Block(OV_LDP_VCB_VPLS_ID) + 7),
              (Bytes{0x00, 0x01, 0x01, 0x01, 0x01, 0x01, 0x00, 0x64}));
    EXPECT_EQ(f[Block(OV_LDP_VCB_VPLS_ID_STEP) + 1], 1);

    // Only an archive brings a step of another type than the id's: the
    // step's bytes (after the id's) replaced by those of a type-1 step.
    lab.range->SetVplsIdStart(EmProto_eHal::EVPLSId());
    std::string text = ldptest::Bytes(*lab.range);
    const std::string stepText = ldptest::Bytes(lab.range->GetVplsIdStep());
    const std::size_t at = text.find(stepText, text.find(ldptest::Bytes(lab.range->GetVplsIdStart())) + 1);
    ASSERT_NE(at, std::string::npos);
    EmProto_eHal::EVPLSId other = lab.range->GetVplsIdStep();
    other.SetType(1);
    text.replace(at, stepText.size(), ldptest::Bytes(other));
    EVPN::ConfigL2VCRange mixed;
    ldptest::Read(mixed, text);
    ASSERT_NE(mixed.GetVplsIdStep().GetType(), mixed.GetVplsIdStart().GetType());
    lab.l2->GetVCRanges().AddCopyWithID(5, mixed);
    ASSERT_NE(lab.l2->GetVCRanges().GetByID(5)->GetVplsIdStep().GetType(), 0u);
    lab.tracer.Take();
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.l2->GetVCRanges().GetByID(5), true), -1);
    EXPECT_TRUE(lab.link.frames.empty());
    EXPECT_NE(lab.tracer.Take().find(
                  "ERROR ! : VPLS Id type and the VPLS Id Step Type is different. Invalid Configuration!"),
              std::string::npos);
}

TEST(LdpCodecVcRange, Fec129AndTheDisableForm)
{
    VcLab lab;
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, false), 0);
    EXPECT_EQ(lab.Only(), (Bytes{0x05, 0x03, 0x00, 0x18, 0x01, 0x00, 0x00, 0x00, 0x00, 0x08, 0x00, 0x10, 0x01, 0x01,
                                 0x00, 0x00, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4}));
    lab.range->SetFecType(0x81);
    lab.range->SetSourceAiiForm(1);
    lab.range->SetSourceAiiNumber(77);
    lab.range->SetTargetAiiAddress(Ip("10.0.0.5"));
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, false), 0);
    EXPECT_EQ(lab.Only()[OV_LDP_OBJ_OFF_QUALIFIER], OV_LDP_FEC_129_MARK);
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0);
    const Bytes f = lab.Only();
    EXPECT_EQ(f[OV_LDP_OBJ_OFF_QUALIFIER], 0) << "the enable carries no mark";
    const uint16_t flags = At16(f, Block(OV_LDP_VCB_FLAGS));
    EXPECT_NE(flags & kLdpVcFec129, 0);
    EXPECT_NE(flags & kLdpVcSourceAiiNumber, 0);
    EXPECT_EQ(flags & kLdpVcTargetAiiNumber, 0);
    EXPECT_EQ(At32(f, Block(OV_LDP_VCB_SOURCE_AII)), 77u);
    EXPECT_EQ(Slice(f, Block(OV_LDP_VCB_TARGET_AII), Block(OV_LDP_VCB_TARGET_AII) + 3), (Bytes{10, 0, 0, 5}));
}

TEST(LdpCodecVcRange, MultiSegmentsFollowTheEnable)
{
    VcLab lab;
    using Segment = EVPN::ConfigL2VCMultiSegment;
    for (int n = 0; n < 3; ++n) {
        Segment s;
        s.SetVcId(static_cast<uint32_t>(500 + n));
        lab.range->GetMultiSegments().AddCopy(s);
    }
    Segment& last = *const_cast<Segment*>(lab.range->GetMultiSegmentAt(2));
    last.SetFecType(0x81);
    last.SetTlvType(Segment::kAgi, 1);
    last.SetTlvLength(Segment::kAgi, 2);
    last.SetTlvValue(Segment::kAgi, "abcd");
    last.SetSegmentFlag(Segment::kSegmentFlag13, true);
    last.SetSegmentText("seg");
    last.SetSegmentFlag(Segment::kSegmentFlag15, true);
    last.SetAddressFamily(EmProto_EIPAddress::kFamilyIPv4);
    last.SetAddress(Ip("10.7.7.7"));
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0);
    ASSERT_EQ(lab.link.frames.size(), 4u);
    EXPECT_EQ(lab.link.frames[0].size(), static_cast<std::size_t>(OV_LDP_VC_ENABLE_LEN));
    EXPECT_EQ(lab.link.frames[0][Block(OV_LDP_VCB_SEGMENTS)], 3);
    for (std::size_t n = 1; n < 4; ++n) {
        const Bytes& f = lab.link.frames[n];
        ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_MS_LEN));
        ExpectLengths(f, OV_LDP_SUBOBJ_HDR_LEN);
        EXPECT_EQ(At16(f, OV_LDP_OBJ_OFF_DATA_LENGTH), 1048);
        EXPECT_EQ(f[OV_LDP_OBJ_OFF_OP], kLdpOpMultiSegment);
        EXPECT_EQ(f[OV_LDP_OBJ_OFF_QUALIFIER], OV_LDP_FEC_128_MARK) << "the VC range's mark";
    }
    EXPECT_EQ(At32(lab.link.frames[1], OV_LDP_MS_PW_ID), 500u);
    const Bytes& f = lab.link.frames[3];
    EXPECT_EQ(At32(f, OV_LDP_MS_PW_ID), 0u) << "the generalized FEC has no PW id";
    EXPECT_EQ(f[OV_LDP_MS_FLAGS], kLdpSegText | kLdpSegAddress | kLdpSegFec129 | kLdpSegIPv4);
    EXPECT_EQ(Slice(f, OV_LDP_MS_AGI_TYPE, OV_LDP_MS_AGI_TYPE + 1), (Bytes{1, 4}));
    EXPECT_EQ(Slice(f, OV_LDP_MS_AGI, OV_LDP_MS_AGI + 4), (Bytes{0xab, 0xcd, 0, 0, 0}));
    EXPECT_EQ(Slice(f, OV_LDP_MS_ADDRESS, OV_LDP_MS_ADDRESS + 3), (Bytes{10, 7, 7, 7}));
    EXPECT_EQ(Slice(f, OV_LDP_MS_TEXT, OV_LDP_MS_TEXT + 3), (Bytes{'s', 'e', 'g', 0}));
}

TEST(LdpCodecVcRange, ARefusedSeriesOfSegmentsFailsAfterTheEnable)
{
    VcLab lab;
    lab.range->GetMultiSegments().AddCopy(EVPN::ConfigL2VCMultiSegment());
    lab.range->GetMultiSegments().AddCopy(EVPN::ConfigL2VCMultiSegment());
    lab.link.taken = 1;
    lab.tracer.Take();
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), -1);
    ASSERT_EQ(lab.link.frames.size(), 3u) << "the enable, then both segments tried";
    EXPECT_EQ(lab.link.frames[0].size(), static_cast<std::size_t>(OV_LDP_VC_ENABLE_LEN));
    EXPECT_NE(lab.tracer.Take().find("Unable to send L2VCMultiSegment Message. \n"), std::string::npos);

    lab.link.frames.clear();
    lab.link.taken = 2;
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(*lab.range, true), 0) << "one segment taken is enough";
}

TEST(LdpCodecVcRange, TheMacFlush)
{
    VcLab lab;
    EXPECT_EQ(lab.codec.OvOSSendFlushMacs(*lab.range, nullptr), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), static_cast<std::size_t>(OV_LDP_MAC_LEN));
    ExpectLengths(f, 0);
    EXPECT_EQ(At16(f, OV_LDP_OFF_MSG_TYPE), kLdpMsgFlushMac);
    EXPECT_EQ(Slice(f, 12, 35), (Bytes{0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(lab.tracer.Take(), "") << "not dumped";

    lab.range->SetFecType(0x81);
    EVPN::ConfigL2VplsMacRange macs;
    EmProto_EMACAddress mac;
    mac.FromString("00:11:22:33:44:55");
    macs.SetMacAddress(mac);
    macs.SetMacFlag(true);
    macs.SetCount(9);
    EXPECT_EQ(lab.codec.OvOSSendFlushMacs(*lab.range, &macs), 0);
    f = lab.Only();
    EXPECT_EQ(Slice(f, 24, 35), (Bytes{0x00, 0x11, 0x22, 0x33, 0x44, 0x55, 1, 2, 0, 0, 0, 9}));

    EVPN::ConfigL2VCRange alone;
    EXPECT_EQ(lab.codec.OvOSSendFlushMacs(alone, nullptr), -1);
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(alone, true), -1);
    EXPECT_EQ(lab.codec.OvOSSendL2VCRange(alone, false), -1);
    EXPECT_TRUE(lab.link.frames.empty());
}

// Within a push the enables of one L2 interface range's VC ranges begin
// with bytes prepared once for the range: every frame of a run over two
// ranges (with and without texts, the second range in between) is the one
// built outside a push, and a second codec sending meanwhile puts its own
// port in its frames.
TEST(LdpCodecVcRange, AnEnableWithinAPushIsTheOneBuiltOutside)
{
    VcLab lab;
    lab.owner.port = 7;
    ELDPRouter& router = *lab.root.GetRouters().GetByID(3);
    router.GetL2InterfaceRanges().AddNewWithID(5);
    EVPN::ConfigL2InterfaceRange& other = *router.GetL2InterfaceRanges().GetByID(5);
    for (uint32_t id : {1u, 2u, 3u}) {
        EVPN::ConfigL2VCRange vc;
        vc.SetPeerAddress(Ip("10.9.8.1"));
        vc.SetVcId(2000 + id);
        (id == 2 ? other : *lab.l2).GetVCRanges().AddCopyWithID(id, vc);
    }
    lab.l2->GetVCRanges().GetByID(3)->SetDescriptionEnabled(true);
    lab.l2->GetVCRanges().GetByID(3)->SetDescription("to the far edge");
    const std::vector<const EVPN::ConfigL2VCRange*> run = {
        lab.range, lab.l2->GetVCRanges().GetByID(1), other.GetVCRanges().GetByID(2),
        lab.l2->GetVCRanges().GetByID(3), lab.range, other.GetVCRanges().GetByID(2)};

    Owner secondOwner;
    secondOwner.port = 9;
    RecordingLink secondLink;
    ELDPOvOSSendRecvThread second{&secondOwner, &secondLink};

    std::vector<Bytes> outside;
    std::vector<Bytes> outsideSecond;
    for (const EVPN::ConfigL2VCRange* vc : run) {
        ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*vc, true), 0);
        ASSERT_EQ(second.OvOSSendL2VCRange(*vc, true), 0);
    }
    outside.swap(lab.link.frames);
    outsideSecond.swap(secondLink.frames);
    {
        const ELDPOvOSSendRecvThread::PushScope scope(&lab.codec);
        for (const EVPN::ConfigL2VCRange* vc : run) {
            ASSERT_EQ(lab.codec.OvOSSendL2VCRange(*vc, true), 0);
            ASSERT_EQ(second.OvOSSendL2VCRange(*vc, true), 0);
        }
    }
    EXPECT_EQ(lab.link.frames, outside);
    EXPECT_EQ(secondLink.frames, outsideSecond);
    ASSERT_EQ(outside.size(), run.size());
    EXPECT_EQ(outside[0][OV_FRAME_OFF_PORT], 7);
    EXPECT_EQ(outsideSecond[0][OV_FRAME_OFF_PORT], 9);
}
