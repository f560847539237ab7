#include "eRSVPMemoryWire.h"

#include <net/if.h>
#include <poll.h>

#include <cerrno>
#include <cstring>

#include "eClock.h"
#include "eProtocolLayers.h"

namespace EmProto_eHal {
namespace Protocol {

namespace {

uint32_t HostOrder(const EmProto_EIPAddress& a)
{
    const unsigned char* b = a.GetAddressBytes();
    return uint32_t{b[0]} << 24 | uint32_t{b[1]} << 16 | uint32_t{b[2]} << 8 | b[3];
}

bool IsZero(const EmProto_EIPAddress& a)
{
    return HostOrder(a) == 0;
}

// The Router Alert option (RFC 2113) as IP_OPTIONS carries it.
bool IsRouterAlert(const void* value, socklen_t length)
{
    static const unsigned char kOption[4] = {0x94, 0x04, 0x00, 0x00};
    return length == 4 && std::memcmp(value, kOption, 4) == 0;
}

int Fail(int error)
{
    errno = error;
    return -1;
}

}  // namespace

// --- wire ---------------------------------------------------------------------------

RSVPMemoryWire::Stack& RSVPMemoryWire::AddStack(const char* address, int interfaceIndex)
{
    EmProto_EIPAddress a;
    a.FromString(address);
    std::lock_guard<std::mutex> guard(m_lock);
    m_stacks.push_back(std::make_unique<Stack>(*this, a, interfaceIndex));
    return *m_stacks.back();
}

std::vector<RSVPMemoryWire::Frame> RSVPMemoryWire::Sent()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<Frame> frames(m_sent.size());
    for (std::size_t i = 0; i < m_sent.size(); ++i) {
        const SentRecord& record = m_sent[i];
        Frame& frame = frames[i];
        frame.source = record.source;
        frame.destination = record.destination;
        frame.ttl = record.ttl;
        frame.tos = record.tos;
        frame.routerAlert = record.routerAlert;
        frame.device = record.device;
        frame.flags = record.flags;
        frame.datagram = *record.datagram;
        frame.payload.Assign(record.datagram->GetData() + record.headerLength,
                             record.datagram->GetSize() - record.headerLength);
    }
    return frames;
}

void RSVPMemoryWire::Inject(Stack& to, const EmProto_EBlob& datagram)
{
    auto shared = std::make_shared<const EmProto_EBlob>(datagram);
    std::lock_guard<std::mutex> guard(m_lock);
    Deliver(to, shared);
}

void RSVPMemoryWire::FailSends(int count, int error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failSends = count;
    m_sendError = error;
}

void RSVPMemoryWire::FailOption(int level, int name, int error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_optionErrors[{level, name}] = error;
}

void RSVPMemoryWire::FailOpen(int error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_openError = error;
}

void RSVPMemoryWire::FailReceives(int count, int error)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_failReceives = count;
    m_receiveError = error;
    for (auto& stack : m_stacks) stack->m_arrived.notify_all();
}

void RSVPMemoryWire::Deliver(Stack& to, const std::shared_ptr<const EmProto_EBlob>& shared, const Stack* from)
{
    const EmProto_EBlob& datagram = *shared;
    // A poll waits only while its socket holds nothing.
    bool wake = false;
    for (auto& [fd, socket] : to.m_sockets) {
        if (!socket.open) continue;
        if (socket.receivedBytes + datagram.GetSize() > socket.receiveBuffer) {
            ++to.m_dropped[fd];
            continue;
        }
        wake = wake || socket.received.empty();
        socket.receivedBytes += datagram.GetSize();
        socket.received.push_back(shared);
    }
    if (!wake) return;
    if (from != nullptr && from->m_bursts > 0) {
        to.m_wakeHeld = true;
        return;
    }
    to.m_arrived.notify_all();
}

// --- one stack ------------------------------------------------------------------------

RSVPMemoryWire::Stack::Socket* RSVPMemoryWire::Stack::Find(int fd)
{
    auto it = m_sockets.find(fd);
    if (it == m_sockets.end() || !it->second.open) {
        errno = EBADF;
        return nullptr;
    }
    return &it->second;
}

int RSVPMemoryWire::Stack::Open()
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    if (m_wire.m_openError != 0) return Fail(m_wire.m_openError);
    const int fd = m_wire.m_nextFd++;
    m_sockets.emplace(fd, Socket());
    return fd;
}

int RSVPMemoryWire::Stack::Close(int fd)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    s->open = false;
    s->received.clear();
    s->receivedBytes = 0;
    m_arrived.notify_all();
    return 0;
}

int RSVPMemoryWire::Stack::SetNonBlocking(int fd)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    s->nonBlocking = true;
    return 0;
}

int RSVPMemoryWire::Stack::SetOption(int fd, int level, int name, const void* value, socklen_t length)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    ++m_optionCounts[{level, name}];
    auto failure = m_wire.m_optionErrors.find({level, name});
    if (failure != m_wire.m_optionErrors.end() && failure->second != 0) return Fail(failure->second);
    int number = 0;
    if (value != nullptr && length >= static_cast<socklen_t>(sizeof number)) std::memcpy(&number, value, sizeof number);
    if (level == IPPROTO_IP && name == IP_PKTINFO) s->packetInfo = number != 0;
    if (level == IPPROTO_IP && name == IP_TTL) s->ttl = static_cast<uint8_t>(number);
    if (level == IPPROTO_IP && name == IP_TOS) s->tos = static_cast<uint8_t>(number);
    if (level == IPPROTO_IP && name == IP_OPTIONS) s->routerAlert = IsRouterAlert(value, length);
    if (level == SOL_SOCKET && name == SO_RCVBUF && number > 0) s->receiveBuffer = static_cast<std::size_t>(number);
    if (level == SOL_SOCKET && name == SO_BINDTODEVICE) {
        const char* text = static_cast<const char*>(value);
        s->device.assign(text, strnlen(text, length));
    }
    return 0;
}

int RSVPMemoryWire::Stack::Poll(int fd, short events, short& returned, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_wire.m_lock);
    returned = 0;
    const uint64_t deadline = EmProto_Clock::NowMs() + static_cast<uint64_t>(timeoutMs < 0 ? 0 : timeoutMs);
    for (;;) {
        Socket* s = Find(fd);
        if (s == nullptr) {
            returned = POLLNVAL;
            return 1;
        }
        if ((events & POLLIN) != 0 && (!s->received.empty() || m_wire.m_failReceives > 0)) {
            returned = POLLIN;
            return 1;
        }
        if (EmProto_Clock::NowMs() >= deadline) return 0;
        EmProto_Clock::Current().WaitUntil(m_arrived, guard, deadline);
    }
}

ssize_t RSVPMemoryWire::Stack::ReceiveMessage(int fd, msghdr* message, int)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    if (m_wire.m_failReceives > 0) {
        --m_wire.m_failReceives;
        return Fail(m_wire.m_receiveError);
    }
    if (s->received.empty()) return Fail(EAGAIN);
    const std::shared_ptr<const EmProto_EBlob> shared = std::move(s->received.front());
    s->received.pop_front();
    const EmProto_EBlob& datagram = *shared;
    s->receivedBytes -= datagram.GetSize();
    message->msg_flags = 0;
    std::size_t copied = 0;
    if (message->msg_iovlen > 0 && message->msg_iov != nullptr) {
        copied = std::min<std::size_t>(message->msg_iov[0].iov_len, datagram.GetSize());
        if (copied != 0) std::memcpy(message->msg_iov[0].iov_base, datagram.GetData(), copied);
        if (copied < datagram.GetSize()) message->msg_flags |= MSG_TRUNC;
    }
    uint32_t source = 0, destination = 0;
    if (datagram.GetSize() >= 20) {
        std::memcpy(&source, datagram.GetData() + 12, 4);
        std::memcpy(&destination, datagram.GetData() + 16, 4);
    }
    if (message->msg_name != nullptr && message->msg_namelen >= sizeof(sockaddr_in)) {
        sockaddr_in from{};
        from.sin_family = AF_INET;
        from.sin_addr.s_addr = source;
        std::memcpy(message->msg_name, &from, sizeof from);
        message->msg_namelen = sizeof from;
    }
    std::size_t control = 0;
    if (s->packetInfo && m_interfaceIndex != -1 && message->msg_control != nullptr) {
        if (message->msg_controllen >= CMSG_SPACE(sizeof(in_pktinfo))) {
            auto* c = reinterpret_cast<cmsghdr*>(message->msg_control);
            c->cmsg_level = IPPROTO_IP;
            c->cmsg_type = IP_PKTINFO;
            c->cmsg_len = CMSG_LEN(sizeof(in_pktinfo));
            in_pktinfo info{};
            info.ipi_ifindex = m_interfaceIndex;
            info.ipi_addr.s_addr = destination;
            info.ipi_spec_dst.s_addr = destination;
            std::memcpy(CMSG_DATA(c), &info, sizeof info);
            control = CMSG_SPACE(sizeof(in_pktinfo));
        } else {
            message->msg_flags |= MSG_CTRUNC;
        }
    }
    message->msg_controllen = control;
    return static_cast<ssize_t>(copied);
}

int RSVPMemoryWire::Stack::Bind(int fd, const sockaddr_in& address)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    s->bound = EmProto_EIPAddress(address);
    return 0;
}

ssize_t RSVPMemoryWire::Stack::SendTo(int fd, const void* bytes, std::size_t length, int flags, const sockaddr_in& to)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    Socket* s = Find(fd);
    if (s == nullptr) return -1;
    if (m_wire.m_failSends != 0) {
        if (m_wire.m_failSends > 0) --m_wire.m_failSends;
        return Fail(m_wire.m_sendError);
    }
    if (length > 0xFFFF - 24) return Fail(EMSGSIZE);
    SentRecord record;
    record.source = IsZero(s->bound) ? m_address : s->bound;
    record.destination = EmProto_EIPAddress(to);
    record.ttl = s->ttl;
    record.tos = s->tos;
    record.routerAlert = s->routerAlert;
    record.device = s->device;
    record.flags = flags;
    EmProto_EIPv4 header;
    header.SetAddresses(HostOrder(record.source), HostOrder(record.destination));
    header.SetProtocol(kProtocol);
    header.SetTTL(record.ttl);
    header.SetTOS(record.tos);
    header.SetRouterAlert(record.routerAlert);
    header.SetPayloadLength(static_cast<uint16_t>(length));
    auto datagram = std::make_shared<EmProto_EBlob>();
    datagram->SetCapacity(static_cast<unsigned>(header.GetHeaderLength()) + static_cast<unsigned>(length), false);
    header.Encode(*datagram, 0);
    const unsigned payloadAt = datagram->GetSize();
    datagram->SetUsedSize(payloadAt + static_cast<unsigned>(length));
    if (length != 0) std::memcpy(datagram->GetData() + payloadAt, bytes, length);
    record.headerLength = payloadAt;
    record.datagram = std::move(datagram);
    for (auto& other : m_wire.m_stacks) {
        if (other.get() != this && other->m_address == record.destination) m_wire.Deliver(*other, record.datagram, this);
    }
    m_wire.m_sent.push_back(std::move(record));
    return static_cast<ssize_t>(length);
}

bool RSVPMemoryWire::Stack::WaitWritable(int fd, int)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    return Find(fd) != nullptr;
}

void RSVPMemoryWire::Stack::BeginSendBurst()
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    ++m_bursts;
}

void RSVPMemoryWire::Stack::EndSendBurst()
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    if (m_bursts == 0 || --m_bursts != 0) return;
    // Every held wake is given, also one that a burst of another stack
    // still open holds: a wake given early costs nothing, one never given
    // would leave a poll asleep until its time-out.
    for (auto& stack : m_wire.m_stacks) {
        if (!stack->m_wakeHeld) continue;
        stack->m_wakeHeld = false;
        stack->m_arrived.notify_all();
    }
}

int RSVPMemoryWire::Stack::OpenSockets()
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    int n = 0;
    for (const auto& [fd, socket] : m_sockets) n += socket.open ? 1 : 0;
    return n;
}

int RSVPMemoryWire::Stack::Dropped(int fd)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    auto it = m_dropped.find(fd);
    return it == m_dropped.end() ? 0 : it->second;
}

int RSVPMemoryWire::Stack::OptionCount(int level, int name)
{
    std::lock_guard<std::mutex> guard(m_wire.m_lock);
    auto it = m_optionCounts.find({level, name});
    return it == m_optionCounts.end() ? 0 : it->second;
}

}  // namespace Protocol
}  // namespace EmProto_eHal
