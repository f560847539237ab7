#include "eRSVPRecvThread.h"

#include <arpa/inet.h>
#include <poll.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "eBlob.h"
#include "eEventLoop.h"
#include "ePacket.h"
#include "eProtocolRSVP.h"
#include "eTrace.h"

namespace EmProto_eHal {
namespace Protocol {

RSVPRecvThread::RSVPRecvThread(RSVPRawIP& sockets)
    : EmProto_EThreadObject("RSVPRecvThread"), m_sockets(sockets), m_buffer(kReceiveBufferSize, 0)
{
}

RSVPRecvThread::~RSVPRecvThread()
{
    Stop();
    LockObject();
    CloseSocket();
    m_message.reset();
    UnlockObject();
}

void RSVPRecvThread::SetProtocol(RSVP* protocol)
{
    LockObject();
    m_protocol = protocol;
    UnlockObject();
}

void RSVPRecvThread::TraceText(int level, const std::string& text)
{
    if (m_trace != nullptr) m_trace->TraceString(level, text);
}

void RSVPRecvThread::CloseSocket()
{
    if (m_fd >= 0) m_sockets.Close(m_fd);
    m_fd = -1;
}

bool RSVPRecvThread::OpenSocket()
{
    if (IsRunning()) return false;
    LockObject();
    CloseSocket();
    m_registered = -1;
    UnlockObject();

    const int fd = m_sockets.Open();
    const char* failed = nullptr;
    const int one = 1;
    const int size = kSocketBufferSize;
    if (fd < 0) {
        failed = "socket";
    } else if (m_sockets.SetNonBlocking(fd) != 0) {
        failed = "non-blocking mode";
    } else if (m_sockets.SetOption(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size) != 0) {
        failed = "SO_RCVBUF";
    } else if (m_sockets.SetOption(fd, IPPROTO_IP, IP_PKTINFO, &one, sizeof one) != 0) {
        failed = "IP_PKTINFO";
    }
    if (failed != nullptr) {
        // A socket that failed is never polled: the handler's start hears of it.
        const int error = errno;
        TraceText(kTraceError, std::string("RSVP receive socket: ") + failed + " failed: " + std::strerror(error) +
                                   "\n");
        if (fd >= 0) m_sockets.Close(fd);
        return false;
    }

    auto block = std::make_unique<MessageBlock>();
    block->io.iov_base = m_buffer.data();
    block->io.iov_len = m_buffer.size();
    block->header.msg_name = &block->from;
    block->header.msg_namelen = sizeof block->from;
    block->header.msg_iov = &block->io;
    block->header.msg_iovlen = 1;
    block->header.msg_control = block->control;
    block->header.msg_controllen = sizeof block->control;
    LockObject();
    m_fd = fd;
    m_message = std::move(block);
    m_registered = fd;
    UnlockObject();
    m_stopSleep.Clear();
    return Start();
}

void RSVPRecvThread::EnableBroadcast()
{
    // Under the lock: the thread closes the socket when it ends.
    LockObject();
    if (!m_broadcast) {
        const int one = 1;
        m_sockets.SetOption(m_fd, SOL_SOCKET, SO_BROADCAST, &one, sizeof one);
        m_broadcast = true;
    }
    UnlockObject();
}

int RSVPRecvThread::GetRegisteredDescriptor()
{
    LockObject();
    const int fd = m_registered;
    UnlockObject();
    return fd;
}

void RSVPRecvThread::Run()
{
    const int fd = GetRegisteredDescriptor();
    if (fd < 0) {
        EmProto_Clock::SleepMs(kPollTimeoutMs, m_stopSleep);
        return;
    }
    short returned = 0;
    if (m_sockets.Poll(fd, POLLIN | POLLPRI, returned, kPollTimeoutMs) > 0 && (returned & POLLIN) != 0) {
        // What came in meanwhile is read without polling again, and the
        // events of all of it reach the handler's loop with one wake.
        EEventWakeHold hold;
        int reads = 0;
        while (Receive(reads != 0) > 0 && ++reads < kReadsPerPoll) continue;
    } else if ((returned & (POLLNVAL | POLLERR | POLLHUP)) != 0) {
        // A descriptor the poll cannot wait on would spin the loop.
        EmProto_Clock::SleepMs(kPollTimeoutMs, m_stopSleep);
    }
}

int RSVPRecvThread::ReceivePacket()
{
    return Receive(false);
}

int RSVPRecvThread::Receive(bool more)
{
    if (!m_message) return -1;
    msghdr& header = m_message->header;
    header.msg_namelen = sizeof m_message->from;
    header.msg_controllen = sizeof m_message->control;
    header.msg_flags = 0;
    const ssize_t got = m_sockets.ReceiveMessage(m_fd, &header, 0);
    if (got == 0) return -1;
    if (got < 0) {
        const int error = errno;
        if (error == EINTR || error == EALREADY || error == EINPROGRESS) {
            TraceText(kTraceInfo, "Error on rcv socket\n");
            return -1;
        }
        if (error == EAGAIN) {
            if (!more) TraceText(kTraceInfo, "Wouldblock on rcv socket\n");
            return 0;
        }
        TraceText(kTraceInfo, "Default error on rcv socket\n");
        return -2;
    }

    int interfaceIndex = -1;
    // Only the first control message is looked at; it must hold a whole
    // in_pktinfo (a truncated one lacks the header destination).
    cmsghdr* c = CMSG_FIRSTHDR(&header);
    if (c != nullptr && c->cmsg_level == IPPROTO_IP && c->cmsg_type == IP_PKTINFO &&
        c->cmsg_len >= CMSG_LEN(sizeof(in_pktinfo))) {
        in_pktinfo info{};
        std::memcpy(&info, CMSG_DATA(c), sizeof info);
        interfaceIndex = info.ipi_ifindex;
        if (m_trace != nullptr && m_trace->IsLevelEnabled(kTraceLowDebug)) {
            char text[INET_ADDRSTRLEN] = {};
            ::inet_ntop(AF_INET, &info.ipi_addr, text, sizeof text);
            m_trace->TraceString(kTraceLowDebug, "RSVP Packet received on interface index " +
                                                     std::to_string(interfaceIndex) + " for " + text + "\n");
        }
    }

    EmProto_EBlob bytes(m_buffer.data(), static_cast<unsigned>(got));
    EmProto_EPacket packet(&bytes);
    packet.Decode(0, EmProto_EPacket::kLinkRawIP);
    LockObject();
    RSVP* protocol = m_protocol;
    UnlockObject();
    if (protocol != nullptr) protocol->DispatchPacket(packet, interfaceIndex);
    return static_cast<int>(got);
}

void RSVPRecvThread::OnExit()
{
    LockObject();
    CloseSocket();
    m_message.reset();
    UnlockObject();
}

}  // namespace Protocol
}  // namespace EmProto_eHal
