#include "eRSVPRawIP.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace EmProto_eHal {
namespace Protocol {

namespace {

class Kernel final : public RSVPRawIP {
public:
    int Open() override { return ::socket(AF_INET, SOCK_RAW, kProtocol); }
    int Close(int fd) override { return ::close(fd); }
    int SetNonBlocking(int fd) override
    {
        const int flags = ::fcntl(fd, F_GETFL, 0);
        return flags < 0 ? -1 : ::fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    }
    int SetOption(int fd, int level, int name, const void* value, socklen_t length) override
    {
        return ::setsockopt(fd, level, name, value, length);
    }
    int Poll(int fd, short events, short& returned, int timeoutMs) override
    {
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, timeoutMs);
        returned = p.revents;
        return n;
    }
    ssize_t ReceiveMessage(int fd, msghdr* message, int flags) override { return ::recvmsg(fd, message, flags); }
    int Bind(int fd, const sockaddr_in& address) override
    {
        return ::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    }
    ssize_t SendTo(int fd, const void* bytes, std::size_t length, int flags, const sockaddr_in& to) override
    {
        return ::sendto(fd, bytes, length, flags, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    }
    bool WaitWritable(int fd, int seconds) override
    {
        pollfd p{fd, POLLOUT, 0};
        return ::poll(&p, 1, seconds * 1000) > 0 && (p.revents & POLLOUT) != 0;
    }
};

}  // namespace

RSVPRawIP& KernelRawIP()
{
    static Kernel kernel;
    return kernel;
}

}  // namespace Protocol
}  // namespace EmProto_eHal
