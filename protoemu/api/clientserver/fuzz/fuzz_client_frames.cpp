// Client frames of any content handed to the client message protocol, as
// the server hands them after the handshake, with a host that knows one
// port (card 1, port 2).
#include "ClientMessageProtocol.h"

#include <cstdio>
#include <cstring>

namespace {

class Host : public ClientServer::ClientPortHost {
public:
    uint32_t RegisterClient(int32_t) override { return 1; }
    void ClientClosed(int32_t, uint32_t) override {}
    uint32_t FindPort(uint16_t card, uint16_t port) override { return card == 1 && port == 2 ? 7 : 0; }
    bool GetPortIdentity(uint32_t, int32_t* o, uint16_t* c, uint16_t* p) override
    {
        *o = 1;
        *c = 1;
        *p = 2;
        return true;
    }
    void AppendIncoming(uint32_t, uint32_t, const EmProto_EBlob&) override {}
    uint32_t IncomingCount(uint32_t) override { return 0; }
    std::vector<OpenPort> OpenPorts() override { return {{1, 2, 0}}; }
    bool IsMultiNicCapable(uint32_t) override { return true; }
    void SendMsgToSM(uint32_t, const EmProto_eHal::EmProto_EMessage&) override {}
    void SendMsgToClient(int32_t, int32_t, const EmProto_EBlob&) override {}
    void AddConfigRequestSocket(uint32_t, int) override {}
    std::vector<int> TakeConfigRequestSockets(uint32_t) override { return {}; }
    void QueueConfigFileRequest(uint32_t) override {}
    void CollectConfigChunks(uint32_t, const std::function<void(const EmProto_EBlob&)>&) override {}
    std::string VersionText() override { return "v"; }
    void Log(const std::string&) override {}
    std::string LibraryDirectory() override { return ""; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Host host;
    // Port 0 of loopback: nothing connects; only the frame handling runs.
    static ClientServer::ClientMessageProtocol protocol(host, 0);
    std::vector<unsigned char> bytes(size + 64, 0xA5);
    std::memcpy(bytes.data(), data, size);
    PSocketServerManager::BlobPtr frame(new EmProto_EBlob(bytes.data(), static_cast<unsigned>(size)));
    uint16_t port = 1;
    protocol.OnData(frame, "127.0.0.1", &port, 10001, 1);
    return 0;
}
