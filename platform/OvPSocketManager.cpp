#include "OvPSocketManagerImpl.h"

#include "OvPSocketErrors.h"
#include "eSettings.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdio>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using OvPSocketSupport::Signal;
using OvPSocketSupport::Tick;

namespace {

constexpr size_t kInitialReceiveBuffer = 4096;
constexpr int kListenBacklog = 10;
constexpr uint32_t kShutdownWaitTicks = 1505;
constexpr uint32_t kShutdownPollTicks = 500;

// A dotted IPv4 address, else the first IPv4 address the name resolves to.
bool ResolveIPv4(const std::string& host, in_addr* out)
{
    if (inet_pton(AF_INET, host.c_str(), out) == 1) {
        return true;
    }
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
        return false;
    }
    *out = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
    freeaddrinfo(found);
    return true;
}

void SetReuseAddress(int fd, bool* ok)
{
    const int one = 1;
    *ok = setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) == 0;
}

}  // namespace

// --- public managers --------------------------------------------------------

OvPSocketManager::OvPSocketManager() : m_impl(new OvPSocketManagerImpl) {}

OvPSocketManager::~OvPSocketManager()
{
    delete m_impl;
}

OvPSocketClientManager::~OvPSocketClientManager() = default;

void OvPSocketClientManager::do_Startup() {}

void OvPSocketClientManager::do_Shutdown()
{
    m_impl->Shutdown();
}

OvPSocketPtr OvPSocketClientManager::do_FindSocket(uint32_t id)
{
    return m_impl->FindSocket(id);
}

OvPSocketPtr OvPSocketClientManager::do_Connect(OvPSocketConnectCallback callback, void* userData,
                                                const OvPSocketContext& context,
                                                const std::string& host, uint16_t port,
                                                uint32_t connectTimeout)
{
    return m_impl->Connect(callback, userData, context, host, port, connectTimeout, false);
}

OvPSocketPtr OvPSocketClientManager::do_BlockingConnect(OvPSocketConnectCallback callback,
                                                        void* userData,
                                                        const OvPSocketContext& context,
                                                        const std::string& host, uint16_t port,
                                                        uint32_t connectTimeout)
{
    return m_impl->Connect(callback, userData, context, host, port, connectTimeout, true);
}

std::string OvPSocketClientManager::do_GetLastError()
{
    return m_impl->GetLastError();
}

OvPSocketServerManager::~OvPSocketServerManager() = default;

void OvPSocketServerManager::do_Startup() {}

void OvPSocketServerManager::do_Shutdown()
{
    m_impl->Shutdown();
}

OvPSocketPtr OvPSocketServerManager::do_FindSocket(uint32_t id)
{
    return m_impl->FindSocket(id);
}

void OvPSocketServerManager::do_AddListeningPort(uint16_t port, OvPSocketAcceptCallback callback,
                                                 void* userData, const OvPSocketContext& context,
                                                 const std::string& address)
{
    m_impl->AddListeningPort(port, callback, userData, context, address);
}

void OvPSocketServerManager::do_RemoveListeningPort(uint16_t port)
{
    m_impl->RemoveListeningPort(port);
}

OvPSocketClientServerManager::~OvPSocketClientServerManager() = default;

void OvPSocketClientServerManager::do_Startup() {}

void OvPSocketClientServerManager::do_Shutdown()
{
    m_impl->Shutdown();
}

OvPSocketPtr OvPSocketClientServerManager::do_FindSocket(uint32_t id)
{
    return m_impl->FindSocket(id);
}

void OvPSocketClientServerManager::do_AddListeningPort(uint16_t port,
                                                       OvPSocketAcceptCallback callback,
                                                       void* userData,
                                                       const OvPSocketContext& context,
                                                       const std::string& address)
{
    m_impl->AddListeningPort(port, callback, userData, context, address);
}

void OvPSocketClientServerManager::do_RemoveListeningPort(uint16_t port)
{
    m_impl->RemoveListeningPort(port);
}

OvPSocketPtr OvPSocketClientServerManager::do_Connect(OvPSocketConnectCallback callback,
                                                      void* userData,
                                                      const OvPSocketContext& context,
                                                      const std::string& host, uint16_t port,
                                                      uint32_t connectTimeout)
{
    return m_impl->Connect(callback, userData, context, host, port, connectTimeout, false);
}

OvPSocketPtr OvPSocketClientServerManager::do_BlockingConnect(OvPSocketConnectCallback callback,
                                                              void* userData,
                                                              const OvPSocketContext& context,
                                                              const std::string& host,
                                                              uint16_t port,
                                                              uint32_t connectTimeout)
{
    return m_impl->Connect(callback, userData, context, host, port, connectTimeout, true);
}

std::string OvPSocketClientServerManager::do_GetLastError()
{
    return m_impl->GetLastError();
}

// --- OvPSocketManagerImpl ---------------------------------------------------

OvPSocketManagerImpl::~OvPSocketManagerImpl()
{
    bool shuttingDown;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        shuttingDown = m_shuttingDown;
    }
    if (!shuttingDown) {
        Shutdown();
    }
    // The socket threads use this state until they end, so wait for them
    // (no deadline: the state must outlive them).
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        bool fromSocketThread = false;
        for (const auto& t : m_threads) {
            fromSocketThread |= t->handle.get_id() == std::this_thread::get_id();
        }
        if (m_threads.empty() || fromSocketThread) {
            break;
        }
        m_threadsChanged.wait(guard);
    }
    for (std::thread& t : m_finished) {
        if (t.get_id() == std::this_thread::get_id()) {
            t.detach();
        } else {
            t.join();
        }
    }
    m_finished.clear();
}

OvPSocketPtr OvPSocketManagerImpl::MakeSocket(int fd, const OvPSocketContext& context,
                                              const std::string& address, uint16_t remotePort,
                                              uint16_t givenPort)
{
    OvPSocketPtr socket(new OvPSocket(context));
    OvPSocketImpl* s = socket->Impl();
    s->descriptor = fd;
    s->remoteAddress = address;
    s->remotePort = remotePort;
    sockaddr_in local{};
    socklen_t len = sizeof local;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &len) == 0 &&
        local.sin_family == AF_INET) {
        s->localPort = ntohs(local.sin_port);
    } else {
        s->localPort = givenPort;
    }
    return socket;
}

void OvPSocketManagerImpl::JoinFinishedLocked()
{
    // A finished thread has left its pass loop and takes no lock any more.
    for (std::thread& t : m_finished) {
        t.join();
    }
    m_finished.clear();
}

bool OvPSocketManagerImpl::RegisterLocked(const OvPSocketPtr& socket)
{
    JoinFinishedLocked();
    if (m_shuttingDown) {
        return false;
    }
    OvPSocketImpl* s = socket->Impl();
    for (const auto& t : m_threads) {
        std::lock_guard<std::mutex> threadGuard(t->lock);
        if (!t->exiting && t->count < kOvPSocketsPerThread) {
            t->sockets.push_front(socket);
            t->count += 1;
            {
                std::lock_guard<std::mutex> socketGuard(s->lock);
                s->waker = t->waker;
            }
            m_sockets[s->descriptor] = socket;
            t->waker->Wake();
            return true;
        }
    }
    auto thread = std::make_shared<OvPSocketThreadManager>(this);
    thread->sockets.push_back(socket);
    thread->count = 1;
    {
        std::lock_guard<std::mutex> socketGuard(s->lock);
        s->waker = thread->waker;
    }
    try {
        // Started under the manager's lock, so the handle is in place
        // before the thread can hand it back.
        thread->handle = std::thread([thread] { thread->Run(); });
    } catch (const std::system_error&) {
        std::lock_guard<std::mutex> socketGuard(s->lock);
        s->waker.reset();
        return false;  // nothing could serve the socket
    }
    m_threads.push_back(thread);
    m_sockets[s->descriptor] = socket;
    return true;
}

OvPSocketPtr OvPSocketManagerImpl::Connect(OvPSocketConnectCallback callback, void* userData,
                                           const OvPSocketContext& context,
                                           const std::string& host, uint16_t port,
                                           uint32_t connectTimeout, bool blocking)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_shuttingDown) {
            return OvPSocketPtr();
        }
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const std::string text = "socket creation failed: " + OvPSocketErrors::CreateError();
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << text;
        return OvPSocketPtr();
    }
    sockaddr_in peer{};
    peer.sin_family = AF_INET;
    peer.sin_port = htons(port);
    if (!ResolveIPv4(host, &peer.sin_addr)) {
        close(fd);
        return OvPSocketPtr();
    }
    OvPSocketSupport::SetNonBlocking(fd);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer) < 0 &&
        errno != EINPROGRESS) {
        const std::string text = "connect to " + host + ":" + std::to_string(port) +
                                 " failed: " + OvPSocketErrors::ConnectError(errno);
        close(fd);
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << text;
        return OvPSocketPtr();
    }
    // An immediate success is completed by the socket thread like any other.
    bool reuse = true;
    SetReuseAddress(fd, &reuse);
    if (!reuse) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << "setsockopt failed: ";
    }

    OvPSocketPtr socket = MakeSocket(fd, context, host, port, port);
    OvPSocketImpl* s = socket->Impl();
    s->receiveBuffer.resize(kInitialReceiveBuffer);
    std::shared_ptr<Signal> signal;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->connectCallback = callback;
        s->connectUserData = userData;
        s->connecting = true;
        s->connectTimeout = connectTimeout;
        s->connectStartTick = Tick();
        if (blocking) {
            s->connectSignal = signal = std::make_shared<Signal>();
        }
    }
    bool registered;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        registered = RegisterLocked(socket);
    }
    if (!registered) {
        close(fd);
        return OvPSocketPtr();
    }
    if (signal) {
        signal->Down();
    }
    return socket;
}

void OvPSocketManagerImpl::AddListeningPort(uint16_t port, OvPSocketAcceptCallback callback,
                                            void* userData, const OvPSocketContext& context,
                                            const std::string& address)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        if (m_shuttingDown) {
            return;
        }
    }
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        const std::string text =
            "could not create a socket in AddListeningPort: " + OvPSocketErrors::CreateError();
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << text;
        return;
    }
    bool reuse = true;
    SetReuseAddress(fd, &reuse);
    if (!reuse) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << "setsockopt failed: ";
    }
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_port = htons(port);
    if (!ResolveIPv4(address, &local.sin_addr)) {
        close(fd);
        return;
    }
    if (bind(fd, reinterpret_cast<const sockaddr*>(&local), sizeof local) < 0) {
        const std::string text = "could not bind to " + address + ":" + std::to_string(port) +
                                 " in AddListeningPort: " + OvPSocketErrors::BindError(errno);
        close(fd);
        std::lock_guard<std::mutex> guard(m_lock);
        m_lastError << text;
        return;
    }
    if (!OvPSocketSupport::SetNonBlocking(fd) || listen(fd, kListenBacklog) < 0) {
        close(fd);
        return;
    }
    // The port itself reports through the given fail and close callbacks;
    // what it reads is nothing.
    OvPSocketContext own;
    own.failCallback = context.failCallback;
    own.closeCallback = context.closeCallback;
    own.userData = context.userData;
    OvPSocketPtr socket = MakeSocket(fd, own, address, port, port);
    OvPSocketImpl* s = socket->Impl();
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->listening = true;
        s->open = true;
        s->acceptCallback = callback;
        s->acceptUserData = userData;
        s->acceptedContext = context;
        s->listenAddress = address;
    }
    std::lock_guard<std::mutex> guard(m_lock);
    if (!RegisterLocked(socket)) {
        close(fd);
        return;
    }
    m_listening[port] = socket;
}

void OvPSocketManagerImpl::RemoveListeningPort(uint16_t port)
{
    OvPSocketPtr socket;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        JoinFinishedLocked();
        auto it = m_listening.find(port);
        if (it == m_listening.end()) {
            return;
        }
        socket = it->second;
        m_listening.erase(it);
    }
    socket->Close();
}

OvPSocketPtr OvPSocketManagerImpl::FindSocket(uint32_t id)
{
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_sockets.find(static_cast<int>(id));
    return it == m_sockets.end() ? OvPSocketPtr() : it->second;
}

std::string OvPSocketManagerImpl::GetLastError()
{
    std::lock_guard<std::mutex> guard(m_lock);
    std::string text = m_lastError.str();
    m_lastError.str(std::string());
    m_lastError.clear();
    return text;
}

bool OvPSocketManagerImpl::ShuttingDown()
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_shuttingDown;
}

void OvPSocketManagerImpl::Shutdown()
{
    std::vector<OvPSocketPtr> all;
    std::vector<std::shared_ptr<OvPSocketSupport::Waker> > wakers;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (const auto& entry : m_sockets) {
            all.push_back(entry.second);
        }
        for (const auto& t : m_threads) {
            wakers.push_back(t->waker);
        }
        m_shuttingDown = true;
    }
    for (const OvPSocketPtr& socket : all) {
        std::lock_guard<std::mutex> guard(socket->Impl()->lock);
        socket->Impl()->closeRequested = true;
        socket->Impl()->open = false;
    }
    for (const auto& waker : wakers) {
        waker->Wake();
    }
    // Each socket thread closes and reports its sockets at its next pass and
    // ends; wait for that, for a bounded time.
    EmProto_Clock::ClockSource& clock = EmProto_Clock::Current();
    const uint64_t deadline = clock.NowMs() + kShutdownWaitTicks;
    std::unique_lock<std::mutex> guard(m_lock);
    for (;;) {
        if (m_threads.empty()) {
            JoinFinishedLocked();
            return;
        }
        const uint64_t now = clock.NowMs();
        if (now >= deadline) {
            return;
        }
        clock.WaitUntil(m_threadsChanged, guard, std::min(deadline, now + kShutdownPollTicks));
    }
}

void OvPSocketManagerImpl::ThreadEnded(const std::shared_ptr<OvPSocketThreadManager>& thread)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_threads.remove(thread);
    if (thread->handle.joinable()) {
        m_finished.push_back(std::move(thread->handle));
    }
    m_threadsChanged.notify_all();
}

OvPSocketStep OvPSocketManagerImpl::Accept(const OvPSocketPtr& listener, bool* moved)
{
    if (ShuttingDown()) {
        return OvPSocketStep::kKeep;
    }
    OvPSocketImpl* s = listener->Impl();
    OvPSocketAcceptCallback callback;
    void* userData;
    OvPSocketContext accepted;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        if (s->closeRequested || s->failed || s->timedOut) {
            return OvPSocketStep::kEnd;
        }
        callback = s->acceptCallback;
        userData = s->acceptUserData;
        accepted = s->acceptedContext;
    }
    sockaddr_in peer{};
    socklen_t len = sizeof peer;
    const int fd = accept4(s->descriptor, reinterpret_cast<sockaddr*>(&peer), &len,
                           SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
        const int pending = OvPSocketSupport::PendingError(s->descriptor);
        if (pending != 0 && pending != EAGAIN) {
            std::lock_guard<std::mutex> guard(s->lock);
            s->failed = true;
            s->closeRequested = true;
            s->errorKind = OvPSocketErrors::kAcceptError;
            s->savedError = pending;
            return OvPSocketStep::kEnd;
        }
        return OvPSocketStep::kKeep;
    }
    char ip[INET_ADDRSTRLEN] = "0.0.0.0";
    inet_ntop(AF_INET, &peer.sin_addr, ip, sizeof ip);
    OvPSocketPtr socket = MakeSocket(fd, accepted, ip, ntohs(peer.sin_port), 0);
    socket->Impl()->receiveBuffer.resize(kInitialReceiveBuffer);
    bool registered;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        registered = RegisterLocked(socket);
    }
    if (!registered) {
        close(fd);
        return OvPSocketStep::kKeep;
    }
    *moved = true;
    if (callback != nullptr) {
        callback(userData, socket);
    }
    {
        std::lock_guard<std::mutex> guard(socket->Impl()->lock);
        socket->Impl()->open = true;
    }
    socket->Impl()->WakeThread();
    return OvPSocketStep::kKeep;
}

void OvPSocketManagerImpl::CloseSocket(const OvPSocketPtr& socket)
{
    OvPSocketImpl* s = socket->Impl();
    std::vector<std::shared_ptr<Signal> > signals;
    bool failed;
    bool closeWasRequested;
    int savedError;
    int errorKind;
    bool listening;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        for (const OvPSocketWriteCall& call : s->writeQueue) {
            if (call.writerSignal) {
                signals.push_back(call.writerSignal);
            }
        }
        if (s->connectSignal) {
            signals.push_back(s->connectSignal);
        }
        failed = s->failed;
        closeWasRequested = s->closeRequested;
        savedError = s->savedError;
        errorKind = s->errorKind;
        listening = s->listening;
        s->ended = true;
        s->open = false;
    }
    // Every blocked writer and connector is released; they learn the outcome
    // from the signal (not completed).
    for (const auto& signal : signals) {
        signal->Up(false);
    }

    const int fd = s->descriptor;
    const std::string prefix =
        "Error on socket to " + s->remoteAddress + ":" + std::to_string(s->remotePort) + ": ";
    std::string text;
    if (failed) {
        text = prefix + OvPSocketErrors::ErrorKindText(errorKind, savedError);
    }
    if (shutdown(fd, SHUT_RDWR) < 0 && !failed) {
        const int pending = OvPSocketSupport::PendingError(fd);
        if (pending != 0) {
            text = prefix + OvPSocketErrors::ShutdownError(pending);
            failed = true;
        }
    }
    // After close the descriptor number may already belong to another
    // socket, so the failed close speaks for itself through its errno.
    if (close(fd) < 0 && !failed && errno != 0) {
        text = prefix + OvPSocketErrors::CloseError(errno);
        failed = true;
    }

    OvPSocketFailCallback failCallback;
    OvPSocketCloseCallback closeCallback;
    void* userData;
    bool timedOut;
    int failureCode;
    std::string failureText;
    uint32_t unsent;
    uint16_t port = s->remotePort;
    OvPSocketAcceptCallback acceptCallback;
    void* acceptUserData;
    OvPSocketContext acceptedContext;
    std::string listenAddress;
    {
        std::lock_guard<std::mutex> guard(s->lock);
        s->closeRequested = true;
        s->failed = s->failed || failed;
        failCallback = s->context.failCallback;
        closeCallback = s->context.closeCallback;
        userData = s->context.userData;
        timedOut = s->timedOut;
        failureCode = s->failureCode;
        failureText = s->failureText;
        unsent = s->UnsentBytesLocked();
        acceptCallback = s->acceptCallback;
        acceptUserData = s->acceptUserData;
        acceptedContext = s->acceptedContext;
        listenAddress = s->listenAddress;
    }
    const unsigned char* unread = s->unread != 0 ? s->receiveBuffer.data() : nullptr;
    if (failed) {
        if (failCallback != nullptr) {
            failCallback(socket, kOvPSocketSystemError, text, userData, unsent, s->unread, unread);
        }
    } else if (timedOut) {
        if (failCallback != nullptr) {
            failCallback(socket, failureCode, failureText, userData, unsent, s->unread, unread);
        }
    } else if (closeCallback != nullptr) {
        closeCallback(socket, userData, !closeWasRequested);
    }

    bool listenAgain = false;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_sockets.find(fd);
        if (it != m_sockets.end() && it->second == socket) {
            m_sockets.erase(it);
        }
        if (listening) {
            auto entry = m_listening.find(port);
            listenAgain = entry != m_listening.end() && entry->second == socket && !m_shuttingDown;
        }
    }
    // A listening port that ended by itself is listened on again.
    if (listenAgain) {
        AddListeningPort(port, acceptCallback, acceptUserData, acceptedContext, listenAddress);
        AppendTroubleShootingLog(port);
    }
}

void OvPSocketManagerImpl::AppendTroubleShootingLog(uint16_t port)
{
    // The log lives in the working directory; the settings point moves it
    // under its root (tests, stand-ins).
    const std::string root = EmProto_Settings::Root();
    const std::string path =
        root.empty() ? std::string("TroubleShootingLog.txt") : root + "/TroubleShootingLog.txt";
    if (FILE* log = std::fopen(path.c_str(), "a")) {
        std::fprintf(log, "%u: Dropped accepting socket on %u\n", Tick(), static_cast<unsigned>(port));
        std::fclose(log);
    }
}
