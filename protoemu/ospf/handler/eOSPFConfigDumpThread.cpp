#include "eOSPFConfigDumpThread.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "eClock.h"
#include "eOSPFProtocolHandler.h"

ConfigDumpThread::ConfigDumpThread(EOSPFProtocolHandler* handler, int port)
    : EmProto_EThreadObject("ConfigDump"), m_handler(handler), m_port(port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return;
    }
    const int one = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    // A debugging aid: reachable from the port itself only.
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(fd, kBacklog) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        ::close(fd);
        return;
    }
    m_port = ntohs(address.sin_port);
    m_listenSocket = fd;
    Signal();
    Start();
}

ConfigDumpThread::~ConfigDumpThread()
{
    Stop();
    LockObject();
    if (m_listenSocket >= 0) {
        ::close(m_listenSocket);
        m_listenSocket = -1;
    }
    m_handler = nullptr;
    UnlockObject();
}

void ConfigDumpThread::Run()
{
    EmProto_Clock::SleepMs(kPollMs);
    LockObject();
    const int listening = m_listenSocket;
    EOSPFProtocolHandler* handler = m_handler;
    UnlockObject();
    const int connection = listening >= 0 ? ::accept4(listening, nullptr, nullptr, SOCK_CLOEXEC) : -1;
    if (connection >= 0) {
        // The notice goes first; a failed send changes nothing.
        ::send(connection, kNotice, std::strlen(kNotice), MSG_NOSIGNAL);
        if (handler != nullptr) {
            handler->DumpConfiguration();
        }
        ::close(connection);
    }
    Signal();
}
