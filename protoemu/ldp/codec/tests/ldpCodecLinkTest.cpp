// The LDP codec's own messages (port settings, the daemon's trace level,
// label requests, install labels), its receive dispatcher and its hex dump.
#include <gtest/gtest.h>

#include "eConfigIPRouteRange.h"
#include "ldpCodecLab.h"
#include "testAddress.h"

using namespace ldpcodec;

// Each sub type gets a lab of its own, and the whole frame is compared byte for byte. An accepted
// sub type returns 0 and sends one frame, while a refused one returns -1 and sends none.
TEST(LdpCodecPortSettings, EverySubType)
{
    struct Case {
        uint8_t subType;
        Bytes frame;  // empty: refused
    };
    // The sub type is byte 6. Most accepted frames are 12 bytes, so the length at bytes 2 and 3 is
    // 12 - 4 = 8 and the body length is 0. Sub type 5 adds four data bytes, which makes these 12
    // and 4.
    const Case cases[] = {
        {0, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x00, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {1, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x01, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {2, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x02, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {3, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x03, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {4, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x04, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {5, {0x05, 0x03, 0x00, 0x0c, 0x01, 0x00, 0x05, 0x00, 0x00, 0x0b, 0x00, 0x04, 0x05, 0x08, 0x06, 0x00}},
        {6, {0x05, 0x03, 0x00, 0x08, 0x01, 0x00, 0x06, 0x00, 0x00, 0x0b, 0x00, 0x00}},
        {7, {}},
        {9, {}},
        {255, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.subType));
        CodecLab lab;
        EXPECT_EQ(lab.codec.OvOSSendPortParams(c.subType), c.frame.empty() ? -1 : 0);
        if (c.frame.empty()) {
            // The recording link keeps a frame even when it refuses it, so an empty list shows
            // that the codec gave up before calling Send.
            EXPECT_TRUE(lab.link.frames.empty());
        } else {
            EXPECT_EQ(lab.Only(), c.frame);
        }
    }
}

// The type 0x0A0B goes high byte first into bytes 12 and 13, the FEC type 9 into byte 14, and byte
// 15 stays zero.
TEST(LdpCodecPortSettings, TheMulticastSettingCarriesTheRootsValues)
{
    CodecLab lab;
    lab.root.SetP2mpCapabilityTlvType(0x0A0B);
    lab.root.SetP2mpFecType(9);
    EXPECT_EQ(lab.codec.OvOSSendPortParams(kLdpPortMulticast), 0);
    const Bytes frame = lab.Only();
    EXPECT_EQ(Slice(frame, 12, 15), (Bytes{0x0a, 0x0b, 0x09, 0x00}));

    lab.owner.root = nullptr;
    EXPECT_EQ(lab.codec.OvOSSendPortParams(kLdpPortMulticast), -1) << "nothing to fill it from";
    EXPECT_EQ(lab.codec.OvOSSendPortParams(kLdpPortHelloJitterOff), 0) << "the others need no root";
}

// The order on the wire is not the order of the arguments. For (2, 7, 1) the last argument leads
// as a 32-bit word, then come 2 and 7, and a zero word closes the 28-byte frame.
TEST(LdpCodecRequests, LabelRequestsOfAnInterfaceAndOfARouter)
{
    CodecLab lab;
    EXPECT_EQ(lab.codec.OvOSSendGetLearnedLabels(2, 7, 1), 0);
    Bytes frame = lab.Only();
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(OV_LDP_LL_LEN));
    ExpectLengths(frame, 0);
    EXPECT_EQ(At16(frame, OV_LDP_OFF_MSG_TYPE), kLdpMsgLearnedLabels);
    EXPECT_EQ(Slice(frame, 12, 27),
              (Bytes{0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00}));

    EXPECT_EQ(lab.codec.OvOSSendGetRouterLearnedLabels(2, 5, 0, 9), 0);
    frame = lab.Only();
    // The fourth argument, 9, leads here and the first follows it. The second argument, 5, travels
    // as a single byte at offset 24, not as a word of its own.
    EXPECT_EQ(Slice(frame, 12, 27),
              (Bytes{0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x05, 0x02, 0x00, 0x00}));

    EXPECT_EQ(lab.codec.OvOSSendGetAtmLabels(4, 5, 6), 0);
    frame = lab.Only();
    ExpectLengths(frame, 0);
    EXPECT_EQ(At16(frame, OV_LDP_OFF_MSG_TYPE), kLdpMsgAtmLabels);
    EXPECT_EQ(Slice(frame, 12, 27),
              (Bytes{0x00, 0x00, 0x00, 0x06, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00}));
}

// This message is the bare frame head with no LDP header behind it, so the level travels in the
// option byte and the port comes from the owner.
TEST(LdpCodecRequests, TheDaemonsTraceLevelIsAControlFrame)
{
    CodecLab lab;
    EXPECT_EQ(lab.codec.OvOSSendTraceLevel(6), 0);
    const Bytes frame = lab.Only();
    ASSERT_EQ(frame.size(), static_cast<std::size_t>(OV_FRAME_HEAD_LEN));
    EXPECT_EQ(frame[OV_FRAME_OFF_KIND], OV_APP_CONTROL);
    EXPECT_EQ(frame[OV_FRAME_OFF_PORT], 3);
    EXPECT_EQ(frame[OV_MSG_OFF_CODE], kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
    EXPECT_EQ(frame[OV_MSG_OFF_OPTION], 6);
}

TEST(LdpCodecRequests, ARefusingOrMissingLinkIsNoSuccess)
{
    CodecLab lab;
    // The link still records the frames but answers false, and the codec must pass that on as -1.
    lab.link.accept = false;
    EXPECT_EQ(lab.codec.OvOSSendGetLearnedLabels(1, 1, 1), -1);
    EXPECT_EQ(lab.codec.OvOSSendTraceLevel(3), -1);
    EXPECT_EQ(lab.tracer.Take(), "") << "what the link did not take is not dumped";
    // This owner has no root and no trace either. Sub type 0 is accepted when there is a link, so
    // the -1 comes from the missing link.
    Owner owner;
    ELDPOvOSSendRecvThread alone(&owner, nullptr);
    EXPECT_EQ(alone.OvOSSendPortParams(0), -1);
}

namespace {

std::vector<EmProto_eHal::BasicIPRouteRange> Ranges(std::size_t n)
{
    std::vector<EmProto_eHal::BasicIPRouteRange> out(n);
    for (std::size_t i = 0; i < n; ++i) {
        out[i].SetFirstAddress(testsupport::Ip("10.0.0.0"));
        out[i].SetPrefixLength(24);
        // The count is the range's position plus one, so an entry found in a frame tells which
        // range it came from, although address and prefix are the same throughout.
        out[i].SetCount(static_cast<unsigned>(i + 1));
    }
    return out;
}

}  // namespace

TEST(LdpCodecInstallLabels, MessagesOfAtMost220Entries)
{
    struct Case {
        std::size_t ranges;
        std::vector<std::size_t> sizes;
    };
    // A message is 40 bytes of head plus 8 per entry: one entry gives 48 and 220 give 40 + 1760 =
    // 1800. So 441 ranges split into 220, 220 and 1. No ranges means no message, yet still
    // success.
    for (const Case& c : {Case{0, {}}, Case{1, {48}}, Case{220, {1800}}, Case{221, {1800, 48}}, Case{441, {1800, 1800, 48}}}) {
        SCOPED_TRACE(c.ranges);
        CodecLab lab;
        EXPECT_EQ(lab.codec.OvOSSendInstallLabels(1, 2, 0xAA, 0xBB, Ranges(c.ranges), true), 0);
        ASSERT_EQ(lab.link.frames.size(), c.sizes.size());
        // Index of the current message's first entry within the whole request; it runs on from
        // frame to frame.
        std::size_t first = 0;
        for (std::size_t m = 0; m < c.sizes.size(); ++m) {
            const Bytes& frame = lab.link.frames[m];
            ASSERT_EQ(frame.size(), c.sizes[m]);
            ExpectLengths(frame, 0);
            EXPECT_EQ(At16(frame, OV_LDP_OFF_MSG_TYPE), kLdpMsgInstallLabels);
            EXPECT_EQ(At32(frame, OV_LDP_IL_REQUEST_A), 0xAAu);
            EXPECT_EQ(At32(frame, OV_LDP_IL_REQUEST_B), 0xBBu);
            EXPECT_EQ(At32(frame, OV_LDP_IL_ROUTER), 1u);
            EXPECT_EQ(At32(frame, OV_LDP_IL_INTERFACE), 2u);
            EXPECT_EQ(Slice(frame, OV_LDP_IL_MODE, OV_LDP_IL_MODE + 1), (Bytes{0x01, 0x00}));
            // The total is that of the whole request and is repeated in each message, not the
            // number of entries in this one.
            EXPECT_EQ(At32(frame, OV_LDP_IL_TOTAL), c.ranges);
            const std::size_t k = (frame.size() - OV_LDP_IL_ENTRIES) / OV_LDP_IL_ENTRY_LEN;
            // First and last index go little-endian.
            EXPECT_EQ(frame[OV_LDP_IL_FIRST] | frame[OV_LDP_IL_FIRST + 1] << 8, static_cast<int>(first));
            // The last index is inclusive. With 221 ranges the first message states 0 to 219, and
            // the second states 220 for both.
            EXPECT_EQ(frame[OV_LDP_IL_LAST] | frame[OV_LDP_IL_LAST + 1] << 8, static_cast<int>(first + k - 1));
            const std::size_t last = OV_LDP_IL_ENTRIES + (k - 1) * OV_LDP_IL_ENTRY_LEN;
            // The last entry is address, a zero byte, prefix length and a count with the high byte
            // first. For the third message of 441 ranges, first is 440 and k is 1, so the count is
            // 441, or 0x01 0xb9.
            EXPECT_EQ(Slice(frame, last, last + 7),
                      (Bytes{10, 0, 0, 0, 0, 24, static_cast<uint8_t>((first + k) >> 8), static_cast<uint8_t>(first + k)}));
            first += k;
        }
        EXPECT_EQ(lab.tracer.Take(), "") << "install-labels messages are not dumped";
    }
}

TEST(LdpCodecInstallLabels, TheOtherModeIsTwo)
{
    // The last argument selects the mode: true sent 1 in the test above, and false must send 2 in
    // the same byte.
    CodecLab lab;
    EXPECT_EQ(lab.codec.OvOSSendInstallLabels(1, 2, 3, 3, Ranges(1), false), 0);
    const Bytes frame = lab.Only();
    EXPECT_EQ(Slice(frame, OV_LDP_IL_MODE, OV_LDP_IL_MODE + 3), (Bytes{0x02, 0x00, 0x00, 0x00}));
}

namespace {

// A frame of the daemon for the port: both headers, then the body.
Bytes DaemonFrame(uint16_t type, const Bytes& body, uint8_t app = OV_APP_LDP)
{
    // The two lengths differ by the eight header bytes that follow the first four. A 9-byte body
    // gives a total of 21, a frame length of 17 and a body length of 9.
    const std::size_t total = OV_LDP_HEAD_LEN + body.size();
    Bytes f = {app,
               3,
               static_cast<uint8_t>((total - 4) >> 8),
               static_cast<uint8_t>(total - 4),
               1,
               0,
               0,
               0,
               static_cast<uint8_t>(type >> 8),
               static_cast<uint8_t>(type),
               static_cast<uint8_t>(body.size() >> 8),
               static_cast<uint8_t>(body.size())};
    f.insert(f.end(), body.begin(), body.end());
    return f;
}

int Receive(CodecLab& lab, const Bytes& frame)
{
    // The last argument is the offset at which the LDP header starts, just past the frame header.
    // The application is handed over separately, taken from the first byte.
    return lab.codec.HandleOvMsg(frame[0], frame.data(), frame.size(), OV_FRAME_HDR_LEN);
}

}  // namespace

TEST(LdpCodecReceive, DaemonTextGoesToTheLinksTrace)
{
    CodecLab lab;
    // The link gets a tracer apart from the lab's, so finding the text here shows that it went
    // through the link's trace and not the owner's.
    testsupport::RecordingTracer linkTracer;
    EmProto_ETrace linkTrace("LDPLINK", &linkTracer);
    linkTrace.SetLevel(8, false);
    lab.link.SetTrace(&linkTrace, "ldpd: ");
    // No zero after the text: it is taken by its length.
    const Bytes buffer = DaemonFrame(kLdpMsgTrace, {0, 4, 0, 5, 'h', 'e', 'l', 'l', 'o'});
    EXPECT_EQ(Receive(lab, buffer), 0);
    EXPECT_NE(linkTracer.Take().find("hello"), std::string::npos);
    EXPECT_EQ(buffer.back(), 'o') << "nothing written into the receive buffer";
}

TEST(LdpCodecReceive, DaemonBytesAreDumpedAtLevelEight)
{
    CodecLab lab;
    // A first body byte of 1 marks bytes to dump, where 0 marked text in the test above. The data
    // length 2 covers just 0xAB and 0x01.
    EXPECT_EQ(Receive(lab, DaemonFrame(kLdpMsgTrace, {1, 4, 0, 2, 0xAB, 0x01})), 0);
    const std::string text = lab.tracer.Take();
    EXPECT_NE(text.find("PDU HexDump:\n ab 01\n"), std::string::npos) << text;
    lab.trace.SetLevel(7, false);
    EXPECT_EQ(Receive(lab, DaemonFrame(kLdpMsgTrace, {1, 4, 0, 2, 0xAB, 0x01})), 0);
    EXPECT_EQ(lab.tracer.Take(), "") << "level 8 off";
}

TEST(LdpCodecReceive, WhatIsIgnored)
{
    // This body is well formed and would be dumped at the lab's level 8. Each trace case below
    // spoils one thing, so silence can be put down to that one fault. Ignored frames still return
    // 0, not an error.
    const Bytes hex = {1, 4, 0, 1, 0xEE};
    struct Case {
        const char* what;
        Bytes frame;
    };
    // The last byte goes after the headers were built, so they still promise a 5-byte body while
    // only four bytes remain.
    Bytes cutShort = DaemonFrame(kLdpMsgTrace, hex);
    cutShort.pop_back();
    const Case cases[] = {
        {"another application", DaemonFrame(kLdpMsgTrace, hex, 6)},
        {"type 19", DaemonFrame(19, hex)},
        {"data length not the body's less four", DaemonFrame(kLdpMsgTrace, {1, 4, 0, 2, 0xEE})},
        {"data length 0", DaemonFrame(kLdpMsgTrace, {1, 4, 0, 0})},
        {"a kind of its own", DaemonFrame(kLdpMsgTrace, {2, 4, 0, 1, 0xEE})},
        {"a body longer than the frame", cutShort},
        {"a body shorter than the text header", DaemonFrame(kLdpMsgTrace, {1, 4})},
        {"an install reply without its head", DaemonFrame(kLdpMsgInstallLabelsReply, {0, 0, 0, 1})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CodecLab lab;
        EXPECT_EQ(Receive(lab, c.frame), 0);
        EXPECT_EQ(lab.tracer.Take(), "");
        EXPECT_TRUE(lab.owner.replies.empty());
    }
    CodecLab lab;
    const Bytes frame = DaemonFrame(kLdpMsgTrace, hex);
    // Seven bytes end inside the 12-byte head. The next two calls try an offset past the end and a
    // null buffer of length 0, neither of which may be read.
    EXPECT_EQ(lab.codec.HandleOvMsg(OV_APP_LDP, frame.data(), 7, OV_FRAME_HDR_LEN), 0) << "no whole header";
    EXPECT_EQ(lab.codec.HandleOvMsg(OV_APP_LDP, frame.data(), frame.size(), frame.size() + 1), 0);
    EXPECT_EQ(lab.codec.HandleOvMsg(OV_APP_LDP, nullptr, 0, 0), 0);
    EXPECT_EQ(lab.tracer.Take(), "");
}

TEST(LdpCodecReceive, AnInstallLabelsReplyReachesTheHandlerInHostOrder)
{
    CodecLab lab;
    // The head takes 12 bytes: a 32-bit handle, two 16-bit words and a 32-bit word. The extra 0xFF
    // shows that the handler gets the whole body, head included, and not just what follows the
    // head.
    const Bytes body = {0x00, 0x00, 0x01, 0x02, 0x00, 0x03, 0x00, 0x04, 0x00, 0x00, 0x00, 0x05, 0xFF};
    EXPECT_EQ(Receive(lab, DaemonFrame(kLdpMsgInstallLabelsReply, body)), 0);
    ASSERT_EQ(lab.owner.replies.size(), 1u);
    EXPECT_EQ(lab.owner.replies[0].handle, 0x102u);
    EXPECT_EQ(lab.owner.replies[0].wordA, 3u);
    EXPECT_EQ(lab.owner.replies[0].wordB, 4u);
    EXPECT_EQ(lab.owner.replies[0].wordC, 5u);
    EXPECT_EQ(lab.owner.replyBodies[0], body);
}

TEST(LdpCodecReceive, StatisticsGoToTheHandler)
{
    CodecLab lab;
    // The owner receives the last two arguments; the first, 99, does not reach it.
    EXPECT_EQ(lab.codec.SetStatValue(99, 7, 42), 0);
    ASSERT_EQ(lab.owner.stats.size(), 1u);
    EXPECT_EQ(lab.owner.stats[0], (std::pair<uint32_t, uint32_t>{7, 42}));
}

TEST(LdpCodecHexDump, LinesOfNinetySixBytes)
{
    const auto line = [](std::size_t n, uint8_t b) {
        std::string s;
        for (std::size_t i = 0; i < n; ++i) s += b < 16 ? " 0" + std::string(1, "0123456789abcdef"[b]) : " ff";
        return s;
    };
    struct Case {
        std::size_t size;
        std::string text;
    };
    // A full line ends with a newline, and the end of the dump adds another. So 96 bytes leave a
    // blank line, while 97 put the last byte on a second line. Zero bytes print nothing, not even
    // the heading.
    const Case cases[] = {
        {1, "PDU HexDump:\n 0f\n"},
        {96, "PDU HexDump:\n" + line(96, 15) + "\n\n"},
        {97, "PDU HexDump:\n" + line(96, 15) + "\n 0f\n"},
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        CodecLab lab;
        const Bytes bytes(c.size, 0x0F);
        lab.codec.HexDump(bytes.data(), bytes.size(), 7);
        const std::string text = lab.tracer.Take();
        if (c.text.empty()) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_NE(text.find(c.text), std::string::npos) << text;
            EXPECT_EQ(text.find("PDU HexDump:"), text.rfind("PDU HexDump:")) << "one trace call";
        }
    }
    CodecLab lab;
    lab.trace.SetLevel(6, false);
    const Bytes bytes(3, 1);
    lab.codec.HexDump(bytes.data(), bytes.size(), 7);
    EXPECT_EQ(lab.tracer.Take(), "");
    // With no trace to write to, the dump must simply return; reaching the end of the test is the
    // check.
    Owner untraced;
    ELDPOvOSSendRecvThread codec(&untraced, nullptr);
    codec.HexDump(bytes.data(), bytes.size(), 7);
}

TEST(LdpCodecHexDump, SentMessagesAreDumpedAtLevelSeven)
{
    CodecLab lab;
    EXPECT_EQ(lab.codec.OvOSSendPortParams(kLdpPortHelloJitterOff), 0);
    const std::string text = lab.tracer.Take();
    EXPECT_NE(text.find("PDU HexDump:\n 05 03 00 08 01 00 03 00 00 0b 00 00\n"), std::string::npos) << text;
    lab.trace.SetLevel(6, false);
    EXPECT_EQ(lab.codec.OvOSSendPortParams(kLdpPortHelloJitterOff), 0);
    EXPECT_EQ(lab.tracer.Take(), "");
    // Neither frame was taken out with Only(), so both sends are still counted here.
    EXPECT_EQ(lab.link.frames.size(), 2u) << "sent without a dump too";
}
