// The BFD codec: the requests' bytes (headers, the fields of each object,
// the interface's resolved item, the CPF learned request), the daemon's
// replies and trace messages as the trace shows them, and the hex dump.
#include <gtest/gtest.h>

#include <string>

#include "bfdCodecLab.h"
#include "bfdTestObjects.h"
#include "eIPv4AddressItem.h"
#include "eInterfaceItem.h"

namespace bfdcodec {

using namespace bfdtest;

namespace {

// Router n, its interface 1 and that interface's session 1.
ConfigBFDRouter& RouterWithChildren(ConfigBFDServer& root, unsigned routers)
{
    // Ids are given in order from 1, so the count is also the id of the last router: five adds
    // give ids 1 to 5 and router 5 is returned. Tests choose the count to get a recognisable id in
    // the frame; it must be at least 1.
    for (unsigned i = 0; i < routers; ++i) root.AddRouter(ConfigBFDRouter());
    ConfigBFDRouter& router = *root.GetRouterList().GetByID(routers);
    router.AddInterface(ConfigBFDInterface());
    // AddInterface stores a copy, so the session has to be added to the interface looked up in the
    // router's list, not to the object that was passed in.
    router.GetInterfaceList().GetByID(1)->AddSession(ConfigBFDSession());
    return router;
}

}  // namespace

// Both length fields are checked here. In the disable frame the 16-bit length at byte 2 is 12, the
// 16 bytes less the 4-byte frame header; the one at byte 10 is 4, the payload after the 12-byte
// head. Bytes 4 and 5 hold the sequence number.
TEST(BFDCodec, RouterDisableIsTheSixteenBytesAndSequencesCount)
{
    CodecLab lab;
    ConfigBFDRouter& router = RouterWithChildren(lab.root, 5);
    ASSERT_EQ(lab.codec.SendRouterMsg(router, 2), 0);
    EXPECT_EQ(lab.Only(), (Bytes{0x10, 0x03, 0x00, 0x0C, 0x00, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x04, 0x00, 0x00,
                                 0x00, 0x05}));
    // Four different bytes, so that a wrong byte order would show in the expected frame.
    router.SetParam101(0x01020304);
    ASSERT_EQ(lab.codec.SendRouterMsg(router, 1), 0);
    // The enable carries the router id and then the parameter, so the payload grows from 4 to 8
    // bytes. The sequence number is now 2, as the codec counts across requests of different sub
    // codes.
    EXPECT_EQ(lab.Only(), (Bytes{0x10, 0x03, 0x00, 0x10, 0x00, 0x02, 0x01, 0x01, 0x00, 0x00, 0x00, 0x08, 0x00, 0x00,
                                 0x00, 0x05, 0x01, 0x02, 0x03, 0x04}));
    EXPECT_NE(lab.tracer.lines.find("SendRouterDisable:\n 10 03 00 0c 00 01 01 02 00 00 00 04 00 00 00 05\n"),
              std::string::npos)
        << lab.tracer.lines;
}

TEST(BFDCodec, ResultsOfRequestsThatCannotGo)
{
    CodecLab lab;
    ConfigBFDRouter& router = RouterWithChildren(lab.root, 1);
    // Never added to a root, so it has no place in a tree from which its id could be taken.
    const ConfigBFDRouter stray;
    EXPECT_EQ(lab.codec.SendRouterMsg(stray, 1), 8);
    // Sub code 3 is the learned request, which has its own send method; the router method accepts
    // only enable and disable here and answers 4.
    EXPECT_EQ(lab.codec.SendRouterMsg(router, 3), 4);
    lab.link.accept = false;
    EXPECT_EQ(lab.codec.SendInterfaceMsg(*router.GetInterfaceList().GetByID(1), 1), 11);
    // The link records a frame before it returns its verdict. A count of one therefore also proves
    // that the two requests refused above never reached the link.
    EXPECT_EQ(lab.link.frames.size(), 1u) << "handed over, refused";
    BFD::BFDOvOSMessageHandler orphan(nullptr, &lab.link);
    EXPECT_EQ(orphan.SendPortParametersMsg(1, 0, 0), 1);
    // The router still hangs in its tree, but the owner no longer supplies a root; the result is
    // the same 8 as for the stray router.
    lab.owner.root = nullptr;
    EXPECT_EQ(lab.codec.SendRouterMsg(router, 1), 8);
}

TEST(BFDCodec, SessionFlagsAndAddresses)
{
    CodecLab lab;
    ConfigBFDRouter& router = RouterWithChildren(lab.root, 2);
    ConfigBFDSession& session = *router.GetInterfaceList().GetByID(1)->GetSessionList().GetByID(1);
    session.SetAddress104(Address("2001:db8::2"));
    session.SetAddress108(Address("192.0.2.8"));
    session.SetParam103(2);
    session.SetParam105(0x0A0B0C0D);
    session.SetParam106(6);
    ASSERT_EQ(lab.codec.SendSessionMsg(session, 1), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), 88u);
    // The frame length 0x54 is 84, all 88 bytes less the first 4. The payload length 0x34 is 52
    // and so covers bytes 12 to 63; the flags byte at 64 and the 23 zeros behind it are counted in
    // the frame length only.
    EXPECT_EQ(Slice(f, 0, 12), (Bytes{0x10, 0x03, 0x00, 0x54, 0x00, 0x01, 0x03, 0x01, 0x00, 0x00, 0x00, 0x34}));
    // The path of ids from the top: router 2, interface 1, session 1.
    EXPECT_EQ((std::vector<uint32_t>{At32(f, 12), At32(f, 16), At32(f, 20)}), (std::vector<uint32_t>{2, 1, 1}));
    EXPECT_EQ(Slice(f, 24, 4), (Bytes{0x20, 0x01, 0x0d, 0xb8}));
    EXPECT_EQ(f[39], 0x02);
    EXPECT_EQ(Slice(f, 40, 16), (Bytes{192, 0, 2, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(At32(f, 56), 0x0A0B0C0Du);
    EXPECT_EQ(At32(f, 60), 6u);
    // All four bits at once: both flags are on by default, parameter 103 is 2 and address 104 is
    // IPv6.
    EXPECT_EQ(f[64], 0x0F);
    EXPECT_EQ(Slice(f, 65, 23), Bytes(23, 0));

    struct Case {
        bool flag101, flag102;
        uint32_t param103;
        const char* address;
        uint8_t flags;
    };
    // Each case leaves exactly one bit set. The last one uses 3 for parameter 103, so that only
    // the IPv6 address can account for 0x08. The session is reused, which is why the loop sets all
    // four inputs every time.
    for (const Case& c : {Case{true, false, 1, "10.0.0.1", 0x01}, Case{false, true, 1, "10.0.0.1", 0x02},
                          Case{false, false, 2, "10.0.0.1", 0x04}, Case{false, false, 3, "::1", 0x08}}) {
        session.SetFlag101(c.flag101);
        session.SetFlag102(c.flag102);
        session.SetParam103(c.param103);
        session.SetAddress104(Address(c.address));
        ASSERT_EQ(lab.codec.SendSessionMsg(session, 1), 0);
        EXPECT_EQ(lab.Only()[64], c.flags) << c.address << " " << c.param103;
    }
    ASSERT_EQ(lab.codec.SendSessionMsg(session, 2), 0);
    // Sequence number 6 follows the first enable and the four cases of the loop. A disable needs
    // only the three ids, hence a payload of 12.
    EXPECT_EQ(lab.Only(), (Bytes{0x10, 0x03, 0x00, 0x14, 0x00, 0x06, 0x03, 0x02, 0x00, 0x00, 0x00, 0x0C, 0, 0, 0, 2, 0,
                                 0, 0, 1, 0, 0, 0, 1}));
}

TEST(BFDCodec, InterfaceEnableCarriesItsParametersAndItsResolvedItem)
{
    CodecLab lab;
    EmProto_EInterfaceItem ethernet;
    ethernet.SetEncapsulationKind(kInterfaceKindEthernet);
    ethernet.SetDescription("eth-under");
    EmProto_EIPv4AddressItem v4;
    v4.SetGateway(Address("10.9.8.7"));
    ethernet.SetIPv4Item(v4);
    const uint32_t ethernetId = lab.table.AddInterface(ethernet);
    EmProto_EComponentId ethernetPath;
    // The path is read from the item held in the table, since the routed item refers to its
    // Ethernet item by component path and not by the table id.
    lab.table.GetInterface(ethernetId)->GetComponentId(ethernetPath);
    EmProto_EInterfaceItem routed;
    routed.SetEncapsulationKind(kInterfaceKindRouted);
    routed.SetDescription("routed-1");
    routed.SetRoutedIds(ethernetPath);
    const uint32_t routedId = lab.table.AddInterface(routed);

    ConfigBFDRouter& router = RouterWithChildren(lab.root, 1);
    ConfigBFDInterface& iface = *router.GetInterfaceList().GetByID(1);
    iface.GetParams() = ParamsFields();
    iface.SetInterfaceId(routedId);
    ASSERT_EQ(lab.codec.SendInterfaceMsg(iface, 1), 0);
    const Bytes f = lab.Only();
    ASSERT_EQ(f.size(), 352u);
    // 0x15C is 348, the 352 bytes less the first 4. The payload length 0xCC is 204 and ends at
    // byte 216, so the resolved item's description and gateway lie beyond it.
    EXPECT_EQ(Slice(f, 0, 12), (Bytes{0x10, 0x03, 0x01, 0x5C, 0x00, 0x01, 0x02, 0x01, 0x00, 0x00, 0x00, 0xCC}));
    std::vector<uint32_t> words;
    // Eleven words from byte 12 up to 56: router id, interface id, the id in the interface table,
    // then the interface's parameters.
    for (std::size_t at = 12; at < 56; at += 4) words.push_back(At32(f, at));
    EXPECT_EQ(words, (std::vector<uint32_t>{1, 1, routedId, 300, 301, 302, 303, 304, 6, 307, 308}));
    EXPECT_EQ(Slice(f, 56, 4), (Bytes{0x03, 0x02, 0x01, 0x0A}));
    EXPECT_EQ(Slice(f, 60, 4), (Bytes{0x20, 0x01, 0x0d, 0xb8}));
    EXPECT_EQ(f[75], 0x01);
    EXPECT_EQ(f[76], 5);
    EXPECT_EQ(f[77], 1) << "a routed item";
    // The field is one byte wide and keeps the low byte of 309, which is 53.
    EXPECT_EQ(f[78], 309 & 0xFF);
    // Reading the field as a C string relies on a zero after the text; the next field begins at
    // byte 212.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[80])), "routed-1");
    // The resolved item takes the last 140 bytes: its owner reference at 212, its description at
    // 216 and its IPv4 gateway at 348. It is the Ethernet item, reached through the routed item's
    // ids.
    EXPECT_EQ(At32(f, 212), lab.table.GetInterface(ethernetId)->GetOwnerReference());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[216])), "eth-under");
    EXPECT_EQ(Slice(f, 348, 4), (Bytes{10, 9, 8, 7}));

    // Routed ids that name no item: nothing resolved.
    EmProto_EInterfaceItem lost = *lab.table.GetInterface(routedId);
    // The table holds just the two items added above, so this path matches neither. The change is
    // made on a copy and written back under the same id.
    lost.SetRoutedIds(EmProto_EComponentId(std::vector<uint32_t>{99, 99}));
    lab.table.ModifyInterface(routedId, lost);
    ASSERT_EQ(lab.codec.SendInterfaceMsg(iface, 1), 0);
    const Bytes g = lab.Only();
    // The link kind comes from the interface's own item and stays 1; only the resolved part turns
    // to zeros, and the request is still sent.
    EXPECT_EQ(g[77], 1);
    EXPECT_EQ(Slice(g, 212, 140), Bytes(140, 0));

    ASSERT_EQ(lab.codec.SendInterfaceMsg(iface, 2), 0);
    // A disable drops the parameters and the item, leaving router id and interface id.
    EXPECT_EQ(lab.Only(), (Bytes{0x10, 0x03, 0x00, 0x10, 0x00, 0x03, 0x02, 0x02, 0x00, 0x00, 0x00, 0x08, 0, 0, 0, 1, 0,
                                 0, 0, 1}));
}

TEST(BFDCodec, LinkKindsOfTheItemKinds)
{
    struct Case {
        int kind;
        uint8_t link;
    };
    // Only GRE and routed items get a value of their own; the other four kinds listed share 0.
    for (const Case& c : {Case{kInterfaceKindNone, 0}, Case{kInterfaceKindEthernet, 0}, Case{kInterfaceKindAtm, 0},
                          Case{kInterfaceKindPpp, 0}, Case{kInterfaceKindGre, 2}, Case{kInterfaceKindRouted, 1}}) {
        EXPECT_EQ(BFD::BFDOvOSMessageHandler::LinkKindOf(c.kind), c.link) << c.kind;
    }
}

TEST(BFDCodec, LearnedRequestCarriesTheClientOrInCPFModeTheFamily)
{
    CodecLab lab;
    ConfigBFDRouter& router = RouterWithChildren(lab.root, 4);
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(0x11223344);
    ASSERT_EQ(lab.codec.SendSessionsLearnedMsg(router, client, 3), 0);
    Bytes f = lab.Only();
    ASSERT_EQ(f.size(), 148u);
    // The payload 0x88 is 136: 128 bytes for the client's name, 4 for its id and 4 for the router
    // id.
    EXPECT_EQ(Slice(f, 4, 8), (Bytes{0x00, 0x01, 0x01, 0x03, 0x00, 0x00, 0x00, 0x88}));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[12])), "gui");
    EXPECT_EQ(At32(f, 140), 0x11223344u);
    EXPECT_EQ(At32(f, 144), 4u);
    // The lab's channel traces at level 8, where a router disable does leave a dump, so the
    // missing text is not due to the level.
    EXPECT_EQ(lab.tracer.lines.find("Learned"), std::string::npos) << "the request is not dumped";

    lab.owner.cpf = true;
    for (bool ipv4 : {true, false}) {
        lab.owner.ipv4 = ipv4;
        ASSERT_EQ(lab.codec.SendSessionsLearnedMsg(router, client, 3), 0);
        f = lab.Only();
        EXPECT_EQ(f[12], ipv4 ? 1 : 0);
        // In CPF mode the client's name and id are left out: byte 12 holds the family and the next
        // 131 bytes, up to the router id at 144, are zero.
        EXPECT_EQ(Slice(f, 13, 131), Bytes(131, 0));
        EXPECT_EQ(At32(f, 144), 4u);
    }
    // Sub code 2 is a disable and is refused with 4, the mirror of the router method's refusal of
    // 3.
    EXPECT_EQ(lab.codec.SendSessionsLearnedMsg(router, client, 2), 4);
}

TEST(BFDCodec, PortParametersAndTraceLevel)
{
    CodecLab lab;
    ASSERT_EQ(lab.codec.SendPortParametersMsg(1, 7, 0x01000000), 0);
    EXPECT_EQ(lab.Only(), (Bytes{0x10, 0x03, 0x00, 0x10, 0x00, 0x01, 0x05, 0x01, 0x00, 0x00, 0x00, 0x08, 0, 0, 0, 7, 1, 0,
                                 0, 0}));
    // There is no disable for port parameters; sub code 2 gives 4.
    EXPECT_EQ(lab.codec.SendPortParametersMsg(2, 7, 0), 4);
}

// --- replies ---

TEST(BFDCodec, RepliesAreReportedByTheirReturnCodes)
{
    struct Case {
        uint8_t code, subCode, rc;
        uint16_t payload;
        std::string line;
        bool dumped;
    };
    // The stated payload has to match the request's: 8 and 4 for a router enable and disable, 204
    // and 8 for an interface, 52 and 12 for a session. A length of 9 is reported as the codec's
    // own error 2, even when the daemon's return code is 17. Codes with no text of their own, such
    // as 99, read as unclassified. The same number can have two texts: 4 from the daemon is a
    // short message, 4 from the codec an unknown sub code.
    const std::vector<Case> cases = {
        {1, 1, 0, 8, "", false},
        {1, 1, 17, 8, "RtrMsg Enable Recv'd Returned 17 (RtrMsg Rtr Index Exists)\n", false},
        {1, 2, 16, 4, "RtrMsg Disable Recv'd Returned 16 (RtrMsg Unknown Rtr Index)\n", false},
        {1, 1, 18, 8, "RtrMsg Enable Recv'd Returned 18 (PH<->BFDD Unclassified Error)\n", false},
        {1, 1, 4, 8, "RtrMsg Enable Recv'd Returned 4 (PH<->BFDD  Msg Len Too Short)\n", true},
        {2, 1, 20, 204, "IFMsg Enable Recv'd Returned 20 (IfMsg IF Id is Down)\n", false},
        {2, 2, 1, 8, "IFMsg Disable Recv'd Returned 1 (Unknown PH<->BFDD Msg Code)\n", true},
        {3, 1, 19, 52, "RRMsg Enable Recv'd Returned 19 (SessMsg Sess Index Alrady Used)\n", false},
        {3, 2, 99, 12, "RRMsg Disable Recv'd Returned 99 (PH<->BFDD Unclassified Error)\n", false},
        {1, 1, 17, 9, "HandleRouterMsgCodeEnable Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n", false},
        {2, 2, 0, 9, "HandleInterfaceMsgCodeDisable Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n", false},
        {3, 1, 0, 12, "HandleSessionMsgCodeEnable Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n", false},
        {1, 7, 0, 0, "HandleRouterMsg Returned 4 (Unknown PH<->Daemon BFD Msg Sub Code)\n", false},
        {9, 1, 0, 0, "HandleBFDMsg Returned 3 (Unknown PH<->Daemon BFD Msg Code)\n", false},
        {0, 1, 0, 0, "HandleBFDMsg Returned 3 (Unknown PH<->Daemon BFD Msg Code)\n", false},
        {5, 1, 3, 8, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.subCode) + " rc " + std::to_string(c.rc));
        CodecLab lab;
        const Bytes frame = Reply(c.code, c.subCode, c.rc, c.payload);
        // The result stays 0 even for replies that report an error or cannot be understood; the
        // trace is where the failure shows.
        EXPECT_EQ(lab.codec.HandleBFDMsg(frame.data(), frame.size()), 0);
        // A dump is headed by the label of the line before it, so the label is cut from the
        // expected line. For an empty line find gives npos and the label is empty too.
        const std::string label = c.line.substr(0, c.line.find(" Returned"));
        const std::string expected = c.line + (c.dumped ? label + ":\n" : "");
        // Compared as a prefix, because a dumped case goes on with hex bytes that the table does
        // not spell out. Cases without a dump are then compared whole, which proves that nothing
        // follows.
        EXPECT_EQ(lab.tracer.lines.substr(0, expected.size()), expected);
        if (!c.dumped) {
            EXPECT_EQ(lab.tracer.lines, c.line);
        }
    }
}

TEST(BFDCodec, AReplyStatingMoreThanTheFrameHoldsIsABadLength)
{
    CodecLab lab;
    Bytes frame = Reply(2, 1, 17, 204);
    // The head still states 204 bytes while only 88 are left after it. The length check comes
    // before the return code, so 17 is not reported.
    frame.resize(100);
    EXPECT_EQ(lab.codec.HandleBFDMsg(frame.data(), frame.size()), 0);
    EXPECT_EQ(lab.tracer.Take(), "HandleInterfaceMsgCodeEnable Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n");
    // Five bytes cannot hold the 12-byte head, so no code can be read and the line names
    // HandleBFDMsg itself, with 14 instead of 2.
    EXPECT_EQ(lab.codec.HandleBFDMsg(frame.data(), 5), 0);
    EXPECT_EQ(lab.tracer.Take(), "HandleBFDMsg Returned 14 (Incorrect PH<->Daemon Ov Msg Length)\n");
    EXPECT_EQ(lab.codec.HandleBFDMsg(nullptr, 0), 1);
}

TEST(BFDCodec, LearnedRepliesGoToTheOwnerWithTheirPayload)
{
    CodecLab lab;
    const Bytes frame = Reply(1, 3, 0, 140, Bytes(140, 0xAB));
    EXPECT_EQ(lab.codec.HandleBFDMsg(frame.data(), frame.size()), 0);
    ASSERT_EQ(lab.owner.learned.size(), 1u);
    // The owner receives only what follows the 12-byte head.
    EXPECT_EQ(lab.owner.learned[0], Bytes(140, 0xAB));
}

TEST(BFDCodec, DaemonTraceMessages)
{
    struct Case {
        uint8_t subCode, option, rc;
        std::string payload;
        std::string lines;
    };
    // Sub code 1 is text, 2 is binary data shown as a dump, and 3 answers the trace level request
    // with a return code. Text must not be empty, and an answer must have no payload. The option
    // is the message's level; 12 still gets through on a channel set to 8.
    const std::vector<Case> cases = {
        {1, 5, 0, "daemon says hi\n", "daemon says hi\n"},
        {1, 12, 0, "at eight\n", "at eight\n"},
        {2, 8, 0, "\x01\x02", "Binary TraceMsg Recv'd:\n 01 02\n"},
        {3, 4, 1, "", "TraceMsg Recv'd Returned 1 (Unclassified Error in BFDD)\n"},
        {3, 4, 7, "", "TraceMsg Recv'd Returned 7 (Unknown Trace Return Code)\n"},
        {1, 4, 0, "", "HandleTraceMsg Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n"},
        {3, 4, 0, "x", "HandleTraceMsg Returned 2 (Incorrect PH<->Daemon BFD Msg Length)\n"},
        {6, 4, 0, "x", "HandleTraceMsg Returned 4 (Unknown PH<->Daemon BFD Msg Sub Code)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.subCode) + " " + c.payload);
        CodecLab lab;
        const Bytes payload(c.payload.begin(), c.payload.end());
        // An empty payload stays empty, because Reply fills in zeros only up to the stated length,
        // here 0.
        const Bytes frame = Reply(4, c.subCode, c.rc, static_cast<uint16_t>(payload.size()), payload, c.option);
        lab.codec.HandleBFDMsg(frame.data(), frame.size());
        EXPECT_EQ(lab.tracer.lines, c.lines);
    }
    // A level the channel does not trace drops the message.
    CodecLab quiet;
    // The message below has level 5, one above what this channel now traces.
    quiet.trace.SetLevel(4, false);
    const Bytes frame = Reply(4, 1, 0, 3, Bytes{'a', 'b', '\n'}, 5);
    quiet.codec.HandleBFDMsg(frame.data(), frame.size());
    EXPECT_EQ(quiet.tracer.lines, "");
}

TEST(BFDCodec, HexDumpLinesHoldAHundredBytes)
{
    CodecLab lab;
    const Bytes bytes(250, 0xA5);
    lab.codec.DumpMessage("Label", bytes.data(), bytes.size(), 8);
    std::string line;
    for (int i = 0; i < 100; ++i) line += " a5";
    std::string half;
    for (int i = 0; i < 50; ++i) half += " a5";
    // 250 bytes split into lines of 100, 100 and 50, with the label on a line of its own.
    EXPECT_EQ(lab.tracer.Take(), "Label:\n" + line + "\n" + line + "\n" + half + "\n");
    // With no bytes not even the label is written. The single Take at the end covers this call and
    // the one below, whose level 8 is above the channel's 7.
    lab.codec.DumpMessage("Label", bytes.data(), 0, 8);
    lab.trace.SetLevel(7, false);
    lab.codec.DumpMessage("Label", bytes.data(), 10, 8);
    EXPECT_EQ(lab.tracer.Take(), "");
}

}  // namespace bfdcodec
