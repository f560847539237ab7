// The transmit side of one RSVP-TE handler. The state machines queue their
// encoded messages on their neighbour's transmit context; RSVPXmitThread
// serves the contexts in turn and sends each message, or several messages
// of one context packed into a Bundle (RFC 2961 section 3), on one of two
// raw sockets: RSVPTransmitSocket 0 plain, 1 with the Router Alert option
// (RFC 2113). The kernel builds the IP header: the socket is bound to the
// message's source, its TTL set and, on a port card, bound to the port's
// interface. A message sent for an event-scheduler request reports its
// outcome to the handler.
//
// Locks, in this order: the thread's lock (the context list) before a
// context's queue lock; the thread's lock before a socket's lock. The
// thread's lock is held only while frames are picked, never across a
// rate-limit sleep or a send; a queue lock and a socket lock are never held
// together.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "eClock.h"
#include "eEventDispatcher.h"
#include "eIPAddress.h"
#include "ePortable.h"
#include "eRSVPNeighborTxContext.h"
#include "eRSVPOutgoingPacket.h"
#include "eRSVPRawIP.h"
#include "eRSVPSendRequest.h"
#include "eThreadObject.h"

class EmProto_ETrace;
class EPort;

namespace EmProto_eHal {
namespace Protocol {

class RSVPPacketServices;

// One raw IPv4 socket of protocol 46 that the transmit thread sends on.
class RSVPTransmitSocket {
public:
    static constexpr int kTos = 0xC0;  // Internetwork control (RFC 2474 class selector 6)
    static constexpr int kReceiveBufferSize = 2500000;
    // Socket-level option of the port card's kernel; elsewhere it is SO_TXTIME.
    static constexpr int kPortCardOption = 61;

    explicit RSVPTransmitSocket(RSVPRawIP& sockets = KernelRawIP());
    ~RSVPTransmitSocket();
    RSVPTransmitSocket(const RSVPTransmitSocket&) = delete;
    RSVPTransmitSocket& operator=(const RSVPTransmitSocket&) = delete;

    // Opens the socket (closing the one before); false when a step failed,
    // traced at ERROR on `trace`.
    bool Open(bool routerAlert, bool smallReceiveBuffer, EmProto_ETrace* trace = nullptr);
    int GetDescriptor() const { return m_fd; }
    RSVPRawIP& Sockets() { return m_sockets; }
    EmProto_ELock& GetLock() { return m_lock; }

    // What a send last set up on the socket, so that the next send with the
    // same source, TTL and interface sets nothing again. Under the lock;
    // forgotten when the socket is opened again.
    struct SetUp {
        bool reuse = false;
        bool bound = false;
        EmProto_EIPAddress source;
        int ttl = -1;
        bool onDevice = false;
        std::string device;
    };
    SetUp& GetSetUp() { return m_setUp; }

private:
    RSVPRawIP& m_sockets;
    int m_fd = -1;
    EmProto_ELock m_lock;  // held while one message is bound, set up and sent
    SetUp m_setUp;
};

class RSVPXmitThread : public EmProto_EThreadObject {
public:
    // Frames a context holds, beyond which frames without a request are dropped.
    static constexpr std::size_t kQueueLimit = 5000;
    // Room a Bundle keeps below the MTU for the IP header and its options.
    static constexpr uint32_t kBundleOverhead = 40;
    static constexpr int kRateLimiter = 6;
    static constexpr int kBundleStatistic = 30;  // "RSVP-TE Bundle Messages Tx"
    static constexpr int kSendWaitSeconds = 5;
    // A pass that took nothing while frames wait in inactive contexts waits
    // this long before passing again.
    static constexpr uint64_t kIdlePassMs = 10;

    RSVPXmitThread();
    ~RSVPXmitThread() override;

    void SetPlainSocket(RSVPTransmitSocket* socket) { m_sockets[0] = socket; }
    void SetRouterAlertSocket(RSVPTransmitSocket* socket) { m_sockets[1] = socket; }
    void SetHandler(RSVPPacketServices* handler) { m_handler = handler; }
    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    // SO_BROADCAST on both sockets, once.
    void EnableBroadcast();

    ERSVP::NeighborTxContext* CreateQueue();
    // Gives back one reference; the last one frees the context, at once
    // when it is empty, else once the thread has drained it.
    void ReleaseQueue(ERSVP::NeighborTxContext* queue);
    // Queues a copy of the bytes; takes the request. False when the frame
    // was dropped because the context is full (a frame with a request is
    // always queued).
    bool Enqueue(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination, uint8_t ttl,
                 const unsigned char* bytes, unsigned length, uint8_t socket, ERSVP::NeighborTxContext* queue,
                 RSVPSendRequest* request);

    std::size_t GetQueueCount();
    uint64_t GetDroppedCount() const { return m_dropped.load(); }

    // While one lives on a thread, the frames that thread queues on
    // `thread` wake it once per kHeldFrames and once more as the hold ends,
    // instead of once each: a pass that queues many messages hands them on
    // in batches. A hold inside another of the same thread changes nothing.
    class SignalHold {
    public:
        static constexpr std::size_t kHeldFrames = 64;
        explicit SignalHold(RSVPXmitThread& thread);
        ~SignalHold();
        SignalHold(const SignalHold&) = delete;
        SignalHold& operator=(const SignalHold&) = delete;

    private:
        friend class RSVPXmitThread;
        void Release();
        RSVPXmitThread* m_thread = nullptr;  // null: an outer hold holds
        SignalHold* m_outer = nullptr;
        std::size_t m_held = 0;
    };


    // The default wake-up, with the signals posted and not yet waited for
    // counted: a wait that finds none ends the open burst first, so that
    // what it sent reaches the peer while this thread sleeps.
    void Signal(bool flag = false) override;
    void WaitForSignal(bool flag = false) override;

protected:
    void Run() override;
    void OnExit() override;

private:
    // What a send needs of its context, copied while the context is locked.
    struct Target {
        EPort* port = nullptr;
        uint32_t mtu = 0;
        std::string interfaceName;
    };
    // Frames taken from one context in one step; `wait` is a rate-limit
    // wait to make after them.
    struct Pick {
        std::vector<ERSVP::OutgoingPacket*> frames;
        bool bundle = false;
        uint64_t waitMs = 0;
        Target target;
        EmProto_EIPAddress source, destination;
        uint32_t ttl = 0;
        std::string name;
    };
    // Under the thread lock: frames of the context at `index`, or none;
    // `freed` when the context was released and is drained (it left the list).
    bool PickFrom(std::size_t index, Pick& pick, bool& freed);
    // Under the context's queue lock.
    void Take(ERSVP::NeighborTxContext& queue, Pick& pick);
    void SendBundle(Pick& pick);
    // Sends one frame and answers its requests; frees it.
    void Send(ERSVP::OutgoingPacket* frame, const Target& target, bool bundle);
    bool SendOn(RSVPTransmitSocket& socket, ERSVP::OutgoingPacket& frame, const Target& target, bool bundle);
    void Report(ERSVP::OutgoingPacket& frame, bool sent);
    void Trace(int level, const std::string& text);
    // One signal per frame queued, or counted by this thread's hold, or
    // left for the end of the event batch this thread is handling.
    void SignalQueued();
    // The signals of frames queued by event handling, given at the end of
    // the batches that queued them: one wake for a batch's messages.
    class BatchSignals : public EEventBatchEnd {
    public:
        explicit BatchSignals(RSVPXmitThread& thread) : m_thread(thread) {}
        void BatchEnded() override;
        std::atomic<std::size_t> m_count{0};

    private:
        RSVPXmitThread& m_thread;
    };
    BatchSignals m_batchSignals{*this};
    void NoteDrop(ERSVP::NeighborTxContext* queue);
    void EndDropBurst(ERSVP::NeighborTxContext* queue);
    // A packet to fill, a sent one if one is kept (its bytes' allocation
    // with it), else a new one; and a sent packet given back, its
    // attachments freed. A refresh sends its messages one by one at a
    // steady pace: a packet and its bytes allocated on a dispatcher and
    // freed on this thread for each cost more than the queueing itself.
    ERSVP::OutgoingPacket* NewPacket();
    void Recycle(ERSVP::OutgoingPacket* frame);
    static constexpr std::size_t kKeptPackets = 256;
    // A burst of sends on the sockets' stacks (RSVPRawIP::BeginSendBurst),
    // open while this thread finds frames waiting; only the thread's own
    // pass opens and closes it.
    void OpenBurst();
    void CloseBurst();
    // Frames in an active context, which a pass right behind this one sends.
    bool FramesWaiting();
    bool m_burst = false;
    RSVPRawIP* m_burstOn[2] = {nullptr, nullptr};
    // Datagrams sent in the open burst; at kBurstFrames it is ended and a
    // new one opened.
    std::size_t m_burstFrames = 0;
    std::atomic<int64_t> m_signals{0};  // posted, less those waited for
    static constexpr std::size_t kBurstFrames = 32;

    bool m_broadcast = false;
    RSVPTransmitSocket* m_sockets[2] = {nullptr, nullptr};  // not owned
    std::vector<ERSVP::NeighborTxContext*> m_queues;        // owned; guarded by the object lock
    EmProto_ETrace* m_trace = nullptr;                      // not owned
    RSVPPacketServices* m_handler = nullptr;                // not owned
    std::atomic<uint64_t> m_dropped{0};
    EmProto_Clock::Interrupt m_activated;  // raised when a context becomes active
    std::mutex m_dropLock;                                 // guards m_dropBursts
    std::map<ERSVP::NeighborTxContext*, bool> m_dropBursts;  // contexts dropping now
    std::atomic<bool> m_anyBurst{false};
    std::mutex m_keptLock;                         // guards m_kept
    std::vector<ERSVP::OutgoingPacket*> m_kept;    // owned; at most kKeptPackets
};

}  // namespace Protocol
}  // namespace EmProto_eHal
