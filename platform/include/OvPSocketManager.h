// Socket managers: own outgoing connections, listening ports and the
// connections accepted on them, and serve them from socket threads that each
// watch up to 256 sockets. All I/O, time-out checks, accepts, connect
// completions, closes and callbacks happen on those threads.
//
// Locks are taken in the order manager, socket thread, socket; no lock is
// held while a callback runs, so callbacks may call any manager or socket
// operation. A manager is ready when constructed; do_Shutdown closes every
// socket (each reported once through its callbacks) and stops the threads.
#pragma once

#include "OvPSocket.h"

#include <cstdint>
#include <string>

class OvPSocketManagerImpl;

// Where listening ports bind unless the caller says otherwise.
constexpr const char* kOvPSocketLoopback = "127.0.0.1";

class OvPSocketManager {
public:
    OvPSocketManager();
    virtual ~OvPSocketManager();
    OvPSocketManager(const OvPSocketManager&) = delete;
    OvPSocketManager& operator=(const OvPSocketManager&) = delete;

    virtual void do_Startup() = 0;
    virtual void do_Shutdown() = 0;
    virtual OvPSocketPtr do_FindSocket(uint32_t id) = 0;

protected:
    OvPSocketManagerImpl* m_impl;
};

class OvPSocketClientManager : public virtual OvPSocketManager {
public:
    ~OvPSocketClientManager() override;
    void do_Startup() override;
    void do_Shutdown() override;
    OvPSocketPtr do_FindSocket(uint32_t id) override;

    // Starts a non-blocking connect to an IPv4 host (dotted address or name)
    // and returns the new socket at once; null on failure, with the reason
    // in do_GetLastError. The connect callback runs when the connection is
    // made; a failed attempt ends the socket through its fail callback.
    virtual OvPSocketPtr do_Connect(OvPSocketConnectCallback callback, void* userData,
                                    const OvPSocketContext& context, const std::string& host,
                                    uint16_t port, uint32_t connectTimeout);
    // As do_Connect, returning once the attempt has completed or the socket
    // has ended.
    virtual OvPSocketPtr do_BlockingConnect(OvPSocketConnectCallback callback, void* userData,
                                            const OvPSocketContext& context,
                                            const std::string& host, uint16_t port,
                                            uint32_t connectTimeout);
    // The failure texts gathered since the previous call; the store is then
    // emptied.
    virtual std::string do_GetLastError();
};

class OvPSocketServerManager : public virtual OvPSocketManager {
public:
    ~OvPSocketServerManager() override;
    void do_Startup() override;
    void do_Shutdown() override;
    OvPSocketPtr do_FindSocket(uint32_t id) override;

    // Listens on the port of the given IPv4 address; each accepted
    // connection gets `context` and is handed to the accept callback.
    virtual void do_AddListeningPort(uint16_t port, OvPSocketAcceptCallback callback,
                                     void* userData, const OvPSocketContext& context,
                                     const std::string& address = kOvPSocketLoopback);
    virtual void do_RemoveListeningPort(uint16_t port);
};

class OvPSocketClientServerManager : public OvPSocketServerManager,
                                     public OvPSocketClientManager {
public:
    ~OvPSocketClientServerManager() override;
    void do_Startup() override;
    void do_Shutdown() override;
    OvPSocketPtr do_FindSocket(uint32_t id) override;
    void do_AddListeningPort(uint16_t port, OvPSocketAcceptCallback callback, void* userData,
                             const OvPSocketContext& context,
                             const std::string& address = kOvPSocketLoopback) override;
    void do_RemoveListeningPort(uint16_t port) override;
    OvPSocketPtr do_Connect(OvPSocketConnectCallback callback, void* userData,
                            const OvPSocketContext& context, const std::string& host,
                            uint16_t port, uint32_t connectTimeout) override;
    OvPSocketPtr do_BlockingConnect(OvPSocketConnectCallback callback, void* userData,
                                    const OvPSocketContext& context, const std::string& host,
                                    uint16_t port, uint32_t connectTimeout) override;
    std::string do_GetLastError() override;
};
