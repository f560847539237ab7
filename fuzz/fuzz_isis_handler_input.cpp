// What reaches the IS-IS handler of a port from outside: the first input
// byte picks the source. 0 to 254: a message of that type from NSM, the
// rest its body; 255: a message of SID records from the BGP side, the rest
// the message. The handler's table holds an interface of system index 41
// that two routers use at both levels, so that both reach the posting
// paths.
#include <cstddef>
#include <cstdint>

#include "eISISNSMSendRecvThread.h"
#include "eISISProtocolHandler.h"
#include "ePort.h"
#include "fuzz_support.h"

namespace {

constexpr uint8_t kBgpSids = 255;

struct Lab {
    EPort port;
    EISISNSMSendRecvThread thread;  // never started: nothing is sent
    EISISProtocolHandler handler{&port, nullptr};
    Lab()
    {
        fuzz_support::QuietStdout();
        port.SetPortNumber(3);
        port.SetCPFMode();
        handler.SetNSMThread(&thread);
        for (uint32_t r : {1u, 2u}) {
            const EmProto_EComponentId router(std::vector<uint32_t>{0, 1, r});
            handler.SetRouterInterface(router, EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, 1}));
            handler.SetStartFlags(router, 3);
            ENSMInterface entry;
            for (uint32_t level : {1001u, 1002u}) {
                handler.RegisterNSMUser(7, "eth1", EmProto_EComponentId(std::vector<uint32_t>{0, 1, r, 1, 1, level}),
                                        level == 1001 ? 1 : 2, entry);
            }
        }
        handler.UpdateNSMInterfaceLink(7, "eth1", "veth0", 1500, 41, 1);
    }
    ~Lab() { handler.SetNSMThread(nullptr); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Lab lab;
    if (size == 0) return 0;
    fuzz_support::PoisonedCopy body(data + 1, size - 1);
    if (data[0] == kBgpSids) {
        lab.handler.ReceiveBgpSids(body.data(), body.size());
        // The callback itself: a port the host does not know is dropped.
        BgpIsisRxHandler(nullptr, nullptr, body.data(), body.size(), nullptr);
    } else {
        lab.handler.HandleNSMMessage(data[0], body.data(), 0, static_cast<int>(body.size()));
    }
    return 0;
}
