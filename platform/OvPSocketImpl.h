// Private state of an OvPSocket and the socket-thread side of its I/O.
#pragma once

#include "OvPSocket.h"
#include "OvPSocketSupport.h"

#include <deque>
#include <memory>
#include <mutex>

// One queued write. A shared write sends the last `remaining` bytes of its
// vector; a copied write's bytes sit in the socket's copy buffer, after those
// of earlier copied writes.
struct OvPSocketWriteCall {
    uint32_t queuedTick = 0;
    uint32_t remaining = 0;
    std::shared_ptr<OvPSocketSupport::Signal> writerSignal;  // null: nobody waits
    OvPSocketSharedBytes shared;                             // null: copied
};

// What a step of the socket thread left the socket in.
enum class OvPSocketStep { kKeep, kEnd };

class OvPSocketImpl {
public:
    explicit OvPSocketImpl(const OvPSocketContext& ctx);

    // Set by the manager before the socket is registered, then fixed.
    uint16_t localPort = 0;
    uint16_t remotePort = 0;
    int descriptor = -1;
    std::string remoteAddress;

    // Owned by the serving socket thread: only it receives into the buffer,
    // delivers from it and reports what is left when the socket ends.
    uint32_t unread = 0;
    std::vector<unsigned char> receiveBuffer;

    mutable std::mutex lock;  // guards every field below
    OvPSocketContext context;
    uint32_t lastReadTick = 0;
    bool open = false;
    bool closeRequested = false;
    bool closeAfterWrite = false;
    bool failed = false;
    std::deque<OvPSocketWriteCall> writeQueue;
    std::vector<unsigned char> copyBuffer;  // unsent copied bytes from copyHead on
    size_t copyHead = 0;
    bool listening = false;
    OvPSocketAcceptCallback acceptCallback = nullptr;
    OvPSocketContext acceptedContext;
    void* acceptUserData = nullptr;
    std::string listenAddress;
    bool timedOut = false;
    int failureCode = 0;
    std::string failureText;
    bool connecting = false;
    OvPSocketConnectCallback connectCallback = nullptr;
    void* connectUserData = nullptr;
    uint32_t connectStartTick = 0;
    uint32_t connectTimeout = 0;
    std::shared_ptr<OvPSocketSupport::Signal> connectSignal;
    int savedError = 0;
    int errorKind = 0;
    bool ended = false;  // closed by its socket thread; writes are refused
    std::shared_ptr<OvPSocketSupport::Waker> waker;  // of the serving thread

    // The two write operations behind the public writes; they return the
    // signal to wait on (null when nothing has to be waited for). *accepted
    // is false when the socket has ended and nothing was queued.
    std::shared_ptr<OvPSocketSupport::Signal> Write(uint32_t length, const void* bytes,
                                                    bool blocking, bool* accepted);
    std::shared_ptr<OvPSocketSupport::Signal> Write(const OvPSocketSharedBytes& bytes,
                                                    bool blocking, bool* accepted);

    // --- socket thread side (lock not held on entry) ---------------------

    // Completes a connect in progress; false when it failed (the socket then
    // ends). Calls the connect callback.
    bool CompleteConnect(const OvPSocketPtr& self);
    // Sends what the queue holds; *moved is set when bytes went out.
    OvPSocketStep SendQueue(bool* moved);
    // Receives and delivers to the read callback; *moved as above.
    OvPSocketStep Receive(const OvPSocketPtr& self, bool* moved);

    // --- time-outs (lock held) -------------------------------------------
    bool CheckConnectAndWriteTimeoutsLocked(uint32_t now);
    bool CheckReadTimeoutLocked(uint32_t now);

    uint32_t UnsentBytesLocked() const
    {
        return static_cast<uint32_t>(copyBuffer.size() - copyHead);
    }

    void WakeThread();

private:
    void FireTimeoutLocked(int code, const char* what, uint32_t timeout, uint32_t elapsed);
    void DropSentCopiesLocked();
};
