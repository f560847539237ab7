// What the BGP side of a port hands the IS-IS handler through the host
// message queue: the message of SID records, read within the bytes that
// arrived. The handler's table holds an interface of system index 41 that
// a router uses at both levels.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "eISISNSMSendRecvThread.h"
#include "eISISProtocolHandler.h"
#include "eNSMCodec.h"
#include "ePort.h"
#include "fuzz_support.h"

namespace {

struct Lab {
    EPort port;
    EISISNSMSendRecvThread thread;  // never started: nothing is sent
    EISISProtocolHandler handler{&port, nullptr};
    Lab()
    {
        fuzz_support::QuietStdout();
        port.SetPortNumber(3);
        handler.SetNsmThread(&thread);
        const EmProto_EComponentId router(std::vector<uint32_t>{0, 1, 1});
        handler.SetRouterInterface(router, EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 1}));
        handler.SetStartFlags(router, 3);
        ENSMInterface entry;
        handler.RegisterNSMUser(7, "eth1", EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 1, 1001}), 1, entry);
        handler.RegisterNSMUser(7, "eth1", EmProto_EComponentId(std::vector<uint32_t>{0, 1, 1, 1, 1, 1002}), 2, entry);
        handler.UpdateNSMInterfaceLink(7, "eth1", "veth0", 1500, 41, 1);
    }
    ~Lab() { handler.SetNsmThread(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    fuzz_support::PoisonedCopy message(data, size);
    lab.handler.ReceiveBgpSids(message.data(), message.size());
    // The callback itself: a port the host does not know is dropped.
    BgpIsisRxHandler(nullptr, nullptr, message.data(), message.size(), nullptr);
    return 0;
}
