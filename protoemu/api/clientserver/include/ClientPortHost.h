// ClientServer::ClientPortHost: what the client message protocol needs of
// the host interface (client and port registries, the ports' queues, the
// route to a port's CPU, the common handlers' configuration). The host
// interface implements it; the tests use a fake.
#pragma once

#include "eBlob.h"
#include "eMessage.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ClientServer {

class ClientPortHost {
public:
    virtual ~ClientPortHost() = default;

    // Creates an EClient in the client registry whose connection id is the
    // socket id; returns its client handle (0: none).
    virtual uint32_t RegisterClient(int32_t socketId) = 0;
    // The connection ended: the client is removed and the protocols of the
    // ports it owned are stopped.
    virtual void ClientClosed(int32_t socketId, uint32_t clientHandle) = 0;
    // The same, told the remote address and port of the connection (for
    // the log line); the default forgets them.
    virtual void ConnectionClosed(const std::string& address, uint16_t port, int32_t socketId, uint32_t clientHandle);

    // The protocols handle of the open port that the card/port map pairs
    // with card and port; 0 when there is none.
    virtual uint32_t FindPort(uint16_t card, uint16_t port) = 0;
    // The port's OvOS handle, card and port; false for an unknown handle.
    virtual bool GetPortIdentity(uint32_t portHandle, int32_t* ovosHandle, uint16_t* card,
                                 uint16_t* port) = 0;
    // Appends {client handle, frame} to the port's incoming list, which the
    // host's next poll processes.
    virtual void AppendIncoming(uint32_t portHandle, uint32_t clientHandle,
                                const EmProto_EBlob& frame) = 0;
    // Messages waiting in the port's incoming list (0 for an unknown port).
    virtual uint32_t IncomingCount(uint32_t portHandle) = 0;
    struct OpenPort {
        uint16_t card;
        uint16_t port;
        uint32_t incoming;
    };
    // A snapshot of the open ports of the port registry.
    virtual std::vector<OpenPort> OpenPorts() = 0;
    virtual bool IsMultiNicCapable(uint32_t portHandle) = 0;

    // A message to the port's CPU.
    virtual void SendMsgToSM(uint32_t portHandle, const EmProto_eHal::EmProto_EMessage& message) = 0;
    // A serialised outgoing message to a client's connection.
    virtual void SendMsgToClient(int32_t connectionId, int32_t ovosHandle,
                                 const EmProto_EBlob& message) = 0;

    // The port's list of configuration-request sockets.
    virtual void AddConfigRequestSocket(uint32_t portHandle, int socketId) = 0;
    virtual std::vector<int> TakeConfigRequestSockets(uint32_t portHandle) = 0;
    // Queues a "GetPrtFileNoProtocolServer" record with an empty value on
    // the port's outgoing queue.
    virtual void QueueConfigFileRequest(uint32_t portHandle) = 0;
    // Applies the configuration-request chunk operator to the interface
    // table's common handler and then to every protocol's; `each` receives
    // every configuration they write.
    virtual void CollectConfigChunks(uint32_t portHandle,
                                     const std::function<void(const EmProto_EBlob&)>& each) = 0;

    // The version text of the installed protocol package.
    virtual std::string VersionText() = 0;
    // Logs through the host's log callback (LogToAnyPort).
    virtual void Log(const std::string& text) = 0;
    // The directory of the installed library, ending in "/" ("" unknown).
    virtual std::string LibraryDirectory();
};

// Finds the directory of libprotoemu in the dynamic linker's cache
// ("ldconfig -p"); "" when it cannot be found.
std::string FindProtoemuLibraryDirectory();

}  // namespace ClientServer
