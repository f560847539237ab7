#include "nsm_stub.h"

#include <cstring>

#include "eFakeNSMServer.h"
#include "eNSMCodec.h"

namespace tpoamdtest {

namespace {

std::vector<uint8_t> LinkBody(uint32_t ifindex, uint32_t id, const std::string& name)
{
    nsm_msg_link link{};
    link.system_ifindex = ifindex;
    link.id = id;
    std::strncpy(link.name, name.c_str(), sizeof link.name - 1);
    std::vector<uint8_t> body(512);
    uint8_t* cursor = body.data();
    uint16_t room = uint16_t(body.size());
    const int n = ov_nsm_encode_link(cursor, room, link);
    body.resize(n > 0 ? size_t(n) : 0);
    return body;
}

}  // namespace

struct NsmStub::Impl {
    explicit Impl(const std::string& path) : server(path) {}
    SimNSM::FakeNSMServer server;
};

NsmStub::NsmStub(const std::string& path) : m(std::make_unique<Impl>(path)) {}
NsmStub::~NsmStub() = default;
bool NsmStub::Start() { return m->server.Start(); }
void NsmStub::Stop() { m->server.Stop(); }
bool NsmStub::WaitForConnections(int count) { return m->server.WaitForConnections(count); }
int NsmStub::Connections() { return m->server.OpenConnections(); }

void NsmStub::ScriptInterface(uint32_t ifindex, uint32_t id, const std::string& name)
{
    m->server.ScriptReply(kNsmInterfaceRegister, kNsmLinkAdd, LinkBody(ifindex, id, name));
}

bool NsmStub::SendLink(uint8_t type, uint32_t ifindex, uint32_t id, const std::string& name)
{
    return m->server.SendMessage(0, type, LinkBody(ifindex, id, name));
}

std::vector<std::vector<uint8_t>> NsmStub::Bodies(uint8_t type)
{
    std::vector<std::vector<uint8_t>> out;
    for (const auto& msg : m->server.MessagesOfType(type))
        out.emplace_back(msg.bytes.begin() + kNsmHeaderSize, msg.bytes.end());
    return out;
}

}  // namespace tpoamdtest
