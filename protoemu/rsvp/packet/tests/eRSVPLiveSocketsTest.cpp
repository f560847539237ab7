// The kernel's raw sockets between two namespaces joined by a veth: our
// transmit thread sends from one end, our receive thread reads at the
// other and dispatches with the veth's interface index, and tshark reads
// the capture: the Router Alert option on socket 1 only, TTL 1 for hellos
// and 64 otherwise, DSCP class 6 (0xc0), RSVP checksums correct.
#include <gtest/gtest.h>
#include <net/if.h>

#include <sstream>

#include "ePort.h"
#include "eRSVPRecvThread.h"
#include "eRSVPXmitThread.h"
#include "rsvpPacketTestSupport.h"
#include "testsupport/netlab.h"

using namespace rsvppackettest;
using EmProto_eHal::Protocol::RSVPEgressKey;
using EmProto_eHal::Protocol::RSVPNeighborKey;
using EmProto_eHal::Protocol::RSVPRecvThread;
using EmProto_eHal::Protocol::RSVPTransmitSocket;

namespace {

TEST(LiveRSVPSockets, TwoNamespacesOverAVeth)
{
    const std::string why = testsupport::NetLabUnavailable();
    if (!why.empty()) GTEST_SKIP() << why;
    testsupport::PeerLab net("rsvpio", "10.61.0");
    ASSERT_TRUE(net.Build());
    const std::string us = net.EmulatedAddress(), peer = net.PeerAddress();
    const std::string pcap = net.Net().Dir() + "/rsvp.pcap";
    ASSERT_TRUE(net.Net().StartCapture("F", "vF", "ip proto 46", pcap));

    // The peer's side: a receive thread whose socket lives in "F".
    DispatchLab receiver;
    RSVPRecvThread thread;
    thread.SetProtocol(&receiver.rsvp);
    thread.SetTrace(&receiver.trace);
    unsigned index = 0;
    {
        testsupport::InNamespace inside(net.Peer());
        ASSERT_TRUE(inside.Entered());
        index = if_nametoindex("vF");
        ASSERT_TRUE(thread.OpenSocket());
    }
    ASSERT_NE(index, 0u);
    const int i = static_cast<int>(index);
    LineListener* neighbour = receiver.Listener();
    LineListener* egress = receiver.Listener();
    receiver.rsvp.InsertNeighbor(RSVPNeighborKey{Ip(us.c_str()), Ip(peer.c_str()), 1, i}, neighbour);
    receiver.rsvp.InsertEgress(RSVPEgressKey{Ip("2.2.2.2"), i}, egress);

    // Our side: both sockets made in "E"; they and the port outlive the
    // protocol object, whose destructor stops the transmit thread.
    RSVPTransmitSocket plain, alert;
    EPort port;
    DispatchLab sender;
    {
        testsupport::InNamespace inside(net.Emulated());
        ASSERT_TRUE(inside.Entered());
        ASSERT_TRUE(plain.Open(false, true, &sender.trace));
        ASSERT_TRUE(alert.Open(true, true, &sender.trace));
    }
    sender.rsvp.SetPlainSocket(&plain);
    sender.rsvp.SetRouterAlertSocket(&alert);
    ERSVP::NeighborTxContext* queue = sender.rsvp.CreateTransmitQueue();
    queue->AddReference();
    queue->m_localAddress = Ip(us.c_str());
    queue->m_neighborAddress = Ip(peer.c_str());
    queue->m_bundleTtl = 64;
    queue->m_port = &port;
    queue->m_name = us + "-" + peer;
    queue->m_interfaceName = "vE";
    auto send = [&](const EmProto_EBlob& m, uint8_t socket, uint8_t ttl) {
        RSVPDescriptor d;
        d.SetSource(Ip(us.c_str()));
        d.SetDestination(Ip(peer.c_str()));
        d.SetTTL(ttl);
        d.SetTransmitSocket(socket);
        ASSERT_TRUE(sender.rsvp.QueueMessage(0, m, queue, &d, nullptr));
    };
    send(Hello(), 1, 1);
    send(Path(), 1, 64);
    {
        EmProto_EAutoLock guard(queue->m_queueLock);
        queue->m_active = true;
    }
    ASSERT_EQ(DispatchLab::Await(neighbour, 1).size(), 1u) << receiver.tracer.Lines();
    ASSERT_EQ(DispatchLab::Await(egress, 1).size(), 1u) << receiver.tracer.Lines();
    // Then a Bundle of two Paths on socket 0.
    {
        EmProto_EAutoLock guard(queue->m_queueLock);
        queue->m_active = false;
        queue->m_peerRefreshReductionCapable = true;
    }
    send(Path(), 0, 64);
    send(Path(), 0, 64);
    {
        EmProto_EAutoLock guard(queue->m_queueLock);
        queue->m_active = true;
    }
    const auto events = DispatchLab::Await(neighbour, 2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1], "30");
    EXPECT_EQ(DispatchLab::Await(egress, 3).size(), 3u);
    EXPECT_NE(receiver.tracer.Lines().find("RSVP Packet received on interface index " + std::to_string(index) + " for " +
                                         peer + "\n"),
              std::string::npos);
    thread.Stop();
    sender.rsvp.ReleaseTransmitQueue(queue);
    // The receiver has them all; the capture reads the same veth at its own
    // pace: it is stopped once it has the three datagrams too.
    EXPECT_TRUE(net.Net().WaitForCapturedFrames(3)) << net.Net().CapturedFrames() << " of the 3 datagrams captured";
    net.Net().StopCapture();

    // One line per packet: TTL, DS field, Router Alert (empty without), type.
    const std::string fields = testsupport::Output("tshark -r " + pcap +
                                                   " -T fields -E 'separator=;' -e ip.ttl -e ip.dsfield -e ip.opt.ra "
                                                   "-e rsvp.msg 2>/dev/null");
    std::vector<std::string> lines;
    std::istringstream in(fields);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"1;0xc0;0;20", "64;0xc0;0;1", "64;0xc0;;12,1,1"})) << fields;
    const std::string verbose = testsupport::Output("tshark -r " + pcap + " -V 2>/dev/null");
    std::size_t sums = 0, correct = 0;
    for (std::size_t at = verbose.find("Message Checksum: "); at != std::string::npos;
         at = verbose.find("Message Checksum: ", at + 1)) {
        ++sums;
        if (verbose.substr(at, verbose.find('\n', at) - at).find("[correct]") != std::string::npos) ++correct;
    }
    // tshark checks each message's checksum but not the Bundle header's.
    EXPECT_EQ(sums, 5u) << verbose;
    EXPECT_EQ(correct, 4u) << verbose;
}

}  // namespace
