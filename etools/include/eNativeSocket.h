// EmProto_eHal::ENativeSocket: a thin owner of one BSD socket descriptor
// (UNIX, TCP, UDP or raw IP). Connects and sends wait for readiness with
// poll and a time limit in whole seconds. Failures are return values; it
// never throws and takes no lock: its users serialise sends and connects
// under their own lock while one thread receives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>

namespace EmProto_eHal {

class ENativeSocket {
public:
    // descriptor 0: a new socket (family, type, protocol 0) is opened;
    // otherwise the given descriptor is adopted.
    ENativeSocket(int family, int type, int descriptor = 0);
    virtual ~ENativeSocket();
    ENativeSocket(const ENativeSocket&) = delete;
    ENativeSocket& operator=(const ENativeSocket&) = delete;

    // Opens a new socket; a descriptor held before is closed first.
    int Create(int family, int type, int protocol);
    // -1 without a descriptor, else the result of close().
    int Close();
    int GetDescriptor() const { return m_descriptor; }
    bool IsInvalid() const { return m_descriptor < 0; }
    bool IsConnected() const { return m_connected; }
    int GetLastError() const;
    // The pending SO_ERROR; -1 when it cannot be read.
    int GetSocketError() const;
    uint32_t GetRemoteAddress() const { return m_remoteAddress; }  // host order
    int GetRemotePort() const { return m_remotePort; }

    // Options: each returns the result of setsockopt.
    int SetOption(int level, int option, const void* value, socklen_t length);
    int SetSocketOption(int option, const void* value, socklen_t length);
    int SetIPOptions(const void* bytes, socklen_t length);
    // The low 8 bits of ttl.
    int SetTTL(int ttl);
    int SetTOS(int tos);
    int SetReceiveBufferSize(int bytes);
    int SetRecvBufferSize(int bytes) { return SetReceiveBufferSize(bytes); }
    // Socket-level option 61, which only the port card's kernel knows; a
    // stock kernel's refusal is returned and callers ignore it.
    int SetSocketOption61(int value);

    // Binds the IPv4 wildcard (SO_REUSEADDR on) and returns the port asked
    // for (not the one the system chose for 0), or the failure of bind.
    int BindAny(int port);
    // The same on an address in network order.
    int Bind(const in_addr& address, int port);
    int Listen(int port, int backlog);
    int Accept();

    int Receive(void* buffer, std::size_t length, int flags);
    int ReceiveMessage(struct msghdr* message, int flags);
    // poll for reading (POLLIN | POLLPRI) or writing, up to `seconds`: 0 when
    // ready, 1 otherwise.
    int Wait(int seconds, bool forReading);

    // Sends every byte: the length, or -1 / the failing send result. A send
    // that finds the socket full waits up to `timeout` seconds for room and
    // gives up (-1) when none came in that time.
    int SendAll(const void* buffer, std::size_t length, int flags, int timeout);
    // Sends to an IPv4 address (network order) on a raw IP socket.
    int SendTo(const in_addr& address, const void* buffer, std::size_t length, int flags);

    // 0 on success. -1: no descriptor, not an IPv4 text, or a repeated UNIX
    // connect that failed; 1: the wait timed out; otherwise an error number.
    // The socket is blocking again after every attempt.
    int Connect(const char* text, int port, int timeout);
    int ConnectUnix(const char* path, int timeout);
    int ConnectInet(int port, int timeout);
    int SetBlocking(bool blocking);
    int ShutdownRead();
    int ShutdownWrite();
    int ShutdownBoth();

private:
    int FinishConnect(const struct sockaddr* address, socklen_t length, int timeout, bool readSocketError);

    int m_descriptor = -1;
    uint32_t m_remoteAddress = 0;  // host order
    int m_remotePort = 0;
    int m_family;
    int m_type;
    int m_protocol = 0;
    bool m_connected = false;
};

}  // namespace EmProto_eHal
