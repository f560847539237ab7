// The transmit thread on the in-memory wire: bundling by MTU, the cap on a
// neighbour's queue, request reports, queues released while full, and what
// the two sockets put in the IP header.
#include <gtest/gtest.h>

#include <poll.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "eEventGenerator.h"
#include "eEventListener.h"
#include "ePort.h"
#include "eRSVPMemoryWire.h"
#include "eRSVPXmitThread.h"
#include "eSettings.h"
#include "rsvpPacketTestSupport.h"

using namespace rsvppackettest;
using EmProto_eHal::Protocol::RSVPMemoryWire;
using EmProto_eHal::Protocol::RSVPSendRequest;
using EmProto_eHal::Protocol::RSVPTransmitSocket;
using EmProto_eHal::Protocol::RSVPXmitThread;

namespace {

const char* const kName = "10.0.0.2-10.0.0.1";

// Our stack with both sockets, the peer's stack, and one neighbour's
// context on the thread of a protocol object.
struct XmitLab {
    XmitLab()
        : us(wire.AddStack("10.0.0.2", 4)), peer(wire.AddStack("10.0.0.1", 7)), plain(us), alert(us)
    {
        EXPECT_TRUE(plain.Open(false, true, &lab.trace));
        EXPECT_TRUE(alert.Open(true, true, &lab.trace));
        lab.rsvp.SetPlainSocket(&plain);
        lab.rsvp.SetRouterAlertSocket(&alert);
        bool added = false;
        port.AddStatHandle(kName, 3, added);
        queue = lab.rsvp.CreateTransmitQueue();
        queue->AddReference();
        queue->m_localAddress = Ip("10.0.0.2");
        queue->m_neighborAddress = Ip("10.0.0.1");
        queue->m_bundleTtl = 1;
        queue->m_port = &port;
        queue->m_name = kName;
        queue->m_interfaceName = "veth-rsvp-emulated0";
    }
    ~XmitLab()
    {
        if (queue != nullptr) lab.rsvp.ReleaseTransmitQueue(queue);
    }
    void Activate(bool bundling, uint32_t mtu)
    {
        EmProto_EAutoLock guard(queue->m_queueLock);
        queue->m_peerRefreshReductionCapable = bundling;
        queue->m_mtu = mtu;
        queue->m_active = true;
    }
    bool Queue(const EmProto_EBlob& bytes, uint8_t socket = 0, RSVPSendRequest* request = nullptr, uint8_t ttl = 64)
    {
        RSVPDescriptor d;
        d.SetSource(Ip("10.0.0.2"));
        d.SetDestination(Ip("10.0.0.1"));
        d.SetTTL(ttl);
        d.SetTransmitSocket(socket);
        return lab.rsvp.QueueMessage(0, bytes, queue, &d, request);
    }
    std::vector<RSVPMemoryWire::Frame> AwaitSent(std::size_t n)
    {
        testsupport::Eventually([&] { return wire.Sent().size() >= n; });
        return wire.Sent();
    }
    int32_t Bundles() { return port.GetStatHandleSets(3).begin()->second->GetValue(RSVPXmitThread::kBundleStatistic); }

    // The sockets and the port outlive the protocol object, whose
    // destructor stops the transmit thread.
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& us;
    RSVPMemoryWire::Stack& peer;
    RSVPTransmitSocket plain, alert;
    EPort port;
    DispatchLab lab;
    ERSVP::NeighborTxContext* queue = nullptr;
};

// A message of `size` bytes: a Path padded with a custom object.
EmProto_EBlob Sized(unsigned size)
{
    const unsigned pad = size - Path().GetSize();
    std::string hex = Hex2(pad) + " c8 01";
    for (unsigned i = 4; i < pad; ++i) hex += " 00";
    return MessageOf(1, {Session("2.2.2.2", 5), Hop("10.0.0.2"), TimeValues(), SenderTemplate("1.1.1.1", 3), hex});
}

RSVPSendRequest* Request(uint32_t instance, uint8_t flags)
{
    auto* r = new RSVPSendRequest();
    r->path = EmProto_EMultiComponentId(std::vector<uint32_t>{1, 2});
    r->instance = instance;
    r->flags = flags;
    return r;
}

TEST(RSVPXmitThread, BundlesWhatFitsTheMtu)
{
    const struct {
        const char* name;
        std::vector<unsigned> sizes;
        bool bundling;
        uint32_t mtu;
        std::vector<std::string> sent;  // "B<n>" a Bundle of n messages, else the message's size
        int bundles;
    } table[] = {
        {"five of 300 at MTU 1500: four, then one", {300, 300, 300, 300, 300}, true, 1500, {"B4", "300"}, 1},
        {"one frame alone", {300}, true, 1500, {"300"}, 0},
        {"a first frame over MTU - 40 alone", {1464, 100, 100}, true, 1500, {"1464", "B2"}, 1},
        {"no bundling", {300, 300}, false, 1500, {"300", "300"}, 0},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.name);
        XmitLab x;
        for (unsigned s : row.sizes) ASSERT_TRUE(x.Queue(Sized(s)));
        x.Activate(row.bundling, row.mtu);
        const auto sent = x.AwaitSent(row.sent.size());
        ASSERT_EQ(sent.size(), row.sent.size());
        for (std::size_t i = 0; i < sent.size(); ++i) {
            const EmProto_EBlob& p = sent[i].payload;
            if (row.sent[i][0] == 'B') {
                EXPECT_EQ(p[1], 12);
                EXPECT_EQ(p[0], 0x11);  // version 1, refresh-reduction capable
                EXPECT_EQ(p[4], 1);     // send TTL: the queue's
                EXPECT_EQ(sent[i].ttl, 1);
                EXPECT_FALSE(sent[i].routerAlert);
                EXPECT_EQ(ERSVP::Message::Checksum(p, 0, p.GetSize()), (p[2] << 8 | p[3]));
                const unsigned n = std::stoul(row.sent[i].substr(1));
                unsigned walked = 0;
                for (unsigned at = 8; at + 8 <= p.GetSize(); at += p[at + 6] << 8 | p[at + 7]) ++walked;
                EXPECT_EQ(walked, n);
            } else {
                EXPECT_EQ(std::to_string(p.GetSize()), row.sent[i]);
                EXPECT_EQ(p[1], 1);
                EXPECT_EQ(sent[i].ttl, 64);
            }
            EXPECT_EQ(sent[i].source.ToString(), "10.0.0.2");
            EXPECT_EQ(sent[i].destination.ToString(), "10.0.0.1");
        }
        EXPECT_EQ(x.Bundles(), row.bundles);
        // The handler hears of each Bundle under the queue's name.
        EXPECT_EQ(x.lab.services.Bundles(), std::vector<std::string>(static_cast<std::size_t>(row.bundles), kName));
    }
}

TEST(RSVPXmitThread, AFrameOverTheMtuIsSentWithAWarning)
{
    XmitLab x;
    ASSERT_TRUE(x.Queue(Sized(600)));
    x.Activate(true, 500);
    ASSERT_EQ(x.AwaitSent(1).size(), 1u);
    EXPECT_EQ(x.wire.Sent()[0].payload.GetSize(), 600u);
    EXPECT_NE(x.lab.tracer.Lines().find("Packet size more than MTU!!!!\n"), std::string::npos);
}

TEST(RSVPXmitThread, AFullQueueDropsFramesWithoutARequest)
{
    XmitLab x;
    const EmProto_EBlob m = Hello();
    for (std::size_t i = 0; i < RSVPXmitThread::kQueueLimit; ++i) ASSERT_TRUE(x.Queue(m));
    EXPECT_FALSE(x.Queue(m));
    EXPECT_FALSE(x.Queue(m));
    EXPECT_TRUE(x.Queue(m, 0, Request(1, 0)));
    EXPECT_EQ(x.lab.rsvp.GetTransmitThread().GetDroppedCount(), 2u);
    const std::string warned = "RSVP transmit queue 10.0.0.2-10.0.0.1 is full: messages are dropped\n";
    std::size_t at = x.lab.tracer.Lines().find(warned);
    EXPECT_NE(at, std::string::npos);
    EXPECT_EQ(x.lab.tracer.Lines().find(warned, at + 1), std::string::npos);  // once per burst
    x.Activate(false, 1500);
    EXPECT_EQ(x.AwaitSent(RSVPXmitThread::kQueueLimit + 1).size(), RSVPXmitThread::kQueueLimit + 1);
}

TEST(RSVPXmitThread, RequestsHearHowTheirSendWent)
{
    XmitLab x;
    x.wire.FailSends(1, ENETUNREACH);
    ASSERT_TRUE(x.Queue(Hello(), 0, Request(7, RSVPSendRequest::kReport)));
    ASSERT_TRUE(x.Queue(Hello(), 0, Request(8, 0)));  // sent, no report wanted
    ASSERT_TRUE(x.Queue(Hello(), 1, Request(9, RSVPSendRequest::kReport | RSVPSendRequest::kRateLimited)));
    x.Activate(false, 1500);
    EXPECT_TRUE(testsupport::Eventually([&] { return x.lab.services.Reports().size() == 2; }));
    EXPECT_EQ(x.lab.services.Reports(), (std::vector<std::string>{"7 -1 Packet Send Failed abort", "9 0  go on"}));
    EXPECT_NE(x.lab.tracer.Lines().find("Packet send with error code: " + std::to_string(ENETUNREACH) + "\n"),
              std::string::npos);
    EXPECT_NE(x.lab.tracer.Lines().find("Error while sending packet: exiting from Event Scheduler\n"),
              std::string::npos);
    EXPECT_EQ(x.wire.Sent().size(), 2u);
}

TEST(RSVPXmitThread, AReleasedQueueIsFreedOnceDrained)
{
    XmitLab x;
    RSVPXmitThread& thread = x.lab.rsvp.GetTransmitThread();
    ASSERT_TRUE(x.Queue(Hello()));
    ASSERT_TRUE(x.Queue(Hello()));
    ERSVP::NeighborTxContext* q = x.queue;
    x.queue = nullptr;
    x.lab.rsvp.ReleaseTransmitQueue(q);
    EXPECT_EQ(thread.GetQueueCount(), 1u);  // frames still queued
    {
        EmProto_EAutoLock guard(q->m_queueLock);
        q->m_active = true;
    }
    EXPECT_TRUE(testsupport::Eventually([&] { return thread.GetQueueCount() == 0; }));
    EXPECT_EQ(x.AwaitSent(2).size(), 2u);
    // An empty queue goes at once.
    ERSVP::NeighborTxContext* empty = x.lab.rsvp.CreateTransmitQueue();
    empty->AddReference();
    EXPECT_EQ(thread.GetQueueCount(), 1u);
    x.lab.rsvp.ReleaseTransmitQueue(empty);
    EXPECT_EQ(thread.GetQueueCount(), 0u);
}

// A queue released with messages it could not send (its neighbour never
// became active) goes with the thread, its messages and their requests
// with it (the address sanitizer's leak check sees it).
TEST(RSVPXmitThread, AQueueReleasedWithMessagesLeftGoesWithTheThread)
{
    XmitLab x;
    ASSERT_TRUE(x.Queue(Hello()));
    ASSERT_TRUE(x.Queue(Hello(), 0, Request(7, 0)));
    ERSVP::NeighborTxContext* q = x.queue;
    x.queue = nullptr;
    x.lab.rsvp.ReleaseTransmitQueue(q);
    EXPECT_EQ(x.lab.rsvp.GetTransmitThread().GetQueueCount(), 1u);
    EXPECT_TRUE(x.wire.Sent().empty());
}

TEST(RSVPXmitThread, SocketsAndTheHeadersTheySendWith)
{
    for (uint32_t portNumber : {0x0100u, 0x0101u}) {
        SCOPED_TRACE(portNumber);
        XmitLab x;
        x.port.SetPortNumber(portNumber);
        ASSERT_TRUE(x.Queue(Hello(), 1, nullptr, 1));
        ASSERT_TRUE(x.Queue(Path(), 0));
        x.Activate(false, 1500);
        const auto sent = x.AwaitSent(2);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_TRUE(sent[0].routerAlert);
        EXPECT_EQ(sent[0].ttl, 1);
        EXPECT_FALSE(sent[1].routerAlert);
        EXPECT_EQ(sent[1].ttl, 64);
        for (const auto& f : sent) {
            EXPECT_EQ(f.tos, 0xC0);
            EXPECT_EQ(f.flags, MSG_CONFIRM);
            // Not a port card's port (low byte 0): no interface binding;
            // else the name cut to 15 characters.
            EXPECT_EQ(f.device, portNumber == 0x0100u ? "" : "veth-rsvp-emula");
        }
        // The peer's raw socket reads what was sent.
        EXPECT_EQ(x.peer.OpenSockets(), 0);
    }
}

// A socket keeps what its last send set up: the next send with the same
// source, TTL and interface binds and sets nothing again.
TEST(RSVPXmitThread, ASocketIsSetUpAgainOnlyForWhatChanged)
{
    XmitLab x;
    x.port.SetPortNumber(0x0101u);
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 64));
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 64));
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 9));
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 9));
    x.Activate(false, 1500);
    const auto sent = x.AwaitSent(4);
    ASSERT_EQ(sent.size(), 4u);
    const uint8_t ttls[] = {64, 64, 9, 9};
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].ttl, ttls[i]);
        EXPECT_EQ(sent[i].source, Ip("10.0.0.2"));
        EXPECT_EQ(sent[i].device, "veth-rsvp-emula");
    }
    EXPECT_EQ(x.us.OptionCount(IPPROTO_IP, IP_TTL), 2);
    EXPECT_EQ(x.us.OptionCount(SOL_SOCKET, SO_REUSEADDR), 1);
    EXPECT_EQ(x.us.OptionCount(SOL_SOCKET, SO_BINDTODEVICE), 1);
}

// A failed step of the set-up is tried again on the next send.
TEST(RSVPXmitThread, ASetUpStepThatFailedIsTriedAgain)
{
    XmitLab x;
    x.wire.FailOption(IPPROTO_IP, IP_TTL, EPERM);
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 9));
    x.Activate(false, 1500);
    ASSERT_EQ(x.AwaitSent(1).size(), 1u);
    x.wire.FailOption(IPPROTO_IP, IP_TTL, 0);
    ASSERT_TRUE(x.Queue(Path(), 0, nullptr, 9));
    const auto sent = x.AwaitSent(2);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].ttl, 9);
    EXPECT_EQ(x.us.OptionCount(IPPROTO_IP, IP_TTL), 2);
    EXPECT_NE(x.lab.tracer.Lines().find("set TTL 9 with error code: " + std::to_string(EPERM) + "\n"),
              std::string::npos);
}

// Frames queued under a hold leave in batches while it lives and the rest
// as it ends; a hold inside another of the same thread changes nothing.
TEST(RSVPXmitThread, FramesQueuedUnderAHoldLeaveInBatches)
{
    XmitLab x;
    x.Activate(false, 1500);
    RSVPXmitThread& thread = x.lab.rsvp.GetTransmitThread();
    const std::size_t batch = RSVPXmitThread::SignalHold::kHeldFrames;
    {
        RSVPXmitThread::SignalHold hold(thread);
        {
            RSVPXmitThread::SignalHold inner(thread);
            for (std::size_t i = 0; i < batch; ++i) ASSERT_TRUE(x.Queue(Hello()));
        }
        EXPECT_EQ(x.AwaitSent(batch).size(), batch);
        for (std::size_t i = 0; i < 3; ++i) ASSERT_TRUE(x.Queue(Hello()));
    }
    EXPECT_EQ(x.AwaitSent(batch + 3).size(), batch + 3);
    // Without a hold each frame wakes the thread as before.
    ASSERT_TRUE(x.Queue(Hello()));
    EXPECT_EQ(x.AwaitSent(batch + 4).size(), batch + 4);
}

namespace {

// Queues `frames` Hellos on the lab's context for each Start it gets.
class QueueingListener : public EEventListener {
public:
    QueueingListener(XmitLab& lab, std::size_t frames) : m_lab(lab), m_frames(frames) {}
    bool ProcessEvent(EStateMachineEvent& event) override
    {
        if (event.GetType() == EStateMachineEvent::kDestroy) return false;
        if (event.GetType() == EStateMachineEvent::kStart) {
            for (std::size_t i = 0; i < m_frames; ++i) queued += m_lab.Queue(Hello()) ? 1 : 0;
        }
        return true;
    }
    void* GetEventKey(uint32_t level) override { return level <= 2 ? this : nullptr; }
    std::atomic<int> queued{0};

private:
    XmitLab& m_lab;
    std::size_t m_frames;
};

}  // namespace

// Frames queued by the events of a dispatcher's batch wake the thread as
// the batch ends, all of them: none is left behind, however the batches
// fall, and frames queued off a dispatcher still leave at once.
TEST(RSVPXmitThread, FramesQueuedByAnEventBatchAllLeaveAsItEnds)
{
    XmitLab x;
    x.Activate(false, 1500);
    constexpr int kListeners = 20;
    constexpr std::size_t kFramesEach = 7;
    EEventGenerator generator;
    ASSERT_TRUE(generator.Start(1, 2, 2, 100000));
    std::vector<QueueingListener*> listeners;
    for (int i = 0; i < kListeners; ++i) {
        listeners.push_back(new QueueingListener(x, kFramesEach));
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kAddListener, listeners.back(),
                                                   listeners.back(), 0, nullptr, 0));
    }
    for (QueueingListener* l : listeners) {
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kStart, l, l, 0, nullptr, 0));
    }
    const std::size_t total = kListeners * kFramesEach;
    EXPECT_EQ(x.AwaitSent(total).size(), total);
    for (QueueingListener* l : listeners) EXPECT_EQ(l->queued.load(), static_cast<int>(kFramesEach));
    ASSERT_TRUE(x.Queue(Hello()));
    EXPECT_EQ(x.AwaitSent(total + 1).size(), total + 1);
    for (QueueingListener* l : listeners) {
        generator.PostEvent(new EStateMachineEvent(EStateMachineEvent::kDestroy, l, l, 0, nullptr, 0));
    }
    generator.Stop();
}

TEST(RSVPTransmitSocket, PortCardOptionOnlyOnAPortCard)
{
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& us = wire.AddStack("10.0.0.2", 4);
    for (bool card : {false, true}) {
        EmProto_Settings::SetHostSideEffectsEnabled(card);
        RSVPTransmitSocket s(us);
        ASSERT_TRUE(s.Open(true, true));
    }
    EmProto_Settings::SetHostSideEffectsEnabled(false);
    EXPECT_EQ(us.OptionCount(SOL_SOCKET, RSVPTransmitSocket::kPortCardOption), 1);
    EXPECT_EQ(us.OptionCount(IPPROTO_IP, IP_OPTIONS), 2);
    EXPECT_EQ(us.OptionCount(IPPROTO_IP, IP_TOS), 2);
    EXPECT_EQ(us.OpenSockets(), 0);

    wire.FailOption(IPPROTO_IP, IP_TOS, EPERM);
    LockedTracer tracer;
    EmProto_ETrace trace("RSVP", &tracer);
    trace.SetLevel(kTraceError, false);
    RSVPTransmitSocket failing(us);
    EXPECT_FALSE(failing.Open(false, true, &trace));
    EXPECT_EQ(failing.GetDescriptor(), -1);
    EXPECT_NE(tracer.Lines().find("RSVP transmit socket: IP_TOS failed: Operation not permitted\n"), std::string::npos);
}

TEST(RSVPProtocol, QueueMessageWithoutADescriptorNeedsOneBound)
{
    XmitLab x;
    EXPECT_FALSE(x.lab.rsvp.QueueMessage(5, Hello(), x.queue, nullptr, Request(1, RSVPSendRequest::kReport)));
    EXPECT_NE(x.lab.tracer.Lines().find("Packet was not sent since listener is probably not started ( probably due "
                                      "to protocol interface being in disabled or down state).\n"),
              std::string::npos);
    RSVPDescriptor d;
    d.SetSource(Ip("10.0.0.2"));
    d.SetDestination(Ip("10.0.0.1"));
    d.SetTTL(9);
    ASSERT_TRUE(x.lab.rsvp.BindDescriptor(5, &d));
    EXPECT_TRUE(x.lab.rsvp.QueueMessage(5, Hello(), x.queue, nullptr, nullptr));
    x.Activate(false, 1500);
    const auto sent = x.AwaitSent(1);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ttl, 9);
}

}  // namespace

namespace {

// Rate limiter 6 paces messages sent for rate-limited requests, alone and
// in Bundles; the thread waits, on the manual clock, for the time it asks.
// The transmit thread is the clock's only sleeper here.
TEST(RSVPXmitThread, RateLimitedRequestsWaitForTheLimiter)
{
    for (bool bundling : {false, true}) {
        SCOPED_TRACE(bundling ? "bundled" : "alone");
        EmProto_Clock::ScopedManualClock clock;
        RSVPMemoryWire wire;
        RSVPMemoryWire::Stack& us = wire.AddStack("10.0.0.2", 4);
        RSVPTransmitSocket plain(us);
        ASSERT_TRUE(plain.Open(false, true));
        EPort port;
        port.SetStatsReportPeriod(0);  // the port's reporter would sleep on the clock too
        ASSERT_TRUE(port.RateLimitArm(RSVPXmitThread::kRateLimiter, 1000, 1));
        RSVP rsvp;
        rsvp.SetPlainSocket(&plain);
        ERSVP::NeighborTxContext* queue = rsvp.CreateTransmitQueue();
        queue->AddReference();
        queue->m_port = &port;
        RSVPDescriptor d;
        d.SetSource(Ip("10.0.0.2"));
        d.SetDestination(Ip("10.0.0.1"));
        for (uint32_t i = 1; i <= 2; ++i) {
            ASSERT_TRUE(rsvp.QueueMessage(0, Path(), queue, &d, Request(i, RSVPSendRequest::kRateLimited)));
        }
        // The thread passes over the inactive queue and waits between passes.
        ASSERT_TRUE(clock->WaitForSleepers(1));
        {
            EmProto_EAutoLock guard(queue->m_queueLock);
            queue->m_peerRefreshReductionCapable = bundling;
            queue->m_active = true;
        }
        clock->Advance(RSVPXmitThread::kIdlePassMs);
        ASSERT_TRUE(testsupport::Eventually([&] { return wire.Sent().size() == 1; }));
        // The second waits out the limiter's window.
        ASSERT_TRUE(clock->WaitForSleepers(1));
        EXPECT_EQ(wire.Sent().size(), 1u);
        clock->Advance(1000);
        ASSERT_TRUE(testsupport::Eventually([&] { return wire.Sent().size() == 2; }));
        // A Bundle takes only what the limiter lets through: a Bundle of
        // the first, then the second alone, the last one queued.
        const auto sent = wire.Sent();
        EXPECT_EQ(sent[0].payload[1], bundling ? 12 : 1);
        EXPECT_EQ(sent[1].payload[1], 1);
        rsvp.ReleaseTransmitQueue(queue);
    }
}

// What an LSP queued before its neighbour started goes out when the
// neighbour starts: the start ends the thread's idle wait, and no time has
// to pass (it waited for the next idle pass, which on a still clock never
// came).
TEST(RSVPXmitThread, FramesQueuedBeforeTheNeighbourStartsLeaveWhenItStarts)
{
    EmProto_Clock::ScopedManualClock clock;
    RSVPMemoryWire wire;
    RSVPMemoryWire::Stack& us = wire.AddStack("10.0.0.2", 4);
    RSVPTransmitSocket plain(us);
    ASSERT_TRUE(plain.Open(false, true));
    EPort port;
    port.SetStatsReportPeriod(0);  // the port's reporter would sleep on the clock too
    RSVP rsvp;
    rsvp.SetPlainSocket(&plain);
    ERSVP::NeighborTxContext* queue = rsvp.CreateTransmitQueue();
    queue->AddReference();
    queue->m_port = &port;
    RSVPDescriptor d;
    d.SetSource(Ip("10.0.0.2"));
    d.SetDestination(Ip("10.0.0.1"));
    ASSERT_TRUE(rsvp.QueueMessage(0, Path(), queue, &d, nullptr));
    ASSERT_TRUE(clock->WaitForSleepers(1));
    EXPECT_TRUE(wire.Sent().empty());
    {
        EmProto_EAutoLock guard(queue->m_queueLock);
        queue->m_active = true;
    }
    queue->m_wake();
    EXPECT_TRUE(testsupport::Eventually([&] { return wire.Sent().size() == 1; }));
    rsvp.ReleaseTransmitQueue(queue);
}

}  // namespace

namespace rsvpxmitburst {

// The IPv4 identification counts on across the process's sends, and the
// header checksum with it: both are masked ("...."), the rest pinned.
std::string HexOf(const unsigned char* bytes, std::size_t length, bool masked)
{
    static const char kDigits[] = "0123456789abcdef";
    std::string text;
    for (std::size_t i = 0; i < length; ++i) {
        if (masked && (i == 4 || i == 5 || i == 10 || i == 11)) {
            text += "..";
            continue;
        }
        text += kDigits[bytes[i] >> 4];
        text += kDigits[bytes[i] & 0xF];
    }
    return text;
}

// 0: a Hello, else a Path padded to that size.
EmProto_EBlob BurstMessage(unsigned size)
{
    return size == 0 ? Hello() : Sized(size);
}

// One datagram the peer reads: its IPv4 header (and a Bundle's common
// header) pinned, then the messages it carries, by their place in the burst.
struct Datagram {
    const char* header;
    std::vector<std::size_t> messages;
};

// A burst of frames queued at once on one neighbour's context, and what
// the peer's raw socket reads of it, in the order read.
struct BurstCase {
    const char* name;
    bool bundling;
    std::vector<unsigned> sizes;
    uint8_t socket;
    uint8_t ttl;
    std::vector<Datagram> read;
};

class XmitBurstGolden : public ::testing::TestWithParam<BurstCase> {};

TEST_P(XmitBurstGolden, ThePeerReadsEachDatagramInQueueOrder)
{
    const BurstCase& c = GetParam();
    XmitLab x;
    const int fd = x.peer.Open();
    ASSERT_GE(fd, 0);
    const int big = 2500000;
    ASSERT_EQ(0, x.peer.SetOption(fd, SOL_SOCKET, SO_RCVBUF, &big, sizeof big));
    std::vector<std::string> messages;
    for (unsigned size : c.sizes) {
        const EmProto_EBlob bytes = BurstMessage(size);
        messages.push_back(HexOf(bytes.GetData(), bytes.GetSize(), false));
        ASSERT_TRUE(x.Queue(bytes, c.socket, nullptr, c.ttl));
    }
    std::vector<std::string> want;
    for (const Datagram& d : c.read) {
        std::string text = d.header;
        for (std::size_t m : d.messages) text += messages.at(m);
        want.push_back(text);
    }
    // Queued while the neighbour is not started: the burst waits whole.
    x.Activate(c.bundling, 1500);
    x.AwaitSent(want.size());
    std::vector<std::string> read;
    std::vector<unsigned char> buffer(65535);
    while (read.size() < want.size()) {
        short returned = 0;
        if (x.peer.Poll(fd, POLLIN, returned, 5000) == 0) break;
        iovec io{buffer.data(), buffer.size()};
        msghdr message{};
        message.msg_iov = &io;
        message.msg_iovlen = 1;
        const ssize_t got = x.peer.ReceiveMessage(fd, &message, 0);
        ASSERT_GT(got, 0);
        read.push_back(HexOf(buffer.data(), static_cast<std::size_t>(got), true));
    }
    short returned = 0;
    EXPECT_EQ(0, x.peer.Poll(fd, POLLIN, returned, 0));
    EXPECT_EQ(read, want);
    const std::vector<RSVPMemoryWire::Frame> sent = x.wire.Sent();
    ASSERT_EQ(sent.size(), want.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        EXPECT_EQ(HexOf(sent[i].datagram.GetData(), sent[i].datagram.GetSize(), true), want[i]) << i;
    }
}

const char* const kPlain40 = "45c00028....0000402e....0a0000020a000001";
const char* const kAlertTtl1 = "46c0002c....0000012e....0a0000020a00000194040000";

const BurstCase kBursts[] = {
    {"HellosOnThePlainSocket", false, {0, 0, 0, 0, 0}, 0, 64,
     {{kPlain40, {0}}, {kPlain40, {1}}, {kPlain40, {2}}, {kPlain40, {3}}, {kPlain40, {4}}}},
    {"HellosWithRouterAlertAndTtlOne", false, {0, 0, 0}, 1, 1,
     {{kAlertTtl1, {0}}, {kAlertTtl1, {1}}, {kAlertTtl1, {2}}}},
    {"PathsOfMixedSizes", false, {100, 0, 180, 100}, 0, 64,
     {{"45c00078....0000402e....0a0000020a000001", {0}},
      {kPlain40, {1}},
      {"45c000c8....0000402e....0a0000020a000001", {2}},
      {"45c00078....0000402e....0a0000020a000001", {3}}}},
    {"ABundleOfFour", true, {100, 100, 100, 100}, 0, 64,
     {{"45c001ac....0000012e....0a0000020a000001110cec5b01000198", {0, 1, 2, 3}}}},
    {"BundlesCutByTheMtu", true, std::vector<unsigned>(20, 200), 0, 64,
     {{"45c00594....0000012e....0a0000020a000001110ce87301000580", {0, 1, 2, 3, 4, 5, 6}},
      {"45c00594....0000012e....0a0000020a000001110ce87301000580", {7, 8, 9, 10, 11, 12, 13}},
      {"45c004cc....0000012e....0a0000020a000001110ce93b010004b8", {14, 15, 16, 17, 18, 19}}}},
};

INSTANTIATE_TEST_SUITE_P(RSVPXmitBurst, XmitBurstGolden, ::testing::ValuesIn(kBursts),
                         [](const ::testing::TestParamInfo<BurstCase>& p) { return std::string(p.param.name); });

}  // namespace rsvpxmitburst
