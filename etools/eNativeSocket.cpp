#include "eNativeSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netinet/ip.h>
#include <poll.h>
#include <sys/un.h>
#include <unistd.h>

#include "ePortable.h"

namespace EmProto_eHal {

namespace {

bool IsRetryable(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR || err == EALREADY || err == EINPROGRESS;
}

bool IsPending(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EALREADY || err == EINPROGRESS;
}

}  // namespace

ENativeSocket::ENativeSocket(int family, int type, int descriptor)
    : m_family(family), m_type(type)
{
    m_descriptor = descriptor == 0 ? ESocket(family, type, 0) : descriptor;
}

ENativeSocket::~ENativeSocket()
{
    if (m_descriptor != -1) {
        ::close(m_descriptor);
    }
    m_connected = false;
}

int ENativeSocket::Create(int family, int type, int protocol)
{
    m_family = family;
    m_type = type;
    m_protocol = protocol;
    // A descriptor held before would otherwise leak.
    if (m_descriptor >= 0) {
        Close();
    }
    m_descriptor = ESocket(family, type, protocol);
    return m_descriptor;
}

int ENativeSocket::Close()
{
    if (m_descriptor == -1) {
        return -1;
    }
    const int r = ::close(m_descriptor);
    m_descriptor = -1;
    m_connected = false;
    return r;
}

int ENativeSocket::GetLastError() const
{
    return errno;
}

int ENativeSocket::GetSocketError() const
{
    int value = 0;
    socklen_t length = sizeof value;
    if (::getsockopt(m_descriptor, SOL_SOCKET, SO_ERROR, &value, &length) != 0) {
        return -1;
    }
    return value;
}

int ENativeSocket::SetOption(int level, int option, const void* value, socklen_t length)
{
    return ::setsockopt(m_descriptor, level, option, value, length);
}

int ENativeSocket::SetSocketOption(int option, const void* value, socklen_t length)
{
    return SetOption(SOL_SOCKET, option, value, length);
}

int ENativeSocket::SetIPOptions(const void* bytes, socklen_t length)
{
    return SetOption(IPPROTO_IP, IP_OPTIONS, bytes, length);
}

int ENativeSocket::SetTTL(int ttl)
{
    const int value = ttl & 0xff;
    return SetOption(IPPROTO_IP, IP_TTL, &value, sizeof value);
}

int ENativeSocket::SetTOS(int tos)
{
    return SetOption(IPPROTO_IP, IP_TOS, &tos, sizeof tos);
}

int ENativeSocket::SetReceiveBufferSize(int bytes)
{
    return SetOption(SOL_SOCKET, SO_RCVBUF, &bytes, sizeof bytes);
}

int ENativeSocket::SetSocketOption61(int value)
{
    return SetOption(SOL_SOCKET, 61, &value, sizeof value);
}

int ENativeSocket::Bind(const in_addr& address, int port)
{
    const int one = 1;
    if (SetOption(SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
        return -1;
    }
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr = address;
    const int r = ::bind(m_descriptor, reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa);
    return r < 0 ? r : port;
}

int ENativeSocket::BindAny(int port)
{
    in_addr any {};
    any.s_addr = htonl(INADDR_ANY);
    return Bind(any, port);
}

int ENativeSocket::Listen(int port, int backlog)
{
    if (BindAny(port) < 0) {
        return -1;
    }
    return ::listen(m_descriptor, backlog);
}

int ENativeSocket::Accept()
{
    return ::accept(m_descriptor, nullptr, nullptr);
}

int ENativeSocket::Receive(void* buffer, std::size_t length, int flags)
{
    if (m_descriptor == -1) {
        return -1;
    }
    return static_cast<int>(::recv(m_descriptor, buffer, length, flags));
}

int ENativeSocket::ReceiveMessage(struct msghdr* message, int flags)
{
    if (m_descriptor == -1) {
        return -1;
    }
    return static_cast<int>(::recvmsg(m_descriptor, message, flags));
}

int ENativeSocket::Wait(int seconds, bool forReading)
{
    struct pollfd p {};
    p.fd = m_descriptor;
    p.events = forReading ? (POLLIN | POLLPRI) : POLLOUT;
    const int timeoutMs = seconds <= 0 ? 0 : seconds * 1000;
    return ::poll(&p, 1, timeoutMs) == 1 ? 0 : 1;
}

int ENativeSocket::SendAll(const void* buffer, std::size_t length, int flags, int timeout)
{
    if (m_descriptor == -1) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t r = ::send(m_descriptor, bytes + sent, length - sent, flags | MSG_NOSIGNAL);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
            continue;
        }
        const int err = errno;
        if (r < 0 && IsRetryable(err)) {
            if (err == EINTR) {
                continue;
            }
            // A peer that takes nothing for a whole time-out is given up on;
            // retrying for ever would hold the caller (and the lock it sends
            // under) as long as the peer stalls.
            if (Wait(timeout, false) != 0) {
                return -1;
            }
            continue;
        }
        return static_cast<int>(r);
    }
    return static_cast<int>(length);
}

int ENativeSocket::SendTo(const in_addr& address, const void* buffer, std::size_t length, int flags)
{
    if (m_descriptor == -1) {
        return -1;
    }
    if (length == 0) {
        return 0;
    }
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = 0;  // a raw IP socket: the port has no meaning
    sa.sin_addr = address;
    const char* bytes = static_cast<const char*>(buffer);
    std::size_t sent = 0;
    while (sent < length) {
        const ssize_t r = ::sendto(m_descriptor, bytes + sent, length - sent, flags | MSG_NOSIGNAL,
                                   reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa);
        if (r > 0) {
            sent += static_cast<std::size_t>(r);
            continue;
        }
        const int err = errno;
        if (r < 0 && IsRetryable(err)) {
            if (err != EINTR && Wait(5, false) != 0) {
                return -1;
            }
            continue;
        }
        return static_cast<int>(r);
    }
    return static_cast<int>(length);
}

int ENativeSocket::SetBlocking(bool blocking)
{
    const int flags = ::fcntl(m_descriptor, F_GETFL, 0);
    if (flags < 0) {
        return -1;
    }
    const int wanted = blocking ? (flags & ~O_NONBLOCK) : (flags | O_NONBLOCK);
    if (wanted == flags) {
        return 0;
    }
    return ::fcntl(m_descriptor, F_SETFL, wanted) < 0 ? -1 : 0;
}

int ENativeSocket::FinishConnect(const struct sockaddr* address, socklen_t length, int timeout,
                                 bool readSocketError)
{
    SetBlocking(false);
    if (::connect(m_descriptor, address, length) == 0) {
        SetBlocking(true);
        m_connected = true;
        return 0;
    }
    const int err = errno;
    if (!IsPending(err)) {
        SetBlocking(true);
        return err;
    }
    if (Wait(timeout, false) != 0) {
        SetBlocking(true);
        return 1;
    }
    if (readSocketError) {
        const int outcome = GetSocketError();
        SetBlocking(true);
        if (outcome == 0) {
            m_connected = true;
        }
        return outcome;
    }
    const int again = ::connect(m_descriptor, address, length);
    SetBlocking(true);
    if (again == 0) {
        m_connected = true;
        return 0;
    }
    return again;
}

int ENativeSocket::ConnectUnix(const char* path, int timeout)
{
    if (m_descriptor == -1) {
        return -1;
    }
    struct sockaddr_un sa {};
    sa.sun_family = AF_UNIX;
    // The path must fit sun_path with its terminating zero; a longer one
    // would be cut to another path (or overrun the address).
    const std::size_t n = std::strlen(path);
    if (n >= sizeof sa.sun_path) {
        return ENAMETOOLONG;
    }
    std::memcpy(sa.sun_path, path, n + 1);
    return FinishConnect(reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa, timeout, false);
}

int ENativeSocket::ConnectInet(int port, int timeout)
{
    if (m_descriptor == -1) {
        return -1;
    }
    m_remotePort = port;
    struct sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(static_cast<uint16_t>(port));
    sa.sin_addr.s_addr = htonl(m_remoteAddress);
    return FinishConnect(reinterpret_cast<const struct sockaddr*>(&sa), sizeof sa, timeout, true);
}

int ENativeSocket::Connect(const char* text, int port, int timeout)
{
    if (m_descriptor == -1) {
        m_protocol = 0;
        m_descriptor = ESocket(m_family, m_type, 0);
        if (m_descriptor < 0) {
            return m_descriptor;
        }
    }
    if (m_family == AF_UNIX) {
        return ConnectUnix(text, timeout);
    }
    const in_addr_t a = ::inet_addr(text);
    // inet_addr cannot tell 255.255.255.255 from an error; both are refused.
    if (a == INADDR_NONE) {
        return -1;
    }
    m_remoteAddress = ntohl(a);
    return ConnectInet(port, timeout);
}

int ENativeSocket::ShutdownRead()
{
    return ::shutdown(m_descriptor, SHUT_RD);
}

int ENativeSocket::ShutdownWrite()
{
    return ::shutdown(m_descriptor, SHUT_WR);
}

int ENativeSocket::ShutdownBoth()
{
    return ::shutdown(m_descriptor, SHUT_RDWR);
}

}  // namespace EmProto_eHal
