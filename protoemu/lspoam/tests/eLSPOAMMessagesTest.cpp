/*
 * Tests the frames exchanged with the lspoamd daemon, in both directions. A fixture builds a small
 * configuration and replaces the link with a function that records each frame and accepts or
 * refuses it. Sending tests call the message handler or the adapter and compare bytes at fixed
 * offsets; receiving tests build a reply and check the result code and the traced text. Sequence
 * numbers and the recorded frames build up within a test, so the order of calls inside one
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "eClientID.h"
#include "eInterfaceItem.h"
#include "eInterfaceTable.h"
#include "eLSPOAMOvOSSendRecvThread.h"
#include "eLSPOAMProtocol.h"
#include "eLSPOAMProtocolHandler.h"
#include "eLSPOAMServer.h"
#include "eProtocolMessage.h"
#include "eProtocolServer.h"
#include "eTrace.h"
#include "lspoamTestSupport.h"

using namespace lspoamtest;
using namespace LSPOAM;

namespace {

using MH = LSPOAMOvOSMessageHandler;

}  // namespace

// A named namespace: gtest derives each test from the fixture.
namespace lspoam_messages_test {

// A port with one enabled router (1, parameter 7) and its interface 1 on a
// routed item (2, "ROUTED-1") carried by an Ethernet item (1, "eth1") with
// two VLAN tags; frames go to a recorder instead of lspoamd.
struct Frames : ::testing::Test {
    // Members are built in this order and destroyed in reverse. The filter command needs the root,
    // and the handler holds the port's address, so both must follow what they use.
    TestRoot root;
    FilterCommand filter{root};
    RecordingHost host;
    EPort port;
    std::unique_ptr<LSPOAMProtocolHandler> handler;
    // Not owned: the adapter belongs to the handler, and this pointer is valid as long as the
    // handler lives.
    LSPOAMOvOSSendRecvThread* adapter = nullptr;
    std::vector<Bytes> sent;
    // The answer of the frame sink. Set it to false to make the sends that follow fail.
    bool accept = true;

    void SetUp() override
    {
        port.SetPortNumber(1);
        host.Attach(port);
        // The tests refer to these items by the ids they get from the order of adding: 1 is
        // Ethernet, 2 is routed, 3 is GRE. Adding an item in between would shift them.
        EmProto_EInterfaceTable& table = *port.GetProtocolServer().GetInterfaceTable();
        EmProto_EInterfaceItem eth;
        eth.SetDescription("eth1");
        eth.SetEncapsulationKind(kInterfaceKindEthernet);
        EmProto_EVLANIPAddressTableItemProperties vlan;
        vlan.SetEnabled(true);
        vlan.SetTagCount(2);
        eth.SetVlanSettings(vlan);
        EmProto_EIPv4AddressItem ipv4;
        ipv4.SetGateway(Address("10.0.0.254"));
        eth.SetIPv4Item(ipv4);
        const uint32_t ethId = table.AddInterface(eth);
        EmProto_EInterfaceItem routed;
        routed.SetDescription("ROUTED-1");
        routed.SetEncapsulationKind(kInterfaceKindRouted);
        // Links the routed item to its carrier by a path that ends in the Ethernet item's id,
        // which is why that item has to be added first.
        routed.SetRoutedIds(Path({0, EmProto_EInterfaceTable::kInterfaceListFieldId, ethId}));
        table.AddInterface(routed);
        EmProto_EInterfaceItem gre;
        gre.SetDescription("gre");
        gre.SetEncapsulationKind(kInterfaceKindGre);
        table.AddInterface(gre);

        ConfigLSPOAMRouter router;
        router.SetRouterParameter(7);
        Server().AddRouter(router);
        Router().SetEnabled(true);
        ConfigLSPOAMInterface iface;
        // Interface ids and item ids are separate: interface 1 of the router sits on item 2 of the
        // table.
        iface.SetInterfaceId(2);
        iface.SetVendorTlvValue(0xDEADBEEF);
        iface.SetBfdExtraValue(4);
        iface.SetDsInterfaceIndex(9);
        Router().AddInterface(iface);

        handler = std::make_unique<LSPOAMProtocolHandler>(&port, nullptr);
        // Many tests look for traced text. At a lower level part of it is not admitted, as the
        // daemon trace test shows with level 4.
        handler->GetTrace()->SetLevel(8, false);
        handler->AttachAdapter(std::make_unique<LSPOAMOvOSSendRecvThread>(handler.get(), nullptr));
        adapter = handler->GetAdapter();
        // The frame is recorded before the answer is given, so refused frames are in the list too.
        // The refusal test depends on this to see that a send was attempted.
        Messages().SetFrameSink([this](const Bytes& frame) {
            sent.push_back(frame);
            return accept;
        });
    }
    ConfigLSPOAMServer& Server() { return *GetLSPOAMServer(port.GetProtocolServer()); }
    // Looks the router up on each call, so changes made through the result reach the configuration
    // that the handler reads.
    ConfigLSPOAMRouter& Router() { return *Server().GetRouterList().GetByID(1); }
    ConfigLSPOAMInterface& Interface() { return *Router().GetInterfaceList().GetByID(1); }
    MH& Messages() { return adapter->GetMessageHandler(); }
    ELSPOAMLearnedTriggerItemList Items(std::size_t n)
    {
        ELSPOAMLearnedTriggerItemList items;
        // The three ranges do not overlap, so a swapped field is visible at once. On the wire the
        // values stand in the opposite order, with 3000 + i first.
        for (uint32_t i = 0; i < n; ++i) items.emplace_back(1000 + i, 2000 + i, 3000 + i);
        return items;
    }
    // The frame of a reply, as the link hands it over.
    int Receive(uint8_t code, uint8_t subCode, uint8_t ret, uint8_t option, uint16_t payloadLength, const Bytes& payload)
    {
        // The frame length in bytes 2 and 3 stays 0 and replies are accepted all the same. The
        // payload length is a separate argument, so it can disagree with the bytes that follow.
        Bytes frame{21, 1, 0, 0};
        Put16(frame, 1);
        frame.insert(frame.end(), {code, subCode, ret, option});
        Put16(frame, payloadLength);
        frame.insert(frame.end(), payload.begin(), payload.end());
        return Messages().HandleLSPOAMMsg(frame.data(), frame.size(), 4);
    }
};

// Fixes the 12-byte header in full. The length at bytes 2 and 3 leaves out the first four bytes
// and the one at 10 and 11 counts the payload, so a 20-byte router frame says 16 and 8.
TEST_F(Frames, RouterAndPortParameterFrames)
{
    ASSERT_EQ(Messages().SendRouterMsg(Router(), MH::kEnable), 0);
    ASSERT_EQ(Messages().SendRouterMsg(Router(), MH::kDisable), 0);
    // An unknown sub-code is refused before a number is taken. The two refusals in this test leave
    // no gap, so the three frames carry 1, 2 and 3.
    EXPECT_EQ(Messages().SendRouterMsg(Router(), 3), kUnknownMsgSubCode);
    ASSERT_EQ(Messages().SendPortParametersMsg(1, 0x01020304), 0);
    EXPECT_EQ(Messages().SendPortParametersMsg(2, 0), kUnknownMsgSubCode);
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0], (Bytes{21, 1, 0, 16, 0, 1, 1, 1, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 7}));
    EXPECT_EQ(sent[1], (Bytes{21, 1, 0, 12, 0, 2, 1, 2, 0, 0, 0, 4, 0, 0, 0, 1}));
    // The payload length says 4; the port option byte follows the flags.
    EXPECT_EQ(sent[2], (Bytes{21, 1, 0, 16, 0, 3, 4, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 0, 0, 0}));
    EXPECT_EQ(Messages().GetNextSequence(), 4);
}

// Compares the whole enable frame, 12 header bytes and 344 of payload, with a stored file.
// Changing a default in the fixture or a field's position means that file has to change as well.
TEST_F(Frames, InterfaceEnableGolden)
{
    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
    ASSERT_EQ(sent.size(), 1u);
    const Bytes golden = ByteFile("interface_enable.hex");
    ASSERT_EQ(golden.size(), 356u);
    EXPECT_EQ(sent[0], golden);

    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kDisable), 0);
    // Disabling needs no settings, just the router id and the interface id, which gives 8 bytes of
    // payload.
    EXPECT_EQ(sent[1], (Bytes{21, 1, 0, 16, 0, 2, 2, 2, 0, 0, 0, 8, 0, 0, 0, 1, 0, 0, 0, 1}));
    // The two refusals differ: the learned-information sub-code answers kNullPointer here, as its
    // request goes through SendIfaceLearnedMsg, while 9 is no known sub-code.
    EXPECT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kLearnedInfo), kNullPointer);
    EXPECT_EQ(Messages().SendInterfaceMsg(Interface(), 9), kUnknownMsgSubCode);
}

TEST_F(Frames, InterfaceKindsAndNumberedDownstream)
{
    Interface().SetInterfaceId(3);  // GRE
    Interface().SetDsAddressType(ConfigLSPOAMInterface::kDsIPv4Numbered);
    Interface().SetDsInterfaceAddress(Address("10.1.2.3"));
    Interface().SetFlag(0xFFFFFF00, true);  // bits beyond the seven are not sent
    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
    // This reference is into the vector and may dangle once another frame is recorded, so the
    // checks after the next send call sent.back() again.
    const Bytes& f = sent.back();
    EXPECT_EQ(f[12 + 284], 2);  // GRE
    // Setting the upper bits leaves this byte as it was: 0x42 has bits 1 and 6 set, both within
    // the seven that are sent.
    EXPECT_EQ(f[12 + 285], 0x42);
    EXPECT_EQ(Get32(f, 12 + 144), 0u);  // no carrying item
    EXPECT_EQ(f[12 + 334], 1);
    EXPECT_EQ(Bytes(f.begin() + 12 + 336, f.begin() + 12 + 340), (Bytes{10, 1, 2, 3}));
    Interface().SetInterfaceId(1);  // Ethernet
    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
    EXPECT_EQ(sent.back()[12 + 284], 0);
    // An Ethernet item counts as its own carrier, so its id 1 is sent. The GRE item above sent 0.
    EXPECT_EQ(Get32(sent.back(), 12 + 144), 1u);
    // A missing item does not stop the message. It goes out with kind 0 and an empty text at
    // payload offset 12.
    Interface().SetInterfaceId(77);  // no such item
    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
    EXPECT_EQ(sent.back()[12 + 284], 0);
    EXPECT_EQ(sent.back()[12 + 12], 0);
}

TEST_F(Frames, SelectorsWithoutAWireCodeAreRefusedBeforeASequenceNumber)
{
    struct Case {
        void (*set)(ConfigLSPOAMInterface&);
    };
    // The configuration setters take these values without complaint, so the check has to come when
    // the message is encoded. The functions capture nothing, which lets them convert to plain
    // function pointers.
    const Case cases[] = {
        {[](ConfigLSPOAMInterface& i) { i.SetReplyMode(4); }},
        {[](ConfigLSPOAMInterface& i) { i.SetPadTlvReplyAction(2); }},
        {[](ConfigLSPOAMInterface& i) { i.SetCcType(2); }},
        {[](ConfigLSPOAMInterface& i) { i.SetBfdCvType(2); }},
        {[](ConfigLSPOAMInterface& i) { i.SetDsAddressType(ConfigLSPOAMInterface::kDsIPv6Numbered); }},
    };
    for (const Case& c : cases) {
        // The interface is put back after each case. Otherwise the first bad selector would stay
        // and cause all the later refusals by itself.
        ConfigLSPOAMInterface saved = Interface();
        c.set(Interface());
        EXPECT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), kInvalidParameter);
        Interface() = saved;
    }
    EXPECT_TRUE(sent.empty());
    // The counter still stands at its first value, so five refused messages have used up no
    // number.
    EXPECT_EQ(Messages().GetNextSequence(), 1);

    // An interface outside the port's server, or without a server.
    ConfigLSPOAMInterface loose;
    EXPECT_EQ(Messages().SendInterfaceMsg(loose, MH::kEnable), kAncestorNotEnabled);
}

TEST_F(Frames, ReplyModeCodes)
{
    // The configured mode is an index, not the wire code: modes 0, 1, 2 and 3 are sent as 2, 3, 4
    // and 1.
    const uint8_t expected[] = {2, 3, 4, 1};
    for (uint8_t mode = 0; mode < 4; ++mode) {
        Interface().SetReplyMode(mode);
        ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
        EXPECT_EQ(sent.back()[12 + 286], expected[mode]);
    }
    Interface().SetPadTlvReplyAction(1);
    Interface().SetCcType(1);
    Interface().SetBfdCvType(1);
    ASSERT_EQ(Messages().SendInterfaceMsg(Interface(), MH::kEnable), 0);
    // Each selector has its own coding. All three were set to 1, yet the first is sent as 1 and
    // the other two as 2.
    EXPECT_EQ(sent.back()[12 + 287], 1);
    EXPECT_EQ(sent.back()[12 + 332], 2);
    EXPECT_EQ(sent.back()[12 + 333], 2);
}

TEST_F(Frames, LearnedInformationAndObjectRequests)
{
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("gui");
    client.SetId(0x01020304);
    // The request carries the client's name and id along with the router and interface ids. The
    // payload is 128 bytes of name and three words, 140 in all.
    ASSERT_EQ(Messages().SendIfaceLearnedMsg(1, 1, client, MH::kLearnedInfo), 0);
    const Bytes& f = sent[0];
    ASSERT_EQ(f.size(), 152u);
    EXPECT_EQ(Bytes(f.begin(), f.begin() + 12), (Bytes{21, 1, 0, 148, 0, 1, 2, 3, 0, 0, 0, 140}));
    // Read as a C string, so this also needs a zero byte after the name within its field.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&f[12])), "gui");
    EXPECT_EQ(Get32(f, 12 + 128), 0x01020304u);
    EXPECT_EQ(Get32(f, 12 + 132), 1u);
    EXPECT_EQ(Get32(f, 12 + 136), 1u);

    // 32 bytes and 4 per id; both lengths count all after the frame header.
    const Bytes request = MH::BuildObjectRequest(6, {0, 101, 2, 102, 3});
    // Five ids make 52 bytes, and both length fields say 48, unlike the other frames, where the
    // second one counts the payload alone. The sequence field stays 0, since the builder is static
    // and has no counter to draw from.
    Bytes expected{21, 6, 0, 48, 0, 0, 2, 3, 0, 0, 0, 48, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 5};
    for (uint32_t id : {0u, 101u, 2u, 102u, 3u}) Put32(expected, id);
    EXPECT_EQ(request, expected);
    EXPECT_EQ(MH::BuildObjectRequest(1, {}).size(), 32u);
}

// A frame of 2560 bytes has 184 bytes before its items and 12 for each item, so it holds (2560 -
// 184) / 12 = 198. The cases sit at that limit, one above it and at twice it.
TEST_F(Frames, TriggerFragments)
{
    ELSPOAMLearnedTriggerItemList none;
    ELSPOAMSendTriggeredPingTriggerAttribute ping;
    // An empty list is refused instead of sending a frame with no items.
    EXPECT_EQ(Messages().SendLSPPingTriggerMsg(Router(), Interface(), none, ping), kNullPointer);
    EXPECT_TRUE(sent.empty());

    struct Case {
        std::size_t items;
        std::vector<std::size_t> sizes;
        std::vector<uint16_t> last;
    };
    // 199 items leave one for a second frame of 184 + 12 = 196 bytes. 396 fill two frames exactly,
    // and the second must be marked last without an empty third one following.
    const Case cases[] = {
        {198, {2560}, {1}},
        {199, {2560, 196}, {0, 1}},
        {396, {2560, 2560}, {0, 1}},
        {1, {196}, {1}},
    };
    for (const Case& c : cases) {
        sent.clear();
        const ELSPOAMLearnedTriggerItemList items = Items(c.items);
        ASSERT_EQ(Messages().SendLSPPingTriggerMsg(Router(), Interface(), items, ping), 0);
        ASSERT_EQ(sent.size(), c.sizes.size()) << c.items;
        std::size_t seen = 0;
        for (std::size_t k = 0; k < sent.size(); ++k) {
            const Bytes& f = sent[k];
            EXPECT_EQ(f.size(), c.sizes[k]);
            EXPECT_EQ(Get16(f, 2), c.sizes[k] - 4);
            EXPECT_EQ(Get16(f, 10), c.sizes[k] - 12);
            EXPECT_EQ(Get32(f, 12 + 140), 1u);  // LSP ping
            EXPECT_EQ(Get16(f, 12 + 144), c.last[k]);
            const uint32_t n = Get32(f, 12 + 168);
            EXPECT_EQ(n, (c.sizes[k] - 184) / 12);
            // Each item: the two carried values, then the tunnel id.
            EXPECT_EQ(Get32(f, 12 + 172), 3000 + seen);
            EXPECT_EQ(Get32(f, 12 + 176), 2000 + seen);
            EXPECT_EQ(Get32(f, 12 + 180), 1000 + seen);
            // Carries the position over to the next fragment: for 199 items the second frame has
            // to begin with 3198, 2198 and 1198, so no item is lost or repeated.
            seen += n;
        }
        EXPECT_EQ(seen, c.items);
        // Every fragment takes its own sequence number.
        if (sent.size() == 2) {
            EXPECT_EQ(Get16(sent[1], 4), Get16(sent[0], 4) + 1);
        }
    }
    // Triggers other than ping and traceroute carry no last-fragment flag.
    sent.clear();
    ASSERT_EQ(Messages().SendBFDPauseResumeTriggerMsg(Router(), Interface(), Items(199),
                                                      ELSPOAMPauseResumeBFDPDUTriggerAttribute()),
              0);
    // Even the second and final frame has 0 here, so the receiver cannot tell from this field that
    // a pause or resume is complete.
    EXPECT_EQ(Get16(sent[1], 12 + 144), 0);
    // A failed send of the last fragment is the result.
    accept = false;
    EXPECT_EQ(Messages().SendLSPPingTriggerMsg(Router(), Interface(), Items(2), ping), kCommunicationFailure);
}

TEST_F(Frames, TriggerAttributes)
{
    // Trigger type, last-fragment flag and the 20 attribute bytes.
    auto attributes = [&]() { return Bytes(sent.back().begin() + 12 + 140, sent.back().begin() + 12 + 168); };
    // Positions count from the trigger type. The type and flag words take 8 bytes, so the
    // attribute bytes begin at 8.
    auto at = [&](std::size_t from, std::size_t to) {
        const Bytes a = attributes();
        return Bytes(a.begin() + static_cast<long>(from), a.begin() + static_cast<long>(to));
    };
    const auto items = Items(1);

    ELSPOAMSendTriggeredPingTriggerAttribute ping;
    ping.SetIncludeVendorTlv(true);
    ping.SetVendorTlvValue(5);
    ping.SetDestinationAddress(Address("0.0.0.9"));
    ASSERT_EQ(Messages().SendLSPPingTriggerMsg(Router(), Interface(), items, ping), 0);
    // flags: validate FEC, ask to drop the Pad TLV, vendor TLV; reply mode 4.
    EXPECT_EQ(attributes(), (Bytes{0, 0, 0, 1, 0, 1, 0, 0, 0x0D, 4, 0, 0, 127, 0, 0, 9, 0, 0, 0x07, 0xD0,
                                   0, 0, 0, 1, 0, 0, 0, 5}));

    ELSPOAMPauseResumeReplyTriggerAttribute reply;
    reply.SetPauseResume(1);
    ASSERT_EQ(Messages().SendPauseResumeEchoReplyTriggerMsg(Router(), Interface(), items, reply), 0);
    EXPECT_EQ(attributes(), (Bytes{0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0,
                                   0, 0, 0, 0, 0, 0, 0, 0}));

    ELSPOAMSetResetEchoReturnCodeTriggerAttribute code;
    ASSERT_EQ(Messages().SendSetResetEchoReturnCodeTriggerMsg(Router(), Interface(), items, code), 0);
    // This byte is the reverse of the configured choice: it is 1 while no code is set and 0 once
    // SetSetReturnCode(1) is called, with code 8 and sub-code 3 behind it.
    EXPECT_EQ(attributes()[8], 1);  // clear a forced code
    code.SetSetReturnCode(1);
    code.SetReturnSubCode(3);
    ASSERT_EQ(Messages().SendSetResetEchoReturnCodeTriggerMsg(Router(), Interface(), items, code), 0);
    EXPECT_EQ(at(8, 11), (Bytes{0, 8, 3}));

    ELSPOAMPauseResumeBFDPDUTriggerAttribute bfd;
    bfd.SetDirection(2);
    bfd.SetPauseResume(1);
    ASSERT_EQ(Messages().SendBFDPauseResumeTriggerMsg(Router(), Interface(), items, bfd), 0);
    // These bytes are coded, not copied: the settings 2 and 1 leave as the pair 3 and 2.
    EXPECT_EQ(at(8, 10), (Bytes{3, 2}));

    ELSPOAMTraceRouteTriggerAttribute trace;
    trace.SetIncludeDsmapTlv(true);
    trace.SetDsInterfaceIndex(6);
    ASSERT_EQ(Messages().SendLSPTracertTriggerMsg(Router(), Interface(), items, trace), 0);
    EXPECT_EQ(attributes(), (Bytes{0, 0, 0, 5, 0, 1, 0, 0, 0x05, 5, 0x02, 0, 127, 0, 0, 1, 0, 0, 0, 6,
                                   0, 0, 0, 0, 0, 0, 0, 0}));
    trace.SetDsAddressType(0);
    trace.SetDsInterfaceAddress(Address("10.0.0.7"));
    ASSERT_EQ(Messages().SendLSPTracertTriggerMsg(Router(), Interface(), items, trace), 0);
    EXPECT_EQ(attributes()[10], 0x01);
    EXPECT_EQ(at(16, 20), (Bytes{10, 0, 0, 7}));

    // Selectors without a wire code: nothing sent, no sequence number used.
    const std::size_t count = sent.size();
    // Both counters are noted before the refused calls, because the accepted triggers above have
    // already moved them.
    const uint16_t next = Messages().GetNextSequence();
    ping.SetReplyMode(4);
    EXPECT_EQ(Messages().SendLSPPingTriggerMsg(Router(), Interface(), items, ping), kInvalidParameter);
    reply.SetPauseResume(2);
    EXPECT_EQ(Messages().SendPauseResumeEchoReplyTriggerMsg(Router(), Interface(), items, reply), kInvalidParameter);
    code.SetSetReturnCode(2);
    EXPECT_EQ(Messages().SendSetResetEchoReturnCodeTriggerMsg(Router(), Interface(), items, code), kInvalidParameter);
    bfd.SetDirection(3);
    EXPECT_EQ(Messages().SendBFDPauseResumeTriggerMsg(Router(), Interface(), items, bfd), kInvalidParameter);
    trace.SetDsAddressType(4);
    EXPECT_EQ(Messages().SendLSPTracertTriggerMsg(Router(), Interface(), items, trace), kInvalidParameter);
    EXPECT_EQ(sent.size(), count);
    EXPECT_EQ(Messages().GetNextSequence(), next);
}

// This frame has its own shape: the first byte is 1 instead of 21, the sequence field is 0, and
// the level is at byte 9. ConfigTrace sends the level the handler's trace has at that moment, so
// it follows the change from 8 to 3.
TEST_F(Frames, TraceLevelControlFrame)
{
    ASSERT_EQ(adapter->SendTraceLevel(6), 0);
    EXPECT_EQ(sent.back(), (Bytes{1, 1, 0, 8, 0, 0, 4, 0, 0, 6, 0, 0}));
    ASSERT_EQ(adapter->ConfigTrace(), 0);
    EXPECT_EQ(sent.back()[9], 8);
    handler->GetTrace()->SetLevel(3, false);
    ASSERT_EQ(adapter->ConfigTrace(), 0);
    EXPECT_EQ(sent.back()[9], 3);
}

TEST_F(Frames, InitialConfigurationOrder)
{
    // Router 2 disabled; interface 2 enabled but on an item without a
    // description: neither is sent.
    Server().AddRouter(ConfigLSPOAMRouter());
    Interface().SetEnabled(true);
    ConfigLSPOAMInterface second;
    // The table has items 1 to 3, so interface 2 points at one that does not exist. Enabling it is
    // therefore not enough to have it sent.
    second.SetInterfaceId(4);
    Router().AddInterface(second);
    Router().GetInterfaceList().GetByID(2)->SetEnabled(true);
    handler->SetPortParameterFlags(9);
    ASSERT_EQ(adapter->SendInitialConfig(), 0);
    // The order is trace level, port parameters, router, then interface. A router goes before its
    // interfaces, whose messages refer to it by id.
    ASSERT_EQ(sent.size(), 4u);
    EXPECT_EQ(sent[0][0], 1);  // trace level
    EXPECT_EQ(sent[1][6], 4);  // port parameters
    EXPECT_EQ(Get32(sent[1], 12), 9u);
    EXPECT_EQ(sent[2][6], 1);  // router 1
    EXPECT_EQ(sent[3][6], 2);  // its interface 1
    EXPECT_EQ(Get32(sent[3], 12 + 4), 1u);
    // No AIS drop filter: the first interface put the PW-ACH pattern on the
    // port, after the two VLAN tags of its carrying Ethernet item.
    EXPECT_EQ(filter.Calls(),
              "--port=1 --set-pattern=0x8847000000000000010010/0x0000FFFFFEFFFFFFFEFF00@20:6\n");
    // 14 bytes of Ethernet header and two VLAN tags of 4 bytes make 22. The pattern above starts
    // at 20, where the EtherType lies after 12 address bytes and 8 tag bytes.
    EXPECT_EQ(handler->GetL2HeaderLength(), 22);
    EXPECT_TRUE(handler->IsFilterSet());
}

// Every operation a refused send ends is traced under its own label; a push
// names the step it stopped at.
TEST_F(Frames, EveryRefusedOperationIsTracedUnderItsLabel)
{
    accept = false;
    const auto client = EmProto_eHal::EmProto_EClientID();
    LSPOAMOvOSSendRecvThread& a = *adapter;
    // A client's trigger of interface 1: refused, it answers the codec's
    // result (11) as the handler traces it.
    auto trigger = [&](uint32_t type, const auto& attribute) {
        // The order of writing is the message format: the path of the interface, then the
        // attribute, then the items.
        EmProto_EArchive ar = Writer();
        Path({101, 1, 102, 1}).SerializeOut(ar);
        attribute.SerializeOut(ar);
        SerializeOut(ar, Items(1));
        EmProto_eHal::EmProto_EProtocolMessage message;
        message.Set(type, ar.GetBuffer());
        message.SetSubType(4);
        const std::size_t before = sent.size();
        // The handler answers with a bool, so the result code is rebuilt here. A false with a new
        // frame in the recorder means the link refused it; without a frame the message was
        // rejected earlier and -1 fails the case.
        const bool done = handler->ProcessClientMessage(message, client);
        return !done && sent.size() > before ? kCommunicationFailure : -1;
    };
    struct Case {
        const char* label;
        // The functions capture the adapter and the client, so plain function pointers would not
        // do.
        std::function<int()> run;
    };
    const Case cases[] = {
        {"ConfigTrace (SendGlobalControlMsg)", [&] { return a.SendTraceLevel(8); }},
        {"EnableRouter (SendRouterMsg)", [&] { return a.State(Router(), true); }},
        {"DisableRouter (SendRouterMsg)", [&] { return a.State(Router(), false); }},
        {"EnableInterface (SendInterfaceMsg)", [&] { return a.State(Interface(), true); }},
        {"DisableInterface (SendInterfaceMsg)", [&] { return a.State(Interface(), false); }},
        {"ConfigPortParameters (SendPortParameters)", [&] { return a.SendPortParameters(); }},
        {"Request for Interfaces Learned-Info, (SendIfaceLearnedMsg)",
         [&] { return a.RequestInterfaceLearnedInfo(Router(), Interface(), client); }},
        {"Pause/Resume Echo Reply Trigger, (SendPauseResumeEchoReplyTrigger)",
         [&] { return trigger(85, ELSPOAMPauseResumeReplyTriggerAttribute()); }},
        {"Set/Reset Echo Return Code Trigger, (SendSetResetEchoReturnCodeTrigger)",
         [&] { return trigger(87, ELSPOAMSetResetEchoReturnCodeTriggerAttribute()); }},
        {"Send LSP Ping Trigger (SendLSPPingTrigger)",
         [&] { return trigger(88, ELSPOAMSendTriggeredPingTriggerAttribute()); }},
        {"Send LSP Ping Trigger (SendLSPTracertTrigger)",
         [&] { return trigger(89, ELSPOAMTraceRouteTriggerAttribute()); }},
        {"BFD Pause/Resume Trigger, (SendBFDPauseResumeTrigger)",
         [&] { return trigger(86, ELSPOAMPauseResumeBFDPDUTriggerAttribute()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The label is checked together with the number 11, so an operation that failed for some
        // other reason, or was traced under another label, does not pass.
        EXPECT_EQ(c.run(), kCommunicationFailure);
        EXPECT_TRUE(host.Has(std::string(c.label) + " Returned 11 ("));
    }

    // The push: the trace level refused, then the port parameters.
    EXPECT_EQ(a.SendInitialConfig(), kCommunicationFailure);
    EXPECT_TRUE(host.Has("Failed to set up Port Traces in OvOS LSPOAMD\n"));
    // The missing second text shows that the push ends at its first failed step and does not try
    // the port parameters.
    EXPECT_FALSE(host.Has("Failed to set Port Parameters in OvOS LSPOAMD\n"));
    int sends = 0;
    // Accepts the first frame and refuses the second, which moves the failure on to the port
    // parameters. The count of 2 afterwards shows that no router was sent after it.
    Messages().SetFrameSink([&](const Bytes&) { return ++sends < 2; });
    EXPECT_EQ(a.SendInitialConfig(), kCommunicationFailure);
    EXPECT_EQ(sends, 2);
    EXPECT_TRUE(host.Has("Failed to set Port Parameters in OvOS LSPOAMD\n"));

    // Without a handler every operation answers 1 and sends nothing.
    LSPOAMOvOSSendRecvThread orphan(nullptr, nullptr);
    EXPECT_EQ(orphan.State(Router(), true), kNullPointer);
    EXPECT_EQ(orphan.SendPortParameters(), kNullPointer);
    EXPECT_EQ(orphan.SendInitialConfig(), kNullPointer);
    EXPECT_EQ(orphan.ConfigTrace(), kNullPointer);
}

TEST_F(Frames, RepliesAreReadWithinTheirFrames)
{
    EXPECT_EQ(Receive(1, 1, 0, 0, 8, Bytes(8, 0)), 0);
    // The result tells whether the reply could be read, not whether the daemon agreed. A return
    // code of 17 still answers 0 and appears in the trace instead.
    EXPECT_EQ(Receive(1, 1, 17, 0, 8, Bytes(8, 0)), 0);
    EXPECT_TRUE(host.Has("RtrMsg Enable Recv'd Returned 17 (RtrMsg Rtr Index Exists)"));
    EXPECT_EQ(Receive(1, 2, 16, 0, 4, Bytes(4, 0)), 0);
    EXPECT_TRUE(host.Has("RtrMsg Disable Recv'd Returned 16 (RtrMsg Unknown Rtr Index)"));
    // An enable reply needs 8 bytes of payload and a disable reply 4. The stated length and the
    // bytes actually present are both checked.
    EXPECT_EQ(Receive(1, 1, 0, 0, 4, Bytes(4, 0)), kBadMsgLength);
    EXPECT_EQ(Receive(1, 1, 0, 0, 8, Bytes(4, 0)), kBadMsgLength);  // states 8, has 4
    EXPECT_EQ(Receive(1, 9, 0, 0, 0, {}), kUnknownMsgSubCode);
    // The length field of this reply is accepted as 204 with 344 bytes behind it, while 344 in
    // that field is refused.
    EXPECT_EQ(Receive(2, 1, 0, 0, 204, Bytes(344, 0)), 0);
    EXPECT_EQ(Receive(2, 1, 0, 0, 344, Bytes(344, 0)), kBadMsgLength);
    EXPECT_EQ(Receive(2, 1, 3, 0, 204, Bytes(344, 0)), 0);
    // A failed enable is traced twice over: once with the text of its code and once as a dump of
    // the message that came back.
    EXPECT_TRUE(host.Has("IFMsg Enable Recv'd Returned 3 (PH<->LSPOAMD Ov Msg Len Too Short)"));
    EXPECT_TRUE(host.Has("IFMsg Enable Recv'd:\n"));  // the dump of the message
    EXPECT_EQ(Receive(2, 2, 19, 0, 8, Bytes(8, 0)), 0);
    EXPECT_TRUE(host.Has("IFMsg Disable Recv'd Returned 19 (IfMsg IF Id Already Used)"));
    EXPECT_EQ(Receive(2, 6, 0, 0, 196, Bytes(184, 0)), 0);  // a trigger acknowledged
    EXPECT_EQ(Receive(2, 9, 0, 0, 0, {}), kUnknownMsgSubCode);
    EXPECT_EQ(Receive(4, 1, 0, 0, 0, {}), 0);
    EXPECT_EQ(Receive(6, 1, 0, 0, 0, {}), 0);
    EXPECT_EQ(Receive(5, 1, 0, 0, 0, {}), kUnknownMsgCode);
    EXPECT_EQ(Receive(0, 1, 0, 0, 0, {}), kUnknownMsgCode);
    // Ten bytes do not hold the 12-byte header. The temporary buffer lives until the end of the
    // full expression, so its pointer is valid during the call.
    EXPECT_EQ(Messages().HandleLSPOAMMsg(Bytes(10, 0).data(), 10, 4), kBadMsgLength);

    // Learned information whose records run past the frame.
    Bytes header(144, 0);
    // The payload starts with 128 bytes of name and the client id, then the 12-byte reply header,
    // which puts the low byte of the record count at 141.
    header[141] = 2;  // two records
    EXPECT_EQ(Receive(2, 3, 0, 0, 144, header), kBadMsgLength);
    EXPECT_EQ(Receive(2, 4, 0, 0, 144, header), kBadMsgLength);
    EXPECT_EQ(Receive(2, 3, 0, 0, 100, Bytes(100, 0)), kBadMsgLength);
    Bytes trace = header;
    trace[141] = 1;
    Bytes record(152, 0);
    record[149] = 3;  // three hops announced, two present
    trace.insert(trace.end(), record.begin(), record.end());
    trace.insert(trace.end(), 16, 0);
    // The payload is 144 + 152 + 16 = 312 bytes, and three hops would need 320. The first call
    // states the true 312, the second claims 320, and neither may lead to a read past the end.
    EXPECT_EQ(Receive(2, 5, 0, 0, static_cast<uint16_t>(trace.size()), trace), kBadMsgLength);
    EXPECT_EQ(Receive(2, 5, 0, 0, static_cast<uint16_t>(trace.size() + 8), trace), kBadMsgLength);
    // None of the refused replies, nor the accepted ones above, has sent an event to the host.
    EXPECT_EQ(host.EventCount(), 0u);
}

// Sub-code 1 carries text, 2 carries bytes shown in hexadecimal and 3 a bare return code. For text
// and bytes, the option byte sets the level at which they are traced.
TEST_F(Frames, DaemonTraceMessages)
{
    const std::string text = "lspoamd says hello\n";
    EXPECT_EQ(Receive(3, 1, 0, 12, static_cast<uint16_t>(text.size()), Bytes(text.begin(), text.end())), 0);
    EXPECT_TRUE(host.Has("lspoamd says hello"));
    // A text longer than its frame is cut at the frame's end.
    EXPECT_EQ(Receive(3, 1, 0, 5, 500, Bytes{'c', 'u', 't', '\n'}), 0);
    EXPECT_TRUE(host.Has("cut\n"));
    EXPECT_EQ(Receive(3, 2, 0, 5, 3, Bytes{0xab, 0xcd, 0xef}), 0);
    EXPECT_TRUE(host.Has("Binary TraceMsg Recv'd:\n ab cd ef\n"));
    EXPECT_EQ(Receive(3, 3, 1, 5, 0, {}), 0);
    EXPECT_TRUE(host.Has("TraceMsg Recv'd Returned 1 (Unclassified Error in LSPOAMD)"));
    // A return-code message must have no payload, while a text message must have some, so one byte
    // is wrong here and none is wrong in the next call.
    EXPECT_EQ(Receive(3, 3, 0, 5, 1, Bytes{1}), kBadMsgLength);
    EXPECT_EQ(Receive(3, 1, 0, 5, 0, {}), kBadMsgLength);
    EXPECT_EQ(Receive(3, 7, 0, 5, 0, {}), kUnknownMsgSubCode);
    // The same option value 12 was accepted at level 8. After this change its text is no longer
    // traced and the call answers kNullPointer.
    handler->GetTrace()->SetLevel(4, false);
    EXPECT_EQ(Receive(3, 1, 0, 12, 2, Bytes{'n', '\n'}), kNullPointer);  // level 8 not admitted
}

TEST_F(Frames, ResultTexts)
{
    EXPECT_STREQ(ResultText(0), "Success");
    EXPECT_STREQ(ResultText(11), "Failed PH<->Daemon Communication");
    // 16 is the last code with its own text. Higher values get the general one, so no number can
    // lead outside the table.
    EXPECT_STREQ(ResultText(16), "Unknown Stat Id");
    EXPECT_STREQ(ResultText(17), "Unclassified Error");
    // The flag selects between two sets of texts for the higher codes: 18 has none with true,
    // while 20 is an interface text with false. The double space belongs to the expected text.
    EXPECT_EQ(MH::ReturnCodeText(4, true), "PH<->LSPOAMD  Msg Len Too Short");
    EXPECT_EQ(MH::ReturnCodeText(18, true), "PH<->LSPOAMD Unclassified Error");
    EXPECT_EQ(MH::ReturnCodeText(20, false), "IfMsg IF Id is Down");
    // Both neighbours of 1 are unknown here; 1 is the code whose text the trace test above
    // expects.
    EXPECT_EQ(MH::TraceReturnCodeText(0), "Unknown Trace Return Code");
    EXPECT_EQ(MH::TraceReturnCodeText(2), "Unknown Trace Return Code");
}

}  // namespace lspoam_messages_test
