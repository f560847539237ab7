#include "OvPSocketErrors.h"

#include <cerrno>

namespace OvPSocketErrors {
namespace {

struct Row {
    int err;
    const char* text;
};

template <size_t N>
const char* Find(const Row (&rows)[N], int err)
{
    for (const Row& r : rows) {
        if (r.err == err) {
            return r.text;
        }
    }
    return "unknown";
}

template <size_t N>
std::string Line(const char* prefix, const Row (&rows)[N], int err, bool implicit)
{
    std::string s = prefix;
    s += Find(rows, err);
    s += " (";
    s += std::to_string(err);
    s += implicit ? ", 0)" : ")";
    return s;
}

const Row kAccept[] = {
    {1, "EPERM: Firewall rules forbid connection."},
    {4, "EINTR: System call interrupted by a signal."},
    {9, "EBADF: Descriptor is invalid."},
    {11, "EAGAIN: Internal error (this should be handled). Would block."},
    {12, "ENOMEM: Not enough free memory."},
    {14, "EFAULT: Invalid address passed."},
    {22, "EINVAL: Socket is not listening for connections."},
    {23, "ENFILE: System limit of open file descriptors reached."},
    {24, "EMFILE: Per-process limit of open file descriptors reached."},
    {71, "EPROTO: Protocol error."},
    {88, "ENOTSOCK: The descriptor references a file, not a socket."},
    {103, "ECONNABORTED: Connection has been aborted."},
    {105, "ENOBUFS: Not enough free memory due to socket buffer limits."},
};

// The exception table holds the same rows except the last.
const Row kSend[] = {
    {4, "EINTR: A signal occurred before data was transmitted."},
    {9, "EBADF: Invalid descriptor."},
    {11, "EAGAIN: Internal error, this should be handled (socket would block)."},
    {12, "ENOMEM: No memory available."},
    {13, "EACCES: Write permission denied on socket."},
    {14, "EFAULT: Invalid address provided."},
    {32, "EPIPE: Socket has been shut down."},
    {88, "ENOTSOCK: The descriptor is not a socket."},
    {90, "EMSGSIZE: Message too large to send atomically."},
    {95, "EOPNOTSUPP: Flags not supported."},
    {104, "ECONNRESET: Connection reset by peer."},
    {105, "ENOBUFS: Output queue was full."},
    {106, "EISCONN: Recipient was specified for an already-connected socket."},
    {107, "ENOTCONN: The socket is not connected."},
    {kSentTooMuch, "Internal error: Reported more bytes sent than asked for."},
};

const Row kException[] = {
    {4, "EINTR: A signal occurred before data was transmitted."},
    {9, "EBADF: Invalid descriptor."},
    {11, "EAGAIN: Internal error, this should be handled (socket would block)."},
    {12, "ENOMEM: No memory available."},
    {13, "EACCES: Write permission denied on socket."},
    {14, "EFAULT: Invalid address provided."},
    {32, "EPIPE: Socket has been shut down."},
    {88, "ENOTSOCK: The descriptor is not a socket."},
    {90, "EMSGSIZE: Message too large to send atomically."},
    {95, "EOPNOTSUPP: Flags not supported."},
    {104, "ECONNRESET: Connection reset by peer."},
    {105, "ENOBUFS: Output queue was full."},
    {106, "EISCONN: Recipient was specified for an already-connected socket."},
    {107, "ENOTCONN: The socket is not connected."},
};

const Row kRecv[] = {
    {4, "EINTR: Interrupted by a signal."},
    {9, "EBADF: Invalid descriptor."},
    {11, "EAGAIN: Internal error, this should be handled (would have blocked)."},
    {12, "ENOMEM: Couldn't allocate memory."},
    {22, "EINVAL: Invalid argument."},
    {88, "ENOTSOCK: Descriptor is not a socket."},
    {107, "ENOTCONN: socket has not been connected."},
    {111, "ECONNREFUSED: connection refused."},
};

const Row kClose[] = {
    {4, "EINTR: The close() call was interrupted by a signal."},
    {5, "EIO: An I/O error occurred."},
    {9, "EBADF: not a valid descriptor."},
};

const Row kShutdown[] = {
    {9, "EBADF: not a valid descriptor."},
    {22, "EINVAL: an invalid value was specified."},
    {88, "ENOTSOCK: descriptor is a file, not a socket."},
    {107, "ENOTCONN: socket not connected."},
};

const Row kCreate[] = {
    {12, "ENOMEM: Insufficient memory available."},
    {13, "EACCES: Permission to create socket denied."},
    {22, "EINVAL: unknown protocol, or protocol family not available."},
    {23, "ENFILE: System limit on total number of open files reached."},
    {24, "EMFILE: Process file table overflow."},
    {93, "EPROTONOSUPPORT: protocol type is not supported within this domain."},
    {97, "EAFNOSUPPORT: no support for specified protocol family."},
    {105, "ENOBUFS: Insufficient memory available."},
};

const Row kConnect[] = {
    {1, "EPERM: local firewal rule or broadcast mismatch"},
    {4, "EINTR: system call interrupted by a signal"},
    {9, "EBADF: invalid file descriptor"},
    {11, "EAGAIN: no more free local ports or insufficient entries in routing cache"},
    {13, "EACCES: write permission denied"},
    {14, "EFAULT: Bad address for socket structure"},
    {88, "ENOTSOCK: bad file descriptor (not a socket)"},
    {97, "EAFNOSUPPORT: incorrect address family"},
    {101, "ENETUNREACH: network is unreachable"},
    {106, "EISCONN: socket already connected"},
    {110, "ETIMEDOUT: connection timed out"},
    {111, "ECONNREFUSED: connection refused"},
    {114, "EALREADY: previous connection attempt has not yet been completed"},
    {115, "EINPROGRESS: would block (internal error--this should be handled)"},
};

const Row kBind[] = {
    {9, "EBADF: Invalid file descriptor."},
    {13, "EACCESS: The address is protected."},
    {88, "ENOTSOCK: Descriptor is for a file, not a socket."},
    {98, "EADDRINUSE: The given address is already in use."},
};

}  // namespace

#define OVP_SOCKET_ERROR_TABLE(Name, prefix, rows)                                        \
    std::string Name(int err) { return Line(prefix, rows, err, false); }               \
    std::string Name() { return Line(prefix, rows, errno, true); }

OVP_SOCKET_ERROR_TABLE(AcceptError, "socket accept error: ", kAccept)
OVP_SOCKET_ERROR_TABLE(SendError, "socket send error: ", kSend)
OVP_SOCKET_ERROR_TABLE(ExceptionError, "socket exception error: ", kException)
OVP_SOCKET_ERROR_TABLE(RecvError, "socket recv error: ", kRecv)
OVP_SOCKET_ERROR_TABLE(CloseError, "socket close error: ", kClose)
OVP_SOCKET_ERROR_TABLE(ShutdownError, "socket shutdown error: ", kShutdown)
OVP_SOCKET_ERROR_TABLE(CreateError, "socket create error: ", kCreate)
OVP_SOCKET_ERROR_TABLE(ConnectError, "socket connect error: ", kConnect)

#undef OVP_SOCKET_ERROR_TABLE

std::string BindError(int err)
{
    return Line("socket bind error: ", kBind, err, true);
}

std::string BindError()
{
    return Line("socket bind error: ", kBind, errno, true);
}

std::string ErrorKindText(int kind, int err)
{
    switch (kind) {
    case kAcceptError:
        return AcceptError(err);
    case kRecvError:
        return RecvError(err);
    case kExceptionError:
        return ExceptionError(err);
    default:
        return SendError(err);
    }
}

}  // namespace OvPSocketErrors
