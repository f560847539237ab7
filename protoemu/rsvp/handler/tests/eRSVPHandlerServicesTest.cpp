// What the handler gives the neighbour and LSP state machines besides
// sending: the per-neighbour and per-LSP statistics nodes the host's
// statistics engine receives, BFD sessions and MPLS OAM announcements on
// NSM, and the signalling-disabled mode that answers Paths locally. The
// state machines come from configuration events on the in-memory wire.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "eProtocolRSVP.h"
#include "eRSVPIngressSenderTable.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPProtocolHandler.h"
#include "eRSVPSenderState.h"
#include "eRSVPServer.h"
#include "eRSVPStatistics.h"
#include "rsvpHandlerLab.h"
#include "rsvpHandlerWireLab.h"

extern "C" void StatApi_BusySpin(void* values);
extern "C" void StatApi_BusyClear(void* values);

namespace rsvphandlerservices {

using EmProto_eHal::Protocol::RSVPMemoryWire;
using rsvphandler::Soon;
using rsvphandler::V4;
using Bytes = std::vector<uint8_t>;

const char* const kNeighborName = "10.0.0.1-10.0.0.2";

// A counter of a node as the host holds it: 16 bytes of the host's, then
// 8 per counter.
// Read while the node is held busy, as the host reads it.
int64_t HostCounter(const EStatNode::NodeRecord* record, int index)
{
    auto* values = static_cast<unsigned char*>(record->values);
    StatApi_BusySpin(values);
    int64_t value = 0;
    std::memcpy(&value, values + 16 + 8 * index, sizeof value);
    StatApi_BusyClear(values);
    return value;
}

uint32_t Le32At(const Bytes& body, std::size_t at)
{
    return uint32_t{body[at]} | uint32_t{body[at + 1]} << 8 | uint32_t{body[at + 2]} << 16 |
           uint32_t{body[at + 3]} << 24;
}

std::string TextAt(const Bytes& body, std::size_t at)
{
    return std::string(reinterpret_cast<const char*>(body.data() + at));
}

class RSVPHandlerServices : public rsvphandler::WireLab {
protected:
    Bytes Body(const SimNSM::FakeNSMServer::Message& m) { return Bytes(m.bytes.begin() + 8, m.bytes.end()); }

    size_t SentOfType(uint8_t type)
    {
        size_t n = 0;
        for (const RSVPMemoryWire::Frame& frame : wire.Sent()) {
            if (frame.payload.GetSize() >= 8 && frame.payload.GetData()[1] == type) ++n;
        }
        return n;
    }
};

// A neighbour made by configuration gets its node under the port's base,
// counts its hellos there and in the port node, and clears it (but for
// SREFRESHs Rx) when it goes.
TEST_F(RSVPHandlerServices, ANeighbourCountsInItsOwnNodeUntilItGoes)
{
    ERSVPStatNode& portNode = ERSVPStatNode::ForPort(kPort);
    portNode.SetEnabled(true);
    if (!portNode.HasNode()) {
        ASSERT_EQ(CreateRSVPPortNode(portNode, kPort), 0);
    }
    lab.Root().SetStatsEnabled(true);
    Pair().statisticsOn = true;
    Pair().SetHelloEnabled(true);
    Pair().SetHelloInterval(20);
    Enable();
    ERSVPStatNode* node = nullptr;
    ASSERT_TRUE(Soon([&] { return (node = h.FindNeighborStatisticsNode(kNeighborName)) != nullptr; }));
    const EStatNode::NodeRecord* record = node->GetRecord();
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->path, "OvRouter/Port6/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2");
    EXPECT_EQ(record->statCount, 14u);
    const int64_t portHellosBefore = portNode.GetCounter(28);
    ASSERT_TRUE(Soon([&] { return HostCounter(record, ERSVPStatNode::kNbrHellosTx) >= 2; }));
    EXPECT_GE(portNode.GetCounter(28) - portHellosBefore, 1);
    // A hello is counted as it is handed to the transmit side, which puts it
    // on the wire a moment later.
    EXPECT_TRUE(Soon([&] { return SentOfType(20) > 0; }));

    h.AddNeighborCounter(kNeighborName, ERSVP::kCounterSrefreshRx, 3, true);
    EXPECT_EQ(HostCounter(record, ERSVPStatNode::kNbrSRefreshsRx), 3);
    // A Bundle sent on the neighbour's queue: its node and the port's
    // "RSVP-TE Aggregated Bundle Messages Tx" (36) count it.
    const int aggregatedBundlesTx = ERSVPStatNode::kNeighborAggregateBase + ERSVPStatNode::kNbrBundlesTx;
    EXPECT_EQ(aggregatedBundlesTx, 36);
    const int64_t portBundlesBefore = portNode.GetCounter(aggregatedBundlesTx);
    const int64_t bundlesBefore = HostCounter(record, ERSVPStatNode::kNbrBundlesTx);
    h.CountBundleSent(kNeighborName);
    EXPECT_EQ(HostCounter(record, ERSVPStatNode::kNbrBundlesTx) - bundlesBefore, 1);
    EXPECT_EQ(portNode.GetCounter(aggregatedBundlesTx) - portBundlesBefore, 1);
    Command(ERSVPServer::kCommandDisable);
    ASSERT_TRUE(Soon([&] { return h.FindNeighborStatisticsNode(kNeighborName) == nullptr; }));
    EXPECT_EQ(HostCounter(record, ERSVPStatNode::kNbrHellosTx), 0);
    EXPECT_EQ(HostCounter(record, ERSVPStatNode::kNbrSRefreshsRx), 3);
}

TEST_F(RSVPHandlerServices, WithoutTheStatisticsGroupANeighbourHasNoNodeAndCountsInThePortNode)
{
    ERSVPStatNode& portNode = ERSVPStatNode::ForPort(kPort);
    portNode.SetEnabled(true);
    if (!portNode.HasNode()) {
        ASSERT_EQ(CreateRSVPPortNode(portNode, kPort), 0);
    }
    EXPECT_EQ(h.CreateNeighborStatisticsNode(kPort, "10.0.0.1", "10.0.0.9"), nullptr);
    const int64_t before = portNode.GetCounter(ERSVPStatNode::kNeighborAggregateBase + ERSVPStatNode::kNbrAcksRx);
    h.AddNeighborCounter("10.0.0.1-10.0.0.9", ERSVP::kCounterAcksRx, 2, false);
    EXPECT_EQ(portNode.GetCounter(ERSVPStatNode::kNeighborAggregateBase + ERSVPStatNode::kNbrAcksRx), before + 2);
}

// Per-LSP nodes: a sender's and an egress LSP's, made only with the
// statistics group on, under the port's base (port 0 has none), counted
// alone (the LSPs add the port's aggregates themselves) and cleared when
// given up.
TEST_F(RSVPHandlerServices, PerLspNodesFollowTheStatisticsGroup)
{
    // Short enough for the host's 127 characters under either base.
    const std::string sender =
        "OurAddress-1.0.0.1/NeighbourAddress-1.0.0.2/SourceAddress-1.0.0.1/LSPId-1/DestAddress-2.0.0.1/TunnelId-4";
    struct Case {
        bool on;
        uint32_t port;
        const char* egressPath;  // as the egress LSP names it
        const char* expected;    // null: no node
    };
    const Case cases[] = {
        {true, kPort, "OvRouter/Port6/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/DestAddress-20.0.0.1",
         "OvRouter/Port6/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/DestAddress-20.0.0.1"},
        {false, kPort, "OvRouter/Port6/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/DestAddress-20.0.0.1",
         nullptr},
        {true, 0, "OvRouter/Port0/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/DestAddress-20.0.0.1",
         "OvRouter/RSVP/OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/DestAddress-20.0.0.1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.egressPath + std::string(c.on ? " on" : " off"));
        lab.port.SetPortNumber(c.port);
        lab.Root().SetStatsEnabled(c.on);
        EXPECT_EQ(h.IsPerLspStatisticsOn(), c.on);

        void* egress = h.RegisterEgressLspStatistics(c.egressPath);
        h.AddSenderStatistic(sender, ERSVP::kSenderStatPathsTx, 2);
        ERSVPStatNode* senderNode = h.FindSenderStatisticsNode(sender);
        ASSERT_NE(senderNode, nullptr);
        if (c.expected == nullptr) {
            EXPECT_EQ(egress, nullptr);
            EXPECT_FALSE(senderNode->HasNode());
            h.DeleteSenderStatistics(sender);
            continue;
        }
        ASSERT_NE(egress, nullptr);
        const EStatNode::NodeRecord* egressRecord = static_cast<ERSVPStatNode*>(egress)->GetRecord();
        EXPECT_STREQ(egressRecord->path, c.expected);
        EXPECT_EQ(egressRecord->statCount, 11u);
        h.AddEgressLspStatistic(egress, ERSVP::kLspPathsRx, 5);
        EXPECT_EQ(HostCounter(egressRecord, ERSVP::kLspPathsRx), 5);

        const EStatNode::NodeRecord* senderRecord = senderNode->GetRecord();
        ASSERT_NE(senderRecord, nullptr);
        const std::string base = c.port == 0 ? "OvRouter/RSVP/" : "OvRouter/Port6/RSVP/";
        EXPECT_EQ(std::string(senderRecord->path), base + sender);
        EXPECT_EQ(senderRecord->statCount, 10u);
        EXPECT_EQ(HostCounter(senderRecord, ERSVP::kSenderStatPathsTx), 2);

        h.ZeroEgressLspStatistics(egress);
        h.DeleteSenderStatistics(sender);
        EXPECT_EQ(HostCounter(egressRecord, ERSVP::kLspPathsRx), 0);
        EXPECT_EQ(HostCounter(senderRecord, ERSVP::kSenderStatPathsTx), 0);
        EXPECT_EQ(h.FindSenderStatisticsNode(sender), nullptr);
    }
}

// An egress LSP of a pair with statistics on registers its node through
// the handler when configured and gives it up when the range goes.
TEST_F(RSVPHandlerServices, AnEgressLspMadeByConfigurationHasItsDestinationNode)
{
    lab.Root().SetStatsEnabled(true);
    Pair().statisticsOn = true;
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleEgress);
    Enable();
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 1u; }));
    EXPECT_EQ(h.CountEgressStatisticsNodes(), 1u);
    Command(ERSVPServer::kCommandDisable);
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 0u; }));
    EXPECT_TRUE(Soon([&] { return h.CountEgressStatisticsNodes() == 0u; }));
}

// An ingress LSP of such a pair counts each sender's Paths in the sender's
// node, which goes when the sender does.
TEST_F(RSVPHandlerServices, AnIngressLspMadeByConfigurationCountsInItsSendersNode)
{
    lab.Root().SetStatsEnabled(true);
    Pair().statisticsOn = true;
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    uint16_t tunnelId = 0;
    Pair().GetTailRanges().GetByID(tail)->GetTunnelId(0, tunnelId);
    const std::string node = "OurAddress-10.0.0.1/NeighbourAddress-10.0.0.2/SourceAddress-10.0.0.1/LSPId-1/"
                             "DestAddress-20.0.0.1/TunnelId-" +
                             std::to_string(tunnelId);
    Enable();
    ASSERT_TRUE(Soon([&] { return SentOfType(1) == 1u && h.FindSenderStatisticsNode(node) != nullptr; }));
    const EStatNode::NodeRecord* record = h.FindSenderStatisticsNode(node)->GetRecord();
    ASSERT_NE(record, nullptr);
    // 129 characters: the host's field keeps the base and the last ids.
    EXPECT_EQ(std::string(record->path),
              "OvRouter/Port6/RSVP/NeighbourAddress-10.0.0.2/SourceAddress-10.0.0.1/LSPId-1/DestAddress-20.0.0.1/"
              "TunnelId-" +
                  std::to_string(tunnelId));
    EXPECT_EQ(HostCounter(record, ERSVP::kSenderStatPathsTx), 1);
    Command(ERSVPServer::kCommandDisable);
    EXPECT_TRUE(Soon([&] { return h.FindSenderStatisticsNode(node) == nullptr; }));
    EXPECT_EQ(HostCounter(record, ERSVP::kSenderStatPathsTx), 0);
}

// A pair with BFD asks NSM for its session (17) when its neighbour starts
// and gives it up (18) when it stops.
TEST_F(RSVPHandlerServices, BfdSessionsOfANeighbourReachNSM)
{
    Pair().SetBfdEnabled(true);
    Enable();
    ASSERT_TRUE(server.WaitForMessagesOfType(17, 1));
    const Bytes start = Body(server.MessagesOfType(17)[0]);
    ASSERT_EQ(start.size(), 192u);
    EXPECT_EQ(start[0], 1);
    EXPECT_EQ(Le32At(start, 4), kHandle);
    EXPECT_EQ(start[140], 2);
    EXPECT_EQ(Bytes(start.begin() + 160, start.begin() + 164), (Bytes{10, 0, 0, 2}));
    EXPECT_EQ(start[180], 8);
    Command(ERSVPServer::kCommandDisable);
    ASSERT_TRUE(server.WaitForMessagesOfType(18, 1));
    const Bytes stop = Body(server.MessagesOfType(18)[0]);
    EXPECT_EQ(Le32At(stop, 4), kHandle);
    EXPECT_EQ(Bytes(stop.begin() + 160, stop.begin() + 164), (Bytes{10, 0, 0, 2}));
}

// MPLS OAM hears an LSP's announcement (42) and its withdrawal (43): on a
// CPF port with the range's OAM name and value as interface.
TEST_F(RSVPHandlerServices, OamAnnouncementsReachNSM)
{
    h.Start();
    ASSERT_TRUE(server.WaitForConnections(1));
    ERSVP::OamLspAnnouncement add;
    add.ingress = true;
    add.source = V4(10, 0, 0, 1);
    add.endPoint = V4(20, 0, 0, 9);
    add.tunnelId = 0x0102;
    add.lspId = 0x0304;
    add.interfaceIndex = kSystemIndex;
    add.name = "oam-if";
    add.value = 11;
    add.label = 1000;
    add.flags = 5;
    h.NotifyLSPOAMAdd(add);
    ASSERT_TRUE(server.WaitForMessagesOfType(42, 1));
    const Bytes body = Body(server.MessagesOfType(42)[0]);
    ASSERT_EQ(body.size(), 244u);
    EXPECT_EQ(Le32At(body, 4), 0x1000u);
    EXPECT_EQ(body[8], 5);
    EXPECT_EQ(Le32At(body, 16), 11u);
    EXPECT_EQ(Bytes(body.begin() + 20, body.begin() + 24), (Bytes{10, 0, 0, 1}));
    EXPECT_EQ(Le32At(body, 36), 11u);
    EXPECT_EQ(TextAt(body, 40), "oam-if");
    EXPECT_EQ(Le32At(body, 172), static_cast<uint32_t>(kSystemIndex));
    EXPECT_EQ(h.CountOamLsps(), 1u);

    // Announced again while it stands, still counted once by its interface.
    h.UpdateOamLsps();
    h.UpdateOamLsps();
    ASSERT_TRUE(server.WaitForMessagesOfType(42, 3));
    ASSERT_EQ(h.GetNSMMessageHandler().GetOamInterfaces().size(), 1u);
    EXPECT_EQ(h.GetNSMMessageHandler().GetOamInterfaces().begin()->second.references, 1);

    ERSVP::OamLspDeletion del = add;
    h.NotifyLSPOAMDelete(del);
    ASSERT_TRUE(server.WaitForMessagesOfType(43, 1));
    const Bytes gone = Body(server.MessagesOfType(43)[0]);
    ASSERT_EQ(gone.size(), 168u);
    EXPECT_EQ(Le32At(gone, 0), 1u);
    EXPECT_EQ(Le32At(gone, 4), 11u);
    EXPECT_EQ(TextAt(gone, 8), "oam-if");
    EXPECT_EQ(h.CountOamLsps(), 0u);
    EXPECT_TRUE(h.GetNSMMessageHandler().GetOamInterfaces().empty());
    h.UpdateOamLsps();
    EXPECT_EQ(server.MessagesOfType(42).size(), 3u);
}

// With signalling disabled the ingress LSP's Path never goes on the wire:
// the pair's extra egress LSP answers it and the sender comes up.
TEST_F(RSVPHandlerServices, WithSignallingDisabledAPathIsAnsweredLocally)
{
    EXPECT_FALSE(h.IsSignallingDisabled());
    h.SetSignallingDisabled(true);
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    EXPECT_TRUE(h.HasExtraEgress(pairId));
    ERSVP::IngressSenderTable& senders = h.GetPairIngressState(Pair());
    ASSERT_TRUE(Soon([&] { return senders.CountSendersInState(ERSVP::kSenderUp) == 1u; }));
    EXPECT_EQ(SentOfType(1), 0u);
    // The extra egress LSP is nobody's listener.
    EXPECT_EQ(h.CountTailRangeListeners(pairId, tail), 1u);
}

TEST_F(RSVPHandlerServices, WithSignallingOnThereIsNoExtraEgress)
{
    AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return SentOfType(1) > 0; }));
    EXPECT_FALSE(h.HasExtraEgress(pairId));
}

// The handler's head-range payloads are the ones the LSPs read: a head
// range added by configuration reaches the running LSP, which signals its
// sender; its removal drops that sender.
TEST_F(RSVPHandlerServices, AHeadRangeAddedByConfigurationIsSignalledByTheRunningLsp)
{
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return SentOfType(1) == 1u; }));
    const uint32_t headId = Pair().GetTailRanges().GetByID(tail)->AddSenderRange(HeadRange(V4(10, 0, 0, 3)));
    const EmProto_EComponentId path(std::vector<uint32_t>{pairId, tail, ERSVPServer::kKindHeadRange, headId});
    h.ApplyObjectCommand(ERSVPServer::kCommandAdd, path, lab.Root(), false);
    ASSERT_TRUE(Soon([&] { return SentOfType(1) == 2u; }));
    ERSVP::IngressSenderTable& table = h.GetPairIngressState(Pair());
    EXPECT_TRUE(Soon([&] { return table.CountSendersInState(ERSVP::kSenderPathSent) == 2u; }));
    h.ApplyObjectCommand(ERSVPServer::kCommandDelete, path, lab.Root(), false);
    EXPECT_TRUE(Soon([&] { return table.CountSendersInState(ERSVP::kSenderPathSent) == 1u; }));
}

// Every neighbour and LSP gives its hold on the pair's transmit queue back
// to the pool, and the handler its own at Stop: no queue outlives them.
TEST_F(RSVPHandlerServices, TransmitQueuesGoWithTheirHolders)
{
    const uint32_t tail = AddTail(ERSVPConfigDestinationRange::kRoleIngress);
    Enable();
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 1u; }));
    auto queues = [&]() -> size_t { return h.GetRSVP()->GetTransmitThread().GetQueueCount(); };
    EXPECT_EQ(queues(), 1u);
    // A second incarnation of the pair: the first queue goes with its
    // neighbour and LSP.
    Command(ERSVPServer::kCommandEnable);
    ASSERT_TRUE(Soon([&] { return h.CountTailRangeListeners(pairId, tail) == 1u && queues() == 1u; }));
    h.Stop();
    EXPECT_TRUE(Soon([&] { return queues() == 0u; }));
}

}  // namespace rsvphandlerservices
