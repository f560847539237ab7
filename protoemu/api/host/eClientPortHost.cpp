// What the client message protocol needs of the host interface: the client
// and port registries, the ports' queues, the relay to a port's CPU and the
// ports' configuration; and the life of the client-connection server.
#include <mutex>

#include "ClientMessageProtocol.h"
#include "eArchive.h"
#include "eConfigKeyNames.h"
#include "eConfigPort.h"
#include "eHostInterface.h"
#include "eInterfaceTableCommonHandler.h"
#include "ePHCommon.h"
#include "ePackageVersion.h"
#include "eTlvRecord.h"

namespace HostBoundary {

namespace {

// A port's configuration for a client that asked for it on the
// configuration-request port: every handler's chunk that is not empty.
class ConfigRequestSendConfigChunkOp final : public ProtocolHandler::PHCommonOperator {
public:
    ConfigRequestSendConfigChunkOp(ProtocolConfig::PortCommon& common,
                                   const std::function<void(const EmProto_EBlob&)>& each)
        : m_common(common), m_each(each)
    {
    }
    void Apply(ProtocolHandler::PHCommonBase& handler) override
    {
        EmProto_EBlob chunk;
        handler.GetConfigChunk(m_common, chunk);
        if (chunk.GetSize() != 0) m_each(chunk);
    }

private:
    ProtocolConfig::PortCommon& m_common;
    const std::function<void(const EmProto_EBlob&)>& m_each;
};

class LibraryClientPortHost final : public ClientServer::ClientPortHost {
public:
    uint32_t RegisterClient(int32_t socketId) override { return ClientRegistry::Instance().Create(socketId); }

    void ClientClosed(int32_t socketId, uint32_t clientHandle) override
    {
        ConnectionClosed("", 0, socketId, clientHandle);
    }

    void ConnectionClosed(const std::string& address, uint16_t port, int32_t, uint32_t clientHandle) override
    {
        const auto owner = static_cast<int32_t>(clientHandle);
        std::lock_guard<std::recursive_mutex> guard(EConfigPort::OwnershipLock());
        int owned = 0;
        PortRegistry::Instance().ForEach([&](EConfigPort& p) {
            if (owner != 0 && p.GetOwningClientId() == owner) ++owned;
        });
        ClientRegistry::Instance().Remove(clientHandle);
        std::string text = "OvNetwork connection from " + address + ":" + std::to_string(port) + " closed";
        if (owned == 0) text += "   ***[It is NOT used by any port]***";
        LogToAnyPort(text);
        PortRegistry::Instance().ForEach([&](EConfigPort& p) { p.StopIfOwnedBy(owner); });
    }

    uint32_t FindPort(uint16_t card, uint16_t port) override
    {
        auto found = EConfigPort::FindByCardAndPort(static_cast<int16_t>(card), static_cast<int16_t>(port));
        return found ? static_cast<uint32_t>(found->GetPortHandle()) : 0;
    }

    bool GetPortIdentity(uint32_t portHandle, int32_t* ovosHandle, uint16_t* card, uint16_t* port) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        if (!found) return false;
        *ovosHandle = found->GetHostHandle();
        *card = static_cast<uint16_t>(found->GetCardNumber());
        *port = static_cast<uint16_t>(found->GetPortNumber());
        return true;
    }

    void AppendIncoming(uint32_t portHandle, uint32_t clientHandle, const EmProto_EBlob& frame) override
    {
        if (auto found = PortRegistry::Instance().Find(portHandle)) {
            found->QueueIncomingMessage(static_cast<int32_t>(clientHandle), std::make_shared<EmProto_EBlob>(frame));
        }
    }

    uint32_t IncomingCount(uint32_t portHandle) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        return found ? found->GetIncomingQueueSize() : 0;
    }

    std::vector<OpenPort> OpenPorts() override
    {
        std::vector<OpenPort> ports;
        for (const auto& [handle, p] : PortRegistry::Instance().Entries()) {
            ports.push_back({static_cast<uint16_t>(p->GetCardNumber()), static_cast<uint16_t>(p->GetPortNumber()),
                             p->GetIncomingQueueSize()});
        }
        return ports;
    }

    bool IsMultiNicCapable(uint32_t portHandle) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        return found && found->IsMultiNicCapable();
    }

    void SendMsgToSM(uint32_t portHandle, const EmProto_eHal::EmProto_EMessage& message) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        if (!found) return;
        EmProto_EArchive ar;
        ar.SetMode(EmProto_EArchive::kModeStoring);
        message.SerializeOut(ar);
        EmProto_EBlob blob;
        ar.GetBlob(blob);
        found->SendMsgToSM(std::vector<uint8_t>(blob.GetData(), blob.GetData() + blob.GetSize()));
    }

    void SendMsgToClient(int32_t connectionId, int32_t ovosHandle, const EmProto_EBlob& message) override
    {
        SendToClient(connectionId, ovosHandle, message.GetData(), message.GetSize());
    }

    void AddConfigRequestSocket(uint32_t portHandle, int socketId) override
    {
        if (auto found = PortRegistry::Instance().Find(portHandle)) found->AddConfigRequestSocket(socketId);
    }

    std::vector<int> TakeConfigRequestSockets(uint32_t portHandle) override
    {
        std::list<int32_t> sockets;
        if (auto found = PortRegistry::Instance().Find(portHandle)) found->TakeConfigRequestSockets(sockets);
        return std::vector<int>(sockets.begin(), sockets.end());
    }

    void QueueConfigFileRequest(uint32_t portHandle) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        if (!found) return;
        auto entry = std::make_shared<TlvQueueEntry>();
        AppendTlvEmpty(entry->bytes, EmProto_ConfigKeys::Message::GetPrtFileNoProtocolServer);
        entry->hostHandle = found->GetHostHandle();
        found->QueueOutgoingRecord(std::move(entry));
    }

    void CollectConfigChunks(uint32_t portHandle, const std::function<void(const EmProto_EBlob&)>& each) override
    {
        auto found = PortRegistry::Instance().Find(portHandle);
        if (!found) return;
        ConfigRequestSendConfigChunkOp op(found->Common(), each);
        op.Apply(InterfaceTableCommonHandler::Instance());
        DllApi::ChassisApi::Instance().ForEachHandler(op);
    }

    std::string VersionText() override { return FormatVersionElement(); }

    void Log(const std::string& text) override { LogToAnyPort(text); }
};


struct ServerSlot {
    std::mutex lock;  // guards every field below
    std::shared_ptr<ClientServer::ClientMessageProtocol> server;
    uint16_t clientPort = ClientServer::kClientPort;
    uint16_t configPort = ClientServer::kConfigRequestPort;
};

ServerSlot& ServerHolder()
{
    static ServerSlot slot;
    return slot;
}

}  // namespace

ClientServer::ClientPortHost& LibraryClientHost()
{
    static LibraryClientPortHost host;
    return host;
}

void ClientServers::Start(uint16_t clientPort, uint16_t configPort)
{
    ServerSlot& slot = ServerHolder();
    std::lock_guard<std::mutex> guard(slot.lock);
    if (slot.server) return;
    slot.server = std::make_shared<ClientServer::ClientMessageProtocol>(LibraryClientHost(), clientPort);
    slot.server->StartConfigRequestListener(configPort);
}

uint16_t ClientServers::ClientPort()
{
    std::lock_guard<std::mutex> guard(ServerHolder().lock);
    return ServerHolder().clientPort;
}

uint16_t ClientServers::ConfigPort()
{
    std::lock_guard<std::mutex> guard(ServerHolder().lock);
    return ServerHolder().configPort;
}

void ClientServers::SetListenPorts(uint16_t clientPort, uint16_t configPort)
{
    std::lock_guard<std::mutex> guard(ServerHolder().lock);
    ServerHolder().clientPort = clientPort;
    ServerHolder().configPort = configPort;
}

void ClientServers::Stop()
{
    std::shared_ptr<ClientServer::ClientMessageProtocol> gone;
    {
        ServerSlot& slot = ServerHolder();
        std::lock_guard<std::mutex> guard(slot.lock);
        gone.swap(slot.server);
    }
    // Destroyed outside the lock: its closing callbacks may look for it.
}

std::shared_ptr<ClientServer::ClientMessageProtocol> ClientServers::Get()
{
    ServerSlot& slot = ServerHolder();
    std::lock_guard<std::mutex> guard(slot.lock);
    return slot.server;
}

}  // namespace HostBoundary
