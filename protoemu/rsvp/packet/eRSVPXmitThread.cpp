#include "eRSVPXmitThread.h"

#include <net/if.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "ePort.h"
#include "eRSVPBundle.h"
#include "eRSVPPacketServices.h"
#include "eSettings.h"
#include "eTrace.h"

namespace EmProto_eHal {
namespace Protocol {

namespace {

std::string Format(const char* format, unsigned a, unsigned b = 0)
{
    char text[128];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

sockaddr_in SocketAddress(const EmProto_EIPAddress& a)
{
    sockaddr_in s{};
    s.sin_family = AF_INET;
    std::memcpy(&s.sin_addr, a.GetAddressBytes(), 4);
    return s;
}

bool WantsRateLimit(const ERSVP::OutgoingPacket& frame)
{
    for (const RSVPSendRequest* r : frame.GetAttachments()) {
        if ((r->flags & RSVPSendRequest::kRateLimited) != 0) return true;
    }
    return false;
}

}  // namespace

// --- sockets ---------------------------------------------------------------------------

RSVPTransmitSocket::RSVPTransmitSocket(RSVPRawIP& sockets) : m_sockets(sockets) {}

RSVPTransmitSocket::~RSVPTransmitSocket()
{
    if (m_fd >= 0) m_sockets.Close(m_fd);
}

bool RSVPTransmitSocket::Open(bool routerAlert, bool smallReceiveBuffer, EmProto_ETrace* trace)
{
    if (m_fd >= 0) m_sockets.Close(m_fd);
    m_setUp = SetUp();
    m_fd = m_sockets.Open();
    // RFC 2113: option type 148, length 4, value 0.
    static const unsigned char kRouterAlert[4] = {0x94, 0x04, 0x00, 0x00};
    const int tos = kTos;
    const int buffer = smallReceiveBuffer ? 0 : kReceiveBufferSize;
    const char* failed = nullptr;
    if (m_fd < 0) {
        failed = "socket";
    } else if (m_sockets.SetNonBlocking(m_fd) != 0) {
        failed = "non-blocking mode";
    } else if (routerAlert && m_sockets.SetOption(m_fd, IPPROTO_IP, IP_OPTIONS, kRouterAlert, sizeof kRouterAlert) != 0) {
        failed = "IP_OPTIONS";
    } else if (m_sockets.SetOption(m_fd, IPPROTO_IP, IP_TOS, &tos, sizeof tos) != 0) {
        failed = "IP_TOS";
    } else if (m_sockets.SetOption(m_fd, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer) != 0) {
        failed = "SO_RCVBUF";
    }
    if (failed == nullptr) {
        // Only the port card's kernel knows this option; a stock kernel
        // would read it as SO_TXTIME.
        if (EmProto_Settings::HostSideEffectsEnabled()) {
            const int one = 1;
            m_sockets.SetOption(m_fd, SOL_SOCKET, kPortCardOption, &one, sizeof one);
        }
        return true;
    }
    const int error = errno;
    if (trace != nullptr) {
        trace->TraceString(kTraceError, std::string("RSVP transmit socket: ") + failed +
                                            " failed: " + std::strerror(error) + "\n");
    }
    if (m_fd >= 0) m_sockets.Close(m_fd);
    m_fd = -1;
    return false;
}

// --- queues ----------------------------------------------------------------------------

RSVPXmitThread::RSVPXmitThread() : EmProto_EThreadObject("RSVPXmitThread") {}

RSVPXmitThread::~RSVPXmitThread()
{
    Stop();
    // What is left was released with messages it never got to send: no
    // one sends them now.
    for (ERSVP::NeighborTxContext* queue : m_queues) {
        for (ERSVP::OutgoingPacket* frame : queue->m_queue) delete frame;
        queue->m_queue.clear();
        delete queue;
    }
    m_queues.clear();
    for (ERSVP::OutgoingPacket* frame : m_kept) delete frame;
    m_kept.clear();
}

ERSVP::OutgoingPacket* RSVPXmitThread::NewPacket()
{
    {
        std::lock_guard<std::mutex> guard(m_keptLock);
        if (!m_kept.empty()) {
            ERSVP::OutgoingPacket* frame = m_kept.back();
            m_kept.pop_back();
            return frame;
        }
    }
    return new ERSVP::OutgoingPacket();
}

void RSVPXmitThread::Recycle(ERSVP::OutgoingPacket* frame)
{
    frame->Reuse();
    {
        std::lock_guard<std::mutex> guard(m_keptLock);
        if (m_kept.size() < kKeptPackets) {
            m_kept.push_back(frame);
            return;
        }
    }
    delete frame;
}

void RSVPXmitThread::Trace(int level, const std::string& text)
{
    if (m_trace != nullptr) m_trace->TraceString(level, text);
}

void RSVPXmitThread::EnableBroadcast()
{
    if (m_broadcast) return;
    const int one = 1;
    for (RSVPTransmitSocket* s : m_sockets) {
        if (s != nullptr) s->Sockets().SetOption(s->GetDescriptor(), SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
    }
    m_broadcast = true;
}

ERSVP::NeighborTxContext* RSVPXmitThread::CreateQueue()
{
    auto* queue = new ERSVP::NeighborTxContext();
    queue->m_wake = [this] { m_activated.Raise(); };
    LockObject();
    m_queues.push_back(queue);
    UnlockObject();
    return queue;
}

std::size_t RSVPXmitThread::GetQueueCount()
{
    LockObject();
    const std::size_t n = m_queues.size();
    UnlockObject();
    return n;
}

void RSVPXmitThread::ReleaseQueue(ERSVP::NeighborTxContext* queue)
{
    if (queue->Release() != 0) return;
    bool free = false;
    LockObject();
    queue->m_queueLock.Lock();
    if (queue->m_queue.empty()) {
        for (auto it = m_queues.begin(); it != m_queues.end(); ++it) {
            if (*it == queue) {
                m_queues.erase(it);
                free = true;
                break;
            }
        }
    } else {
        queue->m_orphaned = true;
    }
    queue->m_queueLock.Unlock();
    UnlockObject();
    if (free) {
        EndDropBurst(queue);
        delete queue;
    }
}

bool RSVPXmitThread::Enqueue(const EmProto_EIPAddress& source, const EmProto_EIPAddress& destination, uint8_t ttl,
                             const unsigned char* bytes, unsigned length, uint8_t socket,
                             ERSVP::NeighborTxContext* queue, RSVPSendRequest* request)
{
    ERSVP::OutgoingPacket* frame = NewPacket();
    frame->SetBytes(bytes, length);
    frame->SetDestination(destination);
    frame->SetSource(source);
    frame->SetTtl(ttl);
    frame->m_socketSelector = socket;
    if (request != nullptr) frame->Attach(request);
    queue->m_queueLock.Lock();
    // Messages tied to a client's request are never dropped by the cap.
    const bool queued = queue->m_queue.size() < kQueueLimit || request != nullptr;
    if (queued) queue->Enqueue(frame);
    queue->m_queueLock.Unlock();
    if (!queued) {
        delete frame;
        NoteDrop(queue);
        return false;
    }
    if (m_anyBurst.load()) EndDropBurst(queue);
    SignalQueued();
    return true;
}

namespace {
// The innermost hold of this thread.
thread_local RSVPXmitThread::SignalHold* t_hold = nullptr;
}  // namespace

RSVPXmitThread::SignalHold::SignalHold(RSVPXmitThread& thread)
{
    for (SignalHold* h = t_hold; h != nullptr; h = h->m_outer) {
        if (h->m_thread == &thread) return;
    }
    m_thread = &thread;
    m_outer = t_hold;
    t_hold = this;
}

RSVPXmitThread::SignalHold::~SignalHold()
{
    if (m_thread == nullptr) return;
    Release();
    t_hold = m_outer;
}

void RSVPXmitThread::SignalHold::Release()
{
    // The first post wakes the thread; the others find it awake.
    for (; m_held != 0; --m_held) m_thread->Signal();
}

void RSVPXmitThread::SignalQueued()
{
    for (SignalHold* h = t_hold; h != nullptr; h = h->m_outer) {
        if (h->m_thread != this) continue;
        if (++h->m_held >= SignalHold::kHeldFrames) h->Release();
        return;
    }
    // Counted before the hook can run, so that no flush misses it.
    m_batchSignals.m_count.fetch_add(1);
    if (EEventDeferToBatchEnd(&m_batchSignals)) return;
    m_batchSignals.BatchEnded();
}

void RSVPXmitThread::BatchSignals::BatchEnded()
{
    // The first post wakes the thread; the others find it awake. Whichever
    // thread's batch ends first posts what every thread counted by then.
    for (std::size_t n = m_count.exchange(0); n != 0; --n) m_thread.Signal();
}

void RSVPXmitThread::NoteDrop(ERSVP::NeighborTxContext* queue)
{
    ++m_dropped;
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(m_dropLock);
        first = m_dropBursts.emplace(queue, true).second;
        m_anyBurst = true;
    }
    if (first) {
        Trace(kTraceWarning, "RSVP transmit queue " + queue->m_name + " is full: messages are dropped\n");
    }
}

void RSVPXmitThread::EndDropBurst(ERSVP::NeighborTxContext* queue)
{
    std::lock_guard<std::mutex> guard(m_dropLock);
    m_dropBursts.erase(queue);
    m_anyBurst = !m_dropBursts.empty();
}

// --- the pass --------------------------------------------------------------------------

bool RSVPXmitThread::PickFrom(std::size_t index, Pick& pick, bool& freed)
{
    ERSVP::NeighborTxContext* queue = m_queues[index];
    freed = false;
    queue->m_queueLock.Lock();
    if (queue->m_active && !queue->m_queue.empty()) Take(*queue, pick);
    // A released context goes as soon as it is drained.
    const bool drained = queue->m_queue.empty() && queue->m_orphaned;
    queue->m_queueLock.Unlock();
    if (drained) {
        m_queues.erase(m_queues.begin() + static_cast<std::ptrdiff_t>(index));
        EndDropBurst(queue);
        delete queue;
        freed = true;
    }
    return !pick.frames.empty() || pick.waitMs != 0;
}

void RSVPXmitThread::Take(ERSVP::NeighborTxContext& queue, Pick& pick)
{
    pick.target.port = queue.m_port;
    pick.target.mtu = queue.m_mtu;
    pick.target.interfaceName = queue.m_interfaceName;
    const uint32_t mtu = queue.m_mtu;
    ERSVP::OutgoingPacket* first = queue.m_queue.front();
    pick.bundle = queue.m_peerRefreshReductionCapable && queue.m_queue.size() >= 2 &&
                  first->GetBytes().GetSize() + kBundleOverhead <= mtu;
    if (!pick.bundle) {
        pick.frames.push_back(first);
        queue.PopQueued();
        return;
    }
    pick.source = queue.m_localAddress;
    pick.destination = queue.m_neighborAddress;
    pick.ttl = queue.m_bundleTtl;
    pick.name = queue.m_name;
    uint32_t counted = kBundleOverhead;
    for (auto it = queue.m_queue.begin(); it != queue.m_queue.end();) {
        ERSVP::OutgoingPacket* frame = *it;
        const uint32_t size = frame->GetBytes().GetSize();
        if (!pick.frames.empty() && mtu - counted < size) break;
        uint32_t waitMs = 0;
        if (WantsRateLimit(*frame) && pick.target.port != nullptr &&
            !pick.target.port->RateLimitCheck(kRateLimiter, waitMs)) {
            pick.waitMs = waitMs == 0 ? 1 : waitMs;
            break;
        }
        pick.frames.push_back(frame);
        counted += size;
        it = queue.EraseQueued(it);
    }
}

void RSVPXmitThread::OpenBurst()
{
    if (m_burst) return;
    m_burst = true;
    for (std::size_t i = 0; i < 2; ++i) {
        RSVPRawIP* io = m_sockets[i] != nullptr ? &m_sockets[i]->Sockets() : nullptr;
        // Both sockets are mostly of one stack: its burst is opened once.
        if (i == 1 && m_burstOn[0] == io) io = nullptr;
        m_burstOn[i] = io;
        if (io != nullptr) io->BeginSendBurst();
    }
}

void RSVPXmitThread::CloseBurst()
{
    if (!m_burst) return;
    m_burst = false;
    m_burstFrames = 0;
    for (RSVPRawIP*& io : m_burstOn) {
        if (io != nullptr) io->EndSendBurst();
        io = nullptr;
    }
}

void RSVPXmitThread::Signal(bool flag)
{
    // Counted before the post: a wait that sees the count also finds the post.
    m_signals.fetch_add(1);
    EmProto_EThreadObject::Signal(flag);
}

void RSVPXmitThread::WaitForSignal(bool flag)
{
    // None posted: the wait sleeps until the next queueing. Only this
    // thread waits, so a count above zero is a post it will find.
    if (m_signals.fetch_sub(1) <= 0) CloseBurst();
    EmProto_EThreadObject::WaitForSignal(flag);
}

bool RSVPXmitThread::FramesWaiting()
{
    bool waiting = false;
    LockObject();
    for (ERSVP::NeighborTxContext* q : m_queues) {
        q->m_queueLock.Lock();
        waiting = q->m_active && !q->m_queue.empty();
        q->m_queueLock.Unlock();
        if (waiting) break;
    }
    UnlockObject();
    return waiting;
}

void RSVPXmitThread::Run()
{
    // The frames of one pass and of the passes right behind it, while
    // frames are waiting, are one burst: the peer's reader is woken once
    // for them, not once a frame. It ends before any wait of this thread.
    OpenBurst();
    bool tookAny = false;
    bool waiting = false;  // frames wait in contexts that are not served now
    std::size_t index = 0;
    for (;;) {
        Pick pick;
        bool freed = false;
        LockObject();
        const bool more = index < m_queues.size();
        if (more) {
            PickFrom(index, pick, freed);
            if (!freed && pick.frames.empty()) {
                ERSVP::NeighborTxContext* q = m_queues[index];
                q->m_queueLock.Lock();
                waiting = waiting || !q->m_queue.empty();
                q->m_queueLock.Unlock();
            }
        }
        UnlockObject();
        if (!more) break;
        if (!freed) ++index;
        // Each frame after the pass's first stands for a signal of its own.
        for (std::size_t i = 0; i < pick.frames.size(); ++i) {
            if (tookAny || i != 0) WaitForSignal();
        }
        if (!pick.frames.empty()) tookAny = true;
        if (pick.bundle) {
            SendBundle(pick);
        } else if (!pick.frames.empty()) {
            Send(pick.frames.front(), pick.target, false);
        }
        // A long burst is handed on in parts: the peer's reader drains
        // one while the next is sent, and its socket's buffer never has to
        // hold more than a part.
        if (!pick.frames.empty() && ++m_burstFrames >= kBurstFrames) {
            CloseBurst();
            OpenBurst();
        }
        if (pick.waitMs != 0) {
            CloseBurst();
            EmProto_Clock::SleepMs(pick.waitMs);
            OpenBurst();
        }
    }
    if (!tookAny || !FramesWaiting()) CloseBurst();
    if (!tookAny) {
        // The signal that started this pass stands for a frame still queued
        // (or for the stop): give it back for the next pass.
        // Frames wait in a context whose neighbour has not started: the
        // next pass comes when one starts, at the latest after the idle gap.
        if (waiting && !IsStopping()) EmProto_Clock::SleepMs(kIdlePassMs, m_activated);
        m_activated.Clear();
        Signal();
    }
}

void RSVPXmitThread::SendBundle(Pick& pick)
{
    if (pick.frames.empty()) return;
    ERSVP::Bundle bundle;
    ERSVP::Bundle::Packets packets;
    auto* frame = new ERSVP::OutgoingPacket();
    for (ERSVP::OutgoingPacket* f : pick.frames) {
        packets.push_back(f->GetBytes());
        // The Bundle carries the requests of every message it holds.
        for (RSVPSendRequest* r : f->GetAttachments()) frame->Attach(r);
        f->GetAttachments().clear();
        delete f;
    }
    bundle.SetTTL(static_cast<uint8_t>(pick.ttl));
    bundle.SetPackets(std::move(packets));
    EmProto_EBlob encoded;
    bundle.EncodeBundle(encoded, 0, false);
    if (m_trace != nullptr && m_trace->IsLevelEnabled(kTraceDebug)) {
        std::unique_ptr<ERSVP::Message> decoded;
        ERSVP::Message::DecodeMessage(encoded, 0, decoded, nullptr);
        if (auto* b = dynamic_cast<ERSVP::Bundle*>(decoded.get())) {
            b->Decode(encoded, ERSVP::Message::kHeaderLength, nullptr);
            m_trace->TraceString(kTraceDebug, b->ToString());
        }
    }
    if (m_trace != nullptr && m_trace->IsLevelEnabled(kTraceLowDebug)) {
        m_trace->TraceString(kTraceLowDebug, "RSVP Bundle Packet Hex Dump:: \n");
        m_trace->TraceString(kTraceLowDebug, encoded.HexDump());
        m_trace->TraceString(kTraceLowDebug, "\n");
    }
    frame->CopyBytes(encoded);
    frame->SetSource(pick.source);
    frame->SetDestination(pick.destination);
    frame->SetTtl(static_cast<uint8_t>(pick.ttl));
    frame->m_socketSelector = 0;
    if (pick.target.port != nullptr) pick.target.port->SetRSVPStatValue(pick.name, kBundleStatistic, 1);
    if (m_handler != nullptr) m_handler->CountBundleSent(pick.name);
    Send(frame, pick.target, true);
}

void RSVPXmitThread::Send(ERSVP::OutgoingPacket* frame, const Target& target, bool bundle)
{
    if (frame->GetBytes().GetSize() > target.mtu && m_trace != nullptr && m_trace->IsLevelEnabled(kTraceWarning)) {
        m_trace->TraceString(kTraceWarning, "Packet size more than MTU!!!!\n");
    }
    RSVPTransmitSocket* socket = m_sockets[frame->m_socketSelector != 0 ? 1 : 0];
    bool sent = false;
    if (socket != nullptr) {
        EmProto_EAutoLock guard(socket->GetLock());
        sent = SendOn(*socket, *frame, target, bundle);
    }
    Report(*frame, sent);
    Recycle(frame);
}

bool RSVPXmitThread::SendOn(RSVPTransmitSocket& socket, ERSVP::OutgoingPacket& frame, const Target& target,
                            bool bundle)
{
    RSVPRawIP& io = socket.Sockets();
    const int fd = socket.GetDescriptor();
    RSVPTransmitSocket::SetUp& setUp = socket.GetSetUp();
    // Port number with a zero low byte: not a port card's port.
    if (target.port != nullptr && (target.port->GetPortNumber() & 0xFF) != 0 &&
        !(setUp.onDevice && setUp.device == target.interfaceName)) {
        char name[IFNAMSIZ] = {};
        std::strncpy(name, target.interfaceName.c_str(), IFNAMSIZ - 1);
        setUp.onDevice = false;
        if (io.SetOption(fd, SOL_SOCKET, SO_BINDTODEVICE, name, sizeof name) != 0) {
            const int error = errno;
            char text[96];
            std::snprintf(text, sizeof text, "bind to interface %s failed: %u\n", name, static_cast<unsigned>(error));
            Trace(kTraceInfo, text);
        } else {
            setUp.onDevice = true;
            setUp.device = target.interfaceName;
        }
    }
    if (!setUp.reuse) {
        const int one = 1;
        io.SetOption(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        setUp.reuse = true;
    }
    if (!setUp.bound || !(setUp.source == frame.GetSource())) {
        setUp.bound = false;
        if (io.Bind(fd, SocketAddress(frame.GetSource())) != 0) {
            Trace(kTraceInfo, Format("bind with error code: %u\n", static_cast<unsigned>(errno)));
        } else {
            setUp.bound = true;
            setUp.source = frame.GetSource();
        }
    }
    const int ttl = frame.GetTtl();
    if (setUp.ttl != ttl) {
        setUp.ttl = -1;
        if (io.SetOption(fd, IPPROTO_IP, IP_TTL, &ttl, sizeof ttl) != 0) {
            Trace(kTraceInfo, Format("set TTL %u with error code: %u\n", static_cast<unsigned>(ttl),
                                     static_cast<unsigned>(errno)));
        } else {
            setUp.ttl = ttl;
        }
    }
    if (!bundle && WantsRateLimit(frame) && target.port != nullptr) {
        uint32_t waitMs = 0;
        while (!target.port->RateLimitCheck(kRateLimiter, waitMs) && !IsStopping()) {
            CloseBurst();
            EmProto_Clock::SleepMs(waitMs == 0 ? 1 : waitMs);
        }
    }
    const sockaddr_in to = SocketAddress(frame.GetDestination());
    const EmProto_EBlob& bytes = frame.GetBytes();
    std::size_t done = 0;
    while (done < bytes.GetSize()) {
        const ssize_t n = io.SendTo(fd, bytes.GetData() + done, bytes.GetSize() - done, MSG_CONFIRM, to);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
            continue;
        }
        const int error = n < 0 ? errno : EIO;
        const bool again = error == EAGAIN || error == EINTR || error == EALREADY || error == EINPROGRESS;
        if (again && io.WaitWritable(fd, kSendWaitSeconds)) continue;
        Trace(kTraceInfo, Format("Packet send with error code: %u\n", static_cast<unsigned>(error)));
        return false;
    }
    return true;
}

void RSVPXmitThread::Report(ERSVP::OutgoingPacket& frame, bool sent)
{
    for (RSVPSendRequest* r : frame.GetAttachments()) {
        if ((r->flags & RSVPSendRequest::kReport) == 0 || m_handler == nullptr) continue;
        if (sent) {
            m_handler->CompleteScheduledRequest(r->path, r->instance, 0, std::string(), false);
        } else {
            Trace(kTraceError, "Error while sending packet: exiting from Event Scheduler\n");
            m_handler->CompleteScheduledRequest(r->path, r->instance, -1, "Packet Send Failed", true);
        }
    }
}

void RSVPXmitThread::OnExit()
{
    CloseBurst();
    LockObject();
    for (ERSVP::NeighborTxContext* queue : m_queues) {
        queue->m_queueLock.Lock();
        for (ERSVP::OutgoingPacket* frame : queue->m_queue) delete frame;
        queue->m_queue.clear();
        queue->m_queueLock.Unlock();
    }
    UnlockObject();
}

}  // namespace Protocol
}  // namespace EmProto_eHal
