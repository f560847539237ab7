// The RSVP-TE NSM client against the NSM stand-in: the service request,
// the handlers of several ports on one connection, the interface records
// NSM reports on, the bodies the handler sends (byte for byte) and what it
// refuses of what NSM sends.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "eEngineEventData.h"
#include "eEventDataRSVPInterface.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "ePort.h"
#include "eRSVPEventData.h"
#include "eRSVPProtocol.h"
#include "eRSVPProtocolHandler.h"
#include "eSettings.h"
#include "eSimHost.h"
#include "eTrace.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"
#include "rsvpHandlerLab.h"

namespace {

using Bytes = std::vector<uint8_t>;

bool Within(const std::function<bool()>& condition)
{
    return testsupport::Eventually(condition, std::chrono::seconds(10), std::chrono::milliseconds(10));
}

void Le32(Bytes& b, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

void Text(Bytes& b, std::size_t at, const std::string& s)
{
    std::copy(s.begin(), s.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
}

using rsvphandler::PortLab;
using rsvphandler::V4;

struct Posted {
    std::string to;  // the user's dotted path, or "pair.tail"
    uint16_t type;
    std::unique_ptr<EEventData> data;
};

// The handler whose posts and label-tracker calls stay in the test.
class RecordingHandler : public ERSVP::ProtocolHandler {
public:
    RecordingHandler(EPort* port, EmProto_EStatList* stats) : ERSVP::ProtocolHandler(port, stats) {}
    ~RecordingHandler() override { StopNSMClient(); }

    void PostToInterfaceUser(const EmProto_EComponentId& user, uint16_t type, EEventData* data, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        posted.push_back({user.ToString(), type, std::unique_ptr<EEventData>(data)});
    }
    bool PostToTailRange(uint32_t pair, uint32_t tail, uint16_t type, EEventData* data, int) override
    {
        std::lock_guard<std::mutex> guard(lock);
        posted.push_back({std::to_string(pair) + "." + std::to_string(tail), type, std::unique_ptr<EEventData>(data)});
        return true;
    }
    void TrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender) override
    {
        std::lock_guard<std::mutex> guard(lock);
        tracks.push_back("track " + endPoint.ToString() + " " + sender.ToString());
    }
    void UntrackRequest(const EmProto_EIPAddress& endPoint, const EmProto_EIPAddress& sender) override
    {
        std::lock_guard<std::mutex> guard(lock);
        tracks.push_back("untrack " + endPoint.ToString() + " " + sender.ToString());
    }
    std::size_t PostedCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return posted.size();
    }
    std::size_t TrackCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return tracks.size();
    }

    std::mutex lock;  // guards the records below
    std::vector<Posted> posted;
    std::vector<std::string> tracks;
};

class RSVPNSMClient : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.Start()); }
    void TearDown() override { server.Stop(); }

    // The handler registered and the service request in.
    void StartOn(RecordingHandler& h)
    {
        h.StartNSMClient();
        ASSERT_TRUE(server.WaitForMessagesOfType(kNsmServiceRequest, 1));
        ASSERT_TRUE(server.WaitForConnections(1));
    }
    Bytes Body(const SimNSM::FakeNSMServer::Message& m) { return Bytes(m.bytes.begin() + 8, m.bytes.end()); }

    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab3{3};
    PortLab lab4{4};
};

TEST_F(RSVPNSMClient, TwoPortsShareOneConnectionAndOneServiceRequest)
{
    RecordingHandler h3(&lab3.port, &lab3.stats);
    RecordingHandler h4(&lab4.port, &lab4.stats);
    StartOn(h3);
    h4.StartNSMClient();
    EXPECT_EQ(ERSVPNSMSendRecvThread::GetRegistrationCount(), 2);
    // Version 1, protocol 8, client id 0, the full service set (the
    // root's service option is on by default).
    const auto requests = server.MessagesOfType(kNsmServiceRequest);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, (Bytes{0, 0, 0, 24, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 8, 0, 0, 0, 0, 0, 0x02, 0x26,
                                        0xE3}));
    // The reply's client id is kept.
    ERSVPNSMSendRecvThread* thread = ERSVPNSMSendRecvThread::GetInstance(nullptr, false);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(Within([&] { return thread->GetClientId() == 1; }));

    // A message for port 4 reaches only port 4's handler.
    const uint8_t end[4] = {20, 0, 0, 1};
    const uint8_t from[4] = {10, 0, 0, 1};
    ASSERT_TRUE(server.SendTrackRequest(4, true, end, from));
    ASSERT_TRUE(Within([&] { return h4.TrackCount() == 1; }));
    EXPECT_EQ(h4.tracks[0], "track 20.0.0.1 10.0.0.1");
    EXPECT_EQ(h3.TrackCount(), 0u);

    h3.StopNSMClient();
    EXPECT_EQ(ERSVPNSMSendRecvThread::GetRegistrationCount(), 1);
    EXPECT_NE(ERSVP::ProtocolHandler::GetNSMClient(), nullptr);
    h4.StopNSMClient();
    EXPECT_EQ(ERSVPNSMSendRecvThread::GetRegistrationCount(), 0);
    EXPECT_EQ(ERSVP::ProtocolHandler::GetNSMClient(), nullptr);
}

TEST_F(RSVPNSMClient, WithoutTheServiceOptionTheBasicSetIsAsked)
{
    lab3.Root().SetNSMServiceFlag(false);
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    const Bytes body = Body(server.MessagesOfType(kNsmServiceRequest)[0]);
    EXPECT_EQ(Bytes(body.begin() + 12, body.end()), (Bytes{0, 0x02, 0x00, 0xC3}));
}

TEST_F(RSVPNSMClient, InterfaceRegistrationIsAnsweredWithTheSystemIndex)
{
    SimNSM::SystemInterface system;
    system.name = "veth-a";
    system.mtu = 9000;
    system.systemIndex = 42;
    server.BindInterface("port3-if1", system);
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    ENSMInterface out;
    EXPECT_FALSE(h.RegisterNSMInterface(5, "port3-if1", EmProto_EComponentId("7"), out));
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmInterfaceRegister, 1));
    Bytes expected(8 + 136, 0);
    expected[0] = 3;
    expected[1] = 8;
    expected[3] = 144;
    Le32(expected, 8, 5);
    Text(expected, 12, "port3-if1");
    EXPECT_EQ(server.MessagesOfType(kNsmInterfaceRegister)[0].bytes, expected);

    // NSM's link add marks the record known and tells its user.
    ASSERT_TRUE(Within([&] { return h.PostedCount() == 1; }));
    EXPECT_EQ(h.posted[0].to, "7");
    EXPECT_EQ(h.posted[0].type, 37);
    auto* announced = dynamic_cast<EEventDataRSVPInterface*>(h.posted[0].data.get());
    ASSERT_NE(announced, nullptr);
    EXPECT_EQ(announced->ToString(), " Interface Index =42\n");
    EXPECT_TRUE(h.RegisterNSMInterface(5, "port3-if1", EmProto_EComponentId("7"), out));
    EXPECT_EQ(out.GetSystemIndex(), 42);
    EXPECT_EQ(out.GetSystemName(), "veth-a");
    EXPECT_EQ(out.GetLinkValue(), 9000);
    // One registration per record.
    EXPECT_EQ(server.MessagesOfType(kNsmInterfaceRegister).size(), 1u);

    // A link delete forgets the system index and stops the users.
    nsm_msg_link link{};
    link.id = 5;
    ov_nsm_set_interface_name(link.name, "port3-if1");
    ASSERT_TRUE(server.SendLink(3, 5, link));
    ASSERT_TRUE(Within([&] { return h.PostedCount() == 2; }));
    EXPECT_EQ(h.posted[1].type, 4);
    EXPECT_EQ(h.posted[1].data, nullptr);
    EXPECT_FALSE(h.RegisterNSMInterface(5, "port3-if1", EmProto_EComponentId("7"), out));
    EXPECT_EQ(out.GetSystemIndex(), -1);

    // The stop deregisters the record with the same body.
    h.StopNSMClient();
    ASSERT_TRUE(server.WaitForMessagesOfType(kNsmInterfaceDeregister, 1));
    Bytes deregister = expected;
    deregister[1] = 9;
    EXPECT_EQ(server.MessagesOfType(kNsmInterfaceDeregister)[0].bytes, deregister);
}

TEST_F(RSVPNSMClient, BfdSessionBodies)
{
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    EXPECT_EQ(h.RequestBfdSession(7, "eth1", V4(10, 0, 0, 2), true), 0);
    uint8_t v6[16] = {0x20, 0x01, 0x0d, 0xb8};
    v6[15] = 2;
    EmProto_EIPAddress peer6;
    peer6.Set(v6, EmProto_EIPAddress::kFamilyIPv6);
    EXPECT_EQ(h.RequestBfdSession(8, "eth2", peer6, false), 0);
    ASSERT_TRUE(server.WaitForMessagesOfType(18, 1));
    Bytes start(192, 0);
    start[0] = 1;
    Le32(start, 4, 7);
    Text(start, 8, "eth1");
    start[140] = 2;
    Text(start, 160, std::string("\x0a\x00\x00\x02", 4));
    start[180] = 8;
    const auto starts = server.MessagesOfType(17);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].bytes.size(), 200u);
    EXPECT_EQ(Body(starts[0]), start);
    Bytes stop(192, 0);
    stop[0] = 1;
    Le32(stop, 4, 8);
    Text(stop, 8, "eth2");
    stop[140] = 10;
    std::copy(v6, v6 + 16, stop.begin() + 160);
    stop[180] = 8;
    EXPECT_EQ(Body(server.MessagesOfType(18)[0]), stop);
}

TEST_F(RSVPNSMClient, LspAnnouncementsShareTheInterfaceEntry)
{
    lab3.port.SetCPFMode();
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    const EmProto_EIPAddress sender = V4(10, 0, 0, 1);
    const EmProto_EIPAddress end = V4(20, 0, 0, 9);
    EXPECT_EQ(h.LSPOAMAddLSP(true, sender, end, 0x0102, 0x0304, 77, 0xAABBCCDD, 5, "port3-if1", 6), 0);
    EXPECT_EQ(h.LSPOAMAddLSP(true, sender, V4(20, 0, 0, 10), 1, 1, 78, 1, 1, "port3-if1", 6), 0);
    ASSERT_TRUE(server.WaitForMessagesOfType(42, 2));
    Bytes add(244, 0);
    Le32(add, 4, 0x1000);
    add[8] = 5;
    Le32(add, 16, 0xAABBCCDD);
    Text(add, 20, std::string("\x0a\x00\x00\x01", 4));
    Le32(add, 36, 6);
    Text(add, 40, "port3-if1");
    Le32(add, 172, 77);
    Le32(add, 216, 24);
    const Bytes fec = {0x00, 0x03, 0x00, 0x14, 20, 0, 0, 9, 0, 0, 0x01, 0x02,
                       10,   0,    0,    1,    10, 0, 0, 1, 0, 0, 0x03, 0x04};
    std::copy(fec.begin(), fec.end(), add.begin() + 220);
    const auto adds = server.MessagesOfType(42);
    EXPECT_EQ(adds[0].bytes.size(), 252u);
    EXPECT_EQ(Body(adds[0]), add);
    auto entries = h.GetNSMMessageHandler().GetOamInterfaces();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.begin()->second.references, 2);

    EXPECT_EQ(h.LSPOAMDeleteLSP(true, sender, end, 0x0102, 0x0304, 77, "port3-if1", 6), 0);
    ASSERT_TRUE(server.WaitForMessagesOfType(43, 1));
    Bytes del(168, 0);
    Le32(del, 0, 1);
    Le32(del, 4, 6);
    Text(del, 8, "port3-if1");
    Le32(del, 140, 24);
    std::copy(fec.begin(), fec.end(), del.begin() + 144);
    EXPECT_EQ(Body(server.MessagesOfType(43)[0]), del);
    EXPECT_EQ(h.GetNSMMessageHandler().GetOamInterfaces().size(), 1u);
    EXPECT_EQ(h.LSPOAMDeleteLSP(true, sender, V4(20, 0, 0, 10), 1, 1, 78, "port3-if1", 6), 0);
    EXPECT_TRUE(h.GetNSMMessageHandler().GetOamInterfaces().empty());
    // Never announced: traced, nothing sent.
    EXPECT_EQ(h.LSPOAMDeleteLSP(false, sender, V4(30, 0, 0, 1), 1, 1, 1, "x", 1), 7);
    ASSERT_TRUE(server.WaitForMessagesOfType(43, 2));
    EXPECT_EQ(server.MessagesOfType(43).size(), 2u);
}

TEST_F(RSVPNSMClient, EgressLabelAndLabelMappingBodies)
{
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    EXPECT_EQ(h.SendEgressLabel39(V4(20, 0, 0, 9), 1000, V4(10, 0, 0, 1)), 0);
    EXPECT_EQ(h.GetNSMMessageHandler().SendLabelMapping(V4(20, 0, 0, 9), V4(10, 0, 0, 1), 16, V4(10, 0, 0, 2), 42, 2,
                                                        14, 32, 3, true),
              0);
    ASSERT_TRUE(server.WaitForMessagesOfType(14, 1));
    Bytes egress(20, 0);
    Le32(egress, 0, 1);
    Le32(egress, 8, 0x14000009);
    Le32(egress, 12, 1000);
    Le32(egress, 16, 0x0A000001);
    EXPECT_EQ(Body(server.MessagesOfType(39)[0]), egress);
    Bytes mapping(72, 0);
    mapping[0] = 1;
    mapping[1] = 0x40;
    mapping[6] = 2;
    mapping[8] = 32;
    Text(mapping, 12, std::string("\x14\x00\x00\x09", 4));
    Text(mapping, 28, std::string("\x0a\x00\x00\x02", 4));
    Le32(mapping, 44, 42);
    Le32(mapping, 48, 3);
    Le32(mapping, 52, 16);
    Text(mapping, 56, std::string("\x0a\x00\x00\x01", 4));
    EXPECT_EQ(Body(server.MessagesOfType(14)[0]), mapping);
}

TEST_F(RSVPNSMClient, RawReportsOverTheirRoomAreRefused)
{
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    Bytes big(3973, 0xEE);
    EXPECT_EQ(h.SendNSMRaw(big.data(), static_cast<int>(big.size())), 7);
    big.resize(3972);
    EXPECT_EQ(h.SendNSMRaw(big.data(), static_cast<int>(big.size())), 0);
    ASSERT_TRUE(server.WaitForMessagesOfType(36, 1));
    const auto raw = server.MessagesOfType(36);
    ASSERT_EQ(raw.size(), 1u);
    EXPECT_EQ(Body(raw[0]), big);
}

TEST_F(RSVPNSMClient, PcepMessagesReachOnlyConfiguredTailRanges)
{
    ERSVPServer& config = lab3.Root();
    config.SetEnabled(true);
    ERSVPConfigNeighborPair pair;
    const uint32_t enabledPair = config.AddNeighborPair(pair);
    const uint32_t disabledPair = config.AddNeighborPair(pair);
    config.GetNeighborPairs().GetByID(enabledPair)->SetEnabled(true);
    ERSVPConfigDestinationRange tail;
    tail.SetEnabled(true);
    const uint32_t tailId = config.GetNeighborPairs().GetByID(enabledPair)->AddTailRange(tail);
    const uint32_t otherTail = config.GetNeighborPairs().GetByID(disabledPair)->AddTailRange(tail);
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);

    const Bytes pcep = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_TRUE(server.SendPcepMessage(3, 63, enabledPair, tailId, pcep));
    ASSERT_TRUE(server.SendPcepMessage(3, 63, disabledPair, otherTail, pcep));  // pair disabled
    ASSERT_TRUE(server.SendPcepMessage(3, 73, enabledPair, tailId + 50, pcep));  // no such tail range
    ASSERT_TRUE(server.SendPcepMessage(3, 73, disabledPair, otherTail, pcep));
    ASSERT_TRUE(server.SendMessage(3, 73, {1, 0, 0}));  // too short to name one
    // The track request fences the messages before it.
    const uint8_t end[4] = {1, 1, 1, 1};
    ASSERT_TRUE(server.SendTrackRequest(3, false, end, end));
    ASSERT_TRUE(Within([&] { return h.TrackCount() == 1; }));
    ASSERT_EQ(h.PostedCount(), 2u);
    EXPECT_EQ(h.posted[0].to, std::to_string(enabledPair) + "." + std::to_string(tailId));
    EXPECT_EQ(h.posted[0].type, 43);
    EXPECT_EQ(h.posted[1].to, std::to_string(disabledPair) + "." + std::to_string(otherTail));
    EXPECT_EQ(h.posted[1].type, 45);
    auto* data = dynamic_cast<ERSVPPcepDelegateEventData*>(h.posted[1].data.get());
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->GetLength(), 12);
    EXPECT_EQ(Bytes(data->GetBuffer() + 8, data->GetBuffer() + 12), pcep);
}

TEST_F(RSVPNSMClient, ShortBodiesAreReadOnlyWithinWhatArrived)
{
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    // A track request of 20 bytes, an address message cut before its flag
    // bytes, a BFD link down of 100 bytes and an unknown type.
    ASSERT_TRUE(server.SendMessage(3, 12, Bytes(20, 1)));
    ASSERT_TRUE(server.SendMessage(3, 6, Bytes(100, 31)));
    ASSERT_TRUE(server.SendMessage(3, 22, Bytes(100, 0)));
    ASSERT_TRUE(server.SendMessage(3, 200, Bytes(4, 0)));
    // The untrack request of 40 bytes is whole.
    Bytes untrack(40, 0);
    untrack[4] = 20;
    untrack[24] = 10;
    ASSERT_TRUE(server.SendMessage(3, 13, untrack));
    ASSERT_TRUE(Within([&] { return h.TrackCount() == 1; }));
    EXPECT_EQ(h.tracks[0], "untrack 20.0.0.0 10.0.0.0");
    EXPECT_FALSE(h.IsBroadcastEnabled());
    EXPECT_EQ(h.PostedCount(), 0u);
    EXPECT_EQ(h.HandleNSMMessage(200, untrack.data(), 0, 4), 2);
}

TEST_F(RSVPNSMClient, AddressMessagesAboveThirtyTurnBroadcastOn)
{
    RecordingHandler h(&lab3.port, &lab3.stats);
    Bytes address(154, 0);
    address[143] = 30;
    h.HandleNSMMessage(6, address.data(), 0, static_cast<int>(address.size()));
    EXPECT_FALSE(h.IsBroadcastEnabled());
    address[143] = 31;
    h.HandleNSMMessage(6, address.data(), 0, static_cast<int>(address.size()));
    EXPECT_TRUE(h.IsBroadcastEnabled());
}

TEST_F(RSVPNSMClient, BfdLinkDownReachesTheUsersOfTheInterfaceIndex)
{
    SimNSM::SystemInterface system;
    system.name = "veth-b";
    server.BindInterface("if-a", system);
    RecordingHandler h(&lab3.port, &lab3.stats);
    StartOn(h);
    ENSMInterface out;
    h.RegisterNSMInterface(9, "if-a", EmProto_EComponentId("2"), out);
    ASSERT_TRUE(Within([&] { return h.PostedCount() == 1; }));
    nsm_msg_bfd_link_down block{};
    block.ifindex = 9;
    block.family = 2;
    block.address[0] = 10;
    block.address[3] = 7;
    ASSERT_TRUE(server.SendBfdLinkDown(3, block));
    ASSERT_TRUE(Within([&] { return h.PostedCount() == 2; }));
    EXPECT_EQ(h.posted[1].type, 22);
    auto* down = dynamic_cast<EEventDataBFDLinkDown*>(h.posted[1].data.get());
    ASSERT_NE(down, nullptr);
}

TEST(RSVPNSMWithoutClient, SendsReportThatNoClientExists)
{
    PortLab lab(5);
    RecordingHandler h(&lab.port, &lab.stats);
    EXPECT_EQ(h.SendEgressLabel40(V4(1, 1, 1, 1), 1, V4(2, 2, 2, 2)), 1);
    EXPECT_EQ(h.LSPOAMAddLSP(true, V4(1, 1, 1, 1), V4(2, 2, 2, 2), 1, 1, 1, 1, 1, "a", 1), 1);
    EXPECT_EQ(h.RequestBfdSession(1, "a", V4(1, 1, 1, 2), true), 1);
    EXPECT_EQ(h.SendNSMRaw(nullptr, 0), -1);
    ENSMInterface out;
    EXPECT_FALSE(h.RegisterNSMInterface(1, "a", EmProto_EComponentId("1"), out));
    EXPECT_TRUE(h.GetNSMInterfaces().empty());
}

}  // namespace

namespace {

TEST(RSVPNSMInput, EveryTypeAndShortLengthStaysWithinTheBody)
{
    PortLab lab(6);
    RecordingHandler h(&lab.port, &lab.stats);
    // Each body sits at the end of its own allocation, so that a read past
    // it is caught by the address sanitizer.
    for (unsigned type = 0; type < 256; ++type) {
        for (int length : {0, 1, 7, 8, 35, 36, 39, 40, 143, 144, 159, 160, 200}) {
            std::unique_ptr<uint8_t[]> body(new uint8_t[static_cast<std::size_t>(length)]);
            std::fill(body.get(), body.get() + length, static_cast<uint8_t>(type));
            h.HandleNSMMessage(type, body.get(), 0, length);
        }
    }
    EXPECT_EQ(h.HandleNSMMessage(89, nullptr, 0, 0), 2);
}

}  // namespace
