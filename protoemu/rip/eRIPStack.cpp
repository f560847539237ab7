#include "eRIPStack.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "ePacket.h"
#include "eProtocolLayers.h"
#include "eRIPEventHandler.h"
#include "eRIPMessage.h"
#include "eStateMachineEvent.h"
#include "eTrace.h"

namespace EmProto_eHal::RIP {

ReceivedData::ReceivedData(const void* bytes, unsigned length, const EmProto_EIPAddress& source, uint16_t sourcePort,
                           const EmProto_EIPAddress& destination)
    : EEventDataIP(bytes, length, source, destination), m_sourcePort(sourcePort)
{
}

}  // namespace EmProto_eHal::RIP

namespace {

using EmProto_eHal::RIP::Descriptor;
using EmProto_eHal::RIP::EventHandler;

EmProto_EIPAddress AddressOf(const in_addr& address)
{
    return EmProto_EIPAddress(&address, EmProto_EIPAddress::kFamilyIPv4);
}

in_addr InAddrOf(const EmProto_EIPAddress& address)
{
    in_addr out{};
    std::memcpy(&out, address.GetAddressBytes(), 4);
    return out;
}

}  // namespace

ERIPSocketThread::ERIPSocketThread(EmProto_eHal::RIP::Stack* owner) : EmProto_EThreadObject("ERIPSocketThread"), m_owner(owner)
{
    m_buffer.SetCapacity(kReceiveBufferSize, false);
}

ERIPSocketThread::~ERIPSocketThread()
{
    Stop();
    EmProto_EAutoLock guard(m_socketLock);
    m_sockets.clear();
    ClosePortSocket();
}

bool ERIPSocketThread::RegisterSocket(int socket, EventHandler* engine, const Descriptor& descriptor)
{
    EmProto_EAutoLock guard(m_socketLock);
    if (socket < 0 || m_sockets.count(socket) != 0) {
        return false;
    }
    Registration& r = m_sockets[socket];
    r.engine = engine;
    r.descriptor = std::make_unique<Descriptor>(descriptor);
    m_reported.erase(socket);
    if (m_portSocket >= 0 || OpenPortSocket()) {
        ChangeMembership(descriptor.GetSource(), true);
    }
    return true;
}

void ERIPSocketThread::UnregisterSocket(int socket)
{
    EmProto_EAutoLock guard(m_socketLock);
    auto it = m_sockets.find(socket);
    if (it == m_sockets.end()) {
        return;
    }
    if (m_portSocket >= 0) {
        ChangeMembership(it->second.descriptor->GetSource(), false);
    }
    m_sockets.erase(it);
    m_reported.erase(socket);
    if (m_sockets.empty()) {
        ClosePortSocket();
    }
}

std::size_t ERIPSocketThread::GetSocketCount()
{
    EmProto_EAutoLock guard(m_socketLock);
    return m_sockets.size();
}

int ERIPSocketThread::GetPortSocket()
{
    EmProto_EAutoLock guard(m_socketLock);
    return m_portSocket;
}

bool ERIPSocketThread::OpenPortSocket()
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ReportFailure(-1, "opening the port's RIP socket", errno);
        return false;
    }
    const int on = 1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(EmProto_eHal::RIP::kPort);
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    // The routers' own sockets share the port: every one of them sets
    // SO_REUSEADDR.
    if (::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        ::setsockopt(fd, IPPROTO_IP, IP_PKTINFO, &on, sizeof on) != 0 ||
        ::bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        ReportFailure(-1, "binding the port's RIP socket", errno);
        ::close(fd);
        return false;
    }
    m_portSocket = fd;
    m_portReported = false;
    m_memberships.clear();
    return true;
}

void ERIPSocketThread::ClosePortSocket()
{
    if (m_portSocket >= 0) {
        ::close(m_portSocket);
    }
    m_portSocket = -1;
    m_memberships.clear();
}

void ERIPSocketThread::ChangeMembership(const EmProto_EIPAddress& address, bool join)
{
    uint32_t key = 0;
    std::memcpy(&key, address.GetAddressBytes(), 4);
    // One membership per interface address, however many routers share it.
    auto it = m_memberships.find(key);
    if (join) {
        if (it != m_memberships.end()) {
            ++it->second;
            return;
        }
        m_memberships[key] = 1;
    } else {
        if (it == m_memberships.end()) {
            return;
        }
        if (--it->second > 0) {
            return;
        }
        m_memberships.erase(it);
    }
    ip_mreq request{};
    std::memcpy(&request.imr_multiaddr, EmProto_eHal::RIP::kGroup, 4);
    request.imr_interface = InAddrOf(address);
    if (::setsockopt(m_portSocket, IPPROTO_IP, join ? IP_ADD_MEMBERSHIP : IP_DROP_MEMBERSHIP, &request,
                     sizeof request) != 0 &&
        join) {
        ReportFailure(-1, "joining 224.0.0.9 on the port's RIP socket", errno);
    }
}

void ERIPSocketThread::ReportFailure(int socket, const char* what, int error)
{
    // Once per socket: a socket that keeps failing would otherwise write
    // the same line every pass.
    if (socket < 0 ? m_portReported : !m_reported.insert(socket).second) {
        return;
    }
    if (socket < 0) m_portReported = true;
    EmProto_ETrace* trace = m_owner != nullptr ? m_owner->GetTrace() : nullptr;
    const std::string text = socket < 0 ? std::string(what) + " failed. Error " + std::strerror(error) + "\n"
                                        : std::string("recvfrom failed. Error ") + std::strerror(error) + "\n";
    if (trace != nullptr) {
        trace->TraceString(kTraceError, text);
    } else {
        std::fputs(text.c_str(), stderr);
    }
}

void ERIPSocketThread::Post(EventHandler* engine, const unsigned char* data, unsigned length, const sockaddr_in& from,
                            const EmProto_EIPAddress& destination)
{
    auto* payload = new EmProto_eHal::RIP::ReceivedData(data, length, AddressOf(from.sin_addr), ntohs(from.sin_port),
                                                         destination);
    auto* event = new EStateMachineEvent(EStateMachineEvent::kDataIP, engine->GetEventKey(2), engine, 0, payload,
                                         EventHandler::kPriority);
    event->SetDropPolicy(EStateMachineEvent::kCanNotBeDropped);
    if (m_owner != nullptr) {
        m_owner->PostReceived(event);
    } else {
        delete event;
    }
}

void ERIPSocketThread::DeliverLocked(int socket, const unsigned char* data, unsigned length, const sockaddr_in& from,
                                     const EmProto_EIPAddress& destination)
{
    if (socket != m_portSocket) {
        auto it = m_sockets.find(socket);
        if (it != m_sockets.end()) {
            Post(it->second.engine, data, length, from, destination);
        }
        return;
    }
    Descriptor received;
    received.SetSource(AddressOf(from.sin_addr));
    for (auto& [fd, registration] : m_sockets) {
        if (registration.descriptor->Equals(&received)) {
            Post(registration.engine, data, length, from, destination);
        }
    }
}

void ERIPSocketThread::Deliver(int socket, const unsigned char* data, unsigned length, const sockaddr_in& from,
                               const EmProto_EIPAddress& destination)
{
    EmProto_EAutoLock guard(m_socketLock);
    DeliverLocked(socket, data, length, from, destination);
}

bool ERIPSocketThread::Receive(int socket)
{
    EmProto_EAutoLock guard(m_socketLock);
    if (socket != m_portSocket && m_sockets.count(socket) == 0) {
        return false;
    }
    m_buffer.SetCapacity(kReceiveBufferSize, false);
    sockaddr_in from{};
    iovec io{m_buffer.GetData(), kReceiveBufferSize};
    alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))];
    msghdr message{};
    message.msg_name = &from;
    message.msg_namelen = sizeof from;
    message.msg_iov = &io;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(socket, &message, MSG_DONTWAIT);
    if (n < 0) {
        if (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
            ReportFailure(socket, "recvfrom", errno);
        }
        return false;
    }
    EmProto_EIPAddress destination;
    for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
        if (c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO) {
            in_pktinfo info;
            std::memcpy(&info, CMSG_DATA(c), sizeof info);
            destination = AddressOf(info.ipi_addr);
        }
    }
    // An empty datagram is handed on too: its engine counts it as a bad
    // packet of the peer.
    DeliverLocked(socket, m_buffer.GetData(), static_cast<unsigned>(n), from, destination);
    return true;
}

void ERIPSocketThread::Run()
{
    std::vector<pollfd> list;
    {
        EmProto_EAutoLock guard(m_socketLock);
        if (m_portSocket >= 0) {
            list.push_back({m_portSocket, POLLIN, 0});
        }
        for (const auto& entry : m_sockets) {
            list.push_back({entry.first, POLLIN, 0});
        }
    }
    if (list.empty()) {
        // Nothing to read: the pass still takes its 100 ms, so that the
        // loop neither spins nor keeps a stop waiting.
        ::poll(nullptr, 0, kPollTimeoutMs);
        return;
    }
    if (::poll(list.data(), list.size(), kPollTimeoutMs) <= 0) {
        return;
    }
    for (const pollfd& p : list) {
        if ((p.revents & (POLLIN | POLLERR)) != 0) {
            Receive(p.fd);
        }
    }
}

namespace EmProto_eHal::RIP {

Stack::Stack() : Protocol::IPRaw(IPPROTO_UDP), m_thread(this) {}

Stack::~Stack()
{
    m_thread.Stop();
}

bool Stack::GetPacketDescriptor(Protocol::SocketDescriptor*& out, const EmProto_EPacket& packet) const
{
    out = nullptr;
    const EmProto_EIPv4* ip = packet.GetIPv4Layer();
    if (ip == nullptr) {
        return false;
    }
    uint32_t source = 0, destination = 0;
    ip->GetAddresses(source, destination);
    const uint32_t s = htonl(source), d = htonl(destination);
    auto* descriptor = new Descriptor();
    descriptor->SetSource(EmProto_EIPAddress(&s, EmProto_EIPAddress::kFamilyIPv4));
    descriptor->SetDestination(EmProto_EIPAddress(&d, EmProto_EIPAddress::kFamilyIPv4));
    out = descriptor;
    return true;
}

bool Stack::GetPayload(const unsigned char*& data, int& length, const EmProto_EPacket& packet) const
{
    return packet.GetPayload(EmProto_EProtocol::kTypeUDP, data, length);
}

bool Stack::BuildPacket(EmProto_EBlob& out, const Protocol::SocketDescriptor* descriptor, const EmProto_EBlob& payload)
{
    const unsigned length = payload.GetSize();
    if (length > 0xFFFF - 8) {
        return false;
    }
    EUDP udp;
    udp.SetPorts(kPort);
    udp.SetPayloadLength(static_cast<uint16_t>(length));
    EmProto_EBlob datagram;
    datagram.SetCapacity(udp.GetLength(), false);
    udp.Encode(datagram, 0);
    if (length != 0 && datagram.GetCapacity() >= 8 + length) {
        std::memcpy(datagram.GetData() + 8, payload.GetData(), length);
        datagram.SetUsedSize(8 + length);
    }
    return Protocol::IPLoopback::BuildPacket(out, descriptor, datagram);
}

bool Stack::SetHeaderFields(EmProto_EIPv4& header, const Protocol::SocketDescriptor* descriptor, int payloadLength)
{
    Descriptor local;
    if (descriptor != nullptr) {
        if (const auto* rip = dynamic_cast<const Descriptor*>(descriptor)) {
            local.Assign(rip);
            local.SetDestination();
        }
        header.SetTTL(1);
    }
    return Protocol::IPRaw::SetHeaderFields(header, &local, payloadLength);
}

}  // namespace EmProto_eHal::RIP
