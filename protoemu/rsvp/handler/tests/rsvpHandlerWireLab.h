// The handler tests that run configured neighbours and LSPs: a CPF port
// 10.0.0.1 (port 6) and its neighbour 10.0.0.2 on one in-memory wire, the
// pair's interface known to NSM under system index 7, the port's
// interface; sim/nsm's fake server under a temporary path root. `WireLabOn`
// takes the gtest base (a parameterised one for fixtures with parameters);
// `ConfigurePair` adds a fixture's own settings to the pair before it is
// added.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rsvpPacketTestSupport.h"

#include "eConfigEvent.h"
#include "eFakeNSMServer.h"
#include "eNSMSendRecvThread.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPServer.h"
#include "eSettings.h"
#include "rsvpHandlerLab.h"
#include "testsupport/temporaryRoot.h"

namespace rsvphandler {

template <class Base>
class WireLabOn : public Base {
protected:
    static constexpr int kPort = 6;
    static constexpr int kSystemIndex = 7;
    static constexpr uint32_t kHandle = 5;
    static constexpr const char* kInterface = "port6-if1";

    void SetUp() override
    {
        SimNSM::SystemInterface system;
        system.name = "veth-a";
        system.systemIndex = kSystemIndex;
        server.BindInterface(kInterface, system);
        ASSERT_TRUE(server.Start());
        lab.port.SetCPFMode();
        lab.Root().SetEnabled(true);
        ERSVPConfigNeighborPair pair;
        pair.SetOurAddress(V4(10, 0, 0, 1));
        pair.SetNeighborAddress(V4(10, 0, 0, 2));
        pair.SetInterfaceHandle(kHandle);
        pair.SetInterfaceDescription(kInterface);
        ConfigurePair(pair);
        pairId = lab.Root().AddNeighborPair(pair);
        Pair().SetEnabled(true);
    }
    void TearDown() override
    {
        h.Stop();
        server.Stop();
    }

    virtual void ConfigurePair(ERSVPConfigNeighborPair&) {}

    ERSVPConfigNeighborPair& Pair() { return *lab.Root().GetNeighborPairs().GetByID(pairId); }

    // The RSVP messages of one type sent so far from `source`.
    std::vector<EmProto_EBlob> SentOfType(uint8_t type, const char* source = "10.0.0.1")
    {
        std::vector<EmProto_EBlob> out;
        for (const EmProto_eHal::Protocol::RSVPMemoryWire::Frame& frame : wire.Sent()) {
            if (frame.payload.GetSize() >= 8 && frame.payload.GetData()[1] == type &&
                frame.source == testsupport::Ip(source)) {
                out.push_back(frame.payload);
            }
        }
        return out;
    }

    // A Path from the neighbour for the egress tail 20.0.0.1, as a datagram
    // to our port.
    static EmProto_EBlob PathToTail()
    {
        ERSVP::Path path;
        ERSVP::ObjLSPTunnelSession session = rsvptest::fixture::Session();
        session.SetEndPoint(testsupport::Ip("20.0.0.1"));
        session.SetTunnelId(1);
        session.SetExtendedTunnelId(testsupport::Ip("10.0.0.2"));
        path.SetSession(session);
        ERSVP::ObjNextHop hop;
        hop.SetHopAddress(testsupport::Ip("10.0.0.2"));
        path.SetRsvpHop(hop);
        path.SetTimeValues(rsvptest::fixture::Time());
        ERSVP::ObjLabelRequest request;
        request.SetL3PID(ERSVP::ObjLabelRequest::kL3PIDIPv4);
        path.SetLabelRequest(request);
        ERSVP::ObjSenderTemplate sender(7);
        sender.SetSenderAddress(testsupport::Ip("10.0.0.2"));
        sender.SetLspId(1);
        ERSVP::SenderDescriptor descriptor;
        descriptor.SetSenderTemplate(sender);
        descriptor.SetSenderTSpec(rsvptest::fixture::TSpec());
        path.SetSenderDescriptor(descriptor);
        EmProto_EBlob bytes;
        path.Encode(bytes, 0);
        return rsvppackettest::Datagram(bytes, "10.0.0.2", "10.0.0.1");
    }

    // One sender 10.0.0.1 (LSP id 1), refreshed every 30 s.
    static ERSVPConfigSenderRange HeadRange(const EmProto_EIPAddress& sender)
    {
        ERSVPConfigSenderRange head;
        EmProto_EIPAddressRange senders;
        senders.SetStart(sender);
        senders.SetCount(1);
        head.SetHeadAddresses(senders);
        head.SetFirstLspId(1);
        head.SetLspIdCount(1);
        head.SetRefreshInterval(30000);
        head.SetEnabled(true);
        return head;
    }

    // A tail range toward 20.0.0.1; an ingress one with the head range of
    // sender 10.0.0.1.
    uint32_t AddTail(uint8_t role)
    {
        ERSVPConfigDestinationRange tail;
        tail.SetRole(role);
        EmProto_EIPAddressRange addresses;
        addresses.SetStart(V4(20, 0, 0, 1));
        addresses.SetCount(1);
        tail.SetTailAddresses(addresses);
        tail.SetRefreshInterval(30000);
        if (role == ERSVPConfigDestinationRange::kRoleIngress) tail.AddSenderRange(HeadRange(V4(10, 0, 0, 1)));
        tail.SetEnabled(true);
        return Pair().AddTailRange(tail);
    }

    // A command on the whole configuration root.
    void Command(int type)
    {
        EmProto_eHal::ConfigEventRSVP event;
        event.SetCommandType(type);
        event.SetServer(&lab.Root());
        h.HandleConfigEvent(event);
    }

    // Started with NSM connected, then the global enable; NSM reports the
    // pair's interface when it is registered.
    void Enable()
    {
        h.Start();
        ASSERT_TRUE(server.WaitForConnections(1));
        EmProto_eHal::ConfigEventRSVP event;
        event.SetCommandType(ERSVPServer::kCommandEnable);
        event.SetServer(&lab.Root());
        ASSERT_EQ(h.HandleConfigEvent(event), 1);
    }

    testsupport::TemporaryRoot root;
    SimNSM::FakeNSMServer server{EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath)};
    PortLab lab{kPort};
    EmProto_eHal::Protocol::RSVPMemoryWire wire;
    EmProto_eHal::Protocol::RSVPMemoryWire::Stack& us = wire.AddStack("10.0.0.1", kSystemIndex);
    EmProto_eHal::Protocol::RSVPMemoryWire::Stack& peer = wire.AddStack("10.0.0.2", kSystemIndex + 1);
    SizedHandler h{&lab.port, &lab.stats, us};
    uint32_t pairId = 0;
};

using WireLab = WireLabOn<::testing::Test>;

}  // namespace rsvphandler
