// Client commands to the OpenFlow handler of a port holding a controller
// and a switch device: the first bytes choose the command and subtype, the
// rest is the body's archive. No body may crash, throw out of the handler
// or read past its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "eBlob.h"
#include "eClientID.h"
#include "eOpenFlowDevice.h"
#include "eOpenFlowInterface.h"
#include "eOpenFlowProtocolHandler.h"
#include "eOpenFlowServer.h"
#include "eOpenFlowSession.h"
#include "eOpenFlowSwitch.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "fuzz_support.h"

namespace {

// Device 1 (controller) / interface 1 / session 1 and device 2 (switch) /
// interface 1 / switch 1, all enabled, so that paths the body names reach
// both sides.
struct Lab {
    Lab()
    {
        OpenFlow::ConfigOpenFlowServer* root = handler.GetConfigServer();
        fuzz_support::Require(root != nullptr, "the port's OpenFlow root");
        OpenFlow::ConfigOpenFlowDevice device;
        device.SetEnabled(true);
        OpenFlow::ConfigOpenFlowInterface interface;
        interface.SetEnabled(true);
        OpenFlow::ConfigOpenFlowDevice& c = *root->GetDevices().GetByID(root->AddDevice(device));
        OpenFlow::ConfigOpenFlowInterface& ci = *c.GetInterfaces().GetByID(c.AddInterface(interface));
        OpenFlow::ConfigOpenFlowSession session;
        session.SetEnabled(true);
        ci.AddSession(session);
        device.SetRole(OpenFlow::ConfigOpenFlowDevice::kSwitchRole);
        OpenFlow::ConfigOpenFlowDevice& s = *root->GetDevices().GetByID(root->AddDevice(device));
        OpenFlow::ConfigOpenFlowInterface& si = *s.GetInterfaces().GetByID(s.AddInterface(interface));
        if (si.GetSwitches().GetCount() == 0) si.AddSwitch(OpenFlow::ConfigOpenFlowSwitch());
    }
    EPort port;
    OpenFlow::OpenFlowProtocolHandler handler{&port};
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    if (size < 2) return 0;
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.SetType(102 + data[0] % 50);
    message.SetSubType(4 + (data[1] & 1));
    // An exact-size copy: a read past the body is a heap overflow.
    std::vector<uint8_t> body(data + 2, data + size);
    message.SetData(EmProto_EBlob(body.data(), static_cast<unsigned>(body.size())));
    EmProto_eHal::EmProto_EClientID client;
    client.SetName("fuzz");
    lab.handler.ProcessClientMessage(message, client);
    return 0;
}
