// What reaches the OSPF handler from outside: NSM message bodies for its
// port (the first input byte is the message type) and the archives of
// client requests (link-state database dump, activation, learned LSAs,
// LSA headers).
#include <cstddef>
#include <cstdint>

#include "eOSPFProtocolHandler.h"
#include "ePort.h"
#include "eProtocolMessage.h"
#include "fuzz_support.h"

namespace {

struct Lab {
    EPort port;
    EOSPFProtocolHandler handler{&port, nullptr};
    Lab()
    {
        fuzz_support::QuietStdout();
        port.SetPortNumber(3);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    if (size == 0) return 0;
    {
        fuzz_support::PoisonedCopy body(data + 1, size - 1);
        lab.handler.DispatchNSMMessage(data[0], body.data(), 0, static_cast<int>(body.size()));
    }
    const uint32_t types[][2] = {{12, 4}, {57, 4}, {101, 1}, {102, 1}};
    const auto& which = types[data[0] % 4];
    fuzz_support::PoisonedBlob blob(data + 1, size - 1);
    EmProto_eHal::EmProto_EProtocolMessage message;
    message.Set(which[0], blob.Blob());
    message.SetSubType(which[1]);
    lab.handler.ProcessClientMessage(message, EmProto_eHal::EmProto_EClientID());
    return 0;
}
