/*
 * Runs the client side of the stream to the NSM server: connecting, reading framed messages and
 * sending, with a queue for what cannot go out yet. Events go through Post, which steps the state
 * machine under the object lock and then carries out the action without it. Run makes one pass of
 * this work, while Send writes directly from its caller's thread. The object lock guards the
 * state, the queue and the writes, so both threads keep one message order. The receive position
 * and the retry times are not under that lock and change as actions are carried out or messages
 * read.
 */
#include "eNSMSendRecvThread.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "eClock.h"
#include "eSettings.h"

namespace EmProto_eHal {

namespace {

// Holds a thread object's object lock for the scope it lives in.
class ObjectLock {
public:
    explicit ObjectLock(EmProto_EThreadObject& owner) : m_owner(owner) { m_owner.LockObject(); }
    ~ObjectLock() { m_owner.UnlockObject(); }
    ObjectLock(const ObjectLock&) = delete;
    ObjectLock& operator=(const ObjectLock&) = delete;

private:
    EmProto_EThreadObject& m_owner;
};

}  // namespace

NSMSendRecvThread::NSMSendRecvThread()
    : EmProto_EThreadObject("NSMSendRecv"), m_socket(std::make_unique<ENativeSocket>(AF_UNIX, SOCK_STREAM))
{
    std::memset(m_receive.bytes, 0, sizeof m_receive.bytes);
}

NSMSendRecvThread::~NSMSendRecvThread()
{
    // A second Stop after an explicit one does no harm to the state: kStop in kIdle maps to
    // kNothing.
    Stop();
    ObjectLock guard(*this);
    m_queue.clear();
}

void NSMSendRecvThread::SetLogger(EmProto_ETrace* logger, const std::string& prefix)
{
    ObjectLock guard(*this);
    m_logger = logger;
    m_prefix = prefix;
}

// Path, port and the kWindow state are set before the thread starts, so its first pass already
// finds something to do. The result is true before any attempt was made; success shows later
// through IsConnected. The table takes kStart only in kIdle.
bool NSMSendRecvThread::Start(const std::string& path, int port)
{
    m_serverPath = EmProto_Path(path);
    m_serverPort = port;
    Post(NSMConnection::kStart);
    Signal();
    EmProto_EThreadObject::Start();
    return true;
}

void NSMSendRecvThread::Stop()
{
    // The thread is told to stop before kStop is posted, because Post closes the socket and resets
    // the receive position on the caller's thread.
    EmProto_EThreadObject::Stop();
    Post(NSMConnection::kStop);
}

bool NSMSendRecvThread::IsConnected()
{
    ObjectLock guard(*this);
    // Both tests are needed: Receive closes the socket before its failure is posted, and a kBroken
    // connection waits to be reaped with its descriptor still to be closed.
    return m_socket != nullptr && m_socket->IsConnected() && m_state == NSMConnection::kConnected;
}

NSMConnection::State NSMSendRecvThread::GetConnectionState()
{
    ObjectLock guard(*this);
    return m_state;
}

// The caller holds the object lock, so the move to kBroken and the shutdown are one step to other
// threads.
NSMConnection::Step NSMSendRecvThread::StepLocked(NSMConnection::Event event)
{
    const NSMConnection::Step step = NSMConnection::Table().Apply(m_state, event);
    if (step.Action() == NSMConnection::kBreak) {
        // Only the client thread closes the descriptor (it may be polling or
        // reading it right now); a shutdown wakes it, and it reaps the
        // connection at its next pass.
        m_socket->ShutdownBoth();
    }
    return step;
}

// The action runs after the lock is released, since CloseSocket and Log take it themselves. The
// text is used by kLose alone.
void NSMSendRecvThread::Post(NSMConnection::Event event, const char* text)
{
    NSMConnection::Step step;
    {
        ObjectLock guard(*this);
        step = StepLocked(event);
    }
    Carry(step.Action(), text);
    TraceMove(step);
}

void NSMSendRecvThread::Carry(NSMConnection::Action action, const char* text)
{
    switch (action) {
    case NSMConnection::kArmWindow:
        m_connectTimer.Arm(kConnectWindowSeconds, true);
        // Zero lies in the past for any clock value, so Run makes the first attempt at once.
        m_nextAttemptMs = 0;
        m_backOffMs = kFirstBackOffMs;
        break;
    case NSMConnection::kRetryInWindow:
        m_nextAttemptMs = EmProto_Clock::NowMs() + kConnectRetryMs;
        break;
    case NSMConnection::kEndWindow:
        // Reported once; the thread goes on trying on the back-off, so a
        // server that comes up late is still reached.
        CloseSocket();
        OnConnectFailed();
        Log("NSM socket failed to connect, Bailing Out, Click Stop and Restart\n", kLevelError);
        // BackOff uses the current wait before doubling it, so with a retry time R the waits from
        // here are R, R, 2R and so on, up to kMaxBackOffMs.
        m_backOffMs = kConnectRetryMs;
        m_nextAttemptMs = EmProto_Clock::NowMs() + m_backOffMs;
        break;
    case NSMConnection::kEstablish:
        // The connect window is over once a connection stands; a later loss
        // is met by the back-off alone.
        m_connectTimer.Arm(0, true);
        // A new stream begins with a header, so no part of a message from an earlier connection
        // may be carried over.
        m_header = nullptr;
        m_received = 0;
        break;
    case NSMConnection::kRetryLater:
        BackOff();
        break;
    case NSMConnection::kLose:
        CloseSocket();
        m_header = nullptr;
        m_received = 0;
        OnConnectFailed();
        // Logged after the protocol was told, so that whoever reads the
        // trace sees the state it tells.
        Log(text, kLevelError);
        BackOff();
        break;
    case NSMConnection::kReap:
        // Unlike kLose, this does not call OnConnectFailed; the failed write was already logged by
        // the sender.
        CloseSocket();
        m_header = nullptr;
        m_received = 0;
        BackOff();
        break;
    case NSMConnection::kResetBackOff:
        m_backOffMs = kFirstBackOffMs;
        break;
    case NSMConnection::kClose:
        CloseSocket();
        m_header = nullptr;
        m_received = 0;
        break;
    case NSMConnection::kNothing:
    case NSMConnection::kBreak:  // done under the lock in StepLocked
        break;
    }
}

void NSMSendRecvThread::TraceMove(const NSMConnection::Step& step)
{
    // A stopping owner may already have let its trace channel go.
    if (step.event == NSMConnection::kStop) {
        return;
    }
    if (step.Unexpected()) {
        Log(step.Line("NSM connection").c_str(), kLevelError);
    } else if (step.Moved()) {
        Log(step.Line("NSM connection").c_str(), kLevelMoves);
    }
}

// With m_backOffMs at 400, the next attempt is due in 400 ms and the wait after it is 800 ms,
// unless kMaxBackOffMs is lower.
void NSMSendRecvThread::BackOff()
{
    m_nextAttemptMs = EmProto_Clock::NowMs() + m_backOffMs;
    m_backOffMs = std::min(m_backOffMs * 2, kMaxBackOffMs);
}

// The lock keeps SetLogger from exchanging the logger between the test and the call.
void NSMSendRecvThread::Log(const char* text, int level)
{
    ObjectLock guard(*this);
    if (text != nullptr && m_logger != nullptr && level != 0 && m_logger->IsLevelEnabled(level)) {
        m_logger->TraceWithPrefix(level, m_prefix, text);
    }
}

void NSMSendRecvThread::Signal(bool flag)
{
    EmProto_EThreadObject::Signal(flag);
    // Notifying under m_waitLock closes the gap in which WaitUntil has tested IsStopping but does
    // not sleep yet; the wake-up would be lost there.
    std::lock_guard<std::mutex> guard(m_waitLock);
    m_wake.notify_all();
}

int NSMSendRecvThread::GetQueuedCount()
{
    ObjectLock guard(*this);
    return static_cast<int>(m_queue.size());
}

// Ends only at the deadline or on stopping. Any other signal goes round the loop, so a newly
// queued message does not shorten the back-off.
void NSMSendRecvThread::WaitUntil(uint64_t deadlineMs)
{
    std::unique_lock<std::mutex> guard(m_waitLock);
    while (!IsStopping() && EmProto_Clock::NowMs() < deadlineMs) {
        EmProto_Clock::Current().WaitUntil(m_wake, guard, deadlineMs);
    }
}

void NSMSendRecvThread::CloseSocket()
{
    // Senders write under the same lock, so the descriptor cannot be closed in the middle of a
    // SendAll.
    ObjectLock guard(*this);
    m_socket->Close();
}

// One pass: reap a broken connection, then either try to connect or read, then send queued
// messages if a connection stands.
void NSMSendRecvThread::Run()
{
    if (!m_socket || IsStopping()) {
        return;
    }
    if (GetConnectionState() == NSMConnection::kBroken) {
        Post(NSMConnection::kBrokenReaped);
    }
    // This is a snapshot. When the window expires below, the machine moves to kBackOff but the
    // pass stays in this branch and finds m_nextAttemptMs newly set ahead.
    const NSMConnection::State state = GetConnectionState();
    if (state == NSMConnection::kWindow || state == NSMConnection::kBackOff) {
        if (state == NSMConnection::kWindow && m_connectTimer.IsExpired()) {
            Post(NSMConnection::kWindowExpired);
        }
        if (EmProto_Clock::NowMs() < m_nextAttemptMs) {
            WaitUntil(m_nextAttemptMs);
            Signal();
            return;
        }
        Post(Connect() ? NSMConnection::kConnectOk : NSMConnection::kConnectFailed);
    } else if (state == NSMConnection::kConnected && m_socket->Wait(1, true) == 0) {
        // A completed header sets m_header, so the body can be read in the same pass. An
        // incomplete part answers zero or more and is resumed in a later pass.
        if (Receive(true) < 0) {
            Post(NSMConnection::kReceiveFailed,
                 "NSM socket has failed to receive header, Bailing Out, Click Stop and Restart\n");
        } else if (m_header != nullptr && Receive(false) < 0) {
            Post(NSMConnection::kReceiveFailed, "NSM socket has failed to receive, Bailing Out, Click Stop and Restart\n");
        }
    }
    // The state is read again because this pass may have made or lost the connection; after a
    // successful connect the queue starts to go out without another pass.
    if (GetConnectionState() == NSMConnection::kConnected) {
        UnloadQueue();
    }
    Signal();
}

// The kernel supplies the peer's user id for the Unix-domain socket. If it cannot be read, the
// answer is false and Connect gives the connection up.
bool NSMSendRecvThread::PeerIsTrusted()
{
    struct ucred peer {};
    socklen_t length = sizeof peer;
    if (::getsockopt(m_socket->GetDescriptor(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0) {
        return false;
    }
    return peer.uid == 0 || peer.uid == ::getuid();
}

// The state becomes kConnected only after this returns true, so no queued message is sent before
// the peer's user id was checked.
bool NSMSendRecvThread::Connect()
{
    if (!m_socket->IsConnected()) {
        int result = 0;
        {
            ObjectLock guard(*this);
            result = m_socket->Connect(m_serverPath.c_str(), m_serverPort, 2);
        }
        if (result != 0) {
            CloseSocket();
            Log("NSM socket, attempt to connect failed\n", kLevelInfo);
            return false;
        }
        // The server is trusted only when it runs as this user or as root.
        if (!PeerIsTrusted()) {
            CloseSocket();
            Log("NSM socket peer is neither this user nor root, connection refused\n", kLevelError);
            return false;
        }
        // Receive relies on this: with no data waiting it must get EAGAIN rather than block the
        // thread.
        m_socket->SetBlocking(false);
        Log("NSM socket, attempt to connect suceeded\n", kLevelInfo);
    }
    return m_socket->IsConnected();
}

// Reads one phase of a message, possibly over several calls. m_received counts from the start of
// the header through both phases, so it is also the write offset. If the header took 8 bytes and
// its length said 20, the body phase would ask for 12 bytes at offset 8. Negative means the socket
// was closed here, zero that nothing more could be read now or that the phase had nothing to read.
int NSMSendRecvThread::Receive(bool headerPhase)
{
    int wanted;
    if (headerPhase) {
        if (m_header != nullptr) {
            return 0;
        }
        wanted = kNsmHeaderSize - m_received;
    } else {
        if (m_header == nullptr) {
            return 0;
        }
        wanted = m_header->length - m_received;
        // Asking the socket for zero bytes would return 0, which below means that the peer closed
        // the stream.
        if (wanted == 0) {
            Log("NSM socket received header with no body\n", kLevelInfo);
            Post(NSMConnection::kMessageReceived);
            HandleMessage(kNsmHeaderSize);
            m_header = nullptr;
            m_received = 0;
            return 0;
        }
    }
    const int got = m_socket->Receive(m_receive.bytes + m_received, static_cast<std::size_t>(wanted), 0);
    if (got == 0) {
        CloseSocket();
        return -1;
    }
    if (got < 0) {
        // Copied at once, before another call can change errno. The listed errors leave m_received
        // and m_header alone, so the next call goes on at the same place.
        const int err = errno;
        if (err == EINTR || err == EAGAIN || err == EWOULDBLOCK || err == EALREADY || err == EINPROGRESS) {
            return 0;
        }
        CloseSocket();
        return -2;
    }
    m_received += got;
    if (got < wanted) {
        return got;
    }
    if (headerPhase) {
        m_header = &m_receive.header;
        // The conversion is in place and must happen once per header; a set m_header keeps the
        // header phase from running again until the message is done.
        ov_nsm_header_length_to_host(m_header);
        // A length that cannot frame a message (shorter than its own header,
        // longer than the buffer) leaves the stream unreadable from here on.
        if (m_header->length < kNsmHeaderSize || m_header->length > kReceiveBufferSize) {
            Log("NSM socket received header with bad length\n", kLevelError);
            m_header = nullptr;
            m_received = 0;
            CloseSocket();
            return -3;
        }
        return m_received;
    }
    const int count = m_received;
    // A whole message proves the server healthy: the back-off starts over.
    Post(NSMConnection::kMessageReceived);
    HandleMessage(kNsmHeaderSize);
    // Cleared only after HandleMessage, which may still need the header and body in the buffer.
    m_header = nullptr;
    m_received = 0;
    return count;
}

// The body is encoded first because the header carries the total length. A negative body size
// makes that length meaningless, but it is tested before anything is sent.
bool NSMSendRecvThread::SendServiceRequest(uint32_t protocolId, uint32_t clientId, uint32_t bits)
{
    uint8_t message[kNsmHeaderSize + kNsmServiceSize] = {};
    nsm_msg_service service{};
    service.version = kNsmServiceVersion;
    service.protocol_id = protocolId;
    service.client_id = clientId;
    service.bits = bits;
    uint8_t* cursor = message + kNsmHeaderSize;
    uint16_t room = kNsmServiceSize;
    const int body = ov_nsm_encode_service(cursor, room, service);
    nsm_msg_hdr header{};
    header.type = kNsmServiceRequest;
    header.length = static_cast<uint16_t>(body + kNsmHeaderSize);
    cursor = message;
    room = kNsmHeaderSize;
    if (body < 0 || ov_nsm_encode_header(cursor, room, header) < 0) {
        return false;
    }
    return Send(message, body + kNsmHeaderSize);
}

// Reads from the receive buffer, so it must be called before the next message overwrites it. On
// failure clientId stays untouched.
bool NSMSendRecvThread::ReadServiceReply(int bodyOffset, int length, uint32_t& clientId) const
{
    if (bodyOffset < 0 || length < 0 || bodyOffset + length > kReceiveBufferSize) {
        return false;
    }
    const uint8_t* cursor = m_receive.bytes + bodyOffset;
    uint16_t size = static_cast<uint16_t>(length);
    nsm_msg_service service{};
    if (ov_nsm_decode_service(cursor, size, service) < 0) {
        return false;
    }
    clientId = service.client_id;
    return true;
}

// True means sent or queued, not received by the server. Older queued messages go first; if some
// remain, this one joins the end. A message whose direct write fails is not queued.
bool NSMSendRecvThread::Send(const void* data, int length)
{
    if (!IsRunning()) {
        Log("SendRcvThread not started\n", kLevelError);
        return false;
    }
    if (data == nullptr || length <= 0) {
        return false;
    }
    if (!IsConnected()) {
        return Enqueue(data, length);
    }
    const int unloaded = UnloadQueue();
    if (unloaded == kUnloadFailed) {
        return false;
    }
    if (unloaded == kUnloadMore) {
        return Enqueue(data, length);
    }
    bool queued = false;
    bool sent = false;
    NSMConnection::Step step;
    {
        ObjectLock guard(*this);
        // Queued messages may have arrived from another thread meanwhile;
        // the stream keeps the order in which messages were accepted.
        queued = !m_queue.empty();
        if (!queued) {
            sent = m_socket->IsConnected() && m_state == NSMConnection::kConnected &&
                   m_socket->SendAll(data, static_cast<std::size_t>(length), 0, m_sendWait) == length;
            if (!sent) {
                // If the connection was lost since the check above, the event meets a state such
                // as kBroken, where the table does nothing.
                step = StepLocked(NSMConnection::kWriteFailed);
            }
        }
    }
    if (queued) {
        return Enqueue(data, length);
    }
    if (!sent) {
        TraceMove(step);
        Log("Error Sending down Msg to NSM\n", kLevelError);
        return false;
    }
    return true;
}

// A full queue turns the new message away and keeps the older ones. The outcome leaves the locked
// scope in a flag so that Log can take the lock.
bool NSMSendRecvThread::Enqueue(const void* data, int length)
{
    if (length > kMaxQueuedMessageSize) {
        Log("NSM message too big, discarding\n", kLevelError);
        return false;
    }
    bool full = false;
    {
        ObjectLock guard(*this);
        full = m_queue.size() >= static_cast<std::size_t>(kMaxQueuedMessages);
        if (!full) {
            m_queue.emplace_back(data, static_cast<unsigned>(length));
        }
    }
    if (full) {
        Log("NSM send queue full, discarding\n", kLevelError);
        return false;
    }
    return true;
}

// Sends at most m_messagesPerPass messages: with 10 queued and a limit of 4, four go out and the
// answer is kUnloadMore.
int NSMSendRecvThread::UnloadQueue()
{
    NSMConnection::Step step;
    {
        ObjectLock guard(*this);
        if (m_queue.empty()) {
            return kUnloadEmpty;
        }
        if (!m_socket->IsConnected() || m_state != NSMConnection::kConnected) {
            return kUnloadMore;
        }
        bool failed = false;
        for (int i = 0; i < m_messagesPerPass && !m_queue.empty() && !failed; ++i) {
            // Taken off before sending, so a message that fails is not repeated on the next
            // connection; those behind it stay queued.
            const EmProto_EBlob message = std::move(m_queue.front());
            m_queue.pop_front();
            const int n = m_socket->SendAll(message.GetData(), message.GetSize(), 0, m_sendWait);
            if (n != static_cast<int>(message.GetSize())) {
                step = StepLocked(NSMConnection::kWriteFailed);
                failed = true;
            }
        }
        if (!failed) {
            return m_queue.empty() ? kUnloadEmpty : kUnloadMore;
        }
    }
    // Traced and logged without the object lock, which Log takes itself.
    TraceMove(step);
    Log("UnloadQueue: Error Sending down Msg to NSM\n", kLevelError);
    return kUnloadFailed;
}

}  // namespace EmProto_eHal
