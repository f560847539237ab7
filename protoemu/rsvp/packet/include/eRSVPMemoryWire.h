// An in-memory wire for the RSVP raw sockets: each Stack is one host with
// one address and one interface, offering the calls of RSVPRawIP. A send
// builds the IPv4 header the kernel would (source from the socket's bind,
// TTL and TOS from its options, the Router Alert option from IP_OPTIONS),
// records the frame and hands a copy to every open socket of each other
// stack that owns the destination address, with IP_PKTINFO control data
// naming the receiving stack's interface index (none for index -1). A
// socket holds received datagrams up to its receive buffer (SO_RCVBUF, the
// kernel's default of 212,992 bytes when not set) and drops what does not
// fit, as the kernel does: a socket that only sends keeps no copy of every
// frame its stack is sent. A datagram is built once and shared, immutable,
// by the record of what was sent and every socket that holds it. During a
// burst of a stack's sends (BeginSendBurst .. EndSendBurst) the datagrams
// land in the receiving sockets as they are sent, and a poll asleep on one
// of them wakes as the burst ends: one wake for the burst, as a reader of
// the kernel's sockets that comes back to a full queue drains it at once.
#pragma once

#include <netinet/in.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "eBlob.h"
#include "eIPAddress.h"
#include "eRSVPRawIP.h"

namespace EmProto_eHal {
namespace Protocol {

class RSVPMemoryWire {
public:
    struct Frame {
        EmProto_EIPAddress source;
        EmProto_EIPAddress destination;
        uint8_t ttl = 0;
        uint8_t tos = 0;
        bool routerAlert = false;
        std::string device;  // SO_BINDTODEVICE of the sending socket, or empty
        int flags = 0;       // of the sendto
        EmProto_EBlob datagram;  // IPv4 header and payload
        EmProto_EBlob payload;
    };

    class Stack final : public RSVPRawIP {
    public:
        Stack(RSVPMemoryWire& wire, const EmProto_EIPAddress& address, int interfaceIndex)
            : m_wire(wire), m_address(address), m_interfaceIndex(interfaceIndex)
        {
        }
        int Open() override;
        int Close(int fd) override;
        int SetNonBlocking(int fd) override;
        int SetOption(int fd, int level, int name, const void* value, socklen_t length) override;
        int Poll(int fd, short events, short& returned, int timeoutMs) override;
        ssize_t ReceiveMessage(int fd, msghdr* message, int flags) override;
        int Bind(int fd, const sockaddr_in& address) override;
        ssize_t SendTo(int fd, const void* bytes, std::size_t length, int flags, const sockaddr_in& to) override;
        bool WaitWritable(int fd, int seconds) override;
        void BeginSendBurst() override;
        void EndSendBurst() override;

        const EmProto_EIPAddress& GetAddress() const { return m_address; }
        // Sockets open now.
        int OpenSockets();
        // How often an option was set on any socket of this stack.
        int OptionCount(int level, int name);
        // Datagrams a socket dropped because its receive buffer was full.
        int Dropped(int fd);

    private:
        friend class RSVPMemoryWire;
        struct Socket {
            bool open = true;
            bool nonBlocking = false;
            bool packetInfo = false;
            uint8_t ttl = 64;
            uint8_t tos = 0;
            bool routerAlert = false;
            std::string device;
            EmProto_EIPAddress bound;  // zero: the stack's address
            std::deque<std::shared_ptr<const EmProto_EBlob>> received;
            std::size_t receivedBytes = 0;  // of the datagrams in `received`
            std::size_t receiveBuffer = kDefaultReceiveBuffer;
        };
        Socket* Find(int fd);  // under the wire's lock; null (errno EBADF) when closed

        RSVPMemoryWire& m_wire;
        // Polls of this stack's sockets wait on it: raised when a datagram
        // reaches an empty socket, on a close and on a receive failure set.
        std::condition_variable_any m_arrived;
        EmProto_EIPAddress m_address;
        int m_interfaceIndex;
        std::map<int, Socket> m_sockets;  // guarded by the wire's lock
        // Bursts of this stack's sends open now, and whether a wake of this
        // stack's polls waits for the end of a burst; both guarded by the
        // wire's lock.
        int m_bursts = 0;
        bool m_wakeHeld = false;
        std::map<std::pair<int, int>, int> m_optionCounts;
        std::map<int, int> m_dropped;  // by socket
    };

    static constexpr std::size_t kDefaultReceiveBuffer = 212992;

    // A host of the wire; it lives as long as the wire.
    Stack& AddStack(const char* address, int interfaceIndex);
    // Every frame sent so far, in sending order.
    std::vector<Frame> Sent();
    // A datagram as the kernel would hand it to the stack's raw sockets:
    // any bytes, e.g. a crafted IPv4 header and RSVP payload.
    void Inject(Stack& to, const EmProto_EBlob& datagram);
    // The next `count` sends fail with `error`; -1 as count: all of them.
    void FailSends(int count, int error);
    // Setting this option fails with `error` (0 clears the failure).
    void FailOption(int level, int name, int error);
    void FailOpen(int error);
    // The next `count` receives fail with `error` while polls report input.
    void FailReceives(int count, int error);

private:
    // What a send recorded: the frame's fields, its datagram shared with
    // the sockets it reached; Sent() makes the frames of them.
    struct SentRecord {
        EmProto_EIPAddress source;
        EmProto_EIPAddress destination;
        uint8_t ttl = 0;
        uint8_t tos = 0;
        bool routerAlert = false;
        std::string device;
        int flags = 0;
        unsigned headerLength = 0;
        std::shared_ptr<const EmProto_EBlob> datagram;
    };

    // Under m_lock; `from`: the sending stack, whose open burst holds back
    // the wake of `to` (null for a datagram injected).
    void Deliver(Stack& to, const std::shared_ptr<const EmProto_EBlob>& datagram, const Stack* from = nullptr);

    std::mutex m_lock;  // guards everything of the wire and its stacks
    std::vector<std::unique_ptr<Stack>> m_stacks;
    std::deque<SentRecord> m_sent;  // a deque: a long run never moves what it holds
    int m_nextFd = 1000;
    int m_failSends = 0;
    int m_sendError = 0;
    int m_openError = 0;
    int m_failReceives = 0;
    int m_receiveError = 0;
    std::map<std::pair<int, int>, int> m_optionErrors;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
