// EmProto_eHal::NSMSendRecvThread: the client side of the connection to the
// NSM server on its UNIX stream socket. Each in-process protocol that talks
// to NSM derives one class (routing received messages to its handlers) and
// keeps one instance per process.
//
// The thread connects (the first 20 seconds after Start at a steady pace,
// then on a bounded back-off), reads messages framed by the 8-byte NSM
// header and hands each complete one to HandleMessage; any thread may Send.
// A server whose peer credentials are neither this user's nor root's is
// refused. After losing the server the thread keeps reconnecting on the
// back-off; the send queue, bounded in count, holds what is sent meanwhile.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>

#include "eBlob.h"
#include "eNSMConnection.h"
#include "eTrace.h"
#include "eNSMCodec.h"
#include "eNativeSocket.h"
#include "eThreadObject.h"
#include "eTimer.h"

namespace EmProto_eHal {

class NSMSendRecvThread : public EmProto_EThreadObject {
public:
    // The port-card path of the server; Start resolves it through the
    // settings point.
    static constexpr const char* kServerPath = "/tmp/.nsmserv";
    static constexpr int kReceiveBufferSize = 8192;
    static constexpr int kMaxQueuedMessageSize = 4096;
    static constexpr int kMaxQueuedMessages = 512;
    static constexpr int kConnectWindowSeconds = 20;
    static constexpr uint64_t kConnectRetryMs = 4000;  // inside the connect window
    static constexpr uint64_t kFirstBackOffMs = 1000;  // after losing the server
    static constexpr uint64_t kMaxBackOffMs = 30000;
    static constexpr int kLevelError = 2;
    static constexpr int kLevelInfo = 6;
    static constexpr int kLevelMoves = 7;  // the connection's state changes

    NSMSendRecvThread();
    // Stops the thread first.
    ~NSMSendRecvThread() override;

    void SetLogger(EmProto_ETrace* logger, const std::string& prefix);
    // Stores the server's path (through the settings point) and port, arms
    // the connect window and starts the thread. Always true.
    bool Start(const std::string& path, int port);
    // Ends the thread (after its current pass) and closes the socket.
    void Stop();
    bool IsConnected();
    NSMConnection::State GetConnectionState();
    // Sends one complete encoded message (header included): at once when
    // connected and nothing waits, else behind the queued ones. False when
    // the thread is not running, a direct write failed, or the message was
    // dropped (too big to queue, queue full).
    bool Send(const void* data, int length);
    void Log(const char* text, int level);

    void Signal(bool flag = false) override;
    int GetQueuedCount();

protected:
    void Run() override;
    // When the connect window has run out and when the connection is lost.
    virtual void OnConnectFailed() {}
    // Once per complete received message; the body starts at bodyOffset
    // (always 8) of the receive buffer.
    virtual int HandleMessage(int bodyOffset) = 0;

    // A client protocol's service request (type 0, port 0): version 1,
    // the protocol, the client id of the server's last reply and the
    // services asked for. False when it was not accepted.
    bool SendServiceRequest(uint32_t protocolId, uint32_t clientId, uint32_t bits);
    // The client id that a service reply of `length` body bytes at
    // `bodyOffset` of the receive buffer assigns; false when the body does
    // not hold a reply.
    bool ReadServiceReply(int bodyOffset, int length, uint32_t& clientId) const;

    void SetSendWait(int seconds) { m_sendWait = seconds; }
    void SetMessagesPerPass(int count) { m_messagesPerPass = count; }

    const unsigned char* GetReceiveBuffer() const { return m_receive.bytes; }

    // The header at the start of the receive buffer, its length in host
    // order, once all 8 bytes are in; null before.
    nsm_msg_hdr* m_header = nullptr;
    int m_received = 0;  // bytes of the current message so far

private:
    enum { kUnloadEmpty = 1, kUnloadFailed = 2, kUnloadMore = 3 };

    bool Connect();
    bool PeerIsTrusted();
    int Receive(bool headerPhase);
    int UnloadQueue();
    bool Enqueue(const void* data, int length);
    void CloseSocket();

    // Applies the connection's table, which commits the new state; the
    // object lock is held. Carries out the moves that only touch what the
    // lock guards (marking a write failure); the others are left to Carry.
    NSMConnection::Step StepLocked(NSMConnection::Event event);
    // Takes the object lock for the step, then carries the move out and
    // traces it. `text` is what a lost connection logs.
    void Post(NSMConnection::Event event, const char* text = nullptr);
    void Carry(NSMConnection::Action action, const char* text);
    void TraceMove(const NSMConnection::Step& step);
    // The next attempt after the back-off, which doubles up to its bound.
    void BackOff();
    // Waits on the clock seam until the deadline or a signal.
    void WaitUntil(uint64_t deadlineMs);

    union {
        nsm_msg_hdr header;
        unsigned char bytes[kReceiveBufferSize];
    } m_receive;

    // Guarded by the object lock: logger, prefix, queue, writes and closing.
    EmProto_ETrace* m_logger = nullptr;
    std::string m_prefix;
    std::deque<EmProto_EBlob> m_queue;

    EmProto_ETimer m_connectTimer;
    std::string m_serverPath;
    int m_serverPort = 0;
    int m_sendWait = 5;
    int m_messagesPerPass = 50;
    std::unique_ptr<ENativeSocket> m_socket;  // closed and reconnected by the client thread only
    NSMConnection::StateCell m_state;  // guarded by the object lock; written by StepLocked alone

    // Thread side only (and Start, before the thread runs).
    uint64_t m_nextAttemptMs = 0;  // clock-seam time of the next connect
    uint64_t m_backOffMs = kFirstBackOffMs;

    std::mutex m_waitLock;  // with m_wake: the interruptible waits
    std::condition_variable_any m_wake;
    bool m_woken = false;  // guarded by m_waitLock
};

}  // namespace EmProto_eHal
