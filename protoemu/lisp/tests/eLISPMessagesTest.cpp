// The LISP daemon codec on its own: every message kind against its golden
// frame under data/ and echoed back, the table's instance messages, the
// sequence counter, the checks of the daemon's echoes and their reports,
// the daemon's trace messages, the locator's address sources, the
// learned-information requests and replies, and what the senders refuse.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "eInterfaceTable.h"
#include "eLISPLearnedParams.h"
#include "eWireBytes.h"
#include "lispCodecTestSupport.h"

using namespace lisptest;

namespace lisp_messages_test {

using MH = LISPOvOSMessageHandler;

// A port (number 1) with the tree of the golden frames; frames go to a
// recorder instead of the link.
struct Codec : ::testing::Test, LISPPort {
    // The fixture owns the codec while the port's handler gets only a raw pointer to it, so the
    // two have to be replaced together, which Fresh does.
    std::unique_ptr<MH> codec;
    // Holds whole frames, overlay header included, in the order they were sent. The sink appends
    // before it answers, so a refused frame is recorded here as well.
    std::vector<Bytes> sent;
    // The sink's answer to the codec: false plays a link that refuses the frame. Fresh leaves it
    // as it is, so a test that clears it has to set it back before expecting a send to succeed.
    bool accept = true;

    void SetUp() override { Fresh(); }
    // A new codec (sequence 1) on the same port and tree.
    void Fresh()
    {
        // Only the codec is new here: whatever a test changed in the tree stays. That is why the
        // tests can set a field first, call Fresh, and then find the changed message at sent.at(0)
        // with sequence number 1.
        codec = std::make_unique<MH>(adapter.get(), nullptr);
        // Assigning the unique pointer above has already destroyed the previous codec, so the
        // handler's raw pointer must be moved to the new one before anything is sent or received.
        handler->codec = codec.get();
        // The sink captures the fixture by pointer, so sent and accept are read at the time of
        // each send. Changing accept later in a test takes effect without setting the sink again.
        codec->SetFrameSink([this](const Bytes& frame) {
            sent.push_back(frame);
            return accept;
        });
        sent.clear();
        // Take hands over the trace text gathered so far and empties it. Calling it here keeps
        // output of an earlier codec out of the next check.
        host.Take();
    }

    // These accessors look the object up from the root on each call and return a reference into
    // the tree, so a setter called through them changes what the codec encodes next. They
    // dereference the lookup unchecked and rely on the support tree holding id 1 at every step of
    // the path.
    ConfigLISPRouter& Router() { return *root.routers.GetByID(1); }
    ConfigLISPInterface& Interface() { return *Router().GetInterfaceList().GetByID(1); }
    ConfigLISPEIDTable& Table() { return *Router().GetEIDTableList().GetByID(1); }
    ConfigLISPMAPServerResolverAddress& MsMr() { return *Table().GetMsMrAddressList().GetByID(1); }
    ConfigLISPEIDRangeRemote& Remote() { return *Table().GetRemoteRangeList().GetByID(1); }
    ConfigLISPEIDRangeLocal& Local() { return *Table().GetLocalRangeList().GetByID(1); }
    ConfigLISPLocator& Locator() { return *Local().GetLocatorList().GetByID(1); }
    ConfigLISPAcceptPrefix& Prefix() { return *Table().GetAcceptPrefixList().GetByID(1); }
    ConfigLISPAddressRange& Site() { return *root.addressRanges.GetByID(1); }

    // The values are part of the expected bytes of port_params.hex: changing one here means
    // changing the golden frame too.
    static MH::BurstWords Bursts() { return {100, 200, 300, 400, 500, 600, 1000}; }

    // A frame from the daemon as the link hands it over.
    int Receive(const Bytes& frame) { return codec->HandleOvMsg(frame.data(), frame.size(), OV_FRAME_HDR_LEN); }
    // The echo of a sent frame with the return code and stated length.
    static Bytes Echo(Bytes frame, uint8_t rc, int stated = -1)
    {
        // The frame came in by value, so the caller's recorded frame is untouched and can be
        // echoed again with another code.
        frame[OV_MSG_OFF_RC] = rc;
        // The default of -1 keeps the length the codec wrote. Otherwise only the message's stated
        // length changes, high byte first, and the overlay header still tells the true size. A
        // stated 9 becomes 00 09, which lets a test make the two disagree.
        if (stated >= 0) {
            frame[OV_MSG_OFF_LENGTH] = static_cast<uint8_t>(stated >> 8);
            frame[OV_MSG_OFF_LENGTH + 1] = static_cast<uint8_t>(stated);
        }
        return frame;
    }
    // A frame of locsepd: headers and payload.
    static Bytes DaemonFrame(uint8_t code, uint8_t subCode, uint8_t rc, uint8_t option, uint16_t stated,
                             const Bytes& payload)
    {
        // Bytes 2 and 3 are placeholders for the body length, filled in once the payload is
        // attached. The sequence number is fixed at 1. The stated length is taken from the caller
        // and not from the payload, so a test can claim more or less than the frame carries.
        Bytes f = {OV_APP_LISP,
                   1,
                   0,
                   0,
                   0,
                   1,
                   code,
                   subCode,
                   rc,
                   option,
                   static_cast<uint8_t>(stated >> 8),
                   static_cast<uint8_t>(stated)};
        f.insert(f.end(), payload.begin(), payload.end());
        // The body counts everything after the four-byte overlay header. With a payload of 6 bytes
        // the frame has 18 bytes and the body is 14, stored as 00 0e.
        const std::size_t body = f.size() - OV_FRAME_HDR_LEN;
        f[2] = static_cast<uint8_t>(body >> 8);
        f[3] = static_cast<uint8_t>(body);
        return f;
    }
};

// ---- every kind against its golden frame, then echoed ----

struct KindCase {
    // Looked up in the codec's own message table, which supplies the expected lengths and tells
    // whether answers are reported.
    uint8_t code;
    const char* enableFile;
    const char* disableFile;  // null: no disable
    // Calls the matching sender with the enable or disable flag and returns its result code. The
    // fixture is a parameter, so the same list works after Fresh has replaced the codec.
    std::function<int(Codec&, int)> send;
};

// One entry per kind of message the codec sends. The golden frame test fails if the codec's table
// has a row without an entry here, so a new kind needs a line in this list and its frames under
// data/. The list also drives the failure test, which gives each sender a bad flag and a refusing
// link.
std::vector<KindCase> Kinds()
{
    return {
        {OV_LISP_MSG_ROUTER, "router_enable.hex", "router_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendLISPRouterMsg(c.Router(), flag); }},
        {OV_LISP_MSG_INTERFACE, "interface_enable.hex", "interface_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendInterfaceMsg(c.Interface(), flag); }},
        {OV_LISP_MSG_TABLE, "table_enable.hex", "table_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendEIDTableMsg(c.Table(), flag); }},
        {OV_LISP_MSG_MS_MR, "msmr_enable.hex", "msmr_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendMapResolverSettingeMsg(c.MsMr(), flag); }},
        {OV_LISP_MSG_REMOTE_EID_RANGE, "remote_enable.hex", "remote_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendEIDRangeRemoteMsg(c.Remote(), flag); }},
        {OV_LISP_MSG_LOCAL_EID_RANGE, "local_enable.hex", "local_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendEIDRangeLocalMsg(c.Local(), flag); }},
        {OV_LISP_MSG_LOCATOR, "locator_enable.hex", "locator_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendEIDLocatorMsg(c.Locator(), flag); }},
        {OV_LISP_MSG_MS_RECORD, "accept_enable.hex", "accept_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendMapServerRecordMsg(c.Prefix(), flag); }},
        {OV_LISP_MSG_PORT_PARAMS, "port_params.hex", nullptr,
         [](Codec& c, int) { return c.codec->SendPortParameters(OV_LISP_SUB_PORT_BURST, Codec::Bursts()); }},
        {OV_LISP_MSG_SITE_EID_RANGE, "site_enable.hex", "site_disable.hex",
         [](Codec& c, int flag) { return c.codec->SendLISPSiteEIDRange(c.Site(), flag); }},
    };
}

TEST_F(Codec, EveryKindIsItsGoldenFrameAndItsEchoIsTaken)
{
    // Collects the codes tried, so that the loop at the end can compare them with the codec's
    // table and catch a kind that was added there but not here.
    std::set<uint8_t> covered;
    for (const KindCase& kind : Kinds()) {
        const LISPMessageRow* row = LISPMessageRowOf(kind.code);
        ASSERT_NE(row, nullptr) << int(kind.code);
        covered.insert(kind.code);
        for (int flag : {MH::kEnable, MH::kDisable}) {
            // The two flags share one loop body, and a null file name skips the disable of a kind
            // that has none.
            const char* file = flag == MH::kEnable ? kind.enableFile : kind.disableFile;
            if (file == nullptr) continue;
            SCOPED_TRACE(file);
            // The golden frames are compared whole, sequence number included. Each send therefore
            // needs a codec that starts again at 1.
            Fresh();
            ASSERT_EQ(kind.send(*this, flag), kSuccess);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0], ByteFile(file));
            // Checks the length table separately from the bytes: the twelve bytes of headers plus
            // the row's length for this direction must give the frame's size.
            EXPECT_EQ(sent[0].size(),
                      OV_FRAME_HEAD_LEN + (flag == MH::kEnable ? row->enableLength : row->disableLength));
            host.Take();
            // Echoed as sent: taken silently. The port's parameters are
            // checked under the enable's sub-code, not the one they go with.
            Bytes done = sent[0];
            if (kind.code == OV_LISP_MSG_PORT_PARAMS) done[OV_MSG_OFF_SUBCODE] = OV_LISP_SUB_ENABLE;
            EXPECT_EQ(Receive(done), kSuccess);
            EXPECT_EQ(host.Take(), "");
            // A framing error of the daemon is reported with its echo.
            Receive(Echo(done, OV_LISP_RC_SHORT));
            const std::string traced = host.Take();
            // A row without a label marks a kind whose answers are not reported, even when the
            // daemon returns an error code. For the others both the one-line report and the dump
            // under the same label must appear.
            if (row->enableLabel == nullptr) {
                EXPECT_EQ(traced, "") << "the site ranges' answers are taken silently";
            } else {
                const char* label = flag == MH::kEnable ? "LISPMsg Enable Recv'd" : "LISPMsg Disable Recv'd";
                EXPECT_NE(traced.find(std::string(label) + " Returned 4 (PH<->LOCSEPD Msg Len Too Short)\n"),
                          std::string::npos)
                    << traced;
                EXPECT_NE(traced.find(std::string(label) + ":\n"), std::string::npos) << traced;
            }
        }
    }
    // Every kind the codec sends has a golden frame here.
    for (const LISPMessageRow& row : LISPMessageRows()) EXPECT_EQ(covered.count(row.code), 1u) << row.name;
}

// ---- the router's flags and the worked remote range ----

TEST_F(Codec, RouterModeFlags)
{
    // The low two bits carry the tunnel router mode and bit 2 is set when the service mode is 0.
    // Mode 3 with service 0 gives 3 + 4 = 7, while mode 1 with service 2 leaves the bit clear and
    // gives 1.
    const struct {
        uint8_t mode;
        uint8_t service;
        uint8_t flags;
    } cases[] = {{3, 0, 7}, {1, 2, 1}, {0, 0, 4}, {2, 5, 2}};
    for (const auto& c : cases) {
        Router().SetTunnelRouterMode(c.mode);
        Router().SetTunnelServiceMode(c.service);
        Fresh();
        ASSERT_EQ(codec->SendLISPRouterMsg(Router(), MH::kEnable), kSuccess);
        EXPECT_EQ(sent.at(0).at(OV_MSG_OFF_PAYLOAD + OV_LISP_RTR_FLAGS), c.flags)
            << int(c.mode) << "/" << int(c.service);
    }
}

TEST_F(Codec, TheWorkedRemoteRange)
{
    ASSERT_EQ(codec->SendEIDRangeRemoteMsg(Remote(), MH::kEnable), kSuccess);
    const Bytes payload(sent.at(0).begin() + OV_MSG_OFF_PAYLOAD, sent.at(0).end());
    EXPECT_EQ(payload[12], 0);
    EXPECT_EQ(payload[15], 16);
    EXPECT_EQ(Bytes(payload.begin() + 16, payload.begin() + 32),
              (Bytes{10, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Bytes(payload.begin() + 48, payload.begin() + 52), (Bytes{0, 0, 0, 5}));
    // The two options and the family are the flags' bits 1, 2 and 0.
    Remote().SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionMapReply, true);
    Remote().SetRemoteRangeOption(ConfigLISPEIDRangeRemote::kOptionUntilResolved, true);
    Remote().SetFamily(kFamilyIPv6);
    ASSERT_EQ(codec->SendEIDRangeRemoteMsg(Remote(), MH::kEnable), kSuccess);
    EXPECT_EQ(sent.at(1).at(OV_MSG_OFF_PAYLOAD + OV_LISP_RMT_FLAGS), 0x07);
}

TEST_F(Codec, LocalRangeMapNotifyFlags)
{
    // Each value selects exactly one bit, and the unknown value 9 is encoded like 0. The remaining
    // bits, 0x42, come from other settings of the tree and must stay the same in all four cases:
    // want 2 gives 0x42 | 0x08 = 0x4a.
    const struct {
        uint8_t want;
        uint8_t bit;
    } cases[] = {{2, 0x08}, {1, 0x20}, {0, 0x10}, {9, 0x10}};
    for (const auto& c : cases) {
        Local().SetWantMapNotify(c.want);
        Fresh();
        ASSERT_EQ(codec->SendEIDRangeLocalMsg(Local(), MH::kEnable), kSuccess);
        EXPECT_EQ(sent.at(0).at(OV_MSG_OFF_PAYLOAD + OV_LISP_LCL_FLAGS), 0x42 | c.bit) << int(c.want);
    }
}

// ---- the table's instances ----

TEST_F(Codec, AListOfInstancesIsOneMessageEachWithOneSequenceNumber)
{
    ERangeListValue ids;
    ASSERT_TRUE(ids.FromString("5,9,12"));
    Table().SetInstanceIds(ids);
    // The router is sent first so that the table's messages start at sequence number 2. This shows
    // that the counter belongs to the codec and not to a kind of message.
    ASSERT_EQ(codec->SendLISPRouterMsg(Router(), MH::kEnable), kSuccess);
    ASSERT_EQ(codec->SendEIDTableMsg(Table(), MH::kEnable), kSuccess);
    ASSERT_EQ(sent.size(), 4u);
    const uint32_t expected[] = {5, 9, 12};
    // The router's frame is sent[0], so instance i is found in sent[i + 1]. A single instance is
    // written as a range whose first and last id are equal. The frame length of 108 excludes the
    // overlay header, which makes 112 bytes in all, while the stated length of 44 covers only part
    // of the 100-byte payload.
    for (std::size_t i = 0; i < 3; ++i) {
        EmProto_Wire::EWireReader in(sent[i + 1].data(), sent[i + 1].size());
        uint16_t frameLength = 0, sequence = 0, stated = 0;
        uint32_t router = 0, table = 0, first = 0, last = 0;
        ASSERT_TRUE(in.PeekU16(OV_FRAME_OFF_LENGTH, frameLength) && in.PeekU16(OV_MSG_OFF_SEQ, sequence) &&
                    in.PeekU16(OV_MSG_OFF_LENGTH, stated) &&
                    in.PeekU32(OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_ROUTER, router) &&
                    in.PeekU32(OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_INDEX, table) &&
                    in.PeekU32(OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID, first) &&
                    in.PeekU32(OV_MSG_OFF_PAYLOAD + OV_LISP_TBL_IID_END, last));
        EXPECT_EQ(frameLength, 108);
        EXPECT_EQ(stated, 44);
        EXPECT_EQ(sequence, 2) << "the router took 1";
        EXPECT_EQ(router, 1u);
        EXPECT_EQ(table, 1u);
        EXPECT_EQ(first, expected[i]);
        EXPECT_EQ(last, expected[i]);
    }
    // Three frames went out for the table but they shared number 2, so the counter moved by one
    // only.
    EXPECT_EQ(codec->GetNextSequence(), 3);
    ASSERT_EQ(codec->SendEIDTableMsg(Table(), MH::kDisable), kSuccess);
    EXPECT_EQ(sent.size(), 5u) << "one disable for the whole table";

    // No instance: nothing to send.
    Table().SetInstanceIds(ERangeListValue());
    EXPECT_EQ(codec->SendEIDTableMsg(Table(), MH::kEnable), kSuccess);
    EXPECT_EQ(sent.size(), 5u);
}

TEST_F(Codec, ARangeNeedsItsTwoEnds)
{
    ERangeListValue three;
    // The value is read from an archive to get a list that reports itself as a range and yet holds
    // three numbers. The sender must refuse it before anything is sent or a sequence number is
    // taken.
    EmProto_EArchive ar = TestReader("1 1 3 1 2 3 ");
    three.SerializeIn(ar);
    ASSERT_TRUE(three.IsRange());
    Table().SetInstanceIds(three);
    EXPECT_EQ(codec->SendEIDTableMsg(Table(), MH::kEnable), kNullPointer);
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(codec->GetNextSequence(), 1);
}

// ---- the sequence counter ----

TEST_F(Codec, TheSequenceCountsEveryMessageAndWraps)
{
    // Tracing is turned down because the loop below sends some 65 thousand frames, and each would
    // otherwise be dumped into the host's text.
    handler->GetTrace()->SetLevel(0, false);
    ASSERT_EQ(codec->SendLISPSiteEIDRange(Site(), MH::kEnable), kSuccess);
    ASSERT_EQ(codec->SendLISPSiteEIDRange(Site(), MH::kDisable), kSuccess);
    EXPECT_EQ(sent[1][OV_MSG_OFF_SEQ], 0);
    EXPECT_EQ(sent[1][OV_MSG_OFF_SEQ + 1], 2);
    // A refused message takes no number.
    EXPECT_EQ(codec->SendLISPSiteEIDRange(Site(), 3), kUnknownMsgSubCode);
    while (codec->GetNextSequence() != 0xFFFF) codec->SendLISPSiteEIDRange(Site(), MH::kDisable);
    // Drops the frames of the loop, so that the next two sends are those that use 0xFFFF and its
    // successor. The successor is 0, not the 1 a new codec starts with.
    sent.clear();
    codec->SendLISPSiteEIDRange(Site(), MH::kDisable);
    codec->SendLISPSiteEIDRange(Site(), MH::kDisable);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ((Bytes{sent[0][4], sent[0][5]}), (Bytes{0xFF, 0xFF}));
    EXPECT_EQ((Bytes{sent[1][4], sent[1][5]}), (Bytes{0x00, 0x00}));
}

// ---- the daemon's answers ----

struct EchoCase {
    // Shown by SCOPED_TRACE when the case fails.
    const char* what;
    // Builds the frame only when the case runs, as an echo has to start from a frame the codec has
    // really sent.
    std::function<Bytes(Codec&)> frame;
    std::string traced;  // "": nothing
};

TEST_F(Codec, EchoesAreCheckedAndReported)
{
    // Turns a sender into a frame builder: a fresh codec sends once and the recorded frame is
    // returned as a copy, which stays valid when the next case clears the list. The sender is
    // captured by value because the returned function outlives this call.
    auto sentBy = [](std::function<int(Codec&)> send) {
        return [send](Codec& c) {
            c.Fresh();
            send(c);
            return c.sent.at(0);
        };
    };
    auto routerEnable = sentBy([](Codec& c) { return c.codec->SendLISPRouterMsg(c.Router(), MH::kEnable); });
    auto ifDisable = sentBy([](Codec& c) { return c.codec->SendInterfaceMsg(c.Interface(), MH::kDisable); });
    const EchoCase cases[] = {
        {"router index exists", [&](Codec& c) { return Echo(routerEnable(c), 16); },
         "LISPMsg Enable Recv'd Returned 16 (LISPMsg Router Index Exists)\n"},
        {"code 17 has no text", [&](Codec& c) { return Echo(routerEnable(c), 17); },
         "LISPMsg Enable Recv'd Returned 17 ()\n"},
        {"an unclassified code", [&](Codec& c) { return Echo(ifDisable(c), 21); },
         "LISPMsg Disable Recv'd Returned 21 (PH<->LOCSEPD Unclassified Error)\n"},
        {"a wrong disable length", [&](Codec& c) { return Echo(ifDisable(c), 0, 9); },
         "HandleInterfaceMsgCodeDisable Returned 2 (Incorrect PH<->Daemon LISP Msg Length)\n"},
        {"a short echo",
         [&](Codec& c) {
             // Cuts the payload to 4 bytes while the header goes on stating the router's 12. The
             // echo is then rejected for its length, although its return code is 0.
             Bytes f = routerEnable(c);
             f.resize(OV_FRAME_HEAD_LEN + 4);
             return f;
         },
         "HandleLISPRouterMsgCodeEnable Returned 2 (Incorrect PH<->Daemon LISP Msg Length)\n"},
        {"an unknown sub-code", [](Codec&) { return DaemonFrame(OV_LISP_MSG_INTERFACE, 3, 0, 0, 8, Bytes(8)); },
         "HandleUnknownInterfaceMsg Returned 4 (Unknown PH<->Daemon LISP Msg Sub Code)\n"},
        {"the port parameters' own sub-code",
         [](Codec&) { return DaemonFrame(OV_LISP_MSG_PORT_PARAMS, OV_LISP_SUB_PORT_BURST, 0, 0, 28, Bytes(28)); },
         "HandleUnknownLISPPortParamsMsg Returned 4 (Unknown PH<->Daemon LISP Msg Sub Code)\n"},
        {"an unknown code", [](Codec&) { return DaemonFrame(12, 1, 0, 0, 0, {}); },
         "HandleUnknownLISPMsg Returned 3 (Unknown PH<->Daemon LISP Msg Code)\n"},
        {"code 0", [](Codec&) { return DaemonFrame(0, 1, 0, 0, 0, {}); },
         "HandleUnknownLISPMsg Returned 3 (Unknown PH<->Daemon LISP Msg Code)\n"},
        {"a site range's answer", [](Codec&) { return DaemonFrame(OV_LISP_MSG_SITE_EID_RANGE, 7, 16, 0, 0, {}); }, ""},
    };
    for (const EchoCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes frame = c.frame(*this);
        // Building the frame may itself send a message and trace it. That text is dropped first,
        // so what is taken after Receive comes from the answer alone.
        host.Take();
        // The return value tells only that the frame was handled. A daemon error, a wrong length
        // or an unknown code still yields success and shows up in the trace text.
        EXPECT_EQ(Receive(frame), kSuccess);
        const std::string traced = host.Take();
        if (c.traced.empty()) {
            EXPECT_EQ(traced, "");
        } else {
            EXPECT_NE(traced.find(c.traced), std::string::npos) << traced;
            // A dump begins with its label, a colon and a line end, so that pair must be missing
            // here. Only framing errors such as code 4 bring a dump; 16, 17 and 21 are reported in
            // one line.
            EXPECT_EQ(traced.find(":\n"), std::string::npos) << "no dump: " << traced;
        }
    }
}

// The stars of a dump: the key bytes it shows masked.
std::size_t Stars(const std::string& traced, std::size_t from)
{
    std::size_t stars = 0;
    // Each masked byte prints as a blank and two stars, three characters, so the search moves on
    // by three to count every byte once.
    for (std::size_t at = traced.find(" **", from); at != std::string::npos; at = traced.find(" **", at + 3)) ++stars;
    return stars;
}

TEST_F(Codec, AFramingErrorIsDumpedAtLevelSevenWithTheKeyMasked)
{
    ASSERT_EQ(codec->SendEIDTableMsg(Table(), MH::kEnable), kSuccess);
    const std::string sentDump = host.Take();
    ASSERT_NE(sentDump.find("SendEIDTableMsg:\n"), std::string::npos);
    // The whole key field is masked, not just the bytes in use, so the number of stars does not
    // depend on the key.
    EXPECT_EQ(Stars(sentDump, 0), OV_LISP_KEY_LEN);
    EXPECT_EQ(sentDump.find(" 73 65 63 72 65 74"), std::string::npos) << "the key in the clear";
    Receive(Echo(sent.at(0), 4));
    const std::string traced = host.Take();
    EXPECT_NE(traced.find("LISPMsg Enable Recv'd Returned 4 (PH<->LOCSEPD Msg Len Too Short)\n"), std::string::npos);
    // The dump of a received message starts at the sequence number, without the four bytes of
    // overlay header. Read from there: sequence 1, code 3, sub-code 1, return code 4, option 0,
    // stated length 0x2c = 44, then the router's index 1.
    const std::size_t dump = traced.find("LISPMsg Enable Recv'd:\n 00 01 03 01 04 00 00 2c 00 00 00 01");
    ASSERT_NE(dump, std::string::npos) << traced;
    // The echo is dumped as far as it states: the key's bytes within it are
    // stars; its length is not hidden.
    EXPECT_EQ(Stars(traced, dump), std::size_t{OV_LISP_TBL_ENABLE_STATED - OV_LISP_TBL_KEY});
    EXPECT_EQ(traced.find(" 73 65 63 72 65 74"), std::string::npos) << "the key in the clear";
    EXPECT_NE(traced.find(" 23 0a"), std::string::npos) << "the auth byte and the key length stay";

    // Below level 7 nothing is dumped, the report stays.
    handler->GetTrace()->SetLevel(6, false);
    Receive(Echo(sent.at(0), 4));
    const std::string quiet = host.Take();
    EXPECT_NE(quiet.find("Returned 4"), std::string::npos);
    EXPECT_EQ(quiet.find("Recv'd:\n"), std::string::npos);
}

TEST_F(Codec, SentFramesAreDumpedAtLevelEight)
{
    ASSERT_EQ(codec->SendLISPRouterMsg(Router(), MH::kEnable), kSuccess);
    // A sent frame is dumped with its overlay header, unlike a received one: the body length 0x18
    // = 24 plus 4 gives the 28 bytes shown.
    EXPECT_NE(host.Take().find("SendRouterEnable:\n 17 01 00 18 00 01 01 01 00 00 00 0c 00 00 00 01 00 00 00 07 00 00 "
                               "00 01 07 00 00 00\n"),
              std::string::npos);
    // A line holds 100 bytes.
    ASSERT_EQ(codec->SendInterfaceMsg(Interface(), MH::kEnable), kSuccess);
    const std::string dump = host.Take();
    const std::size_t at = dump.find("SendInterfaceEnable:\n");
    ASSERT_NE(at, std::string::npos);
    // The label with its colon and line end is 21 characters long, so the first line of bytes
    // starts at at + 21. Each byte takes three characters, a blank and two digits, hence 300 for
    // 100 bytes.
    const std::size_t firstLine = dump.find('\n', at + 21);
    EXPECT_EQ(firstLine - (at + 21), 300u);
    handler->GetTrace()->SetLevel(7, false);
    ASSERT_EQ(codec->SendLISPRouterMsg(Router(), MH::kDisable), kSuccess);
    EXPECT_EQ(host.Take(), "");
}

// ---- the daemon's trace messages ----

TEST_F(Codec, TraceMessages)
{
    auto text = [](const std::string& s) { return Bytes(s.begin(), s.end()); };
    // Level 9 is taken as 8.
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 9, 6, text("hello\n")));
    EXPECT_NE(host.Take().find("hello\n"), std::string::npos);
    // The option byte of a trace message is its level. At level 7 a message of level 9, taken as
    // 8, is dropped and one of level 7 still passes.
    handler->GetTrace()->SetLevel(7, false);
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 9, 6, text("quiet\n")));
    EXPECT_EQ(host.Take(), "") << "level 8 is not enabled";
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 7, 6, text("seven\n")));
    EXPECT_NE(host.Take().find("seven\n"), std::string::npos);
    handler->GetTrace()->SetLevel(8, false);

    // A text without its NUL filling the frame ends with the frame.
    const std::string full(200, 'x');
    // The payload ends exactly where the frame does, so the reader has to stop at the length and
    // cannot look for a terminator. One x more in the output would mean that it read past the end.
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 6, 200, text(full)));
    std::string traced = host.Take();
    EXPECT_NE(traced.find(full), std::string::npos);
    EXPECT_EQ(traced.find(full + "x"), std::string::npos);
    // A stated length past the frame: what the frame holds.
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_TEXT, 0, 6, 500, text("short\n")));
    EXPECT_NE(host.Take().find("short\n"), std::string::npos);

    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_BINARY, 0, 6, 2, {0x01, 0xAB}));
    EXPECT_NE(host.Take().find("Binary TraceMsg Recv'd:\n 01 ab\n"), std::string::npos);
    // For this sub-code the message is the return code in the header, and the stated length must
    // be 0. Code 0 is no success here but has the text of an unknown code.
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_RETURN_CODE, 1, 6, 0, {}));
    EXPECT_NE(host.Take().find("TraceMsg Recv'd Returned 1 (Unclassified Error in LOCSEPD)\n"), std::string::npos);
    Receive(DaemonFrame(OV_LISP_MSG_TRACE, OV_LISP_TRACE_RETURN_CODE, 0, 6, 0, {}));
    EXPECT_NE(host.Take().find("TraceMsg Recv'd Returned 0 (Unknown Trace Return Code)\n"), std::string::npos);

    // Text and binary messages need at least one byte, and a return code message must have none;
    // breaking either gives result 2. Sub-code 5 does not exist and gives 4.
    const struct {
        uint8_t subCode;
        uint16_t stated;
        int result;
    } wrong[] = {
        {OV_LISP_TRACE_TEXT, 0, 2}, {OV_LISP_TRACE_BINARY, 0, 2}, {OV_LISP_TRACE_RETURN_CODE, 4, 2}, {5, 0, 4}};
    for (const auto& w : wrong) {
        Receive(DaemonFrame(OV_LISP_MSG_TRACE, w.subCode, 0, 6, w.stated, Bytes(w.stated)));
        traced = host.Take();
        EXPECT_NE(
            traced.find("HandleTraceMsg Returned " + std::to_string(w.result) + " (" + ResultText(w.result) + ")\n"),
            std::string::npos)
            << int(w.subCode) << ": " << traced;
    }
}

TEST_F(Codec, AFrameTooShortForItsHeaderIsNotRead)
{
    // The overlay header is consistent, 4 bytes plus a body of 3, but the message header alone
    // needs 8 bytes. The frame is refused through the return value and leaves no trace text.
    const Bytes frame = {OV_APP_LISP, 1, 0, 3, 0, 1, 1};
    EXPECT_EQ(Receive(frame), kBadOvMsgLength);
    EXPECT_EQ(codec->HandleOvMsg(nullptr, 0, 4), kNullPointer);
    // Here the stated header length of 9 exceeds the 7 bytes handed over, which must be caught
    // before the rest is computed.
    EXPECT_EQ(codec->HandleOvMsg(frame.data(), frame.size(), 9), kBadOvMsgLength);
    EXPECT_EQ(host.Take(), "");
}

// ---- the locator's address ----

TEST_F(Codec, LocatorAddressSources)
{
    // Reads the sixteen-byte address field of the latest frame, so it is meaningful only directly
    // after a send that succeeded.
    auto address = [this]() {
        return Bytes(sent.back().begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_LOC_ADDR,
                     sent.back().begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_LOC_ADDR + 16);
    };
    // Family 1: the port interface's IPv6 item of the locator's item id.
    Locator().SetFamily(kFamilyIPv6);
    // The first number names a LISP interface of the router, the second an address item. The
    // address is found through the LISP interface's own item id, which names the port interface
    // holding that item. A break at any step of this path makes the enable fail, as the cases
    // below show one by one.
    Locator().SetInterfaceAddress(1, 1);
    ASSERT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kSuccess);
    EXPECT_EQ(address(), (Bytes{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
    EXPECT_EQ(sent.back()[OV_MSG_OFF_PAYLOAD + OV_LISP_LOC_FLAGS], 0x0b);
    // Taken before the failing sends: none of them may leave a frame or use up a sequence number.
    const std::size_t before = sent.size();
    const uint16_t sequence = codec->GetNextSequence();
    Locator().SetInterfaceAddress(1, 9);
    EXPECT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kUnknownRlocItem);
    // No LISP interface of that id, no port interface, no interface table.
    Locator().SetInterfaceAddress(2, 1);
    EXPECT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kUnknownInterface);
    Locator().SetInterfaceAddress(1, 1);
    Interface().SetInterfaceItemId(5);
    EXPECT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kUnknownInterface);
    Interface().SetInterfaceItemId(1);
    root.interfaces = nullptr;
    EXPECT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kUnknownInterface);
    EXPECT_EQ(sent.size(), before);
    EXPECT_EQ(codec->GetNextSequence(), sequence);
    // Without an interface reference the locator's own address goes,
    // whatever the interfaces.
    Locator().SetInterfaceAddress(0, 0);
    Locator().SetAddress(Ip("2001:db8::42"));
    ASSERT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kSuccess);
    EXPECT_EQ(address(), (Bytes{0x20, 0x01, 0x0d, 0xb8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x42}));
    // The table was removed for the cases above and has to be back before the next one, which
    // looks up an interface again.
    root.interfaces = &interfaces;
    // Family 0 on a disabled IPv4 item: no address.
    Locator().SetFamily(kFamilyIPv4);
    Locator().SetInterfaceAddress(1, 0);
    // A disabled item is not an error, unlike a missing one: the message goes out with sixteen
    // zero bytes as its address.
    interfaces.GetInterface(1)->GetIPv4Item().SetEnabled(false);
    ASSERT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kEnable), kSuccess);
    EXPECT_EQ(address(), Bytes(16));
    // The disable needs no address.
    Locator().SetInterfaceAddress(2, 0);
    EXPECT_EQ(codec->SendEIDLocatorMsg(Locator(), MH::kDisable), kSuccess);
}

TEST_F(Codec, InterfaceTypeAndName)
{
    // A GRE or routed port interface is unconnected.
    Interface().SetInterfaceItemId(2);
    ASSERT_EQ(codec->SendInterfaceMsg(Interface(), MH::kEnable), kSuccess);
    EXPECT_EQ(sent.back()[OV_MSG_OFF_PAYLOAD + OV_LISP_IF_TYPE], OV_LISP_IF_UNCONNECTED);
    // Reading the field as a C string works because this name is shorter than the 132 bytes and is
    // followed by zeros. The full-length case further down compares the bytes instead.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&sent.back()[OV_MSG_OFF_PAYLOAD + OV_LISP_IF_NAME])), "gre1");
    // Without its item: connected, no name.
    Interface().SetInterfaceItemId(9);
    // A missing port interface does not stop this message, whereas the locator's enable fails for
    // the same gap.
    ASSERT_EQ(codec->SendInterfaceMsg(Interface(), MH::kEnable), kSuccess);
    EXPECT_EQ(sent.back()[OV_MSG_OFF_PAYLOAD + OV_LISP_IF_TYPE], OV_LISP_IF_CONNECTED);
    EXPECT_EQ(Bytes(sent.back().begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_IF_NAME, sent.back().end()), Bytes(132));
    // A description of 132 bytes or more fills the field, unterminated.
    interfaces.GetInterface(1)->SetDescription(std::string(140, 'n'));
    Interface().SetInterfaceItemId(1);
    ASSERT_EQ(codec->SendInterfaceMsg(Interface(), MH::kEnable), kSuccess);
    // The 140 characters are cut to the field: 12 bytes of headers, 16 before the name and 132 of
    // name make 160.
    EXPECT_EQ(sent.back().size(), 160u);
    EXPECT_EQ(Bytes(sent.back().begin() + OV_MSG_OFF_PAYLOAD + OV_LISP_IF_NAME, sent.back().end()), Bytes(132, 'n'));
}

// ---- what the senders refuse ----

TEST_F(Codec, KeysLongerThanTheirFieldAreRefused)
{
    // The limit is the field's length itself: one byte more is refused, and the key is not
    // shortened to fit.
    const std::string longest(OV_LISP_KEY_LEN, 'k');
    Table().SetAuthKey(longest + "k");
    MsMr().SetAuthKey(longest + "k");
    Prefix().SetAuthKey(longest + "k");
    EXPECT_EQ(codec->SendEIDTableMsg(Table(), MH::kEnable), kInvalidParameter);
    EXPECT_EQ(codec->SendMapResolverSettingeMsg(MsMr(), MH::kEnable), kInvalidParameter);
    EXPECT_EQ(codec->SendMapServerRecordMsg(Prefix(), MH::kEnable), kInvalidParameter);
    EXPECT_TRUE(sent.empty());
    // Their disables carry no key.
    EXPECT_EQ(codec->SendEIDTableMsg(Table(), MH::kDisable), kSuccess);
    // A key of the field's length fills it.
    Prefix().SetAuthKey(longest);
    ASSERT_EQ(codec->SendMapServerRecordMsg(Prefix(), MH::kEnable), kSuccess);
    EXPECT_EQ(sent.back()[OV_MSG_OFF_PAYLOAD + OV_LISP_MSR_KEY_LEN], OV_LISP_KEY_LEN);
    // The key is the last field of this message, so it can be checked from the frame's end.
    EXPECT_EQ(Bytes(sent.back().end() - OV_LISP_KEY_LEN, sent.back().end()), Bytes(OV_LISP_KEY_LEN, 'k'));
}

TEST_F(Codec, FailuresOfEverySender)
{
    const auto kinds = Kinds();
    // A flag other than enable or disable: 4, nothing sent.
    for (const KindCase& kind : kinds) {
        // This sender has no flag, its entry in the list ignores the argument, so there is no bad
        // flag to give it.
        if (kind.code == OV_LISP_MSG_PORT_PARAMS) continue;
        EXPECT_EQ(kind.send(*this, 3), kUnknownMsgSubCode) << int(kind.code);
        EXPECT_EQ(kind.send(*this, 0), kUnknownMsgSubCode) << int(kind.code);
    }
    EXPECT_TRUE(sent.empty());
    // The link refuses: 11 from each.
    accept = false;
    for (const KindCase& kind : kinds) {
        EXPECT_EQ(kind.send(*this, MH::kEnable), kCommunicationFailure) << int(kind.code);
    }
    EXPECT_EQ(codec->SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 8), kCommunicationFailure);
    accept = true;
    // The sink recorded the refused frames too. They are dropped so that the check at the end sees
    // only what the remaining calls send.
    sent.clear();
    // Without the LISP thread: 1.
    MH lone(nullptr, nullptr);
    EmProto_eHal::EmProto_EClientID client = Client("ab", 3);
    EXPECT_EQ(lone.SendLISPRouterMsg(Router(), MH::kEnable), kNullPointer);
    EXPECT_EQ(lone.SendInterfaceMsg(Interface(), MH::kEnable), kNullPointer);
    EXPECT_EQ(lone.SendEIDTableMsg(Table(), MH::kEnable), kNullPointer);
    EXPECT_EQ(lone.SendEIDLocatorMsg(Locator(), MH::kEnable), kNullPointer);
    EXPECT_EQ(lone.SendPortParameters(OV_LISP_SUB_PORT_BURST, Bursts()), kNullPointer);
    EXPECT_EQ(lone.SendGlobalControlMsg(4, 8), kNullPointer);
    EXPECT_EQ(lone.SendLISPGeneralLearnedRequestMsg(Router(), client, 8, {}), kNullPointer);
    // The header is well formed, 4 bytes plus a body of 12, so the null pointer result comes from
    // the missing thread and not from a length check.
    const uint8_t frame[16] = {OV_APP_LISP, 1, 0, 12};
    EXPECT_EQ(lone.HandleOvMsg(frame, sizeof frame, OV_FRAME_HDR_LEN), kNullPointer);
    // Without a link a send fails.
    MH unlinked(adapter.get(), nullptr);
    EXPECT_EQ(unlinked.SendLISPRouterMsg(Router(), MH::kEnable), kCommunicationFailure);
    EXPECT_EQ(unlinked.SendGlobalControlMsg(4, 8), kCommunicationFailure);
    // An object outside the root's tree has no ancestors there: 8.
    ConfigLISPRouter other;
    // The router is a local object that was not added to the root, so the table has a parent but
    // no path to the port's tree. Adding returns the new id, which the lookup then uses.
    ConfigLISPEIDTable& loose = *other.GetEIDTableList().GetByID(other.AddEIDTable(ConfigLISPEIDTable()));
    EXPECT_EQ(codec->SendEIDTableMsg(loose, MH::kEnable), kAncestorNotEnabled);
    ConfigLISPInterface& looseIf = *other.GetInterfaceList().GetByID(other.AddInterface(ConfigLISPInterface()));
    EXPECT_EQ(codec->SendInterfaceMsg(looseIf, MH::kEnable), kAncestorNotEnabled);
    ConfigLISPLocator alone;
    // Even a disable, which needs no address, has to find the locator's ancestors.
    EXPECT_EQ(codec->SendEIDLocatorMsg(alone, MH::kDisable), kAncestorNotEnabled);
    EXPECT_TRUE(sent.empty());
}

TEST_F(Codec, TheTraceLevelControlFrame)
{
    ASSERT_EQ(codec->SendGlobalControlMsg(kOV_MSG_GLOBAL_SET_TRACE_LEVEL, 8), kSuccess);
    // The control frame uses the same twelve bytes of headers with no payload. Its sequence field
    // is 0 and the level 8 travels in the option byte, so the codec's counter is left alone.
    EXPECT_EQ(sent.at(0), (Bytes{OV_APP_CONTROL, 1, 0, 8, 0, 0, 4, 0, 0, 8, 0, 0}));
    EXPECT_EQ(codec->GetNextSequence(), 1);
}

// ---- learned information ----

TEST_F(Codec, LearnedInformationRequests)
{
    const EmProto_eHal::EmProto_EClientID client = Client("ab", 3);
    ASSERT_EQ(codec->SendLISPGeneralLearnedRequestMsg(Router(), client, OV_LISP_SUB_REMOTE_EID_LEARNED, {7, 9}),
              kSuccess);
    const std::vector<Bytes> two = FramesOf(ByteFile("general_request.hex"));
    // Two values in the list make two frames, while the empty list further down makes a single
    // one.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(sent, two);

    Fresh();
    ASSERT_EQ(codec->SendLISPGeneralLearnedRequestMsg(Router(), client, OV_LISP_SUB_MS_LEARNED, {}), kSuccess);
    EXPECT_EQ(sent, std::vector<Bytes>{ByteFile("general_request_all.hex")});
    // The client record: the name's two letters, 126 zeros, the id.
    Bytes record(sent[0].begin() + OV_MSG_OFF_PAYLOAD, sent[0].begin() + OV_MSG_OFF_PAYLOAD + 132);
    Bytes expected = {'a', 'b'};
    // Growing the vector fills it with zeros, which pads the name to its 128 bytes. With the
    // four-byte id the record has 132 bytes.
    expected.resize(128);
    expected.insert(expected.end(), {0, 0, 0, 3});
    EXPECT_EQ(record, expected);

    Fresh();
    ELISPRemoteEIDRlocLearnedParam param;
    param.SetWord0(0x99);
    param.SetWord1(0x11);
    param.SetWord2(0x22);
    param.SetWord3(0x98);
    param.data0.Assign("xyz", 3);
    param.data1.Assign("pq", 2);
    ASSERT_EQ(
        codec->SendLISPRemoteLearnedRequestMsg(Router(), Table(), client, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, param),
        kSuccess);
    EXPECT_EQ(sent, std::vector<Bytes>{ByteFile("traffic_request.hex")});
    // The two strings are appended to the fixed part without padding: 3 bytes of xyz and 2 of pq.
    EXPECT_EQ(sent[0].size(), 168u + 5u);
    EXPECT_NE(host.Take().find("SendLISPRemoteLearnedRequestMsg:\n"), std::string::npos);

    // Strings past one frame are refused; a failed send is traced.
    param.data0.SetSize(OV_FRAME_MAX);
    EXPECT_EQ(codec->SendLISPRemoteLearnedRequestMsg(Router(), Table(), client, 9, param), kInvalidParameter);
    accept = false;
    EXPECT_EQ(codec->SendLISPGeneralLearnedRequestMsg(Router(), client, 8, {7}), kCommunicationFailure);
    EXPECT_NE(host.Take().find("SendLISPRemoteLearnedRequestMsg failed\n"), std::string::npos);
}

struct ReplyCase {
    const char* file;
    uint32_t subType;
};

TEST_F(Codec, LearnedRepliesGoToTheirClient)
{
    const ReplyCase cases[] = {
        {"remote_eid_reply.hex", MH::kSubTypeRemoteEID},
        {"ms_reply.hex", MH::kSubTypeMapServer},
        {"traffic_reply.hex", MH::kSubTypeEIDRlocMap},
    };
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.file);
        const Bytes frame = ByteFile(c.file);
        ASSERT_GT(frame.size(), OV_FRAME_HEAD_LEN + 132u);
        // The stated length is stored high byte first and counts from the payload, so it includes
        // the client record.
        const std::size_t stated = std::size_t{frame[OV_MSG_OFF_LENGTH]} << 8 | frame[OV_MSG_OFF_LENGTH + 1];
        // The host keeps its events across the cases. The count before the frame is thus also the
        // index of the event the frame adds.
        const std::size_t before = host.EventCount();
        EXPECT_EQ(Receive(frame), kSuccess);
        ASSERT_EQ(host.EventCount(), before + 1);
        const EmProto_eHal::EmProto_EOutgoingMessage event = host.Event(before);
        EXPECT_EQ(event.GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
        EXPECT_EQ(event.GetClientId(), Client("ab", 3));
        const EmProto_eHal::EmProto_EOutgoingProtocolMessage inner = ProtocolMessageOf(event);
        EXPECT_EQ(inner.GetType(), MH::kLearnedInfoType);
        EXPECT_EQ(inner.GetSubType(), c.subType);
        EXPECT_EQ(inner.GetProtocolName(), "LISP");
        // What follows the client record, as far as the reply states.
        const Bytes data(inner.GetData().GetData(), inner.GetData().GetData() + inner.GetData().GetSize());
        // The client record serves to address the reply and is not passed on. For the traffic
        // reply 164 stated bytes less 132 leave 32 for the client.
        EXPECT_EQ(data, Bytes(frame.begin() + OV_MSG_OFF_PAYLOAD + 132,
                              frame.begin() + static_cast<std::ptrdiff_t>(OV_MSG_OFF_PAYLOAD + stated)));
    }
    // The traffic reply states 164 bytes in a frame of 172.
    const Bytes traffic = ByteFile("traffic_reply.hex");
    EXPECT_EQ(traffic.size(), 176u);
    // A reply too short for its client record reaches no client.
    const std::size_t before = host.EventCount();
    // The first frame holds 100 bytes where the record needs 132. The second states 500 but
    // carries 120, so the check has to use what the frame really holds.
    Receive(DaemonFrame(OV_LISP_MSG_ROUTER, OV_LISP_SUB_MS_LEARNED, 0, 0, 100, Bytes(100)));
    Receive(DaemonFrame(OV_LISP_MSG_TABLE, OV_LISP_SUB_EID_RLOC_MAP_LEARNED, 0, 0, 500, Bytes(120)));
    EXPECT_EQ(host.EventCount(), before);
}

TEST(LISPLearnedReply, PackedForTheClient)
{
    EmProto_eHal::EmProto_EOutgoingMessage out;
    const EmProto_EBlob bytes("\x01\x02\x03", 3);
    PackLearnedInfoReply(out, "LISP", Client("gui", 7), bytes, 46);
    EXPECT_EQ(out.GetType(), EmProto_eHal::EmProto_EOutgoingMessage::kProtocol);
    EXPECT_EQ(out.GetClientId(), Client("gui", 7));
    const EmProto_eHal::EmProto_EOutgoingProtocolMessage inner = ProtocolMessageOf(out);
    // The numbers are written out here, so a change of the constants that clients depend on is
    // noticed. The sub-type is the one passed in by the caller.
    EXPECT_EQ(inner.GetType(), 5u);
    EXPECT_EQ(inner.GetSubType(), 46u);
    EXPECT_EQ(inner.GetProtocolName(), "LISP");
    EXPECT_EQ(inner.GetData(), bytes);
}

TEST(LISPTexts, ResultAndReturnCodeTables)
{
    EXPECT_STREQ(ResultText(0), "Success");
    EXPECT_STREQ(ResultText(11), "Failed PH<->Daemon Communication");
    EXPECT_STREQ(ResultText(18), "Unknown Interface Rloc-Address Item Index Received in PH");
    // 18 is the last result with a text of its own. 19 and -1 lie just outside on either side and
    // must get the fallback instead of an entry beyond the table.
    EXPECT_STREQ(ResultText(19), "Unclassified Error");
    EXPECT_STREQ(ResultText(-1), "Unclassified Error");
    // Codes 6 and 17 have an empty text, which is different from having none: they print as empty
    // brackets in a report. Codes in the gap from 7 to 15 and above 17 fall back to the
    // unclassified text, tried here at the edges.
    const std::map<int, std::string> codes = {
        {1, "Unknown PH<->LOCSEPD Msg Code"},     {2, "Unknown PH<->LOCSEPD Msg Subcode"},
        {3, "PH<->LOCSEPD Ov Msg Len Too Short"}, {4, "PH<->LOCSEPD Msg Len Too Short"},
        {5, "PH<->LOCSEPD Unclassified Error"},   {6, ""},
        {7, "PH<->LOCSEPD Unclassified Error"},   {15, "PH<->LOCSEPD Unclassified Error"},
        {16, "LISPMsg Router Index Exists"},      {17, ""},
        {18, "PH<->LOCSEPD Unclassified Error"},  {255, "PH<->LOCSEPD Unclassified Error"},
    };
    for (const auto& [code, text] : codes) EXPECT_EQ(ReturnCodeText(static_cast<uint8_t>(code)), text) << code;
}

}  // namespace lisp_messages_test
