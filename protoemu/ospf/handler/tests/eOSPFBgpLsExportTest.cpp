// The BGP-LS export of the OSPF handler against the NSM stand-in: message 58
// byte for byte, the NLRI and attribute TLVs of nodes, links and prefixes
// (router ids of 4 and 8 bytes, prefixes of every length, SIDs as labels
// and as indexes) read back by tshark inside BGP UPDATEs, the router
// announcements 54 and 55, and a running engine that answers NSM's
// information request and exports its changes through the NSM client.
#include <gtest/gtest.h>

#include <arpa/inet.h>

#include <cstdio>
#include <cstring>
#include <optional>
#include <set>

#include "EventTestSupport.h"
#include "eEngineEventData.h"
#include "eFakeFilterDevice.h"
#include "eFakeNSMServer.h"
#include "eNSMCodec.h"
#include "eOSPFBGPLS.h"
#include "eOSPFNSMSendRecvThread.h"
#include "eOSPFRouteRange.h"
#include "ospfBgpLsMessage.h"
#include "ospfBgpLsRecorder.h"
#include "ospfHandlerTestSupport.h"
#include "testsupport/eventually.h"
#include "testsupport/netlab.h"

using namespace ospfhandlertest;
using SimNSM::FakeNSMServer;
using Entry = EOSPFBgpLsEntry;

// The exporter lab; a named namespace, as gtest derives each test from it.
namespace ospf_bgp_ls_export {

// The handler of port 3 on the NSM stand-in, with an exporter bound to the
// engine of interface 1 of router 1 ("eth1").
class BgpLsLab : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = std::make_unique<FakeNSMServer>(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
        ASSERT_TRUE(server->Start());
        port = std::make_unique<OspfPort>(3);
        const uint32_t eth1 = port->AddPortInterface("eth1");
        port->AddRouter(true);
        port->AddInterface(1, true, eth1);
        handler = std::make_unique<RecordingHandler>(&port->port, &port->stats);
        handler->Start();
        ASSERT_TRUE(server->WaitForConnections(1));
        bgpLs = std::make_unique<EOSPFBGPLS>(handler.get());
        bgpLs->Bind(P("0.1.1.1.1"), "eth1");
    }
    void TearDown() override
    {
        bgpLs.reset();
        handler.reset();
        port.reset();
        server->Stop();
    }
    std::vector<FakeNSMServer::Message> Wait(uint8_t type, size_t count)
    {
        EXPECT_TRUE(server->WaitForMessagesOfType(type, count)) << "type " << int(type);
        return server->MessagesOfType(type);
    }
    // Sends the entries and takes the messages they became apart.
    std::vector<LsMessage> Export(const std::vector<Entry>& entries, bool advertise = true)
    {
        const size_t before = server->MessagesOfType(kNsmInfo).size();
        for (const Entry& e : entries) bgpLs->SendBgpLsEntry(e, advertise, nullptr);
        std::vector<LsMessage> out;
        for (size_t i = before; i < Wait(kNsmInfo, before + entries.size()).size(); ++i) {
            LsMessage m;
            EXPECT_TRUE(m.Parse(server->MessagesOfType(kNsmInfo)[i].bytes));
            out.push_back(m);
        }
        return out;
    }

    TemporaryRoot root;
    EFakeFilterDevice filterDevice;
    std::unique_ptr<FakeNSMServer> server;
    std::unique_ptr<OspfPort> port;
    std::unique_ptr<RecordingHandler> handler;
    std::unique_ptr<EOSPFBGPLS> bgpLs;
};

Entry Node(const char* router, const char* pseudo = nullptr)
{
    Entry e;
    e.kind = Entry::kNode;
    e.routerId = Id(router);
    e.pseudoNode = pseudo != nullptr ? Id(pseudo) : 0;
    return e;
}

Entry Prefix(const char* prefix, uint8_t length)
{
    Entry e;
    e.kind = Entry::kPrefix;
    e.routerId = Id("1.1.1.1");
    e.routeType = 1;
    e.prefix = Id(prefix);
    e.prefixLength = length;
    return e;
}

Entry Link()
{
    Entry e;
    e.kind = Entry::kLink;
    e.routerId = Id("1.1.1.1");
    e.remoteRouter = Id("2.2.2.2");
    e.localAddress = Id("10.0.0.1");
    e.remoteAddress = Id("10.0.0.2");
    return e;
}

TEST_F(BgpLsLab, ANodeGoesOutAsMessage58ByteForByte)
{
    Entry node = Node("1.1.1.1");
    node.nodeFlags = 0x01;  // the router LSA's B bit
    bgpLs->SendBgpLsEntry(node, true, nullptr);
    const Bytes message = Wait(kNsmInfo, 1)[0].bytes;
    const Bytes expected = {
        // NSM header: port 3, type 58, 106 bytes.
        3, 58, 0, 106, 0, 0, 0, 0,
        // Information block (host order): version 1, flags 0x80 (nobody
        // asked), length of what follows its first 4 bytes, interface 1,
        // name of 4, no data, no list; the name.
        1, 0x80, 94, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 'e', 't', 'h', '1',
        // LS head (host order): advertise, OSPFv2, 66 bytes, 1, then where
        // the local AS and BGP-LS Identifier values sit in the NLRI.
        1, 3, 66, 0, 1, 0, 0, 0, 21, 0, 29, 0, 0, 0, 0, 0,
        // Attributes: Node Flag Bits, B as RFC 7752's 0x10.
        2, 5, 0, 0, 0x04, 0x00, 0x00, 0x01, 0x10,
        // NLRIs: one node NLRI, descriptors in ascending order, the 4-byte
        // IGP Router-ID 1.1.1.1.
        1, 49, 0, 0,
        0x00, 0x01, 0x00, 0x2d, 3, 0, 0, 0, 0, 0, 0, 0, 0,
        0x01, 0x00, 0x00, 0x20,
        0x02, 0x00, 0x00, 0x04, 0, 0, 0, 0,
        0x02, 0x01, 0x00, 0x04, 0, 0, 0, 0,
        0x02, 0x02, 0x00, 0x04, 0, 0, 0, 0,
        0x02, 0x03, 0x00, 0x04, 1, 1, 1, 1,
    };
    EXPECT_EQ(message, expected);
    // Sent, the context is empty again.
    EXPECT_TRUE(bgpLs->GetContext().nlris.empty());
    EXPECT_TRUE(bgpLs->GetContext().attributes.empty());
}

TEST_F(BgpLsLab, NodeLinkAndPrefixGoldens)
{
    Entry sr = Node("1.1.1.1");
    sr.srAlgorithms = {0, 1};
    sr.srCapabilities = {{8000, 16000}, {1000, 30000}};
    sr.srLocalBlock = {{100, 15000}};
    sr.srmsPreference = 5;
    Entry adjacency = Link();
    adjacency.igpMetric = 10;
    adjacency.adjacencySids = {{0x30, 1, 0, 5, false}, {0x70, 2, 0, 16001, false}};
    adjacency.protectionType = 0x08;  // the TE sub-TLV's Protection Cap: Shared
    Entry label = Prefix("10.1.2.0", 24);
    label.prefixSid = Entry::PrefixSid{16100, 0, 0x08};
    label.igpFlags = 0x10;  // P: propagate an NSSA route
    label.prefixAttributeFlags = 0x40;
    label.sourceRouterId = Id("2.2.2.2");
    Entry index = Prefix("0.0.0.0", 0);
    index.routeType = 3;
    index.prefixSid = Entry::PrefixSid{100, 0, 0};
    index.prefixMetric = 20;
    Entry range = Prefix("10.2.0.0", 16);
    range.routeType.reset();
    range.range = Entry::Range{0, 4, 200, 0, 0};
    Entry labelRange = Prefix("10.3.0.0", 24);
    labelRange.range = Entry::Range{0x80, 2, 16300, 0, 0x08};

    const std::vector<LsMessage> m = Export({Node("3.3.3.3", "10.0.0.3"), sr, adjacency, label, index, range, labelRange});
    ASSERT_EQ(m.size(), 7u);
    // A pseudonode's IGP Router-ID: the DR's id, then its interface address.
    EXPECT_EQ(m[0].nlris, Nlri(1, NodeDescriptors(256, {3, 3, 3, 3, 10, 0, 0, 3})));
    EXPECT_EQ(m[0].attributes, Bytes());
    // SR capabilities: both ranges in one TLV, 3-byte sizes and labels.
    EXPECT_EQ(m[1].attributes,
              Cat({Tlv(1035, {0, 1}), Tlv(1037, {5}),
                   Tlv(1034, Cat({{0x80, 0, 0x00, 0x1f, 0x40}, Tlv(1161, {0x00, 0x3e, 0x80}), {0x00, 0x03, 0xe8},
                                  Tlv(1161, {0x00, 0x75, 0x30})})),
                   Tlv(1036, Cat({{0x80, 0, 0x00, 0x00, 0x64}, Tlv(1161, {0x00, 0x3a, 0x98})}))}));
    // A link: both nodes, then the interface and neighbour addresses; an
    // Adj-SID index takes 4 bytes (length 8), a label 3 (length 7).
    EXPECT_EQ(m[2].nlris, Nlri(2, Cat({NodeDescriptors(256, {1, 1, 1, 1}), NodeDescriptors(257, {2, 2, 2, 2}),
                                       Tlv(259, {10, 0, 0, 1}), Tlv(260, {10, 0, 0, 2})})));
    EXPECT_EQ(m[2].attributes, Cat({Tlv(1095, {0, 10}), Tlv(1099, {0x30, 1, 0, 0, 0, 0, 0, 5}),
                                    Tlv(1099, {0x70, 2, 0, 0, 0x00, 0x3e, 0x81}), Tlv(1093, {0x08, 0})}));
    // /24 in 4 bytes, /0 in 1; a Prefix-SID label in 3 bytes, an index in 4.
    EXPECT_EQ(m[3].nlris,
              Nlri(3, Cat({NodeDescriptors(256, {1, 1, 1, 1}), Tlv(264, {1}), Tlv(265, {24, 10, 1, 2})})));
    EXPECT_EQ(m[3].attributes, Cat({Tlv(1152, {0x10}), Tlv(1170, {0x40}), Tlv(1158, {0x08, 0, 0, 0, 0x00, 0x3e, 0xe4}),
                                    Tlv(1171, {2, 2, 2, 2})}));
    EXPECT_EQ(m[4].nlris, Nlri(3, Cat({NodeDescriptors(256, {1, 1, 1, 1}), Tlv(264, {3}), Tlv(265, {0})})));
    EXPECT_EQ(m[4].attributes, Cat({Tlv(1155, {0, 0, 0, 20}), Tlv(1158, {0, 0, 0, 0, 0, 0, 0, 100})}));
    // A range without a route type; its Prefix-SID sub-TLV with an index.
    EXPECT_EQ(m[5].nlris, Nlri(3, Cat({NodeDescriptors(256, {1, 1, 1, 1}), Tlv(265, {16, 10, 2})})));
    EXPECT_EQ(m[5].attributes, Tlv(1159, Cat({{0, 0, 0, 4}, Tlv(1158, {0, 0, 0, 0, 0, 0, 0, 200})})));
    // With a label (V), the sub-TLV takes 7 bytes.
    EXPECT_EQ(m[6].attributes, Tlv(1159, Cat({{0x80, 0, 0, 2}, Tlv(1158, {0x08, 0, 0, 0, 0x00, 0x3f, 0xac})})));
    for (const LsMessage& one : m) {
        EXPECT_EQ(one.flags, 0x80);
        EXPECT_EQ(one.operation, 1);
        EXPECT_EQ(one.protocol, 3);
        // The local AS and BGP-LS Identifier are found where NSM writes
        // its own; no remote node but in the link.
        ASSERT_GE(one.offsets[0], 4);
        EXPECT_EQ(one.nlris.at(one.offsets[0] - 4), 0x02);
        EXPECT_EQ(one.nlris.at(one.offsets[0] - 3), 0x00);
        EXPECT_EQ(one.nlris.at(one.offsets[1] - 3), 0x01);
        EXPECT_EQ(one.offsets[2] != 0, one.NlriType() == 2);
    }
    EXPECT_EQ(m[2].nlris.at(m[2].offsets[2] - 3), 0x00);
    EXPECT_EQ(m[2].nlris.at(m[2].offsets[3] - 3), 0x01);
}

using LiveBgpLsLab = BgpLsLab;

TEST_F(LiveBgpLsLab, TsharkReadsTheEntriesInBgpUpdates)
{
    Entry lan = Link();
    lan.adjacencySids = {{0x30, 0, Id("2.2.2.2"), 7, true}};
    lan.teMetric = 100;
    lan.maxBandwidth = 1.25e8f;
    lan.maxReservableBandwidth = 1e8f;
    lan.unreservedBandwidth = std::array<float, 8>{1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f, 1e8f};
    lan.adminGroup = 0x11;
    lan.srlgs = {7, 8};
    Entry adjacency = Link();
    adjacency.adjacencySids = {{0x30, 1, 0, 5, false}, {0x70, 2, 0, 16001, false}};
    Entry label = Prefix("10.1.2.0", 24);
    label.prefixSid = Entry::PrefixSid{16100, 0, 0x08};
    label.prefixAttributeFlags = 0x40;
    Entry index = Prefix("0.0.0.0", 0);
    index.prefixSid = Entry::PrefixSid{100, 0, 0};
    Entry sr = Node("1.1.1.1");
    sr.nodeFlags = 0x03;
    sr.srAlgorithms = {0};
    sr.srCapabilities = {{8000, 16000}, {1000, 30000}};
    const std::vector<Entry> entries = {Node("1.1.1.1"), Node("3.3.3.3", "10.0.0.3"), sr, lan, adjacency, label, index};
    const std::vector<LsMessage> m = Export(entries);
    ASSERT_EQ(m.size(), entries.size());

    ospfengine_test::BgpLsRecorder updates;
    for (size_t i = 0; i < m.size(); ++i) {
        updates.records.push_back({true, entries[i], m[i].nlris, m[i].attributes});
    }
    const std::string dir = Referee::TempDir();
    const std::string pcap = dir + "/ospf-handler-bgpls.pcap";
    std::string made;
    ASSERT_EQ(updates.WritePcap(pcap, made), 0) << "python3 with scapy is needed for this test: " << made;
    int status = 0;
    const std::string tshark = "tshark -n -r " + pcap;
    auto fields = [&](const std::string& filter, const std::string& field) {
        return Referee::RunCommand(tshark + " -Y '" + filter + "' -T fields -e " + field + " 2>/dev/null", status);
    };
    EXPECT_EQ(Referee::RunCommand(tshark + " -Y '_ws.malformed || bgp.ls.error' 2>/dev/null", status), "");
    ASSERT_EQ(status, 0) << "tshark is needed for this test";
    EXPECT_EQ(Referee::RunCommand(tshark + " -T fields -e bgp.update.path_attribute.mp_reach_nlri.afi -e "
                                           "bgp.update.path_attribute.mp_reach_nlri.safi 2>/dev/null | sort -u",
                                  status),
              "16388\t71\n");
    EXPECT_EQ(Referee::RunCommand(tshark + " -T fields -e bgp.ls.nlri_type 2>/dev/null", status),
              "1\n1\n1\n2\n2\n3\n3\n");
    // Router ids of 4 bytes and the pseudonode's 8.
    EXPECT_EQ(fields("frame.number == 1", "bgp.ls.tlv.igp_router_id"), "01010101\n");
    EXPECT_EQ(fields("frame.number == 2", "bgp.ls.tlv.igp_router_id"), "030303030a000003\n");
    EXPECT_EQ(fields("frame.number == 6", "bgp.ls.nlri_ip_reachability_prefix_ip"), "10.1.2.0\n");
    EXPECT_EQ(fields("frame.number == 7", "bgp.ls.nlri_ip_reachability_prefix_ip"), "0.0.0.0\n");
    // SIDs: labels in 3 bytes, indexes in 4.
    EXPECT_EQ(fields("frame.number == 5", "bgp.ls.sr.tlv.adjacency.sid.index"), "5\n");
    EXPECT_EQ(fields("frame.number == 5", "bgp.ls.sr.tlv.adjacency.sid.label"), "16001\n");
    EXPECT_EQ(fields("frame.number == 6", "bgp.ls.sr.tlv.prefix.sid.label"), "16100\n");
    EXPECT_EQ(fields("frame.number == 7", "bgp.ls.sr.tlv.prefix.sid.index"), "100\n");
    EXPECT_EQ(fields("frame.number == 3", "bgp.ls.sr.tlv.capabilities.range_size"), "8000,1000\n");
    EXPECT_EQ(fields("frame.number == 3", "bgp.ls.node_flag_bits.abr"), "1\n");
    EXPECT_EQ(fields("frame.number == 4", "bgp.ls.tlv.te_default_metric_value"), "0x00000064\n");
    std::remove(pcap.c_str());
    ::rmdir(dir.c_str());
}

TEST_F(BgpLsLab, ARequestIsAnsweredWithItsDataAndStopsTheAnnouncements)
{
    EOSPFRouter router;
    // Started and stopped while NSM has not asked: announced with the
    // router's path.
    bgpLs->OnBgpLsRouterConfig(54, &router);
    bgpLs->OnBgpLsRouterConfig(55, &router);
    bgpLs->OnBgpLsRouterConfig(54, nullptr);
    const Bytes announcement = {1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 6, 0, 0, 0, 'e', 't', 'h', '1', 5,
                                '0', '.', '1', '.', '1'};
    EXPECT_EQ(Wait(54, 1)[0].bytes, Cat({{3, 54, 0, 34, 0, 0, 0, 0}, announcement}));
    EXPECT_EQ(Wait(55, 1)[0].bytes, Cat({{3, 55, 0, 34, 0, 0, 0, 0}, announcement}));

    // The answer to an information request: flags 0 and the request's data;
    // withdrawals as operation 2.
    const uint8_t data[] = {9, 8, 7};
    const EEventDataSendResponseToNSM request(0x40, 1, "eth1", 3, data, {P("0.1.1")});
    EXPECT_FALSE(bgpLs->IsExportEnabled());
    bgpLs->SendBgpLsEntry(Node("1.1.1.1"), false, &request);
    LsMessage reply;
    ASSERT_TRUE(reply.Parse(Wait(kNsmInfo, 1)[0].bytes));
    EXPECT_EQ(reply.flags, 0);
    EXPECT_EQ(reply.data, (Bytes{9, 8, 7}));
    EXPECT_EQ(reply.name, "eth1");
    EXPECT_EQ(reply.interfaceId, 1u);
    EXPECT_EQ(reply.operation, 2);
    EXPECT_TRUE(bgpLs->IsExportEnabled());
    // Exporting, the router is no longer announced.
    bgpLs->OnBgpLsRouterConfig(55, &router);
    EXPECT_TRUE(Export({Node("1.1.1.1")}).at(0).flags == 0x80);
    EXPECT_EQ(server->MessagesOfType(55).size(), 1u);

    // NSM suspends the export: the engine is told it is blocked.
    EXPECT_FALSE(bgpLs->IsBgpLsBlocked());
    Bytes suspend(16 + 4, 0);
    ov_nsm_encode_info_block(suspend.data(), static_cast<uint16_t>(suspend.size()), "eth1", 4, 1, 0x60, 0, 0, nullptr,
                             nullptr);
    ASSERT_TRUE(server->SendMessage(3, kNsmInfo, suspend));
    ASSERT_TRUE(testsupport::Eventually([&] { return bgpLs->IsBgpLsBlocked(); }));
    EXPECT_FALSE(bgpLs->IsExportEnabled());
}

TEST_F(BgpLsLab, WhatCannotBeBuiltOrSentIsDropped)
{
    // A prefix length above 32 (from a peer's LSA) and a context too large
    // for one message go nowhere; the next entry goes out alone.
    Entry wide = Prefix("10.1.2.0", 33);
    bgpLs->SendBgpLsEntry(wide, true, nullptr);
    Entry huge = Link();
    huge.srlgs.assign(1100, 7);
    bgpLs->SendBgpLsEntry(huge, true, nullptr);
    EXPECT_TRUE(bgpLs->GetContext().nlris.empty());
    EXPECT_TRUE(bgpLs->GetContext().attributes.empty());
    const std::vector<LsMessage> m = Export({Node("1.1.1.1")});
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].NlriType(), 1);
    EXPECT_EQ(server->MessagesOfType(kNsmInfo).size(), 1u);

    // The builders' own results.
    EXPECT_EQ(bgpLs->NewNLRI(4), nullptr);
    ov_bgp_ls_tlv* nlri = bgpLs->AddPrefixNLRI(0, Id("1.1.1.1"));
    ASSERT_NE(nlri, nullptr);
    EXPECT_FALSE(bgpLs->AddIPReachability(nlri, Id("10.0.0.0"), 40));
    EXPECT_TRUE(bgpLs->AddIPReachability(nlri, Id("10.0.0.0"), 32));

    // Without an NSM client nothing is sent, and the context is emptied.
    OspfPort idle(5);
    RecordingHandler stopped(&idle.port, &idle.stats);
    EOSPFBGPLS alone(&stopped);
    alone.Bind(P("0.1.1.1.1"), "eth1");
    alone.AddNodeNLRI(0, Id("1.1.1.1"), 0);
    EXPECT_EQ(alone.Send(true, nullptr), EOSPFNSMMessageHandler::kNoThread);
    EXPECT_TRUE(alone.GetContext().nlris.empty());
}

TEST_F(BgpLsLab, OneExporterPerEngineBoundAfreshAsItStarts)
{
    // The engine of interface 1 registered (not started): its exporter
    // takes the engine's interface item name.
    handler->ActivateRouter(P("0.1.1"), true);
    EOSPFBgpLsExporter* first = handler->GetBgpLsExporter(P("0.1.1.1.1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(handler->FindBgpLsExporter(P("0.1.1.1.1")), first);
    EXPECT_EQ(handler->FindBgpLsExporter(P("0.1.1.1.2")), nullptr);
    const uint8_t data[] = {1};
    const EEventDataSendResponseToNSM request(0x40, 1, "eth1", 1, data, {P("0.1.1")});
    first->SendBgpLsEntry(Node("1.1.1.1"), true, &request);
    EXPECT_TRUE(handler->FindBgpLsExporter(P("0.1.1.1.1"))->IsExportActive());
    LsMessage m;
    ASSERT_TRUE(m.Parse(Wait(kNsmInfo, 1)[0].bytes));
    EXPECT_EQ(m.name, port->Interface(1, 1).GetInterfaceItemName());
    // A restarted engine gets the same exporter, without the export.
    EXPECT_EQ(handler->GetBgpLsExporter(P("0.1.1.1.1")), first);
    EXPECT_FALSE(handler->FindBgpLsExporter(P("0.1.1.1.1"))->IsExportActive());
}

TEST_F(BgpLsLab, TheEngineSeesWhatNSMTracks)
{
    // Message 27 asks the handler to follow an object, 28 to stop: {u16
    // length, u16 0, the dotted path with its NUL} in host order.
    auto track = [&](uint8_t type, const std::string& dotted) {
        Bytes body(4 + dotted.size() + 1, 0);
        const auto n = static_cast<uint16_t>(dotted.size() + 1);
        std::memcpy(body.data(), &n, 2);
        std::memcpy(body.data() + 4, dotted.data(), dotted.size());
        return server->SendMessage(3, type, body);
    };
    EOSPFHandlerServices& services = *handler;
    EXPECT_FALSE(services.IsTrackedObject("0.1.1.7.1"));
    ASSERT_TRUE(track(27, "0.1.1.7.1"));
    ASSERT_TRUE(testsupport::Eventually([&] { return services.IsTrackedObject("0.1.1.7.1"); }));
    // Only that object: neither its parent, nor a sibling, nor a path that
    // merely starts with its text.
    EXPECT_FALSE(services.IsTrackedObject("0.1.1.7"));
    EXPECT_FALSE(services.IsTrackedObject("0.1.1.7.2"));
    EXPECT_FALSE(services.IsTrackedObject("0.1.1.7.10"));
    EXPECT_FALSE(services.IsTrackedObject(""));
    ASSERT_TRUE(track(28, "0.1.1.7.1"));
    ASSERT_TRUE(testsupport::Eventually([&] { return !services.IsTrackedObject("0.1.1.7.1"); }));
}

}  // namespace ospf_bgp_ls_export

namespace {

EOSPFRouteRange StubRange(const char* first, uint32_t count)
{
    EOSPFRouteRange r;
    EmProto_EIPAddress address;
    address.FromString(first);
    r.SetAddress(address);
    r.SetMaskStart(24);
    r.SetMaskEnd(24);
    r.SetCount(count);
    r.SetStep(1);
    r.SetOrigin(EOSPFRouteRange::kOriginStub);
    r.SetMetric(10);
    r.SetEnabled(true);
    return r;
}

}  // namespace

TEST(LiveOSPFBgpLsEngine, ARunningEngineAnswersNSMAndExportsItsChanges)
{
    // As root the engine opens its raw socket: in a namespace of the test's
    // own, so that nothing it might send leaves it.
    std::optional<testsupport::NetLab> lab;
    std::optional<testsupport::InNamespace> inside;
    if (::geteuid() == 0) {
        lab.emplace("ospfbgpls");
        ASSERT_TRUE(lab->AddNamespace("N")) << "cannot create a network namespace";
        inside.emplace(lab->Namespace("N"));
        ASSERT_TRUE(inside->Entered());
    }
    TemporaryRoot root;
    EFakeFilterDevice filterDevice;
    FakeNSMServer nsm(EmProto_Path(EmProto_eHal::NSMSendRecvThread::kServerPath));
    ASSERT_TRUE(nsm.Start());

    // Router 1.1.1.1 with a BGP-LS-only point-to-point interface on "eth1"
    // and two stub route ranges: 10.9.0.0/24 (2 routes), 10.8.0.0/24.
    OspfPort port(3);
    const uint32_t eth1 = port.AddPortInterface("eth1");
    EmProto_ELock& lock = GetOSPFLock(port.port.GetProtocolServer());
    EmProto_EComponentId first, second;
    std::string itemName;
    {
        EmProto_EAutoLock guard(lock);
        port.AddRouter(true);
        EmProto_EBlob id;
        const uint32_t word = Id("1.1.1.1");
        id.Assign(&word, 4);
        port.Router(1).SetRouterId(id);
        port.AddInterface(1, true, eth1);
        EOSPFInterface& iface = port.Interface(1, 1);
        iface.SetNetworkType(ELSInterface::kNetworkPointToPoint);
        iface.SetAreaID(0);
        iface.SetSuppressHello(true);
        itemName = iface.GetInterfaceItemName();
        const uint32_t a = port.Router(1).AddRouteRange(StubRange("10.9.0.0", 2));
        const uint32_t b = port.Router(1).AddRouteRange(StubRange("10.8.0.0", 1));
        port.Router(1).GetRouteRangeById(a)->GetComponentId(first);
        port.Router(1).GetRouteRangeById(b)->GetComponentId(second);
        port.Server().SetEnabled(true);
    }
    ASSERT_FALSE(itemName.empty());

    EOSPFProtocolHandler handler(&port.port, &port.stats);
    handler.Start();
    ASSERT_TRUE(handler.IsStarted());
    // The engine starts while NSM has not asked: its router is announced.
    ASSERT_TRUE(nsm.WaitForMessagesOfType(54, 1));
    const Bytes announcement = nsm.MessagesOfType(54)[0].bytes;
    const std::string tail = itemName + char(5) + "0.1.1";
    ASSERT_GE(announcement.size(), tail.size());
    EXPECT_EQ(std::string(announcement.end() - static_cast<long>(tail.size()), announcement.end()), tail);
    EOSPFBGPLS* exporter = handler.FindBgpLsExporter(P("0.1.1.1.1"));
    ASSERT_NE(exporter, nullptr);

    // The interface as the engine registers it with NSM (without root it
    // has no socket to register for).
    EmProto_EIPMaskedAddress address;
    std::string systemName;
    int32_t linkValue = 0;
    bool paired = false;
    handler.AcquireNSMInterface(1, itemName, P("0.1.1.1.1"), address, systemName, linkValue, paired);

    // NSM asks: the engine answers with its node, carrying the request's
    // data, and sends the ranges' prefixes.
    ASSERT_TRUE(nsm.SendMessage(3, kNsmInfo, InfoRequest(0x40, itemName, {9, 8, 7}, {"0.1.1"})));
    ASSERT_TRUE(nsm.WaitForMessagesOfType(kNsmInfo, 4));
    ASSERT_TRUE(testsupport::Eventually([&] {
        std::set<std::string> prefixes;
        for (const auto& raw : nsm.MessagesOfType(kNsmInfo)) {
            LsMessage m;
            if (m.Parse(raw.bytes)) prefixes.insert(PrefixOf(m));
        }
        return prefixes.count("A 10.9.0.0/24") && prefixes.count("A 10.9.1.0/24") && prefixes.count("A 10.8.0.0/24");
    }));
    std::vector<FakeNSMServer::Message> sent = nsm.MessagesOfType(kNsmInfo);
    LsMessage node;
    ASSERT_TRUE(node.Parse(sent[0].bytes));
    EXPECT_EQ(node.NlriType(), 1);
    EXPECT_EQ(node.nlris, Nlri(1, NodeDescriptors(256, {1, 1, 1, 1})));
    for (const auto& raw : sent) {
        LsMessage m;
        ASSERT_TRUE(m.Parse(raw.bytes));
        // A reply echoes the request's data; what the engine sends
        // unsolicited carries none.
        if (m.NlriType() == 1) {
            EXPECT_EQ(m.flags, 0);
        }
        EXPECT_EQ(m.data, (m.flags == 0 ? Bytes{9, 8, 7} : Bytes()));
        EXPECT_EQ(m.name, itemName);
        EXPECT_EQ(m.interfaceId, 1u);
    }
    EXPECT_TRUE(exporter->IsExportEnabled());

    // Exporting, a change goes out unsolicited: the removed range's prefix
    // is withdrawn.
    size_t count = sent.size();
    EmProto_EMultiComponentId removal;
    removal.AddComponentId(second);
    handler.RemoveComponents(removal);
    ASSERT_TRUE(nsm.WaitForMessagesOfType(kNsmInfo, count + 1));
    LsMessage withdrawal;
    ASSERT_TRUE(withdrawal.Parse(nsm.MessagesOfType(kNsmInfo)[count].bytes));
    EXPECT_EQ(withdrawal.flags, 0x80);
    EXPECT_EQ(PrefixOf(withdrawal), "W 10.8.0.0/24");
    EXPECT_TRUE(withdrawal.data.empty());

    // Suspended by NSM, changes stay here: the next reply is the node that
    // answers NSM's next request, and no withdrawal of the removed range
    // goes out before it.
    ASSERT_TRUE(nsm.SendMessage(3, kNsmInfo, InfoRequest(0x60, itemName, {}, {"0.1.1"})));
    ASSERT_TRUE(testsupport::Eventually([&] { return exporter->IsBgpLsBlocked(); }));
    count = nsm.MessagesOfType(kNsmInfo).size();
    EmProto_EMultiComponentId other;
    other.AddComponentId(first);
    handler.RemoveComponents(other);
    // The engine has handled the removal before NSM lifts the suspension.
    auto* engine = dynamic_cast<EOSPFStateMachine*>(handler.FindStateMachine(P("0.1.1.1.1")));
    ASSERT_NE(engine, nullptr);
    ASSERT_TRUE(engine->RunOnDispatcher([](EOSPFStateMachine&) {}));
    ASSERT_TRUE(nsm.SendMessage(3, kNsmInfo, InfoRequest(0x40, itemName, {6}, {"0.1.1"})));
    LsMessage next;
    size_t replyAt = 0;
    ASSERT_TRUE(testsupport::Eventually([&] {
        const std::vector<FakeNSMServer::Message> all = nsm.MessagesOfType(kNsmInfo);
        for (size_t k = count; k < all.size(); ++k) {
            LsMessage m;
            if (m.Parse(all[k].bytes) && m.flags == 0) {
                next = m;
                replyAt = k;
                return true;
            }
        }
        return false;
    }));
    const std::vector<FakeNSMServer::Message> before = nsm.MessagesOfType(kNsmInfo);
    for (size_t k = count; k < replyAt; ++k) {
        LsMessage m;
        ASSERT_TRUE(m.Parse(before[k].bytes));
        if (m.NlriType() == 3) {
            EXPECT_NE(PrefixOf(m).substr(0, 6), "W 10.9") << PrefixOf(m);
        }
    }
    EXPECT_EQ(next.operation, 1);
    EXPECT_EQ(next.NlriType(), 1);
    EXPECT_EQ(next.data, Bytes{6});

    // Exporting, the router's stop is not announced.
    handler.Stop();
    EXPECT_TRUE(nsm.MessagesOfType(55).empty());
    // Only what is configured went out: the ranges' prefixes, never a
    // prefix of the interface that has no address.
    for (const auto& raw : nsm.MessagesOfType(kNsmInfo)) {
        LsMessage m;
        ASSERT_TRUE(m.Parse(raw.bytes));
        if (m.NlriType() != 3) continue;
        const std::string prefix = PrefixOf(m);
        EXPECT_TRUE(prefix.find(" 10.9.") != std::string::npos || prefix.find(" 10.8.") != std::string::npos)
            << prefix;
    }
    nsm.Stop();
}
