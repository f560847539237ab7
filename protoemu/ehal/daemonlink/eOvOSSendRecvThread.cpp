/*
 * Runs the TCP link to the daemon: a thread connects, reads frames, dispatches them by kind and
 * sends what was queued, while other threads send directly once the link is up. The link state
 * moves by a table of events in two halves: StepLocked changes state and socket under the object
 * lock, and Finish does the rest after the lock is released. The object lock guards socket, state,
 * queue and trace. The receive buffer, m_header and m_received belong to the link thread and have
 * no lock. A counted completion under m_completionLock lets a stopping thread wait for the
 * daemon's answer.
 */
#include "eOvOSSendRecvThread.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "eArchive.h"
#include "eClock.h"
#include "eCPFMessaging.h"
#include "eESData.h"
#include "eOutgoingMessage.h"
#include "eOutgoingProtocolMessage.h"
#include "eProtocolHandler.h"
#include "eSettings.h"
#include "eTrace.h"

namespace EmProto_eHal {

OvOSSendRecvThread::OvOSSendRecvThread()
    : EmProto_EThreadObject("OvOSSendRecv"), m_socket(std::make_unique<ENativeSocket>(AF_INET, SOCK_STREAM))
{
    std::memset(m_receive, 0, sizeof m_receive);
    m_socket->SetReceiveBufferSize(kSocketReceiveBuffer);
    // Non-blocking, so that neither waking nor draining can hang a thread. If no descriptor is to
    // be had, WaitReadable polls the socket alone and a wake-up is noticed after at most kPollMs.
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

OvOSSendRecvThread::~OvOSSendRecvThread()
{
    EmProto_EThreadObject::Stop();
    LockObject();
    m_socket->Close();
    m_queue.clear();
    UnlockObject();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
    }
}

// Stores the pointer and not a copy, and the destructor does not free it, so the trace object must
// stay alive while the link can still log.
void OvOSSendRecvThread::SetTrace(EmProto_ETrace* trace, const std::string& label)
{
    LockObject();
    m_trace = trace;
    m_label = label;
    UnlockObject();
}

EmProto_ETrace* OvOSSendRecvThread::GetTrace()
{
    LockObject();
    EmProto_ETrace* trace = m_trace;
    UnlockObject();
    return trace;
}

// The lock is held across the trace call, so SetTrace cannot change trace or label between the
// check and the output. A null text and level 0 are passed over silently.
void OvOSSendRecvThread::Log(const char* text, int level)
{
    LockObject();
    if (text != nullptr && m_trace != nullptr && level != 0 && m_trace->IsLevelEnabled(level)) {
        m_trace->TraceWithPrefix(level, m_label, text);
    }
    UnlockObject();
}

void OvOSSendRecvThread::TraceChannel(int level, const char* text)
{
    if (EmProto_ETrace* trace = GetTrace()) {
        trace->Trace(level, text);
    }
}

// Reaches the link thread wherever it may be sleeping: in the thread object's loop, in poll
// through the wake descriptor, or on the completion condition in PauseRetry. The caller must not
// hold m_completionLock, since it is taken here and is not recursive.
void OvOSSendRecvThread::Signal(bool flag)
{
    EmProto_EThreadObject::Signal(flag);
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
    std::lock_guard<std::mutex> guard(m_completionLock);
    m_completion.notify_all();
}

// Two calls in one: with true it records a completion and returns, with false it waits for one and
// consumes it. Completions are counted, so an answer that arrives before the wait begins is not
// lost.
bool OvOSSendRecvThread::WakeAndWait(bool raise)
{
    std::unique_lock<std::mutex> guard(m_completionLock);
    if (raise) {
        ++m_completions;
        m_completion.notify_all();
        return true;
    }
    // WaitForCompletion locks the same mutex, so it must be free by then.
    guard.unlock();
    // Bounded: a daemon that never echoes must not hold a stopping port for ever.
    return WaitForCompletion(EmProto_Clock::NowMs() + kEchoWaitMs);
}

bool OvOSSendRecvThread::WaitForCompletion(uint64_t deadlineMs)
{
    std::unique_lock<std::mutex> guard(m_completionLock);
    // The loop checks its condition again after each wake-up, because Signal notifies the same
    // condition without adding a completion.
    while (m_completions == 0 && EmProto_Clock::NowMs() < deadlineMs) {
        EmProto_Clock::Current().WaitUntil(m_completion, guard, deadlineMs);
    }
    // The count decides and not the clock: a completion that arrives just at the deadline still
    // gives true. With two completions recorded, one wait returns at once and leaves one for the
    // next.
    if (m_completions == 0) {
        return false;
    }
    --m_completions;
    return true;
}

// May be called again after Stop. The return value says whether the thread runs, not whether the
// daemon has been reached; the connection is made later, in Run.
bool OvOSSendRecvThread::Start(const std::string& host, int port, bool cpf)
{
    LockObject();
    m_host = host;
    m_tcpPort = port;
    const Step step = StepLocked(OvOSLinkState::kStart);
    UnlockObject();
    Finish(step);
    {
        std::lock_guard<std::mutex> guard(m_completionLock);
        // Completions left from an earlier run are cleared, or the next Stop would take an old one
        // for the daemon's answer and not wait.
        m_completions = 0;
    }
    Signal();
    if (!IsRunning() && !EmProto_EThreadObject::Start()) {
        return false;
    }
    // Comes after the thread start because Send refuses frames while the thread is not running. If
    // the link is not connected yet, the frame waits in the queue and goes out on connection.
    SendControl(OV_MSG_ATTACH, cpf ? 1 : 0, 0);
    return true;
}

// Must not be called on the link thread: the answer is dispatched there, so the wait would just
// run out.
void OvOSSendRecvThread::Stop(int port)
{
    SendControl(kOV_MSG_GLOBAL_CLEAR_FINAL, 0, static_cast<uint8_t>(port));
    if (IsConnected()) {
        if (!WakeAndWait(false)) {
            Log("No detach answer from the daemon, stopping anyway\n", 4);
        }
    }
    EmProto_EThreadObject::Stop();
    // Posted after the thread has stopped, because closing resets m_header and m_received, which
    // the link thread uses without a lock.
    Post(OvOSLinkState::kStop);
}

// Both conditions are needed: after TryConnect succeeds, the socket is connected for a moment
// before Run posts the new state.
bool OvOSSendRecvThread::IsConnected()
{
    LockObject();
    const bool connected =
        m_socket && m_socket->IsConnected() && m_linkState == OvOSLinkState::kConnected;
    UnlockObject();
    return connected;
}

bool OvOSSendRecvThread::HasFailed()
{
    const OvOSLinkState::State state = GetLinkState();
    return state == OvOSLinkState::kBroken || state == OvOSLinkState::kFailed;
}

OvOSLinkState::State OvOSSendRecvThread::GetLinkState()
{
    LockObject();
    const OvOSLinkState::State state = m_linkState;
    UnlockObject();
    return state;
}

int OvOSSendRecvThread::GetQueuedCount()
{
    LockObject();
    const int n = static_cast<int>(m_queue.size());
    UnlockObject();
    return n;
}

// The caller must hold the object lock, and must pass the returned step to Finish once the lock is
// released.
OvOSSendRecvThread::Step OvOSSendRecvThread::StepLocked(OvOSLinkState::Event event)
{
    const Step step = OvOSLinkState::Table().Apply(m_linkState, event);
    // What touches the socket or the window is done with the state, under
    // the same lock, so that no thread sees the new state with the old
    // socket or timer.
    switch (step.Action()) {
    case OvOSLinkState::kArmWindow:
        m_connectTimer.Arm(kConnectWindowSeconds, true);
        break;
    case OvOSLinkState::kBreak:
        // The link thread may be polling or reading the descriptor: a
        // shutdown wakes it, and it closes the socket itself.
        m_socket->ShutdownBoth();
        break;
    case OvOSLinkState::kFail:
    case OvOSLinkState::kReap:
    case OvOSLinkState::kClose:
        m_socket->Close();
        break;
    default:
        break;
    }
    return step;
}

// Call without the object lock: the retry pause sleeps for up to kRetryMs, and senders would be
// held up for that time.
void OvOSSendRecvThread::Finish(const Step& step)
{
    if (!step.Taken()) {
        return;
    }
    switch (step.Action()) {
    case OvOSLinkState::kEstablish:
    case OvOSLinkState::kClose:
        // The receive side is the link thread's (or, after Stop, nobody's):
        // no frame is half read on a new or closed socket.
        m_header = nullptr;
        m_received = 0;
        break;
    case OvOSLinkState::kRetry:
        PauseRetry();
        // After a failed attempt Run returns before it rearms the loop, so this wake-up brings on
        // the next attempt.
        Signal();
        break;
    case OvOSLinkState::kFail:
        m_header = nullptr;
        m_received = 0;
        // Releases a thread waiting in Stop or in a handler's removal: on a failed link the
        // daemon's answer can no longer come, and the wait would last its full time.
        WakeAndWait(true);
        break;
    case OvOSLinkState::kReap:
        WakeAndWait(true);
        break;
    case OvOSLinkState::kNothing:
    case OvOSLinkState::kArmWindow:
    case OvOSLinkState::kBreak:
        break;
    }
    if (step.Unexpected()) {
        Log(step.Line("daemon link").c_str(), 2);
    } else if (step.Moved()) {
        Log(step.Line("daemon link").c_str(), 7);
    }
}

void OvOSSendRecvThread::Post(OvOSLinkState::Event event, const char* failure)
{
    // A failure is reported before the link shows it, so that whoever sees
    // the link down also finds the reason in the trace.
    if (failure != nullptr) {
        Log(failure, 2);
    }
    LockObject();
    const Step step = StepLocked(event);
    UnlockObject();
    Finish(step);
}

void OvOSSendRecvThread::DaemonLost(const char* failure)
{
    // The protocol cannot run without its daemon, and the user must restart
    // it: an error line of the channel alone would go unseen at the
    // channel's usual level, so the host's event log hears of it, on a CPF
    // port too, where a daemon-backed protocol's own critical lines do not
    // reach the event log.
    LockObject();
    const Step step = LostLocked(OvOSLinkState::kReceiveFailed, failure);
    UnlockObject();
    Finish(step);
}

// The caller holds the object lock. The event log is written only while the state is still
// kConnected, so that a loss one thread has already recorded is not reported again when the other
// side runs into it.
OvOSSendRecvThread::Step OvOSSendRecvThread::LostLocked(OvOSLinkState::Event event, const char* failure)
{
    // Said before the link shows it down, so that whoever sees it failed
    // also finds the reason.
    if (m_linkState == OvOSLinkState::kConnected && m_trace != nullptr) {
        m_trace->TraceToEventLog(m_label + ' ' + failure);
    }
    return StepLocked(event);
}

// Searches within the line instead of comparing it whole, because LostLocked puts the label in
// front of the text.
bool OvOSSendRecvThread::SaysDaemonLost(const std::string& line)
{
    return line.find(kHeaderLostText) != std::string::npos || line.find(kBodyLostText) != std::string::npos ||
           line.find(kSendLostText) != std::string::npos;
}

// Meant for the link thread, which alone may close a socket that it could be polling. True means
// that the link had been broken by another thread and is now closed, so the current pass must not
// read or write any more.
bool OvOSSendRecvThread::Reap()
{
    const OvOSLinkState::State state = GetLinkState();
    if (state != OvOSLinkState::kBroken && state != OvOSLinkState::kRestarting) {
        return false;
    }
    Post(OvOSLinkState::kBrokenReaped);
    return true;
}

void OvOSSendRecvThread::PauseRetry()
{
    std::unique_lock<std::mutex> guard(m_completionLock);
    const uint64_t deadline = EmProto_Clock::NowMs() + kRetryMs;
    // Signal also wakes this wait, so the loop goes back to sleep until the deadline unless the
    // thread is stopping.
    while (!IsStopping() && EmProto_Clock::NowMs() < deadline) {
        EmProto_Clock::Current().WaitUntil(m_completion, guard, deadline);
    }
}

// Waits for at most kPollMs, for the socket or for a wake-up, and returns true only for the
// socket.
bool OvOSSendRecvThread::WaitReadable()
{
    pollfd fds[2] = {{m_socket->GetDescriptor(), POLLIN | POLLPRI, 0}, {m_wakeFd, POLLIN, 0}};
    const int n = ::poll(fds, m_wakeFd >= 0 ? 2 : 1, kPollMs);
    if (n > 0 && m_wakeFd >= 0 && (fds[1].revents & POLLIN)) {
        uint64_t drained = 0;
        // One read sets the counter back to zero, however many wake-ups were written. Left
        // undrained, it would make each later poll return at once.
        [[maybe_unused]] const ssize_t r = ::read(m_wakeFd, &drained, sizeof drained);
    }
    // Error and hang-up events count as readable too, so that the following receive meets the
    // failure and reports it.
    return n > 0 && fds[0].revents != 0;
}

// One pass of the thread's loop: close a broken link, then connect or read one frame as the state
// demands, then send the queue. Passes that return early do not reach the rearming at the end.
void OvOSSendRecvThread::Run()
{
    if (!m_socket || IsStopping()) {
        return;
    }
    Reap();
    const OvOSLinkState::State state = GetLinkState();
    if (state == OvOSLinkState::kWindow) {
        if (m_connectTimer.IsExpired()) {
            Post(OvOSLinkState::kWindowExpired, "OvOS socket failed to connect, Bailing Out, Click Stop and Restart\n");
            return;
        }
        if (!TryConnect()) {
            Post(OvOSLinkState::kConnectFailed);  // the next attempt a second later
            return;
        }
        // Goes on to the flush below, so frames queued before the connection, the attach request
        // among them, are sent in this same pass.
        Post(OvOSLinkState::kConnectOk);
    } else if (state != OvOSLinkState::kConnected) {
        return;  // idle until Start
    } else if (WaitReadable() && !Reap()) {
        const int header = ReceiveFrame(true);
        if (header < 0) {
            DaemonLost(kHeaderLostText);
            return;
        }
        // Header and body are tried in one pass. If the header is still incomplete, m_header is
        // null and the rest is left to a later poll; if it came in an earlier pass, the call above
        // returned 0 and the body continues here.
        if (m_header != nullptr && ReceiveFrame(false) < 0) {
            DaemonLost(kBodyLostText);
            return;
        }
    }
    if (Reap() || FlushSendQueue() == kFlushFailed) {
        return;
    }
    // Only the loop is rearmed: the wake descriptor is for senders and Stop,
    // and writing it here would end the next pass's poll at once, spinning an
    // idle link's thread.
    EmProto_EThreadObject::Signal(false);
}

// Holds the object lock through the connect, so other threads that send or log may wait for as
// long as kConnectLimitSeconds.
bool OvOSSendRecvThread::TryConnect()
{
    LockObject();
    bool connected = m_socket->IsConnected();
    if (!connected) {
        if (m_socket->IsInvalid()) {
            m_socket->Create(AF_INET, SOCK_STREAM, 0);
            m_socket->SetReceiveBufferSize(kSocketReceiveBuffer);
        }
        const std::string host = m_host;
        connected = m_socket->Connect(host.c_str(), m_tcpPort, kConnectLimitSeconds) == 0;
        if (connected) {
            // Switched after connecting, so that a receive without data returns at once and the
            // link thread can go back to poll.
            m_socket->SetBlocking(false);
        } else {
            m_socket->Close();
        }
    }
    UnlockObject();
    Log(connected ? "OvOS socket, attempt to connect suceeded\n" : "OvOS socket, attempt to connect failed\n", 6);
    return connected;
}

// Reads as much of the header or body as is there and keeps the progress in m_received, so a frame
// may arrive over many passes. Gives 0 when there is nothing to do yet, a positive count on
// progress, -1 when the daemon has closed the connection, -2 on a socket error and -3 on a frame
// too long to hold. The caller treats all negative results as a lost daemon.
int OvOSSendRecvThread::ReceiveFrame(bool headerWanted)
{
    int wanted;
    if (headerWanted) {
        if (m_header != nullptr) return 0;
        wanted = OV_FRAME_HDR_LEN - m_received;
    } else {
        if (m_header == nullptr) return 0;
        // m_received counts the header too. With a body of 100 bytes of which 40 are in, the
        // header's length cancels out and 60 are wanted.
        wanted = m_header->length + OV_FRAME_HDR_LEN - m_received;
    }
    int got = 0;
    // A frame without a body skips the receive: asking for 0 bytes would return 0, which is read
    // below as a closed connection.
    if (wanted > 0) {
        got = m_socket->Receive(m_receive + m_received, static_cast<std::size_t>(wanted), 0);
        if (got == 0) {
            return -1;
        }
        if (got < 0) {
            const int err = errno;
            if (err == EINTR || err == EAGAIN || err == EWOULDBLOCK || err == EALREADY || err == EINPROGRESS) {
                return 0;
            }
            return -2;
        }
        m_received += got;
        if (got < wanted) {
            return got;
        }
    }
    if (headerWanted) {
        // Points into the receive buffer, where the byte order is converted in place. The test for
        // m_header at the top keeps a header from being converted twice.
        m_header = reinterpret_cast<ov_frame_hdr*>(m_receive);
        DaemonHeaderToHost(m_header);
        // The whole frame must fit the receive buffer; a longer one cannot
        // be read in place and leaves the stream unframed.
        if (m_header->length > OV_FRAME_BODY_MAX) {
            Log("OvOS frame longer than the receive buffer\n", 2);
            return -3;
        }
        return m_received;
    }
    const int size = m_received;
    // The frame must still be in place here, since the handling methods read header and body from
    // the buffer. The next frame overwrites it, so a handler has to copy what it wants to keep.
    Dispatch();
    m_header = nullptr;
    m_received = 0;
    return size;
}

// The results of the handling methods are not used: a frame that is dropped does not end the link.
// Kinds without a case of their own go to HandleDaemonMsg.
void OvOSSendRecvThread::Dispatch()
{
    switch (m_header->kind) {
    case OV_APP_CONTROL:
        DispatchControl();
        break;
    case OV_APP_ES:
        HandleESMsg(OV_FRAME_HDR_LEN);
        break;
    case OV_APP_SESSION_DATA:
        HandleSessionDataMsg(OV_FRAME_HDR_LEN);
        break;
    case OV_APP_TRACKER:
        HandleTrackerMsg(OV_FRAME_HDR_LEN);
        break;
    case OV_APP_CPDP:
        HandleCpdpUpdateMsg(OV_FRAME_HDR_LEN);
        break;
    default:
        HandleDaemonMsg(OV_FRAME_HDR_LEN);
        break;
    }
}

void OvOSSendRecvThread::DispatchControl()
{
    const std::size_t length = m_header->length;
    if (length < OV_MSG_HDR_LEN) {
        Log("Framework message shorter than its header, dropped\n", 2);
        return;
    }
    ov_msg_hdr sub;
    // Copied out before conversion, so the bytes in the buffer stay as received and their
    // alignment does not matter.
    std::memcpy(&sub, m_receive + OV_FRAME_HDR_LEN, sizeof sub);
    DaemonSubHeaderToHost(&sub);
    const unsigned char* payload = m_receive + OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN;
    const std::size_t available = length - OV_MSG_HDR_LEN;
    // The payload length the daemon states, never past the frame.
    const std::size_t payloadLength = sub.length <= available ? sub.length : available;
    switch (sub.code) {
    case OV_MSG_DEBUG_DROPPED:
        TraceChannel(2, "Some debug msgs are dropped due to system load\n");
        break;
    case kOV_MSG_GLOBAL_CLEAR_FINAL:
        Log("kOV_MSG_GLOBAL_CLEAR_FINAL recieved\n", 7);
        // The daemon's echo of the clear request: it releases the thread waiting in Stop or in the
        // removal of a handler.
        WakeAndWait(true);
        break;
    case kOV_MSG_GLOBAL_CLEAR:
        Log("kOV_MSG_GLOBAL_CLEAR recieved\n", 7);
        break;
    case kOV_MSG_GLOBAL_SET_TRACE_LEVEL:
        Log("kOV_MSG_GLOBAL_SET_TRACE_LEVEL recieved\n", 7);
        break;
    case OV_MSG_STATS:
        // Takes whole records only; a remainder shorter than a record is ignored. The first word
        // on the wire is the statistic's id and the second the word, so these two change places in
        // the call.
        for (std::size_t at = 0; at + OV_STAT_RECORD_LEN <= payloadLength; at += OV_STAT_RECORD_LEN) {
            uint32_t w[3];
            std::memcpy(w, payload + at, sizeof w);
            SetStatValue(ntohl(w[1]), ntohl(w[0]), ntohl(w[2]));
        }
        break;
    case OV_MSG_CPF_REPORT:
        EmProto_GetCPFMessaging()->DaemonReport(payload, payloadLength);
        break;
    case OV_MSG_EVENT_LOG: {
        int32_t words[2] = {0, 0};
        // Copies at most the 8 bytes of words and no more than the payload has; what is absent
        // stays 0. An empty payload therefore leaves words[0] at 0 and goes to the trace.
        std::memcpy(words, payload, payloadLength < sizeof words ? payloadLength : sizeof words);
        if (words[0] != 0) {
            EmProto_GetCPFMessaging()->DaemonEvent(payload, payloadLength, words[1], 0);
        } else if (EmProto_ETrace* trace = GetTrace()) {
            trace->LogDaemonEvent(payload, payloadLength);
        }
        break;
    }
    case OV_MSG_PLUGIN:
        HandleMsgForPlugin(payload, payloadLength);
        break;
    default:
        TraceChannel(2, "!!!!!UNKNOWN GLOBAL MESSAGE TYPE!!!!!\n");
        break;
    }
}

// The caller holds the object lock, which keeps frames from different threads from mixing on the
// stream. A partly sent frame counts as a failure, because the daemon could not find the start of
// the next one.
bool OvOSSendRecvThread::SendLocked(const void* bytes, std::size_t length)
{
    return m_socket->SendAll(bytes, length, 0, m_sendWait) == static_cast<int>(length);
}

int OvOSSendRecvThread::FlushSendQueueLocked(Step& step)
{
    while (!m_queue.empty()) {
        const EmProto_EBlob message = std::move(m_queue.front());
        // Taken off the queue before it is sent, so a frame that fails is not sent again on a
        // later connection. The frames behind it stay queued.
        m_queue.pop_front();
        if (!SendLocked(message.GetData(), message.GetSize())) {
            // Saved first, since opening and writing the file can change errno.
            const int err = errno;
            if (FILE* f = std::fopen(EmProto_Path(kUnloadErrorFile).c_str(), "w")) {
                std::fprintf(f, "Unload queue send error , ret = %d , errno = %d [%s] , portno = %d\n", -1, err,
                             std::strerror(err), m_tcpPort);
                std::fclose(f);
            }
            // The step goes back to the caller, which passes it to Finish after releasing the
            // lock.
            step = LostLocked(OvOSLinkState::kSendFailed, kSendLostText);
            return kFlushFailed;
        }
    }
    return kFlushEmpty;
}

// Also gives kFlushEmpty when the link is not connected, in which case the queue is kept as it is.
int OvOSSendRecvThread::FlushSendQueue()
{
    Step step;
    LockObject();
    int result = kFlushEmpty;
    if (m_socket->IsConnected() && m_linkState == OvOSLinkState::kConnected) {
        result = FlushSendQueueLocked(step);
    }
    UnlockObject();
    Finish(step);
    return result;
}

// True means handed to the socket or accepted into the queue, not that the daemon has received it.
// On a connected link the frame is written on the caller's thread; before that it is queued, up to
// kMaxQueuedFrames. A failed link refuses frames instead of storing them.
bool OvOSSendRecvThread::Send(const void* bytes, int length)
{
    if (!IsRunning()) {
        Log("SendRcvThread not started\n", 2);
        return false;
    }
    if (bytes == nullptr || length <= 0) {
        return false;
    }
    LockObject();
    if (m_linkState == OvOSLinkState::kBroken || m_linkState == OvOSLinkState::kFailed) {
        UnlockObject();
        Log("Daemon link has failed, message dropped\n", 2);
        return false;
    }
    if (m_socket->IsConnected() && m_linkState == OvOSLinkState::kConnected) {
        // Queued frames go first, in the order they were accepted.
        Step step;
        // If an older frame fails, the new one is neither sent nor queued, and the caller learns
        // of it from the false result.
        bool sent = FlushSendQueueLocked(step) == kFlushEmpty;
        if (sent && !SendLocked(bytes, static_cast<std::size_t>(length))) {
            step = LostLocked(OvOSLinkState::kSendFailed, kSendLostText);
            UnlockObject();
            Finish(step);
            // Wakes the link thread, which has to close the broken socket.
            Signal();
            return false;
        }
        UnlockObject();
        Finish(step);
        if (!sent) {
            Signal();
        }
        return sent;
    }
    if (m_queue.size() >= kMaxQueuedFrames) {
        UnlockObject();
        Log("Daemon link send queue full, message dropped\n", 2);
        return false;
    }
    m_queue.emplace_back(bytes, static_cast<unsigned>(length));
    UnlockObject();
    return true;
}

// Builds both headers in host order, converts them and copies them into one buffer, so that they
// go out as a single frame in one Send.
bool OvOSSendRecvThread::SendControl(uint8_t code, uint8_t value, uint8_t port)
{
    unsigned char frame[OV_FRAME_HDR_LEN + OV_MSG_HDR_LEN] = {};
    ov_frame_hdr header{};
    SetDaemonHeaderPort(&header, OV_APP_CONTROL, OV_MSG_HDR_LEN, port);
    DaemonHeaderToNet(&header);
    ov_msg_hdr sub{};
    sub.code = code;
    sub.option = value;
    DaemonSubHeaderToNet(&sub);
    std::memcpy(frame, &header, sizeof header);
    std::memcpy(frame + OV_FRAME_HDR_LEN, &sub, sizeof sub);
    return Send(frame, sizeof frame);
}

// Splits a record into frames that each repeat its total size. With a limit of 1000, a record of
// 2500 bytes would go out as 1000, 1000 and 500. An empty record sends nothing.
void OvOSSendRecvThread::SendESData(const EmProto_EESData& data, uint8_t port)
{
    EmProto_EBlob record;
    data.ToBlob(record);
    const uint32_t total = record.GetSize();
    // Keeps the fragments of two records from mixing, since a fragment carries the total but no
    // mark of its record. Frames of other kinds may still come between, as the object lock is
    // released after each Send.
    std::lock_guard<std::mutex> guard(m_fragmentLock);
    unsigned char frame[OV_FRAME_HDR_LEN + 4 + OV_ES_FRAGMENT_MAX];
    for (uint32_t at = 0; at < total;) {
        constexpr uint32_t kFragmentMax = OV_ES_FRAGMENT_MAX;
        const uint32_t size = total - at < kFragmentMax ? total - at : kFragmentMax;
        ov_frame_hdr header{};
        // The stated length includes the 4 bytes of the total in front of the fragment.
        SetDaemonHeaderPort(&header, OV_APP_ES, static_cast<uint16_t>(size + 4), port);
        DaemonHeaderToNet(&header);
        std::memcpy(frame, &header, sizeof header);
        const uint32_t totalNet = htonl(total);
        std::memcpy(frame + OV_FRAME_HDR_LEN, &totalNet, 4);
        std::memcpy(frame + OV_FRAME_HDR_LEN + 4, record.GetData() + at, size);
        Send(frame, static_cast<int>(OV_FRAME_HDR_LEN + 4 + size));
        at += size;
    }
}

// Affects waiting frames only. The port is compared with the second byte of the stored frame, so
// this depends on the place of the port in the wire header. Frames shorter than two bytes are
// kept.
void OvOSSendRecvThread::PurgePort(uint8_t port)
{
    LockObject();
    for (auto it = m_queue.begin(); it != m_queue.end();) {
        it = it->GetSize() > 1 && it->GetData()[1] == port ? m_queue.erase(it) : std::next(it);
    }
    UnlockObject();
}

// The version for a link with a single handler. The inner message is decoded just to check its
// subtype, and the host receives the outer one. Another subtype counts as handled and gives 1; a
// missing handler or an unreadable frame gives 0.
int OvOSSendRecvThread::HandleESMsg(int offset)
{
    EProtocolHandler* handler = GetHandler();
    EPortServices* port = handler ? handler->GetPortServices() : nullptr;
    if (port == nullptr) {
        Log("Event-service frame without a handler, dropped\n", 4);
        return 0;
    }
    try {
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeLoading);
        ar.SetBuffer(static_cast<unsigned>(GetFrameLength()), m_receive + offset, false);
        EmProto_EOutgoingMessage message;
        ar >> message;
        EmProto_EArchive inner;
        inner.SetMode(EmProto_EArchive::kModeLoading);
        inner.SetBuffer(message.GetData(), false);
        EmProto_EOutgoingProtocolMessage protocolMessage;
        inner >> protocolMessage;
        if (protocolMessage.GetSubType() != EmProto_EOutgoingProtocolMessage::kSubTypeESReply) {
            return 1;
        }
        Log(" PH Sending ES Reply\n", 7);
        return port->SendEventToHost(message) ? 1 : 0;
    } catch (const std::exception&) {
        Log("Event-service frame does not read as a message, dropped\n", 2);
        return 0;
    }
}

// Used unless a derived link handles this kind, as do the other defaults below. The frame has been
// read completely by then, so dropping it leaves the stream at the start of the next header.
int OvOSSendRecvThread::HandleSessionDataMsg(int)
{
    Log("Session-data frame not handled by this link, dropped\n", 4);
    return 0;
}

int OvOSSendRecvThread::HandleMsgForPlugin(const unsigned char*, std::size_t)
{
    Log("Plug-in frame not handled by this link, dropped\n", 4);
    return 0;
}

int OvOSSendRecvThread::HandleCpdpUpdateMsg(int)
{
    Log("CPDP frame not handled by this link, dropped\n", 4);
    return 0;
}

// Unlike the defaults above, this one drops the frame without a log line.
int OvOSSendRecvThread::HandleDaemonMsg(int)
{
    return 0;
}

int OvOSSendRecvThread::HandleTrackerMsg(int)
{
    return 0;
}

void OvOSSendRecvThread::SetStatValue(uint32_t, uint32_t, uint32_t) {}

const char* OvOSSendRecvThread::GetStatName(int)
{
    return nullptr;
}

}  // namespace EmProto_eHal
