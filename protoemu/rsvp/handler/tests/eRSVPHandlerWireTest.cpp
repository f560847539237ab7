// LSPs made by configuration events send and receive through the handler's
// packet object, over the in-memory raw sockets: an ingress LSP's Path goes
// out, a Path for an egress tail range reaches its LSP and is answered with
// a Resv, and an LSP that goes leaves the packet object's tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rsvpPacketTestSupport.h"
#include "eConfigEvent.h"
#include "eFakeNSMServer.h"
#include "eNSMInterface.h"
#include "eNSMSendRecvThread.h"
#include "eRSVPConfigLists.h"
#include "eRSVPLSPClient.h"
#include "eRSVPLSPServer.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "rsvpHandlerWireLab.h"
#include "testsupport/eventually.h"
#include "testsupport/temporaryRoot.h"

namespace rsvphandlerwire {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using EmProto_eHal::Protocol::RSVPReceiveTally;
using rsvphandler::PortLab;
using rsvphandler::SizedHandler;
using rsvphandler::Soon;
using rsvphandler::V4;
using rsvppackettest::Datagram;

// Our port 10.0.0.1 and its neighbour 10.0.0.2 on one wire.
class RSVPHandlerWire : public rsvphandler::WireLab {
protected:
    uint64_t Unmatched() { return h.GetRSVP()->GetReceiveTally().counts[RSVPReceiveTally::kUnmatched]; }
    uint64_t Delivered() { return h.GetRSVP()->GetReceiveTally().counts[RSVPReceiveTally::kDelivered]; }
};

TEST_F(RSVPHandlerWire, AnIngressLspSendsItsPathThroughThePacketObject)
{
    AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return !SentOfType(1, "10.0.0.1").empty(); }));
    const EmProto_EBlob path = SentOfType(1, "10.0.0.1")[0];
    // RSVP version 1, the tail and tunnel of the range in the SESSION.
    EXPECT_EQ(path.GetData()[0] >> 4, 1);
    EXPECT_NE(path.ToHexString().find(rsvppackettest::Session("20.0.0.1", 0).substr(0, 23)), std::string::npos)
        << path.ToHexString();
}

// The tunnel id of the SESSION object of a message.
uint16_t TunnelIdOf(const EmProto_EBlob& message)
{
    const unsigned char* b = message.GetData();
    for (uint32_t at = 8; at + 4 <= message.GetSize();) {
        const uint32_t length = (uint32_t{b[at]} << 8) | b[at + 1];
        if (length < 4) break;
        if (b[at + 2] == 1 && at + 12 <= message.GetSize()) {
            return static_cast<uint16_t>((b[at + 10] << 8) | b[at + 11]);
        }
        at += length;
    }
    return 0;
}

TEST_F(RSVPHandlerWire, AResvForTheSentPathReachesTheIngressLspThroughTheLspHash)
{
    AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return !SentOfType(1, "10.0.0.1").empty(); }));
    const uint16_t tunnelId = TunnelIdOf(SentOfType(1, "10.0.0.1")[0]);
    // The fixed-filter Resv of sender 10.0.0.1, LSP 1, from the neighbour.
    ERSVP::Resv resv;
    ERSVP::ObjLSPTunnelSession session = rsvptest::fixture::Session();
    session.SetEndPoint(testsupport::Ip("20.0.0.1"));
    session.SetTunnelId(tunnelId);
    session.SetExtendedTunnelId(testsupport::Ip("10.0.0.1"));
    resv.SetSession(&static_cast<const ERSVP::ObjSession&>(session));
    ERSVP::ObjNextHop hop;
    hop.SetHopAddress(testsupport::Ip("10.0.0.2"));
    resv.SetRsvpHop(hop);
    resv.SetTimeValues(rsvptest::fixture::Time());
    resv.SetStyle(rsvptest::fixture::Style(ERSVP::ObjStyle::kStyleFF));
    ERSVP::FFFlowDescriptor ff;
    const ERSVP::ObjControlledLoadFlowSpec flow = rsvptest::fixture::FlowSpec(125000);
    ff.SetFlowSpec(&flow);
    ff.SetFilterSpec(rsvptest::fixture::Filter("10.0.0.1", 1));
    ff.SetLabel(rsvptest::fixture::Label(1000));
    resv.SetFlowDescriptor(ff);
    EmProto_EBlob bytes;
    ASSERT_GT(resv.Encode(bytes, 0), 0);
    const uint64_t before = Delivered();
    wire.Inject(us, Datagram(bytes, "10.0.0.2", "10.0.0.1"));
    EXPECT_TRUE(Soon([&] { return Delivered() > before; }));
    EXPECT_EQ(Unmatched(), 0u);
}

TEST_F(RSVPHandlerWire, APathForAnEgressTailRangeReachesItsLspWhichAnswersWithAResv)
{
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleEgress);
    Enable();
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 1u; }));
    // The LSP enters the egress map once started: a Path goes in until one
    // reaches it, each taken in (delivered or matching nothing) before the
    // next, so that none is still queued when the pair is disabled below.
    uint64_t injected = 0;
    ASSERT_TRUE(Soon([&] {
        wire.Inject(us, PathToTail());
        ++injected;
        return Soon([&] { return Delivered() + Unmatched() == injected; }) && Delivered() > 0;
    }));
    ASSERT_TRUE(Soon([&] { return !SentOfType(2, "10.0.0.1").empty(); }));
    for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
        if (frame.payload.GetSize() >= 8 && frame.payload.GetData()[1] == 2) {
            EXPECT_EQ(frame.destination, testsupport::Ip("10.0.0.2"));
        }
    }

    // Disabling the pair stops the LSP: it leaves the egress map and the
    // next Path matches nothing.
    EmProto_eHal::ConfigEventRSVP event;
    event.SetCommandType(ERSVPServer::kCommandDisable);
    event.SetServer(&lab.Root());
    h.HandleConfigEvent(event);
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 0u; }));
    const uint64_t before = Unmatched();
    wire.Inject(us, PathToTail());
    EXPECT_TRUE(Soon([&] { return Unmatched() == before + 1; }));
}

// Two egress LSPs of one tail on an unstarted handler (nothing is posted):
// the later one takes the egress entry over, the earlier one's leaving
// keeps it, the later one's leaving takes it out.
TEST_F(RSVPHandlerWire, TheLatestEgressLspHoldsItsKeyUntilItLeaves)
{
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleEgress);
    ERSVP::LSPWiring wiring;
    wiring.services = &h;
    ERSVP::LSPServer first(Pair(), tail, 0, wiring);
    ERSVP::LSPServer second(Pair(), tail, 0, wiring);
    ERSVP::SendDescriptor egress;
    egress.kindMask = 0x4B2;
    egress.tunnelEndpoint = testsupport::Ip("20.0.0.1");
    auto reaches = [&] {
        const uint64_t before = Delivered();
        rsvppackettest::ReceivedPacket received(PathToTail());
        h.GetRSVP()->DispatchPacket(received.packet, first.GetSystemInterfaceIndex());
        return Delivered() == before + 1;
    };
    struct Step {
        const char* what;
        std::function<void()> run;
        bool reaches;
    };
    const Step steps[] = {
        {"none", [] {}, false},
        {"first", [&] { h.RegisterSocket(&first, egress); }, true},
        {"second", [&] { h.RegisterSocket(&second, egress); }, true},
        {"first leaves", [&] { h.UnregisterSocket(&first); }, true},
        {"second leaves", [&] { h.UnregisterSocket(&second); }, false},
        {"first again", [&] { h.RegisterSocket(&first, egress); }, true},
        {"first leaves again", [&] { h.UnregisterSocket(&first); }, false},
    };
    for (const Step& step : steps) {
        step.run();
        EXPECT_EQ(reaches(), step.reaches) << step.what;
    }
}

// Off CPF an ingress LSP is found in the ingress map by the tunnel, the
// addresses a Resv arrives with and the interface; on a CPF port it is
// found per sender in the LSP hash only.
TEST_F(RSVPHandlerWire, AnIngressLspEntersTheIngressMapOnlyOffCPF)
{
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    ERSVP::LSPWiring wiring;
    wiring.services = &h;
    ERSVP::LSPClient lsp(Pair(), tail, 0, wiring, ERSVP::LSPClientOptions{});
    ERSVP::SendDescriptor lookup = lsp.GetLookupDescriptor();
    EmProto_eHal::Protocol::RSVPIngressKey key;
    key.tunnelId = lookup.tunnelId;
    key.source = testsupport::Ip("10.0.0.2");
    key.destination = testsupport::Ip("10.0.0.1");
    key.tunnelEndPoint = testsupport::Ip("20.0.0.1");
    key.interfaceIndex = lsp.GetSystemInterfaceIndex();
    h.RegisterSocket(&lsp, lookup);
    EXPECT_FALSE(h.GetRSVP()->EraseIngress(key));
    h.UnregisterSocket(&lsp);
    lab.port.ClearCPFMode();
    h.RegisterSocket(&lsp, lookup);
    EXPECT_FALSE(h.GetRSVP()->InsertIngress(key, nullptr));
    h.UnregisterSocket(&lsp);
    EXPECT_TRUE(h.GetRSVP()->InsertIngress(key, nullptr));
    EXPECT_TRUE(h.GetRSVP()->EraseIngress(key));
}

}  // namespace rsvphandlerwire
