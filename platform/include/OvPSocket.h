// One TCP byte-stream endpoint of the socket layer: a connection made by a
// manager's connect, one accepted on a listening port, or a listening port.
// Its owner configures it through an OvPSocketContext and writes to it from
// any thread; the manager's socket thread does all receiving, sending,
// time-out checking and closing, and calls the owner's callbacks with no
// lock held (so a callback may call any operation of its socket).
#pragma once

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <string>
#include <vector>

class OvPSocket;
class OvPSocketImpl;

// Fail callback codes.
enum OvPSocketFailCode {
    kOvPSocketSystemError = 1,
    kOvPSocketWriteTimeout = 2,
    kOvPSocketReadTimeout = 3,
    kOvPSocketConnectTimeout = 4,
};

// Returns the number of bytes consumed (0: none now, wait for more).
typedef uint32_t (*OvPSocketReadCallback)(const boost::shared_ptr<OvPSocket>& socket,
                                          void* userData, uint32_t length,
                                          const unsigned char* bytes);
// Called once when the socket ends by an error or a time-out, with the
// unsent copied bytes and the received bytes not yet consumed.
typedef void (*OvPSocketFailCallback)(const boost::shared_ptr<OvPSocket>& socket, int code,
                                      const std::string& text, void* userData,
                                      uint32_t unsentBytes, uint32_t unreadLength,
                                      const unsigned char* unread);
// Called once when the socket ends without an error; `unrequested` is true
// when nobody asked it to close (the peer closed the connection).
typedef void (*OvPSocketCloseCallback)(const boost::shared_ptr<OvPSocket>& socket,
                                       void* userData, bool unrequested);
typedef void (*OvPSocketConnectCallback)(void* userData,
                                         const boost::shared_ptr<OvPSocket>& socket);
typedef OvPSocketConnectCallback OvPSocketAcceptCallback;

// The receive buffer never grows beyond this many bytes, whatever read
// threshold is asked for: a threshold above it cannot be met, and the socket
// fails once its buffer is full.
constexpr uint32_t kOvPSocketMaxReadThreshold = 64u << 20;

// Zero-initialised by default: no callbacks, threshold 0, no time-outs.
struct OvPSocketContext {
    OvPSocketReadCallback readCallback = nullptr;
    OvPSocketFailCallback failCallback = nullptr;
    OvPSocketCloseCallback closeCallback = nullptr;
    void* userData = nullptr;
    uint32_t readThreshold = 0;  // bytes buffered before the read callback runs
    uint32_t readTimeout = 0;    // ticks (ms); 0: none
    uint32_t writeTimeout = 0;   // ticks (ms); 0: none
};

typedef boost::shared_ptr<const std::vector<unsigned char> > OvPSocketSharedBytes;

class OvPSocket {
public:
    OvPSocket();
    explicit OvPSocket(const OvPSocketContext& context);
    ~OvPSocket();
    OvPSocket(const OvPSocket&) = delete;
    OvPSocket& operator=(const OvPSocket&) = delete;

    int GetSockId() const;
    const std::string& GetRemoteIp() const;
    uint16_t GetRemotePort() const;
    uint16_t GetLocalPort() const;

    OvPSocketContext GetContext() const;
    OvPSocketReadCallback GetReadCallback() const;
    OvPSocketFailCallback GetFailCallback() const;
    OvPSocketCloseCallback GetCloseCallback() const;
    void* GetUserData() const;
    uint32_t GetReadThreshold() const;
    uint32_t GetReadTimeout() const;
    uint32_t GetWriteTimeout() const;
    uint32_t GetLastReadCallbackTimestamp() const;

    // A read callback may change these for its own socket while it runs;
    // the change applies to its next call.
    void SetReadCallback(OvPSocketReadCallback callback);
    void SetFailCallback(OvPSocketFailCallback callback);
    void SetUserData(void* userData);
    void SetReadThreshold(uint32_t threshold);
    void SetWriteTimeout(uint32_t ticks);
    // Also restarts the read time-out count from now.
    void SetReadTimeout(uint32_t ticks);

    bool IsOpen() const;
    void Close();
    void CloseAfterWrite();

    // Writes send at once from the caller's thread while nothing is queued,
    // and queue the rest. They return false, queueing nothing, once the
    // socket has ended. The blocking forms return when their bytes have been
    // sent (true) or the socket ended first (false).
    bool Write(uint32_t length, const void* bytes);
    bool BlockingWrite(uint32_t length, const void* bytes);
    // The vector is kept, not copied, until its bytes are sent.
    bool Write(const OvPSocketSharedBytes& bytes);
    bool BlockingWrite(const OvPSocketSharedBytes& bytes);

    // The private state, for the socket managers.
    OvPSocketImpl* Impl() const { return m_impl; }

private:
    OvPSocketImpl* m_impl;
};

typedef boost::shared_ptr<OvPSocket> OvPSocketPtr;
