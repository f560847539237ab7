/*
 * Receives raw IPv4 OSPF datagrams for many engines on one thread and hands them on as decoded
 * messages. Each pass waits on epoll, reads one datagram from each readable descriptor, decodes it
 * with the key registered for that descriptor and posts it to the engine registered there. The
 * object lock guards the maps of engines and keys, while a second lock with a condition variable
 * lets StopWithin hold the thread between passes. Decoding refuses a datagram that does not match
 * its own header.
 */
#include "eOSPFSocketThread.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "eClock.h"
#include "eOSPFStateMachine.h"
#include "eSettings.h"

namespace {

// Linux only requires this hint to be positive; it does not limit the number of descriptors.
constexpr int kEpollSizeHint = 81920;
constexpr unsigned kDescriptorLimitStep = 500;

// The epoll descriptor; a full descriptor table is raised once through the
// host-side-effect seam (off the port card that seam refuses).
int CreateEpoll()
{
    int fd = ::epoll_create(kEpollSizeHint);
    // ENFILE means that the system-wide table is full, EMFILE that this process has reached its
    // own limit, so each raises a different limit. There is one retry; if it fails too, Pass idles
    // on the negative descriptor.
    if (fd < 0 && (errno == ENFILE || errno == EMFILE)) {
        const bool raised = errno == ENFILE ? EmProto_HostSideEffects::RaiseSystemFileMax(kDescriptorLimitStep)
                                            : EmProto_HostSideEffects::RaiseProcessFileLimit(kDescriptorLimitStep);
        if (raised) {
            fd = ::epoll_create(kEpollSizeHint);
        }
    }
    if (fd < 0) {
        std::fprintf(stderr, "EOSPFSocketThread: epoll_create failed: %s\n", std::strerror(errno));
    }
    return fd;
}

}  // namespace

EOSPFSocketThread::EOSPFSocketThread() : EmProto_EThreadObject("EOSPFSocketThread"), m_epoll(CreateEpoll())
{
    m_raw.resize(kReceiveBufferSize);
}

EOSPFSocketThread::~EOSPFSocketThread()
{
    // The thread must have ended before the descriptor that Pass waits on is closed.
    Stop();
    if (m_epoll >= 0) {
        ::close(m_epoll);
    }
}

bool EOSPFSocketThread::AddSocket(int descriptor, EOSPFStateMachine* engine)
{
    LockObject();
    // emplace keeps an existing entry: a second engine for the same descriptor is not stored, and
    // the result is false.
    const bool added = m_engines.emplace(descriptor, engine).second;
    if (m_epoll >= 0) {
        epoll_event e{};
        e.events = EPOLLIN | EPOLLPRI | EPOLLERR;
        e.data.fd = descriptor;
        ::epoll_ctl(m_epoll, EPOLL_CTL_ADD, descriptor, &e);
    }
    UnlockObject();
    return added;
}

bool EOSPFSocketThread::AddKey(int descriptor, const std::string& key)
{
    LockObject();
    const bool added = m_keys.emplace(descriptor, key).second;
    UnlockObject();
    return added;
}

void EOSPFSocketThread::RemoveSocket(int descriptor)
{
    LockObject();
    m_engines.erase(descriptor);
    // The key goes together with the engine, because the system may give the same descriptor
    // number to a later socket.
    m_keys.erase(descriptor);
    if (m_epoll >= 0) {
        ::epoll_ctl(m_epoll, EPOLL_CTL_DEL, descriptor, nullptr);
    }
    UnlockObject();
}

std::size_t EOSPFSocketThread::GetSocketCount()
{
    LockObject();
    const std::size_t n = m_engines.size();
    UnlockObject();
    return n;
}

// Stops the thread only if the pass under way ends within the limit. On false the hold stays in
// place, so no further pass begins until Resume or Signal lifts it.
bool EOSPFSocketThread::StopWithin(std::chrono::milliseconds limit)
{
    {
        std::unique_lock<std::mutex> guard(m_passLock);
        m_held = true;
        m_stopSleep.Raise();
        // The wait gives up m_passLock, which Run needs to clear m_inPass. An epoll_wait under way
        // does not look at m_stopSleep and may last up to kEpollTimeoutMs.
        if (!m_passChanged.wait_for(guard, limit, [this] { return !m_inPass; })) {
            return false;
        }
    }
    // Held between passes: Stop's signal lets the last pass return at once.
    Stop();
    Resume();
    return true;
}

void EOSPFSocketThread::Resume()
{
    std::lock_guard<std::mutex> guard(m_passLock);
    m_held = false;
    m_stopSleep.Clear();
    m_passChanged.notify_all();
}

void EOSPFSocketThread::Signal(bool)
{
    {
        std::lock_guard<std::mutex> guard(m_passLock);
        // A held Run waits on the condition variable; unless the hold is lifted here, it would
        // never get to see IsStopping.
        m_held = false;
        m_passChanged.notify_all();
    }
    m_stopSleep.Raise();
}

void EOSPFSocketThread::OnExit()
{
    std::lock_guard<std::mutex> guard(m_passLock);
    m_held = false;
    m_stopSleep.Clear();
}

// One call makes at most one pass. m_inPass is set under the same lock that checks m_held, so
// StopWithin cannot take the thread for idle just as a pass begins.
void EOSPFSocketThread::Run()
{
    {
        std::unique_lock<std::mutex> guard(m_passLock);
        m_passChanged.wait(guard, [this] { return !m_held; });
        if (IsStopping()) {
            return;
        }
        m_inPass = true;
    }
    Pass();
    std::lock_guard<std::mutex> guard(m_passLock);
    m_inPass = false;
    m_passChanged.notify_all();
}

void EOSPFSocketThread::Pass()
{
    const std::size_t n = GetSocketCount();
    // The event array grows in steps of kEventGrowth until each socket has a slot, and shrinks to
    // the socket count when less than half is used. With 100 slots, 60 sockets leave it alone and
    // 40 cut it to 40; at 32 slots or fewer it does not shrink.
    std::size_t capacity = m_events.size();
    if (n > capacity) {
        while (capacity < n) capacity += kEventGrowth;
    } else if (n < capacity / 2 && capacity > 32) {
        capacity = n;
    }
    if (capacity != m_events.size()) {
        m_events.resize(capacity);
    }
    // epoll_wait refuses a maximum of zero events, so an empty set sleeps instead of spinning on
    // errors.
    if (n == 0 || m_epoll < 0) {
        EmProto_Clock::SleepMs(1000, m_stopSleep);
        return;
    }
    const int ready = ::epoll_wait(m_epoll, m_events.data(), static_cast<int>(m_events.size()), kEpollTimeoutMs);
    // A failed wait returns -1 and skips the loop.
    for (int i = 0; i < ready; ++i) {
        const epoll_event& e = m_events[i];
        if ((e.events & (EPOLLIN | EPOLLPRI)) == 0) {
            continue;
        }
        const int fd = e.data.fd;
        sockaddr_in from{};
        iovec io{m_raw.data(), m_raw.size()};
        alignas(cmsghdr) unsigned char control[64];
        msghdr msg{};
        msg.msg_name = &from;
        msg.msg_namelen = sizeof from;
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        // MSG_DONTWAIT keeps one socket from stalling the others. Epoll is level-triggered here,
        // so further datagrams on this descriptor wake the next pass.
        const ssize_t got = ::recvmsg(fd, &msg, MSG_DONTWAIT);
        if (got <= 0) {
            if (got < 0 && errno == EAGAIN) {
                continue;
            }
            std::fprintf(stderr, "recvmsg failed. Error %s\n", std::strerror(errno));
            continue;
        }
        EmProto_EIPAddress destination;
        destination.Reset(EmProto_EIPAddress::kFamilyIPv4);
        for (cmsghdr* c = CMSG_FIRSTHDR(&msg); c != nullptr; c = CMSG_NXTHDR(&msg, c)) {
            // in_pktinfo is 12 bytes long, and the length check covers the copy below. ipi_addr is
            // the destination from the IP header; without this record the destination keeps its
            // reset value.
            if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO && c->cmsg_len >= CMSG_LEN(12)) {
                in_pktinfo info{};
                std::memcpy(&info, CMSG_DATA(c), sizeof info);
                destination.Set(&info.ipi_addr, EmProto_EIPAddress::kFamilyIPv4);
            }
        }
        EmProto_EIPAddress source(from);
        m_buffer.Assign(m_raw.data(), static_cast<unsigned>(got));
        std::string key;
        // The key is copied so that decoding runs without the lock.
        LockObject();
        auto k = m_keys.find(fd);
        if (k != m_keys.end()) key = k->second;
        UnlockObject();
        std::unique_ptr<EOSPFMessage> message = EmProto_eHal::Protocol::OSPF::DecodeReceived(m_buffer, key);
        if (!message) {
            continue;
        }
        // The engine is looked up only after decoding and posted to under the lock, so one removed
        // by RemoveSocket in the meantime gets no event. The packet reference takes over the
        // released message.
        LockObject();
        auto it = m_engines.find(fd);
        if (it != m_engines.end()) {
            const int32_t priority = message->GetPacketType() == EOSPFMessage::kHello
                                         ? EOSPFStateMachine::kHelloPriority
                                         : EOSPFStateMachine::kPostPriority;
            EOSPFPacketRef ref;
            EOSPFPacketRef::Create(ref, source, destination, nullptr, nullptr, message.release());
            it->second->PostSelfEventWithData(EOSPFStateMachine::kReceivedPacket, new EEventDataOSPF(ref, 0),
                                              priority);
        }
        UnlockObject();
    }
}

namespace EmProto_eHal::Protocol {

OSPF::OSPF() = default;

OSPF::~OSPF()
{
    m_thread.Stop();
}

std::unique_ptr<EOSPFMessage> OSPF::DecodeReceived(const EmProto_EBlob& datagram, const std::string& key)
{
    const unsigned size = datagram.GetSize();
    // A raw IPv4 socket delivers the IP header as well. The low four bits of its first byte give
    // the header length in 32-bit words: 0x45 puts the OSPF packet at byte 20. An empty datagram
    // gives 0 for both values and is refused.
    const unsigned start = size == 0 ? 0 : 4u * (datagram[0] & 0x0F);
    if (start >= size) {
        return nullptr;
    }
    std::unique_ptr<EOSPFMessage> message = EOSPFMessage::Create(EOSPFMessage::PeekType(datagram, start));
    if (!message) {
        return nullptr;
    }
    if (!key.empty()) {
        message->SetKey(key);
    }
    // RFC 2328 A.3.1: the length field counts the whole packet, header
    // included; a packet whose body decodes to another length, or that is
    // too short for its type's fixed fields, is not the packet its header
    // describes, and is dropped.
    const unsigned used = message->Decode(datagram, start);
    if (used == 0 || used != message->GetDecodedLength() ||
        used < EOSPFMessage::kHeaderLength + message->GetFixedBodyLength() || !message->IsValid() ||
        message->GetVersion() != EOSPFMessage::kVersion) {
        return nullptr;
    }
    return message;
}

// The descriptor and the bytes are not used: the event carries default-constructed data, and the
// datagrams themselves come through EOSPFSocketThread::Pass.
bool OSPF::MakeReceiveEvent(EStateMachineEvent& event, EEventListener* listener, const SocketDescriptor*,
                            const unsigned char*, int)
{
    event.SetData(new EEventDataOSPF());
    event.SetType(EOSPFStateMachine::kReceivedPacket);
    event.SetListener(listener);
    return true;
}

}  // namespace EmProto_eHal::Protocol
