// The messages the library sends to ripngd, on a link that records them:
// both headers, the payload of each kind byte for byte, their order, the
// message numbering and the pending records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "eInterfaceTable.h"
#include "eRIPngMessageHandler.h"
#include "eRIPngProtocolHandler.h"
#include "ripngFrames.h"
#include "ripngTestSupport.h"

using namespace ripngtest;

namespace ripng_messages_test {

// The members are built in this order and destroyed in reverse: the handler takes the address of
// the traced port, and the message handler takes the handler and the link. Moving a member ahead
// of one it points to would break that.
struct Messages : ::testing::Test {
    TracedPort traced{7};
    ERIPngProtocolHandler handler{&traced.port};
    RecordingLink link;
    ERIPngMessageHandler messages{&handler, &link};

    // Answers the frames recorded since the last call and empties the link, so each test step sees
    // only its own frames. A frame that fails to parse is reported but still added, which keeps
    // the positions in step with what was sent.
    std::vector<Frame> Sent()
    {
        std::vector<Frame> out;
        for (const Bytes& bytes : link.frames) {
            Frame f;
            EXPECT_TRUE(ParseFrame(bytes, f));
            out.push_back(f);
        }
        link.frames.clear();
        return out;
    }
    // Packs type and subtype into one number for short comparisons: type 6 with subtype 2 gives
    // 62. This stays unambiguous only while subtypes are below 10.
    static std::vector<int> Types(const std::vector<Frame>& frames)
    {
        std::vector<int> types;
        for (const Frame& f : frames) types.push_back(f.type * 10 + f.subtype);
        return types;
    }
};

Bytes Zeros(std::size_t n) { return Bytes(n, 0); }

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// One router with an interface and a route range, every field set to a
// value that shows where it lands.
TEST_F(Messages, EveryPayloadByteForByte)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    // 140 characters are 8 more than the 132 the payload carries, so the test also shows the cut.
    item.SetDescription(std::string(140, 'x'));
    const uint32_t itemId = table.AddInterface(item);
    ERIPngServer server;
    server.SetInterfaceTable(&table);
    server.SetRateControl(500, 25);
    ERIPngRouter router = Router(21);
    router.SetUpdateInterval(40);
    router.SetUpdateIntervalOffset(7);
    router.SetOptionMode(1);
    router.SetOptionFlag(true);
    server.AddRouter(router);
    ERIPngRouter& held = *server.GetRouter(1);
    // The disabled interface takes local ID 1 and is not sent, so the one frame of type 61 must
    // carry local ID 2.
    held.AddInterface(Interface(0, false));
    // 70000 is 0x11170, too large for 16 bits. The payload holds 0x1170 in a four-byte field, so
    // only the low 16 bits are kept. Response mode 1 goes out as code 2.
    held.AddInterface(Interface(static_cast<int>(itemId), true, 70000, 1));
    ERIPngRouteRange range = Range("2001:db8:1::", 48, 20);
    range.SetRouteTag(0x1234);
    // Only the low byte of the metric is sent: 0x0107 appears as 0x07, and the 0x01 in front of it
    // is the range's enable switch.
    range.SetMetric(0x0107);
    range.SetStep(3);
    range.SetNextHop(Ip("fe80::2"));
    held.AddRouteRange(range);

    // The message count is shared by the whole process and other tests move it, so the expected
    // IDs are worked out from its value just before sending.
    const uint32_t before = ERIPngMessageHandler::MessagesNumbered();
    ASSERT_TRUE(messages.AllRouters(server));
    const std::vector<Frame> frames = Sent();
    ASSERT_EQ(Types(frames), (std::vector<int>{51, 61, 71, 26}));
    // The router is identified by its local ID 1; the router ID 21 does not appear. The option
    // byte 0x03 is bit 0 for mode 1 plus bit 1 for the flag, and the last byte is the enable
    // switch.
    const Bytes routerPayload = {0x00, 0x01, 0x00, 40, 0x00, 7, 0x03, 0x01};
    Bytes description(132, 'x');
    const Bytes interfacePayload = Concat({{0x00, 0x01, 0x02, 0x00}, {0x00, 0x00, 0x11, 0x70},
                                           {0x00, 0x00, 0x00, 0x02}, {0x00, 0x00, 0x00, static_cast<uint8_t>(itemId)},
                                           description});
    // Each address fills 16 bytes: 6 given bytes and 10 zeros for the first route, then 2, 13 and
    // 1 for the next hop. The step 3 and the count 20 follow as four-byte big-endian numbers.
    const Bytes rangePayload = Concat({{0x00, 0x00, 0x00, 0x01, 0x00, 0x01, 0x12, 0x34, 48, 0x01, 0x07, 0x00},
                                       {0x20, 0x01, 0x0d, 0xb8, 0x00, 0x01}, Zeros(10),
                                       {0xfe, 0x80}, Zeros(13), {0x02},
                                       {0, 0, 0, 3, 0, 0, 0, 20, 0, 0, 0, 0}});
    const Bytes ratePayload = {0x00, 0x00, 0x01, 0xF4, 0x00, 0x00, 0x00, 0x19};
    const Bytes* payloads[] = {&routerPayload, &interfacePayload, &rangePayload, &ratePayload};
    const std::size_t lengths[] = {8, 148, 56, 8};
    for (std::size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        const Frame& f = frames[i];
        EXPECT_EQ(f.app, 8);
        EXPECT_EQ(f.port, 7);
        // The outer length counts the 8 bytes of the inner header as well, while payloadLength
        // counts the payload alone. For the interface that is 156 against 148.
        EXPECT_EQ(f.length, 8 + lengths[i]);
        EXPECT_EQ(f.version, 1);
        EXPECT_EQ(f.reserved, 0);
        EXPECT_EQ(f.msgId, static_cast<uint16_t>(before + 1 + i));
        EXPECT_EQ(f.payloadLength, lengths[i]);
        EXPECT_EQ(f.payload, *payloads[i]);
    }
}

TEST_F(Messages, ResponseModeCodes)
{
    struct Case {
        int mode;
        uint8_t code;
        // The codes are not the mode numbers: modes 1 and 2 change places on the wire. A mode
        // outside 0 to 2 is still sent, as code 0, and leaves a trace line, which mode 0 does not.
        bool traced;
    } cases[] = {{0, 0, false}, {1, 2, false}, {2, 1, false}, {3, 0, true}, {-1, 0, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Drops lines left by the previous case, so that a hit below can only come from this one.
        traced.Take();
        EXPECT_NE(messages.Interface(1, Interface(4, true, 1, c.mode), ERIPngMessageHandler::kActionAdd), 0u);
        const std::vector<Frame> frames = Sent();
        ASSERT_EQ(frames.size(), 1u);
        EXPECT_EQ(frames[0].payload[OV_RIPNG_IF_RESPONSE], c.code);
        bool said = false;
        for (const std::string& line : traced.Take()) said = said || line.find("Response Mode") != std::string::npos;
        EXPECT_EQ(said, c.traced);
    }
}

TEST_F(Messages, RouterAddSendsItsEnabledChildren)
{
    ERIPngServer server;
    server.AddRouter(Router(1));
    ERIPngRouter& router = *server.GetRouter(1);
    router.AddInterface(Interface(1));
    router.AddInterface(Interface(2, false));
    router.AddInterface(Interface(3));
    router.AddRouteRange(Range("2001:db8::", 64, 1, false));
    EXPECT_NE(messages.Router(router, ERIPngMessageHandler::kActionAdd), 0u);
    std::vector<Frame> frames = Sent();
    EXPECT_EQ(Types(frames), (std::vector<int>{51, 61, 61, 71}));
    // Interface 2 is disabled and skipped, so the local IDs sent are 1 and 3; they are not
    // renumbered to close the gap.
    EXPECT_EQ(EmProto_Wire::Load32(frames[1].payload.data() + OV_RIPNG_IF_LOCAL_ID), 1u);
    EXPECT_EQ(EmProto_Wire::Load32(frames[2].payload.data() + OV_RIPNG_IF_LOCAL_ID), 3u);
    EXPECT_EQ(frames[3].payload[OV_RIPNG_RR_ENABLED], 0) << "a disabled range goes with its switch";
    // Update is the same subtype; delete sends the router alone.
    messages.Router(router, ERIPngMessageHandler::kActionUpdate);
    EXPECT_EQ(Types(Sent()), (std::vector<int>{51, 61, 61, 71}));
    messages.Router(router, ERIPngMessageHandler::kActionDelete);
    EXPECT_EQ(Types(Sent()), (std::vector<int>{52}));
    // A disabled router is still announced with its switch at 0, but its children stay behind even
    // though interfaces 1 and 3 are enabled themselves.
    router.SetEnabled(false);
    messages.Router(router, ERIPngMessageHandler::kActionAdd);
    frames = Sent();
    EXPECT_EQ(Types(frames), (std::vector<int>{51}));
    EXPECT_EQ(frames[0].payload[OV_RIPNG_RTR_ENABLED], 0);
    // An action that is none of the known ones answers 0 and puts nothing on the link.
    EXPECT_EQ(messages.Router(router, 7), 0u);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(Messages, AllRoutersEachFollowedByTheRateControl)
{
    ERIPngServer server;
    EXPECT_TRUE(messages.AllRouters(server));
    EXPECT_TRUE(Sent().empty()) << "no routers, no rate control";
    server.AddRouter(Router(1));
    server.AddRouter(Router(2, false));
    server.GetRouter(1)->AddInterface(Interface(1));
    server.GetRouter(2)->AddInterface(Interface(1));
    EXPECT_TRUE(messages.AllRouters(server));
    // Router 2 is disabled, so its interface is held back, yet it still gets a rate control of its
    // own. The sequence is 51, 61, 26 for router 1 and 51, 26 for router 2.
    EXPECT_EQ(Types(Sent()), (std::vector<int>{51, 61, 26, 51, 26}));
    // A refused frame stops the walk.
    link.accept = false;
    EXPECT_FALSE(messages.AllRouters(server));
    // The link records a frame even when it refuses it, so the single 51 is the failed attempt for
    // router 1. Neither its interface, its rate control nor router 2 is tried after that.
    EXPECT_EQ(Types(Sent()), (std::vector<int>{51}));
    EXPECT_GE(traced.Count("Message transmission failed\n"), 1);
    EXPECT_EQ(traced.Count("Failed to Add Router ID -> 1\n"), 1);
}

// The daemon keys routers on the low 16 bits of their local ID: a router
// past 65535 would share its ID with another, so it is left out.
TEST_F(Messages, RoutersPastSixteenBitsAreNotSent)
{
    ERIPngServer server;
    // 65537 is 0x10001, whose low 16 bits are 1, the ID an ordinary first router would have.
    server.GetRouterList().AddCopyWithID(65537, Router(5));
    server.GetRouterList().AddCopyWithID(3, Router(6));
    EXPECT_EQ(messages.Router(*server.GetRouter(65537), ERIPngMessageHandler::kActionAdd), 0u);
    EXPECT_TRUE(Sent().empty());
    // Leaving a router out does not count as a failure: the walk goes on to router 3 and answers
    // true. The trace is expected at least twice, once for the direct call and once for the walk.
    EXPECT_TRUE(messages.AllRouters(server));
    const std::vector<Frame> frames = Sent();
    ASSERT_EQ(Types(frames), (std::vector<int>{51, 26}));
    EXPECT_EQ(EmProto_Wire::Load16(frames[0].payload.data()), 3u);
    EXPECT_GE(traced.Count("has local id 65537"), 2);
}

TEST_F(Messages, AddressesOtherThanIPv6AreSentAsZeros)
{
    ERIPngRouteRange range = Range("10.1.0.0", 16, 4);
    range.SetNextHop(Ip("10.0.0.1"));
    EXPECT_NE(messages.RouteRange(1, 2, range, ERIPngMessageHandler::kActionAdd), 0u);
    const std::vector<Frame> frames = Sent();
    ASSERT_EQ(frames.size(), 1u);
    // The two 16-byte address fields lie next to each other between these offsets, which gives the
    // 32 zeros. The message is sent all the same, with one trace line for each replaced address.
    EXPECT_EQ(Bytes(frames[0].payload.begin() + OV_RIPNG_RR_FIRST, frames[0].payload.begin() + OV_RIPNG_RR_STEP),
              Zeros(32));
    EXPECT_EQ(traced.Count("Invalid First Route address received, setting address to 0::0"), 1);
    EXPECT_EQ(traced.Count("Invalid NextHop address received, setting address to 0::0"), 1);
}

TEST_F(Messages, ControlsRequestsAndTheTraceLevel)
{
    messages.SendOpen();
    messages.SendStart();
    messages.SendStop();
    messages.SendFlush();
    messages.SendFlushAfterStop();
    messages.RequestFrameStatistics();
    messages.RequestRouteStatistics();
    messages.RequestRouteRangeStatistics(4, 0x01020304);
    const std::vector<Frame> frames = Sent();
    EXPECT_EQ(Types(frames), (std::vector<int>{21, 22, 23, 24, 25, 41, 42, 43}));
    // The last frame is left out of the loop because the route range request alone carries a
    // payload: the 16-bit value 4, two zero bytes, then 0x01020304 with the high byte first.
    for (std::size_t i = 0; i + 1 < frames.size(); ++i) EXPECT_TRUE(frames[i].payload.empty()) << i;
    EXPECT_EQ(frames.back().payload, (Bytes{0, 4, 0, 0, 1, 2, 3, 4}));
    // The trace level travels in the framework's control frame.
    EXPECT_TRUE(messages.SendTraceLevel(6));
    // The raw frame is read here instead of calling Sent, because this 12-byte control frame has a
    // layout of its own.
    ASSERT_EQ(link.frames.size(), 1u);
    const Bytes& control = link.frames[0];
    ASSERT_EQ(control.size(), 12u);
    EXPECT_EQ(control[OV_FRAME_OFF_KIND], OV_APP_CONTROL);
    EXPECT_EQ(control[OV_FRAME_OFF_PORT], 7);
    EXPECT_EQ(control[OV_MSG_OFF_CODE], kOV_MSG_GLOBAL_SET_TRACE_LEVEL);
    EXPECT_EQ(control[OV_MSG_OFF_OPTION], 6);
}

// Every request but a status keeps a record until its reply; a frame the
// link refused keeps its record as well.
TEST_F(Messages, PendingRecords)
{
    const std::size_t before = messages.PendingCount();
    const uint32_t sent = messages.SendOpen();
    ASSERT_NE(sent, 0u);
    ERIPngMessageHandler::Pending record;
    ASSERT_TRUE(messages.FindPending(static_cast<uint16_t>(sent), record));
    EXPECT_EQ(record.type, OV_VD_TYPE_CONTROL);
    EXPECT_EQ(record.subtype, OV_RIPNG_CONTROL_OPEN);
    EXPECT_EQ(record.status, ERIPngMessageHandler::kStatusWaiting);
    messages.Transmit(OV_VD_TYPE_STATUS, 1, {});
    EXPECT_EQ(messages.PendingCount(), before + 1) << "no record for a status";
    link.accept = false;
    // A refused send answers 0, so the caller gets no number by which to find the record that
    // stays behind.
    EXPECT_EQ(messages.SendFlush(), 0u);
    EXPECT_EQ(messages.PendingCount(), before + 2);
    // With no link at all, sends answer 0 or false and do not fail harder.
    ERIPngMessageHandler orphan(&handler, nullptr);
    EXPECT_EQ(orphan.SendOpen(), 0u);
    EXPECT_FALSE(orphan.SendTraceLevel(3));
}

// The first message of the process is 1; the message ID is the count's low
// 16 bits while Transmit answers the whole count.
TEST_F(Messages, MessageIdsFromOneAndWrapping)
{
    // The number 1 can be checked only if nothing in the process has sent before, so this part is
    // skipped when other tests ran first.
    if (ERIPngMessageHandler::MessagesNumbered() == 0) {
        EXPECT_EQ(messages.SendOpen(), 1u);
        EXPECT_EQ(Sent().at(0).msgId, 1u);
    }
    const uint32_t start = ERIPngMessageHandler::MessagesNumbered();
    uint32_t last = 0;
    // 65536 sends take the 16-bit ID once round. The last frame carries the same ID as the message
    // numbered start, while the value answered has grown by the full 65536.
    for (uint32_t i = 0; i < 65536; ++i) last = messages.RequestFrameStatistics();
    EXPECT_EQ(last, start + 65536);
    EXPECT_EQ(link.frames.size() >= 65536, true);
    Frame f;
    ASSERT_TRUE(ParseFrame(link.frames.back(), f));
    EXPECT_EQ(f.msgId, static_cast<uint16_t>(start + 65536));
    EXPECT_LE(messages.PendingCount(), 65536u) << "a returning ID replaces its record";
}

TEST_F(Messages, DescriptionsShorterThanTheFieldArePadded)
{
    EmProto_EInterfaceTable table;
    EmProto_EInterfaceItem item;
    item.SetDescription("eth1");
    const uint32_t itemId = table.AddInterface(item);
    ERIPngServer server;
    server.SetInterfaceTable(&table);
    server.AddRouter(Router(1));
    // The interface must sit in a router under the server, since the call below passes no table:
    // the description can be reached only through the parents. A delete carries it too.
    server.GetRouter(1)->AddInterface(Interface(static_cast<int>(itemId)));
    messages.Interface(1, *server.GetRouter(1)->GetInterface(1), ERIPngMessageHandler::kActionDelete);
    const std::vector<Frame> frames = Sent();
    ASSERT_EQ(Types(frames), (std::vector<int>{62}));
    Bytes expected = {'e', 't', 'h', '1'};
    // The 4 letters are followed by 128 zeros to fill the field of 132.
    expected.resize(OV_RIPNG_IF_DESCRIPTION_LEN, 0);
    EXPECT_EQ(Bytes(frames[0].payload.begin() + OV_RIPNG_IF_DESCRIPTION, frames[0].payload.end()), expected);
}

}  // namespace ripng_messages_test
