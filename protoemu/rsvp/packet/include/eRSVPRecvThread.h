// EmProto_eHal::Protocol::RSVPRecvThread: the receive thread of one RSVP-TE
// handler. It reads every protocol-46 datagram of the port from one unbound
// raw IPv4 socket, learns its arrival interface from IP_PKTINFO and hands
// it, on this thread, to the dispatch of the handler's RSVP object. Nothing
// else of RSVP-TE runs here.
//
// Lock: the thread object's lock guards m_registered, m_message,
// m_protocol, m_broadcast and the writes of m_fd while they are set up or
// torn down; it is never held while receiving or dispatching.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "eClock.h"
#include "eRSVPRawIP.h"
#include "eThreadObject.h"

class EmProto_ETrace;

namespace EmProto_eHal {
namespace Protocol {

class RSVP;

class RSVPRecvThread : public EmProto_EThreadObject {
public:
    static constexpr int kReceiveBufferSize = 65535;
    static constexpr int kSocketBufferSize = 2500000;
    static constexpr int kPollTimeoutMs = 1000;
    // Datagrams read after one poll at most, while more are waiting.
    static constexpr int kReadsPerPoll = 64;

    explicit RSVPRecvThread(RSVPRawIP& sockets = KernelRawIP());
    ~RSVPRecvThread() override;

    void SetProtocol(RSVP* protocol);
    void SetTrace(EmProto_ETrace* trace) { m_trace = trace; }
    // Opens the receive socket (closing the one before) and starts the
    // thread. False when a socket set-up step failed (traced at ERROR; the
    // thread is not started and nothing is polled) or the thread was
    // already running.
    bool OpenSocket();
    // SO_BROADCAST once.
    void EnableBroadcast();
    // One receive: the bytes received; -1 for nothing or EINTR, EALREADY,
    // EINPROGRESS; 0 for EAGAIN; -2 for any other error.
    int ReceivePacket();

    // The descriptor polled now, or -1.
    int GetRegisteredDescriptor();

    // Cuts the idle wait short on a stop.
    void Signal(bool = false) override { m_stopSleep.Raise(); }
    void WaitForSignal(bool = false) override {}

protected:
    void Run() override;
    void OnExit() override;

private:
    struct MessageBlock {
        sockaddr_in from{};
        iovec io{};
        // Room for one IP_PKTINFO control message on any ABI.
        alignas(cmsghdr) unsigned char control[CMSG_SPACE(sizeof(in_pktinfo))] = {};
        msghdr header{};
    };
    // ReceivePacket; `more`: a read after one that got a datagram, whose
    // EAGAIN only says that the socket is drained (not traced).
    int Receive(bool more);
    void CloseSocket();  // under the object lock
    void TraceText(int level, const std::string& text);

    RSVPRawIP& m_sockets;
    int m_fd = -1;  // the receive socket; read and written by Open/OnExit and the thread
    bool m_broadcast = false;
    RSVP* m_protocol = nullptr;             // not owned
    std::unique_ptr<MessageBlock> m_message;
    std::vector<unsigned char> m_buffer;    // one received datagram
    EmProto_ETrace* m_trace = nullptr;      // not owned; set before the thread starts
    int m_registered = -1;
    EmProto_Clock::Interrupt m_stopSleep;
};

}  // namespace Protocol
}  // namespace EmProto_eHal
