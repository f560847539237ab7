// The raw IPv4 sockets of RSVP (IP protocol 46) as the receive and transmit
// threads use them, one call per system call. KernelRawIP passes each call
// to the kernel; RSVPMemoryWire (eRSVPMemoryWire.h) joins stacks in memory
// for tests and benchmarks that run without root. Failures return -1 with
// errno set, as the system calls do.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/types.h>

#include <cstddef>

namespace EmProto_eHal {
namespace Protocol {

class RSVPRawIP {
public:
    static constexpr int kProtocol = 46;

    virtual ~RSVPRawIP() = default;

    // A new raw IPv4 socket of protocol 46.
    virtual int Open() = 0;
    virtual int Close(int fd) = 0;
    virtual int SetNonBlocking(int fd) = 0;
    virtual int SetOption(int fd, int level, int name, const void* value, socklen_t length) = 0;
    // poll(2) on one descriptor: > 0 ready (with `returned`), 0 time-out.
    virtual int Poll(int fd, short events, short& returned, int timeoutMs) = 0;
    virtual ssize_t ReceiveMessage(int fd, msghdr* message, int flags) = 0;
    virtual int Bind(int fd, const sockaddr_in& address) = 0;
    // One sendto(2).
    virtual ssize_t SendTo(int fd, const void* bytes, std::size_t length, int flags, const sockaddr_in& to) = 0;
    // True once the socket can take a send, waiting at most `seconds`.
    virtual bool WaitWritable(int fd, int seconds) = 0;
    // A burst of sends begins and ends (paired, and they may nest): what
    // the burst's datagrams reach is there for its receivers at once, but
    // a receiver asleep on it may be woken only as the burst ends, once for
    // all of them, rather than once a datagram. The kernel's sockets wake
    // their readers as they do; for them these do nothing.
    virtual void BeginSendBurst() {}
    virtual void EndSendBurst() {}
};

// The kernel's sockets; one object for the process.
RSVPRawIP& KernelRawIP();

}  // namespace Protocol
}  // namespace EmProto_eHal
