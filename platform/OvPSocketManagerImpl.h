// Private state of the socket managers and their socket threads.
#pragma once

#include "OvPSocketImpl.h"
#include "OvPSocketManager.h"

#include <condition_variable>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

class OvPSocketThreadManager;

// Sockets a socket thread serves at most.
constexpr int kOvPSocketsPerThread = 256;

class OvPSocketManagerImpl {
public:
    OvPSocketManagerImpl() = default;
    ~OvPSocketManagerImpl();

    OvPSocketPtr Connect(OvPSocketConnectCallback callback, void* userData,
                         const OvPSocketContext& context, const std::string& host,
                         uint16_t port, uint32_t connectTimeout, bool blocking);
    void AddListeningPort(uint16_t port, OvPSocketAcceptCallback callback, void* userData,
                          const OvPSocketContext& context, const std::string& address);
    void RemoveListeningPort(uint16_t port);
    OvPSocketPtr FindSocket(uint32_t id);
    std::string GetLastError();
    void Shutdown();

    // --- for the socket threads ------------------------------------------

    // Accepts one connection on a listening port; *moved when one came in.
    OvPSocketStep Accept(const OvPSocketPtr& listener, bool* moved);
    // Closes an ended socket and reports it (callbacks), then forgets it.
    void CloseSocket(const OvPSocketPtr& socket);
    // A socket thread that ends hands its handle over for joining.
    void ThreadEnded(const std::shared_ptr<OvPSocketThreadManager>& thread);
    bool ShuttingDown();

private:
    // A socket with its descriptor, addresses and context, not yet served.
    OvPSocketPtr MakeSocket(int fd, const OvPSocketContext& context, const std::string& address,
                            uint16_t remotePort, uint16_t givenPort);
    // Hands the socket to a socket thread (starting one when all are full);
    // false when the manager shuts down or no thread could be started.
    bool RegisterLocked(const OvPSocketPtr& socket);
    void JoinFinishedLocked();
    void AppendTroubleShootingLog(uint16_t port);

    std::mutex m_lock;  // guards every field below
    std::map<int, OvPSocketPtr> m_listening;  // by port
    std::map<int, OvPSocketPtr> m_sockets;    // by descriptor
    std::list<std::shared_ptr<OvPSocketThreadManager> > m_threads;
    std::list<std::thread> m_finished;
    std::ostringstream m_lastError;
    bool m_shuttingDown = false;
    std::condition_variable_any m_threadsChanged;
};

// One socket thread: a poll loop over up to 256 sockets.
class OvPSocketThreadManager : public std::enable_shared_from_this<OvPSocketThreadManager> {
public:
    explicit OvPSocketThreadManager(OvPSocketManagerImpl* manager);

    void Run();

    OvPSocketManagerImpl* const manager;
    const std::shared_ptr<OvPSocketSupport::Waker> waker;

    std::thread handle;  // guarded by the manager's lock

    std::mutex lock;  // guards the fields below; taken after the manager's
    bool exiting = false;
    std::list<OvPSocketPtr> sockets;  // less those a pass is working on
    int count = 0;                    // every socket the thread serves

private:
    typedef std::vector<OvPSocketPtr> SocketList;
    // Events a socket was watched for in a pass and what came back.
    struct Watched {
        short requested = 0;
        short returned = 0;
    };
    // One pass; false when the thread is to end.
    bool Pass(SocketList* closing);
    // After poll: sorts the sockets, moves bytes, accepts, completes
    // connects; returns whether anything happened.
    bool Service(const std::map<OvPSocketImpl*, Watched>& events, SocketList* closing);
    void CloseAll(SocketList* closing);

};
