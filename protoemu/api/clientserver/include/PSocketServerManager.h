// PSocketServerManager: the library's listening server for client
// applications. It checks each new connection with a handshake, cuts the
// byte stream into 32-bit big-endian length-prefixed messages, hands every
// message to a data callback and sends to one connection or to all. The
// socket layer owns the sockets and runs accept, read, error and close on
// its own thread.
#pragma once

#include "OvPSocketManager.h"
#include "eBlob.h"
#include "ePortable.h"

#include <boost/shared_ptr.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

class PSocketManager {
public:
    virtual ~PSocketManager();
};

class PSocketServerManager : public PSocketManager {
public:
    typedef boost::shared_ptr<EmProto_EBlob> BlobPtr;
    // Registers the new client; writes its client handle (0: none).
    typedef std::function<void(const std::string& address, uint16_t* port, int32_t socketId,
                               uint32_t* clientHandle)>
        AcceptCallback;
    typedef std::function<void(const BlobPtr& message, const std::string& address, uint16_t* port,
                               int32_t socketId, uint32_t clientHandle)>
        DataCallback;
    typedef std::function<void(const std::string& address, uint16_t* port, int32_t socketId,
                               uint32_t clientHandle)>
        CloseCallback;
    typedef std::function<void(const std::string& text)> LogHook;
    // Sends the host interface's rejection reply to a connection whose
    // handshake failed, before it is closed.
    typedef std::function<void(int32_t socketId)> RejectHook;

    static constexpr int32_t kFirstSocketId = 10000;  // the first connection gets 10001
    static constexpr uint32_t kShortHandshake = 28;
    static constexpr uint32_t kLongHandshake = 156;
    static constexpr unsigned kNameField = 10;
    static constexpr unsigned kVersionField = 18;
    static constexpr unsigned kUserField = 128;
    static constexpr const char* kApplicationName = "OvNetwork";
    static constexpr const char* kProtocolVersion = "9.10.2500.1";

    // Listens on the TCP port of `address` (loopback unless configured).
    PSocketServerManager(uint16_t port, AcceptCallback accept, CloseCallback close,
                         DataCallback data, const std::string& address = kOvPSocketLoopback);
    ~PSocketServerManager() override;
    // Closes every socket and ends the socket threads; no callback or hook
    // runs after it returns. The destructor does it when nobody did.
    void Shutdown();
    PSocketServerManager(const PSocketServerManager&) = delete;
    PSocketServerManager& operator=(const PSocketServerManager&) = delete;

    void SetLogHook(LogHook hook);
    void SetRejectHook(RejectHook hook);
    OvPSocketServerManager* GetSocketManager() { return m_sockets; }
    bool IsConnected(int32_t socketId);
    // An empty pointer: true, nothing sent. Else whether the id was known.
    bool SendToClient(int32_t socketId, const BlobPtr& blob);
    void Broadcast(const BlobPtr& blob);

    // Socket-layer callbacks (user data: the connection's record).
    struct Connection;

private:
    static void OnAccept(void* userData, const OvPSocketPtr& socket);
    static uint32_t ReadHandshakeLength(const OvPSocketPtr& socket, void* userData,
                                        uint32_t length, const unsigned char* bytes);
    static uint32_t ReadHandshake(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                  const unsigned char* bytes);
    static uint32_t ReadMessageLength(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                      const unsigned char* bytes);
    static uint32_t ReadMessage(const OvPSocketPtr& socket, void* userData, uint32_t length,
                                const unsigned char* bytes);
    static void OnFail(const OvPSocketPtr& socket, int code, const std::string& text,
                       void* userData, uint32_t unsent, uint32_t unreadLength,
                       const unsigned char* unread);
    static void OnClose(const OvPSocketPtr& socket, void* userData, bool unrequested);

    void Log(const std::string& text);
    void Reject(Connection* connection, const char* reason, bool reply);
    void Closed(const OvPSocketPtr& socket, Connection* connection);

    OvPSocketServerManager* m_sockets;  // owned
    EmProto_ELock m_lock;               // guards every field below
    int32_t m_nextSocketId = kFirstSocketId;
    std::map<int32_t, OvPSocketPtr> m_connections;
    AcceptCallback m_accept;
    DataCallback m_data;
    CloseCallback m_close;
    LogHook m_log;
    RejectHook m_reject;
};
