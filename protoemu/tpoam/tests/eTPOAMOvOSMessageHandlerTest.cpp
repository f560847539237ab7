/*
 * Builds daemon messages from a small configuration tree and compares them byte by byte, then
 * feeds handmade replies back and checks result codes and trace text. No daemon runs: handlers get
 * a null thread, so the Build calls fill a byte vector and the Send calls are refused unless a
 * frame sink is set. Offsets count from the start of the frame: four bytes of outer header, eight
 * of message header, and the payload from byte 12. A fresh handler numbers its messages from 1,
 * and both expected bytes and refused builds are checked against that count.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "eConfigTPOAMServer.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eTestHandler.h"
#include "eTPOAMOvOSMessageHandler.h"
#include "eDaemonTrace.h"
#include "eWireBytes.h"
#include "testClient.h"
#include "tpoamTestSupport.h"

using namespace tpoamtest;
using namespace TPOAM;

namespace {

using Handler = TPOAMOvOSMessageHandler;
using Bytes = Handler::Bytes;

using testsupport::Client;

// Ids travel big-endian and are read with this; fields sent in host order are read with NativeAt,
// so the choice of helper is part of what a check pins. The offset is not checked here: four bytes
// must exist from it on.
uint32_t BigAt(const Bytes& b, size_t offset) { return EmProto_Wire::Load32(b.data() + offset); }

// Router 2 with interface 1 bound to port interface `id`, holding ranges 1..3.
struct TableTree {
    ConfigTPOAMServer server;
    EmProto_EInterfaceTable table;
    // Points into the router list that server owns, so it is not deleted here, and a copied
    // TableTree would still point into the original.
    ConfigTPOAMInterface* iface = nullptr;

    // With router id 2 and interface id 1 the two ids differ, so a message that swapped them would
    // fail the checks.
    explicit TableTree(const std::string& description = "")
    {
        // The description in an interface enable is found through this table by port interface id;
        // an id it does not hold gives an empty description.
        server.SetPortInterfaceTable(&table);
        EmProto_EInterfaceItem item;
        item.SetDescription(description);
        const uint32_t id = table.AddInterface(item);
        server.AddRouter(ConfigTPOAMRouter());
        server.AddRouter(ConfigTPOAMRouter());
        ConfigTPOAMRouter* router = server.GetRouterList().GetByID(2);
        // AddInterface returns the new id, and the lookup fetches the element held in the tree, so
        // later edits change what the messages are built from and not the temporary passed in.
        iface = router->GetInterfaceList().GetByID(router->AddInterface(ConfigTPOAMInterface()));
        iface->SetInterfaceId(id);
        for (int g = 0; g < 3; ++g) iface->AddLspPwRange(ConfigTPOAMLspPwRange());
    }
    // Dereferences the lookup directly, so the id must be one of the ranges that exist, 1 to 3.
    ConfigTPOAMLspPwRange& R(uint32_t id) { return *iface->GetLspPwRangeList().GetByID(id); }
};

}  // namespace

TEST(TPOAMMessages, RouterEnableGoldenBytes)
{
    ConfigTPOAMServer server;
    // Ids are given from 1 upward, so seven routers are needed to have one with id 7.
    for (int i = 0; i < 7; ++i) server.AddRouter(ConfigTPOAMRouter());
    Handler handler(3, nullptr);
    Bytes bytes;
    ASSERT_EQ(handler.BuildRouterMsg(*server.GetRouterList().GetByID(7), Handler::kEnable, bytes), 0);
    // Type 0x14 and port 3, then 0x000C for the 12 bytes that follow the first four: sequence 1,
    // code 2, sub code 1, two zero bytes, payload length 4 and router id 7.
    const Bytes golden{0x14, 0x03, 0x00, 0x0C, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x07};
    EXPECT_EQ(bytes, golden);
    // One sequence counter for every message.
    ASSERT_EQ(handler.BuildRouterMsg(*server.GetRouterList().GetByID(7), Handler::kDisable, bytes), 0);
    // Byte 5 is the low byte of the sequence, which has moved from 1 to 2; byte 7 is the sub code,
    // now that of a disable.
    EXPECT_EQ(bytes[5], 2);
    EXPECT_EQ(bytes[7], 2);
    EXPECT_EQ(handler.BuildRouterMsg(*server.GetRouterList().GetByID(7), 3, bytes), Handler::kBadSubCode);
    // Without a thread nothing can be sent.
    EXPECT_EQ(handler.SendRouterMsg(*server.GetRouterList().GetByID(7), Handler::kEnable), Handler::kSendRefused);
}

TEST(TPOAMMessages, PortParameters)
{
    ConfigTPOAMServer server;
    Handler handler(1, nullptr);
    Bytes bytes;
    // A new server has high-performance mode on, so the first build carries 1 without any setter
    // being called.
    ASSERT_EQ(handler.BuildPortParamsMsg(server, bytes), 0);
    // Four bytes of outer header, eight of message header and a two-byte flag make 14.
    ASSERT_EQ(bytes.size(), 14u);
    EXPECT_EQ(bytes[6], 1);
    EXPECT_EQ(NativeAt<uint16_t>(bytes, 12), 1);
    server.SetHighPerformanceMode(false);
    ASSERT_EQ(handler.BuildPortParamsMsg(server, bytes), 0);
    EXPECT_EQ(NativeAt<uint16_t>(bytes, 12), 0);
}

TEST(TPOAMMessages, InterfaceEnableAndDisable)
{
    // The description is 140 characters, longer than its 132-byte field, so the message has to cut
    // it.
    TableTree t(std::string(140, 'd'));
    EmProto_EMACAddress mac;
    mac.FromString("00:1A:2b:3c:4d:5e");
    t.iface->SetMacAddress(mac);
    Handler handler(2, nullptr);
    Bytes bytes;
    ASSERT_EQ(handler.BuildInterfaceMsg(*t.iface, Handler::kEnable, bytes), 0);
    // The payload of 164 is two ids of 4 bytes, 132 of description, 20 of address text and the
    // 4-byte port interface id; with 12 bytes of headers the frame is 176.
    ASSERT_EQ(bytes.size(), 176u);
    EXPECT_EQ(EmProto_Wire::Load16(&bytes[10]), 164);
    EXPECT_EQ(BigAt(bytes, 12), 2u);
    EXPECT_EQ(BigAt(bytes, 16), 1u);
    EXPECT_EQ(std::string(bytes.begin() + 20, bytes.begin() + 152), std::string(132, 'd'));  // no terminator
    // The address goes out as lower-case text whatever case it was entered in. Its 17 characters
    // leave room for a terminator in the 20-byte field, so it can be read as a C string.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[152])), "00:1a:2b:3c:4d:5e");
    EXPECT_EQ(BigAt(bytes, 172), t.iface->GetInterfaceId());

    ASSERT_EQ(handler.BuildInterfaceMsg(*t.iface, Handler::kDisable, bytes), 0);
    // A disable names the item and nothing more: the payload is router id 2 and interface id 1, 8
    // bytes, which makes the outer length 0x10.
    const Bytes golden{0x14, 0x02, 0x00, 0x10, 0x00, 0x02, 0x03, 0x02, 0x00, 0x00, 0x00, 0x08,
                       0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x01};
    EXPECT_EQ(bytes, golden);

    t.iface->SetInterfaceId(99);  // names no port interface: no description
    // An unresolved id is no error to the builder: it answers 0 and leaves the description empty.
    ASSERT_EQ(handler.BuildInterfaceMsg(*t.iface, Handler::kEnable, bytes), 0);
    EXPECT_EQ(bytes[20], 0);
}

// Each case changes one setting of a new range and looks at one byte of its enable message; an
// empty setter pins the byte a default range gives.
TEST(TPOAMMessages, RangeMappings)
{
    struct Case {
        const char* what;
        std::function<void(ConfigTPOAMLspPwRange&)> set;
        size_t offset;
        uint8_t expected;
    };
    using R = ConfigTPOAMLspPwRange;
    // Makes a setter that goes through ProcessEdit with a serialized value, as an edit of one
    // field does. The inner lambda captures field and value by copy because it is called after
    // this one has returned.
    auto edit = [](uint32_t field, uint8_t v) {
        return [field, v](R& r) {
            EmProto_EArchive ar = Reader(Value(v));
            const std::vector<uint32_t> f{field};
            r.ProcessEdit(f.begin(), f.end(), ar);
        };
    };
    // Stored values are not always wire values: field 122 holding 3 is sent as 2, 1 as 3 and 2 as
    // 4. Some fields count only on a protect range: 144 set to 1 is sent as 2 there and as 0 on an
    // unprotected one.
    const Case cases[] = {
        {"LSP range", [](R&) {}, 56, 1},
        {"PW range", [](R& r) { r.SetRangeType(R::kPwRange); }, 56, 2},
        {"role none", [](R&) {}, 57, 3},
        {"role protect", [](R& r) { r.SetRangeRole(R::kRoleProtect); }, 57, 2},
        {"BFD CC", [](R&) {}, 58, 1},
        {"BFD CC+CV", edit(122, 3), 58, 2},
        {"Y.1731 CC", edit(122, 1), 58, 3},
        {"no CC", edit(122, 2), 58, 4},
        {"143 is 1", [](R&) {}, 59, 1},
        {"143 is 0", edit(143, 0), 59, 2},
        {"144 unprotected", edit(144, 1), 60, 0},
        {"144 on protect", [&](R& r) { r.SetRangeRole(R::kRoleProtect); edit(144, 1)(r); }, 60, 2},
        {"alarm IETF", [](R&) {}, 61, 1},
        {"alarm Y.1731", edit(163, 1), 61, 2},
        {"alarm again", edit(163, 1), 258, 2},
        {"LM Y.1731", edit(165, 1), 62, 2},
        {"DM Y.1731", edit(164, 1), 63, 2},
        {"DM format", edit(176, 1), 256, 2},
        {"protection on protect", [](R& r) { r.SetRangeRole(R::kRoleProtect); r.SetProtectionType(3); }, 240, 3},
        {"protection unprotected", [](R& r) { r.SetProtectionType(3); }, 240, 0},
        {"revertive on protect", [](R& r) { r.SetRangeRole(R::kRoleProtect); }, 241, 1},
        {"psc on protect", [&](R& r) { r.SetRangeRole(R::kRoleProtect); edit(171, 5)(r); }, 243, 5},
        {"psc unprotected", edit(171, 5), 243, 0},
        {"constant 238", [](R&) {}, 238, 1},
        {"constant 244", [](R&) {}, 244, 1},
        {"attribute 174", edit(174, 4), 259, 4},
        {"MEG level", edit(187, 2), 262, 2},
    };
    for (const Case& c : cases) {
        // A new tree for each case keeps one case's setting out of the next one's message.
        TableTree t;
        c.set(t.R(1));
        Handler handler(1, nullptr);
        Bytes bytes;
        ASSERT_EQ(handler.BuildLSPPWRangeMsg(t.R(1), Handler::kEnable, bytes), 0) << c.what;
        ASSERT_EQ(bytes.size(), 264u);
        EXPECT_EQ(bytes[c.offset], c.expected) << c.what;
    }
}

TEST(TPOAMMessages, RangeEnableFields)
{
    TableTree t;
    ConfigTPOAMLspPwRange& r = t.R(3);
    r.SetRangeType(ConfigTPOAMLspPwRange::kPwRange);
    r.SetLspCount(4);
    r.SetPwPerLsp(6);
    // Twenty characters, of which the message keeps the first 13 and a terminating zero, as the
    // checks at bytes 224 to 237 show.
    r.SetMegId("ABCDEFGHIJKLMNOPQRST");
    r.SetWideValue(2, 77);
    EIEEFloat rx;
    rx = EIEEFloat::FromBits(0x40533333);  // 3.3f
    r.SetCcCvRxInterval(rx);
    r.SetCcCvTxInterval(EIEEFloat::FromBits(0x40600000));  // 3.5f
    Handler handler(1, nullptr);
    Bytes bytes;
    ASSERT_EQ(handler.BuildLSPPWRangeMsg(r, Handler::kEnable, bytes), 0);
    // The outer length leaves out its own four bytes, 264 - 4 = 260, and the payload length leaves
    // out both headers, 264 - 12 = 252.
    EXPECT_EQ(EmProto_Wire::Load16(&bytes[2]), 260);
    EXPECT_EQ(EmProto_Wire::Load16(&bytes[10]), 252);
    EXPECT_EQ(BigAt(bytes, 12), 2u);
    EXPECT_EQ(BigAt(bytes, 16), 1u);
    EXPECT_EQ(BigAt(bytes, 20), 3u);
    EXPECT_EQ(NativeAt<uint64_t>(bytes, 32), 77u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 72), 4u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 92), 6u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 76), 16u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 132), 2u);  // destination node id
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 156), 1u);
    // Milliseconds become microseconds with the fraction cut off: 3.3f is slightly below 3.3, so
    // the product is just under 3300 and gives 3299. 3.5 is exact in binary and gives 3500.
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 176), 3299u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 180), 3500u);
    EXPECT_EQ(NativeAt<uint16_t>(bytes, 188), 2u);  // peer MEP id
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 192), 0x000A0001u);  // type-0 AGI, assigned number 1
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 196), 1u);
    EXPECT_EQ(std::string(bytes.begin() + 224, bytes.begin() + 237), "ABCDEFGHIJKLM");
    EXPECT_EQ(bytes[237], 0);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 252), 0u);  // wait-to-restore only on protect ranges
    EXPECT_EQ(NativeAt<uint16_t>(bytes, 260), 600u);
    EXPECT_EQ(bytes[262], 7);

    ASSERT_EQ(handler.BuildLSPPWRangeMsg(r, Handler::kDisable, bytes), 0);
    // Twelve bytes of headers and the ids of router, interface and range.
    EXPECT_EQ(bytes.size(), 24u);
    EXPECT_EQ(BigAt(bytes, 20), 3u);
}

TEST(TPOAMMessages, IntervalConversion)
{
    // 0.0005 milliseconds is half a microsecond, which is cut to 0 and not rounded up.
    EIEEFloat tiny = EIEEFloat::FromBits(0x3A03126F);  // 0.0005f
    EXPECT_EQ(Handler::IntervalMicroseconds(tiny), 0u);
    EIEEFloat whole;
    whole.SetFromUnsigned(1000);
    EXPECT_EQ(Handler::IntervalMicroseconds(whole), 1000000u);
}

TEST(TPOAMMessages, RangesOutsideTheirDomainAreRefused)
{
    TableTree t;
    Handler handler(1, nullptr);
    Bytes bytes;
    t.R(1).SetRangeRole(ConfigTPOAMLspPwRange::kRoleWorking);  // no protect range
    EXPECT_EQ(handler.BuildLSPPWRangeMsg(t.R(1), Handler::kEnable, bytes), Handler::kBadAttribute);
    t.R(2).SetRangeType(ConfigTPOAMLspPwRange::kNestedPwRange);  // no server LSP range
    EXPECT_EQ(handler.BuildLSPPWRangeMsg(t.R(2), Handler::kEnable, bytes), Handler::kBadAttribute);
    // The value 9 is put in by the edit, but field 122 has no wire value for it, so it is the
    // build that refuses.
    EmProto_EArchive ar = Reader(Value(uint8_t{9}));
    const std::vector<uint32_t> f{122};
    t.R(3).ProcessEdit(f.begin(), f.end(), ar);
    EXPECT_EQ(handler.BuildLSPPWRangeMsg(t.R(3), Handler::kEnable, bytes), Handler::kBadAttribute);
    // A refused build uses up no sequence number, so after three refusals the next message is
    // still number 1.
    EXPECT_EQ(handler.GetNextSequence(), 1);  // nothing was built
    // A linked working range sends its protect range's id.
    t.R(2).SetRangeType(ConfigTPOAMLspPwRange::kLspRange);
    t.R(2).SetRangeRole(ConfigTPOAMLspPwRange::kRoleProtect);
    // The path alternates list id and item id: router 2, interface 1, range 2. That range has to
    // be an LSP range in the protect role for the working range to build.
    t.R(1).SetProtectRange(Path({101, 2, 102, 1, 103, 2}));
    ASSERT_EQ(handler.BuildLSPPWRangeMsg(t.R(1), Handler::kEnable, bytes), 0);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 64), 2u);
    EXPECT_EQ(NativeAt<uint32_t>(bytes, 72), 0u);  // a working range counts its protect range's LSPs
}

TEST(TPOAMMessages, LearnedInfoRequest)
{
    ConfigTPOAMServer server;
    server.AddRouter(ConfigTPOAMRouter());
    Handler handler(1, nullptr);
    Bytes bytes;
    ASSERT_EQ(handler.BuildCCCVLearnedInfoRequest(*server.GetRouterList().GetByID(1), Client("client", 0x01020304), bytes), 0);
    // After the 12 bytes of headers come 128 for the client's name, 4 for its number and 4 for the
    // router id.
    ASSERT_EQ(bytes.size(), 148u);
    EXPECT_EQ(bytes[7], 5);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[12])), "client");
    EXPECT_EQ(BigAt(bytes, 140), 0x01020304u);
    EXPECT_EQ(BigAt(bytes, 144), 1u);
}

namespace {

// Builds a frame as the daemon would send it. The outer length counts all past the first four
// bytes and the inner one the payload alone: with 4 payload bytes the frame has 16, and the two
// fields hold 12 and 4. Bytes not set stay zero.
Bytes Reply(uint8_t code, uint8_t subCode, uint8_t ret, const std::vector<uint8_t>& payload)
{
    Bytes b(12 + payload.size(), 0);
    b[0] = 20;
    b[1] = 1;
    EmProto_Wire::Store16(&b[2], static_cast<uint16_t>(8 + payload.size()));
    b[5] = 1;
    b[6] = code;
    b[7] = subCode;
    b[8] = ret;
    EmProto_Wire::Store16(&b[10], static_cast<uint16_t>(payload.size()));
    for (size_t i = 0; i < payload.size(); ++i) b[12 + i] = payload[i];
    return b;
}

}  // namespace

TEST(TPOAMMessages, ReplyDispatch)
{
    Handler handler(1, nullptr);
    struct Case {
        Bytes reply;
        int result;
    };
    // The results are 0 for handled, 2 for a wrong length, 3 for an unknown code and 4 for an
    // unknown sub code. A router enable must bring 4 bytes, so 5 give 2; a range disable is taken
    // with no payload at all.
    const Case cases[] = {
        {Reply(1, 0, 0, {}), 0},
        {Reply(0, 0, 0, {}), 3},
        {Reply(9, 0, 0, {}), 3},
        {Reply(2, 1, 0, {0, 0, 0, 1}), 0},
        {Reply(2, 1, 0, {0, 0, 0, 1, 0}), 2},
        {Reply(2, 9, 0, {}), 4},
        {Reply(3, 2, 0, std::vector<uint8_t>(8)), 0},
        {Reply(3, 1, 0, std::vector<uint8_t>(8)), 2},
        {Reply(4, 1, 0, std::vector<uint8_t>(12)), 2},
        {Reply(4, 2, 0, {}), 0},
        {Reply(4, 3, 0, {}), 4},
    };
    for (const Case& c : cases) {
        // The last argument matches the four bytes of outer header that Reply puts before the
        // message header.
        EXPECT_EQ(handler.HandleTPOAMMsg(c.reply.data(), static_cast<int>(c.reply.size()), 4), c.result);
    }
    // An error reported by the daemon is still a handled reply: the result is 0 and the reported
    // code is kept as text. The text depends on the message kind, so 17 has its own wording for a
    // router.
    Bytes exists = Reply(2, 1, 17, {0, 0, 0, 1});
    EXPECT_EQ(handler.HandleTPOAMMsg(exists.data(), static_cast<int>(exists.size()), 4), 0);
    EXPECT_EQ(handler.GetLastReturnText(), "RtrMsg Rtr Index Exists");
    Bytes other = Reply(3, 2, 9, std::vector<uint8_t>(8));
    EXPECT_EQ(handler.HandleTPOAMMsg(other.data(), static_cast<int>(other.size()), 4), 0);
    EXPECT_EQ(handler.GetLastReturnText(), "PH<->TPOAMD Unclassified Error");
    // A payload length past the frame is not read.
    Bytes cut = Reply(2, 1, 0, {0, 0, 0, 1});
    // The header still claims 4 payload bytes, but only 2 are left after the cut. The call below
    // goes further and gives 6 bytes, less than the two headers need.
    cut.resize(14);
    EXPECT_EQ(handler.HandleTPOAMMsg(cut.data(), static_cast<int>(cut.size()), 4), 2);
    EXPECT_EQ(handler.HandleTPOAMMsg(cut.data(), 6, 4), 2);

    int forwarded = 0;
    // The sink gets the offset at which the payload starts, 12, and not its length, which is 3
    // here.
    handler.SetLearnedInfoSink([&](const uint8_t*, int payload, int, uint8_t subCode) {
        EXPECT_EQ(payload, 12);
        forwarded = subCode;
    });
    Bytes learned = Reply(2, 6, 0, {1, 2, 3});
    EXPECT_EQ(handler.HandleTPOAMMsg(learned.data(), static_cast<int>(learned.size()), 4), 0);
    // The variable starts at 0, so this also fails when the sink is not called.
    EXPECT_EQ(forwarded, 6);
}

TEST(TPOAMMessages, ResultCodeTexts)
{
    EXPECT_STREQ(Handler::ResultCodeText(0), "Success");
    EXPECT_STREQ(Handler::ResultCodeText(10), "Config Item Has Invalid Parameter Values");
    EXPECT_STREQ(Handler::ResultCodeText(16), "Unknown Stat Id");
    EXPECT_STREQ(Handler::ResultCodeText(17), "Unclassified Error");
    // The flag picks the set of texts: 19 has a wording of its own with false and falls to the
    // catch-all with true.
    EXPECT_EQ(Handler::ReturnCodeText(19, false), "IfMsg IF Id Already Used");
    EXPECT_EQ(Handler::ReturnCodeText(19, true), "PH<->TPOAMD Unclassified Error");
}

namespace {

// A handler whose trace output is recorded. Members are initialised in declaration order, so
// tracer has to stay above trace, whose initialiser takes its address.
struct TracedHandler {
    ERecordingTracer tracer;
    EmProto_ETrace* trace = CreateTrace("MPLS-TP", &tracer);
    Handler handler{1, nullptr};
    explicit TracedHandler(int level = 8)
    {
        trace->SetLevel(level, false);
        handler.SetTrace(trace);
    }
    int Receive(const Bytes& reply)
    {
        return handler.HandleTPOAMMsg(reply.data(), static_cast<int>(reply.size()), 4);
    }
};

// Trace messages carry their level in byte 9, which Reply leaves at zero.
Bytes TraceReply(uint8_t subCode, uint8_t level, uint8_t ret, const std::vector<uint8_t>& payload)
{
    Bytes b = Reply(5, subCode, ret, payload);
    b[9] = level;
    return b;
}

}  // namespace

TEST(TPOAMMessageTraces, DaemonTraceMessages)
{
    TracedHandler t;
    // Levels above 8 are written at 8.
    EXPECT_EQ(t.Receive(TraceReply(1, 12, 0, {'u', 'p'})), 0);
    EXPECT_TRUE(t.tracer.Has("MPLS-TP up"));
    EXPECT_EQ(t.Receive(TraceReply(2, 3, 0, {0xAB, 0x01})), 0);
    EXPECT_TRUE(t.tracer.Has("Binary TraceMsg Recv'd:\n ab 01\n"));
    EXPECT_EQ(t.Receive(TraceReply(3, 3, 1, {})), 0);
    EXPECT_TRUE(t.tracer.Has("TraceMsg Recv'd Returned 1 (Unclassified Error in TPOAMD)\n"));
    EXPECT_EQ(t.Receive(TraceReply(3, 3, 4, {})), 0);
    EXPECT_TRUE(t.tracer.Has("TraceMsg Recv'd Returned 4 (Unknown Trace Return Code)\n"));
    // A text message must bring at least some text, while a return-code message must bring no
    // payload; each breach gives 2.
    EXPECT_EQ(t.Receive(TraceReply(1, 3, 0, {})), 2);
    EXPECT_EQ(t.Receive(TraceReply(3, 3, 1, {1})), 2);
    EXPECT_EQ(t.Receive(TraceReply(7, 3, 0, {1})), 4);
    EXPECT_TRUE(t.tracer.Has("HandleTraceMsg Returned 4 (Unknown PH<->Daemon TPOAM Msg Sub Code)\n"));

    // A level the channel does not let through, or no channel: 1, nothing written.
    TracedHandler quiet(7);
    // The message is of level 8 and the channel stops at 7, so the text is dropped, yet the line
    // that reports the failure still comes through.
    EXPECT_EQ(quiet.Receive(TraceReply(1, 8, 0, {'x', 'y'})), 1);
    EXPECT_FALSE(quiet.tracer.Has("xy"));
    EXPECT_TRUE(quiet.tracer.Has("HandleTraceMsg Returned 1 (Failed Null Ptr Check)\n"));
    Handler silent(1, nullptr);
    const Bytes text = TraceReply(1, 2, 0, {'x'});
    EXPECT_EQ(silent.HandleTPOAMMsg(text.data(), static_cast<int>(text.size()), 4), 1);
}

TEST(TPOAMMessageTraces, RepliesAndSentMessages)
{
    TracedHandler t;
    EXPECT_EQ(t.Receive(Reply(2, 1, 0, {0, 0, 0, 1, 0})), 2);
    EXPECT_TRUE(t.tracer.Has("HandleRouterMsgCodeEnable Returned 2 (Incorrect PH<->Daemon TPOAM Msg Length)\n"));
    EXPECT_EQ(t.Receive(Reply(2, 2, 9, {0, 0, 0, 1})), 0);
    EXPECT_TRUE(t.tracer.Has("RtrMsg Disable Recv'd Returned 9 (PH<->TPOAMD Unclassified Error)\n"));
    // A payload of 164 bytes is what an interface enable carries, so the length passes and the
    // daemon's code 19 gets as far as the trace.
    EXPECT_EQ(t.Receive(Reply(3, 1, 19, std::vector<uint8_t>(164))), 0);
    EXPECT_TRUE(t.tracer.Has("IFMsg Enable Recv'd Returned 19 (IfMsg IF Id Already Used)\n"));
    EXPECT_EQ(t.Receive(Reply(3, 2, 0, std::vector<uint8_t>(4))), 2);
    EXPECT_TRUE(t.tracer.Has("HandleInterfaceMsgCodeDisable Returned 2"));
    EXPECT_EQ(t.Receive(Reply(4, 1, 0, std::vector<uint8_t>(4))), 2);
    EXPECT_TRUE(t.tracer.Has("HandleLspPwRangeMsgCodeEnable Returned 2"));
    EXPECT_EQ(t.Receive(Reply(6, 1, 0, {})), 3);
    EXPECT_TRUE(t.tracer.Has("HandleTPOAMMsg Returned 3 (Unknown PH<->Daemon TPOAM Msg Code)\n"));

    // What is sent is dumped at level 8; the learned-information request is not.
    ConfigTPOAMServer server;
    // With the mode off the flag is 00 00 in the dump below, the same in either byte order.
    server.SetHighPerformanceMode(false);
    server.AddRouter(ConfigTPOAMRouter());
    // The sink takes the frames in place of a thread, and its true counts as a completed send.
    t.handler.SetFrameSink([](const Bytes&) { return true; });
    EXPECT_EQ(t.handler.SendPortParamsMsg(server), 0);
    EXPECT_TRUE(t.tracer.Has("Send Port Parameter Message:\n 14 01 00 0a 00 01 01 00 00 00 00 02 00 00\n"));
    // Each dump puts a line break after its label's colon, so an unchanged count shows that the
    // request below wrote no dump.
    const int lines = t.tracer.Count(":\n");
    EXPECT_EQ(t.handler.SendCCCVLearnedInfoRequest(*server.GetRouterList().GetByID(1), Client("c", 1)), 0);
    EXPECT_EQ(t.tracer.Count(":\n"), lines);
    // This handler has neither thread nor sink, so the send is refused.
    EXPECT_EQ(Handler(1, nullptr).SendGlobalControlMsg(Handler::kControlTraceLevel, 3), Handler::kSendRefused);
}

TEST(TPOAMMessageTraces, HexDumpBreaksEveryHundredBytes)
{
    // One byte more than a line holds: 100 go on the first line and the last one gets a line of
    // its own.
    std::vector<uint8_t> bytes(101, 0x5a);
    std::string expected = "L:\n";
    for (int i = 0; i < 100; ++i) expected += " 5a";
    expected += "\n 5a\n";
    EXPECT_EQ(EmProto_DaemonTrace::DumpInLines("L", bytes.data(), bytes.size()), expected);
    // With no bytes not even the label is written.
    EXPECT_EQ(EmProto_DaemonTrace::DumpInLines("L", bytes.data(), 0), "");
}
