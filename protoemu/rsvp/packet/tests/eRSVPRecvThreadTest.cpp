// The receive thread on the in-memory wire: what it reads reaches the
// dispatch with its arrival interface, its socket's life across starts and
// stops, and its answers to failing sockets.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <poll.h>

#include <atomic>
#include <cerrno>
#include <thread>

#include "eRSVPMemoryWire.h"
#include "eRSVPRecvThread.h"
#include "rsvpPacketTestSupport.h"

using namespace rsvppackettest;
using EmProto_eHal::Protocol::RSVPMemoryWire;
using EmProto_eHal::Protocol::RSVPNeighborKey;
using EmProto_eHal::Protocol::RSVPRecvThread;

namespace {

struct RecvLab {
    explicit RecvLab(int interfaceIndex) : us(wire.AddStack("10.0.0.2", interfaceIndex)), thread(us)
    {
        thread.SetProtocol(&lab.rsvp);
        thread.SetTrace(&lab.trace);
    }
    int Count(const std::string& text)
    {
        int n = 0;
        const std::string lines = lab.tracer.Lines();
        for (std::size_t at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1)) ++n;
        return n;
    }
    DispatchLab lab;
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& us;
    RSVPRecvThread thread;
};

TEST(RSVPRecvThread, DispatchesWithTheArrivalInterface)
{
    for (int index : {4, -1}) {
        SCOPED_TRACE(index);
        RecvLab r(index);
        LineListener* neighbour = r.lab.Listener();
        r.lab.rsvp.InsertNeighbor(RSVPNeighborKey{Ip("10.0.0.1"), Ip("10.0.0.2"), 1, index}, neighbour);
        ASSERT_TRUE(r.thread.OpenSocket());
        r.wire.Inject(r.us, Datagram(Hello(), "10.0.0.1", "10.0.0.2", 1));
        EXPECT_EQ(DispatchLab::Await(neighbour, 1).size(), 1u);
        r.thread.Stop();
        // Without IP_PKTINFO data the packet still goes on, with index -1,
        // and no line names an interface.
        EXPECT_EQ(r.Count("RSVP Packet received on interface index 4 for 10.0.0.2\n"), index == 4 ? 1 : 0);
        EXPECT_EQ(r.Count("RSVP Packet received on interface index "), index == 4 ? 1 : 0);
    }
}

TEST(RSVPRecvThread, OneSocketAcrossStartsAndStops)
{
    RecvLab r(4);
    EXPECT_EQ(r.us.OptionCount(IPPROTO_IP, IP_PKTINFO), 0);
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(r.thread.OpenSocket());
        EXPECT_FALSE(r.thread.OpenSocket());  // running: nothing changes
        EXPECT_EQ(r.us.OpenSockets(), 1);
        const int polled = r.thread.GetRegisteredDescriptor();
        r.thread.Stop();
        EXPECT_FALSE(r.thread.IsRunning());
        EXPECT_EQ(r.us.OpenSockets(), 0);
        // The registration stays until the next start replaces it.
        EXPECT_EQ(r.thread.GetRegisteredDescriptor(), polled);
    }
    EXPECT_EQ(r.us.OptionCount(IPPROTO_IP, IP_PKTINFO), 2);
    EXPECT_EQ(r.us.OptionCount(SOL_SOCKET, SO_RCVBUF), 2);
    ASSERT_TRUE(r.thread.OpenSocket());
    r.thread.EnableBroadcast();
    r.thread.EnableBroadcast();
    EXPECT_EQ(r.us.OptionCount(SOL_SOCKET, SO_BROADCAST), 1);
}

TEST(RSVPRecvThread, ReceiveErrorsAreTracedAndTheThreadGoesOn)
{
    const struct {
        int error;
        const char* text;
    } table[] = {{EAGAIN, "Wouldblock on rcv socket\n"},
                 {EINTR, "Error on rcv socket\n"},
                 {EINPROGRESS, "Error on rcv socket\n"},
                 {ECONNREFUSED, "Default error on rcv socket\n"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        RecvLab r(4);
        LineListener* neighbour = r.lab.Listener();
        r.lab.rsvp.InsertNeighbor(RSVPNeighborKey{Ip("10.0.0.1"), Ip("10.0.0.2"), 1, 4}, neighbour);
        r.wire.FailReceives(3, row.error);
        ASSERT_TRUE(r.thread.OpenSocket());
        EXPECT_TRUE(testsupport::Eventually([&] { return r.Count(row.text) == 3; }));
        r.wire.Inject(r.us, Datagram(Hello(), "10.0.0.1", "10.0.0.2", 1));
        EXPECT_EQ(DispatchLab::Await(neighbour, 1).size(), 1u);
        EXPECT_EQ(r.us.OpenSockets(), 1);
    }
}

// Datagrams that wait together are read after one poll; the read that
// finds the socket drained says nothing.
TEST(RSVPRecvThread, WhatWaitsIsReadWithoutAWordForTheDrainedSocket)
{
    RecvLab r(4);
    LineListener* neighbour = r.lab.Listener();
    r.lab.rsvp.InsertNeighbor(RSVPNeighborKey{Ip("10.0.0.1"), Ip("10.0.0.2"), 1, 4}, neighbour);
    ASSERT_TRUE(r.thread.OpenSocket());
    for (int i = 0; i < 3; ++i) r.wire.Inject(r.us, Datagram(Hello(), "10.0.0.1", "10.0.0.2", 1));
    EXPECT_EQ(DispatchLab::Await(neighbour, 3).size(), 3u);
    r.thread.Stop();
    EXPECT_EQ(r.Count("Wouldblock on rcv socket\n"), 0);
}

TEST(RSVPRecvThread, ASocketThatFailsIsNeverPolled)
{
    const struct {
        int level, name;  // -1: the socket itself
        const char* text;
    } table[] = {{-1, 0, "RSVP receive socket: socket failed: Permission denied\n"},
                 {SOL_SOCKET, SO_RCVBUF, "RSVP receive socket: SO_RCVBUF failed: Permission denied\n"},
                 {IPPROTO_IP, IP_PKTINFO, "RSVP receive socket: IP_PKTINFO failed: Permission denied\n"}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.text);
        RecvLab r(4);
        if (row.level == -1) {
            r.wire.FailOpen(EACCES);
        } else {
            r.wire.FailOption(row.level, row.name, EACCES);
        }
        EXPECT_FALSE(r.thread.OpenSocket());
        EXPECT_FALSE(r.thread.IsRunning());
        EXPECT_EQ(r.thread.GetRegisteredDescriptor(), -1);
        EXPECT_EQ(r.us.OpenSockets(), 0);
        EXPECT_EQ(r.Count(row.text), 1) << r.lab.tracer.Lines();
    }
}

}  // namespace

// A socket holds what its receive buffer holds and drops the rest, as the
// kernel does: one that only sends does not keep a copy of every frame.
TEST(RSVPMemoryWire, ASocketHoldsWhatItsReceiveBufferHolds)
{
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& host = wire.AddStack("10.0.0.2", 1);
    const int sender = host.Open();
    const int receiver = host.Open();
    const int big = 2500000;
    ASSERT_EQ(0, host.SetOption(receiver, SOL_SOCKET, SO_RCVBUF, &big, sizeof big));
    const EmProto_EBlob datagram = Datagram(Hello(), "10.0.0.1", "10.0.0.2", 1);
    const std::size_t fits = RSVPMemoryWire::kDefaultReceiveBuffer / datagram.GetSize();
    for (std::size_t i = 0; i < fits + 10; ++i) wire.Inject(host, datagram);
    EXPECT_EQ(10, host.Dropped(sender));
    EXPECT_EQ(0, host.Dropped(receiver));

    // What was read makes room again.
    uint8_t buffer[2048];
    iovec io{buffer, sizeof buffer};
    msghdr message{};
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    ASSERT_EQ(static_cast<ssize_t>(datagram.GetSize()), host.ReceiveMessage(sender, &message, 0));
    wire.Inject(host, datagram);
    EXPECT_EQ(10, host.Dropped(sender));
    wire.Inject(host, datagram);
    EXPECT_EQ(11, host.Dropped(sender));

    // A closed and reopened socket starts empty.
    ASSERT_EQ(0, host.Close(sender));
    const int again = host.Open();
    wire.Inject(host, datagram);
    EXPECT_EQ(0, host.Dropped(again));
}

// A burst of one stack's sends: each datagram is in the peer's socket as it
// is sent, and a poll asleep on that socket is woken by the burst's end at
// the latest (bursts nest; only the outermost end counts, and an end
// without a begin changes nothing). Sends outside a burst are as before.
TEST(RSVPMemoryWire, ABurstsDatagramsArriveAtOnceAndItsEndWakesThePoll)
{
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& sender = wire.AddStack("10.0.0.1", 1);
    RSVPMemoryWire::Stack& receiver = wire.AddStack("10.0.0.2", 2);
    const int out = sender.Open();
    const int in = receiver.Open();
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(0x0A000002);
    const EmProto_EBlob hello = Hello();
    auto drain = [&] {
        int n = 0;
        uint8_t buffer[2048];
        for (;;) {
            iovec io{buffer, sizeof buffer};
            msghdr message{};
            message.msg_iov = &io;
            message.msg_iovlen = 1;
            if (receiver.ReceiveMessage(in, &message, 0) <= 0) return n;
            ++n;
        }
    };
    sender.EndSendBurst();
    for (int round = 0; round < 2; ++round) {
        std::atomic<int> woken{-1};
        short returned = 0;
        std::thread poller([&] {
            short r = 0;
            woken = receiver.Poll(in, POLLIN, r, 30000);
        });
        sender.BeginSendBurst();
        sender.BeginSendBurst();
        for (int i = 0; i < 3; ++i) {
            ASSERT_EQ(static_cast<ssize_t>(hello.GetSize()), sender.SendTo(out, hello.GetData(), hello.GetSize(), 0, to));
        }
        EXPECT_EQ(1, receiver.Poll(in, POLLIN, returned, 0));
        sender.EndSendBurst();
        if (round == 0) sender.EndSendBurst();
        if (round == 1) {
            // Outside the burst a send wakes the poll itself.
            sender.EndSendBurst();
            ASSERT_EQ(static_cast<ssize_t>(hello.GetSize()), sender.SendTo(out, hello.GetData(), hello.GetSize(), 0, to));
        }
        poller.join();
        EXPECT_EQ(1, woken.load());
        EXPECT_EQ(round == 0 ? 3 : 4, drain());
    }
    EXPECT_EQ(7u, wire.Sent().size());
}
