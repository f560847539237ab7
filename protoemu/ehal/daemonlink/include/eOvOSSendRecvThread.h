// EmProto_eHal::OvOSSendRecvThread: the thread that carries framed messages
// between the library and one protocol daemon over a loopback TCP
// connection. It connects (retrying once a second for 20 seconds after
// Start), queues what is sent before the link is up, reads the daemon's
// frames and answers the framework frames itself (control, statistics,
// event-service replies, CPF reports); every protocol frame goes to a
// virtual operation of the protocol's subclass.
//
// Link states (OvOSLinkState, one table): not connected (retrying inside the
// connect window), connected, broken, failed (after the connect window, a
// receive, send or flush failure): a failed link makes no further attempt
// until Start is called again, and Send reports failure. Every change of the
// link state goes through Post or StepLocked and is traced there.
//
// Locks: the thread object's lock guards the trace link and label, the send
// queue, the link state and every write to or close of the socket; the
// fragment mutex keeps the fragments of one event-service record together
// and is taken before the object lock. The receive side reads without a
// lock; received frames are dispatched on the thread with no lock held.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "eBlob.h"
#include "eDaemonFrame.h"
#include "eNativeSocket.h"
#include "eOvOSDaemonLink.h"
#include "eOvOSLinkState.h"
#include "eThreadObject.h"
#include "eTimer.h"
#include "ov_frame.h"

class EmProto_ETrace;
class EmProto_EESData;
class EProtocolHandler;

namespace EmProto_eHal {

class OvOSSendRecvThread : public EmProto_EThreadObject, public OvOSDaemonLink {
public:
    static constexpr int kReceiveBufferSize = OV_FRAME_MAX;
    static constexpr int kSocketReceiveBuffer = 8192;
    static constexpr int kConnectWindowSeconds = 20;
    static constexpr int kConnectLimitSeconds = 2;
    static constexpr uint64_t kRetryMs = 1000;
    static constexpr int kPollMs = 1000;
    static constexpr int kDefaultSendWait = 30;
    // How long Stop and a detach wait for the daemon's echo.
    static constexpr uint64_t kEchoWaitMs = 5000;
    // Frames held while the link is not up.
    static constexpr std::size_t kMaxQueuedFrames = 4096;
    static constexpr const char* kUnloadErrorFile = "/shared/port/UnloadQueueSendErr.txt";
    // What the link says when the daemon it was connected to is gone (it
    // closed the link, ended, or sent what cannot be a frame), or takes no
    // more frames (a write to it or a flush of the queue failed, as when it
    // reset the link): a critical line, which reaches the host's event log
    // whatever the channel's level, and the CPF event log whatever the
    // channel's name. Whichever failure is seen first is said, once a
    // connection.
    static constexpr const char* kHeaderLostText =
        "OvOS socket has failed to receive header, Bailing Out, Click Stop and Restart\n";
    static constexpr const char* kBodyLostText =
        "OvOS socket has failed to receive, Bailing Out, Click Stop and Restart\n";
    static constexpr const char* kSendLostText = "Error Sending down Msg to OvOS\n";
    // Whether a line (its channel's prefix before it) says a daemon is gone.
    static bool SaysDaemonLost(const std::string& line);

    OvOSSendRecvThread();
    // Stops the thread first, then frees socket and queue.
    ~OvOSSendRecvThread() override;

    void SetTrace(EmProto_ETrace* trace, const std::string& label);
    // Stores host and port, arms the connect window, (re)starts the thread
    // and queues the attach control frame. True unless no thread could be
    // started.
    bool Start(const std::string& host, int port, bool cpf);
    // Detaches the port (waiting a bounded time for the daemon's echo when
    // connected), ends the thread and closes the socket.
    void Stop(int port);
    bool IsConnected();
    bool HasFailed();
    OvOSLinkState::State GetLinkState();

    bool Send(const void* bytes, int length) override;
    bool SendControl(uint8_t code, uint8_t value, uint8_t port);
    void SendESData(const EmProto_EESData& data, uint8_t port) override;
    void PurgePort(uint8_t port);
    void Log(const char* text, int level);
    int GetQueuedCount();
    int GetTcpPort() const { return m_tcpPort; }

    void Signal(bool flag = false) override;
    // true raises the completion semaphore; false waits on it (bounded).
    virtual bool WakeAndWait(bool raise);
    // Waits on the completion semaphore until the clock reaches deadlineMs;
    // whether a completion came.
    bool WaitForCompletion(uint64_t deadlineMs);

    // The handler of a single-port thread; none here.
    virtual EProtocolHandler* GetHandler() { return nullptr; }
    virtual int HandleESMsg(int offset);
    virtual int HandleSessionDataMsg(int offset);
    virtual int HandleMsgForPlugin(const unsigned char* payload, std::size_t length);
    virtual int HandleCpdpUpdateMsg(int offset);
    virtual int HandleDaemonMsg(int offset);
    virtual int HandleTrackerMsg(int offset);
    // One statistics record: (record word 1, statistic id, value).
    virtual void SetStatValue(uint32_t word, uint32_t statId, uint32_t value);
    // The name of a daemon state statistic for a selector; none here.
    virtual const char* GetStatName(int selector);

protected:
    void Run() override;
    void SetSendWait(int seconds) { m_sendWait = seconds; }

    // The frame being dispatched: at the start of the receive buffer, its
    // length already in host order.
    const unsigned char* GetReceiveBuffer() const { return m_receive; }
    unsigned char* GetReceiveBufferForUpdate() { return m_receive; }
    const ov_frame_hdr* GetFrameHeader() const { return m_header; }
    // Body length of the current frame (0 without one).
    std::size_t GetFrameLength() const { return m_header ? m_header->length : 0; }
    EmProto_ETrace* GetTrace();

private:
    enum { kFlushEmpty = 1, kFlushFailed = 2 };

    // One application of the link's table (none taken when default made).
    using Step = OvOSLinkState::Step;

    bool TryConnect();
    int ReceiveFrame(bool header);
    void Dispatch();
    void DispatchControl();
    int FlushSendQueueLocked(Step& step);
    int FlushSendQueue();
    bool SendLocked(const void* bytes, std::size_t length);
    // The table applier. StepLocked applies the table, which commits the
    // state, under the object lock (a break shuts the socket down and a Start arms
    // the window there); Finish carries out the rest of the action and
    // traces the move, outside the lock. Post is both, after logging the
    // failure that raised the event, if any.
    Step StepLocked(OvOSLinkState::Event event);
    void Finish(const Step& step);
    void Post(OvOSLinkState::Event event, const char* failure = nullptr);
    // The connected daemon is gone: said to the event log of any kind of
    // port, then the link fails.
    void DaemonLost(const char* failure);
    // Under the object lock: the link's first failure of a connection is
    // said to the event log (`failure` after the label), before the table
    // takes `event`; a later one (a read on the socket a failed write shut
    // down) is not said again.
    Step LostLocked(OvOSLinkState::Event event, const char* failure);
    // On the link thread: a broken socket is closed; true when there was one.
    bool Reap();
    bool WaitReadable();
    void PauseRetry();
    void TraceChannel(int level, const char* text);

    ov_frame_hdr* m_header = nullptr;     // link thread only
    unsigned char m_receive[kReceiveBufferSize];
    int m_received = 0;                   // link thread only
    EmProto_ETrace* m_trace = nullptr;    // object lock
    std::string m_label;                  // object lock

    std::mutex m_completionLock;          // with m_completion: the completion semaphore
    std::condition_variable_any m_completion;
    int m_completions = 0;                // guarded by m_completionLock

    std::deque<EmProto_EBlob> m_queue;    // object lock
    EmProto_ETimer m_connectTimer;
    std::string m_host;
    int m_tcpPort = 0;
    int m_sendWait = kDefaultSendWait;
    std::mutex m_fragmentLock;
    std::unique_ptr<ENativeSocket> m_socket;  // connect/close under the object lock
    OvOSLinkState::StateCell m_linkState;  // object lock; written by StepLocked alone
    int m_wakeFd = -1;                    // eventfd: Signal interrupts the link thread's waits
};

}  // namespace EmProto_eHal
