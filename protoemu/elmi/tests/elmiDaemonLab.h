// E-LMI ports whose handlers run against a fake elmid on a loopback port of
// the test's: each port's channel lines and host events are kept, the
// daemon records every frame it is sent.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "eELMIOvOSSendRecvThread.h"
#include "eELMIProtocol.h"
#include "eELMIProtocolHandler.h"
#include "eFakeDaemon.h"
#include "eStatList.h"
#include "elmiTestSupport.h"
#include "testsupport/eventually.h"
#include "versionedDaemonTestSupport.h"

namespace elmilab {

using namespace ELMI;
using Wire = std::vector<uint8_t>;

struct Port {
    explicit Port(uint32_t number) : traced(number, "ELMI", ELMIOvOSSendRecvThread::kThreadName)
    {
        root = GetELMIServer(traced.port.GetProtocolServer());
        handler = std::make_unique<ELMIProtocolHandler>(&traced.port, &stats);
    }
    ~Port() { handler.reset(); }
    vdtest::TracedPort traced;
    EmProto_EStatList stats;
    ConfigELMIServer* root = nullptr;
    std::unique_ptr<ELMIProtocolHandler> handler;
};

struct DaemonLab {
    DaemonLab()
    {
        tcp = daemon.Listen(0);
        ELMIProtocolHandler::SetDaemonAddress("127.0.0.1", tcp);
    }
    ~DaemonLab()
    {
        ports.clear();
        ELMIProtocolHandler::ResetDaemonAddress();
    }
    Port& Add(uint32_t number)
    {
        ports.push_back(std::make_unique<Port>(number));
        return *ports.back();
    }
    // The frames elmid was sent for E-LMI (application 22), in order.
    std::vector<EmProto_Sim::DaemonFrame> ElmiFrames()
    {
        std::vector<EmProto_Sim::DaemonFrame> out;
        for (const auto& f : daemon.Frames()) {
            if (f.app == OV_APP_ELMI) out.push_back(f);
        }
        return out;
    }
    bool Connected()
    {
        return testsupport::Eventually([] {
            ELMIOvOSSendRecvThread* thread = ELMIProtocolHandler::CurrentSendRecvThread();
            return thread != nullptr && thread->IsConnected();
        });
    }
    EmProto_Sim::EFakeDaemon daemon;
    int tcp = 0;
    std::vector<std::unique_ptr<Port>> ports;
};

// An E-LMI frame as the reader leaves it: both headers, the frame length
// in host order; `stated` the frame length field (what follows the frame
// header by default).
inline Wire LinkFrame(uint8_t app, uint8_t port, std::size_t follow, int stated = -1)
{
    Wire frame(4 + follow, 0);
    frame[0] = app;
    frame[1] = port;
    const uint16_t length = static_cast<uint16_t>(stated < 0 ? follow : stated);
    std::memcpy(frame.data() + 2, &length, sizeof length);
    return frame;
}

inline int Count(const std::vector<std::string>& lines, const std::string& part)
{
    int n = 0;
    for (const std::string& line : lines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace elmilab
