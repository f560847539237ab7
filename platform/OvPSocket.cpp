#include "OvPSocketImpl.h"

#include "OvPSocketErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/socket.h>

using OvPSocketSupport::Signal;
using OvPSocketSupport::Tick;

namespace {

// A send that never raises SIGPIPE: a peer that reset the connection must not
// end the process. A failed send counts as nothing sent.
uint32_t SendNow(int fd, const void* bytes, uint32_t length)
{
    if (fd < 0 || length == 0) {
        return 0;
    }
    const ssize_t n = send(fd, bytes, length, MSG_NOSIGNAL);
    return n < 0 ? 0 : std::min<uint32_t>(static_cast<uint32_t>(n), length);
}

bool WouldBlock(int err)
{
    return err == EAGAIN || err == EWOULDBLOCK || err == EINTR;
}

}  // namespace

// --- OvPSocket --------------------------------------------------------------

OvPSocket::OvPSocket() : m_impl(new OvPSocketImpl(OvPSocketContext())) {}

OvPSocket::OvPSocket(const OvPSocketContext& context) : m_impl(new OvPSocketImpl(context)) {}

OvPSocket::~OvPSocket()
{
    // The descriptor is the socket thread's to close, not the last owner's.
    delete m_impl;
}

int OvPSocket::GetSockId() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->descriptor;
}

const std::string& OvPSocket::GetRemoteIp() const
{
    return m_impl->remoteAddress;
}

uint16_t OvPSocket::GetRemotePort() const
{
    return m_impl->remotePort;
}

uint16_t OvPSocket::GetLocalPort() const
{
    return m_impl->localPort;
}

#define OVP_SOCKET_GETTER(Type, Name, expr)                  \
    Type OvPSocket::Name() const                             \
    {                                                        \
        std::lock_guard<std::mutex> guard(m_impl->lock);     \
        return m_impl->expr;                                 \
    }

OVP_SOCKET_GETTER(OvPSocketContext, GetContext, context)
OVP_SOCKET_GETTER(OvPSocketReadCallback, GetReadCallback, context.readCallback)
OVP_SOCKET_GETTER(OvPSocketFailCallback, GetFailCallback, context.failCallback)
OVP_SOCKET_GETTER(OvPSocketCloseCallback, GetCloseCallback, context.closeCallback)
OVP_SOCKET_GETTER(void*, GetUserData, context.userData)
OVP_SOCKET_GETTER(uint32_t, GetReadThreshold, context.readThreshold)
OVP_SOCKET_GETTER(uint32_t, GetReadTimeout, context.readTimeout)
OVP_SOCKET_GETTER(uint32_t, GetWriteTimeout, context.writeTimeout)
OVP_SOCKET_GETTER(uint32_t, GetLastReadCallbackTimestamp, lastReadTick)

#undef OVP_SOCKET_GETTER

void OvPSocket::SetReadCallback(OvPSocketReadCallback callback)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->context.readCallback = callback;
}

void OvPSocket::SetFailCallback(OvPSocketFailCallback callback)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->context.failCallback = callback;
}

void OvPSocket::SetUserData(void* userData)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->context.userData = userData;
}

void OvPSocket::SetReadThreshold(uint32_t threshold)
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    m_impl->context.readThreshold = threshold;
}

void OvPSocket::SetWriteTimeout(uint32_t ticks)
{
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->context.writeTimeout = ticks;
    }
    m_impl->WakeThread();
}

void OvPSocket::SetReadTimeout(uint32_t ticks)
{
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->context.readTimeout = ticks;
        m_impl->lastReadTick = Tick();
    }
    m_impl->WakeThread();
}

bool OvPSocket::IsOpen() const
{
    std::lock_guard<std::mutex> guard(m_impl->lock);
    return m_impl->open && !m_impl->closeRequested && !m_impl->failed && !m_impl->timedOut;
}

void OvPSocket::Close()
{
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->open = false;
        m_impl->closeRequested = true;
    }
    m_impl->WakeThread();
}

void OvPSocket::CloseAfterWrite()
{
    {
        std::lock_guard<std::mutex> guard(m_impl->lock);
        m_impl->closeAfterWrite = true;
        if (m_impl->writeQueue.empty()) {
            m_impl->closeRequested = true;
            m_impl->open = false;
        }
    }
    m_impl->WakeThread();
}

bool OvPSocket::Write(uint32_t length, const void* bytes)
{
    bool accepted = false;
    m_impl->Write(length, bytes, false, &accepted);
    return accepted;
}

bool OvPSocket::BlockingWrite(uint32_t length, const void* bytes)
{
    bool accepted = false;
    std::shared_ptr<Signal> signal = m_impl->Write(length, bytes, true, &accepted);
    return signal ? signal->Down() : accepted;
}

bool OvPSocket::Write(const OvPSocketSharedBytes& bytes)
{
    bool accepted = false;
    m_impl->Write(bytes, false, &accepted);
    return accepted;
}

bool OvPSocket::BlockingWrite(const OvPSocketSharedBytes& bytes)
{
    bool accepted = false;
    std::shared_ptr<Signal> signal = m_impl->Write(bytes, true, &accepted);
    return signal ? signal->Down() : accepted;
}

// --- OvPSocketImpl: writes --------------------------------------------------

OvPSocketImpl::OvPSocketImpl(const OvPSocketContext& ctx) : context(ctx), lastReadTick(Tick()) {}

void OvPSocketImpl::WakeThread()
{
    std::shared_ptr<OvPSocketSupport::Waker> w;
    {
        std::lock_guard<std::mutex> guard(lock);
        w = waker;
    }
    if (w) {
        w->Wake();
    }
}

std::shared_ptr<Signal> OvPSocketImpl::Write(uint32_t length, const void* bytes, bool blocking,
                                             bool* accepted)
{
    std::shared_ptr<Signal> signal;
    std::shared_ptr<OvPSocketSupport::Waker> w;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Nobody sends for a socket that has ended: refuse instead of
        // queueing for ever.
        if (ended || descriptor < 0) {
            *accepted = false;
            return nullptr;
        }
        *accepted = true;
        const uint32_t now = Tick();
        uint32_t sent = 0;
        if (writeQueue.empty() && !connecting) {
            sent = SendNow(descriptor, bytes, length);
            if (sent == length) {
                return nullptr;
            }
        }
        const unsigned char* rest = static_cast<const unsigned char*>(bytes) + sent;
        copyBuffer.insert(copyBuffer.end(), rest, rest + (length - sent));
        OvPSocketWriteCall call;
        call.queuedTick = now;
        call.remaining = length - sent;
        if (blocking) {
            call.writerSignal = signal = std::make_shared<Signal>();
        }
        writeQueue.push_back(std::move(call));
        w = waker;
    }
    if (w) {
        w->Wake();
    }
    return signal;
}

std::shared_ptr<Signal> OvPSocketImpl::Write(const OvPSocketSharedBytes& bytes, bool blocking,
                                             bool* accepted)
{
    std::shared_ptr<Signal> signal;
    std::shared_ptr<OvPSocketSupport::Waker> w;
    {
        std::lock_guard<std::mutex> guard(lock);
        if (ended || descriptor < 0) {
            *accepted = false;
            return nullptr;
        }
        *accepted = true;
        const uint32_t length = bytes ? static_cast<uint32_t>(bytes->size()) : 0;
        const uint32_t now = Tick();
        uint32_t sent = 0;
        // Tried also while a connect is in progress; it then sends nothing.
        if (writeQueue.empty()) {
            sent = SendNow(descriptor, length ? bytes->data() : nullptr, length);
            if (sent == length) {
                return nullptr;
            }
        }
        OvPSocketWriteCall call;
        call.queuedTick = now;
        call.remaining = length - sent;
        call.shared = bytes;
        if (blocking) {
            call.writerSignal = signal = std::make_shared<Signal>();
        }
        writeQueue.push_back(std::move(call));
        w = waker;
    }
    if (w) {
        w->Wake();
    }
    return signal;
}

// --- OvPSocketImpl: socket thread side --------------------------------------

bool OvPSocketImpl::CompleteConnect(const OvPSocketPtr& self)
{
    OvPSocketConnectCallback callback = nullptr;
    void* userData = nullptr;
    std::shared_ptr<Signal> signal;
    {
        std::lock_guard<std::mutex> guard(lock);
        connecting = false;
        // Writable only says the attempt is over; it succeeded only when no
        // error is pending.
        const int err = OvPSocketSupport::PendingError(descriptor);
        if (err != 0) {
            failed = true;
            closeRequested = true;
            savedError = err;
            errorKind = OvPSocketErrors::kRecvError;
            return false;
        }
        open = true;
        callback = connectCallback;
        userData = connectUserData;
        signal = connectSignal;
    }
    if (callback != nullptr) {
        callback(userData, self);
    }
    if (signal) {
        signal->Up(true);
    }
    return true;
}

void OvPSocketImpl::DropSentCopiesLocked()
{
    if (copyHead == copyBuffer.size()) {
        copyBuffer.clear();
        copyHead = 0;
    } else if (copyHead > copyBuffer.size() / 2) {
        copyBuffer.erase(copyBuffer.begin(), copyBuffer.begin() + static_cast<ptrdiff_t>(copyHead));
        copyHead = 0;
    }
}

OvPSocketStep OvPSocketImpl::SendQueue(bool* moved)
{
    std::lock_guard<std::mutex> guard(lock);
    int failure = 0;
    while (!writeQueue.empty()) {
        OvPSocketWriteCall& call = writeQueue.front();
        const unsigned char* from =
            call.shared ? call.shared->data() + (call.shared->size() - call.remaining)
                        : copyBuffer.data() + copyHead;
        const ssize_t n = call.remaining == 0
                              ? 0
                              : send(descriptor, from, call.remaining, MSG_NOSIGNAL);
        if (n < 0) {
            const int sendErr = errno;
            const int pending = OvPSocketSupport::PendingError(descriptor);
            // The pending error is often already taken by the failed call
            // itself; then its own errno tells what happened.
            const int err = pending != 0 ? pending : sendErr;
            if (!WouldBlock(err)) {
                failure = err;
            }
            break;
        }
        if (static_cast<size_t>(n) > call.remaining) {
            failure = OvPSocketErrors::kSentTooMuch;
            break;
        }
        if (n == 0 && call.remaining != 0) {
            break;
        }
        *moved = *moved || n > 0;
        call.remaining -= static_cast<uint32_t>(n);
        if (!call.shared) {
            copyHead += static_cast<size_t>(n);
        }
        if (call.remaining != 0) {
            break;
        }
        if (call.writerSignal) {
            call.writerSignal->Up(true);
        }
        writeQueue.pop_front();
    }
    DropSentCopiesLocked();
    const bool fired = CheckConnectAndWriteTimeoutsLocked(Tick());
    if (failure != 0) {
        failed = true;
        closeRequested = true;
        savedError = failure;
        errorKind = OvPSocketErrors::kSendError;
        return OvPSocketStep::kEnd;
    }
    if (writeQueue.empty() && closeAfterWrite) {
        closeRequested = true;
        open = false;
        return OvPSocketStep::kEnd;
    }
    return fired ? OvPSocketStep::kEnd : OvPSocketStep::kKeep;
}

OvPSocketStep OvPSocketImpl::Receive(const OvPSocketPtr& self, bool* moved)
{
    uint32_t threshold;
    {
        std::lock_guard<std::mutex> guard(lock);
        threshold = context.readThreshold;
        const uint32_t room = std::min(threshold, kOvPSocketMaxReadThreshold);
        if (receiveBuffer.size() < room) {
            receiveBuffer.resize(room);
        }
        if (unread == receiveBuffer.size()) {
            // A full buffer the read callback does not drain: more data has
            // nowhere to go. That is a failure, not the peer closing.
            failed = true;
            closeRequested = true;
            savedError = EMSGSIZE;
            errorKind = OvPSocketErrors::kRecvError;
            return OvPSocketStep::kEnd;
        }
    }

    const ssize_t n = recv(descriptor, receiveBuffer.data() + unread, receiveBuffer.size() - unread, 0);
    if (n == 0) {
        return OvPSocketStep::kEnd;  // the peer closed the connection
    }
    if (n < 0) {
        const int recvErr = errno;
        if (!WouldBlock(recvErr)) {
            const int pending = OvPSocketSupport::PendingError(descriptor);
            std::lock_guard<std::mutex> guard(lock);
            failed = true;
            closeRequested = true;
            savedError = pending != 0 ? pending : recvErr;
            errorKind = OvPSocketErrors::kRecvError;
            return OvPSocketStep::kEnd;
        }
    } else {
        unread += static_cast<uint32_t>(n);
        *moved = true;
    }

    if (unread == 0 || unread < threshold) {
        std::lock_guard<std::mutex> guard(lock);
        return CheckReadTimeoutLocked(Tick()) ? OvPSocketStep::kEnd : OvPSocketStep::kKeep;
    }

    uint32_t offset = 0;
    bool consumed = false;
    for (;;) {
        OvPSocketReadCallback callback;
        void* userData;
        {
            std::lock_guard<std::mutex> guard(lock);
            callback = context.readCallback;
            userData = context.userData;
        }
        const uint32_t available = unread - offset;
        if (callback == nullptr) {
            offset = unread;  // nobody reads: the bytes are dropped
            break;
        }
        uint32_t taken = callback(self, userData, available, receiveBuffer.data() + offset);
        if (taken == 0) {
            break;
        }
        // A callback cannot consume more than it was given.
        taken = std::min(taken, available);
        offset += taken;
        consumed = true;
        {
            std::lock_guard<std::mutex> guard(lock);
            threshold = context.readThreshold;
        }
        const uint32_t left = unread - offset;
        if (left == 0 || left < threshold) {
            break;
        }
    }
    if (consumed) {
        std::lock_guard<std::mutex> guard(lock);
        lastReadTick = Tick();
    }
    if (offset == unread) {
        unread = 0;
    } else if (offset > 0) {
        std::memmove(receiveBuffer.data(), receiveBuffer.data() + offset, unread - offset);
        unread -= offset;
    }
    return OvPSocketStep::kKeep;
}

// --- OvPSocketImpl: time-outs -----------------------------------------------

void OvPSocketImpl::FireTimeoutLocked(int code, const char* what, uint32_t timeout,
                                      uint32_t elapsed)
{
    timedOut = true;
    failureCode = code;
    failureText = std::string(what) + " Timeout of " + std::to_string(timeout) +
                  " ticks fired after " + std::to_string(elapsed) + " ticks.";
}

bool OvPSocketImpl::CheckConnectAndWriteTimeoutsLocked(uint32_t now)
{
    if (connectTimeout != 0 && connecting) {
        const uint32_t elapsed = now - connectStartTick;
        if (elapsed > connectTimeout) {
            FireTimeoutLocked(kOvPSocketConnectTimeout, "Connect", connectTimeout, elapsed);
            return true;
        }
    }
    if (context.writeTimeout != 0 && !writeQueue.empty()) {
        const uint32_t elapsed = now - writeQueue.front().queuedTick;
        if (elapsed > context.writeTimeout) {
            for (OvPSocketWriteCall& call : writeQueue) {
                if (now - call.queuedTick > context.writeTimeout) {
                    call.queuedTick = now;
                }
            }
            FireTimeoutLocked(kOvPSocketWriteTimeout, "Write", context.writeTimeout, elapsed);
            return true;
        }
    }
    return false;
}

bool OvPSocketImpl::CheckReadTimeoutLocked(uint32_t now)
{
    if (context.readTimeout == 0) {
        return false;
    }
    const uint32_t elapsed = now - lastReadTick;
    if (elapsed <= context.readTimeout) {
        return false;
    }
    FireTimeoutLocked(kOvPSocketReadTimeout, "Read", context.readTimeout, elapsed);
    lastReadTick = now;
    return true;
}
